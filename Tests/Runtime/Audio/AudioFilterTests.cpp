// Filter units: the low-pass filter's defaults and ranges, its unit's parameters and bypass.
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

namespace
{
class AudioFilterTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        ManagerContextInitializeClasses();
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        manager = Create<AudioManager>();
        manager->Reset();
        SetManagerPtrInContext(kAudioManager, manager);
        manager->AwakeFromLoad(kDefaultAwakeFromLoad);
        ASSERT_NE(nullptr, manager->GetFMODSystem());
    }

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

    static float Parameter(FMOD::DSP* dsp, int index)
    {
        float value = -1.0f;
        dsp->getParameter(index, &value, nullptr, 0);
        return value;
    }

    static bool Bypassed(FMOD::DSP* dsp)
    {
        bool bypass = false;
        dsp->getBypass(&bypass);
        return bypass;
    }

    AudioManager* manager = nullptr;
};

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
    filter->SetCutoffFrequency(3000.0f);
    filter->AddToManager();
    EXPECT_EQ(dsp, filter->GetDSPIfCreated());
    EXPECT_FLOAT_EQ(3000.0f, Parameter(dsp, 0));
    EXPECT_FALSE(Bypassed(dsp));
}
} // namespace

namespace
{
TEST_F(AudioFilterTest, ASpeakerModeRestartDropsTheUnitAndTheNextRequestMakesANewOne)
{
    AudioLowPassFilter* filter = Create<AudioLowPassFilter>();
    filter->Reset();
    filter->AddToManager();
    ASSERT_NE(nullptr, filter->GetDSPIfCreated());
    manager->SetSpeakerMode(FMOD_SPEAKERMODE_MONO);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(nullptr, filter->GetDSPIfCreated());
    FMOD::DSP* dsp = filter->GetDSP();
    ASSERT_NE(nullptr, dsp);
    EXPECT_FALSE(Bypassed(dsp));
}
} // namespace
