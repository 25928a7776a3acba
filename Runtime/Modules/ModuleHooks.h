// ModuleHooks: the one table of slots through which modules join the player loop and the engine's
// start-up, clean-up and level loading. A module fills its slots when it registers; the core calls a
// slot only when it is filled, so it never depends on a module at link time.
#pragma once

typedef void (*PlayerLoopCallback)();
typedef bool (*PlayerLoopQueryCallback)();

enum PlayerLoopHookSlot
{
#define PLAYER_LOOP_HOOK(name) kPlayerLoopHook##name,
#define PLAYER_LOOP_QUERY(name)
#define ENGINE_STEP(name)
#include "Runtime/Modules/ModuleHooks.inc"
#undef PLAYER_LOOP_HOOK
#undef PLAYER_LOOP_QUERY
#undef ENGINE_STEP
    kPlayerLoopHookCount
};

enum PlayerLoopQuerySlot
{
#define PLAYER_LOOP_HOOK(name)
#define PLAYER_LOOP_QUERY(name) kPlayerLoopQuery##name,
#define ENGINE_STEP(name)
#include "Runtime/Modules/ModuleHooks.inc"
#undef PLAYER_LOOP_HOOK
#undef PLAYER_LOOP_QUERY
#undef ENGINE_STEP
    kPlayerLoopQueryCount
};

enum EngineStepSlot
{
#define PLAYER_LOOP_HOOK(name)
#define PLAYER_LOOP_QUERY(name)
#define ENGINE_STEP(name) kEngineStep##name,
#include "Runtime/Modules/ModuleHooks.inc"
#undef PLAYER_LOOP_HOOK
#undef PLAYER_LOOP_QUERY
#undef ENGINE_STEP
    kEngineStepCount
};

// The module hooks of the pass keep their fixed slot numbers.
static_assert(kPlayerLoopHookReserved == 20, "the pass's module hooks are slots 0 to 20");

// Plain data: copying it saves and restores every slot (tests put fakes in and take them out again).
struct ModuleHooks
{
    PlayerLoopCallback playerLoop[kPlayerLoopHookCount];
    PlayerLoopQueryCallback queries[kPlayerLoopQueryCount];
    PlayerLoopCallback engineSteps[kEngineStepCount];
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
