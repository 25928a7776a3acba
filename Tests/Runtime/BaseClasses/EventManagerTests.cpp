// Listener lists: duplicates, removal while invoking, empty lists and the entry pool.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/EventManager.h"

namespace
{
// The callbacks are plain functions, so they reach the running test through these variables. SetUp
// empties s_Calls; s_Head must point at a list head before RemoveSelf is invoked.
std::vector<int> s_Calls;
EventManager::EventIndex* s_Head = nullptr;

void Record(void* userData, void*, int eventType)
{
    // Packs both values into one number: user data 4 called with event 2 becomes 4 * 10 + 2 = 42,
    // so call order and event are compared together.
    s_Calls.push_back(static_cast<int>(reinterpret_cast<intptr_t>(userData)) * 10 + eventType);
}

// Takes its own entry out while InvokeEvent is still walking the list. The returned head is
// written back because the removed entry may be the head itself, as Data(4) is below.
void RemoveSelf(void* userData, void* sender, int eventType)
{
    *s_Head = GetEventManager().RemoveEvent(*s_Head, &RemoveSelf, userData);
    Record(userData, sender, eventType);
}

void* Data(int n)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(n));
}

class EventManagerTest : public ::testing::Test
{
protected:
    // A fresh manager per test; the one runtime initialization made is put back afterwards.
    void SetUp() override
    {
        EventManager::StaticDestroy();
        EventManager::StaticInitialize();
        s_Calls.clear();
    }
    void TearDown() override
    {
        // Entries a test leaves in a list show up here, so every test has to release what it
        // added.
        EXPECT_EQ(0u, GetEventManager().GetLiveEntryCount());
        EventManager::StaticDestroy();
        EXPECT_EQ(nullptr, GetEventManagerPtr());
        EventManager::StaticInitialize();
    }
};

TEST_F(EventManagerTest, DuplicatesAreKeptAndRemovedOneAtATime)
{
    EventManager& events = GetEventManager();
    EventManager::EventIndex head = events.AddEvent(&Record, Data(1), nullptr);
    head = events.AddEvent(&Record, Data(1), head);
    EXPECT_EQ(2u, events.GetLiveEntryCount());
    head = events.RemoveEvent(head, &Record, Data(1));
    EXPECT_TRUE(events.HasEvent(head, &Record, Data(1)));
    EXPECT_FALSE(events.HasEvent(head, &Record, Data(2)));
    head = events.RemoveEvent(head, &Record, Data(2));  // not in the list: unchanged
    EXPECT_EQ(1u, events.GetLiveEntryCount());
    head = events.RemoveEvent(head, &Record, Data(1));
    EXPECT_EQ(nullptr, head);
    EXPECT_EQ(nullptr, events.RemoveEvent(nullptr, &Record, Data(1)));
}

TEST_F(EventManagerTest, InvokeCallsFrontToBackAndToleratesSelfRemoval)
{
    EventManager& events = GetEventManager();
    EventManager::EventIndex head = nullptr;
    s_Head = &head;
    head = events.AddEvent(&Record, Data(1), head);
    head = events.AddEvent(&RemoveSelf, Data(2), head);
    head = events.AddEvent(&Record, Data(3), head);
    head = events.AddEvent(&RemoveSelf, Data(4), head);
    events.InvokeEvent(head, nullptr, 2);
    // AddEvent puts new entries in front, so 4, added last, runs first. Entries 4 and 2 remove
    // themselves during the walk, yet 3 and 1 behind them are still reached.
    EXPECT_EQ((std::vector<int>{42, 32, 22, 12}), s_Calls);
    EXPECT_FALSE(events.HasEvent(head, &RemoveSelf, Data(2)));
    EXPECT_TRUE(events.HasEvent(head, &Record, Data(1)));
    EXPECT_EQ(2u, events.GetLiveEntryCount());
    // Given just a head, RemoveEvent releases the whole list, here the two Record entries that
    // remain.
    events.RemoveEvent(head);
}

TEST_F(EventManagerTest, EntriesAreReusedFromThePool)
{
    EventManager& events = GetEventManager();
    EventManager::EventIndex head = nullptr;
    // 4096-byte bubbles of 24-byte entries hold 170 each: 1000 entries take 6 bubbles, and taking them
    // again after their release takes no more.
    for (int round = 0; round < 2; ++round)
    {
        head = nullptr;
        for (int i = 0; i < 1000; ++i)
            head = events.AddEvent(&Record, Data(i), head);
        EXPECT_EQ(1000u, events.GetLiveEntryCount());
        EXPECT_EQ(6u, events.GetBubbleCount());
        events.RemoveEvent(head);
    }
    // A recycled entry must carry its new data: 5 with event 0 is recorded as 50.
    EventManager::EventIndex again = events.AddEvent(&Record, Data(5), nullptr);
    events.InvokeEvent(again, nullptr, 0);
    EXPECT_EQ(std::vector<int>{50}, s_Calls);
    events.RemoveEvent(again);
}
}  // namespace
