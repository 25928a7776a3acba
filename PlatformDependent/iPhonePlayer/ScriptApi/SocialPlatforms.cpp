// The social API's script classes. Contents: value classes and their text forms; transfer records;
// the leaderboard wrapper; the Game Center platform's operations and the callbacks the native side calls.
#include "PlatformDependent/iPhonePlayer/ScriptApi/SocialPlatforms.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/ClassBuilder.h"
#include "Runtime/Export/ScriptApi/Debug.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/Graphics/ScriptApi/Texture.h"

namespace api
{
namespace social
{
namespace
{
// Connects scripts to Game Center: requests go out through named internal calls, and the native
// side answers by calling static methods here. A request keeps its script callback in a static
// slot, then starts the native work. Answers arrive as one array of flat records, or piece by
// piece into a shared array that is sized, filled, given images and then delivered by a trigger
// method. Records become script objects before the callback sees them. Leaderboard loads use a
// wrapper held in a list until the load has ended. StaticConstructor must run first, as it makes
// the shared arrays and that list.
const char kImpl[] = "VeltoEngine.SocialPlatforms.Impl";
// The script namespaces used at registration: the value classes go under Impl, the enumerations
// and Range under this one, the transfer records and the platform under GameCenter.
const char kSocial[] = "VeltoEngine.SocialPlatforms";
const char kGameCenter[] = "VeltoEngine.SocialPlatforms.GameCenter";

using Str = zx::String*;
using Obj = zx::Object*;
using Arr = zx::ArrayBase*;

// Builds both the variable and the lookup text from one name. GC_CALL(Internal_LoadUsers,
// "(System.String[])") defines s_Internal_LoadUsers with text ending in
// "GameCenterPlatform::Internal_LoadUsers(System.String[])". The signature must agree with the
// pointer type given to Get where the call is made.
#define GC_CALL(name, signature) ScriptCall s_##name("VeltoEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" #name signature)
GC_CALL(Internal_Authenticate, "()");
GC_CALL(Internal_Authenticated, "()");
GC_CALL(Internal_UserName, "()");
GC_CALL(Internal_UserID, "()");
GC_CALL(Internal_Underage, "()");
GC_CALL(Internal_UserImage, "()");
GC_CALL(Internal_LoadFriends, "()");
GC_CALL(Internal_LoadAchievementDescriptions, "()");
GC_CALL(Internal_LoadAchievements, "()");
GC_CALL(Internal_ReportProgress, "(System.String,System.Double)");
GC_CALL(Internal_ReportScore, "(System.Int64,System.String)");
GC_CALL(Internal_LoadScores, "(System.String)");
GC_CALL(Internal_ShowAchievementsUI, "()");
GC_CALL(Internal_ShowLeaderboardUI, "()");
GC_CALL(Internal_LoadUsers, "(System.String[])");
GC_CALL(Internal_ResetAllAchievements, "()");
GC_CALL(Internal_ShowDefaultAchievementBanner, "(System.Boolean)");
GC_CALL(Internal_ShowSpecificLeaderboardUI, "(System.String,System.Int32)");
#undef GC_CALL
// The four leaderboard calls act on an instance. The text lists just the script parameters, while
// the native function takes the object first, which is why the callers pass this ahead of them.
ScriptCall s_BoardLoadScores("VeltoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores("
                             "System.String,System.Int32,System.Int32,System.Int32,System.Int32)");
ScriptCall s_BoardLoadScoresWithUsers("VeltoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScoresWithUsers("
                                      "System.String,System.Int32,System.String[])");
ScriptCall s_BoardLoading("VeltoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading()");
ScriptCall s_BoardDispose("VeltoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose()");

StringRef Text(const char* text) { return zx::Str(text); }

// "M/d/yyyy h:mm:ss AM" in UTC, the invariant date text.
std::string DateText(int64_t seconds)
{
    // Input is seconds from 1970. For example 0 gives "1/1/1970 12:00:00 AM" and 47109 gives
    // "1/1/1970 1:05:09 PM".
    const time_t t = time_t(seconds);
    std::tm parts{};
    // The reentrant form fills the local struct, so no buffer is shared with other threads.
    gmtime_r(&t, &parts);
    char text[40];
    // Twelve-hour clock: hours 0 and 12 both show as 12, and 13 shows as 1. AM or PM is decided
    // from the unreduced hour below.
    const int hour = parts.tm_hour % 12 == 0 ? 12 : parts.tm_hour % 12;
    // tm_mon counts from 0 and tm_year from 1900, hence the additions. Month, day and hour are not
    // padded; minutes and seconds get two digits.
    std::snprintf(text, sizeof text, "%d/%d/%d %d:%02d:%02d %s", parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900,
                  hour, parts.tm_min, parts.tm_sec, parts.tm_hour < 12 ? "AM" : "PM");
    return text;
}

// A null string becomes empty text, so the ToString methods can join fields that were not set
// without testing each one.
std::string Utf8(const StringRef& text) { return text.IsNull() ? std::string() : text->ToUtf8(); }
// Capitalised as .NET writes Boolean values, since the text is meant for scripts.
const char* BoolText(bool value) { return value ? "True" : "False"; }

TextureRef NewTexture(int32_t size)
{
    zx::Ref<Texture2D> texture = zx::New<Texture2D>();
    texture->Ctor(size, size);
    return texture;
}

// Makes a new zero-length array on each call. Callers use it where a list has no entries, so
// scripts can take its length without a null test.
template<class T>
zx::Ref<zx::Array<zx::Ref<T>>> Empty()
{
    return zx::Array<zx::Ref<T>>::New(0);
}

// The earliest date: 0001-01-01, as seconds from 1970.
const int64_t kMinDate = -62135596800LL;
} // namespace

// ---- Value classes ----

void UserProfile::Ctor()
{
    m_UserName = Text("Uninitialized");
    // This id also means "not filled in yet": get_localUser compares with "0" to decide whether to
    // fetch the real user data. Changing it here means changing it there.
    m_ID = Text("0");
    m_IsFriend = false;
    m_State = UserState::Offline;
    // Each default-constructed profile gets a texture of its own, and so does a LocalUser, whose
    // constructor runs this one.
    m_Image = NewTexture(32);
}

void UserProfile::Ctor(StringRef name, StringRef id, bool isFriend, UserState state, TextureRef image)
{
    m_UserName = name;
    m_ID = id;
    m_IsFriend = isFriend;
    m_State = state;
    m_Image = image;
}

// Joins id, name, friend flag and state with " - ". A default profile gives "0 - Uninitialized -
// False - Offline".
StringRef UserProfile::ToString()
{
    // Indexed by the state's number, so the order has to follow the values registered for
    // UserState: Online is 0, Playing is 4.
    static const char* kStates[] = {"Online", "OnlineAndAway", "OnlineAndBusy", "Offline", "Playing"};
    // The state may hold a number outside 0 to 4, as an enumeration can; such a value is shown as
    // "Offline" (index 3) instead of reading past the table.
    return zx::Str(Utf8(m_ID) + " - " + Utf8(m_UserName) + " - " + BoolText(m_IsFriend) + " - " +
                   kStates[int(m_State) >= 0 && int(m_State) < 5 ? int(m_State) : 3]);
}

void LocalUser::Ctor()
{
    // The base part has to be set up first; it supplies the "0" id that marks this user as not yet
    // populated.
    UserProfile::Ctor();
    m_Friends = Empty<UserProfile>();
    m_Authenticated = false;
    m_Underage = false;
}

void Achievement::Ctor(StringRef identifier, double percent, bool completed, bool hidden, int64_t lastReportedDate)
{
    id = identifier;
    percentCompleted = percent;
    m_Completed = completed;
    m_Hidden = hidden;
    m_LastReportedDate = lastReportedDate;
}

// For achievements a script makes itself: not completed, not hidden, and dated with the earliest
// date, as nothing has been reported yet.
void Achievement::Ctor(StringRef identifier, double percent)
{
    Ctor(identifier, percent, false, false, kMinDate);
}

void Achievement::Ctor()
{
    Ctor(Text("unknown"), 0.0);
}

// The percentage is boxed so that the script runtime formats it; std::to_string would give six
// fixed decimals, such as "50.000000". An achievement dated kMinDate ends in "1/1/1 12:00:00 AM".
StringRef Achievement::ToString()
{
    zx::Ref<zx::Object> percent = zx::Box(percentCompleted);
    return zx::Str(Utf8(id) + " - " + Utf8(percent->ToString()) + " - " + BoolText(m_Completed) + " - " +
                   BoolText(m_Hidden) + " - " + DateText(m_LastReportedDate));
}

// The achieved and unachieved texts are both strings and sit side by side in the parameters, so
// swapping them at a call would still compile.
void AchievementDescription::Ctor(StringRef identifier, StringRef title, TextureRef image, StringRef achieved,
                                  StringRef unachieved, bool hidden, int32_t points)
{
    id = identifier;
    m_Title = title;
    m_Image = image;
    m_AchievedDescription = achieved;
    m_UnachievedDescription = unachieved;
    m_Hidden = hidden;
    m_Points = points;
}

// Prints the points before the hidden flag, the reverse of their order in the constructor.
StringRef AchievementDescription::ToString()
{
    return zx::Str(Utf8(id) + " - " + Utf8(m_Title) + " - " + Utf8(m_AchievedDescription) + " - " +
                   Utf8(m_UnachievedDescription) + " - " + std::to_string(m_Points) + " - " + BoolText(m_Hidden));
}

void Score::Ctor(StringRef board, int64_t scoreValue, StringRef userID, int64_t date, StringRef formatted, int32_t rank)
{
    leaderboardID = board;
    value = scoreValue;
    m_UserID = userID;
    m_Date = date;
    m_FormattedValue = formatted;
    m_Rank = rank;
}

// For scores made by a script: user id "0", the current time as the date, and rank -1, which marks
// that no rank has been given.
void Score::Ctor(StringRef board, int64_t scoreValue)
{
    Ctor(board, scoreValue, Text("0"), int64_t(std::time(nullptr)), Text(""), -1);
}

// The fields are printed from the rank on, not in constructor order; the value is the raw 64-bit
// number, not the formatted text.
StringRef Score::ToString()
{
    return zx::Str("Rank: '" + std::to_string(m_Rank) + "' Value: '" + std::to_string(value) + "' Category: '" +
                   Utf8(leaderboardID) + "' PlayerID: '" + Utf8(m_UserID) + "' Date: '" + DateText(m_Date));
}

// Gives a new board placeholder texts and empty arrays in place of nulls. A script is expected to
// set the id before loading, since LoadScores sends it as the category.
void Leaderboard::Ctor()
{
    id = Text("Invalid");
    // The second number is a count, not an end: start at 1 and take 10.
    range = Range{1, 10};
    userScope = UserScope::Global;
    timeScope = TimeScope::AllTime;
    m_Loading = false;
    m_LocalUserScore = zx::New<Score>();
    // The placeholder score uses the short Score constructor, so it has rank -1 and the time at
    // which the board was made.
    m_LocalUserScore->Ctor(Text("Invalid"), 0);
    m_MaxRange = 0;
    m_Scores = Empty<Score>();
    m_Title = Text("Invalid");
    m_UserIDs = zx::Array<StringRef>::New(0);
}

// Scores and UserFilter are shown as counts, not contents, and a null array counts as 0. The range
// of a new board prints as [1,10].
StringRef Leaderboard::ToString()
{
    return zx::Str("ID: '" + Utf8(id) + "' Title: '" + Utf8(m_Title) + "' Loading: '" + BoolText(m_Loading) +
                   "' Range: [" + std::to_string(range.from) + "," + std::to_string(range.count) + "] MaxRange: '" +
                   std::to_string(m_MaxRange) + "' Scores: '" + std::to_string(m_Scores.IsNull() ? 0 : m_Scores->GetLength()) +
                   "' UserScope: '" + (userScope == UserScope::Global ? "Global" : "FriendsOnly") + "' TimeScope: '" +
                   (timeScope == TimeScope::Today ? "Today" : timeScope == TimeScope::Week ? "Week" : "AllTime") +
                   "' UserFilter: '" + std::to_string(m_UserIDs.IsNull() ? 0 : m_UserIDs->GetLength()));
}

// ---- Transfer records ----

zx::Ref<UserProfile> GcUserProfileData::ToUserProfile()
{
    // The record carries no presence state, so the profile starts as Offline. Just the number 1
    // means friend here: 2 would give false, unlike the "not zero" tests in the other records.
    zx::Ref<UserProfile> profile = zx::New<UserProfile>();
    profile->Ctor(userName, userID, isFriend == 1, UserState::Offline, image);
    return profile;
}

// Unpacks the record in constructor order. Any nonzero m_Hidden counts as hidden.
zx::Ref<AchievementDescription> GcAchievementDescriptionData::ToAchievementDescription()
{
    zx::Ref<AchievementDescription> d = zx::New<AchievementDescription>();
    d->Ctor(m_Identifier, m_Title, m_Image, m_AchievedDescription, m_UnachievedDescription, m_Hidden != 0, m_Points);
    return d;
}

// The flags arrive as numbers and become bools by a "not zero" test; the date is widened to the
// 64-bit seconds that Achievement keeps.
zx::Ref<Achievement> GcAchievementData::ToAchievement()
{
    zx::Ref<Achievement> a = zx::New<Achievement>();
    a->Ctor(m_Identifier, m_PercentCompleted, m_Completed != 0, m_Hidden != 0, int64_t(m_LastReportedDate));
    return a;
}

// Joins the two 32-bit halves of the score. High 1 with low -1 gives 0x1FFFFFFFF, which is
// 8589934591; high -1 with low -2 gives -2. Sign-extending the low half instead would overwrite
// the high half with ones whenever the low half's top bit is set.
zx::Ref<Score> GcScoreData::ToScore()
{
    // The low half is unsigned: only the high half carries the sign.
    const int64_t value = int64_t(uint64_t(uint32_t(m_ValueHigh)) << 32 | uint64_t(uint32_t(m_ValueLow)));
    zx::Ref<Score> score = zx::New<Score>();
    score->Ctor(m_Category, value, m_PlayerID, int64_t(m_Date), m_FormattedValue, m_Rank);
    return score;
}

// ---- The records' flat forms ----

namespace
{
// Returns a heap copy that the caller owns and must release with delete[]. A null string stays
// nullptr, which keeps it distinct from an empty one.
char* NativeText(const StringRef& text)
{
    if (!text)
        return nullptr;
    const std::string bytes = text->ToUtf8();
    // One byte more than the text, for the terminator; the copy below takes it along from c_str().
    char* copy = new char[bytes.size() + 1];
    std::memcpy(copy, bytes.c_str(), bytes.size() + 1);
    return copy;
}

// The reverse of NativeText: nullptr becomes a null string again, so null survives the trip both
// ways.
StringRef ScriptText(const char* text)
{
    return text ? zx::String::FromUtf8(text) : nullptr;
}
} // namespace

// Flattens the script record into the native struct. The initialiser goes by position, so its
// order must stay that of the struct's fields. The identifier is a copy owned by this object.
MarshalledGcAchievementData::MarshalledGcAchievementData(const GcAchievementData& record)
    : m_Native{NativeText(record.m_Identifier), record.m_PercentCompleted, record.m_Completed, record.m_Hidden,
               record.m_LastReportedDate}
{
}

// Frees the copy made by the constructor, so a pointer taken from m_Native is valid just as long
// as this object lives. For a null identifier, delete[] does nothing.
MarshalledGcAchievementData::~MarshalledGcAchievementData()
{
    delete[] m_Native.identifier;
}

// Builds a script record from the present native fields. Ownership does not move: the native text
// is still released by the destructor.
GcAchievementData MarshalledGcAchievementData::ToScript() const
{
    return {ScriptText(m_Native.identifier), m_Native.percentCompleted, m_Native.completed, m_Native.hidden,
            m_Native.lastReportedDate};
}

// Same scheme as for achievements, with three owned texts: category, formatted value and player
// id. The score stays split into its two halves; ToScore joins them.
MarshalledGcScoreData::MarshalledGcScoreData(const GcScoreData& record)
    : m_Native{NativeText(record.m_Category),  record.m_ValueLow,         record.m_ValueHigh, record.m_Date,
               NativeText(record.m_FormattedValue), NativeText(record.m_PlayerID), record.m_Rank}
{
}

// One delete[] for each NativeText call in the constructor; a text field added there needs its
// release here.
MarshalledGcScoreData::~MarshalledGcScoreData()
{
    delete[] m_Native.category;
    delete[] m_Native.formattedValue;
    delete[] m_Native.playerID;
}

// Also by position: valueLow comes before valueHigh, and swapping them would compile and give
// wrong scores.
GcScoreData MarshalledGcScoreData::ToScript() const
{
    return {ScriptText(m_Native.category),       m_Native.valueLow, m_Native.valueHigh, m_Native.date,
            ScriptText(m_Native.formattedValue), ScriptText(m_Native.playerID), m_Native.rank};
}

// ---- The leaderboard wrapper ----

void GcLeaderboard::SetScores(zx::Ref<zx::Array<GcScoreData>> records)
{
    // Without a script board there is nowhere to put the answer, so it is dropped. The other
    // setters of this wrapper follow the same rule.
    if (m_GenericLeaderboard.IsNull())
        return;
    // A null array counts as no scores, so the board receives an empty array and not null.
    const int32_t n = records.IsNull() ? 0 : records->GetLength();
    auto scores = zx::Array<zx::Ref<Score>>::New(n);
    for (int32_t i = 0; i < n; ++i)
        scores->Data()[i] = records->Data()[i].ToScore();
    m_GenericLeaderboard->SetScores(scores);
}

// The record is converted to a Score just when a board is there to receive it.
void GcLeaderboard::SetLocalScore(GcScoreData record)
{
    if (!m_GenericLeaderboard.IsNull())
        m_GenericLeaderboard->SetLocalUserScore(record.ToScore());
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (!m_GenericLeaderboard.IsNull())
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(StringRef title)
{
    if (!m_GenericLeaderboard.IsNull())
        m_GenericLeaderboard->SetTitle(title);
}

// Starts a native load for this wrapper. The scopes travel as their enumeration numbers, so those
// numbers are part of the agreement with the native side.
void GcLeaderboard::Internal_LoadScores(StringRef category, int32_t from, int32_t count, int32_t userScope,
                                        int32_t timeScope)
{
    s_BoardLoadScores.Get<void (*)(Obj, Str, int32_t, int32_t, int32_t, int32_t)>()(this, category.Get(), from, count,
                                                                                    userScope, timeScope);
}

// Used when a board has a user filter. It takes no range and no user scope: the listed ids decide
// whose scores are wanted.
void GcLeaderboard::Internal_LoadScoresWithUsers(StringRef category, int32_t timeScope, zx::Ref<zx::Array<StringRef>> ids)
{
    s_BoardLoadScoresWithUsers.Get<void (*)(Obj, Str, int32_t, Arr)>()(this, category.Get(), timeScope, ids.Get());
}

// Asks the native side afresh on every call. GetLoading and the clean-up in
// LeaderboardCallbackWrapper rely on this answer, not on the board's own m_Loading field.
bool GcLeaderboard::Loading()
{
    return s_BoardLoading.Get<bool (*)(Obj)>()(this);
}

void GcLeaderboard::Dispose()
{
    s_BoardDispose.Get<void (*)(Obj)>()(this);
}

// ---- The platform ----

void GameCenterPlatform::StaticConstructor()
{
    // The methods below use m_GcBoards without a null test, so this has to run before the first
    // leaderboard load. The local user is not made here; get_localUser does that on first use.
    s_adCache = Empty<AchievementDescription>();
    s_friends = Empty<UserProfile>();
    s_users = Empty<UserProfile>();
    m_GcBoards = zx::New<zx::List<zx::Ref<GcLeaderboard>>>();
}

// Makes the user on first use and fills it in once the native side reports a login. After that the
// id is no longer "0", so later calls return the same object without fetching the data again.
zx::Ref<LocalUser> GameCenterPlatform::get_localUser()
{
    if (m_LocalUser.IsNull())
    {
        m_LocalUser = zx::New<LocalUser>();
        m_LocalUser->Ctor();
    }
    // The native login test comes first, so the id is compared just when somebody is logged in.
    if (s_Internal_Authenticated.Get<bool (*)()>()() && Utf8(m_LocalUser->m_ID) == "0")
        PopulateLocalUser();
    return m_LocalUser;
}

// Copies the login state, name, id, age flag and picture from the native side into the shared user
// object. It makes that object itself rather than calling get_localUser, which would call back
// here without end while the id is still "0".
void GameCenterPlatform::PopulateLocalUser()
{
    if (m_LocalUser.IsNull())
    {
        m_LocalUser = zx::New<LocalUser>();
        m_LocalUser->Ctor();
    }
    m_LocalUser->SetAuthenticated(s_Internal_Authenticated.Get<bool (*)()>()());
    m_LocalUser->SetUserName(zx::Ref<zx::String>(s_Internal_UserName.Get<Str (*)()>()()));
    m_LocalUser->SetUserID(zx::Ref<zx::String>(s_Internal_UserID.Get<Str (*)()>()()));
    m_LocalUser->SetUnderage(s_Internal_Underage.Get<bool (*)()>()());
    // The call returns a plain object pointer, which is turned into a texture reference for the
    // profile.
    m_LocalUser->SetImage(RefFrom<Texture2D>(s_Internal_UserImage.Get<Obj (*)()>()()));
}

// Gate for the requests that need a login. As it asks through get_localUser, a login the script
// has not yet been told about is picked up here too. On failure it logs, and the caller has to
// answer the script.
bool GameCenterPlatform::VerifyAuthentication()
{
    if (get_localUser()->get_authenticated())
        return true;
    Debug::Log(zx::Ref<zx::Object>(Text("Must authenticate first").Get()));
    return false;
}

// The user argument is ignored, as there is one local user. No login check here, since this is the
// call that brings the login about.
void GameCenterPlatform::Authenticate(zx::Ref<LocalUser>, zx::Ref<BoolCallback> callback)
{
    // Stored before the native call, so the callback is already in place if the answer comes while
    // that call is still running. The other requests keep the same order.
    s_AuthenticateCallback = callback;
    s_Internal_Authenticate.Get<void (*)()>()();
}

// Goes to the native side without the login check. The friends come back through ClearFriends,
// SetFriends, SetFriendImage and then TriggerFriendsCallbackWrapper.
void GameCenterPlatform::LoadFriends(zx::Ref<LocalUser>, zx::Ref<BoolCallback> callback)
{
    s_FriendsCallback = callback;
    s_Internal_LoadFriends.Get<void (*)()>()();
}

void GameCenterPlatform::LoadUsers(zx::Ref<zx::Array<StringRef>> ids, zx::Ref<ProfilesCallback> callback)
{
    if (!VerifyAuthentication())
    {
        // Not logged in: the script gets its answer at once, before this method returns, as an
        // empty array. The static slot is left as it was and no native work starts.
        callback->Invoke(Empty<UserProfile>());
        return;
    }
    s_UsersCallback = callback;
    s_Internal_LoadUsers.Get<void (*)(Arr)>()(ids.Get());
}

// Answers later through s_adCache: the native side sizes it, fills it and then triggers the stored
// callback. Without a login the callback gets an empty array right away.
void GameCenterPlatform::LoadAchievementDescriptions(zx::Ref<DescriptionsCallback> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(Empty<AchievementDescription>());
        return;
    }
    s_AchievementDescriptionLoaderCallback = callback;
    s_Internal_LoadAchievementDescriptions.Get<void (*)()>()();
}

// Unlike the descriptions, the answer comes as one array of records, in
// AchievementCallbackWrapper.
void GameCenterPlatform::LoadAchievements(zx::Ref<AchievementsCallback> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(Empty<Achievement>());
        return;
    }
    s_AchievementLoaderCallback = callback;
    s_Internal_LoadAchievements.Get<void (*)()>()();
}

// Without a login the callback receives false at once; otherwise ProgressCallbackWrapper passes on
// the native result later.
void GameCenterPlatform::ReportProgress(StringRef id, double progress, zx::Ref<BoolCallback> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(false);
        return;
    }
    s_ProgressCallback = callback;
    s_Internal_ReportProgress.Get<void (*)(Str, double)>()(id.Get(), progress);
}

// The order of the arguments, score and then board, follows the Int64, String signature of the
// internal call.
void GameCenterPlatform::ReportScore(int64_t score, StringRef board, zx::Ref<BoolCallback> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(false);
        return;
    }
    s_ScoreCallback = callback;
    s_Internal_ReportScore.Get<void (*)(int64_t, Str)>()(score, board.Get());
}

// Loads scores by category alone and delivers them to the callback as an array. The overload below
// instead fills a Leaderboard object and reports just success or failure.
void GameCenterPlatform::LoadScores(StringRef category, zx::Ref<ScoresCallback> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(Empty<Score>());
        return;
    }
    s_ScoreLoaderCallback = callback;
    s_Internal_LoadScores.Get<void (*)(Str)>()(category.Get());
}

// Loads scores into an existing board. A wrapper made here connects the board with the native
// load, and the native side puts scores, title and range into the board through it.
void GameCenterPlatform::LoadScores(zx::Ref<zx::Object> board, zx::Ref<BoolCallback> callback)
{
    if (!VerifyAuthentication())
    {
        callback->Invoke(false);
        return;
    }
    s_LeaderboardCallback = callback;
    // The parameter is a general object, so its class is checked before the static_cast below,
    // which checks nothing at run time. A wrong class raises the same kind of exception as a
    // failed script cast.
    if (!board.IsNull() && !board->GetClass()->IsSubclassOf(zx::ClassOf<Leaderboard>()))
        zx::Throw<zx::InvalidCastException>("Specified cast is not valid.");
    zx::Ref<Leaderboard> generic(static_cast<Leaderboard*>(board.Get()));
    zx::Ref<GcLeaderboard> wrapper = zx::New<GcLeaderboard>();
    wrapper->Ctor(generic);
    // Added before the load starts, so that GetLoading finds the wrapper, and the list holds a
    // reference to it while the native side works.
    m_GcBoards->Add(wrapper);
    // A board with user ids loads by those ids and its time scope; range and user scope are then
    // not sent. A board without a filter and with default settings sends from 1, count 10, Global
    // (0) and AllTime (2).
    if (!generic.IsNull() && !generic->m_UserIDs.IsNull() && generic->m_UserIDs->GetLength() > 0)
        wrapper->Internal_LoadScoresWithUsers(generic->id, int32_t(generic->timeScope), generic->m_UserIDs);
    else
        wrapper->Internal_LoadScores(generic->id, generic->range.from, generic->range.count, int32_t(generic->userScope),
                                     int32_t(generic->timeScope));
}

// Looks up the wrapper of the given board and asks it. The first match decides, and a board that
// is not in the list, whether not yet loaded or already dropped, gives false.
bool GameCenterPlatform::GetLoading(zx::Ref<Leaderboard> board)
{
    if (!VerifyAuthentication())
        return false;
    for (int32_t i = 0; i < m_GcBoards->Count(); ++i)
        if ((*m_GcBoards)[i]->Contains(board))
            return (*m_GcBoards)[i]->Loading();
    return false;
}

void GameCenterPlatform::ShowAchievementsUI() { s_Internal_ShowAchievementsUI.Get<void (*)()>()(); }
void GameCenterPlatform::ShowLeaderboardUI() { s_Internal_ShowLeaderboardUI.Get<void (*)()>()(); }

// zx::New and Ctor are separate steps here; the Ctor call is what gives the board its default
// values.
zx::Ref<Leaderboard> GameCenterPlatform::CreateLeaderboard()
{
    zx::Ref<Leaderboard> board = zx::New<Leaderboard>();
    board->Ctor();
    return board;
}

// Uses the constructor without arguments, so the result has id "unknown" and 0 percent until the
// script changes it.
zx::Ref<Achievement> GameCenterPlatform::CreateAchievement()
{
    zx::Ref<Achievement> achievement = zx::New<Achievement>();
    achievement->Ctor();
    return achievement;
}

// No login check here: the request goes to the native side in any case, and the answer comes
// through TriggerResetAchievementCallback.
void GameCenterPlatform::ResetAllAchievements(zx::Ref<BoolCallback> callback)
{
    s_ResetAchievements = callback;
    s_Internal_ResetAllAchievements.Get<void (*)()>()();
}

void GameCenterPlatform::ShowDefaultAchievementCompletionBanner(bool value)
{
    s_Internal_ShowDefaultAchievementBanner.Get<void (*)(bool)>()(value);
}

// Opens one particular board. The time scope is sent as its number: Today 0, Week 1, AllTime 2.
void GameCenterPlatform::ShowLeaderboardUI(StringRef leaderboardID, TimeScope timeScope)
{
    s_Internal_ShowSpecificLeaderboardUI.Get<void (*)(Str, int32_t)>()(leaderboardID.Get(), int32_t(timeScope));
}

// ---- Callbacks from the native side ----

void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result)
{
    // With no callback stored the user data is not fetched here; get_localUser does it at its next
    // call.
    if (s_AuthenticateCallback.IsNull())
        return;
    // Has to come before the callback, so that a script reading the local user inside it sees the
    // new login state and name. A result other than 1 is reported as failure.
    PopulateLocalUser();
    s_AuthenticateCallback->Invoke(result == 1);
}

namespace
{
// Sets the length, not the contents: an array that already has the right size is kept with its old
// entries, which stay until they are overwritten. Taking the array by reference lets it replace
// the static itself.
void ResizeProfiles(zx::Ref<zx::Array<zx::Ref<UserProfile>>>& array, int32_t size)
{
    if (array.IsNull() || array->GetLength() != size)
        array = zx::Array<zx::Ref<UserProfile>>::New(size);
}

// Puts one converted profile into its slot. A number outside the array is logged and ignored, so
// the remaining entries can still be delivered.
void AddToArray(zx::Ref<zx::Array<zx::Ref<UserProfile>>>& array, GcUserProfileData& data, int32_t number)
{
    if (array.IsNull() || number < 0 || number >= array->GetLength())
    {
        Debug::Log(zx::Ref<zx::Object>(Text("Index number out of bounds when setting user data").Get()));
        return;
    }
    array->Data()[number] = data.ToUserProfile();
}

// Sets the picture of a profile already in the array, so the entry must have been filled by
// AddToArray first.
void SafeSetUserImage(zx::Ref<zx::Array<zx::Ref<UserProfile>>>& array, TextureRef texture, int32_t number)
{
    if (texture.IsNull())
    {
        Debug::Log(zx::Ref<zx::Object>(Text("Invalid texture when setting user image").Get()));
        // A missing picture is replaced by a new texture, so the profile does not end up with a
        // null image. This happens before the number is checked.
        texture = NewTexture(76);
    }
    if (array.IsNull() || number < 0 || number >= array->GetLength())
    {
        Debug::Log(zx::Ref<zx::Object>(Text("User number out of bounds when setting image").Get()));
        return;
    }
    (*array)[number]->SetImage(texture);
}
} // namespace

// First step of a friends answer: size the array, then SetFriends for each number from 0 to size -
// 1, then the images, then the trigger.
void GameCenterPlatform::ClearFriends(int32_t size) { ResizeProfiles(s_friends, size); }
void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t number) { AddToArray(s_friends, data, number); }
void GameCenterPlatform::SetFriendImage(TextureRef texture, int32_t number) { SafeSetUserImage(s_friends, texture, number); }

void GameCenterPlatform::TriggerFriendsCallbackWrapper(int32_t result)
{
    // The friends are handed to the local user even when no callback waits, and before the
    // callback runs, so a script can read them from the user inside it.
    if (!s_friends.IsNull())
        get_localUser()->SetFriends(s_friends);
    // As with the login, just a result of 1 counts as success.
    if (!s_FriendsCallback.IsNull())
        s_FriendsCallback->Invoke(result == 1);
}

// The users answer follows the same steps as the friends answer, but on an array of its own, so
// the two can arrive interleaved.
void GameCenterPlatform::ClearUsers(int32_t size) { ResizeProfiles(s_users, size); }
void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t number) { AddToArray(s_users, data, number); }
void GameCenterPlatform::SetUserImage(TextureRef texture, int32_t number) { SafeSetUserImage(s_users, texture, number); }

// The callback receives the shared array itself, not a copy. A later answer of the same size
// writes into that same array.
void GameCenterPlatform::TriggerUsersCallbackWrapper()
{
    if (!s_UsersCallback.IsNull())
        s_UsersCallback->Invoke(s_users);
}

void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    // As with the profiles, a cache of the right length is reused and its entries are replaced one
    // by one.
    if (s_adCache.IsNull() || s_adCache->GetLength() != size)
        s_adCache = zx::Array<zx::Ref<AchievementDescription>>::New(size);
}

void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t number)
{
    (*s_adCache)[number] = data.ToAchievementDescription();
}

// Runs after SetAchievementDescription for the same number, since that call replaces the whole
// entry, picture included. A number outside the cache is logged and skipped.
void GameCenterPlatform::SetAchievementDescriptionImage(TextureRef texture, int32_t number)
{
    if (s_adCache.IsNull() || number < 0 || number >= s_adCache->GetLength())
    {
        Debug::Log(zx::Ref<zx::Object>(Text("Achievement description number out of bounds when setting image").Get()));
        return;
    }
    (*s_adCache)[number]->SetImage(texture);
}

void GameCenterPlatform::TriggerAchievementDescriptionCallback()
{
    if (s_AchievementDescriptionLoaderCallback.IsNull() || s_adCache.IsNull())
        return;
    // An empty answer is worth a log line but is still delivered, so the waiting script learns
    // that the request has ended.
    if (s_adCache->GetLength() == 0)
        Debug::Log(zx::Ref<zx::Object>(Text("No achivevement descriptions returned").Get()));
    s_AchievementDescriptionLoaderCallback->Invoke(s_adCache);
}

// Turns the flat records into Achievement objects in the same order and delivers them. With no
// callback stored, nothing is converted.
void GameCenterPlatform::AchievementCallbackWrapper(zx::Ref<zx::Array<GcAchievementData>> result)
{
    if (s_AchievementLoaderCallback.IsNull())
        return;
    // Null and empty answers are treated alike: both are logged and reach the script as an array
    // of length 0.
    const int32_t n = result.IsNull() ? 0 : result->GetLength();
    if (n == 0)
        Debug::Log(zx::Ref<zx::Object>(Text("No achivevements returned").Get()));
    auto achievements = zx::Array<zx::Ref<Achievement>>::New(n);
    for (int32_t i = 0; i < n; ++i)
        achievements->Data()[i] = result->Data()[i].ToAchievement();
    s_AchievementLoaderCallback->Invoke(achievements);
}

// Passes on the result of ReportProgress. The slot is not cleared, so the callback stays
// referenced until the next request replaces it.
void GameCenterPlatform::ProgressCallbackWrapper(bool success)
{
    if (!s_ProgressCallback.IsNull())
        s_ProgressCallback->Invoke(success);
}

// Answers ReportScore; its slot is separate from the one for progress, so both requests can be
// under way together.
void GameCenterPlatform::ScoreCallbackWrapper(bool success)
{
    if (!s_ScoreCallback.IsNull())
        s_ScoreCallback->Invoke(success);
}

// Answers the LoadScores overload that takes a category. Null records give an empty array, as with
// achievements, but nothing is logged for it.
void GameCenterPlatform::ScoreLoaderCallbackWrapper(zx::Ref<zx::Array<GcScoreData>> result)
{
    if (s_ScoreLoaderCallback.IsNull())
        return;
    const int32_t n = result.IsNull() ? 0 : result->GetLength();
    auto scores = zx::Array<zx::Ref<Score>>::New(n);
    for (int32_t i = 0; i < n; ++i)
        scores->Data()[i] = result->Data()[i].ToScore();
    s_ScoreLoaderCallback->Invoke(scores);
}

// Walks from the end because RemoveAt shifts the later entries down: removing index 2 leaves 0 and
// 1 where they were, while a forward walk would skip the entry after each removal. Wrappers still
// loading are kept.
void GameCenterPlatform::LeaderboardCallbackWrapper(bool success)
{
    // Boards whose load has ended are dropped; the list never grows with every load.
    for (int32_t i = m_GcBoards->Count() - 1; i >= 0; --i)
        if (!(*m_GcBoards)[i]->Loading())
            m_GcBoards->RemoveAt(i);
    // Runs after the clean-up, so a script that starts another load in its callback adds to an
    // already trimmed list, and the loop is not disturbed.
    if (!s_LeaderboardCallback.IsNull())
        s_LeaderboardCallback->Invoke(success);
}

void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    if (!s_ResetAchievements.IsNull())
        s_ResetAchievements->Invoke(result);
}
// ---- Registration ----

void UserProfile::Describe(zx::ClassBuilder<UserProfile>& b)
{
    // The names in quotes are what the script side knows these members by; renaming a C++ member
    // does not change them.
    b.Field("m_UserName", &UserProfile::m_UserName);
    b.Field("m_ID", &UserProfile::m_ID);
    b.Field("m_IsFriend", &UserProfile::m_IsFriend);
    b.Field("m_State", &UserProfile::m_State);
    b.Field("m_Image", &UserProfile::m_Image);
    // Ctor is overloaded, and a template argument needs one definite function, so the cast selects
    // it by its parameter types. Both are registered as ".ctor".
    b.Method<static_cast<void (UserProfile::*)()>(&UserProfile::Ctor)>(".ctor");
    b.Method<static_cast<void (UserProfile::*)(StringRef, StringRef, bool, UserState, TextureRef)>(&UserProfile::Ctor)>(".ctor");
    b.Method<&UserProfile::get_userName>("get_userName");
    b.Method<&UserProfile::get_id>("get_id");
    b.Method<&UserProfile::get_isFriend>("get_isFriend");
    b.Method<&UserProfile::get_state>("get_state");
    b.Method<&UserProfile::get_image>("get_image");
    b.Method<&UserProfile::SetUserName>("SetUserName");
    b.Method<&UserProfile::SetUserID>("SetUserID");
    b.Method<&UserProfile::SetImage>("SetImage");
}

void LocalUser::Describe(zx::ClassBuilder<LocalUser>& b)
{
    // Lists just what LocalUser adds. Name, id and image belong to UserProfile, which is given as
    // its base class at registration.
    b.Field("m_Friends", &LocalUser::m_Friends);
    b.Field("m_Authenticated", &LocalUser::m_Authenticated);
    b.Field("m_Underage", &LocalUser::m_Underage);
    b.Method<static_cast<void (LocalUser::*)()>(&LocalUser::Ctor)>(".ctor");
    b.Method<&LocalUser::get_authenticated>("get_authenticated");
    b.Method<&LocalUser::get_underage>("get_underage");
    b.Method<&LocalUser::get_friends>("get_friends");
    b.Method<&LocalUser::SetFriends>("SetFriends");
    b.Method<&LocalUser::SetAuthenticated>("SetAuthenticated");
    b.Method<&LocalUser::SetUnderage>("SetUnderage");
}

void Achievement::Describe(zx::ClassBuilder<Achievement>& b)
{
    b.Field("m_Completed", &Achievement::m_Completed);
    b.Field("m_Hidden", &Achievement::m_Hidden);
    b.Field("m_LastReportedDate", &Achievement::m_LastReportedDate);
    b.Field("id", &Achievement::id);
    b.Field("percentCompleted", &Achievement::percentCompleted);
    // Three constructors share the script name. The two shorter ones end up in this full one, so
    // defaults are decided in one place.
    b.Method<static_cast<void (Achievement::*)(StringRef, double, bool, bool, int64_t)>(&Achievement::Ctor)>(".ctor");
    b.Method<static_cast<void (Achievement::*)(StringRef, double)>(&Achievement::Ctor)>(".ctor");
    b.Method<static_cast<void (Achievement::*)()>(&Achievement::Ctor)>(".ctor");
}

void AchievementDescription::Describe(zx::ClassBuilder<AchievementDescription>& b)
{
    b.Field("m_Title", &AchievementDescription::m_Title);
    b.Field("m_Image", &AchievementDescription::m_Image);
    b.Field("m_AchievedDescription", &AchievementDescription::m_AchievedDescription);
    b.Field("m_UnachievedDescription", &AchievementDescription::m_UnachievedDescription);
    b.Field("m_Hidden", &AchievementDescription::m_Hidden);
    b.Field("m_Points", &AchievementDescription::m_Points);
    b.Field("id", &AchievementDescription::id);
    // There is one constructor, so no cast is needed to select it.
    b.Method<&AchievementDescription::Ctor>(".ctor");
    b.Method<&AchievementDescription::SetImage>("SetImage");
}

void Score::Describe(zx::ClassBuilder<Score>& b)
{
    // The date is registered as the raw 64-bit seconds; text such as "1/1/1970 12:00:00 AM" is
    // made in ToString alone.
    b.Field("m_Date", &Score::m_Date);
    b.Field("m_FormattedValue", &Score::m_FormattedValue);
    b.Field("m_UserID", &Score::m_UserID);
    b.Field("m_Rank", &Score::m_Rank);
    b.Field("leaderboardID", &Score::leaderboardID);
    b.Field("value", &Score::value);
    b.Method<static_cast<void (Score::*)(StringRef, int64_t, StringRef, int64_t, StringRef, int32_t)>(&Score::Ctor)>(".ctor");
    b.Method<static_cast<void (Score::*)(StringRef, int64_t)>(&Score::Ctor)>(".ctor");
}

void Leaderboard::Describe(zx::ClassBuilder<Leaderboard>& b)
{
    b.Field("m_Loading", &Leaderboard::m_Loading);
    b.Field("m_LocalUserScore", &Leaderboard::m_LocalUserScore);
    b.Field("m_MaxRange", &Leaderboard::m_MaxRange);
    b.Field("m_Scores", &Leaderboard::m_Scores);
    b.Field("m_Title", &Leaderboard::m_Title);
    b.Field("m_UserIDs", &Leaderboard::m_UserIDs);
    b.Field("id", &Leaderboard::id);
    b.Field("userScope", &Leaderboard::userScope);
    b.Field("range", &Leaderboard::range);
    b.Field("timeScope", &Leaderboard::timeScope);
    // A script sets id, range and the scopes directly as fields, while the results arrive through
    // the setters below, which GcLeaderboard calls.
    b.Method<&Leaderboard::Ctor>(".ctor");
    b.Method<&Leaderboard::SetLocalUserScore>("SetLocalUserScore");
    b.Method<&Leaderboard::SetMaxRange>("SetMaxRange");
    b.Method<&Leaderboard::SetScores>("SetScores");
    b.Method<&Leaderboard::SetTitle>("SetTitle");
    b.Method<&Leaderboard::GetUserFilter>("GetUserFilter");
    b.Method<&Leaderboard::SetUserFilter>("SetUserFilter");
}

void GcLeaderboard::Describe(zx::ClassBuilder<GcLeaderboard>& b)
{
    // Both fields are private to scripts: one belongs to the native load, the other is the script
    // board that receives the results.
    b.Field("m_InternalLeaderboard", &GcLeaderboard::m_InternalLeaderboard).Private();
    b.Field("m_GenericLeaderboard", &GcLeaderboard::m_GenericLeaderboard).Private();
    b.Method<&GcLeaderboard::Ctor>(".ctor");
    b.Method<&GcLeaderboard::Contains>("Contains");
    b.Method<&GcLeaderboard::SetScores>("SetScores");
    b.Method<&GcLeaderboard::SetLocalScore>("SetLocalScore");
    b.Method<&GcLeaderboard::SetMaxRange>("SetMaxRange");
    b.Method<&GcLeaderboard::SetTitle>("SetTitle");
    b.Method<&GcLeaderboard::Internal_LoadScores>("Internal_LoadScores");
    b.Method<&GcLeaderboard::Internal_LoadScoresWithUsers>("Internal_LoadScoresWithUsers");
    b.Method<&GcLeaderboard::Loading>("Loading");
    b.Method<&GcLeaderboard::Dispose>("Dispose");
    // Ties the wrapper's Finalize method to collection by the runtime, so a wrapper dropped from
    // the list is finalized once nothing else refers to it.
    b.Finalizer<&GcLeaderboard::Finalize>();
}

void GameCenterPlatform::Describe(zx::ClassBuilder<GameCenterPlatform>& b)
{
    // Lists the callback slots, shared arrays, local user and board list used by the methods
    // above; a static added to the platform belongs here as well.
    b.Static("s_AuthenticateCallback", &GameCenterPlatform::s_AuthenticateCallback);
    b.Static("s_FriendsCallback", &GameCenterPlatform::s_FriendsCallback);
    b.Static("s_AchievementDescriptionLoaderCallback", &GameCenterPlatform::s_AchievementDescriptionLoaderCallback);
    b.Static("s_AchievementLoaderCallback", &GameCenterPlatform::s_AchievementLoaderCallback);
    b.Static("s_ProgressCallback", &GameCenterPlatform::s_ProgressCallback);
    b.Static("s_ScoreCallback", &GameCenterPlatform::s_ScoreCallback);
    b.Static("s_ScoreLoaderCallback", &GameCenterPlatform::s_ScoreLoaderCallback);
    b.Static("s_LeaderboardCallback", &GameCenterPlatform::s_LeaderboardCallback);
    b.Static("s_UsersCallback", &GameCenterPlatform::s_UsersCallback);
    b.Static("s_adCache", &GameCenterPlatform::s_adCache);
    b.Static("s_friends", &GameCenterPlatform::s_friends);
    b.Static("s_users", &GameCenterPlatform::s_users);
    b.Static("s_ResetAchievements", &GameCenterPlatform::s_ResetAchievements);
    b.Static("m_LocalUser", &GameCenterPlatform::m_LocalUser);
    b.Static("m_GcBoards", &GameCenterPlatform::m_GcBoards);
    b.Method<&GameCenterPlatform::get_localUser>("get_localUser");
    b.Method<&GameCenterPlatform::Authenticate>("Authenticate");
    b.Method<&GameCenterPlatform::LoadFriends>("LoadFriends");
    b.Method<&GameCenterPlatform::LoadUsers>("LoadUsers");
    b.Method<&GameCenterPlatform::LoadAchievementDescriptions>("LoadAchievementDescriptions");
    b.Method<&GameCenterPlatform::LoadAchievements>("LoadAchievements");
    b.Method<&GameCenterPlatform::ReportProgress>("ReportProgress");
    b.Method<&GameCenterPlatform::ReportScore>("ReportScore");
    // The two LoadScores overloads are told apart by parameter types: text with an array callback,
    // or a board object with a success callback.
    b.Method<static_cast<void (*)(StringRef, zx::Ref<ScoresCallback>)>(&GameCenterPlatform::LoadScores)>("LoadScores");
    b.Method<static_cast<void (*)(zx::Ref<zx::Object>, zx::Ref<BoolCallback>)>(&GameCenterPlatform::LoadScores)>("LoadScores");
    b.Method<&GameCenterPlatform::GetLoading>("GetLoading");
    b.Method<&GameCenterPlatform::ShowAchievementsUI>("ShowAchievementsUI");
    b.Method<static_cast<void (*)()>(&GameCenterPlatform::ShowLeaderboardUI)>("ShowLeaderboardUI");
    b.Method<&GameCenterPlatform::CreateLeaderboard>("CreateLeaderboard");
    b.Method<&GameCenterPlatform::CreateAchievement>("CreateAchievement");
    b.Method<&GameCenterPlatform::ResetAllAchievements>("ResetAllAchievements");
    b.Method<&GameCenterPlatform::ShowDefaultAchievementCompletionBanner>("ShowDefaultAchievementCompletionBanner");
    b.Method<static_cast<void (*)(StringRef, TimeScope)>(&GameCenterPlatform::ShowLeaderboardUI)>("ShowLeaderboardUI");
    // From here on the methods are private to scripts. Most are entry points for the native side,
    // found by these names; the last two are helpers.
    b.Method<&GameCenterPlatform::AuthenticateCallbackWrapper>("AuthenticateCallbackWrapper").Private();
    b.Method<&GameCenterPlatform::ClearFriends>("ClearFriends").Private();
    b.Method<&GameCenterPlatform::SetFriends>("SetFriends").Private();
    b.Method<&GameCenterPlatform::SetFriendImage>("SetFriendImage").Private();
    b.Method<&GameCenterPlatform::TriggerFriendsCallbackWrapper>("TriggerFriendsCallbackWrapper").Private();
    b.Method<&GameCenterPlatform::ClearUsers>("ClearUsers").Private();
    b.Method<&GameCenterPlatform::SetUser>("SetUser").Private();
    b.Method<&GameCenterPlatform::SetUserImage>("SetUserImage").Private();
    b.Method<&GameCenterPlatform::TriggerUsersCallbackWrapper>("TriggerUsersCallbackWrapper").Private();
    b.Method<&GameCenterPlatform::ClearAchievementDescriptions>("ClearAchievementDescriptions").Private();
    b.Method<&GameCenterPlatform::SetAchievementDescription>("SetAchievementDescription").Private();
    b.Method<&GameCenterPlatform::SetAchievementDescriptionImage>("SetAchievementDescriptionImage").Private();
    b.Method<&GameCenterPlatform::TriggerAchievementDescriptionCallback>("TriggerAchievementDescriptionCallback").Private();
    b.Method<&GameCenterPlatform::AchievementCallbackWrapper>("AchievementCallbackWrapper").Private();
    b.Method<&GameCenterPlatform::ProgressCallbackWrapper>("ProgressCallbackWrapper").Private();
    b.Method<&GameCenterPlatform::ScoreCallbackWrapper>("ScoreCallbackWrapper").Private();
    b.Method<&GameCenterPlatform::ScoreLoaderCallbackWrapper>("ScoreLoaderCallbackWrapper").Private();
    b.Method<&GameCenterPlatform::LeaderboardCallbackWrapper>("LeaderboardCallbackWrapper").Private();
    b.Method<&GameCenterPlatform::TriggerResetAchievementCallback>("TriggerResetAchievementCallback").Private();
    b.Method<&GameCenterPlatform::PopulateLocalUser>("PopulateLocalUser").Private();
    b.Method<&GameCenterPlatform::VerifyAuthentication>("VerifyAuthentication").Private();
}

} // namespace social

void RegisterScriptClasses_SocialPlatforms()
{
    using namespace social;
    const char* image = zx::kEngineImageName;
    // These numbers must stay in step with the kStates table in UserProfile::ToString, which is
    // indexed by them.
    zx::RegisterEnum<UserState>(image, kSocial, "UserState",
                                {{"Online", 0}, {"OnlineAndAway", 1}, {"OnlineAndBusy", 2}, {"Offline", 3}, {"Playing", 4}});
    zx::RegisterEnum<UserScope>(image, kSocial, "UserScope", {{"Global", 0}, {"FriendsOnly", 1}});
    // These numbers are sent to the native side as plain integers when a board is loaded or shown,
    // so they cannot be reordered freely.
    zx::RegisterEnum<TimeScope>(image, kSocial, "TimeScope", {{"Today", 0}, {"Week", 1}, {"AllTime", 2}});
    zx::RegisterValueType<Range>(image, kSocial, "Range", [](zx::ClassBuilder<Range>& b) {
        b.Field("from", &Range::from);
        b.Field("count", &Range::count);
    });
    // Registered ahead of LocalUser, which names it as its base class.
    zx::RegisterClass<UserProfile, zx::Object>(image, kImpl, "UserProfile");
    zx::RegisterClass<LocalUser, UserProfile>(image, kImpl, "LocalUser");
    zx::RegisterClass<Achievement, zx::Object>(image, kImpl, "Achievement");
    zx::RegisterClass<AchievementDescription, zx::Object>(image, kImpl, "AchievementDescription");
    zx::RegisterClass<Score, zx::Object>(image, kImpl, "Score");
    zx::RegisterClass<Leaderboard, zx::Object>(image, kImpl, "Leaderboard");
    // The Gc records are value types, passed whole between the native side and the callbacks;
    // isFriend is a number here and becomes a bool in ToUserProfile.
    zx::RegisterValueType<GcUserProfileData>(image, kGameCenter, "GcUserProfileData", [](zx::ClassBuilder<GcUserProfileData>& b) {
        b.Field("userName", &GcUserProfileData::userName);
        b.Field("userID", &GcUserProfileData::userID);
        b.Field("isFriend", &GcUserProfileData::isFriend);
        b.Field("image", &GcUserProfileData::image);
    });
    zx::RegisterValueType<GcAchievementDescriptionData>(
        image, kGameCenter, "GcAchievementDescriptionData", [](zx::ClassBuilder<GcAchievementDescriptionData>& b) {
            b.Field("m_Identifier", &GcAchievementDescriptionData::m_Identifier);
            b.Field("m_Title", &GcAchievementDescriptionData::m_Title);
            b.Field("m_Image", &GcAchievementDescriptionData::m_Image);
            b.Field("m_AchievedDescription", &GcAchievementDescriptionData::m_AchievedDescription);
            b.Field("m_UnachievedDescription", &GcAchievementDescriptionData::m_UnachievedDescription);
            b.Field("m_Hidden", &GcAchievementDescriptionData::m_Hidden);
            b.Field("m_Points", &GcAchievementDescriptionData::m_Points);
        });
    zx::RegisterValueType<GcAchievementData>(image, kGameCenter, "GcAchievementData", [](zx::ClassBuilder<GcAchievementData>& b) {
        b.Field("m_Identifier", &GcAchievementData::m_Identifier);
        b.Field("m_PercentCompleted", &GcAchievementData::m_PercentCompleted);
        b.Field("m_Completed", &GcAchievementData::m_Completed);
        b.Field("m_Hidden", &GcAchievementData::m_Hidden);
        b.Field("m_LastReportedDate", &GcAchievementData::m_LastReportedDate);
    });
    // The 64-bit score appears as two fields, low half and then high half; ToScore puts them
    // together.
    zx::RegisterValueType<GcScoreData>(image, kGameCenter, "GcScoreData", [](zx::ClassBuilder<GcScoreData>& b) {
        b.Field("m_Category", &GcScoreData::m_Category);
        b.Field("m_ValueLow", &GcScoreData::m_ValueLow);
        b.Field("m_ValueHigh", &GcScoreData::m_ValueHigh);
        b.Field("m_Date", &GcScoreData::m_Date);
        b.Field("m_FormattedValue", &GcScoreData::m_FormattedValue);
        b.Field("m_PlayerID", &GcScoreData::m_PlayerID);
        b.Field("m_Rank", &GcScoreData::m_Rank);
    });
    zx::RegisterClass<GcLeaderboard, zx::Object>(image, kGameCenter, "GcLeaderboard");
    zx::RegisterClass<GameCenterPlatform, zx::Object>(image, kGameCenter, "GameCenterPlatform");
    // Comes last, because it creates arrays and a list of classes registered just above.
    GameCenterPlatform::StaticConstructor();
}
} // namespace api
