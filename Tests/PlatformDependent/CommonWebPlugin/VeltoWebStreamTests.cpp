// Web streams in memory: containers of the data builder, of xz and raw ones decoded in pieces, levels and
// files turning ready as their bytes pass, the CRC, and the error of each kind of bad container.
#include "PlatformDependent/CommonWebPlugin/CacheDownloadBuffers.h"
#include "PlatformDependent/CommonWebPlugin/CompressedFileStream.h"
#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Tests/PlatformDependent/CommonWebPlugin/WebStreamFixture.h"
#include "Tests/Support/LogCapture.h"

using namespace webtest;

namespace
{
void ExpectFiles(VeltoWebStream& stream, const std::vector<WebStreamContainerFile>& files, const std::string& what)
{
    ASSERT_FALSE(stream.IsFailed()) << what << ": " << stream.GetError();
    const std::vector<FileStream::Data> listed = stream.GetFileStream()->GetFiles();
    ASSERT_EQ(files.size(), listed.size()) << what;
    for (size_t i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ(files[i].name, listed[i].name) << what;
        EXPECT_TRUE(FileBytes(listed[i]) == files[i].bytes) << what << ": " << files[i].name;
    }
}
} // namespace

TEST(VeltoWebStream, BuilderXzAndRawContainersDecodeToTheSameFilesInAnyPieceSize)
{
    const auto files = SampleFiles();
    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
    } containers[] = {
        {"builder", Container(files, true)},
        {"xz, size unknown", XzContainer(files)},
        {"raw", Container(files, false)},
    };
    for (const auto& c : containers)
    {
        for (size_t piece : {size_t(1), size_t(4093), size_t(131072)})
        {
            const std::string what = std::string(c.what) + " in pieces of " + std::to_string(piece);
            StreamRun run;
            run.FeedAllAndWait(c.bytes, piece);
            ExpectFiles(*run.stream, files, what);
            EXPECT_EQ(2, run.stream->GetLevelsReady()) << what;
            EXPECT_TRUE(run.stream->IsFinished()) << what;
        }
    }
}

// A payload smaller than one decode block lives in a single block: its directory is read from that block.
TEST(VeltoWebStream, APayloadInASingleBlockDecodesToItsFiles)
{
    const std::vector<WebStreamContainerFile> files = {
        {"level0", Noise(3000, 5)},
        {"empty", {}},
        {"sharedassets0.assets", Noise(2000, 6)},
    };
    for (bool compressed : {true, false})
    {
        const std::string what = compressed ? "compressed" : "raw";
        StreamRun run;
        run.FeedAllAndWait(Container(files, compressed), 4093);
        ExpectFiles(*run.stream, files, what);
        EXPECT_EQ(2, run.stream->GetLevelsReady()) << what;
        EXPECT_TRUE(run.stream->IsFinished()) << what;
    }
}

TEST(VeltoWebStream, LevelsAndFilesTurnReadyAsTheirBytesPass)
{
    const auto files = SampleFiles();
    const auto bytes = Container(files, false);
    const auto ends = LevelEnds(files);
    VeltoWebStreamHeader header;
    ASSERT_EQ(kParseHeaderOK, ParseStreamHeader(header, bytes.data(), bytes.data() + bytes.size()));

    StreamRun run;
    // Two full buffers are decoded before the download ends; their payload passes the first level only.
    const size_t fed = 2 * 131072;
    run.Feed(bytes, 4093, 0, fed, false);
    run.WaitForProcessed(fed - header.headerSize);
    ASSERT_GT(fed - header.headerSize, ends[0]);
    ASSERT_LT(fed - header.headerSize, ends[1]);
    run.stream->UpdateProgress();
    EXPECT_EQ(1, run.stream->GetLevelsReady());
    EXPECT_TRUE(run.stream->IsReady());
    const auto listed = run.stream->GetFileStream()->GetFiles();
    ASSERT_EQ(2u, listed.size()); // the empty file is complete too; the third is not
    EXPECT_EQ("level0", listed[0].name);
    EXPECT_EQ("empty", listed[1].name);

    run.Feed(bytes, 4093, fed);
    run.stream->WaitForThreadDecompression();
    EXPECT_EQ(2, run.stream->GetLevelsReady());
    EXPECT_EQ(3u, run.stream->GetFileStream()->GetFiles().size());
    EXPECT_EQ(0u, GetLiveVeltoWebStreamCount()) << "a stream with every level in leaves the live list";
}

TEST(VeltoWebStream, WithACRCIsFinishedWaitsForTheFinishStep)
{
    // A raw container of exactly two buffers is all decoded before the download is marked complete.
    auto files = SampleFiles();
    auto bytes = Container(files, false);
    files[2].bytes.resize(files[2].bytes.size() + 2 * 131072 - bytes.size(), 'y');
    uint32_t crc = 0;
    bytes = Container(files, false, &crc);
    ASSERT_EQ(2u * 131072, bytes.size());
    VeltoWebStreamHeader header;
    ParseStreamHeader(header, bytes.data(), bytes.data() + bytes.size());

    for (uint32_t expected : {crc, 0u})
    {
        StreamRun run(nullptr, 0, expected);
        run.Feed(bytes, 131072, 0, SIZE_MAX, false);
        run.WaitForProcessed(bytes.size() - header.headerSize);
        run.stream->UpdateProgress();
        EXPECT_TRUE(run.stream->IsReady());
        EXPECT_EQ(expected == 0, run.stream->IsFinished()) << expected;
        run.Feed(bytes, 1, bytes.size());
        run.stream->WaitForThreadDecompression();
        EXPECT_TRUE(run.stream->IsFinished());
        EXPECT_FALSE(run.stream->IsFailed()) << run.stream->GetError();
    }
}

TEST(VeltoWebStream, BadContainersFailWithTheirErrorText)
{
    const auto files = SampleFiles();
    uint32_t crc = 0;
    const auto good = Container(files, true, &crc);
    VeltoWebStreamHeader header;
    ASSERT_EQ(kParseHeaderOK, ParseStreamHeader(header, good.data(), good.data() + good.size()));
    const std::vector<uint8_t> lzma(good.begin() + header.headerSize, good.end());
    const auto ends = LevelEnds(files);

    auto twelve = std::vector<uint8_t>(lzma.begin(), lzma.begin() + 12);
    auto flipped = lzma;
    flipped[13] ^= 0x40; // the range coder's first byte is always 0
    auto huge = lzma;
    huge[5 + 4] = 1; // a decoded size above 32 bits
    auto bigDictionary = lzma;
    bigDictionary[4] = 0x40; // over 1 GiB, with an unknown size
    for (int i = 5; i < 13; ++i)
        bigDictionary[i] = 0xFF;
    std::vector<uint8_t> rawV1 = {'V', 'e', 'l', 't', 'o', 'R', 'a', 'w', 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 28, 0, 0,
        0, 0, 0, 0, 0, 0};
    std::vector<uint8_t> escaping = BuildWebStreamPayload({{"x", {1, 2}}});
    escaping[4] = '/';
    std::vector<uint8_t> overlong = BuildWebStreamPayload({{"a", {1, 2, 3}}});
    overlong[5 + 4 + 3] = 200; // the file's size past the payload
    const std::vector<uint8_t> payload = BuildWebStreamPayload(files);
    const uint32_t pastEnd = uint32_t(payload.size()) + 1;
    const std::string pastPayload = "Invalid Velto Web File (Level table ends past the payload).";
    const std::vector<uint8_t> cutDirectory = XzCompressed(std::vector<uint8_t>(payload.begin(), payload.begin() + 3));
    // A raw header that parses but claims a complete size below its own: the size is the four bytes before the
    // reserved word that ends the header.
    std::vector<uint8_t> smallComplete = WithHeader(false, {uint32_t(payload.size())}, payload);
    VeltoWebStreamHeader rawHeader;
    EXPECT_EQ(kParseHeaderOK, ParseStreamHeader(rawHeader, smallComplete.data(), smallComplete.data() + smallComplete.size()));
    std::fill(smallComplete.begin() + rawHeader.headerSize - 8, smallComplete.begin() + rawHeader.headerSize - 4, 0);

    const struct
    {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t crc;
        std::string error;
    } cases[] = {
        {"LZMA header of 12 bytes", WithHeader(true, ends, twelve), 0,
            "Invalid Velto Web File (LZMA header to short, got 12, needed 13)."},
        {"flipped byte", WithHeader(true, ends, flipped), 0, "Invalid Velto Web File (Decompression Failure)."},
        {"size above 32 bits", WithHeader(true, ends, huge), 0,
            "Invalid Velto Web File (Couldn't Decode LZMA Header, Error 4, props: 5d00008000)"},
        {"1 GiB dictionary", WithHeader(true, ends, bigDictionary), 0,
            "Invalid Velto Web File (Couldn't Decode LZMA Header, Error 2, props: 5d00008040)"},
        {"wrong CRC", good, crc ^ 1,
            Format("CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle", crc ^ 1,
                crc)},
        {"short download", std::vector<uint8_t>(good.begin(), good.end() - 100), 0, "Bad file length."},
        {"not a container", std::vector<uint8_t>(500, 'z'), 0, "Invalid Velto Web File (Can't parse header)."},
        {"raw of stream version 1", rawV1, 0, "Invalid Velto Web File (Can't parse header)."},
        {"raw claiming a complete size below its header", smallComplete, 0, "Invalid Velto Web File (Can't parse header)."},
        {"name leaving the folder", WithHeader(false, {uint32_t(escaping.size())}, escaping), 0,
            "Invalid Velto Web File (Can't read Directory)."},
        {"file past the payload", WithHeader(false, {uint32_t(overlong.size())}, overlong), 0,
            "Invalid Velto Web File (Can't read Directory)."},
        {"empty download", {}, 0, "Invalid Velto Web File (Can't parse header)."},
        {"raw header alone, no payload", WithHeader(false, {}, {}, 0), 0,
            "Invalid Velto Web File (Can't read Directory)."},
        {"an end-marked payload ending inside its directory", WithHeader(true, {3}, cutDirectory), 0,
            "Invalid Velto Web File (Can't read Directory)."},
        // A complete download whose table cannot be met fails instead of never finishing.
        {"level table past the payload", WithHeader(false, {ends[0], pastEnd}, payload), 0, pastPayload},
        {"compressed, level table past the payload", WithHeader(true, {ends[0], pastEnd}, lzma), 0, pastPayload},
        {"no level ever completes, none needed for ready", WithHeader(false, {pastEnd}, payload, 0), 0, pastPayload},
    };
    for (const auto& c : cases)
    {
        StreamRun run(nullptr, 0, c.crc);
        run.FeedAllAndWait(c.bytes, 4093);
        EXPECT_TRUE(run.stream->IsFailed()) << c.what;
        EXPECT_TRUE(run.stream->IsFinished()) << c.what;
        EXPECT_EQ(c.error, run.stream->GetError()) << c.what;
    }
}

TEST(VeltoWebStream, ADownloadLongerThanItsRawContainerFailsWithABadLengthSaidOnce)
{
    const auto files = SampleFiles();
    const auto good = Container(files, false);
    struct Case
    {
        size_t extra;
        bool failed;
    };
    const Case cases[] = {{0, false}, {1, true}, {5000, true}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        bytes.insert(bytes.end(), c.extra, 0xAB);
        LogCapture cap;
        StreamRun run;
        run.FeedAllAndWait(bytes, 4093);
        EXPECT_TRUE(run.stream->IsFinished()) << c.extra;
        EXPECT_EQ(c.failed, run.stream->IsFailed()) << c.extra;
        EXPECT_EQ(c.failed ? "Bad file length." : "", run.stream->GetError()) << c.extra;
        EXPECT_EQ(c.failed ? 1u : 0u, cap.CountContaining("Processing more than expected")) << cap.All();
    }
}

TEST(VeltoWebStream, CRCOfZeroChecksNothingTheRightOnePassesAndAStreamWithoutLevelsFinishes)
{
    const auto files = SampleFiles();
    uint32_t crc = 0;
    const auto bytes = Container(files, true, &crc);
    EXPECT_EQ(crc, CRCDone(CRCFeed(CRCFeed(CRCFeed(CRCBegin(), files[0].bytes.data(), files[0].bytes.size()),
                                        files[1].bytes.data(), 0),
                       files[2].bytes.data(), files[2].bytes.size())));
    for (uint32_t expected : {crc, 0u})
    {
        StreamRun run(nullptr, 0, expected);
        run.FeedAllAndWait(bytes, 131072);
        EXPECT_FALSE(run.stream->IsFailed()) << run.stream->GetError();
        EXPECT_TRUE(run.stream->IsFinished());
    }

    // No level table: ready (and finished) once the whole payload is in, instead of never.
    StreamRun run;
    run.FeedAllAndWait(WithHeader(false, {}, BuildWebStreamPayload(files), 0), 4093);
    EXPECT_FALSE(run.stream->IsFailed()) << run.stream->GetError();
    EXPECT_TRUE(run.stream->IsFinished());
    EXPECT_EQ(files.size(), run.stream->GetFileStream()->GetFiles().size());
}

// Downloads arrive in buffers of a fixed size: a compressed container whose last buffer holds a single byte
// decodes like any other.
TEST(VeltoWebStream, ACompressedContainerWhoseLastBufferHoldsOneByteDecodes)
{
    const size_t target = CacheDownloadBuffers::kBufferSize + 1;
    std::vector<WebStreamContainerFile> files;
    std::vector<uint8_t> bytes;
    // Noise barely compresses: each byte more of it makes the container about a byte longer.
    size_t noise = target - 200;
    for (int attempt = 0; attempt < 20 && bytes.size() != target; ++attempt)
    {
        files = {{"level0", Noise(noise, 7)}};
        WebStreamContainerOptions options;
        std::vector<uint8_t> out;
        uint32_t crc = 0;
        std::string error;
        ASSERT_TRUE(BuildWebStreamContainer(files, options, out, crc, error)) << error;
        bytes = std::move(out);
        const size_t next = size_t(int64_t(noise) + int64_t(target) - int64_t(bytes.size()));
        noise = next == noise ? noise + 1 : next; // a step the coder rounds away is taken by one byte
    }
    ASSERT_EQ(target, bytes.size());
    StreamRun run;
    run.FeedAllAndWait(bytes, 4093);
    ExpectFiles(*run.stream, files, "a last buffer of one byte");
    EXPECT_TRUE(run.stream->IsFinished());
}

// A payload of unknown size grows its block table as it decodes: past the first sixteen blocks every block
// decoded so far is kept.
TEST(VeltoWebStream, AnEndMarkedPayloadPastSixteenBlocksKeepsEveryBlock)
{
    std::vector<WebStreamContainerFile> files = {
        {"level0", Noise(100000, 5)},
        {"empty", {}},
        {"big", std::vector<uint8_t>(17 * DecodedBlocks::kBlockSize, 'y')},
    };
    const std::vector<uint8_t> tail = Noise(30000, 6);
    files[2].bytes.insert(files[2].bytes.end(), tail.begin(), tail.end());
    StreamRun run;
    run.FeedAllAndWait(XzContainer(files), 65536);
    ExpectFiles(*run.stream, files, "xz, past sixteen blocks");
    EXPECT_TRUE(run.stream->IsFinished());
}

// One LZMA dictionary buffer is shared: a decoding stream holds it and gives it back when it is done, and
// the shutdown clean-up frees it only while no stream holds it.
TEST(VeltoWebStream, ADecodingStreamHoldsTheSharedDictionaryUntilItIsDone)
{
    BaseAllocator* allocator = GetMemoryManager().GetAllocator(kMemFile);
    const auto files = SampleFiles();
    const std::vector<uint8_t> bytes = XzContainer(files);
    {
        StreamRun run;
        run.Feed(bytes, 4096, 0, bytes.size() / 2, false);
        run.WaitForProcessed(1);
        EXPECT_TRUE(IsSharedLzmaDictionaryInUse());
        const size_t held = allocator->GetAllocatedMemorySize();
        CleanupSharedLzmaDictionary();
        EXPECT_EQ(held, allocator->GetAllocatedMemorySize()) << "the dictionary a stream decodes with stays";
        run.Feed(bytes, 4096, bytes.size() / 2);
        run.stream->WaitForThreadDecompression();
        ExpectFiles(*run.stream, files, "decoded past a clean-up");
        EXPECT_FALSE(IsSharedLzmaDictionaryInUse()) << "given back at the end of the payload";
    }
    const size_t kept = allocator->GetAllocatedMemorySize();
    CleanupSharedLzmaDictionary();
    EXPECT_GE(kept - allocator->GetAllocatedMemorySize(), size_t(CompressedFileStream::kSharedDictionarySize));
}

// The decoder's dictionary may be as large as 64 MiB (what the strongest presets choose); one byte more is
// refused before anything is allocated.
TEST(VeltoWebStream, ADictionaryUpToItsLimitDecodesAndOneByteMoreIsRefused)
{
    const auto files = SampleFiles();
    std::vector<uint8_t> body = XzCompressed(BuildWebStreamPayload(files));
    const auto withDictionary = [&](uint32_t size) {
        for (int i = 0; i < 4; ++i)
            body[1 + i] = uint8_t(size >> (8 * i));
        return WithHeader(true, LevelEnds(files), body);
    };
    {
        StreamRun run;
        run.FeedAllAndWait(withDictionary(uint32_t(CompressedFileStream::kMaxDictionarySize)), 65536);
        ExpectFiles(*run.stream, files, "a dictionary at the limit");
    }
    StreamRun run;
    run.FeedAllAndWait(withDictionary(uint32_t(CompressedFileStream::kMaxDictionarySize) + 1), 65536);
    EXPECT_TRUE(run.stream->IsFailed());
    EXPECT_EQ("Invalid Velto Web File (Couldn't Decode LZMA Header, Error 2, props: 5d01000004)", run.stream->GetError());
}

// Bytes after the end marker of a payload of unknown size are not payload: the stream ends where the marker
// is, with its files whole.
TEST(VeltoWebStream, BytesAfterAnEndMarkerAreLeftAlone)
{
    const auto files = SampleFiles();
    std::vector<uint8_t> bytes = XzContainer(files);
    const std::vector<uint8_t> tail = Noise(5000, 9);
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    for (size_t piece : {size_t(4093), bytes.size()})
    {
        StreamRun run;
        run.FeedAllAndWait(bytes, piece);
        ExpectFiles(*run.stream, files, "xz with a tail");
        EXPECT_EQ(BuildWebStreamPayload(files).size(), run.stream->GetFileStream()->GetTotalSize()) << piece;
    }
}
