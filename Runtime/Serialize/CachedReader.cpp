// CachedReader: block switching, the slow read path, bulk reads that bypass the cache, range checks
// and resource-image access.
#include "Runtime/Serialize/CachedReader.h"

#include <algorithm>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Stands in for a block the source cannot provide, so positions stay computable.
uint8_t s_NoBlockData[4];
}

// Gives the held block back to its source, so the source must still exist when the reader is
// destroyed.
CachedReader::~CachedReader()
{
    UnlockBlock();
}

// Releases the old block first, so the reader holds at most one lock. The cursor lands on the
// block's start; callers then place it.
void CachedReader::LockBlock(size_t block)
{
    UnlockBlock();
    UInt8Ptr start = nullptr, end = nullptr;
    m_Cacher->LockCacheBlock(static_cast<int>(block), &start, &end);
    if (start == nullptr)
        start = end = s_NoBlockData;
    m_Block = static_cast<int>(block);
    m_BlockStart = start;
    // After a fault the block is presented as empty, which keeps reads off the inline path.
    m_BlockEnd = m_OutOfBounds ? start : end;
    m_Cursor = start;
}

// Setting m_Block to -1 makes a second call harmless, but GetPosition has no meaning until another
// block is locked.
void CachedReader::UnlockBlock()
{
    if (m_Block != -1 && m_Cacher != nullptr)
        m_Cacher->UnlockCacheBlock(m_Block);
    m_Block = -1;
}

void CachedReader::InitRead(CacheReaderBase& source, size_t position, size_t size, int)
{
    // The old block has to go back to the old source, so this comes before m_Cacher changes.
    UnlockBlock();
    m_Cacher = &source;
    m_BlockSize = source.GetCacheSize();
    m_RangeStart = position;
    m_RangeEnd = position + size;
    // Cleared before LockBlock, which would otherwise present the new block as empty.
    m_OutOfBounds = false;
    m_BytesPastFault = 0;
    const size_t block = position / m_BlockSize;
    LockBlock(block);
    // Only the first block is cut at the range end; the fast path then never reads past it.
    const size_t blockPos = block * m_BlockSize;
    // Position 300 and size 50 with 256-byte blocks lock block 1 at 256. The range ends at 350, so
    // 94 bytes stay visible and the cursor starts at offset 44.
    if (m_BlockEnd - m_BlockStart > static_cast<ptrdiff_t>(m_RangeEnd - blockPos))
        m_BlockEnd = m_BlockStart + (m_RangeEnd - blockPos);
    m_Cursor = m_BlockStart + (position - blockPos);
}

// Copies pointers only, so the images must outlive their use here. The active image is left as it
// was.
void CachedReader::InitResourceImages(const ResourceImageGroup& group)
{
    for (int i = 0; i < kResourceImageCount; ++i)
        m_ResourceImages[i] = group.resourceImages[i];
}

// The first fault latches until the next InitRead; later calls return true without logging. The
// three tests are independent, so one access can log several messages: bytes 190 to 210 in a range
// ending at 200 of a 150-byte file fail the first two.
bool CachedReader::OutOfBoundsError(size_t position, size_t size)
{
    if (m_OutOfBounds)
        return true;
    const std::string path = m_Cacher->GetPathName();
    const char* kMessage = "The file '%s' is corrupted! Remove it and launch velto again!\n[Position out of bounds! %zu %s %zu]";
    const size_t fileLength = m_Cacher->GetFileLength();
    if (fileLength < position + size)
    {
        ErrorString(Format(kMessage, path.c_str(), position + size, ">", fileLength));
        m_OutOfBounds = true;
    }
    if (m_RangeEnd < position + size)
    {
        ErrorString(Format(kMessage, path.c_str(), position + size, ">", m_RangeEnd));
        m_OutOfBounds = true;
    }
    if (position < m_RangeStart)
    {
        ErrorString(Format(kMessage, path.c_str(), position + size, "<", m_RangeStart));
        m_OutOfBounds = true;
    }
    // From now on the fast path never succeeds, so every read of this run comes out as zeros.
    if (m_OutOfBounds)
        m_BlockEnd = m_BlockStart;
    return m_OutOfBounds;
}

// The range may claim more than the file holds, so the nearer end counts. The comparison before
// subtracting keeps the unsigned result from wrapping.
size_t CachedReader::GetBytesLeft() const
{
    if (m_OutOfBounds || m_Cacher == nullptr)
        return 0;
    const size_t limit = std::min(m_RangeEnd, m_Cacher->GetFileLength());
    const size_t position = GetPosition();
    return position < limit ? limit - position : 0;
}

void CachedReader::SetPosition(size_t position)
{
    // Size 0 lets the cursor rest exactly on the range end.
    if (OutOfBoundsError(position, 0))
    {
        // After a fault the cursor stays put and only forward moves are counted: going from 100 to
        // 120 adds 20, so GetPosition reports 120. Backward moves are ignored.
        const size_t current = GetPosition();
        if (position > current)
            m_BytesPastFault += position - current;
        return;
    }
    const size_t block = position / m_BlockSize;
    if (static_cast<int>(block) != m_Block)
        LockBlock(block);
    m_Cursor = m_BlockStart + (position - block * m_BlockSize);
}

void CachedReader::Skip(size_t size)
{
    if (m_BlockEnd - m_Cursor >= static_cast<ptrdiff_t>(size))
        m_Cursor += size;
    else
        SetPosition(GetPosition() + size);
}

// Rounds the offset within the block, so 5 becomes 8 and 8 stays. This matches alignment in the
// stream as long as the block size is a multiple of 4.
void CachedReader::Align4Read()
{
    const size_t offset = static_cast<size_t>(m_Cursor - m_BlockStart);
    m_Cursor = m_BlockStart + ((offset + 3) & ~size_t(3));
}

size_t CachedReader::End()
{
    // Taken before UnlockBlock, because GetPosition depends on m_Block.
    const size_t position = GetPosition();
    OutOfBoundsError(position, 0);
    UnlockBlock();
    return position;
}

// Handles a value spanning at most two blocks, so size must not exceed the block size. A 4-byte
// value at 254 takes 2 bytes from block 0 and 2 from block 1.
void CachedReader::UpdateReadCache(void* destination, size_t size)
{
    const size_t position = GetPosition();
    if (OutOfBoundsError(position, size))
    {
        std::memset(destination, 0, size);
        m_BytesPastFault += size;
        return;
    }
    // The cursor may rest on the end of a used-up block. Seeking to the same position then locks
    // the following block.
    SetPosition(position);
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t inBlock = std::min(size, static_cast<size_t>(std::max<ptrdiff_t>(m_BlockEnd - m_Cursor, 0)));
    std::memcpy(out, m_Cursor, inBlock);
    m_Cursor += inBlock;
    if (inBlock == size)
        return;
    // The value continues in the next block.
    SetPosition(position + inBlock);
    const size_t rest = size - inBlock;
    const size_t available = static_cast<size_t>(std::max<ptrdiff_t>(m_BlockEnd - m_Cursor, 0));
    std::memcpy(out + inBlock, m_Cursor, std::min(rest, available));
    if (rest > available)
        std::memset(out + inBlock + available, 0, rest - available);
    // Advances over zero-filled bytes too, so the position reflects the full size requested.
    m_Cursor += rest;
}

// Tries the locked block, then splits the read into a head up to the block boundary, whole blocks
// and a tail. Position 200 and size 700 with 256-byte blocks give 56 cached bytes, 512 direct
// bytes and 132 cached bytes.
void CachedReader::Read(void* destination, size_t size)
{
    if (size == 0)
        return;
    if (m_BlockEnd - m_Cursor >= static_cast<ptrdiff_t>(size))
    {
        std::memcpy(destination, m_Cursor, size);
        m_Cursor += size;
        return;
    }
    size_t position = GetPosition();
    if (OutOfBoundsError(position, size))
    {
        std::memset(destination, 0, size);
        m_BytesPastFault += size;
        return;
    }
    uint8_t* out = static_cast<uint8_t*>(destination);
    const size_t end = position + size;
    const size_t inBlockOffset = position % m_BlockSize;
    if (inBlockOffset != 0)
    {
        const size_t part = std::min(size, m_BlockSize - inBlockOffset);
        UpdateReadCache(out, part);
        out += part;
        position += part;
    }
    // Whole blocks go straight from the source into the destination.
    const size_t directEnd = std::min(m_Cacher->GetFileLength(), end);
    if (directEnd > position && (directEnd - position) >= m_BlockSize)
    {
        const size_t direct = (directEnd - position) / m_BlockSize * m_BlockSize;
        m_Cacher->DirectRead(out, position, direct);
        out += direct;
        position += direct;
        // DirectRead leaves the cursor alone, so it is moved past the copied blocks here.
        SetPosition(position);
    }
    while (position < end)
    {
        const size_t part = std::min(m_BlockSize, end - position);
        UpdateReadCache(out, part);
        out += part;
        position += part;
    }
}

const uint8_t* CachedReader::FetchResourceImageData(size_t offset, size_t size)
{
    if (m_ActiveResourceImage == nullptr)
    {
        ErrorString("Resource image for '" + m_Cacher->GetPathName() + "' couldn't be loaded!");
        return nullptr;
    }
    const ResourceImage& image = *m_ActiveResourceImage;
    // Testing offset first keeps the subtraction from wrapping, and avoiding offset + size
    // prevents overflow. For a 100-byte image, 20 bytes at 90 fail because only 10 remain.
    if (offset > image.size || size > image.size - offset)
    {
        ErrorString(Format("Resource image '%s' is corrupted! [%zu bytes at %zu past its size %zu]", image.path.c_str(),
                           size, offset, image.size));
        return nullptr;
    }
    // Points into the image itself, so the result is valid only as long as the image data.
    return image.data + offset;
}

// Records where the data lies without loading or range-checking it. The path is empty when no
// image is active.
void CachedReader::GetStreamingInfo(size_t offset, size_t size, StreamingInfo* info) const
{
    info->offset = offset;
    info->size = size;
    info->path = m_ActiveResourceImage ? m_ActiveResourceImage->path : std::string();
}
