// HostAudio: the sound output a run gets. Where the machine has no sound device (no sound card, no sound
// server), the engine's OpenAL output is sent to OpenAL's null output before it starts, so that the run is
// silent quietly rather than through the sound libraries' probing messages.
#pragma once

#include <string>

// The places a sound device shows itself: the ALSA device folder and configuration files, the sound
// servers' sockets under the runtime folder, a named sound server.
struct SoundProbe
{
    std::string deviceFolder = "/dev/snd";
    std::string runtimeFolder;  // $XDG_RUNTIME_DIR
    std::string pulseServer;    // $PULSE_SERVER
    std::string alsaConfigs[2] = {"/etc/asound.conf", ""};  // the system's and the user's (~/.asoundrc)
};

// The probe of this process's machine and environment.
SoundProbe CurrentSoundProbe();
// True when a sound device could answer: a playback device in the ALSA folder, an ALSA configuration of
// one's own, or a sound server (PulseAudio, PipeWire).
bool HasSoundDevice(const SoundProbe& probe);
// Sends OpenAL to its null output when there is no sound device and no driver was chosen by hand
// (ALSOFT_DRIVERS), and says so once per process.
void ChooseSoundOutput();
