// A frame of 2,000 draws (a world matrix and a buffer draw each, then a present) issued through the
// threaded client against the same frame on the device directly, both over the recording null
// device. The client figure is the calling thread's frame time: the worker executes meanwhile, and
// the client waits only for the previous frame's present.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "bench/BenchParts.h"

namespace
{
const int kDrawsPerFrame = 2000;

// The recording null device, its call log emptied at each present so a long run stays small.
class BenchNullDevice : public NullGfxDevice
{
public:
    void PresentFrame() override
    {
        ClearCallLog();
        NullGfxDevice::PresentFrame();
    }
};

GfxDevice* CreateBenchNullDevice()
{
    return new BenchNullDevice();
}

struct Mesh
{
    std::vector<float> positions;
    std::vector<uint16_t> indices;
    VertexBufferData data;
    IndexBufferData indexData;
    ChannelAssigns channels;
    Mesh() : positions(4 * 3, 0.5f), indices{0, 1, 2, 0, 2, 3}
    {
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.streams[0].channelMask = 1u << kShaderChannelVertex;
        data.streams[0].stride = 12;
        data.buffer = reinterpret_cast<uint8_t*>(positions.data());
        data.vertexCount = 4;
        data.bufferSize = int(positions.size() * sizeof(float));
        indexData.indices = indices.data();
        indexData.count = int(indices.size());
        channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    }
};

void DrawFrame(GfxDevice& device, VBO& vbo, const Mesh& mesh)
{
    device.BeginFrame();
    Matrix4x4f world = Matrix4x4f::identity;
    for (int i = 0; i < kDrawsPerFrame; ++i)
    {
        world.GetPtr()[12] = float(i);
        device.SetWorldMatrix(world.GetPtr());
        vbo.DrawVBO(mesh.channels, 0, 6, kPrimitiveTriangles, 0, 4);
    }
    device.EndFrame();
    device.PresentFrame();
}

void RunFrames(benchmark::State& state, GfxDevice& device)
{
    Mesh mesh;
    VBO* vbo = device.CreateVBO();
    vbo->UpdateVertexData(mesh.data);
    vbo->UpdateIndexData(mesh.indexData);
    for (auto _ : state)
        DrawFrame(device, *vbo, mesh);
    device.DeleteVBO(vbo);
    device.FinishRendering();
    state.SetItemsProcessed(int64_t(state.iterations()) * kDrawsPerFrame * 2);
}

void BM_DirectNullDeviceFrame(benchmark::State& state)
{
    BenchNullDevice device;
    SetRealGfxDevice(&device);
    SetGfxDevice(&device);
    RunFrames(state, device);
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);
}
BENCHMARK(BM_DirectNullDeviceFrame)->Unit(benchmark::kMicrosecond);

void BM_ThreadedClientFrame(benchmark::State& state)
{
    // The null device stands in the creator slot of the default back end for this run.
    const GfxDeviceCreator previous = GetGfxDeviceCreator(kGfxRendererOpenGLES30);
    SetGfxDeviceCreator(kGfxRendererOpenGLES30, &CreateBenchNullDevice);
    GfxDevice* client = CreateClientGfxDevice(kGfxRendererOpenGLES30, kGfxClientThreaded, 0, nullptr);
    SetGfxDeviceCreator(kGfxRendererOpenGLES30, previous);
    if (client == nullptr)
    {
        state.SkipWithError("no threaded client");
        return;
    }
    SetGfxDevice(client);
    RunFrames(state, *client);
    SetGfxDevice(nullptr);
    delete client;
    SetRealGfxDevice(nullptr);
    SetGfxThreadingMode(kGfxThreadingModeDirect);
}
BENCHMARK(BM_ThreadedClientFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();
    return 0;
}
