// `VeltoEngine.Event`: the script face of one native GUI input event (`m_Ptr`); the master event is the
// one the GUI state reads and writes during a dispatch, and `Event.current` returns it. `EventType` and
// `EventModifiers` are its enumerations; `GUIClip` pushes and pops clip rectangles.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/Bounds.h"
#include "Runtime/Export/ScriptApi/Vector.h"

namespace api
{
// Script code inspects input through these declarations: it takes the current event from a static
// slot, reads its type, position and keys through getters, and calls Use once it has acted on it.
// The slot is handed out as it stands, with no null test, so a reader has to check it first. Types
// and modifiers leave the getters as plain int32_t and are compared with the enumerations by
// casting. Clip rectangles are kept as a stack, so pushes and pops have to balance.
enum class EventType : int32_t
{
    MouseDown = 0,
    MouseUp = 1,
    MouseMove = 2,
    MouseDrag = 3,
    KeyDown = 4,
    KeyUp = 5,
    ScrollWheel = 6,
    Repaint = 7,
    Layout = 8,
    DragUpdated = 9,
    DragPerform = 10,
    Ignore = 11,
    Used = 12,
    ValidateCommand = 13,
    ExecuteCommand = 14,
    DragExited = 15,
    ContextClick = 16,
};

// Each value is a separate bit, so held keys combine by OR and are tested by AND: Shift with Alt
// is 1 | 4 = 5.
enum class EventModifiers : int32_t
{
    None = 0,
    Shift = 1,
    Control = 2,
    Alt = 4,
    Command = 8,
    Numeric = 16,
    CapsLock = 32,
    FunctionKey = 64,
};

class Event : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Event>& b);
    void Ctor() { Init(); }
    void Init();
    void Cleanup();
    void Finalize() { Cleanup(); }

    int32_t get_rawType();
    int32_t get_type();
    int32_t GetTypeForControl(int32_t controlID);
    Vector2 get_mousePosition()
    {
        Vector2 value;
        Internal_GetMousePosition(value);
        return value;
    }
    void Internal_GetMousePosition(Vector2& value);
    int32_t get_modifiers();
    uint16_t get_character();
    zx::Ref<zx::String> get_commandName();
    int32_t get_keyCode();
    bool get_isKey();
    bool get_isMouse();
    void Use();

    static bool PopEvent(zx::Ref<Event> outEvent);
    static void Internal_SetNativeEvent(intptr_t nativeEvent);
    static zx::Ref<Event> get_current() { return s_Current; }
    static void Internal_MakeMasterEventCurrent();

    bool Equals(zx::Ref<zx::Object> other) override;
    int32_t GetHashCode() override;
    zx::Ref<zx::String> ToString() override;

    void* m_Ptr;
    static inline zx::Ref<Event> s_Current;
    static inline zx::Ref<Event> s_MasterEvent;
};

class GUIClip : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GUIClip>& b);
    // The arguments arrive by value, so the references handed on point at local copies and the
    // caller's rectangle and offsets cannot be altered.
    static void Push(Rect screenRect, Vector2 scrollOffset, Vector2 renderOffset, bool resetOffset)
    {
        INTERNAL_CALL_Push(screenRect, scrollOffset, renderOffset, resetOffset);
    }
    static void INTERNAL_CALL_Push(Rect& screenRect, Vector2& scrollOffset, Vector2& renderOffset, bool resetOffset);
    static void Pop();
};

void RegisterScriptClasses_GUIEvents();
} // namespace api
