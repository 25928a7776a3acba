// GUIEventManager: event value semantics and the queue.
#include "Runtime/Input/GUIEventManager.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"

namespace
{
// Input events wait here in arrival order until a reader pops them. One manager serves the
// process, created and destroyed by the callbacks registered below, so GetGUIEventManager may be
// used only between those two points. The queue is one array plus a head index: popping advances
// the head, and the dead front is erased later in QueueEvent. Each event owns its command name, so
// copies made by the array or by callers never share a buffer.
GUIEventManager* s_GUIEventManager = nullptr;
RegisterRuntimeInitializeAndCleanup s_GUIEventManagerCallbacks(InitGUIEventManager, CleanupGUIEventManager, 0);

char* CopyName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const size_t length = std::strlen(name);
    // The extra byte carries the terminator. The array form of new matches the delete[] calls in
    // InputEvent.
    char* copy = new char[length + 1];
    std::memcpy(copy, name, length + 1);
    return copy;
}
}  // namespace

void InputEvent::Init()
{
    type = kIgnore;
    mousePosition = Vector2f();
    delta = Vector2f();
    button = 0;
    modifiers = 0;
    pressure = 0.0f;
    clickCount = 0;
    character = 0;
    keycode = 0;
    // Most events never carry a name: no call into the allocator for them.
    if (commandName != nullptr)
    {
        delete[] commandName;
        commandName = nullptr;
    }
}

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type), mousePosition(other.mousePosition), delta(other.delta), button(other.button),
      modifiers(other.modifiers), pressure(other.pressure), clickCount(other.clickCount),
      character(other.character), keycode(other.keycode), commandName(CopyName(other.commandName))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    // Copy before freeing: assigning an event to itself must keep its name.
    char* name = CopyName(other.commandName);
    delete[] commandName;
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keycode = other.keycode;
    commandName = name;
    return *this;
}

InputEvent::~InputEvent()
{
    if (commandName != nullptr)
        delete[] commandName;
}

void InputEvent::SetCommandName(const char* name)
{
    // Copied before the old name is freed, so passing the event's own GetCommandName() works.
    char* copy = CopyName(name);
    delete[] commandName;
    commandName = copy;
}

void GUIEventManager::QueueEvent(const InputEvent& event)
{
    if (event.type == InputEvent::kIgnore)
        return;
    // Popped events ahead of the head go once they are half the array, so it never grows without end.
    if (m_Head > 0 && m_Head * 2 >= m_Events.size())
    {
        m_Events.erase(m_Events.begin(), m_Events.begin() + static_cast<ptrdiff_t>(m_Head));
        m_Head = 0;
    }
    m_Events.push_back(event);
}

bool GUIEventManager::PopEvent(InputEvent& event)
{
    if (m_Head >= m_Events.size())
        return false;
    event = m_Events[m_Head++];
    // Popping the last event resets the array and the head together.
    if (m_Head == m_Events.size())
        ClearEvents();
    return true;
}

void GUIEventManager::RemoveEventAtIndex(int index)
{
    // The index counts from the oldest waiting event, hence the head is added; an index out of
    // range is ignored.
    if (index >= 0 && index < GetEventCount())
        m_Events.erase(m_Events.begin() + static_cast<ptrdiff_t>(m_Head + static_cast<size_t>(index)));
}

GUIEventManager& GetGUIEventManager()
{
    return *s_GUIEventManager;
}

void InitGUIEventManager()
{
    if (s_GUIEventManager == nullptr)
        s_GUIEventManager = VELTO_NEW(GUIEventManager, kMemInput)();
}

void CleanupGUIEventManager()
{
    VELTO_DELETE(s_GUIEventManager, kMemInput);
    // Resetting to null lets a later InitGUIEventManager create a new queue.
    s_GUIEventManager = nullptr;
}
