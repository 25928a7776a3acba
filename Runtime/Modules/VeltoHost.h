// VeltoHost: the one interface the application shell implements. The engine calls the shell through it
// (the shell callbacks) and asks it what belongs to the process (runtime set-up, ending the process,
// the graphics device). Until a shell installs itself the null host answers: every callback does
// nothing and the process decisions take their defaults. Engine tests use the null host or a fake.
#pragma once

#include <cstdint>

class GfxDevice;
class MTLCommandQueue;
class MTLDevice;
class NSBundle;
struct UIViewRecord;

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

class IVeltoHost
{
public:
    virtual ~IVeltoHost() = default;

    // ---- The shell's callbacks ----
    virtual void GfxInited() {}
    virtual void PresentContext(const VeltoFrameStats&) {}
    virtual void FramerateChange(int) {}
    virtual void NotifyAutoOrientationChange() {}
    virtual void StartActivityIndicator() {}
    virtual void StopActivityIndicator() {}
    virtual void CoreMotionStart() {}
    // Polls the motion sensors; the shell feeds them back through the sensor entry points.
    virtual void UpdateGyroData() {}
    // Polls the game controllers, feeding them back through the joystick and key entry points; the
    // null host has none.
    virtual void UpdateJoystickData() {}
    // The engine's rendering view: touches on views with the engine-view policy are measured in it.
    virtual const UIViewRecord* GetGLView() { return nullptr; }
    // 2 OpenGL ES 2.0, 3 OpenGL ES 3.0, 4 Metal.
    virtual int SelectedRenderingAPI() { return 3; }
    virtual float DeviceDPI() { return 0.0f; }
    // The GLES contexts: the data context that shares resources, the main display's rendering context,
    // and making one current (null: none). Main-screen rendering reports the rendering size.
    virtual void* GetDataContextEAGL() { return nullptr; }
    virtual void InitMainScreenRendering(int* width, int* height) { *width = *height = 0; }
    virtual void* GetMainScreenContextGLES() { return nullptr; }
    virtual void MakeCurrentContextEAGL(void*) {}
    // The loaded Metal framework bundle (the shell keeps its reference), null when Metal is not there.
    virtual NSBundle* GetMetalBundle() { return nullptr; }
    // The Metal device and the queue frames go on (the shell keeps its references), null when Metal is
    // not there; the shell is told when a frame's rendering starts.
    virtual MTLDevice* GetMetalDevice() { return nullptr; }
    virtual MTLCommandQueue* GetMetalCommandQueue() { return nullptr; }
    virtual void StartFrameRenderingMTL() {}

    // ---- What the entry points ask of the process ----
    // The runtime's once-per-process set-up and its undoing, handed over to run. A host inside a process
    // that already runs the runtime (tests) leaves them out.
    virtual void InitializeRuntime(void (*initialize)()) { initialize(); }
    virtual void CleanupRuntime(void (*cleanup)()) { cleanup(); }
    // Ends the process with the code. A host may return instead: the entry point then returns at once
    // and its caller is expected to stop.
    virtual void ExitProcess(int code);
    // The graphics device for a rendering API, null when none can be made. `makeDefault` makes the null
    // device that presents to the shell.
    virtual GfxDevice* CreateGfxDevice(int renderingAPI, GfxDevice* (*makeDefault)(int renderingAPI))
    {
        return makeDefault(renderingAPI);
    }
    // The platform's font folders, a null-terminated list; null (the null host): no system fonts.
    virtual const char* const* GetFontDirs() { return nullptr; }
};

IVeltoHost& GetVeltoHost();
// The shell installs itself once; null restores the null host. The caller keeps ownership.
void SetVeltoHost(IVeltoHost* host);
