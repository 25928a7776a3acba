// Sprite paths: 1,000 sprite renderers drawn as dynamic batches by RenderMultiple against the same
// renderers drawn one by one through the single-draw path (recording null device); tracing and
// simplifying the outline of a 256 x 256 sprite, alone and with its triangulation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Geometry/SpriteMeshGenerator.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteOutline.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
bool QuietSprites(LogType, const char*, va_list) { return false; }

// Starts the engine on the first call and returns the same device afterwards. It has to run before
// Produce, which needs the registered classes. The device is kept until the process ends.
NullGfxDevice& SpriteDevice()
{
    static NullGfxDevice* s_Device = nullptr;
    if (s_Device == nullptr)
    {
        RuntimeInitialize();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        SetLogEntryHandler(&QuietSprites);
        s_Device = new NullGfxDevice();
        SetGfxDevice(s_Device);
    }
    return *s_Device;
}

// The class id comes from T itself, which is what makes the unchecked cast valid. The caller
// destroys the object with DestroySingleObject.
template<class T>
T* Produce()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

// ---- Batched sprite renderers ----

const int kSpriteInstances = 1000;

// Both benchmarks share this setup, so their timings differ only in the draw path chosen inside
// the loop.
void RunSprites(benchmark::State& state, bool batched)
{
    NullGfxDevice& device = SpriteDevice();
    Sprite* sprite = Produce<Sprite>();
    sprite->m_Rect = Rectf(0, 0, 32, 32);
    SpriteRenderData& rd = sprite->GetRenderData();
    // The render data is filled in by hand as a quad of 0.32 units a side, centred on the origin.
    rd.vertices = {SpriteVertex{{-0.16f, -0.16f, 0}, {0, 0}}, SpriteVertex{{0.16f, -0.16f, 0}, {1, 0}},
                   SpriteVertex{{0.16f, 0.16f, 0}, {1, 1}}, SpriteVertex{{-0.16f, 0.16f, 0}, {0, 1}}};
    // Two triangles sharing the diagonal from corner 0 to corner 2, both clockwise with x to the
    // right and y up.
    rd.indices = {0, 2, 1, 0, 3, 2};
    std::vector<SpriteRenderer*> renderers;
    std::vector<BatchInstanceData> instances;
    for (int i = 0; i < kSpriteInstances; ++i)
    {
        SpriteRenderer* renderer = Produce<SpriteRenderer>();
        renderer->SetSprite(sprite);
        Matrix4x4f m;
        // Places the sprites on a grid of 40 columns and 25 rows: instance 999 lands at (39, 24).
        // These matrices are passed to RenderMultiple only; the single-draw call is given none.
        m.SetTranslate(Vector3f(float(i % 40), float(i / 40), 0));
        instances.push_back({m, renderer, 0, kTransformTypeNonUniformScale});
        renderers.push_back(renderer);
    }
    ChannelAssigns channels;
    for (int c : {kShaderChannelVertex, kShaderChannelColor, kShaderChannelTexCoord0})
        channels.Bind(ShaderChannel(c), GetDefaultVertexComponent(c));
    for (auto _ : state)
    {
        if (batched)
            SpriteRenderer::RenderMultiple(instances.data(), instances.size(), channels);
        else
            for (SpriteRenderer* renderer : renderers)
                renderer->Render(0, channels);
        // The recording device would otherwise gather calls from every pass. The clear is inside
        // the timed loop for both paths, once per 1,000 sprites.
        device.ClearCallLog();
    }
    state.SetItemsProcessed(state.iterations() * kSpriteInstances);
    // The instances hold plain pointers to the renderers, so these are destroyed only after the
    // last draw, and the sprite they refer to goes after them.
    for (SpriteRenderer* renderer : renderers)
        DestroySingleObject(renderer);
    DestroySingleObject(sprite);
}

void BM_RenderMultiple1000SpritesBatched(benchmark::State& state) { RunSprites(state, true); }
BENCHMARK(BM_RenderMultiple1000SpritesBatched);
void BM_Render1000SpritesOneByOne(benchmark::State& state) { RunSprites(state, false); }
BENCHMARK(BM_Render1000SpritesOneByOne);

// ---- Outline tracing ----

// A 256 x 256 window: a wobbly disc with two holes, soft-edged alpha.
std::vector<ColorRGBA32> OutlinePixels()
{
    const int side = 256;
    // Every pixel starts white and fully transparent; only alpha is changed below, so the shape
    // exists in alpha alone.
    std::vector<ColorRGBA32> pixels(size_t(side) * side, ColorRGBA32(255, 255, 255, 0));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const float dx = float(x) - 128.0f, dy = float(y) - 128.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // The radius swings between 102 and 118 in seven lobes, so the shape spans at most 10
            // to 246 and a transparent margin remains on all sides.
            const float edge = 110.0f + 8.0f * std::sin(std::atan2(dy, dx) * 7.0f);
            const float h1 = std::hypot(float(x) - 90.0f, float(y) - 120.0f);
            const float h2 = std::hypot(float(x) - 170.0f, float(y) - 140.0f);
            // Both holes lie wholly inside the disc and apart from each other: the farther one
            // reaches about 61 pixels from the centre, well under 102. The centre pixel is solid,
            // while (90, 120) falls in the first hole. Alpha is either 0 or 255.
            const bool solid = r < edge && h1 > 22.0f && h2 > 15.0f;
            pixels[size_t(y) * side + x].a = solid ? 255 : 0;
        }
    return pixels;
}

void BM_TraceAndSimplify256Outline(benchmark::State& state)
{
    const std::vector<ColorRGBA32> pixels = OutlinePixels();
    size_t points = 0;
    for (auto _ : state)
    {
        // A new generator on each pass makes every trace start from nothing; its construction and
        // destruction are part of the time.
        SpriteMeshGenerator generator;
        generator.MakeShape(pixels.data(), 256, 256, 0.25f, 0, true, 1, 1.0f, 1);
        // Reset on each pass so that the counter reports the simplified points of one outline,
        // summed over its paths, and not a running total.
        points = 0;
        for (size_t i = 0; i < generator.GetPathCount(); ++i)
            points += generator.GetOptimizedPath(i).size();
        benchmark::DoNotOptimize(points);
    }
    state.counters["points"] = double(points);
}
BENCHMARK(BM_TraceAndSimplify256Outline)->Unit(benchmark::kMillisecond);

void BM_TraceSimplifyAndTriangulate256Outline(benchmark::State& state)
{
    const std::vector<ColorRGBA32> pixels = OutlinePixels();
    size_t triangles = 0;
    for (auto _ : state)
    {
        SpriteMeshGenerator generator;
        // Keep these arguments equal to those in BM_TraceAndSimplify256Outline: the gap between
        // the two timings is the cost of triangulation only while both trace the same shape.
        generator.MakeShape(pixels.data(), 256, 256, 0.25f, 0, true, 1, 1.0f, 1);
        // Fresh vectors on each pass, so their allocations count towards the measured time.
        std::vector<Vector2f> positions;
        std::vector<int> indices;
        DecomposeSpriteOutline(generator, positions, indices);
        // Three indices make one triangle, so 6 indices count as 2.
        triangles = indices.size() / 3;
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = double(triangles);
}
BENCHMARK(BM_TraceSimplifyAndTriangulate256Outline)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
