// Per-step records: the profile of the last step, the time step and what solvers receive.
#pragma once

#include "External/Box2D/Box2D/Common/b2Math.h"

// Timings of the world's last step, milliseconds.
struct b2Profile
{
	float step;
	float collide;
	float solve;
	float solveInit;
	float solveVelocity;
	float solvePosition;
	float broadphase;
	float solveTOI;
};

struct b2TimeStep
{
	float dt;
	float inv_dt;   // 0 when dt <= 0
	float dtRatio;  // previous inverse dt × dt; scales warm-start impulses
	int32 velocityIterations;
	int32 positionIterations;
	bool warmStarting;
};

struct b2Position
{
	b2Vec2 c;
	float a;
};

struct b2Velocity
{
	b2Vec2 v;
	float w;
};

struct b2SolverData
{
	b2TimeStep step;
	b2Position* positions;
	b2Velocity* velocities;
};
