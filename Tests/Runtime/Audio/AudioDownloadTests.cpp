// Clips from files and downloads: lengths of the sox-made OGG and MP3 sounds against `soxi -s`, the
// download file callbacks over a fake download fed under its lock, and the module's download clips.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/WWW.h"
#include "Tests/Runtime/Audio/AudioTestSupport.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A file that cannot be opened gives an empty vector and no error, so callers test for empty bytes
// before they use them, either to skip or to fail.
std::vector<uint8_t> ReadSoundFile(const std::string& name)
{
    std::ifstream in(std::string(VELTO_AUDIO_TEST_SOUNDS) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sample counts as `soxi -s` gave them when the sounds were made.
std::map<std::string, unsigned> SoxiLengths()
{
    // The loop reads pairs of a name and a sample count, and stops at the first pair that does not
    // parse. A file that cannot be opened leaves the map empty, which HaveSounds takes to mean
    // that no sounds were made. A name listed twice keeps its last count.
    std::map<std::string, unsigned> lengths;
    std::ifstream in(std::string(VELTO_AUDIO_TEST_SOUNDS) + "/lengths.txt");
    std::string name;
    unsigned samples = 0;
    while (in >> name >> samples)
        lengths[name] = samples;
    return lengths;
}

// A download whose bytes a test feeds in pieces, under its lock as the network thread would.
class FakeDownload : public WWW
{
public:
    // The flag belongs to the test and must outlive the download. The destructor sets it, so a
    // test can tell exactly when the last reference went.
    explicit FakeDownload(std::string url, bool* deleted = nullptr) : m_Url(std::move(url)), m_Deleted(deleted) {}
    ~FakeDownload() override
    {
        if (m_Deleted)
            *m_Deleted = true;
    }
    // Bytes are appended, while progress and done are replaced, all under one lock, so a reader
    // holding the lock never sees new bytes with an old progress. A size of 0 changes only the two
    // states, which the tests use to move the progress without new data.
    void Feed(const uint8_t* data, size_t size, float progress, bool done)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // The insert may move the vector's storage, so a pointer from GetPartialData holds only
        // while the reader keeps the lock.
        m_Bytes.insert(m_Bytes.end(), data, data + size);
        m_Progress = progress;
        m_Done = done;
    }
    const char* GetUrl() const override { return m_Url.c_str(); }
    const uint8_t* GetData() override { return m_Bytes.data(); }
    size_t GetSize() override { return m_Bytes.size(); }
    // The lock and unlock calls must come in pairs on one thread. The mutex is not recursive, so
    // the getters below do not take it themselves: a reader already holding it would block on its
    // own lock.
    void LockPartialData() override { m_Mutex.lock(); }
    void UnlockPartialData() override { m_Mutex.unlock(); }
    const uint8_t* GetPartialData() const override { return m_Bytes.data(); }
    size_t GetPartialSize() const override { return m_Bytes.size(); }
    float GetProgress() const override { return m_Progress; }
    bool IsDone() const override { return m_Done; }

private:
    std::string m_Url;
    bool* m_Deleted;
    std::mutex m_Mutex;
    std::vector<uint8_t> m_Bytes;
    float m_Progress = 0.0f;
    bool m_Done = false;
};

class AudioDownloadTest : public ObjectModelFixture
{
protected:
    // A failed ASSERT here keeps the test body from running, so the tests use the manager, its
    // FMOD system and the audio interface without checking them again. TearDown still runs.
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        ManagerContextInitializeClasses();
        manager = audiotest::StartCaptureManager(Create<AudioManager>());
        ASSERT_NE(nullptr, manager->GetFMODSystem());
        ASSERT_NE(nullptr, GetIAudio());
    }

    // Clips go first, while the manager is still registered and alive. The context slot is cleared
    // before the manager is destroyed, so it never points at a dead object.
    void TearDown() override
    {
        std::vector<Object*> clips;
        Object::FindObjectsOfType(kAudioClipClassID, &clips, false);
        for (Object* clip : clips)
            DestroySingleObject(clip);
        SetManagerPtrInContext(kAudioManager, nullptr);
        DestroySingleObject(manager);
        ObjectModelFixture::TearDown();
    }

    // Counts the clips alive now. Tests compare the count before and after a refused request to
    // show that no half-made clip stays behind.
    static size_t ClipCount()
    {
        std::vector<Object*> clips;
        Object::FindObjectsOfType(kAudioClipClassID, &clips, false);
        return clips.size();
    }

    static bool HaveSounds()
    {
        return !SoxiLengths().empty();
    }

    AudioManager* manager = nullptr;
};

// Loads each sound from memory, fully and as a stream, and compares its length with the soxi
// table. WAV and OGG must match to the sample. MP3 may differ by 2304 samples, about 52 ms at
// 44,100 Hz.
TEST_F(AudioDownloadTest, FileSoundLengthsAgreeWithSoxi)
{
    if (!HaveSounds())
        GTEST_SKIP() << "no test sounds (sox missing at build time)";
    const std::map<std::string, unsigned> soxi = SoxiLengths();
    struct Case
    {
        const char* file;
        int stream;
        unsigned tolerance; // MP3 decoders differ by the encoder's delay and padding
    };
    const Case cases[] = {{"tone.wav", 0, 0}, {"tone.ogg", 0, 0}, {"tone.ogg", 1, 0},
                          {"tone.mp3", 0, 2304}, {"tone.mp3", 1, 2304}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " load mode " + std::to_string(c.stream));
        const std::vector<uint8_t> bytes = ReadSoundFile(c.file);
        ASSERT_FALSE(bytes.empty());
        AudioClip* clip = Create<AudioClip>();
        ASSERT_TRUE(clip->SetAudioData(bytes.data(), bytes.size(), false, false, c.stream, false, 0, 0))
            << manager->GetLastError();
        // A file the table does not list makes at() throw, which fails the test instead of
        // comparing against a silent 0.
        const unsigned expected = soxi.at(c.file);
        const unsigned samples = clip->GetSampleCount();
        // The counts are unsigned, so the smaller is taken from the larger. With 66000 and 66150
        // this gives 150, where a plain subtraction could wrap round to a huge number.
        EXPECT_LE(std::max(samples, expected) - std::min(samples, expected), c.tolerance) << samples;
        EXPECT_NEAR(double(samples) / 44100.0, clip->GetLengthSec(), 0.002);
    }
    // These checks do not use the soxi table: 1.5 seconds at 44,100 Hz is 66,150 samples. They
    // would catch a wrong lengths.txt that the loop above agrees with.
    AudioClip* wav = Create<AudioClip>();
    const std::vector<uint8_t> wavBytes = ReadSoundFile("tone.wav");
    ASSERT_TRUE(wav->SetAudioData(wavBytes.data(), wavBytes.size(), false, false, 0, false, 0, 0));
    EXPECT_NEAR(1.5f, wav->GetLengthSec(), 0.001f);
    EXPECT_EQ(66150u, wav->GetSampleCount());
    AudioClip* ogg = Create<AudioClip>();
    const std::vector<uint8_t> oggBytes = ReadSoundFile("tone.ogg");
    ASSERT_TRUE(ogg->SetAudioData(oggBytes.data(), oggBytes.size(), true, false, 1, false, 0, 0));
    EXPECT_EQ(14, ogg->GetType());
    EXPECT_EQ(2u, ogg->GetChannelCount());
    EXPECT_FALSE(ogg->GetAudioData().empty()); // streamed from its bytes
}

TEST_F(AudioDownloadTest, TheOpenCallbackNeverDividesByAZeroProgress)
{
    FakeDownload* download = new FakeDownload("http://host/a.mp3");
    unsigned size = 0;
    void* handle = nullptr;
    // The name argument carries a WWW pointer, not text. The cast to WWW comes first so that the
    // address is that of the base object the callback works with, whatever the layout of
    // FakeDownload.
    const char* name = reinterpret_cast<const char*>(static_cast<WWW*>(download));
    EXPECT_EQ(FMOD_ERR_NOTREADY, AudioClip::WWWOpen(name, 0, &size, &handle, nullptr)); // no data yet
    const uint8_t bytes[100] = {};
    download->Feed(bytes, 100, 0.0f, false);
    EXPECT_EQ(FMOD_ERR_NOTREADY, AudioClip::WWWOpen(name, 0, &size, &handle, nullptr)); // no progress yet
    EXPECT_EQ(nullptr, handle);
    // No new bytes, only a progress: the same 100 bytes can now be scaled to a full size.
    download->Feed(bytes, 0, 0.25f, false);
    ASSERT_EQ(FMOD_OK, AudioClip::WWWOpen(name, 0, &size, &handle, nullptr));
    EXPECT_EQ(400u, size);
    AudioClip::WWWClose(handle, nullptr);
    download->Feed(bytes, 0, 0.0f, true); // done without a progress: the data's size
    ASSERT_EQ(FMOD_OK, AudioClip::WWWOpen(name, 0, &size, &handle, nullptr));
    EXPECT_EQ(100u, size);
    AudioClip::WWWClose(handle, nullptr);
    EXPECT_EQ(FMOD_ERR_INVALID_PARAM, AudioClip::WWWOpen(nullptr, 0, &size, &handle, nullptr));
    download->Release();
}

// Follows one handle through a download that is still growing. The reported size is an estimate,
// here 32 / 0.25 = 128, while reads and seeks are bounded by the bytes that have really arrived.
TEST_F(AudioDownloadTest, ReadsAndSeeksStayWithinTheBytesReceived)
{
    FakeDownload* download = new FakeDownload("http://host/a.wav");
    uint8_t bytes[64];
    // Each byte holds its own offset, so a value read back tells where it came from.
    for (int i = 0; i < 64; ++i)
        bytes[i] = uint8_t(i);
    download->Feed(bytes, 32, 0.25f, false);
    unsigned size = 0;
    void* handle = nullptr;
    ASSERT_EQ(FMOD_OK, AudioClip::WWWOpen(reinterpret_cast<const char*>(static_cast<WWW*>(download)), 0, &size,
                                          &handle, nullptr));
    EXPECT_EQ(128u, size);
    uint8_t out[64] = {};
    unsigned got = 0;
    EXPECT_EQ(FMOD_OK, AudioClip::WWWRead(handle, out, 16, &got, nullptr));
    EXPECT_EQ(16u, got);
    // The first read moved the position to 16, so only 16 of the 64 bytes asked for are left. They
    // are delivered together with the end-of-file answer, and the last of them is byte 31. A
    // caller must use the count even when the result is not OK.
    EXPECT_EQ(FMOD_ERR_FILE_EOF, AudioClip::WWWRead(handle, out, 64, &got, nullptr));
    EXPECT_EQ(16u, got);
    EXPECT_EQ(31, out[15]);
    // At the end of what arrived the running download is not ready; past it a seek is refused.
    EXPECT_EQ(FMOD_ERR_NOTREADY, AudioClip::WWWRead(handle, out, 8, &got, nullptr));
    EXPECT_EQ(0u, got);
    // Offset 40 lies inside the estimated 128 bytes but beyond the 32 received, so the seek is
    // refused.
    EXPECT_EQ(FMOD_ERR_FILE_COULDNOTSEEK, AudioClip::WWWSeek(handle, 40, nullptr));
    // The second half brings the total to 64 bytes. A seek to 60 now works, and a read of 8 gets
    // the last four, offsets 60 to 63.
    download->Feed(bytes + 32, 32, 0.5f, false);
    EXPECT_EQ(FMOD_OK, AudioClip::WWWSeek(handle, 60, nullptr));
    EXPECT_EQ(FMOD_ERR_FILE_EOF, AudioClip::WWWRead(handle, out, 8, &got, nullptr));
    EXPECT_EQ(4u, got);
    EXPECT_EQ(63, out[3]);
    EXPECT_EQ(FMOD_ERR_FILE_COULDNOTSEEK, AudioClip::WWWSeek(handle, 200, nullptr));
    // Once done, the end is the end.
    download->Feed(bytes, 0, 1.0f, true);
    // The position has not moved since the last read. Only the done state turns the answer from
    // not ready, meaning try again, into end of file.
    EXPECT_EQ(FMOD_ERR_FILE_EOF, AudioClip::WWWRead(handle, out, 8, &got, nullptr));
    EXPECT_EQ(0u, got);
    AudioClip::WWWClose(handle, nullptr);
    download->Release();
}

// The type comes from the extension in the address whatever its case, and a refusal must leave no
// trace: no clip, no link from the download and no extra reference to it.
TEST_F(AudioDownloadTest, DownloadTypesComeFromTheAddressOrAreRefusedWithTheClipsError)
{
    IAudio* audio = GetIAudio();
    struct Case
    {
        const char* url;
        bool stream;
        const char* error; // null: a clip is made
        int type;
    };
    // The cases include an address without an extension, one with a dot in its directory and an
    // unknown extension, and the same tracker format both ways: refused as a stream, accepted as
    // type 21 when fully downloaded.
    const Case cases[] = {
        {"http://host/sounds/noise", false,
         "Unable to determine the audio type from the URL (http://host/sounds/noise) . Please specify the type.", 0},
        {"http://host/a.b/tune.aac", false,
         "Unable to determine the audio type from the URL (http://host/a.b/tune.aac) . Please specify the type.", 0},
        {"http://host/music.OGG", false, "Streaming of 'ogg' on this platform is not supported", 0},
        {"http://host/song.xm", true,
         "Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded before they can "
         "play.",
         0},
        {"http://host/song.XM", false, nullptr, 21},
        {"http://host/voice.MP3", false, nullptr, 13},
        {"http://host/voice.Wav", true, nullptr, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.url);
        bool deleted = false;
        FakeDownload* download = new FakeDownload(c.url, &deleted);
        const size_t before = ClipCount();
        // The capture must exist before the request, since the refusal is logged during that call.
        LogCapture log;
        AudioClip* clip = audio->CreateAudioClipFromWWW(*download, false, c.stream, false, 0);
        if (c.error)
        {
            EXPECT_EQ(nullptr, clip);
            EXPECT_EQ(before, ClipCount());
            EXPECT_TRUE(log.Contains(c.error));
            EXPECT_EQ(nullptr, download->GetAudioClip());
        }
        else
        {
            ASSERT_NE(nullptr, clip);
            EXPECT_EQ(c.type, clip->GetType());
            EXPECT_EQ(clip, download->GetAudioClip());
            EXPECT_EQ(nullptr, clip->GetSound()); // nothing downloaded yet
            EXPECT_FALSE(clip->ReadyToPlay());
            // The clip holds its own reference: the download outlives the test's until the clip goes.
            download->Release();
            EXPECT_FALSE(deleted);
            DestroySingleObject(clip);
            EXPECT_TRUE(deleted);
            // The test's reference is already given up and the download is gone, so the Release
            // below must not run for this case.
            continue;
        }
        // After a refusal the test holds the only reference. Deletion at this point proves that
        // the failed request kept none.
        download->Release();
        EXPECT_TRUE(deleted);
    }
    // A type given by the caller wins over the address.
    FakeDownload* named = new FakeDownload("http://host/unknown");
    // The address has no extension and would be refused by itself. The explicit MPEG type is
    // enough to make the clip.
    AudioClip* typed = audio->CreateAudioClipFromWWW(*named, true, false, false, FMOD_SOUND_TYPE_MPEG);
    ASSERT_NE(nullptr, typed);
    EXPECT_EQ(13, typed->GetType());
    // The clip still holds its reference, so the download lives on until TearDown destroys the
    // clip.
    named->Release();
}

// Without streaming, a clip stays unready and gives no channel while data is still arriving,
// however much is there. Only the done state lets it make its sound.
TEST_F(AudioDownloadTest, AnMp3DownloadFedInThreeChunksGetsItsSoundOnceComplete)
{
    if (!HaveSounds())
        GTEST_SKIP() << "no test sounds (sox missing at build time)";
    const std::vector<uint8_t> mp3 = ReadSoundFile("tone.mp3");
    FakeDownload* download = new FakeDownload("http://host/tone.mp3");
    AudioClip* clip = GetIAudio()->CreateAudioClipFromWWW(*download, false, false, false, 0);
    ASSERT_NE(nullptr, clip);
    // The division rounds down, so the last chunk takes the remainder: 100 bytes would be fed as
    // 33, 33 and 34.
    const size_t third = mp3.size() / 3;
    download->Feed(mp3.data(), third, 0.33f, false);
    EXPECT_FALSE(clip->ReadyToPlay());
    EXPECT_EQ(nullptr, clip->CreateChannel());
    download->Feed(mp3.data() + third, third, 0.66f, false);
    EXPECT_FALSE(clip->ReadyToPlay());
    download->Feed(mp3.data() + 2 * third, mp3.size() - 2 * third, 1.0f, true);
    ASSERT_TRUE(clip->ReadyToPlay()) << manager->GetLastError();
    ASSERT_NE(nullptr, clip->GetSound());
    EXPECT_EQ(13, clip->GetType());
    EXPECT_NEAR(66150.0, double(clip->GetSampleCount()), 2304.0);
    EXPECT_NE(nullptr, clip->CreateChannel());
    download->Release();
}

// Half of the file is enough for a streaming clip to become ready, where the non-streaming clip in
// the test above has to wait for the end.
TEST_F(AudioDownloadTest, AStreamingDownloadOpensFromTheBytesReceivedSoFar)
{
    const std::vector<uint8_t> wav = ReadSoundFile("tone.wav");
    if (wav.empty())
        GTEST_SKIP() << "no test sounds";
    FakeDownload* download = new FakeDownload("http://host/tone.wav");
    AudioClip* clip = GetIAudio()->CreateAudioClipFromWWW(*download, false, true, false, 0);
    ASSERT_NE(nullptr, clip);
    EXPECT_FALSE(clip->ReadyToPlay()); // nothing yet
    download->Feed(wav.data(), wav.size() / 2, 0.5f, false);
    ASSERT_TRUE(clip->ReadyToPlay()) << manager->GetLastError();
    FMOD::Channel* channel = clip->CreateChannel();
    ASSERT_NE(nullptr, channel);
    EXPECT_EQ(0u, clip->GetStreamPoolSize()); // a download stream is made per playback
    // The channel is unpaused before rendering, because the mixer advances only playing channels.
    // The captured samples are not examined, only whether the channel is still playing after them.
    channel->setPaused(false);
    audiotest::RenderCapture(manager->GetFMODSystem(), 2048);
    // Starting from false makes the test fail if the call does not write its answer.
    bool playing = false;
    channel->isPlaying(&playing);
    EXPECT_TRUE(playing);
    download->Release();
}

// This call accepts OGG data from a finished download, although CreateAudioClipFromWWW refuses the
// same extension. The clip's name is the last part of the address, so music/theme.ogg becomes
// theme.ogg.
TEST_F(AudioDownloadTest, AnOggDownloadBecomesAClipNamedAfterItsFile)
{
    const std::vector<uint8_t> ogg = ReadSoundFile("tone.ogg");
    if (ogg.empty())
        GTEST_SKIP() << "no test sounds";
    FakeDownload* download = new FakeDownload("http://host/music/theme.ogg");
    download->Feed(ogg.data(), ogg.size(), 1.0f, true);
    AudioClip* clip = GetIAudio()->CreateAudioClipOGGFromWWW(*download);
    ASSERT_NE(nullptr, clip);
    EXPECT_STREQ("theme.ogg", clip->GetName());
    EXPECT_EQ(14, clip->GetType());
    EXPECT_FALSE(clip->Get3D());
    EXPECT_EQ(AudioClip::kCompressedInMemory, clip->GetLoadMode());
    EXPECT_EQ(66150u, clip->GetSampleCount());
    download->Release();

    // Bytes that are not audio leave no clip behind.
    FakeDownload* junk = new FakeDownload("http://host/junk.ogg");
    const uint8_t bytes[] = {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'};
    junk->Feed(bytes, sizeof(bytes), 1.0f, true);
    // Counted while the first clip is still alive, so the comparison covers only what the junk
    // request adds.
    const size_t before = ClipCount();
    EXPECT_EQ(nullptr, GetIAudio()->CreateAudioClipOGGFromWWW(*junk));
    EXPECT_EQ(before, ClipCount());
    EXPECT_NE(0, manager->GetLastFMODErrorResult());
    junk->Release();
}

// The type comes from the address, so the clip itself is made before any byte is seen. The damage
// shows only when the sound is to be created: the clip then stays unready and the manager keeps
// the error.
TEST_F(AudioDownloadTest, DamagedDownloadBytesGiveNoSound)
{
    const std::vector<uint8_t> wav = ReadSoundFile("tone.wav");
    if (wav.empty())
        GTEST_SKIP() << "no test sounds";
    FakeDownload* download = new FakeDownload("http://host/tone.wav");
    AudioClip* clip = GetIAudio()->CreateAudioClipFromWWW(*download, false, false, false, 0);
    ASSERT_NE(nullptr, clip);
    // Twenty bytes cover the 12-byte RIFF header and one 8-byte chunk header, so no chunk has any
    // contents to decode.
    std::vector<uint8_t> damaged(wav.begin(), wav.begin() + 20);
    // The download is marked done, so being unready here is a failure and not a wait for more
    // data.
    download->Feed(damaged.data(), damaged.size(), 1.0f, true);
    EXPECT_FALSE(clip->ReadyToPlay());
    EXPECT_EQ(nullptr, clip->GetSound());
    EXPECT_NE(0, manager->GetLastFMODErrorResult());
    download->Release();
}
} // namespace

namespace
{
// A streamed MPEG clip first asks for the hardware decoder, which this platform lacks; the unsupported
// format answer makes the manager try once more as MPEG.
TEST_F(AudioDownloadTest, AnUnsupportedFormatAnswerRetriesOnceAsMpeg)
{
    if (!HaveSounds())
        GTEST_SKIP() << "no test sounds (sox missing at build time)";
    const std::string path = std::string(VELTO_AUDIO_TEST_SOUNDS) + "/tone.mp3";
    const std::vector<uint8_t> mp3 = ReadSoundFile("tone.mp3");

    FMOD_CREATESOUNDEXINFO info{};
    info.cbsize = 216;
    info.suggestedsoundtype = FMOD_SOUND_TYPE_AUDIOQUEUE;
    FMOD::Sound* refused = nullptr;
    // Asks the system directly to establish the refusal. Without this check, the load below could
    // succeed at the first try and the test would show nothing about the retry.
    EXPECT_EQ(FMOD_ERR_FORMAT, manager->GetFMODSystem()->createSound(path.c_str(), FMOD_CREATESTREAM, &info, &refused));

    AudioClip* clip = Create<AudioClip>();
    // The encoded bytes are empty because this clip streams from disc: its data is found through
    // the path, offset and size, which must be set before LoadSound.
    clip->SetEncodedAudio({}, FMOD_SOUND_TYPE_MPEG, AudioClip::kStreamFromDisc, false);
    StreamingInfo streaming;
    streaming.path = path;
    streaming.offset = 0;
    streaming.size = mp3.size();
    clip->SetStreamingInfo(streaming);
    ASSERT_TRUE(clip->IsStreamMode());
    ASSERT_TRUE(clip->LoadSound()) << manager->GetLastError();
    EXPECT_EQ(FMOD_SOUND_TYPE_MPEG, clip->GetType());
    EXPECT_NEAR(66150.0, double(clip->GetSampleCount()), 2304.0);
    EXPECT_NE(nullptr, clip->CreateChannel());
}
} // namespace

namespace
{
// Bytes served through the kit's file callbacks, counting how often the kit opens them.
struct CountedBytes
{
    // The position never exceeds the number of bytes. Open, read and seek all keep to this, and
    // the subtraction in CountedRead depends on it.
    std::vector<uint8_t> bytes;
    unsigned position = 0;
    int opens = 0;
};

// The name is the address of a CountedBytes. Each open rewinds the position so a second attempt
// reads from the start, but the count of opens carries on, since it is what the test measures.
FMOD_RESULT CountedOpen(const char* name, int, unsigned int* size, void** handle, void** userData)
{
    CountedBytes* source = const_cast<CountedBytes*>(reinterpret_cast<const CountedBytes*>(name));
    ++source->opens;
    source->position = 0;
    *size = unsigned(source->bytes.size());
    *handle = source;
    *userData = source;
    return FMOD_OK;
}

// Nothing is freed, as the test owns the source.
FMOD_RESULT CountedClose(void*, void*)
{
    return FMOD_OK;
}

// A short read still delivers what is left: with 10 bytes left and 16 asked for, it copies 10 and
// answers end of file.
FMOD_RESULT CountedRead(void* handle, void* buffer, unsigned int bytes, unsigned int* read, void*)
{
    CountedBytes* source = static_cast<CountedBytes*>(handle);
    const unsigned left = unsigned(source->bytes.size()) - source->position;
    *read = std::min(bytes, left);
    std::copy_n(source->bytes.data() + source->position, *read, static_cast<uint8_t*>(buffer));
    source->position += *read;
    return *read < bytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

// A seek past the end stops at the end and succeeds, unlike the download callback, which refuses
// it.
FMOD_RESULT CountedSeek(void* handle, unsigned int pos, void*)
{
    CountedBytes* source = static_cast<CountedBytes*>(handle);
    source->position = std::min(pos, unsigned(source->bytes.size()));
    return FMOD_OK;
}

// Undecodable data is tried as named and once more as MPEG, never a third time; decodable data as
// named opens at the first try.
TEST_F(AudioDownloadTest, TheMpegRetryHappensExactlyOnce)
{
    if (!HaveSounds())
        GTEST_SKIP() << "no test sounds (sox missing at build time)";
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        FMOD_SOUND_TYPE type;
        bool opens;
        int attempts;
    };
    // The bytes hold no 0xFF, with which an MPEG frame header has to begin, so the MPEG attempt
    // cannot find a frame either.
    const std::vector<uint8_t> junk(4096, 0x5A);
    // Junk already named as MPEG is also opened twice: the retry does not depend on the type asked
    // for first.
    const Case cases[] = {
        {"junk named as wav", junk, FMOD_SOUND_TYPE_WAV, false, 2},
        {"junk named as mpeg", junk, FMOD_SOUND_TYPE_MPEG, false, 2},
        {"a real wav", ReadSoundFile("tone.wav"), FMOD_SOUND_TYPE_WAV, true, 1},
        {"mpeg named as mpeg", ReadSoundFile("tone.mp3"), FMOD_SOUND_TYPE_MPEG, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.empty());
        CountedBytes source;
        source.bytes = c.bytes;
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = 216;
        info.suggestedsoundtype = c.type;
        info.useropen = &CountedOpen;
        info.userclose = &CountedClose;
        info.userread = &CountedRead;
        info.userseek = &CountedSeek;
        // The sound reads through the callbacks from a local object, so the source must stay alive
        // until the sound is released at the end of the loop body.
        FMOD::Sound* sound = manager->CreateFMODSound(reinterpret_cast<const char*>(&source), info,
                                                      FMOD_OPENMEMORY | FMOD_CREATESAMPLE | FMOD_2D, false);
        EXPECT_EQ(c.opens, sound != nullptr) << manager->GetLastError();
        EXPECT_EQ(c.attempts, source.opens);
        if (!c.opens)
        {
            EXPECT_EQ(FMOD_ERR_FORMAT, manager->GetLastFMODErrorResult());
        }
        if (sound)
            sound->release();
    }
}
} // namespace
