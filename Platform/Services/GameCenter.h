// GameCenter: the stand-in for the platform's game-services kit. The local player comes from
// configuration (Documents/GameCenter/player.json; without one the device's account, "Player" G:1000, is
// signed in; "signedIn": false there signs it out), sign-in has a scripted outcome ("gc auth ok|fail"),
// leaderboards and achievements are JSON stores under Documents/GameCenter, photos are blank and the
// screens log a line (an overlay a click dismisses). Every completion arrives on the main queue a turn
// after its request, through the installed poster.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Services/CompletionQueue.h"

namespace services
{
struct GCPlayer
{
    std::string playerID;
    std::string alias;
    bool isFriend = false;
};

struct GCScore
{
    std::string category;
    int64_t value = 0;
    std::string playerID;
    int64_t date = 0;  // seconds since 1970
    std::string formattedValue;
    int rank = 0;
};

struct GCAchievement
{
    std::string identifier;
    double percentComplete = 0.0;
    bool completed = false;
    bool hidden = false;
    int64_t lastReportedDate = 0;
    bool showsCompletionBanner = false;
};

struct GCAchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int maximumPoints = 0;
};

enum GCTimeScope
{
    kGCTimeScopeToday = 0,
    kGCTimeScopeWeek = 1,
    kGCTimeScopeAllTime = 2,
};

enum GCPlayerScope
{
    kGCPlayerScopeGlobal = 0,
    kGCPlayerScopeFriendsOnly = 1,
};

struct GCLeaderboardQuery
{
    std::string category;
    int timeScope = kGCTimeScopeAllTime;
    int playerScope = kGCPlayerScopeGlobal;
    int rangeStart = 1;
    int rangeLength = 10;
    std::vector<std::string> playerIDs;  // when set, only these players
};

struct GCLeaderboardResult
{
    std::vector<GCScore> scores;
    bool hasLocalScore = false;
    GCScore localScore;
    unsigned maxRange = 0;
    std::string title;
};

// The device's own account: the local player when no player file names one.
const char* const kDefaultPlayerID = "G:1000";
const char* const kDefaultPlayerAlias = "Player";

class GameCenter
{
public:
    using Poster = CompletionQueue::Poster;

    static GameCenter& Get();

    // Where the stores live; reads the local player and the achievement descriptions from there.
    void Configure(const std::string& documentsFolder);
    bool IsConfigured() const { return m_Configured; }
    // The application's leaderboards as its content pack lists them ({"leaderboards": [{"identifier",
    // "title"}]}): the titles the screens and loads show for a leaderboard whose store names none.
    void SetListing(const std::string& listingFile);
    // How completions reach the main thread; without one they wait for `RunPendingCompletions`.
    void SetPoster(Poster poster);
    // Runs the completions queued while no poster was installed (one turn's worth).
    void RunPendingCompletions();
    // The scripted sign-in outcome ("gc auth ok" / "gc auth fail"); ok unless set.
    void SetAuthenticationOutcome(bool succeeds);
    // Handles a "gc ..." script command; false when it is not one.
    bool HandleScriptCommand(const std::string& command);
    // The time the stores stamp and filter by (seconds since 1970); the system clock unless set.
    void SetNow(int64_t secondsSince1970);
    int64_t Now() const;

    bool IsAuthenticated() const { return m_Authenticated; }
    const GCPlayer& GetLocalPlayer() const { return m_LocalPlayer; }
    bool IsUnderage() const { return m_Underage; }
    int GetAuthenticationRequestCount() const { return m_AuthRequests; }

    void Authenticate(std::function<void(bool authenticated)> done);
    void LoadFriendIDs(std::function<void(std::vector<std::string>, bool failed)> done);
    void LoadPlayers(const std::vector<std::string>& ids, std::function<void(std::vector<GCPlayer>, bool failed)> done);
    // Photos are blank: no image and no error.
    void LoadPhoto(const std::string& playerID, std::function<void(bool hasImage, bool failed)> done);
    void LoadAchievementDescriptions(std::function<void(std::vector<GCAchievementDescription>, bool failed)> done);
    void LoadDescriptionImage(const std::string& identifier, std::function<void(bool hasImage, bool failed)> done);
    void LoadAchievements(std::function<void(std::vector<GCAchievement>, bool failed)> done);
    void ReportAchievement(const GCAchievement& achievement, std::function<void(bool failed)> done);
    void ResetAchievements(std::function<void(bool failed)> done);
    void ReportScore(const GCScore& score, std::function<void(bool failed)> done);
    void LoadScores(const GCLeaderboardQuery& query, std::function<void(GCLeaderboardResult, bool failed)> done);

    // The screens: a logged line; the overlay stays until `DismissScreen` (a click).
    void ShowAchievementsScreen(std::function<void()> finished);
    void ShowLeaderboardScreen(const std::string& category, int timeScope, std::function<void()> finished);
    bool IsScreenShown() const { return static_cast<bool>(m_ScreenFinished); }
    void DismissScreen();
    // The screen up now: the leaderboard's category and time scope (empty for the achievements screen).
    bool IsLeaderboardScreen() const { return IsScreenShown() && m_ScreenIsLeaderboard; }
    const std::string& GetScreenCategory() const { return m_ScreenCategory; }
    int GetScreenTimeScope() const { return m_ScreenTimeScope; }
    // The scores a query finds now, as `LoadScores` reports them (what a leaderboard screen lists).
    GCLeaderboardResult QueryScores(const GCLeaderboardQuery& query) const;
    // The alias of a known player (the local one included), else the identifier itself.
    std::string AliasOf(const std::string& playerID) const;

    // Failure injection for tests: the next operations of every kind fail.
    void SetFailing(bool failing) { m_Failing = failing; }
    // Back to the start-up state (tests).
    void Reset();

private:
    void Post(std::function<void()> work);
    std::string StorePath(const char* name) const;
    bool RequireAuthenticated() const;
    // The local player, friends and others from the player file.
    void ReadLocalPlayer();
    // The store's own title of a leaderboard, else the listing's; empty when neither names one.
    std::string LeaderboardTitle(const std::string& ownTitle, const std::string& category) const;

    std::string m_Folder;
    std::string m_Listing;
    bool m_Configured = false;
    CompletionQueue m_Completions;
    GCPlayer m_LocalPlayer{kDefaultPlayerID, kDefaultPlayerAlias, false};
    std::vector<GCPlayer> m_Players;  // friends and other known players
    bool m_Underage = false;
    bool m_AuthSucceeds = true;
    bool m_Authenticated = false;
    bool m_SignedOut = false;  // the player file says no account is signed in
    bool m_Failing = false;
    int m_AuthRequests = 0;
    int64_t m_Now = -1;
    std::function<void()> m_ScreenFinished;
    bool m_ScreenIsLeaderboard = false;
    std::string m_ScreenCategory;
    int m_ScreenTimeScope = 0;
};
} // namespace services
