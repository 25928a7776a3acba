// BlobSize: a pass that measures a structure's size and alignment in a blob for a given target layout
// (offset pointers are 4 or 8 bytes, plus an 8-byte slot in the running player; pointees not counted).
#pragma once

#include <algorithm>
#include <cstddef>

#include "Runtime/Serialize/SerializeTraits.h"

class BlobSize : public TransferBase
{
public:
    BlobSize(bool use64BitPointers, bool hasDebugPtr) : m_Use64BitPointers(use64BitPointers), m_HasDebugPtr(hasDebugPtr) {}

    template<class T>
    void Transfer(T& data, const char*, uint32_t = kNoTransferFlags)
    {
        // The pointee of an offset pointer lives elsewhere in the blob.
        if (m_IgnoreNext)
        {
            m_IgnoreNext = false;
            return;
        }
        if constexpr (SerializeTraits<T>::kIsBasicType)
            TransferBasicData(data);
        else
        {
            BlobSize inner(m_Use64BitPointers, m_HasDebugPtr);
            SerializeTraits<T>::Transfer(data, inner);
            Add(inner.GetSize(), inner.GetAlignment());
        }
    }

    template<class T>
    void TransferBasicData(T&) { Add(sizeof(T), alignof(T)); }

    // An offset pointer; the routine then transfers the pointee, which is not counted.
    void TransferPtr(bool hasTarget, void* = nullptr, size_t = 0)
    {
        const size_t width = m_Use64BitPointers ? 8 : 4;
        Add(width + (m_HasDebugPtr ? 8 : 0), width);
        m_IgnoreNext = hasTarget;
    }
    template<class CopyData>
    void ReduceCopy(CopyData&, size_t = 0) {}
    void Align() {}

    // Size rounded up to the alignment, as an array of such structures would lay them out.
    size_t GetSize() const { return (m_Size + m_Alignment - 1) / m_Alignment * m_Alignment; }
    size_t GetAlignment() const { return m_Alignment; }

private:
    void Add(size_t size, size_t alignment)
    {
        m_Size = (m_Size + alignment - 1) / alignment * alignment + size;
        m_Alignment = std::max(m_Alignment, alignment);
    }

    size_t m_Size = 0;
    size_t m_Alignment = 1;
    bool m_Use64BitPointers;
    bool m_HasDebugPtr;
    bool m_IgnoreNext = false;
};
