// Contact solver: constraint set-up, warm start, velocity iterations with the block solver, and
// Baumgarte-style position correction.
#include "External/Box2D/Box2D/Dynamics/Contacts/b2ContactSolver.h"

#include "External/Box2D/Box2D/Common/b2StackAllocator.h"
#include "External/Box2D/Box2D/Dynamics/Contacts/b2Contact.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2Fixture.h"
#include "External/Box2D/Box2D/Dynamics/b2World.h"

// Solves a set of contacts with sequential impulses. The constructor copies masses, mixed surface
// values and manifold data into two parallel arrays; InitializeVelocityConstraints derives
// world-space normals, lever arms and effective masses, which WarmStart and
// SolveVelocityConstraints then need. StoreImpulses writes the accumulated impulses back to the
// manifolds, and the position passes shift centres and angles directly. Body state is read and
// written in the shared m_positions and m_velocities arrays through each body's island index, so
// later constraints see the changes made by earlier ones.
struct b2ContactPositionConstraint
{
	// In body B's frame for e_circles and e_faceA, in body A's frame for e_faceB; localPoint lies
	// in the other body's frame.
	b2Vec2 localPoints[b2_maxManifoldPoints];
	b2Vec2 localNormal;
	b2Vec2 localPoint;
	int32 indexA;
	int32 indexB;
	float invMassA, invMassB;
	b2Vec2 localCenterA, localCenterB;
	float invIA, invIB;
	b2Manifold::Type type;
	float radiusA, radiusB;
	int32 pointCount;
};

b2ContactSolver::b2ContactSolver(b2ContactSolverDef* def)
{
	m_step = def->step;
	m_allocator = def->allocator;
	m_count = def->count;
	m_positionConstraints = static_cast<b2ContactPositionConstraint*>(
		m_allocator->Allocate(m_count * int32(sizeof(b2ContactPositionConstraint))));
	m_velocityConstraints = static_cast<b2ContactVelocityConstraint*>(
		m_allocator->Allocate(m_count * int32(sizeof(b2ContactVelocityConstraint))));
	m_positions = def->positions;
	m_velocities = def->velocities;
	m_contacts = def->contacts;

	for (int32 i = 0; i < m_count; ++i)
	{
		b2Contact* contact = m_contacts[i];

		b2Fixture* fixtureA = contact->m_fixtureA;
		b2Fixture* fixtureB = contact->m_fixtureB;
		b2Shape* shapeA = fixtureA->GetShape();
		b2Shape* shapeB = fixtureB->GetShape();
		float radiusA = shapeA->m_radius;
		float radiusB = shapeB->m_radius;
		b2Body* bodyA = fixtureA->GetBody();
		b2Body* bodyB = fixtureB->GetBody();
		b2Manifold* manifold = contact->GetManifold();

		int32 pointCount = manifold->pointCount;

		b2ContactVelocityConstraint* vc = m_velocityConstraints + i;
		vc->friction = contact->m_friction;
		vc->restitution = contact->m_restitution;
		vc->tangentSpeed = contact->m_tangentSpeed;
		vc->indexA = bodyA->m_islandIndex;
		vc->indexB = bodyB->m_islandIndex;
		vc->invMassA = bodyA->m_invMass;
		vc->invMassB = bodyB->m_invMass;
		vc->invIA = bodyA->m_invI;
		vc->invIB = bodyB->m_invI;
		vc->contactIndex = i;
		vc->pointCount = pointCount;
		vc->K.SetZero();
		vc->normalMass.SetZero();

		b2ContactPositionConstraint* pc = m_positionConstraints + i;
		pc->indexA = bodyA->m_islandIndex;
		pc->indexB = bodyB->m_islandIndex;
		pc->invMassA = bodyA->m_invMass;
		pc->invMassB = bodyB->m_invMass;
		pc->localCenterA = bodyA->m_sweep.localCenter;
		pc->localCenterB = bodyB->m_sweep.localCenter;
		pc->invIA = bodyA->m_invI;
		pc->invIB = bodyB->m_invI;
		pc->localNormal = manifold->localNormal;
		pc->localPoint = manifold->localPoint;
		// Kept apart from vc->pointCount, which may drop to 1, so position correction still
		// handles both points.
		pc->pointCount = pointCount;
		pc->radiusA = radiusA;
		pc->radiusB = radiusB;
		pc->type = manifold->type;

		for (int32 j = 0; j < pointCount; ++j)
		{
			b2ManifoldPoint* cp = manifold->points + j;
			b2VelocityConstraintPoint* vcp = vc->points + j;

			if (m_step.warmStarting)
			{
				// dtRatio adapts the stored impulse to the new step length: a stored 4 with ratio
				// 0.5 starts at 2.
				vcp->normalImpulse = m_step.dtRatio * cp->normalImpulse;
				vcp->tangentImpulse = m_step.dtRatio * cp->tangentImpulse;
			}
			else
			{
				vcp->normalImpulse = 0.0f;
				vcp->tangentImpulse = 0.0f;
			}

			vcp->rA.SetZero();
			vcp->rB.SetZero();
			vcp->normalMass = 0.0f;
			vcp->tangentMass = 0.0f;
			vcp->velocityBias = 0.0f;

			pc->localPoints[j] = cp->localPoint;
		}
	}
}

b2ContactSolver::~b2ContactSolver()
{
	// The allocator is last-in first-out, so the arrays go back in the reverse order of their
	// allocation. Whatever else is allocated from it during the solver's life has to be freed
	// before this runs.
	m_allocator->Free(m_velocityConstraints);
	m_allocator->Free(m_positionConstraints);
}

void b2ContactSolver::InitializeVelocityConstraints()
{
	for (int32 i = 0; i < m_count; ++i)
	{
		b2ContactVelocityConstraint* vc = m_velocityConstraints + i;
		b2ContactPositionConstraint* pc = m_positionConstraints + i;

		float radiusA = pc->radiusA;
		float radiusB = pc->radiusB;
		b2Manifold* manifold = m_contacts[vc->contactIndex]->GetManifold();

		int32 indexA = vc->indexA;
		int32 indexB = vc->indexB;

		float mA = vc->invMassA;
		float mB = vc->invMassB;
		float iA = vc->invIA;
		float iB = vc->invIB;
		b2Vec2 localCenterA = pc->localCenterA;
		b2Vec2 localCenterB = pc->localCenterB;

		b2Vec2 cA = m_positions[indexA].c;
		float aA = m_positions[indexA].a;
		b2Vec2 vA = m_velocities[indexA].v;
		float wA = m_velocities[indexA].w;

		b2Vec2 cB = m_positions[indexB].c;
		float aB = m_positions[indexB].a;
		b2Vec2 vB = m_velocities[indexB].v;
		float wB = m_velocities[indexB].w;

		b2Transform xfA, xfB;
		xfA.q.Set(aA);
		xfB.q.Set(aB);
		// c is the centre of mass, while a transform's p is the body origin, so the rotated local
		// centre is subtracted.
		xfA.p = cA - b2Mul(xfA.q, localCenterA);
		xfB.p = cB - b2Mul(xfB.q, localCenterB);

		b2WorldManifold worldManifold;
		worldManifold.Initialize(manifold, xfA, radiusA, xfB, radiusB);

		vc->normal = worldManifold.normal;

		int32 pointCount = vc->pointCount;
		for (int32 j = 0; j < pointCount; ++j)
		{
			b2VelocityConstraintPoint* vcp = vc->points + j;

			vcp->rA = worldManifold.points[j] - cA;
			vcp->rB = worldManifold.points[j] - cB;

			float rnA = b2Cross(vcp->rA, vc->normal);
			float rnB = b2Cross(vcp->rB, vc->normal);
			// Inverse of the effective mass: with mA = mB = 1 and no rotation terms it is 2, so
			// normalMass is 0.5. Two bodies without inverse mass or inertia give 0, and the guard
			// turns that into a zero impulse instead of a division by zero.
			float kNormal = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
			vcp->normalMass = kNormal > 0.0f ? 1.0f / kNormal : 0.0f;

			// WarmStart and SolveVelocityConstraints build the tangent with the same cross
			// product; the sign must agree, or stored tangent impulses would push the wrong way.
			b2Vec2 tangent = b2Cross(vc->normal, 1.0f);
			float rtA = b2Cross(vcp->rA, tangent);
			float rtB = b2Cross(vcp->rB, tangent);
			float kTangent = mA + mB + iA * rtA * rtA + iB * rtB * rtB;
			vcp->tangentMass = kTangent > 0.0f ? 1.0f / kTangent : 0.0f;

			// Restitution only above the threshold approach speed.
			vcp->velocityBias = 0.0f;
			// Negative when the bodies approach. With restitution 0.5 and vRel -4, beyond the
			// threshold, the bias is 2, the separating speed the solver aims for. WarmStart
			// changes these velocities, so the bias has to be taken first.
			float vRel = b2Dot(vc->normal, vB + b2Cross(wB, vcp->rB) - vA - b2Cross(wA, vcp->rA));
			if (vRel < -b2_velocityThreshold)
				vcp->velocityBias = -vc->restitution * vRel;
		}

		// Block solver for two points, when well conditioned.
		if (vc->pointCount == 2)
		{
			b2VelocityConstraintPoint* vcp1 = vc->points + 0;
			b2VelocityConstraintPoint* vcp2 = vc->points + 1;

			float rn1A = b2Cross(vcp1->rA, vc->normal);
			float rn1B = b2Cross(vcp1->rB, vc->normal);
			float rn2A = b2Cross(vcp2->rA, vc->normal);
			float rn2B = b2Cross(vcp2->rB, vc->normal);

			// k11 and k22 are the points' own terms and k12 their coupling: a unit impulse at one
			// point changes the normal velocity at the other by k12.
			float k11 = mA + mB + iA * rn1A * rn1A + iB * rn1B * rn1B;
			float k22 = mA + mB + iA * rn2A * rn2A + iB * rn2B * rn2B;
			float k12 = mA + mB + iA * rn1A * rn2A + iB * rn1B * rn2B;

			const float k_maxConditionNumber = 1000.0f;
			// The bracket is the determinant of K. With k11 = k22 = 2, k12 = 1.9 gives 4 < 390 and
			// both points are kept; k12 = 2 gives 4 < 0, which fails, as K then has no inverse.
			if (k11 * k11 < k_maxConditionNumber * (k11 * k22 - k12 * k12))
			{
				vc->K.ex.Set(k11, k12);
				vc->K.ey.Set(k12, k22);
				vc->normalMass = vc->K.GetInverse();
			}
			else
			{
				// Nearly redundant points: solve one this step.
				vc->pointCount = 1;
			}
		}
	}
}

void b2ContactSolver::WarmStart()
{
	for (int32 i = 0; i < m_count; ++i)
	{
		b2ContactVelocityConstraint* vc = m_velocityConstraints + i;

		int32 indexA = vc->indexA;
		int32 indexB = vc->indexB;
		float mA = vc->invMassA;
		float iA = vc->invIA;
		float mB = vc->invMassB;
		float iB = vc->invIB;
		int32 pointCount = vc->pointCount;

		b2Vec2 vA = m_velocities[indexA].v;
		float wA = m_velocities[indexA].w;
		b2Vec2 vB = m_velocities[indexB].v;
		float wB = m_velocities[indexB].w;

		b2Vec2 normal = vc->normal;
		b2Vec2 tangent = b2Cross(normal, 1.0f);

		for (int32 j = 0; j < pointCount; ++j)
		{
			b2VelocityConstraintPoint* vcp = vc->points + j;
			// P acts on B and its opposite on A, so the pair's momentum balances. The totals are
			// applied here but not altered, and later clamping starts from them.
			b2Vec2 P = vcp->normalImpulse * normal + vcp->tangentImpulse * tangent;
			wA -= iA * b2Cross(vcp->rA, P);
			vA -= mA * P;
			wB += iB * b2Cross(vcp->rB, P);
			vB += mB * P;
		}

		m_velocities[indexA].v = vA;
		m_velocities[indexA].w = wA;
		m_velocities[indexB].v = vB;
		m_velocities[indexB].w = wB;
	}
}

void b2ContactSolver::SolveVelocityConstraints()
{
	for (int32 i = 0; i < m_count; ++i)
	{
		b2ContactVelocityConstraint* vc = m_velocityConstraints + i;

		int32 indexA = vc->indexA;
		int32 indexB = vc->indexB;
		float mA = vc->invMassA;
		float iA = vc->invIA;
		float mB = vc->invMassB;
		float iB = vc->invIB;
		int32 pointCount = vc->pointCount;

		b2Vec2 vA = m_velocities[indexA].v;
		float wA = m_velocities[indexA].w;
		b2Vec2 vB = m_velocities[indexB].v;
		float wB = m_velocities[indexB].w;

		b2Vec2 normal = vc->normal;
		b2Vec2 tangent = b2Cross(normal, 1.0f);
		float friction = vc->friction;

		// Friction first: non-penetration matters more.
		for (int32 j = 0; j < pointCount; ++j)
		{
			b2VelocityConstraintPoint* vcp = vc->points + j;
			b2Vec2 dv = vB + b2Cross(wB, vcp->rB) - vA - b2Cross(wA, vcp->rA);
			float vt = b2Dot(dv, tangent) - vc->tangentSpeed;
			float lambda = vcp->tangentMass * (-vt);

			float maxFriction = friction * vcp->normalImpulse;
			// The accumulated impulse is clamped, not the increment: with a limit of 5, a total of
			// 4 and lambda 3, the sum 7 becomes 5 and only 1 is applied. The limit uses the normal
			// impulse left by the previous pass or the warm start.
			float newImpulse = b2Clamp(vcp->tangentImpulse + lambda, -maxFriction, maxFriction);
			lambda = newImpulse - vcp->tangentImpulse;
			vcp->tangentImpulse = newImpulse;

			b2Vec2 P = lambda * tangent;
			vA -= mA * P;
			wA -= iA * b2Cross(vcp->rA, P);
			vB += mB * P;
			wB += iB * b2Cross(vcp->rB, P);
		}

		// The other branch assumes two points, so a contact with an empty manifold must not reach
		// the solver.
		if (pointCount == 1)
		{
			b2VelocityConstraintPoint* vcp = vc->points + 0;
			b2Vec2 dv = vB + b2Cross(wB, vcp->rB) - vA - b2Cross(wA, vcp->rA);
			float vn = b2Dot(dv, normal);
			float lambda = -vcp->normalMass * (vn - vcp->velocityBias);

			// The total may not go below zero, since a contact can push but not pull, yet an
			// increment may be negative: total 2 and lambda -3 give 0 and apply -2.
			float newImpulse = b2Max(vcp->normalImpulse + lambda, 0.0f);
			lambda = newImpulse - vcp->normalImpulse;
			vcp->normalImpulse = newImpulse;

			b2Vec2 P = lambda * normal;
			vA -= mA * P;
			wA -= iA * b2Cross(vcp->rA, P);
			vB += mB * P;
			wB += iB * b2Cross(vcp->rB, P);
		}
		else
		{
			// Block solver: the linear complementarity problem of two points, by enumeration.
			b2VelocityConstraintPoint* cp1 = vc->points + 0;
			b2VelocityConstraintPoint* cp2 = vc->points + 1;

			b2Vec2 a(cp1->normalImpulse, cp2->normalImpulse);

			b2Vec2 dv1 = vB + b2Cross(wB, cp1->rB) - vA - b2Cross(wA, cp1->rA);
			b2Vec2 dv2 = vB + b2Cross(wB, cp2->rB) - vA - b2Cross(wA, cp2->rA);
			float vn1 = b2Dot(dv1, normal);
			float vn2 = b2Dot(dv2, normal);

			b2Vec2 b;
			b.x = vn1 - cp1->velocityBias;
			b.y = vn2 - cp2->velocityBias;
			// Removes the effect of the old totals a, so that the normal velocities for new totals
			// x are K * x + b. A solution needs x >= 0 and velocity >= 0, with at least one of the
			// two at zero for each point.
			b -= b2Mul(vc->K, a);

			auto apply = [&](const b2Vec2& x) {
				b2Vec2 d = x - a;
				b2Vec2 P1 = d.x * normal;
				b2Vec2 P2 = d.y * normal;
				vA -= mA * (P1 + P2);
				wA -= iA * (b2Cross(cp1->rA, P1) + b2Cross(cp2->rA, P2));
				vB += mB * (P1 + P2);
				wB += iB * (b2Cross(cp1->rB, P1) + b2Cross(cp2->rB, P2));
				cp1->normalImpulse = x.x;
				cp2->normalImpulse = x.y;
			};

			// The loop runs once and break serves as its exit; the first valid case wins. With k11
			// = k22 = 2, k12 = 1 and b = (-2, 1), case 1 gives (5/3, -4/3) and is rejected; case 2
			// gives x.x = 1 and vn2 = 1 * 1 + 1 = 2 and is applied.
			for (;;)
			{
				// Case 1: both points active.
				b2Vec2 x = -b2Mul(vc->normalMass, b);
				if (x.x >= 0.0f && x.y >= 0.0f)
				{
					apply(x);
					break;
				}

				// Case 2: only the first point.
				x.x = -cp1->normalMass * b.x;
				x.y = 0.0f;
				// Point 2 carries no impulse here, so it must not be approaching: vn2 is its
				// velocity, less its bias, under point 1's impulse alone.
				vn2 = vc->K.ex.y * x.x + b.y;
				if (x.x >= 0.0f && vn2 >= 0.0f)
				{
					apply(x);
					break;
				}

				// Case 3: only the second point.
				x.x = 0.0f;
				x.y = -cp2->normalMass * b.y;
				vn1 = vc->K.ey.x * x.y + b.x;
				if (x.y >= 0.0f && vn1 >= 0.0f)
				{
					apply(x);
					break;
				}

				// Case 4: neither.
				x.x = 0.0f;
				x.y = 0.0f;
				vn1 = b.x;
				vn2 = b.y;
				// If no case fits, as rounding can cause, the old impulses and velocities stay as
				// they are.
				if (vn1 >= 0.0f && vn2 >= 0.0f)
					apply(x);
				break;
			}
		}

		m_velocities[indexA].v = vA;
		m_velocities[indexA].w = wA;
		m_velocities[indexB].v = vB;
		m_velocities[indexB].w = wB;
	}
}

void b2ContactSolver::StoreImpulses()
{
	for (int32 i = 0; i < m_count; ++i)
	{
		b2ContactVelocityConstraint* vc = m_velocityConstraints + i;
		b2Manifold* manifold = m_contacts[vc->contactIndex]->GetManifold();
		for (int32 j = 0; j < vc->pointCount; ++j)
		{
			manifold->points[j].normalImpulse = vc->points[j].normalImpulse;
			manifold->points[j].tangentImpulse = vc->points[j].tangentImpulse;
		}
	}
}

namespace
{
struct b2PositionSolverManifold
{
	void Initialize(b2ContactPositionConstraint* pc, const b2Transform& xfA, const b2Transform& xfB, int32 index)
	{
		normal.Set(0.0f, 1.0f);
		point.SetZero();
		separation = 0.0f;
		switch (pc->type)
		{
		case b2Manifold::e_circles:
		{
			b2Vec2 pointA = b2Mul(xfA, pc->localPoint);
			b2Vec2 pointB = b2Mul(xfB, pc->localPoints[0]);
			normal = pointB - pointA;
			normal.Normalize();
			point = 0.5f * (pointA + pointB);
			separation = b2Dot(pointB - pointA, normal) - pc->radiusA - pc->radiusB;
			break;
		}
		case b2Manifold::e_faceA:
		{
			normal = b2Mul(xfA.q, pc->localNormal);
			b2Vec2 planePoint = b2Mul(xfA, pc->localPoint);
			b2Vec2 clipPoint = b2Mul(xfB, pc->localPoints[index]);
			separation = b2Dot(clipPoint - planePoint, normal) - pc->radiusA - pc->radiusB;
			point = clipPoint;
			break;
		}
		case b2Manifold::e_faceB:
		{
			normal = b2Mul(xfB.q, pc->localNormal);
			b2Vec2 planePoint = b2Mul(xfB, pc->localPoint);
			b2Vec2 clipPoint = b2Mul(xfA, pc->localPoints[index]);
			// Measured along face B's own normal, before the flip below, so overlap still comes
			// out negative.
			separation = b2Dot(clipPoint - planePoint, normal) - pc->radiusA - pc->radiusB;
			point = clipPoint;
			// Point from A to B.
			normal = -normal;
			break;
		}
		}
	}

	b2Vec2 normal;
	b2Vec2 point;
	float separation;
};

// One pass of position correction; toi bodies only when toiIndexA/B are given (≥ 0).
float SolvePositions(b2ContactPositionConstraint* constraints, int32 count, b2Position* positions, float baumgarte,
	int32 toiIndexA, int32 toiIndexB)
{
	float minSeparation = 0.0f;
	for (int32 i = 0; i < count; ++i)
	{
		b2ContactPositionConstraint* pc = constraints + i;

		int32 indexA = pc->indexA;
		int32 indexB = pc->indexB;
		b2Vec2 localCenterA = pc->localCenterA;
		b2Vec2 localCenterB = pc->localCenterB;
		int32 pointCount = pc->pointCount;

		float mA = pc->invMassA;
		float iA = pc->invIA;
		float mB = pc->invMassB;
		float iB = pc->invIB;
		// Negative indices mean an ordinary pass with the real masses. Otherwise a body that is
		// neither of the two gets zero inverse mass and inertia, so it acts as immovable and keeps
		// its position.
		if (toiIndexA >= 0)
		{
			mA = 0.0f;
			iA = 0.0f;
			if (indexA == toiIndexA || indexA == toiIndexB)
			{
				mA = pc->invMassA;
				iA = pc->invIA;
			}
			mB = 0.0f;
			iB = 0.0f;
			if (indexB == toiIndexA || indexB == toiIndexB)
			{
				mB = pc->invMassB;
				iB = pc->invIB;
			}
		}

		b2Vec2 cA = positions[indexA].c;
		float aA = positions[indexA].a;
		b2Vec2 cB = positions[indexB].c;
		float aB = positions[indexB].a;

		for (int32 j = 0; j < pointCount; ++j)
		{
			// Rebuilt for each point because the previous one may have moved cA, aA, cB and aB;
			// stale transforms would correct the same overlap twice.
			b2Transform xfA, xfB;
			xfA.q.Set(aA);
			xfB.q.Set(aB);
			xfA.p = cA - b2Mul(xfA.q, localCenterA);
			xfB.p = cB - b2Mul(xfB.q, localCenterB);

			b2PositionSolverManifold psm;
			psm.Initialize(pc, xfA, xfB, j);
			b2Vec2 normal = psm.normal;
			b2Vec2 point = psm.point;
			float separation = psm.separation;

			b2Vec2 rA = point - cA;
			b2Vec2 rB = point - cB;

			minSeparation = b2Min(minSeparation, separation);

			// Prevent large corrections and allow slop.
			float C = b2Clamp(baumgarte * (separation + b2_linearSlop), -b2_maxLinearCorrection, 0.0f);

			float rnA = b2Cross(rA, normal);
			float rnB = b2Cross(rB, normal);
			float K = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
			// With separation -0.015 and baumgarte 0.2, C is 0.2 * -0.01 = -0.002, unless the
			// correction limit is smaller, and the impulse pushes the bodies apart. A positive
			// separation clamps C to 0, so nothing is pulled together.
			float impulse = K > 0.0f ? -C / K : 0.0f;

			b2Vec2 P = impulse * normal;
			cA -= mA * P;
			aA -= iA * b2Cross(rA, P);
			cB += mB * P;
			aB += iB * b2Cross(rB, P);
		}

		positions[indexA].c = cA;
		positions[indexA].a = aA;
		positions[indexB].c = cB;
		positions[indexB].a = aB;
	}
	return minSeparation;
}
}

bool b2ContactSolver::SolvePositionConstraints()
{
	float minSeparation = SolvePositions(m_positionConstraints, m_count, m_positions, b2_baumgarte, -1, -1);
	// Pushing ends once the separation reaches -0.005, so asking for 0 would be too strict; a
	// deepest overlap of up to 0.015 counts as solved.
	return minSeparation >= -3.0f * b2_linearSlop;
}

bool b2ContactSolver::SolveTOIPositionConstraints(int32 toiIndexA, int32 toiIndexB)
{
	float minSeparation =
		SolvePositions(m_positionConstraints, m_count, m_positions, b2_toiBaugarte, toiIndexA, toiIndexB);
	// Tighter than the ordinary pass: the limit is -0.0075 instead of -0.015.
	return minSeparation >= -1.5f * b2_linearSlop;
}
