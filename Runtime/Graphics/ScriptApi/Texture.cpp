// `Texture`, `RenderTexture` and `TextureFormat`: the stubs of their internal calls and their registration.
#include "Runtime/Graphics/ScriptApi/Texture.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Obj = zx::Object*;

// Forwards texture members to engine functions named by signature strings and registers the
// classes with the script runtime. A stub obtains a typed function pointer from its ScriptCall,
// passes objects on as raw pointers and wraps returned objects as typed references again.
// Registration runs in a fixed order: the format enum, the base class, the two derived classes,
// and then the members of all three.
ScriptCall s_TextureGetWidth("VeltoEngine.Texture::Internal_GetWidth(VeltoEngine.Texture)");
ScriptCall s_TextureGetHeight("VeltoEngine.Texture::Internal_GetHeight(VeltoEngine.Texture)");
ScriptCall s_RenderTextureGetWidth("VeltoEngine.RenderTexture::Internal_GetWidth(VeltoEngine.RenderTexture)");
ScriptCall s_RenderTextureGetHeight("VeltoEngine.RenderTexture::Internal_GetHeight(VeltoEngine.RenderTexture)");
// The signature text does not tell static calls from instance calls. get_active() is called with
// no arguments, while Create() has equally empty parentheses but receives the object as its first
// argument.
ScriptCall s_RenderTextureGetActive("VeltoEngine.RenderTexture::get_active()");
ScriptCall s_RenderTextureSetActive("VeltoEngine.RenderTexture::set_active(VeltoEngine.RenderTexture)");
ScriptCall s_RenderTextureCreate("VeltoEngine.RenderTexture::Create()");
ScriptCall s_RenderTextureIsCreated("VeltoEngine.RenderTexture::IsCreated()");
// Adjacent literals join into one signature, so the seam must add no space and lose no comma. The
// parameter order is that of Internal_Create.
ScriptCall s_Texture2DCreate("VeltoEngine.Texture2D::Internal_Create(VeltoEngine.Texture2D,System.Int32,System.Int32,"
                             "VeltoEngine.TextureFormat,System.Boolean,System.Boolean,System.IntPtr)");
ScriptCall s_Texture2DWhite("VeltoEngine.Texture2D::get_whiteTexture()");
// The texture is listed as an explicit first parameter and the colour as a reference, which the
// static INTERNAL_CALL_SetPixel follows.
ScriptCall s_Texture2DSetPixel(
    "VeltoEngine.Texture2D::INTERNAL_CALL_SetPixel(VeltoEngine.Texture2D,System.Int32,System.Int32,VeltoEngine.Color&)");
ScriptCall s_Texture2DApply("VeltoEngine.Texture2D::Apply(System.Boolean,System.Boolean)");
ScriptCall s_Texture2DReadPixels("VeltoEngine.Texture2D::INTERNAL_CALL_ReadPixels(VeltoEngine.Texture2D,"
                                 "VeltoEngine.Rect&,System.Int32,System.Int32,System.Boolean)");
ScriptCall s_Texture2DEncodeToPNG("VeltoEngine.Texture2D::EncodeToPNG()");
ScriptCall s_Texture2DGetPixelBilinear("VeltoEngine.Texture2D::GetPixelBilinear(System.Single,System.Single)");
// This is the full form with block and mip level; the shorter overload below fills in the missing
// arguments before it gets here.
ScriptCall s_Texture2DSetPixels("VeltoEngine.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,"
                                "VeltoEngine.Color[],System.Int32)");
ScriptCall s_Texture2DLoadImage("VeltoEngine.Texture2D::LoadImage(System.Byte[])");
} // namespace

Color Texture2D::GetPixelBilinear(float u, float v)
{
    // The colour is returned by value here, unlike in SetPixel, where it is passed by reference.
    return s_Texture2DGetPixelBilinear.Get<Color (*)(Obj, float, float)>()(this, u, v);
}

// Covers a whole mip level by halving the base size once per level. For a 256x64 texture at level
// 7 the shifts give 2 and 0, and the block becomes 2x1. The level must lie between 0 and 31, since
// shifting a 32-bit value further has no defined result.
void Texture2D::SetPixels(zx::Ref<zx::Array<Color>> colors, int32_t miplevel)
{
    int32_t w = get_width() >> miplevel;
    int32_t h = get_height() >> miplevel;
    // The smallest level of a mip chain is still one pixel on each side, so a side that shifts
    // down to 0 is raised to 1.
    SetPixels(0, 0, w < 1 ? 1 : w, h < 1 ? 1 : h, colors, miplevel);
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                          zx::Ref<zx::Array<Color>> colors, int32_t miplevel)
{
    // The array is itself a runtime object and so goes through as an object pointer; its element
    // type appears only in the signature string.
    s_Texture2DSetPixels.Get<void (*)(Obj, int32_t, int32_t, int32_t, int32_t, Obj, int32_t)>()(
        this, x, y, blockWidth, blockHeight, colors.Get(), miplevel);
}

bool Texture2D::LoadImage(zx::Ref<zx::Array<uint8_t>> data)
{
    return s_Texture2DLoadImage.Get<bool (*)(Obj, Obj)>()(this, data.Get());
}

// Nothing is returned: the texture object is passed in as mono and must already exist when the
// call is made.
void Texture2D::Internal_Create(zx::Ref<Texture2D> mono, int32_t width, int32_t height, TextureFormat format,
                                bool mipmap, bool linear, intptr_t nativeTex)
{
    // The format is passed as the enum itself, so the underlying type of TextureFormat is part of
    // this call's binary interface.
    s_Texture2DCreate.Get<void (*)(Obj, int32_t, int32_t, TextureFormat, bool, bool, intptr_t)>()(
        mono.Get(), width, height, format, mipmap, linear, nativeTex);
}

zx::Ref<Texture2D> Texture2D::get_whiteTexture()
{
    // A static property, so the function type has no parameters and no receiver is passed.
    return RefFrom<Texture2D>(s_Texture2DWhite.Get<Obj (*)()>()());
}

// The texture comes in as self rather than this because the function is static; the order of the
// remaining arguments follows the signature string.
void Texture2D::INTERNAL_CALL_SetPixel(zx::Ref<Texture2D> self, int32_t x, int32_t y, Color& color)
{
    s_Texture2DSetPixel.Get<void (*)(Obj, int32_t, int32_t, Color&)>()(self.Get(), x, y, color);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    // Both flags are bool, so swapping them would compile without complaint; updateMipmaps has to
    // stay first.
    s_Texture2DApply.Get<void (*)(Obj, bool, bool)>()(this, updateMipmaps, makeNoLongerReadable);
}

void Texture2D::INTERNAL_CALL_ReadPixels(zx::Ref<Texture2D> self, Rect& source, int32_t destX, int32_t destY,
                                         bool recalculateMipMaps)
{
    // The source rectangle goes by reference, as Rect& in the signature requires, while the
    // destination is two plain integers.
    s_Texture2DReadPixels.Get<void (*)(Obj, Rect&, int32_t, int32_t, bool)>()(self.Get(), source, destX, destY,
                                                                              recalculateMipMaps);
}

zx::Ref<zx::Array<uint8_t>> Texture2D::EncodeToPNG()
{
    // The call yields a plain object pointer. The static_cast does no check at run time and relies
    // on the engine returning a byte array, as the declared return type says.
    return zx::Ref<zx::Array<uint8_t>>(
        static_cast<zx::Array<uint8_t>*>(s_Texture2DEncodeToPNG.Get<zx::Object* (*)(Obj)>()(this)));
}

int32_t Texture::Internal_GetWidth(zx::Ref<Texture> t)
{
    return s_TextureGetWidth.Get<int32_t (*)(Obj)>()(t.Get());
}

int32_t Texture::Internal_GetHeight(zx::Ref<Texture> t)
{
    return s_TextureGetHeight.Get<int32_t (*)(Obj)>()(t.Get());
}

// Bound to its own engine call, separate from the one behind Texture::Internal_GetWidth, and so is
// the height below.
int32_t RenderTexture::Internal_GetWidth(zx::Ref<RenderTexture> rt)
{
    return s_RenderTextureGetWidth.Get<int32_t (*)(Obj)>()(rt.Get());
}

int32_t RenderTexture::Internal_GetHeight(zx::Ref<RenderTexture> rt)
{
    return s_RenderTextureGetHeight.Get<int32_t (*)(Obj)>()(rt.Get());
}

zx::Ref<RenderTexture> RenderTexture::get_active()
{
    // The active render texture is static state held by the engine; this reads it, set_active
    // replaces it, and no copy is kept here.
    return RefFrom<RenderTexture>(s_RenderTextureGetActive.Get<Obj (*)()>()());
}

void RenderTexture::set_active(zx::Ref<RenderTexture> value)
{
    s_RenderTextureSetActive.Get<void (*)(Obj)>()(value.Get());
}

// The engine's bool is handed back unchanged, so a caller can test whether the call succeeded.
bool RenderTexture::Create() { return s_RenderTextureCreate.Get<bool (*)(Obj)>()(this); }

bool RenderTexture::IsCreated() { return s_RenderTextureIsCreated.Get<bool (*)(Obj)>()(this); }

void Texture::DescribeMembers(zx::ClassBuilder<Texture>& b)
{
    b.Method<&Texture::get_width>("get_width");
    b.Method<&Texture::get_height>("get_height");
    // The static helpers are registered too, but as private, which leaves the width and height
    // properties as the public way in.
    b.Method<&Texture::Internal_GetWidth>("Internal_GetWidth").Private();
    b.Method<&Texture::Internal_GetHeight>("Internal_GetHeight").Private();
}

void Texture2D::DescribeMembers(zx::ClassBuilder<Texture2D>& b)
{
    using T = Texture2D;
    // The constructor is overloaded, so a cast has to pick each version; a bare &T::Ctor would be
    // ambiguous. Both are registered as .ctor, the name .NET metadata gives to instance
    // constructors, and differ only in their parameter types.
    b.Method<static_cast<void (T::*)(int32_t, int32_t)>(&T::Ctor)>(".ctor");
    b.Method<static_cast<void (T::*)(int32_t, int32_t, TextureFormat, bool)>(&T::Ctor)>(".ctor");
    b.Method<&T::Internal_Create>("Internal_Create").Private();
    b.Method<&T::get_whiteTexture>("get_whiteTexture");
    b.Method<&T::SetPixel>("SetPixel");
    b.Method<&T::INTERNAL_CALL_SetPixel>("INTERNAL_CALL_SetPixel").Private();
    // The cast selects the two-flag version, and the next line registers the version without
    // parameters under the same name.
    b.Method<static_cast<void (T::*)(bool, bool)>(&T::Apply)>("Apply");
    b.Method<static_cast<void (T::*)()>(&T::Apply)>("Apply");
    b.Method<&T::ReadPixels>("ReadPixels");
    b.Method<&T::INTERNAL_CALL_ReadPixels>("INTERNAL_CALL_ReadPixels").Private();
    b.Method<&T::EncodeToPNG>("EncodeToPNG");
    b.Method<&T::GetPixelBilinear>("GetPixelBilinear");
    using Colors = zx::Ref<zx::Array<Color>>;
    // Four overloads share the name SetPixels, so the parameter lists alone tell them apart. A new
    // overload needs its own cast line here.
    b.Method<static_cast<void (T::*)(Colors)>(&T::SetPixels)>("SetPixels");
    b.Method<static_cast<void (T::*)(Colors, int32_t)>(&T::SetPixels)>("SetPixels");
    b.Method<static_cast<void (T::*)(int32_t, int32_t, int32_t, int32_t, Colors, int32_t)>(&T::SetPixels)>(
        "SetPixels");
    b.Method<static_cast<void (T::*)(int32_t, int32_t, int32_t, int32_t, Colors)>(&T::SetPixels)>("SetPixels");
    b.Method<&T::LoadImage>("LoadImage");
}

void RenderTexture::DescribeMembers(zx::ClassBuilder<RenderTexture>& b)
{
    // Width and height are registered here as well as on Texture, because this class has its own
    // internal calls for them.
    b.Method<&RenderTexture::get_width>("get_width");
    b.Method<&RenderTexture::get_height>("get_height");
    b.Method<&RenderTexture::Internal_GetWidth>("Internal_GetWidth").Private();
    b.Method<&RenderTexture::Internal_GetHeight>("Internal_GetHeight").Private();
    b.Method<&RenderTexture::get_active>("get_active");
    b.Method<&RenderTexture::set_active>("set_active");
    b.Method<&RenderTexture::Create>("Create");
    b.Method<&RenderTexture::IsCreated>("IsCreated");
}

void RegisterScriptClasses_Graphics()
{
    const char* image = zx::kEngineImageName;
    // The names and numbers are written out by hand and must agree with the C++ enum. The values
    // have gaps, such as 6, 8, 9 and 11, so a value is not a position in the list. Each alias at
    // the end repeats the number of a current name: PVRTC_2BPP_RGB and PVRTC_RGB2 are both 30.
    zx::Class* format = zx::RegisterEnum<TextureFormat>(
        image, kEngineNamespace, "TextureFormat",
        {{"Alpha8", 1}, {"ARGB4444", 2}, {"RGB24", 3}, {"RGBA32", 4}, {"ARGB32", 5}, {"RGB565", 7}, {"DXT1", 10},
         {"DXT5", 12}, {"RGBA4444", 13}, {"BGRA32", 14}, {"PVRTC_RGB2", 30}, {"PVRTC_RGBA2", 31},
         {"PVRTC_RGB4", 32}, {"PVRTC_RGBA4", 33}, {"ETC_RGB4", 34}, {"ATC_RGB4", 35}, {"ATC_RGBA8", 36},
         {"ATF_RGB_DXT1", 38}, {"ATF_RGBA_JPG", 39}, {"ATF_RGB_JPG", 40}, {"EAC_R", 41}, {"EAC_R_SIGNED", 42},
         {"EAC_RG", 43}, {"EAC_RG_SIGNED", 44}, {"ETC2_RGB", 45}, {"ETC2_RGBA1", 46}, {"ETC2_RGBA8", 47},
         {"ASTC_RGB_4x4", 48}, {"ASTC_RGB_5x5", 49}, {"ASTC_RGB_6x6", 50}, {"ASTC_RGB_8x8", 51},
         {"ASTC_RGB_10x10", 52}, {"ASTC_RGB_12x12", 53}, {"ASTC_RGBA_4x4", 54}, {"ASTC_RGBA_5x5", 55},
         {"ASTC_RGBA_6x6", 56}, {"ASTC_RGBA_8x8", 57}, {"ASTC_RGBA_10x10", 58}, {"ASTC_RGBA_12x12", 59},
         // Obsolete aliases kept for older scripts.
         {"PVRTC_2BPP_RGB", 30}, {"PVRTC_2BPP_RGBA", 31}, {"PVRTC_4BPP_RGB", 32}, {"PVRTC_4BPP_RGBA", 33}});
    // Pairs each alias with the message that points to its replacement. An alias must also be in
    // the enum list above, because the field that FindField returns is used directly.
    const std::pair<const char*, const char*> obsolete[] = {{"PVRTC_2BPP_RGB", "Use PVRTC_RGB2"},
                                                            {"PVRTC_2BPP_RGBA", "Use PVRTC_RGBA2"},
                                                            {"PVRTC_4BPP_RGB", "Use PVRTC_RGB4"},
                                                            {"PVRTC_4BPP_RGBA", "Use PVRTC_RGBA4"}};
    // The attribute goes on the alias field alone, so PVRTC_RGB2 stays unmarked although it shares
    // the value 30 with PVRTC_2BPP_RGB.
    for (const auto& [alias, message] : obsolete)
        format->FindField(alias)->attributes.push_back(zx::MakeAttribute<ObsoleteAttribute>(message));
    // Texture comes first because the next two registrations name it as their base class.
    zx::RegisterClass<Texture, Object>(image, kEngineNamespace, "Texture");
    zx::RegisterClass<Texture2D, Texture>(image, kEngineNamespace, "Texture2D");
    zx::RegisterClass<RenderTexture, Texture>(image, kEngineNamespace, "RenderTexture");
    // Describing members last means that each of the three classes is already registered when a
    // member signature mentions it, as Internal_Create does with Texture2D.
    DescribeMembersOf<Texture>();
    DescribeMembersOf<Texture2D>();
    DescribeMembersOf<RenderTexture>();
}
} // namespace api
