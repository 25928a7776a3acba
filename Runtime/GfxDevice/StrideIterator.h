// StrideIterator: a typed pointer into interleaved vertex data that advances by the stream's stride.
#pragma once

#include <cstddef>
#include <cstdint>

// Walks one vertex channel in steps of the stride in bytes, while each dereference reads the bytes
// there as a T. Indexing and operator+ compute a new address and leave the iterator where it is;
// only ++ moves it. A default-built one is null, which callers use to mark an absent channel.
template<class T>
class StrideIterator
{
public:
    StrideIterator() = default;
    StrideIterator(void* data, int stride) : m_Pointer(static_cast<uint8_t*>(data)), m_Stride(stride) {}
    StrideIterator(const void* data, int stride)
        : m_Pointer(static_cast<uint8_t*>(const_cast<void*>(data))), m_Stride(stride)
    {
    }

    T& operator*() const { return *reinterpret_cast<T*>(m_Pointer); }
    T* operator->() const { return reinterpret_cast<T*>(m_Pointer); }
    T& operator[](size_t i) const { return *reinterpret_cast<T*>(m_Pointer + i * size_t(m_Stride)); }
    StrideIterator& operator++()
    {
        m_Pointer += m_Stride;
        return *this;
    }
    StrideIterator operator+(size_t n) const { return StrideIterator(m_Pointer + n * size_t(m_Stride), m_Stride); }
    bool operator==(const StrideIterator& o) const { return m_Pointer == o.m_Pointer; }
    bool operator!=(const StrideIterator& o) const { return m_Pointer != o.m_Pointer; }

    uint8_t* GetPointer() const { return m_Pointer; }
    int GetStride() const { return m_Stride; }
    // Looks at the pointer alone, so ask before advancing: a null iterator moved by a nonzero
    // stride no longer reads as null.
    bool IsNull() const { return m_Pointer == nullptr; }

private:
    uint8_t* m_Pointer = nullptr;
    int m_Stride = 0;
};
