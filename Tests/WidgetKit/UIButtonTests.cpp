// Buttons and their behaviours: the colour states and their tweens, the collider-bound enabled state,
// sprite swaps, click callbacks, and the transform, message, activate and legacy key components.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Tests/WidgetKit/KitPhysicsFixture.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Interaction/UIButtonFeedback.h"
#include "WidgetKit/Interaction/UIButtonMessage.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UIImageButton.h"
#include "WidgetKit/Interaction/UIKeyNavigation.h"
#include "WidgetKit/Tweens/TransformTweens.h"
#include "WidgetKit/Tweens/ValueTweens.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UISpriteData.h"

namespace
{
using kit::UIButton;
using kit::UIButtonColor;
using kit::UICamera;
using State = kit::UIButtonColor::State;

// Bound callbacks are plain functions named as template arguments and carry no state, so what they
// count has to live at namespace scope. SetUp resets it for each test.
int s_ButtonClicks = 0;
zx::Ref<UIButton> s_OtherButton;
void ButtonTestCount() { ++s_ButtonClicks; }
// Clicks another button from inside this one's callbacks.
void ButtonTestClickOther()
{
    ++s_ButtonClicks;
    // The count is raised before the nested click, so s_ButtonClicks shows that the outer callback
    // ran even when the inner click does nothing.
    if (s_OtherButton)
        s_OtherButton->OnClick();
}
// The other button's own count (a named function: GCC takes no lambda's function as a template argument).
int* s_OtherClicks = nullptr;
// Writes through s_OtherClicks, which must point at a live counter before a button with this
// callback is clicked.
void ButtonTestCountOther() { ++*s_OtherClicks; }

testing::AssertionResult SameColor(api::Color a, api::Color b)
{
    // The largest difference over the four channels decides, so one channel that is off, alpha
    // included, fails the comparison.
    const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    if (d < 1e-4f)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a << ") vs (" << b.r << ", "
                                       << b.g << ", " << b.b << ", " << b.a << ")";
}

// Compares each axis by itself with a tolerance of 1e-4, since the scaled goals, such as 2 * 1.1,
// are not exact in floating point.
testing::AssertionResult SameVector(api::Vector3 a, api::Vector3 b)
{
    if (std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f && std::abs(a.z - b.z) < 1e-4f)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

// Its channels differ from one another and from white and grey, so a swapped channel or a colour
// left at some default shows up in a comparison.
const api::Color kIdle(0.9f, 0.8f, 0.7f, 1.0f);

class UIButtonTest : public KitPhysicsFixture
{
protected:
    void SetUp() override
    {
        KitPhysicsFixture::SetUp();
        // Tweens then take their time from the test clock that Finish moves, not from real frames.
        // The clock is shared, so TearDown must switch it off again.
        kit::UITweener::Clock().active = true;
        s_ButtonClicks = 0;
        s_OtherButton = nullptr;
        // The scheme is static and would carry over from an earlier test. Under Touch a release
        // ends in Normal, which the tests that set no scheme count on.
        UICamera::currentScheme = UICamera::ControlScheme::Touch;
    }
    void TearDown() override
    {
        // The global reference is dropped before the base fixture tears down, so it does not keep
        // a button of this test reachable.
        s_OtherButton = nullptr;
        kit::UITweener::Clock().active = false;
        KitPhysicsFixture::TearDown();
    }

    // A sprite showing "idle" in kIdle with (or without) a trigger box, and its button.
    zx::Ref<UIButton> MakeButton(const char* name = "Button", bool collider = true)
    {
        zx::Ref<api::GameObject> go = NewObject(name);
        zx::Ref<kit::UISprite> sprite = go->AddComponent<kit::UISprite>();
        sprite->set_spriteName(zx::Str("idle"));
        sprite->set_color(kIdle);
        // The box has to be on the object before the button starts, because the button takes its
        // enabled state from the collider; without one it starts in Disabled.
        if (collider)
            go->AddComponent<api::BoxCollider>()->set_isTrigger(true);
        zx::Ref<UIButton> button = go->AddComponent<UIButton>();
        // Start is called by hand so that the button is ready without a frame. The sprite already
        // has its name and colour by now, and these become the button's normal image and default
        // colour.
        button->Start();
        return button;
    }
    // The pointer the camera would be handling, over `over`.
    static void TouchOver(zx::Ref<api::GameObject> over)
    {
        // A new record for each call, with current and pressed on the same object, as for a finger
        // that has not moved off it. A test may later change current to act out a release
        // elsewhere.
        UICamera::currentTouch = zx::New<UICamera::MouseOrTouch>();
        UICamera::currentTouch->current = over;
        UICamera::currentTouch->pressed = over;
    }
    // Null until the button first changes colour, so a null result is itself a check that no
    // colour change has been started.
    static zx::Ref<kit::TweenColor> Tint(const zx::Ref<UIButton>& b) { return b->get_gameObject()->GetComponent<kit::TweenColor>(); }
    static api::Color Shown(const zx::Ref<UIButton>& b) { return b->GetComponent<kit::UIWidget>()->get_color(); }
    static std::string Image(const zx::Ref<UIButton>& b) { return zx::ToUtf8(b->GetComponent<kit::UISprite>()->get_spriteName()); }
    // Runs a tween to its end.
    static void Finish(kit::UITweener* tween)
    {
        kit::UITweener::TestClock& clock = kit::UITweener::Clock();
        // Five seconds outlast the tweens used here, so a single Update reaches the end. Scaled
        // and unscaled time both move, so it does not matter which of them the tween follows.
        clock.time += 5.0f;
        clock.deltaTime = 5.0f;
        clock.unscaledTime += 5.0f;
        clock.unscaledDeltaTime = 5.0f;
        // A tween that is already off is left alone, as the engine would not update it either.
        if (tween->get_enabled())
            tween->Update();
    }
};

// ---- Colours and the enabled state --------------------------------------------------------------------

TEST_F(UIButtonTest, WithoutAColliderTheButtonIsDisabledAtOnceAndClicksRunNothing)
{
    zx::Ref<UIButton> button = MakeButton("Bare", false);
    EXPECT_FALSE(button->get_isEnabled());
    EXPECT_EQ(State::Disabled, button->get_state());
    EXPECT_TRUE(SameColor(api::Color::get_grey(), Shown(button))); // instant, no frame needed
    ASSERT_TRUE(Tint(button));
    // The component exists because the colour change went through it, but it is already off: an
    // instant change leaves no tween running.
    EXPECT_FALSE(Tint(button)->get_enabled());
    // The callback is attached so that the count of 0 comes from the disabled button refusing the
    // click, not from an empty list.
    kit::EventDelegate::Add(button->onClick, kit::EventDelegate::Callback::Bind<&ButtonTestCount>());
    button->OnClick();
    EXPECT_EQ(0, s_ButtonClicks);
}

TEST_F(UIButtonTest, IsEnabledFollowsTheColliderAndTweensToTheDisabledColour)
{
    zx::Ref<UIButton> button = MakeButton();
    EXPECT_TRUE(button->get_isEnabled());
    button->set_isEnabled(true); // unchanged: nothing happens
    // No colour tween exists yet, so neither Start with a collider nor the repeated value has
    // started one.
    EXPECT_FALSE(Tint(button));

    button->set_isEnabled(false);
    zx::Ref<api::Collider> box = button->GetComponent<api::Collider>();
    EXPECT_FALSE(box->get_enabled());
    EXPECT_EQ(State::Disabled, button->get_state());
    ASSERT_TRUE(Tint(button));
    EXPECT_TRUE(Tint(button)->get_enabled()); // a tween, not a jump
    EXPECT_TRUE(SameColor(button->disabledColor, Tint(button)->to));
    // Up to here only the goal was known; once the tween has run out, the sprite itself must show
    // the disabled colour.
    Finish(Tint(button).Get());
    EXPECT_TRUE(SameColor(button->disabledColor, Shown(button)));

    button->set_isEnabled(true);
    EXPECT_TRUE(box->get_enabled());
    EXPECT_EQ(State::Normal, button->get_state());
    // The goal is enough here: the sprite still shows the disabled colour, as no time has passed
    // since the button was enabled.
    EXPECT_TRUE(SameColor(kIdle, Tint(button)->to));
}

TEST_F(UIButtonTest, ReleaseEndsInNormalUnderTouchAndInHoverUnderTheMouseOverTheButton)
{
    zx::Ref<UIButton> button = MakeButton();
    zx::Ref<api::GameObject> go = button->get_gameObject();
    // A touch release gives Normal even with the button as hoveredObject, the mouse needs the
    // button to be hovered, and the controller gives Hover with nothing hovered at all.
    const struct
    {
        UICamera::ControlScheme scheme;
        bool hovered;
        State after;
    } cases[] = {{UICamera::ControlScheme::Touch, true, State::Normal},
                 {UICamera::ControlScheme::Mouse, true, State::Hover},
                 {UICamera::ControlScheme::Mouse, false, State::Normal},
                 {UICamera::ControlScheme::Controller, false, State::Hover}};
    for (const auto& c : cases)
    {
        UICamera::currentScheme = c.scheme;
        UICamera::hoveredObject = c.hovered ? go : nullptr;
        TouchOver(go);
        button->OnPress(true);
        EXPECT_EQ(State::Pressed, button->get_state());
        EXPECT_TRUE(SameColor(button->pressed, Tint(button)->to));
        button->OnPress(false);
        EXPECT_EQ(c.after, button->get_state()) << static_cast<int>(c.scheme) << " " << c.hovered;
        // Takes the button out of Hover where the release left it there, so each case starts from
        // the same state.
        button->OnHover(false);
    }
    // Released over another object: Normal whatever the scheme.
    UICamera::currentScheme = UICamera::ControlScheme::Mouse;
    // The button stays the hovered object, so the Normal expected below can only come from the
    // touch being over something else.
    UICamera::hoveredObject = go;
    button->OnPress(true);
    // Changes the touch made in the last pass of the loop: pressed still names the button, only
    // current moves away.
    UICamera::currentTouch->current = NewObject("Elsewhere");
    button->OnPress(false);
    EXPECT_EQ(State::Normal, button->get_state());
    EXPECT_TRUE(SameColor(kIdle, Tint(button)->to));
    // Without a current touch a press is ignored.
    UICamera::currentTouch = nullptr;
    button->OnPress(true);
    EXPECT_EQ(State::Normal, button->get_state());
}

TEST_F(UIButtonTest, EmptySpriteNamesShowTheNormalImageOnHoverAndKeepTheImageOnPress)
{
    zx::Ref<UIButton> button = MakeButton();
    TouchOver(button->get_gameObject());
    button->OnHover(true);
    EXPECT_EQ("idle", Image(button)); // no hover image: the normal one
    button->OnPress(true);
    EXPECT_EQ("idle", Image(button)); // no pressed image: unchanged

    // These are plain fields: writing them does not touch the sprite, and the names are used from
    // the next state change on.
    button->hoverSprite = zx::Str("lit");
    button->pressedSprite = zx::Str("down");
    button->disabledSprite = zx::Str("off");
    // Normal comes after Pressed and again after Disabled, so the way back to the normal image is
    // checked from both.
    const struct
    {
        State state;
        const char* image;
    } cases[] = {{State::Hover, "lit"}, {State::Pressed, "down"}, {State::Normal, "idle"}, {State::Disabled, "off"}, {State::Normal, "idle"}};
    for (const auto& c : cases)
    {
        button->SetState(c.state, false);
        EXPECT_EQ(c.image, Image(button)) << static_cast<int>(c.state);
    }
}

TEST_F(UIButtonTest, NormalSpriteSetWhilePressedShowsAtTheNextReturnToNormal)
{
    zx::Ref<UIButton> button = MakeButton();
    button->pressedSprite = zx::Str("down");
    TouchOver(button->get_gameObject());
    button->OnPress(true);
    // While pressed, the new name is only stored: the getter returns "fresh" at once, but the
    // sprite keeps "down" until the release brings the state back to Normal.
    button->set_normalSprite(zx::Str("fresh"));
    EXPECT_EQ("down", Image(button));
    EXPECT_EQ("fresh", zx::ToUtf8(button->get_normalSprite()));
    button->OnPress(false);
    EXPECT_EQ("fresh", Image(button));
    // In Normal it shows at once.
    button->set_normalSprite(zx::Str("again"));
    EXPECT_EQ("again", Image(button));
}

TEST_F(UIButtonTest, DefaultColorRestartsTheTweenOfTheCurrentState)
{
    zx::Ref<UIButton> button = MakeButton();
    TouchOver(button->get_gameObject());
    button->OnHover(true);
    // The hover tween is run out first, so that finding it enabled after set_defaultColor proves a
    // restart and not a tween still under way.
    Finish(Tint(button).Get());
    EXPECT_FALSE(Tint(button)->get_enabled());
    const api::Color blue(0.1f, 0.2f, 0.9f, 1.0f);
    // The state stays Hover, so the goal is still the hover colour. The new default becomes the
    // goal only when the hover ends.
    button->set_defaultColor(blue);
    EXPECT_EQ(State::Hover, button->get_state());
    EXPECT_TRUE(Tint(button)->get_enabled()); // restarted, towards the hover colour
    EXPECT_TRUE(SameColor(button->hover, Tint(button)->to));
    button->OnHover(false);
    EXPECT_TRUE(SameColor(blue, Tint(button)->to));
    // Goes back to the colour the sprite had when the button started. The button is in Normal now,
    // so the goal follows at once.
    button->ResetDefaultColor();
    EXPECT_TRUE(SameColor(kIdle, Tint(button)->to));
}

TEST_F(UIButtonTest, DisablingAPressedButtonLeavesItInItsDefaultColour)
{
    zx::Ref<UIButton> button = MakeButton();
    TouchOver(button->get_gameObject());
    button->OnPress(true);
    // Lets the sprite reach the pressed colour, so the return to kIdle below is a real change.
    Finish(Tint(button).Get());
    EXPECT_TRUE(SameColor(button->pressed, Shown(button)));
    // This switches the component off, unlike set_isEnabled, which works on the collider and ends
    // in Disabled. Nothing would drive a tween's end state afterwards, so the colour is put back
    // in one step.
    button->set_enabled(false);
    EXPECT_EQ(State::Normal, button->get_state());
    EXPECT_TRUE(SameColor(kIdle, Shown(button)));
    EXPECT_FALSE(Tint(button)->get_enabled());
}

TEST_F(UIButtonTest, AClickRunsTheCallbacksOnceWithCurrentSetAndIgnoresClicksFromInside)
{
    zx::Ref<UIButton> first = MakeButton("First");
    zx::Ref<UIButton> second = MakeButton("Second");
    s_OtherButton = second;
    kit::EventDelegate::Add(first->onClick, kit::EventDelegate::Callback::Bind<&ButtonTestClickOther>());
    int secondClicks = 0;
    s_OtherClicks = &secondClicks;
    kit::EventDelegate::Add(second->onClick, kit::EventDelegate::Callback::Bind<&ButtonTestCountOther>());
    // UIButton::current names the first button while its callbacks run. The click on the second
    // arrives during that time and is dropped, and current is empty again once the callbacks have
    // returned.
    first->OnClick();
    EXPECT_EQ(1, s_ButtonClicks);
    EXPECT_EQ(0, secondClicks); // clicked from inside the first's callbacks
    EXPECT_FALSE(UIButton::current);
    // The same button clicked from outside does run its callback, so the 0 above was due to the
    // nesting.
    second->OnClick();
    EXPECT_EQ(1, secondClicks);
}

TEST_F(UIButtonTest, ATargetWithoutColourIsDroppedAndTriedAgain)
{
    zx::Ref<api::GameObject> go = NewObject("Plain");
    go->AddComponent<api::BoxCollider>();
    zx::Ref<UIButtonColor> tint = go->AddComponent<UIButtonColor>();
    // Start is not called here, so the hover itself has to look for a target. The object has a
    // collider but nothing with a colour, so the target is left empty and no tween is made.
    tint->OnHover(true);
    EXPECT_FALSE(tint->tweenTarget);
    EXPECT_FALSE(go->GetComponent<kit::TweenColor>());
    go->AddComponent<kit::UIWidget>()->set_color(kIdle);
    // The failed search is not remembered as final: this hover searches again, takes the widget on
    // the same object and uses its colour as the default.
    tint->OnHover(true);
    EXPECT_EQ(go, tint->tweenTarget);
    EXPECT_TRUE(SameColor(kIdle, tint->get_defaultColor()));
    EXPECT_EQ(State::Hover, tint->get_state());
}

TEST_F(UIButtonTest, ImageButtonShowsOnlyEntriesItsAtlasHasAndFollowsTheCollider)
{
    zx::Ref<kit::UIAtlas> atlas = NewObject("Atlas")->AddComponent<kit::UIAtlas>();
    // The atlas gets three entries and none called "missing", the name given to the pressed image
    // below.
    for (const char* name : {"idle", "lit", "off"})
    {
        zx::Ref<kit::UISpriteData> entry = zx::New<kit::UISpriteData>();
        entry->name = zx::Str(name);
        atlas->get_spriteList()->Add(entry);
    }
    zx::Ref<api::GameObject> go = NewObject("Image");
    // Kept inactive while it is put together, so the search for a target waits for
    // SetActive(true). Until then target is empty, which the first OnValidate needs.
    go->SetActive(false);
    zx::Ref<api::BoxCollider> box = go->AddComponent<api::BoxCollider>();
    zx::Ref<api::GameObject> child = NewObject("Face", go);
    zx::Ref<kit::UISprite> sprite = child->AddComponent<kit::UISprite>();
    sprite->set_atlas(atlas);
    sprite->set_spriteName(zx::Str("idle"));
    zx::Ref<kit::UIImageButton> image = go->AddComponent<kit::UIImageButton>();
    image->pixelSnap = false;
    image->hoverSprite = zx::Str("lit");
    image->pressedSprite = zx::Str("missing");
    image->disabledSprite = zx::Str("off");
    image->OnValidate(); // without a target nothing is filled in
    EXPECT_EQ("", zx::ToUtf8(image->normalSprite));
    go->SetActive(true); // finds the sprite in its children
    EXPECT_EQ(sprite, image->target);
    image->OnValidate();
    EXPECT_EQ("idle", zx::ToUtf8(image->normalSprite));
    // Reads the sprite anew at each call, so the same line serves after every event.
    const auto shown = [&] { return zx::ToUtf8(sprite->get_spriteName()); };
    image->OnHover(true);
    EXPECT_EQ("lit", shown());
    image->OnPress(true); // the atlas lacks the pressed entry: the image stays
    EXPECT_EQ("lit", shown());
    image->OnPress(false);
    EXPECT_EQ("idle", shown()); // not highlighted under touch
    image->set_isEnabled(false);
    EXPECT_FALSE(box->get_enabled());
    EXPECT_EQ("off", shown());
    image->OnHover(true); // disabled: no hover image
    EXPECT_EQ("off", shown());
}

// ---- Behaviours ---------------------------------------------------------------------------------------

TEST_F(UIButtonTest, ButtonScaleTweensFromItsRestScaleAndTouchReleasesReturnToRest)
{
    zx::Ref<api::GameObject> go = NewObject("Scaled");
    // A rest scale other than 1 shows that the factors multiply it: hover aims at 2 * 1.1 = 2.2
    // and press at 2 * 1.05 = 2.1.
    go->get_transform()->set_localScale(api::Vector3(2.0f, 2.0f, 2.0f));
    zx::Ref<kit::UIButtonScale> scale = go->AddComponent<kit::UIButtonScale>();
    // The tween is looked up at each call because it does not exist before the first hover.
    const auto goal = [&] { return go->GetComponent<kit::TweenScale>()->to; };
    UICamera::currentScheme = UICamera::ControlScheme::Mouse;
    UICamera::hoveredObject = nullptr;
    scale->OnHover(true);
    EXPECT_TRUE(SameVector(api::Vector3(2.2f, 2.2f, 2.2f), goal()));
    EXPECT_EQ(kit::UITweener::Method::EaseInOut, go->GetComponent<kit::TweenScale>()->method);
    scale->OnPress(true);
    EXPECT_TRUE(SameVector(api::Vector3(2.1f, 2.1f, 2.1f), goal()));
    scale->OnPress(false); // released away from the object
    EXPECT_TRUE(SameVector(api::Vector3(2.0f, 2.0f, 2.0f), goal()));
    // The release is sent again without a press; its goal depends only on the scheme and on what
    // is hovered at that moment.
    UICamera::hoveredObject = go;
    scale->OnPress(false);
    EXPECT_TRUE(SameVector(api::Vector3(2.2f, 2.2f, 2.2f), goal()));
    UICamera::currentScheme = UICamera::ControlScheme::Touch; // touch has no highlight
    scale->OnPress(false);
    EXPECT_TRUE(SameVector(api::Vector3(2.0f, 2.0f, 2.0f), goal()));
    // Disabling snaps a running tween back to rest.
    scale->OnPress(true);
    // No time has passed for the tween towards 2.1, yet disabling must both write the rest scale
    // and stop the tween, which could otherwise move the object later.
    scale->set_enabled(false);
    EXPECT_TRUE(SameVector(api::Vector3(2.0f, 2.0f, 2.0f), go->get_transform()->get_localScale()));
    EXPECT_FALSE(go->GetComponent<kit::TweenScale>()->get_enabled());
}

TEST_F(UIButtonTest, ButtonOffsetMovesWhilePressedAndNotOnHover)
{
    zx::Ref<api::GameObject> go = NewObject("Moved");
    go->get_transform()->set_localPosition(api::Vector3(10.0f, 20.0f, 0.0f));
    zx::Ref<kit::UIButtonOffset> offset = go->AddComponent<kit::UIButtonOffset>();
    offset->OnHover(true);
    // The default hover offset is zero, so a tween is made but aims at the rest position.
    EXPECT_TRUE(SameVector(api::Vector3(10.0f, 20.0f, 0.0f), go->GetComponent<kit::TweenPosition>()->to));
    offset->OnPress(true);
    // The press offset of (2, -2) is added to the rest position, not to wherever a running tween
    // has got to: (10, 20) becomes (12, 18).
    EXPECT_TRUE(SameVector(api::Vector3(12.0f, 18.0f, 0.0f), go->GetComponent<kit::TweenPosition>()->to));
}

TEST_F(UIButtonTest, ButtonMessageOnReleaseSendsOnlyOnReleaseAndSkipsInactiveChildren)
{
    zx::Ref<api::GameObject> go = NewObject("Sender");
    go->AddComponent<kittest::MessageRecorder>();
    zx::Ref<api::GameObject> on = NewObject("On", go);
    on->AddComponent<kittest::MessageRecorder>();
    zx::Ref<api::GameObject> off = NewObject("Off", go);
    off->AddComponent<kittest::MessageRecorder>();
    off->SetActive(false);
    // No target is set, so the message goes to the sender's own object and, with includeChildren,
    // on to the active objects below it.
    zx::Ref<kit::UIButtonMessage> message = go->AddComponent<kit::UIButtonMessage>();
    message->functionName = zx::Str("Ping");
    message->trigger = kit::UIButtonMessage::Trigger::OnRelease;
    message->includeChildren = true;
    // Empties the record of whatever the set-up caused, so that the next call returns only what
    // the presses and the click send.
    TakeMessages();
    message->OnPress(true);
    message->OnClick();
    EXPECT_EQ(std::vector<std::string>{}, TakeMessages());
    message->OnPress(false);
    // The argument is the sending object for the child too, so a receiver can tell which button
    // was used.
    EXPECT_EQ((std::vector<std::string>{"Sender:Ping(Sender (VeltoEngine.GameObject))", "On:Ping(Sender (VeltoEngine.GameObject))"}), TakeMessages());
}

TEST_F(UIButtonTest, ButtonActivateWithStateFalseHidesItsTargetOnEveryClick)
{
    zx::Ref<api::GameObject> target = NewObject("Panel");
    zx::Ref<kit::UIButtonActivate> activate = NewObject("Close")->AddComponent<kit::UIButtonActivate>();
    activate->target = target;
    activate->state = false;
    // The second pass checks that a click leaves state itself alone: were it flipped, the second
    // click would show the panel.
    for (int i = 0; i < 2; ++i)
    {
        activate->OnClick();
        EXPECT_FALSE(target->get_activeSelf());
        target->SetActive(true);
    }
}

TEST_F(UIButtonTest, ButtonKeysUpgradeKeepsLinksAlreadySet)
{
    zx::Ref<kit::UIButtonKeys> up = NewObject("Up")->AddComponent<kit::UIButtonKeys>();
    zx::Ref<kit::UIButtonKeys> down = NewObject("Down")->AddComponent<kit::UIButtonKeys>();
    zx::Ref<api::GameObject> setUp = NewObject("SetUp");
    zx::Ref<api::GameObject> go = NewObject("Keys");
    // The links are set while the object is inactive, because activation is what converts them;
    // set later, they would miss it.
    go->SetActive(false);
    zx::Ref<kit::UIButtonKeys> keys = go->AddComponent<kit::UIButtonKeys>();
    keys->onUp = setUp;
    keys->selectOnUp = up;
    keys->selectOnDown = down;
    go->SetActive(true);
    // Up had both kinds of link, so neither is touched. Down had only selectOnDown, whose object
    // moves to onDown while the old link is cleared.
    EXPECT_EQ(setUp, keys->onUp);
    EXPECT_EQ(up, keys->selectOnUp);
    EXPECT_EQ(down->get_gameObject(), keys->onDown);
    EXPECT_FALSE(keys->selectOnDown);
    // The list holds the base type, so the reference is converted before the search. Activation
    // has entered the component there.
    EXPECT_TRUE(kit::UIKeyNavigation::GetList().Contains(zx::Ref<kit::UIKeyNavigation>(keys.Get())));
}
} // namespace

namespace
{
// Each trigger sends on its own event and edge: hovers out and releases as well as the defaults, a selection
// counting as a hover only under a controller, and a deselection as a hover out.
TEST_F(UIButtonTest, ButtonMessageTriggersSendOnTheirOwnEventsAndEdges)
{
    using T = kit::UIButtonMessage::Trigger;
    using Event = kittest::PointerEvent;
    // Hover and press rows come in pairs with opposite states, so a trigger that ignored the edge
    // would fail one of them. Selection sends a hover only under the controller, while deselection
    // sends the hover out under the mouse as well.
    const struct
    {
        T trigger;
        Event event;
        bool state;
        UICamera::ControlScheme scheme;
        bool sends;
    } cases[] = {
        {T::OnMouseOver, Event::Hover, true, UICamera::ControlScheme::Mouse, true},
        {T::OnMouseOver, Event::Hover, false, UICamera::ControlScheme::Mouse, false},
        {T::OnMouseOut, Event::Hover, false, UICamera::ControlScheme::Mouse, true},
        {T::OnMouseOut, Event::Hover, true, UICamera::ControlScheme::Mouse, false},
        {T::OnPress, Event::Press, true, UICamera::ControlScheme::Mouse, true},
        {T::OnPress, Event::Press, false, UICamera::ControlScheme::Mouse, false},
        {T::OnMouseOver, Event::Select, true, UICamera::ControlScheme::Mouse, false},
        {T::OnMouseOver, Event::Select, true, UICamera::ControlScheme::Controller, true},
        {T::OnMouseOut, Event::Select, false, UICamera::ControlScheme::Mouse, true},
        {T::OnDoubleClick, Event::DoubleClick, true, UICamera::ControlScheme::Mouse, true},
        {T::OnDoubleClick, Event::Click, true, UICamera::ControlScheme::Mouse, false},
        {T::OnClick, Event::DoubleClick, true, UICamera::ControlScheme::Mouse, false},
        {T::OnClick, Event::Click, true, UICamera::ControlScheme::Mouse, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "trigger " << static_cast<int>(c.trigger) << " event "
                                          << static_cast<int>(c.event) << " state " << c.state);
        // Each case has its own sender with a single trigger, so a message cannot come from the
        // component of an earlier case.
        zx::Ref<api::GameObject> go = NewObject("Sender");
        go->AddComponent<kittest::MessageRecorder>();
        zx::Ref<kit::UIButtonMessage> message = go->AddComponent<kit::UIButtonMessage>();
        message->functionName = zx::Str("Ping");
        message->trigger = c.trigger;
        UICamera::currentScheme = c.scheme;
        TakeMessages();
        kittest::SendPointerEvent(*message, c.event, c.state);
        std::vector<std::string> sent;
        // The recorder also notes messages other than the one under test, so only those named Ping
        // are counted.
        for (const std::string& m : TakeMessages())
            if (m.find(":Ping") != std::string::npos)
                sent.push_back(m);
        EXPECT_EQ(c.sends ? 1u : 0u, sent.size());
        go->SetActive(false);
    }
    // The scheme is static and outlasts the test, so the controller scheme or any other used by a
    // case is not left behind.
    UICamera::currentScheme = UICamera::ControlScheme::Mouse;
}
} // namespace
