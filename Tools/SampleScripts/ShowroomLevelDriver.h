// ShowroomLevelDriver: stands in for the in-game screen controller on the game tests' showroom level. It
// hands presses, drags and releases to the showroom as the controller does before the start tap, and the
// "u" key to the unlock button (topping the coins up to the price first: the level has no coins to pick
// up). It says in the log what the showroom did: each new selection with the view's place, each release,
// each crafting's start and completion with the coins then.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace sample
{
const char* const kShowroomLevelDriverClass = "ShowroomLevelDriver";

class ShowroomLevelDriver : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<ShowroomLevelDriver>& b);
    void Ctor();

    void Update();

    // What the run showed (run time only).
    int32_t lastSelected;
    bool wasCrafting;
    api::Vector3 lastMouse;

private:
    void Say(const std::string& what);
    void HandlePointer();
};

void RegisterShowroomLevelDriver();
} // namespace sample
