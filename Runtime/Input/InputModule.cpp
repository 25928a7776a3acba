// The input module's record: the time and input managers, and the pass's time and input steps.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Input/GUIEventManager.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Input/TouchTable.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
// Plugs time and input into the engine's hook tables: the class registration goes into a module
// record, and small adapters are stored as plain function pointers for the player loop, its
// queries and the engine steps. The adapters look up their manager on each call, so they can be
// installed before the managers exist; until then a step does nothing and a query answers false.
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

// False with no time manager, so a loop driven by this answer ends at once.
bool StepFixedTime()
{
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr && time->StepFixedTime();
}

// Time stands still below this scale: paused physics keeps its scene current instead of stepping.
bool TimeIsStopped()
{
    // A scale of 0 counts as stopped and 0.5 does not; with no time manager, time counts as
    // running.
    TimeManager* time = GetTimeManagerPtr();
    return time != nullptr && time->GetTimeScale() < 1e-6f;
}
void ProcessInput()
{
    if (InputManager* input = GetInputManagerPtr())
        input->ProcessInput();
}

void InputEndOfFrame()
{
    // Only this call depends on the manager; the GUI events are cleared either way.
    if (InputManager* input = GetInputManagerPtr())
        input->InputEndFrame();
    // No GUI event survives into the next frame.
    GetGUIEventManager().ClearEvents();
}

void ResetInputAxes()
{
    if (InputManager* input = GetInputManagerPtr())
        input->ResetInputAxes();
}

bool HasTextFieldInput()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetTextFieldInput();
}
} // namespace

// Each slot holds one function, so an assignment here replaces whatever the slot held before.
void RegisterEngineModule_Input()
{
    RegisterModuleInfo({&RegisterInputClasses, nullptr});
    ModuleHooks& hooks = GetModuleHooks();
    hooks.playerLoop[kPlayerLoopHookUpdateTime] = &UpdateTime;
    hooks.queries[kPlayerLoopQueryStepFixedTime] = &StepFixedTime;
    hooks.queries[kPlayerLoopQueryTimeIsStopped] = &TimeIsStopped;
    hooks.playerLoop[kPlayerLoopHookProcessInput] = &ProcessInput;
    hooks.playerLoop[kPlayerLoopHookInputEndOfFrame] = &InputEndOfFrame;
    hooks.playerLoop[kPlayerLoopHookResetInputAxes] = &ResetInputAxes;
    hooks.queries[kPlayerLoopQueryHasTextFieldInput] = &HasTextFieldInput;
    hooks.engineSteps[kEngineStepInputInit] = &InputInit;
    hooks.engineSteps[kEngineStepInputProcess] = &InputProcess;
    hooks.engineSteps[kEngineStepInputShutdown] = &InputShutdown;
    hooks.engineSteps[kEngineStepResetInput] = &ResetInput;
    hooks.engineSteps[kEngineStepResetInputAfterPause] = &ResetInputAfterPause;
}
