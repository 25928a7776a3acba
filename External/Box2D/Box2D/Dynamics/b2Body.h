// Rigid body of the 2D world: type, motion state, mass, and its fixtures, joints and contacts.
#pragma once

#include "External/Box2D/Box2D/Collision/Shapes/b2Shape.h"
#include "External/Box2D/Box2D/Common/b2Math.h"

// Describes a rigid body through a definition struct for creation and a class that holds its
// motion, mass and links to fixtures, joints and contacts. Two poses are kept side by side: the
// transform places the body origin, while the sweep follows the centre of mass that the solver
// moves. SynchronizeTransform and Advance bring the transform back in line with the sweep.
// Construction and destruction are private, so bodies are managed by the friend classes, which
// also reach the state directly.
class b2Fixture;
class b2Joint;
class b2Contact;
class b2Controller;
class b2World;
struct b2FixtureDef;
struct b2JointEdge;
struct b2ContactEdge;

// Static bodies don't move, kinematic ones have velocity but no mass, and dynamic ones also
// respond to forces.
enum b2BodyType
{
	b2_staticBody = 0,
	b2_kinematicBody,
	b2_dynamicBody
};

// Plain values read by the body's constructor; one definition can be reused for several bodies.
struct b2BodyDef
{
	b2BodyDef()
	{
		userData = nullptr;
		position.Set(0.0f, 0.0f);
		angle = 0.0f;
		linearVelocity.Set(0.0f, 0.0f);
		angularVelocity = 0.0f;
		linearDamping = 0.0f;
		angularDamping = 0.0f;
		allowSleep = true;
		awake = true;
		fixedRotation = false;
		bullet = false;
		// The default is static, so a body meant to fall needs its type set explicitly.
		type = b2_staticBody;
		active = true;
		// Factor on the world's gravity for this body: 0 makes it float, 1 is normal.
		gravityScale = 1.0f;
	}

	b2BodyType type;
	b2Vec2 position;
	float angle;
	b2Vec2 linearVelocity;
	float angularVelocity;
	float linearDamping;
	float angularDamping;
	bool allowSleep;
	bool awake;
	bool fixedRotation;
	bool bullet;
	bool active;
	void* userData;
	float gravityScale;
};

// The fixture, joint and contact lists are intrusive: the body holds only the heads, and the links
// live in the listed objects or their edges.
class b2Body
{
public:
	// None while the world is locked.
	b2Fixture* CreateFixture(const b2FixtureDef* def);
	// Shortcut that leaves the other fixture settings at their defaults.
	b2Fixture* CreateFixture(const b2Shape* shape, float density);
	// Nothing while the world is locked.
	void DestroyFixture(b2Fixture* fixture);

	// Nothing while the world is locked.
	void SetTransform(const b2Vec2& position, float angle);
	const b2Transform& GetTransform() const { return m_xf; }
	// The origin, not the centre of mass; the two differ once the fixtures' mass is off-centre.
	const b2Vec2& GetPosition() const { return m_xf.p; }
	// Read from the sweep, since the transform stores only sine and cosine and would lose full
	// turns.
	float GetAngle() const { return m_sweep.a; }
	const b2Vec2& GetWorldCenter() const { return m_sweep.c; }
	const b2Vec2& GetLocalCenter() const { return m_sweep.localCenter; }

	void SetLinearVelocity(const b2Vec2& v);
	const b2Vec2& GetLinearVelocity() const { return m_linearVelocity; }
	void SetAngularVelocity(float omega);
	float GetAngularVelocity() const { return m_angularVelocity; }

	// For this and the other apply methods, wake decides whether a sleeping body is woken or the
	// call is ignored.
	void ApplyForce(const b2Vec2& force, const b2Vec2& point, bool wake);
	void ApplyForceToCenter(const b2Vec2& force, bool wake);
	void ApplyTorque(float torque, bool wake);
	void ApplyLinearImpulse(const b2Vec2& impulse, const b2Vec2& point, bool wake);
	void ApplyAngularImpulse(float impulse, bool wake);

	float GetMass() const { return m_mass; }
	float GetInverseMass() const { return m_invMass; }
	// Rotational inertia about the body origin.
	float GetInertia() const { return m_I + m_mass * b2Dot(m_sweep.localCenter, m_sweep.localCenter); }
	// Inverse about the centre of mass, so it isn't the reciprocal of GetInertia when the centre
	// is off the origin.
	float GetInverseInertia() const { return m_invI; }
	// Recomputes mass, centre and inertia from the fixtures and the owner's mass.
	void ResetMassData();

	b2Vec2 GetWorldPoint(const b2Vec2& localPoint) const { return b2Mul(m_xf, localPoint); }
	// Rotates only; use this for directions, and GetWorldPoint for positions, which adds the
	// translation too.
	b2Vec2 GetWorldVector(const b2Vec2& localVector) const { return b2Mul(m_xf.q, localVector); }
	b2Vec2 GetLocalPoint(const b2Vec2& worldPoint) const { return b2MulT(m_xf, worldPoint); }
	b2Vec2 GetLocalVector(const b2Vec2& worldVector) const { return b2MulT(m_xf.q, worldVector); }
	b2Vec2 GetLinearVelocityFromWorldPoint(const b2Vec2& worldPoint) const
	{
		// The linear velocity belongs to the centre of mass, so the spin adds a part that grows
		// with the distance from it.
		return m_linearVelocity + b2Cross(m_angularVelocity, worldPoint - m_sweep.c);
	}

	float GetLinearDamping() const { return m_linearDamping; }
	void SetLinearDamping(float d) { m_linearDamping = d; }
	float GetAngularDamping() const { return m_angularDamping; }
	void SetAngularDamping(float d) { m_angularDamping = d; }
	float GetGravityScale() const { return m_gravityScale; }
	void SetGravityScale(float scale) { m_gravityScale = scale; }

	// Nothing while the world is locked or when unchanged.
	void SetType(b2BodyType type);
	b2BodyType GetType() const { return m_type; }
	void SetBullet(bool flag);
	bool IsBullet() const { return (m_flags & e_bulletFlag) != 0; }
	void SetSleepingAllowed(bool flag);
	bool IsSleepingAllowed() const { return (m_flags & e_autoSleepFlag) != 0; }
	void SetAwake(bool flag);
	bool IsAwake() const { return (m_flags & e_awakeFlag) != 0; }
	// Does nothing while the world is locked or when the state already matches.
	void SetActive(bool flag);
	bool IsActive() const { return (m_flags & e_activeFlag) != 0; }
	void SetFixedRotation(bool flag);
	bool IsFixedRotation() const { return (m_flags & e_fixedRotationFlag) != 0; }

	b2Fixture* GetFixtureList() { return m_fixtureList; }
	const b2Fixture* GetFixtureList() const { return m_fixtureList; }
	int32 GetFixtureCount() const { return m_fixtureCount; }
	b2JointEdge* GetJointList() { return m_jointList; }
	const b2JointEdge* GetJointList() const { return m_jointList; }
	b2ContactEdge* GetContactList() { return m_contactList; }
	const b2ContactEdge* GetContactList() const { return m_contactList; }
	b2Body* GetNext() { return m_next; }
	const b2Body* GetNext() const { return m_next; }
	void* GetUserData() const { return m_userData; }
	void SetUserData(void* data) { m_userData = data; }
	b2World* GetWorld() { return m_world; }
	const b2World* GetWorld() const { return m_world; }
	int32 GetIslandIndex() const { return m_islandIndex; }
	float GetSleepTime() const { return m_sleepTime; }

private:
	// The world, the solver classes and the joints work on the private state directly, so changing
	// a field here can affect them.
	friend class b2World;
	friend class b2Island;
	friend class b2ContactManager;
	friend class b2ContactSolver;
	friend class b2Contact;
	friend class b2DistanceJoint;
	friend class b2FrictionJoint;
	friend class b2GearJoint;
	friend class b2Joint;
	friend class b2MotorJoint;
	friend class b2MouseJoint;
	friend class b2PrismaticJoint;
	friend class b2PulleyJoint;
	friend class b2RevoluteJoint;
	friend class b2RopeJoint;
	friend class b2WeldJoint;
	friend class b2WheelJoint;

	// Separate bits combined in m_flags, which has 16 of them; a new flag needs an unused power of
	// two.
	enum
	{
		e_islandFlag = 0x0001,
		e_awakeFlag = 0x0002,
		e_autoSleepFlag = 0x0004,
		e_bulletFlag = 0x0008,
		e_fixedRotationFlag = 0x0010,
		e_activeFlag = 0x0020,
		e_toiFlag = 0x0040
	};

	b2Body(const b2BodyDef* bd, b2World* world);
	~b2Body() {}

	void SynchronizeFixtures();
	// Call after the sweep's end pose has changed. The rotation must be set first, because the
	// origin is found by subtracting the rotated local centre.
	void SynchronizeTransform()
	{
		m_xf.q.Set(m_sweep.a);
		m_xf.p = m_sweep.c - b2Mul(m_xf.q, m_sweep.localCenter);
	}
	// False when both are static or a joint between them forbids their contacts.
	bool ShouldCollide(const b2Body* other) const;
	// Moves the start of the sweep forward to alpha and then makes it the end pose too, discarding
	// the rest of the motion. This lets a body stop at a time of impact within the step.
	void Advance(float alpha)
	{
		m_sweep.Advance(alpha);
		m_sweep.c = m_sweep.c0;
		m_sweep.a = m_sweep.a0;
		m_xf.q.Set(m_sweep.a);
		m_xf.p = m_sweep.c - b2Mul(m_xf.q, m_sweep.localCenter);
	}
	void Sleep();

	b2BodyType m_type;
	uint16 m_flags;
	// Slot in the solver's position and velocity arrays; it has meaning only while an island is
	// being solved.
	int32 m_islandIndex;
	b2Transform m_xf;
	b2Sweep m_sweep;
	// Velocity of the centre of mass, so it has to be corrected whenever that centre moves within
	// the body.
	b2Vec2 m_linearVelocity;
	float m_angularVelocity;
	// Gathered by the apply methods about the centre of mass, and cleared when the body sleeps or
	// changes type.
	b2Vec2 m_force;
	float m_torque;
	b2World* m_world;
	b2Body* m_prev;
	b2Body* m_next;
	b2Fixture* m_fixtureList;
	int32 m_fixtureCount;
	b2JointEdge* m_jointList;
	b2ContactEdge* m_contactList;
	// The inverse is stored too, with zero standing for infinite mass, so the solver needs no
	// special case for immovable bodies.
	float m_mass, m_invMass;
	// Inertia about the centre of mass; both values are zero when rotation is fixed.
	float m_I, m_invI;
	float m_linearDamping;
	float m_angularDamping;
	float m_gravityScale;
	float m_sleepTime;
	void* m_userData;
};
