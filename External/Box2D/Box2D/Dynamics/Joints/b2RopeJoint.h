// Rope joint: a maximum distance between two anchors.
#pragma once

#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"

// Describes and declares a joint that limits how far apart two body-local anchors may get. The
// definition supplies the anchors and the length, the constructor copies them, and the solver
// methods fill the cached span, direction and mass each step.
struct b2RopeJointDef : public b2JointDef
{
	b2RopeJointDef()
	{
		type = e_ropeJoint;
		localAnchorA.Set(-1.0f, 0.0f);
		localAnchorB.Set(1.0f, 0.0f);
		// Must be set by the caller for any slack; zero asks for the anchors to coincide.
		maxLength = 0.0f;
	}

	b2Vec2 localAnchorA;
	b2Vec2 localAnchorB;
	float maxLength;
};

class b2RopeJoint : public b2Joint
{
public:
	b2Vec2 GetAnchorA() const override { return m_bodyA->GetWorldPoint(m_localAnchorA); }
	b2Vec2 GetAnchorB() const override { return m_bodyB->GetWorldPoint(m_localAnchorB); }
	b2Vec2 GetReactionForce(float inv_dt) const override { return (inv_dt * m_impulse) * m_u; }
	float GetReactionTorque(float) const override { return 0.0f; }
	// Only stores the value, without waking the bodies; the next solve reads it.
	void SetMaxLength(float length) { m_maxLength = length; }
	float GetMaxLength() const { return m_maxLength; }
	b2LimitState GetLimitState() const { return m_state; }
	float GetImpulse() const { return m_impulse; }
	void Dump() override;

	explicit b2RopeJoint(const b2RopeJointDef* data);

protected:
	void InitVelocityConstraints(const b2SolverData& data) override;
	void SolveVelocityConstraints(const b2SolverData& data) override;
	bool SolvePositionConstraints(const b2SolverData& data) override;

	b2Vec2 m_localAnchorA;
	b2Vec2 m_localAnchorB;
	float m_maxLength;
	float m_length;
	// Zero or negative after a velocity pass, negative meaning that the rope is pulling.
	float m_impulse;

	int32 m_indexA;
	int32 m_indexB;
	// Unit direction from anchor A to anchor B, or zero when the two nearly coincide.
	b2Vec2 m_u;
	b2Vec2 m_rA;
	b2Vec2 m_rB;
	b2Vec2 m_localCenterA;
	b2Vec2 m_localCenterB;
	float m_invMassA;
	float m_invMassB;
	float m_invIA;
	float m_invIB;
	float m_mass;
	b2LimitState m_state;
};
