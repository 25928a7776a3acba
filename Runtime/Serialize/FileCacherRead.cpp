// FileCacherRead: loading blocks on demand, eviction of the least recently locked block, direct reads.
#include "Runtime/Serialize/FileCacherRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/LogAssert.h"

// Serves a file as fixed-size blocks kept in a bounded cache. Locking loads a missing block and
// stamps it, unlocking leaves it cached for reuse, and eviction picks the unlocked block with the
// oldest stamp. Direct reads bypass the cache. If the file cannot be opened, its length stays 0
// and its blocks come out empty.
FileCacherRead::FileCacherRead(const std::string& pathName, size_t cacheSize, size_t maxBlocks)
    : m_Path(PathToAbsolutePath(pathName))
    , m_CacheSize(cacheSize)
    , m_MaxBlocks(maxBlocks)
    , m_UseCounter(0)
    , m_FileSize(0)
{
    errno = 0;
    if (m_File.Open(m_Path, File::kReadPermission, File::kSilentReturnOnOpenFail))
        m_FileSize = static_cast<size_t>(::GetFileLength(m_Path));
    else
        ErrorString(Format("Could not open file %s for read%s%s", m_Path.c_str(), errno != 0 ? ": " : "",
                           errno != 0 ? std::strerror(errno) : ""));
}

// Frees locked blocks as well, so users must be finished with their pointers by now.
FileCacherRead::~FileCacherRead()
{
    for (auto& entry : m_Cache)
        VELTO_FREE(kMemFile, entry.second.data);
    m_File.Close();
}

size_t FileCacherRead::BytesInBlock(int block) const
{
    const size_t start = static_cast<size_t>(block) * m_CacheSize;
    // A 1000-byte file with 256-byte blocks has 232 bytes in block 3 and none in block 4.
    return start < m_FileSize ? std::min(m_CacheSize, m_FileSize - start) : 0;
}

void FileCacherRead::LockCacheBlock(int block, UInt8Ptr* outStart, UInt8Ptr* outEnd)
{
    auto found = m_Cache.find(block);
    if (found == m_Cache.end())
    {
        // Makes room before loading. If all cached blocks are locked nothing is freed, and the
        // cache temporarily exceeds m_MaxBlocks.
        if (m_Cache.size() >= m_MaxBlocks)
            FreeSingleCache();
        CacheBlock entry;
        entry.data = static_cast<uint8_t*>(VELTO_MALLOC(kMemFile, m_CacheSize));
        entry.block = block;
        const size_t bytes = BytesInBlock(block);
        if (bytes > 0 && m_File.IsOpen())
        {
            const size_t got = m_File.Read(static_cast<int64_t>(block) * static_cast<int64_t>(m_CacheSize), entry.data, bytes);
            if (got < bytes)
                std::memset(entry.data + got, 0, bytes - got);
        }
        found = m_Cache.emplace(block, entry).first;
    }
    CacheBlock& entry = found->second;
    // Stamped on hits as well as loads, so age counts from the latest lock.
    entry.lastUsed = ++m_UseCounter;
    ++entry.lockCount;
    *outStart = entry.data;
    *outEnd = entry.data + BytesInBlock(block);
}

void FileCacherRead::UnlockCacheBlock(int block)
{
    auto found = m_Cache.find(block);
    if (found == m_Cache.end())
        return;
    // Shrinks a cache that grew past its limit while blocks were locked. The block freed is the
    // oldest unlocked one, not necessarily this one.
    if (--found->second.lockCount == 0 && m_Cache.size() > m_MaxBlocks)
        FreeSingleCache();
}

void FileCacherRead::FreeSingleCache()
{
    auto oldest = m_Cache.end();
    int oldestStamp = std::numeric_limits<int>::max();
    for (auto it = m_Cache.begin(); it != m_Cache.end(); ++it)
    {
        if (it->second.lockCount == 0 && it->second.lastUsed < oldestStamp)
        {
            oldest = it;
            oldestStamp = it->second.lastUsed;
        }
    }
    if (oldest == m_Cache.end())
        return;
    VELTO_FREE(kMemFile, oldest->second.data);
    m_Cache.erase(oldest);
}

void FileCacherRead::DirectRead(void* destination, size_t position, size_t size)
{
    // Checking position first keeps the subtraction from wrapping. The error does not stop the
    // read: available bytes are copied and the rest is zeroed.
    if (position > m_FileSize || m_FileSize - position < size)
        ErrorString("m_FileSize - position < size");
    const size_t got = m_File.IsOpen() ? m_File.Read(static_cast<int64_t>(position), destination, size) : 0;
    if (got < size)
        std::memset(static_cast<uint8_t*>(destination) + got, 0, size - got);
}
