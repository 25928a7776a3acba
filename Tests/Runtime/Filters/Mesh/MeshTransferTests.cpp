// The mesh's stored form: raw bytes against an independent fixture, compressed round trips, in-memory
// copies, and damaged stored meshes that must load empty with an error.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include "Runtime/Filters/Mesh/CompressedMesh.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Runtime/Filters/Mesh/MeshFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Checks the stored mesh by writing it to a byte vector, reading that into a new mesh and
// comparing the two. Raw storage is held against a fixture file byte for byte, while compressed
// storage is held against the error that its quantisation allows. The remaining tests alter stored
// bytes or compressed fields at known places and expect a mesh that is empty, or lacks just the
// faulty channel, and can still be queried. Fixture files are found below VELTO_SOURCE_DIR, and
// one that cannot be opened reads as an empty vector.
std::vector<uint8_t> ReadMeshFixture(const char* name)
{
    std::string path(VELTO_SOURCE_DIR);
    path.append("/Tests/Runtime/Filters/Mesh/Data/");
    path.append(name);
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Overwrites sizeof(T) bytes at the offset in the machine's own byte order. The callers spell out
// T because it decides how many bytes change: Poke<uint16_t> at kIndices + 4 replaces the third
// index only. Nothing checks the range, so offset plus size must lie within the vector.
template<class T>
void Poke(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(&bytes[offset], &value, sizeof(T));
}

// Offsets into raw_triangle_mesh.bin (see Data/make_mesh_fixtures.py).
const size_t kSubMeshFirstByte = 12, kSubMeshIndexCount = 16, kSubMeshTopology = 20, kIndices = 96, kSkinCount = 104,
             kVertexCount = 112, kNormalDimension = 127, kStream0Mask = 148, kStream1Mask = 160, kDataSize = 196;

// Builds the two source meshes and reads stored bytes back. The byte offsets above fit only the
// contents of RawTriangle, since fields of variable length, such as the name and the sub-mesh
// list, are stored ahead of the others.
class MeshTransferTest : public MeshFixture
{
protected:
    // The mesh the fixture describes, built through the editing operations.
    Mesh* RawTriangle()
    {
        Mesh* mesh = NewMesh();
        // The name and the values below are compared with the fixture byte for byte, so none of
        // them can change without the fixture and its offsets changing too.
        mesh->SetName("Tri");
        const Vector3f p[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
        const Vector3f n[3] = {Vector3f(0, 0, 1), Vector3f(0, 0, 1), Vector3f(0, 0, 1)};
        const Vector2f uv[3] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)};
        mesh->SetVertices(p, 3);
        mesh->SetNormals(n, 3);
        mesh->SetUv(0, uv, 3);
        const uint32_t tri[3] = {0, 1, 2};
        mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles);
        return mesh;
    }

    // A 4x4 grid with every channel, bone weights and a blend shape.
    Mesh* RichMesh()
    {
        Mesh* mesh = NewMesh();
        std::vector<Vector3f> p, n;
        std::vector<Vector4f> t;
        std::vector<Vector2f> uv, uv2;
        std::vector<ColorRGBA32> c;
        std::vector<BoneInfluence> skin;
        for (int i = 0; i < 16; ++i)
        {
            // Column i % 4 and row i / 4 place the vertices. The x values are 0, 3.33, 6.67 and
            // 10, so the widest axis spans exactly 10 units, the range the quantisation test
            // relies on.
            p.push_back(Vector3f(float(i % 4) * 10.0f / 3.0f, float(i / 4), 0.5f));
            // The sign of z alternates from vertex to vertex, so a lost or shifted sign would be
            // noticed on the way back.
            n.push_back(Normalize(Vector3f(0.1f * float(i % 4), 0.2f, i % 2 ? 1.0f : -1.0f)));
            t.push_back(Vector4f(1, 0, 0, i % 2 ? 1.0f : -1.0f));
            uv.push_back(Vector2f(float(i % 4) / 3.0f, float(i / 4) / 3.0f));
            uv2.push_back(Vector2f(0.5f, 0.25f));
            c.push_back(ColorRGBA32(uint8_t(i), 2, 3, 255));
            // Odd vertices use four bones and even ones a single bone. The compressed form
            // therefore has to store a differing number of entries per vertex and find its place
            // again after each.
            skin.push_back(i % 2 ? BoneInfluence{{0.4f, 0.3f, 0.2f, 0.1f}, {1, 2, 3, 4}}
                                 : BoneInfluence{{1, 0, 0, 0}, {5, 0, 0, 0}});
        }
        mesh->SetVertices(p.data(), p.size());
        mesh->SetNormals(n.data(), n.size());
        mesh->SetTangents(t.data(), t.size());
        mesh->SetUv(0, uv.data(), uv.size());
        mesh->SetUv(1, uv2.data(), uv2.size());
        mesh->SetColors(c.data(), c.size());
        mesh->SetBoneWeights(skin.data(), skin.size());
        std::vector<uint32_t> tris;
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 0; x < 3; ++x)
            {
                // The lower left corner of a grid cell, four vertices to a row. The cell at x = 2,
                // y = 2 has a = 10 and the corners 10, 11, 15 and 14, cut into the triangles 10,
                // 11, 15 and 10, 15, 14. Nine cells make 54 indices.
                const uint32_t a = y * 4 + x;
                tris.insert(tris.end(), {a, a + 1, a + 5, a, a + 5, a + 4});
            }
        mesh->SetIndices(tris.data(), unsigned(tris.size()), 0, kPrimitiveTriangles);
        Matrix4x4f pose;
        pose.SetTranslate(Vector3f(1, 2, 3));
        mesh->SetBindPoses(&pose, 1);
        // The blend shape goes straight into the mesh's writable store, without a setter. The
        // round trip later finds its channel by the name Smile.
        BlendShapeData& shapes = mesh->GetWriteBlendShapeDataInternal();
        shapes.vertices.push_back(BlendShapeVertex{Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(0, 0, 0), 5});
        shapes.shapes.push_back(BlendShape{0, 1, false, false});
        shapes.channels.push_back(BlendShapeChannel{"Smile", 7, 0, 1});
        shapes.fullWeights.push_back(100.0f);
        mesh->RecalculateBounds();
        return mesh;
    }

    // The flags have to be the ones the bytes were written with, as kObjectCopy selects a
    // different form of the data. The mesh comes from NewMesh and so is the last entry in
    // m_Meshes.
    Mesh* ReadBack(const std::vector<uint8_t>& bytes, uint32_t flags = 0)
    {
        Mesh* mesh = NewMesh();
        ReadObjectFromVector(mesh, bytes, flags);
        return mesh;
    }
};

// Matching the fixture fixes the stored format itself; writing the copy again shows that reading
// loses nothing. A format change made alike in the writer and the reader would pass the round trip
// but not the fixture.
TEST_F(MeshTransferTest, RawMeshMatchesTheFixtureAndRoundTripsBitForBit)
{
    Mesh* mesh = RawTriangle();
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*mesh, &bytes);
    EXPECT_EQ(ReadMeshFixture("raw_triangle_mesh.bin"), bytes);

    LogCapture capture;
    Mesh* copy = ReadBack(bytes);
    EXPECT_EQ(0u, capture.Count()) << capture.All();
    std::vector<uint8_t> again;
    WriteObjectToVector(*copy, &again);
    EXPECT_EQ(bytes, again);
    EXPECT_EQ(3u, copy->GetVertexCount());
    EXPECT_EQ(mesh->GetBounds(), copy->GetBounds());

    // The layout describes the same fields whatever the compression.
    TypeTree raw, packed;
    GenerateTypeTree(*mesh, &raw);
    // Only the compression setting differs between the two type trees, and the trees must still be
    // compatible.
    mesh->SetMeshCompression(3);
    GenerateTypeTree(*mesh, &packed);
    EXPECT_TRUE(IsStreamedBinaryCompatbile(raw, packed));
    std::vector<std::string> fields;
    // Lists the top-level fields with their types in stored order, so renaming, retyping or moving
    // one fails here.
    for (const TypeTree& child : raw.m_Children)
        fields.push_back(child.m_FieldName + ":" + child.m_TypeName);
    EXPECT_EQ((std::vector<std::string>{"m_Name:string", "m_SubMeshes:vector", "m_Shapes:BlendShapeData",
                                        "m_BindPose:vector", "m_BoneNameHashes:vector",
                                        "m_RootBoneNameHash:unsigned int", "m_MeshCompression:UInt8",
                                        "m_StreamCompression:UInt8", "m_IsReadable:bool", "m_KeepVertices:bool",
                                        "m_KeepIndices:bool", "m_IndexBuffer:vector", "m_Skin:vector",
                                        "m_VertexData:VertexData", "m_CompressedMesh:CompressedMesh",
                                        "m_LocalAABB:AABB", "m_MeshUsageFlags:int"}),
              fields);
}

// A store without stream masks can still be read, because the channel mask is enough to rebuild
// the default layout.
TEST_F(MeshTransferTest, StoredStreamMasksOfZeroBuildTheDefaultLayout)
{
    std::vector<uint8_t> bytes = ReadMeshFixture("raw_triangle_mesh.bin");
    Poke<uint32_t>(bytes, kStream0Mask, 0);
    // m_CurrentChannels (11) alone describes the store.
    Mesh* mesh = ReadBack(bytes);
    EXPECT_EQ(11u, mesh->GetAvailableChannels());
    // Position, normal and one uv set take 12 + 12 + 8 = 32 bytes, packed in a single stream. The
    // uv of the last vertex read below shows that the offsets within it are right.
    EXPECT_EQ(32, mesh->GetVertexData().GetStream(0).stride);
    std::vector<Vector2f> uv(3);
    mesh->ExtractUvArray(0, uv.data());
    EXPECT_EQ(Vector2f(0, 1), uv[2]);
}

// Positions, normals and weights lose precision in compression, so they are compared with a
// tolerance or with their quantised value. Indices, colours and bone numbers must return
// unchanged.
TEST_F(MeshTransferTest, CompressedMeshesDecodeWithinTheirQuantisation)
{
    Mesh* mesh = RichMesh();
    mesh->SetMeshCompression(3);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*mesh, &bytes);
    LogCapture capture;
    Mesh* copy = ReadBack(bytes);
    EXPECT_EQ(0u, capture.Count()) << capture.All();
    ASSERT_EQ(16u, copy->GetVertexCount());
    EXPECT_EQ(mesh->GetAvailableChannels(), copy->GetAvailableChannels());
    EXPECT_EQ(mesh->GetIndexBuffer(), copy->GetIndexBuffer());

    std::vector<Vector3f> p(16), q(16), n(16), m(16);
    mesh->ExtractVertexArray(p.data());
    copy->ExtractVertexArray(q.data());
    mesh->ExtractNormalArray(n.data());
    copy->ExtractNormalArray(m.data());
    std::vector<ColorRGBA32> c(16);
    copy->ExtractColorArray(c.data());
    for (size_t i = 0; i < 16; ++i)
    {
        // Level 3: ten bits over the positions' one range of 10 units.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[i][k], q[i][k], 10.0f / 1023.0f) << i;
        // The x component may drift by a small amount, but the side that z points to must be
        // exact, as a flipped normal would light the surface from behind.
        EXPECT_NEAR(n[i].x, m[i].x, 0.05f) << i;
        EXPECT_EQ(n[i].z > 0, m[i].z > 0) << i;
        EXPECT_EQ(uint8_t(i), c[i].r);
    }
    const BoneInfluence& four = copy->GetSkin()[1];
    // Weights are stored in steps of 1/31. 0.4, 0.3 and 0.2 become 12, 9 and 6 steps, and the
    // fourth weight is what is left of the sum: 31 - 27 = 4, where rounding 0.1 by itself would
    // give 3.
    EXPECT_FLOAT_EQ(12.0f / 31.0f, four.weight[0]);
    EXPECT_FLOAT_EQ(9.0f / 31.0f, four.weight[1]);
    EXPECT_FLOAT_EQ(6.0f / 31.0f, four.weight[2]);
    EXPECT_FLOAT_EQ(4.0f / 31.0f, four.weight[3]);
    EXPECT_EQ(4, four.boneIndex[3]);
    const BoneInfluence& one = copy->GetSkin()[0];
    // A single full weight returns as exactly one, so vertices bound to one bone suffer no
    // quantisation error.
    EXPECT_EQ(1.0f, one.weight[0]);
    EXPECT_EQ(0.0f, one.weight[1]);
    EXPECT_EQ(5, one.boneIndex[0]);
    EXPECT_EQ(1u, copy->GetBindPose().size());
    // Row 2, column 3 holds the z translation of the pose, set to 3 in RichMesh.
    EXPECT_EQ(3.0f, copy->GetBindPose()[0].Get(2, 3));
    EXPECT_EQ(0, GetChannelIndex(copy->GetBlendShapeData(), "Smile"));

    // An in-memory copy takes the raw data, not a re-quantised one.
    std::vector<uint8_t> raw;
    // The mesh still has compression level 3 set, yet with kObjectCopy the positions come back
    // equal, not merely close.
    WriteObjectToVector(*mesh, &raw, kObjectCopy);
    Mesh* clone = ReadBack(raw, kObjectCopy);
    clone->ExtractVertexArray(q.data());
    EXPECT_EQ(p, q);
}

// Read back into each vertex layout the device can take (floats; half floats; half floats with byte normals
// and tangents), a compressed mesh keeps both coordinates of both uv sets as the float layout decodes them,
// to half precision, its normals' directions and its tangents.
TEST_F(MeshTransferTest, EachStreamLayoutKeepsBothUvCoordinatesNormalsAndTangents)
{
    const bool halves = gGraphicsCaps.hasVertexHalfFloat;
    // Turned on so that layouts 1 and 2 really come back as half floats on the null device; the
    // format check inside the loop confirms it.
    gGraphicsCaps.hasVertexHalfFloat = true;
    std::vector<Vector2f> decoded[2];
    for (int layout : {0, 1, 2})
    {
        Mesh* mesh = RichMesh();
        mesh->SetMeshCompression(3);
        mesh->SetStreamCompression(layout);
        std::vector<uint8_t> bytes;
        WriteObjectToVector(*mesh, &bytes);
        Mesh* copy = ReadBack(bytes);
        ASSERT_EQ(16u, copy->GetVertexCount()) << layout;
        EXPECT_EQ(layout == 0 ? kChannelFormatFloat : kChannelFormatFloat16,
                  copy->GetVertexData().GetChannel(kShaderChannelTexCoord0).format)
            << layout;
        // Its vertices as the float layout holds them (half floats and bytes widen to floats).
        VertexData floats = copy->GetVertexData();
        // Resizing to the same count and channels but with the default formats converts each
        // channel to floats, which lets the same iterators read all three layouts.
        floats.Resize(16, floats.GetChannelMask(), copy->GetStreamsLayout(), kVertexChannelsDefault);
        std::vector<Vector2f> uv[2];
        for (int set = 0; set < 2; ++set)
        {
            StrideIterator<Vector2f> it =
                floats.MakeStrideIterator<Vector2f>(set == 0 ? kShaderChannelTexCoord0 : kShaderChannelTexCoord1);
            ASSERT_FALSE(it.IsNull()) << layout;
            for (size_t i = 0; i < 16; ++i)
                uv[set].push_back(it[i]);
        }
        // Layout 0 runs first and serves as the reference for the other two. They are compared
        // with its decoded uvs and not with the source, so the quantisation common to all three
        // drops out.
        if (layout == 0)
            decoded[0] = uv[0], decoded[1] = uv[1];
        std::vector<Vector3f> n(16);
        mesh->ExtractNormalArray(n.data());
        StrideIterator<Vector3f> m = floats.MakeStrideIterator<Vector3f>(kShaderChannelNormal);
        ASSERT_FALSE(m.IsNull()) << layout;
        for (size_t i = 0; i < 16; ++i)
        {
            for (int set = 0; set < 2; ++set)
            {
                // Half floats just below 1 are about 0.0005 apart, so the tolerance of 0.001
                // covers their rounding but not a swapped or missing coordinate.
                EXPECT_NEAR(decoded[set][i].x, uv[set][i].x, 1e-3f) << layout << " set " << set << " " << i;
                EXPECT_NEAR(decoded[set][i].y, uv[set][i].y, 1e-3f) << layout << " set " << set << " " << i;
            }
            // A dot product above 0.99 between unit vectors means they are at most about eight
            // degrees apart.
            EXPECT_GT(Dot(n[i], m[i]), 0.99f) << layout << " " << i;
        }
        // Tangents: each component in its place, the sign of w kept.
        std::vector<Vector4f> t(16);
        // Unlike the uvs, the tangents are compared with the source mesh, so the tolerance has to
        // cover quantisation and byte storage together.
        mesh->ExtractTangentArray(t.data());
        StrideIterator<Vector4f> u = floats.MakeStrideIterator<Vector4f>(kShaderChannelTangent);
        ASSERT_FALSE(u.IsNull()) << layout;
        for (size_t i = 0; i < 16; ++i)
        {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(t[i][k], u[i][k], 0.05f) << layout << " " << i << " " << k;
            EXPECT_EQ(t[i].w > 0, u[i].w > 0) << layout << " " << i;
        }
    }
    // Vertex 5 lies in the second row and vertex 1 in the first, in the same column. If y had been
    // lost in the reference as well, the comparisons above would agree on equal values, and this
    // check rules that out.
    EXPECT_NE(decoded[0][5].y, decoded[0][1].y) << "the uvs differ from row to row";
    gGraphicsCaps.hasVertexHalfFloat = halves;
}

// Four bone weights whose first three take all but one step of the compressed sum keep the fourth bone,
// and the vertices after them keep theirs.
TEST_F(MeshTransferTest, AFourthBoneAfterThreeWeightsOneStepShortOfTheSumIsKept)
{
    Mesh* mesh = NewMesh();
    const Vector3f p[3] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    mesh->SetVertices(p, 3);
    const float third = 10.2f / 31.0f; // each quantises to 10 of 31
    const BoneInfluence skin[3] = {{{third, third, third, 1 - 3 * third}, {1, 2, 3, 4}},
                                   {{1, 0, 0, 0}, {5, 0, 0, 0}},
                                   {{0.5f, 0.5f, 0, 0}, {6, 7, 0, 0}}};
    // The second and third vertices use one and two bones. Their entries follow those of the first
    // vertex in the packed streams, so they show whether the decoder consumed the right number of
    // them.
    mesh->SetBoneWeights(skin, 3);
    const uint32_t tri[3] = {0, 1, 2};
    mesh->SetIndices(tri, 3, 0, kPrimitiveTriangles);
    mesh->SetMeshCompression(3);
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*mesh, &bytes);
    Mesh* copy = ReadBack(bytes);
    ASSERT_EQ(3u, copy->GetSkin().size());
    const BoneInfluence& four = copy->GetSkin()[0];
    for (int j = 0; j < 3; ++j)
        EXPECT_FLOAT_EQ(10.0f / 31.0f, four.weight[j]) << j;
    // The first three weights add up to 30 steps, so the fourth gets the remaining 31 - 30 = 1.
    // Its own value of about 0.4 steps would have rounded to zero.
    EXPECT_FLOAT_EQ(1.0f / 31.0f, four.weight[3]);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ(j + 1, four.boneIndex[j]) << j;
    // Had the fourth bone of the first vertex been skipped, the decoder would be one index behind
    // and read 4 here.
    EXPECT_EQ(5, copy->GetSkin()[1].boneIndex[0]);
    EXPECT_EQ(6, copy->GetSkin()[2].boneIndex[0]);
    EXPECT_EQ(7, copy->GetSkin()[2].boneIndex[1]);
}

// Each case changes a field or two of a good file. Whatever the fault, the result must be the same
// empty mesh, along with a message that names the problem.
TEST_F(MeshTransferTest, DamagedRawMeshesLoadEmptyWithAnError)
{
    const std::vector<uint8_t> good = ReadMeshFixture("raw_triangle_mesh.bin");
    // The good file has 3 indices in 6 bytes and 3 vertices of 32 bytes, 96 in all. A sub-mesh
    // starting at byte 2 would end at 2 + 6 = 8, past the buffer, and 4 vertices would need 128
    // bytes. The large values test the arithmetic: 0x40000000 vertices times 32 is zero when cut
    // to 32 bits, so the sizes must be worked out in a wider type.
    const struct
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        // A part of the expected message, enough to tell which check caught the damage.
        const char* fault;
    } cases[] = {
        {"index past the vertices", [](auto& b) { Poke<uint16_t>(b, kIndices + 4, 3); }, "an index lies past"},
        {"sub-mesh past the buffer", [](auto& b) { Poke<uint32_t>(b, kSubMeshFirstByte, 2); }, "outside the index"},
        {"sub-mesh far away", [](auto& b) { Poke<uint32_t>(b, kSubMeshFirstByte, 0x7FFFFFF0); }, "outside the index"},
        {"sub-mesh too long", [](auto& b) { Poke<uint32_t>(b, kSubMeshIndexCount, 0xFFFFFFFF); }, "outside the index"},
        {"sub-mesh at an odd byte",
         [](auto& b) {
             // Two indices from byte 1 end at byte 5 of 6, so a check of the range alone would
             // accept them. Only the test that the start is a multiple of the index size catches
             // this case.
             Poke<uint32_t>(b, kSubMeshFirstByte, 1);
             Poke<uint32_t>(b, kSubMeshIndexCount, 2); // within the buffer, half an index in
         },
         "outside the index"},
        {"unknown topology", [](auto& b) { Poke<int32_t>(b, kSubMeshTopology, 9); }, "unknown topology"},
        {"more vertices than data", [](auto& b) { Poke<uint32_t>(b, kVertexCount, 4); }, "vertex data does not match"},
        {"huge vertex count", [](auto& b) { Poke<uint32_t>(b, kVertexCount, 0x40000000); }, "vertex data does not match"},
        {"wide normals", [](auto& b) { b[kNormalDimension] = 9; }, "vertex data does not match"},
        {"a channel in two streams", [](auto& b) { Poke<uint32_t>(b, kStream1Mask, 2); }, "vertex data does not match"},
        {"short data", [](auto& b) { Poke<uint32_t>(b, kDataSize, 64); }, "vertex data does not match"},
        {"weights for one vertex", [](auto& b) { Poke<uint32_t>(b, kSkinCount, 1); }, "is corrupted"},
    };
    for (const auto& c : cases)
    {
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        LogCapture capture;
        Mesh* mesh = ReadBack(bytes);
        EXPECT_TRUE(capture.Contains(c.fault)) << c.what << ": " << capture.All();
        EXPECT_EQ(0u, mesh->GetVertexCount()) << c.what;
        EXPECT_EQ(0u, mesh->GetTotalndexCount()) << c.what;
        // An empty mesh still has one sub-mesh, without indices, the same state that Clear leaves.
        EXPECT_EQ(1, mesh->GetSubMeshCount()) << c.what;
        std::vector<uint32_t> triangles;
        mesh->GetTriangles(triangles);
        EXPECT_TRUE(triangles.empty()) << c.what;
        // The emptied mesh must remain usable: these calls have to cope with zero vertices, and no
        // device buffer is made for it.
        mesh->RecalculateBounds();
        EXPECT_EQ(nullptr, mesh->GetSharedVBO(kVertexChannelMaskVertex)) << c.what;
    }
}

// Reads every shorter prefix of the file, then the full file with one byte inverted at a time. The
// messages are only captured, not checked, because many of these changes are valid data and load
// without any.
TEST_F(MeshTransferTest, TruncatedAndScrambledBytesNeverReadOutOfBounds)
{
    const std::vector<uint8_t> good = ReadMeshFixture("raw_triangle_mesh.bin");
    LogCapture capture;
    for (size_t length = 0; length < good.size(); ++length)
    {
        Mesh* mesh = ReadBack(std::vector<uint8_t>(good.begin(), good.begin() + ptrdiff_t(length)));
        mesh->RecalculateBounds();
        // Asks for every channel, including those the mesh lacks, so the paths that fill in
        // missing channels run on the damaged meshes too.
        mesh->GetSharedVBO(kVertexChannelMaskAll);
    }
    for (size_t i = 0; i < good.size(); ++i)
    {
        std::vector<uint8_t> bytes = good;
        bytes[i] ^= 0xFF;
        Mesh* mesh = ReadBack(bytes);
        std::vector<uint32_t> triangles;
        mesh->GetTriangles(triangles);
        // The damaged file may load as a different mesh, but none of its triangles may point past
        // its vertices.
        for (uint32_t index : triangles)
            ASSERT_LT(index, mesh->GetVertexCount()) << i;
        mesh->RecalculateBounds();
        mesh->GetSharedVBO(kVertexChannelMaskAll);
        // Frees the meshes after each byte, so they do not pile up over the whole file. The first
        // pass also frees those left by the prefix loop.
        for (Mesh* m : m_Meshes)
            DestroySingleObject(m);
        m_Meshes.clear();
    }
}

TEST_F(MeshTransferTest, ScrambledCompressedBytesNeverReadOutOfBounds)
{
    Mesh* source = RichMesh();
    source->SetMeshCompression(1);
    std::vector<uint8_t> good;
    WriteObjectToVector(*source, &good);
    LogCapture capture;
    for (size_t i = 0; i < good.size(); ++i)
    {
        std::vector<uint8_t> bytes = good;
        // The mask changes with the position, so neighbouring bytes have different bits flipped.
        bytes[i] ^= uint8_t(0x5A + i);
        Mesh* mesh = ReadBack(bytes);
        std::vector<uint32_t> triangles;
        mesh->GetTriangles(triangles);
        for (uint32_t index : triangles)
            ASSERT_LT(index, mesh->GetVertexCount()) << i;
        // Skin data is indexed by vertex, so it must either be missing or have exactly one entry
        // for each vertex.
        ASSERT_TRUE(mesh->GetSkin().empty() || mesh->GetSkin().size() == mesh->GetVertexCount()) << i;
        mesh->RecalculateBounds();
        mesh->GetSharedVBO(kVertexChannelMaskAll);
        DestroySingleObject(mesh);
        // ReadBack added its mesh last, so this removes the one just destroyed. The source mesh
        // stays in the list for the fixture.
        m_Meshes.pop_back();
    }
}

// Alters the compressed fields directly instead of the stored bytes, so each case breaks one known
// rule. Positions are the only channel whose loss empties the mesh; without any of the others the
// 16 vertices still load.
TEST_F(MeshTransferTest, InconsistentCompressedChannelsAreDroppedWithAnError)
{
    Mesh* source = RichMesh();
    CompressedMesh good;
    good.Compress(*source, 2);
    // The counts are judged against 16 vertices: the uv channel may hold 2 x 16 = 32 or 4 x 16 =
    // 64 items, so 34 fits neither, and 17 colours are one too many.
    const struct
    {
        const char* what;
        std::function<void(CompressedMesh&)> damage;
        const char* dropped;
        bool empty; // the whole mesh loads empty
    } cases[] = {
        {"bit size past 32", [](CompressedMesh& c) { c.m_Vertices.m_BitSize = 40; }, "vertices", true},
        {"positions short of data", [](CompressedMesh& c) { c.m_Vertices.m_Data.resize(3); }, "vertices", true},
        {"triangles short of data", [](CompressedMesh& c) { c.m_Triangles.m_NumItems *= 4; }, "triangles", false},
        {"normals for fewer vertices", [](CompressedMesh& c) { c.m_Normals.m_NumItems -= 2; }, "normals", false},
        {"signs short", [](CompressedMesh& c) { c.m_NormalSigns.m_NumItems = 3; }, "normals", false},
        {"uv neither 2n nor 4n", [](CompressedMesh& c) { c.m_UV.m_NumItems = 34; }, "texture coordinates", false},
        {"tangent bits", [](CompressedMesh& c) { c.m_Tangents.m_BitSize = 33; }, "tangents", false},
        {"colors for more vertices", [](CompressedMesh& c) { c.m_Colors.m_NumItems = 17; }, "colors", false},
        {"bind poses not whole", [](CompressedMesh& c) {
             // A matrix takes 16 floats, so 15 properly packed ones are no whole bind pose. The
             // stream itself is sound; only its length is wrong.
             const float f[15] = {};
             c.m_BindPoses.PackFloats(f, 15, 60, 1, 8, false);
         }, "bind poses", false},
        {"weight bits", [](CompressedMesh& c) { c.m_Weights.m_BitSize = 64; }, "bone weights", false},
        {"more weights than vertices hold", [](CompressedMesh& c) {
             // A vertex stores at most three weights, which allows 3 x 16 = 48 items; 49 is the
             // first count that cannot fit.
             std::vector<uint32_t> zeros(49, 0);
             c.m_Weights.PackInts(zeros.data(), zeros.size());
         }, "bone weights", false},
        {"countless zero indices", [](CompressedMesh& c) {
             // Items of zero bits need no data, so comparing the count with the data size lets any
             // number through. The count chosen is also a multiple of three, so it passes as whole
             // triangles, and the number itself has to be limited before memory is reserved.
             c.m_Triangles.m_BitSize = 0;
             c.m_Triangles.m_NumItems = 0xFFFFFFF0u;
         }, "triangles", false},
        {"countless bind poses", [](CompressedMesh& c) {
             // The same with zero-bit floats: 0xFFFFFFF0 is a multiple of 16 and so looks like a
             // whole number of matrices.
             c.m_BindPoses.m_BitSize = 0;
             c.m_BindPoses.m_NumItems = 0xFFFFFFF0u;
         }, "bind poses", false},
    };
    for (const auto& c : cases)
    {
        CompressedMesh damaged = good;
        c.damage(damaged);
        Mesh* mesh = NewMesh();
        LogCapture capture;
        damaged.Decompress(*mesh);
        // Decompress is called directly here, without the object reader, so the geometry check is
        // run as a step of its own.
        mesh->CheckLoadedGeometry();
        EXPECT_TRUE(capture.Contains(std::string("mesh's ") + c.dropped)) << c.what << ": " << capture.All();
        EXPECT_EQ(c.empty, mesh->GetVertexCount() == 0) << c.what;
        EXPECT_EQ(c.empty ? 0u : 16u, mesh->GetVertexCount()) << c.what;
    }

    // Weights that claim more vertices than there are, or outrun their bone indices, stop at the end.
    for (uint32_t bones : {0u, 1u, 5u})
    {
        CompressedMesh damaged = good;
        std::vector<uint32_t> w(48, 1); // three per vertex, the most a vertex stores
        damaged.m_Weights.PackInts(w.data(), w.size());
        std::vector<uint32_t> b(bones, 1);
        damaged.m_BoneIndices.PackInts(b.data(), b.size());
        Mesh* mesh = NewMesh();
        damaged.Decompress(*mesh);
        EXPECT_EQ(16u, mesh->GetSkin().size()) << bones;
    }
}
} // namespace
