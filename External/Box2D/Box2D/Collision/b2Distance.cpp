// GJK distance: simplex of up to three support pairs solved by barycentric coordinates.
#include "External/Box2D/Box2D/Collision/b2Distance.h"

#include "External/Box2D/Box2D/Collision/Shapes/b2ChainShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2EdgeShape.h"
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"

// Finds the closest points of two convex shapes by moving a simplex of support point differences
// towards the origin. Set reduces each shape to vertices and a radius, and b2Distance then works
// on those proxies alone. The simplex starts from the cache, and each round solves it for the
// feature nearest the origin, searches beyond that feature and adds a new support vertex. The loop
// stops on overlap, a vanishing direction, a repeated vertex or the iteration limit. Afterwards
// the simplex is written back to the cache, and the radii are applied to the result if asked for.
void b2DistanceProxy::Set(const b2Shape* shape, int32 index)
{
	switch (shape->GetType())
	{
	case b2Shape::e_circle:
	{
		const b2CircleShape* circle = static_cast<const b2CircleShape*>(shape);
		// The proxy points into the shape here, so the shape must outlive it and keep its vertices
		// in place.
		m_vertices = &circle->m_p;
		m_count = 1;
		m_radius = circle->m_radius;
		break;
	}
	case b2Shape::e_polygon:
	{
		const b2PolygonShape* polygon = static_cast<const b2PolygonShape*>(shape);
		m_vertices = polygon->m_vertices;
		m_count = polygon->m_count;
		m_radius = polygon->m_radius;
		break;
	}
	case b2Shape::e_chain:
	{
		const b2ChainShape* chain = static_cast<const b2ChainShape*>(shape);
		// The segment is copied because the closing one joins the last vertex to the first, which
		// are not neighbours in the array. With 4 vertices, index 3 yields vertices 3 and 0.
		// m_vertices then points into this proxy, so a plain copy of the proxy would still refer
		// to the original's buffer.
		m_buffer[0] = chain->m_vertices[index];
		m_buffer[1] = index + 1 < chain->m_count ? chain->m_vertices[index + 1] : chain->m_vertices[0];
		m_vertices = m_buffer;
		m_count = 2;
		m_radius = chain->m_radius;
		break;
	}
	case b2Shape::e_edge:
	{
		const b2EdgeShape* edge = static_cast<const b2EdgeShape*>(shape);
		// Reads the edge as an array of two, which relies on the second vertex lying directly
		// after m_vertex1 in b2EdgeShape.
		m_vertices = &edge->m_vertex1;
		m_count = 2;
		m_radius = edge->m_radius;
		break;
	}
	default:
		// Leaves a proxy with no vertices; b2Distance needs at least one, since it reads vertex 0.
		m_vertices = nullptr;
		m_count = 0;
		m_radius = 0.0f;
		break;
	}
}

namespace
{
struct b2SimplexVertex
{
	b2Vec2 wA;     // support point in proxyA
	b2Vec2 wB;     // support point in proxyB
	// Points of this difference set reach the origin exactly where the two vertex hulls meet.
	b2Vec2 w;      // wB - wA
	float a;       // barycentric coordinate of the closest point
	int32 indexA;
	int32 indexB;
};

struct b2Simplex
{
	void ReadCache(const b2SimplexCache* cache, const b2DistanceProxy* proxyA, const b2Transform& transformA,
		const b2DistanceProxy* proxyB, const b2Transform& transformB)
	{
		// The cached indices must fit these proxies. A caller sets count to 0 before the first
		// use; positions are recomputed, so the transforms may have changed since.
		m_count = cache->count;
		b2SimplexVertex* vertices = &m_v1;
		for (int32 i = 0; i < m_count; ++i)
		{
			b2SimplexVertex* v = vertices + i;
			v->indexA = cache->indexA[i];
			v->indexB = cache->indexB[i];
			b2Vec2 wALocal = proxyA->GetVertex(v->indexA);
			b2Vec2 wBLocal = proxyB->GetVertex(v->indexB);
			v->wA = b2Mul(transformA, wALocal);
			v->wB = b2Mul(transformB, wBLocal);
			v->w = v->wB - v->wA;
			v->a = 0.0f;
		}

		// Throw the cache away when the metric changed a lot.
		if (m_count > 1)
		{
			// A cached length of 4 is accepted from 2 to 8. Outside that range, or when the
			// simplex has collapsed or its signed area is negative, the old vertices are a poor
			// start.
			float metric1 = cache->metric;
			float metric2 = GetMetric();
			if (metric2 < 0.5f * metric1 || 2.0f * metric1 < metric2 || metric2 < b2_epsilon)
				m_count = 0;
		}

		if (m_count == 0)
		{
			b2SimplexVertex* v = vertices + 0;
			v->indexA = 0;
			v->indexB = 0;
			b2Vec2 wALocal = proxyA->GetVertex(0);
			b2Vec2 wBLocal = proxyB->GetVertex(0);
			v->wA = b2Mul(transformA, wALocal);
			v->wB = b2Mul(transformB, wBLocal);
			v->w = v->wB - v->wA;
			// A single vertex carries the full weight, and no solver runs for it, so the weight
			// must be set here.
			v->a = 1.0f;
			m_count = 1;
		}
	}

	void WriteCache(b2SimplexCache* cache) const
	{
		// The metric is stored so that the next ReadCache can tell how far the shapes have moved
		// relative to each other.
		cache->metric = GetMetric();
		cache->count = uint16(m_count);
		const b2SimplexVertex* vertices = &m_v1;
		for (int32 i = 0; i < m_count; ++i)
		{
			cache->indexA[i] = uint8(vertices[i].indexA);
			cache->indexB[i] = uint8(vertices[i].indexB);
		}
	}

	b2Vec2 GetSearchDirection() const
	{
		switch (m_count)
		{
		case 1:
			// From a single point, the way to the origin is simply its negation.
			return -m_v1.w;
		case 2:
		{
			b2Vec2 e12 = m_v2.w - m_v1.w;
			// The sign tells on which side of the edge the origin lies, and the perpendicular on
			// that side is returned. It is not normalized, as support queries depend on direction
			// alone.
			float sgn = b2Cross(e12, -m_v1.w);
			if (sgn > 0.0f)
				return b2Cross(1.0f, e12);
			return b2Cross(e12, 1.0f);
		}
		default:
			return b2Vec2_zero;
		}
	}

	b2Vec2 GetClosestPoint() const
	{
		switch (m_count)
		{
		case 1:
			return m_v1.w;
		case 2:
			return m_v1.a * m_v1.w + m_v2.a * m_v2.w;
		default:
			return b2Vec2_zero;
		}
	}

	void GetWitnessPoints(b2Vec2* pA, b2Vec2* pB) const
	{
		switch (m_count)
		{
		case 1:
			*pA = m_v1.wA;
			*pB = m_v1.wB;
			break;
		case 2:
			*pA = m_v1.a * m_v1.wA + m_v2.a * m_v2.wA;
			*pB = m_v1.a * m_v1.wB + m_v2.a * m_v2.wB;
			break;
		case 3:
			*pA = m_v1.a * m_v1.wA + m_v2.a * m_v2.wA + m_v3.a * m_v3.wA;
			*pB = *pA;
			break;
		default:
			pA->SetZero();
			pB->SetZero();
			break;
		}
	}

	float GetMetric() const
	{
		switch (m_count)
		{
		case 1:
			return 0.0f;
		case 2:
			return b2Distance(m_v1.w, m_v2.w);
		case 3:
			// Twice the signed area, so the value is negative for clockwise vertices.
			return b2Cross(m_v2.w - m_v1.w, m_v3.w - m_v1.w);
		default:
			return 0.0f;
		}
	}

	void Solve2();
	void Solve3();

	// ReadCache, WriteCache and b2Distance step from m_v1 to the others by pointer, so these three
	// must stay together in this order.
	b2SimplexVertex m_v1, m_v2, m_v3;
	int32 m_count;
};

// Closest point on the segment w1-w2 to the origin, by barycentric coordinates.
void b2Simplex::Solve2()
{
	b2Vec2 w1 = m_v1.w;
	b2Vec2 w2 = m_v2.w;
	b2Vec2 e12 = w2 - w1;

	// Zero or less means the origin projects before w1, so w1 alone is closest.
	float d12_2 = -b2Dot(w1, e12);
	if (d12_2 <= 0.0f)
	{
		m_v1.a = 1.0f;
		m_count = 1;
		return;
	}

	float d12_1 = b2Dot(w2, e12);
	if (d12_1 <= 0.0f)
	{
		m_v2.a = 1.0f;
		m_count = 1;
		// Survivors must fill the front slots, as later code reads the first m_count vertices. The
		// weight is set before the copy so that it travels along.
		m_v1 = m_v2;
		return;
	}

	// For w1 = (-1, 2) and w2 = (3, 2), d12_1 is 12 and d12_2 is 4. The weights 0.75 and 0.25 give
	// the closest point (0, 2).
	float inv_d12 = 1.0f / (d12_1 + d12_2);
	m_v1.a = d12_1 * inv_d12;
	m_v2.a = d12_2 * inv_d12;
	m_count = 2;
}

// Closest feature of the triangle w1-w2-w3 to the origin.
void b2Simplex::Solve3()
{
	b2Vec2 w1 = m_v1.w;
	b2Vec2 w2 = m_v2.w;
	b2Vec2 w3 = m_v3.w;

	b2Vec2 e12 = w2 - w1;
	float w1e12 = b2Dot(w1, e12);
	float w2e12 = b2Dot(w2, e12);
	float d12_1 = w2e12;
	float d12_2 = -w1e12;

	b2Vec2 e13 = w3 - w1;
	float w1e13 = b2Dot(w1, e13);
	float w3e13 = b2Dot(w3, e13);
	float d13_1 = w3e13;
	float d13_2 = -w1e13;

	b2Vec2 e23 = w3 - w2;
	float w2e23 = b2Dot(w2, e23);
	float w3e23 = b2Dot(w3, e23);
	float d23_1 = w3e23;
	float d23_2 = -w2e23;

	// Multiplying by the triangle's own signed area makes the tests below work for either winding.
	float n123 = b2Cross(e12, e13);
	float d123_1 = n123 * b2Cross(w2, w3);
	float d123_2 = n123 * b2Cross(w3, w1);
	float d123_3 = n123 * b2Cross(w1, w2);

	// The origin lies behind w1 along both of its edges, so that corner is closest.
	if (d12_2 <= 0.0f && d13_2 <= 0.0f)
	{
		m_v1.a = 1.0f;
		m_count = 1;
		return;
	}
	// An edge is closest when the origin projects between its ends and lies on the side away from
	// the third vertex.
	if (d12_1 > 0.0f && d12_2 > 0.0f && d123_3 <= 0.0f)
	{
		float inv_d12 = 1.0f / (d12_1 + d12_2);
		m_v1.a = d12_1 * inv_d12;
		m_v2.a = d12_2 * inv_d12;
		m_count = 2;
		return;
	}
	if (d13_1 > 0.0f && d13_2 > 0.0f && d123_2 <= 0.0f)
	{
		float inv_d13 = 1.0f / (d13_1 + d13_2);
		m_v1.a = d13_1 * inv_d13;
		m_v3.a = d13_2 * inv_d13;
		m_count = 2;
		// Closes the gap left by dropping w2.
		m_v2 = m_v3;
		return;
	}
	if (d12_1 <= 0.0f && d23_2 <= 0.0f)
	{
		m_v2.a = 1.0f;
		m_count = 1;
		m_v1 = m_v2;
		return;
	}
	if (d13_1 <= 0.0f && d23_1 <= 0.0f)
	{
		m_v3.a = 1.0f;
		m_count = 1;
		m_v1 = m_v3;
		return;
	}
	if (d23_1 > 0.0f && d23_2 > 0.0f && d123_1 <= 0.0f)
	{
		float inv_d23 = 1.0f / (d23_1 + d23_2);
		m_v2.a = d23_1 * inv_d23;
		m_v3.a = d23_2 * inv_d23;
		m_count = 2;
		m_v1 = m_v3;
		return;
	}

	// Reached when no corner or edge region matched, so the origin is inside. For (-1, -1), (2,
	// -1) and (-1, 2) the three terms are 27 each, giving weights of one third.
	float inv_d123 = 1.0f / (d123_1 + d123_2 + d123_3);
	m_v1.a = d123_1 * inv_d123;
	m_v2.a = d123_2 * inv_d123;
	m_v3.a = d123_3 * inv_d123;
	m_count = 3;
}
}

void b2Distance(b2DistanceOutput* output, b2SimplexCache* cache, const b2DistanceInput* input)
{
	const b2DistanceProxy* proxyA = &input->proxyA;
	const b2DistanceProxy* proxyB = &input->proxyB;
	b2Transform transformA = input->transformA;
	b2Transform transformB = input->transformB;

	b2Simplex simplex;
	simplex.ReadCache(cache, proxyA, transformA, proxyB, transformB);

	b2SimplexVertex* vertices = &simplex.m_v1;
	const int32 k_maxIters = 20;

	int32 saveA[3], saveB[3];
	int32 iter = 0;
	while (iter < k_maxIters)
	{
		// Recorded before solving, because the solver may drop a vertex that the search then finds
		// again.
		int32 saveCount = simplex.m_count;
		for (int32 i = 0; i < saveCount; ++i)
		{
			saveA[i] = vertices[i].indexA;
			saveB[i] = vertices[i].indexB;
		}

		switch (simplex.m_count)
		{
		case 1:
			break;
		case 2:
			simplex.Solve2();
			break;
		case 3:
			simplex.Solve3();
			break;
		default:
			break;
		}

		// The origin is inside the triangle: overlap.
		if (simplex.m_count == 3)
			break;

		b2Vec2 d = simplex.GetSearchDirection();
		// With one vertex this means the shapes already touch there; with two, that the edge has
		// no usable length.
		if (d.LengthSquared() < b2_epsilon * b2_epsilon)
			break;

		b2SimplexVertex* vertex = vertices + simplex.m_count;
		// Since w is wB - wA, going furthest along d takes B's support along d and A's support
		// against it. The directions are rotated into each local frame, where the vertices are
		// stored.
		vertex->indexA = proxyA->GetSupport(b2MulT(transformA.q, -d));
		vertex->wA = b2Mul(transformA, proxyA->GetVertex(vertex->indexA));
		vertex->indexB = proxyB->GetSupport(b2MulT(transformB.q, d));
		vertex->wB = b2Mul(transformB, proxyB->GetVertex(vertex->indexB));
		vertex->w = vertex->wB - vertex->wA;

		++iter;

		bool duplicate = false;
		for (int32 i = 0; i < saveCount; ++i)
		{
			if (vertex->indexA == saveA[i] && vertex->indexB == saveB[i])
			{
				duplicate = true;
				break;
			}
		}
		// A repeated pair means no further progress. Leaving before the count goes up keeps the
		// simplex as it was solved, with valid weights.
		if (duplicate)
			break;

		++simplex.m_count;
	}

	simplex.GetWitnessPoints(&output->pointA, &output->pointB);
	output->distance = b2Distance(output->pointA, output->pointB);
	output->iterations = iter;

	simplex.WriteCache(cache);

	if (input->useRadii)
	{
		float rA = proxyA->m_radius;
		float rB = proxyB->m_radius;
		// With a core distance of 5 and radii 1 and 2, the result is 2, and each point moves to
		// its own surface. The epsilon check keeps Normalize away from a near-zero vector.
		if (output->distance > rA + rB && output->distance > b2_epsilon)
		{
			output->distance -= rA + rB;
			b2Vec2 normal = output->pointB - output->pointA;
			normal.Normalize();
			output->pointA += rA * normal;
			output->pointB -= rB * normal;
		}
		else
		{
			// The rounded shapes overlap, so both points become the midpoint and the distance is
			// exactly 0, which b2TestOverlap relies on.
			b2Vec2 p = 0.5f * (output->pointA + output->pointB);
			output->pointA = p;
			output->pointB = p;
			output->distance = 0.0f;
		}
	}
}
