// `Sprite`, `SpriteRenderer` and `Sprites.DataUtility`: the stubs of their internal calls and their
// registration.
#include "Runtime/Graphics/ScriptApi/Sprites.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Obj = zx::Object*;

// Forwards the script-visible sprite members to engine functions named by signature strings. A
// stub asks its ScriptCall for a function pointer of a given C++ type, then calls it with objects
// as raw pointers and structs by value or by reference. RegisterScriptClasses_Sprites makes the
// three classes known first and then fills in their members.
ScriptCall s_SpriteGetRect("VeltoEngine.Sprite::get_rect()");
ScriptCall s_SpriteGetPixelsPerUnit("VeltoEngine.Sprite::get_pixelsPerUnit()");
ScriptCall s_SpriteGetTexture("VeltoEngine.Sprite::get_texture()");
ScriptCall s_SpriteGetTextureRect("VeltoEngine.Sprite::get_textureRect()");
// The ampersand marks a parameter passed by reference, which the stub's function type mirrors as
// Vector2&.
ScriptCall s_SpriteGetTextureRectOffset(
    "VeltoEngine.Sprite::Internal_GetTextureRectOffset(VeltoEngine.Sprite,VeltoEngine.Vector2&)");
ScriptCall s_SpriteGetBorder("VeltoEngine.Sprite::get_border()");
ScriptCall s_SpriteRendererSetSprite("VeltoEngine.SpriteRenderer::SetSprite_INTERNAL(VeltoEngine.Sprite)");
ScriptCall s_SpriteRendererGetColor("VeltoEngine.SpriteRenderer::INTERNAL_get_color(VeltoEngine.Color&)");
ScriptCall s_SpriteRendererSetColor("VeltoEngine.SpriteRenderer::INTERNAL_set_color(VeltoEngine.Color&)");
ScriptCall s_DataUtilityGetInnerUV("VeltoEngine.Sprites.DataUtility::GetInnerUV(VeltoEngine.Sprite)");
ScriptCall s_DataUtilityGetOuterUV("VeltoEngine.Sprites.DataUtility::GetOuterUV(VeltoEngine.Sprite)");
ScriptCall s_DataUtilityGetPadding("VeltoEngine.Sprites.DataUtility::GetPadding(VeltoEngine.Sprite)");
ScriptCall s_DataUtilityGetMinSize(
    "VeltoEngine.Sprites.DataUtility::Internal_GetMinSize(VeltoEngine.Sprite,VeltoEngine.Vector2&)");
} // namespace

// An instance call passes the receiver as the first argument, although the signature string does
// not list it. The function type is written by hand and has to agree with the string in the
// ScriptCall.
Rect Sprite::get_rect() { return s_SpriteGetRect.Get<Rect (*)(Obj)>()(this); }
float Sprite::get_pixelsPerUnit() { return s_SpriteGetPixelsPerUnit.Get<float (*)(Obj)>()(this); }
// The engine hands back an untyped object pointer, which RefFrom turns into a typed reference.
zx::Ref<Texture2D> Sprite::get_texture() { return RefFrom<Texture2D>(s_SpriteGetTexture.Get<Obj (*)(Obj)>()(this)); }
Rect Sprite::get_textureRect() { return s_SpriteGetTextureRect.Get<Rect (*)(Obj)>()(this); }
// The result comes back through output rather than as a return value; get_textureRectOffset passes
// a local in and returns it.
void Sprite::Internal_GetTextureRectOffset(zx::Ref<Sprite> sprite, Vector2& output)
{
    s_SpriteGetTextureRectOffset.Get<void (*)(Obj, Vector2&)>()(sprite.Get(), output);
}
Vector4 Sprite::get_border() { return s_SpriteGetBorder.Get<Vector4 (*)(Obj)>()(this); }

void SpriteRenderer::SetSprite_INTERNAL(zx::Ref<Sprite> sprite)
{
    // Two object pointers of the same type are passed, so swapping them would still compile; the
    // receiver comes first.
    s_SpriteRendererSetSprite.Get<void (*)(Obj, Obj)>()(this, sprite.Get());
}
void SpriteRenderer::INTERNAL_get_color(Color& value) { s_SpriteRendererGetColor.Get<void (*)(Obj, Color&)>()(this, value); }
// The colour travels by reference because the signature has Color&. set_color passes a local copy,
// so its caller's value stays out of reach of the call.
void SpriteRenderer::INTERNAL_set_color(Color& value) { s_SpriteRendererSetColor.Get<void (*)(Obj, Color&)>()(this, value); }

namespace Sprites
{
// The DataUtility queries are static, so the sprite is the first argument and there is no
// receiver.
Vector4 DataUtility::GetInnerUV(zx::Ref<Sprite> sprite) { return s_DataUtilityGetInnerUV.Get<Vector4 (*)(Obj)>()(sprite.Get()); }
Vector4 DataUtility::GetOuterUV(zx::Ref<Sprite> sprite) { return s_DataUtilityGetOuterUV.Get<Vector4 (*)(Obj)>()(sprite.Get()); }
Vector4 DataUtility::GetPadding(zx::Ref<Sprite> sprite) { return s_DataUtilityGetPadding.Get<Vector4 (*)(Obj)>()(sprite.Get()); }
void DataUtility::Internal_GetMinSize(zx::Ref<Sprite> sprite, Vector2& output)
{
    s_DataUtilityGetMinSize.Get<void (*)(Obj, Vector2&)>()(sprite.Get(), output);
}

// Each name string is separate from its method pointer, so renaming a C++ method does not rename
// the registered member.
void DataUtility::DescribeMembers(zx::ClassBuilder<DataUtility>& b)
{
    b.Method<&DataUtility::GetInnerUV>("GetInnerUV");
    b.Method<&DataUtility::GetOuterUV>("GetOuterUV");
    b.Method<&DataUtility::GetPadding>("GetPadding");
    b.Method<&DataUtility::GetMinSize>("GetMinSize");
    // Marked private because GetMinSize is the public form that wraps it.
    b.Method<&DataUtility::Internal_GetMinSize>("Internal_GetMinSize").Private();
}
} // namespace Sprites

void Sprite::DescribeMembers(zx::ClassBuilder<Sprite>& b)
{
    b.Method<&Sprite::get_rect>("get_rect");
    b.Method<&Sprite::get_pixelsPerUnit>("get_pixelsPerUnit");
    b.Method<&Sprite::get_texture>("get_texture");
    b.Method<&Sprite::get_textureRect>("get_textureRect");
    b.Method<&Sprite::get_textureRectOffset>("get_textureRectOffset");
    // Registered although private, like the other helpers that public members forward to.
    b.Method<&Sprite::Internal_GetTextureRectOffset>("Internal_GetTextureRectOffset").Private();
    b.Method<&Sprite::get_border>("get_border");
}

void SpriteRenderer::DescribeMembers(zx::ClassBuilder<SpriteRenderer>& b)
{
    b.Method<&SpriteRenderer::set_sprite>("set_sprite");
    b.Method<&SpriteRenderer::SetSprite_INTERNAL>("SetSprite_INTERNAL").Private();
    b.Method<&SpriteRenderer::get_color>("get_color");
    b.Method<&SpriteRenderer::set_color>("set_color");
    b.Method<&SpriteRenderer::INTERNAL_get_color>("INTERNAL_get_color").Private();
    b.Method<&SpriteRenderer::INTERNAL_set_color>("INTERNAL_set_color").Private();
}

void RegisterScriptClasses_Sprites()
{
    const char* image = zx::kEngineImageName;
    // The second template argument names the base class and repeats the C++ inheritance, so the
    // two must be changed together.
    zx::RegisterClass<Sprite, Object>(image, kEngineNamespace, "Sprite");
    zx::RegisterClass<SpriteRenderer, Renderer>(image, kEngineNamespace, "SpriteRenderer");
    // This class has its own namespace string, and zx::Object as its base since it holds only
    // static members.
    zx::RegisterClass<Sprites::DataUtility, zx::Object>(image, "VeltoEngine.Sprites", "DataUtility");
    // Members are described after all three registrations, so a signature that names Sprite, such
    // as that of GetInnerUV, refers to a class already registered.
    DescribeMembersOf<Sprite>();
    DescribeMembersOf<SpriteRenderer>();
    DescribeMembersOf<Sprites::DataUtility>();
}
} // namespace api
