// Constructing attribute objects for queries.
#include "Platform/Zentrix/Attributes.h"

#include "Platform/Zentrix/Runtime.h"

namespace zx
{
namespace
{
// Searches only the methods the class itself lists and matches on parameter count alone; the first
// fit wins.
const Method* FindConstructor(const Class* klass, size_t paramCount)
{
    for (const Method* m : klass->m_Methods)
        if (m->name == ".ctor" && !m->IsStatic() && m->params.size() == paramCount)
            return m;
    return nullptr;
}

Object* ConstructAttribute(const AttributeRecord& record)
{
    // Records from MakeAttribute carry their own closure; the others are allocated here and
    // constructed through the method's invoker.
    if (record.construct)
        return record.construct();
    Object* object = Heap::AllocateObject(record.klass);
    // A text argument goes to the constructor taking one; an attribute without one runs its parameterless one.
    if (!record.argument.empty())
    {
        if (const Method* ctor = FindConstructor(record.klass, 1))
        {
            void* args[1] = {Str(record.argument).GetObject()};
            ctor->invoker(*ctor, object, args);
            return object;
        }
    }
    // With no fitting constructor, the object is returned as allocated.
    if (const Method* ctor = FindConstructor(record.klass, 0))
        ctor->invoker(*ctor, object, nullptr);
    return object;
}

// Records without a class never match, even for a null filter, so ConstructAttribute can rely on
// having one.
bool Matches(const AttributeRecord& record, const Class* filter)
{
    return record.klass && (!filter || record.klass->IsSubclassOf(filter, false));
}
} // namespace

Ref<Array<Ref<Object>>> GetCustomAttributes(const std::vector<AttributeRecord>& records, Class* filter)
{
    // The array length is fixed at creation, so matches are counted first. Both passes use the
    // same test, which keeps `index` within `count`.
    int32_t count = 0;
    for (const AttributeRecord& record : records)
        count += Matches(record, filter) ? 1 : 0;
    Ref<Array<Ref<Object>>> result = Array<Ref<Object>>::New(count);
    int32_t index = 0;
    for (const AttributeRecord& record : records)
        if (Matches(record, filter))
            (*result)[index++] = Ref<Object>(ConstructAttribute(record));
    return result;
}

// Constructs nothing. The result points into the caller's vector and is valid only while that
// vector is unchanged.
const AttributeRecord* FindAttribute(const std::vector<AttributeRecord>& records, const Class* filter)
{
    for (const AttributeRecord& record : records)
        if (Matches(record, filter))
            return &record;
    return nullptr;
}
} // namespace zx
