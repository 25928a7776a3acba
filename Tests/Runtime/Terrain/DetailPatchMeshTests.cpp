// Detail patch meshes: dithered counts at densities 1, 0.5 and 0, identical rebuilds, the generator against
// an independent oracle, the vertex cap and its counted totals, billboard bounds and tinted colours.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Tests/Runtime/Terrain/TerrainFixture.h"

namespace
{
class DetailPatchMeshTest : public TerrainFixture
{
protected:
    // One patch of 8 x 8 samples over a 32 x 10 x 32 sloped terrain.
    DetailDatabase& Details()
    {
        if (m_Terrain == nullptr)
        {
            std::vector<SInt16> heights(17 * 17);
            for (int x = 0; x < 17; ++x)
                for (int z = 0; z < 17; ++z)
                    heights[size_t(x * 17 + z)] = SInt16(1000 * x + 300 * z);
            m_Terrain = NewTerrain(0, heights, Vector3f(2, 10, 2));
            DetailDatabase& d = m_Terrain->GetDetailDatabase();
            d.SetPatchCount(1);
            d.SetPatchSamples(8);
            d.GetPatches().resize(1);
        }
        return m_Terrain->GetDetailDatabase();
    }

    // A layer whose template is `vertices` copies of a point (a triangle per three) in one mode, with the
    // same stored count at every sample.
    void AddLayer(DetailRenderMode mode, int vertices, int count, int indicesPerVertex = 1, bool firstSampleOnly = false)
    {
        DetailDatabase& d = Details();
        DetailPrototype prototype;
        prototype.renderMode = mode;
        for (int i = 0; i < vertices; ++i)
        {
            prototype.vertices.push_back(Vector3f(float(i % 4) * 0.25f, float(i % 2), 0));
            prototype.uvs.push_back(Vector2f(float(i % 2), float(i % 3)));
            prototype.colors.push_back(ColorRGBA32(255, 128, 64, 255));
            if (mode != kDetailRenderVertexLit)
                prototype.normals.push_back(Vector3f(1, 0, 0));
        }
        for (int i = 0; i < vertices * indicesPerVertex; ++i)
            prototype.triangles.push_back(UInt16(i % vertices));
        d.GetDetailPrototypes().push_back(prototype);
        DetailPatch& patch = d.GetPatches()[0];
        patch.layerIndices.push_back(UInt8(d.GetDetailPrototypes().size() - 1));
        for (int i = 0; i < 64; ++i)
            patch.numberOfObjects.push_back(UInt8(firstSampleOnly && i > 0 ? 0 : count));
    }

    Mesh* Build(DetailRenderMode mode, float density)
    {
        return Details().BuildMesh(0, 0, m_Terrain->GetHeightmap().GetSize(), -1, mode, density);
    }

    template<class T>
    static std::vector<T> Extract(const Mesh& mesh, void (Mesh::*extract)(T*) const)
    {
        std::vector<T> out(mesh.GetVertexCount());
        (mesh.*extract)(out.data());
        return out;
    }

    TerrainData* m_Terrain = nullptr;
};
} // namespace

TEST_F(DetailPatchMeshTest, StoredCountsBecomeObjectsByOrderedDithering)
{
    AddLayer(kDetailRenderGrass, 4, 1);
    // Density 1: one object at every sample.
    Mesh* full = Build(kDetailRenderGrass, 1.0f);
    ASSERT_NE(nullptr, full);
    EXPECT_EQ(64u * 4u, full->GetVertexCount());
    // Density 0.5: exactly at the samples whose threshold exceeds 32, half of them.
    int expected = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            expected += detailmesh::DitherThreshold(x, y) > 32;
            EXPECT_EQ(detailmesh::DitherThreshold(x, y) > 32 ? 1 : 0, detailmesh::DitheredCount(1, 0.5f, x, y));
        }
    EXPECT_EQ(32, expected);
    Mesh* half = Build(kDetailRenderGrass, 0.5f);
    ASSERT_NE(nullptr, half);
    EXPECT_EQ(unsigned(expected) * 4u, half->GetVertexCount());
    // Density 0: nothing, no mesh. Another mode: no mesh either.
    EXPECT_EQ(nullptr, Build(kDetailRenderGrass, 0.0f));
    EXPECT_EQ(nullptr, Build(kDetailRenderBillboard, 1.0f));
    EXPECT_EQ(1, detailmesh::DitherThreshold(0, 0));
    EXPECT_EQ(49, detailmesh::DitherThreshold(0, 1));
    EXPECT_EQ(33, detailmesh::DitherThreshold(1, 0));
    EXPECT_EQ(22, detailmesh::DitherThreshold(15, 15));
}

TEST_F(DetailPatchMeshTest, RebuildingGivesIdenticalMeshesAndTheGeneratorMatchesTheOracle)
{
    AddLayer(kDetailRenderGrass, 4, 3);
    AddLayer(kDetailRenderGrass, 3, 2);
    Mesh* a = Build(kDetailRenderGrass, 0.8f);
    Mesh* b = Build(kDetailRenderGrass, 0.8f);
    ASSERT_NE(nullptr, a);
    ASSERT_EQ(a->GetVertexCount(), b->GetVertexCount());
    const std::vector<Vector3f> pa = Extract<Vector3f>(*a, &Mesh::ExtractVertexArray);
    const std::vector<Vector3f> pb = Extract<Vector3f>(*b, &Mesh::ExtractVertexArray);
    EXPECT_EQ(0, std::memcmp(pa.data(), pb.data(), pa.size() * sizeof(Vector3f)));
    const std::vector<ColorRGBA32> ca = Extract<ColorRGBA32>(*a, &Mesh::ExtractColorArray);
    const std::vector<ColorRGBA32> cb = Extract<ColorRGBA32>(*b, &Mesh::ExtractColorArray);
    EXPECT_EQ(0, std::memcmp(ca.data(), cb.data(), ca.size() * sizeof(ColorRGBA32)));
    std::vector<uint32_t> ta, tb;
    a->GetTriangles(ta);
    b->GetTriangles(tb);
    EXPECT_EQ(ta, tb);
    // Every copy stands on the heightmap at its terrain uv (uv1), inside the patch.
    std::vector<Vector2f> terrainUV(a->GetVertexCount());
    a->ExtractUvArray(1, terrainUV.data());
    const Heightmap& heightmap = m_Terrain->GetHeightmap();
    size_t firstLayerVertices = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            firstLayerVertices += 4 * size_t(detailmesh::DitheredCount(3, 0.8f, x, y));
    ASSERT_LT(firstLayerVertices, terrainUV.size());
    for (size_t i = 0; i < firstLayerVertices; i += 4)
    {
        ASSERT_GE(terrainUV[i].x, 0.0f);
        ASSERT_LT(terrainUV[i].x, 1.0f);
        const Vector3f root(terrainUV[i].x * 32.0f, heightmap.GetInterpolatedHeight(terrainUV[i].x, terrainUV[i].y),
                            terrainUV[i].y * 32.0f);
        // Template vertex 0 is the copy's origin.
        EXPECT_NEAR(root.y, pa[i].y, 1e-4f) << i;
    }

    // The generator against values computed independently (Python, the same xorshift words).
    const struct
    {
        uint32_t seed;
        uint32_t first[3];
        float firstFloat;
    } oracle[] = {{0, {1900725526u, 1900725046u, 559298752u}, 0.5841395854949951f},
                  {1, {3690984874u, 2346916618u, 2899782266u}, 0.9996845722198486f},
                  {9187, {3551953147u, 3165835838u, 2830356326u}, 0.42581117153167725f},
                  {4000000000u, {2309380048u, 2143184933u, 1847634421u}, 0.29955482482910156f}};
    for (const auto& c : oracle)
    {
        Rand& random = Details().GetRandom();
        random.SetSeed(c.seed);
        for (uint32_t expected : c.first)
            EXPECT_EQ(expected, random.Get()) << c.seed;
        random.SetSeed(c.seed);
        EXPECT_FLOAT_EQ(c.firstFloat, random.GetFloat()) << c.seed;
    }
}

TEST_F(DetailPatchMeshTest, TheVertexCapStopsCopiesAndGenerationStaysWithinTheCountedTotals)
{
    // A 1,000-vertex template: at most 50 copies in one mesh.
    AddLayer(kDetailRenderVertexLit, 1000, 5);
    int vertices = 0, indices = 0;
    Details().ComputeVertexAndTriangleCount(Details().GetPatches()[0], kDetailRenderVertexLit, 1.0f, &vertices, &indices);
    EXPECT_EQ(50000, vertices);
    Mesh* capped = Build(kDetailRenderVertexLit, 1.0f);
    ASSERT_NE(nullptr, capped);
    EXPECT_EQ(50000u, capped->GetVertexCount());
    // A quad template without normals faces up in vertex-lit mode.
    std::vector<Vector3f> normals(capped->GetVertexCount());
    capped->ExtractNormalArray(normals.data());
    EXPECT_EQ(Vector3f(0, 1, 0), normals[0]);

    // Capped layers at density 0.5. The counting pass gives the first layer (one sample of 255) all 50
    // copies and the second none; generation caps that sample at 50 before halving it, so 25 copies leave
    // room the second layer (six indices per vertex) would fill past the counted indices. It stops there.
    Details().GetPatches()[0] = DetailPatch();
    Details().GetDetailPrototypes().clear();
    AddLayer(kDetailRenderVertexLit, 1000, 255, 1, true);
    AddLayer(kDetailRenderVertexLit, 1000, 255, 6);
    Details().ComputeVertexAndTriangleCount(Details().GetPatches()[0], kDetailRenderVertexLit, 0.5f, &vertices, &indices);
    Mesh* mixed = Build(kDetailRenderVertexLit, 0.5f);
    ASSERT_NE(nullptr, mixed);
    EXPECT_EQ(50000, vertices);
    EXPECT_EQ(50000, indices);
    EXPECT_LE(int(mixed->GetVertexCount()), vertices);
    std::vector<uint32_t> triangles;
    mixed->GetTriangles(triangles);
    EXPECT_LE(int(triangles.size()), indices);
    for (uint32_t index : triangles)
        ASSERT_LT(index, mixed->GetVertexCount());
}

TEST_F(DetailPatchMeshTest, BillboardBoundsHoldTheTallestBillboardAndColoursAreTinted)
{
    AddLayer(kDetailRenderBillboard, 4, 2);
    DetailPrototype& prototype = Details().GetDetailPrototypes()[0];
    prototype.minHeight = 3.0f;
    prototype.maxHeight = 5.0f;
    Mesh* mesh = Build(kDetailRenderBillboard, 1.0f);
    ASSERT_NE(nullptr, mesh);
    std::vector<Vector3f> positions(mesh->GetVertexCount());
    mesh->ExtractVertexArray(positions.data());
    std::vector<Vector4f> tangents(mesh->GetVertexCount());
    mesh->ExtractTangentArray(tangents.data());
    float tallest = 0.0f;
    MinMaxAABB around;
    for (size_t i = 0; i < positions.size(); ++i)
    {
        around.Encapsulate(positions[i]);
        tallest = std::max(tallest, tangents[i].y);
    }
    EXPECT_GE(tallest, 3.0f);
    const AABB bounds = mesh->GetBounds();
    EXPECT_GE(bounds.GetMax().y, around.GetMax().y + tallest - 1e-4f);
    EXPECT_LE(bounds.GetMin().x, around.GetMin().x - tallest + 1e-4f);
    EXPECT_GE(bounds.GetMax().z, around.GetMax().z + tallest - 1e-4f);

    const std::vector<ColorRGBA32> source = {ColorRGBA32(255, 128, 7, 255), ColorRGBA32(0, 1, 2, 3)};
    ColorRGBA32 out[3];
    detailmesh::CopyColor(source, out, ColorRGBA32(255, 255, 255, 255), 1, 2);
    EXPECT_EQ(source[0], out[1]);
    EXPECT_EQ(source[1], out[2]);
    detailmesh::CopyColor(source, out, ColorRGBA32(0, 0, 0, 0), 0, 1);
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), out[0]);
    detailmesh::CopyColor(source, out, ColorRGBA32(127, 127, 127, 127), 0, 1);
    EXPECT_EQ(ColorRGBA32(127, 64, 3, 127), out[0]);
}

// Of 2 x 2 patches, each builds from its own samples into its own quarter of the terrain: a patch without
// objects builds nothing, and one past the grid (or before it) is refused.
TEST_F(DetailPatchMeshTest, EachPatchOfAGridBuildsFromItsOwnSamplesInItsQuarter)
{
    DetailDatabase& d = Details();
    d.SetPatchCount(2);
    d.SetPatchSamples(4);
    d.GetPatches().assign(4, DetailPatch());
    AddLayer(kDetailRenderGrass, 3, 1); // the prototype; each round below stores objects in one patch only
    const Vector3f size = m_Terrain->GetHeightmap().GetSize();
    for (int px = 0; px < 2; ++px)
        for (int py = 0; py < 2; ++py)
        {
            for (DetailPatch& patch : d.GetPatches())
                patch = DetailPatch();
            DetailPatch& patch = d.GetPatches()[size_t(px + 2 * py)];
            patch.layerIndices.push_back(0);
            patch.numberOfObjects.assign(16, 1);
            for (int qx = 0; qx < 2; ++qx)
                for (int qy = 0; qy < 2; ++qy)
                {
                    Mesh* mesh = d.BuildMesh(qx, qy, size, -1, kDetailRenderGrass, 1.0f);
                    if (qx != px || qy != py)
                    {
                        EXPECT_EQ(nullptr, mesh) << px << py << " asked " << qx << qy;
                        continue;
                    }
                    ASSERT_NE(nullptr, mesh) << px << py;
                    ASSERT_EQ(16u * 3u, mesh->GetVertexCount()) << px << py;
                    // Where each copy stands, as a terrain uv: within the patch's quarter.
                    std::vector<Vector2f> standsAt(mesh->GetVertexCount());
                    mesh->ExtractUvArray(1, standsAt.data());
                    for (const Vector2f& uv : standsAt)
                    {
                        EXPECT_GE(uv.x, 0.5f * float(px)) << px << py;
                        EXPECT_LE(uv.x, 0.5f * float(px + 1)) << px << py;
                        EXPECT_GE(uv.y, 0.5f * float(py)) << px << py;
                        EXPECT_LE(uv.y, 0.5f * float(py + 1)) << px << py;
                    }
                }
        }
    for (const auto& outside : {std::pair<int, int>{2, 0}, {0, 2}, {-1, 0}, {0, -1}})
        EXPECT_EQ(nullptr, d.BuildMesh(outside.first, outside.second, size, -1, kDetailRenderGrass, 1.0f));
}
