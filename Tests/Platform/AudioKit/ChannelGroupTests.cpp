// Channel groups in a tree: volume and mute down the tree, moving and releasing groups, units in
// series, read callbacks and generators.
#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"

using namespace audiokit_test;

namespace
{
// Tests here read a constant signal, so a measured level is the product of the gains and units on
// its path, and channels playing together simply add up. The master group and the DC sound live as
// long as the fixture's system, and each test builds its own groups below or beside them.
class ChannelGroupTest : public CaptureSystemTest
{
protected:
    void SetUp() override
    {
        CaptureSystemTest::SetUp();
        m_System->getMasterChannelGroup(&m_Master);
        // A DC level of 1 on both sides (a stereo sound pans by balance).
        m_Dc = MakeSound(std::vector<float>(2 * 44100, 1.0f), 2);
    }

    // Starts paused so that the channel is already in its group when the first frame is mixed.
    // Unpausing first would let it be heard outside the group's volume and units.
    FMOD::Channel* PlayIn(FMOD::ChannelGroup* group)
    {
        FMOD::Channel* channel = Play(m_Dc, true);
        EXPECT_EQ(channel->setChannelGroup(group), FMOD_OK);
        channel->setPaused(false);
        return channel;
    }

    // The buffer is interleaved stereo, so index 200 is the left sample of frame 100. Each call
    // also moves the mix on by 256 frames, which the pause test counts on.
    float Level() { return Render(256)[200]; }

    FMOD::ChannelGroup* m_Master = nullptr;
    FMOD::Sound* m_Dc = nullptr;
};

TEST_F(ChannelGroupTest, VolumeAndMutePropagateDownTheTree)
{
    FMOD::ChannelGroup *parent = nullptr, *child = nullptr, *sibling = nullptr;
    m_System->createChannelGroup("parent", &parent);
    m_System->createChannelGroup("child", &child);
    m_System->createChannelGroup("sibling", &sibling);
    parent->addGroup(child);

    struct Case
    {
        float parentVolume, childVolume;
        bool parentMute, childMute;
        float inChild, inParent;
    };
    // Volumes multiply down the tree: with 0.5 on both groups a channel in the child is heard at
    // 0.25 and one in the parent at 0.5. A muted parent silences both, a muted child only itself.
    const Case cases[] = {
        {1.0f, 1.0f, false, false, 1.0f, 1.0f},   {0.5f, 1.0f, false, false, 0.5f, 0.5f},
        {0.5f, 0.5f, false, false, 0.25f, 0.5f},  {1.0f, 0.5f, true, false, 0.0f, 0.0f},
        {1.0f, 0.5f, false, true, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.parentVolume << " " << c.childVolume << " " << c.parentMute << " "
                                        << c.childMute);
        parent->setVolume(c.parentVolume);
        child->setVolume(c.childVolume);
        parent->setMute(c.parentMute);
        child->setMute(c.childMute);
        // One channel plays at a time, since Level() reads the sum of the mix. The sibling must
        // stay at 1 whatever the other two groups are set to.
        FMOD::Channel* channel = PlayIn(child);
        EXPECT_NEAR(Level(), c.inChild, 1e-5);
        channel->stop();
        channel = PlayIn(parent);
        EXPECT_NEAR(Level(), c.inParent, 1e-5);
        channel->stop();
        channel = PlayIn(sibling);
        EXPECT_NEAR(Level(), 1.0f, 1e-5);
        channel->stop();
    }
}

TEST_F(ChannelGroupTest, AddGroupMovesAGroupAndRefusesCycles)
{
    FMOD::ChannelGroup *a = nullptr, *b = nullptr, *c = nullptr;
    m_System->createChannelGroup("a", &a);
    m_System->createChannelGroup("b", &b);
    m_System->createChannelGroup("c", &c);
    // A group has one parent: adding c to b takes it out of a without an explicit removal, so the
    // counts become 0 and 1.
    ASSERT_EQ(a->addGroup(c), FMOD_OK);
    ASSERT_EQ(b->addGroup(c), FMOD_OK);
    int count = -1;
    a->getNumGroups(&count);
    EXPECT_EQ(count, 0);
    b->getNumGroups(&count);
    EXPECT_EQ(count, 1);
    FMOD::ChannelGroup* parent = nullptr;
    c->getParentGroup(&parent);
    EXPECT_EQ(parent, b);
    // With c under b, putting b under c would close a loop in the tree. Adding a group to itself
    // is the shortest such loop, and both calls must fail.
    EXPECT_EQ(c->addGroup(b), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(c->addGroup(c), FMOD_ERR_INVALID_PARAM);
    char name[8];
    c->getName(name, sizeof(name));
    EXPECT_STREQ(name, "c");
}

TEST_F(ChannelGroupTest, ReleasingAGroupKeepsItsChannelsAndSubGroupsPlayingUnderTheMaster)
{
    FMOD::ChannelGroup *group = nullptr, *below = nullptr;
    m_System->createChannelGroup("group", &group);
    m_System->createChannelGroup("below", &below);
    group->addGroup(below);
    group->setVolume(0.5f);
    PlayIn(group);
    PlayIn(below);
    // Both channels pass through the group's 0.5, so 0.5 + 0.5 gives 1. After the release they
    // hang under the master at full level and give 1 + 1 = 2, which also shows that the mix is not
    // clipped at 1.
    EXPECT_NEAR(Level(), 1.0f, 1e-5);
    ASSERT_EQ(group->release(), FMOD_OK);
    EXPECT_NEAR(Level(), 2.0f, 1e-5);
    EXPECT_EQ(m_Master->release(), FMOD_ERR_INVALID_HANDLE);
}

// What the Record callback saw on its latest call, plus the number of calls. It reaches the
// callback through the unit's user data, so it must outlive the unit that points to it.
struct Recorded
{
    unsigned length = 0;
    int inChannels = 0, outChannels = 0;
    float firstInput = 0.0f;
    int calls = 0;
};

// Doubling and adding one do not commute, so the level of a chain holding both callbacks tells in
// which order they ran.
FMOD_RESULT TimesTwo(FMOD_DSP_STATE*, float* in, float* out, unsigned length, int channels, int)
{
    for (size_t i = 0; i < size_t(length) * size_t(channels); ++i)
        out[i] = in[i] * 2.0f;
    return FMOD_OK;
}

FMOD_RESULT PlusOne(FMOD_DSP_STATE*, float* in, float* out, unsigned length, int channels, int)
{
    for (size_t i = 0; i < size_t(length) * size_t(channels); ++i)
        out[i] = in[i] + 1.0f;
    return FMOD_OK;
}

FMOD_RESULT Record(FMOD_DSP_STATE* state, float* in, float* out, unsigned length, int inChannels, int outChannels)
{
    void* user = nullptr;
    // The state's instance is the unit itself, which is the way back from a plain callback to the
    // test's own record.
    reinterpret_cast<FMOD::DSP*>(state->instance)->getUserData(&user);
    Recorded* r = static_cast<Recorded*>(user);
    r->length = length;
    r->inChannels = inChannels;
    r->outChannels = outChannels;
    r->firstInput = in[0];
    ++r->calls;
    // The output ignores the input, so 0.3 in the mix can only have come from this callback.
    for (size_t i = 0; i < size_t(length) * size_t(outChannels); ++i)
        out[i] = 0.3f;
    return FMOD_OK;
}

FMOD_RESULT WriteNothing(FMOD_DSP_STATE*, float*, float*, unsigned, int, int) { return FMOD_OK; }

// Value-initialising the description leaves the fields not set here at zero or null. The user
// pointer is optional, as just Record reads it.
FMOD::DSP* MakeUnit(FMOD::System* system, FMOD_DSP_READCALLBACK read, void* user = nullptr)
{
    FMOD_DSP_DESCRIPTION description{};
    description.read = read;
    description.userdata = user;
    FMOD::DSP* dsp = nullptr;
    EXPECT_EQ(system->createDSP(&description, &dsp), FMOD_OK);
    return dsp;
}

TEST_F(ChannelGroupTest, UnitsRunInSeriesInTheOrderAdded)
{
    FMOD::ChannelGroup* group = nullptr;
    m_System->createChannelGroup("fx", &group);
    FMOD::DSP* times = MakeUnit(m_System, TimesTwo);
    FMOD::DSP* plus = MakeUnit(m_System, PlusOne);
    group->setVolume(0.5f); // applied after the chain
    PlayIn(group);
    group->addDSP(times, nullptr);
    group->addDSP(plus, nullptr);
    EXPECT_NEAR(Level(), (1.0f * 2.0f + 1.0f) * 0.5f, 1e-5);
    // Removing and adding again moves the unit to the end of the chain: (1 + 1) * 2 * 0.5 = 2,
    // against 1.5 before. The count of 2 shows that it is not listed twice.
    times->remove();
    group->addDSP(times, nullptr);
    EXPECT_NEAR(Level(), (1.0f + 1.0f) * 2.0f * 0.5f, 1e-5);
    int units = 0;
    group->getNumDSPs(&units);
    EXPECT_EQ(units, 2);

    // Bypassing one unit leaves the doubling: 1 * 2 * 0.5 = 1. With the other inactive as well,
    // only the group volume is left, 0.5.
    plus->setBypass(true);
    EXPECT_NEAR(Level(), 1.0f, 1e-5);
    times->setActive(false);
    EXPECT_NEAR(Level(), 0.5f, 1e-5);
    plus->setBypass(false);
    // Releasing a unit that is still in a chain also takes it out. If it still ran, the level
    // would be 2 and not 1.
    plus->release();
    times->setActive(true);
    EXPECT_NEAR(Level(), 1.0f, 1e-5);
}

TEST_F(ChannelGroupTest, ReadCallbackSeesTheBlockAndItsOutputReachesTheMix)
{
    Recorded recorded;
    FMOD::DSP* dsp = MakeUnit(m_System, Record, &recorded);
    m_Master->addDSP(dsp, nullptr);
    FMOD::Channel* channel = PlayIn(m_Master);
    channel->setVolume(0.75f);
    const std::vector<float> out = Render(1024);
    // A render of 1024 frames is a single block, hence one call. The first input of 0.75 shows
    // that the channel's volume is applied before the group's units, and index 2047 is the last
    // right sample.
    EXPECT_EQ(recorded.calls, 1);
    EXPECT_EQ(recorded.length, 1024u);
    EXPECT_EQ(recorded.inChannels, 2);
    EXPECT_EQ(recorded.outChannels, 2);
    EXPECT_FLOAT_EQ(recorded.firstInput, 0.75f);
    EXPECT_FLOAT_EQ(out[0], 0.3f);
    EXPECT_FLOAT_EQ(out[2047], 0.3f);

    // A callback that writes nothing lets the block through as it came.
    dsp->release();
    // The channel is still playing, so 0.75 means its signal passed. Silence would give 0, and the
    // released unit 0.3.
    m_Master->addDSP(MakeUnit(m_System, WriteNothing), nullptr);
    EXPECT_NEAR(Level(), 0.75f, 1e-6);
}

// Needs no input, so it can serve as the source of a channel.
FMOD_RESULT Constant(FMOD_DSP_STATE*, float*, float* out, unsigned length, int channels, int)
{
    for (size_t i = 0; i < size_t(length) * size_t(channels); ++i)
        out[i] = 0.5f;
    return FMOD_OK;
}

TEST_F(ChannelGroupTest, APlayedUnitIsAChannelsSignalUntilRemoved)
{
    FMOD::DSP* generator = MakeUnit(m_System, Constant);
    FMOD::ChannelGroup* group = nullptr;
    m_System->createChannelGroup("gen", &group);
    group->addDSP(generator, nullptr);
    FMOD::Channel* channel = nullptr;
    ASSERT_EQ(m_System->playDSP(FMOD_CHANNEL_FREE, generator, true, &channel), FMOD_OK);
    int units = -1;
    group->getNumDSPs(&units);
    EXPECT_EQ(units, 0); // playing took it out of the chain
    channel->setVolume(0.5f);
    channel->setPaused(false);
    // The unit's 0.5 times the channel's volume of 0.5.
    EXPECT_NEAR(Level(), 0.25f, 1e-6);
    // While a channel plays the unit, it cannot join a chain as well. Removing it ends that
    // channel, whose handle then goes stale.
    EXPECT_EQ(group->addDSP(generator, nullptr), FMOD_ERR_INVALID_PARAM);
    generator->remove();
    bool playing = false;
    EXPECT_EQ(channel->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    EXPECT_EQ(Level(), 0.0f);
}
} // namespace

// A paused group that is not the master holds its channels (silent, their positions still) and the
// groups under it, while the rest of the mix plays on; unpaused, they go on from where they were.
TEST_F(ChannelGroupTest, APausedGroupHoldsItsChannelsAndSubGroupsUntilUnpaused)
{
    FMOD::ChannelGroup *parent = nullptr, *child = nullptr, *sibling = nullptr;
    m_System->createChannelGroup("parent", &parent);
    m_System->createChannelGroup("child", &child);
    m_System->createChannelGroup("sibling", &sibling);
    parent->addGroup(child);
    // The sibling's 0.25 keeps the two sources apart in the sum: 1.25 is both, 0.25 the sibling
    // alone.
    sibling->setVolume(0.25f);
    FMOD::Channel* held = PlayIn(child);
    PlayIn(sibling);
    EXPECT_NEAR(Level(), 1.25f, 1e-5);

    parent->setPaused(true);
    unsigned before = 0, after = 0;
    held->getPosition(&before, FMOD_TIMEUNIT_PCM);
    EXPECT_NEAR(Level(), 0.25f, 1e-5);
    held->getPosition(&after, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(before, after);
    bool paused = false;
    held->getPaused(&paused);
    EXPECT_FALSE(paused) << "the channel's own switch stays as it was";

    parent->setPaused(false);
    EXPECT_NEAR(Level(), 1.25f, 1e-5);
    held->getPosition(&after, FMOD_TIMEUNIT_PCM);
    // The sound runs at the mix rate, so 256 rendered frames move it exactly 256 frames. The
    // frames rendered during the pause are not skipped.
    EXPECT_EQ(before + 256, after);
}
