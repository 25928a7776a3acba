// Tuning values of the 2D physics core: build-time constants and the thirteen run-time values that the
// project's 2D physics settings overwrite, plus the allocation and log hooks.
#pragma once

#include <cstddef>
#include <cstdint>

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using uint8 = std::uint8_t;
using uint16 = std::uint16_t;
using uint32 = std::uint32_t;
using float32 = float;
using float64 = double;

#define B2_NOT_USED(x) ((void)(x))

constexpr float b2_maxFloat = 3.4028235e38f;
constexpr float b2_epsilon = 1.1920929e-7f;
constexpr float b2_pi = 3.14159265359f;

// Collision
constexpr int32 b2_maxManifoldPoints = 2;
constexpr int32 b2_maxPolygonVertices = 8;
constexpr float b2_aabbExtension = 0.1f;       // fat AABB margin
constexpr float b2_aabbMultiplier = 2.0f;      // moved proxies are stretched by this × displacement
constexpr float b2_linearSlop = 0.005f;
constexpr float b2_angularSlop = 2.0f / 180.0f * b2_pi;

// Dynamics
constexpr int32 b2_maxSubSteps = 8;
constexpr int32 b2_maxTOIContacts = 32;

// Run-time tuning values; see b2ResetTuningValues for their initial table.
extern float b2_polygonRadius;
extern float b2_velocityThreshold;
extern float b2_maxLinearCorrection;
extern float b2_maxAngularCorrection;
extern float b2_maxTranslation;
extern float b2_maxTranslationSquared;
extern float b2_maxRotation;
extern float b2_maxRotationSquared;
extern float b2_baumgarte;
extern float b2_toiBaugarte;
extern float b2_timeToSleep;
extern float b2_linearSleepTolerance;
extern float b2_angularSleepTolerance;

// Puts every run-time tuning value back to its initial value (tests; the settings object overwrites them).
void b2ResetTuningValues();

// The core's only heap hooks: the plain system heap, outside the engine's labelled memory manager.
void* b2Alloc(int32 size);
void b2Free(void* mem);

// How often the core went to the system heap (process-wide, for tests and benchmarks).
struct b2AllocStats
{
	uint64_t allocCount;
	uint64_t freeCount;
	int32 lastAllocSize;
};
b2AllocStats b2GetAllocStats();

// Prints to standard output.
void b2Log(const char* string, ...);

struct b2Version
{
	int32 major;
	int32 minor;
	int32 revision;
};
extern b2Version b2_version;
