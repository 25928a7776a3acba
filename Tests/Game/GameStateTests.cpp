// The game state's saved values and save file, its singleton rule, and the first members of the pieces,
// the generator, the screen controller and the showroom, run as script behaviours over player-loop frames.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <limits>

#include <sys/wait.h>
#include <unistd.h>

#include "Game/GameImage.h"
#include "Game/GameState.h"
#include "Game/Generator.h"
#include "Game/Screens/IngameUI.h"
#include "Game/Move.h"
#include "Game/Showroom.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Tests/Game/SaveFileTestSupport.h"
#include "Tests/Platform/Zentrix/ScriptErrors.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Runtime/Mono/ScriptFrameFixture.h"
#include "Tests/Support/LogCapture.h"

using game::GameState;
using zx::Ref;
using zx::Str;

namespace gametest
{
int& CoinReaderReached()
{
    static int s_Reached = 0;
    return s_Reached;
}
int& NeighbourUpdates()
{
    static int s_Updates = 0;
    return s_Updates;
}

// Reads the coins each frame, as the game's screens do.
class CoinReader : public api::DuruZizezodov
{
public:
    void Update()
    {
        GameState::get_collectables();
        ++CoinReaderReached();
    }
};
class Neighbour : public api::DuruZizezodov
{
public:
    void Update() { ++NeighbourUpdates(); }
};

void RegisterGameTestScripts()
{
    zx::RegisterClass<CoinReader, api::DuruZizezodov>(zx::kGameImageName, "GameTest", "CoinReader");
    zx::RegisterClass<Neighbour, api::DuruZizezodov>(zx::kGameImageName, "GameTest", "Neighbour");
}
zx::ScriptImageRegistration s_GameTestScripts(zx::kGameImageName, &RegisterGameTestScripts);
} // namespace gametest

namespace
{
using Strings = zx::Array<Ref<zx::String>>;

class GameStateTest : public ScriptFrameFixture
{
protected:
    void SetUp() override
    {
        ScriptFrameFixture::SetUp();
        game::ResetGameStatics();
        game::GameInfo::SetSaveStepHook(nullptr);
        gametest::CoinReaderReached() = 0;
        gametest::NeighbourUpdates() = 0;
    }
    void TearDown() override
    {
        game::GameInfo::SetSaveStepHook(nullptr);
        game::ResetGameStatics();
        ScriptFrameFixture::TearDown();
    }

    template <class T> Ref<T> Instance(DuruZizezodov* script) { return Ref<T>(static_cast<T*>(script->GetInstance())); }
    template <class T> Ref<T> AddGameScript(const char* object, const char* className)
    {
        return Instance<T>(AddScriptObject(object, GameClass("", className)));
    }
    // A live game state whose save table is in the test's home folder.
    Ref<GameState> MakeGameState()
    {
        Ref<GameState> state = AddGameScript<GameState>("GameState", "GameState");
        state->info = NewInfo();
        return state;
    }
    Ref<game::GameInfo> NewInfo() { return zx::New<game::GameInfo>(Str(m_Home.Path())); }
    std::string SavePath(const char* suffix = "") { return m_Home / (std::string("gameinfo.dat") + suffix); }
    // Three launches that each find 777 coins and a best of 87; only the third saves, with `key` set to `value`.
    void ThreeLaunchesFinding777And87(const char* key, int value)
    {
        for (int launch = 1; launch <= 3; ++launch)
        {
            Ref<game::GameInfo> loaded = NewInfo();
            loaded->Load();
            EXPECT_EQ(loaded->GetInt(Str("clkt")), 777) << launch;
            EXPECT_EQ(loaded->GetInt(Str("highscore")), 87) << launch;
            if (launch == 3)
            {
                loaded->SetInt(Str(key), value);
                loaded->Save();
            }
        }
    }
    Ref<api::GameObject> Handle(Velto::GameObject* go)
    {
        return Ref<api::GameObject>(static_cast<api::GameObject*>(Scripting::ScriptingWrapperFor(go)));
    }

    TemporaryFolder m_Home;
};

TEST_F(GameStateTest, AFreshHomeReadsEveryAbsentValueWithoutCreatingKeys)
{
    MakeGameState();
    EXPECT_EQ(GameState::get_collectables(), 0);
    EXPECT_FALSE(GameState::get_ads());
    EXPECT_EQ(GameState::get_highscore(), 0);
    EXPECT_FALSE(GameState::get_hadHighscore());
    EXPECT_EQ(GameState::get_selectedSkin(), 0);
    EXPECT_TRUE(GameState::get_availableSkins().IsNull());
    EXPECT_FALSE(GameState::get_muteSounds());
    EXPECT_FALSE(GameState::get_muteMusic());
    EXPECT_EQ(GameState::get_quavelUnlockDelay(), 0);
    EXPECT_EQ(GameState::get_replayCnt(), 0);
    EXPECT_EQ(GameState::get_replayCntPerRG(), 0);
    EXPECT_EQ(GameState::get_averageScores(), 0.0f);
    EXPECT_FALSE(GameState::get_deviceReported());
    EXPECT_TRUE(GameState::get_firstTimeTryToCraft());
    EXPECT_EQ(GameState::This->info->table->Count(), 0);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));

    // Any write marks the first crafting attempt as reported, whatever was written.
    GameState::set_firstTimeTryToCraft(true);
    EXPECT_FALSE(GameState::get_firstTimeTryToCraft());
    GameState::set_firstTimeTryToCraft(false);
    EXPECT_FALSE(GameState::get_firstTimeTryToCraft());
    EXPECT_TRUE(GameState::This->info->GetBool(Str("anlt_firsttimetrytocraft")));
}

TEST_F(GameStateTest, ValuesOfAnotherKindGiveNullOrTheInvalidCastError)
{
    MakeGameState();
    game::GameInfo& info = *GameState::This->info;
    info.SetInt(Str("avlsk"), 3);
    EXPECT_TRUE(GameState::get_availableSkins().IsNull());
    info.SetBool(Str("clkt"), true);
    EXPECT_EQ(ErrorOf([] { GameState::get_collectables(); }), "InvalidCastException: Specified cast is not valid.");
    info.SetStrings(Str("skin"), Strings::New(0));
    EXPECT_EQ(ErrorOf([] { GameState::get_selectedSkin(); }), "InvalidCastException: Specified cast is not valid.");

    // In a handler the error is logged and stops that handler only.
    AddScriptObject("Reader", GameClass("GameTest", "CoinReader"));
    AddScriptObject("Neighbour", GameClass("GameTest", "Neighbour"));
    LogCapture log;
    RunFrames(2);
    EXPECT_EQ(gametest::CoinReaderReached(), 0);
    EXPECT_EQ(gametest::NeighbourUpdates(), 2);
    EXPECT_EQ(log.CountContaining("InvalidCastException"), 2u) << log.All();
}

TEST_F(GameStateTest, OnlyTheAdsSetterWritesTheFile)
{
    MakeGameState();
    GameState::set_collectables(250);
    GameState::set_muteMusic(true);
    GameState::set_muteSounds(true);
    GameState::set_selectedSkin(2);
    GameState::set_availableSkins(Strings::From({Str("Cube"), Str("Star")}));
    GameState::set_quavelUnlockDelay(20);
    GameState::set_replayCnt(3);
    GameState::set_averageScores(12.5f);
    GameState::set_deviceReported(true);
    EXPECT_FALSE(std::filesystem::exists(SavePath()));

    GameState::set_ads(true);
    ASSERT_TRUE(std::filesystem::exists(SavePath()));
    EXPECT_FALSE(std::filesystem::exists(SavePath((".tmp." + std::to_string(getpid())).c_str())));
    Ref<game::GameInfo> again = NewInfo();
    again->Load();
    EXPECT_TRUE(again->GetBool(Str("rklm")));
    EXPECT_EQ(again->GetInt(Str("clkt")), 250);
    EXPECT_TRUE(again->GetBool(Str("mute_music")));
    EXPECT_EQ(again->GetFloat(Str("anlt_avrg_scr")), 12.5f);
    Ref<Strings> skins = again->GetStrings(Str("avlsk"));
    ASSERT_TRUE(skins.GetObject());
    EXPECT_EQ(zx::ToUtf8((*skins)[1]), "Star");
}

TEST_F(GameStateTest, ASaveKeepsTheLastFileAndAnInterruptedOneLeavesItWhole)
{
    Ref<game::GameInfo> info = NewInfo();
    info->SetInt(Str("clkt"), 1);
    info->Save();
    info->SetInt(Str("clkt"), 2);
    info->Save();
    const std::vector<uint8_t> second = ReadWholeFile(SavePath());
    EXPECT_EQ(ReadWholeFile(SavePath(".bak")).size(), second.size());

    std::string interruptedAt;
    game::GameInfo::SetSaveStepHook([&](game::GameInfo::SaveStep step, const std::string& temporary) {
        interruptedAt = temporary;
        return step != game::GameInfo::SaveStep::Synced;
    });
    info->SetInt(Str("clkt"), 3);
    info->Save();
    EXPECT_EQ(interruptedAt, SavePath((".tmp." + std::to_string(getpid())).c_str()));
    EXPECT_EQ(ReadWholeFile(SavePath()), second);
    Ref<game::GameInfo> after = NewInfo();
    after->Load();
    EXPECT_EQ(after->GetInt(Str("clkt")), 2);
}

TEST_F(GameStateTest, AnUnreadableFileIsLoggedAndMovedAsideAndTheBackupLoads)
{
    Ref<game::GameInfo> info = NewInfo();
    info->SetInt(Str("clkt"), 40);
    info->Save();
    info->SetInt(Str("clkt"), 41);
    info->Save();
    std::vector<uint8_t> cut = ReadWholeFile(SavePath());
    cut.resize(cut.size() / 2);
    WriteWholeFile(SavePath(), cut);

    LogCapture log;
    Ref<game::GameInfo> loaded = NewInfo();
    loaded->Load();
    EXPECT_TRUE(log.Contains("gameinfo.dat: unexpected end of data at byte " + std::to_string(cut.size()))) << log.All();
    EXPECT_EQ(loaded->GetInt(Str("clkt")), 40);
    EXPECT_EQ(ReadWholeFile(SavePath(".corrupt")), cut);
    // The recovered table is the file again at once, and the backup stays as it was.
    EXPECT_EQ(ReadWholeFile(SavePath()), ReadWholeFile(SavePath(".bak")));
    std::filesystem::remove(SavePath());

    // Without a good backup the table starts empty, the first-launch path; earlier bad files stay.
    WriteWholeFile(SavePath(), {0x00, 0x01});
    WriteWholeFile(SavePath(".bak"), {0x07});
    log.Clear();
    Ref<game::GameInfo> empty = NewInfo();
    empty->Load();
    EXPECT_EQ(empty->table->Count(), 0);
    EXPECT_EQ(ReadWholeFile(SavePath(".corrupt")), cut);
    EXPECT_EQ(ReadWholeFile(SavePath(".corrupt.1")), (std::vector<uint8_t>{0x00, 0x01}));
    EXPECT_TRUE(log.Contains("gameinfo.dat.bak: no serialization header at byte 0")) << log.All();
}

// A damaged file beside a good backup (cut short, empty, or far larger than any save): the first launch recovers
// the backup, and neither the next launch nor a save after it loses what the backup held. A backup without a file
// beside it loads the same way.
TEST_F(GameStateTest, ARecoveredSaveOutlastsTheLaunchesAfterIt)
{
    const char* const shapes[] = {"cut", "empty", "huge"};
    for (const char* shape : shapes)
    {
        SCOPED_TRACE(shape);
        std::filesystem::remove_all(m_Home.Path());
        std::filesystem::create_directories(m_Home.Path());
        Ref<game::GameInfo> info = NewInfo();
        info->SetInt(Str("clkt"), 777);
        info->SetInt(Str("highscore"), 87);
        info->Save();
        info->Save();
        std::vector<uint8_t> damaged = ReadWholeFile(SavePath());
        damaged.resize(shape[0] == 'c' ? 100 : 0);
        WriteWholeFile(SavePath(), damaged);
        if (shape[0] == 'h')
            std::filesystem::resize_file(SavePath(), 64u << 20); // sparse: costs no disk

        LogCapture log;
        ThreeLaunchesFinding777And87("clkt", 700);
        EXPECT_EQ(log.CountContaining("loaded the previous save from gameinfo.dat.bak"), 1u) << log.All();
        Ref<game::GameInfo> after = NewInfo();
        after->Load();
        EXPECT_EQ(after->GetInt(Str("clkt")), 700);
    }

    std::filesystem::remove(SavePath());
    LogCapture log;
    Ref<game::GameInfo> missing = NewInfo();
    missing->Load();
    EXPECT_EQ(missing->GetInt(Str("clkt")), 777);
    EXPECT_TRUE(log.Contains("gameinfo.dat is missing; loaded the previous save from gameinfo.dat.bak")) << log.All();
    EXPECT_EQ(ReadWholeFile(SavePath()), ReadWholeFile(SavePath(".bak")));
}

// A readable file whose known keys hold other kinds: each is logged once by name and read as absent, or takes
// the backup's value of the right kind; the other keys, unknown ones included, load as they were. The repaired
// table is the file at once (the next launch logs nothing), the backup stays and the damaged file is kept aside.
TEST_F(GameStateTest, AKnownKeyOfAnotherKindIsLoggedOnceAndReadAsAbsentOrFromTheBackup)
{
    Ref<game::GameInfo> info = NewInfo();
    info->SetInt(Str("highscore"), 30);
    info->Save();
    const std::vector<uint8_t> backup = ReadWholeFile(SavePath());
    info->SetBool(Str("clkt"), true);
    info->SetFloat(Str("highscore"), 87.0f);
    info->SetInt(Str("avlsk"), 4);
    info->SetInt(Str("rklm"), 1);
    info->SetBool(Str("unknown"), true);
    info->SetInt(Str("skin"), 0);
    info->Save();
    const std::vector<uint8_t> damaged = ReadWholeFile(SavePath());

    LogCapture log;
    Ref<game::GameInfo> loaded = NewInfo();
    loaded->Load();
    EXPECT_EQ(log.CountContaining("gameinfo.dat: \"clkt\" holds System.Boolean, not System.Int32; read as absent"), 1u)
        << log.All();
    EXPECT_TRUE(log.Contains("gameinfo.dat: \"highscore\" holds System.Single, not System.Int32; took the value of "
                             "gameinfo.dat.bak")) << log.All();
    EXPECT_TRUE(log.Contains("\"avlsk\" holds System.Int32, not System.String[]; read as absent")) << log.All();
    EXPECT_TRUE(log.Contains("\"rklm\" holds System.Int32, not System.Boolean; read as absent")) << log.All();
    EXPECT_EQ(log.CountContaining("gameinfo.dat"), 4u) << log.All();
    EXPECT_FALSE(loaded->Contains(Str("clkt")));
    EXPECT_EQ(loaded->GetInt(Str("clkt")), 0);
    EXPECT_EQ(loaded->GetInt(Str("highscore")), 30);
    EXPECT_EQ(loaded->GetBool(Str("rklm")), false);
    EXPECT_EQ(loaded->GetInt(Str("skin")), 0);
    EXPECT_TRUE(loaded->GetBool(Str("unknown")));

    EXPECT_EQ(ReadWholeFile(SavePath(".bak")), backup);
    EXPECT_EQ(ReadWholeFile(SavePath(".corrupt")), damaged);
    log.Clear();
    Ref<game::GameInfo> next = NewInfo();
    next->Load();
    EXPECT_EQ(log.Count(), 0u) << log.All();
    EXPECT_EQ(next->GetInt(Str("highscore")), 30);
    EXPECT_TRUE(next->GetBool(Str("unknown")));
}

// A wrongly typed coin count beside a good backup (777 coins, best 87), over three launches that save only at
// the third's death, then a cut file: the launch after it still finds 777 and 87 in the backup. Were the first
// launch's repair kept in memory only, the third's save would have made the damaged file the backup.
TEST_F(GameStateTest, ARepairedKeyOutlastsTheLaunchesAfterItAndACutFileLater)
{
    Ref<game::GameInfo> info = NewInfo();
    info->SetInt(Str("clkt"), 777);
    info->SetInt(Str("highscore"), 87);
    info->Save();
    info->SetBool(Str("clkt"), true);
    info->Save();

    LogCapture log;
    ThreeLaunchesFinding777And87("anlt_rc", 1);
    EXPECT_EQ(log.CountContaining("took the value of gameinfo.dat.bak"), 1u) << log.All();

    std::vector<uint8_t> cut = ReadWholeFile(SavePath());
    cut.resize(100);
    WriteWholeFile(SavePath(), cut);
    Ref<game::GameInfo> after = NewInfo();
    after->Load();
    EXPECT_TRUE(log.Contains("loaded the previous save from gameinfo.dat.bak")) << log.All();
    EXPECT_EQ(after->GetInt(Str("clkt")), 777);
    EXPECT_EQ(after->GetInt(Str("highscore")), 87);
}

// Values of the right kind outside their range are logged by key and value and read as absent, or take the
// backup's value when that one is in range (a skin index against the owned list that stays); the file is
// written back repaired.
TEST_F(GameStateTest, AValueOutOfItsRangeIsReadAsAbsentOrFromTheBackup)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* what;
        std::function<void(game::GameInfo&)> damage;
        std::function<void(game::GameInfo&)> backup; // null: no backup
        const char* logged;
        std::function<void(game::GameInfo&)> expect;
    };
    const auto none = std::function<void(game::GameInfo&)>();
    const Case cases[] = {
        {"negative coins", [](game::GameInfo& i) { i.SetInt(Str("clkt"), -5); }, none,
         "\"clkt\" holds -5, less than 0; read as absent",
         [](game::GameInfo& i) { EXPECT_FALSE(i.Contains(Str("clkt"))); }},
        {"negative coins, backup", [](game::GameInfo& i) { i.SetInt(Str("clkt"), -5); },
         [](game::GameInfo& i) { i.SetInt(Str("clkt"), 777); }, "\"clkt\" holds -5, less than 0; took the value",
         [](game::GameInfo& i) { EXPECT_EQ(i.GetInt(Str("clkt")), 777); }},
        {"negative best", [](game::GameInfo& i) { i.SetInt(Str("highscore"), -1); },
         [](game::GameInfo& i) { i.SetInt(Str("highscore"), -3); }, "\"highscore\" holds -1, less than 0; read as absent",
         [](game::GameInfo& i) { EXPECT_FALSE(i.Contains(Str("highscore"))); }},
        {"skin past the owned ones",
         [](game::GameInfo& i) {
             i.SetStrings(Str("avlsk"), Strings::From({Str("Quavel"), Str("Smiley")}));
             i.SetInt(Str("skin"), 2);
         },
         [](game::GameInfo& i) { i.SetInt(Str("skin"), 1); }, "\"skin\" holds 2, past the 2 owned skins; took the value",
         [](game::GameInfo& i) { EXPECT_EQ(i.GetInt(Str("skin")), 1); }},
        {"skin without owned ones", [](game::GameInfo& i) { i.SetInt(Str("skin"), 1); },
         [](game::GameInfo& i) { i.SetInt(Str("skin"), 1); }, "\"skin\" holds 1, past the 0 owned skins; read as absent",
         [](game::GameInfo& i) { EXPECT_FALSE(i.Contains(Str("skin"))); }},
        {"negative skin", [](game::GameInfo& i) { i.SetInt(Str("skin"), -1); }, none,
         "\"skin\" holds -1, less than 0; read as absent",
         [](game::GameInfo& i) { EXPECT_FALSE(i.Contains(Str("skin"))); }},
        {"negative hint delay", [](game::GameInfo& i) { i.SetInt(Str("qudelay"), -2); }, none,
         "\"qudelay\" holds -2, less than 0", [](game::GameInfo& i) { EXPECT_FALSE(i.Contains(Str("qudelay"))); }},
        {"negative games played", [](game::GameInfo& i) { i.SetInt(Str("anlt_rc_per_rg"), -2); }, none,
         "\"anlt_rc_per_rg\" holds -2, less than 0",
         [](game::GameInfo& i) { EXPECT_FALSE(i.Contains(Str("anlt_rc_per_rg"))); }},
        {"score sum not a number", [&](game::GameInfo& i) { i.SetFloat(Str("anlt_avrg_scr"), nan); }, none,
         "\"anlt_avrg_scr\" holds nan, not a finite number",
         [](game::GameInfo& i) { EXPECT_FALSE(i.Contains(Str("anlt_avrg_scr"))); }},
        {"negative score sum", [](game::GameInfo& i) { i.SetFloat(Str("anlt_avrg_scr"), -4.0f); },
         [](game::GameInfo& i) { i.SetFloat(Str("anlt_avrg_scr"), 12.5f); }, "\"anlt_avrg_scr\" holds -4.000000, less than 0",
         [](game::GameInfo& i) { EXPECT_EQ(i.GetFloat(Str("anlt_avrg_scr")), 12.5f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_Home.Path());
        std::filesystem::create_directories(m_Home.Path());
        Ref<game::GameInfo> info = NewInfo();
        info->SetInt(Str("anlt_rc"), 9);
        if (c.backup)
        {
            c.backup(*info);
            info->Save();
        }
        c.damage(*info);
        info->Save();

        LogCapture log;
        Ref<game::GameInfo> loaded = NewInfo();
        loaded->Load();
        EXPECT_EQ(log.CountContaining(c.logged), 1u) << log.All();
        EXPECT_EQ(log.Count(), 1u) << log.All();
        c.expect(*loaded);
        EXPECT_EQ(loaded->GetInt(Str("anlt_rc")), 9);
        log.Clear();
        Ref<game::GameInfo> next = NewInfo();
        next->Load();
        EXPECT_EQ(log.Count(), 0u) << log.All();
        c.expect(*next);
    }
}

// A process killed at any point of a save (the step hook kills it there) leaves a home whose next two launches
// load the old or the new table, never the empty first-launch one: over a file, and during the write-back of
// a backup that stands in for a missing file.
TEST_F(GameStateTest, AKillAtAnyStepOfASaveLeavesTheOldOrTheNewTable)
{
    using Step = game::GameInfo::SaveStep;
    for (const bool fromBackup : {false, true})
        for (const Step at : {Step::Written, Step::Synced, Step::Linked, Step::Renamed})
        {
            SCOPED_TRACE(testing::Message() << (fromBackup ? "write-back" : "save") << " killed after step "
                                            << static_cast<int>(at));
            std::filesystem::remove_all(m_Home.Path());
            std::filesystem::create_directories(m_Home.Path());
            Ref<game::GameInfo> old = NewInfo();
            old->SetInt(Str("clkt"), 1);
            old->Save();
            if (fromBackup)
            {
                old->Save();
                std::filesystem::remove(SavePath());
            }
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                alarm(60); // a child stuck on a lock another thread held at the fork fails instead of hanging
                game::GameInfo::SetSaveStepHook([at](Step step, const std::string&) {
                    if (step == at)
                        std::raise(SIGKILL);
                    return true;
                });
                Ref<game::GameInfo> info = NewInfo();
                info->Load();
                info->SetInt(Str("clkt"), 2);
                info->Save();
                _exit(3); // the kill was never reached
            }
            int status = 0;
            ASSERT_EQ(child, waitpid(child, &status, 0));
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            const int expected = fromBackup || at != Step::Renamed ? 1 : 2;
            for (int launch = 1; launch <= 2; ++launch)
            {
                Ref<game::GameInfo> next = NewInfo();
                next->Load();
                EXPECT_EQ(next->GetInt(Str("clkt")), expected) << "launch " << launch;
            }
        }
}

TEST_F(GameStateTest, ASecondCopyDisablesAndDestroysItselfAndTheStaticsKeepTheirValues)
{
    Ref<GameState> first = MakeGameState();
    RunFrames(1);
    EXPECT_EQ(GameState::This, first);
    EXPECT_TRUE(GameState::inMenu);
    GameState::inMenu = false;
    GameState::forceLevel = 3;
    GameState::lastPlayedLevels->Add(2);

    // The next scene brings its own copy.
    DuruZizezodov* copy = AddScriptObject("GameState", GameClass("", "GameState"));
    const int copyObject = copy->GetGameObject().GetInstanceID();
    EXPECT_FALSE(copy->GetEnabled());
    RunFrames(1);
    EXPECT_EQ(Object::IDToPointerThreadSafe(copyObject), nullptr);
    EXPECT_EQ(GameState::This, first);
    EXPECT_FALSE(GameState::inMenu);
    EXPECT_EQ(GameState::forceLevel, 3);
    EXPECT_EQ(GameState::lastPlayedLevels->Count(), 1);
}

TEST_F(GameStateTest, FindMoveWalksDownThenUp)
{
    Velto::GameObject* piece = MakeGameObject("Piece");
    Velto::GameObject* body = MakeGameObject("Body", &piece->GetTransform());
    Velto::GameObject* collider = MakeGameObject("Collider", &body->GetTransform());
    Velto::GameObject* holder = MakeGameObject("Holder");
    MakeGameObject("Loose", &holder->GetTransform());
    DuruZizezodov* script = AddScript(body, GameClass("", "Move"));
    script->AwakeFromLoad(kDefaultAwakeFromLoad);
    const Ref<game::Move> move = Instance<game::Move>(script);

    EXPECT_EQ(game::Move::FindMove(Handle(collider)), move); // an ancestor's
    EXPECT_EQ(game::Move::FindMove(Handle(body)), move);     // its own
    EXPECT_EQ(game::Move::FindMove(Handle(piece)), move);    // a child's
    EXPECT_TRUE(game::Move::FindMove(Handle(holder)).IsNull());
    EXPECT_TRUE(game::Move::FindMove(nullptr).IsNull());
}

TEST_F(GameStateTest, IsRunningFollowsTheRunFlags)
{
    Ref<game::IngameUI> ui = AddGameScript<game::IngameUI>("UI", "IngameUI");
    ASSERT_EQ(game::IngameUI::This, ui);
    struct Case
    {
        const char* state;
        bool started, waitForHeadStart, paused, finished, running;
    };
    const Case cases[] = {
        {"menu", false, false, false, false, false},   {"head-start offer", true, true, false, false, false},
        {"running", true, false, false, false, true},  {"paused", true, false, true, false, false},
        {"paused in the offer", true, true, true, false, false}, {"dead", true, false, false, false, true},
        {"finish screen", true, false, false, true, false},
    };
    for (const Case& c : cases)
    {
        ui->started = c.started;
        ui->waitForHeadStart = c.waitForHeadStart;
        ui->paused = c.paused;
        ui->finished = c.finished;
        EXPECT_EQ(game::IngameUI::get_isRunning(), c.running) << c.state;
        EXPECT_EQ(game::IngameUI::get_hasStarted(), c.started) << c.state;
    }
    ui->startedAt = 4.5f;
    EXPECT_EQ(game::IngameUI::get_startedTime(), 4.5f);

    // A new scene's controller reports no running game until its own start tap.
    Ref<game::IngameUI> next = AddGameScript<game::IngameUI>("UI2", "IngameUI");
    EXPECT_EQ(game::IngameUI::This, next);
    EXPECT_FALSE(game::IngameUI::get_isRunning());
}

TEST_F(GameStateTest, TheShowroomAndTheGeneratorPublishTheirValues)
{
    Ref<game::Showroom> showroom = AddGameScript<game::Showroom>("Showroom", "Showroom");
    ASSERT_EQ(game::Showroom::This, showroom);
    EXPECT_TRUE(game::Showroom::get_avatar().IsNull());
    showroom->avatarSettings = zx::New<game::AvatarSettings>();
    EXPECT_EQ(game::Showroom::get_avatar(), showroom->avatarSettings);

    Ref<game::Generator> generator = AddGameScript<game::Generator>("Generator", "Generator");
    generator->startPoint = api::Vector3(1, 2, 3);
    EXPECT_EQ(game::Generator::get_startPosition().y, 2.0f);
}

TEST(GameImage, TheStartOrderComesFromOneTable)
{
    EXPECT_EQ(game::ExecutionOrderOf("GameState"), -100);
    EXPECT_EQ(game::ExecutionOrderOf("Showroom"), -80);
    EXPECT_EQ(game::ExecutionOrderOf("DeathSomething"), -60);
    EXPECT_EQ(game::ExecutionOrderOf("Scores"), -40);
    EXPECT_EQ(game::ExecutionOrderOf("Move"), 0);
}
} // namespace
