// UITextList: turns one label into a scrolling list of paragraphs (a chat window, a message log). Each
// paragraph is wrapped to the label's width; the label shows the window of lines that fits its height at
// the scroll position. The history is bounded, and the chat style grows from the bottom.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "WidgetKit/Internal/BetterList.h"

namespace kit
{
class UILabel;
class UIProgressBar;

class UITextList : public api::DuruZizezodov
{
public:
    enum class Style : int32_t
    {
        Text = 0,
        Chat = 1,
    };

    // One added text and its wrapped lines.
    class Paragraph : public zx::Object
    {
    public:
        static void Describe(zx::ClassBuilder<Paragraph>& b);
        void Ctor() {}

        zx::Ref<zx::String> text;
        zx::Ref<zx::Array<zx::Ref<zx::String>>> lines;
    };
    using ParagraphList = BetterList<zx::Ref<Paragraph>>;

    static void Describe(zx::ClassBuilder<UITextList>& b);
    void Ctor();

    bool get_isValid();
    float get_scrollValue() { return mScroll; }
    void set_scrollValue(float value);

    void Clear();
    void Add(zx::Ref<zx::String> text) { Add(text, true); }
    void OnScroll(float val);
    void OnDrag(api::Vector2 delta);

    void Start();
    void Update();

    int32_t ParagraphCount() { return mParagraphs->size; }
    int32_t TotalLines() { return mTotalLines; }

    zx::Ref<UILabel> textLabel;
    zx::Ref<UIProgressBar> scrollBar;
    Style style;
    int32_t paragraphHistory;

protected:
    float get_lineHeight();
    int32_t get_scrollHeight();
    void Add(zx::Ref<zx::String> text, bool updateVisible);
    void Rebuild();
    void UpdateVisibleText();

    zx::Ref<ParagraphList> mParagraphs;
    float mScroll;
    int32_t mTotalLines;
    int32_t mLastWidth;
    int32_t mLastHeight;

private:
    void OnScrollBar();
};
} // namespace kit
