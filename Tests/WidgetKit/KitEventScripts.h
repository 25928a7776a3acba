// Test scripts for the kit's stored callbacks and event components: a button in the namespace Menu whose
// methods note their calls, with overloads, a value result, a by-reference parameter and failing methods.
#pragma once

#include <string>
#include <vector>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Tweens/UITweener.h"

namespace kittest
{
// The calls the test scripts noted, in order.
std::vector<std::string>& Calls();
void RegisterKitEventScripts();
} // namespace kittest

namespace kittest
{
// A tween that notes every sample ("0.25" or "1 end") and offers finish callbacks that act on the tween.
class ProbeTween : public kit::UITweener
{
public:
    static void Describe(zx::ClassBuilder<ProbeTween>& b);
    void Ctor() { UITweener::Ctor(); }
    std::vector<std::string> TakeSamples();
    void Finished();
    void FinishedAgain();
    void ReAdd();
    void PlayAgain();
    void ResetAndPlayAgain();

    // The value of the last sample, as given.
    float lastValue;

protected:
    void OnUpdate(float factor, bool isFinished) override;
};
} // namespace kittest

namespace menu
{
class ButtonBase : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<ButtonBase>& b);
    void Secret();
};

class PlayButton : public ButtonBase
{
public:
    static void Describe(zx::ClassBuilder<PlayButton>& b);

    void OnPlay();
    void OnPlay(int32_t times);
    int32_t OnScore();
    void OnSet(int32_t value, zx::Ref<zx::String> text);
    void Bump(int32_t& counter);
    void Hit();
    void Fail();
    void FailWrapped();
    void RemoveSelf();
    void TakeInt(int32_t value);
    void TakeObject(zx::Ref<zx::Object> value);
    // Notes the value and whether it runs inside the runtime (a collection would wait for it).
    void NoteRuntime(int32_t value);
    // Raises `level` by ten, then notes the value it was given (read by reference to a copy or to the field).
    void RaiseLevel(const int32_t& value);
    // Sends "OnClick" to `other`, noting which trigger runs.
    void ClickOther();
    static void MakeDefault();
    int32_t get_score() { return score * 10; }

    // A public static, read by stored parameters as fields are.
    static inline int32_t bonus = 0;
    int32_t score;
    int32_t level;
    int32_t hidden;
    zx::Ref<kit::EventDelegate::List> list;
    zx::Ref<api::GameObject> other;
};
} // namespace menu
