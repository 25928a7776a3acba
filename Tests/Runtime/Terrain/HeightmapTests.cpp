// The heightmap: interpolation and normals, the patch errors and ranges against an independent oracle,
// recomputation of invalid patches, and loaded grids of the wrong size.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "Tests/Runtime/Terrain/TerrainFixture.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Adds nothing to the terrain fixture; it gives these tests their own suite. They build small
// grids with known heights, then compare the heightmap's answers with values worked out by hand,
// with a stored oracle, or with the map's own state from before a change.
class HeightmapTest : public TerrainFixture
{
};

// Heights rise linearly along both axes. x is the outer loop, so sample (x, z) lies at x * side +
// z, the layout the heightmap expects. For example, Ramp(17, 100, 0) holds 1500 at (15, 4).
std::vector<SInt16> Ramp(int side, int perX, int perZ)
{
    std::vector<SInt16> h;
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
            h.push_back(SInt16(x * perX + z * perZ));
    return h;
}

// The height falls by 900 with each square ring away from the centre and is 0 on the border. For
// side 65 the centre is 32 and the peak 28800, which still fits SInt16; a side of 75 or more would
// overflow it.
std::vector<SInt16> Pyramid(int side)
{
    const int c = (side - 1) / 2;
    std::vector<SInt16> h;
    for (int x = 0; x < side; ++x)
        for (int z = 0; z < side; ++z)
            h.push_back(SInt16((c - std::max(std::abs(x - c), std::abs(z - c))) * 900));
    return h;
}

class FixedNeighbors : public TerrainRendererNeighbors
{
public:
    // Only the left side can have a neighbour. The out parameter is set to null on each call, so a
    // caller cannot go on from the neighbour to a further one.
    const Heightmap* GetNeighborHeightmap(int side, const TerrainRendererNeighbors** renderer) const override
    {
        *renderer = nullptr;
        return side == Heightmap::kLeft ? left : nullptr;
    }
    const Heightmap* left = nullptr;
};
} // namespace

TEST_F(HeightmapTest, InterpolatedHeightCornersAndDiagonal)
{
    // Distinct corners of one cell: h(0,0)=0, h(1,0)=100, h(0,1)=1000, h(1,1)=3000 (sample units).
    std::vector<SInt16> h(17 * 17, 0);
    h[0] = 0;
    h[1 * 17 + 0] = 100;
    h[0 * 17 + 1] = 1000;
    h[1 * 17 + 1] = 3000;
    // The far corner gets a height of its own, so that reads at or beyond (1, 1) can be told from
    // the zeros around it.
    h[16 * 17 + 16] = 5000;
    // A vertical scale equal to the largest sample value makes world heights equal to the raw
    // samples, so the expected numbers below need no conversion.
    TerrainData* terrain = NewTerrain(0, h, Vector3f(1, kMaxHeightmapSample, 1));
    Heightmap& map = terrain->GetHeightmap();
    EXPECT_EQ(0.0f, map.GetInterpolatedHeight(0, 0));
    EXPECT_EQ(5000.0f, map.GetInterpolatedHeight(1, 1));
    // Coordinates past 1 are clamped to the last sample and do not extrapolate.
    EXPECT_EQ(5000.0f, map.GetInterpolatedHeight(1.5f, 2.0f));
    // tx = tz = 0.5 in the first cell: the second triangle (h01 and h11): 0 + 0.5 * 1000 + 0.5 * 2000.
    const float half = 0.5f / 16.0f;
    EXPECT_FLOAT_EQ(1500.0f, map.GetInterpolatedHeight(half, half));
    // tx > tz uses h10: 0 + 0.75 * 100 + 0.25 * 2900.
    EXPECT_FLOAT_EQ(800.0f, map.GetInterpolatedHeight(0.75f / 16.0f, 0.25f / 16.0f));
}

TEST_F(HeightmapTest, SobelNormalsOfFlatAndSlopedMaps)
{
    TerrainData* flat = NewTerrain(0, std::vector<SInt16>(17 * 17, 1234), Vector3f(2, 50, 3));
    // Border samples are included because the Sobel window reaches outside the grid there. On a
    // flat map those reads must not invent a slope.
    for (int x : {0, 5, 16})
        for (int z : {0, 9, 16})
            EXPECT_EQ(Vector3f(0, 1, 0), flat->GetHeightmap().CalculateNormalSobel(x, z));
    EXPECT_EQ(Vector3f(0, 1, 0), flat->GetHeightmap().GetInterpolatedNormal(0.3f, 0.7f));

    // Each step in x adds one sample unit. The Sobel weights 1, 2, 1 sum to 4 over a span of two
    // samples, which gives the factor 8 below. With scale 70, dx is about 0.0171 and n.x about
    // -0.0021.
    const float scaleY = 70.0f;
    TerrainData* slope = NewTerrain(0, Ramp(17, 1, 0), Vector3f(1, scaleY, 1));
    // dx = 8 * scale.y / 32766 before normalisation: n = (-dx, 8, 0) / |.|.
    const float dx = 8.0f * scaleY / kMaxHeightmapSample;
    // Sample (5, 5) is inside the grid, so its window needs no clamped reads, which would flatten
    // the slope.
    const Vector3f n = slope->GetHeightmap().CalculateNormalSobel(5, 5);
    EXPECT_NEAR(-dx / std::sqrt(dx * dx + 64.0f), n.x, 1e-6f);
    EXPECT_NEAR(8.0f / std::sqrt(dx * dx + 64.0f), n.y, 1e-6f);
    EXPECT_EQ(0.0f, n.z);
}

// On a sample, the interpolated normal is that sample's own normal, along either axis of a pyramid (whose
// normals change from face to face); between two samples it lies between theirs.
TEST_F(HeightmapTest, TheInterpolatedNormalOnASampleIsThatSamplesNormal)
{
    TerrainData* pyramid = NewTerrain(0, Pyramid(17), Vector3f(1, 30, 1));
    const Heightmap& map = pyramid->GetHeightmap();
    // Sixteenths are exact in binary floating point, so these coordinates land on the samples
    // themselves. The pair (16, 16) also covers coordinate 1, where there is no further cell to
    // interpolate into.
    for (const auto& sample : {std::pair<int, int>{0, 0}, {3, 12}, {12, 3}, {8, 15}, {15, 8}, {16, 16}})
    {
        const Vector3f own = map.CalculateNormalSobel(sample.first, sample.second);
        const Vector3f at = map.GetInterpolatedNormal(float(sample.first) / 16.0f, float(sample.second) / 16.0f);
        EXPECT_NEAR(own.x, at.x, 1e-5f) << sample.first << ", " << sample.second;
        EXPECT_NEAR(own.y, at.y, 1e-5f) << sample.first << ", " << sample.second;
        EXPECT_NEAR(own.z, at.z, 1e-5f) << sample.first << ", " << sample.second;
    }
    // Halfway from sample (4, 2) to (4, 3): the normalized mean of the two.
    const Vector3f mean = Normalize(map.CalculateNormalSobel(4, 2) + map.CalculateNormalSobel(4, 3));
    const Vector3f half = map.GetInterpolatedNormal(4.0f / 16.0f, 2.5f / 16.0f);
    EXPECT_NEAR(mean.x, half.x, 1e-5f);
    EXPECT_NEAR(mean.z, half.z, 1e-5f);
}

TEST_F(HeightmapTest, BorderReadsClampOrStepIntoTheLeftNeighbour)
{
    // The two ramps are told apart by value: own sample (0, 4) is 4, while the left map holds 1500
    // at row 15 and 1600 at row 16.
    TerrainData* own = NewTerrain(0, Ramp(17, 10, 1));
    TerrainData* left = NewTerrain(0, Ramp(17, 100, 0));
    const Heightmap& map = own->GetHeightmap();
    EXPECT_EQ(map.GetHeight(0, 4), map.GetHeightRespectingNeighbors(-1, 4, nullptr));
    FixedNeighbors none;
    // A provider that has no left neighbour must behave like no provider at all: the read is
    // clamped to row 0.
    EXPECT_EQ(map.GetHeight(0, 4), map.GetHeightRespectingNeighbors(-1, 4, &none));
    FixedNeighbors neighbors;
    neighbors.left = &left->GetHeightmap();
    // Index -1 reads the neighbour's second-to-last row.
    EXPECT_EQ(left->GetHeightmap().GetHeight(15, 4), map.GetHeightRespectingNeighbors(-1, 4, &neighbors));
}

TEST_F(HeightmapTest, PatchIndicesAndLevelZeroErrors)
{
    TerrainData* terrain = NewTerrain(2, SeededRandomHeights(65, 3));
    Heightmap& map = terrain->GetHeightmap();
    // Two levels give a side of 16 * 4 + 1 = 65 samples and 16 + 4 + 1 patches, finest level
    // first. An index is the patch count of the finer levels, plus z times the patches along a
    // side, plus x.
    EXPECT_EQ(21, map.GetPatchCount());
    EXPECT_EQ(0, map.GetPatchIndex(0, 0, 0));
    EXPECT_EQ(1 + 2 * 4, map.GetPatchIndex(1, 2, 0));
    EXPECT_EQ(16 + 1 + 2, map.GetPatchIndex(1, 1, 1));
    EXPECT_EQ(20, map.GetPatchIndex(0, 0, 2));
    for (int z = 0; z < 4; ++z)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(0.0f, map.GetMaximumHeightError(x, z, 0));
    EXPECT_GT(map.GetMaximumHeightError(0, 0, 2), 0.0f);
    const AABB box = map.GetBounds(1, 0, 1);
    // At level 1 a patch spans 32 samples, so column 1 runs from 32 to 64 with its centre at 48.
    // The y value is taken from the box itself, which leaves only x and z under test.
    EXPECT_EQ(Vector3f(48, box.GetCenter().y, 16), box.GetCenter());
    EXPECT_EQ(16.0f, box.GetExtent().x);
}

TEST_F(HeightmapTest, ErrorsAndRangesMatchTheOracle)
{
    const std::vector<uint8_t> oracle = ReadTerrainFixture("patch_oracle.bin");
    // One record per map: 21 errors, then a minimum and maximum for each of 21 patches, as 4-byte
    // floats. That is 63 floats or 252 bytes a map, 504 in total.
    ASSERT_EQ(size_t(2 * (21 + 42) * 4), oracle.size());
    // The order must match the records in the fixture, since the loop index picks both the map and
    // its offset.
    const std::vector<SInt16> maps[2] = {Pyramid(65), SeededRandomHeights(65, 7)};
    for (int m = 0; m < 2; ++m)
    {
        TerrainData* terrain = NewTerrain(2, maps[m], Vector3f(1, 600, 1));
        std::vector<float> expected(63);
        std::memcpy(expected.data(), oracle.data() + m * 63 * 4, 63 * 4);
        const Heightmap& map = terrain->GetHeightmap();
        // Floats are compared exactly, so even a change in the order of arithmetic can fail here.
        EXPECT_EQ(std::vector<float>(expected.begin(), expected.begin() + 21), map.GetPrecomputedErrors()) << m;
        EXPECT_EQ(std::vector<float>(expected.begin() + 21, expected.end()), map.GetMinMaxPatchHeights()) << m;
    }
}

TEST_F(HeightmapTest, RecomputeInvalidPatchesTouchesOnlyInfiniteEntries)
{
    TerrainData* terrain = NewTerrain(1, SeededRandomHeights(33, 5), Vector3f(1, 300, 1));
    Heightmap& map = terrain->GetHeightmap();
    const std::vector<float> errors = map.GetPrecomputedErrors();
    const std::vector<float> ranges = map.GetMinMaxPatchHeights();
    // Starts with a leftover value to show that the call clears the list and does not append to
    // it.
    std::vector<int> changed{99};
    map.RecomputeInvalidPatches(changed);
    EXPECT_TRUE(changed.empty());
    EXPECT_EQ(errors, map.GetPrecomputedErrors());
    EXPECT_EQ(ranges, map.GetMinMaxPatchHeights());

    // A stale entry elsewhere stays as it is; the +infinity ones are recomputed.
    map.GetPrecomputedErrorsWritable()[1] = 42.0f;
    map.GetPrecomputedErrorsWritable()[4] = std::numeric_limits<float>::infinity();
    map.GetPrecomputedErrorsWritable()[2] = std::numeric_limits<float>::infinity();
    map.RecomputeInvalidPatches(changed);
    // The entries were marked as 4 and then 2, but are reported in ascending order.
    EXPECT_EQ((std::vector<int>{2, 4}), changed);
    EXPECT_EQ(42.0f, map.GetPrecomputedErrors()[1]);
    EXPECT_EQ(errors[4], map.GetPrecomputedErrors()[4]);
    EXPECT_EQ(errors[2], map.GetPrecomputedErrors()[2]);
}

TEST_F(HeightmapTest, PatchVerticesCarryPositionNormalAndUv)
{
    TerrainData* terrain = NewTerrain(1, SeededRandomHeights(33, 9), Vector3f(2, 100, 3));
    const Heightmap& map = terrain->GetHeightmap();
    std::vector<float> v(kPatchSamples * 8);
    map.GetPatchVertices(1, 0, 0, nullptr, v.data());
    // Eight floats per vertex: position, normal, uv. Patch (1, 0) starts at sample 16, so its
    // local vertex (16, 5) is map sample (32, 5). x is the major index here too.
    const float* last = &v[(16 * 17 + 5) * 8];
    EXPECT_EQ(32.0f * 2.0f, last[0]);
    EXPECT_EQ(map.GetHeight(32, 5), last[1]);
    EXPECT_EQ(5.0f * 3.0f, last[2]);
    const Vector3f n = map.CalculateNormalSobel(32, 5);
    EXPECT_EQ(n.x, last[3]);
    // The uv spans the whole terrain and not the single patch: sample 32 of 32 gives 1, and sample
    // 5 gives 5 / 32.
    EXPECT_EQ(1.0f, last[6]);
    EXPECT_EQ(5.0f / 32.0f, last[7]);
}

TEST_F(HeightmapTest, DamagedLoadedGridsAreEmptiedOrRecomputed)
{
    TerrainData* source = NewTerrain(1, SeededRandomHeights(33, 1), Vector3f(1, 200, 1));
    std::vector<uint8_t> good;
    WriteObjectToVector(*source, &good);
    const std::vector<float> errors = source->GetHeightmap().GetPrecomputedErrors();

    // Errors of the wrong length are recomputed from the heights.
    {
        TerrainData* copy = Create<TerrainData>();
        ReadObjectFromVector(copy, good);
        // The right length is 5, one for each patch of a one-level map. The damage is done after
        // reading, because the check runs in AwakeFromLoad.
        copy->GetHeightmap().GetPrecomputedErrorsWritable().resize(3);
        LogCapture capture;
        copy->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(capture.Contains("wrong length")) << capture.All();
        EXPECT_EQ(errors, copy->GetHeightmap().GetPrecomputedErrors());
    }
    // A side other than 16 * 2^levels + 1, or a sample count other than width x height: emptied.
    const std::function<void(std::vector<uint8_t>&)> damages[] = {
        [](std::vector<uint8_t>& b) { b[b.size() - 24] = 34; },                 // m_Width 33 -> 34
        [](std::vector<uint8_t>& b) { b[b.size() - 16] = 3; },                  // m_Levels 1 -> 3
        [](std::vector<uint8_t>& b) { b[b.size() - 16] = 0xFF; b[b.size() - 13] = 0xFF; }, // negative levels
    };
    for (const auto& damage : damages)
    {
        // Each round starts from an undamaged copy, so one damage cannot hide another.
        std::vector<uint8_t> bytes = good;
        damage(bytes);
        TerrainData* copy = Create<TerrainData>();
        ReadObjectFromVector(copy, bytes);
        LogCapture capture;
        copy->AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(capture.Contains("heightmap is damaged")) << capture.All();
        const Heightmap& map = copy->GetHeightmap();
        // Emptied means a usable minimum, not zero size: level 0, 17 x 17 zero heights and one
        // patch, so later lookups still have samples to read.
        EXPECT_EQ(17, map.GetWidth());
        EXPECT_EQ(size_t(289), map.GetHeights().size());
        EXPECT_EQ(0.0f, map.GetInterpolatedHeight(0.5f, 0.5f));
        EXPECT_EQ(size_t(1), map.GetPrecomputedErrors().size());
    }
}

// A heightmap never given heights has no levels and one patch; loaded as it is, it is named empty in its
// damage line and becomes the flat 17 x 17 grid.
TEST_F(HeightmapTest, ANeverFilledHeightmapHasNoLevelsAndLoadsFlat)
{
    TerrainData* data = Create<TerrainData>();
    const Heightmap& map = data->GetHeightmap();
    EXPECT_EQ(0, map.GetLevels());
    // The patch count follows from the levels alone, so it is 1 even while the width is still 0.
    EXPECT_EQ(1, map.GetPatchCount());
    EXPECT_EQ(0, map.GetWidth());
    LogCapture capture;
    data->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1u, capture.CountContaining("Terrain heightmap is damaged: 0 x 0 samples over 0 levels with 0 "
                                          "heights; the heightmap is emptied."))
        << capture.All();
    EXPECT_EQ(0, map.GetLevels());
    EXPECT_EQ(17, map.GetWidth());
    EXPECT_EQ(size_t(289), map.GetHeights().size());
    EXPECT_EQ(0.0f, map.GetInterpolatedHeight(0.25f, 0.75f));
}

namespace
{
// Keeps what the heightmap hands over.
class RecordingVBO : public VBO
{
public:
    // Copying the struct keeps only the pointer to the caller's memory, so the contents are copied
    // into bytes during the call. Tests should read bytes, not vertices.buffer, afterwards.
    void UpdateVertexData(const VertexBufferData& buffer) override
    {
        vertices = buffer;
        bytes.assign(buffer.buffer, buffer.buffer + buffer.bufferSize);
    }
    void UpdateIndexData(const IndexBufferData& buffer) override { indices = buffer; }
    void DrawVBO(const ChannelAssigns&, uint32_t, uint32_t, GfxPrimitiveType, uint32_t, uint32_t) override {}
    void DrawCustomIndexed(const ChannelAssigns&, void*, uint32_t, GfxPrimitiveType, uint32_t, uint32_t,
                           uint32_t) override
    {
    }
    // Mapping is refused, so vertex data can be recorded only through UpdateVertexData.
    bool MapVertexStream(VertexStreamData&, unsigned) override { return false; }
    void UnmapVertexStream(unsigned) override {}
    bool IsVertexBufferLost() const override { return false; }
    int GetRuntimeMemorySize() const override { return 0; }
    void Cleanup() override {}

    VertexBufferData vertices;
    IndexBufferData indices;
    std::vector<uint8_t> bytes;
};
} // namespace

TEST_F(HeightmapTest, PatchBuffersGoToTheVertexBuffer)
{
    TerrainData* terrain = NewTerrain(1, SeededRandomHeights(33, 4), Vector3f(1, 50, 1));
    const Heightmap& map = terrain->GetHeightmap();
    RecordingVBO vbo;
    SubMesh subMesh;
    map.UpdatePatchMesh(vbo, subMesh, 0, 1, 0, 15, nullptr);
    EXPECT_EQ(kPatchSamples, vbo.vertices.vertexCount);
    // 32 bytes are the eight floats of a vertex, and the uv begins at 24, after three floats each
    // of position and normal.
    EXPECT_EQ(32, int(vbo.vertices.streams[0].stride));
    EXPECT_EQ(24, int(vbo.vertices.channels[kShaderChannelTexCoord1].offset));
    EXPECT_EQ(0, int(vbo.bytes.size()) % 16);
    EXPECT_EQ(map.GetBounds(0, 1, 0), subMesh.localAABB);
    EXPECT_EQ(uint32_t(kPatchSamples), subMesh.vertexCount);
    std::vector<float> expected(kPatchSamples * 8);
    map.GetPatchVertices(0, 1, 0, nullptr, expected.data());
    // Compares only the length of the expected vertices, so bytes beyond them would pass
    // unnoticed.
    EXPECT_EQ(0, std::memcmp(expected.data(), vbo.bytes.data(), expected.size() * sizeof(float)));

    // The last argument is now 5 where the mesh update had 15, so indices left over from the first
    // call would not match.
    map.UpdatePatchIndices(vbo, subMesh, 0, 1, 0, 5);
    unsigned count = 0;
    // This call also fills count, so it has to come before the comparison of index counts.
    EXPECT_EQ(TerrainIndexGenerator::GetOptimizedIndexStrip(5, count), vbo.indices.indices);
    EXPECT_EQ(count, subMesh.indexCount);
    EXPECT_EQ(1, subMesh.topology);
}
