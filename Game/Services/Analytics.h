// The game's analytics: design events for the device, buttons, crafting, head starts, every run's outcome
// and quitting or pausing, most sent three times: plain and prefixed with the player's session group (by
// games played) and record group (by best score).
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"

namespace game
{

enum class SessionsGroup : int32_t
{
    SG_NewPlayer = 0,
    SG_Begginer = 1,
    SG_PreEngaged = 2,
    SG_Engaged = 3,
    SG_HighlyEngaged = 4,
};

enum class RecordGroup : int32_t
{
    RG_NewPlayer = 0,
    RG_Noob = 1,
    RG_Normal = 2,
    RG_NotBad = 3,
    RG_Pro = 4,
    RG_Zelv = 5,
};

class Analytics : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<Analytics>& b);
    // Sets `instance`, finds both groups and sends the start-up device events.
    void Ctor();

    static inline zx::Ref<Analytics> instance;

    // The event plain, then with the session group's and the record group's prefix.
    void ReportDesign(zx::Ref<zx::String> eventName);
    void ReportDesign(zx::Ref<zx::String> eventName, float eventValue);
    static void OnBtn(zx::Ref<zx::String> btnName);
    static void OnFirstCraft();
    static void OnCraft(int32_t count);
    static void OnTryToCraft();
    static void OnHeadStart(int32_t count);
    // After each run: `time` its length in seconds, `lastHighscore` the best score before it.
    void OnDeath(float time, int32_t lastHighscore);
    static void OnQuitOrPause(int32_t sessionsSinceStart);
    SessionsGroup FindSessionsGroup();
    RecordGroup FindRecordGroup(int32_t highscore);
    // The major system version: the first character after "iPhone OS ", 0 when it is no digit.
    static int32_t get_iOSVersion();

    SessionsGroup sg;
    RecordGroup rg;

private:
    void Report(const zx::Ref<zx::String>& eventName, bool hasValue, float value);
};

const char* SessionsGroupName(SessionsGroup group);
const char* RecordGroupName(RecordGroup group);
void RegisterAnalyticsClasses(const char* image);

} // namespace game
