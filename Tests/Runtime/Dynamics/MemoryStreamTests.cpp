// MemoryStream: typed round trips, reads bounded by what was written, growth (small and large stores,
// caller memory moved into a buffer of the stream's own), and cooked meshes through the kit.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Tests/Runtime/Dynamics/DynamicsFixture.h"

namespace
{
TEST(MemoryStream, TypedValuesRoundTripAndReadsStopAtTheWrittenLength)
{
    MemoryStream stream(nullptr, 64);
    EXPECT_TRUE(stream.OwnsBuffer());
    // The stream has room for 64 bytes but a length of 0, and reads are bounded by the length.
    EXPECT_EQ(0u, stream.readDword()) << "capacity without written bytes reads nothing";
    EXPECT_TRUE(stream.readFailed());
    stream.Rewind();

    stream.storeByte(0xAB).storeWord(0x1234).storeDword(0xDEADBEEF).storeFloat(1.5f).storeDouble(-2.25);
    // 1 + 2 + 4 + 4 + 8 bytes, packed without padding. Reads keep a position of their own, so they
    // begin at byte 0 although the stores have reached 19.
    EXPECT_EQ(19u, stream.GetLength());
    EXPECT_EQ(0xAB, stream.readByte());
    EXPECT_EQ(0x1234, stream.readWord());
    EXPECT_EQ(0xDEADBEEFu, stream.readDword());
    EXPECT_EQ(1.5f, stream.readFloat());
    EXPECT_EQ(-2.25, stream.readDouble());
    EXPECT_FALSE(stream.readFailed());

    // Past the written bytes: nothing copied, position kept.
    uint8_t out[4] = {7, 7, 7, 7};
    stream.readBuffer(out, 4);
    EXPECT_EQ(7, out[0]);
    EXPECT_TRUE(stream.readFailed());
    // The new byte lands at offset 19, which is also where the read position still stands, so the
    // next read finds it.
    stream.storeByte(9);
    EXPECT_EQ(9, stream.readByte()) << "the position stayed where the failed read began";
}

TEST(MemoryStream, CallerMemoryIsReadWholeAndNeverWrittenOrFreed)
{
    uint8_t caller[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    auto* stream = new MemoryStream(caller, sizeof caller);
    EXPECT_FALSE(stream->OwnsBuffer());
    EXPECT_EQ(8u, stream->GetLength());
    // The first four bytes 01 02 03 04 read as a little-endian dword; the read position is now 4.
    EXPECT_EQ(0x04030201u, stream->readDword());

    // The first store makes the stream copy the 8 caller bytes into its own buffer and append 4,
    // giving 12. The read position survives the move, so the next dword is bytes 05 to 08.
    stream->storeDword(0xFFFFFFFF);
    EXPECT_TRUE(stream->OwnsBuffer());
    EXPECT_NE(caller, stream->GetBuffer());
    EXPECT_EQ(12u, stream->GetLength());
    EXPECT_EQ(0x08070605u, stream->readDword()) << "the caller's bytes came along";
    EXPECT_EQ(0xFFFFFFFFu, stream->readDword());
    delete stream; // frees only its own buffer (asan checks)
    const uint8_t expected[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(0, std::memcmp(expected, caller, sizeof caller));
}

TEST(MemoryStream, GrowsByAPageOrTwiceALargeStore)
{
    MemoryStream stream(nullptr, 16);
    std::vector<uint8_t> small(16, 1);
    stream.storeBuffer(small.data(), 16); // 16 is not below the capacity: grows
    EXPECT_EQ(16u + 4096u, stream.GetCapacity());

    std::vector<uint8_t> large(10000);
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = uint8_t(i * 7);
    stream.storeBuffer(large.data(), uint32_t(large.size()));
    // 16 + 10000 bytes exceed the 4112 available, so the capacity grows by twice the store, 2 *
    // 10000.
    EXPECT_EQ(16u + 4096u + 20000u, stream.GetCapacity());
    EXPECT_EQ(10016u, stream.GetLength());

    std::vector<uint8_t> back(10016);
    // One read spans both stores, so the seam at byte 16 is covered too.
    stream.readBuffer(back.data(), uint32_t(back.size()));
    EXPECT_EQ(0, std::memcmp(small.data(), back.data(), 16));
    EXPECT_EQ(0, std::memcmp(large.data(), back.data() + 16, large.size()));
}

// Store after store, each far smaller than the stream, past its first capacity: it grows before it fills.
TEST(MemoryStream, SmallStoresPastTheCapacityGrowItAndKeepEveryValue)
{
    MemoryStream stream(nullptr, 16);
    // 2000 dwords are 8000 bytes, more than one page of growth on top of 16 provides, so the
    // buffer has to move more than once.
    for (uint32_t i = 0; i < 2000; ++i)
    {
        stream.storeDword(i * 3);
        ASSERT_LT(stream.GetLength(), stream.GetCapacity()) << "after store " << i;
    }
    for (uint32_t i = 0; i < 2000; ++i)
        ASSERT_EQ(i * 3, stream.readDword()) << i;
    EXPECT_FALSE(stream.readFailed());
}

class MemoryStreamCookTest : public DynamicsFixture
{
};

TEST_F(MemoryStreamCookTest, ACookedMeshRoundTripsAndATruncatedCopyMakesNoMesh)
{
    // A tetrahedron: four corners and four faces of three indices each.
    const float points[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const uint16_t triangles[] = {0, 1, 2, 0, 3, 1, 0, 2, 3, 1, 3, 2};
    NxTriangleMeshDesc desc;
    desc.numVertices = 4;
    desc.numTriangles = 4;
    // The strides must match the arrays: three floats make 12 bytes a point, three 16-bit indices
    // 6 bytes a triangle. The flag below tells the kit that the indices are 16-bit.
    desc.pointStrideBytes = 12;
    desc.triangleStrideBytes = 6;
    desc.points = points;
    desc.triangles = triangles;
    desc.flags = NX_MF_16_BIT_INDICES;

    MemoryStream cooked(nullptr, 0);
    ASSERT_TRUE(NxCookTriangleMesh(desc, cooked));
    ASSERT_GT(cooked.GetLength(), 8u);
    // Nothing has been read from the stream yet, so it needs no rewind.
    NxTriangleMesh* mesh = GetDynamicsSDK()->createTriangleMesh(cooked);
    ASSERT_NE(nullptr, mesh);
    GetDynamicsSDK()->releaseTriangleMesh(*mesh);

    std::vector<uint8_t> bytes(cooked.GetBuffer(), cooked.GetBuffer() + cooked.GetLength());
    // Nothing at all, a cut after the first dword, half the data, and all but the last byte: each
    // must give null rather than a partial mesh.
    for (uint32_t length : {0u, 4u, uint32_t(bytes.size() / 2), uint32_t(bytes.size() - 1)})
    {
        MemoryStream truncated(length ? bytes.data() : nullptr, length);
        EXPECT_EQ(nullptr, GetDynamicsSDK()->createTriangleMesh(truncated)) << length;
    }
}
} // namespace
