// Cost of mixing one 1024-frame block: voices (2D and 3D, resampled) through a group with a
// low-pass and an echo unit, on the capture output.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"

namespace
{
// Each run creates its own system and releases it at the end, so voices from one argument never
// carry over to the next.
void MixBlock(benchmark::State& state)
{
    const int voices = int(state.range(0));
    FMOD::System* system = nullptr;
    FMOD_System_Create(&system);
    system->setOutput(FMOD_OUTPUTTYPE_CAPTURE);
    // The output type is chosen before init opens it, and 256 channels leave room for the largest
    // run of 64 voices.
    system->init(256, FMOD_INIT_NORMAL, nullptr);

    std::vector<float> pcm(44100);
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = 0.5f * std::sin(float(i) * 0.0628f);
    // Raw memory has no header to read, so the size in bytes (176,400), channel count, rate and
    // sample format must be given here.
    FMOD_CREATESOUNDEXINFO info{};
    info.length = unsigned(pcm.size() * sizeof(float));
    info.numchannels = 1;
    info.defaultfrequency = 44100;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD::Sound* sound = nullptr;
    system->createSound(reinterpret_cast<const char*>(pcm.data()), FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_3D, &info,
                        &sound);

    FMOD::ChannelGroup* group = nullptr;
    system->createChannelGroup("fx", &group);
    FMOD::DSP *lowpass = nullptr, *echo = nullptr;
    system->createDSPByType(FMOD_DSP_TYPE_LOWPASS, &lowpass);
    system->createDSPByType(FMOD_DSP_TYPE_ECHO, &echo);
    group->addDSP(lowpass, nullptr);
    group->addDSP(echo, nullptr);
    for (int v = 0; v < voices; ++v)
    {
        FMOD::Channel* channel = nullptr;
        // The voice starts paused so that its mode, rate, position and group are in place before
        // it is first mixed; unpausing comes last.
        system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel);
        // Even voices are 2D and odd ones 3D, so the single-voice run measures a 2D voice only.
        channel->setMode(FMOD_LOOP_NORMAL | (v % 2 ? FMOD_3D : FMOD_2D));
        // Rates run from 35,280 Hz for voice 0 to 63,063 Hz for voice 63.
        channel->setFrequency(44100.0f * (0.8f + 0.01f * float(v)));
        const FMOD_VECTOR position{float(v % 5), 0.0f, float(v)};
        channel->set3DAttributes(&position, nullptr);
        channel->setChannelGroup(group);
        channel->setPaused(false);
    }
    // Holds 1,024 frames of two samples each.
    std::vector<float> out(2048);
    for (auto _ : state)
    {
        system->renderCapture(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    // Items are frames, whatever the number of voices.
    state.SetItemsProcessed(state.iterations() * 1024);
    system->release();
}
BENCHMARK(MixBlock)->Arg(1)->Arg(16)->Arg(64);
} // namespace

BENCHMARK_MAIN();
