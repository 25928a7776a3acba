// UILocalize: sets its label's text (or its sprite's image) from a localization key whenever it starts, is
// enabled again or hears "OnLocalize". Without a key, a label's own text is taken as the key.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class UILocalize : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UILocalize>& b);
    void set_value(zx::Ref<zx::String> value);
    void Start();
    void OnEnable();
    void OnLocalize();

    zx::Ref<zx::String> key;

private:
    bool mStarted;
};
} // namespace kit
