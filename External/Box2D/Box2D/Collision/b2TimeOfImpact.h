// Time of impact of two moving convex shape children by conservative advancement.
#pragma once

#include "External/Box2D/Box2D/Collision/b2Distance.h"

struct b2TOIInput
{
	b2DistanceProxy proxyA;
	b2DistanceProxy proxyB;
	b2Sweep sweepA;
	b2Sweep sweepB;
	float tMax;  // fraction of the step
};

struct b2TOIOutput
{
	enum State
	{
		e_unknown,
		e_failed,
		e_overlapped,
		e_touching,
		e_separated
	};

	State state;
	float t;
};

void b2TimeOfImpact(b2TOIOutput* output, const b2TOIInput* input);
