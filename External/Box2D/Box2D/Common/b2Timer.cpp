// Wall-clock timer: profile timings measure real work, so this reads the host clock directly.
#include "External/Box2D/Box2D/Common/b2Timer.h"

#include <sys/time.h>

void b2Timer::Reset()
{
	timeval t;
	gettimeofday(&t, nullptr);
	m_startSec = long(t.tv_sec);
	m_startUsec = long(t.tv_usec);
}

float b2Timer::GetMilliseconds() const
{
	timeval t;
	gettimeofday(&t, nullptr);
	return float(long(t.tv_sec) - m_startSec) * 1000.0f + float(long(t.tv_usec) - m_startUsec) * 0.001f;
}
