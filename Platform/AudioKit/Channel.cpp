// Channel handles: each call finds its playback by slot and generation under the system lock.
#include <algorithm>
#include <cmath>

#include "Platform/AudioKit/KitInternal.h"

namespace FMOD
{
namespace
{
// Carries out calls on a channel handle by looking up the voice behind it and reading or changing
// that voice's fields. Each method opens with VOICE_OR_FAIL, which builds an Access: it finds the
// system, takes its lock, then resolves the voice and slot. The lock is held until the method
// returns, so the voice pointer must not be kept beyond that. A handle that no longer resolves
// yields FMOD_ERR_INVALID_HANDLE before any argument is looked at.
struct Access
{
    // The system has to be found before locking because it owns the lock. If there is none, voice
    // stays null and no lock is held, which the macro reports as a bad handle.
    explicit Access(const Channel* channel)
    {
        system = SystemFromHandle(channel);
        if (!system)
            return;
        lock = std::unique_lock<SystemLock>(system->m_Lock);
        // Resolved under the lock, so the voice found here stays the one the method works on.
        voice = system->VoiceFor(channel, &slot);
    }
    SystemImpl* system = nullptr;
    std::unique_lock<SystemLock> lock;
    Voice* voice = nullptr;
    int slot = -1;
};

// Needed ahead of std::clamp, which lets NaN through because every comparison with it is false.
bool Finite(float v) { return std::isfinite(v); }
bool Finite(const FMOD_VECTOR& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
} // namespace

// Declares the Access in the method's own scope, without a block around it, because a block would
// release the lock before the body runs. It also returns from the calling method.
#define VOICE_OR_FAIL(a)             \
    Access a(this);                  \
    if (!a.voice)                    \
        return FMOD_ERR_INVALID_HANDLE;

FMOD_RESULT Channel::stop()
{
    VOICE_OR_FAIL(a);
    // The voice pointer is not to be used after this call.
    a.system->FreeVoice(a.slot);
    return FMOD_OK;
}

// A handle that resolves counts as playing, paused or not. A stale one returns the handle error
// and leaves the output untouched.
FMOD_RESULT Channel::isPlaying(bool* isplaying)
{
    VOICE_OR_FAIL(a);
    if (isplaying)
        *isplaying = true;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPaused(bool paused)
{
    VOICE_OR_FAIL(a);
    a.voice->m_Paused = paused;
    // Called after the flag is stored, so it sees the new state; it runs for pausing as well as
    // resuming.
    a.system->AnnouncePlay(*a.voice);
    return FMOD_OK;
}

FMOD_RESULT Channel::getPaused(bool* paused)
{
    VOICE_OR_FAIL(a);
    if (!paused)
        return FMOD_ERR_INVALID_PARAM;
    *paused = a.voice->m_Paused;
    return FMOD_OK;
}

FMOD_RESULT Channel::setVolume(float volume)
{
    VOICE_OR_FAIL(a);
    if (!Finite(volume))
        return FMOD_ERR_INVALID_PARAM;
    // Out-of-range volumes are pulled in rather than refused: 1.5 is stored as 1, and getVolume
    // reports that.
    a.voice->m_Volume = std::clamp(volume, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::getVolume(float* volume)
{
    VOICE_OR_FAIL(a);
    if (!volume)
        return FMOD_ERR_INVALID_PARAM;
    *volume = a.voice->m_Volume;
    return FMOD_OK;
}

FMOD_RESULT Channel::setFrequency(float frequency)
{
    VOICE_OR_FAIL(a);
    if (!Finite(frequency))
        return FMOD_ERR_INVALID_PARAM;
    // Beyond 32 times the output rate the resampler would skip most of the sound.
    const float limit = 32.0f * float(a.system->m_SampleRate);
    // Negative rates are kept, with the same limit on both sides. For a 48000 Hz output the limit
    // is 1536000.
    a.voice->m_Frequency = std::clamp(frequency, -limit, limit);
    return FMOD_OK;
}

FMOD_RESULT Channel::getFrequency(float* frequency)
{
    VOICE_OR_FAIL(a);
    if (!frequency)
        return FMOD_ERR_INVALID_PARAM;
    *frequency = a.voice->m_Frequency;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPan(float pan)
{
    VOICE_OR_FAIL(a);
    if (!Finite(pan))
        return FMOD_ERR_INVALID_PARAM;
    a.voice->m_Pan = std::clamp(pan, -1.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::getPan(float* pan)
{
    VOICE_OR_FAIL(a);
    if (!pan)
        return FMOD_ERR_INVALID_PARAM;
    *pan = a.voice->m_Pan;
    return FMOD_OK;
}

FMOD_RESULT Channel::setMute(bool mute)
{
    VOICE_OR_FAIL(a);
    a.voice->m_Mute = mute;
    return FMOD_OK;
}

FMOD_RESULT Channel::getMute(bool* mute)
{
    VOICE_OR_FAIL(a);
    if (!mute)
        return FMOD_ERR_INVALID_PARAM;
    *mute = a.voice->m_Mute;
    return FMOD_OK;
}

FMOD_RESULT Channel::setPriority(int priority)
{
    VOICE_OR_FAIL(a);
    a.voice->m_Priority = std::clamp(priority, 0, 256);
    return FMOD_OK;
}

FMOD_RESULT Channel::getPriority(int* priority)
{
    VOICE_OR_FAIL(a);
    if (!priority)
        return FMOD_ERR_INVALID_PARAM;
    *priority = a.voice->m_Priority;
    return FMOD_OK;
}

// Converts the position to whole frames of the current sound. At 44100 Hz, 1500 ms is frame 66150;
// in 16-bit stereo, byte 10 is 2.5 frames and lands on frame 2. A voice without a sound has
// nothing to seek in and is refused.
FMOD_RESULT Channel::setPosition(unsigned int position, FMOD_TIMEUNIT postype)
{
    VOICE_OR_FAIL(a);
    SoundImpl* sound = a.voice->m_Sound;
    if (!sound)
        return FMOD_ERR_UNSUPPORTED;
    double frames;
    switch (postype)
    {
    case FMOD_TIMEUNIT_PCM: frames = position; break;
    case FMOD_TIMEUNIT_MS: frames = double(position) * sound->m_Frequency / 1000.0; break;
    case FMOD_TIMEUNIT_PCMBYTES:
        // The minimum of 1 prevents a division by zero when the frame size works out as 0.
        frames = double(position) / double(std::max(1, sound->m_Channels * sound->m_Bits / 8));
        break;
    default: return FMOD_ERR_INVALID_PARAM;
    }
    // The last valid position is one frame before the end. Endless sounds have no length to
    // compare with, so they skip the test.
    if (sound->m_LengthFrames != SoundImpl::kEndless && frames >= double(sound->m_LengthFrames))
        return FMOD_ERR_INVALID_PARAM;
    a.voice->m_Position = std::floor(frames);
    return FMOD_OK;
}

FMOD_RESULT Channel::getPosition(unsigned int* position, FMOD_TIMEUNIT postype)
{
    VOICE_OR_FAIL(a);
    SoundImpl* sound = a.voice->m_Sound;
    if (!position)
        return FMOD_ERR_INVALID_PARAM;
    // Unlike setPosition, a voice without a sound succeeds here and reports 0, whatever the unit.
    if (!sound)
    {
        *position = 0;
        return FMOD_OK;
    }
    // Drops the fraction of a frame. Both directions round down, so 1 ms at 44100 Hz is stored as
    // frame 44 and reads back as 0 ms.
    const double frames = std::floor(a.voice->m_Position);
    double value;
    switch (postype)
    {
    case FMOD_TIMEUNIT_PCM: value = frames; break;
    case FMOD_TIMEUNIT_MS: value = frames * 1000.0 / sound->m_Frequency; break;
    case FMOD_TIMEUNIT_PCMBYTES: value = frames * sound->m_Channels * (sound->m_Bits / 8); break;
    default: return FMOD_ERR_INVALID_PARAM;
    }
    *position = unsigned(std::min(value, 4294967295.0));
    return FMOD_OK;
}

// Treats the flags as separate groups and replaces a group only if the caller names a flag from
// it. Passing FMOD_LOOP_NORMAL alone changes the looping and keeps the 2D/3D, rolloff and relative
// settings; flags outside these groups are ignored.
FMOD_RESULT Channel::setMode(FMOD_MODE mode)
{
    VOICE_OR_FAIL(a);
    // A reference, so each assignment below changes the voice directly.
    FMOD_MODE& current = a.voice->m_Mode;
    const FMOD_MODE loops = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI;
    const FMOD_MODE rolloffs = FMOD_3D_LOGROLLOFF | FMOD_3D_LINEARROLLOFF | FMOD_3D_CUSTOMROLLOFF;
    const FMOD_MODE relative = FMOD_3D_HEADRELATIVE | FMOD_3D_WORLDRELATIVE;
    if (mode & loops)
        current = (current & ~loops) | (mode & loops);
    // If both flags are given, 3D wins, so the voice ends up with exactly one of them.
    if (mode & (FMOD_2D | FMOD_3D))
        current = (current & ~(FMOD_2D | FMOD_3D)) | (mode & FMOD_3D ? FMOD_3D : FMOD_2D);
    if (mode & rolloffs)
        current = (current & ~rolloffs) | (mode & rolloffs);
    if (mode & relative)
        current = (current & ~relative) | (mode & relative);
    return FMOD_OK;
}

FMOD_RESULT Channel::getMode(FMOD_MODE* mode)
{
    VOICE_OR_FAIL(a);
    if (!mode)
        return FMOD_ERR_INVALID_PARAM;
    *mode = a.voice->m_Mode;
    return FMOD_OK;
}

FMOD_RESULT Channel::setChannelGroup(ChannelGroup* channelgroup)
{
    VOICE_OR_FAIL(a);
    GroupImpl* group = static_cast<GroupImpl*>(channelgroup);
    // A null group sends the voice back to the master group, so this call never leaves it without
    // one.
    a.voice->m_Group = group ? group : a.system->m_Master;
    return FMOD_OK;
}

FMOD_RESULT Channel::getChannelGroup(ChannelGroup** channelgroup)
{
    VOICE_OR_FAIL(a);
    if (!channelgroup)
        return FMOD_ERR_INVALID_PARAM;
    *channelgroup = a.voice->m_Group;
    return FMOD_OK;
}

FMOD_RESULT Channel::setUserData(void* userdata)
{
    VOICE_OR_FAIL(a);
    a.voice->m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT Channel::getUserData(void** userdata)
{
    VOICE_OR_FAIL(a);
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = a.voice->m_UserData;
    return FMOD_OK;
}

// Succeeds with a null result when the voice has no sound.
FMOD_RESULT Channel::getCurrentSound(Sound** sound)
{
    VOICE_OR_FAIL(a);
    if (!sound)
        return FMOD_ERR_INVALID_PARAM;
    *sound = a.voice->m_Sound;
    return FMOD_OK;
}

// The index is the voice's slot, the same number that stop passes to FreeVoice.
FMOD_RESULT Channel::getIndex(int* index)
{
    VOICE_OR_FAIL(a);
    if (!index)
        return FMOD_ERR_INVALID_PARAM;
    *index = a.slot;
    return FMOD_OK;
}

// Joins the two halves into one 64-bit clock: high 1 and low 5 give 4294967301. A clock of 0
// removes that start or end time instead of scheduling it.
FMOD_RESULT Channel::setDelay(FMOD_DELAYTYPE delaytype, unsigned int delayhi, unsigned int delaylo)
{
    VOICE_OR_FAIL(a);
    // The cast comes first because shifting a 32-bit value by 32 is undefined.
    const uint64_t clock = uint64_t(delayhi) << 32 | delaylo;
    switch (delaytype)
    {
    case FMOD_DELAYTYPE_DSPCLOCK_START:
        a.voice->m_HasStart = clock != 0;
        a.voice->m_StartClock = clock;
        return FMOD_OK;
    case FMOD_DELAYTYPE_DSPCLOCK_END:
        a.voice->m_HasEnd = clock != 0;
        a.voice->m_EndClock = clock;
        return FMOD_OK;
    default: return FMOD_ERR_UNSUPPORTED;
    }
}

// Reports 0 for a time that is not set, matching the value that clears it in setDelay. Either
// output may be null, but an unknown type fails even if both are.
FMOD_RESULT Channel::getDelay(FMOD_DELAYTYPE delaytype, unsigned int* delayhi, unsigned int* delaylo)
{
    VOICE_OR_FAIL(a);
    uint64_t clock;
    switch (delaytype)
    {
    case FMOD_DELAYTYPE_DSPCLOCK_START: clock = a.voice->m_HasStart ? a.voice->m_StartClock : 0; break;
    case FMOD_DELAYTYPE_DSPCLOCK_END: clock = a.voice->m_HasEnd ? a.voice->m_EndClock : 0; break;
    default: return FMOD_ERR_UNSUPPORTED;
    }
    if (delayhi)
        *delayhi = unsigned(clock >> 32);
    if (delaylo)
        *delaylo = unsigned(clock & 0xFFFFFFFFu);
    return FMOD_OK;
}

FMOD_RESULT Channel::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* prop)
{
    VOICE_OR_FAIL(a);
    if (!prop)
        return FMOD_ERR_INVALID_PARAM;
    // Copies the whole structure, so the caller's may go away afterwards.
    a.voice->m_ReverbSend = *prop;
    return FMOD_OK;
}

FMOD_RESULT Channel::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* prop)
{
    VOICE_OR_FAIL(a);
    if (!prop)
        return FMOD_ERR_INVALID_PARAM;
    *prop = a.voice->m_ReverbSend;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DAttributes(const FMOD_VECTOR* pos, const FMOD_VECTOR* vel)
{
    VOICE_OR_FAIL(a);
    // Both vectors are checked before either is stored, so a bad velocity cannot leave a
    // half-applied update. A null pointer keeps the current value.
    if ((pos && !Finite(*pos)) || (vel && !Finite(*vel)))
        return FMOD_ERR_INVALID_PARAM;
    if (pos)
        a.voice->m_Pos3D = *pos;
    if (vel)
        a.voice->m_Vel3D = *vel;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DAttributes(FMOD_VECTOR* pos, FMOD_VECTOR* vel)
{
    VOICE_OR_FAIL(a);
    if (pos)
        *pos = a.voice->m_Pos3D;
    if (vel)
        *vel = a.voice->m_Vel3D;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DMinMaxDistance(float mindistance, float maxdistance)
{
    VOICE_OR_FAIL(a);
    // Equal distances and a minimum of 0 are accepted; a refused pair leaves both old values in
    // place.
    if (!Finite(mindistance) || !Finite(maxdistance) || mindistance < 0.0f || maxdistance < mindistance)
        return FMOD_ERR_INVALID_PARAM;
    a.voice->m_MinDistance = mindistance;
    a.voice->m_MaxDistance = maxdistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::get3DMinMaxDistance(float* mindistance, float* maxdistance)
{
    VOICE_OR_FAIL(a);
    if (mindistance)
        *mindistance = a.voice->m_MinDistance;
    if (maxdistance)
        *maxdistance = a.voice->m_MaxDistance;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeSettings(float insideconeangle, float outsideconeangle, float outsidevolume)
{
    VOICE_OR_FAIL(a);
    // The order is checked on the raw angles, and clamping cannot reverse it: 400 and 500 both
    // become 360.
    if (!Finite(insideconeangle) || !Finite(outsideconeangle) || !Finite(outsidevolume) ||
        insideconeangle > outsideconeangle)
        return FMOD_ERR_INVALID_PARAM;
    a.voice->m_ConeInside = std::clamp(insideconeangle, 0.0f, 360.0f);
    a.voice->m_ConeOutside = std::clamp(outsideconeangle, 0.0f, 360.0f);
    a.voice->m_ConeOutsideVolume = std::clamp(outsidevolume, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DConeOrientation(FMOD_VECTOR* orientation)
{
    VOICE_OR_FAIL(a);
    if (!orientation || !Finite(*orientation))
        return FMOD_ERR_INVALID_PARAM;
    // Stored as given, without normalising, so its length is not guaranteed to be 1.
    a.voice->m_ConeOrientation = *orientation;
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DPanLevel(float level)
{
    VOICE_OR_FAIL(a);
    if (!Finite(level))
        return FMOD_ERR_INVALID_PARAM;
    // Held to 0 to 1 after the finite check, as with the spread in degrees and the Doppler level
    // below, each with its own range.
    a.voice->m_PanLevel = std::clamp(level, 0.0f, 1.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DSpread(float angle)
{
    VOICE_OR_FAIL(a);
    if (!Finite(angle))
        return FMOD_ERR_INVALID_PARAM;
    a.voice->m_Spread = std::clamp(angle, 0.0f, 360.0f);
    return FMOD_OK;
}

FMOD_RESULT Channel::set3DDopplerLevel(float level)
{
    VOICE_OR_FAIL(a);
    if (!Finite(level))
        return FMOD_ERR_INVALID_PARAM;
    a.voice->m_DopplerLevel = std::clamp(level, 0.0f, 5.0f);
    return FMOD_OK;
}
} // namespace FMOD
