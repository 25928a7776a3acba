// AudioScriptBufferManager: the two shared script float arrays that carry samples to script code, one
// for script filters and one for script-fed clips. A block of the prepared length travels in the
// shared array; any other length gets a fresh array that starts with the shared array's values.
#pragma once

#include <cstdint>

#include "Runtime/Mono/ScriptingBackend.h"

class AudioScriptBufferManager
{
public:
    AudioScriptBufferManager(uint32_t pcmReadLength, uint32_t dspFilterLength);
    // Frees the two handles, so the arrays go with the sound system that asked for them.
    ~AudioScriptBufferManager();
    AudioScriptBufferManager(const AudioScriptBufferManager&) = delete;
    AudioScriptBufferManager& operator=(const AudioScriptBufferManager&) = delete;

    void Init(uint32_t pcmReadLength, uint32_t dspFilterLength);
    void GetPCMReadArray(uint32_t length, ScriptingArrayPtr& array);
    void GetDSPFilterArray(uint32_t length, ScriptingArrayPtr& array);

    uint32_t GetPCMReadLength() const { return m_PCMReadArrayLength; }
    uint32_t GetDSPFilterLength() const { return m_DSPFilterArrayLength; }
    ScriptingArrayPtr GetSharedDSPFilterArray() const { return m_DSPFilterArray; }

private:
    static void GetArray(ScriptingArrayPtr shared, uint32_t sharedLength, uint32_t length, ScriptingArrayPtr& array);

    ScriptingArrayPtr m_PCMReadArray;
    uint32_t m_PCMReadArrayHandle;
    uint32_t m_PCMReadArrayLength;
    ScriptingArrayPtr m_DSPFilterArray;
    uint32_t m_DSPFilterArrayHandle;
    uint32_t m_DSPFilterArrayLength;
};

// The script runtime's float class, or null while the script runtime is not up.
ScriptingClassPtr GetScriptingFloatClass();
