// The build's platform identity.
#include "Runtime/Utilities/SystemInfo.h"

#include <unistd.h>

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

int GetPhysicalMemoryMB()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return static_cast<int>((static_cast<long long>(pages) * pageSize) >> 20);
}
} // namespace systeminfo

void PreloadOculusPluginIfNecessary() {}
