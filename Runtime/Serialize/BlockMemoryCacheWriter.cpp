// The block list of the memory stream: grown on demand, trimmed to the written length.
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryMacros.h"

// Holds a growing stream as separately allocated fixed-size blocks. Locking a block past the end
// allocates up to it, and finishing the stream records its length and frees the surplus blocks.
// Growth moves only the pointer list, so block addresses already handed out stay valid until a
// trim frees them.
BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemLabelId label) : m_Label(label), m_Length(0), m_LockCount(0)
{
    m_Blocks.reserve(256);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
}

void BlockMemoryCacheWriter::ResizeBlocks(size_t count)
{
    while (m_Blocks.size() > count)
    {
        VELTO_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    if (m_Blocks.capacity() < count)
        m_Blocks.reserve(std::max(count, m_Blocks.capacity() * 2));
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(m_Label, kCacheSize, 16)));
}

bool BlockMemoryCacheWriter::CompleteWriting(size_t size)
{
    m_Length = size;
    // Keeps at least one block: size 0 leaves one, 256 leaves two, 600 leaves three.
    ResizeBlocks(size / kCacheSize + 1);
    return true;
}

void BlockMemoryCacheWriter::LockCacheBlock(int block, UInt8Ptr* outStart, UInt8Ptr* outEnd)
{
    if (block < 0)
    {
        *outStart = *outEnd = nullptr;
        return;
    }
    if (m_Blocks.size() < static_cast<size_t>(block) + 1)
        ResizeBlocks(static_cast<size_t>(block) + 1);
    *outStart = m_Blocks[block];
    *outEnd = m_Blocks[block] + kCacheSize;
    ++m_LockCount;
}
