// The audio module's record: its classes, and the module interface through which the player loop,
// pause, level loading, script behaviours and downloads reach the sound system.
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioEffectFilters.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/WWW.h"
#include "Runtime/Modules/ModuleRegistration.h"
#include "Runtime/Video/BaseVideoTexture.h"
#include "Runtime/Video/WebCamTexture.h"

namespace
{
// A new clip as scripts get one: an instance identifier, reset to its defaults.
AudioClip* NewAudioClip()
{
    AudioClip* clip = static_cast<AudioClip*>(
        Object::Produce(kAudioClipClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    if (clip)
        clip->Reset();
    return clip;
}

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
    void StopVideoTextures() override { BaseVideoTexture::StopVideoTextures(); }
    void UpdateVideoTextures() override { BaseVideoTexture::UpdateVideoTextures(); }
    void PauseVideoTextures() override { BaseVideoTexture::PauseVideoTextures(); }

    AudioClip* CreateAudioClipFromWWW(WWW& request, bool threeD, bool stream, bool compressed, int type) override
    {
        AudioClip* clip = NewAudioClip();
        if (!clip)
            return nullptr;
        clip->Set3D(threeD);
        if (!clip->InitStream(&request, stream, compressed, type))
        {
            DestroySingleObject(clip);
            return nullptr;
        }
        return clip;
    }

    AudioClip* CreateAudioClipOGGFromWWW(WWW& request) override
    {
        AudioClip* clip = NewAudioClip();
        if (!clip)
            return nullptr;
        const std::string url = request.GetUrl() ? request.GetUrl() : "";
        const size_t slash = url.find_last_of('/');
        clip->SetName((slash == std::string::npos ? url : url.substr(slash + 1)).c_str());
        if (!clip->SetAudioData(request.GetData(), request.GetSize(), false, false, AudioClip::kCompressedInMemory,
                                false, FMOD_SOUND_TYPE_OGGVORBIS, FMOD_SOUND_FORMAT_PCM16))
        {
            DestroySingleObject(clip);
            return nullptr;
        }
        return clip;
    }

    bool IsFormatSupportedByPlatform(const std::string& extension) override
    {
        return AudioClip::IsFormatSupportedByPlatform(extension);
    }

    FMOD::DSP* GetOrCreateDSPFromCustomFilter(AudioCustomFilter* filter) override
    {
        return filter ? filter->GetOrCreateDSP() : nullptr;
    }
    AudioCustomFilter* CreateAudioCustomFilter(DuruZizezodov* behaviour) override
    {
        return new AudioCustomFilter(behaviour);
    }
    FMOD::DSP* GetDSPFromAudioCustomFilter(AudioCustomFilter* filter) override
    {
        return filter ? filter->GetDSP() : nullptr;
    }
    void SetBypassOnDSP(FMOD::DSP* dsp, bool bypass) override
    {
        if (dsp)
            dsp->setBypass(bypass);
    }
    void AudioManagerAwakeFromLoad(int awakeMode) override
    {
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->AwakeFromLoad(static_cast<AwakeFromLoadMode>(awakeMode));
    }
    void DestroyAudioCustomFilter(AudioCustomFilter* filter) override { delete filter; }
};

AudioModule s_AudioModule;

// The player's class list: the manager, clips, the listener and source with their base, and the
// low-pass filter with its base. The zone and the other filters join through RegisterAudioClasses.
void RegisterAudioModuleClasses(ClassRegistrationContext&)
{
    RegisterClass_AudioManager();
    RegisterClass_AudioClip();
    RegisterClass_AudioListener();
    RegisterClass_AudioSource();
    RegisterClass_AudioFilters();
}

// The audio internal calls join the script API's one list.
void RegisterAudioModuleICalls()
{
}
} // namespace

void RegisterAudioClasses()
{
    RegisterClass_AudioManager();
    RegisterClass_AudioListener();
    RegisterClass_AudioSource();
    RegisterClass_AudioClip();
    RegisterClass_AudioEffectFilters();
    RegisterClass_AudioReverbZone();
    RegisterClass_AudioFilters();
    RegisterClass_WebCamTexture();
}

void RegisterEngineModule_Audio()
{
    RegisterModuleInfo({&RegisterAudioModuleClasses, &RegisterAudioModuleICalls});
    SetIAudio(&s_AudioModule);
}
