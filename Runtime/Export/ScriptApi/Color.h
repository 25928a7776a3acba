// `VeltoEngine.Color`, `Color32` and `Gradient`: colours laid out like the engine's ColorRGBAf and
// ColorRGBA32, and the script handle that owns one native gradient.
#pragma once

#include "Runtime/Export/ScriptApi/Vector.h"

namespace api
{
struct Color32;

struct Color
{
    float r, g, b, a;

    constexpr Color() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr Color(float inR, float inG, float inB, float inA) : r(inR), g(inG), b(inB), a(inA) {}
    constexpr Color(float inR, float inG, float inB) : r(inR), g(inG), b(inB), a(1.0f) {}
    // Implicit from Color32: each byte divided by 255.
    Color(const Color32& c);

    static Color get_red() { return Color(1.0f, 0.0f, 0.0f, 1.0f); }
    static Color get_green() { return Color(0.0f, 1.0f, 0.0f, 1.0f); }
    static Color get_blue() { return Color(0.0f, 0.0f, 1.0f, 1.0f); }
    static Color get_white() { return Color(1.0f, 1.0f, 1.0f, 1.0f); }
    static Color get_black() { return Color(0.0f, 0.0f, 0.0f, 1.0f); }
    static Color get_yellow() { return Color(1.0f, 0.921568632f, 0.0156862754f, 1.0f); }
    static Color get_cyan() { return Color(0.0f, 1.0f, 1.0f, 1.0f); }
    static Color get_gray() { return Color(0.5f, 0.5f, 0.5f, 1.0f); }
    static Color get_grey() { return Color(0.5f, 0.5f, 0.5f, 1.0f); }
    static Color get_clear() { return Color(0.0f, 0.0f, 0.0f, 0.0f); }
    // t clamped to [0, 1] (NaN gives 0); alpha included.
    static Color Lerp(const Color& from, const Color& to, float t);
    operator Vector4() const { return Vector4(r, g, b, a); }

    bool Equals(zx::Ref<zx::Object> other) const;
    bool EqualsValue(const Color& other) const;
    int32_t GetHashCode() const { return Vector4(*this).GetHashCode(); }
    zx::Ref<zx::String> ToString() const;
};
static_assert(sizeof(Color) == 16);

inline Color operator*(const Color& x, const Color& y) { return Color(x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a); }
inline Color operator*(const Color& x, float s) { return Color(x.r * s, x.g * s, x.b * s, x.a * s); }
// The Vector4 rule; Color has no `==`.
inline bool operator!=(const Color& x, const Color& y) { return Vector4(x) != Vector4(y); }

struct Color32
{
    uint8_t r, g, b, a;

    constexpr Color32() : r(0), g(0), b(0), a(0) {}
    constexpr Color32(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}
    // Implicit from Color: per channel 0 below 0 (or NaN), 255 above 1, else c * 255 toward zero. In line:
    // made out of line, its four byte stores are read back as one word by the caller, which waits for them.
    Color32(const Color& c) : r(ChannelToByte(c.r)), g(ChannelToByte(c.g)), b(ChannelToByte(c.b)), a(ChannelToByte(c.a)) {}
    zx::Ref<zx::String> ToString() const;

private:
    static uint8_t ChannelToByte(float c)
    {
        if (!(c >= 0.0f))
            return 0; // negative or NaN
        if (c > 1.0f)
            return 255;
        return static_cast<uint8_t>(c * 255.0f);
    }
};
static_assert(sizeof(Color32) == 4);

struct GradientColorKey
{
    Color color;
    float time;

    constexpr GradientColorKey() : time(0.0f) {}
    constexpr GradientColorKey(const Color& col, float inTime) : color(col), time(inTime) {}
};

struct GradientAlphaKey
{
    float alpha;
    float time;

    constexpr GradientAlphaKey() : alpha(0.0f), time(0.0f) {}
    constexpr GradientAlphaKey(float inAlpha, float inTime) : alpha(inAlpha), time(inTime) {}
};

// Owns one native gradient through `m_Ptr` from construction until it is finalised.
class Gradient : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Gradient>& b);
    void Ctor() { Init(); }
    void Init();
    // Frees the native gradient when there is one.
    void Cleanup();
    void Finalize();
    void* m_Ptr;
};

void RegisterColorClasses();
} // namespace api
