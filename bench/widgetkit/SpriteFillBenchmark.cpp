// Sprite fills per frame, with the memory manager started as the player does: 1,000 sliced sprites (9 quads
// each) and 1,000 radial-360 sprites (a dial at 0.6: three quads, one cut) filled into reused vertex,
// texture-coordinate and colour lists, against a plain copy of the same number of precomputed quads into
// reused std::vectors.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/widgetkit/KitBenchSupport.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "Platform/Zentrix/Collector.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/LogAssert.h"
#include "WidgetKit/Widgets/UISpriteFill.h"
#include "bench/RatioRounds.h"

namespace
{
constexpr int kSprites = 1000;

// Holds the inputs and buffers that the benchmarks share. The constructor builds the inputs, runs
// one fill and keeps its result, so the plain copy moves exactly the data the fills produce.
struct FillScene
{
    FillScene()
    {
        StartKitBenchEngine();

        verts = zx::New<kit::BetterList<api::Vector3>>();
        uvs = zx::New<kit::BetterList<api::Vector2>>();
        cols = zx::New<kit::BetterList<api::Color32>>();
        // The collector is given the addresses of these three fields, which lie outside its own
        // objects. The scene must therefore stay at one address once built, which the static in
        // Scene() ensures.
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&verts));
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&uvs));
        zx::Collector::AddGlobalRoot(reinterpret_cast<zx::Object**>(&cols));

        for (int i = 0; i < kSprites; ++i)
        {
            kit::SpriteFillInput in;
            // Lays the sprites out in rows of 40, 20 units apart: sprite 41 starts at (20, 20) and
            // spans to (120, 70).
            const float x = static_cast<float>(i % 40) * 20.0f;
            const float y = static_cast<float>(i / 40) * 20.0f;
            in.dimensions = api::Vector4(x, y, x + 100.0f, y + 50.0f);
            in.outerUV = api::Rect(0.25f, 0.25f, 0.25f, 0.25f);
            in.innerUV = api::Rect(0.27f, 0.27f, 0.21f, 0.21f);
            // With 8 units of border on each side, the 100 by 50 sprite keeps an 84 by 34 centre,
            // so none of the nine slices is empty.
            in.border = api::Vector4(8, 8, 8, 8);
            in.color = api::Color32(255, 255, 255, 255);
            in.type = kit::SpriteType::Sliced;
            sliced.push_back(in);
            // The sliced list already holds its own copy, so the same input can be changed here
            // for the radial list. Position, texture rectangles and colour stay equal in both.
            in.type = kit::SpriteType::Filled;
            in.fillDirection = kit::SpriteFillDirection::Radial360;
            in.fillAmount = 0.6f;
            radial.push_back(in);
        }
        // The reference quads: what one frame of both sprite sets appends.
        Fill();
        // One index serves all three lists, which relies on a fill adding as many texture
        // coordinates and colours as vertices.
        for (int i = 0; i < verts->size; ++i)
        {
            refVerts.push_back((*verts)[i]);
            refUVs.push_back((*uvs)[i]);
            refCols.push_back((*cols)[i]);
        }
    }

    // Clearing first keeps each call at one frame's output; without it the lists would grow with
    // every iteration.
    void Fill()
    {
        verts->Clear();
        uvs->Clear();
        cols->Clear();
        for (const kit::SpriteFillInput& in : sliced)
            kit::UISpriteFill::Fill(in, verts, uvs, cols);
        for (const kit::SpriteFillInput& in : radial)
            kit::UISpriteFill::Fill(in, verts, uvs, cols);
    }

    // Clearing a std::vector keeps its capacity, so only the first call has to grow the output
    // vectors.
    void Copy()
    {
        outVerts.clear();
        outUVs.clear();
        outCols.clear();
        for (size_t i = 0; i < refVerts.size(); ++i)
        {
            outVerts.push_back(refVerts[i]);
            outUVs.push_back(refUVs[i]);
            outCols.push_back(refCols[i]);
        }
        // Nothing reads the output vectors, so this keeps the compiler from dropping the copies.
        benchmark::DoNotOptimize(outVerts.data());
        benchmark::DoNotOptimize(outUVs.data());
        benchmark::DoNotOptimize(outCols.data());
    }

    std::vector<kit::SpriteFillInput> sliced;
    std::vector<kit::SpriteFillInput> radial;
    zx::Ref<kit::BetterList<api::Vector3>> verts;
    zx::Ref<kit::BetterList<api::Vector2>> uvs;
    zx::Ref<kit::BetterList<api::Color32>> cols;
    std::vector<api::Vector3> refVerts, outVerts;
    std::vector<api::Vector2> refUVs, outUVs;
    std::vector<api::Color32> refCols, outCols;
};

// Built on the first call and shared from then on.
FillScene& Scene()
{
    static FillScene s_Scene;
    return s_Scene;
}

void BM_SpriteFills(benchmark::State& state)
{
    // Builds the scene outside the timed loop.
    Scene().Fill();
    for (auto _ : state)
        Scene().Fill();
    // Four vertices make a quad: 9,000 sliced and 3,000 radial quads give 48,000 vertices,
    // reported as 12,000.
    state.counters["quads"] = static_cast<double>(Scene().verts->size / 4);
}
BENCHMARK(BM_SpriteFills);

void BM_PlainQuadCopy(benchmark::State& state)
{
    // Grows the output vectors before timing starts.
    Scene().Copy();
    for (auto _ : state)
        Scene().Copy();
}
BENCHMARK(BM_PlainQuadCopy);

void BM_SpriteFillRatio(benchmark::State& state)
{
    for (auto _ : state)
    {
        const std::vector<bench::Variant> variants = {
            {"plain copy of the precomputed quads", [] {
                 return bench::Seconds([] {
                     // Both variants must run the same number of frames for their times to be
                     // comparable.
                     for (int f = 0; f < 20; ++f)
                         Scene().Copy();
                 });
             }},
            {"1,000 sliced and 1,000 radial-360 sprites filled", [] {
                 return bench::Seconds([] {
                     for (int f = 0; f < 20; ++f)
                         Scene().Fill();
                 });
             }},
        };
        bench::RatioRounds("sprite fills per frame", 9, variants);
    }
}
// The body does its own timing over repeated rounds, so one iteration is enough; more would repeat
// the whole comparison.
BENCHMARK(BM_SpriteFillRatio)->Iterations(1);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
