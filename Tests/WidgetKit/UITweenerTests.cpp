// The tween clock on a virtual clock (plays, styles, delay, direction), the easing methods, finish
// notifications and the generic Begin, through a tween that notes its samples.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitEventScripts.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Tweens/UITweener.h"

namespace
{
using kit::Direction;
using kit::EventDelegate;
using kit::UITweener;
using kittest::Calls;
using kittest::ProbeTween;
using Samples = std::vector<std::string>;

// Each test drives m_Tween by hand on UITweener's virtual clock: Advance moves the time and calls
// Update, the probe notes each sample as text, and TakeSamples returns and clears the notes. "0.5"
// is a sample on the way and "1 end" the finishing one. Finish callbacks added with Notify write
// their names to the shared Calls() log.
class UITweenerTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        kittest::RegisterKitEventScripts();
        Calls().clear();
        UITweener::Clock().active = true;
        m_Go = NewObject("Tweened");
        m_Tween = m_Go->AddComponent<ProbeTween>();
        // Drops whatever was noted while the component was being added, so a test sees only its
        // own samples.
        m_Tween->TakeSamples();
    }
    // One frame of `seconds` on both clocks, then the tween's update.
    void Advance(float seconds, int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
        {
            UITweener::TestClock& clock = UITweener::Clock();
            // Both times and both deltas move together, so the result does not depend on whether a
            // tween follows scaled or unscaled time.
            clock.time += seconds;
            clock.unscaledTime += seconds;
            clock.deltaTime = clock.unscaledDeltaTime = seconds;
            // A finished tween disables itself and then gets no further updates, so advancing by
            // more frames than a play needs adds no samples.
            if (m_Tween->get_enabled())
                m_Tween->Update();
        }
    }
    // The delegate names a method on the probe itself. Callbacks run in the order they were added,
    // and a one-shot one is dropped after its first call.
    void Notify(const char* method, bool oneShot = false)
    {
        zx::Ref<EventDelegate> del = zx::New<EventDelegate>(m_Tween.Get(), zx::Str(method));
        del->oneShot = oneShot;
        m_Tween->onFinished->Add(del);
    }

    zx::Ref<api::GameObject> m_Go;
    zx::Ref<ProbeTween> m_Tween;
};

TEST_F(UITweenerTest, ZeroDurationEndsAtTheFirstUpdate)
{
    // A zero duration moves 1000 per second, so even a frame of 0.001 s covers the whole way: 1000
    // × 0.001 = 1.
    m_Tween->duration = 0.0f;
    Notify("Finished");
    Advance(0.001f);
    EXPECT_EQ((Samples{"1 end"}), m_Tween->TakeSamples());
    EXPECT_FALSE(m_Tween->get_enabled());
    EXPECT_EQ((std::vector<std::string>{"Finished"}), Calls());
}

TEST_F(UITweenerTest, LoopPlayedInReverseNeverWrapsOrEnds)
{
    m_Tween->style = UITweener::Style::Loop;
    Advance(0.0f);
    m_Tween->TakeSamples();
    // PlayReverse takes an update step of its own, using the delta left on the clock. With a delta
    // of 0 that step samples without moving.
    UITweener::Clock().unscaledDeltaTime = 0.0f;
    m_Tween->PlayReverse();
    Advance(0.25f, 3);
    // Four samples for three frames, the first from PlayReverse. The factor runs 0, -0.25, -0.5,
    // -0.75, while the value handed to the tween is held at 0.
    EXPECT_EQ((Samples{"0", "0", "0", "0"}), m_Tween->TakeSamples());
    EXPECT_FLOAT_EQ(-0.75f, m_Tween->get_tweenFactor());
    EXPECT_TRUE(m_Tween->get_enabled());
}

TEST_F(UITweenerTest, PingPongReflectsAtBothEnds)
{
    m_Tween->style = UITweener::Style::PingPong;
    Advance(0.0f);
    Advance(0.75f, 2);
    // The second step goes from 0.75 to 1.5, and the excess is folded back: 2 - 1.5 = 0.5, now
    // moving in reverse.
    EXPECT_FLOAT_EQ(0.5f, m_Tween->get_tweenFactor());
    EXPECT_EQ(Direction::Reverse, m_Tween->get_direction());
    Advance(0.75f);
    // From 0.5 the step leads to -0.25, which is reflected at 0 to 0.25 and turns the direction
    // forward again.
    EXPECT_FLOAT_EQ(0.25f, m_Tween->get_tweenFactor());
    EXPECT_EQ(Direction::Forward, m_Tween->get_direction());
    EXPECT_EQ((Samples{"0", "0.75", "0.5", "0.25"}), m_Tween->TakeSamples());
}

TEST_F(UITweenerTest, PlayReverseAtTheStartEndsAtOnceAndToggleFollowsTheFactor)
{
    Notify("Finished");
    // This delta is used by the step inside PlayReverse. From factor 0 it leads below the lower
    // end, so the one-time play finishes there without any call to Advance.
    UITweener::Clock().unscaledDeltaTime = 0.016f;
    m_Tween->PlayReverse();
    EXPECT_EQ((Samples{"0 end"}), m_Tween->TakeSamples());
    EXPECT_FALSE(m_Tween->get_enabled());
    EXPECT_EQ((std::vector<std::string>{"Finished"}), Calls());

    // At factor 0 a toggle always plays forward. Above 0 it flips the current direction, so the
    // two toggles at 0.5 give reverse and then forward.
    m_Tween->Toggle();
    EXPECT_EQ(Direction::Forward, m_Tween->get_direction());
    EXPECT_TRUE(m_Tween->get_enabled());
    m_Tween->set_tweenFactor(0.5f);
    m_Tween->Toggle();
    EXPECT_EQ(Direction::Reverse, m_Tween->get_direction());
    m_Tween->Toggle();
    EXPECT_EQ(Direction::Forward, m_Tween->get_direction());
    EXPECT_TRUE(m_Tween->TakeSamples().empty()); // a toggle takes no step
}

TEST_F(UITweenerTest, DelayHoldsSamplesAndRestartsAfterDisabling)
{
    m_Tween->delay = 2.0f;
    m_Tween->duration = 4.0f;
    Advance(0.5f, 4); // the first update fixes the start 2 s later
    EXPECT_TRUE(m_Tween->TakeSamples().empty());
    // The first update, at 0.5 s, sets the start to 2.5 s, so the updates up to 2.0 s only wait.
    // This fifth one reaches it and moves by 0.5 / 4 = 0.125.
    Advance(0.5f);
    EXPECT_EQ((Samples{"0.125"}), m_Tween->TakeSamples());

    // Disabling forgets the start time but keeps the factor. The full delay has to pass again,
    // then the play goes on from 0.125 to 0.25.
    m_Tween->set_enabled(false);
    m_Tween->set_enabled(true);
    Advance(0.5f, 4);
    EXPECT_TRUE(m_Tween->TakeSamples().empty());
    Advance(0.5f);
    EXPECT_EQ((Samples{"0.25"}), m_Tween->TakeSamples());
}

TEST_F(UITweenerTest, EasingMethodsTable)
{
    using M = UITweener::Method;
    for (M method : {M::Linear, M::EaseIn, M::EaseOut, M::EaseInOut, M::BounceIn, M::BounceOut})
        for (bool steeper : {false, true})
        {
            SCOPED_TRACE(static_cast<int>(method) * 2 + steeper);
            EXPECT_NEAR(0.0f, UITweener::Ease(method, steeper, 0.0f), 1e-6f);
            EXPECT_NEAR(1.0f, UITweener::Ease(method, steeper, 1.0f), 1e-6f);
            // Factors outside 0..1 and damaged ones ease within it.
            const float nan = std::numeric_limits<float>::quiet_NaN();
            for (float outside : {-3.0f, 7.0f, nan})
            {
                const float v = UITweener::Ease(method, steeper, outside);
                // Written as a range test inside EXPECT_TRUE so that a NaN result fails too, since
                // both comparisons are false for it.
                EXPECT_TRUE(v >= -1e-6f && v <= 1.0f + 1e-6f) << v;
            }
        }
    EXPECT_NEAR(0.5f, UITweener::Ease(M::EaseInOut, false, 0.5f), 1e-6f);
    EXPECT_NEAR(0.5f, UITweener::Ease(M::EaseInOut, true, 0.5f), 1e-6f);
    // The factor 0.5 falls in the second arc of the usual bounce curve: 7.5625 × (0.5 - 6/11)² +
    // 0.75 = 0.015625 + 0.75.
    EXPECT_NEAR(0.765625f, UITweener::Ease(M::BounceIn, false, 0.5f), 1e-6f);
    EXPECT_NEAR(0.0f, UITweener::Ease(static_cast<M>(77), false, 0.0f), 1e-6f);
}

// A tween begun from code samples its linear curve without asking the curve, to the bit: every easing method
// over factors inside, at the ends of and beyond 0..1 gives what a curve of the same keys evaluates. A curve
// set in its place is the one sampled.
TEST_F(UITweenerTest, TheBegunLinearCurveSamplesAsTheCurveEvaluates)
{
    using M = UITweener::Method;
    zx::Ref<ProbeTween> begun = UITweener::Begin<ProbeTween>(m_Go, 1.0f);
    ASSERT_TRUE(begun);
    zx::Ref<zx::Array<api::Keyframe>> linearKeys = zx::Array<api::Keyframe>::New(2);
    // A key holds time, value, incoming and outgoing tangent. Both tangents facing the segment are
    // 1, which makes it the straight line from (0, 0) to (1, 1).
    linearKeys->Data()[0] = api::Keyframe{0.0f, 0.0f, 0.0f, 1.0f};
    linearKeys->Data()[1] = api::Keyframe{1.0f, 1.0f, 1.0f, 0.0f};
    zx::Ref<api::AnimationCurve> linear = zx::New<api::AnimationCurve>(linearKeys);
    // Comparing the raw bits catches a difference in the last place and tells 0 from -0, which a
    // float comparison treats as equal.
    auto bits = [](float v) {
        uint32_t b;
        std::memcpy(&b, &v, sizeof b);
        return b;
    };
    // Six methods, two steepness settings and eleven factors give 132 combinations. Among the
    // factors are -0 and 0.99999994, the largest float below 1, where a shortcut would most easily
    // differ from the curve.
    for (M method : {M::Linear, M::EaseIn, M::EaseOut, M::EaseInOut, M::BounceIn, M::BounceOut})
        for (bool steeper : {false, true})
            for (float factor : {0.0f, -0.0f, 1e-7f, 0.1f, 1.0f / 3.0f, 0.5f, 0.7f, 0.99999994f, 1.0f, 1.25f, -0.5f})
            {
                SCOPED_TRACE(std::to_string(static_cast<int>(method) * 2 + steeper) + " at " + std::to_string(factor));
                begun->method = method;
                begun->steeperCurves = steeper;
                begun->Sample(factor, false);
                EXPECT_EQ(bits(linear->Evaluate(UITweener::Ease(method, steeper, factor))), bits(begun->lastValue));
            }

    // With both tangents 0 the same end points give a smooth step: at 0.25 it is 3 × 0.0625 - 2 ×
    // 0.015625 = 0.15625. A tween still using the straight line would return 0.25.
    zx::Ref<zx::Array<api::Keyframe>> flatKeys = zx::Array<api::Keyframe>::New(2);
    flatKeys->Data()[0] = api::Keyframe{0.0f, 0.0f, 0.0f, 0.0f};
    flatKeys->Data()[1] = api::Keyframe{1.0f, 1.0f, 0.0f, 0.0f};
    begun->animationCurve = zx::New<api::AnimationCurve>(flatKeys);
    begun->method = M::Linear;
    begun->Sample(0.25f, false);
    EXPECT_FLOAT_EQ(begun->animationCurve->Evaluate(0.25f), begun->lastValue);
    EXPECT_NE(0.25f, begun->lastValue);
}

TEST_F(UITweenerTest, FinishCallbacksOneShotPersistentAndReAdded)
{
    m_Tween->duration = 0.0f;
    Notify("Finished", true);
    Notify("FinishedAgain");
    Notify("ReAdd");
    for (int i = 0; i < 2; ++i)
    {
        // The end of a play disabled the tween, so each round has to enable it again. With a zero
        // duration one update then finishes it.
        m_Tween->set_enabled(true);
        Advance(0.02f);
    }
    // The first three entries are round one, in the order added. In round two the one-shot
    // "Finished" is gone and "ReAdd" comes ahead of "FinishedAgain". The count of 2 below shows
    // that nothing was listed twice.
    EXPECT_EQ((std::vector<std::string>{"Finished", "FinishedAgain", "ReAdd", "ReAdd", "FinishedAgain"}), Calls());
    EXPECT_EQ(2, m_Tween->onFinished->Count());
}

TEST_F(UITweenerTest, PlayingFromTheOwnFinishCallback)
{
    m_Tween->duration = 0.5f;
    Notify("PlayAgain", true);
    Advance(0.0f);
    Advance(0.3f, 2);
    EXPECT_EQ((std::vector<std::string>{"PlayAgain"}), Calls());
    // Each 0.3 s is 0.6 of the duration, so the second step passes 1 and ends. The callback then
    // plays forward from the end without a reset, which finishes at once and gives the second "1
    // end". Being one-shot, the callback is not called again, so this does not go on forever.
    EXPECT_EQ((Samples{"0", "0.6", "1 end", "1 end"}), m_Tween->TakeSamples());
    EXPECT_FALSE(m_Tween->get_enabled());

    // Reset first, the play starts again and its end notifies.
    Calls().clear();
    Notify("ResetAndPlayAgain", true);
    Notify("Finished");
    m_Tween->ResetToBeginning();
    m_Tween->PlayForward();
    Advance(0.3f, 2);
    Advance(0.3f, 2);
    // The first "Finished" belongs to the play begun above, the second to the one its callback
    // started after a reset. Four frames of 0.3 s leave room for both plays of 0.5 s.
    EXPECT_EQ((std::vector<std::string>{"ResetAndPlayAgain", "Finished", "Finished"}), Calls());
}

TEST_F(UITweenerTest, BeginReusesOnlyGroupZero)
{
    // Group 3 keeps the existing tween from being taken over, so the first Begin adds a component.
    // The second Begin finds that new one in group 0 and returns it, so the count stays at 2.
    m_Tween->tweenGroup = 3;
    zx::Ref<ProbeTween> second = UITweener::Begin<ProbeTween>(m_Go, 0.5f);
    ASSERT_TRUE(second);
    EXPECT_NE(m_Tween.Get(), second.Get());
    EXPECT_EQ(2, m_Go->GetComponents<ProbeTween>()->GetLength());
    EXPECT_EQ(second.Get(), UITweener::Begin<ProbeTween>(m_Go, 0.25f).Get());
    EXPECT_EQ(2, m_Go->GetComponents<ProbeTween>()->GetLength());
    // The second Begin also replaced the duration of the reused tween: 1 / 0.25 = 4 per second.
    EXPECT_FLOAT_EQ(4.0f, second->get_amountPerDelta());
    EXPECT_EQ(UITweener::Style::Once, second->style);
    EXPECT_TRUE(second->get_enabled());

    // Damaged durations move at the zero-duration pace.
    second->duration = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FLOAT_EQ(1000.0f, second->get_amountPerDelta());
    second->duration = -2.0f;
    EXPECT_FLOAT_EQ(1000.0f, second->get_amountPerDelta());
}

TEST_F(UITweenerTest, DamagedStoredTweensSampleWithinRangeOrStandStill)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    zx::Ref<api::AnimationCurve> keyless = zx::New<api::AnimationCurve>(zx::Array<api::Keyframe>::New(0));
    // The style and method are plain integers, so that values outside the enums can be cast in, as
    // stored data could hold them.
    struct Case
    {
        const char* name;
        float duration, delay;
        int style, method;
        bool keylessCurve, noCurve;
        bool ends; // a one-time play that finishes at once
    };
    const Case cases[] = {
        {"NaN duration", nan, 0.0f, 0, 0, false, false, true},
        {"negative duration", -4.0f, 0.0f, 0, 0, false, false, true},
        {"NaN delay", 0.5f, nan, 0, 0, false, false, true},
        {"negative delay", 0.5f, -3.0f, 0, 0, false, false, true},
        {"unknown style", 0.5f, 0.0f, 9, 0, false, false, false},
        {"negative style", 0.5f, 0.0f, -2, 0, false, false, false},
        {"unknown method, ping-pong", 0.3f, 0.0f, 2, 77, false, false, false},
        {"NaN duration, looping", nan, 0.0f, 1, 3, false, false, false},
        {"curve without keys", 0.5f, 0.0f, 0, 4, true, false, true},
        {"no curve", 0.5f, 0.0f, 0, 5, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh tween so that no state carries over. Advance updates only
        // m_Tween, so the loop below moves the clock itself.
        zx::Ref<ProbeTween> tween = NewObject("Damaged")->AddComponent<ProbeTween>();
        tween->TakeSamples();
        tween->duration = c.duration;
        tween->delay = c.delay;
        tween->style = static_cast<UITweener::Style>(c.style);
        tween->method = static_cast<UITweener::Method>(c.method);
        if (c.keylessCurve)
            tween->animationCurve = keyless;
        if (c.noCurve)
            tween->animationCurve = nullptr;
        LogCapture cap;
        // Eight frames of 0.2 s make 1.6 s, more than three times the longest valid duration in
        // the table. A tween still enabled afterwards is therefore one that does not end by
        // itself.
        for (int frame = 0; frame < 8; ++frame)
        {
            UITweener::TestClock& clock = UITweener::Clock();
            clock.time += 0.2f;
            clock.unscaledTime += 0.2f;
            clock.deltaTime = clock.unscaledDeltaTime = 0.2f;
            if (tween->get_enabled())
                tween->Update();
        }
        const Samples samples = tween->TakeSamples();
        ASSERT_FALSE(samples.empty());
        for (const std::string& sample : samples)
        {
            // stof reads the leading number and ignores a following " end". A sample noted as nan
            // would parse to NaN and fail the range check.
            const float v = std::stof(sample);
            EXPECT_TRUE(v >= 0.0f && v <= 1.0f) << sample;
        }
        EXPECT_EQ(c.ends, !tween->get_enabled());
        if (c.ends)
        {
            // A curve without keys evaluates to 0 even at the end, while a missing curve leaves
            // the eased factor as it is and ends at 1.
            EXPECT_EQ(std::string(c.keylessCurve ? "0 end" : "1 end"), samples.back());
        }
        // Damaged data may be logged once per tween, but not again on each of the eight frames.
        EXPECT_LE(cap.Count(), 1u) << cap.All();
    }
}
} // namespace
