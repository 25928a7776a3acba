// Run-time tuning values, heap hooks and the log hook.
#include "External/Box2D/Box2D/Common/b2Settings.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

// Defines the mutable global tuning values, and wraps malloc, free and vprintf for the library.
// The heap hooks update atomic counters that b2GetAllocStats reads back.
b2Version b2_version = {2, 3, 0};

float b2_polygonRadius = 0.01f;
float b2_velocityThreshold = 1.0f;
float b2_maxLinearCorrection = 0.2f;
float b2_maxAngularCorrection = 0.13962634f;
float b2_maxTranslation = 100.0f;
// Must remain the square of b2_maxTranslation, here 100 * 100; the rotation pair follows the same
// rule.
float b2_maxTranslationSquared = 10000.0f;
float b2_maxRotation = 157.07964f;
float b2_maxRotationSquared = 24674.012f;
float b2_baumgarte = 0.2f;
float b2_toiBaugarte = 0.75f;
float b2_timeToSleep = 0.5f;
float b2_linearSleepTolerance = 0.01f;
float b2_angularSleepTolerance = 0.034906585f;

// Repeats the initializers above, so a changed default must be edited in both places.
void b2ResetTuningValues()
{
	b2_polygonRadius = 0.01f;
	b2_velocityThreshold = 1.0f;
	b2_maxLinearCorrection = 0.2f;
	b2_maxAngularCorrection = 0.13962634f;
	b2_maxTranslation = 100.0f;
	b2_maxTranslationSquared = 10000.0f;
	b2_maxRotation = 157.07964f;
	b2_maxRotationSquared = 24674.012f;
	b2_baumgarte = 0.2f;
	b2_toiBaugarte = 0.75f;
	b2_timeToSleep = 0.5f;
	b2_linearSleepTolerance = 0.01f;
	b2_angularSleepTolerance = 0.034906585f;
}

namespace
{
std::atomic<uint64_t> s_allocCount{0};
std::atomic<uint64_t> s_freeCount{0};
std::atomic<int32> s_lastAllocSize{0};
}

void* b2Alloc(int32 size)
{
	s_allocCount.fetch_add(1, std::memory_order_relaxed);
	s_lastAllocSize.store(size, std::memory_order_relaxed);
	// Sizes of zero or less still request one byte, since malloc(0) may return null.
	return std::malloc(size > 0 ? size_t(size) : 1);
}

void b2Free(void* mem)
{
	// Null is ignored before counting, so only real releases are counted.
	if (mem == nullptr)
		return;
	s_freeCount.fetch_add(1, std::memory_order_relaxed);
	std::free(mem);
}

b2AllocStats b2GetAllocStats()
{
	// Three separate loads, so concurrent allocations can fall between them.
	return {s_allocCount.load(), s_freeCount.load(), s_lastAllocSize.load()};
}

// Takes printf-style arguments, which must match the format string.
void b2Log(const char* string, ...)
{
	va_list args;
	va_start(args, string);
	std::vprintf(string, args);
	va_end(args);
}
