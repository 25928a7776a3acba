// AudioManager: the sound system's global settings object and the owner of the mixer. It starts the
// audio kit, builds the fixed tree of output groups every sound plays through and reports every kit
// failure the same way.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioListNode.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3.h"

class WWW;
class AudioScriptBufferManager;
class AudioSource;
class AudioListener;
class AudioReverbZone;
namespace Velto
{
class GameObject;
}

class AudioManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;

    AudioManager(ObjectMemLabel label, ObjectCreationMode mode);
    ~AudioManager() override;
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kAudioManagerClassID; }
    int GetClassIDVirtualInternal() const override { return kAudioManagerClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    bool InitFMOD();
    void CloseFMOD();
    void ReloadFMODSounds();
    // True for success; otherwise keeps the kit's text and code as the last error and logs
    // `context` followed by that text.
    bool ValidateFMODResult(FMOD_RESULT result, const char* context);

    void Update();
    void FixedUpdate();
    void SetPause(bool pause);
    bool GetPause() const { return m_IsPaused; }

    FMOD::System* GetFMODSystem() const { return m_FMODSystem; }
    FMOD::ChannelGroup* GetMasterGroup() const { return m_ChannelGroup_FMODMaster; }
    FMOD::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVolume; }
    FMOD::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVolume; }

    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume) { m_Volume = volume; }
    float GetRolloffScale() const { return m_RolloffScale; }
    void SetRolloffScale(float scale) { m_RolloffScale = scale; }
    float GetSpeedOfSound() const { return m_SpeedOfSound; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    int GetSpeakerMode() const { return m_SpeakerMode; }
    void SetSpeakerMode(int mode) { m_SpeakerMode = mode; }
    int GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    int GetDSPBufferSize() const { return m_DSPBufferSize; }
    bool IsAudioDisabled() const { return m_DisableAudio; }

    const std::string& GetLastError() const { return m_LastErrorString; }
    int GetLastFMODErrorResult() const { return m_LastFMODErrorResult; }
    // Sound-creation paths report through their callers: they keep the error without a log line.
    void SetLastError(FMOD_RESULT result);

    // A clip's sound from a name or from bytes (per `mode`); null, with the last error kept, on failure.
    FMOD::Sound* CreateFMODSound(const void* nameOrData, FMOD_CREATESOUNDEXINFO exInfo, FMOD_MODE mode,
                                 bool useHardware);
    // A sound over a download's bytes, read through the clip's file callbacks; null, with the last error
    // kept, when the bytes do not open yet or are not audio.
    FMOD::Sound* CreateFMODSoundFromWWW(WWW* download, bool threeD, int type, int format, unsigned frequency,
                                        unsigned channels, bool streamWhileDownloading, bool keepCompressed);
    // The shared script sample arrays, made on first use (on the main thread).
    AudioScriptBufferManager* GetScriptBufferManager();
    AudioScriptBufferManager* GetScriptBufferManagerIfCreated() const { return m_ScriptBufferManager; }

    // A free channel for `sound`; paused when asked or while the manager is paused.
    FMOD::Channel* GetFreeFMODChannel(FMOD::Sound* sound, bool paused = false);

    // The member lists. A source is in the active or the paused list (never both) and, until the next
    // update sets its start, in the scheduled list.
    void ScheduleSource(AudioSource* source, double time);
    void AddAudioSource(AudioSource* source, bool paused);
    void RemoveAudioSource(AudioSource* source);
    void AddAudioListener(AudioListener* listener);
    void RemoveAudioListener(AudioListener* listener);
    // The listener added last, or null.
    AudioListener* GetAudioListener() const { return m_Listeners.back(); }
    void AddAudioReverbZone(AudioReverbZone* zone);
    void RemoveAudioReverbZone(AudioReverbZone* zone);
    const AudioList<AudioSource>& GetActiveSources() const { return m_Sources; }
    const AudioList<AudioSource>& GetPausedSources() const { return m_PausedSources; }
    const AudioList<AudioSource>& GetScheduledSources() const { return m_ScheduledSources; }
    const AudioList<AudioListener>& GetListeners() const { return m_Listeners; }
    const AudioList<AudioReverbZone>& GetReverbZones() const { return m_ReverbZones; }
    // Sets 3D listener 0 when the system exists.
    void UpdateListener(const Vector3f& position, const Vector3f& velocity, const Vector3f& up,
                        const Vector3f& forward);
    // 1 (fixed-time step) when the game object or an ancestor has a rigid body, else 2 (every frame).
    static int GetAutomaticUpdateMode(Velto::GameObject* gameObject);
    uint64_t GetAccumulatedPauseTicks() const { return m_AccPausedTicks; }

private:
    bool InitNormal();
    void InitScriptBufferManager();
    void ProcessScheduledSources();

    float m_Volume;
    float m_ActiveVolume;
    float m_RolloffScale;
    bool m_IsPaused;
    AudioList<AudioSource> m_Sources;
    AudioList<AudioSource> m_PausedSources;
    AudioList<AudioListener> m_Listeners;
    AudioList<AudioSource> m_ScheduledSources;
    float m_SpeedOfSound;
    float m_DopplerFactor;
    AudioList<AudioReverbZone> m_ReverbZones;
    FMOD::System* m_FMODSystem;
    FMOD::ChannelGroup* m_ChannelGroup_FMODMaster;
    FMOD::ChannelGroup* m_ChannelGroup_FX_IgnoreVolume;
    FMOD::ChannelGroup* m_ChannelGroup_FX_UseVolume;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVolume;
    FMOD::ChannelGroup* m_ChannelGroup_NoFX_UseVolume;
    int m_SpeakerMode;
    int m_ActiveSpeakerMode;
    FMOD_CAPS m_DriverCaps;
    int m_DriverSpeakerMode;
    int m_DSPBufferSize;
    std::string m_LastErrorString;
    int m_LastFMODErrorResult;
    AudioScriptBufferManager* m_ScriptBufferManager;
    uint64_t m_PauseStartTicks;
    uint64_t m_AccPausedTicks;
    bool m_DisableAudio;
};

AudioManager& GetAudioManager();
AudioManager* GetAudioManagerPtr();

void RegisterClass_AudioManager();
