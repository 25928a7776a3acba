// MemoryCacheWriter: growing the array block by block and trimming it when writing completes.
#include "Runtime/Serialize/MemoryCacheWriter.h"

#include <algorithm>

// Hands out 256-byte blocks of a caller-owned vector, growing it as blocks are locked, then cuts
// it to the written length.
bool MemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Data.resize(size);
    m_Data.shrink_to_fit();
    return true;
}

void MemoryCacheWriter::LockCacheBlock(int block, UInt8Ptr* outStart, UInt8Ptr* outEnd)
{
    ++m_LockCount;
    const size_t needed = (static_cast<size_t>(block) + 1) * kCacheSize;
    if (m_Data.size() < needed)
    {
        // Doubling spares a reallocation per block; growth can move the array and stale earlier
        // block pointers.
        if (m_Data.capacity() < needed)
            m_Data.reserve(std::max(needed, m_Data.capacity() * 2));
        m_Data.resize(needed);
    }
    *outStart = m_Data.data() + static_cast<size_t>(block) * kCacheSize;
    *outEnd = *outStart + kCacheSize;
}
