// Texture3D: initialisation checks, volume memory, upload, mip maps, extraction of the first slice and the
// stored layout.
#include "Runtime/Graphics/Texture3D.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// Errors about this volume carry its instance identifier.
#define VolumeError(msg) VELTO_LOG(msg, kError, GetInstanceID())

namespace
{
// Keeps a volume's texels in CPU memory and mirrors them to a device texture. InitTexture or a
// reading Transfer replaces the memory, UploadTexture sends it to the device, and m_VolumeUploaded
// records whether there is a device texture to delete. m_DataSize counts the mip levels without
// the extra pixel that AllocateVolume adds at the end. Both ways of filling the volume drop the
// old memory and the old device texture, so an upload must follow before the new content is
// visible.
uint8_t* AllocateVolume(int64_t size, TextureFormat format)
{
    const int64_t total = size + GetBytesFromTextureFormat(format);
    if (size < 0 || total > INT32_MAX)
        return nullptr;
    return static_cast<uint8_t*>(
        malloc_internal(size_t(total), 32, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
}
} // namespace

// Sums whole levels in 64 bits, so sides up to the limit cannot overflow. Passing a level's index
// gives that level's start: at 4 bytes a texel, a 4 x 4 x 4 volume has levels of 256, 32 and 4
// bytes, so level 2 starts at 288 and all three take 292.
int64_t CalculateMipOffset3D(int mipCount, int width, int height, int depth, TextureFormat format)
{
    const int64_t bpp = GetBytesFromTextureFormat(format);
    int64_t total = 0;
    for (int level = 0; level < mipCount; ++level)
        total += bpp * std::max(1, width >> level) * std::max(1, height >> level) * std::max(1, depth >> level);
    return total;
}

Texture3D::~Texture3D()
{
    // The memory goes first, then the device texture through MainThreadCleanup. The qualified call
    // states that this class's version runs, as virtual dispatch in a destructor would not go
    // further down anyway.
    FreeData();
    Texture3D::MainThreadCleanup();
}

int Texture3D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount3D(m_Width, m_Height, m_Depth) : 1;
}

void Texture3D::FreeData()
{
    // Clearing the pointer afterwards makes a second call harmless and lets the other methods test
    // for data.
    VELTO_FREE(kMemTexture, m_VolumeData);
    m_VolumeData = nullptr;
}

// May be called repeatedly: the flag turns later calls into no-ops. It is cleared even when there
// is no device left to ask, so the next upload counts as a first one.
void Texture3D::DeleteGfxTexture()
{
    if (!m_VolumeUploaded)
        return;
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->DeleteTexture(m_TexID);
    m_VolumeUploaded = false;
}

bool Texture3D::MainThreadCleanup()
{
    DeleteGfxTexture();
    return Super::MainThreadCleanup();
}

// The CPU copy stays, which is what lets UploadToGfxDevice restore the texture later.
void Texture3D::UnloadFromGfxDevice(bool)
{
    DeleteGfxTexture();
}

// Sets up a new volume, or returns false with the old one intact, because nothing is changed until
// the checks and the allocation have succeeded. The texels still have to be filled and uploaded by
// the caller.
bool Texture3D::InitTexture(int width, int height, int depth, TextureFormat format, bool mipMap)
{
    if (!IsPowerOfTwoValue(width) || !IsPowerOfTwoValue(height) || !IsPowerOfTwoValue(depth))
    {
        VolumeError("Texture3D has non-power of two size");
        return false;
    }
    if (format > kTexFormatR16 || !IsValidTextureFormat(format))
    {
        VolumeError("Invalid texture format for Texture3D");
        return false;
    }
    // The limit keeps the size calculation in range but does not promise that the volume fits:
    // 1024 x 1024 x 1024 at 4 bytes is 4294967296 bytes, which AllocateVolume refuses as above
    // INT32_MAX.
    if (width > kMaxTexture3DSide || height > kMaxTexture3DSide || depth > kMaxTexture3DSide)
    {
        VolumeError("Texture3D has out of range width / height / depth");
        return false;
    }
    const int mipCount = mipMap ? CalculateMipMapCount3D(width, height, depth) : 1;
    const int64_t size = CalculateMipOffset3D(mipCount, width, height, depth, format);
    uint8_t* data = AllocateVolume(size, format);
    if (data == nullptr)
    {
        VolumeError(Format("Texture3D of %lld bytes could not be allocated", static_cast<long long>(size)));
        return false;
    }
    // Fills the extra pixel at the end too, so the whole allocation has a known value before
    // texels are written.
    std::memset(data, 0xCD, size_t(size + GetBytesFromTextureFormat(format)));
    FreeData();
    DeleteGfxTexture();
    m_Width = width;
    m_Height = height;
    m_Depth = depth;
    m_Format = uint32_t(format);
    m_MipMap = mipMap;
    m_VolumeData = data;
    // The cast cannot lose bits, since AllocateVolume has already refused sizes above INT32_MAX.
    m_DataSize = uint32_t(size);
    SetTexelSize(1.0f / float(width), 1.0f / float(height));
    return true;
}

// Sends all levels to the device, and does nothing without 3D support, data or a device. The last
// argument is 1 for a forced or first upload and 0 for an update of a texture already there.
void Texture3D::UploadTexture(bool forceFullUpload)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (!gGraphicsCaps.has3DTexture || m_VolumeData == nullptr || device == nullptr)
        return;
    device->UploadTexture3D(m_TexID, m_VolumeData, int(m_DataSize), m_Width, m_Height, m_Depth, m_Format,
                            CountMipmaps(), (forceFullUpload || !m_VolumeUploaded) ? 1u : 0u);
    // Registration and settings follow the upload, and the flag is set last so that
    // DeleteGfxTexture knows there is something to delete.
    s_TextureIDMap[m_TexID] = this;
    ApplySettings();
    m_VolumeUploaded = true;
}

void Texture3D::UpdateImageData(bool rebuildMipMaps)
{
    // The levels must be rebuilt before the upload, or the device would receive the old smaller
    // ones.
    if (rebuildMipMaps)
        RebuildMipMap();
    UploadTexture(false);
}

// Recomputes the smaller levels in CPU memory alone; the device sees them after the next
// UploadTexture.
void Texture3D::RebuildMipMap()
{
    if (!m_MipMap || m_VolumeData == nullptr)
        return;
    if (IsCompressedTextureFormat(TextureFormat(m_Format)))
    {
        VolumeError("Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    CreateMipMap(m_VolumeData, m_Width, m_Height, m_Depth, TextureFormat(m_Format));
}

bool Texture3D::ExtractImage(ImageReference* image, int) const
{
    if (m_VolumeData == nullptr || !IsImageFormat(TextureFormat(m_Format)))
        return false;
    const TextureFormat format = TextureFormat(m_Format);
    // The first slice lies at the start of the volume, so a plain two-dimensional view of that
    // address is enough. It is scaled to the size of the target image.
    image->BlitImage(ImageReference(m_Width, m_Height, GetRowBytesFromWidthAndFormat(m_Width, format), format,
                                    m_VolumeData),
                     ImageReference::kBlitBilinearScale);
    return true;
}

void Texture3D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if ((mode == kDefaultAwakeFromLoad || mode == kInstantiateOrCreateFromCodeAwakeFromLoad) && m_VolumeData == nullptr)
        return;
    UploadTexture(false);
}

// Checks fields that came from a file before anything indexes the data with them. On a mismatch
// the volume becomes empty with zero sides, so later uploads find no data and return.
void Texture3D::ValidateLoadedData()
{
    if (m_VolumeData == nullptr)
        return;
    const TextureFormat format = TextureFormat(m_Format);
    const bool sizes = m_Width >= 0 && m_Height >= 0 && m_Depth >= 0 && m_Width <= kMaxTexture3DSide &&
                       m_Height <= kMaxTexture3DSide && m_Depth <= kMaxTexture3DSide;
    const bool formatOK = m_Format <= uint32_t(kTexFormatR16) && IsValidTextureFormat(format);
    // The order matters: the byte count is computed after the sides and format have passed. More
    // data than needed is accepted, less is not.
    if (sizes && formatOK && int64_t(m_DataSize) >= CalculateMipOffset3D(CountMipmaps(), m_Width, m_Height, m_Depth, format))
        return;
    VolumeError(Format("Texture3D '%s' has a size, format or data size that do not agree; its data is dropped",
                       GetName()));
    FreeData();
    m_Width = m_Height = m_Depth = 0;
    m_DataSize = 0;
    m_MipMap = false;
}

// The order of these calls is the stored layout, so moving one breaks existing data.
template<class TransferFunction>
void Texture3D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_Depth, "m_Depth");
    transfer.Transfer(m_Format, "m_Format");
    transfer.Transfer(m_MipMap, "m_MipMap");
    // Realigns the stream after the one-byte flag, before the 32-bit count.
    transfer.Align();
    transfer.Transfer(m_DataSize, "m_DataSize");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    // When reading, this value is replaced by the size found in the stream, which then drives the
    // allocation.
    unsigned imageSize = m_VolumeData ? m_DataSize : 0u;
    transfer.TransferTypeless(&imageSize, "image data");
    if constexpr (TransferFunction::IsReading())
    {
        // The old memory and device texture belong to the previous fields, so both go before new
        // data is read.
        FreeData();
        DeleteGfxTexture();
        if (imageSize > 0)
            m_VolumeData = AllocateVolume(imageSize, TextureFormat(m_Format) > 0 ? TextureFormat(m_Format) : 0);
        transfer.TransferTypelessData(imageSize, m_VolumeData);
        // The data is what the file holds, whatever the stored count said.
        if (m_VolumeData)
            m_DataSize = std::min<uint32_t>(m_DataSize, imageSize);
        // Runs after m_DataSize has been limited to the bytes read, so a count that was too large
        // cannot pass the check.
        ValidateLoadedData();
        // Sides may be zero after a failed validation, and raising them to 1 avoids a division by
        // zero.
        SetTexelSize(1.0f / float(std::max(m_Width, 1)), 1.0f / float(std::max(m_Height, 1)));
    }
    else
    {
        transfer.TransferTypelessData(imageSize, m_VolumeData);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Texture3D)

#undef VolumeError

void RegisterClass_Texture3D()
{
    RegisterInitializeClassCallback(kTexture3DClassID, &RegisterClassWithSuper<Texture3D>, nullptr, nullptr, nullptr);
}
