// AudioManager: start-up of the kit and its group tree, the listener volume, speaker-mode handling,
// error reporting and the stored settings.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
#include "Tests/Runtime/Audio/StoredForms.inc"

// A size below the full array gives a truncated record, as the last check of the damaged settings
// test needs.
std::vector<uint8_t> AudioBytes(const uint8_t* data, size_t size)
{
    return std::vector<uint8_t>(data, data + size);
}

// The buffer starts zeroed, so a name that cannot be read comes back empty and fails the
// comparison. The longest name compared here has 14 characters, well within the 64 bytes.
std::string GroupName(FMOD::ChannelGroup* group)
{
    char name[64] = {};
    group->getName(name, sizeof(name));
    return name;
}

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one. With no child the result is null, after a recorded failure.
FMOD::ChannelGroup* OnlyChild(FMOD::ChannelGroup* group)
{
    int count = 0;
    group->getNumGroups(&count);
    EXPECT_EQ(1, count);
    FMOD::ChannelGroup* child = nullptr;
    group->getGroup(0, &child);
    return child;
}

// The start value of -1 matches no volume expected here, so a failed query shows up.
float GroupVolume(FMOD::ChannelGroup* group)
{
    float volume = -1.0f;
    group->getVolume(&volume);
    return volume;
}

// SetUp leaves the kit unstarted. A test starts it with AwakeFromLoad after choosing its settings,
// and the tests that just read and write records do not start it at all.
class AudioManagerTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        ManagerContextInitializeClasses();
        // Emptying every slot first means the audio manager is the one manager these tests can
        // reach through the context.
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        manager = Create<AudioManager>();
        manager->Reset();
        SetManagerPtrInContext(kAudioManager, manager);
    }

    void TearDown() override
    {
        // The slots are cleared before the manager is destroyed, so nothing can find a dead
        // manager through the context while it goes down.
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        DestroySingleObject(manager);
        ObjectModelFixture::TearDown();
    }

    // Asks the kit itself, which can differ from the manager's GetActiveSpeakerMode. It starts
    // from RAW, a mode no caller expects, so a failed query does not pass.
    FMOD_SPEAKERMODE KitSpeakerMode() const
    {
        FMOD_SPEAKERMODE mode = FMOD_SPEAKERMODE_RAW;
        manager->GetFMODSystem()->getSpeakerMode(&mode);
        return mode;
    }

    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, StartUpBuildsTheGroupTreeAndSetsTheVolumeOnTheUseVolGroupsOnly)
{
    ASSERT_EQ(manager, GetAudioManagerPtr());
    // The volume is set before the kit exists, so start-up has to apply it to the groups it
    // creates.
    manager->SetVolume(0.5f);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, manager->GetFMODSystem());

    FMOD::ChannelGroup* master = manager->GetMasterGroup();
    ASSERT_NE(nullptr, master);
    int count = 0;
    master->getNumGroups(&count);
    ASSERT_EQ(2, count);
    // Child order counts here: index 0 is the FX branch and index 1 the NoFX branch.
    FMOD::ChannelGroup* branches[2] = {};
    master->getGroup(0, &branches[0]);
    master->getGroup(1, &branches[1]);
    EXPECT_EQ("FX_IgnoreVol", GroupName(branches[0]));
    EXPECT_EQ("FX_UseVol", GroupName(OnlyChild(branches[0])));
    EXPECT_EQ("NoFX_IgnoreVol", GroupName(branches[1]));
    EXPECT_EQ("NoFX_UseVol", GroupName(OnlyChild(branches[1])));

    // Group volumes multiply down the tree, so a channel in a UseVol group gets 1 * 1 * 0.5 = 0.5.
    // If the IgnoreVol parent carried the volume too, that would be 0.25, and sounds placed
    // directly in the parent would no longer ignore it.
    EXPECT_FLOAT_EQ(1.0f, GroupVolume(master));
    EXPECT_FLOAT_EQ(1.0f, GroupVolume(manager->GetChannelGroup_FX_IgnoreVolume()));
    EXPECT_FLOAT_EQ(1.0f, GroupVolume(manager->GetChannelGroup_NoFX_IgnoreVolume()));
    EXPECT_FLOAT_EQ(0.5f, GroupVolume(manager->GetChannelGroup_FX_UseVolume()));
    EXPECT_FLOAT_EQ(0.5f, GroupVolume(manager->GetChannelGroup_NoFX_UseVolume()));
}

TEST_F(AudioManagerTest, WithoutADriverTheNoSoundOutputIsTaken)
{
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, manager->GetFMODSystem());
    FMOD_OUTPUTTYPE output = FMOD_OUTPUTTYPE_UNKNOWN;
    manager->GetFMODSystem()->getOutput(&output);

    // The answer depends on the machine: a listed device that does not open also ends on no sound.
    FMOD::System* probe = nullptr;
    // A second, short-lived system that does nothing but count drivers, so the expectation does
    // not rest on what the manager found.
    ASSERT_EQ(FMOD_OK, FMOD_System_Create(&probe));
    int drivers = -1;
    probe->getNumDrivers(&drivers);
    probe->release();
    if (drivers == 0)
        EXPECT_EQ(FMOD_OUTPUTTYPE_NOSOUND, output);
    else
        EXPECT_TRUE(output == FMOD_OUTPUTTYPE_NOSOUND || output == FMOD_OUTPUTTYPE_OPENAL) << output;
    // Zero is FMOD_OK: falling back to no sound must not leave an error behind.
    EXPECT_EQ(0, manager->GetLastFMODErrorResult());
}

TEST_F(AudioManagerTest, ASpeakerModeAboveTheDriversStartsWithTheDriversAndDoesNotReload)
{
    manager->SetSpeakerMode(FMOD_SPEAKERMODE_5POINT1);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, manager->GetFMODSystem());
    EXPECT_EQ(FMOD_SPEAKERMODE_STEREO, KitSpeakerMode());
    // The manager goes on reporting the mode that was asked for, although the kit runs in stereo.
    EXPECT_EQ(FMOD_SPEAKERMODE_5POINT1, manager->GetActiveSpeakerMode());

    FMOD::ChannelGroup* before = manager->GetChannelGroup_FX_UseVolume();
    // The request still equals the active mode, 5.1 on both sides, so nothing restarts. Measured
    // against the kit's stereo it would differ on every awake and rebuild the groups each time.
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(before, manager->GetChannelGroup_FX_UseVolume());

    // A mode changed at run time restarts the system for it.
    manager->SetSpeakerMode(FMOD_SPEAKERMODE_MONO);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, manager->GetFMODSystem());
    EXPECT_EQ(FMOD_SPEAKERMODE_MONO, KitSpeakerMode());
    EXPECT_EQ(FMOD_SPEAKERMODE_MONO, manager->GetActiveSpeakerMode());
    // The groups are fetched again because the restart built a new tree; the pointer in before
    // must not be used from here on.
    ASSERT_NE(nullptr, manager->GetChannelGroup_NoFX_UseVolume());
    EXPECT_EQ("NoFX_UseVol", GroupName(manager->GetChannelGroup_NoFX_UseVolume()));
}

TEST_F(AudioManagerTest, KitFailuresAreKeptAndLoggedWithTheirContext)
{
    LogCapture log;
    EXPECT_TRUE(manager->ValidateFMODResult(FMOD_OK, "Never shown ... "));
    EXPECT_EQ(0u, log.Count());

    // 96 has to be cast because it is passed as a plain number, and the kit's error text for it is
    // the generic one.
    EXPECT_FALSE(manager->ValidateFMODResult(static_cast<FMOD_RESULT>(96), "FMOD failed to initialize ... "));
    ASSERT_EQ(1u, log.Count());
    EXPECT_EQ(LogType_Error, log.Entries()[0].type);
    // rfind with position 0 matches at the start alone, so this is a prefix test: context first,
    // then the kit's text, with anything allowed after it.
    EXPECT_EQ(0u, log.Entries()[0].text.rfind("FMOD failed to initialize ... Unknown error.", 0));
    EXPECT_EQ(96, manager->GetLastFMODErrorResult());
    EXPECT_EQ("Unknown error.", manager->GetLastError());

    // Sound creation keeps the error for its caller without a log line.
    manager->SetLastError(FMOD_ERR_FORMAT);
    EXPECT_EQ(1u, log.Count());
    EXPECT_EQ(FMOD_ERR_FORMAT, manager->GetLastFMODErrorResult());
    EXPECT_EQ(FMOD_ErrorString(FMOD_ERR_FORMAT), manager->GetLastError());
}

TEST_F(AudioManagerTest, StoredSettingsReadAndWriteTheFixture)
{
    ReadObjectFromVector(manager, AudioBytes(kStoredAudioManager, sizeof(kStoredAudioManager)));
    // None of the five numbers from volume to Doppler factor, nor the buffer size, equals the
    // value a repair would give (1, 1, 347, 1 and 0), so a field that was skipped or reset would
    // show.
    EXPECT_FLOAT_EQ(0.5f, manager->GetVolume());
    EXPECT_FLOAT_EQ(2.0f, manager->GetRolloffScale());
    EXPECT_FLOAT_EQ(300.0f, manager->GetSpeedOfSound());
    EXPECT_FLOAT_EQ(0.75f, manager->GetDopplerFactor());
    EXPECT_EQ(5, manager->GetSpeakerMode());
    EXPECT_EQ(512, manager->GetDSPBufferSize());
    EXPECT_TRUE(manager->IsAudioDisabled());

    std::vector<uint8_t> written;
    WriteObjectToVector(*manager, &written);
    EXPECT_EQ(AudioBytes(kStoredAudioManager, sizeof(kStoredAudioManager)), written);
}

TEST_F(AudioManagerTest, WritingForTargets18And20KeepsThreeFields)
{
    ReadObjectFromVector(manager, AudioBytes(kStoredAudioManager, sizeof(kStoredAudioManager)));
    // 17 stands for the full form and runs last, from the same manager, which also shows that the
    // two short writes did not alter the settings.
    for (int platform : {18, 20, 17})
    {
        std::vector<uint8_t> data;
        MemoryCacheWriter memoryCache(data);
        BuildTargetSelection target;
        target.platform = platform;
        // The stream is set up by hand because the target has to be chosen, and
        // WriteObjectToVector is not given one.
        StreamedBinaryWrite writeStream(0, target);
        writeStream.GetCachedWriter().InitWrite(memoryCache);
        manager->VirtualRedirectTransfer(writeStream);
        // The cached writer buffers its output, so the bytes are compared only after writing is
        // completed.
        writeStream.GetCachedWriter().CompleteWriting();
        if (platform == 17)
            EXPECT_EQ(AudioBytes(kStoredAudioManager, sizeof(kStoredAudioManager)), data);
        else
            EXPECT_EQ(AudioBytes(kStoredAudioManagerShort, sizeof(kStoredAudioManagerShort)), data) << platform;
    }
}

TEST_F(AudioManagerTest, DamagedSettingsAreRepairedWithALoggedError)
{
    std::vector<uint8_t> bytes = AudioBytes(kStoredAudioManager, sizeof(kStoredAudioManager));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Offsets into the record: volume at 0, speaker mode at 16, buffer size at 20. The read alone
    // has to repair them, as the test makes no consistency call of its own.
    std::memcpy(bytes.data(), &nan, 4);
    const int badMode = 99;
    std::memcpy(bytes.data() + 16, &badMode, 4);
    const int badBuffer = -4;
    std::memcpy(bytes.data() + 20, &badBuffer, 4);
    LogCapture log;
    ReadObjectFromVector(manager, bytes);
    EXPECT_FLOAT_EQ(1.0f, manager->GetVolume());
    EXPECT_EQ(FMOD_SPEAKERMODE_STEREO, manager->GetSpeakerMode());
    EXPECT_EQ(0, manager->GetDSPBufferSize());
    EXPECT_TRUE(log.Contains("m_Volume"));
    EXPECT_TRUE(log.Contains("Default Speaker Mode"));

    // Each stored field at and past its edge: values in range are kept, the rest brought back with their line.
    struct Case
    {
        size_t offset;
        float value; // written as a float, or as an int for the two integer fields (16, 20)
        float expected;
        // Null means that the read must log nothing at all, even where the value is replaced, as
        // with a speed of sound that is not finite.
        const char* line;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // Pairs on either side of a limit show where it lies: PROLOGIC is the last mode kept and the
    // next number falls back to stereo; a buffer of 16384 is kept and 16385 becomes 0.
    const Case cases[] = {
        {0, 0.0f, 0.0f, nullptr},
        {0, -0.5f, 1.0f, "m_Volume is out of range"},
        {4, 0.0f, 0.0f, nullptr},
        {4, -1.0f, 1.0f, "Rolloff Scale is out of range"},
        {4, inf, 1.0f, "Rolloff Scale is out of range"},
        {8, -inf, 347.0f, nullptr},
        {8, nan, 347.0f, nullptr},
        {12, 0.0f, 0.0f, nullptr},
        {12, nan, 1.0f, "Doppler Factor is out of range"},
        {16, -1.0f, float(FMOD_SPEAKERMODE_STEREO), "Default Speaker Mode is unknown"},
        {16, float(FMOD_SPEAKERMODE_RAW), float(FMOD_SPEAKERMODE_RAW), nullptr},
        {16, float(FMOD_SPEAKERMODE_PROLOGIC), float(FMOD_SPEAKERMODE_PROLOGIC), nullptr},
        {16, float(FMOD_SPEAKERMODE_PROLOGIC + 1), float(FMOD_SPEAKERMODE_STEREO), "Default Speaker Mode is unknown"},
        {20, 16384.0f, 16384.0f, nullptr},
        {20, 16385.0f, 0.0f, "m_DSPBufferSize is out of range"},
    };
    for (const Case& c : cases)
    {
        // A fresh copy for each case, so one damaged field is tested at a time.
        std::vector<uint8_t> damaged = AudioBytes(kStoredAudioManager, sizeof(kStoredAudioManager));
        if (c.offset >= 16)
        {
            // The integer fields need integer bytes. The conversion is exact, since a float holds
            // whole numbers of this size without rounding.
            const int asInt = int(c.value);
            std::memcpy(damaged.data() + c.offset, &asInt, 4);
        }
        else
            std::memcpy(damaged.data() + c.offset, &c.value, 4);
        LogCapture fieldLog;
        ReadObjectFromVector(manager, damaged);
        // Listed in record order with four bytes to a field, so offset / 4 picks the getter: 20 /
        // 4 = 5 is the buffer size.
        const float read[] = {manager->GetVolume(), manager->GetRolloffScale(), manager->GetSpeedOfSound(),
                              manager->GetDopplerFactor(), float(manager->GetSpeakerMode()),
                              float(manager->GetDSPBufferSize())};
        EXPECT_EQ(c.expected, read[c.offset / 4]) << c.offset << " " << c.value;
        if (c.line)
        {
            EXPECT_EQ(1u, fieldLog.CountContaining(c.line)) << c.offset << " " << c.value << ": " << fieldLog.All();
        }
        else
        {
            EXPECT_EQ(0u, fieldLog.Count()) << c.offset << " " << c.value << ": " << fieldLog.All();
        }
    }

    // A truncated record gets the reader's error and leaves the manager usable.
    log.Clear();
    // Six bytes hold the whole volume and half of the rolloff scale, so the record ends in the
    // middle of a field.
    ReadObjectFromVector(manager, AudioBytes(kStoredAudioManager, 6));
    EXPECT_GT(log.Count(), 0u);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_NE(nullptr, manager->GetFMODSystem());
}
} // namespace
