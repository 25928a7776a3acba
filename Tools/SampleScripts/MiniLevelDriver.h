// MiniLevelDriver: stands in for the in-game screen controller on the game's mini level. It keeps the run
// flags at running, hands each tap to the avatar as a press, and says in the log what a run shows: the
// tap with the quavel's resting height, and at the death the highest point the quavel reached after the
// tap and how far above the quavel the camera target then stands. A game state that has not read its save
// table gets an empty one, so the level's sounds can ask for the mute settings.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace sample
{
const char* const kMiniLevelDriverClass = "MiniLevelDriver";

class MiniLevelDriver : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<MiniLevelDriver>& b);
    void Ctor();

    void Awake();
    void Start();
    void Update();
    void OnDestroy();
    void HearDeath();

    // What the run showed (run time only).
    int32_t taps;
    int32_t deaths;
    float resting;
    float highest;
    float targetAboveQuavelAtDeath;

private:
    void Say(const std::string& what);
};

void RegisterMiniLevelDriver();
} // namespace sample
