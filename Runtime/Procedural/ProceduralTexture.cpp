// ProceduralTexture: the placeholder, baked and generated uploads, clones and the stored layout.
#include "Runtime/Procedural/ProceduralTexture.h"

#include <algorithm>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// Moves one procedural output's pixels to the graphics device and tracks what the device holds.
// Waking derives the format and usage mode, then uploads baked pixels or, failing those, a
// placeholder; generated pixels arrive later through UploadSubstanceTexture. The uploads share
// m_TexID and finish through RegisterAndApply, whose m_Uploaded flag tells DeleteGfxTexture
// whether there is anything to delete. A clone starts on the placeholder and takes over its
// prototype's slots in the owner material at its first generated upload.
TextureFormat GetSubstanceTextureFormat(int substanceFormat)
{
    switch (substanceFormat)
    {
        case 0: return kTexFormatPVRTC_RGBA4;
        case 2: return kTexFormatPVRTC_RGB4;
        default: return kTexFormatRGBA32;
    }
}

ProceduralTexture::~ProceduralTexture()
{
    // The Super cleanup runs from here too. If cleanup already ran, DeleteGfxTexture finds
    // m_Uploaded false and deletes nothing twice.
    ProceduralTexture::MainThreadCleanup();
}

bool ProceduralTexture::MainThreadCleanup()
{
    DeleteGfxTexture();
    return Super::MainThreadCleanup();
}

void ProceduralTexture::DeleteGfxTexture()
{
    if (!m_Uploaded)
        return;
    // The device may already be gone at shutdown; the flag is cleared either way.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DeleteTexture(m_TexID);
    m_Uploaded = false;
}

// Call only after an upload to m_TexID: it sets the flag that makes a later delete happen and
// applies the sampler settings to that texture.
void ProceduralTexture::RegisterAndApply(bool hasMipMap)
{
    m_Uploaded = true;
    s_TextureIDMap[m_TexID] = this;
    m_TextureSettings.Apply(m_TexID, kTexDim2D, hasMipMap, GetActiveTextureColorSpace());
}

void ProceduralTexture::UnloadFromGfxDevice(bool)
{
    DeleteGfxTexture();
}

void ProceduralTexture::UploadToGfxDevice()
{
    // Without valid baked parameters there are no stored pixels to go back to, so a texture that
    // only had generated or placeholder content is left alone.
    if (!m_BakedParameters.IsValid())
        return;
    if (!m_BakedData.empty())
        UploadBakedTexture();
    else if (PersistentManager* persistent = GetPersistentManagerPtr())
        // The baked pixels were released after their first upload; the file still has them.
        persistent->ReloadFromDisk(this);
}

void ProceduralTexture::SetSubstanceMaterial(ProceduralMaterial* material)
{
    m_SubstanceMaterial = PPtr<ProceduralMaterial>(material);
}

// Unlike SetSubstanceMaterial, which replaces the stored reference each time, this keeps the first
// non-null owner. A null argument leaves the slot open.
void ProceduralTexture::SetOwner(ProceduralMaterial* owner)
{
    if (m_Owner == nullptr)
        m_Owner = owner;
}

// Runs on both the threaded and the main-thread wake-up, which is harmless: the format is
// recomputed from m_Format, and a usage mode already turned from 3 into 4 no longer matches.
void ProceduralTexture::AwakeFormatAndUsage()
{
    m_TextureFormat = GetSubstanceTextureFormat(m_Format);
    if (m_LightmapFormat == 3)
        m_LightmapFormat = 4;
}

void ProceduralTexture::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    AwakeFormatAndUsage();
}

void ProceduralTexture::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Must precede the uploads below, which pass m_LightmapFormat to the device as the usage mode.
    AwakeFormatAndUsage();
    m_SubstanceMaterial.Resolve();
    if (m_BakedParameters.IsValid() && !m_BakedData.empty())
    {
        // Baked pixels may replace nothing (0) or the placeholder (1), but a generated upload (4)
        // is newer and is kept.
        if (m_UploadState <= kUploadStatePlaceholder)
            UploadBakedTexture();
    }
    else if (m_UploadState == kUploadStateNone)
    {
        UploadWaitingTexture();
    }
}

// Leaves the remembered size, mip count and format untouched, so the single texel is never
// reported as the texture's real size. Without a device the state does not change either.
void ProceduralTexture::UploadWaitingTexture()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    DeleteGfxTexture();
    // One opaque blue texel, in ARGB byte order.
    static const uint8_t kPlaceholder[4] = {255, 0, 0, 255};
    device->UploadTexture2D(m_TexID, kTexDim2D, kPlaceholder, sizeof(kPlaceholder), 1, 1, kTexFormatARGB32, 1, 1u, 0,
                            TextureUsageMode(m_LightmapFormat), GetActiveTextureColorSpace());
    RegisterAndApply(false);
    m_UploadState = kUploadStatePlaceholder;
}

void ProceduralTexture::UploadBakedTexture()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    const TextureParameters& baked = m_BakedParameters;
    if (device == nullptr || !baked.IsValid() || m_BakedData.empty())
        return;
    const TextureFormat format = TextureFormat(baked.textureFormat);
    // A stored level count of 0 is taken as one level.
    const int mipCount = std::max(1, baked.mipLevels);
    // Stored counts come from a file: the pixels must cover every level they claim.
    if (!IsValidTextureFormat(format) ||
        int64_t(m_BakedData.size()) < int64_t(CalculateMipMapOffset(baked.width, baked.height, format, mipCount)))
    {
        VELTO_LOG("Baked procedural texture data is smaller than its size and format need", kError, GetInstanceID());
        return;
    }
    DeleteGfxTexture();
    device->UploadTexture2D(m_TexID, kTexDim2D, m_BakedData.data(), int(m_BakedData.size()), baked.width,
                            baked.height, format, mipCount, 1u, 0, TextureUsageMode(m_LightmapFormat),
                            GetActiveTextureColorSpace());
    RegisterAndApply(mipCount != 1);
    m_Width = baked.width;
    m_Height = baked.height;
    m_MipCount = mipCount;
    m_TextureFormat = format;
    SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));
    // Swapping with an empty vector frees the memory, which clear() would not. The parameters
    // stay, and UploadToGfxDevice uses them to see that the file has pixels.
    std::vector<uint8_t>().swap(m_BakedData);
    m_UploadState = kUploadStateBaked;
}

// The byte count is computed from size, format and mip count rather than passed in, so the buffer
// must hold the whole chain. With mipCount 0, a 256x256 image counts as 9 levels.
void ProceduralTexture::UploadSubstanceTexture(const SubstanceTexture& generated)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || generated.buffer == nullptr || generated.width <= 0 || generated.height <= 0)
        return;
    const TextureFormat format = GetSubstanceTextureFormat(m_Format);
    const int mipCount =
        generated.mipCount == 0 ? CalculateMipMapCount3D(generated.width, generated.height, 1) : generated.mipCount;
    // An identical layout lets the upload reuse the existing device texture; any difference
    // deletes it first. This must be evaluated before the members below take the new values.
    const bool sameTexture = m_Uploaded && generated.width == m_Width && generated.height == m_Height &&
                             mipCount == m_MipCount && format == m_TextureFormat;
    if (!sameTexture)
        DeleteGfxTexture();
    const int size = CalculateMipMapOffset(generated.width, generated.height, format, mipCount);
    // Skips top levels according to the global limit but leaves at least one: a limit of 3 with 2
    // levels skips 1.
    const int skip = std::max(0, std::min(GetMasterTextureLimit(), mipCount - 1));
    device->UploadTexture2D(m_TexID, kTexDim2D, generated.buffer, size, generated.width, generated.height, format,
                            mipCount, sameTexture ? 0u : 1u, skip, TextureUsageMode(m_LightmapFormat),
                            GetActiveTextureColorSpace());
    m_Width = generated.width;
    m_Height = generated.height;
    m_MipCount = mipCount;
    m_TextureFormat = format;
    SetTexelSize(1.0f / float(m_Width), 1.0f / float(m_Height));

    // Keeps a readable copy of level 0 only, hence mipLevels 1. The size assumes four bytes per
    // texel, so PVRTC output is excluded; 256x256 takes 262144 bytes.
    if (m_Owner != nullptr && (m_Owner->GetFlags() & ProceduralMaterial::kFlagKeepCPUCopy) &&
        (format == kTexFormatRGBA32 || format == kTexFormatARGB32))
    {
        const size_t level0 = size_t(m_Width) * size_t(m_Height) * 4;
        m_BakedData.assign(generated.buffer, generated.buffer + level0);
        m_BakedParameters.width = m_Width;
        m_BakedParameters.height = m_Height;
        m_BakedParameters.mipLevels = 1;
        m_BakedParameters.textureFormat = format;
    }
    // Done only now that the clone has real pixels, so the material shows the prototype's texture
    // rather than the placeholder until then.
    if (m_RuntimeFlags & kFlagAwaitingClone)
        AwakeClone();
    RegisterAndApply(mipCount != 1);
    m_UploadState = kUploadStateGenerated;
}

// Deletes nothing itself: m_Uploaded stays set, so the next generated upload sees a mismatch (its
// width is above 0, never 0) and deletes the old texture before creating the new one.
void ProceduralTexture::Invalidate()
{
    m_Width = 0;
    m_Height = 0;
    m_MipCount = 0;
    m_TextureFormat = TextureFormat(kInvalidFormat);
}

ProceduralTexture* ProceduralTexture::Clone(ProceduralMaterial& owner)
{
    ProceduralTexture* clone = static_cast<ProceduralTexture*>(
        Object::Produce(kProceduralTextureClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    if (clone == nullptr)
        return nullptr;
    clone->SetName(GetName());
    clone->m_SubstanceMaterial = PPtr<ProceduralMaterial>(&owner);
    clone->m_SubstanceTextureUID = m_SubstanceTextureUID;
    clone->m_Type = m_Type;
    clone->m_AlphaSource = m_AlphaSource;
    clone->m_AlphaSourceUID = m_AlphaSourceUID;
    clone->m_AlphaSourceIsGrayscale = m_AlphaSourceIsGrayscale;
    clone->m_Mipmaps = m_Mipmaps;
    clone->m_Format = m_Format;
    clone->m_TextureSettings = m_TextureSettings;
    clone->m_LightmapFormat = m_LightmapFormat;
    clone->m_ColorSpace = m_ColorSpace;
    clone->m_TextureFormat = m_TextureFormat;
    clone->m_SubstanceShuffledUID = m_SubstanceShuffledUID;
    // A plain pointer, so the prototype must stay alive until the clone's first generated upload
    // has used it.
    clone->m_ClonedFrom = this;
    clone->m_RuntimeFlags |= kFlagAwaitingClone;
    clone->SetOwner(&owner);
    // Comes after the settings and usage mode are copied, because the placeholder upload uses
    // both.
    clone->UploadWaitingTexture();
    return clone;
}

void ProceduralTexture::AwakeClone()
{
    // Cleared first and unconditionally, so the takeover is tried once and later uploads skip it.
    m_RuntimeFlags &= ~kFlagAwaitingClone;
    if (m_Owner != nullptr && m_ClonedFrom != nullptr)
        m_Owner->ReplaceTextureReferences(*m_ClonedFrom, *this);
}

template<class TransferFunction>
void ProceduralTexture::TextureParameters::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(width, "width");
    transfer.Transfer(height, "height");
    transfer.Transfer(mipLevels, "mipLevels");
    transfer.Transfer(textureFormat, "textureFormat");
}

// The order and the name strings are the stored layout; some names lack the m_ prefix and must
// stay so to match existing data.
template<class TransferFunction>
void ProceduralTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_SubstanceMaterial, "m_SubstanceMaterial");
    transfer.Transfer(m_SubstanceTextureUID, "m_SubstanceTextureUID");
    transfer.Transfer(m_Type, "Type");
    transfer.Transfer(m_AlphaSource, "AlphaSource");
    transfer.Transfer(m_AlphaSourceUID, "m_AlphaSourceUID");
    transfer.Transfer(m_AlphaSourceIsGrayscale, "AlphaSourceIsGrayscale");
    transfer.Align();
    transfer.Transfer(m_Mipmaps, "m_Mipmaps");
    // Only the four output formats exist; anything else is read and written as the first.
    if (m_Format > 3)
        m_Format = 0;
    transfer.Transfer(m_Format, "Format");
    // The check before the transfer covers writing, this one covers reading: a stored 7 becomes 0.
    if (m_Format > 3)
        m_Format = 0;
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_BakedData, "m_BakedData");
    transfer.Align();
    transfer.Transfer(m_BakedParameters, "m_BakedParameters");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");
}

IMPLEMENT_OBJECT_SERIALIZE(ProceduralTexture)

void RegisterClass_ProceduralTexture()
{
    RegisterInitializeClassCallback(kProceduralTextureClassID, &RegisterClassWithSuper<ProceduralTexture>, nullptr,
                                    nullptr, nullptr);
}
