// MemoryCacheReader: a block source over a byte array in memory, 256-byte blocks.
#pragma once

#include <vector>

#include "Runtime/Serialize/CacheReaderBase.h"

class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr size_t kCacheSize = 256;
    // The array stays the caller's and must outlive the reader.
    explicit MemoryCacheReader(const std::vector<uint8_t>& data) : m_Data(data), m_LockCount(0) {}

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(int block, UInt8Ptr* outStart, UInt8Ptr* outEnd) override;
    void UnlockCacheBlock(int) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kCacheSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Data.size(); }
    void* GetAddressOfMemory() override { return const_cast<uint8_t*>(m_Data.data()); }

private:
    const std::vector<uint8_t>& m_Data;
    int m_LockCount;
};
