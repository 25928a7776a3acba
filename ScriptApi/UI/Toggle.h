// `Toggle` and `ToggleGroup` (namespace VeltoEngine.UI): the on/off control, a selectable that flips with a
// left click or a submit, fades its check graphic in or out and reports each change; and the group that keeps
// its enabled toggles mutually exclusive.
#pragma once

#include "Platform/Zentrix/Routine.h"
#include "ScriptApi/UI/Selectable.h"

namespace api::ui
{
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICanvasElement
{
public:
    enum class ToggleTransition : int32_t
    {
        None = 0,
        Fade = 1,
    };
    class ToggleEvent : public api::VeltoEvent<bool>
    {
    public:
        static void Describe(zx::ClassBuilder<ToggleEvent>& b) { b.Serializable(); }
    };
    static constexpr float kFadeDuration = 0.1f;

    static void Describe(zx::ClassBuilder<Toggle>& b);
    void Ctor();

    zx::Ref<ToggleGroup> get_group() { return m_Group; }
    void set_group(zx::Ref<ToggleGroup> value);
    bool get_isOn() { return m_IsOn; }
    void set_isOn(bool value) { Set(value, true); }
    void Set(bool value) { Set(value, true); }
    void Set(bool value, bool sendCallback);
    void SetToggleGroup(zx::Ref<ToggleGroup> newGroup, bool setMemberValue);
    void PlayEffect(bool instant);
    void InternalToggle();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    virtual void Rebuild(CanvasUpdate) override {}
    void OnPointerClick(zx::Ref<PointerEventData> eventData) override;
    void OnSubmit(zx::Ref<BaseEventData> eventData) override;
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }
    zx::Ref<api::Transform> get_transform() override { return api::Component::get_transform(); }

    ToggleTransition toggleTransition;
    zx::Ref<Graphic> graphic;
    zx::Ref<ToggleGroup> m_Group;
    zx::Ref<ToggleEvent> onValueChanged;
    bool m_IsOn;
};

class ToggleGroup : public UIBehaviour
{
public:
    using ToggleList = zx::List<zx::Ref<Toggle>>;

    static void DescribeMembers(zx::ClassBuilder<ToggleGroup>& b);
    void Ctor();

    bool get_allowSwitchOff() { return m_AllowSwitchOff; }
    void set_allowSwitchOff(bool value) { m_AllowSwitchOff = value; }
    void NotifyToggleOn(zx::Ref<Toggle> toggle);
    void UnregisterToggle(zx::Ref<Toggle> toggle);
    void RegisterToggle(zx::Ref<Toggle> toggle);
    bool AnyTogglesOn();
    // The members that are on, found as the sequence is walked.
    zx::Routine ActiveToggles();
    void SetAllTogglesOff();

    bool m_AllowSwitchOff;
    zx::Ref<ToggleList> m_Toggles;

private:
    void ValidateToggleIsInGroup(zx::Ref<Toggle> toggle);
    int32_t IndexOf(const zx::Ref<Toggle>& toggle);
    static zx::Routine WalkActive(zx::Ref<ToggleGroup> group);
};

void RegisterToggleClasses(const char* image);
} // namespace api::ui
