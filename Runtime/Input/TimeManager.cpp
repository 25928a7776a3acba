// TimeManager: reset, the per-frame step, fixed steps, the time scale and the stored settings.
#include "Runtime/Input/TimeManager.h"

#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformClock.h"

namespace
{
const TransferMetaFlags kMetaSettingsField = static_cast<TransferMetaFlags>(0x800);
// The step taken instead of real time after a reset, a pause or a level load.
const double kSkippedStep = 0.02;
const double kMinimumStep = 0.00001;
const float kSmoothingFactor = 0.2f;
}  // namespace

TimeManager::TimeManager(ObjectMemLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_FixedTime(), m_DynamicTime(), m_ActiveTime(),
      m_FirstFrameAfterReset(false), m_FirstFrameAfterPause(false), m_FirstFixedFrameAfterReset(false),
      m_FrameCount(0), m_RenderFrameCount(0), m_CaptureFramerate(0), m_ZeroTime(0.0), m_RealZeroTime(0.0),
      m_LevelLoadOffset(0.0), m_RealtimeStartOfFrame(0.0), m_UnscaledDeltaTime(0.0), m_IsInsideFixedStep(false),
      m_FixedTimeStep(0.02f), m_MaximumTimestep(1.0f / 3.0f), m_TimeScale(1.0f)
{
    ResetTime();
}

template<class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTimeStep, "Fixed Timestep", kMetaSettingsField);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", kMetaSettingsField);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kMetaSettingsField);
}

IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

namespace
{
const float kMinimumFixedTimeStep = 0.0001f;

bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}
} // namespace

void TimeManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (mode & kDidLoadFromDisk)
    {
        // Stored settings are outside data: a step the clock cannot advance by would never end a frame.
        const float fixed = m_FixedTimeStep, maximum = m_MaximumTimestep, scale = m_TimeScale;
        CheckConsistency();
        if (!SameBits(fixed, m_FixedTimeStep) || !SameBits(maximum, m_MaximumTimestep) || !SameBits(scale, m_TimeScale))
            ErrorString(Format("The stored time settings are out of range (fixed timestep %g, maximum allowed "
                               "timestep %g, time scale %g); they are clamped to %g, %g and %g.",
                               fixed, maximum, scale, m_FixedTimeStep, m_MaximumTimestep, m_TimeScale));
    }
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTimeStep;
    m_FixedTime.m_SmoothDeltaTime = m_FixedTimeStep;
    m_FixedTime.m_DeltaTime = m_FixedTimeStep;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    // Written so that a NaN step also lands inside the range.
    if (!(m_FixedTimeStep >= kMinimumFixedTimeStep))
        m_FixedTimeStep = kMinimumFixedTimeStep;
    if (m_FixedTimeStep > 10.0f)
        m_FixedTimeStep = 10.0f;
    if (!(m_MaximumTimestep <= 10.0f))
        m_MaximumTimestep = 10.0f;
    if (!(m_MaximumTimestep >= m_FixedTimeStep))
        m_MaximumTimestep = m_FixedTimeStep;
    // The range scripts may set.
    if (!(m_TimeScale >= 0.0f))
        m_TimeScale = m_TimeScale < 0.0f ? 0.0f : 1.0f;
    if (m_TimeScale > 100.0f)
        m_TimeScale = 100.0f;
}

void TimeManager::ResetTime()
{
    m_DynamicTime.m_CurTime = 0.0;
    m_DynamicTime.m_LastTime = 0.0;
    m_DynamicTime.m_DeltaTime = 0.02f;
    m_DynamicTime.m_InvDeltaTime = 50.0f;
    m_DynamicTime.m_SmoothDeltaTime = 0.0f;
    m_DynamicTime.m_SmoothingWeight = 0.0f;

    m_FixedTime.m_CurTime = 0.0;
    m_FixedTime.m_LastTime = 0.0;
    m_FixedTime.m_DeltaTime = m_FixedTimeStep;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTimeStep;

    m_ActiveTime = m_DynamicTime;

    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
    m_FirstFixedFrameAfterReset = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;

    m_ZeroTime = GetTimeSinceStartup();
    m_RealZeroTime = m_ZeroTime;
    m_CaptureFramerate = 0;
    m_RealtimeStartOfFrame = 0.0;
    m_UnscaledDeltaTime = 0.0;
    m_LevelLoadOffset = 0.0;
    m_IsInsideFixedStep = false;
}

void TimeManager::Smooth(TimeHolder& holder)
{
    holder.m_SmoothingWeight = holder.m_SmoothingWeight * (1.0f - kSmoothingFactor) + kSmoothingFactor;
    const float newWeight = kSmoothingFactor / holder.m_SmoothingWeight;
    holder.m_SmoothDeltaTime = (1.0f - newWeight) * holder.m_SmoothDeltaTime + newWeight * holder.m_DeltaTime;
}

void TimeManager::SetTime(double time)
{
    m_DynamicTime.m_LastTime = m_DynamicTime.m_CurTime;
    m_DynamicTime.m_CurTime = time;
    m_DynamicTime.m_DeltaTime = static_cast<float>(time - m_DynamicTime.m_LastTime);
    m_DynamicTime.m_InvDeltaTime = CalcInvDeltaTime(m_DynamicTime.m_DeltaTime);
    Smooth(m_DynamicTime);
    m_ActiveTime = m_DynamicTime;
    // The next frame's elapsed time is measured from now.
    m_ZeroTime = GetTimeSinceStartup() - time;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;

    const double current = m_DynamicTime.m_CurTime;
    if (m_CaptureFramerate >= 1)
    {
        SetTime(current + (1.0 / m_CaptureFramerate) * m_TimeScale);
        return;
    }
    if (m_FirstFrameAfterReset)
    {
        m_FirstFrameAfterReset = false;
        return;
    }
    if (m_FirstFrameAfterPause)
    {
        m_FirstFrameAfterPause = false;
        SetTime(current + m_TimeScale * kSkippedStep);
        m_DynamicTime.m_SmoothingWeight = 0.0f;
        m_ActiveTime.m_SmoothingWeight = 0.0f;
        return;
    }

    const double now = GetTimeSinceStartup();
    const double gameRealTime = now - m_ZeroTime;
    const double realSinceOrigin = now - m_RealZeroTime;
    m_UnscaledDeltaTime = realSinceOrigin - m_RealtimeStartOfFrame;
    m_RealtimeStartOfFrame = realSinceOrigin;

    const double elapsed = gameRealTime - current;
    if (elapsed > m_MaximumTimestep)
        SetTime(current + static_cast<double>(m_MaximumTimestep) * m_TimeScale);
    else if (elapsed < kMinimumStep)
        SetTime(current + kMinimumStep * m_TimeScale);
    else if (std::fabs(m_TimeScale - 1.0f) < 0.000001f)
    {
        // At scale 1 game time tracks real time, so the zero time stays where it is.
        m_DynamicTime.m_LastTime = current;
        m_DynamicTime.m_CurTime = gameRealTime;
        m_DynamicTime.m_DeltaTime = static_cast<float>(elapsed);
        m_DynamicTime.m_InvDeltaTime = CalcInvDeltaTime(m_DynamicTime.m_DeltaTime);
        Smooth(m_DynamicTime);
        m_ActiveTime = m_DynamicTime;
    }
    else
        SetTime(current + static_cast<float>(elapsed) * m_TimeScale);
}

bool TimeManager::StepFixedTime()
{
    const double next = m_FixedTime.m_CurTime + static_cast<double>(m_FixedTimeStep);
    if (!(m_FixedTimeStep >= kMinimumFixedTimeStep) || !(next > m_FixedTime.m_CurTime))
    {
        // A step below the settings' minimum (zero, negative, NaN, or so small that the frame's steps would
        // not end) or lost in rounding: the fixed clock joins the frame's time instead.
        m_FixedTime.m_LastTime = m_FixedTime.m_CurTime = m_DynamicTime.m_CurTime;
        m_ActiveTime = m_DynamicTime;
        m_IsInsideFixedStep = false;
        m_FirstFixedFrameAfterReset = false;
        return false;
    }
    if (next > m_DynamicTime.m_CurTime)
    {
        if (!m_FirstFixedFrameAfterReset)
        {
            m_ActiveTime = m_DynamicTime;
            m_IsInsideFixedStep = false;
            return false;
        }
        m_FixedTime.m_LastTime = m_FixedTime.m_CurTime;
    }
    else
    {
        m_FixedTime.m_LastTime = m_FixedTime.m_CurTime;
        if (!m_FirstFixedFrameAfterReset)
            m_FixedTime.m_CurTime = next;
    }
    // Scripts read the step length as the delta while a fixed step runs.
    m_FixedTime.m_DeltaTime = m_FixedTimeStep;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTimeStep;
    m_ActiveTime = m_FixedTime;
    m_IsInsideFixedStep = true;
    m_FirstFixedFrameAfterReset = false;
    return true;
}

void TimeManager::SetPause(bool)
{
    m_FirstFrameAfterPause = true;
}

void TimeManager::DidFinishLoadingLevel()
{
    m_LevelLoadOffset = -m_DynamicTime.m_CurTime;
    m_FirstFrameAfterReset = true;
    m_FirstFrameAfterPause = true;
}

void TimeManager::SetTimeScale(float scale)
{
    if (scale >= 0.0f && scale <= 100.0f)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

double TimeManager::GetRealtime() const
{
    return GetTimeSinceStartup() - m_RealZeroTime;
}

TimeManager& GetTimeManager()
{
    return *static_cast<TimeManager*>(GetManagerFromContext(kTimeManager));
}

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetManagerPtrFromContext(kTimeManager));
}

void RegisterClass_TimeManager()
{
    RegisterInitializeClassCallback(kTimeManagerClassID, &RegisterClassWithSuper<TimeManager>, nullptr, nullptr,
                                    nullptr);
}
