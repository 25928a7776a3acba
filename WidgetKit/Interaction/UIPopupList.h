// UIPopupList: the kit's pop-up list. Declared here with the chosen value and the change list that saved
// options store and restore; the list's items, opening and drawing come with the input controls.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/EngineObjects.h"
#include "WidgetKit/Interaction/EventDelegate.h"

namespace kit
{
class UIPopupList : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<UIPopupList>& b);
    void Ctor();

    zx::Ref<zx::String> get_value() { return mSelectedItem; }
    // A new value runs onChange with `current` naming this list.
    void set_value(zx::Ref<zx::String> value);

    static void ResetForTests() { current = nullptr; }

    static zx::Ref<UIPopupList> current;

    zx::Ref<EventDelegate::List> onChange;

protected:
    zx::Ref<zx::String> mSelectedItem;
};
} // namespace kit
