// Scene queries and cooking: 1,000 short segments (as a particle system casts them) through one batched
// test against 1,000 single casts of the ray-cast interface, over a field of 400 boxes; and cooking a
// 10,000-triangle mesh through the engine against the kit's cook of the already extracted arrays.
#include <benchmark/benchmark.h>

#include "bench/RatioRounds.h"

#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Dynamics/MeshCooking.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Interfaces/IRaycast.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Runs two pairs of benchmarks on one engine start: batched segments against single ray casts, and
// mesh cooking through the engine against cooking in the kit. Each benchmark calls StartEngine
// itself, so any subset can be selected on the command line. Segments gives both query benchmarks
// the same input and GridMesh gives both cooking benchmarks the same mesh, which is what makes
// each pair comparable. The boxes, the manager and the mesh stay alive until the process ends.
bool Quiet(LogType, const char*, va_list) { return false; }

template<class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

void StartEngine()
{
    // The library may call a benchmark function several times while it settles on an iteration
    // count. Without this guard each call would add another manager and 400 more boxes.
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    RuntimeInitialize();
    // Classes are registered and then initialized before the first Make, which asks for an object
    // by class ID.
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    ManagerContextInitializeClasses();
    SetLogEntryHandler(&Quiet);
    PhysicsManager* manager = Make<PhysicsManager>();
    manager->Reset();
    SetManagerPtrInContext(kPhysicsManager, manager);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);

    // A 20 x 20 field of static boxes, 2 apart.
    for (int i = 0; i < 400; ++i)
    {
        Velto::GameObject* go = Make<Velto::GameObject>();
        go->Reset();
        Transform* transform = Make<Transform>();
        transform->Reset();
        go->AddComponentInternal(transform);
        go->AwakeFromLoad(kDefaultAwakeFromLoad);
        go->Activate();
        // The remainder gives the column and the integer quotient the row: i = 45 lands at x = 10,
        // z = 4. The position is set before the box is attached, so the collider joins an object
        // that is already in place.
        transform->SetPosition(Vector3f(float(i % 20) * 2, 0, float(i / 20) * 2));
        BoxCollider* box = Make<BoxCollider>();
        box->Reset();
        go->AddComponentInternal(box);
    }
}

// Particle-like segments: short steps downwards over a 10 x 10 corner of the field.
std::vector<BatchedRaycast> Segments()
{
    std::vector<BatchedRaycast> segments;
    for (unsigned i = 0; i < 1000; ++i)
    {
        // Forty steps in x by twenty-five in z: i = 85 gives x = 1.25 and z = 0.8, and the largest
        // values are 9.75 and 9.6.
        const float x = float(i % 40) * 0.25f, z = float(i / 40) * 0.4f;
        segments.push_back(BatchedRaycast{i, {x, 0.8f, z}, {x, 0.3f, z}});
    }
    return segments;
}

void BM_BatchIntersect1000(benchmark::State& state)
{
    StartEngine();
    const std::vector<BatchedRaycast> segments = Segments();
    // One slot per segment, because BatchIntersect receives a bare pointer and every segment may
    // hit.
    std::vector<BatchedRaycastResult> results(segments.size());
    int hits = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(hits = GetRaycastInterface()->BatchIntersect(segments, results.data(), ~0u, false));
    // Compare this with the same counter of the single casts to see whether both ways found as
    // many hits.
    state.counters["hits"] = hits;
}
BENCHMARK(BM_BatchIntersect1000)->Unit(benchmark::kMicrosecond);

void BM_SingleCasts1000(benchmark::State& state)
{
    StartEngine();
    const std::vector<BatchedRaycast> segments = Segments();
    int hits = 0;
    for (auto _ : state)
    {
        // Reset on each pass so the counter reports the hits of one pass instead of a sum over all
        // iterations.
        hits = 0;
        for (const BatchedRaycast& s : segments)
        {
            HitInfo info;
            // The fixed downward direction and the length start y minus end y (0.8 - 0.3 = 0.5)
            // hold only for vertical segments. Slanted ones would need a normalized direction and
            // their full length.
            const Ray ray(Vector3f(s.start[0], s.start[1], s.start[2]), Vector3f(0, -1, 0));
            hits += GetRaycastInterface()->Raycast(ray, s.start[1] - s.end[1], -1, info);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_SingleCasts1000)->Unit(benchmark::kMicrosecond);

// A 71 x 71 grid: 10,082 triangles.
Mesh* GridMesh()
{
    static Mesh* s_Mesh = nullptr;
    if (s_Mesh)
        return s_Mesh;
    // 72 vertices a side make 71 x 71 cells of two triangles. The 5,184 vertices also fit the
    // 16-bit indices used by the kit benchmark.
    const int n = 72;
    std::vector<Vector3f> positions;
    // The heights cycle through 0 to 0.4 so that the grid is not flat: x = 2, z = 1 gives 17 % 5 =
    // 2, so 0.2.
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            positions.push_back(Vector3f(float(x), float((x * 7 + z * 3) % 5) * 0.1f, float(z)));
    std::vector<uint32_t> indices;
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x)
        {
            // The four corners of a cell: the first has a = 0, b = 1, c = 72, d = 73 and yields
            // triangles (0, 72, 1) and (1, 72, 73). They share the edge b-c and wind the same way,
            // both facing up.
            const uint32_t a = uint32_t(z * n + x), b = a + 1, c = a + uint32_t(n), d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    s_Mesh = Make<Mesh>();
    s_Mesh->SetVertices(positions.data(), positions.size());
    s_Mesh->SetSubMeshCount(1);
    s_Mesh->SetIndices(indices.data(), unsigned(indices.size()), 0, kPrimitiveTriangles);
    return s_Mesh;
}

void BM_CookMeshThroughEngine(benchmark::State& state)
{
    StartEngine();
    Mesh* mesh = GridMesh();
    for (auto _ : state)
    {
        auto* kitMesh = static_cast<NxTriangleMesh*>(CreateNxMeshFromVeltoMesh(mesh, false, Matrix4x4f::identity, 0));
        // Released inside the timed loop, as in the kit benchmark, so meshes do not pile up and
        // both sides pay for it.
        GetDynamicsSDK()->releaseTriangleMesh(*kitMesh);
    }
    state.counters["triangles"] = double(mesh->GetPrimitiveCount());
}
BENCHMARK(BM_CookMeshThroughEngine)->Unit(benchmark::kMillisecond);

void BM_CookExtractedArraysInKit(benchmark::State& state)
{
    StartEngine();
    Mesh* mesh = GridMesh();
    dynamic_array<Vector3f> vertices;
    dynamic_array<uint16_t> indices, remap;
    // Extraction happens once, ahead of the loop, so only the engine variant can pay for it per
    // iteration.
    ExtractDataFromMesh(*mesh, vertices, indices, remap);
    NxTriangleMeshDesc desc;
    desc.numVertices = NxU32(vertices.size());
    desc.numTriangles = NxU32(indices.size() / 3);
    // The strides are three 4-byte floats per point and three 2-byte indices per triangle. The
    // descriptor points into the two arrays, which must not be resized or freed while it is in
    // use.
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 6;
    desc.points = vertices.data();
    desc.triangles = indices.data();
    // Must match the uint16_t index array; without it the cooker would read the indices as 32-bit.
    desc.flags = NX_MF_16_BIT_INDICES;
    for (auto _ : state)
    {
        // A new stream for each cook: the cooker writes it and createTriangleMesh reads it back,
        // so leftovers from an earlier cook must not be in it.
        NxMemoryStream stream;
        NxCookTriangleMesh(desc, stream);
        NxTriangleMesh* kitMesh = GetDynamicsSDK()->createTriangleMesh(stream);
        GetDynamicsSDK()->releaseTriangleMesh(*kitMesh);
    }
}
BENCHMARK(BM_CookExtractedArraysInKit)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
