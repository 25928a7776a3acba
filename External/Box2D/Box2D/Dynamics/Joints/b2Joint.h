// Joint base: definitions' common head, the joint graph edges, the factory and the solver interface.
#pragma once

#include "External/Box2D/Box2D/Common/b2Math.h"

class b2Body;
class b2Joint;
struct b2SolverData;
class b2BlockAllocator;

enum b2JointType
{
	e_unknownJoint,
	e_revoluteJoint,
	e_prismaticJoint,
	e_distanceJoint,
	e_pulleyJoint,
	e_mouseJoint,
	e_gearJoint,
	e_wheelJoint,
	e_weldJoint,
	e_frictionJoint,
	e_ropeJoint,
	e_motorJoint
};

enum b2LimitState
{
	e_inactiveLimit,
	e_atLowerLimit,
	e_atUpperLimit,
	e_equalLimits
};

struct b2Jacobian
{
	b2Vec2 linear;
	float angularA;
	float angularB;
};

// Links a body into the joint graph: one per body per joint.
struct b2JointEdge
{
	b2Body* other;
	b2Joint* joint;
	b2JointEdge* prev;
	b2JointEdge* next;
};

struct b2JointDef
{
	b2JointDef() : type(e_unknownJoint), userData(nullptr), bodyA(nullptr), bodyB(nullptr), collideConnected(false) {}

	b2JointType type;
	void* userData;
	b2Body* bodyA;
	b2Body* bodyB;
	bool collideConnected;
};

class b2Joint
{
public:
	b2JointType GetType() const { return m_type; }
	b2Body* GetBodyA() { return m_bodyA; }
	b2Body* GetBodyB() { return m_bodyB; }
	virtual b2Vec2 GetAnchorA() const = 0;
	virtual b2Vec2 GetAnchorB() const = 0;
	// The constraint force on body B: accumulated impulse × inv_dt.
	virtual b2Vec2 GetReactionForce(float inv_dt) const = 0;
	virtual float GetReactionTorque(float inv_dt) const = 0;
	b2Joint* GetNext() { return m_next; }
	const b2Joint* GetNext() const { return m_next; }
	void* GetUserData() const { return m_userData; }
	void SetUserData(void* data) { m_userData = data; }
	bool IsActive() const;
	bool GetCollideConnected() const { return m_collideConnected; }
	// Writes the definition as source lines through b2Log.
	virtual void Dump();
	virtual void ShiftOrigin(const b2Vec2& newOrigin) { B2_NOT_USED(newOrigin); }

protected:
	friend class b2World;
	friend class b2Body;
	friend class b2Island;
	friend class b2GearJoint;

	static b2Joint* Create(const b2JointDef* def, b2BlockAllocator* allocator);
	static void Destroy(b2Joint* joint, b2BlockAllocator* allocator);

	explicit b2Joint(const b2JointDef* def);
	virtual ~b2Joint() {}

	virtual void InitVelocityConstraints(const b2SolverData& data) = 0;
	virtual void SolveVelocityConstraints(const b2SolverData& data) = 0;
	// True when the position error is within tolerance.
	virtual bool SolvePositionConstraints(const b2SolverData& data) = 0;

	// Dump helpers: the head lines, one field line each, and the creation line.
	void DumpHead(const char* defName) const;
	static void DumpVec(const char* field, const b2Vec2& v);
	static void DumpFloat(const char* field, float value);
	static void DumpBool(const char* field, bool value);
	void DumpTail() const;

	b2JointType m_type;
	b2Joint* m_prev;
	b2Joint* m_next;
	b2JointEdge m_edgeA;
	b2JointEdge m_edgeB;
	b2Body* m_bodyA;
	b2Body* m_bodyB;
	int32 m_index;
	bool m_islandFlag;
	bool m_collideConnected;
	void* m_userData;
};

// Soft-constraint coefficients for effective mass m, frequency hz and damping ratio zeta over step h.
struct b2SoftCoefficients
{
	float gamma;
	float bias;
};
b2SoftCoefficients b2ComputeSoft(float mass, float frequencyHz, float dampingRatio, float h, float C);
