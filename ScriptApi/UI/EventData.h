// The records UI events carry (namespace VeltoEngine.EventSystems): the base record of selection, submit
// and cancel events, the axis record of navigation moves, the pointer record of a tracked pointer's
// gesture, and the value record of one ray-cast hit.
#pragma once

#include "Runtime/Export/ScriptApi/GameObject.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace api
{
class Camera;
}

namespace api::ui
{
class EventSystem;
class BaseInputModule;
class BaseRaycaster;

// None is 4, not 0, so a zeroed value reads as Left; a record that carries no direction must be
// given None explicitly.
enum class MoveDirection : int32_t
{
    Left = 0,
    Up = 1,
    Right = 2,
    Down = 3,
    None = 4,
};

enum class EventHandle : int32_t
{
    Unused = 0,
    Used = 1,
};

// A plain value: EventSystem::RaycastComparer takes its hits by copy, and the sort in RaycastAll
// orders them by the module's priorities first, then by the numbers kept here.
struct RaycastResult
{
    zx::Ref<api::GameObject> m_GameObject;
    zx::Ref<BaseRaycaster> module;
    // A smaller distance sorts first, but only between hits whose sorting layer, sorting order and
    // depth are equal.
    float distance;
    // The last tie-break of the sort; the lower index comes first, and two hits that are equal
    // here too compare as equal.
    float index;
    int32_t depth;
    int32_t sortingLayer;
    int32_t sortingOrder;

    zx::Ref<api::GameObject> get_gameObject() const { return m_GameObject; }
    void set_gameObject(zx::Ref<api::GameObject> value) { m_GameObject = value; }
    bool get_isValid() const;
    // Assigning a fresh value drops both references and zeroes the numbers, so a field added later
    // is cleared without a change here.
    void Clear() { *this = RaycastResult{}; }
    zx::Ref<zx::String> ToString() const;
};

// The used flag is only a mark: setting it alters nothing else in the record, and it stays set
// until Reset, which a sender must call before it passes the same record on as unused.
class BaseEventData : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<BaseEventData>& b);
    void Ctor(zx::Ref<EventSystem> eventSystem);

    void Reset() { m_Used = false; }
    void Use() { m_Used = true; }
    bool get_used() { return m_Used; }
    zx::Ref<BaseInputModule> get_currentInputModule();
    zx::Ref<api::GameObject> get_selectedObject();
    void set_selectedObject(zx::Ref<api::GameObject> value);

    zx::Ref<EventSystem> m_EventSystem;
    bool m_Used;
};

class AxisEventData : public BaseEventData
{
public:
    static void Describe(zx::ClassBuilder<AxisEventData>& b);
    void Ctor(zx::Ref<EventSystem> eventSystem);

    api::Vector2 get_moveVector() { return moveVector; }
    void set_moveVector(api::Vector2 value) { moveVector = value; }
    MoveDirection get_moveDir() { return moveDir; }
    void set_moveDir(MoveDirection value) { moveDir = value; }

    api::Vector2 moveVector;
    MoveDirection moveDir;
};

class PointerEventData : public BaseEventData
{
public:
    enum class InputButton : int32_t
    {
        Left = 0,
        Right = 1,
        Middle = 2,
    };
    // PressedAndReleased is a state of its own because both can happen within one frame.
    // NotChanged is 3, so a zeroed value reads as Pressed.
    enum class FramePressState : int32_t
    {
        Pressed = 0,
        Released = 1,
        PressedAndReleased = 2,
        NotChanged = 3,
    };

    static void Describe(zx::ClassBuilder<PointerEventData>& b);
    void Ctor(zx::Ref<EventSystem> eventSystem);

    zx::Ref<api::GameObject> get_pointerPress() { return m_PointerPress; }
    // Keeps the replaced press in `lastPress`; setting the same object again changes nothing.
    void set_pointerPress(zx::Ref<api::GameObject> value);
    // The squared length is enough for a test against zero and saves the square root: a delta of
    // (3, 4) gives 25 and counts as moving, (0, 0) gives 0 and does not.
    bool IsPointerMoving() { return delta.get_sqrMagnitude() > 0.0f; }
    // Direction does not matter, since squaring removes the sign: a scroll of (0, -1) gives 1 and
    // counts as scrolling.
    bool IsScrolling() { return scrollDelta.get_sqrMagnitude() > 0.0f; }
    zx::Ref<api::Camera> get_enterEventCamera();
    zx::Ref<api::Camera> get_pressEventCamera();
    zx::Ref<zx::String> ToString() override;

    zx::Ref<api::GameObject> m_PointerPress;
    zx::Ref<api::GameObject> pointerEnter;
    zx::Ref<api::GameObject> lastPress;
    zx::Ref<api::GameObject> rawPointerPress;
    zx::Ref<api::GameObject> pointerDrag;
    // Both hits are held by value, so storing a new current hit leaves the press hit as it was.
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick;
    int32_t pointerId;
    api::Vector2 position;
    api::Vector2 delta;
    api::Vector2 pressPosition;
    api::Vector3 worldPosition;
    api::Vector3 worldNormal;
    float clickTime;
    int32_t clickCount;
    api::Vector2 scrollDelta;
    bool useDragThreshold;
    bool dragging;
    InputButton button;
};

void RegisterEventDataClasses(const char* image);
} // namespace api::ui
