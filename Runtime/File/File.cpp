// A file handle with positioned reads and writes over a C stream, and the current directory.
#include "Runtime/File/File.h"

#include <sys/file.h>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/Utilities/PlatformClock.h"

namespace
{
// Wraps a C stream so that callers name the offset of each transfer, while m_Position and
// m_LastWasWrite remember where the stream stands and which way it last moved. Reads and writes go
// through SeekTo, which seeks only when one of the two has to change. A failed transfer sets the
// position to -1, which forces a real seek next time and stops writes that give no offset.
// Relative paths are resolved against this one process-wide folder, so changing it affects later
// opens everywhere.
std::string s_CurrentDirectory;

const char* FopenMode(File::Permission permission)
{
    switch (permission)
    {
    case File::kWritePermission: return "wb";
    case File::kReadWritePermission: return "r+b";
    case File::kAppendPermission: return "ab";
    case File::kReadPermission:
    default: return "rb";
    }
}
} // namespace

File::~File()
{
    Close();
}

bool File::Open(const std::string& path, Permission permission, int behavior)
{
    Close();
    m_Path = path;
    const std::string absolute = PathToAbsolutePath(path);
    for (int attempt = 0;; ++attempt)
    {
        m_File = fopen(absolute.c_str(), FopenMode(permission));
        if (m_File)
            break;
        // With retries on, attempts run from 0 to 4: five opens with four waits, about 0.8 s in
        // total before giving up. Without them the first failure ends the loop.
        if (!(behavior & kRetryOnOpenFail) || attempt >= kOpenRetryCount)
        {
            if (!(behavior & kSilentReturnOnOpenFail))
                ErrorString("Failed to open file at path: " + path);
            return false;
        }
        PlatformWait(kOpenRetryWaitSeconds);
    }

    m_Position = 0;
    m_LastWasWrite = false;
    if (permission == kAppendPermission)
    {
        // Where a stream opened for appending first stands is up to the C library, so it is moved
        // to the end to learn the offset. If that fails the file stays open with an unknown
        // position.
        if (fseeko(m_File, 0, SEEK_END) == 0)
            m_Position = ftello(m_File);
        else
            m_Position = -1;
    }
    return true;
}

bool File::Flush()
{
    if (!m_File)
        return false;
    if (fflush(m_File) != 0)
    {
        clearerr(m_File);
        // How much of the buffer reached the file is not known, so the position can no longer be
        // relied on.
        m_Position = -1;
        return false;
    }
    return true;
}

bool File::Close()
{
    if (m_File)
    {
        if (fclose(m_File) != 0)
            ErrorString("Closing file " + m_Path);
        // fclose gives up the stream even when it reports an error, so the pointer must be dropped
        // in both cases.
        m_File = nullptr;
    }
    m_Path.clear();
    return true;
}

bool File::SeekTo(int64_t offset, bool forWriting)
{
    // Reading on from where the last read ended needs no seek: after 40 bytes from offset 0, a
    // read at 40 goes straight to fread. A change of direction seeks even at the same offset, and
    // a position of -1 never equals a valid offset.
    if (offset != m_Position || forWriting != m_LastWasWrite)
    {
        if (offset < 0 || fseeko(m_File, static_cast<off_t>(offset), SEEK_SET) != 0)
        {
            m_Position = -1;
            return false;
        }
        m_Position = offset;
    }
    m_LastWasWrite = forWriting;
    return true;
}

size_t File::Read(int64_t offset, void* buffer, size_t length)
{
    if (!m_File)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    if (!SeekTo(offset, false))
        return 0;
    const size_t count = fread(buffer, 1, length, m_File);
    // A short count alone may just be the end of the file; only ferror tells a failure apart. On
    // failure, bytes already placed in the buffer are reported as 0.
    if (ferror(m_File))
    {
        clearerr(m_File);
        m_Position = -1;
        return 0;
    }
    m_Position += static_cast<int64_t>(count);
    return count;
}

bool File::Write(const void* data, size_t length)
{
    if (!m_File)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    // An unknown position (after a failure) has nothing to continue from.
    if (m_Position < 0)
        return false;
    return Write(m_Position, data, length);
}

bool File::Write(int64_t offset, const void* data, size_t length)
{
    if (!m_File)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (!SeekTo(offset, true))
        return false;
    if (fwrite(data, 1, length, m_File) != length)
    {
        clearerr(m_File);
        m_Position = -1;
        return false;
    }
    m_Position += static_cast<int64_t>(length);
    return true;
}

bool File::Lock(LockMode mode, bool block)
{
    if (!m_File)
        return false;
    int operation = mode == kExclusiveLock ? LOCK_EX : mode == kSharedLock ? LOCK_SH : LOCK_UN;
    // Without this flag flock would wait for the other holder instead of failing at once.
    if (!block)
        operation |= LOCK_NB;
    return flock(fileno(m_File), operation) == 0;
}

void File::SetCurrentDirectory(const std::string& path)
{
    s_CurrentDirectory = path;
}

const std::string& File::GetCurrentDirectory()
{
    return s_CurrentDirectory;
}

void File::CleanupClass()
{
    s_CurrentDirectory.clear();
}

std::string PathToAbsolutePath(const std::string& path)
{
    if (!path.empty() && path[0] == '/')
        return path;
    return AppendPathName(s_CurrentDirectory, path);
}
