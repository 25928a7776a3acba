// Each piece kind of the game's level table alone in the column: the player's own start-up on the game's Data
// (velto-data game), headless on virtual time, from a home past the first launch's crafting. Before the game
// proper begins the generator's table is swapped for one window of one set holding only that kind, every rise
// kept, and the playtest bot taps as a player would: it lands on ten of them in a row. A kind no tap timing
// passes leaves the bot under its first one; a flap swings up the short way.
#include "Tests/Tools/Player/PlayerHostFixture.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "Game/GameImage.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Tools/Player/PlaytestBot.h"
#include "Tests/Tools/Player/SeededHome.h"
#include "Tools/DataBuilder/Game/GameData.h"

namespace gamepieceplaytest
{
const int kWidth = 80, kHeight = 142;
const int kFrameBudget = 60 * 90;
// Pieces landed on in a row, and the clock the runs start from.
const int kPassed = 10;
const char* const kClock = "2026-03-02T10:00:00";

// The kinds of the game's level table.
const char* const kKinds[] = {"Slider Left Slow", "Slider Right Slow", "Slider Left Wide", "Slider Right Wide",
                              "Slider Left", "Slider Right", "Slider Left Late", "Slider Left Rise",
                              "Slider Right Rise", "Double Sliders", "Double Sliders Rise", "Flap Left",
                              "Flap Right", "Narrow Fast Left", "Narrow Fast Right"};

struct Column
{
    std::string kind;
    bool swapped = false;
    std::set<std::string> tableKinds;  // the kinds the game's own table held
    float widestTurn = 0.0f;           // degrees, of the turning pieces placed
};

class GamePiecePlaytestTest : public playtest::BotHostFixture, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        BotHostFixture::SetUp();
        m_Seed = m_GameBundle.Path() + "/seed";
        ASSERT_TRUE(seededhome::SeedHome(m_Seed));
    }
    void TearDown() override
    {
        BotHostFixture::TearDown();
        Only() = Column();
    }
    PlayerLoopCallback Played() const override { return &PlayedBehaviourUpdate; }
    static Column& Only()
    {
        static Column s_Column;
        return s_Column;
    }

    // The generator's table, once its start has run and before the game proper begins, becomes one long
    // window of one set of the kind, rising whenever the kind can.
    static void SwapTable()
    {
        Column& column = Only();
        game::Generator* generator = game::Generator::This.Get();
        if (column.swapped || !generator || !generator->difficulty || game::IngameUI::get_isRunning())
            return;
        zx::Ref<api::GameObject> prefab;
        zx::Ref<game::Generator::Set> home;  // the set the kind is drawn from, with its delays
        zx::Ref<game::Generator::DifficultyLevel> level;
        for (int32_t l = 0; l < generator->difficulty->GetLength(); ++l)
        {
            zx::Ref<zx::Array<zx::Ref<game::Generator::Set>>> sets = (*generator->difficulty)[l]->sets;
            for (int32_t s = 0; sets && s < sets->GetLength(); ++s)
            {
                zx::Ref<game::Generator::Prefabs> prefabs = (*sets)[s]->prefabs;
                for (int32_t p = 0; prefabs && p < prefabs->GetLength(); ++p)
                {
                    const std::string name = zx::ToUtf8((*prefabs)[p]->get_name());
                    column.tableKinds.insert(name);
                    if (name == column.kind && !prefab)
                    {
                        prefab = (*prefabs)[p];
                        home = (*sets)[s];
                        level = (*generator->difficulty)[l];
                    }
                }
            }
        }
        column.swapped = true;
        if (!prefab)
            return;
        home->prefabs = game::Generator::Prefabs::New(1);
        (*home->prefabs)[0] = prefab;
        home->spawnNumberMin = 1;
        home->spawnNumberMax = 2;
        home->moveUpProbability = 1.0f;
        level->sets = zx::Array<zx::Ref<game::Generator::Set>>::New(1);
        (*level->sets)[0] = home;
        level->duration = 1000.0f;
        level->moveUpProbability = 1.0f;
        level->priority = 0;
        generator->difficulty = game::Generator::Levels::New(1);
        (*generator->difficulty)[0] = level;
        generator->moveUpTimeMin = generator->moveUpTimeMax = 0.0f;
        generator->nextMoveUpTime = 0.0f;
    }

    static void PlayedBehaviourUpdate()
    {
        if (s_BehaviourUpdate)
            s_BehaviourUpdate();
        SwapTable();
        if (game::Generator* generator = game::Generator::This.Get(); generator && generator->generated)
            for (int32_t i = 0; i < generator->generated->Count(); ++i)
                if (zx::Ref<api::GameObject> instance = (*generator->generated)[i])
                    for (zx::Ref<game::AngularMove> turn : *instance->GetComponentsInChildren<game::AngularMove>())
                        Only().widestTurn = std::max(Only().widestTurn, turn->initialDistance);
        if (playtest::PlaytestBot* bot = Bot())
            bot->Step();
    }

    playtest::BotRun Play(const std::string& kind, int& exitCode)
    {
        FreshHome(m_Seed);
        Only() = Column();
        Only().kind = kind;
        playtest::PlaytestBot bot(kWidth, kHeight);
        bot.stopAtScore = kPassed;
        bot.quitAtStop = true;
        exitCode = PlayBot(bot, kClock, kFrameBudget, kWidth, kHeight);
        return bot.Run();
    }

    std::string m_Seed;
};

TEST_P(GamePiecePlaytestTest, TheBotLandsOnTenOfTheKindInARow)
{
    LogCapture log;
    int exitCode = -1;
    const playtest::BotRun run = Play(GetParam(), exitCode);
    ASSERT_EQ(exitCode, 0) << log.All();
    // The kinds listed here are the table's own, so that a kind added to it is played here too.
    const std::set<std::string> listed(std::begin(kKinds), std::end(kKinds));
    EXPECT_EQ(Only().tableKinds, listed);
    ASSERT_TRUE(Only().swapped);
    EXPECT_GE(run.score, kPassed) << GetParam() << ": died at " << run.death.seconds << " s below "
                                  << run.death.piece << ", " << run.death.contact << ", tap "
                                  << run.death.tapAfterMove << " s after it began to move";
    EXPECT_LT(run.deathTick, 0) << GetParam();
    // A flap swings up the short way, a quarter turn.
    EXPECT_LE(Only().widestTurn, 90.5f) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(EachKind, GamePiecePlaytestTest, testing::ValuesIn(kKinds),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });
} // namespace gamepieceplaytest
