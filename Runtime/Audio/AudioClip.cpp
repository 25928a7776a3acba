// AudioClip: choosing the kit mode for a clip, creating its sound, the streamed-clip pool and the
// stored form.
#include "Runtime/Audio/AudioClip.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Interfaces/WWW.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Base kit modes: custom rolloff, MPEG search, software mixing, 3D or 2D, normal loop.
constexpr FMOD_MODE kClipBaseMode3D = 0x4008052;
// Differs from the 3D mode in two bits: the low byte 0x52 carries 0x10 (FMOD_3D) where 0x4A
// carries 0x08 (FMOD_2D).
constexpr FMOD_MODE kClipBaseMode2D = 0x400804A;

// Types that GetMode may leave compressed as an in-memory sample. Type 0 (not known yet) and 14
// (ogg in GetFormatFromExtension) give false, so such clips are streamed from their bytes instead.
bool ClipTypeKeepsCompressed(int type)
{
    switch (type)
    {
    case 2: case 10: case 12: case 13: case 17: case 20: case 21: case 22: return true;
    default: return false;
    }
}

// Types for which GetMode asks the kit to work out an exact length when opening, at the price of a
// slower open. Wav (20) is not among them.
bool ClipTypeNeedsAccurateTime(int type)
{
    return type == 10 || type == 12 || type == 13 || type == 17 || type == 21;
}
} // namespace

// A load state of 3 means no sound has been made; LoadSound sets it to 0 on success. Type and
// format 0 mean unknown and are filled in from the sound.
AudioClip::AudioClip(ObjectMemLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Type(0), m_Format(0), m_3D(true), m_UseHardware(false), m_BitsPerSample(0),
      m_Stream(kDecompressOnLoad), m_ExternalStream(false), m_WWW(nullptr), m_StreamWhileDownloading(false),
      m_KeepCompressed(false), m_Sound(nullptr), m_LoadState(3), m_Channels(0),
      m_Frequency(0)
{
}

AudioClip::~AudioClip()
{
    // The sound goes before the download is released, because the file callbacks of a download
    // stream read through the WWW pointer.
    Cleanup();
    if (m_WWW)
    {
        // Others may still hold the download, so its pointer back to this clip is cleared before
        // the clip's reference is given up.
        m_WWW->SetAudioClip(nullptr);
        m_WWW->Release();
        m_WWW = nullptr;
    }
}

FMOD_MODE AudioClip::GetMode() const
{
    FMOD_MODE mode = m_3D ? kClipBaseMode3D : kClipBaseMode2D;
    // The order matters: a download or a resource image is streamed whatever the load mode. For
    // the rest, any load mode other than 1 and 2 decodes the bytes whole, while 1 and 2 keep a
    // compressed sample if the type allows it and otherwise stream from memory. Example: load mode
    // 1 with type 20 gives a compressed sample, with type 14 a stream.
    if (m_ExternalStream || m_StreamingInfo.size != 0)
        mode |= FMOD_CREATESTREAM;
    else if (m_Stream != kCompressedInMemory && m_Stream != kStreamFromDisc)
        mode |= FMOD_OPENMEMORY;
    else if (ClipTypeKeepsCompressed(m_Type))
        mode |= FMOD_OPENMEMORY | FMOD_CREATECOMPRESSEDSAMPLE;
    else
        mode |= FMOD_OPENMEMORY | FMOD_CREATESTREAM;
    if (ClipTypeNeedsAccurateTime(m_Type))
        mode |= FMOD_ACCURATETIME;
    return mode;
}

FMOD_CREATESOUNDEXINFO AudioClip::GetExInfo() const
{
    FMOD_CREATESOUNDEXINFO exInfo;
    // Fields not set below must be zero, which the kit takes as "not given".
    std::memset(&exInfo, 0, sizeof(exInfo));
    exInfo.cbsize = 216;
    exInfo.suggestedsoundtype = static_cast<FMOD_SOUND_TYPE>(m_Type);
    exInfo.format = static_cast<FMOD_SOUND_FORMAT>(m_Format);
    exInfo.length = static_cast<unsigned>(m_AudioData.size());
    exInfo.defaultfrequency = static_cast<int>(m_Frequency);
    exInfo.numchannels = static_cast<int>(m_Channels);
    // Lets code that holds only the kit sound find its clip. The cast is needed because this
    // method is const and userdata is a plain void pointer.
    exInfo.userdata = const_cast<AudioClip*>(this);
    // A clip in a resource image has no bytes of its own, so the length set above would be 0; the
    // stored size and offset select its part of the image file instead.
    if (m_StreamingInfo.size != 0)
    {
        exInfo.length = static_cast<unsigned>(m_StreamingInfo.size);
        exInfo.fileoffset = static_cast<unsigned>(m_StreamingInfo.offset);
    }
    return exInfo;
}

// Makes a new sound and hands it to the caller without touching m_Sound; the caller stores and
// releases it. Null means there is no audio manager, the download is not ready, there are no
// bytes, or the kit failed.
FMOD::Sound* AudioClip::CreateSound()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager)
        return nullptr;
    if (m_ExternalStream)
    {
        // A download that does not stream has no sound until it is complete; movies do not feed
        // clips on this platform.
        if (!m_WWW || (!m_StreamWhileDownloading && !m_WWW->IsDone()))
            return nullptr;
        return manager->CreateFMODSoundFromWWW(m_WWW, m_3D, m_Type, m_Format, m_Frequency, m_Channels,
                                               m_StreamWhileDownloading, m_KeepCompressed);
    }
    const FMOD_MODE mode = GetMode();
    FMOD::Sound* sound = nullptr;
    if (m_StreamingInfo.size != 0)
        sound = manager->CreateFMODSound(m_StreamingInfo.path.c_str(), GetExInfo(), mode, m_UseHardware);
    else if (!m_AudioData.empty())
    {
        // Under FMOD_OPENMEMORY the first argument is the address of the bytes, not a file name. A
        // stream goes on reading from that address, so m_AudioData must stay unchanged as long as
        // the stream lives.
        sound = manager->CreateFMODSound(m_AudioData.data(), GetExInfo(), mode, m_UseHardware);
        // The kit keeps its own copy of anything that is not streamed from these bytes.
        if (!(mode & FMOD_CREATESTREAM))
            std::vector<uint8_t>().swap(m_AudioData);
    }
    return sound;
}

// Needs a non-null m_Sound. Type and format are filled in only where they are still 0, so values
// given by the caller or the record win; the other properties are overwritten with what the kit
// reports.
void AudioClip::GetSoundProps()
{
    FMOD_SOUND_TYPE type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT format = FMOD_SOUND_FORMAT(0);
    int channels = 0, bits = 0;
    m_Sound->getFormat(&type, &format, &channels, &bits);
    if (m_Type == 0)
        m_Type = type;
    if (m_Format == 0)
        m_Format = format;
    // Clamped before the conversion: a negative count such as -1 would otherwise become
    // 4294967295.
    m_Channels = static_cast<unsigned>(std::max(channels, 0));
    m_BitsPerSample = static_cast<unsigned>(std::max(bits, 0));
    float frequency = 0.0f;
    m_Sound->getDefaults(&frequency, nullptr, nullptr, nullptr);
    // The fraction is dropped, and zero or negative rates become 0, because converting a negative
    // float to unsigned is undefined.
    m_Frequency = frequency > 0.0f ? static_cast<unsigned>(frequency) : 0u;
    FMOD_MODE mode = 0;
    m_Sound->getMode(&mode);
    m_3D = (mode & FMOD_3D) != 0;
}

// Replaces whatever sound and pool the clip had. On failure the clip is left with no sound and
// m_LoadState keeps its value, which ReadyToPlay then sets itself.
bool AudioClip::LoadSound()
{
    Cleanup();
    m_Sound = CreateSound();
    if (!m_Sound)
        return false;
    m_LoadState = 0;
    // Taken before GetSoundProps, which may fill in m_Type and so change GetMode's answer: in load
    // mode 1 an unknown type streams, but a type 20 found by the kit would not.
    const bool stream = IsStreamMode();
    // The first stream becomes the first pool entry, without a channel yet, and GetCachedChannel
    // picks it up. Hardware and download streams stay out, because CreateChannel opens a new sound
    // for each of their playbacks.
    if (stream && !m_UseHardware && !StreamsADownload())
        m_StreamPool.push_back({m_Sound, nullptr});
    // Must run before the hardware branch below releases the sound it reads from.
    GetSoundProps();
    if (stream && m_UseHardware)
    {
        // Hardware streams are made per playback.
        m_Sound->release();
        m_Sound = nullptr;
    }
    return true;
}

// Stops and releases every pooled stream, then the clip's own sound. It can be called repeatedly,
// since everything is empty or null afterwards.
void AudioClip::Cleanup()
{
    for (PooledStream& pair : m_StreamPool)
    {
        if (pair.channel)
            pair.channel->stop();
        // m_Sound often points at one of the pooled sounds. It is cleared here so that the release
        // after the loop does not free the same sound twice.
        if (pair.sound == m_Sound)
            m_Sound = nullptr;
        if (pair.sound)
            pair.sound->release();
    }
    m_StreamPool.clear();
    if (m_Sound)
        m_Sound->release();
    m_Sound = nullptr;
}

// Clips that are not fed by a download always answer true, even without a sound. A download clip
// tries LoadSound again on each call until one succeeds.
bool AudioClip::ReadyToPlay()
{
    if (!m_ExternalStream || m_LoadState == 0)
        return true;
    const bool loaded = LoadSound();
    // A failure goes back to 3, so the next call tries again. While a non-streaming download is
    // unfinished, each call ends here with false.
    m_LoadState = loaded ? 0 : 3;
    return loaded;
}

// Finds a pooled stream that is neither playing nor paused, or opens another one. The pool thus
// grows to the largest number of overlapping playbacks, for example three pairs for three at once,
// and shrinks only in Cleanup.
FMOD::Channel* AudioClip::GetCachedChannel()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager)
        return nullptr;
    for (PooledStream& pair : m_StreamPool)
    {
        // m_Sound follows the pair being tried, so on return it is the sound behind the returned
        // channel, and the length getters ask that one.
        m_Sound = pair.sound;
        bool playing = false, paused = false;
        // A channel whose query fails, for instance because its handle has expired, counts as free
        // and is replaced below.
        if (pair.channel && (pair.channel->isPlaying(&playing) == FMOD_OK) && playing)
            continue;
        if (pair.channel && pair.channel->getPaused(&paused) == FMOD_OK && paused)
            continue;
        pair.channel = manager->GetFreeFMODChannel(pair.sound, true);
        if (pair.channel)
            return pair.channel;
    }
    FMOD::Sound* sound = CreateSound();
    if (!sound)
        return nullptr;
    m_Sound = sound;
    FMOD::Channel* channel = manager->GetFreeFMODChannel(sound, true);
    // Stored even when no channel was free: the pool then owns the sound, and a later call can use
    // it.
    m_StreamPool.push_back({sound, channel});
    return channel;
}

// Picks the sound according to how the clip plays: samples share one sound over many channels,
// software streams come from the pool, and download and hardware streams are opened anew. Null
// means no playback could be made.
FMOD::Channel* AudioClip::CreateChannel()
{
    AudioManager* manager = GetAudioManagerPtr();
    if (!manager)
        return nullptr;
    FMOD::Channel* channel = nullptr;
    if (!IsStreamMode())
        channel = m_Sound ? manager->GetFreeFMODChannel(m_Sound, true) : nullptr;
    else if (StreamsADownload())
    {
        // A download stream plays once: each playback opens the bytes received so far anew.
        if (m_Sound)
            m_Sound->release();
        m_Sound = CreateSound();
        channel = m_Sound ? manager->GetFreeFMODChannel(m_Sound, true) : nullptr;
    }
    else if (!m_UseHardware)
        channel = GetCachedChannel();
    else
    {
        // Releasing the earlier sound also ends a playback still running on it, so a hardware
        // stream plays once at a time. On the first playback there is nothing to release, as
        // LoadSound has already dropped its sound.
        if (m_Sound)
            m_Sound->release();
        m_Sound = CreateSound();
        channel = m_Sound ? manager->GetFreeFMODChannel(m_Sound, true) : nullptr;
    }
    // Set3D changes m_Sound and the pooled channels but not the other pooled sounds, so a channel
    // from one of those could start with the old setting.
    if (channel)
        channel->setMode(m_3D ? FMOD_3D : FMOD_2D);
    return channel;
}

void AudioClip::Set3D(bool threeD)
{
    m_3D = threeD;
    const FMOD_MODE mode = threeD ? FMOD_3D : FMOD_2D;
    if (m_Sound)
        m_Sound->setMode(mode);
    // Changing a sound's mode affects only channels started later, so the pooled channels are
    // switched one by one.
    for (PooledStream& pair : m_StreamPool)
        if (pair.channel)
            pair.channel->setMode(mode);
}

void AudioClip::Reload()
{
    // A clip decoded whole let its bytes go: the stored record has them again.
    if (m_AudioData.empty() && m_StreamingInfo.size == 0 && !m_ExternalStream && IsPersistent())
        if (PersistentManager* persistent = GetPersistentManagerPtr())
            if (persistent->ReloadFromDisk(this))
                return;
    // Reached when the clip still has its bytes, an image or a download, and also when reading the
    // record again fails. If there are still no bytes then, LoadSound drops the old sound and
    // makes none.
    LoadSound();
}

bool AudioClip::SetAudioData(const uint8_t* data, size_t length, bool threeD, bool useHardware, int stream,
                             bool externalStream, int type, int format)
{
    m_AudioData.assign(data, data + length);
    m_3D = threeD;
    m_UseHardware = useHardware;
    m_Stream = stream;
    m_ExternalStream = externalStream;
    m_Type = type;
    m_Format = format;
    // Comes last, since GetMode and GetExInfo read the fields set above. A type or format of 0 is
    // filled in from the new sound.
    return LoadSound();
}

bool AudioClip::InitStream(WWW* download, bool streamWhileDownloading, bool keepCompressed, int type)
{
    if (!download)
        return false;
    const std::string url = download->GetUrl() ? download->GetUrl() : "";
    std::string extension;
    const size_t dot = url.find_last_of('.');
    const size_t slash = url.find_last_of('/');
    // The dot must come after the last slash, so "a.b/clip" has no extension while "a.b/clip.mp3"
    // gives "mp3".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        extension = url.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (type == 0)
        type = GetFormatFromExtension(extension);
    m_Type = type;
    if (type == 0)
    {
        VELTO_LOG(Format("Unable to determine the audio type from the URL (%s) . Please specify the type.",
                         url.c_str()),
                  kError, GetInstanceID());
        return false;
    }
    // These are the types GetFormatFromExtension gives for it, mod, s3m and xm. They are accepted
    // when the clip waits for the whole download.
    if (streamWhileDownloading && (type == 10 || type == 12 || type == 17 || type == 21))
    {
        VELTO_LOG("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be fully downloaded "
                  "before they can play.",
                  kError, GetInstanceID());
        return false;
    }
    // Refused whether or not it streams while downloading, in line with
    // IsFormatSupportedByPlatform.
    if (type == FMOD_SOUND_TYPE_OGGVORBIS)
    {
        VELTO_LOG(Format("Streaming of '%s' on this platform is not supported", extension.c_str()), kError,
                  GetInstanceID());
        return false;
    }
    // Retained before the old download is released: if both are the same object, its count cannot
    // drop to zero in between.
    download->Retain();
    if (m_WWW)
        m_WWW->Release();
    m_WWW = download;
    download->SetAudioClip(this);
    m_ExternalStream = true;
    m_StreamWhileDownloading = streamWhileDownloading;
    m_KeepCompressed = keepCompressed;
    // The result is ignored on purpose: with no data yet there is no sound, and ReadyToPlay tries
    // again later.
    LoadSound();
    return true;
}

namespace
{
// What the kit holds open over a download: the read position and the size estimated at open.
struct DownloadFile
{
    // Borrowed, not retained; the clip's own reference has to outlive the open file.
    WWW* download;
    uint32_t position;
    uint32_t estimatedSize;
};

// Keeps the download's partial data locked for a scope, so size and bytes are read as one
// consistent state and every early return unlocks. It cannot be copied, because a copy would
// unlock a second time.
class PartialDataLock
{
public:
    explicit PartialDataLock(WWW* download) : m_Download(download) { m_Download->LockPartialData(); }
    ~PartialDataLock() { m_Download->UnlockPartialData(); }
    PartialDataLock(const PartialDataLock&) = delete;
    PartialDataLock& operator=(const PartialDataLock&) = delete;

private:
    WWW* m_Download;
};
} // namespace

FMOD_RESULT AudioClip::WWWOpen(const char* name, int, unsigned int* filesize, void** handle, void**)
{
    // The name is not text: it is the WWW pointer itself, passed through the kit's file-name
    // argument.
    WWW* download = reinterpret_cast<WWW*>(const_cast<char*>(name));
    if (!download || !filesize || !handle)
        return FMOD_ERR_INVALID_PARAM;
    PartialDataLock lock(download);
    const size_t size = download->GetPartialSize();
    if (size == 0)
        return FMOD_ERR_NOTREADY;
    // The total is estimated from the progress; without any progress yet only a finished download
    // tells its size (a progress of 0 would divide by zero).
    const float progress = download->GetProgress();
    // Example: 50,000 bytes at a progress of 0.25 give an estimate of 200,000. A finished download
    // uses its real size.
    double estimate;
    if (download->IsDone())
        estimate = double(size);
    else if (progress > 0.0f)
        estimate = double(size) * (1.0 / double(progress));
    else
        return FMOD_ERR_NOTREADY;
    // Never less than what has already arrived, and never more than the kit's 32-bit size can
    // hold, which keeps the casts below in range.
    estimate = std::min(std::max(estimate, double(size)), double(0xFFFFFFFFu));
    *filesize = static_cast<unsigned>(estimate);
    *handle = new DownloadFile{download, 0, static_cast<uint32_t>(estimate)};
    return FMOD_OK;
}

FMOD_RESULT AudioClip::WWWClose(void* handle, void*)
{
    delete static_cast<DownloadFile*>(handle);
    return FMOD_OK;
}

FMOD_RESULT AudioClip::WWWRead(void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void*)
{
    DownloadFile* file = static_cast<DownloadFile*>(handle);
    if (!file || !buffer || !bytesread)
        return FMOD_ERR_INVALID_PARAM;
    *bytesread = 0;
    PartialDataLock lock(file->download);
    const size_t size = file->download->GetPartialSize();
    // At or past the end of what arrived, a download still running has more to come: not ready,
    // rather than an end of file that would end a stream early.
    if (size < file->position || (size == file->position && sizebytes > 0 && !file->download->IsDone()))
        return FMOD_ERR_NOTREADY;
    // The subtraction cannot wrap, since a size below the position has already returned. Example:
    // a finished download of 1,500 bytes read from position 1,000 with 2,048 wanted copies 500 and
    // reports the end of the file.
    const size_t count = std::min<size_t>(size - file->position, sizebytes);
    if (count > 0)
        std::memcpy(buffer, file->download->GetPartialData() + file->position, count);
    file->position += static_cast<uint32_t>(count);
    *bytesread = static_cast<unsigned>(count);
    return count < sizebytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT AudioClip::WWWSeek(void* handle, unsigned int pos, void*)
{
    DownloadFile* file = static_cast<DownloadFile*>(handle);
    if (!file)
        return FMOD_ERR_INVALID_PARAM;
    PartialDataLock lock(file->download);
    // Only bytes that have arrived can be reached: with 50,000 of an estimated 200,000 received, a
    // seek to 60,000 fails. Seeking exactly to the end of the received bytes is allowed.
    if (pos > file->download->GetPartialSize() || pos > file->estimatedSize)
        return FMOD_ERR_FILE_COULDNOTSEEK;
    file->position = pos;
    return FMOD_OK;
}

// Gives 0 without a sound, which includes a hardware stream before its first playback. The kit
// counts in milliseconds, so 1500 becomes 1.5.
float AudioClip::GetLengthSec() const
{
    if (!m_Sound)
        return 0.0f;
    unsigned ms = 0;
    m_Sound->getLength(&ms, FMOD_TIMEUNIT_MS);
    return ms / 1000.0f;
}

// PCM samples count per channel: two seconds at 44,100 Hz are 88,200, in mono and stereo alike.
unsigned AudioClip::GetSampleCount() const
{
    if (!m_Sound)
        return 0;
    unsigned samples = 0;
    m_Sound->getLength(&samples, FMOD_TIMEUNIT_PCM);
    return samples;
}

// Expects the extension without its dot, in any letter case. The numbers are the kit's sound
// types, as stored in m_Type; 0 means the extension is not known.
int AudioClip::GetFormatFromExtension(const std::string& extension)
{
    std::string ext = extension;
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (ext == "ogg")
        return 14;
    if (ext == "mp2" || ext == "mp3")
        return 13;
    if (ext == "wav")
        return 20;
    if (ext == "it")
        return 10;
    if (ext == "xm")
        return 21;
    if (ext == "s3m")
        return 17;
    if (ext == "mod")
        return 12;
    return 0;
}

bool AudioClip::IsFormatSupportedByPlatform(const std::string& extension)
{
    const int type = GetFormatFromExtension(extension);
    return type != 0 && type != 14;
}

void AudioClip::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // Loaded on the loading thread already.
    if (mode & kDidLoadThreaded)
        return;
    LoadSound();
}

void AudioClip::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    // The result is kept only for WasLoadedThreaded; AwakeFromLoad does not load again when its
    // mode has the threaded flag.
    m_LoadedThreaded = LoadSound();
}

// One function both reads and writes, so the order of the calls is the stored layout: moving,
// adding or removing one changes the format for both directions.
template<class TransferFunction>
void AudioClip::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    // Build targets 18 and 20 take a shorter record after the name: sample count, 3D, the bytes.
    if constexpr (requires { transfer.GetBuildTarget(); })
    {
        const int platform = transfer.GetBuildTarget().platform;
        if (platform == 18 || platform == 20)
        {
            // A local value: it is computed when writing, and what is read into it is dropped,
            // because the count comes from the sound.
            UInt32 samples = GetSampleCount();
            transfer.Transfer(samples, "m_SampleCount");
            transfer.Transfer(m_3D, "m_3D");
            if (platform == 20)
                transfer.Align();
            transfer.Transfer(m_AudioData, "m_AudioData");
            transfer.Align();
            return;
        }
    }
    const TransferMetaFlags kClipMeta = static_cast<TransferMetaFlags>(16);
    transfer.Transfer(m_Format, "m_Format", kClipMeta);
    transfer.Transfer(m_Type, "m_Type", kClipMeta);
    transfer.Transfer(m_3D, "m_3D", kClipMeta);
    transfer.Transfer(m_UseHardware, "m_UseHardware", kClipMeta);
    // Pads after the two flags, so that the load mode starts on an aligned position.
    transfer.Align();
    transfer.Transfer(m_Stream, "m_Stream", kClipMeta);

    // Load mode 2 with a resource image keeps the bytes there: the record holds {size, offset} only.
    bool inResourceImage = false;
    ResourceImage* image = nullptr;
    if constexpr (requires { transfer.GetCachedReader(); })
    {
        CachedReader& reader = transfer.GetCachedReader();
        // The image is made active just long enough to fetch its pointer. A null pointer means the
        // bytes follow in the record, even for load mode 2.
        reader.SetActiveResourceImage(kResourceImageStreamed);
        image = reader.GetActiveResourceImage();
        reader.ClearActiveResourceImage();
        inResourceImage = m_Stream == kStreamFromDisc && image;
    }
    else if constexpr (!TransferFunction::IsReading())
        inResourceImage = m_Stream == kStreamFromDisc && m_StreamingInfo.size != 0;
    if (inResourceImage)
    {
        UInt32 size = static_cast<UInt32>(m_StreamingInfo.size);
        UInt32 offset = static_cast<UInt32>(m_StreamingInfo.offset);
        transfer.Transfer(size, "size");
        transfer.Transfer(offset, "offset");
        if (transfer.IsReading())
        {
            m_StreamingInfo.size = size;
            m_StreamingInfo.offset = offset;
            // image cannot be null here: when reading, inResourceImage is set only if an image was
            // found.
            m_StreamingInfo.path = image->path;
            m_AudioData.clear();
        }
        return;
    }
    transfer.Transfer(m_AudioData, "m_AudioData");
    transfer.Align();

    if (transfer.IsReading())
    {
        // Guards against damaged records: a load mode of 5, say, is logged and becomes 0.
        if (m_Stream < kDecompressOnLoad || m_Stream > kStreamFromDisc)
        {
            ErrorString(Format("AudioClip '%s': unknown load mode %d; decompressing on load", GetName(), m_Stream));
            m_Stream = kDecompressOnLoad;
        }
        // Out-of-range types and formats fall back to 0, "unknown", so GetSoundProps takes them
        // from the sound the kit opens.
        if (m_Type < 0 || m_Type > 30)
            m_Type = 0;
        if (m_Format < 0 || m_Format > 10)
            m_Format = 0;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AudioClip)

void RegisterClass_AudioClip()
{
    RegisterInitializeClassCallback(kAudioClipClassID, &RegisterClassWithSuper<AudioClip>, nullptr, nullptr, nullptr);
}
