// Mouse joint solver.
#include "External/Box2D/Box2D/Dynamics/Joints/b2MouseJoint.h"

#include "External/Box2D/Box2D/Dynamics/b2Body.h"
#include "External/Box2D/Box2D/Dynamics/b2TimeStep.h"

b2MouseJoint::b2MouseJoint(const b2MouseJointDef* def) : b2Joint(def)
{
	m_targetA = def->target;
	m_localAnchorB = b2MulT(m_bodyB->GetTransform(), m_targetA);
	m_maxForce = def->maxForce;
	m_impulse.SetZero();
	m_frequencyHz = def->frequencyHz;
	m_dampingRatio = def->dampingRatio;
	m_beta = 0.0f;
	m_gamma = 0.0f;
	m_indexA = m_indexB = 0;
	m_rB.SetZero();
	m_localCenterB.SetZero();
	m_invMassB = m_invIB = 0.0f;
	m_mass.SetZero();
	m_C.SetZero();
}

void b2MouseJoint::SetTarget(const b2Vec2& target)
{
	if (!m_bodyB->IsAwake())
		m_bodyB->SetAwake(true);
	m_targetA = target;
}

void b2MouseJoint::InitVelocityConstraints(const b2SolverData& data)
{
	m_indexB = m_bodyB->m_islandIndex;
	m_localCenterB = m_bodyB->m_sweep.localCenter;
	m_invMassB = m_bodyB->m_invMass;
	m_invIB = m_bodyB->m_invI;

	b2Vec2 cB = data.positions[m_indexB].c;
	float aB = data.positions[m_indexB].a;
	b2Vec2 vB = data.velocities[m_indexB].v;
	float wB = data.velocities[m_indexB].w;

	b2Rot qB(aB);
	float mass = m_bodyB->GetMass();

	float omega = 2.0f * b2_pi * m_frequencyHz;
	float d = 2.0f * mass * m_dampingRatio * omega;
	float k = mass * (omega * omega);
	float h = data.step.dt;
	m_gamma = h * (d + h * k);
	if (m_gamma != 0.0f)
		m_gamma = 1.0f / m_gamma;
	m_beta = h * k * m_gamma;

	m_rB = b2Mul(qB, m_localAnchorB - m_localCenterB);

	b2Mat22 K;
	K.ex.x = m_invMassB + m_invIB * m_rB.y * m_rB.y + m_gamma;
	K.ex.y = -m_invIB * m_rB.x * m_rB.y;
	K.ey.x = K.ex.y;
	K.ey.y = m_invMassB + m_invIB * m_rB.x * m_rB.x + m_gamma;
	m_mass = K.GetInverse();

	m_C = cB + m_rB - m_targetA;
	m_C *= m_beta;

	// Cheap rotational damping while dragged.
	wB *= 0.98f;

	if (data.step.warmStarting)
	{
		m_impulse *= data.step.dtRatio;
		vB += m_invMassB * m_impulse;
		wB += m_invIB * b2Cross(m_rB, m_impulse);
	}
	else
	{
		m_impulse.SetZero();
	}

	data.velocities[m_indexB].v = vB;
	data.velocities[m_indexB].w = wB;
}

void b2MouseJoint::SolveVelocityConstraints(const b2SolverData& data)
{
	b2Vec2 vB = data.velocities[m_indexB].v;
	float wB = data.velocities[m_indexB].w;

	b2Vec2 Cdot = vB + b2Cross(wB, m_rB);
	b2Vec2 impulse = b2Mul(m_mass, -(Cdot + m_C + m_gamma * m_impulse));

	b2Vec2 oldImpulse = m_impulse;
	m_impulse += impulse;
	float maxImpulse = data.step.dt * m_maxForce;
	if (m_impulse.LengthSquared() > maxImpulse * maxImpulse)
		m_impulse *= maxImpulse / m_impulse.Length();
	impulse = m_impulse - oldImpulse;

	vB += m_invMassB * impulse;
	wB += m_invIB * b2Cross(m_rB, impulse);

	data.velocities[m_indexB].v = vB;
	data.velocities[m_indexB].w = wB;
}

b2Vec2 b2MouseJoint::GetAnchorB() const
{
	return m_bodyB->GetWorldPoint(m_localAnchorB);
}

void b2MouseJoint::Dump()
{
	b2Log("Mouse joint dumping is not supported.\n");
}
