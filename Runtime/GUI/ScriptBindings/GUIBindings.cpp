// Native bindings of `GUILayer`, `GUITexture` and `GUIText`.
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/GUI/GUIElement.h"
#include "Runtime/GUI/GUIText.h"
#include "Runtime/GUI/GUITexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"

namespace
{
using GUILayerSelf = ReadOnlyScriptingObjectOfType<GUILayer>;
using GUITextureSelf = ReadOnlyScriptingObjectOfType<GUITexture>;
using GUITextSelf = ReadOnlyScriptingObjectOfType<GUIText>;

// Only x and y take part in the test; z is dropped.
ScriptingObjectPtr GUILayer_CUSTOM_INTERNAL_CALL_HitTest(GUILayerSelf self, const Vector3f& position)
{
    return Scripting::ScriptingWrapperFor(self->HitTest(Vector2f(position.x, position.y)));
}

void GUITexture_CUSTOM_INTERNAL_get_color(GUITextureSelf self, ColorRGBAf& value) { value = self->GetColor(); }
void GUITexture_CUSTOM_INTERNAL_set_color(GUITextureSelf self, const ColorRGBAf& value) { self->SetColor(value); }

// Goes by instance id instead of the wrapper's own pointer, so the object is looked up afresh, and
// a failed lookup hands null to SetTexture.
void GUITexture_Set_Custom_PropTexture(GUITextureSelf self, ScriptingObjectOfType<Texture> texture)
{
    // A destroyed texture counts as none.
    self->SetTexture(PPtr<Texture>::FromInstanceID(texture.GetInstanceID()).Resolve());
}

// Reading this property can change the text: it makes sure the text has a material of its own, so
// that edits from script do not reach other users of a shared one.
ScriptingObjectPtr GUIText_Get_Custom_PropMaterial(GUITextSelf self)
{
    GUIText& text = *self;
    Velto::Material* material = text.GetMaterial();
    // A text without a material starts from the built-in font material, which gives the
    // instantiation below something to copy.
    if (material == nullptr)
        material = GetBuiltinResourceManager().GetResource<Velto::Material>("Font.mat");
    Velto::Material* copy = Velto::Material::GetInstantiatedMaterial(material, &text, false);
    // When the material already belongs to this text the same pointer comes back, and setting it
    // again is skipped.
    if (copy != material)
        text.SetMaterial(copy);
    return Scripting::ScriptingWrapperFor(copy);
}
} // namespace

// The macro turns each entry of the included list into a registration. The list comes after the
// functions because it refers to them by name.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/GUI/ScriptBindings/GUIInternalCalls.inc"
#undef INTERNAL_CALL
