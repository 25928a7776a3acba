// A streamed clip written by the data builder keeps its bytes in the resource image: the record holds
// {size, offset}, and the loaded clip streams from the image file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Tests/Tools/DataBuilder/DataFileFixture.h"

namespace
{
// Builds a mono 16-bit PCM WAV at 44100 Hz in memory: a 44-byte header, then two bytes per frame.
// With 11025 frames that is a quarter of a second, 22050 bytes of samples and 22094 bytes in all.
std::vector<uint8_t> MakeStreamedClipWav(uint32_t frames)
{
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    // Appends the low `bytes` bytes of a value, lowest first as RIFF requires: 44100 (0xAC44) in
    // four bytes becomes 44 AC 00 00.
    auto put = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    // The RIFF size leaves out its own eight-byte chunk head: 36 remaining header bytes plus the
    // samples, so 22086 for 11025 frames.
    put(36 + frames * 2, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(44100, 4);
    // Bytes per second: 44100 frames of two bytes. The block size of 2 and the sample width of 16
    // bits that follow must agree with it.
    put(88200, 4);
    put(2, 2);
    put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(frames * 2, 4);
    // A tone of about 440 Hz, since 0.0627 radians per frame times 44100 is 440 turns a second.
    // The cast through int16_t keeps negative samples in two's complement.
    for (uint32_t i = 0; i < frames; ++i)
        put(static_cast<uint16_t>(static_cast<int16_t>(9000 * std::sin(i * 0.0627))), 2);
    return out;
}

class AudioClipDataTest : public DataFileFixture
{
protected:
    void TearDown() override
    {
        // The slots are emptied before the base tear-down, so the context no longer points at the
        // audio manager a test put there.
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
        DataFileFixture::TearDown();
    }
};

TEST_F(AudioClipDataTest, StreamedClipReadsSizeAndOffsetFromTheResourceImageAndStreamsFromIt)
{
    const std::vector<uint8_t> wav = MakeStreamedClipWav(11025);
    // Eight bytes of something else ahead of the clip's bytes.
    std::vector<uint8_t> image(8 + wav.size(), 0xEE);
    // The eight filler bytes make a reader that ignores the offset start on 0xEE instead of the
    // RIFF head.
    std::copy(wav.begin(), wav.end(), image.begin() + 8);

    DataFileBuilder builder;
    AudioClip* clip = Create<AudioClip>();
    clip->SetName("Streamed");
    // The encoded bytes are left empty on purpose: the streaming info set below is the clip's only
    // link to its audio.
    clip->SetEncodedAudio({}, 20, AudioClip::kStreamFromDisc, false);
    StreamingInfo info;
    info.offset = 8;
    info.size = wav.size();
    clip->SetStreamingInfo(info);
    builder.AddObject("level0", *clip);
    builder.SetResourceImage("level0", kResourceImageStreamed, image);
    WriteAndForget(builder);

    AudioClip* loaded = Load<AudioClip>("level0", 1);
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(AudioClip::kStreamFromDisc, loaded->GetLoadMode());
    EXPECT_TRUE(loaded->GetAudioData().empty());
    EXPECT_EQ(8u, loaded->GetStreamingInfo().offset);
    EXPECT_EQ(wav.size(), loaded->GetStreamingInfo().size);
    // The record was given only offset and size; the path is filled in on loading and names the
    // image beside the level file.
    EXPECT_EQ(m_Folder / "level0.resS", loaded->GetStreamingInfo().path);

    // Initialization comes first and the slots are cleared after it, so that the audio manager
    // registered next is the only manager in the context.
    ManagerContextInitializeClasses();
    for (int slot = 0; slot < kManagerCount; ++slot)
        SetManagerPtrInContext(slot, nullptr);
    AudioManager* manager = Create<AudioManager>();
    manager->Reset();
    SetManagerPtrInContext(kAudioManager, manager);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    // Loading the sound waits until the manager is registered and awake.
    ASSERT_TRUE(loaded->LoadSound()) << manager->GetLastError();
    EXPECT_TRUE(loaded->IsStreamMode());
    EXPECT_EQ(11025u, loaded->GetSampleCount());
    EXPECT_NE(nullptr, loaded->CreateChannel());
}
} // namespace

namespace
{
// A clip decoded whole keeps no bytes; a restart of the sound system reads its record again.
TEST_F(AudioClipDataTest, ADecodedClipReadsItsRecordAgainWhenTheSoundSystemRestarts)
{
    DataFileBuilder builder;
    AudioClip* clip = Create<AudioClip>();
    clip->SetName("Decoded");
    clip->SetEncodedAudio(MakeStreamedClipWav(4410), 20, AudioClip::kDecompressOnLoad, false);
    builder.AddObject("level0", *clip);
    WriteAndForget(builder);

    ManagerContextInitializeClasses();
    for (int slot = 0; slot < kManagerCount; ++slot)
        SetManagerPtrInContext(slot, nullptr);
    AudioManager* manager = Create<AudioManager>();
    manager->Reset();
    SetManagerPtrInContext(kAudioManager, manager);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);

    AudioClip* loaded = Load<AudioClip>("level0", 1);
    ASSERT_NE(nullptr, loaded);
    // Asking for the sound comes before the check for empty data, so that check sees the clip
    // after decoding.
    ASSERT_NE(nullptr, loaded->GetSound());
    EXPECT_TRUE(loaded->GetAudioData().empty());
    // Waking the manager again with another speaker mode is what restarts the sound system; the
    // active mode is asserted first, to prove that the restart took place. With no encoded bytes
    // held, the 4410 frames found afterwards must have come from the file again.
    manager->SetSpeakerMode(FMOD_SPEAKERMODE_MONO);
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(FMOD_SPEAKERMODE_MONO, manager->GetActiveSpeakerMode());
    ASSERT_NE(nullptr, loaded->GetSound());
    EXPECT_EQ(4410u, loaded->GetSampleCount());
    EXPECT_TRUE(loaded->GetAudioData().empty());
}
} // namespace
