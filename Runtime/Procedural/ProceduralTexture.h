// ProceduralTexture: one output of a procedural material, filled with generated pixels at run time, or
// with the pixels baked into its stored form, or with a one-pixel placeholder until either arrives.
// The class is not on the player's class list (the procedural kit is absent on this platform); its stored
// layout and upload rules hold for when it is registered.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Graphics/TextureFormat.h"

class ProceduralMaterial;

// The texture format of an output format code: 0 → PVRTC_RGBA4, 2 → PVRTC_RGB4, 1 and 3 → RGBA32.
TextureFormat GetSubstanceTextureFormat(int substanceFormat);

// Pixels the generator made for one texture: `mipCount` 0 stands for the full chain.
struct SubstanceTexture
{
    uint8_t* buffer = nullptr;
    int width = 0;
    int height = 0;
    int mipCount = 0;
};

class ProceduralTexture : public Texture
{
public:
    typedef Texture Super;
    DECLARE_OBJECT_SERIALIZE()

    // What the device holds for this texture.
    enum UploadState
    {
        kUploadStateNone = 0,
        kUploadStatePlaceholder = 1,
        kUploadStateBaked = 3,
        kUploadStateGenerated = 4,
    };
    // Runtime flag: a clone whose first generated upload still has to take over the prototype's slots.
    static constexpr int kFlagAwaitingClone = 4;
    // The remembered format after Invalidate: no texture format has it, so the next upload re-creates.
    static constexpr int kInvalidFormat = 60;

    struct TextureParameters
    {
        DECLARE_SERIALIZE(ProceduralTexture::TextureParameters)
        int width = 0;
        int height = 0;
        int mipLevels = 0;
        int textureFormat = 0;
        bool IsValid() const { return width > 0 && height > 0; }
    };

    ProceduralTexture(ObjectMemLabel label, ObjectCreationMode mode) : Texture(label, mode) {}
    ~ProceduralTexture() override;

    static constexpr int GetClassIDStatic() { return kProceduralTextureClassID; }
    int GetClassIDVirtualInternal() const override { return kProceduralTextureClassID; }

    TextureDimension GetDimension() const override { return kTexDim2D; }
    bool ExtractImage(ImageReference*, int = 0) const override { return false; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    bool HasMipMap() const override { return m_MipCount != 1; }
    int CountMipmaps() const override { return m_MipCount; }
    void UnloadFromGfxDevice(bool forceUnloadAll) override;
    void UploadToGfxDevice() override;
    bool MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override;

    // A copy for `owner` (a clone material): same output, settings and baked parameters, waiting to
    // take over the prototype's slots when its first pixels arrive.
    ProceduralTexture* Clone(ProceduralMaterial& owner);
    // Points the owner's texture properties that named the prototype at this texture.
    void AwakeClone();
    // Forgets what the device holds, so the next generated upload creates the texture anew.
    void Invalidate();
    void UploadBakedTexture();
    void UploadWaitingTexture();
    void UploadSubstanceTexture(const SubstanceTexture& generated);
    // The owner is set once; later calls are ignored.
    void SetOwner(ProceduralMaterial* owner);
    ProceduralMaterial* GetOwner() const { return m_Owner; }
    void SetSubstanceShuffledUID(uint32_t uid) { m_SubstanceShuffledUID = uid; }
    uint32_t GetSubstanceShuffledUID() const { return m_SubstanceShuffledUID; }

    // ---- Stored values ----
    PPtr<ProceduralMaterial> GetSubstanceMaterial() const { return m_SubstanceMaterial; }
    void SetSubstanceMaterial(ProceduralMaterial* material);
    uint64_t GetSubstanceTextureUID() const { return m_SubstanceTextureUID; }
    void SetSubstanceTextureUID(uint64_t uid) { m_SubstanceTextureUID = uid; }
    // The output's identifier in the package (upper half of the stored identifier).
    uint32_t GetSubstanceBaseTextureUID() const { return uint32_t(m_SubstanceTextureUID >> 32); }
    int GetType() const { return m_Type; }
    void SetType(int type) { m_Type = type; }
    int GetAlphaSource() const { return m_AlphaSource; }
    void SetAlphaSource(int source) { m_AlphaSource = source; }
    uint64_t GetAlphaSourceUID() const { return m_AlphaSourceUID; }
    void SetAlphaSourceUID(uint64_t uid) { m_AlphaSourceUID = uid; }
    bool GetAlphaSourceIsGrayscale() const { return m_AlphaSourceIsGrayscale; }
    void SetAlphaSourceIsGrayscale(bool grayscale) { m_AlphaSourceIsGrayscale = grayscale; }
    int GetMipmapsStored() const { return m_Mipmaps; }
    void SetMipmapsStored(int mipmaps) { m_Mipmaps = mipmaps; }
    int GetSubstanceFormat() const { return m_Format; }
    void SetSubstanceFormat(int format) { m_Format = format; }
    std::vector<uint8_t>& GetBakedData() { return m_BakedData; }
    TextureParameters& GetBakedParameters() { return m_BakedParameters; }

    // ---- Runtime state ----
    TextureFormat GetTextureFormat() const { return m_TextureFormat; }
    int GetUploadState() const { return m_UploadState; }
    int GetRuntimeFlags() const { return m_RuntimeFlags; }
    ProceduralTexture* GetClonedFrom() const { return m_ClonedFrom; }

private:
    void DeleteGfxTexture();
    // Format from the stored output format, usage mode 3 taken as 4 (also on the loading thread).
    void AwakeFormatAndUsage();
    void RegisterAndApply(bool hasMipMap);

    PPtr<ProceduralMaterial> m_SubstanceMaterial;
    uint64_t m_SubstanceTextureUID = 0;
    int m_Type = 0;
    int m_AlphaSource = 0;
    uint64_t m_AlphaSourceUID = 0;
    bool m_AlphaSourceIsGrayscale = false;
    int m_Mipmaps = 0;
    int m_Format = 0;
    std::vector<uint8_t> m_BakedData;
    TextureParameters m_BakedParameters;

    int m_Width = 0;
    int m_Height = 0;
    int m_MipCount = 1;
    TextureFormat m_TextureFormat = kTexFormatRGBA32;
    int m_UploadState = kUploadStateNone;
    int m_RuntimeFlags = 0;
    bool m_Uploaded = false;
    ProceduralMaterial* m_Owner = nullptr;
    ProceduralTexture* m_ClonedFrom = nullptr;
    uint32_t m_SubstanceShuffledUID = 0;
};

// Adds the class to the registry; the player's class list never calls it (tests do).
void RegisterClass_ProceduralTexture();
