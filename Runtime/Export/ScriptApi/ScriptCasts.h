// The conversions of the generic script members: the `System.Type` of a C++ script class, the type test
// (`as`) and the strict cast, whose failure names both types as the script runtime does.
#pragma once

#include <string>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/SystemType.h"

namespace api
{
template<class T>
zx::Ref<zx::SystemType> TypeOf()
{
    return zx::Ref<zx::SystemType>(zx::SystemType::For(zx::ClassOf<T>()));
}

// InvalidCastException "Unable to cast object of type 'X' to type 'T'.".
[[noreturn]] void ThrowInvalidCastTo(const zx::Object* object, const zx::Class* target);

// Null stays null, an instance of T is returned as T, anything else throws.
template<class T, class U>
zx::Ref<T> StrictCast(const zx::Ref<U>& value)
{
    zx::Object* object = value.GetObject();
    if (!object)
        return nullptr;
    if (!object->GetClass()->IsSubclassOf(zx::ClassOf<T>()))
        ThrowInvalidCastTo(object, zx::ClassOf<T>());
    return zx::Ref<T>(static_cast<T*>(object));
}

// An array whose element class is T or derives from it, seen as T[]. The T[] class is made before the
// search so the array the engine creates for it has the C++ type of this view.
template<class T>
zx::Ref<zx::Array<zx::Ref<T>>> StrictArrayCast(const zx::Ref<zx::Object>& value)
{
    using ArrayT = zx::Array<zx::Ref<T>>;
    zx::Object* object = value.GetObject();
    if (!object)
        return nullptr;
    const zx::Class* klass = object->GetClass();
    if (!klass->IsArray() || !klass->m_ElementClass->IsSubclassOf(zx::ClassOf<T>()))
        ThrowInvalidCastTo(object, zx::ClassOf<ArrayT>());
    return zx::Ref<ArrayT>(static_cast<ArrayT*>(object));
}
} // namespace api
