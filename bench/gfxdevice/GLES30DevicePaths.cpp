// The OpenGL ES 3.0 device on Mesa's software renderer (headless EGL):
// - 1,000 dynamic chunks a frame (100 vertices of position and normal each, drawn as a strip) written
//   straight into mapped pooled buffers, against the same chunks written to CPU memory and uploaded
//   (buffer mapping switched off);
// - transform-feedback skinning of a 20,000-vertex 4-bone mesh with 32 bones (palette upload, the pass,
//   glFinish) against the CPU skinner on one thread.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/MeshSkinning.h"
#include "Runtime/GfxDevice/opengles30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/opengles30/TransformFeedbackSkinningGLES30.h"
#include "Runtime/GfxDevice/opengles30/VBOGLES30.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/BenchParts.h"

namespace
{
// Measures two jobs of the device, each against its CPU-side counterpart, with glFinish ending
// every iteration that uses GL. The chunk benchmarks share DrawChunks and differ only in a
// capability flag they set before the loop. The skinning benchmarks share the vertices, influences
// and poses in s_Skin, which BuildSkinnedMesh makes after the device exists and before the
// benchmarks start. Main returns the buffer and the skinning info to the device before it deletes
// either the mesh or the device.
const int kChunks = 1000;
const int kChunkVertices = 100;
const int kSkinVertices = 20000;
const int kBones = 32;

GfxDeviceGLES30* s_Device = nullptr;

void DrawChunks()
{
    DynamicVBO& dynamic = s_Device->GetDynamicVBO();
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    channels.Bind(kShaderChannelNormal, kVertexCompNormal);
    // One bit per channel. Position and normal take three floats each, which is why the write
    // pointer below moves on by 6 floats, or 24 bytes, per vertex.
    const uint32_t mask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal);
    for (int c = 0; c < kChunks; ++c)
    {
        void* vertices = nullptr;
        // The index count of 0 and the null index pointer ask for a strip without indices. The
        // memory is written between this call and ReleaseChunk.
        dynamic.GetChunk(mask, kChunkVertices, 0, DynamicVBO::kDrawTriangleStrip, &vertices, nullptr);
        float* out = static_cast<float*>(vertices);
        for (int v = 0; v < kChunkVertices; ++v, out += 6)
        {
            // Odd and even vertices form the two edges of a thin strip, and the chunk number
            // shifts it sideways, repeating every 100 chunks. For c = 250 and v = 3, x is 0.01 -
            // 0.9 + 0.05 = -0.84 and y is 0.001.
            out[0] = float(v % 2) * 0.01f - 0.9f + 0.001f * float(c % 100);
            out[1] = float(v / 2) * 0.001f;
            out[2] = 0.0f;
            out[3] = out[4] = 0.0f;
            out[5] = 1.0f;
        }
        // Releasing states how many vertices were written and ends the writing, so it has to come
        // before the draw.
        dynamic.ReleaseChunk(kChunkVertices, 0);
        dynamic.DrawChunk(channels);
    }
    s_Device->EndFrame();
    // Waits until GL has finished, so the time covers the drawing as well as the submission.
    gles::gGL->glFinish();
}

void BM_DynamicChunksMapped(benchmark::State& state)
{
    // Set here too, so the result does not depend on which benchmark ran before.
    gGraphicsCaps.gles.hasMapBufferRange = true;
    for (auto _ : state)
        DrawChunks();
    state.SetItemsProcessed(state.iterations() * kChunks);
}
BENCHMARK(BM_DynamicChunksMapped)->Unit(benchmark::kMillisecond);

void BM_DynamicChunksFromCPUMemory(benchmark::State& state)
{
    gGraphicsCaps.gles.hasMapBufferRange = false;
    for (auto _ : state)
        DrawChunks();
    // Puts the flag back so that benchmarks run later see mapping switched on again.
    gGraphicsCaps.gles.hasMapBufferRange = true;
    state.SetItemsProcessed(state.iterations() * kChunks);
}
BENCHMARK(BM_DynamicChunksFromCPUMemory)->Unit(benchmark::kMillisecond);

// ---- Skinning --------------------------------------------------------------------------------------

struct SkinnedMesh
{
    std::vector<float> vertices; // position, normal: 24 bytes
    std::vector<BoneInfluence> influences;
    std::vector<Matrix4x4f> poses;
    std::vector<float> cpuOut;
    // The struct has no destructor for these two pointers; main hands them back to the device
    // before deleting the struct.
    GLES3VBO* vbo = nullptr;
    GPUSkinningInfo* info = nullptr;

    SkinnedMesh()
    {
        for (int v = 0; v < kSkinVertices; ++v)
        {
            const float a = float(v) * 0.01f;
            // Points lie on a unit circle with z cycling from 0 to 0.99. The normal repeats x and
            // y with z at 0, so it points outwards and has unit length.
            const float p[6] = {std::cos(a), std::sin(a), float(v % 100) * 0.01f, std::cos(a), std::sin(a), 0.0f};
            vertices.insert(vertices.end(), p, p + 6);
            // The weights add up to 1, and the modulo keeps the indices within the 32 bones:
            // vertex 30 uses bones 30, 31, 0 and 1.
            influences.push_back({{0.4f, 0.3f, 0.2f, 0.1f}, {v % kBones, (v + 1) % kBones, (v + 2) % kBones, (v + 3) % kBones}});
        }
        for (int b = 0; b < kBones; ++b)
        {
            Matrix4x4f m;
            m.SetIdentity();
            // Element 12 is the x translation of a matrix stored by columns, so bone b shifts by
            // 0.01 * b. Vertex 0 blends bones 0 to 3 and moves by 0.003 + 0.004 + 0.003 = 0.01.
            m.GetPtr()[12] = 0.01f * float(b);
            poses.push_back(m);
        }
        // As many floats as the source, so the CPU skinner can write with the same 24-byte stride.
        cpuOut.resize(vertices.size());
    }
};

SkinnedMesh* s_Skin = nullptr;

void BuildSkinnedMesh()
{
    s_Skin = new SkinnedMesh();
    // Only the layout and the vertex count are filled in; no source vertices are attached, because
    // this buffer is the destination of the skinning pass.
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    // The normal starts at byte 12, right after the three position floats in the same stream.
    data.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal);
    data.streams[0].stride = 24;
    data.vertexCount = kSkinVertices;
    s_Skin->vbo = static_cast<GLES3VBO*>(s_Device->CreateVBO());
    s_Skin->vbo->UpdateVertexData(data);
    s_Skin->info = s_Device->CreateGPUSkinningInfo();
    s_Skin->info->SetVertexCount(kSkinVertices);
    s_Skin->info->SetChannelMap(GPUSkinningInfo::kChannelPosition | GPUSkinningInfo::kChannelNormal);
    s_Skin->info->SetStride(24);
    s_Skin->info->SetDestVBO(s_Skin->vbo);
    s_Skin->info->SetBonesPerVertex(4);
    // The arrays arrive as bare pointers, so the count, stride and bones per vertex set above have
    // to describe them correctly.
    s_Skin->info->UpdateSourceData(s_Skin->vertices.data(), s_Skin->influences.data(), true);
}

void BM_SkinTransformFeedback(benchmark::State& state)
{
    for (auto _ : state)
    {
        // The poses do not change between iterations, but they are sent each time so that the
        // palette upload is part of the measured cost.
        s_Device->UpdateSkinBonePoses(s_Skin->info, kBones, s_Skin->poses.data());
        s_Device->SkinOnGPU(s_Skin->info, true);
        s_Device->EndFrame();
        // Without the wait, the loop could time little more than the queueing of the pass.
        gles::gGL->glFinish();
    }
    state.SetItemsProcessed(state.iterations() * kSkinVertices);
}
BENCHMARK(BM_SkinTransformFeedback)->Unit(benchmark::kMillisecond);

void BM_SkinOnCPU(benchmark::State& state)
{
    SkinMeshInfo info;
    info.inVertices = s_Skin->vertices.data();
    // The output goes to its own array, so the source stays intact and every iteration deforms the
    // same input.
    info.outVertices = s_Skin->cpuOut.data();
    info.inStride = info.outStride = 24;
    info.vertexCount = kSkinVertices;
    info.normalOffset = 12;
    info.bonesPerVertex = 4;
    info.compactSkin = s_Skin->influences.data();
    info.cachedPose = s_Skin->poses.data();
    info.boneCount = kBones;
    for (auto _ : state)
    {
        DeformSkinnedMesh(info);
        benchmark::DoNotOptimize(s_Skin->cpuOut.data());
    }
    state.SetItemsProcessed(state.iterations() * kSkinVertices);
}
BENCHMARK(BM_SkinOnCPU)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    MemoryManager::StaticInitialize();
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("EGL_PLATFORM", "surfaceless", 0);
    gles::EGLContextHost host;
    // Both a version 3 context and the ES 3 entry points are required. Failing either ends the
    // program with 0 before a device is created.
    if (!host.Create(3, 64, 64) || !gles::HasES3Functions(host.GetFunctions()))
    {
        printf_console("no headless OpenGL ES 3.0 context: %s\n", host.GetLastError().c_str());
        return 0;
    }
    GfxDevice* created = CreateGLES30GfxDevice();
    if (created == nullptr)
        return 0;
    s_Device = static_cast<GfxDeviceGLES30*>(created);
    SetGfxDevice(s_Device);
    SetRealGfxDevice(s_Device);
    s_Device->SetViewport(0, 0, 64, 64);
    // Needs s_Device, and the skinning benchmarks dereference s_Skin unchecked, so it sits between
    // device creation and RunBenchmarks.
    BuildSkinnedMesh();

    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();
    // The info has the buffer as its destination, so it is given back first.
    s_Device->DeleteGPUSkinningInfo(s_Skin->info);
    s_Device->DeleteVBO(s_Skin->vbo);
    delete s_Skin;
    SetRealGfxDevice(nullptr);
    SetGfxDevice(nullptr);
    delete s_Device;
    return 0;
}
