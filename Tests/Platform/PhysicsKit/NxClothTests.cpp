// Cloth in the kit: a hanging sheet, a pressurised closed cloth, tearing within its room, a sheet
// on a triangle mesh, attachments that pull their body or not, sleep, skinned distance limits, and
// the refusal of bad cloth meshes.
#include <cmath>
#include <vector>

#include "Tests/Platform/PhysicsKit/KitWorld.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The buffers a cloth writes into, sized for `room` times the mesh's vertices.
struct ClothBuffers
{
    std::vector<NxVec3> positions, normals;
    std::vector<NxU16> indices, parents;
    // The cloth writes these counts through the pointers handed out by Bind, so the struct must
    // stay at its address while a cloth uses it.
    NxU32 vertexCount = 0, indexCount = 0, parentCount = 0;

    // Room multiplies the vertices, normals and parents but not the indices, since tearing adds
    // particles and re-points existing triangles at them. 100 vertices with room 2 give space for
    // 200. Binding again may reallocate the vectors and leave an earlier NxMeshData with stale
    // pointers.
    NxMeshData Bind(NxU32 vertices, NxU32 triangleIndices, NxU32 room)
    {
        positions.assign(size_t(vertices) * room, NxVec3());
        normals.assign(positions.size(), NxVec3());
        indices.assign(triangleIndices, 0);
        parents.assign(positions.size(), 0);
        NxMeshData d;
        d.verticesPosBegin = positions.data();
        d.verticesNormalBegin = normals.data();
        d.verticesPosByteStride = d.verticesNormalByteStride = 12;
        d.maxVertices = NxU32(positions.size());
        d.numVerticesPtr = &vertexCount;
        d.indicesBegin = indices.data();
        d.indicesByteStride = 2;
        d.maxIndices = triangleIndices;
        d.numIndicesPtr = &indexCount;
        d.parentIndicesBegin = parents.data();
        d.parentIndicesByteStride = 2;
        d.maxParentIndices = NxU32(parents.size());
        d.numParentIndicesPtr = &parentCount;
        d.flags = NX_MDF_16_BIT_INDICES;
        return d;
    }
};

// Points and triangles stay on the CPU side, so a test can alter them before cooking and compare
// results with them afterwards. Indices are 16-bit, which caps a mesh at 65536 points.
struct MeshSource
{
    std::vector<NxVec3> points;
    std::vector<NxU16> indices;

    // Cooks into a memory stream and creates the mesh from that same stream. Refused input gives
    // null, which the tests for bad meshes rely on. Whether a mesh can tear is settled here, at
    // cooking; the cloth's own NX_CLF_TEARABLE flag comes on top of it.
    NxClothMesh* Cook(NxPhysicsSDK& sdk, bool tearable) const
    {
        NxClothMeshDesc d;
        d.numVertices = NxU32(points.size());
        d.numTriangles = NxU32(indices.size() / 3);
        d.pointStrideBytes = 12;
        d.triangleStrideBytes = 6;
        d.points = points.data();
        d.triangles = indices.data();
        d.flags = NX_MF_16_BIT_INDICES | (tearable ? NX_CLOTH_MESH_TEARABLE : 0);
        NxMemoryStream stream;
        if (!NxCookClothMesh(d, stream))
            return nullptr;
        return sdk.createClothMesh(stream);
    }
};

// An n x n grid in the xz plane, `size` wide, its corner at the origin.
MeshSource Grid(int n, float size)
{
    // Needs n of at least 2, because the spacing divides by n - 1. Point z * n + x lies in row z
    // and column x, so Grid(20, 2) has its z = 0 corners at indices 0 and 19 and the far corner at
    // 399. The tests pick vertices by this numbering.
    MeshSource m;
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
            m.points.push_back(NxVec3(size * x / (n - 1), 0, size * z / (n - 1)));
    for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x)
        {
            // Each cell is split along the diagonal b-c, and both triangles wind so that their
            // normals point to +y. For Grid(2, 1) this gives 0, 2, 1 and 1, 2, 3.
            const NxU16 a = NxU16(z * n + x), b = NxU16(a + 1), c = NxU16(a + n), d = NxU16(c + 1);
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

// A closed sphere of latitude rings, outward winding.
MeshSource Sphere(float radius, int rings, int segments)
{
    // Each pole is a single vertex and the rings - 1 circles between them have one vertex per
    // segment. Sphere(1, 10, 16) therefore has 2 + 9 * 16 = 146 points.
    MeshSource m;
    m.points.push_back(NxVec3(0, radius, 0));
    for (int r = 1; r < rings; ++r)
    {
        const float phi = 3.14159265f * r / rings;
        for (int s = 0; s < segments; ++s)
        {
            const float theta = 2 * 3.14159265f * s / segments;
            m.points.push_back(NxVec3(radius * std::sin(phi) * std::cos(theta), radius * std::cos(phi),
                                      radius * std::sin(phi) * std::sin(theta)));
        }
    }
    m.points.push_back(NxVec3(0, -radius, 0));
    const NxU16 bottom = NxU16(m.points.size() - 1);
    // Rings count from 1, as vertex 0 is the top pole. The modulo makes the last segment reuse the
    // first vertex of its ring: with 16 segments ring(1, 16) is vertex 1 again. Without it the
    // surface would have an open seam and enclose no volume.
    auto ring = [&](int r, int s) { return NxU16(1 + (r - 1) * segments + (s % segments)); };
    for (int s = 0; s < segments; ++s)
        m.indices.insert(m.indices.end(), {0, ring(1, s + 1), ring(1, s)});
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s)
            m.indices.insert(m.indices.end(), {ring(r, s), ring(r, s + 1), ring(r + 1, s), ring(r, s + 1),
                                               ring(r + 1, s + 1), ring(r + 1, s)});
    for (int s = 0; s < segments; ++s)
        m.indices.insert(m.indices.end(), {bottom, ring(rings - 1, s), ring(rings - 1, s + 1)});
    return m;
}

float Volume(const ClothBuffers& b)
{
    // Sums the signed volumes of the tetrahedra between the origin and each triangle. On a closed
    // surface the parts outside cancel, so the result doesn't depend on where the cloth is; on an
    // open sheet the number means nothing. The absolute value at the end drops the sign that the
    // winding gives.
    float v = 0;
    for (NxU32 i = 0; i + 2 < b.indexCount; i += 3)
        v += b.positions[b.indices[i]].dot(b.positions[b.indices[i + 1]].cross(b.positions[b.indices[i + 2]])) / 6;
    return std::fabs(v);
}

NxClothDesc Desc(NxClothMesh* mesh, const NxVec3& position, const NxMeshData& data)
{
    // The shared starting point of the tests: gravity and bending on, everything not set here at
    // the descriptor's default. Tests add their own flags with |= to keep these two.
    NxClothDesc d;
    d.clothMesh = mesh;
    d.globalPose.t = position;
    d.meshData = data;
    d.thickness = 0.05f;
    d.flags = NX_CLF_GRAVITY | NX_CLF_BENDING;
    return d;
}

// A sheet hanging in the xy plane below its top edge at y 5: the grid turned a quarter about x (z goes to -y).
NxClothDesc HangingDesc(NxClothMesh* mesh, const MeshSource& grid, ClothBuffers& buffers)
{
    // The 64 vertices are fixed, so this fits only an 8 x 8 grid.
    NxClothDesc desc = Desc(mesh, NxVec3(0, 5, 0), buffers.Bind(64, NxU32(grid.indices.size()), 1));
    desc.globalPose.M = NxMat33();
    // With these four entries y becomes -z and z becomes y, so a grid point (x, 0, z) lands at (x,
    // 5 - z, 0). Row 0 stays at y 5 and the last row of a grid of size 1 starts at y 4.
    desc.globalPose.M.m[1][1] = 0;
    desc.globalPose.M.m[1][2] = -1;
    desc.globalPose.M.m[2][1] = 1;
    desc.globalPose.M.m[2][2] = 0;
    return desc;
}
} // namespace

TEST(NxCloth, SheetPinnedAtTwoCornersHangsWithFiniteResults)
{
    KitWorld w;
    const MeshSource grid = Grid(20, 2);
    NxClothMesh* mesh = grid.Cook(*w.sdk, false);
    ASSERT_NE(mesh, nullptr);
    ClothBuffers buffers;
    NxCloth* cloth = w.scene->createCloth(Desc(mesh, NxVec3(0, 5, 0), buffers.Bind(400, NxU32(grid.indices.size()), 1)));
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(400u, buffers.vertexCount) << "creation writes the first results";
    // The grid spacing is 2 / 19, about 0.105, so a box with half size 0.02 around a corner holds
    // that one vertex. Two boxes therefore give exactly two attachments.
    NxActor* left = w.Box(NxVec3(0, 5, 0), NxVec3(0.02f, 0.02f, 0.02f));
    NxActor* right = w.Box(NxVec3(2, 5, 0), NxVec3(0.02f, 0.02f, 0.02f));
    cloth->attachToShape(left->getShapes()[0], 0);
    cloth->attachToShape(right->getShapes()[0], 0);
    EXPECT_EQ(2u, cloth->getNbAttachments());

    w.Step(120);
    ASSERT_EQ(400u, buffers.vertexCount);
    EXPECT_EQ(grid.indices.size(), buffers.indexCount);
    for (NxU32 i = 0; i < buffers.vertexCount; ++i)
    {
        ASSERT_TRUE(buffers.positions[i].isFinite()) << i;
        ASSERT_TRUE(buffers.normals[i].isFinite()) << i;
        EXPECT_NEAR(1, buffers.normals[i].magnitude(), 1e-3f) << i;
    }
    EXPECT_NEAR(5, buffers.positions[0].y, 1e-3f) << "held corner";
    EXPECT_NEAR(5, buffers.positions[19].y, 1e-3f) << "held corner";
    // Vertex 399 is the corner of the row opposite the held ones. The sheet is 2 long, so hanging
    // straight down it would be near y 3; the bounds leave one unit either way for swing and
    // stretch.
    EXPECT_LT(buffers.positions[399].y, 4.0f) << "the free edge hangs down";
    EXPECT_GT(buffers.positions[399].y, 2.0f) << "but stays connected";
}

TEST(NxCloth, ClosedClothWithPressureKeepsItsVolume)
{
    KitWorld w;
    w.Ground();
    const MeshSource sphere = Sphere(1, 10, 16);
    NxClothMesh* mesh = sphere.Cook(*w.sdk, false);
    ASSERT_NE(mesh, nullptr);
    const NxU32 count = NxU32(sphere.points.size());
    ClothBuffers buffers;
    // The sphere has radius 1 and its centre at 1.2, so it starts 0.2 above the ground and has to
    // land without being squashed flat.
    NxClothDesc desc = Desc(mesh, NxVec3(0, 1.2f, 0), buffers.Bind(count, NxU32(sphere.indices.size()), 1));
    desc.flags |= NX_CLF_PRESSURE;
    desc.pressure = 1;
    NxCloth* cloth = w.scene->createCloth(desc);
    ASSERT_NE(cloth, nullptr);
    // Creation has already filled the buffers, so this is the volume before any step. Measuring
    // it, instead of using the formula for a sphere, accounts for the flat facets.
    const float rest = Volume(buffers);
    w.Step(180);
    for (NxU32 i = 0; i < count; ++i)
        ASSERT_TRUE(buffers.positions[i].isFinite());
    EXPECT_NEAR(rest, Volume(buffers), 0.1f * rest);
    float lowest = 10;
    for (NxU32 i = 0; i < count; ++i)
        lowest = std::min(lowest, buffers.positions[i].y);
    EXPECT_GT(lowest, -0.2f) << "rests on the ground";
}

TEST(NxCloth, TearableClothTearsWithinItsRoom)
{
    KitWorld w;
    const MeshSource grid = Grid(10, 1);
    NxClothMesh* mesh = grid.Cook(*w.sdk, true);
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(mesh->isTearable());
    ClothBuffers buffers;
    // Room 2 lets the 100 vertices grow to at most 200, the upper bound checked below.
    NxClothDesc desc = Desc(mesh, NxVec3(0, 5, 0), buffers.Bind(100, NxU32(grid.indices.size()), 2));
    desc.flags |= NX_CLF_TEARABLE;
    desc.tearFactor = 1.2f;
    // The load is far above gravity so that links stretch past 1.2 times their rest length and
    // tear. The second half of the test uses the same load.
    desc.externalAcceleration = NxVec3(0, -400, 0);
    NxCloth* cloth = w.scene->createCloth(desc);
    ASSERT_NE(cloth, nullptr);
    NxActor* left = w.Box(NxVec3(0, 5, 0), NxVec3(0.02f, 0.02f, 0.02f));
    NxActor* right = w.Box(NxVec3(1, 5, 0), NxVec3(0.02f, 0.02f, 0.02f));
    cloth->attachToShape(left->getShapes()[0], 0);
    cloth->attachToShape(right->getShapes()[0], 0);

    w.Step(120);
    EXPECT_GT(buffers.vertexCount, 100u) << "torn";
    EXPECT_LE(buffers.vertexCount, 200u) << "within the room given";
    EXPECT_EQ(buffers.vertexCount, cloth->getNumberOfParticles());
    EXPECT_EQ(buffers.vertexCount, buffers.parentCount);
    for (NxU32 i = 0; i < buffers.parentCount; ++i)
    {
        // The first 100 particles are the mesh's own and each is its own parent. Later ones were
        // split off, and their parent must have a smaller index: particle 105 may come from 100 to
        // 104 or from an original one. Following parents therefore ends at a mesh vertex.
        EXPECT_LT(buffers.parents[i], i < 100 ? 100u : i) << "a torn particle's parent comes before it";
        if (i < 100)
        {
            EXPECT_EQ(i, buffers.parents[i]);
        }
    }
    // Tearing rewrites triangle indices to new particles, so each one must still refer to a
    // particle that exists.
    for (NxU32 i = 0; i < buffers.indexCount; ++i)
        ASSERT_LT(buffers.indices[i], buffers.vertexCount);

    // Without the tearable flag the same load only stretches.
    KitWorld w2;
    // The mesh is cooked tearable and the buffers again have room for 200, so neither of these can
    // be what keeps the count at 100. Only the missing cloth flag does.
    NxClothMesh* mesh2 = grid.Cook(*w2.sdk, true);
    ClothBuffers b2;
    NxClothDesc d2 = Desc(mesh2, NxVec3(0, 5, 0), b2.Bind(100, NxU32(grid.indices.size()), 2));
    d2.externalAcceleration = desc.externalAcceleration;
    NxCloth* whole = w2.scene->createCloth(d2);
    whole->attachToShape(w2.Box(NxVec3(0, 5, 0), NxVec3(0.02f, 0.02f, 0.02f))->getShapes()[0], 0);
    w2.Step(60);
    EXPECT_EQ(100u, b2.vertexCount);
}

TEST(NxCloth, TwoWayAttachmentPullsItsBodyAndOneWayDoesNot)
{
    // The same scene runs once with the two-way flag and once with no flags; each pass builds its
    // own world, so nothing carries over.
    for (NxU32 flags : {NxU32(NX_CLOTH_ATTACHMENT_TWOWAY), NxU32(0)})
    {
        KitWorld w;
        const MeshSource grid = Grid(8, 1);
        NxClothMesh* mesh = grid.Cook(*w.sdk, false);
        ClothBuffers buffers;
        // The sheet hangs in the xy plane below the body it is attached to along its top edge.
        NxClothDesc desc = HangingDesc(mesh, grid, buffers);
        desc.attachmentResponseCoefficient = 1;
        NxCloth* cloth = w.scene->createCloth(desc);
        ASSERT_NE(cloth, nullptr);
        // The box spans x from -0.1 to 1.1 and y from 4.95 to 5.05. That takes in the eight
        // vertices of the top row, while the next row at 5 - 1/7, about 4.86, stays outside, hence
        // eight attachments.
        NxActor* body = w.Box(NxVec3(0.5f, 5, 0), NxVec3(0.6f, 0.05f, 0.1f), 1);
        // Without gravity on the body, the cloth is the only thing that can move it, which is what
        // lets its height tell the two cases apart.
        body->raiseBodyFlag(NX_BF_DISABLE_GRAVITY);
        cloth->attachToShape(body->getShapes()[0], flags);
        EXPECT_EQ(8u, cloth->getNbAttachments());
        w.Step(60);
        if (flags)
            EXPECT_LT(body->getGlobalPosition().y, 4.9f) << "the cloth's weight pulls the body down";
        else
            EXPECT_NEAR(5, body->getGlobalPosition().y, 1e-4f) << "a one-way attachment leaves the body alone";
        EXPECT_NEAR(body->getGlobalPosition().y, buffers.positions[0].y, 0.05f) << "the top edge stays on the body";
    }
}

// A one-way attachment holds its particles like infinite masses, so the sheet's first row hangs from it
// at its rest length however heavy the cloth is.
TEST(NxCloth, AOneWayAttachmentHoldsAnySheetsWeightAtItsRestLength)
{
    for (const float density : {1.0f, 10.0f, 100.0f})
    {
        SCOPED_TRACE(testing::Message() << "density " << density);
        KitWorld w;
        const MeshSource grid = Grid(8, 1);
        NxClothMesh* mesh = grid.Cook(*w.sdk, false);
        ClothBuffers buffers;
        NxClothDesc desc = HangingDesc(mesh, grid, buffers);
        desc.density = density;
        NxCloth* cloth = w.scene->createCloth(desc);
        ASSERT_NE(cloth, nullptr);
        cloth->attachToShape(w.Box(NxVec3(0.5f, 5, 0), NxVec3(0.6f, 0.05f, 0.1f))->getShapes()[0], 0);
        w.Step(60);
        // Eight points across a width of 1 leave seven gaps, so the rest length is 1/7, about
        // 0.143. Vertex 8 is the first of the second row and hangs directly below vertex 0. The
        // limit of 3 percent, about 0.147, is the same for all three densities.
        const float rest = 1.0f / 7;
        EXPECT_NEAR(5, buffers.positions[0].y, 1e-4f);
        EXPECT_LT(buffers.positions[0].y - buffers.positions[8].y, rest * 1.03f) << "the first row";
    }
}

// A tearable attachment lets go once any link of its particle stretches past the attachment tear factor:
// here only the link to the corner dragged away does, while the one to the pinned corner stays slack.
TEST(NxCloth, ATearableAttachmentLetsGoWhenAnyOfItsLinksOverstretches)
{
    // With no gravity the links stretch only because a corner is dragged.
    KitWorld w(1.0f / 60.0f, NxVec3(0, 0, 0));
    const MeshSource square = Grid(2, 1); // corners 0 (0, 0), 1 (1, 0), 2 (0, 1), 3 (1, 1) in x, z
    NxClothMesh* mesh = square.Cook(*w.sdk, false);
    ClothBuffers buffers;
    NxClothDesc desc = Desc(mesh, NxVec3(0, 5, 0), buffers.Bind(4, NxU32(square.indices.size()), 1));
    NxCloth* cloth = w.scene->createCloth(desc);
    ASSERT_NE(cloth, nullptr);
    const NxVec3 half(0.1f, 0.1f, 0.1f);
    NxActor* held = w.Box(NxVec3(0, 5, 0), half);
    NxActor* pinned = w.Box(NxVec3(1, 5, 0), half);
    // This box gets a mass because only an actor with a body can be made kinematic and moved. Its
    // attachment and the pinned one are not tearable, so of the three only the one on the held
    // corner can go.
    NxActor* dragged = w.Box(NxVec3(0, 5, 1), half, 1);
    dragged->raiseBodyFlag(NX_BF_KINEMATIC);
    cloth->attachToShape(held->getShapes()[0], NX_CLOTH_ATTACHMENT_TEARABLE);
    cloth->attachToShape(pinned->getShapes()[0], 0);
    cloth->attachToShape(dragged->getShapes()[0], 0);
    ASSERT_EQ(3u, cloth->getNbAttachments());
    for (int i = 1; i <= 30; ++i)
    {
        // The target moves 0.05 along z before each step, from 1 to 2.5 after 30 steps. Corner 2
        // goes with it, so its link to corner 0, of rest length 1, would have to reach 2.5 if the
        // held corner never let go. The link from corner 0 to corner 1 has both ends at rest
        // meanwhile.
        dragged->moveGlobalPosition(NxVec3(0, 5, 1 + 0.05f * float(i)));
        w.Step();
    }
    EXPECT_EQ(2u, cloth->getNbAttachments()) << "the held corner let go";
}

TEST(NxCloth, SleepStaticAndSkinnedLimits)
{
    KitWorld w;
    const MeshSource grid = Grid(4, 1);
    NxClothMesh* mesh = grid.Cook(*w.sdk, false);
    ClothBuffers buffers;
    NxCloth* cloth = w.scene->createCloth(Desc(mesh, NxVec3(0, 5, 0), buffers.Bind(16, NxU32(grid.indices.size()), 1)));
    ASSERT_NE(cloth, nullptr);

    cloth->putToSleep();
    EXPECT_TRUE(cloth->isSleeping());
    w.Step(10);
    EXPECT_FLOAT_EQ(5, buffers.positions[5].y) << "asleep: no motion";
    // The wake time of 0.4 s outlasts the two runs of ten steps that follow, 20 / 60 or about 0.33
    // s. The static run therefore shows the flag at work and not sleep, and the last run begins
    // awake.
    cloth->wakeUp(0.4f);
    cloth->setFlags(cloth->getFlags() | NX_CLF_STATIC);
    w.Step(10);
    EXPECT_FLOAT_EQ(5, buffers.positions[5].y) << "static: no motion";
    // The cast comes before the complement, so the mask is built on an unsigned 32-bit value and
    // clears only this flag.
    cloth->setFlags(cloth->getFlags() & ~NxU32(NX_CLF_STATIC));
    w.Step(10);
    EXPECT_LT(buffers.positions[5].y, 5.0f) << "awake and not static: falls";

    // Distances of 0 hold every particle on its constraint position; 0.1 lets it hang that far.
    std::vector<NxVec3> targets(grid.points);
    // The targets are world positions: the grid's points raised by 2, without the cloth's pose at
    // y 5. The checks below expect y 2 for the same reason.
    for (NxVec3& p : targets)
        p = p + NxVec3(0, 2, 0);
    std::vector<NxClothConstrainCoefficients> limits(16, NxClothConstrainCoefficients{0, 0, 0.5f, 0});
    // Vertex 5 is an inner one, in row 1 and column 1. It alone may move, and its neighbours hold
    // it from all sides, so it has to sag by stretching the links.
    limits[5].maxDistance = 0.1f;
    // Puts the fallen sheet on its targets first, so the limits start from a sheet in place
    // instead of pulling it down by about three units.
    cloth->setPositions(targets.data());
    cloth->setConstrainPositions(targets.data());
    cloth->setConstrainCoefficients(limits.data());
    w.Step(30);
    EXPECT_NEAR(2, buffers.positions[0].y, 1e-5f);
    EXPECT_GE(buffers.positions[5].y, 2 - 0.1f - 1e-4f) << "no further than its limit";
    EXPECT_LT(buffers.positions[5].y, 2 - 0.01f) << "but free to sag within it";
}

// The skinned limits along the constraint normals, given three times too long: the bias moves the
// allowed sphere along the normal, and the collision sphere behind the surface keeps particles out.
// Every particle has the same limits, so the whole sheet sags to the same height under gravity.
TEST(NxCloth, SkinnedLimitsFollowTheBiasAndTheCollisionSphere)
{
    struct Case
    {
        float bias, sphereRadius, sphereDistance;
        float height; // where the sheet settles, the constraint positions being at 2
    };
    // Each particle may stray 0.2 from a centre that the bias shifts by bias * 0.2 along the
    // normal, so under gravity it settles at 2 + 0.2 * bias - 0.2: 1.8 for bias 0, 2.0 for 1, 1.6
    // for -1 and 1.9 for 0.5. The collision sphere's top lies its distance below the target. With
    // bias -1 it stops the fall at 2.0 for distance 0 and at 1.9 for 0.1, before the limit at 1.6
    // is reached.
    for (const Case& c : {Case{0, 0, 0, 1.8f}, Case{1, 0, 0, 2.0f}, Case{-1, 0, 0, 1.6f}, Case{-1, 0.5f, 0, 2.0f},
                          Case{-1, 0.5f, 0.1f, 1.9f}, Case{0.5f, 0, 0, 1.9f}})
    {
        SCOPED_TRACE(testing::Message() << "bias " << c.bias << " sphere " << c.sphereRadius << " at "
                                        << c.sphereDistance);
        KitWorld w;
        const MeshSource grid = Grid(4, 1);
        NxClothMesh* mesh = grid.Cook(*w.sdk, false);
        ClothBuffers buffers;
        NxCloth* cloth =
            w.scene->createCloth(Desc(mesh, NxVec3(0, 2, 0), buffers.Bind(16, NxU32(grid.indices.size()), 1)));
        ASSERT_NE(cloth, nullptr);
        // The normals have length 3 to show that only their direction counts. Used as they are,
        // bias 1 would shift the centre by 0.6 instead of 0.2 and the expected heights would not
        // hold.
        std::vector<NxVec3> targets(grid.points), normals(16, NxVec3(0, 3, 0));
        for (NxVec3& p : targets)
            p = p + NxVec3(0, 2, 0);
        const std::vector<NxClothConstrainCoefficients> limits(
            16, NxClothConstrainCoefficients{0.2f, c.bias, c.sphereRadius, c.sphereDistance});
        cloth->setConstrainPositions(targets.data());
        cloth->setConstrainNormals(normals.data());
        cloth->setConstrainCoefficients(limits.data());
        w.Step(40);
        // Two opposite corners and an inner vertex stand for the sheet. Checking x as well shows
        // that the limits do not push it sideways.
        for (int i : {0, 5, 15})
        {
            EXPECT_NEAR(c.height, buffers.positions[size_t(i)].y, 2e-3f) << i;
            EXPECT_NEAR(targets[size_t(i)].x, buffers.positions[size_t(i)].x, 2e-3f) << i;
        }
    }
}

// Two sheets of one cloth mesh, one 0.5 above the other, fall onto the ground: with self-collision the
// upper one comes to rest on the lower one, without it passes through to the ground.
TEST(NxCloth, SelfCollisionKeepsTwoLayersOfOneClothApart)
{
    for (const bool self : {true, false})
    {
        SCOPED_TRACE(self ? "self-collision" : "none");
        KitWorld w;
        w.Ground();
        MeshSource layers = Grid(5, 1);
        const NxU16 count = NxU16(layers.points.size());
        // Appending in order makes vertex i + count the upper partner of vertex i, and the gap
        // checks below rely on that pairing.
        for (NxU16 i = 0; i < count; ++i)
            layers.points.push_back(layers.points[i] + NxVec3(0, 0.5f, 0));
        // The size is read once before the loop, because the loop appends to the same vector and
        // would otherwise never end.
        const size_t lowerIndices = layers.indices.size();
        for (size_t i = 0; i < lowerIndices; ++i)
            layers.indices.push_back(NxU16(layers.indices[i] + count));
        NxClothMesh* mesh = layers.Cook(*w.sdk, false);
        ClothBuffers buffers;
        // The pose puts the sheets at 0.2 and 0.7. They share no triangle or link, so only
        // self-collision can keep them apart.
        NxClothDesc desc = Desc(mesh, NxVec3(0, 0.2f, 0), buffers.Bind(2 * count, NxU32(layers.indices.size()), 1));
        desc.selfCollisionThickness = 0.1f;
        if (self)
            desc.flags |= NX_CLF_SELFCOLLISION;
        NxCloth* cloth = w.scene->createCloth(desc);
        ASSERT_NE(cloth, nullptr);
        w.Step(120);
        float gap = 1e9f, lowest = 1e9f;
        for (NxU16 i = 0; i < count; ++i)
        {
            ASSERT_TRUE(std::isfinite(buffers.positions[i + count].y));
            // The smallest gap over all pairs counts, so a single place where the upper sheet
            // sinks through is enough to fail the self-collision case.
            gap = std::min(gap, buffers.positions[i + count].y - buffers.positions[i].y);
            lowest = std::min(lowest, buffers.positions[i].y);
        }
        EXPECT_GT(lowest, 0) << "the lower sheet stays on the ground";
        if (self)
        {
            // The bounds sit around the self-collision thickness of 0.1: nearer than 0.09 means
            // the layers press into each other, and 0.2 or more means the upper one has not
            // settled.
            EXPECT_GT(gap, 0.09f) << "the upper sheet rests on the lower one";
            EXPECT_LT(gap, 0.2f);
        }
        else
            EXPECT_LT(gap, 0.02f) << "the upper sheet fell through to the ground";
        if (!self)
            continue;
        // The rest lasts: the push that holds the upper sheet also stops it, so its fall does not build
        // up step after step until it sinks through.
        w.Step(120);
        // Has to be reset, or the minimum from the first 120 steps would stay in and hide what the
        // layers do now.
        gap = 1e9f;
        for (NxU16 i = 0; i < count; ++i)
            gap = std::min(gap, buffers.positions[i + count].y - buffers.positions[i].y);
        EXPECT_GT(gap, 0.09f) << "still resting";
    }
}

// A sheet falls onto a floating box: the box feels the hit only with two-way collision, in proportion
// to the collision response coefficient.
TEST(NxCloth, CollisionResponsePushesBodiesOnlyTwoWayAndByItsCoefficient)
{
    struct Case
    {
        bool twoWay;
        float coefficient;
    };
    // Carries the speed from one case to the next, so the order of the cases matters. One-way
    // leaves 0, so coefficient 0.2 has to give more than 0.1; if it gave 0.5, coefficient 1 would
    // have to exceed 1.3 * 0.5 + 0.1 = 0.75.
    float previous = 0;
    for (const Case& c : {Case{false, 1}, Case{true, 0.2f}, Case{true, 1}})
    {
        SCOPED_TRACE(testing::Message() << (c.twoWay ? "two-way " : "one-way ") << c.coefficient);
        KitWorld w;
        NxBoxShapeDesc shape;
        shape.dimensions = NxVec3(0.6f, 0.1f, 0.6f);
        NxBodyDesc body;
        body.mass = 1;
        // Without gravity the box floats at rest, so any downward speed comes from the sheet.
        body.flags |= NX_BF_DISABLE_GRAVITY;
        NxActorDesc actor;
        actor.body = &body;
        actor.shapes.push_back(&shape);
        actor.globalPose.t = NxVec3(0.5f, 1, 0.5f);
        NxActor* box = w.scene->createActor(actor);
        ASSERT_NE(box, nullptr);
        const MeshSource grid = Grid(5, 1);
        NxClothMesh* mesh = grid.Cook(*w.sdk, false);
        ClothBuffers buffers;
        NxClothDesc desc = Desc(mesh, NxVec3(0, 1.6f, 0), buffers.Bind(25, NxU32(grid.indices.size()), 1));
        desc.density = 5;
        desc.collisionResponseCoefficient = c.coefficient;
        if (c.twoWay)
            desc.flags |= NX_CLF_COLLISION_TWOWAY;
        ASSERT_NE(w.scene->createCloth(desc), nullptr);
        w.Step(30);
        // Vertex 12 is the middle of the 5 x 5 sheet and lies over the centre of the box, whose
        // top is at 1.1. The sheet starts at 1.6, so a height below 1.3 shows that it fell far
        // enough for the speed check to mean something.
        EXPECT_LT(buffers.positions[12].y, 1.3f) << "the sheet reached the box";
        const float down = -box->getLinearVelocity().y;
        if (!c.twoWay)
        {
            // Compared exactly, since a one-way cloth must apply no impulse at all, not merely a
            // small one.
            EXPECT_EQ(0.0f, down) << "one-way: the box is not pushed";
            EXPECT_GT(buffers.positions[12].y, 1.0f) << "and the sheet lies on it";
        }
        else
            EXPECT_GT(down, 1.3f * previous + 0.1f) << "pushed down, more with a larger coefficient";
        previous = down;
    }
}

// A cloth on a triangle mesh meets it through Bullet's largest collision algorithm, which the
// scene's pool of rigid algorithms has no room for: it must still collide, and go cleanly.
TEST(NxCloth, SheetLandsOnATriangleMeshGround)
{
    KitWorld w;
    const float corners[4][3] = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
    // Both triangles wind so that their normals point up, towards the falling sheet.
    const NxU16 triangles[2][3] = {{0, 2, 1}, {0, 3, 2}};
    NxMemoryStream stream;
    ASSERT_TRUE(NxCookTriangleMesh(MeshDesc16(corners, 4, triangles, 2), stream));
    NxTriangleMeshShapeDesc ground;
    ground.meshData = w.sdk->createTriangleMesh(stream);
    ASSERT_NE(ground.meshData, nullptr);
    w.Add(ground, NxVec3());
    // Rigid pairs beside it take the pool's rooms.
    NxBoxShapeDesc box;
    box.dimensions = NxVec3(0.2f, 0.2f, 0.2f);
    // The boxes start 0.5 apart with a height of 0.4, the lowest touching the ground. They span x
    // and z from 1.3 to 1.7, well clear of the sheet, which covers -0.5 to 0.5.
    for (int i = 0; i < 4; ++i)
        w.Add(box, NxVec3(1.5f, 0.2f + 0.5f * float(i), 1.5f), 1);
    const MeshSource grid = Grid(5, 1);
    NxClothMesh* mesh = grid.Cook(*w.sdk, false);
    ClothBuffers buffers;
    NxCloth* cloth = w.scene->createCloth(Desc(mesh, NxVec3(-0.5f, 0.6f, -0.5f), buffers.Bind(25, NxU32(grid.indices.size()), 1)));
    ASSERT_NE(cloth, nullptr);
    w.Step(90);
    for (int v : {0, 12, 24})
    {
        EXPECT_TRUE(std::isfinite(buffers.positions[size_t(v)].y));
        EXPECT_GT(buffers.positions[size_t(v)].y, -0.05f) << "vertex " << v << " stays on the mesh";
        EXPECT_LT(buffers.positions[size_t(v)].y, 0.3f) << "vertex " << v << " came down to it";
    }
    // The cloth is released while it still lies on the mesh, and the two steps after it run the
    // scene without it, so a contact or algorithm left behind would be met here.
    w.scene->releaseCloth(*cloth);
    w.Step(2);
}

TEST(NxCloth, BadClothMeshesAndDescriptionsAreRefused)
{
    KitWorld w;
    LogCapture log;
    MeshSource bad = Grid(3, 1);
    // Grid(3, 1) has nine points, so 8 is the highest valid index.
    bad.indices[4] = 99;
    EXPECT_EQ(nullptr, bad.Cook(*w.sdk, false));
    EXPECT_TRUE(log.Contains("cloth triangle index out of range"));

    NxMemoryStream garbage;
    // The stream holds five dwords and nothing after them, so reading must stop at the end of the
    // data and give null.
    garbage.storeDword(0x4C434B56).storeDword(1).storeDword(0).storeDword(1000000).storeDword(4);
    EXPECT_EQ(nullptr, w.sdk->createClothMesh(garbage));
    EXPECT_TRUE(log.Contains("cooked cloth data is truncated"));

    NxClothMesh* plain = Grid(3, 1).Cook(*w.sdk, false);
    ClothBuffers buffers;
    // A 3 x 3 grid has 2 * 2 cells of two triangles, which makes 8 * 3 = 24 indices over 9
    // vertices.
    NxClothDesc desc = Desc(plain, NxVec3(0, 0, 0), buffers.Bind(9, 24, 1));
    desc.flags |= NX_CLF_TEARABLE;
    EXPECT_EQ(nullptr, w.scene->createCloth(desc)) << "a tearable cloth needs a tearable mesh";
    // Removing the flag makes the description valid again, as the cases below and the cloth
    // created at the end need.
    desc.flags &= ~NxU32(NX_CLF_TEARABLE);
    // Each setting out of its range on its own makes the description invalid.
    const struct
    {
        const char* name;
        // The lambdas capture nothing, so they convert to plain function pointers.
        void (*spoil)(NxClothDesc&);
    } spoiled[] = {
        {"thickness", [](NxClothDesc& d) { d.thickness = -0.1f; }},
        {"density", [](NxClothDesc& d) { d.density = 0.0f; }},
        {"bending", [](NxClothDesc& d) { d.bendingStiffness = 1.5f; }},
        {"stretching", [](NxClothDesc& d) { d.stretchingStiffness = 0.0f; }},
        {"damping", [](NxClothDesc& d) { d.dampingCoefficient = 1.5f; }},
        {"friction", [](NxClothDesc& d) { d.friction = 2.0f; }},
        {"pressure", [](NxClothDesc& d) { d.pressure = -1.0f; }},
        {"tear factor", [](NxClothDesc& d) { d.tearFactor = 0.5f; }},
        {"attachment tear factor", [](NxClothDesc& d) { d.attachmentTearFactor = 0.5f; }},
        {"solver iterations", [](NxClothDesc& d) { d.solverIterations = 0; }},
    };
    // The unspoiled description has to pass first; otherwise each refusal below could be due to
    // something other than the setting named.
    EXPECT_TRUE(desc.isValid());
    for (const auto& c : spoiled)
    {
        // Each case starts from a fresh copy, so one bad setting does not leak into the next.
        NxClothDesc copy = desc;
        c.spoil(copy);
        EXPECT_FALSE(copy.isValid()) << c.name;
    }
    NxCloth* cloth = w.scene->createCloth(desc);
    ASSERT_NE(cloth, nullptr);
    // A mesh in use refuses its release and stays valid. Once the cloth is gone the same call
    // succeeds, so cloths have to be released before their mesh.
    EXPECT_FALSE(w.sdk->releaseClothMesh(*plain)) << "still used";
    w.scene->releaseCloth(*cloth);
    EXPECT_TRUE(w.sdk->releaseClothMesh(*plain));
}
