// PlayerLoop: one pass of the engine's frame, its render and present steps and the frame statistics.
#pragma once

#include <cstdint>

class GfxDevice;

// Called after the renderers update and again after the update manager.
class PlayerLoopHook
{
public:
    virtual ~PlayerLoopHook() {}
    virtual void Invoke() = 0;
};

struct FrameStats
{
    uint64_t fixedBehaviourTime;
    uint64_t fixedPhysicsTime;
    uint64_t behaviourTime;
    uint64_t delayedCallTime;
    uint64_t skinningTime;
    uint64_t animationTime;
    uint64_t renderTime;
    int fixedUpdateCount;
};

// False only when the frame was skipped because the graphics device is lost.
bool PlayerLoop(bool batchMode = false, bool performRendering = true, PlayerLoopHook* hook = nullptr);
void PlayerRender(bool present);
void PresentAndSync();
void PresentAfterDraw(int presentMode);
const FrameStats& GetFrameStats();

// Forgets the present and first-present state (start-up, tests).
void ResetPlayerLoopState();
