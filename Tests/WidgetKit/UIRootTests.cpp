// The interface root: active heights for the scaling styles and screens, the pixel size adjustment, the
// scale it gives its transform, degenerate screens and stored values, and broadcasts to every root.
#include <gtest/gtest.h>

#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Widgets/UIRoot.h"

namespace
{
using kit::UIRoot;

class UIRootTest : public KitFixture
{
protected:
    zx::Ref<UIRoot> NewRoot(const char* name = "UI Root") { return NewObject(name)->AddComponent<UIRoot>(); }
};

TEST_F(UIRootTest, ActiveHeightsTable)
{
    struct Case
    {
        int width, height;
        UIRoot::Scaling style;
        bool fitWidth, fitHeight, shrinkPortrait;
        int expected;
    };
    const UIRoot::Scaling flexible = UIRoot::Scaling::Flexible;
    const UIRoot::Scaling constrained = UIRoot::Scaling::Constrained;
    // The expected heights rest on the defaults: a design size of 1280 x 720 and limits of 320 and
    // 1536. Flexible clamps the screen height; shrinking a portrait screen comes after the clamp,
    // so 1136 * 1136 / 640 = 2016 may pass the maximum. Constrained gives 720 when the height
    // decides and 1280 / aspect when the width does: 960 at 1024 x 768, 480 at 2048 x 768.
    const Case cases[] = {
        {1136, 640, flexible, false, true, false, 640},
        {2048, 1536, flexible, false, true, false, 1536},
        {2732, 2048, flexible, false, true, false, 1536},
        {320, 200, flexible, false, true, false, 320},
        {640, 1136, flexible, false, true, true, 2016},
        {640, 1136, flexible, false, true, false, 1136},
        {1136, 640, constrained, false, true, false, 720},
        {1024, 768, constrained, false, true, false, 720},
        {1024, 768, constrained, true, true, false, 960},
        {1024, 768, constrained, false, false, false, 720},
        {2048, 768, constrained, false, false, false, 480},
        {1024, 768, constrained, true, false, false, 960},
        {1024, 768, UIRoot::Scaling::ConstrainedOnMobiles, true, true, false, 960},
    };
    zx::Ref<UIRoot> root = NewRoot();
    // One root serves all cases without a Step between them, so the active height must be worked
    // out from the present screen and fields on every call.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " style " << int(c.style) << " fit "
                                        << c.fitWidth << c.fitHeight << " shrink " << c.shrinkPortrait);
        SetScreenSize(c.width, c.height);
        root->scalingStyle = c.style;
        root->fitWidth = c.fitWidth;
        root->fitHeight = c.fitHeight;
        root->shrinkPortraitUI = c.shrinkPortrait;
        EXPECT_EQ(c.expected, root->get_activeHeight());
    }
    // Fitting neither side means filling the screen, the mode behind the 480 in the table.
    root->fitWidth = root->fitHeight = false;
    EXPECT_EQ(UIRoot::Constraint::Fill, root->get_constraint());
}

TEST_F(UIRootTest, ScaleAndPixelSizeAdjustment)
{
    zx::Ref<UIRoot> root = NewRoot();
    // The root writes its scale during a frame, so a Step has to come before reading it. The scale
    // is 2 / active height, here 2 / 640 = 0.003125, on z as well.
    Step();
    EXPECT_FLOAT_EQ(0.003125f, root->get_transform()->get_localScale().x);
    EXPECT_FLOAT_EQ(0.003125f, root->get_transform()->get_localScale().z);
    EXPECT_FLOAT_EQ(1.0f, root->get_pixelSizeAdjustment());

    SetScreenSize(2732, 2048);
    Step();
    EXPECT_FLOAT_EQ(2.0f / 1536.0f, root->get_transform()->get_localScale().y);
    // The active height stops at 1536 on a screen of 2048, so one screen pixel covers 1536 / 2048
    // = 0.75 units.
    EXPECT_FLOAT_EQ(0.75f, root->get_pixelSizeAdjustment());
    // The static form looks for the root above the given object and falls back to 1 when there is
    // none.
    EXPECT_FLOAT_EQ(0.75f, UIRoot::GetPixelSizeAdjustment(NewObject("Below", root->get_gameObject())));
    EXPECT_FLOAT_EQ(1.0f, UIRoot::GetPixelSizeAdjustment(NewObject("Elsewhere")));
    // The minimum of 320 is divided by 2, not by 1, which gives 160.
    EXPECT_FLOAT_EQ(320.0f / 2.0f, root->GetPixelSizeAdjustment(1)); // heights below 2 count as 2
}

TEST_F(UIRootTest, DegenerateScreensAndStoredValuesKeepTheLastScale)
{
    zx::Ref<UIRoot> root = NewRoot();
    Step();
    // The scale for the fixture's normal screen, 2 / 640, is the value to hold on to when a case
    // has no usable height.
    const float before = root->get_transform()->get_localScale().x;
    struct Case
    {
        int width, height;
        UIRoot::Scaling style;
        int manualHeight;
        int minimumHeight;
    };
    const Case cases[] = {
        {0, 0, UIRoot::Scaling::Constrained, 720, 320},   // no screen: the width's share is infinite
        {1136, 640, UIRoot::Scaling::Constrained, 0, 320}, // a stored design height of 0
        {1136, 640, UIRoot::Scaling::Flexible, 720, -50},  // a negative minimum is not reached
        {0, 0, UIRoot::Scaling::Flexible, 720, 0},         // nothing to scale to
        {1136, 640, static_cast<UIRoot::Scaling>(7), 720, 320},
    };
    // The order of the cases matters, as the root carries its scale from one to the next. The
    // third yields 640 and so restores the starting scale; the fourth has a height of 0 and must
    // keep exactly that.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " style " << int(c.style));
        SetScreenSize(c.width, c.height);
        root->scalingStyle = c.style;
        root->manualHeight = c.manualHeight;
        root->minimumHeight = c.minimumHeight;
        // fitHeight is on by default, so the constrained cases fit both sides and the width's
        // share comes into play.
        root->fitWidth = true;
        const int32_t height = root->get_activeHeight();
        // The result is dropped: the call just has to get through these values without failing.
        root->get_pixelSizeAdjustment();
        Step();
        const float scale = root->get_transform()->get_localScale().x;
        if (height > 0)
            EXPECT_FLOAT_EQ(2.0f / static_cast<float>(height), scale);
        else
            EXPECT_FLOAT_EQ(before, scale);
        // An infinite or NaN scale would spread to everything below the root, so it is ruled out
        // whichever branch applied.
        EXPECT_TRUE(std::isfinite(scale));
    }
}

TEST_F(UIRootTest, BroadcastReachesEveryEnabledRootInEnablingOrderAndRefusesANullArgument)
{
    // The recorder sits on a child here and on the root object itself for the second, so both
    // places must be reached.
    zx::Ref<UIRoot> first = NewRoot("First");
    NewObject("First Child", first->get_gameObject())->AddComponent<kittest::MessageRecorder>();
    zx::Ref<UIRoot> second = NewRoot("Second");
    second->get_gameObject()->AddComponent<kittest::MessageRecorder>();
    zx::Ref<UIRoot> disabled = NewRoot("Disabled");
    disabled->get_gameObject()->AddComponent<kittest::MessageRecorder>();
    disabled->set_enabled(false);
    // Disabling takes a root off the list at once, without a Step.
    ASSERT_EQ(2, UIRoot::GetList().Count());
    // Empties the record, so that messages from the setup do not mix with those of the broadcasts.
    TakeMessages();

    UIRoot::Broadcast(zx::Str("OnLocalize"));
    // The extra parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<std::string>{"First Child:OnLocalize", "Second:OnLocalize"}), TakeMessages());
    UIRoot::Broadcast(zx::Str("Ping"), zx::Ref<zx::Object>(zx::Str("hello")));
    EXPECT_EQ((std::vector<std::string>{"First Child:Ping(hello)", "Second:Ping(hello)"}), TakeMessages());

    // Has to exist before the broadcast to catch its log line. A null argument is reported once
    // and nothing is sent, not even a plain message without a parameter.
    LogCapture cap;
    UIRoot::Broadcast(zx::Str("Ping"), nullptr);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(1u, cap.CountContaining("SendMessage is bugged when you try to pass 'null' in the parameter field. It "
                                      "behaves as if no parameter was specified.")) << cap.All();
    // A destroyed root reaches nobody.
    api::Object::DestroyImmediate(first->get_gameObject());
    UIRoot::Broadcast(zx::Str("OnLocalize"));
    EXPECT_EQ((std::vector<std::string>{"Second:OnLocalize"}), TakeMessages());
}

TEST_F(UIRootTest, ANewRootHasTheDataModelDefaults)
{
    zx::Ref<UIRoot> root = NewRoot();
    EXPECT_EQ(UIRoot::Scaling::Flexible, root->scalingStyle);
    // The height table above is computed from these defaults, so changing one of them changes the
    // expected heights there too.
    EXPECT_EQ(1280, root->manualWidth);
    EXPECT_EQ(720, root->manualHeight);
    EXPECT_EQ(320, root->minimumHeight);
    EXPECT_EQ(1536, root->maximumHeight);
    EXPECT_FALSE(root->fitWidth);
    EXPECT_TRUE(root->fitHeight);
    EXPECT_FALSE(root->adjustByDPI);
    EXPECT_FALSE(root->shrinkPortraitUI);
}
} // namespace
