// Circle shape queries.
#include "External/Box2D/Box2D/Collision/Shapes/b2CircleShape.h"

#include <new>

// Answers point, ray, box and mass queries for a circle by first carrying its local centre m_p
// into world space; mass stays in shape coordinates. Nothing is cached, so changes to m_p or
// m_radius take effect at the next call.
b2Shape* b2CircleShape::Clone(b2BlockAllocator* allocator) const
{
	void* mem = allocator->Allocate(sizeof(b2CircleShape));
	b2CircleShape* clone = new (mem) b2CircleShape;
	*clone = *this;
	return clone;
}

bool b2CircleShape::TestPoint(const b2Transform& transform, const b2Vec2& p) const
{
	b2Vec2 center = transform.p + b2Mul(transform.q, m_p);
	b2Vec2 d = p - center;
	return b2Dot(d, d) <= m_radius * m_radius;
}

bool b2CircleShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
	int32 childIndex) const
{
	B2_NOT_USED(childIndex);
	b2Vec2 position = transform.p + b2Mul(transform.q, m_p);
	b2Vec2 s = input.p1 - position;
	float b = b2Dot(s, s) - m_radius * m_radius;

	b2Vec2 r = input.p2 - input.p1;
	float c = b2Dot(s, r);
	float rr = b2Dot(r, r);
	// Discriminant of |s + t * r| = radius. Radius 1 at the origin with a ray from (-3, 0) to (3,
	// 0) gives b = 8, c = -18, rr = 36 and sigma = 36.
	float sigma = c * c - rr * b;
	if (sigma < 0.0f || rr < b2_epsilon)
		return false;

	// The nearer root, still scaled by rr: 12 in that example, so the fraction is 1/3. A start
	// inside the circle makes it negative and counts as a miss.
	float a = -(c + b2Sqrt(sigma));
	if (0.0f <= a && a <= input.maxFraction * rr)
	{
		a /= rr;
		output->fraction = a;
		output->normal = s + a * r;
		output->normal.Normalize();
		return true;
	}
	return false;
}

void b2CircleShape::ComputeAABB(b2AABB* aabb, const b2Transform& transform, int32 childIndex) const
{
	B2_NOT_USED(childIndex);
	b2Vec2 p = transform.p + b2Mul(transform.q, m_p);
	aabb->lowerBound.Set(p.x - m_radius, p.y - m_radius);
	aabb->upperBound.Set(p.x + m_radius, p.y + m_radius);
}

void b2CircleShape::ComputeMass(b2MassData* massData, float density) const
{
	massData->mass = density * b2_pi * m_radius * m_radius;
	massData->center = m_p;
	massData->I = massData->mass * (0.5f * m_radius * m_radius + b2Dot(m_p, m_p));
}
