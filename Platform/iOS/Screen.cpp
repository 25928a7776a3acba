// Screens from the device profile, and the console check.
#include "Platform/iOS/Screen.h"

#include <sys/stat.h>
#include <unistd.h>

#include "Platform/iOS/DeviceProfile.h"

namespace ios
{
Screen Screen::Main()
{
    const DeviceProfile profile = GetCurrentDeviceProfile();
    Screen screen;
    screen.m_Bounds = {profile.pointsWidth, profile.pointsHeight};
    screen.m_Scale = profile.scale;
    return screen;
}

bool IsStandardOutputConsole()
{
    struct stat info;
    if (fstat(STDOUT_FILENO, &info) != 0)
        return false;
    return isatty(STDOUT_FILENO) || S_ISFIFO(info.st_mode) || S_ISREG(info.st_mode);
}
} // namespace ios
