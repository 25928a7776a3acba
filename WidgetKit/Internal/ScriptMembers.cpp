// Member lookup by name and field access through the runtime's class records.
#include "WidgetKit/Internal/ScriptMembers.h"

#include <cstring>

#include "Platform/Zentrix/Runtime.h"

namespace kit
{
namespace
{
// An overload with another parameter count, a generic method or one without an invoker is passed
// over. The low three flag bits hold the access level, so they must equal public as a whole.
bool IsCallablePublic(const zx::Method* method, const std::string& name, size_t params)
{
    return method->name == name && method->params.size() == params && !method->isGeneric && method->invoker &&
           (method->flags & 7u) == zx::kMethodPublic;
}
} // namespace

char* FieldAddress(const zx::Field* field, zx::Object* target)
{
    // A static field ignores target, so it resolves even for a null one.
    if (field->flags & zx::kFieldStatic)
        return static_cast<char*>(field->staticAddress);
    // The offset counts from the start of the object, header included.
    return target ? reinterpret_cast<char*>(target) + field->offset : nullptr;
}

zx::Method* FindPublicGetter(zx::Class* klass, const std::string& name)
{
    const std::string getter = "get_" + name;
    // The walk goes from the class up to its bases, so a derived getter is found before the
    // base's. One that returns void is skipped and the search goes on.
    for (zx::Class* c = klass; c; c = c->m_Parent)
        for (zx::Method* method : c->m_Methods)
            if (IsCallablePublic(method, getter, 0) && method->returnType && method->returnType->klass != zx::Core().voidClass)
                return method;
    return nullptr;
}

zx::Method* FindPublicSetter(zx::Class* klass, const std::string& name)
{
    const std::string setter = "set_" + name;
    // A by-reference parameter rules a candidate out, but the walk still tries the other overloads
    // and the bases.
    for (zx::Class* c = klass; c; c = c->m_Parent)
        for (zx::Method* method : c->m_Methods)
            if (IsCallablePublic(method, setter, 1) && method->params[0] && method->params[0]->klass &&
                !method->params[0]->byRef)
                return method;
    return nullptr;
}

zx::Field* FindPublicField(zx::Class* klass, const std::string& name)
{
    // A non-public field of the same name in a derived class does not end the search; a public one
    // in a base is still found.
    for (zx::Class* c = klass; c; c = c->m_Parent)
        for (zx::Field* field : c->m_Fields)
            if (field->name == name && (field->flags & zx::kFieldAccessMask) == zx::kFieldPublic &&
                !(field->flags & zx::kFieldLiteral) && field->type && field->type->klass)
                return field;
    return nullptr;
}

zx::Ref<zx::Object> ReadField(const zx::Field* field, zx::Object* target)
{
    // No address means an instance field with a null target. The caller gets null, just as for a
    // reference field that holds null.
    char* address = FieldAddress(field, target);
    if (!address)
        return nullptr;
    zx::Class* klass = field->type->klass;
    if (klass->IsReferenceType())
        return zx::Ref<zx::Object>(*reinterpret_cast<zx::Object**>(address));
    return zx::Ref<zx::Object>(zx::BoxRaw(klass, address));
}

zx::Ref<zx::Object> ReadFieldInto(const zx::Field* field, zx::Object* target, zx::Ref<zx::Object>& scratch)
{
    char* address = FieldAddress(field, target);
    if (!address)
        return nullptr;
    zx::Class* klass = field->type->klass;
    if (klass->IsReferenceType())
        return zx::Ref<zx::Object>(*reinterpret_cast<zx::Object**>(address));
    // The box is reused only for exactly the same class, since the copy below writes m_ValueSize
    // bytes after its header. The returned reference is scratch itself, so the next call with it
    // overwrites the value.
    if (scratch.IsNull() || scratch.GetObject()->GetClass() != klass)
        scratch = zx::Ref<zx::Object>(zx::BoxRaw(klass, address));
    else
        std::memcpy(reinterpret_cast<char*>(scratch.GetObject()) + zx::kObjectHeaderSize, address, klass->m_ValueSize);
    return scratch;
}

bool WriteField(const zx::Field* field, zx::Object* target, const zx::Ref<zx::Object>& value)
{
    char* address = FieldAddress(field, target);
    if (!address)
        return false;
    zx::Class* klass = field->type->klass;
    zx::Object* object = value.GetObject();
    if (klass->IsReferenceType())
    {
        // Null passes this test and clears the reference. The check comes before the store, so a
        // refused value leaves the field as it was.
        if (object && !object->GetClass()->IsSubclassOf(klass))
            return false;
        *reinterpret_cast<zx::Object**>(address) = object;
        return true;
    }
    if (!object)
    {
        std::memset(address, 0, klass->m_ValueSize);
        return true;
    }
    // No conversion takes place: a boxed integer is refused by a float field, because the raw copy
    // below needs identical layouts.
    if (object->GetClass() != klass)
        return false;
    std::memcpy(address, reinterpret_cast<char*>(object) + zx::kObjectHeaderSize, klass->m_ValueSize);
    return true;
}
} // namespace kit
