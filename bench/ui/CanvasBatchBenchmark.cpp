// The canvas rebuild per frame: 1,000 overlapping quad elements over 5 materials given depths, sorted, cut
// into batches and baked into the batch mesh, against a plain copy of the same vertices into one mesh.
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/UI/CanvasBatching.h"
#include "bench/EngineStart.h"

namespace
{
// Compares batching a canvas with merely moving the same vertices into a mesh. Scene() builds one
// set of quads and the instructions that point at them, and both benchmarks read it without
// changing it. BM_CanvasRebuild passes the instructions to the batcher, while BM_PlainMeshCopy
// splits the vertices into channel arrays and sets them on a mesh of its own. Both report elements
// per second, so their rates can be compared directly.
const int kElements = 1000;
const int kMaterials = 5;

// The instructions hold raw pointers into the vertices, so the vertex array must not be resized
// once the scene is built. A copy of the scene would still point into the original.
struct CanvasScene
{
    std::vector<UI::UIVertex> vertices;
    std::vector<UI::UIInstruction> instructions;
};

// Quads of 20 x 20 on a 10-unit grid of 40 columns: each overlaps its neighbours.
const CanvasScene& Scene()
{
    static CanvasScene* s_Scene = nullptr;
    if (s_Scene != nullptr)
        return *s_Scene;
    bench::StartQuietEngineOnNullDevice();
    s_Scene = new CanvasScene();
    s_Scene->vertices.resize(size_t(kElements) * 4, UI::DefaultUIVertex());
    for (int i = 0; i < kElements; ++i)
    {
        // Element 41 lands in column 1 of row 1, at (10, 10). The 1,000 elements fill 25 rows.
        const float x = float(i % 40) * 10.0f, y = float(i / 40) * 10.0f;
        const Vector3f corners[4] = {Vector3f(x, y, 0), Vector3f(x, y + 20, 0), Vector3f(x + 20, y + 20, 0),
                                     Vector3f(x + 20, y, 0)};
        for (int v = 0; v < 4; ++v)
            s_Scene->vertices[size_t(i) * 4 + size_t(v)].position = corners[v];
        UI::UIInstruction instruction;
        // Materials run from 1 to 5. Neighbours in a row differ, but 40 columns is a multiple of
        // 5, so elements directly above one another share a material.
        instruction.material = 1 + i % kMaterials;
        instruction.renderOrder = i;
        instruction.rect = Rectf(x, y, 20, 20);
        instruction.vertexCount = 4;
        s_Scene->instructions.push_back(instruction);
    }
    for (int i = 0; i < kElements; ++i)
        s_Scene->instructions[size_t(i)].vertices = &s_Scene->vertices[size_t(i) * 4];
    return *s_Scene;
}

void BM_CanvasRebuild(benchmark::State& state)
{
    const CanvasScene& scene = Scene();
    // The outputs live across iterations, so each rebuild after the first is handed the previous
    // result. They are destroyed once, after the loop.
    UI::BatchOutputs outputs;
    for (auto _ : state)
    {
        UI::CreateBatchOutput(scene.instructions.data(), kElements, 1.0f, outputs);
        benchmark::DoNotOptimize(outputs.size());
    }
    UI::DestroyBatchOutput(outputs);
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_CanvasRebuild);

// The reference: the same vertices into one mesh, channel by channel, with one quad index list.
void BM_PlainMeshCopy(benchmark::State& state)
{
    const CanvasScene& scene = Scene();
    Mesh* mesh = static_cast<Mesh*>(Object::Produce(kMeshClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    mesh->Reset();
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    const size_t n = scene.vertices.size();
    std::vector<Vector3f> positions(n), normals(n);
    std::vector<ColorRGBA32> colours(n);
    std::vector<Vector2f> uv0(n), uv1(n);
    std::vector<Vector4f> tangents(n);
    std::vector<uint16_t> indices;
    // Each quad becomes two triangles; the second quad, for example, gives 4, 5, 6, 6, 7, 4. The
    // highest index is 3,999, and 16-bit indices would stop being enough above 16,384 elements.
    for (size_t v = 0; v < n; v += 4)
        for (uint16_t k : {0, 1, 2, 2, 3, 0})
            indices.push_back(uint16_t(v + k));
    for (auto _ : state)
    {
        // Splitting the vertices into channels is timed too, since the mesh takes each channel as
        // a separate array.
        for (size_t i = 0; i < n; ++i)
        {
            const UI::UIVertex& vertex = scene.vertices[i];
            positions[i] = vertex.position;
            normals[i] = vertex.normal;
            colours[i] = vertex.color;
            uv0[i] = vertex.uv0;
            uv1[i] = vertex.uv1;
            tangents[i] = vertex.tangent;
        }
        mesh->SetVertices(positions.data(), n);
        mesh->SetNormals(normals.data(), n);
        mesh->SetColors(colours.data(), n);
        mesh->SetUv(0, uv0.data(), n);
        mesh->SetUv(1, uv1.data(), n);
        mesh->SetTangents(tangents.data(), n);
        mesh->SetSubMeshCount(1, false);
        mesh->SetIndicesComplex(indices.data(), unsigned(indices.size()), 0, kPrimitiveTriangles, kMeshIndices16Bit);
        benchmark::DoNotOptimize(mesh->GetVertexCount());
    }
    // The mesh was produced by hand and belongs to this benchmark, so it is destroyed explicitly.
    DestroySingleObject(mesh);
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_PlainMeshCopy);
} // namespace

BENCHMARK_MAIN();
