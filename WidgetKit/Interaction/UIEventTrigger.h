// UIEventTrigger: runs stored callback lists, one per event and state, when the UI camera's messages arrive.
// While one trigger runs a list, `current` names it, and events caused from inside start no other trigger.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "WidgetKit/Interaction/EventDelegate.h"

namespace kit
{
class UIEventTrigger : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIEventTrigger>& b);
    void Ctor();

    void OnHover(bool isOver);
    void OnPress(bool pressed);
    void OnSelect(bool selected);
    void OnClick();
    void OnDoubleClick();
    void OnDragStart();
    void OnDragEnd();
    void OnDragOver(zx::Ref<api::GameObject> go);
    void OnDragOut(zx::Ref<api::GameObject> go);
    void OnDrag(api::Vector2 delta);

    static void ResetForTests();

    static zx::Ref<UIEventTrigger> current;

    zx::Ref<EventDelegate::List> onHoverOver;
    zx::Ref<EventDelegate::List> onHoverOut;
    zx::Ref<EventDelegate::List> onPress;
    zx::Ref<EventDelegate::List> onRelease;
    zx::Ref<EventDelegate::List> onSelect;
    zx::Ref<EventDelegate::List> onDeselect;
    zx::Ref<EventDelegate::List> onClick;
    zx::Ref<EventDelegate::List> onDoubleClick;
    zx::Ref<EventDelegate::List> onDragStart;
    zx::Ref<EventDelegate::List> onDragEnd;
    zx::Ref<EventDelegate::List> onDragOver;
    zx::Ref<EventDelegate::List> onDragOut;
    zx::Ref<EventDelegate::List> onDrag;

private:
    void Run(const zx::Ref<EventDelegate::List>& list);
};
} // namespace kit
