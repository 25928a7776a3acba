// Carving on the hole floor: re-cutting one tile under 1, 4 and 16 obstacles, and a frame with 10 moving
// carving obstacles, each against restoring the same baked tiles alone.
#include <benchmark/benchmark.h>

#include "bench/EngineStart.h"
#include "bench/RatioRounds.h"

#include <vector>

#include "External/Recast/Detour/DetourNavMesh.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshCarving.h"
#include "Runtime/NavMesh/NavMeshManager.h"
#include "Runtime/NavMesh/NavMeshObstacle.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Tools/DataBuilder/NavMeshData.h"

namespace
{
// Times cutting obstacles out of baked navigation tiles beside restoring the same tiles, so the
// difference is the price of the cut. One benchmark calls the tile cutter directly on a mesh,
// another drives the whole carving system through game objects that move, and the last only
// restores. Each starts the engine here first, which happens once however often the benchmarks are
// entered, then makes its own mesh asset and destroys it at the end.
void StartEngineObjects()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    bench::StartQuietEngine();
}

// Obstacles of tile (0, 0) (x and z from -20 to 0), outside the hole.
std::vector<NavMeshCarveData> TileObstacles(int count)
{
    std::vector<NavMeshCarveData> out;
    for (int i = 0; i < count; ++i)
    {
        NavMeshCarveData data;
        // Rows of four, 2.5 units apart, each box turned 0.3 radians further. Obstacle 5 stands at
        // -15.5, -15.5 and obstacle 15 at -10.5, -10.5, so all sixteen stay inside the tile.
        data.transform.SetTRS(Vector3f(-18.0f + float(i % 4) * 2.5f, 0.0f, -18.0f + float(i / 4) * 2.5f),
                              AxisAngleToQuaternion(Vector3f(0, 1, 0), 0.3f * float(i)), Vector3f(1, 1, 1));
        data.size = Vector3f(0.6f, 1.0f, 0.4f);
        out.push_back(data);
    }
    return out;
}

// range(0) obstacles cut out of slot 0 after restoring it; range(1) = 0 restores only.
void BM_RecarveOneTile(benchmark::State& state)
{
    StartEngineObjects();
    NavMesh* asset = MakeHoleFloorNavMesh();
    // Create comes first because the internal mesh is dereferenced on the next line.
    asset->Create();
    dtNavMesh& store = *asset->GetInternalNavMesh();
    const dynamic_array<uint8_t>& baked = asset->GetMeshData();
    const std::vector<NavMeshCarveData> obstacles = TileObstacles((int)state.range(0));
    const bool cut = state.range(1) != 0;
    for (auto _ : state)
    {
        // Each round starts from the baked tile, never from the previous round's cut, and the {1,
        // 0} row times this step alone.
        store.restoreTile(baked.data(), (int)baked.size(), 0);
        if (cut)
            NavMeshCarving::CarveNavMeshTile(store.getTile(0), store, (int)obstacles.size(), obstacles.data(),
                                             baked.data(), (int)baked.size(), 0);
    }
    // Read before the asset goes, since store and baked both refer into it.
    state.counters["polys"] = store.getTile(0)->header->polyCount;
    DestroySingleObject(asset);
}
BENCHMARK(BM_RecarveOneTile)
    ->Args({1, 0})->Args({1, 1})->Args({4, 1})->Args({16, 1})
    ->Unit(benchmark::kMicrosecond);

// A frame of the carving system with 10 carving obstacles each moving past its threshold.
void BM_CarveFrameTenMovingObstacles(benchmark::State& state)
{
    StartEngineObjects();
    NavMesh* asset = MakeHoleFloorNavMesh();
    NavMeshSettings* settings = MakeNavMeshSettings(asset);
    // The settings are in the manager context before they wake, and the carving system is fetched
    // only after that, as its pointer is dereferenced at once.
    SetManagerPtrInContext(kNavMeshSettings, settings);
    settings->AwakeFromLoad(kDefaultAwakeFromLoad);
    NavMeshCarving& carving = *GetNavMeshManager().GetCarvingSystem();
    std::vector<Velto::GameObject*> objects;
    for (int i = 0; i < 10; ++i)
    {
        Velto::GameObject* go = CreateGameObject("Box", "Transform", nullptr);
        // The row runs from x = -18 to 13.5: six boxes lie left of the tile border at x = 0 and
        // four right of it.
        go->GetTransform().SetPosition(Vector3f(-18.0f + float(i) * 3.5f, 0.0f, -14.0f));
        NavMeshObstacle* obstacle = static_cast<NavMeshObstacle*>(AddComponent(*go, "NavMeshObstacle", nullptr));
        obstacle->SetCarving(true);
        obstacle->SetMoveThreshold(0.1f);
        obstacle->AwakeFromLoad(kDefaultAwakeFromLoad);
        objects.push_back(go);
    }
    // Handles the newly added obstacles, so that the timed calls see only moves.
    carving.Carve();
    float offset = 0.0f;
    int carved = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        // Runs 0.5, 1.0 up to 4.5 and then back to 0. Each step, the jump back included, exceeds
        // the threshold of 0.1, and z stays between -14 and -9.5, so the boxes never leave their
        // tiles.
        offset = offset > 4.0f ? 0.0f : offset + 0.5f;
        for (size_t i = 0; i < objects.size(); ++i)
            objects[i]->GetTransform().SetPosition(Vector3f(-18.0f + float(i) * 3.5f, 0.0f, -14.0f + offset));
        state.ResumeTiming();
        carved += carving.Carve() ? 1 : 0;
    }
    // The share of frames in which Carve returned true; 1 means that every timed call had work.
    state.counters["carved"] = benchmark::Counter(carved, benchmark::Counter::kAvgIterations);
    // The obstacles go first and one more Carve runs while settings and mesh still exist. The
    // context lets go of the settings before they are destroyed, so it never holds a dead pointer.
    for (Velto::GameObject* go : objects)
        DestroyObjectHighLevel(go);
    carving.Carve();
    SetManagerPtrInContext(kNavMeshSettings, nullptr);
    DestroySingleObject(settings);
    DestroySingleObject(asset);
}
BENCHMARK(BM_CarveFrameTenMovingObstacles)->Unit(benchmark::kMicrosecond);

// The same frame's tiles restored without cutting: every tile of the floor.
void BM_RestoreAllTiles(benchmark::State& state)
{
    StartEngineObjects();
    NavMesh* asset = MakeHoleFloorNavMesh();
    asset->Create();
    dtNavMesh& store = *asset->GetInternalNavMesh();
    const dynamic_array<uint8_t>& baked = asset->GetMeshData();
    // One iteration restores all four tiles, so divide by four to compare it with the single-tile
    // row. A floor with another tile count needs another bound.
    for (auto _ : state)
        for (int i = 0; i < 4; ++i)
            store.restoreTile(baked.data(), (int)baked.size(), i);
    DestroySingleObject(asset);
}
BENCHMARK(BM_RestoreAllTiles)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
