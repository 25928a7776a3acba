// The game-code module's record: the delayed-call manager, and the pass's delayed-call steps.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterGameCodeClasses(ClassRegistrationContext&)
{
    RegisterClass_DelayedCallManager();
}

// The delayed-call modes the pass runs: 4 frame start, 1 fixed step, 2 after Update and LateUpdate,
// 32 end of frame.
template <int Mode>
void RunDelayedCalls()
{
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->Update(Mode);
}
} // namespace

void RegisterEngineModule_GameCode()
{
    RegisterModuleInfo({&RegisterGameCodeClasses, nullptr});
    ModuleHooks& hooks = GetModuleHooks();
    hooks.playerLoop[kPlayerLoopHookDelayedCallsFrameStart] = &RunDelayedCalls<4>;
    hooks.playerLoop[kPlayerLoopHookDelayedCallsFixedStep] = &RunDelayedCalls<1>;
    hooks.playerLoop[kPlayerLoopHookDelayedCallsAfterUpdate] = &RunDelayedCalls<2>;
    hooks.playerLoop[kPlayerLoopHookDelayedCallsEndOfFrame] = &RunDelayedCalls<32>;
}
