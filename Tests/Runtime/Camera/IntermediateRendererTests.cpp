// One-frame renderers: which cameras see them, how long they live, a deleted mesh, clamped sub-mesh and
// layer, partial clears of a list, and canvas-style sort priorities.
#include <algorithm>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/IntermediateUsers.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Tests/Runtime/Camera/CameraFixture.h"

namespace
{
class IntermediateRendererTest : public CameraFixture
{
protected:
    void SetUp() override
    {
        CameraFixture::SetUp();
        if (Velto::GetScenePtr() == nullptr)
        {
            Velto::Scene::InitializeClass();
            m_OwnsScene = true;
        }
        m_Identity.SetIdentity();
    }
    void TearDown() override
    {
        Velto::GetScene().ClearIntermediateRenderers();
        if (m_OwnsScene)
            Velto::Scene::CleanupClass();
        CameraFixture::TearDown();
    }

    // A camera at z = -5 looking down +z.
    Camera* MakeViewer(const char* name)
    {
        Camera* camera = MakeCamera(name);
        camera->GetGameObject().GetTransform().SetPosition(Vector3f(0, 0, -5));
        return camera;
    }

    // A quad mesh with `subMeshes` sub-meshes, each the same two triangles.
    Mesh* MakeMesh(int subMeshes)
    {
        Mesh* mesh = Create<Mesh>();
        const Vector3f corners[4] = {Vector3f(-0.5f, -0.5f, 0), Vector3f(0.5f, -0.5f, 0), Vector3f(0.5f, 0.5f, 0),
                                     Vector3f(-0.5f, 0.5f, 0)};
        mesh->SetVertices(corners, 4);
        mesh->SetSubMeshCount(unsigned(subMeshes));
        const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < subMeshes; ++i)
            mesh->SetIndicesComplex(indices, 6, unsigned(i), kPrimitiveTriangles, 0);
        mesh->RecalculateBounds();
        return mesh;
    }

    static bool Sees(Camera& camera, const BaseRenderer* renderer)
    {
        CullResults results;
        camera.Cull(results);
        return std::any_of(results.nodes.begin(), results.nodes.end(),
                           [renderer](const VisibleNode& node) { return node.renderer == renderer; });
    }

    Matrix4x4f m_Identity;
    bool m_OwnsScene = false;
};
} // namespace

TEST_F(IntermediateRendererTest, CameraListIsOwnAndSceneListIsSharedForOneFrame)
{
    Camera* a = MakeViewer("A");
    Camera* b = MakeViewer("B");
    Mesh* mesh = MakeMesh(1);
    IntermediateRenderer* onlyA = AddMeshIntermediateRenderer(m_Identity, mesh, PPtr<Velto::Material>(), 0, false,
                                                              false, 0, a);
    IntermediateRenderer* everyone = AddMeshIntermediateRenderer(m_Identity, mesh, PPtr<Velto::Material>(), 0, false,
                                                                 false, 0, nullptr);
    EXPECT_TRUE(Sees(*a, onlyA));
    EXPECT_FALSE(Sees(*b, onlyA));
    EXPECT_TRUE(Sees(*a, everyone));
    EXPECT_TRUE(Sees(*b, everyone));

    // A camera's render empties its own list unless asked to keep it; the player loop empties the scene's.
    CullResults results;
    a->Cull(results);
    a->Render(results, kRenderFlagDontClearIntermediate);
    EXPECT_EQ(1u, a->GetIntermediateRenderers()->GetRendererCount());
    a->Render(results, 0);
    EXPECT_EQ(0u, a->GetIntermediateRenderers()->GetRendererCount());
    Velto::GetScene().ClearIntermediateRenderers();
    EXPECT_EQ(0u, Velto::GetScene().GetIntermediateRenderers().GetRendererCount());
    CullResults next;
    b->Cull(next);
    EXPECT_TRUE(next.nodes.empty());
    EXPECT_TRUE(mesh->GetIntermediateUsers().IsEmpty());
}

TEST_F(IntermediateRendererTest, DeletedMeshDrawsNothingAndFreesNormally)
{
    Mesh* mesh = MakeMesh(1);
    auto* renderer = static_cast<MeshIntermediateRenderer*>(
        AddMeshIntermediateRenderer(m_Identity, mesh, PPtr<Velto::Material>(), 0, false, false, 0, nullptr));
    EXPECT_EQ(mesh, renderer->GetMesh());
    DestroySingleObject(mesh);
    EXPECT_EQ(nullptr, renderer->GetMesh());
    ChannelAssigns channels;
    renderer->Render(0, channels);
    EXPECT_EQ(1u, Velto::GetScene().GetIntermediateRenderers().GetRendererCount());
    Velto::GetScene().ClearIntermediateRenderers();
    EXPECT_EQ(0u, Velto::GetScene().GetIntermediateRenderers().GetRendererCount());
}

TEST_F(IntermediateRendererTest, OutOfRangeSubMeshLayerAndNullMesh)
{
    Camera* camera = MakeViewer("Camera");
    Mesh* mesh = MakeMesh(2);
    IntermediateRenderer* clamped =
        AddMeshIntermediateRenderer(m_Identity, mesh, PPtr<Velto::Material>(), 40, false, false, 5, camera);
    EXPECT_EQ(0, clamped->GetSubsetIndex(3));
    EXPECT_EQ(0, clamped->GetLayer());
    EXPECT_EQ(1u, clamped->GetLayerMask());
    EXPECT_EQ(0, camera->GetIntermediateRenderers()->GetSceneNodes()[0].layer);
    // The stored sub-mesh is drawn whatever subset is asked for.
    IntermediateRenderer* second =
        AddMeshIntermediateRenderer(m_Identity, mesh, PPtr<Velto::Material>(), 3, false, false, 1, camera);
    EXPECT_EQ(1, second->GetSubsetIndex(0));
    EXPECT_EQ(3, second->GetLayer());
    // A layer set again later (as the terrain's trees do each frame) keeps 0 to 31 and makes others 0.
    for (const auto& [layer, expected] : {std::pair{31, 31}, std::pair{32, 0}, std::pair{-1, 0}, std::pair{3, 3}})
    {
        second->SetLayer(layer);
        EXPECT_EQ(expected, second->GetLayer()) << layer;
    }
    camera->SetCullingMask(1u);
    EXPECT_TRUE(Sees(*camera, clamped));
    EXPECT_FALSE(Sees(*camera, second));

    IntermediateRenderer* empty =
        AddMeshIntermediateRenderer(m_Identity, nullptr, PPtr<Velto::Material>(), 0, false, false, 0, nullptr);
    AABB bounds;
    empty->GetWorldAABB(bounds);
    EXPECT_EQ(Vector3f(0, 0, 0), bounds.GetExtent());
    ChannelAssigns channels;
    empty->Render(0, channels);
}

TEST_F(IntermediateRendererTest, ClearFromIndexKeepsEarlierEntriesWithBounds)
{
    Camera* camera = MakeViewer("Camera");
    Mesh* mesh = MakeMesh(1);
    for (int i = 0; i < 6; ++i)
    {
        Matrix4x4f matrix;
        matrix.SetTranslate(Vector3f(float(i), 0, 0));
        AddMeshIntermediateRenderer(matrix, mesh, PPtr<Velto::Material>(), 0, false, false, 0, camera);
    }
    IntermediateRenderers& list = *camera->GetIntermediateRenderers();
    list.Clear(3);
    ASSERT_EQ(3u, list.GetRendererCount());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(Vector3f(float(i), 0, 0), list.GetBoundingBoxes()[i].GetCenter());
        EXPECT_EQ(Vector3f(float(i), 0, 0), list.GetSceneNodes()[i].renderer->GetTransformInfo().worldAABB.GetCenter());
    }
    list.Clear(5);
    EXPECT_EQ(3u, list.GetRendererCount());
}

TEST_F(IntermediateRendererTest, SortPrioritiesOrderTransparentEntriesAtEqualDistance)
{
    Mesh* mesh = MakeMesh(1);
    const AABB bounds = mesh->GetBounds();
    IntermediateRenderer* second = AddMeshIntermediateRendererWithDistanceSortOrder(
        m_Identity, mesh, 2, bounds, PPtr<Velto::Material>(), 5, false, false, 0, nullptr);
    IntermediateRenderer* first = AddMeshIntermediateRendererWithDistanceSortOrder(
        m_Identity, mesh, 1, bounds, PPtr<Velto::Material>(), 5, false, false, 0, nullptr);
    EXPECT_EQ(2, second->GetDistanceSortPriority());
    EXPECT_EQ(1, first->GetDistanceSortPriority());

    RenderObjectData a {}, b {};
    a.distanceSortPriority = uint16_t(second->GetDistanceSortPriority());
    b.distanceSortPriority = uint16_t(first->GetDistanceSortPriority());
    a.queueIndex = b.queueIndex = 3000;
    a.distance = b.distance = -4.0f;
    EXPECT_TRUE(ForwardPassSorts(b, a, false));
    EXPECT_FALSE(ForwardPassSorts(a, b, false));
}

namespace
{
// A user that logs its notices; on a deletion it leaves the list, as the one-frame renderers do.
class LoggingUser : public IntermediateUser
{
public:
    LoggingUser(char name, std::string& log) : m_Name(name), m_Log(log) {}
    ~LoggingUser() override = default;
    void OnAssetDeleted() override
    {
        m_Log += m_Name;
        m_Log += 'd';
        RemoveFromList();
    }
    void OnAssetBoundsChanged() override
    {
        m_Log += m_Name;
        m_Log += 'b';
    }

private:
    char m_Name;
    std::string& m_Log;
};
} // namespace

// The asset's list of users: notices reach every user once in the order they came, a user added twice is
// listed once (last), one removed or destroyed hears nothing, and the list's end unlinks the rest.
TEST(IntermediateUsersTest, NoticesReachEachListedUserOnceInOrder)
{
    std::string log;
    LoggingUser a('a', log), b('b', log), c('c', log);
    {
        IntermediateUsers users;
        EXPECT_TRUE(users.IsEmpty());
        users.Notify(IntermediateUser::kAssetBoundsChanged);
        EXPECT_EQ("", log);
        users.Add(a);
        users.Add(b);
        users.Add(c);
        users.Add(a); // moves to the end
        EXPECT_FALSE(users.IsEmpty());
        users.Notify(IntermediateUser::kAssetBoundsChanged);
        EXPECT_EQ("bbcbab", log);
        log.clear();
        c.RemoveFromList();
        EXPECT_FALSE(c.IsInList());
        c.RemoveFromList(); // twice is harmless
        {
            LoggingUser gone('x', log);
            users.Add(gone);
        }
        users.Notify(IntermediateUser::kAssetBoundsChanged);
        EXPECT_EQ("bbab", log);
        log.clear();
        users.Add(c);
        EXPECT_TRUE(a.IsInList());
    }
    // The list went first: its users are unlinked.
    EXPECT_FALSE(a.IsInList());
    EXPECT_FALSE(b.IsInList());
    EXPECT_FALSE(c.IsInList());

    // Users leaving the list during a deletion notice: each still hears it once, and the list ends empty.
    IntermediateUsers users;
    users.Add(a);
    users.Add(b);
    users.Add(c);
    users.Notify(IntermediateUser::kAssetDeleted);
    EXPECT_EQ("adbdcd", log);
    EXPECT_TRUE(users.IsEmpty());
}
