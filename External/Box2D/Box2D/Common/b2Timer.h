// Wall-clock timer with microsecond resolution, for the world's step profile.
#pragma once

#include "External/Box2D/Box2D/Common/b2Settings.h"

class b2Timer
{
public:
	b2Timer() { Reset(); }
	void Reset();
	float GetMilliseconds() const;

private:
	long m_startSec;
	long m_startUsec;
};
