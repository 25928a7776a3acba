// The temporary render-texture pool: a frame of 20 matching requests, surface creation on first use,
// releases and the collection, against making, creating and destroying 20 render textures each frame
// (ratio rounds, then Google Benchmark timings). The recording device stands in for the GPU, so the
// figures are the engine's own bookkeeping.
#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
const int kRequestsPerFrame = 20;

NullGfxDevice& StartEngine()
{
    static NullGfxDevice* s_Device = nullptr;
    if (s_Device)
        return *s_Device;
    bench::StartMemoryManagerAsPlayer();
    BaseObjectManager::StaticInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    gGraphicsCaps.hasRenderToTexture = true;
    gGraphicsCaps.maxRenderTextureSize = 4096;
    gGraphicsCaps.npotRT = 1;
    for (bool& supported : gGraphicsCaps.supportsRenderTextureFormat)
        supported = true;
    s_Device = new NullGfxDevice();
    SetGfxDevice(s_Device);
    return *s_Device;
}

void PoolFrame(RenderBufferManager& pool)
{
    RenderTexture* taken[kRequestsPerFrame];
    for (int i = 0; i < kRequestsPerFrame; ++i)
    {
        taken[i] = pool.GetTempBuffer(256, 256, kDepthFormat24, kRTFormatARGB32, 0, kRTReadWriteDefault, 1);
        EnsureRenderTextureIsCreated(taken[i]);
    }
    for (RenderTexture* rt : taken)
        pool.ReleaseTempBuffer(rt);
    pool.GarbageCollect(15);
}

void FreshFrame()
{
    RenderTexture* made[kRequestsPerFrame];
    for (int i = 0; i < kRequestsPerFrame; ++i)
    {
        made[i] = static_cast<RenderTexture*>(
            Object::Produce(kRenderTextureClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        made[i]->Reset();
        made[i]->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        made[i]->Create();
    }
    for (RenderTexture* rt : made)
        DestroySingleObject(rt);
}

void ClearLog()
{
    // The recording device keeps every call; clear it so memory stays flat across frames.
    StartEngine().ClearCallLog();
}

void BM_PoolFrame(benchmark::State& state)
{
    StartEngine();
    RenderBufferManager pool;
    for (auto _ : state)
    {
        PoolFrame(pool);
        ClearLog();
    }
}
BENCHMARK(BM_PoolFrame)->Unit(benchmark::kMicrosecond);

void BM_MakeAndDestroyFrame(benchmark::State& state)
{
    StartEngine();
    for (auto _ : state)
    {
        FreshFrame();
        ClearLog();
    }
}
BENCHMARK(BM_MakeAndDestroyFrame)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngine();
    RenderBufferManager pool;
    bench::RatioRounds("a frame of 20 render textures", 31,
                       {{"make, create and destroy 20", [&] {
                             const double t = bench::Seconds([] { FreshFrame(); });
                             ClearLog();
                             return t;
                         }},
                        {"20 pool requests, releases, collection", [&] {
                             const double t = bench::Seconds([&] { PoolFrame(pool); });
                             ClearLog();
                             return t;
                         }}});
    pool.Cleanup();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();
    return 0;
}
