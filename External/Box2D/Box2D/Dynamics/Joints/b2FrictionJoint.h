// Friction joint: top-down friction, a force- and torque-limited hold of relative motion.
#pragma once

#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"

// Describes a joint that resists two bodies sliding and spinning against each other, up to a
// maximum force and torque. It acts on velocities alone: its position step reports success without
// moving anything, so drift that has already happened stays. The accumulated linear and angular
// impulses feed the reaction getters.
struct b2FrictionJointDef : public b2JointDef
{
	b2FrictionJointDef()
	{
		type = e_frictionJoint;
		localAnchorA.SetZero();
		localAnchorB.SetZero();
		// Both limits default to zero, which leaves no friction until they are set.
		maxForce = 0.0f;
		maxTorque = 0.0f;
	}

	void Initialize(b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchor);

	b2Vec2 localAnchorA;
	b2Vec2 localAnchorB;
	float maxForce;
	float maxTorque;
};

class b2FrictionJoint : public b2Joint
{
public:
	b2Vec2 GetAnchorA() const override;
	b2Vec2 GetAnchorB() const override;
	b2Vec2 GetReactionForce(float inv_dt) const override { return inv_dt * m_linearImpulse; }
	float GetReactionTorque(float inv_dt) const override { return inv_dt * m_angularImpulse; }
	void SetMaxForce(float force) { m_maxForce = force; }
	float GetMaxForce() const { return m_maxForce; }
	void SetMaxTorque(float torque) { m_maxTorque = torque; }
	float GetMaxTorque() const { return m_maxTorque; }
	void Dump() override;

	explicit b2FrictionJoint(const b2FrictionJointDef* def);

protected:
	void InitVelocityConstraints(const b2SolverData& data) override;
	void SolveVelocityConstraints(const b2SolverData& data) override;
	bool SolvePositionConstraints(const b2SolverData&) override { return true; }

	b2Vec2 m_localAnchorA;
	b2Vec2 m_localAnchorB;
	b2Vec2 m_linearImpulse;
	float m_angularImpulse;
	float m_maxForce;
	float m_maxTorque;

	int32 m_indexA;
	int32 m_indexB;
	b2Vec2 m_rA;
	b2Vec2 m_rB;
	b2Vec2 m_localCenterA;
	b2Vec2 m_localCenterB;
	float m_invMassA;
	float m_invMassB;
	float m_invIA;
	float m_invIB;
	// A matrix, because the linear hold covers both axes at once and they affect each other
	// through rotation; the angular part needs just one number.
	b2Mat22 m_linearMass;
	float m_angularMass;
};
