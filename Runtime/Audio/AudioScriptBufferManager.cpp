// AudioScriptBufferManager: the shared sample arrays, pinned for the life of the manager.
#include "Runtime/Audio/AudioScriptBufferManager.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Mono/MonoManager.h"

// Creates two script float arrays once, holds each through a collector handle, and lends them out
// for blocks of the prepared length. Other lengths go through GetArray, which builds a new array
// and copies the common part. The float class comes from the script manager's cache, or from a
// lookup by name when the cache has none.
ScriptingClassPtr GetScriptingFloatClass()
{
    if (MonoManager* manager = GetMonoManagerPtr())
        if (ScriptingClassPtr single = manager->GetCommonClasses().systemSingle)
            return single;
    return scripting_class_from_fullname(kCorLibAssemblyName, "System", "Single");
}

namespace
{
ScriptingArrayPtr NewFloatArray(uint32_t length)
{
    ScriptingClassPtr single = GetScriptingFloatClass();
    // Without a float class there is no array, and Init then records a length of 0.
    return single ? scripting_array_new(single, sizeof(float), length) : nullptr;
}
} // namespace

AudioScriptBufferManager::AudioScriptBufferManager(uint32_t pcmReadLength, uint32_t dspFilterLength)
    : m_PCMReadArray(nullptr), m_PCMReadArrayHandle(0), m_PCMReadArrayLength(0), m_DSPFilterArray(nullptr),
      m_DSPFilterArrayHandle(0), m_DSPFilterArrayLength(0)
{
    Init(pcmReadLength, dspFilterLength);
}

AudioScriptBufferManager::~AudioScriptBufferManager()
{
    if (m_PCMReadArrayHandle)
        scripting_gchandle_free(m_PCMReadArrayHandle);
    if (m_DSPFilterArrayHandle)
        scripting_gchandle_free(m_DSPFilterArrayHandle);
}

void AudioScriptBufferManager::Init(uint32_t pcmReadLength, uint32_t dspFilterLength)
{
    m_PCMReadArray = NewFloatArray(pcmReadLength);
    // The handle, not the raw pointer beside it, keeps the collector from freeing the array.
    m_PCMReadArrayHandle = scripting_gchandle_new(reinterpret_cast<ScriptingObjectPtr>(m_PCMReadArray));
    m_PCMReadArrayLength = m_PCMReadArray ? pcmReadLength : 0;
    m_DSPFilterArray = NewFloatArray(dspFilterLength);
    m_DSPFilterArrayHandle = scripting_gchandle_new(reinterpret_cast<ScriptingObjectPtr>(m_DSPFilterArray));
    m_DSPFilterArrayLength = m_DSPFilterArray ? dspFilterLength : 0;
}

void AudioScriptBufferManager::GetArray(ScriptingArrayPtr shared, uint32_t sharedLength, uint32_t length,
                                        ScriptingArrayPtr& array)
{
    // The null test matters for a request of length 0, which would otherwise match the recorded 0
    // of an array that could not be made.
    if (shared && length == sharedLength)
    {
        array = shared;
        return;
    }
    // Not kept: each request of another length pays for its own array.
    array = NewFloatArray(length);
    // With a shared length of 1024, a request for 256 copies 256 values; one for 2048 copies 1024
    // and leaves the rest at zero.
    const uint32_t common = std::min(length, sharedLength);
    if (array && shared && common > 0)
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(float)),
                    scripting_array_element_ptr(shared, 0, sizeof(float)), size_t(common) * sizeof(float));
}

void AudioScriptBufferManager::GetPCMReadArray(uint32_t length, ScriptingArrayPtr& array)
{
    GetArray(m_PCMReadArray, m_PCMReadArrayLength, length, array);
}

void AudioScriptBufferManager::GetDSPFilterArray(uint32_t length, ScriptingArrayPtr& array)
{
    GetArray(m_DSPFilterArray, m_DSPFilterArrayLength, length, array);
}
