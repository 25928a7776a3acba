// IAudio: what code outside the audio module may ask of it; null until the module registers.
#pragma once

#include <string>

class WWW;
class AudioClip;
class AudioFilter;
class MonoBehaviour;
struct FMOD_DSP;

class IAudio
{
public:
    virtual ~IAudio() {}
    virtual void SetPause(bool pause) = 0;
    virtual void FixedUpdate() = 0;
    virtual void Update() = 0;
    virtual void StopVideoTextures() = 0;
    virtual void UpdateVideoTextures() = 0;
    virtual void PauseVideoTextures() = 0;
    virtual AudioClip* CreateAudioClipFromWWW(WWW& request, bool threeD, bool stream, bool compressed,
                                              int soundType) = 0;
    virtual AudioClip* CreateAudioClipOGGFromWWW(WWW& request) = 0;
    virtual bool IsFormatSupportedByPlatform(const std::string& extension) = 0;
    virtual FMOD_DSP* GetOrCreateDSPFromCustomFilter(AudioFilter* filter) = 0;
    virtual AudioFilter* CreateAudioCustomFilter(MonoBehaviour* behaviour) = 0;
    virtual FMOD_DSP* GetDSPFromAudioCustomFilter(AudioFilter* filter) = 0;
    virtual void SetBypassOnDSP(FMOD_DSP* dsp, bool bypass) = 0;
    virtual void AudioManagerAwakeFromLoad(int awakeMode) = 0;
};

IAudio* GetIAudio();
void SetIAudio(IAudio* audio);
