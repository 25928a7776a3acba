// HostAudio: the choice between the machine's sound device and OpenAL's null output.
#include "Tools/Player/HostAudio.h"

#include <cstdlib>
#include <filesystem>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// getenv returns null for an unset variable, from which a string cannot be built; unset and empty
// therefore look the same to callers.
std::string EnvironmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

bool Exists(const std::string& path)
{
    // The error code overload does not throw on a file system error; a path that cannot be
    // examined counts as absent.
    std::error_code ignored;
    return !path.empty() && std::filesystem::exists(path, ignored);
}
} // namespace

SoundProbe CurrentSoundProbe()
{
    SoundProbe probe;
    probe.runtimeFolder = EnvironmentValue("XDG_RUNTIME_DIR");
    probe.pulseServer = EnvironmentValue("PULSE_SERVER");
    const std::string home = EnvironmentValue("HOME");
    probe.alsaConfigs[1] = home.empty() ? "" : home + "/.asoundrc";
    return probe;
}

bool HasSoundDevice(const SoundProbe& probe)
{
    if (!probe.pulseServer.empty())
        return true;
    if (!probe.runtimeFolder.empty() &&
        (Exists(probe.runtimeFolder + "/pulse/native") || Exists(probe.runtimeFolder + "/pipewire-0")))
        return true;
    for (const std::string& config : probe.alsaConfigs)
        if (Exists(config))
            return true;
    // ALSA names playback devices pcmC<card>D<device>p.
    std::error_code error;
    // The same error object covers opening and stepping, so a missing device folder ends the loop
    // at once instead of throwing.
    for (std::filesystem::directory_iterator it(probe.deviceFolder, error), end; !error && it != end;
         it.increment(error))
    {
        const std::string name = it->path().filename().string();
        // The last letter tells the direction: pcmC0D0p plays, while pcmC0D0c captures and does
        // not count.
        if (name.rfind("pcmC", 0) == 0 && !name.empty() && name.back() == 'p')
            return true;
    }
    return false;
}

void ChooseSoundOutput()
{
    static bool s_Said = false;
    if (!EnvironmentValue("ALSOFT_DRIVERS").empty())
        return;
    if (HasSoundDevice(CurrentSoundProbe()))
        return;
    // Once set, the variable makes later calls return at the first check, just as a driver chosen
    // by hand does.
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!s_Said)
        printf_console("velto-player: no sound device; audio is silent\n");
    s_Said = true;
}
