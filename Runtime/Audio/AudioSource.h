// AudioSource: the component that plays clips at its game object's position. One main channel plays its
// clip (or a script filter's unit when it has no clip); one-shot channels are fire-and-forget plays of any
// clip. Every channel plays through the source's own dry and wet groups, so the filters of the game
// object act on all of them.
#pragma once

#include <atomic>
#include <list>

#include "Platform/AudioKit/AudioKit.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioListNode.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/AnimationCurve.h"

// Keeps a source's playback settings next to its live kit state: the main channel, the one-shot
// records and the two channel groups. Setters defined inline either store a value for later code
// to read, as with play-on-awake and rolloff mode, or store it and rerun SetupGroups, as with the
// three bypass flags. Loudness over distance reaches the mixer thread through one atomic float, so
// the rolloff callback needs neither the curves nor the distances. Scheduling state is a time and
// a start flag that are set separately, so callers must keep the two in step.
class AudioSource : public AudioBehaviour
{
public:
    typedef AudioBehaviour Super;

    // The mode is stored and passed as a plain int, so renumbering these would change the meaning
    // of numbers that callers already hold.
    enum RolloffMode
    {
        kRolloffLogarithmic = 0,
        kRolloffLinear = 1,
        kRolloffCustom = 2,
    };

    // Ties a playing channel to its clip, its own volume factor and the source that started it.
    // The pointers are raw and there is no destructor, so deleting a record neither stops the
    // channel nor frees the clip.
    struct OneShot
    {
        FMOD::Channel* channel;
        AudioClip* clip;
        float volumeScale;
        AudioSource* owner;
    };

    AudioSource(ObjectMemLabel label, ObjectCreationMode mode);
    ~AudioSource() override;
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kAudioSourceClassID; }
    int GetClassIDVirtualInternal() const override { return kAudioSourceClassID; }

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void Deactivate(Velto::DeactivateOperation operation) override;
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // 0 plays now; a negative time is a delay in seconds, a positive one an absolute time on the audio
    // clock (which stops while the manager is paused).
    void Play(double time = 0.0);
    // The clip is a reference, so callers must check for a missing clip before the call. The
    // default scale of 1 leaves the volume unchanged.
    void PlayOneShot(AudioClip& clip, float volumeScale = 1.0f);
    // The argument type picks the overload: an FMOD::Channel* selects the one below, while a
    // non-null pointer of an unrelated type would convert to bool and arrive here as true.
    void Stop(bool stopOneShots);
    void Stop(FMOD::Channel* channel);
    void Pause();
    void PauseOneShots();
    void ResumeOneShots();
    bool IsPlaying() const;
    bool IsPaused() const { return m_Paused; }
    void CorrectScheduledTimeAfterUnpause(uint64_t pausedTicks);
    void Cleanup();

    AudioClip* GetAudioClip() const { return m_AudioClip; }
    void SetAudioClip(AudioClip* clip);

    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    int GetPriority() const { return m_Priority; }
    void SetPriority(int priority);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    float GetPan() const { return m_Pan; }
    void SetPan(float pan);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetDopplerLevel(float level);
    void SetInsideConeAngle(float angle);
    void SetOutsideConeAngle(float angle);
    void SetOutsideConeVolume(float volume);
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    // Only stores the flag; setting it on a source that is already awake starts no playback by
    // itself.
    void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }
    int GetRolloffMode() const { return m_RolloffMode; }
    // The published attenuation is not recomputed here. If 0.5 was published under the old mode,
    // the mixer keeps reading 0.5 until the next publish.
    void SetRolloffMode(int mode) { m_RolloffMode = mode; }
    bool GetBypassEffects() const { return m_BypassEffects; }
    // The flag is written before the call so that SetupGroups runs with the new value in place;
    // swapped, it would run against the old one.
    void SetBypassEffects(bool bypass) { m_BypassEffects = bypass; SetupGroups(); }
    bool GetBypassListenerEffects() const { return m_BypassListenerEffects; }
    void SetBypassListenerEffects(bool bypass) { m_BypassListenerEffects = bypass; SetupGroups(); }
    bool GetBypassReverbZones() const { return m_BypassReverbZones; }
    void SetBypassReverbZones(bool bypass) { m_BypassReverbZones = bypass; SetupGroups(); }
    // Hands out the member itself, so edits to the curve take effect in place without passing
    // through a setter, and the reference is valid only while the source lives.
    AnimationCurve& GetCustomRolloffCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetCustomPanLevelCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetCustomSpreadCurve() { return m_SpreadCustomCurve; }

    void AssignProps();
    void SetupGroups();
    void TearDownGroups();
    void ApplyFilters();
    bool GetFilterComponents(std::vector<FMOD::DSP*>& filters, bool create) const;
    bool UpdateParameters(FMOD::Channel* channel, OneShot* oneShot = nullptr);
    void DoUpdate();
    // The attenuation at `distance` for this source's rolloff settings, in [0, 1].
    float CalculateVolumeModifierForDistance(float distance);
    // The attenuation the last parameter update published for the mixer.
    float GetPublishedAttenuation() const { return m_DistanceAttenuation.load(std::memory_order_relaxed); }

    FMOD::Channel* GetChannel() const { return m_Channel; }
    FMOD::ChannelGroup* GetDryGroup() const { return m_DryGroup; }
    FMOD::ChannelGroup* GetWetGroup() const { return m_WetGroup; }
    // The list can't be changed through this reference, but the records it points to can. Anyone
    // looping over it must not keep an iterator to an entry that is removed meanwhile.
    const std::list<OneShot*>& GetOneShots() const { return m_OneShots; }
    bool HasScheduledStart() const { return m_HasScheduledStartDelay; }
    bool GetIgnoreListenerPause() const { return m_IgnoreListenerPause; }

    AudioListNode<AudioSource>& GetNode() { return m_Node; }
    AudioListNode<AudioSource>& GetScheduledNode() { return m_ScheduledNode; }
    double GetScheduledTime() const { return m_ScheduledTime; }
    // Leaves m_HasScheduledStartDelay alone; a time set here does not by itself make
    // HasScheduledStart return true.
    void SetScheduledTime(double time) { m_ScheduledTime = time; }
    void SetHasScheduledStart(bool scheduled) { m_HasScheduledStartDelay = scheduled; }

    static AudioSource* GetAudioSourceFromChannel(FMOD::Channel* channel);
    // The kit's rolloff callback, on the mixer thread: reads only the published attenuation.
    static float rolloffCallback(FMOD_CHANNEL* channel, float distance);
    static void InitializeClass();

private:
    bool ManagerPausesChannels() const;
    void SetChannelMode3D(FMOD::Channel* channel) const;
    void ApplyPitch(FMOD::Channel* channel);
    void ApplyChannelSettings(FMOD::Channel* channel, float volume, bool loop);
    void RemoveFiltersAndLeaveManagerWhenSilent();
    void PublishAttenuation(const Vector3f& position);
    // The curve is a non-const reference although the method is const, so a const method of this
    // class can't pass one of the member curves to it.
    float EvaluateByDistance(AnimationCurve& curve, float distance) const;

    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_RolloffCustomCurve;
    float m_InsideConeAngle;
    float m_OutsideConeAngle;
    float m_OutsideConeVolume;
    int m_Priority;
    float m_DopplerLevel;
    float m_MinDistance;
    float m_MaxDistance;
    float m_Pan;
    float m_Pitch;
    float m_Volume;
    int m_RolloffMode;
    bool m_Loop;
    bool m_Mute;
    bool m_BypassEffects;
    bool m_BypassListenerEffects;
    bool m_BypassReverbZones;
    bool m_IgnoreListenerPause;
    PPtr<AudioClip> m_AudioClip;
    // Holds bare pointers: erasing an entry or clearing the list does not delete the OneShot.
    std::list<OneShot*> m_OneShots;
    AudioListNode<AudioSource> m_Node;
    AudioListNode<AudioSource> m_ScheduledNode;
    double m_ScheduledTime;
    // FMOD can invalidate a channel handle once its sound ends or a more important sound takes the
    // channel over, so a non-null pointer is no proof that anything is playing.
    FMOD::Channel* m_Channel;
    FMOD::ChannelGroup* m_DryGroup;
    FMOD::ChannelGroup* m_WetGroup;
    bool m_IgnoreListenerVolume;
    bool m_PlayOnAwake;
    bool m_HasScheduledStartDelay;
    bool m_HasScheduledEndDelay;
    int m_UpdateMode;
    Vector3f m_LastPosition;
    unsigned m_StartSample;
    bool m_Paused;
    FMOD::DSP* m_PlayedDSP;
    // Shared with the mixer thread. Relaxed order is enough because no other data depends on this
    // value: if it changes from 0.8 to 0.5, a reader gets one or the other, never a torn mix.
    std::atomic<float> m_DistanceAttenuation;
};

void RegisterClass_AudioSource();
