// The build's platform identity.
#include "Runtime/Utilities/SystemInfo.h"

namespace systeminfo
{
RuntimePlatform GetRuntimePlatform()
{
    return IPhonePlayer;
}

bool IsPlatformWebPlayer(int platform)
{
    return platform == OSXWebPlayer || platform == OSXDashboardPlayer || platform == WindowsWebPlayer;
}
} // namespace systeminfo

void PreloadOculusPluginIfNecessary() {}
