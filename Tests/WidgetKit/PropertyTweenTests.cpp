// The property tweens: their Begin operations, targets and interpolation, on the tween clock's virtual time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Platform/Zentrix/ZentrixApi.h"
#include "Runtime/Audio/ScriptApi/AudioClasses.h"
#include "Runtime/Camera/ScriptApi/LightingClasses.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitEventScripts.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Tweens/TransformTweens.h"
#include "WidgetKit/Tweens/ValueTweens.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UITable.h"

namespace
{
using namespace kit;
using kittest::Calls;

// Drives tweens by hand on a virtual clock and reads back the property they write, from alpha and
// volume to position, parent and field of view. A test gets its tween from a Begin operation or by
// adding the component, then either moves the clock and updates the tween, or calls Sample with a
// chosen factor, and looks at the target. The clock and the list behind Calls are shared state, so
// SetUp switches the one on and empties the other first. Two longer tests run a pair of tweens
// side by side and compare the results bit for bit.
void NoteTweenFinish() { Calls().push_back("finished"); }

// Fixture that puts the tweens on the virtual clock, so a frame lasts as long as the test says.
// The static helpers keep nothing between calls; what lasts is the clock and the list of noted
// calls.
class PropertyTweenTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        kittest::RegisterKitEventScripts();
        // A note left by an earlier test would otherwise turn up in a later check, such as the one
        // that a zero-length alpha fade notifies nobody.
        Calls().clear();
        // Of the clock's fields just the active flag is set here, not the times, so a test should
        // count on deltas and differences of time and not on a clock that starts at zero.
        UITweener::Clock().active = true;
    }
    // One frame of `scaled` game seconds and `unscaled` real seconds, then the tween's update.
    static void Advance(UITweener* tween, float scaled, float unscaled)
    {
        // This is a reference to the one clock the tweens share, so a call moves time for other
        // tweens too. The camera test calls Advance for two tweens in turn: the clock then runs
        // twice as far, yet a tween's step comes from the delta of the call that updates it.
        UITweener::TestClock& clock = UITweener::Clock();
        clock.time += scaled;
        clock.deltaTime = scaled;
        clock.unscaledTime += unscaled;
        clock.unscaledDeltaTime = unscaled;
        // A finished tween disables itself, and the engine doesn't update a disabled component, so
        // the helper skips it as well. Otherwise a finished tween would be stepped again and could
        // notify a second time.
        if (tween->get_enabled())
            tween->Update();
    }
    static void NotifyFinish(UITweener* tween)
    {
        tween->AddOnFinished(EventDelegate::Callback::Bind<&NoteTweenFinish>());
    }
    static zx::Ref<api::AnimationCurve> Overshooting()
    {
        // Both tangents equal the slope between the two keys, so the curve is a straight line: 0.5
        // gives 0.6 and 1 gives 1.2. A tween sampled at its end lands 20% past its target unless
        // it limits the value.
        zx::Ref<zx::Array<api::Keyframe>> keys = zx::Array<api::Keyframe>::New(2);
        keys->Data()[0] = api::Keyframe{0.0f, 0.0f, 1.2f, 1.2f};
        keys->Data()[1] = api::Keyframe{1.0f, 1.2f, 1.2f, 1.2f};
        return zx::New<api::AnimationCurve>(keys);
    }
};

// Begin on an object that already has the tween must hand back that same component, here with a
// listener attached. A duration of zero takes a short way: alpha is 0.5 and the tween is off when
// Begin returns, with no update and no callback. The volume tween behaves differently, see
// VolumeEndsThroughTheTimingStep.
TEST_F(PropertyTweenTest, AlphaBeginOfZeroDurationWritesAtOnceWithoutNotifying)
{
    zx::Ref<UIWidget> widget = NewObject("Faded")->AddComponent<UIWidget>();
    zx::Ref<TweenAlpha> existing = widget->get_gameObject()->AddComponent<TweenAlpha>();
    NotifyFinish(existing.Get());
    zx::Ref<TweenAlpha> tween = TweenAlpha::Begin(widget->get_gameObject(), 0.0f, 0.5f);
    EXPECT_EQ(existing.Get(), tween.Get());
    EXPECT_FLOAT_EQ(0.5f, widget->get_alpha());
    EXPECT_FALSE(tween->get_enabled());
    EXPECT_TRUE(Calls().empty());
}

// Game time stands still while real time goes on. With ignoreTimeScale the six frames of 0.1 s add
// up to 0.6 s, past the duration of 0.5 s, so alpha reaches 0 and the tween disables itself.
// Without it the deltas are 0, and the fade stays at 1 and enabled.
TEST_F(PropertyTweenTest, PausedGameFadesOnlyOnUnscaledTime)
{
    for (bool ignoreTimeScale : {true, false})
    {
        SCOPED_TRACE(ignoreTimeScale);
        zx::Ref<UIWidget> widget = NewObject("Faded")->AddComponent<UIWidget>();
        zx::Ref<TweenAlpha> tween = TweenAlpha::Begin(widget->get_gameObject(), 0.5f, 0.0f);
        tween->ignoreTimeScale = ignoreTimeScale;
        for (int i = 0; i < 6; ++i)
            Advance(tween.Get(), 0.0f, 0.1f); // time scale 0: the game's clock stands
        EXPECT_FLOAT_EQ(ignoreTimeScale ? 0.0f : 1.0f, widget->get_alpha());
        EXPECT_EQ(!ignoreTimeScale, tween->get_enabled());
    }
}

// A quarter of the one-second fade leaves alpha at 0.75, and a second quarter would bring it to
// 0.5. The widget is destroyed in between, so 0.75 has to remain and the update has to pass
// without a log entry.
TEST_F(PropertyTweenTest, AlphaStopsWritingAWidgetDestroyedWhileItFades)
{
    zx::Ref<UIWidget> widget = NewObject("Faded")->AddComponent<UIWidget>();
    zx::Ref<TweenAlpha> tween = TweenAlpha::Begin(widget->get_gameObject(), 1.0f, 0.0f);
    Advance(tween.Get(), 0.25f, 0.25f);
    EXPECT_FLOAT_EQ(0.75f, widget.Get()->get_alpha());
    // Destroying at once, so that the engine object is gone before the next Advance. From here the
    // reference tests false, but Get still reaches the wrapper, which is how the alpha can be read
    // afterwards.
    api::Object::DestroyImmediate(zx::Ref<api::Object>(widget.Get()));
    ASSERT_FALSE(widget);
    LogCapture cap;
    Advance(tween.Get(), 0.25f, 0.25f);
    // The wrapper outlives its engine object; what it holds stays as the last live frame left it.
    EXPECT_FLOAT_EQ(0.75f, widget.Get()->get_alpha());
    EXPECT_EQ(0u, cap.Count()) << cap.All();
}

// An alpha tween's own Update writes, frame by frame, the bits UITweener's Update, Sample and OnUpdate write,
// on its usual path (linear, Begin's curve, a live widget) and off it, and after anything that leaves that path
// changes in the middle of a fade (in frame 5, when the usual step has run for several frames).
TEST_F(PropertyTweenTest, AlphaUpdateWritesWhatTheGenericStepWrites)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The target as Cache finds it: a widget on the object (a subclass of it included), one on a child only, a
    // panel (a rectangle that is no widget), none.
    enum Target { Widget, Label, ChildWidget, Panel, DestroyedAtFrame4, Nothing };
    // What is disturbed in frame 5, for both tweens alike. OnceOfNoDurationAfterPingPong also sets
    // its duration before the first frame, and ClockSetBack touches the clock and neither tween. A
    // new value needs a branch of its own below, or its row silently runs like None.
    enum Change
    {
        None,
        Eased,
        CurveReplaced,
        CurveRemoved,
        DurationChanged,
        DurationChangedAndBack, // its per-delta amount read at the other duration
        OnceOfNoDuration,
        OnceOfNoDurationAfterPingPong, // no duration from the start, on frames short enough to stay inside
        ScaledTime,
        RestartedWithADelay,
        ClockSetBack,
        ResetToTheBeginning,
        BegunAgain,
        Reversed,
        Retargeted, // another widget written into the tween's target field, as the runtime's field access would
    };
    // One row of the table, filled by position. The three flags stand side by side, so two swapped
    // values still compile; their order is overshooting curve, no curve, reverse.
    struct Case
    {
        const char* name;
        UITweener::Style style;
        UITweener::Method method;
        bool overshootingCurve, noCurve, reverse;
        float from, delta; // delta: the frames' real time (game time runs at half of it), a NaN in frame 3 when nan
        Target target;
        Change change;
    };
    const UITweener::Style pingPong = UITweener::Style::PingPong;
    const UITweener::Method linear = UITweener::Method::Linear;
    // Begin sets a duration of 0.5 s, so a row's delta divided by 0.5 is the factor's step. A
    // delta of 0.25 steps by 0.5 and meets 1 exactly in the second frame; 0.35 steps by 0.7 and is
    // at 1.4 by then, which has to be folded back; 0.05 steps by 0.1, so a change in frame 5 comes
    // at about the middle. This doesn't hold where the duration is set to something else.
    const Case cases[] = {
        {"ping-pong, reaching 1 and 0 exactly", pingPong, linear, false, false, false, 0.8f, 0.25f, Widget, None},
        {"ping-pong wrapping", pingPong, linear, false, false, false, 0.3f, 0.35f, Widget, None},
        {"loop", UITweener::Style::Loop, linear, false, false, false, 1.0f, 0.3f, Widget, None},
        {"loop played in reverse, below 0", UITweener::Style::Loop, linear, false, false, true, 1.0f, 0.3f, Widget, None},
        {"once, to the end", UITweener::Style::Once, linear, false, false, false, 0.9f, 0.15f, Widget, None},
        {"eased", pingPong, UITweener::Method::EaseInOut, false, false, false, 1.0f, 0.2f, Widget, None},
        {"overshooting curve", pingPong, linear, true, false, false, 1.0f, 0.2f, Widget, None},
        {"no curve", UITweener::Style::Loop, linear, false, true, false, 1.0f, 0.2f, Widget, None},
        {"a NaN frame", pingPong, linear, false, false, false, 1.0f, nan, Widget, None},
        {"widget destroyed", pingPong, linear, false, false, false, 1.0f, 0.2f, DestroyedAtFrame4, None},
        {"widget destroyed between steady frames", pingPong, linear, false, false, false, 1.0f, 0.05f, DestroyedAtFrame4, None},
        {"nothing to fade", pingPong, linear, false, false, false, 1.0f, 0.2f, Nothing, None},
        {"a label", pingPong, linear, false, false, false, 1.0f, 0.2f, Label, None},
        {"a widget on a child", pingPong, linear, false, false, false, 1.0f, 0.2f, ChildWidget, None},
        {"a panel", pingPong, linear, false, false, false, 1.0f, 0.2f, Panel, None},
        {"eased from frame 5", pingPong, linear, false, false, false, 1.0f, 0.05f, Widget, Eased},
        {"curve replaced in frame 5", pingPong, linear, false, false, false, 1.0f, 0.05f, Widget, CurveReplaced},
        {"curve removed in frame 5", pingPong, linear, false, false, false, 1.0f, 0.05f, Widget, CurveRemoved},
        {"duration changed in frame 5", pingPong, linear, false, false, false, 1.0f, 0.05f, Widget, DurationChanged},
        {"duration changed and back in frame 5", pingPong, linear, false, false, false, 1.0f, 0.05f, Widget, DurationChangedAndBack},
        {"one play of no duration from frame 5", pingPong, linear, false, false, false, 1.0f, 0.05f, Widget, OnceOfNoDuration},
        {"no duration, one play from frame 5", pingPong, linear, false, false, false, 1.0f, 0.0001f, Widget, OnceOfNoDurationAfterPingPong},
        {"game time from frame 5", pingPong, linear, false, false, false, 1.0f, 0.05f, Widget, ScaledTime},
        {"restarted with a delay in frame 5", pingPong, linear, false, false, false, 1.0f, 0.05f, Widget, RestartedWithADelay},
        {"clock set back in frame 5", pingPong, linear, false, false, false, 1.0f, 0.05f, Widget, ClockSetBack},
        {"reset to the beginning in frame 5", pingPong, linear, false, false, false, 1.0f, 0.05f, Widget, ResetToTheBeginning},
        {"begun again in frame 5", pingPong, linear, false, false, false, 1.0f, 0.05f, Widget, BegunAgain},
        {"reversed in frame 5", pingPong, linear, false, false, false, 1.0f, 0.05f, Widget, Reversed},
        {"retargeted in frame 5", pingPong, linear, false, false, false, 1.0f, 0.05f, Widget, Retargeted},
    };
    const zx::Ref<api::AnimationCurve> overshooting = Overshooting();
    // The offset of the field that holds the tween's target, looked up by name in the runtime.
    // Frame 5 uses it to write the field directly, so the string has to follow if mRect is renamed
    // in the class.
    const uint32_t targetOffset = zentrix_field_get_offset(zentrix_class_get_field_from_name(zx::ClassOf<TweenAlpha>(), "mRect"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case on a clock of its own (a NaN frame leaves its clock NaN).
        UITweener::Clock() = UITweener::TestClock{true};
        // Index 0 is driven by the alpha tween's own Update, index 1 by the base class's step. The
        // two have separate objects, so neither sees what the other wrote.
        zx::Ref<UIRect> widgets[2];
        zx::Ref<UIRect> others[2];
        zx::Ref<TweenAlpha> tweens[2];
        for (int i = 0; i < 2; ++i)
        {
            zx::Ref<api::GameObject> go = NewObject("Faded");
            if (c.target == Label)
                widgets[i] = go->AddComponent<UILabel>();
            else if (c.target == ChildWidget)
            {
                widgets[i] = NewObject("Child", go)->AddComponent<UIWidget>();
            }
            else if (c.target == Panel)
                widgets[i] = go->AddComponent<UIPanel>();
            else if (c.target != Nothing)
                widgets[i] = go->AddComponent<UIWidget>();
            // Both tweens start out the same, 0.5 s towards alpha 0.1. The row's values are
            // written after Begin because Begin sets from itself, to the alpha the target has at
            // that moment, and would overwrite an earlier value.
            tweens[i] = TweenAlpha::Begin(go, 0.5f, 0.1f);
            tweens[i]->from = c.from;
            tweens[i]->style = c.style;
            tweens[i]->method = c.method;
            if (c.overshootingCurve)
                tweens[i]->animationCurve = overshooting;
            // Both steps have to cope with a tween that has no curve at all.
            if (c.noCurve)
                tweens[i]->animationCurve = nullptr;
            // Played in reverse from its start, the factor leaves the range at 0 and not at 1, so
            // the loop has to wrap a negative value.
            if (c.reverse)
                tweens[i]->PlayReverse();
            if (c.change == OnceOfNoDurationAfterPingPong)
                tweens[i]->duration = 0.0f;
            if (c.change == Retargeted)
                others[i] = NewObject("Other")->AddComponent<UIWidget>();
        }
        for (int frame = 0; frame < 12; ++frame)
        {
            SCOPED_TRACE(frame);
            // This comes before the clock moves and before either update, so frames 0 to 3 write a
            // live widget and frame 4 is the first to find it destroyed.
            if (c.target == DestroyedAtFrame4 && frame == 4)
                for (zx::Ref<UIRect>& widget : widgets)
                    api::Object::DestroyImmediate(zx::Ref<api::Object>(widget.Get()));
            // Once frame 3 has added the NaN, the clock's times stay NaN for the rest of the row,
            // while the deltas are back at 0.2 from frame 4. The two steps have to agree on that
            // mixture as well.
            const float delta = std::isnan(c.delta) ? (frame == 3 ? nan : 0.2f) : c.delta;
            UITweener::TestClock& clock = UITweener::Clock();
            // Game time runs at half speed so that reading the wrong clock shows: with a delta of
            // 0.05 the factor would move by 0.05 and not by 0.1.
            clock.time += 0.5f * delta;
            clock.deltaTime = 0.5f * delta;
            clock.unscaledTime += delta;
            clock.unscaledDeltaTime = delta;
            // The time jumps back while the frame's delta stays positive. Six frames of 0.05 bring
            // the clock to 0.3, which becomes -0.7 and so lies before the fade's first frame at
            // 0.05.
            if (frame == 5 && c.change == ClockSetBack)
                clock.unscaledTime -= 1.0f;
            // The condition lets the loop run in frame 5 alone, after the clock has moved and
            // before either update. Both tweens get the same change, so a difference afterwards
            // comes from the steps themselves.
            for (int i = 0; frame == 5 && i < 2; ++i)
            {
                TweenAlpha& tween = *tweens[i].Get();
                if (c.change == Eased)
                    tween.method = UITweener::Method::EaseIn;
                else if (c.change == CurveReplaced)
                    tween.animationCurve = overshooting;
                else if (c.change == CurveRemoved)
                    tween.animationCurve = nullptr;
                else if (c.change == DurationChanged)
                    tween.duration = 0.25f;
                else if (c.change == DurationChangedAndBack)
                {
                    tween.duration = 0.25f;
                    // The result is dropped, as the reading itself is the point. A tween that
                    // remembers the duration it last worked with has now seen 0.25 and must notice
                    // that 0.5 is a change again.
                    tween.get_amountPerDelta();
                    tween.duration = 0.5f;
                }
                else if (c.change == OnceOfNoDurationAfterPingPong)
                    tween.style = UITweener::Style::Once;
                else if (c.change == OnceOfNoDuration)
                {
                    tween.style = UITweener::Style::Once;
                    tween.duration = 0.0f;
                }
                else if (c.change == ScaledTime)
                    tween.ignoreTimeScale = false;
                else if (c.change == RestartedWithADelay)
                {
                    // Two frames of 0.05 s make 0.1 s, so a delay of 0.12 s keeps the tween
                    // waiting over several updates. Switching the component off and on is what
                    // makes it start over and respect the delay.
                    tween.delay = 0.12f;
                    tween.set_enabled(false);
                    tween.set_enabled(true);
                }
                else if (c.change == ResetToTheBeginning)
                {
                    tween.delay = 0.12f;
                    tween.ResetToBeginning();
                }
                else if (c.change == BegunAgain)
                {
                    tween.delay = 0.12f;
                    // Begin finds the tween already on the object and changes the running fade in
                    // place, now towards 0.3 and no longer 0.1. The reference it returns is this
                    // same tween, so it isn't kept.
                    TweenAlpha::Begin(tween.get_gameObject(), 0.5f, 0.3f);
                }
                else if (c.change == Reversed)
                    tween.Toggle();
                else if (c.change == Retargeted)
                    *reinterpret_cast<zx::Ref<UIRect>*>(reinterpret_cast<char*>(&tween) + targetOffset) = others[i];
            }
            // The first call runs the alpha tween's own Update. The second names the base class,
            // which turns off virtual dispatch for that call and runs the general step on the same
            // type of tween. The enabled checks leave a finished fade alone, while the comparisons
            // below go on.
            if (tweens[0]->get_enabled())
                tweens[0]->Update();
            if (tweens[1]->get_enabled())
                tweens[1]->UITweener::Update();
            // Comparing bits and not values lets a NaN match itself and tells 0 from -0. The local
            // copies give memcmp addresses to work on.
            const float factors[2] = {tweens[0]->get_tweenFactor(), tweens[1]->get_tweenFactor()};
            EXPECT_EQ(0, std::memcmp(&factors[0], &factors[1], sizeof(float)));
            EXPECT_EQ(tweens[1]->get_enabled(), tweens[0]->get_enabled());
            // These rows have no widget whose alpha could be read; factor and enabled state have
            // been compared by now.
            if (c.target == Nothing)
                continue;
            // A destroyed widget's wrapper keeps the alpha its last live frame left.
            const float alphas[2] = {widgets[0].Get()->get_alpha(), widgets[1].Get()->get_alpha()};
            EXPECT_EQ(0, std::memcmp(&alphas[0], &alphas[1], sizeof(float))) << alphas[0] << " against " << alphas[1];
            if (c.change == Retargeted)
            {
                // The old widget has been compared above, so the two steps must agree both on what
                // they leave behind and on what they write to the new one.
                const float otherAlphas[2] = {others[0]->get_alpha(), others[1]->get_alpha()};
                EXPECT_EQ(0, std::memcmp(&otherAlphas[0], &otherAlphas[1], sizeof(float)))
                    << otherAlphas[0] << " against " << otherAlphas[1];
            }
        }
        if (c.change == Retargeted)
        {
            // Two widgets that nobody touched would match as well, both at 1. This shows that the
            // write into the target field took effect.
            EXPECT_NE(1.0f, others[0]->get_alpha()) << "the new target is faded";
        }
    }
}

// The same on the engine's clock, game time at half of real time: the alpha tween's own Update reads the clock
// once for its steady frame and again for any other.
TEST_F(PropertyTweenTest, AlphaUpdateOnTheEngineClockWritesWhatTheGenericStepWrites)
{
    // With the virtual clock off the tweens take their time from m_Time. A capture framerate would
    // fix the length of a frame, so it is cleared to let m_Clock decide.
    UITweener::Clock().active = false;
    m_Time->SetCaptureFramerate(0);
    m_Time->SetTimeScale(0.5f);
    for (bool ignoreTimeScale : {true, false})
    {
        SCOPED_TRACE(ignoreTimeScale);
        zx::Ref<UIWidget> widgets[2];
        zx::Ref<TweenAlpha> tweens[2];
        for (int i = 0; i < 2; ++i)
        {
            widgets[i] = NewObject("Faded")->AddComponent<UIWidget>();
            tweens[i] = TweenAlpha::Begin(widgets[i]->get_gameObject(), 0.5f, 0.1f);
            tweens[i]->style = UITweener::Style::PingPong;
            tweens[i]->ignoreTimeScale = ignoreTimeScale;
        }
        for (int frame = 0; frame < 16; ++frame)
        {
            SCOPED_TRACE(frame);
            // The order matters: the clock moves, the time manager picks up the new time, and then
            // the tweens read it. Both updates fall in the same frame and see the same delta.
            m_Clock.AdvanceSeconds(0.05);
            m_Time->Update();
            tweens[0]->Update();
            tweens[1]->UITweener::Update();
            const float alphas[2] = {widgets[0]->get_alpha(), widgets[1]->get_alpha()};
            EXPECT_EQ(0, std::memcmp(&alphas[0], &alphas[1], sizeof(float))) << alphas[0] << " against " << alphas[1];
            if (frame == 15)
            {
                // Sixteen frames of 0.05 s make 0.8 s of real time or 0.4 s of game time. Against
                // a duration of 0.5 s the one fade is on its way back and the other still on its
                // way out, so alpha is away from 1 in both runs. Two fades that stood still would
                // otherwise pass.
                EXPECT_NE(1.0f, alphas[0]) << "the fade ran";
            }
        }
    }
    // SetUp switches the virtual clock on again for the next test; the time scale is put back
    // here.
    m_Time->SetTimeScale(1.0f);
}

TEST_F(PropertyTweenTest, VolumeEndsThroughTheTimingStep)
{
    zx::Ref<api::GameObject> go = NewObject("Music");
    zx::Ref<api::AudioSource> source = go->AddComponent<api::AudioSource>();
    ASSERT_TRUE(source);
    source->set_volume(0.8f);
    // Even with a duration of zero this Begin writes nothing and leaves the tween enabled, so a
    // listener added after it is still in time for the finish.
    zx::Ref<TweenVolume> tween = TweenVolume::Begin(go, 0.0f, 0.0f);
    NotifyFinish(tween.Get());
    EXPECT_TRUE(tween->get_enabled());
    EXPECT_FLOAT_EQ(0.8f, source->get_volume());
    // The first update carries the tween to its end, whatever the frame's length: volume 0, one
    // notification, and the source switched off because it has become silent.
    Advance(tween.Get(), 0.02f, 0.02f);
    EXPECT_FLOAT_EQ(0.0f, source->get_volume());
    EXPECT_FALSE(source->get_enabled());
    EXPECT_EQ((std::vector<std::string>{"finished"}), Calls());

    LogCapture cap;
    // Without a source Begin still returns a tween, but logs one message and disables it, and
    // reading its value gives 0.
    zx::Ref<TweenVolume> silent = TweenVolume::Begin(NewObject("Silent"), 1.0f, 0.0f);
    EXPECT_EQ(1u, cap.CountContaining("TweenVolume needs an AudioSource to work with"));
    EXPECT_FALSE(silent->get_enabled());
    EXPECT_FLOAT_EQ(0.0f, silent->get_value());
}

TEST_F(PropertyTweenTest, SizeTweensUnderATableAskItToLayOutAgain)
{
    // Each size tween, two objects below a table: a sample wakes the table (which disabled itself after its
    // layout) and keeps the request for the next sample.
    for (int kind = 0; kind < 3; ++kind)
    {
        SCOPED_TRACE(kind);
        zx::Ref<api::GameObject> tableObject = NewObject("Table");
        zx::Ref<UITable> table = tableObject->AddComponent<UITable>();
        table->set_enabled(false);
        // The row in between means that the tween has to search up through the ancestors, as the
        // cell's direct parent has no table.
        zx::Ref<api::GameObject> cell = NewObject("Cell", NewObject("Row", tableObject));
        cell->AddComponent<UIWidget>();
        zx::Ref<UITweener> tween;
        // Points at the flag inside whichever tween is made below, so the checks can be shared by
        // the three types. It stays usable because tween holds on to that component.
        bool* updateTable = nullptr;
        if (kind == 0)
        {
            zx::Ref<TweenScale> t = cell->AddComponent<TweenScale>();
            updateTable = &t->updateTable;
            tween = t;
        }
        else if (kind == 1)
        {
            zx::Ref<TweenWidth> t = cell->AddComponent<TweenWidth>();
            updateTable = &t->updateTable;
            tween = t;
        }
        else
        {
            zx::Ref<TweenHeight> t = cell->AddComponent<TweenHeight>();
            updateTable = &t->updateTable;
            tween = t;
        }
        *updateTable = true;
        tween->Sample(0.5f, false);
        EXPECT_TRUE(*updateTable);
        EXPECT_TRUE(table->get_enabled());
        table->set_enabled(false);
        tween->Sample(1.0f, true);
        EXPECT_TRUE(table->get_enabled()) << "the found table is kept";
    }
}

TEST_F(PropertyTweenTest, SizesRotationAndColour)
{
    zx::Ref<UIWidget> widget = NewObject("Sized")->AddComponent<UIWidget>();
    widget->set_height(10);
    zx::Ref<TweenHeight> height = widget->get_gameObject()->AddComponent<TweenHeight>();
    height->from = 10;
    height->to = 11;
    height->updateTable = true;
    // Halfway between 10 and 11 is 10.5, which has to come out as 11; cutting off the fraction or
    // rounding to even would give 10.
    height->Sample(0.5f, false);
    EXPECT_EQ(11, widget->get_height());
    EXPECT_FALSE(height->updateTable); // no table to lay out

    zx::Ref<TweenRotation> rotation = NewObject("Turned")->AddComponent<TweenRotation>();
    // The short way round would be 20° forwards. The tween interpolates the angles as plain
    // numbers and so covers 340° backwards.
    rotation->from = api::Vector3(0.0f, 0.0f, 350.0f);
    rotation->to = api::Vector3(0.0f, 0.0f, 10.0f);
    rotation->Sample(0.25f, false);
    // A quarter of the way is 85° backwards from 350°, at 265°.
    EXPECT_NEAR(265.0f, rotation->get_value().get_eulerAngles().z, 1e-2f);

    zx::Ref<api::GameObject> lamp = NewObject("Lamp");
    zx::Ref<api::Light> light = lamp->AddComponent<api::Light>();
    zx::Ref<TweenColor> color = lamp->AddComponent<TweenColor>();
    color->from = api::Color(1.0f, 1.0f, 1.0f, 1.0f);
    color->to = api::Color(0.0f, 0.0f, 0.0f, 1.0f);
    color->Sample(1.0f, true);
    EXPECT_FALSE(light->get_enabled());
    // At the end the colour is black and the light goes off. At 0.995 the channels are at 0.005,
    // which is enough to switch the same light on again.
    color->Sample(0.995f, false);
    EXPECT_TRUE(light->get_enabled());
}

TEST_F(PropertyTweenTest, PositionOvershootsWhereAlphaStops)
{
    zx::Ref<UIWidget> widget = NewObject("Moved")->AddComponent<UIWidget>();
    zx::Ref<TweenPosition> position = widget->get_gameObject()->AddComponent<TweenPosition>();
    position->to = api::Vector3(100.0f, 0.0f, 0.0f);
    position->animationCurve = Overshooting();
    zx::Ref<TweenAlpha> alpha = widget->get_gameObject()->AddComponent<TweenAlpha>();
    alpha->from = 1.0f;
    alpha->to = 0.0f;
    alpha->animationCurve = Overshooting();
    // Both tweens reach 1.2 on the curve. The position follows it to 100 * 1.2 = 120, while alpha
    // would come to 1 - 1.2 = -0.2 and is held at 0.
    position->Sample(1.0f, true);
    alpha->Sample(1.0f, true);
    EXPECT_NEAR(120.0f, widget->get_transform()->get_localPosition().x, 1e-3f);
    EXPECT_FLOAT_EQ(0.0f, widget->get_alpha());

    position->worldSpace = true;
    position->to = api::Vector3(7.0f, 8.0f, 0.0f);
    // With the curve gone the factor is used as it is; with it, x would end at 7 * 1.2 = 8.4.
    position->animationCurve = nullptr;
    position->Sample(1.0f, true);
    EXPECT_NEAR(7.0f, widget->get_transform()->get_position().x, 1e-4f);
    EXPECT_NEAR(8.0f, widget->get_transform()->get_position().y, 1e-4f);
}

TEST_F(PropertyTweenTest, PositionMovesAnchoredRectanglesWithTheirAnchors)
{
    zx::Ref<UIWidget> target = NewObject("Target")->AddComponent<UIWidget>();
    zx::Ref<UIWidget> anchored = NewObject("Anchored")->AddComponent<UIWidget>();
    anchored->leftAnchor->Set(target->get_transform(), 0.0f, 10.0f);
    anchored->rightAnchor->Set(target->get_transform(), 1.0f, -10.0f);
    ASSERT_TRUE(anchored->get_isAnchored());
    zx::Ref<TweenPosition> position = anchored->get_gameObject()->AddComponent<TweenPosition>();
    position->Awake();
    const api::Vector3 start = anchored->get_transform()->get_localPosition();
    position->from = start;
    // Anchor offsets are whole pixels, so a move of 25.4 shifts them by 25: the left one goes from
    // 10 to 35, the right one from -10 to 15. Had they stayed, the anchors would pull the
    // rectangle back to its old place.
    position->to = start + api::Vector3(25.4f, 0.0f, 0.0f);
    position->Sample(1.0f, true);
    EXPECT_EQ(35, anchored->leftAnchor->absolute);
    EXPECT_EQ(15, anchored->rightAnchor->absolute);
}

TEST_F(PropertyTweenTest, TransformTweenParentsAtTheEndAndRemembersItsFirstPlacement)
{
    zx::Ref<api::GameObject> go = NewObject("Carried");
    go->get_transform()->set_position(api::Vector3(1.0f, 2.0f, 3.0f));
    zx::Ref<api::GameObject> goal = NewObject("Goal");
    goal->get_transform()->set_position(api::Vector3(11.0f, 2.0f, 3.0f));
    // This Begin takes a goal but no start, so the tween uses the object's own placement. Half the
    // way from x = 1 to x = 11 is 6.
    zx::Ref<TweenTransform> tween = TweenTransform::Begin(go, 1.0f, goal->get_transform());
    tween->parentWhenFinished = true;
    tween->Sample(0.5f, false);
    EXPECT_NEAR(6.0f, go->get_transform()->get_position().x, 1e-4f);
    EXPECT_FALSE(go->get_transform()->get_parent());
    // The second argument marks the end of the tween, and just then is the object hung below the
    // goal; the sample at 0.5 left it without a parent.
    tween->Sample(1.0f, true);
    EXPECT_EQ(goal->get_transform().Get(), go->get_transform()->get_parent().Get());

    // Reused without a start transform, it starts from the placement it recorded first.
    go->get_transform()->set_parent(nullptr);
    go->get_transform()->set_position(api::Vector3(50.0f, 2.0f, 3.0f));
    // The component is still on the object and remembers x = 1. The move to 50 above doesn't count
    // as a new start.
    tween = TweenTransform::Begin(go, 1.0f, goal->get_transform());
    tween->parentWhenFinished = false;
    tween->Sample(0.0f, false);
    EXPECT_NEAR(1.0f, go->get_transform()->get_position().x, 1e-4f);
}

// A material whose shader has the colour property the tweens write.
zx::Ref<api::Material> TintedTweenMaterial()
{
    // A material's colour accessors work on the _Color property, so the shader has to declare it.
    // It starts as opaque white.
    return zx::New<api::Material>(
        zx::Str("Shader \"Kit/Tinted\" { Properties { _Color (\"Tint\", Color) = (1,1,1,1) } SubShader { Pass { } } }"));
}

TEST_F(PropertyTweenTest, AlphaAndColourReachSpriteRenderersAndMaterials)
{
    zx::Ref<api::GameObject> sprite = NewObject("Sprite");
    zx::Ref<api::SpriteRenderer> sr = sprite->AddComponent<api::SpriteRenderer>();
    sr->set_color(api::Color(0.2f, 0.4f, 0.6f, 1.0f));
    // A zero duration writes at once, so the renderer is at 0.25 right after the call, and from
    // has kept the alpha of 1 that it had before.
    zx::Ref<TweenAlpha> alpha = TweenAlpha::Begin(sprite, 0.0f, 0.25f);
    ASSERT_TRUE(alpha);
    EXPECT_FLOAT_EQ(1.0f, alpha->from);
    EXPECT_FLOAT_EQ(0.25f, sr->get_color().a);
    EXPECT_FLOAT_EQ(0.4f, sr->get_color().g); // only the alpha moves
    zx::Ref<TweenColor> color = TweenColor::Begin(sprite, 1.0f, api::Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The start colour is what the fade left, (0.2, 0.4, 0.6, 0.25). Halfway to (1, 0, 0, 1) that
    // gives 0.6 for red, 0.2 for green and 0.625 for alpha.
    color->Sample(0.5f, false);
    EXPECT_NEAR(0.6f, sr->get_color().r, 1e-5f);
    EXPECT_NEAR(0.2f, sr->get_color().g, 1e-5f);
    EXPECT_NEAR(0.625f, sr->get_color().a, 1e-5f);

    zx::Ref<api::GameObject> mesh = NewObject("Mesh");
    zx::Ref<api::MeshRenderer> renderer = mesh->AddComponent<api::MeshRenderer>();
    renderer->set_material(TintedTweenMaterial());
    zx::Ref<TweenAlpha> fade = mesh->AddComponent<TweenAlpha>();
    fade->from = 1.0f;
    fade->to = 0.0f;
    fade->Sample(0.75f, false);
    EXPECT_NEAR(0.25f, renderer->get_material()->get_color().a, 1e-5f);
    EXPECT_NEAR(0.25f, fade->get_value(), 1e-5f);
    // The start colour comes from the material, hence an alpha of 0.25 from the fade before. The
    // zero duration then writes the new colour in the same call and leaves the tween disabled.
    zx::Ref<TweenColor> tint = TweenColor::Begin(mesh, 0.0f, api::Color(0.0f, 0.5f, 1.0f, 1.0f));
    EXPECT_NEAR(0.25f, tint->from.a, 1e-5f);
    api::Color written = renderer->get_material()->get_color();
    EXPECT_NEAR(0.0f, written.r, 1e-5f);
    EXPECT_NEAR(0.5f, written.g, 1e-5f);
    EXPECT_NEAR(1.0f, written.b, 1e-5f);
    EXPECT_FALSE(tint->get_enabled());
}

TEST_F(PropertyTweenTest, FieldOfViewAndOrthographicSizeOnACamera)
{
    zx::Ref<api::GameObject> go = NewObject("Eye");
    zx::Ref<api::Camera> cam = go->AddComponent<api::Camera>();
    cam->set_fieldOfView(60.0f);
    cam->set_orthographicSize(5.0f);

    zx::Ref<TweenFOV> fov = TweenFOV::Begin(go, 1.0f, 30.0f);
    zx::Ref<TweenOrthoSize> size = TweenOrthoSize::Begin(go, 1.0f, 9.0f);
    ASSERT_TRUE(fov && size);
    EXPECT_FLOAT_EQ(60.0f, fov->from);
    EXPECT_FLOAT_EQ(5.0f, size->from);
    // A frame of no length starts the tweens without moving them, so the half second that follows
    // is exactly half the way.
    Advance(fov.Get(), 0.0f, 0.0f);
    Advance(size.Get(), 0.0f, 0.0f);
    Advance(fov.Get(), 0.5f, 0.5f);
    // The game time passed here is 0 and the size still reaches 7, halfway from 5 to 9, so this
    // tween runs on real time.
    Advance(size.Get(), 0.0f, 0.5f);
    EXPECT_NEAR(45.0f, cam->get_fieldOfView(), 1e-3f);
    EXPECT_NEAR(7.0f, cam->get_orthographicSize(), 1e-3f);
    // Together with the first half second this makes 1.1 s, more than the duration of 1 s. The
    // values must stop at 30 and 9 and not run past them.
    Advance(fov.Get(), 0.6f, 0.6f);
    Advance(size.Get(), 0.0f, 0.6f);
    EXPECT_FLOAT_EQ(30.0f, cam->get_fieldOfView());
    EXPECT_FLOAT_EQ(9.0f, cam->get_orthographicSize());
    EXPECT_FALSE(fov->get_enabled());
    EXPECT_FALSE(size->get_enabled());

    // Without a camera there is nothing to write, and nothing breaks.
    zx::Ref<TweenFOV> idle = NewObject("NoEye")->AddComponent<TweenFOV>();
    idle->Sample(1.0f, true);
    EXPECT_FLOAT_EQ(0.0f, idle->get_value());
}
} // namespace
