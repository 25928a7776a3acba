// MemoryCacherReadBlocks: blocks are the caller's blocks, the last one cut at the length.
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

#include <algorithm>

void MemoryCacherReadBlocks::DirectRead(void* destination, size_t position, size_t size)
{
    ReadFileCache(*this, destination, position, size);
}

void MemoryCacherReadBlocks::LockCacheBlock(int block, UInt8Ptr* outStart, UInt8Ptr* outEnd)
{
    const size_t start = static_cast<size_t>(block) * m_BlockSize;
    if (block < 0 || start >= m_Length)
    {
        *outStart = *outEnd = nullptr;
        return;
    }
    *outStart = m_Blocks[block];
    *outEnd = m_Blocks[block] + std::min(m_BlockSize, m_Length - start);
}
