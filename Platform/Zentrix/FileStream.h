// System.IO: `File` (existence, removal, moves and the replace-with-backup the save file uses) and
// `FileStream` in its create and open modes, over POSIX descriptors; plus the I/O exceptions.
#pragma once

#include <string>
#include <vector>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/String.h"

namespace zx
{
template <class T> class ClassBuilder;

class IOException : public SystemException {};
class FileNotFoundException : public IOException {};

enum class FileMode : int32_t
{
    CreateNew = 1,
    Create = 2, // creates or truncates
    Open = 3,   // the file must exist
    OpenOrCreate = 4,
    Truncate = 5,
    Append = 6,
};

// System.IO.File: static members only. Paths are UTF-8 on disk.
class FileStatics : public Object
{
public:
    static void Describe(ClassBuilder<FileStatics>& b);
    static bool Exists(Ref<String> path);
    // IOException when the file exists and cannot be removed; a missing file is no error.
    static void Delete(Ref<String> path);
    // Renames within one file system; IOException when the destination exists or the rename fails.
    static void Move(Ref<String> source, Ref<String> destination);
    // Makes `source` the new `destination` by one rename; the old destination, when there is one, stays
    // as `backup` (null: dropped). IOException on failure; the old destination is then untouched.
    static void Replace(Ref<String> source, Ref<String> destination, Ref<String> backup);
    // A second name `link` for the file `existing` (an earlier file of that name is removed first), so the
    // content stays reachable under `link` whatever later happens to `existing`. IOException on failure.
    static void CreateHardLink(Ref<String> existing, Ref<String> link);
    // The whole content; FileNotFoundException for a missing file, IOException when it cannot be read or
    // holds more than an array can.
    static Ref<Array<uint8_t>> ReadAllBytes(Ref<String> path);
};

class FileStream : public Object
{
public:
    static void Describe(ClassBuilder<FileStream>& b);
    // Create and Open are the modes the save file uses; the others are refused (NotSupportedException).
    // FileNotFoundException for Open on a missing file, IOException for other failures.
    void Ctor(Ref<String> path, FileMode mode);

    int32_t Read(Ref<Array<uint8_t>> buffer, int32_t offset, int32_t count);
    void Write(Ref<Array<uint8_t>> buffer, int32_t offset, int32_t count);
    int64_t GetLength();
    int64_t GetPosition() { return _position; }
    // Flushes; with `flushToDisk` the bytes reach the storage before it returns.
    void Flush(bool flushToDisk);
    void Close();
    bool CanRead() { return _fd > 0 && !_writeOnly; }
    bool CanWrite() { return _fd > 0 && _writeOnly; }
    Ref<String> GetName() { return _name; }

    // Native forms of Read and Write.
    size_t ReadBytes(void* data, size_t size);
    void WriteBytes(const void* data, size_t size);

    Ref<String> _name;
    int64_t _position;
    int32_t _fd; // descriptor + 1; 0 once closed
    bool _writeOnly;

private:
    int Descriptor();
    void Finalize();
};

void RegisterIOClasses();

} // namespace zx
