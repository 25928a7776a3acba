// World: locking, collision permission, mass from the owner hooks, sensor timing, continuous collision,
// motion caps, free fall, the pyramid and heap use in the steady state.
#include <gtest/gtest.h>

#include "Tests/External/Box2D/Dynamics/b2TestWorld.h"

#include <cmath>

using namespace b2test;

namespace
{
// Owner hooks as the engine's 2D module would answer them: body user data points at the mass,
// a fixture whose user data is &kTrigger is a trigger.
int kTrigger;
struct FakeOwners : b2OwnerHooks
{
	bool IsTrigger(const b2Fixture* fixture) const override { return fixture->GetUserData() == &kTrigger; }
	bool GetBodyMass(const b2Body* body, float* mass) const override
	{
		if (body->GetUserData() == nullptr)
			return false;
		*mass = *static_cast<const float*>(body->GetUserData());
		return true;
	}
};

b2Fixture* AddTrigger(b2Body* body, float hx, float hy, float density, b2Vec2 center)
{
	b2PolygonShape box;
	box.SetAsBox(hx, hy, center, 0.0f);
	b2FixtureDef def;
	def.shape = &box;
	def.density = density;
	def.userData = &kTrigger;
	def.isSensor = true;
	return body->CreateFixture(&def);
}
}

TEST(b2World, EditsInsideACallbackAreRefused)
{
	auto world = MakeWorld();
	b2Body* ground = AddGround(*world);
	b2Body* box = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0.49f));
	AddBox(box, 0.5f, 0.5f);
	b2Body* other = AddBody(*world, b2_dynamicBody, b2Vec2(5, 5));
	AddCircle(other, 0.5f);

	RecordingListener listener;
	int tried = 0;
	listener.onPreSolve = [&](b2Contact*, const b2Manifold*) {
		if (tried++ > 0)
			return;
		EXPECT_TRUE(world->IsLocked());
		b2BodyDef def;
		EXPECT_EQ(world->CreateBody(&def), nullptr);
		b2RevoluteJointDef jd;
		jd.bodyA = ground;
		jd.bodyB = other;
		EXPECT_EQ(world->CreateJoint(&jd), nullptr);
		world->DestroyBody(other);
		EXPECT_EQ(box->CreateFixture(box->GetFixtureList()->GetShape(), 1.0f), nullptr);
	};
	world->SetContactListener(&listener);
	world->Step(kDt, 8, 3);
	EXPECT_GT(tried, 0);
	EXPECT_FALSE(world->IsLocked());
	EXPECT_EQ(world->GetBodyCount(), 3);
	EXPECT_EQ(world->GetJointCount(), 0);
	EXPECT_EQ(box->GetFixtureCount(), 1);

	// Outside a step the same edits go through.
	b2RevoluteJointDef jd;
	jd.bodyA = ground;
	jd.bodyB = other;
	b2Joint* joint = world->CreateJoint(&jd);
	ASSERT_NE(joint, nullptr);
	world->DestroyJoint(joint);
	world->DestroyBody(other);
	EXPECT_EQ(world->GetBodyCount(), 2);
}

TEST(b2World, StaticPairsNeverGetAContactKinematicAndStaticDo)
{
	struct Case
	{
		b2BodyType first, second;
		int contacts;
	};
	const Case cases[] = {{b2_staticBody, b2_staticBody, 0}, {b2_kinematicBody, b2_staticBody, 1},
		{b2_kinematicBody, b2_kinematicBody, 1}, {b2_dynamicBody, b2_staticBody, 1}};
	for (const Case& c : cases)
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		AddBox(AddBody(*world, c.first, b2Vec2(0, 0)), 1, 1);
		AddBox(AddBody(*world, c.second, b2Vec2(0.5f, 0)), 1, 1);
		world->Step(kDt, 8, 3);
		EXPECT_EQ(world->GetContactCount(), c.contacts) << c.first << " " << c.second;
		if (c.contacts > 0)
		{
			EXPECT_TRUE(world->GetContactList()->IsTouching());
		}
	}
}

TEST(b2World, MassComesFromTheOwnerAndTriggersAddNone)
{
	auto world = MakeWorld();
	FakeOwners owners;
	world->SetOwnerHooks(&owners);

	float mass = 3.0f;
	b2BodyDef def;
	def.type = b2_dynamicBody;
	def.position.Set(10, 10);
	def.userData = &mass;
	b2Body* body = world->CreateBody(&def);
	AddCircle(body, 0.5f, 2.0f, b2Vec2(1, 0));
	AddTrigger(body, 1.0f, 1.0f, 50.0f, b2Vec2(-2, 0));
	EXPECT_FLOAT_EQ(body->GetMass(), 3.0f);
	EXPECT_FLOAT_EQ(body->GetLocalCenter().x, 1.0f);
	EXPECT_FLOAT_EQ(body->GetLocalCenter().y, 0.0f);
	// The circle's inertia about its centre, scaled to the owner's mass.
	EXPECT_NEAR(body->GetInverseInertia(), 1.0f / (3.0f * 0.25f / 2.0f), 1e-3f);

	b2Body* onlyTriggers = world->CreateBody(&def);
	AddTrigger(onlyTriggers, 1.0f, 1.0f, 5.0f, b2Vec2(1, 1));
	AddTrigger(onlyTriggers, 0.5f, 0.5f, 5.0f, b2Vec2(-3, 0));
	EXPECT_FLOAT_EQ(onlyTriggers->GetMass(), 3.0f);
	EXPECT_FLOAT_EQ(onlyTriggers->GetInertia(), 1.0f);
	EXPECT_FLOAT_EQ(onlyTriggers->GetInverseInertia(), 1.0f);
	EXPECT_EQ(onlyTriggers->GetLocalCenter(), b2Vec2(0, 0));
	EXPECT_EQ(onlyTriggers->GetWorldCenter(), b2Vec2(10, 10));

	// Without hooks: the density mass, and no trigger.
	world->SetOwnerHooks(nullptr);
	onlyTriggers->ResetMassData();
	EXPECT_NEAR(onlyTriggers->GetMass(), 5.0f * 4.0f + 5.0f * 1.0f, 1e-4f);
}

// An owner mass that is not a positive number is ignored: the body keeps its fixtures' density mass.
TEST(b2World, AnOwnerMassThatIsNoPositiveNumberLeavesTheDensityMass)
{
	auto world = MakeWorld();
	FakeOwners owners;
	world->SetOwnerHooks(&owners);
	const float densityMass = 2.0f * 4.0f;  // a 2 x 2 box of density 2
	const struct
	{
		float owner, expected;
	} cases[] = {
		{3.0f, 3.0f},
		{0.0f, densityMass},
		{-2.0f, densityMass},
		{std::nanf(""), densityMass},
		{INFINITY, densityMass},
	};
	for (const auto& c : cases)
	{
		float mass = c.owner;
		b2BodyDef def;
		def.type = b2_dynamicBody;
		def.userData = &mass;
		b2Body* body = world->CreateBody(&def);
		AddBox(body, 1.0f, 1.0f, 2.0f);
		EXPECT_FLOAT_EQ(body->GetMass(), c.expected) << c.owner;
		EXPECT_FLOAT_EQ(body->GetInertia() / body->GetMass(), 2.0f / 3.0f) << c.owner;
		world->DestroyBody(body);
	}
}

TEST(b2World, FixedRotationKeepsZeroInverseInertiaThroughFixtureChanges)
{
	auto world = MakeWorld();
	b2Body* body = AddBody(*world, b2_dynamicBody, b2Vec2(0, 5));
	body->SetFixedRotation(true);
	EXPECT_EQ(body->GetInverseInertia(), 0.0f);
	b2Fixture* box = AddBox(body, 1, 1, 2.0f, b2Vec2(1, 0));
	EXPECT_EQ(body->GetInverseInertia(), 0.0f);
	AddCircle(body, 0.5f, 1.0f);
	EXPECT_EQ(body->GetInverseInertia(), 0.0f);
	body->DestroyFixture(box);
	EXPECT_EQ(body->GetInverseInertia(), 0.0f);
	body->ApplyTorque(100.0f, true);
	world->Step(kDt, 8, 3);
	EXPECT_EQ(body->GetAngularVelocity(), 0.0f);
	body->SetFixedRotation(false);
	EXPECT_GT(body->GetInverseInertia(), 0.0f);
}

TEST(b2World, SensorMovedIntoAFixtureByTheSolverBeginsInTheSameStep)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	AddBox(AddBody(*world, b2_staticBody, b2Vec2(0, 0)), 0.5f, 0.5f);
	b2Body* mover = AddBody(*world, b2_dynamicBody, b2Vec2(1.05f, 0));
	b2CircleShape circle;
	circle.m_radius = 0.5f;
	b2FixtureDef def;
	def.shape = &circle;
	def.density = 1.0f;
	def.isSensor = true;
	mover->CreateFixture(&def);
	mover->SetLinearVelocity(b2Vec2(-6.0f, 0));  // 0.1 this step, past the 0.05 gap

	RecordingListener listener;
	world->SetContactListener(&listener);
	world->Step(kDt, 8, 3);
	EXPECT_EQ(listener.begins, 1);
	EXPECT_EQ(listener.preSolves, 0);
	EXPECT_NEAR(mover->GetPosition().x, 0.95f, 1e-4f);  // a sensor is not pushed back
}

TEST(b2World, FastBodyTunnelsUnlessItIsABullet)
{
	for (bool bullet : {false, true})
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		AddBox(AddBody(*world, b2_staticBody, b2Vec2(0, 0)), 0.05f, 5.0f);
		b2Body* body = AddBody(*world, b2_dynamicBody, b2Vec2(-3, 0));
		AddBox(body, 0.25f, 0.25f);
		body->SetBullet(bullet);
		body->SetLinearVelocity(b2Vec2(300.0f, 0));  // 5 units a step
		for (int i = 0; i < 10; ++i)
			world->Step(kDt, 8, 3);
		if (bullet)
		{
			EXPECT_LT(body->GetPosition().x, -0.25f) << "bullet";
		}
		else
		{
			EXPECT_GT(body->GetPosition().x, 1.0f) << "non-bullet";
		}
	}
}

// Continuous collision sweeps a bullet against solid fixtures only: a bullet crossing a thin sensor within
// one step passes it untouched, with no contact begun.
TEST(b2World, ABulletCrossesAThinSensorUntouched)
{
	for (bool sensor : {true, false})
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		b2Fixture* wall = AddBox(AddBody(*world, b2_staticBody, b2Vec2(0, 0)), 0.05f, 5.0f);
		wall->SetSensor(sensor);
		b2Body* body = AddBody(*world, b2_dynamicBody, b2Vec2(-3, 0));
		AddBox(body, 0.25f, 0.25f);
		body->SetBullet(true);
		body->SetLinearVelocity(b2Vec2(300.0f, 0));  // 5 units a step
		RecordingListener listener;
		world->SetContactListener(&listener);
		for (int i = 0; i < 10; ++i)
			world->Step(kDt, 8, 3);
		if (sensor)
		{
			EXPECT_EQ(listener.begins, 0) << "sensor";
			EXPECT_GT(body->GetPosition().x, 1.0f) << "sensor";
		}
		else
		{
			EXPECT_EQ(listener.begins, 1) << "solid";
			EXPECT_LT(body->GetPosition().x, -0.25f) << "solid";
		}
	}
}

TEST(b2World, ContactPastEightSubStepsIsLeftForTheRestOfTheStep)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* walls = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
	AddBox(walls, 0.1f, 3.0f, 0.0f, b2Vec2(-1.1f, 0));
	AddBox(walls, 0.1f, 3.0f, 0.0f, b2Vec2(1.1f, 0));
	for (b2Fixture* f = walls->GetFixtureList(); f; f = f->GetNext())
		f->SetRestitution(1.0f);
	b2Body* ball = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0));
	b2Fixture* ballFixture = AddCircle(ball, 0.2f);
	ballFixture->SetRestitution(1.0f);
	ball->SetBullet(true);
	world->Step(kDt, 8, 3);  // contacts with both walls now exist

	ball->SetLinearVelocity(b2Vec2(3000.0f, 0));
	world->Step(kDt, 8, 3);
	int maxCount = 0;
	for (b2Contact* c = world->GetContactList(); c; c = c->GetNext())
		maxCount = std::max(maxCount, c->GetToiCount());
	EXPECT_EQ(maxCount, b2_maxSubSteps + 1);
}

// A bullet sliding on the floor into a sloped wall: the impact's sub-step solves the floor contact with the
// wall's, so the body leaves it the same whether its fixture or the wall's was made first (which decides
// the body's side in the impact's pair). Turned up, the wall stops it against the floor; turned down, it
// throws it up the slope.
TEST(b2World, ABulletsImpactSolvesItsOtherContactsWhicheverFixtureCameFirst)
{
	for (float slope : {0.5f, -0.5f})
	{
		b2Vec2 position[2];
		float angle[2];
		for (int bodyFirst = 0; bodyFirst < 2; ++bodyFirst)
		{
			auto world = MakeWorld();
			b2Body* body = nullptr;
			auto addBody = [&] {
				body = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0.25f));
				AddBox(body, 0.25f, 0.5f);
				body->SetBullet(true);
			};
			if (bodyFirst)
				addBody();
			AddBox(AddBody(*world, b2_staticBody, b2Vec2(0, -0.5f)), 20, 0.5f);
			AddBox(AddBody(*world, b2_staticBody, b2Vec2(3.0f, 2.0f), slope), 0.1f, 2.0f);
			if (!bodyFirst)
				addBody();
			for (int i = 0; i < 30; ++i)
				world->Step(kDt, 8, 3);  // settled on the floor
			body->SetLinearVelocity(b2Vec2(400.0f, -3.0f));
			for (int i = 0; i < 3; ++i)
				world->Step(kDt, 8, 3);
			position[bodyFirst] = body->GetPosition();
			angle[bodyFirst] = body->GetAngle();
		}
		EXPECT_NEAR(position[0].x, position[1].x, 1e-3f) << slope;
		EXPECT_NEAR(position[0].y, position[1].y, 1e-3f) << slope;
		EXPECT_NEAR(angle[0], angle[1], 2e-3f) << slope;
		if (slope > 0)
		{
			EXPECT_NEAR(position[0].x, 3.17f, 0.01f) << "held at the wall's foot";
			EXPECT_NEAR(position[0].y, 0.52f, 0.01f);
		}
		else
			EXPECT_GT(position[0].y, 4.0f) << "thrown up the slope";
	}
}

TEST(b2World, MotionIsCappedPerStep)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* body = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0));
	AddCircle(body, 0.5f);
	body->SetLinearVelocity(b2Vec2(150.0f / kDt, 0));
	world->Step(kDt, 8, 3);
	EXPECT_NEAR(body->GetPosition().x, 100.0f, 1e-3f);
	EXPECT_NEAR(body->GetLinearVelocity().x, 100.0f / kDt, 0.1f);
}

// Destroying a body wakes the sleeping bodies it touched, and only those: a near one whose box merely
// overlaps sleeps on, and a sensor's touch wakes nobody.
TEST(b2World, DestroyingABodyWakesOnlyWhatItTouched)
{
	struct Case
	{
		const char* name;
		float gap;  // between the two boxes' faces
		bool sensor;
		bool wakes;
	};
	for (const Case& c : {Case{"touching", -0.01f, false, true}, Case{"near, not touching", 0.05f, false, false},
						  Case{"a sensor touching", -0.01f, true, false}})
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		b2Body* gone = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0));
		AddBox(gone, 0.5f, 0.5f)->SetSensor(c.sensor);
		b2Body* sleeper = AddBody(*world, b2_dynamicBody, b2Vec2(1 + c.gap, 0));
		AddBox(sleeper, 0.5f, 0.5f);
		world->Step(kDt, 8, 3);
		ASSERT_EQ(1, world->GetContactCount()) << c.name;
		EXPECT_EQ(c.gap < 0, world->GetContactList()->IsTouching()) << c.name;
		sleeper->SetAwake(false);
		world->DestroyBody(gone);
		EXPECT_EQ(c.wakes, sleeper->IsAwake()) << c.name;
	}
}

TEST(b2World, FreeFallMatchesTheSemiImplicitSum)
{
	auto world = MakeWorld(b2Vec2(0, -10.0f));
	// No step timed yet: every figure of the profile is zero.
	const b2Profile& fresh = world->GetProfile();
	for (float figure : {fresh.step, fresh.collide, fresh.solve, fresh.solveInit, fresh.solveVelocity,
						 fresh.solvePosition, fresh.broadphase, fresh.solveTOI})
		EXPECT_EQ(0.0f, figure);
	b2Body* body = AddBody(*world, b2_dynamicBody, b2Vec2(0, 100));
	AddCircle(body, 0.5f);
	const int n = 90;
	for (int i = 0; i < n; ++i)
		world->Step(kDt, 8, 3);
	float expected = 100.0f - 10.0f * kDt * kDt * n * (n + 1) / 2.0f;
	EXPECT_NEAR(body->GetPosition().y, expected, 1e-3f);
	EXPECT_NEAR(body->GetLinearVelocity().y, -10.0f * kDt * n, 1e-4f);
}

TEST(b2World, PyramidSettlesWithoutToppingAndSleeps)
{
	auto world = MakeWorld();
	b2Body* top = BuildPyramid(*world);
	ASSERT_EQ(world->GetBodyCount(), 211);
	const float startX = top->GetPosition().x;
	int stepsToSleep = -1;
	for (int i = 0; i < 600; ++i)
	{
		world->Step(kDt, 8, 3);
		if (AllAsleep(*world))
		{
			stepsToSleep = i + 1;
			break;
		}
	}
	EXPECT_GT(stepsToSleep, 0) << "not asleep within 10 s";
	EXPECT_NEAR(top->GetPosition().x, startX, 0.05f);
	// Rows start 1.25 apart and settle to about one box height each.
	EXPECT_NEAR(top->GetPosition().y, 0.5f + 19.0f * 1.01f, 0.3f);
	RecordProperty("stepsToSleep", stepsToSleep);
}

// Boxes resting apart on one ground are islands of their own that share the ground: a lone box and a
// stack of two elsewhere each settle on it as they would alone.
TEST(b2World, SeparateIslandsOnOneGroundEachRestOnIt)
{
	auto world = MakeWorld();
	AddGround(*world);
	b2Body* bottom = AddBody(*world, b2_dynamicBody, b2Vec2(10.0f, 0.6f));
	AddBox(bottom, 0.5f, 0.5f);
	b2Body* top = AddBody(*world, b2_dynamicBody, b2Vec2(10.0f, 1.7f));
	AddBox(top, 0.5f, 0.5f);
	// Made last, so the solver takes the lone box's island first.
	b2Body* lone = AddBody(*world, b2_dynamicBody, b2Vec2(-10.0f, 0.6f));
	AddBox(lone, 0.5f, 0.5f);
	for (int i = 0; i < 180; ++i)
		world->Step(kDt, 8, 3);
	// A box rests a few slops above what it stands on.
	EXPECT_NEAR(lone->GetPosition().y, 0.5f, 4.0f * b2_linearSlop);
	EXPECT_NEAR(bottom->GetPosition().y, lone->GetPosition().y, b2_linearSlop);
	EXPECT_NEAR(top->GetPosition().y - bottom->GetPosition().y, 1.0f + 3.0f * b2_linearSlop, b2_linearSlop);
	// The stack stays where it was put, upright.
	EXPECT_NEAR(bottom->GetPosition().x, 10.0f, 0.01f);
	EXPECT_NEAR(top->GetPosition().x, 10.0f, 0.01f);
	EXPECT_TRUE(AllAsleep(*world));
}

TEST(b2World, SettledPileStepsWithoutTheSystemHeap)
{
	auto world = MakeWorld();
	BuildPyramid(*world, 8);
	for (int i = 0; i < 120; ++i)
		world->Step(kDt, 8, 3);
	world->SetAllowSleeping(false);  // keep the solver running on every step
	for (int i = 0; i < 10; ++i)
		world->Step(kDt, 8, 3);
	b2AllocStats before = b2GetAllocStats();
	for (int i = 0; i < 60; ++i)
		world->Step(kDt, 8, 3);
	b2AllocStats after = b2GetAllocStats();
	EXPECT_EQ(after.allocCount, before.allocCount);
	EXPECT_EQ(after.freeCount, before.freeCount);
	EXPECT_LE(world->GetStackAllocator().GetMaxAllocation(), b2_stackSize);
}

TEST(b2World, QueriesAndRayCasts)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* a = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
	AddBox(a, 1, 1);
	b2Body* b = AddBody(*world, b2_staticBody, b2Vec2(5, 0));
	AddCircle(b, 1.0f);
	world->Step(kDt, 8, 3);

	struct Query : b2QueryCallback
	{
		bool ReportFixture(b2Fixture* f) override
		{
			found.push_back(f);
			return true;
		}
		std::vector<b2Fixture*> found;
	} query;
	b2AABB box;
	box.lowerBound.Set(3.5f, -0.5f);
	box.upperBound.Set(4.5f, 0.5f);
	world->QueryAABB(&query, box);
	ASSERT_EQ(query.found.size(), 1u);
	EXPECT_EQ(query.found[0]->GetBody(), b);

	struct Closest : b2RayCastCallback
	{
		float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override
		{
			fixture = f;
			point = p;
			normal = n;
			return fraction;
		}
		b2Fixture* fixture = nullptr;
		b2Vec2 point, normal;
	} ray;
	world->RayCast(&ray, b2Vec2(10, 0), b2Vec2(-10, 0));
	ASSERT_NE(ray.fixture, nullptr);
	EXPECT_EQ(ray.fixture->GetBody(), b);
	EXPECT_NEAR(ray.point.x, 6.0f, 1e-5f);
	EXPECT_NEAR(ray.normal.x, 1.0f, 1e-5f);
}

// The default filter: a shared non-zero group decides alone (positive collides, negative never), else each
// side's mask must take the other's category.
TEST(b2World, FilterGroupsThenCategoriesAndMasksDecideWhichFixturesCollide)
{
	struct Case
	{
		b2Filter a, b;
		bool collide;
	};
	auto filter = [](uint16 category, uint16 mask, int16 group) {
		b2Filter f;
		f.categoryBits = category;
		f.maskBits = mask;
		f.groupIndex = group;
		return f;
	};
	const Case cases[] = {
		{filter(0x0001, 0xFFFF, 0), filter(0x0001, 0xFFFF, 0), true},
		{filter(0x0002, 0xFFFF, 0), filter(0x0004, 0xFFFD, 0), false}, // b's mask leaves a's category out
		{filter(0x0002, 0xFFFB, 0), filter(0x0004, 0xFFFF, 0), false}, // a's mask leaves b's category out
		{filter(0x0002, 0x0004, 0), filter(0x0004, 0x0002, 0), true},
		{filter(0x0002, 0x0000, 3), filter(0x0004, 0x0000, 3), true},   // same positive group beats the masks
		{filter(0x0001, 0xFFFF, -3), filter(0x0001, 0xFFFF, -3), false}, // same negative group never
		{filter(0x0001, 0xFFFF, -3), filter(0x0001, 0xFFFF, -4), true},  // different groups: the bits decide
		{filter(0x0001, 0x0000, 2), filter(0x0001, 0xFFFF, -2), false},
	};
	auto world = MakeWorld();
	b2Fixture* a = AddBox(AddBody(*world, b2_dynamicBody, b2Vec2(0, 0)), 0.5f, 0.5f);
	b2Fixture* b = AddBox(AddBody(*world, b2_dynamicBody, b2Vec2(5, 0)), 0.5f, 0.5f);
	b2ContactFilter rule;
	for (const Case& c : cases)
	{
		a->SetFilterData(c.a);
		b->SetFilterData(c.b);
		EXPECT_EQ(c.collide, rule.ShouldCollide(a, b)) << c.a.categoryBits << "/" << c.a.maskBits << "/" << c.a.groupIndex;
		EXPECT_EQ(c.collide, rule.ShouldCollide(b, a)) << c.b.categoryBits << "/" << c.b.maskBits << "/" << c.b.groupIndex;
	}
}

// A filter changed while two fixtures touch ends their contact at the next step; changed back, it returns.
TEST(b2World, ANewFilterOnTouchingFixturesEndsAndRestoresTheirContact)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Fixture* a = AddBox(AddBody(*world, b2_dynamicBody, b2Vec2(0, 0)), 0.5f, 0.5f);
	AddBox(AddBody(*world, b2_dynamicBody, b2Vec2(0.9f, 0)), 0.5f, 0.5f);
	world->Step(kDt, 8, 3);
	ASSERT_EQ(1, world->GetContactCount());
	const b2Filter together = a->GetFilterData();
	b2Filter apart = together;
	apart.maskBits = 0x0000;
	a->SetFilterData(apart);
	world->Step(kDt, 8, 3);
	EXPECT_EQ(0, world->GetContactCount());
	a->SetFilterData(together);
	world->Step(kDt, 8, 3);
	world->Step(kDt, 8, 3);
	EXPECT_EQ(1, world->GetContactCount());
}

// Continuous collision between two round shapes (one point each) away from the origin: a bullet ball
// fired at a still ball from below, or along a slant, stops at its surface instead of passing through.
TEST(b2World, ABulletBallStopsAtAStillBallFarFromTheOrigin)
{
	const struct
	{
		b2Vec2 start, velocity;
	} shots[] = {{b2Vec2(20, -5), b2Vec2(0, 600)}, {b2Vec2(10, -5), b2Vec2(600, 600)}};
	for (const auto& shot : shots)
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		AddCircle(AddBody(*world, b2_staticBody, b2Vec2(20, 5)), 0.5f);
		b2Body* ball = AddBody(*world, b2_dynamicBody, shot.start);
		AddCircle(ball, 0.1f);
		ball->SetBullet(true);
		ball->SetLinearVelocity(shot.velocity); // 10 units a step or more
		for (int i = 0; i < 5; ++i)
			world->Step(kDt, 8, 3);
		EXPECT_LT(ball->GetPosition().y, 5.0f) << shot.start.x;
		EXPECT_GT(b2Distance(ball->GetPosition(), b2Vec2(20, 5)), 0.55f) << shot.start.x;
	}
}

// An impulse at a point spins the body about its own centre of mass, wherever the body stands in the world.
TEST(b2World, AnImpulseAtAPointSpinsAboutTheCentreOfMass)
{
	auto world = b2test::MakeWorld(b2Vec2(0, 0));
	for (const b2Vec2 at : {b2Vec2(0, 0), b2Vec2(3, 0), b2Vec2(-2, 5)})
	{
		b2Body* body = b2test::AddBody(*world, b2_dynamicBody, at);
		b2test::AddBox(body, 0.5f, 0.5f);
		const float invI = 1.0f / body->GetInertia();
		body->ApplyLinearImpulse(b2Vec2(0, 1), at + b2Vec2(1, 0), true);
		EXPECT_NEAR(body->GetAngularVelocity(), invI, 1e-4f * invI) << at.x << "," << at.y;
		EXPECT_NEAR(body->GetLinearVelocity().y, 1.0f / body->GetMass(), 1e-5f);
		world->DestroyBody(body);
	}
}
