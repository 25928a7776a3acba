// Animation states: wrapping, the stop at the end of a once-wrapped clip, the automatic fade-out, speed
// and fades, event firing across wraps and turns, and handlers that move or pause playback.
#include <gtest/gtest.h>

#include <cmath>

#include "Tests/Runtime/Animation/AnimationComponentFixture.h"

using animtest::Calls;
using animtest::StateDriver;

namespace
{
class AnimationStateTest : public AnimationComponentFixture
{
protected:
    // Plays one clip on a new game object with the event receivers; returns its state.
    AnimationState* Start(AnimationClip* clip, float fade = 0)
    {
        m_Object = MakeGameObject("Animated");
        AddScript(m_Object, TestClass("Receiver"));
        AddScript(m_Object, TestClass("StateDriver"));
        m_Animation = MakeAnimation(m_Object, {clip});
        m_Start = Now();
        m_Animation->CrossFade(clip->GetName(), fade, Animation::kStopSameLayer);
        Calls().clear();
        return m_Animation->GetState(clip);
    }
    // Updates the component at the given time since the play.
    void At(double t) { m_Animation->UpdateAnimation(m_Start + t); }

    Velto::GameObject* m_Object = nullptr;
    Animation* m_Animation = nullptr;
    double m_Start = 0;
};
} // namespace

TEST_F(AnimationStateTest, WrapModesMapTimesIntoTheRange)
{
    const AnimationClip::Range range(0, 1), empty(2, 2);
    struct Case
    {
        float t;
        AnimationClip::Range range;
        int wrap;
        float wrapped;
    };
    const Case cases[] = {
        {1.0f, range, kWrapLoop, 0.0f},       {1.0f, range, kWrapPingPong, 1.0f}, {1.25f, range, kWrapLoop, 0.25f},
        {1.25f, range, kWrapPingPong, 0.75f}, {-0.25f, range, kWrapLoop, 0.75f}, {1.5f, range, kWrapOnce, 1.0f},
        {-1.0f, range, kWrapClampForever, 0}, {1.5f, range, kWrapDefault, 1.5f},
        // A range of zero length wraps to its start instead of dividing by zero.
        {5.0f, empty, kWrapLoop, 2.0f},       {-3.0f, empty, kWrapPingPong, 2.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.wrapped, WrapTime(c.t, c.range, c.wrap)) << c.t << " wrap " << c.wrap;
}

TEST_F(AnimationStateTest, ZeroLengthClipsLoopAndPingPongWithoutNaN)
{
    for (int wrap : {kWrapLoop, kWrapPingPong})
    {
        AnimationState* state = Start(MakeClip("still", 0, wrap, {0.5f}));
        ASSERT_EQ(0.5f, state->GetRange().first);
        At(0.25);
        At(0.75);
        EXPECT_EQ(0.5f, state->GetWrappedTime()) << wrap;
        EXPECT_TRUE(state->IsEnabled());
    }
}

TEST_F(AnimationStateTest, AOnceClipStopsAtItsEndAndStillShowsTheEndPose)
{
    AnimationState* state = Start(MakeClip("once", 1, kWrapOnce));
    At(0.5);
    EXPECT_FLOAT_EQ(0.5f, X(m_Object));
    At(1.02);
    EXPECT_FALSE(state->IsEnabled());
    EXPECT_EQ(0.0f, state->GetWeight());
    EXPECT_EQ(0.0, state->GetTime());
    EXPECT_FLOAT_EQ(1.0f, X(m_Object));
    EXPECT_FALSE(m_Animation->IsPlaying());
}

TEST_F(AnimationStateTest, ACrossFadeAlsoFadesOutBeforeTheEnd)
{
    AnimationState* state = Start(MakeClip("once", 2, kWrapOnce), 0.3f);
    At(0.5);
    EXPECT_EQ(1.0f, state->GetWeight());
    At(1.69);
    EXPECT_EQ(1.0f, state->GetWeight());
    At(1.75);
    EXPECT_TRUE(state->IsEnabled());
    // The fade-out moves the weight by the overshoot past 1.7 and by the step since the last update.
    EXPECT_NEAR(1.0f - (0.05f + 0.06f) / 0.3f, state->GetWeight(), 1e-4);
    At(2.05);
    EXPECT_FALSE(state->IsEnabled());
    EXPECT_EQ(0.0f, state->GetWeight());
}

TEST_F(AnimationStateTest, SpeedZeroStopsTimeButNotFades)
{
    AnimationState* state = Start(MakeClip("loop", 1, kWrapLoop, {0.1f}), 0.5f);
    state->SetSpeed(0);
    At(0.25);
    EXPECT_EQ(0.0, state->GetTime());
    EXPECT_NEAR(0.5f, state->GetWeight(), 1e-5);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(AnimationStateTest, WeightTargetsArriveAndTheFasterFadeWins)
{
    AnimationState state;
    state.SetWeight(1);
    state.SetWeightTarget(1, 0.5f, false);
    EXPECT_EQ(100000.0f, state.GetFadeSpeed());
    EXPECT_FALSE(state.UpdateBlendingWeight(0.001f, false));
    EXPECT_FALSE(state.IsFading());
    EXPECT_EQ(1.0f, state.GetWeight());

    state.SetWeightTarget(0, 0.25f, false);
    state.SetWeightTarget(0, 1.0f, false);
    EXPECT_EQ(-4.0f, state.GetFadeSpeed());
}

TEST_F(AnimationStateTest, LoopsFireEachEventOnceAcrossTheWrap)
{
    AnimationState* state = Start(MakeClip("loop", 1, kWrapLoop, {0, 0.5f}));
    At(0.4);
    EXPECT_EQ(std::vector<std::string>{"time 0.00"}, Calls());
    At(0.9);
    Calls().clear();
    At(1.1);
    EXPECT_EQ(std::vector<std::string>{"time 0.00"}, Calls());
    EXPECT_NEAR(0.1f, state->GetWrappedTime(), 1e-5);

    Start(MakeClip("loop", 1, kWrapLoop, {0, 0.5f}));
    At(0.4);
    Calls().clear();
    At(2.3);  // whole cycles in between are skipped
    EXPECT_EQ((std::vector<std::string>{"time 0.50", "time 0.00"}), Calls());
}

TEST_F(AnimationStateTest, PingPongFiresTheTurningEventOncePerTurn)
{
    AnimationState* state = Start(MakeClip("swing", 1, kWrapPingPong, {1}));
    for (double t : {0.5, 1.2, 1.8, 2.3, 2.9})
        At(t);
    EXPECT_EQ(std::vector<std::string>{"time 1.00"}, Calls());
    At(3.1);
    EXPECT_EQ((std::vector<std::string>{"time 1.00", "time 1.00"}), Calls());
    EXPECT_NEAR(0.9f, state->GetWrappedTime(), 1e-5);
}

TEST_F(AnimationStateTest, AHandlerThatSetsTheTimeEndsFiring)
{
    StateDriver::s_Action = StateDriver::kSetTime;
    StateDriver::s_Value = 0.9f;
    AnimationState* state = Start(MakeClip("loop", 1, kWrapLoop, {0.2f, 0.4f}, "OnDrive"));
    At(0.5);
    EXPECT_EQ(std::vector<std::string>{"drive 0.20"}, Calls());
    EXPECT_FLOAT_EQ(0.9f, static_cast<float>(state->GetTime()));
    EXPECT_FLOAT_EQ(0.9f, state->GetWrappedTime());
}

TEST_F(AnimationStateTest, AHandlerThatStopsTheSpeedPausesOnItsEvent)
{
    StateDriver::s_Action = StateDriver::kSetSpeed;
    StateDriver::s_Value = 0;
    AnimationClip* clip = MakeClip("loop", 1, kWrapLoop, {0.2f}, "OnDrive");
    AnimationClip::Events events = clip->GetEvents();
    AnimationEvent next = events[0];
    next.time = 0.4f;
    next.functionName = "OnTime";
    next.floatParameter = 0.4f;
    events.push_back(next);
    clip->SetEvents(events);
    AnimationState* state = Start(clip);
    At(0.5);
    EXPECT_EQ(std::vector<std::string>{"drive 0.20"}, Calls());
    EXPECT_EQ(AnimationState::kCursorPaused, state->GetEventCursorState());
    EXPECT_FLOAT_EQ(0.2f, static_cast<float>(state->GetTime()));
    At(0.75);
    EXPECT_FLOAT_EQ(0.2f, static_cast<float>(state->GetTime()));

    StateDriver::s_Action = StateDriver::kNothing;
    state->SetSpeed(1);
    Calls().clear();
    At(1.05);
    EXPECT_EQ(std::vector<std::string>{"time 0.40"}, Calls());
    EXPECT_NEAR(0.5f, state->GetWrappedTime(), 1e-5);
}

// On the way back of a ping-pong clip, a handler that stops the speed pauses the state on its event's time:
// the event's place on the way back, which playing on continues from.
TEST_F(AnimationStateTest, AHandlerThatStopsTheSpeedOnTheWayBackPausesOnItsEvent)
{
    StateDriver::s_Action = StateDriver::kNothing;
    AnimationState* state = Start(MakeClip("swing", 1, kWrapPingPong, {0.4f}, "OnDrive"));
    At(0.5);
    At(1.3);
    EXPECT_NEAR(0.7f, state->GetWrappedTime(), 1e-5);
    Calls().clear();
    StateDriver::s_Action = StateDriver::kSetSpeed;
    StateDriver::s_Value = 0;
    At(1.7);
    EXPECT_EQ(std::vector<std::string>{"drive 0.40"}, Calls());
    EXPECT_EQ(AnimationState::kCursorPaused, state->GetEventCursorState());
    EXPECT_NEAR(1.6f, state->GetTime(), 1e-5);
    EXPECT_FLOAT_EQ(0.4f, state->GetWrappedTime());

    StateDriver::s_Action = StateDriver::kNothing;
    state->SetSpeed(1);
    Calls().clear();
    At(1.8);
    EXPECT_TRUE(Calls().empty());
    EXPECT_NEAR(1.7f, state->GetTime(), 1e-5);
    EXPECT_NEAR(0.3f, state->GetWrappedTime(), 1e-5);
}

namespace
{
// A handler that stops the speed on an event late in a looping clip, fired in the frame that wraps past the
// end, pauses the state on that event's time in the cycle that was ending.
TEST_F(AnimationStateTest, AHandlerThatStopsTheSpeedInTheWrappingFramePausesOnItsEvent)
{
    StateDriver::s_Action = StateDriver::kSetSpeed;
    StateDriver::s_Value = 0;
    AnimationState* state = Start(MakeClip("loop", 1, kWrapLoop, {0.8f}, "OnDrive"));
    At(0.5);
    EXPECT_TRUE(Calls().empty());
    At(1.1);
    EXPECT_EQ(std::vector<std::string>{"drive 0.80"}, Calls());
    EXPECT_EQ(AnimationState::kCursorPaused, state->GetEventCursorState());
    EXPECT_FLOAT_EQ(0.8f, static_cast<float>(state->GetTime()));
    EXPECT_FLOAT_EQ(0.8f, state->GetWrappedTime());
}
} // namespace
