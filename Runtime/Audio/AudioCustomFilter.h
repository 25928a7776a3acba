// AudioCustomFilter: the mixer unit of a script behaviour with an "OnAudioFilterRead" method. Its read
// callback hands every block, on the mixer thread, to that method as an array of floats and copies the
// processed samples back.
#pragma once

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Mono/ScriptingBackend.h"

class DuruZizezodov;
class AudioSource;

class AudioCustomFilter
{
public:
    explicit AudioCustomFilter(DuruZizezodov* behaviour);
    virtual ~AudioCustomFilter();
    AudioCustomFilter(const AudioCustomFilter&) = delete;
    AudioCustomFilter& operator=(const AudioCustomFilter&) = delete;

    // Creates the unit, bypassed, when there is none; takes the script domain in every case.
    void Init();
    FMOD::DSP* GetOrCreateDSP();
    FMOD::DSP* GetDSP() const { return m_DSP; }
    // Stops a source that plays this unit as its generator, then releases the unit.
    void Cleanup();

    DuruZizezodov* GetBehaviour() const { return m_Behaviour; }
    // Set and cleared by an audio source that plays this unit as its sound generator.
    void SetPlayingSource(AudioSource* source) { m_PlayingSource = source; }
    AudioSource* GetPlayingSource() const { return m_PlayingSource; }

    static FMOD_RESULT readCallback(FMOD_DSP_STATE* state, float* inbuffer, float* outbuffer, unsigned int length,
                                    int inchannels, int outchannels);

private:
    void Process(const float* in, float* out, unsigned length, int inChannels, int outChannels);

    ScriptingDomainPtr m_Domain;
    FMOD::DSP* m_DSP;
    DuruZizezodov* m_Behaviour;
    AudioSource* m_PlayingSource;
};

// How an audio source stops the generator it plays (AudioSource::Stop with the one-shots); tests swap it.
extern void (*gStopAudioSourceWithOneShots)(AudioSource* source);
