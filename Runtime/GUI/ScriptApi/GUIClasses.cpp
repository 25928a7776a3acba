// `GUIElement`, `GUILayer`, `GUITexture` and `GUIText`: the stubs of their internal calls and their
// registration.
#include "Runtime/GUI/ScriptApi/GUIClasses.h"

#include "Runtime/GUI/ScriptApi/Event.h"
#include "Runtime/GUI/ScriptApi/GUI.h"
#include "Runtime/GUI/ScriptApi/GUIUtility.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutEntry.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutScroll.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutUtility.h"
#include "Runtime/IMGUI/ScriptApi/GUISkin.h"
#include "Runtime/IMGUI/ScriptApi/GUIStyle.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Obj = zx::Object*;

ScriptCall s_LayerHitTest("VeltoEngine.GUILayer::INTERNAL_CALL_HitTest(VeltoEngine.GUILayer,VeltoEngine.Vector3&)");
ScriptCall s_TextureGetColor("VeltoEngine.GUITexture::INTERNAL_get_color(VeltoEngine.Color&)");
ScriptCall s_TextureSetColor("VeltoEngine.GUITexture::INTERNAL_set_color(VeltoEngine.Color&)");
ScriptCall s_TextureSetTexture("VeltoEngine.GUITexture::set_texture(VeltoEngine.Texture)");
ScriptCall s_TextGetMaterial("VeltoEngine.GUIText::get_material()");
} // namespace

zx::Ref<GUIElement> GUILayer::INTERNAL_CALL_HitTest(zx::Ref<GUILayer> self, Vector3& screenPosition)
{
    return RefFrom<GUIElement>(s_LayerHitTest.Get<Obj (*)(Obj, Vector3&)>()(self.Get(), screenPosition));
}

void GUITexture::INTERNAL_get_color(Color& value) { s_TextureGetColor.Get<void (*)(Obj, Color&)>()(this, value); }
void GUITexture::INTERNAL_set_color(Color& value) { s_TextureSetColor.Get<void (*)(Obj, Color&)>()(this, value); }
void GUITexture::set_texture(zx::Ref<Texture> value) { s_TextureSetTexture.Get<void (*)(Obj, Obj)>()(this, value.Get()); }

zx::Ref<Material> GUIText::get_material() { return RefFrom<Material>(s_TextGetMaterial.Get<Obj (*)(Obj)>()(this)); }

void GUIElement::DescribeMembers(zx::ClassBuilder<GUIElement>&) {}

void GUILayer::DescribeMembers(zx::ClassBuilder<GUILayer>& b)
{
    b.Method<&GUILayer::HitTest>("HitTest");
    b.Method<&GUILayer::INTERNAL_CALL_HitTest>("INTERNAL_CALL_HitTest").Private();
}

void GUITexture::DescribeMembers(zx::ClassBuilder<GUITexture>& b)
{
    b.Method<&GUITexture::get_color>("get_color");
    b.Method<&GUITexture::set_color>("set_color");
    b.Method<&GUITexture::INTERNAL_get_color>("INTERNAL_get_color").Private();
    b.Method<&GUITexture::INTERNAL_set_color>("INTERNAL_set_color").Private();
    b.Method<&GUITexture::set_texture>("set_texture");
}

void GUIText::DescribeMembers(zx::ClassBuilder<GUIText>& b)
{
    b.Method<&GUIText::get_material>("get_material");
}

void RegisterScriptClasses_GUI()
{
    const char* image = zx::kEngineImageName;
    zx::RegisterClass<GUIElement, Behaviour>(image, kEngineNamespace, "GUIElement");
    zx::RegisterClass<GUILayer, Behaviour>(image, kEngineNamespace, "GUILayer");
    zx::RegisterClass<GUITexture, GUIElement>(image, kEngineNamespace, "GUITexture");
    zx::RegisterClass<GUIText, GUIElement>(image, kEngineNamespace, "GUIText");
    DescribeMembersOf<GUIElement>();
    DescribeMembersOf<GUILayer>();
    DescribeMembersOf<GUITexture>();
    DescribeMembersOf<GUIText>();
    RegisterScriptClasses_GUIEvents();
    RegisterScriptClasses_GUIUtility();
    // The style's draw and measure members name GUIContent, registered just above.
    DescribeMembersOf<GUIStyle>();
    RegisterScriptClasses_GUISkin();
    RegisterScriptClasses_GUILayout();
    RegisterScriptClasses_GUILayoutScroll();
    RegisterScriptClasses_GUILayoutUtility();
    RegisterScriptClasses_GUIControls();
}
} // namespace api
