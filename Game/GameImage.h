// The game's script image ("Assembly-CSharp.dll"): its class list and the start order of its scripts.
#pragma once

#include <string_view>

namespace game
{

// A script's place in the start order; lower starts first, 0 for scripts not in the table.
struct ScriptExecutionOrder
{
    const char* className;
    int order;
};
inline constexpr ScriptExecutionOrder kScriptExecutionOrders[] = {
    {"GameState", -100}, {"Skins", -90},          {"Showroom", -80}, {"StartPlatform", -70}, {"Generator", -60},
    {"CameraCtrl", -60}, {"DeathSomething", -60}, {"Music", -50},    {"Scores", -40},
};
int ExecutionOrderOf(std::string_view className);

// Registers every class of the image, bases first; the runtime calls it once at start-up.
void RegisterGameClasses();
// Puts the game's class-wide values back to their first values.
void ResetGameStatics();

} // namespace game
