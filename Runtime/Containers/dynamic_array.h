// The engine's growable array: doubles its capacity, remembers its memory label, and can view
// storage it does not own ("borrowed") without copying.
#pragma once

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "Runtime/Allocator/MemoryMacros.h"

// Elements are moved with memcpy, as the engine's arrays hold plain data.
template <typename T, size_t ALIGN = alignof(T)>
class dynamic_array
{
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;

    static constexpr size_t kBorrowedBit = size_t(1) << (sizeof(size_t) * 8 - 1);

    dynamic_array() : m_Data(nullptr), m_Label(kMemDynamicArray), m_Size(0), m_Capacity(0) {}
    explicit dynamic_array(MemLabelId label) : m_Data(nullptr), m_Label(label), m_Size(0), m_Capacity(0) {}
    // Views `size` elements at `data` without owning them.
    dynamic_array(T* data, size_t size, MemLabelId label = kMemDynamicArray)
        : m_Data(data), m_Label(label), m_Size(size), m_Capacity(size | kBorrowedBit) {}
    dynamic_array(const dynamic_array& other) : dynamic_array(other.m_Label) { assign(other.begin(), other.end()); }
    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
        {
            m_Size = 0;
            assign(other.begin(), other.end());
        }
        return *this;
    }
    // Takes the other's storage (owned or borrowed) and label; the other is left empty.
    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            // Storage is released under the label it came from, so the label travels with it.
            clear();
            swap(other);
        }
        return *this;
    }
    ~dynamic_array() { clear(); }

    // Exchanges storage, sizes and labels.
    void swap(dynamic_array& other) noexcept
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
    }

    // A reference to a new, uninitialised last element.
    T& push_back()
    {
        // Grow before counting the new element, so borrowed storage is copied without reading past it.
        if (m_Size + 1 > capacity())
            reserve(GrowCapacity());
        return m_Data[m_Size++];
    }
    void push_back(const T& value)
    {
        if (m_Size + 1 > capacity())
        {
            // `value` may live in the storage that is about to move.
            T copy = value;
            reserve(GrowCapacity());
            m_Data[m_Size++] = copy;
            return;
        }
        m_Data[m_Size++] = value;
    }
    void pop_back() { --m_Size; }

    void reserve(size_t count)
    {
        if (capacity() >= count)
            return;
        if (owns_data())
        {
            m_Data = static_cast<T*>(realloc_internal(m_Data, count * sizeof(T), ALIGN, m_Label, 0, "", __LINE__));
        }
        else
        {
            T* fresh = static_cast<T*>(malloc_internal(count * sizeof(T), ALIGN, m_Label, 0, "", __LINE__));
            if (fresh && m_Size)
                std::memcpy(static_cast<void*>(fresh), m_Data, m_Size * sizeof(T));
            m_Data = fresh;
        }
        m_Capacity = count;
    }
    void resize_uninitialized(size_t size)
    {
        reserve(size);
        m_Size = size;
    }
    void resize_initialized(size_t size, const T& value = T())
    {
        reserve(size);
        for (size_t i = m_Size; i < size; ++i)
            m_Data[i] = value;
        m_Size = size;
    }
    void assign(const T* first, const T* last)
    {
        const size_t count = static_cast<size_t>(last - first);
        reserve(count);
        if (count)
            std::memcpy(static_cast<void*>(m_Data), first, count * sizeof(T));
        m_Size = count;
    }
    void clear()
    {
        if (owns_data())
            free_alloc_internal(m_Data, m_Label);
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    T& operator[](size_t i) { return m_Data[i]; }
    const T& operator[](size_t i) const { return m_Data[i]; }
    T& back() { return m_Data[m_Size - 1]; }
    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }
    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity & ~kBorrowedBit; }
    bool owns_data() const { return (m_Capacity & kBorrowedBit) == 0; }
    MemLabelId get_memory_label() const { return m_Label; }

private:
    // Twice the capacity with the borrowed bit dropped; 1 when that is 0.
    size_t GrowCapacity() const
    {
        const size_t doubled = m_Capacity << 1;
        return doubled ? doubled : 1;
    }

    T* m_Data;
    MemLabelId m_Label;
    size_t m_Size;
    size_t m_Capacity;
};
