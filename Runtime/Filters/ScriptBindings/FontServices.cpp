// The engine's font services: the glyph-cache texture as a Texture2D, the built-in font resource and the
// script rebuild notice. They live here, above both the font and the texture, script and resource
// subsystems, and are installed at runtime initialization.
#include <cstring>
#include <vector>

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Filters/Misc/Font.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Misc/Resources/BuiltinResourceManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"

namespace
{
// Looks the texture up by instance ID on each call and caches nothing, so a texture that is gone
// or is not a Texture2D gives null. The glyph operations of the class below start from this result
// and give up when it is null.
Texture2D* GlyphTexture(const Font& font)
{
    Object* object = PPtrToObject(font.m_Texture.GetInstanceID());
    return object && object->IsDerivedFrom(kTexture2DClassID) ? static_cast<Texture2D*>(object) : nullptr;
}

void UploadRows(Texture2D& texture, int x, int y, int width, int height, const uint8_t* rows)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    // Without a device or with an empty rectangle there is nothing to send; a glyph without pixels
    // ends here.
    if (!device || width <= 0 || height <= 0)
        return;
    // Alpha8 holds one byte per texel, so the byte count is simply width times height: a 64 by 32
    // block is 2048 bytes.
    device->UploadTextureSubData2D(texture.GetUnscaledTextureID(), rows, width * height, 0, x, y, width, height,
                                   kTexFormatAlpha8, texture.GetActiveTextureColorSpace());
}

class EngineFontServices : public IFontServices
{
public:
    bool IsGlyphTexture(const Font& font) override { return GlyphTexture(font) != nullptr; }

    bool ResetGlyphTexture(Font& font, int width, int height, bool keepInMemory) override
    {
        Texture2D* texture = GlyphTexture(font);
        if (!texture)
            return false;
        // The texture is made readable before either path below clears or uploads its image.
        if (keepInMemory)
            texture->SetIsReadable(true);
        // Storage is rebuilt when size or format differ or nothing has been uploaded yet. In other
        // cases the existing texture is kept and just cleared, which avoids a new allocation.
        if (texture->GetDataWidth() != width || texture->GetDataHeight() != height || !texture->IsUploaded() ||
            texture->GetTextureFormat() != kTexFormatAlpha8)
        {
            if (!texture->InitTexture(width, height, kTexFormatAlpha8, 0, 1))
                return false;
            // The image is cleared before the upload, so the device copy starts out empty as well.
            ClearImage(*texture);
            texture->UpdateImageDataDontTouchMipmap();
            return true;
        }
        // The CPU copy stays in step in both modes, so a texture uploaded again after a device reset
        // shows the glyphs and not stale texels.
        ClearImage(*texture);
        if (keepInMemory)
            texture->UpdateImageDataDontTouchMipmap();
        else
        {
            // Here zeros go directly to the device as one rectangle over the whole texture, in
            // place of an upload of the CPU image.
            const std::vector<uint8_t> zeros(size_t(width) * size_t(height), 0);
            UploadRows(*texture, 0, 0, width, height, zeros.data());
        }
        return true;
    }

    void WriteGlyph(Font& font, int x, int y, int width, int height, int pitch, const uint8_t* pixels,
                    bool deferUpload) override
    {
        Texture2D* texture = GlyphTexture(font);
        if (!texture || !pixels)
            return;
        const int texWidth = texture->GetDataWidth(), texHeight = texture->GetDataHeight();
        // A glyph crossing an edge is dropped whole, not cut. In a texture 256 wide, x 246 with
        // width 10 just fits, while x 250 gives 260 and returns.
        if (x < 0 || y < 0 || x + width > texWidth || y + height > texHeight)
            return;
        // Source rows are pitch bytes apart and target rows texWidth bytes apart, so they are
        // copied one by one. With texWidth 256, y 2, row 1 and x 5, the bytes land at offset 3 *
        // 256 + 5 = 773. A texture without a CPU image skips the copy.
        if (uint8_t* data = texture->GetRawImageData())
            for (int row = 0; row < height; ++row)
                std::memcpy(data + size_t(y + row) * size_t(texWidth) + size_t(x), pixels + size_t(row) * size_t(pitch),
                            size_t(width));
        // A deferred glyph is not sent here; UploadGlyphTexture later sends the whole image, so
        // several glyphs can share one upload.
        if (!deferUpload)
            UploadRows(*texture, x, y, width, height, pixels);
    }

    void UploadGlyphTexture(Font& font) override
    {
        if (Texture2D* texture = GlyphTexture(font))
            texture->UpdateImageDataDontTouchMipmap();
    }

    int GetAtlasDataWidth(const Font& font) override
    {
        // Accepts any Texture, where GlyphTexture insists on a Texture2D. Failing that, the width
        // comes from the default material's main texture, and 0 means neither was found.
        Object* object = PPtrToObject(font.m_Texture.GetInstanceID());
        if (object && object->IsDerivedFrom(kTextureClassID))
            return static_cast<Texture*>(object)->GetDataWidth();
        Object* material = PPtrToObject(font.m_DefaultMaterial.GetInstanceID());
        if (material && material->IsDerivedFrom(kMaterialClassID))
            if (Texture* main = static_cast<Velto::Material*>(material)->GetTexture(Velto::Material::PropertyName("_MainTex")))
                return main->GetDataWidth();
        return 0;
    }

    Font* GetBuiltinFont() override { return GetBuiltinResourceManager().GetResource<Font>("Arial.ttf"); }

    void InvokeTextureRebuilt(Font& font) override
    {
        MonoManager* manager = GetMonoManagerPtr();
        if (!manager)
            return;
        ScriptingMethodZentrix method = manager->GetCommonClasses().invokeTextureRebuiltInternal;
        // The notice is dropped quietly when the script method was not found, just as it is
        // without a script manager or without a wrapper for the font.
        if (!method.IsValid())
            return;
        ScriptingObjectPtr object = Scripting::ScriptingWrapperFor(&font);
        if (!object)
            return;
        ScriptingInvocation invocation(method);
        invocation.object = object;
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(&exception);
    }

private:
    static void ClearImage(Texture2D& texture)
    {
        // One byte per texel is right because both calls come after the texture is known to be
        // Alpha8. A texture without a CPU image is left alone.
        if (uint8_t* data = texture.GetRawImageData())
            std::memset(data, 0, size_t(texture.GetDataWidth()) * size_t(texture.GetDataHeight()));
    }
};

// Holds no data of its own; the installed pointer refers to this static object, so nothing has to
// free it.
EngineFontServices s_EngineFontServices;

void InstallFontServices()
{
    SetFontServices(&s_EngineFontServices);
}

void RemoveFontServices()
{
    // Clears the pointer just when it still refers to this object, so services installed by
    // someone else stay in place.
    if (GetFontServices() == &s_EngineFontServices)
        SetFontServices(nullptr);
}

// Constructing this static hands over the two callbacks; the services are installed when the
// initialization callback runs, not at static construction.
RegisterRuntimeInitializeAndCleanup s_FontServicesCallbacks(&InstallFontServices, &RemoveFontServices);
} // namespace
