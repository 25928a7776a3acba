// The application's persistent data folder and temporary cache folder.
#include "Runtime/File/ApplicationDataFolders.h"

#include "Runtime/File/DirectoryUtilities.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/PlatformFolders.h"

namespace
{
// Hands back the platform's folder once it is known to exist: an empty path passes straight
// through, a missing folder is created along with its parents, and a failed creation gives an
// empty string.
std::string EnsureFolder(const std::string& path)
{
    if (path.empty())
        return path;
    if (!IsDirectoryCreated(path) && !CreateDirectoryRecursive(path))
        return std::string();
    return path;
}
} // namespace

std::string GetPersistentDataPathApplicationSpecific()
{
    return EnsureFolder(systeminfo::GetPersistentDataPath());
}

std::string GetTemporaryCachePathApplicationSpecific()
{
    return EnsureFolder(systeminfo::GetTemporaryCachePath());
}
