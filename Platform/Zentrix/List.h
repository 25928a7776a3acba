// The class library's generic list: elements in the script array `_items`, count `_size`, change
// counter `_version` (declared fields in this order after the constant `DefaultCapacity`; native
// code reads and writes them directly).
#pragma once

#include <algorithm>

#include "Platform/Zentrix/Collections.h"

namespace zx
{

template <class T> class List : public Object
{
public:
    static constexpr int32_t DefaultCapacity = 4;

    void Ctor() { _items = Array<T>::New(0); }
    void Ctor(int32_t capacity)
    {
        if (capacity < 0)
            ThrowArgumentOutOfRange("capacity", "Non-negative number required.");
        _items = Array<T>::New(capacity);
    }

    int32_t Count() const { return _size; }
    int32_t GetCapacity() { return Items()->GetLength(); }
    // Below the count throws, as the script property does.
    void SetCapacity(int32_t capacity)
    {
        if (capacity < _size)
            ThrowArgumentOutOfRange("value", "capacity was less than the current size.");
        if (capacity == GetCapacity())
            return;
        Ref<Array<T>> resized = Array<T>::New(capacity);
        std::copy(Items()->Data(), Items()->Data() + _size, resized->Data());
        _items = resized;
    }

    T& operator[](int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
            ThrowIndexArgument();
        return Items()->Data()[index];
    }
    void Set(int32_t index, const T& value)
    {
        (*this)[index] = value;
        ++_version;
    }

    void Add(const T& value)
    {
        if (_size == GetCapacity())
            Grow(_size + 1);
        Items()->Data()[_size++] = value;
        ++_version;
    }
    // Grows the count by `n` and returns the first new element for the caller to write whole (native
    // filling of a trivially copyable element type; the slots hold what they held). The capacity grows
    // as `n` calls of Add would grow it.
    T* AddSlots(int32_t n)
    {
        int32_t capacity = GetCapacity();
        if (_size + n > capacity)
        {
            while (capacity < _size + n)
                capacity = capacity == 0 ? DefaultCapacity : capacity * 2;
            Grow(capacity);
        }
        T* first = Items()->Data() + _size;
        _size += n;
        ++_version;
        return first;
    }
    void AddRange(const Ref<List<T>>& other)
    {
        if (other.IsNull())
            ThrowArgumentNull("collection");
        const int32_t n = other->_size;
        for (int32_t i = 0; i < n; ++i)
            Add(other->Items()->Data()[i]);
    }
    void Insert(int32_t index, const T& value)
    {
        if (static_cast<uint32_t>(index) > static_cast<uint32_t>(_size))
            ThrowArgumentOutOfRange("index", "Index must be within the bounds of the List.");
        if (_size == GetCapacity())
            Grow(_size + 1);
        T* data = Items()->Data();
        std::move_backward(data + index, data + _size, data + _size + 1);
        data[index] = value;
        ++_size;
        ++_version;
    }
    void RemoveAt(int32_t index)
    {
        if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(_size))
            ThrowIndexArgument();
        T* data = Items()->Data();
        std::move(data + index + 1, data + _size, data + index);
        --_size;
        data[_size] = T();
        ++_version;
    }
    bool Remove(const T& value)
    {
        const int32_t index = IndexOf(value);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }
    void Clear()
    {
        if (_size > 0)
            std::fill(Items()->Data(), Items()->Data() + _size, T());
        _size = 0;
        ++_version;
    }
    int32_t IndexOf(const T& value)
    {
        const T* data = Items()->Data();
        for (int32_t i = 0; i < _size; ++i)
            if (DefaultEquals(data[i], value))
                return i;
        return -1;
    }
    bool Contains(const T& value) { return IndexOf(value) >= 0; }
    void Reverse()
    {
        std::reverse(Items()->Data(), Items()->Data() + _size);
        ++_version;
    }
    Ref<Array<T>> ToArray()
    {
        Ref<Array<T>> copy = Array<T>::New(_size);
        std::copy(Items()->Data(), Items()->Data() + _size, copy->Data());
        return copy;
    }
    // Unstable sort, by the default order or by a comparison returning <0, 0 or >0.
    void Sort() { Sort([](const T& a, const T& b) { return DefaultCompare(a, b); }); }
    template <class F> void Sort(F compare)
    {
        std::sort(Items()->Data(), Items()->Data() + _size, [&](const T& a, const T& b) { return compare(a, b) < 0; });
        ++_version;
    }

    // Range-for over the elements; changing the list while iterating throws, as enumeration does.
    class Iterator
    {
    public:
        Iterator(List* list, int32_t index) : m_List(list), m_Index(index), m_Version(list->_version) {}
        T& operator*() const { return m_List->Items()->Data()[m_Index]; }
        Iterator& operator++()
        {
            ++m_Index;
            return *this;
        }
        // The end test is where enumeration notices a change, as MoveNext does.
        bool operator!=(const Iterator&) const
        {
            if (m_Version != m_List->_version)
                ThrowCollectionModified();
            return m_Index < m_List->_size;
        }

    private:
        List* m_List;
        int32_t m_Index;
        int32_t m_Version;
    };
    Iterator begin() { return Iterator(this, 0); }
    Iterator end() { return Iterator(this, 0x7fffffff); }

    Ref<Array<T>> _items;
    int32_t _size;
    int32_t _version;

private:
    Array<T>* Items()
    {
        if (_items.IsNull()) // a list made without its constructor
            _items = Array<T>::New(0);
        return _items.Get();
    }
    void Grow(int32_t minimum)
    {
        int32_t capacity = GetCapacity() == 0 ? DefaultCapacity : GetCapacity() * 2;
        if (capacity < minimum)
            capacity = minimum;
        Ref<Array<T>> bigger = Array<T>::New(capacity);
        std::copy(Items()->Data(), Items()->Data() + _size, bigger->Data());
        _items = bigger;
    }
};

template <class T> struct ClassOfImpl<List<T>>
{
    static Class* Get()
    {
        // As for arrays: the core library, which asks for such classes while it registers, runs first.
        EnsureCoreLibrary();
        static Class* s_Class = InstantiateGeneric(
            GenericDefinition("System.Collections.Generic", "List`1"), {ClassOf<T>()}, sizeof(List<T>),
            &RawList, &InvokeDefaultCtor<List<T>>,
            {{"_items", OffsetOf(&List<T>::_items), ClassOf<Array<T>>()},
             {"_size", OffsetOf(&List<T>::_size), ClassOf<int32_t>()},
             {"_version", OffsetOf(&List<T>::_version), ClassOf<int32_t>()}},
            "DefaultCapacity", List<T>::DefaultCapacity);
        return s_Class;
    }
    static Object* RawList(void* memory) { return new (memory) List<T>(); }
};

} // namespace zx
