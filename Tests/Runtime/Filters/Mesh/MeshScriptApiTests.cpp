// The script-facing meshes: channel getters and setters, Clear, triangles, unreadable and destroyed
// meshes, the filter's mesh and shared mesh, BoneWeight's two equalities, and the soft body's and the
// widget kit's per-frame paths.
#include <gtest/gtest.h>

#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Filters/Mesh/MeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/ScriptApi/MeshClasses.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Tests/Runtime/Export/ScriptApiFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
using Vec3Array = zx::Array<api::Vector3>;
using Vec2Array = zx::Array<api::Vector2>;

// The tests work through script handles (api::Mesh) and check the result on the engine object
// behind them (::Mesh), on the recording device or in the captured log.
class MeshScriptApiTest : public ScriptApiFixture
{
protected:
    static ::Mesh* Native(zx::Ref<api::Mesh> mesh)
    {
        // The cast is unchecked, so the handle must be one of a mesh.
        return static_cast<::Mesh*>(Scripting::GetCachedPtrFromScriptingWrapper(mesh.Get()));
    }

    // The offset shifts x only, and y alternates between 0 and 1, so three vertices in a row never
    // lie on one line: 0, 1 and 2 sit at (0,0), (1,1) and (2,0). Triangles built from them have an
    // area and therefore a normal.
    static zx::Ref<Vec3Array> Positions(int count, float offset = 0.0f)
    {
        zx::Ref<Vec3Array> p = Vec3Array::New(count);
        for (int i = 0; i < count; ++i)
            (*p)[i] = api::Vector3(float(i) + offset, float(i % 2), 0.0f);
        return p;
    }

    static zx::Ref<zx::Array<int32_t>> Triangles(int vertexCount)
    {
        // Whole triangles only: the integer division drops leftover vertices, so 7 vertices give 6
        // indices.
        zx::Ref<zx::Array<int32_t>> t = zx::Array<int32_t>::New((vertexCount / 3) * 3);
        for (int i = 0; i < t->GetLength(); ++i)
            (*t)[i] = i;
        return t;
    }

    // The widget kit's refill: vertices, uv, colors32 and triangles.
    static void Fill(zx::Ref<api::Mesh> mesh, int count)
    {
        // Positions go in first because they set the vertex count that the other arrays are sized
        // to; the triangles come last, when the vertices they refer to exist.
        mesh->set_vertices(Positions(count));
        zx::Ref<Vec2Array> uv = Vec2Array::New(count);
        for (int i = 0; i < count; ++i)
            (*uv)[i] = api::Vector2(0.25f * float(i), 0.5f);
        mesh->set_uv(uv);
        zx::Ref<zx::Array<api::Color32>> colors = zx::Array<api::Color32>::New(count);
        for (int i = 0; i < count; ++i)
            (*colors)[i] = api::Color32(uint8_t(i), 20, 30, 255);
        // Red carries the vertex number, so colours that land on the wrong vertex show up in a
        // comparison.
        mesh->set_colors32(colors);
        mesh->set_triangles(Triangles(count));
    }

    // A game object drawing the mesh; returns its renderer.
    MeshRenderer* Show(::Mesh* mesh)
    {
        Velto::GameObject* go = MakeGameObject("Shown");
        // The filter gets its mesh before the renderer is added, and the renderer takes it over at
        // that moment.
        AddComponent<MeshFilter>(go)->SetSharedMesh(mesh);
        return AddComponent<MeshRenderer>(go);
    }

    // Normals are left unbound, so draws with this set read positions, colours and the first uv
    // only, even when the mesh has normals.
    static ChannelAssigns PositionUvColor()
    {
        ChannelAssigns c;
        for (int ch : {kShaderChannelVertex, kShaderChannelColor, kShaderChannelTexCoord0})
            c.Bind(ShaderChannel(ch), GetDefaultVertexComponent(ch));
        return c;
    }
};
} // namespace

TEST_F(MeshScriptApiTest, ChannelsGoInAndComeOutAndUv1IsUv2)
{
    zx::Ref<api::Mesh> mesh = zx::New<api::Mesh>();
    // A new script mesh has its engine object from the start, before any data is set.
    ASSERT_NE(nullptr, Native(mesh));
    LogCapture log;
    EXPECT_EQ(0, mesh->get_vertices()->GetLength()); // no positions: empty, and nothing said
    EXPECT_EQ(0, mesh->get_colors()->GetLength());
    EXPECT_EQ(0u, log.Count()) << log.All();

    mesh->set_vertices(Positions(3));
    zx::Ref<Vec2Array> uv = Vec2Array::From({api::Vector2(1, 2), api::Vector2(3, 4), api::Vector2(5, 6)});
    // Written under one name and read back under both: uv1 and uv2 reach the same channel.
    mesh->set_uv1(uv);
    zx::Ref<Vec2Array> back = mesh->get_uv2();
    ASSERT_EQ(3, back->GetLength());
    EXPECT_EQ(5.0f, (*back)[2].x);
    EXPECT_EQ(6.0f, (*mesh->get_uv1())[2].y);
    EXPECT_EQ(3, mesh->get_vertexCount());
    EXPECT_EQ(2.0f, (*mesh->get_vertices())[2].x);
}

TEST_F(MeshScriptApiTest, ClearKeepsTheLayoutUnlessAskedAndTrianglesLeaveOneSubMesh)
{
    zx::Ref<api::Mesh> mesh = zx::New<api::Mesh>();
    Fill(mesh, 6);
    const unsigned channels = Native(mesh)->GetAvailableChannels();
    mesh->Clear();
    EXPECT_EQ(channels, Native(mesh)->GetAvailableChannels());
    // The argument says whether the layout is kept. With false the channels go too, so the mask is
    // 0, whereas the plain call above left it unchanged.
    mesh->Clear(false);
    EXPECT_EQ(0u, Native(mesh)->GetAvailableChannels());

    mesh->set_vertices(Positions(9));
    Native(mesh)->SetSubMeshCount(3);
    EXPECT_EQ(3, Native(mesh)->GetSubMeshCount());
    // Setting triangles replaces the whole sub-mesh list, so the three made above shrink to one.
    mesh->set_triangles(Triangles(9));
    EXPECT_EQ(1, Native(mesh)->GetSubMeshCount());
    EXPECT_EQ(9, mesh->get_triangles()->GetLength());
}

TEST_F(MeshScriptApiTest, AnUnreadableMeshRefusesItsDataButAnswersCountAndBounds)
{
    zx::Ref<api::Mesh> mesh = zx::New<api::Mesh>();
    // The positions have to go in while the mesh is still readable; after the lock the setters
    // refuse.
    mesh->set_vertices(Positions(4));
    Native(mesh)->SetName("Locked");
    Native(mesh)->SetIsReadable(false);
    LogCapture log;
    EXPECT_EQ(0, mesh->get_vertices()->GetLength());
    mesh->set_normals(Positions(4));
    mesh->RecalculateBounds();
    mesh->set_colors32(zx::Array<api::Color32>::New(4));
    mesh->MarkDynamic();
    EXPECT_TRUE(log.Contains("Not allowed to access vertices on mesh 'Locked'")) << log.All();
    EXPECT_TRUE(log.Contains("Not allowed to access normals on mesh 'Locked'")) << log.All();
    EXPECT_TRUE(log.Contains("Not allowed to call RecalculateBounds() on mesh 'Locked'")) << log.All();
    EXPECT_TRUE(log.Contains("Not allowed to access colors on mesh 'Locked'")) << log.All();
    EXPECT_EQ(4u, log.Count()) << log.All(); // MarkDynamic says nothing
    // The refused setter must leave the mesh as it was, without so much as an empty normal
    // channel.
    EXPECT_FALSE(Native(mesh)->GetVertexData().HasChannel(kShaderChannelNormal));
    EXPECT_EQ(4, mesh->get_vertexCount());
    // Bounds stay available from before the lock: x runs from 0 to 3, so the centre is 1.5.
    EXPECT_FLOAT_EQ(1.5f, mesh->get_bounds().m_Center.x);
}

TEST_F(MeshScriptApiTest, ADestroyedMeshRaisesTheNullReferenceException)
{
    zx::Ref<api::Mesh> mesh = zx::New<api::Mesh>();
    // Only the engine object is destroyed. The script handle lives on, and using it must raise an
    // exception in getters and setters alike.
    DestroySingleObject(Native(mesh));
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] { mesh->get_vertexCount(); }));
    EXPECT_EQ("System.NullReferenceException: ", ScriptExceptionOf([&] { mesh->set_vertices(Positions(3)); }));
}

TEST_F(MeshScriptApiTest, TheFiltersMeshIsOwnedOnceAndItsSharedMeshReachesTheRenderer)
{
    zx::Ref<api::Mesh> shared = zx::New<api::Mesh>();
    Fill(shared, 3);
    Native(shared)->SetName("Leaf");
    MeshRenderer* renderer = Show(Native(shared));
    zx::Ref<api::MeshFilter> filter =
        Handle<api::MeshFilter>(renderer->GetGameObject().QueryComponentExactTypeImplementation(kMeshFilterClassID));
    // Compares script objects, not engine meshes: asking for the same mesh must hand back the very
    // same wrapper.
    EXPECT_EQ(shared.Get(), filter->get_sharedMesh().Get());
    zx::Ref<api::Mesh> owned = filter->get_mesh();
    EXPECT_NE(shared.Get(), owned.Get());
    EXPECT_EQ(owned.Get(), filter->get_mesh().Get());
    EXPECT_STREQ("Leaf Instance", Native(owned)->GetName());
    EXPECT_EQ(Native(owned), renderer->GetCachedMesh());

    filter->set_sharedMesh(nullptr);
    EXPECT_TRUE(filter->get_sharedMesh().IsNull());
    EXPECT_EQ(nullptr, renderer->GetCachedMesh());
    // Assigning through mesh makes no copy: the renderer shows exactly the mesh that was passed
    // in.
    filter->set_mesh(shared);
    EXPECT_EQ(Native(shared), renderer->GetCachedMesh());
}

TEST_F(MeshScriptApiTest, BoneWeightsEqualWithinToleranceButNotExactly)
{
    api::BoneWeight a = {0.5f, 0.25f, 0.25f, 0.0f, 1, 2, 3, 0};
    api::BoneWeight b = a;
    // The step is small enough for the operator's tolerance but far above float rounding at these
    // weights, so the stored value does change and the exact Equals sees it.
    b.m_Weight1 += 0.000001f;
    EXPECT_TRUE(api::BoneWeight::op_Equality(a, b));
    EXPECT_FALSE(api::BoneWeight::op_Inequality(a, b));
    EXPECT_FALSE(a.Equals(zx::Box(b)));
    EXPECT_TRUE(a.Equals(zx::Box(a)));
    // The same four weights boxed as another type: Equals has to check the type before it compares
    // values.
    EXPECT_FALSE(a.Equals(zx::Box(api::Vector4(0.5f, 0.25f, 0.25f, 0.0f))));
    b = a;
    // Tolerance is for weights only; a different bone index makes the values unequal even when
    // every weight matches.
    b.m_BoneIndex3 = 7;
    EXPECT_FALSE(api::BoneWeight::op_Equality(a, b));
    EXPECT_EQ(a.GetHashCode(), api::BoneWeight(a).GetHashCode());
}

TEST_F(MeshScriptApiTest, TheSoftBodysRewriteKeepsItsStorageAndUploadsOncePerFrame)
{
    zx::Ref<api::Mesh> mesh = zx::New<api::Mesh>();
    Fill(mesh, 30);
    MeshRenderer* renderer = Show(Native(mesh));
    // Built once: the first normals add their channel.
    mesh->RecalculateNormals();
    // This draw does the first upload ahead of the loop, so each frame below counts only its own.
    // The storage pointer is also taken after the normals were added, since a new channel changes
    // the vertex layout.
    renderer->Render(0, PositionUvColor());
    const uint8_t* storage = Native(mesh)->GetVertexData().GetDataPtr();
    for (int frame = 1; frame <= 3; ++frame)
    {
        m_Device.ClearCallLog();
        // The frame number shifts the positions, so every frame writes different data into the
        // same vertex count.
        mesh->set_vertices(Positions(30, float(frame)));
        mesh->RecalculateNormals();
        mesh->RecalculateBounds();
        renderer->Render(0, PositionUvColor());
        renderer->Render(0, PositionUvColor()); // a second pass of the same frame
        EXPECT_EQ(storage, Native(mesh)->GetVertexData().GetDataPtr()) << frame;
        // Three changes and two draws make one upload: the changes only mark the mesh, the first
        // draw uploads it and the second finds nothing left to do.
        EXPECT_EQ(1, m_Device.CountCalls("UpdateVertexData")) << frame;
    }
}

TEST_F(MeshScriptApiTest, TheWidgetKitsRefillDrawsWhatAFreshMeshWould)
{
    zx::Ref<api::Mesh> fresh = zx::New<api::Mesh>();
    Fill(fresh, 12);
    zx::Ref<api::Mesh> reused = zx::New<api::Mesh>();
    // Starts larger than the refill, 30 vertices against 12, so anything that survives Clear would
    // show up in the comparisons below.
    Fill(reused, 30);
    MeshRenderer* renderer = Show(Native(reused));
    renderer->Render(0, PositionUvColor());
    for (int frame = 1; frame <= 2; ++frame)
    {
        m_Device.ClearCallLog();
        reused->Clear();
        reused->MarkDynamic();
        Fill(reused, 12);
        renderer->Render(0, PositionUvColor());
        EXPECT_EQ(1, m_Device.CountCalls("UpdateVertexData")) << frame;
        const ::Mesh& a = *Native(fresh);
        const ::Mesh& b = *Native(reused);
        ASSERT_EQ(a.GetVertexCount(), b.GetVertexCount());
        EXPECT_EQ(a.GetAvailableChannels(), b.GetAvailableChannels());
        EXPECT_EQ(a.GetIndexBuffer(), b.GetIndexBuffer());
        std::vector<Vector3f> pa(12), pb(12);
        a.ExtractVertexArray(pa.data());
        b.ExtractVertexArray(pb.data());
        // Compared byte by byte, so the reused mesh must match exactly and not just within a
        // tolerance.
        EXPECT_EQ(0, std::memcmp(pa.data(), pb.data(), sizeof(Vector3f) * 12));
        std::vector<ColorRGBA32> ca(12), cb(12);
        a.ExtractColorArray(ca.data());
        b.ExtractColorArray(cb.data());
        EXPECT_EQ(0, std::memcmp(ca.data(), cb.data(), sizeof(ColorRGBA32) * 12));
        const std::vector<std::string> draws = m_Device.GetCalls("DrawVBO");
        ASSERT_EQ(1u, draws.size());
        // The full call text is compared because a count or range left over from the 30-vertex
        // fill would change it.
        EXPECT_EQ("DrawVBO 0 12 0 0 12", draws[0]);
    }
}
