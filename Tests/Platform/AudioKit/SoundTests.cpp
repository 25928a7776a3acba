// Sounds: decoding files written here with libsndfile (from a path, memory, a part of a file, a
// UTF-16 name), streams, PCM callbacks, and the errors bad input produces.
#include <sndfile.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Tests/Platform/AudioKit/AudioKitTestSupport.h"
#include "Tests/Support/OutputFolder.h"

using namespace audiokit_test;

namespace
{
// The process id in the name keeps test programs that run side by side out of each other's files.
// A folder that is already there is not an error.
std::filesystem::path TempFolder()
{
    std::filesystem::path folder = testsupport::OutputFolder();
    folder /= "audiokit_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    return folder;
}

// Writes a 441 Hz sine of `frames` frames; false when this libsndfile cannot write the format.
bool WriteSine(const std::filesystem::path& path, int format, int channels, int rate, int frames)
{
    SF_INFO info{};
    info.format = format;
    info.channels = channels;
    info.samplerate = rate;
    // Fails for a codec this build of the library lacks, which callers may treat as a skip and not
    // as a failure.
    if (!sf_format_check(&info))
        return false;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<float> pcm(size_t(frames) * size_t(channels));
    // All channels carry the same value, interleaved: in stereo, frame 3 fills elements 6 and 7.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            pcm[size_t(i) * size_t(channels) + size_t(c)] = 0.5f * float(std::sin(2.0 * kPi * 441.0 * i / rate));
    sf_writef_float(file, pcm.data(), frames);
    sf_close(file);
    return true;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string.
std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test a folder of its own for the time it runs; tests in one process reuse the same
// path, so it must be emptied in between.
class SoundTest : public CaptureSystemTest
{
protected:
    void SetUp() override
    {
        CaptureSystemTest::SetUp();
        m_Folder = TempFolder();
    }
    void TearDown() override
    {
        // The base class finishes first, so the files are deleted only after its teardown. The
        // error code keeps a failed delete from throwing out of the test.
        CaptureSystemTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    std::filesystem::path m_Folder;
};

TEST_F(SoundTest, DecodesEachContainerAndReportsItsFormat)
{
    struct Case
    {
        const char* file;
        int format;
        FMOD_SOUND_TYPE type;
        FMOD_SOUND_FORMAT sampleFormat;
        int bits;
    };
    // Vorbis and MP3 data has no sample width of its own, so these are expected to report the
    // 16-bit PCM they are decoded to.
    const Case cases[] = {
        {"pcm16.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, FMOD_SOUND_TYPE_WAV, FMOD_SOUND_FORMAT_PCM16, 16},
        {"pcm24.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, FMOD_SOUND_TYPE_WAV, FMOD_SOUND_FORMAT_PCM24, 24},
        {"float.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, FMOD_SOUND_TYPE_WAV, FMOD_SOUND_FORMAT_PCMFLOAT, 32},
        {"pcm16.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, FMOD_SOUND_TYPE_AIFF, FMOD_SOUND_FORMAT_PCM16, 16},
        {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, FMOD_SOUND_TYPE_OGGVORBIS, FMOD_SOUND_FORMAT_PCM16, 16},
#ifdef SF_FORMAT_MPEG
        {"layer3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, FMOD_SOUND_TYPE_MPEG, FMOD_SOUND_FORMAT_PCM16, 16},
#endif
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        const std::filesystem::path path = m_Folder / c.file;
        // Two channels and one second at 22050 Hz, half the mixer's rate, so a file played without
        // resampling would show up as 882 Hz.
        if (!WriteSine(path, c.format, 2, 22050, 22050))
        {
            std::printf("libsndfile cannot write %s here; skipped\n", c.file);
            continue;
        }
        FMOD::Sound* sound = nullptr;
        ASSERT_EQ(m_System->createSound(path.c_str(), FMOD_2D, nullptr, &sound), FMOD_OK);
        FMOD_SOUND_TYPE type;
        FMOD_SOUND_FORMAT format;
        int channels = 0, bits = 0;
        sound->getFormat(&type, &format, &channels, &bits);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(format, c.sampleFormat);
        EXPECT_EQ(channels, 2);
        EXPECT_EQ(bits, c.bits);
        float frequency = 0.0f;
        sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
        EXPECT_EQ(frequency, 22050.0f);
        unsigned ms = 0;
        sound->getLength(&ms, FMOD_TIMEUNIT_MS);
        EXPECT_NEAR(double(ms), 1000.0, 60.0); // lossy coders may pad
        // A 22050 Hz file plays at its own rate on the 44100 Hz mixer.
        Play(sound);
        // Half a second of output, so the one-second file is still sounding at the end of it.
        const std::vector<float> left = Side(Render(22050), 0);
        // The first 2000 frames, about 45 ms, are left out so that padding or a soft start from a
        // lossy coder does not disturb the count.
        EXPECT_NEAR(ZeroCrossingFrequency(std::vector<float>(left.begin() + 2000, left.end())), 441.0, 5.0);
        // Half of the file is still to be played; releasing the sound keeps it out of the next
        // case.
        sound->release();
    }
}

TEST_F(SoundTest, MemoryFilePartAndUtf16NameGiveTheSameSound)
{
    // The lengths differ on purpose: 3000 frames can only come from the second file, while an
    // ignored offset would report 1000.
    const std::filesystem::path first = m_Folder / "first.wav", second = m_Folder / "second.wav";
    ASSERT_TRUE(WriteSine(first, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 1000));
    ASSERT_TRUE(WriteSine(second, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 3000));
    const std::string a = ReadBytes(first), b = ReadBytes(second);
    const std::filesystem::path joined = m_Folder / "joined.bin";
    // The unnamed stream is flushed and closed at the end of this statement, before the file is
    // opened again below.
    std::ofstream(joined, std::ios::binary) << a << b;

    auto lengthOf = [](FMOD::Sound* sound) {
        unsigned frames = 0;
        sound->getLength(&frames, FMOD_TIMEUNIT_PCM);
        return frames;
    };

    FMOD_CREATESOUNDEXINFO memory{};
    // A bare pointer has no size, so memory sounds must be given their length in bytes.
    memory.length = unsigned(b.size());
    FMOD::Sound* fromMemory = nullptr;
    ASSERT_EQ(m_System->createSound(b.data(), FMOD_OPENMEMORY, &memory, &fromMemory), FMOD_OK);
    EXPECT_EQ(lengthOf(fromMemory), 3000u);

    FMOD_CREATESOUNDEXINFO part{};
    // The offset skips the whole first file, header included, so the decoder finds the second
    // header at once; the length ends the part where that file ends.
    part.fileoffset = unsigned(a.size());
    part.length = unsigned(b.size());
    FMOD::Sound* fromPart = nullptr;
    ASSERT_EQ(m_System->createSound(joined.c_str(), FMOD_DEFAULT, &part, &fromPart), FMOD_OK);
    EXPECT_EQ(lengthOf(fromPart), 3000u);

    std::u16string wide = (m_Folder / "second.wav").u16string();
    wide.push_back(u'\0');
    FMOD::Sound* fromWide = nullptr;
    // The mode flag decides how the name is read. The cast only fits the UTF-16 text to the
    // parameter's type.
    ASSERT_EQ(m_System->createSound(reinterpret_cast<const char*>(wide.data()), FMOD_UNICODE, nullptr, &fromWide),
              FMOD_OK);
    EXPECT_EQ(lengthOf(fromWide), 3000u);
}

TEST_F(SoundTest, StreamPlaysTheSameSamplesAsTheDecodedSampleAndOnlyOnceAtATime)
{
    const std::filesystem::path path = m_Folder / "long.wav";
    ASSERT_TRUE(WriteSine(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 20000));
    FMOD::Sound* sample = nullptr;
    FMOD::Sound* stream = nullptr;
    ASSERT_EQ(m_System->createSound(path.c_str(), FMOD_DEFAULT, nullptr, &sample), FMOD_OK);
    ASSERT_EQ(m_System->createStream(path.c_str(), FMOD_DEFAULT, nullptr, &stream), FMOD_OK);
    // The decoded sample goes hard left and the stream hard right, so one render holds both and
    // the two sides can be compared frame by frame.
    FMOD::Channel* left = Play(sample, true);
    left->setPan(-1.0f);
    left->setPaused(false);
    FMOD::Channel* first = Play(stream, true);
    first->setPan(1.0f);
    first->setPaused(false);
    // Moves the sample on by 100 frames, which the restarted stream has to make up for with its
    // position below.
    Render(100);
    FMOD::Channel* right = Play(stream, true); // the stream restarts on a new channel
    right->setPan(1.0f);
    right->setPosition(100, FMOD_TIMEUNIT_PCM);
    right->setPaused(false);
    bool playing = false;
    // A stream has a single decoding position, so playing it again takes it from the first
    // channel, whose handle goes stale.
    EXPECT_EQ(first->isPlaying(&playing), FMOD_ERR_INVALID_HANDLE);
    const std::vector<float> out = Render(20000);
    // Exact equality, so a shift of a single frame fails. Both sides play frames 100 to 19999 and
    // then 100 frames of silence.
    EXPECT_EQ(Side(out, 0), Side(out, 1));
    // Two silent sides would also be equal; this proves that the 0.5 sine was really heard.
    EXPECT_GT(Peak(Side(out, 0)), 0.4);
}

// A file the host serves through the file callbacks; the kit passes its address as the name.
struct ServedFile
{
    std::string bytes;
    // Where the next read starts. It never passes the end of the bytes: a seek beyond them is
    // refused and a read moves it by no more than what is left.
    unsigned position = 0;
    // When false, the open callback refuses with a result that the test can recognise.
    bool ready = true;
    // Counts the closes, to be compared with the number of sounds opened.
    int closes = 0;
};

// The name is the address of a ServedFile, cast back here, and the same pointer becomes the handle
// the other callbacks receive. A refusal leaves the output parameters untouched.
FMOD_RESULT ServedOpen(const char* name, int, unsigned* size, void** handle, void** user)
{
    ServedFile* file = reinterpret_cast<ServedFile*>(const_cast<char*>(name));
    if (!file->ready)
        return FMOD_ERR_NOTREADY;
    *size = unsigned(file->bytes.size());
    *handle = file;
    *user = nullptr;
    return FMOD_OK;
}

FMOD_RESULT ServedClose(void* handle, void*)
{
    ++static_cast<ServedFile*>(handle)->closes;
    return FMOD_OK;
}

FMOD_RESULT ServedRead(void* handle, void* buffer, unsigned size, unsigned* read, void*)
{
    ServedFile* file = static_cast<ServedFile*>(handle);
    // Cuts the request to what is left: with 100 bytes, position 90 and a size of 20, n is 10. The
    // subtraction cannot wrap because position stays within the bytes.
    const unsigned n = std::min<unsigned>(size, unsigned(file->bytes.size()) - file->position);
    std::memcpy(buffer, file->bytes.data() + file->position, n);
    file->position += n;
    *read = n;
    // A short read still delivers its bytes and count along with the end-of-file result; a read
    // that ends exactly at the last byte is a plain success.
    return n < size ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT ServedSeek(void* handle, unsigned position, void*)
{
    ServedFile* file = static_cast<ServedFile*>(handle);
    // Seeking to the very end is allowed; the next read then gives 0 bytes and end of file.
    if (position > file->bytes.size())
        return FMOD_ERR_FILE_COULDNOTSEEK;
    file->position = position;
    return FMOD_OK;
}

TEST_F(SoundTest, FileCallbacksServeTheBytesAndTheirRefusalIsPassedOn)
{
    const std::filesystem::path path = m_Folder / "served.wav";
    ASSERT_TRUE(WriteSine(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 2500));
    ServedFile file;
    file.bytes = ReadBytes(path);
    FMOD_CREATESOUNDEXINFO info{};
    info.useropen = ServedOpen;
    info.userclose = ServedClose;
    info.userread = ServedRead;
    info.userseek = ServedSeek;
    // Passed where a path would be. The object must outlive the sounds, as a stream keeps reading
    // from it while it plays.
    const char* name = reinterpret_cast<const char*>(&file);
    // The same callbacks serve a sound decoded whole and one decoded while it plays.
    for (FMOD_MODE mode : {FMOD_DEFAULT, FMOD_CREATESTREAM})
    {
        SCOPED_TRACE(mode);
        FMOD::Sound* sound = nullptr;
        ASSERT_EQ(m_System->createSound(name, mode, &info, &sound), FMOD_OK);
        unsigned frames = 0;
        sound->getLength(&frames, FMOD_TIMEUNIT_PCM);
        EXPECT_EQ(frames, 2500u);
        Play(sound);
        // A centred pan scales the 0.5 peak by about 0.707 to 0.35 on each side, hence a limit of
        // 0.3.
        EXPECT_GT(Peak(Render(2500)), 0.3); // a 0.5 sine, centred
        sound->release();
    }
    // One close for each of the two sounds opened above, so no handle is leaked or closed twice.
    EXPECT_EQ(file.closes, 2);
    file.ready = false;
    FMOD::Sound* sound = nullptr;
    // The callback's own result must come through createSound unchanged, not turned into a general
    // file error.
    EXPECT_EQ(m_System->createSound(name, FMOD_DEFAULT, &info, &sound), FMOD_ERR_NOTREADY);
}

TEST_F(SoundTest, StreamPlayedBackwardsMatchesTheDecodedSample)
{
    const std::filesystem::path path = m_Folder / "reverse.wav";
    ASSERT_TRUE(WriteSine(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 12000));
    FMOD::Sound* sample = nullptr;
    FMOD::Sound* stream = nullptr;
    ASSERT_EQ(m_System->createSound(path.c_str(), FMOD_DEFAULT, nullptr, &sample), FMOD_OK);
    ASSERT_EQ(m_System->createStream(path.c_str(), FMOD_DEFAULT, nullptr, &stream), FMOD_OK);
    // Both channels are set up while paused and nothing is rendered in between, so they start on
    // the same output frame.
    for (auto [sound, pan] : {std::pair{sample, -1.0f}, std::pair{stream, 1.0f}})
    {
        FMOD::Channel* channel = Play(sound, true);
        channel->setPan(pan);
        // The last of the 12000 frames; playing backwards from here covers the whole file.
        channel->setPosition(11999, FMOD_TIMEUNIT_PCM);
        // A negative frequency runs backwards. At 0.75 of the rate, 12000 source frames last 16000
        // output frames, the length of the render.
        channel->setFrequency(-kRate * 0.75f);
        channel->setPaused(false);
    }
    const std::vector<float> out = Render(16000);
    EXPECT_EQ(Side(out, 0), Side(out, 1));
    // By output frame 12000 only 9000 source frames have been used, so 3000 must still be heard.
    EXPECT_GT(Peak(Side(out, 0, 12000)), 0.4); // still playing after 12000 frames at 0.75
}

// State shared by the two PCM callbacks through the sound's user data: the next sample to make,
// the last position asked for, and how often each callback ran.
struct Counter
{
    int next = 0;
    unsigned lastPosition = 0;
    int reads = 0;
    int seeks = 0;
};

// Only the sound handle is passed in, so the counter is fetched from its user data. The ramp goes
// on from one call to the next, whatever the block size.
FMOD_RESULT CountingRead(FMOD_SOUND* handle, void* data, unsigned length)
{
    void* user = nullptr;
    reinterpret_cast<FMOD::Sound*>(handle)->getUserData(&user);
    Counter* counter = static_cast<Counter*>(user);
    ++counter->reads;
    int16_t* samples = static_cast<int16_t*>(data);
    // The length is in bytes, two for each sample. The value repeats every 100 samples: sample 250
    // is 50 * 100 = 5000.
    for (unsigned i = 0; i < length / 2; ++i)
        samples[i] = int16_t((counter->next++ % 100) * 100);
    return FMOD_OK;
}

FMOD_RESULT RememberPosition(FMOD_SOUND* handle, int, unsigned position, FMOD_TIMEUNIT)
{
    void* user = nullptr;
    reinterpret_cast<FMOD::Sound*>(handle)->getUserData(&user);
    static_cast<Counter*>(user)->lastPosition = position;
    ++static_cast<Counter*>(user)->seeks;
    // Moves the ramp too, so that later reads match the new position: after a seek to 123456 the
    // first sample is 56 * 100 = 5600.
    static_cast<Counter*>(user)->next = int(position);
    return FMOD_OK;
}

TEST_F(SoundTest, PcmCallbacksFeedUserSamplesAndEndlessUserStreams)
{
    Counter counter;
    FMOD_CREATESOUNDEXINFO info{};
    info.numchannels = 1;
    info.defaultfrequency = kRate;
    info.format = FMOD_SOUND_FORMAT_PCM16;
    // Given in bytes: 500 mono frames of two bytes each.
    info.length = 500 * 2;
    info.pcmreadcallback = CountingRead;
    info.pcmsetposcallback = RememberPosition;
    info.userdata = &counter;
    FMOD::Sound* sample = nullptr;
    ASSERT_EQ(m_System->createSound(nullptr, FMOD_OPENUSER, &info, &sample), FMOD_OK);
    // Nothing has been played yet, so a sample must have called the callback while it was being
    // created.
    EXPECT_GE(counter.reads, 1);
    unsigned length = 0;
    sample->getLength(&length, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(length, 500u);

    info.length = 0; // endless
    // Clears what the first sound counted. The object stays at the same address, so the user data
    // in info is still valid.
    counter = Counter();
    FMOD::Sound* stream = nullptr;
    ASSERT_EQ(m_System->createSound(nullptr, FMOD_OPENUSER | FMOD_CREATESTREAM, &info, &stream), FMOD_OK);
    stream->getLength(&length, FMOD_TIMEUNIT_PCM);
    // The largest unsigned value stands for a length without end.
    EXPECT_EQ(length, 0xFFFFFFFFu);
    FMOD::Channel* channel = Play(stream, true);
    channel->setPan(-1.0f);
    channel->setPaused(false);
    const std::vector<float> left = Side(Render(10000), 0);
    // Frame 9999 is 99 * 100 = 9900, or 0.302 after the division that maps 16-bit samples to
    // floats. A frame lost or repeated between blocks would change it.
    EXPECT_NEAR(left[9999], float((9999 % 100) * 100) / 32768.0f, 1e-6);
    // Slowed down across several decode windows, a forward-only source is never asked to seek.
    channel->setFrequency(kRate * 0.37f);
    // At 0.37 of the rate, 30000 output frames take about 11100 source frames.
    Render(30000);
    EXPECT_EQ(counter.seeks, 0);
    ASSERT_EQ(channel->setPosition(123456, FMOD_TIMEUNIT_PCM), FMOD_OK);
    Render(10);
    // The position reaches the callback in whole frames, exactly as it was asked for.
    EXPECT_EQ(counter.lastPosition, 123456u);

    // A sample is decoded whole when it is created, so it needs an end; only a stream may leave
    // the length at 0.
    info.length = 0;
    FMOD::Sound* endlessSample = nullptr;
    EXPECT_EQ(m_System->createSound(nullptr, FMOD_OPENUSER, &info, &endlessSample), FMOD_ERR_INVALID_PARAM);
}

TEST_F(SoundTest, BadInputIsRefusedWithAClearResult)
{
    const std::filesystem::path path = m_Folder / "good.wav";
    ASSERT_TRUE(WriteSine(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 1000));
    const std::string wav = ReadBytes(path);
    std::string lyingHeader = wav;
    // Byte 22 is the low byte of the little-endian channel count in a plain WAV header. The byte
    // above it is 0 in a mono file, so the count becomes 200.
    lyingHeader[22] = char(200); // channel count far beyond any speaker layout
    const std::string garbage(4000, 'x');

    struct Case
    {
        const char* name;
        const char* data;
        unsigned length;
        FMOD_MODE mode;
        int channels;
        FMOD_SOUND_FORMAT format;
        FMOD_RESULT expected;
    };
    // Each case breaks one thing. A cut at 20 bytes keeps the RIFF header and the head of the
    // format chunk but none of its fields; the empty case passes good data with length 0; 17
    // channels is one above the limit.
    const Case cases[] = {
        {"not audio", garbage.data(), unsigned(garbage.size()), FMOD_OPENMEMORY, 0, FMOD_SOUND_FORMAT_NONE,
         FMOD_ERR_FORMAT},
        {"truncated header", wav.data(), 20, FMOD_OPENMEMORY, 0, FMOD_SOUND_FORMAT_NONE, FMOD_ERR_FORMAT},
        {"implausible channels", lyingHeader.data(), unsigned(lyingHeader.size()), FMOD_OPENMEMORY, 0,
         FMOD_SOUND_FORMAT_NONE, FMOD_ERR_FORMAT},
        {"empty memory", wav.data(), 0, FMOD_OPENMEMORY, 0, FMOD_SOUND_FORMAT_NONE, FMOD_ERR_INVALID_PARAM},
        {"missing file", "/nonexistent/velto/sound.wav", 0, FMOD_DEFAULT, 0, FMOD_SOUND_FORMAT_NONE,
         FMOD_ERR_FILE_NOTFOUND},
        {"raw without channels", garbage.data(), unsigned(garbage.size()), FMOD_OPENMEMORY | FMOD_OPENRAW, 0,
         FMOD_SOUND_FORMAT_PCM16, FMOD_ERR_INVALID_PARAM},
        {"raw without format", garbage.data(), unsigned(garbage.size()), FMOD_OPENMEMORY | FMOD_OPENRAW, 1,
         FMOD_SOUND_FORMAT_NONE, FMOD_ERR_INVALID_PARAM},
        {"raw with more than sixteen channels", garbage.data(), unsigned(garbage.size()),
         FMOD_OPENMEMORY | FMOD_OPENRAW, 17, FMOD_SOUND_FORMAT_PCM16, FMOD_ERR_INVALID_PARAM},
        {"user sound without callback", nullptr, 100, FMOD_OPENUSER, 1, FMOD_SOUND_FORMAT_PCM16,
         FMOD_ERR_INVALID_PARAM},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FMOD_CREATESOUNDEXINFO info{};
        info.length = c.length;
        info.numchannels = c.channels;
        info.defaultfrequency = kRate;
        info.format = c.format;
        // Starting from null, the check below would pass even if createSound never touched the
        // pointer. This address is only compared, never used as a sound.
        FMOD::Sound* sound = reinterpret_cast<FMOD::Sound*>(&info); // must be cleared on failure
        EXPECT_EQ(m_System->createSound(c.data, c.mode, &info, &sound), c.expected);
        EXPECT_EQ(sound, nullptr);
    }
}
TEST_F(SoundTest, RawSamplesOfUpToSixteenChannelsOpen)
{
    // Goes up to the limit of 16 itself, the accepted neighbour of the 17 channels refused above.
    for (int channels : {1, 2, 16})
    {
        SCOPED_TRACE(channels);
        std::vector<int16_t> pcm(size_t(channels) * 100, 1000);
        FMOD_CREATESOUNDEXINFO info{};
        // In bytes over all channels: 16 channels * 100 frames * 2 bytes = 3200, which must come
        // back as 100 frames and not as 1600 samples.
        info.length = unsigned(pcm.size() * sizeof(int16_t));
        info.numchannels = channels;
        info.defaultfrequency = kRate;
        info.format = FMOD_SOUND_FORMAT_PCM16;
        FMOD::Sound* sound = nullptr;
        ASSERT_EQ(m_System->createSound(reinterpret_cast<const char*>(pcm.data()), FMOD_OPENMEMORY | FMOD_OPENRAW,
                                        &info, &sound),
                  FMOD_OK);
        int reported = 0;
        sound->getFormat(nullptr, nullptr, &reported, nullptr);
        EXPECT_EQ(channels, reported);
        unsigned length = 0;
        sound->getLength(&length, FMOD_TIMEUNIT_PCM);
        EXPECT_EQ(100u, length);
        sound->release();
    }
}

} // namespace
