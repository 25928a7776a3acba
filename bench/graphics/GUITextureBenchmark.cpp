// GUI texture drawing: 1,000 nine-sliced rectangles a frame through DrawGUITexture (snapping, the 16 grid
// vertices and 54 indices written into the device's dynamic buffer) against a plain fill of the same
// vertices and indices into that buffer, on the recording device.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GUI/GUITexture.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const int kRectangles = 1000;

bool Quiet(LogType, const char*, va_list) { return false; }

Texture2D* StartEngine()
{
    static Texture2D* s_Texture = nullptr;
    if (s_Texture != nullptr)
        return s_Texture;
    RuntimeInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    SetLogEntryHandler(&Quiet);
    SetGfxDevice(new NullGfxDevice());
    s_Texture = static_cast<Texture2D*>(Object::Produce(kTexture2DClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    s_Texture->InitTexture(256, 128, kTexFormatARGB32);
    return s_Texture;
}

Rectf RectangleAt(int i)
{
    return Rectf(float(i % 40) * 10.3f, float(i / 40) * 7.7f, 100.0f, 50.0f);
}

void BM_DrawGUITexture1000NineSliced(benchmark::State& state)
{
    Texture2D* texture = StartEngine();
    const ColorRGBA32 color(255, 255, 255, 255);
    for (auto _ : state)
        for (int i = 0; i < kRectangles; ++i)
            DrawGUITexture(RectangleAt(i), texture, 10, 20, 5, 15, color, nullptr);
}
BENCHMARK(BM_DrawGUITexture1000NineSliced);

// The reference: the same grid, computed without snapping, copied into the same buffer.
void BM_PlainFill1000NineSliceGrids(benchmark::State& state)
{
    StartEngine();
    DynamicVBO& vbo = GetGfxDevice().GetDynamicVBO();
    const ColorRGBA32 color(255, 255, 255, 255);
    for (auto _ : state)
        for (int i = 0; i < kRectangles; ++i)
        {
            const Rectf r = RectangleAt(i);
            GUIVertex vertices[16];
            const float xs[4] = {r.x, r.x + 10, r.x + r.width - 20, r.x + r.width};
            const float ys[4] = {r.y + r.height, r.y + r.height - 15, r.y + 5, r.y};
            for (int k = 0; k < 16; ++k)
                vertices[k] = {Vector3f(xs[k % 4], ys[k / 4], 0), color, float(k % 4) / 3, float(k / 4) / 3};
            void* vertexOut = nullptr;
            void* indexOut = nullptr;
            if (!vbo.GetChunk(kGUIVertexChannels, 16, 54, DynamicVBO::kDrawIndexedTriangles, &vertexOut, &indexOut))
                continue;
            std::memcpy(vertexOut, vertices, sizeof vertices);
            std::memcpy(indexOut, kNineSliceIndices, sizeof kNineSliceIndices);
            vbo.ReleaseChunk(16, 54);
        }
}
BENCHMARK(BM_PlainFill1000NineSliceGrids);
} // namespace

BENCHMARK_MAIN();
