// The particle renderer on the recording device: chunking and batching, quad geometry of the render
// modes, the texture sheet, sorting, cached meshes, descendants merged into a parent's draw, and damaged
// stored settings.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleSystemFixture.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Writes particles straight into the systems, so counts and positions are exact and do not depend
// on emission. Whole draws go to the recording device, whose call log and last chunk are then read
// back; the quad, sorting and mesh choice tests call the renderer's static functions directly and
// need no draw.
class ParticleRendererTest : public ParticleSystemFixture
{
protected:
    // n particles on a line, each at x = i * 0.01.
    static void Fill(ParticleSystem* system, size_t n)
    {
        // Lifetime and start lifetime are both 5, so every particle has age 0.
        FillParticles(system->GetParticles(), n, 5.0f, 5.0f);
        for (size_t i = 0; i < n; ++i)
            system->GetParticles().position[i] = Vector3f(0.01f * float(i), 0.0f, 0.0f);
    }

    static ParticleSystemRenderer* RendererOf(ParticleSystem* system) { return system->GetRenderer(); }

    // The vertex counts of every chunk taken, in order.
    std::vector<int> ChunkVertexCounts() const
    {
        // Taken from the device's call log, which holds all calls since it was last cleared. A
        // test that draws twice must clear the log between, or the earlier chunks are counted too.
        std::vector<int> counts;
        for (const std::string& call : m_Device.GetCalls("GetChunk"))
        {
            // A recorded call is text: the name, then the channel mask, then the vertex count.
            // Only the last is kept, but the others have to be read to get to it.
            std::istringstream in(call);
            std::string name;
            double mask, vertices;
            in >> name >> mask >> vertices;
            counts.push_back(int(vertices));
        }
        return counts;
    }

    // Inputs for an unturned camera at the origin. The size limit of 1000 is far above any size
    // used here, so quads keep their own size unless a test lowers it, and both spans lie in the
    // x-z plane.
    static ParticleSystemGeomConstInputData Constants()
    {
        ParticleSystemGeomConstInputData c;
        c.viewMatrix = Matrix4x4f::identity;
        c.sizeLimitOrtho = 1000.0f;
        c.spanX = Vector3f(-1, 0, 0);
        c.spanY = Vector3f(0, 0, 1);
        c.normalBend = 0.70710677f;
        return c;
    }

    // The quad of one particle of size 1 at the origin in a render mode.
    static void OneQuad(int mode, ParticleSystemVertex out[4], float sheet = -1.0f, int tiles = 1)
    {
        // Leaves the quad's four vertices in out. A negative sheet position means no texture
        // sheet, and the tile count is then ignored.
        ParticleSystemParticles ps;
        FillParticles(ps, 1);
        ColorRGBA32 color(255, 255, 255, 255);
        float size = 1.0f;
        // The temporary data only points at the colour, size and sheet position, so these locals
        // have to outlive the geometry call.
        ParticleSystemParticlesTempData temp;
        temp.color = &color;
        temp.size = &size;
        temp.particleCount = 1;
        ParticleSystemGeomConstInputData c = Constants();
        if (sheet >= 0.0f)
        {
            temp.sheetIndex = &sheet;
            c.hasSheetIndex = true;
            // For tiles = 4 this is 16 frames, each 0.25 wide and high in uv.
            c.tilesX = c.tilesY = tiles;
            c.tileCount = float(tiles * tiles);
            c.tileWidth = c.tileHeight = 1.0f / float(tiles);
        }
        ParticleSystemRendererData data;
        ParticleSystemRenderer::GenerateParticleGeometry(out, c, data, ps, temp, 0, 1, Matrix4x4f::identity,
                                                         Matrix4x4f::identity, mode);
    }

    // A unit square in every sub-mesh, as a strip of 4 indices or a list of 6. Both describe two
    // triangles, so a strip turned into a list must have 6 indices as well.
    Mesh* MakeMesh(int subMeshes, int topology)
    {
        Mesh* mesh = Create<Mesh>();
        mesh->Reset();
        const Vector3f positions[4] = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 1, 0)};
        mesh->SetVertices(positions, 4);
        // The count comes before the indices, because each SetIndices call below names a sub-mesh
        // that has to exist.
        mesh->SetSubMeshCount(unsigned(subMeshes));
        const uint32_t strip[4] = {0, 1, 3, 2};
        const uint32_t list[6] = {0, 1, 2, 0, 2, 3};
        for (int s = 0; s < subMeshes; ++s)
        {
            if (topology == kPrimitiveTriangleStripDeprecated)
                mesh->SetIndices(strip, 4, unsigned(s), topology);
            else
                mesh->SetIndices(list, 6, unsigned(s), topology);
        }
        mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return mesh;
    }

    // All five channels a quad vertex can carry. Their sizes add up to the stride the tests
    // expect: position 12, normal 12, colour 4, uv 8 and tangent 16 make 52 bytes.
    static ChannelAssigns QuadChannels()
    {
        ChannelAssigns channels;
        for (int c : {kShaderChannelVertex, kShaderChannelNormal, kShaderChannelColor, kShaderChannelTexCoord0,
                      kShaderChannelTangent})
            channels.Bind(ShaderChannel(c), GetDefaultVertexComponent(c));
        return channels;
    }
};

// A chunk holds at most 5333 particles, which is 21332 vertices; the 667 left over go into a
// second chunk with a draw of its own.
TEST_F(ParticleRendererTest, SixThousandParticlesDrawAsChunksOf5333And667)
{
    ParticleSystem* system = MakeSystem();
    Fill(system, 6000);
    ParticleSystemRenderer::RenderInternal(*system, *RendererOf(system), QuadChannels(), nullptr, 6000);
    EXPECT_EQ((std::vector<int>{5333 * 4, 667 * 4}), ChunkVertexCounts());
    EXPECT_EQ(2, m_Device.CountCalls("DrawChunk"));
    // The buffer describes the last chunk only, here the one of 667 particles.
    EXPECT_EQ(52u, static_cast<NullDynamicVBO&>(m_Device.GetDynamicVBO()).GetChunkStride());
    EXPECT_EQ(DynamicVBO::kDrawQuads, static_cast<NullDynamicVBO&>(m_Device.GetDynamicVBO()).GetChunkRenderMode());
}

// Two times 3000 particles would be 24000 vertices, over the 21332 of one chunk, so each system
// gets its own. 100 and 200 particles need 1200 together and share one.
TEST_F(ParticleRendererTest, TwoRenderersOf3000MakeTwoBatchesAndSmallOnesShareOne)
{
    ParticleSystem* a = MakeSystem("A");
    ParticleSystem* b = MakeSystem("B");
    Fill(a, 3000);
    Fill(b, 3000);
    BatchInstanceData instances[2] = {{Matrix4x4f::identity, RendererOf(a), 0, 0},
                                      {Matrix4x4f::identity, RendererOf(b), 0, 0}};
    ParticleSystemRenderer::RenderMultiple(instances, 2, QuadChannels());
    EXPECT_EQ((std::vector<int>{12000, 12000}), ChunkVertexCounts());

    // Without this the two chunks of 12000 would show up again in the second count.
    m_Device.ClearCallLog();
    Fill(a, 100);
    Fill(b, 200);
    ParticleSystemRenderer::RenderMultiple(instances, 2, QuadChannels());
    EXPECT_EQ((std::vector<int>{1200}), ChunkVertexCounts());
    EXPECT_EQ(1, m_Device.CountCalls("DrawChunk"));
    // The shared chunk holds a's quads, then b's.
    const auto& bytes = static_cast<NullDynamicVBO&>(m_Device.GetDynamicVBO()).GetVertices();
    ASSERT_GE(bytes.size(), 300u * 4 * 52);
    // The vertices are raw bytes, so they are copied out and not read through a cast pointer.
    // System b starts after a's 100 quads, at byte 100 x 4 x 52 = 20800.
    ParticleSystemVertex first, hundredth;
    std::memcpy(&first, bytes.data(), sizeof(first));
    std::memcpy(&hundredth, bytes.data() + 100 * 4 * 52, sizeof(hundredth));
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), first.color);
    EXPECT_NEAR(0.0f, (first.position.x + 0.0f), 1.0f);
    EXPECT_NEAR(hundredth.position.x, first.position.x, 1e-4f) << "b's first particle sits where a's first does";
}

TEST_F(ParticleRendererTest, ARefusedChunkDrawsNothing)
{
    ParticleSystem* system = MakeSystem();
    Fill(system, 10);
    // Makes the next request for a chunk fail. There is then no memory to write vertices to, so
    // the renderer has to leave both the filling and the draw.
    static_cast<NullDynamicVBO&>(m_Device.GetDynamicVBO()).SetFailNextChunk(true);
    ParticleSystemRenderer::RenderInternal(*system, *RendererOf(system), QuadChannels(), nullptr, 10);
    EXPECT_EQ(0, m_Device.CountCalls("DrawChunk"));
}

TEST_F(ParticleRendererTest, ABillboardOfSizeOneHasSideOneAndAHorizontalQuadSide0_7071)
{
    ParticleSystemVertex q[4];
    OneQuad(kParticleRenderBillboard, q);
    EXPECT_NEAR(1.0f, Magnitude(q[1].position - q[0].position), 1e-6f);
    EXPECT_NEAR(1.0f, Magnitude(q[2].position - q[1].position), 1e-6f);
    EXPECT_NEAR(-0.5f, q[0].position.x, 1e-6f); // top left first
    EXPECT_NEAR(0.5f, q[0].position.y, 1e-6f);

    // The two modes size their quads differently: a billboard's side equals the size, while in a
    // horizontal quad each corner lies half the size from the centre, which gives a side of 0.5 x
    // 1.4142 = 0.7071.
    OneQuad(kParticleRenderHorizontal, q);
    EXPECT_NEAR(0.70710677f, Magnitude(q[1].position - q[0].position), 1e-6f);
    EXPECT_NEAR(0.5f, Magnitude(q[0].position), 1e-6f);
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(0.0f, q[k].position.y, 1e-6f) << "in the x-z plane";
}

// The renderer's maximum particle size becomes a limit on the quad's side: a fixed one for an orthographic
// camera, one growing with the depth for a perspective camera; particles below it keep their own size.
TEST_F(ParticleRendererTest, AScreenSizeLimitCapsTheQuadSideAtItsDepth)
{
    // The last field is the side expected. A case sets one of the two limits and leaves the other
    // at 0.
    struct Case
    {
        float limitOrtho, limitPerDepth, z, size, side;
    };
    // The perspective limit is the factor times the depth, both negative in front of the camera.
    // At z = -4 it is 0.5 and cuts a size of 1 in half; at z = -16 it is 2 and the size of 1
    // stays.
    const Case cases[] = {{0.5f, 0.0f, 0.0f, 1.0f, 0.5f}, {0.5f, 0.0f, 0.0f, 0.25f, 0.25f},
                          {0.0f, -0.125f, -4.0f, 1.0f, 0.5f}, {0.0f, -0.125f, -16.0f, 1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        ParticleSystemParticles ps;
        FillParticles(ps, 1);
        ps.position[0] = Vector3f(0, 0, c.z);
        ColorRGBA32 color(255, 255, 255, 255);
        float size = c.size;
        ParticleSystemParticlesTempData temp;
        temp.color = &color;
        temp.size = &size;
        temp.particleCount = 1;
        ParticleSystemGeomConstInputData constants = Constants();
        // Both limits are overwritten, because Constants sets a fixed one of 1000 that would
        // otherwise remain in the perspective cases.
        constants.sizeLimitOrtho = c.limitOrtho;
        constants.sizePerDepth = c.limitPerDepth;
        ParticleSystemVertex q[4];
        ParticleSystemRenderer::GenerateParticleGeometry(q, constants, ParticleSystemRendererData(), ps, temp, 0, 1,
                                                         Matrix4x4f::identity, Matrix4x4f::identity,
                                                         kParticleRenderBillboard);
        EXPECT_NEAR(c.side, Magnitude(q[1].position - q[0].position), 1e-6f) << c.z << " size " << c.size;
    }
}

TEST_F(ParticleRendererTest, AFourByFourSheetAtPosition0_999GivesFrame15AndBlendsTowardsTheRowBelow)
{
    ParticleSystemVertex q[4];
    // 0.999 x 16 = 15.984: the whole part is frame 15, in column 3 of row 3, and the rest is the
    // blend weight towards frame 16.
    OneQuad(kParticleRenderBillboard, q, 0.999f, 4);
    // Vertex 0 (uL, vT), 1 (uR, vT), 2 (uR, vB), 3 (uL, vB).
    EXPECT_NEAR(0.75f, q[0].uv[0], 1e-6f);
    EXPECT_NEAR(1.0f, q[1].uv[0], 1e-6f);
    // Rows count from the top while v grows upwards: the top edge of row 3 is 1 - 3 x 0.25 = 0.25,
    // and its bottom edge is 0.
    EXPECT_NEAR(0.25f, q[0].uv[1], 1e-6f);
    EXPECT_NEAR(0.0f, q[2].uv[1], 1e-6f);
    EXPECT_NEAR(0.0f, q[0].frameBlend[1], 1e-6f);
    // Frame 16 would lie in row 4, below the sheet, so its v runs from 0 down to -0.25. The
    // coordinates are not wrapped back to the first row.
    EXPECT_NEAR(-0.25f, q[2].frameBlend[1], 1e-6f);
    EXPECT_NEAR(0.0f, q[0].frameBlend[0], 1e-6f) << "frame 16 is column 0";
    EXPECT_NEAR(0.984f, q[0].frameBlend[2], 1e-4f);
    EXPECT_EQ(0.0f, q[0].frameBlend[3]);

    // Without a sheet the quad covers the whole texture and the blend weight is 0.
    OneQuad(kParticleRenderBillboard, q);
    EXPECT_EQ(0.0f, q[0].uv[0]);
    EXPECT_EQ(1.0f, q[0].uv[1]);
    EXPECT_EQ(0.0f, q[0].frameBlend[2]);
}

// With an identity view the z position is the depth, and more negative is farther from the camera.
// Farthest first lets nearer transparent particles blend over the ones behind them.
TEST_F(ParticleRendererTest, DistanceSortingDrawsTheFarthestFirstAndNonNumbersGetKeyZero)
{
    ParticleSystemParticles ps;
    FillParticles(ps, 4);
    const float depths[4] = {-1.0f, -5.0f, -3.0f, -2.0f};
    for (size_t i = 0; i < 4; ++i)
        ps.position[i] = Vector3f(0, 0, depths[i]);
    ParticleSystemRenderer::Sort(Matrix4x4f::identity, ps, kParticleSortByDistance, nullptr);
    EXPECT_EQ(-5.0f, ps.position[0].z);
    EXPECT_EQ(-3.0f, ps.position[1].z);
    EXPECT_EQ(-2.0f, ps.position[2].z);
    EXPECT_EQ(-1.0f, ps.position[3].z);

    // Keys are integers, and converting a float that is not a number or does not fit an int is
    // undefined in C++, so SortKey has to deal with those values itself.
    EXPECT_EQ(0, ParticleSystemRenderer::SortKey(std::numeric_limits<float>::quiet_NaN()));
    // The product is 2147520000, just above the largest 32-bit integer, 2147483647.
    EXPECT_EQ(std::numeric_limits<int32_t>::max(), ParticleSystemRenderer::SortKey(40000.0f * 53688.0f));
    EXPECT_EQ(std::numeric_limits<int32_t>::min(), ParticleSystemRenderer::SortKey(-INFINITY));
    // Cut towards zero, not rounded down to -3.
    EXPECT_EQ(-2, ParticleSystemRenderer::SortKey(-2.9f));
}

TEST_F(ParticleRendererTest, AgeSortingDrawsTheYoungestOrTheOldestFirstWhereverTheyAre)
{
    struct Case
    {
        int mode;
        float ages[3]; // in drawing order
    };
    const Case cases[] = {{kParticleSortYoungestFirst, {0.5f, 1.0f, 3.0f}},
                          {kParticleSortOldestFirst, {3.0f, 1.0f, 0.5f}}};
    for (const Case& c : cases)
    {
        ParticleSystemParticles ps;
        FillParticles(ps, 3, 5.0f, 5.0f);
        const float ages[3] = {1.0f, 3.0f, 0.5f};
        // Sorted by distance these would come out with ages 3, 0.5 and 1, which matches neither
        // expected order, so a sort that used depth by mistake fails in both modes.
        const float depths[3] = {-1.0f, -5.0f, -3.0f}; // no depth order to fall back on
        for (size_t i = 0; i < 3; ++i)
        {
            // Lifetime is the time left, so the age is the start lifetime of 5 minus it; the check
            // below works it out the same way.
            ps.lifetime[i] = 5.0f - ages[i];
            ps.position[i] = Vector3f(0, 0, depths[i]);
        }
        ParticleSystemRenderer::Sort(Matrix4x4f::identity, ps, c.mode, nullptr);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(c.ages[i], ps.startLifetime[i] - ps.lifetime[i]) << "mode " << c.mode << " at " << i;
    }
}

// A mesh is usable for particles only if it has one sub-mesh. The unusable one leaves no gap, so
// the index in the cache need not equal the index given to SetMesh.
TEST_F(ParticleRendererTest, CachedMeshesIgnoreTwoSubMeshesAndTurnStripsIntoLists)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemRenderer* renderer = RendererOf(system);
    Mesh* two = MakeMesh(2, kPrimitiveTriangles);
    Mesh* strip = MakeMesh(1, kPrimitiveTriangleStripDeprecated);
    renderer->SetMesh(0, two);
    renderer->SetMesh(1, strip);
    // SetMesh alone is not relied on to fill the cache; the cached meshes and their index lists
    // are read only after this call.
    renderer->UpdateCachedMesh();
    EXPECT_EQ(strip, renderer->GetCachedMesh(0)) << "packed to the front";
    EXPECT_EQ(nullptr, renderer->GetCachedMesh(1));
    const dynamic_array<uint16_t>& indices = renderer->GetCachedMeshIndices(0);
    ASSERT_EQ(6u, indices.size());
    EXPECT_EQ(1, renderer->GetCachedMeshCount());

    // Mesh mode draws the list, one copy of the mesh per particle.
    renderer->SetRenderMode(kParticleRenderMesh);
    Fill(system, 3);
    ParticleSystemRenderer::RenderInternal(*system, *renderer, QuadChannels(), nullptr, 3);
    const NullDynamicVBO& vbo = static_cast<NullDynamicVBO&>(m_Device.GetDynamicVBO());
    // Three copies of 4 vertices and 6 indices each.
    EXPECT_EQ(12u, vbo.GetChunkVertexCount());
    EXPECT_EQ(18u, vbo.GetChunkIndexCount());
    EXPECT_EQ(DynamicVBO::kDrawIndexedTriangles, vbo.GetChunkRenderMode());
    EXPECT_EQ(4u, vbo.GetIndices()[6 + 0] - vbo.GetIndices()[0]) << "the second copy's indices are based on its vertices";
    // Every index of each copy, each corner of each triangle: the mesh's own, past the copies before it.
    for (uint32_t copy = 0; copy < 3; ++copy)
        for (uint32_t k = 0; k < 6; ++k)
            EXPECT_EQ(indices[k] + 4 * copy, vbo.GetIndices()[6 * copy + k]) << "copy " << copy << ", index " << k;
}

// Mesh particles carry the channels the shader reads: position, colour and uv always, normals when it
// reads normals or tangents, tangents only when it reads them.
TEST_F(ParticleRendererTest, MeshParticlesCarryNormalsAndTangentsOnlyWhenTheShaderReadsThem)
{
    // Whatever the shader reads, position, colour and uv are written, which is 12 + 4 + 8 = 24
    // bytes. Normals add 12 and tangents 16, and asking for tangents brings the normals along.
    ParticleSystem* system = MakeSystem();
    ParticleSystemRenderer* renderer = RendererOf(system);
    renderer->SetMesh(0, MakeMesh(1, kPrimitiveTriangles));
    renderer->UpdateCachedMesh();
    renderer->SetRenderMode(kParticleRenderMesh);
    Fill(system, 2);
    const uint32_t base = kVertexChannelMaskVertex | kVertexChannelMaskColor | kVertexChannelMaskTexCoord0;
    const struct
    {
        std::vector<int> read;
        uint32_t format, stride;
    } cases[] = {
        {{kShaderChannelVertex, kShaderChannelColor, kShaderChannelTexCoord0}, base, 24},
        {{kShaderChannelVertex, kShaderChannelNormal}, base | kVertexChannelMaskNormal, 36},
        {{kShaderChannelVertex, kShaderChannelTangent}, base | kVertexChannelMaskNormal | kVertexChannelMaskTangent, 52},
    };
    const NullDynamicVBO& vbo = static_cast<NullDynamicVBO&>(m_Device.GetDynamicVBO());
    for (const auto& c : cases)
    {
        // A fresh set in each pass, because bindings add up and the normals of one case would
        // carry over into the next.
        ChannelAssigns channels;
        for (int channel : c.read)
            channels.Bind(ShaderChannel(channel), GetDefaultVertexComponent(channel));
        ParticleSystemRenderer::RenderInternal(*system, *renderer, channels, nullptr, 2);
        EXPECT_EQ(c.format, vbo.GetChunkChannels()) << c.read.size() << " channels read";
        EXPECT_EQ(c.stride, vbo.GetChunkStride()) << c.read.size() << " channels read";
        EXPECT_EQ(8u, vbo.GetChunkVertexCount());
    }
}

// The cache points at meshes that other code may delete. Deletion alone has to clear the slot,
// with no UpdateCachedMesh call, or the next draw would use a dead pointer. The other slot keeps
// its index.
TEST_F(ParticleRendererTest, DeletingACachedMeshEmptiesItsSlotOnly)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemRenderer* renderer = RendererOf(system);
    Mesh* first = MakeMesh(1, kPrimitiveTriangles);
    Mesh* second = MakeMesh(1, kPrimitiveTriangles);
    renderer->SetMesh(0, first);
    renderer->SetMesh(1, second);
    renderer->UpdateCachedMesh();
    ASSERT_EQ(2, renderer->GetCachedMeshCount());
    DestroySingleObject(second);
    EXPECT_EQ(first, renderer->GetCachedMesh(0));
    EXPECT_EQ(nullptr, renderer->GetCachedMesh(1));
    EXPECT_EQ(1, renderer->GetCachedMeshCount());
    DestroySingleObject(first);
    EXPECT_EQ(0, renderer->GetCachedMeshCount()) << "mesh mode draws nothing until the next awake";
}

// Each mesh owns an equal share of 0 to 1, with the upper end included. 0.50000006 is the next
// float above one half and already belongs to the second mesh.
TEST_F(ParticleRendererTest, WithTwoMeshesAValueOfExactlyOneHalfTakesTheFirst)
{
    EXPECT_EQ(0, ParticleSystemRenderer::ChooseMeshForValue(0.5f, 2));
    EXPECT_EQ(1, ParticleSystemRenderer::ChooseMeshForValue(0.50000006f, 2));
    EXPECT_EQ(0, ParticleSystemRenderer::ChooseMeshForValue(0.0f, 2));
    // The top value has to give the last mesh and not the index after it, which would lie outside
    // the cache.
    EXPECT_EQ(1, ParticleSystemRenderer::ChooseMeshForValue(1.0f, 2));
    EXPECT_EQ(2, ParticleSystemRenderer::ChooseMeshForValue(1.0f, 3));
    int counts[2] = {0, 0};
    // The seeds are fixed, so the split is the same on every run. More than 400 of 1000 on each
    // side shows that consecutive seeds do not favour one mesh.
    for (uint32_t seed = 1; seed <= 1000; ++seed)
        ++counts[ParticleSystemRenderer::ChooseMesh(seed, 2)];
    EXPECT_GT(counts[0], 400);
    EXPECT_GT(counts[1], 400);
}

// Counting, bounding and drawing must agree on which children belong to the parent's draw. If the
// count left out particles that are drawn, or the other way round, the chunk would have the wrong
// size.
TEST_F(ParticleRendererTest, AChildWithoutARendererIsMergedAndBoundedOneWithItsOwnIsNot)
{
    ParticleSystem* parent = MakeSystem("Parent");
    Transform* parentTransform = &parent->GetGameObject().GetTransform();
    ParticleSystem* merged = MakeSystem("Merged", 10.0f, 5.0f, false, parentTransform);
    ParticleSystem* own = MakeSystem("Own", 10.0f, 5.0f, true, parentTransform);
    merged->GetGameObject().GetTransform().SetLocalPosition(Vector3f(10, 0, 0));
    // Far up in y, where nothing else is, so that including this child by mistake would show in
    // the box at once.
    own->GetGameObject().GetTransform().SetLocalPosition(Vector3f(0, 50, 0));
    Fill(parent, 2);
    Fill(merged, 3);
    Fill(own, 4);
    for (ParticleSystem* s : {parent, merged, own})
    {
        s->GetState().supportsProcedural = false; // bounded by its particles, not by its settings
        s->Play();
        s->Update0(0.1f, false);
        ParticleSystem::UpdateBounds(*s, s->GetParticles(), s->GetState());
    }
    size_t count = 0;
    // 2 of the parent and 3 of the merged child; the 4 of the child with its own renderer are not
    // in it.
    ParticleSystemRenderer::CalculateTotalParticleCount(count, *parent, true);
    EXPECT_EQ(5u, count);

    const float inf = std::numeric_limits<float>::infinity();
    // Turned inside out, so that the first bounds added replace it entirely. Starting from a box
    // of zeros would wrongly keep the origin inside.
    MinMaxAABB box(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
    ParticleSystemRenderer::CombineBoundsRec(*parent, box, true);
    // The last of the child's three particles is at 0.02, the child itself at 10, and 0.71 is the
    // size margin.
    EXPECT_NEAR(10.02f + 0.71f, box.m_Max.x, 1e-4f) << "the merged child's particles, moved by its transform";
    EXPECT_LT(box.m_Max.y, 1.0f) << "the child with its own renderer is left out";

    // Drawn together: five quads in one chunk, the child's in world space.
    ParticleSystemRenderer::RenderInternal(*parent, *RendererOf(parent), QuadChannels(), nullptr, count);
    // 5 particles x 4 vertices, in one request.
    EXPECT_EQ((std::vector<int>{20}), ChunkVertexCounts());
}

// The box is in the parent's frame. A child that keeps its particles in world space must therefore
// be taken back through the parent's transform: 103 - 100 = 3. Its own transform must not be
// applied on top.
TEST_F(ParticleRendererTest, AMergedWorldSpaceChildIsBoundedInTheDrawingRenderersFrame)
{
    ParticleSystem* parent = MakeSystem("Parent");
    parent->GetGameObject().GetTransform().SetLocalPosition(Vector3f(100, 0, 0));
    ParticleSystem* child = MakeSystem("World", 10.0f, 5.0f, false, &parent->GetGameObject().GetTransform());
    child->GetReadOnlyState().moveWithTransform = false;
    // A start size of 0 removes the size margin, so the edges of the box are the particle
    // positions themselves.
    parent->GetInitialModule().startSize.scalar = 0.0f;
    child->GetInitialModule().startSize.scalar = 0.0f;
    Fill(parent, 1);
    Fill(child, 1);
    child->GetParticles().position[0] = Vector3f(103, 0, 0); // world space
    for (ParticleSystem* s : {parent, child})
    {
        s->GetState().supportsProcedural = false; // bounded by its particles, not by its settings
        s->Update0(0.1f, false);
        ParticleSystem::UpdateBounds(*s, s->GetParticles(), s->GetState());
    }
    const float inf = std::numeric_limits<float>::infinity();
    MinMaxAABB box(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
    ParticleSystemRenderer::CombineBoundsRec(*parent, box, true);
    EXPECT_NEAR(0.0f, box.m_Min.x, 1e-4f);
    EXPECT_NEAR(3.0f, box.m_Max.x, 1e-4f);
}

TEST_F(ParticleRendererTest, StretchedParticlesBoundTheirTails)
{
    ParticleSystem* system = MakeSystem();
    // Takes away the margin from the settings, while the particle keeps the size of 1 it is filled
    // with, and that size enters the length of its tail.
    system->GetInitialModule().startSize.scalar = 0.0f;
    RendererOf(system)->SetRenderMode(kParticleRenderStretched);
    RendererOf(system)->GetDataForEdit().lengthScale = 2.0f;
    RendererOf(system)->GetDataForEdit().velocityScale = 0.5f;
    FillParticles(system->GetParticles(), 1);
    // The tail points against the motion, so a velocity along +x stretches the box towards -x and
    // leaves its upper end at the particle.
    system->GetParticles().velocity[0] = Vector3f(2, 0, 0);
    system->Update0(0.1f, false);
    ParticleSystem::UpdateBounds(*system, system->GetParticles(), system->GetState());
    // tail = p - v (0.5 + 2 x 1 / 2) = (-3, 0, 0)
    EXPECT_NEAR(-3.0f, system->GetState().bounds.m_Min.x, 1e-5f);
    EXPECT_NEAR(0.0f, system->GetState().bounds.m_Max.x, 1e-5f);
}

TEST_F(ParticleRendererTest, RenderAndSortModesOutsideTheTablesAreLoggedOnceAndDrawnAsUnsortedBillboards)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemRenderer* renderer = RendererOf(system);
    // Written past the setters, as damaged stored data would be, and then sent through bytes into
    // a second renderer.
    renderer->GetDataForEdit().renderMode = 9;
    renderer->GetDataForEdit().sortMode = 1;
    renderer->GetDataForEdit().maxParticleSize = -2.0f;
    std::vector<uint8_t> bytes;
    WriteObjectToVector(*renderer, &bytes);
    // Starts before the read, so a report made while reading is counted together with one from
    // CheckConsistency.
    LogCapture capture;
    auto* copy = Create<ParticleSystemRenderer>();
    ReadObjectFromVector(copy, bytes);
    copy->CheckConsistency();
    EXPECT_EQ(kParticleRenderBillboard, copy->GetRenderMode());
    EXPECT_EQ(kParticleSortNone, copy->GetSortMode());
    // A negative maximum size is raised to 0.
    EXPECT_EQ(0.0f, copy->GetData().maxParticleSize);
    const std::string all = capture.All();
    size_t reports = 0;
    // Counts each place where the word occurs in the whole log, not the messages: two bad modes
    // together may mention it only once.
    for (size_t at = all.find("unknown"); at != std::string::npos; at = all.find("unknown", at + 1))
        ++reports;
    EXPECT_EQ(1u, reports) << all;

    renderer->GetDataForEdit().renderMode = 0;
    // No read and no CheckConsistency this time: the getter itself must turn a mode outside the
    // table into no sorting.
    renderer->GetDataForEdit().sortMode = 7;
    EXPECT_EQ(kParticleSortNone, renderer->GetSortMode());
}

TEST_F(ParticleRendererTest, TheRendererRoundTripsItsSettings)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemRenderer* renderer = RendererOf(system);
    // The fields are filled in order, with sort mode 3 second and sorting fudge 0.75 seventh;
    // those two are read back by name at the end.
    renderer->GetDataForEdit() = {2, 3, 0.25f, 0.5f, 1.5f, 3.0f, 0.75f, 0.5f};
    std::vector<uint8_t> bytes, again;
    WriteObjectToVector(*renderer, &bytes);
    auto* copy = Create<ParticleSystemRenderer>();
    ReadObjectFromVector(copy, bytes);
    WriteObjectToVector(*copy, &again);
    // Comparing the bytes covers every stored setting at once. It cannot notice a setting that is
    // not stored at all, which is why two of them are also checked through getters.
    EXPECT_EQ(bytes, again);
    EXPECT_EQ(3, copy->GetSortMode());
    EXPECT_EQ(0.75f, copy->GetSortingFudge());
}
} // namespace

namespace
{
// The same particle at x = 0 is drawn from an object at x = 10 in both spaces. Only a local one
// may move with the object; applying the transform to a world-space one would shift it by 10.
TEST_F(ParticleRendererTest, LocalSpaceParticlesDrawWhereTheirObjectIsAndWorldSpaceOnesWhereTheyAre)
{
    for (bool local : {true, false})
    {
        m_Device.ClearCallLog();
        ParticleSystem* system = MakeSystem(local ? "Local" : "World");
        system->GetReadOnlyState().moveWithTransform = local;
        system->GetGameObject().GetTransform().SetPosition(Vector3f(10, 0, 0));
        Fill(system, 1);
        ParticleSystemRenderer::RenderInternal(*system, *RendererOf(system), QuadChannels(), nullptr, 1);
        const auto& bytes = static_cast<NullDynamicVBO&>(m_Device.GetDynamicVBO()).GetVertices();
        ASSERT_GE(bytes.size(), 4u * 52);
        ParticleSystemVertex corner;
        std::memcpy(&corner, bytes.data(), sizeof(corner));
        // The vertex is a corner, half a size away from the centre. A tolerance of 3 covers that
        // and still keeps 0 and 10 apart.
        EXPECT_NEAR(local ? 10.0f : 0.0f, corner.position.x, 3.0f) << (local ? "local" : "world");
    }
}

// The statistics count the shared chunk as one batch that replaced two calls, with the 1200
// vertices of both systems.
TEST_F(ParticleRendererTest, SystemsSharingOneChunkCountAsOneBatchOfTheirCalls)
{
    ParticleSystem* a = MakeSystem("A");
    ParticleSystem* b = MakeSystem("B");
    Fill(a, 100);
    Fill(b, 200);
    BatchInstanceData pair[2] = {{Matrix4x4f::identity, RendererOf(a), 0, 0},
                                 {Matrix4x4f::identity, RendererOf(b), 0, 0}};
    // Cleared after the set-up and again before the second draw, so each check sees the numbers of
    // one RenderMultiple call.
    m_Device.ResetFrameStats();
    ParticleSystemRenderer::RenderMultiple(pair, 2, QuadChannels());
    const GfxDeviceStats::DrawStats& stats = m_Device.GetFrameStats().GetDrawStats();
    EXPECT_EQ(1, stats.batches);
    EXPECT_EQ(2, stats.batchedCalls);
    EXPECT_EQ(300 * 4, stats.batchedVertices);

    // One system alone is no batch.
    m_Device.ResetFrameStats();
    // Same array, but only its first entry is drawn. With nothing to merge, the batch count has to
    // stay at 0 although a draw takes place.
    ParticleSystemRenderer::RenderMultiple(pair, 1, QuadChannels());
    EXPECT_EQ(0, m_Device.GetFrameStats().GetDrawStats().batches);
}
} // namespace
