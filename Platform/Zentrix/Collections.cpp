// Shared helpers of the generic collections: hashing, ordering, errors and generic instances.
#include "Platform/Zentrix/Collections.h"

#include <string>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Dictionary.h"
#include "Runtime/Utilities/LogAssert.h"

namespace zx
{

// Hashes and compares keys, raises collection errors and builds the runtime classes of generic
// instances. The case-insensitive comparer folds a string and passes its bytes to HashBytes, which
// DefaultHash also uses for non-zero floats and wide values. CompareStrings supplies
// DefaultCompare's order for strings. A class found by GenericDefinition can serve as the
// definition that InstantiateGeneric fills in.
int32_t HashBytes(const void* data, size_t size)
{
    // FNV-1a: stable across runs, cheap, and good enough for bucket selection.
    uint32_t h = 2166136261u;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ p[i]) * 16777619u;
    return static_cast<int32_t>(h);
}

int32_t CompareStrings(const Ref<String>& a, const Ref<String>& b)
{
    // Null sorts before every string and equals only null, which keeps the order total.
    if (a.IsNull() || b.IsNull())
        return a.IsNull() ? (b.IsNull() ? 0 : -1) : 1;
    const int c = a.Get()->View().compare(b.Get()->View());
    // compare() promises only a sign, so the result is narrowed to -1, 0 or 1.
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace
{
char16_t OrdinalUpper(char16_t c)
{
    // Only ASCII letters fold: 'k' (107) becomes 'K' (75), while accented letters stay as they
    // are.
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - (u'a' - u'A')) : c;
}
} // namespace

bool OrdinalIgnoreCaseComparer::Equals(const Ref<String>& a, const Ref<String>& b)
{
    if (a.IsNull() || b.IsNull())
        return a.IsNull() && b.IsNull();
    const std::u16string_view x = a.Get()->View(), y = b.Get()->View();
    // Folding maps one unit to one unit, so strings of different lengths can't match.
    if (x.size() != y.size())
        return false;
    for (size_t i = 0; i < x.size(); ++i)
        if (OrdinalUpper(x[i]) != OrdinalUpper(y[i]))
            return false;
    return true;
}

int32_t OrdinalIgnoreCaseComparer::Hash(const Ref<String>& key)
{
    if (key.IsNull())
        return 0;
    // Must fold exactly as Equals does, or equal keys would get different hashes: "Ab" and "aB"
    // both hash as "AB".
    std::u16string upper(key.Get()->View());
    for (char16_t& c : upper)
        c = OrdinalUpper(c);
    return HashBytes(upper.data(), upper.size() * sizeof(char16_t));
}

void ThrowCollectionModified()
{
    Throw<InvalidOperationException>("Collection was modified; enumeration operation may not execute.");
}

void ThrowIndexArgument(const char* paramName)
{
    ThrowArgumentOutOfRange(paramName, "Index was out of range. Must be non-negative and less than the size of the collection.");
}

Class* GenericDefinition(const char* nameSpace, const char* name)
{
    Class* klass = GetCorlib()->FindClass(nameSpace, name);
    Assert(klass != nullptr);
    return klass;
}

Class* InstantiateGeneric(Class* definition, std::initializer_list<Class*> arguments, size_t instanceSize,
                          RawConstructor raw, Invoker defaultCtor, std::initializer_list<GenericField> fields,
                          const char* constantName, int32_t constantValue)
{
    Class* klass = NewGenericInstance(definition, arguments, Core().object);
    // The size comes from the caller because the builder below starts from an existing class.
    klass->m_InstanceSize = static_cast<uint32_t>(instanceSize);
    klass->m_RawConstructor = raw;
    ClassBuilderBase builder(klass, 0);
    if (constantName)
        builder.Constant(constantName, &Core().int32->m_Type, constantValue);
    // A field given without a class is registered with a null type.
    for (const GenericField& f : fields)
        builder.AddField(f.name, f.klass ? &f.klass->m_Type : nullptr, f.offset);
    builder.AddMethod(".ctor", {}, &Core().voidClass->m_Type, false, defaultCtor);
    return klass;
}

void ObjectStack::Describe(ClassBuilder<ObjectStack>& b)
{
    // The casts turn pointers to inherited members into pointers to members of ObjectStack, the
    // class being described.
    b.Field("_array", static_cast<Ref<Array<Ref<Object>>> ObjectStack::*>(&Base::_array));
    b.Field("_size", static_cast<int32_t ObjectStack::*>(&Base::_size));
    b.Field("_version", static_cast<int32_t ObjectStack::*>(&Base::_version));
    b.Method<&Base::Push>("Push");
    b.Method<&Base::Pop>("Pop");
    b.Method<&Base::Peek>("Peek");
    b.Method<&Base::Count>("get_Count");
    b.Method<&Base::Contains>("Contains");
    b.Method<&Base::Clear>("Clear");
}

} // namespace zx
