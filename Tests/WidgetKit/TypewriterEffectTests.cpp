// The typewriter: reveal timing, pauses after sentences and line breaks, markup, fading, full dimensions,
// finishing and restarting, and running on real time while the game's time scale is 0.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Tests/WidgetKit/KitEventScripts.h"
#include "Tests/WidgetKit/KitTextFixture.h"
#include "WidgetKit/Widgets/TypewriterEffect.h"
#include "WidgetKit/Tweens/UITweener.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/ZUDAText.h"

namespace
{
using kit::EventDelegate;
using kit::TypewriterEffect;
using kit::UILabel;
using kittest::Calls;

// Records whether `current` was set while the callback ran; the reveal test checks that it is null
// again afterwards.
void NoteFinished()
{
    Calls().push_back(TypewriterEffect::current ? "finished" : "finished without current");
}

class TypewriterEffectTest : public KitTextFixture
{
protected:
    void SetUp() override
    {
        KitTextFixture::SetUp();
        kittest::RegisterKitEventScripts();
        Calls().clear();
        m_WasPlaying = IsWorldPlaying();
        SetIsWorldPlaying(true);
        kit::UITweener::Clock().active = true;
        m_Panel = NewObject("Panel")->AddComponent<kit::UIPanel>();
    }
    void TearDown() override
    {
        m_Panel = nullptr;
        m_Label = nullptr;
        kit::UITweener::ResetForTests();
        SetIsWorldPlaying(m_WasPlaying);
        KitTextFixture::TearDown();
    }

    zx::Ref<UILabel> NewLabel(const char* text)
    {
        zx::Ref<UILabel> l = NewObject("Label", m_Panel->get_gameObject())->AddComponent<UILabel>();
        l->set_bitmapFont(MakeBitmapFont());
        l->set_overflowMethod(UILabel::Overflow::ResizeFreely);
        l->set_text(zx::Str(text));
        return l;
    }
    // Sets the text before the effect is added and calls OnEnable by hand once the rate and
    // callback are in place. The first At makes the first reveal, so a test may still change
    // delays or fade time in between.
    zx::Ref<TypewriterEffect> NewEffect(const char* text, int32_t cps = 10)
    {
        m_Label = NewLabel(text);
        zx::Ref<TypewriterEffect> tw = m_Label->get_gameObject()->AddComponent<TypewriterEffect>();
        tw->charsPerSecond = cps;
        EventDelegate::Add(tw->onFinished, EventDelegate::Callback::Bind<&NoteFinished>());
        tw->OnEnable();
        return tw;
    }
    // One update at kit time `time`, the frame having taken `delta`; the label's text afterwards.
    std::string At(const zx::Ref<TypewriterEffect>& tw, float time, float delta = 0.1f)
    {
        // unscaledTime decides which characters are due, unscaledDeltaTime how far the fades move.
        // delta is not worked out from time, so a fade test spaces its times by the same 0.1 s.
        kit::UITweener::Clock().unscaledTime = time;
        kit::UITweener::Clock().unscaledDeltaTime = delta;
        tw->Update();
        return zx::ToUtf8(m_Label->get_text());
    }

    zx::Ref<kit::UIPanel> m_Panel;
    zx::Ref<UILabel> m_Label;
    bool m_WasPlaying = false;
};

TEST_F(TypewriterEffectTest, RevealsAtItsRateAndFinishesOnceInTheLastFrame)
{
    // At 10 per second the letters fall due at 1.0, 1.1, 1.2, 1.3 and 1.4. One late update brings
    // out all that are due, so 1.35 shows four. The check at 1.4001 sits just past the due time to
    // stay clear of float rounding.
    zx::Ref<TypewriterEffect> tw = NewEffect("Hello");
    EXPECT_EQ("H", At(tw, 1.0f));
    EXPECT_EQ("Hell", At(tw, 1.35f));
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ("Hell", At(tw, 1.399f));
    EXPECT_EQ("Hello", At(tw, 1.4001f));
    EXPECT_EQ((std::vector<std::string>{"finished"}), Calls());
    EXPECT_FALSE(tw->get_isActive());
    EXPECT_TRUE(TypewriterEffect::current.IsNull());
    At(tw, 2.0f);
    EXPECT_EQ(1u, Calls().size());
}

TEST_F(TypewriterEffectTest, PausesAfterSentencesAndLineBreaks)
{
    struct Case
    {
        const char* text;
        float onPeriod, onNewLine;
        std::vector<std::pair<float, const char*>> frames; // kit time, label text afterwards
    };
    // A pause is added to the normal 0.1 s. In "Hi. Bye" the period comes at 1.2 and the space at
    // 1.2 + 0.1 + 1.0 = 2.3; in the line-break case B comes at 1.1 + 0.1 + 0.5 = 1.7. The period
    // in "3.5" is followed by a digit and earns no pause, so the 5 comes at 1.2.
    const Case cases[] = {
        {"Hi. Bye", 1.0f, 0.0f, {{1.0f, "H"}, {1.2001f, "Hi."}, {2.29f, "Hi."}, {2.3001f, "Hi. "}}},
        {"3.5", 1.0f, 0.0f, {{1.0f, "3"}, {1.1001f, "3."}, {1.2001f, "3.5"}}},
        {"Go!", 1.0f, 0.0f, {{1.0f, "G"}, {1.2001f, "Go!"}}},
        // Markup ahead of the period comes out with it; the pause still follows the period.
        {"Hi[-]. Bye", 1.0f, 0.0f, {{1.0f, "H"}, {1.2001f, "Hi[-]."}, {2.29f, "Hi[-]."}, {2.3001f, "Hi[-]. "}}},
        {"A\nB", 0.0f, 0.5f, {{1.0f, "A"}, {1.1001f, "A\n"}, {1.69f, "A\n"}, {1.7001f, "A\nB"}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        zx::Ref<TypewriterEffect> tw = NewEffect(c.text);
        tw->delayOnPeriod = c.onPeriod;
        tw->delayOnNewLine = c.onNewLine;
        for (const auto& frame : c.frames)
            EXPECT_EQ(frame.second, At(tw, frame.first)) << frame.first;
    }
}

TEST_F(TypewriterEffectTest, MarkupComesOutWithTheNextCharacter)
{
    zx::Ref<TypewriterEffect> tw = NewEffect("[FF0000]ab[-]");
    EXPECT_EQ("[FF0000]a", At(tw, 1.0f));
    EXPECT_EQ("[FF0000]ab", At(tw, 1.1001f));
    EXPECT_TRUE(Calls().empty());
    // The closing tag is the last step: it ends the text and completes it.
    At(tw, 1.2001f);
    EXPECT_EQ((std::vector<std::string>{"finished"}), Calls());
    EXPECT_FALSE(tw->get_isActive());
}

TEST_F(TypewriterEffectTest, FadingCharactersCarryARisingAlphaTag)
{
    zx::Ref<TypewriterEffect> tw = NewEffect("ab");
    tw->fadeInTime = 0.5f;
    // Each update adds 0.1 / 0.5 = 0.2 to a character's opacity. At the second update a stands at
    // 0.4 and the new b at 0.2, each behind its own tag.
    const std::string a1 = zx::ToUtf8(kit::ZUDAText::EncodeAlpha(0.2f));
    const std::string a2 = zx::ToUtf8(kit::ZUDAText::EncodeAlpha(0.4f));
    EXPECT_EQ("[" + a1 + "]a", At(tw, 1.0f));
    EXPECT_EQ("[" + a2 + "]a[" + a1 + "]b", At(tw, 1.1001f));
    std::string text;
    // b started one update after a and reaches full opacity at i = 5; the bound leaves room for
    // rounding. Completion waits for the fades: had it come with the last character, this loop
    // would not run and text would stay empty.
    for (int i = 2; i < 8 && Calls().empty(); ++i)
        text = At(tw, 1.0f + 0.1f * i);
    EXPECT_EQ("ab", text) << "dropped at full opacity";
    EXPECT_EQ((std::vector<std::string>{"finished"}), Calls());
}

TEST_F(TypewriterEffectTest, KeepFullDimensionsPrintsTheWholeTextsSize)
{
    zx::Ref<UILabel> whole = NewLabel("Hello world");
    zx::Ref<TypewriterEffect> tw = NewEffect("Hello world");
    tw->keepFullDimensions = true;
    // The rest of the text stays in the label behind a zero-alpha tag, so it is measured though
    // not seen.
    EXPECT_EQ("H[00]ello world", At(tw, 1.0f));
    const api::Vector2 size = m_Label->get_printedSize(), full = whole->get_printedSize();
    EXPECT_GT(full.x, 0.0f);
    EXPECT_FLOAT_EQ(full.x, size.x);
    EXPECT_FLOAT_EQ(full.y, size.y);
}

TEST_F(TypewriterEffectTest, FinishShowsAllOnceAndResetRestarts)
{
    zx::Ref<TypewriterEffect> tw = NewEffect("Hello");
    tw->fadeInTime = 0.5f;
    At(tw, 1.0f);
    // Cuts off both reveal and fade: the whole text appears without alpha tags.
    tw->Finish();
    EXPECT_EQ("Hello", zx::ToUtf8(m_Label->get_text()));
    EXPECT_EQ((std::vector<std::string>{"finished"}), Calls());
    tw->Finish();
    EXPECT_EQ(1u, Calls().size());

    // A reset times the reveal afresh: the first character shows at once.
    tw->fadeInTime = 0.0f;
    // The clock moves first because the reset itself reveals H, with no update in between, and
    // times the next letter from then. Counted from the old start at 1.0, the whole word would be
    // due.
    kit::UITweener::Clock().unscaledTime = 5.0f;
    tw->ResetToBeginning();
    EXPECT_TRUE(tw->get_isActive());
    EXPECT_EQ("H", zx::ToUtf8(m_Label->get_text()));
    EXPECT_EQ("He", At(tw, 5.1001f));
}

TEST_F(TypewriterEffectTest, RateBelowOneIsRaisedAndWrittenBack)
{
    zx::Ref<TypewriterEffect> tw = NewEffect("ab", -4);
    // The rate of -4 becomes 1, so the letters are a second apart: b is still missing at 1.9 and
    // due at 2.0.
    EXPECT_EQ("a", At(tw, 1.0f));
    EXPECT_EQ(1, tw->charsPerSecond);
    EXPECT_EQ("a", At(tw, 1.9f));
    EXPECT_EQ("ab", At(tw, 2.0001f));
}

TEST_F(TypewriterEffectTest, RunsOnRealTimeWhileTheTimeScaleIsZero)
{
    // With the test clock off the effect reads the engine's time, and Step drives it here instead
    // of At.
    kit::UITweener::Clock().active = false;
    m_Time->SetCaptureFramerate(0);
    m_Time->SetTimeScale(0.0f);
    zx::Ref<TypewriterEffect> tw = NewEffect("Hello");
    Step(2);
    const std::string first = zx::ToUtf8(m_Label->get_text());
    EXPECT_EQ("H", first);
    // The four remaining letters need 0.4 s of real time. Scaled time stands still here and would
    // leave the label at H.
    m_Clock.AdvanceSeconds(0.45);
    Step();
    EXPECT_EQ("Hello", zx::ToUtf8(m_Label->get_text()));
    EXPECT_EQ((std::vector<std::string>{"finished"}), Calls());
    EXPECT_FALSE(tw->get_isActive());
    m_Time->SetTimeScale(1.0f);
}
} // namespace
