// `Font`, `CharacterInfo` and `FontStyle`: the stubs of the internal calls and the registration.
#include "Runtime/Filters/ScriptApi/FontClasses.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"

namespace api
{
namespace
{
using Obj = zx::Object*;

// Connects the script-visible font to the engine. The ScriptCall objects hold managed signatures,
// and the stubs below cast the looked-up entry to a C++ function pointer and call it with the font
// as first argument. The one piece of state handled here is the rebuild delegate: scripts set it
// through the property, and InvokeTextureRebuilt_Internal fires it. RegisterScriptClasses_Font
// publishes the enumeration, the glyph record and the class. The compiler cannot check a signature
// string against its cast, so both must change together.
ScriptCall s_GetMaterial("VeltoEngine.Font::get_material()");
ScriptCall s_HasCharacter("VeltoEngine.Font::HasCharacter(System.Char)");
ScriptCall s_GetFontNames("VeltoEngine.Font::get_fontNames()");
ScriptCall s_RequestCharacters(
    "VeltoEngine.Font::RequestCharactersInTexture(System.String,System.Int32,VeltoEngine.FontStyle)");
ScriptCall s_GetCharacterInfo(
    "VeltoEngine.Font::GetCharacterInfo(System.Char,VeltoEngine.CharacterInfo&,System.Int32,VeltoEngine.FontStyle)");
ScriptCall s_GetDynamic("VeltoEngine.Font::get_dynamic()");
ScriptCall s_GetFontSize("VeltoEngine.Font::get_fontSize()");
} // namespace

zx::Ref<Material> Font::get_material()
{
    return RefFrom<Material>(s_GetMaterial.Get<Obj (*)(Obj)>()(this));
}

// Takes one UTF-16 code unit, so a character above U+FFFF, which needs a surrogate pair, cannot be
// asked about in a single call.
bool Font::HasCharacter(char16_t c)
{
    return s_HasCharacter.Get<bool (*)(Obj, char16_t)>()(this, c);
}

zx::Ref<zx::Array<zx::Ref<zx::String>>> Font::get_fontNames()
{
    return RefFrom<zx::Array<zx::Ref<zx::String>>>(s_GetFontNames.Get<Obj (*)(Obj)>()(this));
}

// The shorter overloads end here: leaving out the size passes 0 and leaving out the style passes
// Normal. The style crosses as its integer value, so BoldAndItalic arrives as 3.
void Font::RequestCharactersInTexture(zx::Ref<zx::String> characters, int32_t size, FontStyle style)
{
    s_RequestCharacters.Get<void (*)(Obj, zx::String*, int32_t, int32_t)>()(this, characters.Get(), size,
                                                                           int32_t(style));
}

// The record is passed by reference and the result is the engine's bool, so callers should test
// the result before relying on info. The two shorter overloads fill in size 0 and style Normal.
bool Font::GetCharacterInfo(char16_t ch, CharacterInfo& info, int32_t size, FontStyle style)
{
    return s_GetCharacterInfo.Get<bool (*)(Obj, char16_t, CharacterInfo&, int32_t, int32_t)>()(this, ch, info, size,
                                                                                             int32_t(style));
}

bool Font::get_dynamic()
{
    return s_GetDynamic.Get<bool (*)(Obj)>()(this);
}

int32_t Font::get_fontSize()
{
    return s_GetFontSize.Get<int32_t (*)(Obj)>()(this);
}

void Font::InvokeTextureRebuilt_Internal()
{
    // Ctor leaves the delegate null, so a font nobody subscribed to passes through here without
    // effect.
    if (m_FontTextureRebuildCallback)
        m_FontTextureRebuildCallback->Invoke();
}

void Font::DescribeMembers(zx::ClassBuilder<Font>& b)
{
    using F = Font;
    using S = zx::Ref<zx::String>;
    b.Field("m_FontTextureRebuildCallback", &F::m_FontTextureRebuildCallback);
    b.Method<&F::get_material>("get_material").Attribute<WrapperlessIcall>();
    b.Method<&F::HasCharacter>("HasCharacter").Attribute<WrapperlessIcall>();
    b.Method<&F::get_fontNames>("get_fontNames").Attribute<WrapperlessIcall>();
    // The name is overloaded, so the cast is needed to pick one member pointer. The attribute goes
    // on the full overload, whose body is just the internal call; the shorter ones are ordinary
    // C++ forwarders and go without it.
    b.Method<static_cast<void (F::*)(S, int32_t, FontStyle)>(&F::RequestCharactersInTexture)>(
         "RequestCharactersInTexture")
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<void (F::*)(S, int32_t)>(&F::RequestCharactersInTexture)>("RequestCharactersInTexture");
    b.Method<static_cast<void (F::*)(S)>(&F::RequestCharactersInTexture)>("RequestCharactersInTexture");
    b.Method<static_cast<bool (F::*)(char16_t, CharacterInfo&, int32_t, FontStyle)>(&F::GetCharacterInfo)>(
         "GetCharacterInfo")
        .Attribute<WrapperlessIcall>();
    b.Method<static_cast<bool (F::*)(char16_t, CharacterInfo&, int32_t)>(&F::GetCharacterInfo)>("GetCharacterInfo");
    b.Method<static_cast<bool (F::*)(char16_t, CharacterInfo&)>(&F::GetCharacterInfo)>("GetCharacterInfo");
    b.Method<&F::get_dynamic>("get_dynamic").Attribute<WrapperlessIcall>();
    b.Method<&F::get_fontSize>("get_fontSize").Attribute<WrapperlessIcall>();
    b.Method<&F::get_textureRebuildCallback>("get_textureRebuildCallback");
    b.Method<&F::set_textureRebuildCallback>("set_textureRebuildCallback");
    b.Method<&F::InvokeTextureRebuilt_Internal>("InvokeTextureRebuilt_Internal");
}

void RegisterScriptClasses_Font()
{
    const char* image = zx::kEngineImageName;
    // Names and numbers repeat the C++ enumeration by hand; a value added there has to be added
    // here too.
    zx::RegisterEnum<FontStyle>(image, kEngineNamespace, "FontStyle",
                                {{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}});
    zx::RegisterValueType<CharacterInfo>(image, kEngineNamespace, "CharacterInfo", [](zx::ClassBuilder<CharacterInfo>& b) {
        b.Field("index", &CharacterInfo::index);
        b.Field("uv", &CharacterInfo::uv);
        b.Field("vert", &CharacterInfo::vert);
        b.Field("width", &CharacterInfo::width);
        b.Field("size", &CharacterInfo::size);
        b.Field("style", &CharacterInfo::style);
        b.Field("flipped", &CharacterInfo::flipped);
    });
    zx::RegisterClass<Font, Object>(image, kEngineNamespace, "Font");
    DescribeMembersOf<Font>();
}
} // namespace api
