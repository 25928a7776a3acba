// TypewriterEffect: reveals the text of the label next to it character by character on the kit's real-time
// clock (so it runs while the game's time scale is 0), with extra pauses after line breaks and sentence ends,
// optional fading in of each new character, and callbacks when the whole text shows.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Internal/BetterList.h"

namespace kit
{
class UILabel;
class UIScrollView;

class TypewriterEffect : public api::DuruZizezodov
{
public:
    // One piece revealed in one step that is still fading in.
    struct FadeEntry
    {
        int32_t index;       // where the piece starts in the full text
        zx::Ref<zx::String> text; // the piece, with the markup skipped along with it
        float alpha;         // 0 to 1
    };
    using FadeList = BetterList<FadeEntry>;

    static void Describe(zx::ClassBuilder<TypewriterEffect>& b);
    static void DescribeFadeEntry(zx::ClassBuilder<FadeEntry>& b);
    void Ctor();

    bool get_isActive() { return mActive; }
    void OnEnable();
    void ResetToBeginning();
    void Finish();
    void Update();

    static void ResetForTests();

    static zx::Ref<TypewriterEffect> current;

    int32_t charsPerSecond;
    float fadeInTime;
    float delayOnPeriod;
    float delayOnNewLine;
    zx::Ref<UIScrollView> scrollView;
    bool keepFullDimensions;
    zx::Ref<EventDelegate::List> onFinished;

private:
    // The revealed part, then the rest made invisible when the label keeps the full text's size.
    zx::Ref<zx::String> RevealedText();
    void RevealDue(float now);
    void Fade(float delta);
    void RunFinished();

    zx::Ref<UILabel> mLabel;
    zx::Ref<zx::String> mFullText;
    int32_t mCurrentOffset;
    float mNextChar;
    bool mReset;
    bool mActive;
    zx::Ref<FadeList> mFade;
};
} // namespace kit
