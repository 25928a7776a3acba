// 3D playback: distance rolloff in each mode, the listener's orientation driving the pan, the 3D
// pan level, Doppler shift and the 3D reverb send.
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"

using namespace audiokit_test;

namespace
{
class Sound3DTest : public CaptureSystemTest
{
protected:
    // The channel starts paused so that mode, distances and position are all in place before the
    // first frame is mixed. A rolloff of 0 keeps the mode the sound was made with. The sine is
    // made on the first call and reused by later calls in the same test.
    FMOD::Channel* PlayAt(FMOD_VECTOR position, FMOD_MODE rolloff = 0, float minDistance = 1.0f,
                          float maxDistance = 10000.0f)
    {
        // At 44100 Hz, 1000 frames hold exactly ten periods of 441 Hz, so the loop has no click at
        // its seam.
        if (!m_Sine)
            m_Sine = MakeSound(Sine(441.0, 1000), 1, FMOD_3D | FMOD_LOOP_NORMAL);
        FMOD::Channel* channel = Play(m_Sine, true);
        if (rolloff)
        {
            EXPECT_EQ(channel->setMode(rolloff), FMOD_OK);
        }
        EXPECT_EQ(channel->set3DMinMaxDistance(minDistance, maxDistance), FMOD_OK);
        EXPECT_EQ(channel->set3DAttributes(&position, nullptr), FMOD_OK);
        channel->setPaused(false);
        return channel;
    }

    // RMS of both sides together, relative to the same sine heard from up close.
    double Loudness()
    {
        const std::vector<float> out = Render(4096);
        // Squares are added because a centred sound is split by power: 0.5 RMS on each side gives
        // sqrt(0.25 + 0.25) = 0.707, the RMS of a full-scale sine, and so a loudness of 1.
        const double left = Rms(Side(out, 0)), right = Rms(Side(out, 1));
        return std::sqrt(left * left + right * right) / (1.0 / std::sqrt(2.0));
    }

    FMOD::Sound* m_Sine = nullptr;
};

TEST_F(Sound3DTest, RolloffFollowsDistanceInEachMode)
{
    struct Case
    {
        const char* name;
        FMOD_MODE mode;
        float minDistance, maxDistance, rolloffScale, distance;
        double expected;
    };
    // The logarithmic cases follow min / (min + scale * (distance - min)): at distance 3 with
    // scale 2 that is 1 / (1 + 2 * 2) = 0.2. Distance is held between min and max, so 50 with a
    // max of 5 gives 1 / 5. The linear cases follow (max - distance) / (max - min), here (11 - 6)
    // / 10 = 0.5.
    const Case cases[] = {
        {"log inside min", 0, 1.0f, 10000.0f, 1.0f, 0.5f, 1.0},
        {"log at 2", 0, 1.0f, 10000.0f, 1.0f, 2.0f, 0.5},
        {"log at 10", 0, 1.0f, 10000.0f, 1.0f, 10.0f, 0.1},
        {"log scaled", 0, 1.0f, 10000.0f, 2.0f, 3.0f, 0.2},
        {"log stops at max", 0, 1.0f, 5.0f, 1.0f, 50.0f, 0.2},
        {"linear half way", FMOD_3D_LINEARROLLOFF, 1.0f, 11.0f, 1.0f, 6.0f, 0.5},
        {"linear beyond max", FMOD_3D_LINEARROLLOFF, 1.0f, 11.0f, 1.0f, 20.0f, 0.0},
        {"linear inside min", FMOD_3D_LINEARROLLOFF, 2.0f, 11.0f, 1.0f, 1.0f, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rolloff scale belongs to the system, not the channel, so each case sets it again.
        m_System->set3DSettings(1.0f, 1.0f, c.rolloffScale);
        // Straight ahead of the listener, so the pan stays centred.
        FMOD::Channel* channel = PlayAt({0.0f, 0.0f, c.distance}, c.mode, c.minDistance, c.maxDistance);
        EXPECT_NEAR(Loudness(), c.expected, 0.01);
        // The sine loops for ever; without the stop it would add to the loudness of the next case.
        channel->stop();
    }
}

// The callback gets no user pointer, so it reports through these globals. No real distance is
// negative, so -1 shows that it never ran.
float g_SeenDistance = -1.0f;
FMOD_CHANNEL* g_SeenChannel = nullptr;

float QuarterRolloff(FMOD_CHANNEL* channel, float distance)
{
    g_SeenChannel = channel;
    g_SeenDistance = distance;
    // The same gain at any distance, so a loudness of 0.25 can only have come from this function.
    return 0.25f;
}

TEST_F(Sound3DTest, CustomRolloffAsksTheCallbackWithTheChannelAndDistance)
{
    ASSERT_EQ(m_System->set3DRolloffCallback(QuarterRolloff), FMOD_OK);
    FMOD_VECTOR listener{1.0f, 2.0f, 3.0f};
    m_System->set3DListenerAttributes(0, &listener, nullptr, nullptr, nullptr);
    // Only z differs from the listener, by 7 - 3 = 4, which is the distance the callback must see.
    FMOD::Channel* channel = PlayAt({1.0f, 2.0f, 7.0f}, FMOD_3D_CUSTOMROLLOFF);
    EXPECT_NEAR(Loudness(), 0.25, 0.01);
    EXPECT_FLOAT_EQ(g_SeenDistance, 4.0f);
    EXPECT_EQ(reinterpret_cast<FMOD::Channel*>(g_SeenChannel), channel);
}

TEST_F(Sound3DTest, ListenerOrientationPansTheSound)
{
    struct Case
    {
        const char* name;
        FMOD_VECTOR forward, up;
        double leftShare; // left RMS / (left + right)
    };
    // The right-hand side is up x forward. Facing +z with +y up it is +x, where the source stands;
    // turning round or flipping the up vector negates it, and facing +x puts the source dead
    // ahead.
    const Case cases[] = {
        {"facing +z: source on the right", {0, 0, 1}, {0, 1, 0}, 0.0},
        {"facing -z: source on the left", {0, 0, -1}, {0, 1, 0}, 1.0},
        {"facing +x: source ahead", {1, 0, 0}, {0, 1, 0}, 0.5},
        {"upside down: source on the left", {0, 0, 1}, {0, -1, 0}, 1.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FMOD_VECTOR origin{0, 0, 0};
        m_System->set3DListenerAttributes(0, &origin, nullptr, &c.forward, &c.up);
        FMOD::Channel* channel = PlayAt({1.0f, 0.0f, 0.0f});
        const std::vector<float> out = Render(4096);
        const double left = Rms(Side(out, 0)), right = Rms(Side(out, 1));
        // A share of the sum, not a level, so the result does not depend on the distance gain.
        EXPECT_NEAR(left / (left + right), c.leftShare, 0.01);
        channel->stop();
    }
}

TEST_F(Sound3DTest, PanLevelBlendsThe3DPanWithThe2DPan)
{
    FMOD::Channel* channel = PlayAt({1.0f, 0.0f, 0.0f});
    // The 2D pan is set to the side opposite the 3D position, so the two pull against each other
    // and the blend can be read from the balance.
    channel->setPan(-1.0f);
    ASSERT_EQ(channel->set3DPanLevel(0.0f), FMOD_OK);
    std::vector<float> out = Render(4096);
    EXPECT_EQ(Rms(Side(out, 1)), 0.0); // only the 2D pan: hard left
    channel->set3DPanLevel(0.5f);
    out = Render(4096);
    EXPECT_NEAR(Rms(Side(out, 0)), Rms(Side(out, 1)), 1e-3); // half way: centred
}

TEST_F(Sound3DTest, ApproachingSoundIsRaisedInPitch)
{
    FMOD::Channel* channel = PlayAt({0.0f, 0.0f, 10.0f});
    const FMOD_VECTOR approaching{0.0f, 0.0f, -34.0f};
    // The null position leaves the source 10 units ahead; only its velocity changes, towards the
    // listener at the origin.
    channel->set3DAttributes(nullptr, &approaching);
    // The speed of sound is 340 units a second, so 340 / 306 = 1.11 and the 441 Hz sine is heard
    // at 490 Hz.
    const double factor = 340.0 / (340.0 - 34.0);
    EXPECT_NEAR(ZeroCrossingFrequency(Side(Render(22050), 0)), 441.0 * factor, 441.0 * factor * 0.01);
    channel->set3DDopplerLevel(0.0f);
    EXPECT_NEAR(ZeroCrossingFrequency(Side(Render(22050), 0)), 441.0, 441.0 * 0.01);
}

TEST_F(Sound3DTest, ReverbAroundTheListenerAddsATailOnlyToChannelsThatSend)
{
    FMOD::Reverb* reverb = nullptr;
    ASSERT_EQ(m_System->createReverb(&reverb), FMOD_OK);
    FMOD_REVERB_PROPERTIES properties{};
    properties.Room = -1000;
    properties.DecayTime = 1.49f;
    properties.DecayHFRatio = 0.83f;
    properties.Reflections = -2602;
    properties.ReflectionsDelay = 0.007f;
    properties.Reverb = 200;
    properties.ReverbDelay = 0.011f;
    properties.Diffusion = 100.0f;
    properties.Density = 100.0f;
    properties.HFReference = 5000.0f;
    properties.LFReference = 250.0f;
    reverb->setProperties(&properties);
    const FMOD_VECTOR here{0, 0, 0};
    // The listener stands at the centre, well within the inner radius of 10, where the reverb has
    // its full strength.
    reverb->set3DAttributes(&here, 10.0f, 20.0f);
    reverb->setActive(true);

    struct Case
    {
        int room;
        bool tail;
    };
    // The silent case first: a tail, once started, takes seconds to die away.
    for (const Case& c : {Case{-10000, false}, Case{0, true}})
    {
        SCOPED_TRACE(c.room);
        FMOD::Sound* burst = MakeSound(Sine(441.0, 2048, 0.5f));
        FMOD::Channel* channel = Play(burst, true);
        // A room level of -10000 is the bottom of the scale and sends nothing; 0 sends the channel
        // at full level.
        const FMOD_REVERB_CHANNELPROPERTIES send{0, c.room, 0, nullptr};
        channel->setReverbProperties(&send);
        channel->setPaused(false);
        // Uses up all 2048 frames of the burst, so whatever sounds in the next render is reverb
        // alone.
        Render(2048);
        EXPECT_EQ(Rms(Render(4096)) > 1e-4, c.tail);
        burst->release();
    }
}
} // namespace
