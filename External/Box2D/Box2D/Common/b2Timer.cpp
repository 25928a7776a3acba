// Timer on the platform clock, so a virtual clock in tests and headless runs governs it as it does every
// other time reading (the host clock is monotonic, nanosecond ticks).
#include "External/Box2D/Box2D/Common/b2Timer.h"

#include "Runtime/Utilities/PlatformClock.h"

void b2Timer::Reset()
{
	m_start = GetPlatformClock().GetTicks();
}

float b2Timer::GetMilliseconds() const
{
	PlatformClock& clock = GetPlatformClock();
	uint64_t elapsed = clock.GetTicks() - m_start;
	PlatformTimebase timebase = clock.GetTimebase();
	double nanoseconds = double(elapsed) * double(timebase.numerator) / double(timebase.denominator);
	return float(nanoseconds * 1e-6);
}
