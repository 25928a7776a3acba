// BlobWrite: opening structures, offset pointers and byte-swapped stores.
#include "Runtime/Serialize/BlobWrite.h"

#include <algorithm>
#include <cstring>

// Lays structures out one after another in a growing byte block and links them by distances.
// TransferPtrImpl stores the distance from a pointer field to the place its target will take, and
// the target's Transfer then opens that place with Push. Both must round the blob's end to the
// same position, with nothing added in between. ReduceCopyImpl may cut a target again once it is
// written, and WriteCachedPointers works on the finished copy.
bool IsBuildTarget64BitBlob(BuildTargetPlatform target)
{
    // Bit (target + 2) of the mask: targets -2, 19, 22, 24 and 25.
    const int bit = target + 2;
    // Target 19 gives bit 21, which is set; target 20 gives bit 22, which is clear. The range test
    // comes first because shifting by a negative or too large count is undefined.
    return bit >= 0 && bit <= 27 && ((0x0D200001u >> bit) & 1u) != 0;
}

BlobWrite::BlobWrite(container_type& blob, uint32_t flags, BuildTargetPlatform target)
    : TransferBase(flags)
    , m_Data(blob)
    , m_Target(target)
    , m_Use64BitPointers(IsBuildTarget64BitBlob(target))
    , m_ShareCopies((flags & kBlobReduceCopy) != 0)
    , m_SwapBytes((flags & kSwapByteOrder) != 0)
{
    // Deeper than any record tree goes, so opening structures never reallocates.
    m_Contexts.reserve(16);
}

static size_t AlignUp(size_t value, size_t alignment)
{
    // The mask needs a power of two: 13 aligned to 8 is (13 + 7) & ~7 = 16. Alignments 0 and 1
    // leave the value alone.
    return alignment > 1 ? (value + alignment - 1) & ~(alignment - 1) : value;
}

void BlobWrite::Push(size_t size, const void* source, size_t alignment)
{
    const size_t start = AlignUp(m_Data.size(), alignment);
    m_Contexts.push_back(TypeContext{start, 0, source, size});
    GrowBlob(start + size);
    // Members transferred next belong inside this structure and must not open one of their own.
    m_PushNext = false;
    m_PendingAlignment = 0;
}

void BlobWrite::GrowBlob(size_t size)
{
    const size_t old = m_Data.size();
    if (size <= old)
    {
        m_Data.resize_uninitialized(size);
        return;
    }
    if (size > m_Data.capacity())
        m_Data.reserve(std::max(size, 2 * m_Data.capacity()));
    m_Data.resize_uninitialized(size);
    // The resize leaves new bytes undefined, possibly with remains of a cut copy. Zeroing keeps
    // padding equal, which the byte comparison in ReduceCopyImpl relies on.
    std::memset(m_Data.data() + old, 0, size - old);
}

void BlobWrite::WriteBytes(size_t position, const void* data, size_t size)
{
    if (m_Data.size() < position + size)
        GrowBlob(position + size);
    const uint8_t* in = static_cast<const uint8_t*>(data);
    if (m_SwapBytes)
        std::reverse_copy(in, in + size, m_Data.begin() + position);
    else
        std::copy(in, in + size, m_Data.begin() + position);
}

void BlobWrite::WritePtrValueAtLocation(size_t location, int64_t value)
{
    if (m_Use64BitPointers)
        WriteBytes(location, &value, 8);
    else
    {
        const int32_t narrow = static_cast<int32_t>(value);
        WriteBytes(location, &narrow, 4);
    }
}

void BlobWrite::TransferPtrImpl(bool hasTarget, ReduceCopyData* copyData, size_t alignment)
{
    const size_t width = m_Use64BitPointers ? 8 : 4;
    AlignWriteOffset(width);
    TypeContext& context = m_Contexts.back();
    const size_t location = context.offset + context.writeOffset;
    const size_t targetStart = AlignUp(m_Data.size(), alignment);
    // The distance counts from the pointer field itself: a field at 8, with the blob ending at 20
    // and alignment 16, has its target at 32 and stores 24. No target stores 0.
    WritePtrValueAtLocation(location, hasTarget ? static_cast<int64_t>(targetStart) - static_cast<int64_t>(location) : 0);
    context.writeOffset += width + (HasOffsetPtrWithDebugPtr() ? 8 : 0);
    m_PushNext = hasTarget;
    m_PendingAlignment = hasTarget ? alignment : 0;
    if (hasTarget && HasOffsetPtrWithDebugPtr() && m_Use64BitPointers)
        m_Pointers.push_back(PointerRecord{location, targetStart});
    if (copyData)
    {
        if (hasTarget)
        {
            copyData->ptrPosition = location;
            copyData->targetDataPosition = targetStart;
            // Taken before the target's alignment padding is added, so cutting back to it removes
            // the padding too.
            copyData->blobSize = m_Data.size();
        }
        else
            *copyData = ReduceCopyData();
    }
}

void BlobWrite::ReduceCopyImpl(const ReduceCopyData& copyData, size_t alignment)
{
    if (!m_ShareCopies || copyData.targetDataPosition == 0xFFFFF || copyData.targetDataPosition >= m_Data.size())
        return;
    const size_t start = copyData.targetDataPosition;
    const size_t length = m_Data.size() - start;
    const size_t step = alignment > 0 ? alignment : 1;
    // The candidate must end before the new run starts, so a run never matches itself.
    for (size_t candidate = 0; candidate + length <= start; candidate += step)
    {
        if (std::memcmp(m_Data.data() + candidate, m_Data.data() + start, length) != 0)
            continue;
        // An earlier run lies behind the pointer, so the distance is usually negative: run at 16,
        // field at 40, stored -24.
        WritePtrValueAtLocation(copyData.ptrPosition,
                                static_cast<int64_t>(candidate) - static_cast<int64_t>(copyData.ptrPosition));
        m_Data.resize_uninitialized(copyData.blobSize);
        // Pointers written inside the dropped copy are gone; the array's own now targets the earlier run.
        for (size_t i = m_Pointers.size(); i-- > 0;)
        {
            if (m_Pointers[i].location >= copyData.blobSize)
                m_Pointers.erase(m_Pointers.begin() + static_cast<ptrdiff_t>(i));
            else if (m_Pointers[i].location == copyData.ptrPosition)
                m_Pointers[i].target = candidate;
        }
        return;
    }
}

// Writes absolute addresses, so it must be repeated if the block moves to another base.
void BlobWrite::WriteCachedPointers(void* base) const
{
    uint8_t* bytes = static_cast<uint8_t*>(base);
    for (const PointerRecord& pointer : m_Pointers)
    {
        uint8_t* target = bytes + pointer.target;
        // The cached word follows the offset, which is 8 bytes wide in each recorded pointer.
        std::memcpy(bytes + pointer.location + 8, &target, sizeof(target));
    }
}
