#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Platform/Services/GameCenter.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"

using namespace services;

namespace
{
const int64_t kDay = 86400;
// Day 20000 after the epoch plus 43200 seconds, 1728043200. Being midday in UTC, it leaves twelve
// hours on either side, so a score from a minute earlier falls on the same UTC day.
const int64_t kNoon = 20000 * kDay + kDay / 2;

class GameCenterTest : public ::testing::Test
{
protected:
    // The GameCenter folder has to exist before the player file is written, since a file stream
    // creates no folders. The account is written before Configure, and a fixture test that changes
    // it later calls Configure again.
    void SetUp() override
    {
        m_Folder = std::filesystem::path(m_Scratch.Path()) / "gamecenter-docs";
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder / "GameCenter");
        // G:pal is a friend and G:other is only a known player, a difference the friends-only and
        // player tests rely on.
        std::ofstream(m_Folder / "GameCenter" / "player.json")
            << R"({"playerID": "G:me", "alias": "Me", "friends": [{"playerID": "G:pal", "alias": "Pal"}],
                  "players": [{"playerID": "G:other", "alias": "Other"}]})";
        gc().Reset();
        gc().Configure(m_Folder.string());
        gc().SetNow(kNoon);
    }
    void TearDown() override { gc().Reset(); }
    static GameCenter& gc() { return GameCenter::Get(); }

    // Authenticate only queues its answer, so the completions are run here to leave the player
    // signed in on return.
    void SignIn()
    {
        gc().Authenticate([](bool) {});
        gc().RunPendingCompletions();
    }
    // Reports a score for `player` by signing in as them.
    void Score(const std::string& player, int64_t value, int64_t date)
    {
        // Opening the file empties it, so the friends and known players from SetUp are gone after
        // the first call. A test that needs them writes the player file again.
        std::ofstream(m_Folder / "GameCenter" / "player.json") << R"({"playerID": ")" + player + R"("})";
        gc().Configure(m_Folder.string());
        // This time becomes the score's date, and it stays the service's time after the call, so
        // later queries count from the last score unless SetNow is called again.
        gc().SetNow(date);
        SignIn();
        GCScore score;
        score.category = "board";
        score.value = value;
        gc().ReportScore(score, [](bool) {});
        gc().RunPendingCompletions();
    }

    TemporaryFolder m_Scratch;
    std::filesystem::path m_Folder;
};

TEST_F(GameCenterTest, SignInCompletesATurnLaterWithTheScriptedOutcome)
{
    EXPECT_EQ("G:me", gc().GetLocalPlayer().playerID);
    // -1 is neither outcome, so it shows that the callback has not run before the completions do.
    int result = -1;
    gc().Authenticate([&](bool ok) { result = ok; });
    EXPECT_EQ(-1, result);
    gc().RunPendingCompletions();
    EXPECT_EQ(1, result);
    EXPECT_TRUE(gc().IsAuthenticated());

    EXPECT_TRUE(gc().HandleScriptCommand("gc auth fail"));
    // An outcome that is not known is refused and leaves the scripted failure in force, as the
    // next sign-in shows.
    EXPECT_FALSE(gc().HandleScriptCommand("gc auth maybe"));
    gc().Authenticate([&](bool ok) { result = ok; });
    gc().RunPendingCompletions();
    EXPECT_EQ(0, result);
    EXPECT_FALSE(gc().IsAuthenticated());
}

TEST_F(GameCenterTest, LeaderboardsRankByValueAndFilterByDate)
{
    Score("G:a", 50, kNoon - 10 * kDay);
    Score("G:b", 70, kNoon - 3 * kDay);
    Score("G:c", 60, kNoon - 60);
    // A player's best is taken inside the queried period. All-time, G:a ranks with 50; for the
    // week and for today the 50 is ten days old, so the 40 counts instead. Both scores therefore
    // have to be kept.
    Score("G:a", 40, kNoon - 30);  // below a's best: a keeps 50 all-time
    struct Case
    {
        int timeScope;
        std::vector<std::string> order;
    };
    // G:b's 70 is three days old: it leads the all-time and week lists and drops out of today's,
    // leaving G:c with 60 and G:a with 40.
    for (const Case& c : {Case{kGCTimeScopeAllTime, {"G:b", "G:c", "G:a"}}, Case{kGCTimeScopeWeek, {"G:b", "G:c", "G:a"}},
                          Case{kGCTimeScopeToday, {"G:c", "G:a"}}})
    {
        GCLeaderboardQuery query;
        query.category = "board";
        query.timeScope = c.timeScope;
        std::vector<std::string> order;
        gc().LoadScores(query, [&](GCLeaderboardResult result, bool failed) {
            EXPECT_FALSE(failed);
            for (const GCScore& s : result.scores)
                order.push_back(s.playerID);
            // maxRange counts the ranked players in the period, one per player, not the scores
            // reported: three all-time although four were sent.
            EXPECT_EQ(c.order.size(), result.maxRange);
        });
        gc().RunPendingCompletions();
        EXPECT_EQ(c.order, order) << c.timeScope;
    }
    GCLeaderboardQuery top;
    top.category = "board";
    // Ranks count from 1, so this asks for the first place alone.
    top.rangeStart = 1;
    top.rangeLength = 1;
    gc().LoadScores(top, [](GCLeaderboardResult result, bool) {
        ASSERT_EQ(1u, result.scores.size());
        EXPECT_EQ(70, result.scores[0].value);
        EXPECT_EQ(1, result.scores[0].rank);
        // The local player's score comes with the answer even when its rank lies outside the range
        // asked for: G:a is third, and only first place was requested.
        EXPECT_TRUE(result.hasLocalScore);  // signed in as G:a last
        EXPECT_EQ(3, result.localScore.rank);
    });
    gc().RunPendingCompletions();
}

// A range that starts past the first rank, and the friends-only scope, which leaves out a known player who
// is not a friend while keeping the local player.
TEST_F(GameCenterTest, ARangeStartingLaterAndTheFriendsOnlyScopeChooseTheirScores)
{
    Score("G:other", 90, kNoon - 40);
    Score("G:pal", 80, kNoon - 30);
    Score("G:me", 70, kNoon - 20);
    Score("G:far", 60, kNoon - 10);
    // The Score calls left a file naming only the last player, so the account, friend and known
    // player are put back. G:far is in neither list and still ranks globally.
    std::ofstream(m_Folder / "GameCenter" / "player.json")
        << R"({"playerID": "G:me", "friends": [{"playerID": "G:pal"}], "players": [{"playerID": "G:other"}]})";
    gc().Configure(m_Folder.string());
    gc().SetNow(kNoon);
    struct Case
    {
        int playerScope, rangeStart, rangeLength;
        std::vector<std::string> order;
    };
    // Globally the order is G:other 90, G:pal 80, G:me 70, G:far 60, so two from rank 2 are G:pal
    // and G:me. A range running past the end is cut short, and one starting past it is empty. With
    // friends only, ranks are counted after the filter: G:pal is first and G:me second, so one
    // from rank 2 is G:me.
    for (const Case& c : {Case{kGCPlayerScopeGlobal, 2, 2, {"G:pal", "G:me"}}, Case{kGCPlayerScopeGlobal, 4, 10, {"G:far"}},
                          Case{kGCPlayerScopeGlobal, 5, 10, {}}, Case{kGCPlayerScopeFriendsOnly, 1, 10, {"G:pal", "G:me"}},
                          Case{kGCPlayerScopeFriendsOnly, 2, 1, {"G:me"}}})
    {
        GCLeaderboardQuery query;
        query.category = "board";
        query.playerScope = c.playerScope;
        query.rangeStart = c.rangeStart;
        query.rangeLength = c.rangeLength;
        std::vector<std::string> order;
        gc().LoadScores(query, [&](GCLeaderboardResult result, bool) {
            for (const GCScore& s : result.scores)
                order.push_back(s.playerID);
        });
        gc().RunPendingCompletions();
        EXPECT_EQ(c.order, order) << "scope " << c.playerScope << " from " << c.rangeStart;
    }
}

TEST_F(GameCenterTest, AchievementsKeepTheHighestProgressAndResetClearsThem)
{
    SignIn();
    GCAchievement a;
    a.identifier = "first";
    // 50 does not lower the 60 already reported, and 120 is capped at 100, which also marks the
    // achievement completed.
    for (double percent : {60.0, 50.0, 120.0})
    {
        a.percentComplete = percent;
        gc().ReportAchievement(a, [](bool failed) { EXPECT_FALSE(failed); });
    }
    gc().RunPendingCompletions();
    std::vector<GCAchievement> loaded;
    gc().LoadAchievements([&](std::vector<GCAchievement> list, bool) { loaded = list; });
    gc().RunPendingCompletions();
    ASSERT_EQ(1u, loaded.size());
    EXPECT_EQ(100.0, loaded[0].percentComplete);
    EXPECT_TRUE(loaded[0].completed);
    EXPECT_EQ(kNoon, loaded[0].lastReportedDate);

    gc().ResetAchievements([](bool failed) { EXPECT_FALSE(failed); });
    // The reset and this load are queued together, so the load has to see the reset's effect. The
    // list still holds the earlier achievement, so finding it empty shows the callback replaced
    // it.
    gc().LoadAchievements([&](std::vector<GCAchievement> list, bool) { loaded = list; });
    gc().RunPendingCompletions();
    EXPECT_TRUE(loaded.empty());
}

TEST_F(GameCenterTest, DamagedStoresReadAsEmptyWithALoggedError)
{
    SignIn();
    // The first store is cut off in the middle and does not parse; the second is valid JSON, but
    // an array where an object is needed. Both count as damaged, with one logged error for each.
    std::ofstream(m_Folder / "GameCenter" / "leaderboards.json") << "{\"board\": {\"scores\": [";
    std::ofstream(m_Folder / "GameCenter" / "achievements.json") << "[1, 2]";
    LogCapture log;
    GCLeaderboardQuery query;
    query.category = "board";
    // 99 cannot pass for an answer. The score callback sets the count and the achievement callback
    // adds to it, so the check also needs the completions to run in the order requested.
    size_t count = 99;
    gc().LoadScores(query, [&](GCLeaderboardResult result, bool) { count = result.scores.size(); });
    gc().LoadAchievements([&](std::vector<GCAchievement> list, bool) { count += list.size(); });
    gc().RunPendingCompletions();
    EXPECT_EQ(0u, count);
    EXPECT_EQ(2u, log.CountContaining("is damaged; it is read as empty"));
}

// Stores of the right syntax but the wrong shape: values of another kind are replaced when written and
// read as absent, numbers out of range read as absent, nesting deeper than any store is damaged.
TEST_F(GameCenterTest, MisshapenStoresAreReadAsAbsentAndRewrittenWhole)
{
    SignIn();
    const std::filesystem::path achievements = m_Folder / "GameCenter" / "achievements.json";
    // A wrong kind at each level: a number for the player's entry, a number for the achievement,
    // and an array for the achievement. Reporting replaces it and succeeds, and the load then
    // finds just the new 40 percent.
    for (const char* text : {R"({"G:me": 3})", R"({"G:me": {"first": 7}})", R"({"G:me": {"first": [1]}})"})
    {
        SCOPED_TRACE(text);
        std::ofstream(achievements) << text;
        GCAchievement report;
        report.identifier = "first";
        report.percentComplete = 40.0;
        bool failed = true;
        gc().ReportAchievement(report, [&](bool f) { failed = f; });
        std::vector<GCAchievement> loaded;
        gc().LoadAchievements([&](std::vector<GCAchievement> list, bool) { loaded = list; });
        gc().RunPendingCompletions();
        EXPECT_FALSE(failed);
        ASSERT_EQ(1u, loaded.size());
        EXPECT_EQ(40.0, loaded[0].percentComplete);
    }

    // 1e300 and 18446744073709551615, which is 2^64 - 1, do not fit a signed 64-bit value and read
    // as 0, while 12.75 loses its fraction and becomes 12. G:other therefore ranks first. The
    // order of the two zeros is left open, so their checks print the player instead of expecting
    // one.
    std::ofstream(m_Folder / "GameCenter" / "leaderboards.json")
        << R"({"board": {"scores": [{"player": "G:me", "value": 1e300, "date": -1e300},
                                     {"player": "G:pal", "value": 18446744073709551615, "date": 5},
                                     {"player": "G:other", "value": 12.75, "date": 9}]}})";
    GCLeaderboardQuery query;
    query.category = "board";
    std::vector<GCScore> scores;
    gc().LoadScores(query, [&](GCLeaderboardResult result, bool) { scores = result.scores; });
    gc().RunPendingCompletions();
    ASSERT_EQ(3u, scores.size());
    EXPECT_EQ("G:other", scores[0].playerID);
    EXPECT_EQ(12, scores[0].value);
    EXPECT_EQ(0, scores[1].value) << scores[1].playerID;
    EXPECT_EQ(0, scores[2].value) << scores[2].playerID;

    LogCapture log;
    // The hundred brackets are balanced, so the text is valid JSON and is refused for its depth
    // alone.
    std::ofstream(achievements) << "{\"G:me\": " + std::string(100, '[') + std::string(100, ']') + "}";
    // Starting with one element makes the empty result prove that the callback ran.
    std::vector<GCAchievement> loaded(1);
    gc().LoadAchievements([&](std::vector<GCAchievement> list, bool) { loaded = list; });
    gc().RunPendingCompletions();
    EXPECT_TRUE(loaded.empty());
    EXPECT_EQ(1u, log.CountContaining("is damaged; it is read as empty"));
}

TEST_F(GameCenterTest, PlayersPhotosAndScreens)
{
    SignIn();
    std::vector<std::string> friends;
    gc().LoadFriendIDs([&](std::vector<std::string> ids, bool) { friends = ids; });
    std::vector<GCPlayer> players;
    // An id that is not known is left out instead of failing the request, and the others keep the
    // order asked for.
    gc().LoadPlayers({"G:other", "G:unknown", "G:pal"}, [&](std::vector<GCPlayer> list, bool) { players = list; });
    // A player without a picture is an answer and not a failure: no image, and failed is false as
    // well.
    bool blank = false;
    gc().LoadPhoto("G:pal", [&](bool hasImage, bool failed) { blank = !hasImage && !failed; });
    gc().RunPendingCompletions();
    EXPECT_EQ(std::vector<std::string>{"G:pal"}, friends);
    ASSERT_EQ(2u, players.size());
    EXPECT_EQ("Other", players[0].alias);
    EXPECT_TRUE(players[1].isFriend);
    EXPECT_TRUE(blank);

    LogCapture log;
    int finished = 0;
    gc().ShowLeaderboardScreen("board", kGCTimeScopeWeek, [&] { ++finished; });
    EXPECT_TRUE(gc().IsScreenShown());
    EXPECT_TRUE(log.Contains("the leaderboard screen is shown for 'board'"));
    gc().DismissScreen();
    // Dismissing again with no screen up does nothing, so the finish callback runs once.
    gc().DismissScreen();
    EXPECT_EQ(1, finished);
    EXPECT_FALSE(gc().IsScreenShown());
}
} // namespace

// A service nobody configured keeps its stores in the player's documents, and without a home folder it
// writes nowhere: never into the folder the process runs in.
TEST(GameCenterUnconfigured, ScoresGoToThePlayersDocumentsAndWithoutAHomeNowhere)
{
    TemporaryFolder scratch;
    const std::filesystem::path home = std::filesystem::path(scratch.Path()) / "home";
    const std::filesystem::path work = std::filesystem::path(scratch.Path()) / "work";
    std::filesystem::create_directories(work);
    const std::filesystem::path before = std::filesystem::current_path();
    const std::string previousHome = GetApplicationHomeFolder();
    // The process is moved into an empty folder, so a store written to a relative path would show
    // up there.
    std::filesystem::current_path(work);
    GameCenter& gc = GameCenter::Get();
    struct Case
    {
        std::string home;
        bool stored;
    };
    for (const Case& c : {Case{home.string(), true}, Case{"", false}})
    {
        SCOPED_TRACE(c.home);
        SetApplicationHomeFolder(c.home);
        // Reset without a Configure call is what leaves the service to find its own folder from
        // the home set above.
        gc.Reset();
        gc.SetNow(kNoon);
        gc.Authenticate([](bool) {});
        gc.RunPendingCompletions();
        GCScore score;
        score.category = "board";
        score.value = 7;
        bool failed = false;
        LogCapture log;
        gc.ReportScore(score, [&](bool f) { failed = f; });
        gc.RunPendingCompletions();
        EXPECT_EQ(!c.stored, failed);
        // With an empty home this path is relative and points into the work folder, so the check
        // also looks where a stray store would land.
        EXPECT_EQ(c.stored, std::filesystem::exists(std::filesystem::path(c.home) / "Documents/GameCenter/leaderboards.json"));
        EXPECT_TRUE(std::filesystem::is_empty(work));
    }
    // The service, the home folder and the working folder belong to the whole process, so they are
    // put back for the tests that follow.
    gc.Reset();
    SetApplicationHomeFolder(previousHome);
    std::filesystem::current_path(before);
}

// The player's own run configures nothing: the account is read from the home's player file at sign-in, the
// device's account when there is none, and the scores it reports are listed under it. A player file that
// says no account is signed in makes the sign-in fail.
TEST(GameCenterUnconfigured, TheSignedInAccountIsThePlayerFilesOrElseTheDevicesAndItsScoresAreListed)
{
    TemporaryFolder scratch;
    const std::filesystem::path home = std::filesystem::path(scratch.Path()) / "home";
    const std::filesystem::path gcFolder = home / "Documents" / "GameCenter";
    const std::string previousHome = GetApplicationHomeFolder();
    SetApplicationHomeFolder(home.string());
    GameCenter& gc = GameCenter::Get();
    // Blank ids in the file count as no account given and fall back to the device's, while
    // signedIn set to false makes sign-in fail. Even then the local player reads as the device's
    // account.
    struct Case
    {
        const char* playerFile;  // null: none
        bool signsIn;
        const char* id;
        const char* alias;
    } cases[] = {
        {nullptr, true, "G:1000", "Player"},
        {R"({"playerID": "", "alias": ""})", true, "G:1000", "Player"},
        {R"({"playerID": "G:7", "alias": "Quinn"})", true, "G:7", "Quinn"},
        {R"({"signedIn": false})", false, "G:1000", "Player"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.playerFile ? c.playerFile : "no player file");
        // The home is emptied for each case, so a player file or scores from the case before
        // cannot count in this one.
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(gcFolder);
        if (c.playerFile)
            std::ofstream(gcFolder / "player.json") << c.playerFile;
        gc.Reset();
        gc.SetNow(kNoon);
        LogCapture log;
        int signedIn = -1;
        gc.Authenticate([&](bool ok) { signedIn = ok; });
        gc.RunPendingCompletions();
        EXPECT_EQ(c.signsIn, signedIn == 1);
        EXPECT_EQ(!c.signsIn, log.Contains("Game Center: no account is signed in on this device"));
        EXPECT_EQ(c.id, gc.GetLocalPlayer().playerID);
        EXPECT_EQ(c.alias, gc.GetLocalPlayer().alias);
        // The best value is neither first nor last, so a store keeping just the first or the
        // latest score would fail. The player gets one row, with 45. Without a sign-in the reports
        // store nothing and the list is empty.
        for (int value : {12, 45, 31})
        {
            GCScore score;
            score.category = "board";
            score.value = value;
            gc.ReportScore(score, [](bool) {});
            gc.RunPendingCompletions();
        }
        GCLeaderboardQuery query;
        query.category = "board";
        // QueryScores returns its result directly, with no completion to run.
        const GCLeaderboardResult result = gc.QueryScores(query);
        ASSERT_EQ(c.signsIn ? 1u : 0u, result.scores.size());
        EXPECT_EQ(c.signsIn, result.hasLocalScore);
        if (c.signsIn)
        {
            EXPECT_EQ(c.id, result.scores[0].playerID);
            EXPECT_EQ(45, result.scores[0].value);
        }
    }
    gc.Reset();
    SetApplicationHomeFolder(previousHome);
}

// A leaderboard's title is the store's own, else the application listing's, never its identifier.
TEST_F(GameCenterTest, ALeaderboardsTitleIsTheStoresElseTheListingsElseEmpty)
{
    const std::filesystem::path listing = m_Folder / "GameCenterListing.json";
    std::ofstream(listing) << R"({"leaderboards": [{"identifier": "board", "title": "High Scores"},
                                                  {"identifier": "titled", "title": "Listed"}]})";
    std::ofstream(m_Folder / "GameCenter" / "leaderboards.json") << R"({"titled": {"title": "Own", "scores": []}})";
    // Here "titled" has a title in both places and the store's wins, "board" only in the listing,
    // and "other" in neither. With no listing, or a path to a file that does not exist, "board"
    // has an empty title.
    struct Case
    {
        const char* listing;
        const char* category;
        const char* title;
    } cases[] = {
        {"", "board", ""}, {"listed", "board", "High Scores"}, {"listed", "titled", "Own"}, {"listed", "other", ""},
        {"missing", "board", ""},
    };
    for (const Case& c : cases)
    {
        const std::string file = std::string(c.listing) == "listed" ? listing.string()
                                 : std::string(c.listing) == "missing" ? (m_Folder / "none.json").string()
                                                                       : std::string();
        // The listing is changed on the same service from case to case, so the last case also
        // shows that titles read from the earlier listing are not kept.
        gc().SetListing(file);
        GCLeaderboardQuery query;
        query.category = c.category;
        EXPECT_EQ(c.title, gc().QueryScores(query).title) << c.listing << " " << c.category;
    }
}
