// The two colour value types: ColorRGBAf (four floats, unclamped) and ColorRGBA32 (four bytes r, g,
// b, a, read as one little-endian word with r in the low byte).
#pragma once

#include <cstdint>

#include "Runtime/Math/MathUtility.h"

struct ColorRGBAf
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr ColorRGBAf() = default;
    constexpr ColorRGBAf(float inR, float inG, float inB, float inA = 1.0f) : r(inR), g(inG), b(inB), a(inA) {}

    float* GetPtr() { return &r; }
    const float* GetPtr() const { return &r; }

    ColorRGBAf& operator+=(const ColorRGBAf& c) { r += c.r; g += c.g; b += c.b; a += c.a; return *this; }
    ColorRGBAf& operator*=(float s) { r *= s; g *= s; b *= s; a *= s; return *this; }

    constexpr bool operator==(const ColorRGBAf& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    constexpr bool operator!=(const ColorRGBAf& c) const { return !(*this == c); }
};

static_assert(sizeof(ColorRGBAf) == 16, "ColorRGBAf is four packed floats");

inline constexpr ColorRGBAf operator+(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a); }
inline constexpr ColorRGBAf operator-(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a); }
inline constexpr ColorRGBAf operator*(const ColorRGBAf& x, const ColorRGBAf& y) { return ColorRGBAf(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a); }
inline constexpr ColorRGBAf operator*(const ColorRGBAf& c, float s) { return ColorRGBAf(c.r * s, c.g * s, c.b * s, c.a * s); }
inline constexpr ColorRGBAf Lerp(const ColorRGBAf& from, const ColorRGBAf& to, float t) { return from + (to - from) * t; }

struct ColorRGBA32
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    constexpr ColorRGBA32() = default;
    constexpr ColorRGBA32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    // From the packed word: r in bits 0-7, g 8-15, b 16-23, a 24-31.
    constexpr explicit ColorRGBA32(uint32_t rgba)
        : r(static_cast<uint8_t>(rgba)), g(static_cast<uint8_t>(rgba >> 8)), b(static_cast<uint8_t>(rgba >> 16)),
          a(static_cast<uint8_t>(rgba >> 24))
    {
    }
    explicit ColorRGBA32(const ColorRGBAf& c) { Set(c); }

    // Each channel clamped to [0, 1], then scaled to 0..255 and rounded half up.
    void Set(const ColorRGBAf& c);

    constexpr uint32_t GetUInt32() const
    {
        return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(b) << 16) |
               (static_cast<uint32_t>(a) << 24);
    }
    constexpr ColorRGBAf ToColorRGBAf() const
    {
        return ColorRGBAf(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
    }

    constexpr bool operator==(const ColorRGBA32& c) const { return GetUInt32() == c.GetUInt32(); }
    constexpr bool operator!=(const ColorRGBA32& c) const { return !(*this == c); }
};

static_assert(sizeof(ColorRGBA32) == 4, "ColorRGBA32 is four bytes");

// One channel: clamp to [0, 1], then truncate(x * 255 + 0.5).
inline uint8_t NormalizedToByte(float value)
{
    // Written so that NaN falls to 0 instead of reaching an undefined float-to-int conversion.
    const float clamped = value > 1.0f ? 1.0f : (value >= 0.0f ? value : 0.0f);
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

inline void ColorRGBA32::Set(const ColorRGBAf& c)
{
    r = NormalizedToByte(c.r);
    g = NormalizedToByte(c.g);
    b = NormalizedToByte(c.b);
    a = NormalizedToByte(c.a);
}
