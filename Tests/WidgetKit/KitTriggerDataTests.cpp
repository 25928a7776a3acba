// The kit level's toggle, trigger, sound and tooltip components in data: velto-data writes them under an
// inactive holder, the player host loads them as velto-player does, and every stored field comes back as
// written, references included.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "Runtime/Mono/DuruZizezodov.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitDataRunFixture.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "Tools/DataBuilder/KitTriggerData.h"
#include "WidgetKit/Interaction/ActiveAnimation.h"
#include "WidgetKit/Interaction/UIPlayAnimation.h"
#include "WidgetKit/Interaction/UIPlaySound.h"
#include "WidgetKit/Interaction/UIPlayTween.h"
#include "WidgetKit/Interaction/UISavedOption.h"
#include "WidgetKit/Interaction/UISlider.h"
#include "WidgetKit/Interaction/UIToggle.h"
#include "WidgetKit/Interaction/UIToggledObjects.h"
#include "WidgetKit/Interaction/UITooltip.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UISprite.h"

namespace
{
// Turns the stored components into one line of text and compares it with the expected line. The
// test builds the data folder and runs it; during the run WatchPass finds the components by object
// name and appends a section for each, using the helpers here to write references and callbacks as
// names. The finished line goes into m_Seen, which the test reads after the run. Null references
// become "none", so they can be compared like other values.
std::string NameOf(const zx::Ref<api::GameObject>& go)
{
    return go ? zx::ToUtf8(go->get_name()) : std::string("none");
}
// Names the object that a component sits on, which shows that a reference reached the right object
// but not which component there it points to.
template <class T> std::string OwnerOf(const zx::Ref<T>& c)
{
    return c ? zx::ToUtf8(c->get_gameObject()->get_name()) : std::string("none");
}
// Joins the callbacks with commas. A null list and an empty one both give an empty string, so the
// result does not tell them apart.
std::string Entries(const zx::Ref<kit::EventDelegate::List>& list)
{
    std::string s;
    for (int32_t i = 0; !list.IsNull() && i < list->Count(); ++i)
        s += (i ? "," : "") + zx::ToUtf8((*list)[i]->ToString());
    return s;
}

class KitTriggerDataTest : public KitDataRunFixture<std::string>
{
protected:
    void WatchPass() override
    {
        // Takes the values once; later passes leave the first reading as it is.
        if (!m_Seen.empty())
            return;
        std::ostringstream seen;
        auto* toggle = KitScriptOn<kit::UIToggle>(kKitStoredToggleName);
        // m_Seen is still empty here, so the next pass tries again.
        if (!toggle)
            return;
        // The four flags print as digits without spaces: "1110" means startsActive, instantTween
        // and optionCanBeNone are set and startsChecked is not.
        seen << "toggle " << toggle->group << " " << OwnerOf(toggle->activeSprite) << " " << OwnerOf(toggle->activeAnimation) << " "
             << toggle->startsActive << toggle->instantTween << toggle->optionCanBeNone << toggle->startsChecked << " "
             << Entries(toggle->onChange) << " " << NameOf(toggle->eventReceiver) << " " << zx::ToUtf8(toggle->functionName) << "; ";
        // A component that is not found adds no section, so its loss shows up as missing text in
        // the comparison. The first activate entry is read directly, so the stored list needs at
        // least one.
        if (auto* c = KitScriptOn<kit::UIToggledComponents>(kKitStoredToggleName))
            seen << "components " << c->activate->Count() << " " << OwnerOf((*c->activate)[0]) << " " << c->deactivate->Count() << "; ";
        if (auto* o = KitScriptOn<kit::UIToggledObjects>(kKitStoredToggleName))
            seen << "objects " << NameOf((*o->activate)[0]) << " " << NameOf((*o->deactivate)[0]) << "; ";
        if (auto* s = KitScriptOn<kit::UISavedOption>(kKitStoredToggleName))
            seen << "saved " << zx::ToUtf8(s->keyName) << "; ";
        // Enums are written as their numbers. In "8 -1 11 1 1" the trigger is 8, the direction -1,
        // "11" is the two flags resetOnPlay and clearSelection, and the last two are
        // ifDisabledOnPlay and disableWhenFinished.
        if (auto* a = KitScriptOn<kit::UIPlayAnimation>(kKitStoredToggleName))
            seen << "animation " << OwnerOf(a->target) << " " << zx::ToUtf8(a->clipName) << " " << static_cast<int>(a->trigger) << " "
                 << static_cast<int>(a->playDirection) << " " << a->resetOnPlay << a->clearSelection << " "
                 << static_cast<int>(a->ifDisabledOnPlay) << " " << static_cast<int>(a->disableWhenFinished) << " "
                 << Entries(a->onFinished) << "; ";
        // Here "4 10 0" is the tween group, trigger and direction, so the first number is not an
        // enum as it is in the animation section.
        if (auto* t = KitScriptOn<kit::UIPlayTween>(kKitStoredToggleName))
            seen << "tween " << NameOf(t->tweenTarget) << " " << t->tweenGroup << " " << static_cast<int>(t->trigger) << " "
                 << static_cast<int>(t->playDirection) << " " << t->resetOnPlay << t->resetIfDisabled << " "
                 << static_cast<int>(t->ifDisabledOnPlay) << " " << static_cast<int>(t->disableWhenFinished) << " "
                 << t->includeChildren << " " << Entries(t->onFinished) << "; ";
        if (auto* p = KitScriptOn<kit::UIPlaySound>(kKitStoredToggleName))
            seen << "sound " << (p->audioClip ? zx::ToUtf8(p->audioClip->get_name()) : "none") << " " << static_cast<int>(p->trigger)
                 << " " << p->volume << " " << p->pitch << "; ";
        if (auto* aa = KitScriptOn<kit::ActiveAnimation>(kKitStoredAnimatedName))
            seen << "player " << Entries(aa->onFinished) << " " << NameOf(aa->eventReceiver) << "; ";
        // The closing 1 says that a UISoundVolume sits on the same object as the slider.
        if (auto* sl = KitScriptOn<kit::UISlider>(kKitStoredVolumeName))
            seen << "slider " << sl->numberOfSteps << " " << (KitScriptOn<kit::UISoundVolume>(kKitStoredVolumeName) != nullptr) << "; ";
        if (auto* tip = KitScriptOn<kit::UITooltip>(kKitStoredTooltipName))
            seen << "tooltip " << OwnerOf(tip->text) << " " << OwnerOf(tip->background) << " " << tip->appearSpeed << " "
                 << tip->scalingTransitions << " " << OwnerOf(tip->uiCamera);
        // Assigned only when all sections are gathered, which also ends the reading for later
        // passes.
        m_Seen = seen.str();
    }
};

TEST_F(KitTriggerDataTest, EveryComponentComesBackAsWritten)
{
    ASSERT_TRUE(BuildKitTestFolder(m_Data));
    LogCapture cap;
    ASSERT_EQ(0, RunKitFolder()) << cap.All();
    // The sections and their fields must stay in the order WatchPass writes them; a field added
    // there needs its value added here.
    EXPECT_EQ("toggle 3 Stored Check Stored Animated 1110 CallbackProbe/Count none OnActivate; "
              "components 1 Stored Check 0; objects Stored Animated Stored Check; saved Stored Key; "
              "animation Stored Animated Slide 8 -1 11 1 1 CallbackProbe/Count; "
              "tween Stored Animated 4 10 0 11 1 -1 1 CallbackProbe/Count; "
              "sound Kit Tone 4 0.5 1.5; player CallbackProbe/Count none; slider 5 1; "
              "tooltip Stored Tip Label Stored Tip Background 4 0 none",
              m_Seen)
        << cap.All();
}
} // namespace
