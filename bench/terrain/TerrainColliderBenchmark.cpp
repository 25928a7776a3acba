// The terrain collider's physics side: building the kit height field of a 513 x 513 heightmap, reloading
// it in place (the awake step after new heights), and ray casts straight down against the field compared
// with the same casts against one flat kit box of the field's extent.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Terrain/TerrainCollider.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
bool QuietTerrainColliderLog(LogType, const char*, va_list) { return false; }

template<class T>
T* MakeObject()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

struct Inputs
{
    TerrainData* terrain = nullptr;
    TerrainCollider* collider = nullptr;
    NxActor* box = nullptr;
};

Inputs& GetInputs()
{
    static Inputs s_Inputs;
    if (s_Inputs.terrain)
        return s_Inputs;
    RuntimeInitialize();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    Object::CallInitializeClass();
    ManagerContextInitializeClasses();
    SetLogEntryHandler(&QuietTerrainColliderLog);
    PhysicsManager* manager = MakeObject<PhysicsManager>();
    manager->Reset();
    SetManagerPtrInContext(kPhysicsManager, manager);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);

    // Rolling hills over 513 x 513 samples, 2 m apart, 600 m high; the terrain on its right half (x >= 0) and
    // the box of the same extent on the left (x < 0), far enough apart that no ray sees both.
    const int side = 513;
    std::vector<SInt16> heights(size_t(side) * side);
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
            heights[size_t(x) * side + z] = SInt16(16000 + 8000 * std::sin(x * 0.031f) * std::cos(z * 0.027f));
    s_Inputs.terrain = MakeObject<TerrainData>();
    s_Inputs.terrain->GetHeightmap().SetScale(Vector3f(2, 600, 2));
    s_Inputs.terrain->GetHeightmap().SetHeights(5, heights);

    Velto::GameObject* go = MakeObject<Velto::GameObject>();
    go->Reset();
    Transform* transform = MakeObject<Transform>();
    transform->Reset();
    go->AddComponentInternal(transform);
    go->AwakeFromLoad(kDefaultAwakeFromLoad);
    go->Activate();
    s_Inputs.collider = MakeObject<TerrainCollider>();
    s_Inputs.collider->Reset();
    go->AddComponentInternal(s_Inputs.collider);
    s_Inputs.collider->SetTerrainData(s_Inputs.terrain);

    NxBoxShapeDesc box;
    box.dimensions = NxVec3(512, 1, 512);
    NxActorDesc actor;
    actor.globalPose.t = NxVec3(-2000, 299, 512);
    actor.shapes.push_back(&box);
    s_Inputs.box = GetDynamicsScene()->createActor(actor);
    return s_Inputs;
}

void BM_BuildHeightField513(benchmark::State& state)
{
    Heightmap& heightmap = GetInputs().terrain->GetHeightmap();
    for (auto _ : state)
    {
        NxHeightFieldDesc desc;
        std::vector<UInt32> samples;
        heightmap.BuildDesc(desc, samples);
        NxHeightField* field = GetDynamicsSDK()->createHeightField(desc);
        benchmark::DoNotOptimize(field);
        GetDynamicsSDK()->releaseHeightField(*field);
    }
}
BENCHMARK(BM_BuildHeightField513)->Unit(benchmark::kMillisecond);

// The asset's awake step: the same field reloaded with the samples, and the collider re-created on it.
void BM_ReloadHeightField513(benchmark::State& state)
{
    Inputs& inputs = GetInputs();
    for (auto _ : state)
        inputs.terrain->GetHeightmap().AwakeFromLoad();
    state.counters["shape"] = inputs.collider->GetShape() ? 1 : 0;
}
BENCHMARK(BM_ReloadHeightField513)->Unit(benchmark::kMillisecond);

template<bool kTerrain>
void RaysDown(benchmark::State& state)
{
    GetInputs();
    NxScene& scene = *GetDynamicsScene();
    size_t hits = 0, rays = 0;
    uint32_t seed = 12345;
    for (auto _ : state)
    {
        for (int i = 0; i < 1000; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            const float u = float(seed >> 8) / float(1 << 24);
            seed = seed * 1664525u + 1013904223u;
            const float v = float(seed >> 8) / float(1 << 24);
            const float x = kTerrain ? u * 1024 : -2000 - 512 + u * 1024;
            NxRaycastHit hit;
            const NxRay ray(NxVec3(x, 1000, v * 1024), NxVec3(0, -1, 0));
            hits += scene.raycastClosestShape(ray, NX_ALL_SHAPES, hit, 0xFFFFFFFFu, 2000) != nullptr;
        }
        rays += 1000;
    }
    state.counters["hitRate"] = rays ? double(hits) / double(rays) : 0;
    state.SetItemsProcessed(int64_t(rays));
}

void BM_RaysDownOnTheTerrain1000(benchmark::State& state) { RaysDown<true>(state); }
void BM_RaysDownOnAFlatBox1000(benchmark::State& state) { RaysDown<false>(state); }
BENCHMARK(BM_RaysDownOnTheTerrain1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaysDownOnAFlatBox1000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
