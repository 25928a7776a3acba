// HostShell: the engine's host callbacks, the game controllers and the shell's keyboard.
#include "Tools/Player/HostShell.h"

#include <algorithm>

#include "Classes/App/VeltoAppController.h"
#include "Classes/Keyboard/KeyboardDelegate.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Platform/iOS/DeviceProfile.h"
#include "Platform/iOS/RunLoop.h"
#include "Platform/iOS/Screen.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/SettingsEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles30/GfxDeviceGLES30.h"
#include "Runtime/Input/TimeManager.h"
#include "Tools/Player/HostProcess.h"

namespace
{
// The rendering API InitializeGfxDevice asks for: the one the shell selected.
int s_SelectedAPI = 3;
// The hook is a plain function pointer with no context argument, so the chosen API travels through
// the file-level variable. CreateGfxDevice installs this hook just for the length of
// InitializeGfxDevice.
int SelectedAPISource()
{
    return s_SelectedAPI;
}

// The environment is set again before each show, because the view, the DPI and the profile's
// keyboard height belong to the current run. With no view yet the delegate gets a null record. The
// show request itself is then passed on unchanged.
void ShowShellKeyboard(unsigned type, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                       const char* placeholder)
{
    const VeltoView* view = VeltoGetGLView();
    KeyboardDelegate::Instance().SetEnvironment(view != nullptr ? &view->GetRecord() : nullptr,
                                                float(iphone::GetDeviceDPI()), 0.0f,
                                                ios::GetCurrentDeviceProfile().keyboardHeight, &ios::RunLoop::Main());
    VeltoKeyboard_Show(type, autocorrection, multiline, secure, alert, text, placeholder);
}
} // namespace

UIViewRecord g_FieldToolbarView;

// A const at namespace scope has internal linkage by default; `extern` lets other sources link to
// this table. Entries are matched by position, so their order must follow the fields of
// KeyboardFunctions. Show is the one entry that goes through a wrapper here, to set up the
// delegate first.
extern const KeyboardFunctions kShellKeyboard = {
    &ShowShellKeyboard,     &VeltoKeyboard_Hide,   &VeltoKeyboard_SetText,     &VeltoKeyboard_GetText,
    &VeltoKeyboard_IsActive, &VeltoKeyboard_IsDone, &VeltoKeyboard_WasCanceled, &VeltoKeyboard_SetInputHidden,
};

// An accelerometer reading is stamped with the engine's time since startup at the moment the
// sample is delivered, not with a time of its own.
HostShell::HostShell(HeadlessDisplay& display, bool ownsRuntime)
    : m_Display(display), m_OwnsRuntime(ownsRuntime),
      m_Accelerometer([](float x, float y, float z) { VeltoDidAccelerate(x, y, z, GetTimeSinceStartup()); })
{
}

void HostShell::UpdateGyroData()
{
    m_Motion.Update(VeltoCurrentOrientation());
}

// The sink passes the motion readings to the engine unchanged, always as gyro 0.
void HostShell::EngineSensorSink::RotationRate(float x, float y, float z) { VeltoSensorsSetGyroRotationRate(0, x, y, z); }
void HostShell::EngineSensorSink::RotationRateUnbiased(float x, float y, float z)
{
    VeltoSensorsSetGyroRotationRateUnbiased(0, x, y, z);
}
void HostShell::EngineSensorSink::UserAcceleration(float x, float y, float z) { VeltoSensorsSetUserAcceleration(0, x, y, z); }
void HostShell::EngineSensorSink::Gravity(float x, float y, float z) { VeltoSensorsSetGravity(0, x, y, z); }
void HostShell::EngineSensorSink::Attitude(float x, float y, float z, float w) { VeltoSensorsSetAttitude(0, x, y, z, w); }
void HostShell::EngineSensorSink::Location(double timestamp, float latitude, float longitude, float altitude,
                                           float horizontalAccuracy, float verticalAccuracy)
{
    VeltoSetLastLocation(timestamp, latitude, longitude, altitude, horizontalAccuracy, verticalAccuracy);
}
void HostShell::EngineSensorSink::Heading(float magneticHeading, float trueHeading, float rawX, float rawY, float rawZ,
                                          double timestamp)
{
    VeltoSetLastHeading(magneticHeading, trueHeading, rawX, rawY, rawZ, timestamp);
}

void HostShell::GfxInited()
{
    // The controller is looked up on each callback; without one the notice is dropped.
    if (VeltoAppController* controller = GetAppController())
        controller->CallbackGfxInited();
}

void HostShell::PresentContext(const VeltoFrameStats&)
{
    if (VeltoAppController* controller = GetAppController())
        controller->CallbackPresent();
}

void HostShell::FramerateChange(int framesPerSecond)
{
    if (VeltoAppController* controller = GetAppController())
        controller->CallbackFramerateChange(framesPerSecond);
}

// The states are gathered in the order of m_Controllers, so a state's place in the list is the
// same index that OnControllerEvent gives to PausePressed.
void HostShell::UpdateJoystickData()
{
    if (m_Controllers.empty())
        return;
    std::vector<GameControllerState> states;
    for (SDL_GameController* controller : m_Controllers)
        states.push_back(ReadController(controller));
    JoystickSink sink;
    sink.setAxis = [](int joystick, int axis, float value) { VeltoSetJoystickPosition(joystick, axis, value); };
    // Buttons reach the engine as keys: the mapping's name is turned into a key code at each
    // change it reports.
    sink.setKey = [](const std::string& name, bool pressed) {
        VeltoSetKeyState(VeltoStringToKey(name.c_str()), pressed ? 1 : 0);
    };
    m_ControllerMapping.Update(states, sink);
}

void HostShell::OnControllerEvent(const SDL_Event& event)
{
    if (event.type == SDL_CONTROLLERDEVICEADDED)
    {
        // For an added controller `which` is a device index, as SDL_GameControllerOpen expects; in
        // the later events it is an instance ID. A controller that fails to open is not kept.
        if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which))
            m_Controllers.push_back(controller);
        return;
    }
    for (size_t i = 0; i < m_Controllers.size(); ++i)
    {
        // Button events are read through `cdevice` as well: SDL lays out both event structures
        // with type, timestamp and `which` first, so the ID is the same. Events from a controller
        // not held here match nothing and are ignored.
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_Controllers[i])) != event.cdevice.which)
            continue;
        if (event.type == SDL_CONTROLLERDEVICEREMOVED)
        {
            SDL_GameControllerClose(m_Controllers[i]);
            // Later controllers move down one place, so after index 0 goes, the former index 1 is
            // read as joystick 0. The return below ends the loop before the shifted list is walked
            // further.
            m_Controllers.erase(m_Controllers.begin() + long(i));
        }
        else if (event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.button == SDL_CONTROLLER_BUTTON_START)
            m_ControllerMapping.PausePressed(int(i));
        return;
    }
}

void HostShell::CloseControllers()
{
    for (SDL_GameController* controller : m_Controllers)
        SDL_GameControllerClose(controller);
    // Emptying the list keeps closed handles from being read or closed again.
    m_Controllers.clear();
}

void HostShell::InitializeRuntime(void (*initialize)())
{
    // A host that does not own the runtime leaves it as it stands, here and in CleanupRuntime.
    if (m_OwnsRuntime)
        initialize();
}

void HostShell::CleanupRuntime(void (*cleanup)())
{
    // Its samples allocate through the memory manager the cleanup destroys.
    m_Accelerometer.Stop();
    if (m_OwnsRuntime)
        cleanup();
}

void HostShell::StartActivityIndicator()
{
    ShowActivityIndicator(GetGLView(), VeltoGetShowActivityIndicatorOnLoading(), ios::Screen::Main().GetScale());
}

const UIViewRecord* HostShell::GetGLView()
{
    const VeltoView* view = VeltoGetGLView();
    // Null until the view exists; callers have to pass that on or check it.
    return view != nullptr ? &view->GetRecord() : nullptr;
}

// Without a GL context the size is reported as 0 by 0.
void HostShell::InitMainScreenRendering(int* width, int* height)
{
    *width = GL() != nullptr ? int(m_Display.GetViewWidth()) : 0;
    *height = GL() != nullptr ? int(m_Display.GetViewHeight()) : 0;
}

void HostShell::MakeCurrentContextEAGL(void* context)
{
    if (GL() == nullptr)
        return;
    // A null context releases the current one, except with a windowed GL, which goes on to the
    // comparison below. A context other than the main one changes nothing.
    if (context == nullptr && !GL()->IsWindowed())
        gles::EGLContextHost::ReleaseCurrent();
    else if (context == GL()->MainContext())
        GL()->MakeCurrent();
}

GfxDevice* HostShell::CreateGfxDevice(int renderingAPI, GfxDevice* (*makeDefault)(int))
{
    // Without GL the engine's own factory picks the device, and no creator is registered.
    if (GL() == nullptr)
        return makeDefault(renderingAPI);
    // Both creators must be registered before InitializeGfxDevice looks for one. They replace
    // process-wide entries, which ProcessStateGuard saves and puts back.
    RegisterGLES20GfxDevice();
    RegisterGLES30GfxDevice();
    s_SelectedAPI = renderingAPI;
    SetSelectedGraphicsAPISource(&SelectedAPISource);
    const bool made = InitializeGfxDevice();
    // The hook is removed whether or not a device was made; a failure is then returned as null.
    SetSelectedGraphicsAPISource(nullptr);
    return made ? GetUncheckedGfxDevice() : nullptr;
}

GameControllerState HostShell::ReadController(SDL_GameController* controller)
{
    const auto axis = [controller](SDL_GameControllerAxis a) {
        // SDL's axes run from -32768 to 32767, so the lowest value divides to about -1.00003 and
        // is clamped to -1.
        return std::max(-1.0f, SDL_GameControllerGetAxis(controller, a) / 32767.0f);
    };
    const auto button = [controller](SDL_GameControllerButton b) {
        return SDL_GameControllerGetButton(controller, b) != 0;
    };
    GameControllerState state;
    // SDL's sticks point down for positive y; the gamepad's point up.
    state.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
    // A stick pushed fully up reads -32768, becomes -1 after the clamp and is reported as 1.
    state.leftY = -axis(SDL_CONTROLLER_AXIS_LEFTY);
    state.rightX = axis(SDL_CONTROLLER_AXIS_RIGHTX);
    state.rightY = -axis(SDL_CONTROLLER_AXIS_RIGHTY);
    state.up = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
    state.right = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    state.down = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    state.left = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    state.a = button(SDL_CONTROLLER_BUTTON_A);
    state.b = button(SDL_CONTROLLER_BUTTON_B);
    state.x = button(SDL_CONTROLLER_BUTTON_X);
    state.y = button(SDL_CONTROLLER_BUTTON_Y);
    state.leftShoulder = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
    state.rightShoulder = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
    // The analogue triggers become buttons at just over half travel: a raw 16384 counts as
    // pressed, 16383 does not.
    state.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f;
    state.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5f;
    return state;
}
