// AudioSource: playing, scheduling, one-shots, the per-channel settings, the source's group pair and
// filter chain, and the 3D parameters fed each frame (or fixed step) to its channels.
#include "Runtime/Audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IPhysics.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Serialize/TransferMathTypes.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Plays one main channel (m_Channel) plus any number of one-shots, each with its own record and
// channel. All of them enter m_DryGroup, which normally feeds m_WetGroup, where the filters sit,
// and then one of the manager's groups; SetupGroups builds that route and must run before a
// channel is placed. Setters store a value and push it to the live channels. DoUpdate drops
// finished channels and feeds the others position, velocity and curve values, and publishes the
// attenuation that the rolloff callback reads.
AudioManager* RunningAudioManager()
{
    AudioManager* manager = GetAudioManagerPtr();
    return manager && manager->GetFMODSystem() ? manager : nullptr;
}

void LogKitFailure(FMOD_RESULT result)
{
    // With no manager the result is dropped, so this can be used during shutdown.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->ValidateFMODResult(result, "");
}

// A value that is not a number takes the default, then the range applies.
float SourceClamp(float value, float low, float high, float fallback)
{
    if (std::isnan(value))
        value = fallback;
    return std::min(std::max(value, low), high);
}

void SourceCurveDefault(AnimationCurve& curve, std::initializer_list<std::pair<float, float>> keys)
{
    // An empty curve receives the default keys, a curve with one key has its value limited to 0 to
    // 1, and a curve with two or more keys is left as the user drew it.
    if (curve.GetKeyCount() == 0)
        for (const auto& key : keys)
            curve.AddKey(AnimationCurve::Keyframe(key.first, key.second, 0.0f, 0.0f));
    else if (curve.GetKeyCount() == 1)
    {
        AnimationCurve::Keyframe key = curve.GetKey(0);
        key.value = SourceClamp(key.value, 0.0f, 1.0f, 0.0f);
        // Assign takes a begin and end pointer, so this replaces the key list with the one
        // corrected key.
        curve.Assign(&key, &key + 1);
    }
}

// A OneShot comes from new and holds pointers, so the lowest bit of its address is zero and free
// to carry this mark. It tells a one-shot's record from a plain AudioSource pointer in a channel's
// user data.
const uintptr_t kOneShotTag = 1;
} // namespace

AudioSource::AudioSource(ObjectMemLabel label, ObjectCreationMode mode)
    : AudioBehaviour(label, mode), m_InsideConeAngle(360.0f), m_OutsideConeAngle(360.0f), m_OutsideConeVolume(1.0f),
      m_Priority(128), m_DopplerLevel(1.0f), m_MinDistance(1.0f), m_MaxDistance(500.0f), m_Pan(0.0f), m_Pitch(1.0f),
      m_Volume(1.0f), m_RolloffMode(kRolloffLogarithmic), m_Loop(false), m_Mute(false), m_BypassEffects(false),
      m_BypassListenerEffects(false), m_BypassReverbZones(false), m_IgnoreListenerPause(false), m_Node(this),
      m_ScheduledNode(this), m_ScheduledTime(0.0), m_Channel(nullptr), m_DryGroup(nullptr), m_WetGroup(nullptr),
      m_IgnoreListenerVolume(false), m_PlayOnAwake(true), m_HasScheduledStartDelay(false),
      m_HasScheduledEndDelay(false), m_UpdateMode(0), m_LastPosition(Vector3f::zero), m_StartSample(0),
      m_Paused(true), m_PlayedDSP(nullptr), m_DistanceAttenuation(1.0f)
{
    for (AnimationCurve* curve : {&m_PanLevelCustomCurve, &m_SpreadCustomCurve, &m_RolloffCustomCurve})
    {
        curve->SetPreInfinity(2);
        curve->SetPostInfinity(2);
    }
    SourceCurveDefault(m_RolloffCustomCurve, {{0.0f, 1.0f}, {1.0f, 0.0f}});
    SourceCurveDefault(m_PanLevelCustomCurve, {{0.0f, 1.0f}});
    SourceCurveDefault(m_SpreadCustomCurve, {{0.0f, 0.0f}});
    // On the loading thread the sound system is not touched; AwakeFromLoad makes the same
    // AssignProps call later.
    if (mode != kCreateOnLoadingThread && RunningAudioManager())
        AssignProps();
}

AudioSource::~AudioSource()
{
    // The game object and its other components may already be gone in a batch destruction, so only
    // this source's own channels and records are let go here.
    if (m_Channel)
        m_Channel->stop();
    m_Channel = nullptr;
    for (OneShot* oneShot : m_OneShots)
    {
        // The channel's user data points at this record, so the channel is stopped before the
        // record is deleted.
        oneShot->channel->stop();
        delete oneShot;
    }
    m_OneShots.clear();
    if (m_PlayedDSP)
    {
        void* userData = nullptr;
        // The custom filter holds a pointer back to this source, which must be cleared before the
        // source is gone.
        if (m_PlayedDSP->getUserData(&userData) == FMOD_OK && userData)
            static_cast<AudioCustomFilter*>(userData)->SetPlayingSource(nullptr);
        m_PlayedDSP = nullptr;
    }
    TearDownGroups();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioSource(this);
    // Both nodes are unlinked even when there is no manager, so no list keeps a pointer into a
    // deleted source.
    m_Node.RemoveFromList();
    m_ScheduledNode.RemoveFromList();
}

bool AudioSource::ManagerPausesChannels() const
{
    AudioManager* manager = GetAudioManagerPtr();
    // A global pause holds this source's channels unless the source opted out. Each place that
    // starts or resumes a channel asks here, so a sound started during the pause stays held.
    return manager && manager->GetPause() && !m_IgnoreListenerPause;
}

void AudioSource::Reset()
{
    Super::Reset();
    m_InsideConeAngle = 360.0f;
    m_OutsideConeAngle = 360.0f;
    m_OutsideConeVolume = 1.0f;
    m_Priority = 128;
    m_DopplerLevel = 1.0f;
    m_MinDistance = 1.0f;
    m_MaxDistance = 500.0f;
    m_Pan = 0.0f;
    m_Pitch = 1.0f;
    m_Volume = 1.0f;
    m_RolloffMode = kRolloffLogarithmic;
    m_Loop = m_Mute = m_BypassEffects = m_BypassListenerEffects = m_BypassReverbZones = false;
    m_PlayOnAwake = true;
    // SourceCurveDefault fills only curves without keys, so emptying them here makes the
    // CheckConsistency call below restore the default shapes.
    for (AnimationCurve* curve : {&m_PanLevelCustomCurve, &m_SpreadCustomCurve, &m_RolloffCustomCurve})
        curve->RemoveKeys(0, curve->GetKeyCount());
    CheckConsistency();
}

void AudioSource::CheckConsistency()
{
    Super::CheckConsistency();
    m_Volume = SourceClamp(m_Volume, 0.0f, 1.0f, 1.0f);
    m_Priority = std::clamp(m_Priority, 0, 255);
    m_Pitch = SourceClamp(m_Pitch, -3.0f, 3.0f, 1.0f);
    m_DopplerLevel = SourceClamp(m_DopplerLevel, 0.0f, 5.0f, 1.0f);
    m_Pan = SourceClamp(m_Pan, -1.0f, 1.0f, 0.0f);
    // std::max would hand a NaN back, since NaN < 0 is false, so it has to be replaced before the
    // lower bound is applied.
    if (std::isnan(m_MinDistance))
        m_MinDistance = 1.0f;
    m_MinDistance = std::max(m_MinDistance, 0.0f);
    if (std::isnan(m_MaxDistance))
        m_MaxDistance = 500.0f;
    // A minimum of 1 gives a maximum of at least about 1.000001, which keeps the divisor of the
    // linear rolloff above zero. At large distances so small a step is lost in rounding, and the
    // rolloff code covers a zero gap itself.
    m_MaxDistance = std::max(m_MaxDistance, m_MinDistance + 0.000001f);
    SourceCurveDefault(m_RolloffCustomCurve, {{0.0f, 1.0f}, {1.0f, 0.0f}});
    SourceCurveDefault(m_PanLevelCustomCurve, {{0.0f, 1.0f}});
    SourceCurveDefault(m_SpreadCustomCurve, {{0.0f, 0.0f}});
}

void AudioSource::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Velto::GameObject* go = GetGameObjectPtr();
    const bool active = go && go->IsActive();
    if (active)
        SetupGroups();
    AssignProps();
    // Without this the first velocity would be measured from the origin: an object placed at x =
    // 100 would seem to cover 100 units in one step and give a loud Doppler jump.
    if (active && (mode == kDidLoadFromDisk || mode == kInstantiateOrCreateFromCodeAwakeFromLoad ||
                   mode == kActivateAwakeFromLoad))
        m_LastPosition = go->GetTransform().GetPosition();
    Super::AwakeFromLoad(mode);
}

void AudioSource::AddToManager()
{
    // The IsPlaying test keeps a sound that script code has already started from being cut off and
    // begun again.
    if (m_PlayOnAwake && IsWorldPlaying() && !IsPlaying() && IsActive() && GetEnabled())
        Play(0.0);
}

void AudioSource::RemoveFromManager()
{
    Stop(true);
}

void AudioSource::Deactivate(Velto::DeactivateOperation operation)
{
    if (static_cast<int>(operation) == 1)
        return;
    Super::Deactivate(operation);
    TearDownGroups();
}

void AudioSource::Update()
{
    // 0 means not decided yet. Whichever of Update and FixedUpdate runs first asks the manager,
    // and the answer is kept: 2 feeds the channels each frame, 1 each fixed step. Only one of the
    // two does the work, so the velocity is measured over a single kind of step.
    if (m_UpdateMode == 0)
        m_UpdateMode = AudioManager::GetAutomaticUpdateMode(GetGameObjectPtr());
    if (m_UpdateMode == 2)
        DoUpdate();
}

void AudioSource::FixedUpdate()
{
    if (m_UpdateMode == 0)
        m_UpdateMode = AudioManager::GetAutomaticUpdateMode(GetGameObjectPtr());
    if (m_UpdateMode == 1)
        DoUpdate();
}

// ---- Playing ----

void AudioSource::SetChannelMode3D(FMOD::Channel* channel) const
{
    AudioClip* clip = m_AudioClip;
    // Without a clip there is nothing to tell 2D from 3D, so the mode is left alone; Play sets it
    // itself when a filter is the sound source.
    if (!channel || !clip)
        return;
    // Every channel uses the custom rolloff, so the source's own attenuation is the only one applied.
    channel->setMode(clip->Get3D() ? (FMOD_3D | FMOD_3D_CUSTOMROLLOFF) : FMOD_2D);
}

// A time of 0 starts now and any other value is handed to the manager as a scheduled start. The
// call has three outcomes: a paused channel resumes, a running one is stopped and replaced, and
// with no channel a new one is made from the clip or from a custom filter.
void AudioSource::Play(double time)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager || manager->IsAudioDisabled())
        return;
    if (!GetEnabled() || !IsActive())
    {
        VELTO_LOG("Can not play a disabled audio source", kScriptingWarning, GetInstanceID());
        return;
    }
    SetupGroups();
    AudioClip* clip = m_AudioClip;
    // Returning here leaves a channel that is already playing untouched.
    if (clip && !clip->ReadyToPlay())
        return;

    if (m_Channel)
    {
        m_Channel->setChannelGroup(m_DryGroup);
        bool channelPaused = false;
        // A resumed channel goes on from where it stood: neither m_StartSample nor the time
        // argument is used on this path.
        if (m_Channel->getPaused(&channelPaused) == FMOD_OK && channelPaused)
        {
            // Settings may have changed while the channel was held, so they are pushed again
            // before it is let go.
            AssignProps();
            m_Paused = false;
            const bool paused = ManagerPausesChannels();
            // A start still waiting for the manager's update stays held until the delay is set there.
            m_Channel->setPaused(paused || m_ScheduledNode.IsInList());
            SetChannelMode3D(m_Channel);
            manager->AddAudioSource(this, paused);
            return;
        }
        // Clears m_Channel, so the block below makes a new one. One-shots go on playing.
        Stop(false);
    }

    if (!m_Channel)
    {
        if (clip)
            m_Channel = clip->CreateChannel();
        else
        {
            // With no clip, the first filter on the game object can generate the sound itself.
            // Units are created if needed, because the object may not have played before.
            std::vector<FMOD::DSP*> filters;
            GetFilterComponents(filters, true);
            void* userData = nullptr;
            // Only the first unit counts, and non-null user data is what marks it as belonging to
            // a custom filter. A later custom filter behind an ordinary one is not picked.
            if (!filters.empty() && filters[0]->getUserData(&userData) == FMOD_OK && userData)
            {
                AudioCustomFilter* custom = static_cast<AudioCustomFilter*>(userData);
                custom->SetPlayingSource(this);
                // Set before ApplyFilters runs further down, which skips this unit; otherwise the
                // unit would be both the source of the sound and an effect on it.
                m_PlayedDSP = filters[0];
                // The unit may still sit in the filter chain, so it is taken out before it is
                // played as a source.
                LogKitFailure(m_PlayedDSP->remove());
                // The true argument starts the channel paused, so no sound leaves it before the
                // settings below are in place.
                LogKitFailure(manager->GetFMODSystem()->playDSP(FMOD_CHANNEL_FREE, m_PlayedDSP, true, &m_Channel));
                if (m_Channel)
                    m_Channel->setMode(FMOD_3D | FMOD_3D_CUSTOMROLLOFF);
            }
            else if (!filters.empty())
            {
                Velto::GameObject* go = GetGameObjectPtr();
                VELTO_LOG(Format("Only custom filters can be played. Please add a custom filter or an "
                                           "audioclip to the audiosource (%s).",
                                 go ? go->GetName() : ""),
                          kScriptingWarning, GetInstanceID());
            }
        }
    }
    if (!m_Channel)
        return;

    m_Channel->setChannelGroup(m_DryGroup);
    ApplyFilters();
    // The plain pointer has its lowest bit clear, which is how GetAudioSourceFromChannel knows the
    // main channel from a one-shot.
    m_Channel->setUserData(this);
    AssignProps();
    // Runs before the channel is released below, so the first block is placed and attenuated for
    // the current position, not for that of an earlier sound.
    UpdateParameters(m_Channel);
    m_Channel->setPosition(m_StartSample, FMOD_TIMEUNIT_PCM);
    manager->ScheduleSource(this, time);
    m_Paused = false;
    const bool paused = ManagerPausesChannels();
    // A scheduled start keeps the channel held until the manager's next update has set its delay, so no
    // block is mixed before the start.
    m_Channel->setPaused(paused || time != 0.0);
    manager->AddAudioSource(this, paused);
}

// Each call adds a channel of its own, so one-shots overlap one another and leave m_Channel alone.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager || manager->IsAudioDisabled())
        return;
    if (!GetEnabled() || !IsActive())
    {
        VELTO_LOG("Can not play a disabled audio source", kScriptingWarning, GetInstanceID());
        return;
    }
    SetupGroups();
    OneShot* oneShot = new OneShot{nullptr, &clip, volumeScale, this};
    oneShot->channel = clip.CreateChannel();
    ApplyFilters();
    if (!oneShot->channel)
    {
        delete oneShot;
        return;
    }
    // An address ending in 0 is stored ending in 1; the reader clears that bit before using the
    // pointer.
    oneShot->channel->setUserData(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(oneShot) | kOneShotTag));
    oneShot->channel->setChannelGroup(m_DryGroup);
    const Vector3f position = GetGameObject().GetTransform().GetPosition();
    const FMOD_VECTOR pos = {position.x, position.y, position.z};
    // A one-shot starts with a position only; its velocity arrives with the first DoUpdate.
    oneShot->channel->set3DAttributes(&pos, nullptr);
    if (clip.Get3D())
        oneShot->channel->setMode(FMOD_3D | FMOD_3D_CUSTOMROLLOFF);
    // The rolloff callback returns the last published value, which may be old if the source has
    // been silent, so a fresh one is stored before the channel is released.
    PublishAttenuation(position);
    m_OneShots.push_back(oneShot);
    // Must follow the push_back, because AssignProps reaches one-shots through m_OneShots. A
    // source volume of 0.5 and a scale of 0.5 give this channel 0.25.
    AssignProps();
    const bool paused = ManagerPausesChannels();
    oneShot->channel->setPaused(paused);
    manager->AddAudioSource(this, paused);
}

void AudioSource::RemoveFiltersAndLeaveManagerWhenSilent()
{
    // The filters are shared by all channels of the source, so they stay in place while any one of
    // them is left.
    if (m_Channel || !m_OneShots.empty())
        return;
    std::vector<FMOD::DSP*> filters;
    // Asks for existing units only; creating one just to remove it would be wasted work.
    GetFilterComponents(filters, false);
    for (FMOD::DSP* dsp : filters)
        LogKitFailure(dsp->remove());
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->RemoveAudioSource(this);
}

void AudioSource::Stop(bool stopOneShots)
{
    // The scheduled times belonged to the channel being stopped, so a later unpause must not shift
    // them on a new one.
    m_HasScheduledStartDelay = m_HasScheduledEndDelay = false;
    if (m_Channel)
        m_Channel->stop();
    m_Channel = nullptr;
    if (stopOneShots)
    {
        for (OneShot* oneShot : m_OneShots)
        {
            oneShot->channel->stop();
            delete oneShot;
        }
        m_OneShots.clear();
    }
    if (m_PlayedDSP)
    {
        m_PlayedDSP->remove();
        void* userData = nullptr;
        if (m_PlayedDSP->getUserData(&userData) == FMOD_OK && userData)
            static_cast<AudioCustomFilter*>(userData)->SetPlayingSource(nullptr);
        m_PlayedDSP = nullptr;
    }
    // Comes last because it tests m_Channel and m_OneShots, which must already show what is left.
    RemoveFiltersAndLeaveManagerWhenSilent();
}

void AudioSource::Stop(FMOD::Channel* channel)
{
    if (!channel)
        return;
    if (channel == m_Channel)
    {
        // Goes through the full stop so that a played filter is released too, but spares the
        // one-shots.
        Stop(false);
        return;
    }
    for (auto it = m_OneShots.begin(); it != m_OneShots.end(); ++it)
    {
        if ((*it)->channel != channel)
            continue;
        channel->stop();
        delete *it;
        // The erase invalidates the iterator, so the method returns without stepping on. A channel
        // belongs to one record, so there is nothing more to find.
        m_OneShots.erase(it);
        RemoveFiltersAndLeaveManagerWhenSilent();
        return;
    }
}

void AudioSource::Pause()
{
    // m_Paused records that this source was paused by its own call. The channel's paused state can
    // also come from the global pause or a pending start, so the two are kept apart.
    m_Paused = true;
    if (m_Channel)
        m_Channel->setPaused(true);
}

void AudioSource::PauseOneShots()
{
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->setPaused(true);
}

void AudioSource::ResumeOneShots()
{
    // One-shots stay held if the global pause still applies to this source.
    const bool paused = ManagerPausesChannels();
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->setPaused(paused);
}

bool AudioSource::IsPlaying() const
{
    if (!m_Channel)
        return false;
    bool paused = false;
    // The query doubles as a test of the handle: a channel the kit has ended fails it and counts
    // as not playing.
    if (m_Channel->getPaused(&paused) != FMOD_OK)
        return false;
    // A source that was started and not paused by its own Pause counts as playing, even while the
    // global pause or a scheduled start holds its channel.
    if (!m_Paused)
        return true;
    bool playing = false;
    m_Channel->isPlaying(&playing);
    return playing && !paused;
}

// Moves the pending start and end later by the length of the pause: a start at tick 48000 after a
// pause of 24000 becomes 72000.
void AudioSource::CorrectScheduledTimeAfterUnpause(uint64_t pausedTicks)
{
    if (!m_Channel)
        return;
    const std::pair<bool, FMOD_DELAYTYPE> delays[] = {{m_HasScheduledStartDelay, FMOD_DELAYTYPE_DSPCLOCK_START},
                                                      {m_HasScheduledEndDelay, FMOD_DELAYTYPE_DSPCLOCK_END}};
    for (const auto& [scheduled, type] : delays)
    {
        unsigned hi = 0, lo = 0;
        // A delay that was never scheduled is skipped, so an unset time is not turned into a real
        // one.
        if (!scheduled || m_Channel->getDelay(type, &hi, &lo) != FMOD_OK)
            continue;
        // The kit keeps the clock as two 32-bit halves. Adding in 64 bits carries between them:
        // high 0, low 0xFFFFFFFF plus 1 tick becomes high 1, low 0.
        const uint64_t moved = ((uint64_t(hi) << 32) | lo) + pausedTicks;
        m_Channel->setDelay(type, unsigned(moved >> 32), unsigned(moved & 0xFFFFFFFFu));
    }
}

void AudioSource::Cleanup()
{
    // Stopping comes first, so the units are out of the chain before the components clean them up,
    // and the groups go last, when no channel of this source uses them.
    Stop(true);
    if (Velto::GameObject* go = GetGameObjectPtr())
    {
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            Velto::Component* component = go->GetComponentPtrAtIndex(i);
            if (!component)
                continue;
            if (component->IsDerivedFrom(kAudioFilterClassID))
                static_cast<AudioFilter*>(component)->Cleanup();
            else if (component->IsDerivedFrom(kDuruZizezodovClassID))
                if (AudioCustomFilter* filter = static_cast<DuruZizezodov*>(component)->GetAudioCustomFilter())
                    filter->Cleanup();
        }
    }
    TearDownGroups();
}

void AudioSource::SetAudioClip(AudioClip* clip)
{
    // Compares instance IDs, with 0 for no clip, so setting the same clip again does not interrupt
    // the sound.
    if (m_AudioClip.GetInstanceID() == (clip ? clip->GetInstanceID() : 0))
        return;
    Stop(true);
    m_AudioClip = clip;
}

// ---- Settings ----

void AudioSource::ApplyChannelSettings(FMOD::Channel* channel, float volume, bool loop)
{
    channel->set3DConeSettings(m_InsideConeAngle, m_OutsideConeAngle, m_OutsideConeVolume);
    channel->set3DDopplerLevel(m_DopplerLevel);
    ApplyPitch(channel);
    channel->setPriority(m_Priority);
    channel->set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
    channel->setPan(m_Pan);
    channel->setVolume(volume);
    // Passes only the loop choice; the 2D or 3D part of the mode is set separately by
    // SetChannelMode3D.
    channel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    channel->setMute(m_Mute);
}

void AudioSource::AssignProps()
{
    // Repeating the routing here is how a changed bypass flag reaches the groups and the channels.
    SetupGroups();
    if (m_Channel)
    {
        ApplyChannelSettings(m_Channel, m_Volume, m_Loop);
        SetChannelMode3D(m_Channel);
    }
    // One-shots take the source's settings, with their own scale on the volume, and never loop.
    for (OneShot* oneShot : m_OneShots)
        ApplyChannelSettings(oneShot->channel, m_Volume * oneShot->volumeScale, false);
}

void AudioSource::SetVolume(float volume)
{
    // The present volume is the fallback, so a NaN changes nothing, while 1.7 becomes 1.
    m_Volume = SourceClamp(volume, 0.0f, 1.0f, m_Volume);
    if (m_Channel)
        m_Channel->setVolume(m_Volume);
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->setVolume(m_Volume * oneShot->volumeScale);
}

void AudioSource::ApplyPitch(FMOD::Channel* channel)
{
    FMOD::Sound* sound = nullptr;
    float frequency = 0.0f;
    if (channel->getCurrentSound(&sound) == FMOD_OK && sound &&
        sound->getDefaults(&frequency, nullptr, nullptr, nullptr) == FMOD_OK)
        channel->setFrequency(m_Pitch * frequency);
}

void AudioSource::SetPitch(float pitch)
{
    // Infinity and NaN are refused instead of limited, so the field and the channels keep the last
    // good pitch.
    if (std::isinf(pitch))
    {
        VELTO_LOG("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!", kError, GetInstanceID());
        return;
    }
    if (std::isnan(pitch))
    {
        VELTO_LOG("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", kError, GetInstanceID());
        return;
    }
    m_Pitch = pitch;
    if (m_Channel)
        ApplyPitch(m_Channel);
    for (OneShot* oneShot : m_OneShots)
        ApplyPitch(oneShot->channel);
}

void AudioSource::SetPriority(int priority)
{
    m_Priority = std::clamp(priority, 0, 255);
    if (m_Channel)
        m_Channel->setPriority(m_Priority);
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->setPriority(m_Priority);
}

void AudioSource::SetMinDistance(float distance)
{
    m_MinDistance = std::max(distance, 0.0f);
    if (m_Channel)
        m_Channel->set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

void AudioSource::SetMaxDistance(float distance)
{
    // The current minimum is the floor, so order matters when the range moves down: going from
    // 10..20 to 1..5, set the minimum first, or the maximum stops at 10.
    m_MaxDistance = std::max(distance, m_MinDistance);
    if (m_Channel)
        m_Channel->set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->set3DMinMaxDistance(m_MinDistance, m_MaxDistance);
}

void AudioSource::SetPan(float pan)
{
    m_Pan = SourceClamp(pan, -1.0f, 1.0f, m_Pan);
    if (m_Channel)
        m_Channel->setPan(m_Pan);
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->setPan(m_Pan);
}

void AudioSource::SetLoop(bool loop)
{
    m_Loop = loop;
    if (m_Channel)
        m_Channel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    // One-shots are kept unlooped whatever the flag says; a looping one would never end, and
    // DoUpdate would never free its record.
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->setMode(FMOD_LOOP_OFF);
}

void AudioSource::SetMute(bool mute)
{
    m_Mute = mute;
    if (m_Channel)
        m_Channel->setMute(mute);
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->setMute(mute);
}

void AudioSource::SetDopplerLevel(float level)
{
    m_DopplerLevel = SourceClamp(level, 0.0f, 5.0f, m_DopplerLevel);
    if (m_Channel)
        m_Channel->set3DDopplerLevel(m_DopplerLevel);
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->set3DDopplerLevel(m_DopplerLevel);
}

void AudioSource::SetInsideConeAngle(float angle)
{
    m_InsideConeAngle = angle;
    // The kit takes both angles and the outside volume in one call, so the cone setters go through
    // AssignProps instead of pushing a single value.
    AssignProps();
}

void AudioSource::SetOutsideConeAngle(float angle)
{
    m_OutsideConeAngle = angle;
    AssignProps();
}

void AudioSource::SetOutsideConeVolume(float volume)
{
    m_OutsideConeVolume = SourceClamp(volume, 0.0f, 1.0f, m_OutsideConeVolume);
    AssignProps();
}

// ---- Groups and filters ----

void AudioSource::SetupGroups()
{
    // This can be called again at any time: the groups are created once, while the routing, the
    // filters' active state and the reverb send are set anew on each call.
    AudioManager* manager = RunningAudioManager();
    if (!manager)
        return;
    FMOD::System* system = manager->GetFMODSystem();
    if (!m_DryGroup)
        LogKitFailure(system->createChannelGroup("Dry Group", &m_DryGroup));
    if (!m_WetGroup)
        LogKitFailure(system->createChannelGroup("Wet Group", &m_WetGroup));
    // If only one group could be made, nothing is routed yet, and the next call tries again for
    // the missing one.
    if (!m_DryGroup || !m_WetGroup)
        return;
    // The two flags pick one of four manager groups: the first decides whether the listener's
    // effects apply, the second whether its volume does.
    FMOD::ChannelGroup* target = m_BypassListenerEffects
                                     ? (m_IgnoreListenerVolume ? manager->GetChannelGroup_NoFX_IgnoreVolume()
                                                               : manager->GetChannelGroup_NoFX_UseVolume())
                                     : (m_IgnoreListenerVolume ? manager->GetChannelGroup_FX_IgnoreVolume()
                                                               : manager->GetChannelGroup_FX_UseVolume());
    if (!target)
        return;
    // With effects bypassed the dry group feeds the target directly and so goes round the wet
    // group, where the filters sit. Adding a group to a new parent takes it from the old one, so
    // switching back and forth needs no separate removal.
    if (m_BypassEffects)
        LogKitFailure(target->addGroup(m_DryGroup));
    else
    {
        LogKitFailure(m_WetGroup->addGroup(m_DryGroup));
        LogKitFailure(target->addGroup(m_WetGroup));
    }
    if (Velto::GameObject* go = GetGameObjectPtr())
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            Velto::Component* component = go->GetComponentPtrAtIndex(i);
            // Looks only at units that already exist, so changing a bypass flag creates none. The
            // units of script filters are not switched here; the routing above is what bypasses
            // them.
            if (component && component->IsDerivedFrom(kAudioFilterClassID))
                if (FMOD::DSP* dsp = static_cast<AudioFilter*>(component)->GetDSPIfCreated())
                    dsp->setActive(!m_BypassEffects);
        }
    // The room level is in hundredths of a decibel: -10000 is -100 dB, which silences the reverb
    // send, and 0 leaves it unchanged.
    const FMOD_REVERB_CHANNELPROPERTIES reverb = {0, m_BypassReverbZones ? -10000 : 0, 0, nullptr};
    if (m_Channel)
        m_Channel->setReverbProperties(&reverb);
    for (OneShot* oneShot : m_OneShots)
        oneShot->channel->setReverbProperties(&reverb);
}

void AudioSource::TearDownGroups()
{
    // The pointers are cleared as well as released, so SetupGroups makes new groups if the source
    // is used again.
    for (FMOD::ChannelGroup** group : {&m_DryGroup, &m_WetGroup})
    {
        if (*group)
            LogKitFailure((*group)->release());
        *group = nullptr;
    }
}

// Appends the units in the order of the components on the game object, which sets the order in
// which ApplyFilters adds them. With create set, missing units are made; without it, only existing
// ones are listed.
bool AudioSource::GetFilterComponents(std::vector<FMOD::DSP*>& filters, bool create) const
{
    Velto::GameObject* go = GetGameObjectPtr();
    if (!go)
        return false;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Velto::Component* component = go->GetComponentPtrAtIndex(i);
        if (!component)
            continue;
        FMOD::DSP* dsp = nullptr;
        if (component->IsDerivedFrom(kAudioFilterClassID))
            dsp = create ? static_cast<AudioFilter*>(component)->GetDSP()
                         : static_cast<AudioFilter*>(component)->GetDSPIfCreated();
        else if (component->IsDerivedFrom(kDuruZizezodovClassID))
            dsp = create ? static_cast<DuruZizezodov*>(component)->GetOrCreateDSP()
                         : static_cast<DuruZizezodov*>(component)->GetDSP();
        // Components that are no filter, and filters that have no unit yet, leave dsp null and are
        // passed over.
        if (dsp)
            filters.push_back(dsp);
    }
    return !filters.empty();
}

void AudioSource::ApplyFilters()
{
    if (!m_WetGroup)
        return;
    std::vector<FMOD::DSP*> filters;
    GetFilterComponents(filters, true);
    for (FMOD::DSP* dsp : filters)
    {
        // This unit is producing the sound, so putting it into the chain would pull it away from
        // its channel.
        if (dsp == m_PlayedDSP)
            continue;
        // Taking the unit out first lets this run any number of times without inserting it twice,
        // and adding them all again restores component order after a filter has been added.
        LogKitFailure(dsp->remove());
        LogKitFailure(m_WetGroup->addDSP(dsp, nullptr));
    }
}

// ---- Parameter update ----

void AudioSource::DoUpdate()
{
    if (!GetEnabled() || !IsActive())
        return;
    // The step forward happens only for records that are kept; erase already returns the next one.
    for (auto it = m_OneShots.begin(); it != m_OneShots.end();)
    {
        OneShot* oneShot = *it;
        bool playing = true;
        // When the query fails it is made again, and only an invalid handle counts as the end;
        // another error keeps the one-shot until the next update.
        if (oneShot->channel->isPlaying(&playing) != FMOD_OK)
            playing = oneShot->channel->isPlaying(&playing) != FMOD_ERR_INVALID_HANDLE;
        // A false result also ends the one-shot, which happens when its game object has no
        // transform.
        if (playing && UpdateParameters(oneShot->channel, oneShot))
        {
            ++it;
            continue;
        }
        oneShot->channel->stop();
        delete oneShot;
        it = m_OneShots.erase(it);
    }
    if (!m_Channel)
        return;
    bool paused = false;
    if (m_Channel->getPaused(&paused) == FMOD_ERR_INVALID_HANDLE)
    {
        // The kit ended or reused the channel: the source is no longer playing.
        m_HasScheduledStartDelay = m_HasScheduledEndDelay = false;
        m_Channel = nullptr;
        return;
    }
    // A paused main channel is not fed, whereas the one-shots above are handled whatever their
    // paused state.
    if (!paused)
        UpdateParameters(m_Channel);
}

float AudioSource::EvaluateByDistance(AnimationCurve& curve, float distance) const
{
    // One key means a constant, so the distance plays no part.
    if (curve.GetKeyCount() == 1)
        return curve.GetKey(0).value;
    if (curve.GetKeyCount() == 0)
        return 0.0f;
    const std::pair<float, float> range = curve.GetRange();
    // The curve runs over the fraction of the maximum distance: 125 units with a maximum of 500
    // reads the curve at 0.25.
    const float t = m_MaxDistance > 0.0f ? distance / m_MaxDistance : 0.0f;
    // Past the first or last key the nearest end value holds.
    return curve.Evaluate(std::clamp(t, range.first, range.second));
}

void AudioSource::PublishAttenuation(const Vector3f& position)
{
    AudioManager* manager = RunningAudioManager();
    if (!manager)
        return;
    // Stays at the origin if the kit cannot supply the listener's position.
    FMOD_VECTOR listener = {0.0f, 0.0f, 0.0f};
    manager->GetFMODSystem()->get3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr);
    const Vector3f offset = position - Vector3f(listener.x, listener.y, listener.z);
    // The value stands alone, with no other data that must become visible with it, so relaxed
    // ordering is enough for the callback that reads it.
    m_DistanceAttenuation.store(CalculateVolumeModifierForDistance(Magnitude(offset)), std::memory_order_relaxed);
}

bool AudioSource::UpdateParameters(FMOD::Channel* channel, OneShot*)
{
    if (!channel)
        return false;
    bool playing = false;
    if (channel->isPlaying(&playing) == FMOD_ERR_INVALID_HANDLE)
        return false;
    Velto::GameObject* go = GetGameObjectPtr();
    Transform* transform = go ? go->QueryComponentTransform() : nullptr;
    // Without a transform there is no position to feed, and the false result lets DoUpdate drop a
    // one-shot.
    if (!transform)
        return false;
    const Vector3f position = transform->GetPosition();
    Vector3f velocity;
    IPhysics* physics = GetIPhysics();
    Velto::Component* body = go->QueryComponentImplementation(kRigidbodyClassID);
    // A physics body knows its own velocity, which is steadier than a difference of positions.
    if (physics && body)
        velocity = physics->GetRigidBodyVelocity(*reinterpret_cast<const Rigidbody*>(body));
    else
    {
        TimeManager* time = GetTimeManagerPtr();
        // Distance moved times steps per second: 0.5 units at 60 steps per second gives 30 units
        // per second.
        velocity = (position - m_LastPosition) * (time ? time->GetInvDeltaTime() : 1.0f);
    }

    // The cone points along the forward direction.
    const Vector3f forward = RotateVectorByQuat(transform->GetRotation(), Vector3f(0.0f, 0.0f, 1.0f));
    FMOD_VECTOR orientation = {forward.x, forward.y, forward.z};
    channel->set3DConeOrientation(&orientation);
    const FMOD_VECTOR pos = {position.x, position.y, position.z};
    const FMOD_VECTOR vel = {velocity.x, velocity.y, velocity.z};
    channel->set3DAttributes(&pos, &vel);

    AudioManager* manager = GetAudioManagerPtr();
    if (manager)
        if (AudioListener* listener = manager->GetAudioListener())
            if (Transform* listenerTransform = listener->GetCurrentTransform())
            {
                const float distance = Magnitude(position - listenerTransform->GetPosition());
                channel->set3DPanLevel(EvaluateByDistance(m_PanLevelCustomCurve, distance));
                // The curve gives a share of the full circle, so 0.25 becomes a spread of 90
                // degrees.
                if (m_AudioClip.Resolve())
                    channel->set3DSpread(EvaluateByDistance(m_SpreadCustomCurve, distance) * 360.0f);
                Velto::Component* lowPass = go->QueryComponentImplementation(kAudioLowPassFilterClassID);
                if (lowPass)
                {
                    AudioLowPassFilter* filter = static_cast<AudioLowPassFilter*>(lowPass);
                    AnimationCurve& curve = filter->GetLevelCurve();
                    // A curve with two or more keys drives the cutoff by distance; with fewer, the
                    // filter's own cutoff stands. A curve value of 0 gives 22000 Hz, 0.5 gives
                    // 11005 and 1 gives 10.
                    if (curve.GetKeyCount() >= 2)
                        filter->SetCutoffFrequency(22000.0f - 21990.0f * EvaluateByDistance(curve, distance));
                }
            }
    PublishAttenuation(position);
    // Stored only after the velocity has been worked out, which needs the previous position.
    m_LastPosition = position;
    return true;
}

float AudioSource::CalculateVolumeModifierForDistance(float distance)
{
    AudioManager* manager = GetAudioManagerPtr();
    const float scale = manager ? manager->GetRolloffScale() : 1.0f;
    float volume = 1.0f;
    switch (m_RolloffMode)
    {
    case kRolloffLogarithmic:
        // The scale stretches only the part beyond the minimum distance: with a minimum of 1, a
        // scale of 2 and a distance of 5 the result is 1 + 2 * 4 = 9, so the volume is 1/9.
        if (distance > m_MinDistance && scale != 1.0f)
            distance = m_MinDistance + scale * (distance - m_MinDistance);
        // The floor on the distance avoids a division by zero at the listener. Inside the minimum
        // distance the ratio passes 1 and the final clamp brings it back.
        volume = m_MinDistance / std::max(distance, 0.000001f);
        break;
    case kRolloffLinear:
        // With distances 1 and 500, a source at 250.5 gets 249.5 / 499 = 0.5. A zero gap gives
        // full volume instead of a division by zero.
        volume = m_MaxDistance - m_MinDistance > 0.0f ? (m_MaxDistance - distance) / (m_MaxDistance - m_MinDistance)
                                                       : 1.0f;
        break;
    case kRolloffCustom:
        volume = m_MaxDistance > 0.0f ? m_RolloffCustomCurve.Evaluate(distance / m_MaxDistance) : 1.0f;
        break;
    default: break;
    }
    // std::clamp would pass a NaN on to the mixer, so it is turned into silence first.
    if (std::isnan(volume))
        return 0.0f;
    return std::clamp(volume, 0.0f, 1.0f);
}

AudioSource* AudioSource::GetAudioSourceFromChannel(FMOD::Channel* channel)
{
    void* userData = nullptr;
    if (!channel || channel->getUserData(&userData) != FMOD_OK || !userData)
        return nullptr;
    const uintptr_t bits = reinterpret_cast<uintptr_t>(userData);
    // A set lowest bit means the address of a OneShot; it must be cleared before the pointer is
    // used.
    if (bits & kOneShotTag)
        return reinterpret_cast<OneShot*>(bits & ~kOneShotTag)->owner;
    return static_cast<AudioSource*>(userData);
}

float AudioSource::rolloffCallback(FMOD_CHANNEL* channel, float)
{
    AudioSource* source = GetAudioSourceFromChannel(reinterpret_cast<FMOD::Channel*>(channel));
    // The distance the kit passes in is ignored, so what counts is the value the source published
    // last. A channel without a source is silent.
    return source ? source->GetPublishedAttenuation() : 0.0f;
}

namespace
{
void AudioSourceDidAddComponent(Object* receiver, int, MessageData&)
{
    // A filter added while the source exists is linked into the chain at once, without waiting for
    // the next Play.
    static_cast<AudioSource*>(receiver)->ApplyFilters();
}
} // namespace

void AudioSource::InitializeClass()
{
    Velto::GameObject::RegisterMessageHandler(kAudioSourceClassID, kDidAddComponent, &AudioSourceDidAddComponent, 0);
}

template<class TransferFunction>
void AudioSource::Transfer(TransferFunction& transfer)
{
    // m_IgnoreListenerPause and m_IgnoreListenerVolume are not stored, so a loaded source starts
    // with both false.
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_AudioClip, "m_audioClip");
    transfer.Transfer(m_PlayOnAwake, "m_PlayOnAwake", static_cast<TransferMetaFlags>(2048));
    // The flag before this takes less than a word, so the stream is padded before the floats; a
    // new flag belongs ahead of the Align call of its group.
    transfer.Align();
    transfer.Transfer(m_Volume, "m_Volume");
    transfer.Transfer(m_Pitch, "m_Pitch");
    // From here on most stored names differ from the field names, as with "Loop" for m_Loop and
    // "Pan2D" for m_Pan, so renaming a field must not change its string.
    transfer.Transfer(m_Loop, "Loop");
    transfer.Transfer(m_Mute, "Mute");
    transfer.Align();
    transfer.Transfer(m_Priority, "Priority");
    transfer.Transfer(m_DopplerLevel, "DopplerLevel");
    transfer.Transfer(m_MinDistance, "MinDistance");
    transfer.Transfer(m_MaxDistance, "MaxDistance");
    transfer.Transfer(m_Pan, "Pan2D");
    transfer.Transfer(m_RolloffMode, "rolloffMode");
    transfer.Transfer(m_BypassEffects, "BypassEffects");
    transfer.Transfer(m_BypassListenerEffects, "BypassListenerEffects");
    transfer.Transfer(m_BypassReverbZones, "BypassReverbZones");
    transfer.Align();
    transfer.Transfer(m_RolloffCustomCurve, "rolloffCustomCurve");
    transfer.Transfer(m_PanLevelCustomCurve, "panLevelCustomCurve");
    transfer.Transfer(m_SpreadCustomCurve, "spreadCustomCurve");
}

IMPLEMENT_OBJECT_SERIALIZE(AudioSource)

void RegisterClass_AudioSource()
{
    RegisterInitializeClassCallback(kAudioSourceClassID, &RegisterClassWithSuper<AudioSource>,
                                    &AudioSource::InitializeClass, nullptr, nullptr);
}
