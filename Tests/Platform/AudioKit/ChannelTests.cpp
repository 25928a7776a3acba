// Channels rendered through the capture output: volume, pitch, pan, loop, mute, pause, scheduled
// start and end, playing backwards, stale handles and priority stealing.
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"

using namespace audiokit_test;

namespace
{
// Signals are chosen so that a position or gain can be read straight off the output: sines for
// level and pitch, ramps for which frame is playing, constants for when sound starts and stops.
class ChannelTest : public CaptureSystemTest
{
protected:
    // Ten periods of a 441 Hz sine (100 frames each), looped.
    FMOD::Channel* PlayLoopedSine(float amplitude = 1.0f)
    {
        // The sound holds whole periods, so its end joins its start without a jump that would
        // disturb the level or add zero crossings.
        FMOD::Sound* sound = MakeSound(Sine(441.0, 1000, amplitude));
        FMOD::Channel* channel = Play(sound, true);
        channel->setMode(FMOD_LOOP_NORMAL);
        channel->setPaused(false);
        return channel;
    }
};

TEST_F(ChannelTest, VolumeScalesTheRms)
{
    for (float volume : {1.0f, 0.5f, 0.25f, 0.0f})
    {
        SCOPED_TRACE(volume);
        FMOD::Channel* channel = PlayLoopedSine();
        ASSERT_EQ(channel->setVolume(volume), FMOD_OK);
        const std::vector<float> out = Render(8192);
        // A centred mono sine of amplitude 1: RMS 0.7071, times the centre gain 0.7071 per side.
        EXPECT_NEAR(Rms(Side(out, 0)), 0.5 * volume, 0.005);
        EXPECT_NEAR(Rms(Side(out, 1)), 0.5 * volume, 0.005);
        // Without the stop, the looped sine would play on and add to the next volume's
        // measurement.
        channel->stop();
    }
}

TEST_F(ChannelTest, FrequencySetsThePitch)
{
    for (double factor : {0.5, 1.0, 1.5, 2.0, 3.0})
    {
        SCOPED_TRACE(factor);
        FMOD::Channel* channel = PlayLoopedSine();
        // The channel's frequency is a playback rate: at 1.5 times 44100 the 441 Hz sine is heard
        // at 661.5 Hz, measured within 1 percent.
        ASSERT_EQ(channel->setFrequency(float(kRate * factor)), FMOD_OK);
        const std::vector<float> out = Render(22050);
        EXPECT_NEAR(ZeroCrossingFrequency(Side(out, 0)), 441.0 * factor, 441.0 * factor * 0.01);
        channel->stop();
    }
}

TEST_F(ChannelTest, PanSplitsMonoByConstantPowerAndStereoByBalance)
{
    struct Case
    {
        int channels;
        float pan;
        double left, right; // RMS of a full-scale sine on each side
    };
    // The RMS of a full-scale sine. For mono, pan -1 to 1 maps to an angle from 0 to a quarter
    // turn: pan 0.5 is 3π/8, giving 0.271 left and 0.653 right, whose squares still add up to r *
    // r. Stereo balance only turns down the side panned away from, so 0.5 halves the left and
    // leaves the right alone.
    const double r = 1.0 / std::sqrt(2.0);
    const Case cases[] = {
        {1, -1.0f, r, 0.0},
        {1, 0.0f, r * r, r * r},
        {1, 1.0f, 0.0, r},
        {1, 0.5f, r * std::cos(3 * kPi / 8), r * std::sin(3 * kPi / 8)},
        {2, 0.0f, r, r},
        {2, 0.5f, r * 0.5, r},
        {2, -1.0f, r, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.channels << " channels, pan " << c.pan);
        FMOD::Sound* sound = MakeSound(Sine(441.0, 1000, 1.0f, c.channels), c.channels);
        FMOD::Channel* channel = Play(sound, true);
        channel->setMode(FMOD_LOOP_NORMAL);
        ASSERT_EQ(channel->setPan(c.pan), FMOD_OK);
        channel->setPaused(false);
        const std::vector<float> out = Render(4096);
        EXPECT_NEAR(Rms(Side(out, 0)), c.left, 0.005);
        EXPECT_NEAR(Rms(Side(out, 1)), c.right, 0.005);
        // Releasing the sound must end its looped channel too, or it would add to the next case.
        sound->release();
    }
}

TEST_F(ChannelTest, OneShotEndsAndItsHandleGoesStaleWhileALoopWrapsSeamlessly)
{
    std::vector<float> ramp(1000);
    // Starting at 0.001 and not at 0 keeps every frame of the ramp distinct from silence.
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i + 1) / 1000.0f;
    FMOD::Sound* sound = MakeSound(ramp, 1);
    FMOD::Channel* once = Play(sound, true);
    // Hard left and hard right keep the two playbacks apart, so one render checks both.
    once->setPan(-1.0f);
    once->setPaused(false);
    FMOD::Channel* looped = Play(sound, true);
    looped->setPan(1.0f);
    looped->setMode(FMOD_LOOP_NORMAL);
    looped->setPaused(false);

    const std::vector<float> out = Render(2500);
    const std::vector<float> left = Side(out, 0), right = Side(out, 1);
    EXPECT_NEAR(left[999], ramp[999], 1e-6);
    EXPECT_EQ(left[1000], 0.0f);
    EXPECT_EQ(Peak(std::vector<float>(left.begin() + 1000, left.end())), 0.0);
    // Frame 999 holds the ramp's last value, 1, and frame 1000 its first, 0.001, with no gap or
    // blended frame at the join. Frame 2499 is ramp[499], in the third pass.
    for (size_t i : {size_t(0), size_t(999), size_t(1000), size_t(1001), size_t(2499)})
        EXPECT_NEAR(right[i], ramp[i % 1000], 1e-6) << i;

    bool playing = false;
    // An ended channel answers with an error, not with success and a false flag.
    EXPECT_EQ(once->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(once->setVolume(0.5f), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(looped->isPlaying(&playing), FMOD_OK);
    EXPECT_TRUE(playing);
}

TEST_F(ChannelTest, StaleHandleNeverControlsTheNextPlaybackInItsSlot)
{
    FMOD::Sound* sound = MakeSound(std::vector<float>(4096, 0.5f));
    FMOD::Channel* first = Play(sound);
    int firstIndex = -1;
    first->getIndex(&firstIndex);
    ASSERT_EQ(first->stop(), FMOD_OK);
    FMOD::Channel* second = Play(sound);
    int secondIndex = -1;
    second->getIndex(&secondIndex);
    // Both playbacks must share a slot for the rest to mean anything. The handles still differ, so
    // the old one is refused and the new volume stays at 1.
    ASSERT_EQ(firstIndex, secondIndex);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->setVolume(0.0f), FMOD_ERR_INVALID_HANDLE);
    float volume = 0.0f;
    second->getVolume(&volume);
    EXPECT_EQ(volume, 1.0f);
}

TEST_F(ChannelTest, ScheduledStartAndEndLandOnTheExactSample)
{
    FMOD::Sound* sound = MakeSound(std::vector<float>(20000, 1.0f));
    Render(1024); // the clock is not at zero
    // The delays lie around the 1024-frame block size: just after the start, on either side of the
    // boundary, and inside later blocks.
    for (uint64_t delay : {uint64_t(1), uint64_t(1023), uint64_t(1024), uint64_t(1500), uint64_t(3001)})
    {
        SCOPED_TRACE(delay);
        const uint64_t now = Clock();
        FMOD::Channel* channel = Play(sound, true);
        // The end is exclusive: a delay of 1500 is heard from frame 1500 to 2199 and silent from
        // 2200. The sound is far longer than 700 frames, so it is the schedule that stops it. Each
        // 64-bit clock value is passed as its high and low halves.
        const uint64_t start = now + delay, end = start + 700;
        ASSERT_EQ(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, unsigned(start >> 32), unsigned(start)), FMOD_OK);
        ASSERT_EQ(channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, unsigned(end >> 32), unsigned(end)), FMOD_OK);
        channel->setPaused(false);
        const std::vector<float> out = Render(5000);
        EXPECT_EQ(FirstNonZeroFrame(out), delay);
        const std::vector<float> left = Side(out, 0);
        EXPECT_NE(left[delay + 699], 0.0f);
        EXPECT_EQ(left[delay + 700], 0.0f);
        unsigned hi = 0, lo = 0;
        EXPECT_EQ(channel->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo), FMOD_ERR_INVALID_HANDLE);
    }
}

TEST_F(ChannelTest, PausedChannelHoldsItsPositionAndMuteSilencesWithoutStopping)
{
    FMOD::Channel* channel = PlayLoopedSine();
    Render(1024);
    unsigned before = 0, after = 0;
    channel->getPosition(&before, FMOD_TIMEUNIT_PCM);
    channel->setPaused(true);
    EXPECT_EQ(Peak(Render(2048)), 0.0);
    channel->getPosition(&after, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(before, after);

    channel->setPaused(false);
    channel->setMute(true);
    // A muted channel keeps advancing. It goes from frame 24 of the 1000-frame loop to frame 72,
    // as 2048 frames are two loops and 48 more; a whole number of loops would leave the position
    // looking unchanged.
    EXPECT_EQ(Peak(Render(2048)), 0.0);
    channel->getPosition(&after, FMOD_TIMEUNIT_PCM);
    EXPECT_NE(before, after);
    channel->setMute(false);
    EXPECT_GT(Peak(Render(1024)), 0.5);
}

TEST_F(ChannelTest, NegativeFrequencyPlaysBackwards)
{
    std::vector<float> ramp(4000);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = float(i) / 4000.0f;
    FMOD::Sound* sound = MakeSound(ramp);
    FMOD::Channel* channel = Play(sound, true);
    channel->setPan(-1.0f);
    // Starting from the last frame lets the whole ramp be heard in reverse: output frame n is
    // ramp[3999 - n], so frame 1000 reads ramp[2999].
    ASSERT_EQ(channel->setPosition(3999, FMOD_TIMEUNIT_PCM), FMOD_OK);
    ASSERT_EQ(channel->setFrequency(-float(kRate)), FMOD_OK);
    channel->setPaused(false);
    const std::vector<float> left = Side(Render(5000), 0);
    EXPECT_NEAR(left[0], ramp[3999], 1e-6);
    EXPECT_NEAR(left[1000], ramp[2999], 1e-6);
    EXPECT_NEAR(left[3999], ramp[0], 1e-6);
    EXPECT_EQ(left[4000], 0.0f); // ran off the start and ended
}

TEST_F(ChannelTest, SetPositionOutsideTheSoundIsRefused)
{
    FMOD::Sound* sound = MakeSound(std::vector<float>(1000, 0.1f));
    FMOD::Channel* channel = Play(sound, true);
    // Valid positions are 0 to 999, so the length itself is already outside. Ten milliseconds at
    // 44100 Hz is frame 441.
    EXPECT_EQ(channel->setPosition(1000, FMOD_TIMEUNIT_PCM), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(channel->setPosition(10, FMOD_TIMEUNIT_MS), FMOD_OK);
    unsigned position = 0;
    channel->getPosition(&position, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(position, 441u);
    // Values that are not finite are turned away with an error, not clamped.
    EXPECT_EQ(channel->setVolume(std::nanf("")), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(channel->setFrequency(INFINITY), FMOD_ERR_INVALID_PARAM);
}

TEST_F(ChannelTest, AFullSystemStealsOnlyForAMoreImportantSound)
{
    FMOD::Sound* common = MakeSound(std::vector<float>(1000, 0.1f));
    FMOD::Sound* minor = MakeSound(std::vector<float>(1000, 0.1f));
    FMOD::Sound* major = MakeSound(std::vector<float>(1000, 0.1f));
    // The last argument is the priority, where a lower number matters more: 200 ranks below the
    // common sound's default and 0 above it.
    minor->setDefaults(float(kRate), 1.0f, 0.0f, 200);
    major->setDefaults(float(kRate), 1.0f, 0.0f, 0);
    std::vector<FMOD::Channel*> channels;
    // Fills the 64 channels the fixture's system was initialised with. They are paused, so none
    // can end and free a slot.
    for (int i = 0; i < 64; ++i)
        channels.push_back(Play(common, true));
    FMOD::Channel* refused = nullptr;
    EXPECT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, minor, true, &refused), FMOD_ERR_CHANNEL_ALLOC);
    EXPECT_EQ(refused, nullptr);
    FMOD::Channel* stolen = nullptr;
    EXPECT_EQ(m_System->playSound(FMOD_CHANNEL_FREE, major, true, &stolen), FMOD_OK);
    int stale = 0;
    for (FMOD::Channel* channel : channels)
    {
        bool playing = false;
        // Counts the handles that went stale; exactly one playback may be given up for the new
        // one.
        stale += channel->isPlaying(&playing) == FMOD_ERR_INVALID_HANDLE;
    }
    EXPECT_EQ(stale, 1);
}
} // namespace
