// Polygon shape: hull building, queries and mass properties.
#include "External/Box2D/Box2D/Collision/Shapes/b2PolygonShape.h"

#include <new>

// Builds convex polygons and answers queries on them. Set and SetAsBox store counter-clockwise
// vertices, with normal i belonging to the edge from vertex i to the next, and the queries depend
// on that pairing. Point and ray tests move their input into the local frame, while ComputeAABB
// moves the vertices out to the world. A new polygon has no vertices, so one of the builders must
// run before any query.
b2Shape* b2PolygonShape::Clone(b2BlockAllocator* allocator) const
{
	void* mem = allocator->Allocate(sizeof(b2PolygonShape));
	b2PolygonShape* clone = new (mem) b2PolygonShape;
	*clone = *this;
	return clone;
}

void b2PolygonShape::SetAsBox(float hx, float hy)
{
	m_count = 4;
	m_vertices[0].Set(-hx, -hy);
	m_vertices[1].Set(hx, -hy);
	m_vertices[2].Set(hx, hy);
	m_vertices[3].Set(-hx, hy);
	m_normals[0].Set(0.0f, -1.0f);
	m_normals[1].Set(1.0f, 0.0f);
	m_normals[2].Set(0.0f, 1.0f);
	m_normals[3].Set(-1.0f, 0.0f);
	m_centroid.SetZero();
}

void b2PolygonShape::SetAsBox(float hx, float hy, const b2Vec2& center, float angle)
{
	// The axis-aligned box is built first and then moved in place. Normals are only rotated, since
	// they are directions and must not be shifted.
	SetAsBox(hx, hy);
	m_centroid = center;
	b2Transform xf;
	xf.p = center;
	xf.q.Set(angle);
	for (int32 i = 0; i < m_count; ++i)
	{
		m_vertices[i] = b2Mul(xf, m_vertices[i]);
		m_normals[i] = b2Mul(xf.q, m_normals[i]);
	}
}

namespace
{
// Triangle fan from the origin; reports the signed area too.
b2Vec2 ComputeCentroid(const b2Vec2* vs, int32 count, float* areaOut)
{
	b2Vec2 c(0.0f, 0.0f);
	float area = 0.0f;
	const float inv3 = 1.0f / 3.0f;
	for (int32 i = 0; i < count; ++i)
	{
		b2Vec2 p2 = vs[i];
		b2Vec2 p3 = i + 1 < count ? vs[i + 1] : vs[0];
		float D = b2Cross(p2, p3);
		float triangleArea = 0.5f * D;
		area += triangleArea;
		// Each triangle has the origin as its third corner, so its centroid is (p2 + p3) / 3.
		// Areas are signed, so for an origin outside the polygon the surplus parts cancel.
		c += triangleArea * inv3 * (p2 + p3);
	}
	*areaOut = area;
	// Too small an area skips the division, and c is then only the weighted sum; Set rejects such
	// a hull by its area.
	if (area > b2_epsilon)
		c *= 1.0f / area;
	return c;
}
}

void b2PolygonShape::Set(const b2Vec2* vertices, int32 count)
{
	if (count < 3)
	{
		SetAsBox(1.0f, 1.0f);
		return;
	}

	int32 n = b2Min(count, b2_maxPolygonVertices);

	// Weld close points.
	b2Vec2 ps[b2_maxPolygonVertices];
	int32 tempCount = 0;
	for (int32 i = 0; i < n; ++i)
	{
		b2Vec2 v = vertices[i];
		// Points with infinite or NaN coordinates are dropped, so they cannot upset the
		// comparisons below.
		if (!v.IsValid())
			continue;
		bool unique = true;
		for (int32 j = 0; j < tempCount; ++j)
		{
			if (b2DistanceSquared(v, ps[j]) < 0.5f * b2_linearSlop)
			{
				unique = false;
				break;
			}
		}
		if (unique)
			ps[tempCount++] = v;
	}
	n = tempCount;
	if (n < 3)
	{
		SetAsBox(1.0f, 1.0f);
		return;
	}

	// Gift wrapping from the rightmost point (lowest among equal x).
	int32 i0 = 0;
	float x0 = ps[0].x;
	for (int32 i = 1; i < n; ++i)
	{
		float x = ps[i].x;
		// An extreme point is certain to be a hull corner. Taking the lowest among equal x avoids
		// starting in the middle of a vertical side.
		if (x > x0 || (x == x0 && ps[i].y < ps[i0].y))
		{
			i0 = i;
			x0 = x;
		}
	}

	int32 hull[b2_maxPolygonVertices];
	int32 m = 0;
	int32 ih = i0;
	for (;;)
	{
		// A hull can hold no more points than were given; more means the input defeats the wrap.
		if (m == n)
		{
			SetAsBox(1.0f, 1.0f);
			return;
		}
		hull[m] = ih;
		int32 ie = 0;
		for (int32 j = 1; j < n; ++j)
		{
			// The candidate must differ from the current corner, or r would be zero and each cross
			// product with it too.
			if (ie == ih)
			{
				ie = j;
				continue;
			}
			b2Vec2 r = ps[ie] - ps[hull[m]];
			b2Vec2 v = ps[j] - ps[hull[m]];
			float c = b2Cross(r, v);
			// A negative cross product puts point j to the right of the candidate edge, so j
			// replaces it. The rest of the points end up on the left, which makes the hull
			// counter-clockwise.
			if (c < 0.0f)
				ie = j;
			// Among collinear points the farthest wins, which leaves points in the middle of a
			// side out of the hull.
			if (c == 0.0f && v.LengthSquared() > r.LengthSquared())
				ie = j;
		}
		++m;
		ih = ie;
		if (ie == i0)
			break;
	}

	b2Vec2 hullPoints[b2_maxPolygonVertices];
	for (int32 i = 0; i < m; ++i)
		hullPoints[i] = ps[hull[i]];
	float area = 0.0f;
	b2Vec2 centroid = ComputeCentroid(hullPoints, m, &area);
	// Written as a negated comparison so that a NaN area is rejected too. The members are still
	// untouched here, so the fallback box replaces the shape as a whole.
	if (m < 3 || !(area > b2_epsilon))
	{
		SetAsBox(1.0f, 1.0f);
		return;
	}

	m_count = m;
	for (int32 i = 0; i < m; ++i)
		m_vertices[i] = hullPoints[i];
	for (int32 i = 0; i < m; ++i)
	{
		int32 i2 = i + 1 < m ? i + 1 : 0;
		b2Vec2 edge = m_vertices[i2] - m_vertices[i];
		// Turns the edge clockwise, which is outward for this winding: edge (0, 1) on the right
		// side gives normal (1, 0).
		m_normals[i] = b2Cross(edge, 1.0f);
		m_normals[i].Normalize();
	}
	m_centroid = centroid;
}

bool b2PolygonShape::TestPoint(const b2Transform& xf, const b2Vec2& p) const
{
	b2Vec2 pLocal = b2MulT(xf.q, p - xf.p);
	for (int32 i = 0; i < m_count; ++i)
	{
		// Being in front of a single face is enough to be outside; points on the boundary count as
		// inside. The skin radius is not considered.
		if (b2Dot(m_normals[i], pLocal - m_vertices[i]) > 0.0f)
			return false;
	}
	return true;
}

bool b2PolygonShape::RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& xf,
	int32 childIndex) const
{
	B2_NOT_USED(childIndex);
	b2Vec2 p1 = b2MulT(xf.q, input.p1 - xf.p);
	b2Vec2 p2 = b2MulT(xf.q, input.p2 - xf.p);
	b2Vec2 d = p2 - p1;

	// The ray is cut down to the interval [lower, upper] that lies behind the faces handled so
	// far.
	float lower = 0.0f, upper = input.maxFraction;
	int32 index = -1;
	for (int32 i = 0; i < m_count; ++i)
	{
		float numerator = b2Dot(m_normals[i], m_vertices[i] - p1);
		float denominator = b2Dot(m_normals[i], d);
		if (denominator == 0.0f)
		{
			if (numerator < 0.0f)
				return false;
		}
		else
		{
			// Same test as numerator / denominator > lower; the sign turns because denominator is
			// negative. For the 2 × 2 box and a ray from (-3, 0) to (3, 0), the left face gives -2
			// / -6, so lower becomes 1/3.
			if (denominator < 0.0f && numerator < lower * denominator)
			{
				lower = numerator / denominator;
				index = i;
			}
			else if (denominator > 0.0f && numerator < upper * denominator)
			{
				upper = numerator / denominator;
			}
		}
		if (upper < lower)
			return false;
	}

	// No entry face was found when the ray starts inside, and that is reported as a miss.
	if (index >= 0)
	{
		output->fraction = lower;
		output->normal = b2Mul(xf.q, m_normals[index]);
		return true;
	}
	return false;
}

void b2PolygonShape::ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32 childIndex) const
{
	B2_NOT_USED(childIndex);
	b2Vec2 lower = b2Mul(xf, m_vertices[0]);
	b2Vec2 upper = lower;
	for (int32 i = 1; i < m_count; ++i)
	{
		b2Vec2 v = b2Mul(xf, m_vertices[i]);
		lower = b2Min(lower, v);
		upper = b2Max(upper, v);
	}
	b2Vec2 r(m_radius, m_radius);
	aabb->lowerBound = lower - r;
	aabb->upperBound = upper + r;
}

void b2PolygonShape::ComputeMass(b2MassData* massData, float density) const
{
	b2Vec2 center(0.0f, 0.0f);
	float area = 0.0f;
	float I = 0.0f;

	// Reference point inside the polygon keeps the sums well conditioned.
	b2Vec2 s(0.0f, 0.0f);
	for (int32 i = 0; i < m_count; ++i)
		s += m_vertices[i];
	// The vertex average; m_count must not be zero here.
	s *= 1.0f / float(m_count);

	const float k_inv3 = 1.0f / 3.0f;
	for (int32 i = 0; i < m_count; ++i)
	{
		b2Vec2 e1 = m_vertices[i] - s;
		b2Vec2 e2 = i + 1 < m_count ? m_vertices[i + 1] - s : m_vertices[0] - s;
		float D = b2Cross(e1, e2);
		float triangleArea = 0.5f * D;
		area += triangleArea;
		center += triangleArea * k_inv3 * (e1 + e2);
		float ex1 = e1.x, ey1 = e1.y;
		float ex2 = e2.x, ey2 = e2.y;
		float intx2 = ex1 * ex1 + ex2 * ex1 + ex2 * ex2;
		float inty2 = ey1 * ey1 + ey2 * ey1 + ey2 * ey2;
		// Second moment of the triangle about s. For the 2 × 2 box each of the four triangles adds
		// 2/3, giving 8/3 in all.
		I += (0.25f * k_inv3 * D) * (intx2 + inty2);
	}

	massData->mass = density * area;
	if (area > 0.0f)
		center *= 1.0f / area;
	massData->center = center + s;
	massData->I = density * I;
	// Parallel axis theorem in one step: subtracting the term of the centre relative to s moves
	// the inertia to the centre of mass, and adding the other moves it to the shape origin.
	massData->I += massData->mass * (b2Dot(massData->center, massData->center) - b2Dot(center, center));
}
