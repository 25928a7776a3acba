// The system: set-up rules, the mixer clock and the master pause, drivers and formats, error
// texts, the allocation hooks and the play log.
#include <atomic>
#include <cstdlib>
#include <string>

#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tests/Support/LogCapture.h"

using namespace audiokit_test;

namespace
{
// Adds nothing to the fixture; it gives these tests a suite name of their own.
class SystemTest : public CaptureSystemTest
{
};

TEST_F(SystemTest, ClockCountsMixedFramesAndStandsStillWhileTheMasterIsPaused)
{
    EXPECT_EQ(Clock(), 0u);
    // Less than one mixer block of 1024, so the clock must count the frames asked for and not
    // whole blocks.
    Render(1000);
    EXPECT_EQ(Clock(), 1000u);
    Render(3000); // more than one block
    EXPECT_EQ(Clock(), 4000u);

    // One second long, more than all the renders below together, so silence can only be due to the
    // pause.
    FMOD::Sound* sound = MakeSound(std::vector<float>(44100, 0.5f));
    Play(sound);
    FMOD::ChannelGroup* master = nullptr;
    ASSERT_EQ(m_System->getMasterChannelGroup(&master), FMOD_OK);
    master->setPaused(true);
    // A paused master still fills the buffer, but with silence, and those 2048 frames are not
    // counted.
    EXPECT_EQ(Peak(Render(2048)), 0.0);
    EXPECT_EQ(Clock(), 4000u);
    master->setPaused(false);
    EXPECT_GT(Peak(Render(2048)), 0.3);
    // 4000 + 2048: the clock goes on from where it stopped, without the paused stretch.
    EXPECT_EQ(Clock(), 6048u);
}

// The fixture has already run init, so every call here comes too late. The arguments are otherwise
// ordinary, which leaves the timing as the reason for refusal.
TEST_F(SystemTest, SettingsThatShapeTheMixerAreRefusedAfterInit)
{
    EXPECT_EQ(m_System->setOutput(FMOD_OUTPUTTYPE_NOSOUND), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(m_System->setDSPBufferSize(512, 4), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(m_System->setSpeakerMode(FMOD_SPEAKERMODE_MONO), FMOD_ERR_INITIALIZED);
    EXPECT_EQ(m_System->setSoftwareFormat(48000, FMOD_SOUND_FORMAT_PCM16, 0, 0, FMOD_DSP_RESAMPLER_LINEAR),
              FMOD_ERR_INITIALIZED);
    EXPECT_EQ(m_System->init(8, FMOD_INIT_NORMAL, nullptr), FMOD_ERR_INITIALIZED);
    // Swapping the hooks now could have a buffer freed by another allocator than the one that made
    // it.
    EXPECT_EQ(FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL), FMOD_ERR_INITIALIZED);
}

TEST_F(SystemTest, CaptureOutputReportsOneDriverAndTheSoftwareFormat)
{
    int drivers = 0;
    ASSERT_EQ(m_System->getNumDrivers(&drivers), FMOD_OK);
    EXPECT_EQ(drivers, 1);
    char name[32];
    EXPECT_EQ(m_System->getDriverInfo(0, name, sizeof(name)), FMOD_OK);
    EXPECT_STREQ(name, "Capture");
    // Driver numbers run from 0 to the count less one, so 1 is the first out of range.
    EXPECT_EQ(m_System->getDriverInfo(1, name, sizeof(name)), FMOD_ERR_INVALID_PARAM);
    int rate = 0, channels = 0, inputs = 0;
    m_System->getSoftwareFormat(&rate, nullptr, &channels, &inputs, nullptr, nullptr);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 2);
    unsigned length = 0;
    int buffers = 0;
    m_System->getDSPBufferSize(&length, &buffers);
    EXPECT_EQ(length, 1024u);
    EXPECT_EQ(buffers, 4);
}

TEST_F(SystemTest, CloseFreesEverythingAndInitStartsAfresh)
{
    // The sound and the group are left unreleased on purpose, so that close has something to free.
    MakeSound(std::vector<float>(100, 0.5f));
    FMOD::ChannelGroup* group = nullptr;
    m_System->createChannelGroup("g", &group);
    Render(100);
    ASSERT_EQ(m_System->close(), FMOD_OK);
    // Room for 100 stereo frames.
    std::vector<float> out(200);
    EXPECT_EQ(m_System->renderCapture(out.data(), 100), FMOD_ERR_UNINITIALIZED);
    FMOD::Sound* sound = nullptr;
    FMOD_CREATESOUNDEXINFO info{};
    // The info is empty, which would be an invalid parameter on a running system; the missing init
    // must be reported first.
    EXPECT_EQ(m_System->createSound("x", FMOD_OPENMEMORY, &info, &sound), FMOD_ERR_UNINITIALIZED);
    ASSERT_EQ(m_System->init(16, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    // The 100 frames rendered before close must not carry over into the new run.
    EXPECT_EQ(Clock(), 0u);
    // Starts at -1 so that a call that leaves it alone cannot pass for zero channels.
    int playing = -1;
    m_System->getChannelsPlaying(&playing);
    EXPECT_EQ(playing, 0);
}

TEST(AudioKitSystem, RenderCaptureNeedsTheCaptureOutput)
{
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
    std::vector<float> out(64);
    // Before init the missing set-up is reported; after init with another output, the same call is
    // unsupported.
    EXPECT_EQ(system->renderCapture(out.data(), 32), FMOD_ERR_UNINITIALIZED);
    ASSERT_EQ(system->setOutput(FMOD_OUTPUTTYPE_NOSOUND_NRT), FMOD_OK);
    ASSERT_EQ(system->init(8, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    EXPECT_EQ(system->renderCapture(out.data(), 32), FMOD_ERR_UNSUPPORTED);
    system->release();
}

// Before init, the software format takes a rate of 8000 to 192000 and up to 16 input channels (0 keeps the
// number set before); anything else is refused and changes nothing.
TEST(AudioKitSystem, TheSoftwareFormatTakesRatesAndInputChannelsWithinTheirRange)
{
    // A refused call is refused whole: with 192001 and 4, the valid input count is dropped along
    // with the rate, leaving the defaults of 44100 and 2. The row with 8000 and 0 is accepted and
    // keeps the 2 inputs.
    const struct
    {
        int rate, inputs;
        FMOD_RESULT result;
        int rateAfter, inputsAfter;
    } cases[] = {
        {8000, 0, FMOD_OK, 8000, 2},       {7999, 0, FMOD_ERR_INVALID_PARAM, 44100, 2},
        {192000, 16, FMOD_OK, 192000, 16}, {192001, 4, FMOD_ERR_INVALID_PARAM, 44100, 2},
        {48000, 1, FMOD_OK, 48000, 1},     {48000, 17, FMOD_ERR_INVALID_PARAM, 44100, 2},
        {48000, -1, FMOD_ERR_INVALID_PARAM, 44100, 2},
    };
    for (const auto& c : cases)
    {
        // A new system for each case, so the values after a refusal are the defaults and not those
        // of an earlier row.
        FMOD::System* system = nullptr;
        ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
        EXPECT_EQ(system->setSoftwareFormat(c.rate, FMOD_SOUND_FORMAT_PCMFLOAT, 0, c.inputs, FMOD_DSP_RESAMPLER_LINEAR),
                  c.result)
            << c.rate << " " << c.inputs;
        int rate = 0, inputs = 0;
        system->getSoftwareFormat(&rate, nullptr, nullptr, &inputs, nullptr, nullptr);
        EXPECT_EQ(rate, c.rateAfter) << c.rate << " " << c.inputs;
        EXPECT_EQ(inputs, c.inputsAfter) << c.rate << " " << c.inputs;
        system->release();
    }
}

TEST(AudioKitSystem, MonoSpeakerModeMixesOneChannel)
{
    FMOD::System* system = nullptr;
    ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
    system->setOutput(FMOD_OUTPUTTYPE_CAPTURE);
    ASSERT_EQ(system->setSpeakerMode(FMOD_SPEAKERMODE_MONO), FMOD_OK);
    ASSERT_EQ(system->init(8, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
    FMOD::Sound* sound = MakeSound(system, std::vector<float>(64, 0.5f));
    ASSERT_NE(sound, nullptr);
    FMOD::Channel* channel = nullptr;
    system->playSound(FMOD_CHANNEL_FREE, sound, false, &channel);
    // Filled with a value the mix cannot produce here, so that untouched elements can be told from
    // silence.
    std::vector<float> out(128, -1.0f);
    ASSERT_EQ(system->renderCapture(out.data(), 64), FMOD_OK); // 64 mono frames fill half the buffer
    // With a single output channel there is no pan to share the level between, so 0.5 arrives in
    // full.
    EXPECT_FLOAT_EQ(out[63], 0.5f);
    EXPECT_EQ(out[64], -1.0f);
    system->release();
}

// With VELTO_AUDIO_LOG_PLAYS set when the system is made, each playback says once, when it first runs
// unpaused, what it plays and how loud; a paused start says nothing until it is resumed. Without it, nothing.
TEST(AudioKitSystem, ThePlayLogSaysEachPlaybackOnceWhenItFirstRuns)
{
    const char* before = std::getenv("VELTO_AUDIO_LOG_PLAYS");
    // Copied at once, because the pointer from getenv may no longer hold after the setenv calls
    // below.
    const std::string saved = before != nullptr ? before : "";
    const std::vector<float> pcm(100, 0.25f);
    for (const bool logged : {true, false})
    {
        if (logged)
            setenv("VELTO_AUDIO_LOG_PLAYS", "1", 1);
        else
            unsetenv("VELTO_AUDIO_LOG_PLAYS");
        FMOD::System* system = nullptr;
        ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
        system->setOutput(FMOD_OUTPUTTYPE_CAPTURE);
        ASSERT_EQ(system->init(8, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
        FMOD::Sound* sound = MakeSound(system, pcm);
        ASSERT_NE(sound, nullptr);
        // Made inside the loop, so each pass counts only its own lines.
        LogCapture log;
        FMOD::Channel* held = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, sound, true, &held);
        // Set while the channel is still paused; the log line must show this 0.50 and not the
        // volume at the start.
        held->setVolume(0.5f);
        EXPECT_EQ(0u, log.CountContaining("audio: plays")) << log.All();
        held->setPaused(false);
        // Pausing and resuming again must not log the same playback twice. Nothing is rendered in
        // this test, so the lines come from the calls themselves.
        held->setPaused(true);
        held->setPaused(false);
        FMOD::Channel* direct = nullptr;
        system->playSound(FMOD_CHANNEL_FREE, sound, false, &direct);
        if (logged)
        {
            EXPECT_EQ(1u, log.CountContaining("audio: plays a sound of 100 frames at volume 0.50")) << log.All();
            EXPECT_EQ(1u, log.CountContaining("audio: plays a sound of 100 frames at volume 1.00")) << log.All();
            // The total rules out further lines with another length or volume.
            EXPECT_EQ(2u, log.CountContaining("audio: plays")) << log.All();
        }
        else
            EXPECT_EQ(0u, log.CountContaining("audio: plays")) << log.All();
        system->release();
    }
    // Puts the environment back for later tests. A variable that was not set is removed, since an
    // empty one would still count as set.
    if (before != nullptr)
        setenv("VELTO_AUDIO_LOG_PLAYS", saved.c_str(), 1);
    else
        unsetenv("VELTO_AUDIO_LOG_PLAYS");
}

TEST(AudioKitSystem, ErrorTextsCoverTheKnownCodesAndCallTheRestUnknown)
{
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_INVALID_HANDLE), "The handle is stale or invalid.");
    EXPECT_STREQ(FMOD_ErrorString(FMOD_ERR_FORMAT), "The data is not in an audio format the kit can decode.");
    // One number above the known codes and one below zero: both must give the fallback text and
    // not read outside the table of texts.
    EXPECT_STREQ(FMOD_ErrorString(96), "Unknown error.");
    EXPECT_STREQ(FMOD_ErrorString(-1), "Unknown error.");
}

// Atomic, so the counts stay right if the kit allocates on more than one thread.
std::atomic<int> g_HookAllocations{0};
std::atomic<int> g_HookSampleAllocations{0};
std::atomic<int> g_HookFrees{0};

// Counts every allocation and, separately, those marked as sample data. It uses malloc, so its
// blocks must go back through the free hook below.
void* CountingAlloc(unsigned size, FMOD_MEMORY_TYPE type, const char*)
{
    ++g_HookAllocations;
    if (type == FMOD_MEMORY_SAMPLEDATA)
        ++g_HookSampleAllocations;
    return std::malloc(size);
}

void CountingFree(void* ptr, FMOD_MEMORY_TYPE, const char*)
{
    ++g_HookFrees;
    std::free(ptr);
}

TEST(AudioKitSystem, AllocationHooksReceiveTheKitsBuffersByKind)
{
    // Has to come before a system is created, as the hooks are refused once one is running. The
    // reallocation hook may be left out.
    ASSERT_EQ(FMOD_Memory_Initialize(nullptr, 0, CountingAlloc, nullptr, CountingFree, FMOD_MEMORY_ALL), FMOD_OK);
    {
        // The system lives and dies within this block, so all of its buffers have been returned
        // when the counts are compared.
        FMOD::System* system = nullptr;
        ASSERT_EQ(FMOD_System_Create(&system), FMOD_OK);
        system->setOutput(FMOD_OUTPUTTYPE_CAPTURE);
        ASSERT_EQ(system->init(8, FMOD_INIT_NORMAL, nullptr), FMOD_OK);
        ASSERT_NE(MakeSound(system, std::vector<float>(1000, 0.5f)), nullptr);
        EXPECT_GE(g_HookSampleAllocations.load(), 1);
        system->release();
    }
    // Each block handed out came back through the matching hook, none leaked and none freed some
    // other way.
    EXPECT_EQ(g_HookAllocations.load(), g_HookFrees.load());
    // An allocation hook without its free hook is refused, because its blocks could not be given
    // back.
    EXPECT_EQ(FMOD_Memory_Initialize(nullptr, 0, CountingAlloc, nullptr, nullptr, FMOD_MEMORY_ALL),
              FMOD_ERR_INVALID_PARAM);
    // All null restores the default allocator. The hooks hold for the whole process, so later
    // tests would otherwise still run through them.
    ASSERT_EQ(FMOD_Memory_Initialize(nullptr, 0, nullptr, nullptr, nullptr, FMOD_MEMORY_ALL), FMOD_OK);
}
} // namespace
