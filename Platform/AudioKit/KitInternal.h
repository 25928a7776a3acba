// The kit objects behind the public classes: system state, playbacks (voices), groups, units,
// sounds and reverbs. Only the kit's own sources include this.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Platform/AudioKit/DSPEffect.h"
#include "Platform/AudioKit/KitMemory.h"
#include "Platform/AudioKit/SoundDecoder.h"
#include "Platform/AudioKit/AudioOutput.h"

namespace FMOD
{
class SystemImpl;
class GroupImpl;
class DSPImpl;
class SoundImpl;

// The system's lock. A mixer takes it again as soon as a block is done, and a plain mutex lets it win
// that race nearly every time, so a caller on another thread could wait for hundreds of blocks. Callers
// say they are waiting; the mixer steps aside for them before its next block (`LockForMixing`).
class SystemLock
{
public:
    void lock()
    {
        m_Waiting.fetch_add(1, std::memory_order_acq_rel);
        m_Mutex.lock();
        m_Waiting.fetch_sub(1, std::memory_order_acq_rel);
    }
    bool try_lock() { return m_Mutex.try_lock(); }
    void unlock() { m_Mutex.unlock(); }

    // Waits while a caller is queued (a few milliseconds at most, so the mix keeps going under
    // steady calls), then locks.
    void LockForMixing()
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
        while (m_Waiting.load(std::memory_order_acquire) > 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::yield();
        m_Mutex.lock();
    }

private:
    std::recursive_mutex m_Mutex;
    std::atomic<int> m_Waiting{0};
};

// Holds the system lock for one mixed block.
class MixingLock
{
public:
    explicit MixingLock(SystemLock& lock) : m_Lock(lock) { m_Lock.LockForMixing(); }
    ~MixingLock() { m_Lock.unlock(); }
    MixingLock(const MixingLock&) = delete;
    MixingLock& operator=(const MixingLock&) = delete;

private:
    SystemLock& m_Lock;
};

class SoundImpl : public Sound
{
public:
    SystemImpl* m_System = nullptr;
    FMOD_MODE m_Mode = 0;
    FMOD_SOUND_TYPE m_Type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT m_Format = FMOD_SOUND_FORMAT_NONE;
    int m_Channels = 0;
    int m_Bits = 0;
    float m_Frequency = 44100.0f;
    float m_DefaultVolume = 1.0f;
    float m_DefaultPan = 0.0f;
    int m_DefaultPriority = 128;
    uint64_t m_LengthFrames = 0; // kEndless for an endless user stream
    void* m_UserData = nullptr;
    KitVector<float, FMOD_MEMORY_SAMPLEDATA> m_Samples; // whole decoded sound, interleaved

    // Streams decode while they play, through a window of decoded frames.
    std::unique_ptr<SoundDecoder> m_Decoder;
    KitVector<float, FMOD_MEMORY_STREAM_DECODE> m_Window;
    uint64_t m_WindowStart = 0;
    uint64_t m_WindowFrames = 0;
    int m_PlayingSlot = -1; // the one voice a stream may play on

    static constexpr uint64_t kEndless = ~uint64_t(0);
    bool IsStream() const { return m_Decoder != nullptr; }
    // Frame `index` into `out` (m_Channels floats); false past the end of the data.
    bool FetchFrame(uint64_t index, float* out);
    FMOD_SOUND* AsHandle() { return reinterpret_cast<FMOD_SOUND*>(static_cast<Sound*>(this)); }
};

class DSPImpl : public DSP
{
public:
    SystemImpl* m_System = nullptr;
    FMOD_DSP_TYPE m_Type = FMOD_DSP_TYPE_UNKNOWN;
    FMOD_DSP_DESCRIPTION m_Description{};
    FMOD_DSP_STATE m_State{};
    std::unique_ptr<DSPEffect> m_Effect; // built-in units
    bool m_Bypass = false;
    bool m_Active = true;
    GroupImpl* m_Owner = nullptr; // the group whose chain holds it
    int m_GeneratorSlot = -1;     // the voice playing it, when played as a generator
    void* m_UserData = nullptr;

    // Runs the unit over one block: `in` and `out` hold frames × channels floats.
    void Process(float* in, float* out, unsigned frames, int channels);
    FMOD_DSP* AsHandle() { return reinterpret_cast<FMOD_DSP*>(static_cast<DSP*>(this)); }
};

class GroupImpl : public ChannelGroup
{
public:
    SystemImpl* m_System = nullptr;
    std::string m_Name;
    GroupImpl* m_Parent = nullptr;
    std::vector<GroupImpl*> m_Children;
    std::vector<DSPImpl*> m_Chain;
    float m_Volume = 1.0f;
    bool m_Mute = false;
    bool m_Paused = false;
    void* m_UserData = nullptr;
    std::vector<float> m_Buffer;
    std::vector<float> m_Scratch;

    bool IsPausedInTree() const;
    void Detach();
};

class ReverbImpl : public Reverb
{
public:
    SystemImpl* m_System = nullptr;
    FMOD_VECTOR m_Position{};
    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.0f;
    FMOD_REVERB_PROPERTIES m_Properties{};
    bool m_Active = false;
};

// One playback slot. A handle carries the slot's generation; ending a playback bumps it.
struct Voice
{
    uint32_t m_Generation = 1;
    bool m_InUse = false;
    SoundImpl* m_Sound = nullptr;
    DSPImpl* m_Generator = nullptr;
    GroupImpl* m_Group = nullptr;
    double m_Position = 0.0; // source frames
    float m_Frequency = 44100.0f;
    float m_Volume = 1.0f;
    float m_Pan = 0.0f;
    bool m_Mute = false;
    bool m_Paused = false;
    bool m_Announced = false; // said in the play log
    FMOD_MODE m_Mode = 0;
    int m_Priority = 128;
    void* m_UserData = nullptr;
    bool m_HasStart = false;
    bool m_HasEnd = false;
    uint64_t m_StartClock = 0;
    uint64_t m_EndClock = 0;
    FMOD_VECTOR m_Pos3D{};
    FMOD_VECTOR m_Vel3D{};
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 10000.0f;
    float m_ConeInside = 360.0f;
    float m_ConeOutside = 360.0f;
    float m_ConeOutsideVolume = 1.0f;
    FMOD_VECTOR m_ConeOrientation{0.0f, 0.0f, 1.0f};
    float m_PanLevel = 1.0f;
    float m_Spread = 0.0f;
    float m_DopplerLevel = 1.0f;
    FMOD_REVERB_CHANNELPROPERTIES m_ReverbSend{0, 0, 0, nullptr};
};

class SystemImpl : public System
{
public:
    SystemImpl();
    ~SystemImpl();

    SystemLock m_Lock;
    int m_RegistryIndex = -1;
    bool m_Initialized = false;
    FMOD_OUTPUTTYPE m_OutputType = FMOD_OUTPUTTYPE_AUTODETECT;
    int m_Driver = 0;
    FMOD_SPEAKERMODE m_SpeakerMode = FMOD_SPEAKERMODE_STEREO;
    int m_SampleRate = 44100;
    // Two input channels by default: a stereo block then fits the engine's shared script buffer.
    int m_MaxInputChannels = 2;
    unsigned m_BufferLength = 1024;
    int m_NumBuffers = 4;
    unsigned m_StreamBufferSize = 16384;
    FMOD_TIMEUNIT m_StreamBufferUnit = FMOD_TIMEUNIT_PCMBYTES;
    FMOD_SYSTEM_CALLBACK m_Callback = nullptr;
    FMOD_3D_ROLLOFFCALLBACK m_RolloffCallback = nullptr;
    float m_DopplerScale = 1.0f;
    float m_DistanceFactor = 1.0f;
    float m_RolloffScale = 1.0f;
    FMOD_VECTOR m_ListenerPos{};
    FMOD_VECTOR m_ListenerVel{};
    FMOD_VECTOR m_ListenerForward{0.0f, 0.0f, 1.0f};
    FMOD_VECTOR m_ListenerUp{0.0f, 1.0f, 0.0f};
    void* m_UserData = nullptr;
    bool m_DisconnectReported = false;
    // VELTO_AUDIO_LOG_PLAYS set: each playback says on the console when it first runs unpaused.
    bool m_LogPlays = false;

    std::vector<Voice> m_Voices;
    GroupImpl* m_Master = nullptr;
    std::vector<GroupImpl*> m_Groups; // every group, master first
    std::vector<DSPImpl*> m_DSPs;
    std::vector<SoundImpl*> m_Sounds;
    std::vector<ReverbImpl*> m_Reverbs;

    std::atomic<uint64_t> m_DSPClock{0};
    std::atomic<uint64_t> m_MixedBlocks{0};
    std::unique_ptr<AudioOutput> m_Output;

    // 3D reverb rendering: voices send into this buffer, one internal reverb unit processes it.
    std::unique_ptr<DSPEffect> m_ReverbEffect;
    std::vector<float> m_ReverbSend;
    std::vector<float> m_ReverbOut;
    std::vector<float> m_VoiceScratch;
    std::vector<float> m_GeneratorIn;

    int OutputChannels() const;
    Channel* HandleFor(int slot) const;
    // The voice a handle names, or null when the handle is stale or foreign. Lock held.
    Voice* VoiceFor(const Channel* channel, int* slot = nullptr);
    void FreeVoice(int slot);
    // The play log's line for a voice that now runs, once per playback. Lock held.
    void AnnouncePlay(Voice& voice);
    int AllocateVoice(int priority);
    GroupImpl* NewGroup(const char* name);
    void ReleaseEverything();
    // Mixes one block into `out` (frames × output channels). Lock held.
    void MixBlock(float* out, unsigned frames);

private:
    void MixGroup(GroupImpl* group, unsigned frames, uint64_t clock, float* sendBuffer);
    void MixVoice(int slot, float* dst, unsigned frames, uint64_t clock, float* sendBuffer);
    // Gains from each source channel to each output channel, and the pitch factor of the motion.
    void VoiceGains(int slot, int sourceChannels, float* gains, float* doppler);
    float Rolloff(int slot, float distance);
    float ReverbWeight(const ReverbImpl** strongest) const;
};

SystemImpl* ToImpl(System* system);
SystemImpl* SystemFromHandle(const Channel* channel);
} // namespace FMOD
