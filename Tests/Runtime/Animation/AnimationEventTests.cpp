// Animation events: which events a time step fires, and their delivery to script behaviours with each
// kind of parameter.
#include <gtest/gtest.h>

#include "Tests/Runtime/Animation/AnimationScriptFixture.h"
#include "Tests/Support/LogCapture.h"

using animtest::Calls;

namespace
{
// Fires events at scripts on one game object and compares the lines those scripts log. SetUp makes
// the object with a Receiver script, Event builds an event and Fire delivers it and returns the
// fresh log. The time step test goes through AnimationClip::FireAnimationEvents to see which
// events are chosen; the others call FireEvent to see how a single one is delivered. The log is
// shared, so it has to be cleared before each delivery that is checked.
class AnimationEventTest : public AnimationScriptFixture
{
protected:
    AnimationEvent Event(const char* function, float time = 0)
    {
        AnimationEvent event;
        event.functionName = function;
        event.time = time;
        // The float parameter repeats the time, so the line logged by OnTime tells which event
        // arrived.
        event.floatParameter = time;
        return event;
    }

    // The event is taken by value, so a test can pass the same one again.
    std::vector<std::string> Fire(AnimationEvent event, AnimationState* state = nullptr)
    {
        Calls().clear();
        FireEvent(event, state, *m_Receiver);
        return Calls();
    }

    void SetUp() override
    {
        // The base set-up comes first, as the object and the script below are made with the
        // fixture's helpers.
        AnimationScriptFixture::SetUp();
        m_Object = MakeGameObject("Animated");
        m_Receiver = AddScript(m_Object, TestClass("Receiver"));
    }

    Velto::GameObject* m_Object = nullptr;
    DuruZizezodov* m_Receiver = nullptr;
};
} // namespace

TEST_F(AnimationEventTest, TimeStepsFireTheCrossedEvents)
{
    struct Case
    {
        std::vector<float> events;
        float from, to;
        std::vector<std::string> fired;
    };
    // An event at the start of the step does not fire and one at its end does: from 0.2 to 0.5,
    // 0.2 is left out and 0.5 fires. A step from 0 also fires an event at 0, but just one of the
    // two. A step from 0.9 to 0.1 wraps around: 0.95 fires, then 0.05, while 0.9 and 0.1 stay
    // silent. A step of no length fires nothing.
    const Case cases[] = {
        {{0, 0, 0.5f}, 0, 0.5f, {"time 0.00", "time 0.50"}},
        {{0.2f}, 0.2f, 0.5f, {}},
        {{0.5f}, 0.2f, 0.5f, {"time 0.50"}},
        {{0.05f, 0.1f, 0.9f, 0.95f}, 0.9f, 0.1f, {"time 0.95", "time 0.05"}},
        {{0.05f, 0.5f}, 0.5f, 0.5f, {}},
    };
    for (const Case& c : cases)
    {
        AnimationClip* clip = Create<AnimationClip>();
        AnimationClip::Events events;
        for (float t : c.events)
            events.push_back(Event("OnTime", t));
        clip->SetEvents(events);
        Calls().clear();
        clip->FireAnimationEvents(c.from, c.to, *m_Receiver);
        EXPECT_EQ(c.fired, Calls()) << c.from << " -> " << c.to;
    }
}

TEST_F(AnimationEventTest, ParametersFollowTheMethodsSignature)
{
    // The parameter type of the script method decides which field of the event is passed on; the
    // enum method is served from the integer too. An object of the wrong class arrives as null,
    // just like an empty reference, and the method is still called.
    AnimationEvent intEvent = Event("OnInt");
    intEvent.intParameter = 7;
    AnimationEvent textEvent = Event("OnText");
    textEvent.data = "left";
    AnimationEvent gaitEvent = Event("OnGait");
    gaitEvent.intParameter = 1;
    AnimationEvent transformEvent = Event("OnTransform");
    transformEvent.objectReferenceParameter = PPtr<Object>(&m_Object->GetTransform());
    AnimationEvent wrongClassEvent = Event("OnTransform");
    wrongClassEvent.objectReferenceParameter = PPtr<Object>(m_Object);  // a game object is no transform
    AnimationEvent emptyEvent = Event("OnTransform");

    EXPECT_EQ(std::vector<std::string>{"Receiver.OnStep"}, Fire(Event("OnStep")));
    EXPECT_EQ(std::vector<std::string>{"int 7"}, Fire(intEvent));
    EXPECT_EQ(std::vector<std::string>{"text left"}, Fire(textEvent));
    EXPECT_EQ(std::vector<std::string>{"gait 1"}, Fire(gaitEvent));
    EXPECT_EQ(std::vector<std::string>{"transform"}, Fire(transformEvent));
    EXPECT_EQ(std::vector<std::string>{"transform null"}, Fire(wrongClassEvent));
    EXPECT_EQ(std::vector<std::string>{"transform null"}, Fire(emptyEvent));
    // A name that no script has leaves the log empty.
    EXPECT_EQ(std::vector<std::string>{}, Fire(Event("NoSuchMethod")));
}

TEST_F(AnimationEventTest, AnimationEventParameterSeesTheStateAndIsDetachedAfterwards)
{
    // A made-up address that is only compared and must not be dereferenced, as there is no state
    // behind it.
    AnimationState* state = reinterpret_cast<AnimationState*>(uintptr_t(0x1230));
    AnimationEvent event = Event("OnEvent");
    EXPECT_EQ(std::vector<std::string>{"event OnEvent owns 0"}, Fire(event, state));
    EXPECT_EQ(state, animtest::Receiver::s_SawState);
    EXPECT_EQ(nullptr, event.stateSender);
    ASSERT_FALSE(animtest::Receiver::s_Kept.IsNull());
    // The script has kept the managed event object, but its native pointer is cleared after the
    // call, so a kept object cannot lead back to an event that is gone.
    EXPECT_EQ(nullptr, animtest::Receiver::s_Kept->m_Ptr);
    // Fired by the animator: no state.
    Fire(event);
    EXPECT_EQ(nullptr, animtest::Receiver::s_SawState);
}

TEST_F(AnimationEventTest, BehavioursAreCalledInComponentOrderAndABadSignatureIsLogged)
{
    // With the Receiver from SetUp the object now has three scripts, and the one with the
    // unsuitable method sits in the middle. Its failure must not stop the delivery to the script
    // after it.
    AddScript(m_Object, TestClass("BoolReceiver"));
    DuruZizezodov* second = AddScript(m_Object, TestClass("SecondReceiver"));
    second->SetEnabled(false);  // disabled behaviours still receive events
    LogCapture cap;
    const std::vector<std::string> expected = {"Receiver.OnStep", "SecondReceiver.OnStep"};
    // The event is fired at the first receiver only, yet the other behaviours of its object are
    // called as well.
    EXPECT_EQ(expected, Fire(Event("OnStep")));
    ASSERT_EQ(1u, cap.Count()) << cap.All();
    EXPECT_TRUE(cap.Contains("Failed to call AnimationEvent OnStep of class BoolReceiver.\nThe function must have "
                             "either 0 or 1 parameters and the parameter can only be: string, float, int, enum, "
                             "Object and AnimationEvent."))
        << cap.All();
}

TEST_F(AnimationEventTest, InactiveObjectsReceiveNothingAndEnumeratorsStartCoroutines)
{
    AnimationEvent step = Event("OnStep");
    m_Object->Deactivate(Velto::kNormalDeactivate);
    // FireEvent is called directly here for its return value, so the log has to be cleared by
    // hand.
    Calls().clear();
    EXPECT_FALSE(FireEvent(step, nullptr, *m_Receiver));
    EXPECT_TRUE(Calls().empty());
    m_Object->Activate();
    EXPECT_TRUE(FireEvent(step, nullptr, *m_Receiver));

    // The method returns an enumerator, which is started as a coroutine: its first part runs
    // during the call and logs the line, and the coroutine then stays active on the receiver.
    EXPECT_EQ(std::vector<std::string>{"routine start"}, Fire(Event("OnRoutine")));
    EXPECT_FALSE(m_Receiver->GetActiveCoroutines().empty());
}
