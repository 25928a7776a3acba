// The input module's record: the time manager, and the pass's time steps.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterInputClasses(ClassRegistrationContext&)
{
    RegisterClass_TimeManager();
    RegisterClass_InputManager();
}

void UpdateTime()
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->Update();
}

bool StepFixedTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr && time->StepFixedTime();
}

// Time stands still below this scale: paused physics keeps its scene current instead of stepping.
bool TimeIsStopped()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr && time->GetTimeScale() < 1e-6f;
}
} // namespace

void RegisterEngineModule_Input()
{
    RegisterModuleInfo({&RegisterInputClasses, nullptr});
    ModuleHooks& hooks = GetModuleHooks();
    hooks.playerLoop[kPlayerLoopHookUpdateTime] = &UpdateTime;
    hooks.queries[kPlayerLoopQueryStepFixedTime] = &StepFixedTime;
    hooks.queries[kPlayerLoopQueryTimeIsStopped] = &TimeIsStopped;
}
