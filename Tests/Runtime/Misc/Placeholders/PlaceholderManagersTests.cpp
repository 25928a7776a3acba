// Start-up with the settings managers and the placeholders: every registered slot is filled from the
// file or from code, the preload slots bind, placeholders store nothing, and the getters follow.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Misc/Placeholders/PlaceholderManagers.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Misc/Settings/QualitySettings.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/BaseClasses/ManagerContextFixture.h"
#include "Tests/Runtime/Utilities/UserDefaultsTestHome.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class StartUpManagersTest : public ManagerContextFixture
{
protected:
    // Held as a member so that it lives exactly as long as one test's fixture.
    UserDefaultsTestHome m_Home;
};

TEST_F(StartUpManagersTest, OnlyTheNetworkSlotsStayUnregistered)
{
    const ManagerContext& context = GetManagerContext();
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        // An identifier of -1 marks a slot without a registered class. Comparing the two booleans
        // checks both directions: a network slot that gains a class fails, and so does another
        // slot that lacks one.
        const bool network = slot == kNetworkManager || slot == kMasterServerInterface;
        EXPECT_EQ(network, context.m_ManagerClassIDs[slot] == -1) << slot;
    }
    EXPECT_EQ(kInputManagerClassID, context.m_ManagerClassIDs[kInputManager]);
    EXPECT_EQ(kMonoManagerClassID, context.m_ManagerClassIDs[kMonoManager]);
    EXPECT_EQ(kNavMeshSettingsClassID, context.m_ManagerClassIDs[kNavMeshSettings]);
}

TEST_F(StartUpManagersTest, MissingManagersAreMadeFromCodeAndTheGettersFollow)
{
    // The pointer getters can be asked before start-up and answer null; the reference getters are
    // used only after the load below.
    EXPECT_EQ(nullptr, GetTimeManagerPtr());
    EXPECT_EQ(nullptr, GetDelayedCallManagerPtr());
    EXPECT_EQ(nullptr, GetPlayerSettingsPtr());
    EXPECT_EQ(nullptr, GetQualitySettingsPtr());
    EXPECT_EQ(nullptr, GetBuildSettingsPtr());

    BuildSettings* build = Create<BuildSettings>();
    // The build settings are the one manager entered in the file table, so the load must adopt
    // this object and make the others in the list below from code.
    s_FileManagers[kBuildSettingsClassID] = build->GetInstanceID();
    // Must exist before the load, because the log messages are what tells a manager made from code
    // from one taken from the file.
    LogCapture cap;
    // An assertion rather than an expectation, since the code below dereferences managers that
    // exist only after a successful load.
    ASSERT_EQ("", PlayerLoadGlobalManagers("mainData"));
    for (int classID : {kPlayerSettingsClassID, kInputManagerClassID, kTimeManagerClassID,
                        kDelayedCallManagerClassID, kQualitySettingsClassID, kPhysics2DSettingsClassID})
        EXPECT_TRUE(cap.Contains(Format("Loading manager failed, creating from code %d\n", classID))) << classID;
    EXPECT_FALSE(cap.Contains(Format("creating from code %d\n", kBuildSettingsClassID)));

    // The slot must hold the very object from the file table, not a second one of the same class.
    EXPECT_EQ(build, GetBuildSettingsPtr());
    EXPECT_EQ(build, &GetBuildSettings());
    ASSERT_NE(nullptr, GetTimeManagerPtr());
    EXPECT_EQ(GetTimeManagerPtr(), &GetTimeManager());
    // With no file data for these managers, the values come from their code defaults: a 0.02 fixed
    // step, and six quality levels with index 3 current.
    EXPECT_FLOAT_EQ(0.02f, GetTimeManager().GetFixedDeltaTime());
    EXPECT_EQ(&GetDelayedCallManager(), GetDelayedCallManagerPtr());
    EXPECT_EQ("com.Company.ProductName", GetPlayerSettings().iPhoneBundleIdentifier);
    EXPECT_EQ(6, GetQualitySettings().GetQualitySettingsCount());
    EXPECT_EQ(3, GetQualitySettings().GetCurrentIndex());
    // Stops at kGlobalManagerCount, because the slots from kSceneSettings on are filled by
    // LoadManagers further down.
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        const bool network = slot == kNetworkManager || slot == kMasterServerInterface;
        EXPECT_EQ(!network, IsManagerContextAvailable(slot)) << slot;
    }
    EXPECT_STREQ("InputManager", GetManagerFromContext(kInputManager)->GetName());

    // The level managers come with the first level.
    EXPECT_FALSE(IsManagerContextAvailable(kRenderSettings));
    AwakeFromLoadQueue queue;
    LoadManagers(queue);
    for (int slot = kSceneSettings; slot < kManagerCount; ++slot)
        EXPECT_TRUE(IsManagerContextAvailable(slot)) << slot;
    EXPECT_STREQ("RenderSettings", GetManagerFromContext(kRenderSettings)->GetName());

    // Destroying the manager must also empty its slot, or the getter would return a dangling
    // pointer.
    DestroySingleObject(GetTimeManagerPtr());
    EXPECT_EQ(nullptr, GetTimeManagerPtr());
}

TEST_F(StartUpManagersTest, PreloadBindsTheSettingsInputAndGraphicsManagersFromTheFile)
{
    const int preload[] = {kPlayerSettingsClassID, kInputManagerClassID, kBuildSettingsClassID,
                           kGraphicsSettingsClassID, kQualitySettingsClassID};
    for (int classID : preload)
        s_FileManagers[classID] =
            Object::Produce(classID, 0, kMemBaseObjectLabel, kCreateOnMainThread)->GetInstanceID();
    EXPECT_EQ("", PlayerLoadSettingsAndInput("mainData"));
    for (int slot : {kPlayerSettings, kInputManager, kBuildSettings, kGraphicsSettings, kQualitySettings})
        EXPECT_TRUE(IsManagerContextAvailable(slot)) << slot;
    // Matching identifiers show that the slot holds the file's object and not a replacement made
    // from code.
    EXPECT_EQ(s_FileManagers[kQualitySettingsClassID], GetQualitySettingsPtr()->GetInstanceID());
}

TEST_F(StartUpManagersTest, PlaceholdersStoreNothingAndKeepTheirClass)
{
    std::vector<int> classIDs(std::begin(kPlaceholderLevelManagerClassIDs), std::end(kPlaceholderLevelManagerClassIDs));
    for (int classID : classIDs)
    {
        // Each class is produced, checked and destroyed in turn, so no two placeholders from this
        // loop exist together.
        Object* manager = Object::Produce(classID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
        // Ends the test on a null result, as the next lines dereference the pointer.
        ASSERT_NE(nullptr, manager) << classID;
        EXPECT_EQ(classID, manager->GetClassID());
        EXPECT_TRUE(manager->IsDerivedFrom(kGameManagerClassID)) << classID;
        std::vector<uint8_t> data;
        WriteObjectToVector(*manager, &data);
        // Not a single byte may be written, so even data stored by a base class would fail here.
        EXPECT_TRUE(data.empty()) << classID;
        DestroySingleObject(manager);
    }
}
}  // namespace
