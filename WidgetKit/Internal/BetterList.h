// BetterList<T>: the kit's growable list. Its storage array and count are public so callers work on them in
// place; storage is made on the first add (32 slots), doubles as it grows and survives Clear, so a list
// refilled every frame stops allocating once it has reached its working size.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/Collections.h"
#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/Exception.h"

namespace kit
{
// The open generic class "BetterList`1" of the kit image, made on first use.
zx::Class* BetterListDefinition();
// Debug builds: says that an index reaches past the valid elements (a spare slot; allowed, but rarely meant).
void FlagSpareSlotIndex(int32_t index, int32_t size);

template <class T> class BetterList : public zx::Object
{
public:
    // Negative when left orders first, positive when right does; only the sign counts.
    using CompareFunc = zx::Callback<int32_t(T, T)>;

    static constexpr int32_t kFirstCapacity = 32;

    int32_t Capacity() const { return buffer.IsNull() ? 0 : buffer.Get()->GetLength(); }

    // Tested against the capacity, not the size: the slots past `size` are reachable on purpose. Outside
    // the storage it raises the runtime's index error rather than touching memory it does not own.
    T& operator[](int32_t index)
    {
        if (buffer.IsNull() || index < 0 || index >= Capacity())
            zx::ThrowIndexOutOfRange();
#ifndef NDEBUG
        if (index >= size)
            FlagSpareSlotIndex(index, size);
#endif
        return buffer.Get()->Data()[index];
    }

    void Add(const T& item)
    {
        if (buffer.IsNull() || size == Capacity())
            AllocateMore();
        buffer.Get()->Data()[size++] = item;
    }

    // Makes `count` more elements at the end, the storage growing as that many Adds would grow it, and returns
    // the first of them for the caller to write (they hold whatever the spare slots held).
    T* Extend(int32_t count)
    {
        // Storage that already holds them (a refill of the same size) is the case kept in line.
        if (count > 0 && !buffer.IsNull() && buffer.Get()->GetLength() - size >= count)
        {
            T* first = buffer.Get()->Data() + size;
            size += count;
            return first;
        }
        return ExtendGrowing(count);
    }

    void Insert(int32_t index, const T& item)
    {
        if (buffer.IsNull() || size == Capacity())
            AllocateMore();
        if (index < 0 || index >= size)
        {
            Add(item);
            return;
        }
        T* data = buffer.Get()->Data();
        for (int32_t i = size; i > index; --i)
            data[i] = data[i - 1];
        data[index] = item;
        ++size;
    }

    bool Contains(const T& item) { return IndexOf(item) >= 0; }

    int32_t IndexOf(const T& item)
    {
        if (buffer.IsNull())
            return -1;
        const T* data = buffer.Get()->Data();
        for (int32_t i = 0; i < size; ++i)
            if (ElementEquals(data[i], item))
                return i;
        return -1;
    }

    bool Remove(const T& item)
    {
        const int32_t index = IndexOf(item);
        if (index < 0)
            return false;
        RemoveAt(index);
        return true;
    }

    void RemoveAt(int32_t index)
    {
        if (buffer.IsNull() || index < 0 || index >= size)
            return;
        T* data = buffer.Get()->Data();
        --size;
        data[index] = T();
        for (int32_t i = index; i < size; ++i)
            data[i] = data[i + 1];
        data[size] = T();
    }

    T Pop()
    {
        if (buffer.IsNull() || size == 0)
            return T();
        T* data = buffer.Get()->Data();
        T taken = data[--size];
        data[size] = T();
        return taken;
    }

    // Keeps the storage and leaves the old elements in it.
    void Clear() { size = 0; }

    void Release()
    {
        size = 0;
        buffer = nullptr;
    }

    void Trim()
    {
        if (size <= 0)
        {
            buffer = nullptr;
            return;
        }
        if (size == Capacity())
            return;
        zx::Ref<zx::Array<T>> exact = zx::Array<T>::New(size);
        for (int32_t i = 0; i < size; ++i)
            exact->Data()[i] = buffer.Get()->Data()[i];
        buffer = exact;
    }

    // The list's own storage after trimming, not a copy; null for an empty list.
    zx::Ref<zx::Array<T>> ToArray()
    {
        Trim();
        return buffer;
    }

    void Sort(const zx::Ref<CompareFunc>& comparer)
    {
        Sort([&comparer](const T& left, const T& right) { return comparer->Invoke(left, right); });
    }

    // Stable neighbour-swapping sort; each pass restarts just before the first place the last pass found out
    // of order, so an already sorted list costs one pass.
    template <class F>
        requires std::is_invocable_v<F&, T&, T&>
    void Sort(F&& compare)
    {
        if (buffer.IsNull())
            return;
        const int32_t max = size - 1;
        int32_t start = 0;
        bool changed = true;
        while (changed)
        {
            changed = false;
            T* data = buffer.Get()->Data();
            for (int32_t i = start; i < max; ++i)
            {
                if (compare(data[i], data[i + 1]) > 0)
                {
                    std::swap(data[i], data[i + 1]);
                    changed = true;
                }
                else if (!changed)
                    start = i == 0 ? 0 : i - 1;
            }
        }
    }

    void AllocateMore()
    {
        const int32_t capacity = Capacity();
        const int32_t grown = buffer.IsNull() ? kFirstCapacity : (capacity * 2 > kFirstCapacity ? capacity * 2 : kFirstCapacity);
        zx::Ref<zx::Array<T>> bigger = zx::Array<T>::New(grown);
        if (!buffer.IsNull() && size > 0)
            for (int32_t i = 0; i < capacity; ++i)
                bigger->Data()[i] = buffer.Get()->Data()[i];
        buffer = bigger;
    }

    // Walks buffer[0], buffer[1], ... against the list's size at each step, so elements appended meanwhile
    // are visited. Reset is not supported.
    class Enumerator
    {
    public:
        explicit Enumerator(zx::Ref<BetterList> list) : m_List(std::move(list)) {}
        bool MoveNext()
        {
            if (m_Done || m_List.IsNull())
                return false;
            if (m_Index < 0 && m_List->buffer.IsNull())
            {
                m_Done = true;
                return false;
            }
            if (++m_Index >= m_List->size)
            {
                m_Done = true;
                return false;
            }
            m_Current = m_List->buffer.Get()->Data()[m_Index];
            return true;
        }
        const T& Current() const { return m_Current; }
        [[noreturn]] void Reset() { zx::Throw<zx::NotSupportedException>(); }
        void Dispose() { m_Done = true; }

    private:
        zx::Ref<BetterList> m_List;
        int32_t m_Index = -1;
        bool m_Done = false;
        T m_Current = T();
    };
    Enumerator GetEnumerator() { return Enumerator(zx::Ref<BetterList>(this)); }

    zx::Ref<zx::Array<T>> buffer;
    int32_t size;

private:
    T* ExtendGrowing(int32_t count)
    {
        if (count <= 0)
            return buffer.IsNull() ? nullptr : buffer.Get()->Data() + size;
        while (Capacity() - size < count)
            AllocateMore();
        T* first = buffer.Get()->Data() + size;
        size += count;
        return first;
    }

    static bool ElementEquals(const T& a, const T& b)
    {
        if constexpr (requires { a.EqualsValue(b); })
            return a.EqualsValue(b);
        else
            return zx::DefaultEquals(a, b);
    }
};
} // namespace kit

namespace zx
{
template <class T> struct ClassOfImpl<kit::BetterList<T>>
{
    static Class* Get()
    {
        EnsureCoreLibrary();
        static Class* s_Class = InstantiateGeneric(
            kit::BetterListDefinition(), {ClassOf<T>()}, sizeof(kit::BetterList<T>), &Raw,
            &InvokeDefaultCtor<kit::BetterList<T>>,
            {{"buffer", OffsetOf(&kit::BetterList<T>::buffer), ClassOf<Array<T>>()},
             {"size", OffsetOf(&kit::BetterList<T>::size), ClassOf<int32_t>()}});
        return s_Class;
    }
    static Object* Raw(void* memory) { return new (memory) kit::BetterList<T>(); }
};
} // namespace zx
