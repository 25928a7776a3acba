// Listener lists of objects over one pool of entries.
#include "Runtime/BaseClasses/EventManager.h"

#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Null outside the span between StaticInitialize and StaticDestroy. GetEventManagerPtr hands out
// that null, while GetEventManager asserts on it.
EventManager* s_EventManager = nullptr;
const int kBubbleSize = 4096;
RegisterRuntimeInitializeAndCleanup s_EventManagerCallbacks(EventManager::StaticInitialize, EventManager::StaticDestroy, 0);
}

EventManager* GetEventManagerPtr()
{
    return s_EventManager;
}

EventManager& GetEventManager()
{
    Assert(s_EventManager != nullptr);
    return *s_EventManager;
}

void EventManager::StaticInitialize()
{
    // A repeated call keeps the existing manager, so lists already built on its pool stay valid.
    if (!s_EventManager)
        s_EventManager = VELTO_NEW(EventManager, kMemPoolAlloc)();
}

void EventManager::StaticDestroy()
{
    VELTO_DELETE(s_EventManager, kMemPoolAlloc);
    s_EventManager = nullptr;
}

EventManager::EventManager() : m_Pool(false, "EventManager", sizeof(EventEntry), kBubbleSize, kMemPoolAlloc)
{
}

EventEntry* EventManager::AllocateEntry()
{
    EventEntry* entry = static_cast<EventEntry*>(m_Pool.Allocate());
    // Only a successful allocation is counted, so a failed one cannot unbalance the count that
    // FreeEntry lowers.
    if (entry)
        ++m_LiveEntries;
    return entry;
}

void EventManager::FreeEntry(EventEntry* entry)
{
    m_Pool.Deallocate(entry);
    --m_LiveEntries;
}

EventManager::EventIndex EventManager::AddEvent(EventEntry::Callback* callback, void* userData, EventIndex head)
{
    EventEntry* entry = AllocateEntry();
    // The pool reported its failure; the list stays as it was.
    if (!entry)
        return head;
    entry->userData = userData;
    entry->callback = callback;
    entry->next = head;
    return entry;
}

bool EventManager::HasEvent(EventIndex head, EventEntry::Callback* callback, void* userData) const
{
    for (EventEntry* e = head; e; e = e->next)
        if (e->callback == callback && e->userData == userData)
            return true;
    return false;
}

EventManager::EventIndex EventManager::RemoveEvent(EventIndex head, EventEntry::Callback* callback, void* userData)
{
    EventEntry* previous = nullptr;
    // `previous` trails one entry behind. With A, B, C in the list, removing A returns B as the
    // new head; removing B links A to C and returns A. Without a match the head comes back
    // unchanged, so callers can always store the result.
    for (EventEntry* e = head; e; previous = e, e = e->next)
    {
        if (e->callback != callback || e->userData != userData)
            continue;
        // Read before the entry goes back to the pool, after which its fields may no longer be
        // used.
        EventEntry* next = e->next;
        FreeEntry(e);
        if (!previous)
            return next;
        previous->next = next;
        return head;
    }
    return head;
}

void EventManager::RemoveEvent(EventIndex head)
{
    while (head)
    {
        // The link is saved first because FreeEntry gives up the entry that holds it.
        EventEntry* next = head->next;
        FreeEntry(head);
        head = next;
    }
}

void EventManager::InvokeEvent(EventIndex head, void* sender, int eventType)
{
    // The successor is read first so that a callback may remove its own entry.
    EventEntry* e = head;
    // An entry that a callback adds goes in front of the head, so this pass does not reach it.
    while (e)
    {
        EventEntry* next = e->next;
        e->callback(e->userData, sender, eventType);
        e = next;
    }
}
