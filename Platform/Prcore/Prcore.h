// prcore: the pixel blitter kit. Surfaces described by channel masks (or, for float formats, by the
// order of their elements) are copied, converted, scaled and flipped row by row.
#pragma once

#include <cstdint>

namespace prcore
{
// A pixel layout. Integer formats: bits per pixel and one mask per channel over the little-endian
// pixel word (0 for an absent channel). Float formats: each "mask" is a single bit naming the channel's
// element index (bit k = element k) and floatBits is 32 or 16.
struct PixelFormat
{
    int bits = 0;
    uint32_t redMask = 0;
    uint32_t greenMask = 0;
    uint32_t blueMask = 0;
    uint32_t alphaMask = 0;
    int floatBits = 0;

    PixelFormat() = default;
    PixelFormat(int inBits, uint32_t r, uint32_t g, uint32_t b, uint32_t a, int inFloatBits = 0)
        : bits(inBits), redMask(r), greenMask(g), blueMask(b), alphaMask(a), floatBits(inFloatBits)
    {
    }

    bool IsFloat() const { return floatBits != 0; }
    int GetBytes() const { return bits / 8; }
    bool operator==(const PixelFormat& o) const
    {
        return bits == o.bits && redMask == o.redMask && greenMask == o.greenMask && blueMask == o.blueMask &&
               alphaMask == o.alphaMask && floatBits == o.floatBits;
    }
};

struct Surface
{
    int width = 0;
    int height = 0;
    int pitch = 0;
    PixelFormat format;
    uint8_t* image = nullptr;

    Surface() = default;
    Surface(int w, int h, int p, const PixelFormat& f, void* pixels)
        : width(w), height(h), pitch(p), format(f), image(static_cast<uint8_t*>(pixels))
    {
    }
    bool IsEmpty() const { return width <= 0 || height <= 0 || image == nullptr || format.bits <= 0; }
};

enum BlitMode
{
    kBlitCopy = 0,
    kBlitScale = 1,
    kBlitBilinear = 2,
};

// Writes source into dest: a row copy for equal formats when no scaling is asked, otherwise a
// conversion through the channel names, point sampled (16.16 steps from the pixel centres) or, for equal
// formats, bilinear. Does nothing when either surface is empty.
void BlitImage(const Surface& dest, const Surface& source, BlitMode mode);
// Converts source into dest with its top-left corner at (x, y) of dest; only the overlap is written.
void BlitImage(const Surface& dest, int x, int y, const Surface& source);
// Swaps row i with row height - 1 - i.
void FlipImageY(const Surface& surface);

// Half-float conversions used by the 16-bit float formats.
float HalfToFloat(uint16_t h);
uint16_t FloatToHalf(float f);
} // namespace prcore
