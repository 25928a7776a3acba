// The application's standard folders under the configurable home folder.
#include "Runtime/Utilities/PlatformFolders.h"

#include <cstdlib>
#include <mutex>
#include <sys/xattr.h>

// Builds the folder paths by appending fixed names to one home folder, kept under a mutex with a
// flag that says whether it is settled. The first read without an earlier set takes the folder
// from the environment and keeps it, so later environment changes have no effect, while
// SetApplicationHomeFolder can replace it at any time.
const char* const kNoBackupAttributeName = "user.com.apple.MobileBackup";

namespace
{
std::mutex s_HomeLock;
bool s_HomeSet = false;
std::string s_Home;

std::string DefaultHomeFolder()
{
    const char* velto = std::getenv("VELTO_HOME");
    if (velto && *velto)
        return velto;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only an absolute path counts here; a relative one falls through to HOME.
    if (xdg && *xdg == '/')
        return std::string(xdg) + "/velto";
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return std::string(home) + "/.local/share/velto";
    return std::string();
}

// home + "/" + sub, or empty without a home folder.
std::string UnderHome(const char* sub)
{
    std::string home = GetApplicationHomeFolder();
    if (home.empty())
        return home;
    // The home may be "/" itself or an environment value that kept its trailing slash.
    if (home.back() != '/')
        home += '/';
    return home + sub;
}
} // namespace

void SetApplicationHomeFolder(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_HomeLock);
    s_Home = path;
    // Stops at one character so the root stays "/", while "/data//" becomes "/data".
    while (s_Home.size() > 1 && s_Home.back() == '/')
        s_Home.pop_back();
    s_HomeSet = true;
}

std::string GetApplicationHomeFolder()
{
    std::lock_guard<std::mutex> lock(s_HomeLock);
    // A flag rather than a test for empty, since an empty home is a valid setting.
    if (!s_HomeSet)
    {
        s_Home = DefaultHomeFolder();
        s_HomeSet = true;
    }
    return s_Home;
}

namespace iphone
{
std::string GetUserDirectory() { return UnderHome("Documents"); }
std::string GetLibraryDirectory() { return UnderHome("Library"); }
std::string GetCacheDirectory() { return UnderHome("Library/Caches"); }

void SetNoBackupFlag(const std::string& path)
{
    const unsigned char value = 1;
    setxattr(path.c_str(), kNoBackupAttributeName, &value, 1, 0);
}
} // namespace iphone

namespace systeminfo
{
std::string GetPersistentDataPath() { return iphone::GetUserDirectory(); }
std::string GetTemporaryCachePath() { return iphone::GetCacheDirectory(); }
} // namespace systeminfo
