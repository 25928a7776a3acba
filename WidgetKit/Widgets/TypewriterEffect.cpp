// The typewriter's reveal steps, fading, completion and finishing at once.
#include "WidgetKit/Widgets/TypewriterEffect.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "Runtime/Export/ScriptApi/GameObject.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Internal/RealTime.h"
#include "WidgetKit/Tweens/UITweener.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/ZUDAText.h"

namespace kit
{
namespace
{
// Real time, or the tween test clock's unscaled time when a test drives it.
float TypewriterNow()
{
    // TypewriterDelta makes the same choice, so the reveal schedule and the fades run on one
    // clock.
    const UITweener::TestClock& clock = UITweener::Clock();
    return clock.active ? clock.unscaledTime : RealTime::get_time();
}

float TypewriterDelta()
{
    const UITweener::TestClock& clock = UITweener::Clock();
    return clock.active ? clock.unscaledDeltaTime : RealTime::get_deltaTime();
}

bool EndsSentence(char16_t c)
{
    return c == u'.' || c == u'!' || c == u'?';
}
} // namespace

zx::Ref<TypewriterEffect> TypewriterEffect::current;

void TypewriterEffect::DescribeFadeEntry(zx::ClassBuilder<FadeEntry>& b)
{
    b.Field("index", &FadeEntry::index).Public();
    b.Field("text", &FadeEntry::text).Public();
    b.Field("alpha", &FadeEntry::alpha).Public();
}

void TypewriterEffect::Describe(zx::ClassBuilder<TypewriterEffect>& b)
{
    // Update uses the result of GetComponent without a null test, so it depends on this
    // requirement for a label on the same object.
    b.Attribute<api::RequireComponent>(zx::ClassOf<UILabel>());
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Typewriter Effect");
    b.Static("current", &TypewriterEffect::current);
    b.Field("charsPerSecond", &TypewriterEffect::charsPerSecond).Public();
    b.Field("fadeInTime", &TypewriterEffect::fadeInTime).Public();
    b.Field("delayOnPeriod", &TypewriterEffect::delayOnPeriod).Public();
    b.Field("delayOnNewLine", &TypewriterEffect::delayOnNewLine).Public();
    b.Field("scrollView", &TypewriterEffect::scrollView).Public();
    b.Field("keepFullDimensions", &TypewriterEffect::keepFullDimensions).Public();
    b.Field("onFinished", &TypewriterEffect::onFinished).Public();
    b.Field("mLabel", &TypewriterEffect::mLabel).NonSerialized();
    b.Field("mFullText", &TypewriterEffect::mFullText).NonSerialized();
    b.Field("mCurrentOffset", &TypewriterEffect::mCurrentOffset).NonSerialized();
    b.Field("mNextChar", &TypewriterEffect::mNextChar).NonSerialized();
    b.Field("mReset", &TypewriterEffect::mReset).NonSerialized();
    b.Field("mActive", &TypewriterEffect::mActive).NonSerialized();
    b.Field("mFade", &TypewriterEffect::mFade).NonSerialized();
    b.Method<&TypewriterEffect::get_isActive>("get_isActive");
    b.Method<&TypewriterEffect::ResetToBeginning>("ResetToBeginning");
    b.Method<&TypewriterEffect::Finish>("Finish");
}

void TypewriterEffect::Ctor()
{
    // At 20 characters per second each character takes 0.05 seconds, before any pause is added.
    charsPerSecond = 20;
    onFinished = zx::New<EventDelegate::List>();
    mFullText = zx::String::Empty();
    mReset = true;
    mFade = zx::New<FadeList>();
}

void TypewriterEffect::OnEnable()
{
    // The label is not read here. mReset defers that to the next Update, which fetches the
    // component and captures its text.
    mReset = true;
    mActive = true;
}

void TypewriterEffect::ResetToBeginning()
{
    // Finishing first puts the full text back on a half-revealed label, so the Update call below
    // captures the whole text and not the part shown so far. For an active effect this also runs
    // the onFinished callbacks.
    Finish();
    mReset = true;
    mActive = true;
    // Zero means nothing is scheduled yet, so RevealDue starts counting from the current time and
    // the first character appears within this call.
    mNextChar = 0.0f;
    mCurrentOffset = 0;
    Update();
}

void TypewriterEffect::Finish()
{
    if (!mActive)
        return;
    // Cleared before the callbacks run, so a callback that calls Finish again returns at once.
    mActive = false;
    // While a reset is pending, mLabel and mFullText have not been captured for this run, so the
    // label is left alone and only the callbacks run.
    if (!mReset)
    {
        mCurrentOffset = mFullText->GetLength();
        mFade->Clear();
        mLabel->set_text(mFullText);
        if (keepFullDimensions && scrollView)
            scrollView->UpdatePosition();
    }
    RunFinished();
}

void TypewriterEffect::RunFinished()
{
    current = zx::Ref<TypewriterEffect>(this);
    // The destructor clears current even when a callback throws, so it is set only while callbacks
    // run.
    struct ClearCurrentTypewriter
    {
        ~ClearCurrentTypewriter() { TypewriterEffect::current = nullptr; }
    } clear;
    EventDelegate::Execute(onFinished);
}

zx::Ref<zx::String> TypewriterEffect::RevealedText()
{
    zx::Ref<zx::String> shown = mFullText->Substring(0, mCurrentOffset);
    if (!keepFullDimensions)
        return shown;
    // The zero alpha tag hides the rest but keeps it in the layout: "Hello" at offset 2 becomes
    // "He[00]llo".
    return zx::String::Concat({shown, zx::Str("[00]"), mFullText->Substring(mCurrentOffset)});
}

// Captures the text if a reset is pending, reveals what is due, then either advances the fades or
// completes. Completion needs an empty fade list, so the callbacks wait until the last piece is
// fully opaque.
void TypewriterEffect::Update()
{
    if (!mActive)
        return;
    if (mReset)
    {
        mCurrentOffset = 0;
        mReset = false;
        mLabel = GetComponent<UILabel>();
        mFullText = mLabel->get_processedText();
        if (mFullText.IsNull())
            mFullText = zx::String::Empty();
        if (mFade.IsNull())
            mFade = zx::New<FadeList>();
        mFade->Clear();
        // With full dimensions kept, the text's size does not grow during the reveal, so one
        // update of the scroll view here replaces the update after each step.
        if (keepFullDimensions && scrollView)
            scrollView->UpdatePosition();
    }
    RevealDue(TypewriterNow());
    if (mFade->size != 0)
        Fade(TypewriterDelta());
    else if (mCurrentOffset == mFullText->GetLength())
    {
        RunFinished();
        mActive = false;
    }
}

void TypewriterEffect::RevealDue(float now)
{
    const int32_t length = mFullText->GetLength();
    // One call may reveal several characters to make up for a long frame. With a delay of 0.05,
    // mNextChar at 10.00 and now at 10.12, three steps run and mNextChar ends near 10.15.
    while (mCurrentOffset < length && mNextChar <= now)
    {
        const int32_t last = mCurrentOffset;
        // Keeps the division below away from zero and negative rates; the corrected value is
        // stored in the public field.
        if (charsPerSecond < 1)
            charsPerSecond = 1;
        // Each successful parse moves mCurrentOffset past one markup symbol, so adjacent symbols
        // are skipped together and take no time of their own. last still points before them, which
        // puts the markup into the fading piece.
        while (ZUDAText::ParseSymbol(mFullText, mCurrentOffset))
        {
        }
        ++mCurrentOffset;
        // Happens when markup ends the text and no character follows it. Clamping keeps later
        // Substring calls in range and lets Update's test for equality with the length succeed.
        if (mCurrentOffset > length)
        {
            mCurrentOffset = length;
            break;
        }
        // The pause follows the character this step revealed, not markup skipped ahead of it.
        const int32_t shown = mCurrentOffset - 1;
        const char16_t c = (*mFullText)[shown];
        // A sentence mark earns its pause only at the end of the text or before a space or control
        // character. At 20 characters per second and a delayOnPeriod of 0.5, the full stop in "Hi.
        // You" waits 0.55 seconds, while the one in "3.14" waits 0.05.
        float delay = 1.0f / static_cast<float>(charsPerSecond);
        if (c == u'\n')
            delay += delayOnNewLine;
        else if ((shown + 1 == length || (*mFullText)[shown + 1] <= u' ') && EndsSentence(c))
            delay += delayOnPeriod;
        // Adding to the scheduled time instead of now keeps the average rate independent of the
        // frame rate.
        mNextChar = (mNextChar == 0.0f ? now : mNextChar) + delay;

        if (fadeInTime != 0.0f)
        {
            // The label is not written here: the list is now non-empty, so Update calls Fade
            // straight afterwards and that builds the text.
            FadeEntry entry;
            entry.index = last;
            entry.text = mFullText->Substring(last, mCurrentOffset - last);
            entry.alpha = 0.0f;
            mFade->Add(entry);
        }
        else
        {
            mLabel->set_text(RevealedText());
            if (!keepFullDimensions && scrollView)
                scrollView->UpdatePosition();
        }
    }
}

void TypewriterEffect::Fade(float delta)
{
    // Removal moves the next entry into slot i, so i advances only when the entry stays. With a
    // fadeInTime of 0.5 and a delta of 0.25, a piece gains 0.5 per call and leaves on its second.
    for (int32_t i = 0; i < mFade->size;)
    {
        FadeEntry& entry = (*mFade)[i];
        entry.alpha += delta / fadeInTime;
        if (entry.alpha < 1.0f)
            ++i;
        else
            mFade->RemoveAt(i);
    }
    if (mFade->size == 0)
    {
        mLabel->set_text(RevealedText());
        return;
    }
    // Pieces are added in text order and gain alpha equally, so the oldest leave first. Everything
    // before the first remaining entry is therefore fully shown, and the entries continue from
    // there without gaps up to mCurrentOffset.
    zx::Ref<zx::String> text = mFullText->Substring(0, (*mFade)[0].index);
    for (int32_t i = 0; i < mFade->size; ++i)
    {
        const FadeEntry& entry = (*mFade)[i];
        text = zx::String::Concat({text, zx::Str("["), ZUDAText::EncodeAlpha(entry.alpha), zx::Str("]"), entry.text});
    }
    if (keepFullDimensions)
        text = zx::String::Concat({text, zx::Str("[00]"), mFullText->Substring(mCurrentOffset)});
    mLabel->set_text(text);
}

void TypewriterEffect::ResetForTests()
{
    current = nullptr;
}
} // namespace kit
