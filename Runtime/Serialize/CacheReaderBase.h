// Block sources under the cached reader and writer: fixed-size blocks handed out by index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

typedef uint8_t* UInt8Ptr;

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() = default;
    // Copies bytes without going through the block cache.
    virtual void DirectRead(void* destination, size_t position, size_t size) = 0;
    // Makes block `block` available: its bytes are [*outStart, *outEnd).
    virtual void LockCacheBlock(int block, UInt8Ptr* outStart, UInt8Ptr* outEnd) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // The whole source when it is contiguous memory; null (and an error) otherwise.
    virtual void* GetAddressOfMemory();
};

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() = default;
    virtual bool CompleteWriting(size_t size) = 0;
    virtual bool WriteHeaderAndCloseFile(void* header, size_t position, size_t size);
    virtual void LockCacheBlock(int block, UInt8Ptr* outStart, UInt8Ptr* outEnd) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual size_t GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    virtual void* GetAddressOfMemory();
};

// Copies any byte range of a source block by block through its cache.
void ReadFileCache(CacheReaderBase& source, void* destination, size_t position, size_t size);
