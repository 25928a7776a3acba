// Attribute objects: the attributes a class, field, method or parameter carries, constructed when a
// query asks for them, in declaration order.
#pragma once

#include <type_traits>
#include <vector>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/Metadata.h"
#include "Platform/Zentrix/String.h"
#include "Platform/Zentrix/SystemType.h"

namespace zx
{
// `System.Attribute`, the script base of every attribute class.
class Attribute : public Object
{
public:
    void Ctor() {}
};

// New attribute objects of the records, in declaration order: all of them for a null `filter`, else
// those whose class is `filter` or derives from it. Attributes are never inherited here: a class's
// records are the ones it declares itself.
Ref<Array<Ref<Object>>> GetCustomAttributes(const std::vector<AttributeRecord>& records, Class* filter);
// The first record of `filter` or a class derived from it, or null.
const AttributeRecord* FindAttribute(const std::vector<AttributeRecord>& records, const Class* filter);

// A described constructor argument as the constructor takes it: a class becomes its `System.Type`
// object (made when the attribute is constructed), a C text a script string.
template <class V> auto AttributeArgument(const V& value)
{
    if constexpr (std::is_same_v<V, Class*>)
        return Ref<SystemType>(SystemType::For(value));
    else if constexpr (std::is_convertible_v<V, const char*>)
        return Str(value);
    else
        return value;
}

// A record of attribute class A constructed with `args` (classes stand for `typeof` arguments).
template <class A, class... Args> AttributeRecord MakeAttribute(Args... args)
{
    AttributeRecord record;
    record.klass = ClassOf<A>();
    record.construct = [args...]() -> Object* { return New<A>(AttributeArgument(args)...).GetObject(); };
    return record;
}
} // namespace zx
