// The script GUIStyle handle: stubs of its internal calls.
#include "Runtime/IMGUI/ScriptApi/GUIStyle.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
ScriptCall s_StyleInit("VeltoEngine.GUIStyle::Init()");
ScriptCall s_StyleCleanup("VeltoEngine.GUIStyle::Cleanup()");
ScriptCall s_GetName("VeltoEngine.GUIStyle::get_name()");
ScriptCall s_SetName("VeltoEngine.GUIStyle::set_name(System.String)");
} // namespace

void GUIStyle::Init() { s_StyleInit.Get<void (*)(zx::Object*)>()(this); }
void GUIStyle::Cleanup() { s_StyleCleanup.Get<void (*)(zx::Object*)>()(this); }
zx::Ref<zx::String> GUIStyle::get_name() { return RefFrom<zx::String>(s_GetName.Get<zx::Object* (*)(zx::Object*)>()(this)); }
void GUIStyle::set_name(zx::Ref<zx::String> value)
{
    s_SetName.Get<void (*)(zx::Object*, zx::String*)>()(this, value.Get());
}

void GUIStyle::Describe(zx::ClassBuilder<GUIStyle>& b)
{
    b.Field("m_Ptr", &GUIStyle::m_Ptr);
    b.Method<&GUIStyle::Ctor>(".ctor");
    b.Method<&GUIStyle::Init>("Init").Private();
    b.Method<&GUIStyle::Cleanup>("Cleanup").Private();
    b.Method<&GUIStyle::get_name>("get_name");
    b.Method<&GUIStyle::set_name>("set_name");
    b.Finalizer<&GUIStyle::Finalize>();
}
} // namespace api
