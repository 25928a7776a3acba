// The game-services stand-in. Contents: configuration and the JSON stores; sign-in and players;
// achievements; scores and leaderboards; screens. A damaged store is logged and read as empty.
#include "Platform/Services/GameCenter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Platform/Services/JsonStore.h"
#include "Platform/Services/ServiceClock.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformFolders.h"

namespace services
{
namespace
{
using json = nlohmann::json;
const int64_t kDaySeconds = 24 * 60 * 60;

json ReadStore(const std::string& path)
{
    return ReadJsonStore(path, "Game Center");
}

bool WriteStore(const std::string& path, const json& value)
{
    return WriteJsonStore(path, value);
}

template<class T>
T Field(const json& object, const char* name, T fallback)
{
    return JsonField<T>(object, name, fallback);
}
} // namespace

GameCenter& GameCenter::Get()
{
    static GameCenter s_GameCenter;
    return s_GameCenter;
}

std::string GameCenter::StorePath(const char* name) const
{
    // Unconfigured, the stores are the player's documents', as the store's are.
    return JsonStorePath(m_Configured ? m_Folder : systeminfo::GetPersistentDataPath(), "GameCenter", name);
}

void GameCenter::Configure(const std::string& documentsFolder)
{
    m_Folder = documentsFolder;
    m_Configured = true;
    ReadLocalPlayer();
}

void GameCenter::ReadLocalPlayer()
{
    const json player = ReadStore(StorePath("player.json"));
    // Without a player file (or with an empty identifier) the device's own account signs in: a score
    // stored under no player would be reported and never listed.
    m_LocalPlayer.playerID = Field<std::string>(player, "playerID", kDefaultPlayerID);
    if (m_LocalPlayer.playerID.empty())
        m_LocalPlayer.playerID = kDefaultPlayerID;
    m_LocalPlayer.alias = Field<std::string>(player, "alias", kDefaultPlayerAlias);
    if (m_LocalPlayer.alias.empty())
        m_LocalPlayer.alias = kDefaultPlayerAlias;
    m_Underage = Field<bool>(player, "underage", false);
    m_SignedOut = !Field<bool>(player, "signedIn", true);
    m_Players.clear();
    for (const char* list : {"friends", "players"})
    {
        const auto it = player.find(list);
        if (it == player.end() || !it->is_array())
            continue;
        for (const json& entry : *it)
        {
            GCPlayer other;
            other.playerID = Field<std::string>(entry, "playerID", "");
            other.alias = Field<std::string>(entry, "alias", "");
            other.isFriend = std::string(list) == "friends";
            if (!other.playerID.empty())
                m_Players.push_back(other);
        }
    }
}

void GameCenter::SetListing(const std::string& listingFile)
{
    m_Listing = listingFile;
}

std::string GameCenter::LeaderboardTitle(const std::string& own, const std::string& category) const
{
    if (!own.empty() || m_Listing.empty() || !std::filesystem::exists(m_Listing))
        return own;
    const json listing = ReadStore(m_Listing);
    const auto boards = listing.find("leaderboards");
    if (boards != listing.end() && boards->is_array())
        for (const json& entry : *boards)
            if (Field<std::string>(entry, "identifier", "") == category)
                return Field<std::string>(entry, "title", "");
    return std::string();
}

void GameCenter::SetPoster(Poster poster)
{
    m_Completions.SetPoster(std::move(poster));
}

void GameCenter::Post(std::function<void()> work)
{
    m_Completions.Post(std::move(work));
}

void GameCenter::RunPendingCompletions()
{
    m_Completions.RunPending();
}

void GameCenter::SetAuthenticationOutcome(bool succeeds)
{
    m_AuthSucceeds = succeeds;
}

bool GameCenter::HandleScriptCommand(const std::string& command)
{
    std::istringstream words(command);
    std::string kit, verb, outcome;
    words >> kit >> verb >> outcome;
    if (kit != "gc" || verb != "auth" || (outcome != "ok" && outcome != "fail"))
        return false;
    SetAuthenticationOutcome(outcome == "ok");
    return true;
}

void GameCenter::SetNow(int64_t secondsSince1970)
{
    m_Now = secondsSince1970;
}

int64_t GameCenter::Now() const
{
    if (m_Now >= 0)
        return m_Now;
    return PlatformClockSeconds();
}

bool GameCenter::RequireAuthenticated() const
{
    return m_Authenticated && !m_Failing;
}

// ---- Sign-in and players ----

void GameCenter::Authenticate(std::function<void(bool)> done)
{
    ++m_AuthRequests;
    // The account is the one the player file names now (the documents folder's when unconfigured).
    ReadLocalPlayer();
    if (m_SignedOut)
        LogString("Game Center: no account is signed in on this device");
    const bool ok = m_AuthSucceeds && !m_Failing && !m_SignedOut;
    Post([this, ok, done = std::move(done)] {
        m_Authenticated = ok;
        done(ok);
    });
}

void GameCenter::LoadFriendIDs(std::function<void(std::vector<std::string>, bool)> done)
{
    std::vector<std::string> ids;
    for (const GCPlayer& player : m_Players)
        if (player.isFriend)
            ids.push_back(player.playerID);
    const bool failed = !RequireAuthenticated();
    Post([ids = failed ? std::vector<std::string>() : ids, failed, done = std::move(done)] { done(ids, failed); });
}

void GameCenter::LoadPlayers(const std::vector<std::string>& ids, std::function<void(std::vector<GCPlayer>, bool)> done)
{
    std::vector<GCPlayer> found;
    if (!m_Failing)
        for (const std::string& id : ids)
        {
            if (id == m_LocalPlayer.playerID)
                found.push_back(m_LocalPlayer);
            for (const GCPlayer& player : m_Players)
                if (player.playerID == id)
                    found.push_back(player);
        }
    const bool failed = m_Failing;
    Post([found, failed, done = std::move(done)] { done(found, failed); });
}

void GameCenter::LoadPhoto(const std::string&, std::function<void(bool, bool)> done)
{
    Post([done = std::move(done)] { done(false, false); });
}

// ---- Achievements ----

void GameCenter::LoadAchievementDescriptions(std::function<void(std::vector<GCAchievementDescription>, bool)> done)
{
    std::vector<GCAchievementDescription> descriptions;
    const json store = ReadStore(StorePath("achievement-descriptions.json"));
    const auto list = store.find("descriptions");
    if (list != store.end() && list->is_array())
        for (const json& entry : *list)
        {
            GCAchievementDescription d;
            d.identifier = Field<std::string>(entry, "identifier", "");
            d.title = Field<std::string>(entry, "title", "");
            d.achievedDescription = Field<std::string>(entry, "achievedDescription", "");
            d.unachievedDescription = Field<std::string>(entry, "unachievedDescription", "");
            d.hidden = Field<bool>(entry, "hidden", false);
            d.maximumPoints = Field<int>(entry, "maximumPoints", 0);
            if (!d.identifier.empty())
                descriptions.push_back(d);
        }
    const bool failed = m_Failing;
    Post([descriptions = failed ? std::vector<GCAchievementDescription>() : descriptions, failed,
          done = std::move(done)] { done(descriptions, failed); });
}

void GameCenter::LoadDescriptionImage(const std::string&, std::function<void(bool, bool)> done)
{
    Post([done = std::move(done)] { done(false, false); });
}

void GameCenter::LoadAchievements(std::function<void(std::vector<GCAchievement>, bool)> done)
{
    std::vector<GCAchievement> achievements;
    const json store = ReadStore(StorePath("achievements.json"));
    const json mine = store.contains(m_LocalPlayer.playerID) ? store[m_LocalPlayer.playerID] : json::object();
    if (mine.is_object())
        for (const auto& [identifier, entry] : mine.items())
        {
            GCAchievement a;
            a.identifier = identifier;
            a.percentComplete = Field<double>(entry, "percent", 0.0);
            a.completed = a.percentComplete >= 100.0;
            a.hidden = Field<bool>(entry, "hidden", false);
            a.lastReportedDate = Field<int64_t>(entry, "date", 0);
            achievements.push_back(a);
        }
    const bool failed = !RequireAuthenticated();
    Post([achievements = failed ? std::vector<GCAchievement>() : achievements, failed, done = std::move(done)] {
        done(achievements, failed);
    });
}

void GameCenter::ReportAchievement(const GCAchievement& achievement, std::function<void(bool)> done)
{
    bool failed = !RequireAuthenticated();
    if (!failed)
    {
        json store = ReadStore(StorePath("achievements.json"));
        // A player's list or an entry of another kind (a damaged store) is replaced, never indexed.
        json& mine = store[m_LocalPlayer.playerID];
        if (!mine.is_object())
            mine = json::object();
        json& entry = mine[achievement.identifier];
        if (!entry.is_object())
            entry = json::object();
        // The service keeps the highest progress reported.
        const double kept = Field<double>(entry, "percent", 0.0);
        entry["percent"] = std::max(kept, std::clamp(achievement.percentComplete, 0.0, 100.0));
        entry["date"] = Now();
        failed = !WriteStore(StorePath("achievements.json"), store);
    }
    Post([failed, done = std::move(done)] { done(failed); });
}

void GameCenter::ResetAchievements(std::function<void(bool)> done)
{
    bool failed = !RequireAuthenticated();
    if (!failed)
    {
        json store = ReadStore(StorePath("achievements.json"));
        store.erase(m_LocalPlayer.playerID);
        failed = !WriteStore(StorePath("achievements.json"), store);
    }
    Post([failed, done = std::move(done)] { done(failed); });
}

// ---- Scores ----

void GameCenter::ReportScore(const GCScore& score, std::function<void(bool)> done)
{
    bool failed = !RequireAuthenticated();
    if (!failed)
    {
        json store = ReadStore(StorePath("leaderboards.json"));
        json& board = store[score.category];
        if (!board.is_object())
            board = json::object();
        json& scores = board["scores"];
        if (!scores.is_array())
            scores = json::array();
        scores.push_back({{"player", m_LocalPlayer.playerID}, {"value", score.value}, {"date", Now()}});
        failed = !WriteStore(StorePath("leaderboards.json"), store);
    }
    Post([failed, done = std::move(done)] { done(failed); });
}

void GameCenter::LoadScores(const GCLeaderboardQuery& query, std::function<void(GCLeaderboardResult, bool)> done)
{
    const GCLeaderboardResult result = QueryScores(query);
    const bool failed = m_Failing;
    Post([result = failed ? GCLeaderboardResult() : result, failed, done = std::move(done)] { done(result, failed); });
}

std::string GameCenter::AliasOf(const std::string& playerID) const
{
    if (playerID == m_LocalPlayer.playerID)
        return m_LocalPlayer.alias;
    for (const GCPlayer& player : m_Players)
        if (player.playerID == playerID && !player.alias.empty())
            return player.alias;
    return playerID;
}

GCLeaderboardResult GameCenter::QueryScores(const GCLeaderboardQuery& query) const
{
    GCLeaderboardResult result;
    const json store = ReadStore(StorePath("leaderboards.json"));
    const json board = store.contains(query.category) ? store[query.category] : json::object();
    result.title = LeaderboardTitle(Field<std::string>(board, "title", ""), query.category);
    const int64_t now = Now();
    const int64_t since = query.timeScope == kGCTimeScopeToday ? now - now % kDaySeconds
                          : query.timeScope == kGCTimeScopeWeek ? now - 7 * kDaySeconds
                                                                 : INT64_MIN;
    auto admitted = [&](const std::string& player) {
        if (!query.playerIDs.empty())
            return std::find(query.playerIDs.begin(), query.playerIDs.end(), player) != query.playerIDs.end();
        if (query.playerScope != kGCPlayerScopeFriendsOnly || player == m_LocalPlayer.playerID)
            return true;
        return std::any_of(m_Players.begin(), m_Players.end(),
                           [&](const GCPlayer& p) { return p.isFriend && p.playerID == player; });
    };
    // Each player's best score in the time window, ranked by value, earlier first among equals.
    std::map<std::string, GCScore> best;
    const auto scores = board.is_object() ? board.find("scores") : board.end();
    if (board.is_object() && scores != board.end() && scores->is_array())
        for (const json& entry : *scores)
        {
            GCScore score;
            score.category = query.category;
            score.playerID = Field<std::string>(entry, "player", "");
            score.value = Field<int64_t>(entry, "value", 0);
            score.date = Field<int64_t>(entry, "date", 0);
            if (score.playerID.empty() || score.date < since || !admitted(score.playerID))
                continue;
            auto it = best.find(score.playerID);
            if (it == best.end() || score.value > it->second.value)
                best[score.playerID] = score;
        }
    std::vector<GCScore> ranked;
    for (auto& [player, score] : best)
        ranked.push_back(score);
    std::stable_sort(ranked.begin(), ranked.end(), [](const GCScore& a, const GCScore& b) {
        return a.value != b.value ? a.value > b.value : a.date < b.date;
    });
    for (size_t i = 0; i < ranked.size(); ++i)
    {
        ranked[i].rank = int(i + 1);
        ranked[i].formattedValue = std::to_string(ranked[i].value);
        if (ranked[i].playerID == m_LocalPlayer.playerID)
        {
            result.hasLocalScore = true;
            result.localScore = ranked[i];
        }
    }
    result.maxRange = unsigned(ranked.size());
    const int start = std::max(1, query.rangeStart);
    for (int i = start - 1; i < int(ranked.size()) && i < start - 1 + std::max(0, query.rangeLength); ++i)
        result.scores.push_back(ranked[size_t(i)]);
    return result;
}

// ---- Screens ----

void GameCenter::ShowAchievementsScreen(std::function<void()> finished)
{
    LogString("Game Center: the achievements screen is shown (click to dismiss)");
    m_ScreenFinished = std::move(finished);
    m_ScreenIsLeaderboard = false;
    m_ScreenCategory.clear();
    m_ScreenTimeScope = 0;
}

void GameCenter::ShowLeaderboardScreen(const std::string& category, int timeScope, std::function<void()> finished)
{
    LogString("Game Center: the leaderboard screen is shown for '" + category + "', time scope " +
              std::to_string(timeScope) + " (click to dismiss)");
    m_ScreenFinished = std::move(finished);
    m_ScreenIsLeaderboard = true;
    m_ScreenCategory = category;
    m_ScreenTimeScope = timeScope;
}

void GameCenter::DismissScreen()
{
    std::function<void()> finished;
    finished.swap(m_ScreenFinished);
    if (finished)
        finished();
}

void GameCenter::Reset()
{
    m_Folder.clear();
    m_Configured = false;
    m_Completions.Clear();
    m_Listing.clear();
    m_LocalPlayer = GCPlayer{kDefaultPlayerID, kDefaultPlayerAlias, false};
    m_SignedOut = false;
    m_Players.clear();
    m_Underage = false;
    m_AuthSucceeds = true;
    m_Authenticated = false;
    m_Failing = false;
    m_AuthRequests = 0;
    m_Now = -1;
    m_ScreenFinished = nullptr;
    m_ScreenIsLeaderboard = false;
    m_ScreenCategory.clear();
    m_ScreenTimeScope = 0;
}
} // namespace services
