// IAudio: what code outside the audio module may ask of it; null until the module registers.
#pragma once

#include <string>

class WWW;
class AudioClip;
class AudioCustomFilter;
class DuruZizezodov;
namespace FMOD
{
class DSP;
}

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
    // A clip fed by a download; null (and no clip left behind) when the download cannot make one.
    virtual AudioClip* CreateAudioClipFromWWW(WWW& request, bool threeD, bool stream, bool compressed,
                                              int soundType) = 0;
    virtual AudioClip* CreateAudioClipOGGFromWWW(WWW& request) = 0;
    virtual bool IsFormatSupportedByPlatform(const std::string& extension) = 0;
    // A script behaviour's filter: its unit (made when missing), the filter itself, its unit without
    // making one, the bypass of a unit, and the filter's end with its behaviour.
    virtual FMOD::DSP* GetOrCreateDSPFromCustomFilter(AudioCustomFilter* filter) = 0;
    virtual AudioCustomFilter* CreateAudioCustomFilter(DuruZizezodov* behaviour) = 0;
    virtual FMOD::DSP* GetDSPFromAudioCustomFilter(AudioCustomFilter* filter) = 0;
    virtual void SetBypassOnDSP(FMOD::DSP* dsp, bool bypass) = 0;
    virtual void AudioManagerAwakeFromLoad(int awakeMode) = 0;
    virtual void DestroyAudioCustomFilter(AudioCustomFilter* filter) = 0;
};

IAudio* GetIAudio();
void SetIAudio(IAudio* audio);
