// World manifolds, point states, box ray casts, segment clipping and the GJK overlap test.
#include "External/Box2D/Box2D/Collision/b2Collision.h"

#include "External/Box2D/Box2D/Collision/b2Distance.h"

// Turns local contact data into world space and supplies the geometric helpers that go with it.
// Initialize rebuilds normal, points and separations from a manifold and the current transforms,
// so a stored manifold can be evaluated again after the bodies move. b2GetPointStates compares two
// manifolds by contact key, and b2ClipSegmentToLine creates keys for the points it cuts. The box
// ray cast works slab by slab, while the shape overlap test hands the work to b2Distance.
void b2WorldManifold::Initialize(const b2Manifold* manifold, const b2Transform& xfA, float radiusA,
	const b2Transform& xfB, float radiusB)
{
	if (manifold->pointCount == 0)
		return;

	switch (manifold->type)
	{
	case b2Manifold::e_circles:
	{
		// Fallback direction for coinciding centres, where normalizing the difference would have
		// no meaning.
		normal.Set(1.0f, 0.0f);
		b2Vec2 pointA = b2Mul(xfA, manifold->localPoint);
		b2Vec2 pointB = b2Mul(xfB, manifold->points[0].localPoint);
		if (b2DistanceSquared(pointA, pointB) > b2_epsilon * b2_epsilon)
		{
			normal = pointB - pointA;
			normal.Normalize();
		}
		// Each surface point lies one radius from its centre. Centres 1.5 apart with radii of 1
		// give surface points at 1 and 0.5, a contact point at 0.75 and a separation of -0.5.
		b2Vec2 cA = pointA + radiusA * normal;
		b2Vec2 cB = pointB - radiusB * normal;
		points[0] = 0.5f * (cA + cB);
		separations[0] = b2Dot(cB - cA, normal);
		break;
	}
	case b2Manifold::e_faceA:
	{
		normal = b2Mul(xfA.q, manifold->localNormal);
		b2Vec2 planePoint = b2Mul(xfA, manifold->localPoint);
		for (int32 i = 0; i < manifold->pointCount; ++i)
		{
			b2Vec2 clipPoint = b2Mul(xfB, manifold->points[i].localPoint);
			// Slides the clip point along the normal onto A's rounded face. With s as its distance
			// from the plane, the separation becomes s - radiusA - radiusB.
			b2Vec2 cA = clipPoint + (radiusA - b2Dot(clipPoint - planePoint, normal)) * normal;
			b2Vec2 cB = clipPoint - radiusB * normal;
			points[i] = 0.5f * (cA + cB);
			separations[i] = b2Dot(cB - cA, normal);
		}
		break;
	}
	case b2Manifold::e_faceB:
	{
		normal = b2Mul(xfB.q, manifold->localNormal);
		b2Vec2 planePoint = b2Mul(xfB, manifold->localPoint);
		for (int32 i = 0; i < manifold->pointCount; ++i)
		{
			b2Vec2 clipPoint = b2Mul(xfA, manifold->points[i].localPoint);
			b2Vec2 cB = clipPoint + (radiusB - b2Dot(clipPoint - planePoint, normal)) * normal;
			b2Vec2 cA = clipPoint - radiusA * normal;
			points[i] = 0.5f * (cA + cB);
			// The operands are reversed against the e_faceA case because the normal still points
			// out of B here; it is turned round after the loop.
			separations[i] = b2Dot(cA - cB, normal);
		}
		// Always point from A to B.
		normal = -normal;
		break;
	}
	}
}

void b2GetPointStates(b2PointState state1[b2_maxManifoldPoints], b2PointState state2[b2_maxManifoldPoints],
	const b2Manifold* manifold1, const b2Manifold* manifold2)
{
	// Slots beyond a manifold's pointCount keep the null state. Old keys 5 and 7 against new keys
	// 7 and 9 give remove, persist in state1 and persist, add in state2.
	for (int32 i = 0; i < b2_maxManifoldPoints; ++i)
	{
		state1[i] = b2_nullState;
		state2[i] = b2_nullState;
	}
	for (int32 i = 0; i < manifold1->pointCount; ++i)
	{
		uint32 key = manifold1->points[i].id.key;
		state1[i] = b2_removeState;
		for (int32 j = 0; j < manifold2->pointCount; ++j)
		{
			if (manifold2->points[j].id.key == key)
			{
				state1[i] = b2_persistState;
				break;
			}
		}
	}
	for (int32 i = 0; i < manifold2->pointCount; ++i)
	{
		uint32 key = manifold2->points[i].id.key;
		state2[i] = b2_addState;
		for (int32 j = 0; j < manifold1->pointCount; ++j)
		{
			if (manifold1->points[j].id.key == key)
			{
				state2[i] = b2_persistState;
				break;
			}
		}
	}
}

bool b2AABB::IsValid() const
{
	b2Vec2 d = upperBound - lowerBound;
	// A box of zero size passes, while a NaN bound fails because its comparisons are false.
	bool valid = d.x >= 0.0f && d.y >= 0.0f;
	return valid && lowerBound.IsValid() && upperBound.IsValid();
}

bool b2AABB::RayCast(b2RayCastOutput* output, const b2RayCastInput& input) const
{
	float tmin = -b2_maxFloat;
	float tmax = b2_maxFloat;
	b2Vec2 p = input.p1;
	b2Vec2 d = input.p2 - input.p1;
	b2Vec2 absD = b2Abs(d);
	b2Vec2 normal;

	for (int32 i = 0; i < 2; ++i)
	{
		// A ray parallel to this slab has no usable inverse, so it misses unless its start lies
		// between the bounds.
		if (absD(i) < b2_epsilon)
		{
			if (p(i) < lowerBound(i) || upperBound(i) < p(i))
				return false;
		}
		else
		{
			float inv_d = 1.0f / d(i);
			float t1 = (lowerBound(i) - p(i)) * inv_d;
			float t2 = (upperBound(i) - p(i)) * inv_d;
			float s = -1.0f;
			// After the swap t1 is the entry and t2 the exit, and s gives the side of the box that
			// is entered.
			if (t1 > t2)
			{
				b2Swap(t1, t2);
				s = 1.0f;
			}
			// The latest entry sets the normal. From (0, 1.5) to (4, 1.5) against a box spanning 1
			// to 2 on both axes, x enters at 0.25 and leaves at 0.5, so the hit is 0.25 with
			// normal (-1, 0).
			if (t1 > tmin)
			{
				normal.SetZero();
				normal(i) = s;
				tmin = t1;
			}
			tmax = b2Min(tmax, t2);
			if (tmin > tmax)
				return false;
		}
	}
	// A start inside the box gives a negative entry and counts as a miss; output stays untouched
	// on each miss.
	if (tmin < 0.0f || input.maxFraction < tmin)
		return false;
	output->fraction = tmin;
	output->normal = normal;
	return true;
}

int32 b2ClipSegmentToLine(b2ClipVertex vOut[2], const b2ClipVertex vIn[2], const b2Vec2& normal, float offset,
	int32 vertexIndexA)
{
	int32 numOut = 0;
	float distance0 = b2Dot(normal, vIn[0].v) - offset;
	float distance1 = b2Dot(normal, vIn[1].v) - offset;

	if (distance0 <= 0.0f)
		vOut[numOut++] = vIn[0];
	if (distance1 <= 0.0f)
		vOut[numOut++] = vIn[1];

	// A negative product means the ends lie on opposite sides, so one vertex was kept above and
	// there is room for the cut point. Distances -1 and 3 give interp 0.25. Distances 0 and 3
	// return a single vertex.
	if (distance0 * distance1 < 0.0f)
	{
		float interp = distance0 / (distance0 - distance1);
		vOut[numOut].v = vIn[0].v + interp * (vIn[1].v - vIn[0].v);
		vOut[numOut].id.cf.indexA = uint8(vertexIndexA);
		vOut[numOut].id.cf.indexB = vIn[0].id.cf.indexB;
		vOut[numOut].id.cf.typeA = b2ContactFeature::e_vertex;
		vOut[numOut].id.cf.typeB = b2ContactFeature::e_face;
		++numOut;
	}
	return numOut;
}

bool b2TestOverlap(const b2Shape* shapeA, int32 indexA, const b2Shape* shapeB, int32 indexB, const b2Transform& xfA,
	const b2Transform& xfB)
{
	b2DistanceInput input;
	input.proxyA.Set(shapeA, indexA);
	input.proxyB.Set(shapeB, indexB);
	input.transformA = xfA;
	input.transformB = xfB;
	input.useRadii = true;

	b2SimplexCache cache;
	// An empty cache makes b2Distance start from vertex 0 of each proxy, and metric is not read in
	// that case.
	cache.count = 0;

	b2DistanceOutput output;
	b2Distance(&output, &cache, &input);
	return output.distance < 10.0f * b2_epsilon;
}
