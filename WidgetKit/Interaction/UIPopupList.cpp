// The pop-up list's chosen value and its change report.
#include "WidgetKit/Interaction/UIPopupList.h"

#include "Runtime/Export/ScriptApi/Attributes.h"

namespace kit
{
zx::Ref<UIPopupList> UIPopupList::current;

void UIPopupList::Describe(zx::ClassBuilder<UIPopupList>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Popup List");
    b.Static("current", &UIPopupList::current);
    b.Field("onChange", &UIPopupList::onChange).Public();
    b.Field("mSelectedItem", &UIPopupList::mSelectedItem).Protected().SerializeField().HideInInspector();
    b.Method<&UIPopupList::get_value>("get_value");
    b.Method<&UIPopupList::set_value>("set_value");
}

void UIPopupList::Ctor()
{
    onChange = zx::New<EventDelegate::List>();
}

void UIPopupList::set_value(zx::Ref<zx::String> value)
{
    if (zx::String::Equals(mSelectedItem, value))
        return;
    mSelectedItem = value;
    if (current)
        return;
    current = zx::Ref<UIPopupList>(this);
    EventDelegate::Execute(onChange);
    current = nullptr;
}
} // namespace kit
