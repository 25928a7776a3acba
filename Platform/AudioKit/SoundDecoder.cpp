// libsndfile decoding over byte sources (memory, file parts, file callbacks) and the PCM-callback
// decoder of user sounds.
#include "Platform/AudioKit/SoundDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Platform/AudioKit/KitMemory.h"

namespace FMOD
{
namespace
{
// Turns encoded or callback-supplied audio into interleaved float frames that can be read from a
// chosen frame. OpenEncoded picks one ByteSource, hands ownership of it to an SndfileDecoder, and
// libsndfile then pulls bytes through the Io functions, which keep the read position in the source
// itself. OpenUserPCM instead builds a UserDecoder, which asks the host for PCM and converts it
// without libsndfile. Both decoders remember the next frame they expect, so sequential reads run
// straight on and only a jump costs a seek. Open must succeed before Read is used, and the two
// factory functions hand out a decoder only after that.
constexpr int kMaxChannels = 16;
// Both limits apply to raw descriptions, to what libsndfile reports and to user PCM, so a decoder
// that opened has 1 to 16 channels and a rate of 1 to 384000.
constexpr int kMaxRate = 384000;

// A seekable run of bytes libsndfile reads through its virtual IO.
class ByteSource
{
public:
    // Sources are owned through unique_ptr<ByteSource>, so the destructor must be virtual for the
    // file and callback sources to close their handles.
    virtual ~ByteSource() = default;
    virtual sf_count_t Length() = 0;
    // Answers the number of bytes copied, which may be short. Zero stands for the end of the data
    // and for a failure alike; there is no separate error path.
    virtual size_t ReadAt(sf_count_t pos, void* buffer, size_t bytes) = 0;
    // The cursor of the Io functions below. ReadAt takes an explicit position and leaves this
    // alone, and the cursor may lie past the end.
    sf_count_t m_Position = 0;
};

class MemorySource : public ByteSource
{
public:
    MemorySource(const unsigned char* data, size_t length, bool borrow)
    {
        // With borrow set no copy is made, so the caller's buffer must outlive the decoder that
        // owns this source.
        if (borrow)
        {
            m_Data = data;
        }
        else
        {
            m_Copy.assign(data, data + length);
            // Taken only after the assign, which is what allocates the buffer being pointed to.
            m_Data = m_Copy.data();
        }
        m_Length = length;
    }
    sf_count_t Length() override { return sf_count_t(m_Length); }
    size_t ReadAt(sf_count_t pos, void* buffer, size_t bytes) override
    {
        // This check also keeps the subtraction below from wrapping. With 100 bytes, a read of 64
        // at position 90 copies 10, and one at position 100 answers 0.
        if (pos < 0 || size_t(pos) >= m_Length)
            return 0;
        const size_t n = std::min(bytes, m_Length - size_t(pos));
        std::memcpy(buffer, m_Data + pos, n);
        return n;
    }

private:
    KitVector<unsigned char, FMOD_MEMORY_STREAM_FILE> m_Copy;
    const unsigned char* m_Data = nullptr;
    size_t m_Length = 0;
};

class FileSource : public ByteSource
{
public:
    ~FileSource() override
    {
        if (m_File)
            std::fclose(m_File);
    }
    // Measures the file by seeking to its end, then narrows it to the requested part. On failure
    // m_File may stay open; the destructor closes it.
    bool Open(const std::string& path, uint64_t offset, uint64_t length)
    {
        m_File = std::fopen(path.c_str(), "rb");
        if (!m_File || std::fseek(m_File, 0, SEEK_END) != 0)
            return false;
        const long end = std::ftell(m_File);
        // An offset equal to the file size passes and gives an empty part. Refusing larger ones
        // keeps the subtraction below from wrapping.
        if (end < 0 || offset > uint64_t(end))
            return false;
        m_Offset = offset;
        const uint64_t available = uint64_t(end) - offset;
        // A length that runs past the end is cut to fit. In a 1000-byte file with offset 900, a
        // length of 500 gives 100 bytes, and so does a length of 0.
        m_Length = length == 0 ? available : std::min(length, available);
        return true;
    }
    sf_count_t Length() override { return sf_count_t(m_Length); }
    size_t ReadAt(sf_count_t pos, void* buffer, size_t bytes) override
    {
        if (pos < 0 || uint64_t(pos) >= m_Length)
            return 0;
        const size_t n = size_t(std::min<uint64_t>(bytes, m_Length - uint64_t(pos)));
        // Positions count from the start of the part, so the part's offset is added before every
        // read. Offset 900 and position 20 seek to byte 920.
        if (std::fseek(m_File, long(m_Offset + uint64_t(pos)), SEEK_SET) != 0)
            return 0;
        return std::fread(buffer, 1, n, m_File);
    }

private:
    FILE* m_File = nullptr;
    uint64_t m_Offset = 0;
    uint64_t m_Length = 0;
};

// The host's file callbacks (a download, for instance).
class CallbackSource : public ByteSource
{
public:
    ~CallbackSource() override
    {
        // m_Open is set only after useropen succeeded, so a handle that was never opened is never
        // closed.
        if (m_Open && m_Info.userclose)
            m_Info.userclose(m_Handle, m_UserData);
    }
    FMOD_RESULT Open(const FMOD_CREATESOUNDEXINFO& info, const char* name)
    {
        // Kept by value because the read, seek and close callbacks are needed long after Open
        // returns.
        m_Info = info;
        // Open and read are required. Seek and close may be null, and their uses check for that.
        if (!info.useropen || !info.userread)
            return FMOD_ERR_INVALID_PARAM;
        unsigned size = 0;
        const FMOD_RESULT result = info.useropen(name, 0, &size, &m_Handle, &m_UserData);
        if (result != FMOD_OK)
            return result;
        m_Open = true;
        m_Length = size;
        return FMOD_OK;
    }
    sf_count_t Length() override { return sf_count_t(m_Length); }
    size_t ReadAt(sf_count_t pos, void* buffer, size_t bytes) override
    {
        // The seek callback takes an unsigned position, so offsets beyond 32 bits cannot be
        // expressed.
        if (pos < 0 || pos > 0xFFFFFFFFll)
            return 0;
        // A read that continues where the last one ended skips the seek. The first read always
        // enters here, since the position starts at -1, and a failed seek leaves the known
        // position unchanged.
        if (pos != m_CallbackPosition)
        {
            // Without a seek callback only a plain read from the start works.
            const bool atStart = m_CallbackPosition < 0 && pos == 0;
            if (m_Info.userseek ? m_Info.userseek(m_Handle, unsigned(pos), m_UserData) != FMOD_OK : !atStart)
                return 0;
            m_CallbackPosition = pos;
        }
        unsigned got = 0;
        const FMOD_RESULT result =
            m_Info.userread(m_Handle, buffer, unsigned(std::min<size_t>(bytes, 0x7FFFFFFF)), &got, m_UserData);
        // End of file is not an error here: the host may deliver the last bytes together with that
        // code, and they must still be counted.
        if (result != FMOD_OK && result != FMOD_ERR_FILE_EOF)
            return 0;
        // The count comes from the host, so it is capped at what was asked for. Otherwise the
        // position and the answer could run past the buffer's real content.
        got = std::min<unsigned>(got, unsigned(std::min<size_t>(bytes, 0x7FFFFFFF)));
        m_CallbackPosition += got;
        return got;
    }

private:
    FMOD_CREATESOUNDEXINFO m_Info{};
    void* m_Handle = nullptr;
    void* m_UserData = nullptr;
    bool m_Open = false;
    uint64_t m_Length = 0;
    // Unknown until the first read: a handle may be reused, so the kit seeks before reading.
    sf_count_t m_CallbackPosition = -1;
};

sf_count_t IoLength(void* user) { return static_cast<ByteSource*>(user)->Length(); }
sf_count_t IoTell(void* user) { return static_cast<ByteSource*>(user)->m_Position; }
// Resolves the three seek origins to an absolute position. A negative target is refused with the
// cursor unmoved, while one past the end is accepted and later reads there give 0. With 1000
// bytes, SEEK_END and -128 lead to 872.
sf_count_t IoSeek(sf_count_t offset, int whence, void* user)
{
    ByteSource* source = static_cast<ByteSource*>(user);
    sf_count_t target = offset;
    if (whence == SEEK_CUR)
        target = source->m_Position + offset;
    else if (whence == SEEK_END)
        target = source->Length() + offset;
    if (target < 0)
        return -1;
    source->m_Position = target;
    return target;
}
sf_count_t IoRead(void* buffer, sf_count_t count, void* user)
{
    ByteSource* source = static_cast<ByteSource*>(user);
    if (count <= 0)
        return 0;
    const size_t n = source->ReadAt(source->m_Position, buffer, size_t(count));
    // Moves by the bytes delivered, not by those requested, so IoTell stays right after a short
    // read.
    source->m_Position += sf_count_t(n);
    return sf_count_t(n);
}

// Looks only at the container part of the format. An unlisted container becomes UNKNOWN, which
// does not stop the file from being decoded.
FMOD_SOUND_TYPE TypeFromMajor(int major)
{
    switch (major)
    {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64: return FMOD_SOUND_TYPE_WAV;
    case SF_FORMAT_AIFF: return FMOD_SOUND_TYPE_AIFF;
    case SF_FORMAT_OGG: return FMOD_SOUND_TYPE_OGGVORBIS;
    case SF_FORMAT_FLAC: return FMOD_SOUND_TYPE_FLAC;
    case SF_FORMAT_RAW: return FMOD_SOUND_TYPE_RAW;
#ifdef SF_FORMAT_MPEG
    case SF_FORMAT_MPEG: return FMOD_SOUND_TYPE_MPEG;
#endif
    default: return FMOD_SOUND_TYPE_UNKNOWN;
    }
}

// Fills in what is reported about the source's samples; Read delivers float whatever is chosen
// here. Double is reported as 32-bit float, and unsigned 8-bit as PCM8.
void FormatFromSubtype(int subtype, FMOD_SOUND_FORMAT* format, int* bits)
{
    switch (subtype)
    {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8: *format = FMOD_SOUND_FORMAT_PCM8; *bits = 8; return;
    case SF_FORMAT_PCM_24: *format = FMOD_SOUND_FORMAT_PCM24; *bits = 24; return;
    case SF_FORMAT_PCM_32: *format = FMOD_SOUND_FORMAT_PCM32; *bits = 32; return;
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE: *format = FMOD_SOUND_FORMAT_PCMFLOAT; *bits = 32; return;
    default: *format = FMOD_SOUND_FORMAT_PCM16; *bits = 16; return; // PCM_16 and compressed data
    }
}

// Zero marks a format that cannot be read as headerless PCM, and Open turns it into an invalid
// parameter.
int RawSubtype(FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8: return SF_FORMAT_PCM_S8;
    case FMOD_SOUND_FORMAT_PCM16: return SF_FORMAT_PCM_16;
    case FMOD_SOUND_FORMAT_PCM24: return SF_FORMAT_PCM_24;
    case FMOD_SOUND_FORMAT_PCM32: return SF_FORMAT_PCM_32;
    case FMOD_SOUND_FORMAT_PCMFLOAT: return SF_FORMAT_FLOAT;
    default: return 0;
    }
}

class SndfileDecoder : public SoundDecoder
{
public:
    ~SndfileDecoder() override
    {
        // The destructor body runs before the members are destroyed, so the source is still alive
        // while libsndfile closes.
        if (m_File)
            sf_close(m_File);
    }

    FMOD_RESULT Open(std::unique_ptr<ByteSource> source, const EncodedSource& desc)
    {
        // Stored first because libsndfile keeps the raw pointer as its user data, so the source
        // must live as long as m_File.
        m_Source = std::move(source);
        SF_INFO info{};
        if (desc.raw)
        {
            const int subtype = RawSubtype(desc.rawFormat);
            if (subtype == 0 || desc.rawChannels < 1 || desc.rawChannels > kMaxChannels || desc.rawRate < 1 ||
                desc.rawRate > kMaxRate)
                return FMOD_ERR_INVALID_PARAM;
            // Headerless data says nothing about itself, so libsndfile needs these three fields
            // filled in. For other data they stay zero and the open call fills them from the
            // header.
            info.format = SF_FORMAT_RAW | subtype;
            info.channels = desc.rawChannels;
            info.samplerate = desc.rawRate;
        }
        SF_VIRTUAL_IO io{};
        io.get_filelen = IoLength;
        io.seek = IoSeek;
        io.read = IoRead;
        io.tell = IoTell;
        m_File = sf_open_virtual(&io, SFM_READ, &info, m_Source.get());
        if (!m_File)
            return FMOD_ERR_FORMAT;
        // The header is untrusted input, so its values are checked before they are stored. The
        // opened m_File is left to the destructor.
        if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate < 1 || info.samplerate > kMaxRate)
            return FMOD_ERR_FORMAT;
        m_Channels = info.channels;
        m_SampleRate = info.samplerate;
        // A count of zero or less, or SF_COUNT_MAX, means libsndfile gave no usable length.
        m_Frames = info.frames > 0 && info.frames < SF_COUNT_MAX ? uint64_t(info.frames) : kUnknownLength;
        m_Type = TypeFromMajor(info.format & SF_FORMAT_TYPEMASK);
        FormatFromSubtype(info.format & SF_FORMAT_SUBMASK, &m_Format, &m_Bits);
        m_Seekable = info.seekable != 0;
        return FMOD_OK;
    }

    unsigned Read(uint64_t start, float* out, unsigned frames) override
    {
        // m_Next is the frame libsndfile will deliver next. A jump needs a seekable source and
        // otherwise reads nothing, leaving m_Next as it was.
        if (start != m_Next)
        {
            if (!m_Seekable || sf_seek(m_File, sf_count_t(start), SEEK_SET) < 0)
                return 0;
            m_Next = start;
        }
        // Counts in frames, not samples, so out must hold frames times m_Channels floats.
        const sf_count_t got = sf_readf_float(m_File, out, frames);
        if (got <= 0)
            return 0;
        m_Next += uint64_t(got);
        return unsigned(got);
    }

private:
    std::unique_ptr<ByteSource> m_Source;
    SNDFILE* m_File = nullptr;
    uint64_t m_Next = 0;
    bool m_Seekable = false;
};

// Converts the PCM a user callback delivers to float.
void ConvertToFloat(const unsigned char* in, FMOD_SOUND_FORMAT format, size_t samples, float* out)
{
    for (size_t i = 0; i < samples; ++i)
    {
        switch (format)
        {
        // PCM8 is signed here: -128 becomes -1.0 and 64 becomes 0.5.
        case FMOD_SOUND_FORMAT_PCM8: out[i] = float(int8_t(in[i])) / 128.0f; break;
        case FMOD_SOUND_FORMAT_PCM16:
        {
            int16_t v;
            // Copied bytewise because the buffer carries no alignment promise for wider types.
            std::memcpy(&v, in + i * 2, 2);
            out[i] = float(v) / 32768.0f;
            break;
        }
        case FMOD_SOUND_FORMAT_PCM24:
        {
            const unsigned char* p = in + i * 3;
            // The three little-endian bytes go into the top of the word, and the arithmetic shift
            // back then extends the sign. Bytes 00 00 80 give -8388608, hence -1.0; bytes 00 00 40
            // give 4194304, hence 0.5.
            int32_t v = int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8;
            out[i] = float(v) / 8388608.0f;
            break;
        }
        case FMOD_SOUND_FORMAT_PCM32:
        {
            int32_t v;
            std::memcpy(&v, in + i * 4, 4);
            out[i] = float(double(v) / 2147483648.0);
            break;
        }
        // Only PCMFLOAT gets here, as UserDecoder::Open refuses formats without a sample size. The
        // samples are copied unscaled.
        default: std::memcpy(out + i, in + i * 4, 4); break;
        }
    }
}

class UserDecoder : public SoundDecoder
{
public:
    FMOD_RESULT Open(const FMOD_CREATESOUNDEXINFO& info, FMOD_SOUND* handle)
    {
        const int bytes = BytesPerSample(info.format);
        // The set-position callback is optional and so is not checked.
        if (!info.pcmreadcallback || bytes == 0 || info.numchannels < 1 || info.numchannels > kMaxChannels ||
            info.defaultfrequency < 1 || info.defaultfrequency > kMaxRate)
            return FMOD_ERR_INVALID_PARAM;
        m_Read = info.pcmreadcallback;
        m_SetPosition = info.pcmsetposcallback;
        m_Handle = handle;
        m_Channels = info.numchannels;
        m_SampleRate = info.defaultfrequency;
        m_Format = info.format;
        m_Bits = bytes * 8;
        m_Type = FMOD_SOUND_TYPE_USER;
        const uint64_t frameBytes = uint64_t(bytes) * uint64_t(m_Channels);
        // The length is in bytes, and a trailing partial frame is dropped. For 16-bit stereo a
        // frame is 4 bytes, so 176400 bytes make 44100 frames.
        m_Frames = info.length == 0 ? kUnknownLength : info.length / frameBytes;
        return FMOD_OK;
    }

    unsigned Read(uint64_t start, float* out, unsigned frames) override
    {
        // The host hears of a jump only through the set-position callback, which takes a 32-bit
        // frame number. Reads that follow on from each other never call it.
        if (start != m_Next)
        {
            if (m_SetPosition && start <= 0xFFFFFFFFu)
                m_SetPosition(m_Handle, 0, unsigned(start), FMOD_TIMEUNIT_PCM);
            m_Next = start;
        }
        if (m_Frames != kUnknownLength)
            frames = unsigned(std::min<uint64_t>(frames, m_Frames > start ? m_Frames - start : 0));
        if (frames == 0)
            return 0;
        const size_t samples = size_t(frames) * size_t(m_Channels);
        // Zeroed each time, so whatever the callback leaves unwritten plays as silence. The full
        // frame count is reported either way.
        m_Bytes.assign(samples * size_t(m_Bits / 8), 0);
        m_Read(m_Handle, m_Bytes.data(), unsigned(m_Bytes.size()));
        ConvertToFloat(m_Bytes.data(), m_Format, samples, out);
        m_Next += frames;
        return frames;
    }

private:
    FMOD_SOUND_PCMREADCALLBACK m_Read = nullptr;
    FMOD_SOUND_PCMSETPOSCALLBACK m_SetPosition = nullptr;
    FMOD_SOUND* m_Handle = nullptr;
    uint64_t m_Next = 0;
    KitVector<unsigned char, FMOD_MEMORY_STREAM_DECODE> m_Bytes;
};
} // namespace

// Zero means the format has no fixed sample size, which UserDecoder::Open uses to refuse it.
int BytesPerSample(FMOD_SOUND_FORMAT format)
{
    switch (format)
    {
    case FMOD_SOUND_FORMAT_PCM8: return 1;
    case FMOD_SOUND_FORMAT_PCM16: return 2;
    case FMOD_SOUND_FORMAT_PCM24: return 3;
    case FMOD_SOUND_FORMAT_PCM32:
    case FMOD_SOUND_FORMAT_PCMFLOAT: return 4;
    default: return 0;
    }
}

// When several sources are filled in, callbacks win over memory and memory over the path. The
// decoder pointer is written only on success.
FMOD_RESULT OpenEncoded(const EncodedSource& source, std::unique_ptr<SoundDecoder>* decoder)
{
    std::unique_ptr<ByteSource> bytes;
    if (source.callbacks)
    {
        auto callback = std::make_unique<CallbackSource>();
        const FMOD_RESULT result = callback->Open(*source.callbacks, source.callbackName);
        if (result != FMOD_OK)
            return result;
        bytes = std::move(callback);
    }
    else if (source.memory)
    {
        if (source.memoryLength == 0)
            return FMOD_ERR_INVALID_PARAM;
        bytes = std::make_unique<MemorySource>(source.memory, source.memoryLength, source.borrow);
    }
    else
    {
        auto file = std::make_unique<FileSource>();
        // Every failure to open the file, including an offset past its end, is reported as not
        // found.
        if (source.path.empty() || !file->Open(source.path, source.offset, source.length))
            return FMOD_ERR_FILE_NOTFOUND;
        bytes = std::move(file);
    }
    auto result = std::make_unique<SndfileDecoder>();
    // The source moves into the decoder, so a failed open destroys both together and closes the
    // file or host handle.
    const FMOD_RESULT opened = result->Open(std::move(bytes), source);
    if (opened != FMOD_OK)
        return opened;
    *decoder = std::move(result);
    return FMOD_OK;
}

// The callbacks and the handle are copied out of info, so info itself need not outlive the call.
FMOD_RESULT OpenUserPCM(const FMOD_CREATESOUNDEXINFO& info, FMOD_SOUND* handle,
                        std::unique_ptr<SoundDecoder>* decoder)
{
    auto result = std::make_unique<UserDecoder>();
    const FMOD_RESULT opened = result->Open(info, handle);
    if (opened != FMOD_OK)
        return opened;
    *decoder = std::move(result);
    return FMOD_OK;
}
} // namespace FMOD
