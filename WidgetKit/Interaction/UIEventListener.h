// UIEventListener: turns the messages the UI camera sends to an object into calls of delegate fields, so
// code can attach callbacks to any object with a collider without writing a component of its own.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "Runtime/Export/ScriptApi/Vector.h"
#include "Runtime/Input/ScriptApi/InputClasses.h"

namespace kit
{
class UIEventListener : public api::DuruZizezodov
{
public:
    using VoidDelegate = zx::Callback<void(zx::Ref<api::GameObject>)>;
    using BoolDelegate = zx::Callback<void(zx::Ref<api::GameObject>, bool)>;
    using FloatDelegate = zx::Callback<void(zx::Ref<api::GameObject>, float)>;
    using VectorDelegate = zx::Callback<void(zx::Ref<api::GameObject>, api::Vector2)>;
    using ObjectDelegate = zx::Callback<void(zx::Ref<api::GameObject>, zx::Ref<api::GameObject>)>;
    using KeyCodeDelegate = zx::Callback<void(zx::Ref<api::GameObject>, api::KeyCode)>;

    static void Describe(zx::ClassBuilder<UIEventListener>& b);

    // The listener on `go`, added when there is none.
    static zx::Ref<UIEventListener> Get(zx::Ref<api::GameObject> go);

    void OnSubmit();
    void OnClick();
    void OnDoubleClick();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool selected);
    void OnScroll(float delta);
    void OnDragStart();
    void OnDrag(api::Vector2 delta);
    // The camera sends the dragged object along; it is not passed on.
    void OnDragOver();
    void OnDragOut();
    void OnDragEnd();
    void OnDrop(zx::Ref<api::GameObject> go);
    void OnKey(api::KeyCode key);
    void OnTooltip(bool show);

    zx::Ref<zx::Object> parameter;
    zx::Ref<VoidDelegate> onSubmit;
    zx::Ref<VoidDelegate> onClick;
    zx::Ref<VoidDelegate> onDoubleClick;
    zx::Ref<BoolDelegate> onHover;
    zx::Ref<BoolDelegate> onPress;
    zx::Ref<BoolDelegate> onSelect;
    zx::Ref<FloatDelegate> onScroll;
    zx::Ref<VoidDelegate> onDragStart;
    zx::Ref<VectorDelegate> onDrag;
    zx::Ref<VoidDelegate> onDragOver;
    zx::Ref<VoidDelegate> onDragOut;
    zx::Ref<VoidDelegate> onDragEnd;
    zx::Ref<ObjectDelegate> onDrop;
    zx::Ref<KeyCodeDelegate> onKey;
    zx::Ref<BoolDelegate> onTooltip;
};
} // namespace kit
