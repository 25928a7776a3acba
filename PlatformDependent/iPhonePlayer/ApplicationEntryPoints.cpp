// ApplicationEntryPoints: start-up, frames, pause, focus and shutdown, each a thin shim over the player.
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"

#include <string>

#include "PlatformDependent/iPhonePlayer/ContextGLES.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PresentingNullGfxDevice.h"
#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"
#include "Platform/Services/GameCenter.h"
#include "Platform/Services/Store.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Input/QuitRequest.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/UserDefaultsPlayerPrefs.h"

namespace
{
// The player setting that asks for auto-rotation; the others name a concrete orientation.
const int kDefaultOrientationAutoRotation = 4;

// The device these entry points made, released at clean-up.
GfxDevice* s_CreatedDevice = nullptr;

// Prints the reason, then asks the host to end the process with code 1. The callers return right
// after it, so no later start-up step runs even if the host's exit comes back.
void FailStartUp(const char* what)
{
    printf_console("   %s\n", what);
    GetVeltoHost().ExitProcess(1);
}

// The device the entry points make unless the host makes another: the null device, which presents to the
// shell, for every rendering API the shell can select.
GfxDevice* MakePresentingNullDevice(int)
{
    return new PresentingNullGfxDevice();
}

// Deletes only the device recorded in s_CreatedDevice. A second call finds null and does nothing,
// so both the clean-up and a repeated graphics start may call it.
void ReleaseCreatedDevice()
{
    if (s_CreatedDevice == nullptr)
        return;
    // The global device is cleared before the delete, or it would point at freed memory. A
    // different device installed there in the meantime is left alone.
    if (GetUncheckedGfxDevice() == s_CreatedDevice)
        SetGfxDevice(nullptr);
    delete s_CreatedDevice;
    s_CreatedDevice = nullptr;
}

// Shared by VeltoCleanup and the quit path of VeltoPlayerLoop. The order matters: the player is
// torn down while its device still exists, then the device goes, and the runtime beneath both goes
// last.
void CleanupPlayerAndRuntime()
{
    PlayerCleanup(true, true);
    ReleaseCreatedDevice();
    GetVeltoHost().CleanupRuntime(&RuntimeCleanup);
}

// Copies the four allowed orientations from the player settings to the screen manager, then makes
// the start-up request. Both objects must exist, so it runs after the engine's first
// initialization; with either one missing nothing is changed.
void ApplyOrientationSettings()
{
    ScreenManager* screen = GetScreenManagerPtr();
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (screen == nullptr || settings == nullptr)
        return;
    screen->SetIsOrientationEnabled(kOrientationBitPortrait, settings->allowedAutorotateToPortrait);
    screen->SetIsOrientationEnabled(kOrientationBitPortraitUpsideDown,
                                    settings->allowedAutorotateToPortraitUpsideDown);
    screen->SetIsOrientationEnabled(kOrientationBitLandscapeRight,
                                    settings->allowedAutorotateToLandscapeRight);
    screen->SetIsOrientationEnabled(kOrientationBitLandscapeLeft,
                                    settings->allowedAutorotateToLandscapeLeft);
    // The setting is an int: 4 asks for auto-rotation among the orientations enabled above, and
    // another value is passed on as a concrete orientation.
    if (settings->defaultScreenOrientation == kDefaultOrientationAutoRotation)
        screen->RequestOrientation(kAutoRotation);
    else
        screen->RequestConcreteOrientationFromPlayerSettings(settings->defaultScreenOrientation);
}
} // namespace

extern "C" {
int VeltoParseCommandLine(int argc, char** argv)
{
    // The runtime is set up before the arguments are stored.
    GetVeltoHost().InitializeRuntime(&RuntimeInitialize);
    SetupArgv(argc, argv);
    return 1;
}

void VeltoStartScripting()
{
    InitializeScriptingBackend();
}

void VeltoInitApplicationNoGraphics(const char* appPathName)
{
    // A null path becomes an empty one, because a std::string must not be built from a null
    // pointer.
    const std::string bundlePath = appPathName != nullptr ? appPathName : "";
    const std::string dataFolder = AppendPathName(bundlePath, kVeltoDataFolderName);
    // The listings lie in the bundle itself and not in the data folder. For a bundle "Game.app"
    // the data folder is "Game.app/Data" and the managed code "Game.app/Data/Managed", but the
    // store listing is "Game.app/StoreListing.json".
    services::Store::Get().SetListing(AppendPathName(bundlePath, kVeltoStoreListingName));
    services::GameCenter::Get().SetListing(AppendPathName(bundlePath, kVeltoGameCenterListingName));
    InitializeZentrixFromMain(AppendPathName(dataFolder, kVeltoManagedFolderName).c_str());
    if (!PlayerInitEngineNoGraphics(dataFolder, bundlePath))
    {
        FailStartUp("engine intialization failed");
        return;
    }
    // Runs only after a successful engine start, since it reads the player settings.
    ApplyOrientationSettings();
    // Screen.dpi answers the density of the device the player runs on (the device table's value).
    ScreenManagerIPhone::SetDeviceDPI(float(iphone::GetDeviceDPI()));
}

int VeltoInitApplicationGraphics()
{
    // The context functions are registered before a device is made, so an OpenGL ES device can
    // already reach the shell's context while it is being created.
    RegisterContextGLESServices();
    GfxDevice* device = GetVeltoHost().CreateGfxDevice(VeltoSelectedRenderingAPI(), &MakePresentingNullDevice);
    if (device == nullptr)
    {
        FailStartUp("gfx device intialization failed");
        return 0;
    }
    // A device left from an earlier call goes only once its successor exists; if creation fails
    // above, the earlier one stays installed. Recording the new device before the remaining steps
    // lets the clean-up find it even when one of them fails.
    ReleaseCreatedDevice();
    s_CreatedDevice = device;
    SetGfxDevice(device);
    GfxInited_VeltoCallback();
    if (!PlayerInitEngineGraphics(false))
    {
        FailStartUp("gfx intialization failed");
        return 0;
    }
    VeltoCoreMotionStart();
    RunEngineStep(kEngineStepInputInit);
    return 1;
}

void VeltoLoadApplication()
{
    PlayerLoadFirstLevel();
    // There may be no device, hence the unchecked getter and the test. The reset follows the level
    // load, so what the load added to the statistics is dropped.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->ResetFrameStats();
}

void VeltoCleanup()
{
    CleanupPlayerAndRuntime();
}

void VeltoInputProcess()
{
    // Compares with the running state and not with the paused one, so a quiet pause stops input as
    // well.
    if (GetPlayerPause() != kPlayerRunning)
        return;
    // The gyro data and the screen size are refreshed first, so that the input step works with
    // this tick's values.
    VeltoUpdateGyroData();
    SyncInputScreenSize();
    RunEngineStep(kEngineStepInputProcess);
}

void VeltoPlayerLoop()
{
    if (GetPlayerPause() != kPlayerRunning)
        return;
    // The quit request is read after the pass, so a frame in which a script asks to quit still
    // completes. While the player is paused this point is not reached, and a pending request waits
    // until it runs again.
    PlayerLoop(false, true, nullptr);
    if (!GetQuitRequested())
        return;
    // Clean-up has to come before the exit, because nothing after the exit can be relied on to
    // run.
    CleanupPlayerAndRuntime();
    GetVeltoHost().ExitProcess(0);
}

// Tests neither the pause state nor a quit request. A quit asked for during this pass is acted on
// by the next VeltoPlayerLoop that runs. Returns 1 or 0 from the loop's own result.
int VeltoForcedPlayerLoop()
{
    return PlayerLoop(false, true, nullptr) ? 1 : 0;
}

// Any non-zero value pauses. The preferences are synced on both pausing and resuming.
void VeltoPause(int pause)
{
    SetPlayerPause(pause != 0 ? kPlayerPaused : kPlayerRunning);
    PlayerPrefs::Sync();
}

int VeltoIsPaused()
{
    // Tests for kPlayerPaused alone, so a quiet pause answers 0 although VeltoPlayerLoop and
    // VeltoInputProcess skip their work in it.
    return GetPlayerPause() == kPlayerPaused ? 1 : 0;
}

void VeltoSetPlayerFocus(int focus)
{
    SetPlayerFocus(focus != 0);
}
}
