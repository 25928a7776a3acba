// The class library's collection interfaces and the default equality, hash and order that the
// generic collections use for their element types.
#pragma once

#include <cstring>
#include <initializer_list>
#include <type_traits>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/Exception.h"

namespace zx
{

// Interfaces: data-less bases that a script class inherits next to its zx::Object base.
class IDisposable
{
public:
    virtual void Dispose() = 0;

protected:
    ~IDisposable() = default;
};

class IEnumerator
{
public:
    virtual bool MoveNext() = 0;
    virtual Ref<Object> GetCurrent() = 0;
    virtual void Reset() = 0;

protected:
    ~IEnumerator() = default;
};

class IEnumerable
{
public:
    virtual Ref<IEnumerator> GetEnumerator() = 0;

protected:
    ~IEnumerable() = default;
};

// Equality of the default comparer: Equals for references, NaN equals NaN for floats.
template <class T> bool DefaultEquals(const T& a, const T& b)
{
    if constexpr (requires { a.GetObject(); })
    {
        if (a.IsNull() || b.IsNull())
            return a.IsNull() && b.IsNull();
        return a.GetObject()->Equals(Ref<Object>(b.GetObject()));
    }
    else if constexpr (std::is_floating_point_v<T>)
        return a == b || (a != a && b != b);
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return a == b;
    else
        return std::memcmp(&a, &b, sizeof(T)) == 0;
}

int32_t HashBytes(const void* data, size_t size);

template <class T> int32_t DefaultHash(const T& value)
{
    if constexpr (requires { value.GetObject(); })
        return value.IsNull() ? 0 : value.GetObject()->GetHashCode();
    else if constexpr (std::is_floating_point_v<T>)
        return value == 0 ? 0 : HashBytes(&value, sizeof(T));
    else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4)
        return static_cast<int32_t>(value);
    else
        return HashBytes(&value, sizeof(T));
}

// Order of the default comparer: numbers by value, strings ordinally, other objects unordered.
int32_t CompareStrings(const Ref<String>& a, const Ref<String>& b);
template <class T> int32_t DefaultCompare(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, Ref<String>>)
        return CompareStrings(a, b);
    else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return a < b ? -1 : (b < a ? 1 : 0);
    else
    {
        static_assert(sizeof(T) == 0, "no default order for this element type: pass a comparison");
        return 0;
    }
}

[[noreturn]] void ThrowCollectionModified();
[[noreturn]] void ThrowIndexArgument(const char* paramName = "index");

// Generic instance classes: one per element types, made on first use; `fields` lists the
// instance fields in declaration order (name, offset, class); constants come first.
struct GenericField
{
    const char* name;
    size_t offset;
    Class* klass;
};
Class* InstantiateGeneric(Class* definition, std::initializer_list<Class*> arguments, size_t instanceSize,
                          RawConstructor raw, Invoker defaultCtor, std::initializer_list<GenericField> fields,
                          const char* constantName = nullptr, int32_t constantValue = 0);
Class* GenericDefinition(const char* nameSpace, const char* name);

} // namespace zx
