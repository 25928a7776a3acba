// HostShell: the engine's host interface on Linux (the callbacks go to the application delegate, the
// process decisions to the exit hook, the contexts to the display), its game controllers and keyboard.
#pragma once

#include <vector>

#include <SDL2/SDL.h>

#include "Classes/App/VeltoAppController.h"
#include "Classes/Sensors/Accelerometer.h"
#include "Classes/Sensors/GameControllerMapping.h"
#include "Classes/Sensors/MotionSensors.h"
#include "Classes/UI/ActivityIndicator.h"
#include "PlatformDependent/iPhonePlayer/KeyboardOnScreen.h"
#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Tools/Player/HostProcess.h"
#include "Tools/Player/ShellDisplay.h"

// The keyboard's field toolbar as the view its touches land in (touch policy 0: the engine ignores them).
extern UIViewRecord g_FieldToolbarView;
// The shell's keyboard functions for the engine; a request's editor sits over the engine's view, sized
// from the device profile.
extern const KeyboardFunctions kShellKeyboard;

class HostShell : public IVeltoHost
{
public:
    HostShell(HeadlessDisplay& display, bool ownsRuntime);

    Accelerometer& GetAccelerometer() { return m_Accelerometer; }
    MotionSensors& GetMotionSensors() { return m_Motion; }
    LocationServiceDelegate& GetLocationDelegate() { return m_Location; }

    void GfxInited() override;
    void PresentContext(const VeltoFrameStats&) override;
    void FramerateChange(int framesPerSecond) override;
    // The enabled orientations changed: the display re-evaluates the interface orientation.
    void NotifyAutoOrientationChange() override { m_Display.ReevaluateOrientation(); }
    void ExitProcess(int code) override { RecordExit(code); }
    const char* const* GetFontDirs() override { return VeltoFontDirs(); }
    // SDL's game controllers (windowed runs only) as the extended gamepad, reported as joysticks.
    void UpdateJoystickData() override;

    // A controller joined or left, or its start button was pressed (start is the pause button).
    void OnControllerEvent(const SDL_Event& event);

    void CloseControllers();

    // The motion sensors: the accelerometer at the player setting's rate, the gyroscope and device motion
    // while they are enabled; each frame the motion values go to the engine.
    void CoreMotionStart() override
    {
        m_Accelerometer.Start(VeltoGetAccelerometerFrequency());
        m_Motion.Start();
    }
    void UpdateGyroData() override;
    void InitializeRuntime(void (*initialize)()) override;
    void CleanupRuntime(void (*cleanup)()) override;
    int SelectedRenderingAPI() override { return GetShellFlags().selectedRenderingAPI; }
    // The loading spinner over the engine's view, in the style the player settings keep.
    void StartActivityIndicator() override;
    void StopActivityIndicator() override { HideActivityIndicator(); }
    const UIViewRecord* GetGLView() override;

    void* GetDataContextEAGL() override { return GL() != nullptr ? GL()->DataContext() : nullptr; }
    void InitMainScreenRendering(int* width, int* height) override;
    void* GetMainScreenContextGLES() override { return GL() != nullptr ? GL()->MainContext() : nullptr; }
    void MakeCurrentContextEAGL(void* context) override;

    // The OpenGL ES device of the selected generation through the engine's device set-up; the null
    // device only when there is no context.
    GfxDevice* CreateGfxDevice(int renderingAPI, GfxDevice* (*makeDefault)(int)) override;

private:
    ShellGLES* GL() { return m_Display.GL().IsValid() ? &m_Display.GL() : nullptr; }

    static GameControllerState ReadController(SDL_GameController* controller);

    HeadlessDisplay& m_Display;
    bool m_OwnsRuntime;
    Accelerometer m_Accelerometer;
    // The engine's sensor entry points.
    struct EngineSensorSink : SensorSink
    {
        void RotationRate(float x, float y, float z) override;
        void RotationRateUnbiased(float x, float y, float z) override;
        void UserAcceleration(float x, float y, float z) override;
        void Gravity(float x, float y, float z) override;
        void Attitude(float x, float y, float z, float w) override;
        void Location(double timestamp, float latitude, float longitude, float altitude, float horizontalAccuracy,
                      float verticalAccuracy) override;
        void Heading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                     double timestamp) override;
    } m_SensorSink;
    MotionSensors m_Motion{m_SensorSink};
    LocationServiceDelegate m_Location{m_SensorSink};
    std::vector<SDL_GameController*> m_Controllers;
    GameControllerMapping m_ControllerMapping;
};
