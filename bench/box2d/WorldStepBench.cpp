// Step time of the 2D world: the 20-row pyramid (210 boxes) and a pile of 1,000 boxes and circles settling
// on a static floor, 600 steps each from a fresh scene. Reports the median step and the shares of collide,
// solve and time of impact from the world's profile. bench_SceneStepBenchmark has the 3D kit's reference.
#include <benchmark/benchmark.h>

#include "External/Box2D/Box2D/Box2D.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr float kDt = 1.0f / 60.0f;
// At 60 steps per second this is ten simulated seconds.
constexpr int kSteps = 600;

// Row i holds 20 - i boxes, so the rows add up to 210. The one box shape serves them all because
// CreateFixture clones it.
void BuildPyramid(b2World& world)
{
	b2BodyDef groundDef;
	b2Body* ground = world.CreateBody(&groundDef);
	b2EdgeShape edge;
	edge.Set(b2Vec2(-40, 0), b2Vec2(40, 0));
	ground->CreateFixture(&edge, 0.0f);

	b2PolygonShape box;
	box.SetAsBox(0.5f, 0.5f);
	// The first row's centres are at 0.75 with a half height of 0.5, so the boxes begin 0.25 above
	// the ground and drop onto it.
	b2Vec2 x(-7.0f, 0.75f);
	for (int i = 0; i < 20; ++i)
	{
		b2Vec2 y = x;
		for (int j = i; j < 20; ++j)
		{
			b2BodyDef def;
			def.type = b2_dynamicBody;
			def.position = y;
			world.CreateBody(&def)->CreateFixture(&box, 5.0f);
			y += b2Vec2(1.125f, 0.0f);
		}
		// Half the 1.125 spacing sideways centres each box over the gap between two below; the
		// rise of 1.25 leaves 0.25 between rows.
		x += b2Vec2(0.5625f, 1.25f);
	}
}

void BuildPile(b2World& world)
{
	b2BodyDef groundDef;
	b2Body* ground = world.CreateBody(&groundDef);
	b2PolygonShape floor;
	// The floor's top is at y = 0 and the walls' inner faces are at x = -20 and 20, which keeps
	// the pile from spreading away. The shape can be refilled each time because its fixture holds
	// a clone.
	floor.SetAsBox(20.0f, 0.5f, b2Vec2(0, -0.5f), 0.0f);
	ground->CreateFixture(&floor, 0.0f);
	floor.SetAsBox(0.5f, 40.0f, b2Vec2(-20.5f, 40.0f), 0.0f);
	ground->CreateFixture(&floor, 0.0f);
	floor.SetAsBox(0.5f, 40.0f, b2Vec2(20.5f, 40.0f), 0.0f);
	ground->CreateFixture(&floor, 0.0f);

	b2PolygonShape box;
	box.SetAsBox(0.4f, 0.4f);
	b2CircleShape ball;
	ball.m_radius = 0.4f;
	for (int i = 0; i < 1000; ++i)
	{
		b2BodyDef def;
		def.type = b2_dynamicBody;
		// Forty rows of 25, with odd rows shifted by 0.1 so that columns do not balance exactly.
		// Body 26 starts at x = -13.1, y = 2.2. The 1.2 spacing exceeds the 0.8 body width, so
		// nothing overlaps at the start.
		def.position.Set(float(i % 25) * 1.2f - 14.4f + 0.1f * float((i / 25) % 2), 1.0f + float(i / 25) * 1.2f);
		b2Body* body = world.CreateBody(&def);
		b2FixtureDef fd;
		fd.shape = i % 2 ? static_cast<const b2Shape*>(&box) : &ball;
		fd.density = 1.0f;
		fd.friction = 0.6f;
		body->CreateFixture(&fd);
	}
}

// Building and destroying the world happen with the timer paused, so the reported time covers the
// stepping loop. The counters come from the world's own profile and pool the steps of all
// iterations.
void RunScene(benchmark::State& state, void (*build)(b2World&))
{
	std::vector<double> stepMs;
	double collide = 0, solve = 0, toi = 0, total = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		b2ResetTuningValues();
		auto world = std::make_unique<b2World>(b2Vec2(0, -10));
		build(*world);
		state.ResumeTiming();
		for (int i = 0; i < kSteps; ++i)
		{
			world->Step(kDt, 8, 3);
			// The profile describes the latest step only, so it has to be read after each one.
			const b2Profile& p = world->GetProfile();
			stepMs.push_back(p.step);
			collide += p.collide;
			solve += p.solve;
			toi += p.solveTOI;
			total += p.step;
		}
		state.PauseTiming();
		world.reset();
		state.ResumeTiming();
	}
	// Only the middle element needs to be in its sorted place, so a full sort is avoided. Three
	// iterations give 1,800 samples, and the one at index 900 is reported.
	std::nth_element(stepMs.begin(), stepMs.begin() + stepMs.size() / 2, stepMs.end());
	state.counters["median_step_ms"] = stepMs[stepMs.size() / 2];
	state.counters["mean_step_ms"] = total / double(stepMs.size());
	// The shares are fractions of the whole step time, which also includes work outside these
	// three phases, so they need not add up to 1.
	state.counters["collide_share"] = collide / total;
	state.counters["solve_share"] = solve / total;
	state.counters["toi_share"] = toi / total;
}

void BM_Pyramid20Rows600Steps(benchmark::State& state)
{
	RunScene(state, BuildPyramid);
}
BENCHMARK(BM_Pyramid20Rows600Steps)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Pile1000Bodies600Steps(benchmark::State& state)
{
	RunScene(state, BuildPile);
}
BENCHMARK(BM_Pile1000Bodies600Steps)->Unit(benchmark::kMillisecond)->Iterations(3);
}

BENCHMARK_MAIN();
