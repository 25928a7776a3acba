// Distance joint: keeps two anchors a fixed distance apart, rigidly or as a spring.
#pragma once

#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"

// Pairs a definition, with anchors in body coordinates and spring settings, with the joint that
// copies it and solves it. The setters only store a value, which takes effect when the solver next
// reads it, and m_impulse links the solver to the reaction getters.
struct b2DistanceJointDef : public b2JointDef
{
	b2DistanceJointDef()
	{
		type = e_distanceJoint;
		localAnchorA.Set(0.0f, 0.0f);
		localAnchorB.Set(0.0f, 0.0f);
		length = 1.0f;
		frequencyHz = 0.0f;
		dampingRatio = 0.0f;
	}

	// Anchors in world coordinates; the length is their current distance.
	void Initialize(b2Body* bodyA, b2Body* bodyB, const b2Vec2& anchorA, const b2Vec2& anchorB);

	b2Vec2 localAnchorA;
	b2Vec2 localAnchorB;
	float length;
	// Zero keeps the joint rigid; a value above zero turns it into a spring.
	float frequencyHz;
	// Matters only for a spring; 0 is undamped and 1 is critical damping.
	float dampingRatio;
};

class b2DistanceJoint : public b2Joint
{
public:
	b2Vec2 GetAnchorA() const override;
	b2Vec2 GetAnchorB() const override;
	// Impulse over time gives force: an impulse of 0.5 with inv_dt 60 is a force of 30 along m_u.
	b2Vec2 GetReactionForce(float inv_dt) const override { return (inv_dt * m_impulse) * m_u; }
	float GetReactionTorque(float) const override { return 0.0f; }
	const b2Vec2& GetLocalAnchorA() const { return m_localAnchorA; }
	const b2Vec2& GetLocalAnchorB() const { return m_localAnchorB; }
	void SetLength(float length) { m_length = length; }
	float GetLength() const { return m_length; }
	void SetFrequency(float hz) { m_frequencyHz = hz; }
	float GetFrequency() const { return m_frequencyHz; }
	void SetDampingRatio(float ratio) { m_dampingRatio = ratio; }
	float GetDampingRatio() const { return m_dampingRatio; }
	float GetImpulse() const { return m_impulse; }
	void Dump() override;

	explicit b2DistanceJoint(const b2DistanceJointDef* data);

protected:
	void InitVelocityConstraints(const b2SolverData& data) override;
	void SolveVelocityConstraints(const b2SolverData& data) override;
	bool SolvePositionConstraints(const b2SolverData& data) override;

	float m_frequencyHz;
	float m_dampingRatio;
	float m_bias;
	b2Vec2 m_localAnchorA;
	b2Vec2 m_localAnchorB;
	float m_gamma;
	// Sum over the velocity passes, kept between steps; positive pushes the anchors apart.
	float m_impulse;
	float m_length;

	int32 m_indexA;
	int32 m_indexB;
	b2Vec2 m_u;
	b2Vec2 m_rA;
	b2Vec2 m_rB;
	b2Vec2 m_localCenterA;
	b2Vec2 m_localCenterB;
	float m_invMassA;
	float m_invMassB;
	float m_invIA;
	float m_invIB;
	// For a spring this already includes m_gamma.
	float m_mass;
};
