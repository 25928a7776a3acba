// Light probe weights of an outer cell: a point behind the hull face gets no share of any probe.
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Camera/LightProbes.h"

namespace
{
TEST(LightProbeWeights, APointBehindAnOuterFaceWeighsNothingWhateverTheWeightsHeldBefore)
{
    LightProbeData data;
    data.positions = {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0)};
    data.hullRays.assign(3, Vector3f(0, 0, -1));
    data.coefficients.resize(3);
    for (LightProbeCoefficients& c : data.coefficients)
        std::memset(c.sh, 0, sizeof(c.sh));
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
