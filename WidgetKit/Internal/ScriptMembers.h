// Public members of script classes found by name on an object's run-time class and read or written: what the
// kit's stored callbacks and property bindings reach. Only members a class registers as public are found, so
// stored names reach nothing else.
#pragma once

#include <string>

#include "Platform/Zentrix/Object.h"

namespace kit
{
// The public property getter "get_<name>" without parameters (instance or static) of the class or a base.
zx::Method* FindPublicGetter(zx::Class* klass, const std::string& name);
// The public property setter "set_<name>" of one parameter (instance or static) of the class or a base.
zx::Method* FindPublicSetter(zx::Class* klass, const std::string& name);
// The public, non-constant field of that name (instance or static) of the class or a base.
zx::Field* FindPublicField(zx::Class* klass, const std::string& name);
// Where the field's value lives: in target (none for a null target), or the static's storage.
char* FieldAddress(const zx::Field* field, zx::Object* target);
// The field's value on target (ignored for a static field): the reference, or a boxed copy of a value.
zx::Ref<zx::Object> ReadField(const zx::Field* field, zx::Object* target);
// ReadField, with a value field's value copied into `scratch` (boxed anew only when it is null or of another
// class): for callers that pass the value on by copy and keep no hold of the box.
zx::Ref<zx::Object> ReadFieldInto(const zx::Field* field, zx::Object* target, zx::Ref<zx::Object>& scratch);
// Stores value in the field: a reference when the value is one of the field's class, a value of exactly the
// field's class, or none (null, or zero for a value field); false, with nothing written, for anything else.
bool WriteField(const zx::Field* field, zx::Object* target, const zx::Ref<zx::Object>& value);
} // namespace kit
