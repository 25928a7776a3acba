// The build's platform identity.
#pragma once

enum RuntimePlatform
{
    OSXWebPlayer = 3,
    OSXDashboardPlayer = 4,
    WindowsWebPlayer = 5,
    IPhonePlayer = 8,
};

namespace systeminfo
{
RuntimePlatform GetRuntimePlatform();
bool IsPlatformWebPlayer(int platform);
// Physical memory in MB; 0 when unknown.
int GetPhysicalMemoryMB();
} // namespace systeminfo

// Start-up hook for a head-mounted-display plug-in; there is none on this platform.
void PreloadOculusPluginIfNecessary();
