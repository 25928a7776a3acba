// Native bindings of `Sprite`, `SpriteRenderer` and `Sprites.DataUtility`.
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

// Carries script calls on sprites and sprite renderers to the native objects, mostly by reading
// one field or calling one getter. The self wrappers stand in for raw script object pointers in
// the call signature, so these asserts stop the build if one can no longer be passed as a single
// pointer. Structures go back either as return values or through a reference the caller supplies.
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Sprite>>);
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<SpriteRenderer>>);

namespace
{
using SpriteSelf = ReadOnlyScriptingObjectOfType<Sprite>;
using SpriteRendererSelf = ReadOnlyScriptingObjectOfType<SpriteRenderer>;

Rectf Sprite_Get_Custom_PropRect(SpriteSelf self) { return self->m_Rect; }
float Sprite_Get_Custom_PropPixelsPerUnit(SpriteSelf self) { return self->m_PixelsToUnits; }

ScriptingObjectPtr Sprite_Get_Custom_PropTexture(SpriteSelf self)
{
    return Scripting::ScriptingWrapperFor(self->GetRenderDataForPlayMode().texture.Resolve());
}

Rectf Sprite_Get_Custom_PropTextureRect(SpriteSelf self)
{
    const SpriteRenderData& rd = self->GetRenderDataForPlayMode();
    // Under tight packing no rectangle describes the sprite's place in the texture, so an
    // exception is raised instead of returning a misleading one.
    if (rd.IsTightlyPacked())
        Scripting::RaiseMonoException("Sprite is not rectangle-packed. TextureRect is invalid.");
    return rd.textureRect;
}

void Sprite_CUSTOM_Internal_GetTextureRectOffset(SpriteSelf sprite, Vector2f& output)
{
    const SpriteRenderData& rd = sprite->GetRenderDataForPlayMode();
    if (rd.IsTightlyPacked())
        Scripting::RaiseMonoException("Sprite is not rectangle-packed. TextureRectOffset is invalid.");
    output = rd.textureRectOffset;
}

Vector4f Sprite_Get_Custom_PropBorder(SpriteSelf self) { return self->m_Border; }

void SpriteRenderer_CUSTOM_SetSprite_INTERNAL(SpriteRendererSelf self, ScriptingObjectOfType<Sprite> sprite)
{
    SpriteRenderer& renderer = *self;
    // The sprite is handed over by instance ID and is not dereferenced here, whereas the renderer
    // must resolve.
    renderer.SetSprite(PPtr<Sprite>::FromInstanceID(sprite.GetInstanceID()));
}

void SpriteRenderer_CUSTOM_INTERNAL_get_color(SpriteRendererSelf self, ColorRGBAf& value) { value = self->GetColor(); }
void SpriteRenderer_CUSTOM_INTERNAL_set_color(SpriteRendererSelf self, const ColorRGBAf& value) { self->SetColor(value); }

Vector4f DataUtility_CUSTOM_GetInnerUV(SpriteSelf sprite) { return sprite->GetInnerUVs(); }
Vector4f DataUtility_CUSTOM_GetOuterUV(SpriteSelf sprite) { return sprite->GetOuterUVs(); }
Vector4f DataUtility_CUSTOM_GetPadding(SpriteSelf sprite) { return sprite->GetPadding(); }

void DataUtility_CUSTOM_Internal_GetMinSize(SpriteSelf sprite, Vector2f& output)
{
    // Border is left, bottom, right, top in pixels. A border of (4, 6, 8, 10) gives 4 + 8 = 12 by
    // 6 + 10 = 16, the size at which the fixed edges meet and the centre vanishes.
    const Vector4f& border = sprite->m_Border;
    output = Vector2f(border.x + border.z, border.y + border.w);
}
} // namespace

// Makes each entry of the included list a registration. The bindings have internal linkage, so the
// list has to be expanded in this file.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Graphics/ScriptBindings/SpriteInternalCalls.inc"
#undef INTERNAL_CALL
