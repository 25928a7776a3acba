// Time of impact: advance along separating axes built from the GJK cache, root-find each axis.
#include "External/Box2D/Box2D/Collision/b2TimeOfImpact.h"

namespace
{
// Finds a time in the step at which two moving convex proxies come within a small target distance
// of each other. The solver asks b2Distance for the closest features at t1, and the separation
// function turns them into an axis. FindMinSeparation picks the deepest vertices at a late time,
// then Evaluate follows those same vertices while the root finder narrows the interval. Initialize
// must run before either of them, because it sets the axis type and the sweep copies they read.
// The proxies are held by pointer and must outlive the object.
struct b2SeparationFunction
{
	enum Type
	{
		e_points,
		e_faceA,
		e_faceB
	};

	// One cached vertex pair gives a point-to-point axis. With more, a repeated A index means the
	// edge lies on B; otherwise the edge is taken from A. The result is the separation along the
	// axis at t1.
	float Initialize(const b2SimplexCache* cache, const b2DistanceProxy* proxyA, const b2Sweep& sweepA,
		const b2DistanceProxy* proxyB, const b2Sweep& sweepB, float t1)
	{
		m_proxyA = proxyA;
		m_proxyB = proxyB;
		int32 count = cache->count;

		m_sweepA = sweepA;
		m_sweepB = sweepB;

		b2Transform xfA, xfB;
		m_sweepA.GetTransform(&xfA, t1);
		m_sweepB.GetTransform(&xfB, t1);

		if (count == 1)
		{
			m_type = e_points;
			b2Vec2 localPointA = m_proxyA->GetVertex(cache->indexA[0]);
			b2Vec2 localPointB = m_proxyB->GetVertex(cache->indexB[0]);
			b2Vec2 pointA = b2Mul(xfA, localPointA);
			b2Vec2 pointB = b2Mul(xfB, localPointB);
			// This axis is in world space and stays fixed over time, unlike the face axes, which
			// are local and turn with their body.
			m_axis = pointB - pointA;
			float s = m_axis.Normalize();
			m_localPoint.SetZero();
			return s;
		}
		else if (cache->indexA[0] == cache->indexA[1])
		{
			// Two points on B and one on A.
			m_type = e_faceB;
			b2Vec2 localPointB1 = proxyB->GetVertex(cache->indexB[0]);
			b2Vec2 localPointB2 = proxyB->GetVertex(cache->indexB[1]);

			// Crossing with 1 turns the edge a quarter turn clockwise: edge (2, 0) gives (0, -2),
			// normalized to (0, -1).
			m_axis = b2Cross(localPointB2 - localPointB1, 1.0f);
			m_axis.Normalize();
			b2Vec2 normal = b2Mul(xfB.q, m_axis);

			m_localPoint = 0.5f * (localPointB1 + localPointB2);
			b2Vec2 pointB = b2Mul(xfB, m_localPoint);

			b2Vec2 localPointA = proxyA->GetVertex(cache->indexA[0]);
			b2Vec2 pointA = b2Mul(xfA, localPointA);

			float s = b2Dot(pointA - pointB, normal);
			// The normal's side depends on vertex order, so it is flipped when A lies behind it; s
			// = -3 becomes 3.
			if (s < 0.0f)
			{
				m_axis = -m_axis;
				s = -s;
			}
			return s;
		}
		else
		{
			// Two points on A and one or two points on B.
			m_type = e_faceA;
			b2Vec2 localPointA1 = m_proxyA->GetVertex(cache->indexA[0]);
			b2Vec2 localPointA2 = m_proxyA->GetVertex(cache->indexA[1]);

			m_axis = b2Cross(localPointA2 - localPointA1, 1.0f);
			m_axis.Normalize();
			b2Vec2 normal = b2Mul(xfA.q, m_axis);

			m_localPoint = 0.5f * (localPointA1 + localPointA2);
			b2Vec2 pointA = b2Mul(xfA, m_localPoint);

			b2Vec2 localPointB = m_proxyB->GetVertex(cache->indexB[0]);
			b2Vec2 pointB = b2Mul(xfB, localPointB);

			float s = b2Dot(pointB - pointA, normal);
			if (s < 0.0f)
			{
				m_axis = -m_axis;
				s = -s;
			}
			return s;
		}
	}

	// Returns the smallest separation along the axis at time t and the vertices that produce it.
	// The body that owns the face gets index -1, since m_localPoint serves as its point.
	float FindMinSeparation(int32* indexA, int32* indexB, float t) const
	{
		b2Transform xfA, xfB;
		m_sweepA.GetTransform(&xfA, t);
		m_sweepB.GetTransform(&xfB, t);

		switch (m_type)
		{
		case e_points:
		{
			b2Vec2 axisA = b2MulT(xfA.q, m_axis);
			b2Vec2 axisB = b2MulT(xfB.q, -m_axis);
			*indexA = m_proxyA->GetSupport(axisA);
			*indexB = m_proxyB->GetSupport(axisB);
			b2Vec2 pointA = b2Mul(xfA, m_proxyA->GetVertex(*indexA));
			b2Vec2 pointB = b2Mul(xfB, m_proxyB->GetVertex(*indexB));
			return b2Dot(pointB - pointA, m_axis);
		}
		case e_faceA:
		{
			b2Vec2 normal = b2Mul(xfA.q, m_axis);
			b2Vec2 pointA = b2Mul(xfA, m_localPoint);
			b2Vec2 axisB = b2MulT(xfB.q, -normal);
			*indexA = -1;
			*indexB = m_proxyB->GetSupport(axisB);
			b2Vec2 pointB = b2Mul(xfB, m_proxyB->GetVertex(*indexB));
			return b2Dot(pointB - pointA, normal);
		}
		case e_faceB:
		{
			b2Vec2 normal = b2Mul(xfB.q, m_axis);
			b2Vec2 pointB = b2Mul(xfB, m_localPoint);
			b2Vec2 axisA = b2MulT(xfA.q, -normal);
			*indexB = -1;
			*indexA = m_proxyA->GetSupport(axisA);
			b2Vec2 pointA = b2Mul(xfA, m_proxyA->GetVertex(*indexA));
			return b2Dot(pointA - pointB, normal);
		}
		}
		*indexA = -1;
		*indexB = -1;
		return 0.0f;
	}

	// Takes the vertex indices as given instead of searching again, so the root finder follows one
	// continuous function of t.
	float Evaluate(int32 indexA, int32 indexB, float t) const
	{
		b2Transform xfA, xfB;
		m_sweepA.GetTransform(&xfA, t);
		m_sweepB.GetTransform(&xfB, t);

		switch (m_type)
		{
		case e_points:
		{
			b2Vec2 pointA = b2Mul(xfA, m_proxyA->GetVertex(indexA));
			b2Vec2 pointB = b2Mul(xfB, m_proxyB->GetVertex(indexB));
			return b2Dot(pointB - pointA, m_axis);
		}
		case e_faceA:
		{
			b2Vec2 normal = b2Mul(xfA.q, m_axis);
			b2Vec2 pointA = b2Mul(xfA, m_localPoint);
			b2Vec2 pointB = b2Mul(xfB, m_proxyB->GetVertex(indexB));
			return b2Dot(pointB - pointA, normal);
		}
		case e_faceB:
		{
			b2Vec2 normal = b2Mul(xfB.q, m_axis);
			b2Vec2 pointB = b2Mul(xfB, m_localPoint);
			b2Vec2 pointA = b2Mul(xfA, m_proxyA->GetVertex(indexA));
			return b2Dot(pointA - pointB, normal);
		}
		}
		return 0.0f;
	}

	const b2DistanceProxy* m_proxyA;
	const b2DistanceProxy* m_proxyB;
	b2Sweep m_sweepA, m_sweepB;
	Type m_type;
	// Midpoint of the face's edge in its owner's frame; zero and not read for e_points.
	b2Vec2 m_localPoint;
	b2Vec2 m_axis;
};
}

void b2TimeOfImpact(b2TOIOutput* output, const b2TOIInput* input)
{
	output->state = b2TOIOutput::e_unknown;
	output->t = input->tMax;

	const b2DistanceProxy* proxyA = &input->proxyA;
	const b2DistanceProxy* proxyB = &input->proxyB;

	b2Sweep sweepA = input->sweepA;
	b2Sweep sweepB = input->sweepB;
	// Only the local copies change. Smaller angles keep more float precision when interpolated.
	sweepA.Normalize();
	sweepB.Normalize();

	float tMax = input->tMax;

	float totalRadius = proxyA->m_radius + proxyB->m_radius;
	// Aims for a slight overlap of the rounded skins, but at least one slop of core distance:
	// radii totalling 10 slops give a target of 7, radii totalling 2 give 1.
	float target = b2Max(b2_linearSlop, totalRadius - 3.0f * b2_linearSlop);
	float tolerance = 0.25f * b2_linearSlop;

	float t1 = 0.0f;
	const int32 k_maxIterations = 20;
	int32 iter = 0;

	b2SimplexCache cache;
	// An empty cache makes the first b2Distance call start cold; later passes reuse the simplex it
	// leaves here.
	cache.count = 0;
	b2DistanceInput distanceInput;
	distanceInput.proxyA = input->proxyA;
	distanceInput.proxyB = input->proxyB;
	// The radii are already accounted for in target, so distances are measured between the core
	// shapes.
	distanceInput.useRadii = false;

	for (;;)
	{
		b2Transform xfA, xfB;
		sweepA.GetTransform(&xfA, t1);
		sweepB.GetTransform(&xfB, t1);

		distanceInput.transformA = xfA;
		distanceInput.transformB = xfB;
		b2DistanceOutput distanceOutput;
		b2Distance(&distanceOutput, &cache, &distanceInput);

		if (distanceOutput.distance <= 0.0f)
		{
			output->state = b2TOIOutput::e_overlapped;
			output->t = 0.0f;
			break;
		}

		if (distanceOutput.distance < target + tolerance)
		{
			output->state = b2TOIOutput::e_touching;
			output->t = t1;
			break;
		}

		b2SeparationFunction fcn;
		fcn.Initialize(&cache, proxyA, sweepA, proxyB, sweepB, t1);

		bool done = false;
		// Each new axis is tested from the end of the step, and t2 is then pulled back towards t1.
		float t2 = tMax;
		int32 pushBackIter = 0;
		for (;;)
		{
			int32 indexA, indexB;
			float s2 = fcn.FindMinSeparation(&indexA, &indexB, t2);

			if (s2 > target + tolerance)
			{
				output->state = b2TOIOutput::e_separated;
				output->t = tMax;
				done = true;
				break;
			}

			// The shapes are just at the target at t2, so t1 moves there and the outer loop builds
			// a fresh axis.
			if (s2 > target - tolerance)
			{
				t1 = t2;
				break;
			}

			float s1 = fcn.Evaluate(indexA, indexB, t1);

			if (s1 < target - tolerance)
			{
				output->state = b2TOIOutput::e_failed;
				output->t = t1;
				done = true;
				break;
			}

			if (s1 <= target + tolerance)
			{
				output->state = b2TOIOutput::e_touching;
				output->t = t1;
				done = true;
				break;
			}

			int32 rootIterCount = 0;
			float a1 = t1, a2 = t2;
			for (;;)
			{
				float t;
				// Bisection guarantees progress, the secant speeds it up. With target 1, a1 = 0,
				// s1 = 2, a2 = 1 and s2 = -2, the secant gives t = 0.25.
				if (rootIterCount & 1)
					t = a1 + (target - s1) * (a2 - a1) / (s2 - s1);  // secant
				else
					t = 0.5f * (a1 + a2);  // bisection
				++rootIterCount;

				float s = fcn.Evaluate(indexA, indexB, t);
				if (b2Abs(s - target) < tolerance)
				{
					t2 = t;
					break;
				}
				// Keeps the root bracketed: separation is above target at a1 and not above it at
				// a2.
				if (s > target)
				{
					a1 = t;
					s1 = s;
				}
				else
				{
					a2 = t;
					s2 = s;
				}
				if (rootIterCount == 50)
					break;
			}

			// Another vertex may be deeper at the new t2, so the search repeats, at most
			// b2_maxPolygonVertices times.
			++pushBackIter;
			if (pushBackIter == b2_maxPolygonVertices)
				break;
		}

		++iter;
		if (done)
			break;

		if (iter == k_maxIterations)
		{
			output->state = b2TOIOutput::e_failed;
			output->t = t1;
			break;
		}
	}
}
