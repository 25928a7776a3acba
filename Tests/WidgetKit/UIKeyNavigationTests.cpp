// Key binding (press, click and modifiers from the input manager's keys) and key navigation (hand-set
// neighbours, constraints and the search for the nearest control in a direction).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Tests/WidgetKit/KitPhysicsFixture.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIInput.h"
#include "WidgetKit/Interaction/UIKeyBinding.h"
#include "WidgetKit/Interaction/UIKeyNavigation.h"
#include "WidgetKit/Internal/KitKeyCodes.h"

namespace
{
using kit::UICamera;
using kit::UIKeyBinding;
using kit::UIKeyNavigation;
using Seq = std::vector<std::string>;

// Passed as a plain number to the input manager and cast to a key code for the binding, so both
// sides speak of the same key.
constexpr int kKeySpace = 32;

// The pending selection, the focus flag and the current key are static members of UICamera, not
// state of this fixture. The tests that set the focus flag or the current key therefore put it
// back at their end, and Pick clears the selection before it sends a key.
class UIKeyNavigationTest : public KitPhysicsFixture
{
protected:
    // A navigable button at (x, y).
    zx::Ref<UIKeyNavigation> AddControl(const char* name, float x, float y)
    {
        // The order of the AddControl calls is the order in which the controls enter the
        // navigation list, and that order decides between controls at equal distance.
        zx::Ref<api::GameObject> go = NewObject(name);
        go->get_transform()->set_localPosition(api::Vector3(x, y, 0.0f));
        go->AddComponent<api::BoxCollider>()->set_isTrigger(true);
        go->AddComponent<kit::UIButton>();
        return go->AddComponent<UIKeyNavigation>();
    }
    // An empty reference becomes "none", so a missing selection can be compared as text. No
    // control in these tests may have that name.
    static std::string Name(const zx::Ref<api::GameObject>& go) { return go ? zx::ToUtf8(go->get_name()) : "none"; }
    // What the key sent to `nav` asks to select (the change itself waits for the end of the frame).
    static std::string Pick(const zx::Ref<UIKeyNavigation>& nav, api::KeyCode key)
    {
        // Cleared first, so that "none" means this key selected nothing and a result left by an
        // earlier call cannot pass for a new one.
        UICamera::mNextSelection = nullptr;
        nav->OnKey(key);
        return Name(UICamera::mNextSelection);
    }
    // One frame of the binding with the key's state changed first.
    void KeyFrame(const zx::Ref<UIKeyBinding>& binding, int key, bool down)
    {
        // The order matters. The key changes before Update so that the binding sees it go down or
        // up in this frame, and InputEndFrame then ends that change. A key left down is merely
        // held in the next Update.
        m_Input->SetKeyState(key, down);
        binding->Update();
        m_Input->InputEndFrame();
    }
    std::vector<std::string> Events()
    {
        // Taking the messages also empties the recorder, so each call returns what came since the
        // last one. Start messages are dropped because they depend on when the component starts,
        // not on the key.
        std::vector<std::string> events;
        for (const std::string& m : TakeMessages())
            if (m.find(":Start") == std::string::npos)
                events.push_back(m);
        return events;
    }
};

// ---- Key binding --------------------------------------------------------------------------------------

TEST_F(UIKeyNavigationTest, PressAndClickSendsPressOnDownAndReleaseWithClickOnUp)
{
    zx::Ref<api::GameObject> go = NewObject("Bound");
    go->AddComponent<kittest::MessageRecorder>();
    zx::Ref<UIKeyBinding> binding = go->AddComponent<UIKeyBinding>();
    binding->keyCode = static_cast<api::KeyCode>(kKeySpace);
    // Throws away whatever was recorded while the object was being set up.
    TakeMessages();
    // A release without a press while the binding was active: no click.
    m_Input->SetKeyState(kKeySpace, true);
    // The frame ends without an Update of the binding, so the binding misses the moment the key
    // went down.
    m_Input->InputEndFrame();
    KeyFrame(binding, kKeySpace, false);
    // The release is still reported; only the click depends on a press the binding has seen.
    EXPECT_EQ(Seq{"Bound:OnPress(false)"}, Events());

    KeyFrame(binding, kKeySpace, true);
    EXPECT_EQ(Seq{"Bound:OnPress(true)"}, Events());
    // The frame of the press has ended, so this Update finds the key held but not newly pressed.
    // The list expected below would contain a second OnPress(true) if holding repeated it.
    binding->Update(); // held: nothing more
    KeyFrame(binding, kKeySpace, false);
    EXPECT_EQ((Seq{"Bound:OnPress(false)", "Bound:OnClick"}), Events());
}

TEST_F(UIKeyNavigationTest, ABindingOfNoneDoesNothingAndAModifierMustBeHeld)
{
    zx::Ref<api::GameObject> go = NewObject("Bound");
    go->AddComponent<kittest::MessageRecorder>();
    zx::Ref<UIKeyBinding> binding = go->AddComponent<UIKeyBinding>();
    // All covers both the click and the selection, so a reaction of either kind to the unset key
    // would show.
    binding->action = UIKeyBinding::Action::All;
    TakeMessages();
    KeyFrame(binding, kKeySpace, true);
    KeyFrame(binding, kKeySpace, false);
    EXPECT_EQ(Seq{}, Events());
    EXPECT_FALSE(UICamera::mNextSelection);

    binding->keyCode = static_cast<api::KeyCode>(kKeySpace);
    binding->modifier = UIKeyBinding::Modifier::Shift;
    // Shift is up, so the release is ignored as well. Without a modifier, a release alone would at
    // least send OnPress(false), as the test above shows; the modifier therefore guards both ends
    // of the key.
    KeyFrame(binding, kKeySpace, true);
    KeyFrame(binding, kKeySpace, false);
    EXPECT_EQ(Seq{}, Events());
    // Right Shift stays down through both frames, since KeyFrame changes only the key it is given.
    m_Input->SetKeyState(static_cast<int>(kit::keys::kRightShift), true);
    KeyFrame(binding, kKeySpace, true);
    KeyFrame(binding, kKeySpace, false);
    EXPECT_EQ((Seq{"Bound:OnPress(true)", "Bound:OnPress(false)", "Bound:OnClick"}), Events());
    EXPECT_EQ(go, UICamera::mNextSelection); // All selects on the release as well
}

TEST_F(UIKeyNavigationTest, PressAndClickBindingsWaitWhileAnInputFieldHasTheFocus)
{
    zx::Ref<api::GameObject> go = NewObject("Bound");
    go->AddComponent<kittest::MessageRecorder>();
    zx::Ref<UIKeyBinding> binding = go->AddComponent<UIKeyBinding>();
    binding->keyCode = static_cast<api::KeyCode>(kKeySpace);
    binding->action = UIKeyBinding::Action::All;
    // Set by hand; no real input field is needed, because the binding looks only at the flag.
    UICamera::inputHasFocus = true;
    TakeMessages();
    KeyFrame(binding, kKeySpace, true);
    KeyFrame(binding, kKeySpace, false);
    EXPECT_EQ(Seq{}, Events());
    // All is held back as a whole: its selecting half waits too, although Select alone does not,
    // as the next step shows.
    EXPECT_FALSE(UICamera::mNextSelection);
    binding->action = UIKeyBinding::Action::Select; // without a field of its own, selection still happens
    KeyFrame(binding, kKeySpace, true);
    KeyFrame(binding, kKeySpace, false);
    EXPECT_EQ(go, UICamera::mNextSelection);
    // The flag is static and outlives this test's objects. Left on, it would hold back
    // press-and-click bindings elsewhere.
    UICamera::inputHasFocus = false;
}

TEST_F(UIKeyNavigationTest, ASelectBindingWhoseKeySubmittedItsFieldDoesNotReselectItOnRelease)
{
    constexpr int kReturn = 13;
    zx::Ref<api::GameObject> go = NewObject("Field");
    zx::Ref<kit::UIInput> field = go->AddComponent<kit::UIInput>();
    zx::Ref<UIKeyBinding> binding = go->AddComponent<UIKeyBinding>();
    binding->keyCode = static_cast<api::KeyCode>(kReturn);
    binding->action = UIKeyBinding::Action::Select;
    // Run by hand, because no frame passes between adding the binding and the submission, and the
    // binding must know its field before that happens.
    binding->Start();
    // Names the key behind the submission. It has to equal the binding's key before Submit runs,
    // or the release below would not count as belonging to it.
    UICamera::currentKey = static_cast<api::KeyCode>(kReturn);
    field->Submit();
    // Cleared after the submission, so that only the key frames below can set it.
    UICamera::mNextSelection = nullptr;
    KeyFrame(binding, kReturn, true);
    KeyFrame(binding, kReturn, false);
    // The release that belongs to the submission is used up without selecting. Otherwise Return
    // would submit the field and give it the focus straight back.
    EXPECT_FALSE(UICamera::mNextSelection);
    // The next release, with no submission before it, selects the field.
    KeyFrame(binding, kReturn, true);
    KeyFrame(binding, kReturn, false);
    EXPECT_EQ(go, UICamera::mNextSelection);
    UICamera::currentKey = api::KeyCode::None;
}

// ---- Navigation ---------------------------------------------------------------------------------------

TEST_F(UIKeyNavigationTest, TheNearestControlInTheConeIsChosenWithOffAxisDistanceDoubled)
{
    // To the right, B at 100² = 10000 beats C at 200² = 40000. Seen from A, both lie directly
    // against the left direction (dot -1) and square to the up direction (dot 0), so those two
    // searches find nothing.
    zx::Ref<UIKeyNavigation> first = AddControl("A", 0, 0);
    AddControl("B", 100, 0);
    AddControl("C", 200, 0);
    EXPECT_EQ("B", Pick(first, kit::keys::kRightArrow));
    EXPECT_EQ("none", Pick(first, kit::keys::kLeftArrow));
    EXPECT_EQ("none", Pick(first, kit::keys::kUpArrow));

    // 50 right and 60 up: dot 0.64, outside the cone; 100 right and 20 up: dot 0.98, at 100² + (2 × 20)².
    zx::Ref<UIKeyNavigation> from = AddControl("From", 1000, 1000);
    // A, B and C lie down and to the left of this start, behind a search to the right, so only the
    // controls added from here on can be found.
    AddControl("Steep", 1050, 1060);
    EXPECT_EQ("none", Pick(from, kit::keys::kRightArrow));
    AddControl("Shallow", 1100, 1020);
    EXPECT_EQ("Shallow", Pick(from, kit::keys::kRightArrow));
    // 100² + 40² = 11600 beats a candidate on the axis at 108 (11664).
    AddControl("Further", 1108, 1000);
    // This limits the weight of the off-axis distance from above: with 20 units off the axis, any
    // factor over about 2.04 would make the candidate at 108 win.
    EXPECT_EQ("Shallow", Pick(from, kit::keys::kRightArrow));
}

TEST_F(UIKeyNavigationTest, EqualDistancesGoToTheLaterEnabledAndDisabledButtonsAreNeverChosen)
{
    // The two candidates mirror each other: both cost 100² + (2 × 10)² = 10400. Only their order
    // in the list can decide, and on a tie the later one replaces the earlier.
    zx::Ref<UIKeyNavigation> from = AddControl("From", 0, 0);
    zx::Ref<UIKeyNavigation> upper = AddControl("Upper", 100, 10);
    zx::Ref<UIKeyNavigation> lower = AddControl("Lower", 100, -10);
    EXPECT_EQ("Lower", Pick(from, kit::keys::kRightArrow));
    // Enabled again, the upper one is now the later of the list.
    upper->set_enabled(false);
    // Disabling takes the component out of the list and enabling appends it again, so Upper now
    // comes after Lower.
    upper->set_enabled(true);
    EXPECT_EQ("Upper", Pick(from, kit::keys::kRightArrow));
    // Only the button is disabled here. The navigation component stays enabled, so the search has
    // to look at the button's state as well.
    upper->GetComponent<kit::UIButton>()->set_isEnabled(false);
    EXPECT_EQ("Lower", Pick(from, kit::keys::kRightArrow));
    lower->GetComponent<kit::UIButton>()->set_isEnabled(false);
    EXPECT_EQ("none", Pick(from, kit::keys::kRightArrow));
}

TEST_F(UIKeyNavigationTest, HandSetNeighboursConstraintsAndTabOrder)
{
    zx::Ref<UIKeyNavigation> from = AddControl("From", 0, 0);
    AddControl("Right", 100, 0);
    AddControl("Below", 0, -100);
    from->constraint = UIKeyNavigation::Constraint::Explicit;
    EXPECT_EQ("none", Pick(from, kit::keys::kRightArrow));
    zx::Ref<api::GameObject> hand = NewObject("Hand");
    // A hand-set neighbour needs no collider, button or navigation component of its own; this one
    // is a bare object.
    from->onRight = hand;
    EXPECT_EQ("Hand", Pick(from, kit::keys::kRightArrow));
    hand->SetActive(false); // inactive: ignored, and Explicit forbids the search
    EXPECT_EQ("none", Pick(from, kit::keys::kRightArrow));

    from->constraint = UIKeyNavigation::Constraint::Vertical;
    // The inactive Hand is still set as the right neighbour. It is passed over, and Vertical keeps
    // the search from finding Right in its place.
    EXPECT_EQ("none", Pick(from, kit::keys::kRightArrow));
    EXPECT_EQ("Below", Pick(from, kit::keys::kDownArrow));
    // Tab: right first, else down.
    from->constraint = UIKeyNavigation::Constraint::None;
    EXPECT_EQ("Right", Pick(from, kit::keys::kTab));
    from->constraint = UIKeyNavigation::Constraint::Vertical;
    // Vertical closes the search to the right, so Tab goes on to its second choice.
    EXPECT_EQ("Below", Pick(from, kit::keys::kTab));
    // Shift and Tab: left, up, down, right.
    m_Input->SetKeyState(static_cast<int>(kit::keys::kLeftShift), true);
    from->constraint = UIKeyNavigation::Constraint::None;
    // Nothing lies to the left or above, and down is tried before right, so Below wins although
    // Right is just as near.
    EXPECT_EQ("Below", Pick(from, kit::keys::kTab));
    m_Input->SetKeyState(static_cast<int>(kit::keys::kLeftShift), false);
    // Other keys, and a disabled component, move nothing.
    EXPECT_EQ("none", Pick(from, static_cast<api::KeyCode>(kKeySpace)));
    from->set_enabled(false);
    // With the constraint at None this key would find Below; OnKey does nothing because the
    // component itself is disabled.
    EXPECT_EQ("none", Pick(from, kit::keys::kDownArrow));
}

TEST_F(UIKeyNavigationTest, TabFallsBackToUpThenLeft)
{
    const struct
    {
        float x, y;
        const char* name;
    } cases[] = {{0, 100, "Above"}, {-100, 0, "Left"}};
    for (const auto& c : cases)
    {
        // Without this the first case's Above would still be listed in the second case. Up is
        // tried before left, so Tab would choose it instead of Left.
        UIKeyNavigation::ResetForTests();
        zx::Ref<UIKeyNavigation> from = AddControl("From", 0, 0);
        AddControl(c.name, c.x, c.y);
        // In the second case right, down and up all come back empty, which leaves left as the last
        // choice.
        EXPECT_EQ(c.name, Pick(from, kit::keys::kTab));
    }
}

TEST_F(UIKeyNavigationTest, StartsSelectedTakesTheSelectionWhenNothingActiveIsSelected)
{
    zx::Ref<api::GameObject> go = NewObject("First");
    // The object is inactive while the component is added and its flag is set. The flag takes
    // effect when the component is enabled, so it must be in place before SetActive(true).
    go->SetActive(false);
    zx::Ref<UIKeyNavigation> nav = go->AddComponent<UIKeyNavigation>();
    nav->startsSelected = true;
    // A scheme other than the expected one, so that the change to Controller can be seen.
    UICamera::currentScheme = UICamera::ControlScheme::Touch;
    go->SetActive(true);
    EXPECT_EQ(go, UICamera::mNextSelection);
    EXPECT_EQ(UICamera::ControlScheme::Controller, UICamera::currentScheme);
    nav->set_enabled(false);
    // Disabling removes the component from the static list, so the search cannot return it any
    // more.
    EXPECT_FALSE(UIKeyNavigation::GetList().Contains(nav));
}
} // namespace

namespace
{
// Each modifier is held by either of its two keys and by no other modifier's key.
TEST_F(UIKeyNavigationTest, EachModifierIsHeldByItsLeftOrRightKeyAlone)
{
    using Mod = UIKeyBinding::Modifier;
    // The last row shows that None asks for no key and is not disturbed by one that happens to be
    // held.
    const struct
    {
        Mod modifier;
        api::KeyCode held;
        bool active;
    } cases[] = {
        {Mod::Control, kit::keys::kLeftControl, true},  {Mod::Control, kit::keys::kRightControl, true},
        {Mod::Control, kit::keys::kLeftShift, false},   {Mod::Control, kit::keys::kLeftAlt, false},
        {Mod::Alt, kit::keys::kLeftAlt, true},          {Mod::Alt, kit::keys::kRightAlt, true},
        {Mod::Alt, kit::keys::kRightControl, false},    {Mod::Alt, kit::keys::kRightShift, false},
        {Mod::Shift, kit::keys::kLeftShift, true},      {Mod::Shift, kit::keys::kLeftControl, false},
        {Mod::None, kit::keys::kLeftAlt, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "modifier " << static_cast<int>(c.modifier) << " held "
                                          << static_cast<int>(c.held));
        zx::Ref<api::GameObject> go = NewObject("Bound");
        go->AddComponent<kittest::MessageRecorder>();
        zx::Ref<UIKeyBinding> binding = go->AddComponent<UIKeyBinding>();
        binding->keyCode = static_cast<api::KeyCode>(kKeySpace);
        binding->modifier = c.modifier;
        TakeMessages();
        m_Input->SetKeyState(static_cast<int>(c.held), true);
        // Checked directly and then through the messages, so that a correct answer which Update
        // ignored would still fail.
        EXPECT_EQ(c.active, binding->IsModifierActive());
        KeyFrame(binding, kKeySpace, true);
        KeyFrame(binding, kKeySpace, false);
        EXPECT_EQ((c.active ? Seq{"Bound:OnPress(true)", "Bound:OnPress(false)", "Bound:OnClick"} : Seq{}), Events());
        // Must be up before the next case: a left Control still held from the first row would make
        // the third row, Control with only Shift held, active.
        m_Input->SetKeyState(static_cast<int>(c.held), false);
        m_Input->InputEndFrame();
        go->SetActive(false);
    }
}

// Press-and-click presses and clicks without selecting; select selects without a press or a click.
TEST_F(UIKeyNavigationTest, TheActionChoosesBetweenClickingAndSelecting)
{
    using Act = UIKeyBinding::Action;
    const struct
    {
        Act action;
        bool clicks, selects;
    } cases[] = {{Act::PressAndClick, true, false}, {Act::Select, false, true}, {Act::All, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "action " << static_cast<int>(c.action));
        zx::Ref<api::GameObject> go = NewObject("Bound");
        go->AddComponent<kittest::MessageRecorder>();
        zx::Ref<UIKeyBinding> binding = go->AddComponent<UIKeyBinding>();
        binding->keyCode = static_cast<api::KeyCode>(kKeySpace);
        binding->action = c.action;
        TakeMessages();
        // The selection is static, so what the Select case chose would still be there when the
        // next case starts.
        UICamera::mNextSelection = nullptr;
        KeyFrame(binding, kKeySpace, true);
        KeyFrame(binding, kKeySpace, false);
        EXPECT_EQ((c.clicks ? Seq{"Bound:OnPress(true)", "Bound:OnPress(false)", "Bound:OnClick"} : Seq{}), Events());
        EXPECT_EQ(c.selects ? go : zx::Ref<api::GameObject>(), UICamera::mNextSelection);
        go->SetActive(false);
    }
}

// A constraint closes the search along one axis (a hand-set neighbour still counts there), or both.
TEST_F(UIKeyNavigationTest, ConstraintsCloseTheSearchAlongTheirAxis)
{
    zx::Ref<UIKeyNavigation> from = AddControl("From", 0, 0);
    AddControl("Right", 100, 0);
    AddControl("Left", -100, 0);
    AddControl("Above", 0, 100);
    AddControl("Below", 0, -100);
    using C = UIKeyNavigation::Constraint;
    const struct
    {
        C constraint;
        const char *left, *right, *up, *down;
    } cases[] = {
        {C::None, "Left", "Right", "Above", "Below"},
        {C::Horizontal, "Left", "Right", "none", "none"},
        {C::Vertical, "none", "none", "Above", "Below"},
        {C::Explicit, "none", "none", "none", "none"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "constraint " << static_cast<int>(c.constraint));
        // The same control is reused for every row, so the constraint has to be read anew at each
        // key and not stored when the component is enabled.
        from->constraint = c.constraint;
        EXPECT_EQ(c.left, Pick(from, kit::keys::kLeftArrow));
        EXPECT_EQ(c.right, Pick(from, kit::keys::kRightArrow));
        EXPECT_EQ(c.up, Pick(from, kit::keys::kUpArrow));
        EXPECT_EQ(c.down, Pick(from, kit::keys::kDownArrow));
    }
    from->constraint = C::Horizontal;
    zx::Ref<api::GameObject> hand = NewObject("Hand");
    from->onDown = hand;
    // The neighbour is looked up before the constraint is applied, so Horizontal does not block
    // it. Up has no neighbour set and stays closed even though Above is there.
    EXPECT_EQ("Hand", Pick(from, kit::keys::kDownArrow));
    EXPECT_EQ("none", Pick(from, kit::keys::kUpArrow));
}
} // namespace
