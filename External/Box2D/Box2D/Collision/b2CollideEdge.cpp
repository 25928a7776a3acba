// Manifolds of edge-circle and edge-polygon pairs; neighbour vertices keep collision smooth along chains.
#include "External/Box2D/Box2D/Collision/b2Collision.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2EdgeShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"

// Builds contact manifolds between an edge and a circle or a convex polygon, working in the edge's
// local frame. The circle case picks the closest feature, an end vertex or the face, and leaves
// contacts beyond a joint to the neighbouring edge. The polygon case is run by b2EPCollider: it
// works out the facing side and the permitted normals, finds the axis of least overlap, then clips
// one shape's side against the other's. A pointCount of zero means no contact.
void b2CollideEdgeAndCircle(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
	const b2CircleShape* circleB, const b2Transform& xfB)
{
	manifold->pointCount = 0;

	b2Vec2 Q = b2MulT(xfA, b2Mul(xfB, circleB->m_p));
	b2Vec2 A = edgeA->m_vertex1, B = edgeA->m_vertex2;
	b2Vec2 e = B - A;
	// u and v are the weights of A and B for the projection of Q, scaled by the squared length.
	// For A = (0, 0), B = (4, 0) and Q = (1, 1), u is 12 and v is 4. A weight at or below zero
	// means Q lies beyond the opposite end.
	float u = b2Dot(e, B - Q);
	float v = b2Dot(e, Q - A);
	float radius = edgeA->m_radius + circleB->m_radius;

	b2ContactFeature cf;
	cf.indexB = 0;
	cf.typeB = b2ContactFeature::e_vertex;

	// Region A.
	if (v <= 0.0f)
	{
		b2Vec2 d = Q - A;
		if (b2Dot(d, d) > radius * radius)
			return;
		// The circle belongs to the previous edge.
		if (edgeA->m_hasVertex0)
		{
			b2Vec2 e1 = A - edgeA->m_vertex0;
			// Q projects onto the previous edge before the shared vertex, so that edge makes the
			// contact and this one must not add a second.
			if (b2Dot(e1, A - Q) > 0.0f)
				return;
		}
		cf.indexA = 0;
		// The vertex index goes into the id, so a contact at one end can be told from a contact at
		// the other.
		cf.typeA = b2ContactFeature::e_vertex;
		manifold->pointCount = 1;
		manifold->type = b2Manifold::e_circles;
		// A circle-to-circle manifold stores two points and no normal.
		manifold->localNormal.SetZero();
		manifold->localPoint = A;
		manifold->points[0].id.key = 0;
		manifold->points[0].id.cf = cf;
		manifold->points[0].localPoint = circleB->m_p;
		return;
	}

	// Region B.
	if (u <= 0.0f)
	{
		b2Vec2 d = Q - B;
		if (b2Dot(d, d) > radius * radius)
			return;
		// The circle belongs to the next edge.
		if (edgeA->m_hasVertex3)
		{
			b2Vec2 e2 = edgeA->m_vertex3 - B;
			// Mirror of the test at A: beyond the joint along the next edge, the contact is left
			// to that edge.
			if (b2Dot(e2, Q - B) > 0.0f)
				return;
		}
		cf.indexA = 1;
		cf.typeA = b2ContactFeature::e_vertex;
		manifold->pointCount = 1;
		manifold->type = b2Manifold::e_circles;
		manifold->localNormal.SetZero();
		manifold->localPoint = B;
		manifold->points[0].id.key = 0;
		manifold->points[0].id.cf = cf;
		manifold->points[0].localPoint = circleB->m_p;
		return;
	}

	// Region AB.
	float den = b2Dot(e, e);
	// A segment without length would divide by zero below.
	if (den <= 0.0f)
		return;
	// Closest point on the segment: the example above gives (12 * A + 4 * B) / 16 = (1, 0).
	b2Vec2 P = (1.0f / den) * (u * A + v * B);
	b2Vec2 d = Q - P;
	if (b2Dot(d, d) > radius * radius)
		return;

	b2Vec2 n(-e.y, e.x);
	// The normal is turned towards the circle, so a circle collides with either side of the edge.
	if (b2Dot(n, Q - A) < 0.0f)
		n.Set(-n.x, -n.y);
	n.Normalize();

	cf.indexA = 0;
	cf.typeA = b2ContactFeature::e_face;
	manifold->pointCount = 1;
	manifold->type = b2Manifold::e_faceA;
	manifold->localNormal = n;
	manifold->localPoint = A;
	manifold->points[0].id.key = 0;
	manifold->points[0].id.cf = cf;
	manifold->points[0].localPoint = circleB->m_p;
}

namespace
{
// A candidate separating axis: which shape owns it, the face index and the signed gap along it.
// The type e_unknown marks that no usable axis was found.
struct b2EPAxis
{
	enum Type
	{
		e_unknown,
		e_edgeA,
		e_edgeB
	};

	Type type;
	int32 index;
	float separation;
};

// The polygon after its move into the edge's frame, so the separation loops need no transforms.
struct b2TempPolygon
{
	b2Vec2 vertices[b2_maxPolygonVertices];
	b2Vec2 normals[b2_maxPolygonVertices];
	int32 count;
};

// The face that the other shape's side is clipped against, with its two side planes. The indices
// i1 and i2 name the face's end vertices in the contact ids.
struct b2ReferenceFace
{
	int32 i1, i2;
	b2Vec2 v1, v2;
	b2Vec2 normal;
	b2Vec2 sideNormal1;
	float sideOffset1;
	b2Vec2 sideNormal2;
	float sideOffset2;
};

// Collides an edge (with its neighbours) against a polygon in the edge's frame.
struct b2EPCollider
{
	void Collide(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
		const b2PolygonShape* polygonB, const b2Transform& xfB);
	b2EPAxis ComputeEdgeSeparation() const;
	b2EPAxis ComputePolygonSeparation() const;

	b2TempPolygon m_polygonB;
	// Maps polygon coordinates to the edge's frame; its inverse takes contact points back.
	b2Transform m_xf;
	b2Vec2 m_centroidB;
	b2Vec2 m_v0, m_v1, m_v2, m_v3;
	b2Vec2 m_normal0, m_normal1, m_normal2;
	b2Vec2 m_normal;
	// Ends of the range of allowed collision normals, set by the neighbouring edges and read by
	// ComputePolygonSeparation.
	b2Vec2 m_lowerLimit, m_upperLimit;
	float m_radius;
	bool m_front;
};

void b2EPCollider::Collide(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
	const b2PolygonShape* polygonB, const b2Transform& xfB)
{
	// Everything up to the clipping depends on this relative transform, so it is computed first.
	m_xf = b2MulT(xfA, xfB);
	m_centroidB = b2Mul(m_xf, polygonB->m_centroid);

	m_v0 = edgeA->m_vertex0;
	m_v1 = edgeA->m_vertex1;
	m_v2 = edgeA->m_vertex2;
	m_v3 = edgeA->m_vertex3;

	bool hasVertex0 = edgeA->m_hasVertex0;
	bool hasVertex3 = edgeA->m_hasVertex3;

	b2Vec2 edge1 = m_v2 - m_v1;
	edge1.Normalize();
	// The normal points to the right of the direction v1 to v2: an edge along (1, 0) gets (0, -1).
	// That side is the front.
	m_normal1.Set(edge1.y, -edge1.x);
	// Signed distance of the polygon's centroid from the edge's line; not negative means in front.
	float offset1 = b2Dot(m_normal1, m_centroidB - m_v1);
	float offset0 = 0.0f, offset2 = 0.0f;
	bool convex1 = false, convex2 = false;

	if (hasVertex0)
	{
		b2Vec2 edge0 = m_v1 - m_v0;
		edge0.Normalize();
		m_normal0.Set(edge0.y, -edge0.x);
		// A left turn at the joint bulges towards the front and counts as convex. A straight joint
		// counts as convex here but not at the other end.
		convex1 = b2Cross(edge0, edge1) >= 0.0f;
		offset0 = b2Dot(m_normal0, m_centroidB - m_v0);
	}
	if (hasVertex3)
	{
		b2Vec2 edge2 = m_v3 - m_v2;
		edge2.Normalize();
		m_normal2.Set(edge2.y, -edge2.x);
		convex2 = b2Cross(edge1, edge2) > 0.0f;
		offset2 = b2Dot(m_normal2, m_centroidB - m_v2);
	}

	// Front or back, and the range of allowed collision normals.
	if (hasVertex0 && hasVertex3)
	{
		if (convex1 && convex2)
		{
			m_front = offset0 >= 0.0f || offset1 >= 0.0f || offset2 >= 0.0f;
			if (m_front)
			{
				m_lowerLimit = m_normal0;
				m_upperLimit = m_normal2;
			}
			else
			{
				// From behind, both joints are concave, so only the edge's own reversed normal
				// remains.
				m_lowerLimit = -m_normal1;
				m_upperLimit = -m_normal1;
			}
		}
		else if (convex1)
		{
			m_front = offset0 >= 0.0f || (offset1 >= 0.0f && offset2 >= 0.0f);
			if (m_front)
			{
				m_lowerLimit = m_normal0;
				m_upperLimit = m_normal1;
			}
			else
			{
				m_lowerLimit = -m_normal2;
				m_upperLimit = -m_normal1;
			}
		}
		else if (convex2)
		{
			m_front = offset2 >= 0.0f || (offset0 >= 0.0f && offset1 >= 0.0f);
			if (m_front)
			{
				m_lowerLimit = m_normal1;
				m_upperLimit = m_normal2;
			}
			else
			{
				m_lowerLimit = -m_normal1;
				m_upperLimit = -m_normal0;
			}
		}
		else
		{
			m_front = offset0 >= 0.0f && offset1 >= 0.0f && offset2 >= 0.0f;
			if (m_front)
			{
				m_lowerLimit = m_normal1;
				m_upperLimit = m_normal1;
			}
			else
			{
				// Two joints that are concave in front are convex from behind, so the range opens
				// to both reversed neighbour normals. Lower and upper trade neighbours because the
				// collision normal is reversed.
				m_lowerLimit = -m_normal2;
				m_upperLimit = -m_normal0;
			}
		}
	}
	else if (hasVertex0)
	{
		if (convex1)
		{
			m_front = offset0 >= 0.0f || offset1 >= 0.0f;
			if (m_front)
			{
				// With no neighbour at v2, the upper limit is the opposite of the collision
				// normal, which leaves that end unrestricted.
				m_lowerLimit = m_normal0;
				m_upperLimit = -m_normal1;
			}
			else
			{
				m_lowerLimit = m_normal1;
				m_upperLimit = -m_normal1;
			}
		}
		else
		{
			m_front = offset0 >= 0.0f && offset1 >= 0.0f;
			if (m_front)
			{
				m_lowerLimit = m_normal1;
				m_upperLimit = -m_normal1;
			}
			else
			{
				m_lowerLimit = m_normal1;
				m_upperLimit = -m_normal0;
			}
		}
	}
	else if (hasVertex3)
	{
		if (convex2)
		{
			m_front = offset1 >= 0.0f || offset2 >= 0.0f;
			if (m_front)
			{
				m_lowerLimit = -m_normal1;
				m_upperLimit = m_normal2;
			}
			else
			{
				m_lowerLimit = -m_normal1;
				m_upperLimit = m_normal1;
			}
		}
		else
		{
			m_front = offset1 >= 0.0f && offset2 >= 0.0f;
			if (m_front)
			{
				m_lowerLimit = -m_normal1;
				m_upperLimit = m_normal1;
			}
			else
			{
				m_lowerLimit = -m_normal2;
				m_upperLimit = m_normal1;
			}
		}
	}
	else
	{
		m_front = offset1 >= 0.0f;
		if (m_front)
		{
			// With no neighbours, both limits oppose m_normal. The range test then computes dot(n,
			// m_normal) + 1, which is not negative for unit vectors, so polygon faces are not
			// filtered out.
			m_lowerLimit = -m_normal1;
			m_upperLimit = -m_normal1;
		}
		else
		{
			m_lowerLimit = m_normal1;
			m_upperLimit = m_normal1;
		}
	}
	// Must be set before the separation functions run, as both measure along it.
	m_normal = m_front ? m_normal1 : -m_normal1;

	m_polygonB.count = polygonB->m_count;
	for (int32 i = 0; i < polygonB->m_count; ++i)
	{
		m_polygonB.vertices[i] = b2Mul(m_xf, polygonB->m_vertices[i]);
		m_polygonB.normals[i] = b2Mul(m_xf.q, polygonB->m_normals[i]);
	}

	// The collision radius is twice the skin in force, whatever the polygon's own radius.
	m_radius = 2.0f * b2_polygonRadius;

	manifold->pointCount = 0;

	b2EPAxis edgeAxis = ComputeEdgeSeparation();
	// A gap wider than the skin along one axis proves that the shapes are apart, so the remaining
	// work is skipped.
	if (edgeAxis.type == b2EPAxis::e_unknown || edgeAxis.separation > m_radius)
		return;

	b2EPAxis polygonAxis = ComputePolygonSeparation();
	if (polygonAxis.type != b2EPAxis::e_unknown && polygonAxis.separation > m_radius)
		return;

	const float k_relativeTol = 0.98f;
	const float k_absoluteTol = 0.001f;
	b2EPAxis primaryAxis;
	if (polygonAxis.type == b2EPAxis::e_unknown)
		primaryAxis = edgeAxis;
	else if (polygonAxis.separation > k_relativeTol * edgeAxis.separation + k_absoluteTol)
		primaryAxis = polygonAxis;
	else
		primaryAxis = edgeAxis;

	b2ClipVertex ie[2];
	b2ReferenceFace rf;
	if (primaryAxis.type == b2EPAxis::e_edgeA)
	{
		manifold->type = b2Manifold::e_faceA;

		// The polygon normal most anti-parallel to the collision normal.
		int32 bestIndex = 0;
		float bestValue = b2Dot(m_normal, m_polygonB.normals[0]);
		for (int32 i = 1; i < m_polygonB.count; ++i)
		{
			float value = b2Dot(m_normal, m_polygonB.normals[i]);
			if (value < bestValue)
			{
				bestValue = value;
				bestIndex = i;
			}
		}
		// The face found lies between vertex i1 and the next one, wrapping at the end; this is the
		// side to be clipped.
		int32 i1 = bestIndex;
		int32 i2 = i1 + 1 < m_polygonB.count ? i1 + 1 : 0;

		ie[0].v = m_polygonB.vertices[i1];
		ie[0].id.cf.indexA = 0;
		ie[0].id.cf.indexB = uint8(i1);
		ie[0].id.cf.typeA = b2ContactFeature::e_face;
		ie[0].id.cf.typeB = b2ContactFeature::e_vertex;

		ie[1].v = m_polygonB.vertices[i2];
		ie[1].id.cf.indexA = 0;
		ie[1].id.cf.indexB = uint8(i2);
		ie[1].id.cf.typeA = b2ContactFeature::e_face;
		ie[1].id.cf.typeB = b2ContactFeature::e_vertex;

		if (m_front)
		{
			rf.i1 = 0;
			rf.i2 = 1;
			rf.v1 = m_v1;
			rf.v2 = m_v2;
			rf.normal = m_normal1;
		}
		else
		{
			// From behind, the ends are swapped along with the normal, so that the side planes
			// computed below still face outwards.
			rf.i1 = 1;
			rf.i2 = 0;
			rf.v1 = m_v2;
			rf.v2 = m_v1;
			rf.normal = -m_normal1;
		}
	}
	else
	{
		// The roles are reversed: the polygon's face is the reference and the edge is clipped
		// against it.
		manifold->type = b2Manifold::e_faceB;

		ie[0].v = m_v1;
		ie[0].id.cf.indexA = 0;
		ie[0].id.cf.indexB = uint8(primaryAxis.index);
		ie[0].id.cf.typeA = b2ContactFeature::e_vertex;
		ie[0].id.cf.typeB = b2ContactFeature::e_face;

		ie[1].v = m_v2;
		ie[1].id.cf.indexA = 0;
		ie[1].id.cf.indexB = uint8(primaryAxis.index);
		ie[1].id.cf.typeA = b2ContactFeature::e_vertex;
		ie[1].id.cf.typeB = b2ContactFeature::e_face;

		rf.i1 = primaryAxis.index;
		rf.i2 = rf.i1 + 1 < m_polygonB.count ? rf.i1 + 1 : 0;
		rf.v1 = m_polygonB.vertices[rf.i1];
		rf.v2 = m_polygonB.vertices[rf.i2];
		rf.normal = m_polygonB.normals[rf.i1];
	}

	// The side planes stand at the ends of the reference face and point away from it. For a normal
	// of (0, -1) the first is (-1, 0), which cuts off whatever lies before v1.
	rf.sideNormal1.Set(rf.normal.y, -rf.normal.x);
	rf.sideNormal2 = -rf.sideNormal1;
	rf.sideOffset1 = b2Dot(rf.sideNormal1, rf.v1);
	rf.sideOffset2 = b2Dot(rf.sideNormal2, rf.v2);

	b2ClipVertex clipPoints1[2];
	b2ClipVertex clipPoints2[2];
	int32 np = b2ClipSegmentToLine(clipPoints1, ie, rf.sideNormal1, rf.sideOffset1, rf.i1);
	// Clipping must leave both points; with fewer, the segment lies outside the face's side planes
	// and there is no contact.
	if (np < b2_maxManifoldPoints)
		return;
	np = b2ClipSegmentToLine(clipPoints2, clipPoints1, rf.sideNormal2, rf.sideOffset2, rf.i2);
	if (np < b2_maxManifoldPoints)
		return;

	if (primaryAxis.type == b2EPAxis::e_edgeA)
	{
		manifold->localNormal = rf.normal;
		manifold->localPoint = rf.v1;
	}
	else
	{
		// Face data is stored in the reference shape's own coordinates, so the polygon's
		// untransformed normal and vertex are used.
		manifold->localNormal = polygonB->m_normals[rf.i1];
		manifold->localPoint = polygonB->m_vertices[rf.i1];
	}

	int32 pointCount = 0;
	for (int32 i = 0; i < b2_maxManifoldPoints; ++i)
	{
		// A clipped point can still be too far from the face, for example when the sides are
		// tilted, so the manifold may end with one point or none.
		float separation = b2Dot(rf.normal, clipPoints2[i].v - rf.v1);
		if (separation <= m_radius)
		{
			b2ManifoldPoint* cp = manifold->points + pointCount;
			if (primaryAxis.type == b2EPAxis::e_edgeA)
			{
				// The clipped point belongs to the polygon, so it goes back to the polygon's
				// frame.
				cp->localPoint = b2MulT(m_xf, clipPoints2[i].v);
				cp->id = clipPoints2[i].id;
			}
			else
			{
				// The point lies on the edge and is already in its frame. The feature pairs are
				// swapped because the polygon is the reference here.
				cp->localPoint = clipPoints2[i].v;
				cp->id.cf.typeA = clipPoints2[i].id.cf.typeB;
				cp->id.cf.typeB = clipPoints2[i].id.cf.typeA;
				cp->id.cf.indexA = clipPoints2[i].id.cf.indexB;
				cp->id.cf.indexB = clipPoints2[i].id.cf.indexA;
			}
			++pointCount;
		}
	}
	manifold->pointCount = pointCount;
}

b2EPAxis b2EPCollider::ComputeEdgeSeparation() const
{
	b2EPAxis axis;
	axis.type = b2EPAxis::e_edgeA;
	// Front or back, matching rf.i1 when the edge becomes the reference face.
	axis.index = m_front ? 0 : 1;
	axis.separation = b2_maxFloat;
	for (int32 i = 0; i < m_polygonB.count; ++i)
	{
		// The deepest vertex along the collision normal decides; a negative result is the
		// penetration depth.
		float s = b2Dot(m_normal, m_polygonB.vertices[i] - m_v1);
		if (s < axis.separation)
			axis.separation = s;
	}
	return axis;
}

b2EPAxis b2EPCollider::ComputePolygonSeparation() const
{
	b2EPAxis axis;
	axis.type = b2EPAxis::e_unknown;
	axis.index = -1;
	axis.separation = -b2_maxFloat;

	// Tells on which side of m_normal a candidate lies, and so which limit applies to it.
	b2Vec2 perp(-m_normal.y, m_normal.x);
	for (int32 i = 0; i < m_polygonB.count; ++i)
	{
		// Reversed to point from the edge towards the polygon, the same sense as m_normal.
		b2Vec2 n = -m_polygonB.normals[i];
		float s1 = b2Dot(n, m_polygonB.vertices[i] - m_v1);
		float s2 = b2Dot(n, m_polygonB.vertices[i] - m_v2);
		// The nearer edge end gives the gap along this axis.
		float s = b2Min(s1, s2);
		// Checked before the normal range, because a gap proves separation even along a normal
		// that could not be used for contact.
		if (s > m_radius)
		{
			// No collision.
			axis.type = b2EPAxis::e_edgeB;
			axis.index = i;
			axis.separation = s;
			return axis;
		}

		// Adjacency: only normals within the allowed range.
		if (b2Dot(n, perp) >= 0.0f)
		{
			// Skips a normal that leans further from m_normal than the limit does, with a small
			// angular tolerance. If the limit equals m_normal, only nearly parallel faces pass;
			// when none does, the type stays e_unknown and the edge's axis is used.
			if (b2Dot(n - m_upperLimit, m_normal) < -b2_angularSlop)
				continue;
		}
		else
		{
			if (b2Dot(n - m_lowerLimit, m_normal) < -b2_angularSlop)
				continue;
		}

		// The largest separation is the axis of least penetration.
		if (s > axis.separation)
		{
			axis.type = b2EPAxis::e_edgeB;
			axis.index = i;
			axis.separation = s;
		}
	}
	return axis;
}
}

void b2CollideEdgeAndPolygon(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
	const b2PolygonShape* polygonB, const b2Transform& xfB)
{
	// The collider lives on the stack for one call, so no state carries over between pairs.
	b2EPCollider collider;
	collider.Collide(manifold, edgeA, xfA, polygonB, xfB);
}
