// The toggle and the toggle group.
#include "ScriptApi/UI/Toggle.h"

#include <string>

#include "Runtime/Export/ScriptApi/Attributes.h"
#include "ScriptApi/UI/Utilities.h"

namespace api::ui
{
// Flips a two-state control and keeps the enabled toggles of a group exclusive. Clicks and submits
// reach Set through InternalToggle and set_isOn; Set stores the state, lets the group switch the
// other members off, starts the fade and then calls the listeners. The group answers through
// set_isOn on its other members, so Set and NotifyToggleOn re-enter each other and rely on m_IsOn
// being stored first. A toggle joins its group's list when enabled and leaves it when disabled,
// and NotifyToggleOn throws for a toggle that is not listed.
void Toggle::Ctor()
{
    toggleTransition = ToggleTransition::Fade;
    // Set invokes the event without a null test, so it has to exist from construction on.
    onValueChanged = zx::New<ToggleEvent>();
    m_IsOn = false;
    m_Group = nullptr;
    graphic = nullptr;
    Selectable::Ctor();
}

void Toggle::set_group(zx::Ref<ToggleGroup> value)
{
    SetToggleGroup(value, true);
    PlayEffect(true);
}

// Leaves the current group, stores the new one if asked to, then joins whatever m_Group holds by
// then, provided the toggle is active. A null newGroup with setMemberValue true just takes the
// toggle out of its group.
void Toggle::SetToggleGroup(zx::Ref<ToggleGroup> newGroup, bool setMemberValue)
{
    zx::Ref<ToggleGroup> oldGroup = m_Group;
    if (Alive(m_Group))
        m_Group->UnregisterToggle(zx::Ref<Toggle>(this));
    if (setMemberValue)
        m_Group = newGroup;
    if (Alive(m_Group) && IsActive())
        m_Group->RegisterToggle(zx::Ref<Toggle>(this));
    // A toggle that is on switches the others off only when it enters a different group. OnEnable
    // passes the stored group, so old and new match and the other members keep their state.
    if (Alive(newGroup) && !api::Object::op_Equality(newGroup, oldGroup) && m_IsOn && IsActive())
        m_Group->NotifyToggleOn(zx::Ref<Toggle>(this));
}

void Toggle::Set(bool value, bool sendCallback)
{
    // Setting the present state again ends here, with no fade and no callback; members already off
    // stop here when the group switches them off.
    if (m_IsOn == value)
        return;
    // Stored before the group is told. Say A is on and B is switched on: B stores true,
    // NotifyToggleOn turns A off, and A's own Set finds B on through AnyTogglesOn. Were B still
    // off at that point, a group without allowSwitchOff would turn A back on.
    m_IsOn = value;
    if (Alive(m_Group) && IsActive())
    {
        if (m_IsOn)
            m_Group->NotifyToggleOn(zx::Ref<Toggle>(this));
        else if (!m_Group->AnyTogglesOn() && !m_Group->get_allowSwitchOff())
        {
            // The last toggle of a group that may not be all off stays on.
            m_IsOn = true;
            m_Group->NotifyToggleOn(zx::Ref<Toggle>(this));
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    // Listeners get m_IsOn, not value: a refused switch-off of the last toggle reports true.
    if (sendCallback)
        onValueChanged->Invoke(m_IsOn);
}

void Toggle::PlayEffect(bool instant)
{
    if (!Alive(graphic))
        return;
    graphic->CrossFadeAlpha(m_IsOn ? 1.0f : 0.0f, instant ? 0.0f : kFadeDuration, true);
}

// Input is dropped while the toggle is inactive or not interactable; a direct set_isOn has no such
// check.
void Toggle::InternalToggle()
{
    if (!IsActive() || !IsInteractable())
        return;
    set_isOn(!get_isOn());
}

void Toggle::OnEnable()
{
    Selectable::OnEnable();
    SetToggleGroup(m_Group, false);
    PlayEffect(true);
}

void Toggle::Start()
{
    PlayEffect(true);
}

void Toggle::OnDisable()
{
    // No longer active here, so the toggle leaves its group's list without joining again; m_Group stays.
    SetToggleGroup(nullptr, false);
    Selectable::OnDisable();
}

void Toggle::OnPointerClick(zx::Ref<PointerEventData> eventData)
{
    if (eventData->button != PointerEventData::InputButton::Left)
        return;
    InternalToggle();
}

void Toggle::OnSubmit(zx::Ref<BaseEventData>)
{
    InternalToggle();
}

// ---- ToggleGroup --------------------------------------------------------------------------------------

void ToggleGroup::Ctor()
{
    UIBehaviour::Ctor();
    m_AllowSwitchOff = false;
    m_Toggles = zx::New<ToggleList>();
}

int32_t ToggleGroup::IndexOf(const zx::Ref<Toggle>& toggle)
{
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
        if (api::Object::op_Equality((*m_Toggles)[i], toggle))
            return i;
    return -1;
}

void ToggleGroup::ValidateToggleIsInGroup(zx::Ref<Toggle> toggle)
{
    if (Alive(toggle) && IndexOf(toggle) >= 0)
        return;
    const std::string name = toggle.IsNull() ? std::string() : zx::ToUtf8(toggle->ToString());
    zx::ThrowArgument("Toggle " + name + " is not part of ToggleGroup " + zx::ToUtf8(ToString()), "");
}

void ToggleGroup::NotifyToggleOn(zx::Ref<Toggle> toggle)
{
    ValidateToggleIsInGroup(toggle);
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
    {
        zx::Ref<Toggle> member = (*m_Toggles)[i];
        if (api::Object::op_Equality(member, toggle))
            continue;
        member->set_isOn(false);
    }
}

// Does nothing for a toggle that is not listed, which SetToggleGroup relies on when an inactive
// toggle changes group.
void ToggleGroup::UnregisterToggle(zx::Ref<Toggle> toggle)
{
    const int32_t index = IndexOf(toggle);
    if (index >= 0)
        m_Toggles->RemoveAt(index);
}

void ToggleGroup::RegisterToggle(zx::Ref<Toggle> toggle)
{
    if (IndexOf(toggle) < 0)
        m_Toggles->Add(toggle);
}

// Stops at the first member that is on; if that one has been destroyed, it counts as none.
bool ToggleGroup::AnyTogglesOn()
{
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
        if ((*m_Toggles)[i]->get_isOn())
            return Alive((*m_Toggles)[i]);
    return false;
}

zx::Routine ToggleGroup::ActiveToggles()
{
    return WalkActive(zx::Ref<ToggleGroup>(this));
}

// The group is taken by value, so the coroutine holds its own reference between steps. Count and
// state are read again at each step, so changes made during the walk are seen.
zx::Routine ToggleGroup::WalkActive(zx::Ref<ToggleGroup> group)
{
    for (int32_t i = 0; i < group->m_Toggles->Count(); ++i)
    {
        zx::Ref<Toggle> toggle = (*group->m_Toggles)[i];
        if (toggle->get_isOn())
            co_yield toggle;
    }
}

void ToggleGroup::SetAllTogglesOff()
{
    // Set would turn the last toggle back on, so switching off is allowed for the length of the
    // loop and the earlier setting is put back after it.
    const bool allowed = m_AllowSwitchOff;
    m_AllowSwitchOff = true;
    for (int32_t i = 0; i < m_Toggles->Count(); ++i)
        (*m_Toggles)[i]->set_isOn(false);
    m_AllowSwitchOff = allowed;
}

// ---- registration -------------------------------------------------------------------------------------

void Toggle::Describe(zx::ClassBuilder<Toggle>& b)
{
    b.Attribute<api::AddComponentMenu>("UI/Toggle", 35);
    b.Attribute<api::RequireComponent>(zx::ClassOf<api::RectTransform>());
    b.Implements<IPointerClickHandler>();
    b.Implements<ISubmitHandler>();
    b.Implements<ICanvasElement>();
    b.Field("toggleTransition", &Toggle::toggleTransition).Public();
    b.Field("graphic", &Toggle::graphic).Public();
    b.Field("m_Group", &Toggle::m_Group).SerializeField();
    b.Field("onValueChanged", &Toggle::onValueChanged).Public();
    // Data saved under the name m_IsActive still loads into this field.
    b.Field("m_IsOn", &Toggle::m_IsOn)
        .SerializeField()
        .FormerlySerializedAs("m_IsActive")
        .Attribute<api::TooltipAttribute>("Is the toggle currently on or off?");
    b.Method<&Toggle::get_group>("get_group");
    b.Method<&Toggle::set_group>("set_group");
    b.Method<&Toggle::get_isOn>("get_isOn");
    b.Method<&Toggle::set_isOn>("set_isOn");
    b.Method<static_cast<void (Toggle::*)(bool)>(&Toggle::Set)>("Set");
    b.Method<static_cast<void (Toggle::*)(bool, bool)>(&Toggle::Set)>("Set");
    b.Method<&Toggle::SetToggleGroup>("SetToggleGroup");
    b.Method<&Toggle::PlayEffect>("PlayEffect");
    b.Method<&Toggle::InternalToggle>("InternalToggle");
    b.Method<&Toggle::Rebuild>("Rebuild").Virtual();
    b.Method<&Toggle::OnPointerClick>("OnPointerClick").Virtual();
    b.Method<&Toggle::OnSubmit>("OnSubmit").Virtual();
    b.Method<&Toggle::IsDestroyed>("IsDestroyed").Virtual();
    b.Method<&Toggle::get_transform>("get_transform").Virtual();
}

void ToggleGroup::DescribeMembers(zx::ClassBuilder<ToggleGroup>& b)
{
    b.Attribute<api::AddComponentMenu>("UI/Toggle Group", 36);
    b.Field("m_AllowSwitchOff", &ToggleGroup::m_AllowSwitchOff).SerializeField();
    // Not saved: the list fills again as toggles are enabled.
    b.Field("m_Toggles", &ToggleGroup::m_Toggles).NonSerialized();
    b.Method<&ToggleGroup::get_allowSwitchOff>("get_allowSwitchOff");
    b.Method<&ToggleGroup::set_allowSwitchOff>("set_allowSwitchOff");
    b.Method<&ToggleGroup::NotifyToggleOn>("NotifyToggleOn");
    b.Method<&ToggleGroup::UnregisterToggle>("UnregisterToggle");
    b.Method<&ToggleGroup::RegisterToggle>("RegisterToggle");
    b.Method<&ToggleGroup::AnyTogglesOn>("AnyTogglesOn");
    b.Method<&ToggleGroup::ActiveToggles>("ActiveToggles");
    b.Method<&ToggleGroup::SetAllTogglesOff>("SetAllTogglesOff");
}

void RegisterToggleClasses(const char* image)
{
    const char* ns = "VeltoEngine.UI";
    zx::RegisterEnum<Toggle::ToggleTransition>(image, ns, "Toggle/ToggleTransition", {{"None", 0}, {"Fade", 1}});
    zx::RegisterClass<Toggle::ToggleEvent, api::VeltoEvent<bool>>(image, ns, "Toggle/ToggleEvent");
    // The group's members name the toggle class and the toggle's fields the group's: the group's members
    // are described once both classes exist.
    zx::RegisterClass<ToggleGroup, UIBehaviour>(image, ns, "ToggleGroup");
    zx::RegisterClass<Toggle, Selectable>(image, ns, "Toggle");
    api::DescribeMembersOf<ToggleGroup>();
}
} // namespace api::ui
