// The scene culls through the occlusion kit: the static nodes from the kit's query, the other sources
// through its occlusion buffer, both through the node tests; a query that cannot run falls back to the
// frustum with occlusion off; directional shadow casters through the kit's shadow culler.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/OcclusionKit/OcclusionQuery.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/SceneCulling.h"

namespace
{
class OcclusionTestRenderer : public BaseRenderer
{
public:
    OcclusionTestRenderer() : BaseRenderer(kRendererMesh) {}
    void Render(int, const ChannelAssigns&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Velto::Material> GetMaterial(int) const override { return PPtr<Velto::Material>(); }
};

Occlusion::Box BoxAround(const AABB& b)
{
    return {b.m_Center - b.m_Extent, b.m_Center + b.m_Extent};
}

// The eye at the origin looking down -z; a wall at z = -10 hides what lies behind it. Static 0 (a floor in
// front) and dynamic 0 (a crate above it) are seen; static 1 and dynamic 1 stand behind the wall.
class SceneOcclusionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_StaticBounds = {AABB(Vector3f(0, -4, -5), Vector3f(3, 0.2f, 3)), AABB(Vector3f(0, 0, -20), Vector3f(1, 1, 1))};
        m_DynamicBounds = {AABB(Vector3f(0, 0, -5), Vector3f(0.5f, 0.5f, 0.5f)),
                           AABB(Vector3f(2, 0, -25), Vector3f(0.5f, 0.5f, 0.5f))};
        for (size_t i = 0; i < 2; ++i)
        {
            m_StaticNodes[i].renderer = &m_Renderer;
            m_DynamicNodes[i].renderer = &m_Renderer;
        }
        Occlusion::TomeBuilder builder;
        builder.AddOccluder({Vector3f(-50, -50, -10.5f), Vector3f(50, 50, -10)});
        for (uint32_t i = 0; i < 2; ++i)
            builder.AddObject(i, BoxAround(m_StaticBounds[i]));
        const std::vector<uint8_t> bytes = builder.Build();
        m_Tome = Occlusion::TomeLoader::loadFromBuffer(bytes.data(), bytes.size());
        ASSERT_EQ(Occlusion::kTomeOk, m_Tome->getStatus());
        m_Query.reset(new Occlusion::QueryExt(m_Tome));

        const float f = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f), n = 0.3f, far = 100.0f;
        Matrix4x4f& m = m_Parameters.worldToClipMatrix;
        for (int i = 0; i < 16; ++i)
            m[i] = 0.0f;
        m[0] = f;
        m[5] = f;
        m[10] = (far + n) / (n - far);
        m[11] = -1.0f;
        m[14] = 2.0f * far * n / (n - far);
        // A wide box of planes for the frustum path: everything inside.
        const Vector3f normals[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                     Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
        for (int i = 0; i < 6; ++i)
            m_Parameters.cullingPlanes[i] = Plane(normals[i], 100.0f);
        m_Parameters.cullingPlaneCount = 6;
        m_Parameters.cullingMask = 0xFFFFFFFFu;
        m_Parameters.renderers[kStaticRenderers] = {m_StaticBounds.data(), m_StaticNodes, 2};
        m_Parameters.renderers[kDynamicRenderers] = {m_DynamicBounds.data(), m_DynamicNodes, 2};
        m_Parameters.umbraTome.tome = m_Tome;
        m_Parameters.umbraQuery = m_Query.get();
        m_Parameters.useOcclusionCulling = 1;
        m_Parameters.useShadowCasterCulling = 1;
        CreateCullingOutput(m_Parameters.renderers, m_Output, m_Parameters.umbraTome);
    }
    void TearDown() override
    {
        DestroyCullingOutput(m_Output);
        m_Query.reset();
        Occlusion::TomeLoader::freeTome(m_Tome);
    }

    static std::vector<int> Listed(const IndexList& list) { return std::vector<int>(list.indices, list.indices + list.size); }

    OcclusionTestRenderer m_Renderer;
    std::vector<AABB> m_StaticBounds, m_DynamicBounds;
    SceneNode m_StaticNodes[2], m_DynamicNodes[2];
    Occlusion::Tome* m_Tome = nullptr;
    std::unique_ptr<Occlusion::QueryExt> m_Query;
    SceneCullingParameters m_Parameters;
    CullingOutput m_Output;
};
} // namespace

TEST_F(SceneOcclusionTest, TheWallHidesStaticAndDynamicNodesAndTheNodeTestsStillApply)
{
    ASSERT_NE(nullptr, m_Output.occlusion);
    CullSceneWithUmbra(m_Parameters, m_Output);
    EXPECT_EQ(1, m_Parameters.useOcclusionCulling);
    EXPECT_EQ((std::vector<int>{0}), Listed(m_Output.visible[kStaticRenderers]));
    EXPECT_EQ((std::vector<int>{0}), Listed(m_Output.visible[kDynamicRenderers]));
    // A removed node stays out, whatever the kit says.
    m_StaticNodes[0].pendingRemoval = 1;
    CullSceneWithUmbra(m_Parameters, m_Output);
    EXPECT_TRUE(Listed(m_Output.visible[kStaticRenderers]).empty());
}

// Culling planes past the frustum's six (a mirror's or a portal camera's own clip planes) reach the kit:
// what lies wholly on a plane's far side is left out, static through the query and dynamic through the
// buffer, and without the plane it comes back.
TEST_F(SceneOcclusionTest, ExtraCullingPlanesLeaveOutWhatLiesBehindThem)
{
    struct Case
    {
        const char* name;
        int planeCount;
        Plane extra;
        std::vector<int> statics, dynamics;
    };
    const Case cases[] = {
        {"below y = -1 kept: the floor", 7, Plane(Vector3f(0, -1, 0), -1.0f), {0}, {}},
        {"above y = -1 kept: the crate", 7, Plane(Vector3f(0, 1, 0), 1.0f), {}, {0}},
        {"the plane given but not counted", 6, Plane(Vector3f(0, 1, 0), 1.0f), {0}, {0}},
    };
    for (const Case& c : cases)
    {
        m_Parameters.cullingPlanes[6] = c.extra;
        m_Parameters.cullingPlaneCount = c.planeCount;
        CullSceneWithUmbra(m_Parameters, m_Output);
        EXPECT_EQ(1, m_Parameters.useOcclusionCulling) << c.name;
        EXPECT_EQ(c.statics, Listed(m_Output.visible[kStaticRenderers])) << c.name;
        EXPECT_EQ(c.dynamics, Listed(m_Output.visible[kDynamicRenderers])) << c.name;
    }
}

TEST_F(SceneOcclusionTest, AQueryThatCannotRunTurnsOcclusionOffAndCullsByFrustum)
{
    m_Parameters.worldToClipMatrix[5] = std::nanf("");
    CullSceneWithUmbra(m_Parameters, m_Output);
    EXPECT_EQ(0, m_Parameters.useOcclusionCulling);
    EXPECT_EQ(0, m_Parameters.useShadowCasterCulling);
    EXPECT_EQ((std::vector<int>{0, 1}), Listed(m_Output.visible[kStaticRenderers]));
    EXPECT_EQ((std::vector<int>{0, 1}), Listed(m_Output.visible[kDynamicRenderers]));
}

// Occlusion needs both the kit's query and an output with a visibility record: with either missing the
// camera culls by frustum alone, with occlusion off.
TEST_F(SceneOcclusionTest, AMissingQueryOrRecordCullsByFrustum)
{
    for (const bool withQuery : {false, true})
    {
        CullingOutput noRecord;
        CreateCullingOutput(m_Parameters.renderers, noRecord);
        CullingOutput& output = withQuery ? noRecord : m_Output;
        m_Parameters.umbraQuery = withQuery ? m_Query.get() : nullptr;
        m_Parameters.useOcclusionCulling = 1;
        m_Parameters.useShadowCasterCulling = 1;
        CullSceneWithUmbra(m_Parameters, output);
        EXPECT_EQ(0, m_Parameters.useOcclusionCulling) << withQuery;
        EXPECT_EQ(0, m_Parameters.useShadowCasterCulling) << withQuery;
        EXPECT_EQ((std::vector<int>{0, 1}), Listed(output.visible[kStaticRenderers])) << withQuery;
        EXPECT_EQ((std::vector<int>{0, 1}), Listed(output.visible[kDynamicRenderers])) << withQuery;
        DestroyCullingOutput(noRecord);
    }
}

TEST_F(SceneOcclusionTest, ShadowCastersAreThoseThatCastOntoWhatTheCameraSaw)
{
    CullSceneWithUmbra(m_Parameters, m_Output);
    SceneCullingParameters casters = m_Parameters;
    casters.lightDir = Vector3f(0, 1, 0);  // the light straight above
    CullingOutput casterOutput;
    CreateCullingOutput(casters.renderers, casterOutput);
    CullShadowCastersWithUmbra(m_Parameters, m_Output, casters, casterOutput);
    // The floor casts onto itself and the crate onto the floor; behind the wall nothing casts into view.
    EXPECT_EQ((std::vector<int>{0}), Listed(casterOutput.visible[kStaticRenderers]));
    EXPECT_EQ((std::vector<int>{0}), Listed(casterOutput.visible[kDynamicRenderers]));
    // Without the camera's visibility record the casters are culled by frustum.
    CullingOutput noRecord;
    CreateCullingOutput(m_Parameters.renderers, noRecord);
    CullShadowCastersWithUmbra(m_Parameters, noRecord, casters, casterOutput);
    EXPECT_EQ((std::vector<int>{0, 1}), Listed(casterOutput.visible[kDynamicRenderers]));
    DestroyCullingOutput(noRecord);
    DestroyCullingOutput(casterOutput);
}

// Casters of every dynamic list come back each in its own list and numbering: a crate of the second list,
// above the floor in view, is that list's first, and one of the first list is still found in the first.
TEST_F(SceneOcclusionTest, ShadowCastersOfASecondDynamicListKeepTheirOwnNumbering)
{
    const AABB intermediateBounds[1] = {AABB(Vector3f(1, 0, -6), Vector3f(0.5f, 0.5f, 0.5f))};
    SceneNode intermediateNodes[1];
    intermediateNodes[0].renderer = &m_Renderer;
    m_Parameters.renderers[kSceneIntermediate] = {intermediateBounds, intermediateNodes, 1};
    DestroyCullingOutput(m_Output);
    CreateCullingOutput(m_Parameters.renderers, m_Output, m_Parameters.umbraTome);
    CullSceneWithUmbra(m_Parameters, m_Output);
    EXPECT_EQ((std::vector<int>{0}), Listed(m_Output.visible[kSceneIntermediate]));
    SceneCullingParameters casters = m_Parameters;
    casters.lightDir = Vector3f(0, 1, 0);
    CullingOutput casterOutput;
    CreateCullingOutput(casters.renderers, casterOutput);
    CullShadowCastersWithUmbra(m_Parameters, m_Output, casters, casterOutput);
    EXPECT_EQ((std::vector<int>{0}), Listed(casterOutput.visible[kDynamicRenderers]));
    EXPECT_EQ((std::vector<int>{0}), Listed(casterOutput.visible[kSceneIntermediate]));
    DestroyCullingOutput(casterOutput);
}

// Casters are culled through the kit only with its query, the level's data and the camera's record all
// there; with the query or the data missing they are culled by frustum.
TEST_F(SceneOcclusionTest, ShadowCastersWithoutTheQueryOrTheDataAreCulledByFrustum)
{
    CullSceneWithUmbra(m_Parameters, m_Output);
    for (const bool withQuery : {false, true})
    {
        SceneCullingParameters camera = m_Parameters;
        if (withQuery)
            camera.umbraTome.tome = nullptr;
        else
            camera.umbraQuery = nullptr;
        SceneCullingParameters casters = m_Parameters;
        casters.lightDir = Vector3f(0, 1, 0);
        CullingOutput casterOutput;
        CreateCullingOutput(casters.renderers, casterOutput);
        CullShadowCastersWithUmbra(camera, m_Output, casters, casterOutput);
        EXPECT_EQ((std::vector<int>{0, 1}), Listed(casterOutput.visible[kStaticRenderers])) << withQuery;
        EXPECT_EQ((std::vector<int>{0, 1}), Listed(casterOutput.visible[kDynamicRenderers])) << withQuery;
        DestroyCullingOutput(casterOutput);
    }
}

// A crate of the second list, in view and lit from below, shadows nothing else in view: it is a caster
// only because the camera sees it, through its own list's numbering.
TEST_F(SceneOcclusionTest, AVisibleRendererOfASecondListCastsOntoItself)
{
    const AABB intermediateBounds[1] = {AABB(Vector3f(2.2f, 1, -6), Vector3f(0.5f, 0.5f, 0.5f))};
    SceneNode intermediateNodes[1];
    intermediateNodes[0].renderer = &m_Renderer;
    m_Parameters.renderers[kSceneIntermediate] = {intermediateBounds, intermediateNodes, 1};
    DestroyCullingOutput(m_Output);
    CreateCullingOutput(m_Parameters.renderers, m_Output, m_Parameters.umbraTome);
    CullSceneWithUmbra(m_Parameters, m_Output);
    ASSERT_EQ((std::vector<int>{0}), Listed(m_Output.visible[kSceneIntermediate]));
    SceneCullingParameters casters = m_Parameters;
    casters.lightDir = Vector3f(0, -1, 0);
    CullingOutput casterOutput;
    CreateCullingOutput(casters.renderers, casterOutput);
    CullShadowCastersWithUmbra(m_Parameters, m_Output, casters, casterOutput);
    EXPECT_EQ((std::vector<int>{0}), Listed(casterOutput.visible[kSceneIntermediate]));
    DestroyCullingOutput(casterOutput);
}
