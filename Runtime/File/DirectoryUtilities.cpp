// Folder listing, creation and recursive deletion, and the test whether files are in use.
#include "Runtime/File/DirectoryUtilities.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Runtime/File/File.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"

namespace
{
// ASCII-only case-insensitive comparison of a piece of a name with a lowercase literal.
bool EqualsLowercaseAscii(const char* text, size_t length, const char* lower)
{
    // Comparing lengths first keeps the loop inside the literal. The text is read by length, so it
    // may be a piece from the middle of a name.
    if (strlen(lower) != length)
        return false;
    for (size_t i = 0; i < length; ++i)
    {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i])
            return false;
    }
    return true;
}

bool IsDotOrDotDot(const char* name)
{
    return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}
} // namespace

bool ShouldIgnoreFile(const char* name, size_t length)
{
    // The length test has to come first, since name[length - 1] would otherwise read before the
    // start of an empty name.
    if (length == 0 || name[0] == '.' || name[length - 1] == '~')
        return true;
    if (EqualsLowercaseAscii(name, length, "cvs"))
        return true;
    // For "notes.TMP", 9 characters long, the comparison starts at index 5 and sees ".TMP". The
    // length test keeps that start from falling before the name.
    return length >= 4 && EqualsLowercaseAscii(name + length - 4, 4, ".tmp");
}

bool ShouldIgnoreFile(const std::string& name)
{
    return ShouldIgnoreFile(name.c_str(), name.size());
}

bool GetFolderContentsAtPath(const std::string& path, std::set<std::string>& outPaths)
{
    DIR* dir = opendir(PathToAbsolutePath(path).c_str());
    if (!dir)
        return false;
    while (dirent* entry = readdir(dir))
    {
        if (IsDotOrDotDot(entry->d_name) || ShouldIgnoreFile(entry->d_name, strlen(entry->d_name)))
            continue;
        // The entry is joined to the path as given, not to the absolute one, so a relative folder
        // yields relative entries. Names are added to whatever the set already holds.
        outPaths.insert(AppendPathName(path, entry->d_name));
    }
    closedir(dir);
    return true;
}

bool CreateDirectory(const std::string& path)
{
    const std::string absolute = PathToAbsolutePath(path);
    struct stat info;
    // stat follows links, so a link to a folder counts as an existing folder.
    if (stat(absolute.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode);
    // Another thread or process may make it between the test and the call.
    return mkdir(absolute.c_str(), 0755) == 0 || (errno == EEXIST && IsDirectoryCreated(absolute));
}

// Climbs until it meets a parent that exists, then creates folders on the way back. If only "/a"
// exists, asking for "/a/b/c" first recurses to "/a/b", creates that, and then creates "/a/b/c". A
// failure at an upper level stops the levels below it.
bool CreateDirectoryRecursive(const std::string& path)
{
    const std::string absolute = PathToAbsolutePath(path);
    const std::string parent = DeleteLastPathNameComponent(absolute);
    if (parent.empty() || IsDirectoryCreated(parent))
    {
        if (IsDirectoryCreated(absolute))
            return true;
        if (IsFileCreated(absolute))
            return false;
        return CreateDirectory(absolute);
    }
    if (absolute.find('/') == std::string::npos)
        return false;
    if (!CreateDirectoryRecursive(parent))
        return false;
    return CreateDirectory(absolute);
}

int DeleteFilesAndDirsRecursive(const std::string& path)
{
    struct stat info;
    // lstat looks at a link itself, so a link to a folder takes the unlink branch below and its
    // target is left alone.
    if (lstat(path.c_str(), &info) != 0)
        return errno;
    if (!S_ISDIR(info.st_mode))
        return unlink(path.c_str()) == 0 ? 0 : errno;

    DIR* dir = opendir(path.c_str());
    if (!dir)
        return -1;
    while (dirent* entry = readdir(dir))
    {
        // Unlike the folder listing, this skips no hidden or ".tmp" names: rmdir refuses a folder
        // that still holds anything.
        if (IsDotOrDotDot(entry->d_name))
            continue;
        const int result = DeleteFilesAndDirsRecursive(AppendPathName(path, entry->d_name));
        // The first failure ends the whole deletion. Entries removed before it stay removed, and
        // the handle is closed at each level on the way out.
        if (result != 0)
        {
            closedir(dir);
            return result;
        }
    }
    closedir(dir);
    return rmdir(path.c_str()) == 0 ? 0 : errno;
}

bool DeleteFileOrDirectory(const std::string& path)
{
    // An empty path would resolve to the current directory itself, the player's data folder.
    if (path.empty())
        return false;
    return DeleteFilesAndDirsRecursive(PathToAbsolutePath(path)) == 0;
}

bool IsFileOrDirectoryInUse(const std::string& path)
{
    const std::string absolute = PathToAbsolutePath(path);
    if (IsDirectoryCreated(absolute))
    {
        std::set<std::string> entries;
        // A folder that cannot be listed counts as not in use, as does a path that does not exist.
        if (!GetFolderContentsAtPath(absolute, entries))
            return false;
        for (const std::string& entry : entries)
            if (IsFileOrDirectoryInUse(entry))
                return true;
        return false;
    }
    if (!IsFileCreated(absolute))
        return false;

    File file;
    if (!file.Open(absolute, File::kReadPermission))
        return true;
    // A trial lock that does not wait: being refused means another holder has one. flock ties a
    // lock to one opening of the file, so a lock held through another File in this same process is
    // noticed too.
    if (!file.Lock(File::kExclusiveLock, false))
        return true;
    file.Lock(File::kUnlock, false);
    return false;
}
