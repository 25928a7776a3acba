// The event listener's message handlers.
#include "WidgetKit/Interaction/UIEventListener.h"

namespace kit
{
// Passes each message that arrives on the object to the delegate field of the matching name. Code
// calls Get to obtain the listener for an object and then sets the fields it cares about. A
// handler whose field is null does nothing, so unused events need no setup. Every delegate
// receives this listener's own game object first, followed by the message's value where one is
// passed on, which lets one callback serve many objects.
void UIEventListener::Describe(zx::ClassBuilder<UIEventListener>& b)
{
    // Delegates and the free value live only while the program runs.
    b.Field("parameter", &UIEventListener::parameter).Public().NonSerialized();
    b.Field("onSubmit", &UIEventListener::onSubmit).Public().NonSerialized();
    b.Field("onClick", &UIEventListener::onClick).Public().NonSerialized();
    b.Field("onDoubleClick", &UIEventListener::onDoubleClick).Public().NonSerialized();
    b.Field("onHover", &UIEventListener::onHover).Public().NonSerialized();
    b.Field("onPress", &UIEventListener::onPress).Public().NonSerialized();
    b.Field("onSelect", &UIEventListener::onSelect).Public().NonSerialized();
    b.Field("onScroll", &UIEventListener::onScroll).Public().NonSerialized();
    b.Field("onDragStart", &UIEventListener::onDragStart).Public().NonSerialized();
    b.Field("onDrag", &UIEventListener::onDrag).Public().NonSerialized();
    b.Field("onDragOver", &UIEventListener::onDragOver).Public().NonSerialized();
    b.Field("onDragOut", &UIEventListener::onDragOut).Public().NonSerialized();
    b.Field("onDragEnd", &UIEventListener::onDragEnd).Public().NonSerialized();
    b.Field("onDrop", &UIEventListener::onDrop).Public().NonSerialized();
    b.Field("onKey", &UIEventListener::onKey).Public().NonSerialized();
    b.Field("onTooltip", &UIEventListener::onTooltip).Public().NonSerialized();
    b.Method<&UIEventListener::Get>("Get");
}

// Repeated calls for one object return the same listener, so separate callers share its fields,
// and plain assignment to a field replaces what another caller put there. The object must not be
// null, as it is used without a test.
zx::Ref<UIEventListener> UIEventListener::Get(zx::Ref<api::GameObject> go)
{
    zx::Ref<UIEventListener> listener = go->GetComponent<UIEventListener>();
    if (!listener)
        listener = go->AddComponent<UIEventListener>();
    return listener;
}

// The null test covers the usual case of nobody having attached a callback; the other handlers
// follow the same pattern.
void UIEventListener::OnSubmit()
{
    if (!onSubmit.IsNull())
        onSubmit->Invoke(get_gameObject());
}

void UIEventListener::OnClick()
{
    if (!onClick.IsNull())
        onClick->Invoke(get_gameObject());
}

void UIEventListener::OnDoubleClick()
{
    if (!onDoubleClick.IsNull())
        onDoubleClick->Invoke(get_gameObject());
}

// One delegate serves both entering and leaving; the flag tells them apart.
void UIEventListener::OnHover(bool isOver)
{
    if (!onHover.IsNull())
        onHover->Invoke(get_gameObject(), isOver);
}

// Called for press and release alike, so a callback that should act once must check the flag.
void UIEventListener::OnPress(bool isPressed)
{
    if (!onPress.IsNull())
        onPress->Invoke(get_gameObject(), isPressed);
}

void UIEventListener::OnSelect(bool selected)
{
    if (!onSelect.IsNull())
        onSelect->Invoke(get_gameObject(), selected);
}

void UIEventListener::OnScroll(float delta)
{
    if (!onScroll.IsNull())
        onScroll->Invoke(get_gameObject(), delta);
}

void UIEventListener::OnDragStart()
{
    if (!onDragStart.IsNull())
        onDragStart->Invoke(get_gameObject());
}

// The delta is passed on as received, without scaling or adding up.
void UIEventListener::OnDrag(api::Vector2 delta)
{
    if (!onDrag.IsNull())
        onDrag->Invoke(get_gameObject(), delta);
}

void UIEventListener::OnDragOver()
{
    if (!onDragOver.IsNull())
        onDragOver->Invoke(get_gameObject());
}

void UIEventListener::OnDragOut()
{
    if (!onDragOut.IsNull())
        onDragOut->Invoke(get_gameObject());
}

void UIEventListener::OnDragEnd()
{
    if (!onDragEnd.IsNull())
        onDragEnd->Invoke(get_gameObject());
}

// The first argument is the object dropped upon, the second the one the message carried.
void UIEventListener::OnDrop(zx::Ref<api::GameObject> go)
{
    if (!onDrop.IsNull())
        onDrop->Invoke(get_gameObject(), go);
}

void UIEventListener::OnKey(api::KeyCode key)
{
    if (!onKey.IsNull())
        onKey->Invoke(get_gameObject(), key);
}

// The same delegate hears about showing and hiding, by way of the flag.
void UIEventListener::OnTooltip(bool show)
{
    if (!onTooltip.IsNull())
        onTooltip->Invoke(get_gameObject(), show);
}
} // namespace kit
