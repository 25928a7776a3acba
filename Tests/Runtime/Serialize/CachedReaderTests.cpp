// The cached reader and writer over the memory and file block sources: block seams, range checks,
// direct reads of whole blocks, the file block cache's eviction and the memory writer's final size.
#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

#include "Runtime/File/FileUtilities.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/FileCacherRead.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Support/LogCapture.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

Bytes Sequence(size_t size)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}

uint32_t Word(const Bytes& bytes, size_t at)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Forwards to another source and records the direct reads, so tests see which bytes bypass the cache.
class DirectReadSpy : public CacheReaderBase
{
public:
    explicit DirectReadSpy(CacheReaderBase& inner) : m_Inner(inner) {}
    void DirectRead(void* destination, size_t position, size_t size) override
    {
        directReads.push_back({position, size});
        m_Inner.DirectRead(destination, position, size);
    }
    void LockCacheBlock(int block, UInt8Ptr* outStart, UInt8Ptr* outEnd) override
    {
        lockedBlocks.push_back(block);
        m_Inner.LockCacheBlock(block, outStart, outEnd);
    }
    void UnlockCacheBlock(int block) override { m_Inner.UnlockCacheBlock(block); }
    size_t GetCacheSize() const override { return m_Inner.GetCacheSize(); }
    std::string GetPathName() const override { return m_Inner.GetPathName(); }
    size_t GetFileLength() const override { return m_Inner.GetFileLength(); }

    std::vector<std::pair<size_t, size_t>> directReads;
    std::vector<int> lockedBlocks;

private:
    CacheReaderBase& m_Inner;
};

TEST(CachedReader, ValuesAcrossABlockSeamAreAssembledFromBothBlocks)
{
    const Bytes bytes = Sequence(600);
    MemoryCacheReader source(bytes);
    for (size_t start : {size_t(254), size_t(255), size_t(253)})
    {
        CachedReader reader;
        reader.InitRead(source, start, bytes.size() - start);
        uint32_t value = 0;
        reader.Read(value);
        EXPECT_EQ(Word(bytes, start), value) << start;
        uint64_t next = 0;
        reader.Read(next);
        uint64_t expected;
        std::memcpy(&expected, bytes.data() + start + 4, 8);
        EXPECT_EQ(expected, next);
        EXPECT_EQ(start + 12, reader.End());
    }
}

// A range the header gives past the data's end: what lies inside the data reads as it is; a value running
// past the data's end is refused like one past the range, as zeros with one message.
TEST(CachedReader, AValueRunningPastTheDataEndIsOutOfBounds)
{
    const Bytes bytes = Sequence(258);
    MemoryCacheReader source(bytes);
    LogCapture cap;
    CachedReader reader;
    reader.InitRead(source, 250, 100);
    uint32_t inside = 0;
    reader.Read(inside);
    EXPECT_EQ(Word(bytes, 250), inside);
    reader.Read(inside); // across the block seam, ending exactly at the data's end
    EXPECT_EQ(Word(bytes, 254), inside);
    EXPECT_FALSE(reader.IsOutOfBounds());
    EXPECT_EQ(0u, cap.Count()) << cap.All();
    uint8_t value[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    reader.Read(value, 4);
    EXPECT_EQ(Bytes(4, 0), Bytes(value, value + 4));
    EXPECT_TRUE(reader.IsOutOfBounds());
    EXPECT_EQ(1u, cap.CountContaining("[Position out of bounds! 262 > 258]")) << cap.All();
}

TEST(CachedReader, RangeChecksLogOnceAndEveryLaterReadIsZero)
{
    const Bytes bytes = Sequence(64);
    MemoryCacheReader source(bytes);

    {
        // Ending exactly at the range end is fine; one more byte is not.
        LogCapture cap;
        CachedReader reader;
        reader.InitRead(source, 8, 16);
        uint8_t block[16];
        reader.Read(block, 16);
        EXPECT_EQ(24u, reader.End());
        EXPECT_EQ(0u, cap.Count());
    }
    {
        LogCapture cap;
        CachedReader reader;
        reader.InitRead(source, 8, 16);
        uint8_t block[16];
        reader.Read(block, 16);
        uint8_t extra = 0xAB;
        reader.Read(extra);
        EXPECT_EQ(0, extra);
        EXPECT_EQ(1u, cap.CountContaining("[Position out of bounds! 25 > 24]"));
        EXPECT_TRUE(reader.IsOutOfBounds());

        // Back inside the range, reads still deliver zeros and log nothing more.
        reader.SetPosition(8);
        uint32_t value = 0xFFFFFFFF;
        reader.Read(value);
        EXPECT_EQ(0u, value);
        EXPECT_EQ(1u, cap.Count());
        reader.End();
        EXPECT_EQ(1u, cap.Count());
    }
    {
        // Before the range start.
        LogCapture cap;
        CachedReader reader;
        reader.InitRead(source, 8, 16);
        reader.SetPosition(4);
        EXPECT_TRUE(cap.Contains("[Position out of bounds! 4 < 8]"));
        EXPECT_TRUE(cap.Contains("The file 'MemoryStream' is corrupted!"));
    }
}

TEST(CachedReader, SkipAndAlignMoveByPosition)
{
    const Bytes bytes = Sequence(1024);
    MemoryCacheReader source(bytes);
    CachedReader reader;
    reader.InitRead(source, 0, bytes.size());
    reader.Skip(5);
    reader.Align4Read();
    EXPECT_EQ(8u, reader.GetPosition());
    reader.Skip(600);  // into another block
    EXPECT_EQ(608u, reader.GetPosition());
    uint32_t value = 0;
    reader.Read(value);
    EXPECT_EQ(Word(bytes, 608), value);
    reader.Align4Read();
    EXPECT_EQ(612u, reader.End());
}

class FileCacherReadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Bytes = Sequence(3 * 7168 + 100);
        m_Path = m_Folder / "file_cacher_read.bin";
        ASSERT_TRUE(WriteBytesToFile(m_Bytes.data(), m_Bytes.size(), m_Path));
    }

    TemporaryFolder m_Folder;
    Bytes m_Bytes;
    std::string m_Path;
};

TEST_F(FileCacherReadTest, LargeReadsCopyWholeBlocksDirectly)
{
    FileCacherRead file(m_Path, 7168, 2);
    EXPECT_EQ(m_Bytes.size(), file.GetFileLength());
    DirectReadSpy spy(file);
    CachedReader reader;
    reader.InitRead(spy, 0, m_Bytes.size());
    Bytes out(20000);
    reader.Read(out.data(), out.size());
    EXPECT_EQ(Bytes(m_Bytes.begin(), m_Bytes.begin() + 20000), out);
    ASSERT_EQ(1u, spy.directReads.size());
    EXPECT_EQ(0u, spy.directReads[0].first);
    EXPECT_EQ(2u * 7168, spy.directReads[0].second);
    // The last 5664 bytes came through block 2 of the cache.
    EXPECT_EQ(2, spy.lockedBlocks.back());
    EXPECT_EQ(20000u, reader.End());
}

TEST_F(FileCacherReadTest, EvictsTheLeastRecentlyLockedUnlockedBlock)
{
    FileCacherRead file(m_Path, 7168, 2);
    UInt8Ptr start, end;
    file.LockCacheBlock(0, &start, &end);
    EXPECT_EQ(m_Bytes[0], start[0]);
    file.LockCacheBlock(1, &start, &end);
    file.LockCacheBlock(2, &start, &end);
    EXPECT_EQ(3u, file.GetCachedBlockCount());  // every block locked: nothing to evict
    file.UnlockCacheBlock(1);
    EXPECT_EQ(2u, file.GetCachedBlockCount());
    EXPECT_FALSE(file.IsBlockCached(1));

    file.UnlockCacheBlock(0);
    file.UnlockCacheBlock(2);
    file.LockCacheBlock(2, &start, &end);  // restamps block 2
    file.UnlockCacheBlock(2);
    file.LockCacheBlock(3, &start, &end);  // the short last block: evicts block 0
    EXPECT_EQ(100, end - start);
    EXPECT_EQ(m_Bytes[3 * 7168], start[0]);
    EXPECT_TRUE(file.IsBlockCached(2));
    EXPECT_FALSE(file.IsBlockCached(0));
    file.UnlockCacheBlock(3);
}

// A file cut short after it was opened: what it still holds reads as it was, the rest of the block and of a
// direct read as zeros, never as what the block's memory held before. (Blocks of 8192 bytes, whole buffers of
// the C library's reads, so that nothing of the file's old end stays buffered.)
TEST_F(FileCacherReadTest, AFileCutShortAfterOpeningReadsZerosPastItsNewEnd)
{
    FileCacherRead file(m_Path, 8192, 1);
    UInt8Ptr start, end;
    file.LockCacheBlock(0, &start, &end);
    file.UnlockCacheBlock(0);
    std::filesystem::resize_file(m_Path, 8192 + 50);
    // Block 0's memory is given up for block 1.
    file.LockCacheBlock(1, &start, &end);
    ASSERT_EQ(8192, end - start);
    EXPECT_EQ(Bytes(m_Bytes.begin() + 8192, m_Bytes.begin() + 8192 + 50), Bytes(start, start + 50));
    EXPECT_EQ(Bytes(8192 - 50, 0), Bytes(start + 50, end));
    file.UnlockCacheBlock(1);

    Bytes out(100, 0xEE);
    file.DirectRead(out.data(), 8192, out.size());
    EXPECT_EQ(Bytes(m_Bytes.begin() + 8192, m_Bytes.begin() + 8192 + 50), Bytes(out.begin(), out.begin() + 50));
    EXPECT_EQ(Bytes(50, 0), Bytes(out.begin() + 50, out.end()));
}

TEST(FileCacherRead, AMissingFileLogsAndReadsAsNothing)
{
    TemporaryFolder folder;
    LogCapture cap;
    FileCacherRead file(folder / "no_such_file.bin", 7168, 2);
    EXPECT_TRUE(cap.Contains("Could not open file "));
    EXPECT_EQ(0u, file.GetFileLength());
    CachedReader reader;
    reader.InitRead(file, 0, 16);
    uint32_t value = 7;
    reader.Read(value);
    EXPECT_EQ(0u, value);
    EXPECT_TRUE(cap.Contains("is corrupted!"));
}

TEST(MemoryCacherReadBlocks, ReadsAcrossTheCallersBlocks)
{
    const Bytes whole = Sequence(250);
    Bytes a(whole.begin(), whole.begin() + 100), b(whole.begin() + 100, whole.begin() + 200),
        c(whole.begin() + 200, whole.end());
    c.resize(100);
    uint8_t* blocks[] = {a.data(), b.data(), c.data()};
    MemoryCacherReadBlocks source(blocks, 250, 100);
    EXPECT_EQ(a.data(), source.GetAddressOfMemory());
    CachedReader reader;
    reader.InitRead(source, 0, 250);
    Bytes out(250);
    reader.Read(out.data(), out.size());
    EXPECT_EQ(whole, out);
    EXPECT_EQ(250u, reader.End());

    // A direct read running past the source's end: the bytes there come out as zeros, not as whatever the
    // last block's memory holds after the end.
    std::fill(c.begin() + 50, c.end(), uint8_t(0xEE));
    Bytes direct(120, 0xEE);
    source.DirectRead(direct.data(), 180, direct.size());
    EXPECT_EQ(Bytes(whole.begin() + 180, whole.end()), Bytes(direct.begin(), direct.begin() + 70));
    EXPECT_EQ(Bytes(50, 0), Bytes(direct.begin() + 70, direct.end()));
}

TEST(CacheReaderBase, SourcesWithoutContiguousMemorySaySo)
{
    struct NoMemory : CacheReaderBase
    {
        void DirectRead(void*, size_t, size_t) override {}
        void LockCacheBlock(int, UInt8Ptr* s, UInt8Ptr* e) override { *s = *e = nullptr; }
        void UnlockCacheBlock(int) override {}
        size_t GetCacheSize() const override { return 16; }
        std::string GetPathName() const override { return "x"; }
        size_t GetFileLength() const override { return 0; }
    } source;
    LogCapture cap;
    EXPECT_EQ(nullptr, source.GetAddressOfMemory());
    EXPECT_TRUE(cap.Contains("GetAddressOfMemory called on CacheReaderBase which does not support it"));
}

TEST(CachedWriter, WritesAcrossBlocksAlignAndEndAtTheExactLength)
{
    Bytes out;
    MemoryCacheWriter sink(out);
    CachedWriter writer;
    writer.InitWrite(sink);
    const Bytes payload = Sequence(300);
    writer.Write(payload.data(), payload.size());
    EXPECT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(payload, out);
    EXPECT_EQ(300u, out.capacity());

    struct Case
    {
        size_t before;
        size_t after;
    };
    for (const Case& c : {Case{6, 8}, Case{8, 8}, Case{255, 256}, Case{1, 4}})
    {
        Bytes bytes;
        MemoryCacheWriter padded(bytes);
        CachedWriter w;
        w.InitWrite(padded);
        const Bytes ones(c.before, 0xFF);
        w.Write(ones.data(), ones.size());
        w.Align4Write();
        EXPECT_EQ(c.after, w.GetPosition()) << c.before;
        w.CompleteWriting();
        ASSERT_EQ(c.after, bytes.size());
        for (size_t i = c.before; i < c.after; ++i)
            EXPECT_EQ(0, bytes[i]) << c.before;
    }

    // A value straddling the block end, then one written back over it.
    Bytes seam;
    MemoryCacheWriter seamSink(seam);
    CachedWriter w;
    w.InitWrite(seamSink);
    w.Write(Bytes(254, 0).data(), 254);
    w.Write(uint32_t(0xA1B2C3D4));
    w.SetPosition(254);
    w.Write(uint32_t(0x01020304));
    w.SetPosition(258);
    w.CompleteWriting();
    ASSERT_EQ(258u, seam.size());
    EXPECT_EQ(0x01020304u, Word(seam, 254));
}
TEST(MemoryCacheReader, DirectReadsStopAtTheEndOfTheArray)
{
    // The array's storage goes on past its end with other bytes, which a read must never show.
    std::vector<uint8_t> bytes(32, 0xAB);
    bytes.resize(10);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i + 1);
    MemoryCacheReader source(bytes);
    struct Case
    {
        size_t position;
        std::vector<uint8_t> read;
    };
    const Case cases[] = {
        {2, {3, 4, 5, 6}},
        {6, {7, 8, 9, 10, 0, 0, 0, 0}},
        {10, {0, 0, 0}},
        {50, {0, 0}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> out(c.read.size(), 0xCD);
        source.DirectRead(out.data(), c.position, out.size());
        EXPECT_EQ(c.read, out) << c.position;
    }
}

}  // namespace
