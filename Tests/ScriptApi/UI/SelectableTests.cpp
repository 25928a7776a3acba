// Selectables and buttons on an overlay canvas: the settings records, state evaluation from the pointer and
// selection flags, the canvas-group walk, the navigation search, and the button's click and submit flash.
#include "Runtime/Animation/Animator.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/UI/CanvasGroup.h"
#include "ScriptApi/UI/Image.h"
#include "ScriptApi/UI/Selectable.h"
#include "Tests/Runtime/Animation/AnimatorRigFixture.h"
#include "Tests/ScriptApi/UI/UIGraphicFixture.h"

using namespace api::ui;
using State = Selectable::SelectionState;

namespace
{
int& Clicks()
{
    static int s_Clicks = 0;
    return s_Clicks;
}
void CountClick() { ++Clicks(); }

zx::Ref<Button>& Disarmed()
{
    static zx::Ref<Button> s_Button;
    return s_Button;
}
void DisarmOnClick()
{
    ++Clicks();
    Disarmed()->set_interactable(false);
}

class SelectableTest : public UIGraphicFixture
{
protected:
    void SetUp() override
    {
        UIGraphicFixture::SetUp();
        Clicks() = 0;
        m_Canvas = NewCanvas("Canvas");
        m_Events = NewObject("Events");
        Add<EventSystem>(m_Events);
    }
    void TearDown() override
    {
        Disarmed() = nullptr;
        UIGraphicFixture::TearDown();
    }
    // A control of type T with an image as its target graphic, at `position` on the canvas.
    template <class T> zx::Ref<T> NewControl(const char* name, api::Vector2 position = api::Vector2(0, 0))
    {
        zx::Ref<api::RectTransform> rect = NewRect(name, m_Canvas->get_gameObject(), api::Vector2(40, 40));
        rect->set_anchoredPosition(position);
        Add<Image>(rect->get_gameObject());
        return Add<T>(rect->get_gameObject());
    }
    static api::Color Shown(const zx::Ref<Selectable>& s) { return s->get_targetGraphic()->get_canvasRenderer()->GetColor(); }
    static void ExpectShown(const api::Color& expected, const zx::Ref<Selectable>& s, const char* what)
    {
        const api::Color c = Shown(s);
        EXPECT_NEAR(expected.r, c.r, 1e-5f) << what;
        EXPECT_NEAR(expected.g, c.g, 1e-5f) << what;
        EXPECT_NEAR(expected.b, c.b, 1e-5f) << what;
        EXPECT_NEAR(expected.a, c.a, 1e-5f) << what;
    }
    // Fades last no time, so every shown state is applied at once.
    static void NoFade(const zx::Ref<Selectable>& s)
    {
        ColorBlock colors = s->get_colors();
        colors.m_FadeDuration = 0;
        s->set_colors(colors);
    }
    zx::Ref<PointerEventData> Pointer(PointerEventData::InputButton button = PointerEventData::InputButton::Left,
                                      zx::Ref<api::GameObject> press = nullptr)
    {
        zx::Ref<PointerEventData> e = NewPointer();
        e->button = button;
        e->set_pointerPress(press);
        return e;
    }
    void Frame()
    {
        m_Clock.AdvanceSeconds(0.05);
        RunFrames(1);
    }
    zx::Ref<api::Canvas> m_Canvas;
    zx::Ref<api::GameObject> m_Events;
};

const api::Color kHighlighted(245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1);
const api::Color kPressed(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1);
const api::Color kDisabled(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f);
const api::Color kWhite(1, 1, 1, 1);

TEST_F(SelectableTest, RecordsHaveTheirDefaults)
{
    EXPECT_EQ(Navigation::Mode::None, Navigation{}.m_Mode);
    const Navigation automatic = Navigation::get_defaultNavigation();
    EXPECT_EQ(Navigation::Mode::Automatic, automatic.m_Mode);
    EXPECT_TRUE(automatic.m_SelectOnUp.IsNull());
    const ColorBlock colors = ColorBlock::get_defaultColorBlock();
    EXPECT_EQ(128 / 255.0f, colors.m_DisabledColor.a);
    EXPECT_EQ(245 / 255.0f, colors.m_HighlightedColor.r);
    EXPECT_EQ(0.1f, colors.m_FadeDuration);
    ColorBlock edited = colors;
    edited.set_colorMultiplier(10);
    EXPECT_EQ(10.0f, edited.get_colorMultiplier());
    EXPECT_FALSE(edited.Equals(colors));
    zx::Ref<AnimationTriggers> triggers = zx::New<AnimationTriggers>();
    EXPECT_EQ("Highlighted", zx::ToUtf8(triggers->get_highlightedTrigger()));

    api::Color current(1, 1, 1, 1);
    EXPECT_FALSE(SetPropertyUtility::SetColor(current, api::Color(1, 1, 1, 1)));
    EXPECT_TRUE(SetPropertyUtility::SetColor(current, api::Color(1, 1, 1, 0.5f)));
    EXPECT_EQ(0.5f, current.a);
}

TEST_F(SelectableTest, StateFollowsPointerAndSelectionFlags)
{
    zx::Ref<Selectable> s = NewControl<Selectable>("Control");
    NoFade(s);
    ExpectShown(kWhite, s, "normal");

    // Enabled while it holds the selection: Highlighted at once.
    s->set_enabled(false);
    s->OnSelect(NewPointer());
    s->set_enabled(true);
    EXPECT_EQ(State::Highlighted, s->get_currentSelectionState());
    s->OnDeselect(NewPointer());

    // Right and middle presses change nothing.
    s->OnPointerDown(Pointer(PointerEventData::InputButton::Right));
    s->OnPointerDown(Pointer(PointerEventData::InputButton::Middle));
    EXPECT_FALSE(s->get_isPointerDown());

    // Pressed inside, dragged out: Highlighted; released outside: Normal.
    s->OnPointerEnter(Pointer());
    ExpectShown(kHighlighted, s, "hover");
    s->OnPointerDown(Pointer(PointerEventData::InputButton::Left, s->get_gameObject()));
    ExpectShown(kPressed, s, "pressed");
    EXPECT_EQ(s->get_gameObject().Get(), EventSystem::get_current()->get_currentSelectedGameObject().Get());
    s->OnDeselect(NewPointer()); // keep the selection out of the picture
    s->OnPointerExit(Pointer(PointerEventData::InputButton::Left, s->get_gameObject()));
    EXPECT_EQ(State::Highlighted, s->get_currentSelectionState());
    s->OnPointerUp(Pointer(PointerEventData::InputButton::Left, s->get_gameObject()));
    EXPECT_EQ(State::Normal, s->get_currentSelectionState());
    // Pressed and released inside: the hover shows again.
    s->OnPointerEnter(Pointer());
    s->OnPointerDown(Pointer(PointerEventData::InputButton::Left, s->get_gameObject()));
    s->OnDeselect(NewPointer());
    s->OnPointerUp(Pointer(PointerEventData::InputButton::Left, s->get_gameObject()));
    EXPECT_EQ(State::Highlighted, s->get_currentSelectionState());
    s->OnPointerExit(Pointer());
    EXPECT_EQ(State::Normal, s->get_currentSelectionState());

    // Not interactable: Disabled shown while the flags still change underneath.
    s->set_interactable(false);
    ExpectShown(kDisabled, s, "disabled");
    s->OnPointerEnter(Pointer());
    ExpectShown(kDisabled, s, "disabled while hovered");
    EXPECT_EQ(State::Highlighted, s->get_currentSelectionState());
    s->set_interactable(true);
    ExpectShown(kHighlighted, s, "interactable again");

    // Navigation None: not selected by the press, yet Pressed.
    zx::Ref<Selectable> plain = NewControl<Selectable>("Plain", api::Vector2(100, 0));
    NoFade(plain);
    Navigation none{};
    plain->set_navigation(none);
    plain->OnPointerEnter(Pointer());
    plain->OnPointerDown(Pointer(PointerEventData::InputButton::Left, plain->get_gameObject()));
    EXPECT_EQ(State::Pressed, plain->get_currentSelectionState());
    EXPECT_NE(plain->get_gameObject().Get(), EventSystem::get_current()->get_currentSelectedGameObject().Get());

    // Clearing fades to white at once, without the multiplier.
    ColorBlock bright = s->get_colors();
    bright.m_ColorMultiplier = 2;
    bright.m_FadeDuration = 5;
    s->set_colors(bright);
    s->InstantClearState();
    ExpectShown(kWhite, s, "cleared");
    EXPECT_FALSE(s->get_isPointerInside());
}

TEST_F(SelectableTest, SpriteSwapSetsTheImageOverride)
{
    zx::Ref<Selectable> s = NewControl<Selectable>("Control");
    zx::Ref<api::Sprite> pressed = Handle<api::Sprite>(Create<Sprite>());
    SpriteState sprites{};
    sprites.m_PressedSprite = pressed;
    s->set_spriteState(sprites);
    s->set_transition(Selectable::Transition::SpriteSwap);
    s->OnPointerEnter(Pointer());
    s->OnPointerDown(Pointer(PointerEventData::InputButton::Left, s->get_gameObject()));
    EXPECT_EQ(pressed.Get(), s->get_image()->m_OverrideSprite.Get());
    s->OnPointerUp(Pointer(PointerEventData::InputButton::Left, s->get_gameObject()));
    EXPECT_TRUE(s->get_image()->m_OverrideSprite.IsNull()); // no highlighted sprite: the own sprite again
}

// The animation transition drives an animator on the control: a controller with the trigger "Jump" and the bool
// "Grounded" (triggers and bools share the controller's bool values, in that order).
class SelectableAnimationTest : public AnimatorTestFixture<AnimatorRigFixture<SelectableTest>>
{
protected:
    void RegisterExtraClasses() override
    {
        SelectableTest::RegisterExtraClasses();
        RegisterAnimationClipClasses();
        RegisterAnimatorControllerClasses();
    }
    Animator* AddAnimator(const zx::Ref<Selectable>& s)
    {
        auto* go = static_cast<Velto::GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(s->get_gameObject().Get()));
        auto* animator = AddComponent<Animator>(go);
        animator->SetRuntimeAnimatorController(MakeController());
        animator->AwakeFromLoad(kDefaultAwakeFromLoad);
        return animator;
    }
    static std::pair<bool, bool> Values(Animator* animator)
    {
        const kinemor::ValueArray& v = *animator->GetDataSet().m_AvatarMemory->m_ControllerMemory->m_Values;
        return {v.m_BoolValues[0], v.m_BoolValues[1]};
    }
};

TEST_F(SelectableAnimationTest, TheAnimationTransitionSetsTheStatesTriggerAndResetsTheOthers)
{
    zx::Ref<Selectable> s = NewControl<Selectable>("Control");
    s->set_transition(Selectable::Transition::Animation);
    Animator* animator = AddAnimator(s);
    s->get_animationTriggers()->set_highlightedTrigger(zx::Str("Jump"));
    s->get_animationTriggers()->set_pressedTrigger(zx::Str("Grounded"));
    // "Normal" and "Disabled" name no parameter: set and reset, they change nothing.
    const auto left = PointerEventData::InputButton::Left;
    s->OnPointerEnter(Pointer());
    EXPECT_EQ(std::make_pair(true, false), Values(animator)) << "highlighted";
    s->OnPointerDown(Pointer(left, s->get_gameObject()));
    EXPECT_EQ(std::make_pair(false, true), Values(animator)) << "pressed: the highlight's trigger is reset";
    s->OnPointerUp(Pointer(left, s->get_gameObject()));
    EXPECT_EQ(std::make_pair(true, false), Values(animator)) << "highlighted again";
    s->InstantClearState();
    EXPECT_EQ(std::make_pair(false, false), Values(animator)) << "cleared: every named trigger reset";

    // An empty trigger name, a disabled animator and an animator without a controller touch nothing.
    animator->SetTrigger(int(animrig::kGroundedParam));
    s->get_animationTriggers()->set_highlightedTrigger(zx::Str(""));
    s->OnPointerEnter(Pointer());
    EXPECT_EQ(std::make_pair(false, true), Values(animator)) << "empty name";
    animator->SetEnabled(false);
    s->get_animationTriggers()->set_highlightedTrigger(zx::Str("Jump"));
    s->OnPointerExit(Pointer());
    s->OnPointerEnter(Pointer());
    EXPECT_EQ(std::make_pair(false, true), Values(animator)) << "disabled animator";
    // Taken off the control as a script's Destroy would, before the fixture's clean-up destroys what is left.
    DestroyObjectHighLevel(animator);
}

TEST_F(SelectableTest, CanvasGroupIgnoringParentsShieldsTheControl)
{
    zx::Ref<Selectable> s = NewControl<Selectable>("Control");
    zx::Ref<api::CanvasGroup> outer = Add<api::CanvasGroup>(m_Canvas->get_gameObject());
    auto native = [](const zx::Ref<api::CanvasGroup>& g) {
        return static_cast<UI::CanvasGroup*>(::Object::IDToPointerNoThreadCheck(g->GetInstanceID()));
    };
    native(outer)->SetInteractable(false);
    s->OnCanvasGroupChanged();
    EXPECT_FALSE(s->IsInteractable());
    zx::Ref<api::CanvasGroup> own = Add<api::CanvasGroup>(s->get_gameObject());
    native(own)->SetIgnoreParentGroups(true);
    s->OnCanvasGroupChanged();
    EXPECT_TRUE(s->IsInteractable());
}

// A search along a direction that leaves the plane starts at the rect's edge in the plane all the same: a
// control whose centre lies just inside that edge is behind it.
TEST_F(SelectableTest, ASearchOutOfThePlaneStartsAtTheRectsEdge)
{
    zx::Ref<Selectable> from = NewControl<Selectable>("From"); // 40 wide: its right edge at 20
    NewControl<Selectable>("Inside", api::Vector2(17, 0));
    zx::Ref<Selectable> far = NewControl<Selectable>("Far", api::Vector2(200, 0));
    EXPECT_EQ(far.Get(), from->FindSelectable(api::Vector3(1, 0, 1)).Get());
    EXPECT_EQ(far.Get(), from->FindSelectable(api::Vector3(1, 0, 0)).Get());
}

TEST_F(SelectableTest, NavigationPicksTheBestCandidateAhead)
{
    zx::Ref<Selectable> from = NewControl<Selectable>("From");
    zx::Ref<Selectable> upper = NewControl<Selectable>("Upper", api::Vector2(100, 50));
    zx::Ref<Selectable> lower = NewControl<Selectable>("Lower", api::Vector2(100, -50));
    NewControl<Selectable>("Side", api::Vector2(0, 100));
    NewControl<Selectable>("Behind", api::Vector2(-100, 0));
    // Equal scores: the one enabled earlier.
    EXPECT_EQ(upper.Get(), from->FindSelectableOnRight().Get());
    upper->set_enabled(false);
    EXPECT_EQ(lower.Get(), from->FindSelectableOnRight().Get());
    lower->set_enabled(false);
    // Straight above lies "Side"; right has nothing ahead, and "Side" is perpendicular to it.
    EXPECT_TRUE(from->FindSelectableOnRight().IsNull());

    Navigation explicitNav{};
    explicitNav.m_Mode = Navigation::Mode::Explicit;
    explicitNav.m_SelectOnRight = upper;
    from->set_navigation(explicitNav);
    EXPECT_EQ(upper.Get(), from->FindSelectableOnRight().Get()); // as stored, even disabled
    EXPECT_TRUE(from->FindSelectableOnUp().IsNull());            // empty slot: nowhere
}

// A row of buttons with a greyed-out one between: the arrow passes over it to the next usable one. A row
// set to move sideways only does not leave it upwards or downwards.
TEST_F(SelectableTest, NavigationPassesOverControlsThatCannotBeUsedAndKeepsToItsAxes)
{
    zx::Ref<Selectable> from = NewControl<Selectable>("From");
    zx::Ref<Selectable> greyed = NewControl<Selectable>("Greyed", api::Vector2(100, 0));
    zx::Ref<Selectable> next = NewControl<Selectable>("Next", api::Vector2(200, 0));
    zx::Ref<Selectable> above = NewControl<Selectable>("Above", api::Vector2(0, 100));
    zx::Ref<Selectable> below = NewControl<Selectable>("Below", api::Vector2(0, -100));
    greyed->set_interactable(false);
    EXPECT_EQ(next.Get(), from->FindSelectableOnRight().Get());
    EXPECT_EQ(above.Get(), from->FindSelectableOnUp().Get());

    struct Case
    {
        Navigation::Mode mode;
        bool sideways, upAndDown;
    };
    for (Case c : {Case{Navigation::Mode::Horizontal, true, false}, Case{Navigation::Mode::Vertical, false, true},
                   Case{Navigation::Mode::Automatic, true, true}})
    {
        Navigation nav{};
        nav.m_Mode = c.mode;
        from->set_navigation(nav);
        SCOPED_TRACE(int(c.mode));
        EXPECT_EQ(c.sideways ? next.Get() : nullptr, from->FindSelectableOnRight().Get());
        EXPECT_EQ(c.upAndDown ? above.Get() : nullptr, from->FindSelectableOnUp().Get());
        EXPECT_EQ(c.upAndDown ? below.Get() : nullptr, from->FindSelectableOnDown().Get());
    }
}

TEST_F(SelectableTest, ButtonClicksAndSubmitFlash)
{
    zx::Ref<Button> button = NewControl<Button>("Button");
    button->get_onClick()->AddListener(api::VeltoAction<>::Bind<&CountClick>());
    button->OnPointerClick(Pointer(PointerEventData::InputButton::Right));
    EXPECT_EQ(0, Clicks());
    button->OnPointerClick(Pointer());
    EXPECT_EQ(1, Clicks());

    // The flash: Pressed for the fade, then the current state; unscaled, so time scale 0 does not hold it.
    NoFade(button);
    m_Time->SetCaptureFramerate(0); // real (virtual-clock) frame times, so unscaled time moves
    m_Time->SetTimeScale(0);
    ColorBlock slow = button->get_colors();
    slow.m_FadeDuration = 0.1f;
    button->set_colors(slow);
    for (int i = 0; i < 3; ++i)
        Frame();
    button->OnSubmit(NewPointer());
    EXPECT_EQ(2, Clicks());
    Frame();
    EXPECT_GT(1.0f, Shown(button).r) << "pressed during the flash";
    for (int i = 0; i < 6; ++i)
        Frame();
    ExpectShown(kWhite, button, "flash over");
    m_Time->SetTimeScale(1);

    // fadeDuration 0: the flash ends in its first step.
    NoFade(button);
    button->OnSubmit(NewPointer());
    ExpectShown(kWhite, button, "no flash time");

    // A listener that clears interactable: listeners ran, no flash.
    zx::Ref<Button> armed = NewControl<Button>("Armed", api::Vector2(100, 0));
    NoFade(armed);
    Disarmed() = armed;
    armed->get_onClick()->AddListener(api::VeltoAction<>::Bind<&DisarmOnClick>());
    armed->OnSubmit(NewPointer());
    EXPECT_EQ(4, Clicks());
    ExpectShown(kDisabled, armed, "no flash after disarming");
    armed->OnSubmit(NewPointer());
    EXPECT_EQ(4, Clicks());
}
} // namespace

namespace
{
// Navigation scores a candidate by how far ahead it lies over its squared distance: one just past the edge
// wins over one further along the same line, however close they all are.
TEST_F(SelectableTest, NavigationPrefersTheNearerCandidateAheadEvenAtTinyDistances)
{
    zx::Ref<Selectable> from = NewControl<Selectable>("From");
    // From is 40 wide: its right edge is at 20.
    zx::Ref<Selectable> nearer = NewControl<Selectable>("Nearer", api::Vector2(20.25f, 0));
    NewControl<Selectable>("Further", api::Vector2(22, 0));
    EXPECT_EQ(nearer.Get(), from->FindSelectableOnRight().Get());
}
} // namespace
