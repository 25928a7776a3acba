// How far shadows reach from a light: the caster volume a light object gives (every frustum plane its
// kind and place make a side, none left out), and the shadow distance the light pre-pass takes.
#include <gtest/gtest.h>

#include "Runtime/Camera/RenderLoops/PrePassRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Tests/Runtime/Camera/LightFixture.h"

namespace
{
class ShadowReachTest : public LightFixture
{
};

class DistanceServices : public LightingServices
{
public:
    float GetQualityShadowDistance() override { return 75.0f; }
};
} // namespace

// A light object's volume equals the one worked out from its direction or place with no plane taken as
// tested: a sun along the view has the far plane and the four edges, a point light inside all six.
TEST_F(ShadowReachTest, ALightsCasterVolumeKeepsEveryPlaneItsKindAndPlaceGive)
{
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    Plane planes[6];
    ExtractProjectionPlanes(projection, planes);
    Matrix4x4f clipToWorld = projection;
    clipToWorld.Invert_Full();
    const bool none[6] = {false, false, false, false, false, false};

    Light* sun = MakeLight(kLightDirectional);
    Light* point = MakeLight(kLightPoint, Vector3f(0, 0, -5));
    const struct
    {
        Light* light;
        Vector3f vector;
        int planes;
    } cases[] = {{sun, GetShadowLightForward(*sun), -1}, {point, GetShadowLightPosition(*point), 6}};
    for (const auto& c : cases)
    {
        ShadowCasterCull fromLight, expected;
        CalculateShadowCasterCull(planes, clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, c.light->GetType(), *c.light,
                                  fromLight);
        CalculateShadowCasterCull(planes, clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, c.light->GetType(), c.vector,
                                  expected, none);
        if (c.planes >= 0)
        {
            EXPECT_EQ(c.planes, expected.planeCount);
        }
        ASSERT_EQ(expected.planeCount, fromLight.planeCount) << c.light->GetType();
        for (int i = 0; i < expected.planeCount; ++i)
        {
            EXPECT_FLOAT_EQ(expected.planes[i].GetDistance(), fromLight.planes[i].GetDistance()) << i;
            EXPECT_FLOAT_EQ(Dot(expected.planes[i].GetNormal(), fromLight.planes[i].GetNormal()), 1.0f) << i;
        }
    }
}

// Without a hook the pre-pass takes the frame's shadow culling distance (the camera's far plane may have
// shortened it), and the quality's distance only when the frame culled no shadows.
TEST_F(ShadowReachTest, ThePrePassShadowDistanceIsTheFramesCullingsElseTheQualitys)
{
    const PrePassShadowHooks saved = GetPrePassShadowHooks();
    SetPrePassShadowHooks(PrePassShadowHooks());
    DistanceServices quality;
    SetLightingServices(&quality);
    ShadowCullData data;
    data.shadowDistance = 40.0f;
    RenderLoopContext context;
    EXPECT_FLOAT_EQ(75.0f, PrePassShadowDistance(context));
    context.m_ShadowCullData = &data;
    EXPECT_FLOAT_EQ(40.0f, PrePassShadowDistance(context));
    SetLightingServices(&m_Services);
    SetPrePassShadowHooks(saved);
}
