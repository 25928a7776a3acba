// AnimationState: the playback record of one clip inside a legacy animation component: time and its
// wrapped form, speed, wrap mode, weight and fades, the automatic fade-out near the end, and the cursor
// with which it fires the clip's events between one update and the next.
#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Mono/TrackedReferenceBase.h"

namespace Velto
{
class Component;
}

// Wrap modes of a state.
enum
{
    kWrapDefault = 0,
    kWrapOnce = 1,
    kWrapLoop = 2,
    kWrapPingPong = 4,
    kWrapClampForever = 8,
};

// The playback time t mapped into [start, end] by a wrap mode.
float WrapTime(float t, const AnimationClip::Range& range, int wrapMode);

class AnimationState : public TrackedReferenceBase
{
public:
    // Flags by bit value.
    enum
    {
        kFading = 1,
        kEnabled = 2,
        kStopWhenFaded = 4,
        kIsQueuedClone = 8,
        kOwnsCurves = 16,
        kFadeOutStarted = 32,
        kRemove = 64,
        kHasEvents = 128,
        kIsClone = 256,
    };
    // States of the event cursor.
    enum EventCursorState
    {
        kCursorValid = 0,
        kCursorLookUp = 512,
        kCursorNone = 1024,
        kCursorPaused = 1536,
    };
    // Dirty bits handed to the component.
    enum
    {
        kRebind = 1,
        kResort = 2,
    };

    AnimationState();
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void Init(const std::string& name, AnimationClip* clip, double globalTime, int wrapMode, bool clone);

    // ---- playback values ----
    double GetTime() const { return m_Time; }
    void SetTime(float t);
    float GetWrappedTime() const { return m_WrappedTime; }
    float GetSpeed() const { return m_Speed; }
    void SetSpeed(float s);
    int GetWrapMode() const { return m_WrapMode; }
    void SetWrapMode(int mode);
    float GetStopTime() const { return m_StopTime; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    float GetTargetWeight() const { return m_TargetWeight; }
    float GetFadeSpeed() const { return m_FadeSpeed; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer) { m_Layer = layer; }
    const AnimationClip::Range& GetRange() const { return m_CachedRange; }
    float GetLength() const { return m_CachedRange.second; }

    // ---- flags ----
    bool IsEnabled() const { return (m_Flags & kEnabled) != 0; }
    void SetEnabled(bool enabled);
    bool IsFading() const { return (m_Flags & kFading) != 0; }
    bool ShouldRemove() const { return (m_Flags & kRemove) != 0; }
    bool IsQueuedClone() const { return (m_Flags & kIsQueuedClone) != 0; }
    void SetQueuedClone() { m_Flags |= kIsQueuedClone; }
    void MarkForRemoval() { m_Flags |= kIsQueuedClone | kRemove; }
    bool IsClone() const { return (m_Flags & kIsClone) != 0; }
    bool HasEvents() const { return (m_Flags & kHasEvents) != 0; }
    uint32_t GetFlags() const { return m_Flags; }
    EventCursorState GetEventCursorState() const { return m_CursorState; }
    int GetEventCursor() const { return m_EventCursor; }

    // ---- weights and fades ----
    void SetWeightTarget(float target, float length, bool stopWhenFaded);
    void SetWeightTargetImmediate(float weight, bool stopWhenFaded);
    void SetupFadeout(float length) { m_FadeOutLength = length; }
    bool UpdateFading(float dt);
    bool UpdateBlendingWeight(float dt, bool force);

    void Stop();
    // Advances the state to the global time; true when it stopped in this update.
    bool UpdateAnimationState(double globalTime, Velto::Component& animation);

    // Shows a stopped state once more at the time it stopped, with a weight just above the threshold.
    void SetupUnstoppedState();
    void CleanupUnstoppedState();

    // ---- curve slots (one per bound curve of the component) ----
    void AllocateCurves(int count);
    void CleanupCurves();
    void SetClonedCurves(AnimationState& source);
    void** GetCurves() const { return m_Curves; }
    int GetCurveCount() const { return m_CurveCount; }

    // ---- clip and names ----
    AnimationClip* GetClip() const { return m_Clip; }
    const std::string& GetName() const { return m_Name; }
    const std::string& GetParentName() const { return m_ParentName; }
    void SetParentName(const std::string& name) { m_ParentName = name; }
    uint32_t GetDirtyMask() const { return m_DirtyMask; }
    void ClearDirtyMask() { m_DirtyMask = 0; }

    static void InitializeClass();
    static void CleanupClass();
    static void DidModifyAnimationClip(AnimationClip* clip, AnimationStateList& states);

private:
    // Fires the events up to `limit`; false when a handler moved playback (the caller then stops firing).
    bool FireEvents(float limit, bool forward, Velto::Component& animation, float anchor, double offset, bool reverse);
    void UpdateStopTime();
    void LinkToClip(AnimationClip& clip);

    void** m_Curves = nullptr;
    int m_CurveCount = 0;
    float m_Weight = 0;
    float m_WrappedTime = 0;
    double m_Time = 0;
    double m_LastGlobalTime = 0;
    int m_Layer = 0;
    float m_Speed = 1;
    float m_PlaybackSpeed = 1;
    float m_StopTime = 0;
    float m_FadeOutLength = 0;
    float m_TargetWeight = 0;
    uint16_t m_Flags = 0;
    EventCursorState m_CursorState = kCursorLookUp;
    int32_t m_EventCursor = -1;
    uint32_t m_DirtyMask = 0;
    int32_t m_WrapMode = 0;
    float m_FadeSpeed = 0;
    float m_WrappedTimeAtStop = 0;
    float m_SavedWeight = 0;
    AnimationClip::Range m_CachedRange{0.0f, 0.0f};
    AnimationClip* m_Clip = nullptr;
    AnimationStateListNode m_ClipNode{this};
    std::string m_Name;
    std::string m_ParentName;
};
