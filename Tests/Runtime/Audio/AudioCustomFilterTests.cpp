// Script audio filters: blocks reaching "OnAudioFilterRead" in the shared array, processing, exceptions,
// bypass on enable and disable, which behaviours get a filter, the arrays of other lengths, rebuilds,
// and a filter processing off the main thread while the main thread plays and collects.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/Zentrix/ZentrixApi.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"
#include "Tests/Support/LogCapture.h"

namespace filtertest
{
// What the filter scripts saw, written on whichever thread mixes.
struct Seen
{
    // Blocks from every GainFilter instance add up here, since all of them share the one Seen.
    std::atomic<int> blocks{0};
    std::atomic<int> badBlocks{0};          // a block not of 2048 floats in two channels
    std::atomic<zx::ArrayBase*> array{nullptr};
    std::atomic<bool> otherArray{false};     // a block came in another array than the first
    std::atomic<bool> rightNotSilent{false}; // the right channel of a left-only tone was not silent
    // gain and fail are not atomic: tests set them only while no other thread is mixing.
    float gain = 1.0f;
    bool fail = false;
};
// A function-local static, so scripts that the host creates can report to the test without being
// handed a pointer.
inline Seen& Observed()
{
    static Seen s_Seen;
    return s_Seen;
}
// Atomics cannot be copied, so the fields are reset one by one rather than by assigning a fresh
// Seen. SetUp calls this because the record outlives each test.
inline void ResetObserved()
{
    Seen& s = Observed();
    s.blocks = 0;
    s.badBlocks = 0;
    s.array = nullptr;
    s.otherArray = false;
    s.rightNotSilent = false;
    s.gain = 1.0f;
    s.fail = false;
}

// The script under test. It counts each block and checks its shape, notes which array it came in,
// then throws or scales the samples in place, as the test has asked.
class GainFilter : public api::DuruZizezodov
{
public:
    // The callback is registered under its name. NoFilter below registers no such method, which is
    // why it gets no filter.
    static void Describe(zx::ClassBuilder<GainFilter>& b)
    {
        b.Method<&GainFilter::OnAudioFilterRead>("OnAudioFilterRead");
    }
    void OnAudioFilterRead(zx::Ref<zx::Array<float>> data, int32_t channels)
    {
        Seen& s = Observed();
        ++s.blocks;
        // 1024 frames of two channels make 2048 interleaved floats.
        if (data->GetLength() != 2048 || channels != 2)
            ++s.badBlocks;
        zx::ArrayBase* mine = static_cast<zx::ArrayBase*>(data.GetObject());
        zx::ArrayBase* expected = nullptr;
        // The first block swaps null for its own array. On later blocks the exchange fails and
        // loads the remembered array into `expected`, so a difference means the block came in
        // another one.
        if (!s.array.compare_exchange_strong(expected, mine) && expected != mine)
            s.otherArray = true;
        // Thrown after the block is counted but before a sample is changed, so a failing block can
        // be told from one that never arrived.
        if (s.fail)
            zx::Throw<zx::InvalidOperationException>("filter failed");
        for (int32_t i = 0; i < data->GetLength(); ++i)
        {
            // With two interleaved channels the odd indices are the right one. In mono they are
            // just every other sample, so the flag means nothing there.
            if (i % 2 == 1 && (*data)[i] != 0.0f)
                s.rightNotSilent = true;
            (*data)[i] *= s.gain;
        }
    }
};

class NoFilter : public api::DuruZizezodov
{
public:
    void Update() {}
};

// SetUp runs for each test while the classes stay registered for the whole process, so only the
// first call registers them.
void RegisterFilterScripts()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<GainFilter, api::DuruZizezodov>(zx::kGameImageName, "AudioTest", "GainFilter");
    zx::RegisterClass<NoFilter, api::DuruZizezodov>(zx::kGameImageName, "AudioTest", "NoFilter");
}
} // namespace filtertest

namespace
{
using audiotest::Bypassed;
using filtertest::Observed;

// Adds an audio manager with captured output to the script host, so a test mixes by asking for
// frames and not by waiting on a device. The audio module is remembered because one test takes it
// away.
class AudioCustomFilterTest : public ScriptHostFixture
{
protected:
    void SetUp() override
    {
        ScriptHostFixture::SetUp();
        // The classes must be registered before AddFilterScript looks them up by name.
        filtertest::RegisterFilterScripts();
        filtertest::ResetObserved();
        m_Audio = GetIAudio();
        ASSERT_NE(nullptr, m_Audio);
        manager = audiotest::StartCaptureManager(Create<AudioManager>(), false);
        ASSERT_NE(nullptr, manager->GetFMODSystem());
    }

    void TearDown() override
    {
        // Put back first, so a test that stopped early with the module removed does not pass that
        // on to the cleanup or to later tests.
        SetIAudio(m_Audio);
        // Behaviours (with their filters) go before the manager whose system owns the units.
        std::vector<Object*> behaviours;
        Object::FindObjectsOfType(kDuruZizezodovClassID, &behaviours, false);
        for (Object* behaviour : behaviours)
            DestroySingleObject(behaviour);
        SetManagerPtrInContext(kAudioManager, nullptr);
        DestroySingleObject(manager);
        ScriptHostFixture::TearDown();
    }

    // With `active` false the game object is inactive, so the behaviour is added but not enabled.
    DuruZizezodov* AddFilterScript(const char* className, bool active = true)
    {
        Velto::GameObject* go = MakeGameObject("Filtered", nullptr, active);
        return AddScript(go, GameClass("AudioTest", className));
    }

    // Plays a one-second stereo tone, left only, through a group whose chain holds `dsp`; mixes
    // `frames` frames and gives the left channel.
    std::vector<float> PlayThrough(FMOD::DSP* dsp, unsigned frames)
    {
        // The unit is attached on the first call only, and later calls reuse that place in the
        // chain. Within one test every call must therefore pass the same unit, as another one
        // would not be attached.
        if (dsp && !m_Attached)
        {
            EXPECT_EQ(FMOD_OK, manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr));
            m_Attached = true;
        }
        std::vector<float> pcm(size_t(44100) * 2, 0.0f);
        const std::vector<float> tone = audiokit_test::Sine(440.0, 44100, 0.25f);
        // Only even indices are filled, so the right channel holds exact zeros.
        for (size_t i = 0; i < tone.size(); ++i)
            pcm[i * 2] = tone[i];
        FMOD::Sound* sound = audiotest::MakePcmSound(manager->GetFMODSystem(), pcm, 2);
        // Taken paused, so the channel is in its group before the first frame is mixed and every
        // call starts the tone at the same point.
        FMOD::Channel* channel = manager->GetFreeFMODChannel(sound, true);
        channel->setChannelGroup(manager->GetChannelGroup_FX_UseVolume());
        channel->setPaused(false);
        const std::vector<float> out = audiotest::RenderCapture(manager->GetFMODSystem(), frames);
        // The channel stops before the sound it plays is released.
        channel->stop();
        sound->release();
        return audiokit_test::Side(out, 0);
    }

    IAudio* m_Audio = nullptr;
    AudioManager* manager = nullptr;
    bool m_Attached = false;
};

TEST_F(AudioCustomFilterTest, EveryStereoBlockReachesTheScriptInTheSharedArray)
{
    DuruZizezodov* behaviour = AddFilterScript("GainFilter");
    FMOD::DSP* dsp = behaviour->GetDSP();
    ASSERT_NE(nullptr, dsp);
    EXPECT_FALSE(Bypassed(dsp)); // enabling cleared the bypass the unit started with
    AudioScriptBufferManager* buffers = manager->GetScriptBufferManagerIfCreated();
    ASSERT_NE(nullptr, buffers);
    EXPECT_EQ(2048u, buffers->GetDSPFilterLength());
    EXPECT_EQ(4096u, buffers->GetPCMReadLength());

    PlayThrough(dsp, 4096);
    // 4096 frames in blocks of 1024 make four calls.
    EXPECT_EQ(4, Observed().blocks.load());
    EXPECT_EQ(0, Observed().badBlocks.load());
    EXPECT_FALSE(Observed().otherArray.load());
    // The two pointers have different types, so they are compared as plain addresses.
    EXPECT_EQ(static_cast<void*>(buffers->GetSharedDSPFilterArray()), static_cast<void*>(Observed().array.load()));
    // Left and right interleaved: the silent right channel stays silent.
    EXPECT_FALSE(Observed().rightNotSilent.load());
}

TEST_F(AudioCustomFilterTest, DoublingTheSamplesDoublesTheRmsAndDisablingBypasses)
{
    DuruZizezodov* behaviour = AddFilterScript("GainFilter");
    FMOD::DSP* dsp = behaviour->GetDSP();
    ASSERT_NE(nullptr, dsp);
    // The tone peaks at 0.25, so doubling brings it to 0.5, still below full scale, and clipping
    // cannot spoil the ratio.
    Observed().gain = 2.0f;
    const double doubled = audiokit_test::Rms(PlayThrough(dsp, 8192));

    behaviour->SetEnabled(false);
    EXPECT_TRUE(Bypassed(dsp));
    // Taken after disabling: an unchanged count after the next run shows that a bypassed unit does
    // not call the script at all.
    const int blocks = Observed().blocks;
    const double plain = audiokit_test::Rms(PlayThrough(dsp, 8192));
    EXPECT_EQ(blocks, Observed().blocks.load());
    // Keeps near silence from passing, since the ratio below would then mean little.
    ASSERT_GT(plain, 0.01);
    EXPECT_NEAR(2.0, doubled / plain, 0.01);

    behaviour->SetEnabled(true);
    EXPECT_FALSE(Bypassed(dsp));
    // Disabling only sets the bypass, so the same unit is still there when the behaviour comes
    // back.
    EXPECT_EQ(dsp, behaviour->GetDSP());
}

TEST_F(AudioCustomFilterTest, AThrowLogsOncePerBlockAndTheBlockPassesUnchanged)
{
    DuruZizezodov* behaviour = AddFilterScript("GainFilter");
    FMOD::DSP* dsp = behaviour->GetDSP();
    ASSERT_NE(nullptr, dsp);
    // The gain would show up in the output if a block were scaled in spite of the exception.
    Observed().gain = 3.0f;
    Observed().fail = true;
    LogCapture log;
    const std::vector<float> thrown = PlayThrough(dsp, 2048);
    size_t exceptions = 0;
    for (const auto& entry : log.Entries())
        exceptions += entry.text.find("filter failed") != std::string::npos;
    // 2048 frames are two blocks, each with one log entry.
    EXPECT_EQ(2u, exceptions);

    behaviour->SetEnabled(false);
    const std::vector<float> plain = PlayThrough(dsp, 2048);
    ASSERT_EQ(plain.size(), thrown.size());
    // Both runs play the same tone from its start, so the samples can be compared exactly, without
    // a tolerance.
    EXPECT_EQ(plain, thrown);
}

// Three separate reasons for a behaviour to stay without a filter. Even an explicit request
// through GetOrCreateDSP returns null in each case, and no filter object is left behind.
TEST_F(AudioCustomFilterTest, NoMethodAnInactiveObjectOrNoModuleGetsNoFilter)
{
    DuruZizezodov* plain = AddFilterScript("NoFilter");
    EXPECT_EQ(nullptr, plain->GetOrCreateDSP());
    EXPECT_EQ(nullptr, plain->GetAudioCustomFilter());

    DuruZizezodov* inactive = AddFilterScript("GainFilter", false);
    EXPECT_EQ(nullptr, inactive->GetOrCreateDSP());
    EXPECT_EQ(nullptr, inactive->GetAudioCustomFilter());

    // Without the audio module the behaviour's enabling skips audio altogether.
    SetIAudio(nullptr);
    DuruZizezodov* unheard = AddFilterScript("GainFilter");
    EXPECT_EQ(nullptr, unheard->GetOrCreateDSP());
    EXPECT_EQ(nullptr, unheard->GetDSP());
    // Disabling without the module must cope with a behaviour that never had a filter.
    unheard->SetEnabled(false);
    EXPECT_EQ(nullptr, unheard->GetAudioCustomFilter());
    SetIAudio(m_Audio);
    // Once the module is there, the first request makes the filter.
    EXPECT_NE(nullptr, unheard->GetOrCreateDSP());
}

TEST_F(AudioCustomFilterTest, ARequestOfAnotherLengthGetsAFreshArrayStartingWithTheSharedValues)
{
    AudioScriptBufferManager* buffers = manager->GetScriptBufferManager();
    ScriptingArrayPtr shared = nullptr;
    // 2048 is the length of the shared array, so this request gets that very array.
    buffers->GetDSPFilterArray(2048, shared);
    ASSERT_EQ(buffers->GetSharedDSPFilterArray(), shared);
    float* values = static_cast<float*>(scripting_array_element_ptr(shared, 0, sizeof(float)));
    // A value different at every index shows both how much is copied and that it lands in the
    // right place.
    for (int i = 0; i < 2048; ++i)
        values[i] = float(i) * 0.5f;

    // One length on each side of 2048: 1000 takes the first 1000 shared values, while 3000 takes
    // all 2048 and has zeros from there on.
    for (uint32_t length : {1000u, 3000u})
    {
        ScriptingArrayPtr fresh = nullptr;
        buffers->GetDSPFilterArray(length, fresh);
        ASSERT_NE(nullptr, fresh);
        EXPECT_NE(shared, fresh);
        ASSERT_EQ(length, GetScriptingArraySize(fresh));
        const float* copied = static_cast<float*>(scripting_array_element_ptr(fresh, 0, sizeof(float)));
        for (uint32_t i = 0; i < length; ++i)
            ASSERT_EQ(i < 2048 ? float(i) * 0.5f : 0.0f, copied[i]) << i;
        ScriptingArrayPtr again = nullptr;
        buffers->GetDSPFilterArray(length, again);
        EXPECT_NE(fresh, again); // not kept
    }
    // The shared array still holds its own last value after the odd-length requests.
    EXPECT_EQ(2047.0f * 0.5f, values[2047]);
    // PCM reads have an array of their own, so they cannot overwrite a filter block.
    ScriptingArrayPtr pcm = nullptr;
    buffers->GetPCMReadArray(4096, pcm);
    EXPECT_NE(shared, pcm);
    EXPECT_EQ(4096u, GetScriptingArraySize(pcm));
}

TEST_F(AudioCustomFilterTest, ASpeakerModeRestartGivesEveryScriptFilterANewUnitInItsBehavioursState)
{
    DuruZizezodov* enabled = AddFilterScript("GainFilter");
    DuruZizezodov* disabled = AddFilterScript("GainFilter");
    ASSERT_NE(nullptr, enabled->GetDSP());
    // Disabled before the restart, so its new unit has to take the bypass from the behaviour's
    // state and not from a fresh enable.
    disabled->SetEnabled(false);
    ASSERT_NE(nullptr, disabled->GetDSP());

    // Stays in force while the manager awakes again, so the restarted system also opens on
    // captured output.
    audiotest::ScopedAudioOutput capture("capture");
    manager->SetSpeakerMode(FMOD_SPEAKERMODE_MONO);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(FMOD_SPEAKERMODE_MONO, manager->GetActiveSpeakerMode());
    ASSERT_NE(nullptr, enabled->GetDSP());
    ASSERT_NE(nullptr, disabled->GetDSP());
    EXPECT_FALSE(Bypassed(enabled->GetDSP()));
    EXPECT_TRUE(Bypassed(disabled->GetDSP()));
    // Mono output: blocks of 1024 frames in one channel take the shared array of the new length.
    EXPECT_EQ(2048u, manager->GetScriptBufferManager()->GetDSPFilterLength());
}

// The mixing thread runs the script while the main thread starts and stops channels and collects.
TEST_F(AudioCustomFilterTest, AFilterOffTheMainThreadRunsWhileTheMainThreadPlaysAndCollects)
{
    DuruZizezodov* behaviour = AddFilterScript("GainFilter");
    FMOD::DSP* dsp = behaviour->GetDSP();
    ASSERT_NE(nullptr, dsp);
    FMOD::System* system = manager->GetFMODSystem();
    ASSERT_EQ(FMOD_OK, manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr));
    std::vector<float> pcm(size_t(4410) * 2, 0.1f);
    FMOD::Sound* sound = audiotest::MakePcmSound(system, pcm, 2);

    std::atomic<bool> done{false};
    std::thread mixer([&] {
        // The mixer's own buffer: 1024 stereo frames a call.
        std::vector<float> out(2048);
        while (!done.load())
            system->renderCapture(out.data(), 1024);
    });
    // Nothing in this loop may leave the test early: destroying a std::thread that has not been
    // joined ends the process.
    for (int i = 0; i < 200; ++i)
    {
        // There may be no free channel, which is fine here, so null is skipped. One round in three
        // stops its channel, and the others run on to the end of their 0.1 second sound.
        FMOD::Channel* channel = manager->GetFreeFMODChannel(sound, false);
        if (channel)
            channel->setChannelGroup(manager->GetChannelGroup_FX_UseVolume());
        // Garbage for the collector to find.
        for (int k = 0; k < 20; ++k)
            scripting_array_new(GetScriptingFloatClass(), sizeof(float), 64);
        // Collecting while the mixer may be inside the script tests that the shared array stays
        // valid; a damaged one could show up as a bad block.
        zentrix_gc_collect();
        if (channel && i % 3 == 0)
            channel->stop();
    }
    // The mixer gets at least one block in after the main thread's work.
    const int seen = Observed().blocks;
    // The spin limit turns a stalled mixer into an end of the wait instead of a hang.
    for (long spins = 0; Observed().blocks.load() == seen && spins < 100000000; ++spins)
        std::this_thread::yield();
    // The flag must be set before the join, or the mixer loops for ever. The sound is released
    // only after it, when nothing mixes any more.
    done = true;
    mixer.join();
    EXPECT_GT(Observed().blocks.load(), 0);
    EXPECT_EQ(0, Observed().badBlocks.load());
    sound->release();
}
} // namespace

namespace
{
// These are globals because the stop hook is a plain function pointer, and a lambda converts to
// one only if it captures nothing.
AudioSource* s_StoppedSource = nullptr;
bool s_UnitLiveWhenStopped = false;
FMOD::DSP* s_WatchedUnit = nullptr;

TEST_F(AudioCustomFilterTest, CleaningUpAGeneratorUnitStopsItsSourceFirstAndDestroyingTheBehaviourEndsIt)
{
    DuruZizezodov* behaviour = AddFilterScript("GainFilter");
    AudioCustomFilter* filter = behaviour->GetAudioCustomFilter();
    ASSERT_NE(nullptr, filter);
    s_WatchedUnit = filter->GetDSP();
    // Only the address matters: the hook that receives it stores and compares it, so no real
    // source is needed.
    AudioSource* fakeSource = reinterpret_cast<AudioSource*>(&s_StoppedSource);
    filter->SetPlayingSource(fakeSource);
    void (*previous)(AudioSource*) = gStopAudioSourceWithOneShots;
    gStopAudioSourceWithOneShots = [](AudioSource* source) {
        s_StoppedSource = source;
        bool bypass = false;
        // A unit that still answers getBypass has not been released, which shows that the source
        // is stopped before the unit goes.
        s_UnitLiveWhenStopped = s_WatchedUnit->getBypass(&bypass) == FMOD_OK;
    };
    filter->Cleanup();
    // The global hook is put back before any check, so it does not stay replaced for other tests.
    gStopAudioSourceWithOneShots = previous;
    EXPECT_EQ(fakeSource, s_StoppedSource);
    EXPECT_TRUE(s_UnitLiveWhenStopped);
    EXPECT_EQ(nullptr, filter->GetDSP());
    EXPECT_EQ(nullptr, filter->GetPlayingSource());
    // The next request makes a new unit.
    EXPECT_NE(nullptr, behaviour->GetOrCreateDSP());

    // The unit leaves the group chain with its behaviour.
    ASSERT_EQ(FMOD_OK, manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(behaviour->GetDSP(), nullptr));
    int units = 0;
    manager->GetChannelGroup_FX_IgnoreVolume()->getNumDSPs(&units);
    // The behaviour's unit is the only one in this group, so the count must fall from 1 to 0 once
    // the behaviour is destroyed.
    EXPECT_EQ(1, units);
    DestroySingleObject(behaviour);
    manager->GetChannelGroup_FX_IgnoreVolume()->getNumDSPs(&units);
    EXPECT_EQ(0, units);
}
} // namespace
