// Joint factory, base construction and dump.
#include "External/Box2D/Box2D/Dynamics/Joints/b2Joint.h"

#include "External/Box2D/Box2D/Common/b2BlockAllocator.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2DistanceJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2FrictionJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2GearJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2MotorJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2MouseJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2PrismaticJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2PulleyJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2RevoluteJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2RopeJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2WeldJoint.h"
#include "External/Box2D/Box2D/Dynamics/Joints/b2WheelJoint.h"
#include "External/Box2D/Box2D/Dynamics/b2Body.h"

#include <initializer_list>
#include <new>

namespace
{
// Builds a joint in a block of exactly sizeof(J). The cast to D is unchecked, so def->type must
// tell the truth about which definition struct was passed.
template <typename J, typename D> b2Joint* Make(const b2JointDef* def, b2BlockAllocator* allocator)
{
	void* mem = allocator->Allocate(sizeof(J));
	return new (mem) J(static_cast<const D*>(def));
}

// Reverses Make: the destructor is called by hand because the allocator owns the memory. J must be
// the type the joint was made with, or the wrong size goes back to the allocator.
template <typename J> void Unmake(b2Joint* joint, b2BlockAllocator* allocator)
{
	static_cast<J*>(joint)->~J();
	allocator->Free(joint, sizeof(J));
}
}

// Picks the concrete joint from def->type. The result is null, with nothing allocated, for an
// unknown type or an unsuitable gear, so callers must check it. A joint made here has to be
// released through Destroy with the same allocator.
b2Joint* b2Joint::Create(const b2JointDef* def, b2BlockAllocator* allocator)
{
	switch (def->type)
	{
	case e_distanceJoint:
		return Make<b2DistanceJoint, b2DistanceJointDef>(def, allocator);
	case e_mouseJoint:
		return Make<b2MouseJoint, b2MouseJointDef>(def, allocator);
	case e_prismaticJoint:
		return Make<b2PrismaticJoint, b2PrismaticJointDef>(def, allocator);
	case e_revoluteJoint:
		return Make<b2RevoluteJoint, b2RevoluteJointDef>(def, allocator);
	case e_pulleyJoint:
		return Make<b2PulleyJoint, b2PulleyJointDef>(def, allocator);
	case e_gearJoint:
	{
		// A gear couples two existing revolute or prismatic joints; anything else has nothing to couple.
		const b2GearJointDef* gear = static_cast<const b2GearJointDef*>(def);
		// Checked before allocating, because the gear's constructor reads both joints at once and
		// treats each non-revolute one as prismatic.
		for (const b2Joint* coupled : {gear->joint1, gear->joint2})
		{
			if (coupled == nullptr || (coupled->GetType() != e_revoluteJoint && coupled->GetType() != e_prismaticJoint))
				return nullptr;
		}
		return Make<b2GearJoint, b2GearJointDef>(def, allocator);
	}
	case e_wheelJoint:
		return Make<b2WheelJoint, b2WheelJointDef>(def, allocator);
	case e_weldJoint:
		return Make<b2WeldJoint, b2WeldJointDef>(def, allocator);
	case e_frictionJoint:
		return Make<b2FrictionJoint, b2FrictionJointDef>(def, allocator);
	case e_ropeJoint:
		return Make<b2RopeJoint, b2RopeJointDef>(def, allocator);
	case e_motorJoint:
		return Make<b2MotorJoint, b2MotorJointDef>(def, allocator);
	default:
		return nullptr;
	}
}

// The cases must mirror Create: a type added there but not here would fall to the default and
// never be freed.
void b2Joint::Destroy(b2Joint* joint, b2BlockAllocator* allocator)
{
	switch (joint->m_type)
	{
	case e_distanceJoint:
		Unmake<b2DistanceJoint>(joint, allocator);
		break;
	case e_mouseJoint:
		Unmake<b2MouseJoint>(joint, allocator);
		break;
	case e_prismaticJoint:
		Unmake<b2PrismaticJoint>(joint, allocator);
		break;
	case e_revoluteJoint:
		Unmake<b2RevoluteJoint>(joint, allocator);
		break;
	case e_pulleyJoint:
		Unmake<b2PulleyJoint>(joint, allocator);
		break;
	case e_gearJoint:
		Unmake<b2GearJoint>(joint, allocator);
		break;
	case e_wheelJoint:
		Unmake<b2WheelJoint>(joint, allocator);
		break;
	case e_weldJoint:
		Unmake<b2WeldJoint>(joint, allocator);
		break;
	case e_frictionJoint:
		Unmake<b2FrictionJoint>(joint, allocator);
		break;
	case e_ropeJoint:
		Unmake<b2RopeJoint>(joint, allocator);
		break;
	case e_motorJoint:
		Unmake<b2MotorJoint>(joint, allocator);
		break;
	default:
		break;
	}
}

// Copies the shared settings and leaves the joint unlinked, with null list pointers and empty
// edges for both bodies. A derived constructor may still replace the bodies, as the gear joint
// does.
b2Joint::b2Joint(const b2JointDef* def)
{
	m_type = def->type;
	m_prev = nullptr;
	m_next = nullptr;
	m_bodyA = def->bodyA;
	m_bodyB = def->bodyB;
	m_index = 0;
	m_collideConnected = def->collideConnected;
	m_islandFlag = false;
	m_userData = def->userData;

	m_edgeA.joint = nullptr;
	m_edgeA.other = nullptr;
	m_edgeA.prev = nullptr;
	m_edgeA.next = nullptr;

	m_edgeB.joint = nullptr;
	m_edgeB.other = nullptr;
	m_edgeB.prev = nullptr;
	m_edgeB.next = nullptr;
}

bool b2Joint::IsActive() const
{
	return m_bodyA->IsActive() && m_bodyB->IsActive();
}

void b2Joint::Dump()
{
	// Printed as a comment, so the dumped code stays valid for joints that do not override Dump.
	b2Log("// Dump is not supported for this joint type.\n");
}

void b2Joint::DumpHead(const char* defName) const
{
	b2Log("  %s jd;\n", defName);
	// The island index serves as the body's number in the dumped array, so it must hold that
	// number when the dump runs.
	b2Log("  jd.bodyA = bodies[%d];\n", m_bodyA->GetIslandIndex());
	b2Log("  jd.bodyB = bodies[%d];\n", m_bodyB->GetIslandIndex());
	b2Log("  jd.collideConnected = bool(%d);\n", int(m_collideConnected));
}

void b2Joint::DumpVec(const char* field, const b2Vec2& v)
{
	// The trailing f is printed literally after the exponent form, which makes a float literal:
	// 1.5 becomes 1.500000000000000e+00f.
	b2Log("  jd.%s.Set(%.15lef, %.15lef);\n", field, double(v.x), double(v.y));
}

void b2Joint::DumpFloat(const char* field, float value)
{
	b2Log("  jd.%s = %.15lef;\n", field, double(value));
}

void b2Joint::DumpBool(const char* field, bool value)
{
	b2Log("  jd.%s = bool(%d);\n", field, int(value));
}

// Closes what DumpHead opened; the fields must be logged between the two, while jd is declared and
// not yet used.
void b2Joint::DumpTail() const
{
	b2Log("  joints[%d] = m_world->CreateJoint(&jd);\n", m_index);
}

// Turns a frequency and damping ratio into the softness and bias of a velocity constraint. With
// mass 2, omega 10, damping ratio 0.5, step 0.1 and stretch 0.1, d is 20 and k is 200. Then gamma
// is 1 / (0.1 * (20 + 20)) = 0.25 and the bias 0.1 * 0.1 * 200 * 0.25 = 0.5.
b2SoftCoefficients b2ComputeSoft(float mass, float frequencyHz, float dampingRatio, float h, float C)
{
	float omega = 2.0f * b2_pi * frequencyHz;
	float d = 2.0f * mass * dampingRatio * omega;
	float k = mass * omega * omega;
	float gamma = h * (d + h * k);
	// A zero mass, step or frequency leaves nothing to invert; gamma and bias are then both zero.
	gamma = gamma != 0.0f ? 1.0f / gamma : 0.0f;
	return {gamma, C * h * k * gamma};
}
