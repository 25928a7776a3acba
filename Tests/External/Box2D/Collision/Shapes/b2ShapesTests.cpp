// Shapes: hull building, mass properties against closed forms, point tests, ray casts, chains and radii.
#include <gtest/gtest.h>

#include "External/Box2D/Box2D/Collision/Shapes/b2ChainShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2EdgeShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"

#include <cmath>
#include <random>
#include <vector>

namespace
{
// Builds Box2D shapes and compares their vertices, masses, ray hits and boxes with values worked
// out by hand, mostly through tables of named cases. Polygon input that leaves no usable hull
// turns into a 2 by 2 box about the origin, so this helper's exact comparison tells the tests when
// that fallback was taken. Shapes are placed in the world through a transform passed with each
// call and never store it. The tuning values are globals, so a test that changes one has to put it
// back.
bool IsTheDefaultBox(const b2PolygonShape& p)
{
	const b2Vec2 expected[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
	if (p.m_count != 4 || p.m_centroid != b2Vec2(0, 0))
		return false;
	for (int i = 0; i < 4; ++i)
		if (p.m_vertices[i] != expected[i])
			return false;
	return true;
}

b2Transform Xf(float x, float y, float angle)
{
	b2Transform xf;
	xf.Set(b2Vec2(x, y), angle);
	return xf;
}

// Restores the global tuning values when the scope ends, which also covers a test left early by a
// fatal assertion.
struct TuningReset
{
	~TuningReset() { b2ResetTuningValues(); }
};
}

TEST(b2PolygonShape, DegenerateSetsGiveTheTwoByTwoBox)
{
	const b2Vec2 two[2] = {{0, 0}, {3, 1}};
	// The points lie less than the weld distance of 0.05 from the first one, so a single point is
	// left.
	const b2Vec2 welded[5] = {{1, 1}, {1.03f, 1}, {1, 1.03f}, {1.02f, 1.02f}, {1.01f, 0.99f}};
	// These are too far apart to weld and fail later: a line encloses no area, so the hull has
	// fewer than three corners.
	const b2Vec2 collinear[4] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
	// The third point welds to the first and the fourth to the second, each 0.01 away, which
	// leaves two.
	const b2Vec2 twoDistinct[4] = {{0, 0}, {5, 0}, {0.01f, 0}, {5, 0.01f}};
	struct Case
	{
		const char* name;
		const b2Vec2* points;
		int count;
	};
	const Case cases[] = {
		{"two points", two, 2}, {"five welded", welded, 5}, {"collinear", collinear, 4},
		{"welds to two", twoDistinct, 4}, {"none", nullptr, 0}};
	for (const Case& c : cases)
	{
		b2PolygonShape p;
		p.Set(c.points, c.count);
		EXPECT_TRUE(IsTheDefaultBox(p)) << c.name;
	}
}

// Points weld when their squared distance is below half the linear slop: exactly that far apart, both
// stay; a step of one float closer, they weld and the triangle falls back to the box.
TEST(b2PolygonShape, PointsWeldOnlyCloserThanTheWeldDistance)
{
	const float x = 0x1.47ae28p-7f, y = 0x1.91530ap-5f;  // x * x + y * y == 0.5 * b2_linearSlop exactly
	// The literals spell out the exact bits, and this checks that the sum really lands on the
	// limit, here about 0.01² + 0.049² = 0.0025. If it were off by one rounding step, the two
	// cases below would no longer sit on either side of the limit.
	ASSERT_EQ(x * x + y * y, 0.5f * b2_linearSlop);
	const b2Vec2 apart[3] = {{0, 0}, {x, y}, {1, 0}};
	const b2Vec2 closer[3] = {{0, 0}, {x, std::nextafter(y, 0.0f)}, {1, 0}};
	b2PolygonShape p;
	p.Set(apart, 3);
	EXPECT_EQ(p.m_count, 3);
	EXPECT_FALSE(IsTheDefaultBox(p));
	p.Set(closer, 3);
	EXPECT_TRUE(IsTheDefaultBox(p));
}

TEST(b2PolygonShape, UsesOnlyTheFirstEightPoints)
{
	b2Vec2 points[10];
	for (int i = 0; i < 8; ++i)
		points[i].Set(std::cos(i * 2.0f * b2_pi / 8), std::sin(i * 2.0f * b2_pi / 8));
	// Far outside the unit circle, these two would become hull corners if they were read, and the
	// length check below would fail.
	points[8].Set(10, 10);
	points[9].Set(-10, -10);
	b2PolygonShape p;
	p.Set(points, 10);
	EXPECT_EQ(p.m_count, 8);
	for (int i = 0; i < p.m_count; ++i)
		EXPECT_LE(p.m_vertices[i].Length(), 1.0001f);
}

TEST(b2PolygonShape, CollinearMiddlePointIsDropped)
{
	// (1, 0) lies on the side from (0, 0) to (2, 0), where it adds no turn to the outline.
	const b2Vec2 points[4] = {{0, 0}, {1, 0}, {2, 0}, {1, 1}};
	b2PolygonShape p;
	p.Set(points, 4);
	ASSERT_EQ(p.m_count, 3);
	for (int i = 0; i < 3; ++i)
		EXPECT_NE(p.m_vertices[i], b2Vec2(1, 0));
	// Starts at the rightmost point and runs counter-clockwise.
	EXPECT_EQ(p.m_vertices[0], b2Vec2(2, 0));
	EXPECT_EQ(p.m_vertices[1], b2Vec2(1, 1));
	EXPECT_EQ(p.m_vertices[2], b2Vec2(0, 0));
}

// The hull starts at the lowest of the rightmost points, whatever the order given, and leaves out
// points inside it, even the last one given and lower than the start.
TEST(b2PolygonShape, TheHullStartsAtTheLowestRightmostPoint)
{
	struct Case
	{
		const char* name;
		std::vector<b2Vec2> points, hull;
	};
	// In the square, (1, 1) and (1, -1) tie for rightmost and the lower one must win though it
	// comes second. In the diamond, the start (2, 0) is higher than the inner point (0.5, -0.5),
	// so choosing by height alone would go wrong.
	const Case cases[] = {
		{"square, rightmost pair first high", {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}, {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}}},
		{"diamond and a low inner point", {{0, -2}, {0, 2}, {-2, 0}, {2, 0}, {0.5f, -0.5f}}, {{2, 0}, {0, 2}, {-2, 0}, {0, -2}}},
	};
	for (const Case& c : cases)
	{
		b2PolygonShape p;
		p.Set(c.points.data(), int32(c.points.size()));
		ASSERT_EQ(p.m_count, int32(c.hull.size())) << c.name;
		for (int i = 0; i < p.m_count; ++i)
			EXPECT_EQ(p.m_vertices[i], c.hull[size_t(i)]) << c.name << " " << i;
	}
}

TEST(b2PolygonShape, RandomCloudsGiveConvexCounterClockwiseHullsHoldingEveryPoint)
{
	// The fixed seed gives the same clouds on each run, so a reported trial number can be
	// reproduced.
	std::mt19937 rng(1234);
	std::uniform_real_distribution<float> coord(-5.0f, 5.0f);
	std::uniform_int_distribution<int> countDist(3, 8);
	for (int trial = 0; trial < 500; ++trial)
	{
		int count = countDist(rng);
		b2Vec2 points[8];
		for (int i = 0; i < count; ++i)
			points[i].Set(coord(rng), coord(rng));
		bool welds = false;  // close points merge, which may drop one just outside the hull
		for (int i = 0; i < count; ++i)
			for (int j = 0; j < i; ++j)
				welds = welds || b2DistanceSquared(points[i], points[j]) < 0.01f;
		if (welds)
			continue;
		b2PolygonShape p;
		p.Set(points, count);
		if (IsTheDefaultBox(p))
			continue;  // degenerate draw
		ASSERT_GE(p.m_count, 3);
		for (int i = 0; i < p.m_count; ++i)
		{
			b2Vec2 a = p.m_vertices[i];
			// The indices wrap round: in a triangle, i = 2 takes corners 2, 0 and 1, so the
			// closing corner is tested too.
			b2Vec2 b = p.m_vertices[(i + 1) % p.m_count];
			b2Vec2 c = p.m_vertices[(i + 2) % p.m_count];
			// Strictly positive: each corner turns left, which rules out clockwise order and
			// corners in the middle of a straight side.
			EXPECT_GT(b2Cross(b - a, c - b), 0.0f) << "trial " << trial;
			EXPECT_NEAR(p.m_normals[i].Length(), 1.0f, 1e-5f);
			EXPECT_NEAR(b2Dot(p.m_normals[i], b - a), 0.0f, 1e-4f);
			// A point inside or on the hull is not in front of any side, apart from rounding.
			for (int j = 0; j < count; ++j)
				EXPECT_LE(b2Dot(p.m_normals[i], points[j] - a), 1e-4f) << "trial " << trial << " point " << j;
		}
		EXPECT_TRUE(p.TestPoint(Xf(0, 0, 0), p.m_centroid));
	}
}

TEST(b2PolygonShape, BoxMassMatchesClosedForm)
{
	struct Case
	{
		float w, h, density, cx, cy, angle;
	};
	const Case cases[] = {{2, 1, 1, 0, 0, 0}, {3, 0.5f, 2.5f, 0, 0, 0}, {1, 4, 0.7f, 2, -1, 0.6f}};
	for (const Case& c : cases)
	{
		b2PolygonShape box;
		box.SetAsBox(0.5f * c.w, 0.5f * c.h, b2Vec2(c.cx, c.cy), c.angle);
		b2MassData md;
		box.ComputeMass(&md, c.density);
		float mass = c.density * c.w * c.h;
		EXPECT_NEAR(md.mass, mass, 1e-4f * mass);
		EXPECT_NEAR(md.center.x, c.cx, 1e-5f);
		EXPECT_NEAR(md.center.y, c.cy, 1e-5f);
		float aboutCentroid = mass * (c.w * c.w + c.h * c.h) / 12.0f;
		// ComputeMass gives the inertia about the shape's origin, so the offset adds mass times
		// squared distance. The third case has mass 2.8: 2.8 * 17 / 12 = 3.967 about its centre,
		// plus 2.8 * 5 = 14, gives 17.967. Its angle changes nothing.
		float aboutOrigin = aboutCentroid + mass * (c.cx * c.cx + c.cy * c.cy);
		EXPECT_NEAR(md.I, aboutOrigin, 1e-4f * aboutOrigin);
	}
	// The hull route gives the same as SetAsBox.
	const b2Vec2 corners[4] = {{1, 0.5f}, {-1, 0.5f}, {-1, -0.5f}, {1, -0.5f}};
	b2PolygonShape hull;
	hull.Set(corners, 4);
	b2MassData md;
	hull.ComputeMass(&md, 1.0f);
	EXPECT_NEAR(md.mass, 2.0f, 1e-5f);
	EXPECT_NEAR(md.I, 2.0f * (4.0f + 1.0f) / 12.0f, 1e-5f);
}

TEST(b2PolygonShape, ATrianglesMassCentreAndInertiaMatchClosedForm)
{
	// The right triangle (0, 0), (1, 0), (0, 1) at density 2: mass 1, centre (1/3, 1/3), and about the origin
	// twice the integral of x² + y², 2 × (1/12 + 1/12).
	const b2Vec2 corners[3] = {{0, 0}, {1, 0}, {0, 1}};
	b2PolygonShape triangle;
	triangle.Set(corners, 3);
	b2MassData md;
	triangle.ComputeMass(&md, 2.0f);
	EXPECT_NEAR(md.mass, 1.0f, 1e-5f);
	EXPECT_NEAR(md.center.x, 1.0f / 3.0f, 1e-5f);
	EXPECT_NEAR(md.center.y, 1.0f / 3.0f, 1e-5f);
	EXPECT_NEAR(md.I, 1.0f / 3.0f, 1e-5f);
}

TEST(b2CircleShape, MassMatchesClosedForm)
{
	b2CircleShape circle;
	circle.m_radius = 0.75f;
	circle.m_p.Set(1.0f, 2.0f);
	b2MassData md;
	circle.ComputeMass(&md, 3.0f);
	float mass = 3.0f * b2_pi * 0.75f * 0.75f;
	EXPECT_NEAR(md.mass, mass, 1e-5f);
	EXPECT_EQ(md.center, circle.m_p);
	// The 5 is 1² + 2², the squared distance of the centre from the origin.
	EXPECT_NEAR(md.I, mass * 0.75f * 0.75f / 2.0f + mass * 5.0f, 1e-4f);
}

TEST(b2PolygonShape, PointTestIgnoresTheSkin)
{
	b2PolygonShape box;
	box.SetAsBox(1.0f, 1.0f);
	b2Transform xf = Xf(3, 4, 0.0f);
	// Less the position (3, 4) this is (1, 0.3) in the box's own frame, exactly on its right side.
	EXPECT_TRUE(box.TestPoint(xf, b2Vec2(4.0f, 4.3f)));   // on an edge
	EXPECT_TRUE(box.TestPoint(xf, b2Vec2(4.0f, 5.0f)));   // on a corner
	xf = Xf(3, 4, 0.5f);
	// The points are given in the box's frame and turned into world points, so TestPoint has to
	// undo both the shift and the rotation.
	EXPECT_TRUE(box.TestPoint(xf, b2Mul(xf, b2Vec2(0.999f, 0.3f))));
	// The skin reaches from 1 to 1.01, so 1.005 is within it yet outside the polygon proper.
	EXPECT_FALSE(box.TestPoint(xf, b2Mul(xf, b2Vec2(1.005f, 0.0f))));  // inside the skin
	EXPECT_FALSE(box.TestPoint(xf, b2Mul(xf, b2Vec2(0.0f, -1.009f))));
}

TEST(b2Shapes, RayCasts)
{
	b2PolygonShape box;
	box.SetAsBox(1.0f, 1.0f);
	b2CircleShape circle;
	circle.m_radius = 1.0f;
	b2EdgeShape edge;
	edge.Set(b2Vec2(-1, 0), b2Vec2(1, 0));
	// With the shapes at x = 5, the left side of box and circle is at x = 4, a fraction of 0.4
	// along a ray from 0 to 10; a limit of 0.3 stops at x = 3. At height 0.6 the circle is met at
	// 5 - 0.8 = 4.2, hence 0.42 and the normal (-0.8, 0.6).
	b2Transform xf = Xf(5, 0, 0);

	struct Case
	{
		const char* name;
		const b2Shape* shape;
		b2Vec2 p1, p2;
		float maxFraction;
		bool hit;
		float fraction;
		b2Vec2 normal;
	};
	const Case cases[] = {
		{"box from the left", &box, {0, 0}, {10, 0}, 1, true, 0.4f, {-1, 0}},
		{"box from inside", &box, {5, 0}, {10, 0}, 1, false, 0, {0, 0}},
		{"box too short", &box, {0, 0}, {10, 0}, 0.3f, false, 0, {0, 0}},
		{"box missed", &box, {0, 2}, {10, 2}, 1, false, 0, {0, 0}},
		{"circle from the left", &circle, {0, 0}, {10, 0}, 1, true, 0.4f, {-1, 0}},
		{"circle from above", &circle, {5, 5}, {5, -5}, 1, true, 0.4f, {0, 1}},
		{"circle off its centre line", &circle, {0, 0.6f}, {10, 0.6f}, 1, true, 0.42f, {-0.8f, 0.6f}},
		{"circle too short", &circle, {0, 0}, {10, 0}, 0.3f, false, 0, {0, 0}},
		{"circle from inside", &circle, {5, 0}, {10, 0}, 1, false, 0, {0, 0}},
		{"circle behind the start", &circle, {10, 0}, {20, 0}, 1, false, 0, {0, 0}},
		{"edge from above", &edge, {5.5f, 2}, {5.5f, -2}, 1, true, 0.5f, {0, 1}},
		{"edge from below", &edge, {5.5f, -2}, {5.5f, 2}, 1, true, 0.5f, {0, -1}},
		{"edge past its end", &edge, {6.5f, 2}, {6.5f, -2}, 1, false, 0, {0, 0}},
		{"edge parallel", &edge, {0, 0}, {10, 0}, 1, false, 0, {0, 0}},
	};
	for (const Case& c : cases)
	{
		b2RayCastInput input{c.p1, c.p2, c.maxFraction};
		b2RayCastOutput output;
		bool hit = c.shape->RayCast(&output, input, xf, 0);
		ASSERT_EQ(hit, c.hit) << c.name;
		// On a miss there is no fraction or normal to compare.
		if (!hit)
			continue;
		EXPECT_NEAR(output.fraction, c.fraction, 1e-5f) << c.name;
		EXPECT_NEAR(output.normal.x, c.normal.x, 1e-5f) << c.name;
		EXPECT_NEAR(output.normal.y, c.normal.y, 1e-5f) << c.name;
	}
}

TEST(b2ChainShape, ChildrenAndTheirNeighbours)
{
	const b2Vec2 vs[4] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
	b2ChainShape chain;
	chain.CreateChain(vs, 4);
	// Four vertices give three edges; child i runs from vertex i to vertex i + 1, and the vertices
	// next to it become its neighbours 0 and 3. An open chain has none before its first edge or
	// after its last.
	ASSERT_EQ(chain.GetChildCount(), 3);

	b2EdgeShape e0, e1, e2;
	chain.GetChildEdge(&e0, 0);
	chain.GetChildEdge(&e1, 1);
	chain.GetChildEdge(&e2, 2);
	EXPECT_FALSE(e0.m_hasVertex0);
	EXPECT_TRUE(e0.m_hasVertex3);
	EXPECT_EQ(e0.m_vertex3, vs[2]);
	EXPECT_TRUE(e1.m_hasVertex0);
	EXPECT_TRUE(e1.m_hasVertex3);
	EXPECT_EQ(e1.m_vertex0, vs[0]);
	EXPECT_EQ(e1.m_vertex1, vs[1]);
	EXPECT_EQ(e1.m_vertex2, vs[2]);
	EXPECT_EQ(e1.m_vertex3, vs[3]);
	EXPECT_TRUE(e2.m_hasVertex0);
	EXPECT_FALSE(e2.m_hasVertex3);

	chain.SetPrevVertex(b2Vec2(-1, 0));
	// GetChildEdge fills in the edge at the time of the call, so e0 has to be fetched again to see
	// the new neighbour.
	chain.GetChildEdge(&e0, 0);
	EXPECT_TRUE(e0.m_hasVertex0);
	EXPECT_EQ(e0.m_vertex0, b2Vec2(-1, 0));
	EXPECT_EQ(e0.m_radius, chain.m_radius);
}

TEST(b2ChainShape, ChildBoxLeavesOutTheSkinAnEdgeBoxHoldsIt)
{
	const b2Vec2 vs[3] = {{0, 0}, {2, 0}, {2, 2}};
	b2ChainShape chain;
	chain.CreateChain(vs, 3);
	b2AABB box;
	chain.ComputeAABB(&box, Xf(0, 0, 0), 0);
	EXPECT_EQ(box.lowerBound, b2Vec2(0, 0));
	// Child 0 is only the edge from (0, 0) to (2, 0). The vertex (2, 2) belongs to child 1, so the
	// upper y stays 0.
	EXPECT_EQ(box.upperBound, b2Vec2(2, 0));

	b2EdgeShape edge;
	edge.Set(vs[0], vs[1]);
	edge.ComputeAABB(&box, Xf(0, 0, 0), 0);
	float r = edge.m_radius;
	EXPECT_EQ(box.lowerBound, b2Vec2(-r, -r));
	EXPECT_EQ(box.upperBound, b2Vec2(2 + r, r));

	b2MassData md;
	chain.ComputeMass(&md, 5.0f);
	// A chain is a line without area, so it has no mass whatever the density.
	EXPECT_EQ(md.mass, 0.0f);
	EXPECT_EQ(md.I, 0.0f);
}

TEST(b2Shapes, ChangingThePolygonRadiusLeavesBuiltShapesAlone)
{
	TuningReset reset;
	// Starts from the defaults, whatever the global values were before.
	b2ResetTuningValues();
	b2PolygonShape polygon;
	b2EdgeShape edge;
	b2ChainShape chain;
	const b2Vec2 vs[2] = {{0, 0}, {1, 0}};
	chain.CreateChain(vs, 2);

	// Shapes take the radius from this global when they are constructed, so only shapes made after
	// this line get 0.05.
	b2_polygonRadius = 0.05f;
	EXPECT_FLOAT_EQ(polygon.m_radius, 0.01f);
	EXPECT_FLOAT_EQ(edge.m_radius, 0.01f);
	EXPECT_FLOAT_EQ(chain.m_radius, 0.01f);

	b2BlockAllocator allocator;
	// A clone keeps its source's radius and does not read the global again.
	b2Shape* clones[3] = {polygon.Clone(&allocator), edge.Clone(&allocator), chain.Clone(&allocator)};
	for (b2Shape* clone : clones)
		EXPECT_FLOAT_EQ(clone->m_radius, 0.01f);
	b2PolygonShape fresh;
	EXPECT_FLOAT_EQ(fresh.m_radius, 0.05f);

	b2ChainShape* chainClone = static_cast<b2ChainShape*>(clones[2]);
	// The clone has its own vertex array, so either chain can be destroyed without harming the
	// other.
	EXPECT_NE(chainClone->m_vertices, chain.m_vertices);
	EXPECT_EQ(chainClone->m_vertices[1], vs[1]);
	// The clone sits in the allocator's memory, so it is destroyed by hand to release its
	// vertices, and only then is its block given back. Free needs the size the block was allocated
	// with.
	chainClone->~b2ChainShape();
	allocator.Free(chainClone, sizeof(b2ChainShape));
}
