// The engine's social API on Game Center (Platform/Services): the local user, friends and players,
// achievement descriptions, achievements with their progress cache, scores and leaderboards, the screens,
// and the queue of results the player loop hands to the script class `GameCenterPlatform`, one per frame.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingBackend.h"

namespace GameCenter
{
// The records as the script side stores them (the script value types share these layouts).
struct GcUserProfileData
{
    ScriptingStringPtr userName;
    ScriptingStringPtr userID;
    int32_t isFriend;
    ScriptingObjectPtr image;
};

struct GcAchievementDescriptionData
{
    ScriptingStringPtr identifier;
    ScriptingStringPtr title;
    ScriptingObjectPtr image;
    ScriptingStringPtr achievedDescription;
    ScriptingStringPtr unachievedDescription;
    int32_t hidden;
    int32_t points;
};

struct GcAchievementData
{
    ScriptingStringPtr identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;
};

struct GcScoreToMono
{
    ScriptingStringPtr category;
    int32_t valueLow;
    int32_t valueHigh;
    int32_t date;
    ScriptingStringPtr formattedValue;
    ScriptingStringPtr playerID;
    int32_t rank;
};

// The value −1000 queues a call without argument.
const int kNoArgument = -1000;
struct GcCallback
{
    const char* method;
    int32_t value;
};

// Any thread: appends a result for the script class.
void TriggerCallbackOnMainThread(const char* method, int32_t value = kNoArgument);
// Main thread, end of every frame: delivers the oldest queued result, if any.
void ExecuteGameCenterCallbacks();
size_t GetQueuedCallbackCount();

class GcLocalUser
{
public:
    static GcLocalUser& GetInstance();
    void Authenticate();
    bool Authenticated() const;
    std::string UserName() const;
    std::string UserID() const;
    bool Underage() const;
    ScriptingObjectPtr UserImage();
    void LoadFriends();
    void LoadUsers(const std::vector<std::string>& ids);

private:
    uint32_t m_UserImage = 0;  // GC handle of the remembered image
};

namespace GcAchievementDescription
{
void LoadAchievementDescriptions();
void ShowAchievementsUI();
} // namespace GcAchievementDescription

namespace GcAchievement
{
extern bool s_ShowBanner;
void LoadAchievements();
void ReportProgress(const std::string& identifier, double percent);
void ResetAllAchievements();
// Whether the progress cache exists, and a cached percent (−1 when absent).
bool HasCache();
double CachedPercent(const std::string& identifier);
} // namespace GcAchievement

namespace GcScore
{
void ReportScore(int64_t value, const std::string& category);
// The top all-time score of the leaderboard.
void LoadScores(const std::string& category);
} // namespace GcScore

// One per script leaderboard load, owned through the script object's native pointer.
class GcLeaderboard
{
public:
    explicit GcLeaderboard(ScriptingObjectPtr scriptSelf);
    ~GcLeaderboard();
    void LoadScores(const std::string& category, int rangeStart, int rangeLength, int userScope, int timeScope,
                    const std::vector<std::string>& playerIDs);
    bool Loading() const { return m_Loading; }
    static void ShowLeaderboardUI(const std::string& category, int timeScope, bool withCategory);

private:
    ScriptingObjectPtr m_ScriptSelf = nullptr;  // the script object owns this one
    bool m_Loading = false;
    std::shared_ptr<bool> m_Alive;
};

// Registers the internal calls of the script class.
void RegisterGameCenterInternalCalls();
// Back to the start-up state: queue, caches, remembered image (tests).
void ResetGameCenter();
} // namespace GameCenter
