// Listener lists of objects (visible, invisible, destroyed, cleared): singly linked entries taken from
// one pool, the head kept by the object.
#pragma once

#include <cstddef>

#include "Runtime/Containers/MemoryPool.h"

class Object;

struct EventEntry
{
    typedef void Callback(void* userData, void* sender, int eventType);

    void* userData;
    EventEntry* next;
    Callback* callback;
};

class EventManager
{
public:
    typedef EventEntry* EventIndex;

    // Links a new entry in front of the head; duplicates are allowed. Returns the new head.
    EventIndex AddEvent(EventEntry::Callback* callback, void* userData, EventIndex head);
    bool HasEvent(EventIndex head, EventEntry::Callback* callback, void* userData) const;
    // Unlinks the first matching entry; returns the new head.
    EventIndex RemoveEvent(EventIndex head, EventEntry::Callback* callback, void* userData);
    // Returns every entry of the list to the pool.
    void RemoveEvent(EventIndex head);
    // Calls each entry front to back; a callback may remove its own entry.
    void InvokeEvent(EventIndex head, void* sender, int eventType);

    // Entries handed out and not yet returned (for leak checks).
    size_t GetLiveEntryCount() const { return m_LiveEntries; }
    // Bubbles the entry pool has taken from the heap.
    size_t GetBubbleCount() const { return m_Pool.GetBubbleCount(); }

    static void StaticInitialize();
    static void StaticDestroy();

    // Public for the labelled allocation; the manager is made only by StaticInitialize.
    EventManager();

private:
    EventEntry* AllocateEntry();
    void FreeEntry(EventEntry* entry);

    // Entries come from 4096-byte bubbles, never one heap block per listener.
    MemoryPool m_Pool;
    size_t m_LiveEntries = 0;
};

// The process-wide event manager; null outside runtime initialization and cleanup.
EventManager* GetEventManagerPtr();
EventManager& GetEventManager();
