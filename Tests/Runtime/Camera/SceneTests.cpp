// The scene registry, scene culling and the renderer base: node bookkeeping, deferred removals,
// visibility notices, frustum and node tests, the lightmap slot and the viewport helpers.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/OcclusionKit/OcclusionData.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/LocalAABB.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Camera/ViewportUtility.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Runtime/Camera/CameraFixture.h"
#include "Tests/Runtime/Camera/PictureScene.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A renderer of its own: fixed bounds and layer, and a log of its notices.
class TestRenderer : public BaseRenderer
{
public:
    TestRenderer(const char* name, const Vector3f& center, int layer = 0)
        : BaseRenderer(kRendererMesh), m_Name(name), m_Center(center), m_Layer(layer)
    {
    }
    void Render(int, const ChannelAssigns&) override {}
    void UpdateTransformInfo() override
    {
        m_TransformInfo.worldMatrix.SetIdentity();
        m_TransformInfo.worldAABB = AABB(m_Center, Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.localAABB = m_TransformInfo.worldAABB;
        ++updates;
    }
    int GetLayer() const override { return m_Layer; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Velto::Material> GetMaterial(int) const override { return PPtr<Velto::Material>(); }
    void RendererBecameVisible() override
    {
        BaseRenderer::RendererBecameVisible();
        log.push_back(m_Name + ":visible");
        if (onVisible)
            onVisible(*this);
    }
    void RendererBecameInvisible() override
    {
        BaseRenderer::RendererBecameInvisible();
        log.push_back(m_Name + ":invisible");
        if (onInvisible)
            onInvisible(*this);
    }
    void NotifySceneHandleChange(int handle) override { this->handle = handle; }
    void Move(const Vector3f& center)
    {
        m_Center = center;
        m_BoundsDirty = true;
    }

    static std::vector<std::string> log;
    int handle = -1;
    int updates = 0;
    void (*onVisible)(TestRenderer&) = nullptr;
    void (*onInvisible)(TestRenderer&) = nullptr;
    Velto::Scene* scene = nullptr;

private:
    std::string m_Name;
    Vector3f m_Center;
    int m_Layer;
};
std::vector<std::string> TestRenderer::log;

// Culling inputs over the scene: a box frustum from -10 to 10 on every axis, all layers.
struct Culling
{
    explicit Culling(Velto::Scene& scene)
    {
        const Vector3f normals[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                     Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(0, 0, -1)};
        for (int i = 0; i < 6; ++i)
            parameters.cullingPlanes[i] = Plane(normals[i], 10.0f);
        parameters.cullingPlaneCount = 6;
        parameters.cullingMask = 0xFFFFFFFFu;
        parameters.renderers[kStaticRenderers] = {scene.GetStaticBoundingBoxes(), scene.GetStaticSceneNodes(),
                                                  size_t(scene.GetStaticObjectCount())};
        parameters.renderers[kDynamicRenderers] = {scene.GetDynamicBoundingBoxes(), scene.GetDynamicSceneNodes(),
                                                   size_t(scene.GetDynamicObjectCount())};
        CreateCullingOutput(parameters.renderers, output);
    }
    ~Culling() { DestroyCullingOutput(output); }
    std::vector<int> Cull()
    {
        CullSceneWithoutUmbra(parameters, output);
        const IndexList& list = output.visible[kDynamicRenderers];
        return std::vector<int>(list.indices, list.indices + list.size);
    }

    SceneCullingParameters parameters;
    CullingOutput output;
};

class SceneTest : public ::testing::Test
{
protected:
    void SetUp() override { TestRenderer::log.clear(); }
    void TearDown() override { TestRenderer::log.clear(); }

    int Add(TestRenderer& r)
    {
        r.handle = scene.AddRenderer(r);
        r.scene = &scene;
        return r.handle;
    }
    // One frame of one camera seeing everything in the frustum.
    void CameraFrame()
    {
        scene.BeginCameraRender();
        scene.RecalculateDirtyBounds();
        Culling culling(scene);
        culling.Cull();
        scene.NotifyVisible(culling.output);
        scene.EndCameraRender();
    }

    Velto::Scene scene;
};
} // namespace

TEST_F(SceneTest, RemovingMovesTheLastNodeAndReportsBadHandles)
{
    TestRenderer a("a", Vector3f(0, 0, 0)), b("b", Vector3f(1, 0, 0)), c("c", Vector3f(2, 0, 0));
    EXPECT_EQ(0, Add(a));
    EXPECT_EQ(1, Add(b));
    EXPECT_EQ(2, Add(c));
    EXPECT_EQ(0, scene.GetStaticObjectCount());
    EXPECT_EQ(3, scene.GetDynamicObjectCount());

    EXPECT_EQ(&a, scene.RemoveRenderer(0));
    EXPECT_EQ(0, c.handle); // the last node moved into the hole and learnt its index
    EXPECT_EQ(&c, scene.GetRendererNode(0).renderer);
    EXPECT_EQ(2, scene.GetNodeCount());
    EXPECT_EQ(&b, scene.RemoveRenderer(1)); // the last node: the arrays only shorten
    EXPECT_EQ(1, scene.GetNodeCount());

    LogCapture capture;
    EXPECT_EQ(nullptr, scene.RemoveRenderer(1)); // equal to the node count
    EXPECT_EQ(nullptr, scene.RemoveRenderer(-1));
    EXPECT_EQ(2u, capture.CountContaining("Invalid SceneHandle"));
    EXPECT_EQ(1, scene.GetNodeCount());
}

TEST_F(SceneTest, OneBecameVisiblePerFrameAndInvisibleTwoFramesLater)
{
    TestRenderer a("a", Vector3f(0, 0, 0));
    Add(a);
    // Two cameras in frame 1: one notice.
    scene.NotifyInvisible();
    CameraFrame();
    CameraFrame();
    EXPECT_EQ(std::vector<std::string>{"a:visible"}, TestRenderer::log);
    EXPECT_TRUE(a.IsVisibleInScene());
    // Seen in frame 2 as well: no notice.
    scene.NotifyInvisible();
    CameraFrame();
    EXPECT_EQ(1u, TestRenderer::log.size());
    // Frame 3 does not see it (moved away); frame 3's start still counts frame 2's sighting.
    a.Move(Vector3f(50, 0, 0));
    scene.SetDirtyAABB(a.handle);
    scene.NotifyInvisible();
    CameraFrame();
    EXPECT_EQ(1u, TestRenderer::log.size());
    // Start of frame 4: the notice.
    scene.NotifyInvisible();
    EXPECT_EQ((std::vector<std::string>{"a:visible", "a:invisible"}), TestRenderer::log);
    EXPECT_FALSE(a.IsVisibleInScene());
}

TEST_F(SceneTest, RemovalInsideVisibleNoticeIsDeferredAndSkippedByLaterCameras)
{
    TestRenderer a("a", Vector3f(0, 0, 0)), b("b", Vector3f(1, 0, 0)), c("c", Vector3f(2, 0, 0));
    Add(a);
    Add(b);
    Add(c);
    // a removes itself and c when it becomes visible; additions are refused meanwhile.
    a.onVisible = [](TestRenderer& self) {
        EXPECT_EQ(-1, self.scene->AddRenderer(self));
        self.scene->RemoveRenderer(0);
        self.scene->RemoveRenderer(2);
    };
    scene.NotifyInvisible();
    scene.RecalculateDirtyBounds();
    {
        Culling culling(scene);
        culling.Cull();
        scene.NotifyVisible(culling.output);
        EXPECT_TRUE(scene.GetRendererNode(0).pendingRemoval);
        // A pending node has forgotten its renderer, so nothing calls into it; a later camera skips it.
        EXPECT_EQ(nullptr, scene.GetRendererNode(0).renderer);
        Culling second(scene);
        EXPECT_EQ(std::vector<int>{1}, second.Cull());
    }
    scene.EndCameraRender();
    ASSERT_EQ(1, scene.GetNodeCount());
    EXPECT_EQ(&b, scene.GetRendererNode(0).renderer);
    EXPECT_EQ(0, b.handle);
}

TEST_F(SceneTest, InvisibleNoticeSurvivesHandlersThatRemoveOtherRenderers)
{
    TestRenderer a("a", Vector3f(0, 0, 0)), b("b", Vector3f(1, 0, 0)), c("c", Vector3f(2, 0, 0));
    Add(a);
    Add(b);
    Add(c);
    scene.NotifyInvisible();
    CameraFrame();
    scene.NotifyInvisible();
    // Nobody is seen in this frame; at the next start a's handler takes b and c out of the scene.
    for (TestRenderer* r : {&a, &b, &c})
    {
        r->Move(Vector3f(50, 0, 0));
        scene.SetDirtyAABB(r->handle);
    }
    CameraFrame();
    TestRenderer::log.clear();
    a.onInvisible = [](TestRenderer& self) {
        self.scene->RemoveRenderer(2);
        self.scene->RemoveRenderer(1);
    };
    scene.NotifyInvisible();
    EXPECT_EQ(std::vector<std::string>{"a:invisible"}, TestRenderer::log);
    EXPECT_EQ(1, scene.GetNodeCount());
}

TEST_F(SceneTest, DirtyBoundsAreRefreshedOncePerCull)
{
    TestRenderer a("a", Vector3f(0, 0, 0));
    Add(a);
    const int updates = a.updates;
    a.Move(Vector3f(30, 0, 0));
    scene.SetDirtyAABB(a.handle);
    scene.SetDirtyAABB(a.handle);
    scene.RecalculateDirtyBounds();
    scene.RecalculateDirtyBounds();
    EXPECT_EQ(updates + 1, a.updates);
    EXPECT_FLOAT_EQ(30.0f, scene.GetRendererAABB(0).GetCenter().x);
    Culling culling(scene);
    EXPECT_TRUE(culling.Cull().empty());
}

// A lone renderer in the frustum still meets the node tests: on a layer the mask leaves out it is culled.
TEST_F(SceneTest, ALoneRendererOnAMaskedOutLayerIsCulled)
{
    TestRenderer lone("lone", Vector3f(0, 0, 0), 4);
    Add(lone);
    Culling culling(scene);
    EXPECT_EQ(std::vector<int>{0}, culling.Cull());
    culling.parameters.cullingMask = ~(1u << 4);
    EXPECT_EQ(std::vector<int>{}, culling.Cull());
}

TEST_F(SceneTest, NodeTestsLayerMaskLodAndLayerDistances)
{
    TestRenderer near("near", Vector3f(0, 0, 0), 3), far("far", Vector3f(0, 0, 9.5f), 3), other("other", Vector3f(0, 0, 0), 4);
    Add(near);
    Add(far);
    Add(other);
    Culling culling(scene);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), culling.Cull());

    culling.parameters.cullingMask = 1u << 3;
    EXPECT_EQ((std::vector<int>{0, 1}), culling.Cull());

    // Spherical: distance 0 never culls; 9 culls the node whose centre lies 9.5 away though its box reaches 9.
    culling.parameters.layerCull = kLayerCullSpherical;
    EXPECT_EQ((std::vector<int>{0, 1}), culling.Cull());
    culling.parameters.layerFarCullDistances[3] = 9.0f;
    EXPECT_EQ((std::vector<int>{0}), culling.Cull());
    culling.parameters.layerFarCullDistances[3] = 9.5f; // the centre exactly at the distance is kept
    EXPECT_EQ((std::vector<int>{0, 1}), culling.Cull());

    // Planar: the far plane's normal at the layer distance.
    culling.parameters.layerCull = kLayerCullPlanar;
    culling.parameters.layerFarCullDistances[3] = 5.0f;
    EXPECT_EQ((std::vector<int>{0}), culling.Cull());
    culling.parameters.layerFarCullDistances[3] = 9.2f; // the box reaches to z = 9
    EXPECT_EQ((std::vector<int>{0, 1}), culling.Cull());

    // LOD masks: a node with mask 2 is drawn while bit 1 of its group's byte is set.
    culling.parameters.layerCull = kLayerCullNone;
    scene.GetRendererNode(0).lodGroupIndex = 1;
    scene.GetRendererNode(0).lodLevelMask = 2;
    uint8_t masks[2] = {0xFF, 1};
    culling.parameters.lodMasks = masks;
    culling.parameters.lodGroupCount = 2;
    EXPECT_EQ((std::vector<int>{1}), culling.Cull());
    masks[1] = 2;
    EXPECT_EQ((std::vector<int>{0, 1}), culling.Cull());
}

// The frustum pass tests every plane of a box at once where the processor allows; it must keep exactly the
// boxes the plane-by-plane test keeps, for tilted planes, boxes grazing a plane, huge, infinite and NaN
// boxes, and any plane count (past eight planes the pass goes plane by plane).
TEST(SceneCullingTest, FrustumPassKeepsExactlyTheBoxesThePlaneByPlaneTestKeeps)
{
    uint32_t seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24) * 2.0f - 1.0f; // [-1, 1)
    };
    Plane planes[CullingParameters::kMaxCullingPlanes];
    for (Plane& plane : planes)
    {
        const Vector3f n(next(), next(), next());
        plane = Plane(n / Magnitude(n), 4.0f + 3.0f * next());
    }
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<AABB> boxes = {
        AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0)),       AABB(Vector3f(1e30f, 0, 0), Vector3f(1, 1, 1)),
        AABB(Vector3f(0, 0, 0), Vector3f(1e30f, 1e30f, 1e30f)), AABB(Vector3f(inf, 0, 0), Vector3f(1, 1, 1)),
        AABB(Vector3f(-inf, 0, 0), Vector3f(1, 1, 1)),     AABB(Vector3f(nan, 0, 0), Vector3f(1, 1, 1)),
        AABB(Vector3f(0, 0, 0), Vector3f(nan, 1, 1)),      AABB(Vector3f(0, 0, 0), Vector3f(inf, 0, 0)),
    };
    // Boxes grazing each plane from behind: the centre a hair past the box's reach.
    for (int p = 0; p < 4; ++p)
    {
        const Vector3f n = planes[p].GetNormal();
        const Vector3f extent(0.5f, 0.25f, 1.0f);
        const float reach = std::fabs(n.x) * extent.x + std::fabs(n.y) * extent.y + std::fabs(n.z) * extent.z;
        for (float past : {-1e-6f, 0.0f, 1e-6f})
            boxes.push_back(AABB(n * -(planes[p].m_Distance + reach + past), extent));
    }
    for (int i = 0; i < 2000; ++i)
        boxes.push_back(AABB(Vector3f(9 * next(), 9 * next(), 9 * next()),
                             Vector3f(2 * std::fabs(next()), 2 * std::fabs(next()), 2 * std::fabs(next()))));
    TestRenderer renderer("r", Vector3f(0, 0, 0));
    std::vector<SceneNode> nodes(boxes.size());
    for (SceneNode& node : nodes)
        node.renderer = &renderer;

    for (int count : {0, 1, 3, 6, 8, 9, 10})
    {
        SceneCullingParameters parameters;
        for (int p = 0; p < count; ++p)
            parameters.cullingPlanes[p] = planes[p];
        parameters.cullingPlaneCount = count;
        parameters.cullingMask = 0xFFFFFFFFu;
        parameters.renderers[kDynamicRenderers] = {boxes.data(), nodes.data(), boxes.size()};
        CullingOutput output;
        CreateCullingOutput(parameters.renderers, output);
        CullSceneWithoutUmbra(parameters, output);
        std::vector<int> expected;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (IntersectAABBPlaneBounds(boxes[i], planes, count))
                expected.push_back(int(i));
        const IndexList& list = output.visible[kDynamicRenderers];
        EXPECT_EQ(expected, std::vector<int>(list.indices, list.indices + list.size)) << count << " planes";
        if (count > 0) // the planes keep some boxes and drop others
        {
            EXPECT_LT(expected.size(), boxes.size()) << count << " planes";
        }
        EXPECT_GT(expected.size(), 0u) << count << " planes";
        DestroyCullingOutput(output);
    }
}

TEST_F(SceneTest, WillRenderCacheCopiesPlacementAfterRefresh)
{
    TestRenderer a("a", Vector3f(4, 0, 0));
    dynamic_array<VisibleNode> nodes;
    VisibleNode& node = nodes.push_back();
    node = VisibleNode();
    node.renderer = &a;
    CacheTransformInfo(nodes);
    EXPECT_FLOAT_EQ(4.0f, nodes[0].worldAABB.GetCenter().x);
    EXPECT_FALSE(a.IsBoundsDirty());
    EXPECT_FALSE(a.IsTransformDirty());
}

// The LOD manager is made again on first use after a clean-up, and then kept.
TEST(LODGroupManagerRegistryTest, TheManagerIsMadeOnFirstUseAfterACleanup)
{
    CleanupLODGroupManager();
    EXPECT_EQ(nullptr, GetLODGroupManagerPtr());
    LODGroupManager& made = GetLODGroupManager();
    ASSERT_NE(nullptr, GetLODGroupManagerPtr());
    EXPECT_EQ(&made, GetLODGroupManagerPtr());
    EXPECT_EQ(&made, &GetLODGroupManager());
}

// The masks and fades end at the last group: nothing past them is written.
TEST(LODDistanceTest, NothingIsWrittenPastTheLastGroup)
{
    LODGroupManager manager;
    manager.SetLODBias(2.0f);
    LODSelectionData group;
    group.worldReferencePoint = Vector3f(0, 0, 5);
    group.maxDistanceSqr = 1e6f;
    group.lodCount = 1;
    group.lodDistances[0] = 10.0f;
    manager.AddLODGroup(group);
    CullingParameters parameters;
    parameters.lodFieldOfView = 90.0f;
    dynamic_array<uint8_t> masks;
    dynamic_array<float> fades;
    masks.resize_initialized(8, 0xAB);
    fades.resize_initialized(8, -3.0f);
    manager.CalculateLODMasks(parameters, masks, fades);
    ASSERT_EQ(2u, masks.size());
    EXPECT_EQ(1, masks[1]);
    EXPECT_EQ(0xAB, masks.data()[2]);
    EXPECT_EQ(-3.0f, fades.data()[2]);
}

// A new renderer has not been seen, casts and receives shadows, has no lightmap, no property block and no
// forward need, and refreshes its placement on first use.
TEST(BaseRendererTest, ANewRendererStartsUnseenWithShadowsAndDirtyPlacement)
{
    TestRenderer r("r", Vector3f(1, 2, 3));
    EXPECT_EQ(kRendererMesh, r.GetRendererType());
    EXPECT_FALSE(r.IsVisibleInScene());
    EXPECT_TRUE(r.GetCastShadows());
    EXPECT_TRUE(r.GetReceiveShadows());
    EXPECT_FALSE(r.GetNeedsForward());
    EXPECT_EQ(nullptr, r.GetCustomProperties());
    EXPECT_EQ(-1, r.GetLightmapIndexInt());
    EXPECT_TRUE(r.IsTransformDirty());
    EXPECT_TRUE(r.IsBoundsDirty());
    EXPECT_FLOAT_EQ(2.0f, r.GetUpdatedTransformInfo().worldAABB.GetCenter().y);
    EXPECT_EQ(1, r.updates);
    r.GetUpdatedTransformInfo();
    EXPECT_EQ(1, r.updates);
}

// The level is chosen by the group's distance from the camera's LOD position, scaled by the field of view
// and the bias: switch distances 10, 20, 30, 40.
TEST(LODDistanceTest, TheDistanceIsMeasuredFromTheCameraAndScaledByViewAndBias)
{
    struct Case
    {
        Vector3f camera, group;
        float fieldOfView, bias;
        uint8_t mask;
    };
    const Case cases[] = {
        {Vector3f(0, 0, 10), Vector3f(0, 0, 25), 90.0f, 2.0f, 2},   // 15 away: level 1
        {Vector3f(0, 0, -10), Vector3f(0, 0, 25), 90.0f, 2.0f, 8},  // 35 away: level 3
        {Vector3f(3, 4, 0), Vector3f(0, 0, 0), 90.0f, 2.0f, 1},     // 5 away: level 0
        {Vector3f(0, 0, 0), Vector3f(0, 0, 12), 90.0f, 1.0f, 4},    // 12 at twice the scale: level 2
        {Vector3f(0, 0, 0), Vector3f(0, 0, 12), 90.0f, 4.0f, 1},    // 12 at half the scale: level 0
        {Vector3f(0, 0, 0), Vector3f(0, 0, 25), 53.130102f, 1.0f, 4}, // half-angle tangent 0.5: scale 1, level 2
    };
    for (const Case& c : cases)
    {
        LODGroupManager manager;
        manager.SetLODBias(c.bias);
        LODSelectionData group;
        group.worldReferencePoint = c.group;
        group.maxDistanceSqr = 1e6f;
        group.lodCount = 4;
        for (int i = 0; i < 4; ++i)
            group.lodDistances[i] = 10.0f * float(i + 1);
        manager.AddLODGroup(group);
        CullingParameters parameters;
        parameters.lodPosition = c.camera;
        parameters.lodFieldOfView = c.fieldOfView;
        dynamic_array<uint8_t> masks;
        dynamic_array<float> fades;
        manager.CalculateLODMasks(parameters, masks, fades);
        ASSERT_EQ(2u, masks.size());
        EXPECT_EQ(c.mask, masks[1]) << c.camera.x << "," << c.camera.z << " bias " << c.bias;
    }
}

// Only the group's own levels count: distances stored past its level count (a group whose count was
// lowered) are never chosen, and a group of no levels has none to show.
TEST(LODDistanceTest, OnlyTheGroupsOwnLevelsAreChosen)
{
    const struct
    {
        int count;
        float away;
        uint8_t mask;
    } cases[] = {{4, 45.0f, 0}, {4, 35.0f, 8}, {0, 15.0f, 0}};
    for (const auto& c : cases)
    {
        LODGroupManager manager;
        manager.SetLODBias(2.0f);
        LODSelectionData group;
        group.worldReferencePoint = Vector3f(0, 0, c.away);
        group.maxDistanceSqr = 1e6f;
        group.lodCount = c.count;
        for (int i = 0; i < 4; ++i)
            group.lodDistances[i] = 10.0f * float(i + 1);
        group.lodDistances[4] = 100.0f;
        manager.AddLODGroup(group);
        CullingParameters parameters;
        parameters.lodPosition = Vector3f(0, 0, 0);
        parameters.lodFieldOfView = 90.0f;
        dynamic_array<uint8_t> masks;
        dynamic_array<float> fades;
        manager.CalculateLODMasks(parameters, masks, fades);
        ASSERT_EQ(2u, masks.size());
        EXPECT_EQ(c.mask, masks[1]) << c.count << " levels, " << c.away << " away";
    }
}

TEST(BaseRendererTest, LightmapIndexStoresAndReports)
{
    struct Case
    {
        int value;
        int stored;
        bool error;
        bool forRendering;
        bool forShadows;
    };
    const Case cases[] = {
        {-1, 255, false, false, false}, {256, 255, true, false, false}, {-2, 255, true, false, false},
        {253, 253, false, true, true},  {254, 254, false, false, true}, {0, 0, false, true, true},
        {255, 255, false, false, false},
    };
    for (const Case& c : cases)
    {
        TestRenderer r("r", Vector3f(0, 0, 0));
        LogCapture capture;
        r.SetLightmapIndexIntNoDirty(c.value);
        EXPECT_EQ(c.stored, r.GetLightmapIndex()) << c.value;
        EXPECT_EQ(c.error ? 1u : 0u, capture.CountContaining("Lightmap index must be less than 256")) << c.value;
        EXPECT_EQ(c.forRendering, r.IsLightmappedForRendering()) << c.value;
        EXPECT_EQ(c.forShadows, r.IsLightmappedForShadows()) << c.value;
        EXPECT_EQ(c.stored == 255 ? -1 : c.stored, r.GetLightmapIndexInt()) << c.value;
    }
}

TEST(ViewportTest, RectRoundingFlippingAndPlanes)
{
    int v[4];
    RectfToViewport(Rectf(0.5f, 0.5f, 10.2f, 10.2f), v);
    EXPECT_EQ((std::vector<int>{1, 1, 10, 10}), std::vector<int>(v, v + 4));
    RectfToViewport(Rectf(-0.6f, 0.0f, 1.0f, 1.0f), v);
    EXPECT_EQ(-1, v[0]);
    EXPECT_EQ(1, v[2]);

    // A device that mirrors within its own target height.
    class MirroringDevice : public NullGfxDevice
    {
    public:
        MirroringDevice() { m_Renderer = kGfxRendererMetal; }
    } device;
    device.SetCurrentTargetSize(640, 480);
    int rect[4] = {10, 20, 100, 50};
    FlipScreenRectIfNeeded(device, rect);
    EXPECT_EQ((std::vector<int>{10, 410, 100, 50}), std::vector<int>(rect, rect + 4));
    int top[4] = {0, 450, 100, 50};
    FlipScreenRectIfNeeded(device, top);
    EXPECT_EQ(0, top[1]);
    EXPECT_EQ(30, top[3]);

    Matrix4x4f ortho;
    ortho.SetOrtho(-1, 1, -1, 1, 0, 10);
    Plane planes[6];
    ExtractProjectionPlanes(ortho, planes);
    // The view axis is -z: the near plane passes through z = 0, the far plane through z = -10.
    EXPECT_NEAR(0.0f, planes[4].GetDistanceToPoint(Vector3f(0, 0, 0)), 1e-5f);
    EXPECT_NEAR(0.0f, planes[5].GetDistanceToPoint(Vector3f(0, 0, -10)), 1e-5f);
    EXPECT_GT(planes[4].GetDistanceToPoint(Vector3f(0, 0, -5)), 0.0f);
    EXPECT_GT(planes[5].GetDistanceToPoint(Vector3f(0, 0, -5)), 0.0f);
}

namespace
{
class SceneOcclusionDataTest : public CameraFixture
{
protected:
    void TearDown() override
    {
        SetManagerPtrInContext(kSceneSettings, nullptr);
        if (m_Settings != nullptr)
            DestroySingleObject(m_Settings);
        CameraFixture::TearDown();
    }
    // Three renderers in the scene, renderers[i] in node i.
    void MakeRenderers(MeshRenderer* (&renderers)[3])
    {
        Mesh* mesh = Create<Mesh>();
        FillQuadMesh(*mesh, false);
        const char* names[3] = {"A", "B", "C"};
        MeshRenderer* made[3];
        for (int i = 0; i < 3; ++i)
            made[i] = MakeMeshObject(names[i], mesh, Vector3f(float(2 * i), 0, 0), 1.0f);
        RenderManager::UpdateAllRenderers();
        for (MeshRenderer* renderer : made)
        {
            ASSERT_TRUE(renderer->GetSceneHandle() >= 0 && renderer->GetSceneHandle() < 3);
            renderers[renderer->GetSceneHandle()] = renderer;
        }
    }
    // Level settings whose occlusion objects are the listed renderers, object i for listed[i], and whose
    // doors each join the first cell to one more, the gate of doors[i] numbered i past the renderers.
    // With `listDoors` false the data has the doors' gates but the level lists no door.
    void LoadSettings(std::initializer_list<MeshRenderer*> listed, std::initializer_list<OcclusionPortal*> doors = {},
                      bool listDoors = true)
    {
        Occlusion::TomeBuilder builder;
        builder.AddCell({Vector3f(-10, -10, -10), Vector3f(10, 10, 10)});
        for (size_t i = 0; i < doors.size(); ++i)
        {
            const float x = 10.0f + 20.0f * float(i);
            builder.AddCell({Vector3f(x, -10, -10), Vector3f(x + 20, 10, 10)});
            builder.AddPortal(0, int(i) + 1, {Vector3f(9.9f, -1 - float(i), -1), Vector3f(10.1f, 1, 1)},
                              uint32_t(listed.size() + i));
        }
        uint32_t user = 0;
        for (MeshRenderer* renderer : listed)
        {
            AABB bounds;
            renderer->GetWorldAABB(bounds);
            builder.AddObject(user++, {bounds.GetMin(), bounds.GetMax()});
        }
        const std::vector<uint8_t> bytes = builder.Build();
        m_Settings = Create<SceneSettings>();
        m_Settings->SetOcclusionData(bytes.data(), bytes.size());
        ASSERT_NE(nullptr, m_Settings->GetUmbraTome().tome);
        for (MeshRenderer* renderer : listed)
            m_Settings->GetPVSObjects().push_back(PPtr<Renderer>(renderer));
        for (OcclusionPortal* door : doors)
            if (listDoors)
                m_Settings->GetPVSPortals().push_back(PPtr<OcclusionPortal>(door));
        SetManagerPtrInContext(kSceneSettings, m_Settings);
        m_Settings->AwakeFromLoad(kDidLoadFromDisk);
    }
    SceneSettings* m_Settings = nullptr;
};
} // namespace

// A renderer removed while removals are deferred is still waiting when a level's occlusion data arrives:
// the rebuild moves the nodes into the data's order, and the waiting removal follows its node, so that
// when it runs it takes that node away and no other.
TEST_F(SceneOcclusionDataTest, AWaitingRemovalFollowsItsNodeThroughTheRebuild)
{
    MeshRenderer* r[3];
    MakeRenderers(r);
    Velto::Scene& scene = Velto::GetScene();
    scene.SetPreventAddRemoveRenderer(true);
    r[1]->SetEnabled(false);
    scene.SetPreventAddRemoveRenderer(false);
    ASSERT_TRUE(scene.GetRendererNode(1).pendingRemoval);

    // Object 0 is C, object 1 is A: the waiting node is swapped out of slot 1 and then out of slot 0.
    LoadSettings({r[2], r[0]});
    scene.BeginCameraRender();
    ASSERT_EQ(2, scene.GetStaticObjectCount());
    ASSERT_EQ(3, scene.GetNodeCount());
    EXPECT_TRUE(scene.GetRendererNode(2).pendingRemoval);
    scene.EndCameraRender();

    ASSERT_EQ(2, scene.GetNodeCount());
    EXPECT_EQ(0, scene.GetDynamicObjectCount());
    EXPECT_EQ(r[2], scene.GetRendererNode(0).renderer);
    EXPECT_EQ(r[0], scene.GetRendererNode(1).renderer);
    EXPECT_EQ(0, r[2]->GetSceneHandle());
    EXPECT_EQ(1, r[0]->GetSceneHandle());
    EXPECT_EQ(-1, r[1]->GetSceneHandle());
}

// A door's gate follows the door from the moment the scene numbered it: closed while the door is shut and
// its object active, open when opened or when its object goes inactive; the first gate (number 0) as
// much as the second. A door the scene never numbered changes no gate.
TEST_F(SceneOcclusionDataTest, EachNumberedDoorOpensAndClosesItsOwnGate)
{
    OcclusionPortal* doors[3];
    for (OcclusionPortal*& door : doors)
        door = static_cast<OcclusionPortal*>(CreateGameObject("Door", "Transform", "OcclusionPortal", nullptr)
                                                 ->QueryComponentImplementation(kOcclusionPortalClassID));
    LoadSettings({}, {doors[0], doors[1]});
    Velto::Scene& scene = Velto::GetScene();
    scene.BeginCameraRender();
    scene.EndCameraRender();
    const Occlusion::Tome* tome = scene.GetUmbraTome().tome;
    ASSERT_NE(nullptr, tome);
    ASSERT_EQ(2, tome->getGateCount());
    EXPECT_EQ(-1, doors[2]->GetPortalIndex());
    for (int d = 0; d < 2; ++d)
    {
        const int gate = doors[d]->GetPortalIndex();
        ASSERT_TRUE(gate == 0 || gate == 1) << d;
        const int other = 1 - gate;
        EXPECT_TRUE(scene.GetGateState(gate)) << d;
        doors[d]->SetIsOpen(false);
        EXPECT_FALSE(scene.GetGateState(gate)) << d;
        EXPECT_TRUE(scene.GetGateState(other)) << d;
        doors[2]->SetIsOpen(true); // numbered by nobody: no gate follows it
        EXPECT_FALSE(scene.GetGateState(gate)) << d;
        doors[d]->GetGameObject().Deactivate(Velto::kNormalDeactivate);
        EXPECT_TRUE(scene.GetGateState(gate)) << d << ": an inactive door does not block the view";
        doors[d]->GetGameObject().Activate();
        doors[d]->SetIsOpen(false);
        EXPECT_FALSE(scene.GetGateState(gate)) << d;
        doors[d]->SetIsOpen(true);
        EXPECT_TRUE(scene.GetGateState(gate)) << d;
    }
}

// A renderer removed while removals wait sits in the last node, with no renderer; another removed after
// the window closed goes at once: the waiting node moves into its hole and still goes at the end of the
// camera's render.
TEST_F(SceneTest, ARemovalAtOnceMovesAWaitingLastNodeAndItsEntry)
{
    TestRenderer a("a", Vector3f(0, 0, 0)), b("b", Vector3f(1, 0, 0)), c("c", Vector3f(2, 0, 0));
    Add(a);
    Add(b);
    Add(c);
    scene.SetPreventAddRemoveRenderer(true);
    EXPECT_EQ(&c, scene.RemoveRenderer(2));
    scene.SetPreventAddRemoveRenderer(false);
    EXPECT_EQ(&a, scene.RemoveRenderer(0));
    ASSERT_EQ(2, scene.GetNodeCount());
    EXPECT_TRUE(scene.GetRendererNode(0).pendingRemoval);
    EXPECT_EQ(nullptr, scene.GetRendererNode(0).renderer);
    EXPECT_EQ(&b, scene.GetRendererNode(1).renderer);
    scene.EndCameraRender();
    ASSERT_EQ(1, scene.GetNodeCount());
    EXPECT_EQ(&b, scene.GetRendererNode(0).renderer);
    EXPECT_EQ(0, b.handle);
    Culling culling(scene);
    EXPECT_EQ(std::vector<int>{0}, culling.Cull());
}

// A camera culls through the level's occlusion data when it asks for occlusion culling and the data is
// there; the shadow casters and the lights are then culled through it too. Without either, nothing is.
TEST_F(SceneOcclusionDataTest, ACameraUsingTheLevelsDataCullsCastersAndLightsThroughItToo)
{
    MeshRenderer* r[3];
    MakeRenderers(r);
    Camera* camera = MakeCamera();
    camera->GetGameObject().GetTransform().SetPosition(Vector3f(2, 0, -5));
    struct Case
    {
        const char* name;
        bool data, occlusion;
    };
    const Case cases[] = {{"data, occlusion on", true, true}, {"data, occlusion off", true, false},
                          {"no data", false, true}};
    for (const Case& c : cases)
    {
        if (c.data && m_Settings == nullptr)
            LoadSettings({r[0], r[1], r[2]});
        if (!c.data && m_Settings != nullptr)
        {
            SetManagerPtrInContext(kSceneSettings, nullptr);
            DestroySingleObject(m_Settings);
            m_Settings = nullptr;
        }
        Velto::GetScene().BeginCameraRender();
        camera->SetOcclusionCulling(c.occlusion);
        CullResults results;
        camera->Cull(results);
        Velto::GetScene().EndCameraRender();
        const int expected = c.data && c.occlusion ? 1 : 0;
        const SceneCullingParameters& p = results.sceneCullParameters;
        EXPECT_EQ(expected, p.useOcclusionCulling) << c.name;
        EXPECT_EQ(expected, p.useShadowCasterCulling) << c.name;
        EXPECT_EQ(expected, p.useLightOcclusionCulling) << c.name;
        EXPECT_EQ(3u, results.nodes.size()) << c.name;
    }
}

// Behind a door: a renderer in the second cell shows while the door is open and hides when it shuts; data
// whose doors the level does not list leaves every gate open.
TEST_F(SceneOcclusionDataTest, ARendererBehindADoorShowsUnlessTheListedDoorIsShut)
{
    MeshRenderer* r[3];
    MakeRenderers(r);
    r[2]->GetGameObject().GetTransform().SetPosition(Vector3f(15, 0, 0));
    RenderManager::UpdateAllRenderers();
    Camera* camera = MakeCamera();
    camera->GetGameObject().GetTransform().SetLocalEulerAngles(Vector3f(0, 90, 0));
    OcclusionPortal* door = static_cast<OcclusionPortal*>(
        CreateGameObject("Door", "Transform", "OcclusionPortal", nullptr)->QueryComponentImplementation(kOcclusionPortalClassID));
    const auto seen = [&]() {
        Velto::GetScene().BeginCameraRender();
        CullResults results;
        camera->Cull(results);
        Velto::GetScene().EndCameraRender();
        std::vector<std::string> names;
        for (const VisibleNode& node : results.nodes)
            names.push_back(static_cast<MeshRenderer*>(node.renderer)->GetGameObject().GetName());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> all{"A", "B", "C"};
    std::vector<std::string> front = all;
    front.erase(std::find(front.begin(), front.end(), std::string(r[2]->GetGameObject().GetName())));
    LoadSettings({r[0], r[1], r[2]}, {door});
    EXPECT_EQ(all, seen()) << "open door";
    door->SetIsOpen(false);
    EXPECT_EQ(front, seen()) << "shut door";

    // The same data with no door listed.
    SetManagerPtrInContext(kSceneSettings, nullptr);
    DestroySingleObject(m_Settings);
    m_Settings = nullptr;
    LoadSettings({r[0], r[1], r[2]}, {door}, false);
    EXPECT_EQ(all, seen()) << "no door listed";
}

// The scene is made on first use, also after it was cleaned up; making it again keeps the one there is.
TEST(SceneRegistryTest, TheSceneIsMadeOnFirstUseAndKept)
{
    Velto::Scene::CleanupClass();
    EXPECT_EQ(nullptr, Velto::GetScenePtr());
    Velto::Scene& scene = Velto::GetScene();
    EXPECT_EQ(&scene, Velto::GetScenePtr());
    EXPECT_EQ(&scene, &Velto::GetScene());
    EXPECT_EQ(0, scene.GetNodeCount());
    Velto::Scene::InitializeClass();
    EXPECT_EQ(&scene, Velto::GetScenePtr());
}

// A projection with nothing in a row gives planes of no normal and no distance, never NaN: everything
// lies on them.
TEST(ViewportTest, ADegenerateProjectionGivesEmptyPlanesNotNaN)
{
    Matrix4x4f zero;
    for (int i = 0; i < 16; ++i)
        zero[i] = 0.0f;
    Plane planes[6];
    ExtractProjectionPlanes(zero, planes);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(0.0f, planes[i].GetNormal().x) << i;
        EXPECT_EQ(0.0f, planes[i].GetNormal().y) << i;
        EXPECT_EQ(0.0f, planes[i].GetNormal().z) << i;
        EXPECT_EQ(0.0f, planes[i].GetDistance()) << i;
    }
}

// A pixel matrix maps the rectangle's corners onto clip space's; a device sampling at texel corners has
// the mapping moved by half a pixel (its y the other way on the screen than in a texture, and turned round
// when flipped); the view becomes the identity only when asked. A saved pair of matrices comes back.
TEST(ViewportTest, PixelMatricesMapTheRectangleAndSavedMatricesComeBack)
{
    class HalfTexelDevice : public NullGfxDevice
    {
    public:
        explicit HalfTexelDevice(bool halfTexel) { m_UsesHalfTexelOffset = halfTexel; }
    };
    struct Case
    {
        const char* name;
        bool halfTexel, flipY, setView;
        float dx, dy; // the pixel that lands on clip (-1, -1), less the rectangle's corner
    };
    const Case cases[] = {
        {"plain", false, false, true, 0, 0},
        {"half texel", true, false, false, 0.5f, -0.5f},
        {"half texel, flipped", true, true, true, 0.5f, 0.5f},
    };
    Matrix4x4f translate;
    translate.SetTranslate(Vector3f(1, 2, 3));
    GfxDevice* previous = GetUncheckedGfxDevice();
    for (const Case& c : cases)
    {
        HalfTexelDevice device(c.halfTexel);
        SetGfxDevice(&device);
        device.SetViewMatrix(translate.GetPtr());
        LoadPixelMatrix(Rectf(10, 20, 200, 100), device, c.setView, c.flipY);
        const Matrix4x4f projection(device.GetProjectionMatrix());
        const Vector3f low = projection.MultiplyPoint3(Vector3f(10 + c.dx, 20 + c.dy, 0));
        const Vector3f high = projection.MultiplyPoint3(Vector3f(210 + c.dx, 120 + c.dy, 0));
        EXPECT_NEAR(-1.0f, low.x, 1e-5f) << c.name;
        EXPECT_NEAR(-1.0f, low.y, 1e-5f) << c.name;
        EXPECT_NEAR(1.0f, high.x, 1e-5f) << c.name;
        EXPECT_NEAR(1.0f, high.y, 1e-5f) << c.name;
        EXPECT_FLOAT_EQ(c.setView ? 0.0f : 1.0f, device.GetViewMatrix()[12]) << c.name;
    }

    NullGfxDevice device;
    SetGfxDevice(&device);
    Matrix4x4f projection;
    projection.SetOrtho(-1, 1, -1, 1, 0, 10);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(translate.GetPtr());
    {
        DeviceViewProjMatricesState saved(device);
        LoadPixelMatrix(Rectf(0, 0, 64, 64), device, true, false);
        EXPECT_FLOAT_EQ(0.0f, device.GetViewMatrix()[12]);
    }
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_FLOAT_EQ(projection[i], device.GetProjectionMatrix()[i]) << i;
        EXPECT_FLOAT_EQ(translate[i], device.GetViewMatrix()[i]) << i;
    }
    SetGfxDevice(previous);
}

namespace
{
class LocalBoundsTest : public CameraFixture
{
};
} // namespace

// An object's bounds in its own frame: its renderer's, else its mesh filter's mesh's, else an empty box
// and false.
TEST_F(LocalBoundsTest, TheRendererThenTheMeshFilterGiveTheObjectsOwnBounds)
{
    Mesh* mesh = Create<Mesh>();
    FillQuadMesh(*mesh, false);
    MeshRenderer* drawn = MakeMeshObject("Drawn", mesh, Vector3f(5, 0, 0), 2.0f);
    drawn->GetGameObject().GetTransform().SetLocalEulerAngles(Vector3f(0, 0, 30));
    Velto::GameObject* filtered = CreateGameObject("Filtered", "Transform", "MeshFilter", nullptr);
    static_cast<MeshFilter*>(filtered->QueryComponentImplementation(kMeshFilterClassID))->SetSharedMesh(mesh);
    Velto::GameObject* empty = CreateGameObject("Empty", "Transform", nullptr);
    struct Case
    {
        const char* name;
        Velto::GameObject* object;
        bool found;
        Vector3f extent;
    };
    const Case cases[] = {
        {"a renderer", &drawn->GetGameObject(), true, Vector3f(0.5f, 0.5f, 0)},
        {"a mesh filter only", filtered, true, Vector3f(0.5f, 0.5f, 0)},
        {"neither", empty, false, Vector3f(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        AABB bounds(Vector3f(7, 7, 7), Vector3f(7, 7, 7));
        EXPECT_EQ(c.found, CalculateLocalAABB(*c.object, &bounds)) << c.name;
        EXPECT_NEAR(0.0f, Magnitude(bounds.GetCenter()), 1e-5f) << c.name;
        EXPECT_NEAR(c.extent.x, bounds.GetExtent().x, 1e-5f) << c.name;
        EXPECT_NEAR(c.extent.y, bounds.GetExtent().y, 1e-5f) << c.name;
        EXPECT_NEAR(c.extent.z, bounds.GetExtent().z, 1e-5f) << c.name;
    }
}
