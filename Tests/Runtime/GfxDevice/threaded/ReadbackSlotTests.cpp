// The readback exchange's slots: the length word and a whole chunk, all inside the ring, so a reply that
// fills the last slot before the ring's end writes nothing past it.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/threaded/GfxReadback.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

namespace
{
TEST(GfxReadbackSlots, AFullChunkInTheRingsLastSlotStaysInsideTheRing)
{
    // 40 bytes of ring after the records and a guard after them. A request (the chunk size and a
    // slot of 4 + 16 bytes) is 24 bytes: the second wraps to the start.
    const uint32_t ringBytes = ThreadedStreamBuffer::kStateBytes + 40;
    const uint32_t kGuard = 0xA5A5A5A5u;
    std::vector<uint32_t> memory(ringBytes / 4 + 4, kGuard);
    ThreadedStreamBuffer ring;
    ASSERT_TRUE(ring.CreateFromMemory(ThreadedStreamBuffer::kModeThreaded, ringBytes, memory.data()));
    // Two full chunks and a short one.
    std::vector<uint8_t> reply(40);
    for (size_t i = 0; i < reply.size(); ++i)
        reply[i] = uint8_t(i + 1);
    std::thread worker([&] { gfxreadback::WritebackData(ring, reply.data(), uint32_t(reply.size())); });
    std::vector<uint8_t> received;
    gfxreadback::ReadbackData(ring, received, 16);
    worker.join();
    EXPECT_EQ(reply, received);
    for (size_t word = ringBytes / 4; word < memory.size(); ++word)
        EXPECT_EQ(kGuard, memory[word]) << "byte " << word * 4 << " past the ring's start was written";
}
} // namespace
