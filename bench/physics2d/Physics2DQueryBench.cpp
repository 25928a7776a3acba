// OverlapPoint and Raycast among 1,000 box colliders through the world's tree, against a brute-force
// test of every fixture.
#include <benchmark/benchmark.h>

#include "bench/EngineStart.h"
#include "bench/RatioRounds.h"

#include <limits>
#include <vector>

#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
const int kColliders = 1000;
const float kInf = std::numeric_limits<float>::infinity();

// The class ID comes from T itself, which is what makes the downcast from Object valid.
template<class T>
T* Make()
{
    return static_cast<T*>(Object::Produce(T::GetClassIDStatic(), 0, kMemBaseObjectLabel, kCreateOnMainThread));
}

std::vector<BoxCollider2D*>& Colliders()
{
    static std::vector<BoxCollider2D*> s_Colliders;
    return s_Colliders;
}

// Builds the scene once and leaves it for all four benchmarks. The settings object is placed in
// the context before the first collider is made.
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
        // 40 columns and 25 rows at a spacing of 2: box 41 is at (2, 2), and the last, 999, at
        // (78, 48).
        transform->SetPosition(Vector3f((i % 40) * 2.0f, (i / 40) * 2.0f, 0));
        BoxCollider2D* box = Make<BoxCollider2D>();
        box->Reset();
        go->AddComponentInternal(box);
        Colliders().push_back(box);
    }
}

// Scatters the queries over the grid, repeating after 400 points. For even i both coordinates lie
// 0.25 past a box centre, as (14.25, 26.25) for i = 2; for odd i they lie at least 0.75 from any
// centre, as (7.25, 13.25) for i = 1. Hits and misses thus alternate for unit boxes.
Vector2f PointOf(int i) { return Vector2f((i * 7 % 80) * 1.0f + 0.25f, (i * 13 % 50) * 1.0f + 0.25f); }

void BM_OverlapPointTree(benchmark::State& state)
{
    StartScene();
    int i = 0;
    // A mask of -1 has all bits set and the depth range is unbounded, so neither filters out a
    // collider.
    for (auto _ : state)
        benchmark::DoNotOptimize(Physics2DQueries::OverlapPoint(PointOf(i++), -1, -kInf, kInf));
}
BENCHMARK(BM_OverlapPointTree);

void BM_OverlapPointBruteForce(benchmark::State& state)
{
    StartScene();
    int i = 0;
    for (auto _ : state)
    {
        const Vector2f p = PointOf(i++);
        Collider2D* found = nullptr;
        for (BoxCollider2D* box : Colliders())
            for (const b2Fixture* fixture : box->GetFixtures())
                if (!found && fixture->TestPoint(b2Vec2(p.x, p.y)))
                    found = box;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_OverlapPointBruteForce);

void BM_RaycastTree(benchmark::State& state)
{
    StartScene();
    int i = 0;
    RaycastHit2D hit;
    for (auto _ : state)
    {
        const Vector2f p = PointOf(i++);
        // Starts left of the grid at x = -1 and runs 10 units to x = 9, with only the height
        // changing between calls.
        benchmark::DoNotOptimize(
            Physics2DQueries::Raycast(Vector2f(-1.0f, p.y), Vector2f(1, 0), 10.0f, -1, -kInf, kInf, &hit, 1));
    }
}
BENCHMARK(BM_RaycastTree);

void BM_RaycastBruteForce(benchmark::State& state)
{
    StartScene();
    int i = 0;
    for (auto _ : state)
    {
        const Vector2f p = PointOf(i++);
        b2RayCastInput input;
        input.p1.Set(-1.0f, p.y);
        // The same segment as the tree's ray: -1 + 10 = 9.
        input.p2.Set(9.0f, p.y);
        input.maxFraction = 1.0f;
        // Fractions on the segment reach at most 1, so 2 means that nothing was hit.
        float best = 2.0f;
        for (BoxCollider2D* box : Colliders())
            for (const b2Fixture* fixture : box->GetFixtures())
            {
                b2RayCastOutput output;
                // Fixtures come in creation order, not by distance, so the smallest fraction has
                // to be searched for. Child 0 is the only child of a polygon shape.
                if (fixture->RayCast(&output, input, 0) && output.fraction < best)
                    best = output.fraction;
            }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_RaycastBruteForce);
} // namespace

int main(int argc, char** argv)
{
    return bench::RunAsPlayer(argc, argv);
}
