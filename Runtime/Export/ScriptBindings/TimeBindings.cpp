// Native bindings of Time (the time manager's clocks) and Random (the script generator, process-wide and
// unlocked: scripts draw from the main thread only).
#include <cmath>
#include <ctime>

#include "Runtime/Export/ScriptBindings/ScriptingRandom.h"

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Random.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Seeded once with the calendar time so each run differs until a script sets the seed.
Rand gScriptingRand(uint32_t(std::time(nullptr)));

float Time_Get_Custom_PropTime()
{
    // Float resolution shrinks as the clock grows: from 131072 seconds on, neighbouring values are
    // 1/64 second apart.
    return float(GetTimeManager().GetCurTime());
}

float Time_Get_Custom_PropDeltaTime()
{
    return GetTimeManager().GetDeltaTime();
}

float Time_Get_Custom_PropUnscaledTime()
{
    return float(GetTimeManager().GetRealtimeStartOfFrame());
}

float Time_Get_Custom_PropUnscaledDeltaTime()
{
    return float(GetTimeManager().GetUnscaledDeltaTime());
}

float Time_Get_Custom_PropFixedDeltaTime()
{
    return GetTimeManager().GetFixedDeltaTime();
}

float Time_Get_Custom_PropTimeScale()
{
    return GetTimeManager().GetTimeScale();
}

void Time_Set_Custom_PropTimeScale(float value)
{
    // Written so NaN fails the test too.
    if (!(value >= 0.0f && value <= 100.0f))
    {
        // A refused value is logged and dropped, so the earlier scale stays in force; 0 and 100
        // themselves pass.
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
        return;
    }
    GetTimeManager().SetTimeScale(value);
}

int Time_Get_Custom_PropFrameCount()
{
    return GetTimeManager().GetFrameCount();
}

float Time_Get_Custom_PropRealtimeSinceStartup()
{
    return float(GetTimeManager().GetRealtime());
}

void Random_Set_Custom_PropSeed(int seed)
{
    // The cast keeps the bits, so -1 seeds as 4294967295. The generator is shared, so this
    // restarts the sequence for the value, range and sphere draws alike.
    gScriptingRand.SetSeed(uint32_t(seed));
}

float Random_Get_Custom_PropValue()
{
    return gScriptingRand.GetFloat();
}

float Random_CUSTOM_Range(float min, float max)
{
    // The draw weights min, not max: Range(2, 6) with a draw of 0.25 gives 0.5 + 4.5 = 5. Swapping
    // the weights would change the results scripts get from a known seed.
    const float r = gScriptingRand.GetFloat();
    return r * min + (1.0f - r) * max;
}

int Random_CUSTOM_RandomRangeInt(int min, int max)
{
    if (min < max)
    {
        // Subtracting as unsigned keeps wide ranges from overflowing: -2000000000 to 2000000000
        // gives a span of 4000000000, too large for an int.
        const uint32_t span = uint32_t(max) - uint32_t(min);
        // The remainder is below span, so max is never returned: for -3 to 2 the span is 5, and a
        // draw of 12 leaves 2, giving -1.
        return int(uint32_t(min) + gScriptingRand.Get() % span);
    }
    if (min > max)
    {
        // Reversed bounds count down from min and still leave out max: 5 to 2 gives 5, 4 or 3.
        const uint32_t span = uint32_t(min) - uint32_t(max);
        return int(uint32_t(min) - gScriptingRand.Get() % span);
    }
    // Equal bounds return without a draw, which avoids a remainder by zero and leaves the sequence
    // where it was.
    return min;
}

Vector3f Random_Get_Custom_PropInsideUnitSphere()
{
    // Three draws are used, in the order height, angle, radius; another order would give different
    // points for the same seed.
    const float r1 = gScriptingRand.GetFloat();
    const float z = (1.0f - r1) - r1;
    const float r2 = gScriptingRand.GetFloat();
    const float angle = r2 * 0.0f + (1.0f - r2) * 6.2831855f;
    // Radius of the unit sphere's circle at height z: 0.6 gives 0.8. An even height with an even
    // angle spreads directions evenly.
    const float s = std::sqrt(1.0f - z * z);
    const float x = s * std::cos(angle);
    const float y = s * std::sin(angle);
    // Volume grows with the cube of the radius, so the cube root keeps points from crowding at the
    // centre: a draw of 0.125 gives 0.5.
    const float radius = std::pow(gScriptingRand.GetFloat(), 0.33333334f);
    return Vector3f(x * radius, y * radius, radius * z);
}
} // namespace

// Reseeds the same generator the script bindings draw from, so a seed set later by a script
// replaces this one.
void SeedScriptingRandom(uint32_t calendarSeconds) { gScriptingRand.SetSeed(calendarSeconds); }

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Export/ScriptBindings/TimeInternalCalls.inc"
#undef INTERNAL_CALL
