// The terrain's load-time work: the base map of four splats at 512 x 512 in 16.16 fixed point against a
// plain per-pixel float blend of the same texels, and recomputing every patch error and height range of a
// 513 x 513 heightmap.
#include <benchmark/benchmark.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Terrain/TerrainData.h"
#include "bench/RatioRounds.h"

namespace
{
const int kBaseMap = 512;
const int kAlphamap = 512;
const int kSplatSide = 256;

Texture2D* MakeTexture(int side, uint32_t seed)
{
    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(kTexture2DClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    texture->InitTexture(side, side, kTexFormatRGBA32, 0, 1);
    uint8_t* p = texture->GetRawImageData();
    for (int i = 0; i < side * side * 4; ++i)
        p[i] = uint8_t((i * 2654435761u + seed) >> 13);
    return texture;
}

struct Inputs
{
    TerrainData* terrain = nullptr;
    TerrainData* big = nullptr;
    std::vector<Texture2D*> splats;
    Texture2D* alpha = nullptr;
};

Inputs& GetInputs()
{
    static Inputs s_Inputs;
    if (s_Inputs.terrain)
        return s_Inputs;
    bench::StartMemoryManagerAsPlayer();
    BaseObjectManager::StaticInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    static NullGfxDevice s_Device;
    SetGfxDevice(&s_Device);
    s_Inputs.terrain =
        static_cast<TerrainData*>(Object::Produce(kTerrainDataClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    s_Inputs.terrain->GetHeightmap().SetHeights(0, {});
    SplatDatabase& db = s_Inputs.terrain->GetSplatDatabase();
    for (int s = 0; s < 4; ++s)
    {
        s_Inputs.splats.push_back(MakeTexture(kSplatSide, uint32_t(s * 77)));
        db.GetSplatPrototypes().emplace_back();
        db.GetSplatPrototypes().back().texture = s_Inputs.splats.back();
        db.GetSplatPrototypes().back().tileSize = Vector2f(4.0f + float(s), 4.0f);
    }
    s_Inputs.alpha = MakeTexture(kAlphamap, 5);
    db.GetAlphaTextures().push_back(s_Inputs.alpha);
    db.SetAlphamapResolution(kAlphamap);
    db.SetBaseMapResolution(kBaseMap);

    s_Inputs.big =
        static_cast<TerrainData*>(Object::Produce(kTerrainDataClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    std::vector<SInt16> heights(513 * 513);
    uint32_t state = 1;
    for (SInt16& h : heights)
    {
        state = state * 1103515245u + 12345u;
        h = SInt16((state >> 16) & 0x3FFF);
    }
    s_Inputs.big->GetHeightmap().SetScale(Vector3f(1, 600, 1));
    s_Inputs.big->GetHeightmap().SetHeights(5, heights);
    return s_Inputs;
}

// The reference: the same texels (nearest, same tiling) blended per pixel in float.
void FloatBlend(const Inputs& in, std::vector<float>& out)
{
    out.assign(size_t(kBaseMap) * kBaseMap * 3, 0.0f);
    const uint8_t* alpha = in.alpha->GetRawImageData();
    for (int s = 0; s < 4; ++s)
    {
        const uint8_t* texels = in.splats[size_t(s)]->GetRawImageData();
        const float tiles = 16.0f / (4.0f + float(s));
        for (int y = 0; y < kBaseMap; ++y)
            for (int x = 0; x < kBaseMap; ++x)
            {
                const int tx = int(std::fmod(float(x) / kBaseMap * tiles, 1.0f) * kSplatSide);
                const int ty = int(std::fmod(float(y) / kBaseMap * tiles * 4.0f, 1.0f) * kSplatSide);
                const uint8_t* t = texels + (size_t(ty) * kSplatSide + size_t(tx)) * 4;
                const float w = alpha[(size_t(y) * kAlphamap + size_t(x)) * 4 + size_t(s)] / 255.0f;
                float* o = &out[(size_t(y) * kBaseMap + size_t(x)) * 3];
                o[0] += t[0] * w;
                o[1] += t[1] * w;
                o[2] += t[2] * w;
            }
    }
}

void BM_BasemapFixedPoint(benchmark::State& state)
{
    Inputs& in = GetInputs();
    for (auto _ : state)
        in.terrain->GetSplatDatabase().RecalculateBasemap(false);
}
BENCHMARK(BM_BasemapFixedPoint)->Unit(benchmark::kMillisecond);

void BM_BasemapFloatReference(benchmark::State& state)
{
    Inputs& in = GetInputs();
    std::vector<float> out;
    for (auto _ : state)
    {
        FloatBlend(in, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BasemapFloatReference)->Unit(benchmark::kMillisecond);

void BM_RecomputePatchErrors513(benchmark::State& state)
{
    Inputs& in = GetInputs();
    Heightmap& map = in.big->GetHeightmap();
    std::vector<int> changed;
    for (auto _ : state)
    {
        for (float& e : map.GetPrecomputedErrorsWritable())
            e = std::numeric_limits<float>::infinity();
        map.RecomputeInvalidPatches(changed);
    }
    state.counters["patches"] = double(changed.size());
}
BENCHMARK(BM_RecomputePatchErrors513)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
