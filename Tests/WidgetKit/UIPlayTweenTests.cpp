// The tween trigger: directions of clicks and hovers, toggling a group, the finish report after the slowest
// tween, restarting stopped tweens, deactivating the target after a reverse play, and drag-outs.
#include <gtest/gtest.h>

#include "Tests/WidgetKit/KitTriggerFixture.h"
#include "WidgetKit/Interaction/UIPlayTween.h"
#include "WidgetKit/Interaction/UIToggle.h"
#include "WidgetKit/Tweens/TransformTweens.h"

namespace
{
using kit::Direction;
using kit::DisableCondition;
using kit::Trigger;
using kit::UIPlayTween;
using kit::UITweener;

int s_TweensFinished = 0;
void CountTweensFinished() { ++s_TweensFinished; }

class UIPlayTweenTest : public KitTriggerFixture
{
protected:
    void SetUp() override
    {
        KitTriggerFixture::SetUp();
        s_TweensFinished = 0;
        m_Target = NewObject("Window");
        m_Fast = NewTween(1, 0.5f);
        m_Slow = NewTween(1, 1.0f);
        m_Other = NewTween(2, 1.0f);
    }
    void TearDown() override
    {
        m_Target = nullptr;
        m_Fast = m_Slow = m_Other = nullptr;
        KitTriggerFixture::TearDown();
    }
    // A stopped scale tween of the target at its start.
    zx::Ref<UITweener> NewTween(int group, float duration)
    {
        zx::Ref<kit::TweenScale> tw = m_Target->AddComponent<kit::TweenScale>();
        tw->tweenGroup = group;
        tw->duration = duration;
        tw->from = api::Vector3(1, 1, 1);
        tw->to = api::Vector3(2, 2, 2);
        tw->set_enabled(false);
        return tw;
    }
    zx::Ref<UIPlayTween> NewTrigger(Trigger trigger, Direction direction = Direction::Forward)
    {
        zx::Ref<UIPlayTween> play = NewObject("Button")->AddComponent<UIPlayTween>();
        play->tweenTarget = m_Target;
        play->tweenGroup = 1;
        play->trigger = trigger;
        play->playDirection = direction;
        kit::EventDelegate::Add(play->onFinished, kit::EventDelegate::Callback::Bind<&CountTweensFinished>());
        return play;
    }

    zx::Ref<api::GameObject> m_Target;
    zx::Ref<UITweener> m_Fast, m_Slow, m_Other;
};

TEST_F(UIPlayTweenTest, ReverseInvertsClicksAndHovers)
{
    zx::Ref<UIPlayTween> click = NewTrigger(Trigger::OnClick, Direction::Reverse);
    Frames(1);
    click->OnClick();
    EXPECT_EQ(Direction::Reverse, m_Fast->get_direction());
    EXPECT_EQ(Direction::Reverse, m_Slow->get_direction());
    EXPECT_FALSE(m_Other->get_enabled()) << "another group stays still";
    EXPECT_EQ(Direction::Forward, m_Other->get_direction());

    zx::Ref<UIPlayTween> hover = NewTrigger(Trigger::OnHover, Direction::Reverse);
    Frames(1);
    hover->OnHover(false);
    EXPECT_EQ(Direction::Forward, m_Fast->get_direction());
    EXPECT_EQ(Direction::Forward, m_Slow->get_direction());

    // The tweens of descendants play only with includeChildren.
    zx::Ref<kit::TweenScale> child = NewObject("Part", m_Target)->AddComponent<kit::TweenScale>();
    child->tweenGroup = 1;
    child->set_enabled(false);
    click->OnClick();
    EXPECT_FALSE(child->get_enabled());
    click->includeChildren = true;
    click->playDirection = Direction::Forward;
    click->OnClick();
    EXPECT_TRUE(child->get_enabled());
}

TEST_F(UIPlayTweenTest, ToggleFlipsEveryTweenOfTheGroupOnEachClick)
{
    zx::Ref<UIPlayTween> click = NewTrigger(Trigger::OnClick, Direction::Toggle);
    Frames(1);
    click->OnClick();
    EXPECT_EQ(Direction::Forward, m_Fast->get_direction());
    Frames(3, 0.1f);
    click->OnClick();
    EXPECT_EQ(Direction::Reverse, m_Fast->get_direction());
    EXPECT_EQ(Direction::Reverse, m_Slow->get_direction());
    const float before = m_Slow->get_tweenFactor();
    Frames(1, 0.1f);
    EXPECT_LT(m_Slow->get_tweenFactor(), before) << "it turns around where it is";
    click->OnClick();
    EXPECT_EQ(Direction::Forward, m_Slow->get_direction());
    EXPECT_FALSE(m_Other->get_enabled());
}

TEST_F(UIPlayTweenTest, OnFinishedRunsOnceAfterTheSlowestTweenAndAReplayRestartsTheCount)
{
    zx::Ref<UIPlayTween> click = NewTrigger(Trigger::OnClick);
    Frames(1);
    click->OnClick();
    Frames(6, 0.1f);
    EXPECT_FALSE(m_Fast->get_enabled());
    EXPECT_EQ(0, s_TweensFinished) << "the slow tween is still running";
    // A second play before the end: both tweens count again, the finished one too, which ends at once.
    click->OnClick();
    EXPECT_FALSE(m_Fast->get_enabled());
    EXPECT_EQ(0, s_TweensFinished);
    Frames(1, 0.1f);
    EXPECT_TRUE(m_Slow->get_enabled());
    EXPECT_EQ(0, s_TweensFinished);
    Frames(10, 0.1f);
    EXPECT_EQ(1, s_TweensFinished);
    EXPECT_TRUE(UIPlayTween::current.IsNull());
    // Without tweens in its group nothing plays and nothing is reported.
    click->tweenGroup = 9;
    click->OnClick();
    Frames(12, 0.1f);
    EXPECT_EQ(1, s_TweensFinished);
}

TEST_F(UIPlayTweenTest, ResetIfDisabledRestartsOnlyStoppedTweens)
{
    zx::Ref<UIPlayTween> click = NewTrigger(Trigger::OnClick);
    click->resetIfDisabled = true;
    Frames(1);
    click->OnClick();
    Frames(7, 0.1f);
    ASSERT_FALSE(m_Fast->get_enabled());
    ASSERT_EQ(1.0f, m_Fast->get_tweenFactor());
    const float running = m_Slow->get_tweenFactor();
    ASSERT_GT(running, 0.5f);
    kit::UITweener::Clock().unscaledDeltaTime = 0.0f;
    click->OnClick();
    EXPECT_EQ(0.0f, m_Fast->get_tweenFactor()) << "the stopped tween starts from its beginning";
    EXPECT_EQ(running, m_Slow->get_tweenFactor()) << "the running one goes on from where it is";
}

TEST_F(UIPlayTweenTest, DisableAfterReverseDeactivatesOnlyWhenAllEndedInReverse)
{
    zx::Ref<UIPlayTween> play = NewTrigger(Trigger::OnClick);
    play->disableWhenFinished = DisableCondition::DisableAfterReverse;
    Frames(1);
    play->Play(true);
    Frames(12, 0.1f);
    EXPECT_TRUE(m_Target->get_activeSelf()) << "a forward play leaves it on";
    play->Play(false);
    Frames(6, 0.1f);
    EXPECT_TRUE(m_Target->get_activeSelf()) << "the slow tween is still running";
    Frames(6, 0.1f);
    EXPECT_FALSE(m_Target->get_activeSelf());

    // With EnableThenPlay an inactive target is switched on and plays.
    play->ifDisabledOnPlay = kit::EnableCondition::EnableThenPlay;
    play->Play(true);
    EXPECT_TRUE(m_Target->get_activeSelf());
    EXPECT_TRUE(m_Slow->get_enabled());
}

TEST_F(UIPlayTweenTest, ADragOutAfterAHoverInPlaysBackwardOnce)
{
    zx::Ref<UIPlayTween> hover = NewTrigger(Trigger::OnHover);
    Frames(1);
    hover->OnHover(true);
    Frames(12, 0.1f);
    hover->OnDragOut();
    EXPECT_EQ(Direction::Reverse, m_Slow->get_direction());
    Frames(12, 0.1f);
    EXPECT_FALSE(m_Slow->get_enabled());
    hover->OnDragOut();
    EXPECT_FALSE(m_Slow->get_enabled()) << "a second drag-out does nothing";
    // A drag-over counts as a hover-in.
    hover->OnDragOver();
    EXPECT_EQ(Direction::Forward, m_Slow->get_direction());
    EXPECT_TRUE(m_Slow->get_enabled());
}

TEST_F(UIPlayTweenTest, AToggleOnTheTriggerPlaysWithItsValue)
{
    zx::Ref<kit::UIToggle> toggle = NewToggle("Check", 0, false);
    zx::Ref<UIPlayTween> play = toggle->get_gameObject()->AddComponent<UIPlayTween>();
    play->tweenTarget = m_Target;
    play->tweenGroup = 1;
    play->trigger = Trigger::OnActivate;
    Frames(1);
    EXPECT_EQ(Direction::Reverse, m_Slow->get_direction()) << "the start reports false";
    toggle->OnClick();
    EXPECT_EQ(Direction::Forward, m_Slow->get_direction());
    play->set_enabled(false);
    toggle->OnClick();
    EXPECT_EQ(Direction::Forward, m_Slow->get_direction()) << "a disabled trigger left the toggle's list";
}
} // namespace

namespace
{
// Which event families fire which trigger, and in which direction the group then plays: a trigger bound to
// one edge of an event plays on that edge alone, and the other families leave it still.
TEST_F(UIPlayTweenTest, EachTriggerPlaysOnItsOwnEventsAndEdges)
{
    using Event = kittest::PointerEvent;
    const struct
    {
        Trigger trigger;
        Event event;
        bool state;
        bool plays;
        Direction direction;
    } cases[] = {
        {Trigger::OnHoverTrue, Event::Hover, true, true, Direction::Forward},
        {Trigger::OnHoverTrue, Event::Hover, false, false, Direction::Forward},
        {Trigger::OnHoverFalse, Event::Hover, false, true, Direction::Reverse},
        {Trigger::OnHoverFalse, Event::Hover, true, false, Direction::Forward},
        {Trigger::OnPressTrue, Event::Press, true, true, Direction::Forward},
        {Trigger::OnPressTrue, Event::Press, false, false, Direction::Forward},
        {Trigger::OnPressFalse, Event::Press, false, true, Direction::Reverse},
        {Trigger::OnPressFalse, Event::Press, true, false, Direction::Forward},
        {Trigger::OnPress, Event::Press, false, true, Direction::Reverse},
        {Trigger::OnPress, Event::Hover, true, false, Direction::Forward},
        {Trigger::OnSelect, Event::Select, true, true, Direction::Forward},
        {Trigger::OnSelect, Event::Select, false, true, Direction::Reverse},
        {Trigger::OnSelectTrue, Event::Select, false, false, Direction::Forward},
        {Trigger::OnSelectTrue, Event::Select, true, true, Direction::Forward},
        {Trigger::OnSelectFalse, Event::Select, false, true, Direction::Reverse},
        {Trigger::OnSelectFalse, Event::Press, false, false, Direction::Forward},
        {Trigger::OnDoubleClick, Event::DoubleClick, true, true, Direction::Forward},
        {Trigger::OnDoubleClick, Event::Click, true, false, Direction::Forward},
        {Trigger::OnClick, Event::DoubleClick, true, false, Direction::Forward},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "trigger " << static_cast<int>(c.trigger) << " event "
                                          << static_cast<int>(c.event) << " state " << c.state);
        m_Target = NewObject("Window");
        m_Slow = NewTween(1, 1.0f);
        m_Slow->set_tweenFactor(0.5f); // half way, so that a play either way keeps it running
        zx::Ref<UIPlayTween> play = NewTrigger(c.trigger);
        Frames(1);
        kittest::SendPointerEvent(*play, c.event, c.state);
        EXPECT_EQ(c.plays, m_Slow->get_enabled());
        if (c.plays)
        {
            EXPECT_EQ(c.direction, m_Slow->get_direction());
        }
    }
}

// A target deactivated after a forward play stays on after a reverse one, and is switched off once the
// slowest tween of a forward play ends.
TEST_F(UIPlayTweenTest, DisableAfterForwardDeactivatesOnlyAfterAForwardPlayEnds)
{
    zx::Ref<UIPlayTween> play = NewTrigger(Trigger::OnClick);
    play->disableWhenFinished = DisableCondition::DisableAfterForward;
    Frames(1);
    play->Play(false);
    Frames(12, 0.1f);
    EXPECT_TRUE(m_Target->get_activeSelf()) << "a reverse play leaves it on";
    play->Play(true);
    Frames(6, 0.1f);
    EXPECT_TRUE(m_Target->get_activeSelf()) << "the slow tween is still running";
    Frames(6, 0.1f);
    EXPECT_FALSE(m_Target->get_activeSelf());
    // Without EnableThenPlay, a play on the inactive target leaves it off and its tweens still.
    play->Play(true);
    EXPECT_FALSE(m_Target->get_activeSelf());
}
// A target without tweens of its own has nothing to wait for: a trigger that would switch it off at the end
// switches it off at once; one that never disables leaves it on.
TEST_F(UIPlayTweenTest, ATargetWithoutTweensIsSwitchedOffAtOnceWhenItWouldBeDisabled)
{
    const std::pair<DisableCondition, bool> cases[] = {{DisableCondition::DisableAfterForward, false},
                                                       {DisableCondition::DisableAfterReverse, false},
                                                       {DisableCondition::DoNotDisable, true}};
    for (const auto& [condition, staysOn] : cases)
    {
        zx::Ref<api::GameObject> bare = NewObject("Bare");
        zx::Ref<UIPlayTween> play = NewTrigger(Trigger::OnClick);
        play->tweenTarget = bare;
        play->disableWhenFinished = condition;
        play->Play(true);
        EXPECT_EQ(staysOn, bare->get_activeSelf()) << int(condition);
        EXPECT_EQ(0, s_TweensFinished);
    }
}
} // namespace
