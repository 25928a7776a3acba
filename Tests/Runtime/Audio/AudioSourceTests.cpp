// Audio sources: distance attenuation, settings and their clamps, playing, one-shots, scheduled starts
// and the manager's pause, filter chains, and the mixer's output for all of them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Tests/Runtime/Audio/AudioSourceFixture.h"
#include "Tests/Runtime/Interfaces/NullPhysics.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class AudioSourceTest : public AudioSourceFixture
{
protected:
    // A listener at the origin looking along +z, and a source object at `position`.
    AudioSource* SourceAt(const Vector3f& position, AudioClip* clip)
    {
        Velto::GameObject* go = MakeObject("Speaker", position);
        AudioSource* source = Add<AudioSource>(*go);
        // With play on awake off, the sound begins at the test's own Play call. A null clip is
        // allowed, and serves the tests that play one-shots only.
        source->SetPlayOnAwake(false);
        source->SetAudioClip(clip);
        return source;
    }
    AudioListener* ListenerAt(const Vector3f& position)
    {
        return Add<AudioListener>(*MakeObject("Ear", position));
    }

    static float ChannelVolume(FMOD::Channel* channel)
    {
        // The start value lies outside the volume range, so a read that fails cannot pass for a
        // real volume.
        float volume = -1.0f;
        channel->getVolume(&volume);
        return volume;
    }

    // Index of the first frame whose left sample is not zero, or -1.
    static long FirstSoundingFrame(const std::vector<float>& stereo)
    {
        // Left samples sit at the even indices, so a hit at index 88200 is frame 44100.
        for (size_t i = 0; i < stereo.size(); i += 2)
            if (stereo[i] != 0.0f)
                return long(i / 2);
        return -1;
    }
};

TEST_F(AudioSourceTest, DistanceAttenuationFollowsTheRolloffMode)
{
    AudioSource* source = Create<AudioSource>();
    // The mode 0 rows agree with min / (min + scale * (distance - min)), held at 1 inside the
    // minimum: with scale 2 and distance 3 that is 1 / (1 + 2 * 2) = 0.2. Mode 1 falls in a
    // straight line from minimum to maximum, and gives 1 when the two are equal. Mode 2 reads the
    // source's own curve, or gives 1 when the maximum is 0. The unknown mode 7 leaves the sound at
    // full level.
    const struct
    {
        int mode;
        float minDistance, maxDistance, scale, distance, expected;
    } cases[] = {
        {0, 1, 500, 1, 0, 1},       {0, 1, 500, 1, 0.5f, 1},  {0, 1, 500, 1, 1, 1},
        {0, 1, 500, 1, 2, 0.5f},    {0, 1, 500, 1, 10, 0.1f}, {0, 1, 500, 2, 3, 0.2f},
        {1, 5, 5, 1, 100, 1},       {1, 0, 10, 1, 5, 0.5f},   {1, 0, 10, 1, 20, 0},
        {2, 0, 0, 1, 3, 1},         {2, 0, 10, 1, 5, 0.5f},   {7, 1, 500, 1, 50, 1},
    };
    for (const auto& c : cases)
    {
        source->SetRolloffMode(c.mode);
        // The minimum goes in before the maximum, because a maximum below the current minimum is
        // raised to it.
        source->SetMinDistance(c.minDistance);
        source->SetMaxDistance(c.maxDistance);
        // The scale belongs to the manager and not to the source, so each row sets it again;
        // otherwise the 2 of one row would carry into the next.
        manager->SetRolloffScale(c.scale);
        EXPECT_NEAR(c.expected, source->CalculateVolumeModifierForDistance(c.distance), 1e-5f)
            << "mode " << c.mode << " distance " << c.distance;
    }
}

TEST_F(AudioSourceTest, ASourceTwiceAsFarPlaysAtHalfTheLevel)
{
    ListenerAt(Vector3f::zero);
    AudioClip* clip = MakeClip(44100, 440.0f, true);
    float rms[2] = {};
    for (int i = 0; i < 2; ++i)
    {
        // The two sources stand at distances 1 and 2, and by inverse distance from a near distance
        // of 1 their attenuations are 1 and 0.5.
        AudioSource* source = SourceAt(Vector3f(0.0f, 0.0f, float(i + 1)), clip);
        source->Play();
        // The update has to come before the render, since it publishes the attenuation that the
        // mixer reads.
        manager->Update();
        rms[i] = Rms(Render(8192));
        // The first source must be silent before the second one is measured, or the second level
        // would hold both.
        source->Stop(true);
    }
    // Makes sure that something was heard before the level is used as a divisor.
    ASSERT_GT(rms[0], 0.01f);
    EXPECT_NEAR(0.5f, rms[1] / rms[0], 0.005f);
}

TEST_F(AudioSourceTest, SettersClampAndRefuseNonFinitePitch)
{
    AudioSource* source = Create<AudioSource>();
    source->SetPriority(300);
    EXPECT_EQ(255, source->GetPriority());
    source->SetVolume(-1.0f);
    EXPECT_EQ(0.0f, source->GetVolume());
    // The setter takes a finite pitch out of range as it is; the limit of 3 is applied by
    // CheckConsistency. Priority and volume, by contrast, are clamped in their setters.
    source->SetPitch(5.0f);
    EXPECT_EQ(5.0f, source->GetPitch());
    source->CheckConsistency();
    EXPECT_EQ(3.0f, source->GetPitch());

    LogCapture log;
    source->SetPitch(std::numeric_limits<float>::infinity());
    source->SetPitch(std::numeric_limits<float>::quiet_NaN());
    // Both refused values leave the 3 from the consistency check in place.
    EXPECT_EQ(3.0f, source->GetPitch());
    EXPECT_TRUE(log.Contains("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!"));
    EXPECT_TRUE(log.Contains("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!"));
}

TEST_F(AudioSourceTest, ConsistencyRepairsRangesCurvesAndValuesThatAreNotNumbers)
{
    AudioSource* source = Create<AudioSource>();
    // Emptied rolloff and pan-level curves must get default keys back: rolloff two, falling from 1
    // to 0, and pan level a single 1.
    source->GetCustomRolloffCurve().RemoveKeys(0, source->GetCustomRolloffCurve().GetKeyCount());
    source->GetCustomPanLevelCurve().RemoveKeys(0, source->GetCustomPanLevelCurve().GetKeyCount());
    // Assigning an empty range clears the curve, so the key added next is its only one. Its value
    // of 4 must come back as 1.
    source->GetCustomSpreadCurve().Assign(nullptr, nullptr);
    source->GetCustomSpreadCurve().AddKey(Keyframe(0.0f, 4.0f));
    // A NaN compares false with every number, so a repair has to look for it apart from the
    // ordinary range checks.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    source->SetMinDistance(nan);
    source->SetMaxDistance(nan);
    source->CheckConsistency();
    ASSERT_EQ(2, source->GetCustomRolloffCurve().GetKeyCount());
    EXPECT_EQ(1.0f, source->GetCustomRolloffCurve().GetKey(0).value);
    EXPECT_EQ(0.0f, source->GetCustomRolloffCurve().GetKey(1).value);
    ASSERT_EQ(1, source->GetCustomPanLevelCurve().GetKeyCount());
    EXPECT_EQ(1.0f, source->GetCustomPanLevelCurve().GetKey(0).value);
    EXPECT_EQ(1.0f, source->GetCustomSpreadCurve().GetKey(0).value);
    EXPECT_EQ(1.0f, source->GetMinDistance());
    // This comparison also fails if either distance is still NaN, so it shows that the maximum has
    // become a number too.
    EXPECT_GT(source->GetMaxDistance(), source->GetMinDistance());
}

TEST_F(AudioSourceTest, OneShotsTakeTheSourceVolumeTimesTheirScale)
{
    AudioClip* clip = MakeClip(44100, 440.0f, false);
    AudioSource* source = SourceAt(Vector3f::zero, nullptr);
    source->SetVolume(0.8f);
    source->PlayOneShot(*clip, 0.5f);
    source->PlayOneShot(*clip, 1.0f);
    ASSERT_EQ(2u, source->GetOneShots().size());
    // Each channel plays at source volume times shot scale: 0.8 * 0.5 = 0.4 and 0.8 * 1 = 0.8. The
    // front of the list is the shot played first.
    EXPECT_NEAR(0.4f, ChannelVolume(source->GetOneShots().front()->channel), 1e-6f);
    EXPECT_NEAR(0.8f, ChannelVolume(source->GetOneShots().back()->channel), 1e-6f);
    // The scale is kept per shot, so a new source volume is multiplied in afresh: 0.5 * 0.5 = 0.25
    // and 0.5 * 1 = 0.5.
    source->SetVolume(0.5f);
    EXPECT_NEAR(0.25f, ChannelVolume(source->GetOneShots().front()->channel), 1e-6f);
    EXPECT_NEAR(0.5f, ChannelVolume(source->GetOneShots().back()->channel), 1e-6f);
    EXPECT_EQ(source, AudioSource::GetAudioSourceFromChannel(source->GetOneShots().front()->channel));
    // Stopping drops the one-shots as well, and takes the source's node out of the list it was in.
    source->Stop(true);
    EXPECT_TRUE(source->GetOneShots().empty());
    EXPECT_FALSE(source->GetNode().IsInList());
}

// Settings changed while a one-shot plays reach it as they reach the source's own channel; a one-shot never
// loops, and a value out of range is brought in for both.
TEST_F(AudioSourceTest, OneShotsFollowTheSourcesLaterSettings)
{
    AudioClip* clip = MakeClip(44100, 440.0f, false);
    AudioSource* source = SourceAt(Vector3f::zero, clip);
    source->Play();
    source->PlayOneShot(*clip, 1.0f);
    ASSERT_EQ(1u, source->GetOneShots().size());
    FMOD::Channel* shot = source->GetOneShots().front()->channel;
    FMOD::Channel* own = source->GetChannel();
    ASSERT_NE(nullptr, own);

    // Both channels already exist here, and no manager update follows, so these setters themselves
    // must reach them. The pan of 3 is expected as 1 and the priority of 300 as 255.
    source->SetPan(3.0f);
    source->SetMute(true);
    source->SetPriority(300);
    source->SetMinDistance(2.0f);
    source->SetMaxDistance(30.0f);
    source->SetLoop(true);
    for (FMOD::Channel* channel : {own, shot})
    {
        // The start values differ from the expected ones, so a getter that wrote nothing would
        // fail the checks below.
        float pan = 0.0f, minDistance = 0.0f, maxDistance = 0.0f;
        bool mute = false;
        int priority = 0;
        channel->getPan(&pan);
        channel->getMute(&mute);
        channel->getPriority(&priority);
        channel->get3DMinMaxDistance(&minDistance, &maxDistance);
        EXPECT_EQ(1.0f, pan);
        EXPECT_TRUE(mute);
        EXPECT_EQ(255, priority);
        EXPECT_EQ(2.0f, minDistance);
        EXPECT_EQ(30.0f, maxDistance);
    }
    // The loop settings are separate bits of the mode, hence the masks. The source's own channel
    // takes the loop, while the shot must carry the off bit and lack the normal one.
    FMOD_MODE ownMode = 0, shotMode = 0;
    own->getMode(&ownMode);
    shot->getMode(&shotMode);
    EXPECT_TRUE(ownMode & FMOD_LOOP_NORMAL);
    EXPECT_TRUE(shotMode & FMOD_LOOP_OFF);
    EXPECT_FALSE(shotMode & FMOD_LOOP_NORMAL);

    // A pan that is no number keeps the last one; a maximum distance below the minimum is raised to it.
    source->SetPan(-0.25f);
    source->SetPan(std::nanf(""));
    source->SetMaxDistance(1.0f);
    source->SetMute(false);
    float pan = 0.0f, minDistance = 0.0f, maxDistance = 0.0f;
    // Starts as true so that the check for false proves the unmute reached the shot.
    bool mute = true;
    shot->getPan(&pan);
    shot->getMute(&mute);
    shot->get3DMinMaxDistance(&minDistance, &maxDistance);
    EXPECT_EQ(-0.25f, pan);
    EXPECT_FALSE(mute);
    EXPECT_EQ(2.0f, maxDistance);
}

TEST_F(AudioSourceTest, PlayResumesAPausedSourceAndRestartsAPlayingOne)
{
    AudioSource* source = SourceAt(Vector3f::zero, MakeClip(44100, 440.0f, false));
    source->Play();
    manager->Update();
    // Moves the play position away from the start, so that resuming and restarting can be told
    // apart.
    Render(4096);
    FMOD::Channel* channel = source->GetChannel();
    unsigned position = 0;
    channel->getPosition(&position, FMOD_TIMEUNIT_PCM);
    EXPECT_GE(position, 4096u);

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // Resuming keeps the channel. Nothing is rendered between the two position reads, so they must
    // agree exactly.
    EXPECT_EQ(channel, source->GetChannel());
    unsigned resumed = 0;
    channel->getPosition(&resumed, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(position, resumed);

    // The source is playing now, so this Play starts the clip over. The channel is fetched again
    // afterwards, because a restart need not keep the old one.
    source->Play();
    // Starts at 1, so that a failed read is not taken for position 0.
    unsigned restarted = 1;
    source->GetChannel()->getPosition(&restarted, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(0u, restarted);
    EXPECT_EQ(source, AudioSource::GetAudioSourceFromChannel(source->GetChannel()));
}

TEST_F(AudioSourceTest, ADisabledSourceWarnsAndDoesNotPlay)
{
    AudioSource* source = SourceAt(Vector3f::zero, MakeClip(4410, 440.0f, false));
    source->SetEnabled(false);
    // The capture has to exist before Play for the warning to land in it.
    LogCapture log;
    source->Play();
    EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));
    // The refusal comes before a channel is made, so there is nothing to stop afterwards.
    EXPECT_EQ(nullptr, source->GetChannel());
}

TEST_F(AudioSourceTest, ADelayedStartSoundsExactlyAfterTheDelayAndNeverBefore)
{
    // A frequency of 0 gives a constant level, so the clip's first frame is audible. A sine would
    // begin with a zero sample and shift the measured start.
    AudioSource* source = SourceAt(Vector3f::zero, MakeClip(44100, 0.0f, false));
    // A negative argument is a delay counted from the next manager update: -1.0 is one second, or
    // 44100 frames. A positive one is a time on the mixer's clock.
    source->Play(-1.0);
    // Blocks mixed before the manager's update must stay silent: the delay is not set yet.
    const std::vector<float> early = Render(1024);
    EXPECT_EQ(-1, FirstSoundingFrame(early));
    const uint64_t clock = Clock(manager->GetFMODSystem());
    manager->Update();
    // The source already counts as playing while it waits for its start.
    EXPECT_TRUE(source->HasScheduledStart());
    EXPECT_TRUE(source->IsPlaying());
    // The 2048 extra frames leave room for the start to show up inside the buffer.
    const std::vector<float> out = Render(44100 + 2048);
    // The output starts at the clock read by the update.
    EXPECT_EQ(clock, Clock(manager->GetFMODSystem()) - out.size() / 2);
    EXPECT_EQ(44100, FirstSoundingFrame(out));
}

TEST_F(AudioSourceTest, AnAbsoluteStartSkipsTheTimeTheManagerWasPaused)
{
    AudioSource* source = SourceAt(Vector3f::zero, MakeClip(44100, 0.0f, false));
    // Two seconds on the clock is frame 88200 if nothing pauses the manager.
    source->Play(2.0);
    manager->Update();
    manager->SetPause(true);
    // The mixer's clock runs on during the pause, here by one second, and the start must move back
    // by the same 44100 frames.
    Render(44100);
    manager->SetPause(false);
    EXPECT_TRUE(source->IsPlaying());
    const uint64_t resumedAt = Clock(manager->GetFMODSystem());
    const std::vector<float> out = Render(3 * 44100);
    // Adding the clock at resume turns an index in the buffer into a clock time. If the clock
    // stands at 44100 on resuming, the first sound lies at frame 88200 of the buffer, which makes
    // 132300, or three seconds.
    EXPECT_EQ(long(3 * 44100), FirstSoundingFrame(out) + long(resumedAt));
}

TEST_F(AudioSourceTest, PausingPausesOneShotsAndResumingReplaysOnlyThePlayingSources)
{
    AudioClip* clip = MakeClip(44100, 440.0f, false);
    AudioSource* playing = SourceAt(Vector3f::zero, clip);
    AudioSource* shots = SourceAt(Vector3f::zero, nullptr);
    AudioSource* pausedBySelf = SourceAt(Vector3f::zero, clip);
    playing->Play();
    shots->PlayOneShot(*clip);
    pausedBySelf->Play();
    // This source is paused by its own call before the manager's pause, which must not claim it
    // and so must not wake it later.
    pausedBySelf->Pause();
    manager->Update();

    manager->SetPause(true);
    bool paused = false;
    shots->GetOneShots().front()->channel->getPaused(&paused);
    EXPECT_TRUE(paused);
    EXPECT_FALSE(playing->IsPlaying());
    // Only the source that was playing its clip is recorded. The one with just a one-shot is not
    // in the list, although its channel is paused.
    EXPECT_EQ(1u, manager->GetPausedSources().size());

    manager->SetPause(false);
    EXPECT_TRUE(playing->IsPlaying());
    EXPECT_FALSE(pausedBySelf->IsPlaying());
    // One-shot channels are unpaused directly, without their source being in the replay list.
    shots->GetOneShots().front()->channel->getPaused(&paused);
    EXPECT_FALSE(paused);
    EXPECT_TRUE(manager->GetPausedSources().empty());
}

TEST_F(AudioSourceTest, ALowPassOnTheSourceCutsHighTonesUnlessEffectsAreBypassed)
{
    ListenerAt(Vector3f::zero);
    AudioSource* source = SourceAt(Vector3f::zero, MakeClip(44100, 2000.0f, false));
    source->SetLoop(true);
    source->Play();
    manager->Update();
    // The first 4096 samples, 2048 frames, are left out here and in the later measurements, so
    // that the sound can settle after each change.
    const float open = Rms(Render(8192), 4096);

    AudioLowPassFilter* filter = Add<AudioLowPassFilter>(source->GetGameObject());
    ASSERT_NE(nullptr, filter);
    int units = 0;
    source->GetWetGroup()->getNumDSPs(&units);
    // Adding the filter component puts its unit into the source's wet group at once, without a
    // manager update.
    EXPECT_EQ(1, units);
    filter->SetCutoffFrequency(350.0f);
    const float cut = Rms(Render(8192), 4096);
    // -20 dB means less than a tenth of the open amplitude. The tone at 2000 Hz lies well above
    // the cutoff of 350 Hz.
    EXPECT_LT(20.0f * std::log10(cut / open), -20.0f);

    // The filter stays attached; the bypass alone must bring the level back to within 5 percent of
    // the open one.
    source->SetBypassEffects(true);
    const float bypassed = Rms(Render(8192), 4096);
    EXPECT_NEAR(1.0f, bypassed / open, 0.05f);
}

TEST_F(AudioSourceTest, ALevelCurveDrivesTheLowPassCutoffByDistance)
{
    ListenerAt(Vector3f::zero);
    AudioSource* source = SourceAt(Vector3f(0.0f, 0.0f, 5.0f), MakeClip(44100, 440.0f, true));
    // The curve is read at distance over maximum distance, here 5 / 10 = 0.5.
    source->SetMaxDistance(10.0f);
    AudioLowPassFilter* filter = Add<AudioLowPassFilter>(source->GetGameObject());
    filter->GetLevelCurve().Assign(nullptr, nullptr);
    // Two keys with tangents of 1 make a straight line, so the curve returns its input: 0.5 at
    // 0.5.
    filter->GetLevelCurve().AddKey(Keyframe(0.0f, 0.0f, 1.0f, 1.0f));
    filter->GetLevelCurve().AddKey(Keyframe(1.0f, 1.0f, 1.0f, 1.0f));
    source->Play();
    manager->Update();
    // A curve value of 0 stands for 22000 Hz and 1 for 10 Hz, so 0.5 gives 22000 - 10995 = 11005
    // Hz.
    EXPECT_NEAR(22000.0f - 21990.0f * 0.5f, filter->GetCutoffFrequency(), 1.0f);
}

TEST_F(AudioSourceTest, AClipLessSourceWithOnlyABuiltInFilterWarnsWithItsName)
{
    AudioSource* source = SourceAt(Vector3f::zero, nullptr);
    // A built-in filter makes no sound of its own, so without a clip there is nothing to play. The
    // name in the warning is the one SourceAt gives its object.
    Add<AudioLowPassFilter>(source->GetGameObject());
    LogCapture log;
    source->Play();
    EXPECT_TRUE(log.Contains("Only custom filters can be played. Please add a custom filter or an audioclip to the "
                             "audiosource (Speaker)."));
    EXPECT_EQ(nullptr, source->GetChannel());
}

TEST_F(AudioSourceTest, SettingAnotherClipStopsTheSource)
{
    AudioSource* source = SourceAt(Vector3f::zero, MakeClip(44100, 440.0f, false));
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    // The stop happens inside the setter, since no manager update runs before the check. Null
    // counts as another clip.
    source->SetAudioClip(nullptr);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(nullptr, source->GetAudioClip());
}
} // namespace

namespace
{
// A narrow cone with silence outside: turning the source away from the listener silences it, turning it
// back brings the sound back.
TEST_F(AudioSourceTest, TheConeFollowsTheSourcesForwardDirection)
{
    ListenerAt(Vector3f::zero);
    AudioSource* source = SourceAt(Vector3f(0.0f, 0.0f, 2.0f), MakeClip(44100, 440.0f, true));
    // Equal inner and outer angles leave no band of partial volume. The edge lies 30 degrees to
    // either side of the forward direction, half of 60.
    source->SetInsideConeAngle(60.0f);
    source->SetOutsideConeAngle(60.0f);
    source->SetOutsideConeVolume(0.0f);
    source->Play();
    Transform& transform = *source->GetGameObject().QueryComponentTransform();
    // The source stands at z = 2 and looks along +z at yaw 0, so 180 degrees faces the listener at
    // the origin. At 170 it is 10 degrees off, inside the 30; at 90 and at 0 the listener is
    // outside the cone.
    const struct
    {
        float yawDegrees;
        bool heard;
    } turns[] = {{180.0f, true}, {0.0f, false}, {90.0f, false}, {170.0f, true}};
    for (const auto& turn : turns)
    {
        transform.SetRotation(EulerToQuaternion(Vector3f(0.0f, turn.yawDegrees * 3.14159265f / 180.0f, 0.0f)));
        // The update passes the new direction on to the channel; without it the mixer would go on
        // using the old one.
        manager->Update();
        const float rms = Rms(Render(4096));
        if (turn.heard)
            EXPECT_GT(rms, 0.01f) << "facing " << turn.yawDegrees;
        else
            EXPECT_LT(rms, 1e-4f) << "facing " << turn.yawDegrees;
    }
}
} // namespace

namespace
{
// The mixer's rolloff reads the attenuation the main thread published at the last update: a setting that
// changes the attenuation is heard only once the manager has updated the source.
TEST_F(AudioSourceTest, TheMixersRolloffReadsOnlyThePublishedAttenuation)
{
    ListenerAt(Vector3f::zero);
    AudioSource* source = SourceAt(Vector3f(0.0f, 0.0f, 2.0f), MakeClip(44100, 440.0f, true));
    source->Play();
    manager->Update();
    // Inverse distance with a near distance of 1 gives 1 / 2 at distance 2.
    EXPECT_NEAR(0.5f, source->GetPublishedAttenuation(), 1e-5f);
    const float before = Rms(Render(4096));
    ASSERT_GT(before, 0.01f);

    // Twice the near distance: the source would be at full level, but nothing is published yet.
    source->SetMinDistance(2.0f);
    // The callback is called directly with the channel's C handle, as the mixer would call it, and
    // must still give the value from the last update.
    EXPECT_NEAR(0.5f, AudioSource::rolloffCallback(reinterpret_cast<FMOD_CHANNEL*>(source->GetChannel()), 2.0f), 1e-5f);
    EXPECT_NEAR(1.0f, Rms(Render(4096)) / before, 0.01f);
    manager->Update();
    EXPECT_NEAR(1.0f, AudioSource::rolloffCallback(reinterpret_cast<FMOD_CHANNEL*>(source->GetChannel()), 2.0f), 1e-5f);
    // The attenuation went from 0.5 to 1, so the level doubles against the first measurement.
    EXPECT_NEAR(2.0f, Rms(Render(4096)) / before, 0.02f);
    // A channel that belongs to no source is silent.
    EXPECT_EQ(0.0f, AudioSource::rolloffCallback(nullptr, 2.0f));
}

// Physics that reports one velocity for every body.
class BodyVelocityPhysics : public NullPhysics
{
public:
    // The object installs itself for its lifetime and puts the previous physics back at the end,
    // so nested instances must end in reverse order.
    BodyVelocityPhysics() : m_Previous(GetIPhysics()) { SetIPhysics(this); }
    ~BodyVelocityPhysics() override { SetIPhysics(m_Previous); }
    // Copying is barred because a copy's destructor would restore the previous physics while the
    // first object is still meant to be in use.
    BodyVelocityPhysics(const BodyVelocityPhysics&) = delete;
    BodyVelocityPhysics& operator=(const BodyVelocityPhysics&) = delete;

    Vector3f GetRigidBodyVelocity(const Rigidbody&) override { return Vector3f(3.0f, 0.0f, -4.0f); }

private:
    IPhysics* m_Previous;
};

// A source on a rigid body moves as the body says, not as its transform moved between frames; one without
// a body takes the transform's change over the frame.
TEST_F(AudioSourceTest, ASourceTakesItsVelocityFromItsRigidBody)
{
    // Declared before the body is added, so that the body is made and updated with this physics in
    // place.
    BodyVelocityPhysics physics;
    ListenerAt(Vector3f::zero);
    AudioClip* clip = MakeClip(44100, 440.0f, true);
    AudioSource* onBody = SourceAt(Vector3f(0.0f, 0.0f, 2.0f), clip);
    ASSERT_NE(nullptr, Add<Rigidbody>(onBody->GetGameObject()));
    AudioSource* plain = SourceAt(Vector3f(0.0f, 0.0f, 2.0f), clip);
    onBody->Play();
    plain->Play();
    // The first update records where both sources start; the second one measures the move of 1
    // along y from there.
    manager->Update();
    for (AudioSource* source : {onBody, plain})
        source->GetGameObject().QueryComponentTransform()->SetPosition(Vector3f(0.0f, 1.0f, 2.0f));
    manager->Update();

    FMOD_VECTOR position{}, velocity{};
    ASSERT_EQ(FMOD_OK, onBody->GetChannel()->get3DAttributes(&position, &velocity));
    EXPECT_EQ(3.0f, velocity.x);
    // The transform moved along y, so a 0 here shows that the body's velocity replaced the
    // transform's change instead of being added to it.
    EXPECT_EQ(0.0f, velocity.y);
    EXPECT_EQ(-4.0f, velocity.z);
    ASSERT_EQ(FMOD_OK, plain->GetChannel()->get3DAttributes(&position, &velocity));
    EXPECT_EQ(0.0f, velocity.x);
    // The speed is the distance moved divided by the frame time, which the test does not fix, so
    // only its sign is checked.
    EXPECT_GT(velocity.y, 0.0f);
}
} // namespace

namespace
{
// The left and right levels of interleaved stereo samples from frame `from` on.
std::pair<float, float> SideLevels(const std::vector<float>& stereo, size_t from)
{
    double left = 0.0, right = 0.0;
    size_t frames = 0;
    // `from` counts frames here, unlike in Rms: a value of 4096 on 8192 frames measures the last
    // 4096. The buffer must hold more than `from` frames, because the sums are divided by the
    // number counted.
    for (size_t i = from * 2; i + 1 < stereo.size(); i += 2, ++frames)
    {
        left += double(stereo[i]) * stereo[i];
        right += double(stereo[i + 1]) * stereo[i + 1];
    }
    return {float(std::sqrt(left / double(frames))), float(std::sqrt(right / double(frames)))};
}

class AudioSourceMixTest : public AudioSourceTest
{
};

TEST_F(AudioSourceMixTest, PanMovesATwoDimensionalSourceBetweenTheSidesAndMuteSilencesItUntilUnmuted)
{
    ListenerAt(Vector3f::zero);
    AudioSource* source = SourceAt(Vector3f::zero, MakeClip(44100, 440.0f, false));
    source->SetLoop(true);
    source->Play();
    manager->Update();
    const auto centre = SideLevels(Render(8192), 4096);
    ASSERT_GT(centre.first, 0.01f);
    EXPECT_NEAR(1.0f, centre.second / centre.first, 0.02f);

    source->SetPan(-1.0f);
    const auto left = SideLevels(Render(8192), 4096);
    // A fully panned source puts more into its one side than that side got at the centre, so the
    // level must rise there and not merely vanish on the other side.
    EXPECT_GT(left.first, centre.first * 1.2f);
    EXPECT_LT(left.second, centre.first * 0.01f);
    source->SetPan(1.0f);
    const auto right = SideLevels(Render(8192), 4096);
    EXPECT_LT(right.first, centre.first * 0.01f);
    // Hard left and hard right must mirror each other in level.
    EXPECT_NEAR(left.first, right.second, left.first * 0.02f);

    source->SetMute(true);
    const auto muted = SideLevels(Render(8192), 4096);
    // Muting gives exact zeros, yet the source goes on playing, so unmuting needs no new Play.
    EXPECT_EQ(0.0f, muted.first);
    EXPECT_EQ(0.0f, muted.second);
    EXPECT_TRUE(source->IsPlaying());
    source->SetMute(false);
    const auto unmuted = SideLevels(Render(8192), 4096);
    EXPECT_NEAR(right.second, unmuted.second, right.second * 0.02f);
}

// A pan-level or spread curve of one key gives that key's value at any distance: a 3D source to the
// listener's right sounds in the middle at pan level 0, on the right at 1, in the middle again at a
// spread of 180 degrees and on the left at 360.
TEST_F(AudioSourceMixTest, OneKeyPanLevelAndSpreadCurvesHoldTheirValueAtAnyDistance)
{
    ListenerAt(Vector3f::zero);
    AudioSource* source = SourceAt(Vector3f(3.0f, 0.0f, 0.0f), MakeClip(44100, 440.0f, true));
    source->SetLoop(true);
    source->SetMaxDistance(10.0f);
    source->Play();
    enum Side { kMiddle, kRight, kLeft };
    const struct
    {
        // The curve values run from 0 to 1; for spread they cover the full circle, so 0.5 is 180
        // degrees and 1 is 360.
        float panLevel, spread;
        Side side;
    } cases[] = {{0.0f, 0.0f, kMiddle}, {1.0f, 0.0f, kRight}, {1.0f, 0.5f, kMiddle}, {1.0f, 1.0f, kLeft}};
    for (const auto& c : cases)
    {
        // The pairs hold pointers to the source's own curves, so the loop edits them in place.
        for (auto [curve, value] : {std::pair{&source->GetCustomPanLevelCurve(), c.panLevel},
                                    std::pair{&source->GetCustomSpreadCurve(), c.spread}})
        {
            // The curve must be emptied first, or the key from the previous case would remain and
            // the value would no longer be constant.
            curve->Assign(nullptr, nullptr);
            curve->AddKey(Keyframe(0.0f, value));
        }
        // The changed curves reach the channel with the update, so it has to come before the
        // render.
        manager->Update();
        const auto [left, right] = SideLevels(Render(8192), 4096);
        // Rules out silence, in which the ratio and the comparisons below would say nothing.
        ASSERT_GT(left + right, 0.01f);
        if (c.side == kMiddle)
        {
            EXPECT_NEAR(1.0f, left / right, 0.02f) << c.panLevel << " " << c.spread;
        }
        else if (c.side == kRight)
        {
            EXPECT_LT(left, right * 0.01f) << c.panLevel << " " << c.spread;
        }
        else
        {
            EXPECT_LT(right, left * 0.01f) << c.panLevel << " " << c.spread;
        }
    }
}

TEST_F(AudioSourceMixTest, AListenersLowPassCutsEverySourceButThoseThatBypassListenerEffects)
{
    AudioListener* listener = ListenerAt(Vector3f::zero);
    AudioSource* source = SourceAt(Vector3f::zero, MakeClip(44100, 2000.0f, false));
    source->SetLoop(true);
    source->Play();
    manager->Update();
    const float open = Rms(Render(8192), 4096);
    // The filter sits on the listener's object, not the source's, so whatever it cuts was cut
    // after the source's own chain.
    AudioLowPassFilter* filter = Add<AudioLowPassFilter>(listener->GetGameObject());
    ASSERT_NE(nullptr, filter);
    filter->SetCutoffFrequency(350.0f);
    const float cut = Rms(Render(8192), 4096);
    EXPECT_LT(20.0f * std::log10(cut / open), -20.0f);

    // The flag takes effect on the playing source in both directions, without a new Play or a
    // manager update.
    source->SetBypassListenerEffects(true);
    EXPECT_NEAR(1.0f, Rms(Render(8192), 4096) / open, 0.05f);
    source->SetBypassListenerEffects(false);
    EXPECT_LT(20.0f * std::log10(Rms(Render(8192), 4096) / open), -20.0f);
}
} // namespace

namespace
{
TEST_F(AudioSourceMixTest, APanAndMuteSetBeforePlayHoldFromTheStart)
{
    ListenerAt(Vector3f::zero);
    AudioSource* left = SourceAt(Vector3f::zero, MakeClip(44100, 440.0f, false));
    left->SetLoop(true);
    // No channel exists yet, so the source has to store the pan and Play has to apply it. Mute is
    // tested the same way below, after a stop.
    left->SetPan(-1.0f);
    left->Play();
    manager->Update();
    const auto levels = SideLevels(Render(8192), 4096);
    ASSERT_GT(levels.first, 0.01f);
    EXPECT_LT(levels.second, levels.first * 0.01f);

    left->Stop(true);
    left->SetMute(true);
    left->Play();
    manager->Update();
    const auto muted = SideLevels(Render(8192), 4096);
    EXPECT_EQ(0.0f, muted.first);
    EXPECT_EQ(0.0f, muted.second);
}
} // namespace

namespace
{
TEST_F(AudioSourceMixTest, ARestartedSystemLeavesNoSourceHoldingItsOldChannelsOrOneShots)
{
    AudioClip* clip = MakeClip(44100, 440.0f, false);
    AudioSource* source = SourceAt(Vector3f::zero, clip);
    source->Play();
    source->PlayOneShot(*clip, 1.0f);
    ASSERT_EQ(1u, source->GetOneShots().size());
    ASSERT_NE(nullptr, source->GetChannel());

    // The reload replaces the system, and the old channels end with it, so the source must let go
    // of its own channel and its one-shots.
    manager->ReloadFMODSounds();
    EXPECT_TRUE(source->GetOneShots().empty());
    EXPECT_EQ(nullptr, source->GetChannel());
    EXPECT_FALSE(source->IsPlaying());
    ASSERT_NE(nullptr, manager->GetFMODSystem());
    // A clip made after the reload is played here, to show that the same source works with the new
    // system. With a source volume of 1 the channel gets the shot's scale of 0.5.
    source->PlayOneShot(*MakeClip(44100, 440.0f, false), 0.5f);
    ASSERT_EQ(1u, source->GetOneShots().size());
    EXPECT_NEAR(0.5f, ChannelVolume(source->GetOneShots().front()->channel), 1e-6f);
}
} // namespace
