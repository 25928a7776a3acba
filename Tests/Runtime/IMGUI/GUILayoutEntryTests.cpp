// Layout groups measuring and arranging their children: collapsing margins, stretch weights sharing the
// remainder, rounding of handed-out positions, a row's height and margins, the width options' crossed flags,
// the cursor's error and the scroll group's bars.
#include <gtest/gtest.h>

#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/GUI/GUIState.h"
#include "Runtime/GUI/ScriptApi/Event.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutEntry.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/IMGUI/ScriptApi/GUILayoutScroll.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"

namespace
{
using EntryRef = zx::Ref<api::GUILayoutEntry>;
using GroupRef = zx::Ref<api::GUILayoutGroup>;
using OptionType = api::GUILayoutOption::Type;

class GUILayoutEntryTest : public ScriptApiFixture
{
protected:
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        RegisterAllInternalCalls();
        CleanupGUIState();
    }
    void TearDown() override
    {
        api::Event::s_Current = nullptr;
        CleanupGUIState();
        ScriptApiFixture::TearDown();
    }
    static zx::Ref<api::GUIStyle> MarginStyle(int left, int right, bool stretch = false)
    {
        zx::Ref<api::GUIStyle> style = zx::New<api::GUIStyle>();
        style->get_margin()->set_left(left);
        style->get_margin()->set_right(right);
        style->set_stretchWidth(stretch);
        return style;
    }
    static EntryRef Entry(float width, zx::Ref<api::GUIStyle> style)
    {
        return zx::New<api::GUILayoutEntry>(width, width, 10.0f, 10.0f, style);
    }
    static GroupRef Row()
    {
        GroupRef row = zx::New<api::GUILayoutGroup>();
        row->isVertical = false;
        return row;
    }
    static void Layout(const GroupRef& group, float width, float height)
    {
        group->CalcWidth();
        group->SetHorizontal(0, width);
        group->CalcHeight();
        group->SetVertical(0, height);
    }
};

TEST_F(GUILayoutEntryTest, NeighbouringMarginsCollapseIntoTheLargerOne)
{
    GroupRef row = Row();
    EntryRef a = Entry(20, MarginStyle(0, 4));
    EntryRef b = Entry(30, MarginStyle(6, 0));
    row->Add(a);
    row->Add(b);
    Layout(row, 200, 50);
    EXPECT_FLOAT_EQ(56.0f, row->minWidth);
    EXPECT_FLOAT_EQ(0.0f, a->rect.m_XMin);
    EXPECT_FLOAT_EQ(26.0f, b->rect.m_XMin);

    // A style-less column hands the smallest left margin outward.
    GroupRef column = zx::New<api::GUILayoutGroup>();
    column->Add(Entry(20, MarginStyle(2, 0)));
    column->Add(Entry(20, MarginStyle(5, 0)));
    column->CalcWidth();
    EXPECT_EQ(2, column->get_margin()->get_left());
}

TEST_F(GUILayoutEntryTest, StretchWeightsShareTheRemainderAndHandedOutPositionsRound)
{
    GroupRef row = Row();
    EntryRef heavy = Entry(0, MarginStyle(0, 0, true));
    EntryRef light = Entry(0, MarginStyle(0, 0, true));
    heavy->stretchWidth = 10000;
    row->Add(heavy);
    row->Add(light);
    Layout(row, 10001, 20);
    EXPECT_FLOAT_EQ(10000.0f, heavy->rect.m_Width);
    EXPECT_FLOAT_EQ(1.0f, light->rect.m_Width);
    EXPECT_FLOAT_EQ(10000.0f, light->rect.m_XMin);

    struct Case
    {
        float start, expected;
    };
    for (Case c : {Case{2.5f, 3.0f}, Case{-2.5f, -3.0f}, Case{1.4f, 1.0f}})
    {
        GroupRef g = Row();
        EntryRef e = Entry(10, MarginStyle(0, 0));
        g->Add(e);
        g->CalcWidth();
        g->SetHorizontal(c.start, 10);
        EXPECT_FLOAT_EQ(c.expected, e->rect.m_XMin) << c.start;
    }
}

// A toolbar row of 300: what is left after the others goes to the one stretching entry, and an entry with a
// range grows to its maximum and no further, however much room is left.
TEST_F(GUILayoutEntryTest, ALoneStretchingEntryTakesTheRestAndARangeStopsAtItsMaximum)
{
    struct Case
    {
        const char* name;
        float min, max;
        float expectedWidth;
    };
    for (Case c : {Case{"a fixed button", 100, 100, 100}, Case{"a 50 to 80 range", 50, 80, 80}})
    {
        GroupRef row = Row();
        EntryRef button = zx::New<api::GUILayoutEntry>(c.min, c.max, 10.0f, 10.0f, MarginStyle(0, 0));
        EntryRef field = Entry(0, MarginStyle(0, 0, true));
        row->Add(button);
        row->Add(field);
        Layout(row, 300, 20);
        EXPECT_FLOAT_EQ(c.expectedWidth, button->rect.m_Width) << c.name;
        EXPECT_FLOAT_EQ(c.expectedWidth, field->rect.m_XMin) << c.name;
        EXPECT_FLOAT_EQ(300.0f - c.expectedWidth, field->rect.m_Width) << c.name;
    }

    // A maximum width given to an entry of a stretching style ends its stretch: it stays at 60.
    zx::Ref<api::GUILayoutOptions> options = api::GUILayoutOptions::From(
        {zx::New<api::GUILayoutOption>(OptionType::maxWidth, zx::Box(60.0f))});
    GroupRef row = Row();
    EntryRef capped = zx::New<api::GUILayoutEntry>(0.0f, 0.0f, 10.0f, 10.0f, MarginStyle(0, 0, true), options);
    row->Add(capped);
    Layout(row, 300, 20);
    EXPECT_FLOAT_EQ(60.0f, capped->rect.m_Width);
}

// A row of buttons 20 high with margins of 4 above and below is 20 high itself: the margins go around the
// row, handed up as its own, and the buttons stand inside its height.
TEST_F(GUILayoutEntryTest, ARowIsAsHighAsItsTallestChildWithTheMarginsAroundIt)
{
    zx::Ref<api::GUIStyle> button = zx::New<api::GUIStyle>();
    button->get_margin()->set_top(4);
    button->get_margin()->set_bottom(4);
    GroupRef row = Row();
    EntryRef a = zx::New<api::GUILayoutEntry>(30.0f, 30.0f, 20.0f, 20.0f, button);
    EntryRef b = zx::New<api::GUILayoutEntry>(30.0f, 30.0f, 12.0f, 20.0f, button);
    row->Add(a);
    row->Add(b);
    row->CalcWidth();
    row->CalcHeight();
    EXPECT_FLOAT_EQ(20.0f, row->minHeight);
    EXPECT_FLOAT_EQ(20.0f, row->maxHeight);
    EXPECT_EQ(4, row->get_margin()->get_top());
    EXPECT_EQ(4, row->get_margin()->get_bottom());
    row->SetHorizontal(0, 100);
    row->SetVertical(10, 20);
    EXPECT_FLOAT_EQ(10.0f, a->rect.m_YMin);
    EXPECT_FLOAT_EQ(20.0f, a->rect.m_Height);
}

TEST_F(GUILayoutEntryTest, AColumnClampsANonStretchingChildAndAnEmptyGroupMeasuresAsItsPadding)
{
    GroupRef screen = zx::New<api::GUILayoutGroup>();
    EntryRef label = Entry(120, MarginStyle(0, 0));
    screen->Add(label);
    Layout(screen, 320, 240);
    EXPECT_FLOAT_EQ(120.0f, label->rect.m_Width);

    zx::Ref<api::GUIStyle> padded = zx::New<api::GUIStyle>();
    padded->get_padding()->set_left(3);
    padded->get_padding()->set_right(4);
    GroupRef empty = zx::New<api::GUILayoutGroup>(padded, zx::Ref<api::GUILayoutOptions>());
    empty->CalcWidth();
    EXPECT_FLOAT_EQ(7.0f, empty->minWidth);
    EXPECT_FLOAT_EQ(7.0f, empty->maxWidth);
    empty->SetVertical(5, 9);
    EXPECT_FLOAT_EQ(5.0f, empty->rect.m_YMin);
    EXPECT_FLOAT_EQ(9.0f, empty->rect.m_Height);

    // With a child the padding comes on both sides of the child's width.
    GroupRef column = zx::New<api::GUILayoutGroup>(padded, zx::Ref<api::GUILayoutOptions>());
    column->Add(Entry(40, MarginStyle(0, 0)));
    column->CalcWidth();
    EXPECT_FLOAT_EQ(47.0f, column->minWidth);
    EXPECT_FLOAT_EQ(47.0f, column->maxWidth);
}

// An entry stretches along an axis where its style stretches and fixes no size.
TEST_F(GUILayoutEntryTest, AStyleStretchesItsEntryAlongEachAxisItDoesNotFix)
{
    const struct
    {
        bool stretchWidth;
        float fixedWidth;
        bool stretchHeight;
        float fixedHeight;
        int width, height;
    } cases[] = {
        {true, 0, true, 0, 1, 1}, {true, 8, true, 0, 0, 1}, {true, 0, true, 8, 1, 0}, {false, 0, false, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        zx::Ref<api::GUIStyle> style = zx::New<api::GUIStyle>();
        style->set_stretchWidth(c.stretchWidth);
        style->set_stretchHeight(c.stretchHeight);
        static_cast<::GUIStyle*>(style->m_Ptr)->m_FixedWidth = c.fixedWidth;
        static_cast<::GUIStyle*>(style->m_Ptr)->m_FixedHeight = c.fixedHeight;
        EntryRef entry = zx::New<api::GUILayoutEntry>(10.0f, 10.0f, 10.0f, 10.0f, style);
        EXPECT_EQ(c.width, entry->stretchWidth) << c.fixedWidth << " " << c.fixedHeight;
        EXPECT_EQ(c.height, entry->stretchHeight) << c.fixedWidth << " " << c.fixedHeight;
    }
}

// A word-wrapped entry measures what its options leave open: a set maximum stays, the minimum is measured.
TEST_F(GUILayoutEntryTest, AWordWrappedEntryKeepsASetMaximumAndMeasuresTheRest)
{
    zx::AddInternalCall("VeltoEngine.GUIStyle::Internal_CalcMinMaxWidth",
                        reinterpret_cast<const void*>(+[](intptr_t, zx::Object*, float& min, float& max) {
                            min = 20;
                            max = 90;
                        }));
    api::ScriptCall::ForgetAllResolutions();
    zx::Ref<api::GUILayoutOptions> options = api::GUILayoutOptions::From(
        {zx::New<api::GUILayoutOption>(OptionType::maxWidth, zx::Box(60.0f))});
    zx::Ref<api::GUIWordWrapSizer> sized = zx::New<api::GUIWordWrapSizer>(
        zx::New<api::GUIStyle>(), zx::New<api::GUIContent>(zx::Str("words")), options);
    sized->CalcWidth();
    EXPECT_FLOAT_EQ(20.0f, sized->minWidth);
    EXPECT_FLOAT_EQ(60.0f, sized->maxWidth);
    zx::Ref<api::GUIWordWrapSizer> measured = zx::New<api::GUIWordWrapSizer>(
        zx::New<api::GUIStyle>(), zx::New<api::GUIContent>(zx::Str("words")), zx::Ref<api::GUILayoutOptions>());
    measured->CalcWidth();
    EXPECT_FLOAT_EQ(20.0f, measured->minWidth);
    EXPECT_FLOAT_EQ(90.0f, measured->maxWidth);
    RegisterAllInternalCalls();
    api::ScriptCall::ForgetAllResolutions();
}

TEST_F(GUILayoutEntryTest, OptionsClampEachOtherAndWidthOptionsMarkTheHeight)
{
    auto option = [](OptionType type, zx::Ref<zx::Object> value) {
        return zx::New<api::GUILayoutOption>(type, value);
    };
    zx::Ref<api::GUILayoutOptions> options = api::GUILayoutOptions::From(
        {option(OptionType::minWidth, zx::Box(50.0f)), option(OptionType::maxWidth, zx::Box(30.0f)),
         option(OptionType::spacing, zx::Box(int32_t(4)))});
    GroupRef group = zx::New<api::GUILayoutGroup>(api::GUIStyle::get_none(), options);
    EXPECT_FLOAT_EQ(30.0f, group->minWidth);
    EXPECT_FLOAT_EQ(30.0f, group->maxWidth);
    EXPECT_EQ(0, group->stretchWidth);
    EXPECT_TRUE(group->userSpecifiedHeight);
    EXPECT_FALSE(group->userSpecifiedWidth);
    EXPECT_FLOAT_EQ(4.0f, group->spacing);

    zx::Ref<api::GUILayoutOptions> wrong =
        api::GUILayoutOptions::From({option(OptionType::fixedWidth, zx::Box(int32_t(3)))});
    EXPECT_EQ("System.InvalidCastException", ScriptExceptionOf([&] {
                  zx::New<api::GUILayoutEntry>(0.0f, 0.0f, 0.0f, 0.0f, api::GUIStyle::get_none(), wrong);
              }).substr(0, 27));
}

TEST_F(GUILayoutEntryTest, GetNextPastTheLastChildNamesTheEvent)
{
    GroupRef group = zx::New<api::GUILayoutGroup>();
    group->Add(Entry(1, MarginStyle(0, 0)));
    group->GetNext();
    GUIState& state = GetGUIState();
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    state.SetEvent(repaint);
    EXPECT_EQ("System.ArgumentException: Getting control 1's position in a group with only 1 controls when doing "
              "Repaint\nAborting",
              ScriptExceptionOf([&] { group->GetNext(); }));
    group->ResetCursor();
    EXPECT_TRUE(group->GetNext());

    // The last named type, and types no name covers, which are given as their number.
    const struct
    {
        int type;
        const char* named;
    } types[] = {{InputEvent::kMouseDown, "MouseDown"}, {16, "ContextClick"}, {17, "17"}, {1000, "1000"}, {-1, "-1"}};
    for (const auto& t : types)
    {
        InputEvent event;
        event.type = t.type;
        state.SetEvent(event);
        EXPECT_EQ(std::string("System.ArgumentException: Getting control 1's position in a group with only 1 controls "
                              "when doing ") + t.named + "\nAborting",
                  ScriptExceptionOf([&] { group->GetNext(); }));
    }
}
TEST_F(GUILayoutEntryTest, AScrollGroupAsksForAtMost32UnlessItsCallerSetAMinimum)
{
    zx::Ref<api::GUIScrollGroup> scroll = zx::New<api::GUIScrollGroup>();
    scroll->horizontalScrollbar = zx::New<api::GUIStyle>();
    scroll->verticalScrollbar = zx::New<api::GUIStyle>();
    scroll->Add(Entry(200, MarginStyle(0, 0)));
    scroll->CalcWidth();
    EXPECT_FLOAT_EQ(32.0f, scroll->minWidth);
    EXPECT_FLOAT_EQ(200.0f, scroll->calcMinWidth);
    // Narrower than its contents: the contents keep their width and a horizontal bar is needed.
    scroll->SetHorizontal(0, 100);
    EXPECT_TRUE(scroll->needsHorizontalScrollbar);
    EXPECT_FLOAT_EQ(200.0f, scroll->clientWidth);
    EXPECT_FLOAT_EQ(100.0f, scroll->rect.m_Width);

    zx::Ref<api::GUIScrollGroup> sized = zx::New<api::GUIScrollGroup>();
    sized->Add(Entry(200, MarginStyle(0, 0)));
    sized->minWidth = 150;
    sized->CalcWidth();
    EXPECT_FLOAT_EQ(150.0f, sized->minWidth);
}

// Contents wider than the view need a horizontal bar 15 high with a margin of 3 above it: those 18 come off
// the height the contents are given.
TEST_F(GUILayoutEntryTest, AHorizontalBarAndTheMarginAboveItComeOffTheContentsHeight)
{
    zx::Ref<api::GUIScrollGroup> scroll = zx::New<api::GUIScrollGroup>();
    scroll->horizontalScrollbar = zx::New<api::GUIStyle>();
    scroll->verticalScrollbar = zx::New<api::GUIStyle>();
    static_cast<::GUIStyle*>(scroll->horizontalScrollbar->m_Ptr)->m_FixedHeight = 15;
    scroll->horizontalScrollbar->get_margin()->set_top(3);
    scroll->Add(Entry(200, MarginStyle(0, 0)));
    scroll->CalcWidth();
    scroll->SetHorizontal(0, 100);
    ASSERT_TRUE(scroll->needsHorizontalScrollbar);
    scroll->CalcHeight();
    EXPECT_FLOAT_EQ(28.0f, scroll->minHeight) << "the contents' 10 and the bar's 18";
    scroll->SetVertical(0, 100);
    EXPECT_FLOAT_EQ(82.0f, scroll->clientHeight);
    EXPECT_FLOAT_EQ(100.0f, scroll->rect.m_Height);
}
// A view shorter than its column of contents needs a vertical bar 12 wide with a margin of 2 beside it: the
// contents are laid out again 14 narrower, keep their own height, and the view keeps the height it was given.
// Contents that fit need no bar and take the whole view.
TEST_F(GUILayoutEntryTest, AVerticalBarNarrowsTheContentsOnlyWhenTheColumnIsTallerThanTheView)
{
    struct Case
    {
        int rows;
        float viewHeight;
        float clientWidth, clientHeight; // 14 narrower with the vertical bar
    };
    // Each row is 10 high; the column is 100 wide and wants at least 40 of it.
    const Case cases[] = {
        {3, 100, 100, 100},
        {10, 100, 100, 100}, // exactly as tall as the view
        {11, 100, 86, 110},
        {20, 30, 86, 200},
    };
    for (const Case& c : cases)
    {
        zx::Ref<api::GUIScrollGroup> scroll = zx::New<api::GUIScrollGroup>();
        scroll->horizontalScrollbar = zx::New<api::GUIStyle>();
        scroll->verticalScrollbar = zx::New<api::GUIStyle>();
        static_cast<::GUIStyle*>(scroll->verticalScrollbar->m_Ptr)->m_FixedWidth = 12;
        scroll->verticalScrollbar->get_margin()->set_left(2);
        for (int i = 0; i < c.rows; ++i)
            scroll->Add(zx::New<api::GUILayoutEntry>(40.0f, 1000.0f, 10.0f, 10.0f, MarginStyle(0, 0, true)));
        scroll->CalcWidth();
        scroll->SetHorizontal(0, 100);
        scroll->CalcHeight();
        // Never taller than 32 of its own accord: the rest is scrolled.
        EXPECT_FLOAT_EQ(std::min(32.0f, 10.0f * c.rows), scroll->minHeight) << c.rows;
        scroll->SetVertical(0, c.viewHeight);
        EXPECT_FALSE(scroll->needsHorizontalScrollbar) << c.rows;
        EXPECT_FLOAT_EQ(c.clientWidth, scroll->clientWidth) << c.rows;
        EXPECT_FLOAT_EQ(c.clientHeight, scroll->clientHeight) << c.rows;
        EXPECT_FLOAT_EQ(c.viewHeight, scroll->rect.m_Height) << c.rows;
        EXPECT_FLOAT_EQ(100.0f, scroll->rect.m_Width) << c.rows;
        // The rows follow one another from the top, each as wide as the contents were given.
        const zx::Ref<api::GUILayoutEntry> last = (*scroll->entries)[c.rows - 1];
        EXPECT_FLOAT_EQ(10.0f * (c.rows - 1), last->rect.m_YMin) << c.rows;
        EXPECT_FLOAT_EQ(c.clientWidth, last->rect.m_Width) << c.rows;
    }

    // A maximum width its caller set holds, and the view no longer stretches.
    zx::Ref<api::GUIScrollGroup> capped = zx::New<api::GUIScrollGroup>();
    capped->Add(Entry(200, MarginStyle(0, 0)));
    capped->maxWidth = 150;
    capped->stretchWidth = 1;
    capped->CalcWidth();
    EXPECT_FLOAT_EQ(150.0f, capped->maxWidth);
    EXPECT_EQ(0, capped->stretchWidth);
}
} // namespace
