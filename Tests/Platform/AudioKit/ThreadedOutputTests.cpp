// The threaded outputs: the main thread drives channels, groups and units while the mixer thread
// mixes (run under the tsan preset to check for races), and the OpenAL device output starts,
// mixes and stops on OpenAL Soft's null back end.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tests/Support/ScopedEnvironment.h"

using namespace audiokit_test;

namespace
{
uint64_t MixedBlocks(FMOD::System* system)
{
    uint64_t blocks = 0;
    system->getMixedBlockCount(&blocks);
    return blocks;
}

// Waits until the output has mixed `more` further blocks.
void WaitForBlocks(FMOD::System* system, uint64_t more)
{
    const uint64_t target = MixedBlocks(system) + more;
    while (MixedBlocks(system) < target)
        std::this_thread::yield();
}

// A system on the output that mixes as fast as it can, in blocks of 256 frames.
FMOD::System* StartNonRealTime()
{
    FMOD::System* system = nullptr;
    if (FMOD_System_Create(&system) != FMOD_OK)
        return nullptr;
    if (system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT) != FMOD_OK || system->setDSPBufferSize(256, 4) != FMOD_OK ||
        system->init(16, FMOD_INIT_NORMAL, nullptr) != FMOD_OK)
    {
        system->release();
        return nullptr;
    }
    return system;
}

// A tenth of a second of a 441 Hz tone.
FMOD::Sound* MakeTone(FMOD::System* system, FMOD_MODE mode)
{
    const std::vector<float> pcm = Sine(441.0, 4410);
    FMOD_CREATESOUNDEXINFO info{};
    info.length = unsigned(pcm.size() * sizeof(float));
    info.numchannels = 1;
    info.defaultfrequency = kRate;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD::Sound* sound = nullptr;
    if (system->createSound(reinterpret_cast<const char*>(pcm.data()), FMOD_OPENMEMORY | FMOD_OPENRAW | mode, &info,
                            &sound) != FMOD_OK)
        return nullptr;
    return sound;
}

struct Shared
{
    std::atomic<int> calls{0};
    float gain = 1.0f; // written by the main thread through the kit's lock only
};

FMOD_RESULT Scale(FMOD_DSP_STATE* state, float* in, float* out, unsigned length, int channels, int)
{
    void* user = nullptr;
    reinterpret_cast<FMOD::DSP*>(state->instance)->getUserData(&user);
    Shared* shared = static_cast<Shared*>(user);
    ++shared->calls;
    for (size_t i = 0; i < size_t(length) * size_t(channels); ++i)
        out[i] = in[i] * shared->gain;
    return FMOD_OK;
}

TEST(AudioKitThreaded, MainThreadCommandsAndTheMixerThreadShareStateSafely)
{
    FMOD::System* system = StartNonRealTime();
    ASSERT_NE(system, nullptr);
    FMOD::Sound* sound = MakeTone(system, FMOD_3D);
    ASSERT_NE(sound, nullptr);
    FMOD::ChannelGroup* group = nullptr;
    system->createChannelGroup("music", &group);
    Shared shared;
    FMOD_DSP_DESCRIPTION description{};
    description.read = Scale;
    description.userdata = &shared;
    FMOD::DSP* custom = nullptr;
    system->createDSP(&description, &custom);
    FMOD::DSP* lowpass = nullptr;
    system->createDSPByType(FMOD_DSP_TYPE_LOWPASS, &lowpass);
    group->addDSP(custom, nullptr);

    uint64_t lastClock = 0;
    for (int round = 0; round < 200; ++round)
    {
        FMOD::Channel* channel = nullptr;
        ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, true, &channel), FMOD_OK);
        channel->setChannelGroup(group);
        channel->setVolume(float(round % 10) / 10.0f);
        channel->setFrequency(float(kRate) * (1.0f + float(round % 3) * 0.25f));
        const FMOD_VECTOR position{float(round % 7), 0.0f, 2.0f};
        channel->set3DAttributes(&position, nullptr);
        channel->setPaused(false);
        group->setVolume(float(round % 4) / 4.0f);
        lowpass->setParameter(FMOD_DSP_LOWPASS_CUTOFF, 500.0f + float(round) * 10.0f);
        if (round % 2)
            group->addDSP(lowpass, nullptr);
        else
            lowpass->remove();
        {
            // The unit reads this on the mixer thread; the system lock orders the two.
            void* ignored = nullptr;
            custom->getUserData(&ignored);
        }
        unsigned hi = 0, lo = 0;
        system->getDSPClock(&hi, &lo);
        const uint64_t clock = uint64_t(hi) << 32 | lo;
        EXPECT_GE(clock, lastClock);
        lastClock = clock;
        if (round % 5 == 0)
            channel->stop();
        if (round % 20 == 0)
            WaitForBlocks(system, 1);
    }
    WaitForBlocks(system, 4);
    EXPECT_GT(shared.calls.load(), 0);
    int playing = 0;
    system->getChannelsPlaying(&playing);
    EXPECT_LE(playing, 16);
    EXPECT_EQ(system->release(), FMOD_OK);
}

// The output that mixes as fast as it can takes the system lock again right after each block; a call
// from the main thread still gets in after the block in hand, not hundreds of blocks later.
TEST(AudioKitThreaded, ACallWaitsForTheBlockInHandNotForTheNonRealTimeMixer)
{
    FMOD::System* system = StartNonRealTime();
    ASSERT_NE(system, nullptr);
    FMOD::Sound* sound = MakeTone(system, FMOD_LOOP_NORMAL);
    ASSERT_NE(sound, nullptr);
    // A unit that takes its time, as a script filter does: the mixer holds the lock nearly always.
    FMOD_DSP_DESCRIPTION description{};
    description.read = [](FMOD_DSP_STATE*, float* in, float* out, unsigned length, int channels, int) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
        while (std::chrono::steady_clock::now() < until)
        {
        }
        std::copy(in, in + size_t(length) * size_t(channels), out);
        return FMOD_OK;
    };
    FMOD::DSP* slow = nullptr;
    ASSERT_EQ(system->createDSP(&description, &slow), FMOD_OK);
    FMOD::ChannelGroup* master = nullptr;
    system->getMasterChannelGroup(&master);
    ASSERT_EQ(master->addDSP(slow, nullptr), FMOD_OK);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel), FMOD_OK);
    WaitForBlocks(system, 2);

    // Blocks the mixer finished while each call waited for the lock: the clock the waits are counted
    // in, so a loaded machine does not make the test slow or flaky, only a starving lock does.
    constexpr int kCalls = 200;
    uint64_t waited = 0;
    for (int i = 0; i < kCalls; ++i)
    {
        const uint64_t before = MixedBlocks(system);
        ASSERT_EQ(channel->setVolume(float(i % 10) / 10.0f), FMOD_OK);
        waited += MixedBlocks(system) - before;
    }
    EXPECT_LT(waited, uint64_t(kCalls) * 4) << "blocks mixed while " << kCalls << " calls waited";
    EXPECT_EQ(system->release(), FMOD_OK);
}

TEST(AudioKitThreaded, NoSoundOutputRunsInRealTimeAndClosesPromptly)
{
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
    ASSERT_EQ(system->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_OK);
    ASSERT_EQ(system->setDSPBufferSize(64, 2), FMOD_OK);
    ASSERT_EQ(system->init(4, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    WaitForBlocks(system, 2);
    unsigned hi = 0, lo = 0;
    system->getDSPClock(&hi, &lo);
    EXPECT_GE(lo, 64u);
    EXPECT_EQ(system->close(), FMOD_OK);
    EXPECT_EQ(system->release(), FMOD_OK);
}

#ifndef VELTO_TSAN
// OpenAL Soft is not built for the thread sanitizer, so this runs in the other builds only.
TEST(AudioKitThreaded, OpenALOutputPlaysOnTheNullBackEnd)
{
    const testsupport::ScopedEnvironmentVariable nullDriver("ALSOFT_DRIVERS", "null");
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
    ASSERT_EQ(system->setOutput(FMOD_OUTPUTTYPE_OPENAL), FMOD_OK);
    int drivers = 0;
    system->getNumDrivers(&drivers);
    if (drivers == 0 || system->setDSPBufferSize(256, 2) != FMOD_OK ||
        system->init(8, FMOD_INIT_NORMAL, nullptr) != FMOD_OK)
    {
        system->release();
        GTEST_SKIP() << "no OpenAL device";
    }
    char name[128];
    EXPECT_EQ(system->getDriverInfo(0, name, sizeof(name)), FMOD_OK);
    FMOD_OUTPUTTYPE output;
    system->getOutput(&output);
    EXPECT_EQ(output, FMOD_OUTPUTTYPE_OPENAL);
    WaitForBlocks(system, 4);
    EXPECT_EQ(system->release(), FMOD_OK);
}
#endif
} // namespace
