// AudioManager: start-up and shut-down of the audio kit, the output group tree and the stored settings.
#include "Runtime/Audio/AudioManager.h"

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Interfaces/WWW.h"
#include "Runtime/Mono/DuruZizezodov.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Build-target platforms whose writer leaves out the four 3D and mixer settings.
bool AudioManagerWritesShortForm(int platform)
{
    return platform == 18 || platform == 20;
}

// Picks the memory label from the low 16 bits of the type and ignores the rest. All three hooks
// below share this mapping, so the same type leads to the same label when a block is allocated and
// freed.
MemLabelId AudioKitMemLabel(FMOD_MEMORY_TYPE type)
{
    switch (type & 0xFFFF)
    {
    case 1:
    case 2: return kMemFMODStream;
    case 4: return kMemFMODSample;
    case 8: return kMemFMODExtraDSP;
    default: return kMemFMOD;
    }
}

void* FMODMemoryAlloc(unsigned int size, FMOD_MEMORY_TYPE type, const char*)
{
    return VELTO_MALLOC_ALIGNED(AudioKitMemLabel(type), size, 16);
}

void* FMODMemoryRealloc(void* ptr, unsigned int size, FMOD_MEMORY_TYPE type, const char*)
{
    return VELTO_REALLOC_ALIGNED(AudioKitMemLabel(type), ptr, size, 16);
}

void FMODMemoryFree(void* ptr, FMOD_MEMORY_TYPE type, const char*)
{
    VELTO_FREE(AudioKitMemLabel(type), ptr);
}

// Reacts to one event, a change in the list of output devices, by moving playback to driver 0, the
// default device. With no device left there is nothing to switch to.
FMOD_RESULT AudioManagerSystemCallback(FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type, void*, void*)
{
    if (type != FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED)
        return FMOD_OK;
    FMOD::System* sys = reinterpret_cast<FMOD::System*>(system);
    int drivers = 0;
    FMOD_RESULT result = sys->getNumDrivers(&drivers);
    if (result != FMOD_OK || drivers == 0)
        return result;
    result = sys->setDriver(0);
    if (result != FMOD_OK)
    {
        ErrorString(Format("Default audio device was changed, but the audio system failed to initialize it (%s). "
                           "This may be because the audio device that Velto was started on and the device switched "
                           "to have different sampling rates or speaker configurations. To get sound back you can "
                           "either adjust the sampling rate on the new device (on Windows using the control panel, "
                           "on Mac via the Audio MIDI Setup application), switch back to the old device or restart "
                           "Velto.",
                           FMOD_ErrorString(result)));
    }
    return result;
}
} // namespace

// Creates no kit object. AwakeFromLoad starts the system once the stored settings are in, because
// speaker mode and buffer size have to be known before the kit's init.
AudioManager::AudioManager(ObjectMemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Volume(1.0f), m_ActiveVolume(1.0f), m_RolloffScale(1.0f), m_IsPaused(false),
      m_SpeedOfSound(347.0f), m_DopplerFactor(1.0f), m_FMODSystem(nullptr), m_ChannelGroup_FMODMaster(nullptr),
      m_ChannelGroup_FX_IgnoreVolume(nullptr), m_ChannelGroup_FX_UseVolume(nullptr),
      m_ChannelGroup_NoFX_IgnoreVolume(nullptr), m_ChannelGroup_NoFX_UseVolume(nullptr),
      m_SpeakerMode(FMOD_SPEAKERMODE_STEREO), m_ActiveSpeakerMode(FMOD_SPEAKERMODE_STEREO), m_DriverCaps(0),
      m_DriverSpeakerMode(FMOD_SPEAKERMODE_STEREO), m_DSPBufferSize(0), m_LastFMODErrorResult(FMOD_OK), m_ScriptBufferManager(nullptr),
      m_PauseStartTicks(0), m_AccPausedTicks(0), m_DisableAudio(false)
{
}

AudioManager::~AudioManager()
{
    // Closing first lets sources, filters and clips drop their handles while the system still
    // exists. It keeps the system object for a restart, so that is released separately.
    CloseFMOD();
    if (m_FMODSystem)
    {
        m_FMODSystem->release();
        m_FMODSystem = nullptr;
    }
}

void AudioManager::SetLastError(FMOD_RESULT result)
{
    m_LastErrorString = FMOD_ErrorString(result);
    m_LastFMODErrorResult = result;
}

// Wraps a kit call: true for FMOD_OK, otherwise the error is stored, logged after the context
// text, and false comes back. A later success does not clear the stored error.
bool AudioManager::ValidateFMODResult(FMOD_RESULT result, const char* context)
{
    if (result == FMOD_OK)
        return true;
    SetLastError(result);
    ErrorString(std::string(context) + m_LastErrorString);
    return false;
}

// Makes the settings that have to be in place before the kit's init, namely output, speaker mode
// and buffer size, and calls init last. A false result means that start-up cannot go on.
bool AudioManager::InitNormal()
{
    int drivers = 0;
    if (!ValidateFMODResult(m_FMODSystem->getNumDrivers(&drivers), "FMOD failed to get number of drivers ... "))
        return false;
    // A machine without a sound device gets the silent output, so the system still starts and its
    // objects can be created.
    if (drivers == 0 &&
        !ValidateFMODResult(m_FMODSystem->setOutput(FMOD_OUTPUTTYPE_NOSOUND),
                            "FMOD failed to initialize nosound device ... "))
        return false;

    int driver = 0;
    m_FMODSystem->getDriver(&driver);
    FMOD_SPEAKERMODE driverMode = FMOD_SPEAKERMODE_STEREO;
    if (!ValidateFMODResult(m_FMODSystem->getDriverCaps(driver, &m_DriverCaps, nullptr, &driverMode),
                            "FMOD failed to get driver capabilities ... "))
        return false;
    m_DriverSpeakerMode = driverMode;

    // A driver that offers fewer speakers than asked for wins; the matrix-encoded mode is always kept.
    m_ActiveSpeakerMode = (m_DriverSpeakerMode < m_SpeakerMode && m_SpeakerMode != FMOD_SPEAKERMODE_PROLOGIC)
                              ? m_DriverSpeakerMode
                              : m_SpeakerMode;
    // With 5.1 asked for and a stereo driver, stereo is already the choice here. If the chosen
    // mode is refused, stereo gets one more try, and if that fails too, start-up ends.
    if (m_FMODSystem->setSpeakerMode(static_cast<FMOD_SPEAKERMODE>(m_ActiveSpeakerMode)) != FMOD_OK)
    {
        ErrorString("FMOD could not set speaker mode to the one specified in the project settings. Falling back to "
                    "stereo.");
        if (!ValidateFMODResult(m_FMODSystem->setSpeakerMode(FMOD_SPEAKERMODE_STEREO),
                                "FMOD failed to set speaker mode ... "))
            return false;
    }

    const bool profiler = HasARGV("fmodprofiler");
    // The mobile audio-session record: category, force-speaker-output, force-mix-with-others, from the
    // player settings (recording 4, override other music 2, else ambient 1).
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    const bool recording = settings && settings->prepareIOSForRecording;
    const bool overrideMusic = settings && settings->overrideIPodMusic;
    // Bytes 0 to 3 hold the category, byte 4 the speaker flag and byte 5 the mixing flag. With
    // recording on and the music override off they are 4, 0 and 1; with both on, 4, 0 and 0.
    unsigned char extraDriverData[8] = {};
    const uint32_t category = recording ? 4 : overrideMusic ? 2 : 1;
    std::memcpy(extraDriverData, &category, sizeof(category));
    extraDriverData[4] = 0;
    extraDriverData[5] = overrideMusic ? 0 : 1;

    // Zero leaves the kit's own block size. Otherwise this asks for four buffers of the given
    // length, so 1024 samples make 4096 in all. It has to come before init, which sets up the
    // mixer with them.
    if (m_DSPBufferSize != 0 &&
        !ValidateFMODResult(m_FMODSystem->setDSPBufferSize(static_cast<unsigned>(m_DSPBufferSize), 4),
                            "FMOD failed to set DSP Buffer size ... "))
        return false;
    return ValidateFMODResult(
        m_FMODSystem->init(100, profiler ? FMOD_INIT_ENABLE_PROFILE : FMOD_INIT_NORMAL, extraDriverData),
        "FMOD failed to initialize ... ");
}

// Brings the sound system up: create, init, stream buffer, callbacks, then the groups. The first
// failure returns false and leaves earlier steps in place, so group pointers can still be null
// afterwards and their users have to check them.
bool AudioManager::InitFMOD()
{
    const std::string level = GetFirstValueForARGV("fmoddebuglevel");
    FMOD_Debug_SetLevel(static_cast<unsigned>(level.empty() ? 0 : std::atoi(level.c_str())));

    // After CloseFMOD the old system object is still here and is initialised again, so creation
    // happens just the first time.
    if (!m_FMODSystem)
    {
        // Refused once another system exists; the kit then keeps the hooks it already has.
        FMOD_Memory_Initialize(nullptr, 0, &FMODMemoryAlloc, &FMODMemoryRealloc, &FMODMemoryFree, 0xFFFFFFFFu);
        if (!ValidateFMODResult(FMOD_System_Create(&m_FMODSystem), "FMOD failed to initialize ... "))
        {
            m_FMODSystem = nullptr;
            return false;
        }
    }

    if (!InitNormal())
        return false;
    if (!ValidateFMODResult(m_FMODSystem->setStreamBufferSize(64000, FMOD_TIMEUNIT_RAWBYTES),
                            "FMOD failed to initialize ... "))
        return false;
    if (!ValidateFMODResult(m_FMODSystem->setCallback(&AudioManagerSystemCallback),
                            "FMOD failed to setup system callbacks ... "))
        return false;
    if (!ValidateFMODResult(m_FMODSystem->set3DRolloffCallback(&AudioSource::rolloffCallback),
                            "FMOD failed to setup channel callbacks ... "))
        return false;

    const char* groupContext = "FMOD failed to setup channel groups ... ";
    // Under the master hang FX_IgnoreVol and NoFX_IgnoreVol, each with its UseVol group inside.
    // Listener filters sit on FX_IgnoreVol and so process FX_UseVol as well. The global volume is
    // set on the two inner groups, which leaves sounds placed directly in the outer ones
    // unaffected by it.
    if (!ValidateFMODResult(m_FMODSystem->getMasterChannelGroup(&m_ChannelGroup_FMODMaster), groupContext) ||
        !ValidateFMODResult(m_FMODSystem->createChannelGroup("FX_IgnoreVol", &m_ChannelGroup_FX_IgnoreVolume),
                            groupContext) ||
        !ValidateFMODResult(m_FMODSystem->createChannelGroup("FX_UseVol", &m_ChannelGroup_FX_UseVolume),
                            groupContext) ||
        !ValidateFMODResult(m_FMODSystem->createChannelGroup("NoFX_IgnoreVol", &m_ChannelGroup_NoFX_IgnoreVolume),
                            groupContext) ||
        !ValidateFMODResult(m_FMODSystem->createChannelGroup("NoFX_UseVol", &m_ChannelGroup_NoFX_UseVolume),
                            groupContext) ||
        !ValidateFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_FX_IgnoreVolume), groupContext) ||
        !ValidateFMODResult(m_ChannelGroup_FX_IgnoreVolume->addGroup(m_ChannelGroup_FX_UseVolume), groupContext) ||
        !ValidateFMODResult(m_ChannelGroup_FMODMaster->addGroup(m_ChannelGroup_NoFX_IgnoreVolume), groupContext) ||
        !ValidateFMODResult(m_ChannelGroup_NoFX_IgnoreVolume->addGroup(m_ChannelGroup_NoFX_UseVolume), groupContext))
        return false;

    // The configured mode counts as active even when the driver's smaller one was taken, so the
    // next awake does not restart the system for it.
    m_ActiveSpeakerMode = m_SpeakerMode;
    return true;
}

// Takes things down from the users to the system: sources, listeners and zones let go first, then
// come the groups, units and sounds, and the kit closes last. Without a system, just the script
// buffers are dropped.
void AudioManager::CloseFMOD()
{
    if (m_FMODSystem)
    {
        std::vector<Object*> objects;
        Object::FindObjectsOfType(kAudioSourceClassID, &objects, false);
        for (Object* source : objects)
            static_cast<AudioSource*>(source)->Cleanup();
        objects.clear();
        Object::FindObjectsOfType(kAudioListenerClassID, &objects, false);
        for (Object* listener : objects)
            static_cast<AudioListener*>(listener)->Cleanup();
        objects.clear();
        Object::FindObjectsOfType(kAudioReverbZoneClassID, &objects, false);
        for (Object* zone : objects)
            static_cast<AudioReverbZone*>(zone)->Cleanup();
        FMOD::ChannelGroup** groups[] = {&m_ChannelGroup_FX_IgnoreVolume, &m_ChannelGroup_NoFX_IgnoreVolume,
                                         &m_ChannelGroup_FX_UseVolume, &m_ChannelGroup_NoFX_UseVolume};
        for (FMOD::ChannelGroup** group : groups)
        {
            if (*group)
                (*group)->release();
            *group = nullptr;
        }
        // The master group belongs to the system, so it is forgotten here and not released.
        m_ChannelGroup_FMODMaster = nullptr;
        // Closing frees every kit object, so filters drop their units and clips their sounds first.
        std::vector<Object*> behaviours;
        Object::FindObjectsOfType(kDuruZizezodovClassID, &behaviours, false);
        for (Object* behaviour : behaviours)
            if (AudioCustomFilter* filter = static_cast<DuruZizezodov*>(behaviour)->GetAudioCustomFilter())
                filter->Cleanup();
        std::vector<Object*> filters;
        Object::FindObjectsOfType(kAudioFilterClassID, &filters, false);
        for (Object* filter : filters)
            static_cast<AudioFilter*>(filter)->Cleanup();
        std::vector<Object*> clips;
        Object::FindObjectsOfType(kAudioClipClassID, &clips, false);
        for (Object* clip : clips)
            static_cast<AudioClip*>(clip)->Cleanup();
        m_FMODSystem->close();
    }
    // The buffer sizes came from the mixer format, which a restart can change.
    // GetScriptBufferManager makes a new one when it is next asked.
    delete m_ScriptBufferManager;
    m_ScriptBufferManager = nullptr;
}

void AudioManager::InitScriptBufferManager()
{
    unsigned bufferLength = 0;
    int buffers = 0, outputChannels = 0, maxInputChannels = 0;
    if (m_FMODSystem)
    {
        m_FMODSystem->getDSPBufferSize(&bufferLength, &buffers);
        m_FMODSystem->getSoftwareFormat(nullptr, nullptr, &outputChannels, &maxInputChannels, nullptr, nullptr);
    }
    // Sized for one mixer block with the larger of the two channel counts: 1024 samples with 2
    // output and 6 input channels give 1024 * 6 = 6144. Without a system the product is 0.
    const unsigned channels = static_cast<unsigned>(std::max(std::max(outputChannels, maxInputChannels), 0));
    m_ScriptBufferManager = new AudioScriptBufferManager(4096, bufferLength * channels);
}

// Created on first use and deleted by CloseFMOD, so a caller must not keep the pointer across a
// restart of the sound system.
AudioScriptBufferManager* AudioManager::GetScriptBufferManager()
{
    if (!m_ScriptBufferManager)
        InitScriptBufferManager();
    return m_ScriptBufferManager;
}

FMOD::Sound* AudioManager::CreateFMODSound(const void* nameOrData, FMOD_CREATESOUNDEXINFO exInfo, FMOD_MODE mode,
                                           bool useHardware)
{
    if (!m_FMODSystem || !nameOrData)
        return nullptr;
    const char* name = static_cast<const char*>(nameOrData);
    // Declared at this level because name points into it until createSound has returned.
    std::vector<uint16_t> wideName;
    // With one of these bits set, the pointer is memory, belongs to user callbacks or is already
    // wide text, and has to pass through untouched.
    if ((mode & (FMOD_OPENUSER | FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT | FMOD_UNICODE)) == 0)
    {
        // A file path: the kit takes it as UTF-16 so every path it can name reaches it intact.
        const std::string path(name);
        for (size_t i = 0; i < path.size();)
        {
            uint32_t c = static_cast<unsigned char>(path[i]);
            // The lead byte tells how many bytes follow, and the mask keeps its share of the code.
            // For F0 9F 98 80 three follow, and the result is 0x1F600.
            int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
            c &= extra == 3 ? 0x07 : extra == 2 ? 0x0F : extra == 1 ? 0x1F : 0x7F;
            ++i;
            // The length check keeps a sequence cut off at the end of the path from reading past
            // it.
            for (; extra > 0 && i < path.size(); --extra, ++i)
                c = (c << 6) | (static_cast<unsigned char>(path[i]) & 0x3F);
            if (c >= 0x10000)
            {
                // Codes above 0xFFFF need a surrogate pair: 0x1F600 - 0x10000 is 0xF600, whose
                // upper ten bits give 0xD83D and lower ten 0xDE00.
                c -= 0x10000;
                wideName.push_back(static_cast<uint16_t>(0xD800 + (c >> 10)));
                wideName.push_back(static_cast<uint16_t>(0xDC00 + (c & 0x3FF)));
            }
            else
                wideName.push_back(static_cast<uint16_t>(c));
        }
        // The kit reads up to a terminator, which the vector does not have by itself.
        wideName.push_back(0);
        wideName.push_back(0);
        name = reinterpret_cast<const char*>(wideName.data());
        mode |= FMOD_UNICODE;
    }
    if (mode & FMOD_CREATESTREAM)
    {
        if (exInfo.suggestedsoundtype == FMOD_SOUND_TYPE_MPEG)
            exInfo.suggestedsoundtype = static_cast<FMOD_SOUND_TYPE>(24);
        exInfo.audioqueuepolicy = useHardware ? 0 : 1;
    }
    FMOD::Sound* sound = nullptr;
    FMOD_RESULT result = m_FMODSystem->createSound(name, mode, &exInfo, &sound);
    if (result == FMOD_ERR_FORMAT)
    {
        // Headerless or mislabelled MPEG data often only opens when named as such.
        exInfo.suggestedsoundtype = FMOD_SOUND_TYPE_MPEG;
        result = m_FMODSystem->createSound(name, mode, &exInfo, &sound);
    }
    if (result != FMOD_OK)
    {
        SetLastError(result);
        return nullptr;
    }
    sound->setMode(FMOD_LOOP_OFF);
    return sound;
}

// Opens a sound whose bytes come from a download through four AudioClip callbacks. The kit keeps
// the download's pointer as user data and calls back while it reads, so the download has to stay
// alive as long as the sound may still read from it.
FMOD::Sound* AudioManager::CreateFMODSoundFromWWW(WWW* download, bool threeD, int type, int format,
                                                  unsigned frequency, unsigned channels, bool streamWhileDownloading,
                                                  bool keepCompressed)
{
    if (!m_FMODSystem || !download)
        return nullptr;
    FMOD_CREATESOUNDEXINFO exInfo;
    std::memset(&exInfo, 0, sizeof(exInfo));
    exInfo.cbsize = 216;
    exInfo.decodebuffersize = 16384;
    exInfo.suggestedsoundtype = static_cast<FMOD_SOUND_TYPE>(type);
    exInfo.format = static_cast<FMOD_SOUND_FORMAT>(format);
    exInfo.defaultfrequency = static_cast<int>(frequency);
    exInfo.numchannels = static_cast<int>(channels);
    exInfo.userdata = download;
    exInfo.useropen = &AudioClip::WWWOpen;
    exInfo.userclose = &AudioClip::WWWClose;
    exInfo.userread = &AudioClip::WWWRead;
    exInfo.userseek = &AudioClip::WWWSeek;

    FMOD_MODE mode = (threeD ? FMOD_3D : FMOD_2D) | FMOD_SOFTWARE;
    // MPEG data gets a search for a valid header further into the data; for other types the
    // reading of tags is skipped.
    mode |= type == FMOD_SOUND_TYPE_MPEG ? FMOD_MPEGSEARCH : FMOD_IGNORETAGS;
    mode |= FMOD_LOOP_NORMAL | FMOD_3D_CUSTOMROLLOFF;
    if (type == FMOD_SOUND_TYPE_RAW)
        mode |= FMOD_OPENRAW;
    if (streamWhileDownloading)
        mode |= FMOD_CREATESTREAM;
    else
    {
        mode |= keepCompressed ? FMOD_CREATECOMPRESSEDSAMPLE : FMOD_CREATESAMPLE;
        // The exact length of an MPEG can take a scan of the whole data, so it is requested just
        // when the sound is loaded in full.
        if (type == FMOD_SOUND_TYPE_MPEG)
            mode |= FMOD_ACCURATETIME;
    }
    FMOD::Sound* sound = nullptr;
    // The kit hands the name to the open callback: here it is the download itself.
    const FMOD_RESULT result = m_FMODSystem->createSound(reinterpret_cast<const char*>(download), mode, &exInfo, &sound);
    if (result != FMOD_OK)
    {
        SetLastError(result);
        return nullptr;
    }
    sound->setMode(FMOD_LOOP_OFF);
    return sound;
}

// Lets the kit pick a free channel. While the manager is paused the channel starts paused even if
// the caller asked otherwise, so a new sound does not slip through the pause.
FMOD::Channel* AudioManager::GetFreeFMODChannel(FMOD::Sound* sound, bool paused)
{
    if (!m_FMODSystem)
        return nullptr;
    FMOD::Channel* channel = nullptr;
    const FMOD_RESULT result = m_FMODSystem->playSound(FMOD_CHANNEL_FREE, sound, paused || m_IsPaused, &channel);
    if (result != FMOD_OK)
    {
        SetLastError(result);
        return nullptr;
    }
    return channel;
}

// Restarts the sound system and rebuilds what hung on it. Clips are reloaded before the sources
// that use them awake, and script units exist again before the listeners attach their units to the
// new groups.
void AudioManager::ReloadFMODSounds()
{
    CloseFMOD();
    InitFMOD();
    std::vector<Object*> clips;
    Object::FindObjectsOfType(kAudioClipClassID, &clips, false);
    for (Object* clip : clips)
        static_cast<AudioClip*>(clip)->Reload();
    // Script filters get new units, bypassed as their behaviours' state says.
    std::vector<Object*> behaviours;
    Object::FindObjectsOfType(kDuruZizezodovClassID, &behaviours, false);
    for (Object* object : behaviours)
    {
        DuruZizezodov* behaviour = static_cast<DuruZizezodov*>(object);
        if (FMOD::DSP* dsp = behaviour->GetOrCreateDSP())
            dsp->setBypass(!behaviour->GetEnabled());
    }
    std::vector<Object*> sources;
    Object::FindObjectsOfType(kAudioSourceClassID, &sources, false);
    for (Object* source : sources)
        source->AwakeFromLoad(kDefaultAwakeFromLoad);
    for (AudioListener* listener : m_Listeners.Snapshot())
        listener->ApplyFilters();
    for (AudioReverbZone* zone : m_ReverbZones.Snapshot())
        zone->Init();
}

// Starts the system on the first load and restarts it when the stored speaker mode differs from
// the active one. Volume and 3D settings follow, as these can be changed on a running system.
void AudioManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (!m_FMODSystem)
    {
        InitFMOD();
        m_IsPaused = false;
        if (!m_FMODSystem)
            return;
    }
    if (m_SpeakerMode != m_ActiveSpeakerMode)
    {
        ReloadFMODSounds();
        if (!m_FMODSystem)
            return;
    }
    m_ActiveVolume = m_Volume;
    if (m_ChannelGroup_FX_UseVolume)
        m_ChannelGroup_FX_UseVolume->setVolume(m_ActiveVolume);
    if (m_ChannelGroup_NoFX_UseVolume)
        m_ChannelGroup_NoFX_UseVolume->setVolume(m_ActiveVolume);
    // The middle argument scales engine units to metres. It is fixed at 1, so one unit counts as
    // one metre for the Doppler effect.
    m_FMODSystem->set3DSettings(m_DopplerFactor, 1.0f, m_RolloffScale);
}

// Puts the source on the waiting list, which the next Update works through. The time is in
// seconds: a positive one is a point on the mixer clock, a negative one a delay from then, and 0
// sets no delay.
void AudioManager::ScheduleSource(AudioSource* source, double time)
{
    source->SetScheduledTime(time);
    m_ScheduledSources.push_back(source->GetScheduledNode());
}

void AudioManager::AddAudioSource(AudioSource* source, bool paused)
{
    (paused ? m_PausedSources : m_Sources).push_back(source->GetNode());
}

// The waiting list uses a node of its own, so a source can be in it and in the active or paused
// list at once. Both links have to go.
void AudioManager::RemoveAudioSource(AudioSource* source)
{
    source->GetNode().RemoveFromList();
    source->GetScheduledNode().RemoveFromList();
}

void AudioManager::AddAudioListener(AudioListener* listener)
{
    m_Listeners.push_back(listener->GetNode());
}

void AudioManager::RemoveAudioListener(AudioListener* listener)
{
    listener->GetNode().RemoveFromList();
}

void AudioManager::AddAudioReverbZone(AudioReverbZone* zone)
{
    m_ReverbZones.push_back(zone->GetNode());
}

void AudioManager::RemoveAudioReverbZone(AudioReverbZone* zone)
{
    zone->GetNode().RemoveFromList();
}

// Listener 0 is the one written, so with several listeners in the list the last one updated in a
// pass decides what is heard.
void AudioManager::UpdateListener(const Vector3f& position, const Vector3f& velocity, const Vector3f& up,
                                  const Vector3f& forward)
{
    if (!m_FMODSystem)
        return;
    const FMOD_VECTOR pos = {position.x, position.y, position.z};
    const FMOD_VECTOR vel = {velocity.x, velocity.y, velocity.z};
    const FMOD_VECTOR fwd = {forward.x, forward.y, forward.z};
    const FMOD_VECTOR upv = {up.x, up.y, up.z};
    m_FMODSystem->set3DListenerAttributes(0, &pos, &vel, &fwd, &upv);
}

// Returns 1 when the object or one of its ancestors carries a rigid body, which physics moves in
// fixed steps, and 2 otherwise. Measured per frame, such an object would seem to stand still in
// some frames and leap in others.
int AudioManager::GetAutomaticUpdateMode(Velto::GameObject* gameObject)
{
    if (!gameObject)
        return 2;
    for (Transform* t = gameObject->QueryComponentTransform(); t; t = t->GetParent())
    {
        Velto::GameObject* go = t->GetGameObjectPtr();
        if (go && go->QueryComponentImplementation(kRigidbodyClassID))
            return 1;
    }
    return 2;
}

void AudioManager::ProcessScheduledSources()
{
    unsigned hi = 0, lo = 0;
    m_FMODSystem->getDSPClock(&hi, &lo);
    const uint64_t now = (uint64_t(hi) << 32) | lo;
    for (AudioSource* source : m_ScheduledSources.Snapshot())
    {
        FMOD::Channel* channel = source->GetChannel();
        const double time = source->GetScheduledTime();
        if (time != 0.0 && channel)
        {
            int rate = 0;
            m_FMODSystem->getSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
            // At 48000 samples per second a time of 2.5 gives tick 120000, plus the ticks spent
            // paused so far, so pauses do not count. A time of -0.5 gives 24000 ticks after now.
            const uint64_t start = time > 0.0 ? uint64_t(unsigned(time * rate)) + m_AccPausedTicks
                                              : uint64_t(unsigned(-time * rate)) + now;
            // The delay has to be set before setPaused below, or the channel could start sounding
            // at once.
            channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, unsigned(start >> 32), unsigned(start & 0xFFFFFFFFu));
            source->SetHasScheduledStart(true);
        }
        // The paused list holds only what the manager's pause holds, so a source paused by its own Pause
        // stays in the active list and is not replayed by the manager's resume.
        const bool managerPaused = m_IsPaused && !source->GetIgnoreListenerPause();
        if (channel)
            channel->setPaused(source->IsPaused() || managerPaused);
        source->GetScheduledNode().RemoveFromList();
        AddAudioSource(source, managerPaused);
    }
    m_ScheduledSources.clear();
}

// Waiting sources are handled first, so those that join the active list get their Update in the
// same frame. The kit's own update comes last and applies the positions and settings made before
// it.
void AudioManager::Update()
{
    if (!m_FMODSystem)
        return;
    ProcessScheduledSources();
    for (AudioListener* listener : m_Listeners.Snapshot())
        listener->Update();
    for (AudioSource* source : m_Sources.Snapshot())
        source->Update();
    for (AudioReverbZone* zone : m_ReverbZones.Snapshot())
        zone->Update();
    m_FMODSystem->update();
}

void AudioManager::FixedUpdate()
{
    if (!m_FMODSystem)
        return;
    for (AudioListener* listener : m_Listeners.Snapshot())
        listener->FixedUpdate();
    for (AudioSource* source : m_Sources.Snapshot())
        source->FixedUpdate();
}

void AudioManager::SetPause(bool pause)
{
    // Without this check a second pause would overwrite the start tick and lose the time already
    // spent paused.
    if (pause == m_IsPaused)
        return;
    m_IsPaused = pause;
    unsigned hi = 0, lo = 0;
    if (m_FMODSystem)
        m_FMODSystem->getDSPClock(&hi, &lo);
    const uint64_t now = (uint64_t(hi) << 32) | lo;
    if (pause)
    {
        m_PauseStartTicks = now;
        for (AudioSource* source : m_Sources.Snapshot())
        {
            // A playing source moves to the paused list, which marks it for the resume below; one
            // that is not playing stays where it is. One-shots are paused in either case.
            if (source->IsPlaying())
            {
                source->Pause();
                m_PausedSources.push_back(source->GetNode());
            }
            source->PauseOneShots();
        }
        return;
    }
    // Pausing at tick 96000 and resuming at 144000 adds 48000. A clock that now stands below the
    // start tick, as it can after a restart, counts as no pause.
    const uint64_t paused = now >= m_PauseStartTicks ? now - m_PauseStartTicks : 0;
    m_AccPausedTicks += paused;
    for (AudioSource* source : m_PausedSources.Snapshot())
    {
        source->Play(0.0);
        source->CorrectScheduledTimeAfterUnpause(paused);
    }
    for (AudioSource* source : m_Sources.Snapshot())
        source->ResumeOneShots();
}

template<class TransferFunction>
void AudioManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    bool shortForm = false;
    // Decided at compile time, so a transfer type without a build target needs no such method and
    // takes the long form.
    if constexpr (requires { transfer.GetBuildTarget(); })
        shortForm = AudioManagerWritesShortForm(transfer.GetBuildTarget().platform);

    // Order and names belong to the stored form. Names with spaces, such as "Rolloff Scale", have
    // to stay although the members are called otherwise.
    transfer.Transfer(m_Volume, "m_Volume", static_cast<TransferMetaFlags>(2048));
    transfer.Transfer(m_RolloffScale, "Rolloff Scale");
    if (!shortForm)
    {
        transfer.Transfer(m_SpeedOfSound, "m_SpeedOfSound");
        transfer.Transfer(m_DopplerFactor, "Doppler Factor");
        transfer.Transfer(m_SpeakerMode, "Default Speaker Mode");
        transfer.Transfer(m_DSPBufferSize, "m_DSPBufferSize");
    }
    transfer.Transfer(m_DisableAudio, "m_DisableAudio");

    if (transfer.IsReading())
    {
        // Damaged settings are brought back to usable values instead of reaching the mixer.
        if (!std::isfinite(m_Volume) || m_Volume < 0.0f)
        {
            ErrorString("AudioManager: m_Volume is out of range; using 1");
            m_Volume = 1.0f;
        }
        // The comparison alone is not enough: a value that is not a number is not below zero
        // either, so it would pass without the finite test.
        if (!std::isfinite(m_RolloffScale) || m_RolloffScale < 0.0f)
        {
            ErrorString("AudioManager: Rolloff Scale is out of range; using 1");
            m_RolloffScale = 1.0f;
        }
        if (!std::isfinite(m_DopplerFactor) || m_DopplerFactor < 0.0f)
        {
            ErrorString("AudioManager: Doppler Factor is out of range; using 1");
            m_DopplerFactor = 1.0f;
        }
        if (!std::isfinite(m_SpeedOfSound))
            m_SpeedOfSound = 347.0f;
        if (m_SpeakerMode < FMOD_SPEAKERMODE_RAW || m_SpeakerMode > FMOD_SPEAKERMODE_PROLOGIC)
        {
            ErrorString("AudioManager: Default Speaker Mode is unknown; using stereo");
            m_SpeakerMode = FMOD_SPEAKERMODE_STEREO;
        }
        // 0 is in range and means the kit's own block size, as InitNormal then sets none.
        if (m_DSPBufferSize < 0 || m_DSPBufferSize > 16384)
        {
            ErrorString("AudioManager: m_DSPBufferSize is out of range; using the default");
            m_DSPBufferSize = 0;
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AudioManager)

AudioManager* GetAudioManagerPtr()
{
    // An object of another class in this slot gives null, just as an empty slot does, and is not
    // cast to AudioManager.
    Object* manager = GetManagerPtrFromContext(kAudioManager);
    return manager && manager->GetClassID() == kAudioManagerClassID ? static_cast<AudioManager*>(manager) : nullptr;
}

// Dereferences without a check, so the manager has to exist. Code that may run without one calls
// GetAudioManagerPtr and tests the result.
AudioManager& GetAudioManager()
{
    return *GetAudioManagerPtr();
}

void RegisterClass_AudioManager()
{
    RegisterInitializeClassCallback(kAudioManagerClassID, &RegisterClassWithSuper<AudioManager>, nullptr, nullptr,
                                    nullptr);
}
