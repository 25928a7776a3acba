// PlayerHost: the application shell's Linux face: the command line, the control script and the device
// profile checked before a run; the run itself (launch, run loop, controls, window) is PlayerRun's.
#include "Tools/Player/PlayerHost.h"

#include <cstdio>

#include "Platform/iOS/DeviceServices.h"
#include "Platform/iOS/URLConnection.h"
#include "Tools/Player/NativeBannerBridge.h"
#include "Tools/Player/PlayerRun.h"

void PostHostCommand(const ScriptedCommand& command, int afterTicks)
{
    PostedCommand posted{command, -1};
    posted.command.tick = afterTicks > 0 ? afterTicks : 0;
    PostedCommands().push_back(posted);
}

int RunPlayerHost(int argc, char** argv, int controlFd, bool ownsRuntime)
{
    // What a previous run left unapplied is no command of this one.
    PostedCommands().clear();
    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(argc, argv, options, error))
    {
        // One line that says what was wrong, where the whole help would push it off the screen.
        std::fprintf(stderr, "velto-player: %s\n%s", error.c_str(), GetPlayerUsageHint());
        return 2;
    }
    if (options.help)
    {
        std::printf("%s", GetPlayerUsage());
        return 0;
    }
    if (!CheckPlayerPaths(options, error))
    {
        std::fprintf(stderr, "velto-player: %s\n", error.c_str());
        return 2;
    }
    std::vector<ScriptedCommand> script;
    if (!options.scriptFile.empty() && !LoadControlScript(options.scriptFile, script, error))
    {
        std::fprintf(stderr, "velto-player: %s\n", error.c_str());
        return 2;
    }
    ios::DeviceProfile profile;
    if (!options.device.empty() && !ResolveDeviceProfile(options.device, profile, error))
    {
        std::fprintf(stderr, "velto-player: %s\n", error.c_str());
        return 2;
    }
    options.scale = profile.scale;
    if (!options.sizeGiven)
    {
        options.width = static_cast<unsigned>(profile.pointsWidth * profile.scale);
        options.height = static_cast<unsigned>(profile.pointsHeight * profile.scale);
    }
    else
        options.scale = FitContentsScale(profile.pointsWidth, profile.pointsHeight, options.width, options.height);
    if (!options.scriptFile.empty() && !CheckScriptedPoints(script, options.width, options.height, error))
    {
        std::fprintf(stderr, "velto-player: %s: %s\n", options.scriptFile.c_str(), error.c_str());
        return 2;
    }
    DeviceProfileGuard device(profile);
    ios::SetNetworkAllowed(options.allowNetwork);
    ios::SetInstalledURLSchemes(options.installedSchemes);
    InstallNativeBannerBridge(BundlePathOf(options.dataFolder), options.frames >= 0);
    if (!InstallGameSettingsFile(options.gameSettings, error))
    {
        std::fprintf(stderr, "velto-player: %s\n", error.c_str());
        return 2;
    }
    HostSignalGuard signals;
    PlayerRun host(options, std::move(script), controlFd, ownsRuntime);
    return host.Run(argc, argv);
}
