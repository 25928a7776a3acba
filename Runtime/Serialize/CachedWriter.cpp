// CachedWriter: block switching on the slow write path and alignment.
#include "Runtime/Serialize/CachedWriter.h"

#include <algorithm>

// Writes a byte stream through one locked sink block at a time. Small writes go straight to the
// cursor, while those reaching the block's end switch to the next block. InitWrite must come
// first, and CompleteWriting ends the run by releasing the block and passing on the length.
void CachedWriter::LockBlock(int block)
{
    if (m_Block != -1)
        m_Cacher->UnlockCacheBlock(m_Block);
    UInt8Ptr start = nullptr, end = nullptr;
    m_Cacher->LockCacheBlock(block, &start, &end);
    m_Block = block;
    m_BlockStart = start;
    m_BlockEnd = end;
    m_Cursor = start;
}

void CachedWriter::InitWrite(CacheWriterBase& writer)
{
    m_Cacher = &writer;
    // Keeps LockBlock from unlocking a block this sink never handed out.
    m_Block = -1;
    LockBlock(0);
}

size_t CachedWriter::GetPosition() const
{
    return static_cast<size_t>(m_Block) * m_Cacher->GetCacheSize() + static_cast<size_t>(m_Cursor - m_BlockStart);
}

void CachedWriter::SetPosition(size_t position)
{
    const size_t blockSize = m_Cacher->GetCacheSize();
    const int block = static_cast<int>(position / blockSize);
    if (block != m_Block)
        LockBlock(block);
    m_Cursor = m_BlockStart + (position - static_cast<size_t>(block) * blockSize);
}

// Size must not exceed one block, since the remainder goes to a single following block. Ten bytes
// at 250 put 6 in block 0; seeking to 260 locks block 1, whose start receives the other 4.
void CachedWriter::UpdateWriteCache(const void* data, size_t size)
{
    const size_t position = GetPosition();
    const size_t inBlock = std::min(size, static_cast<size_t>(m_BlockEnd - m_Cursor));
    std::memcpy(m_Cursor, data, inBlock);
    SetPosition(position + size);
    if (inBlock < size)
        std::memcpy(m_BlockStart, static_cast<const uint8_t*>(data) + inBlock, size - inBlock);
}

void CachedWriter::Write(const void* data, size_t size)
{
    if (size == 0)
        return;
    // An exact fit takes the slow path, which locks the next block and keeps the cursor below
    // m_BlockEnd.
    if (m_BlockEnd - m_Cursor > static_cast<ptrdiff_t>(size))
    {
        std::memcpy(m_Cursor, data, size);
        m_Cursor += size;
        return;
    }
    const size_t blockSize = m_Cacher->GetCacheSize();
    const uint8_t* in = static_cast<const uint8_t*>(data);
    while (size > 0)
    {
        const size_t part = std::min(size, blockSize);
        UpdateWriteCache(in, part);
        in += part;
        size -= part;
    }
}

void CachedWriter::Align4Write()
{
    static const uint8_t kZeros[4] = {0, 0, 0, 0};
    const size_t offset = static_cast<size_t>(m_Cursor - m_BlockStart);
    const size_t pad = ((offset + 3) & ~size_t(3)) - offset;
    if (pad)
        Write(kZeros, pad);
}

bool CachedWriter::CompleteWriting()
{
    // The cursor's position becomes the length, so after seeking back, return to the end first.
    const size_t position = GetPosition();
    if (m_Block != -1)
        m_Cacher->UnlockCacheBlock(m_Block);
    m_Block = -1;
    return m_Cacher->CompleteWriting(position);
}
