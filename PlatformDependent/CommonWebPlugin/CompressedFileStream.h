// The LZMA decoding stage of "VeltoWeb" payloads: the 13-byte header, then liblzma's raw LZMA1 decoder into
// a 256 KiB output buffer whose pieces go to the concrete kind. One 8 MiB dictionary buffer is shared by
// the decoders of the process, one at a time.
#pragma once

#include <lzma.h>

#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/LzmaAloneHeader.h"

class CompressedFileStream : public FileStream
{
public:
    enum
    {
        kOutputBufferSize = 262144,
        kSharedDictionarySize = 8388608,
        // Larger dictionaries are refused: a hostile header must not reserve gigabytes.
        kMaxDictionarySize = 64 << 20,
    };

    CompressedFileStream() = default;
    ~CompressedFileStream() override;

    void Feed(const uint8_t* data, size_t length) override;
    void Finish() override;
    void Abort() override;
    // The decoded size from the header; for a stream ending with its end marker, unknown until it ends.
    uint64_t GetTotalSize() const override { return m_TotalSize.load(std::memory_order_acquire); }
    uint64_t GetProcessedBytes() const override { return m_ProcessedBytes.load(std::memory_order_acquire); }
    bool HasEnded() const { return m_Ended; }

protected:
    // A decoded piece at payload position GetProcessedBytes(); false (with an error set) stops decoding.
    virtual bool ProcessDecompressedData(const uint8_t* data, size_t count) = 0;
    // Called once when an end-marker stream ends (the total size is now known).
    virtual void OnDecodingEnded() {}

    bool IsInitialized() const { return m_Initialized; }

private:
    bool DecodeHeader(const uint8_t* data, size_t length);
    void Decompress(const uint8_t* data, size_t length);
    void FreeDecoder();

    bool m_Initialized = false;
    bool m_Ended = false;
    bool m_SizeKnown = false;
    lzma_stream m_Lzma = LZMA_STREAM_INIT;
    std::atomic<uint64_t> m_TotalSize {0};
    std::atomic<uint64_t> m_ProcessedBytes {0};
    uint8_t* m_Output = nullptr;
};

// The shared dictionary buffer is made on first use; runtime clean-up frees it.
void CleanupSharedLzmaDictionary();
bool IsSharedLzmaDictionaryInUse();
