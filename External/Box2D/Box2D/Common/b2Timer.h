// Timer for the world's step profile, in milliseconds.
#pragma once

#include "External/Box2D/Box2D/Common/b2Settings.h"

class b2Timer
{
public:
	b2Timer() { Reset(); }
	void Reset();
	float GetMilliseconds() const;

private:
	uint64_t m_start;
};
