// Filter units: defaults and ranges, the parameters each unit receives, bypass, presets, the stored
// forms and a low-pass unit measured in the mixer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Audio/AudioEffectFilters.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
#include "Tests/Runtime/Audio/StoredForms.inc"

using audiotest::Bypassed;
using audiotest::Parameter;

// Fixture with a running audio manager, since a filter's unit is made in the manager's FMOD
// system.
class AudioFilterTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        // The filters beyond the player's class list join for these tests.
        StartRegistry(&RegisterClass_AudioEffectFilters);
        ManagerContextInitializeClasses();
        manager = audiotest::StartCaptureManager(Create<AudioManager>());
        ASSERT_NE(nullptr, manager->GetFMODSystem());
    }

    // Filters are looked up by their shared base class, so one search gathers every kind. They go
    // before the manager, and all manager slots are cleared before it is destroyed, so no slot is
    // left pointing at it.
    void TearDown() override
    {
        std::vector<Object*> filters;
        Object::FindObjectsOfType(kAudioFilterClassID, &filters, false);
        for (Object* filter : filters)
            DestroySingleObject(filter);
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        DestroySingleObject(manager);
        ObjectModelFixture::TearDown();
    }

    // Copies the first bytes of a stored form. A size below the array's own length gives a record
    // cut short.
    static std::vector<uint8_t> Bytes(const uint8_t* data, size_t size) { return {data, data + size}; }

    AudioManager* manager = nullptr;
};

// The level curve starts as a single key at time 0. Its value matches 1 - 5000 / 22000 = 0.7727,
// the default cutoff within a range that ends at 22,000 Hz.
TEST_F(AudioFilterTest, AResetLowPassHasOneKeyAtItsCutoffLevel)
{
    AudioLowPassFilter* filter = Create<AudioLowPassFilter>();
    filter->Reset();
    EXPECT_EQ(5000.0f, filter->GetCutoffFrequency());
    EXPECT_EQ(1.0f, filter->GetLowpassResonanceQ());
    ASSERT_EQ(1, filter->GetLevelCurve().GetKeyCount());
    EXPECT_EQ(0.0f, filter->GetLevelCurve().GetKey(0).time);
    EXPECT_NEAR(0.7727f, filter->GetLevelCurve().GetKey(0).value, 1e-4f);
}

// The cutoff is kept within 10 to 22,000 Hz and the resonance within 1 to 10. A NaN becomes the
// lower bound, which needs care in the clamp because every ordered comparison with NaN is false.
TEST_F(AudioFilterTest, LowPassValuesAreClampedIntoTheirRanges)
{
    AudioLowPassFilter* filter = Create<AudioLowPassFilter>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float cutoff, q, cutoffAfter, qAfter;
    } cases[] = {{1.0f, 0.5f, 10.0f, 1.0f}, {30000.0f, 20.0f, 22000.0f, 10.0f}, {nan, nan, 10.0f, 1.0f},
                 {800.0f, 3.0f, 800.0f, 3.0f}};
    for (const auto& c : cases)
    {
        filter->SetCutoffFrequency(c.cutoff);
        filter->SetLowpassResonanceQ(c.q);
        filter->CheckConsistency();
        EXPECT_EQ(c.cutoffAfter, filter->GetCutoffFrequency());
        EXPECT_EQ(c.qAfter, filter->GetLowpassResonanceQ());
    }
}

// The unit is made at the first enabling, not with the filter. Disabling keeps it and only sets
// its bypass, so enabling again must return the same unit with its parameters brought up to date.
TEST_F(AudioFilterTest, EnablingSendsTheParametersAndClearsTheBypassDisablingBypasses)
{
    AudioLowPassFilter* filter = Create<AudioLowPassFilter>();
    filter->Reset();
    filter->SetCutoffFrequency(1000.0f);
    filter->SetLowpassResonanceQ(2.5f);
    EXPECT_EQ(nullptr, filter->GetDSPIfCreated());

    filter->AddToManager();
    FMOD::DSP* dsp = filter->GetDSPIfCreated();
    ASSERT_NE(nullptr, dsp);
    EXPECT_FLOAT_EQ(1000.0f, Parameter(dsp, 0));
    EXPECT_FLOAT_EQ(2.5f, Parameter(dsp, 1));
    EXPECT_FALSE(Bypassed(dsp));

    filter->RemoveFromManager();
    EXPECT_TRUE(Bypassed(dsp));
    // Changed while the filter is disabled: the new cutoff has to be in the unit after the next
    // AddToManager.
    filter->SetCutoffFrequency(3000.0f);
    filter->AddToManager();
    EXPECT_EQ(dsp, filter->GetDSPIfCreated());
    EXPECT_FLOAT_EQ(3000.0f, Parameter(dsp, 0));
    EXPECT_FALSE(Bypassed(dsp));
}
} // namespace

namespace
{
// A unit belongs to the FMOD system that made it, so the filter must forget it when the manager
// restarts for a new speaker mode. Code that keeps a unit pointer across such a restart would hold
// a dead one.
TEST_F(AudioFilterTest, ASpeakerModeRestartDropsTheUnitAndTheNextRequestMakesANewOne)
{
    AudioLowPassFilter* filter = Create<AudioLowPassFilter>();
    filter->Reset();
    filter->AddToManager();
    ASSERT_NE(nullptr, filter->GetDSPIfCreated());
    manager->SetSpeakerMode(FMOD_SPEAKERMODE_MONO);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(nullptr, filter->GetDSPIfCreated());
    // GetDSP makes a unit when there is none, whereas GetDSPIfCreated only reports. The filter is
    // still enabled, so the new unit must not start out bypassed.
    FMOD::DSP* dsp = filter->GetDSP();
    ASSERT_NE(nullptr, dsp);
    EXPECT_FALSE(Bypassed(dsp));
}
} // namespace

namespace
{
// Every filter class: enabling makes the unit, sends each field to its parameter and clears the bypass;
// disabling bypasses; re-enabling sends again.
TEST_F(AudioFilterTest, EveryFilterSendsItsFieldsToTheirParametersWhenEnabled)
{
    // Within each filter the values differ from one another, so two fields sent to each other's
    // parameter would show up.
    AudioHighPassFilter* highPass = Create<AudioHighPassFilter>();
    highPass->Reset();
    highPass->m_CutoffFrequency = 700.0f;
    highPass->m_HighpassResonanceQ = 4.0f;
    AudioEchoFilter* echo = Create<AudioEchoFilter>();
    echo->Reset();
    echo->m_Delay = 120;
    echo->m_DecayRatio = 0.3f;
    echo->m_DryMix = 0.6f;
    echo->m_WetMix = 0.4f;
    AudioDistortionFilter* distortion = Create<AudioDistortionFilter>();
    distortion->Reset();
    distortion->m_DistortionLevel = 0.9f;
    AudioChorusFilter* chorus = Create<AudioChorusFilter>();
    chorus->Reset();
    chorus->m_DryMix = 0.1f;
    chorus->m_WetMix1 = 0.2f;
    chorus->m_WetMix2 = 0.3f;
    chorus->m_WetMix3 = 0.4f;
    chorus->m_Delay = 20.0f;
    chorus->m_Rate = 2.0f;
    chorus->m_Depth = 0.5f;

    struct Case
    {
        AudioFilter* filter;
        FMOD_DSP_TYPE type;
        // Pairs of a parameter index in the unit and the value expected there.
        std::vector<std::pair<int, float>> parameters;
    };
    const Case cases[] = {
        {highPass, FMOD_DSP_TYPE_HIGHPASS, {{0, 700.0f}, {1, 4.0f}}},
        // Parameter 2, the channel count, keeps the kit's value.
        {echo, FMOD_DSP_TYPE_ECHO, {{0, 120.0f}, {1, 0.3f}, {2, 0.0f}, {3, 0.6f}, {4, 0.4f}}},
        {distortion, FMOD_DSP_TYPE_DISTORTION, {{0, 0.9f}}},
        // Parameter 7, the feedback, keeps the kit's value.
        {chorus, FMOD_DSP_TYPE_CHORUS,
         {{0, 0.1f}, {1, 0.2f}, {2, 0.3f}, {3, 0.4f}, {4, 20.0f}, {5, 2.0f}, {6, 0.5f}, {7, 0.0f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(nullptr, c.filter->GetDSPIfCreated());
        c.filter->AddToManager();
        FMOD::DSP* dsp = c.filter->GetDSPIfCreated();
        ASSERT_NE(nullptr, dsp);
        // Starting from the unknown type makes a getType call that writes nothing fail the
        // comparison below.
        FMOD_DSP_TYPE type = FMOD_DSP_TYPE_UNKNOWN;
        dsp->getType(&type);
        EXPECT_EQ(c.type, type);
        for (const auto& [index, value] : c.parameters)
            EXPECT_FLOAT_EQ(value, Parameter(dsp, index)) << index;
        EXPECT_FALSE(Bypassed(dsp));
        c.filter->RemoveFromManager();
        EXPECT_TRUE(Bypassed(dsp));
        c.filter->AddToManager();
        EXPECT_EQ(dsp, c.filter->GetDSPIfCreated());
        EXPECT_FALSE(Bypassed(dsp));
    }
    // Writing the field alone does not reach the unit here. The filter is taken out and added
    // again so that parameter 5 receives the new rate.
    chorus->m_Rate = 3.0f;
    chorus->RemoveFromManager();
    chorus->AddToManager();
    EXPECT_FLOAT_EQ(3.0f, Parameter(chorus->GetDSPIfCreated(), 5));
}

// The field is unsigned but the range of 10 to 5000 is applied to its signed value. 0x80000000 and
// 0xFFFFFFFF read as negative numbers and so become 10, where an unsigned clamp would give 5000.
TEST_F(AudioFilterTest, EchoDelayIsClampedAsASignedValue)
{
    AudioEchoFilter* echo = Create<AudioEchoFilter>();
    const std::pair<uint32_t, uint32_t> cases[] = {{7, 10}, {6000, 5000}, {0x80000000u, 10}, {0xFFFFFFFFu, 10},
                                                   {10, 10}, {5000, 5000}, {333, 333}};
    for (const auto& [stored, clamped] : cases)
    {
        echo->m_Delay = stored;
        echo->CheckConsistency();
        EXPECT_EQ(clamped, echo->m_Delay) << stored;
    }
}

// Values past either end go to the nearest bound, and a NaN depth goes to the lower one, 0. Reset
// restores the defaults by itself, with no consistency check after it.
TEST_F(AudioFilterTest, OtherFiltersClampEveryRangedFieldAndResetWithoutACheck)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AudioChorusFilter* chorus = Create<AudioChorusFilter>();
    chorus->m_DryMix = 2.0f;
    chorus->m_WetMix3 = -1.0f;
    chorus->m_Delay = 0.0f;
    chorus->m_Rate = 50.0f;
    chorus->m_Depth = nan;
    chorus->CheckConsistency();
    EXPECT_EQ(1.0f, chorus->m_DryMix);
    EXPECT_EQ(0.0f, chorus->m_WetMix3);
    EXPECT_FLOAT_EQ(0.1f, chorus->m_Delay);
    EXPECT_EQ(20.0f, chorus->m_Rate);
    EXPECT_EQ(0.0f, chorus->m_Depth);

    AudioReverbFilter* reverb = Create<AudioReverbFilter>();
    reverb->m_RoomRolloff = 12.0f;
    reverb->m_LFReference = 5.0f;
    reverb->m_ReflectionsDelay = 9.0f; // not clamped here
    reverb->m_ReverbLevel = 5000.0f;
    reverb->CheckConsistency();
    EXPECT_EQ(10.0f, reverb->m_RoomRolloff);
    EXPECT_EQ(20.0f, reverb->m_LFReference);
    EXPECT_EQ(9.0f, reverb->m_ReflectionsDelay);
    EXPECT_EQ(2000.0f, reverb->m_ReverbLevel);

    AudioHighPassFilter* highPass = Create<AudioHighPassFilter>();
    highPass->m_CutoffFrequency = 1.0f;
    highPass->Reset();
    EXPECT_EQ(5000.0f, highPass->m_CutoffFrequency);
    EXPECT_EQ(1.0f, highPass->m_HighpassResonanceQ);
}

// A preset writes into the filter's own fields, not just into the unit. Dry level, reflections
// delay and rolloff are outside the preset and keep what the caller set.
TEST_F(AudioFilterTest, AReverbPresetOverwritesItsFieldsAndKeepsTheOthers)
{
    AudioReverbFilter* reverb = Create<AudioReverbFilter>();
    reverb->Reset();
    EXPECT_EQ(27, reverb->m_ReverbPreset);
    reverb->m_ReverbPreset = 3;
    reverb->m_Room = -200.0f;
    reverb->m_DryLevel = -300.0f;
    reverb->m_ReflectionsDelay = 0.05f;
    reverb->m_RoomRolloff = 4.0f;
    reverb->AddToManager();
    FMOD::DSP* dsp = reverb->GetDSPIfCreated();
    ASSERT_NE(nullptr, dsp);
    // Preset 3: room -1000, room HF -454, decay 0.4 s, HF ratio 0.83, reflections -1646, reverb 53.
    const float expected[14] = {-300.0f, -1000.0f, -454.0f, 0.4f, 0.83f, -1646.0f, 0.05f,
                                53.0f,   0.003f,   100.0f,  100.0f, 5000.0f, 0.0f, 250.0f};
    // The values are in the unit's parameter order. Index 0 holds the caller's dry level of -300,
    // index 1 the preset's room of -1000 in place of the caller's -200, and index 6 the caller's
    // reflections delay of 0.05.
    for (int i = 0; i < 14; ++i)
        EXPECT_FLOAT_EQ(expected[i], Parameter(dsp, i)) << i;
    EXPECT_EQ(-1000.0f, reverb->m_Room);
    EXPECT_EQ(4.0f, reverb->m_RoomRolloff);
    int count = 0;
    dsp->getNumParameters(&count);
    EXPECT_EQ(14, count); // the rolloff has no parameter to reach

    // A user-defined preset sends the fields as they are.
    reverb->m_ReverbPreset = 27;
    reverb->m_Room = -200.0f;
    reverb->m_Density = 42.0f;
    // Update sends the fields to the existing unit at once, without disabling and enabling the
    // filter.
    reverb->Update();
    EXPECT_FLOAT_EQ(-200.0f, Parameter(dsp, 1));
    EXPECT_FLOAT_EQ(42.0f, Parameter(dsp, 10));

    // Preset 0 is off: the room goes to -10000 and diffusion and density to 0.
    reverb->m_ReverbPreset = 0;
    // Applies the chosen preset to the fields, overwriting the room and density set just above.
    reverb->ChangeProperties();
    EXPECT_EQ(-10000.0f, reverb->m_Room);
    EXPECT_EQ(0.0f, reverb->m_Diffusion);
    EXPECT_EQ(0.0f, reverb->m_Density);
}

// Reading a stored form and writing it back must give the same bytes. This catches a field that is
// skipped, reordered or changed in size, but not two fields of one type swapped in both
// directions, hence the spot checks at the end.
TEST_F(AudioFilterTest, StoredFormsMatchTheFixturesAndRoundTrip)
{
    struct Case
    {
        int classID;
        const uint8_t* data;
        size_t size;
    };
    const Case cases[] = {
        {kAudioLowPassFilterClassID, kStoredLowPassFilter, sizeof(kStoredLowPassFilter)},
        {kAudioHighPassFilterClassID, kStoredHighPassFilter, sizeof(kStoredHighPassFilter)},
        {kAudioEchoFilterClassID, kStoredEchoFilter, sizeof(kStoredEchoFilter)},
        {kAudioDistortionFilterClassID, kStoredDistortionFilter, sizeof(kStoredDistortionFilter)},
        {kAudioChorusFilterClassID, kStoredChorusFilter, sizeof(kStoredChorusFilter)},
        {kAudioReverbFilterClassID, kStoredReverbFilter, sizeof(kStoredReverbFilter)},
    };
    for (const Case& c : cases)
    {
        // Made by class ID so that one loop serves every filter type. The objects are left alive
        // for the spot checks, and TearDown destroys them.
        Object* filter = Object::Produce(c.classID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
        ASSERT_NE(nullptr, filter) << c.classID;
        const std::vector<uint8_t> stored = Bytes(c.data, c.size);
        ReadObjectFromVector(filter, stored);
        std::vector<uint8_t> written;
        WriteObjectToVector(*filter, &written);
        EXPECT_EQ(stored, written) << c.classID;
    }

    // Spot checks that the fields landed where the fixtures put them.
    std::vector<Object*> found;
    Object::FindObjectsOfType(kAudioEchoFilterClassID, &found, false);
    // The loop made one object of each class. The count is asserted first because found[0] is read
    // right after it.
    ASSERT_EQ(1u, found.size());
    const AudioEchoFilter* echo = static_cast<AudioEchoFilter*>(found[0]);
    EXPECT_EQ(250u, echo->m_Delay);
    EXPECT_EQ(0.75f, echo->m_WetMix);
    EXPECT_EQ(0.5f, echo->m_DryMix);
    // Emptied before each search, so the count and found[0] concern only the class looked up next.
    found.clear();
    Object::FindObjectsOfType(kAudioLowPassFilterClassID, &found, false);
    ASSERT_EQ(1u, found.size());
    const AudioLowPassFilter* lowPass = static_cast<AudioLowPassFilter*>(found[0]);
    EXPECT_EQ(1200.0f, lowPass->GetCutoffFrequency());
    EXPECT_EQ(2, lowPass->GetLevelCurve().GetKeyCount());
    found.clear();
    Object::FindObjectsOfType(kAudioReverbFilterClassID, &found, false);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ(0.01f, static_cast<AudioReverbFilter*>(found[0])->m_ReflectionsDelay);
    EXPECT_EQ(27, static_cast<AudioReverbFilter*>(found[0])->m_ReverbPreset);
}

// Two kinds of damage: fields with impossible values, which read without trouble and are repaired
// by CheckConsistency, and a record that ends early, which the reader reports in the log.
TEST_F(AudioFilterTest, DamagedRecordsGetTheReadersErrorAndTheConsistencyRepairs)
{
    AudioChorusFilter* chorus = Create<AudioChorusFilter>();
    std::vector<uint8_t> bytes = Bytes(kStoredChorusFilter, sizeof(kStoredChorusFilter));
    const float nan = std::numeric_limits<float>::quiet_NaN(), huge = 1e30f;
    // The record is patched in place, four bytes per float. The delay lies 16 bytes after the dry
    // mix.
    std::memcpy(bytes.data() + 12, &nan, 4);  // m_DryMix
    std::memcpy(bytes.data() + 28, &huge, 4); // m_Delay
    ReadObjectFromVector(chorus, bytes);
    // The NaN dry mix becomes its lower bound, 0, and the delay of 1e30 its upper bound, 100.
    chorus->CheckConsistency();
    EXPECT_EQ(0.0f, chorus->m_DryMix);
    EXPECT_EQ(100.0f, chorus->m_Delay);

    AudioReverbFilter* reverb = Create<AudioReverbFilter>();
    LogCapture log;
    // Only 30 bytes are given, so the reader runs out partway through the fields. The filter must
    // still be usable afterwards: it can be checked, enabled and given a unit.
    ReadObjectFromVector(reverb, Bytes(kStoredReverbFilter, 30));
    EXPECT_GT(log.Count(), 0u);
    reverb->CheckConsistency();
    reverb->AddToManager();
    EXPECT_NE(nullptr, reverb->GetDSPIfCreated());
}

// A 1,000 Hz low-pass unit on the group a tone plays through.
TEST_F(AudioFilterTest, ALowPassUnitInAGroupCutsHighTonesAndPassesLowOnes)
{
    AudioLowPassFilter* filter = Create<AudioLowPassFilter>();
    filter->Reset();
    filter->SetCutoffFrequency(1000.0f);
    FMOD::DSP* dsp = filter->GetDSP();
    ASSERT_NE(nullptr, dsp);
    filter->AddToManager();
    FMOD::System* system = manager->GetFMODSystem();
    // The unit sits on the FX_IgnoreVolume group while the tone plays in FX_UseVolume, so the
    // measurement relies on the second group's output passing through the first.
    ASSERT_EQ(FMOD_OK, manager->GetChannelGroup_FX_IgnoreVolume()->addDSP(dsp, nullptr));

    // Plays a tone and returns its amplitude in the first output channel. The filtered and dry
    // runs differ only in the unit's bypass, so their ratio is the effect of the filter alone,
    // free of volume settings elsewhere in the path.
    auto measure = [&](double frequency, bool filtered) {
        filter->GetDSPIfCreated()->setBypass(!filtered);
        FMOD::Sound* sound = audiotest::MakePcmSound(system, audiokit_test::Sine(frequency, 44100, 0.5f), 1);
        FMOD::Channel* channel = manager->GetFreeFMODChannel(sound, true);
        // The group is chosen before the channel is unpaused, so no part of the tone is rendered
        // outside the measured path.
        channel->setChannelGroup(manager->GetChannelGroup_FX_UseVolume());
        channel->setPaused(false);
        audiotest::RenderCapture(system, 4096); // let the filter settle
        const std::vector<float> out = audiotest::RenderCapture(system, 16384);
        channel->stop();
        sound->release();
        return audiokit_test::ToneAmplitude(audiokit_test::Side(out, 0), frequency);
    };
    const double high = measure(5000.0, true), highDry = measure(5000.0, false);
    const double low = measure(100.0, true), lowDry = measure(100.0, false);
    // Both dry levels are divisors below. A silent path would otherwise give a meaningless ratio
    // that might pass.
    ASSERT_GT(highDry, 0.01);
    ASSERT_GT(lowDry, 0.01);
    // -20 dB means that at most a tenth of the amplitude is left at 5,000 Hz. At 100 Hz, well
    // below the cutoff, the level may change by 1 dB, a ratio between about 0.89 and 1.12.
    EXPECT_LE(20.0 * std::log10(high / highDry), -20.0);
    EXPECT_NEAR(0.0, 20.0 * std::log10(low / lowDry), 1.0);
}
} // namespace
