// The script RectOffset handle: stubs of its internal calls; the registration of the GUI's script handles.
#include "Runtime/IMGUI/ScriptApi/RectOffset.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/IMGUI/ScriptApi/GUIStyle.h"

namespace api
{
namespace
{
ScriptCall s_OffsetInit("VeltoEngine.RectOffset::Init()");
ScriptCall s_OffsetCleanup("VeltoEngine.RectOffset::Cleanup()");
ScriptCall s_GetLeft("VeltoEngine.RectOffset::get_left()");
ScriptCall s_SetLeft("VeltoEngine.RectOffset::set_left(System.Int32)");
} // namespace

void RectOffset::Init() { s_OffsetInit.Get<void (*)(zx::Object*)>()(this); }
void RectOffset::Cleanup() { s_OffsetCleanup.Get<void (*)(zx::Object*)>()(this); }
int32_t RectOffset::get_left() { return s_GetLeft.Get<int32_t (*)(zx::Object*)>()(this); }
void RectOffset::set_left(int32_t value) { s_SetLeft.Get<void (*)(zx::Object*, int32_t)>()(this, value); }

void RectOffset::Describe(zx::ClassBuilder<RectOffset>& b)
{
    b.Field("m_Ptr", &RectOffset::m_Ptr);
    b.Method<&RectOffset::Ctor>(".ctor");
    b.Method<&RectOffset::Init>("Init").Private();
    b.Method<&RectOffset::Cleanup>("Cleanup").Private();
    b.Method<&RectOffset::get_left>("get_left");
    b.Method<&RectOffset::set_left>("set_left");
    b.Finalizer<&RectOffset::Finalize>();
}

void RegisterScriptClasses_IMGUI()
{
    zx::RegisterClass<RectOffset, zx::Object>(zx::kEngineImageName, kEngineNamespace, "RectOffset");
    zx::RegisterClass<GUIStyle, zx::Object>(zx::kEngineImageName, kEngineNamespace, "GUIStyle");
}
} // namespace api
