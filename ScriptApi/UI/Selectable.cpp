// The control settings records, the selectable's state evaluation, transitions and navigation search, and
// the button.
#include "ScriptApi/UI/Selectable.h"

#include "Runtime/Animation/ScriptApi/Animator.h"
#include "Runtime/Export/ScriptApi/Attributes.h"
#include "ScriptApi/UI/Utilities.h"
#include "Runtime/Export/ScriptApi/Quaternion.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "ScriptApi/UI/EventSystem.h"
#include "ScriptApi/UI/Image.h"

namespace api::ui
{
namespace
{
// Exact comparison of the four channels with no tolerance, so even a tiny change of colour counts
// as a change in ColorBlock::Equals.
bool ChannelsEqual(const api::Color& a, const api::Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
// Compares identity, not content: two separate sprites with the same picture are different here.
bool SameObject(const zx::Ref<zx::Object>& a, const zx::Ref<zx::Object>& b) { return a.GetObject() == b.GetObject(); }
// Maps 0..255 channels to 0..1, so 255 becomes 1 and 128 about 0.502. Nothing is clamped.
api::Color FromBytes(int r, int g, int b, int a)
{
    return api::Color(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f);
}
} // namespace

// ---- records --------------------------------------------------------------------------------------

Navigation Navigation::get_defaultNavigation()
{
    // Value initialisation empties the four explicit neighbours, so only the mode has to be set.
    Navigation navigation{};
    navigation.m_Mode = Mode::Automatic;
    return navigation;
}

// Equality covers the mode and all four neighbours, even in modes that don't use the neighbours. A
// field added to the record has to be added here as well, or a change to it alone would compare as
// equal.
bool Navigation::Equals(const Navigation& other) const
{
    return m_Mode == other.m_Mode && SameObject(m_SelectOnUp, other.m_SelectOnUp) &&
           SameObject(m_SelectOnDown, other.m_SelectOnDown) && SameObject(m_SelectOnLeft, other.m_SelectOnLeft) &&
           SameObject(m_SelectOnRight, other.m_SelectOnRight);
}

// Normal is full white, so a tinted graphic keeps its own colour. Highlighted is slightly darker
// (245 / 255, about 0.96), pressed darker still (about 0.78), and disabled has the pressed shade
// at about half alpha.
ColorBlock ColorBlock::get_defaultColorBlock()
{
    ColorBlock block{};
    block.m_NormalColor = FromBytes(255, 255, 255, 255);
    block.m_HighlightedColor = FromBytes(245, 245, 245, 255);
    block.m_PressedColor = FromBytes(200, 200, 200, 255);
    block.m_DisabledColor = FromBytes(200, 200, 200, 128);
    block.m_ColorMultiplier = 1.0f;
    // In seconds, since OnFinishSubmit measures it against summed frame times.
    block.m_FadeDuration = 0.1f;
    return block;
}

bool ColorBlock::Equals(const ColorBlock& other) const
{
    return ChannelsEqual(m_NormalColor, other.m_NormalColor) && ChannelsEqual(m_HighlightedColor, other.m_HighlightedColor) &&
           ChannelsEqual(m_PressedColor, other.m_PressedColor) && ChannelsEqual(m_DisabledColor, other.m_DisabledColor) &&
           m_ColorMultiplier == other.m_ColorMultiplier && m_FadeDuration == other.m_FadeDuration;
}

bool SpriteState::Equals(const SpriteState& other) const
{
    return SameObject(m_HighlightedSprite, other.m_HighlightedSprite) &&
           SameObject(m_PressedSprite, other.m_PressedSprite) && SameObject(m_DisabledSprite, other.m_DisabledSprite);
}

void AnimationTriggers::Ctor()
{
    m_NormalTrigger = zx::Str(kDefaultNormalAnimName);
    // The highlighted state takes the default name held by the constant for "selected". The
    // serialized names further down show the same pairing of the two words.
    m_HighlightedTrigger = zx::Str(kDefaultSelectedAnimName);
    m_PressedTrigger = zx::Str(kDefaultPressedAnimName);
    m_DisabledTrigger = zx::Str(kDefaultDisabledAnimName);
}

// ---- Selectable -------------------------------------------------------------------------------------

void Selectable::Ctor()
{
    m_Navigation = Navigation::get_defaultNavigation();
    m_Transition = Transition::ColorTint;
    m_Colors = ColorBlock::get_defaultColorBlock();
    m_SpriteState = SpriteState{};
    // DoStateTransition and InstantClearState read the triggers without a null test, even when the
    // transition isn't an animation, so the object has to exist from the start.
    m_AnimationTriggers = zx::New<AnimationTriggers>();
    m_Interactable = true;
    m_GroupsAllowInteraction = true;
    m_CurrentSelectionState = SelectionState::Normal;
    // One list kept per control and refilled by OnCanvasGroupChanged, which avoids allocating a
    // list for each ancestor visited.
    m_CanvasGroupCache = zx::New<zx::List<zx::Ref<api::CanvasGroup>>>();
    m_IsPointerInside = m_IsPointerDown = m_HasSelection = false;
}

// The list is shared by all selectables and created on first use. OnEnable adds to it and
// OnDisable removes, so it holds the enabled controls, and FindSelectable searches it for
// neighbours.
zx::Ref<Selectable::SelectableList> Selectable::get_allSelectables()
{
    if (s_List.IsNull())
        s_List = zx::New<SelectableList>();
    return s_List;
}

// This and the setters below share one pattern: the utility stores the value and reports whether
// it differed, and only a real change reaches OnSetProperty. Setting the same value again is
// therefore cheap and starts no new transition.
void Selectable::set_navigation(Navigation value)
{
    if (SetPropertyUtility::SetStruct(m_Navigation, value))
        OnSetProperty();
}
void Selectable::set_transition(Transition value)
{
    if (SetPropertyUtility::SetStruct(m_Transition, value))
        OnSetProperty();
}
void Selectable::set_colors(ColorBlock value)
{
    if (SetPropertyUtility::SetStruct(m_Colors, value))
        OnSetProperty();
}
void Selectable::set_spriteState(SpriteState value)
{
    if (SetPropertyUtility::SetStruct(m_SpriteState, value))
        OnSetProperty();
}
void Selectable::set_animationTriggers(zx::Ref<AnimationTriggers> value)
{
    if (SetPropertyUtility::SetClass(m_AnimationTriggers, value))
        OnSetProperty();
}
void Selectable::set_targetGraphic(zx::Ref<Graphic> value)
{
    if (SetPropertyUtility::SetClass(m_TargetGraphic, value))
        OnSetProperty();
}
void Selectable::set_interactable(bool value)
{
    if (SetPropertyUtility::SetStruct(m_Interactable, value))
        OnSetProperty();
}

// Null when the target graphic is some other kind of graphic, in which case a sprite swap has
// nothing to act on.
zx::Ref<Image> Selectable::get_image() { return zx::As<Image>(m_TargetGraphic); }
// Writes the field directly, without the change test or the OnSetProperty call that
// set_targetGraphic makes.
void Selectable::set_image(zx::Ref<Image> value) { m_TargetGraphic = value; }
zx::Ref<api::Animator> Selectable::get_animator() { return GetComponent<api::Animator>(); }

void Selectable::Awake()
{
    // A graphic assigned beforehand is kept. Only a missing one is replaced by the graphic on the
    // same object, which may itself be absent; the transition helpers allow for that.
    if (!Alive(m_TargetGraphic))
        m_TargetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable()
{
    UIBehaviour::OnEnable();
    // No test for duplicates is made here, so each enable relies on the matching removal in
    // OnDisable.
    get_allSelectables()->Add(zx::Ref<Selectable>(this));
    // The pointer flags aren't consulted, so an enabled control starts either highlighted, if it
    // holds the selection, or normal. The transition is instant so that nothing fades in from an
    // old state.
    m_CurrentSelectionState = m_HasSelection ? SelectionState::Highlighted : SelectionState::Normal;
    InternalEvaluateAndTransitionToSelectionState(true);
}

void Selectable::OnDisable()
{
    // Leaving the list comes first, so the control can no longer be found as a neighbour while its
    // state is being cleared.
    get_allSelectables()->Remove(zx::Ref<Selectable>(this));
    InstantClearState();
    UIBehaviour::OnDisable();
}

// Works out whether the canvas groups above allow interaction by climbing from this object to the
// root. The answer is kept in `m_GroupsAllowInteraction`, so the climb is repeated only when this
// is called.
void Selectable::OnCanvasGroupChanged()
{
    bool groupAllowInteraction = true;
    for (zx::Ref<api::Transform> t = get_transform(); t; t = t->get_parent())
    {
        t->get_gameObject()->GetComponents<api::CanvasGroup>(m_CanvasGroupCache);
        bool shouldBreak = false;
        for (int32_t i = 0; i < m_CanvasGroupCache->Count(); ++i)
        {
            zx::Ref<api::CanvasGroup> group = (*m_CanvasGroupCache)[i];
            // One group that forbids interaction settles the answer, so no higher ancestor needs
            // looking at.
            if (!group->get_interactable())
            {
                groupAllowInteraction = false;
                shouldBreak = true;
            }
            // Ends the climb after this object, whatever the groups above it say. The remaining
            // groups on the same object are still examined, because the flag is tested only after
            // the inner loop.
            if (group->get_ignoreParentGroups())
                shouldBreak = true;
        }
        if (shouldBreak)
            break;
    }
    // Reacts only when the combined answer changed, so group changes that make no difference here
    // don't restart a transition.
    if (groupAllowInteraction != m_GroupsAllowInteraction)
    {
        m_GroupsAllowInteraction = groupAllowInteraction;
        OnSetProperty();
    }
}

bool Selectable::IsPressed()
{
    if (!IsActive())
        return false;
    // Both flags are needed: holding the button and sliding off the control ends the pressed look,
    // and sliding back on restores it, because leaving doesn't clear `m_IsPointerDown`.
    return m_IsPointerInside && m_IsPointerDown;
}

bool Selectable::IsHighlighted(zx::Ref<BaseEventData> eventData)
{
    // Pressed takes precedence, so the two states can't both be true.
    if (!IsActive() || IsPressed())
        return false;
    // Holding the selection is enough for a highlight; the pointer cases below can only add to it.
    bool selected = m_HasSelection;
    if (zx::Ref<PointerEventData> pointer = zx::As<PointerEventData>(eventData))
    {
        const zx::Ref<api::GameObject> self = get_gameObject();
        const zx::Ref<api::GameObject> press = pointer->get_pointerPress();
        const bool pressedHere = SameObject(press, self);
        // Three cases count: pressed here but dragged off, hovering while the recorded press is
        // still this object, and hovering with no press at all. A pointer that was pressed on
        // another object and then moves over this one gives no highlight.
        selected |= (m_IsPointerDown && !m_IsPointerInside && pressedHere) ||
                    (!m_IsPointerDown && m_IsPointerInside && pressedHere) ||
                    (!m_IsPointerDown && m_IsPointerInside && press.IsNull());
    }
    else
        selected |= m_IsPointerInside;
    return selected;
}

// Stores one of three states and never Disabled. That one is laid over the stored state at
// transition time, so the underlying state isn't lost while the control can't be used.
void Selectable::UpdateSelectionState(zx::Ref<BaseEventData> eventData)
{
    if (IsPressed())
        m_CurrentSelectionState = SelectionState::Pressed;
    else if (IsHighlighted(eventData))
        m_CurrentSelectionState = SelectionState::Highlighted;
    else
        m_CurrentSelectionState = SelectionState::Normal;
}

void Selectable::EvaluateAndTransitionToSelectionState(zx::Ref<BaseEventData> eventData)
{
    // An inactive control keeps its last stored state; the pointer and selection flags have
    // already been updated by the callers.
    if (!IsActive())
        return;
    UpdateSelectionState(eventData);
    InternalEvaluateAndTransitionToSelectionState(false);
}

void Selectable::InternalEvaluateAndTransitionToSelectionState(bool instant)
{
    // A local copy is changed, so `m_CurrentSelectionState` still holds the real state and is
    // shown again once the control becomes interactable.
    SelectionState state = m_CurrentSelectionState;
    if (IsActive() && !IsInteractable())
        state = SelectionState::Disabled;
    DoStateTransition(state, instant);
}

// Gathers colour, sprite and trigger for the state and then applies just the one the transition
// mode asks for. It changes the look only; the stored selection state isn't written.
void Selectable::DoStateTransition(SelectionState state, bool instant)
{
    api::Color tint = api::Color::get_black();
    zx::Ref<api::Sprite> sprite;
    zx::Ref<zx::String> trigger = zx::Str("");
    switch (state)
    {
    case SelectionState::Normal:
        // No sprite is chosen for the normal state. With sprite swapping this passes null as the
        // override, as InstantClearState does too.
        tint = m_Colors.m_NormalColor;
        trigger = m_AnimationTriggers->get_normalTrigger();
        break;
    case SelectionState::Highlighted:
        tint = m_Colors.m_HighlightedColor;
        sprite = m_SpriteState.m_HighlightedSprite;
        trigger = m_AnimationTriggers->get_highlightedTrigger();
        break;
    case SelectionState::Pressed:
        tint = m_Colors.m_PressedColor;
        sprite = m_SpriteState.m_PressedSprite;
        trigger = m_AnimationTriggers->get_pressedTrigger();
        break;
    case SelectionState::Disabled:
        tint = m_Colors.m_DisabledColor;
        sprite = m_SpriteState.m_DisabledSprite;
        trigger = m_AnimationTriggers->get_disabledTrigger();
        break;
    }
    // Nothing is shown on an object that isn't active in the hierarchy. OnEnable applies the
    // current state again when it comes back.
    if (!get_gameObject()->get_activeInHierarchy())
        return;
    switch (m_Transition)
    {
    case Transition::ColorTint: StartColorTween(tint * m_Colors.m_ColorMultiplier, instant); break;
    case Transition::SpriteSwap: DoSpriteSwap(sprite); break;
    case Transition::Animation: TriggerAnimation(trigger); break;
    case Transition::None: break;
    }
}

// Forgets pointer and selection and puts the look back without fading. The colour goes to plain
// white, not to the normal colour of the block, so no tint is left on the graphic of a disabled
// control.
void Selectable::InstantClearState()
{
    zx::Ref<zx::String> normalTrigger = m_AnimationTriggers->get_normalTrigger();
    m_IsPointerInside = m_IsPointerDown = m_HasSelection = false;
    switch (m_Transition)
    {
    case Transition::ColorTint: StartColorTween(api::Color::get_white(), true); break;
    case Transition::SpriteSwap: DoSpriteSwap(nullptr); break;
    case Transition::Animation: TriggerAnimation(normalTrigger); break;
    case Transition::None: break;
    }
}

void Selectable::StartColorTween(api::Color targetColor, bool instant)
{
    if (!Alive(m_TargetGraphic))
        return;
    // An instant change is a fade of zero length, so both kinds go through the same call.
    m_TargetGraphic->CrossFadeColor(targetColor, instant ? 0.0f : m_Colors.m_FadeDuration, true, true);
}

void Selectable::DoSpriteSwap(zx::Ref<api::Sprite> newSprite)
{
    zx::Ref<Image> image = get_image();
    if (!Alive(image))
        return;
    image->set_overrideSprite(newSprite);
}

void Selectable::TriggerAnimation(zx::Ref<zx::String> triggerName)
{
    zx::Ref<api::Animator> animator = get_animator();
    // All of this has to hold before a trigger is touched: a live and enabled animator, a
    // controller to receive it, and a trigger name. Otherwise the state change simply has no
    // animation.
    if (!Alive(animator) || !animator->get_enabled() || !animator->get_isActiveAndEnabled() ||
        !Alive(animator->get_runtimeAnimatorController()) || zx::String::IsNullOrEmpty(triggerName))
        return;
    // A trigger stays set until a transition consumes it. Resetting all four first keeps one left
    // over from a quick earlier change from firing after the new one.
    animator->ResetTrigger(m_AnimationTriggers->get_normalTrigger());
    animator->ResetTrigger(m_AnimationTriggers->get_pressedTrigger());
    animator->ResetTrigger(m_AnimationTriggers->get_highlightedTrigger());
    animator->ResetTrigger(m_AnimationTriggers->get_disabledTrigger());
    animator->SetTrigger(triggerName);
}

// Gives a point on the rectangle's border in the direction asked for, in the rectangle's local
// space. A missing rectangle gives the origin.
api::Vector3 Selectable::GetPointOnRectEdge(zx::Ref<api::RectTransform> rect, api::Vector2 dir)
{
    if (!Alive(rect))
        return api::Vector3(0, 0, 0);
    // Dividing by the larger component pushes the direction out to the edge of a square. For (0.5,
    // 0.25) it becomes (1, 0.5), which on a 100 by 40 rectangle centred on the origin gives (50,
    // 10). A zero direction skips this and yields the centre.
    if (dir.x != 0.0f || dir.y != 0.0f)
    {
        const float larger = std::max(std::abs(dir.x), std::abs(dir.y));
        dir = api::Vector2(dir.x / larger, dir.y / larger);
    }
    const api::Rect r = rect->get_rect();
    const api::Vector2 c = r.get_center(), size = r.get_size();
    return api::Vector3(c.x + size.x * dir.x * 0.5f, c.y + size.y * dir.y * 0.5f, 0.0f);
}

// Picks the best neighbour in a world-space direction from the shared list, or null when none lies
// that way. The cost grows with the number of enabled selectables, as each one is scored.
zx::Ref<Selectable> Selectable::FindSelectable(api::Vector3 dir)
{
    dir = dir.get_normalized();
    // The edge point is computed in local space, so the world direction is first turned back by
    // this object's rotation. TransformPoint then brings the point into world space, where
    // candidates are compared.
    const api::Vector3 localDir = api::Quaternion::Inverse(get_transform()->get_rotation()) * dir;
    const api::Vector3 pos = get_transform()->TransformPoint(
        GetPointOnRectEdge(zx::As<api::RectTransform>(get_transform()), api::Vector2(localDir.x, localDir.y)));
    float maxScore = -std::numeric_limits<float>::infinity();
    zx::Ref<Selectable> bestPick;
    zx::Ref<SelectableList> list = get_allSelectables();
    for (int32_t i = 0; i < list->Count(); ++i)
    {
        zx::Ref<Selectable> sel = (*list)[i];
        if (sel.Get() == this || !Alive(sel))
            continue;
        // Controls that can't be used, or that have opted out of navigation, are never offered as
        // a target.
        if (!sel->IsInteractable() || sel->m_Navigation.m_Mode == Navigation::Mode::None)
            continue;
        zx::Ref<api::Transform> t = sel->get_transform();
        // Candidates are measured to the centre of their rectangle, not to their pivot. One
        // without a RectTransform is measured to its own origin.
        api::Vector3 centre(0, 0, 0);
        if (zx::Ref<api::RectTransform> rect = zx::As<api::RectTransform>(t))
        {
            const api::Vector2 c = rect->get_rect().get_center();
            centre = api::Vector3(c.x, c.y, 0);
        }
        const api::Vector3 myVector = t->TransformPoint(centre) - pos;
        const float dot = api::Vector3::Dot(dir, myVector);
        // Drops candidates behind or exactly beside the starting edge. It also drops one lying on
        // the starting point itself, whose squared distance of zero would otherwise be the divisor
        // below.
        if (dot <= 0.0f)
            continue;
        // This equals the cosine of the angle divided by the distance, so it favours both near and
        // well aligned controls. Going right, one 100 units straight ahead scores 100 / 10000 =
        // 0.01, and one at (50, 50) scores 50 / 5000 = 0.01 too.
        const float score = dot / myVector.get_sqrMagnitude();
        // The strict comparison lets the earlier entry in the list win a tie.
        if (score > maxScore)
        {
            maxScore = score;
            bestPick = sel;
        }
    }
    return bestPick;
}

zx::Ref<Selectable> Selectable::FindSelectableOnLeft()
{
    // Explicit mode returns the assigned neighbour as it is, even when that is null, and never
    // falls back to a search.
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnLeft;
    // The mode is tested as bits: Horizontal is 1, Vertical is 2 and Automatic is 3, which has
    // both. Left and right look at bit 1, up and down at bit 2. Explicit is 4 and None is 0, so
    // neither would pass.
    if ((int32_t(m_Navigation.m_Mode) & 1) != 0)
        return FindSelectable(get_transform()->get_rotation() * api::Vector3(-1, 0, 0));
    return nullptr;
}
zx::Ref<Selectable> Selectable::FindSelectableOnRight()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnRight;
    if ((int32_t(m_Navigation.m_Mode) & 1) != 0)
        return FindSelectable(get_transform()->get_rotation() * api::Vector3(1, 0, 0));
    return nullptr;
}
zx::Ref<Selectable> Selectable::FindSelectableOnUp()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnUp;
    if ((int32_t(m_Navigation.m_Mode) & 2) != 0)
        return FindSelectable(get_transform()->get_rotation() * api::Vector3(0, 1, 0));
    return nullptr;
}
zx::Ref<Selectable> Selectable::FindSelectableOnDown()
{
    if (m_Navigation.m_Mode == Navigation::Mode::Explicit)
        return m_Navigation.m_SelectOnDown;
    if ((int32_t(m_Navigation.m_Mode) & 2) != 0)
        return FindSelectable(get_transform()->get_rotation() * api::Vector3(0, -1, 0));
    return nullptr;
}

void Selectable::Navigate(zx::Ref<AxisEventData> eventData, zx::Ref<Selectable> sel)
{
    // With no usable neighbour the selection stays where it is. The active test matters for
    // explicit neighbours, which don't come from the list of enabled controls.
    if (Alive(sel) && sel->IsActive())
        eventData->set_selectedObject(sel->get_gameObject());
}

void Selectable::OnMove(zx::Ref<AxisEventData> eventData)
{
    switch (eventData->get_moveDir())
    {
    // The direction methods are virtual, so a derived control can hold back a neighbour; the
    // scroll bar does this for moves along its axis.
    case MoveDirection::Left: Navigate(eventData, FindSelectableOnLeft()); break;
    case MoveDirection::Up: Navigate(eventData, FindSelectableOnUp()); break;
    case MoveDirection::Right: Navigate(eventData, FindSelectableOnRight()); break;
    case MoveDirection::Down: Navigate(eventData, FindSelectableOnDown()); break;
    case MoveDirection::None: break;
    }
}

void Selectable::OnPointerDown(zx::Ref<PointerEventData> eventData)
{
    // Other buttons neither select the control nor change its look.
    if (eventData->button != PointerEventData::InputButton::Left)
        return;
    // Selecting happens before the press is recorded. A control outside navigation can still be
    // pressed, but pressing it doesn't take the selection.
    if (IsInteractable() && m_Navigation.m_Mode != Navigation::Mode::None)
        EventSystem::get_current()->SetSelectedGameObject(get_gameObject(), eventData);
    // Recorded even when the control isn't interactable. The transition then shows Disabled, and
    // the flag is cleared again on release.
    m_IsPointerDown = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerUp(zx::Ref<PointerEventData> eventData)
{
    if (eventData->button != PointerEventData::InputButton::Left)
        return;
    // The selection is kept after a release, so a control that took it on the press goes from
    // pressed to highlighted, not to normal.
    m_IsPointerDown = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerEnter(zx::Ref<PointerEventData> eventData)
{
    // Set for every pointer event of this kind, with no button test. Whether hovering shows as
    // pressed, highlighted or neither is decided in the evaluation.
    m_IsPointerInside = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnPointerExit(zx::Ref<PointerEventData> eventData)
{
    m_IsPointerInside = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnSelect(zx::Ref<BaseEventData> eventData)
{
    // The flag is set before the evaluation because IsHighlighted reads it. While it is set, the
    // control stays highlighted even without a pointer over it.
    m_HasSelection = true;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::OnDeselect(zx::Ref<BaseEventData> eventData)
{
    m_HasSelection = false;
    EvaluateAndTransitionToSelectionState(eventData);
}

void Selectable::Select()
{
    zx::Ref<EventSystem> current = EventSystem::get_current();
    // The event system refuses nothing on its own account here: a call made while another
    // selection change is under way is dropped by this test and not queued.
    if (current.IsNull() || current->get_alreadySelecting())
        return;
    current->SetSelectedGameObject(get_gameObject());
}

// ---- Button -------------------------------------------------------------------------------------------

void ui::Button::Ctor()
{
    Selectable::Ctor();
    m_OnClick = zx::New<ButtonClickedEvent>();
}

// Shared by clicks and submits, so both obey the same conditions before the listeners run.
void ui::Button::Press()
{
    if (!IsActive() || !IsInteractable())
        return;
    m_OnClick->Invoke();
}

void ui::Button::OnPointerClick(zx::Ref<PointerEventData> eventData)
{
    // Clicks need no visual work here, because the pointer down and up handlers of the base class
    // already show the press.
    if (eventData->button != PointerEventData::InputButton::Left)
        return;
    Press();
}

void ui::Button::OnSubmit(zx::Ref<BaseEventData>)
{
    Press();
    // Listeners have just run and may have disabled or deactivated this button, so the conditions
    // are tested again before a coroutine is started on it.
    if (!IsActive() || !IsInteractable())
        return;
    // A submit has no pointer press of its own, so the pressed look is shown by hand. The stored
    // state isn't touched, which lets the routine below return to it.
    DoStateTransition(SelectionState::Pressed, false);
    StartCoroutine(zx::Ref<zx::IEnumerator>(OnFinishSubmit(zx::Ref<ui::Button>(this)).Get()));
}

// Waits for about one fade and then restores the look. The button is taken by value as a
// reference, so the coroutine holds it across frames.
zx::Routine ui::Button::OnFinishSubmit(zx::Ref<ui::Button> button)
{
    const float fadeTime = button->m_Colors.m_FadeDuration;
    float elapsedTime = 0.0f;
    // The elapsed time grows by whole frames, so the wait can run slightly over. At 0.04 seconds a
    // frame, a fade of 0.1 ends after the third frame. A fade time of zero skips the loop and
    // restores the look without waiting.
    while (elapsedTime < fadeTime)
    {
        // Unscaled time lets the pressed look end even while the game's time scale is zero.
        elapsedTime += api::Time::get_unscaledDeltaTime();
        co_yield nullptr;
    }
    // The state is read only now, so a selection or pointer change during the wait is respected.
    button->DoStateTransition(button->get_currentSelectionState(), false);
}

// ---- registration -------------------------------------------------------------------------------------

namespace
{
void DescribeNavigation(zx::ClassBuilder<Navigation>& b)
{
    b.Serializable();
    // The additional name lets data stored under the earlier field name still load. Removing such
    // a name would drop that value from older content, which applies to all the records below.
    b.Field("m_Mode", &Navigation::m_Mode).SerializeField().FormerlySerializedAs("mode");
    b.Field("m_SelectOnUp", &Navigation::m_SelectOnUp).SerializeField().FormerlySerializedAs("selectOnUp");
    b.Field("m_SelectOnDown", &Navigation::m_SelectOnDown).SerializeField().FormerlySerializedAs("selectOnDown");
    b.Field("m_SelectOnLeft", &Navigation::m_SelectOnLeft).SerializeField().FormerlySerializedAs("selectOnLeft");
    b.Field("m_SelectOnRight", &Navigation::m_SelectOnRight).SerializeField().FormerlySerializedAs("selectOnRight");
    b.Method<&Navigation::get_mode>("get_mode");
    b.Method<&Navigation::set_mode>("set_mode");
    b.Method<&Navigation::get_selectOnUp>("get_selectOnUp");
    b.Method<&Navigation::set_selectOnUp>("set_selectOnUp");
    b.Method<&Navigation::get_selectOnDown>("get_selectOnDown");
    b.Method<&Navigation::set_selectOnDown>("set_selectOnDown");
    b.Method<&Navigation::get_selectOnLeft>("get_selectOnLeft");
    b.Method<&Navigation::set_selectOnLeft>("set_selectOnLeft");
    b.Method<&Navigation::get_selectOnRight>("get_selectOnRight");
    b.Method<&Navigation::set_selectOnRight>("set_selectOnRight");
    b.Method<&Navigation::get_defaultNavigation>("get_defaultNavigation");
}

void DescribeColorBlock(zx::ClassBuilder<ColorBlock>& b)
{
    b.Serializable();
    b.Field("m_NormalColor", &ColorBlock::m_NormalColor).SerializeField().FormerlySerializedAs("normalColor");
    // Two earlier names lead to this one field, so content stored under either still fills the
    // highlighted colour.
    b.Field("m_HighlightedColor", &ColorBlock::m_HighlightedColor)
        .SerializeField()
        .FormerlySerializedAs("m_SelectedColor")
        .FormerlySerializedAs("highlightedColor");
    b.Field("m_PressedColor", &ColorBlock::m_PressedColor).SerializeField().FormerlySerializedAs("pressedColor");
    b.Field("m_DisabledColor", &ColorBlock::m_DisabledColor).SerializeField().FormerlySerializedAs("disabledColor");
    b.Field("m_ColorMultiplier", &ColorBlock::m_ColorMultiplier).SerializeField();
    b.Field("m_FadeDuration", &ColorBlock::m_FadeDuration).SerializeField().FormerlySerializedAs("fadeDuration");
    b.Method<&ColorBlock::get_normalColor>("get_normalColor");
    b.Method<&ColorBlock::set_normalColor>("set_normalColor");
    b.Method<&ColorBlock::get_highlightedColor>("get_highlightedColor");
    b.Method<&ColorBlock::set_highlightedColor>("set_highlightedColor");
    b.Method<&ColorBlock::get_pressedColor>("get_pressedColor");
    b.Method<&ColorBlock::set_pressedColor>("set_pressedColor");
    b.Method<&ColorBlock::get_disabledColor>("get_disabledColor");
    b.Method<&ColorBlock::set_disabledColor>("set_disabledColor");
    b.Method<&ColorBlock::get_colorMultiplier>("get_colorMultiplier");
    b.Method<&ColorBlock::set_colorMultiplier>("set_colorMultiplier");
    b.Method<&ColorBlock::get_fadeDuration>("get_fadeDuration");
    b.Method<&ColorBlock::set_fadeDuration>("set_fadeDuration");
    b.Method<&ColorBlock::get_defaultColorBlock>("get_defaultColorBlock");
}

void DescribeSpriteState(zx::ClassBuilder<SpriteState>& b)
{
    b.Serializable();
    b.Field("m_HighlightedSprite", &SpriteState::m_HighlightedSprite)
        .SerializeField()
        .FormerlySerializedAs("highlightedSprite")
        .FormerlySerializedAs("m_SelectedSprite");
    b.Field("m_PressedSprite", &SpriteState::m_PressedSprite).SerializeField().FormerlySerializedAs("pressedSprite");
    b.Field("m_DisabledSprite", &SpriteState::m_DisabledSprite).SerializeField().FormerlySerializedAs("disabledSprite");
    b.Method<&SpriteState::get_highlightedSprite>("get_highlightedSprite");
    b.Method<&SpriteState::set_highlightedSprite>("set_highlightedSprite");
    b.Method<&SpriteState::get_pressedSprite>("get_pressedSprite");
    b.Method<&SpriteState::set_pressedSprite>("set_pressedSprite");
    b.Method<&SpriteState::get_disabledSprite>("get_disabledSprite");
    b.Method<&SpriteState::set_disabledSprite>("set_disabledSprite");
}
} // namespace

// Unlike the three records above, this is a class with its own Describe, and controls hold it by
// reference. Two controls given the same object therefore share their trigger names.
void AnimationTriggers::Describe(zx::ClassBuilder<AnimationTriggers>& b)
{
    b.Serializable();
    b.Field("m_NormalTrigger", &AnimationTriggers::m_NormalTrigger).SerializeField().FormerlySerializedAs("normalTrigger");
    b.Field("m_HighlightedTrigger", &AnimationTriggers::m_HighlightedTrigger)
        .SerializeField()
        .FormerlySerializedAs("highlightedTrigger")
        .FormerlySerializedAs("m_SelectedTrigger");
    b.Field("m_PressedTrigger", &AnimationTriggers::m_PressedTrigger).SerializeField().FormerlySerializedAs("pressedTrigger");
    b.Field("m_DisabledTrigger", &AnimationTriggers::m_DisabledTrigger)
        .SerializeField()
        .FormerlySerializedAs("disabledTrigger");
    b.Method<&AnimationTriggers::get_normalTrigger>("get_normalTrigger");
    b.Method<&AnimationTriggers::set_normalTrigger>("set_normalTrigger");
    b.Method<&AnimationTriggers::get_highlightedTrigger>("get_highlightedTrigger");
    b.Method<&AnimationTriggers::set_highlightedTrigger>("set_highlightedTrigger");
    b.Method<&AnimationTriggers::get_pressedTrigger>("get_pressedTrigger");
    b.Method<&AnimationTriggers::set_pressedTrigger>("set_pressedTrigger");
    b.Method<&AnimationTriggers::get_disabledTrigger>("get_disabledTrigger");
    b.Method<&AnimationTriggers::set_disabledTrigger>("set_disabledTrigger");
}

void Selectable::DescribeMembers(zx::ClassBuilder<Selectable>& b)
{
    b.Attribute<api::AddComponentMenu>("UI/Selectable", 70);
    b.Attribute<api::DisallowMultipleComponent>();
    // Makes the component's callbacks run in the editor too, so state and look are applied there
    // without starting the game.
    b.Attribute<api::ExecuteInEditMode>();
    b.Implements<IMoveHandler>();
    b.Implements<IPointerDownHandler>();
    b.Implements<IPointerUpHandler>();
    b.Implements<IPointerEnterHandler>();
    b.Implements<IPointerExitHandler>();
    b.Implements<ISelectHandler>();
    b.Implements<IDeselectHandler>();
    // The static list is registered along with the fields, so the class system knows of this
    // shared reference as well.
    b.Static("s_List", &s_List);
    b.Field("m_Navigation", &Selectable::m_Navigation).SerializeField().FormerlySerializedAs("navigation");
    b.Field("m_Transition", &Selectable::m_Transition).SerializeField().FormerlySerializedAs("transition");
    b.Field("m_Colors", &Selectable::m_Colors).SerializeField().FormerlySerializedAs("colors");
    b.Field("m_SpriteState", &Selectable::m_SpriteState).SerializeField().FormerlySerializedAs("spriteState");
    b.Field("m_AnimationTriggers", &Selectable::m_AnimationTriggers)
        .SerializeField()
        .FormerlySerializedAs("animationTriggers");
    b.Field("m_Interactable", &Selectable::m_Interactable).SerializeField();
    b.Field("m_TargetGraphic", &Selectable::m_TargetGraphic)
        .SerializeField()
        .FormerlySerializedAs("m_HighlightGraphic")
        .FormerlySerializedAs("highlightGraphic");
    // This and the next five fields are runtime state and carry no SerializeField. The
    // constructor, the group check and the event handlers fill them in.
    b.Field("m_GroupsAllowInteraction", &Selectable::m_GroupsAllowInteraction);
    b.Field("m_CurrentSelectionState", &Selectable::m_CurrentSelectionState);
    b.Field("m_CanvasGroupCache", &Selectable::m_CanvasGroupCache);
    // These three are registered under the names a C# compiler gives to the backing fields of
    // automatic properties, and not under their C++ names. Lookups by name have to use the long
    // form.
    b.Field("<isPointerInside>k__BackingField", &Selectable::m_IsPointerInside);
    b.Field("<isPointerDown>k__BackingField", &Selectable::m_IsPointerDown);
    b.Field("<hasSelection>k__BackingField", &Selectable::m_HasSelection);
    b.Method<&Selectable::get_allSelectables>("get_allSelectables");
    b.Method<&Selectable::get_navigation>("get_navigation");
    b.Method<&Selectable::set_navigation>("set_navigation");
    b.Method<&Selectable::get_transition>("get_transition");
    b.Method<&Selectable::set_transition>("set_transition");
    b.Method<&Selectable::get_colors>("get_colors");
    b.Method<&Selectable::set_colors>("set_colors");
    b.Method<&Selectable::get_spriteState>("get_spriteState");
    b.Method<&Selectable::set_spriteState>("set_spriteState");
    b.Method<&Selectable::get_animationTriggers>("get_animationTriggers");
    b.Method<&Selectable::set_animationTriggers>("set_animationTriggers");
    b.Method<&Selectable::get_targetGraphic>("get_targetGraphic");
    b.Method<&Selectable::set_targetGraphic>("set_targetGraphic");
    b.Method<&Selectable::get_interactable>("get_interactable");
    b.Method<&Selectable::set_interactable>("set_interactable");
    b.Method<&Selectable::get_image>("get_image");
    b.Method<&Selectable::set_image>("set_image");
    b.Method<&Selectable::get_animator>("get_animator");
    b.Method<&Selectable::get_currentSelectionState>("get_currentSelectionState");
    b.Method<&Selectable::IsInteractable>("IsInteractable").Virtual();
    b.Method<&Selectable::InstantClearState>("InstantClearState").Virtual();
    b.Method<&Selectable::DoStateTransition>("DoStateTransition").Virtual();
    b.Method<&Selectable::FindSelectable>("FindSelectable");
    b.Method<&Selectable::FindSelectableOnLeft>("FindSelectableOnLeft").Virtual();
    b.Method<&Selectable::FindSelectableOnRight>("FindSelectableOnRight").Virtual();
    b.Method<&Selectable::FindSelectableOnUp>("FindSelectableOnUp").Virtual();
    b.Method<&Selectable::FindSelectableOnDown>("FindSelectableOnDown").Virtual();
    b.Method<&Selectable::OnMove>("OnMove").Virtual();
    b.Method<&Selectable::OnPointerDown>("OnPointerDown").Virtual();
    b.Method<&Selectable::OnPointerUp>("OnPointerUp").Virtual();
    b.Method<&Selectable::OnPointerEnter>("OnPointerEnter").Virtual();
    b.Method<&Selectable::OnPointerExit>("OnPointerExit").Virtual();
    b.Method<&Selectable::OnSelect>("OnSelect").Virtual();
    b.Method<&Selectable::OnDeselect>("OnDeselect").Virtual();
    b.Method<&Selectable::Select>("Select").Virtual();
    b.Method<&Selectable::IsHighlighted>("IsHighlighted");
    // Two overloads share this name, so the cast selects which one each registration takes.
    // Without it the member pointer would be ambiguous.
    b.Method<static_cast<bool (Selectable::*)()>(&Selectable::IsPressed)>("IsPressed");
    b.Method<static_cast<bool (Selectable::*)(zx::Ref<BaseEventData>)>(&Selectable::IsPressed)>("IsPressed");
    b.Method<&Selectable::UpdateSelectionState>("UpdateSelectionState");
}

// Adds only what the button has beyond a selectable; the inherited members are described once, for
// the base class.
void ui::Button::Describe(zx::ClassBuilder<ui::Button>& b)
{
    b.Attribute<api::AddComponentMenu>("UI/Button", 30);
    b.Implements<IPointerClickHandler>();
    b.Implements<ISubmitHandler>();
    b.Field("m_OnClick", &ui::Button::m_OnClick).SerializeField().FormerlySerializedAs("onClick");
    b.Method<&ui::Button::get_onClick>("get_onClick");
    b.Method<&ui::Button::set_onClick>("set_onClick");
    b.Method<&ui::Button::OnPointerClick>("OnPointerClick").Virtual();
    b.Method<&ui::Button::OnSubmit>("OnSubmit").Virtual();
}

void RegisterSelectableClasses(const char* image)
{
    const char* ns = "VeltoEngine.UI";
    // Automatic is the sum of Horizontal and Vertical because the direction methods test the mode
    // by bits. A new mode must keep clear of bits 1 and 2 unless it should search along those
    // axes.
    zx::RegisterEnum<Navigation::Mode>(image, ns, "Navigation/Mode",
                                       {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Automatic", 3}, {"Explicit", 4}});
    zx::RegisterEnum<Selectable::Transition>(image, ns, "Selectable/Transition",
                                             {{"None", 0}, {"ColorTint", 1}, {"SpriteSwap", 2}, {"Animation", 3}});
    zx::RegisterEnum<Selectable::SelectionState>(image, ns, "Selectable/SelectionState",
                                                 {{"Normal", 0}, {"Highlighted", 1}, {"Pressed", 2}, {"Disabled", 3}});
    // Selectable and Navigation refer to each other: the record holds selectables and the control
    // holds the record. The class is therefore registered first, then the records, and its members
    // are described only after both exist.
    zx::RegisterClass<Selectable, UIBehaviour>(image, ns, "Selectable");
    zx::RegisterValueType<Navigation>(image, ns, "Navigation", &DescribeNavigation);
    zx::RegisterValueType<ColorBlock>(image, ns, "ColorBlock", &DescribeColorBlock);
    zx::RegisterValueType<SpriteState>(image, ns, "SpriteState", &DescribeSpriteState);
    zx::RegisterClass<AnimationTriggers, zx::Object>(image, ns, "AnimationTriggers");
    api::DescribeMembersOf<Selectable>();
    zx::RegisterClass<ui::Button::ButtonClickedEvent, api::VeltoEvent<>>(image, ns, "Button/ButtonClickedEvent");
    // Comes after Selectable, its base class, and after the event class that its `m_OnClick` field
    // uses.
    zx::RegisterClass<ui::Button, Selectable>(image, ns, "Button");
}
} // namespace api::ui
