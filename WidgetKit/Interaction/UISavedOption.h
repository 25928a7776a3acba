// UISavedOption: keeps the state of a toggle, a toggle group below it, a pop-up list or a progress bar in
// the preferences under a key, and restores it whenever the component is enabled.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class UIPopupList;
class UIProgressBar;
class UIToggle;

class UISavedOption : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UISavedOption>& b);
    void Ctor();

    // `keyName`, or "ZUDA State: " and the object's name when it is empty.
    zx::Ref<zx::String> get_key();

    void Awake();
    void OnEnable();
    void OnDisable();
    // Change callbacks of the list, the toggle and the bar.
    void SaveSelection();
    void SaveState();
    void SaveProgress();

    zx::Ref<zx::String> keyName;

private:
    zx::Ref<UIPopupList> mList;
    zx::Ref<UIToggle> mCheck;
    zx::Ref<UIProgressBar> mSlider;
};
} // namespace kit
