// Texture2D: the two-dimensional texture asset: texel data of one format (optionally with mip chains and
// several images of equal size), the CPU copy kept while readable, and its upload to the device with a
// rescaled and a padded copy on devices that cannot sample non-power-of-two sizes.
#pragma once

#include <cstdint>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/Color.h"

// Sides above this are refused by every initialisation and every loaded texture.
const int kMaxTextureSide = 10000;

// Initialisation flags (`InitTexture`).
enum
{
    kTextureInitMipMap = 1,
    kTextureInitKeepData = 4,      // keep the current data and device textures
    kTextureInitUploadFlag2 = 8,   // passed on to the device as upload flag 2
};

class Texture2D : public Texture
{
public:
    typedef Texture Super;
    DECLARE_OBJECT_SERIALIZE()

    // One upload source.
    struct TextureRepresentation
    {
        uint8_t* data = nullptr;
        int width = 0;
        int height = 0;
        TextureFormat format = kTexFormatARGB32;
        int imageSize = 0;
    };

    Texture2D(ObjectMemLabel label, ObjectCreationMode mode);
    ~Texture2D() override;

    static constexpr int GetClassIDStatic() { return kTexture2DClassID; }
    int GetClassIDVirtualInternal() const override { return kTexture2DClassID; }

    // ---- Texture operations ----
    TextureDimension GetDimension() const override { return TextureDimension(m_TextureDimension); }
    bool ExtractImage(ImageReference* image, int imageIndex = 0) const override;
    TextureID GetUnscaledTextureID() const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool IsNPOTAllowed() const override;
    int GetGLWidth() const override { return m_glWidth; }
    int GetGLHeight() const override { return m_glHeight; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override;
    void ApplySettings() override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;
    int GetStorageMemorySize() const override { return m_ImageCount * m_CompleteImageSize; }

    // ---- Texture2D's own virtual operations ----
    virtual void UploadTexture(bool forceFullUpload);
    virtual bool InitTexture(int width, int height, TextureFormat format, int flags = 0, int imageCount = 1,
                             intptr_t nativeTexture = 0);
    // Rebuilds mip maps, then uploads.
    virtual void UpdateImageData();
    virtual void UpdateImageDataDontTouchMipmap();
    virtual void RebuildMipMap();

    // ---- Object operations ----
    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;
    bool MainThreadCleanup() override;

    // ---- Data and pixels ----
    bool ResizeWithFormat(int width, int height, TextureFormat format, int flags);
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);
    void SetPixel(int imageIndex, int x, int y, const ColorRGBAf& colour);
    void SetPixels(int x, int y, int width, int height, int pixelCount, const ColorRGBAf* pixels, int mipLevel = 0,
                   int imageIndex = 0);
    ColorRGBAf GetPixelBilinear(int imageIndex, float u, float v) const;
    bool GetPixels32(int mipLevel, ColorRGBA32* out) const;
    void ReadPixels(int imageIndex, int left, int bottom, int width, int height, int destX, int destY, bool flipped,
                    bool computeMipMap);
    // Image `imageIndex`, level `mipLevel` of the CPU texels; false for compressed formats or without data.
    bool GetWriteImageReference(ImageReference* image, int imageIndex, int mipLevel) const;
    // Logs why pixels cannot be reached when there is no data.
    bool CheckHasPixelData() const;

    uint8_t* GetRawImageData(int imageIndex = 0) const
    {
        return m_TexData ? m_TexData + static_cast<size_t>(imageIndex) * m_CompleteImageSize : nullptr;
    }
    int GetRawImageDataSize() const { return m_ImageCount * m_CompleteImageSize; }
    TextureFormat GetTextureFormat() const { return m_TextureFormat; }
    int GetImageCount() const { return m_ImageCount; }
    int GetCompleteImageSize() const { return m_CompleteImageSize; }
    bool IsPowerOfTwo() const { return m_IsPowerOfTwo; }
    bool IsReadable() const { return m_IsReadable; }
    // Cleared once a downloaded texture without cross-domain permission was used; scripts may then no
    // longer read the screen.
    static bool s_ScreenReadAllowed;
    void SetIsReadable(bool readable) { m_IsReadable = readable; }
    bool GetPixelsDropped() const { return m_PixelsDropped; }
    void SetPixelsDropped(bool dropped) { m_PixelsDropped = dropped; }
    bool IsUploaded() const { return m_TextureUploaded; }
    bool IsUnscaledUploaded() const { return m_UnscaledTextureUploaded; }
    int GetInitFlags() const { return m_InitFlags; }
    // The number of mip levels the CPU data holds (1 without mip maps).
    int CountDataMipmaps() const;

    // Uploads the textures the loading thread read; main thread (the preload manager's steps).
    static void IntegrateLoadedImmediately();
    // Drops the loading thread's list (class cleanup and tests).
    static void ClearLoadedTextures();
    static void InitializeClass();
    static void CleanupClass();

protected:
    bool ExtractImageInternal(ImageReference* image, bool scale, int imageIndex) const;
    void DestroyTexture();
    void DeleteGfxTexture();
    void FreeTextureData();
    void UpdatePOTStatus();
    // Allocates texel memory for `size` bytes of `format` (plus one pixel), under the texture's label.
    uint8_t* AllocateTextureData(int64_t size, TextureFormat format, bool quiet = false) const;
    void DeallocateTextureData(uint8_t* data) const;
    // Checks what a file gave before anything reads it; drops bad data with a logged error.
    void ValidateLoadedData();
    void UploadRepresentation(TextureID id, const TextureRepresentation& rep, bool force, bool alreadyUploaded);
    void InitTextureRepresentations(TextureRepresentation* scaled, TextureRepresentation* unscaled);
    void InitTextureRepresentation(TextureRepresentation* rep, TextureFormat format, bool scale);
    void FreeRepresentation(TextureRepresentation& rep);

    uint8_t* m_TexData = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    TextureFormat m_TextureFormat = kTexFormatARGB32;
    int m_CompleteImageSize = 0;
    TextureID m_UnscaledTexID;
    int m_ImageCount = 0;
    int m_TextureDimension = 0;
    int m_glWidth = 0;
    int m_glHeight = 0;
    int m_InitFlags = 0;
    bool m_MipMap = false;
    bool m_IsPowerOfTwo = true;
    bool m_TextureUploaded = false;
    bool m_UnscaledTextureUploaded = false;
    bool m_IsReadable = true;
    bool m_ReadAllowed = true;
    bool m_PixelsDropped = false;
    bool m_NoPixelsSaid = false; // a 0x0 texture's upload was said to have nothing to do
    int64_t m_StoredImageBytes = 0; // the byte count the last read found, for validation
};

// Non-power-of-two rules of the current device.
bool IsNPOTTextureAllowed(bool hasMipMap);
int GetNextAllowedTextureSize(int size, bool hasMipMap, TextureFormat format);
int SourceMipLevelForBlit(int srcWidth, int srcHeight, int dstWidth, int dstHeight);
int NextPowerOfTwo(int value);
bool IsPowerOfTwoValue(int value);

void RegisterClass_Texture2D();
