// Edge shape queries; the skin radius plays no part in the ray cast.
#include "External/Box2D/Box2D/Collision/Shapes/b2EdgeShape.h"

#include <new>

// Handles a single segment: ray casts are solved in the shape's own frame, while boxes are built
// in world space and widened by the skin radius. Set drops both neighbour flags, so neighbours
// must be assigned after it.
void b2EdgeShape::Set(const b2Vec2& v1, const b2Vec2& v2)
{
	m_vertex1 = v1;
	m_vertex2 = v2;
	m_hasVertex0 = false;
	m_hasVertex3 = false;
}

b2Shape* b2EdgeShape::Clone(b2BlockAllocator* allocator) const
{
	void* mem = allocator->Allocate(sizeof(b2EdgeShape));
	b2EdgeShape* clone = new (mem) b2EdgeShape;
	*clone = *this;
	return clone;
}

bool b2EdgeShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& xf,
	int32 childIndex) const
{
	B2_NOT_USED(childIndex);
	b2Vec2 p1 = b2MulT(xf.q, input.p1 - xf.p);
	b2Vec2 p2 = b2MulT(xf.q, input.p2 - xf.p);
	b2Vec2 d = p2 - p1;

	b2Vec2 v1 = m_vertex1;
	b2Vec2 v2 = m_vertex2;
	b2Vec2 e = v2 - v1;
	b2Vec2 normal(e.y, -e.x);
	normal.Normalize();

	float numerator = b2Dot(normal, v1 - p1);
	float denominator = b2Dot(normal, d);
	// A ray parallel to the segment misses, even when it runs along it.
	if (denominator == 0.0f)
		return false;

	float t = numerator / denominator;
	if (t < 0.0f || input.maxFraction < t)
		return false;

	b2Vec2 q = p1 + t * d;
	float rr = b2Dot(e, e);
	if (rr == 0.0f)
		return false;
	// Position of the hit along the segment, 0 at v1 and 1 at v2; both ends count as hits.
	float s = b2Dot(q - v1, e) / rr;
	if (s < 0.0f || 1.0f < s)
		return false;

	output->fraction = t;
	// A positive numerator means the ray starts behind the normal, so it is flipped to face the
	// start. Rays therefore hit from both sides.
	output->normal = numerator > 0.0f ? -b2Mul(xf.q, normal) : b2Mul(xf.q, normal);
	return true;
}

void b2EdgeShape::ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32 childIndex) const
{
	B2_NOT_USED(childIndex);
	b2Vec2 v1 = b2Mul(xf, m_vertex1);
	b2Vec2 v2 = b2Mul(xf, m_vertex2);
	b2Vec2 r(m_radius, m_radius);
	aabb->lowerBound = b2Min(v1, v2) - r;
	aabb->upperBound = b2Max(v1, v2) + r;
}

void b2EdgeShape::ComputeMass(b2MassData* massData, float density) const
{
	B2_NOT_USED(density);
	massData->mass = 0.0f;
	// The centre is the segment's midpoint even though the mass is zero.
	massData->center = 0.5f * (m_vertex1 + m_vertex2);
	massData->I = 0.0f;
}
