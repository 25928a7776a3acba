// Containers for the web-stream tests: the data builder's, one whose LZMA payload xz made, raw ones and
// damaged ones; and a stream driver that feeds a container in pieces and waits for its thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "PlatformDependent/CommonWebPlugin/Crc32.h"
#include "PlatformDependent/CommonWebPlugin/InMemoryFileStreams.h"
#include "Runtime/Utilities/LogAssert.h"
#include "PlatformDependent/CommonWebPlugin/VeltoWebStream.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tools/DataBuilder/WebStreamContainer.h"

namespace webtest
{
inline std::vector<uint8_t> Noise(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    uint32_t x = seed * 2654435761u + 1;
    for (auto& b : bytes)
    {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = uint8_t(x);
    }
    return bytes;
}

// Three files in two levels; the first is larger than a download buffer even compressed.
inline std::vector<WebStreamContainerFile> SampleFiles()
{
    std::vector<WebStreamContainerFile> files = {
        {"level0", Noise(150000, 1)},
        {"empty", {}},
        {"sharedassets0.assets", Noise(120000, 2)},
    };
    // A compressible tail, so the payload is not all noise.
    files[2].bytes.insert(files[2].bytes.end(), 40000, 'x');
    return files;
}

inline std::vector<uint32_t> LevelEnds(const std::vector<WebStreamContainerFile>& files)
{
    const std::vector<uint8_t> payload = BuildWebStreamPayload(files);
    return {uint32_t(payload.size() - files[1].bytes.size() - files[2].bytes.size()), uint32_t(payload.size())};
}

inline std::vector<uint8_t> Container(const std::vector<WebStreamContainerFile>& files, bool compressed,
    uint32_t* crc = nullptr)
{
    WebStreamContainerOptions options;
    options.compressed = compressed;
    options.filesPerLevel = {1, 2};
    std::vector<uint8_t> out;
    uint32_t value = 0;
    std::string error;
    EXPECT_TRUE(BuildWebStreamContainer(files, options, out, value, error)) << error;
    if (crc)
        *crc = value;
    return out;
}

inline std::vector<uint8_t> WithHeader(bool compressed, const std::vector<uint32_t>& levelEnds,
    const std::vector<uint8_t>& body, uint32_t levelsBeforeReady = 1)
{
    std::vector<uint8_t> out;
    EXPECT_TRUE(BuildWebStreamHeader(compressed, levelEnds, levelsBeforeReady, body.size(), out));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline std::vector<uint8_t> ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes as `xz --format=lzma` compresses them: unknown size in the header, an end marker.
inline std::vector<uint8_t> XzCompressed(const std::vector<uint8_t>& payload)
{
    TemporaryFolder folder;
    const std::string in = folder.Path() + "/payload";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(payload.data()), payload.size());
    const std::string command = "xz --format=lzma -c '" + in + "' > '" + in + ".lzma'";
    EXPECT_EQ(0, std::system(command.c_str()));
    const std::vector<uint8_t> body = ReadAll(in + ".lzma");
    EXPECT_GT(body.size(), 13u);
    return body;
}

// The payload of the files as xz compresses it.
inline std::vector<uint8_t> XzContainer(const std::vector<WebStreamContainerFile>& files)
{
    return WithHeader(true, LevelEnds(files), XzCompressed(BuildWebStreamPayload(files)));
}

// A stream over a container: fed in pieces (the last with the done flag), then waited for.
struct StreamRun
{
    VeltoWebStream* stream;

    StreamRun(const char* cacheName = nullptr, int version = 0, uint32_t crc = 0)
        : stream(new VeltoWebStream(cacheName, version, crc))
    {
        stream->Retain();
    }
    ~StreamRun() { stream->Release(); }
    StreamRun(const StreamRun&) = delete;
    StreamRun& operator=(const StreamRun&) = delete;

    void Feed(const std::vector<uint8_t>& bytes, size_t piece, size_t from = 0, size_t to = SIZE_MAX, bool done = true)
    {
        to = std::min(to, bytes.size());
        for (size_t at = from; at < to; at += piece)
        {
            const size_t n = std::min(piece, to - at);
            stream->FeedDownloadData(bytes.data() + at, n, done && at + n == to);
        }
        if (done && from >= to)
            stream->FeedDownloadData(nullptr, 0, true);
    }

    void FeedAllAndWait(const std::vector<uint8_t>& bytes, size_t piece)
    {
        Feed(bytes, piece);
        stream->WaitForThreadDecompression();
    }

    // Without sleeping: the decompression thread is bound to reach this many processed bytes.
    void WaitForProcessed(uint64_t bytes)
    {
        for (;;)
        {
            FileStream* files = stream->GetFileStream();
            if (stream->IsFailed() || (files && files->GetProcessedBytes() >= bytes))
                return;
            std::this_thread::yield();
        }
    }
};

// The listed files' bytes, read through their block tables.
inline std::vector<uint8_t> FileBytes(const FileStream::Data& file)
{
    std::vector<uint8_t> bytes;
    for (uint64_t p = file.start; p < file.end; ++p)
        bytes.push_back(file.blocks[p / DecodedBlocks::kBlockSize][p % DecodedBlocks::kBlockSize]);
    return bytes;
}
} // namespace webtest
