// KitControlProbe: the kit controls levels' test script. The controls' change and finish lists name its
// methods, and each says in the log what the control now holds ("<object>: value 0.5", "<object>: checked
// true", a finished tween's stored fields and end value, a typewriter's full text), so a player run shows
// every control working. It also feeds a text list from a submitted input, switches the language or shows the
// tooltip on a click, and each frame says when its watched label's text or watched sprite's entry changes.
#pragma once

#include <string>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UITextList.h"

namespace sample
{
const char* const kKitControlProbeClass = "KitControlProbe";

class KitControlProbe : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<KitControlProbe>& b);
    void Ctor();

    // The progress bar, slider, scroll bar, toggle or pop-up list whose change list is running.
    void OnValue();
    // The tween whose finish list is running: its kind, stored fields, extras and where it ended.
    void OnTweenFinished();
    // The typewriter whose finish list is running, with the text it shows.
    void OnTypewriterFinished();
    // The tween trigger whose finish list is running.
    void OnTriggerFinished();
    // The submitted input's text joins textList; the field is emptied for the next line.
    void OnSubmit();
    // Localization switches to `language` (English again when it already is).
    void SwitchLanguage();
    // The button whose click list is running.
    void OnClicked();
    // The kit's tooltip shows `tip` (the touch screen has no hover to bring it up).
    void ShowTip();
    void Update();

    zx::Ref<kit::UILabel> watchLabel;
    zx::Ref<kit::UITextList> textList;
    zx::Ref<zx::String> language;
    zx::Ref<kit::UISprite> watchSprite;
    zx::Ref<zx::String> tip;

private:
    void Say(const std::string& what);
    zx::Ref<zx::String> mLastText;
    zx::Ref<zx::String> mLastSprite;
    bool mWatching;
};

void RegisterKitControlProbe();
} // namespace sample
