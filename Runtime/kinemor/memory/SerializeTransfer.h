// How Kinemor records meet the transfer passes: offset pointers, variable arrays (a count and an offset
// pointer) and fixed arrays in their stored forms, and in the blob passes laid out as they sit in memory.
//
// Stored forms (read, write, describe, remap):
//   OffsetPtr<T>        T's fields inline under a node "OffsetPtr" with one child "data"; a null pointer
//                       first gets a default T from the pass's allocator (the pass's user data)
//   array of T          "vector": a 32-bit count, then the elements (KINEMOR_TRANSFER_ARRAY)
//   T[N]                "staticvector": a count (always N when written), then the elements
// Blob forms (BlobSize, BlobWrite): records as in memory, array counts where the record keeps them
// (KINEMOR_TRANSFER_BLOB_ONLY), element blocks and pointees after their parent.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "Runtime/Utilities/SerializeTraitsFwd.h"
#include "Runtime/kinemor/memory/Allocator.h"
#include "Runtime/kinemor/memory/OffsetPtr.h"

// The passes are complete only where the engine instantiates these templates; the names below stay
// dependent on the pass so nothing here needs them earlier.
namespace kinemor
{
template<class TransferFunction>
struct BlobPasses
{
    typedef BlobSize Size;
    typedef BlobWrite Write;
};

template<class TransferFunction>
constexpr bool IsBlobTransfer = std::is_same_v<TransferFunction, BlobWrite> || std::is_same_v<TransferFunction, BlobSize>;

// The allocator a pass carries for the records it meets; null when the caller gave none.
template<class TransferFunction>
memory::Allocator* GetTransferAllocator(TransferFunction& transfer)
{
    return static_cast<memory::Allocator*>(transfer.GetUserData());
}

// Bytes one element takes at least in the stored form, so a stored count can be checked against the
// bytes left before anything is allocated. Records state theirs as kStoredSize.
template<class T>
constexpr size_t StoredElementSize()
{
    if constexpr (requires { T::kStoredSize; })
        return T::kStoredSize;
    else if constexpr (SerializeTraits<T>::kIsBasicType)
        return sizeof(T);
    else
        return 4;
}

// Records reached through a pointer start at 16 bytes in a blob.
template<class T>
constexpr size_t PointeeAlignment()
{
    return alignof(T) > 16 ? alignof(T) : 16;
}

// A variable array (count and offset pointer) seen as a container by the stored-form passes. Without an
// allocator, or when allocation fails, read elements go to scratch storage and are dropped, so the stream
// stays in step and the record keeps an empty array.
template<class T>
class OffsetPtrArrayTransfer
{
public:
    typedef T value_type;

    OffsetPtrArrayTransfer(OffsetPtr<T>& data, uint32_t& count, memory::Allocator* allocator)
        : m_Data(data), m_Count(count), m_Allocator(allocator) {}

    size_t size() const { return m_Scratch ? m_ScratchCount : m_Count; }
    T* begin() { return m_Scratch ? m_Scratch.get() : m_Data.Get(); }
    T* end() { return begin() + size(); }
    T& operator[](size_t index) { return begin()[index]; }

    // Replaces the array by `count` default elements.
    void resize(size_t count)
    {
        m_Scratch.reset();
        m_ScratchCount = 0;
        T* elements = m_Allocator ? m_Allocator->ConstructArray<T>(count, alignof(T)) : nullptr;
        m_Data = elements;
        m_Count = elements ? static_cast<uint32_t>(count) : 0;
        if (elements == nullptr && count > 0)
        {
            // A plain block: elements need not be movable, and bools stay addressable.
            m_Scratch.reset(new T[count]());
            m_ScratchCount = count;
        }
    }

private:
    OffsetPtr<T>& m_Data;
    uint32_t& m_Count;
    memory::Allocator* m_Allocator;
    std::unique_ptr<T[]> m_Scratch;
    size_t m_ScratchCount = 0;
};

// A fixed array of N seen as a container by the write, describe and remap passes.
template<class T, size_t N>
struct StaticArrayTransfer
{
    typedef T value_type;
    T* m_Data;

    size_t size() const { return N; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + N; }
    T& operator[](size_t index) { return m_Data[index]; }
};

// ---- Blob forms of arrays ----
// Whether an element's blob bytes are its bytes in memory (no offset pointers, no padding of its
// own): an array of them is written as one block.
template<class T>
struct BlobPlainElement
{
    static constexpr bool value = SerializeTraits<T>::kIsBasicType;
};

// Records whose fields lie packed from their start with only tail padding up to their alignment, and
// no offset pointers: an array of them is written one element's field bytes at a time, the padding
// left zero as the field-by-field pass leaves it. `value` is the bytes the fields take (0: written
// field by field).
template<class T>
struct BlobPlainFields
{
    static constexpr size_t value = 0;
};

template<class TransferFunction, class T>
void TransferBlobArray(TransferFunction& transfer, OffsetPtr<T>& data, uint32_t count)
{
    if constexpr (std::is_same_v<TransferFunction, BlobSize>)
        transfer.TransferPtr(false);  // the element block is not part of the record
    else
    {
        const bool hasTarget = count > 0 && !data.IsNull();
        typename BlobPasses<TransferFunction>::Write::ReduceCopyData copy;
        transfer.TransferPtr(hasTarget, &copy, alignof(T));
        if (!hasTarget)
            return;
        typename BlobPasses<TransferFunction>::Size measure(transfer.Use64BitPointers(),
                                                             transfer.HasOffsetPtrWithDebugPtr());
        measure.Transfer(data[0], "data");
        transfer.Push(measure.GetSize() * count, data.Get(), alignof(T));
        bool written = false;
        if constexpr (BlobPlainElement<T>::value)
            written = measure.GetSize() == sizeof(T) && transfer.WritePlainBlock(data.Get(), sizeof(T) * count);
        else if constexpr (BlobPlainFields<T>::value > 0)
            written = measure.GetSize() == sizeof(T) &&
                      transfer.WritePlainElements(data.Get(), count, sizeof(T), BlobPlainFields<T>::value);
        if (!written)
            for (uint32_t i = 0; i < count; ++i)
                transfer.Transfer(data[i], "data");
        transfer.Pop();
        transfer.ReduceCopy(copy, alignof(T));
    }
}

// Stored form of a variable array; in the blob passes its offset pointer and element block.
template<class TransferFunction, class T>
void TransferOffsetPtrArray(TransferFunction& transfer, OffsetPtr<T>& data, uint32_t& count, const char* name)
{
    if constexpr (IsBlobTransfer<TransferFunction>)
        TransferBlobArray(transfer, data, count);
    else
    {
        OffsetPtrArrayTransfer<T> array(data, count, GetTransferAllocator(transfer));
        transfer.Transfer(array, name);
    }
}

// Stored form of a fixed array: a stored count above N has its surplus read and dropped, a count below N
// leaves the remaining elements as they were.
template<class TransferFunction, class T, size_t N>
void TransferStaticArray(TransferFunction& transfer, T (&data)[N], const char* name)
{
    if constexpr (IsBlobTransfer<TransferFunction>)
    {
        if constexpr (std::is_same_v<TransferFunction, BlobWrite> && BlobPlainElement<T>::value)
            if (transfer.WritePlainFields(data, sizeof(data), alignof(T)))
                return;
        for (size_t i = 0; i < N; ++i)
            transfer.Transfer(data[i], "data");
    }
    else if constexpr (TransferFunction::IsReading())
    {
        uint32_t count = 0;
        transfer.TransferBasicData(count);
        auto& reader = transfer.GetCachedReader();
        if (static_cast<size_t>(count) * StoredElementSize<T>() > reader.GetBytesLeft())
        {
            reader.RejectRead(static_cast<size_t>(count) * StoredElementSize<T>());
            return;
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            if (i < N)
                transfer.Transfer(data[i], "data");
            else
            {
                T surplus{};
                transfer.Transfer(surplus, "data");
            }
        }
    }
    else
    {
        StaticArrayTransfer<T, N> array{data};
        transfer.Transfer(array, name);
    }
}
} // namespace kinemor

// In a record's Transfer routine: a member that only the blob passes see (an array count kept apart).
#define KINEMOR_TRANSFER_BLOB_ONLY(field)                         \
    if constexpr (kinemor::IsBlobTransfer<TransferFunction>)      \
        transfer.Transfer(field, #field)
// A variable array `field` whose element count is the member `countField`.
#define KINEMOR_TRANSFER_ARRAY(field, countField) kinemor::TransferOffsetPtrArray(transfer, field, countField, #field)
// A fixed array member.
#define KINEMOR_TRANSFER_STATIC_ARRAY(field) kinemor::TransferStaticArray(transfer, field, #field)

template<class T>
struct SerializeTraits<kinemor::OffsetPtr<T>>
{
    static const char* GetTypeString(const void*) { return "OffsetPtr"; }
    static constexpr bool kIsBasicType = false;

    template<class TransferFunction>
    static void Transfer(kinemor::OffsetPtr<T>& data, TransferFunction& transfer)
    {
        constexpr size_t kAlignment = kinemor::PointeeAlignment<T>();
        if constexpr (kinemor::IsBlobTransfer<TransferFunction>)
        {
            const bool hasTarget = !data.IsNull();
            typename kinemor::BlobPasses<TransferFunction>::Write::ReduceCopyData copy;
            transfer.TransferPtr(hasTarget, &copy, kAlignment);
            if (hasTarget)
                transfer.Transfer(*data, "data");
        }
        else
        {
            // Every pass sees an object: a missing one is made from the pass's allocator, or, without
            // one, a scratch default that keeps the stream in step.
            T* target = data.Get();
            if (target == nullptr)
                if (kinemor::memory::Allocator* allocator = kinemor::GetTransferAllocator(transfer))
                {
                    target = allocator->template Construct<T>(kAlignment);
                    data = target;
                }
            if (target)
                transfer.Transfer(*target, "data");
            else
            {
                T scratch{};
                transfer.Transfer(scratch, "data");
            }
        }
    }
};

template<class T>
struct SerializeTraits<kinemor::OffsetPtrArrayTransfer<T>>
    : SerializeTraitsContainer<kinemor::OffsetPtrArrayTransfer<T>, T, false>
{
    static const char* GetTypeString(const void*) { return "vector"; }
    static constexpr bool kIsContiguousBasic = SerializeTraits<T>::kIsBasicType;
    static constexpr size_t kMinElementBytes = kinemor::StoredElementSize<T>();
    static void ResizeTrimmed(kinemor::OffsetPtrArrayTransfer<T>& data, size_t count) { data.resize(count); }
};

template<class T, size_t N>
struct SerializeTraits<kinemor::StaticArrayTransfer<T, N>>
    : SerializeTraitsContainer<kinemor::StaticArrayTransfer<T, N>, T, false>
{
    static const char* GetTypeString(const void*) { return "staticvector"; }
    static constexpr bool kIsContiguousBasic = SerializeTraits<T>::kIsBasicType;
};
