// Cooking and the SDK's readers of cooked data and height-field samples: good data makes mesh
// objects, bad data is refused with a logged error and no mesh.
#include <cmath>
#include <cstring>
#include <limits>

#include "Tests/Platform/PhysicsKit/KitWorld.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A unit square in the plane y = 0, split along the diagonal from vertex 0 to vertex 2. Both
// triangles are wound so that (v1 - v0) x (v2 - v0) points along +y, which puts the front face
// upwards. The cooking tests start from this mesh and spoil one thing at a time.
const float kQuad[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
const NxU16 kQuadTris16[2][3] = {{0, 2, 1}, {0, 3, 2}};

NxTriangleMeshDesc QuadDesc() { return MeshDesc16(kQuad, 4, kQuadTris16, 2); }

// Appends the four bytes of the value in the machine's own byte order, which is how the tests
// below forge count fields.
void Put(std::vector<NxU8>& bytes, NxU32 value)
{
    const NxU8* p = reinterpret_cast<const NxU8*>(&value);
    bytes.insert(bytes.end(), p, p + 4);
}
}

TEST(NxCooking, TriangleMeshRoundTripsAndCollides)
{
    KitWorld w;
    NxMemoryStream stream;
    ASSERT_TRUE(NxCookTriangleMesh(QuadDesc(), stream));
    NxTriangleMesh* mesh = w.sdk->createTriangleMesh(stream);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getNbVertices(), 4u);
    EXPECT_EQ(mesh->getNbTriangles(), 2u);
    NxTriangleMeshShapeDesc shape;
    shape.meshData = mesh;
    // The shift by -0.5 brings the middle of the square under the ball. The ball therefore lands
    // on the diagonal shared by both triangles and must come to rest one radius, 0.1, above the
    // plane.
    w.Add(shape, NxVec3(-0.5f, 0, -0.5f));
    NxActor* ball = w.Sphere(NxVec3(0, 1, 0), 0.1f, 1);
    w.Step(90);
    EXPECT_NEAR(ball->getGlobalPosition().y, 0.1f, 0.02f);
    // In use by a shape: release is refused until the shape goes.
    LogCapture cap;
    EXPECT_FALSE(w.sdk->releaseTriangleMesh(*mesh));
    EXPECT_TRUE(cap.Contains("still used"));
}

TEST(NxCooking, FlippedNormalsReverseTheWinding)
{
    NxTriangleMeshDesc d = QuadDesc();
    d.flags |= NX_MF_FLIPNORMALS;
    NxMemoryStream plain, flipped;
    ASSERT_TRUE(NxCookTriangleMesh(QuadDesc(), plain));
    ASSERT_TRUE(NxCookTriangleMesh(d, flipped));
    // Relies on the cooked stream ending with the indices, 32 bits each although the input had 16:
    // 2 triangles x 3 indices x 4 bytes = 24 bytes from the end.
    const size_t indices = plain.data().size() - 6 * 4;
    NxU32 a[3], b[3];
    std::memcpy(a, plain.data().data() + indices, 12);
    std::memcpy(b, flipped.data().data() + indices, 12);
    // Flipping keeps the first corner and swaps the other two, so (0, 2, 1) becomes (0, 1, 2).
    EXPECT_EQ(a[0], b[0]);
    EXPECT_EQ(a[1], b[2]);
    EXPECT_EQ(a[2], b[1]);
}

TEST(NxCooking, BadMeshDescriptionsAreRefused)
{
    LogCapture cap;
    // Index 9 is past the last of the four vertices, 3. This array and nanPoints are declared
    // before the cases, whose descriptions point into them.
    NxU16 outOfRange[2][3] = {{0, 2, 1}, {0, 3, 9}};
    float nanPoints[4][3];
    std::memcpy(nanPoints, kQuad, sizeof(kQuad));
    nanPoints[2][1] = std::nanf("");
    struct Case
    {
        const char* name;
        NxTriangleMeshDesc desc;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({"no triangles", QuadDesc(), "invalid triangle mesh description"});
    // The new case is edited through back() at once, because a later push_back may move the
    // elements.
    cases.back().desc.numTriangles = 0;
    cases.push_back({"short stride", QuadDesc(), "invalid triangle mesh description"});
    // A stride of 4 is shorter than the 12 bytes of one vertex.
    cases.back().desc.pointStrideBytes = 4;
    cases.push_back({"index out of range", QuadDesc(), "triangle index out of range"});
    cases.back().desc.triangles = outOfRange;
    cases.push_back({"vertex not finite", QuadDesc(), "mesh vertex is not finite"});
    cases.back().desc.points = nanPoints;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without clearing, an error logged for the previous case could satisfy the check for this
        // one.
        cap.Clear();
        NxMemoryStream stream;
        EXPECT_FALSE(NxCookTriangleMesh(c.desc, stream));
        // A refusal must leave the stream untouched, with no half-written header in it.
        EXPECT_TRUE(stream.data().empty());
        EXPECT_TRUE(cap.Contains(c.error)) << cap.All();
    }
}

TEST(NxCooking, CorruptCookedStreamsMakeNoMesh)
{
    NxMemoryStream good;
    ASSERT_TRUE(NxCookTriangleMesh(QuadDesc(), good));
    const std::vector<NxU8>& g = good.data();
    struct Case
    {
        const char* name;
        std::vector<NxU8> bytes;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "does not hold a cooked triangle mesh"});
    cases.push_back({"wrong magic", g, "does not hold a cooked triangle mesh"});
    cases.back().bytes[0] ^= 0xFF;
    // Dropping five bytes loses the whole last index and one byte of the index before it.
    cases.push_back({"truncated", std::vector<NxU8>(g.begin(), g.end() - 5), "truncated"});
    // The first 8 bytes are kept and the two counts that follow them are forged, so this case gets
    // past the header check and fails on the counts alone.
    cases.push_back({"huge counts", std::vector<NxU8>(g.begin(), g.begin() + 8), "counts are out of range"});
    Put(cases.back().bytes, 0xFFFFFFFFu);
    Put(cases.back().bytes, 0xFFFFFFFFu);
    // A million of each passes the range check, but no data follows; the reader has to notice that
    // the stream is too short for what it claims.
    cases.push_back({"lying counts", std::vector<NxU8>(g.begin(), g.begin() + 8), "truncated"});
    Put(cases.back().bytes, 1000000u);
    Put(cases.back().bytes, 1000000u);
    cases.push_back({"index out of range", g, "index out of range"});
    // Overwrites the low byte of the last index (little-endian), giving 200 in a mesh of four
    // vertices.
    cases.back().bytes[cases.back().bytes.size() - 4] = 200;
    KitWorld w;
    LogCapture cap;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        cap.Clear();
        NxMemoryStream s;
        s.data() = c.bytes;
        EXPECT_EQ(w.sdk->createTriangleMesh(s), nullptr);
        EXPECT_TRUE(cap.Contains(c.error)) << cap.All();
        // The convex reader gets its own stream, since the triangle reader may already have moved
        // the position in the first one. Only the null result is checked here, not the message.
        NxMemoryStream convex;
        convex.data() = c.bytes;
        EXPECT_EQ(w.sdk->createConvexMesh(convex), nullptr);
    }
    // A failed load must not leave a half-made mesh registered with the SDK.
    EXPECT_EQ(w.sdk->getNbTriangleMeshes(), 0u);
    EXPECT_EQ(w.sdk->getNbConvexMeshes(), 0u);
}

TEST(NxCooking, ConvexHullKeepsTheOuterPoints)
{
    std::vector<float> points;
    // The three low bits of i choose the signs of x, y and z: i = 5 gives (1, -1, 1). The eight
    // values make the corners of a cube of side 2.
    for (int i = 0; i < 8; ++i)
        points.insert(points.end(), {(i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f});
    points.insert(points.end(), {0.1f, 0.2f, 0.3f, -0.5f, 0, 0.5f}); // inside
    NxConvexMeshDesc d;
    // 30 floats make 10 points, of which the hull may keep only the 8 corners.
    d.numVertices = NxU32(points.size() / 3);
    d.pointStrideBytes = 12;
    d.points = points.data();
    d.flags = NX_CF_COMPUTE_CONVEX;
    NxMemoryStream stream;
    ASSERT_TRUE(NxCookConvexMesh(d, stream));
    KitWorld w;
    NxConvexMesh* hull = w.sdk->createConvexMesh(stream);
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->getNbVertices(), 8u);

    LogCapture cap;
    // Three points on one line span no volume. The description keeps its stride and flags from
    // above, so only the points can cause the refusal.
    const float line[3][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    d.numVertices = 3;
    d.points = line;
    NxMemoryStream degenerate;
    EXPECT_FALSE(NxCookConvexMesh(d, degenerate));
    EXPECT_TRUE(cap.Contains("convex hull is degenerate"));
}

TEST(NxCooking, HeightFieldSamplesAndBadDescriptions)
{
    KitWorld w;
    // Samples run row by row, three columns to a row, with the height in the low 16 bits. Sample k
    // is at row k / 3, column k % 3, so (1, 0) is k = 3 with height 30.
    std::vector<NxU32> samples(6);
    for (NxU32 k = 0; k < 6; ++k)
        samples[k] = (NxU32(k * 10) & 0xFFFF) | (1u << 23);
    samples[5] = 0xFFFF | (1u << 23); // -1 as a signed height
    NxHeightFieldDesc d;
    d.nbRows = 2;
    d.nbColumns = 3;
    d.samples = samples.data();
    NxHeightField* hf = w.sdk->createHeightField(d);
    ASSERT_NE(hf, nullptr);
    EXPECT_EQ(hf->getHeight(0, 2), 20);
    EXPECT_EQ(hf->getHeight(1, 0), 30);
    EXPECT_EQ(hf->getHeight(1, 2), -1);
    // Row 5, column 5 lies outside the 2 x 3 field and reads as 0.
    EXPECT_EQ(hf->getHeight(5, 5), 0);

    // Reloading the samples moves the surface that shapes over the field present.
    NxHeightFieldShapeDesc shape;
    shape.heightField = hf;
    shape.heightScale = 0.1f;
    w.Add(shape, NxVec3());
    // Rows run along x and columns along z, so the ray meets column 1 midway between the two rows:
    // (10 + 40) / 2 x 0.1 = 2.5. Its start at y = 50 is also above the raised surface, 200 x 0.1 =
    // 20.
    const NxRay down(NxVec3(0.5f, 50, 1.0f), NxVec3(0, -1, 0));
    NxRaycastHit hit;
    ASSERT_NE(w.scene->raycastClosestShape(down, NX_ALL_SHAPES, hit), nullptr);
    EXPECT_NEAR(hit.worldImpact.y, 2.5f, 1e-3f); // halfway between heights 10 and 40 (column 1)
    std::vector<NxU32> raised(6, 200u | (1u << 23));
    NxHeightFieldDesc again = d;
    again.samples = raised.data();
    ASSERT_TRUE(hf->loadFromDesc(again));
    ASSERT_NE(w.scene->raycastClosestShape(down, NX_ALL_SHAPES, hit), nullptr);
    EXPECT_NEAR(hit.worldImpact.y, 20.0f, 1e-3f);
    NxHeightFieldDesc resized = again;
    resized.nbRows = 3; // in use: the size cannot change
    EXPECT_FALSE(hf->loadFromDesc(resized));

    // A shape over a field needs the field, a finite positive height scale and finite non-zero row and
    // column scales; a negative row or column scale mirrors the field.
    struct Spoil
    {
        const char* name;
        void (*spoil)(NxHeightFieldShapeDesc&);
        bool valid;
    };
    const Spoil spoils[] = {
        {"as made", [](NxHeightFieldShapeDesc&) {}, true},
        {"mirrored rows", [](NxHeightFieldShapeDesc& s) { s.rowScale = -1; }, true},
        {"no field", [](NxHeightFieldShapeDesc& s) { s.heightField = nullptr; }, false},
        {"height scale 0", [](NxHeightFieldShapeDesc& s) { s.heightScale = 0; }, false},
        {"negative height scale", [](NxHeightFieldShapeDesc& s) { s.heightScale = -0.1f; }, false},
        {"NaN height scale", [](NxHeightFieldShapeDesc& s) { s.heightScale = std::nanf(""); }, false},
        {"row scale 0", [](NxHeightFieldShapeDesc& s) { s.rowScale = 0; }, false},
        {"infinite column scale", [](NxHeightFieldShapeDesc& s) { s.columnScale = std::numeric_limits<float>::infinity(); }, false},
    };
    for (const Spoil& c : spoils)
    {
        // Each case spoils a fresh copy, so faults do not pile up from one case to the next.
        NxHeightFieldShapeDesc copy = shape;
        c.spoil(copy);
        EXPECT_EQ(c.valid, copy.isValid()) << c.name;
    }

    LogCapture cap;
    NxHeightFieldDesc bad[4] = {d, d, d, d};
    bad[0].nbRows = 1;
    bad[1].samples = nullptr;
    bad[2].sampleStride = 2;
    // 65536 x 65536 is 2^32, which wraps to 0 in 32 bits, so a limit tested on a 32-bit product
    // would not catch it.
    bad[3].nbRows = bad[3].nbColumns = 1u << 16; // far beyond the size limit
    for (const NxHeightFieldDesc& b : bad)
        EXPECT_EQ(w.sdk->createHeightField(b), nullptr);
    EXPECT_EQ(cap.CountContaining("invalid height field description"), 4u);
    // Only the field made at the top is counted; the four refusals add none.
    EXPECT_EQ(w.sdk->getNbHeightFields(), 1u);
}

TEST(NxCooking, MemoryStreamReadsPastTheEndYieldZeros)
{
    NxMemoryStream s;
    // Five bytes in all: a dword and a single byte, so the second dword read below finds too
    // little data.
    s.storeDword(7).storeByte(1);
    EXPECT_EQ(s.readDword(), 7u);
    EXPECT_FALSE(s.readFailed());
    EXPECT_EQ(s.readDword(), 0u); // one byte left: nothing read
    EXPECT_TRUE(s.readFailed());
    EXPECT_EQ(s.readByte(), 1u); // the position did not move

    // A rewound stream reads from the start again with the failure cleared, so cooked data can be re-read.
    s.rewind();
    EXPECT_FALSE(s.readFailed());
    EXPECT_EQ(s.readDword(), 7u);
    EXPECT_EQ(s.readByte(), 1u);
    EXPECT_FALSE(s.readFailed());
}
