// Dynamic tree and broad phase: fat margins, move buffer, pair delivery, ray casts, and a seeded stress run
// against a brute-force scan.
#include <gtest/gtest.h>

#include "External/Box2D/Box2D/Collision/b2BroadPhase.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace
{
b2AABB Box(float x0, float y0, float x1, float y1)
{
	b2AABB b;
	b.lowerBound.Set(x0, y0);
	b.upperBound.Set(x1, y1);
	return b;
}

// Records the user data of each delivered pair.
struct PairRecorder
{
	void AddPair(void* a, void* b) { pairs.emplace_back(a, b); }
	std::vector<std::pair<void*, void*>> pairs;
};

void* Tag(intptr_t i)
{
	return reinterpret_cast<void*>(i);
}

struct QueryCollector
{
	bool QueryCallback(int32 id)
	{
		found.insert(id);
		return true;
	}
	std::set<int32> found;
};
}

TEST(b2BroadPhase, SmallMoveLeavesTreeAndMoveBufferUntouched)
{
	b2BroadPhase bp;
	int32 id = bp.CreateProxy(Box(0, 0, 1, 1), Tag(1));
	PairRecorder recorder;
	bp.UpdatePairs(&recorder);
	ASSERT_EQ(bp.GetMoveCount(), 0);
	b2AABB fatBefore = bp.GetFatAABB(id);

	bp.MoveProxy(id, Box(0.09f, -0.09f, 1.09f, 0.91f), b2Vec2(0.09f, -0.09f));
	EXPECT_EQ(bp.GetMoveCount(), 0);
	EXPECT_EQ(bp.GetFatAABB(id).lowerBound, fatBefore.lowerBound);
	EXPECT_EQ(bp.GetFatAABB(id).upperBound, fatBefore.upperBound);

	bp.MoveProxy(id, Box(0.11f, 0, 1.11f, 1), b2Vec2(0.11f, 0));
	EXPECT_EQ(bp.GetMoveCount(), 1);
}

TEST(b2BroadPhase, FatBoxIsStretchedTowardsTheMotionOnly)
{
	b2DynamicTree tree;
	int32 id = tree.CreateProxy(Box(0, 0, 1, 1), nullptr);
	EXPECT_FLOAT_EQ(tree.GetFatAABB(id).lowerBound.x, -0.1f);
	EXPECT_FLOAT_EQ(tree.GetFatAABB(id).upperBound.y, 1.1f);

	ASSERT_TRUE(tree.MoveProxy(id, Box(0.5f, 0, 1.5f, 1), b2Vec2(0.5f, 0)));
	const b2AABB& fat = tree.GetFatAABB(id);
	EXPECT_FLOAT_EQ(fat.lowerBound.x, 0.4f);
	EXPECT_FLOAT_EQ(fat.upperBound.x, 1.5f + 0.1f + 1.0f);
	EXPECT_FLOAT_EQ(fat.lowerBound.y, -0.1f);
	EXPECT_FLOAT_EQ(fat.upperBound.y, 1.1f);

	ASSERT_TRUE(tree.MoveProxy(id, Box(-5, -5, -4, -4), b2Vec2(-0.5f, -0.25f)));
	EXPECT_FLOAT_EQ(tree.GetFatAABB(id).lowerBound.x, -5.1f - 1.0f);
	EXPECT_FLOAT_EQ(tree.GetFatAABB(id).lowerBound.y, -5.1f - 0.5f);
	EXPECT_FLOAT_EQ(tree.GetFatAABB(id).upperBound.x, -3.9f);
}

TEST(b2BroadPhase, PairsAreDeliveredOnceAndNeverForDestroyedProxies)
{
	b2BroadPhase bp;
	int32 a = bp.CreateProxy(Box(0, 0, 1, 1), Tag(1));
	int32 b = bp.CreateProxy(Box(0.5f, 0.5f, 1.5f, 1.5f), Tag(2));
	int32 gone = bp.CreateProxy(Box(0.2f, 0.2f, 0.8f, 0.8f), Tag(3));
	bp.DestroyProxy(gone);
	bp.CreateProxy(Box(10, 10, 11, 11), Tag(4));  // far away

	PairRecorder recorder;
	bp.UpdatePairs(&recorder);
	ASSERT_EQ(recorder.pairs.size(), 1u);
	std::set<void*> got = {recorder.pairs[0].first, recorder.pairs[0].second};
	EXPECT_EQ(got, (std::set<void*>{Tag(1), Tag(2)}));
	EXPECT_EQ(bp.GetProxyCount(), 3);

	// Touching only one of them finds the pair again, once.
	bp.TouchProxy(a);
	bp.TouchProxy(b);
	recorder.pairs.clear();
	bp.UpdatePairs(&recorder);
	EXPECT_EQ(recorder.pairs.size(), 1u);

	recorder.pairs.clear();
	bp.UpdatePairs(&recorder);
	EXPECT_TRUE(recorder.pairs.empty());
}

// A hub overlapped by 16 spokes that miss each other: every proxy moved, the queries find each pair from
// both ends, 32 records that fill the pair buffer exactly; each spoke still comes once, with the hub.
TEST(b2BroadPhase, AFullPairBufferDeliversEachPairOnce)
{
	b2BroadPhase bp;
	bp.CreateProxy(Box(-4.6f, -4.6f, 4.6f, 4.6f), Tag(100));
	for (int i = 0; i < 16; ++i)
	{
		float angle = float(i) * b2_pi / 8.0f;
		float x = 5.0f * std::cos(angle), y = 5.0f * std::sin(angle);
		bp.CreateProxy(Box(x - 0.5f, y - 0.5f, x + 0.5f, y + 0.5f), Tag(i));
	}
	PairRecorder recorder;
	bp.UpdatePairs(&recorder);
	std::multiset<void*> spokes;
	for (const auto& [a, b] : recorder.pairs)
	{
		EXPECT_TRUE(a == Tag(100) || b == Tag(100));
		spokes.insert(a == Tag(100) ? b : a);
	}
	std::multiset<void*> expected;
	for (int i = 0; i < 16; ++i)
		expected.insert(Tag(i));
	EXPECT_EQ(spokes, expected);
}

namespace
{
struct RayRecorder
{
	float RayCastCallback(const b2RayCastInput& input, int32 id)
	{
		visited.push_back(id);
		// Every proxy handed over lies within the (possibly clipped) segment's box.
		float reach = input.p1.x + input.maxFraction * (input.p2.x - input.p1.x);
		EXPECT_LE(tree->GetFatAABB(id).lowerBound.x, reach);
		EXPECT_LE(input.maxFraction, lastMax);
		lastMax = input.maxFraction;
		b2RayCastOutput out;
		if (!tree->GetFatAABB(id).RayCast(&out, input))
			return input.maxFraction;
		if (stopAtFirst)
			return 0.0f;
		return out.fraction;
	}
	const b2DynamicTree* tree;
	bool stopAtFirst;
	std::vector<int32> visited;
	float lastMax = 1.0f;
};
}

// A box's ray cast meets the face the ray enters through, along either axis or through a corner; rays
// that start inside, pass beside it or stop short of it miss.
TEST(b2AABB, RayCastMeetsTheFaceItEntersThrough)
{
	struct Case
	{
		const char* name;
		b2Vec2 from, to;
		float maxFraction;
		bool hit;
		float fraction;
		b2Vec2 normal;
	};
	const Case cases[] = {
		{"rightwards", {-3, 0}, {3, 0}, 1, true, 1.0f / 3, {-1, 0}},
		{"downwards", {0.5f, 3}, {0.5f, -3}, 1, true, 1.0f / 3, {0, 1}},
		{"upwards", {0, -3}, {0, 3}, 1, true, 1.0f / 3, {0, -1}},
		{"slanting through the side", {-3, -0.5f}, {3, 0.5f}, 1, true, 1.0f / 3, {-1, 0}},
		// Through a corner both faces are met at once: the first axis's face keeps the normal.
		{"into the lower left corner", {-2, -2}, {2, 2}, 1, true, 0.25f, {-1, 0}},
		{"into the upper right corner", {2, 2}, {-2, -2}, 1, true, 0.25f, {1, 0}},
		{"beside it", {-3, 2}, {3, 2}, 1, false, 0, {0, 0}},
		{"above it, downwards beside", {2, 3}, {2, -3}, 1, false, 0, {0, 0}},
		{"from inside", {0, 0}, {3, 0}, 1, false, 0, {0, 0}},
		{"stopping short", {-3, 0}, {3, 0}, 0.3f, false, 0, {0, 0}},
	};
	b2AABB box;
	box.lowerBound.Set(-1, -1);
	box.upperBound.Set(1, 1);
	for (const Case& c : cases)
	{
		b2RayCastInput input;
		input.p1 = c.from;
		input.p2 = c.to;
		input.maxFraction = c.maxFraction;
		b2RayCastOutput output;
		ASSERT_EQ(c.hit, box.RayCast(&output, input)) << c.name;
		if (!c.hit)
			continue;
		EXPECT_NEAR(c.fraction, output.fraction, 1e-6f) << c.name;
		EXPECT_EQ(c.normal, output.normal) << c.name;
	}
}

// Boxes overlap when they share any point: touching along a side or at a corner counts, from either side
// and in either order; the least gap does not.
TEST(b2AABB, BoxesOverlapWhenTheyShareAPoint)
{
	const float gap = 1e-3f;
	const struct
	{
		const char* name;
		b2Vec2 lower, upper;
		bool overlaps;
	} cases[] = {
		{"inside", {-0.5f, -0.5f}, {0.5f, 0.5f}, true},
		{"touching the right side", {1, -0.5f}, {2, 0.5f}, true},
		{"touching the left side", {-2, -0.5f}, {-1, 0.5f}, true},
		{"touching the top", {-0.5f, 1}, {0.5f, 2}, true},
		{"touching the bottom", {-0.5f, -2}, {0.5f, -1}, true},
		{"touching a corner", {1, 1}, {2, 2}, true},
		{"just right of it", {1 + gap, -0.5f}, {2, 0.5f}, false},
		{"just left of it", {-2, -0.5f}, {-1 - gap, 0.5f}, false},
		{"just above it", {-0.5f, 1 + gap}, {0.5f, 2}, false},
		{"just below it", {-0.5f, -2}, {0.5f, -1 - gap}, false},
	};
	b2AABB box;
	box.lowerBound.Set(-1, -1);
	box.upperBound.Set(1, 1);
	for (const auto& c : cases)
	{
		b2AABB other;
		other.lowerBound = c.lower;
		other.upperBound = c.upper;
		EXPECT_EQ(c.overlaps, b2TestOverlap(box, other)) << c.name;
		EXPECT_EQ(c.overlaps, b2TestOverlap(other, box)) << c.name << ", swapped";
	}
}

// A box is valid when its bounds are numbers and its upper bound is nowhere below its lower one.
TEST(b2AABB, IsValidNeedsOrderedFiniteBounds)
{
	const float nan = std::nanf(""), inf = INFINITY;
	const struct
	{
		const char* name;
		b2Vec2 lower, upper;
		bool valid;
	} cases[] = {
		{"ordered", {-1, -2}, {1, 2}, true},
		{"a point", {3, 3}, {3, 3}, true},
		{"x turned round", {1, -2}, {-1, 2}, false},
		{"y turned round", {-1, 2}, {1, -2}, false},
		{"no number below", {nan, -2}, {1, 2}, false},
		{"no number above", {-1, -2}, {1, nan}, false},
		{"infinite above", {-1, -2}, {inf, 2}, false},
	};
	for (const auto& c : cases)
	{
		b2AABB box;
		box.lowerBound = c.lower;
		box.upperBound = c.upper;
		EXPECT_EQ(c.valid, box.IsValid()) << c.name;
	}
}

TEST(b2DynamicTree, RayCastStopsOrClips)
{
	b2DynamicTree tree;
	std::vector<int32> ids;
	for (int i = 0; i < 20; ++i)
		ids.push_back(tree.CreateProxy(Box(2.0f * i + 1.0f, -0.5f, 2.0f * i + 1.5f, 0.5f), nullptr));
	b2RayCastInput input{b2Vec2(0, 0), b2Vec2(50, 0), 1.0f};

	RayRecorder stop{&tree, true, {}};
	tree.RayCast(&stop, input);
	EXPECT_EQ(stop.visited.size(), 1u);

	// Clipping at each hit leaves only boxes nearer than the last hit to visit; the nearest one is hit.
	RayRecorder clip{&tree, false, {}};
	tree.RayCast(&clip, input);
	EXPECT_NE(std::find(clip.visited.begin(), clip.visited.end(), ids[0]), clip.visited.end());
	RayRecorder clip2{&tree, false, {}};
	input.maxFraction = 0.5f;
	tree.RayCast(&clip2, input);
	for (int32 id : clip2.visited)
		EXPECT_LE(tree.GetFatAABB(id).lowerBound.x, 25.0f);
	// The proxies beyond the clip are skipped: fewer calls than boxes.
	EXPECT_LT(clip2.visited.size(), ids.size());
	input.maxFraction = 1.0f;

	// A ray that the separating axis rejects visits nothing.
	RayRecorder miss{&tree, false, {}};
	b2RayCastInput above{b2Vec2(0, 2), b2Vec2(50, 2), 1.0f};
	tree.RayCast(&miss, above);
	EXPECT_TRUE(miss.visited.empty());
}

TEST(b2DynamicTree, SeededStressMatchesBruteForceAndStaysBalanced)
{
	std::mt19937 rng(42);
	std::uniform_real_distribution<float> pos(-100.0f, 100.0f);
	std::uniform_real_distribution<float> size(0.1f, 4.0f);
	std::uniform_real_distribution<float> step(-3.0f, 3.0f);
	std::uniform_int_distribution<int> op(0, 9);

	b2DynamicTree tree;
	struct Live
	{
		int32 id;
		b2AABB tight;
	};
	std::vector<Live> live;

	for (int i = 0; i < 10000; ++i)
	{
		int action = op(rng);
		if (live.empty() || action < 4)
		{
			float x = pos(rng), y = pos(rng);
			b2AABB box = Box(x, y, x + size(rng), y + size(rng));
			live.push_back({tree.CreateProxy(box, nullptr), box});
		}
		else if (action < 8)
		{
			Live& l = live[std::uniform_int_distribution<size_t>(0, live.size() - 1)(rng)];
			b2Vec2 d(step(rng), step(rng));
			l.tight.lowerBound += d;
			l.tight.upperBound += d;
			tree.MoveProxy(l.id, l.tight, d);
		}
		else
		{
			size_t k = std::uniform_int_distribution<size_t>(0, live.size() - 1)(rng);
			tree.DestroyProxy(live[k].id);
			live[k] = live.back();
			live.pop_back();
		}
	}
	ASSERT_TRUE(tree.Validate());
	ASSERT_GT(live.size(), 1000u);

	for (const Live& l : live)
		EXPECT_TRUE(tree.GetFatAABB(l.id).Contains(l.tight));

	for (int q = 0; q < 200; ++q)
	{
		float x = pos(rng), y = pos(rng);
		b2AABB query = Box(x, y, x + 10.0f * size(rng), y + 10.0f * size(rng));
		QueryCollector collector;
		tree.Query(&collector, query);
		std::set<int32> brute;
		for (const Live& l : live)
			if (b2TestOverlap(tree.GetFatAABB(l.id), query))
				brute.insert(l.id);
		EXPECT_EQ(collector.found, brute) << "query " << q;
	}

	// Rotations keep the height close to that of a height-balanced tree of this many leaves.
	float leaves = float(live.size());
	EXPECT_LE(float(tree.GetHeight()), 1.44f * std::log2(leaves + 2.0f));
}
