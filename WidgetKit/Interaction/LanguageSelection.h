// LanguageSelection: fills the pop-up list next to it with the known languages and switches the
// localization's language when the player picks one.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class UIPopupList;

class LanguageSelection : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<LanguageSelection>& b);

    void Start();

private:
    void OnChange();

    zx::Ref<UIPopupList> mList;
};
} // namespace kit
