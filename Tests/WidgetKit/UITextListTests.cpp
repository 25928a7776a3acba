// The text list: bounded history, the chat window's scroll positions, long paragraphs, wheel scrolling, the
// empty list with its scroll bar, and the degenerate history and line height settings.
#include <gtest/gtest.h>

#include <string>

#include <algorithm>

#include "Tests/WidgetKit/KitTextFixture.h"
#include "WidgetKit/Interaction/UISlider.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UITextList.h"

namespace
{
using kit::UILabel;
using kit::UITextList;

class UITextListTest : public KitTextFixture
{
protected:
    void SetUp() override
    {
        KitTextFixture::SetUp();
        m_Panel = NewObject("Panel")->AddComponent<kit::UIPanel>();
    }
    void TearDown() override
    {
        m_Panel = nullptr;
        KitTextFixture::TearDown();
    }

    // A list over a label 400 wide with room for `rows` lines of 20 (font size 16, spacing 4); the label is
    // found among the children.
    zx::Ref<UITextList> NewList(UITextList::Style style, int32_t rows, zx::Ref<kit::UIProgressBar> bar = nullptr)
    {
        zx::Ref<api::GameObject> go = NewObject("Chat", m_Panel->get_gameObject());
        zx::Ref<UILabel> label = NewObject("Lines", go)->AddComponent<UILabel>();
        label->set_bitmapFont(MakeBitmapFont());
        label->set_fontSize(16);
        label->set_spacingY(4);
        label->set_overflowMethod(UILabel::Overflow::ResizeFreely);
        label->set_width(400);
        label->set_height(rows * 20);
        zx::Ref<UITextList> list = go->AddComponent<UITextList>();
        list->style = style;
        list->scrollBar = bar;
        list->Start();
        list->Update();
        return list;
    }
    static std::string Shown(const zx::Ref<UITextList>& list) { return zx::ToUtf8(list->textLabel->get_text()); }
    static std::string Lines(int from, int to)
    {
        std::string s;
        for (int i = from; i <= to; ++i)
            s += (s.empty() ? "" : "\n") + std::string("line ") + std::to_string(i);
        return s;
    }
    static void AddLines(const zx::Ref<UITextList>& list, int count)
    {
        for (int i = 1; i <= count; ++i)
            list->Add(zx::Str("line " + std::to_string(i)));
    }

    zx::Ref<kit::UIPanel> m_Panel;
};

TEST_F(UITextListTest, HistoryDropsTheOldestParagraph)
{
    zx::Ref<UITextList> list = NewList(UITextList::Style::Text, 100);
    AddLines(list, 51);
    EXPECT_EQ(list->ParagraphCount(), 50);
    EXPECT_EQ(list->TotalLines(), 50);
    EXPECT_EQ(Shown(list).substr(0, 7), "line 2\n");
}

TEST_F(UITextListTest, ChatWindowFollowsTheScrollPosition)
{
    zx::Ref<UITextList> list = NewList(UITextList::Style::Chat, 10);
    EXPECT_EQ(list->textLabel->get_pivot(), kit::Pivot::BottomLeft);
    EXPECT_EQ(list->textLabel->get_overflowMethod(), UILabel::Overflow::ClampContent);
    AddLines(list, 30);
    EXPECT_EQ(Shown(list), Lines(21, 30));
    list->set_scrollValue(0.0f);
    EXPECT_EQ(Shown(list), Lines(1, 10));
    list->set_scrollValue(0.5f);
    EXPECT_EQ(Shown(list), Lines(11, 20));
    list->set_scrollValue(7.0f);
    EXPECT_FLOAT_EQ(list->get_scrollValue(), 1.0f);
    EXPECT_EQ(Shown(list), Lines(21, 30));

    // The wheel: 0.1 of a line height of 20 over 20 hidden lines is a tenth of the range.
    list->set_scrollValue(0.5f);
    list->OnScroll(0.1f);
    EXPECT_NEAR(list->get_scrollValue(), 0.4f, 1e-5f);
    // Dragging up by two lines moves down two of the twenty hidden lines.
    list->OnDrag(api::Vector2(0.0f, 40.0f));
    EXPECT_NEAR(list->get_scrollValue(), 0.5f, 1e-5f);
}

TEST_F(UITextListTest, LongParagraphKeepsAllItsLines)
{
    zx::Ref<UITextList> list = NewList(UITextList::Style::Text, 3);
    EXPECT_EQ(list->textLabel->get_pivot(), kit::Pivot::TopLeft);
    // Forty numbered words wrap into several lines of 400 pixels.
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += (text.empty() ? "" : " ") + std::string("word") + std::to_string(i);
    list->Add(zx::Str(text));
    EXPECT_GT(list->TotalLines(), 3);
    const std::string shown = Shown(list);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 2);
    list->set_scrollValue(1.0f);
    EXPECT_NE(Shown(list), shown);
}

TEST_F(UITextListTest, EmptyListShowsNothingWithAFullBar)
{
    zx::Ref<kit::UIScrollBar> bar = NewObject("Bar", m_Panel->get_gameObject())->AddComponent<kit::UIScrollBar>();
    bar->set_barSize(0.25f);
    zx::Ref<UITextList> list = NewList(UITextList::Style::Chat, 10, bar);
    list->Add(zx::Str("only"));
    list->Clear();
    EXPECT_EQ(Shown(list), "");
    list->Update(); // a rebuild with nothing in it
    list->textLabel->set_height(100);
    list->Update();
    EXPECT_FLOAT_EQ(bar->get_barSize(), 1.0f);

    // With 30 lines in room for 5, 25 are hidden: the bar shows a sixth; moving it moves the window.
    AddLines(list, 30);
    EXPECT_NEAR(bar->get_barSize(), 1.0f / 6.0f, 1e-5f);
    bar->set_value(0.0f);
    EXPECT_EQ(Shown(list), Lines(1, 5));
}

TEST_F(UITextListTest, DegenerateSettingsStaySafe)
{
    zx::Ref<UITextList> list = NewList(UITextList::Style::Text, 10);
    list->paragraphHistory = 0;
    list->Add(zx::Str("first"));
    list->Add(zx::Str("second"));
    EXPECT_EQ(list->ParagraphCount(), 1);
    EXPECT_EQ(Shown(list), "second");

    // A line height of 0 (font size 0, no spacing) scrolls nothing and shows every line.
    list->paragraphHistory = 50;
    list->textLabel->set_fontSize(0);
    list->textLabel->set_spacingY(0);
    AddLines(list, 3);
    list->OnScroll(1.0f);
    list->OnDrag(api::Vector2(0.0f, 10.0f));
    EXPECT_FLOAT_EQ(list->get_scrollValue(), 0.0f);

    // Without a label nothing is shown, but the history still works.
    zx::Ref<UITextList> bare = NewObject("Bare")->AddComponent<UITextList>();
    bare->Start();
    bare->Add(zx::Str("kept"));
    bare->Add(zx::Str(""));
    bare->set_scrollValue(0.5f);
    EXPECT_EQ(bare->ParagraphCount(), 2);
    EXPECT_FLOAT_EQ(bare->get_scrollValue(), 0.0f);
}
} // namespace
