// Decoders that turn a sound's source (memory, a file part, file callbacks, or PCM callbacks)
// into interleaved float frames, with random access for streams.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/AudioKit/AudioKitTypes.h"

namespace FMOD
{
class SoundDecoder
{
public:
    virtual ~SoundDecoder() = default;

    // Reads up to `frames` frames starting at frame `start`; answers how many were read.
    virtual unsigned Read(uint64_t start, float* out, unsigned frames) = 0;

    int m_Channels = 0;
    int m_SampleRate = 0;
    int m_Bits = 0;
    uint64_t m_Frames = 0; // kUnknownLength when the source does not say
    FMOD_SOUND_TYPE m_Type = FMOD_SOUND_TYPE_UNKNOWN;
    FMOD_SOUND_FORMAT m_Format = FMOD_SOUND_FORMAT_NONE;

    static constexpr uint64_t kUnknownLength = ~uint64_t(0);
};

// Where encoded bytes come from.
struct EncodedSource
{
    const unsigned char* memory = nullptr; // with memoryLength; copied unless `borrow`
    size_t memoryLength = 0;
    bool borrow = false;
    std::string path;        // a file, read from `offset`, `length` bytes (0: to the end)
    uint64_t offset = 0;
    uint64_t length = 0;
    const FMOD_CREATESOUNDEXINFO* callbacks = nullptr; // file callbacks, opened with `callbackName`
    const char* callbackName = nullptr; // handed to the open callback untouched (it may be any handle)
    bool raw = false;        // headerless PCM described by the next three
    int rawChannels = 0;
    int rawRate = 0;
    FMOD_SOUND_FORMAT rawFormat = FMOD_SOUND_FORMAT_NONE;
};

// Opens encoded audio with libsndfile. FMOD_ERR_FILE_NOTFOUND, FMOD_ERR_FORMAT (not audio, or
// implausible channel count or rate) or FMOD_ERR_INVALID_PARAM on failure.
FMOD_RESULT OpenEncoded(const EncodedSource& source, std::unique_ptr<SoundDecoder>* decoder);

// A decoder over PCM read and set-position callbacks; `handle` is what the callbacks receive.
FMOD_RESULT OpenUserPCM(const FMOD_CREATESOUNDEXINFO& info, FMOD_SOUND* handle,
                        std::unique_ptr<SoundDecoder>* decoder);

int BytesPerSample(FMOD_SOUND_FORMAT format);
} // namespace FMOD
