// The procedural module's record: no classes (the kit is absent, so no data file may make them), only
// the generator's steps in the player loop, the preload manager and level loading. Each asks for the
// generator first, and on this platform there never is one.
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"

namespace
{
void UpdateSubstances()
{
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->Update(false);
}

void IntegrateSubstances(bool force)
{
    SubstanceSystem* system = GetSubstanceSystemPtr();
    if (system != nullptr && !system->AreIntegratingQueuesEmpty())
        system->Update(force);
}

void CountSubstanceLoad()
{
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->AddLoadInProgress();
}

void WaitForSubstances()
{
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->WaitFinished(nullptr);
}
} // namespace

void RegisterEngineModule_Procedural()
{
    ModuleHooks& hooks = GetModuleHooks();
    hooks.playerLoop[kPlayerLoopHookUpdateSubstances] = &UpdateSubstances;
    hooks.engineSteps[kEngineStepIntegrateSubstances] = [] { IntegrateSubstances(false); };
    hooks.engineSteps[kEngineStepIntegrateSubstancesForced] = [] { IntegrateSubstances(true); };
    hooks.engineSteps[kEngineStepCountSubstanceLoad] = &CountSubstanceLoad;
    hooks.engineSteps[kEngineStepWaitForSubstances] = &WaitForSubstances;
}
