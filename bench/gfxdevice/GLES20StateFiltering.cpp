// The OpenGL ES 2.0 device's state filtering on Mesa's software renderer (headless EGL): one draw's
// state (blend, depth, stencil, raster, two textures) set 10,000 times through the device, against the
// same state issued as raw GL calls through the call table every time. The GL calls each makes per
// 10,000 draws are counted once under the call decorator and reported as counters.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLCallDecorator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/BenchParts.h"

namespace
{
// Times one draw's state sent two ways: through the device, and as direct calls through the
// gles::gGL table. Main creates the context and the device, fills s_State once and then starts the
// benchmarks, which read s_Device and s_State without checking them, so that order must hold. Each
// benchmark first runs one untimed round through CountCalls for its counter and then times the
// same loop without the decorator.
const int kDraws = 10000;

struct DrawState
{
    const DeviceBlendState* blend;
    const DeviceDepthState* depth;
    const DeviceStencilState* stencil;
    const DeviceRasterState* raster;
    TextureID textures[2];
    // The GL names behind the two texture ids. RawDraws binds these directly, while DeviceDraws
    // passes the ids, which main ties to the same names through TextureIdMap.
    GLuint names[2];
};

GfxDeviceGLES20* s_Device = nullptr;
DrawState s_State;

void DeviceDraws()
{
    // Every iteration passes the same state pointers and texture ids, so only the first one after
    // an invalidate can bring a change.
    for (int i = 0; i < kDraws; ++i)
    {
        s_Device->SetBlendState(s_State.blend, 0.0f);
        s_Device->SetDepthState(s_State.depth);
        s_Device->SetStencilState(s_State.stencil, 0);
        s_Device->SetRasterState(s_State.raster);
        s_Device->SetTexture(kShaderFragment, 0, 0, s_State.textures[0], kTexDim2D, 0.0f);
        s_Device->SetTexture(kShaderFragment, 1, 1, s_State.textures[1], kTexDim2D, 0.0f);
    }
}

void RawDraws()
{
    // The table pointer is read on entry, so a round goes through whatever table gGL points to at
    // that moment, including while CountCalls has its decorator alive.
    gles::GLFunctions& gl = *gles::gGL;
    for (int i = 0; i < kDraws; ++i)
    {
        // The body makes 21 calls, so one round issues 210,000 whatever state GL already holds.
        gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
        gl.glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        gl.glEnable(GL_BLEND);
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(GL_LEQUAL);
        gl.glDepthMask(GL_TRUE);
        gl.glDisable(GL_STENCIL_TEST);
        gl.glStencilFuncSeparate(GL_FRONT, GL_ALWAYS, 0, 0xFF);
        gl.glStencilOpSeparate(GL_FRONT, GL_KEEP, GL_KEEP, GL_KEEP);
        gl.glStencilFuncSeparate(GL_BACK, GL_ALWAYS, 0, 0xFF);
        gl.glStencilOpSeparate(GL_BACK, GL_KEEP, GL_KEEP, GL_KEEP);
        gl.glStencilMask(0xFF);
        gl.glCullFace(GL_BACK);
        gl.glEnable(GL_CULL_FACE);
        gl.glPolygonOffset(0.0f, 0.0f);
        gl.glDisable(GL_POLYGON_OFFSET_FILL);
        // The unit is selected before each bind because glBindTexture acts on the active unit;
        // without the second switch, both textures would land on unit 0 and the second would
        // replace the first.
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, s_State.names[0]);
        gl.glActiveTexture(GL_TEXTURE1);
        gl.glBindTexture(GL_TEXTURE_2D, s_State.names[1]);
    }
}

// The GL calls one round of 10,000 draws makes, counted through the decorator.
int CountCalls(void (*draws)())
{
    // The decorator lives only for this function, so the log is read before it goes and the timed
    // loops run without it.
    gles::GLCallDecorator decorator;
    draws();
    return int(decorator.GetCallLog().size());
}

void BM_DeviceStateFiltered(benchmark::State& state)
{
    // Placed before the counted round and outside the timed loop, so the count starts from
    // invalidated state while the timed rounds follow one that has already set the same state.
    s_Device->InvalidateState();
    state.counters["gl_calls_per_10k_draws"] = CountCalls(&DeviceDraws);
    for (auto _ : state)
        DeviceDraws();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_DeviceStateFiltered)->Unit(benchmark::kMicrosecond);

void BM_RawGLCalls(benchmark::State& state)
{
    state.counters["gl_calls_per_10k_draws"] = CountCalls(&RawDraws);
    for (auto _ : state)
        RawDraws();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_RawGLCalls)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    // The last argument of 0 keeps a value the user has already exported. Both variables are set
    // before the context is created, since Mesa reads them while it starts up.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
    gles::EGLContextHost host;
    // The ES 2 context is tried only when ES 3 fails. With neither, the program leaves with 0, so
    // a machine without EGL does not count as a failed run.
    if (!host.Create(3, 16, 16) && !host.Create(2, 16, 16))
    {
        printf_console("no headless OpenGL ES context: %s\n", host.GetLastError().c_str());
        return 0;
    }
    GfxDevice* created = CreateGLES20GfxDevice();
    if (created == nullptr)
        return 0;
    s_Device = static_cast<GfxDeviceGLES20*>(created);
    SetGfxDevice(s_Device);

    GfxBlendState blend;
    blend.srcBlend = kBlendSrcAlpha;
    blend.dstBlend = kBlendOneMinusSrcAlpha;
    s_State.blend = s_Device->CreateBlendState(blend);
    s_State.depth = s_Device->CreateDepthState(GfxDepthState());
    s_State.stencil = s_Device->CreateStencilState(GfxStencilState());
    s_State.raster = s_Device->CreateRasterState(GfxRasterState());
    gles::gGL->glGenTextures(2, s_State.names);
    for (int i = 0; i < 2; ++i)
    {
        s_State.textures[i] = s_Device->CreateTextureID();
        // Must follow glGenTextures, which fills the names stored here.
        TextureIdMap::UpdateTexture(s_State.textures[i], intptr_t(s_State.names[i]));
    }

    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();
    // The global pointer is cleared before the device is deleted, so it does not dangle. The
    // context host is a local of main and is destroyed after the device.
    SetGfxDevice(nullptr);
    delete s_Device;
    return 0;
}
