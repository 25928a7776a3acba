// Native bindings of the social platform's script classes (`GameCenterPlatform` and `GcLeaderboard` of
// VeltoEngine.SocialPlatforms.GameCenter), registered by full name.
#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "Runtime/Export/ScriptingObjectOfType.h"

namespace
{
using namespace GameCenter;
using LeaderboardSelf = ScriptingObjectWithIntPtrField<GcLeaderboard>;

// A null array gives an empty list. The strings are copied out, so the result may be kept for
// later completions without holding on to the script array.
std::vector<std::string> Strings(ScriptingArrayPtr array)
{
    std::vector<std::string> out;
    const uintptr_t count = array ? scripting_array_length(array) : 0;
    for (uintptr_t i = 0; i < count; ++i)
        out.push_back(scripting_cpp_string_for(Scripting::GetScriptingArrayStringElementNoRefImpl(array, int(i))));
    return out;
}

// The functions from here on forward static script calls. They convert script strings to UTF-8 and
// leave results to the script callbacks, since most requests finish after the call has returned.
void Internal_Authenticate() { GcLocalUser::GetInstance().Authenticate(); }
ScriptingBool Internal_Authenticated() { return GcLocalUser::GetInstance().Authenticated(); }
ScriptingStringPtr Internal_UserName() { return scripting_string_new(GcLocalUser::GetInstance().UserName()); }
ScriptingStringPtr Internal_UserID() { return scripting_string_new(GcLocalUser::GetInstance().UserID()); }
ScriptingBool Internal_Underage() { return GcLocalUser::GetInstance().Underage(); }
ScriptingObjectPtr Internal_UserImage() { return GcLocalUser::GetInstance().UserImage(); }
void Internal_LoadFriends() { GcLocalUser::GetInstance().LoadFriends(); }
void Internal_LoadAchievementDescriptions() { GcAchievementDescription::LoadAchievementDescriptions(); }
void Internal_LoadAchievements() { GcAchievement::LoadAchievements(); }
void Internal_ReportProgress(ICallString id, double percent) { GcAchievement::ReportProgress(id.AsUTF8(), percent); }
void Internal_ReportScore(int64_t score, ICallString category) { GcScore::ReportScore(score, category.AsUTF8()); }
void Internal_LoadScores(ICallString category) { GcScore::LoadScores(category.AsUTF8()); }
void Internal_ShowAchievementsUI() { GcAchievementDescription::ShowAchievementsUI(); }
// The false makes ShowLeaderboardUI substitute its own category and scope, so the first two
// arguments have no effect.
void Internal_ShowLeaderboardUI() { GcLeaderboard::ShowLeaderboardUI(std::string(), 2, false); }
void Internal_LoadUsers(ScriptingArrayPtr ids) { GcLocalUser::GetInstance().LoadUsers(Strings(ids)); }
void Internal_ResetAllAchievements() { GcAchievement::ResetAllAchievements(); }
// Turns the script's boolean into a C++ one, so any non-zero value counts as true.
void Internal_ShowDefaultAchievementBanner(ScriptingBool show) { GcAchievement::s_ShowBanner = show != 0; }
void Internal_ShowSpecificLeaderboardUI(ICallString category, int timeScope)
{
    GcLeaderboard::ShowLeaderboardUI(category.AsUTF8(), timeScope, true);
}

// A new native leaderboard for each load, owned by the script object until it is disposed.
GcLeaderboard& NewLeaderboard(LeaderboardSelf self)
{
    // Deleting the previous leaderboard clears its alive flag, so a load still running for it
    // reports nothing to the script object that now belongs to the new one. On the first load the
    // pointer is null and delete does nothing.
    delete self.GetPtr();
    GcLeaderboard* board = new GcLeaderboard(self.GetScriptingObject());
    self.SetPtr(board);
    return *board;
}

void GcLeaderboard_Internal_LoadScores(LeaderboardSelf self, ICallString category, int from, int count, int userScope,
                                       int timeScope)
{
    NewLeaderboard(self).LoadScores(category.AsUTF8(), from, count, userScope, timeScope, {});
}

// Asks for named players, with the range fixed at start 1 and length 10 and the user scope at 0.
// Only the category, time scope and identifiers come from the script.
void GcLeaderboard_Internal_LoadScoresWithUsers(LeaderboardSelf self, ICallString category, int timeScope,
                                                ScriptingArrayPtr ids)
{
    NewLeaderboard(self).LoadScores(category.AsUTF8(), 1, 10, 0, timeScope, Strings(ids));
}

// Before the first load and after disposal there is no native object, and the answer is false.
ScriptingBool GcLeaderboard_Loading(LeaderboardSelf self)
{
    GcLeaderboard* board = self.GetPtr();
    return board && board->Loading();
}

// The script object's pointer is cleared before the delete, so it never refers to a destroyed
// leaderboard. A second call finds null and does nothing. A load still under way finishes without
// calling the script.
void GcLeaderboard_Dispose(LeaderboardSelf self)
{
    GcLeaderboard* board = self.GetPtr();
    self.SetPtr(nullptr);
    delete board;
}

// Builds the full name, for example
// "VeltoEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose". It holds no parameter list, so
// overloads of a member would share one entry.
void Add(const char* klass, const char* member, const void* function)
{
    mono_add_internal_call((std::string("VeltoEngine.SocialPlatforms.GameCenter.") + klass + "::" + member).c_str(),
                           function);
}
} // namespace

void GameCenter::RegisterGameCenterInternalCalls()
{
    // The cast to a plain pointer drops the signature, so the compiler cannot check a function
    // against its script declaration. Change parameters on both sides together.
    struct Entry
    {
        const char* member;
        const void* function;
    };
    // Each name must match the script method exactly, as the runtime finds the function by that
    // text. A new platform call needs a row here besides its function.
    const Entry platform[] = {
        {"Internal_Authenticate", reinterpret_cast<const void*>(&Internal_Authenticate)},
        {"Internal_Authenticated", reinterpret_cast<const void*>(&Internal_Authenticated)},
        {"Internal_UserName", reinterpret_cast<const void*>(&Internal_UserName)},
        {"Internal_UserID", reinterpret_cast<const void*>(&Internal_UserID)},
        {"Internal_Underage", reinterpret_cast<const void*>(&Internal_Underage)},
        {"Internal_UserImage", reinterpret_cast<const void*>(&Internal_UserImage)},
        {"Internal_LoadFriends", reinterpret_cast<const void*>(&Internal_LoadFriends)},
        {"Internal_LoadAchievementDescriptions", reinterpret_cast<const void*>(&Internal_LoadAchievementDescriptions)},
        {"Internal_LoadAchievements", reinterpret_cast<const void*>(&Internal_LoadAchievements)},
        {"Internal_ReportProgress", reinterpret_cast<const void*>(&Internal_ReportProgress)},
        {"Internal_ReportScore", reinterpret_cast<const void*>(&Internal_ReportScore)},
        {"Internal_LoadScores", reinterpret_cast<const void*>(&Internal_LoadScores)},
        {"Internal_ShowAchievementsUI", reinterpret_cast<const void*>(&Internal_ShowAchievementsUI)},
        {"Internal_ShowLeaderboardUI", reinterpret_cast<const void*>(&Internal_ShowLeaderboardUI)},
        {"Internal_LoadUsers", reinterpret_cast<const void*>(&Internal_LoadUsers)},
        {"Internal_ResetAllAchievements", reinterpret_cast<const void*>(&Internal_ResetAllAchievements)},
        {"Internal_ShowDefaultAchievementBanner", reinterpret_cast<const void*>(&Internal_ShowDefaultAchievementBanner)},
        {"Internal_ShowSpecificLeaderboardUI", reinterpret_cast<const void*>(&Internal_ShowSpecificLeaderboardUI)},
    };
    for (const Entry& e : platform)
        Add("GameCenterPlatform", e.member, e.function);
    // The leaderboard's members are registered under their own class name, and two of them have
    // names that differ from their C++ functions by more than the class prefix would suggest, so
    // take the script's name from the string.
    Add("GcLeaderboard", "Internal_LoadScores", reinterpret_cast<const void*>(&GcLeaderboard_Internal_LoadScores));
    Add("GcLeaderboard", "Internal_LoadScoresWithUsers",
        reinterpret_cast<const void*>(&GcLeaderboard_Internal_LoadScoresWithUsers));
    Add("GcLeaderboard", "Loading", reinterpret_cast<const void*>(&GcLeaderboard_Loading));
    Add("GcLeaderboard", "Dispose", reinterpret_cast<const void*>(&GcLeaderboard_Dispose));
}
