// VeltoShell: the functions the engine calls in the application shell, and the frame record it hands
// over on present. The shell installs an implementation; without one each call does nothing.
#pragma once

#include <cstdint>

// What the engine reports after each presented frame; informational, the shell reads nothing from it.
struct VeltoFrameStats
{
    // The frame's phase timers in platform clock ticks.
    uint64_t fixedBehaviourTime;
    uint64_t fixedPhysicsTime;
    uint64_t behaviourTime;
    uint64_t delayedCallTime;
    uint64_t skinningTime;
    uint64_t animationTime;
    uint64_t renderTime;
    // The graphics device's two 64-bit counters.
    uint64_t deviceCounters[2];
    int32_t fixedUpdateCount;
    // The graphics device's frame statistics.
    int32_t deviceFrameCounters[8];
};

class VeltoShell
{
public:
    virtual ~VeltoShell() {}

    virtual void GfxInited() {}
    virtual void PresentContext(const VeltoFrameStats&) {}
    virtual void FramerateChange(int) {}
    virtual void NotifyAutoOrientationChange() {}
    virtual void StartActivityIndicator() {}
    virtual void StopActivityIndicator() {}
    virtual void CoreMotionStart() {}
    // Polls the motion sensors; the shell feeds them back through the sensor entry points.
    virtual void UpdateGyroData() {}
    // 2 OpenGL ES 2.0, 3 OpenGL ES 3.0, 4 Metal.
    virtual int SelectedRenderingAPI() { return 3; }
    virtual float DeviceDPI() { return 0.0f; }
    // The GLES contexts: the data context that shares resources, the main display's rendering context,
    // and making one current (null: none). Main-screen rendering reports the rendering size.
    virtual void* GetDataContextEAGL() { return nullptr; }
    virtual void InitMainScreenRendering(int* width, int* height) { *width = *height = 0; }
    virtual void* GetMainScreenContextGLES() { return nullptr; }
    virtual void MakeCurrentContextEAGL(void*) {}
};

// Null restores the do-nothing shell; the caller keeps ownership.
void SetVeltoShell(VeltoShell* shell);
VeltoShell& GetVeltoShell();

// The shell's functions under the names the engine calls them by.
extern "C" {
void GfxInited_VeltoCallback();
void PresentContext_VeltoCallback(VeltoFrameStats* stats);
void FramerateChange_VeltoCallback(int framesPerSecond);
void NotifyAutoOrientationChange();
void VeltoStartActivityIndicator();
void VeltoStopActivityIndicator();
void VeltoCoreMotionStart();
void VeltoUpdateGyroData();
int VeltoSelectedRenderingAPI();
float VeltoDeviceDPI();
void* VeltoGetDataContextEAGL();
void VeltoInitMainScreenRenderingCallback(int* width, int* height);
void* VeltoGetMainScreenContextGLES();
void VeltoMakeCurrentContextEAGL(void* context);
}

// Reached by the script API's handheld class.
void StartActivityIndicator();
void StopActivityIndicator();
