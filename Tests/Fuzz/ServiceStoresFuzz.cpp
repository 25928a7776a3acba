// Fuzz target: the files the store's and Game Center's stand-ins keep under Documents. The input is the
// files' contents one after another, separated by NUL bytes (never part of a JSON text), in the order of
// kFiles; every operation that reads or rewrites them runs once and its completion is delivered.
// fuzz-link: velto_services
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Services/GameCenter.h"
#include "Platform/Services/PopUps.h"
#include "Platform/Services/Store.h"
#include "Tests/Fuzz/Support/FuzzSupport.h"

namespace
{
// The position in this list is the input format: piece N of the input goes to entry N. Reordering
// or inserting an entry sends the pieces of existing inputs to different files.
const char* const kFiles[] = {
    "GameCenter/player.json",  "GameCenter/achievement-descriptions.json", "GameCenter/achievements.json",
    "GameCenter/leaderboards.json", "Store/catalogue.json", "Store/receipts.json",
};

// Starts from an emptied folder, so no file of an earlier input is seen by this one. The error
// code overloads are used because a failure here, unlike with the throwing forms, must not end the
// run.
void WriteStores(const std::string& folder, const uint8_t* data, size_t size)
{
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder + "/GameCenter", ignored);
    std::filesystem::create_directories(folder + "/Store", ignored);
    size_t start = 0;
    for (const char* name : kFiles)
    {
        // The last piece ends at size and leaves start at size + 1, which stops the loop, and the
        // remaining files stay absent. For the five bytes {} NUL [] the first file gets bytes 0 to
        // 1, the second bytes 3 to 4, then start is 6 and four files are not written. When start
        // equals size, an empty file is still written, as for empty input or after a trailing NUL.
        if (start > size)
            return;
        size_t end = start;
        while (end < size && data[end] != 0)
            ++end;
        FuzzWriteFile(folder + "/" + name, data + start, end - start);
        start = end + 1;
    }
}

void ExerciseGameCenter(const std::string& folder)
{
    using namespace services;
    GameCenter& center = GameCenter::Get();
    center.Reset();
    // A fixed clock of 365 days in seconds, 31,536,000, so a given input does not depend on when
    // it is run.
    center.SetNow(86400 * 365);
    center.Configure(folder);
    center.Authenticate([](bool) {});
    // Delivers the sign-in completion before the local player's ID is read for the LoadPlayers
    // call below.
    center.RunPendingCompletions();
    center.LoadFriendIDs([](std::vector<std::string>, bool) {});
    center.LoadPlayers({center.GetLocalPlayer().playerID, "G:1"}, [](std::vector<GCPlayer>, bool) {});
    center.LoadAchievementDescriptions([](std::vector<GCAchievementDescription>, bool) {});
    center.LoadAchievements([](std::vector<GCAchievement>, bool) {});
    GCAchievement achievement;
    achievement.identifier = "first";
    achievement.percentComplete = 50.0;
    center.ReportAchievement(achievement, [](bool) {});
    // Three queries cover the three time scopes and both player scopes: the week asks for friends
    // only, today and all time ask globally.
    for (int scope : {kGCTimeScopeToday, kGCTimeScopeWeek, kGCTimeScopeAllTime})
    {
        GCLeaderboardQuery query;
        query.category = "board";
        query.timeScope = scope;
        query.playerScope = scope == kGCTimeScopeWeek ? kGCPlayerScopeFriendsOnly : kGCPlayerScopeGlobal;
        center.LoadScores(query, [](GCLeaderboardResult, bool) {});
    }
    GCScore score;
    score.category = "board";
    score.value = 7;
    center.ReportScore(score, [](bool) {});
    // Loaded a second time so that the read also follows the report of "first" at 50 percent, and
    // before the reset clears the achievements.
    center.LoadAchievements([](std::vector<GCAchievement>, bool) {});
    center.ResetAchievements([](bool) {});
    center.RunPendingCompletions();
    center.Reset();
}

void ExerciseStore(const std::string& folder)
{
    using namespace services;
    Store& store = Store::Get();
    store.Reset();
    store.SetNow(86400 * 365);
    store.Configure(folder);
    // Two plain identifiers and an empty one. Whether any of them names a product depends on the
    // catalogue the input supplied.
    store.LoadProducts({"coins", "skin", ""}, [](std::vector<StoreProduct>, std::vector<std::string>, bool, std::string) {});
    store.Purchase("coins", [](const StoreTransaction&) {});
    // The confirmation's Buy charges the purchase, writing the receipts file the input shaped.
    AnswerPopUp(kStoreBuyButton);
    store.RestorePurchases([](const StoreTransaction&) {}, [](bool, std::string) {});
    store.LoadProductSheet({"coins"}, [](bool) {});
    store.RunPendingCompletions();
    store.GetReceipts();
    // The store is a shared instance and the pop-ups are reset by a call of their own, so both are
    // cleared here; a confirmation left open could otherwise carry over into the next input.
    store.Reset();
    ResetPopUps();
}
} // namespace

// The files are written once and both services are configured with the same folder, each having
// its own subfolder there.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFoundation();
    const std::string folder = FuzzScratchFolder() + "/Documents";
    WriteStores(folder, data, size);
    ExerciseGameCenter(folder);
    ExerciseStore(folder);
    return 0;
}
