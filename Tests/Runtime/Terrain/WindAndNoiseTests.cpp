// Wind zones and the improved noise: zero without zones or beyond a spherical zone's reach, full strength
// inside it, steady wind without pulse, no NaN at a zone's own target point; noise against an oracle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Terrain/Wind.h"
#include "Tests/Runtime/Terrain/TerrainFixture.h"

namespace
{
class WindTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (WindZone& zone : m_Zones)
            WindManager::GetInstance().RemoveZone(zone);
    }
    WindZone m_Zones[2];
};

bool IsZero(const Vector4f& v)
{
    return v.x == 0 && v.y == 0 && v.z == 0 && v.w == 0;
}
} // namespace

TEST_F(WindTest, ZonesSumOrGiveExactlyZero)
{
    const AABB box(Vector3f(10, 2, 10), Vector3f(1, 2, 1));
    EXPECT_TRUE(IsZero(WindManager::GetInstance().ComputeWindForce(box)));

    WindZone& sphere = m_Zones[0];
    sphere.mode = kWindSpherical;
    sphere.radius = 5;
    sphere.position = Vector3f(0, 0, 0);
    EXPECT_TRUE(IsZero(sphere.ComputeWindForce(box, 3.0f)));

    // Inside the box: attenuation 1, the pulse alone; with no pulse magnitude the wind is steady.
    sphere.position = Vector3f(10, 1, 10);
    sphere.pulseMagnitude = 0;
    sphere.mainStrength = 2;
    sphere.turbulence = 0.25f;
    const Vector4f inside = sphere.ComputeWindForce(box, 7.0f);
    EXPECT_FLOAT_EQ(2.0f, inside.y);
    EXPECT_EQ(0.25f, inside.w);

    // A zone exactly at the box's target point (three quarters up) has no direction, and no NaN.
    sphere.position = Vector3f(10, 3, 10);
    const Vector4f atTarget = sphere.ComputeWindForce(box, 1.0f);
    EXPECT_EQ(0.0f, atTarget.x);
    EXPECT_EQ(0.0f, atTarget.y);
    EXPECT_EQ(0.25f, atTarget.w);

    WindZone& directional = m_Zones[1];
    directional.mode = kWindDirectional;
    directional.forward = Vector3f(0, 0, 3);
    directional.mainStrength = 1;
    directional.pulseMagnitude = 1;
    directional.pulseFrequency = 1;
    // Equal boxes at different x get different phases.
    const AABB moved(Vector3f(13, 2, 10), Vector3f(1, 2, 1));
    EXPECT_NE(directional.ComputeWindForce(box, 2.0f).z, directional.ComputeWindForce(moved, 2.0f).z);

    sphere.position = Vector3f(10, 1, 10);
    WindManager::GetInstance().AddZone(sphere);
    WindManager::GetInstance().AddZone(directional);
    const float time = WindManager::GetWindTime();
    const Vector4f sum = WindManager::GetInstance().ComputeWindForce(box);
    const Vector4f a = sphere.ComputeWindForce(box, time), b = directional.ComputeWindForce(box, time);
    EXPECT_FLOAT_EQ(a.y + b.y, sum.y);
    EXPECT_FLOAT_EQ(a.z + b.z, sum.z);
    EXPECT_EQ(&sphere.GetListNode(), WindManager::GetInstance().GetList().next);
}

TEST(PerlinNoiseTest, LatticeZerosSymmetryAndTheOracle)
{
    for (int x = -3; x <= 300; x += 7)
        for (int y = -5; y <= 5; ++y)
            EXPECT_EQ(0.0f, PerlinNoise::Noise(float(x), float(y)));
    EXPECT_EQ(PerlinNoise::Noise(1.3f, 2.7f), PerlinNoise::Noise(-1.3f, 2.7f));
    EXPECT_EQ(PerlinNoise::Noise(1.3f, 2.7f), PerlinNoise::Noise(1.3f, -2.7f));

    const std::vector<uint8_t> oracle = ReadTerrainFixture("noise_oracle.bin");
    ASSERT_EQ(size_t(1000 * 12), oracle.size());
    for (size_t i = 0; i < 1000; ++i)
    {
        float v[3];
        std::memcpy(v, oracle.data() + i * 12, 12);
        EXPECT_NEAR(v[2], PerlinNoise::Noise(v[0], v[1]), 1e-6f) << v[0] << ", " << v[1];
    }
}

namespace
{
// A spherical zone fades with the squared distance to the box over its squared radius, towards the point
// three quarters up the box; a larger radius reaches further at more strength.
TEST_F(WindTest, ASphericalZoneFadesWithDistanceWithinItsRadius)
{
    const AABB box(Vector3f(10, 2, 10), Vector3f(1, 2, 1)); // x from 9 to 11, target (10, 3, 10)
    WindZone& sphere = m_Zones[0];
    sphere.mode = kWindSpherical;
    sphere.position = Vector3f(14, 1, 10); // 3 beyond the box's side
    sphere.pulseMagnitude = 0;
    sphere.mainStrength = 2;
    sphere.turbulence = 0.25f;
    const struct
    {
        float radius, attenuation;
    } cases[] = {{5, 1 - 9.0f / 25}, {10, 1 - 9.0f / 100}, {3, 0}};
    const Vector3f direction = Normalize(Vector3f(10, 3, 10) - sphere.position);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.radius);
        sphere.radius = c.radius;
        const Vector4f wind = sphere.ComputeWindForce(box, 1.0f);
        EXPECT_NEAR(direction.x * 2 * c.attenuation, wind.x, 1e-5f);
        EXPECT_NEAR(direction.y * 2 * c.attenuation, wind.y, 1e-5f);
        EXPECT_NEAR(0.25f * c.attenuation, wind.w, 1e-5f);
    }
}
} // namespace
