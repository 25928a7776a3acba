// Broad-phase pair update of 1,000 moving proxies against a brute-force all-pairs box test over the same
// boxes, and the cost per call of polygon-polygon manifolds and GJK distance queries.
#include <benchmark/benchmark.h>

#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "External/Box2D/Box2D/Collision/b2BroadPhase.h"
#include "External/Box2D/Box2D/Collision/b2Distance.h"

#include <cmath>
#include <random>
#include <vector>

namespace
{
constexpr int kProxies = 1000;

// 1,000 unit boxes wandering in a 100 × 100 field, each moving every frame.
struct Field
{
	// The fixed seed gives both pair benchmarks the same boxes and the same motion, so they do
	// their work on equal fields.
	Field()
	{
		std::mt19937 rng(99);
		std::uniform_real_distribution<float> pos(0.0f, 100.0f);
		std::uniform_real_distribution<float> vel(-0.3f, 0.3f);
		for (int i = 0; i < kProxies; ++i)
		{
			centres.emplace_back(pos(rng), pos(rng));
			velocities.emplace_back(vel(rng), vel(rng));
		}
	}
	b2AABB BoxOf(int i) const
	{
		b2AABB b;
		b.lowerBound = centres[i] - b2Vec2(0.5f, 0.5f);
		b.upperBound = centres[i] + b2Vec2(0.5f, 0.5f);
		return b;
	}
	// A centre that leaves the field is not clamped; its velocity is reversed, and the next step
	// brings it back. For example, 99.9 moving at 0.2 reaches 100.1, then returns to 99.9.
	void Advance()
	{
		for (int i = 0; i < kProxies; ++i)
		{
			centres[i] += velocities[i];
			if (centres[i].x < 0 || centres[i].x > 100)
				velocities[i].x = -velocities[i].x;
			if (centres[i].y < 0 || centres[i].y > 100)
				velocities[i].y = -velocities[i].y;
		}
	}
	std::vector<b2Vec2> centres, velocities;
};

// The broad phase calls AddPair on this object for each pair it reports. The arguments are the
// proxies' user data, null here, so only the number is kept.
struct PairCounter
{
	void AddPair(void*, void*) { ++pairs; }
	int64_t pairs = 0;
};

void BM_BroadPhaseUpdatePairs(benchmark::State& state)
{
	Field field;
	b2BroadPhase bp;
	std::vector<int32> ids;
	for (int i = 0; i < kProxies; ++i)
		ids.push_back(bp.CreateProxy(field.BoxOf(i), nullptr));
	PairCounter counter;
	// New proxies count as moved, so this call reports the starting pairs before timing begins.
	// They are still part of the total.
	bp.UpdatePairs(&counter);
	for (auto _ : state)
	{
		field.Advance();
		// Box2D keeps an enlarged box per proxy, stretched along the displacement, and reinserts
		// the proxy only when its real box leaves it. The pairs reported are therefore those of
		// reinserted proxies' enlarged boxes, and the figure need not match the brute-force count.
		for (int i = 0; i < kProxies; ++i)
			bp.MoveProxy(ids[i], field.BoxOf(i), field.velocities[i]);
		bp.UpdatePairs(&counter);
	}
	benchmark::DoNotOptimize(counter.pairs);
	state.counters["pairs/frame"] = benchmark::Counter(double(counter.pairs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BroadPhaseUpdatePairs);

void BM_BruteForceAllPairs(benchmark::State& state)
{
	Field field;
	std::vector<b2AABB> boxes(kProxies);
	int64_t pairs = 0;
	for (auto _ : state)
	{
		field.Advance();
		for (int i = 0; i < kProxies; ++i)
			boxes[i] = field.BoxOf(i);
		// Starting at i + 1 tests each pair once: 499,500 tests per frame for 1,000 boxes.
		for (int i = 0; i < kProxies; ++i)
			for (int j = i + 1; j < kProxies; ++j)
				pairs += b2TestOverlap(boxes[i], boxes[j]) ? 1 : 0;
	}
	benchmark::DoNotOptimize(pairs);
	state.counters["pairs/frame"] = benchmark::Counter(double(pairs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BruteForceAllPairs);

struct PolygonPair
{
	PolygonPair()
	{
		const b2Vec2 hexagon[6] = {{1, 0}, {0.5f, 0.87f}, {-0.5f, 0.87f}, {-1, 0}, {-0.5f, -0.87f}, {0.5f, -0.87f}};
		a.Set(hexagon, 6);
		b.SetAsBox(0.6f, 0.4f);
	}
	b2PolygonShape a, b;
};

void BM_CollidePolygons(benchmark::State& state)
{
	PolygonPair pair;
	b2Transform xfA, xfB;
	xfA.Set(b2Vec2(0, 0), 0.1f);
	float angle = 0.0f;
	b2Manifold m;
	for (auto _ : state)
	{
		angle += 0.01f;
		// The changing angle also slides the box between x = 1.1 and 1.3, so successive calls see
		// different poses.
		xfB.Set(b2Vec2(1.2f + 0.1f * std::sin(angle), 0.3f), angle);
		b2CollidePolygons(&m, &pair.a, xfA, &pair.b, xfB);
		benchmark::DoNotOptimize(m.pointCount);
	}
}
BENCHMARK(BM_CollidePolygons);

void BM_DistancePolygons(benchmark::State& state)
{
	PolygonPair pair;
	b2DistanceInput input;
	// The proxies point at the vertices inside the pair's polygons, so the pair must outlive the
	// input.
	input.proxyA.Set(&pair.a, 0);
	input.proxyB.Set(&pair.b, 0);
	input.transformA.Set(b2Vec2(0, 0), 0.1f);
	input.useRadii = true;
	float angle = 0.0f;
	b2DistanceOutput output;
	for (auto _ : state)
	{
		angle += 0.01f;
		// The box centre stays between x = 2 and 3. The hexagon reaches 1 from its centre and the
		// box about 0.72, so the shapes never touch and the query always has a gap to measure.
		input.transformB.Set(b2Vec2(2.5f + 0.5f * std::sin(angle), 0.3f), angle);
		b2SimplexCache cache;
		// An empty cache makes every query start cold; keeping it between calls would let GJK
		// start from the previous simplex and measure something cheaper.
		cache.count = 0;
		b2Distance(&output, &cache, &input);
		benchmark::DoNotOptimize(output.distance);
	}
}
BENCHMARK(BM_DistancePolygons);
}

BENCHMARK_MAIN();
