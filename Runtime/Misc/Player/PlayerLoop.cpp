// PlayerLoop: the ordered steps of one pass; every subsystem joins through its slots of the module hooks.
#include "Runtime/Misc/Player/PlayerLoop.h"

#include <chrono>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Runs one pass of the player: device check, frame start, zero or more fixed steps, behaviours,
// rendering updates, drawing and end of frame. PlayerLoop drives the pass and the helpers call the
// hook slots in a fixed order, so moving a call changes what later subsystems see. Depending on
// the device's present mode, a picture is shown right after drawing or at the start of the next
// pass, with a pending flag carrying it across. Phase timers add to shared frame statistics, which
// each present clears.
bool s_InsidePlayerLoop = false;
// True while a drawn picture waits to be shown; presenting, a lost device or a resolution change
// clears it.
bool s_PresentPending = false;
// While false, the next drawn picture is presented right after drawing in every present mode.
bool s_FirstPresentDone = false;
FrameStats s_FrameStats = {};

inline void CallHook(PlayerLoopHookSlot slot)
{
    CallPlayerLoopHook(slot);
}

// Counts in the steady clock's own ticks, whose length depends on the library. The clock never
// runs backwards, so a difference cannot wrap below zero.
uint64_t Now()
{
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Adds the time spent in its scope to one of the frame statistics' sums.
class PhaseTimer
{
public:
    // Keeps a reference and adds on leaving the scope, so several scopes in one frame can share a
    // sum, as the behaviour updates do.
    explicit PhaseTimer(uint64_t& sum) : m_Sum(sum), m_Start(Now()) {}
    ~PhaseTimer() { m_Sum += Now() - m_Start; }

private:
    uint64_t& m_Sum;
    uint64_t m_Start;
};

struct InsideLoopScope
{
    // Tied to the scope so that every early return of the loop clears the flag.
    InsideLoopScope() { s_InsidePlayerLoop = true; }
    ~InsideLoopScope() { s_InsidePlayerLoop = false; }
};

void FixedStep(bool firstStep)
{
    // Once per pass, however many fixed steps follow.
    if (firstStep)
        CallHook(kPlayerLoopHookPhysicsResetInterpolatedTransformPosition);
    if (IAudio* audio = GetIAudio())
        audio->FixedUpdate();
    {
        PhaseTimer timer(s_FrameStats.fixedBehaviourTime);
        CallHook(kPlayerLoopHookFixedBehaviourUpdate);
    }
    {
        PhaseTimer timer(s_FrameStats.animationTime);
        CallHook(kPlayerLoopHookAnimatorFixedUpdateFKMove);
        CallHook(kPlayerLoopHookLegacyAnimationUpdate);
    }
    {
        PhaseTimer timer(s_FrameStats.fixedPhysicsTime);
        CallHook(kPlayerLoopHookPhysicsFixedUpdate);
        CallHook(kPlayerLoopHookPhysics2DFixedUpdate);
    }
    // Waits until both physics updates have run; the forward part of the animation ran before
    // them.
    CallHook(kPlayerLoopHookAnimatorFixedUpdateRetargetIKWrite);
    PhaseTimer timer(s_FrameStats.delayedCallTime);
    CallHook(kPlayerLoopHookDelayedCallsFixedStep);
}

// Frame start up to the fixed steps (the time update, streams, input, frame-start delayed calls).
void FrameStart(bool performRendering)
{
    CallHook(kPlayerLoopHookUpdateTime);
    CallHook(kPlayerLoopHookReserved);
    CallHook(kPlayerLoopHookUpdateStreamsAndPreload);
    if (performRendering)
        CallHook(kPlayerLoopHookRollVisibilityOver);
    CallHook(kPlayerLoopHookCollectRenderGarbage);
    CallHook(kPlayerLoopHookUpdateCanvasRectTransform);
    CallHook(kPlayerLoopHookProcessInput);
    CallHook(kPlayerLoopHookDelayedCallsFrameStart);
    if (AskPlayerLoopQuery(kPlayerLoopQueryTimeIsStopped))
        CallHook(kPlayerLoopHookPhysicsRefreshWhenPaused);
    CallHook(kPlayerLoopHookDeliverPlatformEvents);
}

void BehaviourSteps()
{
    CallHook(kPlayerLoopHookNavMeshUpdate);
    {
        PhaseTimer timer(s_FrameStats.behaviourTime);
        CallHook(kPlayerLoopHookBehaviourUpdate);
    }
    {
        PhaseTimer timer(s_FrameStats.delayedCallTime);
        CallHook(kPlayerLoopHookDelayedCallsAfterUpdate);
    }
    {
        PhaseTimer timer(s_FrameStats.animationTime);
        CallHook(kPlayerLoopHookAnimatorUpdateFKMove);
        CallHook(kPlayerLoopHookLegacyAnimationUpdate);
        CallHook(kPlayerLoopHookAnimatorUpdateRetargetIKWrite);
    }
    CallHook(kPlayerLoopHookParticlesBeginUpdate);
    {
        // Late behaviours run after the animation steps, so they come after this pass's animation
        // writes.
        PhaseTimer timer(s_FrameStats.behaviourTime);
        CallHook(kPlayerLoopHookLateBehaviourUpdate);
    }
    PhaseTimer timer(s_FrameStats.delayedCallTime);
    // The same slot a second time, now for calls due after the late update.
    CallHook(kPlayerLoopHookDelayedCallsAfterUpdate);
}

// Asked again at each step that needs the device: a step before it may have lost it.
bool CanRender(GfxDevice& device, bool performRendering)
{
    return performRendering && device.IsValidState();
}

void RenderingUpdates(GfxDevice& device, bool performRendering, PlayerLoopHook* hook)
{
    if (IAudio* audio = GetIAudio())
        audio->Update();
    CallHook(kPlayerLoopHookLegacyParticlesUpdate);
    if (CanRender(device, performRendering))
        CallHook(kPlayerLoopHookPhysicsSkinnedClothUpdate);
    CallHook(kPlayerLoopHookParticlesEndUpdateAndRenderers);
    // The caller's hook runs twice per pass, here before skinning and again after the update
    // manager; null is allowed.
    if (hook != nullptr)
        hook->Invoke();
    if (CanRender(device, performRendering))
    {
        PhaseTimer timer(s_FrameStats.skinningTime);
        CallHook(kPlayerLoopHookUpdateSkinnedMeshes);
    }
    CallHook(kPlayerLoopHookUpdateSubstances);
    CallHook(kPlayerLoopHookDeliverPluginMessages);
    CallHook(kPlayerLoopHookUpdateManagerUpdate);
    if (hook != nullptr)
        hook->Invoke();
    if (CanRender(device, performRendering))
        if (IAudio* audio = GetIAudio())
            audio->UpdateVideoTextures();
    CallHook(kPlayerLoopHookAlignCanvasRectTransformWithCamera);
    CallHook(kPlayerLoopHookWillRenderCanvases);
    CallHook(kPlayerLoopHookCanvasManagerEmitWorldGeometry);
    CallHook(kPlayerLoopHookCanvasmanagerEmitScreenSpaceCameraGeometry);
}

void EndOfFrame(bool hadTextInput)
{
    CallHook(kPlayerLoopHookHandleShadersWithErrors);
    CallHook(kPlayerLoopHookClearIntermediateRenderers);
    if (AskPlayerLoopQuery(kPlayerLoopQueryApplyResolutionRequest))
    {
        // The picture drawn before the change is no longer presented, and the next one is shown
        // straight after drawing.
        s_PresentPending = false;
        s_FirstPresentDone = false;
    }
    CallHook(kPlayerLoopHookInputEndOfFrame);
    CallHook(kPlayerLoopHookAdvanceFontFrame);
    CallHook(kPlayerLoopHookCollectTextMeshes);
    // Acts only when a text field took the input during this pass: false before the GUI events and
    // true now resets the axes, true at both points does not.
    if (!hadTextInput && AskPlayerLoopQuery(kPlayerLoopQueryHasTextFieldInput))
        CallHook(kPlayerLoopHookResetInputAxes);
    CallHook(kPlayerLoopHookEndOfFrameMaintenance);
    // Every pass, whatever modules joined: the temporary allocator grows here after a frame that
    // overflowed it.
    GetMemoryManager().FrameMaintenance(false);
}
} // namespace

bool PlayerLoop(bool batchMode, bool performRendering, PlayerLoopHook* hook)
{
    if (s_InsidePlayerLoop)
    {
        // Returns before the scope object exists, so the outer pass keeps its flag. The result is
        // true because false stands for a lost device.
        ErrorString("PlayerLoop called recursively!");
        return true;
    }
    InsideLoopScope inside;

    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
    {
        // Without a device there is nothing to draw on; treat it like a lost device.
        LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
        return false;
    }
    if (!device->IsValidState())
    {
        // A picture drawn before the loss is dropped even if the device recovers just below.
        s_PresentPending = false;
        if (!device->HandleInvalidState())
        {
            LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
            return false;
        }
    }

    if (!batchMode)
        CallHook(kPlayerLoopHookProcessMouseInWindow);
    // Read once, so the early and late present decisions of a pass agree.
    const int presentMode = device->GetPresentMode();
    if (presentMode == GfxDevice::kPresentBeforeUpdate)
    {
        if (!batchMode && s_PresentPending)
            PresentAndSync();
        device->ResetFrameStats();
    }

    FrameStart(performRendering);

    int fixedSteps = 0;
    // Three true answers give FixedStep(true), then false twice, and a count of 3. If the first
    // answer is false, no step runs and the count is 0.
    while (AskPlayerLoopQuery(kPlayerLoopQueryStepFixedTime))
        FixedStep(fixedSteps++ == 0);
    s_FrameStats.fixedUpdateCount = fixedSteps;

    CallHook(kPlayerLoopHookPhysicsUpdate);
    CallHook(kPlayerLoopHookPhysics2DUpdate);
    // Sampled before the GUI events, for EndOfFrame to compare with.
    const bool hadTextInput = AskPlayerLoopQuery(kPlayerLoopQueryHasTextFieldInput);
    CallHook(kPlayerLoopHookSendGUIEvents);
    const BuildSettings* build = GetBuildSettingsPtr();
    if (build != nullptr && build->usesOnMouseEvents)
        CallHook(kPlayerLoopHookSendMouseEvents);
    BehaviourSteps();

    RenderingUpdates(*device, performRendering, hook);

    if (performRendering)
    {
        PhaseTimer timer(s_FrameStats.renderTime);
        if (!batchMode)
            PlayerRender(false);
        // Runs in batch mode too, where nothing is drawn or presented. Otherwise it comes after
        // the drawing and before the frame is closed.
        CallHook(kPlayerLoopHookDelayedCallsEndOfFrame);
        if (!batchMode)
        {
            if (device->IsInsideFrame())
                device->EndFrame();
            PresentAfterDraw(presentMode);
        }
    }

    EndOfFrame(hadTextInput);

    if (presentMode == GfxDevice::kPresentAfterDraw)
        device->ResetFrameStats();
    return true;
}

void PlayerRender(bool present)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr)
        return;
    if (!device->IsInsideFrame())
        device->BeginFrame();
    // Leaves without marking a picture as pending when the device cannot be recovered.
    if (!device->IsValidState() && !device->HandleInvalidState())
    {
        LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
        return;
    }
    CallHook(kPlayerLoopHookRenderCameras);
    CallHook(kPlayerLoopHookCanvasManagerRenderOverlays);
    CallHook(kPlayerLoopHookRepaintGUI);
    s_PresentPending = true;
    if (present)
    {
        // The loop passes false and closes the frame itself, because its end-of-frame calls must
        // come in between.
        device->EndFrame();
        PresentAndSync();
    }
}

void PresentAndSync()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->PresentFrame();
    // Cleared along with the statistics even when there is no device to present on.
    s_PresentPending = false;
    s_FrameStats = FrameStats();
}

void PresentAfterDraw(int presentMode)
{
    // With kPresentBeforeUpdate the first picture is shown here, the second stays pending and is
    // shown at the start of the third pass.
    if (presentMode == GfxDevice::kPresentAfterDraw || !s_FirstPresentDone)
        PresentAndSync();
    s_FirstPresentDone = true;
}

const FrameStats& GetFrameStats()
{
    // A reference to the live sums, which change during a pass and return to zero at each present.
    return s_FrameStats;
}

void ResetPlayerLoopState()
{
    // The inside-loop flag is left out, since its scope object clears it.
    s_PresentPending = false;
    s_FirstPresentDone = false;
    s_FrameStats = FrameStats();
}
