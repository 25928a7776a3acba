// Texture3D: a volume texture (width x height x depth, optional mip levels), always kept on the CPU and
// uploaded through the device's volume entry point when the device has one.
#pragma once

#include <cstdint>

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"

// Sides above this are refused.
const int kMaxTexture3DSide = 1024;

class Texture3D : public Texture
{
public:
    typedef Texture Super;
    DECLARE_OBJECT_SERIALIZE()

    Texture3D(ObjectMemLabel label, ObjectCreationMode mode) : Texture(label, mode) {}
    ~Texture3D() override;

    static constexpr int GetClassIDStatic() { return kTexture3DClassID; }
    int GetClassIDVirtualInternal() const override { return kTexture3DClassID; }

    TextureDimension GetDimension() const override { return kTexDim3D; }
    bool ExtractImage(ImageReference* image, int imageIndex = 0) const override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipMap; }
    int CountMipmaps() const override;
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override { UploadTexture(true); }
    int GetStorageMemorySize() const override { return int(m_DataSize); }
    bool MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    bool InitTexture(int width, int height, int depth, TextureFormat format, bool mipMap);
    void UpdateImageData(bool rebuildMipMaps);
    void UploadTexture(bool forceFullUpload);
    void RebuildMipMap();

    int GetDepth() const { return m_Depth; }
    TextureFormat GetTextureFormat() const { return TextureFormat(m_Format); }
    uint8_t* GetImageDataPointer() const { return m_VolumeData; }
    uint32_t GetDataSize() const { return m_DataSize; }
    bool IsUploaded() const { return m_VolumeUploaded; }

private:
    void DeleteGfxTexture();
    void FreeData();
    // Drops what a file gave when it cannot be a volume of its stated size.
    void ValidateLoadedData();

    int m_Width = 0;
    int m_Height = 0;
    int m_Depth = 0;
    uint32_t m_Format = kTexFormatARGB32;
    uint8_t* m_VolumeData = nullptr;
    uint32_t m_DataSize = 0;
    bool m_MipMap = false;
    bool m_VolumeUploaded = false;
};

// Bytes of `mipCount` levels of a volume, largest first.
int64_t CalculateMipOffset3D(int mipCount, int width, int height, int depth, TextureFormat format);

void RegisterClass_Texture3D();
