// Shadow culling, map sizes, cascades and keywords computed without a device: caster volumes of a
// directional light along the view and of a point light inside the frustum, the sphere offset, split
// distances, map sizes per light kind, the atlas layout, the blur's screen factor and the keyword table.
#include <gtest/gtest.h>

#include <utility>

#include "External/tintforge/Library/ShaderKeywords.h"
#include "Runtime/Camera/LightingServices.h"
#include "Runtime/Camera/ShadowKeywords.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"

namespace
{
// A camera at the origin looking down -z, 90 degrees, near 1, far 10.
void MakeFrustum(Plane planes[6], Matrix4x4f& clipToWorld)
{
    Matrix4x4f projection;
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    ExtractProjectionPlanes(projection, planes);
    clipToWorld = projection;
    clipToWorld.Invert_Full();
}

class QualityServices : public LightingServices
{
public:
    int GetQualityShadows() override { return shadows; }
    int GetQualityShadowProjection() override { return projection; }
    float GetQualityShadowDistance() override { return distance; }
    int shadows = 2;
    int projection = 1;
    float distance = 50.0f;
};

bool KeywordOn(const char* name)
{
    return g_ShaderKeywords.IsEnabled(keywords::Create(name));
}
} // namespace

TEST(ShadowCullingTest, CasterVolumesOfADirectionalLightAlongTheViewAndAPointLightInside)
{
    Plane planes[6];
    Matrix4x4f clipToWorld;
    MakeFrustum(planes, clipToWorld);
    const bool none[6] = {false, false, false, false, false, false};

    ShadowCasterCull directional;
    CalculateShadowCasterCull(planes, clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kLightDirectional,
                              Vector3f(0, 0, -1), directional, none);
    ASSERT_EQ(5, directional.planeCount);
    EXPECT_FLOAT_EQ(planes[5].GetNormal().z, directional.planes[0].GetNormal().z);
    for (int i = 1; i < 5; ++i)
        EXPECT_NEAR(0.0f, Dot(directional.planes[i].GetNormal(), Vector3f(0, 0, -1)), 1e-5f) << "edge plane " << i;

    ShadowCasterCull point;
    CalculateShadowCasterCull(planes, clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kLightPoint, Vector3f(0, 0, -5),
                              point, none);
    ASSERT_EQ(6, point.planeCount);
    for (int i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ(planes[i].GetDistance(), point.planes[i].GetDistance());

    // 0.005 outside the near plane counts as inside: the plane moves through the light.
    const Vector3f justOutside(0, 0, -1.0f + 0.005f);
    ShadowCasterCull near;
    CalculateShadowCasterCull(planes, clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kLightPoint, justOutside, near, none);
    ASSERT_EQ(6, near.planeCount);
    EXPECT_NEAR(0.0f, near.planes[4].GetDistanceToPoint(justOutside), 1e-5f);
}

// The caster volume of a shadow distance short of the far plane (a tenth of it) under a sun at a slant: a
// caster in the view within the shadow distance lies inside it, however far off the axis, for an orthographic
// camera (whose frustum edges are parallel) as for a perspective one; one beyond the shadow distance, between
// it and the light's side, does not.
TEST(ShadowCullingTest, ACasterInViewWithinTheShadowDistanceIsInsideTheVolumeOfEitherProjection)
{
    const bool none[6] = {false, false, false, false, false, false};
    const Vector3f sun = Normalize(Vector3f(0.3f, -0.5f, -0.8f));
    // The same view from the origin and from a camera moved away from it.
    for (const Vector3f& eye : {Vector3f(0, 0, 0), Vector3f(20.0f, 3.0f, -7.0f)})
        for (const bool orthographic : {true, false})
        {
            Matrix4x4f projection;
            if (orthographic)
                projection.SetOrtho(-8.0f, 8.0f, -8.0f, 8.0f, 1.0f, 100.0f);
            else
                projection.SetPerspective(90.0f, 1.0f, 1.0f, 100.0f);
            Matrix4x4f view;
            view.SetTranslate(-eye);
            Matrix4x4f worldToClip;
            MultiplyMatrices4x4(&projection, &view, &worldToClip);
            Plane planes[6];
            ExtractProjectionPlanes(worldToClip, planes);
            // The frustum cut at the shadow distance, as the shadow culling hands it over.
            planes[kShadowPlaneFar].SetNormalAndPosition(planes[kShadowPlaneFar].GetNormal(), eye + Vector3f(0, 0, -10.0f));
            Matrix4x4f clipToWorld = worldToClip;
            clipToWorld.Invert_Full();
            ShadowCasterCull volume;
            CalculateShadowCasterCull(planes, clipToWorld, eye, 1.0f, 0.1f, kLightDirectional, sun, volume, none);
            ASSERT_GT(volume.planeCount, 0);
            const char* what = orthographic ? "orthographic" : "perspective";
            const float side = orthographic ? 6.0f : 5.0f;
            for (const Vector3f& caster : {Vector3f(side, side, -6.0f), Vector3f(-side, side, -7.0f), Vector3f(side, -side, -8.0f)})
                for (int i = 0; i < volume.planeCount; ++i)
                    EXPECT_GE(volume.planes[i].GetDistanceToPoint(eye + caster), 0.0f)
                        << what << " from " << eye.x << " plane " << i << " at " << caster.x << ", " << caster.y;
            bool outside = false;
            for (int i = 0; i < volume.planeCount; ++i)
                outside = outside || volume.planes[i].GetDistanceToPoint(eye + Vector3f(0, 0, -40.0f)) < 0.0f;
            EXPECT_TRUE(outside) << what << " from " << eye.x;
        }
}

// A sun running along a frustum edge gives that edge no plane: it is passed over, and the planes after it
// are still made, so the volume lacks that one plane alone next to a sun turned clearly off the edge.
TEST(ShadowCullingTest, AnEdgeAlongTheSunIsPassedOverAndTheRestOfTheVolumeStays)
{
    Plane planes[6];
    Matrix4x4f clipToWorld;
    MakeFrustum(planes, clipToWorld);
    const bool none[6] = {false, false, false, false, false, false};
    const Vector3f left = planes[kShadowPlaneLeft].GetNormal(), bottom = planes[kShadowPlaneBottom].GetNormal();
    Vector3f edge = Normalize(Cross(left, bottom));
    if (edge.z > 0.0f)
        edge = -edge;
    // Tilted so that the left plane faces the sun and the bottom one does not: the edge between them counts.
    const auto sunTilted = [&](float by) { return Normalize(edge - left * by + bottom * by); };
    ShadowCasterCull along, off;
    CalculateShadowCasterCull(planes, clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kLightDirectional, sunTilted(1e-5f),
                              along, none);
    CalculateShadowCasterCull(planes, clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kLightDirectional, sunTilted(0.02f),
                              off, none);
    ASSERT_LT(Dot(left, sunTilted(1e-5f)), 0.0f);
    ASSERT_GT(Dot(bottom, sunTilted(1e-5f)), 0.0f);
    EXPECT_EQ(off.planeCount - 1, along.planeCount);
}

// A point light outside one frustum side: that side faces away and gives no plane, but its edges with the
// sides that face the light do, so a caster beside the light whose shadow passes by the view is left out
// while one whose shadow falls into it is kept.
TEST(ShadowCullingTest, ALightOutsideASideBoundsTheVolumeByThatSidesEdges)
{
    Plane planes[6];
    Matrix4x4f clipToWorld;
    MakeFrustum(planes, clipToWorld);
    const bool none[6] = {false, false, false, false, false, false};
    const struct
    {
        Vector3f light, kept, passing;
    } cases[] = {
        {Vector3f(-20, 0, -5), Vector3f(-10, 1, -5), Vector3f(-10, 4, -5)}, // beyond the left side
        {Vector3f(0, 20, -5), Vector3f(1, 10, -5), Vector3f(4, 10, -5)},    // beyond the top
    };
    for (const auto& c : cases)
    {
        ShadowCasterCull volume;
        CalculateShadowCasterCull(planes, clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kLightPoint, c.light, volume,
                                  none);
        bool keptInside = true, passingOutside = false;
        for (int i = 0; i < volume.planeCount; ++i)
        {
            keptInside = keptInside && volume.planes[i].GetDistanceToPoint(c.kept) >= 0.0f;
            passingOutside = passingOutside || volume.planes[i].GetDistanceToPoint(c.passing) < 0.0f;
        }
        EXPECT_TRUE(keptInside) << c.light.x << ", " << c.light.y;
        EXPECT_TRUE(passingOutside) << c.light.x << ", " << c.light.y;
    }
}

// Under a slanted sun the caster volume of an orthographic view (a box from z = -1 to -10) is bounded
// along the box's silhouette edge between the top and the right side by the plane through that edge and
// the sun: a caster whose shadow passes just beside the far half of the edge is culled, one whose shadow
// falls just inside it is kept.
TEST(ShadowCullingTest, ACasterJustBesideASilhouetteEdgeIsCulledAndOneJustInsideKept)
{
    Matrix4x4f projection;
    projection.SetOrtho(-4.0f, 4.0f, -4.0f, 4.0f, 1.0f, 10.0f);
    Plane planes[6];
    ExtractProjectionPlanes(projection, planes);
    Matrix4x4f clipToWorld = projection;
    clipToWorld.Invert_Full();
    const bool none[6] = {false, false, false, false, false, false};
    const Vector3f sun = Normalize(Vector3f(0.3f, -1.0f, -0.2f));
    ShadowCasterCull volume;
    CalculateShadowCasterCull(planes, clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kLightDirectional, sun, volume, none);
    ASSERT_GT(volume.planeCount, 0);
    // Away from the box across the plane through the edge (along z) and the sun.
    const Vector3f away = Normalize(Cross(Vector3f(0, 0, 1), sun));
    ASSERT_GT(Dot(away, Vector3f(1, 1, 0)), 0.0f);
    const struct
    {
        float depth, offset;
        bool kept;
    } cases[] = {{-9.0f, -0.1f, true}, {-9.0f, 0.1f, false}, {-6.0f, -0.1f, true}, {-6.0f, 0.1f, false}};
    for (const auto& c : cases)
    {
        // Two units up the sun's rays from where its shadow passes the edge.
        const Vector3f caster = Vector3f(4.0f, 4.0f, c.depth) + away * c.offset - sun * 2.0f;
        bool inside = true;
        for (int i = 0; i < volume.planeCount; ++i)
            inside = inside && volume.planes[i].GetDistanceToPoint(caster) >= 0.0f;
        EXPECT_EQ(c.kept, inside) << "depth " << c.depth << " offset " << c.offset;
    }
}

TEST(ShadowCullingTest, SphereOffsetSplitsMapSizesAndLayout)
{
    EXPECT_FLOAT_EQ(0.4f, CalculateShadowSphereOffset(0.0f));
    EXPECT_FLOAT_EQ(0.4f * (1.0f - 60.0f / 180.0f), CalculateShadowSphereOffset(60.0f));
    EXPECT_FLOAT_EQ(0.0f, CalculateShadowSphereOffset(190.0f));

    float d[5], p[5];
    CalculatePSSMDistances(0.3f, 150.3f, 4, d, p);
    const float expected[5] = {0.3f, 10.3f, 30.3f, 70.3f, 150.3f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(expected[i], d[i], 1e-4f) << i;

    struct SizeCase
    {
        int type;
        float pixels;
        int shift;
        float memory;
        int expected;
    } cases[] = {
        {kLightSpot, 100, 0, 1024, 256},  {kLightSpot, 100, 3, 1024, 32}, {kLightPoint, 10, 0, 1024, 16},
        {kLightDirectional, 0, 0, 1024, 4096}, {kLightDirectional, 0, 0, 256, 2048}, {3, 10, 0, 1024, 128},
    };
    for (const SizeCase& c : cases)
        EXPECT_EQ(c.expected, CalculateShadowMapSize(c.type, 1024, 768, c.pixels, c.shift, c.memory, 8192, 8192))
            << c.type << " " << c.pixels << " " << c.shift;

    int columns, rows;
    GetShadowCascadeLayout(2, columns, rows);
    EXPECT_EQ(2, columns);
    EXPECT_EQ(1, rows);
    GetShadowCascadeLayout(4, columns, rows);
    EXPECT_EQ(2, columns);
    EXPECT_EQ(2, rows);

    ShadowCameraData data;
    data.shadowDistance = 150.3f;
    CalculateShadowSplits(data, kLightDirectional, true, true, 4, 0.3f);
    EXPECT_EQ(1, data.splitCount) << "orthographic";
    CalculateShadowSplits(data, kLightDirectional, false, false, 4, 0.3f);
    EXPECT_EQ(1, data.splitCount) << "no screen-space collection";
    CalculateShadowSplits(data, kLightDirectional, false, true, 4, 0.3f);
    EXPECT_EQ(4, data.splitCount);
}

// The split distances and shares of the view each cascade count gets from near 1 to a shadow distance of 31;
// the splits past the count run on by a tenth each. A light other than the sun, or an orthographic view, has
// one split from the near plane to the shadow distance and nothing past it.
TEST(ShadowCullingTest, SplitDistancesAndSharesForEachCascadeCount)
{
    const struct Case
    {
        int type;
        bool orthographic;
        int cascades, count;
        float distances[5], shares[5];
    } cases[] = {
        {kLightDirectional, false, 1, 1, {1, 31, 34.1f, 37.51f, 41.261f}, {0, 1, 1.1f, 1.21f, 1.331f}},
        {kLightDirectional, false, 2, 2, {1, 11, 31, 34.1f, 37.51f}, {0, 1.0f / 3.0f, 1, 1.1f, 1.21f}},
        {kLightDirectional, false, 3, 2, {1, 11, 31, 34.1f, 37.51f}, {0, 1.0f / 3.0f, 1, 1.1f, 1.21f}},
        {kLightDirectional, false, 4, 4, {1, 3, 7, 15, 31}, {0, 1.0f / 15.0f, 3.0f / 15.0f, 7.0f / 15.0f, 1}},
        {kLightDirectional, true, 4, 1, {1, 31, 0, 0, 0}, {0, 1, 0, 0, 0}},
        {kLightSpot, false, 4, 1, {1, 31, 0, 0, 0}, {0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        ShadowCameraData data;
        for (int i = 0; i < 5; ++i)
            data.splitDistances[i] = data.splitPercentages[i] = 99.0f;
        data.shadowDistance = 31.0f;
        CalculateShadowSplits(data, c.type, c.orthographic, true, c.cascades, 1.0f);
        EXPECT_EQ(c.count, data.splitCount) << c.type << " " << c.cascades;
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(c.distances[i], data.splitDistances[i], 1e-4f) << c.type << " " << c.cascades << " split " << i;
            EXPECT_NEAR(c.shares[i], data.splitPercentages[i], 1e-5f) << c.type << " " << c.cascades << " share " << i;
        }
    }
}

TEST(ShadowCullingTest, KeywordTableBlurFactorAndSoftSwitch)
{
    LightingServices* previous = &GetLightingServices();
    QualityServices services;
    SetLightingServices(&services);
    const GraphicsCaps saved = gGraphicsCaps;
    EXPECT_FLOAT_EQ(1.0f, CalculateShadowBlurScreenFactor(640, 480));
    EXPECT_FLOAT_EQ(2.0f, CalculateShadowBlurScreenFactor(1280, 960));

    struct KeywordCase
    {
        int type;
        int shadowType;
        bool native;
        bool splitSpheres;
        bool cube;
    } cases[] = {
        {kLightPoint, 1, false, false, true},       {kLightSpot, 1, true, false, false},
        {kLightDirectional, 1, true, true, false},  {kLightDirectional, 0, true, false, false},
    };
    gGraphicsCaps.hasNativeShadowMap = true;
    gGraphicsCaps.forwardShadowFlag = false;
    for (const KeywordCase& c : cases)
    {
        SetShadowsKeywords(c.type, c.shadowType, false, true);
        EXPECT_EQ(c.native, KeywordOn("SHADOWS_NATIVE")) << c.type;
        EXPECT_EQ(c.splitSpheres, KeywordOn("SHADOWS_SPLIT_SPHERES")) << c.type;
        EXPECT_EQ(c.cube, KeywordOn("SHADOWS_CUBE")) << c.type;
        EXPECT_FALSE(KeywordOn("SHADOWS_OFF"));
    }
    SetNoShadowsKeywords();
    EXPECT_TRUE(KeywordOn("SHADOWS_OFF"));
    EXPECT_FALSE(KeywordOn("SHADOWS_DEPTH"));

    gGraphicsCaps.softShadowFlag = false;
    EXPECT_TRUE(GetSoftShadowsEnabled());
    services.distance = 0.0f;
    EXPECT_FALSE(GetSoftShadowsEnabled());
    // Soft shadows take the quality level's soft setting (2); hard ones (1) stay hard.
    services.distance = 50.0f;
    const struct SoftCase
    {
        int shadows;
        bool soft;
    } softCases[] = {{1, false}, {2, true}};
    for (const SoftCase& c : softCases)
    {
        services.shadows = c.shadows;
        EXPECT_EQ(c.soft, GetSoftShadowsEnabled()) << c.shadows;
    }
    gGraphicsCaps = saved;
    SetNoShadowsKeywords();
    SetLightingServices(previous);
}

// Every shadow keyword for each light kind, shadow type, collection path, soft switch and device flag: the
// whole set is checked, so a keyword left on from the case before shows too.
TEST(ShadowCullingTest, EachLightKindPathAndDeviceFlagSetsExactlyItsShadowKeywords)
{
    LightingServices* previous = &GetLightingServices();
    QualityServices services;
    SetLightingServices(&services);
    const GraphicsCaps saved = gGraphicsCaps;
    enum
    {
        D = 1,
        S = 2,
        C = 4,
        Soft = 8,
        Split = 16,
        N = 32
    };
    const struct
    {
        int type, shadowType;
        bool screen, soft, native, forwardFlag, keywordFlag;
        int projection, expected;
    } cases[] = {
        // The sun collected into screen space: native only where the device samples it outside collection.
        {kLightDirectional, 2, true, true, true, false, false, 1, S | Soft | Split | N},
        {kLightDirectional, 2, true, true, true, true, false, 1, S | Soft | Split},
        {kLightDirectional, 1, true, true, false, false, false, 0, S},
        // Soft needs both the soft shadow type and the switch.
        {kLightDirectional, 2, true, false, false, false, false, 0, S},
        {kLightDirectional, 1, false, true, false, false, false, 1, D | Split},
        // A spot light reads its map directly; the keyword flag takes native away from spots alone.
        {kLightSpot, 2, false, true, true, false, false, 1, D | Soft | N},
        {kLightSpot, 1, false, false, true, false, true, 1, D},
        {kLightDirectional, 1, false, false, true, false, true, 0, D | N},
        // A point light reads its cube map, never native.
        {kLightPoint, 2, false, true, true, false, false, 1, C | Soft},
        {kLightPoint, 0, false, false, true, false, false, 1, C},
    };
    const char* names[] = {"SHADOWS_DEPTH", "SHADOWS_SCREEN", "SHADOWS_CUBE", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES",
                           "SHADOWS_NATIVE"};
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const auto& c = cases[i];
        gGraphicsCaps.hasNativeShadowMap = c.native;
        gGraphicsCaps.forwardShadowFlag = c.forwardFlag;
        gGraphicsCaps.shadowKeywordFlag = c.keywordFlag;
        services.projection = c.projection;
        // Every keyword on first, so that one the call leaves alone shows up.
        for (int k = keywords::kShadowsOff; k <= keywords::kShadowsNative; ++k)
            g_ShaderKeywords.Enable(k);
        SetShadowsKeywords(c.type, c.shadowType, c.screen, c.soft);
        EXPECT_FALSE(KeywordOn("SHADOWS_OFF")) << "case " << i;
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ((c.expected & (1 << k)) != 0, KeywordOn(names[k])) << "case " << i << " " << names[k];
    }
    SetNoShadowsKeywords();
    EXPECT_TRUE(KeywordOn("SHADOWS_OFF"));
    for (const char* name : names)
        EXPECT_FALSE(KeywordOn(name)) << name;
    gGraphicsCaps = saved;
    SetLightingServices(previous);
}

// Shadows need shader model 2.0, render textures and cube maps, a native depth texture and render textures
// of any size: without any one of them there are none.
TEST(ShadowCullingTest, ThePlatformSupportsShadowsOnlyWithEveryCapabilityTheyNeed)
{
    const GraphicsCaps saved = gGraphicsCaps;
    const auto capable = [] {
        gGraphicsCaps.shaderCaps = 20;
        gGraphicsCaps.hasRenderToTexture = gGraphicsCaps.hasRenderToCubemap = true;
        gGraphicsCaps.hasNativeDepthTexture = true;
        gGraphicsCaps.npotRT = 1;
    };
    capable();
    EXPECT_TRUE(CheckPlatformSupportsShadows());
    gGraphicsCaps.npotRT = 2;
    EXPECT_TRUE(CheckPlatformSupportsShadows());
    const std::pair<const char*, void (*)()> missing[] = {
        {"shader model 1.9", [] { gGraphicsCaps.shaderCaps = 19; }},
        {"no render textures", [] { gGraphicsCaps.hasRenderToTexture = false; }},
        {"no render cube maps", [] { gGraphicsCaps.hasRenderToCubemap = false; }},
        {"no native depth texture", [] { gGraphicsCaps.hasNativeDepthTexture = false; }},
        {"power-of-two render textures only", [] { gGraphicsCaps.npotRT = 0; }},
    };
    for (const auto& [what, take] : missing)
    {
        capable();
        take();
        EXPECT_FALSE(CheckPlatformSupportsShadows()) << what;
    }
    gGraphicsCaps = saved;
}

TEST(ShadowCullingTest, ShadowRangeByTheSphereOrTheFarPlane)
{
    ShadowCullData data = ShadowCullData();
    data.useSphere = true;
    data.sphereCentre = Vector3f(0, 0, 0);
    data.sphereRadius = 5.0f;
    data.sphereRadiusSquared = 25.0f;
    // A box reaching into the sphere counts although its centre lies outside.
    EXPECT_TRUE(IsObjectWithinShadowRange(data, AABB(Vector3f(5.4f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f))));
    EXPECT_FALSE(IsObjectWithinShadowRange(data, AABB(Vector3f(5.6f, 0, 0), Vector3f(0.5f, 0.5f, 0.5f))));
    // A point-sized box counts only strictly inside: on the sphere it is out.
    EXPECT_TRUE(IsObjectWithinShadowRange(data, AABB(Vector3f(4.999f, 0, 0), Vector3f(0, 0, 0))));
    EXPECT_FALSE(IsObjectWithinShadowRange(data, AABB(Vector3f(0, 5.0f, 0), Vector3f(0, 0, 0))));
    data.useSphere = false;
    data.shadowFrustumPlanes[kShadowPlaneFar] = Plane(Vector3f(0, 0, -1), 10.0f);
    EXPECT_TRUE(IsObjectWithinShadowRange(data, AABB(Vector3f(0, 0, 10.4f), Vector3f(0.5f, 0.5f, 0.5f))));
    EXPECT_FALSE(IsObjectWithinShadowRange(data, AABB(Vector3f(0, 0, 10.6f), Vector3f(0.5f, 0.5f, 0.5f))));
}

// A point light lying on a side plane and beyond the next side in the ring: the side it lies on gives no
// silhouette edge with that next side (the two cannot make a plane through the light), so the volume has one
// edge plane fewer than for the light moved clearly inside that side.
TEST(ShadowCullingTest, ALightOnASidePlaneMakesNoEdgeOfThatSide)
{
    Plane planes[6];
    Matrix4x4f clipToWorld;
    MakeFrustum(planes, clipToWorld);
    const bool none[6] = {false, false, false, false, false, false};
    // On the left plane (x = z) and far above the top one.
    const Vector3f on(-5.0f, 8.0f, -5.0f), inside(-4.5f, 8.0f, -5.0f);
    ASSERT_NEAR(0.0f, planes[kShadowPlaneLeft].GetDistanceToPoint(on), 1e-4f);
    ASSERT_LT(planes[kShadowPlaneTop].GetDistanceToPoint(on), -0.01f);
    ShadowCasterCull onSide, insideSide;
    CalculateShadowCasterCull(planes, clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kLightPoint, on, onSide, none);
    CalculateShadowCasterCull(planes, clipToWorld, Vector3f(0, 0, 0), 1.0f, 1.0f, kLightPoint, inside, insideSide, none);
    EXPECT_EQ(insideSide.planeCount - 1, onSide.planeCount);
}
