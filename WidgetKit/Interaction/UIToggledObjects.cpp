// Behaviours and objects switched with a toggle, and the upgrade of their single legacy target.
#include "WidgetKit/Interaction/UIToggledObjects.h"

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "WidgetKit/Interaction/EventDelegate.h"
#include "WidgetKit/Interaction/UIToggle.h"
#include "WidgetKit/Internal/ZUDATools.h"

namespace kit
{
namespace
{
// The legacy single target joins the lists when they are empty; with entries already there it is dropped.
template <class T> void UpgradeTarget(zx::Ref<T>& target, zx::List<zx::Ref<T>>& activate, zx::List<zx::Ref<T>>& deactivate, bool inverse)
{
    // Nothing stored in the legacy field leaves both lists as they are.
    if (!target)
        return;
    // A target moved into a list stays set in its field. At the next Awake the list is no longer
    // empty, so the target is cleared here rather than added twice.
    if (activate.Count() != 0 || deactivate.Count() != 0)
        target = nullptr;
    else if (inverse)
        deactivate.Add(target);
    else
        activate.Add(target);
}
} // namespace

void UIToggledComponents::Describe(zx::ClassBuilder<UIToggledComponents>& b)
{
    b.Attribute<api::ExecuteInEditMode>();
    // Ensures a UIToggle on the same object, which Awake looks up.
    b.Attribute<api::RequireComponent>(zx::ClassOf<UIToggle>());
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Toggled Components");
    b.Field("activate", &UIToggledComponents::activate).Public();
    b.Field("deactivate", &UIToggledComponents::deactivate).Public();
    b.Field("target", &UIToggledComponents::target).Private().SerializeField().HideInInspector();
    b.Field("inverse", &UIToggledComponents::inverse).Private().SerializeField().HideInInspector();
    b.Method<&UIToggledComponents::Toggle>("Toggle");
}

void UIToggledComponents::Ctor()
{
    // Both lists must exist before Awake, which dereferences them without a null check.
    activate = zx::New<zx::List<zx::Ref<api::DuruZizezodov>>>();
    deactivate = zx::New<zx::List<zx::Ref<api::DuruZizezodov>>>();
}

void UIToggledComponents::Awake()
{
    // Done before Toggle is registered, so the first change report already covers the legacy
    // target. Registering in Awake, ahead of Start, lets the toggle's starting report arrive too.
    UpgradeTarget(target, *activate, *deactivate, inverse);
    if (zx::Ref<UIToggle> toggle = GetComponent<UIToggle>())
        EventDelegate::Add(toggle->onChange, EventDelegate::Callback::Bind<&UIToggledComponents::Toggle>(zx::Ref<UIToggledComponents>(this)));
}

void UIToggledComponents::Toggle()
{
    zx::Ref<UIToggle> toggle = UIToggle::current;
    // Only a toggle's change report says which value to follow.
    if (!get_enabled() || !toggle)
        return;
    // Read once, so both lists follow the same value even if enabling a component changes the
    // toggle.
    const bool value = toggle->get_value();
    // Empty entries are skipped. A component in both lists ends with the second loop's state:
    // disabled when the toggle is checked.
    for (int32_t i = 0; i < activate->Count(); ++i)
        if (zx::Ref<api::DuruZizezodov> comp = (*activate)[i])
            comp->set_enabled(value);
    for (int32_t i = 0; i < deactivate->Count(); ++i)
        if (zx::Ref<api::DuruZizezodov> comp = (*deactivate)[i])
            comp->set_enabled(!value);
}

void UIToggledObjects::Describe(zx::ClassBuilder<UIToggledObjects>& b)
{
    // Requires no UIToggle, unlike UIToggledComponents, and does not ask to run in edit mode, so
    // the legacy target is upgraded in play.
    b.Attribute<api::AddComponentMenu>("ZUDA/Interaction/Toggled Objects");
    b.Field("activate", &UIToggledObjects::activate).Public();
    b.Field("deactivate", &UIToggledObjects::deactivate).Public();
    b.Field("target", &UIToggledObjects::target).Private().SerializeField().HideInInspector();
    b.Field("inverse", &UIToggledObjects::inverse).Private().SerializeField().HideInInspector();
    b.Method<&UIToggledObjects::Toggle>("Toggle");
    b.Method<&UIToggledObjects::Set>("Set").Private();
}

void UIToggledObjects::Ctor()
{
    activate = zx::New<zx::List<zx::Ref<api::GameObject>>>();
    deactivate = zx::New<zx::List<zx::Ref<api::GameObject>>>();
}

void UIToggledObjects::Awake()
{
    UpgradeTarget(target, *activate, *deactivate, inverse);
    // Without a toggle on the object nothing is registered, and the lists stay untouched by
    // toggles.
    if (zx::Ref<UIToggle> toggle = GetComponent<UIToggle>())
        EventDelegate::Add(toggle->onChange, EventDelegate::Callback::Bind<&UIToggledObjects::Toggle>(zx::Ref<UIToggledObjects>(this)));
}

void UIToggledObjects::Toggle()
{
    zx::Ref<UIToggle> toggle = UIToggle::current;
    // `current` is null outside a toggle's callbacks, so calling Toggle directly at other times
    // does nothing.
    if (!get_enabled() || !toggle)
        return;
    const bool value = toggle->get_value();
    for (int32_t i = 0; i < activate->Count(); ++i)
        Set((*activate)[i], value);
    // Runs second, so an object in both lists ends inactive when the toggle is checked.
    for (int32_t i = 0; i < deactivate->Count(); ++i)
        Set((*deactivate)[i], !value);
}

void UIToggledObjects::Set(zx::Ref<api::GameObject> go, bool state)
{
    // Null entries are filtered here, which lets both loops in Toggle pass list items unchecked.
    if (go)
        ZUDATools::SetActive(go, state);
}
} // namespace kit
