// The interactive controls (namespace VeltoEngine.UI): the settings records every control stores
// (`Navigation`, `ColorBlock`, `SpriteState`, `AnimationTriggers`), `Selectable`, which keeps the pointer and
// selection flags, shows the resulting state by tint, sprite swap or animator trigger and finds navigation
// neighbours, and `Button`, which fires its click event on a left click or a submit.
#pragma once

#include "Runtime/Export/ScriptApi/Events/VeltoEvent.h"
#include "Runtime/Graphics/ScriptApi/Sprites.h"
#include "Runtime/UI/ScriptApi/CanvasClasses.h"
#include "ScriptApi/UI/EventData.h"
#include "ScriptApi/UI/EventInterfaces.h"
#include "ScriptApi/UI/Graphic.h"
#include "ScriptApi/UI/UIBehaviour.h"

namespace api
{
class Animator;
}

namespace api::ui
{
// Navigation below refers to Selectable, while Selectable stores a Navigation by value. The
// forward declaration breaks that cycle, and it is enough because the record holds references and
// not whole objects.
class Selectable;
class Image;

// A plain value record with no member initialisers, so a default-initialised local has no defined
// mode. Start from get_defaultNavigation() or set the mode before reading it.
struct Navigation
{
    // The numbers combine as bits: Horizontal (1) | Vertical (2) gives 3, which is Automatic.
    // Explicit (4) is a bit of its own and overlaps none of the others, so renumbering would break
    // tests that mask the value.
    enum class Mode : int32_t
    {
        None = 0,
        Horizontal = 1,
        Vertical = 2,
        Automatic = 3,
        Explicit = 4,
    };
    Mode m_Mode;
    zx::Ref<Selectable> m_SelectOnUp;
    zx::Ref<Selectable> m_SelectOnDown;
    zx::Ref<Selectable> m_SelectOnLeft;
    zx::Ref<Selectable> m_SelectOnRight;

    Mode get_mode() const { return m_Mode; }
    // Like the neighbour setters below, this is a bare assignment on the record. Links are
    // one-way: giving A a selectOnUp of B leaves B's selectOnDown as it was, so a return path has
    // to be set separately.
    void set_mode(Mode value) { m_Mode = value; }
    zx::Ref<Selectable> get_selectOnUp() const { return m_SelectOnUp; }
    void set_selectOnUp(zx::Ref<Selectable> value) { m_SelectOnUp = value; }
    zx::Ref<Selectable> get_selectOnDown() const { return m_SelectOnDown; }
    void set_selectOnDown(zx::Ref<Selectable> value) { m_SelectOnDown = value; }
    zx::Ref<Selectable> get_selectOnLeft() const { return m_SelectOnLeft; }
    void set_selectOnLeft(zx::Ref<Selectable> value) { m_SelectOnLeft = value; }
    zx::Ref<Selectable> get_selectOnRight() const { return m_SelectOnRight; }
    void set_selectOnRight(zx::Ref<Selectable> value) { m_SelectOnRight = value; }
    static Navigation get_defaultNavigation();
    // Neighbours compare by identity.
    bool Equals(const Navigation& other) const;
};

// The four colours line up with the four values of Selectable::SelectionState. A new state would
// need its own colour here, together with an accessor pair and a place in Equals.
struct ColorBlock
{
    api::Color m_NormalColor;
    api::Color m_HighlightedColor;
    api::Color m_PressedColor;
    api::Color m_DisabledColor;
    float m_ColorMultiplier;
    float m_FadeDuration;

    api::Color get_normalColor() const { return m_NormalColor; }
    void set_normalColor(api::Color value) { m_NormalColor = value; }
    api::Color get_highlightedColor() const { return m_HighlightedColor; }
    void set_highlightedColor(api::Color value) { m_HighlightedColor = value; }
    api::Color get_pressedColor() const { return m_PressedColor; }
    void set_pressedColor(api::Color value) { m_PressedColor = value; }
    api::Color get_disabledColor() const { return m_DisabledColor; }
    void set_disabledColor(api::Color value) { m_DisabledColor = value; }
    float get_colorMultiplier() const { return m_ColorMultiplier; }
    // Neither this setter nor set_fadeDuration limits its argument; zero and negative numbers are
    // stored as given, so a range check belongs with the caller or with the code that uses the
    // value.
    void set_colorMultiplier(float value) { m_ColorMultiplier = value; }
    float get_fadeDuration() const { return m_FadeDuration; }
    void set_fadeDuration(float value) { m_FadeDuration = value; }
    static ColorBlock get_defaultColorBlock();
    bool Equals(const ColorBlock& other) const;
};

// Unlike ColorBlock, this record has no entry for the Normal state. What a control shows when it
// returns to Normal therefore cannot come from here.
struct SpriteState
{
    zx::Ref<api::Sprite> m_HighlightedSprite;
    zx::Ref<api::Sprite> m_PressedSprite;
    zx::Ref<api::Sprite> m_DisabledSprite;

    zx::Ref<api::Sprite> get_highlightedSprite() const { return m_HighlightedSprite; }
    void set_highlightedSprite(zx::Ref<api::Sprite> value) { m_HighlightedSprite = value; }
    zx::Ref<api::Sprite> get_pressedSprite() const { return m_PressedSprite; }
    void set_pressedSprite(zx::Ref<api::Sprite> value) { m_PressedSprite = value; }
    zx::Ref<api::Sprite> get_disabledSprite() const { return m_DisabledSprite; }
    void set_disabledSprite(zx::Ref<api::Sprite> value) { m_DisabledSprite = value; }
    bool Equals(const SpriteState& other) const;
};

// A reference object, unlike the three settings structs. Two controls given the same instance
// share it, and renaming a trigger through one of them changes it for the other.
class AnimationTriggers : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<AnimationTriggers>& b);
    void Ctor();

    zx::Ref<zx::String> get_normalTrigger() { return m_NormalTrigger; }
    void set_normalTrigger(zx::Ref<zx::String> value) { m_NormalTrigger = value; }
    zx::Ref<zx::String> get_highlightedTrigger() { return m_HighlightedTrigger; }
    void set_highlightedTrigger(zx::Ref<zx::String> value) { m_HighlightedTrigger = value; }
    zx::Ref<zx::String> get_pressedTrigger() { return m_PressedTrigger; }
    void set_pressedTrigger(zx::Ref<zx::String> value) { m_PressedTrigger = value; }
    zx::Ref<zx::String> get_disabledTrigger() { return m_DisabledTrigger; }
    void set_disabledTrigger(zx::Ref<zx::String> value) { m_DisabledTrigger = value; }

    static constexpr const char* kDefaultNormalAnimName = "Normal";
    // The constant says Selected, but its text is "Highlighted" and it belongs with the
    // highlighted trigger. SelectionState has no separate selected value either.
    static constexpr const char* kDefaultSelectedAnimName = "Highlighted";
    static constexpr const char* kDefaultPressedAnimName = "Pressed";
    static constexpr const char* kDefaultDisabledAnimName = "Disabled";
    zx::Ref<zx::String> m_NormalTrigger;
    zx::Ref<zx::String> m_HighlightedTrigger;
    zx::Ref<zx::String> m_PressedTrigger;
    zx::Ref<zx::String> m_DisabledTrigger;
};

// Base of the interactive controls. Pointer and selection handlers supply the flags,
// IsInteractable() supplies the permission, and the resulting state is kept in
// m_CurrentSelectionState. That state is stored, not computed on reading, so writing a flag
// directly leaves get_currentSelectionState() unchanged until the state is evaluated again.
// Derived controls such as Slider override handlers and neighbour lookups and call the versions
// here for the shared behaviour.
class Selectable : public UIBehaviour,
                   public IMoveHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler
{
public:
    enum class Transition : int32_t
    {
        None = 0,
        ColorTint = 1,
        SpriteSwap = 2,
        Animation = 3,
    };
    enum class SelectionState : int32_t
    {
        Normal = 0,
        Highlighted = 1,
        Pressed = 2,
        Disabled = 3,
    };
    using SelectableList = zx::List<zx::Ref<Selectable>>;

    static void DescribeMembers(zx::ClassBuilder<Selectable>& b);
    // An ordinary method, so C++ does not chain it. A derived Ctor has to call it explicitly
    // before setting its own fields, as Slider::Ctor does; otherwise the settings here are left
    // without their defaults.
    void Ctor();

    static zx::Ref<SelectableList> get_allSelectables();
    // Returns a copy, as get_colors() and get_spriteState() do. Calling set_mode() on the result
    // changes a temporary; to change the control, edit the copy and hand it back through
    // set_navigation().
    Navigation get_navigation() { return m_Navigation; }
    void set_navigation(Navigation value);
    Transition get_transition() { return m_Transition; }
    void set_transition(Transition value);
    ColorBlock get_colors() { return m_Colors; }
    void set_colors(ColorBlock value);
    SpriteState get_spriteState() { return m_SpriteState; }
    void set_spriteState(SpriteState value);
    // Hands out the live object and not a copy, so trigger names edited through it take effect
    // without passing through set_animationTriggers().
    zx::Ref<AnimationTriggers> get_animationTriggers() { return m_AnimationTriggers; }
    void set_animationTriggers(zx::Ref<AnimationTriggers> value);
    zx::Ref<Graphic> get_targetGraphic() { return m_TargetGraphic; }
    void set_targetGraphic(zx::Ref<Graphic> value);
    // Reports just the control's own switch. With m_Interactable true and m_GroupsAllowInteraction
    // false this returns true while IsInteractable() returns false, so input code should ask
    // IsInteractable().
    bool get_interactable() { return m_Interactable; }
    void set_interactable(bool value);
    zx::Ref<Image> get_image();
    void set_image(zx::Ref<Image> value);
    zx::Ref<api::Animator> get_animator();
    SelectionState get_currentSelectionState() { return m_CurrentSelectionState; }
    bool get_isPointerInside() { return m_IsPointerInside; }
    bool get_isPointerDown() { return m_IsPointerDown; }
    bool get_hasSelection() { return m_HasSelection; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // Animation writes fields directly and bypasses the setters, so the state is evaluated again
    // here to bring the display in line with the animated values.
    void OnDidApplyAnimationProperties() override { OnSetProperty(); }
    void OnCanvasGroupChanged() override;

    // Both the control's own switch and the canvas groups must permit interaction. Being virtual,
    // it lets a derived control add a condition that also reaches callers such as Slider::MayDrag.
    virtual bool IsInteractable() { return m_GroupsAllowInteraction && m_Interactable; }
    virtual void InstantClearState();
    virtual void DoStateTransition(SelectionState state, bool instant);
    zx::Ref<Selectable> FindSelectable(api::Vector3 dir);
    // The four directional lookups are virtual so that a control can withhold a neighbour. Slider
    // returns null from the pair along its own axis in some navigation setups, hence callers must
    // expect null.
    virtual zx::Ref<Selectable> FindSelectableOnLeft();
    virtual zx::Ref<Selectable> FindSelectableOnRight();
    virtual zx::Ref<Selectable> FindSelectableOnUp();
    virtual zx::Ref<Selectable> FindSelectableOnDown();
    // Also the fallback for derived controls: Slider::OnMove comes here when a move does not yield
    // a new value.
    void OnMove(zx::Ref<AxisEventData> eventData) override;
    void OnPointerDown(zx::Ref<PointerEventData> eventData) override;
    void OnPointerUp(zx::Ref<PointerEventData> eventData) override;
    void OnPointerEnter(zx::Ref<PointerEventData> eventData) override;
    void OnPointerExit(zx::Ref<PointerEventData> eventData) override;
    void OnSelect(zx::Ref<BaseEventData> eventData) override;
    void OnDeselect(zx::Ref<BaseEventData> eventData) override;
    virtual void Select();

    bool IsHighlighted(zx::Ref<BaseEventData> eventData);
    bool IsPressed();
    // Ignores its event: whether the control is pressed depends on stored state alone, whereas
    // IsHighlighted takes the event into account.
    bool IsPressed(zx::Ref<BaseEventData>) { return IsPressed(); }
    void UpdateSelectionState(zx::Ref<BaseEventData> eventData);

    // Drops the shared list but touches no control. Controls that still exist are not entered
    // again by this call, so tests should reset before creating theirs.
    static void ResetForTests() { s_List = nullptr; }

    // One list for the whole process, shared by the derived controls too. It is a null reference
    // until something assigns it, and again after ResetForTests().
    static inline zx::Ref<SelectableList> s_List;
    Navigation m_Navigation;
    Transition m_Transition;
    ColorBlock m_Colors;
    SpriteState m_SpriteState;
    zx::Ref<AnimationTriggers> m_AnimationTriggers;
    bool m_Interactable;
    zx::Ref<Graphic> m_TargetGraphic;
    bool m_GroupsAllowInteraction;
    SelectionState m_CurrentSelectionState;
    zx::Ref<zx::List<zx::Ref<api::CanvasGroup>>> m_CanvasGroupCache;
    bool m_IsPointerInside;
    bool m_IsPointerDown;
    bool m_HasSelection;

private:
    // Passing false asks for a normal, non-instant transition, so a changed property may fade in
    // over the configured duration.
    void OnSetProperty() { InternalEvaluateAndTransitionToSelectionState(false); }
    void EvaluateAndTransitionToSelectionState(zx::Ref<BaseEventData> eventData);
    void InternalEvaluateAndTransitionToSelectionState(bool instant);
    // This helper and the next two are private and non-virtual. A derived control that wants a
    // different look overrides DoStateTransition instead.
    void StartColorTween(api::Color targetColor, bool instant);
    void DoSpriteSwap(zx::Ref<api::Sprite> newSprite);
    void TriggerAnimation(zx::Ref<zx::String> triggerName);
    void Navigate(zx::Ref<AxisEventData> eventData, zx::Ref<Selectable> sel);
    static api::Vector3 GetPointOnRectEdge(zx::Ref<api::RectTransform> rect, api::Vector2 dir);
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler
{
public:
    // A named type for the argument-free event, which gives the reflection system a concrete,
    // serializable class to register for the button's field.
    class ButtonClickedEvent : public api::VeltoEvent<>
    {
    public:
        static void Describe(zx::ClassBuilder<ButtonClickedEvent>& b) { b.Serializable(); }
    };

    static void Describe(zx::ClassBuilder<Button>& b);
    void Ctor();

    zx::Ref<ButtonClickedEvent> get_onClick() { return m_OnClick; }
    // Replaces the whole event object. Listeners added to the previous one stay with it and are
    // not carried over, and a null argument is stored as is.
    void set_onClick(zx::Ref<ButtonClickedEvent> value) { m_OnClick = value; }
    virtual void OnPointerClick(zx::Ref<PointerEventData> eventData) override;
    virtual void OnSubmit(zx::Ref<BaseEventData> eventData) override;

    zx::Ref<ButtonClickedEvent> m_OnClick;

private:
    void Press();
    // The routine holds its button, as the coroutine's state object does.
    static zx::Routine OnFinishSubmit(zx::Ref<Button> button);
};

void RegisterSelectableClasses(const char* image);
} // namespace api::ui
