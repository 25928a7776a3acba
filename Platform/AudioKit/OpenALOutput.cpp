// The device output: a streaming OpenAL Soft source fed by a mixer thread that refills each
// buffer the device has played.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/AudioKit/AudioOutput.h"
#include "Platform/AudioKit/KitInternal.h"

namespace FMOD
{
namespace
{
// Plays the mixer's output through one OpenAL source and a queue of buffers. Start opens the
// device, copies the mix settings under the system lock, creates the source and buffers and
// launches the thread. Run fills and queues all buffers once, then keeps refilling those the
// source has finished, with Fill mixing, converting and uploading one block. Stop joins the thread
// before it deletes the AL objects. Driver numbers are positions in the list DeviceNames builds
// afresh on each call, so a number can mean another device once the hardware changes.
std::vector<std::string> DeviceNames()
{
    std::vector<std::string> names;
    const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") == ALC_TRUE;
    const ALCchar* list = alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    const ALCchar* fallback = alcGetString(nullptr, all ? ALC_DEFAULT_ALL_DEVICES_SPECIFIER : ALC_DEFAULT_DEVICE_SPECIFIER);
    // The list is a run of zero-terminated names closed by an empty one: "A\0B\0\0" yields A and
    // B.
    for (const ALCchar* p = list; p && *p; p += std::strlen(p) + 1)
        names.emplace_back(p);
    // The default device goes first, so driver 0 is what the user picked in the system settings.
    if (fallback && *fallback)
    {
        auto it = std::find(names.begin(), names.end(), std::string(fallback));
        // Rotating keeps the other names in order: A, B, C with C as default becomes C, A, B.
        if (it != names.end())
            std::rotate(names.begin(), it, it + 1);
    }
    return names;
}

class OpenALOutput : public AudioOutput
{
public:
    explicit OpenALOutput(int driver) : m_Driver(driver) {}
    ~OpenALOutput() override { Stop(); }

    FMOD_RESULT Start(SystemImpl* system) override
    {
        const std::vector<std::string> names = DeviceNames();
        // An index outside the list, negative ones included, becomes a null name, which asks
        // OpenAL for its default device.
        const char* name = m_Driver >= 0 && size_t(m_Driver) < names.size() ? names[size_t(m_Driver)].c_str() : nullptr;
        m_Device = alcOpenDevice(name);
        if (!m_Device)
            return FMOD_ERR_OUTPUT_INIT;
        m_Context = alcCreateContext(m_Device, nullptr);
        // Has to be settled before the first Bind, which picks its way of binding by this pointer.
        if (alcIsExtensionPresent(m_Device, "ALC_EXT_thread_local_context") == ALC_TRUE)
            m_SetThreadContext =
                reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(alcGetProcAddress(m_Device, "alcSetThreadContext"));
        if (!m_Context || !Bind(true))
        {
            Stop();
            return FMOD_ERR_OUTPUT_INIT;
        }
        {
            std::lock_guard<SystemLock> lock(system->m_Lock);
            m_Frames = system->m_BufferLength;
            m_MixChannels = system->OutputChannels();
            m_Rate = system->m_SampleRate;
            // With fewer than two buffers nothing would be left to play while one is being
            // refilled.
            m_NumBuffers = std::max(2, system->m_NumBuffers);
        }
        m_DeviceChannels = m_MixChannels == 1 ? 1 : 2; // wider layouts play their front pair
        m_Float = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
        if (m_Float)
            m_Format = alGetEnumValue(m_DeviceChannels == 1 ? "AL_FORMAT_MONO_FLOAT32" : "AL_FORMAT_STEREO_FLOAT32");
        else
            m_Format = m_DeviceChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        alGenSources(1, &m_Source);
        m_Buffers.resize(size_t(m_NumBuffers));
        alGenBuffers(m_NumBuffers, m_Buffers.data());
        // AL keeps the first error until it is read, so one check here covers the calls before it.
        const bool made = alGetError() == AL_NO_ERROR;
        // Gives up this thread's binding; Run binds the context again on the mixer thread.
        Bind(false);
        if (!made)
        {
            Stop();
            return FMOD_ERR_OUTPUT_INIT;
        }
        // No lock is needed: the thread that reads the flag does not exist yet.
        m_Stop = false;
        m_Thread = std::thread([this, system] { Run(system); });
        return FMOD_OK;
    }

    bool IsDisconnected() const override
    {
        // Without the extension a lost device cannot be told apart, so the answer is then false.
        if (!m_Device || alcIsExtensionPresent(m_Device, "ALC_EXT_disconnect") != ALC_TRUE)
            return false;
        ALCint connected = 1;
        alcGetIntegerv(m_Device, ALC_CONNECTED, 1, &connected);
        return connected == 0;
    }

    // Also cleans up after a Start that failed halfway and may run twice: each step tests its
    // handle and clears it afterwards.
    void Stop() override
    {
        {
            std::lock_guard<std::mutex> lock(m_WakeLock);
            m_Stop = true;
        }
        m_Wake.notify_all();
        if (m_Thread.joinable())
            m_Thread.join();
        // The AL deletions below act on the current context, so ours must be bound on the calling
        // thread first.
        if (m_Context)
            Bind(true);
        if (m_Source)
        {
            alSourceStop(m_Source);
            // Buffers still attached to a source cannot be deleted, so the source lets go of its
            // queue first.
            alSourcei(m_Source, AL_BUFFER, 0);
            alDeleteSources(1, &m_Source);
            m_Source = 0;
        }
        if (!m_Buffers.empty())
        {
            alDeleteBuffers(ALsizei(m_Buffers.size()), m_Buffers.data());
            m_Buffers.clear();
        }
        if (m_Context)
        {
            Bind(false);
            // Without thread-local contexts Bind(false) changes nothing, so the process-wide
            // context is cleared here, but only if it is still ours.
            if (!m_SetThreadContext && alcGetCurrentContext() == m_Context)
                alcMakeContextCurrent(nullptr);
            alcDestroyContext(m_Context);
            m_Context = nullptr;
        }
        if (m_Device)
        {
            alcCloseDevice(m_Device);
            m_Device = nullptr;
        }
    }

private:
    // Makes our context the one this thread's AL calls go to. With thread-local contexts other
    // OpenAL users in the process keep theirs; without them the context is made current
    // process-wide and stays so.
    bool Bind(bool on)
    {
        if (m_SetThreadContext)
            return m_SetThreadContext(on ? m_Context : nullptr) == ALC_TRUE;
        return !on || alcMakeContextCurrent(m_Context) == ALC_TRUE;
    }

    void Fill(SystemImpl* system, ALuint buffer)
    {
        {
            // The lock covers the mixing alone; conversion and upload work on this thread's own
            // arrays and hold nobody up.
            MixingLock lock(system->m_Lock);
            system->MixBlock(m_Mix.data(), m_Frames);
        }
        const size_t samples = size_t(m_Frames) * size_t(m_DeviceChannels);
        // Copies the first channels of each frame. With six mix channels and two device channels,
        // frame 1 takes m_Mix[6] and m_Mix[7] into m_Device32[2] and m_Device32[3].
        for (size_t f = 0; f < m_Frames; ++f)
            for (int c = 0; c < m_DeviceChannels; ++c)
                m_Device32[f * size_t(m_DeviceChannels) + size_t(c)] = m_Mix[f * size_t(m_MixChannels) + size_t(c)];
        if (m_Float)
        {
            alBufferData(buffer, m_Format, m_Device32.data(), ALsizei(samples * sizeof(float)), m_Rate);
            return;
        }
        // Clamped before the cast, as a mix louder than full scale would not fit 16 bits: 1.5
        // becomes 32767 and -1.5 becomes -32767.
        for (size_t i = 0; i < samples; ++i)
            m_Device16[i] = int16_t(std::clamp(m_Device32[i], -1.0f, 1.0f) * 32767.0f);
        alBufferData(buffer, m_Format, m_Device16.data(), ALsizei(samples * sizeof(int16_t)), m_Rate);
    }

    void Run(SystemImpl* system)
    {
        Bind(true);
        m_Mix.resize(size_t(m_Frames) * size_t(m_MixChannels));
        m_Device32.resize(size_t(m_Frames) * size_t(m_DeviceChannels));
        m_Device16.resize(m_Device32.size());
        for (ALuint buffer : m_Buffers)
        {
            Fill(system, buffer);
            alSourceQueueBuffers(m_Source, 1, &buffer);
        }
        alSourcePlay(m_Source);
        // A quarter of a block's playing time, so a finished buffer is noticed early: 1024 frames
        // at 44100 Hz last 23.2 ms and the loop looks about every 5.8 ms.
        const auto wait = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(double(m_Frames) / double(m_Rate) / 4.0));
        for (;;)
        {
            ALint processed = 0;
            alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
            while (processed-- > 0)
            {
                ALuint buffer = 0;
                alSourceUnqueueBuffers(m_Source, 1, &buffer);
                Fill(system, buffer);
                alSourceQueueBuffers(m_Source, 1, &buffer);
            }
            ALint state = 0;
            alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
            if (state != AL_PLAYING)
                alSourcePlay(m_Source); // an underrun stops the source; start it again
            std::unique_lock<std::mutex> lock(m_WakeLock);
            m_Wake.wait_for(lock, wait, [this] { return m_Stop; });
            if (m_Stop)
            {
                // Stop destroys the context after the join, so a thread-local binding must be
                // dropped before this thread ends.
                Bind(false);
                return;
            }
        }
    }

    int m_Driver;
    ALCdevice* m_Device = nullptr;
    ALCcontext* m_Context = nullptr;
    PFNALCSETTHREADCONTEXTPROC m_SetThreadContext = nullptr;
    ALuint m_Source = 0;
    std::vector<ALuint> m_Buffers;
    ALenum m_Format = 0;
    bool m_Float = false;
    unsigned m_Frames = 0;
    int m_MixChannels = 2;
    int m_DeviceChannels = 2;
    int m_Rate = 44100;
    int m_NumBuffers = 4;
    std::vector<float> m_Mix;
    std::vector<float> m_Device32;
    std::vector<int16_t> m_Device16;
    bool m_Stop = false;
    std::mutex m_WakeLock;
    std::condition_variable m_Wake;
    std::thread m_Thread;
};
} // namespace

std::unique_ptr<AudioOutput> CreateOpenALOutput(int driver)
{
    return std::make_unique<OpenALOutput>(driver);
}

int OpenALDeviceCount()
{
    return int(DeviceNames().size());
}

std::string OpenALDeviceName(int index)
{
    const std::vector<std::string> names = DeviceNames();
    return index >= 0 && size_t(index) < names.size() ? names[size_t(index)] : std::string();
}
} // namespace FMOD
