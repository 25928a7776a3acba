// Lightmap settings (the 254 limit, dual lightmaps in forward, the stored form, the identifier table) and
// light probe interpolation on small hand-built tetrahedral sets.
#include <cstring>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Camera/LightmapSettings.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Tests/Runtime/Camera/CameraFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
class LightmapSettingsTest : public CameraFixture
{
};

std::string LimitMessage(int asked, int appended)
{
    return "Can't append " + std::to_string(asked) + " lightmaps, since that would exceed the 254 lightmaps limit. "
           "Appending only " + std::to_string(appended) + " lightmaps. Objects that use lightmaps past that limit "
           "won't get proper lightmaps.";
}
} // namespace

TEST_F(LightmapSettingsTest, AppendingStopsAtTheLimit)
{
    LightmapSettings* settings = Create<LightmapSettings>();
    settings->SetLightmaps(std::vector<LightmapData>(250));
    settings->Rebuild();
    {
        LogCapture log;
        settings->AppendLightmaps(std::vector<LightmapData>(10));
        EXPECT_TRUE(log.Contains(LimitMessage(10, 4))) << log.All();
    }
    EXPECT_EQ(254u, settings->GetLightmaps().size());
    EXPECT_EQ(254, settings->GetTextureIDLightmapCount());
    {
        LogCapture log;
        settings->AppendLightmaps(std::vector<LightmapData>(5));
        EXPECT_TRUE(log.Contains(LimitMessage(5, 0))) << log.All();
    }
    EXPECT_EQ(254u, settings->GetLightmaps().size());
    LogCapture quiet;
    LightmapSettings* small = Create<LightmapSettings>();
    small->AppendLightmaps(std::vector<LightmapData>(3));
    EXPECT_EQ(3, small->GetTextureIDLightmapCount());
    EXPECT_EQ(0u, quiet.Count());
}

TEST_F(LightmapSettingsTest, DualLightmapsInForwardOnlyInDualModeWithTheFlag)
{
    LightmapSettings* settings = Create<LightmapSettings>();
    for (int mode = 0; mode < 3; ++mode)
        for (bool flag : {false, true})
        {
            settings->SetLightmapsMode(mode);
            settings->SetUseDualLightmapsInForward(flag);
            EXPECT_EQ(mode == 1 && flag, settings->GetUseDualLightmapsInForward()) << mode << flag;
        }
}

TEST_F(LightmapSettingsTest, StoredFormRoundTripsAndDamagedFormsDoNotCrash)
{
    LightmapSettings* source = Create<LightmapSettings>();
    source->SetLightmaps(std::vector<LightmapData>(2));
    source->SetLightmapsMode(0);
    source->SetUseDualLightmapsInForward(true);
    std::vector<uint8_t> stored;
    WriteObjectToVector(*source, &stored);
    // Probe reference, count, two pairs of references, mode, colour space, flag padded to 4.
    EXPECT_EQ(0u, stored.size() % 4);
    LightmapSettings* copy = Create<LightmapSettings>();
    ReadObjectFromVector(copy, stored);
    EXPECT_EQ(2u, copy->GetLightmaps().size());
    EXPECT_EQ(0, copy->GetLightmapsMode());
    copy->SetLightmapsMode(1);
    EXPECT_TRUE(copy->GetUseDualLightmapsInForward());

    std::vector<uint8_t> cut(stored.begin(), stored.begin() + long(stored.size() / 2));
    LogCapture log;
    LightmapSettings* damaged = Create<LightmapSettings>();
    ReadObjectFromVector(damaged, cut);
    damaged->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_GT(log.Count(), 0u);
    EXPECT_LE(damaged->GetLightmaps().size(), 2u);
}

// ---- Light probes ----------------------------------------------------------------------------------------

namespace
{
// Probes at the corners of the unit tetrahedron (3 at the origin) and a fifth at (1, 1, 1); tetrahedron 0
// is the unit one, 1 shares its face 0-1-2 with the fifth probe opposite.
LightProbeData TwoCells()
{
    LightProbeData data;
    data.positions = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, 0), Vector3f(1, 1, 1)};
    data.hullRays.assign(5, Vector3f(0, 0, 0));
    data.coefficients.resize(5);
    // A linear field f = 1 + 2x + 3y + 5z in the first coefficient, its double in the last.
    for (size_t i = 0; i < 5; ++i)
    {
        std::memset(data.coefficients[i].sh, 0, sizeof(data.coefficients[i].sh));
        const Vector3f& p = data.positions[i];
        data.coefficients[i].sh[0] = 1 + 2 * p.x + 3 * p.y + 5 * p.z;
        data.coefficients[i].sh[26] = 2 * data.coefficients[i].sh[0];
    }
    Tetrahedron inner = {{0, 1, 2, 3}, {-1, -1, -1, 1}, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    Tetrahedron beyond = {{0, 1, 2, 4},
                          {-1, -1, -1, 0},
                          {{0.5f, -0.5f, -0.5f, 0}, {-0.5f, 0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0.5f, 0}}};
    data.tetrahedra = {inner, beyond};
    return data;
}
} // namespace

TEST(LightProbeTest, InnerWeightsSumToOneAndReproduceALinearField)
{
    LightProbes probes;
    probes.data = TwoCells();
    float sh[27], weights[4], t = 0;
    int index = 0;
    const Vector3f position(0.2f, 0.3f, 0.1f);
    probes.GetInterpolatedLightProbe(position, nullptr, sh, index, weights, t);
    EXPECT_EQ(0, index);
    EXPECT_NEAR(1.0f, weights[0] + weights[1] + weights[2] + weights[3], 1e-6f);
    EXPECT_NEAR(1 + 0.4f + 0.9f + 0.5f, sh[0], 1e-5f);
    EXPECT_NEAR(2 * 2.8f, sh[26], 1e-5f);
    // Starting in the wrong cell, the walk moves once into the right one.
    index = 1;
    EXPECT_EQ(1, GetLightProbeInterpolationWeights(probes.data, position, index, weights, t));
    EXPECT_EQ(0, index);
    index = 0;
    EXPECT_EQ(1, GetLightProbeInterpolationWeights(probes.data, Vector3f(0.5f, 0.5f, 0.5f), index, weights, t));
    EXPECT_EQ(1, index);
    EXPECT_NEAR(0.25f, weights[3], 1e-6f);
}

// The walk crosses the face opposite the vertex of the smallest weight, whichever of the four it is: the
// outer cell of TwoCells rebuilt with its far probe (4) at each place in turn, its inner neighbour across the
// face opposite it, so a point in the inner cell is reached in one step from the outer one.
TEST(LightProbeTest, TheWalkLeavesThroughTheFaceOppositeTheSmallestWeight)
{
    for (int apex = 0; apex < 4; ++apex)
    {
        LightProbeData data = TwoCells();
        Tetrahedron& beyond = data.tetrahedra[1];
        int others[3] = {0, 1, 2}, next = 0;
        for (int k = 0; k < 4; ++k)
        {
            beyond.indices[k] = k == apex ? 4 : others[next++];
            beyond.neighbors[k] = k == apex ? 0 : -1;
        }
        data.tetrahedra[0].neighbors[3] = 1;
        // The weights' matrix: the inverse of the edges from vertex 3 to vertices 0, 1 and 2, as columns.
        const Vector3f origin = data.positions[size_t(beyond.indices[3])];
        Vector3f e[3];
        for (int k = 0; k < 3; ++k)
            e[k] = data.positions[size_t(beyond.indices[k])] - origin;
        const Vector3f rows[3] = {Cross(e[1], e[2]), Cross(e[2], e[0]), Cross(e[0], e[1])};
        const float determinant = Dot(e[0], rows[0]);
        for (int r = 0; r < 3; ++r)
        {
            beyond.matrix[r][0] = rows[r].x / determinant;
            beyond.matrix[r][1] = rows[r].y / determinant;
            beyond.matrix[r][2] = rows[r].z / determinant;
            beyond.matrix[r][3] = 0.0f;
        }
        LightProbes probes;
        probes.data = data;
        // The outer cell's own centre stays there; a point of the inner cell is one step away.
        int index = 1;
        float sh[27], weights[4], t = 0;
        EXPECT_EQ(0, GetLightProbeInterpolationWeights(probes.data, Vector3f(0.5f, 0.5f, 0.5f), index, weights, t))
            << apex;
        EXPECT_EQ(1, index) << apex;
        index = 1;
        probes.GetInterpolatedLightProbe(Vector3f(0.2f, 0.3f, 0.1f), nullptr, sh, index, weights, t);
        EXPECT_EQ(0, index) << "apex at " << apex;
        EXPECT_NEAR(1 + 0.4f + 0.9f + 0.5f, sh[0], 1e-5f) << "apex at " << apex;
    }
}

TEST(LightProbeTest, PointOnASharedFaceStopsWithWeightZero)
{
    LightProbeData data = TwoCells();
    const Vector3f onFace(0.25f, 0.25f, 0.5f);
    for (int start : {0, 1})
    {
        int index = start;
        float weights[4], t = 0;
        EXPECT_EQ(0, GetLightProbeInterpolationWeights(data, onFace, index, weights, t)) << start;
        EXPECT_EQ(start, index);
        EXPECT_NEAR(0.0f, weights[3], 1e-6f) << start;
    }
}

TEST(LightProbeTest, WalkBetweenDisagreeingCellsStopsOnRevisiting)
{
    LightProbeData data = TwoCells();
    // Both cells the unit tetrahedron, each sending every face to the other; a third cell lifts the step
    // limit above two.
    data.tetrahedra[1] = data.tetrahedra[0];
    data.tetrahedra[0].neighbors[3] = 1;
    data.tetrahedra[1].neighbors[3] = 0;
    data.tetrahedra.push_back(data.tetrahedra[0]);
    int index = 0;
    float weights[4], t = 0;
    EXPECT_EQ(2, GetLightProbeInterpolationWeights(data, Vector3f(5, 5, 5), index, weights, t));
    EXPECT_EQ(0, index);
}

TEST(LightProbeTest, OuterCellsSolveTheCubicAndTheQuadratic)
{
    LightProbeData data;
    data.positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    data.hullRays.assign(3, Vector3f(0, 0, -1));
    data.coefficients.resize(3);
    for (LightProbeCoefficients& c : data.coefficients)
        std::memset(c.sh, 0, sizeof(c.sh));
    // Constant polynomial coefficients (a, b, c) in the matrix's last column.
    auto cell = [](int fourth, float a, float b, float c) {
        Tetrahedron t = {{0, 1, 2, fourth}, {-1, -1, -1, -1}, {{0, 0, 0, a}, {0, 0, 0, b}, {0, 0, 0, c}}};
        return t;
    };
    struct Case
    {
        const char* name;
        Tetrahedron cell;
        float t;
    };
    const Case cases[] = {
        {"cubic, three real roots: the largest", cell(-1, -6, 11, -6), 3.0f},
        {"cubic, one real root", cell(-1, 0, 1, -2), 1.0f},
        {"quadratic", cell(-2, 1, 0, -4), 2.0f},
        {"quadratic, a near 0: linear", cell(-2, 0, 2, -4), 2.0f},
        {"quadratic, a and b near 0", cell(-2, 0, 0, -4), 0.0f},
        {"quadratic, negative discriminant", cell(-3, 1, 0, 4), 0.0f},
    };
    for (const Case& c : cases)
    {
        data.tetrahedra = {c.cell};
        float weights[4], t = 0;
        GetBarycentricCoordinates(data, Vector3f(0.2f, 0.3f, -c.t), 0, weights, t);
        EXPECT_NEAR(c.t, t, 1e-4f) << c.name;
        EXPECT_NEAR(0.5f, weights[0], 1e-4f) << c.name;
        EXPECT_NEAR(0.2f, weights[1], 1e-4f) << c.name;
        EXPECT_NEAR(0.3f, weights[2], 1e-4f) << c.name;
        EXPECT_EQ(0.0f, weights[3]) << c.name;
    }
    // On the inner side of the hull face: weights (0, 0, 0, -1) and t the signed side.
    data.tetrahedra = {cell(-1, -6, 11, -6)};
    float weights[4], t = 0;
    GetBarycentricCoordinates(data, Vector3f(0.2f, 0.3f, 2.0f), 0, weights, t);
    EXPECT_EQ(-1.0f, weights[3]);
    EXPECT_FLOAT_EQ(-2.0f, t);
}

TEST_F(LightmapSettingsTest, RendererRemembersItsTetrahedronAndNoProbesGiveZero)
{
    LightProbes probes;
    probes.data = TwoCells();
    auto* renderer = static_cast<Renderer*>(
        Object::Produce(kMeshRendererClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    float sh[27], weights[4], t = 0;
    int index = -1;
    probes.GetInterpolatedLightProbe(Vector3f(0.5f, 0.5f, 0.5f), renderer, sh, index, weights, t);
    EXPECT_EQ(1, renderer->GetLastLightProbeTetIndex());
    // The next walk starts there: no moves for a point in the same cell.
    index = -1;
    probes.GetInterpolatedLightProbe(Vector3f(0.6f, 0.5f, 0.5f), renderer, sh, index, weights, t);
    EXPECT_EQ(1, index);

    LightProbes empty;
    std::fill(std::begin(sh), std::end(sh), 7.0f);
    index = 3;
    empty.GetInterpolatedLightProbe(Vector3f(0, 0, 0), renderer, sh, index, weights, t);
    EXPECT_EQ(-1, index);
    for (float value : sh)
        EXPECT_EQ(0.0f, value);
    for (float weight : weights)
        EXPECT_EQ(0.0f, weight);
    // A set of a single tetrahedron interpolates inside it.
    LightProbes single;
    single.data = TwoCells();
    single.data.tetrahedra.resize(1);
    single.data.tetrahedra[0].neighbors[3] = -1;
    index = -1;
    single.GetInterpolatedLightProbe(Vector3f(0.2f, 0.3f, 0.1f), nullptr, sh, index, weights, t);
    EXPECT_EQ(0, index);
    EXPECT_NEAR(1 + 0.4f + 0.9f + 0.5f, sh[0], 1e-5f);
    // A walk leaving the tetrahedra gives zero as well.
    index = 0;
    probes.GetInterpolatedLightProbe(Vector3f(-5, -5, -5), nullptr, sh, index, weights, t);
    for (float value : sh)
        EXPECT_EQ(0.0f, value);
}

TEST_F(LightmapSettingsTest, ForwardSelectionAddsTheProbeCoefficientsOfProbeLitRenderers)
{
    LightProbes probes;
    probes.data = TwoCells();
    LightmapSettings* settings = Create<LightmapSettings>();
    SetManagerPtrInContext(kLightmapSettings, settings);
    auto* renderer = static_cast<Renderer*>(
        Object::Produce(kMeshRendererClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    VisibleNode node;
    node.renderer = renderer;
    node.worldAABB = AABB(Vector3f(0.5f, 0.5f, 0.5f), Vector3f(0.1f, 0.1f, 0.1f));
    const ActiveLights none;
    dynamic_array<uint8_t> data(kMemTempAlloc);
    const ColorRGBAf ambient(0.1f, 0.0f, 0.0f, 0.0f);
    auto select = [&](bool vertexOnly) -> const ForwardLightsBlock& {
        data.clear();
        LightManager::FindForwardLightsForObject(data, nullptr, 0, none, node, false, false, vertexOnly, 4, false,
                                                 ambient);
        return *reinterpret_cast<const ForwardLightsBlock*>(data.data());
    };
    const float ambientSH = 0.1f * 3.5449078f;

    // The field at the bounds' centre (1 + 2x + 3y + 5z = 6) joins the ambient term; its double lands in
    // the last blue coefficient; the renderer remembers the cell.
    struct Case
    {
        const char* name;
        bool probeSet, useProbes;
        float first, last;
    };
    const Case cases[] = {
        {"no probe set", false, true, ambientSH, 0.0f},
        {"probes off on the renderer", true, false, ambientSH, 0.0f},
        {"probe lit", true, true, ambientSH + 6.0f, 12.0f},
    };
    for (const Case& c : cases)
    {
        settings->SetLightProbes(c.probeSet ? &probes : nullptr);
        renderer->SetUseLightProbes(c.useProbes);
        const ForwardLightsBlock& block = select(false);
        EXPECT_NEAR(c.first, block.sh[0][0], 1e-4f) << c.name;
        EXPECT_NEAR(c.last, block.sh[8][2], 1e-4f) << c.name;
    }
    EXPECT_EQ(1, renderer->GetLastLightProbeTetIndex());
    // A vertex-lit pass takes no SH at all.
    EXPECT_EQ(0.0f, select(true).sh[0][0]);
    SetManagerPtrInContext(kLightmapSettings, nullptr);
}
