// Kit components in data: velto-data's kit levels run by the player host in-process, as velto-player runs
// them (--size 1136x640, 3 frames). The stored fields come back as written, the root scales its interface to
// 2/640, the probe follows the camera's view, and damaged kit fields load with fallbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ScriptApi/ShaderClasses.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitDataRunFixture.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "Tools/SampleScripts/AnchorProbe.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UIWidget.h"
#include "WidgetKit/Widgets/UIFont.h"
#include "WidgetKit/Widgets/ZUDAText.h"

namespace
{
// What the last player-loop pass left.
struct Seen
{
    int passes = 0;
    // The found flags separate a value that was read from a default that was never overwritten.
    // Tests assert the flag first, because a default such as Flexible can equal the expected
    // value.
    bool rootFound = false;
    api::Vector3 rootScale;
    kit::UIRoot::Scaling scalingStyle = kit::UIRoot::Scaling::Flexible;
    int manualWidth = 0, manualHeight = 0, minimumHeight = 0, maximumHeight = 0;
    bool fitWidth = false, fitHeight = false, adjustByDPI = false, shrinkPortraitUI = false;
    bool viewFound = false;
    std::string viewLeftTarget;
    // The relative positions start at -1, which no test expects, so a side that was never read
    // fails its comparison with 0, 0.25 or 0.75.
    float viewLeftRelative = -1, viewBottomRelative = -1;
    int viewLeftAbsolute = 0, viewBottomAbsolute = 0;
    api::Vector3 viewPosition;
    bool pairFound = false;
    std::string pairLeftTarget;
    float pairLeftRelative = -1, pairRightRelative = -1;
    int pairLeftAbsolute = 0, pairRightAbsolute = 0;
    kit::UIRect::AnchorUpdate pairMode = kit::UIRect::AnchorUpdate::OnUpdate;
    int pairAnchors = 0;
    bool widgetFound = false;
    api::Color widgetColor;
    kit::Pivot widgetPivot = kit::Pivot::Center;
    int widgetWidth = 0, widgetHeight = 0, widgetDepth = 0, widgetRaycastDepth = 0;
    bool autoResizeBoxCollider = false, hideIfOffScreen = false;
    kit::UIWidget::AspectRatioSource keepAspectRatio = kit::UIWidget::AspectRatioSource::Free;
    float aspectRatio = 0;
    std::string widgetPanel;
    bool fontFound = false;
    int glyphCount = 0, texWidth = 0, texHeight = 0, channelQ = -1, kerningAV = 0, symbolCount = 0;
    float widthVA = 0;
    std::string symbolSequence;
    std::string clippedShader;
};

// Name of the game object an anchor side points at, or "none" when the side is null or has no
// target. The null check has to come first, since the target is read through the reference.
std::string TargetName(const zx::Ref<kit::AnchorPoint>& anchor)
{
    if (anchor.IsNull() || !anchor->target)
        return "none";
    return zx::ToUtf8(anchor->target->get_gameObject()->get_name());
}

// Copies the kit objects' state into m_Seen on every pass, later passes overwriting earlier ones.
// The tests therefore compare plain values after the run has returned and do not touch the level's
// objects themselves.
class KitDataRunTest : public KitDataRunFixture<Seen>
{
protected:
    void WatchPass() override
    {
        Seen& seen = m_Seen;
        ++seen.passes;
        // Objects are looked up by name again in each pass. One that is missing leaves its part of
        // Seen unchanged, and its found flag stays false if no pass finds it.
        if (kit::UIRoot* root = KitScriptOn<kit::UIRoot>(kKitRootName))
        {
            seen.rootFound = true;
            seen.rootScale = root->get_transform()->get_localScale();
            seen.scalingStyle = root->scalingStyle;
            seen.manualWidth = root->manualWidth;
            seen.manualHeight = root->manualHeight;
            seen.minimumHeight = root->minimumHeight;
            seen.maximumHeight = root->maximumHeight;
            seen.fitWidth = root->fitWidth;
            seen.fitHeight = root->fitHeight;
            seen.adjustByDPI = root->adjustByDPI;
            seen.shrinkPortraitUI = root->shrinkPortraitUI;
        }
        if (sample::AnchorProbe* view = KitScriptOn<sample::AnchorProbe>(kKitViewProbeName))
        {
            seen.viewFound = true;
            seen.viewLeftTarget = TargetName(view->leftAnchor);
            seen.viewLeftRelative = view->leftAnchor->relative;
            seen.viewLeftAbsolute = view->leftAnchor->absolute;
            seen.viewBottomRelative = view->bottomAnchor->relative;
            seen.viewBottomAbsolute = view->bottomAnchor->absolute;
            seen.viewPosition = view->get_transform()->get_localPosition();
        }
        if (kit::UIFont* font = KitScriptOn<kit::UIFont>(kKitFontName))
        {
            seen.fontFound = true;
            zx::Ref<kit::BMFont> bm = font->get_bmFont();
            seen.glyphCount = bm->get_glyphCount();
            seen.texWidth = font->get_texWidth();
            seen.texHeight = font->get_texHeight();
            // The results of GetGlyph are used without a null check, so the font in the kit data
            // has to keep glyphs for both Q and V.
            seen.channelQ = bm->GetGlyph('Q')->channel;
            // The kerning is stored on V and looked up by A. GetGlyphWidth below takes the two
            // characters in the same order.
            seen.kerningAV = bm->GetGlyph('V')->GetKerning('A');
            seen.symbolCount = font->get_symbols()->Count();
            // The first symbol is only indexed when the list has one; an empty list shows up as a
            // count of 0 in the test instead of an out-of-range access.
            if (seen.symbolCount > 0)
                seen.symbolSequence = zx::ToUtf8((*font->get_symbols())[0]->sequence);
            // The loaded tables lay out text.
            kit::ZUDAText::bitmapFont = zx::Ref<kit::UIFont>(font);
            // Neither this call nor the width query takes a font; they work on the static
            // bitmapFont, so it must be set before them. It is cleared afterwards so that the
            // static does not go on referring to this level's font.
            kit::ZUDAText::Update(false);
            seen.widthVA = kit::ZUDAText::GetGlyphWidth('V', 'A');
            kit::ZUDAText::bitmapFont = nullptr;
        }
        if (sample::AnchorProbe* pair = KitScriptOn<sample::AnchorProbe>(kKitPairProbeName))
        {
            seen.pairFound = true;
            seen.pairLeftTarget = TargetName(pair->leftAnchor);
            seen.pairLeftRelative = pair->leftAnchor->relative;
            seen.pairLeftAbsolute = pair->leftAnchor->absolute;
            seen.pairRightRelative = pair->rightAnchor->relative;
            seen.pairRightAbsolute = pair->rightAnchor->absolute;
            seen.pairMode = pair->updateAnchors;
            seen.pairAnchors = pair->anchorCount;
        }
        // Looks the shader up by name through the script API. If no pass finds it, clippedShader
        // is never filled and the name comparison in the test fails.
        if (zx::Ref<api::Shader> clipped = api::Shader::Find(zx::Str("Hidden/Unlit/Text 3")))
            seen.clippedShader = zx::ToUtf8(clipped->get_name());
        if (kit::UIWidget* widget = KitScriptOn<kit::UIWidget>(kKitWidgetName))
        {
            seen.widgetFound = true;
            seen.widgetColor = widget->get_color();
            seen.widgetPivot = widget->get_pivot();
            seen.widgetWidth = widget->get_width();
            seen.widgetHeight = widget->get_height();
            seen.widgetDepth = widget->get_depth();
            seen.autoResizeBoxCollider = widget->autoResizeBoxCollider;
            seen.hideIfOffScreen = widget->hideIfOffScreen;
            seen.keepAspectRatio = widget->keepAspectRatio;
            seen.aspectRatio = widget->aspectRatio;
            // A widget without a panel is recorded as "none", so a widget that failed to join its
            // panel gives a readable mismatch instead of a null access.
            seen.widgetPanel = widget->panel ? zx::ToUtf8(widget->panel->get_gameObject()->get_name()) : "none";
            seen.widgetRaycastDepth = widget->get_raycastDepth();
        }
    }
};

TEST_F(KitDataRunTest, StoredKitFieldsComeBackAndTheRootScalesTheInterface)
{
    // The folder has to exist before the run, which is handed m_Data as its --data argument. The
    // fixture's SetUp has already set that path.
    ASSERT_TRUE(BuildKitTestFolder(m_Data));
    // Capturing starts before the run so that the player's log can be printed with a failed
    // assertion.
    LogCapture cap;
    ASSERT_EQ(0, RunKitFolder()) << cap.All();
    const Seen& seen = m_Seen;
    ASSERT_TRUE(seen.rootFound) << cap.All();
    EXPECT_EQ("Hidden/Unlit/Text 3", seen.clippedShader) << "the kit's shaders are listed in the registry";
    // The run's screen is 640 pixels high, so the scale is 2 / 640 = 0.003125 and 640 interface
    // units span 2 world units.
    EXPECT_FLOAT_EQ(2.0f / 640.0f, seen.rootScale.x);
    EXPECT_FLOAT_EQ(2.0f / 640.0f, seen.rootScale.y);
    EXPECT_EQ(kit::UIRoot::Scaling::Flexible, seen.scalingStyle);
    EXPECT_EQ(kKitRootManualWidth, seen.manualWidth);
    EXPECT_EQ(kKitRootManualHeight, seen.manualHeight);
    EXPECT_EQ(kKitRootMinimumHeight, seen.minimumHeight);
    EXPECT_EQ(kKitRootMaximumHeight, seen.maximumHeight);
    EXPECT_TRUE(seen.fitWidth);
    EXPECT_FALSE(seen.fitHeight);
    EXPECT_FALSE(seen.adjustByDPI);
    EXPECT_TRUE(seen.shrinkPortraitUI);

    ASSERT_TRUE(seen.viewFound) << cap.All();
    EXPECT_EQ(kKitCameraName, seen.viewLeftTarget);
    EXPECT_FLOAT_EQ(0.0f, seen.viewLeftRelative);
    EXPECT_EQ(kKitViewProbeLeft, seen.viewLeftAbsolute);
    EXPECT_FLOAT_EQ(0.0f, seen.viewBottomRelative);
    EXPECT_EQ(kKitViewProbeBottom, seen.viewBottomAbsolute);
    // The camera's view is 1136 x 640 virtual pixels around the root's origin.
    EXPECT_NEAR(-568.0f + kKitViewProbeLeft, seen.viewPosition.x, 1e-2f);
    // Relative 0 picks the bottom edge, which lies at -640 / 2 = -320, and the absolute offset is
    // added to it. An offset of 20, for example, would put the probe at -300.
    EXPECT_NEAR(-320.0f + kKitViewProbeBottom, seen.viewPosition.y, 1e-2f);

    ASSERT_TRUE(seen.pairFound) << cap.All();
    EXPECT_EQ(kKitViewProbeName, seen.pairLeftTarget);
    EXPECT_FLOAT_EQ(0.25f, seen.pairLeftRelative);
    EXPECT_EQ(-3, seen.pairLeftAbsolute);
    EXPECT_FLOAT_EQ(0.75f, seen.pairRightRelative);
    EXPECT_EQ(3, seen.pairRightAbsolute);
    // OnEnable differs from the OnUpdate that Seen starts with, so this comparison also shows that
    // the mode was really read.
    EXPECT_EQ(kit::UIRect::AnchorUpdate::OnEnable, seen.pairMode);
    EXPECT_EQ(1, seen.pairAnchors); // anchored once after being enabled

    ASSERT_TRUE(seen.widgetFound) << cap.All();
    EXPECT_FLOAT_EQ(0.25f, seen.widgetColor.r);
    EXPECT_FLOAT_EQ(0.5f, seen.widgetColor.g);
    EXPECT_FLOAT_EQ(0.75f, seen.widgetColor.b);
    EXPECT_FLOAT_EQ(0.8f, seen.widgetColor.a);
    EXPECT_EQ(kit::Pivot::TopLeft, seen.widgetPivot);
    EXPECT_EQ(kKitWidgetWidth, seen.widgetWidth);
    EXPECT_EQ(kKitWidgetHeight, seen.widgetHeight);
    EXPECT_EQ(kKitWidgetDepth, seen.widgetDepth);
    EXPECT_TRUE(seen.autoResizeBoxCollider);
    EXPECT_TRUE(seen.hideIfOffScreen);
    EXPECT_EQ(kit::UIWidget::AspectRatioSource::BasedOnWidth, seen.keepAspectRatio);
    EXPECT_FLOAT_EQ(kKitWidgetAspect, seen.aspectRatio);
    EXPECT_EQ(kKitPanelName, seen.widgetPanel);
    // The panel's depth outweighs the widget's own: a widget of depth 5 in a panel of depth 2
    // would give 5 + 1000 * 2 = 2005.
    EXPECT_EQ(kKitWidgetDepth + 1000 * kKitPanelDepth, seen.widgetRaycastDepth);
    ASSERT_TRUE(seen.fontFound) << cap.All();
    EXPECT_EQ(3, seen.glyphCount);
    EXPECT_EQ(256, seen.texWidth);
    EXPECT_EQ(128, seen.texHeight);
    EXPECT_EQ(4, seen.channelQ);
    EXPECT_EQ(-2, seen.kerningAV);
    EXPECT_FLOAT_EQ(8.0f, seen.widthVA);
    EXPECT_EQ(1, seen.symbolCount);
    EXPECT_EQ(":)", seen.symbolSequence);
}

// The kit level with damaged kit fields: an unknown scaling style and anchor mode, negative and zero sizes,
// a NaN relative position and an anchor target that is not a transform.
void DescribeDamagedKitData(DataFileBuilder& builder)
{
    // The intact level is described first and then damaged in place, so the objects have to be
    // live and findable by name at this point. Fields not touched below keep their good values.
    DescribeKitTestData(builder);
    kit::UIRoot* root = KitScriptOn<kit::UIRoot>(kKitRootName);
    sample::AnchorProbe* view = KitScriptOn<sample::AnchorProbe>(kKitViewProbeName);
    sample::AnchorProbe* pair = KitScriptOn<sample::AnchorProbe>(kKitPairProbeName);
    // A failed ASSERT only leaves this function, not the test that passed it to BuildDataFolder.
    // It still protects the writes below from null pointers.
    ASSERT_TRUE(root && view && pair);
    root->scalingStyle = static_cast<kit::UIRoot::Scaling>(7);
    root->manualHeight = 0;
    root->minimumHeight = -40;
    // Both limits are negative, so a plain clamp of a 640 pixel height into -40 to -1 would give
    // -1. Together with the zero manual height this puts bad numbers into the root's scale
    // calculation.
    root->maximumHeight = -1;
    pair->updateAnchors = static_cast<kit::UIRect::AnchorUpdate>(9);
    pair->leftAnchor->relative = std::numeric_limits<float>::quiet_NaN();
    // The camera's script object where a transform belongs, as a damaged reference would name it.
    Velto::GameObject* camera = FindGameObject(kKitCameraName);
    ASSERT_TRUE(camera != nullptr);
    // The script-side wrapper of the Camera component: a real, live object, so the reference
    // resolves when loaded and only its class is wrong.
    zx::Object* cameraScript = static_cast<zx::Object*>(
        Scripting::ScriptingWrapperFor(camera->QueryComponentImplementation(kCameraClassID)));
    // Deliberately mistyped, as damaged data would be: the loader must check the class before use.
    view->bottomAnchor->target = zx::Ref<api::Transform>(reinterpret_cast<api::Transform*>(cameraScript));
    // A widget with a negative width, a huge height, a NaN colour and the highest depth.
    kit::UIWidget* widget = KitScriptOn<kit::UIWidget>(kKitWidgetName);
    ASSERT_TRUE(widget);
    // The members are written directly instead of through accessors, so nothing can adjust the bad
    // values before they are stored.
    widget->mWidth = -50;
    widget->mHeight = std::numeric_limits<int32_t>::max();
    widget->mColor = api::Color(std::numeric_limits<float>::quiet_NaN(), 0, 0, std::numeric_limits<float>::quiet_NaN());
    // Adding 1000 times a positive panel depth to this value does not fit in 32 bits, which puts
    // the ray-cast depth calculation to the test.
    widget->mDepth = std::numeric_limits<int32_t>::max();
    // The intact level stores BasedOnWidth here, as the first test reads back. Free takes its
    // place so that the two bad sizes are not tied together by an aspect ratio.
    widget->keepAspectRatio = kit::UIWidget::AspectRatioSource::Free;
}

TEST_F(KitDataRunTest, DamagedKitFieldsLoadWithFallbacks)
{
    ASSERT_TRUE(BuildDataFolder(m_Data, &DescribeDamagedKitData));
    LogCapture cap;
    // The damage must not end the run: the player still has to return 0.
    ASSERT_EQ(0, RunKitFolder()) << cap.All();
    const Seen& seen = m_Seen;
    ASSERT_TRUE(seen.rootFound) << cap.All();
    // An unknown style scales as the flexible one; the maximum below the screen height clamps nothing up.
    EXPECT_TRUE(std::isfinite(seen.rootScale.x));
    ASSERT_TRUE(seen.pairFound) << cap.All();
    // The NaN comes back as stored rather than being replaced. It needs isnan, because NaN
    // compares unequal even to itself.
    EXPECT_TRUE(std::isnan(seen.pairLeftRelative));
    ASSERT_TRUE(seen.viewFound) << cap.All();
    // Only x is checked: the left side still has its camera target, while the bottom side, which
    // would place y, has lost its own.
    EXPECT_TRUE(std::isfinite(seen.viewPosition.x));
    // The reference of the wrong class is dropped with a logged repair; the side stays unanchored.
    EXPECT_EQ(1u, cap.CountContaining("names an object of class 'Camera', not of 'Transform'; the field is left empty"))
        << cap.All();
    // The damaged widget loads and joins its panel; its ray-cast depth stays at the top of the range.
    ASSERT_TRUE(seen.widgetFound) << cap.All();
    EXPECT_EQ(kKitPanelName, seen.widgetPanel);
    // The sum has to stop at 2147483647. Wrapping round would make it negative and sort the
    // topmost widget below the others.
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), seen.widgetRaycastDepth);
}
} // namespace
