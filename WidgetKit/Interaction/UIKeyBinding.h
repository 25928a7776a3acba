// UIKeyBinding: binds one key (with an optional held modifier) to its object, which the key then presses and
// clicks as a pointer would, selects, or both.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"

namespace kit
{
class UIKeyBinding : public api::DuruZizezodov
{
public:
    enum class Action : int32_t
    {
        PressAndClick = 0,
        Select = 1,
        All = 2,
    };
    enum class Modifier : int32_t
    {
        None = 0,
        Shift = 1,
        Control = 2,
        Alt = 3,
    };

    static void Describe(zx::ClassBuilder<UIKeyBinding>& b);
    void Start();
    void Update();
    // The input field on this object was submitted: by this key, its release must not select it again.
    void OnSubmit();
    virtual bool IsModifierActive();

    api::KeyCode keyCode;
    Modifier modifier;
    Action action;

protected:
    virtual void OnBindingPress(bool pressed);
    virtual void OnBindingClick();

private:
    bool mIgnoreUp;
    bool mIsInput;
    bool mPress;
};
} // namespace kit
