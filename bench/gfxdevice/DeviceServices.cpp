// The device's CPU services against their plain references in the same process:
// - PrepareValues for 10 vectors, 4 matrices and 2 textures against copying the same bytes;
// - dynamic batching of 1,000 four-vertex meshes (into the null device's CPU chunk) against the bare
//   strided transform of the same vertices;
// - CPU skinning of a 20,000-vertex 4-bone mesh on the job scheduler against one thread.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/MeshSkinning.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Threads/JobScheduler.h"
#include "bench/BenchParts.h"

namespace
{
// The constructor gives each parameter a name and stores a value in the sheet under that same
// name, so a renamed parameter must change in both calls.
struct Program
{
    GpuProgramParameters params;
    Tintforge::PropertySheet sheet;
    std::vector<uint8_t> buffer;
    Program()
    {
        for (int i = 0; i < 10; ++i)
        {
            const std::string name = "_Vec" + std::to_string(i);
            params.AddVectorParam(i, kShaderParamFloat, 4, name.c_str(), -1, nullptr);
            sheet.SetVector(Tintforge::FastPropertyName(name.c_str()), Vector4f(float(i), 1, 2, 3));
        }
        for (int i = 0; i < 4; ++i)
        {
            const std::string name = "_Mat" + std::to_string(i);
            // Matrices take indices 10 to 13, following the vectors' 0 to 9, while the textures
            // below count from 0 again.
            params.AddMatrixParam(10 + i, kShaderParamFloat, name.c_str(), 4, 4, -1, nullptr);
            sheet.SetValueArray(Tintforge::FastPropertyName(name.c_str()), kIdentityMatrixData, 16);
        }
        for (int i = 0; i < 2; ++i)
        {
            const std::string name = "_Tex" + std::to_string(i);
            params.AddTextureParam(i, i, name.c_str(), kTexDim2D, nullptr);
            sheet.SetTexture(Tintforge::FastPropertyName(name.c_str()), TextureID(i + 1), kTexDim2D);
        }
        // The size is asked for only once every parameter has been added; a buffer sized earlier
        // would be too small for the values written next.
        buffer.resize(size_t(params.GetValuesSize()));
        // Filled once here so that BM_CopyPreparedBytes copies prepared values instead of zeros.
        params.PrepareValues(&sheet, buffer.data());
    }
};

void BM_PrepareValues(benchmark::State& state)
{
    // Static because the library may call this function several times while it settles on an
    // iteration count; the setup is then built once, outside the timed loop.
    static Program program;
    for (auto _ : state)
        benchmark::DoNotOptimize(program.params.PrepareValues(&program.sheet, program.buffer.data()));
}
BENCHMARK(BM_PrepareValues);

void BM_CopyPreparedBytes(benchmark::State& state)
{
    static Program program;
    std::vector<uint8_t> copy(program.buffer.size());
    for (auto _ : state)
    {
        std::memcpy(copy.data(), program.buffer.data(), copy.size());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CopyPreparedBytes);

// ---- Dynamic batching ------------------------------------------------------------------------------

const int kMeshes = 1000;
// One quad, reused for every mesh. The two data members point into this object's own vectors, so a
// copied Quads would still refer to the original's storage.
struct Quads
{
    std::vector<float> vertices; // position, normal, uv0: 32 bytes
    std::vector<uint16_t> indices{0, 1, 2, 0, 2, 3};
    VertexBufferData data;
    IndexBufferData indexData;
    Quads() : vertices(4 * 8, 0.5f)
    {
        // Byte offsets within a 32-byte vertex: three position floats fill 0 to 11, three normal
        // floats 12 to 23 and two uv floats 24 to 31.
        data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
        data.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
        data.channels[kShaderChannelTexCoord0] = {0, 24, kChannelFormatFloat, 2};
        // Bits 0, 1 and 3 select the three channels set above. Both batching benchmarks pass the
        // same mask, so it must change in all three places.
        data.streams[0].channelMask = 1 | 2 | 8;
        data.streams[0].stride = 32;
        data.buffer = reinterpret_cast<uint8_t*>(vertices.data());
        data.vertexCount = 4;
        indexData.indices = indices.data();
        indexData.count = 6;
    }
};

void BM_DynamicBatching(benchmark::State& state)
{
    static Quads quads;
    NullGfxDevice device;
    SetGfxDevice(&device);
    ChannelAssigns channels;
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    for (auto _ : state)
    {
        // The totals match what the loop submits: 1,000 quads make 4,000 vertices and 6,000
        // indices, and 4,000 still fits 16-bit indices.
        device.BeginDynamicBatching(channels, 1 | 2 | 8, 4 * kMeshes, 6 * kMeshes, kPrimitiveTriangles);
        for (int i = 0; i < kMeshes; ++i)
            device.DynamicBatchMesh(m, quads.data, 0, 4, quads.indexData, 0, 6);
        device.EndDynamicBatching(TransformType(0));
        device.ClearCallLog();
    }
    // The device is a local, so the global pointer is cleared before it goes out of scope.
    SetGfxDevice(nullptr);
}
BENCHMARK(BM_DynamicBatching);

void BM_BareStridedTransform(benchmark::State& state)
{
    static Quads quads;
    std::vector<uint8_t> out(size_t(kMeshes) * 4 * 32);
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    for (auto _ : state)
    {
        uint8_t* dst = out.data();
        // The result is used as a vertex count: 4 vertices advance dst by 128 bytes, and 1,000
        // meshes end exactly at the buffer's 128,000 bytes.
        for (int i = 0; i < kMeshes; ++i)
            dst += 32 * TransformVertices(dst, m, quads.data, 0, 4, 1 | 2 | 8);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BareStridedTransform);

// ---- Skinning ---------------------------------------------------------------------------------------

const int kSkinVertices = 20000;
const int kSkinJobs = 8;
struct SkinnedMesh
{
    // The order matters: out takes its size from in, and members are initialised in the order they
    // are declared.
    std::vector<float> in, out;
    std::vector<BoneInfluence> skin;
    Matrix4x4f poses[4];
    SkinnedMesh() : in(size_t(kSkinVertices) * 6, 1.0f), out(in.size())
    {
        for (int v = 0; v < kSkinVertices; ++v)
            skin.push_back({{0.4f, 0.3f, 0.2f, 0.1f}, {0, 1, 2, 3}});
        // The weights sum to 1, so each vertex moves along x by 0.3 x 1 + 0.2 x 2 + 0.1 x 3 = 1.
        for (int b = 0; b < 4; ++b)
            poses[b].SetTranslate(Vector3f(float(b), 0, 0));
    }
    // One part of the mesh per job.
    SkinMeshInfo Part(int part, int parts)
    {
        // The division drops any remainder, so parts must divide 20,000. With 8 parts each has
        // 2,500 vertices, and part 3 starts at vertex 7,500, float 45,000. The ranges don't
        // overlap, so jobs never write the same output.
        const int per = kSkinVertices / parts;
        SkinMeshInfo info;
        info.inVertices = in.data() + size_t(part) * per * 6;
        info.outVertices = out.data() + size_t(part) * per * 6;
        info.inStride = info.outStride = 24;
        info.vertexCount = per;
        info.normalOffset = 12;
        info.compactSkin = skin.data() + size_t(part) * per;
        info.cachedPose = poses;
        info.boneCount = 4;
        return info;
    }
};

void BM_SkinningOnJobs(benchmark::State& state)
{
    static SkinnedMesh mesh;
    NullGfxDevice device;
    for (auto _ : state)
    {
        device.BeginSkinning(kSkinJobs);
        for (int p = 0; p < kSkinJobs; ++p)
            device.SkinMesh(mesh.Part(p, kSkinJobs), nullptr);
        device.EndSkinning();
    }
}
// Wall time, because the calling thread's CPU time would leave out work done on other threads. The
// one-thread run uses the same clock to stay comparable.
BENCHMARK(BM_SkinningOnJobs)->UseRealTime();

void BM_SkinningOneThread(benchmark::State& state)
{
    static SkinnedMesh mesh;
    for (auto _ : state)
    {
        SkinMeshInfo info = mesh.Part(0, 1);
        DeformSkinnedMesh(info);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SkinningOneThread)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    // BM_SkinningOnJobs needs the scheduler, so it exists before the benchmarks run and is
    // destroyed after them.
    CreateJobScheduler();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();
    DestroyJobScheduler();
    return 0;
}
