// Where mixed blocks go: the output back ends a system chooses between at run time.
#pragma once

#include <memory>
#include <string>

#include "Platform/AudioKit/AudioKitTypes.h"

namespace FMOD
{
class SystemImpl;

class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    // Begins pulling blocks from the system (usually on a thread of its own).
    virtual FMOD_RESULT Start(SystemImpl* system) = 0;
    // Stops pulling; called without the system lock held, since the thread may be waiting on it.
    virtual void Stop() = 0;
    // True once the device went away (unplugged, or the server died).
    virtual bool IsDisconnected() const { return false; }
};

// Discards what it mixes; paced to the output rate when `realTime`, else as fast as it can.
std::unique_ptr<AudioOutput> CreateNullOutput(bool realTime);
// Plays on OpenAL device `driver` (an index into OpenALDeviceNames).
std::unique_ptr<AudioOutput> CreateOpenALOutput(int driver);
// The OpenAL playback devices, default first.
int OpenALDeviceCount();
std::string OpenALDeviceName(int index);
} // namespace FMOD
