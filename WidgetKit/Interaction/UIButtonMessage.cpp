// The activate-on-click and message-forwarding components.
#include "WidgetKit/Interaction/UIButtonMessage.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/ZUDATools.h"

namespace kit
{
// Passes pointer events on to other objects. One component sets its target active or inactive on
// click; the other compares the incoming event with its chosen trigger and, on a match, goes
// through Send, which calls a method by name on the target and, if asked, on its children.
void UIButtonActivate::Describe(zx::ClassBuilder<UIButtonActivate>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Button Activate");
    b.Field("target", &UIButtonActivate::target).Public();
    b.Field("state", &UIButtonActivate::state).Public();
}

void UIButtonActivate::OnClick()
{
    if (target)
        ZUDATools::SetActive(target, state);
}

void UIButtonMessage::Describe(zx::ClassBuilder<UIButtonMessage>& b)
{
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Button Message (Legacy)");
    b.Field("target", &UIButtonMessage::target).Public();
    b.Field("functionName", &UIButtonMessage::functionName).Public();
    b.Field("trigger", &UIButtonMessage::trigger).Public();
    b.Field("includeChildren", &UIButtonMessage::includeChildren).Public();
    b.Field("mStarted", &UIButtonMessage::mStarted).Private().NonSerialized();
}

void UIButtonMessage::Ctor()
{
    functionName = zx::Str("");
    trigger = Trigger::OnClick;
}

void UIButtonMessage::OnEnable()
{
    // The first enabling comes before Start and reports nothing. A later one reports the present
    // hover state, so with the OnMouseOut trigger an object that is not highlighted sends its
    // message here.
    if (mStarted)
        OnHover(UICamera::IsHighlighted(get_gameObject()));
}

void UIButtonMessage::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    if ((isOver && trigger == Trigger::OnMouseOver) || (!isOver && trigger == Trigger::OnMouseOut))
        Send();
}

void UIButtonMessage::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    if ((isPressed && trigger == Trigger::OnPress) || (!isPressed && trigger == Trigger::OnRelease))
        Send();
}

void UIButtonMessage::OnSelect(bool isSelected)
{
    if (!get_enabled())
        return;
    // Selection is mapped to hover: a controller selecting the object can fire OnMouseOver, and
    // deselecting it under any scheme can fire OnMouseOut.
    if (!isSelected || UICamera::currentScheme == UICamera::ControlScheme::Controller)
        OnHover(isSelected);
}

void UIButtonMessage::OnClick()
{
    if (get_enabled() && trigger == Trigger::OnClick)
        Send();
}

void UIButtonMessage::OnDoubleClick()
{
    if (get_enabled() && trigger == Trigger::OnDoubleClick)
        Send();
}

void UIButtonMessage::Send()
{
    if (zx::String::IsNullOrEmpty(functionName))
        return;
    // The fallback is stored in the field, so later sends go to this object too.
    if (!target)
        target = get_gameObject();
    // The argument is the object carrying this component, also when the target is another one.
    zx::Ref<zx::Object> sender(get_gameObject().GetObject());
    if (!includeChildren)
    {
        // DontRequireReceiver keeps the engine from reporting an error when no component has the
        // named method.
        target->SendMessage(functionName, sender, api::SendMessageOptions::DontRequireReceiver);
        return;
    }
    // The result includes the target's own transform, so the target gets the message along with
    // its children.
    zx::Ref<zx::Array<zx::Ref<api::Transform>>> transforms = target->GetComponentsInChildren<api::Transform>();
    for (int32_t i = 0; i < transforms->GetLength(); ++i)
    {
        zx::Ref<api::GameObject> go = transforms->Data()[i]->get_gameObject();
        go->SendMessage(functionName, sender, api::SendMessageOptions::DontRequireReceiver);
    }
}
} // namespace kit
