// The stored-callback test scripts.
#include "Tests/WidgetKit/KitEventScripts.h"

#include <cstdio>

#include "Platform/Zentrix/Collector.h"
#include "WidgetKit/Interaction/UIEventTrigger.h"

namespace kittest
{
// Test scripts whose methods append a line to one shared list when something calls them, so a test
// can compare the list with the calls it expects, in order. RegisterKitEventScripts makes the
// classes known to the script runtime, and the Describe methods enter their members under the
// names that stored callbacks use. Tween samples go to a second list, which TakeSamples empties.
// Both lists are static and outlive a single test, so entries from an earlier test stay until
// somebody clears or takes them.
std::vector<std::string>& Calls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

void RegisterKitEventScripts()
{
    // Lets each test call this function freely: the classes are registered on the first call and
    // later calls return at once.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<menu::ButtonBase, api::DuruZizezodov>(zx::kGameImageName, "Menu", "ButtonBase");
    zx::RegisterClass<menu::PlayButton, menu::ButtonBase>(zx::kGameImageName, "Menu", "PlayButton");
    zx::RegisterClass<ProbeTween, kit::UITweener>(zx::kGameImageName, "KitTest", "ProbeTween");
}

namespace
{
// One list for all ProbeTween objects, so the samples of two tweens running together end up mixed.
std::vector<std::string>& TweenSamples()
{
    static std::vector<std::string> s_Samples;
    return s_Samples;
}
} // namespace

void ProbeTween::Describe(zx::ClassBuilder<ProbeTween>& b)
{
    b.Method<&ProbeTween::Finished>("Finished");
    b.Method<&ProbeTween::FinishedAgain>("FinishedAgain");
    b.Method<&ProbeTween::ReAdd>("ReAdd");
    b.Method<&ProbeTween::PlayAgain>("PlayAgain");
    b.Method<&ProbeTween::ResetAndPlayAgain>("ResetAndPlayAgain");
}

void ProbeTween::OnUpdate(float factor, bool isFinished)
{
    char text[48];
    // %g drops trailing zeros, so a factor of 0.5 in mid-run gives "0.5" and a final factor of 1
    // gives "1 end".
    std::snprintf(text, sizeof text, "%g%s", factor, isFinished ? " end" : "");
    TweenSamples().push_back(text);
    lastValue = factor;
}

std::vector<std::string> ProbeTween::TakeSamples()
{
    std::vector<std::string> taken;
    // The swap leaves the shared list empty, so the next call returns only the samples noted since
    // this one.
    taken.swap(TweenSamples());
    return taken;
}

void ProbeTween::Finished() { Calls().push_back("Finished"); }
void ProbeTween::FinishedAgain() { Calls().push_back("FinishedAgain"); }
void ProbeTween::ReAdd()
{
    Calls().push_back("ReAdd");
    // Run as a finish callback, this adds a new delegate for the same tween and method, so the
    // finish list is changed from within one of its own callbacks. The method is given as text and
    // has to match the name in Describe.
    AddOnFinished(zx::New<kit::EventDelegate>(zx::Ref<api::DuruZizezodov>(this), zx::Str("ReAdd")));
}
void ProbeTween::PlayAgain()
{
    Calls().push_back("PlayAgain");
    PlayForward();
}
void ProbeTween::ResetAndPlayAgain()
{
    Calls().push_back("ResetAndPlayAgain");
    // The rewind before playing is the only difference from PlayAgain, which plays on from
    // wherever the tween stands.
    ResetToBeginning();
    PlayForward();
}
} // namespace kittest

namespace menu
{
using kittest::Calls;

void ButtonBase::Describe(zx::ClassBuilder<ButtonBase>& b)
{
    // Marked private and declared on the base class, so a lookup that starts from PlayButton meets
    // a private method it inherits.
    b.Method<&ButtonBase::Secret>("Secret").Private();
}

void ButtonBase::Secret() { Calls().push_back("Secret"); }

void PlayButton::Describe(zx::ClassBuilder<PlayButton>& b)
{
    b.Field("score", &PlayButton::score).Public();
    b.Field("level", &PlayButton::level).Public();
    // Unlike the fields around them, this one and `list` are not marked public.
    b.Field("hidden", &PlayButton::hidden);
    b.Field("list", &PlayButton::list);
    b.Field("other", &PlayButton::other).Public();
    b.Static("bonus", &PlayButton::bonus).Public();
    // The cast picks one overload, as the bare name would be ambiguous. Both overloads share the
    // name "OnPlay", so only the parameter list tells them apart.
    b.Method<static_cast<void (PlayButton::*)()>(&PlayButton::OnPlay)>("OnPlay");
    b.Method<static_cast<void (PlayButton::*)(int32_t)>(&PlayButton::OnPlay)>("OnPlay");
    b.Method<&PlayButton::OnScore>("OnScore");
    b.Method<&PlayButton::OnSet>("OnSet");
    b.Method<&PlayButton::Bump>("Bump");
    b.Method<&PlayButton::Hit>("Hit");
    b.Method<&PlayButton::Fail>("Fail");
    b.Method<&PlayButton::FailWrapped>("FailWrapped");
    b.Method<&PlayButton::RemoveSelf>("RemoveSelf");
    b.Method<&PlayButton::TakeInt>("TakeInt");
    b.Method<&PlayButton::TakeObject>("TakeObject");
    b.Method<&PlayButton::NoteRuntime>("NoteRuntime");
    b.Method<&PlayButton::RaiseLevel>("RaiseLevel");
    b.Method<&PlayButton::ClickOther>("ClickOther");
    b.Method<&PlayButton::MakeDefault>("MakeDefault");
    b.Method<&PlayButton::get_score>("get_score");
}

void PlayButton::OnPlay() { Calls().push_back("OnPlay"); }
void PlayButton::OnPlay(int32_t) { Calls().push_back("OnPlay(int)"); }
int32_t PlayButton::OnScore()
{
    Calls().push_back("OnScore");
    return 1;
}
void PlayButton::OnSet(int32_t value, zx::Ref<zx::String> text)
{
    Calls().push_back("OnSet(" + std::to_string(value) + ", " + zx::ToUtf8(text) + ")");
}
void PlayButton::Bump(int32_t& counter)
{
    Calls().push_back("Bump(" + std::to_string(counter) + ")");
    // Added after the note: a counter of 3 is logged as "Bump(3)" and the caller's variable ends
    // at 8.
    counter += 5;
}
void PlayButton::Hit() { Calls().push_back("Hit"); }
void PlayButton::Fail()
{
    // Noted before the throw, so the list shows that the call arrived although it never returns
    // normally.
    Calls().push_back("Fail");
    zx::Throw<zx::InvalidOperationException>("The play button broke");
}
void PlayButton::FailWrapped()
{
    Calls().push_back("FailWrapped");
    zx::Ref<zx::Exception> inner = zx::New<zx::Exception>(zx::Str("The inner reason"));
    zx::Throw(zx::Ref<zx::Exception>(zx::New<zx::Exception>(zx::Str("The wrapper"), inner)));
}
void PlayButton::RemoveSelf()
{
    Calls().push_back("RemoveSelf");
    // The delegate handed over is a new object with the same target and method name, so finding
    // the stored entry depends on comparing contents, not identity.
    kit::EventDelegate::Remove(list, zx::New<kit::EventDelegate>(zx::Ref<api::DuruZizezodov>(this), zx::Str("RemoveSelf")));
}
void PlayButton::TakeInt(int32_t value) { Calls().push_back("TakeInt(" + std::to_string(value) + ")"); }
void PlayButton::NoteRuntime(int32_t value)
{
    Calls().push_back("NoteRuntime(" + std::to_string(value) + (zx::detail::t_RuntimeDepth > 0 ? ") inside" : ") outside"));
}
void PlayButton::TakeObject(zx::Ref<zx::Object> value)
{
    // The button test comes first, then a boxed integer. The null check must precede GetClass, as
    // a null value has no object to ask. A button on an object named "Play" gives
    // "TakeObject(button Play)", a boxed 7 gives "TakeObject(7)".
    if (zx::Ref<PlayButton> button = zx::As<PlayButton>(value); !button.IsNull())
        Calls().push_back("TakeObject(button " + zx::ToUtf8(button->get_gameObject()->get_name()) + ")");
    else if (!value.IsNull() && value.GetObject()->GetClass() == zx::ClassOf<int32_t>())
        Calls().push_back("TakeObject(" + std::to_string(zx::Unbox<int32_t>(value)) + ")");
    else
        Calls().push_back("TakeObject(other)");
}
void PlayButton::RaiseLevel(const int32_t& value)
{
    // Raised before `value` is read, which shows what the reference points at: with level 5, a
    // reference to the field notes 15 and a reference to a copy notes 5.
    level += 10;
    Calls().push_back("RaiseLevel(" + std::to_string(value) + ")");
}
void PlayButton::ClickOther()
{
    // Read before the message goes out, so the note names the trigger that led here and not one
    // that the message sets off.
    zx::Ref<kit::UIEventTrigger> current = kit::UIEventTrigger::current;
    Calls().push_back("ClickOther from " + (current.IsNull() ? std::string("none") : zx::ToUtf8(current->get_gameObject()->get_name())));
    other->SendMessage(zx::Str("OnClick"), nullptr, api::SendMessageOptions::DontRequireReceiver);
}
void PlayButton::MakeDefault() { Calls().push_back("MakeDefault"); }
} // namespace menu
