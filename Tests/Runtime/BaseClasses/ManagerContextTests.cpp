// The manager context: slot classes, binding loaded managers, producing missing ones from code, the
// errors for missing and duplicate managers, and emptying slots when managers go.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Tests/Runtime/BaseClasses/ManagerContextFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using ManagerContextTest = ManagerContextFixture;

// Slots whose class is not in the registry hold -1 in m_ManagerClassIDs. With an empty
// s_FileManagers the load then has to pass over them in silence: the two network slots stay
// unbound, and the result is still the empty string that means success.
TEST_F(ManagerContextTest, SlotClassesComeFromTheRegistryAndUnregisteredSlotsStayEmpty)
{
    const ManagerContext& context = GetManagerContext();
    EXPECT_EQ(kTagManagerClassID, context.m_ManagerClassIDs[kTagManager]);
    EXPECT_EQ(kTimeManagerClassID, context.m_ManagerClassIDs[kTimeManager]);
    EXPECT_EQ(kRenderSettingsClassID, context.m_ManagerClassIDs[kRenderSettings]);
    for (int slot : {kNetworkManager, kMasterServerInterface})
        EXPECT_EQ(-1, context.m_ManagerClassIDs[slot]) << slot;

    LogCapture cap;
    EXPECT_EQ("", PlayerLoadGlobalManagers("mainData"));
    EXPECT_FALSE(IsManagerContextAvailable(kNetworkManager));
    EXPECT_FALSE(IsManagerContextAvailable(kMasterServerInterface));
    EXPECT_TRUE(IsManagerContextAvailable(kInputManager));
}

TEST_F(ManagerContextTest, GlobalManagersMissingFromTheFileAreMadeFromCode)
{
    TagManager* tags = Create<TagManager>();
    // The map leads from class ID to instance ID, so this entry makes the TagManager the only
    // manager the data file supplies. The other global managers have to come from code.
    s_FileManagers[kTagManagerClassID] = tags->GetInstanceID();
    LogCapture cap;
    EXPECT_EQ("", PlayerLoadGlobalManagers("mainData"));
    EXPECT_TRUE(cap.Contains("Loading manager failed, creating from code 5\n"));
    // The TagManager came from the map, so only managers absent from it may log their creation.
    EXPECT_FALSE(cap.Contains("creating from code 78"));
    EXPECT_EQ(tags, GetManagerFromContext(kTagManager));
    Object* time = GetManagerFromContext(kTimeManager);
    ASSERT_NE(nullptr, time);
    EXPECT_EQ(kTimeManagerClassID, time->GetClassID());
    EXPECT_STREQ("TimeManager", time->GetName());
    EXPECT_EQ(nullptr, GetManagerFromContext(kRenderSettings));  // level slots are not bound here

    // Destroying a manager empties its slot.
    DestroySingleObject(time);
    // Destroying the object is enough to empty the slot; no caller has to reset it to avoid a
    // dangling pointer.
    EXPECT_EQ(nullptr, GetManagerFromContext(kTimeManager));
}

TEST_F(ManagerContextTest, DuplicateOrMissingGlobalManagersFailStartUp)
{
    // Neither instance is in s_FileManagers, so the duplicate is found among the loaded objects.
    // The error is returned as text that names the class.
    Create<TagManager>();
    Create<TagManager>();
    LogCapture cap;
    EXPECT_EQ("PlayerLoadGlobalManagers:  Too many instances of TagManager\n", PlayerLoadGlobalManagers("mainData"));

    // Emptying the slot and destroying both instances leaves no TagManager bound or loaded, so the
    // reset has exactly one class to report.
    SetManagerPtrInContext(kTagManager, nullptr);
    std::vector<Object*> tags;
    Object::FindObjectsOfType(kTagManagerClassID, &tags, true);
    for (Object* o : tags)
        DestroySingleObject(o);
    // The others were made from code by the first run.
    EXPECT_EQ(" Missing TagManager", ResetManagerContextFromLoaded());
}

TEST_F(ManagerContextTest, PreloadStopsAtTheFirstSettingsManagerItCannotBind)
{
    PlayerSettings* settings = Create<PlayerSettings>();
    s_FileManagers[kPlayerSettingsClassID] = settings->GetInstanceID();
    // Slots are bound in order: #0 is in the map and binds, #1 is not and ends the call. What was
    // bound before the failure stays bound, and nothing is made from code on this path.
    EXPECT_EQ("Could not preload global game manager #1 (InputManager)", PlayerLoadSettingsAndInput("mainData"));
    EXPECT_EQ(settings, GetManagerFromContext(kPlayerSettings));

    // Missing, or an object of another class under the settings' class: the slot stays empty.
    for (int id : {0, Create<TagManager>()->GetInstanceID()})
    {
        s_FileManagers.clear();
        // An id of 0 stands for no entry, so the first pass runs with an empty map and the second
        // points the settings' class at a TagManager.
        if (id)
            s_FileManagers[kPlayerSettingsClassID] = id;
        EXPECT_EQ("Could not preload global game manager #0 (PlayerSettings)", PlayerLoadSettingsAndInput("mainData"));
        // The call at the top of the test had bound this slot, so a failed preload must also drop
        // the earlier binding, not just skip setting a new one.
        EXPECT_EQ(nullptr, GetManagerFromContext(kPlayerSettings));
    }
}

TEST_F(ManagerContextTest, LevelLoadAwakesLoadedManagersBindsOneOfEachAndMakesTheMissingOnes)
{
    TimeManager* time = Create<TimeManager>();
    time->SetFixedDeltaTime(0.05f);
    Create<TagManager>();
    Create<TagManager>();
    AwakeFromLoadQueue queue;
    // Only the TimeManager is queued. The two TagManagers are merely loaded, yet binding must find
    // them too.
    queue.Add(*time);
    LogCapture cap;
    LoadManagers(queue);
    EXPECT_FLOAT_EQ(0.05f, time->GetFixedTime().m_SmoothDeltaTime);  // awoken from the queue
    EXPECT_TRUE(queue.GetQueue(AwakeFromLoadQueue::kManagersQueue).empty());
    // Duplicates are tolerated here, unlike at start-up: one message is logged and one of the
    // instances is bound.
    EXPECT_EQ(1u, cap.CountContaining("Multiple managers are loaded of type: TagManager"));
    EXPECT_EQ(1u, cap.Count());  // the level managers are made silently
    EXPECT_EQ(time, GetManagerFromContext(kTimeManager));
    ASSERT_NE(nullptr, GetManagerFromContext(kTagManager));
    Object* render = GetManagerFromContext(kRenderSettings);
    ASSERT_NE(nullptr, render);
    EXPECT_STREQ("RenderSettings", render->GetName());

    std::vector<int> level;
    CollectLevelGameManagers(level);
    std::vector<int> expected;
    // The level managers are the slots from kSceneSettings to the end. Each must be bound by now,
    // because the loop dereferences it; comparing whole vectors checks the slot order as well.
    for (int slot = kSceneSettings; slot < kManagerCount; ++slot)
        expected.push_back(GetManagerFromContext(slot)->GetInstanceID());
    EXPECT_EQ(expected, level);
    DestroyLevelManagers();
    for (int slot = kSceneSettings; slot < kManagerCount; ++slot)
        EXPECT_EQ(nullptr, GetManagerFromContext(slot)) << slot;
    // The IDs were collected before the destruction, so they can show that the objects themselves
    // are gone and not only their slots.
    for (int instanceID : level)
        EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(instanceID));
    // The TimeManager's slot lies below kSceneSettings, so destroying the level managers leaves it
    // bound.
    EXPECT_EQ(time, GetManagerFromContext(kTimeManager));
}
}  // namespace
