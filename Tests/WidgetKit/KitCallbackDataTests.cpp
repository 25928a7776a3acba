// Stored callbacks and tweens in data: the kit level holds an event trigger whose click list names the
// callback probe's Receive with a parameter reading the probe's stored amount, and a scale tween and a spring
// with every stored field off its default. velto-data writes them, the player host loads them as
// velto-player does, a click on the trigger delivers the amount, and the tweens come back as written.
#include <gtest/gtest.h>

#include <string>

#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitDataRunFixture.h"
#include "Tools/DataBuilder/KitCallbackData.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "Tools/DataBuilder/KitTweenData.h"
#include "Tools/SampleScripts/CallbackProbe.h"
#include "WidgetKit/Interaction/UIEventTrigger.h"
#include "WidgetKit/Tweens/SpringPosition.h"
#include "WidgetKit/Tweens/TransformTweens.h"

namespace
{
// Holds copies of what a pass saw, since the level's objects are not read after Run returns. Most
// defaults differ from the expected values, so a field that was never copied fails its check
// instead of passing by luck.
struct CallbackSeen
{
    bool found = false;
    int entries = 0;
    std::string entryText;
    std::string targetName;
    int parameterCount = 0;
    std::string parameterField;
    std::string parameterSource;
    int storedAmount = 0;
    int received = 0;
    int receiveCount = 0;

    bool tweenFound = false;
    kit::UITweener::Method method = kit::UITweener::Method::Linear;
    kit::UITweener::Style style = kit::UITweener::Style::Once;
    // Each of these starts as the opposite of what the tween test expects: false, true and true.
    bool ignoreTimeScale = true, steeperCurves = false, updateTable = false;
    // The curve value starts at -1, the same number WatchTweens stores when the tween has no
    // curve, so a missing curve cannot pass for the expected 0.5.
    float delay = 0, duration = 0, curveAtHalf = -1;
    int tweenGroup = 0, finishEntries = 0;
    std::string callWhenFinished, finishEntry;
    api::Vector3 from, to;
    bool springFound = false, springEnabled = true, springWorld = false, springUnscaled = false;
    float springStrength = 0;
    std::string springMessage;
};

class KitCallbackDataTest : public KitDataRunFixture<CallbackSeen>
{
protected:
    // Once both objects are in, the first pass reads the stored list and clicks the trigger.
    void WatchPass() override
    {
        CallbackSeen& seen = m_Seen;
        // This runs before the early return below, so the tween values are refreshed on each pass
        // and the last pass counts. The click part runs a single time.
        WatchTweens(seen);
        auto* trigger = KitScriptOn<kit::UIEventTrigger>(kKitCallbackTriggerName);
        auto* probe = KitScriptOn<sample::CallbackProbe>(kKitCallbackProbeName);
        // The found flag keeps the click to one. Without it each later pass would click again, and
        // receiveCount would no longer be 1.
        if (!trigger || !probe || seen.found)
            return;
        seen.found = true;
        seen.storedAmount = probe->amount;
        // A list that came back null gives -1 and an empty one gives 0, so the failed check tells
        // the two apart.
        seen.entries = trigger->onClick.IsNull() ? -1 : trigger->onClick->Count();
        if (seen.entries == 1)
        {
            zx::Ref<kit::EventDelegate> entry = (*trigger->onClick)[0];
            seen.entryText = zx::ToUtf8(entry->ToString());
            seen.targetName = entry->mTarget ? zx::ToUtf8(entry->mTarget->get_gameObject()->get_name()) : "none";
            // A null parameter array counts as 0, which also keeps the code below from indexing
            // it.
            seen.parameterCount = entry->mParameters.IsNull() ? 0 : entry->mParameters->GetLength();
            if (seen.parameterCount == 1)
            {
                // A parameter is a source object plus the name of a field on it. Here it names the
                // probe's "amount", and the value is read through that pair when the callback
                // runs.
                zx::Ref<kit::EventDelegate::Parameter> parameter = entry->mParameters->Data()[0];
                seen.parameterField = zx::ToUtf8(parameter->field);
                seen.parameterSource = parameter->obj ? zx::ToUtf8(parameter->obj->get_name()) : "none";
            }
        }
        // SendMessage calls its receivers before it returns, so the probe's counters can be read
        // on the next lines of the same pass.
        trigger->get_gameObject()->SendMessage(zx::Str("OnClick"), nullptr, api::SendMessageOptions::DontRequireReceiver);
        seen.received = probe->received;
        seen.receiveCount = probe->receiveCount;
    }

    // Copies the tween and the spring, which sit on one object, each if it is there. The found
    // flags tell a missing component from one with wrong values.
    static void WatchTweens(CallbackSeen& seen)
    {
        if (auto* tween = KitScriptOn<kit::TweenScale>(kKitTweenName))
        {
            seen.tweenFound = true;
            seen.method = tween->method;
            seen.style = tween->style;
            seen.ignoreTimeScale = tween->ignoreTimeScale;
            seen.steeperCurves = tween->steeperCurves;
            seen.updateTable = tween->updateTable;
            seen.delay = tween->delay;
            seen.duration = tween->duration;
            seen.curveAtHalf = tween->animationCurve ? tween->animationCurve->Evaluate(0.5f) : -1.0f;
            seen.tweenGroup = tween->tweenGroup;
            seen.callWhenFinished = zx::ToUtf8(tween->callWhenFinished);
            // As with the click list, -1 stands for a null list, and the entry's text is read only
            // when there is exactly one.
            seen.finishEntries = tween->onFinished.IsNull() ? -1 : tween->onFinished->Count();
            if (seen.finishEntries == 1)
                seen.finishEntry = zx::ToUtf8((*tween->onFinished)[0]->ToString());
            seen.from = tween->from;
            seen.to = tween->to;
        }
        if (auto* spring = KitScriptOn<kit::SpringPosition>(kKitTweenName))
        {
            seen.springFound = true;
            seen.springEnabled = spring->get_enabled();
            seen.springWorld = spring->worldSpace;
            seen.springUnscaled = spring->ignoreTimeScale;
            seen.springStrength = spring->strength;
            seen.springMessage = zx::ToUtf8(spring->callWhenFinished);
        }
    }
};

TEST_F(KitCallbackDataTest, StoredClickListCallsTheProbeWithItsStoredAmount)
{
    ASSERT_TRUE(BuildKitTestFolder(m_Data));
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--frames", "3", "--size", "1136x640"})) << cap.All();
    const CallbackSeen& seen = m_Seen;
    ASSERT_TRUE(seen.found) << cap.All();
    // This has to be an ASSERT: the entry's text, target and parameter are filled in only for a
    // single entry, so the checks below would mean nothing otherwise.
    ASSERT_EQ(1, seen.entries);
    EXPECT_EQ("CallbackProbe/Receive", seen.entryText);
    EXPECT_EQ(kKitCallbackProbeName, seen.targetName);
    ASSERT_EQ(1, seen.parameterCount);
    EXPECT_EQ("amount", seen.parameterField);
    EXPECT_EQ(kKitCallbackProbeName, seen.parameterSource);
    EXPECT_EQ(kKitCallbackAmount, seen.storedAmount);
    // Checked together with the amount: one click must call Receive once, and the value received
    // must equal the probe's stored one.
    EXPECT_EQ(1, seen.receiveCount);
    EXPECT_EQ(kKitCallbackAmount, seen.received);
}
} // namespace

namespace
{
// Runs the same level as the click test but looks at the tween side. Enums, flags, numbers, a
// curve, a callback list and vectors are each compared with what the data builder stored.
TEST_F(KitCallbackDataTest, TweensAndSpringsComeBackAsWritten)
{
    ASSERT_TRUE(BuildKitTestFolder(m_Data));
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--frames", "3", "--size", "1136x640"})) << cap.All();
    const CallbackSeen& seen = m_Seen;
    ASSERT_TRUE(seen.tweenFound) << cap.All();
    EXPECT_EQ(kit::UITweener::Method::EaseOut, seen.method);
    EXPECT_EQ(kit::UITweener::Style::PingPong, seen.style);
    EXPECT_FALSE(seen.ignoreTimeScale);
    EXPECT_TRUE(seen.steeperCurves);
    EXPECT_TRUE(seen.updateTable); // the long delay keeps it from sampling
    EXPECT_FLOAT_EQ(kKitTweenDelay, seen.delay);
    EXPECT_FLOAT_EQ(kKitTweenDuration, seen.duration);
    // The curve is sampled at its middle instead of comparing keys. The small tolerance allows for
    // rounding in the evaluation.
    EXPECT_NEAR(0.5f, seen.curveAtHalf, 1e-5f);
    EXPECT_EQ(kKitTweenGroup, seen.tweenGroup);
    EXPECT_EQ("OnTweenDone", seen.callWhenFinished);
    EXPECT_EQ(1, seen.finishEntries);
    // The text has the form component/method, so it shows that both the target and the method name
    // of the stored finish callback were restored.
    EXPECT_EQ("CallbackProbe/Count", seen.finishEntry);
    EXPECT_FLOAT_EQ(2.0f, seen.from.x);
    EXPECT_FLOAT_EQ(3.0f, seen.to.z);
    ASSERT_TRUE(seen.springFound) << cap.All();
    EXPECT_FALSE(seen.springEnabled); // started at its target, it snapped and stopped
    EXPECT_TRUE(seen.springWorld);
    EXPECT_TRUE(seen.springUnscaled);
    EXPECT_FLOAT_EQ(kKitSpringStrength, seen.springStrength);
    EXPECT_EQ("OnSpringDone", seen.springMessage);
}
} // namespace
