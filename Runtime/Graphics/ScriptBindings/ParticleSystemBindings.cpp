// Native bindings of `ParticleSystem`. Each waits for the particle jobs first (they may still run from the
// late update) and then resolves the script object again, since waiting may have let it be destroyed.
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

namespace
{
using ParticleSystemSelf = ReadOnlyScriptingObjectOfType<ParticleSystem>;
static_assert(kIsSinglePointerArgument<ParticleSystemSelf>);

ParticleSystem& SyncedSystem(ParticleSystemSelf self)
{
    self.GetReference();
    ParticleSystem::SyncJobs();
    return self.GetReference();
}

ScriptingBool ParticleSystem_Get_Custom_PropIsPlaying(ParticleSystemSelf self) { return SyncedSystem(self).IsPlaying(); }
void ParticleSystem_CUSTOM_Internal_Play(ParticleSystemSelf self) { SyncedSystem(self).Play(true); }
void ParticleSystem_CUSTOM_Internal_Stop(ParticleSystemSelf self) { SyncedSystem(self).Stop(); }
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Graphics/ScriptBindings/ParticleSystemInternalCalls.inc"
#undef INTERNAL_CALL
