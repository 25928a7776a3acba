// The forwarder's handlers.
#include "WidgetKit/Interaction/UIForwardEvents.h"

namespace kit
{
// Checks one stored switch per message and, if it is on, hands the message to Forward under the
// same name. Values are boxed first, because SendMessage carries its argument as an object;
// messages without a value send null.
void UIForwardEvents::Describe(zx::ClassBuilder<UIForwardEvents>& b)
{
    b.Field("target", &UIForwardEvents::target).Public();
    b.Field("onHover", &UIForwardEvents::onHover).Public();
    b.Field("onPress", &UIForwardEvents::onPress).Public();
    b.Field("onClick", &UIForwardEvents::onClick).Public();
    b.Field("onDoubleClick", &UIForwardEvents::onDoubleClick).Public();
    b.Field("onSelect", &UIForwardEvents::onSelect).Public();
    b.Field("onDrag", &UIForwardEvents::onDrag).Public();
    b.Field("onDrop", &UIForwardEvents::onDrop).Public();
    b.Field("onSubmit", &UIForwardEvents::onSubmit).Public();
    b.Field("onScroll", &UIForwardEvents::onScroll).Public();
}

// The target must not be this same object: the message would come back to the handler that sent it
// and be sent again without end.
void UIForwardEvents::Forward(const char* message, zx::Ref<zx::Object> argument)
{
    // DontRequireReceiver keeps a target without a matching handler from being reported as an
    // error. An empty target sends nothing.
    if (target)
        target->SendMessage(zx::Str(message), argument, api::SendMessageOptions::DontRequireReceiver);
}

void UIForwardEvents::OnHover(bool isOver)
{
    if (onHover)
        Forward("OnHover", zx::Box(isOver));
}

void UIForwardEvents::OnPress(bool pressed)
{
    if (onPress)
        Forward("OnPress", zx::Box(pressed));
}

void UIForwardEvents::OnClick()
{
    if (onClick)
        Forward("OnClick", nullptr);
}

void UIForwardEvents::OnDoubleClick()
{
    if (onDoubleClick)
        Forward("OnDoubleClick", nullptr);
}

void UIForwardEvents::OnSelect(bool selected)
{
    if (onSelect)
        Forward("OnSelect", zx::Box(selected));
}

void UIForwardEvents::OnDrag(api::Vector2 delta)
{
    if (onDrag)
        Forward("OnDrag", zx::Box(delta));
}

void UIForwardEvents::OnDrop(zx::Ref<api::GameObject> go)
{
    // A game object is already a reference, so it is passed as it is rather than boxed.
    if (onDrop)
        Forward("OnDrop", zx::Ref<zx::Object>(go.GetObject()));
}

void UIForwardEvents::OnSubmit()
{
    if (onSubmit)
        Forward("OnSubmit", nullptr);
}

void UIForwardEvents::OnScroll(float delta)
{
    if (onScroll)
        Forward("OnScroll", zx::Box(delta));
}
} // namespace kit
