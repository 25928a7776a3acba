// The text list's history, wrapping, visible window and scrolling.
#include "WidgetKit/Widgets/UITextList.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Interaction/UIProgressBar.h"
#include "WidgetKit/Interaction/UISlider.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIWidgetPivot.h"
#include "WidgetKit/Widgets/ZUDAText.h"

namespace kit
{
namespace
{
// Keeps a bounded list of paragraphs and shows the part of it that fits the label. Add and a
// change of label size lead to Rebuild, which wraps each paragraph, splits it into lines here and
// counts them in mTotalLines; UpdateVisibleText then joins the lines of the current window into
// the label's text. The window is chosen by mScroll, a fraction from 0 (oldest lines) to 1
// (newest). When a scroll bar is attached, set_scrollValue writes to the bar and mScroll follows
// through OnScrollBar; otherwise it is set directly.
zx::Ref<zx::Array<zx::Ref<zx::String>>> SplitLines(const zx::Ref<zx::String>& text)
{
    std::vector<zx::Ref<zx::String>> parts;
    const std::u16string_view all = text.IsNull() ? std::u16string_view() : text->View();
    size_t start = 0;
    // Yields at least one entry, so null or empty text counts as one blank line. "a\n\nb" gives
    // "a", "" and "b", and a trailing newline adds an empty last line.
    for (;;)
    {
        const size_t end = all.find(u'\n', start);
        parts.push_back(zx::String::FromUtf16(all.substr(start, end == std::u16string_view::npos ? all.npos : end - start)));
        if (end == std::u16string_view::npos)
            break;
        start = end + 1;
    }
    zx::Ref<zx::Array<zx::Ref<zx::String>>> lines = zx::Array<zx::Ref<zx::String>>::New(static_cast<int32_t>(parts.size()));
    for (size_t i = 0; i < parts.size(); ++i)
        lines->Data()[i] = parts[i];
    return lines;
}
} // namespace

void UITextList::Paragraph::Describe(zx::ClassBuilder<Paragraph>& b)
{
    b.Field("text", &Paragraph::text).Public();
    b.Field("lines", &Paragraph::lines).Public();
}

void UITextList::Describe(zx::ClassBuilder<UITextList>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/UI/Text List");
    b.Field("textLabel", &UITextList::textLabel).Public();
    b.Field("scrollBar", &UITextList::scrollBar).Public();
    b.Field("style", &UITextList::style).Public();
    b.Field("paragraphHistory", &UITextList::paragraphHistory).Public();
    b.Field("mParagraphs", &UITextList::mParagraphs).Protected().NonSerialized();
    b.Field("mScroll", &UITextList::mScroll).Protected().NonSerialized();
    b.Field("mTotalLines", &UITextList::mTotalLines).Protected().NonSerialized();
    b.Field("mLastWidth", &UITextList::mLastWidth).Protected().NonSerialized();
    b.Field("mLastHeight", &UITextList::mLastHeight).Protected().NonSerialized();
    b.Method<&UITextList::get_isValid>("get_isValid");
    b.Method<&UITextList::get_scrollValue>("get_scrollValue");
    b.Method<&UITextList::set_scrollValue>("set_scrollValue");
    b.Method<&UITextList::get_lineHeight>("get_lineHeight");
    b.Method<&UITextList::get_scrollHeight>("get_scrollHeight");
    b.Method<&UITextList::Clear>("Clear");
    b.Method<static_cast<void (UITextList::*)(zx::Ref<zx::String>)>(&UITextList::Add)>("Add");
    b.Method<static_cast<void (UITextList::*)(zx::Ref<zx::String>, bool)>(&UITextList::Add)>("Add");
    b.Method<&UITextList::OnScroll>("OnScroll");
    b.Method<&UITextList::OnDrag>("OnDrag");
    b.Method<&UITextList::OnScrollBar>("OnScrollBar").Private();
    b.Method<&UITextList::Rebuild>("Rebuild");
    b.Method<&UITextList::UpdateVisibleText>("UpdateVisibleText");
}

void UITextList::Ctor()
{
    style = Style::Text;
    paragraphHistory = 50;
    // Clear, Add and Rebuild use the list without a null check, so it has to exist from
    // construction.
    mParagraphs = zx::New<ParagraphList>();
}

bool UITextList::get_isValid()
{
    return textLabel && textLabel->get_ambigiousFont();
}

void UITextList::set_scrollValue(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    if (!get_isValid() || mScroll == value)
        return;
    // mScroll is left alone here: OnScrollBar, registered on the bar's onChange in Start, copies
    // the value and refreshes the text.
    if (scrollBar)
        scrollBar->set_value(value);
    else
    {
        mScroll = value;
        UpdateVisibleText();
    }
}

float UITextList::get_lineHeight()
{
    return textLabel ? static_cast<float>(textLabel->get_fontSize()) + textLabel->get_effectiveSpacingY() : 20.0f;
}

// Counts lines, not pixels: the number that do not fit. With 30 lines, a label 200 high and a line
// height of 18, 11 fit and the result is 19.
int32_t UITextList::get_scrollHeight()
{
    if (!get_isValid())
        return 0;
    // A line height of 0 or less fits no whole lines: nothing scrolls rather than dividing by zero.
    const float lineHeight = get_lineHeight();
    if (lineHeight <= 0.0f)
        return 0;
    const int32_t maxLines = static_cast<int32_t>(std::floor(static_cast<float>(textLabel->get_height()) / lineHeight));
    return std::max(0, mTotalLines - maxLines);
}

void UITextList::Clear()
{
    mParagraphs->Clear();
    mTotalLines = 0;
    // No wrapping is needed, since a total of 0 makes this blank the label.
    UpdateVisibleText();
}

void UITextList::Add(zx::Ref<zx::String> text, bool)
{
    zx::Ref<Paragraph> ce;
    // A history of 0 or less still keeps the newest paragraph: there is no oldest one to reuse.
    if (mParagraphs->size < std::max(1, paragraphHistory))
        ce = zx::New<Paragraph>();
    else
    {
        // Held in ce before the removal so that the object can be filled again and appended as the
        // newest paragraph.
        ce = (*mParagraphs)[0];
        mParagraphs->RemoveAt(0);
    }
    ce->text = text;
    mParagraphs->Add(ce);
    // Wraps the whole history again, not only the new paragraph. While the label is not valid this
    // does nothing and the text waits in the list.
    Rebuild();
}

void UITextList::OnScroll(float val)
{
    const int32_t sh = get_scrollHeight();
    // The change in lines is val times the line height: 0.1 at height 20 is 2 lines, or 0.2 of the
    // range when 10 lines are hidden. A positive val moves towards older text.
    if (sh != 0)
        set_scrollValue(mScroll - val * get_lineHeight() / static_cast<float>(sh));
}

void UITextList::OnDrag(api::Vector2 delta)
{
    // Zero also covers an invalid label and a line height of 0 or less, so this one test guards
    // both divisions below.
    const int32_t sh = get_scrollHeight();
    if (sh != 0)
        set_scrollValue(mScroll + delta.y / get_lineHeight() / static_cast<float>(sh));
}

void UITextList::OnScrollBar()
{
    if (!UIProgressBar::current)
        return;
    mScroll = UIProgressBar::current->get_value();
    UpdateVisibleText();
}

void UITextList::Start()
{
    if (!textLabel)
        textLabel = GetComponentInChildren<UILabel>();
    // Registered before the starting scroll value is set, so that a value sent through the bar
    // comes back to mScroll.
    if (scrollBar)
        EventDelegate::Add(scrollBar->onChange, EventDelegate::Callback::Bind<&UITextList::OnScrollBar>(zx::Ref<UITextList>(this)));
    if (!textLabel)
        return;
    textLabel->set_overflowMethod(UILabel::Overflow::ClampContent);
    if (style == Style::Chat)
    {
        textLabel->set_pivot(Pivot::BottomLeft);
        set_scrollValue(1.0f);
    }
    else
    {
        textLabel->set_pivot(Pivot::TopLeft);
        set_scrollValue(0.0f);
    }
}

void UITextList::Update()
{
    // The stored size is not updated until the label has a font, so a size difference is still
    // there to trigger Rebuild once it does.
    if (!get_isValid())
        return;
    if (textLabel->get_width() != mLastWidth || textLabel->get_height() != mLastHeight)
    {
        mLastWidth = textLabel->get_width();
        mLastHeight = textLabel->get_height();
        Rebuild();
    }
}

void UITextList::Rebuild()
{
    if (!get_isValid())
        return;
    textLabel->UpdateZUDAText();
    // The wrap works on shared ZUDAText settings. The height is raised after the label's settings
    // are loaded, so that history longer than the label is still wrapped in full.
    ZUDAText::rectHeight = 1000000;
    ZUDAText::regionHeight = 1000000;
    mTotalLines = 0;
    for (int32_t i = 0; i < mParagraphs->size; ++i)
    {
        zx::Ref<Paragraph> p = (*mParagraphs)[i];
        zx::Ref<zx::String> wrapped;
        ZUDAText::WrapText(p->text.IsNull() ? zx::String::Empty() : p->text, wrapped);
        p->lines = SplitLines(wrapped);
        mTotalLines += p->lines->GetLength();
    }
    // The bar size is the visible share: 40 lines with 30 hidden give 0.25. It needs the finished
    // total, because get_scrollHeight reads mTotalLines. Other kinds of progress bar have no size
    // to set.
    if (zx::Ref<UIScrollBar> bar = zx::As<UIScrollBar>(scrollBar))
        bar->set_barSize(mTotalLines == 0 ? 1.0f : 1.0f - static_cast<float>(get_scrollHeight()) / static_cast<float>(mTotalLines));
    UpdateVisibleText();
}

void UITextList::UpdateVisibleText()
{
    if (!get_isValid())
        return;
    if (mTotalLines == 0)
    {
        textLabel->set_text(zx::String::Empty());
        return;
    }
    const float lineHeight = get_lineHeight();
    // With a line height of 0 or less all lines are shown, which agrees with get_scrollHeight
    // reporting nothing to scroll.
    int32_t maxLines = lineHeight > 0.0f ? static_cast<int32_t>(std::floor(static_cast<float>(textLabel->get_height()) / lineHeight))
                                         : mTotalLines;
    const int32_t offset = std::max(0, mTotalLines - maxLines);
    // Rounds to a whole line: mScroll 0.5 with 19 hidden lines is 9.5, so 10 lines are skipped and
    // the window starts at the eleventh.
    int32_t skip = std::max(0, static_cast<int32_t>(std::round(mScroll * static_cast<float>(offset))));
    std::u16string result;
    for (int32_t i = 0; i < mParagraphs->size && maxLines > 0; ++i)
    {
        zx::Ref<Paragraph> p = (*mParagraphs)[i];
        // A paragraph added while the label was not valid has no lines until the next Rebuild and
        // is passed over.
        for (int32_t j = 0; !p->lines.IsNull() && j < p->lines->GetLength() && maxLines > 0; ++j)
        {
            if (skip > 0)
            {
                --skip;
                continue;
            }
            if (!result.empty())
                result += u'\n';
            if (zx::Ref<zx::String> line = p->lines->Data()[j])
                result += line->View();
            --maxLines;
        }
    }
    textLabel->set_text(zx::String::FromUtf16(result));
}
} // namespace kit
