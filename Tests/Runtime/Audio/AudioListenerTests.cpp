// The listener and reverb zones: the kit's 3D listener following its game object, update modes, filter
// attachment to "FX_IgnoreVol"; zone presets, ranges and the kit reverb's life.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioReverbZone.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Audio/AudioSourceFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Builds on the audio source fixture, which supplies the running manager, and checks the listener
// by asking the kit for its state instead of trusting the component's fields. The zone tests
// further down derive from this class to get the same manager.
class AudioListenerTest : public AudioSourceFixture
{
protected:
    struct Attributes
    {
        FMOD_VECTOR pos, vel, forward, up;
    };
    // Reads listener slot 0 and ignores the result code. The struct starts zeroed, so a test that
    // expects zeros should also check a nonzero field, as the position checks in the first test
    // do.
    Attributes KitListener()
    {
        Attributes a{};
        manager->GetFMODSystem()->get3DListenerAttributes(0, &a.pos, &a.vel, &a.forward, &a.up);
        return a;
    }
    // The count starts at -1, so a call that writes nothing cannot be mistaken for an empty group.
    int UnitsOnFXIgnoreVol()
    {
        int units = -1;
        manager->GetChannelGroup_FX_IgnoreVolume()->getNumDSPs(&units);
        return units;
    }
};

TEST_F(AudioListenerTest, AStillListenerReportsItsPositionAndZeroVelocity)
{
    AudioListener* listener = Add<AudioListener>(*MakeObject("Ear", Vector3f(1.0f, 2.0f, 3.0f)));
    ASSERT_EQ(listener, manager->GetAudioListener());
    manager->Update();
    const Attributes a = KitListener();
    EXPECT_EQ(1.0f, a.pos.x);
    EXPECT_EQ(3.0f, a.pos.z);
    EXPECT_EQ(0.0f, a.vel.x);
    EXPECT_EQ(0.0f, a.vel.y);
    EXPECT_EQ(0.0f, a.vel.z);
    // With no rigid body above it the listener settles on mode 2; the rigid body test below
    // expects 1.
    EXPECT_EQ(2, listener->GetVelocityUpdateMode());
}

TEST_F(AudioListenerTest, ScalingTheTransformLeavesUpAndForwardUnit)
{
    Velto::GameObject* go = MakeObject("Ear", Vector3f::zero);
    AudioListener* listener = Add<AudioListener>(*go);
    // A quarter turn about Y takes forward from +Z to +X, which is why forward.x is expected to be
    // 1.
    go->GetTransform().SetLocalEulerAngles(Vector3f(0.0f, 90.0f, 0.0f));
    listener->DoUpdate();
    const Attributes plain = KitListener();
    // The scale differs on each axis. A forward vector taken from the scaled matrix without
    // normalizing would have length 3, and up would have length 0.25.
    go->GetTransform().SetLocalScale(Vector3f(5.0f, 0.25f, 3.0f));
    listener->DoUpdate();
    const Attributes scaled = KitListener();
    EXPECT_NEAR(1.0f, plain.forward.x, 1e-5f);
    EXPECT_NEAR(plain.forward.x, scaled.forward.x, 1e-5f);
    EXPECT_NEAR(plain.forward.z, scaled.forward.z, 1e-5f);
    EXPECT_NEAR(1.0f, scaled.up.y, 1e-5f);
}

// Both components stay registered but compete for the single kit slot that KitListener reads. An x
// of 7 instead of 1 shows whose position stands once the frame is over.
TEST_F(AudioListenerTest, WithTwoListenersTheKitEndsTheFrameWithTheLastOne)
{
    Add<AudioListener>(*MakeObject("First", Vector3f(1.0f, 0.0f, 0.0f)));
    AudioListener* second = Add<AudioListener>(*MakeObject("Second", Vector3f(7.0f, 0.0f, 0.0f)));
    EXPECT_EQ(second, manager->GetAudioListener());
    manager->Update();
    EXPECT_EQ(7.0f, KitListener().pos.x);
    EXPECT_EQ(2u, manager->GetListeners().size());
}

TEST_F(AudioListenerTest, UnderARigidBodyTheListenerUpdatesInFixedStepsOnly)
{
    Velto::GameObject* body = MakeObject("Body", Vector3f::zero);
    if (!AddComponent(*body, kRigidbodyClassID, nullptr, nullptr))
        GTEST_SKIP() << "no rigid body in this build";
    Velto::GameObject* child = MakeObject("Ear", Vector3f(4.0f, 0.0f, 0.0f));
    // The body sits at the origin, so the child's x is 4 both locally and in the world. Parenting
    // comes before the listener is added, so the body is already above the listener when it comes
    // to life.
    child->GetTransform().SetParent(&body->GetTransform());
    AudioListener* listener = Add<AudioListener>(*child);
    manager->Update();
    EXPECT_EQ(1, listener->GetVelocityUpdateMode());
    // Still 0, not 4: the frame update passed this listener by, and the position arrives with
    // FixedUpdate.
    EXPECT_EQ(0.0f, KitListener().pos.x);
    manager->FixedUpdate();
    EXPECT_EQ(4.0f, KitListener().pos.x);
}

TEST_F(AudioListenerTest, AddingAnyComponentReattachesTheFilters)
{
    Velto::GameObject* go = MakeObject("Ear", Vector3f::zero);
    AudioListener* listener = Add<AudioListener>(*go);
    AudioLowPassFilter* filter = Add<AudioLowPassFilter>(*go);
    EXPECT_EQ(1, UnitsOnFXIgnoreVol());
    // Takes the unit out of the group behind the component's back, so a later count of 1 can come
    // only from attaching it again.
    filter->GetDSP()->remove();
    EXPECT_EQ(0, UnitsOnFXIgnoreVol());
    listener->SetEnabled(false);
    // The reverb zone is not a filter, and the listener is disabled by now. The filter's unit has
    // to come back all the same, and once only: the count is 1, not 2.
    AddComponent(*go, kAudioReverbZoneClassID, nullptr, nullptr);
    EXPECT_EQ(1, UnitsOnFXIgnoreVol());
}

class AudioReverbZoneTest : public AudioListenerTest
{
protected:
    // Puts the zone on a game object at the given position, unlike the bare Create used where only
    // the fields matter.
    AudioReverbZone* ZoneAt(const Vector3f& position)
    {
        return Add<AudioReverbZone>(*MakeObject("Zone", position));
    }
    // The zone must already have a kit reverb, because the pointer is used without a check.
    FMOD_REVERB_PROPERTIES KitProperties(AudioReverbZone* zone)
    {
        FMOD_REVERB_PROPERTIES p{};
        zone->GetReverb()->getProperties(&p);
        return p;
    }
};

// Nothing is loaded or awakened explicitly here, so these are the values a zone has straight from
// creation. It has no game object to own it, so the test destroys it.
TEST_F(AudioReverbZoneTest, ANewZoneHoldsPresetOne)
{
    AudioReverbZone* zone = Create<AudioReverbZone>();
    EXPECT_EQ(1, zone->m_ReverbPreset);
    EXPECT_EQ(-1000, zone->m_Room);
    EXPECT_EQ(-100, zone->m_RoomHF);
    EXPECT_FLOAT_EQ(1.49f, zone->m_DecayTime);
    EXPECT_FLOAT_EQ(0.83f, zone->m_DecayHFRatio);
    EXPECT_EQ(-2602, zone->m_Reflections);
    EXPECT_FLOAT_EQ(0.007f, zone->m_ReflectionsDelay);
    EXPECT_EQ(200, zone->m_Reverb);
    EXPECT_FLOAT_EQ(0.011f, zone->m_ReverbDelay);
    EXPECT_EQ(100.0f, zone->m_Diffusion);
    EXPECT_EQ(100.0f, zone->m_Density);
    DestroySingleObject(zone);
}

TEST_F(AudioReverbZoneTest, AwakeTakesThePresetOrKeepsTheUserValues)
{
    AudioReverbZone* zone = ZoneAt(Vector3f::zero);
    // Preset 5 wins over the fields: the -300 and 4.0 written next are replaced by -1000 and 0 on
    // awake.
    zone->m_ReverbPreset = 5;
    zone->m_Room = -300;
    zone->m_RoomRolloffFactor = 4.0f;
    zone->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(-1000, zone->m_Room);
    EXPECT_EQ(0.0f, zone->m_RoomRolloffFactor);

    // With 27 the fields are left alone, so the same -300 that was overwritten above now survives
    // and reaches the kit.
    zone->m_ReverbPreset = 27;
    zone->m_Room = -300;
    zone->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(-300, zone->m_Room);
    const FMOD_REVERB_PROPERTIES sent = KitProperties(zone);
    EXPECT_EQ(-1, sent.Environment);
    EXPECT_EQ(0x33Fu, sent.Flags);
    EXPECT_EQ(-300, sent.Room);
}

// Restarting the audio system lets go of each zone's kit reverb and gives it a new one with the zone's values.
TEST_F(AudioReverbZoneTest, ARestartedSystemGivesEachZoneANewReverbWithItsValues)
{
    AudioReverbZone* zone = ZoneAt(Vector3f::zero);
    zone->m_ReverbPreset = 27;
    // A value of the user's own, so finding -300 in the new reverb shows it was filled from the
    // zone's fields and not from a preset.
    zone->m_Room = -300;
    zone->AwakeFromLoad(kDidLoadFromDisk);
    ASSERT_NE(nullptr, zone->GetReverb());
    manager->ReloadFMODSounds();
    // The reverb is fetched again after the restart; a pointer kept from before would belong to
    // the old system.
    ASSERT_NE(nullptr, zone->GetReverb());
    const FMOD_REVERB_PROPERTIES sent = KitProperties(zone);
    EXPECT_EQ(-300, sent.Room);
    EXPECT_EQ(-1, sent.Environment);
    bool active = false;
    zone->GetReverb()->getActive(&active);
    EXPECT_TRUE(active);
}

TEST_F(AudioReverbZoneTest, VerifyValuesClampsTheDistancesAndReferences)
{
    AudioReverbZone* zone = Create<AudioReverbZone>();
    const struct
    {
        // A negative minimum becomes 0. When the range is inverted, the maximum is raised to the
        // minimum, so {20, 5} ends as {20, 20} and not {5, 5}. An ordered range such as {3, 9} is
        // left as it is.
        float minIn, maxIn, minOut, maxOut;
    } cases[] = {{-1, 5, 0, 5}, {20, 5, 20, 20}, {3, 9, 3, 9}};
    for (const auto& c : cases)
    {
        zone->m_MinDistance = c.minIn;
        zone->m_MaxDistance = c.maxIn;
        zone->VerifyValues();
        EXPECT_EQ(c.minOut, zone->m_MinDistance);
        EXPECT_EQ(c.maxOut, zone->m_MaxDistance);
    }
    // One value below its lower bound and one above its upper bound: 500 is raised to 1000, and 50
    // is lowered to 0.
    zone->m_HFReference = 500.0f;
    zone->m_Room = 50;
    zone->VerifyValues();
    EXPECT_EQ(1000.0f, zone->m_HFReference);
    EXPECT_EQ(0, zone->m_Room);
    DestroySingleObject(zone);
}

TEST_F(AudioReverbZoneTest, ReenablingReusesTheReverbAndUpdatesFollowTheObject)
{
    AudioReverbZone* zone = ZoneAt(Vector3f(1.0f, 0.0f, 0.0f));
    FMOD::Reverb* reverb = zone->GetReverb();
    ASSERT_NE(nullptr, reverb);
    bool active = false;
    reverb->getActive(&active);
    EXPECT_TRUE(active);

    // Disabling takes the zone off the manager's list and makes the reverb inactive but does not
    // release it, so the saved pointer stays usable and must come back unchanged on enabling.
    zone->SetEnabled(false);
    reverb->getActive(&active);
    EXPECT_FALSE(active);
    EXPECT_TRUE(manager->GetReverbZones().empty());
    zone->SetEnabled(true);
    EXPECT_EQ(reverb, zone->GetReverb());
    reverb->getActive(&active);
    EXPECT_TRUE(active);

    zone->GetGameObject().GetTransform().SetPosition(Vector3f(6.0f, 0.0f, 0.0f));
    manager->Update();
    FMOD_VECTOR position{};
    float minDistance = 0.0f, maxDistance = 0.0f;
    reverb->get3DAttributes(&position, &minDistance, &maxDistance);
    EXPECT_EQ(6.0f, position.x);
    // The test never sets a range, so 10 and 15 are a new zone's own distances, sent along with
    // the position.
    EXPECT_EQ(10.0f, minDistance);
    EXPECT_EQ(15.0f, maxDistance);
}
} // namespace

namespace
{
#include "Tests/Runtime/Audio/StoredForms.inc"

// The stored byte arrays come from an include placed inside the unnamed namespace, so this file
// and the manager tests can both hold them without their symbols clashing.
class AudioStoredFormTest : public AudioSourceFixture
{
protected:
    // The size is passed separately so that a test can also ask for just the start of a record.
    static std::vector<uint8_t> StoredBytes(const uint8_t* data, size_t size) { return {data, data + size}; }
};

TEST_F(AudioStoredFormTest, SourceListenerAndZoneMatchTheFixturesAndRoundTrip)
{
    const struct
    {
        // The order of the rows matters: the casts after the loop take objects[0] as the source
        // and objects[2] as the zone.
        int classID;
        const uint8_t* data;
        size_t size;
    } cases[] = {
        {kAudioSourceClassID, kStoredAudioSource, sizeof(kStoredAudioSource)},
        {kAudioListenerClassID, kStoredAudioListener, sizeof(kStoredAudioListener)},
        {kAudioReverbZoneClassID, kStoredReverbZone, sizeof(kStoredReverbZone)},
    };
    std::vector<Object*> objects;
    for (const auto& c : cases)
    {
        Object* object = Object::Produce(c.classID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
        ASSERT_NE(nullptr, object) << c.classID;
        const std::vector<uint8_t> stored = StoredBytes(c.data, c.size);
        ReadObjectFromVector(object, stored);
        std::vector<uint8_t> written;
        WriteObjectToVector(*object, &written);
        EXPECT_EQ(stored, written) << c.classID;
        objects.push_back(object);
    }
    AudioSource* source = static_cast<AudioSource*>(objects[0]);
    // The byte comparison alone would miss two fields swapped in both reading and writing.
    // Checking values through the getters ties the bytes to the right members.
    EXPECT_EQ(0.75f, source->GetVolume());
    EXPECT_EQ(64, source->GetPriority());
    EXPECT_EQ(40.0f, source->GetMaxDistance());
    EXPECT_EQ(1, source->GetRolloffMode());
    EXPECT_TRUE(source->GetLoop());
    EXPECT_TRUE(source->GetBypassReverbZones());
    EXPECT_EQ(2, source->GetCustomSpreadCurve().GetKeyCount());
    AudioReverbZone* zone = static_cast<AudioReverbZone*>(objects[2]);
    EXPECT_EQ(4.0f, zone->m_RoomRolloffFactor);
    EXPECT_EQ(-20, zone->m_RoomLF);
    EXPECT_EQ(300.0f, zone->m_LFReference);
    for (Object* object : objects)
        DestroySingleObject(object);
}

TEST_F(AudioStoredFormTest, DamagedSourceRecordsGetTheReadersErrorAndTheConsistencyRepairs)
{
    AudioSource* source = Create<AudioSource>();
    std::vector<uint8_t> bytes = StoredBytes(kStoredAudioSource, sizeof(kStoredAudioSource));
    // NaN compares false with every number, so range tests of the form x < low or x > high do not
    // catch it. Both fields must still come back as 1.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(bytes.data() + 24, &nan, 4); // m_Volume
    std::memcpy(bytes.data() + 28, &nan, 4); // m_Pitch
    ReadObjectFromVector(source, bytes);
    source->CheckConsistency();
    EXPECT_EQ(1.0f, source->GetVolume());
    EXPECT_EQ(1.0f, source->GetPitch());

    AudioReverbZone* zone = Create<AudioReverbZone>();
    LogCapture log;
    // The zone gets the shortened record, while the source above got a full one with two bad
    // floats. Whatever the fields hold after the failed read, the consistency check must leave the
    // maximum no smaller than the minimum.
    ReadObjectFromVector(zone, StoredBytes(kStoredReverbZone, 30));
    EXPECT_GT(log.Count(), 0u);
    zone->CheckConsistency();
    EXPECT_GE(zone->m_MaxDistance, zone->m_MinDistance);
    DestroySingleObject(source);
    DestroySingleObject(zone);
}
} // namespace
