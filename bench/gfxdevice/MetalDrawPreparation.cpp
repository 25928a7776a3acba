// The Metal device's draw preparation on the stand-in: 10,000 draws with repeated state (the pipeline key
// built, the pipeline cache looked up, the constant block bound and copied forward) against building a key of
// the same 96 bytes from the same state alone.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/RenderSurfacesMetal.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationsMetal.h"
#include "Runtime/Modules/VeltoHost.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
// Prepares the same draw 10,000 times on the Metal device and, for comparison, only fills a
// 96-byte key as often. Main sets up the host, device, surfaces, vertex declaration and states
// once, and both loops read them from the globals. PreparedDraws goes through a whole frame around
// its draws, while KeysAlone reads the attachments bound earlier and makes no device calls.
const int kDraws = 10000;

class BenchHost : public IVeltoHost
{
public:
    NSBundle* GetMetalBundle() override { return bundle.get(); }
    MTLDevice* GetMetalDevice() override { return device.get(); }
    MTLCommandQueue* GetMetalCommandQueue() override { return queue.get(); }
    NSRef<NSBundle> bundle = NSRef<NSBundle>::Adopt(NSBundle::FakeMetalFramework());
    NSRef<MTLDevice> device = NSRef<MTLDevice>::Adopt(FakeCreateDevice());
    // Members are initialised in declaration order, and the queue is made from the device, so it
    // must stay below it.
    NSRef<MTLCommandQueue> queue = NSRef<MTLCommandQueue>::Adopt(device->newCommandQueue());
};

GfxDeviceMetal* s_Device = nullptr;
const MetalVertexDecl* s_Decl = nullptr;
ChannelAssigns s_Channels;
RenderSurfaceHandle s_Color, s_Depth;

// A frame of draws in one pass; the encoder's record is dropped with the frame.
void PreparedDraws()
{
    // Each call is a frame of its own with the next frame number, so the targets are set again
    // before the draws.
    s_Device->StartFrameRendering(s_Device->GetCurrentFrame() + 1);
    s_Device->BeginFrame();
    s_Device->SetRenderTargets(1, &s_Color, s_Depth, 0, kCubeFacePX);
    // Declaration and channels stay the same and no state is set in between, so every draw asks
    // for the same pipeline.
    for (int i = 0; i < kDraws; ++i)
        benchmark::DoNotOptimize(s_Device->SetupMetalPipeline(s_Decl, s_Channels));
    s_Device->PresentFrame();
    // A command buffer may or may not come back; when one does, this caller releases it, or they
    // would pile up frame after frame.
    if (MTLCommandBuffer* cb = metal::PrepareEndFrame())
        cb->release();
}

// The fields add up without hidden gaps: 4 pointers are 32 bytes, 6 formats 48, two ints 8, and
// the flags with their padding 8, which makes 96.
struct Key
{
    const void* pointers[4];
    uint64_t formats[6];
    int32_t fogMode, sampleCount;
    uint8_t depthWrite, hasStencil, padding[6];
};
static_assert(sizeof(Key) == 96);

void KeysAlone()
{
    const FramebufferAttachmentsMetal& fbo = metal::g_VeltoFBO;
    for (int i = 0; i < kDraws; ++i)
    {
        Key key;
        // Clears the fields not set below, such as the fog mode, the unused formats and the
        // padding, so equal state gives equal bytes.
        std::memset(&key, 0, sizeof(key));
        key.pointers[0] = s_Device;
        key.pointers[1] = s_Decl;
        key.pointers[2] = &s_Channels;
        key.pointers[3] = fbo.m_Color[0];
        // One slot is filled per colour attachment, and there are six. An attachment that is null
        // or has no texture gives 0.
        for (int c = 0; c < fbo.m_ColorCount; ++c)
            key.formats[c] = fbo.m_Color[c] != nullptr && fbo.m_Color[c]->m_Texture != nullptr
                                 ? uint64_t(fbo.m_Color[c]->m_Texture->pixelFormat())
                                 : 0;
        // Without a first colour attachment, the key counts one sample.
        key.sampleCount = fbo.m_Color[0] != nullptr ? fbo.m_Color[0]->samples : 1;
        key.depthWrite = 1;
        // The key is otherwise unused, so without this the compiler could remove the whole loop
        // body.
        benchmark::DoNotOptimize(key);
    }
}

void BM_MetalDrawPreparation10000(benchmark::State& state)
{
    for (auto _ : state)
        PreparedDraws();
}
BENCHMARK(BM_MetalDrawPreparation10000);

void BM_MetalKeyAlone10000(benchmark::State& state)
{
    for (auto _ : state)
        KeysAlone();
}
BENCHMARK(BM_MetalKeyAlone10000);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    BenchHost host;
    // The host supplies the bundle, device and queue, so it is installed before the graphics
    // device is created.
    SetVeltoHost(&host);
    s_Device = static_cast<GfxDeviceMetal*>(CreateMetalGfxDevice());
    SetRealGfxDevice(s_Device);
    SetGfxDevice(s_Device);
    s_Color = s_Device->CreateRenderColorSurface(TextureID(), 64, 64, 1, 0, kTexDim2D, 0, 0);
    s_Depth = s_Device->CreateRenderDepthSurface(TextureID(), 64, 64, 1, kTexDim2D, 2, 0);
    s_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    // Looked up after the vertex channel is bound, since the channel set is part of the request.
    s_Decl = s_Device->GetVertexDecls().GetVertexDecl(s_Channels, 1u, 0, 0);
    // Blend and depth state are set once here and not by PreparedDraws, which is what makes the
    // state of its draws repeat.
    s_Device->SetBlendState(s_Device->CreateBlendState(GfxBlendState()), 0.0f);
    s_Device->SetDepthState(s_Device->CreateDepthState(GfxDepthState()));
    // Binds the targets before any benchmark, so KeysAlone, which binds none itself, does not
    // depend on PreparedDraws having run first.
    s_Device->SetRenderTargets(1, &s_Color, s_Depth, 0, kCubeFacePX);

    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();

    bench::RatioRounds("10,000 draws with repeated state: preparation against the key alone", 20,
                       {{"key alone", [] { return bench::Seconds([] { KeysAlone(); }); }},
                        {"draw preparation", [] { return bench::Seconds([] { PreparedDraws(); }); }}});
    // The surfaces are destroyed through the device, so this comes before its deletion. The host
    // goes last because it holds references to the Metal objects.
    s_Device->DestroyRenderSurface(s_Color);
    s_Device->DestroyRenderSurface(s_Depth);
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
    delete s_Device;
    metal::ClearContext();
    SetVeltoHost(nullptr);
    return 0;
}
