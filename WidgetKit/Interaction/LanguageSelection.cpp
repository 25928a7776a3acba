// The language list: the known languages as items, the current one chosen, a pick switching the language.
#include "WidgetKit/Interaction/LanguageSelection.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Interaction/UIPopupList.h"
#include "WidgetKit/Internal/Localization.h"

namespace kit
{
void LanguageSelection::Describe(zx::ClassBuilder<LanguageSelection>& b)
{
    b.Attribute<api::RequireComponent>(zx::ClassOf<UIPopupList>());
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Language Selection");
    b.Field("mList", &LanguageSelection::mList).Private().NonSerialized();
    b.Method<&LanguageSelection::OnChange>("OnChange").Private();
}

void LanguageSelection::Start()
{
    // Without a pop-up list on the same object nothing is filled and OnChange is not subscribed.
    mList = GetComponent<UIPopupList>();
    if (!mList)
        return;
    if (zx::Ref<zx::Array<zx::Ref<zx::String>>> languages = Localization::get_knownLanguages())
    {
        // Items already in the list are replaced only when known languages exist; otherwise the
        // list keeps its own entries and value.
        mList->items->Clear();
        for (int32_t i = 0; i < languages->GetLength(); ++i)
            mList->items->Add(languages->Data()[i]);
        mList->set_value(Localization::get_language());
    }
    // Subscribing comes after the initial set_value, so choosing the current language at start
    // does not reach OnChange through this entry.
    EventDelegate::Add(mList->onChange, EventDelegate::Callback::Bind<&LanguageSelection::OnChange>(zx::Ref<LanguageSelection>(this)));
}

void LanguageSelection::OnChange()
{
    // The picked value comes from the static current list, not mList, so a call made while no list
    // is current changes nothing.
    if (UIPopupList::current)
        Localization::set_language(UIPopupList::current->get_value());
}
} // namespace kit
