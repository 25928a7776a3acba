// RealTime: the kit's clock on the engine's unscaled time, so kit animations keep running while the game's
// time scale is 0.
#pragma once

#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"

namespace kit
{
class RealTime : public api::DuruZizezodov
{
public:
    // Seconds since start-up, not affected by the time scale.
    static float get_time() { return api::Time::get_unscaledTime(); }
    // The last frame's duration in seconds, not affected by the time scale.
    static float get_deltaTime() { return api::Time::get_unscaledDeltaTime(); }
};
} // namespace kit
