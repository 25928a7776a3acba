// Navigation on a generated floor of 8 × 8 tiles (32 units, 16 × 16 cells each, 10 % of cells
// blocked): nearest-polygon look-ups, sliced A* over paths of 50 to 500 polygons against a plain
// Dijkstra over the same polygon graph, the funnel, and crowd updates with and without workers.
#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>
#include <queue>
#include <random>
#include <unordered_map>
#include <vector>

#include "External/Recast/Detour/DetourCommon.h"
#include "External/Recast/Detour/DetourNavMeshQuery.h"
#include "External/Recast/Detour/DetourNode.h"
#include "External/Recast/DetourCrowd/DetourCrowd.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Tools/NavMeshBuilder/NavMeshBuilder.h"
#include "bench/BenchParts.h"

namespace
{
// Measures polygon look-ups, path searches, corner finding and crowd movement on one generated
// floor. The constructor builds the tiles and the mesh, then runs random searches to group pairs
// of polygons by path length. The path benchmarks take their pairs from those groups by the length
// in their argument, so A* and Dijkstra answer the same questions. Everything outside the crowd
// goes through one shared query that holds the state of its latest search, so two searches cannot
// overlap on it. The crowd benchmark takes just the mesh from the floor and searches with the
// crowd's own query.
struct Floor
{
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    std::vector<dtPolyRef> polys;
    // Pairs of polygons grouped by the length of the path between them.
    std::unordered_map<int, std::vector<std::pair<dtPolyRef, dtPolyRef>>> pairsByLength;
    // Mutable because FindPath is const yet records here how many iterations its last update call
    // took.
    mutable int lastIterations = 0;

    Floor()
    {
        navbuild::Settings s;
        s.tileWidth = s.tileHeight = 32;
        // 8 × 8 tiles fill all 64 slots, and 16 × 16 cells a tile is where the 256 polygons come
        // from; a larger grid needs both limits raised.
        s.maxTiles = 64;
        s.maxPolys = 256;
        // The callback gets cell coordinates over the whole floor, 0 to 127 each way, and returns
        // true for a blocked cell. The hash depends on x and z alone, so every run measures the
        // same floor; the unsigned casts let its products wrap without undefined behaviour.
        std::vector<navbuild::TileInput> tiles = navbuild::MakeGridFloor(s, 8, 8, 16, [](int x, int z) {
            unsigned h = ((unsigned)x * 73856093u) ^ ((unsigned)z * 19349663u);
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            h ^= h >> 15;
            // Walls every 16 rows with a gap at alternating ends make long winding paths.
            const int band = z / 16;
            // Row 15 is band 0 and stays open at x 126 and 127, row 31 is band 1 and stays open at
            // x 0 and 1, so a path northwards has to cross nearly the whole width between walls.
            if (z % 16 == 15 && !(band % 2 ? x < 2 : x >= 126))
                return true;
            // Blocks about 5 in 100 of the cells that are not wall, the cells in the wall gaps
            // included.
            return h % 100 < 5;
        });
        std::vector<std::vector<unsigned char>> blobs;
        for (const auto& t : tiles)
            blobs.push_back(navbuild::WriteTile(s, t));
        const std::vector<unsigned char> set = navbuild::WriteTileSet(s, blobs);
        mesh = dtAllocNavMesh();
        mesh->initTiles(set.data(), (int)set.size());
        // 64 tiles of at most 256 polygons make 16384, so a search that visits the whole floor
        // stays below this node limit.
        query = dtAllocNavMeshQuery(mesh, 65535);
        for (int i = 0; i < mesh->getMaxTiles(); ++i)
        {
            const dtMeshTile* t = mesh->getTile(i);
            // A tile slot without a header holds no tile and adds nothing. A reference is the
            // tile's base with the polygon index in its low bits.
            for (int p = 0; t->header && p < t->header->polyCount; ++p)
                polys.push_back(mesh->getPolyRefBase(t) | (dtPolyRef)p);
        }
        std::mt19937 rng(1);
        const int wanted[4] = {50, 100, 200, 500};
        // Fills each length with up to 16 pairs and gives up after 4000 tries, so a group may end
        // short or empty; the benchmarks check for that.
        for (int tries = 0; tries < 4000; ++tries)
        {
            bool full = true;
            for (int w : wanted)
                full = full && pairsByLength[w].size() >= 16;
            if (full)
                break;
            const dtPolyRef a = polys[rng() % polys.size()], b = polys[rng() % polys.size()];
            std::vector<dtPolyRef> path;
            if (!FindPath(a, b, path))
                continue;
            // A path counts for a length when it is within a tenth of it: 45 to 55 polygons for
            // 50, 450 to 550 for 500. The four ranges do not overlap, so a pair lands in one group
            // at most.
            for (int w : wanted)
                if (std::abs((int)path.size() - w) <= w / 10 && pairsByLength[w].size() < 16)
                    pairsByLength[w].push_back({a, b});
        }
    }

    // Averages the polygon's corners, so a square with corners at 0 and 2 gives 1, 1. The look-up
    // does not check the reference, which must name a polygon of this mesh.
    void Centre(dtPolyRef ref, float* c) const
    {
        const dtMeshTile* t;
        const dtPoly* p;
        mesh->getTileAndPolyByRefUnsafe(ref, &t, &p);
        dtVset(c, 0, 0, 0);
        for (int i = 0; i < p->vertCount; ++i)
            dtVadd(c, c, &t->verts[p->verts[i] * 3]);
        dtVscale(c, c, 1.0f / p->vertCount);
    }

    // Searches from centre to centre and leaves the polygons in path, cut to the number found.
    // False means that the search failed or stopped short of b; path may then still hold a partial
    // route.
    bool FindPath(dtPolyRef a, dtPolyRef b, std::vector<dtPolyRef>& path) const
    {
        static const dtQueryFilter filter;
        float pa[3], pb[3];
        Centre(a, pa);
        Centre(b, pb);
        dtStatus s = query->initSlicedFindPath(a, b, pa, pb, &filter);
        while (dtStatusInProgress(s))
        {
            // The budget of 1 << 20 iterations is far above the floor's polygon count, so one call
            // normally finishes the search. If more were needed, only the last call's count would
            // be kept.
            int iters = 0;
            s = query->updateSlicedFindPath(1 << 20, &iters);
            lastIterations = iters;
        }
        // finalizeSlicedFindPath writes into the vector directly, so it needs its full 1024
        // entries first and is trimmed afterwards.
        path.resize(1024);
        int n = 0;
        s = query->finalizeSlicedFindPath(path.data(), &n, 1024);
        path.resize((size_t)n);
        return dtStatusSucceed(s) && !dtStatusDetail(s, DT_PARTIAL_RESULT);
    }

    // The reference: Dijkstra over polygon centres and links.
    float Dijkstra(dtPolyRef a, dtPolyRef b) const
    {
        std::unordered_map<dtPolyRef, float> dist;
        typedef std::pair<float, dtPolyRef> Item;
        // std::greater turns the queue into a smallest-first one; equal distances are ordered by
        // polygon reference.
        std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
        dist[a] = 0;
        open.push({0, a});
        while (!open.empty())
        {
            const Item top = open.top();
            open.pop();
            // The distance of b is final when b is popped, not when it is first reached, since a
            // shorter way may still be waiting in the queue.
            if (top.second == b)
                return top.first;
            // Improved polygons are pushed again rather than moved. One queued at 5 and later at 3
            // is expanded at 3, and the old entry is dropped here because 5 > 3.
            if (top.first > dist[top.second])
                continue;
            const dtMeshTile* t;
            const dtPoly* p;
            mesh->getTileAndPolyByRefUnsafe(top.second, &t, &p);
            float c[3];
            Centre(top.second, c);
            for (unsigned int l = p->firstLink; l != DT_NULL_LINK; l = t->links[l].next)
            {
                const dtPolyRef n = t->links[l].ref;
                float cn[3];
                Centre(n, cn);
                const float d = top.first + dtVdist(c, cn);
                auto it = dist.find(n);
                if (it == dist.end() || d < it->second)
                {
                    dist[n] = d;
                    open.push({d, n});
                }
            }
        }
        // The queue ran dry, so b cannot be reached from a.
        return -1;
    }
};

// Built on the first call, which comes from a benchmark and so after main has set up the memory
// manager; a namespace-scope object would be built before it. Each benchmark calls this ahead of
// its timed loop to keep the building out of the result.
Floor& GetFloor()
{
    static Floor floor;
    return floor;
}

void BM_FindNearestPoly(benchmark::State& state)
{
    Floor& f = GetFloor();
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> coord(0, 256);
    std::vector<float> points;
    for (int i = 0; i < 4096; ++i)
        points.insert(points.end(), {coord(rng), 0.5f, coord(rng)});
    const dtQueryFilter filter;
    // The box reaches 2 units sideways, the width of one cell (32 / 16), so a point over a blocked
    // cell can still find a neighbour.
    const float ext[3] = {2, 4, 2};
    size_t i = 0;
    for (auto _ : state)
    {
        dtPolyRef ref = 0;
        float nearest[3];
        // The mask wraps the index at 4096 points and works only while that count is a power of
        // two.
        f.query->findNearestPoly(&points[(i++ & 4095) * 3], ext, &filter, &ref, nearest);
        benchmark::DoNotOptimize(ref);
    }
}
BENCHMARK(BM_FindNearestPoly);

void BM_SlicedAStar(benchmark::State& state)
{
    Floor& f = GetFloor();
    const auto& pairs = f.pairsByLength[(int)state.range(0)];
    if (pairs.empty())
    {
        state.SkipWithError("no pairs of this length");
        return;
    }
    // Kept across iterations so that its storage is allocated once.
    std::vector<dtPolyRef> path;
    size_t i = 0;
    for (auto _ : state)
    {
        const auto& p = pairs[i++ % pairs.size()];
        f.FindPath(p.first, p.second, path);
        benchmark::DoNotOptimize(path.data());
    }
    // These counters describe the last search of the run, not an average over the pairs.
    state.counters["expanded"] = f.lastIterations;
    state.counters["nodes"] = f.query->getNodePool()->getNodeCount();
    state.counters["polys"] = (double)path.size();
}
BENCHMARK(BM_SlicedAStar)->Arg(50)->Arg(100)->Arg(200)->Arg(500);

void BM_PlainDijkstra(benchmark::State& state)
{
    Floor& f = GetFloor();
    const auto& pairs = f.pairsByLength[(int)state.range(0)];
    if (pairs.empty())
    {
        state.SkipWithError("no pairs of this length");
        return;
    }
    size_t i = 0;
    for (auto _ : state)
    {
        const auto& p = pairs[i++ % pairs.size()];
        // Gives a distance only, while the A* row also writes out its path.
        benchmark::DoNotOptimize(f.Dijkstra(p.first, p.second));
    }
}
BENCHMARK(BM_PlainDijkstra)->Arg(50)->Arg(100)->Arg(200)->Arg(500);

void BM_FindStraightPath(benchmark::State& state)
{
    Floor& f = GetFloor();
    const auto& pairs = f.pairsByLength[(int)state.range(0)];
    std::vector<std::vector<dtPolyRef>> paths;
    for (const auto& p : pairs)
    {
        std::vector<dtPolyRef> path;
        // The result needs no check: only pairs with a complete path were stored, so front and
        // back below exist.
        f.FindPath(p.first, p.second, path);
        paths.push_back(path);
    }
    if (paths.empty())
    {
        state.SkipWithError("no pairs of this length");
        return;
    }
    std::vector<float> pts(256 * 3);
    size_t i = 0;
    for (auto _ : state)
    {
        const std::vector<dtPolyRef>& path = paths[i++ % paths.size()];
        float a[3], b[3];
        f.Centre(path.front(), a);
        f.Centre(path.back(), b);
        int n = 0;
        f.query->findStraightPath(a, b, path.data(), (int)path.size(), pts.data(), nullptr, nullptr, &n, 256);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_FindStraightPath)->Arg(50)->Arg(500);

// Crowd updates: range(0) agents, range(1) workers (0: the calling thread only).
void BM_CrowdUpdate(benchmark::State& state)
{
    Floor& f = GetFloor();
    const int agents = (int)state.range(0);
    const int workers = (int)state.range(1);
    // Declared before the crowd, which keeps a plain pointer to it, so that it is destroyed after
    // the crowd.
    std::unique_ptr<JobScheduler> scheduler(workers ? new JobScheduler(workers, JobScheduler::kDefaultGroupCount) : nullptr);
    // Agents walk to targets nearby with a search budget that keeps every one of them walking, so the
    // update's phases, not the path queue, are measured.
    dtCrowd crowd;
    crowd.init(4, 4000);
    crowd.setNavMesh(f.mesh, 1.0f);
    crowd.setJobScheduler(scheduler.get());
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> coord(1, 255);
    const dtQueryFilter filter;
    dtCrowdAgentParams p;
    // Fields not set below stay zero.
    std::memset(&p, 0, sizeof(p));
    p.radius = 0.4f;
    p.height = 2;
    p.maxAcceleration = 8;
    p.maxSpeed = 3;
    p.avoidancePriority = 50;
    p.updateFlags = DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_AUTO_TRAVERSE_OFFMESH | DT_CROWD_AUTO_BRAKING;
    p.obstacleAvoidanceType = 3;
    p.includeFlags = 0xffffffff;
    std::vector<dtCrowdHandle> handles;
    std::uniform_real_distribution<float> offset(-16, 16);
    auto retarget = [&](dtCrowdHandle h) {
        const float* at = crowd.getAgent(h)->npos;
        // Clamping keeps the target on the 256-unit floor: from x = 250 an offset of 12 gives 262,
        // which becomes 255.
        const float target[3] = {dtClamp(at[0] + offset(rng), 1.0f, 255.0f), 0, dtClamp(at[2] + offset(rng), 1.0f, 255.0f)};
        dtPolyRef ref = 0;
        float nearest[3];
        crowd.getNavMeshQuery()->findNearestPoly(target, crowd.getQueryExtents(), &filter, &ref, nearest);
        // With no polygon near the target the agent keeps the one it had.
        if (ref)
            crowd.requestMoveTarget(h, ref, nearest);
    };
    // A refused position is replaced by a new random one, so the loop ends with exactly the
    // requested number of agents.
    while ((int)handles.size() < agents)
    {
        const float pos[3] = {coord(rng), 0, coord(rng)};
        dtCrowdHandle h = -1;
        if (crowd.addAgent(h, pos, &p))
        {
            handles.push_back(h);
            retarget(h);
        }
    }
    // Five simulated seconds bring the agents up to speed before timing; 3 units a second at an
    // acceleration of 8 takes about 0.4 s.
    for (int i = 0; i < 100; ++i)
        crowd.update(0.05f, nullptr);
    int step = 0;
    for (auto _ : state)
    {
        crowd.update(0.05f, nullptr);
        // Agents that arrived get a new target now and then, outside the measured time.
        if (++step % 20 == 0)
        {
            state.PauseTiming();
            for (dtCrowdHandle h : handles)
                if (crowd.getAgent(h)->remainingDistance < 1.0f && !crowd.getAgent(h)->hasMoveRequest)
                    retarget(h);
            state.ResumeTiming();
        }
    }
    // Shows whether the crowd was really busy: counts agents that are walking with a velocity
    // above zero after the last update.
    int walking = 0;
    for (dtCrowdHandle h : handles)
        walking += crowd.getAgent(h)->state == DT_CROWDAGENT_STATE_WALKING && dtVlen(crowd.getAgent(h)->vel) > 0;
    state.counters["jobs"] = crowd.getLastJobCount();
    state.counters["moving"] = walking;
    state.SetItemsProcessed(state.iterations() * agents);
}
BENCHMARK(BM_CrowdUpdate)
    ->Args({100, 0})->Args({100, 7})
    ->Args({500, 0})->Args({500, 7})
    ->Args({1000, 0})->Args({1000, 3})->Args({1000, 7})
    ->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    // Comes before anything that may allocate through the engine's memory manager.
    MemoryManager::StaticInitialize();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();
    return 0;
}
