// Light probe interpolation on small hand-built tetrahedral sets: inner weights, the walk between cells,
// outer cells and a point behind the hull face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/LightProbes.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/SpriteRenderer.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Runtime/Graphics/LightProbeCells.h"

namespace
{
// Three probes on the plane z = 0 with their hull rays pointing down and no light; the tests give
// the outer cells.
LightProbeData FlatHullTriangle()
{
    LightProbeData data;
    data.positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    data.hullRays.assign(3, Vector3f(0, 0, -1));
    data.coefficients.resize(3);
    for (LightProbeCoefficients& c : data.coefficients)
        std::memset(c.sh, 0, sizeof(c.sh));
    return data;
}

TEST(LightProbeWeights, APointBehindAnOuterFaceWeighsNothingWhateverTheWeightsHeldBefore)
{
    LightProbeData data = FlatHullTriangle();
    data.tetrahedra = {Tetrahedron{{0, 1, 2, -1}, {-1, -1, -1, -1}, {{0, 0, 0, -6}, {0, 0, 0, 11}, {0, 0, 0, -6}}}};
    for (const float z : {2.0f, 0.5f})
    {
        float weights[4] = {9, 9, 9, 9}, t = 0;
        GetBarycentricCoordinates(data, Vector3f(0.2f, 0.3f, z), 0, weights, t);
        EXPECT_EQ(0.0f, weights[0]) << z;
        EXPECT_EQ(0.0f, weights[1]) << z;
        EXPECT_EQ(0.0f, weights[2]) << z;
        EXPECT_EQ(-1.0f, weights[3]) << z;
        EXPECT_FLOAT_EQ(-z, t) << z;
    }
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

// Two weights tying for the smallest: the walk leaves through the face of the later one. Each point lies
// beyond two faces of the unit cell alike; only the later face has a neighbour, a cell holding every point.
TEST(LightProbeTest, ATieForTheSmallestWeightLeavesThroughTheLaterFace)
{
    LightProbeData data = TwoCells();
    data.positions.push_back(Vector3f(-1, -1, -1));
    data.tetrahedra[1] = {{0, 1, 2, 5}, {-1, -1, -1, 0}, {{0.2f, 0, 0, 0}, {0, 0.2f, 0, 0}, {0, 0, 0.2f, 0}}};
    struct Case
    {
        Vector3f point;
        int later;
    } const cases[] = {
        {Vector3f(-0.5f, -0.5f, 0.5f), 1}, {Vector3f(-0.5f, 0.3f, -0.5f), 2}, {Vector3f(-0.5f, 1, 1), 3},
        {Vector3f(0.5f, -0.5f, -0.5f), 2}, {Vector3f(1, -0.5f, 1), 3},         {Vector3f(1, 1, -0.5f), 3},
    };
    for (const Case& c : cases)
    {
        for (int face = 0; face < 4; ++face)
            data.tetrahedra[0].neighbors[face] = face == c.later ? 1 : -1;
        int index = 0;
        float weights[4], t = 0;
        EXPECT_EQ(1, GetLightProbeInterpolationWeights(data, c.point, index, weights, t)) << c.later;
        EXPECT_EQ(1, index) << c.point.x << "," << c.point.y << "," << c.point.z;
        EXPECT_NEAR(0.2f * (c.point.x + 1), weights[0], 1e-6f);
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
    LightProbeData data = FlatHullTriangle();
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
        {"cubic, a triple root", cell(-1, -3, 3, -1), 1.0f},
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
    // t^3 - 3t + 2 = (t - 1)^2 (t + 2): its discriminant exactly 0 takes the cube root, the single root -2.
    {
        data.tetrahedra = {cell(-1, 0, -3, 2)};
        float weights[4], t = 0;
        GetBarycentricCoordinates(data, Vector3f(0.2f, 0.3f, -1.0f), 0, weights, t);
        EXPECT_NEAR(-2.0f, t, 1e-5f);
        EXPECT_NEAR(0.2f, weights[1], 1e-4f);
    }
    // On the inner side of the hull face: weights (0, 0, 0, -1) and t the signed side.
    data.tetrahedra = {cell(-1, -6, 11, -6)};
    float weights[4], t = 0;
    GetBarycentricCoordinates(data, Vector3f(0.2f, 0.3f, 2.0f), 0, weights, t);
    EXPECT_EQ(-1.0f, weights[3]);
    EXPECT_FLOAT_EQ(-2.0f, t);
}

// The hull face is weighed in the coordinate plane it lies most nearly in: a face of no special shape turned
// so that its normal runs along x, y or z; hull rays meeting at one point put it all on the third probe.
TEST(LightProbeTest, AnOuterCellWeighsItsFaceInThePlaneItLiesIn)
{
    // (x, y, z) -> (x, y, z), (z, x, y), (y, z, x): turns that keep the face's side.
    auto turn = [](int k, const Vector3f& v) {
        return k == 0 ? v : (k == 1 ? Vector3f(v.z, v.x, v.y) : Vector3f(v.y, v.z, v.x));
    };
    for (int k = 0; k < 3; ++k)
    {
        LightProbeData data;
        data.positions = {turn(k, Vector3f(0.25f, 0.125f, 0)), turn(k, Vector3f(2.25f, 0.625f, 0)),
                          turn(k, Vector3f(0.75f, 1.625f, 0))};
        data.hullRays.assign(3, turn(k, Vector3f(0, 0, -1)));
        data.tetrahedra = {Tetrahedron{{0, 1, 2, -2}, {-1, -1, -1, -1}, {{0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, -4}}}};
        float weights[4], t = 0;
        // 0.5, 0.2 and 0.3 of the face's corners.
        GetBarycentricCoordinates(data, turn(k, Vector3f(0.8f, 0.675f, -2.0f)), 0, weights, t);
        EXPECT_NEAR(2.0f, t, 1e-5f) << k;
        EXPECT_NEAR(0.5f, weights[0], 1e-5f) << k;
        EXPECT_NEAR(0.2f, weights[1], 1e-5f) << k;
        EXPECT_NEAR(0.3f, weights[2], 1e-5f) << k;
        EXPECT_EQ(0.0f, weights[3]) << k;

        // Each ray reaches the point (0.5, 0.375, -2) at t = 2: the face there has no area.
        const Vector3f meet(0.5f, 0.375f, -2.0f);
        for (int i = 0; i < 3; ++i)
            data.hullRays[size_t(i)] = (turn(k, meet) - data.positions[size_t(i)]) * 0.5f;
        GetBarycentricCoordinates(data, turn(k, Vector3f(0.8f, 0.675f, -2.0f)), 0, weights, t);
        EXPECT_EQ(0.0f, weights[0]) << k;
        EXPECT_EQ(0.0f, weights[1]) << k;
        EXPECT_EQ(1.0f, weights[2]) << k;
    }
}

// Probe light goes to component renderers that ask for it and is added to what they already hold; a
// one-frame renderer takes none.
class LightProbeRendererTest : public ObjectModelFixture
{
};

TEST_F(LightProbeRendererTest, ComponentRenderersWithProbesOnAddTheLightAtTheirBoundsCentre)
{
    LightProbes probes;
    probes.data = TwoCells();
    const AABB bounds(Vector3f(0.2f, 0.3f, 0.1f), Vector3f(1, 1, 1));
    MeshIntermediateRenderer oneFrame;
    EXPECT_FALSE(RendererUsesLightProbes(oneFrame));
    SpriteRenderer* renderer = Create<SpriteRenderer>();
    EXPECT_FALSE(RendererUsesLightProbes(*renderer));
    renderer->SetUseLightProbes(true);
    EXPECT_TRUE(RendererUsesLightProbes(*renderer));

    float sh[9][3];
    for (auto& k : sh)
        std::fill(std::begin(k), std::end(k), 1.0f);
    AddLightProbeLighting(probes, oneFrame, bounds, sh);
    EXPECT_EQ(1.0f, sh[0][0]);
    // The field 1 + 2x + 3y + 5z at the centre, and its double in the last blue coefficient.
    renderer->SetLastLightProbeTetIndex(1);
    AddLightProbeLighting(probes, *renderer, bounds, sh);
    EXPECT_NEAR(1.0f + 2.8f, sh[0][0], 1e-5f);
    EXPECT_NEAR(1.0f + 5.6f, sh[8][2], 1e-5f);
    EXPECT_EQ(1.0f, sh[4][1]);
    EXPECT_EQ(0, renderer->GetLastLightProbeTetIndex());
}
