// Listener lists of objects over a private entry pool.
#include "Runtime/BaseClasses/EventManager.h"

#include "Runtime/Utilities/LogAssert.h"

namespace
{
EventManager* s_EventManager = nullptr;
const size_t kBubbleSize = 4096;
const size_t kEntriesPerBubble = kBubbleSize / sizeof(EventEntry);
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
    if (!s_EventManager)
        s_EventManager = new EventManager();
}

void EventManager::StaticDestroy()
{
    delete s_EventManager;
    s_EventManager = nullptr;
}

EventManager::~EventManager()
{
    for (EventEntry* bubble : m_Bubbles)
        delete[] bubble;
}

EventEntry* EventManager::AllocateEntry()
{
    if (!m_FreeList)
    {
        EventEntry* bubble = new EventEntry[kEntriesPerBubble];
        m_Bubbles.push_back(bubble);
        for (size_t i = 0; i < kEntriesPerBubble; ++i)
        {
            bubble[i].next = m_FreeList;
            m_FreeList = &bubble[i];
        }
    }
    EventEntry* entry = m_FreeList;
    m_FreeList = entry->next;
    ++m_LiveEntries;
    return entry;
}

void EventManager::FreeEntry(EventEntry* entry)
{
    entry->next = m_FreeList;
    m_FreeList = entry;
    --m_LiveEntries;
}

EventManager::EventIndex EventManager::AddEvent(EventEntry::Callback* callback, void* userData, EventIndex head)
{
    EventEntry* entry = AllocateEntry();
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
    for (EventEntry* e = head; e; previous = e, e = e->next)
    {
        if (e->callback != callback || e->userData != userData)
            continue;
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
        EventEntry* next = head->next;
        FreeEntry(head);
        head = next;
    }
}

void EventManager::InvokeEvent(EventIndex head, void* sender, int eventType)
{
    // The successor is read first so that a callback may remove its own entry.
    EventEntry* e = head;
    while (e)
    {
        EventEntry* next = e->next;
        e->callback(e->userData, sender, eventType);
        e = next;
    }
}
