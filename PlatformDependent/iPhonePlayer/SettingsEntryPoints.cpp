// SettingsEntryPoints: answers read from the screen manager and the player settings, unchanged.
#include "PlatformDependent/iPhonePlayer/SettingsEntryPoints.h"

#include <string>

#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"

namespace
{
// Answers the shell's questions by reading the current managers at each call, so a changed setting
// shows in the next answer. Two helpers take a small reader function and run it only when the
// manager exists. The frame rate and the launch-screen name take other paths: a clamped global
// value and a string kept here.
const int kDefaultTargetFPS = 30;
const int kMaxTargetFPS = 60;

std::string s_LaunchScreenXib;

// Asked before start-up, the answers are 0 rather than a read through a missing manager.
template<class Read>
int ReadPlayerSetting(Read read)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? static_cast<int>(read(*settings)) : 0;
}

template<class Read>
int ReadScreen(Read read)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? read(*screen) : 0;
}
} // namespace

extern "C" {
int VeltoIsOrientationEnabled(int orientationBits)
{
    // With portrait and landscape left enabled (5), asking for 4 gives 1 and asking for 10 gives
    // 0.
    return ReadScreen([&](const ScreenManager& s) { return (s.GetEnabledOrientations() & orientationBits) != 0 ? 1 : 0; });
}

int VeltoRequestedScreenOrientation()
{
    return ReadScreen([](const ScreenManager& s) { return s.GetRequestedOrientation(); });
}

int VeltoUse32bitDisplayBuffer()
{
    return ReadPlayerSetting([](const PlayerSettings& s) { return s.use32BitDisplayBuffer; });
}

int VeltoUse24bitDepthBuffer()
{
    return ReadPlayerSetting([](const PlayerSettings& s) { return s.use24BitDepthBuffer; });
}

int VeltoUseAnimatedAutorotation()
{
    return ReadPlayerSetting([](const PlayerSettings& s) { return s.useOSAutorotation; });
}

int VeltoGetTargetResolution()
{
    return ReadPlayerSetting([](const PlayerSettings& s) { return s.targetResolution; });
}

int VeltoGetShowActivityIndicatorOnLoading()
{
    return ReadPlayerSetting([](const PlayerSettings& s) { return s.iosShowActivityIndicatorOnLoading; });
}

int VeltoGetAccelerometerFrequency()
{
    return ReadPlayerSetting([](const PlayerSettings& s) { return s.accelerometerFrequency; });
}

int VeltoGetTargetFPS()
{
    const int target = GetTargetFrameRate();
    // Tested before the upper limit, since -1 would pass that check and go out unchanged.
    if (target <= 0)
        return kDefaultTargetFPS;
    return target > kMaxTargetFPS ? kMaxTargetFPS : target;
}

const char* VeltoGetLaunchScreenXib()
{
    // Never null, but the pointer holds only until the next SetLaunchScreenXib changes the string.
    return s_LaunchScreenXib.c_str();
}
}

void SetLaunchScreenXib(const char* name)
{
    // A std::string must not be assigned a null pointer, so null is stored as the empty name.
    s_LaunchScreenXib = name != nullptr ? name : "";
}
