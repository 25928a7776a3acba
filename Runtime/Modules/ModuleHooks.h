// ModuleHooks: the one table of slots through which modules join the player loop and the engine's
// start-up, clean-up and level loading. A module fills its slots when it registers; the core calls a
// slot only when it is filled, so it never depends on a module at link time. The slots are listed once,
// in ModuleHooks.inc.
#pragma once

#include <string>

class AwakeFromLoadQueue;

typedef void (*PlayerLoopCallback)();
typedef bool (*PlayerLoopQueryCallback)();
typedef void (*LevelLoadCallback)(int levelIndex, const std::string& levelPath, AwakeFromLoadQueue& queue);


// One enumeration per kind of slot: each expands its own kind of ModuleHooks.inc and skips the others.
#define PLAYER_LOOP_QUERY(name)
#define ENGINE_STEP(name)
#define ENGINE_QUERY(name)
#define LEVEL_LOAD_STEP(name)
enum PlayerLoopHookSlot
{
#define PLAYER_LOOP_HOOK(name) kPlayerLoopHook##name,
#include "Runtime/Modules/ModuleHooks.inc"
#undef PLAYER_LOOP_HOOK
    kPlayerLoopHookCount
};
#define PLAYER_LOOP_HOOK(name)
#undef PLAYER_LOOP_QUERY
enum PlayerLoopQuerySlot
{
#define PLAYER_LOOP_QUERY(name) kPlayerLoopQuery##name,
#include "Runtime/Modules/ModuleHooks.inc"
#undef PLAYER_LOOP_QUERY
    kPlayerLoopQueryCount
};
#define PLAYER_LOOP_QUERY(name)
#undef ENGINE_STEP
enum EngineStepSlot
{
#define ENGINE_STEP(name) kEngineStep##name,
#include "Runtime/Modules/ModuleHooks.inc"
#undef ENGINE_STEP
    kEngineStepCount
};
#define ENGINE_STEP(name)
#undef ENGINE_QUERY
enum EngineQuerySlot
{
#define ENGINE_QUERY(name) kEngineQuery##name,
#include "Runtime/Modules/ModuleHooks.inc"
#undef ENGINE_QUERY
    kEngineQueryCount
};
#define ENGINE_QUERY(name)
#undef LEVEL_LOAD_STEP
enum LevelLoadSlot
{
#define LEVEL_LOAD_STEP(name) kLevelLoad##name,
#include "Runtime/Modules/ModuleHooks.inc"
#undef LEVEL_LOAD_STEP
    kLevelLoadCount
};
#undef PLAYER_LOOP_HOOK
#undef PLAYER_LOOP_QUERY
#undef ENGINE_STEP
#undef ENGINE_QUERY

// The module hooks of the pass keep their fixed slot numbers.
static_assert(kPlayerLoopHookReserved == 20, "the pass's module hooks are slots 0 to 20");

// Plain data: copying it saves and restores every slot (tests put fakes in and take them out again).
struct ModuleHooks
{
    PlayerLoopCallback playerLoop[kPlayerLoopHookCount];
    PlayerLoopQueryCallback queries[kPlayerLoopQueryCount];
    PlayerLoopCallback engineSteps[kEngineStepCount];
    PlayerLoopQueryCallback engineQueries[kEngineQueryCount];
    LevelLoadCallback levelLoad[kLevelLoadCount];
};

// The process's table; every slot is empty at process start.
ModuleHooks& GetModuleHooks();

inline void CallPlayerLoopHook(PlayerLoopHookSlot slot)
{
    if (PlayerLoopCallback hook = GetModuleHooks().playerLoop[slot])
        hook();
}

inline bool AskPlayerLoopQuery(PlayerLoopQuerySlot slot)
{
    PlayerLoopQueryCallback query = GetModuleHooks().queries[slot];
    return query != nullptr && query();
}

inline void RunEngineStep(EngineStepSlot slot)
{
    if (PlayerLoopCallback step = GetModuleHooks().engineSteps[slot])
        step();
}

// False when the slot is empty: a step nobody provides has not succeeded.
inline bool RunEngineQuery(EngineQuerySlot slot)
{
    PlayerLoopQueryCallback query = GetModuleHooks().engineQueries[slot];
    return query != nullptr && query();
}

inline void RunLevelLoadStep(LevelLoadSlot slot, int levelIndex, const std::string& levelPath,
                             AwakeFromLoadQueue& queue)
{
    if (LevelLoadCallback step = GetModuleHooks().levelLoad[slot])
        step(levelIndex, levelPath, queue);
}
