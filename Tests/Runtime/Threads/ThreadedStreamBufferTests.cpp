/*
 * ThreadedStreamBuffer is driven as a ring between two threads, as a growing recording, as a
 * read-only replay and inside memory the caller supplies. A writer gets a pointer, fills it and
 * submits; a reader asks for the same sizes and alignments in the same order, checks the bytes and
 * releases them so the space can be reused. Several tests call both sides from one thread, where a
 * call that waited would hang the test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Threads/ThreadedStreamBuffer.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Without the i >> 8 term the bytes would repeat every 256, and data shifted by a multiple of that
// would pass unseen. With seed 1, byte 0 is 31 and byte 256 is 32.
std::vector<unsigned char> Pattern(size_t size, unsigned seed)
{
    std::vector<unsigned char> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(seed * 31 + i * 13 + (i >> 8));
    return bytes;
}

TEST(ThreadedStreamBuffer, RingWrapsWhenTheReaderHasReleasedSpace)
{
    ThreadedStreamBuffer stream;
    // After the first 1000 bytes only 24 of the 1024 are left, too few for the second value of
    // 100.
    stream.Create(ThreadedStreamBuffer::kModeThreaded, 1024);
    const std::vector<unsigned char> first = Pattern(1000, 1), second = Pattern(100, 2);

    std::thread writer([&] {
        memcpy(stream.GetWriteDataPointer(1000, 4), first.data(), 1000);
        stream.WriteSubmitData();
        // Does not fit behind the first value: wraps, and waits for the reader's release.
        memcpy(stream.GetWriteDataPointer(100, 4), second.data(), 100);
        stream.WriteSubmitData();
    });
    const char* a = stream.GetReadDataPointer(1000, 4);
    EXPECT_EQ(memcmp(a, first.data(), 1000), 0);
    // Releasing lets the writer reuse the space, so the first value has to be compared before
    // this.
    stream.ReadReleaseData();
    const char* b = stream.GetReadDataPointer(100, 4);
    EXPECT_EQ(b, stream.GetBuffer()) << "the reader wraps over the skipped tail too";
    EXPECT_EQ(memcmp(b, second.data(), 100), 0);
    stream.ReadReleaseData();
    writer.join();
}

// Batches of five values can exceed the ring: a writer that runs out of space publishes them.
TEST(ThreadedStreamBuffer, ManyValuesKeepTheirOrderThroughASmallRing)
{
    ThreadedStreamBuffer stream;
    stream.Create(ThreadedStreamBuffer::kModeThreaded, 256);
    constexpr uint32_t kValues = 20000;
    std::thread writer([&] {
        for (uint32_t i = 0; i < kValues; ++i)
        {
            // Lengths run from 0 to 40, so empty values pass through the ring as well. The length
            // goes first because the reader needs it to ask for the right number of bytes.
            const uint32_t length = i % 41;
            stream.WriteValueType<uint32_t>(length);
            char* bytes = stream.GetWriteDataPointer(length, 4);
            for (uint32_t j = 0; j < length; ++j)
                bytes[j] = static_cast<char>(i + j);
            if (i % 5 == 0)
                stream.WriteSubmitData();
        }
        // The last submit in the loop is at 19995, so values 19996 to 19999 are published here.
        // Without it the reader could wait for them forever.
        stream.WriteSubmitData();
    });
    for (uint32_t i = 0; i < kValues; ++i)
    {
        const uint32_t length = stream.ReadValueType<uint32_t>();
        ASSERT_EQ(length, i % 41);
        const char* bytes = stream.GetReadDataPointer(length, 4);
        for (uint32_t j = 0; j < length; ++j)
            ASSERT_EQ(bytes[j], static_cast<char>(i + j)) << i;
        // Releasing after every second value makes the reader hold two at times. The last index,
        // 19999, is odd, hence the extra release after the loop.
        if (i % 2 == 0)
            stream.ReadReleaseData();
    }
    stream.ReadReleaseData();
    writer.join();
}

TEST(ThreadedStreamBuffer, ValueLargerThanTheRingIsStreamedInChunks)
{
    ThreadedStreamBuffer stream;
    stream.Create(ThreadedStreamBuffer::kModeThreaded, 1024);
    const std::vector<unsigned char> payload = Pattern(10000, 5);
    std::vector<unsigned char> received(payload.size());
    std::thread writer([&] {
        stream.WriteValueType<uint32_t>(77);
        // The requested chunk of 4096 is itself larger than the 1024-byte ring, so the data has to
        // pass in smaller pieces. Nothing is submitted by hand before it: streaming must publish
        // as it goes, or the reader could never make room.
        stream.WriteStreamingData(payload.data(), 10000, 4, 4096);
        stream.WriteValueType<uint32_t>(88);
        stream.WriteSubmitData();
    });
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 77u);
    stream.ReadStreamingData(received.data(), 10000, 4, 4096);
    // Reading 88 right after the payload shows that both sides ended the streaming at the same
    // position.
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 88u);
    stream.ReadReleaseData();
    writer.join();
    EXPECT_EQ(received, payload);
}

TEST(ThreadedStreamBuffer, ValueThatCanNeverPassFailsInsteadOfWaiting)
{
    ThreadedStreamBuffer stream;
    stream.Create(ThreadedStreamBuffer::kModeThreaded, 1024);
    LogCapture capture;
    EXPECT_EQ(stream.GetWriteDataPointer(2000, 4), nullptr);
    EXPECT_EQ(stream.GetReadDataPointer(2000, 4), nullptr);
    // 600 bytes at position 500 would wrap, and only 500 bytes can ever be given back before it.
    stream.GetWriteDataPointer(500, 4);
    stream.WriteSubmitData();
    EXPECT_EQ(stream.GetWriteDataPointer(600, 4), nullptr);
    // Two refusals come from the 2000-byte write and read, the third from the 600-byte write.
    EXPECT_EQ(capture.CountContaining("stream it in chunks"), 3u);
    // The stream stays usable: the reader sees the first value and then the next one written.
    stream.WriteValueType<uint32_t>(9);
    stream.WriteSubmitData();
    stream.GetReadDataPointer(500, 4);
    // The refused read must not move the reader: the next read still finds the 9.
    EXPECT_EQ(stream.GetReadDataPointer(600, 4), nullptr);
    EXPECT_EQ(stream.ReadValueType<uint32_t>(), 9u);
}

TEST(ThreadedStreamBuffer, GrowableBufferGrowsAndResets)
{
    ThreadedStreamBuffer stream;
    stream.Create(ThreadedStreamBuffer::kModeGrowable, 0);
    EXPECT_EQ(stream.GetBufferSize(), 0u);
    memset(stream.GetWriteDataPointer(10, 4), 1, 10);
    // Creation with size 0 allocates nothing; the first write brings 8192 bytes.
    EXPECT_EQ(stream.GetBufferSize(), 8192u);
    memset(stream.GetWriteDataPointer(20000, 4), 2, 20000);
    // The 20000 bytes don't fit in what is left of 8192, and the buffer grows by just that amount,
    // to 28192.
    EXPECT_EQ(stream.GetBufferSize(), 8192u + 20000u);
    // The first 10 bytes count as 12, because the next value is aligned to 4.
    EXPECT_EQ(stream.GetCurrentSize(), 12u + 20000u);
    const char* memory = stream.GetBuffer();
    // Resetting rewinds the position but keeps the memory and its size, so a buffer that has grown
    // once can be refilled without allocating.
    stream.ResetGrowable();
    EXPECT_EQ(stream.GetCurrentSize(), 0u);
    EXPECT_EQ(stream.GetBuffer(), memory);
    EXPECT_EQ(stream.GetBufferSize(), 28192u);
    stream.Destroy();
    EXPECT_EQ(stream.GetBuffer(), nullptr);
    EXPECT_EQ(stream.GetMode(), ThreadedStreamBuffer::kModeReadOnly);
}

TEST(ThreadedStreamBuffer, RecordedStreamingLayoutReplaysReadOnly)
{
    ThreadedStreamBuffer recording;
    recording.Create(ThreadedStreamBuffer::kModeGrowable, 0);
    const std::vector<unsigned char> payload = Pattern(10000, 9);
    recording.WriteStreamingData(payload.data(), 10000, 4, 4096);
    // The total size comes first, then chunks of 4096, 4096 and 1808 (10000 - 8192), each followed
    // by one 4-byte word: 10016 bytes in all.
    ASSERT_EQ(recording.GetCurrentSize(), 4u + 4096 + 4 + 4096 + 4 + 1808 + 4);

    auto word = [&](uint32_t offset) {
        uint32_t value;
        // Copying the bytes out avoids reading the char buffer through a uint32_t pointer.
        memcpy(&value, recording.GetBuffer() + offset, 4);
        return value;
    };
    EXPECT_EQ(word(0), 10000u);
    EXPECT_EQ(word(4 + 4096), 1234u);
    EXPECT_EQ(word(4 + 4096 + 4 + 4096), 1234u);
    EXPECT_EQ(word(recording.GetCurrentSize() - 4), 1234u);
    // The second chunk starts at 4 + 4096 + 4 = 4104 and continues the payload from byte 4096.
    EXPECT_EQ(memcmp(recording.GetBuffer() + 4 + 4096 + 4, payload.data() + 4096, 4096), 0);

    ThreadedStreamBuffer replay;
    replay.CreateReadOnly(recording.GetBuffer(), recording.GetCurrentSize());
    std::vector<unsigned char> received(payload.size());
    replay.ReadStreamingData(received.data(), 10000, 4, 4096);
    EXPECT_EQ(received, payload);

    LogCapture capture;
    // The replay has used up all 10016 bytes, so a further read gives 0 and a message; a read-only
    // stream has no writer to wait for.
    EXPECT_EQ(replay.ReadValueType<uint32_t>(), 0u);
    EXPECT_TRUE(capture.Contains("past the end"));
    EXPECT_EQ(replay.GetWriteDataPointer(4, 4), nullptr);
    EXPECT_TRUE(capture.Contains("read-only"));
}

TEST(ThreadedStreamBuffer, StreamInCallerMemoryKeepsItsRecordsThere)
{
    // The first 40 bytes hold the stream's records and the other 256 are the ring.
    alignas(16) char memory[40 + 256];
    ThreadedStreamBuffer stream;
    ASSERT_TRUE(stream.CreateFromMemory(ThreadedStreamBuffer::kModeThreaded, sizeof(memory), memory));
    EXPECT_EQ(stream.GetBufferSize(), 256u);
    EXPECT_EQ(stream.GetBuffer(), memory + 40);
    stream.WriteValueType<uint64_t>(0x1122334455667788ull);
    stream.WriteSubmitData();
    ThreadedStreamBuffer::BufferState writer;
    // The writer's record lies 20 bytes into the memory. After one submitted uint64_t its position
    // and its published position are both 8.
    memcpy(&writer, memory + 20, sizeof(writer));
    EXPECT_EQ(writer.pos, 8u);
    EXPECT_EQ(writer.publishedPos, 8u);
    EXPECT_EQ(writer.end, 256u);
    EXPECT_EQ(stream.ReadValueType<uint64_t>(), 0x1122334455667788ull);
    stream.Destroy();

    LogCapture capture;
    // 39 bytes is one short of the 40 the records take, so creation fails with a message.
    EXPECT_FALSE(stream.CreateFromMemory(ThreadedStreamBuffer::kModeThreaded, 39, memory));
    EXPECT_TRUE(capture.Contains("cannot hold the stream records"));
}
} // namespace
