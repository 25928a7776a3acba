/*
 * Drives the script-side social API against the Game Center service and records what each script
 * callback hears, as text, in one shared list. A request goes from GameCenterPlatform to the
 * service, whose completion puts a result in a queue that hands one result to script per frame;
 * Settle plays both halves. Requests made before sign-in are answered inside the call instead.
 * Most tests therefore sign in first, settle after a request and clear the list between phases.
 * The service, the queue and the script statics are process-wide, so the fixture resets them
 * around each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Services/GameCenter.h"
#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "PlatformDependent/iPhonePlayer/ScriptApi/SocialPlatforms.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"

using namespace api::social;

namespace
{
// The callbacks are bound as free functions with no test instance to write to, so what they hear
// lands here. The order of the entries is the order of the answers.
std::vector<std::string> s_Heard;

void HeardBool(bool value) { s_Heard.push_back(value ? "true" : "false"); }
// Adds one entry per answer, not per score: an empty array still leaves "scores", which tells an
// empty answer from no answer. The array itself must not be null.
void HeardScores(zx::Ref<zx::Array<zx::Ref<Score>>> scores)
{
    std::string line = "scores";
    for (auto& score : *scores)
        line += " " + std::to_string(score->value);
    s_Heard.push_back(line);
}
void HeardAchievements(zx::Ref<zx::Array<zx::Ref<Achievement>>> list)
{
    s_Heard.push_back("achievements " + std::to_string(list->GetLength()));
}

class GameCenterTest : public ScriptApiFixture
{
protected:
    // The base fixture comes first because the steps after it already use script objects. The
    // service is reset before it is given its folder, and the list is cleared last so that nothing
    // from the resets is left in it.
    void SetUp() override
    {
        ScriptApiFixture::SetUp();
        // Tests that supply their own data rebuild this same path. The GameCenter folder below it
        // is not created here, so they create it before writing.
        const std::filesystem::path folder = std::filesystem::path(m_Scratch.Path()) / "gamecenter-engine";
        services::GameCenter::Get().Reset();
        services::GameCenter::Get().Configure(folder.string());
        GameCenter::ResetGameCenter();
        ResetScriptSide();
        s_Heard.clear();
    }
    // Runs the set-up backwards: the script statics hold references to script objects, so they are
    // released before the base fixture takes the script side down.
    void TearDown() override
    {
        ResetScriptSide();
        GameCenter::ResetGameCenter();
        services::GameCenter::Get().Reset();
        ScriptApiFixture::TearDown();
    }
    // Runs the static constructor again, then clears the local user and the stored callbacks by
    // hand. A callback left over from one test would otherwise be held into the next and could be
    // called with its results.
    static void ResetScriptSide()
    {
        GameCenterPlatform::StaticConstructor();
        GameCenterPlatform::m_LocalUser = nullptr;
        GameCenterPlatform::s_AuthenticateCallback = nullptr;
        GameCenterPlatform::s_FriendsCallback = nullptr;
        GameCenterPlatform::s_ProgressCallback = nullptr;
        GameCenterPlatform::s_ScoreCallback = nullptr;
        GameCenterPlatform::s_ScoreLoaderCallback = nullptr;
        GameCenterPlatform::s_AchievementLoaderCallback = nullptr;
        GameCenterPlatform::s_ResetAchievements = nullptr;
        GameCenterPlatform::s_UsersCallback = nullptr;
        GameCenterPlatform::s_AchievementDescriptionLoaderCallback = nullptr;
    }
    // The service's completions, then the queued results one frame at a time, until both are empty.
    static void Settle()
    {
        // Completions run before the queue, so a result queued by a completion can reach script in
        // the same round. The count is fixed, so work that keeps renewing itself ends in a failed
        // expectation, not a hang; a test with more than 20 results outstanding would need more
        // rounds.
        for (int i = 0; i < 20; ++i)
        {
            services::GameCenter::Get().RunPendingCompletions();
            GameCenter::ExecuteGameCenterCallbacks();
        }
    }
    static void SignIn()
    {
        GameCenterPlatform::Authenticate(nullptr, BoolCallback::Bind<&HeardBool>());
        Settle();
        // Drops the "true" of the sign-in itself, so a test's expected list starts with its own
        // first answer.
        s_Heard.clear();
    }

    // As a member it outlives TearDown, so the folder is still there while the service is being
    // reset.
    TemporaryFolder m_Scratch;
};

TEST_F(GameCenterTest, LocalUserBeforeSignInAndASecondSignInAnswersAtOnce)
{
    zx::Ref<LocalUser> user = GameCenterPlatform::get_localUser();
    EXPECT_EQ("Uninitialized", user->get_userName()->ToUtf8());
    EXPECT_EQ("0", user->get_id()->ToUtf8());
    EXPECT_FALSE(user->get_authenticated());

    GameCenterPlatform::Authenticate(user, BoolCallback::Bind<&HeardBool>());
    // The first sign-in has to go through the service, so nothing is heard until Settle runs the
    // completion.
    EXPECT_TRUE(s_Heard.empty());
    Settle();
    EXPECT_EQ(std::vector<std::string>{"true"}, s_Heard);
    // With no player file in the folder the service signs in G:1000; the stores written by other
    // tests use this id as their key.
    EXPECT_EQ("G:1000", GameCenterPlatform::get_localUser()->get_id()->ToUtf8());

    // No Settle follows this call: the second "true" must already be in the list when it returns.
    // The request count staying at 1 shows that the service was not asked again.
    GameCenterPlatform::Authenticate(user, BoolCallback::Bind<&HeardBool>());
    EXPECT_EQ((std::vector<std::string>{"true", "true"}), s_Heard);
    EXPECT_EQ(1, services::GameCenter::Get().GetAuthenticationRequestCount());
}

TEST_F(GameCenterTest, QueuedResultsReachScriptsOnePerFrameInOrder)
{
    // The queue finds the script callback by the wrapper's name, so the callback is stored
    // directly and no request is made. The number becomes the bool: 1, 0, 1 is heard as true,
    // false, true.
    GameCenterPlatform::s_ProgressCallback = BoolCallback::Bind<&HeardBool>();
    GameCenter::TriggerCallbackOnMainThread("ProgressCallbackWrapper", 1);
    GameCenter::TriggerCallbackOnMainThread("ProgressCallbackWrapper", 0);
    GameCenter::TriggerCallbackOnMainThread("ProgressCallbackWrapper", 1);
    // After frame 1 the list holds one entry, after frame 2 two, after frame 3 three. Emptying the
    // whole queue in one frame would fail in the first round.
    for (size_t frame = 1; frame <= 3; ++frame)
    {
        GameCenter::ExecuteGameCenterCallbacks();
        EXPECT_EQ(frame, s_Heard.size());
    }
    EXPECT_EQ((std::vector<std::string>{"true", "false", "true"}), s_Heard);
}

TEST_F(GameCenterTest, UnauthenticatedCallsAnswerAtOnce)
{
    LogCapture log;
    GameCenterPlatform::LoadFriends(nullptr, BoolCallback::Bind<&HeardBool>());
    GameCenterPlatform::ReportScore(5, zx::Str("board"), BoolCallback::Bind<&HeardBool>());
    GameCenterPlatform::LoadAchievements(AchievementsCallback::Bind<&HeardAchievements>());
    EXPECT_EQ((std::vector<std::string>{"false", "false", "achievements 0"}), s_Heard);
    // Three calls are answered but only two of them log this message. The empty queue checked next
    // shows that the answers were direct and that none will follow in a later frame.
    EXPECT_EQ(2u, log.CountContaining("Must authenticate first"));
    EXPECT_EQ(0u, GameCenter::GetQueuedCallbackCount());
}

TEST_F(GameCenterTest, ProgressGoesThroughTheCacheLoadedByTheFirstReport)
{
    SignIn();
    // Settles inside each report, because the next one is judged against the cache that this one
    // leaves behind.
    auto report = [](double percent) {
        GameCenterPlatform::ReportProgress(zx::Str("a"), percent, BoolCallback::Bind<&HeardBool>());
        Settle();
    };
    // Signing in does not load the cache; the first report does. That report must then also go
    // through, so 60 is both answered with true and cached.
    EXPECT_FALSE(GameCenter::GcAchievement::HasCache());
    report(60);
    EXPECT_TRUE(GameCenter::GcAchievement::HasCache());
    EXPECT_EQ(60.0, GameCenter::GcAchievement::CachedPercent("a"));
    // 50 is below the cached 60 and is refused; 70 is above it and replaces it.
    report(50);
    report(70);
    EXPECT_EQ(70.0, GameCenter::GcAchievement::CachedPercent("a"));
    report(100);
    report(101);
    // The answers belong to 60, 50, 70, 100 and 101 in turn: a value is taken when it is above the
    // cached one and at most 100.
    EXPECT_EQ((std::vector<std::string>{"true", "false", "true", "true", "false"}), s_Heard);

    // A failed report leaves the cache as it was.
    services::GameCenter::Get().SetFailing(true);
    GameCenterPlatform::ReportProgress(zx::Str("b"), 40, BoolCallback::Bind<&HeardBool>());
    Settle();
    // -1 is the answer for an identifier the cache does not hold, so the 40 was not stored ahead
    // of the service's confirmation.
    EXPECT_EQ(-1.0, GameCenter::GcAchievement::CachedPercent("b"));
    services::GameCenter::Get().SetFailing(false);

    // A confirmed reset empties the cache: lower progress reports again.
    GameCenterPlatform::ResetAllAchievements(BoolCallback::Bind<&HeardBool>());
    Settle();
    s_Heard.clear();
    // With 100 still cached for "a", 10 would be refused as 50 was above; "true" shows that the
    // old value is gone.
    report(10);
    EXPECT_EQ(std::vector<std::string>{"true"}, s_Heard);
}

// Writes a flag's word only when the flag is set, so a flag wrongly on or wrongly off changes the
// text. The percentage is cut to a whole number.
void HeardEachAchievement(zx::Ref<zx::Array<zx::Ref<Achievement>>> list)
{
    for (auto& a : *list)
        s_Heard.push_back(a->id->ToUtf8() + " " + std::to_string(int(a->percentCompleted)) + (a->m_Completed ? " done" : "") +
                          (a->m_Hidden ? " hidden" : "") + " @" + std::to_string(a->m_LastReportedDate));
}

TEST_F(GameCenterTest, LoadedAchievementsCarryTheirProgressCompletionHiddenFlagAndDateEach)
{
    SignIn();
    // The store is written after sign-in under the signed-in player's id, so what the load hears
    // comes from these entries and not from earlier reports.
    const std::filesystem::path store =
        std::filesystem::path(m_Scratch.Path()) / "gamecenter-engine" / "GameCenter" / "achievements.json";
    std::filesystem::create_directories(store.parent_path());
    // Each flag on and off in its own entry; another player's entry is not this player's.
    std::ofstream(store) << R"({"G:1000": {
        "all": {"percent": 100, "hidden": true, "date": 1700000000},
        "half": {"percent": 50, "hidden": false, "date": 7},
        "secret": {"percent": 10, "hidden": true, "date": 0},
        "done": {"percent": 100, "date": 1}},
      "G:2000": {"other": {"percent": 100}}})";
    GameCenterPlatform::LoadAchievements(AchievementsCallback::Bind<&HeardEachAchievement>());
    Settle();
    // The entries come sorted by identifier, not in file order: "done" is last in the file but
    // second here. Completion has no field in the file and shows for the two entries at 100; a
    // missing "hidden" counts as not hidden.
    EXPECT_EQ((std::vector<std::string>{"all 100 done hidden @1700000000", "done 100 done @1", "half 50 @7",
                                        "secret 10 hidden @0"}),
              s_Heard);

    // A failing service answers with none.
    s_Heard.clear();
    services::GameCenter::Get().SetFailing(true);
    GameCenterPlatform::LoadAchievements(AchievementsCallback::Bind<&HeardAchievements>());
    Settle();
    services::GameCenter::Get().SetFailing(false);
    // A failure still calls back, with an empty array and not null, so script code can read the
    // length without a check.
    EXPECT_EQ(std::vector<std::string>{"achievements 0"}, s_Heard);
}

// Marks friends and profiles without an image. No expected line in the test below has "(no
// image)", so each profile heard must carry one.
void HeardProfiles(zx::Ref<zx::Array<zx::Ref<UserProfile>>> list)
{
    std::string line = "users";
    for (auto& user : *list)
        line += " " + user->get_id()->ToUtf8() + "=" + user->get_userName()->ToUtf8() +
                (user->get_isFriend() ? " (friend)" : "") + (user->get_image().IsNull() ? " (no image)" : "");
    s_Heard.push_back(line);
}
// The quotes around the texts make an empty one visible as ''.
void HeardDescriptions(zx::Ref<zx::Array<zx::Ref<AchievementDescription>>> list)
{
    std::string line = "descriptions";
    for (auto& d : *list)
        line += " [" + d->id->ToUtf8() + " '" + d->m_Title->ToUtf8() + "' '" + d->m_AchievedDescription->ToUtf8() +
                "' '" + d->m_UnachievedDescription->ToUtf8() + "' " + std::to_string(d->m_Points) +
                (d->m_Hidden ? " hidden" : "") + "]";
    s_Heard.push_back(line);
}

TEST_F(GameCenterTest, LoadedUsersAndAchievementDescriptionsCarryTheirFieldsAndUnknownOnesAreLeftOut)
{
    const std::filesystem::path folder = std::filesystem::path(m_Scratch.Path()) / "gamecenter-engine";
    std::filesystem::create_directories(folder / "GameCenter");
    std::ofstream(folder / "GameCenter" / "player.json")
        << R"({"playerID": "G:1", "alias": "me", "friends": [{"playerID": "G:2", "alias": "pal"}],
              "players": [{"playerID": "G:3", "alias": "someone"}, {"alias": "no id"}]})";
    std::ofstream(folder / "GameCenter" / "achievement-descriptions.json")
        << R"({"descriptions": [
            {"identifier": "first", "title": "First", "achievedDescription": "did it", "unachievedDescription": "do it",
             "maximumPoints": 10},
            {"identifier": "secret", "title": "Secret", "hidden": true, "maximumPoints": 0},
            {"title": "no identifier"}]})";
    // The folder is configured again once the files are in place and before sign-in, so the player
    // signed in later is G:1 from player.json, not the G:1000 of the other tests.
    services::GameCenter::Get().Configure(folder.string());
    // Before sign-in each answers at once with none.
    const auto ids = [](std::initializer_list<const char*> list) {
        // Sized first and filled by index. An empty list gives an array of length 0, not null,
        // which the last case relies on.
        auto array = zx::Array<zx::Ref<zx::String>>::New(int32_t(list.size()));
        int32_t i = 0;
        for (const char* id : list)
            array->Data()[i++] = zx::Str(id);
        return array;
    };
    GameCenterPlatform::LoadUsers(ids({"G:2"}), ProfilesCallback::Bind<&HeardProfiles>());
    GameCenterPlatform::LoadAchievementDescriptions(DescriptionsCallback::Bind<&HeardDescriptions>());
    EXPECT_EQ((std::vector<std::string>{"users", "descriptions"}), s_Heard);

    SignIn();
    struct Case
    {
        // An initializer_list does not own its elements. The arrays behind these live as long as
        // the table below because it is brace-initialised in place; a Case copied from a temporary
        // would point at dead storage.
        std::initializer_list<const char*> ids;
        const char* heard;
    };
    // A load that finds nobody ends without touching the list: the script hears the previous load's.
    const Case cases[] = {
        {{"G:404"}, "users"},
        {{"G:3", "G:404", "G:2", "G:1"}, "users G:3=someone G:2=pal (friend) G:1=me"},
        {{"G:2"}, "users G:2=pal (friend)"},
        {{"G:404"}, "users G:2=pal (friend)"},
        {{}, "users G:2=pal (friend)"},
    };
    // The order of the cases matters, as each load may hear what the one before left. G:404 alone
    // gives "users" at first but pal after the third case. In the second case the answer follows
    // the order asked for and G:404 is dropped.
    for (const Case& c : cases)
    {
        s_Heard.clear();
        GameCenterPlatform::LoadUsers(ids(c.ids), ProfilesCallback::Bind<&HeardProfiles>());
        Settle();
        EXPECT_EQ(std::vector<std::string>{c.heard}, s_Heard);
    }

    s_Heard.clear();
    GameCenterPlatform::LoadAchievementDescriptions(DescriptionsCallback::Bind<&HeardDescriptions>());
    Settle();
    // Two of the three descriptions arrive: the one without an identifier is left out. Texts
    // missing from "secret" become empty, and its 0 points are kept.
    EXPECT_EQ(std::vector<std::string>{"descriptions [first 'First' 'did it' 'do it' 10] [secret 'Secret' '' '' 0 hidden]"},
              s_Heard);

    // A failing service answers with none of either.
    s_Heard.clear();
    services::GameCenter::Get().SetFailing(true);
    GameCenterPlatform::LoadAchievementDescriptions(DescriptionsCallback::Bind<&HeardDescriptions>());
    Settle();
    services::GameCenter::Get().SetFailing(false);
    EXPECT_EQ(std::vector<std::string>{"descriptions"}, s_Heard);
}

TEST_F(GameCenterTest, ScoresRoundTripAllSixtyFourBitsAndLoadScoresGivesTheTopOne)
{
    SignIn();
    // 2147483653 does not fit a signed 32-bit value, and its low half alone would read as a
    // negative number. It comes back whole only if both halves are carried.
    const int64_t big = (int64_t(1) << 31) + 5;
    GameCenterPlatform::ReportScore(big, zx::Str("board"), BoolCallback::Bind<&HeardBool>());
    GameCenterPlatform::ReportScore(7, zx::Str("board"), BoolCallback::Bind<&HeardBool>());
    Settle();
    GameCenterPlatform::LoadScores(zx::Str("board"), ScoresCallback::Bind<&HeardScores>());
    Settle();
    // Two scores were reported but one is heard: the load gives the larger, not the latest.
    EXPECT_EQ((std::vector<std::string>{"true", "true", "scores " + std::to_string(big)}), s_Heard);

    GcScoreData negative{zx::Str("board"), int32_t(0xfffffffe), -1, 0, zx::Str(""), zx::Str("p"), 1};
    // A high half of -1 over a low half of 0xfffffffe joins to -2.
    EXPECT_EQ(-2, negative.ToScore()->value);
    GcScoreData high{zx::Str("board"), int32_t(0x80000000u), 0, 0, zx::Str(""), zx::Str("p"), 1};
    // The low half must be widened without its sign: sign-extended, 0x80000000 would give
    // -2147483648 in place of 2147483648.
    EXPECT_EQ(int64_t(1) << 31, high.ToScore()->value);
}

TEST_F(GameCenterTest, ScoreTextHasTheFixedForm)
{
    zx::Ref<Score> score = zx::New<Score>();
    score->Ctor(zx::Str("board"), 42);
    const std::string text = score->ToString()->ToUtf8();
    // Searching backwards from position 0 can only match at the start, so this is a prefix check.
    // It stops before the date, whose value is not compared.
    EXPECT_EQ(0u, text.rfind("Rank: '-1' Value: '42' Category: 'board' PlayerID: '0' Date: '", 0)) << text;
    // The fixed form has no closing quote after the date, as the full text below also shows.
    EXPECT_NE('\'', text.back());
    // 86400 seconds is one day after the start of 1970, hence midnight on 1/2/1970, month first.
    GcScoreData record{zx::Str("b"), 3, 0, 86400, zx::Str("3"), zx::Str("p"), 2};
    EXPECT_EQ("Rank: '2' Value: '3' Category: 'b' PlayerID: 'p' Date: '1/2/1970 12:00:00 AM",
              record.ToScore()->ToString()->ToUtf8());
}

TEST_F(GameCenterTest, LeaderboardLoadFillsTheBoardAndDropsItsWrapper)
{
    SignIn();
    GameCenterPlatform::ReportScore(30, zx::Str("board"), BoolCallback::Bind<&HeardBool>());
    Settle();
    s_Heard.clear();
    zx::Ref<Leaderboard> board = GameCenterPlatform::CreateLeaderboard();
    board->id = zx::Str("board");
    // Passing the board as a plain object picks the overload that fills a leaderboard; the one
    // taking an identifier answers with scores.
    GameCenterPlatform::LoadScores(zx::Ref<zx::Object>(board.Get()), BoolCallback::Bind<&HeardBool>());
    // Loading is true from the request until the answer has been delivered, so it is read once on
    // each side of Settle.
    EXPECT_TRUE(GameCenterPlatform::GetLoading(board));
    Settle();
    EXPECT_EQ(std::vector<std::string>{"true"}, s_Heard);
    EXPECT_FALSE(GameCenterPlatform::GetLoading(board));
    // The load fills the very object the caller holds. The length check has to stop the test here,
    // as the next line reads the first element.
    ASSERT_EQ(1, board->m_Scores->GetLength());
    EXPECT_EQ(30, board->m_Scores->Data()[0]->value);
    EXPECT_EQ(1u, board->m_MaxRange);
    // The signed-in player's own score on the board, with its rank.
    ASSERT_FALSE(board->m_LocalUserScore.IsNull());
    EXPECT_EQ(30, board->m_LocalUserScore->value);
    EXPECT_EQ(1, board->m_LocalUserScore->m_Rank);
    EXPECT_EQ("G:1000", board->m_LocalUserScore->m_UserID->ToUtf8());
    // A leaderboard no listing titles has an empty title, never its identifier.
    EXPECT_EQ("", board->m_Title->ToUtf8());
    // The platform keeps a wrapper for a board while it loads; an entry staying behind would make
    // the list grow with each load.
    EXPECT_EQ(0, GameCenterPlatform::m_GcBoards->Count());
}

TEST_F(GameCenterTest, RecordsFlatFormsCarryTheirStringsAsTextForOneCall)
{
    GcScoreData score{zx::Str("board"), int32_t(0xfffffffe), -1, 86400, zx::Str("-2"), nullptr, 3};
    MarshalledGcScoreData flatScore(score);
    EXPECT_STREQ("board", flatScore.Get()->category);
    EXPECT_STREQ("-2", flatScore.Get()->formattedValue);
    // A null string crosses as a null pointer, not as empty text, and comes back as null below.
    EXPECT_EQ(nullptr, flatScore.Get()->playerID);
    EXPECT_EQ(-1, flatScore.Get()->valueHigh);
    EXPECT_EQ(3, flatScore.Get()->rank);
    const GcScoreData scoreBack = flatScore.ToScript();
    EXPECT_EQ(-2, GcScoreData(scoreBack).ToScore()->value);
    EXPECT_FALSE(scoreBack.m_PlayerID);

    // The accented letter takes two bytes in UTF-8, so a conversion that handled only ASCII would
    // show here.
    GcAchievementData achievement{zx::String::FromUtf8("réussi"), 42.5, 0, 1, 99};
    MarshalledGcAchievementData flatAchievement(achievement);
    EXPECT_STREQ("réussi", flatAchievement.Get()->identifier);
    EXPECT_EQ(42.5, flatAchievement.Get()->percentCompleted);
    // Writes into the flat record as a native callee would. ToScript reads the record as it stands
    // now, so the completed flag comes back as 1 while the untouched fields keep their values.
    flatAchievement.Get()->completed = 1;
    const GcAchievementData achievementBack = flatAchievement.ToScript();
    EXPECT_EQ("réussi", achievementBack.m_Identifier->ToUtf8());
    EXPECT_EQ(1, achievementBack.m_Completed);
    EXPECT_EQ(99, achievementBack.m_LastReportedDate);
}
} // namespace
