// MemoryCacheWriter: a block sink that grows a byte array in memory, 256-byte blocks.
#pragma once

#include <vector>

#include "Runtime/Serialize/CacheReaderBase.h"

class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kCacheSize = 256;
    // The array stays the caller's and must outlive the writer.
    explicit MemoryCacheWriter(std::vector<uint8_t>& data) : m_Data(data), m_LockCount(0) {}

    // Sets the array's length to `size` and trims its capacity.
    bool CompleteWriting(size_t size) override;
    void LockCacheBlock(int block, UInt8Ptr* outStart, UInt8Ptr* outEnd) override;
    void UnlockCacheBlock(int) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kCacheSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override { return m_Data.data(); }

private:
    std::vector<uint8_t>& m_Data;
    int m_LockCount;
};
