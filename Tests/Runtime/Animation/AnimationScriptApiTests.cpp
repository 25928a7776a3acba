// The script-facing animation classes: playing and enumerating through the component's script object,
// state values, curves from keys, event records made by scripts or handed to handlers, and their errors.
#include <gtest/gtest.h>

#include "Runtime/Animation/ScriptApi/Animation.h"
#include "Runtime/Animation/ScriptApi/AnimationCurve.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Tests/Runtime/Animation/AnimationComponentFixture.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

using animtest::Calls;

namespace
{
// Drives the script-facing animation classes from native code: a test builds a native component or
// a script object, calls the script methods on it, then checks the result through the script or on
// the native record behind it. ScriptOf gives the way from a native Animation to its script
// object. Raised errors come back from ScriptExceptionOf as text, "none" meaning that nothing was
// raised, while problems that are merely reported are read from a LogCapture. The test of handed
// events also reads what the Receiver script left in its static fields.
class AnimationScriptApiTest : public AnimationComponentFixture
{
protected:
    // The cast is unchecked. It holds because the argument is a native Animation, so its wrapper
    // is an api::Animation.
    static zx::Ref<api::Animation> ScriptOf(Animation* animation)
    {
        return zx::Ref<api::Animation>(static_cast<api::Animation*>(Scripting::ScriptingWrapperFor(animation)));
    }
};
} // namespace

TEST_F(AnimationScriptApiTest, PlayingWithoutADefaultClipOrByAnUnknownName)
{
    Animation* animation = MakeAnimation(MakeGameObject("Animated"), {});
    zx::Ref<api::Animation> script = ScriptOf(animation);
    {
        LogCapture log;
        // With no default clip, Play reports failure through its result alone and logs nothing.
        EXPECT_FALSE(script->Play());
        EXPECT_TRUE(log.Entries().empty());
    }
    {
        LogCapture log;
        // A name that matches no state still returns true, so the result does not tell whether
        // anything plays; the failure shows in the log and in get_isPlaying below.
        EXPECT_TRUE(script->Play(zx::Str("x")));
        EXPECT_TRUE(log.Contains("The animation state x could not be played because it couldn't be found!"));
    }
    EXPECT_FALSE(script->get_isPlaying());
}

TEST_F(AnimationScriptApiTest, EnumeratingBuildsAndVisitsTheStates)
{
    // A component without clips still hands out an enumerator, whose first MoveNext is false, so a
    // script loop needs no null check.
    zx::Ref<zx::IEnumerator> none = ScriptOf(MakeAnimation(MakeGameObject("Empty"), {}))->GetEnumerator();
    EXPECT_FALSE(none->MoveNext());

    Animation* animation = MakeAnimation(MakeGameObject("Animated"), {MakeClip("walk", 1), MakeClip("run", 1)});
    // Nothing has played yet: asking for the enumerator is enough to have the states built, and
    // they come in the order of the clip list.
    zx::Ref<zx::IEnumerator> states = ScriptOf(animation)->GetEnumerator();
    std::vector<std::string> names;
    while (states->MoveNext())
        names.push_back(zx::ToUtf8(zx::As<api::AnimationState>(states->GetCurrent())->get_name()));
    EXPECT_EQ((std::vector<std::string>{"walk", "run"}), names);

    zx::Ref<api::Animation> script = ScriptOf(animation);
    script->Play(zx::Str("run"));
    EXPECT_TRUE(script->IsPlaying(zx::Str("run")));
    EXPECT_TRUE(script->get_isPlaying());
    script->Sample();
    // Two clips give the indices 0 and 1, so 1 is the last valid one; -1 and 2 are the nearest
    // values outside on either side.
    EXPECT_EQ("none", ScriptExceptionOf([&] { script->GetStateAtIndex(1); }));
    EXPECT_EQ("VeltoEngine.VeltoException: Animation State out of bounds!",
              ScriptExceptionOf([&] { script->GetStateAtIndex(-1); }));
    EXPECT_EQ("VeltoEngine.VeltoException: Animation State out of bounds!",
              ScriptExceptionOf([&] { script->GetStateAtIndex(2); }));
}

TEST_F(AnimationScriptApiTest, StateValuesAndADestroyedState)
{
    AnimationClip* clip = MakeClip("once", 2, kWrapOnce);
    // Moving the first key changes the curve behind the clip's back, so AwakeFromLoad runs again
    // before the clip is used. The length is still expected to be 2: the late start at 0.5 is not
    // subtracted.
    clip->GetPositionCurves()[0].curve.GetKeysForWriting()[0].time = 0.5f;
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    Animation* animation = MakeAnimation(MakeGameObject("Animated"), {clip});
    zx::Ref<api::AnimationState> state = ScriptOf(animation)->GetStateAtIndex(0);
    // 7.5 lies far past the length of 2, yet it reads back unchanged: the setter neither clamps
    // nor wraps, even for a clip that plays once. A negative speed is kept as well.
    state->set_time(7.5f);
    EXPECT_EQ(7.5f, state->get_time());
    EXPECT_EQ(2.0f, state->get_length());
    state->set_speed(-0.5f);
    EXPECT_EQ(-0.5f, state->get_speed());
    EXPECT_EQ("once", zx::ToUtf8(state->get_name()));
    // The same state gives the same script object.
    EXPECT_EQ(state.GetObject(), ScriptOf(animation)->GetStateAtIndex(0).GetObject());

    // The script object outlives the component, but its native state does not. The next access has
    // to raise an exception, and the text must name GetRef as the place.
    DestroySingleObject(animation);
    const std::string raised = ScriptExceptionOf([&] { state.Get()->get_time(); });
    EXPECT_NE(std::string::npos, raised.find("NullReferenceException")) << raised;
    EXPECT_NE(std::string::npos, raised.find("GetRef")) << raised;
}

TEST_F(AnimationScriptApiTest, CurvesSortTheirKeys)
{
    // The keys go in with the times 1, 0, 2, so the values below come out right only if the
    // constructor sorts them.
    zx::Ref<zx::Array<api::Keyframe>> keys = zx::Array<api::Keyframe>::New(3);
    (*keys)[0] = {1, 10, 0, 0};
    (*keys)[1] = {0, 0, 0, 0};
    (*keys)[2] = {2, 10, 0, 0};
    zx::Ref<api::AnimationCurve> curve = zx::New<api::AnimationCurve>(keys);
    EXPECT_FLOAT_EQ(0.0f, curve->Evaluate(0));
    // Halfway between (0, 0) and (1, 10) with flat tangents the cubic gives 10 * (3 * 0.25 - 2 *
    // 0.125) = 5.
    EXPECT_FLOAT_EQ(5.0f, curve->Evaluate(0.5f));
    EXPECT_FLOAT_EQ(10.0f, curve->Evaluate(1.5f));
    EXPECT_FLOAT_EQ(10.0f, curve->Evaluate(7));  // clamped after the last key
    // A curve without keys evaluates to 0 instead of raising.
    EXPECT_FLOAT_EQ(0.0f, zx::New<api::AnimationCurve>()->Evaluate(1));

    // After Cleanup the script object is still there without its native curve, so Evaluate raises
    // from GetRef.
    curve->Cleanup();
    EXPECT_NE(std::string::npos, ScriptExceptionOf([&] { curve->Evaluate(0); }).find("GetRef"));
}

TEST_F(AnimationScriptApiTest, ScriptMadeEventsOwnTheirRecord)
{
    zx::Ref<api::AnimationEvent> event = zx::New<api::AnimationEvent>();
    EXPECT_EQ(1, event->m_OwnsData);
    EXPECT_EQ(0.0f, event->get_time());
    // data and stringParameter are two names for one string: what is set through either is read
    // back through the other.
    event->set_data(zx::Str("left"));
    EXPECT_EQ("left", zx::ToUtf8(event->get_stringParameter()));
    event->set_stringParameter(zx::Str("right"));
    EXPECT_EQ("right", zx::ToUtf8(event->get_data()));
    event->set_functionName(zx::Str("OnStep"));
    event->set_floatParameter(1.5f);
    event->set_intParameter(3);
    event->set_messageOptions(api::SendMessageOptions::DontRequireReceiver);
    Velto::GameObject* go = MakeGameObject("Target");
    event->set_objectReferenceParameter(zx::Ref<api::Object>(static_cast<api::Object*>(Scripting::ScriptingWrapperFor(go))));
    // This reference points into the record held by the event, so it must not be used once
    // Finalize has run.
    const ::AnimationEvent& native = *static_cast<::AnimationEvent*>(event->m_Ptr);
    EXPECT_EQ("OnStep", native.functionName);
    EXPECT_EQ(1.5f, native.floatParameter);
    EXPECT_EQ(3, native.intParameter);
    EXPECT_EQ(1, native.messageOptions);
    // The native side keeps the object as an instance ID, and reading it back through the script
    // gives the same wrapper.
    EXPECT_EQ(go->GetInstanceID(), native.objectReferenceParameter.GetInstanceID());
    EXPECT_EQ(Scripting::ScriptingWrapperFor(go), event->get_objectReferenceParameter().GetObject());
    // No animation state sent this event, so the script sees null rather than an error.
    EXPECT_TRUE(event->get_animationState().IsNull());
    event->Finalize();
    EXPECT_EQ(nullptr, event->m_Ptr);
}

TEST_F(AnimationScriptApiTest, HandedEventsSeeTheirStateAndGoOutOfScope)
{
    Velto::GameObject* go = MakeGameObject("Animated");
    AddScript(go, TestClass("Receiver"));
    Animation* animation = MakeAnimation(go, {MakeClip("walk", 1, kWrapLoop, {0.1f}, "OnEvent")});
    const double start = Now();
    animation->Play("walk", Animation::kStopSameLayer);
    // The step from 0 to 0.25 s passes the event at 0.1 s once and stays short of the loop end at
    // 1 s, hence exactly one call. "owns 0" shows that the handler got a record it does not own.
    animation->UpdateAnimation(start + 0.25);
    ASSERT_EQ(std::vector<std::string>{"event OnEvent owns 0"}, Calls());
    EXPECT_EQ(animation->GetState("walk"), animtest::Receiver::s_SawState);
    // The receiver kept the script object past its call. The object survives, but its record was
    // valid just during the dispatch, so reading the time raises.
    zx::Ref<api::AnimationEvent> kept = animtest::Receiver::s_Kept;
    ASSERT_FALSE(kept.IsNull());
    EXPECT_EQ("System.NullReferenceException: Animation Event is out of scope", ScriptExceptionOf([&] { kept->get_time(); }));
}

TEST_F(AnimationScriptApiTest, AllThirtyFiveCallsResolve)
{
    int count = 0;
    for (const api::ScriptCall* call = api::ScriptCall::GetFirst(); call; call = call->GetNext())
    {
        const std::string signature = call->GetSignature();
        // The "::" ends the class name, so "Animation::" does not also match AnimationState, and a
        // signature is counted at most once.
        for (const char* prefix : {"VeltoEngine.Animation::", "VeltoEngine.AnimationState::", "VeltoEngine.AnimationCurve::",
                                   "VeltoEngine.AnimationEvent::"})
            if (signature.rfind(prefix, 0) == 0)
            {
                ++count;
                EXPECT_NE(nullptr, zentrix_lookup_internal_call(signature.c_str())) << signature;
            }
    }
    // The total catches a call that was dropped or never registered, which the lookups above
    // cannot notice. Adding a call to one of the four classes means changing this number.
    EXPECT_EQ(35, count);
}
