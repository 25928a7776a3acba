// Game Center's native side. Contents: the result queue and script invocation; records and images; the
// local user, friends and players; descriptions; achievements and the progress cache; scores and
// leaderboards; screens. The service's completions arrive on the main thread a turn after each request.
#include "PlatformDependent/iPhonePlayer/GameCenter.h"

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "Platform/Services/GameCenter.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformFolders.h"

namespace GameCenter
{
namespace
{
// The service keeps its stores under the player's documents unless it was configured already; asking the
// service (not a flag of our own) keeps a reset service from staying pointed at an older folder.
services::GameCenter& Service()
{
    services::GameCenter& service = services::GameCenter::Get();
    if (!service.IsConfigured())
        service.Configure(systeminfo::GetPersistentDataPath());
    return service;
}

// ---- The queue and script invocation ----

std::recursive_mutex& QueueMutex()
{
    // Built on first use, so code that queues early still finds a live mutex. It is recursive, so
    // a thread already holding it may lock again without blocking itself.
    static std::recursive_mutex s_Mutex;
    return s_Mutex;
}

// The deque does no locking of its own: hold QueueMutex around every access. The oldest result is
// at the front.
std::deque<GcCallback>& Queue()
{
    static std::deque<GcCallback> s_Queue;
    return s_Queue;
}

// Takes a pointer to member so that the class is looked up again at each call instead of being
// kept here. The result is null while there is no manager, and callers then do nothing.
ScriptingClassPtr ClassFor(ScriptingClassPtr CommonScriptingClasses::*member)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager ? manager->GetCommonClasses().*member : nullptr;
}

// With a self, the method is looked up on that object's class and called on it; without one, it is
// looked up on the platform class and called with a null object. If the class or method is
// missing, the call is dropped and add never runs, so add must do nothing but supply arguments.
template<class AddArguments>
void Invoke(ScriptingObjectPtr self, const char* method, AddArguments add)
{
    ScriptingClassPtr klass = self ? scripting_object_get_class(self) : ClassFor(&CommonScriptingClasses::gameCenterPlatform);
    if (!klass)
        return;
    ScriptingInvocation invocation(klass, method);
    if (!invocation.method.IsValid())
        return;
    invocation.object = self;
    add(invocation.arguments);
    // The exception lands in a local that is not read again, so callers cannot tell from here
    // whether the script method threw.
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
}

void InvokeNoArgument(const char* method)
{
    Invoke(nullptr, method, [](ScriptingArguments&) {});
}

void InvokeInt(const char* method, int value)
{
    Invoke(nullptr, method, [&](ScriptingArguments& a) { a.AddInt(value); });
}

void InvokeArray(ScriptingObjectPtr self, const char* method, ScriptingArrayPtr array)
{
    Invoke(self, method, [&](ScriptingArguments& a) { a.AddArray(array); });
}

// Passes the record by address. The by-reference captures hold because Invoke runs the lambda
// before it returns, while the caller's record is still in scope.
template<class Record>
void InvokeRecord(const char* method, Record& record, int index)
{
    Invoke(nullptr, method, [&](ScriptingArguments& a) {
        a.AddStruct(&record);
        a.AddInt(index);
    });
}

void InvokeObject(const char* method, ScriptingObjectPtr object, int index)
{
    Invoke(nullptr, method, [&](ScriptingArguments& a) {
        a.AddObject(object);
        a.AddInt(index);
    });
}

// ---- Records and images ----

template<class Record>
ScriptingArrayPtr RecordArray(ScriptingClassPtr CommonScriptingClasses::*member, const std::vector<Record>& records)
{
    // A null result means the script class is unavailable; an empty record list still gives an
    // array, of length 0.
    ScriptingClassPtr klass = ClassFor(member);
    if (!klass)
        return nullptr;
    ScriptingArrayPtr array = scripting_array_new(klass, sizeof(Record), records.size());
    // The records are copied as raw bytes, so Record must stay trivially copyable and match the
    // script value type field for field. A field added on one side only would shift everything the
    // script reads after it.
    for (size_t i = 0; i < records.size(); ++i)
        std::memcpy(scripting_array_element_ptr(array, int(i), sizeof(Record)), &records[i], sizeof(Record));
    return array;
}

// A new 76 x 76 ARGB32 texture without mipmaps: the image of a player without a photo.
ScriptingObjectPtr CreateEmptyUserImage()
{
    // The object is produced in main-thread mode, so call this on the main thread. The texture is
    // reset and given its size and format before AwakeFromLoad, and only the finished texture gets
    // a script wrapper. At four bytes a pixel, each image takes 76 * 76 * 4 = 23,104 bytes.
    Texture2D* texture =
        static_cast<Texture2D*>(Object::Produce(kTexture2DClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    texture->Reset();
    texture->InitTexture(76, 76, kTexFormatARGB32, 0, 1, 0);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return Scripting::ScriptingWrapperFor(texture);
}

// Photos of this platform are always blank.
ScriptingObjectPtr CreateUserImage(bool hasImage, bool failed)
{
    (void)hasImage;
    (void)failed;
    // A failed load gets the same image as a missing photo, so the calls that pass a user's image
    // on need no separate failure case.
    return CreateEmptyUserImage();
}

// Splits the 64-bit value into two 32-bit halves, since the record has no 64-bit field: 4294967301
// (2^32 + 5) becomes low 5 and high 1, and -1 becomes -1 in both.
GcScoreToMono ScoreToMono(const services::GCScore& score)
{
    GcScoreToMono record{};
    record.category = scripting_string_new(score.category);
    // The low half may come out negative although the score is positive: 3000000000 gives low
    // -1294967296 and high 0. Whoever joins the halves must read the low one as unsigned.
    record.valueLow = int32_t(uint32_t(uint64_t(score.value) & 0xffffffffu));
    record.valueHigh = int32_t(uint32_t(uint64_t(score.value) >> 32));
    // Narrowed to 32 bits, so dates up to 2147483647 keep their value.
    record.date = int32_t(score.date);
    record.formattedValue = scripting_string_new(score.formattedValue);
    record.playerID = scripting_string_new(score.playerID);
    record.rank = score.rank;
    return record;
}

// ---- Achievements' progress cache ----

struct AchievementCache
{
    // Tells "never loaded" from "loaded, but empty". ReportProgress fetches the list first only in
    // the former case.
    bool exists = false;
    std::map<std::string, services::GCAchievement> entries;
};

// No lock guards the cache, so use it only on the main thread, where the service's completions
// also run.
AchievementCache& Cache()
{
    static AchievementCache s_Cache;
    return s_Cache;
}

// Replaces the whole content, so identifiers absent from the new list are forgotten. If an
// identifier occurs twice, the later record wins.
void ReplaceCache(const std::vector<services::GCAchievement>& achievements)
{
    Cache().exists = true;
    Cache().entries.clear();
    for (const services::GCAchievement& a : achievements)
        Cache().entries[a.identifier] = a;
}

// Sends a report only if it raises the cached percent. With 40 cached, reporting 30 or 40 queues 0
// without asking the service, while 60 is sent; once 100 is cached, nothing more is sent for that
// identifier.
void ReportProgressWithCache(const std::string& identifier, double percent)
{
    services::GCAchievement report;
    auto it = Cache().entries.find(identifier);
    if (it != Cache().entries.end())
    {
        if (it->second.percentComplete >= 100.0 || it->second.percentComplete >= percent)
        {
            TriggerCallbackOnMainThread("ProgressCallbackWrapper", 0);
            return;
        }
        // Starting from the cached record keeps its other fields, the banner flag included.
        // s_ShowBanner therefore applies only to identifiers the cache does not hold yet.
        report = it->second;
    }
    else
    {
        report.identifier = identifier;
        report.showsCompletionBanner = GcAchievement::s_ShowBanner;
    }
    report.percentComplete = percent;
    // The cache follows the service: it changes only once the report went through.
    Service().ReportAchievement(report, [report](bool failed) {
        // After a failure the old percent stays cached, so a retry with the same percent passes
        // the check above again. The report is captured by value because the local is gone by the
        // time the completion runs.
        if (!failed)
            Cache().entries[report.identifier] = report;
        TriggerCallbackOnMainThread("ProgressCallbackWrapper", failed ? 0 : 1);
    });
}

// ---- Players ----

void EndUserLoad(bool friends)
{
    // The friends callback takes a success value, the users callback takes no argument.
    if (friends)
        TriggerCallbackOnMainThread("TriggerFriendsCallbackWrapper", 1);
    else
        TriggerCallbackOnMainThread("TriggerUsersCallbackWrapper");
}

// The script is first told how many records follow, then gets each record by index, and later each
// image by the same index. These calls are made directly while the closing callback is queued, so
// it is delivered after all of them.
void ProcessUsers(const std::vector<services::GCPlayer>& players, bool friends)
{
    InvokeInt(friends ? "ClearFriends" : "ClearUsers", int(players.size()));
    // Each load counts its own photo completions.
    auto remaining = std::make_shared<size_t>(players.size());
    for (size_t i = 0; i < players.size(); ++i)
    {
        // The image starts as null and is filled by the separate image call once the photo request
        // completes.
        GcUserProfileData record{scripting_string_new(players[i].alias), scripting_string_new(players[i].playerID),
                                 players[i].isFriend ? 1 : 0, nullptr};
        InvokeRecord(friends ? "SetFriends" : "SetUser", record, int(i));
        Service().LoadPhoto(players[i].playerID, [remaining, friends, i](bool hasImage, bool failed) {
            InvokeObject(friends ? "SetFriendImage" : "SetUserImage", CreateUserImage(hasImage, failed), int(i));
            // Counted down after the image is handed over, and for failed photos too, so the load
            // ends whatever the outcome. With three players the counter goes 3, 2, 1, 0, and the
            // third completion closes the load, in whatever order they arrive.
            if (--*remaining == 0)
                EndUserLoad(friends);
        });
    }
    // Without players no photo completion would ever run to close the load.
    if (players.empty())
        EndUserLoad(friends);
}

// Ends every path in EndUserLoad, so the script's wait is closed even if there was nothing to ask
// for.
void LoadUsersWithCondition(const std::vector<std::string>& ids, bool friends)
{
    if (ids.empty())
    {
        EndUserLoad(friends);
        return;
    }
    Service().LoadPlayers(ids, [friends](std::vector<services::GCPlayer> players, bool failed) {
        // A failed lookup and an empty one end alike: the closing callback is queued and no clear
        // call is made.
        if (failed || players.empty())
            EndUserLoad(friends);
        else
            ProcessUsers(players, friends);
    });
}

// ---- Scores ----

void PerformLoadScores(const services::GCLeaderboardQuery& query, ScriptingObjectPtr scriptSelf,
                       std::shared_ptr<bool> alive, std::function<void()> finished)
{
    // The completion runs later, so it keeps the script object through a GC handle and not as a
    // raw pointer the collector does not know about. Handle 0 marks a load without a leaderboard.
    const uint32_t self = scriptSelf ? scripting_gchandle_new(scriptSelf) : 0;
    Service().LoadScores(query, [self, alive, finished](services::GCLeaderboardResult result, bool failed) {
        // The target must be read before the handle is freed, and the handle is freed before any
        // early return so that no path leaks it.
        ScriptingObjectPtr target = self ? scripting_gchandle_get_target(self) : nullptr;
        if (self)
            scripting_gchandle_free(self);
        // Runs before the script hears anything, so Loading is already false when the
        // leaderboard's callback is delivered. It also runs for a disposed leaderboard and must
        // check for that itself.
        if (finished)
            finished();
        // A leaderboard disposed while loading hears nothing.
        if (self && (!alive || !*alive))
            return;
        std::vector<GcScoreToMono> records;
        if (failed)
            printf_console("Failed to load scores %s\n", "(the service failed)");
        else
            for (size_t i = 0; i < result.scores.size(); ++i)
            {
                records.push_back(ScoreToMono(result.scores[i]));
                printf_console("Nr %d: %s - %s - %lld\n", int(i), result.scores[i].playerID.c_str(),
                               result.scores[i].formattedValue.c_str(), (long long)result.scores[i].date);
            }
        ScriptingArrayPtr array = RecordArray(&CommonScriptingClasses::gcScoreData, records);
        if (!target)
        {
            // Invoked directly because a queue entry can carry only an integer, not an array. A
            // failed load arrives here as an empty array.
            InvokeArray(nullptr, "ScoreLoaderCallbackWrapper", array);
            return;
        }
        if (failed)
        {
            TriggerCallbackOnMainThread("LeaderboardCallbackWrapper", 0);
            return;
        }
        // The scores, local score, range and title are set at once, while the callback with 1 goes
        // through the queue. When the script hears of success, the object is already filled.
        InvokeArray(target, "SetScores", array);
        if (result.hasLocalScore)
        {
            GcScoreToMono local = ScoreToMono(result.localScore);
            Invoke(target, "SetLocalScore", [&](ScriptingArguments& a) { a.AddStruct(&local); });
        }
        Invoke(target, "SetMaxRange", [&](ScriptingArguments& a) { a.AddInt(int(result.maxRange)); });
        Invoke(target, "SetTitle", [&](ScriptingArguments& a) { a.AddString(result.title.c_str()); });
        TriggerCallbackOnMainThread("LeaderboardCallbackWrapper", 1);
    });
}
} // namespace

// ---- The queue ----

void TriggerCallbackOnMainThread(const char* method, int32_t value)
{
    // Only the pointer to the name is stored, so it must stay valid until delivery; the callers
    // here pass string literals. The value -1000 cannot be delivered as an argument, since it
    // marks a call without one.
    std::lock_guard<std::recursive_mutex> lock(QueueMutex());
    Queue().push_back({method, value});
}

void ExecuteGameCenterCallbacks()
{
    // Delivers at most one entry per call, so three results queued in the same frame need three
    // calls. An entry with a null name is removed and uses up its turn.
    GcCallback entry{};
    {
        // Taken under the lock, invoked outside it: a callback may queue again from any thread.
        std::lock_guard<std::recursive_mutex> lock(QueueMutex());
        if (Queue().empty())
            return;
        entry = Queue().front();
        Queue().pop_front();
    }
    if (!entry.method)
        return;
    if (entry.value == kNoArgument)
        InvokeNoArgument(entry.method);
    else
        InvokeInt(entry.method, entry.value);
}

size_t GetQueuedCallbackCount()
{
    // Reading the size needs the lock too, as another thread may be appending.
    std::lock_guard<std::recursive_mutex> lock(QueueMutex());
    return Queue().size();
}

// ---- The local user ----

GcLocalUser& GcLocalUser::GetInstance()
{
    static GcLocalUser s_Instance;
    return s_Instance;
}

// If the player is already signed in, the script is called before this returns; otherwise the
// answer comes through the queue. The completions may capture this because the single instance is
// a static that outlives the requests.
void GcLocalUser::Authenticate()
{
    if (Authenticated())
    {
        InvokeInt("AuthenticateCallbackWrapper", 1);
        return;
    }
    Service().Authenticate([this](bool authenticated) {
        if (!authenticated)
        {
            TriggerCallbackOnMainThread("AuthenticateCallbackWrapper", 0);
            return;
        }
        // Success is reported only after the photo request has completed, even if that failed, so
        // the user's image is in place when the script hears of it.
        Service().LoadPhoto(Service().GetLocalPlayer().playerID, [this](bool hasImage, bool failed) {
            // The previous image's handle has to be released before it is overwritten, or that
            // image would stay held after a second sign-in.
            if (m_UserImage)
                scripting_gchandle_free(m_UserImage);
            ScriptingObjectPtr image = CreateUserImage(hasImage, failed);
            m_UserImage = image ? scripting_gchandle_new(image) : 0;
            TriggerCallbackOnMainThread("AuthenticateCallbackWrapper", 1);
        });
    });
}

bool GcLocalUser::Authenticated() const
{
    return Service().IsAuthenticated();
}

// The sign-in state is asked of the service at each call, so the name turns empty as soon as the
// player is signed out.
std::string GcLocalUser::UserName() const
{
    return Authenticated() ? Service().GetLocalPlayer().alias : std::string();
}

std::string GcLocalUser::UserID() const
{
    return Authenticated() ? Service().GetLocalPlayer().playerID : std::string();
}

bool GcLocalUser::Underage() const
{
    return Service().IsUnderage();
}

// Returns the remembered image while the player is signed in. Otherwise it makes a blank one and
// moves the handle to it, so at most one image is held at a time.
ScriptingObjectPtr GcLocalUser::UserImage()
{
    ScriptingObjectPtr image = m_UserImage ? scripting_gchandle_get_target(m_UserImage) : nullptr;
    if (Authenticated() && image)
        return image;
    image = CreateEmptyUserImage();
    if (m_UserImage)
        scripting_gchandle_free(m_UserImage);
    m_UserImage = image ? scripting_gchandle_new(image) : 0;
    return image;
}

// Works in two requests: first the friends' identifiers, then the players behind them. Signed out,
// the script gets 0 at once; a failed identifier request goes on as an empty list.
void GcLocalUser::LoadFriends()
{
    if (!Authenticated())
    {
        InvokeInt("TriggerFriendsCallbackWrapper", 0);
        return;
    }
    Service().LoadFriendIDs([](std::vector<std::string> ids, bool failed) {
        LoadUsersWithCondition(failed ? std::vector<std::string>() : ids, true);
    });
}

void GcLocalUser::LoadUsers(const std::vector<std::string>& ids)
{
    LoadUsersWithCondition(ids, false);
}

// ---- Descriptions ----

void GcAchievementDescription::LoadAchievementDescriptions()
{
    Service().LoadAchievementDescriptions([](std::vector<services::GCAchievementDescription> list, bool failed) {
        if (failed)
        {
            printf_console("Failed to load achievement descriptions %s\n", "(the service failed)");
            // Both calls are queued, and the queue keeps their order, so the script clears its
            // list before the closing callback arrives.
            TriggerCallbackOnMainThread("ClearAchievementDescriptions", 0);
            TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
            return;
        }
        InvokeInt("ClearAchievementDescriptions", int(list.size()));
        if (list.empty())
        {
            TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
            return;
        }
        // Set to the full count before the first request, so that an early completion cannot bring
        // it to zero while others are still to be sent.
        auto remaining = std::make_shared<size_t>(list.size());
        for (size_t i = 0; i < list.size(); ++i)
        {
            const services::GCAchievementDescription& d = list[i];
            GcAchievementDescriptionData record{scripting_string_new(d.identifier), scripting_string_new(d.title),
                                                nullptr, scripting_string_new(d.achievedDescription),
                                                scripting_string_new(d.unachievedDescription), d.hidden ? 1 : 0,
                                                d.maximumPoints};
            InvokeRecord("SetAchievementDescription", record, int(i));
            Service().LoadDescriptionImage(d.identifier, [remaining, i](bool hasImage, bool failed) {
                // Unlike a user's photo, a missing description image is not replaced by a blank
                // one: no image call is made and the record keeps its null. It still counts
                // towards the end of the load.
                if (hasImage && !failed)
                    InvokeObject("SetAchievementDescriptionImage", CreateUserImage(hasImage, failed), int(i));
                if (--*remaining == 0)
                    TriggerCallbackOnMainThread("TriggerAchievementDescriptionCallback");
            });
        }
    });
}

void GcAchievementDescription::ShowAchievementsUI()
{
    Service().ShowAchievementsScreen([] {});
}

// ---- Achievements ----

bool GcAchievement::s_ShowBanner = false;

// A failed load leaves the cache as it was and hands the script an empty array, the same as for a
// player without achievements.
void GcAchievement::LoadAchievements()
{
    Service().LoadAchievements([](std::vector<services::GCAchievement> list, bool failed) {
        std::vector<GcAchievementData> records;
        if (failed)
            printf_console("Failed to load achievements %s\n", "(the service failed)");
        else
        {
            // Filled before the script is called, so progress reported from inside that callback
            // is already compared with the new list.
            ReplaceCache(list);
            for (size_t i = 0; i < list.size(); ++i)
            {
                const services::GCAchievement& a = list[i];
                records.push_back({scripting_string_new(a.identifier), a.percentComplete, a.completed ? 1 : 0,
                                   a.hidden ? 1 : 0, int32_t(a.lastReportedDate)});
                printf_console("Nr %d: %s - %d - %lld\n", int(i), a.identifier.c_str(), int(a.completed),
                               (long long)a.lastReportedDate);
            }
        }
        InvokeArray(nullptr, "AchievementCallbackWrapper", RecordArray(&CommonScriptingClasses::gcAchievementData, records));
    });
}

// Without a cache, the first report loads the achievements and only then compares and sends; later
// reports skip that request.
void GcAchievement::ReportProgress(const std::string& identifier, double percent)
{
    if (Cache().exists)
    {
        ReportProgressWithCache(identifier, percent);
        return;
    }
    Service().LoadAchievements([identifier, percent](std::vector<services::GCAchievement> list, bool failed) {
        if (failed)
            return;
        // Another load may have filled the cache while this one was under way. Replacing it now
        // could put an older percent over a newer one.
        if (!Cache().exists)
            ReplaceCache(list);
        ReportProgressWithCache(identifier, percent);
    });
}

// Only the entries are cleared and the cache still exists, so the next report goes out without
// loading the list. If 80 was cached before the reset, a report of 10 is now sent.
void GcAchievement::ResetAllAchievements()
{
    Service().ResetAchievements([](bool failed) {
        // A reset the service confirmed leaves nothing to compare new progress against.
        if (!failed)
            Cache().entries.clear();
        TriggerCallbackOnMainThread("TriggerResetAchievementCallback", failed ? 0 : 1);
    });
}

bool GcAchievement::HasCache()
{
    return Cache().exists;
}

double GcAchievement::CachedPercent(const std::string& identifier)
{
    auto it = Cache().entries.find(identifier);
    return it == Cache().entries.end() ? -1.0 : it->second.percentComplete;
}

// ---- Scores ----

void GcScore::ReportScore(int64_t value, const std::string& category)
{
    services::GCScore score;
    score.category = category;
    score.value = value;
    Service().ReportScore(score, [](bool failed) { TriggerCallbackOnMainThread("ScoreCallbackWrapper", failed ? 0 : 1); });
}

void GcScore::LoadScores(const std::string& category)
{
    services::GCLeaderboardQuery query;
    query.category = category;
    query.timeScope = services::kGCTimeScopeAllTime;
    query.rangeStart = 1;
    query.rangeLength = 1;
    // With no script object given, the result goes to the platform class and not to a leaderboard.
    PerformLoadScores(query, nullptr, nullptr, nullptr);
}

GcLeaderboard::GcLeaderboard(ScriptingObjectPtr scriptSelf)
    : m_ScriptSelf(scriptSelf), m_Alive(std::make_shared<bool>(true))
{
}

// The flag is shared with running loads, whose completions hold their own reference. They can
// still read it, and see false, after this object is gone.
GcLeaderboard::~GcLeaderboard()
{
    *m_Alive = false;
}

void GcLeaderboard::LoadScores(const std::string& category, int rangeStart, int rangeLength, int userScope,
                               int timeScope, const std::vector<std::string>& playerIDs)
{
    services::GCLeaderboardQuery query;
    query.category = category;
    query.rangeStart = rangeStart;
    query.rangeLength = rangeLength;
    query.playerScope = userScope;
    query.timeScope = timeScope;
    query.playerIDs = playerIDs;
    // Set before the request, so that a completion cannot clear it first and leave it stuck at
    // true.
    m_Loading = true;
    std::shared_ptr<bool> alive = m_Alive;
    // The completion may touch this only after reading true from alive, because the script can
    // dispose of the leaderboard during the load.
    PerformLoadScores(query, m_ScriptSelf, alive, [this, alive] {
        if (*alive)
            m_Loading = false;
    });
}

void GcLeaderboard::ShowLeaderboardUI(const std::string& category, int timeScope, bool withCategory)
{
    // Without withCategory both other arguments are ignored: a call with "x", 0 and false opens
    // the screen with an empty category and scope 2.
    Service().ShowLeaderboardScreen(withCategory ? category : std::string(), withCategory ? timeScope : 2, [] {});
}

void ResetGameCenter()
{
    {
        std::lock_guard<std::recursive_mutex> lock(QueueMutex());
        Queue().clear();
    }
    // A fresh cache also resets exists, so the next progress report loads the achievements first.
    Cache() = AchievementCache();
    GcAchievement::s_ShowBanner = false;
}
} // namespace GameCenter
