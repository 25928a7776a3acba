/*
 * Decodes a payload fed in chunks and hands each decoded piece to the derived class. The first
 * Feed must carry the whole header, as no partial header is kept; DecodeHeader sets up liblzma
 * from it, and Decompress takes the remaining bytes and later chunks. Finish, Abort and the
 * destructor all release the decoder through FreeDecoder. The size and progress counters are
 * atomics that can be read while decoding runs.
 */
#include "PlatformDependent/CommonWebPlugin/CompressedFileStream.h"

#include <algorithm>
#include <mutex>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char kDecompressionFailure[] = "Invalid Velto Web File (Decompression Failure).";

// The buffer outlives its borrowers: `inUse` says whether a decoder has it now, and the mutex
// guards both fields.
struct SharedDictionary
{
    std::mutex mutex;
    uint8_t* buffer = nullptr;
    bool inUse = false;
};

SharedDictionary& GetSharedDictionary()
{
    static SharedDictionary s_Dictionary;
    return s_Dictionary;
}

// The decoder's allocator: its dictionary takes the shared buffer when it is free.
void* LzmaAlloc(void*, size_t count, size_t size)
{
    const size_t bytes = count * size;
    // Only a request of exactly this size borrows the buffer. Other sizes, and a second decoder
    // while it is taken, use the heap.
    if (bytes == size_t(CompressedFileStream::kSharedDictionarySize))
    {
        SharedDictionary& shared = GetSharedDictionary();
        std::lock_guard<std::mutex> lock(shared.mutex);
        if (!shared.inUse)
        {
            if (shared.buffer == nullptr)
                shared.buffer = static_cast<uint8_t*>(VELTO_MALLOC_NULL(kMemFile, bytes));
            if (shared.buffer != nullptr)
            {
                shared.inUse = true;
                return shared.buffer;
            }
        }
    }
    return VELTO_MALLOC_NULL(kMemFile, bytes);
}

void LzmaFree(void*, void* block)
{
    if (block == nullptr)
        return;
    SharedDictionary& shared = GetSharedDictionary();
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        // The address tells a borrowed block from a heap block. The shared one is only marked
        // free, ready for the next decoder.
        if (block == shared.buffer)
        {
            shared.inUse = false;
            return;
        }
    }
    VELTO_FREE(kMemFile, block);
}

const lzma_allocator kLzmaAllocator = {&LzmaAlloc, &LzmaFree, nullptr};
} // namespace

void CleanupSharedLzmaDictionary()
{
    SharedDictionary& shared = GetSharedDictionary();
    std::lock_guard<std::mutex> lock(shared.mutex);
    // Left alone while a decoder still uses it; a later call can free it.
    if (!shared.inUse)
    {
        VELTO_FREE(kMemFile, shared.buffer);
        shared.buffer = nullptr;
    }
}

bool IsSharedLzmaDictionaryInUse()
{
    SharedDictionary& shared = GetSharedDictionary();
    std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.inUse;
}

CompressedFileStream::~CompressedFileStream()
{
    FreeDecoder();
}

// Can be called repeatedly. lzma_end returns the dictionary through LzmaFree. The counters and
// m_Ended survive, but with m_Initialized false another Feed would read its bytes as a header.
void CompressedFileStream::FreeDecoder()
{
    if (m_Initialized)
        lzma_end(&m_Lzma);
    m_Lzma = LZMA_STREAM_INIT;
    m_Initialized = false;
    VELTO_FREE(kMemFile, m_Output);
    m_Output = nullptr;
}

bool CompressedFileStream::DecodeHeader(const uint8_t* data, size_t length)
{
    LzmaAloneHeader header;
    std::string error;
    if (!ParseLzmaAloneHeader(data, length, header, error))
    {
        SetError(error);
        return false;
    }
    lzma_options_lzma options = {};
    // One byte packs (pb * 5 + lp) * 9 + lc: 93 gives lc 3, lp 0 and pb 2.
    const uint8_t props = header.props[0];
    options.lc = props % 9;
    options.lp = (props / 9) % 5;
    options.pb = props / 45;
    // No distance reaches further back than the decoded size, so a smaller dictionary serves a short
    // stream just as well.
    uint64_t dictionary = header.dictionarySize;
    // A 100-byte payload with an 8 MiB dictionary gets 4096 bytes, liblzma's minimum. This comes
    // before the limit check, so a large dictionary on a small payload is still accepted.
    if (header.sizeKnown && header.decodedSize < dictionary)
        dictionary = std::max<uint64_t>(header.decodedSize, LZMA_DICT_SIZE_MIN);
    if (dictionary > uint64_t(kMaxDictionarySize))
    {
        SetError(FormatLzmaHeaderError(kLzmaErrorMemory, data));
        return false;
    }
    options.dict_size = uint32_t(std::max<uint64_t>(dictionary, LZMA_DICT_SIZE_MIN));
    // Lets the stream carry an end marker even when its size is known. A size of UINT64_MAX tells
    // liblzma that it is unknown.
    options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
    const uint64_t size = header.sizeKnown ? header.decodedSize : UINT64_MAX;
    options.ext_size_low = uint32_t(size);
    options.ext_size_high = uint32_t(size >> 32);
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};

    m_Lzma = LZMA_STREAM_INIT;
    // Set before lzma_raw_decoder, which already allocates through it.
    m_Lzma.allocator = &kLzmaAllocator;
    const lzma_ret ret = lzma_raw_decoder(&m_Lzma, filters);
    if (ret != LZMA_OK)
    {
        lzma_end(&m_Lzma);
        SetError(FormatLzmaHeaderError(ret == LZMA_MEM_ERROR ? kLzmaErrorMemory : kLzmaErrorUnsupported, data));
        return false;
    }
    m_Output = static_cast<uint8_t*>(VELTO_MALLOC_NULL(kMemFile, kOutputBufferSize));
    if (m_Output == nullptr)
    {
        lzma_end(&m_Lzma);
        SetError(FormatLzmaHeaderError(kLzmaErrorMemory, data));
        return false;
    }
    m_SizeKnown = header.sizeKnown;
    m_TotalSize.store(header.sizeKnown ? header.decodedSize : kUnknownSize, std::memory_order_release);
    // Set last, so a failed set-up never looks initialized.
    m_Initialized = true;
    return true;
}

void CompressedFileStream::Decompress(const uint8_t* data, size_t length)
{
    m_Lzma.next_in = data;
    m_Lzma.avail_in = length;
    while (!m_Ended && !HasError())
    {
        const uint64_t processed = GetProcessedBytes();
        size_t room = kOutputBufferSize;
        if (m_SizeKnown)
        {
            // A known size of 300000 gives room for 262144 bytes, then at most 37856, then 0, so
            // output never passes the declared size.
            const uint64_t left = GetTotalSize() - processed;
            if (left < room)
                room = size_t(left);
            if (room == 0)
                return; // everything decoded; anything after it is not payload
        }
        m_Lzma.next_out = m_Output;
        m_Lzma.avail_out = room;
        const lzma_ret ret = lzma_code(&m_Lzma, LZMA_RUN);
        const size_t produced = room - m_Lzma.avail_out;
        if (ret != LZMA_OK && ret != LZMA_STREAM_END)
        {
            SetError(kDecompressionFailure);
            return;
        }
        // Offsets in a payload are 32-bit: an end-marker stream may not decode past them.
        if (processed + produced > 0xFFFFFFFFull)
        {
            SetError(kDecompressionFailure);
            return;
        }
        if (produced > 0)
        {
            // The counter moves only afterwards, so the callee sees its piece's start in
            // GetProcessedBytes(). m_Output is overwritten by the next pass, so the piece must be
            // used before returning.
            if (!ProcessDecompressedData(m_Output, produced))
                return;
            m_ProcessedBytes.store(processed + produced, std::memory_order_release);
        }
        if (ret == LZMA_STREAM_END)
        {
            m_Ended = true;
            if (!m_SizeKnown)
            {
                // Stored before the callback, which can then read the final size.
                m_TotalSize.store(GetProcessedBytes(), std::memory_order_release);
                OnDecodingEnded();
            }
            return;
        }
        // Going on without input would make lzma_code report LZMA_BUF_ERROR, which the check above
        // treats as a broken stream.
        if (produced == 0)
            return; // the rest of the input is taken in; more is needed
    }
}

void CompressedFileStream::Feed(const uint8_t* data, size_t length)
{
    if (HasError())
        return;
    if (!m_Initialized)
    {
        if (!DecodeHeader(data, length))
            return;
        data += kLzmaAloneHeaderSize;
        length -= kLzmaAloneHeaderSize;
    }
    // A chunk holding just the header leaves nothing to decode, and calls without input risk that
    // same error.
    if (length > 0)
        Decompress(data, length);
}

void CompressedFileStream::Finish()
{
    FreeDecoder();
}

void CompressedFileStream::Abort()
{
    FreeDecoder();
}
