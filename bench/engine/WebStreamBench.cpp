// Web streams: a 16 MiB "VeltoWeb" container fed in 128 KiB pieces through a stream in memory (decoded
// MB/s, thread hand-over and block copies included) against a plain liblzma decoder loop over the same
// LZMA data; and our CRC-32 against zlib's over 16 MiB.
#include <benchmark/benchmark.h>
#include <lzma.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "PlatformDependent/CommonWebPlugin/Crc32.h"
#include "PlatformDependent/CommonWebPlugin/VeltoWebStream.h"
#include "bench/BenchParts.h"
#include "bench/RatioRounds.h"

namespace
{
constexpr size_t kPayloadSize = 16u << 20;
constexpr size_t kPiece = 131072;

// Most significant byte first: 0x01020304 is stored as 1, 2, 3, 4. The shift count is signed so
// that the loop can end at -8.
void PutU32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(uint8_t(x >> s));
}

// The loop tests after pushing, so the terminating zero is stored too: "level0" takes 7 bytes and
// an empty text takes one.
void PutString(std::vector<uint8_t>& v, const char* text)
{
    do
        v.push_back(uint8_t(*text));
    while (*text++);
}

// The decoded payload: a directory of one file, then the file, half noise and half repeated text.
std::vector<uint8_t> MakePayload()
{
    std::vector<uint8_t> p;
    PutU32(p, 1);
    PutString(p, "level0");
    // Adds 8 for the offset and size fields still to be written: 4 + 7 + 8 = 19. The file's size
    // is then 16,777,216 - 19 = 16,777,197.
    const uint32_t offset = uint32_t(p.size() + 8);
    PutU32(p, offset);
    PutU32(p, uint32_t(kPayloadSize - offset));
    uint32_t s = 12345;
    while (p.size() < kPayloadSize)
    {
        s = s * 1664525u + 1013904223u;
        // Bit 16 of the position switches the content every 64 KiB, starting with text. The phrase
        // has 44 characters including its last space, so the index never reaches the terminator.
        // About one character in sixteen has its lowest bit flipped, which keeps the text from
        // being a perfect repeat.
        if ((p.size() >> 16) & 1)
            p.push_back(uint8_t(s >> 24));
        else
            p.push_back(uint8_t("the quick brown fox jumps over the lazy dog "[p.size() % 44] ^ ((s >> 28) == 0)));
    }
    return p;
}

// LZMA data with the 13-byte header (known size, 8 MiB dictionary, no end marker).
std::vector<uint8_t> Compress(const std::vector<uint8_t>& payload)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 2);
    options.dict_size = 8u << 20;
    // Without an end marker the decoder has to learn the size elsewhere: from the header below, or
    // from ext_size_low in the plain decoder loop.
    options.ext_flags = 0;
    const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_encoder(&stream, filters) != LZMA_OK)
        return {};
    std::vector<uint8_t> out;
    // Packs the three literal and position settings into one byte: with lc 3, lp 0 and pb 2 it is
    // (2 * 5 + 0) * 9 + 3 = 93.
    out.push_back(uint8_t((options.pb * 5 + options.lp) * 9 + options.lc));
    // Dictionary size and payload size are stored least significant byte first, unlike the
    // container's own numbers. 8 MiB becomes 0, 0, 128, 0.
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(options.dict_size >> (8 * i)));
    for (int i = 0; i < 8; ++i)
        out.push_back(uint8_t(uint64_t(payload.size()) >> (8 * i)));
    // Room for one and a half times the input plus 64 KiB, since the noise half cannot shrink. The
    // encoder can then finish in this one buffer without a refill.
    out.resize(13 + payload.size() + payload.size() / 2 + 65536);
    stream.next_in = payload.data();
    stream.avail_in = payload.size();
    stream.next_out = out.data() + 13;
    stream.avail_out = out.size() - 13;
    while (lzma_code(&stream, LZMA_FINISH) == LZMA_OK)
    {
    }
    // Cuts off the unused tail. The 13 header bytes stay counted, because avail_out excluded them
    // from the start.
    out.resize(out.size() - stream.avail_out);
    lzma_end(&stream);
    return out;
}

// Member order matters: lzma is compressed from payload, so payload must be declared first, and
// the header written in the constructor needs the size of lzma.
struct Data
{
    std::vector<uint8_t> payload = MakePayload();
    std::vector<uint8_t> lzma = Compress(payload);
    std::vector<uint8_t> container;

    Data()
    {
        PutHeader();
        container.insert(container.end(), lzma.begin(), lzma.end());
    }

    void PutHeader()
    {
        PutString(container, "VeltoWeb");
        PutU32(container, 3);
        container.push_back(0);
        container.push_back(0);
        PutU32(container, 0);
        // The 19 bytes so far, plus this field and the six numbers after it, give 19 + 4 + 8 + 8 +
        // 8 = 47. The LZMA data must start exactly there, so a field added to the header has to be
        // added to this sum.
        const uint32_t headerSize = uint32_t(container.size() + 4 + 8 + 8 + 8);
        PutU32(container, headerSize);
        PutU32(container, 1);
        PutU32(container, 1);
        PutU32(container, uint32_t(kPayloadSize));
        PutU32(container, uint32_t(kPayloadSize));
        PutU32(container, uint32_t(headerSize + lzma.size()));
        PutU32(container, 0);
    }
};

// The first call generates and compresses 16 MiB. The benchmarks make it before their timed loops.
const Data& GetData()
{
    static Data s_Data;
    return s_Data;
}

void BM_WebStreamInMemory(benchmark::State& state)
{
    const Data& data = GetData();
    for (auto _ : state)
    {
        VeltoWebStream* stream = new VeltoWebStream(nullptr, 0, 0);
        stream->Retain();
        for (size_t at = 0; at < data.container.size(); at += kPiece)
        {
            // The last piece may be shorter than 128 KiB, and only that one is flagged as the end
            // of the data.
            const size_t n = std::min(kPiece, data.container.size() - at);
            stream->FeedDownloadData(data.container.data() + at, n, at + n == data.container.size());
        }
        // Decompression runs on another thread, so the state is checked only after waiting for it.
        // On failure the stream is still released.
        stream->WaitForThreadDecompression();
        if (stream->IsFailed() || !stream->IsFinished())
            state.SkipWithError("stream failed");
        stream->Release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayloadSize));
}
// Real time is used because the calling thread's CPU time would miss the work of the decompression
// thread.
BENCHMARK(BM_WebStreamInMemory)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlainLzmaDecoderLoop(benchmark::State& state)
{
    const Data& data = GetData();
    std::vector<uint8_t> out(262144);
    for (auto _ : state)
    {
        lzma_options_lzma options = {};
        // Must match the settings Compress used, as a raw decoder does not read them from the
        // 13-byte header.
        options.lc = 3;
        options.lp = 0;
        options.pb = 2;
        options.dict_size = 8u << 20;
        options.ext_size_low = uint32_t(kPayloadSize);
        const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_raw_decoder(&stream, filters) != LZMA_OK)
        {
            state.SkipWithError("decoder could not start");
            break;
        }
        // Skips that header, which a raw decoder would take for compressed data.
        stream.next_in = data.lzma.data() + 13;
        stream.avail_in = data.lzma.size() - 13;
        size_t decoded = 0;
        lzma_ret ret = LZMA_OK;
        // Reuses a 256 KiB window, so the payload takes at least 64 passes. The amount decoded in
        // a pass is the part of the window no longer available.
        while (ret == LZMA_OK && decoded < kPayloadSize)
        {
            stream.next_out = out.data();
            stream.avail_out = out.size();
            ret = lzma_code(&stream, LZMA_RUN);
            decoded += out.size() - stream.avail_out;
            benchmark::DoNotOptimize(out.data());
        }
        lzma_end(&stream);
        if (decoded != kPayloadSize)
            state.SkipWithError("decoder loop fell short");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayloadSize));
}
BENCHMARK(BM_PlainLzmaDecoderLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Crc32(benchmark::State& state)
{
    const Data& data = GetData();
    for (auto _ : state)
        benchmark::DoNotOptimize(CRC32(data.payload.data(), data.payload.size()));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayloadSize));
}
BENCHMARK(BM_Crc32)->Unit(benchmark::kMillisecond);

void BM_ZlibCrc32(benchmark::State& state)
{
    const Data& data = GetData();
    // Starts from 0 over the same bytes as BM_Crc32. The cast to uInt is lossless at 16 MiB.
    for (auto _ : state)
        benchmark::DoNotOptimize(crc32(0, data.payload.data(), uInt(data.payload.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPayloadSize));
}
BENCHMARK(BM_ZlibCrc32)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    // Started before any benchmark creates a stream. There are no ratio rounds here; the
    // comparison is between the reported rates.
    bench::StartMemoryManagerAsPlayer();
    benchmark::Initialize(&argc, argv);
    bench::RunBenchmarks();
    benchmark::Shutdown();
    return 0;
}
