// MetalPixels: encoding and decoding single pixels. Packed formats name their channels from the lowest
// bit up (ABGR4: alpha in bits 0-3, red in 12-15), so the engine's RGBA4444 and RGB565 words fit as they are.
#include "Platform/Metal/MetalPixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Rounds to the nearest half float, with ties away from zero. Values too large become infinity and
// values too small become zero, both keeping the sign.
uint16_t ToHalf(float f)
{
    uint32_t x;
    std::memcpy(&x, &f, 4);
    const uint32_t sign = (x >> 16) & 0x8000u;
    // Moves the exponent from the float bias of 127 to the half bias of 15: 1.0 has 127 stored,
    // gives 15 and ends as 0x3C00.
    const int exponent = int((x >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = x & 0x7FFFFFu;
    // Infinity and NaN share this exponent; setting a mantissa bit keeps a NaN from turning into
    // infinity.
    if (((x >> 23) & 0xFF) == 0xFF)
        return uint16_t(sign | 0x7C00u | (mantissa != 0 ? 0x200u : 0u));
    if (exponent >= 31)
        return uint16_t(sign | 0x7C00u);
    if (exponent <= 0)
    {
        // Below 2^-25 even rounding up cannot reach the smallest half, 2^-24.
        if (exponent < -10)
            return uint16_t(sign);
        // Subnormal halves have no implicit leading one, so it is made explicit and shifted down.
        // For 2^-24 the exponent is -9 and the shift 23, which leaves a mantissa of 1.
        mantissa |= 0x800000u;
        const int shift = 14 - exponent;
        uint32_t half = mantissa >> shift;
        if ((mantissa >> (shift - 1)) & 1u)
            ++half;
        return uint16_t(sign | half);
    }
    uint32_t half = sign | uint32_t(exponent) << 10 | (mantissa >> 13);
    // Tests the highest dropped bit. A carry out of the mantissa runs into the exponent, which is
    // the right result: 65520 goes from 0x7BFF to 0x7C00, infinity.
    if (mantissa & 0x1000u)
        ++half;
    return uint16_t(half);
}

float FromHalf(uint16_t h)
{
    const uint32_t sign = uint32_t(h & 0x8000u) << 16;
    const int exponent = (h >> 10) & 0x1F;
    const uint32_t mantissa = h & 0x3FFu;
    float value;
    // Covers zero and subnormals, which are multiples of 2^-24. Normal values below restore the
    // implicit bit: 0x3C00 gives 1024 * 2^(15 - 25) = 1.
    if (exponent == 0)
        value = std::ldexp(float(mantissa), -24);
    else if (exponent == 31)
        value = mantissa != 0 ? NAN : INFINITY;
    else
        value = std::ldexp(float(mantissa | 0x400u), exponent - 25);
    return sign != 0 ? -value : value;
}

uint32_t Unorm(float v, int bits)
{
    // The clamp and this maximum keep the result within the given bits, so Encode can combine
    // channels without masking. At 8 bits, 0.5 gives 127.5 and rounds to 128.
    const float maxValue = float((1u << bits) - 1u);
    return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * maxValue));
}

float FromUnorm(uint32_t v, int bits)
{
    return float(v) / float((1u << bits) - 1u);
}

float LinearToSRGB(float v)
{
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

float SRGBToLinear(float v)
{
    // Does not clamp; Decode passes FromUnorm results, which already lie between 0 and 1.
    return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

void Put16(uint8_t* out, uint32_t v)
{
    const uint16_t w = uint16_t(v);
    // memcpy allows an unaligned address; the bytes land in the machine's own order, and Get16
    // reads them back the same way.
    std::memcpy(out, &w, 2);
}

uint32_t Get16(const uint8_t* in)
{
    uint16_t w;
    std::memcpy(&w, in, 2);
    return w;
}

void Put32(uint8_t* out, uint32_t v)
{
    std::memcpy(out, &v, 4);
}

uint32_t Get32(const uint8_t* in)
{
    uint32_t v;
    std::memcpy(&v, in, 4);
    return v;
}

void PutFloats(uint8_t* out, const float* v, int count)
{
    std::memcpy(out, v, size_t(count) * 4);
}

// Unsigned 11- and 10-bit floats: 5-bit exponent, no sign.
uint32_t ToSmallFloat(float v, int mantissaBits)
{
    // A half has the same 5-bit exponent, so dropping low mantissa bits is enough: 1.0 is 0x3C00
    // and becomes 0x3C0 with 6 mantissa bits. The dropped bits are truncated, not rounded.
    // Negative values become 0.
    const uint16_t h = ToHalf(std::max(v, 0.0f));
    // std::max returns its first argument on a tie, so -0.0 keeps its sign bit; without the mask
    // that bit would spill into the next channel.
    return uint32_t(h & 0x7FFFu) >> (10 - mantissaBits);
}

float FromSmallFloat(uint32_t v, int mantissaBits)
{
    return FromHalf(uint16_t(v << (10 - mantissaBits)));
}
} // namespace

namespace mtlpixels
{
// Takes red, green, blue, alpha in c and writes one pixel, so out needs room for the format's
// bytes, up to 16. Formats without a case, such as the block-compressed ones, return false and
// leave out untouched.
bool Encode(MTLPixelFormat format, const float c[4], uint8_t* out)
{
    switch (format)
    {
    case MTLPixelFormatA8Unorm: out[0] = uint8_t(Unorm(c[3], 8)); return true;
    case MTLPixelFormatR8Unorm: out[0] = uint8_t(Unorm(c[0], 8)); return true;
    case MTLPixelFormatR8Unorm_sRGB: out[0] = uint8_t(Unorm(LinearToSRGB(c[0]), 8)); return true;
    case MTLPixelFormatR16Unorm: Put16(out, Unorm(c[0], 16)); return true;
    case MTLPixelFormatR16Float: Put16(out, ToHalf(c[0])); return true;
    case MTLPixelFormatRG16Float:
        Put16(out, ToHalf(c[0]));
        Put16(out + 2, ToHalf(c[1]));
        return true;
    case MTLPixelFormatR32Float: PutFloats(out, c, 1); return true;
    case MTLPixelFormatRG32Float: PutFloats(out, c, 2); return true;
    case MTLPixelFormatRGBA32Float: PutFloats(out, c, 4); return true;
    case MTLPixelFormatRGBA16Float:
        for (int i = 0; i < 4; ++i)
            Put16(out + 2 * i, ToHalf(c[i]));
        return true;
    case MTLPixelFormatR32Uint:
    case MTLPixelFormatRG32Uint:
    case MTLPixelFormatRGBA32Uint:
    {
        const int n = format == MTLPixelFormatR32Uint ? 1 : format == MTLPixelFormatRG32Uint ? 2 : 4;
        // Integer channels are not scaled: negatives become 0 and fractions are cut off, so 2.9
        // stores 2.
        for (int i = 0; i < n; ++i)
            Put32(out + 4 * i, uint32_t(std::max(c[i], 0.0f)));
        return true;
    }
    case MTLPixelFormatB5G6R5Unorm:
        // Blue sits in the lowest bits and red in the highest, so pure red is 31 << 11 = 0xF800.
        Put16(out, Unorm(c[2], 5) | Unorm(c[1], 6) << 5 | Unorm(c[0], 5) << 11);
        return true;
    case MTLPixelFormatA1BGR5Unorm:
        // Alpha has a single bit, so 0.5 and above stores as 1.
        Put16(out, Unorm(c[3], 1) | Unorm(c[2], 5) << 1 | Unorm(c[1], 5) << 6 | Unorm(c[0], 5) << 11);
        return true;
    case MTLPixelFormatABGR4Unorm:
        Put16(out, Unorm(c[3], 4) | Unorm(c[2], 4) << 4 | Unorm(c[1], 4) << 8 | Unorm(c[0], 4) << 12);
        return true;
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
    case MTLPixelFormatBGRA8Unorm:
    case MTLPixelFormatBGRA8Unorm_sRGB:
    {
        const bool srgb = format == MTLPixelFormatRGBA8Unorm_sRGB || format == MTLPixelFormatBGRA8Unorm_sRGB;
        const bool bgra = format == MTLPixelFormatBGRA8Unorm || format == MTLPixelFormatBGRA8Unorm_sRGB;
        uint8_t v[4];
        // Alpha is stored linearly even in the sRGB formats, hence the i < 3 test.
        for (int i = 0; i < 4; ++i)
            v[i] = uint8_t(Unorm(srgb && i < 3 ? LinearToSRGB(c[i]) : c[i], 8));
        out[0] = bgra ? v[2] : v[0];
        out[1] = v[1];
        out[2] = bgra ? v[0] : v[2];
        out[3] = v[3];
        return true;
    }
    case MTLPixelFormatRGB10A2Unorm:
        Put32(out, Unorm(c[0], 10) | Unorm(c[1], 10) << 10 | Unorm(c[2], 10) << 20 | Unorm(c[3], 2) << 30);
        return true;
    case MTLPixelFormatRG11B10Float:
        // Red and green take 11 bits each and blue the top 10, with one mantissa bit fewer. White
        // packs to 0x781E03C0.
        Put32(out, ToSmallFloat(c[0], 6) | ToSmallFloat(c[1], 6) << 11 | ToSmallFloat(c[2], 5) << 22);
        return true;
    case MTLPixelFormatDepth32Float: PutFloats(out, c, 1); return true;
    // Stencil is a raw value from 0 to 255, not a fraction of 1.
    case MTLPixelFormatStencil8: out[0] = uint8_t(std::clamp(c[0], 0.0f, 255.0f)); return true;
    case MTLPixelFormatDepth32Float_Stencil8:
        PutFloats(out, c, 1);
        // Depth travels in c[0] and stencil in c[1], unlike Stencil8, which uses c[0]. Decode
        // follows the same split.
        out[4] = uint8_t(std::clamp(c[1], 0.0f, 255.0f));
        // Zeroes the three padding bytes of the 8-byte pixel so that equal pixels have equal
        // bytes.
        out[5] = out[6] = out[7] = 0;
        return true;
    default: return false;
    }
}

bool Decode(MTLPixelFormat format, const uint8_t* in, float c[4])
{
    // Channels the format does not store keep these defaults, opaque black, so R8Unorm decodes
    // with alpha 1. They are also what c holds when the result is false.
    c[0] = c[1] = c[2] = 0.0f;
    c[3] = 1.0f;
    switch (format)
    {
    case MTLPixelFormatA8Unorm: c[3] = FromUnorm(in[0], 8); return true;
    case MTLPixelFormatR8Unorm: c[0] = FromUnorm(in[0], 8); return true;
    case MTLPixelFormatR8Unorm_sRGB: c[0] = SRGBToLinear(FromUnorm(in[0], 8)); return true;
    case MTLPixelFormatR16Unorm: c[0] = FromUnorm(Get16(in), 16); return true;
    case MTLPixelFormatR16Float: c[0] = FromHalf(uint16_t(Get16(in))); return true;
    case MTLPixelFormatRG16Float:
        c[0] = FromHalf(uint16_t(Get16(in)));
        c[1] = FromHalf(uint16_t(Get16(in + 2)));
        return true;
    case MTLPixelFormatR32Float:
    // Copies one float only; the other channels keep their defaults.
    case MTLPixelFormatDepth32Float: std::memcpy(c, in, 4); return true;
    case MTLPixelFormatRG32Float: std::memcpy(c, in, 8); return true;
    case MTLPixelFormatRGBA32Float: std::memcpy(c, in, 16); return true;
    case MTLPixelFormatRGBA16Float:
        for (int i = 0; i < 4; ++i)
            c[i] = FromHalf(uint16_t(Get16(in + 2 * i)));
        return true;
    case MTLPixelFormatR32Uint:
    case MTLPixelFormatRG32Uint:
    case MTLPixelFormatRGBA32Uint:
    {
        const int n = format == MTLPixelFormatR32Uint ? 1 : format == MTLPixelFormatRG32Uint ? 2 : 4;
        // A float holds integers exactly up to 2^24, so 16777217 reads back as 16777216.
        for (int i = 0; i < n; ++i)
            c[i] = float(Get32(in + 4 * i));
        return true;
    }
    case MTLPixelFormatB5G6R5Unorm:
    {
        const uint32_t v = Get16(in);
        c[2] = FromUnorm(v & 31u, 5);
        c[1] = FromUnorm((v >> 5) & 63u, 6);
        // No mask is needed: Get16 leaves the upper 16 bits zero, so only red's five bits remain
        // after the shift.
        c[0] = FromUnorm(v >> 11, 5);
        return true;
    }
    case MTLPixelFormatA1BGR5Unorm:
    {
        const uint32_t v = Get16(in);
        c[3] = FromUnorm(v & 1u, 1);
        c[2] = FromUnorm((v >> 1) & 31u, 5);
        c[1] = FromUnorm((v >> 6) & 31u, 5);
        c[0] = FromUnorm(v >> 11, 5);
        return true;
    }
    case MTLPixelFormatABGR4Unorm:
    {
        const uint32_t v = Get16(in);
        // Bits run from alpha upwards, so i = 0 fills c[3] and i = 3 fills c[0].
        for (int i = 0; i < 4; ++i)
            c[3 - i] = FromUnorm((v >> (4 * i)) & 15u, 4);
        return true;
    }
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatRGBA8Unorm_sRGB:
    case MTLPixelFormatBGRA8Unorm:
    case MTLPixelFormatBGRA8Unorm_sRGB:
    {
        const bool srgb = format == MTLPixelFormatRGBA8Unorm_sRGB || format == MTLPixelFormatBGRA8Unorm_sRGB;
        const bool bgra = format == MTLPixelFormatBGRA8Unorm || format == MTLPixelFormatBGRA8Unorm_sRGB;
        // Channels are put back in red, green, blue, alpha order first, so the i < 3 test below
        // leaves out alpha for both byte orders.
        const uint8_t v[4] = {bgra ? in[2] : in[0], in[1], bgra ? in[0] : in[2], in[3]};
        for (int i = 0; i < 4; ++i)
            c[i] = srgb && i < 3 ? SRGBToLinear(FromUnorm(v[i], 8)) : FromUnorm(v[i], 8);
        return true;
    }
    case MTLPixelFormatRGB10A2Unorm:
    {
        const uint32_t v = Get32(in);
        c[0] = FromUnorm(v & 1023u, 10);
        c[1] = FromUnorm((v >> 10) & 1023u, 10);
        c[2] = FromUnorm((v >> 20) & 1023u, 10);
        c[3] = FromUnorm(v >> 30, 2);
        return true;
    }
    case MTLPixelFormatRG11B10Float:
    {
        const uint32_t v = Get32(in);
        c[0] = FromSmallFloat(v & 0x7FFu, 6);
        c[1] = FromSmallFloat((v >> 11) & 0x7FFu, 6);
        c[2] = FromSmallFloat(v >> 22, 5);
        return true;
    }
    case MTLPixelFormatStencil8: c[0] = float(in[0]); return true;
    case MTLPixelFormatDepth32Float_Stencil8:
        std::memcpy(c, in, 4);
        c[1] = float(in[4]);
        return true;
    default: return false;
    }
}

// True for formats with one byte per channel and no sRGB curve. BGRA8Unorm qualifies too, so a
// caller working on the raw bytes must still mind the channel order.
bool IsLinearBytes(MTLPixelFormat format)
{
    return format == MTLPixelFormatA8Unorm || format == MTLPixelFormatR8Unorm || format == MTLPixelFormatRGBA8Unorm ||
           format == MTLPixelFormatBGRA8Unorm;
}

bool IsDepthOrStencil(MTLPixelFormat format)
{
    return format == MTLPixelFormatDepth32Float || format == MTLPixelFormatStencil8 ||
           format == MTLPixelFormatDepth32Float_Stencil8;
}
} // namespace mtlpixels
