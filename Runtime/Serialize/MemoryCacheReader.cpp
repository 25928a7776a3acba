// MemoryCacheReader: blocks are windows into the caller's array.
#include "Runtime/Serialize/MemoryCacheReader.h"

#include <algorithm>
#include <cstring>

void MemoryCacheReader::DirectRead(void* destination, size_t position, size_t size)
{
    // Never copy past the array: a short source yields zeros for the missing part.
    const size_t available = position < m_Data.size() ? std::min(size, m_Data.size() - position) : 0;
    if (available)
        std::memcpy(destination, m_Data.data() + position, available);
    if (available < size)
        std::memset(static_cast<uint8_t*>(destination) + available, 0, size - available);
}

void MemoryCacheReader::LockCacheBlock(int block, UInt8Ptr* outStart, UInt8Ptr* outEnd)
{
    ++m_LockCount;
    const size_t start = static_cast<size_t>(block) * kCacheSize;
    if (start >= m_Data.size())
    {
        *outStart = *outEnd = nullptr;
        return;
    }
    uint8_t* data = const_cast<uint8_t*>(m_Data.data());
    *outStart = data + start;
    *outEnd = data + start + std::min(kCacheSize, m_Data.size() - start);
}
