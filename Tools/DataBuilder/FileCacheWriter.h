// FileCacheWriter: a block sink that writes a data file on disk through one block buffer, with the
// header written last.
#pragma once

#include <string>
#include <vector>

#include "Runtime/File/File.h"
#include "Runtime/Serialize/CacheReaderBase.h"

class FileCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kCacheSize = 32768;

    // Creates (or truncates) the file; IsOpen tells whether that worked.
    explicit FileCacheWriter(const std::string& path);
    ~FileCacheWriter() override;

    bool IsOpen() const { return m_File.IsOpen(); }
    // Cuts the file to `size` bytes; false when a block could not be written.
    bool CompleteWriting(size_t size) override;
    bool WriteHeaderAndCloseFile(void* header, size_t position, size_t size) override;
    void LockCacheBlock(int block, UInt8Ptr* outStart, UInt8Ptr* outEnd) override;
    void UnlockCacheBlock(int block) override;
    size_t GetCacheSize() const override { return kCacheSize; }
    std::string GetPathName() const override { return m_Path; }
    size_t GetFileLength() const override { return m_Length; }
    // The system's reason for the first open or write that failed ("" while none has).
    std::string GetFailure() const;

private:
    void Fail();

    std::string m_Path;
    File m_File;
    std::vector<uint8_t> m_Block;
    size_t m_Length = 0;    // bytes the file holds so far
    bool m_Failed = false;  // a write failed: the file is incomplete
    int m_Errno = 0;        // the first failure's reason
};
