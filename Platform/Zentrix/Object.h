// The script object base (`zx::Object`), script references (`zx::Ref<T>`), the C++-type to class
// mapping (`zx::ClassOf<T>`), creation (`zx::New<T>`) and boxing of value types.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "Platform/Zentrix/CastMemo.h"
#include "Platform/Zentrix/Metadata.h"

namespace zx
{
class String;
template <class T> class Ref;

// Raised (as a script NullReferenceException) when a null reference is dereferenced.
[[noreturn]] void ThrowNullReference();
[[noreturn]] void ThrowInvalidCast();

// Every script object: header {vtable pointer, class}; instance fields follow at offset 16.
// The C++ constructors of script classes are raw constructors: they assign nothing, so an object
// made without a script constructor has all registered fields zero. Script constructors are
// member functions named `Ctor`, called by zx::New.
class Object
{
public:
    Object() {}
    virtual ~Object() {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Class* GetClass() const { return m_Class; }

    virtual bool Equals(Ref<Object> other);
    virtual int32_t GetHashCode();
    virtual Ref<String> ToString();
    // The System.Type object of this object's class.
    Ref<Object> GetType();

private:
    friend class Heap;
    Class* m_Class;
};
static_assert(sizeof(void*) == 8, "the object layout assumes 64-bit pointers");

// Which class a C++ type stands for. Registration fills the slot; generic collections and arrays
// specialise ClassOfImpl to make their classes on first use.
template <class T> struct ClassSlot
{
    static inline Class* s_Class = nullptr;
};
void EnsureCoreLibrary();
template <class T> struct ClassOfImpl
{
    static Class* Get()
    {
        if (!ClassSlot<T>::s_Class)
            EnsureCoreLibrary();
        return ClassSlot<T>::s_Class;
    }
};
template <class T> Class* ClassOf() { return ClassOfImpl<std::remove_cv_t<T>>::Get(); }

// Whether a live object counts as null for script comparisons (destroyed engine objects do).
inline bool IsNullLike(const Object* o)
{
    return o == nullptr || (o->GetClass()->m_NullLike && o->GetClass()->m_NullLike(o));
}

// A script reference: one pointer. `->` on null throws the script NullReferenceException;
// `==` and `bool` use engine equality. T may be an interface (a data-less base), reached by cast.
template <class T> class Ref
{
public:
    Ref() : m_Ptr(nullptr) {}
    Ref(std::nullptr_t) : m_Ptr(nullptr) {}
    Ref(T* p) : m_Ptr(ToObject(p)) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : m_Ptr(other.GetObject()) {}

    T* operator->() const
    {
        if (!m_Ptr)
            ThrowNullReference();
        return Get();
    }
    T& operator*() const { return *operator->(); }
    // The raw pointer, null-unchecked.
    T* Get() const
    {
        if constexpr (std::is_base_of_v<Object, T>)
            return static_cast<T*>(m_Ptr);
        else
            return detail::MemoCastOrNull<T>(m_Ptr);
    }
    Object* GetObject() const { return m_Ptr; }
    bool IsNull() const { return m_Ptr == nullptr; }
    explicit operator bool() const { return !IsNullLike(m_Ptr); }

private:
    static Object* ToObject(T* p)
    {
        if constexpr (std::is_base_of_v<Object, T>)
            return p;
        else
            return detail::MemoCastOrNull<Object>(p);
    }
    Object* m_Ptr;
};
static_assert(sizeof(Ref<Object>) == sizeof(void*));

// Script `==` on references: identity, except that null-like objects equal null and each other.
inline bool ScriptEquals(const Object* a, const Object* b)
{
    if (a == b)
        return true;
    return IsNullLike(a) && IsNullLike(b);
}
template <class T, class U> bool operator==(const Ref<T>& a, const Ref<U>& b) { return ScriptEquals(a.GetObject(), b.GetObject()); }
template <class T> bool operator==(const Ref<T>& a, std::nullptr_t) { return IsNullLike(a.GetObject()); }

// The script `as` operator: the object as T, or null when it is not one.
template <class T, class U> Ref<T> As(const Ref<U>& r)
{
    Object* o = r.GetObject();
    if (!o)
        return nullptr;
    return Ref<T>(detail::MemoCast<T>(o));
}
// dynamic_cast<T*> for script objects and their interfaces, answered per vtable (CastMemo.h); null
// passes.
template <class T, class U> T* DynamicAs(U* p) { return detail::MemoCastOrNull<T>(p); }
// The script cast: the object as T, InvalidCastException when it is not one (null passes).
template <class T, class U> Ref<T> Cast(const Ref<U>& r)
{
    Ref<T> result = As<T>(r);
    if (!result.GetObject() && r.GetObject())
        ThrowInvalidCast();
    return result;
}

// Object memory: every script object is allocated here, zero-filled, so the runtime knows each
// object and its class; the collector (Collector.h) frees what is no longer reachable.
class Heap
{
public:
    // Zero-filled memory of `size` bytes with the class set; the class's raw constructor runs.
    static Object* AllocateObject(Class* klass);
    // Zero-filled memory of `size` bytes for variable-sized objects (strings, arrays).
    static void* AllocateRaw(Class* klass, size_t size);
    static void SetClass(Object* o, Class* klass) { o->m_Class = klass; }
    static size_t GetObjectCount();
};

// Boxed value: the payload follows the header at offset 16.
class Boxed : public Object
{
public:
    void* Payload() { return reinterpret_cast<char*>(this) + kObjectHeaderSize; }
    bool Equals(Ref<Object> other) override;
    int32_t GetHashCode() override;
    Ref<String> ToString() override;
};
static_assert(sizeof(Boxed) == kObjectHeaderSize);

// The script `new`: a zero-filled object whose raw constructor ran, then its script constructor.
template <class T, class... A> Ref<T> New(A&&... args)
{
    static_assert(!std::is_abstract_v<T>, "abstract classes have no instances");
    T* object = static_cast<T*>(Heap::AllocateObject(ClassOf<T>()));
    if constexpr (requires { object->Ctor(std::forward<A>(args)...); })
        object->Ctor(std::forward<A>(args)...);
    else
        static_assert(sizeof...(A) == 0, "no script constructor takes these arguments");
    return Ref<T>(object);
}

// Byte offset of a data member from the object's start (a data member pointer holds it).
template <class C, class M> size_t OffsetOf(M C::*member)
{
    static_assert(sizeof(member) == sizeof(ptrdiff_t), "data member pointers hold the field offset");
    ptrdiff_t offset;
    std::memcpy(&offset, &member, sizeof(offset));
    return static_cast<size_t>(offset);
}

// Boxes a value of a registered value type (primitives, enums, value structs).
Object* BoxRaw(Class* valueClass, const void* payload);
template <class T> Ref<Object> Box(const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>);
    return Ref<Object>(BoxRaw(ClassOf<T>(), &value));
}
// Unboxes; InvalidCastException when the object is not a boxed T, NullReferenceException for null.
template <class T> T Unbox(const Ref<Object>& r)
{
    Object* o = r.GetObject();
    if (!o)
        ThrowNullReference();
    if (o->GetClass() != ClassOf<T>())
        ThrowInvalidCast();
    T value;
    std::memcpy(&value, reinterpret_cast<char*>(o) + kObjectHeaderSize, sizeof(T));
    return value;
}

} // namespace zx
