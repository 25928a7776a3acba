// GJK distance between two convex shape children, with a simplex cache for warm starting.
#pragma once

#include "External/Box2D/Box2D/Common/b2Math.h"

class b2Shape;

// A convex vertex list and radius taken from one shape child.
struct b2DistanceProxy
{
	b2DistanceProxy() : m_vertices(nullptr), m_count(0), m_radius(0.0f) {}

	void Set(const b2Shape* shape, int32 index);
	int32 GetSupport(const b2Vec2& d) const;
	const b2Vec2& GetSupportVertex(const b2Vec2& d) const;
	int32 GetVertexCount() const { return m_count; }
	const b2Vec2& GetVertex(int32 index) const { return m_vertices[index]; }

	b2Vec2 m_buffer[2];
	const b2Vec2* m_vertices;
	int32 m_count;
	float m_radius;
};

struct b2SimplexCache
{
	float metric;  // length or area
	uint16 count;
	uint8 indexA[3];
	uint8 indexB[3];
};

struct b2DistanceInput
{
	b2DistanceProxy proxyA;
	b2DistanceProxy proxyB;
	b2Transform transformA;
	b2Transform transformB;
	bool useRadii;
};

struct b2DistanceOutput
{
	b2Vec2 pointA;
	b2Vec2 pointB;
	float distance;
	int32 iterations;
};

void b2Distance(b2DistanceOutput* output, b2SimplexCache* cache, const b2DistanceInput* input);

inline int32 b2DistanceProxy::GetSupport(const b2Vec2& d) const
{
	int32 bestIndex = 0;
	float bestValue = b2Dot(m_vertices[0], d);
	for (int32 i = 1; i < m_count; ++i)
	{
		float value = b2Dot(m_vertices[i], d);
		if (value > bestValue)
		{
			bestIndex = i;
			bestValue = value;
		}
	}
	return bestIndex;
}

inline const b2Vec2& b2DistanceProxy::GetSupportVertex(const b2Vec2& d) const
{
	return m_vertices[GetSupport(d)];
}
