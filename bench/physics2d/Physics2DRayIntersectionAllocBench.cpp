// The 3D ray into the 2D scene into a caller's buffer, as GetRayIntersectionNonAlloc runs it, among
// 1,000 box colliders at four depths: its time per call, and the allocations it and the other queries
// scripts call every frame (Raycast, OverlapPoint, OverlapCircle) make per call once warm, counted at
// every engine allocation entry point (the link wraps them, see CMakeLists.txt). Exits 1 when any
// query allocates.
#include <benchmark/benchmark.h>

#include "bench/BenchParts.h"
#include "bench/EngineStart.h"
#include "bench/RatioRounds.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
std::atomic<long> g_Allocations{0};
} // namespace

// Every allocation the engine's code can make passes one of these.
extern "C"
{
void* __real__Z15malloc_internalmi10MemLabelIdiPKci(size_t, int, MemLabelId, int, const char*, int);
void* __wrap__Z15malloc_internalmi10MemLabelIdiPKci(size_t size, int alignment, MemLabelId label, int options,
                                                    const char* file, int line)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return __real__Z15malloc_internalmi10MemLabelIdiPKci(size, alignment, label, options, file, line);
}
void* __real__Z16realloc_internalPvmi10MemLabelIdiPKci(void*, size_t, int, MemLabelId, int, const char*, int);
void* __wrap__Z16realloc_internalPvmi10MemLabelIdiPKci(void* block, size_t size, int alignment, MemLabelId label,
                                                       int options, const char* file, int line)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return __real__Z16realloc_internalPvmi10MemLabelIdiPKci(block, size, alignment, label, options, file, line);
}
void* __real__Znwm(size_t);
void* __wrap__Znwm(size_t size)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return __real__Znwm(size);
}
void* __real__Znam(size_t);
void* __wrap__Znam(size_t size)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return __real__Znam(size);
}
void* __real__ZnwmRKSt9nothrow_t(size_t, const std::nothrow_t&);
void* __wrap__ZnwmRKSt9nothrow_t(size_t size, const std::nothrow_t& tag)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return __real__ZnwmRKSt9nothrow_t(size, tag);
}
void* __real_malloc(size_t);
void* __wrap_malloc(size_t size)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return __real_malloc(size);
}
}

namespace
{
const int kColliders = 1000;
const float kInf = std::numeric_limits<float>::infinity();

template<class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

// Boxes of 1.5 on a grid of 1, so neighbours overlap, at depths 0 to 3.
void StartScene()
{
    static bool s_Started = false;
    if (s_Started)
        return;
    s_Started = true;
    bench::StartQuietEngine();
    SetManagerPtrInContext(kPhysics2DSettings, Make<Physics2DSettings>());
    for (int i = 0; i < kColliders; ++i)
    {
        Velto::GameObject* go = Make<Velto::GameObject>();
        go->Reset();
        Transform* transform = Make<Transform>();
        transform->Reset();
        go->AddComponentInternal(transform);
        go->Activate();
        transform->SetPosition(Vector3f((i % 40) * 1.0f, (i / 40) * 1.0f, static_cast<float>(i % 4)));
        BoxCollider2D* box = Make<BoxCollider2D>();
        box->Reset();
        go->AddComponentInternal(box);
        box->SetSize(Vector2f(1.5f, 1.5f));
    }
}

Vector3f OriginOf(int i) { return Vector3f((i * 7 % 39) * 1.0f + 0.3f, (i * 13 % 24) * 1.0f + 0.3f, -10.0f); }

// A caller's buffer of four hits: the nearest few of the two to four boxes under each point.
int Intersect(int i, RaycastHit2D* hits)
{
    return Physics2DQueries::GetRayIntersection(OriginOf(i), Vector3f(0, 0, 1), kInf, -1, hits, 4);
}

void BM_GetRayIntersectionIntoCallerBuffer(benchmark::State& state)
{
    StartScene();
    RaycastHit2D hits[4];
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(Intersect(i++, hits));
}
BENCHMARK(BM_GetRayIntersectionIntoCallerBuffer);
} // namespace

int main(int argc, char** argv)
{
    bench::StartMemoryManagerAsPlayer();
    StartScene();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();

    // Each query warm first (its kept lists have grown to the largest answer), then counted.
    struct Query
    {
        const char* name;
        int (*run)(int i);
    };
    const Query queries[] = {
        {"GetRayIntersection into a caller's buffer of 4",
         [](int i) {
             RaycastHit2D hits[4];
             return Intersect(i, hits);
         }},
        {"Raycast, room for one hit",
         [](int i) {
             RaycastHit2D hit;
             const Vector3f o = OriginOf(i);
             return Physics2DQueries::Raycast(Vector2f(o.x, o.y), Vector2f(1, 0), 5.0f, -1, -kInf, kInf, &hit, 1);
         }},
        {"OverlapPoint",
         [](int i) {
             const Vector3f o = OriginOf(i);
             return Physics2DQueries::OverlapPoint(Vector2f(o.x, o.y), -1, -kInf, kInf) ? 1 : 0;
         }},
        {"OverlapCircle, radius 0.5",
         [](int i) {
             const Vector3f o = OriginOf(i);
             return Physics2DQueries::OverlapCircle(Vector2f(o.x, o.y), 0.5f, -1, -kInf, kInf) ? 1 : 0;
         }},
    };
    const int kCalls = 100000;
    long total = 0;
    for (const Query& query : queries)
    {
        long found = 0;
        for (int i = 0; i < 1000; ++i)
            found += query.run(i);
        const long before = g_Allocations.load();
        for (int i = 0; i < kCalls; ++i)
            found += query.run(i);
        const long made = g_Allocations.load() - before;
        total += made;
        std::printf("%-48s %d calls, %ld hits, %ld allocations (%.4f per call)\n", query.name, kCalls, found, made,
                    static_cast<double>(made) / kCalls);
    }
    benchmark::Shutdown();
    return total == 0 ? 0 : 1;
}
