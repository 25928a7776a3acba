// Sounds: creation from memory, files, file callbacks or PCM callbacks; decoded whole (samples) or
// decoded while playing (streams).
#include <algorithm>
#include <cstring>

#include "Platform/AudioKit/KitInternal.h"
#include "Platform/AudioKit/SoundDecoder.h"

namespace FMOD
{
namespace
{
// Decoding stops here: 64 M samples (256 MB of floats) is far beyond any sound a game ships, and
// a corrupt length field must not turn into a huge allocation.
constexpr uint64_t kMaxDecodedSamples = uint64_t(64) << 20;
// Frames asked of a decoder at a time, and the capacity of a stream's window: 4096 stereo frames
// are 8192 floats, about 93 ms at 44100 Hz.
constexpr unsigned kWindowFrames = 4096;

SoundImpl* Impl(Sound* sound) { return static_cast<SoundImpl*>(sound); }

// A file name given as UTF-16 (zero-terminated), as UTF-8.
std::string Utf16ToUtf8(const char* data)
{
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(data);
    // Gives up after 65536 bytes when no terminator turns up.
    for (size_t i = 0; i < 65536; i += 2)
    {
        // Put together from single bytes, low byte first, so the name needs no 16-bit alignment
        // and the host's byte order does not matter.
        uint32_t c = uint32_t(p[i]) | uint32_t(p[i + 1]) << 8;
        if (c == 0)
            break;
        if (c >= 0xD800 && c < 0xDC00)
        {
            // Characters above 0xFFFF come as two units: D83D DE00 gives 0x10000 + 0xF400 + 0x200
            // = 0x1F600. If the second unit is not a low surrogate, conversion ends and the part
            // before it is returned.
            const uint32_t low = uint32_t(p[i + 2]) | uint32_t(p[i + 3]) << 8;
            if (low < 0xDC00 || low >= 0xE000)
                break;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        if (c < 0x80)
            out += char(c);
        else if (c < 0x800)
        {
            // Two bytes carry 5 and 6 bits: 0xE9 becomes C3 A9. The longer forms below add 6 bits
            // per extra byte.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
        else
        {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Picks where the data comes from, and the order of the tests decides when several apply: user PCM
// beats file callbacks, which beat memory, which beats a path. Raw settings are added to whichever
// encoded source was chosen.
FMOD_RESULT OpenDecoder(const char* name_or_data, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO& info,
                        SoundImpl* sound, std::unique_ptr<SoundDecoder>* decoder)
{
    if (mode & FMOD_OPENUSER)
        return OpenUserPCM(info, sound->AsHandle(), decoder);
    EncodedSource source;
    if (info.useropen)
    {
        source.callbacks = &info;
        // Handed on without a check, so with callbacks the name may be null.
        source.callbackName = name_or_data;
    }
    else if (mode & (FMOD_OPENMEMORY | FMOD_OPENMEMORY_POINT))
    {
        if (!name_or_data || info.length == 0)
            return FMOD_ERR_INVALID_PARAM;
        source.memory = reinterpret_cast<const unsigned char*>(name_or_data);
        source.memoryLength = info.length;
        // With FMOD_OPENMEMORY_POINT the caller's bytes can be used in place, so they must stay
        // valid as long as the sound does.
        source.borrow = (mode & FMOD_OPENMEMORY_POINT) != 0;
    }
    else
    {
        if (!name_or_data)
            return FMOD_ERR_INVALID_PARAM;
        source.path = (mode & FMOD_UNICODE) ? Utf16ToUtf8(name_or_data) : std::string(name_or_data);
        source.offset = info.fileoffset;
        // Zero is let through here, unlike for memory, where the size cannot be found any other
        // way.
        source.length = info.length;
    }
    if (mode & FMOD_OPENRAW)
    {
        // Raw data has no header, so channels, rate and format must come from the caller.
        source.raw = true;
        source.rawChannels = info.numchannels;
        source.rawRate = info.defaultfrequency;
        source.rawFormat = info.format;
    }
    return OpenEncoded(source, decoder);
}

// Appends chunks to m_Samples until the decoder has no more. The length stored at the end counts
// the frames that really arrived, so a file shorter than it announces still gets a true length.
FMOD_RESULT DecodeWhole(SoundDecoder& decoder, SoundImpl& sound)
{
    const size_t channels = size_t(decoder.m_Channels);
    if (decoder.m_Frames == SoundDecoder::kUnknownLength && decoder.m_Type == FMOD_SOUND_TYPE_USER)
        return FMOD_ERR_INVALID_PARAM; // an endless user sound can only stream
    if (decoder.m_Frames != SoundDecoder::kUnknownLength)
    {
        // Tested before the reserve, so an oversized announced length fails without allocating.
        // For stereo the limit is 33554432 frames.
        if (decoder.m_Frames * channels > kMaxDecodedSamples)
            return FMOD_ERR_MEMORY;
        sound.m_Samples.reserve(size_t(decoder.m_Frames) * channels);
    }
    std::vector<float> chunk(size_t(kWindowFrames) * channels);
    uint64_t frames = 0;
    for (;;)
    {
        unsigned want = kWindowFrames;
        // Trims the last read to the announced length: 10000 frames are read as 4096, 4096 and
        // 1808, and then want is 0 and the loop ends.
        if (decoder.m_Frames != SoundDecoder::kUnknownLength)
            want = unsigned(std::min<uint64_t>(want, decoder.m_Frames - frames));
        const unsigned got = want ? decoder.Read(frames, chunk.data(), want) : 0;
        if (got == 0)
            break;
        // Needed as well as the early test, because a source of unknown length shows its size only
        // while it is being read.
        if ((frames + got) * channels > kMaxDecodedSamples)
            return FMOD_ERR_MEMORY;
        sound.m_Samples.insert(sound.m_Samples.end(), chunk.begin(), chunk.begin() + size_t(got) * channels);
        frames += got;
    }
    sound.m_LengthFrames = frames;
    return FMOD_OK;
}
} // namespace

// Copies one frame to out, which must hold m_Channels floats, and returns false past the end.
// Decoded sounds index m_Samples directly. Streams serve frames from m_WindowStart up to, but not
// including, m_WindowStart + m_WindowFrames and read from the decoder only on a miss. As a miss
// rewrites the window, two threads must not fetch from one stream at once.
bool SoundImpl::FetchFrame(uint64_t index, float* out)
{
    const size_t channels = size_t(m_Channels);
    if (!m_Decoder)
    {
        if (index >= m_LengthFrames)
            return false;
        std::memcpy(out, &m_Samples[size_t(index) * channels], channels * sizeof(float));
        return true;
    }
    if (index < m_WindowStart || index >= m_WindowStart + m_WindowFrames)
    {
        // Leaves the window as it is, so the last frames can still be fetched after a try past the
        // end.
        if (m_LengthFrames != kEndless && index >= m_LengthFrames)
            return false;
        m_Window.resize(size_t(kWindowFrames) * channels);
        // The test for a filled window matters: on a new stream frame 0 would otherwise count as
        // playing on, with no last frame to keep.
        if (m_WindowFrames > 0 && index == m_WindowStart + m_WindowFrames)
        {
            // Playing on: keep the last frame (the resampler still needs it) and read on without
            // seeking, which matters for sources that can only read forwards.
            std::memmove(m_Window.data(), &m_Window[size_t(m_WindowFrames - 1) * channels], channels * sizeof(float));
            // Slot 0 holds the kept frame, so one frame less is read: after a window of 0 to 4095,
            // asking for 4096 gives 4095 to 8190.
            const unsigned got = m_Decoder->Read(index, &m_Window[channels], kWindowFrames - 1);
            m_WindowStart = index - 1;
            m_WindowFrames = 1 + uint64_t(got);
        }
        else
        {
            // A jump, or reading backwards: the window then ends just past the wanted frame.
            uint64_t start = index;
            // Going backwards, the window ends one frame after the wanted one, so the frames asked
            // for next are already there: 10000 loads 5906 to 10001. Near the beginning it starts
            // at 0, as the subtraction would wrap. A forward jump starts at the wanted frame.
            if (m_WindowFrames > 0 && index < m_WindowStart)
                start = index + 2 > kWindowFrames ? index + 2 - kWindowFrames : 0;
            m_WindowStart = start;
            m_WindowFrames = m_Decoder->Read(start, m_Window.data(), kWindowFrames);
        }
        // A decoder may deliver less than asked, even nothing; a frame it did not reach counts as
        // past the end.
        if (index >= m_WindowStart + m_WindowFrames)
            return false;
    }
    std::memcpy(out, &m_Window[size_t(index - m_WindowStart) * channels], channels * sizeof(float));
    return true;
}

// Checks, opens and decodes first, and puts the sound on the system's list only when it is
// complete. Until then the unique_ptr owns it, so each early return frees it and leaves *result
// null.
FMOD_RESULT CreateSoundImpl(SystemImpl* system, const char* name_or_data, FMOD_MODE mode,
                            FMOD_CREATESOUNDEXINFO* exinfo, Sound** result)
{
    if (!result)
        return FMOD_ERR_INVALID_PARAM;
    *result = nullptr;
    {
        std::lock_guard<SystemLock> lock(system->m_Lock);
        if (!system->m_Initialized)
            return FMOD_ERR_UNINITIALIZED;
    }
    // Zeroed, so without exinfo there are no callbacks, no length and no default frequency to act
    // on.
    FMOD_CREATESOUNDEXINFO info{};
    if (exinfo)
        info = *exinfo;
    // No hardware decoder stands behind the platform audio-queue type here: a caller that asks for it
    // gets the unsupported-format answer and falls back to a software codec.
    if (info.suggestedsoundtype == FMOD_SOUND_TYPE_AUDIOQUEUE)
        return FMOD_ERR_FORMAT;

    // Decoding happens outside the system lock so the mixer never waits for it.
    auto sound = std::make_unique<SoundImpl>();
    // Set before OpenDecoder, which passes the sound's handle to the user PCM decoder: calls on
    // that handle need m_System for its lock.
    sound->m_System = system;
    sound->m_UserData = info.userdata;
    std::unique_ptr<SoundDecoder> decoder;
    FMOD_RESULT opened = OpenDecoder(name_or_data, mode, info, sound.get(), &decoder);
    if (opened != FMOD_OK)
        return opened;
    sound->m_Channels = decoder->m_Channels;
    sound->m_Frequency = float(decoder->m_SampleRate);
    // Changes the playing speed, not the data: a 22050 Hz file given 44100 plays twice as fast.
    // User and raw sounds are left out because the value already went to their decoder.
    if (info.defaultfrequency > 0 && !(mode & (FMOD_OPENUSER | FMOD_OPENRAW)))
        sound->m_Frequency = float(info.defaultfrequency);
    sound->m_Type = decoder->m_Type;
    sound->m_Format = decoder->m_Format;
    sound->m_Bits = decoder->m_Bits;
    FMOD_MODE stored = mode;
    // Missing flags are filled in, so the stored mode names both a dimension and a loop kind.
    if (!(stored & (FMOD_2D | FMOD_3D)))
        stored |= FMOD_2D;
    if (!(stored & (FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI)))
        stored |= FMOD_LOOP_OFF;
    sound->m_Mode = stored;

    if (mode & FMOD_CREATESTREAM)
    {
        // The two classes each have their own constant for an unknown length, so it is translated
        // here.
        sound->m_LengthFrames = decoder->m_Frames == SoundDecoder::kUnknownLength ? SoundImpl::kEndless : decoder->m_Frames;
        // Holding a decoder is what makes FetchFrame treat the sound as a stream; in the other
        // branch the decoder goes away when this function returns.
        sound->m_Decoder = std::move(decoder);
    }
    else
    {
        const FMOD_RESULT decoded = DecodeWhole(*decoder, *sound);
        if (decoded != FMOD_OK)
            return decoded;
    }

    std::lock_guard<SystemLock> lock(system->m_Lock);
    // Asked again because the lock was free during decoding and the system may have been closed
    // meanwhile.
    if (!system->m_Initialized)
        return FMOD_ERR_UNINITIALIZED;
    // Listed before ownership is released, so if push_back throws, the unique_ptr still deletes
    // the sound.
    system->m_Sounds.push_back(sound.get());
    *result = sound.release();
    return FMOD_OK;
}

FMOD_RESULT Sound::release()
{
    SoundImpl* self = Impl(this);
    SystemImpl* system = self->m_System;
    std::lock_guard<SystemLock> lock(system->m_Lock);
    // Voices playing this sound are freed before the delete, so none is left pointing at it. The
    // one lock spans both steps, which keeps the mixer from running in between.
    for (size_t slot = 0; slot < system->m_Voices.size(); ++slot)
        if (system->m_Voices[slot].m_InUse && system->m_Voices[slot].m_Sound == self)
            system->FreeVoice(int(slot));
    auto& sounds = system->m_Sounds;
    sounds.erase(std::remove(sounds.begin(), sounds.end(), self), sounds.end());
    delete self;
    return FMOD_OK;
}

FMOD_RESULT Sound::getFormat(FMOD_SOUND_TYPE* type, FMOD_SOUND_FORMAT* format, int* channels, int* bits)
{
    SoundImpl* self = Impl(this);
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    if (type)
        *type = self->m_Type;
    if (format)
        *format = self->m_Format;
    if (channels)
        *channels = self->m_Channels;
    if (bits)
        *bits = self->m_Bits;
    return FMOD_OK;
}

FMOD_RESULT Sound::getDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    SoundImpl* self = Impl(this);
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    if (frequency)
        *frequency = self->m_Frequency;
    if (volume)
        *volume = self->m_DefaultVolume;
    if (pan)
        *pan = self->m_DefaultPan;
    if (priority)
        *priority = self->m_DefaultPriority;
    return FMOD_OK;
}

FMOD_RESULT Sound::setDefaults(float frequency, float volume, float pan, int priority)
{
    SoundImpl* self = Impl(this);
    // Written as a negated comparison so NaN fails too. The self-comparisons are true only for
    // NaN, which clamp would pass on unchanged.
    if (!(frequency > 0.0f) || volume != volume || pan != pan)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    // getLength divides by this value as well, so it also alters the length in milliseconds: 88200
    // frames are 2000 ms at 44100 Hz but 1000 ms at 88200 Hz.
    self->m_Frequency = frequency;
    self->m_DefaultVolume = std::clamp(volume, 0.0f, 1.0f);
    self->m_DefaultPan = std::clamp(pan, -1.0f, 1.0f);
    self->m_DefaultPriority = std::clamp(priority, 0, 256);
    return FMOD_OK;
}

FMOD_RESULT Sound::getLength(unsigned int* length, FMOD_TIMEUNIT lengthtype)
{
    SoundImpl* self = Impl(this);
    if (!length)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    // Answers before the unit is looked at, so an endless sound reports the maximum even for a
    // unit that is otherwise refused.
    if (self->m_LengthFrames == SoundImpl::kEndless)
    {
        *length = 0xFFFFFFFFu;
        return FMOD_OK;
    }
    // Kept in 64 bits so that a result too large for the caller's 32 bits is capped below instead
    // of wrapping.
    uint64_t value;
    switch (lengthtype)
    {
    case FMOD_TIMEUNIT_PCM: value = self->m_LengthFrames; break;
    case FMOD_TIMEUNIT_MS: value = uint64_t(double(self->m_LengthFrames) * 1000.0 / self->m_Frequency); break;
    case FMOD_TIMEUNIT_PCMBYTES:
        // Counts bytes by m_Bits, not by the floats held in memory: 44100 stereo frames at 16 bits
        // give 176400.
        value = self->m_LengthFrames * uint64_t(self->m_Channels) * uint64_t(self->m_Bits / 8);
        break;
    default: return FMOD_ERR_INVALID_PARAM;
    }
    *length = unsigned(std::min<uint64_t>(value, 0xFFFFFFFFu));
    return FMOD_OK;
}

FMOD_RESULT Sound::setMode(FMOD_MODE mode)
{
    SoundImpl* self = Impl(this);
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    const FMOD_MODE loops = FMOD_LOOP_OFF | FMOD_LOOP_NORMAL | FMOD_LOOP_BIDI;
    // The loop and dimension groups are replaced separately and only when mode names one of their
    // flags; other bits in mode are ignored.
    if (mode & loops)
        self->m_Mode = (self->m_Mode & ~loops) | (mode & loops);
    // When both dimension flags are given, 3D wins, so the two are not stored together here.
    if (mode & (FMOD_2D | FMOD_3D))
        self->m_Mode = (self->m_Mode & ~(FMOD_2D | FMOD_3D)) | (mode & FMOD_3D ? FMOD_3D : FMOD_2D);
    return FMOD_OK;
}

FMOD_RESULT Sound::getMode(FMOD_MODE* mode)
{
    SoundImpl* self = Impl(this);
    if (!mode)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    *mode = self->m_Mode;
    return FMOD_OK;
}

FMOD_RESULT Sound::setUserData(void* userdata)
{
    SoundImpl* self = Impl(this);
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    // Only the pointer is kept; what it points to stays the caller's to manage.
    self->m_UserData = userdata;
    return FMOD_OK;
}

FMOD_RESULT Sound::getUserData(void** userdata)
{
    SoundImpl* self = Impl(this);
    if (!userdata)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<SystemLock> lock(self->m_System->m_Lock);
    *userdata = self->m_UserData;
    return FMOD_OK;
}
} // namespace FMOD
