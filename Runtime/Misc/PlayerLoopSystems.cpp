// PlayerLoopSystems: default steps and the process-wide choice of systems.
#include "Runtime/Misc/PlayerLoopSystems.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Platform/Zentrix/Collector.h"

// Supplies the default steps of a pass and holds the pointer to the systems in use. The time,
// delayed-call, preload and behaviour steps look for their managers on each call and do nothing,
// or return a neutral value, while these are absent, so a pass can run early in start-up.
void PlayerLoopSystems::UpdateTime()
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->Update();
}

bool PlayerLoopSystems::StepFixedTime()
{
    TimeManager* time = GetTimeManagerPtr();
    // False without a time manager, which ends the pass's fixed-step loop at once.
    return time != nullptr && time->StepFixedTime();
}

float PlayerLoopSystems::GetTimeScale()
{
    TimeManager* time = GetTimeManagerPtr();
    // The neutral scale of 1 keeps the pass from taking a missing time manager for a pause.
    return time != nullptr ? time->GetTimeScale() : 1.0f;
}

void PlayerLoopSystems::RunDelayedCalls(int modeMask)
{
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(modeMask);
}

void PlayerLoopSystems::UpdateStreamsAndPreload()
{
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->UpdatePreloading();
}

void PlayerLoopSystems::FixedBehaviourUpdate()
{
    if (BehaviourManagersExist())
        GetFixedBehaviourManager().Update();
}

void PlayerLoopSystems::BehaviourUpdate()
{
    if (BehaviourManagersExist())
        GetBehaviourManager().Update();
}

void PlayerLoopSystems::LateBehaviourUpdate()
{
    if (BehaviourManagersExist())
        GetLateBehaviourManager().Update();
}

void PlayerLoopSystems::UpdateManagerUpdate()
{
    if (BehaviourManagersExist())
        GetUpdateManager().Update();
}

void PlayerLoopSystems::SendMouseEvents()
{
    // No immediate-mode GUI in this build takes the mouse, so the scripts always get it.
    const int guiUsedMouse = 0;
    SendMouseEventsToScripts(guiUsedMouse);
}

void PlayerLoopSystems::EndOfFrameMaintenance()
{
    zx::Collector::Safepoint();
}

static PlayerLoopSystems s_DefaultSystems;
static PlayerLoopSystems* s_Systems = &s_DefaultSystems;

PlayerLoopSystems& GetPlayerLoopSystems()
{
    return *s_Systems;
}

void SetPlayerLoopSystems(PlayerLoopSystems* systems)
{
    // Only the pointer is stored, so the object must stay alive until it is replaced. A running
    // pass keeps the reference it fetched at its start, but PlayerRender fetches again.
    s_Systems = systems != nullptr ? systems : &s_DefaultSystems;
}
