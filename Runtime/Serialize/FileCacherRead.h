// FileCacherRead: a block source over a file on disk with a small least-recently-used block cache.
#pragma once

#include <map>

#include "Runtime/File/File.h"
#include "Runtime/Serialize/CacheReaderBase.h"

class FileCacherRead : public CacheReaderBase
{
public:
    struct CacheBlock
    {
        uint8_t* data = nullptr;
        int block = 0;
        int lockCount = 0;
        int lastUsed = 0;
    };

    FileCacherRead(const std::string& pathName, size_t cacheSize, size_t maxBlocks);
    ~FileCacherRead() override;

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(int block, UInt8Ptr* outStart, UInt8Ptr* outEnd) override;
    void UnlockCacheBlock(int block) override;
    size_t GetCacheSize() const override { return m_CacheSize; }
    std::string GetPathName() const override { return m_Path; }
    size_t GetFileLength() const override { return m_FileSize; }

    size_t GetCachedBlockCount() const { return m_Cache.size(); }
    bool IsBlockCached(int block) const { return m_Cache.count(block) != 0; }

private:
    size_t BytesInBlock(int block) const;
    // Frees the least recently locked unlocked block; nothing when every block is locked.
    void FreeSingleCache();

    std::map<int, CacheBlock> m_Cache;
    std::string m_Path;
    File m_File;
    size_t m_CacheSize;
    size_t m_MaxBlocks;
    int m_UseCounter;
    size_t m_FileSize;
};
