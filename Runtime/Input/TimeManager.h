// TimeManager: the game's clocks (frame, fixed-step and active time), advanced once per player-loop pass
// from the platform clock, clamped, scaled and smoothed.
#pragma once

#include "Runtime/BaseClasses/GameManager.h"

class TimeManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    DECLARE_OBJECT_SERIALIZE()

    TimeManager(ObjectMemLabel label, ObjectCreationMode mode);

    static constexpr int GetClassIDStatic() { return kTimeManagerClassID; }
    int GetClassIDVirtualInternal() const override { return kTimeManagerClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;

    // The per-frame step, once at the start of each pass.
    virtual void Update();
    // Whether a fixed step is due; when it is, the fixed time advances and becomes the active time.
    bool StepFixedTime();
    void SetTime(double time);
    void ResetTime();
    // Any pause or resume makes the next update a fixed-size step.
    void SetPause(bool paused);
    void DidFinishLoadingLevel();
    void SetTimeScale(float scale);
    // Real time now, measured from the last reset.
    double GetRealtime() const;

    struct TimeHolder
    {
        double m_CurTime;
        double m_LastTime;
        float m_DeltaTime;
        float m_SmoothDeltaTime;
        float m_SmoothingWeight;
        float m_InvDeltaTime;
    };

    // The active time: the frame time, or the fixed time while a fixed step runs.
    double GetCurTime() const { return m_ActiveTime.m_CurTime; }
    float GetDeltaTime() const { return m_ActiveTime.m_DeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.m_SmoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.m_InvDeltaTime; }
    const TimeHolder& GetFrameTime() const { return m_DynamicTime; }
    const TimeHolder& GetFixedTime() const { return m_FixedTime; }
    const TimeHolder& GetActiveTime() const { return m_ActiveTime; }

    float GetFixedDeltaTime() const { return m_FixedTimeStep; }
    void SetFixedDeltaTime(float step) { m_FixedTimeStep = step; }
    float GetMaximumTimestep() const { return m_MaximumTimestep; }
    void SetMaximumTimestep(float step) { m_MaximumTimestep = step; }
    float GetTimeScale() const { return m_TimeScale; }

    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderFrameCount() const { return m_RenderFrameCount; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    void SetCaptureFramerate(int rate) { m_CaptureFramerate = rate; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.m_CurTime + m_LevelLoadOffset; }
    double GetRealtimeStartOfFrame() const { return m_RealtimeStartOfFrame; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    bool IsUsingFixedTimeStep() const { return m_IsInsideFixedStep; }

private:
    static float CalcInvDeltaTime(float delta) { return delta > 1e-5f ? 1.0f / delta : 1.0f; }
    static void Smooth(TimeHolder& holder);

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;

    bool m_FirstFrameAfterReset;
    bool m_FirstFrameAfterPause;
    bool m_FirstFixedFrameAfterReset;
    int m_FrameCount;
    int m_RenderFrameCount;
    int m_CaptureFramerate;
    double m_ZeroTime;
    double m_RealZeroTime;
    double m_LevelLoadOffset;
    double m_RealtimeStartOfFrame;
    double m_UnscaledDeltaTime;
    bool m_IsInsideFixedStep;

    float m_FixedTimeStep;
    float m_MaximumTimestep;
    float m_TimeScale;
};

TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();

void RegisterClass_TimeManager();
