// Script arrays: a 32-byte header {vtable pointer, class, bounds, length} followed by contiguous
// elements; element i sits at 32 + i * element size.
#pragma once

#include "Platform/Zentrix/Object.h"

namespace zx
{
[[noreturn]] void ThrowIndexOutOfRange();

class ArrayBase : public Object
{
public:
    int32_t GetLength() const { return static_cast<int32_t>(m_Length); }
    void* Elements() { return reinterpret_cast<char*>(this) + kArrayHeaderSize; }
    void* ElementAt(int32_t i) { return static_cast<char*>(Elements()) + static_cast<size_t>(i) * GetClass()->m_ElementClass->ElementSize(); }

    // A new zero-filled array of `length` elements of an array class; OverflowException for a
    // negative length, OutOfMemoryException past the size limit.
    static ArrayBase* Create(Class* arrayClass, int32_t length);
    // The array class of an element class and rank (made on first use).
    static Class* GetArrayClass(Class* elementClass, int rank);

private:
    [[maybe_unused]] void* m_Bounds; // the header layout scripts see; unused by this runtime
    uintptr_t m_Length;
};
static_assert(sizeof(ArrayBase) == kArrayHeaderSize);

// Typed view of an array. T is a value type (int32_t, float, a value struct) or a Ref<U>.
template <class T> class Array : public ArrayBase
{
public:
    static Ref<Array<T>> New(int32_t length) { return Ref<Array<T>>(static_cast<Array<T>*>(Create(ClassOf<Array<T>>(), length))); }
    static Ref<Array<T>> From(std::initializer_list<T> values)
    {
        Ref<Array<T>> a = New(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (const T& v : values)
            a->Data()[i++] = v;
        return a;
    }
    T* Data() { return static_cast<T*>(Elements()); }
    T& operator[](int32_t i)
    {
        if (i < 0 || i >= GetLength())
            ThrowIndexOutOfRange();
        return Data()[i];
    }
    T* begin() { return Data(); }
    T* end() { return Data() + GetLength(); }
};

// The array class also learns which C++ type its arrays are, so arrays the engine makes have the
// same dynamic type as those script code makes.
template <class T> struct ClassOfImpl<Array<T>>
{
    static Class* Get()
    {
        // The core library asks for array classes while it registers; it must run before this
        // class's own initialisation starts, or the two would wait on each other.
        EnsureCoreLibrary();
        static Class* s_Class = Register();
        return s_Class;
    }
    static Class* Register()
    {
        Class* klass = ArrayBase::GetArrayClass(ClassOf<T>(), 1);
        if (klass && !klass->m_RawConstructor)
            klass->m_RawConstructor = &Raw;
        return klass;
    }
    static Object* Raw(void* memory) { return new (memory) Array<T>(); }
};
template <class U> struct ClassOfImpl<Ref<U>>
{
    static Class* Get() { return ClassOf<U>(); }
};

} // namespace zx
