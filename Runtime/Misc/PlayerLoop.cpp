// PlayerLoop: the ordered steps of one pass; optional modules join through gPlayerLoopCallbacks.
#include "Runtime/Misc/PlayerLoop.h"

#include <chrono>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerLoopCallbacks.h"
#include "Runtime/Misc/PlayerLoopSystems.h"
#include "Runtime/Utilities/LogAssert.h"

// Runs one engine frame in a fixed order: frame start, fixed steps, behaviours, rendering updates,
// drawing, end of frame. The steps go either to the replaceable PlayerLoopSystems or to nullable
// hooks in this global table. Drawing and presenting are separate: PlayerRender marks a picture as
// pending, and the present mode decides whether it is shown at the end of that pass or at the
// start of the next. Timings add up in one shared statistics block, which presenting clears.
PlayerLoopCallbacks gPlayerLoopCallbacks = {};

namespace
{
bool s_InsidePlayerLoop = false;
// True from a completed draw until the next present; a lost device or a resolution change also
// drops the pending picture.
bool s_PresentPending = false;
// While false, the next PresentAfterDraw presents whatever the mode is.
bool s_FirstPresentDone = false;
FrameStats s_FrameStats = {};

// Delayed-call modes run by the pass.
const int kDelayedFixedStep = 1;
// Runs twice in a pass, after the behaviours and again after the late behaviours.
const int kDelayedAfterUpdate = 2;
const int kDelayedFrameStart = 4;
const int kDelayedEndOfFrame = 32;

inline void CallHook(PlayerLoopCallback hook)
{
    if (hook != nullptr)
        hook();
}

uint64_t Now()
{
    // Raw clock ticks, so the sums are in the clock's own period and not in a fixed unit such as
    // milliseconds.
    return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
}

// Adds the time spent in its scope to one of the frame statistics' sums.
class PhaseTimer
{
public:
    explicit PhaseTimer(uint64_t& sum) : m_Sum(sum), m_Start(Now()) {}
    // The time is added on leaving the scope, so the bare braces in the steps below mark exactly
    // what is measured.
    ~PhaseTimer() { m_Sum += Now() - m_Start; }

private:
    uint64_t& m_Sum;
    uint64_t m_Start;
};

struct InsideLoopScope
{
    InsideLoopScope() { s_InsidePlayerLoop = true; }
    ~InsideLoopScope() { s_InsidePlayerLoop = false; }
};

void FixedStep(PlayerLoopSystems& systems, bool firstStep)
{
    PlayerLoopCallbacks& hooks = gPlayerLoopCallbacks;
    // Once per pass, ahead of everything else in the first step: three fixed steps still give one
    // reset.
    if (firstStep)
        CallHook(hooks.PhysicsResetInterpolatedTransformPosition);
    if (IAudio* audio = GetIAudio())
        audio->FixedUpdate();
    {
        PhaseTimer timer(s_FrameStats.fixedBehaviourTime);
        systems.FixedBehaviourUpdate();
    }
    {
        PhaseTimer timer(s_FrameStats.animationTime);
        CallHook(hooks.AnimatorFixedUpdateFKMove);
        // BehaviourSteps calls this same hook again, so a pass with two fixed steps runs it three
        // times.
        CallHook(hooks.LegacyAnimationUpdate);
    }
    {
        PhaseTimer timer(s_FrameStats.fixedPhysicsTime);
        CallHook(hooks.PhysicsFixedUpdate);
        CallHook(hooks.Physics2DFixedUpdate);
    }
    // Comes after both physics hooks, so the write follows this step's simulation, while the FK
    // move above precedes it.
    CallHook(hooks.AnimatorFixedUpdateRetargetIKWrite);
    PhaseTimer timer(s_FrameStats.delayedCallTime);
    systems.RunDelayedCalls(kDelayedFixedStep);
}

// Frame start up to the fixed steps (the time update, streams, input, frame-start delayed calls).
void FrameStart(PlayerLoopSystems& systems, bool performRendering)
{
    PlayerLoopCallbacks& hooks = gPlayerLoopCallbacks;
    systems.UpdateTime();
    CallHook(hooks.Reserved);
    systems.UpdateStreamsAndPreload();
    if (performRendering)
        systems.RollVisibilityOver();
    systems.CollectRenderGarbage();
    CallHook(hooks.UpdateCanvasRectTransform);
    systems.ProcessInput();
    systems.RunDelayedCalls(kDelayedFrameStart);
    // Compares with a tiny threshold instead of exact zero: a scale of 0 counts as paused, 0.5
    // does not.
    if (systems.GetTimeScale() < 1e-6f)
        CallHook(hooks.PhysicsRefreshWhenPaused);
    systems.DeliverPlatformEvents();
}

void BehaviourSteps(PlayerLoopSystems& systems)
{
    PlayerLoopCallbacks& hooks = gPlayerLoopCallbacks;
    CallHook(hooks.NavMeshUpdate);
    {
        PhaseTimer timer(s_FrameStats.behaviourTime);
        systems.BehaviourUpdate();
    }
    {
        PhaseTimer timer(s_FrameStats.delayedCallTime);
        systems.RunDelayedCalls(kDelayedAfterUpdate);
    }
    {
        PhaseTimer timer(s_FrameStats.animationTime);
        CallHook(hooks.AnimatorUpdateFKMove);
        CallHook(hooks.LegacyAnimationUpdate);
        CallHook(hooks.AnimatorUpdateRetargetIKWrite);
    }
    // Opens the particle update that RenderingUpdates closes; the late behaviours and their
    // delayed calls run in between.
    systems.ParticlesBeginUpdate();
    {
        PhaseTimer timer(s_FrameStats.behaviourTime);
        systems.LateBehaviourUpdate();
    }
    PhaseTimer timer(s_FrameStats.delayedCallTime);
    systems.RunDelayedCalls(kDelayedAfterUpdate);
}

// Without a renderable device only cloth, skinning and video textures are skipped; audio,
// particles, both hook calls and the canvas steps still run.
void RenderingUpdates(PlayerLoopSystems& systems, bool renderable, PlayerLoopHook* hook)
{
    PlayerLoopCallbacks& hooks = gPlayerLoopCallbacks;
    if (IAudio* audio = GetIAudio())
        audio->Update();
    systems.LegacyParticlesUpdate();
    if (renderable)
        CallHook(hooks.PhysicsSkinnedClothUpdate);
    systems.ParticlesEndUpdateAndRenderers();
    if (hook != nullptr)
        hook->Invoke();
    if (renderable)
    {
        PhaseTimer timer(s_FrameStats.skinningTime);
        systems.UpdateSkinnedMeshes();
    }
    systems.DeliverPluginMessages();
    systems.UpdateManagerUpdate();
    if (hook != nullptr)
        hook->Invoke();
    if (renderable)
        if (IAudio* audio = GetIAudio())
            audio->UpdateVideoTextures();
    CallHook(hooks.AlignCanvasRectTransformWithCamera);
    CallHook(hooks.WillRenderCanvases);
    CallHook(hooks.CanvasManagerEmitWorldGeometry);
    CallHook(hooks.CanvasmanagerEmitScreenSpaceCameraGeometry);
}

void EndOfFrame(PlayerLoopSystems& systems, bool hadTextInput)
{
    systems.ClearIntermediateRenderers();
    if (systems.ApplyResolutionRequest())
    {
        // A picture drawn before the resolution change is not presented, and the next drawn one is
        // shown at once.
        s_PresentPending = false;
        s_FirstPresentDone = false;
    }
    systems.InputEndOfFrame();
    // The axes are reset only when text input began during this pass; a field that already had it
    // at the earlier sample changes nothing.
    if (!hadTextInput && systems.HasTextFieldInput())
        systems.ResetInputAxes();
    systems.EndOfFrameMaintenance();
}
} // namespace

bool PlayerLoop(bool batchMode, bool performRendering, PlayerLoopHook* hook)
{
    if (s_InsidePlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return true;
    }
    // Created after the recursion check, so a refused nested call cannot clear the outer pass's
    // flag; its destructor covers every return below.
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
        s_PresentPending = false;
        if (!device->HandleInvalidState())
        {
            LogString("Skipped frame because GfxDevice is in invalid state (device lost)");
            return false;
        }
    }

    PlayerLoopSystems& systems = GetPlayerLoopSystems();
    if (!batchMode)
        systems.ProcessMouseInWindow();
    // Read once, so the start and the end of the pass act on the same mode.
    const int presentMode = device->GetPresentMode();
    if (presentMode == GfxDevice::kPresentBeforeUpdate)
    {
        // Shows the picture drawn by the previous pass, before this pass updates anything.
        if (!batchMode && s_PresentPending)
            PresentAndSync();
        device->ResetFrameStats();
    }

    FrameStart(systems, performRendering);

    int fixedSteps = 0;
    // The postfix increment passes true for the first step alone and leaves the number of steps:
    // two steps pass true, then false, and leave 2.
    while (systems.StepFixedTime())
        FixedStep(systems, fixedSteps++ == 0);
    s_FrameStats.fixedUpdateCount = fixedSteps;

    CallHook(gPlayerLoopCallbacks.PhysicsUpdate);
    CallHook(gPlayerLoopCallbacks.Physics2DUpdate);
    // Sampled before the GUI events and behaviours can change it; EndOfFrame compares against this
    // value.
    const bool hadTextInput = systems.HasTextFieldInput();
    systems.SendGUIEvents();
    const BuildSettings* build = GetBuildSettingsPtr();
    if (build != nullptr && build->usesOnMouseEvents)
        systems.SendMouseEvents();
    BehaviourSteps(systems);

    // Asked again because the device may have become invalid since the check at the top.
    const bool renderable = performRendering && device->IsValidState();
    RenderingUpdates(systems, renderable, hook);

    if (performRendering)
    {
        // This timer outlives PresentAfterDraw, so when that clears the statistics, the render
        // time is added to the cleared block afterwards.
        PhaseTimer timer(s_FrameStats.renderTime);
        if (!batchMode)
            PlayerRender(false);
        // Runs in batch mode too. Otherwise it comes before EndFrame, as PlayerRender(false)
        // leaves the device's frame open.
        systems.RunDelayedCalls(kDelayedEndOfFrame);
        if (!batchMode)
        {
            if (device->IsInsideFrame())
                device->EndFrame();
            PresentAfterDraw(presentMode);
        }
    }

    EndOfFrame(systems, hadTextInput);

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
    // This early return leaves the begun frame open and nothing pending; PlayerLoop closes the
    // frame through its IsInsideFrame check.
    if (!device->IsValidState() && !device->HandleInvalidState())
    {
        LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
        return;
    }
    PlayerLoopSystems& systems = GetPlayerLoopSystems();
    systems.RenderCameras();
    CallHook(gPlayerLoopCallbacks.CanvasManagerRenderOverlays);
    systems.RepaintGUI();
    s_PresentPending = true;
    if (present)
    {
        device->EndFrame();
        PresentAndSync();
    }
}

void PresentAndSync()
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->PresentFrame();
    s_PresentPending = false;
    s_FrameStats = FrameStats();
}

void PresentAfterDraw(int presentMode)
{
    // In kPresentBeforeUpdate mode the first picture is shown here, which clears the pending flag;
    // later ones wait for the next pass.
    if (presentMode == GfxDevice::kPresentAfterDraw || !s_FirstPresentDone)
        PresentAndSync();
    s_FirstPresentDone = true;
}

const FrameStats& GetFrameStats()
{
    // Refers to the live block, which later passes and presents change; copy it to keep a frame's
    // values.
    return s_FrameStats;
}

void ResetPlayerLoopState()
{
    s_PresentPending = false;
    s_FirstPresentDone = false;
    s_FrameStats = FrameStats();
}
