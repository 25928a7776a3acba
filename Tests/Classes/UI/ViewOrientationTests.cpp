// Rotation of the main view, the root controllers the engine's orientation request builds, and the
// main-view listeners.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/UI/ViewOrientation.h"
#include "Platform/iOS/InfoDictionary.h"

namespace
{
// Writes each hook call into one list, so tests can compare the order of calls as well as their
// number. The hooks capture this Watch by pointer, so it has to stay in place and outlive the view
// that holds them.
struct Watch
{
    std::vector<std::string> events;
    ViewOrientationHooks Hooks()
    {
        ViewOrientationHooks hooks;
        hooks.recreateSurface = [this] { events.push_back("recreate"); };
        hooks.repaint = [this] { events.push_back("repaint"); };
        // Width and height are in pixels, after the content scale, followed by the orientation
        // code.
        hooks.reportResize = [this](int w, int h, int o) {
            events.push_back("resize " + std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(o));
        };
        hooks.orientationChange = [this](int o) { events.push_back("plug-ins " + std::to_string(o)); };
        hooks.finishRendering = [this] { events.push_back("finish"); };
        return hooks;
    }
};

// Puts the two rotation notifications into the same list as the hooks, which shows where they fall
// between the hook calls. Views made in one test share that list, so tests clear it before the
// step they want to examine.
class ViewOrientationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ios::NotificationCenter::Default().AddObserver(this, kVeltoViewWillRotate,
                                                       [this](const ios::Notification&) { m_Watch.events.push_back("will rotate"); });
        ios::NotificationCenter::Default().AddObserver(this, kVeltoViewDidRotate,
                                                       [this](const ios::Notification&) { m_Watch.events.push_back("did rotate"); });
    }
    // The default center outlives the fixture and its callbacks capture this, so they must be
    // removed before the fixture is destroyed.
    void TearDown() override { ios::NotificationCenter::Default().RemoveObserver(this); }

    Watch m_Watch;
};
} // namespace

TEST_F(ViewOrientationTest, AutoRotationBuildsOneAutorotatingControllerOnTheFirstFrame)
{
    ViewOrientation view(m_Watch.Hooks(), 8.1f);
    // The same request is repeated as it would be on successive frames; the count below shows that
    // only one of them builds a controller.
    for (int frame = 0; frame < 3; ++frame)
        view.CheckOrientationRequest(kVeltoAutoRotation, true, false);
    EXPECT_EQ(1, view.GetControllersBuilt());
    ASSERT_NE(nullptr, view.GetRootController());
    // A fixed orientation of 0 marks the autorotating controller.
    EXPECT_EQ(0, view.GetRootController()->GetFixedOrientation());
    // Portrait and landscape right enabled (bits 1 and 8): masks 2 and 16.
    EXPECT_EQ(18, view.GetRootController()->SupportedInterfaceOrientations(kVeltoAutoRotation, 1 | 8));
    EXPECT_TRUE(view.GetRootController()->ShouldAutorotate());
}

TEST_F(ViewOrientationTest, AFixedLandscapeLeftRequestTurnsTheViewAndInstallsItsOwnController)
{
    ViewOrientation view(m_Watch.Hooks(), 8.1f);
    view.SetContentScale(2.0f);
    view.OnUpdateSurfaceSize(320, 568);
    view.WillRotateTo(kVeltoPortrait);
    // The size report and the first rotation have already logged events; dropping them leaves
    // those of the request alone.
    m_Watch.events.clear();

    view.CheckOrientationRequest(kVeltoLandscapeLeft, true, false);
    ASSERT_NE(nullptr, view.GetRootController());
    EXPECT_EQ(kVeltoLandscapeLeft, view.GetRootController()->GetFixedOrientation());
    // The mask is 1 shifted by the orientation code, so landscape left, 3, gives 8. All four
    // orientations are enabled here (15), yet a fixed controller answers with its own.
    EXPECT_EQ(8, view.GetRootController()->SupportedInterfaceOrientations(kVeltoLandscapeLeft, 15));
    EXPECT_EQ(3, view.GetStatusBarOrientation());
    EXPECT_EQ(568.0f, view.GetWidth());
    EXPECT_EQ(320.0f, view.GetHeight());
    // The old frame is finished before anything turns, and the new size is reported before the
    // surface is rebuilt. With a scale of 2 the turned 568 x 320 points become 1136 x 640 pixels.
    EXPECT_EQ((std::vector<std::string>{"finish", "plug-ins 3", "will rotate", "resize 1136x640 3", "recreate", "repaint",
                                        "did rotate"}),
              m_Watch.events);

    // The same request on later frames changes nothing.
    m_Watch.events.clear();
    view.CheckOrientationRequest(kVeltoLandscapeLeft, true, false);
    EXPECT_TRUE(m_Watch.events.empty());
    EXPECT_EQ(1, view.GetControllersBuilt());
}

TEST_F(ViewOrientationTest, BeforeEightTheAutorotatingControllerAnswersTheRequestAlone)
{
    ViewOrientation view(m_Watch.Hooks(), 7.1f);
    view.OnUpdateSurfaceSize(320, 568);
    // A fixed orientation is requested, but on 7.1 the controller stays the autorotating kind
    // (fixed orientation 0). The request narrows its mask instead: 1 << 4 = 16, although all four
    // are enabled.
    view.CheckOrientationRequest(kVeltoLandscapeRight, false, false);
    ASSERT_NE(nullptr, view.GetRootController());
    EXPECT_EQ(0, view.GetRootController()->GetFixedOrientation());
    EXPECT_EQ(16, view.GetRootController()->SupportedInterfaceOrientations(kVeltoLandscapeRight, 15));
    // Not ready yet: the surface is rebuilt, nothing is repainted.
    EXPECT_EQ(0, std::count(m_Watch.events.begin(), m_Watch.events.end(), "repaint"));
    EXPECT_EQ(1, std::count(m_Watch.events.begin(), m_Watch.events.end(), "recreate"));
}

TEST_F(ViewOrientationTest, DidRotateRebuildsOnlyAfterABoundsChange)
{
    ViewOrientation view(m_Watch.Hooks(), 8.1f);
    view.OnUpdateSurfaceSize(320, 568);
    // A layout with the size already known must not mark the surface for rebuilding, so the
    // rotation that follows has nothing to do.
    view.LayoutSubviews(320, 568);
    view.DidRotate();
    EXPECT_EQ(0, std::count(m_Watch.events.begin(), m_Watch.events.end(), "recreate"));
    // The swapped size only sets the pending flag. The rebuild waits for DidRotate, which also
    // clears the flag, so one change of bounds leads to one rebuild.
    view.LayoutSubviews(568, 320);
    EXPECT_TRUE(view.IsRecreatePending());
    view.DidRotate();
    EXPECT_EQ(1, std::count(m_Watch.events.begin(), m_Watch.events.end(), "recreate"));
    EXPECT_FALSE(view.IsRecreatePending());
}

TEST_F(ViewOrientationTest, TheFirstSizeReportBeforeAnyRotationSaysPortrait)
{
    ViewOrientation view(m_Watch.Hooks(), 8.1f);
    view.SetContentScale(3.0f);
    view.OnUpdateSurfaceSize(414, 736);
    // 414 x 3 = 1242 and 736 x 3 = 2208. No rotation call has come yet, and the orientation is
    // still reported as 1.
    EXPECT_EQ((std::vector<std::string>{"resize 1242x2208 1"}), m_Watch.events);
}

TEST(OrientationConversions, UnknownCodesArePortrait)
{
    EXPECT_EQ(3, ConvertToIosScreenOrientation(3));
    EXPECT_EQ(1, ConvertToIosScreenOrientation(5));
    EXPECT_EQ(1, ConvertToIosScreenOrientation(0));
    // The second result is the enabled bit, 1 shifted by the code less one: code 4 gives 8. Code 6
    // is unknown and falls back to portrait, code 1 with bit 1.
    int bit = 0;
    EXPECT_EQ(4, ConvertToVeltoScreenOrientation(4, &bit));
    EXPECT_EQ(8, bit);
    EXPECT_EQ(1, ConvertToVeltoScreenOrientation(6, &bit));
    EXPECT_EQ(1, bit);
    // Interface masks shift by the code itself, so the portrait fallback is 1 << 1 = 2 here and
    // not 1 as for the enabled bits.
    EXPECT_EQ(2, InterfaceOrientationMask(9));
}

namespace
{
// Registration asks the RespondsTo methods which notifications a listener wants. This one
// overrides just the one for DidAppear and leaves the rest to the base class.
struct AppearsOnly : MainViewControllerListener
{
    int seen = 0;
    bool RespondsToViewDidAppear() const override { return true; }
    void ViewDidAppear(const ios::Notification&) override { ++seen; }
};
} // namespace

TEST(MainViewControllerListener, AListenerAnsweringOnlyDidAppearObservesThatAlone)
{
    ios::NotificationCenter& center = ios::NotificationCenter::Default();
    // The center is shared by the whole process and may already have observers, so the test
    // compares with counts taken beforehand instead of with zero.
    const size_t before[4] = {center.ObserverCount(kVeltoMainViewWillAppear), center.ObserverCount(kVeltoMainViewDidAppear),
                              center.ObserverCount(kVeltoMainViewWillDisappear),
                              center.ObserverCount(kVeltoMainViewDidDisappear)};
    AppearsOnly listener;
    VeltoRegisterMainViewControllerListener(&listener);
    EXPECT_EQ(before[0], center.ObserverCount(kVeltoMainViewWillAppear));
    EXPECT_EQ(before[1] + 1, center.ObserverCount(kVeltoMainViewDidAppear));
    EXPECT_EQ(before[2], center.ObserverCount(kVeltoMainViewWillDisappear));
    EXPECT_EQ(before[3], center.ObserverCount(kVeltoMainViewDidDisappear));
    // Both notifications are posted but one is observed, so seen ends at 1.
    center.Post(kVeltoMainViewDidAppear);
    center.Post(kVeltoMainViewWillAppear);
    EXPECT_EQ(1, listener.seen);
    // The listener is a local object and has to be unregistered before it goes out of scope. The
    // count must return to its starting value.
    VeltoUnregisterMainViewControllerListener(&listener);
    EXPECT_EQ(before[1], center.ObserverCount(kVeltoMainViewDidAppear));
}

TEST_F(ViewOrientationTest, ATurnedDeviceRotatesTheViewOnlyWhereTheRootControllerAllowsIt)
{
    ViewOrientation view(m_Watch.Hooks(), 8.1f);
    view.OnUpdateSurfaceSize(320, 480);
    // This installs the autorotating controller that later answers whether a turn is allowed.
    view.CheckOrientationRequest(kVeltoAutoRotation, true, false);
    m_Watch.events.clear();
    // Portrait and landscape right enabled: landscape left is refused, nothing happens.
    EXPECT_FALSE(view.DeviceDidRotate(kVeltoLandscapeLeft, kVeltoAutoRotation, 1 | 8));
    EXPECT_TRUE(m_Watch.events.empty());
    EXPECT_TRUE(view.DeviceDidRotate(kVeltoLandscapeRight, kVeltoAutoRotation, 1 | 8));
    // A turn of the device logs no "finish", unlike a request from the engine. The scale was never
    // set, so the size is in plain points, 480 x 320.
    EXPECT_EQ((std::vector<std::string>{"plug-ins 4", "will rotate", "resize 480x320 4", "recreate", "repaint",
                                        "did rotate"}),
              m_Watch.events);
    EXPECT_EQ(kVeltoLandscapeRight, view.GetContentOrientation());
    EXPECT_EQ(4, view.GetStatusBarOrientation());
    // Already there, or not an orientation: no change.
    EXPECT_FALSE(view.DeviceDidRotate(kVeltoLandscapeRight, kVeltoAutoRotation, 1 | 8));
    EXPECT_FALSE(view.DeviceDidRotate(7, kVeltoAutoRotation, 15));
    // An engine without a request keeps what the device did.
    m_Watch.events.clear();
    // An unknown request means the engine has no wish; it must not turn the view back to portrait.
    view.CheckOrientationRequest(kVeltoOrientationUnknown, true, false);
    EXPECT_TRUE(m_Watch.events.empty());
    EXPECT_EQ(kVeltoLandscapeRight, view.GetContentOrientation());

    // A controller fixed to portrait keeps the interface there.
    ViewOrientation fixed(m_Watch.Hooks(), 8.1f);
    fixed.OnUpdateSurfaceSize(320, 480);
    fixed.CheckOrientationRequest(kVeltoPortrait, true, false);
    // All four orientations are enabled, so the refusal comes from the fixed controller and not
    // from the enabled bits.
    EXPECT_FALSE(fixed.DeviceDidRotate(kVeltoLandscapeRight, kVeltoPortrait, 15));
    EXPECT_EQ(320.0f, fixed.GetWidth());
}

// At game-view start the content takes the interface orientation the platform gives the root controller
// built at launch: the current one where the controller supports it, else the first it does.
TEST_F(ViewOrientationTest, TheGameViewStartsInTheRootControllersInterfaceOrientation)
{
    // Portrait and upside down share the bounds 320 x 568, so their event lists have no resize and
    // no recreate. The landscape cases swap the bounds and have both. With landscape right alone
    // enabled (8), the current portrait is not supported and the first supported orientation is
    // taken.
    const struct
    {
        const char* name;
        int requested;
        int enabled;
        int expected;
        std::vector<std::string> events;
    } cases[] = {
        {"fixed landscape left", kVeltoLandscapeLeft, 15, kVeltoLandscapeLeft,
         {"plug-ins 3", "plug-ins 3", "will rotate", "resize 568x320 3", "recreate", "did rotate"}},
        {"autorotating, portrait enabled", kVeltoAutoRotation, 1 | 8, kVeltoPortrait,
         {"plug-ins 1", "plug-ins 1", "will rotate", "did rotate"}},
        {"autorotating, landscape right alone", kVeltoAutoRotation, 8, kVeltoLandscapeRight,
         {"plug-ins 4", "plug-ins 4", "will rotate", "resize 568x320 4", "recreate", "did rotate"}},
        {"fixed upside down", kVeltoPortraitUpsideDown, 15, kVeltoPortraitUpsideDown,
         {"plug-ins 2", "plug-ins 2", "will rotate", "did rotate"}},
    };
    for (const auto& c : cases)
    {
        // A new view for each case, so that no orientation or controller is carried over; only the
        // event list is shared, and it is cleared below.
        ViewOrientation view(m_Watch.Hooks(), 8.1f);
        view.OnUpdateSurfaceSize(320, 568);
        view.CreateViewHierarchy(c.requested);
        ASSERT_NE(nullptr, view.GetRootController()) << c.name;
        EXPECT_EQ(1, view.GetControllersBuilt()) << c.name;
        m_Watch.events.clear();
        // Not ready yet: nothing is finished or repainted.
        view.UpdateOrientationFromController(view.GetRootController(), c.requested, c.enabled, false, false);
        EXPECT_EQ(c.events, m_Watch.events) << c.name;
        EXPECT_EQ(c.expected, view.GetContentOrientation()) << c.name;
        EXPECT_EQ(c.expected, view.GetStatusBarOrientation()) << c.name;
        EXPECT_EQ(2, view.GetControllersBuilt()) << c.name << ": the turn installs a new root controller";
    }

    // Once turned, the current orientation is kept where the controller allows it.
    ViewOrientation view(m_Watch.Hooks(), 8.1f);
    view.OnUpdateSurfaceSize(320, 568);
    // The turn is accepted although no root controller exists yet; it makes landscape right the
    // current orientation for the two questions below.
    EXPECT_TRUE(view.DeviceDidRotate(kVeltoLandscapeRight, kVeltoAutoRotation, 15));
    view.CreateViewHierarchy(kVeltoAutoRotation);
    EXPECT_EQ(kVeltoLandscapeRight, view.InterfaceOrientationOf(*view.GetRootController(), kVeltoAutoRotation, 15));
    // Bits 1 and 2 enable the portrait family alone. The current landscape right is not among
    // them, so the answer is the first one allowed, portrait.
    EXPECT_EQ(kVeltoPortrait, view.InterfaceOrientationOf(*view.GetRootController(), kVeltoAutoRotation, 1 | 2));

    // An engine that asked for nothing gets no controller, and without one nothing turns.
    ViewOrientation none(m_Watch.Hooks(), 8.1f);
    none.OnUpdateSurfaceSize(320, 568);
    none.CreateViewHierarchy(kVeltoOrientationUnknown);
    EXPECT_EQ(nullptr, none.GetRootController());
    m_Watch.events.clear();
    // The controller passed here is null and the view is marked ready, yet no hook may run and the
    // content orientation stays unknown.
    none.UpdateOrientationFromController(none.GetRootController(), kVeltoOrientationUnknown, 15, true, false);
    EXPECT_TRUE(m_Watch.events.empty());
    EXPECT_EQ(kVeltoOrientationUnknown, none.GetContentOrientation());
}

TEST(OrientationTransforms, QuarterTurnsAreExactAndOrientViewSwapsTheBoundsAcrossFamilies)
{
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments. Equality is exact, so the quarter turns must hold whole 0 and 1 values and not
    // rounded sines.
    EXPECT_EQ((ViewTransform{}), TransformForOrientation(kVeltoPortrait));
    EXPECT_EQ((ViewTransform{-1, 0, 0, -1}), TransformForOrientation(kVeltoPortraitUpsideDown));
    EXPECT_EQ((ViewTransform{0, 1, -1, 0}), TransformForOrientation(kVeltoLandscapeLeft));
    EXPECT_EQ((ViewTransform{0, -1, 1, 0}), TransformForOrientation(kVeltoLandscapeRight));
    // Automatic rotation names no direction, so it gives the identity.
    EXPECT_EQ((ViewTransform{}), TransformForOrientation(kVeltoAutoRotation));
    // From landscape left back to portrait: a quarter turn back; between the two landscapes a half turn.
    EXPECT_EQ((ViewTransform{0, -1, 1, 0}), TransformBetweenOrientations(kVeltoLandscapeLeft, kVeltoPortrait));
    EXPECT_EQ((ViewTransform{-1, 0, 0, -1}), TransformBetweenOrientations(kVeltoLandscapeRight, kVeltoLandscapeLeft));

    // From OS 8 on, the view is turned by the difference between the controller's orientation and
    // the wanted one; before that, by the wanted orientation's own turn. Landscape left under a
    // landscape left controller is therefore the identity on 8.1 and a quarter turn on 7.1. The
    // 8.0 case fixes the boundary on the newer side.
    const struct
    {
        const char* name;
        int controller;
        float os;
        int orientation;
        ViewTransform transform;
        float width, height;
    } cases[] = {
        {"portrait content under a landscape interface", kVeltoLandscapeLeft, 8.1f, kVeltoPortrait, {0, -1, 1, 0}, 320, 568},
        {"same orientation", kVeltoLandscapeLeft, 8.1f, kVeltoLandscapeLeft, {}, 568, 320},
        {"half turn keeps the bounds", kVeltoLandscapeRight, 8.1f, kVeltoLandscapeLeft, {-1, 0, 0, -1}, 568, 320},
        {"before 8 the orientation's own turn", kVeltoLandscapeLeft, 7.1f, kVeltoLandscapeLeft, {0, 1, -1, 0}, 320, 568},
        {"8.0 itself turns between the orientations", kVeltoLandscapeLeft, 8.0f, kVeltoLandscapeLeft, {}, 568, 320},
    };
    for (const auto& c : cases)
    {
        ViewTransform transform;
        // Each case starts from the identity with landscape bounds. A quarter turn swaps them to
        // 320 x 568; a half turn or no turn leaves them at 568 x 320.
        float width = 568, height = 320;
        OrientView(c.controller, c.os, transform, width, height, c.orientation);
        EXPECT_EQ(c.transform, transform) << c.name;
        EXPECT_EQ(c.width, width) << c.name;
        EXPECT_EQ(c.height, height) << c.name;
    }
    // Orienting again from the new transform: back to the identity restores the bounds.
    ViewTransform transform{0, -1, 1, 0};
    // The swap depends on the change from the old transform to the new one. The target here is the
    // identity, but the view starts a quarter turn away from it, so 320 x 568 becomes 568 x 320.
    float width = 320, height = 568;
    OrientView(kVeltoPortrait, 8.1f, transform, width, height, kVeltoPortrait);
    EXPECT_EQ((ViewTransform{}), transform);
    EXPECT_EQ(568.0f, width);
    EXPECT_EQ(320.0f, height);
}

// Automatic rotation's new controller makes the platform look at the device again: the interface follows
// how the device is held (the view's first shape, or its last turn, even one a fixed controller refused).
TEST_F(ViewOrientationTest, AutoRotationTurnsTheInterfaceToTheDeviceWhereTheNewControllerAllows)
{
    ViewOrientation view(m_Watch.Hooks(), 8.1f);
    // A first size wider than it is tall counts as held in landscape left, which is why the events
    // below carry code 3.
    view.OnUpdateSurfaceSize(568, 320);
    // A portrait-only controller (the splash's) turned the interface portrait.
    view.UpdateOrientationFromSupported(2, kVeltoAutoRotation, false, false);
    // Confirms that the interface really left landscape, so that the request below has something
    // to turn back.
    EXPECT_EQ(320.0f, view.GetWidth());
    m_Watch.events.clear();
    view.CheckOrientationRequest(kVeltoAutoRotation, true, false, 15);
    EXPECT_EQ((std::vector<std::string>{"plug-ins 3", "will rotate", "resize 568x320 3", "recreate", "repaint",
                                        "did rotate"}),
              m_Watch.events);
    EXPECT_EQ(3, view.GetStatusBarOrientation());
    // Portrait alone enabled: the device's landscape is not followed.
    ViewOrientation portraitOnly(m_Watch.Hooks(), 8.1f);
    portraitOnly.OnUpdateSurfaceSize(568, 320);
    portraitOnly.UpdateOrientationFromSupported(2, kVeltoAutoRotation, false, false);
    // The last argument holds the enabled orientations: 1 is portrait alone, so the new controller
    // refuses the landscape the device is held in.
    portraitOnly.CheckOrientationRequest(kVeltoAutoRotation, true, false, 1);
    EXPECT_EQ(1, portraitOnly.GetStatusBarOrientation());

    // A turn a fixed controller refused is still how the device is held.
    ViewOrientation fixed(m_Watch.Hooks(), 8.1f);
    fixed.OnUpdateSurfaceSize(320, 568);
    fixed.CheckOrientationRequest(kVeltoPortrait, true, false, 15);
    EXPECT_FALSE(fixed.DeviceDidRotate(kVeltoLandscapeRight, kVeltoPortrait, 15));
    // Nothing turns the device between the refusal and this request. The view reaches landscape
    // right because the refused turn was remembered.
    fixed.CheckOrientationRequest(kVeltoAutoRotation, true, false, 15);
    EXPECT_EQ(kVeltoLandscapeRight, fixed.GetContentOrientation());
    EXPECT_EQ(568.0f, fixed.GetWidth());
}

TEST_F(ViewOrientationTest, ChangedEnabledOrientationsAreReEvaluatedUnderAutoRotation)
{
    ViewOrientation view(m_Watch.Hooks(), 8.1f);
    view.OnUpdateSurfaceSize(320, 480);
    // With portrait alone enabled the view starts upright, matching its first shape.
    view.CheckOrientationRequest(kVeltoAutoRotation, true, false, 1);
    // Held in landscape left while only portrait is enabled: the interface stays.
    EXPECT_FALSE(view.DeviceDidRotate(kVeltoLandscapeLeft, kVeltoAutoRotation, 1));
    EXPECT_FALSE(view.AttemptRotationToDeviceOrientation(kVeltoAutoRotation, 1));
    // Landscape left enabled: the re-evaluation turns the interface to how the device is held.
    EXPECT_TRUE(view.AttemptRotationToDeviceOrientation(kVeltoAutoRotation, 1 | 4));
    EXPECT_EQ(kVeltoLandscapeLeft, view.GetContentOrientation());
    // Landscape left disabled again: it leaves for the first orientation still allowed.
    EXPECT_TRUE(view.AttemptRotationToDeviceOrientation(kVeltoAutoRotation, 8));
    EXPECT_EQ(kVeltoLandscapeRight, view.GetContentOrientation());
    // A fixed request is not re-evaluated.
    EXPECT_FALSE(view.AttemptRotationToDeviceOrientation(kVeltoPortrait, 1));
}

TEST(StatusBarAnswers, TheInfoPlistsHiddenFlagAndStyleAreReadOnce)
{
    // The main bundle's dictionary is global and each case clears it, so a copy is kept to put
    // back at the end.
    ios::InfoDictionary saved = ios::GetMainBundleInfo();
    // One controller serves all the cases: the static reset is enough to make it answer anew.
    const VeltoViewController controller(0);
    struct Case
    {
        const char* name;
        // setHidden tells a missing key from one set to false. A missing key reads as hidden,
        // whereas an explicit false shows the bar.
        bool setHidden, hidden;
        const char* style;
        bool expectHidden;
        int expectStyle;
    } const cases[] = {
        {"absent keys", false, false, "", true, 0},
        {"shown, black opaque", true, false, "UIStatusBarStyleBlackOpaque", false, 1},
        {"hidden, black translucent", true, true, "UIStatusBarStyleBlackTranslucent", true, 1},
        {"default style", true, false, "UIStatusBarStyleDefault", false, 0},
    };
    for (const Case& c : cases)
    {
        ios::GetMainBundleInfo().Clear();
        if (c.setHidden)
            ios::GetMainBundleInfo().SetBool("UIStatusBarHidden", c.hidden);
        if (*c.style != '\0')
            ios::GetMainBundleInfo().SetString("UIStatusBarStyle", c.style);
        // The reset has to come before the first question of each case, or the answers kept from
        // the previous case would be returned.
        VeltoViewController::ResetStatusBarAnswers();
        EXPECT_EQ(c.expectHidden, controller.PrefersStatusBarHidden()) << c.name;
        EXPECT_EQ(c.expectStyle, controller.PreferredStatusBarStyle()) << c.name;
        // Read once: a later change of the dictionary is not seen.
        ios::GetMainBundleInfo().SetBool("UIStatusBarHidden", !c.expectHidden);
        ios::GetMainBundleInfo().SetString("UIStatusBarStyle", c.expectStyle ? "" : "UIStatusBarStyleBlackOpaque");
        EXPECT_EQ(c.expectHidden, controller.PrefersStatusBarHidden()) << c.name;
        EXPECT_EQ(c.expectStyle, controller.PreferredStatusBarStyle()) << c.name;
    }
    ios::GetMainBundleInfo() = saved;
    // Restoring the dictionary is not enough, since the last case's answers are still kept;
    // dropping them lets later tests read the restored values.
    VeltoViewController::ResetStatusBarAnswers();
}
