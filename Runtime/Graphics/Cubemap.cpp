// Cubemap: the face checks of initialisation, the cube upload, per-face mip maps and the stored layout.
#include "Runtime/Graphics/Cubemap.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Specialises Texture2D for six square faces stored one after another in a single data block.
// InitTexture fixes the image count at six, and UploadTexture and RebuildMipMap rely on it.
// Uploading a cubemap that is not readable releases its pixels, so a later upload or mip rebuild
// finds no data until new pixels are supplied.
const int kCubeFaceCount = 6;
} // namespace

// Errors about this cubemap carry its instance identifier.
#define CubemapError(msg) VELTO_LOG(msg, kError, GetInstanceID())

Cubemap::Cubemap(ObjectMemLabel label, ObjectCreationMode mode) : Texture2D(label, mode)
{
    // One source reference per face, so indices 0 to 5 exist from construction.
    m_SourceTextures.resize(kCubeFaceCount);
}

// Both checks run before the base class is called, so a refused size allocates nothing. A 64 x 32
// request passes the power-of-two test and fails the square test.
bool Cubemap::InitTexture(int width, int height, TextureFormat format, int flags, int, intptr_t nativeTexture)
{
    if (!IsPowerOfTwoValue(width) || !IsPowerOfTwoValue(height))
    {
        CubemapError("Texture has non-power of two size");
        return false;
    }
    if (width != height)
    {
        CubemapError("Cubemap faces must be square");
        return false;
    }
    return Texture2D::InitTexture(width, width, format, flags, kCubeFaceCount, nativeTexture);
}

void Cubemap::UploadTexture(bool forceFullUpload)
{
    if (m_TexData == nullptr)
    {
        CubemapError(Format("No Texture memory available to upload: cubemap '%s' %s", GetName(),
                            GetDataWidth() == 0 ? "is 0x0" : IsReadable() ? "holds no pixels"
                                                                        : "let its pixels go when it was made unreadable"));
        return;
    }
    // Without a device the upload is skipped silently, and m_TextureUploaded keeps its value.
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    if (GetGLWidth() != GetGLHeight() || m_ImageCount != kCubeFaceCount)
        CubemapError("GetGLWidth() != GetGLHeight() || m_ImageCount != 6");
    // m_CompleteImageSize is passed both as part of the total and as the distance between faces:
    // 1000 bytes per face makes a 6000-byte block. The first upload is always flagged as a full
    // one.
    device->UploadTextureCube(m_TexID, m_TexData, kCubeFaceCount * m_CompleteImageSize, m_CompleteImageSize,
                              GetGLWidth(), static_cast<unsigned>(m_TextureFormat), CountMipmaps(),
                              (forceFullUpload || !m_TextureUploaded) ? 1u : 0u, GetActiveTextureColorSpace());
    s_TextureIDMap[m_TexID] = this;
    // Every upload sets clamping again, replacing any wrap mode chosen before.
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
    m_TextureUploaded = true;
    // Must come after the device call, which is given m_TexData to read.
    if (!m_IsReadable)
    {
        FreeTextureData();
        m_CompleteImageSize = 0;
    }
}

void Cubemap::RebuildMipMap()
{
    if (m_TexData == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        CubemapError("Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    if (m_ImageCount != kCubeFaceCount)
    {
        CubemapError("Cubemap must have 6 faces");
        return;
    }
    // Each face has its own mip chain, built from where that face's data starts.
    for (int face = 0; face < kCubeFaceCount; ++face)
        CreateMipMap(GetRawImageData(face), m_Width, m_Height, 1, m_TextureFormat);
}

template<class TransferFunction>
void Cubemap::Transfer(TransferFunction& transfer)
{
    // The base fields come first, then the source references; this order is the stored layout, so
    // changing it changes the data format.
    Super::Transfer(transfer);
    transfer.Transfer(m_SourceTextures, "m_SourceTextures");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

#undef CubemapError

void RegisterClass_Cubemap()
{
    RegisterInitializeClassCallback(kCubemapClassID, &RegisterClassWithSuper<Cubemap>, nullptr, nullptr, nullptr);
}
