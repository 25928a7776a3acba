// A file handle with positioned reads and writes, the process-wide current directory and the
// resolution of relative paths against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

class File
{
public:
    enum Permission
    {
        kReadPermission = 0,      // "rb"
        kWritePermission = 1,     // "wb": truncates or creates
        kReadWritePermission = 2, // "r+b"
        kAppendPermission = 3,    // "ab"
    };

    enum AutoBehavior
    {
        kNormalBehavior = 0,
        kSilentReturnOnOpenFail = 1, // no error message when opening fails
        kRetryOnOpenFail = 2,        // retry a failed open up to 4 more times, 0.2 s apart
    };

    static const int kOpenRetryCount = 4;
    static constexpr double kOpenRetryWaitSeconds = 0.2;

    File() = default;
    // Closes a still-open handle.
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes any open file first. Append mode starts at the end of the file, the others at 0.
    // Retry waits go through the platform clock (PlatformWait).
    bool Open(const std::string& path, Permission permission, int behavior = kNormalBehavior);
    // Hands buffered writes to the system; false when they could not be written.
    bool Flush();
    // Always true; a failing close is logged.
    bool Close();

    // Bytes read (fewer at the end of the file); 0 on error.
    size_t Read(int64_t offset, void* buffer, size_t length);
    bool Write(const void* data, size_t length);
    bool Write(int64_t offset, const void* data, size_t length);

    enum LockMode
    {
        kUnlock = 0,
        kSharedLock = 1,
        kExclusiveLock = 2,
    };
    // Advisory lock on the whole file, as other holders of the path see it; false when the file is
    // not open or (without blocking) another holder has a conflicting lock.
    bool Lock(LockMode mode, bool block);

    bool IsOpen() const { return m_File != nullptr; }
    // Byte offset of the handle, -1 after a failed seek, read or write.
    int64_t GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }

    static void SetCurrentDirectory(const std::string& path);
    static const std::string& GetCurrentDirectory();
    static void CleanupClass();

private:
    bool SeekTo(int64_t offset, bool forWriting);

    int64_t m_Position = 0;
    FILE* m_File = nullptr;
    std::string m_Path;
    // C streams need a seek between a write and a following read (and back).
    bool m_LastWasWrite = false;
};

// A non-empty path starting with '/' unchanged, else the path joined to the current directory.
std::string PathToAbsolutePath(const std::string& path);
