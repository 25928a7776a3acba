// The block memory stream: growth by locking, trimming on completion, and a round trip through its blocks.
#include <gtest/gtest.h>

#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Exercises the writer first through direct block locks, then as the sink of a cached writer whose
// output is read back. Locking a block creates those before it too, and each lock is matched by an
// unlock. Completing a write sets the file length and drops blocks beyond it. The round trip
// completes the writer before handing its blocks and length to the reading side.
TEST(BlockMemoryCacheWriterTest, LockingGrowsAndCompletingTrims)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    EXPECT_EQ(writer.GetCacheSize(), 256u);
    EXPECT_EQ(writer.GetPathName(), "MemoryStream");
    UInt8Ptr begin = nullptr;
    UInt8Ptr end = nullptr;
    writer.LockCacheBlock(3, &begin, &end);
    EXPECT_EQ(writer.GetBlockCount(), 4);
    EXPECT_EQ(end - begin, 256);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(begin) % 16, 0u);
    EXPECT_EQ(writer.GetLockCount(), 1);
    writer.UnlockCacheBlock(3);
    EXPECT_EQ(writer.GetLockCount(), 0);

    // Four blocks exist by now; 300 / 256 + 1 leaves two.
    EXPECT_TRUE(writer.CompleteWriting(300));
    EXPECT_EQ(writer.GetFileLength(), 300u);
    EXPECT_EQ(writer.GetBlockCount(), 2);
    EXPECT_TRUE(writer.CompleteWriting(256));
    EXPECT_EQ(writer.GetBlockCount(), 2);  // size / 256 + 1

    EXPECT_FALSE(writer.WriteHeaderAndCloseFile(nullptr, 0, 0));
    LogCapture cap;
    EXPECT_EQ(writer.GetAddressOfMemory(), nullptr);
    EXPECT_TRUE(cap.Contains("GetAddressOfMemory called on CacheWriterBase which does not support it"));
}

TEST(BlockMemoryCacheWriterTest, StreamAcrossBlocksReadsBack)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    CachedWriter cache;
    cache.InitWrite(writer);
    // 200 values of 4 bytes make 800 bytes: three full blocks of 256 and 32 bytes of a fourth.
    // Each block holds 64 whole values, so none crosses a seam.
    for (int32_t i = 0; i < 200; ++i)
        cache.Write(i);
    ASSERT_TRUE(cache.CompleteWriting());
    ASSERT_EQ(writer.GetFileLength(), 800u);

    MemoryCacherReadBlocks blocks(writer.GetBlocks(), writer.GetFileLength(), 256);
    CachedReader reader;
    reader.InitRead(blocks, 0, writer.GetFileLength());
    for (int32_t i = 0; i < 200; ++i)
    {
        // Starts at -1, which was never written, so a read that leaves the value untouched fails.
        int32_t value = -1;
        reader.Read(value);
        ASSERT_EQ(value, i);
    }
    EXPECT_EQ(reader.End(), 800u);
}
}  // namespace
