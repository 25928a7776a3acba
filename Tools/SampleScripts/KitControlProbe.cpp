// The kit control probe's log lines.
#include "Tools/SampleScripts/KitControlProbe.h"

#include <cstdio>

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Tools/SampleScripts/SampleScripts.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Interaction/UIInput.h"
#include "WidgetKit/Interaction/UIPlayTween.h"
#include "WidgetKit/Interaction/UIPopupList.h"
#include "WidgetKit/Interaction/UIProgressBar.h"
#include "WidgetKit/Interaction/UIToggle.h"
#include "WidgetKit/Interaction/UITooltip.h"
#include "WidgetKit/Internal/Localization.h"
#include "WidgetKit/Tweens/TransformTweens.h"
#include "WidgetKit/Tweens/ValueTweens.h"
#include "WidgetKit/Widgets/TypewriterEffect.h"

namespace sample
{
namespace
{
// Turns kit callbacks into log lines. Each handler finds the control that is calling through that
// kit class's static current reference, so it is meant to run from inside the control's own
// callback. The helpers format numbers, vectors, colours and tween details as text, and the
// handlers pass the finished line to Say. Update works without callbacks: it compares the watched
// sprite and label with the values last logged.
std::string ProbeNum(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4g", v + 0.0f); // + 0 keeps -0 from showing
    return text;
}

// Each part goes through ProbeNum with four significant digits, so 0.333333 shows as 0.3333 and
// 12345.6 as 1.235e+04.
std::string ProbeVec(const api::Vector3& v)
{
    return "(" + ProbeNum(v.x) + ", " + ProbeNum(v.y) + ", " + ProbeNum(v.z) + ")";
}

std::string ProbeCol(const api::Color& c)
{
    return "(" + ProbeNum(c.r) + ", " + ProbeNum(c.g) + ", " + ProbeNum(c.b) + ", " + ProbeNum(c.a) + ")";
}

// A tween may have no transform set at an end, and a transform may have no parent; both read as
// none.
std::string ProbeNameOf(const zx::Ref<api::Transform>& t)
{
    return t ? zx::ToUtf8(t->get_gameObject()->get_name()) : std::string("none");
}

std::string ProbeFlag(const char* name, bool on)
{
    return std::string(name) + (on ? " on" : " off");
}

// Gives null when the tween is of another kind, which lets the chain below test and use the result
// in one condition.
template<class T>
T* ProbeAs(kit::UITweener* t)
{
    return dynamic_cast<T*>(t);
}

// "<kind> from A to B, ends at C; <extras>": the kind's own stored fields and where the tween left its value.
std::string ProbeTweenKind(kit::UITweener* t)
{
    // The first kind that matches returns, so a class derived from another one listed here would
    // have to be tested before its base.
    if (auto* p = ProbeAs<kit::TweenPosition>(t))
        return "TweenPosition from " + ProbeVec(p->from) + " to " + ProbeVec(p->to) + ", ends at " + ProbeVec(p->get_value()) + "; " +
               ProbeFlag("worldSpace", p->worldSpace);
    // The end is read from the transform's local Euler angles, in the same three-number form as
    // from and to. Euler angles can come back as an equal turn with other numbers, such as 270 for
    // -90.
    if (auto* r = ProbeAs<kit::TweenRotation>(t))
        return "TweenRotation from " + ProbeVec(r->from) + " to " + ProbeVec(r->to) + ", ends at " +
               ProbeVec(r->get_cachedTransform()->get_localEulerAngles());
    if (auto* s = ProbeAs<kit::TweenScale>(t))
        return "TweenScale from " + ProbeVec(s->from) + " to " + ProbeVec(s->to) + ", ends at " + ProbeVec(s->get_value()) + "; " +
               ProbeFlag("updateTable", s->updateTable);
    // Unlike the position tween, both ends are transforms. The target's world position is printed
    // beside its name so that it can be compared with where the object ended, and the parent shows
    // whether the object was moved under another one.
    if (auto* x = ProbeAs<kit::TweenTransform>(t))
        return "TweenTransform from " + ProbeNameOf(x->from) + " to " + ProbeNameOf(x->to) + " " +
               (x->to ? ProbeVec(x->to->get_position()) : std::string("none")) + ", ends at " +
               ProbeVec(x->get_transform()->get_position()) + "; " + ProbeFlag("parentWhenFinished", x->parentWhenFinished) +
               ", parent " + ProbeNameOf(x->get_transform()->get_parent());
    // Widths and heights are whole numbers, so they are printed in full and not rounded to four
    // digits.
    if (auto* w = ProbeAs<kit::TweenWidth>(t))
        return "TweenWidth from " + std::to_string(w->from) + " to " + std::to_string(w->to) + ", ends at " +
               std::to_string(w->get_value()) + "; " + ProbeFlag("updateTable", w->updateTable);
    if (auto* h = ProbeAs<kit::TweenHeight>(t))
        return "TweenHeight from " + std::to_string(h->from) + " to " + std::to_string(h->to) + ", ends at " +
               std::to_string(h->get_value()) + "; " + ProbeFlag("updateTable", h->updateTable);
    // From here on the kinds have no extra fields to show, and their text stops after the end
    // value.
    if (auto* a = ProbeAs<kit::TweenAlpha>(t))
        return "TweenAlpha from " + ProbeNum(a->from) + " to " + ProbeNum(a->to) + ", ends at " + ProbeNum(a->get_value());
    if (auto* c = ProbeAs<kit::TweenColor>(t))
        return "TweenColor from " + ProbeCol(c->from) + " to " + ProbeCol(c->to) + ", ends at " + ProbeCol(c->get_value());
    if (auto* f = ProbeAs<kit::TweenFOV>(t))
        return "TweenFOV from " + ProbeNum(f->from) + " to " + ProbeNum(f->to) + ", ends at " + ProbeNum(f->get_value());
    if (auto* o = ProbeAs<kit::TweenOrthoSize>(t))
        return "TweenOrthoSize from " + ProbeNum(o->from) + " to " + ProbeNum(o->to) + ", ends at " + ProbeNum(o->get_value());
    if (auto* v = ProbeAs<kit::TweenVolume>(t))
        return "TweenVolume from " + ProbeNum(v->from) + " to " + ProbeNum(v->to) + ", ends at " + ProbeNum(v->get_value());
    // A tween class missing from the chain still gets a line; a new kind needs its own branch
    // above to show its values.
    return "an unknown tween";
}
} // namespace

void KitControlProbe::Describe(zx::ClassBuilder<KitControlProbe>& b)
{
    b.Field("watchLabel", &KitControlProbe::watchLabel).Public();
    b.Field("textList", &KitControlProbe::textList).Public();
    b.Field("language", &KitControlProbe::language).Public();
    b.Field("watchSprite", &KitControlProbe::watchSprite).Public();
    b.Field("tip", &KitControlProbe::tip).Public();
    b.Field("mLastText", &KitControlProbe::mLastText).Private().NonSerialized();
    b.Field("mLastSprite", &KitControlProbe::mLastSprite).Private().NonSerialized();
    b.Field("mWatching", &KitControlProbe::mWatching).Private().NonSerialized();
    // Callbacks stored in levels refer to these methods by name, so renaming a string here breaks
    // the levels that use it.
    b.Method<&KitControlProbe::OnValue>("OnValue");
    b.Method<&KitControlProbe::OnTweenFinished>("OnTweenFinished");
    b.Method<&KitControlProbe::OnTypewriterFinished>("OnTypewriterFinished");
    b.Method<&KitControlProbe::OnTriggerFinished>("OnTriggerFinished");
    b.Method<&KitControlProbe::OnSubmit>("OnSubmit");
    b.Method<&KitControlProbe::SwitchLanguage>("SwitchLanguage");
    b.Method<&KitControlProbe::OnClicked>("OnClicked");
    b.Method<&KitControlProbe::ShowTip>("ShowTip");
}

void KitControlProbe::Ctor()
{
    language = zx::Str("");
    tip = zx::Str("");
}

void KitControlProbe::Say(const std::string& what)
{
    api::Debug::Log(zx::Str(what));
}

void KitControlProbe::OnValue()
{
    // The order decides when more than one current reference is set: progress bar, then toggle,
    // then pop-up list. Only the first one found is reported.
    if (kit::UIProgressBar::current)
        Say(zx::ToUtf8(kit::UIProgressBar::current->get_name()) + ": value " + ProbeNum(kit::UIProgressBar::current->get_value()));
    else if (kit::UIToggle::current)
        Say(zx::ToUtf8(kit::UIToggle::current->get_name()) + ": checked " +
            (kit::UIToggle::current->get_value() ? "true" : "false"));
    else if (kit::UIPopupList::current)
        Say(zx::ToUtf8(kit::UIPopupList::current->get_name()) + ": chose '" +
            zx::ToUtf8(kit::UIPopupList::current->get_value()) + "'");
    else
        Say(zx::ToUtf8(get_name()) + ": a change from no control");
}

void KitControlProbe::OnTweenFinished()
{
    // Without a running tween there is nothing to describe, so the method leaves without a line.
    kit::UITweener* t = kit::UITweener::current.Get();
    if (!t)
        return;
    // A move might read "Box: TweenPosition from (0, 0, 0) to (100, 0, 0), ends at (100, 0, 0);
    // worldSpace off; duration 1 delay 0", followed by the rest. Method and style are shown as the
    // numbers of their enum values.
    Say(zx::ToUtf8(t->get_name()) + ": " + ProbeTweenKind(t) + "; duration " + ProbeNum(t->duration) + " delay " + ProbeNum(t->delay) +
        " method " + std::to_string(static_cast<int>(t->method)) + " style " + std::to_string(static_cast<int>(t->style)) +
        " group " + std::to_string(t->tweenGroup) + " " + ProbeFlag("ignoreTimeScale", t->ignoreTimeScale) + " " +
        ProbeFlag("steeperCurves", t->steeperCurves));
}

void KitControlProbe::OnTypewriterFinished()
{
    kit::TypewriterEffect* t = kit::TypewriterEffect::current.Get();
    // The label is looked up on the typewriter's own object. If either is missing, the quotes in
    // the line stay empty.
    zx::Ref<kit::UILabel> label = t ? t->GetComponent<kit::UILabel>() : zx::Ref<kit::UILabel>();
    Say((t ? zx::ToUtf8(t->get_name()) : std::string("none")) + ": typewriter finished, reads '" +
        (label ? zx::ToUtf8(label->get_text()) : std::string()) + "'");
}

void KitControlProbe::OnTriggerFinished()
{
    Say((kit::UIPlayTween::current ? zx::ToUtf8(kit::UIPlayTween::current->get_name()) : std::string("none")) +
        ": played its tweens to the end");
}

void KitControlProbe::OnSubmit()
{
    zx::Ref<kit::UIInput> input = kit::UIInput::current;
    if (!input)
        return;
    // The text is taken before the field is emptied at the end, so the list and the log both get
    // what was submitted.
    zx::Ref<zx::String> text = input->get_value();
    // An empty submit adds no blank row to the list and no line to the log.
    if (zx::String::IsNullOrEmpty(text))
        return;
    if (textList)
        textList->Add(text);
    Say(zx::ToUtf8(input->get_name()) + ": submitted '" + zx::ToUtf8(text) + "'");
    input->set_value(zx::Str(""));
}

void KitControlProbe::SwitchLanguage()
{
    // With language set to French, clicks alternate: any language other than French switches to
    // French, and French switches to English.
    const zx::Ref<zx::String> next = zx::String::Equals(kit::Localization::get_language(), language) ? zx::Str("English")
                                                                                                        : language;
    kit::Localization::set_language(next);
    // Reads the language back from Localization, so the line tells what is in force and not merely
    // what was asked for.
    Say(zx::ToUtf8(get_name()) + ": language " + zx::ToUtf8(kit::Localization::get_language()));
}

void KitControlProbe::OnClicked()
{
    Say((kit::UIButton::current ? zx::ToUtf8(kit::UIButton::current->get_name()) : std::string("none")) + ": clicked");
}

void KitControlProbe::ShowTip()
{
    kit::UITooltip::Show(tip);
    Say(zx::ToUtf8(get_name()) + ": tooltip '" + zx::ToUtf8(tip) + "'");
}

void KitControlProbe::Update()
{
    // The sprite is checked first because the label part below returns early when there is no
    // label or no change.
    if (watchSprite && !zx::String::Equals(watchSprite->get_spriteName(), mLastSprite))
    {
        mLastSprite = watchSprite->get_spriteName();
        Say(zx::ToUtf8(watchSprite->get_name()) + ": shows " + zx::ToUtf8(mLastSprite));
    }
    if (!watchLabel)
        return;
    zx::Ref<zx::String> text = watchLabel->get_text();
    // mWatching is false until the first reading, so the starting text is logged even if it equals
    // the unset mLastText. Later frames log only a difference.
    if (mWatching && zx::String::Equals(text, mLastText))
        return;
    mWatching = true;
    mLastText = text;
    Say(zx::ToUtf8(watchLabel->get_name()) + ": reads '" + zx::ToUtf8(text) + "'");
}

void RegisterKitControlProbe()
{
    zx::RegisterClass<KitControlProbe, api::DuruZizezodov>(zx::kGameImageName, kSampleScriptNamespace,
                                                           kKitControlProbeClass);
}
} // namespace sample
