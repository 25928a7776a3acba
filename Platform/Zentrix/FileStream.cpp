// System.IO files over POSIX descriptors.
#include "Platform/Zentrix/FileStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Zentrix/ClassBuilder.h"

namespace zx
{

namespace
{
// Gives script code files over POSIX calls: whole-file operations in FileStatics and an open
// descriptor in FileStream. Paths pass through PathOf, which rejects null and empty ones before
// the system is asked, except in Exists, which answers false. Failed system calls end in ThrowIO,
// which reads errno, so nothing that can change errno may run between the failure and that call. A
// FileStream is either write-only or read-only from its constructor on, and its methods reach the
// descriptor through Descriptor(), which refuses a closed stream.
std::string PathOf(const Ref<String>& path)
{
    if (path.IsNull())
        ThrowArgumentNull("path");
    if (path->GetLength() == 0)
        ThrowArgument("Empty path name is not legal.", "path");
    return path->ToUtf8();
}

// The reason text comes from errno as it stands on entry; callers that clean up first save errno
// and put it back.
[[noreturn]] void ThrowIO(const std::string& what, const std::string& path)
{
    Throw<IOException>(what + " \"" + path + "\": " + std::strerror(errno));
}
} // namespace

// ---- File -----------------------------------------------------------------------------------------

void FileStatics::Describe(ClassBuilder<FileStatics>& b)
{
    // CreateHardLink is not in this list; Replace calls it for the backup.
    b.Method<&FileStatics::Exists>("Exists");
    b.Method<&FileStatics::Delete>("Delete");
    b.Method<&FileStatics::Move>("Move");
    b.Method<&FileStatics::Replace>("Replace");
    b.Method<&FileStatics::ReadAllBytes>("ReadAllBytes");
}

bool FileStatics::Exists(Ref<String> path)
{
    // Script code asks with whatever it has: null, empty or bad paths are simply not there.
    if (path.IsNull() || path->GetLength() == 0)
        return false;
    struct stat info;
    // Only regular files count, so a directory gives false. stat follows symbolic links, so a link
    // to a regular file gives true.
    return ::stat(path->ToUtf8().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void FileStatics::Delete(Ref<String> path)
{
    const std::string p = PathOf(path);
    // ENOENT means the file is already gone, which is the state the caller wants.
    if (::unlink(p.c_str()) != 0 && errno != ENOENT)
        ThrowIO("Could not delete", p);
}

void FileStatics::Move(Ref<String> source, Ref<String> destination)
{
    const std::string from = PathOf(source), to = PathOf(destination);
    if (!Exists(source))
        Throw<FileNotFoundException>("Could not find file \"" + from + "\".");
    struct stat info;
    // rename would silently replace an existing file, so the destination is tested first. Unlike
    // Exists, this stat also finds directories and other kinds of entry.
    if (::stat(to.c_str(), &info) == 0)
        Throw<IOException>("Cannot create \"" + to + "\" because a file with the same name already exists.");
    // rename cannot cross file systems; that case fails here and is reported, with no copy as a
    // fallback.
    if (::rename(from.c_str(), to.c_str()) != 0)
        ThrowIO("Could not move", from);
}

// The order is what protects the data: the source is checked first, then the old content gets its
// backup name, and only then does the rename put the new content in place. If the backup cannot be
// made, the exception leaves before the destination is touched.
void FileStatics::Replace(Ref<String> source, Ref<String> destination, Ref<String> backup)
{
    const std::string from = PathOf(source), to = PathOf(destination);
    if (!Exists(source))
        Throw<FileNotFoundException>("Could not find file \"" + from + "\".");
    // A second name for the old file, so the destination is never missing: the rename below swaps the new
    // content in at once.
    if (!backup.IsNull() && Exists(destination))
        CreateHardLink(destination, backup);
    if (::rename(from.c_str(), to.c_str()) != 0)
        ThrowIO("Could not replace", to);
}

// Both names lead to the same stored content, with no copying. A later rename over the first name
// only detaches that name, and the content lives on under the other.
void FileStatics::CreateHardLink(Ref<String> existing, Ref<String> link)
{
    const std::string from = PathOf(existing), keep = PathOf(link);
    // link fails when the new name already exists, so an earlier backup has to go first.
    if (::unlink(keep.c_str()) != 0 && errno != ENOENT)
        ThrowIO("Could not remove the old backup", keep);
    if (::link(from.c_str(), keep.c_str()) != 0)
        ThrowIO("Could not keep a backup of", from);
}

Ref<Array<uint8_t>> FileStatics::ReadAllBytes(Ref<String> path)
{
    const std::string p = PathOf(path);
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT)
            Throw<FileNotFoundException>("Could not find file \"" + p + "\".");
        ThrowIO("Could not open", p);
    }
    struct stat info;
    const bool statted = ::fstat(fd, &info) == 0;
    // Opening a directory for reading can succeed, so the kind is checked on the descriptor. The
    // size limit exists because array lengths are int32_t.
    if (!statted || !S_ISREG(info.st_mode) || info.st_size > INT32_MAX)
    {
        // The cause is picked before close, which may itself change errno, and is restored
        // afterwards for ThrowIO.
        const int error = !statted ? errno : !S_ISREG(info.st_mode) ? EISDIR : EFBIG;
        ::close(fd);
        errno = error;
        ThrowIO("Could not read", p);
    }
    Ref<Array<uint8_t>> bytes = Array<uint8_t>::New(static_cast<int32_t>(info.st_size));
    size_t done = 0;
    // read may deliver less than asked, so the loop goes on until the size from fstat is reached.
    // An empty file skips it and returns an empty array.
    while (done < static_cast<size_t>(info.st_size))
    {
        const ssize_t n = ::read(fd, bytes->Data() + done, static_cast<size_t>(info.st_size) - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // A file cut short while it is read is an error, not a shorter result.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            errno = error;
            ThrowIO("Could not read", p);
        }
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return bytes;
}

// ---- FileStream -----------------------------------------------------------------------------------

void FileStream::Describe(ClassBuilder<FileStream>& b)
{
    b.Field("_name", &FileStream::_name);
    b.Field("_position", &FileStream::_position);
    b.Field("_fd", &FileStream::_fd);
    b.Field("_writeOnly", &FileStream::_writeOnly);
    b.Method<static_cast<void (FileStream::*)(Ref<String>, FileMode)>(&FileStream::Ctor)>(".ctor");
    b.Method<&FileStream::Read>("Read");
    b.Method<&FileStream::Write>("Write");
    b.Method<&FileStream::GetLength>("get_Length");
    b.Method<&FileStream::GetPosition>("get_Position");
    b.Method<&FileStream::Flush>("Flush");
    b.Method<&FileStream::Close>("Close");
    // Dispose and Close share one method, which does nothing on a stream that is already closed,
    // so calling both is fine.
    b.Method<&FileStream::Close>("Dispose");
    b.Method<&FileStream::CanRead>("get_CanRead");
    b.Method<&FileStream::CanWrite>("get_CanWrite");
    b.Method<&FileStream::GetName>("get_Name");
    b.Finalizer<&FileStream::Finalize>();
}

// The mode decides the direction for the life of the stream: Create opens for writing and empties
// an existing file, Open only reads. Other modes are refused before any file is opened or created.
void FileStream::Ctor(Ref<String> path, FileMode mode)
{
    const std::string p = PathOf(path);
    int flags = 0;
    switch (mode)
    {
    case FileMode::Create:
        flags = O_WRONLY | O_CREAT | O_TRUNC;
        break;
    case FileMode::Open:
        flags = O_RDONLY;
        break;
    default:
        Throw<NotSupportedException>("Only the Create and Open file modes are supported.");
    }
    // The permission bits matter only when Create makes a new file, and the process umask still
    // applies to them.
    const int fd = ::open(p.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        // Create can also meet ENOENT, when the directory is missing; that is reported as a plain
        // IOException below.
        if (errno == ENOENT && mode == FileMode::Open)
            Throw<FileNotFoundException>("Could not find file \"" + p + "\".");
        ThrowIO("Could not open", p);
    }
    _name = path;
    // Stored one higher so that 0 can mean closed: descriptor 0 is kept as 1, and Descriptor()
    // subtracts the one again.
    _fd = fd + 1;
    _writeOnly = mode == FileMode::Create;
    _position = 0;
}

int FileStream::Descriptor()
{
    if (_fd <= 0)
        Throw<ObjectDisposedException>("Cannot access a closed file.");
    return _fd - 1;
}

// Keeps reading until size bytes have arrived, so a result below size means the end of the file
// was reached. A signal that interrupts the call (EINTR) only causes another try.
size_t FileStream::ReadBytes(void* data, size_t size)
{
    const int fd = Descriptor();
    if (_writeOnly)
        Throw<NotSupportedException>("Stream does not support reading.");
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::read(fd, static_cast<char*>(data) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            ThrowIO("Could not read", ToUtf8(_name));
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    _position += static_cast<int64_t>(done);
    return done;
}

// write may accept only part of the data: if 600 of 1000 bytes go through, the next pass sends the
// other 400 from where it stopped. Returning normally means all bytes were accepted by the system.
void FileStream::WriteBytes(const void* data, size_t size)
{
    const int fd = Descriptor();
    if (!_writeOnly)
        Throw<NotSupportedException>("Stream does not support writing.");
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n = ::write(fd, static_cast<const char*>(data) + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            ThrowIO("Could not write", ToUtf8(_name));
        done += static_cast<size_t>(n);
    }
    _position += static_cast<int64_t>(done);
}

namespace
{
void CheckRange(const Ref<Array<uint8_t>>& buffer, int32_t offset, int32_t count)
{
    if (buffer.IsNull())
        ThrowArgumentNull("array");
    // Subtracting count from the length avoids the overflow that offset + count could cause. With
    // length 10 and count 4 the highest offset allowed is 6. The negative checks come first, so
    // the subtraction itself cannot overflow.
    if (offset < 0 || count < 0 || offset > buffer->GetLength() - count)
        ThrowArgumentOutOfRange("offset", "Offset and length were out of bounds for the array.");
}
} // namespace

int32_t FileStream::Read(Ref<Array<uint8_t>> buffer, int32_t offset, int32_t count)
{
    CheckRange(buffer, offset, count);
    return static_cast<int32_t>(ReadBytes(buffer->Data() + offset, static_cast<size_t>(count)));
}

void FileStream::Write(Ref<Array<uint8_t>> buffer, int32_t offset, int32_t count)
{
    CheckRange(buffer, offset, count);
    WriteBytes(buffer->Data() + offset, static_cast<size_t>(count));
}

// Asks the system on each call, so bytes already written through this stream are included.
int64_t FileStream::GetLength()
{
    struct stat info;
    if (::fstat(Descriptor(), &info) != 0)
        ThrowIO("Could not query", ToUtf8(_name));
    return static_cast<int64_t>(info.st_size);
}

void FileStream::Flush(bool flushToDisk)
{
    // Writes go straight to the descriptor; only the storage sync is left.
    const int fd = Descriptor();
    // The descriptor was fetched above even when no sync is wanted, so flushing a closed stream
    // always throws. A read-only stream has nothing to sync.
    if (flushToDisk && _writeOnly && ::fsync(fd) != 0)
        ThrowIO("Could not sync", ToUtf8(_name));
}

void FileStream::Close()
{
    if (_fd <= 0)
        return;
    const int fd = _fd - 1;
    // Cleared before close, so a failure still leaves the stream closed and no later call can
    // close a descriptor number that has since been given to another file.
    _fd = 0;
    // When writing, close can report an earlier write that failed late, so the caller must hear of
    // it; after reading, the result does not matter.
    if (::close(fd) != 0 && _writeOnly)
        ThrowIO("Could not close", ToUtf8(_name));
}

// Releases a descriptor that was never closed explicitly. It ignores the result of close and
// throws nothing.
void FileStream::Finalize()
{
    if (_fd > 0)
        ::close(_fd - 1);
    _fd = 0;
}

void RegisterIOClasses()
{
    RegisterClass<IOException, SystemException>(kCorlibName, "System.IO", "IOException");
    RegisterClass<FileNotFoundException, IOException>(kCorlibName, "System.IO", "FileNotFoundException");
    // All six names are registered, though FileStream::Ctor accepts only Create and Open.
    RegisterEnum<FileMode>(kCorlibName, "System.IO", "FileMode",
                           {{"CreateNew", 1}, {"Create", 2}, {"Open", 3}, {"OpenOrCreate", 4}, {"Truncate", 5}, {"Append", 6}});
    RegisterClass<FileStatics, Object>(kCorlibName, "System.IO", "File");
    RegisterClass<FileStream, Object>(kCorlibName, "System.IO", "FileStream");
}

} // namespace zx
