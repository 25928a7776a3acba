// PlayerLoopSystems: the subsystem steps one player-loop pass drives, behind one interface so the pass
// runs (and its order can be observed) before every subsystem exists.
#pragma once

class PlayerLoopSystems
{
public:
    virtual ~PlayerLoopSystems() {}

    // Time and delayed calls: the defaults reach the time manager and the delayed-call manager.
    virtual void UpdateTime();
    virtual bool StepFixedTime();
    virtual float GetTimeScale();
    virtual void RunDelayedCalls(int modeMask);
    // Advances the loading thread's work once a load was asked for.
    virtual void UpdateStreamsAndPreload();

    // The behaviour managers' passes: the defaults run the managers when they exist.
    virtual void FixedBehaviourUpdate();
    virtual void BehaviourUpdate();
    virtual void LateBehaviourUpdate();
    virtual void UpdateManagerUpdate();

    // The rest default to nothing until their subsystems join.
    virtual void ProcessMouseInWindow() {}
    virtual void RollVisibilityOver() {}
    virtual void CollectRenderGarbage() {}
    virtual void ProcessInput() {}
    virtual void DeliverPlatformEvents() {}
    virtual bool HasTextFieldInput() { return false; }
    virtual void SendGUIEvents() {}
    // Only asked when the build uses mouse events: the script side's DoSendMouseEvents.
    virtual void SendMouseEvents();
    virtual void ParticlesBeginUpdate() {}
    virtual void LegacyParticlesUpdate() {}
    virtual void ParticlesEndUpdateAndRenderers() {}
    virtual void UpdateSkinnedMeshes() {}
    virtual void DeliverPluginMessages() {}
    virtual void RenderCameras() {}
    virtual void RepaintGUI() {}
    virtual void ClearIntermediateRenderers() {}
    // True when a pending resolution request was applied.
    virtual bool ApplyResolutionRequest() { return false; }
    virtual void InputEndOfFrame() {}
    virtual void ResetInputAxes() {}
    // End-of-frame maintenance; the default lets the script collector run at its safepoint (the pass
    // then runs the memory manager's frame maintenance itself).
    virtual void EndOfFrameMaintenance();
};

PlayerLoopSystems& GetPlayerLoopSystems();
// Replaces the systems the pass drives (null restores the defaults); the caller keeps ownership.
void SetPlayerLoopSystems(PlayerLoopSystems* systems);
