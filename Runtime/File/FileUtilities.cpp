// Whole-file reads and writes, existence tests, file length and moving.
#include "Runtime/File/FileUtilities.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <sys/stat.h>

#include "Runtime/File/File.h"

// Reads and writes whole files or ranges through a short-lived File, and answers questions about
// paths with stat. Relative paths are resolved in the same way throughout, so the tests and the
// opens refer to the same place. Readers open silently and report failure by their result alone,
// while the writer lets File log a failed open.
bool ReadFromFile(const std::string& path, void* buffer, int64_t start, size_t length)
{
    if (start < 0)
        return false;
    File file;
    if (!file.Open(path, File::kReadPermission, File::kSilentReturnOnOpenFail))
        return false;
    const uint64_t fileLength = GetFileLength(path);
    // Subtracting after the first test avoids the overflow that adding start and length could
    // cause. In a file of 100 bytes, start 90 with length 20 leaves 10, so the call fails before
    // reading anything.
    if (fileLength < static_cast<uint64_t>(start) || fileLength - static_cast<uint64_t>(start) < length)
        return false;
    return file.Read(start, buffer, length) == length;
}

bool ReadStringFromFile(std::string* outData, const std::string& path)
{
    outData->clear();
    File file;
    if (!file.Open(path, File::kReadPermission, File::kSilentReturnOnOpenFail))
        return false;
    struct stat info;
    // Opening a folder for reading can succeed on POSIX systems, so a successful open does not
    // prove that this is a regular file.
    if (stat(PathToAbsolutePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    outData->resize(static_cast<size_t>(info.st_size));
    // If the file shrinks after stat, the read comes up short and the caller gets an empty string
    // rather than a padded one.
    if (file.Read(0, outData->data(), outData->size()) != outData->size())
    {
        outData->clear();
        return false;
    }
    return true;
}

bool WriteBytesToFile(const void* data, size_t length, const std::string& path)
{
    File file;
    // Opening for writing truncates the file, so the old content is gone even if the write then
    // fails.
    if (!file.Open(path, File::kWritePermission))
        return false;
    // Buffered bytes that cannot be written only fail at the flush; report that, not success.
    const bool written = file.Write(data, length) && file.Flush();
    file.Close();
    return written;
}

uint64_t GetFileLength(const std::string& path)
{
    struct stat info;
    // 0 stands for an empty file as well as for a missing one or something that is not a regular
    // file.
    if (stat(PathToAbsolutePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<uint64_t>(info.st_size);
}

bool IsFileCreated(const std::string& path)
{
    struct stat info;
    return stat(PathToAbsolutePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

const char* const kFileIsMissing = "it is missing";

// An empty result means the file can be read. ENOTDIR counts as missing, since it arises when a
// file stands where the path needs a folder, as in "a.txt/b".
std::string WhyFileCannotBeRead(const std::string& path)
{
    const std::string absolute = PathToAbsolutePath(path);
    struct stat info;
    if (stat(absolute.c_str(), &info) != 0)
        return errno == ENOENT || errno == ENOTDIR ? kFileIsMissing : std::string("it cannot be opened: ") + std::strerror(errno);
    if (S_ISDIR(info.st_mode))
        return "it is a folder";
    // This is tested before the open because opening a pipe for reading can block until a writer
    // appears.
    if (!S_ISREG(info.st_mode))
        return "it is not a regular file (a device, pipe or socket)";
    const int fd = open(absolute.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::string("it cannot be opened: ") + std::strerror(errno);
    close(fd);
    return std::string();
}

bool IsDirectoryCreated(const std::string& path)
{
    struct stat info;
    return stat(PathToAbsolutePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MoveFileOrDirectory(const std::string& from, const std::string& to)
{
    // rename replaces an existing file at the target, and it fails when the two paths are on
    // different file systems.
    return rename(PathToAbsolutePath(from).c_str(), PathToAbsolutePath(to).c_str()) == 0;
}
