// Mesh paths against their plain references: a same-count rewrite of 1,000 positions with the device
// buffer refreshed against copying the bytes; the vertex kernels (vector routine, generic loop) in
// vertices per second; decoding a compressed 10,000-vertex mesh against reading it raw; 500 small mesh
// renderers drawn as dynamic batches against one by one (recording device); CPU skinning of a
// 2,000-vertex 4-bone mesh, the vector kernels against the generic loops.
#include <benchmark/benchmark.h>

#include "bench/RatioRounds.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Filters/Deformation/MeshDeformation.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Mesh/MeshRenderingSettings.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Installed by Device() as the log entry handler; it ignores its arguments, so it prints nothing
// itself.
bool Quiet(LogType, const char*, va_list) { return false; }

// Does the engine setup once, on the first call, and returns the same recording device afterwards.
// The null test on the static pointer guards the setup, and the device is kept until the process
// ends. Benchmarks that produce engine objects call this before making their first one.
NullGfxDevice& Device()
{
    static NullGfxDevice* s_Device = nullptr;
    if (s_Device == nullptr)
    {
        RuntimeInitialize();
        RegisterAllClasses();
        Object::InitializeAllClasses();
        SetLogEntryHandler(&Quiet);
        s_Device = new NullGfxDevice();
        SetGfxDevice(s_Device);
    }
    return *s_Device;
}

// The caller owns the mesh and releases it with DestroySingleObject; only the static grid in
// RunKernel is kept.
Mesh* MakeMesh()
{
    return static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

// A square grid of side x side vertices with normals, uvs and colours.
Mesh* Grid(int side)
{
    Mesh* mesh = MakeMesh();
    std::vector<Vector3f> p, n;
    std::vector<Vector2f> uv;
    std::vector<ColorRGBA32> c;
    // Vertices are appended row by row, so vertex (x, y) has index y * side + x. The triangle loop
    // below relies on this order.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            p.push_back(Vector3f(float(x), std::sin(float(x + y) * 0.1f), float(y)));
            n.push_back(Vector3f(0, 1, 0));
            uv.push_back(Vector2f(float(x) / float(side), float(y) / float(side)));
            c.push_back(ColorRGBA32(uint8_t(x), uint8_t(y), 0, 255));
        }
    mesh->SetVertices(p.data(), p.size());
    mesh->SetNormals(n.data(), n.size());
    mesh->SetUv(0, uv.data(), uv.size());
    mesh->SetColors(c.data(), c.size());
    std::vector<uint32_t> tris;
    // Stops one short of the last row and column, since each cell needs a right and a next-row
    // neighbour. A side of 4 gives 3 x 3 cells, 18 triangles and 54 indices; a side of 1 gives
    // none.
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x)
        {
            // With side 4, x = 1 and y = 2, a is 9 and the cell becomes triangles 9, 13, 14 and 9,
            // 14, 10, which share the diagonal from 9 to 14.
            const uint32_t a = uint32_t(y * side + x);
            tris.insert(tris.end(), {a, a + uint32_t(side), a + uint32_t(side) + 1, a, a + uint32_t(side) + 1, a + 1});
        }
    mesh->SetIndices(tris.data(), unsigned(tris.size()), 0, kPrimitiveTriangles);
    return mesh;
}

// ---- Same-count rewrite ----

const int kRewriteVertices = 1000;

void BM_MeshRewriteAndRefresh(benchmark::State& state)
{
    Device();
    Mesh* mesh = MakeMesh();
    std::vector<Vector3f> p(kRewriteVertices, Vector3f(1, 2, 3));
    mesh->SetVertices(p.data(), p.size());
    std::vector<uint32_t> tris = {0, 1, 2};
    mesh->SetIndices(tris.data(), 3, 0, kPrimitiveTriangles);
    float t = 0;
    for (auto _ : state)
    {
        // One changed coordinate makes the contents differ from the previous pass, while the
        // vertex count stays at 1,000.
        p[0].x = (t += 1.0f);
        mesh->SetVertices(p.data(), p.size());
        // The buffer is requested inside the loop, after the new positions are set, so the refresh
        // is timed along with the rewrite.
        benchmark::DoNotOptimize(mesh->GetSharedVBO(kVertexChannelMaskVertex));
        // The device records calls, so without clearing, the log would grow with the iteration
        // count.
        Device().ClearCallLog();
    }
    state.SetItemsProcessed(state.iterations() * kRewriteVertices);
    DestroySingleObject(mesh);
}
BENCHMARK(BM_MeshRewriteAndRefresh);

void BM_PlainCopyOfTheBytes(benchmark::State& state)
{
    std::vector<Vector3f> p(kRewriteVertices, Vector3f(1, 2, 3)), store(kRewriteVertices), device(kRewriteVertices);
    float t = 0;
    for (auto _ : state)
    {
        p[0].x = (t += 1.0f);
        std::memcpy(store.data(), p.data(), p.size() * sizeof(Vector3f));
        std::memcpy(device.data(), store.data(), store.size() * sizeof(Vector3f));
        benchmark::DoNotOptimize(device.data());
        // Makes the compiler treat the written memory as observed, so the copies cannot be dropped
        // as dead stores.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRewriteVertices);
}
BENCHMARK(BM_PlainCopyOfTheBytes);

// ---- Kernels ----

const int kKernelVertices = 1024;

void RunKernel(benchmark::State& state, bool multiStream)
{
    Device();
    // Built on first use and shared by both kernel benchmarks, so they read identical input. 32 x
    // 32 vertices is exactly kKernelVertices; changing one without the other would break the
    // match.
    static Mesh* s_Mesh = Grid(32);
    const VertexData& data = s_Mesh->GetVertexData();
    // An output vertex takes 36 bytes: 12 for position, 12 for normal, 4 for colour and 8 for one
    // uv. That is 36,864 bytes for 1,024 vertices, plus 64 spare.
    std::vector<uint8_t> out(size_t(kKernelVertices) * 36 + 64);
    Matrix4x4f m;
    // The quaternion is a 45 degree turn about the y axis (sine and cosine of 22.5 degrees),
    // combined with a uniform scale of 2 and a translation.
    m.SetTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.3826834f, 0, 0.9238795f), Vector3f(2, 2, 2));
    for (auto _ : state)
    {
        // The multi-stream flag sends the same channels through the generic loop.
        TransformVerticesStridedARM(data.MakeStrideIterator<Vector3f>(kShaderChannelVertex),
                                    data.MakeStrideIterator<Vector3f>(kShaderChannelNormal),
                                    data.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor),
                                    data.MakeStrideIterator<Vector2f>(kShaderChannelTexCoord0), StrideIterator<Vector2f>(),
                                    StrideIterator<Vector4f>(), out.data(), m, kKernelVertices, multiStream);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kKernelVertices);
}

void BM_TransformVectorRoutine(benchmark::State& state) { RunKernel(state, false); }
BENCHMARK(BM_TransformVectorRoutine);
void BM_TransformGenericLoop(benchmark::State& state) { RunKernel(state, true); }
BENCHMARK(BM_TransformGenericLoop);

// ---- Decoding ----

std::vector<uint8_t>& StoredGrid(bool compressed)
{
    // One cached byte stream per variant, raw at index 0 and compressed at index 1. An empty
    // vector means not built yet, so serialization runs once per variant and outside the timed
    // loop.
    static std::vector<uint8_t> s_Bytes[2];
    std::vector<uint8_t>& bytes = s_Bytes[compressed ? 1 : 0];
    if (bytes.empty())
    {
        // 100 x 100 gives the 10,000 vertices that RunRead uses as its item count.
        Mesh* mesh = Grid(100);
        // Must come before the write, because the setting decides the form in which the mesh is
        // stored.
        mesh->SetMeshCompression(compressed ? 2 : 0);
        WriteObjectToVector(*mesh, &bytes);
        DestroySingleObject(mesh);
    }
    return bytes;
}

void RunRead(benchmark::State& state, bool compressed)
{
    // Has to precede StoredGrid, which produces a mesh itself on its first call.
    Device();
    const std::vector<uint8_t>& bytes = StoredGrid(compressed);
    Mesh* mesh = MakeMesh();
    for (auto _ : state)
    {
        // Reads into the same mesh every time, so the loop times decoding over existing contents
        // and not object creation.
        ReadObjectFromVector(mesh, bytes);
        benchmark::DoNotOptimize(mesh->GetVertexData().GetDataPtr());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
    state.counters["stored bytes"] = double(bytes.size());
    DestroySingleObject(mesh);
}

void BM_ReadRawMesh10k(benchmark::State& state) { RunRead(state, false); }
BENCHMARK(BM_ReadRawMesh10k);
void BM_DecodeCompressedMesh10k(benchmark::State& state) { RunRead(state, true); }
BENCHMARK(BM_DecodeCompressedMesh10k);

// ---- Batched mesh renderers ----

const int kBatchInstances = 500;
// Carries the chosen mode to the settings query, whose lambda captures nothing and so reads it
// from here.
bool s_DynamicBatching = true;

void RunRenderMultiple(benchmark::State& state, bool dynamicBatching)
{
    NullGfxDevice& device = Device();
    s_DynamicBatching = dynamicBatching;
    SetMeshRenderingSettingsQuery([] {
        MeshRenderingSettings settings;
        settings.enableDynamicBatching = s_DynamicBatching;
        return settings;
    });
    Mesh* mesh = Grid(4); // 16 vertices, 18 triangles
    std::vector<MeshRenderer*> renderers;
    std::vector<BatchInstanceData> instances;
    for (int i = 0; i < kBatchInstances; ++i)
    {
        MeshRenderer* renderer = static_cast<MeshRenderer*>(
            Object::Produce(kMeshRendererClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
        renderer->SetSharedMesh(mesh);
        Matrix4x4f m;
        m.SetTranslate(Vector3f(float(i), 0, 0));
        // The entry holds a raw pointer to its renderer, so the renderers must outlive the timed
        // loop. The matrix is a pure translation, which agrees with the no-scale transform type.
        instances.push_back({m, renderer, 0, kTransformTypeNoScale});
        renderers.push_back(renderer);
    }
    ChannelAssigns channels;
    for (int c : {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelTexCoord0})
        channels.Bind(ShaderChannel(c), GetDefaultVertexComponent(c));
    for (auto _ : state)
    {
        MeshRenderer::RenderMultiple(instances.data(), instances.size(), channels);
        device.ClearCallLog();
    }
    state.SetItemsProcessed(state.iterations() * kBatchInstances);
    // Renderers go before the mesh they all share, and the settings query is then reset so that it
    // does not stay installed after this run.
    for (MeshRenderer* renderer : renderers)
        DestroySingleObject(renderer);
    DestroySingleObject(mesh);
    SetMeshRenderingSettingsQuery(nullptr);
}

void BM_RenderMultiple500DynamicBatching(benchmark::State& state) { RunRenderMultiple(state, true); }
BENCHMARK(BM_RenderMultiple500DynamicBatching);
void BM_RenderMultiple500OneByOne(benchmark::State& state) { RunRenderMultiple(state, false); }
BENCHMARK(BM_RenderMultiple500OneByOne);

// ---- CPU skinning ----

const int kSkinVertices = 2000;

void RunSkinning(benchmark::State& state, bool kernels)
{
    // Ten floats a vertex: three for position, three for normal and four for tangent. This matches
    // the 40-byte stride and the offsets 12 and 24 set below.
    std::vector<float> in(size_t(kSkinVertices) * 10), out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin(float(i) * 0.37f);
    std::vector<BoneInfluence> influences(kSkinVertices);
    // The weights add up to 1 and the four bones always differ. Vertex 10, for example, uses bones
    // 10, 13, 1 and 5, the last two wrapped round by the modulo.
    for (int v = 0; v < kSkinVertices; ++v)
        influences[size_t(v)] = {{0.4f, 0.3f, 0.2f, 0.1f}, {v % 16, (v + 3) % 16, (v + 7) % 16, (v + 11) % 16}};
    Matrix4x4f poses[16];
    for (int b = 0; b < 16; ++b)
        poses[b].SetTranslate(Vector3f(float(b), 0, 0));
    // Only raw pointers are stored here, so the vectors and the pose array must stay alive and
    // must not be resized while skinning runs.
    SkinMeshInfo info;
    info.inVertices = in.data();
    info.outVertices = out.data();
    info.inStride = info.outStride = 40;
    info.vertexCount = kSkinVertices;
    info.normalOffset = 12;
    info.tangentOffset = 24;
    info.bonesPerVertex = 4;
    info.compactSkin = influences.data();
    info.cachedPose = poses;
    info.boneCount = 16;
    for (auto _ : state)
    {
        // The mode is tested once per pass over 2,000 vertices, so its cost is negligible, and
        // both variants work on the same input.
        if (kernels)
            Deformation::SkinMeshOptimizedMobile(info);
        else
            Deformation::SkinMesh(info);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSkinVertices);
}

void BM_Skin2000Vertices4BonesVectorKernels(benchmark::State& state) { RunSkinning(state, true); }
BENCHMARK(BM_Skin2000Vertices4BonesVectorKernels);
void BM_Skin2000Vertices4BonesGenericLoops(benchmark::State& state) { RunSkinning(state, false); }
BENCHMARK(BM_Skin2000Vertices4BonesGenericLoops);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
