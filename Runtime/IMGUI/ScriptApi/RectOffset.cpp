// The script RectOffset handle: stubs of its internal calls; the registration of the GUI's script handles.
#include "Runtime/IMGUI/ScriptApi/RectOffset.h"

#include <string>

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
ScriptCall s_GetRight("VeltoEngine.RectOffset::get_right()");
ScriptCall s_SetRight("VeltoEngine.RectOffset::set_right(System.Int32)");
ScriptCall s_GetTop("VeltoEngine.RectOffset::get_top()");
ScriptCall s_SetTop("VeltoEngine.RectOffset::set_top(System.Int32)");
ScriptCall s_GetBottom("VeltoEngine.RectOffset::get_bottom()");
ScriptCall s_SetBottom("VeltoEngine.RectOffset::set_bottom(System.Int32)");
ScriptCall s_GetHorizontal("VeltoEngine.RectOffset::get_horizontal()");
ScriptCall s_GetVertical("VeltoEngine.RectOffset::get_vertical()");
ScriptCall s_Add("VeltoEngine.RectOffset::INTERNAL_CALL_Add(VeltoEngine.RectOffset,VeltoEngine.Rect&)");
ScriptCall s_Remove("VeltoEngine.RectOffset::INTERNAL_CALL_Remove(VeltoEngine.RectOffset,VeltoEngine.Rect&)");

using Getter = int32_t (*)(zx::Object*);
using Setter = void (*)(zx::Object*, int32_t);
using RectCall = Rect (*)(zx::Object*, Rect&);
} // namespace

void RectOffset::Ctor(int32_t left, int32_t right, int32_t top, int32_t bottom)
{
    Init();
    set_left(left);
    set_right(right);
    set_top(top);
    set_bottom(bottom);
}

void RectOffset::Ctor(zx::Ref<zx::Object> sourceStyle, intptr_t source)
{
    m_SourceStyle = sourceStyle;
    m_Ptr = reinterpret_cast<void*>(source);
}

void RectOffset::Init() { s_OffsetInit.Get<void (*)(zx::Object*)>()(this); }
void RectOffset::Cleanup() { s_OffsetCleanup.Get<void (*)(zx::Object*)>()(this); }

void RectOffset::Finalize()
{
    // An offset inside a style belongs to the style.
    if (!m_SourceStyle)
        Cleanup();
}

int32_t RectOffset::get_left() { return s_GetLeft.Get<Getter>()(this); }
void RectOffset::set_left(int32_t value) { s_SetLeft.Get<Setter>()(this, value); }
int32_t RectOffset::get_right() { return s_GetRight.Get<Getter>()(this); }
void RectOffset::set_right(int32_t value) { s_SetRight.Get<Setter>()(this, value); }
int32_t RectOffset::get_top() { return s_GetTop.Get<Getter>()(this); }
void RectOffset::set_top(int32_t value) { s_SetTop.Get<Setter>()(this, value); }
int32_t RectOffset::get_bottom() { return s_GetBottom.Get<Getter>()(this); }
void RectOffset::set_bottom(int32_t value) { s_SetBottom.Get<Setter>()(this, value); }
int32_t RectOffset::get_horizontal() { return s_GetHorizontal.Get<Getter>()(this); }
int32_t RectOffset::get_vertical() { return s_GetVertical.Get<Getter>()(this); }
Rect RectOffset::INTERNAL_CALL_Add(zx::Ref<RectOffset> self, Rect& rect) { return s_Add.Get<RectCall>()(self.Get(), rect); }
Rect RectOffset::INTERNAL_CALL_Remove(zx::Ref<RectOffset> self, Rect& rect)
{
    return s_Remove.Get<RectCall>()(self.Get(), rect);
}

zx::Ref<zx::String> RectOffset::ToString()
{
    return zx::Str("RectOffset (l:" + std::to_string(get_left()) + " r:" + std::to_string(get_right()) +
                   " t:" + std::to_string(get_top()) + " b:" + std::to_string(get_bottom()) + ")");
}

void RectOffset::Describe(zx::ClassBuilder<RectOffset>& b)
{
    b.Field("m_Ptr", &RectOffset::m_Ptr);
    b.Field("m_SourceStyle", &RectOffset::m_SourceStyle);
    b.Method<static_cast<void (RectOffset::*)()>(&RectOffset::Ctor)>(".ctor");
    b.Method<static_cast<void (RectOffset::*)(int32_t, int32_t, int32_t, int32_t)>(&RectOffset::Ctor)>(".ctor");
    b.Method<static_cast<void (RectOffset::*)(zx::Ref<zx::Object>, intptr_t)>(&RectOffset::Ctor)>(".ctor").Private();
    b.Method<&RectOffset::Init>("Init").Private();
    b.Method<&RectOffset::Cleanup>("Cleanup").Private();
    b.Method<&RectOffset::get_left>("get_left");
    b.Method<&RectOffset::set_left>("set_left");
    b.Method<&RectOffset::get_right>("get_right");
    b.Method<&RectOffset::set_right>("set_right");
    b.Method<&RectOffset::get_top>("get_top");
    b.Method<&RectOffset::set_top>("set_top");
    b.Method<&RectOffset::get_bottom>("get_bottom");
    b.Method<&RectOffset::set_bottom>("set_bottom");
    b.Method<&RectOffset::get_horizontal>("get_horizontal");
    b.Method<&RectOffset::get_vertical>("get_vertical");
    b.Method<&RectOffset::Add>("Add");
    b.Method<&RectOffset::Remove>("Remove");
    b.Method<&RectOffset::INTERNAL_CALL_Add>("INTERNAL_CALL_Add").Private();
    b.Method<&RectOffset::INTERNAL_CALL_Remove>("INTERNAL_CALL_Remove").Private();
    b.Method<&RectOffset::ToString>("ToString").Virtual();
    b.Finalizer<&RectOffset::Finalize>();
}

void RegisterScriptClasses_IMGUI()
{
    zx::RegisterClass<RectOffset, zx::Object>(zx::kEngineImageName, kEngineNamespace, "RectOffset");
    zx::RegisterValueType<Internal_DrawArguments>(
        zx::kEngineImageName, kEngineNamespace, "Internal_DrawArguments", [](zx::ClassBuilder<Internal_DrawArguments>& b) {
            b.Field("target", &Internal_DrawArguments::target).Public();
            b.Field("position", &Internal_DrawArguments::position).Public();
            b.Field("isHover", &Internal_DrawArguments::isHover).Public();
            b.Field("isActive", &Internal_DrawArguments::isActive).Public();
            b.Field("on", &Internal_DrawArguments::on).Public();
            b.Field("hasKeyboardFocus", &Internal_DrawArguments::hasKeyboardFocus).Public();
        });
    zx::RegisterClass<GUIStyleState, zx::Object>(zx::kEngineImageName, kEngineNamespace, "GUIStyleState");
    zx::RegisterClass<GUIStyle, zx::Object>(zx::kEngineImageName, kEngineNamespace, "GUIStyle");
}
} // namespace api
