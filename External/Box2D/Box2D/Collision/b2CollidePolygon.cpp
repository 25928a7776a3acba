// Manifold of a polygon pair: separating axis search, reference and incident faces, clipping.
#include "External/Box2D/Box2D/Collision/b2Collision.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"

namespace
{
// Largest separation of poly2 along the edge normals of poly1, by brute force.
float FindMaxSeparation(int32* edgeIndex, const b2PolygonShape* poly1, const b2Transform& xf1,
	const b2PolygonShape* poly2, const b2Transform& xf2)
{
	// A positive result is a gap, a negative one an overlap depth. For two aligned boxes of
	// half-width 1 with centres 1.5 apart in x, the right edge of poly1 gives -1 - (-0.5) = -0.5,
	// the left edge -3.5, top and bottom -2, so the right edge wins with -0.5.
	int32 count1 = poly1->m_count;
	int32 count2 = poly2->m_count;
	const b2Vec2* n1s = poly1->m_normals;
	const b2Vec2* v1s = poly1->m_vertices;
	const b2Vec2* v2s = poly2->m_vertices;
	// Maps poly1 straight into poly2's frame, so poly2's vertices can be used as stored in the
	// inner loop.
	b2Transform xf = b2MulT(xf2, xf1);

	int32 bestIndex = 0;
	float maxSeparation = -b2_maxFloat;
	for (int32 i = 0; i < count1; ++i)
	{
		b2Vec2 n = b2Mul(xf.q, n1s[i]);
		b2Vec2 v1 = b2Mul(xf, v1s[i]);
		float si = b2_maxFloat;
		for (int32 j = 0; j < count2; ++j)
		{
			float sij = b2Dot(n, v2s[j] - v1);
			// The deepest vertex of poly2 decides how far this edge normal separates the shapes.
			if (sij < si)
				si = sij;
		}
		if (si > maxSeparation)
		{
			maxSeparation = si;
			bestIndex = i;
		}
	}
	*edgeIndex = bestIndex;
	return maxSeparation;
}

void FindIncidentEdge(b2ClipVertex c[2], const b2PolygonShape* poly1, const b2Transform& xf1, int32 edge1,
	const b2PolygonShape* poly2, const b2Transform& xf2)
{
	const b2Vec2* normals1 = poly1->m_normals;
	int32 count2 = poly2->m_count;
	const b2Vec2* vertices2 = poly2->m_vertices;
	const b2Vec2* normals2 = poly2->m_normals;

	// Reference normal in poly2's frame.
	b2Vec2 normal1 = b2MulT(xf2.q, b2Mul(xf1.q, normals1[edge1]));

	int32 index = 0;
	// The incident edge has the normal most opposed to the reference normal, hence the smallest
	// dot product. Against an aligned box, a reference normal of (1, 0) picks the face with normal
	// (-1, 0), at -1.
	float minDot = b2_maxFloat;
	for (int32 i = 0; i < count2; ++i)
	{
		float dot = b2Dot(normal1, normals2[i]);
		if (dot < minDot)
		{
			minDot = dot;
			index = i;
		}
	}

	int32 i1 = index;
	int32 i2 = i1 + 1 < count2 ? i1 + 1 : 0;

	c[0].v = b2Mul(xf2, vertices2[i1]);
	// The id names features, not positions, so a point keeps its key while the same edge and
	// vertex meet. The cast needs indices below 256.
	c[0].id.cf.indexA = uint8(edge1);
	c[0].id.cf.indexB = uint8(i1);
	c[0].id.cf.typeA = b2ContactFeature::e_face;
	c[0].id.cf.typeB = b2ContactFeature::e_vertex;

	c[1].v = b2Mul(xf2, vertices2[i2]);
	c[1].id.cf.indexA = uint8(edge1);
	c[1].id.cf.indexB = uint8(i2);
	c[1].id.cf.typeA = b2ContactFeature::e_face;
	c[1].id.cf.typeB = b2ContactFeature::e_vertex;
}
}

void b2CollidePolygons(b2Manifold* manifold, const b2PolygonShape* polyA, const b2Transform& xfA,
	const b2PolygonShape* polyB, const b2Transform& xfB)
{
	// Set first so that each early return leaves an empty manifold.
	manifold->pointCount = 0;
	float totalRadius = polyA->m_radius + polyB->m_radius;

	int32 edgeA = 0;
	float separationA = FindMaxSeparation(&edgeA, polyA, xfA, polyB, xfB);
	// One axis with a gap wider than both radii proves there is no contact, so the second search
	// can be skipped.
	if (separationA > totalRadius)
		return;

	int32 edgeB = 0;
	float separationB = FindMaxSeparation(&edgeB, polyB, xfB, polyA, xfA);
	if (separationB > totalRadius)
		return;

	const b2PolygonShape* poly1;
	const b2PolygonShape* poly2;
	b2Transform xf1, xf2;
	int32 edge1;
	uint8 flip;
	const float k_tol = 0.1f * b2_linearSlop;

	// B must win by more than the tolerance. On near ties A stays the reference, which keeps the
	// ids from switching between steps.
	if (separationB > separationA + k_tol)
	{
		poly1 = polyB;
		poly2 = polyA;
		xf1 = xfB;
		xf2 = xfA;
		edge1 = edgeB;
		manifold->type = b2Manifold::e_faceB;
		flip = 1;
	}
	else
	{
		poly1 = polyA;
		poly2 = polyB;
		xf1 = xfA;
		xf2 = xfB;
		edge1 = edgeA;
		manifold->type = b2Manifold::e_faceA;
		flip = 0;
	}

	b2ClipVertex incidentEdge[2];
	FindIncidentEdge(incidentEdge, poly1, xf1, edge1, poly2, xf2);

	int32 count1 = poly1->m_count;
	const b2Vec2* vertices1 = poly1->m_vertices;

	int32 iv1 = edge1;
	int32 iv2 = edge1 + 1 < count1 ? edge1 + 1 : 0;

	b2Vec2 v11 = vertices1[iv1];
	b2Vec2 v12 = vertices1[iv2];

	b2Vec2 localTangent = v12 - v11;
	localTangent.Normalize();

	// Crossing with 1 turns the tangent clockwise: (0, 1) becomes (1, 0), which points outward for
	// counter-clockwise vertices.
	b2Vec2 localNormal = b2Cross(localTangent, 1.0f);
	b2Vec2 planePoint = 0.5f * (v11 + v12);

	b2Vec2 tangent = b2Mul(xf1.q, localTangent);
	b2Vec2 normal = b2Cross(tangent, 1.0f);

	v11 = b2Mul(xf1, v11);
	v12 = b2Mul(xf1, v12);

	float frontOffset = b2Dot(normal, v11);
	// The side planes are pushed out by the radii. An edge from (1, -1) to (1, 1) gives both
	// offsets the value 1 + totalRadius.
	float sideOffset1 = -b2Dot(tangent, v11) + totalRadius;
	float sideOffset2 = b2Dot(tangent, v12) + totalRadius;

	b2ClipVertex clipPoints1[2];
	b2ClipVertex clipPoints2[2];
	int32 np = b2ClipSegmentToLine(clipPoints1, incidentEdge, -tangent, sideOffset1, iv1);
	// The next clip and the final loop read two vertices, so a single survivor counts as no
	// contact.
	if (np < 2)
		return;
	np = b2ClipSegmentToLine(clipPoints2, clipPoints1, tangent, sideOffset2, iv2);
	if (np < 2)
		return;

	manifold->localNormal = localNormal;
	manifold->localPoint = planePoint;

	int32 pointCount = 0;
	for (int32 i = 0; i < b2_maxManifoldPoints; ++i)
	{
		float separation = b2Dot(normal, clipPoints2[i].v) - frontOffset;
		// Points beyond the reference face by more than the radii are dropped, so one point may
		// remain.
		if (separation <= totalRadius)
		{
			b2ManifoldPoint* cp = manifold->points + pointCount;
			cp->localPoint = b2MulT(xf2, clipPoints2[i].v);
			cp->id = clipPoints2[i].id;
			if (flip)
			{
				// With B as reference, indexA holds a feature of B. Swapping restores the A and B
				// order, and the copy is needed because the fields are overwritten in turn.
				b2ContactFeature cf = cp->id.cf;
				cp->id.cf.indexA = cf.indexB;
				cp->id.cf.indexB = cf.indexA;
				cp->id.cf.typeA = cf.typeB;
				cp->id.cf.typeB = cf.typeA;
			}
			++pointCount;
		}
	}
	manifold->pointCount = pointCount;
}
