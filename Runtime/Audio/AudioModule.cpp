// The audio module's record: its classes and the per-frame work of the sound system.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
void RegisterAudioModuleClasses(ClassRegistrationContext&)
{
    RegisterClass_AudioManager();
    RegisterClass_AudioClip();
}

void RegisterAudioModuleICalls()
{
}
} // namespace

void RegisterEngineModule_Audio()
{
    RegisterModuleInfo({&RegisterAudioModuleClasses, &RegisterAudioModuleICalls});
}
