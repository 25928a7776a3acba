// BlockMemoryCacheWriter: a block sink that keeps a stream in 256-byte memory blocks, so writing never
// moves earlier data; the blocks can be read back directly with MemoryCacherReadBlocks.
#pragma once

#include <vector>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Serialize/CacheReaderBase.h"

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr size_t kCacheSize = 256;

    explicit BlockMemoryCacheWriter(MemLabelId label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    bool CompleteWriting(size_t size) override;
    void LockCacheBlock(int block, UInt8Ptr* outStart, UInt8Ptr* outEnd) override;
    void UnlockCacheBlock(int) override { --m_LockCount; }
    size_t GetCacheSize() const override { return kCacheSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Length; }

    uint8_t** GetBlocks() { return m_Blocks.data(); }
    int GetBlockCount() const { return static_cast<int>(m_Blocks.size()); }
    int GetLockCount() const { return m_LockCount; }

private:
    void ResizeBlocks(size_t count);

    MemLabelId m_Label;
    std::vector<uint8_t*> m_Blocks;
    size_t m_Length;
    int m_LockCount;
};
