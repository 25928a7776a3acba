// The social API's script classes: the value classes of VeltoEngine.SocialPlatforms.Impl, the scope and
// state types, and the Game Center platform with its leaderboard wrapper and transfer records. Dates are
// whole seconds since 1970-01-01 (the class library has no date type).
#pragma once

#include <cstdint>

#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/List.h"
#include "Platform/Zentrix/String.h"

namespace api
{
class Texture2D;

namespace social
{
enum class UserState : int32_t { Online = 0, OnlineAndAway = 1, OnlineAndBusy = 2, Offline = 3, Playing = 4 };
enum class UserScope : int32_t { Global = 0, FriendsOnly = 1 };
enum class TimeScope : int32_t { Today = 0, Week = 1, AllTime = 2 };

struct Range
{
    int32_t from;
    int32_t count;
};

using StringRef = zx::Ref<zx::String>;
using TextureRef = zx::Ref<Texture2D>;

class UserProfile : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<UserProfile>& b);
    void Ctor();
    void Ctor(StringRef name, StringRef id, bool isFriend, UserState state, TextureRef image);
    StringRef get_userName() { return m_UserName; }
    StringRef get_id() { return m_ID; }
    bool get_isFriend() { return m_IsFriend; }
    UserState get_state() { return m_State; }
    TextureRef get_image() { return m_Image; }
    void SetUserName(StringRef name) { m_UserName = name; }
    void SetUserID(StringRef id) { m_ID = id; }
    void SetImage(TextureRef image) { m_Image = image; }
    StringRef ToString() override;

    StringRef m_UserName;
    StringRef m_ID;
    bool m_IsFriend;
    UserState m_State;
    TextureRef m_Image;
};

class LocalUser : public UserProfile
{
public:
    static void Describe(zx::ClassBuilder<LocalUser>& b);
    void Ctor();
    bool get_authenticated() { return m_Authenticated; }
    bool get_underage() { return m_Underage; }
    zx::Ref<zx::Array<zx::Ref<UserProfile>>> get_friends() { return m_Friends; }
    void SetFriends(zx::Ref<zx::Array<zx::Ref<UserProfile>>> friends) { m_Friends = friends; }
    void SetAuthenticated(bool value) { m_Authenticated = value; }
    void SetUnderage(bool value) { m_Underage = value; }

    zx::Ref<zx::Array<zx::Ref<UserProfile>>> m_Friends;
    bool m_Authenticated;
    bool m_Underage;
};

class Achievement : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Achievement>& b);
    void Ctor(StringRef id, double percent, bool completed, bool hidden, int64_t lastReportedDate);
    void Ctor(StringRef id, double percent);
    void Ctor();
    StringRef ToString() override;

    bool m_Completed;
    bool m_Hidden;
    int64_t m_LastReportedDate;
    StringRef id;
    double percentCompleted;
};

class AchievementDescription : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<AchievementDescription>& b);
    void Ctor(StringRef id, StringRef title, TextureRef image, StringRef achieved, StringRef unachieved, bool hidden,
              int32_t points);
    void SetImage(TextureRef image) { m_Image = image; }
    StringRef ToString() override;

    StringRef m_Title;
    TextureRef m_Image;
    StringRef m_AchievedDescription;
    StringRef m_UnachievedDescription;
    bool m_Hidden;
    int32_t m_Points;
    StringRef id;
};

class Score : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Score>& b);
    void Ctor(StringRef leaderboardID, int64_t value, StringRef userID, int64_t date, StringRef formattedValue,
              int32_t rank);
    void Ctor(StringRef leaderboardID, int64_t value);
    StringRef ToString() override;

    int64_t m_Date;
    StringRef m_FormattedValue;
    StringRef m_UserID;
    int32_t m_Rank;
    StringRef leaderboardID;
    int64_t value;
};

class Leaderboard : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Leaderboard>& b);
    void Ctor();
    void SetLocalUserScore(zx::Ref<Score> score) { m_LocalUserScore = score; }
    void SetMaxRange(uint32_t maxRange) { m_MaxRange = maxRange; }
    void SetScores(zx::Ref<zx::Array<zx::Ref<Score>>> scores) { m_Scores = scores; }
    void SetTitle(StringRef title) { m_Title = title; }
    zx::Ref<zx::Array<StringRef>> GetUserFilter() { return m_UserIDs; }
    void SetUserFilter(zx::Ref<zx::Array<StringRef>> ids) { m_UserIDs = ids; }
    StringRef ToString() override;

    bool m_Loading;
    zx::Ref<Score> m_LocalUserScore;
    uint32_t m_MaxRange;
    zx::Ref<zx::Array<zx::Ref<Score>>> m_Scores;
    StringRef m_Title;
    zx::Ref<zx::Array<StringRef>> m_UserIDs;
    StringRef id;
    UserScope userScope;
    Range range;
    TimeScope timeScope;
};

// ---- Game Center ----

struct GcUserProfileData
{
    StringRef userName;
    StringRef userID;
    int32_t isFriend;
    TextureRef image;
    zx::Ref<UserProfile> ToUserProfile();
};

struct GcAchievementDescriptionData
{
    StringRef m_Identifier;
    StringRef m_Title;
    TextureRef m_Image;
    StringRef m_AchievedDescription;
    StringRef m_UnachievedDescription;
    int32_t m_Hidden;
    int32_t m_Points;
    zx::Ref<AchievementDescription> ToAchievementDescription();
};

struct GcAchievementData
{
    StringRef m_Identifier;
    double m_PercentCompleted;
    int32_t m_Completed;
    int32_t m_Hidden;
    int32_t m_LastReportedDate;
    zx::Ref<Achievement> ToAchievement();
};

struct GcScoreData
{
    StringRef m_Category;
    int32_t m_ValueLow;
    int32_t m_ValueHigh;
    int32_t m_Date;
    StringRef m_FormattedValue;
    StringRef m_PlayerID;
    int32_t m_Rank;
    zx::Ref<Score> ToScore();
};

// The flat forms of the two records for calls into native code: strings as allocated 8-bit (UTF-8) texts,
// null for null strings.
struct GcAchievementDataNative
{
    char* identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;
};

struct GcScoreDataNative
{
    char* category;
    int32_t valueLow;
    int32_t valueHigh;
    int32_t date;
    char* formattedValue;
    char* playerID;
    int32_t rank;
};

// A record's flat form for the length of one call: its texts are freed when the call is over.
class MarshalledGcAchievementData
{
public:
    explicit MarshalledGcAchievementData(const GcAchievementData& record);
    ~MarshalledGcAchievementData();
    MarshalledGcAchievementData(const MarshalledGcAchievementData&) = delete;
    MarshalledGcAchievementData& operator=(const MarshalledGcAchievementData&) = delete;
    GcAchievementDataNative* Get() { return &m_Native; }
    GcAchievementData ToScript() const;

private:
    GcAchievementDataNative m_Native;
};

class MarshalledGcScoreData
{
public:
    explicit MarshalledGcScoreData(const GcScoreData& record);
    ~MarshalledGcScoreData();
    MarshalledGcScoreData(const MarshalledGcScoreData&) = delete;
    MarshalledGcScoreData& operator=(const MarshalledGcScoreData&) = delete;
    GcScoreDataNative* Get() { return &m_Native; }
    GcScoreData ToScript() const;

private:
    GcScoreDataNative m_Native;
};

class GcLeaderboard : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GcLeaderboard>& b);
    void Ctor(zx::Ref<Leaderboard> board) { m_GenericLeaderboard = board; }
    bool Contains(zx::Ref<Leaderboard> board) { return m_GenericLeaderboard.Get() == board.Get(); }
    void SetScores(zx::Ref<zx::Array<GcScoreData>> records);
    void SetLocalScore(GcScoreData record);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(StringRef title);
    void Internal_LoadScores(StringRef category, int32_t from, int32_t count, int32_t userScope, int32_t timeScope);
    void Internal_LoadScoresWithUsers(StringRef category, int32_t timeScope, zx::Ref<zx::Array<StringRef>> ids);
    bool Loading();
    void Dispose();
    void Finalize() { Dispose(); }

    void* m_InternalLeaderboard;
    zx::Ref<Leaderboard> m_GenericLeaderboard;
};

using BoolCallback = zx::Callback<void(bool)>;
using ProfilesCallback = zx::Callback<void(zx::Ref<zx::Array<zx::Ref<UserProfile>>>)>;
using DescriptionsCallback = zx::Callback<void(zx::Ref<zx::Array<zx::Ref<AchievementDescription>>>)>;
using AchievementsCallback = zx::Callback<void(zx::Ref<zx::Array<zx::Ref<Achievement>>>)>;
using ScoresCallback = zx::Callback<void(zx::Ref<zx::Array<zx::Ref<Score>>>)>;

class GameCenterPlatform : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<GameCenterPlatform>& b);
    static void StaticConstructor();

    static zx::Ref<LocalUser> get_localUser();
    static void Authenticate(zx::Ref<LocalUser> user, zx::Ref<BoolCallback> callback);
    static void LoadFriends(zx::Ref<LocalUser> user, zx::Ref<BoolCallback> callback);
    static void LoadUsers(zx::Ref<zx::Array<StringRef>> ids, zx::Ref<ProfilesCallback> callback);
    static void LoadAchievementDescriptions(zx::Ref<DescriptionsCallback> callback);
    static void LoadAchievements(zx::Ref<AchievementsCallback> callback);
    static void ReportProgress(StringRef id, double progress, zx::Ref<BoolCallback> callback);
    static void ReportScore(int64_t score, StringRef board, zx::Ref<BoolCallback> callback);
    static void LoadScores(StringRef category, zx::Ref<ScoresCallback> callback);
    static void LoadScores(zx::Ref<zx::Object> board, zx::Ref<BoolCallback> callback);
    static bool GetLoading(zx::Ref<Leaderboard> board);
    static void ShowAchievementsUI();
    static void ShowLeaderboardUI();
    static zx::Ref<Leaderboard> CreateLeaderboard();
    static zx::Ref<Achievement> CreateAchievement();
    static void ResetAllAchievements(zx::Ref<BoolCallback> callback);
    static void ShowDefaultAchievementCompletionBanner(bool value);
    static void ShowLeaderboardUI(StringRef leaderboardID, TimeScope timeScope);

    // Called by the native side by name.
    static void AuthenticateCallbackWrapper(int32_t result);
    static void ClearFriends(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t number);
    static void SetFriendImage(TextureRef texture, int32_t number);
    static void TriggerFriendsCallbackWrapper(int32_t result);
    static void ClearUsers(int32_t size);
    static void SetUser(GcUserProfileData data, int32_t number);
    static void SetUserImage(TextureRef texture, int32_t number);
    static void TriggerUsersCallbackWrapper();
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t number);
    static void SetAchievementDescriptionImage(TextureRef texture, int32_t number);
    static void TriggerAchievementDescriptionCallback();
    static void AchievementCallbackWrapper(zx::Ref<zx::Array<GcAchievementData>> result);
    static void ProgressCallbackWrapper(bool success);
    static void ScoreCallbackWrapper(bool success);
    static void ScoreLoaderCallbackWrapper(zx::Ref<zx::Array<GcScoreData>> result);
    static void LeaderboardCallbackWrapper(bool success);
    static void TriggerResetAchievementCallback(bool result);

    static void PopulateLocalUser();
    static bool VerifyAuthentication();

    static inline zx::Ref<BoolCallback> s_AuthenticateCallback;
    static inline zx::Ref<BoolCallback> s_FriendsCallback;
    static inline zx::Ref<DescriptionsCallback> s_AchievementDescriptionLoaderCallback;
    static inline zx::Ref<AchievementsCallback> s_AchievementLoaderCallback;
    static inline zx::Ref<BoolCallback> s_ProgressCallback;
    static inline zx::Ref<BoolCallback> s_ScoreCallback;
    static inline zx::Ref<ScoresCallback> s_ScoreLoaderCallback;
    static inline zx::Ref<BoolCallback> s_LeaderboardCallback;
    static inline zx::Ref<ProfilesCallback> s_UsersCallback;
    static inline zx::Ref<zx::Array<zx::Ref<AchievementDescription>>> s_adCache;
    static inline zx::Ref<zx::Array<zx::Ref<UserProfile>>> s_friends;
    static inline zx::Ref<zx::Array<zx::Ref<UserProfile>>> s_users;
    static inline zx::Ref<BoolCallback> s_ResetAchievements;
    static inline zx::Ref<LocalUser> m_LocalUser;
    static inline zx::Ref<zx::List<zx::Ref<GcLeaderboard>>> m_GcBoards;
};

} // namespace social

void RegisterScriptClasses_SocialPlatforms();
} // namespace api
