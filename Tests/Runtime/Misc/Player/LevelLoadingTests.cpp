// Level switch: kept objects and what they reference survive the scene unload and lose the temporary
// DontSave mark; destroyed kept objects are dropped; the level is recorded and announced in order; runtime
// clean-up lets the kept list go.
#include "Tests/Runtime/Misc/Player/PlayerFixture.h"

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Containers/CallbackArray.h"
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Misc/Loading/LoadLevelCompletion.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"

namespace
{
// Aims at the running test's own m_Steps, because the functions below are installed as plain
// function pointers and carry no test object. It is valid only between SetUp and TearDown; a step
// logged outside that span would go through a null pointer.
std::vector<std::string>* s_Steps = nullptr;

// Logs first and then runs the real unload, so objects that are not kept are really destroyed
// while the log still shows when it happened.
void UnloadScene()
{
    s_Steps->push_back("unload");
    UnloadGameScene();
}

// Only logs the path and leaves the queue untouched, so no level content is added and the tests
// look at what survived the unload.
void CompleteLoad(int, const std::string& path, AwakeFromLoadQueue&) { s_Steps->push_back("complete " + path); }
void LevelLoaded() { s_Steps->push_back("level-loaded callback"); }

class LevelSwitchTest : public PlayerFixture
{
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        s_Steps = &m_Steps;
        // Must follow PlayerFixture::SetUp, which assigns the whole hook table and would overwrite
        // these two slots. PlayerFixture::TearDown puts the saved table back, so they need no
        // clean-up here.
        GetModuleHooks().engineSteps[kEngineStepUnloadGameScene] = &UnloadScene;
        GetModuleHooks().levelLoad[kLevelLoadCompletePreloadManagerLoadLevel] = &CompleteLoad;
        // The position in this list is the level index: 0 is Menu and 1 is Arena. The tests expect
        // the level's name to be the file name without folder and extension.
        InstallBuildSettings({"Assets/Menu.unity", "Assets/Arena.unity"});
        Messages().clear();
    }
    void TearDown() override
    {
        // The callback writes through s_Steps, so it leaves the global list before the pointer is
        // cleared. This runs after each test of the fixture, also those that did not register it.
        GlobalCallbacks::Get().levelLoaded.Unregister(&LevelLoaded);
        s_Steps = nullptr;
        PlayerFixture::TearDown();
    }

    // The tests use index -1 for a late-bound level, whose name is put in
    // m_PendingLateBoundLevelName beforehand. The queue lives just as long as the call.
    void SwitchTo(int index, const char* path = "level0")
    {
        AwakeFromLoadQueue queue;
        PlayerLoadLevelFromThread(index, path, queue);
    }

    std::vector<std::string> m_Steps;
};

TEST_F(LevelSwitchTest, KeptObjectsSurviveWithChildrenAndLoseTheTemporaryMark)
{
    Velto::GameObject* player = MakeGameObject("player");
    // The weapon is never kept by name: it can survive only through its parent, the player.
    Velto::GameObject* weapon = MakeGameObject("weapon", player->QueryComponentTransform());
    Velto::GameObject* already = MakeGameObject("already");
    // This object carries DontSave before the switch, so the test can tell the object's own mark
    // from the temporary one. Only the temporary one may be removed.
    already->SetHideFlags(kHideFlagsDontSave);
    Velto::GameObject* scenery = MakeGameObject("scenery");
    // The IDs are taken now because two of these objects are gone after the switch and can no
    // longer be asked.
    const int playerID = player->GetInstanceID(), weaponID = weapon->GetInstanceID();
    const int sceneryID = scenery->GetInstanceID(), receiverID = m_Receiver->GetInstanceID();

    DontDestroyOnLoad(player);
    // Keeping an object twice must change nothing. If a second entry took the mark set for the
    // first one as the object's own, the flag check below would fail.
    DontDestroyOnLoad(player);
    DontDestroyOnLoad(already);
    SwitchTo(1);

    EXPECT_NE(nullptr, Object::IDToPointerNoThreadCheck(playerID));
    EXPECT_NE(nullptr, Object::IDToPointerNoThreadCheck(weaponID));
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(sceneryID));
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(receiverID));
    EXPECT_EQ(0, player->GetHideFlags() & kHideFlagsDontSave);
    EXPECT_EQ(0, weapon->QueryComponentTransform()->GetHideFlags() & kHideFlagsDontSave);
    EXPECT_EQ(kHideFlagsDontSave, already->GetHideFlags() & kHideFlagsDontSave);
    EXPECT_EQ(1, PlayerGetLoadedLevel());
    EXPECT_EQ("Arena", PlayerGetLoadedLevelName());

    // The list is kept for the next switch too.
    SwitchTo(0);
    // Nothing was registered again, so surviving a second unload shows that the entry for the
    // player outlived the first switch.
    EXPECT_NE(nullptr, Object::IDToPointerNoThreadCheck(weaponID));
}

TEST_F(LevelSwitchTest, ADestroyedKeptObjectIsDroppedAndTheNextOneStillExamined)
{
    Velto::GameObject* first = MakeGameObject("first");
    Velto::GameObject* second = MakeGameObject("second");
    Velto::GameObject* third = MakeGameObject("third");
    DontDestroyOnLoad(first);
    DontDestroyOnLoad(second);
    DontDestroyOnLoad(nullptr);
    DontDestroyOnLoad(third);
    // The destroyed object stood at the front and the null sits between live entries, so the
    // examination meets both kinds of dead entry with live ones still to come.
    DestroyObjectHighLevel(first);

    SwitchTo(1);
    const dynamic_array<int>& kept = GetLevelLoading().m_DontDestroyOnLoadObjects;
    ASSERT_EQ(2u, kept.size());
    // The order is that of a removal which moves the last entry into the gap: first, second, null,
    // third becomes third, second, null, and then third, second. The entry moved into slot 0 has
    // to be examined in its turn, or third would be unloaded.
    EXPECT_EQ(third->GetInstanceID(), kept[0]);
    EXPECT_EQ(second->GetInstanceID(), kept[1]);
    EXPECT_NE(nullptr, Object::IDToPointerNoThreadCheck(third->GetInstanceID()));
}

TEST_F(LevelSwitchTest, TheSceneGoesBeforeTheLoadCompletesAndTheLevelIsAnnouncedAfter)
{
    GlobalCallbacks::Get().levelLoaded.Register(&LevelLoaded);
    Velto::GameObject* listener = MakeGameObject("listener");
    // The fixture's receiver is not kept and goes with the scene, so a kept listener is needed to
    // hear the announcement. That also explains why exactly one message is expected.
    AddComponent<RecordingComponent>(listener);
    DontDestroyOnLoad(listener);

    SwitchTo(1, "level0");
    EXPECT_EQ((std::vector<std::string>{"unload", "complete level0", "level-loaded callback"}), m_Steps);
    EXPECT_EQ((std::vector<std::string>{"OnLevelWasLoaded(1)"}), Messages());
}

TEST_F(LevelSwitchTest, TheLoadedLevelNameFollowsIndexOrLateBoundName)
{
    EXPECT_EQ(-1, PlayerGetLoadedLevel());
    EXPECT_EQ("", PlayerGetLoadedLevelName());
    EXPECT_EQ(2, PlayerGetLevelCount());

    // The pending name has to be set before the switch, which takes it over as the loaded name and
    // empties the field.
    GetLevelLoading().m_PendingLateBoundLevelName = "Bonus";
    SwitchTo(-1, "Bonus");
    EXPECT_EQ(-1, PlayerGetLoadedLevel());
    EXPECT_EQ("Bonus", PlayerGetLoadedLevelName());
    EXPECT_TRUE(GetLevelLoading().m_PendingLateBoundLevelName.empty());

    SwitchTo(0, "mainData");
    // The name comes from the index and not from the path: index 0 gives "Menu" although the path
    // was "mainData".
    EXPECT_EQ("Menu", PlayerGetLoadedLevelName());
    EXPECT_FALSE(GetLevelLoading().m_IsLateBound);

    DontDestroyOnLoad(MakeGameObject("kept"));
    // Unlike a switch, a reset also empties the kept list.
    GetLevelLoading().ResetLoadLevel(0);
    EXPECT_EQ(0u, GetLevelLoading().m_DontDestroyOnLoadObjects.size());

    // A reset after a late-bound level leaves none loaded: no index, no name, not late-bound.
    GetLevelLoading().m_PendingLateBoundLevelName = "Bonus";
    SwitchTo(-1, "Bonus");
    ASSERT_TRUE(GetLevelLoading().m_IsLateBound);
    GetLevelLoading().ResetLoadLevel(-1);
    EXPECT_FALSE(GetLevelLoading().m_IsLateBound);
    EXPECT_EQ(-1, PlayerGetLoadedLevel());
    EXPECT_EQ("", PlayerGetLoadedLevelName());
}

TEST(LevelLoadingCleanupTest, RuntimeCleanupReleasesTheKeptObjectList)
{
    // In a child process: the clean-up tears down the test binary's singletons and memory manager, which
    // takes no block back afterwards, so the list must be gone before.
    EXPECT_EXIT(
        {
            RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
            RuntimeInitialize();
            DontDestroyOnLoad(nullptr);
            const bool held = GetLevelLoading().m_DontDestroyOnLoadObjects.capacity() != 0;
            RuntimeCleanup();
            const bool released = GetLevelLoading().m_DontDestroyOnLoadObjects.capacity() == 0;
            std::_Exit(held && released ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
