// Native bindings of `Texture`, `Texture2D` and `RenderTexture`.
#include <cstring>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

// Implements the script calls of textures and render targets on the native objects. Calls that
// read or write pixels first go through ReadableTexture, which raises a script exception for a
// texture without accessible memory; creation, image loading and the size queries do not. Script
// arrays are checked for null and then handed on as a pointer with a length, and results return as
// script wrappers or new script arrays. The asserts keep the wrapper arguments passable as single
// pointers.
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Texture>>);
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<RenderTexture>>);
static_assert(kIsSinglePointerArgument<ReadOnlyScriptingObjectOfType<Texture2D>>);
static_assert(kIsSinglePointerArgument<ScriptingObjectOfType<Texture2D>>);

namespace
{
using TextureSelf = ReadOnlyScriptingObjectOfType<Texture>;
using RenderTextureSelf = ReadOnlyScriptingObjectOfType<RenderTexture>;
using Texture2DSelf = ReadOnlyScriptingObjectOfType<Texture2D>;

// Resolves the script object and checks access in one step, so a binding that uses the returned
// reference cannot forget the check.
Texture2D& ReadableTexture(Texture2DSelf self)
{
    Texture2D& texture = *self;
    if (!texture.IsReadable())
        Scripting::RaiseMonoException("Texture '%s' is not readable, the texture memory can not be accessed from "
                                      "scripts. You can make the texture readable in the Texture Import Settings.",
                                      texture.GetName());
    return texture;
}

void Texture2D_CUSTOM_Internal_Create(ScriptingObjectOfType<Texture2D> mono, int width, int height, int format,
                                      ScriptingBool mipmap, ScriptingBool linear, intptr_t nativeTex)
{
    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(kTexture2DClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    // A produced object gets its default field values from Reset, so this has to come before
    // InitTexture puts the real size and format in place.
    texture->Reset();
    if (!texture->InitTexture(width, height, TextureFormat(format), mipmap ? 1 : 0, 1, nativeTex))
    {
        // The texture is not tied to the script object yet, so nothing else would release it. It
        // must go before the raise, which leaves this function.
        DestroySingleObject(texture);
        Scripting::RaiseMonoException("Failed to create texture because of invalid parameters.");
    }
    // The colour space is in place before the awake call below: 0 for linear data, 1 otherwise.
    texture->SetStoredColorSpaceNoDirtyNoApply(linear ? 0 : 1);
    // Connected before the awake, so the texture already has its script object when it wakes, and
    // only after InitTexture succeeded, so a failed creation leaves the script object unattached.
    Scripting::ConnectScriptingWrapperToObject(mono.GetScriptingObject(), texture);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

ScriptingObjectPtr Texture2D_Get_Custom_PropWhiteTexture()
{
    return Scripting::ScriptingWrapperFor(builtintex::GetWhiteTexture());
}

void Texture2D_CUSTOM_INTERNAL_CALL_SetPixel(Texture2DSelf self, int x, int y, const ColorRGBAf& color)
{
    // The 0 is the mip level; scripts reach other levels through SetPixels.
    ReadableTexture(self).SetPixel(0, x, y, color);
}

void Texture2D_CUSTOM_Apply(Texture2DSelf self, ScriptingBool updateMipmaps, ScriptingBool makeNoLongerReadable)
{
    ReadableTexture(self).Apply(updateMipmaps != 0, makeNoLongerReadable != 0);
}

void Texture2D_CUSTOM_INTERNAL_CALL_ReadPixels(Texture2DSelf self, const Rectf& source, int destX, int destY,
                                               ScriptingBool recalculateMipMaps)
{
    Texture2D& texture = ReadableTexture(self);
    // This flag is shared by all textures, so it can refuse a read into a destination that is
    // itself readable.
    if (!Texture2D::s_ScreenReadAllowed)
        Scripting::RaiseSecurityException("Reading from the screen is not allowed when you have used a downloaded "
                                          "texture without proper crossdomain.xml authorization");
    // There may be no device; the read then counts as not flipped.
    GfxDevice* device = GetUncheckedGfxDevice();
    const bool flipped = device != nullptr && device->GetInvertProjectionMatrix();
    // The casts drop fractions: a source at x 10.7 with width 64.9 reads 64 pixels from column 10.
    texture.ReadPixels(0, int(source.x), int(source.y), int(source.width), int(source.height), destX, destY, flipped,
                       recalculateMipMaps != 0);
}

ColorRGBAf Texture2D_CUSTOM_GetPixelBilinear(Texture2DSelf self, float u, float v)
{
    return ReadableTexture(self).GetPixelBilinear(0, u, v);
}

void Texture2D_CUSTOM_SetPixels(Texture2DSelf self, int x, int y, int blockWidth, int blockHeight,
                                ScriptingArrayPtr colors, int miplevel)
{
    Texture2D& texture = ReadableTexture(self);
    if (colors == nullptr)
        Scripting::RaiseNullException("colors");
    // Counted in colours, not bytes. The count travels with the pointer because the block size the
    // script gave need not match the array.
    const uintptr_t count = scripting_array_length(colors);
    // An empty array has no element 0 to point at, so it is passed as null with a count of 0.
    const ColorRGBAf* pixels =
        count ? static_cast<const ColorRGBAf*>(scripting_array_element_ptr(colors, 0, sizeof(ColorRGBAf))) : nullptr;
    texture.SetPixels(x, y, blockWidth, blockHeight, int(count), pixels, miplevel, 0);
}

ScriptingBool Texture2D_CUSTOM_LoadImage(Texture2DSelf self, ScriptingArrayPtr data)
{
    // No readability check here: the old pixels are not read, as the decoded image replaces them.
    Texture2D& texture = *self;
    if (data == nullptr)
        Scripting::RaiseNullException("data");
    const TextureFormat format = texture.GetTextureFormat();
    // A texture that is DXT compressed now gets the loaded image compressed to DXT with dithering;
    // for the other formats it is stored uncompressed. The format is read before loading, which
    // may change it.
    const LoadImageCompression compression =
        format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5 ? kLoadImageDXTCompressDithered
                                                                                        : kLoadImageUncompressed;
    const uintptr_t size = scripting_array_length(data);
    const uint8_t* bytes = size ? static_cast<const uint8_t*>(scripting_array_element_ptr(data, 0, 1)) : nullptr;
    return LoadMemoryBufferIntoTexture(texture, bytes, size, compression, false);
}

ScriptingArrayPtr Texture2D_CUSTOM_EncodeToPNG(Texture2DSelf self)
{
    Texture2D& texture = ReadableTexture(self);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    // A failed encoding gives the script null, not an exception.
    if (!EncodeToPNG(texture, bytes))
        return nullptr;
    ScriptingClassPtr byteClass = scripting_class_from_fullname("mscorlib.dll", "System", "Byte");
    // The script needs an array owned by its own runtime, so the bytes are copied out of the
    // temporary buffer, which is freed on return.
    ScriptingArrayPtr array = scripting_array_new(byteClass, 1, bytes.size());
    if (!bytes.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, 1), bytes.data(), bytes.size());
    return array;
}

// Plain textures report the size of their data, while render textures below report the size of the
// target.
int Texture_CUSTOM_Internal_GetWidth(TextureSelf t) { return t->GetDataWidth(); }
int Texture_CUSTOM_Internal_GetHeight(TextureSelf t) { return t->GetDataHeight(); }
int RenderTexture_CUSTOM_Internal_GetWidth(RenderTextureSelf rt) { return rt->GetWidth(); }
int RenderTexture_CUSTOM_Internal_GetHeight(RenderTextureSelf rt) { return rt->GetHeight(); }
bool RenderTexture_CUSTOM_Create(RenderTextureSelf rt) { return rt->Create(); }
bool RenderTexture_CUSTOM_IsCreated(RenderTextureSelf rt) { return rt->IsCreated(); }

ScriptingObjectPtr RenderTexture_Get_Custom_PropActive()
{
    return Scripting::ScriptingWrapperFor(RenderTexture::GetActive());
}

void RenderTexture_Set_Custom_PropActive(RenderTextureSelf value)
{
    // Only the pointer is taken, without dereferencing it here, and both calls below get the same
    // one.
    RenderTexture* rt = value.GetPtr();
    RenderTexture::SetActive(rt, 0, kCubeFaceUnknown, 0);
    // Follows SetActive so that the sRGB write state is chosen for the target that has just become
    // active.
    RenderTexture::FindAndSetSRGBWrite(rt);
}
} // namespace

// The bindings above are invisible outside this file, so their registrations are expanded here
// from the shared list.
#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Graphics/ScriptBindings/TextureInternalCalls.inc"
#undef INTERNAL_CALL
