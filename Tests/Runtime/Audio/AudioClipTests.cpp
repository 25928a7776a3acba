// AudioClip: the kit mode per load mode and type, sound creation from WAV bytes, bad bytes, the
// streamed-clip pool, file extensions and the stored form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/StreamedBinaryWrite.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

namespace
{
#include "Tests/Runtime/Audio/StoredForms.inc"

// Mode bits expected of a 3D clip in every row below, with each row adding its own. A 2D clip has
// a different base, 0x400804A, with bit 0x08 set in place of 0x10.
constexpr FMOD_MODE kBase3D = 0x4008052;

// Appends the low `bytes` bytes of the value, least significant first, and drops the rest: 44100
// is 0xAC44, so four bytes come out as 44 AC 00 00.
void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A mono 16-bit WAV file of a 440 Hz tone.
std::vector<uint8_t> MakeToneWav(unsigned frames, unsigned rate = 44100)
{
    std::vector<uint8_t> out;
    const uint32_t dataBytes = frames * 2;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk and 8 of
    // data header make 36, plus the samples.
    PutLE(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLE(out, 16, 4);
    PutLE(out, 1, 2);
    PutLE(out, 1, 2);
    PutLE(out, rate, 4);
    // Bytes per second: one channel of two-byte samples, so twice the rate.
    PutLE(out, rate * 2, 4);
    PutLE(out, 2, 2);
    PutLE(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLE(out, dataBytes, 4);
    // Going through int16_t first keeps the two's complement bits of negative samples, so -1 is
    // stored as FF FF.
    for (unsigned i = 0; i < frames; ++i)
        PutLE(out, static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 2 * 3.14159265 * 440 / rate))), 2);
    return out;
}

// Gives each test a live AudioManager with a running FMOD system, placed in the manager context
// before it awakes. Clips made by a test need no cleanup of their own, since TearDown finds and
// destroys whatever is left.
class AudioClipTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        ManagerContextInitializeClasses();
        // Slots are emptied first so that the audio manager is the only one a test can reach
        // through the context.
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
        // Clips go before the manager whose system owns their sounds.
        std::vector<Object*> clips;
        // The clips are gathered into a vector before any is destroyed, so the search is over by
        // the time objects start to go.
        Object::FindObjectsOfType(kAudioClipClassID, &clips, false);
        for (Object* clip : clips)
            DestroySingleObject(clip);
        // The context lets go of the manager before it is destroyed, so no slot is left pointing
        // at a dead object.
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        DestroySingleObject(manager);
        ObjectModelFixture::TearDown();
    }

    AudioManager* manager = nullptr;
};

// The bytes are junk, so no sound is ever made, and the mode can only come from the clip's
// settings. Of these rows only type 14 with load mode 1 keeps its bytes, because a stream goes on
// reading them; type 20 with the same load mode does not stream and drops them.
TEST_F(AudioClipTest, ModeFollowsLoadModeAndTypeAndDecidesWhetherBytesAreKept)
{
    struct Case
    {
        int stream;
        int type;
        FMOD_MODE mode;
        bool bytesKept;
    };
    const Case cases[] = {
        {0, 13, kBase3D | 0x800 | 0x4000, false}, // MPEG decoded whole
        {1, 14, kBase3D | 0x880, true},           // OGG streamed from memory
        {1, 20, kBase3D | 0xA00, false},          // WAV kept compressed
        {2, 12, kBase3D | 0xA00 | 0x4000, false}, // tracker, accurate time
        {0, 20, kBase3D | 0x800, false},
    };
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const Case& c : cases)
    {
        AudioClip* clip = Create<AudioClip>();
        clip->SetAudioData(junk, sizeof(junk), true, false, c.stream, false, c.type, 0);
        EXPECT_EQ(c.mode, clip->GetMode()) << c.stream << " " << c.type;
        EXPECT_EQ(c.bytesKept, !clip->GetAudioData().empty()) << c.stream << " " << c.type;
        // Junk never makes a sound: the manager keeps the kit's answer instead.
        EXPECT_EQ(nullptr, clip->GetSound());
        EXPECT_NE(0, manager->GetLastFMODErrorResult());
        EXPECT_EQ(0.0f, clip->GetLengthSec());
    }
    AudioClip* twoD = Create<AudioClip>();
    twoD->Set3D(false);
    EXPECT_EQ(FMOD_MODE(0x400804A | 0x800), twoD->GetMode());
}

TEST_F(AudioClipTest, AWavToneGivesItsLengthAndSampleCount)
{
    // 66150 frames at 44100 per second last 1.5 seconds.
    const std::vector<uint8_t> wav = MakeToneWav(66150);
    for (int stream : {0, 1, 2})
    {
        AudioClip* clip = Create<AudioClip>();
        // Type 0 goes in and 20 comes back below, so the clip takes its type from the sound that
        // was made. Every load mode has to report the same figures.
        ASSERT_TRUE(clip->SetAudioData(wav.data(), wav.size(), false, false, stream, false, 0, 0)) << stream;
        EXPECT_NEAR(1.5f, clip->GetLengthSec(), 0.001f);
        EXPECT_EQ(66150u, clip->GetSampleCount());
        EXPECT_EQ(20, clip->GetType());
        EXPECT_EQ(1u, clip->GetChannelCount());
        EXPECT_EQ(16u, clip->GetBitsPerSample());
        EXPECT_EQ(44100u, clip->GetFrequency());
        EXPECT_FALSE(clip->Get3D());
    }
}

TEST_F(AudioClipTest, EmptyOrTruncatedBytesGiveNoSound)
{
    std::vector<uint8_t> wav = MakeToneWav(1000);
    // The header is 44 bytes long, so a cut at 30 falls inside the format chunk, in the middle of
    // the bytes-per-second field, and no sample data is left.
    wav.resize(30);
    AudioClip* clip = Create<AudioClip>();
    EXPECT_FALSE(clip->SetAudioData(wav.data(), wav.size(), true, false, 0, false, 20, 0));
    EXPECT_EQ(nullptr, clip->GetSound());
    EXPECT_NE(0, manager->GetLastFMODErrorResult());
    EXPECT_EQ(0u, clip->GetSampleCount());
    // No bytes at all is a plain failure as well, and a clip without a sound hands out a null
    // channel instead of failing harder.
    EXPECT_FALSE(clip->SetAudioData(nullptr, 0, true, false, 0, false, 20, 0));
    EXPECT_EQ(nullptr, clip->CreateChannel());
}

TEST_F(AudioClipTest, StreamedClipPoolsOnePairPerPlaybackAndReusesAFreedOne)
{
    const std::vector<uint8_t> wav = MakeToneWav(44100);
    AudioClip* clip = Create<AudioClip>();
    // A type that is not kept compressed streams from memory.
    ASSERT_TRUE(clip->SetAudioData(wav.data(), wav.size(), false, false, 1, false, 14, 0));
    ASSERT_TRUE(clip->IsStreamMode());
    // Loading already makes the first sound and channel pair, which the first playback takes.
    // Three playbacks at once therefore need three pairs, not four.
    EXPECT_EQ(1u, clip->GetStreamPoolSize());

    FMOD::Channel* channels[3] = {};
    for (FMOD::Channel*& channel : channels)
    {
        channel = clip->CreateChannel();
        ASSERT_NE(nullptr, channel);
    }
    EXPECT_EQ(3u, clip->GetStreamPoolSize());

    // Stopping the second channel frees its pair. The fourth playback picks that one up, so the
    // pool stays at three.
    channels[1]->stop();
    FMOD::Channel* fourth = clip->CreateChannel();
    ASSERT_NE(nullptr, fourth);
    EXPECT_EQ(3u, clip->GetStreamPoolSize());
}

TEST_F(AudioClipTest, ExtensionsMapToKitTypesCaseInsensitively)
{
    // Unknown extensions and the empty one map to 0. The platform check further down is a separate
    // question: ogg has a type here, yet "OGG" is refused there.
    const std::pair<const char*, int> cases[] = {{"ogg", 14}, {"MP3", 13}, {"mp2", 13}, {"Wav", 20}, {"it", 10},
                                                 {"XM", 21},  {"s3m", 17}, {"mod", 12}, {"flac", 0}, {"", 0}};
    for (const auto& [ext, type] : cases)
        EXPECT_EQ(type, AudioClip::GetFormatFromExtension(ext)) << ext;
    EXPECT_TRUE(AudioClip::IsFormatSupportedByPlatform("mp3"));
    EXPECT_FALSE(AudioClip::IsFormatSupportedByPlatform("OGG"));
    EXPECT_FALSE(AudioClip::IsFormatSupportedByPlatform("aac"));
}

TEST_F(AudioClipTest, StoredFormRoundTripsAndRepairsAnUnknownLoadMode)
{
    const std::vector<uint8_t> stored(kStoredAudioClip, kStoredAudioClip + sizeof(kStoredAudioClip));
    AudioClip* clip = Create<AudioClip>();
    // Reading and writing back must give the very same bytes, which also catches fields that no
    // getter here shows.
    ReadObjectFromVector(clip, stored);
    EXPECT_STREQ("Tone", clip->GetName());
    EXPECT_EQ(20, clip->GetType());
    EXPECT_EQ(1, clip->GetLoadMode());
    EXPECT_FALSE(clip->Get3D());
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}), clip->GetAudioData());
    std::vector<uint8_t> written;
    WriteObjectToVector(*clip, &written);
    EXPECT_EQ(stored, written);

    std::vector<uint8_t> damaged = stored;
    // Byte 20 of this record holds the load mode. The clip still has 1 from the first read, so the
    // 0 below comes from the repair of 9 and not from a fresh clip's default.
    damaged[20] = 9;
    ReadObjectFromVector(clip, damaged);
    EXPECT_EQ(0, clip->GetLoadMode());
}
} // namespace

namespace
{
TEST_F(AudioClipTest, ASpeakerModeChangeRebuildsEveryClipsSound)
{
    const std::vector<uint8_t> wav = MakeToneWav(22050);
    AudioClip* stream = Create<AudioClip>();
    // Load mode 1 with type 14 keeps the encoded bytes in the clip, so there is something to build
    // the sound from again.
    ASSERT_TRUE(stream->SetAudioData(wav.data(), wav.size(), true, false, 1, false, 14, 0));

    manager->SetSpeakerMode(FMOD_SPEAKERMODE_MONO);
    // Awaking again puts the requested speaker mode into effect. The clip is not touched in
    // between, so its sound and sample count afterwards are the work of the manager's restart.
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(FMOD_SPEAKERMODE_MONO, manager->GetActiveSpeakerMode());
    ASSERT_NE(nullptr, stream->GetSound());
    EXPECT_EQ(22050u, stream->GetSampleCount());
    EXPECT_NE(nullptr, stream->CreateChannel());
}
} // namespace

namespace
{
TEST_F(AudioClipTest, WritingForTargets18And20TakesTheShortRecord)
{
    const std::vector<uint8_t> stored(kStoredAudioClip, kStoredAudioClip + sizeof(kStoredAudioClip));
    AudioClip* clip = Create<AudioClip>();
    ReadObjectFromVector(clip, stored);
    // Target 17 stands for the ordinary case and must give the full record unchanged, while 18 and
    // 20 each have a short form of their own.
    const struct
    {
        int platform;
        std::vector<uint8_t> expected;
    } cases[] = {{18, {kStoredAudioClip18, kStoredAudioClip18 + sizeof(kStoredAudioClip18)}},
                 {20, {kStoredAudioClip20, kStoredAudioClip20 + sizeof(kStoredAudioClip20)}},
                 {17, stored}};
    for (const auto& c : cases)
    {
        std::vector<uint8_t> data;
        MemoryCacheWriter memoryCache(data);
        BuildTargetSelection target;
        target.platform = c.platform;
        StreamedBinaryWrite writeStream(0, target);
        // The writer must be bound to the memory cache before the transfer, and completed after
        // it, before `data` is compared.
        writeStream.GetCachedWriter().InitWrite(memoryCache);
        clip->VirtualRedirectTransfer(writeStream);
        writeStream.GetCachedWriter().CompleteWriting();
        EXPECT_EQ(c.expected, data) << c.platform;
    }
}
} // namespace
