// The particle system's module record: its two classes and its two steps of the player loop. The second
// step is shared with the renderers' update, which the filters module put in the slot: particles finish
// first, so the renderers see this frame's bounds.
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterParticleClasses(ClassRegistrationContext&)
{
    RegisterClass_ParticleSystem();
    RegisterClass_ParticleSystemRenderer();
}

PlayerLoopCallback s_RenderersUpdate = nullptr;

void ParticlesBeginUpdate()
{
    ParticleSystem::BeginUpdateAll();
}

void ParticlesEndUpdateAndRenderers()
{
    ParticleSystem::EndUpdateAll();
    if (s_RenderersUpdate != nullptr)
        s_RenderersUpdate();
}
} // namespace

void RegisterEngineModule_ParticleSystem()
{
    RegisterModuleInfo({&RegisterParticleClasses, nullptr});
    ModuleHooks& hooks = GetModuleHooks();
    hooks.playerLoop[kPlayerLoopHookParticlesBeginUpdate] = &ParticlesBeginUpdate;
    if (hooks.playerLoop[kPlayerLoopHookParticlesEndUpdateAndRenderers] != &ParticlesEndUpdateAndRenderers)
        s_RenderersUpdate = hooks.playerLoop[kPlayerLoopHookParticlesEndUpdateAndRenderers];
    hooks.playerLoop[kPlayerLoopHookParticlesEndUpdateAndRenderers] = &ParticlesEndUpdateAndRenderers;
}
