// The built-in units measured on rendered signals: low-pass and high-pass responses with the
// resonance peak, echo delay and decay, distortion, chorus and reverb tails, parameter ranges.
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"

using namespace audiokit_test;

namespace
{
class BuiltinEffectsTest : public CaptureSystemTest
{
protected:
    void SetUp() override
    {
        CaptureSystemTest::SetUp();
        m_System->getMasterChannelGroup(&m_Master);
    }

    FMOD::DSP* AddUnit(FMOD_DSP_TYPE type)
    {
        FMOD::DSP* dsp = nullptr;
        EXPECT_EQ(m_System->createDSPByType(type, &dsp), FMOD_OK);
        EXPECT_EQ(m_Master->addDSP(dsp, nullptr), FMOD_OK);
        return dsp;
    }

    // Gain the master chain gives a looped mono sine, measured after the filter settles.
    double SineGain(double frequency)
    {
        // 0.5 s of sine loops seamlessly only for whole periods; these frequencies all fit.
        FMOD::Sound* sound = MakeSound(Sine(frequency, 22050, 0.1f));
        FMOD::Channel* channel = Play(sound, true);
        channel->setMode(FMOD_LOOP_NORMAL);
        channel->setPan(-1.0f);
        channel->setPaused(false);
        Render(4096);
        const double amplitude = ToneAmplitude(Side(Render(22050), 0), frequency);
        sound->release();
        return amplitude / 0.1; // hard left passes a mono sound at full level
    }

    FMOD::ChannelGroup* m_Master = nullptr;
};

TEST_F(BuiltinEffectsTest, LowPassAttenuatesAboveItsCutoffAndPeaksWithResonance)
{
    FMOD::DSP* lowpass = AddUnit(FMOD_DSP_TYPE_LOWPASS);
    lowpass->setParameter(FMOD_DSP_LOWPASS_CUTOFF, 1000.0f);
    lowpass->setParameter(FMOD_DSP_LOWPASS_RESONANCE, 1.0f);
    EXPECT_NEAR(SineGain(200.0), 1.0, 0.05);
    EXPECT_NEAR(SineGain(1000.0), 1.0, 0.05); // Q = 1 at the cutoff
    EXPECT_LT(SineGain(8000.0), 0.03);
    lowpass->setParameter(FMOD_DSP_LOWPASS_RESONANCE, 10.0f);
    EXPECT_NEAR(SineGain(1000.0), 10.0, 0.5);
    EXPECT_LT(SineGain(8000.0), 0.03);
}

TEST_F(BuiltinEffectsTest, HighPassAttenuatesBelowItsCutoff)
{
    FMOD::DSP* highpass = AddUnit(FMOD_DSP_TYPE_HIGHPASS);
    highpass->setParameter(FMOD_DSP_HIGHPASS_CUTOFF, 2000.0f);
    EXPECT_LT(SineGain(200.0), 0.02);
    EXPECT_NEAR(SineGain(10000.0), 1.0, 0.05);
    highpass->setParameter(FMOD_DSP_HIGHPASS_RESONANCE, 5.0f);
    EXPECT_NEAR(SineGain(2000.0), 5.0, 0.3);
}

TEST_F(BuiltinEffectsTest, EchoRepeatsAfterItsDelayWithDecay)
{
    for (float delayMs : {100.0f, 5000.0f})
    {
        SCOPED_TRACE(delayMs);
        FMOD::DSP* echo = AddUnit(FMOD_DSP_TYPE_ECHO);
        echo->setParameter(FMOD_DSP_ECHO_DELAY, delayMs);
        echo->setParameter(FMOD_DSP_ECHO_DECAYRATIO, 0.5f);
        echo->setParameter(FMOD_DSP_ECHO_WETMIX, 0.8f);
        // The dry mix left at its full default once and halved once.
        const float dry = delayMs < 1000.0f ? 1.0f : 0.5f;
        echo->setParameter(FMOD_DSP_ECHO_DRYMIX, dry);
        FMOD::Sound* click = MakeSound({1.0f});
        FMOD::Channel* channel = Play(click, true);
        channel->setPan(-1.0f);
        channel->setPaused(false);
        const size_t d = size_t(delayMs * 44.1f + 0.5f);
        const std::vector<float> left = Side(Render(unsigned(3 * d + 10)), 0);
        EXPECT_FLOAT_EQ(left[0], dry);
        EXPECT_FLOAT_EQ(left[d], 0.8f);
        EXPECT_FLOAT_EQ(left[2 * d], 0.4f);
        EXPECT_FLOAT_EQ(left[3 * d], 0.2f);
        EXPECT_EQ(left[d - 1], 0.0f);
        EXPECT_EQ(left[d + 1], 0.0f);
        echo->release();
        click->release();
    }
}

TEST_F(BuiltinEffectsTest, DistortionAddsHarmonicsAndStaysBounded)
{
    FMOD::DSP* distortion = AddUnit(FMOD_DSP_TYPE_DISTORTION);
    FMOD::Sound* sound = MakeSound(Sine(441.0, 4410, 0.5f));
    FMOD::Channel* channel = Play(sound, true);
    channel->setMode(FMOD_LOOP_NORMAL);
    channel->setPan(-1.0f);
    channel->setPaused(false);
    distortion->setParameter(FMOD_DSP_DISTORTION_LEVEL, 0.0f);
    const std::vector<float> clean = Side(Render(8820), 0);
    distortion->setParameter(FMOD_DSP_DISTORTION_LEVEL, 0.9f);
    const std::vector<float> driven = Side(Render(8820), 0);
    EXPECT_LT(ToneAmplitude(clean, 1323.0), 0.001);
    EXPECT_GT(ToneAmplitude(driven, 1323.0), 0.05);
    EXPECT_GT(Peak(driven), Peak(clean));
    EXPECT_LE(Peak(driven), 1.0);
}

TEST_F(BuiltinEffectsTest, ChorusAndReverbLeaveATailAfterTheInputStops)
{
    struct Case
    {
        FMOD_DSP_TYPE type;
        unsigned tailFrames;
    };
    for (const Case& c : {Case{FMOD_DSP_TYPE_CHORUS, 1500}, Case{FMOD_DSP_TYPE_SFXREVERB, 8000}})
    {
        SCOPED_TRACE(c.type);
        FMOD::DSP* unit = AddUnit(c.type);
        if (c.type == FMOD_DSP_TYPE_SFXREVERB)
        {
            unit->setParameter(FMOD_DSP_SFXREVERB_ROOM, 0.0f);
            unit->setParameter(FMOD_DSP_SFXREVERB_DECAYTIME, 2.0f);
        }
        FMOD::Sound* burst = MakeSound(Sine(441.0, 2048, 0.5f));
        Play(burst);
        Render(2048);
        const std::vector<float> tail = Render(c.tailFrames);
        EXPECT_GT(Rms(tail), 0.001);
        unit->release();
        burst->release();
        Render(4096);
    }
}

// The reverb's decay time is the time its tail takes to fall by 60 dB (with the high-frequency ratio that
// damps nothing).
TEST_F(BuiltinEffectsTest, TheReverbTailFallsSixtyDecibelsOverItsDecayTime)
{
    for (float decay : {0.5f, 2.0f})
    {
        SCOPED_TRACE(decay);
        FMOD::DSP* reverb = AddUnit(FMOD_DSP_TYPE_SFXREVERB);
        reverb->setParameter(FMOD_DSP_SFXREVERB_ROOM, 0.0f);
        reverb->setParameter(FMOD_DSP_SFXREVERB_DECAYTIME, decay);
        reverb->setParameter(FMOD_DSP_SFXREVERB_DECAYHFRATIO, 2.0f);
        FMOD::Sound* burst = MakeSound(Sine(441.0, 2048, 0.5f));
        Play(burst);
        Render(2048);
        Render(13230); // past the reflections: only the tail is left
        const double early = Rms(Render(4410));
        Render(unsigned(decay * 44100.0f) - 4410);
        const double late = Rms(Render(4410));
        ASSERT_GT(late, 0.0);
        EXPECT_NEAR(20.0 * std::log10(early / late), 60.0, 6.0);
        reverb->release();
        burst->release();
        Render(unsigned(4 * decay * 44100.0f));
    }
}

// The chorus's feedback sends its first tap back into the line: with it the tail lasts, without it the
// tail ends once the longest tap has passed.
TEST_F(BuiltinEffectsTest, ChorusFeedbackKeepsTheTailGoing)
{
    for (float feedback : {0.0f, 0.7f})
    {
        SCOPED_TRACE(feedback);
        FMOD::DSP* chorus = AddUnit(FMOD_DSP_TYPE_CHORUS);
        chorus->setParameter(FMOD_DSP_CHORUS_FEEDBACK, feedback);
        FMOD::Sound* burst = MakeSound(Sine(441.0, 2048, 0.5f));
        Play(burst);
        Render(2048);
        Render(11025); // a quarter of a second, several times the longest tap
        const double tail = Rms(Render(4410));
        if (feedback > 0.0f)
            EXPECT_GT(tail, 1e-4);
        else
            EXPECT_EQ(tail, 0.0);
        chorus->release();
        burst->release();
        Render(44100);
    }
}

// Without depth the three taps read the same delay, so a click comes back once on its own side, weighted by
// the sum of the taps' own wet mixes.
TEST_F(BuiltinEffectsTest, EachChorusTapAddsItsOwnWetMix)
{
    struct Case
    {
        float wet[3];
        float expected;
    };
    const Case cases[] = {{{0.0f, 0.5f, 0.0f}, 0.5f}, {{0.0f, 0.0f, 0.25f}, 0.25f}, {{1.0f, 0.0f, 0.0f}, 1.0f},
                          {{0.1f, 0.2f, 0.4f}, 0.7f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        FMOD::DSP* chorus = AddUnit(FMOD_DSP_TYPE_CHORUS);
        chorus->setParameter(FMOD_DSP_CHORUS_DRYMIX, 0.0f);
        chorus->setParameter(FMOD_DSP_CHORUS_WETMIX1, c.wet[0]);
        chorus->setParameter(FMOD_DSP_CHORUS_WETMIX2, c.wet[1]);
        chorus->setParameter(FMOD_DSP_CHORUS_WETMIX3, c.wet[2]);
        chorus->setParameter(FMOD_DSP_CHORUS_DEPTH, 0.0f);
        chorus->setParameter(FMOD_DSP_CHORUS_DELAY, 10.0f);
        FMOD::Sound* click = MakeSound({1.0f});
        // Every other case on the right side, whose line is read as its own.
        const int side = (&c - cases) & 1;
        FMOD::Channel* channel = Play(click, true);
        channel->setPan(side ? 1.0f : -1.0f);
        channel->setPaused(false);
        const std::vector<float> heard = Side(Render(882), side);
        EXPECT_EQ(heard[0], 0.0f);
        EXPECT_NEAR(heard[441], c.expected, 1e-5);
        EXPECT_NEAR(Peak(heard), c.expected, 1e-5);
        chorus->release();
        click->release();
        Render(44100);
    }
}

TEST_F(BuiltinEffectsTest, ParametersAreClampedToTheirRanges)
{
    struct Case
    {
        FMOD_DSP_TYPE type;
        int index;
        float set, expected;
    };
    const Case cases[] = {
        {FMOD_DSP_TYPE_ECHO, FMOD_DSP_ECHO_DELAY, 7.0f, 10.0f},
        {FMOD_DSP_TYPE_ECHO, FMOD_DSP_ECHO_DELAY, 6000.0f, 5000.0f},
        {FMOD_DSP_TYPE_LOWPASS, FMOD_DSP_LOWPASS_CUTOFF, 5.0f, 10.0f},
        {FMOD_DSP_TYPE_LOWPASS, FMOD_DSP_LOWPASS_RESONANCE, 20.0f, 10.0f},
        {FMOD_DSP_TYPE_DISTORTION, FMOD_DSP_DISTORTION_LEVEL, std::nanf(""), 0.5f},
        {FMOD_DSP_TYPE_CHORUS, FMOD_DSP_CHORUS_DELAY, 0.0f, 0.1f},
        {FMOD_DSP_TYPE_SFXREVERB, FMOD_DSP_SFXREVERB_REVERBLEVEL, 5000.0f, 2000.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.index);
        FMOD::DSP* dsp = nullptr;
        ASSERT_EQ(m_System->createDSPByType(c.type, &dsp), FMOD_OK);
        EXPECT_EQ(dsp->setParameter(c.index, c.set), FMOD_OK);
        float value = 0.0f;
        dsp->getParameter(c.index, &value, nullptr, 0);
        EXPECT_FLOAT_EQ(value, c.expected);
        int count = 0;
        dsp->getNumParameters(&count);
        EXPECT_EQ(dsp->setParameter(count, 1.0f), FMOD_ERR_INVALID_PARAM);
        dsp->release();
    }
    FMOD::DSP* none = nullptr;
    EXPECT_EQ(m_System->createDSPByType(FMOD_DSP_TYPE_UNKNOWN, &none), FMOD_ERR_UNSUPPORTED);
}
} // namespace
