// Animation triggers: ActiveAnimation's directions, restarts at the ends, end reports and deactivation, on
// legacy clips and on an animator state; UIPlayAnimation's hover edges, touch buttons, toggles and the
// unscaled clock.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/ScriptApi/Animator.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/Runtime/Animation/AnimatorRigFixture.h"
#include "Tests/WidgetKit/KitTriggerFixture.h"
#include "WidgetKit/Interaction/ActiveAnimation.h"
#include "WidgetKit/Interaction/UIPlayAnimation.h"
#include "WidgetKit/Interaction/UIToggle.h"

namespace
{
using kit::ActiveAnimation;
using kit::Direction;
using kit::DisableCondition;
using kit::EnableCondition;
using kit::Trigger;
using kit::UIPlayAnimation;

int s_AnimationsFinished = 0;
void CountFinished() { ++s_AnimationsFinished; }

class AnimationTriggerTest : public AnimatorTestFixture<AnimatorRigFixture<KitTriggerFixture>>
{
protected:
    void RegisterExtraClasses() override
    {
        KitTriggerFixture::RegisterExtraClasses();
        RegisterAnimatorControllerClasses();
    }
    void SetUp() override
    {
        AnimatorTestFixture::SetUp();
        s_AnimationsFinished = 0;
        m_Anim = NewAnimated("Door");
    }
    void TearDown() override
    {
        m_Anim = nullptr;
        AnimatorTestFixture::TearDown();
    }
    // A trigger on a button object that plays the door.
    zx::Ref<UIPlayAnimation> NewTrigger(Trigger trigger)
    {
        zx::Ref<UIPlayAnimation> play = NewObject("Button")->AddComponent<UIPlayAnimation>();
        play->target = m_Anim;
        play->trigger = trigger;
        kit::EventDelegate::Add(play->onFinished, kit::EventDelegate::Callback::Bind<&CountFinished>());
        return play;
    }
    float X() { return m_Anim->get_transform()->get_localPosition().x; }
    float Time() { return Slide(m_Anim)->get_time(); }
    float Speed() { return Slide(m_Anim)->get_speed(); }
    zx::Ref<ActiveAnimation> Player() { return m_Anim->GetComponent<ActiveAnimation>(); }

    zx::Ref<api::Animation> m_Anim;
};

TEST_F(AnimationTriggerTest, ToggleAlternatesFromForwardAndEachPlayRunsToItsEnd)
{
    zx::Ref<ActiveAnimation> player = ActiveAnimation::Play(m_Anim, Direction::Toggle);
    ASSERT_FALSE(player.IsNull());
    EXPECT_GT(Speed(), 0.0f) << "a fresh player's last direction is Toggle: forward first";
    EXPECT_FALSE(m_Anim->get_enabled()) << "the player advances the clip, not the engine";
    EXPECT_TRUE(player->get_isPlaying());
    Frames(5, 0.1f);
    EXPECT_NEAR(5.0f, X(), 1e-3f);
    Frames(6, 0.1f);
    EXPECT_FLOAT_EQ(kClipLength, Time());
    EXPECT_NEAR(10.0f, X(), 1e-3f);
    EXPECT_FALSE(player->get_enabled()) << "the end disables the player";

    EXPECT_EQ(player.Get(), ActiveAnimation::Play(m_Anim, Direction::Toggle).Get());
    EXPECT_LT(Speed(), 0.0f);
    Frames(3, 0.1f);
    EXPECT_NEAR(7.0f, X(), 1e-3f);
}

// A step that lands exactly on the clip's end ends the play in that frame, not one frame later.
TEST_F(AnimationTriggerTest, AStepLandingOnTheEndEndsThePlayThere)
{
    zx::Ref<ActiveAnimation> player = ActiveAnimation::Play(m_Anim, Direction::Forward);
    ASSERT_FALSE(player.IsNull());
    const int steps = static_cast<int>(kClipLength / 0.25f);
    ASSERT_EQ(kClipLength, steps * 0.25f) << "whole quarter steps reach the end exactly";
    Frames(steps - 1, 0.25f);
    EXPECT_TRUE(player->get_enabled());
    Frames(1, 0.25f);
    EXPECT_FLOAT_EQ(kClipLength, Time());
    EXPECT_FALSE(player->get_enabled()) << "ended on the frame that reached the end";
}

TEST_F(AnimationTriggerTest, APlayFromTheFarEndStartsOverAndFinishOrResetJump)
{
    ActiveAnimation::Play(m_Anim, Direction::Forward);
    Frames(12, 0.1f);
    ASSERT_FLOAT_EQ(kClipLength, Time());
    // Forward at the end restarts from 0.
    zx::Ref<ActiveAnimation> player = ActiveAnimation::Play(m_Anim, Direction::Forward);
    EXPECT_FLOAT_EQ(0.0f, Time());
    player->Finish();
    EXPECT_FLOAT_EQ(kClipLength, Time());
    EXPECT_NEAR(10.0f, X(), 1e-3f);
    player->Reset();
    EXPECT_FLOAT_EQ(0.0f, Time());
    // Reverse at 0 starts from the length.
    ActiveAnimation::Play(m_Anim, Direction::Reverse);
    EXPECT_FLOAT_EQ(kClipLength, Time());
    EXPECT_NEAR(10.0f, X(), 1e-3f);
    Frames(12, 0.1f);
    EXPECT_FLOAT_EQ(0.0f, Time());
    EXPECT_NEAR(0.0f, X(), 1e-3f);
}

TEST_F(AnimationTriggerTest, AHoverTriggerPlaysOnEachEdgeOnce)
{
    zx::Ref<UIPlayAnimation> play = NewTrigger(Trigger::OnHover);
    Frames(1);
    play->OnHover(true);
    Frames(12, 0.1f);
    EXPECT_EQ(1, s_AnimationsFinished);
    play->OnHover(true);
    EXPECT_FALSE(Player()->get_enabled()) << "a second hover-in plays nothing";
    EXPECT_FLOAT_EQ(kClipLength, Time());
    play->OnHover(false);
    EXPECT_TRUE(Player()->get_enabled());
    EXPECT_LT(Speed(), 0.0f);
    Frames(12, 0.1f);
    EXPECT_EQ(2, s_AnimationsFinished);
    EXPECT_NEAR(0.0f, X(), 1e-3f);
    // A drag-out after that, still off the object, is the same edge: nothing.
    play->OnDragOut();
    EXPECT_FALSE(Player()->get_enabled());
}

TEST_F(AnimationTriggerTest, DisableAfterReverseDeactivatesOnlyAfterAReversePlayEnds)
{
    zx::Ref<UIPlayAnimation> play = NewTrigger(Trigger::OnClick);
    play->disableWhenFinished = DisableCondition::DisableAfterReverse;
    play->playDirection = Direction::Toggle;
    Frames(1);
    play->OnClick();
    Frames(12, 0.1f);
    EXPECT_TRUE(m_Anim->get_gameObject()->get_activeSelf()) << "a forward play leaves it on";
    play->OnClick();
    Frames(5, 0.1f);
    EXPECT_TRUE(m_Anim->get_gameObject()->get_activeSelf()) << "not before the end";
    Frames(7, 0.1f);
    EXPECT_FALSE(m_Anim->get_gameObject()->get_activeSelf());
    EXPECT_EQ(2, s_AnimationsFinished);
    // Switched on again, it stays on: the play's end was reported once.
    m_Anim->get_gameObject()->SetActive(true);
    Frames(3, 0.1f);
    EXPECT_TRUE(m_Anim->get_gameObject()->get_activeSelf());
    EXPECT_EQ(2, s_AnimationsFinished);

    // An inactive target plays only with EnableThenPlay.
    m_Anim->get_gameObject()->SetActive(false);
    EXPECT_TRUE(ActiveAnimation::Play(m_Anim, zx::Str(""), Direction::Forward, EnableCondition::IgnoreDisabledState,
                                      DisableCondition::DoNotDisable)
                    .IsNull());
    EXPECT_FALSE(ActiveAnimation::Play(m_Anim, zx::Str(""), Direction::Forward, EnableCondition::EnableThenPlay,
                                       DisableCondition::DoNotDisable)
                     .IsNull());
    EXPECT_TRUE(m_Anim->get_gameObject()->get_activeSelf());
}

TEST_F(AnimationTriggerTest, APlayRestartedBeforeItsEndReportsTheEndOnce)
{
    zx::Ref<UIPlayAnimation> play = NewTrigger(Trigger::OnClick);
    Frames(1);
    play->OnClick();
    Frames(5, 0.1f);
    play->OnClick();
    EXPECT_NEAR(0.5f, Time(), 1e-4f) << "a forward play inside the clip continues";
    Frames(3, 0.1f);
    play->OnClick();
    Frames(10, 0.1f);
    EXPECT_EQ(1, s_AnimationsFinished);
    EXPECT_TRUE(UIPlayAnimation::current.IsNull());
    EXPECT_TRUE(ActiveAnimation::current.IsNull());
}

TEST_F(AnimationTriggerTest, OnlyPrimaryTouchesAndTheRightTogglesPlay)
{
    zx::Ref<UIPlayAnimation> click = NewTrigger(Trigger::OnClick);
    Frames(1);
    kit::UICamera::currentTouchID = -2; // the right mouse button
    click->OnClick();
    EXPECT_TRUE(Player().IsNull());
    kit::UICamera::currentTouchID = -3;
    click->OnClick();
    EXPECT_TRUE(Player().IsNull());
    kit::UICamera::currentTouchID = -1; // the left mouse button
    click->OnClick();
    EXPECT_FALSE(Player().IsNull());
    Frames(12, 0.1f);

    // A toggle's trigger: OnActivateFalse plays backward when the toggle unchecks.
    zx::Ref<kit::UIToggle> toggle = NewToggle("Check", 0, true);
    zx::Ref<UIPlayAnimation> onToggle = toggle->get_gameObject()->AddComponent<UIPlayAnimation>();
    onToggle->target = m_Anim;
    onToggle->trigger = Trigger::OnActivateFalse;
    Frames(1);
    EXPECT_FALSE(Player()->get_enabled()) << "the start's report is true: nothing plays";
    toggle->OnClick();
    EXPECT_TRUE(Player()->get_enabled());
    EXPECT_LT(Speed(), 0.0f);
}

TEST_F(AnimationTriggerTest, ResetOnPlayRewindsAndClearSelectionDropsThisObject)
{
    zx::Ref<UIPlayAnimation> play = NewTrigger(Trigger::OnPress);
    play->resetOnPlay = true;
    play->clearSelection = true;
    Frames(1);
    kit::UICamera::set_selectedObject(play->get_gameObject());
    play->OnPress(true);
    EXPECT_TRUE(kit::UICamera::get_selectedObject().IsNull());
    Frames(5, 0.1f);
    // Released over another object: the drop plays backward, from the end because of resetOnPlay.
    play->OnDrop();
    EXPECT_FLOAT_EQ(kClipLength, Time());
    EXPECT_LT(Speed(), 0.0f);
    // Dragging it back over itself plays forward again, from 0.
    zx::Ref<kit::UICamera::MouseOrTouch> touch = zx::New<kit::UICamera::MouseOrTouch>();
    touch->dragged = play->get_gameObject();
    kit::UICamera::currentTouch = touch;
    play->OnDragOver();
    EXPECT_FLOAT_EQ(0.0f, Time());
    EXPECT_GT(Speed(), 0.0f);
    kit::UICamera::currentTouch = nullptr;
}

// Only a two-state trigger that is switched on answers a drag over its object: a click trigger and a switched
// off press trigger start nothing.
TEST_F(AnimationTriggerTest, ADragOverPlaysOnlyAnEnabledTwoStateTrigger)
{
    for (const auto& [trigger, enabled] : {std::pair{Trigger::OnClick, true}, std::pair{Trigger::OnPress, false}})
    {
        zx::Ref<UIPlayAnimation> play = NewTrigger(trigger);
        Frames(1);
        play->set_enabled(enabled);
        zx::Ref<kit::UICamera::MouseOrTouch> touch = zx::New<kit::UICamera::MouseOrTouch>();
        touch->dragged = play->get_gameObject();
        kit::UICamera::currentTouch = touch;
        play->OnDragOver();
        kit::UICamera::currentTouch = nullptr;
        EXPECT_TRUE(Player().IsNull() || !Player()->get_enabled()) << int(trigger) << " " << enabled;
        api::Object::DestroyImmediate(play->get_gameObject());
    }
}

// A two-state trigger enabled while the touch presses (or hovers over) its object starts on that edge: the
// same edge again plays nothing, the opposite one plays backward. Enabled under a touch elsewhere, the edge
// plays forward.
TEST_F(AnimationTriggerTest, ATriggerEnabledUnderAPressOrHoverStartsOnThatEdge)
{
    struct Case
    {
        Trigger trigger;
        bool touchOnIt;
    } const cases[] = {{Trigger::OnPress, true}, {Trigger::OnHover, true}, {Trigger::OnPress, false},
                       {Trigger::OnHover, false}};
    for (const Case& c : cases)
    {
        const char* what = c.trigger == Trigger::OnPress ? "press" : "hover";
        zx::Ref<UIPlayAnimation> play = NewTrigger(c.trigger);
        Frames(1);
        play->set_enabled(false);
        zx::Ref<kit::UICamera::MouseOrTouch> touch = zx::New<kit::UICamera::MouseOrTouch>();
        zx::Ref<api::GameObject> under = c.touchOnIt ? play->get_gameObject() : NewObject("Elsewhere");
        (c.trigger == Trigger::OnPress ? touch->pressed : touch->current) = under;
        kit::UICamera::currentTouch = touch;
        play->set_enabled(true);
        const auto edge = [&](bool on) { c.trigger == Trigger::OnPress ? play->OnPress(on) : play->OnHover(on); };
        edge(true);
        const bool playing = !Player().IsNull() && Player()->get_enabled();
        EXPECT_EQ(!c.touchOnIt, playing) << what << (c.touchOnIt ? " on it" : " elsewhere");
        if (c.touchOnIt)
        {
            edge(false);
            ASSERT_FALSE(Player().IsNull()) << what;
            EXPECT_TRUE(Player()->get_enabled()) << what;
            EXPECT_LT(Speed(), 0.0f) << what;
        }
        kit::UICamera::currentTouch = nullptr;
        Frames(12, 0.1f);
    }
}

TEST_F(AnimationTriggerTest, AToggleFinishesItsAnimationAtOnceAtStart)
{
    zx::Ref<kit::UIToggle> toggle = NewToggle("Check", 0, true);
    toggle->activeAnimation = m_Anim;
    Frames(1);
    EXPECT_FLOAT_EQ(kClipLength, Time());
    EXPECT_NEAR(10.0f, X(), 1e-3f);
    toggle->OnClick();
    EXPECT_TRUE(Player()->get_enabled());
    EXPECT_LT(Speed(), 0.0f);
}

TEST_F(AnimationTriggerTest, TheClipRunsOnUnscaledTimeAtTimeScaleZero)
{
    kit::UITweener::Clock().active = false;
    m_Time->SetCaptureFramerate(0);
    m_Time->SetTimeScale(0.0f);
    // The clock's first two frames after a reset are its start and its resumption.
    Step(2);
    ActiveAnimation::Play(m_Anim, Direction::Forward);
    m_Clock.AdvanceSeconds(0.25);
    Step();
    EXPECT_NEAR(0.25f, Time(), 1e-3f);
    EXPECT_NEAR(2.5f, X(), 1e-2f);
    m_Time->SetTimeScale(1.0f);
}

TEST_F(AnimationTriggerTest, AnAnimatorStatePlaysForwardAndBackwardByNormalizedTime)
{
    Rig rig = MakeRig(MakeController());
    auto* wrapper = static_cast<api::Animator*>(Scripting::ScriptingWrapperFor(rig.animator));
    zx::Ref<api::Animator> animator(wrapper);
    // As the trigger's start does: only the player advances it.
    animator->set_enabled(false);
    zx::Ref<ActiveAnimation> player = ActiveAnimation::Play(animator, zx::Str("Run"), Direction::Forward,
                                                            EnableCondition::IgnoreDisabledState, DisableCondition::DoNotDisable);
    ASSERT_FALSE(player.IsNull());
    auto normalized = [&] { return animator->GetCurrentAnimatorStateInfo(0).get_normalizedTime(); };
    EXPECT_NEAR(0.0f, normalized(), 1e-4f);
    Frames(4, 0.1f);
    EXPECT_NEAR(0.4f, normalized(), 1e-3f);
    EXPECT_TRUE(player->get_isPlaying());
    Frames(8, 0.1f);
    EXPECT_FALSE(player->get_isPlaying());
    EXPECT_FALSE(player->get_enabled());
    EXPECT_FALSE(animator->get_enabled()) << "the end disables the animator";

    ActiveAnimation::Play(animator, zx::Str("Run"), Direction::Reverse, EnableCondition::IgnoreDisabledState,
                          DisableCondition::DoNotDisable);
    EXPECT_NEAR(1.0f, normalized(), 1e-4f);
    Frames(3, 0.1f);
    EXPECT_NEAR(0.7f, normalized(), 1e-3f);
    Frames(8, 0.1f);
    EXPECT_FALSE(player->get_isPlaying());
    // The rig is the test's own: it goes before the fixture's clean-up.
    api::Object::DestroyImmediate(zx::Ref<api::Object>(animator->get_gameObject().Get()));
}
} // namespace

namespace
{
// An animator state's play reports its end as a clip's does: the finish list runs once, and a play that ends
// in the disabling direction deactivates the animator's object; one in the other direction leaves it on.
TEST_F(AnimationTriggerTest, AnAnimatorPlayReportsItsEndAndDeactivatesAfterTheChosenDirection)
{
    Rig rig = MakeRig(MakeController());
    auto* wrapper = static_cast<api::Animator*>(Scripting::ScriptingWrapperFor(rig.animator));
    zx::Ref<api::Animator> animator(wrapper);
    animator->set_enabled(false);
    zx::Ref<ActiveAnimation> player = ActiveAnimation::Play(animator, zx::Str("Run"), Direction::Reverse,
                                                            EnableCondition::IgnoreDisabledState,
                                                            DisableCondition::DisableAfterForward);
    ASSERT_FALSE(player.IsNull());
    kit::EventDelegate::Add(player->onFinished, kit::EventDelegate::Callback::Bind<&CountFinished>());
    Frames(12, 0.1f);
    EXPECT_EQ(1, s_AnimationsFinished);
    EXPECT_TRUE(animator->get_gameObject()->get_activeSelf()) << "a reverse play leaves it on";

    // Each play starts with an empty finish list.
    ActiveAnimation::Play(animator, zx::Str("Run"), Direction::Forward, EnableCondition::IgnoreDisabledState,
                          DisableCondition::DisableAfterForward);
    kit::EventDelegate::Add(player->onFinished, kit::EventDelegate::Callback::Bind<&CountFinished>());
    Frames(5, 0.1f);
    EXPECT_TRUE(animator->get_gameObject()->get_activeSelf()) << "not before the end";
    Frames(7, 0.1f);
    EXPECT_EQ(2, s_AnimationsFinished);
    EXPECT_FALSE(animator->get_gameObject()->get_activeSelf());
    api::Object::DestroyImmediate(zx::Ref<api::Object>(animator->get_gameObject().Get()));
}
} // namespace
