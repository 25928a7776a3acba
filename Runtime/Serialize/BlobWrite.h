// BlobWrite: a transfer pass that writes a graph of plain structures linked by offset pointers into
// one relocatable byte block, each structure at its target layout's size and alignment.
#pragma once

#include <cstddef>
#include <cstring>
#include <vector>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/BlobSize.h"

// True for targets whose blobs use 64-bit offset pointers (the running player among them).
bool IsBuildTarget64BitBlob(BuildTargetPlatform target);

class BlobWrite : public TransferBase
{
public:
    // 16-byte aligned, so the finished block can hold 16-byte vector types.
    typedef dynamic_array<uint8_t, 16> container_type;

    struct TypeContext
    {
        size_t offset;       // of the structure in the blob
        size_t writeOffset;  // inside the structure
        const void* source;
        size_t size;
    };

    // Where a pointer was written and where its target went (0xFFFFF each when it has none).
    struct ReduceCopyData
    {
        size_t ptrPosition = 0xFFFFF;
        size_t targetDataPosition = 0xFFFFF;
        size_t blobSize = 0xFFFFF;
    };

    BlobWrite(container_type& blob, uint32_t flags, BuildTargetPlatform target);

    bool HasOffsetPtrWithDebugPtr() const { return m_Target == kBuildNoTargetPlatform; }
    bool Use64BitPointers() const { return m_Use64BitPointers; }

    template<class T>
    void Transfer(T& data, const char*, uint32_t = kNoTransferFlags)
    {
        BlobSize measure(m_Use64BitPointers, HasOffsetPtrWithDebugPtr());
        measure.Transfer(data, "");
        const bool ownContext = m_PushNext;
        if (ownContext)
            Push(measure.GetSize(), &data, m_PendingAlignment ? m_PendingAlignment : measure.GetAlignment());
        else
            AlignWriteOffset(measure.GetAlignment());
        const size_t start = m_Contexts.back().writeOffset;
        SerializeTraits<T>::Transfer(data, *this);
        m_Contexts.back().writeOffset = start + measure.GetSize();
        if (ownContext)
            m_Contexts.pop_back();
    }

    template<class T>
    void TransferBasicData(T& data)
    {
        AlignWriteOffset(alignof(T));
        TypeContext& context = m_Contexts.back();
        const size_t position = context.offset + context.writeOffset;
        // The structure's bytes were opened by Push: a plain store of the value.
        if (!m_SwapBytes && position + sizeof(T) <= m_Data.size())
            std::memcpy(m_Data.data() + position, &data, sizeof(T));
        else
            WriteBytes(position, &data, sizeof(T));
        context.writeOffset += sizeof(T);
    }

    // An offset pointer of the current structure; the routine then transfers the target (when it has one).
    void TransferPtrImpl(bool hasTarget, ReduceCopyData* copyData, size_t alignment);
    void TransferPtr(bool hasTarget, ReduceCopyData* copyData, size_t alignment) { TransferPtrImpl(hasTarget, copyData, alignment); }
    // With kBlobReduceCopy: when the bytes just written for an array's target equal an earlier run of the
    // blob (searched from its start in steps of `alignment`), points the array there and cuts the copy.
    void ReduceCopyImpl(const ReduceCopyData& copyData, size_t alignment);
    void ReduceCopy(ReduceCopyData& copyData, size_t alignment) { ReduceCopyImpl(copyData, alignment); }
    void WritePtrValueAtLocation(size_t location, int64_t value);
    void ValidateSerializedLayout(void*, const char*) {}
    void Align() {}

    // Writes `size` bytes as they are at the start of the structure just opened by Push (an array
    // whose elements' blob bytes are their memory bytes); false, nothing written, when the blob's
    // byte order differs.
    bool WritePlainBlock(const void* source, size_t size)
    {
        TypeContext& context = m_Contexts.back();
        if (m_SwapBytes || context.writeOffset != 0 || context.offset + size > m_Data.size())
            return false;
        std::memcpy(m_Data.data() + context.offset, source, size);
        context.writeOffset = size;
        return true;
    }

    // Writes `count` elements `stride` bytes apart at the start of the structure just opened by Push,
    // the first `used` bytes of each as they are; the rest of each stride keeps the zeros Push gave it.
    // False, nothing written, when the blob's byte order differs.
    bool WritePlainElements(const void* source, size_t count, size_t stride, size_t used)
    {
        TypeContext& context = m_Contexts.back();
        if (m_SwapBytes || context.writeOffset != 0 || used > stride || context.offset + count * stride > m_Data.size())
            return false;
        const uint8_t* in = static_cast<const uint8_t*>(source);
        uint8_t* out = m_Data.data() + context.offset;
        for (size_t i = 0; i < count; ++i)
            std::memcpy(out + i * stride, in + i * stride, used);
        context.writeOffset = count * stride;
        return true;
    }

    // Writes `size` bytes as they are at the current place of the open structure, aligned to
    // `alignment` (a fixed array of plain elements); false, nothing written, when the blob's byte
    // order differs or the bytes do not lie inside the structure.
    bool WritePlainFields(const void* source, size_t size, size_t alignment)
    {
        if (m_SwapBytes)
            return false;
        AlignWriteOffset(alignment);
        TypeContext& context = m_Contexts.back();
        const size_t position = context.offset + context.writeOffset;
        if (position + size > m_Data.size())
            return false;
        std::memcpy(m_Data.data() + position, source, size);
        context.writeOffset += size;
        return true;
    }

    // Opens a structure of `size` bytes at the blob's end rounded up to `alignment` (a power of two).
    void Push(size_t size, const void* source, size_t alignment);
    void Pop() { m_Contexts.pop_back(); }

    // Room for a blob of `bytes` with `pointers` cached-pointer records, so a writer told what an
    // earlier blob of the same tree took grows nothing on the way.
    void Reserve(size_t bytes, size_t pointers)
    {
        m_Data.reserve(bytes);
        m_Pointers.reserve(pointers);
    }
    size_t GetPointerCount() const { return m_Pointers.size(); }

    // The blob's bytes were copied to `base`: fills the cached-pointer word after every offset pointer
    // with its target's address there (layouts that keep cached pointers only).
    void WriteCachedPointers(void* base) const;

private:
    void AlignWriteOffset(size_t alignment)
    {
        TypeContext& context = m_Contexts.back();
        const size_t at = context.offset + context.writeOffset;
        if (alignment > 1)
            context.writeOffset = ((at + alignment - 1) & ~(alignment - 1)) - context.offset;
    }
    void WriteBytes(size_t position, const void* data, size_t size);
    // Sizes the blob to `size` bytes, new ones zero; its storage grows by doubling, as the blob
    // grows by one structure at a time.
    void GrowBlob(size_t size);

    container_type& m_Data;
    BuildTargetPlatform m_Target;
    bool m_PushNext = true;
    bool m_Use64BitPointers;
    bool m_ShareCopies;
    bool m_SwapBytes;
    size_t m_PendingAlignment = 0;
    std::vector<TypeContext> m_Contexts;
    // Offset pointers with a target: where each was written and where its target lies, in the blob.
    struct PointerRecord
    {
        size_t location;
        size_t target;
    };
    std::vector<PointerRecord> m_Pointers;
};
