// The built-in generated textures: their texel functions, generation order and the slot table.
#include "Runtime/Graphics/BuiltinTextures.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"

namespace
{
// Builds a fixed set of small textures in code, keeps references to them in one shared static set
// and hands them to numbered slots through an installed callback. GenerateBuiltinTextures runs
// GenerateAll once, guarded by the set's generated flag, and then calls ReinitBuiltinTextures.
// That step needs both a filler and a generated set, so whoever installs the filler later must
// call it again. The getters only read the set and build nothing themselves.
const int kGeneratedHideFlags = 13;

struct BuiltinSet
{
    bool generated = false;
    PPtr<Texture2D> normal, white, black, randomRotation, red, gray, ramp, halo, attenuation, default2D;
    PPtr<Texture3D> defaultVolume, ditherMask;
    PPtr<Cubemap> defaultCube;
    // Indexed by TextureDimension. An entry that GenerateAll does not write, such as the 3D one on
    // a device without volume textures, keeps its initial value.
    TextureID defaults[6];
};
BuiltinSet s_Builtin;
builtintex::SlotFiller s_SlotFiller = nullptr;

// The texel-size parameter of each slot: 85 to 96 for slots 0 to 11, then 99 and 100.
const int kSlotTexelParams[builtintex::kBuiltinTextureSlotCount] = {85, 86, 87, 88, 89, 90, 91,
                                                                    92, 93, 94, 95, 96, 99, 100};

// The static_cast relies on T::GetClassIDStatic naming exactly T. The result has no pixel storage
// yet; each Generate function calls InitTexture on it next.
template<class T>
T* MakeTexture(const char* name)
{
    T* texture = static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
    texture->Reset();
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    texture->SetHideFlags(kGeneratedHideFlags);
    texture->SetName(name);
    texture->GetSettingsNonConst().m_Aniso = 0;
    return texture;
}

// Maps -1..1 to 0..255 with rounding: -1 gives 0, 0 gives 128 and 1 gives 255. Clamping comes
// before the cast because converting an out-of-range float to uint8_t is undefined.
uint8_t QuantizeSigned(float v)
{
    v = v * 0.5f + 0.5f;
    if (v < 0.0f)
        v = 0.0f;
    if (v > 1.0f)
        return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

// The random-rotation noise: a xorshift128 generator with a fixed start, one draw per texel.
struct XorShift128
{
    // The fixed start makes the noise identical on every run. At least one word must be non-zero,
    // or the generator would return 0 for ever.
    uint32_t x = 0, y = 1, z = 0x6C078966u, w = 0x714ACB3Fu;
    uint32_t Next()
    {
        // The oldest word is mixed into t and the other three move down one place before w is
        // replaced. On the first draw x is 0, so t is 0 and the result is w ^ (w >> 19) =
        // 0x714AC516.
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
};

// A 2D texture of `width` x `height` filled through `texel(x, y, w, h, bytes)` on level 0.
template<class Fill>
Texture2D* Generate2D(const char* name, int width, int height, TextureFormat format, bool mipMap, Fill texel)
{
    Texture2D* texture = MakeTexture<Texture2D>(name);
    texture->InitTexture(width, height, format, mipMap ? kTextureInitMipMap : 0, 1);
    const int bpp = GetBytesFromTextureFormat(format);
    uint8_t* data = texture->GetRawImageData();
    // Texels are visited row by row and packed without padding: in a 16-wide, 4-byte format, texel
    // (3, 2) starts at byte (2 * 16 + 3) * 4 = 140.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texel(x, y, width, height, data + (size_t(y) * width + x) * bpp);
    if (mipMap)
        texture->UpdateImageData();
    else
        texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

// Capturing the colour by reference is enough because Generate2D calls the lambda only before it
// returns.
Texture2D* GenerateSolid(const char* name, int size, const uint8_t (&rgba)[4], bool mipMap = false)
{
    return Generate2D(name, size, size, kTexFormatRGBA32, mipMap,
                      [&rgba](int, int, int, int, uint8_t* out) { std::memcpy(out, rgba, 4); });
}

// Clamping keeps a filtered lookup at one edge from blending in texels of the opposite edge.
void ClampAndApply(Texture2D& texture)
{
    texture.GetSettingsNonConst().m_WrapMode = kTexWrapClamp;
    texture.ApplySettings();
}

// Calls `texel(direction, bytes)` for every texel of every face (device order +X, -X, +Y, -Y, +Z, -Z).
template<class Fill>
Cubemap* GenerateCube(const char* name, int size, TextureFormat format, Fill texel)
{
    // For each face these tables say which direction component follows x, which follows y and
    // which is the face's constant axis, with their signs. Face 0 sends x to component 2 and y to
    // component 1, both negated, and sets component 0 to +1, so its texel (0, 0) looks along (1,
    // 1, 1).
    static const int kXRemap[6] = {2, 2, 0, 0, 0, 0}, kYRemap[6] = {1, 1, 2, 2, 1, 1}, kZRemap[6] = {0, 0, 1, 1, 2, 2};
    static const float kXSign[6] = {-1, 1, 1, 1, 1, -1}, kYSign[6] = {-1, -1, 1, -1, -1, -1},
                       kZSign[6] = {1, -1, 1, -1, 1, -1};
    Cubemap* cube = MakeTexture<Cubemap>(name);
    cube->InitTexture(size, size, format, 0, 6);
    const int bpp = GetBytesFromTextureFormat(format);
    for (int face = 0; face < 6; ++face)
    {
        uint8_t* data = cube->GetRawImageData(face);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                float direction[3] = {0, 0, 0};
                // Positions are taken at the texel's low corner, not its centre: with size 4 the
                // steps are -1, -0.5, 0 and 0.5. The direction is not normalised.
                direction[kXRemap[face]] = kXSign[face] * (2.0f * x / size - 1.0f);
                direction[kYRemap[face]] = kYSign[face] * (2.0f * y / size - 1.0f);
                direction[kZRemap[face]] = kZSign[face];
                texel(direction, data + (size_t(y) * size + x) * bpp);
            }
    }
    cube->UpdateImageDataDontTouchMipmap();
    return cube;
}

// The texel callback is a plain function pointer, so a lambda passed here cannot capture anything.
Texture3D* GenerateVolume(const char* name, int width, int height, int depth, TextureFormat format,
                          void (*texel)(int x, int y, int z, uint8_t* out))
{
    Texture3D* volume = MakeTexture<Texture3D>(name);
    volume->InitTexture(width, height, depth, format, false);
    const int bpp = GetBytesFromTextureFormat(format);
    uint8_t* data = volume->GetImageDataPointer();
    // Slices are the slowest index: in a 4 x 4 volume with one byte per texel, texel (1, 2, 3)
    // lies at (3 * 4 + 2) * 4 + 1 = 57.
    for (int z = 0; z < depth; ++z)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texel(x, y, z, data + ((size_t(z) * height + y) * width + x) * bpp);
    volume->UpdateImageData(false);
    return volume;
}

// Thresholds of a 4 x 4 tile, read as y * 4 + x. The values 0 to 7 occur once each and the other
// eight cells hold 9, which no slice number below 8 can exceed.
const int kDitherMaskTable[16] = {0, 9, 3, 9, 9, 4, 9, 7, 2, 9, 1, 9, 9, 6, 9, 5};

// Expects x and y in 0..3 and z in 0..15, the size GenerateAll asks for. Slice 0 is all 0, slice 3
// sets the three cells with values 0, 1 and 2, slice 8 clears only values 0 to 6, and slice 15 is
// all 255.
void DitherMaskTexel(int x, int y, int z, uint8_t* out)
{
    const int value = kDitherMaskTable[y * 4 + x];
    // Slices 0 to 7 fill up by the table; slices 8 to 15 are their inverses, mirrored.
    if (z < 8)
        *out = value < z ? 255 : 0;
    else
        *out = value < 15 - z ? 0 : 255;
}

void GenerateAll()
{
    BuiltinSet& set = s_Builtin;
    // Bytes are in R, G, B, A order. Black and red have zero alpha, and the gray slots use 127
    // while the default textures use 128.
    const uint8_t normal[4] = {127, 127, 255, 127}, white[4] = {255, 255, 255, 255}, black[4] = {0, 0, 0, 0},
                  red[4] = {255, 0, 0, 0}, gray[4] = {127, 127, 127, 127}, grey128[4] = {128, 128, 128, 128};
    set.normal = GenerateSolid("Default Normal Map", 4, normal);
    set.white = GenerateSolid("Default White", 4, white);
    set.black = GenerateSolid("Default Black", 4, black);
    // One generator is shared by reference across the whole texture, so the pattern depends on
    // Generate2D's row-by-row order.
    XorShift128 random;
    set.randomRotation = Generate2D("Random Rotation", 16, 16, kTexFormatRGBA32, false,
                                    [&random](int, int, int, int, uint8_t* out) {
                                        // The low 23 bits scaled by about 2^-23 give a fraction of
                                        // a full turn: 0x400000 becomes 0.5 and so an angle of
                                        // about pi.
                                        const float angle = float(random.Next() & 0x7FFFFF) * 1.192093e-7f * 6.2831855f;
                                        const float s = std::sin(angle), c = std::cos(angle);
                                        // The four channels hold a 2 x 2 rotation matrix, row by
                                        // row. Angle 0 is stored as 255, 128, 128, 255.
                                        out[0] = QuantizeSigned(c);
                                        out[1] = QuantizeSigned(-s);
                                        out[2] = QuantizeSigned(s);
                                        out[3] = QuantizeSigned(c);
                                    });
    set.red = GenerateSolid("Default Red", 4, red, true);
    set.gray = GenerateSolid("Default Gray", 4, gray);
    // The width of 256 makes the column number the byte value: column 200 holds 200 in all four
    // channels.
    Texture2D* ramp = Generate2D("Grayscale Ramp", 256, 2, kTexFormatRGBA32, false,
                                 [](int x, int, int, int, uint8_t* out) { std::memset(out, x, 4); });
    ClampAndApply(*ramp);
    set.ramp = ramp;
    Texture2D* halo = Generate2D("Halo", 64, 64, kTexFormatAlpha8, false, [](int x, int y, int w, int h, uint8_t* out) {
        const int hx = w / 2, hy = h / 2;
        const float dx = float(x - hx) / float(hx), dy = float(y - hy) / float(hy);
        // Falls off with the squared distance from texel (32, 32), which gets 255. Texel (48, 32)
        // has r2 = 0.25 and gets 191; from radius 1 outwards the value is 0.
        const float r2 = dx * dx + dy * dy;
        *out = r2 > 1.0f ? 0 : static_cast<uint8_t>(std::floor((1.0f - r2) * 255.0f + 0.5f));
    });
    ClampAndApply(*halo);
    set.halo = halo;
    // Decided once and captured by the lambda, so the bytes written per texel match the format the
    // texture was created with.
    const bool r16 = gGraphicsCaps.supportsTextureFormat[kTexFormatR16];
    Texture2D* attenuation = Generate2D("Attenuation", 1024, 1, r16 ? kTexFormatR16 : kTexFormatAlpha8, false,
                                        [r16](int x, int, int w, int, uint8_t* out) {
                                            // x / w never reaches 1, so the last texel samples
                                            // 1023 / 1024. It stores 7 in the 16-bit format but
                                            // rounds to 0 in the 8-bit one.
                                            const float a = AttenuateLightNormalized(float(x) / float(w));
                                            if (r16)
                                            {
                                                const uint16_t v = static_cast<uint16_t>(std::floor(a * 65535.0f + 0.5f));
                                                std::memcpy(out, &v, 2);
                                            }
                                            else
                                                *out = static_cast<uint8_t>(std::floor(a * 255.0f + 0.5f));
                                        });
    ClampAndApply(*attenuation);
    set.attenuation = attenuation;
    Texture2D* default2D = GenerateSolid("Default 2D", 16, grey128);
    set.default2D = default2D;
    set.defaults[kTexDim2D] = default2D->GetTextureID();
    // Without volume support the reference stays null, and GetDefaultTexture returns the unfilled
    // entry for this dimension.
    if (gGraphicsCaps.has3DTexture)
    {
        Texture3D* volume = GenerateVolume("Default Volume", 1, 1, 1, kTexFormatRGBA32,
                                           [](int, int, int, uint8_t* out) { std::memset(out, 128, 4); });
        set.defaultVolume = volume;
        set.defaults[kTexDim3D] = volume->GetTextureID();
    }
    Cubemap* cube = GenerateCube("Default Cube", 1, kTexFormatRGBA32,
                                 [](const float*, uint8_t* out) { std::memset(out, 128, 4); });
    ClampAndApply(*cube);
    set.defaultCube = cube;
    set.defaults[kTexDimCUBE] = cube->GetTextureID();
    if (gGraphicsCaps.has3DTexture)
    {
        Texture3D* dither = GenerateVolume("Dither Mask", 4, 4, 16, kTexFormatAlpha8, DitherMaskTexel);
        // Nearest filtering keeps lookups at exactly 0 or 255 instead of blending neighbouring
        // cells.
        dither->GetSettingsNonConst().m_FilterMode = kTexFilterNearest;
        dither->GetSettingsNonConst().m_Aniso = 0;
        dither->ApplySettings();
        set.ditherMask = dither;
    }
    // Must follow the 2D assignment above, since it copies that entry.
    set.defaults[kTexDimAny] = set.defaults[kTexDim2D];
    set.generated = true;
}
} // namespace

// Expects a distance of 0 or more. At 0.2 the result is 1 / 6, with no fade; at 0.82 it is 1 /
// 21.5 halved by the fade, about 0.023.
float AttenuateLightNormalized(float distance)
{
    if (distance >= 1.0f)
        return 0.0f;
    float attenuation = 1.0f / (1.0f + 25.0f * distance);
    const float kFadeStart = 0.64f;
    if (distance > kFadeStart)
        attenuation *= 1.0f - (distance - kFadeStart) / (1.0f - kFadeStart);
    return attenuation;
}

namespace builtintex
{
void GenerateBuiltinTextures()
{
    // A repeated call does not refill the slots either; ReinitBuiltinTextures does that.
    if (s_Builtin.generated)
        return;
    GenerateAll();
    ReinitBuiltinTextures();
}

// Only stores the pointer. Nothing reaches the slots until ReinitBuiltinTextures next runs, and a
// null filler turns that call into a no-op.
void SetSlotFiller(SlotFiller filler)
{
    s_SlotFiller = filler;
}

void ReinitBuiltinTextures()
{
    if (s_SlotFiller == nullptr || !s_Builtin.generated)
        return;
    for (int slot = 0; slot < kBuiltinTextureSlotCount; ++slot)
        s_SlotFiller(slot, GetSlotTexture(slot), kSlotTexelParams[slot]);
}

Texture* GetSlotTexture(int slot)
{
    BuiltinSet& set = s_Builtin;
    // Several slots share one texture. Adding a slot means changing this switch,
    // kBuiltinTextureSlotCount and kSlotTexelParams together.
    switch (slot)
    {
        case 0: return set.white;
        case 1: return set.black;
        case 2: return set.red;
        case 3:
        case 4: return set.gray;
        case 5:
        case 6: return set.ramp;
        case 7: return set.normal;
        case 8:
        case 9:
        case 10:
        case 11: return set.black;
        case 12: return set.ditherMask;
        case 13: return set.randomRotation;
        default: return nullptr;
    }
}

int GetSlotTexelSizeParam(int slot)
{
    return slot >= 0 && slot < kBuiltinTextureSlotCount ? kSlotTexelParams[slot] : -1;
}

Texture2D* GetWhiteTexture() { return s_Builtin.white; }
Texture2D* GetBlackTexture() { return s_Builtin.black; }
Texture2D* GetAttenuationTexture() { return s_Builtin.attenuation; }
Texture2D* GetHaloTexture() { return s_Builtin.halo; }

TextureID GetBlackTextureID()
{
    Texture2D* black = s_Builtin.black;
    return black ? black->GetTextureID() : TextureID();
}

TextureID GetDefaultTexture(TextureDimension dimension)
{
    // The bound 6 is the length of the defaults array; a dimension outside it gives an empty
    // TextureID.
    return dimension >= 0 && dimension < 6 ? s_Builtin.defaults[dimension] : TextureID();
}

void ResetBuiltinTexturesForTests()
{
    // Also clears the generated flag, so the next GenerateBuiltinTextures builds a new set. The
    // installed filler is kept, and the slots are not refilled here.
    s_Builtin = BuiltinSet();
}
} // namespace builtintex
