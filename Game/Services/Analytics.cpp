// The game's analytics events and the two player segments.
#include "Game/Services/Analytics.h"

#include <string>

#include "Game/GameState.h"
#include "Game/Kits/GameAnalytics.h"
#include "Game/Play/Scores.h"
#include "Platform/Zentrix/NumberFormat.h"
#include "PlatformDependent/iPhonePlayer/ScriptApi/Handheld.h"
#include "Runtime/Export/ScriptApi/Application.h"

namespace game
{
namespace
{
// Turns game moments into event names and hands them to GA_Design, either once through Plain or
// three times through Report. The constructor must run first: it publishes `instance`, which
// static reporters use, and sets the groups that become event prefixes. OnDeath is the one place
// that moves the stored counters on and recomputes the groups; the other reporters use the groups
// as last found. The counters live in GameState, not in this object.
zx::Ref<zx::String> Text(const std::string& text) { return zx::Str(text); }

void Plain(const std::string& eventName) { GA_Design::NewEvent(Text(eventName)); }
void Plain(const std::string& eventName, float value) { GA_Design::NewEvent(Text(eventName), value); }

// The device generation's enumeration name, "iPhone5".
std::string GenerationName()
{
    // Boxing lets the formatter give the enumeration name instead of a bare number.
    return zx::FormatObject(zx::Box(api::iPhone::get_generation()).Get(), {});
}
} // namespace

const char* SessionsGroupName(SessionsGroup group)
{
    // Indexed by the enum's value, so the order must match the enum, and a new group needs a name
    // here or the read runs past the array. The names become part of event ids, so respelling one
    // starts a new series of events.
    static const char* const kNames[] = {"SG_NewPlayer", "SG_Begginer", "SG_PreEngaged", "SG_Engaged",
                                         "SG_HighlyEngaged"};
    return kNames[static_cast<int32_t>(group)];
}

const char* RecordGroupName(RecordGroup group)
{
    // Same rule as for the session names: one entry for each enum value, in the enum's order.
    static const char* const kNames[] = {"RG_NewPlayer", "RG_Noob", "RG_Normal", "RG_NotBad", "RG_Pro", "RG_Zelv"};
    return kNames[static_cast<int32_t>(group)];
}

void Analytics::Describe(zx::ClassBuilder<Analytics>& b)
{
    b.Static("instance", &Analytics::instance).Public();
    b.Field("sg", &Analytics::sg).Private();
    b.Field("rg", &Analytics::rg).Private();
    // The cast picks one of the two overloads; both are registered under the same name and differ
    // by their parameters.
    b.Method<static_cast<void (Analytics::*)(zx::Ref<zx::String>)>(&Analytics::ReportDesign)>("ReportDesign");
    b.Method<static_cast<void (Analytics::*)(zx::Ref<zx::String>, float)>(&Analytics::ReportDesign)>("ReportDesign");
    b.Method<&Analytics::OnBtn>("OnBtn");
    b.Method<&Analytics::OnFirstCraft>("OnFirstCraft");
    b.Method<&Analytics::OnCraft>("OnCraft");
    b.Method<&Analytics::OnTryToCraft>("OnTryToCraft");
    b.Method<&Analytics::OnHeadStart>("OnHeadStart");
    b.Method<&Analytics::OnDeath>("OnDeath");
    b.Method<&Analytics::OnQuitOrPause>("OnQuitOrPause");
    b.Method<&Analytics::FindSessionsGroup>("FindSessionsGroup");
    b.Method<&Analytics::FindRecordGroup>("FindRecordGroup");
    b.Method<&Analytics::get_iOSVersion>("get_iOSVersion");
}

void Analytics::Ctor()
{
    instance = zx::Ref<Analytics>(this);
    // The groups are set here because the fields have no initial value and Report turns them into
    // array indices.
    sg = FindSessionsGroup();
    rg = FindRecordGroup(GameState::get_highscore());
    const std::string device = GenerationName();
    Plain("ios_device:" + device);
    Plain("ios_version:" + zx::FormatSingle(static_cast<float>(get_iOSVersion())));
    // The flag in GameState limits this event to one per stored player state, while the two above
    // go out at every construction.
    if (!GameState::get_deviceReported())
    {
        Plain("ios_device_unique:" + device);
        GameState::set_deviceReported(true);
    }
}

void Analytics::Report(const zx::Ref<zx::String>& eventName, bool hasValue, float value)
{
    const std::string name = zx::ToUtf8(eventName);
    // For a player with 12 runs and a best score of 25, "Scores" goes out as "Scores",
    // "SG_Begginer:Scores" and "RG_Normal:Scores". `hasValue` is separate from `value` because 0
    // is a value worth sending.
    for (const std::string& id : {name, std::string(SessionsGroupName(sg)) + ":" + name,
                                  std::string(RecordGroupName(rg)) + ":" + name})
        hasValue ? Plain(id, value) : Plain(id);
}

void Analytics::ReportDesign(zx::Ref<zx::String> eventName) { Report(eventName, false, 0.0f); }
void Analytics::ReportDesign(zx::Ref<zx::String> eventName, float eventValue) { Report(eventName, true, eventValue); }

void Analytics::OnBtn(zx::Ref<zx::String> btnName)
{
    instance->ReportDesign(Text("Button:" + zx::ToUtf8(btnName)));
}

void Analytics::OnFirstCraft() { instance->ReportDesign(Text("FirstCraft"), float(GameState::get_replayCnt())); }

void Analytics::OnCraft(int32_t count)
{
    instance->ReportDesign(Text("Craft"), float(GameState::get_replayCnt()));
    // Sent once, without group prefixes. The count is part of the name, so a count of 4 gives
    // "CraftFunnel:Quavel4" and each step can be counted by itself.
    Plain("CraftFunnel:Quavel" + std::to_string(count));
}

void Analytics::OnTryToCraft()
{
    // The first attempt carries the number of games played before it; clearing the flag sends
    // later attempts down the plain path.
    if (GameState::get_firstTimeTryToCraft())
    {
        instance->ReportDesign(Text("FirstTryToCraft"), float(GameState::get_replayCnt()));
        GameState::set_firstTimeTryToCraft(false);
        return;
    }
    instance->ReportDesign(Text("TryToCraft"));
}

void Analytics::OnHeadStart(int32_t count)
{
    // Zero means no head start was used. Other counts go into the name, so 3 is sent as
    // "HeadStart3" with the value 1.
    if (count == 0)
        return;
    instance->ReportDesign(Text("HeadStart" + std::to_string(count)), 1.0f);
}

void Analytics::OnDeath(float time, int32_t lastHighscore)
{
    const int32_t score = Scores::get_current();
    // The counters move before the groups are found, so the tenth run is already reported under
    // SG_Begginer.
    GameState::set_replayCnt(GameState::get_replayCnt() + 1);
    GameState::set_replayCntPerRG(GameState::get_replayCntPerRG() + 1);
    GameState::set_averageScores(GameState::get_averageScores() + float(score));
    sg = FindSessionsGroup();
    // The stored best score must already include this run; otherwise it equals `lastHighscore` and
    // no change of group is seen.
    rg = FindRecordGroup(GameState::get_highscore());
    const RecordGroup before = FindRecordGroup(lastHighscore);
    if (rg != before)
    {
        // Going from a best of 18 to 25 leaves RG_Noob for RG_Normal, and "RG_Noob:Sessions" is
        // sent with the runs spent in the old group, this one included. The count then starts
        // again at zero.
        Plain(std::string(RecordGroupName(before)) + ":Sessions", float(GameState::get_replayCntPerRG()));
        GameState::set_replayCntPerRG(0);
    }
    ReportDesign(Text("Scores"), float(score));
    ReportDesign(Text("SessionTime"), time);
    // `averageScores` holds a running sum, not an average. After every tenth run it is divided by
    // 10 and cleared: a sum of 150 is sent as 15.
    if (GameState::get_replayCnt() % 10 == 0)
    {
        ReportDesign(Text("AverageScores_Last10"), GameState::get_averageScores() / 10.0f);
        GameState::set_averageScores(0.0f);
    }
}

void Analytics::OnQuitOrPause(int32_t sessionsSinceStart)
{
    const int32_t played = GameState::get_replayCnt();
    // The bands do not overlap: 3 games send only the first event, 7 only the second, and 10 or
    // more send neither. The best score below works the same way.
    if (played < 5)
        Plain("QuitOn_ReplayLess5");
    else if (played < 10)
        Plain("QuitOn_ReplayLess10");
    const int32_t best = GameState::get_highscore();
    if (best < 5)
        Plain("QuitOn_HighscoreLess5");
    else if (best < 10)
        Plain("QuitOn_HighscoreLess10");
    instance->ReportDesign(Text("SessionsSinceStart"), float(sessionsSinceStart));
}

SessionsGroup Analytics::FindSessionsGroup()
{
    // The limits are exclusive and tested upwards, so 9 games is still SG_NewPlayer and 10 is
    // SG_Begginer.
    const int32_t played = GameState::get_replayCnt();
    if (played < 10)
        return SessionsGroup::SG_NewPlayer;
    if (played < 30)
        return SessionsGroup::SG_Begginer;
    if (played < 100)
        return SessionsGroup::SG_PreEngaged;
    if (played < 500)
        return SessionsGroup::SG_Engaged;
    return SessionsGroup::SG_HighlyEngaged;
}

RecordGroup Analytics::FindRecordGroup(int32_t highscore)
{
    // Takes the score as a parameter so that OnDeath can classify the old best as well as the new
    // one. A best of exactly 200 is already RG_Zelv.
    if (highscore < 10)
        return RecordGroup::RG_NewPlayer;
    if (highscore < 20)
        return RecordGroup::RG_Noob;
    if (highscore < 60)
        return RecordGroup::RG_Normal;
    if (highscore < 100)
        return RecordGroup::RG_NotBad;
    if (highscore < 200)
        return RecordGroup::RG_Pro;
    return RecordGroup::RG_Zelv;
}

int32_t Analytics::get_iOSVersion()
{
    // Kept as the game has it: one character counts, so "10.2" reads as 1.
    std::string system = zx::ToUtf8(api::SystemInfo::get_operatingSystem());
    // "iPhone OS 7.1" becomes "7.1" and gives 7. Text without the prefix is read from its own
    // first character. Each erase shortens the string, so the loop ends.
    const std::string prefix = "iPhone OS ";
    for (size_t at = system.find(prefix); at != std::string::npos; at = system.find(prefix))
        system.erase(at, prefix.size());
    if (system.empty() || system[0] < '0' || system[0] > '9')
        return 0;
    return system[0] - '0';
}

void RegisterAnalyticsClasses(const char* image)
{
    // These pairs repeat the enum and the name table by hand; a changed group has to be changed in
    // all three.
    zx::RegisterEnum<SessionsGroup>(image, "", "SessionsGroup",
                                    {{"SG_NewPlayer", 0}, {"SG_Begginer", 1}, {"SG_PreEngaged", 2},
                                     {"SG_Engaged", 3}, {"SG_HighlyEngaged", 4}});
    zx::RegisterEnum<RecordGroup>(image, "", "RecordGroup",
                                  {{"RG_NewPlayer", 0}, {"RG_Noob", 1}, {"RG_Normal", 2}, {"RG_NotBad", 3},
                                   {"RG_Pro", 4}, {"RG_Zelv", 5}});
    zx::RegisterClass<Analytics, zx::Object>(image, "", "Analytics");
}

} // namespace game
