// The event records and the ray-cast hit record.
#include "ScriptApi/UI/EventData.h"

#include "Runtime/Camera/ScriptApi/CameraClasses.h"
#include "ScriptApi/UI/EventSystem.h"
#include "ScriptApi/UI/Raycasters.h"

namespace api::ui
{
namespace
{
// Text parts: a destroyed or absent object reads as empty.
zx::Ref<zx::Object> ObjectPart(const zx::Ref<api::GameObject>& go)
{
    return go ? zx::Ref<zx::Object>(go.GetObject()) : zx::Ref<zx::Object>();
}

// A hit without a module gives null instead of a call through an empty reference, so both event
// camera getters can be used on a hit that was never filled in.
zx::Ref<api::Camera> EventCameraOf(const RaycastResult& hit)
{
    if (!hit.module)
        return nullptr;
    return hit.module->get_eventCamera();
}
} // namespace

bool RaycastResult::get_isValid() const
{
    // Both references are needed, as ToString calls through each of them once this test has
    // passed.
    return module && m_GameObject;
}

zx::Ref<zx::String> RaycastResult::ToString() const
{
    if (!get_isValid())
        return zx::Str("");
    // The module part of the text shows a Camera component sitting on the raycaster's own object,
    // not the raycaster itself and not its get_eventCamera result. It stays empty when that object
    // has no such component.
    zx::Ref<api::Camera> camera = module->get_gameObject()->GetComponent<api::Camera>();
    return zx::String::Concat({zx::Str("Name: "), m_GameObject->get_name(), zx::Str("\nmodule: "),
                               camera ? zx::Ref<zx::Object>(camera.GetObject()) : zx::Ref<zx::Object>(),
                               zx::Str("\ndistance: "), zx::Box(distance), zx::Str("\nindex: "), zx::Box(index),
                               zx::Str("\ndepth: "), zx::Box(depth), zx::Str("\nmodule.sortOrderPriority: "),
                               zx::Box(module->get_sortOrderPriority()), zx::Str("\nmodule.renderOrderPriority: "),
                               zx::Box(module->get_renderOrderPriority()), zx::Str("\nsortingLayer: "),
                               zx::Box(sortingLayer), zx::Str("\nsortingOrder: "), zx::Box(sortingOrder)});
}

// The record keeps only this reference; the current input module and the selected object are asked
// from the event system on each call. Those accessors do not check for null, so they need a record
// made with an event system.
void BaseEventData::Ctor(zx::Ref<EventSystem> eventSystem)
{
    m_EventSystem = eventSystem;
}

zx::Ref<BaseInputModule> BaseEventData::get_currentInputModule()
{
    return m_EventSystem->get_currentInputModule();
}

// Reads the selection as it is now, not as it was when the record was made, so the answer can
// change while one event is being handled.
zx::Ref<api::GameObject> BaseEventData::get_selectedObject()
{
    return m_EventSystem->get_currentSelectedGameObject();
}

void BaseEventData::set_selectedObject(zx::Ref<api::GameObject> value)
{
    // Nothing is stored here, as the selection belongs to the event system. This record goes along
    // as the event data of the change.
    m_EventSystem->SetSelectedGameObject(value, zx::Ref<BaseEventData>(this));
}

void AxisEventData::Ctor(zx::Ref<EventSystem> eventSystem)
{
    BaseEventData::Ctor(eventSystem);
    moveVector = api::Vector2(0.0f, 0.0f);
    // None is 4 and Left is 0, so a zeroed field would read as a move to the left; the value has
    // to be set explicitly.
    moveDir = MoveDirection::None;
}

// Assigns the starting values of the plain pointer state. The object references, the two ray-cast
// hits, worldPosition and worldNormal are not touched here and keep what the object was created
// with.
void PointerEventData::Ctor(zx::Ref<EventSystem> eventSystem)
{
    BaseEventData::Ctor(eventSystem);
    eligibleForClick = false;
    pointerId = -1;
    position = api::Vector2(0.0f, 0.0f);
    delta = api::Vector2(0.0f, 0.0f);
    pressPosition = api::Vector2(0.0f, 0.0f);
    clickTime = 0.0f;
    clickCount = 0;
    scrollDelta = api::Vector2(0.0f, 0.0f);
    // Starts as true, unlike the other flags, so dragging uses the threshold unless someone turns
    // it off for this pointer.
    useDragThreshold = true;
    dragging = false;
    button = InputButton::Left;
}

// Remembers the object pressed before. Setting the same object again returns early, since
// otherwise lastPress would become the current press and the earlier one would be lost. Setting A,
// B and B again leaves lastPress at A; setting null after that moves B into lastPress.
void PointerEventData::set_pointerPress(zx::Ref<api::GameObject> value)
{
    if (m_PointerPress == value)
        return;
    // Has to run before the assignment below, which overwrites the old press.
    lastPress = m_PointerPress;
    m_PointerPress = value;
}

// This camera follows the current hit and the next getter's follows the press hit, so the two can
// differ within one event when the hits come from different modules.
zx::Ref<api::Camera> PointerEventData::get_enterEventCamera() { return EventCameraOf(pointerCurrentRaycast); }
zx::Ref<api::Camera> PointerEventData::get_pressEventCamera() { return EventCameraOf(pointerPressRaycast); }

zx::Ref<zx::String> PointerEventData::ToString()
{
    // Object references go through ObjectPart so that a destroyed one prints as nothing, while
    // plain values are boxed because Concat takes its parts as objects.
    return zx::String::Concat({zx::Str("<b>Position</b>: "), zx::Box(position), zx::Str("\n<b>delta</b>: "),
                               zx::Box(delta), zx::Str("\n<b>eligibleForClick</b>: "), zx::Box(eligibleForClick),
                               zx::Str("\n<b>pointerEnter</b>: "), ObjectPart(pointerEnter),
                               zx::Str("\n<b>pointerPress</b>: "), ObjectPart(m_PointerPress),
                               zx::Str("\n<b>lastPointerPress</b>: "), ObjectPart(lastPress),
                               zx::Str("\n<b>pointerDrag</b>: "), ObjectPart(pointerDrag),
                               zx::Str("\n<b>Use Drag Threshold</b>: "), zx::Box(useDragThreshold), zx::Str("\n")});
}

void BaseEventData::Describe(zx::ClassBuilder<BaseEventData>& b)
{
    b.Field("m_EventSystem", &BaseEventData::m_EventSystem).ReadOnly();
    b.Field("m_Used", &BaseEventData::m_Used);
    // Reset, Use and get_used are registered as virtual; the three accessors that go through the
    // event system are not.
    b.Method<&BaseEventData::Reset>("Reset").Virtual();
    b.Method<&BaseEventData::Use>("Use").Virtual();
    b.Method<&BaseEventData::get_used>("get_used").Virtual();
    b.Method<&BaseEventData::get_currentInputModule>("get_currentInputModule");
    b.Method<&BaseEventData::get_selectedObject>("get_selectedObject");
    b.Method<&BaseEventData::set_selectedObject>("set_selectedObject");
}

void AxisEventData::Describe(zx::ClassBuilder<AxisEventData>& b)
{
    // Names ending in k__BackingField are the ones C# gives to the storage of auto-properties.
    // Script-side lookups by field name depend on this exact spelling, so renaming the C++ member
    // must not change the string.
    b.Field("<moveVector>k__BackingField", &AxisEventData::moveVector);
    b.Field("<moveDir>k__BackingField", &AxisEventData::moveDir);
    b.Method<&AxisEventData::get_moveVector>("get_moveVector");
    b.Method<&AxisEventData::set_moveVector>("set_moveVector");
    b.Method<&AxisEventData::get_moveDir>("get_moveDir");
    b.Method<&AxisEventData::set_moveDir>("set_moveDir");
}

void PointerEventData::Describe(zx::ClassBuilder<PointerEventData>& b)
{
    using P = PointerEventData;
    // Registered under a plain name, unlike the fields below, because this property has a setter
    // with logic of its own: it also updates lastPress.
    b.Field("m_PointerPress", &P::m_PointerPress);
    b.Field("<pointerEnter>k__BackingField", &P::pointerEnter);
    b.Field("<lastPress>k__BackingField", &P::lastPress);
    b.Field("<rawPointerPress>k__BackingField", &P::rawPointerPress);
    b.Field("<pointerDrag>k__BackingField", &P::pointerDrag);
    b.Field("<pointerCurrentRaycast>k__BackingField", &P::pointerCurrentRaycast);
    b.Field("<pointerPressRaycast>k__BackingField", &P::pointerPressRaycast);
    b.Field("<eligibleForClick>k__BackingField", &P::eligibleForClick);
    b.Field("<pointerId>k__BackingField", &P::pointerId);
    b.Field("<position>k__BackingField", &P::position);
    b.Field("<delta>k__BackingField", &P::delta);
    b.Field("<pressPosition>k__BackingField", &P::pressPosition);
    b.Field("<worldPosition>k__BackingField", &P::worldPosition);
    b.Field("<worldNormal>k__BackingField", &P::worldNormal);
    b.Field("<clickTime>k__BackingField", &P::clickTime);
    b.Field("<clickCount>k__BackingField", &P::clickCount);
    b.Field("<scrollDelta>k__BackingField", &P::scrollDelta);
    b.Field("<useDragThreshold>k__BackingField", &P::useDragThreshold);
    b.Field("<dragging>k__BackingField", &P::dragging);
    b.Field("<button>k__BackingField", &P::button);
    b.Method<&P::get_pointerPress>("get_pointerPress");
    b.Method<&P::set_pointerPress>("set_pointerPress");
    b.Method<&P::IsPointerMoving>("IsPointerMoving");
    b.Method<&P::IsScrolling>("IsScrolling");
    b.Method<&P::get_enterEventCamera>("get_enterEventCamera");
    b.Method<&P::get_pressEventCamera>("get_pressEventCamera");
}

namespace
{
void DescribeRaycastResult(zx::ClassBuilder<RaycastResult>& b)
{
    // The only field here not marked Public; the other six are exposed to scripts directly.
    b.Field("m_GameObject", &RaycastResult::m_GameObject);
    b.Field("module", &RaycastResult::module).Public();
    b.Field("distance", &RaycastResult::distance).Public();
    b.Field("index", &RaycastResult::index).Public();
    b.Field("depth", &RaycastResult::depth).Public();
    b.Field("sortingLayer", &RaycastResult::sortingLayer).Public();
    b.Field("sortingOrder", &RaycastResult::sortingOrder).Public();
}
} // namespace

void RegisterEventDataClasses(const char* image)
{
    const char* ns = "VeltoEngine.EventSystems";
    // The names and numbers are written out by hand, so a change to the C++ enum has to be
    // repeated in this list. In the nested enums further down, the slash separates the outer type
    // from the inner one.
    zx::RegisterEnum<MoveDirection>(image, ns, "MoveDirection",
                                    {{"Left", 0}, {"Up", 1}, {"Right", 2}, {"Down", 3}, {"None", 4}});
    zx::RegisterEnum<EventHandle>(image, ns, "EventHandle", {{"Unused", 0}, {"Used", 1}});
    zx::RegisterEnum<PointerEventData::InputButton>(image, ns, "PointerEventData/InputButton",
                                                    {{"Left", 0}, {"Right", 1}, {"Middle", 2}});
    zx::RegisterEnum<PointerEventData::FramePressState>(
        image, ns, "PointerEventData/FramePressState",
        {{"Pressed", 0}, {"Released", 1}, {"PressedAndReleased", 2}, {"NotChanged", 3}});
    zx::RegisterValueType<RaycastResult>(image, ns, "RaycastResult", &DescribeRaycastResult);
    // The base is registered ahead of the two classes that name it as their parent.
    zx::RegisterClass<BaseEventData, zx::Object>(image, ns, "BaseEventData");
    zx::RegisterClass<AxisEventData, BaseEventData>(image, ns, "AxisEventData");
    zx::RegisterClass<PointerEventData, BaseEventData>(image, ns, "PointerEventData");
}
} // namespace api::ui
