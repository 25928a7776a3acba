// `VeltoEngine.Time` and `VeltoEngine.Random`: static services whose members forward to internal calls.
// Time reads and sets the time manager; Random draws from the bindings' process-wide generator.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace api
{
class Time : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Time>& b);
    static float get_time();
    static float get_deltaTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_fixedDeltaTime();
    static float get_timeScale();
    // Outside [0, 100] logs an error and keeps the old scale.
    static void set_timeScale(float value);
    static int32_t get_frameCount();
    static float get_realtimeSinceStartup();
};

class Random : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Random>& b);
    static void set_seed(int32_t value);
    // In [0, 1], both ends reachable.
    static float get_value();
    static float Range(float min, float max);
    // From min up to but excluding max; min > max gives max + 1 to min; min == max gives min without a draw.
    static int32_t Range(int32_t min, int32_t max) { return RandomRangeInt(min, max); }
    static int32_t RandomRangeInt(int32_t min, int32_t max);
    static Vector3 get_insideUnitSphere();
};

void RegisterScriptClasses_TimeRandom();
} // namespace api
