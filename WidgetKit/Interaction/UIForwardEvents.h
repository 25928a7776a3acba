// UIForwardEvents: re-sends chosen UI camera messages to another game object, straight to it.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace kit
{
// Pairs each handler with a switch of the same name, and a message goes on only when its switch is
// set.
class UIForwardEvents : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIForwardEvents>& b);

    void OnHover(bool isOver);
    void OnPress(bool pressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool selected);
    void OnDrag(api::Vector2 delta);
    void OnDrop(zx::Ref<api::GameObject> go);
    void OnSubmit();
    void OnScroll(float delta);

    // Receives every forwarded message; while it is empty, the switches have no effect.
    zx::Ref<api::GameObject> target;
    bool onHover;
    bool onPress;
    bool onClick;
    bool onDoubleClick;
    bool onSelect;
    bool onDrag;
    bool onDrop;
    bool onSubmit;
    bool onScroll;

private:
    // The message must exactly match the receiving method's name, since it is looked up by that
    // text.
    void Forward(const char* message, zx::Ref<zx::Object> argument);
};
} // namespace kit
