// The game's test level run in-process through the player's own start-up: the level written by
// velto-data gametests is loaded at start and once more, and one game state lives on with its values.
#include "Tests/Tools/Player/LevelRunFixture.h"

#include <string>

#include "Game/GameImage.h"
#include "Game/GameState.h"
#include "Game/Move.h"
#include "Game/Showroom.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/DataBuilder/GameTestsData.h"

namespace
{
// What the frames saw.
struct Seen
{
    // Counts calls of the hook, and the third and ninth trigger the work below.
    int passes = 0;
    zx::Object* firstState = nullptr;
    int storedQuavelCost = 0;
    int storedHeadStartCost = 0;
    std::string coinName;
    std::string foundMove;
    // Starts at -1, a value no count can give, so a run that ends before the ninth pass fails the
    // check for 1.
    int liveStatesAfterReload = -1;
    zx::Object* stateAfterReload = nullptr;
    // Starts as the opposite of what the test expects, so the check for false holds only if the
    // ninth pass really read the flag.
    bool inMenuAfterReload = true;
    int forceLevelAfterReload = 0;
    int lastPlayedAfterReload = 0;
};

// Walks every object the engine lists under the game object class and compares names exactly, so
// two objects sharing a name count as 2 and none gives 0.
int CountGameObjects(const std::string& name)
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(kGameObjectClassID, &all, false);
    int count = 0;
    for (Object* object : all)
        count += name == object->GetName() ? 1 : 0;
    return count;
}

class GameLevelTest : public PlayerHostFixture
{
protected:
    void SetUp() override
    {
        PlayerHostFixture::SetUp();
        m_GameData = m_GameBundle.Path() + "/Data";
        ASSERT_TRUE(BuildGameTestsFolder(m_GameData));
        game::ResetGameStatics();
        // The record is static and outlives a fixture, so it is cleared here; a leftover pass
        // count would make the hook miss its third pass.
        See() = Seen();
    }
    void TearDown() override
    {
        PlayerHostFixture::TearDown();
        game::ResetGameStatics();
        s_BehaviourUpdate = nullptr;
    }

    void InstallHooks(ModuleHooks& hooks) override
    {
        // The previous callback must be saved before the slot is overwritten, since the
        // replacement calls it to keep the game's behaviours updating.
        s_BehaviourUpdate = hooks.playerLoop[kPlayerLoopHookBehaviourUpdate];
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = &WatchedBehaviourUpdate;
    }

    static Seen& See()
    {
        static Seen s_Seen;
        return s_Seen;
    }

    // Static because the hook slot takes a plain function pointer, which is why the record and the
    // saved callback are static too.
    static void WatchedBehaviourUpdate()
    {
        // The game's own update goes first, so the readings below see the state after this pass's
        // behaviours have run.
        if (s_BehaviourUpdate)
            s_BehaviourUpdate();
        Seen& seen = See();
        if (++seen.passes == 3)
        {
            seen.firstState = game::GameState::This.GetObject();
            if (game::GameState::This.GetObject())
            {
                seen.storedQuavelCost = game::GameState::This->quavelCost;
                seen.storedHeadStartCost = game::GameState::This->headStartCost;
            }
            if (game::Showroom::This.GetObject() && game::Showroom::get_avatar().GetObject())
                seen.coinName = zx::ToUtf8(game::Showroom::get_avatar()->coin01->get_name());
            if (Velto::GameObject* collider = FindGameObject("PieceCollider"))
                if (zx::Ref<game::Move> move = game::Move::FindMove(ScriptHandleOf(*collider)))
                    seen.foundMove = zx::ToUtf8(move->get_gameObject()->get_name());
            // These three values differ from what a fresh start should leave, so the ninth pass
            // can tell whether the second load kept them.
            game::GameState::inMenu = false;
            game::GameState::forceLevel = 7;
            game::GameState::lastPlayedLevels->Add(4);
            std::string levelPath, assetPath;
            int index = -1;
            if (GetLevelAndAssetPath("GameTests", -1, &levelPath, &assetPath, &index))
                PreloadLevelOperation::LoadLevel(levelPath, assetPath, index, PreloadLevelOperation::kLoadLevel, true)
                    ->Release();
        }
        // Six passes after the load was requested, which leaves it time to finish; the run's 14
        // frames leave room beyond that.
        if (seen.passes == 9)
        {
            seen.liveStatesAfterReload = CountGameObjects("GameState");
            seen.stateAfterReload = game::GameState::This.GetObject();
            seen.inMenuAfterReload = game::GameState::inMenu;
            seen.forceLevelAfterReload = game::GameState::forceLevel;
            seen.lastPlayedAfterReload = game::GameState::lastPlayedLevels->Count();
        }
    }

    static inline PlayerLoopCallback s_BehaviourUpdate = nullptr;
    TemporaryFolder m_GameBundle;
    std::string m_GameData;
};

TEST_F(GameLevelTest, ALevelLoadedTwiceKeepsOneLiveGameStateAndItsValues)
{
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_GameData, "--frames", "14"})) << cap.All();
    const Seen& seen = See();
    ASSERT_NE(seen.firstState, nullptr) << cap.All();
    EXPECT_EQ(seen.storedQuavelCost, kGameTestsQuavelCost);
    EXPECT_EQ(seen.storedHeadStartCost, kGameTestsHeadStartCost);
    EXPECT_EQ(seen.coinName, "Coin");
    EXPECT_EQ(seen.foundMove, "Piece");
    EXPECT_EQ(seen.liveStatesAfterReload, 1) << cap.All();
    // Compares addresses: together with the count of 1, it shows the first state survived rather
    // than being replaced by the reloaded level's copy.
    EXPECT_EQ(seen.stateAfterReload, seen.firstState);
    EXPECT_FALSE(seen.inMenuAfterReload);
    EXPECT_EQ(seen.forceLevelAfterReload, 7);
    // One entry is the 4 added on the third pass; a list rebuilt by the reload would give 0.
    EXPECT_EQ(seen.lastPlayedAfterReload, 1);
    EXPECT_EQ(cap.CountContaining("NullReferenceException"), 0u) << cap.All();
}
} // namespace
