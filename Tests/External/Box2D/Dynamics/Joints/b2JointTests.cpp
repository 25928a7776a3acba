// Joints: each type's defining behaviour, the run-time caps, collide-connected filtering and Dump.
#include <gtest/gtest.h>

#include "Tests/External/Box2D/Dynamics/b2TestWorld.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>

using namespace b2test;

namespace
{
b2Body* Dynamic(b2World& world, b2Vec2 p, float radius = 0.1f)
{
	b2Body* b = AddBody(world, b2_dynamicBody, p);
	AddCircle(b, radius);
	return b;
}

// Two dynamic boxes of half-side `half`, at x = 0 and x = 1.
std::pair<b2Body*, b2Body*> BoxesSideBySide(b2World& world, float half)
{
	b2Body* a = AddBody(world, b2_dynamicBody, b2Vec2(0, 0));
	AddBox(a, half, half);
	b2Body* b = AddBody(world, b2_dynamicBody, b2Vec2(1, 0));
	AddBox(b, half, half);
	return {a, b};
}

// A 2 x 0.2 arm centred at `centre`, welded to a static base at the origin with a spring of `hz` (0: rigid)
// and no damping.
b2Body* WeldedArm(b2World& world, b2Vec2 centre, float hz)
{
	b2Body* base = AddBody(world, b2_staticBody, b2Vec2(0, 0));
	b2Body* arm = AddBody(world, b2_dynamicBody, centre);
	AddBox(arm, 1.0f, 0.1f);
	b2WeldJointDef jd;
	jd.Initialize(base, arm, b2Vec2(0, 0));
	jd.frequencyHz = hz;
	jd.dampingRatio = 0.0f;
	world.CreateJoint(&jd);
	return arm;
}

// Period from the times of successive upward zero crossings of a sampled signal.
float MeasurePeriod(const std::vector<float>& samples, float dt)
{
	std::vector<float> crossings;
	for (size_t i = 1; i < samples.size(); ++i)
	{
		if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
		{
			float t = (float(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i])) * dt;
			crossings.push_back(t);
		}
	}
	if (crossings.size() < 2)
		return 0.0f;
	return (crossings.back() - crossings.front()) / float(crossings.size() - 1);
}
}

TEST(b2DistanceJoint, CoincidentAnchorsGiveNoImpulse)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* a = Dynamic(*world, b2Vec2(0, 0));
	b2Body* b = Dynamic(*world, b2Vec2(0.003f, 0));
	b->SetLinearVelocity(b2Vec2(0, 1.0f));
	b2DistanceJointDef jd;
	jd.bodyA = a;
	jd.bodyB = b;
	jd.length = 1.0f;
	auto* joint = static_cast<b2DistanceJoint*>(world->CreateJoint(&jd));
	world->Step(kDt, 8, 3);
	EXPECT_EQ(joint->GetImpulse(), 0.0f);
	EXPECT_EQ(a->GetLinearVelocity(), b2Vec2(0, 0));
	EXPECT_EQ(b->GetLinearVelocity(), b2Vec2(0, 1.0f));
}

// A rigid joint built stretched is pulled back to its length by the position pass, its anchors where they
// were set even on bodies whose mass sits off their origin.
TEST(b2DistanceJoint, AStretchedJointIsPulledBackToItsLengthWithOffCentreMasses)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* a = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0));
	AddBox(a, 0.25f, 0.25f, 1.0f, b2Vec2(0, 0.75f));
	b2Body* b = AddBody(*world, b2_dynamicBody, b2Vec2(1.5f, 0));
	AddBox(b, 0.25f, 0.25f, 1.0f, b2Vec2(0.5f, -0.5f));
	b2DistanceJointDef jd;
	jd.Initialize(a, b, b2Vec2(0, 0), b2Vec2(1.5f, 0));
	jd.length = 1.0f;
	auto* joint = static_cast<b2DistanceJoint*>(world->CreateJoint(&jd));
	for (int i = 0; i < 30; ++i)
		world->Step(kDt, 8, 3);
	EXPECT_NEAR(b2Distance(joint->GetAnchorA(), joint->GetAnchorB()), 1.0f, b2_linearSlop);
}

TEST(b2DistanceJoint, SoftJointOscillatesAtItsFrequency)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* anchor = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
	b2Body* bob = Dynamic(*world, b2Vec2(1.2f, 0));
	b2DistanceJointDef jd;
	jd.bodyA = anchor;
	jd.bodyB = bob;
	jd.localAnchorB.SetZero();
	jd.length = 1.0f;
	jd.frequencyHz = 0.5f;
	jd.dampingRatio = 0.0f;
	world->CreateJoint(&jd);
	std::vector<float> stretch;
	for (int i = 0; i < 600; ++i)
	{
		world->Step(kDt, 8, 3);
		stretch.push_back(bob->GetPosition().Length() - 1.0f);
	}
	// Positions are never projected: the first step keeps most of the stretch.
	EXPECT_GT(stretch[0], 0.19f);
	float period = MeasurePeriod(stretch, kDt);
	EXPECT_NEAR(period, 2.0f, 0.03f * 2.0f);
}

TEST(b2RopeJoint, ActsOnlyAtItsLength)
{
	auto world = MakeWorld(b2Vec2(0, -10));
	b2Body* anchor = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
	b2Body* bob = Dynamic(*world, b2Vec2(0, -1));
	b2RopeJointDef jd;
	jd.bodyA = anchor;
	jd.bodyB = bob;
	jd.localAnchorA.SetZero();
	jd.localAnchorB.SetZero();
	jd.maxLength = 2.0f;
	world->CreateJoint(&jd);
	// Free fall over the first 0.5 units: 1 - y = 10 dt² n(n+1)/2 reaches 0.5 after about 18 steps.
	for (int n = 1; n <= 15; ++n)
	{
		world->Step(kDt, 8, 3);
		EXPECT_NEAR(bob->GetPosition().y, -1.0f - 10.0f * kDt * kDt * n * (n + 1) / 2.0f, 1e-4f) << n;
	}
	for (int n = 0; n < 120; ++n)
	{
		world->Step(kDt, 8, 3);
		EXPECT_LE(bob->GetPosition().Length(), 2.0f + 2.0f * b2_linearSlop);
	}
	EXPECT_NEAR(bob->GetPosition().Length(), 2.0f, 2.0f * b2_linearSlop);

	// Tied at the rim of a spinning wheel, the rope holds that point, turning with the wheel, within its length.
	b2Body* wheel = Dynamic(*world, b2Vec2(5, -2), 0.5f);
	wheel->SetAngularVelocity(10.0f);
	b2RopeJointDef rim;
	rim.bodyA = wheel;
	rim.bodyB = anchor;
	rim.localAnchorA.Set(0.5f, 0);
	rim.localAnchorB.Set(5, 0);
	rim.maxLength = 2.1f;
	world->CreateJoint(&rim);
	for (int n = 0; n < 120; ++n)
	{
		world->Step(kDt, 8, 3);
		const float length = b2Distance(wheel->GetWorldPoint(b2Vec2(0.5f, 0)), b2Vec2(5, 0));
		ASSERT_LE(length, 2.1f + 2.0f * b2_linearSlop) << n;
	}
}

// A joint made between bodies already turned apart measures its angle from that turn.
TEST(b2RevoluteJoint, TheAngleCountsFromTheReferenceAngle)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* a = AddBody(*world, b2_staticBody, b2Vec2(0, 0), 0.25f);
	b2Body* b = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0), 1.0f);
	AddCircle(b, 0.5f);
	b2RevoluteJointDef jd;
	jd.Initialize(a, b, b2Vec2(0, 0));
	EXPECT_NEAR(jd.referenceAngle, 0.75f, 1e-6f);
	auto* joint = static_cast<b2RevoluteJoint*>(world->CreateJoint(&jd));
	EXPECT_NEAR(joint->GetJointAngle(), 0.0f, 1e-6f);
	b->SetTransform(b->GetPosition(), 1.5f);
	EXPECT_NEAR(joint->GetJointAngle(), 0.5f, 1e-6f);
}

TEST(b2RevoluteJoint, LimitsCloserThanTwiceTheAngularSlopLockTheAngle)
{
	struct Case
	{
		float upper;
		b2LimitState state;
	};
	const Case cases[] = {{0.06f, e_equalLimits}, {0.07f, e_inactiveLimit}};
	for (const Case& c : cases)
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
		b2Body* wheel = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0));
		AddBox(wheel, 1.0f, 0.1f);
		b2RevoluteJointDef jd;
		jd.Initialize(ground, wheel, b2Vec2(0, 0));
		jd.enableLimit = true;
		jd.lowerAngle = -0.01f;
		jd.upperAngle = c.upper - 0.01f;
		auto* joint = static_cast<b2RevoluteJoint*>(world->CreateJoint(&jd));
		wheel->SetAngularVelocity(0.3f);
		world->Step(kDt, 8, 3);
		EXPECT_EQ(joint->GetLimitState(), c.state) << c.upper;
		for (int i = 0; i < 60; ++i)
			world->Step(kDt, 8, 3);
		if (c.state == e_equalLimits)
		{
			EXPECT_NEAR(joint->GetJointAngle(), -0.01f, 0.005f);
		}
		else
		{
			EXPECT_NEAR(joint->GetJointAngle(), c.upper - 0.01f, 0.01f);
		}
	}
}

// Hung from a pivot at the origin or far from it, the bob keeps its distance and swings at the period.
TEST(b2RevoluteJoint, PendulumSwingsWithTheClosedFormPeriod)
{
	for (const b2Vec2 at : {b2Vec2(0, 0), b2Vec2(20, 10)})
	{
		auto world = MakeWorld(b2Vec2(0, -10));
		b2Body* pivot = AddBody(*world, b2_staticBody, at);
		const float angle0 = 0.1f;
		b2Body* bob = Dynamic(*world, at + b2Vec2(std::sin(angle0), -std::cos(angle0)), 0.02f);
		b2RevoluteJointDef jd;
		jd.Initialize(pivot, bob, at);
		world->CreateJoint(&jd);
		std::vector<float> x;
		for (int i = 0; i < 600; ++i)
		{
			world->Step(kDt, 8, 3);
			x.push_back(bob->GetPosition().x - at.x);
			ASSERT_NEAR(b2Distance(bob->GetPosition(), at), 1.0f, 0.01f) << at.x << " step " << i;
		}
		float expected = 2.0f * b2_pi * std::sqrt(1.0f / 10.0f);
		EXPECT_NEAR(MeasurePeriod(x, kDt), expected, 0.02f * expected) << at.x;
	}
}

TEST(b2Joints, MotorsBetweenFixedRotationBodiesDoNothing)
{
	for (int type = 0; type < 2; ++type)
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		b2Body* a = Dynamic(*world, b2Vec2(0, 0));
		b2Body* b = Dynamic(*world, b2Vec2(1, 0));
		a->SetFixedRotation(true);
		b->SetFixedRotation(true);
		b2Joint* joint;
		if (type == 0)
		{
			b2RevoluteJointDef jd;
			jd.Initialize(a, b, b2Vec2(0.5f, 0));
			jd.enableMotor = true;
			jd.motorSpeed = 10.0f;
			jd.maxMotorTorque = 1000.0f;
			jd.enableLimit = true;
			jd.lowerAngle = -0.5f;
			jd.upperAngle = 0.5f;
			joint = world->CreateJoint(&jd);
		}
		else
		{
			b2WheelJointDef jd;
			jd.Initialize(a, b, b2Vec2(1, 0), b2Vec2(0, 1));
			jd.enableMotor = true;
			jd.motorSpeed = 10.0f;
			jd.maxMotorTorque = 1000.0f;
			joint = world->CreateJoint(&jd);
		}
		for (int i = 0; i < 10; ++i)
			world->Step(kDt, 8, 3);
		EXPECT_EQ(a->GetAngularVelocity(), 0.0f) << type;
		EXPECT_EQ(b->GetAngularVelocity(), 0.0f) << type;
		EXPECT_EQ(b->GetLinearVelocity(), b2Vec2(0, 0)) << type;
		EXPECT_EQ(joint->GetReactionTorque(60.0f), 0.0f) << type;
		if (type == 0)
		{
			EXPECT_EQ(static_cast<b2RevoluteJoint*>(joint)->GetLimitState(), e_inactiveLimit);
		}
	}
}

namespace
{
struct Slider
{
	std::unique_ptr<b2World> world;
	b2Body* block;
	b2PrismaticJoint* joint;
};

Slider MakeSlider(float startX, bool limit, float lower, float upper)
{
	Slider s;
	s.world = MakeWorld(b2Vec2(0, 0));
	b2Body* ground = AddBody(*s.world, b2_staticBody, b2Vec2(0, 0));
	s.block = AddBody(*s.world, b2_dynamicBody, b2Vec2(startX, 0));
	AddBox(s.block, 0.2f, 0.2f);
	b2PrismaticJointDef jd;
	jd.Initialize(ground, s.block, b2Vec2(0, 0), b2Vec2(1, 0));
	jd.localAnchorB.SetZero();
	jd.enableLimit = limit;
	jd.lowerTranslation = lower;
	jd.upperTranslation = upper;
	s.joint = static_cast<b2PrismaticJoint*>(s.world->CreateJoint(&jd));
	return s;
}
}

TEST(b2PrismaticJoint, LimitsCloserThanTwiceTheSlopLockAtTheLowerValue)
{
	Slider locked = MakeSlider(0.3f, true, 0.5f, 0.509f);
	for (int i = 0; i < 60; ++i)
		locked.world->Step(kDt, 8, 3);
	EXPECT_EQ(locked.joint->GetLimitState(), e_equalLimits);
	EXPECT_NEAR(locked.joint->GetJointTranslation(), 0.5f, b2_linearSlop);

	Slider range = MakeSlider(0.505f, true, 0.5f, 0.511f);
	range.block->SetLinearVelocity(b2Vec2(0.06f, 0));
	range.world->Step(kDt, 8, 3);
	EXPECT_NE(range.joint->GetLimitState(), e_equalLimits);
	EXPECT_GT(range.joint->GetJointTranslation(), 0.505f);
}

TEST(b2PrismaticJoint, MotorImpulseStaysWithinDtTimesMaxForce)
{
	Slider s = MakeSlider(0.0f, false, 0, 0);
	s.joint->EnableMotor(true);
	s.joint->SetMotorSpeed(100.0f);
	s.joint->SetMaxMotorForce(10.0f);
	for (int i = 0; i < 30; ++i)
	{
		s.world->Step(kDt, 8, 3);
		EXPECT_LE(std::fabs(s.joint->GetMotorImpulse()), kDt * 10.0f * 1.0001f);
	}
	EXPECT_NEAR(s.joint->GetMotorImpulse(), kDt * 10.0f, 1e-6f);
}

TEST(b2PrismaticJoint, SolvesWithoutRotationalInertia)
{
	Slider s = MakeSlider(0.0f, false, 0, 0);
	s.block->SetFixedRotation(true);
	s.block->SetLinearVelocity(b2Vec2(1.0f, 2.0f));
	for (int i = 0; i < 30; ++i)
		s.world->Step(kDt, 8, 3);
	EXPECT_TRUE(s.block->GetPosition().IsValid());
	EXPECT_NEAR(s.block->GetPosition().y, 0.0f, b2_linearSlop);
	EXPECT_NEAR(s.block->GetLinearVelocity().x, 1.0f, 1e-4f);
}

// A block held at a limit by gravity, then launched away from it: the limit lets go and the block leaves
// along the axis without turning or sliding across it, even in one velocity iteration. The joint's anchor
// sits off the block's centre, so letting go of the limit's impulse also moves the other two constraints.
TEST(b2PrismaticJoint, LeavingALimitItPressedOnNeitherTurnsNorSlidesAcross)
{
	const struct
	{
		const char* name;
		float gravity, lower, upper, launch;
	} cases[] = {
		{"off the lower limit", -10.0f, 0.0f, 2.0f, 4.0f},
		{"off the upper limit", 10.0f, -2.0f, 0.0f, -4.0f},
	};
	for (const auto& c : cases)
	{
		auto world = MakeWorld(b2Vec2(0, c.gravity));
		b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
		b2Body* block = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0));
		AddBox(block, 0.5f, 0.5f);
		b2PrismaticJointDef jd;
		jd.Initialize(ground, block, b2Vec2(0.5f, 0.5f), b2Vec2(0, 1));
		jd.enableLimit = true;
		jd.lowerTranslation = c.lower;
		jd.upperTranslation = c.upper;
		b2PrismaticJoint* joint = static_cast<b2PrismaticJoint*>(world->CreateJoint(&jd));
		for (int i = 0; i < 30; ++i)
			world->Step(kDt, 8, 3);
		ASSERT_GT(std::fabs(joint->GetReactionForce(1 / kDt).y), 1.0f) << c.name << ": not pressed on the limit";

		block->SetLinearVelocity(b2Vec2(0, c.launch));
		world->Step(kDt, 1, 3);
		EXPECT_NEAR(block->GetLinearVelocity().x, 0.0f, 1e-4f) << c.name;
		EXPECT_NEAR(block->GetAngularVelocity(), 0.0f, 1e-4f) << c.name;
		EXPECT_NEAR(block->GetLinearVelocity().y, c.launch + c.gravity * kDt, 1e-4f) << c.name;
		EXPECT_NEAR(joint->GetReactionForce(1 / kDt).y, 0.0f, 1e-3f) << c.name;
	}
}

// A block slides on a carrier spinning at a steady rate, its slide line passing off the carrier's centre,
// and a motor presses it on one of its limits. The axis turns with the carrier, so the block must keep the
// velocity of the carrier's point under it: it stays on the limit, its joint speed nil, turning with it.
// The position pass puts it back on the limit whatever the velocity pass did, so the speed is what tells:
// the axis turning by spin * dt within a step leaves about spin^2 * dt of it.
TEST(b2PrismaticJoint, ABlockPressedOnItsLimitOnASpinningCarrierStaysOnIt)
{
	const struct
	{
		const char* name;
		float spin, start, lower, upper, motorSpeed, limit;
	} cases[] = {
		{"outward on the upper limit", 2.0f, 1.0f, 0.0f, 1.0f, 5.0f, 1.0f},
		{"outward, spun the other way", -2.0f, 1.0f, 0.0f, 1.0f, 5.0f, 1.0f},
		{"inward on the lower limit", 2.0f, 1.0f, 1.0f, 2.0f, -5.0f, 1.0f},
		{"inward, spun the other way", -2.0f, 1.0f, 1.0f, 2.0f, -5.0f, 1.0f},
	};
	for (const auto& c : cases)
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		b2Body* carrier = AddBody(*world, b2_kinematicBody, b2Vec2(0, 0));
		carrier->SetAngularVelocity(c.spin);
		b2Body* block = AddBody(*world, b2_dynamicBody, b2Vec2(c.start, 0.5f));
		AddBox(block, 0.2f, 0.2f);
		b2PrismaticJointDef jd;
		jd.Initialize(carrier, block, b2Vec2(0, 0.5f), b2Vec2(1, 0));
		jd.localAnchorB.SetZero();
		jd.enableLimit = true;
		jd.lowerTranslation = c.lower;
		jd.upperTranslation = c.upper;
		jd.enableMotor = true;
		jd.motorSpeed = c.motorSpeed;
		jd.maxMotorForce = 50.0f;
		b2PrismaticJoint* joint = static_cast<b2PrismaticJoint*>(world->CreateJoint(&jd));
		for (int i = 0; i < 60; ++i)
			world->Step(kDt, 8, 3);
		EXPECT_NEAR(joint->GetJointTranslation(), c.limit, b2_linearSlop) << c.name;
		EXPECT_NEAR(joint->GetJointSpeed(), 0.0f, 0.2f) << c.name;
		const b2Vec2 carried = carrier->GetLinearVelocityFromWorldPoint(block->GetPosition());
		EXPECT_NEAR(b2Distance(block->GetLinearVelocity(), carried), 0.0f, 0.2f) << c.name;
		EXPECT_NEAR(block->GetAngularVelocity(), c.spin, 1e-3f) << c.name;
		EXPECT_NEAR(block->GetAngle(), carrier->GetAngle(), 1e-3f) << c.name;
	}
}

// An arm held on its lower or upper angle limit by gravity, then swung away from it: the limit lets go and
// the arm turns about its pivot, which stays still, even in one velocity iteration.
TEST(b2RevoluteJoint, LeavingALimitItPressedOnKeepsThePivotStill)
{
	const struct
	{
		const char* name;
		float gravity, lower, upper, swing;
	} cases[] = {
		{"off the lower limit", -10.0f, 0.0f, 1.5f, 3.0f},
		{"off the upper limit", 10.0f, -1.5f, 0.0f, -3.0f},
	};
	for (const auto& c : cases)
	{
		auto world = MakeWorld(b2Vec2(0, c.gravity));
		b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
		b2Body* arm = AddBody(*world, b2_dynamicBody, b2Vec2(1, 0));
		AddBox(arm, 1.0f, 0.1f);
		b2RevoluteJointDef jd;
		jd.Initialize(ground, arm, b2Vec2(0, 0));
		jd.enableLimit = true;
		jd.lowerAngle = c.lower;
		jd.upperAngle = c.upper;
		b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(world->CreateJoint(&jd));
		for (int i = 0; i < 30; ++i)
			world->Step(kDt, 8, 3);
		ASSERT_GT(std::fabs(joint->GetReactionTorque(1 / kDt)), 1.0f) << c.name << ": not pressed on the limit";

		const b2Vec2 r = b2Vec2(0, 0) - arm->GetWorldCenter();
		arm->SetAngularVelocity(c.swing);
		arm->SetLinearVelocity(-b2Cross(c.swing, r));
		world->Step(kDt, 1, 3);
		const b2Vec2 pivot = arm->GetLinearVelocity() + b2Cross(arm->GetAngularVelocity(), r);
		EXPECT_NEAR(pivot.x, 0.0f, 1e-4f) << c.name;
		EXPECT_NEAR(pivot.y, 0.0f, 1e-4f) << c.name;
		EXPECT_NEAR(joint->GetReactionTorque(1 / kDt), 0.0f, 1e-3f) << c.name;
		EXPECT_GT(arm->GetAngularVelocity() * c.swing, 0.5f * c.swing * c.swing) << c.name;
	}
}

TEST(b2WheelJoint, ZeroFrequencyKeepsOnlyThePointOnTheLine)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* chassis = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
	b2Body* wheel = Dynamic(*world, b2Vec2(0, -1), 0.3f);
	b2WheelJointDef jd;
	jd.Initialize(chassis, wheel, wheel->GetPosition(), b2Vec2(0, 1));
	jd.frequencyHz = 0.0f;
	auto* joint = static_cast<b2WheelJoint*>(world->CreateJoint(&jd));
	wheel->SetLinearVelocity(b2Vec2(2.0f, 0.5f));
	for (int i = 0; i < 60; ++i)
		world->Step(kDt, 8, 3);
	// No spring along the axis: it keeps sliding; across the axis it is held.
	EXPECT_NEAR(wheel->GetLinearVelocity().y, 0.5f, 1e-4f);
	EXPECT_NEAR(joint->GetJointTranslation(), 0.5f, 1e-3f);
	EXPECT_NEAR(wheel->GetPosition().x, 0.0f, b2_linearSlop);
	EXPECT_EQ(joint->GetSpringImpulse(), 0.0f);
}

TEST(b2WeldJoint, RigidAtZeroFrequencySpringyAbove)
{
	for (float hz : {0.0f, 1.0f})
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		b2Body* arm = WeldedArm(*world, b2Vec2(1, 0), hz);
		arm->SetAngularVelocity(1.0f);
		float maxAngle = 0.0f;
		for (int i = 0; i < 60; ++i)
		{
			world->Step(kDt, 8, 3);
			maxAngle = std::max(maxAngle, std::fabs(arm->GetAngle()));
			EXPECT_LT(arm->GetWorldPoint(b2Vec2(-1, 0)).Length(), 0.01f) << hz;
		}
		if (hz == 0.0f)
		{
			EXPECT_LT(maxAngle, 0.01f);
		}
		else
		{
			EXPECT_GT(maxAngle, 0.05f);
		}
	}
}

// A soft weld turned away from its reference angle swings back and forth about it at the spring's
// frequency, never further out than it started.
TEST(b2WeldJoint, ASoftWeldTurnedAwaySwingsBackAtItsFrequency)
{
	for (float hz : {1.0f, 2.0f})
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		b2Body* arm = WeldedArm(*world, b2Vec2(0, 0), hz);
		arm->SetTransform(b2Vec2(0, 0), 0.2f);
		std::vector<float> angles;
		float widest = 0.0f;
		for (int i = 0; i < 240; ++i)
		{
			world->Step(kDt, 8, 3);
			angles.push_back(arm->GetAngle());
			widest = std::max(widest, std::fabs(arm->GetAngle()));
		}
		EXPECT_NEAR(MeasurePeriod(angles, kDt), 1.0f / hz, 0.1f / hz) << hz;
		EXPECT_LE(widest, 0.2f + 1e-4f) << hz;
	}
}

// A soft weld between two moving bodies still holds their anchors together: only its angle is springy.
TEST(b2WeldJoint, ASoftWeldBetweenMovingBodiesHoldsTheirAnchorsTogether)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	auto [a, b] = BoxesSideBySide(*world, 0.5f);
	b2WeldJointDef jd;
	jd.Initialize(a, b, b2Vec2(0.5f, 0));
	jd.frequencyHz = 2.0f;
	world->CreateJoint(&jd);
	a->SetLinearVelocity(b2Vec2(3, 1));
	for (int i = 0; i < 60; ++i)
	{
		world->Step(kDt, 8, 3);
		const b2Vec2 gap = a->GetWorldPoint(b2Vec2(0.5f, 0)) - b->GetWorldPoint(b2Vec2(-0.5f, 0));
		ASSERT_LT(gap.Length(), 0.01f) << i;
	}
	EXPECT_GT(b->GetPosition().x, 1.5f) << "the second body was carried along";
}

// A rigid weld whose bodies are pulled apart keeps mending in each position iteration until both its gap
// and its angle are within their slops: three iterations close a 0.3 gap that one leaves open.
TEST(b2WeldJoint, APulledApartWeldMendsOverThePositionIterations)
{
	for (const int iterations : {1, 3})
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		auto [a, b] = BoxesSideBySide(*world, 0.5f);
		b2WeldJointDef jd;
		jd.Initialize(a, b, b2Vec2(0.5f, 0.3f));
		world->CreateJoint(&jd);
		b->SetTransform(b2Vec2(1.3f, 0.3f), 0.0f);
		world->Step(kDt, 8, iterations);
		const float gap = (b->GetWorldPoint(b2Vec2(-0.5f, 0.3f)) - a->GetWorldPoint(b2Vec2(0.5f, 0.3f))).Length();
		if (iterations == 1)
		{
			EXPECT_GT(gap, b2_linearSlop) << iterations;
		}
		else
		{
			EXPECT_LT(gap, 1e-4f) << iterations;
		}
		EXPECT_NEAR(b->GetAngle() - a->GetAngle(), 0.0f, b2_angularSlop) << iterations;
	}
}

TEST(b2FrictionJoint, ZeroMaximaDoNothing)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
	b2Body* puck = Dynamic(*world, b2Vec2(0, 0), 0.5f);
	b2FrictionJointDef jd;
	jd.Initialize(ground, puck, b2Vec2(0, 0));
	world->CreateJoint(&jd);
	puck->SetLinearVelocity(b2Vec2(1.0f, -2.0f));
	puck->SetAngularVelocity(3.0f);
	for (int i = 0; i < 10; ++i)
		world->Step(kDt, 8, 3);
	EXPECT_EQ(puck->GetLinearVelocity(), b2Vec2(1.0f, -2.0f));
	EXPECT_EQ(puck->GetAngularVelocity(), 3.0f);
}

TEST(b2MouseJoint, DampsBodyBSpinAtItsTarget)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
	b2Body* body = Dynamic(*world, b2Vec2(2, 3), 0.5f);
	b2MouseJointDef jd;
	jd.bodyA = ground;
	jd.bodyB = body;
	jd.target = body->GetWorldCenter();
	jd.maxForce = 1000.0f;
	world->CreateJoint(&jd);
	body->SetAngularVelocity(10.0f);
	float expected = 10.0f;
	for (int i = 0; i < 5; ++i)
	{
		world->Step(kDt, 8, 3);
		expected *= 0.98f;
		EXPECT_FLOAT_EQ(body->GetAngularVelocity(), expected);
	}
}

TEST(b2PulleyJoint, SideNearItsGroundAnchorDropsOut)
{
	auto world = MakeWorld(b2Vec2(0, -10));
	b2Body* a = Dynamic(*world, b2Vec2(-2, 4.96f));
	b2Body* b = Dynamic(*world, b2Vec2(2, 2));
	b2PulleyJointDef jd;
	jd.Initialize(a, b, b2Vec2(-2, 5), b2Vec2(2, 5), a->GetPosition(), b->GetPosition(), 1.0f);
	world->CreateJoint(&jd);
	world->Step(kDt, 8, 3);
	// A's side has no direction this step: it falls freely; B's length is held (the iterations converge
	// on B alone, A's inverse mass still in the effective mass).
	EXPECT_NEAR(a->GetLinearVelocity().y, -10.0f * kDt, 1e-5f);
	EXPECT_NEAR(b->GetLinearVelocity().y, 0.0f, 0.01f * 10.0f * kDt);
}

// Balanced bodies whose centres of mass lie off their origins, anchored at their origins and set turning:
// the rope stays the same length, measured from the anchors.
TEST(b2PulleyJoint, RopeLengthHoldsForBodiesWithOffCentreMass)
{
	auto world = MakeWorld(b2Vec2(0, -10));
	b2Body* a = AddBody(*world, b2_dynamicBody, b2Vec2(-2, 2));
	AddCircle(a, 0.25f, 1.0f, b2Vec2(0.5f, 0));
	b2Body* b = AddBody(*world, b2_dynamicBody, b2Vec2(2, 2));
	AddCircle(b, 0.25f, 1.0f, b2Vec2(-0.5f, 0));
	b2PulleyJointDef jd;
	jd.Initialize(a, b, b2Vec2(-2, 5), b2Vec2(2, 5), a->GetPosition(), b->GetPosition(), 1.0f);
	b2PulleyJoint* pulley = static_cast<b2PulleyJoint*>(world->CreateJoint(&jd));
	a->SetAngularVelocity(2.0f);
	b->SetAngularVelocity(-1.0f);
	const float rope = pulley->GetCurrentLengthA() + pulley->GetCurrentLengthB();
	for (int i = 0; i < 120; ++i)
	{
		world->Step(kDt, 8, 3);
		ASSERT_NEAR(pulley->GetCurrentLengthA() + pulley->GetCurrentLengthB(), rope, 0.01f) << i;
	}
}

TEST(b2GearJoint, RatioTwoKeepsAngleAPlusTwiceAngleBConstant)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
	b2Body* a = AddBody(*world, b2_dynamicBody, b2Vec2(-2, 0));
	AddCircle(a, 1.0f);
	b2Body* b = AddBody(*world, b2_dynamicBody, b2Vec2(2, 0));
	AddCircle(b, 0.5f);
	b2RevoluteJointDef ra, rb;
	ra.Initialize(ground, a, a->GetPosition());
	rb.Initialize(ground, b, b->GetPosition());
	b2Joint* j1 = world->CreateJoint(&ra);
	b2Joint* j2 = world->CreateJoint(&rb);
	b2GearJointDef gd;
	gd.bodyA = a;
	gd.bodyB = b;
	gd.joint1 = j1;
	gd.joint2 = j2;
	gd.ratio = 2.0f;
	world->CreateJoint(&gd);
	a->SetAngularVelocity(2.0f);
	for (int i = 0; i < 120; ++i)
	{
		world->Step(kDt, 8, 3);
		EXPECT_NEAR(a->GetAngle() + 2.0f * b->GetAngle(), 0.0f, 1e-3f) << i;
	}
	EXPECT_GT(std::fabs(a->GetAngle()), 0.5f);

	// Stopped, the geared pair falls asleep like any island at rest.
	a->SetAngularVelocity(0.0f);
	b->SetAngularVelocity(0.0f);
	for (int i = 0; i < 90 && a->IsAwake(); ++i)
		world->Step(kDt, 8, 3);
	EXPECT_FALSE(a->IsAwake());
	EXPECT_FALSE(b->IsAwake());

	// Nothing to couple: no joint.
	b2DistanceJointDef dd;
	dd.Initialize(a, b, a->GetPosition(), b->GetPosition());
	gd.joint2 = world->CreateJoint(&dd);
	EXPECT_EQ(world->CreateJoint(&gd), nullptr);
	gd.joint2 = nullptr;
	EXPECT_EQ(world->CreateJoint(&gd), nullptr);
}

TEST(b2Joints, CollideConnectedFalseSuppressesContactsUntilDestroyed)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	auto [a, b] = BoxesSideBySide(*world, 1);
	b2RevoluteJointDef jd;
	jd.Initialize(a, b, b2Vec2(0.5f, 0));
	b2Joint* joint = world->CreateJoint(&jd);
	for (int i = 0; i < 10; ++i)
		world->Step(kDt, 8, 3);
	EXPECT_EQ(world->GetContactCount(), 0);
	EXPECT_NEAR(b->GetPosition().x - a->GetPosition().x, 1.0f, 1e-4f);  // overlapping, not pushed apart

	// A contact that exists when the joint arrives is filtered away at the next update.
	world->DestroyJoint(joint);
	b->SetLinearVelocity(b2Vec2(0, 1.0f));  // its proxy moves, so the pair is looked for again
	int steps = 0;
	while (world->GetContactCount() == 0 && steps < 30)
	{
		world->Step(kDt, 8, 3);
		++steps;
	}
	ASSERT_EQ(world->GetContactCount(), 1);
	world->Step(kDt, 8, 3);  // its first update
	EXPECT_TRUE(world->GetContactList()->IsTouching());
	joint = world->CreateJoint(&jd);
	world->Step(kDt, 8, 3);
	EXPECT_EQ(world->GetContactCount(), 0);
}

TEST(b2Joints, DumpWritesTheDefinition)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* a = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
	b2Body* b = Dynamic(*world, b2Vec2(1, 0));
	b2WeldJointDef wd;
	wd.bodyA = a;
	wd.bodyB = b;
	wd.localAnchorA.Set(1.0f, -0.5f);
	wd.localAnchorB.Set(0.0f, 0.25f);
	wd.referenceAngle = 0.125f;
	wd.frequencyHz = 2.0f;
	wd.dampingRatio = 0.75f;
	b2Joint* weld = world->CreateJoint(&wd);

	testing::internal::CaptureStdout();
	weld->Dump();
	std::string text = testing::internal::GetCapturedStdout();
	const char* golden =
		"  b2WeldJointDef jd;\n"
		"  jd.bodyA = bodies[0];\n"
		"  jd.bodyB = bodies[0];\n"
		"  jd.collideConnected = bool(0);\n"
		"  jd.localAnchorA.Set(1.000000000000000e+00f, -5.000000000000000e-01f);\n"
		"  jd.localAnchorB.Set(0.000000000000000e+00f, 2.500000000000000e-01f);\n"
		"  jd.referenceAngle = 1.250000000000000e-01f;\n"
		"  jd.frequencyHz = 2.000000000000000e+00f;\n"
		"  jd.dampingRatio = 7.500000000000000e-01f;\n"
		"  joints[0] = m_world->CreateJoint(&jd);\n";
	EXPECT_EQ(text, golden);

	b2MouseJointDef md;
	md.bodyA = a;
	md.bodyB = b;
	md.target.Set(1, 0);
	b2Joint* mouse = world->CreateJoint(&md);
	testing::internal::CaptureStdout();
	mouse->Dump();
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "Mouse joint dumping is not supported.\n");
}

// A motor whose torque is too small for its speed spins the wheel up at torque / inertia, however many
// steps a second the world takes.
TEST(b2RevoluteJoint, AWeakMotorAcceleratesAtItsTorqueOverTheInertia)
{
	for (const float dt : {1.0f / 60.0f, 1.0f / 30.0f})
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
		b2Body* wheel = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0));
		AddBox(wheel, 1.0f, 1.0f);
		const float inertia = wheel->GetInertia();
		b2RevoluteJointDef jd;
		jd.Initialize(ground, wheel, b2Vec2(0, 0));
		jd.enableMotor = true;
		jd.motorSpeed = 100.0f;
		jd.maxMotorTorque = 2.0f;
		world->CreateJoint(&jd);
		const int steps = int(0.5f / dt + 0.5f);
		for (int i = 0; i < steps; ++i)
			world->Step(dt, 8, 3);
		EXPECT_NEAR(wheel->GetAngularVelocity(), 2.0f / inertia * 0.5f, 0.01f) << dt;
	}
}

// A hinge's limits hold the angle between the bodies whatever the turn of the first one: a ground turned
// by a radian, a wheel spun towards each limit in turn comes to rest at that limit.
TEST(b2RevoluteJoint, LimitsHoldTheRelativeAngleUnderATurnedFirstBody)
{
	for (float turn : {0.0f, 1.0f, -0.7f})
	{
		for (float spin : {2.0f, -2.0f})
		{
			auto world = MakeWorld(b2Vec2(0, 0));
			b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0), turn);
			b2Body* wheel = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0), turn);
			AddBox(wheel, 1.0f, 0.1f);
			b2RevoluteJointDef jd;
			jd.Initialize(ground, wheel, b2Vec2(0, 0));
			jd.enableLimit = true;
			jd.lowerAngle = -0.25f;
			jd.upperAngle = 0.5f;
			auto* joint = static_cast<b2RevoluteJoint*>(world->CreateJoint(&jd));
			wheel->SetAngularVelocity(spin);
			for (int i = 0; i < 120; ++i)
				world->Step(kDt, 8, 3);
			// The last step's overshoot stays when it is within the angular slop.
			const float limit = spin > 0 ? 0.5f : -0.25f;
			EXPECT_NEAR(joint->GetJointAngle(), limit, b2_angularSlop) << "turn " << turn << ", spin " << spin;
			EXPECT_NEAR(wheel->GetAngle() - turn, limit, b2_angularSlop) << "turn " << turn << ", spin " << spin;
		}
	}
}

// Two bodies turned past their angle limit, standing still, are worked back to it by the position pass
// alone, to within the angular slop: whether the bodies match (equal inertias) or one is much heavier, and
// past either limit.
TEST(b2RevoluteJoint, AnAngleStartedPastItsLimitIsWorkedBackToIt)
{
	const struct
	{
		const char* name;
		float densityA, start, limit;
	} cases[] = {
		{"equal bodies past the upper limit", 1.0f, 0.8f, 0.5f},
		{"equal bodies past the lower limit", 1.0f, -0.6f, -0.25f},
		{"a heavier first body past the upper limit", 5.0f, 0.8f, 0.5f},
	};
	for (const auto& c : cases)
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		b2Body* a = AddBody(*world, b2_dynamicBody, b2Vec2(-1, 0));
		AddBox(a, 1.0f, 0.1f, c.densityA);
		b2Body* b = AddBody(*world, b2_dynamicBody, b2Vec2(1, 0));
		AddBox(b, 1.0f, 0.1f);
		b2RevoluteJointDef jd;
		jd.Initialize(a, b, b2Vec2(0, 0));
		jd.enableLimit = true;
		jd.lowerAngle = -0.25f;
		jd.upperAngle = 0.5f;
		auto* joint = static_cast<b2RevoluteJoint*>(world->CreateJoint(&jd));
		b->SetTransform(b2Vec2(std::cos(c.start), std::sin(c.start)), c.start);
		for (int i = 0; i < 30; ++i)
			world->Step(kDt, 8, 3);
		EXPECT_NEAR(joint->GetJointAngle(), c.limit, b2_angularSlop + 1e-3f) << c.name;
		EXPECT_NEAR(b2Distance(joint->GetAnchorA(), joint->GetAnchorB()), 0.0f, b2_linearSlop) << c.name;
	}
}

// An arm pinned to a spinning carrier is dragged round by whichever limit it comes to: it ends on that
// limit, turning with the carrier.
TEST(b2RevoluteJoint, AnArmOnASpinningCarrierTurnsWithItOnTheLimitItReaches)
{
	for (float spin : {2.0f, -2.0f})
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		b2Body* carrier = AddBody(*world, b2_kinematicBody, b2Vec2(0, 0));
		carrier->SetAngularVelocity(spin);
		b2Body* arm = AddBody(*world, b2_dynamicBody, b2Vec2(1, 0));
		AddBox(arm, 1.0f, 0.1f);
		b2RevoluteJointDef jd;
		jd.Initialize(carrier, arm, b2Vec2(0, 0));
		jd.enableLimit = true;
		jd.lowerAngle = -0.25f;
		jd.upperAngle = 0.5f;
		auto* joint = static_cast<b2RevoluteJoint*>(world->CreateJoint(&jd));
		for (int i = 0; i < 60; ++i)
			world->Step(kDt, 8, 3);
		const float limit = spin > 0 ? -0.25f : 0.5f;
		EXPECT_NEAR(joint->GetJointAngle(), limit, b2_angularSlop) << spin;
		EXPECT_NEAR(arm->GetAngularVelocity(), spin, 1e-3f) << spin;
	}
}

// A motor joint drives body B to its offsets in body A's frame and then carries it along with A, however A
// moves and is turned.
TEST(b2MotorJoint, BodyBKeepsItsOffsetsFromAMovingTurnedBodyA)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* a = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0), 0.3f);
	AddBox(a, 0.5f, 0.5f, 100.0f);
	b2Body* b = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0));
	AddBox(b, 0.25f, 0.25f);
	b2MotorJointDef jd;
	jd.Initialize(a, b);
	jd.linearOffset.Set(1.0f, 0.5f);
	jd.angularOffset = 0.5f;
	jd.maxForce = 1000.0f;
	jd.maxTorque = 1000.0f;
	world->CreateJoint(&jd);
	a->SetLinearVelocity(b2Vec2(2.0f, -1.0f));
	for (int i = 0; i < 240; ++i)
		world->Step(kDt, 8, 3);
	const b2Vec2 target = a->GetWorldPoint(b2Vec2(1.0f, 0.5f));
	EXPECT_NEAR(b->GetPosition().x, target.x, 0.01f);
	EXPECT_NEAR(b->GetPosition().y, target.y, 0.01f);
	EXPECT_NEAR(b->GetAngle() - a->GetAngle(), 0.5f, 0.01f);
	EXPECT_NEAR(b->GetLinearVelocity().x, a->GetLinearVelocity().x, 0.01f);
	EXPECT_NEAR(b->GetLinearVelocity().y, a->GetLinearVelocity().y, 0.01f);
	EXPECT_NEAR(b->GetAngularVelocity(), a->GetAngularVelocity(), 0.01f);
	EXPECT_GT(a->GetPosition().x, 7.0f) << "body A was held back";
}

// Far from its offsets, the drive pushes at most its maximum force and torque: in the first step body B
// reaches their accelerations and the joint reports them; maxima of zero move nothing.
TEST(b2MotorJoint, MaximaCapTheDriveFromFarAway)
{
	for (const auto& [force, torque] : {std::pair{5.0f, 2.0f}, std::pair{0.0f, 0.0f}})
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
		b2Body* b = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0));
		AddBox(b, 0.5f, 0.5f);
		b2MotorJointDef jd;
		jd.Initialize(ground, b);
		jd.linearOffset.Set(0.0f, 10.0f);
		jd.angularOffset = -3.0f;
		jd.maxForce = force;
		jd.maxTorque = torque;
		b2MotorJoint* joint = static_cast<b2MotorJoint*>(world->CreateJoint(&jd));
		world->Step(kDt, 8, 3);
		const float mass = b->GetMass(), inertia = b->GetInertia();
		EXPECT_NEAR(b->GetLinearVelocity().x, 0.0f, 1e-6f) << force;
		EXPECT_NEAR(b->GetLinearVelocity().y, force / mass * kDt, 1e-5f) << force;
		EXPECT_NEAR(b->GetAngularVelocity(), -torque / inertia * kDt, 1e-5f) << torque;
		EXPECT_NEAR(joint->GetReactionForce(1 / kDt).y, force, 1e-3f) << force;
		EXPECT_NEAR(joint->GetReactionTorque(1 / kDt), -torque, 1e-3f) << torque;
	}
}

// Every joint setter that changes what the joint does wakes both sleeping bodies; one that changes nothing
// (the same limits or offsets) leaves them asleep.
TEST(b2Joints, SettersThatChangeTheJointWakeBothBodies)
{
	using Make = std::function<b2Joint*(b2World&, b2Body*, b2Body*)>;
	const Make revolute = [](b2World& w, b2Body* a, b2Body* b) {
		b2RevoluteJointDef jd;
		jd.Initialize(a, b, b2Vec2(0.5f, 0));
		jd.lowerAngle = -0.5f;
		jd.upperAngle = 0.5f;
		return w.CreateJoint(&jd);
	};
	const Make prismatic = [](b2World& w, b2Body* a, b2Body* b) {
		b2PrismaticJointDef jd;
		jd.Initialize(a, b, b2Vec2(0.5f, 0), b2Vec2(1, 0));
		jd.lowerTranslation = -1.0f;
		jd.upperTranslation = 1.0f;
		return w.CreateJoint(&jd);
	};
	const Make wheel = [](b2World& w, b2Body* a, b2Body* b) {
		b2WheelJointDef jd;
		jd.Initialize(a, b, b->GetPosition(), b2Vec2(0, 1));
		return w.CreateJoint(&jd);
	};
	const Make motor = [](b2World& w, b2Body* a, b2Body* b) {
		b2MotorJointDef jd;
		jd.Initialize(a, b);
		return w.CreateJoint(&jd);
	};
	const Make mouse = [](b2World& w, b2Body* a, b2Body* b) {
		b2MouseJointDef jd;
		jd.bodyA = a;
		jd.bodyB = b;
		jd.target = b->GetPosition();
		jd.maxForce = 100.0f;
		return w.CreateJoint(&jd);
	};
	auto R = [](b2Joint* j) { return static_cast<b2RevoluteJoint*>(j); };
	auto P = [](b2Joint* j) { return static_cast<b2PrismaticJoint*>(j); };
	auto W = [](b2Joint* j) { return static_cast<b2WheelJoint*>(j); };
	auto M = [](b2Joint* j) { return static_cast<b2MotorJoint*>(j); };
	const struct
	{
		const char* name;
		Make make;
		std::function<void(b2Joint*)> set;
		bool wakesA, wakesB;
	} cases[] = {
		{"revolute motor on", revolute, [&](b2Joint* j) { R(j)->EnableMotor(true); }, true, true},
		{"revolute motor speed", revolute, [&](b2Joint* j) { R(j)->SetMotorSpeed(1.0f); }, true, true},
		{"revolute motor torque", revolute, [&](b2Joint* j) { R(j)->SetMaxMotorTorque(5.0f); }, true, true},
		{"revolute limit on", revolute, [&](b2Joint* j) { R(j)->EnableLimit(true); }, true, true},
		{"revolute limit already off", revolute, [&](b2Joint* j) { R(j)->EnableLimit(false); }, false, false},
		{"revolute new limits", revolute, [&](b2Joint* j) { R(j)->SetLimits(-0.5f, 0.25f); }, true, true},
		{"revolute the same limits", revolute, [&](b2Joint* j) { R(j)->SetLimits(-0.5f, 0.5f); }, false, false},
		{"prismatic motor on", prismatic, [&](b2Joint* j) { P(j)->EnableMotor(true); }, true, true},
		{"prismatic motor speed", prismatic, [&](b2Joint* j) { P(j)->SetMotorSpeed(1.0f); }, true, true},
		{"prismatic motor force", prismatic, [&](b2Joint* j) { P(j)->SetMaxMotorForce(5.0f); }, true, true},
		{"prismatic limit on", prismatic, [&](b2Joint* j) { P(j)->EnableLimit(true); }, true, true},
		{"prismatic limit already off", prismatic, [&](b2Joint* j) { P(j)->EnableLimit(false); }, false, false},
		{"prismatic new limits", prismatic, [&](b2Joint* j) { P(j)->SetLimits(-2.0f, 1.0f); }, true, true},
		{"prismatic the same limits", prismatic, [&](b2Joint* j) { P(j)->SetLimits(-1.0f, 1.0f); }, false, false},
		{"wheel motor on", wheel, [&](b2Joint* j) { W(j)->EnableMotor(true); }, true, true},
		{"wheel motor speed", wheel, [&](b2Joint* j) { W(j)->SetMotorSpeed(1.0f); }, true, true},
		{"wheel motor torque", wheel, [&](b2Joint* j) { W(j)->SetMaxMotorTorque(5.0f); }, true, true},
		{"motor new linear offset", motor, [&](b2Joint* j) { M(j)->SetLinearOffset(b2Vec2(0, 1)); }, true, true},
		{"motor the same linear offset", motor, [&](b2Joint* j) { M(j)->SetLinearOffset(M(j)->GetLinearOffset()); },
			false, false},
		{"motor new angular offset", motor, [&](b2Joint* j) { M(j)->SetAngularOffset(1.0f); }, true, true},
		{"motor the same angular offset", motor,
			[&](b2Joint* j) { M(j)->SetAngularOffset(M(j)->GetAngularOffset()); }, false, false},
		// A mouse joint drags body B alone.
		{"mouse target", mouse, [&](b2Joint* j) { static_cast<b2MouseJoint*>(j)->SetTarget(b2Vec2(3, 0)); }, false,
			true},
	};
	for (const auto& c : cases)
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		auto [a, b] = BoxesSideBySide(*world, 0.5f);
		b2Joint* joint = c.make(*world, a, b);
		a->SetAwake(false);
		b->SetAwake(false);
		c.set(joint);
		EXPECT_EQ(c.wakesA, a->IsAwake()) << c.name;
		EXPECT_EQ(c.wakesB, b->IsAwake()) << c.name;
	}
}

// A joint's speed is the rate its translation or angle changes at, between two free bodies that move and
// turn: checked against the change over each step.
TEST(b2Joints, JointSpeedIsTheRateOfItsTranslationOrAngle)
{
	struct Case
	{
		const char* name;
		std::function<b2Joint*(b2World&, b2Body*, b2Body*)> make;
		std::function<float(b2Joint*)> position, speed;
	};
	const Case cases[] = {
		{"prismatic",
			[](b2World& w, b2Body* a, b2Body* b) {
				b2PrismaticJointDef jd;
				jd.Initialize(a, b, b2Vec2(0.75f, 0.25f), b2Vec2(0.8f, 0.6f));
				return w.CreateJoint(&jd);
			},
			[](b2Joint* j) { return static_cast<b2PrismaticJoint*>(j)->GetJointTranslation(); },
			[](b2Joint* j) { return static_cast<b2PrismaticJoint*>(j)->GetJointSpeed(); }},
		{"revolute",
			[](b2World& w, b2Body* a, b2Body* b) {
				b2RevoluteJointDef jd;
				jd.Initialize(a, b, b2Vec2(0.5f, 0.0f));
				return w.CreateJoint(&jd);
			},
			[](b2Joint* j) { return static_cast<b2RevoluteJoint*>(j)->GetJointAngle(); },
			[](b2Joint* j) { return static_cast<b2RevoluteJoint*>(j)->GetJointSpeed(); }},
		{"wheel",
			[](b2World& w, b2Body* a, b2Body* b) {
				b2WheelJointDef jd;
				jd.Initialize(a, b, b->GetPosition(), b2Vec2(0, 1));
				return w.CreateJoint(&jd);
			},
			[](b2Joint* j) { return j->GetBodyB()->GetAngle() - j->GetBodyA()->GetAngle(); },
			[](b2Joint* j) { return static_cast<b2WheelJoint*>(j)->GetJointSpeed(); }},
	};
	for (const Case& c : cases)
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		auto [a, b] = BoxesSideBySide(*world, 0.5f);
		b2Joint* joint = c.make(*world, a, b);
		a->SetLinearVelocity(b2Vec2(0.5f, -0.25f));
		a->SetAngularVelocity(3.0f);
		b->SetLinearVelocity(b2Vec2(1.5f, 1.0f));
		b->SetAngularVelocity(1.0f);
		world->Step(kDt, 8, 3);
		float moved = 0.0f;
		for (int i = 0; i < 20; ++i)
		{
			const float before = c.position(joint);
			world->Step(kDt, 8, 3);
			const float rate = (c.position(joint) - before) / kDt, speed = c.speed(joint);
			EXPECT_NEAR(speed, rate, 0.05f * std::fabs(rate) + 1e-3f) << c.name << " step " << i;
			moved += std::fabs(rate);
		}
		EXPECT_GT(moved, 1.0f) << c.name << ": the joint never moved";
	}
}

// A gear couples any pair of revolute and prismatic joints on the ground: joint 1's coordinate plus the
// ratio times joint 2's stays where it started (an angle counted from the joint's reference angle, a
// translation from its anchor), whichever side is driven, with bodies built turned, and with a slide's
// anchor far off its body.
TEST(b2GearJoint, EveryPairOfJointKindsKeepsItsCoordinatesInRatio)
{
	struct Side
	{
		bool prismatic;
		float angle;  // the body's angle when built, so a revolute joint's reference angle
		float reach = 0.0f;  // how far a slide's anchor sits off its body, across the axis
	};
	const struct
	{
		const char* name;
		Side one, two;
		float ratio;
		bool driveOne;
	} cases[] = {
		{"two turned revolutes", {false, 0.4f}, {false, -0.7f}, 2.0f, true},
		{"two turned revolutes, the second driven", {false, 0.4f}, {false, -0.7f}, -0.5f, false},
		{"revolute and prismatic", {false, 0.3f}, {true, 0.2f}, 1.5f, true},
		{"prismatic and revolute", {true, -0.2f}, {false, 0.6f}, 0.75f, false},
		{"two prismatics", {true, 0.1f}, {true, 0.5f}, -2.0f, true},
		{"a slide anchored far off its body, and a revolute", {true, 0.2f, 1.0f}, {false, 0.6f}, 0.75f, false},
	};
	for (const auto& c : cases)
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
		auto make = [&](const Side& side, b2Vec2 at) -> std::pair<b2Body*, b2Joint*> {
			b2Body* body = AddBody(*world, b2_dynamicBody, at, side.angle);
			AddBox(body, 0.5f, 0.25f);
			if (side.prismatic)
			{
				b2PrismaticJointDef jd;
				jd.Initialize(ground, body, at + b2Vec2(0.25f, 0.0f) + side.reach * b2Vec2(-0.8f, 0.6f),
							  b2Vec2(0.6f, 0.8f));
				return {body, world->CreateJoint(&jd)};
			}
			b2RevoluteJointDef jd;
			jd.Initialize(ground, body, at + b2Vec2(0.25f, 0.0f));
			return {body, world->CreateJoint(&jd)};
		};
		auto coordinate = [](const Side& side, b2Joint* joint) {
			return side.prismatic ? static_cast<b2PrismaticJoint*>(joint)->GetJointTranslation()
								  : static_cast<b2RevoluteJoint*>(joint)->GetJointAngle();
		};
		auto [a, j1] = make(c.one, b2Vec2(-2, 0));
		auto [b, j2] = make(c.two, b2Vec2(2, 0));
		b2GearJointDef gd;
		gd.bodyA = a;
		gd.bodyB = b;
		gd.joint1 = j1;
		gd.joint2 = j2;
		gd.ratio = c.ratio;
		world->CreateJoint(&gd);
		ASSERT_NEAR(coordinate(c.one, j1), 0.0f, 1e-5f) << c.name;
		ASSERT_NEAR(coordinate(c.two, j2), 0.0f, 1e-5f) << c.name;
		b2Body* driven = c.driveOne ? a : b;
		const bool drivenSlides = c.driveOne ? c.one.prismatic : c.two.prismatic;
		if (drivenSlides)
			driven->SetLinearVelocity(b2Vec2(0.6f, 0.8f));
		else
			driven->SetAngularVelocity(1.0f);
		float travelled = 0.0f;
		for (int i = 0; i < 60; ++i)
		{
			world->Step(kDt, 8, 3);
			EXPECT_NEAR(coordinate(c.one, j1) + c.ratio * coordinate(c.two, j2), 0.0f, 2e-3f) << c.name << " step " << i;
			travelled = std::max(travelled, std::fabs(coordinate(c.one, j1)));
		}
		EXPECT_GT(travelled, 0.1f) << c.name << ": nothing moved";
	}
}

// A mouse joint pulls body B's anchor to its target as a damped spring: critically damped it arrives
// without passing the target, lightly damped it overshoots, and either way it settles there; a small
// maximum force caps the pull.
TEST(b2MouseJoint, PullsTheAnchorToItsTargetAsADampedSpring)
{
	const struct
	{
		const char* name;
		float damping, maxForce;
		bool overshoots;
	} cases[] = {
		{"critically damped", 1.0f, 1000.0f, false},
		{"lightly damped", 0.1f, 1000.0f, true},
	};
	for (const auto& c : cases)
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
		b2Body* body = Dynamic(*world, b2Vec2(0, 0), 0.5f);
		body->SetFixedRotation(true);
		b2MouseJointDef jd;
		jd.bodyA = ground;
		jd.bodyB = body;
		jd.target = body->GetPosition();
		jd.maxForce = c.maxForce;
		jd.frequencyHz = 2.0f;
		jd.dampingRatio = c.damping;
		b2MouseJoint* joint = static_cast<b2MouseJoint*>(world->CreateJoint(&jd));
		joint->SetTarget(b2Vec2(1, 0));
		float furthest = 0.0f;
		for (int i = 0; i < 180; ++i)
		{
			world->Step(kDt, 8, 3);
			furthest = std::max(furthest, body->GetPosition().x);
		}
		EXPECT_NEAR(body->GetPosition().x, 1.0f, 0.01f) << c.name;
		EXPECT_NEAR(body->GetPosition().y, 0.0f, 1e-5f) << c.name;
		if (c.overshoots)
		{
			EXPECT_GT(furthest, 1.2f) << c.name;
		}
		else
		{
			EXPECT_LE(furthest, 1.0f + 1e-4f) << c.name;
		}
	}

	// Far from its target, the pull is at most the maximum force: one step reaches F / m * dt.
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
	b2Body* body = Dynamic(*world, b2Vec2(0, 0), 0.5f);
	b2MouseJointDef jd;
	jd.bodyA = ground;
	jd.bodyB = body;
	jd.target = body->GetPosition();
	jd.maxForce = 2.0f;
	static_cast<b2MouseJoint*>(world->CreateJoint(&jd))->SetTarget(b2Vec2(0, 10));
	world->Step(kDt, 8, 3);
	EXPECT_NEAR(body->GetLinearVelocity().y, 2.0f / body->GetMass() * kDt, 1e-5f);
	EXPECT_NEAR(body->GetLinearVelocity().x, 0.0f, 1e-6f);
}

// Rigid joints between two free bodies that spin and drift, solved in a single velocity iteration: anchors
// off both centres move together (revolute, weld) or keep their distance (distance) in each step's solve,
// stay together or at their length after it, and a weld turns the pair as one.
TEST(b2Joints, RigidJointsBetweenFreeSpinningBodiesHoldTheirAnchors)
{
	enum Kind
	{
		kRevolute,
		kDistance,
		kWeld
	};
	for (Kind kind : {kRevolute, kDistance, kWeld})
	{
		const char* name = kind == kRevolute ? "revolute" : kind == kDistance ? "distance" : "weld";
		auto world = MakeWorld(b2Vec2(0, 0));
		auto [a, b] = BoxesSideBySide(*world, 0.5f);
		const b2Vec2 anchorA(0.4f, 0.3f), anchorB(0.6f, -0.2f);
		if (kind == kDistance)
		{
			b2DistanceJointDef jd;
			jd.Initialize(a, b, anchorA, anchorB);
			world->CreateJoint(&jd);
		}
		else if (kind == kRevolute)
		{
			b2RevoluteJointDef jd;
			jd.Initialize(a, b, anchorA);
			world->CreateJoint(&jd);
		}
		else
		{
			b2WeldJointDef jd;
			jd.Initialize(a, b, anchorA);
			world->CreateJoint(&jd);
		}
		const b2Vec2 localA = a->GetLocalPoint(anchorA);
		const b2Vec2 localB = b->GetLocalPoint(kind == kDistance ? anchorB : anchorA);
		const float length = kind == kDistance ? (anchorB - anchorA).Length() : 0.0f;
		a->SetLinearVelocity(b2Vec2(1.0f, -2.0f));
		a->SetAngularVelocity(4.0f);
		b->SetLinearVelocity(b2Vec2(-1.5f, 0.5f));
		b->SetAngularVelocity(-3.0f);
		for (int i = 0; i < 60; ++i)
		{
			// The velocity solve works on the bodies as the step starts: their anchors' relative velocity
			// there, from the velocities it leaves, is what it cancels.
			const b2Vec2 rA = a->GetWorldPoint(localA) - a->GetWorldCenter();
			const b2Vec2 rB = b->GetWorldPoint(localB) - b->GetWorldCenter();
			b2Vec2 axis = b->GetWorldPoint(localB) - a->GetWorldPoint(localA);
			axis.Normalize();
			world->Step(kDt, 1, 3);
			const b2Vec2 relative = b->GetLinearVelocity() + b2Cross(b->GetAngularVelocity(), rB) -
									a->GetLinearVelocity() - b2Cross(a->GetAngularVelocity(), rA);
			EXPECT_NEAR(kind == kDistance ? b2Dot(relative, axis) : relative.Length(), 0.0f, 1e-4f)
				<< name << " step " << i;
			const b2Vec2 pA = a->GetWorldPoint(localA), pB = b->GetWorldPoint(localB);
			// A pinned anchor far inside the slop: the velocity solve left almost nothing for the position solve
			// to mend. The distance joint mends only what is past the slop.
			const float tolerance = kind == kDistance ? b2_linearSlop : 1e-4f;
			ASSERT_NEAR((pB - pA).Length(), length, tolerance) << name << " step " << i;
			if (kind == kWeld)
			{
				EXPECT_NEAR(b->GetAngle() - a->GetAngle(), 0.0f, b2_angularSlop) << name << " step " << i;
				EXPECT_NEAR(b->GetAngularVelocity(), a->GetAngularVelocity(), 1e-3f) << name << " step " << i;
			}
		}
		EXPECT_GT(std::fabs(a->GetAngle()), 0.5f) << name << ": the pair did not turn";
	}
}

// A wheel on its suspension bounces along the axis at the spring's frequency, around where it was put.
TEST(b2WheelJoint, TheSuspensionBouncesAtItsFrequency)
{
	for (float hz : {1.0f, 3.0f})
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		b2Body* chassis = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
		b2Body* wheel = Dynamic(*world, b2Vec2(0, -1), 0.3f);
		b2WheelJointDef jd;
		jd.Initialize(chassis, wheel, wheel->GetPosition(), b2Vec2(0, 1));
		jd.frequencyHz = hz;
		jd.dampingRatio = 0.0f;
		auto* joint = static_cast<b2WheelJoint*>(world->CreateJoint(&jd));
		wheel->SetLinearVelocity(b2Vec2(0, 1.0f));
		std::vector<float> travel;
		float highest = 0.0f;
		for (int i = 0; i < 240; ++i)
		{
			world->Step(kDt, 8, 3);
			travel.push_back(joint->GetJointTranslation());
			highest = std::max(highest, joint->GetJointTranslation());
		}
		EXPECT_NEAR(MeasurePeriod(travel, kDt), 1.0f / hz, 0.05f / hz) << hz;
		// Undamped, the amplitude is at most the launch speed over the angular frequency (the stepped spring
		// loses a little).
		const float amplitude = 1.0f / (2.0f * b2_pi * hz);
		EXPECT_LE(highest, amplitude * 1.001f) << hz;
		EXPECT_GT(highest, amplitude * 0.7f) << hz;
		EXPECT_NEAR(wheel->GetPosition().x, 0.0f, b2_linearSlop) << hz;
	}
}

// Motors spin or slide their body up to the motor speed no faster than the maximum torque or force
// allows, then hold it; a limit in the way stops the body at the limit however the motor pushes.
TEST(b2Joints, MotorsReachTheirSpeedWithinTheirMaximumAndStopAtALimit)
{
	struct Built
	{
		std::function<float()> speed, position;
		float accelerationLimit;  // the maximum over the inertia or mass
	};
	const struct
	{
		const char* name;
		std::function<Built(b2World&, b2Body*, b2Body*, bool)> make;
		float limit;
	} cases[] = {
		{"revolute",
			[](b2World& w, b2Body* ground, b2Body* body, bool limited) {
				b2RevoluteJointDef jd;
				jd.Initialize(ground, body, body->GetPosition());
				jd.enableMotor = true;
				jd.motorSpeed = 3.0f;
				jd.maxMotorTorque = 0.5f;
				jd.enableLimit = limited;
				jd.lowerAngle = -1.0f;
				jd.upperAngle = 0.75f;
				auto* j = static_cast<b2RevoluteJoint*>(w.CreateJoint(&jd));
				return Built{[j] { return j->GetJointSpeed(); }, [j] { return j->GetJointAngle(); },
					0.5f / body->GetInertia()};
			},
			0.75f},
		{"prismatic",
			[](b2World& w, b2Body* ground, b2Body* body, bool limited) {
				b2PrismaticJointDef jd;
				jd.Initialize(ground, body, body->GetPosition(), b2Vec2(0.6f, 0.8f));
				jd.enableMotor = true;
				jd.motorSpeed = 3.0f;
				jd.maxMotorForce = 2.0f;
				jd.enableLimit = limited;
				jd.lowerTranslation = -1.0f;
				jd.upperTranslation = 0.75f;
				auto* j = static_cast<b2PrismaticJoint*>(w.CreateJoint(&jd));
				return Built{[j] { return j->GetJointSpeed(); }, [j] { return j->GetJointTranslation(); },
					2.0f / body->GetMass()};
			},
			0.75f},
		{"wheel",
			[](b2World& w, b2Body* ground, b2Body* body, bool) {
				b2WheelJointDef jd;
				jd.Initialize(ground, body, body->GetPosition(), b2Vec2(0, 1));
				jd.enableMotor = true;
				jd.motorSpeed = 3.0f;
				jd.maxMotorTorque = 0.5f;
				auto* j = static_cast<b2WheelJoint*>(w.CreateJoint(&jd));
				return Built{[j] { return j->GetJointSpeed(); }, [j] { return j->GetBodyB()->GetAngle(); },
					0.5f / body->GetInertia()};
			},
			-1.0f},
	};
	for (const auto& c : cases)
		for (bool limited : {false, true})
		{
			if (limited && c.limit < 0.0f)
				continue;
			const std::string name = std::string(c.name) + (limited ? ", limited" : "");
			auto world = MakeWorld(b2Vec2(0, 0));
			b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
			b2Body* body = AddBody(*world, b2_dynamicBody, b2Vec2(1, 1));
			AddBox(body, 0.5f, 0.25f);
			const Built joint = c.make(*world, ground, body, limited);
			float last = 0.0f;
			for (int i = 0; i < 180; ++i)
			{
				world->Step(kDt, 8, 3);
				const float speed = joint.speed();
				ASSERT_LE(speed - last, joint.accelerationLimit * kDt * 1.001f + 1e-5f) << name << " step " << i;
				last = speed;
			}
			if (limited)
			{
				EXPECT_NEAR(joint.position(), c.limit, 0.02f) << name;
				EXPECT_NEAR(joint.speed(), 0.0f, 0.01f) << name;
			}
			else
			{
				EXPECT_NEAR(joint.speed(), 3.0f, 1e-3f) << name;
				EXPECT_GT(joint.position(), 1.0f) << name;
			}
		}
}

// A friction joint slows a sliding, spinning body by at most its maximum force and torque each step,
// down to rest, never past it.
TEST(b2FrictionJoint, MaximaSlowTheBodyToRestAtMostAtTheirRate)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
	b2Body* puck = Dynamic(*world, b2Vec2(0, 0), 0.5f);
	b2FrictionJointDef jd;
	jd.Initialize(ground, puck, b2Vec2(0, 0));
	jd.maxForce = 3.0f;
	jd.maxTorque = 0.2f;
	world->CreateJoint(&jd);
	puck->SetLinearVelocity(b2Vec2(1.2f, -1.6f));
	puck->SetAngularVelocity(3.0f);
	const float linearStep = 3.0f / puck->GetMass() * kDt, angularStep = 0.2f / puck->GetInertia() * kDt;
	world->Step(kDt, 8, 3);
	EXPECT_NEAR(puck->GetLinearVelocity().Length(), 2.0f - linearStep, 1e-4f);
	EXPECT_NEAR(puck->GetLinearVelocity().x / puck->GetLinearVelocity().y, -0.75f, 1e-4f) << "slowed along its path";
	EXPECT_NEAR(puck->GetAngularVelocity(), 3.0f - angularStep, 1e-4f);
	for (int i = 0; i < 600; ++i)
		world->Step(kDt, 8, 3);
	EXPECT_NEAR(puck->GetLinearVelocity().Length(), 0.0f, 1e-5f);
	EXPECT_NEAR(puck->GetAngularVelocity(), 0.0f, 1e-5f);
}

// A gear's prismatic joint may hang from a body of its own, not the ground: here a carrier welded in place
// whose mass sits off its origin. The coordinates still keep their ratio.
TEST(b2GearJoint, APrismaticOnACarrierWithOffCentreMassKeepsTheRatio)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
	b2Body* carrier = AddBody(*world, b2_dynamicBody, b2Vec2(2, 0));
	AddCircle(carrier, 0.25f, 50.0f, b2Vec2(1.0f, 0.5f));
	b2WeldJointDef weld;
	weld.Initialize(ground, carrier, carrier->GetPosition());
	world->CreateJoint(&weld);
	b2Body* wheel = AddBody(*world, b2_dynamicBody, b2Vec2(-2, 0));
	AddCircle(wheel, 0.5f);
	b2Body* slider = AddBody(*world, b2_dynamicBody, b2Vec2(2, 1));
	AddBox(slider, 0.25f, 0.25f);
	b2RevoluteJointDef turn;
	turn.Initialize(ground, wheel, wheel->GetPosition());
	b2RevoluteJoint* j1 = static_cast<b2RevoluteJoint*>(world->CreateJoint(&turn));
	b2PrismaticJointDef slide;
	slide.Initialize(carrier, slider, slider->GetPosition(), b2Vec2(0.6f, 0.8f));
	b2PrismaticJoint* j2 = static_cast<b2PrismaticJoint*>(world->CreateJoint(&slide));
	b2GearJointDef gd;
	gd.bodyA = wheel;
	gd.bodyB = slider;
	gd.joint1 = j1;
	gd.joint2 = j2;
	gd.ratio = 2.0f;
	world->CreateJoint(&gd);
	wheel->SetAngularVelocity(1.0f);
	for (int i = 0; i < 60; ++i)
	{
		world->Step(kDt, 8, 3);
		ASSERT_NEAR(j1->GetJointAngle() + 2.0f * j2->GetJointTranslation(), 0.0f, 2e-3f) << i;
	}
	EXPECT_GT(std::fabs(j1->GetJointAngle()), 0.3f);
}
