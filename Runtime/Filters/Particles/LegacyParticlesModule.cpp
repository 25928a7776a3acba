// The legacy particle pass's module record: its one step of the player loop (also run once by the
// clean-up after a level load). It registers no class.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Filters/Particles/LegacyParticles.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterLegacyParticleClasses(ClassRegistrationContext&) {}

void LegacyParticlesUpdate()
{
    TimeManager* time = GetTimeManagerPtr();
    UpdateAllLegacyEmitters(time != nullptr ? time->GetDeltaTime() : 0.0f);
}
} // namespace

void RegisterEngineModule_LegacyParticles()
{
    RegisterModuleInfo({&RegisterLegacyParticleClasses, nullptr});
    GetModuleHooks().playerLoop[kPlayerLoopHookLegacyParticlesUpdate] = &LegacyParticlesUpdate;
}
