// TextureFormatsGLES: format tables, OpenGL ES 2.0 uploads and read-back, OpenGL ES 3.0 tables, ATC.
//
// Sections: helpers; OpenGL ES 2.0 table and decisions; OpenGL ES 2.0 uploads; read-back; OpenGL ES 3.0
// tables; ATC decoding.
#include "Runtime/GfxDevice/opengles/TextureFormatsGLES.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles20/RenderSurfacesGLES2.h"
#include "Runtime/Interfaces/ITextureConverter.h"
#include "Runtime/Utilities/LogAssert.h"

#ifndef GL_COMPRESSED_SRGB_S3TC_DXT1_EXT
// The guard tests the first name and then defines all three together.
#define GL_COMPRESSED_SRGB_S3TC_DXT1_EXT 0x8C4C
#define GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT 0x8C4E
#define GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT 0x8C4F
#endif
#ifndef GL_COMPRESSED_RGBA_S3TC_DXT3_EXT
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif
#ifndef GL_COMPRESSED_RGBA_ASTC_4x4_KHR
#define GL_COMPRESSED_RGBA_ASTC_4x4_KHR 0x93B0
#define GL_COMPRESSED_RGBA_ASTC_5x5_KHR 0x93B2
#define GL_COMPRESSED_RGBA_ASTC_6x6_KHR 0x93B4
#define GL_COMPRESSED_RGBA_ASTC_8x8_KHR 0x93B7
#define GL_COMPRESSED_RGBA_ASTC_10x10_KHR 0x93BB
#define GL_COMPRESSED_RGBA_ASTC_12x12_KHR 0x93BC
#endif

// ---- Helpers ---------------------------------------------------------------------------------------------

namespace
{
// Dereferences the function table directly, so the table has to be loaded before any upload or
// read-back here.
gles::GLFunctions& TexGL()
{
    return *gles::gGL;
}

const int kTexFormatARGB32Code = 5;
const int kTexFormatRGBA32Code = 4;
const int kTexFormatBGRA32Code = 14;

// May return null, which the helpers below turn into a size of 0 or a false result, so the uploads
// stop or skip the level.
ITextureConverter* Converter()
{
    return GetITextureConverter();
}

// Bytes of one image level as the texture converter counts them. 0 means the size is unknown;
// callers treat that as the end of the data.
int LevelSize(int width, int height, unsigned format)
{
    ITextureConverter* c = Converter();
    if (c != nullptr)
        return c->ImageSize(width, height, int(format));
    return 0;
}

int RowBytes(int width, unsigned format)
{
    ITextureConverter* c = Converter();
    return c != nullptr ? c->RowBytes(width, int(format)) : 0;
}

// The common start of an upload: a GL name for the texture, bound on unit 0, unpack alignment 1.
void BindForUpload(TextureID texture, TextureDimension dimension, bool create)
{
    // Without create, a texture that has no GL name gets none here. The new name has to be entered
    // in the id map before SetTexture, which receives only the TextureID.
    if (create && TextureIdMap::QueryNativeTexture(texture) == 0)
    {
        GLuint name = 0;
        TexGL().glGenTextures(1, &name);
        TextureIdMap::UpdateTexture(texture, intptr_t(name));
    }
    GetRealGfxDevice().SetTexture(kShaderFragment, 0, 0, texture, dimension, std::numeric_limits<float>::infinity());
    // Rows here are packed without padding. A 3-pixel RGB row is 9 bytes; with GL's default
    // alignment of 4, each row would be read as 12 and the image would shear.
    TexGL().glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
}

// Removes the texture's earlier record before adding the new one, so uploading the same texture
// again replaces its size instead of counting it twice. The id serves as the key in place of a
// real address.
void RecordTextureMemory(TextureID texture, size_t bytes)
{
    register_external_gfx_deallocation(reinterpret_cast<void*>(intptr_t(texture.m_ID)), __FILE__, __LINE__);
    register_external_gfx_allocation(reinterpret_cast<void*>(intptr_t(texture.m_ID)), bytes, size_t(texture.m_ID),
                                     __FILE__, __LINE__);
}

// The text is used as a printf format and must contain exactly one integer conversion. Output
// beyond 95 characters is cut off.
void ReportFormat(const char* text, unsigned value)
{
    char message[96];
    std::snprintf(message, sizeof(message), text, value);
    ErrorString(message);
}

// Decodes a level into a zeroed scratch of max(w,4) x max(h,4) pixels, then packs it to w x h rows so
// that small levels go up with their own row length. False (scratch zero) when it could not decode.
bool DecodeLevel(unsigned format, int w, int h, const uint8_t* source, size_t sourceSize,
                 std::vector<uint32_t>& scratch)
{
    // At least one whole 4x4 block has to fit, since even a 1x1 level of a block format stores a
    // full block. Formats 35 and 36 are decoded in this file, the others by the texture converter.
    const int W = std::max(w, 4), H = std::max(h, 4);
    scratch.assign(size_t(W) * size_t(H), 0u);
    bool ok = false;
    if (format == 35 || format == 36)
        ok = DecompressATC(format, w, h, source, sourceSize, W, H, scratch.data());
    else if (Converter() != nullptr)
        ok = Converter()->Decompress(int(format), w, h, source, sourceSize, W, H, scratch.data());
    // A decoder may have written part of the level before failing, so the scratch is cleared again
    // to give the caller uniform zeros.
    if (!ok)
        std::fill(scratch.begin(), scratch.end(), 0u);
    else if (format == 10)
        // DXT1 goes to GL as its RGB variant, whose punch-through texels are opaque black.
        for (uint32_t& pixel : scratch)
            pixel |= 0xFF000000u;
    // Only levels narrower than 4 need this. With w = 2, row 1 moves from pixel 4 to pixel 2.
    // Going from top to bottom never overwrites a row that is still to be moved, and memmove is
    // needed because source and target overlap when w is 3.
    if (W != w)
        for (int y = 0; y < h; ++y)
            std::memmove(scratch.data() + size_t(y) * w, scratch.data() + size_t(y) * W, size_t(w) * 4);
    return ok;
}

// Converts a w x h rectangle of F into U; false (nothing written) when the blitter cannot.
bool ConvertLevel(unsigned from, unsigned to, int w, int h, const uint8_t* source, std::vector<uint8_t>& scratch)
{
    // A target row size of 0 covers both a missing converter and a format it cannot measure. Rows
    // on both sides are taken as tightly packed.
    ITextureConverter* c = Converter();
    const int toRow = RowBytes(w, to);
    if (c == nullptr || toRow <= 0)
        return false;
    scratch.assign(size_t(toRow) * size_t(h), 0);
    return c->Blit(w, h, RowBytes(w, from), int(from), source, toRow, int(to), scratch.data());
}

// This order is also the order of the faces in the source data: face n of the data goes to entry
// n.
const GLenum kCubeFaces[6] = {GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X,
                              GL_TEXTURE_CUBE_MAP_POSITIVE_Y, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y,
                              GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z};
} // namespace

// ---- OpenGL ES 2.0 table and decisions -------------------------------------------------------------------

namespace
{
// One row of the OpenGL ES 2.0 table: the GL format for linear and for sRGB data, the GL type, and
// the format code to convert to when the format cannot be used directly. A value of -1 or 0 in a
// GL column means there is none, which is why users test for > 0.
struct FormatRowGLES2
{
    int linear, srgb, type, fallback;
};

const FormatRowGLES2 kUnset = {-1, -1, -1, 0};

// Compressed rows have no type, because glCompressedTexImage2D takes none. In the PVRTC, ETC and
// ATC rows sRGB is also missing. Codes 15 to 29 return -1 columns and other unlisted codes return
// zeros; both fail the linear > 0 test.
FormatRowGLES2 FormatRow(unsigned format)
{
    const int none = -1;
    switch (format)
    {
    case 1: return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    case 2: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case 3: return {GL_RGB, GL_SRGB_EXT, GL_UNSIGNED_BYTE, 0};
    case 4: return {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE, 0};
    case 5: return {none, none, none, 4};
    case 6: return {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_HALF_FLOAT_OES, 4};
    case 7: return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
    case 8: return {none, none, none, 3};
    case 9: return {none, none, none, 1};
    case 10: return {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, none, 0};
    case 11: return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, none, 0};
    case 12: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, none, 0};
    case 13: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case 14: return {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0};
    case 30: return {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, none, none, 0};
    case 31: return {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, none, none, 0};
    case 32: return {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, none, none, 0};
    case 33: return {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, none, none, 0};
    case 34: return {GL_ETC1_RGB8_OES, none, none, 0};
    case 35: return {GL_ATC_RGB_AMD, none, none, 0};
    case 36: return {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, none, none, 0};
    default: return format >= 15 && format <= 29 ? kUnset : FormatRowGLES2{0, 0, 0, 0};
    }
}

// Takes in codes 38 to 59, which FormatRow has no GL format for. GetUploadFormat therefore sends
// those down the decompress path.
bool IsCompressedGLES2(unsigned f)
{
    return (f >= 10 && f <= 12) || (f >= 30 && f <= 36) || (f >= 38 && f <= 59);
}

bool IsSRGB(TextureColorSpace space)
{
    return static_cast<int>(space) == 1 || static_cast<int>(space) == 2;
}

// A missing column of -1 becomes a very large GLenum here; casting the result back to int makes it
// negative again, and LevelUploader relies on that check.
GLenum UploadFormatGL(unsigned format, bool sRGB)
{
    const FormatRowGLES2 row = FormatRow(format);
    return GLenum(sRGB ? row.srgb : row.linear);
}
} // namespace

// Columns are 0 linear, 1 sRGB, 2 type and 3 fallback; any other column gives 0.
int GetTextureFormatTableGLES2(unsigned format, int column)
{
    const FormatRowGLES2 row = FormatRow(format);
    const int values[4] = {row.linear, row.srgb, row.type, row.fallback};
    return column >= 0 && column < 4 ? values[column] : 0;
}

// Chooses between three ways to upload. A format that has both a GL row and device support is
// returned unchanged. An unsupported compressed one sets decompress and returns its fallback or
// RGBA32. An uncompressed one returns its fallback, and the caller sees from the changed format
// that it must convert. Format 10 without support gives 4 with decompress set; format 8 gives 3
// with both flags false.
unsigned GetUploadFormat(unsigned format, bool& nativeCompressed, bool& decompress)
{
    nativeCompressed = IsCompressedGLES2(format);
    decompress = false;
    // The range test comes first because the support array is indexed with the format.
    const bool supported = format < unsigned(kTexFormatCount) && gGraphicsCaps.supportsTextureFormat[format];
    if (FormatRow(format).linear > 0 && supported)
        return format;
    if (nativeCompressed)
    {
        // The flags exclude each other: once the data is decoded, it goes up as plain pixels.
        nativeCompressed = false;
        decompress = true;
        const char* family = format >= 30 && format <= 33   ? "PVRTC"
                             : format >= 10 && format <= 12 ? "DXT"
                             : format == 34                 ? "ETC"
                             : format == 35 || format == 36 ? "ATC"
                                                            : nullptr;
        if (family != nullptr)
            printf_console("WARNING: %s texture format is not supported, decompressing texture\n", family);
    }
    const int fallback = FormatRow(format).fallback;
    return fallback > 0 ? unsigned(fallback) : unsigned(kTexFormatRGBA32Code);
}

void GetCompressedTextureFormat(unsigned format, bool sRGB, int w, int h, GLenum& glFormat, int& byteSize)
{
    glFormat = UploadFormatGL(format, sRGB);
    // Rounds up to whole 4x4 blocks: 5x5 pixels need 2 x 2 = 4 blocks, so 32 bytes at 8 bytes a
    // block and 64 at 16.
    const int blocks = ((w + 3) / 4) * ((h + 3) / 4);
    switch (format)
    {
    case 10:
    case 35:
    case 34: byteSize = blocks * 8; break;
    case 11:
    case 12:
    case 36: byteSize = blocks * 16; break;
    case 30:
    // PVRTC has a minimum size: 2 bits per pixel over at least 16x8 pixels. An 8x8 level takes 8 *
    // 32 = 256 bits, 32 bytes, and a 32x32 level 32 * 64 bits, 256 bytes.
    case 31: byteSize = (std::max(h, 8) * (w < 16 ? 32 : 2 * w) + 7) / 8; break;
    case 32:
    // The 4-bit variant has a minimum of 8x8 pixels. A 4x4 level still takes 32 bytes and a 16x16
    // level 16 * 64 bits, 128 bytes.
    case 33: byteSize = (std::max(h, 8) * (w < 8 ? 32 : 4 * w) + 7) / 8; break;
    // No block rule for this format. SourceLevelSize takes the 0 as a sign to ask the converter
    // instead.
    default: byteSize = 0; break;
    }
}

// ---- OpenGL ES 2.0 uploads -------------------------------------------------------------------------------

namespace
{
// One level of an upload: decoded, converted or as it is; false ends the whole upload.
struct LevelUploader
{
    unsigned format;      // F, the data's format
    // The format GL receives, as returned by GetUploadFormat, which also sets the two flags below.
    // These fields are set once and stay the same for all levels.
    unsigned upload;      // U
    bool nativeCompressed;
    bool decompress;
    bool sRGB;
    // Stays set once any level fails, so the upload functions can report one error after their
    // loops instead of one per level.
    bool decodeFailed = false;
    // Scratch memory reused from level to level. The pixel pointer in Upload may point into it, so
    // it holds only until the next level.
    std::vector<uint32_t> decoded;
    std::vector<uint8_t> converted;

    // Picks the pixels first (decoded, converted or the source itself) and then the GL call. False
    // means that the format has no usable GL value, so further levels would fail the same way and
    // the caller stops. A level that cannot be converted returns true and leaves the rest of the
    // chain to continue.
    bool Upload(GLenum target, int level, int w, int h, const uint8_t* source, size_t available)
    {
        const uint8_t* pixels = source;
        if (decompress)
        {
            // The level is uploaded even when decoding fails: the scratch is then all zeros, and a
            // blank level keeps the mip chain without a gap.
            if (!DecodeLevel(format, w, h, source, available, decoded))
                decodeFailed = true;
            pixels = reinterpret_cast<const uint8_t*>(decoded.data());
        }
        else if (upload != format)
        {
            if (!ConvertLevel(format, upload, w, h, source, converted))
                return true; // nothing to upload for this level
            pixels = converted.data();
        }
        if (nativeCompressed)
        {
            GLenum glFormat = 0;
            int bytes = 0;
            GetCompressedTextureFormat(upload, sRGB, w, h, glFormat, bytes);
            // Catches a missing table column. Natively supported PVRTC data marked sRGB, for
            // example, ends here, because its sRGB column is -1.
            if (int(glFormat) <= 0 || glFormat == GLenum(-1))
            {
                ReportFormat("Format not supported: %u!", upload);
                return false;
            }
            TexGL().glCompressedTexImage2D(target, level, glFormat, w, h, 0, bytes, pixels);
            return true;
        }
        const GLenum glFormat = UploadFormatGL(upload, sRGB);
        if (int(glFormat) <= 0)
        {
            ReportFormat("Format not supported: %u!", upload);
            return false;
        }
        // OpenGL ES 2.0 normally wants the same internal and external format. BGRA is the
        // exception here: the pixels are described as BGRA but stored as RGBA.
        const GLenum internal = upload == unsigned(kTexFormatBGRA32Code) ? GL_RGBA : glFormat;
        TexGL().glTexImage2D(target, level, GLint(internal), w, h, 0, glFormat, GLenum(FormatRow(upload).type), pixels);
        return true;
    }
};

// Bytes one source level takes: compressed sizes from the GL table's block rules, else the image size.
size_t SourceLevelSize(unsigned format, int w, int h)
{
    // The block rules in GetCompressedTextureFormat cover compressed codes up to 36; higher ones,
    // and results of 0, are measured by the converter. The size is that of the source format, not
    // the upload format, since it is used to step through the data.
    if (IsCompressedGLES2(format) && format <= 36)
    {
        GLenum ignored = 0;
        int bytes = 0;
        GetCompressedTextureFormat(format, false, w, h, ignored, bytes);
        if (bytes > 0)
            return size_t(bytes);
    }
    const int size = LevelSize(w, h, format);
    return size > 0 ? size_t(size) : 0;
}

void ReportUncovered(const char* what)
{
    char message[128];
    std::snprintf(message, sizeof(message), "Texture upload: the data ends inside %s; the rest is not uploaded", what);
    ErrorString(message);
}
} // namespace

void UploadTexture2DGLES2(TextureID texture, TextureDimension dimension, const uint8_t* data, size_t dataSize,
                          int width, int height, unsigned format, int mipCount, unsigned, int skipMipLevels,
                          TextureColorSpace colorSpace)
{
    if (dimension != kTexDim2D)
    {
        ReportFormat("Incorrect texture dimension! (dimension = %d)", unsigned(dimension));
        return;
    }
    LevelUploader uploader;
    uploader.format = format;
    uploader.upload = GetUploadFormat(format, uploader.nativeCompressed, uploader.decompress);
    uploader.sRGB = IsSRGB(colorSpace);
    BindForUpload(texture, kTexDim2D, true);
    if (gGraphicsCaps.hasMipMaxLevel)
        TexGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, mipCount - 1);
    // Keeps the skip count between 0 and mipCount - 1, so at least the smallest level remains.
    const int skip = std::max(0, std::min(mipCount - 1, skipMipLevels));
    // Counts levels over the device's size limit. They are dropped from the top like skipped ones,
    // so GL's level numbers have to shift by this count as well.
    int tooLarge = 0;
    size_t offset = 0;
    size_t total = 0;
    int w = width, h = height;
    for (int i = 0; i < mipCount; ++i, w = std::max(w / 2, 1), h = std::max(h / 2, 1))
    {
        const size_t size = SourceLevelSize(format, w, h);
        total += size;
        // Stops at the first level the data does not fully cover, before anything of it is read.
        // Null data ends the loop without an error and leaves the texture with a name but no
        // pixels from here.
        if (data == nullptr || size == 0 || offset + size > dataSize)
        {
            if (data != nullptr)
                ReportUncovered("a mip level");
            break;
        }
        const uint8_t* source = data + offset;
        // The offset moves on before the skip and size tests, because levels that are not uploaded
        // still take up space in the data.
        offset += size;
        if (i < skip)
            continue;
        if (w > gGraphicsCaps.maxTextureSize || h > gGraphicsCaps.maxTextureSize)
        {
            ++tooLarge;
            continue;
        }
        // GL's level 0 must be the largest level kept. With skip = 1, a 4096-pixel level at i = 1
        // and a limit of 2048, that level is dropped and i = 2 goes up as 2 - 1 - 1 = 0.
        if (!uploader.Upload(GL_TEXTURE_2D, i - skip - tooLarge, w, h, source, size))
            break;
    }
    if (uploader.decodeFailed)
        ErrorString("Decompressing texture data failed! A blank level was uploaded in its place");
    RecordTextureMemory(texture, total);
}

void UploadTextureSubData2DGLES2(TextureID texture, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y,
                                 int width, int height, unsigned format, TextureColorSpace colorSpace)
{
    bool nativeCompressed = false, decompress = false;
    const unsigned upload = GetUploadFormat(format, nativeCompressed, decompress);
    // Updates only a texture that already has a GL name; a region cannot create the storage it
    // writes to.
    if (TextureIdMap::QueryNativeTexture(texture) == 0 || data == nullptr)
        return;
    BindForUpload(texture, kTexDim2D, false);
    TexGL().glActiveTexture(GL_TEXTURE0);
    // Measured in the source format and checked against the data before GL or a decoder reads it.
    const size_t needed = SourceLevelSize(format, width, height);
    if (needed == 0 || needed > dataSize)
    {
        ReportUncovered("the region");
        return;
    }
    const bool sRGB = IsSRGB(colorSpace);
    if (nativeCompressed)
    {
        GLenum glFormat = 0;
        int bytes = 0;
        GetCompressedTextureFormat(format, sRGB, width, height, glFormat, bytes);
        TexGL().glCompressedTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, glFormat, bytes, data);
        return;
    }
    if (decompress)
    {
        // Decoded blocks land on whole blocks only.
        if (x % 4 != 0 || y % 4 != 0 || width % 4 != 0 || height % 4 != 0)
        {
            ErrorString("Compressed sub-region updates must cover whole 4x4 blocks when the GPU lacks the format");
            return;
        }
        std::vector<uint32_t> decoded;
        // After a failed decode the region is still written, with the zeros DecodeLevel leaves.
        // Widths here are multiples of 4, so the decoded rows already have the region's own
        // length.
        if (!DecodeLevel(format, width, height, data, dataSize, decoded))
            ErrorString("Decompressing texture data failed!");
        TexGL().glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                                decoded.data());
        return;
    }
    const uint8_t* pixels = data;
    std::vector<uint8_t> converted;
    if (upload != format)
    {
        // Without a conversion the region keeps its old contents.
        if (!ConvertLevel(format, upload, width, height, data, converted))
            return;
        pixels = converted.data();
    }
    TexGL().glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, UploadFormatGL(upload, sRGB),
                            GLenum(FormatRow(upload).type), pixels);
}

void UploadTextureCubeGLES2(TextureID texture, const uint8_t* data, size_t dataSize, int faceDataSize, int size,
                            unsigned format, int mipCount, unsigned, TextureColorSpace colorSpace)
{
    LevelUploader uploader;
    uploader.format = format;
    uploader.upload = GetUploadFormat(format, uploader.nativeCompressed, uploader.decompress);
    uploader.sRGB = IsSRGB(colorSpace);
    BindForUpload(texture, kTexDimCUBE, true);
    size_t total = 0;
    // Remembered across all faces so that the error is reported once, even if several faces are
    // short.
    bool uncovered = false;
    for (int face = 0; face < 6 && data != nullptr; ++face)
    {
        // Every face starts at a multiple of faceDataSize, so a face that ends early does not
        // shift the ones after it.
        size_t offset = size_t(face) * size_t(std::max(faceDataSize, 0));
        int s = size;
        for (int i = 0; i < mipCount; ++i, s = std::max(s / 2, 1))
        {
            const size_t bytes = SourceLevelSize(format, s, s);
            if (bytes == 0 || offset + bytes > dataSize)
            {
                // Leaves only this face's mip loop; the next face is still tried at its own
                // offset.
                uncovered = true;
                break;
            }
            total += bytes;
            if (!uploader.Upload(kCubeFaces[face], i, s, s, data + offset, bytes))
                break;
            offset += bytes;
        }
    }
    if (uncovered)
        ReportUncovered("a cube face");
    if (uploader.decodeFailed)
        ErrorString("Decompressing texture data failed! A blank level was uploaded in its place");
    RecordTextureMemory(texture, total);
}

// ---- Read-back -------------------------------------------------------------------------------------------

bool ReadbackTextureGLES2(ImageReference& image, int left, int bottom, int width, int height, int destX, int destY)
{
    // Reads a rectangle of the current framebuffer into the image at (destX, destY). If GL can
    // deliver the image's own format, it reads straight into the image; otherwise it reads RGBA
    // bytes and lets the converter blit them in. Returns false without reading when there is no
    // converter, the format is not listed or the region does not fit.
    ITextureConverter* c = Converter();
    if (c == nullptr)
        return false;
    int imageWidth = 0, imageHeight = 0, rowBytes = 0, format = 0;
    uint8_t* pixels = c->GetImage(image, imageWidth, imageHeight, rowBytes, format);
    int bytesPerPixel = 0;
    switch (format)
    {
    case 1: bytesPerPixel = 1; break;
    case 3: bytesPerPixel = 3; break;
    case 4:
    case 5: bytesPerPixel = 4; break;
    case 7: bytesPerPixel = 2; break;
    default: return false;
    }
    // The region must fit the image at the offset.
    if (pixels == nullptr || width <= 0 || height <= 0 || destX < 0 || destY < 0 || destX + width > imageWidth ||
        destY + height > imageHeight)
        return false;
    // Has to come before the two format queries below, because GL's preferred read format depends
    // on the framebuffer bound at that moment.
    internal::PrepareDrawIntoActiveFBO();
    TexGL().glPixelStorei(GL_PACK_ALIGNMENT, 1);
    uint8_t* destination = pixels + size_t(destY) * rowBytes + size_t(destX) * bytesPerPixel;
    GLint readFormat = 0, readType = 0;
    TexGL().glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_FORMAT, &readFormat);
    TexGL().glGetIntegerv(GL_IMPLEMENTATION_COLOR_READ_TYPE, &readType);
    const FormatRowGLES2 row = FormatRow(unsigned(format));
    // glReadPixels writes rows one directly after another, which matches the image only when the
    // region spans its full width. A narrower region has to go through the blit, which steps by
    // rowBytes. Format 5 has -1 in its table row, so it takes the blit path too.
    if (readFormat == row.linear && readType == row.type && imageWidth == width)
    {
        TexGL().glReadPixels(left, bottom, width, height, GLenum(readFormat), GLenum(readType), destination);
        return true;
    }
    // RGBA with unsigned bytes is the combination OpenGL ES 2.0 accepts for normal colour buffers,
    // so it serves as the common route for the other cases.
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    TexGL().glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return c->Blit(width, height, width * 4, kTexFormatRGBA32Code, rgba.data(), rowBytes, format, destination);
}

// ---- OpenGL ES 3.0 uploads -------------------------------------------------------------------------------

namespace
{
enum UploadKindGLES3
{
    kUploadAsIs,
    kUploadConvert,
    kUploadCompressed,
    kUploadDecompress
};

// Differs from the OpenGL ES 2.0 test in codes 38 to 40, which do not count as compressed here.
bool IsCompressedGLES3(unsigned f)
{
    return (f >= 10 && f <= 12) || (f >= 30 && f <= 36) || (f >= 41 && f <= 59);
}

// Only compressed formats are checked for device support, since those can be decoded instead.
// Formats 5 and 8 have no GL equivalent in the table and are converted to 4 and 3. Everything else
// is passed to GL as it is.
UploadKindGLES3 DecideGLES3(unsigned format)
{
    const bool supported = format < unsigned(kTexFormatCount) && gGraphicsCaps.supportsTextureFormat[format];
    if (IsCompressedGLES3(format))
    {
        if (supported)
            return kUploadCompressed;
        printf_console("WARNING: %s compressed texture format not supported, decompressing!\n",
                       GetCompressedTextureFormatName(int(format)));
        return kUploadDecompress;
    }
    if (format == 5 || format == 8)
    {
        printf_console("WARNING: no native support for texture format %d, converting to %d!\n", int(format),
                       GetTextureFormatInfoGLES3(int(format)).convertTo);
        return kUploadConvert;
    }
    return kUploadAsIs;
}

GLenum InternalGLES3(unsigned format, bool sRGB)
{
    const TextureFormatInfoGLES3& info = GetTextureFormatInfoGLES3(int(format));
    // These five formats are the table rows with an sRGB internal format. For any other one an
    // sRGB request quietly uses the linear format.
    const bool srgbCapable = format == 3 || format == 4 || format == 10 || format == 11 || format == 12;
    return sRGB && srgbCapable && info.internalSRGB != 0 ? info.internalSRGB : info.internalLinear;
}

// Used for uncompressed formats as well, despite the name. 0 means the converter is absent or
// cannot measure the format.
size_t CompressedLevelSize(unsigned format, int w, int h)
{
    const int size = LevelSize(w, h, format);
    return size > 0 ? size_t(size) : 0;
}

// Uploads a pyramid of L levels from data; returns the bytes given to GL. Levels the data does not
// cover end the pyramid with one error.
size_t UploadPyramidGLES3(GLenum target, unsigned format, UploadKindGLES3 kind, bool sRGB, int w0, int h0, int levels,
                          const uint8_t* data, size_t dataSize)
{
    size_t total = 0, offset = 0;
    // Format 5 data is read as format 5 but described to GL with the entries of format 4, so
    // source sizes use format and the GL arguments use to.
    const unsigned to = kind == kUploadConvert ? unsigned(GetTextureFormatInfoGLES3(int(format)).convertTo) : format;
    const TextureFormatInfoGLES3& toInfo = GetTextureFormatInfoGLES3(int(to));
    // Decoded pixels are always RGBA bytes, so the internal format comes from the colour space and
    // not from the compressed format's row.
    const GLenum internal = kind == kUploadDecompress ? (sRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8) : InternalGLES3(to, sRGB);
    std::vector<uint32_t> decoded;
    std::vector<uint8_t> converted;
    for (int i = 0; i < levels; ++i)
    {
        const int w = std::max(w0 >> i, 1), h = std::max(h0 >> i, 1);
        const size_t size = CompressedLevelSize(format, w, h);
        if (data == nullptr || size == 0 || offset + size > dataSize)
        {
            if (data != nullptr)
                ReportUncovered("a mip level");
            break;
        }
        const uint8_t* source = data + offset;
        // Advances by the source size whatever the kind, because converted or decoded sizes differ
        // from the bytes taken from the data.
        offset += size;
        switch (kind)
        {
        case kUploadAsIs:
            TexGL().glTexImage2D(target, i, GLint(internal), w, h, 0, toInfo.transferFormat, toInfo.transferType,
                                 source);
            total += size;
            break;
        case kUploadCompressed:
            TexGL().glCompressedTexImage2D(target, i, internal, w, h, 0, GLsizei(size), source);
            total += size;
            break;
        case kUploadConvert:
            // This break leaves only the switch: the level is missing, but the following ones
            // still go up.
            if (!ConvertLevel(format, to, w, h, source, converted))
                break;
            TexGL().glTexImage2D(target, i, GLint(internal), w, h, 0, toInfo.transferFormat, toInfo.transferType,
                                 converted.data());
            total += converted.size();
            break;
        case kUploadDecompress:
        {
            // A fresh zeroed scratch per level, packed to the level's own row length.
            if (!DecodeLevel(format, w, h, source, size, decoded))
                ReportFormat("Decompressing level %d failed!", unsigned(i));
            TexGL().glTexImage2D(target, i, GLint(internal), w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, decoded.data());
            // Counts the decoded size, four bytes per pixel, since that is what GL was given.
            total += size_t(w) * size_t(h) * 4;
            break;
        }
        }
    }
    return total;
}

// Levels to skip: the source advances past them; returns the offset and the first level's size.
size_t SkipLevelsGLES3(unsigned format, int& width, int& height, int skip)
{
    // Sizes are measured before halving, so each skipped level adds its own bytes. For a tightly
    // packed 4-byte format at 64x64 and skip = 2, the offset is 16384 + 4096 = 20480, and width
    // and height end at 16.
    size_t offset = 0;
    for (int i = 0; i < skip; ++i)
    {
        offset += CompressedLevelSize(format, width, height);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return offset;
}
} // namespace

void UploadTexture2DGLES3(TextureID texture, TextureDimension dimension, const uint8_t* data, size_t dataSize,
                          int width, int height, unsigned format, int mipCount, unsigned, int skipMipLevels,
                          TextureColorSpace colorSpace)
{
    const UploadKindGLES3 kind = DecideGLES3(format);
    BindForUpload(texture, dimension, true);
    // At least one level is left to upload, however large the requested skip is.
    const int skip = std::max(0, std::min(skipMipLevels, mipCount - 1));
    int w = width, h = height;
    const size_t offset = SkipLevelsGLES3(format, w, h, skip);
    const int levels = mipCount - skip;
    // The offset is tested first because dataSize - offset is unsigned and would wrap to a huge
    // value if the skipped levels passed the end of the data.
    const size_t total = offset <= dataSize
                             ? UploadPyramidGLES3(GL_TEXTURE_2D, format, kind, IsSRGB(colorSpace), w, h, levels,
                                                  data != nullptr ? data + offset : nullptr, dataSize - offset)
                             : 0;
    // Limits sampling to the levels uploaded. With GL's default of 1000, a mipmapped texture whose
    // chain stops early would be incomplete.
    TexGL().glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
    RecordTextureMemory(texture, total);
}

void UploadTextureSubData2DGLES3(TextureID texture, const uint8_t* data, size_t dataSize, int mipLevel, int x, int y,
                                 int width, int height, unsigned format, TextureColorSpace)
{
    BindForUpload(texture, kTexDim2D, true);
    const TextureFormatInfoGLES3& info = GetTextureFormatInfoGLES3(int(format));
    // The whole region must be present in the data; otherwise an error is reported and the texture
    // keeps its contents.
    const size_t needed = CompressedLevelSize(format, width, height);
    if (data == nullptr || needed == 0 || needed > dataSize)
    {
        ReportUncovered("the region");
        return;
    }
    const bool supported = format < unsigned(kTexFormatCount) && gGraphicsCaps.supportsTextureFormat[format];
    // The table's kind picks the path: 3 is compressed, 2 needs conversion, and the rest go to GL
    // unchanged. Compressed data is passed through only when the device supports the format.
    if (info.kind == 3 && supported)
    {
        TexGL().glCompressedTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, info.internalLinear,
                                          GLsizei(needed), data);
        return;
    }
    if (info.kind == 3)
    {
        printf_console("WARNING: %s compressed texture format not supported, decompressing!\n",
                       GetCompressedTextureFormatName(int(format)));
        std::vector<uint32_t> decoded;
        if (!DecodeLevel(format, width, height, data, dataSize, decoded))
            ErrorString("Decompressing texture data failed!");
        TexGL().glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE,
                                decoded.data());
        return;
    }
    if (info.kind == 2)
    {
        const unsigned to = unsigned(info.convertTo);
        printf_console("WARNING: no native support for texture format %d, converting to %d!\n", int(format), int(to));
        std::vector<uint8_t> converted;
        // When the converter cannot handle the pair, the region is left as it was.
        if (!ConvertLevel(format, to, width, height, data, converted))
            return;
        const TextureFormatInfoGLES3& toInfo = GetTextureFormatInfoGLES3(int(to));
        TexGL().glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, toInfo.transferFormat,
                                toInfo.transferType, converted.data());
        return;
    }
    TexGL().glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, info.transferFormat, info.transferType, data);
}

void UploadTextureCubeGLES3(TextureID texture, const uint8_t* data, size_t dataSize, int faceDataSize, int size,
                            unsigned format, int mipCount, unsigned, TextureColorSpace colorSpace)
{
    const UploadKindGLES3 kind = DecideGLES3(format);
    BindForUpload(texture, kTexDimCUBE, true);
    size_t total = 0;
    for (int face = 0; face < 6; ++face)
    {
        const size_t offset = size_t(face) * size_t(std::max(faceDataSize, 0));
        // Stops at the first face that starts beyond the data. The faces lie in order, so later
        // ones would start beyond it too.
        if (data == nullptr || offset >= dataSize)
        {
            ReportUncovered("a cube face");
            break;
        }
        total = UploadPyramidGLES3(kCubeFaces[face], format, kind, IsSRGB(colorSpace), size, size, mipCount,
                                   data + offset, dataSize - offset);
    }
    TexGL().glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    RecordTextureMemory(texture, total);
}

void UploadTexture3DGLES3(TextureID texture, const uint8_t* data, size_t dataSize, int width, int height, int depth,
                          unsigned format, int mipCount, unsigned)
{
    const bool convert = format == 5 || format == 8;
    const unsigned to = convert ? unsigned(GetTextureFormatInfoGLES3(int(format)).convertTo) : format;
    if (convert)
        printf_console("WARNING: no native support for texture format %d, converting to %d!\n", int(format), int(to));
    BindForUpload(texture, kTexDim3D, true);
    // Block formats are refused because the level size below is computed from pixel rows, which
    // does not fit data stored in blocks.
    if (IsCompressedGLES3(format))
    {
        ErrorString("Compressed 3D textures are not supported!");
        return;
    }
    const TextureFormatInfoGLES3& info = GetTextureFormatInfoGLES3(int(to));
    size_t offset = 0, total = 0;
    std::vector<uint8_t> scratch;
    for (int i = 0; i < mipCount; ++i)
    {
        // Depth halves together with width and height: 8x8x4 is followed by 4x4x2 and 2x2x1. At 4
        // bytes per pixel these take 1024, 128 and 16 bytes.
        const int w = std::max(width >> i, 1), h = std::max(height >> i, 1), d = std::max(depth >> i, 1);
        const size_t sourceRow = size_t(std::max(RowBytes(w, format), 0));
        const size_t bytes = sourceRow * size_t(h) * size_t(d);
        // Without a converter RowBytes gives 0, so the loop ends here, before the conversion below
        // uses the converter without a null check of its own.
        if (data == nullptr || bytes == 0 || offset + bytes > dataSize)
        {
            if (data != nullptr)
                ReportUncovered("a 3D level");
            break;
        }
        const uint8_t* pixels = data + offset;
        if (convert)
        {
            const size_t targetRow = size_t(std::max(RowBytes(w, to), 0));
            scratch.assign(targetRow * size_t(h) * size_t(d), 0);
            // The converter works on flat images, so each depth slice is converted separately.
            // Slices are h rows apart, in source rows on one side and target rows on the other.
            for (int slice = 0; slice < d; ++slice)
                Converter()->Blit(w, h, int(sourceRow), int(format), data + offset + size_t(slice) * h * sourceRow,
                                  int(targetRow), int(to), scratch.data() + size_t(slice) * h * targetRow);
            pixels = scratch.data();
        }
        // The entry point is looked up at run time and may be null; the level is then skipped.
        if (TexGL().glTexImage3D != nullptr)
            TexGL().glTexImage3D(GL_TEXTURE_3D, i, GLint(info.internalLinear), w, h, d, 0, info.transferFormat,
                                 info.transferType, pixels);
        total += convert ? scratch.size() : bytes;
        // Moves by the source bytes, while total counts the converted bytes when there was a
        // conversion.
        offset += bytes;
    }
    TexGL().glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    RecordTextureMemory(texture, total);
}

// ---- OpenGL ES 3.0 tables --------------------------------------------------------------------------------

const TextureFormatInfoGLES3& GetTextureFormatInfoGLES3(int format)
{
    // Indexed directly by format code, 0 to 59, and filled on the first call. Codes that are not
    // set keep kind 0 and zeros in every column.
    static TextureFormatInfoGLES3 s_Table[60] = {};
    static bool s_Built = false;
    if (!s_Built)
    {
        s_Built = true;
        // Kind 1 is uploaded directly, 2 is converted to the code in the last argument, and 3 is
        // compressed and needs no transfer format or type. ETC1, code 34, is given the ETC2 RGB
        // format, because ETC2 decoders also read ETC1 data.
        auto set = [](int code, int kind, GLenum linear, GLenum srgb, GLenum fmt, GLenum type, int to) {
            s_Table[code] = {kind, linear, srgb, fmt, type, to};
        };
        set(1, 1, GL_ALPHA, 0, GL_ALPHA, GL_UNSIGNED_BYTE, 0);
        set(2, 1, GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0);
        set(3, 1, GL_RGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE, 0);
        set(4, 1, GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 0);
        set(5, 2, 0, 0, 0, 0, 4);
        set(6, 1, GL_RGBA16F, 0, GL_RGBA, GL_HALF_FLOAT, 0);
        set(7, 1, GL_RGB565, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0);
        set(8, 2, 0, 0, 0, 0, 3);
        set(9, 1, GL_LUMINANCE_ALPHA, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 0);
        set(10, 3, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, 0, 0, 0);
        set(11, 3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 0, 0, 0);
        set(12, 3, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 0, 0, 0);
        set(13, 1, GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0);
        set(14, 1, GL_BGRA_EXT, 0, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0);
        const GLenum pvrtc[4] = {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG,
                                 GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG};
        for (int i = 0; i < 4; ++i)
            set(30 + i, 3, pvrtc[i], 0, 0, 0, 0);
        set(34, 3, GL_COMPRESSED_RGB8_ETC2, 0, 0, 0, 0);
        set(35, 3, GL_ATC_RGB_AMD, 0, 0, 0, 0);
        set(36, 3, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, 0, 0);
        const GLenum eac[4] = {GL_COMPRESSED_R11_EAC, GL_COMPRESSED_SIGNED_R11_EAC, GL_COMPRESSED_RG11_EAC,
                               GL_COMPRESSED_SIGNED_RG11_EAC};
        for (int i = 0; i < 4; ++i)
            set(41 + i, 3, eac[i], 0, 0, 0, 0);
        const GLenum etc2[3] = {GL_COMPRESSED_RGB8_ETC2, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2,
                                GL_COMPRESSED_RGBA8_ETC2_EAC};
        for (int i = 0; i < 3; ++i)
            set(45 + i, 3, etc2[i], 0, 0, 0, 0);
        const GLenum astc[6] = {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
                                GL_COMPRESSED_RGBA_ASTC_6x6_KHR, GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
                                GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR};
        // Two runs of codes, 48 to 53 and 54 to 59, share the same six GL formats: 48 and 54 are
        // both 4x4 blocks, 53 and 59 both 12x12.
        for (int i = 0; i < 6; ++i)
        {
            set(48 + i, 3, astc[i], 0, 0, 0, 0);
            set(54 + i, 3, astc[i], 0, 0, 0, 0);
        }
    }
    // A code outside the table gets an all-zero entry instead of a null pointer, so callers can
    // read the fields without a check.
    static const TextureFormatInfoGLES3 s_None = {};
    return format >= 0 && format < 60 ? s_Table[format] : s_None;
}

// Used for the text of warnings. Codes 48 to 59 have no name of their own and come out as
// "UNKNOWN".
const char* GetCompressedTextureFormatName(int format)
{
    if (format >= 30 && format <= 33)
        return "PVRTC";
    if (format >= 10 && format <= 12)
        return "DXT";
    if (format == 34)
        return "ETC1";
    if (format == 35 || format == 36)
        return "ATC";
    if (format >= 45 && format <= 47)
        return "ETC2";
    if (format >= 41 && format <= 44)
        return "EAC";
    return "UNKNOWN";
}

GLenum GetColorFormatGLES30(int code)
{
    // Indexed by code. Entries 1 and 3 are GL_NONE, meaning no format exists for them, while a
    // code outside 0 to 19 falls back to GL_RGBA8.
    static const GLenum kFormats[20] = {GL_RGBA8,   GL_NONE,   GL_RGBA16F, GL_NONE,     GL_RGB565,
                                        GL_RGBA4,   GL_RGB5_A1, GL_RGBA8,  GL_RGB10_A2, GL_R11F_G11F_B10F,
                                        GL_RGBA8,   GL_RGBA32F, GL_RG32F,  GL_RG16F,    GL_R32F,
                                        GL_R16F,    GL_R8,      GL_RGBA32I, GL_RG32I,   GL_R32I};
    return code >= 0 && code < 20 ? kFormats[code] : GL_RGBA8;
}

GLenum GetDepthOnlyFormatGLES30(int depthFormat)
{
    // Other codes return 0, meaning no depth-only format.
    switch (depthFormat)
    {
    case 1: return GL_DEPTH_COMPONENT16;
    case 2: return GL_DEPTH_COMPONENT24;
    default: return 0;
    }
}

GLenum GetDepthStencilFormatGLES30(int depthFormat)
{
    // Code 0 means no depth, so only stencil is stored. Codes 1 and 2 share one format: OpenGL ES
    // 3.0 has no packed format with 16-bit depth and stencil, so the 16-bit case is raised to 24
    // bits.
    switch (depthFormat)
    {
    case 0: return GL_STENCIL_INDEX8;
    case 1:
    case 2: return GL_DEPTH24_STENCIL8;
    default: return 0;
    }
}

uint64_t GetTransferFormatGLES30(GLenum internal)
{
    // The low 32 bits hold the format and the high 32 bits the type. GL_RGBA8 gives 0x1908 low and
    // 0x1401 high. A result of 0 means the internal format is not listed; it cannot be mistaken
    // for a real pair because GL's format values are not zero.
    auto pack = [](GLenum format, GLenum type) { return uint64_t(format) | uint64_t(type) << 32; };
    switch (internal)
    {
    case GL_RGB8:
    case GL_SRGB8: return pack(GL_RGB, GL_UNSIGNED_BYTE);
    case GL_RGBA8:
    case GL_SRGB8_ALPHA8: return pack(GL_RGBA, GL_UNSIGNED_BYTE);
    case GL_RGBA4: return pack(GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    case GL_RGB5_A1: return pack(GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
    case GL_RGB565: return pack(GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    case GL_RGB10_A2: return pack(GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV);
    case GL_RGB10_A2UI: return pack(GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV);
    case GL_R11F_G11F_B10F: return pack(GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV);
    case GL_RGB9_E5: return pack(GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV);
    case GL_R8: return pack(GL_RED, GL_UNSIGNED_BYTE);
    case GL_RG8: return pack(GL_RG, GL_UNSIGNED_BYTE);
    case GL_R8_SNORM: return pack(GL_RED, GL_BYTE);
    case GL_RG8_SNORM: return pack(GL_RG, GL_BYTE);
    case GL_RGB8_SNORM: return pack(GL_RGB, GL_BYTE);
    case GL_RGBA8_SNORM: return pack(GL_RGBA, GL_BYTE);
    case GL_R16F: return pack(GL_RED, GL_HALF_FLOAT);
    case GL_RG16F: return pack(GL_RG, GL_HALF_FLOAT);
    case GL_RGB16F: return pack(GL_RGB, GL_HALF_FLOAT);
    case GL_RGBA16F: return pack(GL_RGBA, GL_HALF_FLOAT);
    case GL_R32F: return pack(GL_RED, GL_FLOAT);
    case GL_RG32F: return pack(GL_RG, GL_FLOAT);
    case GL_RGB32F: return pack(GL_RGB, GL_FLOAT);
    case GL_RGBA32F: return pack(GL_RGBA, GL_FLOAT);
    // Integer textures need the _INTEGER transfer formats; GL rejects the plain ones for them.
    case GL_R8UI: return pack(GL_RED_INTEGER, GL_UNSIGNED_BYTE);
    case GL_RG8UI: return pack(GL_RG_INTEGER, GL_UNSIGNED_BYTE);
    case GL_RGB8UI: return pack(GL_RGB_INTEGER, GL_UNSIGNED_BYTE);
    case GL_RGBA8UI: return pack(GL_RGBA_INTEGER, GL_UNSIGNED_BYTE);
    case GL_R8I: return pack(GL_RED_INTEGER, GL_BYTE);
    case GL_RG8I: return pack(GL_RG_INTEGER, GL_BYTE);
    case GL_RGB8I: return pack(GL_RGB_INTEGER, GL_BYTE);
    case GL_RGBA8I: return pack(GL_RGBA_INTEGER, GL_BYTE);
    case GL_R16UI: return pack(GL_RED_INTEGER, GL_UNSIGNED_SHORT);
    case GL_RG16UI: return pack(GL_RG_INTEGER, GL_UNSIGNED_SHORT);
    case GL_RGB16UI: return pack(GL_RGB_INTEGER, GL_UNSIGNED_SHORT);
    case GL_RGBA16UI: return pack(GL_RGBA_INTEGER, GL_UNSIGNED_SHORT);
    case GL_R16I: return pack(GL_RED_INTEGER, GL_SHORT);
    case GL_RG16I: return pack(GL_RG_INTEGER, GL_SHORT);
    case GL_RGB16I: return pack(GL_RGB_INTEGER, GL_SHORT);
    case GL_RGBA16I: return pack(GL_RGBA_INTEGER, GL_SHORT);
    case GL_R32UI: return pack(GL_RED_INTEGER, GL_UNSIGNED_INT);
    case GL_RG32UI: return pack(GL_RG_INTEGER, GL_UNSIGNED_INT);
    case GL_RGB32UI: return pack(GL_RGB_INTEGER, GL_UNSIGNED_INT);
    case GL_RGBA32UI: return pack(GL_RGBA_INTEGER, GL_UNSIGNED_INT);
    case GL_R32I: return pack(GL_RED_INTEGER, GL_INT);
    case GL_RG32I: return pack(GL_RG_INTEGER, GL_INT);
    case GL_RGB32I: return pack(GL_RGB_INTEGER, GL_INT);
    case GL_RGBA32I: return pack(GL_RGBA_INTEGER, GL_INT);
    case GL_DEPTH_COMPONENT16: return pack(GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
    case GL_DEPTH_COMPONENT24: return pack(GL_DEPTH_COMPONENT, GL_UNSIGNED_INT);
    case GL_DEPTH_COMPONENT32F: return pack(GL_DEPTH_COMPONENT, GL_FLOAT);
    case GL_DEPTH24_STENCIL8: return pack(GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
    case GL_DEPTH32F_STENCIL8: return pack(GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV);
    default: return 0;
    }
}

GLenum GetDefaultFramebufferColorFormatGLES30()
{
    // Asks GL for the channel sizes of the framebuffer bound at the time, so the default one must
    // be bound for the answer to describe it.
    GLint bits[4] = {0, 0, 0, 0};
    const GLenum names[4] = {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS};
    for (int i = 0; i < 4; ++i)
        TexGL().glGetIntegerv(names[i], &bits[i]);
    struct Row
    {
        GLint r, g, b, a;
        GLenum format;
    };
    // All four sizes have to match exactly. 8, 8, 8, 0 gives GL_RGB8, while a 10, 10, 10, 2
    // surface matches no row and returns 0.
    static const Row kRows[] = {{4, 4, 4, 4, GL_RGBA4}, {5, 5, 5, 1, GL_RGB5_A1}, {5, 6, 5, 0, GL_RGB565},
                                {8, 8, 8, 0, GL_RGB8},  {8, 8, 8, 8, GL_RGBA8}};
    for (const Row& row : kRows)
        if (bits[0] == row.r && bits[1] == row.g && bits[2] == row.b && bits[3] == row.a)
            return row.format;
    return 0;
}

// ---- ATC decoding ----------------------------------------------------------------------------------------

namespace
{
struct Rgb
{
    int r, g, b;
};

// Widens each channel to 8 bits by repeating its top bits at the bottom, so that the full range is
// reached: 31 becomes 248 | 7 = 255 and 16 becomes 128 | 4 = 132. A plain shift would stop at 248.
Rgb Expand565(uint16_t c)
{
    const int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// The top bit is not part of the colour and is ignored here; DecodeATCColour uses it to choose the
// palette mode.
Rgb Expand555(uint16_t c)
{
    const int r = (c >> 10) & 31, g = (c >> 5) & 31, b = c & 31;
    return {(r << 3) | (r >> 2), (g << 3) | (g >> 2), (b << 3) | (b >> 2)};
}

// Puts red in the lowest byte, so on a little-endian machine the memory order is R, G, B, A as
// GL_RGBA expects. The clamp matters because the second ATC palette mode can produce negative
// channels.
uint32_t Pack(Rgb c, int a)
{
    auto clamp = [](int v) { return uint32_t(std::clamp(v, 0, 255)); };
    return clamp(c.r) | clamp(c.g) << 8 | clamp(c.b) << 16 | clamp(a) << 24;
}

// The 16 colours of one ATC colour block (8 bytes), alpha 255.
void DecodeATCColour(const uint8_t* block, uint32_t out[16])
{
    // Both colours are stored low byte first, followed by 32 bits with a 2-bit palette index for
    // each pixel. The first colour is 5-5-5 with a mode bit on top, the second 5-6-5.
    const uint16_t c0 = uint16_t(block[0] | block[1] << 8);
    const uint16_t c1 = uint16_t(block[2] | block[3] << 8);
    const uint32_t bits = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 |
                          uint32_t(block[7]) << 24;
    const Rgb a = Expand555(c0), b = Expand565(c1);
    Rgb palette[4];
    if ((c0 & 0x8000) == 0)
    {
        palette[0] = a;
        // With the mode bit clear, the two middle colours lie 3/8 and 5/8 of the way from a to b.
        // For red going from 255 to 0 they are 1275 / 8 = 159 and 765 / 8 = 95.
        palette[1] = {(5 * a.r + 3 * b.r) / 8, (5 * a.g + 3 * b.g) / 8, (5 * a.b + 3 * b.b) / 8};
        palette[2] = {(3 * a.r + 5 * b.r) / 8, (3 * a.g + 5 * b.g) / 8, (3 * a.b + 5 * b.b) / 8};
        palette[3] = b;
    }
    else
    {
        palette[0] = {0, 0, 0};
        // With the mode bit set, the palette is black, a darkened a, a and b. The subtraction may
        // go below zero: red 10 - 200 / 4 = -40, which Pack raises to 0.
        palette[1] = {a.r - b.r / 4, a.g - b.g / 4, a.b - b.b / 4};
        palette[2] = a;
        palette[3] = b;
    }
    // Pixel 0 uses the lowest two bits and pixel 15 the highest, row by row from the block's first
    // row.
    for (int i = 0; i < 16; ++i)
        out[i] = Pack(palette[(bits >> (2 * i)) & 3], 255);
}

// The 16 alphas of an interpolated-alpha block (8 bytes, laid out as in DXT5).
void DecodeATCAlpha(const uint8_t* block, int out[16])
{
    const int a0 = block[0], a1 = block[1];
    int palette[8] = {a0, a1};
    // The order of the two end values selects the mode. With a0 greater, six values are
    // interpolated between them: 255 and 0 give 218 first and 36 last. Otherwise, including when
    // they are equal, four are interpolated and entries 6 and 7 are fixed at 0 and 255.
    if (a0 > a1)
        for (int i = 1; i < 7; ++i)
            palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    else
    {
        for (int i = 1; i < 5; ++i)
            palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        palette[6] = 0;
        palette[7] = 255;
    }
    // Joins the remaining six bytes into 48 bits, low byte first, because the 3-bit indices cross
    // byte borders: pixel 2 uses bits 6 to 8.
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i)
        bits |= uint64_t(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(bits >> (3 * i)) & 7];
}
} // namespace

// Decodes a whole level into rows of destinationWidth pixels and leaves out pixels beyond the
// destination's edges. Returns false before writing anything when the format is not 35 or 36, a
// pointer is null, a size is negative or the data is too short. A width or height of 0 gives no
// blocks and returns true.
bool DecompressATC(unsigned format, int width, int height, const uint8_t* source, size_t sourceSize,
                   int destinationWidth, int destinationHeight, uint32_t* destination)
{
    const bool alpha = format == 36;
    if ((format != 35 && !alpha) || width < 0 || height < 0 || source == nullptr || destination == nullptr)
        return false;
    // Partial blocks count as whole ones: a 5-pixel-wide level has 2 blocks per row. Format 36
    // uses 16 bytes per block, format 35 uses 8.
    const int blocksX = (width + 3) / 4, blocksY = (height + 3) / 4;
    const size_t blockBytes = alpha ? 16 : 8;
    if (size_t(blocksX) * size_t(blocksY) * blockBytes > sourceSize)
    {
        ErrorString("ATC data is shorter than its level");
        return false;
    }
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            const uint8_t* block = source + (size_t(by) * blocksX + bx) * blockBytes;
            uint32_t colours[16];
            // In the 16-byte format the alpha half comes first and the colour half starts at byte
            // 8.
            DecodeATCColour(alpha ? block + 8 : block, colours);
            int alphas[16];
            if (alpha)
                DecodeATCAlpha(block, alphas);
            for (int i = 0; i < 16; ++i)
            {
                const int x = bx * 4 + i % 4, y = by * 4 + i / 4;
                // Blocks on the right and bottom edges can reach past the level. In a 6-pixel-wide
                // destination, the second block covers x = 4 to 7, and 6 and 7 are dropped;
                // writing them would spill into the next row.
                if (x >= destinationWidth || y >= destinationHeight)
                    continue;
                uint32_t c = colours[i];
                if (alpha)
                    c = (c & 0x00FFFFFFu) | uint32_t(alphas[i]) << 24;
                destination[size_t(y) * destinationWidth + x] = c;
            }
        }
    return true;
}
