// Static and dynamic batching and CPU skinning of the base device, read from the null device's log
// and buffers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/GfxDevice/MeshSkinning.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/TransformVertices.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Drives batches through a null device that records its calls as strings and keeps the last
// dynamic chunk, so results are compared as exact index lists, bytes and statistics. A batch runs
// begin, then mesh or sprite appends, then end, which draws; skinning runs BeginSkinning, SkinMesh
// and EndSkinning, and its output may be read after that. The functions that copy indices,
// transform vertices and deform meshes are also called directly, with guard values around their
// output. The fixture's device is new for each test, so call counts and statistics start at zero.
class BatchingTest : public ::testing::Test
{
protected:
    NullGfxDevice m_Device;
    ChannelAssigns m_Channels;
};

// The result points into the vector's own storage, so the vector must stay alive and keep its size
// while the data is in use.
IndexBufferData Indices(std::vector<uint16_t>& v)
{
    IndexBufferData data;
    data.indices = v.data();
    data.count = int(v.size());
    return data;
}

// Positions only, one stream.
VertexBufferData Positions(std::vector<float>& xyz)
{
    VertexBufferData data;
    // The fields are stream, byte offset inside the vertex, format and component count; three
    // 4-byte floats make the stride of 12 below.
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = 1;
    data.streams[0].stride = 12;
    data.buffer = reinterpret_cast<uint8_t*>(xyz.data());
    // Three floats to a vertex: 24 floats give 8 vertices. The buffer is borrowed here too.
    data.vertexCount = int(xyz.size() / 3);
    return data;
}

TEST_F(BatchingTest, StripsAreStitchedIntoOneIndexList)
{
    std::vector<uint16_t> a = {0, 1, 2, 3};
    std::vector<uint16_t> b = {4, 5, 6};
    VBO* vbo = m_Device.CreateVBO();
    m_Device.BeginStaticBatching(m_Channels, kPrimitiveTriangleStripDeprecated);
    m_Device.StaticBatchMesh(0, 4, Indices(a), 0, 4);
    m_Device.StaticBatchMesh(4, 3, Indices(b), 0, 3);
    // The log holds index count, topology, lowest vertex, end vertex and vertex count. Vertices
    // 0-3 and 4-6 therefore end the line with 0 7 7.
    m_Device.EndStaticBatching(*vbo, Matrix4x4f(kIdentityMatrixData), TransformType(0), 0);
    // 4 + 2 joining + 3 + 1 repeated.
    EXPECT_EQ("DrawCustomIndexed 10 1 0 7 7", m_Device.GetCalls("DrawCustomIndexed").back());
    m_Device.DeleteVBO(vbo);
}

TEST_F(BatchingTest, OneTriangleListMeshCountsOneBatch)
{
    std::vector<uint16_t> list = {0, 1, 2, 2, 1, 3};
    VBO* vbo = m_Device.CreateVBO();
    // Read before the batch begins, so the elapsed span encloses whatever the device times itself,
    // in the same clock's ticks.
    const int64_t before = int64_t(GetPlatformClock().GetTicks());
    m_Device.BeginStaticBatching(m_Channels, kPrimitiveTriangles);
    // First vertex 10 with 4 vertices gives the drawn range 10 to 14, and 6 list indices give 2
    // triangles.
    m_Device.StaticBatchMesh(10, 4, Indices(list), 0, 6);
    m_Device.EndStaticBatching(*vbo, Matrix4x4f(kIdentityMatrixData), TransformType(0), 0);
    const int64_t elapsed = int64_t(GetPlatformClock().GetTicks()) - before;
    const GfxDeviceStats::DrawStats& s = m_Device.GetFrameStats().GetDrawStats();
    // The batch's time is counted from its start: never more than the whole call took.
    EXPECT_GE(s.batchingTime, 0);
    EXPECT_LE(s.batchingTime, elapsed);
    EXPECT_EQ(1, s.batches);
    EXPECT_EQ(1, s.batchedCalls);
    EXPECT_EQ(2, s.batchedTriangles);
    EXPECT_EQ(4, s.batchedVertices);
    EXPECT_EQ("DrawCustomIndexed 6 0 10 14 4", m_Device.GetCalls("DrawCustomIndexed").back());
    m_Device.DeleteVBO(vbo);
}

TEST_F(BatchingTest, AStaticBatchThatWouldOverflowItsBufferRefusesTheMesh)
{
    // One mesh of 30000 indices fits the limit of 49152 checked below; two would need 60000.
    std::vector<uint16_t> big(30000, 1);
    VBO* vbo = m_Device.CreateVBO();
    LogCapture cap;
    m_Device.BeginStaticBatching(m_Channels, kPrimitiveTriangles);
    m_Device.StaticBatchMesh(0, 2, Indices(big), 0, 30000);
    // The refusal must leave the batch usable: the draw still holds the first mesh's 30000 indices
    // and counts its 2 vertices once.
    m_Device.StaticBatchMesh(0, 2, Indices(big), 0, 30000);
    m_Device.EndStaticBatching(*vbo, Matrix4x4f(kIdentityMatrixData), TransformType(0), 0);
    EXPECT_EQ(1u, cap.CountContaining("Static batch would exceed its index buffer"));
    EXPECT_EQ("DrawCustomIndexed 30000 0 0 2 2", m_Device.GetCalls("DrawCustomIndexed").back());
    EXPECT_EQ(49152u, GetMaxStaticBatchIndices());
    m_Device.DeleteVBO(vbo);
}

TEST_F(BatchingTest, QuadsBecomeTrianglesInADynamicBatch)
{
    std::vector<float> xyz(8 * 3, 0.0f);
    xyz[3 * 5] = 1.0f; // vertex 5 at x = 1
    std::vector<uint16_t> quads = {0, 1, 2, 3, 4, 5, 6, 7};
    Matrix4x4f move;
    move.SetTranslate(Vector3f(10, 0, 0));
    // Room for 16 vertices and 8 indices. The index room is counted in source quad indices, since
    // this mesh of 8 is accepted although the chunk ends up with 12.
    m_Device.BeginDynamicBatching(m_Channels, 1, 16, 8, kPrimitiveQuads);
    m_Device.DynamicBatchMesh(move, Positions(xyz), 0, 8, Indices(quads), 0, 8);
    m_Device.EndDynamicBatching(TransformType(0));
    const NullDynamicVBO& chunk = m_Device.GetNullDynamicVBO();
    EXPECT_EQ(12u, chunk.GetChunkIndexCount());
    EXPECT_EQ(DynamicVBO::kDrawIndexedQuads, chunk.GetChunkRenderMode());
    // A quad a b c d becomes a b c and a c d, so 4 5 6 7 turns into 4 5 6 4 6 7. Two quads give 12
    // indices and 4 triangles.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), chunk.GetIndices());
    float x5;
    // Vertex 5 starts at byte 60 of the packed positions; its x of 1 plus the move of 10 makes 11.
    std::memcpy(&x5, chunk.GetVertices().data() + 5 * 12, 4);
    EXPECT_EQ(11.0f, x5);
    // Vertices are already in world space.
    EXPECT_EQ(0.0f, m_Device.GetWorldMatrix()[12]);
    EXPECT_EQ(4, m_Device.GetFrameStats().GetDrawStats().batchedTriangles);
}

TEST_F(BatchingTest, ALineStripDrawsInRenderModeZeroAndMeshesAreOffsetByTheirBase)
{
    std::vector<float> xyz(3 * 3, 0.0f);
    std::vector<uint16_t> strip = {0, 1, 2};
    // Room for exactly the two meshes of 3 vertices and 3 indices appended below.
    m_Device.BeginDynamicBatching(m_Channels, 1, 6, 6, kPrimitiveLineStrip);
    m_Device.DynamicBatchMesh(Matrix4x4f(kIdentityMatrixData), Positions(xyz), 0, 3, Indices(strip), 0, 3);
    m_Device.DynamicBatchMesh(Matrix4x4f(kIdentityMatrixData), Positions(xyz), 0, 3, Indices(strip), 0, 3);
    m_Device.EndDynamicBatching(TransformType(0));
    EXPECT_EQ(DynamicVBO::kDrawIndexedTriangles, m_Device.GetNullDynamicVBO().GetChunkRenderMode());
    // A line strip gets no joining indices, unlike a triangle strip: the second mesh's 0 1 2 are
    // just raised by the 3 vertices before them.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 3, 4, 5}), m_Device.GetNullDynamicVBO().GetIndices());
}

TEST_F(BatchingTest, ABatchWithoutAChunkAppendsAndDrawsNothing)
{
    std::vector<float> xyz(3 * 3, 0.0f);
    std::vector<uint16_t> list = {0, 1, 2};
    // Has to be set before the batch begins, so that the batch gets no memory to write to. The
    // appends and the end below must all cope with that, and the statistics must not count a batch
    // that was not drawn.
    m_Device.GetNullDynamicVBO().SetFailNextChunk(true);
    m_Device.BeginDynamicBatching(m_Channels, 1, 3, 3, kPrimitiveTriangles);
    m_Device.DynamicBatchMesh(Matrix4x4f(kIdentityMatrixData), Positions(xyz), 0, 3, Indices(list), 0, 3);
    SpriteVertex sprite[3] = {};
    m_Device.DynamicBatchSprite(nullptr, sprite, 3, list.data(), 3, ColorRGBA32());
    m_Device.EndDynamicBatching(TransformType(0));
    EXPECT_EQ(0, m_Device.CountCalls("DrawChunk"));
    EXPECT_EQ(0, m_Device.GetFrameStats().GetDrawStats().batches);
}

TEST(BatchIndices, StitchingNeedsEarlierIndices)
{
    const uint16_t src[3] = {5, 6, 7};
    // Index i becomes i - 5 + 4, so 5 6 7 turn into 4 5 6. The 99 sits where a join would look for
    // the previous index, and would turn up in dst[1] if one were written.
    uint16_t dst[8] = {99, 0, 0, 0, 0, 0, 0, 0};
    // A first mesh at base vertex 4 writes no join even though base vertex is not 0.
    EXPECT_EQ(4u, TransformIndices(dst + 1, src, 0, 3, 5, 4, true, false));
    EXPECT_EQ(4, dst[1]);
    EXPECT_EQ(6, dst[3]);
    EXPECT_EQ(6, dst[4]); // the odd strip's last index repeated
    // A second one joins onto the last index written.
    uint16_t more[8] = {};
    // The slot before the destination holds the last index of the earlier strip, which the join
    // reads back.
    more[0] = 6;
    // Here i becomes i - 5 + 10. The join writes the old 6 and the new 10, then come 10 11 12, and
    // the closing 12 makes the sixth index.
    EXPECT_EQ(6u, TransformIndices(more + 1, src, 0, 3, 5, 10, true, true));
    EXPECT_EQ((std::vector<uint16_t>{6, 6, 10, 10, 11, 12, 12}), std::vector<uint16_t>(more, more + 7));
}

// A strip joins onto the indices before it with two repeated ones and evens its own length; an empty
// strip, a first strip and any list add nothing beyond their own indices.
TEST(BatchIndices, AppendedMeshesJoinOnlyWhereBothSidesHaveIndices)
{
    const uint16_t src[3] = {5, 6, 7};
    // Trace of the first row: 1 2 gains a repeated 2 and a 5 in advance, making 4; adding 5 6 7
    // makes 7, and repeating the 7 makes 8. With two source indices the length is 6 and needs no
    // repeat. An even length matters because triangles in a strip alternate their winding, so a
    // mesh starting at an odd position would face the wrong way.
    const struct
    {
        unsigned count, n;
        bool stitch;
        std::vector<uint16_t> expected;
    } cases[] = {{2, 3, true, {1, 2, 2, 5, 5, 6, 7, 7}},
                 {2, 2, true, {1, 2, 2, 5, 5, 6}},
                 {2, 0, true, {1, 2}},
                 {0, 3, true, {5, 6, 7, 7}},
                 {2, 3, false, {1, 2, 5, 6, 7}}};
    for (const auto& c : cases)
    {
        // Twelve slots leave room beyond the longest result, 8. The first two are the earlier
        // mesh's indices, ignored where the count is 0.
        uint16_t dst[12] = {1, 2};
        // AppendMeshIndices reads the count and updates it in place, so it gets a copy of the
        // constant case's value.
        unsigned count = c.count;
        const uint16_t* end = AppendMeshIndices(dst, count, src, c.n, c.stitch);
        EXPECT_EQ(c.expected.size(), count) << c.count << " " << c.n << " " << c.stitch;
        // The returned pointer is the next free slot and must agree with the updated count, or the
        // following mesh would be written in the wrong place.
        EXPECT_EQ(dst + count, end);
        EXPECT_EQ(c.expected, std::vector<uint16_t>(dst, dst + count))
            << c.count << " " << c.n << " " << c.stitch;
    }
}

// ---- Skinning ----------------------------------------------------------------------------------------

struct SkinFixture
{
    static const int kVertices = 64;
    std::vector<float> vertices;   // position and normal
    std::vector<BoneInfluence> skin;
    // Bone 0 moves by 4 along x; bone 1 turns a quarter circle about z and then moves by 8 along
    // y.
    Matrix4x4f poses[2];

    SkinFixture()
    {
        for (int v = 0; v < kVertices; ++v)
        {
            const float p[6] = {float(v), 1.0f, 2.0f, 0.0f, 1.0f, 0.0f};
            vertices.insert(vertices.end(), p, p + 6);
            // The weights add up to 1 over bones 0 and 1; the two unused influences have weight 0
            // and name bone 0, which exists.
            BoneInfluence b = {{0.25f, 0.75f, 0.0f, 0.0f}, {0, 1, 0, 0}};
            skin.push_back(b);
        }
        poses[0].SetTranslate(Vector3f(4, 0, 0));
        // For vertex 0 at (0, 1, 2), bone 0 gives (4, 1, 2) and bone 1 gives (-1, 8, 2). Weighted
        // by 0.25 and 0.75 that is (0.25, 6.25, 2), so leaving out either bone or the rotation
        // changes the result.
        poses[1].SetTRS(Vector3f(0, 8, 0), Quaternionf(0, 0, 0.7071068f, 0.7071068f), Vector3f(1, 1, 1));
    }
    // The info points at the fixture's vectors and poses without copying them, so the fixture must
    // outlive the jobs that use it.
    SkinMeshInfo Info(void* out)
    {
        SkinMeshInfo info;
        info.inVertices = vertices.data();
        info.outVertices = out;
        // Six floats make 24 bytes, and the normal starts after the 12 bytes of position. Input
        // and output share this layout.
        info.inStride = info.outStride = 24;
        info.vertexCount = kVertices;
        info.normalOffset = 12;
        info.bonesPerVertex = 4;
        info.compactSkin = skin.data();
        info.cachedPose = poses;
        info.boneCount = 2;
        return info;
    }
};

// Workers for the deform jobs, gone again afterwards: a scheduler left behind would be copied without
// its threads into forked death-test children.
class CpuSkinning : public ::testing::Test
{
protected:
    void SetUp() override { CreateJobScheduler(); }
    void TearDown() override { DestroyJobScheduler(); }
};

TEST_F(CpuSkinning, JobsMatchTheReferenceAndBuffersUnmapAfterTheWait)
{
    NullGfxDevice device;
    SkinFixture fixture;
    std::vector<float> expected(fixture.vertices.size());
    SkinMeshInfo reference = fixture.Info(expected.data());
    // Deformed by a direct call, without the device or a buffer, to give the values the jobs'
    // results are compared with.
    DeformSkinnedMesh(reference);

    const int kMeshes = 6;
    std::vector<NullVBO*> vbos;
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelNormal] = {0, 12, kChannelFormatFloat, 3};
    data.streams[0].channelMask = 3;
    data.streams[0].stride = 24;
    data.buffer = reinterpret_cast<uint8_t*>(fixture.vertices.data());
    data.vertexCount = SkinFixture::kVertices;
    // One more than the number of buffers, because the mesh skinned without a buffer further down
    // takes a place too.
    device.BeginSkinning(kMeshes + 1);
    for (int i = 0; i < kMeshes; ++i)
    {
        NullVBO* vbo = static_cast<NullVBO*>(device.CreateVBO());
        vbo->SetVertexStreamMode(0, VBO::kStreamModeDynamic);
        // Gives the buffer the storage it needs before it can be mapped; the next test shows
        // SkinMesh failing on a buffer without data.
        vbo->UpdateVertexData(data);
        vbos.push_back(vbo);
        // The info carries no output pointer, so the job has to write into the memory mapped from
        // the buffer.
        EXPECT_TRUE(device.SkinMesh(fixture.Info(nullptr), vbo));
        // The stream stays mapped after SkinMesh returns, since a worker may still be writing to
        // it; EndSkinning ends that.
        EXPECT_TRUE(vbo->IsVertexStreamMapped(0));
    }
    // A null buffer still submits its job, writing where the caller pointed.
    std::vector<float> direct(fixture.vertices.size());
    EXPECT_TRUE(device.SkinMesh(fixture.Info(direct.data()), nullptr));
    // Waits for the jobs. The output vector and the buffers must not be read before this point,
    // and the fixture must not be destroyed before it.
    device.EndSkinning();

    // Exact float equality is meant: the jobs get the same input as the direct call and have to
    // give the same bits.
    EXPECT_EQ(expected, direct);
    for (NullVBO* vbo : vbos)
    {
        EXPECT_FALSE(vbo->IsVertexStreamMapped(0));
        const float* skinned = reinterpret_cast<const float*>(vbo->GetVertexData());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), skinned));
        device.DeleteVBO(vbo);
    }
}

TEST_F(CpuSkinning, ABufferThatCannotMapFailsAndReleasesTheInfo)
{
    NullGfxDevice device;
    SkinFixture fixture;
    VBO* vbo = device.CreateVBO(); // no data: stream 0 cannot map
    SkinMeshInfo info = fixture.Info(nullptr);
    // Announces one mesh of which no job will come, so EndSkinning must return without waiting for
    // it.
    device.BeginSkinning(1);
    EXPECT_FALSE(device.SkinMesh(info, vbo));
    device.EndSkinning();
    device.DeleteVBO(vbo);
}

TEST_F(CpuSkinning, TwoBoneAndOneBoneInfluences)
{
    SkinFixture fixture;
    // The full weight is on bone 0 and none on bone 1, so the result has to equal the one-bone
    // case.
    std::vector<BoneInfluence2> two(SkinFixture::kVertices, BoneInfluence2{{1.0f, 0.0f}, {0, 1}});
    // With one bone to a vertex the skin data is a bare bone index, with no weight stored.
    std::vector<int32_t> one(SkinFixture::kVertices, 0);
    for (auto [bones, data] : {std::pair<int, const void*>{2, two.data()}, {1, one.data()}})
    {
        std::vector<float> out(fixture.vertices.size());
        SkinMeshInfo info = fixture.Info(out.data());
        // The skin pointer is untyped, so this count alone tells how its entries are laid out; the
        // two must be changed together.
        info.bonesPerVertex = bones;
        info.compactSkin = data;
        DeformSkinnedMesh(info);
        EXPECT_EQ(4.0f + 3.0f, out[6 * 3]); // vertex 3 moved by bone 0's (4, 0, 0)
        EXPECT_EQ(1.0f, out[6 * 3 + 4]);    // its normal untouched by a translation
    }
}
// Positions in stream 0 and texture coordinates in stream 1, from the second vertex on, moved by (10, 0, 0):
// each channel is read with its own stream's stride, and only the channels of the mask are written.
TEST(BatchedVertices, EachChannelIsReadWithItsOwnStreamsStride)
{
    const float positions[4][3] = {{0, 0, 0}, {1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    const float uvs[4][2] = {{0.0f, 0.5f}, {0.1f, 0.6f}, {0.2f, 0.7f}, {0.3f, 0.8f}};
    // Four positions take 48 bytes and four coordinate pairs 32, so the second stream begins at
    // byte 48 of an 80-byte buffer.
    std::vector<uint8_t> bytes(sizeof(positions) + sizeof(uvs));
    std::memcpy(bytes.data(), positions, sizeof(positions));
    std::memcpy(bytes.data() + sizeof(positions), uvs, sizeof(uvs));
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.channels[kShaderChannelTexCoord0] = {1, 0, kChannelFormatFloat, 2};
    data.streams[0].channelMask = 1u << kShaderChannelVertex;
    data.streams[0].stride = 12;
    data.streams[1].channelMask = 1u << kShaderChannelTexCoord0;
    data.streams[1].offset = sizeof(positions);
    // Vertex 1's coordinates lie at 48 + 8 = 56. Stepping by the position stride would read from
    // byte 60 instead.
    data.streams[1].stride = 8;
    data.buffer = bytes.data();
    data.vertexCount = 4;
    Matrix4x4f move(kIdentityMatrixData);
    // Elements 12 to 14 of the matrix hold the translation, so this moves x alone.
    move[12] = 10.0f;

    // Three output vertices of five packed floats: x y z u v, without the gaps or streams of the
    // source.
    float out[3 * 5] = {};
    const unsigned both = (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0);
    // Starts at source vertex 1, so output vertex v comes from source vertex v + 1. The return
    // value is the number of vertices written.
    EXPECT_EQ(3u, TransformVertices(reinterpret_cast<uint8_t*>(out), move, data, 1, 3, both));
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_EQ(positions[v + 1][0] + 10.0f, out[5 * v]) << v;
        EXPECT_EQ(positions[v + 1][1], out[5 * v + 1]) << v;
        EXPECT_EQ(positions[v + 1][2], out[5 * v + 2]) << v;
        EXPECT_EQ(uvs[v + 1][0], out[5 * v + 3]) << v;
        EXPECT_EQ(uvs[v + 1][1], out[5 * v + 4]) << v;
    }
    // Without the coordinates in the mask: packed positions only.
    float positionsOnly[3 * 3] = {};
    // Starting from vertex 0 this time, the x values 0 and 1 become 10 and 11, and float 8 is
    // vertex 2's z of 6.
    TransformVertices(reinterpret_cast<uint8_t*>(positionsOnly), move, data, 0, 3, 1u << kShaderChannelVertex);
    EXPECT_EQ(10.0f, positionsOnly[0]);
    EXPECT_EQ(11.0f, positionsOnly[3]);
    EXPECT_EQ(6.0f, positionsOnly[8]);
    // A channel in the mask that the mesh lacks is left out, not read from where another lies.
    std::vector<float> packed(3 * 5 + 4, -7.0f);
    // The mesh has no normals, so a vertex stays 5 floats long: float 3 is still u, float 12 is
    // the third vertex's z, and the guard from float 15 on is untouched.
    TransformVertices(reinterpret_cast<uint8_t*>(packed.data()), move, data, 1, 3, both | (1u << kShaderChannelNormal));
    EXPECT_EQ(uvs[1][0], packed[3]);
    EXPECT_EQ(positions[3][2], packed[12]);
    EXPECT_EQ(-7.0f, packed[15]);
}

// Positions and normals in one stream take the vector loop, which leaves a uniform scale on the normals;
// normals in a stream of their own take the generic loop, which divides it out.
TEST(BatchedVertices, OnlyOneStreamTakesTheVectorLoop)
{
    float vertices[2][6] = {{1, 2, 3, 0, 1, 0}, {4, 5, 6, 0, 0, 1}};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    data.streams[0].channelMask = (1u << kShaderChannelVertex) | (1u << kShaderChannelNormal);
    data.streams[0].stride = 24;
    data.buffer = reinterpret_cast<uint8_t*>(vertices);
    data.vertexCount = 2;
    Matrix4x4f scale(kIdentityMatrixData);
    // A uniform scale of 2 turns position (4, 5, 6) into (8, 10, 12) in both loops. The unit
    // normals come out with length 2 or 1, and that length is what tells which loop ran.
    scale[0] = scale[5] = scale[10] = 2.0f;
    const unsigned mask = data.streams[0].channelMask;
    const struct
    {
        uint8_t normalStream;
        float normalLength;
    } cases[] = {{0, 2.0f}, {1, 1.0f}};
    for (const auto& c : cases)
    {
        // The same bytes either way: the second stream starts where the first does, the normal 12 bytes in.
        data.channels[kShaderChannelNormal] = {c.normalStream, 12, kChannelFormatFloat, 3};
        data.streams[1].channelMask = c.normalStream == 1 ? 1u << kShaderChannelNormal : 0;
        data.streams[1].stride = 24;
        float out[2 * 6] = {};
        TransformVertices(reinterpret_cast<uint8_t*>(out), scale, data, 0, 2, mask);
        EXPECT_EQ(Vector3f(8, 10, 12), Vector3f(out[6], out[7], out[8])) << int(c.normalStream);
        EXPECT_EQ(Vector3f(0, c.normalLength, 0), Vector3f(out[3], out[4], out[5])) << int(c.normalStream);
        EXPECT_EQ(Vector3f(0, 0, c.normalLength), Vector3f(out[9], out[10], out[11])) << int(c.normalStream);
    }
}

// Sprite vertices: position moved, the colour and texture coordinates after it, a normal facing back along
// the matrix's z and a tangent along its x when the mask asks; the indices moved by the base vertex.
TEST(BatchedVertices, SpritesGetTheirColourNormalTangentAndMovedIndices)
{
    const SpriteVertex sprite[2] = {{{1, 2, 3}, {0.25f, 0.75f}}, {{4, 5, 6}, {0.5f, 1.0f}}};
    const uint16_t indices[3] = {0, 1, 0};
    const ColorRGBA32 colour(10, 20, 30, 40);
    Matrix4x4f move(kIdentityMatrixData);
    // Element 13 is the y translation; the matrix has no rotation, so the expected normal and
    // tangent lie exactly on the axes.
    move[13] = 2.0f;
    struct Case
    {
        unsigned mask;
        bool normal, tangent;
    };
    const unsigned base = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    const Case cases[] = {{base, false, false},
                          {base | (1u << kShaderChannelNormal), true, false},
                          {base | (1u << kShaderChannelNormal) | (1u << kShaderChannelTangent), true, true}};
    for (const Case& c : cases)
    {
        // Position 12, colour 4 and coordinates 8 bytes make 24; a normal adds 12 and a tangent
        // 16, so the cases have strides of 24, 36 and 52.
        const size_t stride = 24 + (c.normal ? 12 : 0) + (c.tangent ? 16 : 0);
        // Four bytes beyond the two vertices are filled with a marker that shows a write past the
        // end; the fourth index does the same for the index list.
        std::vector<uint8_t> out(stride * 2 + 4, 0xEE);
        uint16_t moved[4] = {0, 0, 0, 0xEEEE};
        TransformSprite(out.data(), moved, c.mask, move, sprite, 2, indices, 3, colour, 7);
        EXPECT_EQ(7, moved[0]);
        EXPECT_EQ(8, moved[1]);
        EXPECT_EQ(7, moved[2]);
        EXPECT_EQ(0xEEEE, moved[3]) << "an index written past the count";
        for (int v = 0; v < 2; ++v)
        {
            const uint8_t* p = out.data() + stride * size_t(v);
            float f[4];
            std::memcpy(f, p, 12);
            EXPECT_EQ(sprite[v].pos[0], f[0]) << c.mask;
            EXPECT_EQ(sprite[v].pos[1] + 2.0f, f[1]) << c.mask;
            EXPECT_EQ(sprite[v].pos[2], f[2]) << c.mask;
            p += 12;
            // Channels are packed in the order position, normal, colour, coordinates, tangent. The
            // normal therefore pushes the colour back by 12 bytes, and p has to step over it.
            if (c.normal)
            {
                std::memcpy(f, p, 12);
                EXPECT_EQ(0.0f, f[0]);
                EXPECT_EQ(0.0f, f[1]);
                EXPECT_EQ(-1.0f, f[2]) << c.mask;
                p += 12;
            }
            EXPECT_EQ(0, std::memcmp(p, &colour, 4)) << c.mask;
            std::memcpy(f, p + 4, 8);
            EXPECT_EQ(sprite[v].uv[0], f[0]) << c.mask;
            EXPECT_EQ(sprite[v].uv[1], f[1]) << c.mask;
            // Steps over the colour's 4 bytes and the coordinates' 8.
            p += 12;
            if (c.tangent)
            {
                std::memcpy(f, p, 16);
                EXPECT_EQ(1.0f, f[0]);
                EXPECT_EQ(0.0f, f[1]);
                EXPECT_EQ(0.0f, f[2]);
                EXPECT_EQ(-1.0f, f[3]);
            }
        }
        EXPECT_EQ(0xEE, out[stride * 2]) << "written past the second vertex, mask " << c.mask;
    }
}
// A buffer that keeps the indices of its last custom draw.
class IndexKeepingVBO : public NullVBO
{
public:
    using NullVBO::NullVBO;
    void DrawCustomIndexed(const ChannelAssigns& channels, void* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t begin, uint32_t end, uint32_t vertexCount) override
    {
        // The pointer belongs to the caller, so the indices are copied for reading after the batch
        // has ended.
        const uint16_t* list = static_cast<const uint16_t*>(indices);
        drawn.assign(list, list + indexCount);
        // Passed on to the base class so that the call is still logged; the tests count those
        // entries.
        NullVBO::DrawCustomIndexed(channels, indices, indexCount, topology, begin, end, vertexCount);
    }
    std::vector<uint16_t> drawn;
};

// Each mesh's indices start at its first index byte; the drawn range spans the lowest first vertex to the
// highest end; a batch never begun takes and draws nothing.
TEST_F(BatchingTest, StaticMeshesJoinFromTheirFirstIndexAndSpanAllTheirVertices)
{
    std::vector<uint16_t> a = {10, 11, 12, 12, 11, 13};
    // Starting at byte 6 skips three 16-bit indices, so a 99 in the result would mean that the
    // offset was ignored or taken as an index count.
    std::vector<uint16_t> b = {99, 99, 99, 20, 21, 22};
    IndexKeepingVBO vbo(m_Device);
    m_Device.StaticBatchMesh(10, 4, Indices(a), 0, 6); // not begun: ignored
    m_Device.EndStaticBatching(vbo, Matrix4x4f(kIdentityMatrixData), TransformType(0), 0);
    EXPECT_EQ(0, m_Device.CountCalls("DrawCustomIndexed"));

    m_Device.BeginStaticBatching(m_Channels, kPrimitiveTriangles);
    // The mesh with the higher vertices comes first, so the range cannot simply be taken from the
    // first and last mesh. Vertices 20-22 and 10-13 give a range of 10 to 23, while the vertex
    // count is 3 + 4 = 7.
    m_Device.StaticBatchMesh(20, 3, Indices(b), 6, 3);
    m_Device.StaticBatchMesh(10, 4, Indices(a), 0, 6);
    Matrix4x4f world(kIdentityMatrixData);
    world[12] = 3.0f;
    m_Device.EndStaticBatching(vbo, world, TransformType(1), 0);
    EXPECT_EQ((std::vector<uint16_t>{20, 21, 22, 10, 11, 12, 12, 11, 13}), vbo.drawn);
    EXPECT_EQ("DrawCustomIndexed 9 0 10 23 7", m_Device.GetCalls("DrawCustomIndexed").back());
    EXPECT_EQ(3.0f, m_Device.GetWorldMatrix()[12]);
    EXPECT_EQ("SetNormalizationBackface 1 0", m_Device.GetCalls("SetNormalizationBackface").back());
    const GfxDeviceStats::DrawStats& stats = m_Device.GetFrameStats().GetDrawStats();
    EXPECT_EQ(1, stats.batches);
    EXPECT_EQ(2, stats.batchedCalls);
    EXPECT_EQ(3, stats.batchedTriangles);
    EXPECT_EQ(7, stats.batchedVertices);
    // Ended once: a second end draws nothing more.
    m_Device.EndStaticBatching(vbo, world, TransformType(1), 0);
    EXPECT_EQ(1, m_Device.CountCalls("DrawCustomIndexed"));
}

// A batch takes meshes up to its vertex and index room exactly; one more is refused with the error.
TEST_F(BatchingTest, ADynamicBatchFillsToItsRoomAndRefusesTheNext)
{
    std::vector<float> xyz = {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0, 6, 0, 0};
    std::vector<uint16_t> list = {7, 7, 7, 5, 6, 4}; // from byte 6: the last three, of vertices 4-6
    // Every mesh needs 3 vertices and 3 indices. Room for 6 and 6 takes two; 5 vertices or 5
    // indices stop the second, as 3 + 3 is 6; room for 2 vertices takes none, however many indices
    // are free.
    const struct
    {
        size_t maxVertices, maxIndices;
        int accepted;
    } cases[] = {{6, 6, 2}, {5, 6, 1}, {6, 5, 1}, {9, 9, 3}, {2, 9, 0}};
    for (const auto& c : cases)
    {
        // A new device for each case, so the chunk and statistics of the one before cannot leak
        // in.
        NullGfxDevice device;
        LogCapture cap;
        device.BeginDynamicBatching(m_Channels, 1, c.maxVertices, c.maxIndices, kPrimitiveTriangles);
        for (int mesh = 0; mesh < 3; ++mesh)
            device.DynamicBatchMesh(Matrix4x4f(kIdentityMatrixData), Positions(xyz), 4, 3, Indices(list), 6, 3);
        device.EndDynamicBatching(TransformType(0));
        const NullDynamicVBO& chunk = device.GetNullDynamicVBO();
        const size_t n = size_t(c.accepted);
        EXPECT_EQ(3 * n, chunk.GetChunkIndexCount()) << c.maxVertices << " " << c.maxIndices;
        EXPECT_EQ(3 * n, chunk.GetChunkVertexCount()) << c.maxVertices << " " << c.maxIndices;
        EXPECT_EQ(3 - n, cap.CountContaining("Dynamic batch is full")) << c.maxVertices << " " << c.maxIndices;
        std::vector<uint16_t> expected;
        // The source indices 5 6 4 become 1 2 0 when the first vertex, 4, is taken off; mesh m
        // then adds 3 for each mesh before it. The second accepted mesh gives 4 5 3.
        for (size_t m = 0; m < n; ++m)
            for (uint16_t i : {1, 2, 0})
                expected.push_back(uint16_t(i + 3 * m));
        EXPECT_EQ(expected, chunk.GetIndices()) << c.maxVertices << " " << c.maxIndices;
        if (n > 0)
        {
            float x;
            // The last accepted vertex has number 3n - 1, at 12 bytes a vertex. With nothing
            // accepted there is none to read, hence the check on n.
            std::memcpy(&x, chunk.GetVertices().data() + 12 * (3 * n - 1), 4);
            EXPECT_EQ(6.0f, x); // each mesh's last vertex is vertex 6
        }
        EXPECT_EQ(c.accepted, device.GetFrameStats().GetDrawStats().batchedCalls);
    }
}

// Sprites after a mesh index from the vertices already there, and take the batch's matrix or none.
TEST_F(BatchingTest, SpritesAfterAMeshAreIndexedFromItsVertices)
{
    std::vector<float> xyz = {0, 0, 0, 1, 0, 0, 2, 0, 0};
    std::vector<uint16_t> mesh = {0, 1, 2, 2, 1, 0}; // more indices than vertices
    std::vector<uint16_t> list = {0, 1, 2};
    const unsigned channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    VertexBufferData data = Positions(xyz);
    m_Device.BeginDynamicBatching(m_Channels, channels, 12, 12, kPrimitiveTriangles);
    // The mesh has positions only, yet its vertices take the full 24 bytes that the batch's
    // channels ask for, since the chunk has a single layout.
    m_Device.DynamicBatchMesh(Matrix4x4f(kIdentityMatrixData), data, 0, 3, Indices(mesh), 0, 6);
    const SpriteVertex sprite[3] = {{{1, 1, 1}, {0, 0}}, {{2, 2, 2}, {1, 0}}, {{3, 3, 3}, {1, 1}}};
    m_Device.DynamicBatchSprite(nullptr, sprite, 3, list.data(), 3, ColorRGBA32(1, 2, 3, 4));
    Matrix4x4f lift(kIdentityMatrixData);
    lift[13] = 10.0f;
    m_Device.DynamicBatchSprite(&lift, sprite, 3, list.data(), 3, ColorRGBA32(1, 2, 3, 4));
    m_Device.EndDynamicBatching(TransformType(0));
    const NullDynamicVBO& chunk = m_Device.GetNullDynamicVBO();
    // Three mesh vertices put the first sprite at 3 and the second at 6. Counting the mesh's six
    // indices instead would put the first sprite at 6.
    EXPECT_EQ((std::vector<uint16_t>{0, 1, 2, 2, 1, 0, 3, 4, 5, 6, 7, 8}), chunk.GetIndices());
    // An assertion that stops the test, because the copies below read as far as byte 176.
    ASSERT_EQ(9u * 24u, chunk.GetVertices().size());
    float y[2];
    std::memcpy(&y[0], chunk.GetVertices().data() + 24 * 4 + 4, 4); // second sprite vertex, unmoved
    std::memcpy(&y[1], chunk.GetVertices().data() + 24 * 7 + 4, 4); // the same vertex, lifted
    EXPECT_EQ(2.0f, y[0]);
    EXPECT_EQ(12.0f, y[1]);
    EXPECT_EQ(3, m_Device.GetFrameStats().GetDrawStats().batchedCalls);
    // The mesh's 6 indices make 2 triangles and each sprite's 3 make one.
    EXPECT_EQ(4, m_Device.GetFrameStats().GetDrawStats().batchedTriangles);
}

TEST(BatchIndices, EachTopologyDrawsInItsChunkMode)
{
    // Line strips are the uneven row: they share the triangle list's mode, which the line strip
    // batch above relies on.
    const struct
    {
        GfxPrimitiveType topology;
        DynamicVBO::RenderMode mode;
    } cases[] = {{kPrimitiveTriangles, DynamicVBO::kDrawIndexedTriangles},
                 {kPrimitiveTriangleStripDeprecated, DynamicVBO::kDrawIndexedTriangleStrip},
                 {kPrimitiveQuads, DynamicVBO::kDrawIndexedQuads},
                 {kPrimitiveLines, DynamicVBO::kDrawIndexedLines},
                 {kPrimitiveLineStrip, DynamicVBO::kDrawIndexedTriangles},
                 {kPrimitivePoints, DynamicVBO::kDrawIndexedPoints}};
    for (const auto& c : cases)
        EXPECT_EQ(c.mode, GetDynamicRenderMode(c.topology)) << c.topology;
}
} // namespace
