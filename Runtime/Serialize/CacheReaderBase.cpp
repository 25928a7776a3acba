// Default block-source operations and the block-by-block range copy.
#include "Runtime/Serialize/CacheReaderBase.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Utilities/LogAssert.h"

// Supplies fallbacks for optional source and sink operations, and a range copy that works with any
// block source. The fallbacks report failure through null or false, so a class overrides just what
// it can support. The copy locks, copies and unlocks one block at a time, holding a single lock at
// once.
void* CacheReaderBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheReaderBase which does not support it");
    return nullptr;
}

bool CacheWriterBase::WriteHeaderAndCloseFile(void*, size_t, size_t)
{
    return false;
}

void* CacheWriterBase::GetAddressOfMemory()
{
    ErrorString("GetAddressOfMemory called on CacheWriterBase which does not support it");
    return nullptr;
}

// With 256-byte blocks, position 250 and size 20 touch blocks 0 and 1: 6 bytes come from offset
// 250, then 14 from the start of block 1.
void ReadFileCache(CacheReaderBase& source, void* destination, size_t position, size_t size)
{
    // Without this exit, position 0 would make position + size - 1 wrap around.
    if (size == 0)
        return;
    const size_t blockSize = source.GetCacheSize();
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t first = position / blockSize;
    const size_t last = (position + size - 1) / blockSize;
    for (size_t block = first; block <= last; ++block)
    {
        UInt8Ptr start = nullptr, end = nullptr;
        source.LockCacheBlock(static_cast<int>(block), &start, &end);
        const size_t blockPos = block * blockSize;
        const size_t from = std::max(position, blockPos);
        const size_t to = std::min(position + size, blockPos + blockSize);
        const size_t available = start ? static_cast<size_t>(end - start) : 0;
        const size_t offset = from - blockPos;
        const size_t count = to - from;
        // Bytes the block does not hold (past the source's end) come out as zeros.
        const size_t copied = offset < available ? std::min(count, available - offset) : 0;
        if (copied)
            std::memcpy(out + (from - position), start + offset, copied);
        if (copied < count)
            std::memset(out + (from - position) + copied, 0, count - copied);
        source.UnlockCacheBlock(static_cast<int>(block));
    }
}
