// Texture2D: initialisation and texel memory, the non-power-of-two rules, upload with its rescaled and
// padded representations, the stored layout, loading-thread integration and class registration.
// Pixel access lives in Texture2DPixels.cpp.
#include "Runtime/Graphics/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

// Errors about this texture carry its instance identifier.
#define TextureError(msg) VELTO_LOG(msg, kError, GetInstanceID())
#include "Runtime/Utilities/PlatformClock.h"

namespace
{
// Textures read on the loading thread and not yet uploaded.
std::mutex s_LoadedMutex;
// Guarded by s_LoadedMutex. The pointers own nothing: AwakeFromLoadThreaded adds a texture,
// IntegrateLoadedImmediately takes the whole list, and the destructor removes a texture that dies
// first.
std::vector<Texture2D*> s_LoadedTextures;

// Batches up to this size are uploaded with the list released, so the loading thread can go on.
const int kReleaseLockUploadBytes = 512 * 1024;

// Index of the highest set bit, counted by shifting until nothing is left: 5 goes 2, 1, 0 and
// gives 2. Zero and negative values skip the loop and give -1.
int HighestBitOf(int value)
{
    int bit = -1;
    while (value > 0)
    {
        value >>= 1;
        ++bit;
    }
    return bit;
}
} // namespace

// ---- Non-power-of-two rules ----------------------------------------------------------------------------

bool IsPowerOfTwoValue(int value)
{
    // Subtracting one flips the lowest set bit and those below it, so a single-bit value leaves
    // nothing in common: 64 & 63 is 0, while 96 & 95 is 64. Zero would pass that test, hence the
    // check for a positive value.
    return value > 0 && (value & (value - 1)) == 0;
}

int NextPowerOfTwo(int value)
{
    if (value <= 1)
        return 1;
    // Starting from value - 1 lets an exact power map to itself. The shifts copy the top bit into
    // every lower one, and adding one carries into the next power: 100 becomes 99, then 127, then
    // 128, while 64 becomes 63 and then 64.
    unsigned v = static_cast<unsigned>(value - 1);
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1);
}

// Level 1 of gGraphicsCaps.npot is enough for textures without mip maps; a mip chain needs level
// 2.
bool IsNPOTTextureAllowed(bool hasMipMap)
{
    return hasMipMap ? gGraphicsCaps.npot >= 2 : gGraphicsCaps.npot >= 1;
}

int GetNextAllowedTextureSize(int size, bool hasMipMap, TextureFormat format)
{
    const int multiple = GetTextureSizeAllowedMultiple(format);
    // Rounds up to the multiple first, then to a power of two where the device asks for one. With
    // a multiple of 4, size 10 becomes 12, and 16 if it must be a power of two. Size 0 stays 0 in
    // the first step but becomes 1 in the second.
    size = (size + multiple - 1) / multiple * multiple;
    // Under the restricted flag, level 1 does not extend to compressed formats, so they are
    // rounded even without mip maps. Texture2D::IsNPOTAllowed applies the same exception and has
    // to stay in step with this.
    if (IsCompressedTextureFormat(format) && gGraphicsCaps.npot < 2 && gGraphicsCaps.npotRestrictedFlag)
        size = NextPowerOfTwo(size);
    if (!IsNPOTTextureAllowed(hasMipMap))
        size = NextPowerOfTwo(size);
    return size;
}

// Counts how many halvings bring the source down to the destination, taking the axis that needs
// more. From 300x200 to 256x128 the sides round to 512x256 and 256x128, one bit less on both axes,
// so level 1 is used. Enlarging gives level 0.
int SourceMipLevelForBlit(int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    const int w = HighestBitOf(NextPowerOfTwo(srcWidth)) - HighestBitOf(NextPowerOfTwo(dstWidth));
    const int h = HighestBitOf(NextPowerOfTwo(srcHeight)) - HighestBitOf(NextPowerOfTwo(dstHeight));
    return std::max(0, std::max(w, h));
}

// ---- Construction and memory -----------------------------------------------------------------------------

bool Texture2D::s_ScreenReadAllowed = true;

Texture2D::Texture2D(ObjectMemLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    // Reserves the id of the second, unscaled texture up front. Without a device it keeps its
    // default value, which is why MainThreadCleanup tests it before freeing.
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        m_UnscaledTexID = device->CreateTextureID();
}

Texture2D::~Texture2D()
{
    {
        // A texture destroyed before its upload must not be reached from the loaded list.
        std::lock_guard<std::mutex> lock(s_LoadedMutex);
        // Removes every entry for this texture, in case it was queued more than once.
        std::erase(s_LoadedTextures, this);
    }
    FreeTextureData();
    // The Texture2D part can run again after an earlier cleanup: the uploaded flags are cleared
    // and the unscaled id is reset there, so a second pass finds nothing to release.
    Texture2D::MainThreadCleanup();
}

uint8_t* Texture2D::AllocateTextureData(int64_t size, TextureFormat format, bool quiet) const
{
    // Uncompressed formats get room for one more pixel than asked: 64 bytes of a 4-byte format
    // allocate 68. Sizes that are negative or, with that pixel, exceed INT32_MAX give null. The
    // caller owns the result and returns it through DeallocateTextureData.
    const int extra = IsCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
    const int64_t total = size + extra;
    if (size < 0 || total > INT32_MAX)
        return nullptr;
    // DeallocateTextureData picks its label by the same test, so the two must change together and
    // the object's label must not change while texels are held.
    const MemLabelId label = GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture;
    return static_cast<uint8_t*>(
        malloc_internal(static_cast<size_t>(total), 32, label, quiet ? kAllocateOptionReturnNullIfOutOfMemory : 0,
                        __FILE__, __LINE__));
}

void Texture2D::DeallocateTextureData(uint8_t* data) const
{
    VELTO_FREE(GetMemoryLabel() == kMemTextureCache ? kMemTextureCache : kMemTexture, data);
}

void Texture2D::FreeTextureData()
{
    DeallocateTextureData(m_TexData);
    m_TexData = nullptr;
}

// Deletes the device textures but keeps their ids, so a later upload can reuse them. The flags are
// cleared even when there is no device, which makes the next upload count as a first one.
void Texture2D::DeleteGfxTexture()
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (m_TextureUploaded)
    {
        if (device)
            device->DeleteTexture(m_TexID);
        m_TextureUploaded = false;
    }
    if (m_UnscaledTextureUploaded)
    {
        if (device)
            device->DeleteTexture(m_UnscaledTexID);
        m_UnscaledTextureUploaded = false;
    }
}

void Texture2D::DestroyTexture()
{
    FreeTextureData();
    DeleteGfxTexture();
}

bool Texture2D::MainThreadCleanup()
{
    DeleteGfxTexture();
    if (m_UnscaledTexID.IsValid())
    {
        // The map entry goes before the id is given back, and only if it still refers to this
        // texture; an entry that now belongs to another texture is left alone.
        Texture::TextureIDMap::iterator found = s_TextureIDMap.find(m_UnscaledTexID);
        if (found != s_TextureIDMap.end() && found->second == this)
            s_TextureIDMap.erase(found);
        if (GfxDevice* device = GetUncheckedRealGfxDevice())
            device->FreeTextureID(m_UnscaledTexID);
        m_UnscaledTexID = TextureID();
    }
    return Super::MainThreadCleanup();
}

void Texture2D::Reset()
{
    Super::Reset();
    m_TextureSettings.Reset();
}

// ---- Initialisation ------------------------------------------------------------------------------------

int Texture2D::CountDataMipmaps() const
{
    // Levels of the CPU data, from the original size. CountMipmaps uses the device size instead,
    // which may be larger and so have more levels.
    return m_MipMap ? CalculateMipMapCount3D(m_Width, m_Height, 1) : 1;
}

int Texture2D::CountMipmaps() const
{
    return m_MipMap ? CalculateMipMapCount3D(m_glWidth, m_glHeight, 1) : 1;
}

bool Texture2D::IsNPOTAllowed() const
{
    // Must agree with GetNextAllowedTextureSize: a true result lets InitTextureRepresentations
    // send the texels unchanged, and that works because the device size then equals the data size.
    if (gGraphicsCaps.npot == 0)
        return false;
    if (gGraphicsCaps.npot == 1 && gGraphicsCaps.npotRestrictedFlag && IsCompressedTextureFormat(m_TextureFormat))
        return false;
    return IsNPOTTextureAllowed(m_MipMap);
}

void Texture2D::UpdatePOTStatus()
{
    m_IsPowerOfTwo = IsPowerOfTwoValue(m_Width) && IsPowerOfTwoValue(m_Height);
    // At level 1 a non-power-of-two texture is forced to clamp. This overwrites the wrap mode, so
    // it has to run after the settings are read, as Transfer does.
    if (!m_IsPowerOfTwo && !m_MipMap && gGraphicsCaps.npot == 1)
        m_TextureSettings.m_WrapMode = kTexWrapClamp;
}

bool Texture2D::InitTexture(int width, int height, TextureFormat format, int flags, int imageCount,
                            intptr_t nativeTexture)
{
    // Every failing return comes before the first member is assigned and before the old data is
    // released, so a refused call leaves the size, format and texels as they were.
    if (width < 0 || height < 0 || width > kMaxTextureSide || height > kMaxTextureSide)
    {
        TextureError("Texture has out of range width / height");
        return false;
    }
    if (!IsValidTextureFormat(format))
    {
        TextureError("TextureFormat is invalid!");
        return false;
    }
    if (imageCount < 0)
        return false;
    const bool mipMap = (flags & kTextureInitMipMap) != 0;
    const int64_t imageSize = mipMap ? CalculateImageMipMapSize(width, height, format)
                                     : CalculateImageSize(width, height, format);
    // Computed in 64 bits and then limited, extra pixel included. This also keeps the int products
    // of image count and image size elsewhere in the class, such as GetRawImageDataSize, within
    // range.
    const int64_t total = imageSize * imageCount;
    const int extra = IsCompressedTextureFormat(format) ? 0 : GetBytesFromTextureFormat(format);
    if (total > INT32_MAX || total + extra > INT32_MAX)
        return false;

    uint8_t* data = nullptr;
    if (nativeTexture != 0)
    {
        if (GfxDevice* device = GetUncheckedGfxDevice())
        {
            const TextureID external = device->CreateExternalTextureFromNative(nativeTexture);
            TextureIdMap::UpdateTexture(m_TexID, TextureIdMap::QueryNativeTexture(external));
        }
    }
    else
    {
        // Quiet allocation returns null when memory runs out, so the failure can be logged here
        // with the old texture still intact.
        data = AllocateTextureData(total, format, true);
        if (data == nullptr)
        {
            TextureError("Could not allocate memory for the texture");
            return false;
        }
        // Gives texels nobody has written a fixed value instead of whatever the memory held. The
        // length matches the allocation, extra pixel included.
        std::memset(data, 0xCD, static_cast<size_t>(total + extra));
    }

    // The old CPU texels are freed on both paths. kTextureInitKeepData spares the device textures
    // and their uploaded flags, so the next upload is treated as an update.
    if ((flags & kTextureInitKeepData) == 0)
        DestroyTexture();
    else
        DeallocateTextureData(m_TexData);
    m_TextureDimension = kTexDim2D;
    m_Width = width;
    m_Height = height;
    m_TextureFormat = format;
    m_CompleteImageSize = static_cast<int>(imageSize);
    m_TexData = data;
    m_MipMap = mipMap;
    m_InitFlags = flags;
    m_ImageCount = imageCount;
    UpdatePOTStatus();
    // The device size may exceed the data size: 100x60 becomes 128x64 where powers of two are
    // required, with a texel size of 1/128 by 1/64. The lower bound of 1 avoids dividing by zero
    // for an empty texture.
    m_glWidth = GetNextAllowedTextureSize(width, mipMap, format);
    m_glHeight = GetNextAllowedTextureSize(height, mipMap, format);
    SetTexelSize(1.0f / float(std::max(m_glWidth, 1)), 1.0f / float(std::max(m_glHeight, 1)));
    return true;
}

bool Texture2D::ResizeWithFormat(int width, int height, TextureFormat format, int flags)
{
    if (!m_IsReadable)
    {
        TextureError("Texture is not readable.");
        return false;
    }
    if (IsCompressedTextureFormat(format))
    {
        TextureError("Can't resize to a compressed texture format");
        return false;
    }
    // Makes a single image whose old contents are gone. Nothing is uploaded here; the caller fills
    // the pixels and then calls Apply.
    return InitTexture(width, height, format, flags, 1, 0);
}

// ---- Upload ----------------------------------------------------------------------------------------------

TextureID Texture2D::GetUnscaledTextureID() const
{
    // Without a second texture, the main one stands in for it.
    return m_UnscaledTextureUploaded ? m_UnscaledTexID : m_TexID;
}

// A representation may merely point at m_TexData, which it does not own. The comparison tells the
// two apart, so this must run while m_TexData still holds that pointer.
void Texture2D::FreeRepresentation(TextureRepresentation& rep)
{
    if (rep.data != nullptr && rep.data != m_TexData)
        DeallocateTextureData(rep.data);
    rep.data = nullptr;
}

// Fills `rep` with every image and level at (m_glWidth, m_glHeight) in `format`: rescaled when `scale`,
// else copied into the corner with the border padded (compressed data block by block).
void Texture2D::InitTextureRepresentation(TextureRepresentation* rep, TextureFormat format, bool scale)
{
    rep->width = m_glWidth;
    rep->height = m_glHeight;
    rep->format = format;
    rep->imageSize = m_MipMap ? CalculateImageMipMapSize(m_glWidth, m_glHeight, format)
                              : CalculateImageSize(m_glWidth, m_glHeight, format);
    // On failure the data stays null, and UploadRepresentation skips such a representation.
    rep->data = AllocateTextureData(int64_t(rep->imageSize) * m_ImageCount, format, true);
    if (rep->data == nullptr)
        return;
    // Images are packed imageSize bytes apart. Clearing them first leaves zeros wherever the copy
    // below writes nothing.
    std::memset(rep->data, 0, static_cast<size_t>(rep->imageSize) * m_ImageCount);
    const int levels = CountMipmaps();
    const int dataLevels = CountDataMipmaps();
    for (int image = 0; image < m_ImageCount; ++image)
    {
        uint8_t* base = rep->data + static_cast<size_t>(image) * rep->imageSize;
        for (int level = 0; level < levels; ++level)
        {
            const int w = std::max(1, m_glWidth >> level), h = std::max(1, m_glHeight >> level);
            uint8_t* dst = base + CalculateMipMapOffset(m_glWidth, m_glHeight, format, level);
            if (IsCompressedTextureFormat(format))
            {
                if (m_TexData == nullptr)
                {
                    TextureError("Texture data can not be accessed");
                    return;
                }
                // The device chain can be longer than the data chain, so the source level is
                // clamped to the last one that exists; the smallest device levels may share it.
                const int source = std::min(SourceMipLevelForBlit(m_Width, m_Height, w, h), dataLevels - 1);
                const int sw = std::max(1, m_Width >> source), sh = std::max(1, m_Height >> source);
                const uint8_t* src = GetRawImageData(image) + CalculateMipMapOffset(m_Width, m_Height, format, source);
                BlitCopyCompressedImage(format, src, sw, sh, dst, w, h, false);
                continue;
            }
            // The reference points straight into the new buffer, so ExtractImageInternal writes
            // the level in place.
            ImageReference destination(w, h, GetRowBytesFromWidthAndFormat(w, format), format, dst);
            ExtractImageInternal(&destination, scale, image);
        }
    }
}

void Texture2D::InitTextureRepresentations(TextureRepresentation* scaled, TextureRepresentation* unscaled)
{
    if (m_TextureDimension == kTexDim2D - 1)
        m_TextureDimension = kTexDim2D;
    const int multiple = GetTextureSizeAllowedMultiple(m_TextureFormat);
    TextureRepresentation own;
    own.data = m_TexData;
    own.width = m_Width;
    own.height = m_Height;
    own.format = m_TextureFormat;
    own.imageSize = m_CompleteImageSize;
    // The texels already suit the device, so both representations point at m_TexData and nothing
    // is allocated or copied.
    if (m_Width % multiple == 0 && m_Height % multiple == 0 && (m_IsPowerOfTwo || IsNPOTAllowed()))
    {
        *scaled = own;
        *unscaled = own;
        SetTexelSize(1.0f / float(std::max(m_Width, 1)), 1.0f / float(std::max(m_Height, 1)));
        return;
    }
    // In padded mode the "scaled" slot carries the padded copy. The other slot just points at the
    // original texels, and UploadTexture does not send it.
    if (GetUsageMode() == kTexUsageNPOTPadded)
    {
        InitTextureRepresentation(scaled, m_TextureFormat, false);
        *unscaled = own;
        return;
    }
    // Rescaling works on single pixels, so compressed data is expanded to RGBA32 for the scaled
    // copy. The unscaled copy is only padded and can keep its format.
    const TextureFormat scaledFormat = IsCompressedTextureFormat(m_TextureFormat) ? kTexFormatRGBA32 : m_TextureFormat;
    InitTextureRepresentation(scaled, scaledFormat, true);
    InitTextureRepresentation(unscaled, m_TextureFormat, false);
}

void Texture2D::UploadRepresentation(TextureID id, const TextureRepresentation& rep, bool force, bool alreadyUploaded)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || rep.data == nullptr)
        return;
    const int mipCount = CountMipmaps();
    // Leaves at least one level to upload: a limit of 3 on a two-level texture skips 1, and a
    // texture without mip maps skips none.
    const int skip = std::max(0, std::min(GetMasterTextureLimit(), mipCount - 1));
    // Bit 1 marks a forced or first upload; a repeat upload leaves it clear.
    unsigned flags = (force || !alreadyUploaded) ? 1u : 0u;
    if (m_InitFlags & kTextureInitUploadFlag2)
        flags |= 2u;
    device->UploadTexture2D(id, GetDimension(), rep.data, rep.imageSize, rep.width, rep.height,
                            static_cast<unsigned>(rep.format), mipCount, flags, skip,
                            TextureUsageMode(m_LightmapFormat), GetActiveTextureColorSpace());
    // Lets the texture be found by this id; MainThreadCleanup takes the entry for the unscaled id
    // out again. Sampler settings belong to the id, so each uploaded copy gets its own.
    s_TextureIDMap[id] = this;
    m_TextureSettings.Apply(id, GetDimension(), HasMipMap(), GetActiveTextureColorSpace());
}

void Texture2D::UploadTexture(bool forceFullUpload)
{
    // A texture of no pixels has nothing to upload: said once, where there is a device (tools have none).
    if (m_Width == 0 || m_Height == 0)
    {
        if (GetUncheckedGfxDevice() != nullptr && !m_NoPixelsSaid)
            TextureError(Format("Texture '%s' is %dx%d: it has no pixels to upload", GetName(), m_Width, m_Height));
        m_NoPixelsSaid = true;
        return;
    }
    if (m_TexData == nullptr)
    {
        TextureError(Format("No Texture memory available to upload: texture '%s' %s", GetName(),
                            m_PixelsDropped ? "let its pixels go when it was made no longer readable"
                                            : "holds no pixels"));
        return;
    }
    // Tools write textures without a device: nothing is uploaded, and nothing counts as uploaded.
    if (GetUncheckedGfxDevice() == nullptr)
        return;
    TextureRepresentation scaled, unscaled;
    InitTextureRepresentations(&scaled, &unscaled);
    if (GetUsageMode() == kTexUsageNPOTPadded)
    {
        m_glWidth = scaled.width;
        m_glHeight = scaled.height;
        SetTexelSize(1.0f / float(std::max(m_glWidth, 1)), 1.0f / float(std::max(m_glHeight, 1)));
    }
    // The flag is passed before it is set, so that a first upload is recognised as one.
    UploadRepresentation(m_TexID, scaled, forceFullUpload, m_TextureUploaded);
    m_TextureUploaded = true;
    NotifyMipBiasChanged();

    // A second texture is needed only when the main one had to be rescaled to another size. In
    // padded mode the main texture already holds the texels at their original scale.
    if ((m_Width != m_glWidth || m_Height != m_glHeight) && GetUsageMode() != kTexUsageNPOTPadded)
    {
        // Keeps the earlier state, since the flag is set before the call that needs it.
        const bool wasUploaded = m_UnscaledTextureUploaded;
        m_UnscaledTextureUploaded = true;
        UploadRepresentation(m_UnscaledTexID, unscaled, forceFullUpload, wasUploaded);
    }
    // Both copies must be released before FreeTextureData. Once m_TexData is null, a
    // representation pointing at the same texels would look like a separate buffer and be freed
    // twice.
    FreeRepresentation(scaled);
    FreeRepresentation(unscaled);
    // An unreadable texture gives up its CPU copy once the device has it. The size goes to 0 so
    // that the storage figures follow; a later UploadToGfxDevice has to read the file again.
    if (!m_IsReadable)
    {
        FreeTextureData();
        m_CompleteImageSize = 0;
    }
}

void Texture2D::UpdateImageData()
{
    // Mip maps come first, so the upload carries levels that match the edited top level.
    RebuildMipMap();
    UploadTexture(false);
}

void Texture2D::UpdateImageDataDontTouchMipmap()
{
    UploadTexture(false);
}

void Texture2D::RebuildMipMap()
{
    if (m_TexData == nullptr || !m_MipMap)
        return;
    if (IsCompressedTextureFormat(m_TextureFormat))
    {
        TextureError("Rebuilding mipmaps of compressed textures is not supported");
        return;
    }
    // Each image has its own chain, starting m_CompleteImageSize bytes after the previous one.
    for (int image = 0; image < m_ImageCount; ++image)
        CreateMipMap(GetRawImageData(image), m_Width, m_Height, 1, m_TextureFormat);
}

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable)
{
    // Both flags must be set before the upload: UploadTexture reads m_IsReadable to decide whether
    // to free the texels, and m_PixelsDropped then protects the device copy from an ordinary
    // unload.
    if (makeNoLongerReadable)
    {
        m_IsReadable = false;
        m_PixelsDropped = true;
    }
    // Compressed textures take the plain path even when mip maps are requested, because
    // RebuildMipMap would log an error for them.
    if (!IsCompressedTextureFormat(m_TextureFormat) && updateMipmaps)
        UpdateImageData();
    else
        UpdateImageDataDontTouchMipmap();
}

void Texture2D::ApplySettings()
{
    Super::ApplySettings();
    // The unscaled texture has its own sampler state on the device and would otherwise keep the
    // old settings.
    if (m_UnscaledTextureUploaded)
        m_TextureSettings.Apply(GetUnscaledTextureID(), GetDimension(), HasMipMap(), GetActiveTextureColorSpace());
}

void Texture2D::UnloadFromGfxDevice(bool forceUnloadAll)
{
    // The device holds the last copy of these pixels, so it is deleted only when forced.
    if (m_PixelsDropped && !forceUnloadAll)
        return;
    DeleteGfxTexture();
}

void Texture2D::UploadToGfxDevice()
{
    if (m_PixelsDropped)
        return;
    if (m_TexData != nullptr || m_IsReadable)
    {
        // Forced, because the device may no longer hold what was uploaded before. A readable
        // texture without texels also comes here and gets the logged error.
        UploadTexture(true);
        return;
    }
    // The CPU copy is gone: read the object again from its file, keeping the sampler settings.
    const TextureSettings settings = m_TextureSettings;
    if (PersistentManager* persistent = GetPersistentManagerPtr())
        persistent->ReloadFromDisk(this);
    // Reading runs Transfer, which replaces the settings with those in the file. The saved ones
    // are put back and sent to the device again.
    m_TextureSettings = settings;
    ApplySettings();
}

// ---- Loading -----------------------------------------------------------------------------------------------

void Texture2D::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // A texture without texels, such as one just created from code, is left alone here instead of
    // logging an upload error.
    if ((mode == kDefaultAwakeFromLoad || mode == kInstantiateOrCreateFromCodeAwakeFromLoad) && m_TexData == nullptr)
        return;
    // IntegrateLoadedImmediately has already uploaded it. An unreadable texture has also freed its
    // texels by then, so a second upload would log an error.
    if ((mode & kDidLoadThreaded) && m_TextureUploaded)
        return;
    UploadTexture(false);
}

void Texture2D::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    {
        std::lock_guard<std::mutex> lock(s_LoadedMutex);
        s_LoadedTextures.push_back(this);
    }
    // The wait comes after the lock is released, so the main thread can take the list meanwhile.
    PlatformWaitForWork(0.001);
}

void Texture2D::IntegrateLoadedImmediately()
{
    std::unique_lock<std::mutex> lock(s_LoadedMutex);
    std::vector<Texture2D*> taken;
    // Takes the whole list at once; textures queued later wait for the next call.
    taken.swap(s_LoadedTextures);
    // Adds one image's size per texture, whatever its image count. Two 256x256 textures of 4 bytes
    // per pixel without mip maps come to 524288 bytes, exactly the limit, and still release the
    // lock.
    int64_t total = 0;
    for (Texture2D* texture : taken)
        total += texture->m_CompleteImageSize;
    // Small batches let the loading thread go on; large ones hold it back while they upload.
    if (total <= kReleaseLockUploadBytes)
        lock.unlock();
    // Validation may have dropped a queued texture's data; such entries are skipped without an
    // error.
    for (Texture2D* texture : taken)
        if (texture->m_TexData != nullptr)
            texture->UploadTexture(false);
}

void Texture2D::ClearLoadedTextures()
{
    std::lock_guard<std::mutex> lock(s_LoadedMutex);
    // Forgets the textures without destroying them. One not yet uploaded can still be uploaded by
    // AwakeFromLoad.
    s_LoadedTextures.clear();
}

void Texture2D::ValidateLoadedData()
{
    if (m_TexData == nullptr && m_ImageCount == 0)
        return;
    const char* fault = nullptr;
    // The order matters: the size calculation below needs a known format and bounded sides, and
    // the byte count is compared last, once the image count and size are known to be sensible.
    if (!IsValidTextureFormat(m_TextureFormat))
        fault = "an invalid format";
    else if (m_Width < 0 || m_Height < 0 || m_Width > kMaxTextureSide || m_Height > kMaxTextureSide)
        fault = "out of range width / height";
    else if (m_ImageCount < 0 || m_CompleteImageSize < 0)
        fault = "a negative image count or size";
    else
    {
        // A 4x4 image of 4 bytes per pixel without mip maps needs 64 bytes, so two images need at
        // least 128 stored. A larger m_CompleteImageSize is accepted, but the stored bytes must
        // then cover it.
        const int64_t chain = m_MipMap ? CalculateImageMipMapSize(m_Width, m_Height, m_TextureFormat)
                                       : CalculateImageSize(m_Width, m_Height, m_TextureFormat);
        if (m_CompleteImageSize < chain)
            fault = "an image size smaller than its mip chain";
        else if (m_ImageCount > 0 && m_TexData == nullptr)
            fault = "no image data";
        else if (m_TexData != nullptr && m_ImageCount == 0)
            fault = "image data without images";
        else if (m_StoredImageBytes < int64_t(m_ImageCount) * m_CompleteImageSize)
            fault = "fewer image bytes than its images need";
    }
    if (fault == nullptr)
        return;
    TextureError(Format("Texture '%s' has %s; its data is dropped", GetName(), fault));
    // Leaves a consistent empty texture with a valid format, which the size calculations in
    // Transfer can work on.
    FreeTextureData();
    m_Width = m_Height = 0;
    m_ImageCount = 0;
    m_CompleteImageSize = 0;
    m_TextureFormat = kTexFormatARGB32;
    m_MipMap = false;
}

// The order of these calls is the stored layout, shared by reading and writing; moving, adding or
// removing one changes what existing files mean.
template<class TransferFunction>
void Texture2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Width, "m_Width");
    transfer.Transfer(m_Height, "m_Height");
    transfer.Transfer(m_CompleteImageSize, "m_CompleteImageSize");
    transfer.Transfer(m_TextureFormat, "m_TextureFormat");
    transfer.Transfer(m_MipMap, "m_MipMap");
    transfer.Transfer(m_IsReadable, "m_IsReadable");
    transfer.Transfer(m_ReadAllowed, "m_ReadAllowed");
    // Closes the run of bools before the integer fields that follow.
    transfer.Align();
    transfer.Transfer(m_ImageCount, "m_ImageCount");
    transfer.Transfer(m_TextureDimension, "m_TextureDimension");
    transfer.Transfer(m_TextureSettings, "m_TextureSettings");
    transfer.Transfer(m_LightmapFormat, "m_LightmapFormat");
    transfer.Transfer(m_ColorSpace, "m_ColorSpace");

    unsigned imageSize = 0;
    // Without texels a count of 0 is stored, even if images are recorded. The extra pixel of the
    // allocation is not part of the count.
    if constexpr (!TransferFunction::IsReading())
        imageSize = m_TexData ? static_cast<unsigned>(m_ImageCount * m_CompleteImageSize) : 0u;
    transfer.TransferTypeless(&imageSize, "image data");
    if constexpr (TransferFunction::IsReading())
    {
        // Releases the old texels with the allocator before m_TexData is replaced, and the device
        // textures too, so that the next upload counts as a first one.
        DestroyTexture();
        // A format the engine does not know gets no buffer; validation drops the texture after the read.
        if (imageSize > 0 && IsValidTextureFormat(m_TextureFormat))
            m_TexData = AllocateTextureData(imageSize, m_TextureFormat, true);
        transfer.TransferTypelessData(imageSize, m_TexData);
        // ValidateLoadedData compares this count with what the images need, so it is set first. A
        // failed allocation shows up there as missing image data.
        m_StoredImageBytes = imageSize;
        ValidateLoadedData();
        // These values depend on the current device, so they are worked out after each read
        // instead of being stored, and after validation, which may have reset the size and format.
        m_glWidth = GetNextAllowedTextureSize(m_Width, m_MipMap, m_TextureFormat);
        m_glHeight = GetNextAllowedTextureSize(m_Height, m_MipMap, m_TextureFormat);
        SetTexelSize(1.0f / float(std::max(m_glWidth, 1)), 1.0f / float(std::max(m_glHeight, 1)));
        UpdatePOTStatus();
    }
    else
    {
        transfer.TransferTypelessData(imageSize, m_TexData);
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Texture2D)

void Texture2D::InitializeClass()
{
    // Cleared at both ends of the class's life, so no pointer from an earlier run stays in the
    // list.
    ClearLoadedTextures();
}

void Texture2D::CleanupClass()
{
    ClearLoadedTextures();
}

void RegisterClass_Texture2D()
{
    RegisterInitializeClassCallback(kTexture2DClassID, &RegisterClassWithSuper<Texture2D>, &Texture2D::InitializeClass,
                                    nullptr, &Texture2D::CleanupClass);
}

#undef TextureError
