// `TextMesh`: the stubs of its internal calls and the registration.
#include "Runtime/Filters/ScriptApi/TextMeshClasses.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Obj = zx::Object*;

// The full signature in this string, type, method and parameter list, identifies the native
// function, so it has to change together with the method it belongs to.
ScriptCall s_GetText("VeltoEngine.TextMesh::get_text()");
ScriptCall s_SetText("VeltoEngine.TextMesh::set_text(System.String)");
} // namespace

zx::Ref<zx::String> TextMesh::get_text()
{
    // The target is called as a plain function with this object as its argument, and the raw
    // string pointer it returns is wrapped again.
    return RefFrom<zx::String>(s_GetText.Get<Obj (*)(Obj)>()(this));
}

void TextMesh::set_text(zx::Ref<zx::String> value)
{
    s_SetText.Get<void (*)(Obj, zx::String*)>()(this, value.Get());
}

void TextMesh::DescribeMembers(zx::ClassBuilder<TextMesh>& b)
{
    b.Method<&TextMesh::get_text>("get_text").Attribute<WrapperlessIcall>();
    b.Method<&TextMesh::set_text>("set_text").Attribute<WrapperlessIcall>();
}

void RegisterScriptClasses_TextMesh()
{
    // Component is named as the base here, before the members are described.
    zx::RegisterClass<TextMesh, Component>(zx::kEngineImageName, kEngineNamespace, "TextMesh");
    DescribeMembersOf<TextMesh>();
}
} // namespace api
