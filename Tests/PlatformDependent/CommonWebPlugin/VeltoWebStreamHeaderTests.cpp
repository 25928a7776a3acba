// Container header and directory reading over fixtures written by make_fixtures.py with Python's struct,
// and the CRC-32 against known check values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlatformDependent/CommonWebPlugin/Crc32.h"
#include "PlatformDependent/CommonWebPlugin/InMemoryFileStreams.h"
#include "PlatformDependent/CommonWebPlugin/VeltoWebStreamHeader.h"

namespace
{
// Reads a fixture whole. The environment variable wins over the compiled-in source path, so a
// built test can run against another checkout. A missing file is recorded with EXPECT, because
// ASSERT cannot be used in a function that returns a value; the caller then goes on with an empty
// vector.
std::vector<uint8_t> Fixture(const char* name)
{
    const char* root = std::getenv("VELTO_SOURCE_DIR");
    const std::string path =
        std::string(root ? root : VELTO_SOURCE_DIR) + "/Tests/PlatformDependent/CommonWebPlugin/Fixtures/" + name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Shows the parser only the first count bytes, as if the rest had not arrived yet. The count must
// not exceed bytes.size(), since the end pointer is formed from it unchecked.
int Parse(VeltoWebStreamHeader& h, const std::vector<uint8_t>& bytes, size_t count)
{
    return ParseStreamHeader(h, bytes.data(), bytes.data() + count);
}

// Container integers are big-endian: 25 is appended as 00 00 00 19.
void PutU32(std::vector<uint8_t>& v, uint32_t x)
{
    for (int s = 24; s >= 0; s -= 8)
        v.push_back(uint8_t(x >> s));
}

// An entry is the name, its closing zero, then offset and size, so it takes the name's length plus
// 9 bytes.
void PutEntry(std::vector<uint8_t>& v, const std::string& name, uint32_t offset, uint32_t size)
{
    v.insert(v.end(), name.begin(), name.end());
    v.push_back(0);
    PutU32(v, offset);
    PutU32(v, size);
}
} // namespace

TEST(VeltoWebStreamHeader, ReadsEveryFieldOfAWholeHeaderAndNeedsMoreForEveryPrefix)
{
    const auto bytes = Fixture("web_v3.bin");
    VeltoWebStreamHeader h;
    ASSERT_EQ(kParseHeaderOK, Parse(h, bytes, bytes.size()));
    EXPECT_TRUE(h.parsed);
    EXPECT_TRUE(h.compressed);
    EXPECT_EQ(3u, h.streamVersion);
    EXPECT_EQ("5.x", h.versionText1);
    EXPECT_EQ("1.0", h.versionText2);
    EXPECT_EQ(7u, h.field5);
    // The fixture ends exactly where its header does, which is why each shorter prefix below has
    // to be incomplete.
    EXPECT_EQ(bytes.size(), h.headerSize);
    EXPECT_EQ(4096u, h.completeFileSize);
    EXPECT_EQ(1u, h.levelsBeforeReady);
    ASSERT_EQ(3u, h.levels.size());
    EXPECT_EQ(250u, h.levels[1].second);

    // Starts at zero bytes and uses a fresh header for each length, so nothing read from one
    // prefix can help the next.
    for (size_t n = 0; n < bytes.size(); ++n)
    {
        VeltoWebStreamHeader partial;
        EXPECT_EQ(kParseHeaderNeedMore, Parse(partial, bytes, n)) << n;
        EXPECT_FALSE(partial.parsed);
    }
}

TEST(VeltoWebStreamHeader, FixtureCases)
{
    struct Case
    {
        const char* fixture;
        int result;
        bool compressed;
        uint32_t completeSize;
        bool usableRaw;
    };
    const Case cases[] = {
        {"web_v3_cut_in_levels.bin", kParseHeaderNeedMore, false, 0, false},
        {"web_ready_over_count.bin", kParseHeaderNotWebStream, false, 0, false},
        // Version 1 has no complete size: the download estimate is 0, and a raw container of it is refused.
        {"raw_v1.bin", kParseHeaderOK, false, 0, false},
        {"raw_v2.bin", kParseHeaderOK, false, 200, true},
    };
    for (const auto& c : cases)
    {
        const auto bytes = Fixture(c.fixture);
        VeltoWebStreamHeader h;
        ASSERT_EQ(c.result, Parse(h, bytes, bytes.size())) << c.fixture;
        // A header that did not parse has no fields to compare; the remaining columns of such a
        // row are not looked at.
        if (c.result != kParseHeaderOK)
            continue;
        EXPECT_EQ(c.compressed, h.compressed) << c.fixture;
        EXPECT_EQ(c.completeSize, h.completeFileSize) << c.fixture;
        EXPECT_EQ(c.usableRaw, IsUsableRawHeader(h)) << c.fixture;
    }
}

TEST(VeltoWebStreamHeader, OtherSignaturesAreNotWebStreams)
{
    // The explicit lengths keep zeros inside the string. Without one, construction from a literal
    // stops at the first zero, so the second input is just its eight letters.
    const std::vector<std::string> inputs = {"VeltoWeX", "UnityWeb\0", std::string("VeltoWebs\0", 10), std::string("Velto\0Web", 9)};
    for (const auto& in : inputs)
    {
        const std::vector<uint8_t> bytes(in.begin(), in.end());
        VeltoWebStreamHeader h;
        EXPECT_EQ(kParseHeaderNotWebStream, Parse(h, bytes, bytes.size())) << in;
    }
    // Six bytes that still agree with the raw signature decide nothing, so the answer is to wait
    // and not to refuse.
    const std::vector<uint8_t> prefix = {'V', 'e', 'l', 't', 'o', 'R'};
    VeltoWebStreamHeader h;
    EXPECT_EQ(kParseHeaderNeedMore, Parse(h, prefix, prefix.size()));
}

// A reader that asks for one byte more while the header needs more learns of a foreign container at the
// first byte that departs from both signatures, and of ours once it is whole.
TEST(VeltoWebStreamHeader, AReaderFeedingByteByByteStopsAtTheFirstWrongByteOrTheWholeHeader)
{
    const auto web = Fixture("web_v3.bin");
    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
        // Number of bytes the parser has been shown when it first gives a final answer. For
        // "VeltoWeX" seven bytes still match, and the eighth settles it.
        size_t stopsAt;
        int result;
    };
    const auto of = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
    const Case cases[] = {
        {"another product's", of(std::string("UnityWeb\0", 9)), 1, kParseHeaderNotWebStream},
        {"last letter wrong", of(std::string("VeltoWeX\0", 9)), 8, kParseHeaderNotWebStream},
        {"cut short by a zero", of(std::string("Velto\0Web\0", 10)), 6, kParseHeaderNotWebStream},
        {"ours", web, web.size(), kParseHeaderOK},
    };
    for (const Case& c : cases)
    {
        size_t n = 0;
        int result = kParseHeaderNeedMore;
        VeltoWebStreamHeader h;
        // The same header object is parsed into again after each need-more answer, so an
        // incomplete attempt must not spoil the next. The break leaves n at the deciding length;
        // if no answer came, n would end at size() + 1 and fail the check below.
        for (; n <= c.bytes.size(); ++n)
            if ((result = Parse(h, c.bytes, n)) != kParseHeaderNeedMore)
                break;
        EXPECT_EQ(c.stopsAt, n) << c.what;
        EXPECT_EQ(c.result, result) << c.what;
    }
}

TEST(VeltoWebStreamHeader, HostileLevelCountWithinAFullHeaderSizeAllocatesNothing)
{
    std::vector<uint8_t> b = {'V', 'e', 'l', 't', 'o', 'W', 'e', 'b', 0};
    PutU32(b, 3);
    b.push_back(0);
    b.push_back(0);
    PutU32(b, 0);
    PutU32(b, 30); // header size: fits the range
    PutU32(b, 0);
    // The level count. The bytes end far short of what it asks for, so the answer must be
    // need-more, and the level list must not be sized from the count before those bytes exist.
    PutU32(b, 0xFFFFFFFFu);
    b.resize(40, 0);
    VeltoWebStreamHeader h;
    EXPECT_EQ(kParseHeaderNeedMore, Parse(h, b, b.size()));
    EXPECT_TRUE(h.levels.empty());
}

TEST(VeltoWebDirectory, ReadsEntriesAndRefusesUnsafeOrMisplacedOnes)
{
    // Directory: count + two entries ("a" 1+1+8, "bb" 2+1+8) = 4 + 10 + 11 = 25 bytes.
    struct Case
    {
        const char* what;
        std::string first;
        // Offsets count from the start of the payload, directory included, so with a one-letter
        // first name no file can start before 25.
        uint32_t firstOffset, firstSize;
        uint32_t secondOffset, secondSize;
        VeltoWebDirectoryResult result;
    };
    // The payload is 40 bytes long. Touching files are fine: 25 + 0 meets 25, and 25 + 15 ends
    // exactly at 40. Overlapping has 25 + 10 = 35 after the next start at 30, and 30 + 11 = 41
    // passes the end. In the wrapping row 30 + 0xFFFFFFF0 would come to 14 in 32 bits and look as
    // if it fitted, so the sum needs a wider type or a subtraction.
    const Case cases[] = {
        {"in order", "a", 25, 5, 30, 10, kDirectoryOK},
        {"touching, empty file", "a", 25, 0, 25, 15, kDirectoryOK},
        {"inside the directory", "a", 20, 5, 30, 10, kDirectoryInvalid},
        {"out of order", "a", 30, 10, 25, 5, kDirectoryInvalid},
        {"overlapping", "a", 25, 10, 30, 10, kDirectoryInvalid},
        {"past the payload", "a", 25, 5, 30, 11, kDirectoryInvalid},
        {"offset + size wraps", "a", 25, 5, 30, 0xFFFFFFF0u, kDirectoryInvalid},
        {"empty name", "", 25, 5, 30, 10, kDirectoryInvalid},
        {"absolute", "/a", 25, 5, 30, 10, kDirectoryInvalid},
        {"slash", "x/a", 25, 5, 30, 10, kDirectoryInvalid},
        {"backslash", "x\\a", 25, 5, 30, 10, kDirectoryInvalid},
        {"dot dot", "..", 25, 5, 30, 10, kDirectoryInvalid},
        {"info", "__info", 25, 5, 30, 10, kDirectoryInvalid},
        {"lock", "__lock", 25, 5, 30, 10, kDirectoryInvalid},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> d;
        PutU32(d, 2);
        PutEntry(d, c.first, c.firstOffset, c.firstSize);
        PutEntry(d, "bb", c.secondOffset, c.secondSize);
        std::vector<VeltoWebFileEntry> entries;
        size_t end = 0;
        EXPECT_EQ(c.result, ReadVeltoWebDirectory(d.data(), d.size(), 40, entries, &end)) << c.what;
        if (c.result == kDirectoryOK)
        {
            ASSERT_EQ(2u, entries.size());
            // The reported end is the position just after the last entry, here the whole buffer.
            EXPECT_EQ(d.size(), end);
            EXPECT_EQ("bb", entries[1].name);
        }
        else
            EXPECT_TRUE(entries.empty()) << c.what;
    }
}

TEST(VeltoWebDirectory, NeedsMoreWhileCutAndRefusesCountsThePayloadCannotHold)
{
    std::vector<uint8_t> d;
    PutU32(d, 1);
    // The directory takes 4 + 4 + 1 + 8 = 17 bytes, so the file starts right behind it and 17 + 3
    // fills the payload of 20 exactly.
    PutEntry(d, "file", 17, 3);
    std::vector<VeltoWebFileEntry> entries;
    for (size_t n = 0; n < d.size(); ++n)
        EXPECT_EQ(kDirectoryNeedMore, ReadVeltoWebDirectory(d.data(), n, 20, entries)) << n;
    // Size not known yet (an LZMA stream ending with its marker): only order and names are checked.
    EXPECT_EQ(kDirectoryOK, ReadVeltoWebDirectory(d.data(), d.size(), UINT64_MAX, entries));

    // Only the count is present, yet the answer is invalid and not need-more: that many entries of
    // at least 9 bytes each could never fit in 1 MiB, so waiting for more input would be
    // pointless.
    std::vector<uint8_t> hostile;
    PutU32(hostile, 0xFFFFFFFFu);
    EXPECT_EQ(kDirectoryInvalid, ReadVeltoWebDirectory(hostile.data(), hostile.size(), 1 << 20, entries));
}

TEST(VeltoWebDirectory, ADirectoryRunningPastTheFirstBlockFailsOnceThatBlockIsFull)
{
    const size_t block = DecodedBlocks::kBlockSize;
    const uint64_t payloadSize = 4 * uint64_t(block);
    std::vector<uint8_t> d;
    PutU32(d, 1);
    // The name alone is as long as a block, which makes the directory 13 bytes longer than one.
    // Offset and size are valid for a payload of four blocks, so the directory's length is the
    // only thing wrong.
    PutEntry(d, std::string(block, 'n'), uint32_t(2 * block), 3);
    InMemoryPayload payload;
    payload.Blocks().Reserve(payloadSize);
    Mutex mutex;
    std::string error;
    // Part of the first block: the directory may still end inside it.
    EXPECT_TRUE(payload.Store(0, d.data(), 100, payloadSize, mutex, error));
    EXPECT_TRUE(error.empty());
    // The first block is full and the directory is still cut: it can never be read.
    EXPECT_FALSE(payload.Store(100, d.data() + 100, block - 100, payloadSize, mutex, error));
    // The two writes, 100 and block - 100 bytes, fill the first block to its last byte. The
    // failure comes then, without waiting for the second block.
    EXPECT_EQ(kVeltoWebCantReadDirectory, error);
}

// Payload positions are 32-bit: the block table takes bytes up to the last position and refuses a write
// past it before allocating anything.
TEST(DecodedBlocks, WritesAcrossBlocksAndRefusesBytesPastTheThirtyTwoBitRange)
{
    const size_t block = DecodedBlocks::kBlockSize;
    const uint8_t bytes[3] = {1, 2, 3};
    DecodedBlocks blocks;
    // An empty write succeeds even at a position outside the range and with a null pointer.
    EXPECT_TRUE(blocks.Write(0x100000000ull, nullptr, 0)) << "nothing to write";
    EXPECT_FALSE(blocks.Write(0xFFFFFFFFull, bytes, 2)) << "the second byte lies past the range";
    EXPECT_FALSE(blocks.Write(0x100000000ull, bytes, 1));
    // The write at 0xFFFFFFFF had one byte in range, but a refused write must not be done in part,
    // so no block may exist yet.
    EXPECT_EQ(0u, blocks.GetBlockCount());
    // Starts on the last byte of block 0: the 1 lands there, and the 2 and 3 open block 1.
    ASSERT_TRUE(blocks.Write(block - 1, bytes, 3));
    ASSERT_EQ(2u, blocks.GetBlockCount());
    EXPECT_EQ(1, blocks.GetTable()[0][block - 1]);
    EXPECT_EQ(2, blocks.GetTable()[1][0]);
    EXPECT_EQ(3, blocks.GetTable()[1][1]);

    // A payload of known size gets its whole table at once: it never moves while the payload is written.
    // One of unknown size gets none until its first bytes come.
    DecodedBlocks known;
    known.Reserve(40 * block);
    // Kept from before the first write and compared after forty blocks, so a table that moved on
    // the way shows up as a different pointer.
    uint8_t** const table = known.GetTable();
    ASSERT_NE(nullptr, table);
    const std::vector<uint8_t> piece(block, 7);
    for (size_t i = 0; i < 40; ++i)
        ASSERT_TRUE(known.Write(i * block, piece.data(), piece.size())) << i;
    EXPECT_EQ(table, known.GetTable());
    DecodedBlocks unknown;
    // UINT64_MAX stands for a size that is not known, so it must not be taken as an amount to
    // reserve.
    unknown.Reserve(UINT64_MAX);
    EXPECT_EQ(nullptr, unknown.GetTable());
}

TEST(Crc32, MatchesCheckValuesWholeAndInPieces)
{
    EXPECT_EQ(0u, CRC32("", 0));
    EXPECT_EQ(0xCBF43926u, CRC32("123456789", 9));
    EXPECT_EQ(0x414FA339u, CRC32("The quick brown fox jumps over the lazy dog", 43));
    std::vector<uint8_t> data(1000);
    // 131 is odd, so the pattern runs through all 256 byte values before it repeats.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 131 + 7);
    const uint32_t whole = CRC32(data.data(), data.size());
    // CRC32Update continues from the finished CRC of the first piece, so callers can chain pieces
    // without a separate begin or end step. The small splits also make the second piece start at
    // uneven addresses.
    for (size_t split : {size_t(1), size_t(3), size_t(4), size_t(517)})
        EXPECT_EQ(whole, CRC32Update(CRC32(data.data(), split), data.data() + split, data.size() - split)) << split;
}

// The folding path takes whole 16-byte blocks from 128 bytes on and leaves the rest to the tables: every
// length around those edges, at every alignment, must give what the tables alone give.
TEST(Crc32, FoldedPathMatchesTablesAtEveryLengthAndAlignment)
{
    // The 16 spare bytes leave room for the shifted starts: the longest read below is 3 + 4096 =
    // 4099 of 4112 bytes.
    std::vector<uint8_t> data(4096 + 16);
    uint32_t state = 12345;
    for (uint8_t& byte : data)
    {
        // A fixed seed gives the same bytes on every run. The top byte is taken because the low
        // byte of such a generator repeats every 256 steps.
        state = state * 1664525u + 1013904223u;
        byte = uint8_t(state >> 24);
    }
    // Sizes up to 400 cross the 128-byte threshold and many block edges. A size of 150, for
    // example, is nine blocks (144 bytes) with 6 left for the tables. The nonzero starting CRC
    // checks that the folding path takes in the earlier state too.
    for (size_t offset = 0; offset < 16; ++offset)
        for (size_t size = 0; size <= 400; ++size)
            ASSERT_EQ(CRC32UpdateTabled(0x1234u, data.data() + offset, size), CRC32Update(0x1234u, data.data() + offset, size))
                << offset << " " << size;
    for (size_t size : {size_t(1023), size_t(1024), size_t(4095), size_t(4096)})
        EXPECT_EQ(CRC32UpdateTabled(0, data.data() + 3, size), CRC32(data.data() + 3, size)) << size;
    // Uniform data as edge cases: over zeros the result depends only on the starting value and the
    // length, so an error in handling either is not hidden by the data.
    std::vector<uint8_t> zeros(1000, 0), ones(1000, 0xFF);
    EXPECT_EQ(CRC32UpdateTabled(0, zeros.data(), zeros.size()), CRC32(zeros.data(), zeros.size()));
    EXPECT_EQ(CRC32UpdateTabled(0, ones.data(), ones.size()), CRC32(ones.data(), ones.size()));
}
