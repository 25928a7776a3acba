// Narrow phase: manifolds of each shape pair, GJK distance against brute force, and time of impact.
#include <gtest/gtest.h>

#include "External/Box2D/Box2D/Collision/Shapes/b2ChainShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2EdgeShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"
#include "External/Box2D/Box2D/Collision/b2Distance.h"
#include "External/Box2D/Box2D/Collision/b2TimeOfImpact.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>

namespace
{
b2Transform NarrowXf(float x, float y, float angle)
{
	b2Transform xf;
	xf.Set(b2Vec2(x, y), angle);
	return xf;
}

b2CircleShape Circle(float r, float x = 0, float y = 0)
{
	b2CircleShape c;
	c.m_radius = r;
	c.m_p.Set(x, y);
	return c;
}

// b2Distance between one child of each shape, from an empty cache.
b2DistanceOutput DistanceFromScratch(const b2Shape* a, int childA, const b2Transform& xfA, const b2Shape* b,
	int childB, const b2Transform& xfB, bool useRadii)
{
	b2DistanceInput input;
	input.proxyA.Set(a, childA);
	input.proxyB.Set(b, childB);
	input.transformA = xfA;
	input.transformB = xfB;
	input.useRadii = useRadii;
	b2SimplexCache cache;
	cache.count = 0;
	b2DistanceOutput output;
	b2Distance(&output, &cache, &input);
	return output;
}

struct NarrowTuningReset
{
	~NarrowTuningReset() { b2ResetTuningValues(); }
};

double PointSegmentDistance(b2Vec2 p, b2Vec2 a, b2Vec2 b)
{
	double abx = double(b.x) - a.x, aby = double(b.y) - a.y;
	double apx = double(p.x) - a.x, apy = double(p.y) - a.y;
	double len2 = abx * abx + aby * aby;
	double t = len2 > 0 ? std::clamp((apx * abx + apy * aby) / len2, 0.0, 1.0) : 0.0;
	double dx = apx - t * abx, dy = apy - t * aby;
	return std::sqrt(dx * dx + dy * dy);
}

// Separating-axis test over both polygons' edge normals, in double.
bool Separated(const b2PolygonShape& a, const b2Transform& xfA, const b2PolygonShape& b, const b2Transform& xfB)
{
	for (int side = 0; side < 2; ++side)
	{
		const b2PolygonShape& p = side == 0 ? a : b;
		const b2PolygonShape& q = side == 0 ? b : a;
		const b2Transform& xp = side == 0 ? xfA : xfB;
		const b2Transform& xq = side == 0 ? xfB : xfA;
		for (int i = 0; i < p.m_count; ++i)
		{
			b2Vec2 v1 = b2Mul(xp, p.m_vertices[i]);
			b2Vec2 v2 = b2Mul(xp, p.m_vertices[(i + 1) % p.m_count]);
			double nx = double(v2.y) - v1.y, ny = -(double(v2.x) - v1.x);
			double minQ = 1e30;
			for (int j = 0; j < q.m_count; ++j)
			{
				b2Vec2 w = b2Mul(xq, q.m_vertices[j]);
				minQ = std::min(minQ, nx * (double(w.x) - v1.x) + ny * (double(w.y) - v1.y));
			}
			if (minQ > 0.0)
				return true;
		}
	}
	return false;
}

// Distance between two separated convex polygons: the smallest vertex-to-edge distance either way.
double BruteForceDistance(const b2PolygonShape& a, const b2Transform& xfA, const b2PolygonShape& b,
	const b2Transform& xfB)
{
	double best = 1e30;
	for (int side = 0; side < 2; ++side)
	{
		const b2PolygonShape& p = side == 0 ? a : b;
		const b2PolygonShape& q = side == 0 ? b : a;
		const b2Transform& xp = side == 0 ? xfA : xfB;
		const b2Transform& xq = side == 0 ? xfB : xfA;
		for (int i = 0; i < p.m_count; ++i)
		{
			b2Vec2 v = b2Mul(xp, p.m_vertices[i]);
			for (int j = 0; j < q.m_count; ++j)
			{
				b2Vec2 e1 = b2Mul(xq, q.m_vertices[j]);
				b2Vec2 e2 = b2Mul(xq, q.m_vertices[(j + 1) % q.m_count]);
				best = std::min(best, PointSegmentDistance(v, e1, e2));
			}
		}
	}
	return best;
}
}

TEST(b2Collide, CirclesExactlyTouchingGiveOnePointAtZeroSeparation)
{
	b2CircleShape a = Circle(1.0f), b = Circle(0.5f);
	b2Manifold m;
	b2CollideCircles(&m, &a, NarrowXf(0, 0, 0), &b, NarrowXf(1.5f, 0, 0));
	ASSERT_EQ(m.pointCount, 1);
	EXPECT_EQ(m.type, b2Manifold::e_circles);
	EXPECT_EQ(m.points[0].id.key, 0u);
	b2WorldManifold wm;
	wm.Initialize(&m, NarrowXf(0, 0, 0), a.m_radius, NarrowXf(1.5f, 0, 0), b.m_radius);
	EXPECT_EQ(wm.separations[0], 0.0f);
	EXPECT_EQ(wm.normal, b2Vec2(1, 0));
	EXPECT_FLOAT_EQ(wm.points[0].x, 1.0f);

	b2CollideCircles(&m, &a, NarrowXf(0, 0, 0), &b, NarrowXf(1.5001f, 0, 0));
	EXPECT_EQ(m.pointCount, 0);
}

TEST(b2Collide, PolygonAndCircleRegions)
{
	b2PolygonShape box;
	box.SetAsBox(1.0f, 1.0f);
	b2CircleShape c = Circle(0.5f);
	b2Manifold m;

	// Centre on an edge: face manifold along that edge's normal.
	b2CollidePolygonAndCircle(&m, &box, NarrowXf(0, 0, 0), &c, NarrowXf(1.0f, 0.25f, 0));
	ASSERT_EQ(m.pointCount, 1);
	EXPECT_EQ(m.type, b2Manifold::e_faceA);
	EXPECT_EQ(m.localNormal, b2Vec2(1, 0));
	EXPECT_EQ(m.localPoint, b2Vec2(1, 0));

	// Near a corner: the normal points from the vertex to the centre.
	b2CollidePolygonAndCircle(&m, &box, NarrowXf(0, 0, 0), &c, NarrowXf(1.3f, 1.4f, 0));
	ASSERT_EQ(m.pointCount, 1);
	EXPECT_EQ(m.localPoint, b2Vec2(1, 1));
	EXPECT_NEAR(m.localNormal.x, 0.6f, 1e-5f);
	EXPECT_NEAR(m.localNormal.y, 0.8f, 1e-5f);

	// Beyond the radius of the corner, though within the slab of both faces.
	b2CollidePolygonAndCircle(&m, &box, NarrowXf(0, 0, 0), &c, NarrowXf(1.4f, 1.4f, 0));
	EXPECT_EQ(m.pointCount, 0);
}

// A circle straight above or beside a box's corner is a corner contact, from the corner: the boundary of
// each face's span belongs to the corner. Just inside the span it is a face contact from the face's middle.
TEST(b2Collide, ACircleAtTheEndOfAFacesSpanTouchesTheCorner)
{
	b2PolygonShape box;
	box.SetAsBox(1.0f, 1.0f);
	b2CircleShape c = Circle(0.6f);
	struct Case
	{
		float x, y;
		b2Vec2 localPoint, localNormal;
	};
	const Case cases[] = {
		{1.0f, 1.5f, b2Vec2(1, 1), b2Vec2(0, 1)},	// above the top-right corner
		{1.5f, 1.0f, b2Vec2(1, 1), b2Vec2(1, 0)},	// beside it
		{-1.0f, 1.5f, b2Vec2(-1, 1), b2Vec2(0, 1)},	// above the top-left corner
		{0.75f, 1.5f, b2Vec2(0, 1), b2Vec2(0, 1)},	// over the top face
		{1.5f, 0.75f, b2Vec2(1, 0), b2Vec2(1, 0)},	// beside the right face
	};
	for (const Case& k : cases)
	{
		b2Manifold m;
		b2CollidePolygonAndCircle(&m, &box, NarrowXf(0, 0, 0), &c, NarrowXf(k.x, k.y, 0));
		ASSERT_EQ(m.pointCount, 1) << k.x << ", " << k.y;
		EXPECT_EQ(m.type, b2Manifold::e_faceA);
		EXPECT_EQ(m.localPoint, k.localPoint) << k.x << ", " << k.y;
		EXPECT_EQ(m.localNormal, k.localNormal) << k.x << ", " << k.y;
	}
}

// A circle whose centre is inside the box touches the nearest face, its one point identified as 0 whatever
// the manifold held before.
TEST(b2Collide, ACircleCentredInsideTheBoxTouchesTheNearestFaceAsPointZero)
{
	b2PolygonShape box;
	box.SetAsBox(1.0f, 1.0f);
	b2CircleShape c = Circle(0.3f);
	b2Manifold m;
	std::memset(&m, 0xFF, sizeof(m));
	b2CollidePolygonAndCircle(&m, &box, NarrowXf(0, 0, 0), &c, NarrowXf(0.2f, 0.7f, 0));
	ASSERT_EQ(m.pointCount, 1);
	EXPECT_EQ(m.type, b2Manifold::e_faceA);
	EXPECT_EQ(m.localNormal, b2Vec2(0, 1));
	EXPECT_EQ(m.points[0].id.key, 0u);
	EXPECT_EQ(m.points[0].localPoint, b2Vec2(0, 0));
}

TEST(b2Collide, BoxesFaceToFaceChooseTheReferenceFace)
{
	b2PolygonShape small, wide;
	small.SetAsBox(0.5f, 0.5f);
	wide.SetAsBox(3.0f, 0.5f);
	b2Manifold m;

	// Resting flat: equal separations, A's face.
	b2CollidePolygons(&m, &small, NarrowXf(0, 0, 0), &small, NarrowXf(0.2f, 0.99f, 0));
	ASSERT_EQ(m.pointCount, 2);
	EXPECT_EQ(m.type, b2Manifold::e_faceA);
	b2WorldManifold wm;
	wm.Initialize(&m, NarrowXf(0, 0, 0), small.m_radius, NarrowXf(0.2f, 0.99f, 0), small.m_radius);
	EXPECT_NEAR(wm.normal.y, 1.0f, 1e-6f);
	EXPECT_NEAR(wm.separations[0], -0.01f - 2 * small.m_radius, 1e-5f);
	EXPECT_NEAR(wm.separations[1], -0.01f - 2 * small.m_radius, 1e-5f);

	// A's top face against the corners of B's lowest face, named by the ids that carry impulses across
	// steps; turned, other corners of B are the lowest.
	struct Turn
	{
		float angle;
		int first, second;
	};
	for (const Turn& t : {Turn{0, 0, 1}, Turn{b2_pi, 2, 3}, Turn{0.5f * b2_pi, 3, 0}, Turn{0, 0, 1}})
	{
		b2Manifold turned;
		b2CollidePolygons(&turned, &small, NarrowXf(0, 0, 0), &small, NarrowXf(0, 0.99f, t.angle));
		ASSERT_EQ(turned.pointCount, 2) << t.angle;
		ASSERT_EQ(turned.type, b2Manifold::e_faceA) << t.angle;
		for (int i = 0; i < 2; ++i)
		{
			EXPECT_EQ(turned.points[i].id.cf.indexA, 2) << t.angle;
			EXPECT_EQ(turned.points[i].id.cf.indexB, i == 0 ? t.first : t.second) << t.angle << " " << i;
			EXPECT_EQ(turned.points[i].id.cf.typeA, b2ContactFeature::e_face) << t.angle;
			EXPECT_EQ(turned.points[i].id.cf.typeB, b2ContactFeature::e_vertex) << t.angle;
		}
	}

	// A tilted wide box on a small one: B's face separates far better, so it is the reference.
	b2CollidePolygons(&m, &small, NarrowXf(0, 0, 0), &wide, NarrowXf(0, 0.99f, 0.05f));
	ASSERT_EQ(m.pointCount, 2);
	EXPECT_EQ(m.type, b2Manifold::e_faceB);
	wm.Initialize(&m, NarrowXf(0, 0, 0), small.m_radius, NarrowXf(0, 0.99f, 0.05f), wide.m_radius);
	EXPECT_GT(wm.normal.y, 0.99f);  // still from A to B
	// Features are flipped: the incident vertices are on A.
	EXPECT_EQ(m.points[0].id.cf.typeA, b2ContactFeature::e_vertex);

	// A tiny tilt keeps B's separation within 0.0005 of A's: A stays the reference.
	b2CollidePolygons(&m, &small, NarrowXf(0, 0, 0), &small, NarrowXf(0, 0.99f, 0.0004f));
	ASSERT_EQ(m.pointCount, 2);
	EXPECT_EQ(m.type, b2Manifold::e_faceA);
}

TEST(b2Collide, CircleAtAChainJointTouchesOneEdgeOnly)
{
	const b2Vec2 vs[3] = {{-1, 0}, {0, 0}, {1, 0}};
	b2ChainShape chain;
	chain.CreateChain(vs, 3);
	b2CircleShape c = Circle(0.5f);
	for (float x : {0.1f, -0.1f})
	{
		SCOPED_TRACE(x);
		int touching = 0;
		for (int child = 0; child < chain.GetChildCount(); ++child)
		{
			b2EdgeShape edge;
			chain.GetChildEdge(&edge, child);
			b2Manifold m;
			b2CollideEdgeAndCircle(&m, &edge, NarrowXf(0, 0, 0), &c, NarrowXf(x, 0.3f, 0));
			touching += m.pointCount;
			if (m.pointCount == 1)
			{
				EXPECT_EQ(m.type, b2Manifold::e_faceA);
			}
		}
		EXPECT_EQ(touching, 1);
	}

	// A lone edge does take the circle in its vertex region.
	b2EdgeShape lone;
	lone.Set(vs[0], vs[1]);
	b2Manifold m;
	b2CollideEdgeAndCircle(&m, &lone, NarrowXf(0, 0, 0), &c, NarrowXf(0.1f, 0.3f, 0));
	ASSERT_EQ(m.pointCount, 1);
	EXPECT_EQ(m.type, b2Manifold::e_circles);
	EXPECT_EQ(m.points[0].id.cf.indexA, 1);
	EXPECT_EQ(m.points[0].id.cf.typeA, b2ContactFeature::e_vertex);
}

TEST(b2Collide, EdgeAndPolygonUseTwiceThePolygonRadius)
{
	NarrowTuningReset reset;
	b2ResetTuningValues();
	b2EdgeShape edge;
	edge.Set(b2Vec2(-2, 0), b2Vec2(2, 0));
	b2PolygonShape box;
	box.SetAsBox(0.5f, 0.5f);
	box.m_radius = 0.3f;  // ignored by this pair
	b2Transform boxXf = NarrowXf(0, 0.515f, 0);  // 0.015 above the edge

	b2Manifold m;
	b2CollideEdgeAndPolygon(&m, &edge, NarrowXf(0, 0, 0), &box, boxXf);
	ASSERT_EQ(m.pointCount, 2);
	EXPECT_EQ(m.type, b2Manifold::e_faceA);
	EXPECT_EQ(m.localNormal, b2Vec2(0, 1));
	// The two corners of the box's lowest face touch the edge's face, named by the ids that carry impulses
	// across steps; turned, other corners are the lowest.
	struct Turn
	{
		float angle;
		int first, second;
	};
	for (const Turn& t : {Turn{0, 0, 1}, Turn{b2_pi, 2, 3}, Turn{0.5f * b2_pi, 3, 0}, Turn{0, 0, 1}})
	{
		b2Manifold turned;
		b2CollideEdgeAndPolygon(&turned, &edge, NarrowXf(0, 0, 0), &box, NarrowXf(0, 0.515f, t.angle));
		ASSERT_EQ(turned.pointCount, 2) << t.angle;
		for (int i = 0; i < 2; ++i)
		{
			EXPECT_EQ(turned.points[i].id.cf.indexA, 0) << t.angle;
			EXPECT_EQ(turned.points[i].id.cf.indexB, i == 0 ? t.first : t.second) << t.angle << " " << i;
			EXPECT_EQ(turned.points[i].id.cf.typeA, b2ContactFeature::e_face) << t.angle;
			EXPECT_EQ(turned.points[i].id.cf.typeB, b2ContactFeature::e_vertex) << t.angle;
		}
	}

	// An edge away from its own origin, the box as far above it: the same contact.
	b2EdgeShape raised;
	raised.Set(b2Vec2(-2, 1), b2Vec2(2, 1));
	b2Manifold above;
	b2CollideEdgeAndPolygon(&above, &raised, NarrowXf(0, 0, 0), &box, NarrowXf(0, 1.515f, 0));
	ASSERT_EQ(above.pointCount, 2);
	EXPECT_EQ(above.type, b2Manifold::e_faceA);
	EXPECT_NEAR(above.localPoint.y, 1.0f, 1e-6f);

	b2_polygonRadius = 0.005f;
	b2CollideEdgeAndPolygon(&m, &edge, NarrowXf(0, 0, 0), &box, boxXf);
	EXPECT_EQ(m.pointCount, 0);

	// A polygon under a one-sided neighbourhood collides through the back face.
	b2ResetTuningValues();
	b2CollideEdgeAndPolygon(&m, &edge, NarrowXf(0, 0, 0), &box, NarrowXf(0, -0.49f, 0));
	ASSERT_EQ(m.pointCount, 2);
	b2WorldManifold wm;
	wm.Initialize(&m, NarrowXf(0, 0, 0), edge.m_radius, NarrowXf(0, -0.49f, 0), box.m_radius);
	EXPECT_NEAR(wm.normal.y, -1.0f, 1e-5f);
}

// A slanted edge whose end pokes into a box's left face: the box's face is the reference, the contact
// names that face (the box's last) and the edge's end.
TEST(b2Collide, AnEdgesEndAgainstABoxsLastFaceNamesThatFace)
{
	b2PolygonShape box;
	box.SetAsBox(0.5f, 0.5f);
	b2EdgeShape edge;
	edge.Set(b2Vec2(-0.49f, 0.0f), b2Vec2(-0.79f, 0.5f));
	b2Manifold m;
	// A hexagon far off first: a box that took its fifth corner from anywhere would find one.
	b2Vec2 corners[6];
	for (int i = 0; i < 6; ++i)
		corners[i].Set(std::cos(i * b2_pi / 3), std::sin(i * b2_pi / 3));
	b2PolygonShape hexagon;
	hexagon.Set(corners, 6);
	b2CollideEdgeAndPolygon(&m, &edge, NarrowXf(0, 0, 0), &hexagon, NarrowXf(50, 50, 0));
	EXPECT_EQ(m.pointCount, 0);
	b2CollideEdgeAndPolygon(&m, &edge, NarrowXf(0, 0, 0), &box, NarrowXf(0, 0, 0));
	ASSERT_EQ(m.pointCount, 1);
	EXPECT_EQ(m.type, b2Manifold::e_faceB);
	EXPECT_EQ(m.localNormal, b2Vec2(-1, 0));
	EXPECT_EQ(m.points[0].id.cf.indexA, 3);
	EXPECT_EQ(m.points[0].id.cf.typeA, b2ContactFeature::e_face);
	EXPECT_EQ(m.points[0].id.cf.indexB, 0);
	EXPECT_EQ(m.points[0].id.cf.typeB, b2ContactFeature::e_vertex);
}

// A triangle turned so its first face lies along a slightly tilted edge below it: the triangle's face is
// the reference and both of the edge's ends, inside the face's span, are contact points.
TEST(b2Collide, AnEdgeUnderAPolygonsFirstFaceTouchesAtBothItsEnds)
{
	const b2Vec2 corners[3] = {{-1, -0.5f}, {1, -0.5f}, {0, 1}};
	b2PolygonShape triangle;
	triangle.Set(corners, 3);
	const b2Transform xf = NarrowXf(0, 0, -2.1588f);  // the first face's normal straight down
	ASSERT_NEAR(b2Mul(xf.q, triangle.m_normals[0]).y, -1.0f, 1e-4f);
	float low = b2_maxFloat;
	for (int i = 0; i < triangle.m_count; ++i)
		low = std::min(low, b2Mul(xf, triangle.m_vertices[i]).y);
	b2EdgeShape edge;
	edge.Set(b2Vec2(-0.8f, low + 0.01f), b2Vec2(0.4f, low - 0.01f));
	b2Manifold m;
	b2CollideEdgeAndPolygon(&m, &edge, NarrowXf(0, 0, 0), &triangle, xf);
	ASSERT_EQ(m.type, b2Manifold::e_faceB);
	ASSERT_EQ(m.pointCount, 2);
	b2WorldManifold wm;
	wm.Initialize(&m, NarrowXf(0, 0, 0), edge.m_radius, xf, triangle.m_radius);
	EXPECT_NEAR(wm.points[0].x, -0.8f, 1e-4f);
	EXPECT_NEAR(wm.points[1].x, 0.4f, 1e-4f);
}

// A chain edge with a convex or a concave neighbour before it: a box whose centre lies on the edge's line,
// half sunk in, counts as in front and is pushed out along the front normal; a little below the line it is
// behind and pushed down.
TEST(b2Collide, ABoxCentredOnAChainEdgesLineIsInFront)
{
	b2EdgeShape edge;
	edge.Set(b2Vec2(2, 0), b2Vec2(-2, 0));  // front normal up
	edge.m_hasVertex0 = true;
	edge.m_vertex0.Set(3, -1);               // the slope before it turns up onto it: convex
	b2PolygonShape box;
	box.SetAsBox(0.5f, 0.5f);
	for (const auto& c : {std::pair<float, float>{0.0f, 1.0f}, {0.01f, 1.0f}, {-0.01f, -1.0f}})
	{
		b2Manifold m;
		b2CollideEdgeAndPolygon(&m, &edge, NarrowXf(0, 0, 0), &box, NarrowXf(0, c.first, 0));
		ASSERT_EQ(m.pointCount, 2) << c.first;
		b2WorldManifold wm;
		wm.Initialize(&m, NarrowXf(0, 0, 0), edge.m_radius, NarrowXf(0, c.first, 0), box.m_radius);
		EXPECT_NEAR(wm.normal.x, 0.0f, 1e-5f) << c.first;
		EXPECT_NEAR(wm.normal.y, c.second, 1e-5f) << c.first;
	}

	// The same with a concave neighbour before it (the slope before comes down onto it).
	b2EdgeShape dip = edge;
	dip.m_vertex0.Set(3, 1);
	for (const auto& c : {std::pair<float, float>{0.0f, 1.0f}, {0.01f, 1.0f}, {-0.01f, -1.0f}})
	{
		b2Manifold m;
		b2CollideEdgeAndPolygon(&m, &dip, NarrowXf(0, 0, 0), &box, NarrowXf(0, c.first, 0));
		ASSERT_EQ(m.pointCount, 2) << c.first;
		b2WorldManifold wm;
		wm.Initialize(&m, NarrowXf(0, 0, 0), dip.m_radius, NarrowXf(0, c.first, 0), box.m_radius);
		EXPECT_NEAR(wm.normal.x, 0.0f, 1e-5f) << "concave, " << c.first;
		EXPECT_NEAR(wm.normal.y, c.second, 1e-5f) << "concave, " << c.first;
	}

	// With a concave neighbour after it instead (the slope beyond turns up), a small box centred on that
	// neighbour's line, just above this edge and turned any way, is in front of both: pushed up.
	b2EdgeShape valley;
	valley.Set(b2Vec2(2, 0), b2Vec2(-2, 0));
	valley.m_hasVertex3 = true;
	valley.m_vertex3.Set(-3, 1);
	b2PolygonShape small;
	small.SetAsBox(0.1f, 0.1f);
	for (float turn : {0.3f, -0.3f, 0.25f * b2_pi})
	{
		const b2Transform xf = NarrowXf(-2.0625f, 0.0625f, turn);
		b2Manifold m;
		b2CollideEdgeAndPolygon(&m, &valley, NarrowXf(0, 0, 0), &small, xf);
		ASSERT_GT(m.pointCount, 0) << turn;
		b2WorldManifold wm;
		wm.Initialize(&m, NarrowXf(0, 0, 0), valley.m_radius, xf, small.m_radius);
		EXPECT_NEAR(wm.normal.x, 0.0f, 1e-5f) << turn;
		EXPECT_NEAR(wm.normal.y, 1.0f, 1e-5f) << turn;
	}
}

TEST(b2Distance, RandomConvexPairsMatchBruteForce)
{
	std::mt19937 rng(7);
	std::uniform_real_distribution<float> coord(-1.0f, 1.0f);
	std::uniform_real_distribution<float> angle(-3.0f, 3.0f);
	std::uniform_int_distribution<int> countDist(3, 8);
	int checked = 0;
	for (int trial = 0; trial < 300; ++trial)
	{
		b2PolygonShape shapes[2];
		for (b2PolygonShape& s : shapes)
		{
			b2Vec2 pts[8];
			int n = countDist(rng);
			for (int i = 0; i < n; ++i)
				pts[i].Set(coord(rng), coord(rng));
			s.Set(pts, n);
		}
		b2Transform xfA = NarrowXf(0, 0, angle(rng));
		b2Transform xfB = NarrowXf(3.0f + 2.0f * coord(rng), 2.0f * coord(rng), angle(rng));

		b2DistanceInput input;
		input.proxyA.Set(&shapes[0], 0);
		input.proxyB.Set(&shapes[1], 0);
		input.transformA = xfA;
		input.transformB = xfB;
		input.useRadii = false;
		b2SimplexCache cache;
		cache.count = 0;
		b2DistanceOutput output;
		b2Distance(&output, &cache, &input);

		if (!Separated(shapes[0], xfA, shapes[1], xfB))
			continue;  // overlapping draw
		double brute = BruteForceDistance(shapes[0], xfA, shapes[1], xfB);
		if (brute < 0.03)
			continue;  // too close for the skins to stay apart
		++checked;
		EXPECT_NEAR(output.distance, brute, 1e-5) << "trial " << trial;
		EXPECT_NEAR(b2Distance(output.pointA, output.pointB), output.distance, 1e-5f);

		// A warm cache gives the same answer.
		b2Distance(&output, &cache, &input);
		EXPECT_NEAR(output.distance, brute, 1e-5) << "trial " << trial << " warm";

		// With radii the distance shrinks by both skins.
		input.useRadii = true;
		b2SimplexCache fresh;
		fresh.count = 0;
		b2Distance(&output, &fresh, &input);
		EXPECT_NEAR(output.distance, brute - 2.0 * shapes[0].m_radius, 1e-5) << "trial " << trial;
	}
	EXPECT_GT(checked, 200);
}

// A warm cache starts from the features it holds: corner to corner, a cache of that one pair takes fewer
// rounds than a cold start and keeps the pair.
TEST(b2Distance, AWarmCornerCacheStartsFromItsCorners)
{
	b2PolygonShape box;
	box.SetAsBox(0.5f, 0.5f);
	b2DistanceInput input;
	input.proxyA.Set(&box, 0);
	input.proxyB.Set(&box, 0);
	input.transformA = NarrowXf(0, 0, 0);
	input.transformB = NarrowXf(3, 3, 0);
	input.useRadii = false;
	b2SimplexCache cache;
	cache.count = 0;
	b2DistanceOutput cold;
	b2Distance(&cold, &cache, &input);
	EXPECT_NEAR(cold.distance, 2.0f * std::sqrt(2.0f), 1e-5f);
	ASSERT_EQ(cache.count, 1);
	EXPECT_EQ(cache.indexA[0], 2) << "A's upper right corner";
	EXPECT_EQ(cache.indexB[0], 0) << "B's lower left corner";

	b2DistanceOutput warm;
	b2Distance(&warm, &cache, &input);
	EXPECT_NEAR(warm.distance, cold.distance, 1e-6f);
	EXPECT_LT(warm.iterations, cold.iterations);
	EXPECT_EQ(cache.count, 1);
	EXPECT_EQ(cache.indexA[0], 2);
}

TEST(b2Distance, OverlapTest)
{
	b2PolygonShape box;
	box.SetAsBox(1, 1);
	b2CircleShape c = Circle(0.5f);
	EXPECT_TRUE(b2TestOverlap(&box, 0, &c, 0, NarrowXf(0, 0, 0), NarrowXf(1.4f, 0, 0)));
	EXPECT_FALSE(b2TestOverlap(&box, 0, &c, 0, NarrowXf(0, 0, 0), NarrowXf(1.52f, 0, 0)));
	EXPECT_TRUE(b2TestOverlap(&box, 0, &c, 0, NarrowXf(0, 0, 0), NarrowXf(0.2f, 0.1f, 0)));
}

// With radii, the witness points of two circles lie on their surfaces while apart; once the radii overlap,
// both sit midway between the centres and the distance is zero.
TEST(b2Distance, WitnessPointsWithRadiiOnTheSurfacesOrMidwayWhenOverlapping)
{
	const struct
	{
		const char* name;
		float gap;  // between the centres, along x from (0.5, 1)
		float distance;
		b2Vec2 pointA, pointB;
	} cases[] = {
		{"apart", 2.0f, 0.5f, {1.25f, 1}, {1.75f, 1}},
		{"overlapping", 1.0f, 0.0f, {1.0f, 1}, {1.0f, 1}},
		{"centred", 0.0f, 0.0f, {0.5f, 1}, {0.5f, 1}},
	};
	const b2CircleShape a = Circle(0.75f), b = Circle(0.75f);
	for (const auto& c : cases)
	{
		const b2DistanceOutput output =
			DistanceFromScratch(&a, 0, NarrowXf(0.5f, 1, 0), &b, 0, NarrowXf(0.5f + c.gap, 1, 0), true);
		EXPECT_NEAR(output.distance, c.distance, 1e-5f) << c.name;
		EXPECT_NEAR(output.pointA.x, c.pointA.x, 1e-5f) << c.name;
		EXPECT_NEAR(output.pointA.y, c.pointA.y, 1e-5f) << c.name;
		EXPECT_NEAR(output.pointB.x, c.pointB.x, 1e-5f) << c.name;
		EXPECT_NEAR(output.pointB.y, c.pointB.y, 1e-5f) << c.name;
	}
}

// A distance proxy of a chain's child is that child's edge: a point above each child of a chain is its
// own distance from that edge, not from a neighbour.
TEST(b2Distance, AChainChildsProxyIsItsOwnEdge)
{
	const b2Vec2 vs[4] = {{0, 0}, {2, 0}, {4, 1}, {6, 1}};
	b2ChainShape chain;
	chain.CreateChain(vs, 4);
	const b2CircleShape circle = Circle(0.25f);
	const struct
	{
		const char* name;
		int child;
		b2Vec2 at;
		float distance;
	} cases[] = {
		{"first child", 0, {1, 1}, 1.0f},
		{"middle child", 1, {3, 2}, 3.0f / std::sqrt(5.0f)},
		{"last child", 2, {5, 2}, 1.0f},
	};
	for (const auto& c : cases)
	{
		const b2DistanceOutput output =
			DistanceFromScratch(&circle, 0, NarrowXf(c.at.x, c.at.y, 0), &chain, c.child, NarrowXf(0, 0, 0), false);
		EXPECT_NEAR(output.distance, c.distance, 1e-4f) << c.name;
	}
}

namespace
{
b2Sweep Sweep(b2Vec2 from, b2Vec2 to)
{
	b2Sweep s;
	s.localCenter.SetZero();
	s.c0 = from;
	s.c = to;
	s.a0 = 0.0f;
	s.a = 0.0f;
	s.alpha0 = 0.0f;
	return s;
}
}

TEST(b2TimeOfImpact, HeadOnCirclesMeetAtTheAnalyticTime)
{
	b2CircleShape a = Circle(0.5f), b = Circle(0.5f);
	b2TOIInput input;
	input.proxyA.Set(&a, 0);
	input.proxyB.Set(&b, 0);
	input.sweepA = Sweep(b2Vec2(0, 0), b2Vec2(10, 0));
	input.sweepB = Sweep(b2Vec2(5, 0), b2Vec2(3, 0));
	input.tMax = 1.0f;
	b2TOIOutput output;
	b2TimeOfImpact(&output, &input);
	EXPECT_EQ(output.state, b2TOIOutput::e_touching);
	// Centre gap 5 - 12 t reaches the target 1 - 3 * slop.
	float target = 1.0f - 3.0f * b2_linearSlop;
	float expected = (5.0f - target) / 12.0f;
	float tolerance = 0.25f * b2_linearSlop;
	EXPECT_NEAR(output.t, expected, tolerance / 12.0f);
}

TEST(b2TimeOfImpact, OverlappedAtStartAndSeparatedAtEnd)
{
	b2PolygonShape box;
	box.SetAsBox(0.5f, 0.5f);
	b2CircleShape c = Circle(0.25f);
	b2TOIInput input;
	input.proxyA.Set(&box, 0);
	input.proxyB.Set(&c, 0);
	input.tMax = 1.0f;
	b2TOIOutput output;

	input.sweepA = Sweep(b2Vec2(0, 0), b2Vec2(0, 0));
	input.sweepB = Sweep(b2Vec2(0.1f, 0), b2Vec2(5, 0));
	b2TimeOfImpact(&output, &input);
	EXPECT_EQ(output.state, b2TOIOutput::e_overlapped);
	EXPECT_EQ(output.t, 0.0f);

	input.sweepB = Sweep(b2Vec2(3, 0), b2Vec2(2, 0));
	input.tMax = 0.8f;
	b2TimeOfImpact(&output, &input);
	EXPECT_EQ(output.state, b2TOIOutput::e_separated);
	EXPECT_EQ(output.t, 0.8f);

	// A fast box through a thin wall is caught before it passes.
	b2PolygonShape wall;
	wall.SetAsBox(0.05f, 2.0f);
	input.proxyA.Set(&wall, 0);
	input.proxyB.Set(&box, 0);
	input.sweepA = Sweep(b2Vec2(0, 0), b2Vec2(0, 0));
	input.sweepB = Sweep(b2Vec2(-5, 0), b2Vec2(5, 0));
	input.tMax = 1.0f;
	b2TimeOfImpact(&output, &input);
	EXPECT_EQ(output.state, b2TOIOutput::e_touching);
	float travelled = -5.0f + 10.0f * output.t;
	EXPECT_LT(travelled, -0.55f + b2_linearSlop);
	EXPECT_GT(travelled, -0.55f - 2.0f * b2_linearSlop);
}

// A box at the joint of two chain edges takes the normal its neighbours allow: up along a flat or concave
// joint (never the box's side, which would snag it), and within the corner's fan at a convex one. Points
// are clipped to this edge's span.
TEST(b2Collide, ABoxAtAChainJointTakesTheNormalItsNeighboursAllow)
{
	struct Case
	{
		const char* name;
		b2Vec2 v0, v3;
		float x, y, angle;
		float nx, ny;
		int points;
		b2Vec2 p[2];
		float s[2];
	};
	const Case cases[] = {
		{"flat, overhanging the end", {2, 0}, {-2, 0}, 1.45f, 0.49f, 0.0f, 0.0f, 1.0f, 2, {{0.95f, -0.005f}, {1.0f, -0.005f}}, {-0.03f, -0.03f}},
		{"flat, overhanging the start", {2, 0}, {-2, 0}, -1.45f, 0.49f, 0.0f, 0.0f, 1.0f, 2,
			{{-0.95f, -0.005f}, {-1.0f, -0.005f}}, {-0.03f, -0.03f}},
		{"flat, below", {2, 0}, {-2, 0}, 1.45f, -0.49f, 0.0f, 0.0f, -1.0f, 2, {{0.95f, 0.005f}, {1.0f, 0.005f}}, {-0.03f, -0.03f}},
		{"concave start, below", {2, 0}, {-2, 1}, 1.45f, -0.49f, 0.0f, 0.0f, -1.0f, 2, {{0.95f, 0.005f}, {1.0f, 0.005f}},
			{-0.03f, -0.03f}},
		{"concave end, tilted", {2, 1}, {-2, 0}, 0.8f, 0.47f, 0.3f, 0.0f, 1.0f, 2, {{0.47009f, -0.07771f}, {1.0f, 0.00425f}},
			{-0.17543f, -0.01151f}},
		{"concave start, tilted", {2, 0}, {-2, 1}, -0.8f, 0.47f, -0.3f, 0.0f, 1.0f, 2,
			{{-0.47009f, -0.07771f}, {-1.0f, 0.00425f}}, {-0.17543f, -0.01151f}},
		{"convex end, on the slope", {2, -1}, {-2, 0}, 1.45f, 0.2f, -0.25f * b2_pi, 0.7071068f, 0.7071068f, 1,
			{{0.98572f, -0.01428f}}, {-0.06038f}},
		{"convex start, on the slope", {2, 0}, {-2, -1}, -1.45f, 0.2f, 0.25f * b2_pi, -0.7071068f, 0.7071068f, 1,
			{{-0.98572f, -0.01428f}}, {-0.06038f}},
	};
	b2PolygonShape box;
	box.SetAsBox(0.5f, 0.5f);
	for (const Case& c : cases)
	{
		b2EdgeShape edge;
		edge.Set(b2Vec2(1, 0), b2Vec2(-1, 0));  // front normal up
		edge.m_hasVertex0 = edge.m_hasVertex3 = true;
		edge.m_vertex0 = c.v0;
		edge.m_vertex3 = c.v3;
		const b2Transform xf = NarrowXf(c.x, c.y, c.angle);
		b2Manifold m;
		b2CollideEdgeAndPolygon(&m, &edge, NarrowXf(0, 0, 0), &box, xf);
		b2WorldManifold wm;
		wm.Initialize(&m, NarrowXf(0, 0, 0), edge.m_radius, xf, box.m_radius);
		EXPECT_NEAR(wm.normal.x, c.nx, 1e-5f) << c.name;
		EXPECT_NEAR(wm.normal.y, c.ny, 1e-5f) << c.name;
		ASSERT_EQ(m.pointCount, c.points) << c.name;
		for (int i = 0; i < c.points; ++i)
		{
			EXPECT_NEAR(wm.points[i].x, c.p[i].x, 1e-4f) << c.name << " point " << i;
			EXPECT_NEAR(wm.points[i].y, c.p[i].y, 1e-4f) << c.name << " point " << i;
			EXPECT_NEAR(wm.separations[i], c.s[i], 1e-4f) << c.name << " point " << i;
		}
	}
}
