// AudioCustomFilter: unit set-up and clean-up on the main thread, block processing on the mixer thread.
#include "Runtime/Audio/AudioCustomFilter.h"

#include <algorithm>
#include <cstring>

#include "Platform/Zentrix/Collector.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
void StopAudioSourceWithOneShots(AudioSource* source)
{
    source->Stop(true);
}
} // namespace

void (*gStopAudioSourceWithOneShots)(AudioSource* source) = &StopAudioSourceWithOneShots;

namespace
{
// Attaches a thread other than the main thread to the script runtime for its scope.
class ScopedThreadAttach
{
public:
    explicit ScopedThreadAttach(ScriptingDomainPtr domain)
        : m_Thread(CurrentThreadIsMainThread() ? 0 : AttachScriptingThread(domain))
    {
    }
    ~ScopedThreadAttach()
    {
        if (m_Thread)
            DetachScriptingThread(m_Thread);
    }
    ScopedThreadAttach(const ScopedThreadAttach&) = delete;
    ScopedThreadAttach& operator=(const ScopedThreadAttach&) = delete;

private:
    uintptr_t m_Thread;
};
} // namespace

AudioCustomFilter::AudioCustomFilter(DuruZizezodov* behaviour)
    : m_Domain(nullptr), m_DSP(nullptr), m_Behaviour(behaviour), m_PlayingSource(nullptr)
{
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    Cleanup();
}

void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!m_DSP && manager && manager->GetFMODSystem())
    {
        FMOD_DSP_DESCRIPTION description;
        std::memset(&description, 0, sizeof(description));
        description.read = &AudioCustomFilter::readCallback;
        description.userdata = this;
        const FMOD_RESULT result = manager->GetFMODSystem()->createDSP(&description, &m_DSP);
        if (result != FMOD_OK)
        {
            ErrorString(FMOD_ErrorString(result));
            m_DSP = nullptr;
        }
        else
        {
            // Bypassed until the behaviour's enabling clears it.
            m_DSP->setBypass(true);
            // The shared arrays exist before the first block needs them, made here on the main thread.
            manager->GetScriptBufferManager();
        }
    }
    m_Domain = scripting_domain_get();
}

FMOD::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (!m_DSP)
        Init();
    return m_DSP;
}

void AudioCustomFilter::Cleanup()
{
    if (!m_DSP)
        return;
    if (m_PlayingSource)
    {
        AudioSource* source = m_PlayingSource;
        m_PlayingSource = nullptr;
        if (gStopAudioSourceWithOneShots)
            gStopAudioSourceWithOneShots(source);
    }
    const FMOD_RESULT result = m_DSP->release();
    if (result != FMOD_OK)
        ErrorString(FMOD_ErrorString(result));
    m_DSP = nullptr;
}

FMOD_RESULT AudioCustomFilter::readCallback(FMOD_DSP_STATE* state, float* inbuffer, float* outbuffer,
                                            unsigned int length, int inchannels, int outchannels)
{
    void* user = nullptr;
    if (!state || !state->instance)
        return FMOD_OK;
    reinterpret_cast<FMOD::DSP*>(state->instance)->getUserData(&user);
    if (AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(user))
        filter->Process(inbuffer, outbuffer, length, inchannels, outchannels);
    return FMOD_OK;
}

void AudioCustomFilter::Process(const float* in, float* out, unsigned length, int inChannels, int outChannels)
{
    if (!in || !out || inChannels <= 0 || outChannels <= 0)
        return;
    // The output starts as the input, so a block the script does not process passes through instead of
    // leaving stale memory; nothing goes past frames × output channels.
    const size_t inCount = size_t(length) * size_t(inChannels);
    const size_t outCount = std::min(inCount, size_t(length) * size_t(outChannels));
    std::memmove(out, in, outCount * sizeof(float));

    if (!m_Behaviour || !m_Behaviour->GetEnabled())
        return;
    ScopedThreadAttach attach(m_Domain);
    // Inside the runtime for the whole block: a collection waits, so a fresh array cannot go away
    // between its making and the call.
    zx::RuntimeScope scope;
    AudioManager* manager = GetAudioManagerPtr();
    AudioScriptBufferManager* buffers = manager ? manager->GetScriptBufferManagerIfCreated() : nullptr;
    if (!buffers)
        return;
    ScriptingArrayPtr array = nullptr;
    buffers->GetDSPFilterArray(static_cast<uint32_t>(inCount), array);
    if (!array)
        return;
    float* samples = static_cast<float*>(scripting_array_element_ptr(array, 0, sizeof(float)));
    std::memcpy(samples, in, inCount * sizeof(float));

    ScriptingObjectPtr instance = m_Behaviour->GetInstance();
    const ScriptingMethodZentrix method = m_Behaviour->GetMethod(kSlotOnAudioFilterRead);
    if (!instance || !method.IsValid())
        return;
    ScriptingInvocation invocation(method);
    invocation.object = instance;
    invocation.contextInstanceID = m_Behaviour->GetInstanceID();
    invocation.logException = false;
    invocation.arguments.AddArray(array);
    invocation.arguments.AddInt(inChannels);
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    if (exception)
    {
        Scripting::LogException(exception, m_Behaviour->GetInstanceID(), "");
        return;
    }
    std::memcpy(out, samples, outCount * sizeof(float));
}
