// SplatDatabase: missing alpha maps, the interleaved weights and the 16.16 fixed-point base map.
#include "Runtime/Terrain/SplatDatabase.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Hide flags of the terrain's run-time objects: not saved, not shown.
const int kTerrainHideFlags = 13;
// Clamping keeps filtering at a terrain edge from blending in texels of the opposite edge.
const int kWrapClamp = 1;
// Base-map creation flags: mip maps, keep data.
const int kBasemapInitFlags = 5;

bool IsPowerOfTwoSide(int value)
{
    // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4. Zero
    // would pass that test as well, hence the first condition.
    return value > 0 && (value & (value - 1)) == 0;
}

// One splat's nearest-sample walk over its chosen mip, in 16.16 fixed point.
struct SplatSampler
{
    // Packed texels of the chosen mip, row after row. A position is read at (y >> 16) * width + (x
    // >> 16).
    std::vector<UInt32> pixels;
    int width = 0;
    // For a side of 256 the mask is (256 << 16) - 1 = 0x00FFFFFF, which keeps 8 bits of texel
    // index and 16 bits of fraction.
    UInt32 xMask = 0, yMask = 0;
    UInt32 xWrap = 0, yWrap = 0;  // the wrap span when a side is not a power of two (0: use the mask)
    UInt32 xStep = 0, yStep = 0;
    UInt32 xStart = 0;
    // x restarts with every base-map row, while y carries on from row to row, so a set of samplers
    // serves a single pass.
    UInt32 x = 0, y = 0;

    // With a side of 4, position 4.5 is 0x48000, and the mask 0x3FFFF leaves 0x8000, or 0.5. With
    // a side of 3, position 3.25 is 0x34000, and the remainder by 0x30000 leaves 0x4000, or 0.25.
    UInt32 WrapX(UInt32 value) const { return xWrap != 0 ? value % xWrap : (value & xMask); }
    UInt32 WrapY(UInt32 value) const { return yWrap != 0 ? value % yWrap : (value & yMask); }
};

// Damaged tilings give infinite or NaN steps; those convert to the ends of the range, never undefined.
UInt32 FixedFloor(float value)
{
    // Written as a negated comparison so that NaN, which fails every comparison, ends here
    // together with zero and negative values.
    if (!(value > 0.0f))
        return 0u;
    // 4294967040 is the largest float below 2^32. Converting anything larger to UInt32 would be
    // undefined, so values from there up become all ones.
    return value >= 4294967040.0f ? 0xFFFFFFFFu : UInt32(std::floor(value));
}

// The number of base-map pixels one tile covers, at least 1: 1024 pixels over 16 repeats give 64.
// The upper limit is the largest float that still fits an int.
int TilePixels(float resolution, float tiles)
{
    const float value = resolution / tiles;
    if (!(value >= 1.0f))
        return 1;
    return value >= 2147483520.0f ? 2147483520 : int(value);
}

// The instance identifier is assigned before the texture is used, because the caller stores it in
// a PPtr, which refers to objects by identifier.
Texture2D* CreateCodeTexture()
{
    Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateOnMainThread);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return texture;
}
} // namespace

Texture2D* ResolveTexture2DThreadSafe(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    Object* object = InstanceIDToObjectThreadSafe(instanceID);
    // An identifier may lead to an object of another class, so the class is tested before the
    // cast. Such an entry counts as missing.
    return object != nullptr && object->IsDerivedFrom(kTexture2DClassID) ? static_cast<Texture2D*>(object) : nullptr;
}

void DestroyOwnedObject(Object* object, int instanceID)
{
    // The pointer may be stale if the object was destroyed elsewhere. It is therefore only
    // compared, not read, until the lookup by identifier returns the same address. Identifier 0
    // means the object was never registered, so the pointer held here is the only one to go by.
    if (object != nullptr && (instanceID == 0 || InstanceIDToObjectThreadSafe(instanceID) == object))
        DestroySingleObject(object);
}

SplatDatabase::SplatDatabase(TerrainData* owner) : m_TerrainData(owner) {}

SplatDatabase::~SplatDatabase()
{
    // The identifier comes from m_BaseMapID and not from the texture, because asking a destroyed
    // texture for it would read freed memory.
    DestroyOwnedObject(m_BaseMap, m_BaseMapID);
    m_BaseMap = nullptr;
}

Texture2D* SplatDatabase::GetAlphaTexture(int index) const
{
    if (index < 0 || index >= int(m_AlphaTextures.size()))
        return nullptr;
    return ResolveTexture2DThreadSafe(m_AlphaTextures[size_t(index)].GetInstanceID());
}

void SplatDatabase::ValidateLoadedData()
{
    // Walks over pointers to both fields so each can be corrected in place. A stored 0, for
    // example, is reported and becomes 512, and the message is built before the value is
    // overwritten.
    for (int* resolution : {&m_AlphamapResolution, &m_BaseMapResolution})
        if (*resolution < 1 || *resolution > kMaxTextureSide)
        {
            ErrorStringObject(Format("Terrain splat map resolution %d is out of range; 512 is used.", *resolution),
                              m_TerrainData);
            *resolution = 512;
        }
}

void SplatDatabase::AwakeFromLoad(AwakeFromLoadMode mode)
{
    // In this mode no texture is created, and neither the list nor the dirty flag is touched.
    if (mode & kDidLoadThreaded)
        return;
    const int needed = GetNeededAlphaTextureCount();
    // A stored list shorter than the splats need is treated as holding unresolved entries.
    if (int(m_AlphaTextures.size()) < needed)
        m_AlphaTextures.resize(size_t(needed));
    for (int i = 0; i < needed; ++i)
    {
        if (GetAlphaTexture(i) != nullptr)
            continue;
        // The first map starts with red at full weight and the others at zero. Red of map 0 is the
        // weight of splat 0, so a terrain without stored maps shows its first splat everywhere.
        Texture2D* made = AllocateAlphamap(i == 0 ? ColorRGBAf(1, 0, 0, 0) : ColorRGBAf(0, 0, 0, 0));
        m_AlphaTextures[size_t(i)] = PPtr<Texture2D>(made);
    }
    // Only marks the base map as outdated; the costly blend waits for RecalculateBasemapIfDirty.
    m_BaseMapDirty = true;
}

Texture2D* SplatDatabase::AllocateAlphamap(const ColorRGBAf& color)
{
    Texture2D* texture = CreateCodeTexture();
    const int side = std::clamp(m_AlphamapResolution, 1, kMaxTextureSide);
    texture->ResizeWithFormat(side, side, kTexFormatARGB32, kTextureInitMipMap);
    texture->SetWrapMode(kWrapClamp);
    ImageReference image;
    if (texture->GetWriteImageReference(&image, 0, 0))
    {
        const ColorRGBA32 c(color);
        for (int y = 0; y < image.GetHeight(); ++y)
        {
            // Steps by the image's own row size, which may include padding beyond width * 4.
            UInt8* row = image.GetImageData() + size_t(y) * size_t(image.GetRowBytes());
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                // The format is ARGB32, so alpha comes first in memory, unlike the r, g, b, a
                // order of the colour type.
                row[x * 4 + 0] = c.a;
                row[x * 4 + 1] = c.r;
                row[x * 4 + 2] = c.g;
                row[x * 4 + 3] = c.b;
            }
        }
        texture->UpdateImageData();
    }
    else
        ErrorString("Unable to retrieve image reference");
    texture->SetName(Format("SplatAlpha %u", unsigned(m_AlphaTextures.size())).c_str());
    return texture;
}

// Fills out with one byte per splat and pixel, all weights of a pixel side by side: splat s of
// pixel p is at p * n + s. It can also change m_AlphamapResolution, so callers must read that
// value after the call.
void SplatDatabase::GetAlphamaps(std::vector<UInt8>& out)
{
    const int maps = int(m_AlphaTextures.size());
    for (int i = 0; i < maps; ++i)
    {
        Texture2D* map = GetAlphaTexture(i);
        if (map == nullptr)
        {
            ErrorStringObject(Format("splatdatabase alphamap %d is null", i), m_TerrainData);
            continue;
        }
        if (map->GetDataWidth() == m_AlphamapResolution)
            continue;
        if (i == 0)
        {
            WarningStringObject(Format("splatdatabase alphamap %d texture size doesn't match alphamap resolution "
                                       "setting: please resave the terrain asset.",
                                       i),
                                m_TerrainData);
            // The first map decides: its width replaces the setting, and the maps after it are
            // compared with the new value. Later mismatches are only reported here and are read as
            // zero weights below.
            m_AlphamapResolution = map->GetDataWidth();
        }
        else
            ErrorStringObject(
                Format("splatdatabase alphamap %d texture size doesn't match to other alphamap textures.", i),
                m_TerrainData);
    }

    // A negative value would turn into a huge size when converted to size_t.
    const int r = std::max(m_AlphamapResolution, 0);
    const int n = GetSplatCount();
    const size_t pixels = size_t(r) * size_t(r);
    out.assign(pixels * size_t(n), 0);
    std::vector<ColorRGBA32> colors(pixels);
    // Only the maps the splats need are read; entries the list lacks count as missing.
    for (int i = 0; i < GetNeededAlphaTextureCount(); ++i)
    {
        Texture2D* map = GetAlphaTexture(i);
        // Both sides must match because GetPixels32 writes the whole mip into colors, which has
        // room for exactly r * r entries.
        bool valid = map != nullptr && map->GetDataWidth() == r && map->GetDataHeight() == r;
        if (valid)
            valid = map->GetPixels32(0, colors.data());
        if (!valid)
        {
            ErrorStringObject(Format("splatdatabase alphamap %d is invalid", i), m_TerrainData);
            // The buffer is shared by all maps, so without clearing it a bad map would repeat the
            // weights of the one before it.
            std::fill(colors.begin(), colors.end(), ColorRGBA32(0, 0, 0, 0));
        }
        // Four splats share a map, and the last may be partly used. With 6 splats, map 0 supplies
        // 4 channels and map 1 supplies min(4, 6 - 4) = 2. Green of map 1 at pixel 10 then goes to
        // 10 * 6 + 4 + 1 = 65.
        const int channels = std::min(4, n - 4 * i);
        for (size_t p = 0; p < pixels; ++p)
        {
            const UInt8 bytes[4] = {colors[p].r, colors[p].g, colors[p].b, colors[p].a};
            for (int k = 0; k < channels; ++k)
                out[p * size_t(n) + size_t(4 * i + k)] = bytes[k];
        }
    }
}

// Samples every splat texture at base-map resolution, weights the samples by the alpha maps and
// adds them up. With upload false the result stays in the texture's own pixel data, and the caller
// has to run UploadBasemap afterwards.
void SplatDatabase::RecalculateBasemap(bool upload)
{
    const int R = std::clamp(m_BaseMapResolution, 1, kMaxTextureSide);
    if (m_BaseMap == nullptr)
    {
        // Created for use on a loading thread and left without an instance identifier;
        // UploadBasemap assigns one on its first run.
        m_BaseMap = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateOnLoadingThread);
        m_BaseMap->Reset();
        m_BaseMap->InitTexture(R, R, kTexFormatRGBA32, kBasemapInitFlags, 1);
    }
    else if (m_BaseMap->GetDataWidth() != R || m_BaseMap->GetDataHeight() != R ||
             m_BaseMap->GetTextureFormat() != kTexFormatRGBA32 || !m_BaseMap->HasMipMap())
        m_BaseMap->InitTexture(R, R, kTexFormatRGBA32, kBasemapInitFlags, 1);
    ++m_BaseMapCalculations;

    const Vector3f size = m_TerrainData->GetHeightmap().GetSize();
    const int n = GetSplatCount();
    std::vector<SplatSampler> samplers(static_cast<size_t>(n));
    int colorSpace = 0;
    for (int s = 0; s < n; ++s)
    {
        const SplatPrototype& splat = m_Splats[size_t(s)];
        SplatSampler& sampler = samplers[size_t(s)];
        Texture2D* texture = ResolveTexture2DThreadSafe(splat.texture.GetInstanceID());
        if (texture == nullptr)
        {
            ErrorStringObject(Format("Terrain splat %d is null.", s), m_TerrainData);
            // A missing texture becomes a single white texel. Its steps and masks stay 0, so every
            // sample reads texel 0, and the other splats keep their index and thus their weights.
            sampler.pixels.assign(1, 0xFFFFFFFFu);
            sampler.width = 1;
            continue;
        }
        // One splat with a nonzero colour space is enough to mark the whole base map.
        if (texture->GetStoredColorSpace() != 0)
            colorSpace = 1;
        // How often the tile repeats across the terrain on each axis: a size of 500 with tiles of
        // 10 gives 50.
        const float tx = size.x / splat.tileSize.x, tz = size.z / splat.tileSize.y;
        const int perX = TilePixels(float(R), tx), perZ = TilePixels(float(R), tz);
        const long long perTile = (long long)perX * perZ;
        const int w = texture->GetDataWidth(), h = texture->GetDataHeight();
        // Texels per base-map pixel, as an area. A 512 x 512 texture whose tile covers 64 x 64
        // pixels gives 262144 / 4096 = 64. The 64-bit type is needed because the products can
        // exceed an int.
        const long long ratio = perTile > 0 ? (long long)w * h / perTile : 0;
        // Each mip halves both sides and so quarters the area, hence half the logarithm: a ratio
        // of 64 gives 0.5 * 6 = mip 3, which is 64 x 64. Ratios below 1 use the full-size level,
        // which also keeps 0 out of the logarithm.
        int mip = ratio >= 1 ? int(0.5f * std::log2(float(ratio))) : 0;
        mip = std::clamp(mip, 0, std::max(texture->CountDataMipmaps() - 1, 0));
        // Small mips of some formats still occupy a minimum size, so the buffers for GetPixels32
        // must not be smaller than that.
        const int minimum = GetMinimumTextureMipSizeForFormat(texture->GetTextureFormat());
        const int mw = std::max(w >> mip, minimum), mh = std::max(h >> mip, minimum);
        sampler.pixels.assign(size_t(mw) * size_t(mh), 0);
        std::vector<ColorRGBA32> colors(size_t(mw) * size_t(mh));
        // On failure the texels keep the zeros assigned above, so this splat adds black and the
        // remaining ones are still blended.
        if (texture->GetPixels32(mip, colors.data()))
            for (size_t i = 0; i < colors.size(); ++i)
                sampler.pixels[i] = colors[i].GetUInt32();
        else
            ErrorStringObject("Failed to get pixels of splat texture", m_TerrainData);
        sampler.width = mw;
        sampler.xMask = (UInt32(mw) << 16) - 1;
        sampler.yMask = (UInt32(mh) << 16) - 1;
        // A side that is not a power of two wraps by remainder; the mask would fold it wrongly.
        sampler.xWrap = IsPowerOfTwoSide(mw) ? 0 : UInt32(mw) << 16;
        sampler.yWrap = IsPowerOfTwoSide(mh) ? 0 : UInt32(mh) << 16;
        // Texels advanced per base-map pixel, times 65536. With 16 repeats of a 64-texel mip over
        // 1024 pixels this is exactly 1 texel, or 65536.
        sampler.xStep = FixedFloor(tx * float(mw) / float(R) * 65536.0f);
        sampler.yStep = FixedFloor(tz * float(mh) / float(R) * 65536.0f);
        sampler.xStart = FixedFloor(tx * (splat.tileOffset.x / size.x) * float(mw) * 65536.0f);
        // Half a step moves the sample to the middle of the pixel. y is wrapped now because it is
        // set only once; x gets the same treatment at the start of each row.
        sampler.y = sampler.WrapY(FixedFloor(tz * (splat.tileOffset.y / size.z) * float(mh) * 65536.0f) +
                                  sampler.yStep / 2);
    }
    m_BaseMap->SetStoredColorSpaceNoDirtyNoApply(colorSpace);

    UInt32* out = reinterpret_cast<UInt32*>(m_BaseMap->GetRawImageData());
    // Leaves before the dirty flag is cleared, so a base map that was dirty is tried again on the
    // next request.
    if (out == nullptr)
        return;
    if (n == 0)
        std::fill(out, out + size_t(R) * size_t(R), 0xFFFFFFFFu);
    else
    {
        std::vector<UInt8> weights;
        // Must run before the resolution is read, as it may replace m_AlphamapResolution with the
        // width of the first map.
        GetAlphamaps(weights);
        const int r = m_AlphamapResolution;
        // The step is rounded down, so the index stays below r even at the last pixel. With 512
        // weights over 1024 pixels it is 32768, and pixels 0 and 1 both read weight 0.
        const UInt32 alphaStep = r > 0 ? (UInt32(r) << 16) / UInt32(R) : 0;
        UInt32 alphaY = 0;
        for (int y = 0; y < R; ++y, alphaY += alphaStep)
        {
            for (SplatSampler& sampler : samplers)
                sampler.x = sampler.WrapX(sampler.xStart + sampler.xStep / 2);
            const size_t alphaRow = size_t(alphaY >> 16) * size_t(r);
            UInt32 alphaX = 0;
            for (int x = 0; x < R; ++x, alphaX += alphaStep)
            {
                const size_t alphaIndex = (alphaRow + size_t(alphaX >> 16)) * size_t(n);
                UInt32 red = 0, green = 0, blue = 0;
                for (int s = 0; s < n; ++s)
                {
                    SplatSampler& sampler = samplers[size_t(s)];
                    const size_t texel = size_t(sampler.y >> 16) * size_t(sampler.width) + size_t(sampler.x >> 16);
                    const UInt32 t = sampler.pixels[texel];
                    // The bounds test covers an empty weight list, where the splats simply add
                    // nothing.
                    const UInt32 w8 = alphaIndex + size_t(s) < weights.size() ? weights[alphaIndex + size_t(s)] : 0;
                    // Multiplies two channels at once, each in its own 16-bit lane; 255 * 255 =
                    // 65025 fits, so no lane spills into the next. A channel of 200 with weight
                    // 128 gives 25600 >> 8 = 100. Green is shifted down first, so its product
                    // already lands in bits 8 to 15, and alpha is masked away.
                    const UInt32 weighted = ((((t & 0x00FF00FFu) * w8) >> 8) & 0x00FF00FFu) |
                                            ((((t >> 8) & 0x00FF00FFu) * w8) & 0x0000FF00u);
                    red += weighted & 0xFFu;
                    green += (weighted >> 8) & 0xFFu;
                    blue += (weighted >> 16) & 0xFFu;
                    // Advances even when the weight is 0, since the position has to stay in step
                    // with x.
                    sampler.x = sampler.WrapX(sampler.x + sampler.xStep);
                }
                // Each channel saturates on its own; a plain sum would carry into the next channel.
                out[size_t(y) * size_t(R) + size_t(x)] =
                    std::min(red, 255u) | (std::min(green, 255u) << 8) | (std::min(blue, 255u) << 16);
            }
            for (SplatSampler& sampler : samplers)
                sampler.y = sampler.WrapY(sampler.y + sampler.yStep);
        }
    }
    // Only the top level was written above, so the smaller ones are rebuilt before the texture is
    // uploaded.
    m_BaseMap->RebuildMipMap();
    if (upload)
        UploadBasemap();
    m_BaseMapDirty = false;
}

// Returns true when a recalculation was run and false when the flag was already clear, in which
// case the base map is left as it is.
bool SplatDatabase::RecalculateBasemapIfDirty()
{
    if (!m_BaseMapDirty)
        return false;
    RecalculateBasemap(true);
    return true;
}

void SplatDatabase::UploadBasemap()
{
    if (m_BaseMap == nullptr)
        return;
    // Runs once per base map. Later uploads keep the identifier, and the copy in m_BaseMapID is
    // what lets DestroyOwnedObject recognise the texture.
    if (m_BaseMap->GetInstanceID() == 0)
    {
        Object::AllocateAndAssignInstanceID(m_BaseMap);
        m_BaseMapID = m_BaseMap->GetInstanceID();
        m_BaseMap->SetHideFlags(kTerrainHideFlags);
        m_BaseMap->SetWrapMode(kWrapClamp);
    }
    m_BaseMap->AwakeFromLoad(kDefaultAwakeFromLoad);
}
