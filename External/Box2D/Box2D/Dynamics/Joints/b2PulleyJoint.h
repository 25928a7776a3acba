// Pulley joint: two bodies hung from ground anchors, lengthA + ratio × lengthB constant.
#pragma once

#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"

// Describes and declares a joint that ties the distances of two bodies from their fixed world
// points together through a ratio. The definition carries world-space ground anchors, body-local
// anchors and the starting lengths, which the constructor condenses into one constant. The solver
// methods then work on one accumulated impulse shared by both sides.
struct b2PulleyJointDef : public b2JointDef
{
	b2PulleyJointDef()
	{
		type = e_pulleyJoint;
		groundAnchorA.Set(-1.0f, 1.0f);
		groundAnchorB.Set(1.0f, 1.0f);
		localAnchorA.Set(-1.0f, 0.0f);
		localAnchorB.Set(1.0f, 0.0f);
		lengthA = 0.0f;
		lengthB = 0.0f;
		ratio = 1.0f;
		// Bodies joined by a pulley keep colliding with each other unless the caller changes this.
		collideConnected = true;
	}

	// Ground anchors and body anchors in world coordinates.
	void Initialize(b2Body* bodyA, b2Body* bodyB, const b2Vec2& groundAnchorA, const b2Vec2& groundAnchorB,
		const b2Vec2& anchorA, const b2Vec2& anchorB, float ratio);

	b2Vec2 groundAnchorA;
	b2Vec2 groundAnchorB;
	b2Vec2 localAnchorA;
	b2Vec2 localAnchorB;
	float lengthA;
	float lengthB;
	// Scales side B: a ratio of 2 means that B moves half as far as A along its line.
	float ratio;
};

class b2PulleyJoint : public b2Joint
{
public:
	b2Vec2 GetAnchorA() const override;
	b2Vec2 GetAnchorB() const override;
	b2Vec2 GetReactionForce(float inv_dt) const override { return (inv_dt * m_impulse) * m_uB; }
	float GetReactionTorque(float) const override { return 0.0f; }
	b2Vec2 GetGroundAnchorA() const { return m_groundAnchorA; }
	b2Vec2 GetGroundAnchorB() const { return m_groundAnchorB; }
	// Gives the length from the definition; GetCurrentLengthA measures the present distance.
	float GetLengthA() const { return m_lengthA; }
	float GetLengthB() const { return m_lengthB; }
	float GetRatio() const { return m_ratio; }
	float GetCurrentLengthA() const;
	float GetCurrentLengthB() const;
	void Dump() override;
	void ShiftOrigin(const b2Vec2& newOrigin) override;

	explicit b2PulleyJoint(const b2PulleyJointDef* data);

protected:
	void InitVelocityConstraints(const b2SolverData& data) override;
	void SolveVelocityConstraints(const b2SolverData& data) override;
	bool SolvePositionConstraints(const b2SolverData& data) override;

	b2Vec2 m_groundAnchorA;
	b2Vec2 m_groundAnchorB;
	float m_lengthA;
	float m_lengthB;
	b2Vec2 m_localAnchorA;
	b2Vec2 m_localAnchorB;
	float m_constant;
	float m_ratio;
	// Running total over the velocity passes, kept between steps for warm starting.
	float m_impulse;

	int32 m_indexA;
	int32 m_indexB;
	// From here on the values are a per-step cache filled by InitVelocityConstraints; m_uA and
	// m_uB point from ground anchor to body anchor, or are zero for a very short side.
	b2Vec2 m_uA;
	b2Vec2 m_uB;
	b2Vec2 m_rA;
	b2Vec2 m_rB;
	b2Vec2 m_localCenterA;
	b2Vec2 m_localCenterB;
	float m_invMassA;
	float m_invMassB;
	float m_invIA;
	float m_invIB;
	float m_mass;
};
