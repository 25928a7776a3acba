// TexturesMetal: the record pool and registry, texture creation and uploads, samplers and binding.
//
// Sections: record pool; registry; level sizes and conversions; uploads; sampling.
//
// Unlike the platform's own behaviour on a re-upload, an id whose texture has another size, format or
// level count than the new data gets a new texture, so levels are never written into a texture they do
// not fit.
#include "Runtime/GfxDevice/metal/TexturesMetal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/MetalFormats.h"
#include "Runtime/GfxDevice/opengles/TextureFormatsGLES.h"
#include "Runtime/Interfaces/ITextureConverter.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Record pool ----------------------------------------------------------------------------------------

namespace
{
// 4096-byte chunks of 255 16-byte blocks and a trailer; a free block's first byte holds the index of the
// next free one.
class RecordPool
{
public:
    static const int kChunkBytes = 4096;
    static const int kBlockBytes = 16;
    static const int kBlocksPerChunk = 255;

    // Takes the head of a chunk's free list. The chunk used last is tried first, then the list
    // from the start, and a new chunk is made only when all are full, so freed blocks are reused
    // before memory grows.
    void* Allocate()
    {
        Chunk* chunk = m_Last != nullptr && m_Last->trailer.freeCount > 0 ? m_Last : nullptr;
        for (Chunk* c = m_First; chunk == nullptr && c != nullptr; c = c->trailer.next)
            if (c->trailer.freeCount > 0)
                chunk = c;
        if (chunk == nullptr)
            chunk = NewChunk();
        m_Last = chunk;
        const uint8_t index = chunk->trailer.firstFree;
        uint8_t* block = chunk->blocks[index];
        // The link has to be read before the memset below wipes it. In a fresh chunk the first
        // call takes block 0, firstFree becomes 1 and freeCount drops from 255 to 254.
        chunk->trailer.firstFree = block[0];
        --chunk->trailer.freeCount;
        // Callers rely on a zeroed block: NewRecord sets only the texture, so the sampler fields
        // start at 0.
        std::memset(block, 0, kBlockBytes);
        return block;
    }

    // Finds the owning chunk by address range, so the cost grows with the number of chunks. The
    // block becomes the new head of that chunk's free list and is the next one handed out from it.
    // The chunk itself is kept even when all its blocks are free.
    void Free(void* block)
    {
        for (Chunk* c = m_First; c != nullptr; c = c->trailer.next)
        {
            uint8_t* start = c->blocks[0];
            uint8_t* p = static_cast<uint8_t*>(block);
            if (p >= start && p < start + kBlocksPerChunk * kBlockBytes)
            {
                // The range test above limits the index to 0 to 254, which fits the byte-sized
                // link. A block 48 bytes past the start is index 3.
                const uint8_t index = uint8_t((p - start) / kBlockBytes);
                p[0] = c->trailer.firstFree;
                c->trailer.firstFree = index;
                ++c->trailer.freeCount;
                return;
            }
        }
        ErrorString("Metal: a texture record that the pool did not hand out was freed");
    }

    // Gives back whole chunks without looking into their blocks, so texture references held by
    // records are not released here and every record pointer is invalid afterwards.
    void FreeAll()
    {
        for (Chunk* c = m_First; c != nullptr;)
        {
            // The link lives inside the chunk, so it is read before the chunk is freed.
            Chunk* next = c->trailer.next;
            VELTO_FREE(kMemGfxDevice, c);
            c = next;
        }
        m_First = m_Last = nullptr;
    }

private:
    struct Chunk;
    struct Trailer
    {
        Chunk* next;
        uint8_t firstFree;
        // This count, not a special link value, tells when the chunk is full; firstFree has no
        // meaning while it is 0.
        uint8_t freeCount;
    };
    struct Chunk
    {
        uint8_t blocks[kBlocksPerChunk][kBlockBytes];
        Trailer trailer;
    };
    // The blocks take 255 * 16 = 4080 bytes, which leaves 16 for the trailer: with 8-byte
    // pointers, the link, two single bytes and 6 bytes of padding.
    static_assert(sizeof(Chunk) == kChunkBytes);

    Chunk* NewChunk()
    {
        Chunk* chunk = static_cast<Chunk*>(VELTO_MALLOC(kMemGfxDevice, sizeof(Chunk)));
        // Links each block to the one after it. Block 254 gets 255, which is no valid index, but
        // it is never followed because freeCount has reached 0 by then.
        for (int i = 0; i < kBlocksPerChunk; ++i)
            chunk->blocks[i][0] = uint8_t(i + 1);
        chunk->trailer = Trailer{nullptr, 0, uint8_t(kBlocksPerChunk)};
        // Walks the address of the link rather than the chunk, so an empty list, where m_First
        // itself is written, needs no separate case.
        Chunk** tail = &m_First;
        while (*tail != nullptr)
            tail = &(*tail)->trailer.next;
        *tail = chunk;
        return chunk;
    }

    Chunk* m_First = nullptr;
    Chunk* m_Last = nullptr;
};

RecordPool* s_Pool = nullptr;
MTLTexture* s_DummyTexture = nullptr;

// Creates the pool on first use. The registered initialiser may still run later; it leaves an
// existing pool alone, so records made before it stay valid.
RecordPool& Pool()
{
    // Tests and tools that skip run-time initialisation still get a pool.
    if (s_Pool == nullptr)
        StaticMetalTexturesInit();
    return *s_Pool;
}

TexturesMetal::TextureRecord* NewRecord(MTLTexture* texture)
{
    auto* record = static_cast<TexturesMetal::TextureRecord*>(Pool().Allocate());
    record->texture = texture;
    return record;
}

void FreeRecord(TexturesMetal::TextureRecord* record)
{
    Pool().Free(record);
}

RegisterRuntimeInitializeAndCleanup s_MetalTexturesCallbacks(StaticMetalTexturesInit, StaticMetalTexturesDestroy, 0);
} // namespace

void StaticMetalTexturesInit()
{
    if (s_Pool == nullptr)
        s_Pool = VELTO_NEW(RecordPool, kMemGfxDevice)();
}

// FreeAll has to come before the delete, since RecordPool has no destructor that would free its
// chunks. Clearing the pointer lets a later Init or Pool call start again with an empty pool.
void StaticMetalTexturesDestroy()
{
    if (s_Pool == nullptr)
        return;
    s_Pool->FreeAll();
    VELTO_DELETE(s_Pool, kMemGfxDevice);
    s_Pool = nullptr;
}

// ---- Registry -------------------------------------------------------------------------------------------

uint64_t TexturesMetal::MetalSampler::Key() const
{
    // Reads the sampler's first eight bytes as one number, so equal settings give equal keys only
    // if unused bytes agree too. Records get this from the pool's zeroed blocks; a sampler built
    // elsewhere has to be zeroed first. The memcpy avoids alignment and aliasing trouble.
    uint64_t key;
    std::memcpy(&key, this, sizeof(key));
    return key;
}

// The id map stores the record's address as an integer, not the Metal texture, so whatever is
// entered for an id has to be a TextureRecord. Callers treat null as an id without a record.
TexturesMetal::TextureRecord* TexturesMetal::GetRecord(TextureID id)
{
    return reinterpret_cast<TextureRecord*>(TextureIdMap::QueryNativeTexture(id));
}

// Points the id at the texture with a reference of its own; the caller keeps its reference. An
// existing record is reused, so its address and sampler settings survive the change.
void TexturesMetal::AddCreatedTexture(TextureID id, MTLTexture* texture)
{
    // The new texture is retained before the old one is released, so passing the texture the
    // record already holds cannot destroy it in between.
    if (texture != nullptr)
        texture->retain();
    TextureRecord* record = GetRecord(id);
    if (record != nullptr)
    {
        if (record->texture != nullptr)
            record->texture->release();
        record->texture = texture;
        return;
    }
    TextureIdMap::UpdateTexture(id, reinterpret_cast<intptr_t>(NewRecord(texture)));
}

// Counterpart of AddCreatedTexture: it drops the reference without telling the memory tracker, as
// adding did not register one either. DeleteTexture is the version for textures made by the upload
// methods.
void TexturesMetal::RemoveCreatedTexture(TextureID id)
{
    TextureRecord* record = GetRecord(id);
    if (record != nullptr)
    {
        if (record->texture != nullptr)
            record->texture->release();
        FreeRecord(record);
    }
    TextureIdMap::RemoveTexture(id);
}

// Makes a record that no id refers to yet. GetRecord finds it only after its address has been
// entered in the id map.
TexturesMetal::TextureRecord* TexturesMetal::RegisterNativeTexture(MTLTexture* texture)
{
    if (texture != nullptr)
        texture->retain();
    return NewRecord(texture);
}

// The pointer is borrowed: the record keeps the reference, and a later upload or delete for the id
// may release the texture. Null can mean either no record or a record without a texture.
MTLTexture* TexturesMetal::GetNativeTexture(TextureID id)
{
    const TextureRecord* record = GetRecord(id);
    return record != nullptr ? record->texture : nullptr;
}

// Made on first use and shared by every id registered with it. The static keeps the creation
// reference, so the texture outlives the records that point to it. Without a device the result is
// null, and the next call tries again.
MTLTexture* TexturesMetal::DummyTexture2D()
{
    if (s_DummyTexture == nullptr && metal::g_Device != nullptr)
    {
        NSRef<MTLTextureDescriptor> d =
            NSRef<MTLTextureDescriptor>::Adopt(NewFromClass<MTLTextureDescriptor>(MTLTextureDescriptorClass));
        if (!d)
            d = NSRef<MTLTextureDescriptor>::Adopt(new MTLTextureDescriptor());
        d->textureType = MTLTextureType2D;
        d->pixelFormat = MTLPixelFormatBGRA8Unorm;
        d->width = d->height = 4;
        d->mipmapLevelCount = 1;
        s_DummyTexture = metal::g_Device->newTextureWithDescriptor(d.get());
    }
    return s_DummyTexture;
}

void TexturesMetal::RegisterDummyTexture2D(TextureID id)
{
    AddCreatedTexture(id, DummyTexture2D());
    // Has to follow AddCreatedTexture, because SetTextureParams does nothing for an id without a
    // record.
    SetTextureParams(id, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, false, kTexColorSpaceLinear);
}

extern "C" void Metal_RegisterDummyTexture2D(intptr_t id)
{
    TexturesMetal::RegisterDummyTexture2D(TextureID(id));
}

// Changes only the record; the sampler state is looked up from these fields when the texture is
// bound, so new settings take effect at the next SetTexture.
void TexturesMetal::SetTextureParams(TextureID id, TextureDimension, TextureFilterMode filter, TextureWrapMode wrap,
                                     int anisotropy, bool hasMipMaps, TextureColorSpace)
{
    TextureRecord* record = GetRecord(id);
    if (record == nullptr)
        return;
    record->sampler.filter = uint8_t(filter);
    record->sampler.wrap = uint8_t(wrap);
    record->sampler.anisotropy = uint8_t(anisotropy);
    record->sampler.flags = hasMipMaps ? 1 : 0;
}

namespace
{
void ReleaseTrackedTexture(MTLTexture*& texture)
{
    if (texture == nullptr)
        return;
    // The tracker is told while the pointer still stands for a live texture; after the release the
    // same address could belong to another allocation.
    register_external_gfx_deallocation(texture, __FILE__, __LINE__);
    texture->release();
    texture = nullptr;
}
} // namespace

// The order matters: the texture is released through the record, then the record goes back to the
// pool, and finally the id is removed so that it does not lead to a reused block.
void TexturesMetal::DeleteTexture(TextureID id)
{
    TextureRecord* record = GetRecord(id);
    if (record == nullptr)
        return;
    ReleaseTrackedTexture(record->texture);
    FreeRecord(record);
    TextureIdMap::RemoveTexture(id);
}

// ---- Level sizes and conversions ------------------------------------------------------------------------

namespace
{
ITextureConverter* Converter()
{
    return GetITextureConverter();
}

// Sizes come from the registered converter; without one they are 0. CheckDataSize therefore stops
// uploads in that case, as a needed size of 0 would otherwise pass any buffer.
int ImageSize(int width, int height, int format)
{
    ITextureConverter* c = Converter();
    return c != nullptr ? c->ImageSize(width, height, format) : 0;
}

int RowSize(int width, int format)
{
    ITextureConverter* c = Converter();
    return c != nullptr ? c->RowBytes(width, format) : 0;
}

bool IsPVRTC(int format)
{
    return format >= 30 && format <= 33;
}

bool IsASTC(int format)
{
    return format >= 48 && format <= 59;
}

bool IsCompressed(int format)
{
    return (format >= 10 && format <= 12) || (format >= 30 && format <= 59);
}

// What the memory tracker is told a texture of that size takes on a typical GPU (24-bit formats padded).
int TypicalGPUSize(int width, int height, int format)
{
    return ImageSize(width, height, format == 3 || format == 8 ? 5 : format);
}

// The smallest side a cube-map level may have: 16 for formats 30 to 33, one 4-pixel block for
// other compressed formats, and a single pixel for the rest.
int MinimumMipSize(int format)
{
    if (format == 30 || format == 31 || format == 32 || format == 33)
        return 16;
    return IsCompressed(format) ? 4 : 1;
}

// Counts the levels down to 1 by halving and rounding down: side 1 gives 1, side 5 gives 3 (5, 2,
// 1) and side 16 gives 5. Callers pass the longest side.
int MipCountForSide(int side)
{
    int count = 1;
    while ((side >> count) > 0)
        ++count;
    return count;
}

// Bytes of every level of every slice an upload reads.
size_t ChainBytes(int width, int height, int depth, int format, int levels, int slices)
{
    // Each side halves on its own and stops at 1, as in the upload loops, which must read exactly
    // what is counted here. A 4x2 image with 3 levels is measured as 4x2, 2x1 and 1x1.
    size_t total = 0;
    for (int level = 0; level < levels; ++level)
    {
        total += size_t(ImageSize(width, height, format)) * size_t(depth);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        depth = std::max(depth / 2, 1);
    }
    return total * size_t(slices);
}

bool CheckDataSize(size_t needed, size_t dataSize, const uint8_t* data, const char* what)
{
    // Without the converter no level size is known, so nothing could be checked.
    if (Converter() == nullptr)
    {
        ErrorString(Format("Metal: no texture converter is registered; %s not uploaded", what));
        return false;
    }
    if (data != nullptr && needed <= dataSize)
        return true;
    ErrorString(Format("Metal: %s data of %zu bytes is shorter than its levels (%zu bytes); nothing uploaded", what,
                       dataSize, needed));
    return false;
}

// One log line per upload of a format the back end decodes or cannot show.
void ReportFormatFallback(int format)
{
    if (IsASTC(format))
        WarningString("Metal: ASTC textures cannot be shown on this device; the texture stays empty");
    else if (metal::IsDecodedOnCPU(format))
    {
        const char* name = format == 34 ? "ETC1" : format >= 35 ? "ATC" : "DXT";
        WarningString(Format("Metal: %s textures are not supported by the device; decompressing on the CPU", name));
    }
}

// Decodes one compressed level into RGBA32 rows of width x height; false (rows zero) when it could not.
bool DecodeLevel(int format, int width, int height, const uint8_t* source, size_t sourceSize,
                 std::vector<uint8_t>& out)
{
    // The scratch image is at least one 4x4 block, since small levels are still stored as whole
    // blocks. A 2x1 level is decoded into 4x4 pixels, of which the first two of the top row are
    // kept.
    const int W = std::max(width, 4), H = std::max(height, 4);
    std::vector<uint32_t> scratch(size_t(W) * size_t(H), 0u);
    bool ok = false;
    if (format == 35 || format == 36)
        ok = DecompressATC(unsigned(format), width, height, source, sourceSize, W, H, scratch.data());
    else if (Converter() != nullptr)
        ok = Converter()->Decompress(format, width, height, source, sourceSize, W, H, scratch.data());
    out.assign(size_t(width) * size_t(height) * 4, 0);
    if (!ok)
        return false;
    // Rows are copied one by one because the scratch rows may be wider than the level. The output
    // offset counts bytes, while the scratch offset counts 32-bit pixels.
    for (int y = 0; y < height; ++y)
        std::memcpy(out.data() + size_t(y) * size_t(width) * 4, scratch.data() + size_t(y) * size_t(W),
                    size_t(width) * 4);
    return true;
}

MTLTexture* NewTexture(MTLTextureType type, MTLPixelFormat pixelFormat, int width, int height, int depth, int levels)
{
    if (metal::g_Device == nullptr)
        return nullptr;
    NSRef<MTLTextureDescriptor> d =
        NSRef<MTLTextureDescriptor>::Adopt(NewFromClass<MTLTextureDescriptor>(MTLTextureDescriptorClass));
    if (!d)
        d = NSRef<MTLTextureDescriptor>::Adopt(new MTLTextureDescriptor());
    d->textureType = type;
    d->width = size_t(width);
    d->height = size_t(height);
    d->depth = size_t(depth);
    d->pixelFormat = pixelFormat;
    // This is 1 for cube maps too; the cube texture type itself implies the six faces.
    d->arrayLength = 1;
    d->mipmapLevelCount = size_t(std::max(levels, 1));
    return metal::g_Device->newTextureWithDescriptor(d.get());
}

// The id's texture when it has the shape asked for; otherwise a new one (the old one released). The
// record is made when the id has none.
MTLTexture* TextureForUpload(TextureID id, MTLTextureType type, MTLPixelFormat pixelFormat, int width, int height,
                             int depth, int levels, size_t trackedBytes)
{
    TexturesMetal::TextureRecord* record = TexturesMetal::GetRecord(id);
    if (record != nullptr && record->texture != nullptr)
    {
        // Every property fixed at creation that an upload depends on is compared. On a match the
        // texture is reused with its tracker entry; the record owns it, so the caller must not
        // release it.
        MTLTexture* t = record->texture;
        if (t->textureType() == type && t->pixelFormat() == pixelFormat && t->width() == size_t(width) &&
            t->height() == size_t(height) && t->depth() == size_t(depth) && t->mipmapLevelCount() == size_t(levels))
            return t;
        ReleaseTrackedTexture(record->texture);
    }
    // A format without a Metal equivalent gives a null texture. The record is still made or kept,
    // so the id stays known and can take sampler settings, while the callers stop before copying
    // levels.
    MTLTexture* texture = pixelFormat != MTLPixelFormatInvalid
                              ? NewTexture(type, pixelFormat, width, height, depth, levels)
                              : nullptr;
    if (record == nullptr)
    {
        if (TextureIdMap::IsReservedKey(id))
        {
            ErrorString("Metal: a texture upload to a reserved id");
            if (texture != nullptr)
                texture->release();
            return nullptr;
        }
        // The record is entered in the map empty and receives the texture below, on the same path
        // as a record that has just lost its old one. It takes over the creation reference, so
        // nothing is retained.
        record = NewRecord(nullptr);
        TextureIdMap::UpdateTexture(id, reinterpret_cast<intptr_t>(record));
    }
    record->texture = texture;
    if (texture != nullptr)
        register_external_gfx_allocation(texture, trackedBytes, size_t(id.m_ID), __FILE__, __LINE__);
    return texture;
}

// A full chain adds 1/4 + 1/16 + ... of the top level, about a third. The result is only an
// estimate for the tracker and never sizes a buffer.
double MipFactor(int mipCount)
{
    return mipCount > 1 ? 1.33 : 1.0;
}
} // namespace

// Writes one level of one slice, or one depth layer, after bringing it into the upload format. It
// does not check the data size, so callers check the whole chain first.
bool TexturesMetal::Upload2DData(const uint8_t* data, int format, int width, int height, MTLTexture* texture,
                                 int uploadFormat, int level, int slice, int depthOffset)
{
    std::vector<uint8_t> converted;
    if (metal::IsDecodedOnCPU(format))
    {
        // A failed decode still leaves a zeroed buffer of the right size, so the copy goes ahead
        // and the level gets defined contents. The buffer holds 4 bytes per pixel, which
        // uploadFormat has to match for the row size below.
        if (!DecodeLevel(format, width, height, data, size_t(ImageSize(width, height, format)), converted))
            ErrorString("Metal: a compressed texture level could not be decoded; it stays black");
        data = converted.data();
    }
    else if (uploadFormat != format)
    {
        const int row = RowSize(width, uploadFormat);
        converted.assign(size_t(ImageSize(width, height, uploadFormat)), 0);
        ITextureConverter* c = Converter();
        if (c == nullptr || row <= 0 ||
            !c->Blit(width, height, RowSize(width, format), format, data, row, uploadFormat, converted.data()))
        {
            ErrorString(Format("Metal: cannot convert texture format %d to %d", format, uploadFormat));
            return false;
        }
        data = converted.data();
    }
    // Metal expects 0 for both strides with PVRTC data, which is not laid out in rows.
    const bool pvrtc = IsPVRTC(uploadFormat);
    const size_t rowBytes = pvrtc ? 0 : size_t(RowSize(width, uploadFormat));
    const size_t imageBytes = pvrtc ? 0 : size_t(ImageSize(width, height, uploadFormat));
    texture->replaceRegion(MTLRegionMake3D(0, 0, size_t(depthOffset), size_t(width), size_t(height), 1),
                           size_t(level), size_t(slice), data, rowBytes, imageBytes);
    return true;
}

// ---- Uploads --------------------------------------------------------------------------------------------

void TexturesMetal::UploadTexture2D(TextureID id, TextureDimension, const uint8_t* data, size_t dataSize, int width,
                                    int height, int format, int mipCount, unsigned, TextureUsageMode,
                                    TextureColorSpace colorSpace)
{
    if (width <= 0 || height <= 0)
        return;
    // Limits the count to what the longest side allows: a 16x4 texture gets at most 5 levels, and
    // a count of 0 or less becomes 1.
    mipCount = std::clamp(mipCount, 1, MipCountForSide(std::max(width, height)));
    // Checked before TextureForUpload, so short data leaves the id's present texture untouched.
    if (!CheckDataSize(ChainBytes(width, height, 1, format, mipCount, 1), dataSize, data, "2D texture"))
        return;
    int uploadFormat = format;
    const MTLPixelFormat pixelFormat = metal::PixelFormat(format, colorSpace == kTexColorSpaceSRGB, uploadFormat);
    ReportFormatFallback(format);
    const size_t tracked = size_t(double(TypicalGPUSize(width, height, format)) * MipFactor(mipCount));
    MTLTexture* texture =
        TextureForUpload(id, MTLTextureType2D, pixelFormat, width, height, 1, mipCount, tracked);
    if (texture == nullptr)
        return;
    for (int level = 0; level < mipCount; ++level)
    {
        Upload2DData(data, format, width, height, texture, uploadFormat, level, 0, 0);
        // The step uses the source format, not the upload format, because data walks the caller's
        // buffer even when the level was converted into a temporary one.
        data += ImageSize(width, height, format);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
}

// Writes into the texture the id already has and never creates one, so a full upload has to come
// first.
void TexturesMetal::UploadTextureSubData2D(TextureID id, const uint8_t* data, size_t dataSize, int mipLevel, int x,
                                           int y, int width, int height, int format, TextureColorSpace colorSpace)
{
    TextureRecord* record = GetRecord(id);
    if (record == nullptr || record->texture == nullptr || width <= 0 || height <= 0 || x < 0 || y < 0)
        return;
    if (!CheckDataSize(size_t(ImageSize(width, height, format)), dataSize, data, "sub-rectangle"))
        return;
    int uploadFormat = format;
    // Called only for uploadFormat, which it may change; the existing texture already fixes the
    // pixel format.
    metal::PixelFormat(format, colorSpace == kTexColorSpaceSRGB, uploadFormat);
    std::vector<uint8_t> converted;
    if (metal::IsDecodedOnCPU(format))
    {
        ReportFormatFallback(format);
        DecodeLevel(format, width, height, data, dataSize, converted);
        data = converted.data();
    }
    else if (uploadFormat != format)
    {
        converted.assign(size_t(ImageSize(width, height, uploadFormat)), 0);
        ITextureConverter* c = Converter();
        if (c == nullptr || !c->Blit(width, height, RowSize(width, format), format, data, RowSize(width, uploadFormat),
                                     uploadFormat, converted.data()))
            return;
        data = converted.data();
    }
    record->texture->replaceRegion(MTLRegionMake2D(size_t(x), size_t(y), size_t(width), size_t(height)),
                                   size_t(mipLevel), data, size_t(RowSize(width, uploadFormat)));
}

void TexturesMetal::UploadTextureCube(TextureID id, const uint8_t* data, size_t dataSize, int faceDataSize, int size,
                                      int format, int mipCount, unsigned, TextureColorSpace colorSpace)
{
    if (size <= 0 || faceDataSize < 0)
        return;
    mipCount = std::clamp(mipCount, 1, MipCountForSide(size));
    // Levels smaller than the format's smallest usable size are left out.
    const int minimum = MinimumMipSize(format);
    const int smallest = MipCountForSide(minimum);
    // Drops the tail of the chain below the minimum side. For size 64 with 7 levels and a minimum
    // of 16, smallest is 5 and 3 levels remain: 64, 32 and 16. A chain shorter than smallest keeps
    // its top level.
    const int levels = mipCount < smallest ? 1 : mipCount - smallest + 1;
    const size_t faceBytes = ChainBytes(size, size, 1, format, levels, 1);
    if (size_t(faceDataSize) < faceBytes)
    {
        ErrorString("Metal: a cube-map face is shorter than its levels; nothing uploaded");
        return;
    }
    // Faces start faceDataSize apart, but the last one needs only the levels that are read. With
    // 100 bytes per face and 80 bytes used, 580 are enough.
    if (!CheckDataSize(size_t(faceDataSize) * 5 + faceBytes, dataSize, data, "cube map"))
        return;
    int uploadFormat = format;
    const MTLPixelFormat pixelFormat = metal::PixelFormat(format, colorSpace == kTexColorSpaceSRGB, uploadFormat);
    ReportFormatFallback(format);
    const size_t tracked = size_t(double(TypicalGPUSize(size, size, format)) * 6.0 * MipFactor(mipCount));
    MTLTexture* texture = TextureForUpload(id, MTLTextureTypeCube, pixelFormat, size, size, 1, levels, tracked);
    if (texture == nullptr)
        return;
    for (int face = 0; face < 6; ++face)
    {
        // Each face starts from its own offset instead of where the previous one ended, which
        // skips the bytes of levels left out above.
        const uint8_t* level = data + size_t(face) * size_t(faceDataSize);
        int side = size;
        for (int l = 0; l < levels; ++l)
        {
            Upload2DData(level, format, side, side, texture, uploadFormat, l, face, 0);
            level += ImageSize(side, side, format);
            side = std::max(side / 2, 1);
        }
    }
}

void TexturesMetal::UploadTexture3D(TextureID id, const uint8_t* data, size_t dataSize, int width, int height,
                                    int depth, int format, int mipCount, unsigned)
{
    if (width <= 0 || height <= 0 || depth <= 0)
        return;
    mipCount = std::clamp(mipCount, 1, MipCountForSide(std::max({width, height, depth})));
    if (!CheckDataSize(ChainBytes(width, height, depth, format, mipCount, 1), dataSize, data, "3D texture"))
        return;
    int uploadFormat = format;
    const MTLPixelFormat pixelFormat = metal::PixelFormat(format, false, uploadFormat);
    const size_t tracked =
        size_t(double(TypicalGPUSize(width, height, format)) * double(depth) * MipFactor(mipCount));
    MTLTexture* texture = TextureForUpload(id, MTLTextureType3D, pixelFormat, width, height, depth, mipCount, tracked);
    if (texture == nullptr)
        return;
    for (int level = 0; level < mipCount; ++level)
    {
        // The data holds all layers of one level before the next level begins. Depth halves
        // together with the other sides, so 8 layers are followed by 4, 2 and 1.
        for (int z = 0; z < depth; ++z)
        {
            Upload2DData(data, format, width, height, texture, uploadFormat, level, 0, z);
            data += ImageSize(width, height, format);
        }
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
        depth = std::max(depth / 2, 1);
    }
}

// ---- Sampling -------------------------------------------------------------------------------------------

TexturesMetal::~TexturesMetal()
{
    ClearTextureResources();
}

// Sampler states are immutable, so one is shared by all records with the same key. The map holds
// the creation reference and callers get a borrowed pointer, valid until ClearTextureResources.
MTLSamplerState* TexturesMetal::GetSampler(const MetalSampler& params)
{
    const uint64_t key = params.Key();
    const auto found = m_Samplers.find(key);
    if (found != m_Samplers.end())
        return found->second;
    if (metal::g_Device == nullptr)
        return nullptr;
    NSRef<MTLSamplerDescriptor> d =
        NSRef<MTLSamplerDescriptor>::Adopt(NewFromClass<MTLSamplerDescriptor>(MTLSamplerDescriptorClass));
    if (!d)
        d = NSRef<MTLSamplerDescriptor>::Adopt(new MTLSamplerDescriptor());
    const MTLSamplerMinMagFilter minMag =
        params.filter == 0 ? MTLSamplerMinMagFilterNearest : MTLSamplerMinMagFilterLinear;
    d->minFilter = minMag;
    d->magFilter = minMag;
    d->mipFilter = params.filter == 2 ? MTLSamplerMipFilterLinear : MTLSamplerMipFilterNearest;
    // Metal accepts 1 to 16, so larger values are capped and 0 keeps the descriptor's default.
    if (params.anisotropy != 0)
        d->maxAnisotropy = std::min<size_t>(params.anisotropy, 16);
    const MTLSamplerAddressMode address =
        params.wrap == 0 ? MTLSamplerAddressModeRepeat : MTLSamplerAddressModeClampToEdge;
    d->rAddressMode = d->sAddressMode = d->tAddressMode = address;
    d->setLabel(Format("Sampler_flt%i_wrap%i", int(params.filter), int(params.wrap)));
    MTLSamplerState* state = metal::g_Device->newSamplerStateWithDescriptor(d.get());
    // A failed creation is not stored, so the next request tries again and the map never holds a
    // null that ClearTextureResources would have to skip.
    if (state != nullptr)
        m_Samplers[key] = state;
    return state;
}

// False means only that the id has no record. Without an open encoder nothing is bound but the
// result is still true; the sampler has been looked up by then, so it is ready for a later call.
bool TexturesMetal::SetTexture(ShaderType stage, int textureIndex, int samplerIndex, TextureID id, float)
{
    const TextureRecord* record = GetRecord(id);
    if (record == nullptr)
        return false;
    MTLSamplerState* sampler = GetSampler(record->sampler);
    MTLRenderCommandEncoder* encoder = metal::g_CurrentEncoder;
    if (encoder == nullptr)
        return true;
    // Mip bias has no Metal sampler setting; it is not applied.
    if (stage == kShaderFragment)
    {
        encoder->setFragmentTexture(record->texture, size_t(textureIndex));
        encoder->setFragmentSamplerState(sampler, size_t(samplerIndex));
    }
    else if (stage == kShaderVertex)
    {
        encoder->setVertexTexture(record->texture, size_t(textureIndex));
        encoder->setVertexSamplerState(sampler, size_t(samplerIndex));
    }
    return true;
}

void TexturesMetal::ClearTextureResources()
{
    for (auto& entry : m_Samplers)
        entry.second->release();
    // The map is emptied after the releases so that GetSampler cannot return a released state; it
    // creates states afresh if the object is used again.
    m_Samplers.clear();
}
