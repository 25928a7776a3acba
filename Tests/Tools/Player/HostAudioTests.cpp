// The sound output's choice: a machine shows a sound device through an ALSA playback device, an ALSA
// configuration or a sound server's socket; without any the run goes to OpenAL's null output.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tools/Player/HostAudio.h"

namespace
{
TEST(HostAudioTest, ASoundDeviceIsACardsPlaybackDeviceAConfigurationOrASoundServer)
{
    TemporaryFolder folder;
    struct Case
    {
        const char* what;
        std::vector<std::string> files;  // under the folder
        bool pulseServer;
        bool found;
    };
    const Case cases[] = {
        {"nothing at all", {}, false, false},
        {"a control device and a capture device only", {"snd/controlC0", "snd/pcmC0D0c", "snd/timer"}, false, false},
        {"a playback device", {"snd/controlC0", "snd/pcmC0D0p"}, false, true},
        {"a PulseAudio socket", {"run/pulse/native"}, false, true},
        {"a PipeWire socket", {"run/pipewire-0"}, false, true},
        {"a user's ALSA configuration", {"home/.asoundrc"}, false, true},
        {"a named sound server", {}, true, true},
    };
    for (const Case& c : cases)
    {
        const std::string root = folder.Path() + "/" + std::to_string(&c - cases);
        std::filesystem::create_directories(root + "/snd");
        for (const std::string& file : c.files)
        {
            std::filesystem::create_directories(std::filesystem::path(root + "/" + file).parent_path());
            std::ofstream(root + "/" + file) << "";
        }
        SoundProbe probe;
        probe.deviceFolder = root + "/snd";
        probe.runtimeFolder = root + "/run";
        probe.pulseServer = c.pulseServer ? "unix:/nowhere" : "";
        probe.alsaConfigs[0] = root + "/etc/asound.conf";
        probe.alsaConfigs[1] = root + "/home/.asoundrc";
        EXPECT_EQ(c.found, HasSoundDevice(probe)) << c.what;
    }
    // A device folder that is not there is no device.
    SoundProbe missing;
    missing.deviceFolder = folder.Path() + "/none";
    missing.alsaConfigs[0].clear();
    EXPECT_FALSE(HasSoundDevice(missing));
}
} // namespace
