// TimeManager: the steps after a reset, clamping, the time-scale limits, fixed steps, pauses, level
// loads, capture frame rate and the stored settings.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Time comes from a virtual clock that moves only when a test advances it, so the expected values
// are exact and no test waits. The clock is installed before the manager is created and removed
// after the manager is gone.
class TimeManagerTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        SetPlatformClock(&m_Clock);
        m_Time = Create<TimeManager>();
    }
    void TearDown() override
    {
        DestroySingleObject(m_Time);
        SetPlatformClock(nullptr);
        ObjectModelFixture::TearDown();
    }

    // Runs the first two updates after a reset: a no-advance frame and a fixed-size one.
    void SkipStartFrames()
    {
        m_Time->Update();
        m_Time->Update();
    }

    // Runs the frame's fixed steps as a main loop would, until StepFixedTime says no and the frame
    // time is active again. The limit of 1000 turns an endless run into a wrong count and not a
    // hang.
    int CountFixedSteps()
    {
        int steps = 0;
        while (m_Time->StepFixedTime() && steps < 1000)
            ++steps;
        return steps;
    }

    VirtualClock m_Clock;
    TimeManager* m_Time = nullptr;
};

// Frame one stays at 0 although 3 s have passed, frame two adds the fixed 0.02, and frame three
// adds the real 0.05 for 0.07 in all. The delta reads 0.02 even in the frame that holds, so
// dividing by it works from the start.
TEST_F(TimeManagerTest, AfterAResetTheFirstFrameHoldsTheSecondStepsFixedAndTheThirdUsesRealTime)
{
    m_Clock.AdvanceSeconds(3.0);  // real time before the first update is ignored
    m_Time->Update();
    EXPECT_EQ(0.0, m_Time->GetCurTime());
    EXPECT_FLOAT_EQ(0.02f, m_Time->GetDeltaTime());
    EXPECT_FLOAT_EQ(50.0f, m_Time->GetInvDeltaTime());
    EXPECT_EQ(1, m_Time->GetFrameCount());

    m_Clock.AdvanceSeconds(3.0);
    m_Time->Update();
    EXPECT_NEAR(0.02, m_Time->GetCurTime(), 1e-9);
    EXPECT_FLOAT_EQ(0.02f, m_Time->GetDeltaTime());

    m_Clock.AdvanceSeconds(0.05);
    m_Time->Update();
    EXPECT_NEAR(0.07, m_Time->GetCurTime(), 1e-9);
    EXPECT_NEAR(0.05f, m_Time->GetDeltaTime(), 1e-6);
    EXPECT_EQ(3, m_Time->GetFrameCount());
    EXPECT_EQ(3, m_Time->GetRenderFrameCount());
    // Unscaled time counts from the reset, including the gaps the first frames ignored.
    EXPECT_NEAR(6.05, m_Time->GetRealtimeStartOfFrame(), 1e-9);
    EXPECT_NEAR(6.05, m_Time->GetRealtime(), 1e-9);
}

TEST_F(TimeManagerTest, TheFixedSizeStepAfterAResetFollowsTheTimeScale)
{
    m_Time->SetTimeScale(2.0f);
    SkipStartFrames();
    EXPECT_NEAR(0.04, m_Time->GetCurTime(), 1e-9);
}

// The real step is first limited to between 0.00001 and a third of a second and only then scaled.
// 1000 s at scale 0.5 gives 0.333 × 0.5 = 0.167, and no elapsed time at scale 3 gives 0.00003.
TEST_F(TimeManagerTest, RealStepsAreClampedAndScaled)
{
    struct Case
    {
        double elapsed;
        float scale;
        float delta;
    };
    const Case cases[] = {
        {0.5, 1.0f, 0.33333334f}, {0.5, 2.0f, 0.6666667f}, {1000.0, 0.5f, 0.16666667f},
        {0.0, 1.0f, 0.00001f},    {0.0, 3.0f, 0.00003f},   {0.1, 0.5f, 0.05f},
    };
    for (const Case& c : cases)
    {
        m_Time->ResetTime();
        m_Time->SetTimeScale(c.scale);
        // Gets past the two frames that ignore the clock, so the update below is the first to use
        // real time.
        SkipStartFrames();
        const double before = m_Time->GetCurTime();
        m_Clock.AdvanceSeconds(c.elapsed);
        m_Time->Update();
        EXPECT_NEAR(c.delta, m_Time->GetDeltaTime(), 1e-6) << c.elapsed << " x " << c.scale;
        EXPECT_NEAR(c.delta, m_Time->GetCurTime() - before, 1e-6) << c.elapsed << " x " << c.scale;
    }
}

TEST_F(TimeManagerTest, TimeScaleOutsideZeroToHundredIsRefused)
{
    struct Case
    {
        float scale;
        bool accepted;
    };
    const Case cases[] = {{100.0f, true}, {0.0f, true}, {100.5f, false}, {-0.01f, false}};
    for (const Case& c : cases)
    {
        // Gives each case a known value to fall back on: a refused scale leaves the old one in
        // place. The limits 0 and 100 themselves are accepted.
        m_Time->SetTimeScale(1.0f);
        LogCapture cap;
        m_Time->SetTimeScale(c.scale);
        EXPECT_FLOAT_EQ(c.accepted ? c.scale : 1.0f, m_Time->GetTimeScale()) << c.scale;
        EXPECT_EQ(!c.accepted, cap.Contains("Time.timeScale is out of range. Needs to be between 0 and 100."))
            << c.scale;
    }
}

TEST_F(TimeManagerTest, AFrameOfFiveHundredthsRunsTwoFixedStepsAndCarriesTheRest)
{
    m_Time->Update();
    // The first fixed step after a reset runs once at time 0.
    EXPECT_EQ(1, CountFixedSteps());
    EXPECT_EQ(0.0, m_Time->GetFixedTime().m_CurTime);

    m_Time->Update();  // frame time 0.02
    // While a fixed step is running, GetCurTime and GetDeltaTime answer with the fixed time. Only
    // the call that returns false switches back to the frame time, so the loop must always be run
    // to its end.
    ASSERT_TRUE(m_Time->StepFixedTime());
    EXPECT_TRUE(m_Time->IsUsingFixedTimeStep());
    EXPECT_NEAR(0.02, m_Time->GetCurTime(), 1e-9);  // the fixed time is active
    EXPECT_FLOAT_EQ(0.02f, m_Time->GetDeltaTime());
    EXPECT_FALSE(m_Time->StepFixedTime());
    EXPECT_FALSE(m_Time->IsUsingFixedTimeStep());

    m_Clock.AdvanceSeconds(0.05);
    m_Time->Update();  // frame time 0.07
    // Fixed time stands at 0.02 and the frame at 0.07. Steps at 0.04 and 0.06 fit, the next at
    // 0.08 does not, and 0.01 is left for the frame after.
    EXPECT_EQ(2, CountFixedSteps());
    EXPECT_NEAR(0.06, m_Time->GetFixedTime().m_CurTime, 1e-6);
    EXPECT_NEAR(0.07, m_Time->GetCurTime(), 1e-9);  // the frame time is active again
    EXPECT_NEAR(0.05f, m_Time->GetDeltaTime(), 1e-6);

    m_Clock.AdvanceSeconds(0.01);
    m_Time->Update();  // the carried 0.01 completes a step
    EXPECT_EQ(1, CountFixedSteps());
}

// A fixed step set to zero for the first frame after a reset takes that frame's step at the reset time;
// set back, the next frame runs only its own step, none again at time 0.
TEST_F(TimeManagerTest, AStepRestoredAfterAZeroFirstFrameRunsOnlyTheNextFramesSteps)
{
    m_Time->SetFixedDeltaTime(0.0f);
    m_Time->Update();
    // A step of zero cannot advance the clock, so the loop ends at once.
    EXPECT_EQ(0, CountFixedSteps());
    m_Time->SetFixedDeltaTime(0.02f);
    m_Time->Update(); // frame time 0.02
    ASSERT_TRUE(m_Time->StepFixedTime());
    EXPECT_NEAR(0.02, m_Time->GetFixedTime().m_CurTime, 1e-9);
    EXPECT_FALSE(m_Time->StepFixedTime());
}

// Scaling comes after the lower limit, so the delta is truly 0. Its inverse then reads 1, as there
// is nothing to divide by. The fixed step at time 0 still runs once, and none follows it.
TEST_F(TimeManagerTest, TimeScaleZeroFreezesTimeAndFixedSteps)
{
    m_Time->SetTimeScale(0.0f);
    m_Time->Update();
    EXPECT_EQ(1, CountFixedSteps());
    for (int frame = 0; frame < 3; ++frame)
    {
        m_Clock.AdvanceSeconds(0.1);
        m_Time->Update();
        EXPECT_EQ(0.0f, m_Time->GetDeltaTime());
        EXPECT_EQ(1.0f, m_Time->GetInvDeltaTime());
        EXPECT_EQ(0, CountFixedSteps());
    }
    EXPECT_EQ(0.0, m_Time->GetCurTime());
}

TEST_F(TimeManagerTest, APauseOrALevelLoadMakesTheNextStepFixedSized)
{
    SkipStartFrames();
    m_Clock.AdvanceSeconds(0.1);
    m_Time->Update();
    const double beforePause = m_Time->GetCurTime();

    // Either argument marks the next step as fixed-sized, so the 30 s that pass here add only 0.02
    // to the game time.
    m_Time->SetPause(false);  // whatever the argument
    m_Clock.AdvanceSeconds(30.0);
    m_Time->Update();
    EXPECT_NEAR(beforePause + 0.02, m_Time->GetCurTime(), 1e-9);
    EXPECT_EQ(0.0f, m_Time->GetFrameTime().m_SmoothingWeight);
    // Real time is measured from the fixed-size step on.
    m_Clock.AdvanceSeconds(0.05);
    m_Time->Update();
    EXPECT_NEAR(beforePause + 0.07, m_Time->GetCurTime(), 1e-9);

    const double loaded = m_Time->GetCurTime();
    // A finished level load is stronger than a pause: the next update does not move time at all,
    // and the one after it adds the fixed 0.02. The 2 s of real time never reach the clock.
    m_Time->DidFinishLoadingLevel();
    EXPECT_NEAR(0.0, m_Time->GetTimeSinceLevelLoad(), 1e-9);
    m_Clock.AdvanceSeconds(2.0);
    m_Time->Update();
    EXPECT_EQ(loaded, m_Time->GetCurTime());
    m_Time->Update();
    EXPECT_NEAR(0.02, m_Time->GetTimeSinceLevelLoad(), 1e-9);
}

// At 25 frames per second every update adds 1 / 25 = 0.04, while the clock moves by 0.3, 0.6 and
// 0.9 s. This holds from the first frame, without the usual one that stands still.
TEST_F(TimeManagerTest, CaptureFrameRateStepsByItsFrameLengthWhateverTheRealTime)
{
    m_Time->SetCaptureFramerate(25);
    for (int frame = 1; frame <= 3; ++frame)
    {
        m_Clock.AdvanceSeconds(frame * 0.3);
        m_Time->Update();
        EXPECT_NEAR(0.04 * frame, m_Time->GetCurTime(), 1e-9);
    }
}

// The weight moves a fifth of the way to 1 each time, from 0 to 0.2 and then 0.36, and the new
// delta counts for 0.2 divided by it. The first delta counts fully; the second counts for 0.556,
// so 0.1 and 0.2 blend to about 0.156.
TEST_F(TimeManagerTest, SmoothingTakesTheFirstDeltaThenMovesAFifthOfTheWay)
{
    m_Time->SetTime(0.1);
    EXPECT_FLOAT_EQ(0.1f, m_Time->GetSmoothDeltaTime());
    m_Time->SetTime(0.3);  // delta 0.2; weight 0.36
    const float w = 0.2f / 0.36f;
    EXPECT_NEAR((1 - w) * 0.1f + w * 0.2f, m_Time->GetSmoothDeltaTime(), 1e-6);
}

TEST_F(TimeManagerTest, StoredSettingsRoundTripAndAreKeptInRange)
{
    m_Time->SetFixedDeltaTime(0.05f);
    m_Time->SetMaximumTimestep(0.25f);
    m_Time->SetTimeScale(1.5f);
    std::vector<uint8_t> data;
    WriteObjectToVector(*m_Time, &data);
    // Three floats: the fixed step, the maximum step and the time scale, in that order. The test
    // for damaged data relies on these offsets.
    EXPECT_EQ(12u, data.size());

    TimeManager* copy = Create<TimeManager>();
    ReadObjectFromVector(copy, data);
    EXPECT_FLOAT_EQ(0.05f, copy->GetFixedDeltaTime());
    EXPECT_FLOAT_EQ(0.25f, copy->GetMaximumTimestep());
    EXPECT_FLOAT_EQ(1.5f, copy->GetTimeScale());
    // Reading fills in only the stored values. The inverse, 1 / 0.05 = 20, and the smoothed delta
    // follow from them in this call.
    copy->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_FLOAT_EQ(20.0f, copy->GetFixedTime().m_InvDeltaTime);
    EXPECT_FLOAT_EQ(0.05f, copy->GetFixedTime().m_SmoothDeltaTime);

    struct Case
    {
        float fixed, maximum, fixedAfter, maximumAfter;
    };
    // The fixed step is kept between 0.0001 and 10, and the maximum is never below it. A fixed
    // step of 20 becomes 10 and lifts the maximum from 0.5 to 10 with it.
    const Case cases[] = {
        {0.00001f, 0.5f, 0.0001f, 0.5f}, {20.0f, 0.5f, 10.0f, 10.0f}, {0.1f, 0.05f, 0.1f, 0.1f},
        {0.02f, 1.0f / 3.0f, 0.02f, 1.0f / 3.0f},
    };
    for (const Case& c : cases)
    {
        copy->SetFixedDeltaTime(c.fixed);
        copy->SetMaximumTimestep(c.maximum);
        copy->CheckConsistency();
        EXPECT_FLOAT_EQ(c.fixedAfter, copy->GetFixedDeltaTime()) << c.fixed;
        EXPECT_FLOAT_EQ(c.maximumAfter, copy->GetMaximumTimestep()) << c.fixed;
    }
    DestroySingleObject(copy);
}

// Settings read from a damaged file: checked on load, and no step size keeps a frame's fixed steps going.
TEST_F(TimeManagerTest, DamagedStoredSettingsAreClampedOnLoadAndFixedStepsAlwaysEnd)
{
    // NaN compares false with everything, so a limit written as a plain comparison can let it
    // through. The range checks below fail on it for the same reason.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float fixed, maximum, scale;
    } const cases[] = {
        {-2.3e-17f, 1.0f / 3.0f, 1.0f}, {3.6e-43f, 1.0f / 3.0f, 1.6e29f}, {nan, nan, nan},
        {0.02f, std::numeric_limits<float>::infinity(), -4.0f},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> data;
        // Starts from valid bytes and overwrites the floats in place, which leaves the size right
        // and only the values wrong.
        WriteObjectToVector(*m_Time, &data);
        std::memcpy(data.data() + 0, &c.fixed, 4);
        std::memcpy(data.data() + 4, &c.maximum, 4);
        std::memcpy(data.data() + 8, &c.scale, 4);
        TimeManager* loaded = Create<TimeManager>();
        ReadObjectFromVector(loaded, data);
        LogCapture cap;
        loaded->AwakeFromLoad(kDidLoadFromDisk);
        EXPECT_TRUE(cap.Contains("The stored time settings are out of range")) << c.fixed;
        EXPECT_GE(loaded->GetFixedDeltaTime(), 0.0001f) << c.fixed;
        EXPECT_LE(loaded->GetMaximumTimestep(), 10.0f) << c.fixed;
        EXPECT_GE(loaded->GetTimeScale(), 0.0f) << c.fixed;
        EXPECT_LE(loaded->GetTimeScale(), 100.0f) << c.fixed;
        DestroySingleObject(loaded);
    }

    // A step the clock cannot advance by, set past the checks, ends the frame's fixed steps at once.
    for (const float fixed : {0.0f, -1.0f, nan, 1e-30f})
    {
        std::vector<uint8_t> data;
        WriteObjectToVector(*m_Time, &data);
        std::memcpy(data.data(), &fixed, 4);
        // AwakeFromLoad is left out on purpose here, since it would correct the step before the
        // loop gets to see it.
        ReadObjectFromVector(m_Time, data);
        m_Time->ResetTime();
        for (int frame = 0; frame < 4; ++frame)
        {
            m_Clock.AdvanceSeconds(0.05);
            m_Time->Update();
            // One step is allowed because of the one that runs at the reset time. A step of 1e-30
            // is positive, yet adding it to 0.02 gives 0.02 again, so a loop that only tested for
            // zero would run to the limit of 1000.
            EXPECT_LE(CountFixedSteps(), 1) << fixed;
        }
    }
}
}  // namespace
