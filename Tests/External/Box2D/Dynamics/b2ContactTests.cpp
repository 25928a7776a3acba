// Contacts and the island solver: sensor reports, end reports on destruction, feature keys and warm-start
// impulses, restitution threshold, material mixing, early end of position iterations, warm starting off.
#include <gtest/gtest.h>

#include "Tests/External/Box2D/Dynamics/b2TestWorld.h"

#include <cmath>

using namespace b2test;

// Builds small worlds, steps them at kDt and checks what the listener, the contact list and the
// bodies show afterwards. The impulse tests hang a KeyTrace on the listener's pre-solve hook,
// where the old and the new manifold can be compared before the solver runs. The island tests
// compare whole runs: LiftAfterOneStep measures one correction, while BuildScene, Take and
// Difference copy a running state into a new world and measure how far two worlds drift apart.
// Listeners are attached before the step whose calls they count.
TEST(b2Contact, SensorContactHasNoPointsWakesNothingAndGetsNoPreSolve)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2BodyDef sleeperDef;
	sleeperDef.type = b2_dynamicBody;
	sleeperDef.awake = false;
	b2Body* sleeper = world->CreateBody(&sleeperDef);
	AddBox(sleeper, 0.5f, 0.5f);

	b2Body* sensorBody = AddBody(*world, b2_kinematicBody, b2Vec2(-3, 0));
	b2CircleShape circle;
	circle.m_radius = 0.5f;
	b2FixtureDef def;
	def.shape = &circle;
	def.isSensor = true;
	sensorBody->CreateFixture(&def);
	// At 3 units a second the sensor moves 0.05 a step, from x = -3 to 3 in 120 steps. It overlaps
	// the box between about x = -1 and 1, so one begin and one end both fall inside the loop.
	sensorBody->SetLinearVelocity(b2Vec2(3.0f, 0));

	RecordingListener listener;
	int maxPoints = 0;
	world->SetContactListener(&listener);
	for (int i = 0; i < 120; ++i)
	{
		world->Step(kDt, 8, 3);
		for (b2Contact* c = world->GetContactList(); c; c = c->GetNext())
			maxPoints = std::max(maxPoints, c->GetManifold()->pointCount);
		EXPECT_FALSE(sleeper->IsAwake()) << "step " << i;
	}
	EXPECT_EQ(listener.begins, 1);
	EXPECT_EQ(listener.ends, 1);
	EXPECT_EQ(listener.preSolves, 0);
	EXPECT_EQ(listener.postSolves, 0);
	EXPECT_EQ(maxPoints, 0);
	EXPECT_EQ(listener.beginPoints, std::vector<int>{0});
}

TEST(b2Contact, DestroyingABodyEndsEachTouchingContact)
{
	auto world = MakeWorld();
	AddGround(*world);
	b2Body* middle = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0.5f));
	AddBox(middle, 0.5f, 0.5f);
	// Centres 0.995 apart with half-widths of 0.5 overlap by 0.005, so each neighbour touches the
	// middle box from the first step. With the ground that makes three contacts; the neighbours'
	// own ground contacts must not be ended.
	AddBox(AddBody(*world, b2_dynamicBody, b2Vec2(0.995f, 0.5f)), 0.5f, 0.5f);
	AddBox(AddBody(*world, b2_dynamicBody, b2Vec2(-0.995f, 0.5f)), 0.5f, 0.5f);
	RecordingListener listener;
	world->SetContactListener(&listener);
	world->Step(kDt, 8, 3);
	int touching = 0;
	for (b2ContactEdge* ce = middle->GetContactList(); ce; ce = ce->next)
		touching += ce->contact->IsTouching() ? 1 : 0;
	ASSERT_EQ(touching, 3);
	// Ends counted during the step are subtracted, so only those reported from inside DestroyBody
	// remain.
	int endsBefore = listener.ends;
	world->DestroyBody(middle);
	EXPECT_EQ(listener.ends - endsBefore, 3);
}

namespace
{
// Collects key and impulse pairs for steps where the contact had one point before and after. The
// first touch is left out because its old manifold is empty. At pre-solve the new impulse is what
// was carried over from the old point, not yet a solver result.
struct KeyTrace
{
	struct Entry
	{
		uint32 oldKey, newKey;
		float oldImpulse, newImpulse;
	};
	void operator()(b2Contact* c, const b2Manifold* old)
	{
		const b2Manifold* m = c->GetManifold();
		if (old->pointCount == 1 && m->pointCount == 1)
			entries.push_back({old->points[0].id.key, m->points[0].id.key, old->points[0].normalImpulse,
				m->points[0].normalImpulse});
	}
	std::vector<Entry> entries;
};
}

TEST(b2Contact, CircleOnPolygonKeepsKeyZeroAndItsImpulseAcrossFaces)
{
	auto world = MakeWorld();
	b2Body* block = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
	AddBox(block, 1.0f, 1.0f);
	b2Body* ball = AddBody(*world, b2_dynamicBody, b2Vec2(0.5f, 1.25f));
	AddCircle(ball, 0.25f);
	ball->SetLinearVelocity(b2Vec2(2.0f, 0));

	RecordingListener listener;
	KeyTrace trace;
	// std::function copies its target, so passing trace directly would fill a hidden copy and
	// leave trace.entries empty. std::ref also means trace has to outlive the steps.
	listener.onPreSolve = std::ref(trace);
	world->SetContactListener(&listener);
	for (int i = 0; i < 60; ++i)
		world->Step(kDt, 8, 3);
	ASSERT_GT(ball->GetPosition().x, 1.0f);  // rolled over the corner
	ASSERT_GT(trace.entries.size(), 10u);
	int carried = 0;
	for (const KeyTrace::Entry& e : trace.entries)
	{
		EXPECT_EQ(e.oldKey, 0u);
		EXPECT_EQ(e.newKey, 0u);
		EXPECT_EQ(e.newImpulse, e.oldImpulse);
		// Equal impulses would prove nothing if all were zero, so at least one carried value must
		// be positive.
		carried += e.oldImpulse > 0.0f ? 1 : 0;
	}
	EXPECT_GT(carried, 0);
}

TEST(b2Contact, CircleOnAnEdgeStartsFromZeroWhenItEntersAVertexRegion)
{
	auto world = MakeWorld();
	b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
	b2EdgeShape edge;
	// The edge ends at x = 1 with nothing beyond it. The ball starts at 0.5 and rolls past that
	// end, where the nearest feature changes from the edge's face to its second vertex, index 1.
	edge.Set(b2Vec2(-2, 0), b2Vec2(1, 0));
	ground->CreateFixture(&edge, 0.0f);
	b2Body* ball = AddBody(*world, b2_dynamicBody, b2Vec2(0.5f, 0.25f));
	AddCircle(ball, 0.25f);
	ball->SetLinearVelocity(b2Vec2(2.0f, 0));

	RecordingListener listener;
	KeyTrace trace;
	listener.onPreSolve = std::ref(trace);
	world->SetContactListener(&listener);
	for (int i = 0; i < 40; ++i)
		world->Step(kDt, 8, 3);

	bool sawChange = false;
	for (const KeyTrace::Entry& e : trace.entries)
	{
		if (e.oldKey == e.newKey)
		{
			EXPECT_EQ(e.newImpulse, e.oldImpulse);
			continue;
		}
		// A changed key finds no match in the old manifold, so the new point starts at zero
		// although the old one carried load. The key is then unpacked through the b2ContactID
		// union to see which feature took over.
		sawChange = true;
		EXPECT_GT(e.oldImpulse, 0.0f);
		EXPECT_EQ(e.newImpulse, 0.0f);
		b2ContactID id;
		id.key = e.newKey;
		EXPECT_EQ(id.cf.typeA, b2ContactFeature::e_vertex);
		EXPECT_EQ(id.cf.indexA, 1);
	}
	EXPECT_TRUE(sawChange);
}

TEST(b2Contact, RestitutionOnlyAboveTheThresholdSpeed)
{
	struct Case
	{
		float speed;
		float expectedVy;
	};
	// Speed 1 sits exactly on the threshold and must not bounce, so the ball stops; at 2 it
	// returns with full speed. The floor's restitution of 1 is enough, since the larger of the two
	// values counts.
	const Case cases[] = {{1.0f, 0.0f}, {2.0f, 2.0f}};
	for (const Case& c : cases)
	{
		auto world = MakeWorld(b2Vec2(0, 0));
		b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
		b2Fixture* floor = AddBox(ground, 5.0f, 0.5f);
		floor->SetRestitution(1.0f);
		// Places the ball where its surface just meets the box's skin, so the first step already
		// solves the contact.
		b2Body* ball = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0.5f + 0.25f + b2_polygonRadius));
		AddCircle(ball, 0.25f);
		ball->SetLinearVelocity(b2Vec2(0, -c.speed));
		world->Step(kDt, 8, 3);
		EXPECT_NEAR(ball->GetLinearVelocity().y, c.expectedVy, 1e-4f) << c.speed;
	}
}

TEST(b2Contact, FrictionAndRestitutionMixing)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Fixture* a = AddBox(AddBody(*world, b2_staticBody, b2Vec2(0, 0)), 1, 1);
	b2Fixture* b = AddBox(AddBody(*world, b2_dynamicBody, b2Vec2(0.5f, 0)), 1, 1);
	// Materials are set before the first step because the contact mixes them when it is created.
	// Friction is the geometric mean, sqrt(0.4 × 0.9) = 0.6, and restitution the larger value,
	// max(0.2, 0.5) = 0.5.
	a->SetFriction(0.4f);
	a->SetRestitution(0.2f);
	b->SetFriction(0.9f);
	b->SetRestitution(0.5f);
	world->Step(kDt, 8, 3);
	ASSERT_EQ(world->GetContactCount(), 1);
	EXPECT_FLOAT_EQ(world->GetContactList()->GetFriction(), 0.6f);
	EXPECT_FLOAT_EQ(world->GetContactList()->GetRestitution(), 0.5f);
}

namespace
{
// A box resting 0.01 into a static floor, no gravity: one position iteration lifts it by
// 0.2 × (0.01 − 0.005) = 0.001 at its first point and 0.2 × (0.009 − 0.005) = 0.0008 at its second;
// further iterations would lift it more.
float LiftAfterOneStep(int positionIterations, bool withFailingJoint)
{
	auto world = MakeWorld(b2Vec2(0, 0));
	b2Body* ground = AddBody(*world, b2_staticBody, b2Vec2(0, 0));
	AddBox(ground, 5.0f, 0.5f);
	const float y0 = 0.5f + 0.5f + 2.0f * b2_polygonRadius - 0.01f;
	b2Body* box = AddBody(*world, b2_dynamicBody, b2Vec2(0, y0));
	b2Fixture* f = AddBox(box, 0.5f, 0.5f);
	f->SetFriction(0.0f);
	// Without rotation each point's correction lifts the whole box straight up, so the lifts of
	// both points simply add.
	box->SetFixedRotation(true);
	if (withFailingJoint)
	{
		// A rigid distance joint far from its length, pulling along x only.
		b2Body* partner = AddBody(*world, b2_dynamicBody, b2Vec2(3, y0));
		AddCircle(partner, 0.1f);
		b2DistanceJointDef jd;
		jd.Initialize(box, partner, box->GetPosition(), partner->GetPosition());
		// Has to follow Initialize, which sets the length to the anchor distance of 3. The joint
		// then starts 1 unit out of tolerance.
		jd.length = 2.0f;
		world->CreateJoint(&jd);
	}
	world->Step(kDt, 8, positionIterations);
	return box->GetPosition().y - y0;
}
}

TEST(b2Island, PositionIterationsStopOnceEverythingIsWithinTolerance)
{
	float once = LiftAfterOneStep(1, false);
	EXPECT_NEAR(once, 0.0018f, 1e-5f);
	// The 0.01 overlap is already within what the contact solver accepts, so a limit of ten still
	// ends after one iteration and gives the identical result. With the joint, a second iteration
	// starts at depth 0.0082, and its first point alone adds 0.2 × 0.0032 = 0.00064, passing
	// 0.002.
	EXPECT_EQ(LiftAfterOneStep(10, false), once);
	// A joint that is not yet within tolerance keeps the contacts iterating.
	EXPECT_GT(LiftAfterOneStep(10, true), 0.002f);
}

namespace
{
struct Snapshot
{
	std::vector<b2Vec2> positions, velocities;
	std::vector<float> angles, spins;
};

// Three boxes stacked on a floor and a two-link pendulum beside them.
std::unique_ptr<b2World> BuildScene(const Snapshot* from, bool warmStarting)
{
	auto world = MakeWorld();
	world->SetWarmStarting(warmStarting);
	// A sleeping body would drop out of the solver and hide any effect of stored impulses.
	world->SetAllowSleeping(false);
	b2Body* ground = AddGround(*world);
	std::vector<b2Body*> bodies;
	for (int i = 0; i < 3; ++i)
	{
		bodies.push_back(AddBody(*world, b2_dynamicBody, b2Vec2(0, 0.5f + 1.02f * i)));
		AddBox(bodies.back(), 0.5f, 0.5f);
	}
	b2Body* previous = ground;
	for (int i = 0; i < 2; ++i)
	{
		bodies.push_back(AddBody(*world, b2_dynamicBody, b2Vec2(5.0f + i, 5)));
		AddBox(bodies.back(), 0.5f, 0.1f);
		b2RevoluteJointDef jd;
		jd.Initialize(previous, bodies.back(), b2Vec2(4.5f + i, 5));
		world->CreateJoint(&jd);
		previous = bodies.back();
	}
	// The state is applied after the joints are made, so their local anchors come from the same
	// starting pose in every world. Index i means the same body here and in Take, three boxes and
	// then two links.
	if (from != nullptr)
	{
		for (size_t i = 0; i < bodies.size(); ++i)
		{
			bodies[i]->SetTransform(from->positions[i], from->angles[i]);
			bodies[i]->SetLinearVelocity(from->velocities[i]);
			bodies[i]->SetAngularVelocity(from->spins[i]);
		}
	}
	return world;
}

Snapshot Take(const b2World& world)
{
	// Bodies are listed newest first; the scene's bodies are the five newest.
	std::vector<const b2Body*> bodies;
	for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
		if (b->GetType() == b2_dynamicBody)
			bodies.insert(bodies.begin(), b);
	Snapshot s;
	for (const b2Body* b : bodies)
	{
		s.positions.push_back(b->GetPosition());
		s.angles.push_back(b->GetAngle());
		s.velocities.push_back(b->GetLinearVelocity());
		s.spins.push_back(b->GetAngularVelocity());
	}
	return s;
}

// Returns the largest single gap in position, velocity or spin. Both snapshots must hold the same
// bodies in the same order.
float Difference(const Snapshot& a, const Snapshot& b)
{
	float d = 0.0f;
	for (size_t i = 0; i < a.positions.size(); ++i)
	{
		d = std::max(d, (a.positions[i] - b.positions[i]).Length());
		d = std::max(d, (a.velocities[i] - b.velocities[i]).Length());
		d = std::max(d, std::fabs(a.spins[i] - b.spins[i]));
	}
	return d;
}
}

TEST(b2Island, WithWarmStartingOffEveryStepStartsFromZeroImpulses)
{
	for (bool warm : {false, true})
	{
		auto world = BuildScene(nullptr, warm);
		// Two velocity iterations leave the solver short of convergence, so the impulses it starts
		// from still show in the result.
		for (int i = 0; i < 30; ++i)
			world->Step(kDt, 2, 3);
		Snapshot state = Take(*world);
		// A fresh world with the same state has no stored impulses.
		auto fresh = BuildScene(&state, warm);
		fresh->Step(kDt, 2, 3);  // its contacts appear in this step
		auto again = BuildScene(&state, warm);
		again->Step(kDt, 2, 3);
		// Two identical rebuilds must agree exactly; otherwise a later difference could be mere
		// noise.
		ASSERT_EQ(Difference(Take(*fresh), Take(*again)), 0.0f);

		// Step the original once from the same state.
		auto original = BuildScene(nullptr, warm);
		// Replays the 30 steps and takes one more, so its last step starts from the saved state
		// but with the impulses of step 30 still stored.
		for (int i = 0; i < 31; ++i)
			original->Step(kDt, 2, 3);
		float d = Difference(Take(*original), Take(*fresh));
		if (warm)
		{
			EXPECT_GT(d, 1e-5f) << "warm-started impulses should change the outcome";
		}
		else
		{
			EXPECT_LT(d, 1e-5f);
		}
	}
}

// A needle standing on the ground touches it at points nearly on top of each other: the solver takes one of
// them alone, and the needle stays upright, resting at its height (both skins apart) and still.
TEST(b2Contact, ANeedleOnItsEndRestsUprightOnNearlyRedundantPoints)
{
	auto world = MakeWorld();
	AddGround(*world);
	b2Body* needle = AddBody(*world, b2_dynamicBody, b2Vec2(0, 0.5f + 0.02f));
	// Density 1000 gives 0.001 × 1 × 1000 = mass 1. The points lie only 0.0005 either side of the
	// centre, so their equations are almost the same and solving them as a pair would be
	// ill-conditioned.
	AddBox(needle, 0.0005f, 0.5f, 1000.0f);
	for (int i = 0; i < 120; ++i)
	{
		world->Step(kDt, 8, 3);
		ASSERT_TRUE(needle->GetPosition().IsValid()) << i;
		ASSERT_NE(needle->GetContactList(), nullptr) << i;
	}
	EXPECT_NEAR(needle->GetAngle(), 0.0f, 1e-3f);
	EXPECT_NEAR(needle->GetPosition().x, 0.0f, 1e-3f);
	EXPECT_NEAR(needle->GetPosition().y, 0.5f + 2.0f * b2_polygonRadius, b2_linearSlop);
	EXPECT_NEAR(needle->GetLinearVelocity().y, 0.0f, 1e-3f);
}
