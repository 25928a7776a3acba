// GUIEventManager: the process-wide first-in-first-out queue of immediate-mode GUI input events. The
// mouse emulation fills it in InputProcess, the GUI dispatch reads it, the end of the frame empties it.
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Containers/stl_allocator.h"
#include "Runtime/Math/Vector2.h"

struct InputEvent
{
    // The numbers scripts see as EventType.
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kDragUpdated = 9,
        kDragPerform = 10,
        kIgnore = 11,
        kUsed = 12,
        kValidateCommand = 13,
        kExecuteCommand = 14,
        kDragExited = 15,
        kContextClick = 16,
    };

    InputEvent() { Init(); }
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Type Ignore, every number 0, no command name (an owned one is freed).
    void Init();
    const char* GetCommandName() const { return commandName; }
    void SetCommandName(const char* name);

    int32_t type;
    Vector2f mousePosition;
    Vector2f delta;
    int32_t button;
    int32_t modifiers;
    float pressure;
    int32_t clickCount;
    uint16_t character;
    uint16_t keycode;

private:
    // Owned copy; each event holds its own.
    char* commandName = nullptr;
};

class GUIEventManager
{
public:
    // An Ignore event is dropped.
    void QueueEvent(const InputEvent& event);
    bool PopEvent(InputEvent& event);
    void ClearEvents()
    {
        m_Events.clear();
        m_Head = 0;
    }
    int GetEventCount() const { return static_cast<int>(m_Events.size() - m_Head); }
    // The caller keeps the index below the count.
    const InputEvent& GetEventAtIndex(int index) const { return m_Events[m_Head + static_cast<size_t>(index)]; }
    void RemoveEventAtIndex(int index);

private:
    // The queue is m_Events from m_Head on. One array that keeps its capacity: a frame's events cost no
    // allocation once it has grown, whatever the queue held before (a ring of blocks allocated afresh
    // whenever a frame's event crossed a block's end).
    std::vector<InputEvent, stl_allocator<InputEvent, kMemInputId>> m_Events;
    size_t m_Head = 0;
};

GUIEventManager& GetGUIEventManager();
void InitGUIEventManager();
void CleanupGUIEventManager();
