// Small builders shared by the world, contact and joint tests of the 2D physics core.
#pragma once

#include "External/Box2D/Box2D/Box2D.h"

#include <functional>
#include <memory>
#include <vector>

namespace b2test
{
// Gives the tests a fixed time step, builders for worlds, bodies, fixtures and whole scenes, and a
// listener that counts its calls. A test makes a world, adds a body, hangs fixtures on it and then
// steps. The world owns the bodies and fixtures, so the returned raw pointers end with it or with
// their destruction.
constexpr float kDt = 1.0f / 60.0f;

inline std::unique_ptr<b2World> MakeWorld(b2Vec2 gravity = b2Vec2(0.0f, -10.0f))
{
	// The reset takes no world, so it acts on shared values: a test that tunes them must do so
	// after its last MakeWorld call.
	b2ResetTuningValues();
	return std::make_unique<b2World>(gravity);
}

inline b2Body* AddBody(b2World& world, b2BodyType type, b2Vec2 position, float angle = 0.0f)
{
	b2BodyDef def;
	def.type = type;
	def.position = position;
	def.angle = angle;
	return world.CreateBody(&def);
}

// hx and hy are half extents, so 0.5 and 0.5 make a unit box of mass 1 at density 1. The local
// shape may go out of scope because CreateFixture clones it.
inline b2Fixture* AddBox(b2Body* body, float hx, float hy, float density = 1.0f, b2Vec2 center = b2Vec2(0, 0),
	float friction = 0.6f)
{
	b2PolygonShape box;
	box.SetAsBox(hx, hy, center, 0.0f);
	b2FixtureDef def;
	def.shape = &box;
	def.density = density;
	def.friction = friction;
	return body->CreateFixture(&def);
}

inline b2Fixture* AddCircle(b2Body* body, float radius, float density = 1.0f, b2Vec2 center = b2Vec2(0, 0))
{
	b2CircleShape circle;
	circle.m_radius = radius;
	circle.m_p = center;
	b2FixtureDef def;
	def.shape = &circle;
	def.density = density;
	return body->CreateFixture(&def);
}

// A static ground: an edge along y = 0 from -40 to 40.
inline b2Body* AddGround(b2World& world)
{
	b2Body* ground = AddBody(world, b2_staticBody, b2Vec2(0, 0));
	b2EdgeShape edge;
	edge.Set(b2Vec2(-40.0f, 0.0f), b2Vec2(40.0f, 0.0f));
	ground->CreateFixture(&edge, 0.0f);
	return ground;
}

// The classic 20-row pyramid of 0.5 × 0.5 half-extent boxes on an edge ground; returns the top box.
inline b2Body* BuildPyramid(b2World& world, int rows = 20)
{
	AddGround(world);
	b2Vec2 x(-7.0f, 0.75f);
	const b2Vec2 deltaX(0.5625f, 1.25f);
	const b2Vec2 deltaY(1.125f, 0.0f);
	b2Body* top = nullptr;
	// Row i holds rows - i boxes, 210 for 20 rows, each row shifted by half a box spacing. The
	// last box made is the top one; zero rows return null.
	for (int i = 0; i < rows; ++i)
	{
		b2Vec2 y = x;
		for (int j = i; j < rows; ++j)
		{
			top = AddBody(world, b2_dynamicBody, y);
			AddBox(top, 0.5f, 0.5f, 5.0f);
			y += deltaY;
		}
		x += deltaX;
	}
	return top;
}

// Records every listener call.
struct RecordingListener : b2ContactListener
{
	void BeginContact(b2Contact* c) override
	{
		++begins;
		beginPoints.push_back(c->GetManifold()->pointCount);
	}
	void EndContact(b2Contact*) override { ++ends; }
	void PreSolve(b2Contact* c, const b2Manifold* oldManifold) override
	{
		++preSolves;
		// Calling an empty std::function throws, so the hook is optional.
		if (onPreSolve)
			onPreSolve(c, oldManifold);
	}
	void PostSolve(b2Contact*, const b2ContactImpulse*) override { ++postSolves; }

	int begins = 0, ends = 0, preSolves = 0, postSolves = 0;
	std::vector<int> beginPoints;
	std::function<void(b2Contact*, const b2Manifold*)> onPreSolve;
};

// Static and kinematic bodies are ignored, so a world without dynamic bodies counts as asleep.
inline bool AllAsleep(const b2World& world)
{
	for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext())
		if (b->GetType() == b2_dynamicBody && b->IsAwake())
			return false;
	return true;
}
}
