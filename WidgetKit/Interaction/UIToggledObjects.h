// Components that hang on a toggle's change list: UIToggledComponents switches behaviours on and off with
// the toggle, UIToggledObjects whole game objects.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/List.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class UIToggledComponents : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIToggledComponents>& b);
    void Ctor();
    void Awake();
    // The change callback: `activate` follows UIToggle.current's value, `deactivate` its negation.
    void Toggle();

    zx::Ref<zx::List<zx::Ref<api::DuruZizezodov>>> activate;
    zx::Ref<zx::List<zx::Ref<api::DuruZizezodov>>> deactivate;
    zx::Ref<api::DuruZizezodov> target;
    bool inverse;
};

class UIToggledObjects : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIToggledObjects>& b);
    void Ctor();
    void Awake();
    void Toggle();
    // Switches go on or off (a missing object is skipped).
    static void Set(zx::Ref<api::GameObject> go, bool state);

    zx::Ref<zx::List<zx::Ref<api::GameObject>>> activate;
    zx::Ref<zx::List<zx::Ref<api::GameObject>>> deactivate;
    zx::Ref<api::GameObject> target;
    bool inverse;
};
} // namespace kit
