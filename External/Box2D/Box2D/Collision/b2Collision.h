// Narrow-phase records and entry points: contact features, manifolds, world manifolds, clipping, ray-cast
// records, boxes and the manifold functions of each shape pair.
#pragma once

#include "External/Box2D/Box2D/Common/b2Math.h"

#include <climits>

// Defines the records that pass between the collision functions and the box type that other code
// can build on. A shape pair function fills a b2Manifold in local coordinates, and b2WorldManifold
// later combines it with transforms and radii to give world values. Contact ids tie points of
// successive manifolds together through one integer key. Ray casts share one input and one output
// record, and boxes offer merge, containment and overlap tests.
class b2Shape;
class b2CircleShape;
class b2EdgeShape;
class b2PolygonShape;

constexpr uint8 b2_nullFeature = UCHAR_MAX;

// The features that intersect to form a contact point; 4 bytes, also read as one key.
struct b2ContactFeature
{
	enum Type
	{
		e_vertex = 0,
		e_face = 1
	};

	uint8 indexA;
	uint8 indexB;
	uint8 typeA;
	uint8 typeB;
};

// Writing cf and reading key lets four byte fields be compared in one step, as b2GetPointStates
// does. All four fields must be set, or equal contacts could get different keys.
union b2ContactID
{
	b2ContactFeature cf;
	uint32 key;
};

struct b2ManifoldPoint
{
	// The frame depends on the manifold type: B's for e_circles and e_faceA, A's for e_faceB.
	b2Vec2 localPoint;
	// b2CollidePolygons fills the position and the id but leaves both impulses unwritten.
	float normalImpulse;
	float tangentImpulse;
	b2ContactID id;
};

struct b2Manifold
{
	enum Type
	{
		e_circles,
		e_faceA,
		e_faceB
	};

	b2ManifoldPoint points[b2_maxManifoldPoints];
	// Outward normal of the reference face in the frame of the shape that owns it; Initialize does
	// not read it for e_circles.
	b2Vec2 localNormal;
	// Centre of circle A for e_circles, otherwise a point on the reference face, in the owning
	// shape's frame.
	b2Vec2 localPoint;
	Type type;
	// Entries of points at or beyond this count hold no valid data.
	int32 pointCount;
};

struct b2WorldManifold
{
	// Nothing is written when the manifold has no points.
	void Initialize(const b2Manifold* manifold, const b2Transform& xfA, float radiusA, const b2Transform& xfB,
		float radiusB);

	// Points from A to B for each manifold type.
	b2Vec2 normal;
	b2Vec2 points[b2_maxManifoldPoints];
	// Negative values mean overlap, measured along normal with both radii taken off.
	float separations[b2_maxManifoldPoints];
};

enum b2PointState
{
	b2_nullState,
	// Add is reported in state2 and remove in state1; persist appears in both.
	b2_addState,
	b2_persistState,
	b2_removeState
};

void b2GetPointStates(b2PointState state1[b2_maxManifoldPoints], b2PointState state2[b2_maxManifoldPoints],
	const b2Manifold* manifold1, const b2Manifold* manifold2);

struct b2ClipVertex
{
	b2Vec2 v;
	b2ContactID id;
};

struct b2RayCastInput
{
	b2Vec2 p1, p2;
	// Limits the hit as a fraction of p1 to p2: with 0.5, a box entered at 0.6 is missed.
	float maxFraction;
};

struct b2RayCastOutput
{
	b2Vec2 normal;
	// The hit point is p1 + fraction * (p2 - p1).
	float fraction;
};

struct b2AABB
{
	bool IsValid() const;
	b2Vec2 GetCenter() const { return 0.5f * (lowerBound + upperBound); }
	// These are half-widths: a box from 0 to 4 has an extent of 2.
	b2Vec2 GetExtents() const { return 0.5f * (upperBound - lowerBound); }
	float GetPerimeter() const
	{
		float wx = upperBound.x - lowerBound.x;
		float wy = upperBound.y - lowerBound.y;
		return 2.0f * (wx + wy);
	}
	void Combine(const b2AABB& aabb)
	{
		// Grows this box in place, so it must already hold valid bounds.
		lowerBound = b2Min(lowerBound, aabb.lowerBound);
		upperBound = b2Max(upperBound, aabb.upperBound);
	}
	void Combine(const b2AABB& aabb1, const b2AABB& aabb2)
	{
		lowerBound = b2Min(aabb1.lowerBound, aabb2.lowerBound);
		upperBound = b2Max(aabb1.upperBound, aabb2.upperBound);
	}
	// Boundaries included.
	bool Contains(const b2AABB& aabb) const
	{
		return lowerBound.x <= aabb.lowerBound.x && lowerBound.y <= aabb.lowerBound.y &&
			aabb.upperBound.x <= upperBound.x && aabb.upperBound.y <= upperBound.y;
	}
	bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input) const;

	// Each component must not exceed that of upperBound, as IsValid checks; the other methods
	// assume it.
	b2Vec2 lowerBound;
	b2Vec2 upperBound;
};

void b2CollideCircles(b2Manifold* manifold, const b2CircleShape* circleA, const b2Transform& xfA,
	const b2CircleShape* circleB, const b2Transform& xfB);
void b2CollidePolygonAndCircle(b2Manifold* manifold, const b2PolygonShape* polygonA, const b2Transform& xfA,
	const b2CircleShape* circleB, const b2Transform& xfB);
void b2CollidePolygons(b2Manifold* manifold, const b2PolygonShape* polygonA, const b2Transform& xfA,
	const b2PolygonShape* polygonB, const b2Transform& xfB);
void b2CollideEdgeAndCircle(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
	const b2CircleShape* circleB, const b2Transform& xfB);
void b2CollideEdgeAndPolygon(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
	const b2PolygonShape* polygonB, const b2Transform& xfB);

int32 b2ClipSegmentToLine(b2ClipVertex vOut[2], const b2ClipVertex vIn[2], const b2Vec2& normal, float offset,
	int32 vertexIndexA);

bool b2TestOverlap(const b2Shape* shapeA, int32 indexA, const b2Shape* shapeB, int32 indexB, const b2Transform& xfA,
	const b2Transform& xfB);

// Touching boxes overlap.
inline bool b2TestOverlap(const b2AABB& a, const b2AABB& b)
{
	b2Vec2 d1 = b.lowerBound - a.upperBound;
	b2Vec2 d2 = a.lowerBound - b.upperBound;
	// A gap on a single axis is enough to separate the boxes.
	if (d1.x > 0.0f || d1.y > 0.0f)
		return false;
	if (d2.x > 0.0f || d2.y > 0.0f)
		return false;
	return true;
}
