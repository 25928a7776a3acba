// Native side of the script TextMesh: its text. A destroyed or missing component raises the script
// null-reference exception.
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Filters/Misc/TextMesh.h"

static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<TextMesh>>);

namespace
{
ScriptingStringPtr TextMesh_Get_Custom_PropText(ReadOnlyScriptingObjectOfType<TextMesh> self)
{
    return scripting_string_new(self->GetText());
}

void TextMesh_Set_Custom_PropText(ReadOnlyScriptingObjectOfType<TextMesh> self, ICallString value)
{
    self->SetText(value.IsNull() ? std::string() : value.AsUTF8());
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Filters/ScriptBindings/TextMeshInternalCalls.inc"
#undef INTERNAL_CALL
