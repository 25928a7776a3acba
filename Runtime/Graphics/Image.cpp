/*
 * Converts, measures, reads and writes pixel buffers held in main memory. ImageReference is a view
 * on pixels it does not free, while Image owns its buffer and replaces it when size or format
 * changes. Whole-image copies, scaling and flips are handed to prcore as surfaces, and
 * CreateMipMap builds each level with those same blits. The single-pixel and block functions
 * decode bytes themselves instead; those taking a raw data pointer expect rows packed without
 * padding, and DXT data is decompressed block by block as it is read. The size functions add up
 * mip levels stored back to back, largest first.
 */
#include "Runtime/Graphics/Image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "Platform/Prcore/Prcore.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Utilities/LogAssert.h"

const char* const kUnsupportedGetPixelOpFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";
const char* const kUnsupportedSetPixelOpFormatMessage =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";

// The range test leans on the order of the TextureFormat values: a format inserted between Alpha8
// and BGR24 would be accepted here, and then needs a case in GetProphecyPixelFormat.
bool IsImageFormat(TextureFormat format)
{
    return (format >= kTexFormatAlpha8 && format <= kTexFormatBGR24) || format == kTexFormatRGBA4444 ||
           format == kTexFormatBGRA32 || format == kTexFormatRGBAHalf;
}

// The integer masks come in the order red, green, blue, alpha and apply to the pixel read as a
// little-endian word. RGBA32 therefore has red in 0xFF, its first byte, which must agree with the
// byte order used by ReadUncompressedPixel and WritePixelBytes.
prcore::PixelFormat GetProphecyPixelFormat(TextureFormat format)
{
    using prcore::PixelFormat;
    switch (format)
    {
        case kTexFormatAlpha8: return PixelFormat(8, 0, 0, 0, 0xFF);
        case kTexFormatARGB4444: return PixelFormat(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
        case kTexFormatRGB24: return PixelFormat(24, 0xFF, 0xFF00, 0xFF0000, 0);
        case kTexFormatRGBA32: return PixelFormat(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
        case kTexFormatARGB32: return PixelFormat(32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF);
        case kTexFormatARGBFloat: return PixelFormat(128, 2, 4, 8, 1, 32);
        case kTexFormatRGB565: return PixelFormat(16, 0xF800, 0x07E0, 0x001F, 0);
        case kTexFormatBGR24: return PixelFormat(24, 0xFF0000, 0xFF00, 0xFF, 0);
        case kTexFormatRGBA4444: return PixelFormat(16, 0xF000, 0x0F00, 0x00F0, 0x000F);
        case kTexFormatBGRA32: return PixelFormat(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000);
        case kTexFormatRGBAHalf: return PixelFormat(64, 1, 2, 4, 8, 16);
        default: return PixelFormat();
    }
}

namespace
{
// Passes on the image's own row bytes, so a view made by ClipImage still steps by the full width
// of the image it was cut from.
prcore::Surface ImageSurface(const ImageReference& image)
{
    return prcore::Surface(image.GetWidth(), image.GetHeight(), image.GetRowBytes(),
        GetProphecyPixelFormat(image.GetFormat()), image.GetImageData());
}

bool IsDXTFormat(TextureFormat format)
{
    return format >= kTexFormatDXT1 && format <= kTexFormatDXT5;
}

// Maps a coordinate into 0 to size - 1. With size 4, repeat turns -1 into 3 and 5 into 1; every
// other mode clamps them to 0 and 3.
int WrapImageCoord(int c, int size, TextureWrapMode wrap)
{
    // Avoids a modulo by zero. The 0 returned is no valid index into an empty image, so callers
    // still check the size before reading.
    if (size <= 0)
        return 0;
    if (c >= 0 && c < size)
        return c;
    if (wrap == kTexWrapRepeat)
    {
        // The remainder keeps the sign of c in C++, so a negative result is moved up by one size.
        c %= size;
        return c < 0 ? c + size : c;
    }
    return c < 0 ? 0 : size - 1;
}

// Float to an n-bit channel: below 0 gives 0, above 1 the maximum, otherwise rounded.
uint32_t FloatToChannel(float v, int maximum)
{
    // Written as a negated test so that a NaN also gives 0 and never reaches the integer
    // conversion.
    if (!(v > 0.0f))
        return 0;
    if (v > 1.0f)
        return static_cast<uint32_t>(maximum);
    // Adding a half rounds to nearest: 0.5 with maximum 255 gives 128, and 1.0 gives 255.5, which
    // is cut to 255.
    return static_cast<uint32_t>(v * static_cast<float>(maximum) + 0.5f);
}

// Decodes one pixel at p. Channels the format lacks read as 255, so Alpha8 is white with its own
// alpha and RGB24 is opaque; a format without a case reads as opaque white.
ColorRGBA32 ReadUncompressedPixel(const uint8_t* p, TextureFormat format)
{
    switch (format)
    {
        case kTexFormatAlpha8: return ColorRGBA32(255, 255, 255, p[0]);
        case kTexFormatRGB24: return ColorRGBA32(p[0], p[1], p[2], 255);
        case kTexFormatRGBA32: return ColorRGBA32(p[0], p[1], p[2], p[3]);
        case kTexFormatARGB32: return ColorRGBA32(p[1], p[2], p[3], p[0]);
        case kTexFormatBGRA32: return ColorRGBA32(p[2], p[1], p[0], p[3]);
        case kTexFormatRGB565:
        {
            const int w = p[0] | (p[1] << 8);
            const int r = w >> 11, g = (w >> 5) & 0x3F, b = w & 0x1F;
            // Adding the top bits again stretches each channel to the full range: red 31 gives 248
            // + 7 = 255 and green 63 gives 252 + 3 = 255.
            return ColorRGBA32(static_cast<uint8_t>(r * 8 + r / 4), static_cast<uint8_t>(g * 4 + g / 16),
                static_cast<uint8_t>(b * 8 + b / 4), 255);
        }
        case kTexFormatARGB4444:
        {
            // The nibble in the high half of a byte reads x16, the one in the low half x17.
            const int w = p[0] | (p[1] << 8);
            return ColorRGBA32(static_cast<uint8_t>(((w >> 8) & 0xF) * 17), static_cast<uint8_t>(((w >> 4) & 0xF) * 16),
                static_cast<uint8_t>((w & 0xF) * 17), static_cast<uint8_t>(((w >> 12) & 0xF) * 16));
        }
        case kTexFormatRGBA4444:
        {
            // The scale again follows the half of the byte: here red and blue sit in high halves
            // and green and alpha in low ones.
            const int w = p[0] | (p[1] << 8);
            return ColorRGBA32(static_cast<uint8_t>(((w >> 12) & 0xF) * 16), static_cast<uint8_t>(((w >> 8) & 0xF) * 17),
                static_cast<uint8_t>(((w >> 4) & 0xF) * 16), static_cast<uint8_t>((w & 0xF) * 17));
        }
        default: return ColorRGBA32(255, 255, 255, 255);
    }
}

// Widest of three nested sets: the bilinear reader takes five formats, the block reader adds
// RGB565, and the single-pixel reader adds both 4444 layouts. DXT is in none of them, because the
// readers test for it separately.
bool IsReadablePixelFormat(TextureFormat format)
{
    return format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
           format == kTexFormatARGB32 || format == kTexFormatBGRA32 || format == kTexFormatRGB565 ||
           format == kTexFormatARGB4444 || format == kTexFormatRGBA4444;
}

bool IsBilinearReadableFormat(TextureFormat format)
{
    return format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
           format == kTexFormatARGB32 || format == kTexFormatBGRA32;
}

bool IsBlockReadableFormat(TextureFormat format)
{
    return IsBilinearReadableFormat(format) || format == kTexFormatRGB565;
}

// Each format listed here has a case in WritePixelBytes. One added only here would pass the checks
// and then write nothing, without an error.
bool IsPixelWritableFormat(TextureFormat format)
{
    return format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
           format == kTexFormatARGB32 || format == kTexFormatRGB565;
}

void WritePixelBytes(uint8_t* p, TextureFormat format, const ColorRGBAf& c)
{
    switch (format)
    {
        case kTexFormatAlpha8: p[0] = static_cast<uint8_t>(FloatToChannel(c.a, 255)); break;
        case kTexFormatRGB24:
            p[0] = static_cast<uint8_t>(FloatToChannel(c.r, 255));
            p[1] = static_cast<uint8_t>(FloatToChannel(c.g, 255));
            p[2] = static_cast<uint8_t>(FloatToChannel(c.b, 255));
            break;
        case kTexFormatRGBA32:
            p[0] = static_cast<uint8_t>(FloatToChannel(c.r, 255));
            p[1] = static_cast<uint8_t>(FloatToChannel(c.g, 255));
            p[2] = static_cast<uint8_t>(FloatToChannel(c.b, 255));
            p[3] = static_cast<uint8_t>(FloatToChannel(c.a, 255));
            break;
        case kTexFormatARGB32:
            p[0] = static_cast<uint8_t>(FloatToChannel(c.a, 255));
            p[1] = static_cast<uint8_t>(FloatToChannel(c.r, 255));
            p[2] = static_cast<uint8_t>(FloatToChannel(c.g, 255));
            p[3] = static_cast<uint8_t>(FloatToChannel(c.b, 255));
            break;
        case kTexFormatRGB565:
        {
            // Red takes the top five bits, and the low byte is stored first, as the reader
            // expects. Colour (1, 0.5, 0) packs to 0xF800 + (32 << 5) = 0xFC00, stored as 00 FC.
            const uint32_t w = (FloatToChannel(c.r, 31) << 11) | (FloatToChannel(c.g, 63) << 5) | FloatToChannel(c.b, 31);
            p[0] = static_cast<uint8_t>(w);
            p[1] = static_cast<uint8_t>(w >> 8);
            break;
        }
        default: break;
    }
}

size_t DXTBlockBytes(TextureFormat format)
{
    return format == kTexFormatDXT1 ? 8 : 16;
}

// Decompresses a whole 4 by 4 block to return one pixel, so reading areas is cheaper through
// GetImagePixelBlock. The coordinates must already lie inside the image.
ColorRGBA32 ReadDXTPixel(const uint8_t* data, int width, TextureFormat format, int x, int y)
{
    // A partly used block still takes a full slot. With width 10 there are 3 blocks across, so
    // pixel (9, 5) lies in block 1 * 3 + 2 = 5, at entry 1 * 4 + 1 = 5 of that block.
    const int blocksAcross = (width + 3) / 4;
    const uint8_t* block = data + (static_cast<size_t>(y / 4) * blocksAcross + x / 4) * DXTBlockBytes(format);
    uint32_t pixels[16];
    DecompressS3TCBlock(format, block, pixels);
    return ColorRGBA32(pixels[(y % 4) * 4 + (x % 4)]);
}

// Index of the highest set bit, or -1 for 0. Each step discards the lower half when the upper half
// has bits, until four bits are left for the table: 100 is 0x64, which adds 4 and leaves 6, so the
// result is 4 + 2 = 6.
int HighestBit(int n)
{
    static const signed char gHighestBitLut[16] = {-1, 0, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3};
    uint32_t v = static_cast<uint32_t>(n);
    int base = 0;
    if (v & 0xFFFF0000u)
    {
        base += 16;
        v >>= 16;
    }
    if (v & 0xFF00)
    {
        base += 8;
        v >>= 8;
    }
    if (v & 0xF0)
    {
        base += 4;
        v >>= 4;
    }
    return base + gHighestBitLut[v];
}
} // namespace

// ---- ImageReference ---------------------------------------------------------------------------------

ImageReference::ImageReference(int width, int height, int rowBytes, TextureFormat format, void* pixels)
    : m_Format(static_cast<uint32_t>(format)), m_Width(width), m_Height(height), m_RowBytes(rowBytes)
{
    // The pointer is taken only for a positive size and a format the blitter can describe. Width,
    // height and format are stored either way, so the pixel pointer, not the size, tells whether
    // the view is usable.
    if (pixels && width > 0 && height > 0 && format != 0 && IsImageFormat(format))
        m_Pixels = static_cast<uint8_t*>(pixels);
}

void ImageReference::BlitImage(const ImageReference& source, BlitMode mode)
{
    if (!m_Pixels || !source.m_Pixels)
        return;
    // The mode is cast by value, so the numbers of the two BlitMode enums have to match.
    prcore::BlitImage(ImageSurface(*this), ImageSurface(source), static_cast<prcore::BlitMode>(mode));
}

void ImageReference::BlitImage(int x, int y, const ImageReference& source)
{
    if (!m_Pixels || !source.m_Pixels)
        return;
    prcore::BlitImage(ImageSurface(*this), x, y, ImageSurface(source));
}

void ImageReference::FlipImageY()
{
    if (m_Pixels)
        prcore::FlipImageY(ImageSurface(*this));
}

// Returns a view into the same pixels, not a copy: writes through it change this image, and it
// must not outlive the buffer.
ImageReference ImageReference::ClipImage(int x, int y, int width, int height) const
{
    if (!m_Pixels)
        return ImageReference(0, 0, 0, GetFormat(), nullptr);
    // Clamping moves the corner without shortening the size: x -5 with width 10 becomes 0 to 10,
    // not 0 to 5.
    x = std::clamp(x, 0, m_Width);
    y = std::clamp(y, 0, m_Height);
    // The sum is made in 64 bits so that a huge width cannot overflow. On an image 100 wide, x 90
    // with width 20 leaves 10; a negative width leaves 0, and the constructor then drops the pixel
    // pointer.
    const int w = std::max(0, static_cast<int>(std::min<int64_t>(static_cast<int64_t>(x) + width, m_Width) - x));
    const int h = std::max(0, static_cast<int>(std::min<int64_t>(static_cast<int64_t>(y) + height, m_Height) - y));
    uint8_t* p = m_Pixels + static_cast<ptrdiff_t>(y) * m_RowBytes +
                 static_cast<ptrdiff_t>(x) * GetBytesFromTextureFormat(GetFormat());
    return ImageReference(w, h, m_RowBytes, GetFormat(), p);
}

// ---- Image ------------------------------------------------------------------------------------------

Image::Image(int width, int height, TextureFormat format)
{
    m_Format = static_cast<uint32_t>(format);
    m_Width = width;
    m_Height = height;
    m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
    m_Pixels = AllocateBuffer(width, height, format);
}

Image::~Image()
{
    FreeBuffer();
}

// Returns null for an empty size or a format outside IsImageFormat; otherwise the caller owns the
// result, which has to be freed under the same kMemNewDelete label, as FreeBuffer does.
uint8_t* Image::AllocateBuffer(int width, int height, TextureFormat format)
{
    if (width <= 0 || height <= 0 || !IsImageFormat(format))
        return nullptr;
    // One extra pixel of the largest size is reserved past the last row. The product is formed in
    // size_t, so large images do not overflow int.
    const size_t bytes = static_cast<size_t>(GetRowBytesFromWidthAndFormat(width, format)) * height +
                         static_cast<size_t>(GetMaxBytesPerPixel(format));
    return static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemNewDelete, bytes, 16));
}

void Image::FreeBuffer()
{
    if (m_Pixels)
        VELTO_FREE(kMemNewDelete, m_Pixels);
    // Clearing the pointer makes a second call harmless, for instance from the destructor after
    // SetImage left the image empty.
    m_Pixels = nullptr;
}

// Changes size and format without converting pixels: a kept buffer still holds the old bytes, and
// a new one is not cleared. Callers must fill the image afterwards.
void Image::SetImage(int width, int height, TextureFormat format, bool shrink)
{
    // Has to be computed before the fields are overwritten. It reflects the current dimensions
    // rather than the real allocation, so after a reuse at a smaller size, growing back allocates
    // again.
    const int64_t oldFootprint = static_cast<int64_t>(m_Height) * m_RowBytes + GetBytesFromTextureFormat(GetFormat());
    const int newRowBytes = GetRowBytesFromWidthAndFormat(width, format);
    const int64_t newFootprint = static_cast<int64_t>(height) * newRowBytes + GetBytesFromTextureFormat(format);
    m_Format = static_cast<uint32_t>(format);
    m_Width = width;
    m_Height = height;
    m_RowBytes = newRowBytes;
    // Without shrink any buffer that is big enough is kept; with shrink only one of exactly the
    // same footprint.
    const bool keep = m_Pixels && ((oldFootprint >= newFootprint && !shrink) || (oldFootprint == newFootprint && shrink));
    // An empty size or unsupported format must not keep the old buffer; it falls through, and
    // AllocateBuffer then returns null.
    if (keep && width > 0 && height > 0 && IsImageFormat(format))
        return;
    FreeBuffer();
    m_Pixels = AllocateBuffer(width, height, format);
}

void Image::ReformatImage(const ImageReference& source, int width, int height, TextureFormat format, BlitMode mode)
{
    uint8_t* buffer = AllocateBuffer(width, height, format);
    // If no buffer could be made, the target has no pixels, the blit does nothing, and this image
    // ends up with the new size but no pixels.
    ImageReference target(width, height, GetRowBytesFromWidthAndFormat(width, format), format, buffer);
    target.BlitImage(source, mode);
    FreeBuffer();
    m_Format = static_cast<uint32_t>(format);
    m_Width = width;
    m_Height = height;
    m_RowBytes = GetRowBytesFromWidthAndFormat(width, format);
    m_Pixels = buffer;
}

void Image::ReformatImage(int width, int height, TextureFormat format, BlitMode mode)
{
    // Nothing to convert, so the pixels stay untouched whatever the blit mode.
    if (width == m_Width && height == m_Height && format == GetFormat())
        return;
    // The blit reads this image's current buffer, which ReformatImage frees only afterwards.
    const ImageReference self = *this;
    ReformatImage(self, width, height, format, mode);
}

// ---- Pixel access -----------------------------------------------------------------------------------

ColorRGBA32 GetImagePixel(const uint8_t* data, int width, int height, TextureFormat format, TextureWrapMode wrap,
    int x, int y)
{
    // Wrapping comes first, so neighbours just outside the image can be asked for directly, as the
    // bilinear reader does.
    x = WrapImageCoord(x, width, wrap);
    y = WrapImageCoord(y, height, wrap);
    if (IsDXTFormat(format))
    {
        if (!data || width <= 0 || height <= 0)
            return ColorRGBA32(255, 255, 255, 255);
        return ReadDXTPixel(data, width, format, x, y);
    }
    // An unsupported format is reported even when there is no data, while missing data alone
    // quietly reads as white.
    if (!IsReadablePixelFormat(format))
    {
        ErrorString(kUnsupportedGetPixelOpFormatMessage);
        return ColorRGBA32(255, 255, 255, 255);
    }
    if (!data || width <= 0 || height <= 0)
        return ColorRGBA32(255, 255, 255, 255);
    const int bpp = GetBytesFromTextureFormat(format);
    return ReadUncompressedPixel(data + (static_cast<size_t>(y) * width + x) * bpp, format);
}

ColorRGBAf GetImagePixelBilinear(const uint8_t* data, int width, int height, TextureFormat format,
    TextureWrapMode wrap, float u, float v)
{
    const ColorRGBAf white(1, 1, 1, 1);
    const bool dxt = IsDXTFormat(format);
    if (!dxt && !IsBilinearReadableFormat(format))
    {
        ErrorString(kUnsupportedGetPixelOpFormatMessage);
        return white;
    }
    if (!data || width <= 0 || height <= 0)
        return white;
    // A coordinate that is not a number reads as 0 rather than reaching an undefined conversion.
    const float fx = std::isfinite(u) ? u * width : 0.0f, fy = std::isfinite(v) ? v * height : 0.0f;
    // Pixel i sits at u = i / width, with no half-pixel shift. With width 4, u 0.375 gives fx 1.5:
    // pixels 1 and 2 are mixed half and half.
    const float flx = std::floor(fx), fly = std::floor(fy);
    // Far-out coordinates are brought near the image first so the integer conversion stays defined.
    const int ix = static_cast<int>(std::fmod(flx, static_cast<float>(width) * 4096.0f));
    // The divisor is a whole number of image heights, so repeat wrapping still reaches the same
    // row: with height 4, row 16385 becomes 1.
    const int iy = static_cast<int>(std::fmod(fly, static_cast<float>(height) * 4096.0f));
    const float tx = fx - flx, ty = fy - fly;
    ColorRGBAf c[4];
    // When all four neighbours lie inside the image no wrapping is needed, and one block read
    // decompresses each DXT block touched once instead of once per pixel.
    if (dxt && ix >= 0 && iy >= 0 && ix + 1 < width && iy + 1 < height)
    {
        GetImagePixelBlock(data, width, height, format, ix, iy, 2, 2, c);
    }
    else
    {
        // The order is left, right, then the same on the next row. It matches the row order
        // GetImagePixelBlock writes, so the final blend works for both branches.
        const int xs[4] = {ix, ix + 1, ix, ix + 1};
        const int ys[4] = {iy, iy, iy + 1, iy + 1};
        for (int i = 0; i < 4; ++i)
            c[i] = GetImagePixel(data, width, height, format, wrap, xs[i], ys[i]).ToColorRGBAf();
    }
    return (c[0] * (1 - tx) + c[1] * tx) * (1 - ty) + (c[2] * (1 - tx) + c[3] * tx) * ty;
}

// Fills colours row by row and needs room for blockWidth * blockHeight entries. There is no
// wrapping: a rectangle reaching outside fails as a whole, and every failure returns before
// colours is written.
bool GetImagePixelBlock(const uint8_t* data, int width, int height, TextureFormat format, int x, int y,
    int blockWidth, int blockHeight, ColorRGBAf* colours)
{
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Each failed test overwrites the message, so only the last one is reported: with x -1 and y
    // -2 the log names -2.
    std::string message;
    if (x < 0)
        message = Format("Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        message = Format("Texture rectangle is out of bounds (%d < 0)", y);
    if (static_cast<int64_t>(x) + blockWidth > width)
        message = Format("Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth, width);
    if (static_cast<int64_t>(y) + blockHeight > height)
        message = Format("Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight, height);
    if (!message.empty())
    {
        ErrorString(message);
        return false;
    }
    if (!data)
        return false;
    if (IsDXTFormat(format))
    {
        // The range of block columns is widened to whole blocks. For x 3 and width 6 it runs from
        // 0 up to 3, so 12 pixels per row are decoded to deliver pixels 3 to 8.
        const int bx0 = x / 4, bx1 = (x + blockWidth + 3) / 4;
        const int blocksAcross = (width + 3) / 4;
        const int scratchWidth = (bx1 - bx0) * 4;
        const size_t scratchBytes = static_cast<size_t>(scratchWidth) * 4 * 4;
        // Holds 500 pixels, or 2000 bytes. Four rows of up to 31 blocks (1984 bytes) fit; wider
        // areas use the heap.
        uint32_t stackScratch[1999 / 4 + 1];
        // The deleter frees the heap scratch on return, and does not run while the pointer is
        // null.
        std::unique_ptr<uint32_t, void (*)(uint32_t*)> heapScratch(nullptr, [](uint32_t* p) { VELTO_FREE(kMemTempAlloc, p); });
        uint32_t* scratch = stackScratch;
        if (scratchBytes > sizeof(stackScratch))
        {
            heapScratch.reset(static_cast<uint32_t*>(VELTO_MALLOC(kMemTempAlloc, scratchBytes)));
            scratch = heapScratch.get();
        }
        const size_t blockBytes = DXTBlockBytes(format);
        // Works through one row of blocks at a time, so the scratch never needs more than four
        // pixel rows, however tall the area is.
        for (int by = y / 4; by * 4 < y + blockHeight; ++by)
        {
            for (int bx = bx0; bx < bx1; ++bx)
            {
                uint32_t pixels[16];
                DecompressS3TCBlock(format, data + (static_cast<size_t>(by) * blocksAcross + bx) * blockBytes, pixels);
                for (int r = 0; r < 4; ++r)
                    std::memcpy(scratch + r * scratchWidth + (bx - bx0) * 4, pixels + r * 4, 16);
            }
            for (int r = 0; r < 4; ++r)
            {
                const int py = by * 4 + r;
                // Drops decoded rows outside the request: for y 2 and height 3, the first block
                // row delivers rows 2 and 3, the second only row 4.
                if (py < y || py >= y + blockHeight)
                    continue;
                for (int px = x; px < x + blockWidth; ++px)
                    colours[(py - y) * blockWidth + (px - x)] =
                        ColorRGBA32(scratch[r * scratchWidth + (px - bx0 * 4)]).ToColorRGBAf();
            }
        }
        return true;
    }
    // Both 4444 formats stop here, although GetImagePixel can read them.
    if (!IsBlockReadableFormat(format))
    {
        ErrorString(kUnsupportedGetPixelOpFormatMessage);
        return false;
    }
    const int bpp = GetBytesFromTextureFormat(format);
    for (int j = 0; j < blockHeight; ++j)
    {
        const uint8_t* row = data + static_cast<size_t>(y + j) * width * bpp + static_cast<size_t>(x) * bpp;
        for (int i = 0; i < blockWidth; ++i)
            colours[j * blockWidth + i] = ReadUncompressedPixel(row + i * bpp, format).ToColorRGBAf();
    }
    return true;
}

void SetImagePixel(ImageReference& image, int x, int y, TextureWrapMode wrap, const ColorRGBAf& colour)
{
    if (!IsPixelWritableFormat(image.GetFormat()))
    {
        ErrorString(kUnsupportedSetPixelOpFormatMessage);
        return;
    }
    if (!image.IsValidImage())
        return;
    x = WrapImageCoord(x, image.GetWidth(), wrap);
    y = WrapImageCoord(y, image.GetHeight(), wrap);
    // Uses the image's row bytes instead of width times pixel size, so it also writes correctly
    // through a clipped view.
    WritePixelBytes(image.GetImageData() + static_cast<size_t>(y) * image.GetRowBytes() +
                        static_cast<size_t>(x) * GetBytesFromTextureFormat(image.GetFormat()),
        image.GetFormat(), colour);
}

// Returns at the first failed check, before any pixel is written, so a rectangle is stored whole
// or not at all. Colours are read row by row, blockWidth apart.
bool SetImagePixelBlock(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
    int blockHeight, int count, const ColorRGBAf* colours)
{
    // Compressed formats are refused ahead of the size checks; uncompressed ones that cannot be
    // written, such as BGRA32, are caught after them.
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedSetPixelOpFormatMessage);
        return false;
    }
    if (blockWidth <= 0 || blockHeight <= 0)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // The product is formed in 64 bits, because two large int sizes could overflow and slip past
    // the test.
    if (count < static_cast<int64_t>(blockWidth) * blockHeight)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || static_cast<int64_t>(x) + blockWidth > width ||
        static_cast<int64_t>(y) + blockHeight > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (!IsPixelWritableFormat(format))
    {
        ErrorString(kUnsupportedSetPixelOpFormatMessage);
        return false;
    }
    if (!data || !colours)
        return false;
    const int bpp = GetBytesFromTextureFormat(format);
    for (int j = 0; j < blockHeight; ++j)
    {
        uint8_t* row = data + static_cast<size_t>(y + j) * width * bpp + static_cast<size_t>(x) * bpp;
        for (int i = 0; i < blockWidth; ++i)
            WritePixelBytes(row + i * bpp, format, colours[j * blockWidth + i]);
    }
    return true;
}

// ---- Sizes ------------------------------------------------------------------------------------------

int CalculateMipMapCount3D(int width, int height, int depth)
{
    // Levels run until the largest side reaches 1: 256 by 64 by 1 has its highest bit at 8, giving
    // 9 levels. All sides zero give 0.
    return 1 + std::max(HighestBit(width), std::max(HighestBit(height), HighestBit(depth)));
}

int CalculateImageSize(int width, int height, TextureFormat format)
{
    // Rounds up to whole 4 by 4 blocks: a 5 by 5 DXT1 image takes 4 blocks, or 32 bytes.
    const int blocks = ((width + 3) / 4) * ((height + 3) / 4);
    switch (format)
    {
        case kTexFormatDXT1:
        case kTexFormatATC_RGB4:
            return blocks * 8;
        case kTexFormatDXT3:
        case kTexFormatDXT5:
        case kTexFormatATC_RGBA8:
            return blocks * 16;
        case kTexFormatPVRTC_RGB2:
        case kTexFormatPVRTC_RGBA2:
            // Small images are charged at a minimum size, here 16 by 8 at two bits per pixel, so a
            // 4 by 4 image still takes 32 bytes. The four-bit case reaches the same 32 bytes from
            // 8 by 8.
            return (std::max(width, 16) * std::max(height, 8) * 2 + 7) / 8;
        case kTexFormatPVRTC_RGB4:
        case kTexFormatPVRTC_RGBA4:
            return (std::max(width, 8) * std::max(height, 8) * 4 + 7) / 8;
        case kTexFormatETC_RGB4:
        case kTexFormatEAC_R:
        case kTexFormatEAC_R_SIGNED:
        case kTexFormatETC2_RGB:
        case kTexFormatETC2_RGBA1:
            // Sides below 4 count as 4, so a 1 by 1 mip level takes one full block of 8 bytes.
            return (std::max(width, 4) * 4 * std::max(height, 4) + 7) / 8;
        case kTexFormatEAC_RG:
        case kTexFormatEAC_RG_SIGNED:
        case kTexFormatETC2_RGBA8:
            return (std::max(width, 4) * 8 * std::max(height, 4) + 7) / 8;
        case kTexFormatATF_RGB_DXT1:
        case kTexFormatATF_RGBA_JPG:
        case kTexFormatATF_RGB_JPG:
            return 0;
        default:
            break;
    }
    if (format >= kTexFormatASTC_RGB_4x4 && format <= kTexFormatASTC_RGBA_12x12)
    {
        static const int kBlockSides[6] = {4, 5, 6, 8, 10, 12};
        // The modulo lets the RGB and RGBA runs share one table, which requires six formats in
        // each, in the same order of block size. A 10 by 10 image in 8 by 8 blocks takes 2 * 2 *
        // 16 = 64 bytes.
        const int n = kBlockSides[(format - kTexFormatASTC_RGB_4x4) % 6];
        return ((width + n - 1) / n) * ((height + n - 1) / n) * 16;
    }
    return height * GetRowBytesFromWidthAndFormat(width, format);
}

int CalculateImageSizeForTypicalGPU(int width, int height, TextureFormat format)
{
    // Three-byte pixels are counted as four, so 64 by 64 in RGB24 gives 16384 bytes instead of
    // 12288.
    if (format == kTexFormatRGB24 || format == kTexFormatBGR24)
        format = kTexFormatARGB32;
    return CalculateImageSize(width, height, format);
}

int CalculateMipMapOffset(int width, int height, TextureFormat format, int level)
{
    // Without the zero test, the halving below would raise an empty side to 1 and count bytes for
    // levels that do not exist.
    if (width == 0 || height == 0 || level <= 0)
        return 0;
    int offset = 0;
    for (int i = 0; i < level; ++i)
    {
        // Adds the sizes of the levels before the wanted one: for 4 by 4 RGBA32, level 2 starts at
        // 64 + 16 = 80.
        offset += CalculateImageSize(width, height, format);
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return offset;
}

int CalculateImageMipMapSize(int width, int height, TextureFormat format)
{
    // The offset just past the last level is the size of the whole chain, 64 + 16 + 4 = 84 bytes
    // for 4 by 4 RGBA32.
    return CalculateMipMapOffset(width, height, format, CalculateMipMapCount3D(width, height, 1));
}

// ---- Mip maps and compressed copies -----------------------------------------------------------------

void CreateMipMap(uint8_t* data, int width, int height, int depth, TextureFormat format)
{
    // The first level must already be filled, and the buffer needs room for the whole chain, since
    // the smaller levels are written directly behind it.
    if (!data || width <= 0 || height <= 0 || depth <= 0 || !IsImageFormat(format))
        return;
    const int bpp = GetBytesFromTextureFormat(format);
    const int count = CalculateMipMapCount3D(width, height, depth);
    std::unique_ptr<uint8_t, void (*)(uint8_t*)> slice(nullptr, [](uint8_t* p) { VELTO_FREE(kMemTempAlloc, p); });
    if (depth > 1)
    {
        // Sized for the first reduced level, the largest one written, so the same scratch serves
        // all later levels.
        const size_t sliceBytes = static_cast<size_t>(std::max(width / 2, 1)) * std::max(height / 2, 1) * bpp;
        slice.reset(static_cast<uint8_t*>(VELTO_MALLOC(kMemTempAlloc, sliceBytes)));
    }
    uint8_t* level = data;
    for (int i = 0; i < count - 1; ++i)
    {
        const int nw = std::max(width / 2, 1), nh = std::max(height / 2, 1), nd = std::max(depth / 2, 1);
        const size_t levelBytes = static_cast<size_t>(width) * height * depth * bpp;
        uint8_t* next = level + levelBytes;
        const size_t srcSlice = static_cast<size_t>(width) * height * bpp;
        const size_t dstSlice = static_cast<size_t>(nw) * nh * bpp;
        if (depth == 1)
        {
            ImageReference dst(nw, nh, nw * bpp, format, next);
            dst.BlitImage(ImageReference(width, height, width * bpp, format, level), ImageReference::kBlitBilinearScale);
        }
        else
        {
            // Output slice s is made from input slices 2s and 2s + 1, each scaled down first. With
            // an odd depth the last slice is left out: depth 5 gives 2 slices, made from 0 to 3.
            for (int s = 0; s < nd; ++s)
            {
                uint8_t* out = next + s * dstSlice;
                ImageReference dst(nw, nh, nw * bpp, format, out);
                dst.BlitImage(ImageReference(width, height, width * bpp, format, level + (2 * s) * srcSlice),
                    ImageReference::kBlitBilinearScale);
                if (2 * s + 1 < depth)
                {
                    ImageReference tmp(nw, nh, nw * bpp, format, slice.get());
                    tmp.BlitImage(ImageReference(width, height, width * bpp, format, level + (2 * s + 1) * srcSlice),
                        ImageReference::kBlitBilinearScale);
                    for (size_t b = 0; b < dstSlice; ++b)
                        out[b] = static_cast<uint8_t>((out[b] + slice.get()[b]) >> 1);
                }
            }
        }
        // The level just written is the source of the next one, so levels have to be built in
        // order.
        level = next;
        width = nw;
        height = nh;
        depth = nd;
    }
}

void BlitCopyCompressedImage(TextureFormat format, const uint8_t* source, int sourceWidth, int sourceHeight,
    uint8_t* destination, int destinationWidth, int destinationHeight, bool fillRest)
{
    const bool eightByte = format == kTexFormatDXT1 || format == kTexFormatETC_RGB4 || format == kTexFormatATC_RGB4 ||
                           format == kTexFormatEAC_R || format == kTexFormatEAC_R_SIGNED ||
                           format == kTexFormatETC2_RGB || format == kTexFormatETC2_RGBA1;
    // A format not listed above is treated as having 16-byte blocks of 4 by 4 pixels; callers must
    // not pass other block sizes.
    const size_t blockBytes = eightByte ? 8 : 16;
    const int srcRows = (sourceHeight + 3) / 4, dstRows = (destinationHeight + 3) / 4;
    const size_t srcRowBytes = static_cast<size_t>((sourceWidth + 3) / 4) * blockBytes;
    const size_t dstRowBytes = static_cast<size_t>((destinationWidth + 3) / 4) * blockBytes;
    // A source with wider block rows than the destination copies nothing at all, not even the zero
    // fill, whereas a taller source is merely cut off.
    if (!source || !destination || srcRowBytes > dstRowBytes)
        return;
    for (int r = 0; r < srcRows && r < dstRows; ++r)
    {
        std::memcpy(destination + r * dstRowBytes, source + r * srcRowBytes, srcRowBytes);
        // For DXT1, an 8 by 8 source in a 16 by 16 destination copies 16 bytes per row, clears the
        // next 16, and clears the two block rows below.
        if (fillRest)
            std::memset(destination + r * dstRowBytes + srcRowBytes, 0, dstRowBytes - srcRowBytes);
    }
    if (fillRest)
        for (int r = srcRows; r < dstRows; ++r)
            std::memset(destination + r * dstRowBytes, 0, dstRowBytes);
}

// Copies block by block without decoding. No bounds are checked, so the destination must have at
// least as many block columns and rows as the source.
void BlitCopyCompressedDXT1ToDXT5(const uint8_t* source, int sourceWidth, int sourceHeight, uint8_t* destination,
    int destinationWidth, int /*destinationHeight*/)
{
    const int blocksX = (sourceWidth + 3) / 4, blocksY = (sourceHeight + 3) / 4;
    const size_t dstRowBytes = static_cast<size_t>((destinationWidth + 3) / 4) * 16;
    for (int by = 0; by < blocksY; ++by)
        for (int bx = 0; bx < blocksX; ++bx)
        {
            uint8_t* dst = destination + by * dstRowBytes + static_cast<size_t>(bx) * 16;
            // The first half of a DXT5 block is alpha. With both end values 255 and every index 7,
            // each pixel decodes to 255, so the result is opaque; the colour half follows
            // unchanged.
            std::memset(dst, 0xFF, 8);
            std::memcpy(dst + 8, source + (static_cast<size_t>(by) * blocksX + bx) * 8, 8);
        }
}

// Repeats the edge of the used area over the unused right and bottom parts. At least one used
// pixel is needed, as there would be nothing to repeat.
void PadImageBorder(ImageReference& image, int usedWidth, int usedHeight)
{
    if (!image.IsValidImage() || usedWidth < 1 || usedHeight < 1)
        return;
    const int width = image.GetWidth(), height = image.GetHeight();
    usedWidth = std::min(usedWidth, width);
    usedHeight = std::min(usedHeight, height);
    const int bpp = GetBytesFromTextureFormat(image.GetFormat());
    uint8_t* data = image.GetImageData();
    const int rowBytes = image.GetRowBytes();
    // Columns must be padded before rows: the last used row is then complete, and copying it down
    // also fills the corner. In a 4 by 4 image with 3 by 3 used, pixel (3, 3) gets the value of
    // (2, 2).
    for (int y = 0; y < usedHeight; ++y)
    {
        uint8_t* row = data + static_cast<ptrdiff_t>(y) * rowBytes;
        for (int x = usedWidth; x < width; ++x)
            std::memcpy(row + x * bpp, row + (usedWidth - 1) * bpp, bpp);
    }
    const uint8_t* last = data + static_cast<ptrdiff_t>(usedHeight - 1) * rowBytes;
    for (int y = usedHeight; y < height; ++y)
        std::memcpy(data + static_cast<ptrdiff_t>(y) * rowBytes, last, static_cast<size_t>(width) * bpp);
}
