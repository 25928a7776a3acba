// Screen anchors, stretches and the two camera fitters: placement on containers and panels, the one-shot
// run and its re-run on a screen resize, the stretch styles and paddings, damaged stored values, the
// pixel-true orthographic size and the viewport between two markers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitDrawFixture.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Screen/UIAnchor.h"
#include "WidgetKit/Screen/UIOrthoCamera.h"
#include "WidgetKit/Screen/UIStretch.h"
#include "WidgetKit/Widgets/UIAtlas.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
using kit::UIAnchor;
using kit::UIStretch;

// Places objects with anchors, stretches and camera fitters against a container, a panel or a
// screen of known size, and compares the outcome with figures worked out by hand. A test sets the
// component's fields first and then calls Step, which lets the components run, before it reads the
// transform, the widget size or the camera. The screen size and the UI camera's static resize
// notice are shared state that tests change or fire themselves.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Adds the builders for containers and anchors to the drawing fixture, along with a comparison
// that suits positions on a flat screen.
class ScreenFittingTest : public KitDrawFixture
{
protected:
    // Clips, for the legacy animation that suspends anchors and stretches.
    void RegisterExtraClasses() override
    {
        // The base list comes first and is extended, not replaced; without the clip classes the
        // animation test couldn't create its clip.
        KitDrawFixture::RegisterExtraClasses();
        RegisterAnimationClipClasses();
    }
    // A widget container of w x h at `position` under a plain parent at the origin.
    zx::Ref<kit::UIWidget> NewContainer(int w, int h, api::Vector3 position)
    {
        // The extra parent gives tests a space in which the container's position is known,
        // whatever is later put above it. A container of 200 x 100 at (50, 20) spans -50 to 150 in
        // x and -30 to 70 in y there.
        zx::Ref<api::GameObject> parent = NewObject("Parent");
        zx::Ref<kit::UIWidget> widget = NewObject("Container", parent)->AddComponent<kit::UIWidget>();
        widget->set_width(w);
        widget->set_height(h);
        widget->get_transform()->set_localPosition(position);
        return widget;
    }
    zx::Ref<UIAnchor> NewAnchor(zx::Ref<api::GameObject> container, UIAnchor::Side side, zx::Ref<api::GameObject> parent = nullptr)
    {
        // Sets the container and side alone; offsets and runOnlyOnce keep their defaults. A test
        // that needs other values must write them before its next Step, when the anchor does its
        // work.
        zx::Ref<UIAnchor> anchor = NewObject("Anchored", parent)->AddComponent<UIAnchor>();
        anchor->container = container;
        anchor->side = side;
        return anchor;
    }
    // The UI camera's screen-resize notice, as its late update sends it.
    static bool FireResize()
    {
        // The notice is empty as long as nobody has subscribed. Returning false lets a test tell
        // an anchor that never signed up from one that ignored the call.
        if (!kit::UICamera::onScreenResize)
            return false;
        kit::UICamera::onScreenResize->Invoke();
        return true;
    }
    static void ExpectNear(api::Vector3 expected, api::Vector3 actual)
    {
        // Compares x and y but not z, so a test that cares about depth or the z scale has to check
        // it itself. A NaN fails here, as it lies within no tolerance.
        EXPECT_NEAR(expected.x, actual.x, 1e-3f);
        EXPECT_NEAR(expected.y, actual.y, 1e-3f);
    }
};

TEST_F(ScreenFittingTest, AnchorFollowsAScreenPanelOnceAndAgainAfterAResize)
{
    zx::Ref<kit::UIRoot> root = NewObject("Root")->AddComponent<kit::UIRoot>();
    root->scalingStyle = kit::UIRoot::Scaling::Constrained;
    zx::Ref<kit::UIPanel> panel = NewObject("Panel", root->get_gameObject())->AddComponent<kit::UIPanel>();
    // The anchor hangs below the root, beside the panel, so the result has to be brought into the
    // panel's space before it can be compared.
    zx::Ref<UIAnchor> anchor = NewAnchor(panel->get_gameObject(), UIAnchor::Side::TopRight, root->get_gameObject());
    Step();
    // Active height 720 on 1136 x 640: the screen is 1278 x 720 virtual pixels.
    ASSERT_EQ(720, root->get_activeHeight());
    zx::Ref<api::Transform> panelTrans = panel->get_transform();
    // On a panel without clipping the area is the screen: 1136 * 720 / 640 = 1278 wide and 720
    // high, so the top right corner is at (639, 360) from the centre.
    ExpectNear(api::Vector3(639, 360, 0), panelTrans->InverseTransformPoint(anchor->get_transform()->get_position()));
    EXPECT_FALSE(anchor->get_enabled());

    // Turned portrait: the disabled one-shot anchor places the object again on the resize notice.
    SetScreenSize(640, 1136);
    Step();
    ASSERT_TRUE(FireResize());
    // Half of the virtual pixels per screen pixel, taken from the root and not written as a
    // number. With an active height of 720 it would be about 0.317, which puts the corner at (203,
    // 360) after rounding.
    const float ratio = static_cast<float>(root->get_activeHeight()) / 1136.0f * 0.5f;
    ExpectNear(api::Vector3(std::round(640 * ratio), std::round(1136 * ratio), 0),
               panelTrans->InverseTransformPoint(anchor->get_transform()->get_position()));
    EXPECT_FALSE(anchor->get_enabled());
}

TEST_F(ScreenFittingTest, AnchorSidesAndOffsetsOnAWidgetContainer)
{
    // The relative offset counts in container sizes, the pixel offset in units; both are added to
    // the chosen side. Left at x = -50 plus 0.5 * 200 gives 50, and Bottom at (50, -30) plus (3,
    // 4) gives (53, -26). For BottomLeft the sum (-48.5, -30.5) is rounded to (-49, -31).
    struct Case
    {
        UIAnchor::Side side;
        api::Vector2 relative, pixels;
        api::Vector3 expected;
    };
    // A 200 x 100 container centred at (50, 20).
    const Case cases[] = {
        {UIAnchor::Side::Left, {0.5f, 0.0f}, {0, 0}, {50, 20, 0}},
        {UIAnchor::Side::TopRight, {0, 0}, {0, 0}, {150, 70, 0}},
        {UIAnchor::Side::Bottom, {0, 0}, {3, 4}, {53, -26, 0}},
        {UIAnchor::Side::Center, {-0.5f, 0.5f}, {0, 0}, {-50, 70, 0}},
        {UIAnchor::Side::BottomLeft, {0, 0}, {1.5f, -0.5f}, {-49, -31, 0}}, // halves away from zero
        {UIAnchor::Side::Right, {0, 0}, {0, 0}, {150, 20, 0}},
        {UIAnchor::Side::TopLeft, {0, 0}, {0, 0}, {-50, 70, 0}},
        {UIAnchor::Side::BottomRight, {0, 0}, {0, 0}, {150, -30, 0}},
        {UIAnchor::Side::Top, {0, 0}, {0, 0}, {50, 70, 0}},
    };
    zx::Ref<kit::UIWidget> container = NewContainer(200, 100, api::Vector3(50, 20, 0));
    zx::Ref<api::Transform> parent = container->get_transform()->get_parent();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.side));
        zx::Ref<UIAnchor> anchor = NewAnchor(container->get_gameObject(), c.side);
        anchor->relativeOffset = c.relative;
        anchor->pixelOffset = c.pixels;
        // An anchor that runs again and again stays enabled, which the last check of the loop
        // relies on; a one-shot anchor would have switched itself off.
        anchor->runOnlyOnce = false;
        Step();
        // In the container parent's space (a widget without a panel is moved under an interface root).
        ExpectNear(c.expected, parent->InverseTransformPoint(anchor->get_transform()->get_position()));
        EXPECT_TRUE(anchor->get_enabled());
    }
}

TEST_F(ScreenFittingTest, DamagedAnchorsAndStretchesLeaveTheObjectAlone)
{
    zx::Ref<kit::UIWidget> container = NewContainer(300, 300, api::Vector3(0, 0, 0));
    // No side of a 300 x 300 container at the origin lies at (7, 8), so an anchor that did run
    // would be noticed.
    const api::Vector3 start(7, 8, 0);
    // The side is kept as a plain number, so that values outside the enumeration can be put in, as
    // damaged stored data would hold them.
    struct AnchorCase
    {
        const char* what;
        int side;
        api::Vector2 relative, pixels;
    };
    const AnchorCase anchors[] = {{"NaN relative offset", 8, {kNaN, 0}, {0, 0}},
                                  {"NaN pixel offset", 8, {0, 0}, {0, kNaN}},
                                  {"unknown side", 42, {0, 0}, {0, 0}},
                                  {"negative side", -1, {0, 0}, {0, 0}}};
    for (const AnchorCase& c : anchors)
    {
        SCOPED_TRACE(c.what);
        zx::Ref<UIAnchor> anchor = NewAnchor(container->get_gameObject(), static_cast<UIAnchor::Side>(c.side));
        anchor->relativeOffset = c.relative;
        anchor->pixelOffset = c.pixels;
        // Placed before the anchor's first Step, so what is compared afterwards is the position it
        // found.
        anchor->get_transform()->set_position(start);
        Step();
        ExpectNear(start, anchor->get_transform()->get_position());
    }
    // A bad value must leave the whole scale alone, including the axis whose own numbers are fine:
    // in the NaN rows just x is damaged. A natural size of zero would make a ratio divide by zero.
    struct StretchCase
    {
        const char* what;
        int style;
        api::Vector2 relative, initial, padding;
    };
    const StretchCase stretches[] = {{"NaN relative size", 3, {kNaN, 1}, {1, 1}, {0, 0}},
                                     {"NaN padding", 3, {1, 1}, {1, 1}, {kNaN, 0}},
                                     {"zero initial width", 5, {1, 1}, {0, 50}, {0, 0}},
                                     {"zero initial height", 6, {1, 1}, {100, 0}, {0, 0}},
                                     {"unknown style", 42, {1, 1}, {1, 1}, {0, 0}}};
    for (const StretchCase& c : stretches)
    {
        SCOPED_TRACE(c.what);
        zx::Ref<UIStretch> stretch = NewObject("Stretched")->AddComponent<UIStretch>();
        stretch->container = container->get_gameObject();
        stretch->style = static_cast<UIStretch::Style>(c.style);
        stretch->relativeSize = c.relative;
        stretch->initialSize = c.initial;
        stretch->borderPadding = c.padding;
        Step();
        // A new object has a scale of 1, while a stretch that ran on this container would bring it
        // to values in the hundreds.
        ExpectNear(api::Vector3(1, 1, 1), stretch->get_transform()->get_localScale());
    }
}

TEST_F(ScreenFittingTest, APlayingAnimationSuspendsAnchorAndStretch)
{
    zx::Ref<kit::UIWidget> container = NewContainer(200, 100, api::Vector3(0, 0, 0));
    // A looping clip that moves another object, so the animation plays without touching this one; the
    // component comes first, as anchor and stretch look for it when they wake.
    AnimationClip* clip = Create<AnimationClip>();
    clip->SetName("idle");
    clip->SetWrapMode(2);
    AnimationClip::Vector3Curve curve;
    // The path names a child that the animated object doesn't have, so the curve finds nothing to
    // move and the object's position is left to anchor and stretch.
    curve.path = "Elsewhere";
    curve.curve.AddKey(KeyframeTpl<Vector3f>(0, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
    curve.curve.AddKey(KeyframeTpl<Vector3f>(100, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, 0, 0)));
    clip->GetPositionCurves().push_back(curve);
    // Called once the curves are in place, so that the clip is set up from its finished content
    // before the animation plays it.
    clip->AwakeFromLoad(kDefaultAwakeFromLoad);
    zx::Ref<api::GameObject> animated = NewObject("Animated");
    // The animation is added and driven on the engine object behind the wrapper, while anchor and
    // stretch go through the script side. Both refer to the same object.
    auto* go = static_cast<Velto::GameObject*>(Scripting::GetCachedPtrFromScriptingWrapper(animated.Get()));
    auto* animation = static_cast<Animation*>(::AddComponent(*go, "Animation", nullptr));
    ASSERT_NE(nullptr, animation);
    animation->GetClips().push_back(PPtr<AnimationClip>(clip));
    // Playing is started by the explicit call below, and its result can be checked.
    animation->SetPlayAutomatically(false);
    ASSERT_TRUE(animation->Play("idle", Animation::kStopSameLayer));

    zx::Ref<UIAnchor> anchor = animated->AddComponent<UIAnchor>();
    anchor->container = container->get_gameObject();
    anchor->side = UIAnchor::Side::TopRight;
    // Kept running, so that anchor and stretch are still enabled when the animation stops and can
    // then catch up.
    anchor->runOnlyOnce = false;
    zx::Ref<UIStretch> stretch = animated->AddComponent<UIStretch>();
    stretch->container = container->get_gameObject();
    stretch->style = UIStretch::Style::Both;
    stretch->runOnlyOnce = false;
    const api::Vector3 start(7, 8, 0);
    zx::Ref<api::Transform> trans = animated->get_transform();
    trans->set_position(start);
    Step(2);
    // The checks below mean something just while the clip plays. It loops with keys at 0 and 100
    // s, so two frames don't bring it to an end.
    ASSERT_TRUE(animation->IsPlaying());
    ExpectNear(start, trans->get_position());
    ExpectNear(api::Vector3(1, 1, 1), trans->get_localScale());

    animation->Stop();
    Step();
    // The container now sits below an interface root, whose scale affects world positions, so it
    // is enough that the object has left x = 7. The scale is local and can be compared with 200 x
    // 100 directly.
    EXPECT_NE(start.x, trans->get_position().x);
    ExpectNear(api::Vector3(200, 100, 1), trans->get_localScale());
}

TEST_F(ScreenFittingTest, StretchStylesScaleATransform)
{
    // The natural size of 100 x 50 fits three times into the width and six times into the height.
    // Filling takes the larger factor, 600 x 300, and fitting inside the smaller, 300 x 150. The
    // other sizes are relative size times 300 less the padding, taken off once: 0.5 * 300 - 10 =
    // 140 and 2 * 300 - 10 = 590. An axis that a style doesn't cover stays at 1.
    struct Case
    {
        UIStretch::Style style;
        api::Vector2 relative, padding;
        api::Vector3 expected;
    };
    // A 300 x 300 rectangle, natural size 100 x 50; the scale starts at (1, 1, 1).
    const Case cases[] = {
        {UIStretch::Style::FillKeepingRatio, {1, 1}, {0, 0}, {600, 300, 1}},
        {UIStretch::Style::FitInternalKeepingRatio, {1, 1}, {0, 0}, {300, 150, 1}},
        {UIStretch::Style::None, {1, 1}, {0, 0}, {1, 1, 1}},
        {UIStretch::Style::Horizontal, {0.5f, 2}, {10, 10}, {140, 1, 1}},
        {UIStretch::Style::Vertical, {0.5f, 2}, {10, 10}, {1, 590, 1}},
        {UIStretch::Style::Both, {0.5f, 0.25f}, {0, 0}, {150, 75, 1}},
        {UIStretch::Style::BasedOnHeight, {0.5f, 0.25f}, {0, 0}, {150, 75, 1}},
    };
    zx::Ref<kit::UIWidget> container = NewContainer(300, 300, api::Vector3(0, 0, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.style));
        zx::Ref<UIStretch> stretch = NewObject("Stretched")->AddComponent<UIStretch>();
        stretch->container = container->get_gameObject();
        stretch->style = c.style;
        stretch->relativeSize = c.relative;
        stretch->initialSize = api::Vector2(100, 50);
        stretch->borderPadding = c.padding;
        Step();
        const api::Vector3 scale = stretch->get_transform()->get_localScale();
        // Checked axis by axis, as z has to stay at 1 too and ExpectNear doesn't look at it.
        EXPECT_NEAR(c.expected.x, scale.x, 1e-3f);
        EXPECT_NEAR(c.expected.y, scale.y, 1e-3f);
        EXPECT_NEAR(c.expected.z, scale.z, 1e-3f);
    }

    // A ratio needs a natural size with both sides: without one the keeping styles leave the scale alone,
    // padding and all.
    for (const UIStretch::Style style : {UIStretch::Style::FillKeepingRatio, UIStretch::Style::FitInternalKeepingRatio})
    {
        SCOPED_TRACE(static_cast<int>(style));
        zx::Ref<UIStretch> flat = NewObject("Flat")->AddComponent<UIStretch>();
        flat->container = container->get_gameObject();
        flat->style = style;
        flat->relativeSize = api::Vector2(1, 1);
        // The height is fine and the width is zero, which is enough to rule out a ratio. The
        // padding is set as well, so that a stretch which skipped the ratio but still took off 10
        // would show.
        flat->initialSize = api::Vector2(0, 50);
        flat->borderPadding = api::Vector2(10, 10);
        Step();
        ExpectNear(api::Vector3(1, 1, 1), flat->get_transform()->get_localScale());
    }
}

TEST_F(ScreenFittingTest, StretchSizesSpritesWidgetsAndPanels)
{
    zx::Ref<kit::UIWidget> container = NewContainer(300, 200, api::Vector3(0, 0, 0));
    // A sprite's padding counts in atlas pixels: at pixel size 2, 10 becomes 20.
    zx::Ref<kit::UIAtlas> atlas = NewObject("Atlas")->AddComponent<kit::UIAtlas>();
    atlas->set_pixelSize(2.0f);
    zx::Ref<api::GameObject> spriteObject = NewObject("Sprite");
    zx::Ref<kit::UISprite> sprite = spriteObject->AddComponent<kit::UISprite>();
    sprite->set_atlas(atlas);
    zx::Ref<UIStretch> onSprite = spriteObject->AddComponent<UIStretch>();
    zx::Ref<api::GameObject> widgetObject = NewObject("Widget");
    zx::Ref<kit::UIWidget> widget = widgetObject->AddComponent<kit::UIWidget>();
    zx::Ref<UIStretch> onWidget = widgetObject->AddComponent<UIStretch>();
    zx::Ref<api::GameObject> panelObject = NewObject("Clip Panel");
    zx::Ref<kit::UIPanel> panel = panelObject->AddComponent<kit::UIPanel>();
    panel->set_clipping(kit::Clipping::SoftClip);
    // The first two numbers are the region's centre and have to survive the stretch; the last two
    // are its size and get replaced.
    panel->set_baseClipRegion(api::Vector4(5, 6, 10, 10));
    zx::Ref<UIStretch> onPanel = panelObject->AddComponent<UIStretch>();
    for (zx::Ref<UIStretch> s : {onSprite, onWidget, onPanel})
    {
        s->container = container->get_gameObject();
        s->style = UIStretch::Style::Both;
        s->borderPadding = api::Vector2(10, 10);
        // The scale starts at 2 to show that it is put back to 1: on these objects the stretch
        // sets the size itself and must not leave a scale that enlarges it again.
        s->get_transform()->set_localScale(api::Vector3(2, 2, 2));
    }
    Step();
    // The sprite takes off 10 * 2 = 20, giving 280 x 180. Widget and panel take off the plain 10,
    // giving 290 x 190.
    EXPECT_EQ(280, sprite->get_width());
    EXPECT_EQ(180, sprite->get_height());
    EXPECT_EQ(290, widget->get_width());
    EXPECT_EQ(190, widget->get_height());
    EXPECT_EQ(api::Vector4(5, 6, 290, 190), panel->get_baseClipRegion());
    for (zx::Ref<UIStretch> s : {onSprite, onWidget, onPanel})
    {
        ExpectNear(api::Vector3(1, 1, 1), s->get_transform()->get_localScale());
        EXPECT_FALSE(s->get_enabled());
    }
}

TEST_F(ScreenFittingTest, OrthoCameraSizeFollowsTheScreenUnlessARootOwnsIt)
{
    SetScreenSize(960, 640);
    zx::Ref<api::Camera> cam = NewCamera("Ortho", nullptr, false);
    cam->get_gameObject()->AddComponent<kit::UIOrthoCamera>();
    Step();
    EXPECT_TRUE(cam->get_orthographic());
    // Half the screen height of 640, so that one unit covers one pixel.
    EXPECT_FLOAT_EQ(320.0f, cam->get_orthographicSize());
    // Half the viewport, under a scale of 3 in y.
    cam->set_rect(api::Rect(0, 0.5f, 1, 0.5f));
    cam->get_transform()->set_localScale(api::Vector3(1, 3, 1));
    Step();
    EXPECT_FLOAT_EQ(480.0f, cam->get_orthographicSize());

    LogCapture cap;
    zx::Ref<api::GameObject> root = NewObject("Root");
    root->AddComponent<kit::UIRoot>();
    zx::Ref<api::Camera> under = NewCamera("Under Root", root);
    zx::Ref<kit::UIOrthoCamera> fitter = under->get_gameObject()->AddComponent<kit::UIOrthoCamera>();
    under->set_orthographicSize(5.0f);
    // Two frames with a single message show that the fitter disables itself on meeting the root
    // and doesn't complain again.
    Step(2);
    EXPECT_EQ(1u, cap.CountContaining("UIRoot should not be active at the same time as UIOrthoCamera. Disabling UIOrthoCamera."))
        << cap.All();
    EXPECT_FALSE(fitter->get_enabled());
    // The size of 5 set above becomes 1, not a pixel size in the hundreds.
    EXPECT_FLOAT_EQ(1.0f, under->get_orthographicSize());
}

TEST_F(ScreenFittingTest, ViewportFollowsTwoMarkers)
{
    SetScreenSize(1000, 1000);
    // One world unit per pixel, the screen's centre at the origin.
    zx::Ref<api::Camera> source = NewCamera("Source");
    // An orthographic size is half the visible height, so 500 shows 1000 units on 1000 pixels.
    source->set_orthographicSize(500.0f);
    zx::Ref<api::GameObject> topLeft = NewObject("Top Left");
    topLeft->get_transform()->set_position(api::Vector3(-400, 0, 10));
    zx::Ref<api::GameObject> bottomRight = NewObject("Bottom Right");
    bottomRight->get_transform()->set_position(api::Vector3(-200, -300, 10));

    zx::Ref<api::Camera> own = NewCamera("Viewport");
    zx::Ref<kit::UIViewport> viewport = own->get_gameObject()->AddComponent<kit::UIViewport>();
    viewport->topLeft = topLeft->get_transform();
    viewport->bottomRight = bottomRight->get_transform();
    // Neither a source nor a main camera: nothing follows.
    Step();
    EXPECT_TRUE(own->get_rect().EqualsValue(api::Rect(0, 0, 1, 1)));
    EXPECT_FLOAT_EQ(1.0f, own->get_orthographicSize());

    // On the screen the markers lie at pixels (100, 500) and (300, 200), counted from the lower
    // left. Divided by 1000 that gives the corner (0.1, 0.2) and the size 0.2 x 0.3, and the
    // camera's own size becomes 0.3, like the height.
    viewport->sourceCamera = source;
    Step();
    const api::Rect r = own->get_rect();
    EXPECT_NEAR(0.1f, r.get_x(), 1e-5f);
    EXPECT_NEAR(0.2f, r.get_y(), 1e-5f);
    EXPECT_NEAR(0.2f, r.get_width(), 1e-5f);
    EXPECT_NEAR(0.3f, r.get_height(), 1e-5f);
    EXPECT_NEAR(0.3f, own->get_orthographicSize(), 1e-5f);

    // A screen with no width or no height (a window shrunk away) leaves the viewport as it was.
    for (const auto& [w, h] : {std::pair{0, 1000}, std::pair{1000, 0}})
    {
        SetScreenSize(w, h);
        // The marker is moved too, as an unchanged one could hide an update: at the full screen
        // size this position would widen the rectangle from 0.2 to 0.3.
        bottomRight->get_transform()->set_position(api::Vector3(-100, -300, 10));
        Step();
        EXPECT_TRUE(own->get_rect().EqualsValue(r)) << w << " x " << h;
        EXPECT_NEAR(0.3f, own->get_orthographicSize(), 1e-5f) << w << " x " << h;
    }
}
} // namespace
