// The audio module's record: its classes, and the module interface through which the player loop,
// pause and level loading reach the sound system.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
class AudioModule : public IAudio
{
public:
    void SetPause(bool pause) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->SetPause(pause);
    }
    void FixedUpdate() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->FixedUpdate();
    }
    void Update() override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->Update();
    }
    // Movie textures do not exist on this platform yet.
    void StopVideoTextures() override {}
    void UpdateVideoTextures() override {}
    void PauseVideoTextures() override {}
    // Download clips need the web-request interface; until it exists no clip is made from one.
    AudioClip* CreateAudioClipFromWWW(WWW&, bool, bool, bool, int) override { return nullptr; }
    AudioClip* CreateAudioClipOGGFromWWW(WWW&) override { return nullptr; }
    bool IsFormatSupportedByPlatform(const std::string& extension) override
    {
        return AudioClip::IsFormatSupportedByPlatform(extension);
    }
    FMOD_DSP* GetOrCreateDSPFromCustomFilter(AudioFilter*) override { return nullptr; }
    AudioFilter* CreateAudioCustomFilter(MonoBehaviour*) override { return nullptr; }
    FMOD_DSP* GetDSPFromAudioCustomFilter(AudioFilter*) override { return nullptr; }
    void SetBypassOnDSP(FMOD_DSP* dsp, bool bypass) override
    {
        if (dsp)
            reinterpret_cast<FMOD::DSP*>(dsp)->setBypass(bypass);
    }
    void AudioManagerAwakeFromLoad(int awakeMode) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->AwakeFromLoad(static_cast<AwakeFromLoadMode>(awakeMode));
    }
};

AudioModule s_AudioModule;

void RegisterAudioModuleClasses(ClassRegistrationContext&)
{
    RegisterClass_AudioManager();
    RegisterClass_AudioClip();
    RegisterClass_AudioFilters();
}

void RegisterAudioModuleICalls()
{
}
} // namespace

void RegisterEngineModule_Audio()
{
    RegisterModuleInfo({&RegisterAudioModuleClasses, &RegisterAudioModuleICalls});
    SetIAudio(&s_AudioModule);
}
