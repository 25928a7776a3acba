// Fuzz target: the audio kit's sounds from memory (every container the decoder knows), as a sample and
// as a stream; an accepted sound is played and mixed for a moment. Each input is loaded as it came and again
// with its Ogg pages' checksums recomputed, so that mutated pages reach the Vorbis packets instead of being
// dropped at the page check.
// fuzz-link: velto_audiokit
#include <vector>

#include "Platform/AudioKit/AudioKit.h"
#include "Tests/Fuzz/Support/FuzzSupport.h"

namespace
{
FMOD::System* CaptureSystem()
{
    static FMOD::System* s_System = nullptr;
    if (s_System == nullptr)
    {
        FMOD_System_Create(&s_System);
        s_System->setOutput(FMOD_OUTPUTTYPE_CAPTURE);
        s_System->init(8, FMOD_INIT_NORMAL, nullptr);
    }
    return s_System;
}

void PlayBriefly(FMOD::System* system, FMOD::Sound* sound)
{
    FMOD::Channel* channel = nullptr;
    if (system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel) != FMOD_OK)
        return;
    std::vector<float> mixed(2 * 1024);
    for (int block = 0; block < 4; ++block)
        system->renderCapture(mixed.data(), 1024);
    channel->stop();
}

void Load(const uint8_t* data, size_t size)
{
    FMOD::System* system = CaptureSystem();
    for (FMOD_MODE mode : {FMOD_MODE(FMOD_OPENMEMORY | FMOD_CREATESAMPLE), FMOD_MODE(FMOD_OPENMEMORY | FMOD_CREATESTREAM)})
    {
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        info.length = static_cast<unsigned>(size);
        FMOD::Sound* sound = nullptr;
        if (system->createSound(reinterpret_cast<const char*>(data), mode, &info, &sound) != FMOD_OK || sound == nullptr)
            continue;
        PlayBriefly(system, sound);
        sound->release();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzStartFoundation();
    Load(data, size);
    const std::vector<uint8_t> sealed = FuzzSealedOggPages(data, size);
    if (!sealed.empty())
        Load(sealed.data(), sealed.size());
    return 0;
}
