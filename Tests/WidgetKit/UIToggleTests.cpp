// Toggles and what hangs on them: group exclusion and the order of callbacks, changes made from callbacks,
// the starting value, the toggled components and objects, and saved options over the preferences store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ScriptApi/PlayerPrefs.h"
#include "Tests/WidgetKit/KitTriggerFixture.h"
#include "WidgetKit/Interaction/UIPopupList.h"
#include "WidgetKit/Interaction/UIProgressBar.h"
#include "WidgetKit/Interaction/UISavedOption.h"
#include "WidgetKit/Interaction/UIToggle.h"
#include "WidgetKit/Interaction/UIToggledObjects.h"
#include "WidgetKit/Tweens/ValueTweens.h"
#include "WidgetKit/Widgets/UISprite.h"

namespace
{
using kit::UISavedOption;
using kit::UIToggle;

// Checks the other toggle from inside a callback.
zx::Ref<UIToggle> s_OtherToggle;
// Bound as a plain function, so it takes its target from the static reference. While that is null
// the callback does nothing, which lets a toggle report its starting value before a test picks the
// target.
void CheckOther()
{
    if (s_OtherToggle)
        s_OtherToggle->set_value(true);
}

// Tests build toggles with NewToggle, whose arguments are the object's name, the group, the
// starting value and optionally a parent. Frames(1) runs their start, and each change report lands
// in the shared kittest::Calls() log as "name=value", so "A=1" means A became checked.
class UIToggleTest : public KitTriggerFixture
{
protected:
    void TearDown() override
    {
        // The static outlives the test object. It is cleared before the base tears down, so that
        // no toggle of this test is held into the next one.
        s_OtherToggle = nullptr;
        KitTriggerFixture::TearDown();
    }
    // Hands out the log and empties it, so each expectation sees only the calls since the previous
    // take. Called as a bare statement, it throws away the reports of the setup.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls = kittest::Calls();
        kittest::Calls().clear();
        return calls;
    }
    // Callers pass -1 as the fallback, which tells a key that was never written apart from a
    // stored 0 or 1.
    static int Pref(const char* key, int fallback) { return api::PlayerPrefs::GetInt(zx::Str(key), fallback); }
    static std::string PrefText(const char* key) { return zx::ToUtf8(api::PlayerPrefs::GetString(zx::Str(key))); }
};

TEST_F(UIToggleTest, AGroupKeepsOneCheckedAndUnchecksTheOthersFirst)
{
    zx::Ref<UIToggle> a = NewToggle("A", 1, true);
    zx::Ref<UIToggle> b = NewToggle("B", 1, false);
    // Before start a toggle is checked by its starting value.
    zx::Ref<UIToggle> waiting = NewToggle("Waiting", 7, false);
    // Waiting starts unchecked, so group 7 has no active toggle, while group 1 already answers A
    // although no frame has run yet.
    EXPECT_TRUE(UIToggle::GetActiveToggle(7).IsNull());
    EXPECT_EQ(a.Get(), UIToggle::GetActiveToggle(1).Get());
    // Disabled before the first frame, Waiting does not start, which is why the log below has no
    // "Waiting=0".
    waiting->set_enabled(false);
    Frames(1);
    EXPECT_EQ((std::vector<std::string>{"A=1", "B=0"}), TakeCalls()) << "every toggle reports its starting value once";

    // The checked member cannot be unchecked by a click or by setting false.
    a->OnClick();
    // Both attempts leave the value as it was, so no report is expected either: a refused change
    // must not look like a change to the callbacks.
    a->set_value(false);
    EXPECT_TRUE(a->get_value());
    EXPECT_TRUE(TakeCalls().empty());

    // Checking B reports A's change first, with current naming A.
    b->OnClick();
    EXPECT_EQ((std::vector<std::string>{"A=0", "B=1"}), TakeCalls());
    EXPECT_FALSE(a->get_value());
    EXPECT_EQ(b.Get(), UIToggle::GetActiveToggle(1).Get());
    EXPECT_TRUE(UIToggle::GetActiveToggle(2).IsNull());
    // The reporting toggle is exposed only while callbacks run. After the click it must be null
    // again, because listeners read it to learn who is reporting.
    EXPECT_TRUE(UIToggle::current.IsNull());

    // With optionCanBeNone the checked member unchecks, and a disabled toggle leaves the list.
    b->optionCanBeNone = true;
    b->OnClick();
    EXPECT_FALSE(b->get_value());
    EXPECT_TRUE(UIToggle::GetActiveToggle(1).IsNull());
    // With B unchecked, nothing else in group 1 is checked, so A is the only candidate for the
    // lookup that follows.
    a->set_value(true);
    a->set_enabled(false);
    EXPECT_TRUE(UIToggle::GetActiveToggle(1).IsNull());
    // Disabling removes A from the lookup but does not change its value. An empty answer from
    // GetActiveToggle therefore does not prove that every member is unchecked.
    EXPECT_TRUE(a->get_isChecked());
}

TEST_F(UIToggleTest, AToggleChangedFromAnotherToggleCallbacksRunsNoneOfItsOwn)
{
    zx::Ref<UIToggle> a = NewToggle("A", 0, false);
    zx::Ref<UIToggle> c = NewToggle("C", 0, false);
    kit::EventDelegate::Add(a->onChange, kit::EventDelegate::Callback::Bind<&CheckOther>());
    Frames(1);
    TakeCalls();
    // Set only after the first frame and after its reports were dropped. Otherwise A's starting
    // report would already have checked C and the click would show nothing new.
    s_OtherToggle = c;
    a->OnClick();
    EXPECT_TRUE(c->get_value());
    // C did change, as the line above shows, but "C=1" is absent: a change made while another
    // toggle is reporting is applied without running the callbacks of the changed toggle.
    EXPECT_EQ((std::vector<std::string>{"A=1"}), TakeCalls());
    // A disabled component ignores clicks.
    c->set_enabled(false);
    c->OnClick();
    EXPECT_TRUE(c->get_value());
}

TEST_F(UIToggleTest, TheStartingValueShowsAtOnceAndLaterChangesFade)
{
    zx::Ref<UIToggle> on = NewToggle("On", 0, true);
    zx::Ref<UIToggle> off = NewToggle("Off", 0, false);
    EXPECT_TRUE(on->get_value()) << "before start the value is startsActive";
    // Before start there is no running state to change, so set_value writes the starting value
    // itself. True followed by false leaves startsActive false, and no fade is begun.
    off->set_value(true);
    off->set_value(false);
    EXPECT_FALSE(off->startsActive);
    Frames(1);
    // Exact values are compared after a single frame. A fade in progress would give something
    // between 0 and 1.
    EXPECT_EQ(1.0f, on->activeSprite->get_alpha());
    EXPECT_EQ(0.0f, off->activeSprite->get_alpha());
    EXPECT_TRUE(on->activeSprite->GetComponent<kit::TweenAlpha>().IsNull()) << "no tween at start";

    // A click on a started, active toggle fades its widget over 0.15 s.
    off->OnClick();
    ASSERT_FALSE(off->activeSprite->GetComponent<kit::TweenAlpha>().IsNull());
    // One step of 0.05 s is inside the 0.15 s fade, so only the bounds are checked. Four more
    // steps bring the total to 0.25 s, past the end, where the alpha must be exactly 1.
    Frames(1, 0.05f);
    const float midway = off->activeSprite->get_alpha();
    EXPECT_GT(midway, 0.0f);
    EXPECT_LT(midway, 1.0f);
    Frames(4, 0.05f);
    EXPECT_EQ(1.0f, off->activeSprite->get_alpha());

    // instantTween changes at once.
    on->instantTween = true;
    on->OnClick();
    // No frame runs between the click and this check, so the alpha must have been set within the
    // click itself.
    EXPECT_EQ(0.0f, on->activeSprite->get_alpha());
}

TEST_F(UIToggleTest, OfTwoMembersStartingCheckedTheFirstToStartWins)
{
    // Both ask to start checked in group 4. First starts earlier and keeps the check, so Second
    // has to give way during its own start.
    zx::Ref<UIToggle> first = NewToggle("First", 4, true);
    zx::Ref<UIToggle> second = NewToggle("Second", 4, true);
    // The legacy flag turns into startsActive at start.
    zx::Ref<UIToggle> legacy = NewToggle("Legacy", 0, false);
    // The flag is set while startsActive is still false, so the checked result below can come only
    // from the flag.
    legacy->startsChecked = true;
    Frames(1);
    EXPECT_TRUE(first->get_value());
    EXPECT_FALSE(second->get_value());
    EXPECT_FALSE(second->startsActive);
    // Second reports 0 once, not 1 followed by 0, so listeners never hear of two checked members.
    // Legacy is in group 0 and competes with neither.
    EXPECT_EQ((std::vector<std::string>{"First=1", "Second=0", "Legacy=1"}), TakeCalls());
    EXPECT_FALSE(legacy->startsChecked);
    EXPECT_TRUE(legacy->get_value());
}

TEST_F(UIToggleTest, OutsidePlayModeStartUpgradesTheLegacyMembersInstead)
{
    zx::Ref<api::GameObject> go = NewObject("Old", m_Panel->get_gameObject());
    // The component is added by hand, as the old members have to be filled in and activeSprite has
    // to stay empty for the upgrade to have something to do.
    zx::Ref<UIToggle> toggle = go->AddComponent<UIToggle>();
    toggle->checkSprite = NewObject("OldCheck", go)->AddComponent<kit::UISprite>();
    toggle->eventReceiver = NewObject("Receiver");
    // This valid callback is what lets the upgrade drop eventReceiver and functionName. With no
    // callback the receiver is still needed, as the next test shows.
    kit::EventDelegate::Add(toggle->onChange, kit::EventDelegate::Callback::Bind<&kittest::NoteToggleChange>());
    SetIsWorldPlaying(false);
    // Start is called directly between the two switches, so only this call sees the world as not
    // playing. Play mode is back before the expectations and the teardown.
    toggle->Start();
    SetIsWorldPlaying(true);
    // activeSprite is held as a widget, so the sprite of the first child is converted to the base
    // pointer to compare the same address type.
    EXPECT_EQ(toggle->activeSprite.Get(), static_cast<kit::UIWidget*>(go->get_transform()->GetChild(0)->GetComponent<kit::UISprite>().Get()));
    EXPECT_TRUE(toggle->checkSprite.IsNull());
    EXPECT_TRUE(toggle->eventReceiver.IsNull()) << "a valid callback replaces the old receiver";
    EXPECT_TRUE(zx::String::IsNullOrEmpty(toggle->functionName));
    EXPECT_TRUE(TakeCalls().empty()) << "an edit-mode start runs no callbacks";
}

TEST_F(UIToggleTest, TheLegacyReceiverGetsTheChangeWhenNoCallbackIsSet)
{
    zx::Ref<api::GameObject> go = NewObject("Legacy", m_Panel->get_gameObject());
    // NewToggle would add its recording callback, and a toggle with a callback does not need the
    // receiver. A bare component keeps onChange empty.
    zx::Ref<UIToggle> toggle = go->AddComponent<UIToggle>();
    zx::Ref<api::GameObject> receiver = NewObject("Receiver");
    receiver->AddComponent<kittest::MessageRecorder>();
    toggle->eventReceiver = receiver;
    toggle->functionName = zx::Str("Ping");
    Frames(1);
    toggle->OnClick();
    std::vector<std::string> messages = TakeMessages();
    // The log is searched instead of compared whole, because other messages may stand around this
    // one. What matters is that the click reached the named method with the new value, True.
    EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), "Receiver:Ping(True)"))
        << (messages.empty() ? "" : messages.back());
}

TEST_F(UIToggleTest, ToggledComponentsAndObjectsFollowTheValue)
{
    zx::Ref<UIToggle> toggle = NewToggle("Switch", 0, false);
    zx::Ref<api::GameObject> shown = NewObject("Shown");
    zx::Ref<api::GameObject> hidden = NewObject("Hidden");
    zx::Ref<kit::UIWidget> on = NewObject("OnWidget")->AddComponent<kit::UIWidget>();
    zx::Ref<kit::UIWidget> off = NewObject("OffWidget")->AddComponent<kit::UIWidget>();
    // The components sit on the toggle's own object, whose changes they follow. Their lists are
    // filled after they were added, so entries have to be read at each change, not copied when the
    // components registered.
    zx::Ref<kit::UIToggledObjects> objects = toggle->get_gameObject()->AddComponent<kit::UIToggledObjects>();
    objects->activate->Add(shown);
    objects->activate->Add(nullptr); // a missing entry is skipped
    objects->deactivate->Add(hidden);
    zx::Ref<kit::UIToggledComponents> components = toggle->get_gameObject()->AddComponent<kit::UIToggledComponents>();
    components->activate->Add(zx::Ref<api::DuruZizezodov>(on.Get()));
    components->deactivate->Add(zx::Ref<api::DuruZizezodov>(off.Get()));
    // A second Awake adds no second registration.
    components->Awake();
    Frames(1);
    // Nobody has clicked yet: the starting report of false already drives the lists, switching the
    // activate entries off and the deactivate entries on.
    EXPECT_FALSE(shown->get_activeSelf());
    EXPECT_TRUE(hidden->get_activeSelf());
    EXPECT_FALSE(on->get_enabled());
    EXPECT_TRUE(off->get_enabled());
    toggle->OnClick();
    EXPECT_TRUE(shown->get_activeSelf());
    EXPECT_FALSE(hidden->get_activeSelf());
    EXPECT_TRUE(on->get_enabled());
    EXPECT_FALSE(off->get_enabled());
    // Called without a reporting toggle it changes nothing.
    objects->Toggle();
    // No toggle is reporting at this point, so there is no value to follow. The objects keep the
    // state of the last click instead of falling back to unchecked.
    components->Toggle();
    EXPECT_TRUE(shown->get_activeSelf());
    EXPECT_TRUE(on->get_enabled());
}

TEST_F(UIToggleTest, TheLegacyTargetJoinsEmptyListsOnly)
{
    struct Case
    {
        bool inverse;
        bool listed;
        int activate, deactivate;
    };
    // With empty lists the target goes to activate (1, 0), or with inverse to deactivate (0, 1).
    // In the third case the list already holds "Listed", so the target is not added and the count
    // stays 1.
    for (const Case& c : {Case{false, false, 1, 0}, Case{true, false, 0, 1}, Case{false, true, 1, 0}})
    {
        zx::Ref<api::GameObject> go = NewObject("Owner");
        // Kept inactive while it is assembled, so the component does not wake until target,
        // inverse and the list are set. Switching the object on then runs the step under test.
        go->SetActive(false);
        go->AddComponent<UIToggle>();
        zx::Ref<kit::UIToggledObjects> objects = go->AddComponent<kit::UIToggledObjects>();
        objects->target = NewObject("Target");
        objects->inverse = c.inverse;
        if (c.listed)
            objects->activate->Add(NewObject("Listed"));
        go->SetActive(true);
        EXPECT_EQ(c.activate, objects->activate->Count()) << c.inverse << c.listed;
        EXPECT_EQ(c.deactivate, objects->deactivate->Count()) << c.inverse << c.listed;
        // A target that joined a list stays set, while one left out because of existing entries is
        // cleared.
        EXPECT_EQ(c.listed, objects->target.IsNull());
    }
}

// ---- Saved options ---------------------------------------------------------------------------------------

TEST_F(UIToggleTest, TheKeyIsTheKeyNameOrTheObjectsName)
{
    // Without keyName the key is the prefix plus the object's name, so two unnamed options on
    // objects of the same name share one stored value. A given keyName is used as it is, without
    // the prefix.
    zx::Ref<UISavedOption> option = NewObject("Sound")->AddComponent<UISavedOption>();
    EXPECT_EQ("ZUDA State: Sound", zx::ToUtf8(option->get_key()));
    option->keyName = zx::Str("Music On");
    EXPECT_EQ("Music On", zx::ToUtf8(option->get_key()));
}

TEST_F(UIToggleTest, ASavedToggleStartsFromItsStoredIntegerElseFromStartsActive)
{
    // The last two rows set startsActive to the opposite of what is stored, so they pass only if
    // the stored integer wins. The first two have no stored value and must follow startsActive.
    struct Case
    {
        const char* name;
        bool hasStored;
        int stored;
        bool startsActive;
        bool expected;
    };
    // A stored 7 is not 0: checked.
    const Case cases[] = {{"Fresh", false, 0, true, true}, {"Plain", false, 0, false, false}, {"Zero", true, 0, true, false},
                          {"Seven", true, 7, false, true}};
    for (const Case& c : cases)
    {
        const std::string key = std::string("ZUDA State: ") + c.name;
        if (c.hasStored)
            api::PlayerPrefs::SetInt(zx::Str(key), c.stored);
        zx::Ref<api::GameObject> go = NewObject(c.name, m_Panel->get_gameObject());
        // Both components and startsActive must be in place before anything wakes. On an active
        // object the toggle could take its starting value before the option is there.
        go->SetActive(false);
        zx::Ref<UIToggle> toggle = go->AddComponent<UIToggle>();
        toggle->startsActive = c.startsActive;
        go->AddComponent<UISavedOption>();
        go->SetActive(true);
        Frames(1);
        EXPECT_EQ(c.expected, toggle->get_value()) << c.name;
        // Every change is stored at once, the start's too.
        EXPECT_EQ(c.expected ? 1 : 0, Pref(key.c_str(), -1)) << c.name;
        toggle->OnClick();
        // The click stores the opposite value as 0 or 1. For "Seven" the key goes from 7 to 1 at
        // the start and to 0 here.
        EXPECT_EQ(c.expected ? 0 : 1, Pref(key.c_str(), -1)) << c.name;
    }
}

TEST_F(UIToggleTest, AToggleGroupParentStoresTheCheckedChildsNameAndChecksExactlyThatChild)
{
    zx::Ref<api::GameObject> parent = NewObject("Quality", m_Panel->get_gameObject());
    parent->SetActive(false);
    zx::Ref<UIToggle> low = NewToggle("Low", 3, false, parent);
    zx::Ref<UIToggle> mid = NewToggle("Mid", 3, true, parent);
    zx::Ref<UIToggle> high = NewToggle("High", 3, false, parent);
    // The parent has no toggle of its own, so this option treats the toggles below it as one
    // choice and stores a child's name instead of an integer.
    parent->AddComponent<UISavedOption>();
    // Nothing stored: no name equals "", so every member starts unchecked, Mid's startsActive included.
    parent->SetActive(true);
    Frames(1);
    EXPECT_FALSE(low->get_value());
    EXPECT_FALSE(mid->get_value());
    EXPECT_FALSE(high->get_value());

    high->OnClick();
    // The name is read after the parent is switched off, and the next one is written while it is
    // still off, so that switching it on loads the new name.
    parent->SetActive(false);
    EXPECT_EQ("High", PrefText("ZUDA State: Quality"));

    api::PlayerPrefs::SetString(zx::Str("ZUDA State: Quality"), zx::Str("Low"));
    parent->SetActive(true);
    // No frame runs after the switch, so loading has to act during activation. It checks Low and
    // also unchecks High, which was the checked one before.
    EXPECT_TRUE(low->get_value());
    EXPECT_FALSE(mid->get_value());
    EXPECT_FALSE(high->get_value());

    // A name no child has checks nothing; with none checked nothing is stored.
    low->optionCanBeNone = true;
    // Without optionCanBeNone the group would refuse to uncheck its last checked member, and the
    // state with nothing checked could not be reached.
    low->set_value(false);
    parent->SetActive(false);
    EXPECT_EQ("Low", PrefText("ZUDA State: Quality")) << "nothing checked: the stored name stays";
    api::PlayerPrefs::SetString(zx::Str("ZUDA State: Quality"), zx::Str("Ultra"));
    parent->SetActive(true);
    EXPECT_TRUE(UIToggle::GetActiveToggle(3).IsNull());
}

TEST_F(UIToggleTest, AFreshSceneOverTheSamePreferencesRestoresEverySavedState)
{
    // A toggle, a toggle group, a progress bar and a pop-up list, each with its saved option, built the way
    // a loaded scene wakes (inactive first, then switched on).
    struct Scene
    {
        zx::Ref<api::GameObject> root;
        zx::Ref<UIToggle> music;
        zx::Ref<UIToggle> easy, hard;
        zx::Ref<kit::UIProgressBar> bar;
        zx::Ref<kit::UIPopupList> list;
    };
    auto build = [&]() {
        Scene s;
        s.root = NewObject("Options", m_Panel->get_gameObject());
        // Everything below the root is built inactive and wakes in the one SetActive at the end,
        // when each option already has its toggle, bar or list beside or below it.
        s.root->SetActive(false);
        s.music = NewToggle("Music", 0, true, s.root);
        s.music->get_gameObject()->AddComponent<UISavedOption>();
        zx::Ref<api::GameObject> level = NewObject("Level", s.root);
        s.easy = NewToggle("Easy", 5, true, level);
        s.hard = NewToggle("Hard", 5, false, level);
        level->AddComponent<UISavedOption>();
        zx::Ref<api::GameObject> barObject = NewObject("Brightness", s.root);
        s.bar = barObject->AddComponent<kit::UIProgressBar>();
        barObject->AddComponent<UISavedOption>();
        zx::Ref<api::GameObject> listObject = NewObject("Language", s.root);
        s.list = listObject->AddComponent<kit::UIPopupList>();
        listObject->AddComponent<UISavedOption>();
        s.root->SetActive(true);
        Frames(1);
        return s;
    };
    Scene first = build();
    EXPECT_TRUE(first.music->get_value());
    EXPECT_FALSE(first.easy->get_value()) << "nothing stored for the group";
    // Each state is moved away from what build() sets. Music starts checked, so finding it
    // unchecked in the second scene proves it was loaded and not just built that way.
    first.music->OnClick();
    first.hard->OnClick();
    first.bar->set_value(0.25f);
    first.list->set_value(zx::Str("French"));
    // The first scene must be gone before the second is built, as both use the same keys and the
    // same toggle group 5.
    api::Object::DestroyImmediate(zx::Ref<api::Object>(first.root.Get()));

    Scene second = build();
    EXPECT_FALSE(second.music->get_value());
    EXPECT_FALSE(second.easy->get_value());
    EXPECT_TRUE(second.hard->get_value());
    EXPECT_FLOAT_EQ(0.25f, second.bar->get_value());
    EXPECT_EQ("French", zx::ToUtf8(second.list->get_value()));
    api::Object::DestroyImmediate(zx::Ref<api::Object>(second.root.Get()));

    // Damaged values: a progress of 2 reads as 1, NaN as 0.
    for (const auto& [stored, expected] : {std::pair<float, float>{2.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}})
    {
        // Only this key is overwritten between the scenes. The bar must bring the value into 0..1
        // while loading, and the exact comparison below would also fail on a NaN, which equals
        // nothing.
        api::PlayerPrefs::SetFloat(zx::Str("ZUDA State: Brightness"), stored);
        Scene damaged = build();
        EXPECT_EQ(expected, damaged.bar->get_value()) << stored;
        api::Object::DestroyImmediate(zx::Ref<api::Object>(damaged.root.Get()));
    }
}
} // namespace
