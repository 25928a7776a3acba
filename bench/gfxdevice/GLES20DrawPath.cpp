// The OpenGL ES 2.0 device's draw path on Mesa's software renderer (headless EGL):
// - 1,000 draws of a small indexed mesh a frame through the device (vertex input, draw preparation
//   with its fixed-function program, counters; bindings and attribute pointers that did not change
//   are not sent again) against the same draws as raw GL calls through the call table (bind,
//   attribute pointers, glDrawElements) with the same program already current, as
//   benchmarks and then in ratio rounds in one process (--rounds=N, default 11);
// - ARGB32 to RGBA32 conversion of a 256 x 256 level through the upload converter against memcpy of
//   the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Graphics/TextureConverter.h"
#include "Runtime/Interfaces/ITextureConverter.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
const int kDraws = 1000;

struct Vertex
{
    float x, y, z;
    uint8_t rgba[4];
};

GfxDeviceGLES20* s_Device = nullptr;
VBO* s_Mesh = nullptr;
ChannelAssigns s_Channels;
GLuint s_RawVertices = 0, s_RawIndices = 0;

void BuildMesh()
{
    static std::vector<Vertex> vertices = {{-0.1f, -0.1f, 0, {255, 0, 0, 255}},
                                           {0.1f, -0.1f, 0, {0, 255, 0, 255}},
                                           {0.1f, 0.1f, 0, {0, 0, 255, 255}},
                                           {-0.1f, 0.1f, 0, {255, 255, 255, 255}}};
    static std::vector<uint16_t> indices = {0, 1, 2, 0, 2, 3};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelColor] = {0, 12, kChannelFormatColor, 4};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor);
    data.streams[0].stride = sizeof(Vertex);
    data.buffer = reinterpret_cast<uint8_t*>(vertices.data());
    data.vertexCount = int(vertices.size());
    data.bufferSize = int(vertices.size() * sizeof(Vertex));
    s_Mesh = s_Device->CreateVBO();
    s_Mesh->UpdateVertexData(data);
    IndexBufferData index;
    index.indices = indices.data();
    index.count = int(indices.size());
    s_Mesh->UpdateIndexData(index);
    s_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    s_Channels.Bind(kShaderChannelColor, kVertexCompColor);

    gles::GLFunctions& gl = *gles::gGL;
    gl.glGenBuffers(1, &s_RawVertices);
    gl.glBindBuffer(GL_ARRAY_BUFFER, s_RawVertices);
    gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(), GL_STATIC_DRAW);
    gl.glGenBuffers(1, &s_RawIndices);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s_RawIndices);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
}

void DeviceFrame()
{
    for (int i = 0; i < kDraws; ++i)
        s_Mesh->DrawVBO(s_Channels, 0, 6, kPrimitiveTriangles, 0, 4);
    gles::gGL->glFinish();
}

void RawFrame()
{
    gles::GLFunctions& gl = *gles::gGL;
    for (int i = 0; i < kDraws; ++i)
    {
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s_RawIndices);
        gl.glBindBuffer(GL_ARRAY_BUFFER, s_RawVertices);
        gl.glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
        gl.glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(12));
        gl.glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    }
    gl.glFinish();
}

void BM_DeviceMeshDraws(benchmark::State& state)
{
    ForgetVertexInputBindingsGLES20();
    for (auto _ : state)
        DeviceFrame();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_DeviceMeshDraws)->Unit(benchmark::kMillisecond);

void BM_RawGLMeshDraws(benchmark::State& state)
{
    // The program the device chose stays current: only the per-draw GL work is timed.
    s_Mesh->DrawVBO(s_Channels, 0, 6, kPrimitiveTriangles, 0, 4);
    for (auto _ : state)
        RawFrame();
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_RawGLMeshDraws)->Unit(benchmark::kMillisecond);

const int kLevelSide = 256;

void BM_ConvertARGB32ToRGBA32(benchmark::State& state)
{
    std::vector<uint8_t> source(size_t(kLevelSide) * kLevelSide * 4, 0x5A), target(source.size());
    ITextureConverter& converter = *GetITextureConverter();
    for (auto _ : state)
    {
        converter.Blit(kLevelSide, kLevelSide, kLevelSide * 4, 5, source.data(), kLevelSide * 4, 4, target.data());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(source.size()));
}
BENCHMARK(BM_ConvertARGB32ToRGBA32);

void BM_MemcpyLevel(benchmark::State& state)
{
    std::vector<uint8_t> source(size_t(kLevelSide) * kLevelSide * 4, 0x5A), target(source.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(source.size()));
}
BENCHMARK(BM_MemcpyLevel);
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    RegisterGraphicsTextureConverter();
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
    // Rasterizing on this thread: the process's CPU time is then the draws' whole cost, not the
    // rasterizer threads' waiting, which swamps the ratio on a loaded machine.
    setenv("LP_NUM_THREADS", "0", 0);
    gles::EGLContextHost host;
    if (!host.Create(3, 64, 64) && !host.Create(2, 64, 64))
    {
        printf_console("no headless OpenGL ES context: %s\n", host.GetLastError().c_str());
        return 0;
    }
    GfxDevice* created = CreateGLES20GfxDevice();
    if (created == nullptr)
        return 0;
    s_Device = static_cast<GfxDeviceGLES20*>(created);
    SetGfxDevice(s_Device);
    SetRealGfxDevice(s_Device);
    s_Device->SetViewport(0, 0, 64, 64);
    BuildMesh();

    int rounds = 11;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i)
        if (std::sscanf(argv[i], "--rounds=%d", &rounds) != 1)
            args.push_back(argv[i]);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    bench::RunBenchmarks();
    benchmark::Shutdown();
    // Ten frames a round; the raw frames run with the program the device's last draw left current.
    // Raw rounds bind and point behind the device's record of GL's bindings: the device rounds
    // start by forgetting it.
    const auto frames = [](void (*frame)(), bool afterDeviceDraw) {
        return [frame, afterDeviceDraw] {
            if (afterDeviceDraw)
                s_Mesh->DrawVBO(s_Channels, 0, 6, kPrimitiveTriangles, 0, 4);
            else
                ForgetVertexInputBindingsGLES20();
            return bench::Seconds([frame] {
                for (int f = 0; f < 10; ++f)
                    frame();
            });
        };
    };
    bench::RatioRounds("1,000 mesh draws a frame through the GLES 2 device against the same raw GL calls", rounds,
                       {{"raw GL calls", frames(&RawFrame, true)}, {"device draws", frames(&DeviceFrame, false)}});
    s_Device->DeleteVBO(s_Mesh);
    SetRealGfxDevice(nullptr);
    SetGfxDevice(nullptr);
    delete s_Device;
    return 0;
}
