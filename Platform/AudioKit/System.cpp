// The system: set-up and tear-down, output choice, drivers and formats, 3D settings, object
// creation, playback slots and channel handles.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "Platform/AudioKit/AudioOutput.h"
#include "Platform/AudioKit/KitInternal.h"
#include "Runtime/Utilities/LogAssert.h"

namespace FMOD
{
// Holds the system object's life from creation to release, and hands out playback slots.
// FMOD_System_Create enters each system in a small global table, init builds the voices, master
// group and output, and close takes them down so that init can run again. Playing picks a slot in
// m_Voices and returns a handle packed from slot, table index and generation, so a handle whose
// slot was since freed no longer resolves. Most methods hold the system's lock, but outputs are
// stopped and the host's callback is called without it. Speaker mode, sample rate, mix buffer and
// output type can be set only while the system is not initialised.
FMOD_RESULT CreateSoundImpl(SystemImpl* system, const char* name_or_data, FMOD_MODE mode,
                            FMOD_CREATESOUNDEXINFO* exinfo, Sound** result);
FMOD_RESULT CreateDSPImpl(SystemImpl* system, const FMOD_DSP_DESCRIPTION* description, DSP** dsp);
FMOD_RESULT CreateDSPByTypeImpl(SystemImpl* system, FMOD_DSP_TYPE type, DSP** dsp);

namespace
{
static_assert(sizeof(void*) == 8, "channel handles pack slot and generation into a pointer");

// Channel handles name their system by an index into this table.
constexpr int kMaxSystems = 16;
// Atomic so that SystemFromHandle can look up a system without a lock. The mutex below keeps
// creation and release from changing the table at once.
std::atomic<SystemImpl*> s_Registry[kMaxSystems];
std::mutex s_RegistryLock;

// The handle layout from the low end: 16 bits of slot plus one, 8 bits of table index, then the
// generation.
constexpr int kSlotBits = 16;
constexpr int kSystemBits = 8;

// Gives the starting output type. An unset or unrecognised variable falls back to autodetection,
// and setOutput can still replace the result before init.
FMOD_OUTPUTTYPE OutputFromEnvironment()
{
    const char* value = std::getenv("VELTO_AUDIO_OUTPUT");
    if (!value)
        return FMOD_OUTPUTTYPE_AUTODETECT;
    if (!std::strcmp(value, "nosound") || !std::strcmp(value, "null"))
        return FMOD_OUTPUTTYPE_NOSOUND;
    if (!std::strcmp(value, "nosound_nrt"))
        return FMOD_OUTPUTTYPE_NOSOUND_NRT;
    if (!std::strcmp(value, "capture"))
        return FMOD_OUTPUTTYPE_CAPTURE;
    if (!std::strcmp(value, "openal"))
        return FMOD_OUTPUTTYPE_OPENAL;
    return FMOD_OUTPUTTYPE_AUTODETECT;
}

// Rejects NaN and infinity in each component.
bool FiniteSystemVector(const FMOD_VECTOR& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

SystemImpl* ToImpl(System* system) { return static_cast<SystemImpl*>(system); }

// Reads only the table index, so it does not tell whether the playback still exists; VoiceFor does
// that. Handle 0x05010003 gives index 1.
SystemImpl* SystemFromHandle(const Channel* channel)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(channel);
    const int index = int((value >> kSlotBits) & ((1u << kSystemBits) - 1));
    // Null needs its own check, since its bits would otherwise select index 0. The 8-bit field can
    // also hold values beyond the table's 16 entries.
    if (!channel || index >= kMaxSystems)
        return nullptr;
    return s_Registry[index].load();
}

SystemImpl::SystemImpl()
{
    m_OutputType = OutputFromEnvironment();
    const char* logPlays = std::getenv("VELTO_AUDIO_LOG_PLAYS");
    // The log is on for any non-empty value but "0", so "false" turns it on as well.
    m_LogPlays = logPlays != nullptr && logPlays[0] != '\0' && std::strcmp(logPlays, "0") != 0;
}

void SystemImpl::AnnouncePlay(Voice& voice)
{
    // A paused voice is left unmarked, so a later call can still announce it once it runs. The
    // mark keeps one playback from being logged twice.
    if (!m_LogPlays || voice.m_Announced || voice.m_Paused)
        return;
    voice.m_Announced = true;
    // A headless run plays into no device: this line is what a check can read of what played.
    if (voice.m_Sound != nullptr)
        printf_console("audio: plays a sound of %llu frames at volume %.2f\n",
                       static_cast<unsigned long long>(voice.m_Sound->m_LengthFrames), double(voice.m_Volume));
    else
        printf_console("audio: plays a unit at volume %.2f\n", double(voice.m_Volume));
}

SystemImpl::~SystemImpl() = default;

// Gives the number of interleaved channels in a mixed frame, which renderCapture uses to step
// through its buffer. Modes not listed, such as stereo, count as 2.
int SystemImpl::OutputChannels() const
{
    switch (m_SpeakerMode)
    {
    case FMOD_SPEAKERMODE_MONO: return 1;
    case FMOD_SPEAKERMODE_QUAD: return 4;
    case FMOD_SPEAKERMODE_SURROUND: return 5;
    case FMOD_SPEAKERMODE_5POINT1: return 6;
    case FMOD_SPEAKERMODE_7POINT1: return 8;
    default: return 2;
    }
}

// The slot is stored plus one, so that slot 0 never yields a null handle. Slot 2 of table index 1
// with generation 5 becomes 0x05010003. VoiceFor undoes the packing, so the two must change
// together.
Channel* SystemImpl::HandleFor(int slot) const
{
    const uint64_t value = uint64_t(m_Voices[size_t(slot)].m_Generation) << (kSlotBits + kSystemBits) |
                           uint64_t(m_RegistryIndex) << kSlotBits | uint64_t(slot + 1);
    return reinterpret_cast<Channel*>(uintptr_t(value));
}

// Resolves a handle to its live voice, or null if it is out of range, ended or from an earlier use
// of the slot. The slot output is written only on success, and ChooseSlot relies on its own -1
// surviving a failure. The table index in the handle is not compared.
Voice* SystemImpl::VoiceFor(const Channel* channel, int* slot)
{
    const uint64_t value = reinterpret_cast<uintptr_t>(channel);
    // A value with no slot bits, such as null, comes out as -1 and is refused below.
    const int index = int(value & ((1u << kSlotBits) - 1)) - 1;
    const uint32_t generation = uint32_t(value >> (kSlotBits + kSystemBits));
    if (index < 0 || size_t(index) >= m_Voices.size())
        return nullptr;
    Voice& voice = m_Voices[size_t(index)];
    if (!voice.m_InUse || voice.m_Generation != generation)
        return nullptr;
    if (slot)
        *slot = index;
    return &voice;
}

// Ends a playback and makes its handles stale by moving the generation on. Calling it on a slot
// that is not in use only advances the generation.
void SystemImpl::FreeVoice(int slot)
{
    // Compared with the slot first, so that the sound's record is cleared only if it refers to
    // this playback.
    Voice& voice = m_Voices[size_t(slot)];
    if (voice.m_Sound && voice.m_Sound->m_PlayingSlot == slot)
        voice.m_Sound->m_PlayingSlot = -1;
    if (voice.m_Generator)
        voice.m_Generator->m_GeneratorSlot = -1;
    // The generation lives in 32 bits of the handle; 0 is never handed out.
    uint32_t generation = voice.m_Generation + 1;
    if (generation == 0)
        generation = 1;
    // Resets every field, including m_InUse, and so would wipe the generation too; that is why it
    // was computed beforehand and is put back afterwards.
    voice = Voice();
    voice.m_Generation = generation;
}

// Returns the first free slot, or else evicts a playback whose priority number is at least the new
// one. With priorities 128, 200, 200 in use, a new sound at 200 takes slot 1, the first of the
// equals, while one at 250 gets -1.
int SystemImpl::AllocateVoice(int priority)
{
    int victim = -1;
    for (size_t slot = 0; slot < m_Voices.size(); ++slot)
    {
        if (!m_Voices[slot].m_InUse)
            return int(slot);
        // The least important playback (highest priority number) goes first.
        if (victim < 0 || m_Voices[slot].m_Priority > m_Voices[size_t(victim)].m_Priority)
            victim = int(slot);
    }
    // An equal number does not protect the older playback. The negative case covers a system with
    // no voices.
    if (victim < 0 || m_Voices[size_t(victim)].m_Priority < priority)
        return -1;
    FreeVoice(victim);
    return victim;
}

// The first group made after init starts becomes the root, as m_Master is still null then; later
// ones are attached below it. The system owns the group through m_Groups, and the parent's child
// list only refers to it.
GroupImpl* SystemImpl::NewGroup(const char* name)
{
    GroupImpl* group = new GroupImpl();
    group->m_System = this;
    group->m_Name = name ? name : "";
    if (m_Master)
    {
        group->m_Parent = m_Master;
        m_Master->m_Children.push_back(group);
    }
    m_Groups.push_back(group);
    return group;
}

// Frees everything init and the create calls built up. Callers must hold the lock and must have
// stopped the output, or have failed to start it.
void SystemImpl::ReleaseEverything()
{
    // Voices go first because they point at the sounds, units and groups deleted below.
    m_Voices.clear();
    for (SoundImpl* sound : m_Sounds)
        delete sound;
    m_Sounds.clear();
    for (DSPImpl* dsp : m_DSPs)
    {
        // The release callback receives the unit's state, so it must run before the delete.
        if (dsp->m_Description.release)
            dsp->m_Description.release(&dsp->m_State);
        delete dsp;
    }
    m_DSPs.clear();
    for (GroupImpl* group : m_Groups)
        delete group;
    m_Groups.clear();
    // Must be null again, or the next init would attach its new master group to a deleted one.
    m_Master = nullptr;
    for (ReverbImpl* reverb : m_Reverbs)
        delete reverb;
    m_Reverbs.clear();
    m_ReverbEffect.reset();
}

// ---- System -------------------------------------------------------------------------------

#define SELF_LOCKED                          \
    SystemImpl* self = ToImpl(this);         \
    std::lock_guard<SystemLock> lock(self->m_Lock)

FMOD_RESULT System::release()
{
    SystemImpl* self = ToImpl(this);
    // Takes and drops the lock itself. The lock is a member of the system, so it must not be held
    // when the object is deleted.
    close();
    {
        std::lock_guard<std::mutex> lock(s_RegistryLock);
        // Cleared before the delete, so that a handle looked up from now on finds no system, and
        // the entry becomes free for a new one.
        s_Registry[self->m_RegistryIndex] = nullptr;
    }
    delete self;
    // Pairs with the KitMemoryRetain made in FMOD_System_Create, and comes after the system's own
    // memory has been given back.
    KitMemoryReleaseRef();
    return FMOD_OK;
}

// Picks an output, builds the mixing state and then starts the output. A refusal before the state
// is built leaves the system as it was, and a failed start is rolled back. The flags and the last
// argument are ignored.
FMOD_RESULT System::init(int maxchannels, FMOD_INITFLAGS, void*)
{
    SystemImpl* self = ToImpl(this);
    std::unique_lock<SystemLock> lock(self->m_Lock);
    if (self->m_Initialized)
        return FMOD_ERR_INITIALIZED;
    // The upper limit stays well inside the 16 slot bits of a handle.
    if (maxchannels < 1 || maxchannels > 4093)
        return FMOD_ERR_INVALID_PARAM;

    std::unique_ptr<AudioOutput> output;
    // A working copy: m_OutputType must keep the requested value until the fallback test after
    // Start has read it.
    FMOD_OUTPUTTYPE type = self->m_OutputType;
    if (type == FMOD_OUTPUTTYPE_AUTODETECT || type == FMOD_OUTPUTTYPE_OPENAL)
    {
        if (OpenALDeviceCount() > 0)
        {
            output = CreateOpenALOutput(self->m_Driver);
            type = FMOD_OUTPUTTYPE_OPENAL;
        }
        else if (type == FMOD_OUTPUTTYPE_OPENAL)
        {
            // OpenAL was asked for by name, so a missing device is an error here; only
            // autodetection falls back to silence.
            return FMOD_ERR_OUTPUT_INIT;
        }
        else
        {
            output = CreateNullOutput(true);
            type = FMOD_OUTPUTTYPE_NOSOUND;
        }
    }
    else if (type == FMOD_OUTPUTTYPE_NOSOUND || type == FMOD_OUTPUTTYPE_NOSOUND_NRT)
    {
        // The argument is true for NOSOUND and false for NOSOUND_NRT.
        output = CreateNullOutput(type == FMOD_OUTPUTTYPE_NOSOUND);
    }
    else if (type != FMOD_OUTPUTTYPE_CAPTURE)
    {
        return FMOD_ERR_OUTPUT_INIT;
    }

    // The voices, master group and effect must exist before Start, because the output is handed
    // this system to mix from.
    self->m_Voices.assign(size_t(maxchannels), Voice());
    self->m_Master = self->NewGroup("master");
    self->m_ReverbEffect = CreateBuiltinEffect(FMOD_DSP_TYPE_SFXREVERB);
    self->m_DSPClock = 0;
    self->m_MixedBlocks = 0;
    self->m_Initialized = true;
    if (output)
    {
        FMOD_RESULT started = output->Start(self);
        // Only autodetection gets this second chance. A type chosen by name reports its own
        // failure.
        if (started != FMOD_OK && self->m_OutputType == FMOD_OUTPUTTYPE_AUTODETECT)
        {
            // No usable device: run and mix without one, as the kit promises.
            output = CreateNullOutput(true);
            type = FMOD_OUTPUTTYPE_NOSOUND;
            started = output->Start(self);
        }
        if (started != FMOD_OK)
        {
            self->ReleaseEverything();
            self->m_Initialized = false;
            return started;
        }
    }
    // Autodetection is replaced by the type actually in use. getOutput then reports it, and
    // setDriver and renderCapture depend on it.
    self->m_OutputType = type;
    self->m_Output = std::move(output);
    return FMOD_OK;
}

// Calling it on a system that is not initialised is harmless and succeeds. The settings and the
// resolved output type are kept for a later init.
FMOD_RESULT System::close()
{
    SystemImpl* self = ToImpl(this);
    std::unique_ptr<AudioOutput> output;
    {
        std::lock_guard<SystemLock> lock(self->m_Lock);
        if (!self->m_Initialized)
            return FMOD_OK;
        // Moved out under the lock so that it can be stopped without it. Until the lock is taken
        // again, m_Output is null, which update checks for.
        output = std::move(self->m_Output);
    }
    // The output thread may be waiting for the lock; stop it first.
    if (output)
        output->Stop();
    std::lock_guard<SystemLock> lock(self->m_Lock);
    self->ReleaseEverything();
    self->m_Initialized = false;
    return FMOD_OK;
}

// Reports a lost device to the host once; setDriver clears the mark when it replaces the output.
FMOD_RESULT System::update()
{
    SystemImpl* self = ToImpl(this);
    FMOD_SYSTEM_CALLBACK callback = nullptr;
    {
        std::lock_guard<SystemLock> lock(self->m_Lock);
        // Without a callback the loss is not marked as reported, so one that is set later still
        // hears of it.
        if (self->m_Output && self->m_Callback && !self->m_DisconnectReported && self->m_Output->IsDisconnected())
        {
            self->m_DisconnectReported = true;
            callback = self->m_Callback;
        }
    }
    // Called without the lock: the host answers by choosing another driver.
    if (callback)
        callback(reinterpret_cast<FMOD_SYSTEM*>(this), FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED, nullptr, nullptr);
    return FMOD_OK;
}

FMOD_RESULT System::setOutput(FMOD_OUTPUTTYPE output)
{
    SELF_LOCKED;
    if (self->m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (output < FMOD_OUTPUTTYPE_AUTODETECT || output > FMOD_OUTPUTTYPE_OPENAL || output == FMOD_OUTPUTTYPE_UNKNOWN)
        return FMOD_ERR_INVALID_PARAM;
    self->m_OutputType = output;
    return FMOD_OK;
}

FMOD_RESULT System::getOutput(FMOD_OUTPUTTYPE* output)
{
    SELF_LOCKED;
    if (!output)
        return FMOD_ERR_INVALID_PARAM;
    *output = self->m_OutputType;
    return FMOD_OK;
}

// Counts devices for OpenAL and autodetection; each of the other output types has exactly one
// driver.
FMOD_RESULT System::getNumDrivers(int* numdrivers)
{
    SELF_LOCKED;
    if (!numdrivers)
        return FMOD_ERR_INVALID_PARAM;
    const FMOD_OUTPUTTYPE type = self->m_OutputType;
    *numdrivers = type == FMOD_OUTPUTTYPE_AUTODETECT || type == FMOD_OUTPUTTYPE_OPENAL ? OpenALDeviceCount() : 1;
    return FMOD_OK;
}

FMOD_RESULT System::getDriverInfo(int id, char* name, int namelen)
{
    int count = 0;
    // getNumDrivers takes the lock itself, so it is called before this method takes it.
    getNumDrivers(&count);
    if (id < 0 || id >= count || !name || namelen <= 0)
        return FMOD_ERR_INVALID_PARAM;
    SELF_LOCKED;
    std::string text;
    switch (self->m_OutputType)
    {
    case FMOD_OUTPUTTYPE_CAPTURE: text = "Capture"; break;
    case FMOD_OUTPUTTYPE_NOSOUND:
    case FMOD_OUTPUTTYPE_NOSOUND_NRT: text = "No sound"; break;
    default: text = OpenALDeviceName(id); break;
    }
    // One byte is kept for the terminator, and a longer name is cut. With namelen 4, "Capture"
    // becomes "Cap".
    const size_t n = std::min(text.size(), size_t(namelen - 1));
    std::memcpy(name, text.data(), n);
    name[n] = '\0';
    return FMOD_OK;
}

// Each output pointer may be null. The rate given is the system's mixing rate, and the speaker
// mode is always stereo.
FMOD_RESULT System::getDriverCaps(int id, FMOD_CAPS* caps, int* controlpaneloutputrate,
                                  FMOD_SPEAKERMODE* controlpanelspeakermode)
{
    int count = 0;
    getNumDrivers(&count);
    if (id < 0 || id >= count)
        return FMOD_ERR_INVALID_PARAM;
    SELF_LOCKED;
    if (caps)
        *caps = FMOD_CAPS_NONE;
    if (controlpaneloutputrate)
        *controlpaneloutputrate = self->m_SampleRate;
    if (controlpanelspeakermode)
        *controlpanelspeakermode = FMOD_SPEAKERMODE_STEREO;
    return FMOD_OK;
}

// Before init, or with an output other than OpenAL, this only stores the choice, which init passes
// on when it creates the device output. On a running OpenAL system it swaps the output at once.
FMOD_RESULT System::setDriver(int driver)
{
    SystemImpl* self = ToImpl(this);
    int count = 0;
    getNumDrivers(&count);
    if (driver < 0 || driver >= count)
        return FMOD_ERR_INVALID_PARAM;
    std::unique_ptr<AudioOutput> old;
    {
        std::lock_guard<SystemLock> lock(self->m_Lock);
        self->m_Driver = driver;
        if (!self->m_Initialized || self->m_OutputType != FMOD_OUTPUTTYPE_OPENAL)
            return FMOD_OK;
        // Taken out under the lock but stopped outside it, for the same reason as in close.
        old = std::move(self->m_Output);
    }
    // A running device output moves to the new device.
    if (old)
        old->Stop();
    std::unique_ptr<AudioOutput> output = CreateOpenALOutput(driver);
    // Started without the lock; the result is stored only once the lock is held again.
    const FMOD_RESULT started = output->Start(self);
    std::lock_guard<SystemLock> lock(self->m_Lock);
    // Cleared whether or not the new device started, so a later loss can be reported again.
    self->m_DisconnectReported = false;
    if (started == FMOD_OK)
    {
        self->m_Output = std::move(output);
        return FMOD_OK;
    }
    // Without the device the mixer keeps running silently, so playback timing goes on.
    self->m_Output = CreateNullOutput(true);
    self->m_Output->Start(self);
    // The failure is still returned, although the silent output has taken over and the system
    // stays initialised.
    return started;
}

FMOD_RESULT System::getDriver(int* driver)
{
    SELF_LOCKED;
    if (!driver)
        return FMOD_ERR_INVALID_PARAM;
    *driver = self->m_Driver;
    return FMOD_OK;
}

// Fixed once initialised, because the mode decides the width of every mixed frame.
FMOD_RESULT System::setSpeakerMode(FMOD_SPEAKERMODE speakermode)
{
    SELF_LOCKED;
    if (self->m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (speakermode < FMOD_SPEAKERMODE_RAW || speakermode > FMOD_SPEAKERMODE_PROLOGIC)
        return FMOD_ERR_INVALID_PARAM;
    self->m_SpeakerMode = speakermode;
    return FMOD_OK;
}

FMOD_RESULT System::getSpeakerMode(FMOD_SPEAKERMODE* speakermode)
{
    SELF_LOCKED;
    if (!speakermode)
        return FMOD_ERR_INVALID_PARAM;
    *speakermode = self->m_SpeakerMode;
    return FMOD_OK;
}

// Only the rate and the input channel limit are used. The format, output channel count and
// resampler are ignored, and getSoftwareFormat reports fixed or derived values for them.
FMOD_RESULT System::setSoftwareFormat(int samplerate, FMOD_SOUND_FORMAT, int, int maxinputchannels,
                                      FMOD_DSP_RESAMPLER)
{
    SELF_LOCKED;
    if (self->m_Initialized)
        return FMOD_ERR_INITIALIZED;
    if (samplerate < 8000 || samplerate > 192000 || maxinputchannels < 0 || maxinputchannels > 16)
        return FMOD_ERR_INVALID_PARAM;
    self->m_SampleRate = samplerate;
    // Zero is accepted and keeps the current limit.
    if (maxinputchannels > 0)
        self->m_MaxInputChannels = maxinputchannels;
    return FMOD_OK;
}

FMOD_RESULT System::getSoftwareFormat(int* samplerate, FMOD_SOUND_FORMAT* format, int* numoutputchannels,
                                      int* maxinputchannels, FMOD_DSP_RESAMPLER* resamplemethod, int* bits)
{
    SELF_LOCKED;
    if (samplerate)
        *samplerate = self->m_SampleRate;
    if (format)
        *format = FMOD_SOUND_FORMAT_PCMFLOAT;
    // Derived from the speaker mode, not from the count passed to setSoftwareFormat.
    if (numoutputchannels)
        *numoutputchannels = self->OutputChannels();
    if (maxinputchannels)
        *maxinputchannels = self->m_MaxInputChannels;
    if (resamplemethod)
        *resamplemethod = FMOD_DSP_RESAMPLER_LINEAR;
    if (bits)
        *bits = 32;
    return FMOD_OK;
}

FMOD_RESULT System::setDSPBufferSize(unsigned int bufferlength, int numbuffers)
{
    SELF_LOCKED;
    if (self->m_Initialized)
        return FMOD_ERR_INITIALIZED;
    // Both values are bounded, and the lower limit keeps m_BufferLength above zero, which the loop
    // in renderCapture needs in order to advance.
    if (bufferlength < 64 || bufferlength > 16384 || numbuffers < 2 || numbuffers > 16)
        return FMOD_ERR_INVALID_PARAM;
    self->m_BufferLength = bufferlength;
    self->m_NumBuffers = numbuffers;
    return FMOD_OK;
}

FMOD_RESULT System::getDSPBufferSize(unsigned int* bufferlength, int* numbuffers)
{
    SELF_LOCKED;
    if (bufferlength)
        *bufferlength = self->m_BufferLength;
    if (numbuffers)
        *numbuffers = self->m_NumBuffers;
    return FMOD_OK;
}

// Unlike the mix buffer size, this may change while the system runs. The unit is stored as given,
// without a check.
FMOD_RESULT System::setStreamBufferSize(unsigned int filebuffersize, FMOD_TIMEUNIT filebuffersizetype)
{
    SELF_LOCKED;
    if (filebuffersize == 0)
        return FMOD_ERR_INVALID_PARAM;
    self->m_StreamBufferSize = filebuffersize;
    self->m_StreamBufferUnit = filebuffersizetype;
    return FMOD_OK;
}

FMOD_RESULT System::getStreamBufferSize(unsigned int* filebuffersize, FMOD_TIMEUNIT* filebuffersizetype)
{
    SELF_LOCKED;
    if (filebuffersize)
        *filebuffersize = self->m_StreamBufferSize;
    if (filebuffersizetype)
        *filebuffersizetype = self->m_StreamBufferUnit;
    return FMOD_OK;
}

FMOD_RESULT System::setCallback(FMOD_SYSTEM_CALLBACK callback)
{
    SELF_LOCKED;
    // Null is accepted and turns off the report that update makes.
    self->m_Callback = callback;
    return FMOD_OK;
}

FMOD_RESULT System::set3DSettings(float dopplerscale, float distancefactor, float rolloffscale)
{
    SELF_LOCKED;
    // Written as negated comparisons so that NaN fails them too; infinity is caught by the
    // isfinite calls. A scale of 0 is allowed, but the distance factor must be above 0.
    if (!(dopplerscale >= 0.0f) || !(distancefactor > 0.0f) || !(rolloffscale >= 0.0f) ||
        !std::isfinite(dopplerscale) || !std::isfinite(distancefactor) || !std::isfinite(rolloffscale))
        return FMOD_ERR_INVALID_PARAM;
    self->m_DopplerScale = dopplerscale;
    self->m_DistanceFactor = distancefactor;
    self->m_RolloffScale = rolloffscale;
    return FMOD_OK;
}

FMOD_RESULT System::get3DSettings(float* dopplerscale, float* distancefactor, float* rolloffscale)
{
    SELF_LOCKED;
    if (dopplerscale)
        *dopplerscale = self->m_DopplerScale;
    if (distancefactor)
        *distancefactor = self->m_DistanceFactor;
    if (rolloffscale)
        *rolloffscale = self->m_RolloffScale;
    return FMOD_OK;
}

FMOD_RESULT System::set3DRolloffCallback(FMOD_3D_ROLLOFFCALLBACK callback)
{
    SELF_LOCKED;
    self->m_RolloffCallback = callback;
    return FMOD_OK;
}

FMOD_RESULT System::set3DListenerAttributes(int listener, const FMOD_VECTOR* pos, const FMOD_VECTOR* vel,
                                            const FMOD_VECTOR* forward, const FMOD_VECTOR* up)
{
    SELF_LOCKED;
    // There is a single listener, numbered 0.
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    // All vectors are checked before any is stored, so a bad one cannot leave the listener half
    // updated. A null pointer keeps the current value.
    for (const FMOD_VECTOR* v : {pos, vel, forward, up})
        if (v && !FiniteSystemVector(*v))
            return FMOD_ERR_INVALID_PARAM;
    if (pos)
        self->m_ListenerPos = *pos;
    if (vel)
        self->m_ListenerVel = *vel;
    if (forward)
        self->m_ListenerForward = *forward;
    if (up)
        self->m_ListenerUp = *up;
    return FMOD_OK;
}

FMOD_RESULT System::get3DListenerAttributes(int listener, FMOD_VECTOR* pos, FMOD_VECTOR* vel,
                                            FMOD_VECTOR* forward, FMOD_VECTOR* up)
{
    SELF_LOCKED;
    if (listener != 0)
        return FMOD_ERR_INVALID_PARAM;
    if (pos)
        *pos = self->m_ListenerPos;
    if (vel)
        *vel = self->m_ListenerVel;
    if (forward)
        *forward = self->m_ListenerForward;
    if (up)
        *up = self->m_ListenerUp;
    return FMOD_OK;
}

FMOD_RESULT System::createSound(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                Sound** sound)
{
    return CreateSoundImpl(ToImpl(this), name_or_data, mode, exinfo, sound);
}

FMOD_RESULT System::createStream(const char* name_or_data, FMOD_MODE mode, FMOD_CREATESOUNDEXINFO* exinfo,
                                 Sound** sound)
{
    // A stream differs from createSound only by this added mode flag.
    return CreateSoundImpl(ToImpl(this), name_or_data, mode | FMOD_CREATESTREAM, exinfo, sound);
}

FMOD_RESULT System::createDSP(FMOD_DSP_DESCRIPTION* description, DSP** dsp)
{
    return CreateDSPImpl(ToImpl(this), description, dsp);
}

FMOD_RESULT System::createDSPByType(FMOD_DSP_TYPE type, DSP** dsp)
{
    return CreateDSPByTypeImpl(ToImpl(this), type, dsp);
}

FMOD_RESULT System::createChannelGroup(const char* name, ChannelGroup** channelgroup)
{
    SELF_LOCKED;
    if (!channelgroup)
        return FMOD_ERR_INVALID_PARAM;
    *channelgroup = nullptr;
    // The caller's pointer has already been cleared, so it is null on this failure rather than
    // left stale.
    if (!self->m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    *channelgroup = self->NewGroup(name);
    return FMOD_OK;
}

FMOD_RESULT System::createReverb(Reverb** reverb)
{
    SELF_LOCKED;
    if (!reverb)
        return FMOD_ERR_INVALID_PARAM;
    *reverb = nullptr;
    if (!self->m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    ReverbImpl* created = new ReverbImpl();
    created->m_System = self;
    created->m_Properties.Room = -10000; // silent until given properties
    // The system owns the reverb from here on, and ReleaseEverything deletes those still listed.
    self->m_Reverbs.push_back(created);
    *reverb = created;
    return FMOD_OK;
}

FMOD_RESULT System::getMasterChannelGroup(ChannelGroup** channelgroup)
{
    SELF_LOCKED;
    if (!channelgroup)
        return FMOD_ERR_INVALID_PARAM;
    *channelgroup = self->m_Master;
    // Before init and after close the caller gets both a null group and the error.
    return self->m_Master ? FMOD_OK : FMOD_ERR_UNINITIALIZED;
}

namespace
{
// The slot a play call uses: a named slot, the slot of a handle to reuse, or a free one.
int ChooseSlot(SystemImpl* self, FMOD_CHANNELINDEX channelid, Channel** channel, int priority)
{
    int slot = -1;
    if (channelid == FMOD_CHANNEL_REUSE && channel && *channel)
        self->VoiceFor(*channel, &slot);
    else if (channelid >= 0 && size_t(channelid) < self->m_Voices.size())
        slot = int(channelid);
    if (slot >= 0)
    {
        self->FreeVoice(slot);
        return slot;
    }
    // A slot number beyond the voices fails instead of being replaced by another slot.
    if (channelid >= 0)
        return -1;
    return self->AllocateVoice(priority);
}
} // namespace

// Starts a sound on a slot with the sound's own defaults and the master group. An earlier playback
// of the same stream is ended even if no slot is found afterwards.
FMOD_RESULT System::playSound(FMOD_CHANNELINDEX channelid, Sound* sound, bool paused, Channel** channel)
{
    SELF_LOCKED;
    SoundImpl* source = static_cast<SoundImpl*>(sound);
    if (!source || !channel)
        return FMOD_ERR_INVALID_PARAM;
    if (!self->m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    // A stream has one decoder, so it plays once at a time: the old playback ends.
    if (source->IsStream() && source->m_PlayingSlot >= 0)
        self->FreeVoice(source->m_PlayingSlot);
    // Must run before the caller's pointer is cleared on the next line, because reuse reads the
    // old handle from it.
    const int slot = ChooseSlot(self, channelid, channel, source->m_DefaultPriority);
    *channel = nullptr;
    if (slot < 0)
        return FMOD_ERR_CHANNEL_ALLOC;
    Voice& voice = self->m_Voices[size_t(slot)];
    // FreeVoice or init left the slot at its defaults, so fields not set here start fresh, while
    // the generation stays.
    voice.m_InUse = true;
    voice.m_Sound = source;
    voice.m_Group = self->m_Master;
    voice.m_Frequency = source->m_Frequency;
    voice.m_Volume = source->m_DefaultVolume;
    voice.m_Pan = source->m_DefaultPan;
    voice.m_Priority = source->m_DefaultPriority;
    voice.m_Mode = source->m_Mode;
    voice.m_Paused = paused;
    voice.m_Announced = false;
    if (source->IsStream())
    {
        // Only streams record their slot. The check above uses it to end the old playback, and
        // FreeVoice clears it again.
        source->m_PlayingSlot = slot;
        source->m_WindowFrames = 0;
    }
    self->AnnouncePlay(voice);
    *channel = self->HandleFor(slot);
    return FMOD_OK;
}

FMOD_RESULT System::playDSP(FMOD_CHANNELINDEX channelid, DSP* dsp, bool paused, Channel** channel)
{
    SELF_LOCKED;
    DSPImpl* unit = static_cast<DSPImpl*>(dsp);
    if (!unit || !channel)
        return FMOD_ERR_INVALID_PARAM;
    if (!self->m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    // Runs before a slot is chosen, so it has taken effect even if the call then fails for want of
    // one.
    unit->remove();
    // A unit has no default priority of its own, so it competes for a slot with 128. It can evict
    // playbacks numbered 128 or higher.
    const int slot = ChooseSlot(self, channelid, channel, 128);
    *channel = nullptr;
    if (slot < 0)
        return FMOD_ERR_CHANNEL_ALLOC;
    Voice& voice = self->m_Voices[size_t(slot)];
    voice.m_InUse = true;
    voice.m_Generator = unit;
    voice.m_Group = self->m_Master;
    // The system's own mixing rate, since a generator has no recorded rate to bring along.
    voice.m_Frequency = float(self->m_SampleRate);
    voice.m_Mode = FMOD_2D | FMOD_LOOP_OFF;
    voice.m_Paused = paused;
    voice.m_Announced = false;
    // The link back to the voice, which FreeVoice resets to -1 when the playback ends.
    unit->m_GeneratorSlot = slot;
    self->AnnouncePlay(voice);
    *channel = self->HandleFor(slot);
    return FMOD_OK;
}

FMOD_RESULT System::getChannelsPlaying(int* channels)
{
    SELF_LOCKED;
    // Paused playbacks are counted as well, since only m_InUse is looked at.
    if (!channels)
        return FMOD_ERR_INVALID_PARAM;
    *channels = int(std::count_if(self->m_Voices.begin(), self->m_Voices.end(),
                                  [](const Voice& v) { return v.m_InUse; }));
    return FMOD_OK;
}

FMOD_RESULT System::getDSPClock(unsigned int* hi, unsigned int* lo)
{
    SystemImpl* self = ToImpl(this);
    // Read once and without the lock, so both halves belong to the same moment. A clock of
    // 4294967301 gives hi 1 and lo 5.
    const uint64_t clock = self->m_DSPClock.load();
    if (hi)
        *hi = unsigned(clock >> 32);
    if (lo)
        *lo = unsigned(clock & 0xFFFFFFFFu);
    return FMOD_OK;
}

FMOD_RESULT System::setUserData(void* userdata)
{
    SELF_LOCKED;
    self->m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT System::getUserData(void** userdata)
{
    SELF_LOCKED;
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    *userdata = self->m_UserData;
    return FMOD_OK;
}

// Mixes on the caller's thread, and only for the capture output. The buffer must hold frames times
// OutputChannels floats.
FMOD_RESULT System::renderCapture(float* out, unsigned int frames)
{
    SystemImpl* self = ToImpl(this);
    MixingLock lock(self->m_Lock);
    if (!out)
        return FMOD_ERR_INVALID_PARAM;
    if (!self->m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    if (self->m_OutputType != FMOD_OUTPUTTYPE_CAPTURE)
        return FMOD_ERR_UNSUPPORTED;
    const size_t channels = size_t(self->OutputChannels());
    for (unsigned done = 0; done < frames;)
    {
        // No block exceeds the mix buffer length. With a length of 1024, 2500 frames are mixed as
        // 1024, 1024 and 452; in stereo the last block starts at float 4096.
        const unsigned block = std::min(frames - done, self->m_BufferLength);
        self->MixBlock(out + size_t(done) * channels, block);
        done += block;
    }
    return FMOD_OK;
}

FMOD_RESULT System::getMixedBlockCount(uint64_t* blocks)
{
    if (!blocks)
        return FMOD_ERR_INVALID_PARAM;
    *blocks = ToImpl(this)->m_MixedBlocks.load();
    return FMOD_OK;
}
} // namespace FMOD

// Takes the first free table entry. The lock covers both search and entry, so two threads cannot
// claim the same one. The caller ends the system's life with release.
FMOD_RESULT FMOD_System_Create(FMOD::System** system)
{
    using namespace FMOD;
    if (!system)
        return FMOD_ERR_INVALID_PARAM;
    *system = nullptr;
    std::lock_guard<std::mutex> lock(s_RegistryLock);
    for (int index = 0; index < kMaxSystems; ++index)
    {
        if (s_Registry[index].load())
            continue;
        SystemImpl* created = new SystemImpl();
        // Set before the system is published in the table, because handles and release depend on
        // it.
        created->m_RegistryIndex = index;
        s_Registry[index] = created;
        KitMemoryRetain();
        *system = created;
        return FMOD_OK;
    }
    // Reached when all 16 entries are in use, so here the code means a full table.
    return FMOD_ERR_MEMORY;
}

// Returns string literals, so the caller must not free them. Codes not listed share the default
// text.
const char* FMOD_ErrorString(int result)
{
    switch (result)
    {
    case FMOD_OK: return "No error.";
    case FMOD_ERR_CHANNEL_ALLOC: return "No channel was free for the new playback.";
    case FMOD_ERR_FILE_BAD: return "The file could not be read.";
    case FMOD_ERR_FILE_COULDNOTSEEK: return "Seeking in the file failed.";
    case FMOD_ERR_FILE_EOF: return "The data ended before the sound was complete.";
    case FMOD_ERR_FILE_NOTFOUND: return "The file was not found.";
    case FMOD_ERR_FORMAT: return "The data is not in an audio format the kit can decode.";
    case FMOD_ERR_INITIALIZED: return "The call must come before the system is initialised.";
    case FMOD_ERR_INVALID_HANDLE: return "The handle is stale or invalid.";
    case FMOD_ERR_INVALID_PARAM: return "A parameter was missing or out of range.";
    case FMOD_ERR_MEMORY: return "Not enough memory.";
    case FMOD_ERR_NOTREADY: return "The sound's data is not ready yet.";
    case FMOD_ERR_OUTPUT_INIT: return "The audio output device could not be opened.";
    case FMOD_ERR_UNINITIALIZED: return "The system is not initialised.";
    case FMOD_ERR_UNSUPPORTED: return "The operation is not supported here.";
    default: return "Unknown error.";
    }
}
