// Click reactions kept small: UIButtonActivate switches an object on or off on click; UIButtonMessage (kept
// for stored scenes) forwards one chosen event as an engine message to a named method.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"

namespace kit
{
class UIButtonActivate : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIButtonActivate>& b);
    void Ctor() { state = true; }
    void OnClick();

    zx::Ref<api::GameObject> target;
    bool state;
};

class UIButtonMessage : public api::DuruZizezodov
{
public:
    enum class Trigger : int32_t
    {
        OnClick = 0,
        OnMouseOver = 1,
        OnMouseOut = 2,
        OnPress = 3,
        OnRelease = 4,
        OnDoubleClick = 5,
    };

    static void Describe(zx::ClassBuilder<UIButtonMessage>& b);
    void Ctor();
    void Start() { mStarted = true; }
    void OnEnable();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool isSelected);
    void OnClick();
    void OnDoubleClick();

    zx::Ref<api::GameObject> target;
    zx::Ref<zx::String> functionName;
    Trigger trigger;
    bool includeChildren;

private:
    void Send();
    bool mStarted;
};
} // namespace kit
