// The mesh asset: editing with its messages, bounds, triangle queries and the device buffer on the
// recording null device.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Allocator/BaseAllocator.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Filters/Mesh/MeshFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Exercises mesh editing through its public calls: data goes in through the setters, and the
// results are read back through the extractors, the bounds, the triangle lists or the calls
// recorded by the null device. NewMesh gives an empty mesh, while TriangleMesh gives one with
// positions and a single triangle sub-mesh. Positions must be set before the other channels, whose
// arrays are measured against the vertex count. Refused edits are checked twice, by the captured
// message and by the mesh still holding what it had before. Indices are stored as 16-bit values,
// so the byte counts expected here are twice the index counts.
class MeshTest : public MeshFixture
{
};

// Two separate limits guard SetVertices: a ceiling on the count, and a floor set by the highest
// index in use. A refused call logs one message and leaves the vertex count as it was.
TEST_F(MeshTest, VertexCountLimitsAndTheTooSmallCheck)
{
    Mesh* mesh = NewMesh();
    LogCapture capture;
    // 65536 is the first count refused and 65535 is still accepted, so the boundary lies there
    // even though the message text speaks of 65000.
    std::vector<Vector3f> many(65536, Vector3f(1, 2, 3));
    mesh->SetVertices(many.data(), many.size());
    EXPECT_EQ(1u, capture.CountContaining("Mesh.vertices is too large. A mesh may not have more than 65000 vertices."));
    EXPECT_EQ(0u, mesh->GetVertexCount());
    mesh->SetVertices(many.data(), 65535);
    EXPECT_EQ(65535u, mesh->GetVertexCount());
    EXPECT_EQ(1u, capture.Count());

    // The triangle skips vertex 2 but uses vertex 3. What counts is the highest index, not how
    // many vertices are used: index 3 needs four vertices, so an array of three is refused.
    Mesh* small = TriangleMesh(4, {0, 1, 3});
    const std::vector<Vector3f> three = Positions(3);
    small->SetVertices(three.data(), three.size());
    EXPECT_EQ(1u, capture.CountContaining("Mesh.vertices is too small. The supplied vertex array has less vertices "
                                          "than are referenced by the triangles array."));
    EXPECT_EQ(4u, small->GetVertexCount());
    // Once the indices are emptied nothing refers to vertex 3 any more, and the same three-vertex
    // array is accepted without a message. A null index pointer is fine here because the count is
    // zero.
    small->SetSubMeshCount(1, true);
    small->SetIndices(nullptr, 0, 0, kPrimitiveTriangles);
    small->SetVertices(three.data(), three.size());
    EXPECT_EQ(3u, small->GetVertexCount());
    EXPECT_EQ(2u, capture.Count()) << capture.All();
}

// Each refused call is followed by its own message, and the one accepted call in between must
// survive the refusals that come after it.
TEST_F(MeshTest, IndexChecksAndTopologies)
{
    Mesh* mesh = TriangleMesh(4, {});
    LogCapture capture;
    // Seven indices leave a remainder of one when divided by three, so they fail as triangles. The
    // first four of them make a valid quad for the next call.
    const uint32_t seven[7] = {0, 1, 2, 0, 2, 3, 1};
    EXPECT_FALSE(mesh->SetIndices(seven, 7, 0, kPrimitiveTriangles));
    EXPECT_TRUE(capture.Contains("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3."));
    EXPECT_TRUE(mesh->SetIndices(seven, 4, 0, kPrimitiveQuads));
    // With four vertices the valid indices are 0 to 3, so 4 is the first one out of range.
    const uint32_t far[3] = {0, 1, 4};
    EXPECT_FALSE(mesh->SetIndices(far, 3, 0, kPrimitiveTriangles));
    EXPECT_TRUE(capture.Contains("Failed setting triangles. Some indices are referencing out of bounds vertices."));
    EXPECT_FALSE(mesh->SetIndices(seven, 3, 1, kPrimitiveTriangles));
    EXPECT_TRUE(capture.Contains("Failed setting triangles. Submesh index is out of bounds."));
    // A null pointer is an error only together with a count above zero; SetIndices with null and
    // zero is the way to empty a sub-mesh.
    EXPECT_FALSE(mesh->SetIndicesComplex(nullptr, 3, 0, kPrimitiveTriangles, 0));
    EXPECT_TRUE(capture.Contains("failed setting triangles. triangles is NULL"));
    EXPECT_EQ(4u, capture.Count());
    // The quad set earlier is still in place with its four indices, so the refused calls changed
    // neither topology nor data.
    EXPECT_EQ(kPrimitiveQuads, mesh->GetSubMeshFast(0).topology);
    EXPECT_EQ(4u, mesh->GetTotalndexCount());
}

// Each topology keeps the indices it is given, down to a single point; sub-meshes after the one rewritten
// keep theirs too.
TEST_F(MeshTest, EveryTopologyKeepsItsIndicesDownToOnePoint)
{
    // The list lengths differ on purpose. The first sub-mesh starts with three indices, so the
    // rewrite shrinks it (one or two indices), keeps its size (three) or enlarges it (four).
    const struct
    {
        int topology;
        std::vector<uint32_t> indices;
    } cases[] = {
        {kPrimitivePoints, {3}},          {kPrimitivePoints, {2, 0}}, {kPrimitiveLines, {1, 3}},
        {kPrimitiveLineStrip, {0, 2, 1}}, {kPrimitiveQuads, {0, 1, 2, 3}}, {kPrimitiveTriangles, {3, 2, 1}},
    };
    for (const auto& c : cases)
    {
        Mesh* mesh = TriangleMesh(4, {0, 1, 2});
        mesh->SetSubMeshCount(2, true);
        // The second sub-mesh is filled before the first is rewritten, so its indices already sit
        // behind the block whose size is about to change. A wrong move of that tail would show up
        // in the last check of the loop.
        const uint32_t after[3] = {1, 2, 3};
        ASSERT_TRUE(mesh->SetIndices(after, 3, 1, kPrimitiveTriangles));
        ASSERT_TRUE(mesh->SetIndices(c.indices.data(), unsigned(c.indices.size()), 0, c.topology)) << c.topology;
        // Copies a sub-mesh's 16-bit indices into 32-bit ones so that they compare directly with
        // the case table. The length comes from the sub-mesh's own indexCount, so a wrong count
        // fails the comparison too.
        const auto stored = [mesh](unsigned subMesh) {
            const uint16_t* p = mesh->GetSubMeshBuffer16(subMesh);
            return std::vector<uint32_t>(p, p + mesh->GetSubMeshFast(int(subMesh)).indexCount);
        };
        EXPECT_EQ(c.indices, stored(0)) << c.topology;
        EXPECT_EQ(c.topology, mesh->GetSubMeshFast(0).topology);
        EXPECT_EQ(std::vector<uint32_t>({1, 2, 3}), stored(1)) << c.topology;
    }
}

// Growing from three to five vertices must keep the old channel values and give the new vertices
// defaults: zero for normals, opaque white for colours.
TEST_F(MeshTest, GrowingFillsNeutralValuesAndRecalculatesBounds)
{
    Mesh* mesh = NewMesh();
    const std::vector<Vector3f> p3 = Positions(3);
    mesh->SetVertices(p3.data(), 3);
    const std::vector<Vector3f> normals(3, Vector3f(0, 1, 0));
    const std::vector<ColorRGBA32> colors(3, ColorRGBA32(1, 2, 3, 4));
    mesh->SetNormals(normals.data(), 3);
    mesh->SetColors(colors.data(), 3);
    const std::vector<Vector3f> p5 = Positions(5);
    // Only positions are supplied for the two new vertices. Normals and colours exist already, so
    // the mesh has to extend them itself.
    mesh->SetVertices(p5.data(), 5);

    std::vector<Vector3f> n(5);
    std::vector<ColorRGBA32> c(5);
    mesh->ExtractNormalArray(n.data());
    mesh->ExtractColorArray(c.data());
    EXPECT_EQ(Vector3f(0, 1, 0), n[2]);
    EXPECT_EQ(Vector3f(0, 0, 0), n[3]);
    EXPECT_EQ(Vector3f(0, 0, 0), n[4]);
    // Red is the lowest byte of the packed value, so the colour (1, 2, 3, 4) reads as 0x04030201.
    EXPECT_EQ(0x04030201u, c[2].GetUInt32());
    EXPECT_EQ(0xFFFFFFFFu, c[4].GetUInt32());
    // The five positions run from (0, 0, 0) to (4, 8, 12), which gives a centre of (2, 4, 6) and
    // the same half size. The bounds of the first three alone would be centred on (1, 2, 3), so
    // this shows that a changed count refreshes the bounds.
    EXPECT_EQ(Vector3f(2, 4, 6), mesh->GetBounds().GetCenter());
    EXPECT_EQ(Vector3f(2, 4, 6), mesh->GetBounds().GetExtent());
}

// Rewriting positions with an unchanged count goes straight into the existing block. The bounds
// are deliberately not refreshed on this path; callers that move vertices must call
// RecalculateBounds themselves.
TEST_F(MeshTest, SameCountRewriteAllocatesNothingAndKeepsTheBounds)
{
    Mesh* mesh = TriangleMesh(3, {0, 1, 2});
    const AABB before = mesh->GetBounds();
    std::vector<Vector3f> moved(3, Vector3f(100, 100, 100));
    // The block address alone could match by chance if memory were freed and handed out again, so
    // the allocator's block and byte counts are compared as well.
    const uint8_t* block = mesh->GetVertexData().GetDataPtr();
    const BaseAllocator& allocator = *GetMemoryManager().GetAllocator(kMemVertexData);
    const int blocks = allocator.GetNumberOfAllocations();
    const size_t bytes = allocator.GetAllocatedMemorySize();
    mesh->SetVertices(moved.data(), moved.size());
    EXPECT_EQ(blocks, allocator.GetNumberOfAllocations());
    EXPECT_EQ(bytes, allocator.GetAllocatedMemorySize());
    EXPECT_EQ(block, mesh->GetVertexData().GetDataPtr());
    EXPECT_EQ(before, mesh->GetBounds());
    mesh->RecalculateBounds();
    // Three vertices at one point give a box of zero extent around it.
    EXPECT_EQ(AABB(Vector3f(100, 100, 100), Vector3f(0, 0, 0)), mesh->GetBounds());
}

// Covers the size check of the channel setters, the removal of a channel, colour conversion, and
// the setters on stream-compressed meshes.
TEST_F(MeshTest, ChannelSetters)
{
    Mesh* mesh = TriangleMesh(3, {0, 1, 2});
    LogCapture capture;
    const std::vector<Vector3f> two(2, Vector3f(1, 0, 0));
    const std::vector<Vector3f> three(3, Vector3f(0, 0, 1));
    mesh->SetNormals(three.data(), 3);
    // Two normals for three vertices are refused as a whole; the three set just before stay, as
    // the read-back of n[1] shows.
    mesh->SetNormals(two.data(), 2);
    EXPECT_EQ(1u, capture.CountContaining("Mesh.normals is out of bounds. The supplied array needs to be the same "
                                          "size as the Mesh.vertices array."));
    std::vector<Vector3f> n(3);
    mesh->ExtractNormalArray(n.data());
    EXPECT_EQ(Vector3f(0, 0, 1), n[1]);
    const std::vector<Vector2f> uv(1);
    // The set index counts from zero while the message counts from one, so set 1 is reported as
    // uv2.
    mesh->SetUv(1, uv.data(), 1);
    EXPECT_TRUE(capture.Contains("Mesh.uv2 is out of bounds."));
    // Null with a count of zero removes the channel instead of reporting a size mismatch, which
    // leaves the positions as the only channel.
    mesh->SetNormals(nullptr, 0);
    EXPECT_EQ(unsigned(kVertexChannelMaskVertex), mesh->GetAvailableChannels());

    // Converting colours round to the nearest byte.
    const ColorRGBAf f[3] = {ColorRGBAf(1, 0.5f, 0, 2), ColorRGBAf(0, 0, 0, 0), ColorRGBAf(0.2f, 0.4f, 0.6f, 0.8f)};
    mesh->SetColorsConverting(f, 3);
    std::vector<ColorRGBAf> back(3);
    mesh->ExtractColorArrayConverting(back.data());
    // 0.5 times 255 is 127.5 and is stored as 128, not 127. The alpha of 2 comes back as 1, so
    // values above the range are clamped before they are stored.
    EXPECT_FLOAT_EQ(128.0f / 255.0f, back[0].g);
    EXPECT_FLOAT_EQ(1.0f, back[0].a);

    // Stream-compressed meshes ignore every channel setter, silently.
    capture.Clear();
    for (int mode : {1, 2})
    {
        Mesh* packed = TriangleMesh(3, {0, 1, 2});
        packed->SetStreamCompression(mode);
        packed->SetNormals(three.data(), 3);
        packed->SetTangents(nullptr, 0);
        packed->SetColors(nullptr, 0);
        packed->SetUv(0, nullptr, 0);
        // On an ordinary mesh this call would log the too-small message, since index 2 is in use.
        // The empty capture at the end shows that stream-compressed meshes turn the call away
        // before that check.
        packed->SetVertices(two.data(), 2);
        packed->RecalculateNormals();
        // RecalculateNormals must add no normal channel either, so the mask still holds positions
        // alone.
        EXPECT_EQ(unsigned(kVertexChannelMaskVertex), packed->GetAvailableChannels());
        EXPECT_EQ(3u, packed->GetVertexCount());
    }
    EXPECT_EQ(0u, capture.Count());
}

// Every channel written with its own values per vertex reads back whole, whatever the others hold: each copy
// lands in its own channel's place and nowhere else.
TEST_F(MeshTest, EveryChannelKeepsItsOwnValuesBesideTheOthers)
{
    // Positions go in first and the other channels are added one at a time, so each addition has
    // to keep the values already stored. Reading back starts only after the last one.
    constexpr size_t kCount = 7;
    Mesh* mesh = NewMesh();
    std::vector<Vector3f> positions, normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uv0, uv1;
    std::vector<ColorRGBA32> colours;
    for (size_t i = 0; i < kCount; ++i)
    {
        const float f = float(i);
        positions.emplace_back(f, f + 0.25f, f + 0.5f);
        normals.emplace_back(-f, 1 - f, 2 - f);
        tangents.emplace_back(f * 2, f * 3, f * 4, i % 2 ? 1.0f : -1.0f);
        uv0.emplace_back(f / 8, 1 - f / 8);
        uv1.emplace_back(f / 4, f / 2);
        // The four components start 40 apart and i stays below 7, so no byte value occurs in two
        // of them and swapped components cannot pass unnoticed.
        colours.emplace_back(uint8_t(i), uint8_t(40 + i), uint8_t(80 + i), uint8_t(120 + i));
    }
    mesh->SetVertices(positions.data(), kCount);
    mesh->SetNormals(normals.data(), kCount);
    mesh->SetTangents(tangents.data(), kCount);
    mesh->SetUv(0, uv0.data(), kCount);
    mesh->SetUv(1, uv1.data(), kCount);
    mesh->SetColors(colours.data(), kCount);

    std::vector<Vector3f> backPositions(kCount), backNormals(kCount);
    std::vector<Vector4f> backTangents(kCount);
    std::vector<Vector2f> backUv0(kCount), backUv1(kCount);
    std::vector<ColorRGBA32> backColours(kCount);
    mesh->ExtractVertexArray(backPositions.data());
    mesh->ExtractNormalArray(backNormals.data());
    mesh->ExtractTangentArray(backTangents.data());
    mesh->ExtractUvArray(0, backUv0.data());
    mesh->ExtractUvArray(1, backUv1.data());
    mesh->ExtractColorArray(backColours.data());
    for (size_t i = 0; i < kCount; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(positions[i], backPositions[i]);
        EXPECT_EQ(normals[i], backNormals[i]);
        EXPECT_EQ(tangents[i], backTangents[i]);
        EXPECT_EQ(uv0[i], backUv0[i]);
        EXPECT_EQ(uv1[i], backUv1[i]);
        // Compares the raw bytes of the colour, so each of its four components must match exactly.
        EXPECT_EQ(0, std::memcmp(&colours[i], &backColours[i], sizeof(ColorRGBA32)));
    }
}

// Follows the index buffer as sub-meshes are added, grown, changed in topology and removed.
TEST_F(MeshTest, SubMeshesAndTriangles)
{
    Mesh* mesh = TriangleMesh(6, {0, 1, 2});
    mesh->SetSubMeshCount(2, true);
    const uint32_t quad[4] = {2, 3, 4, 5};
    ASSERT_TRUE(mesh->SetIndices(quad, 4, 1, kPrimitiveQuads));
    // The first sub-mesh holds three indices of two bytes, so the second starts at byte 6. Its
    // indices run from 2 to 5, which gives a first vertex of 2 and a count of 5 - 2 + 1 = 4.
    EXPECT_EQ(6u, mesh->GetSubMeshFast(1).firstByte);
    EXPECT_EQ(2u, mesh->GetSubMeshFast(1).firstVertex);
    EXPECT_EQ(4u, mesh->GetSubMeshFast(1).vertexCount);
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    // Without a sub-mesh argument the triangles of both sub-meshes are joined in order. The quad
    // 2, 3, 4, 5 is split along its first corner into 2, 3, 4 and 2, 4, 5, which makes three
    // primitives in total.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 2, 3, 4, 2, 4, 5}), triangles);
    EXPECT_EQ(3, mesh->GetPrimitiveCount());

    // The first sub-mesh grows; the second moves along.
    const uint32_t two[6] = {0, 1, 2, 3, 4, 5};
    ASSERT_TRUE(mesh->SetIndices(two, 6, 0, kPrimitiveTriangles));
    // Six indices now come first, so the second sub-mesh starts at byte 12 with its contents
    // unchanged.
    EXPECT_EQ(12u, mesh->GetSubMeshFast(1).firstByte);
    mesh->GetTriangles(triangles, 1);
    EXPECT_EQ((std::vector<uint32_t>{2, 3, 4, 2, 4, 5}), triangles);

    LogCapture capture;
    // Sub-meshes count from zero and there are two, so 2 is the first index out of range.
    mesh->GetTriangles(triangles, 2);
    EXPECT_TRUE(capture.Contains("Failed getting triangles. Submesh index is out of bounds."));
    const uint32_t line[2] = {0, 1};
    mesh->SetIndices(line, 2, 1, kPrimitiveLines);
    mesh->GetTriangles(triangles, 1);
    EXPECT_TRUE(capture.Contains("Failed getting triangles. Submesh topology is lines or points."));
    // The output list is emptied when the topology has no triangles, so a caller never sees the
    // result of an earlier call.
    EXPECT_TRUE(triangles.empty());

    // The script's triangle setter leaves one sub-mesh.
    mesh->SetSubMeshCount(3, true);
    mesh->SetSubMeshCount(1, true);
    EXPECT_EQ(1, mesh->GetSubMeshCount());
    // Only the first sub-mesh's six indices remain, at two bytes each; lowering the count discards
    // the index data of the removed sub-meshes.
    EXPECT_EQ(12u, mesh->GetIndexBuffer().size());
}

// SetIndices accepts six indices as quads, with no multiple-of-four check like the one triangles
// have. GetTriangles therefore works on whole quads: 6 / 4 gives one, and indices 4 and 5 yield
// nothing.
TEST_F(MeshTest, QuadSubMeshesSplitWholeQuadsOnly)
{
    Mesh* mesh = TriangleMesh(6, {});
    const uint32_t six[6] = {0, 1, 2, 3, 4, 5};
    ASSERT_TRUE(mesh->SetIndices(six, 6, 0, kPrimitiveQuads));
    std::vector<uint32_t> triangles;
    mesh->GetTriangles(triangles);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 0, 2, 3}), triangles);
}

// After Clear the mesh has no vertices and no indices but still one sub-mesh and its old bounds.
// The flag decides only whether the channel mask is remembered.
TEST_F(MeshTest, ClearKeepsBoundsAndOptionallyTheLayout)
{
    for (bool keep : {false, true})
    {
        Mesh* mesh = TriangleMesh(3, {0, 1, 2});
        const std::vector<Vector3f> n(3, Vector3f(0, 0, 1));
        mesh->SetNormals(n.data(), 3);
        const AABB bounds = mesh->GetBounds();
        mesh->Clear(keep);
        EXPECT_EQ(0u, mesh->GetVertexCount());
        EXPECT_EQ(keep ? unsigned(kVertexChannelMaskVertex | kVertexChannelMaskNormal) : 0u,
                  mesh->GetAvailableChannels());
        EXPECT_EQ(bounds, mesh->GetBounds());
        EXPECT_EQ(1, mesh->GetSubMeshCount());
        EXPECT_EQ(0u, mesh->GetTotalndexCount());
    }
}

// The edges (1, 0, 0) and (0, 1, 0) have the cross product (0, 0, 1), which becomes the normal of
// the three corners.
TEST_F(MeshTest, RecalculatedNormalsAreAreaWeightedUnitVectors)
{
    Mesh* mesh = NewMesh();
    const Vector3f p[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(5, 5, 5)};
    mesh->SetVertices(p, 4);
    const uint32_t tri[3] = {0, 1, 2};
    mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles);
    mesh->RecalculateNormals();
    std::vector<Vector3f> n(4);
    mesh->ExtractNormalArray(n.data());
    EXPECT_EQ(Vector3f(0, 0, 1), n[0]);
    EXPECT_EQ(Vector3f(0, 0, 1), n[2]);
    // Vertex 3 belongs to no triangle. Its sum stays zero and must come out as a zero vector, not
    // as the result of dividing by a zero length.
    EXPECT_EQ(Vector3f(0, 0, 0), n[3]);
}

// The device buffer is made and refreshed on request: GetSharedVBO compares the state of the mesh
// with what was sent and makes only the calls that are needed.
TEST_F(MeshTest, EmptiedIndicesDropTheDeviceBufferAndNewOnesGetVerticesAndIndices)
{
    Mesh* mesh = TriangleMesh(3, {0, 1, 2});
    m_Device.ClearCallLog();
    VBO* vbo = mesh->GetSharedVBO(kVertexChannelMaskVertex);
    ASSERT_NE(nullptr, vbo);
    EXPECT_EQ(1, m_Device.CountCalls("CreateVBO"));
    EXPECT_EQ((std::vector<std::string>{"UpdateVertexData 3"}), m_Device.GetCalls("UpdateVertexData"));
    EXPECT_EQ((std::vector<std::string>{"UpdateIndexData 3"}), m_Device.GetCalls("UpdateIndexData"));
    // Nothing changed: the same buffer, nothing re-sent.
    EXPECT_EQ(vbo, mesh->GetSharedVBO(kVertexChannelMaskVertex));
    EXPECT_EQ(1, m_Device.CountCalls("UpdateVertexData"));

    mesh->SetIndices(nullptr, 0, 0, kPrimitiveTriangles);
    // The log is cleared after the indices are emptied, so the DeleteVBO counted below comes from
    // the GetSharedVBO call itself.
    m_Device.ClearCallLog();
    EXPECT_EQ(nullptr, mesh->GetSharedVBO(kVertexChannelMaskVertex));
    EXPECT_EQ(1, m_Device.CountCalls("DeleteVBO"));

    const uint32_t tri[3] = {2, 1, 0};
    mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles);
    m_Device.ClearCallLog();
    ASSERT_NE(nullptr, mesh->GetSharedVBO(kVertexChannelMaskVertex));
    EXPECT_EQ(1, m_Device.CountCalls("CreateVBO"));
    // The vertices have not changed since the first upload, but the new buffer starts without
    // them, so they are sent again along with the indices.
    EXPECT_EQ(1, m_Device.CountCalls("UpdateVertexData"));
    EXPECT_EQ(1, m_Device.CountCalls("UpdateIndexData"));
}

// Asking for colours the mesh lacks writes them into the mesh itself, which is why
// ExtractColorArray finds white afterwards.
TEST_F(MeshTest, DeviceRecordsAddWhiteColoursAndLetUv1ReadUv0)
{
    Mesh* mesh = TriangleMesh(3, {0, 1, 2});
    const std::vector<Vector2f> uv(3, Vector2f(0.25f, 0.5f));
    mesh->SetUv(0, uv.data(), 3);
    VertexBufferData data;
    mesh->GetVertexBufferData(data, kVertexChannelMaskVertex | kVertexChannelMaskColor);
    ASSERT_TRUE(data.channels[kShaderChannelColor].IsValid());
    std::vector<ColorRGBA32> colors(3);
    mesh->ExtractColorArray(colors.data());
    EXPECT_EQ(0xFFFFFFFFu, colors[1].GetUInt32());
    // A missing second uv set is served by pointing its channel at the first set's data. The
    // stream mask must carry the second set's bit as well.
    EXPECT_EQ(data.channels[kShaderChannelTexCoord0], data.channels[kShaderChannelTexCoord1]);
    EXPECT_NE(0u, data.streams[0].channelMask & kVertexChannelMaskTexCoord1);
    EXPECT_EQ(3, data.vertexCount);

    IndexBufferData indices;
    mesh->GetIndexBufferData(indices);
    EXPECT_EQ(3, indices.count);
    EXPECT_EQ(1u, indices.hasTopologies);
}

// UploadMeshData(true) leaves the mesh drawable from the device alone. The two keep flags have to
// be set before the upload, because they decide whether the CPU copies survive it.
TEST_F(MeshTest, NonReadableMeshesDropTheirCpuCopiesAfterUpload)
{
    Mesh* mesh = TriangleMesh(3, {0, 1, 2});
    mesh->UploadMeshData(true);
    EXPECT_FALSE(mesh->IsReadable());
    EXPECT_EQ(nullptr, mesh->GetVertexData().GetDataPtr());
    EXPECT_TRUE(mesh->GetIndexBuffer().empty());
    EXPECT_NE(nullptr, mesh->GetSharedVBO(kVertexChannelMaskVertex));

    Mesh* kept = TriangleMesh(3, {0, 1, 2});
    kept->SetKeepVertices(true);
    kept->SetKeepIndices(true);
    kept->UploadMeshData(true);
    EXPECT_NE(nullptr, kept->GetVertexData().GetDataPtr());
    EXPECT_EQ(6u, kept->GetIndexBuffer().size());
}

// Checks the narrower views of the skin data, the stream split that comes with bone weights, and a
// transformed copy that carries the skin along.
TEST_F(MeshTest, SkinViewsAndCopies)
{
    Mesh* mesh = TriangleMesh(2, {});
    const BoneInfluence skin[2] = {{{0.25f, 0.25f, 0.5f, 0}, {1, 2, 7, 0}}, {{1, 0, 0, 0}, {3, 0, 0, 0}}};
    mesh->SetBoneWeights(skin, 2);
    EXPECT_EQ(7, mesh->GetMaxBoneIndex());
    const BoneInfluence2* two = static_cast<const BoneInfluence2*>(mesh->GetSkinInfluence(2));
    // The two-bone view takes the first two slots, not the heaviest ones: bone 7 with weight 0.5
    // is dropped, and the remaining 0.25 and 0.25 are scaled back to a sum of one, giving 0.5
    // each.
    EXPECT_FLOAT_EQ(0.5f, two[0].weight[0]);
    EXPECT_EQ(2, two[0].boneIndex[1]);
    // With one bone per vertex no weight is needed, so this view is a plain array of bone indices
    // and element 1 belongs to the second vertex.
    EXPECT_EQ(3, static_cast<const int32_t*>(mesh->GetSkinInfluence(1))[1]);
    EXPECT_EQ(nullptr, mesh->GetSkinInfluence(3));
    // Bone weights put positions, normals and tangents in a stream of their own.
    EXPECT_EQ(kVertexStreamsSkinnedHotColdSplit.channelMasks[0], mesh->GetStreamsLayout().channelMasks[0]);

    Mesh* scaled = NewMesh();
    Matrix4x4f m;
    m.SetScale(Vector3f(2, 2, 2));
    scaled->CopyTransformed(*mesh, m);
    std::vector<Vector3f> p(2);
    scaled->ExtractVertexArray(p.data());
    // The second position is (1, 2, 3), doubled by the matrix.
    EXPECT_EQ(Vector3f(2, 4, 6), p[1]);
    EXPECT_EQ(2u, scaled->GetSkin().size());
}
} // namespace

namespace
{
TEST_F(MeshTest, InstantiatedMeshesArePrivateCopiesOfTheOwner)
{
    Mesh* shared = TriangleMesh(3, {0, 1, 2});
    shared->SetName("Rock");
    Mesh* owner = NewMesh(); // any object owns
    LogCapture capture;
    Mesh* copy = GetInstantiatedMesh(shared, *owner);
    ASSERT_NE(nullptr, copy);
    // GetInstantiatedMesh creates the copy outside NewMesh, so it is added by hand to the
    // fixture's list of meshes.
    m_Meshes.push_back(copy);
    EXPECT_NE(shared, copy);
    EXPECT_STREQ("Rock Instance", copy->GetName());
    EXPECT_EQ(owner->GetInstanceID(), copy->GetOwnerID());
    EXPECT_EQ(3u, copy->GetVertexCount());
    EXPECT_EQ(shared->GetIndexBuffer(), copy->GetIndexBuffer());
    // Asking again with a mesh this owner already holds returns that mesh; otherwise repeated
    // calls would pile up copies.
    EXPECT_EQ(copy, GetInstantiatedMesh(copy, *owner));
    // The player is always in play mode: no leak report.
    EXPECT_EQ(0u, capture.Count()) << capture.All();
}

// Identifiers are handed out on awakening and given back by MainThreadCleanup. Zero means that the
// mesh has none.
TEST_F(MeshTest, AwakeningHandsOutSmallIdentifiersThatComeBackLastFreedFirst)
{
    Mesh* a = TriangleMesh(3, {0, 1, 2});
    Mesh* b = TriangleMesh(3, {0, 1, 2});
    a->AwakeFromLoad(kDidLoadFromDisk);
    b->AwakeFromLoad(kDidLoadFromDisk);
    ASSERT_NE(0u, a->GetSmallID());
    EXPECT_NE(a->GetSmallID(), b->GetSmallID());
    // Saved before the cleanup, which resets the identifier to zero.
    const uint32_t freed = b->GetSmallID();
    b->MainThreadCleanup();
    EXPECT_EQ(0u, b->GetSmallID());
    Mesh* c = TriangleMesh(3, {0, 1, 2});
    c->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(freed, c->GetSmallID());
}
} // namespace

namespace
{
// A mesh without its CPU copy still has a vertex count, so storing and editing must both cope with
// a null data pointer.
TEST_F(MeshTest, AMeshWhoseCpuCopyWasDroppedCanBeRewrittenAndStored)
{
    Mesh* mesh = TriangleMesh(3, {0, 1, 2});
    mesh->UploadMeshData(true);
    ASSERT_EQ(nullptr, mesh->GetVertexData().GetDataPtr());
    // Written, it is an empty store rather than bytes that are gone.
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*mesh, &bytes);
    Mesh* read = NewMesh();
    {
        // Its indices went too, so the sub-mesh has nothing left to point at.
        LogCapture capture;
        ReadObjectFromVector(read, bytes);
        EXPECT_TRUE(capture.Contains("a sub-mesh lies outside the index buffer")) << capture.All();
    }
    EXPECT_EQ(0u, read->GetVertexData().GetDataSize());
    // Editing rebuilds the block first.
    const std::vector<Vector3f> p = Positions(3);
    // The count is the same as before, which normally means writing in place. Here there is no
    // block to write to, so one has to be allocated first.
    mesh->SetVertices(p.data(), p.size());
    std::vector<Vector3f> back(3);
    mesh->ExtractVertexArray(back.data());
    EXPECT_EQ(p, back);
}
} // namespace
