// The layout element's precedence and dirty marking, the content size fitter and the aspect ratio fitter,
// and a wrapping text fitted inside a group in one canvas update.
#include "Runtime/Filters/Misc/Font.h"
#include "ScriptApi/UI/Layout/AspectRatioFitter.h"
#include "ScriptApi/UI/Layout/ContentSizeFitter.h"
#include "ScriptApi/UI/Text.h"
#include "Tests/Runtime/Filters/Misc/FontFixture.h"
#include "Tests/ScriptApi/UI/UILayoutFixture.h"

using namespace api::ui;
using uitest::TestLayoutElement;

using LayoutElementTest = UILayoutFixture;

TEST_F(LayoutElementTest, SetValuesWinOverLowerPriorityElements)
{
    zx::Ref<api::RectTransform> rect = NewRect("Label");
    // This stands for a component with layout values of its own, at a lower priority than the
    // LayoutElement added next.
    zx::Ref<TestLayoutElement> text = Add<TestLayoutElement>(rect->get_gameObject());
    text->minWidth = 30;
    text->preferredWidth = 200;
    zx::Ref<LayoutElement> element = Add<LayoutElement>(rect->get_gameObject());
    EXPECT_EQ(1, element->get_layoutPriority());
    EXPECT_FALSE(element->get_ignoreLayout());
    // Nothing set: the other element's values.
    EXPECT_EQ(-1, element->get_preferredWidth());
    // The -1 of the higher element means "not set", so the query passes over it and takes 200 from
    // the other one.
    EXPECT_EQ(200, LayoutUtility::GetPreferredWidth(rect));
    EXPECT_EQ(30, LayoutUtility::GetMinWidth(rect));
    // 0 is a set value, unlike -1. It wins over 200 and 30 although it is smaller, so priority
    // decides here and not size.
    element->set_preferredWidth(0);
    element->set_minWidth(0);
    EXPECT_EQ(0, LayoutUtility::GetPreferredWidth(rect));
    EXPECT_EQ(0, LayoutUtility::GetMinWidth(rect));
}

TEST_F(LayoutElementTest, ChangesAndDisablingRelayTheParentGroup)
{
    zx::Ref<api::RectTransform> row = NewRect("Row", nullptr, api::Vector2(400, 50));
    zx::Ref<HorizontalLayoutGroup> group = Add<HorizontalLayoutGroup>(row->get_gameObject());
    // With forced expansion the child would also take spare width of the 400 wide row, and its
    // width would no longer equal the preferred one.
    group->set_childForceExpandWidth(false);
    zx::Ref<api::RectTransform> child = NewElement("Child", row, {0, 120, -1});
    // A second source of 60 on the same object stays hidden behind the LayoutElement's 120 until
    // that element is disabled.
    zx::Ref<TestLayoutElement> own = Add<TestLayoutElement>(child->get_gameObject());
    own->minWidth = -1;
    own->preferredWidth = 60;
    Update();
    EXPECT_FLOAT_EQ(120, Width(child));

    zx::Ref<LayoutElement> element = child->GetComponent<LayoutElement>();
    element->set_preferredWidth(120);
    EXPECT_TRUE(QueuedLayoutRoots().empty()) << "an unchanged value";
    element->set_preferredWidth(90);
    // The queued root is the row and not the child, because the group on the row sets the child's
    // width.
    EXPECT_EQ(std::vector<std::string>{"Row"}, QueuedLayoutRoots());
    Update();
    EXPECT_FLOAT_EQ(90, Width(child));

    // Disabling has to queue the row by itself. The disabled element then drops out of the query,
    // and the width falls back to the 60 of the other one.
    element->set_enabled(false);
    EXPECT_EQ(std::vector<std::string>{"Row"}, QueuedLayoutRoots());
    Update();
    EXPECT_FLOAT_EQ(60, Width(child));
}

TEST_F(LayoutElementTest, ContentSizeFitterSizesOnlyTheAxesItFits)
{
    zx::Ref<api::RectTransform> rect = NewRect("Fitted", nullptr, api::Vector2(33, 44));
    zx::Ref<TestLayoutElement> element = Add<TestLayoutElement>(rect->get_gameObject());
    // The minimum is deliberately above the preferred width, so the preferred fit has to yield
    // max(80, 40) = 80.
    element->minWidth = 80;
    element->preferredWidth = 40;
    zx::Ref<ContentSizeFitter> fitter = Add<ContentSizeFitter>(rect->get_gameObject());
    Update();
    EXPECT_EQ(api::Vector2(33, 44), rect->get_sizeDelta()) << "unconstrained on both axes";

    fitter->set_horizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    EXPECT_EQ(std::vector<std::string>{"Fitted"}, QueuedLayoutRoots());
    Update();
    // The preferred size never falls below the minimum; the height has no value set, and is left alone.
    EXPECT_EQ(api::Vector2(80, 44), rect->get_sizeDelta());
    // The minimum now lies below the preferred 40, so a width of 20 can only come from the MinSize
    // mode.
    element->minWidth = 20;
    fitter->set_horizontalFit(ContentSizeFitter::FitMode::MinSize);
    Update();
    EXPECT_FLOAT_EQ(20, Width(rect));
}

TEST_F(LayoutElementTest, AspectRatioFitterDerivesOrFitsTheSize)
{
    using M = AspectRatioFitter::AspectMode;
    struct Case
    {
        const char* what;
        M mode;
        float ratio;
        api::Vector2 size, sizeDelta;
    };
    // The parent is 400 by 300. At ratio 2, fitting keeps the width and gives 400 / 2 = 200 high;
    // enveloping must cover the height, so 300 * 2 = 600 wide. Both parent modes stretch the
    // anchors, so sizeDelta is the size minus the parent's: (0, -100) and (200, 0). In the other
    // modes sizeDelta equals the size, as in 200 / (4/3) = 150.
    const Case cases[] = {
        {"fit in parent", M::FitInParent, 2, {400, 200}, {0, -100}},
        {"envelope parent", M::EnvelopeParent, 2, {600, 300}, {200, 0}},
        {"width controls height", M::WidthControlsHeight, 4.0f / 3.0f, {200, 150}, {200, 150}},
        {"height controls width", M::HeightControlsWidth, 0.5f, {150, 300}, {150, 300}},
        {"a ratio of 0 leaves the rect", M::WidthControlsHeight, 0, {200, 300}, {200, 300}},
        {"a ratio of 0 in a parent mode too", M::FitInParent, 0, {200, 300}, {200, 300}},
        {"no mode", M::None, 2, {200, 300}, {200, 300}},
    };
    for (const Case& c : cases)
    {
        zx::Ref<api::RectTransform> parent = NewRect("Parent", nullptr, api::Vector2(400, 300));
        zx::Ref<api::RectTransform> rect = NewRect("Fitted", parent->get_gameObject(), api::Vector2(200, 300));
        zx::Ref<AspectRatioFitter> fitter = Add<AspectRatioFitter>(rect->get_gameObject());
        fitter->set_aspectRatio(c.ratio);
        // Setting the mode applies the fit at once, as the sizes are read without an Update. The
        // ratio is set first so that it is in place by then.
        fitter->set_aspectMode(c.mode);
        EXPECT_NEAR(c.size.x, Width(rect), 1e-3f) << c.what;
        EXPECT_NEAR(c.size.y, Height(rect), 1e-3f) << c.what;
        EXPECT_NEAR(c.sizeDelta.x, rect->get_sizeDelta().x, 1e-3f) << c.what;
        EXPECT_NEAR(c.sizeDelta.y, rect->get_sizeDelta().y, 1e-3f) << c.what;
    }

    // Under a plain transform the parent counts as 0 by 0.
    zx::Ref<api::GameObject> plain = NewObject("Plain");
    zx::Ref<api::RectTransform> rect = NewRect("Loose", plain, api::Vector2(200, 300));
    zx::Ref<AspectRatioFitter> fitter = Add<AspectRatioFitter>(rect->get_gameObject());
    fitter->set_aspectRatio(2);
    fitter->set_aspectMode(M::EnvelopeParent);
    EXPECT_EQ(api::Vector2(0, 0), rect->get_sizeDelta());
    // The stretched anchor shows that the mode was applied even without a parent rect.
    EXPECT_EQ(api::Vector2(1, 1), rect->get_anchorMax());
}

TEST_F(LayoutElementTest, FittedTextGetsItsWidthThenTheHeightOfItsLinesInOneUpdate)
{
    ::Font* nativeFont = Create<::Font>();
    FillBitmapTestFont(*nativeFont); // advance 8, line 12
    zx::Ref<api::Canvas> canvas = NewCanvas("Canvas");
    zx::Ref<api::RectTransform> column = NewRect("Column", canvas->get_gameObject(), api::Vector2(200, 400));
    zx::Ref<VerticalLayoutGroup> group = Add<VerticalLayoutGroup>(column->get_gameObject());
    // Otherwise the column would hand its spare height to the label, which would then be taller
    // than its lines.
    group->set_childForceExpandHeight(false);
    zx::Ref<api::RectTransform> label = NewRect("Label", column->get_gameObject(), api::Vector2(50, 20));
    zx::Ref<Text> text = Add<Text>(label->get_gameObject());
    text->set_font(Handle<api::Font>(nativeFont));
    text->set_fontSize(12);
    // Wrapping makes the preferred height depend on the current width, so the order of the layout
    // passes matters.
    text->set_horizontalOverflow(api::HorizontalWrapMode::Wrap);
    // 40 characters of 8: 320 wide on one line, so two or more lines at 200.
    text->set_text(zx::Str("ABCD ABCD ABCD ABCD ABCD ABCD ABCD ABCDE"));
    // Only the height is fitted; the width is left to the column.
    Add<ContentSizeFitter>(label->get_gameObject())->set_verticalFit(ContentSizeFitter::FitMode::PreferredSize);
    // Measured while the label is still 50 wide. That holds six characters of 8, so each of the
    // eight words needs its own line.
    const float atStartWidth = text->get_preferredHeight();
    // One update has to set the width to 200 before the height is computed. At 25 characters a
    // line, five words (24 characters) fit on the first line and three on the second.
    Update();

    EXPECT_FLOAT_EQ(200, Width(label));
    EXPECT_FLOAT_EQ(text->get_preferredHeight(), Height(label));
    // At least two lines of 12, and fewer than at the 50 it started with.
    EXPECT_GE(Height(label), 24);
    EXPECT_LT(Height(label), atStartWidth);
    // The preferred width ignores wrapping and stays that of the single long line, though the
    // label is only 200 wide.
    EXPECT_GT(text->get_preferredWidth(), 200);
    // The label is the only child, so the group must have computed its own height from the final
    // wrapped text and not from the one at width 50.
    EXPECT_FLOAT_EQ(Height(label), group->get_preferredHeight());
}
