// Draw helpers and the batch renderer, read from the null device's log.
#include <gtest/gtest.h>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Filters/Mesh/Mesh.h"
#include "Runtime/Camera/BatchRenderer.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Scene.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/GraphicsHelper.h"
#include "Runtime/Graphics/MatrixStack.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenClearShader.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

namespace
{
// Runs the draw helpers and the batch renderer against a NullGfxDevice, which keeps a text log of
// the calls it gets. Two fixtures install that device as the current one and put the former back
// afterwards. Clearing the log before a step makes the counts and the first or last entries belong
// to that step. The clear shader here notes the passes applied to it. The batch tests keep a log
// of their own, where an entry shows whether a renderer drew itself or a function registered for
// its type drew a whole run.
class RecordingClearShader : public ScreenClearShader
{
public:
    int GetActiveSubShaderPassCount() const override { return passes; }
    void ApplyPass(int pass, const Tintforge::PropertySheet*) override { applied.push_back(pass); }
    // The clear flags serve as the pass number, as flags 5 giving pass 5 shows, so flags up to 7
    // need eight passes.
    int passes = 8;
    std::vector<int> applied;
};

class DrawHelpersTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        // The caps are a global that tests change, so a copy is taken before the test runs and
        // written back in TearDown.
        m_SavedCaps = gGraphicsCaps;
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        SetScreenClearShader(&m_ClearShader);
        m_Device.ClearCallLog();
    }
    void TearDown() override
    {
        // The shader and the device are members of this fixture, so the globals must let go of
        // them before it is destroyed. The view query is global too and would carry over into the
        // next test.
        SetScreenClearShader(nullptr);
        SetGfxDevice(m_Previous);
        DrawUtil::SetCurrentCameraViewQuery(nullptr);
        gGraphicsCaps = m_SavedCaps;
        ObjectModelFixture::TearDown();
    }

    // Three sub-meshes of two triangles over four vertices each.
    Mesh* MakeMesh()
    {
        Mesh* mesh = Create<Mesh>();
        // The vertices may share one point, because index and vertex ranges are what the draw log
        // shows. The test that needs bounds sets its own positions.
        std::vector<Vector3f> positions(12, Vector3f(0, 0, 0));
        mesh->SetVertices(positions.data(), positions.size());
        mesh->SetSubMeshCount(3);
        for (uint32_t i = 0; i < 3; ++i)
        {
            // Sub-mesh i uses vertices 4i to 4i + 3. For i = 2 the indices are 8, 9, 10, 8, 10,
            // 11, and the twelve indices before them take 24 bytes at two bytes each. It is
            // therefore logged as DrawVBO 24 6 0 8 4, where 24 is the byte offset, 6 the index
            // count, 8 the first vertex and 4 the vertex count.
            const uint32_t b = i * 4;
            const uint32_t indices[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            mesh->SetIndices(indices, 6, i, kPrimitiveTriangles);
        }
        return mesh;
    }

    NullGfxDevice m_Device;
    RecordingClearShader m_ClearShader;
    GraphicsCaps m_SavedCaps;
    GfxDevice* m_Previous = nullptr;
    ChannelAssigns m_Channels;
};

TEST_F(DrawHelpersTest, APartialViewportClearsByQuadUnlessTheDeviceClearIgnoresIt)
{
    const float color[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    m_Device.SetCurrentTargetSize(320, 480);
    m_Device.SetViewport(0, 0, 319, 480);
    gGraphicsCaps.clearIgnoresViewport = false;
    m_Device.ClearCallLog();
    GraphicsHelper::Clear(5, color, 1.0f, 0);
    EXPECT_EQ(std::vector<int>{5}, m_ClearShader.applied);
    EXPECT_EQ(0, m_Device.CountCalls("Clear"));
    EXPECT_EQ(4, m_Device.CountCalls("ImmediateVertex"));
    EXPECT_EQ("ImmediateColor 0.25 0.5 0.75 1", m_Device.GetCalls("ImmediateColor").back());
    EXPECT_EQ("ImmediateVertex 1 0 -100", m_Device.GetCalls("ImmediateVertex").back());
    // The matrices and the wireframe setting come back.
    EXPECT_EQ(1.0f, m_Device.GetProjectionMatrix()[0]);
    EXPECT_FALSE(m_Device.GetWireframe());

    // The viewport is still the partial one; the flag alone now sends the clear to the device.
    gGraphicsCaps.clearIgnoresViewport = true;
    m_Device.ClearCallLog();
    GraphicsHelper::Clear(7, color, 1.0f, 0);
    EXPECT_EQ(1, m_Device.CountCalls("Clear"));
    EXPECT_EQ(0, m_Device.CountCalls("ImmediateVertex"));

    // The whole target clears with the device whatever the flag.
    gGraphicsCaps.clearIgnoresViewport = false;
    m_Device.SetViewport(0, 0, 320, 480);
    m_Device.ClearCallLog();
    GraphicsHelper::Clear(1, color, 1.0f, 0);
    EXPECT_EQ(1, m_Device.CountCalls("Clear"));
}

TEST_F(DrawHelpersTest, AClearShaderWithoutEightPassesDrawsNothing)
{
    m_ClearShader.passes = 7;
    const float color[4] = {0, 0, 0, 0};
    // Pass 3 exists among seven, yet nothing is drawn: the total is what counts, not the pass
    // asked for.
    GraphicsHelper::ClearByDrawingQuad(3, color, 1.0f, 0);
    EXPECT_TRUE(m_ClearShader.applied.empty());
    EXPECT_EQ(0, m_Device.CountCalls("ImmediateBegin"));
}

TEST_F(DrawHelpersTest, SubMeshIndicesPastTheLastDrawTheLast)
{
    Mesh* mesh = MakeMesh();
    VBO* vbo = mesh->GetSharedVBO(1);
    ASSERT_NE(nullptr, vbo);
    // An index that is too large and a negative one both end at sub-mesh 2. DrawMesh differs:
    // there -1 draws the sub-meshes one after another.
    for (int subMesh : {7, -1})
    {
        m_Device.ClearCallLog();
        DrawUtil::DrawVBOMeshRaw(*vbo, *mesh, m_Channels, subMesh);
        EXPECT_EQ("DrawVBO 24 6 0 8 4", m_Device.GetCalls("DrawVBO").back()) << subMesh;
    }
    DestroySingleObject(mesh);
}

// A one-frame renderer keeps a layer of 0..31 and a sub-mesh of the mesh (else 0), its flags, and its bounds
// placed by the matrix; it draws its own sub-mesh whatever subset is asked, and nothing once the mesh is gone.
TEST_F(DrawHelpersTest, AOneFrameRendererKeepsItsClampedSettingsAndDrawsItsOwnSubMesh)
{
    Mesh* mesh = MakeMesh();
    struct Case
    {
        int layer, subMesh;
        bool castShadows, receiveShadows;
        int keptLayer, keptSubMesh;
        const char* drawn;
    } const cases[] = {
        {-1, -1, true, false, 0, 0, "DrawVBO 0 6 0 0 4"},  {0, 0, false, true, 0, 0, "DrawVBO 0 6 0 0 4"},
        {31, 2, true, true, 31, 2, "DrawVBO 24 6 0 8 4"}, {32, 3, false, false, 0, 0, "DrawVBO 0 6 0 0 4"},
        {5, 1, false, true, 5, 1, "DrawVBO 12 6 0 4 4"},
    };
    Matrix4x4f matrix;
    // The scale is set before the position, and the position leaves it in place. The local centre
    // (0.5, 0, 0) becomes (2 * 0.5 + 1, 2, 3) = (2, 2, 3), the extent doubles to 2 and the inverse
    // scale is 1 / 2.
    matrix.SetScale(Vector3f(2, 2, 2));
    matrix.SetPosition(Vector3f(1, 2, 3));
    const AABB local(Vector3f(0.5f, 0, 0), Vector3f(1, 1, 1));
    for (const Case& c : cases)
    {
        // The renderer ends with each round and must leave the mesh's list of users as it goes;
        // the IsEmpty check further down depends on that.
        MeshIntermediateRenderer renderer;
        renderer.Initialize(matrix, mesh, local, PPtr<Velto::Material>(), c.layer, c.castShadows, c.receiveShadows,
                            c.subMesh);
        EXPECT_EQ(c.keptLayer, renderer.GetLayer()) << c.layer;
        EXPECT_EQ(1u << c.keptLayer, renderer.GetLayerMask()) << c.layer;
        EXPECT_EQ(c.keptSubMesh, renderer.GetSubsetIndex(1)) << c.subMesh;
        EXPECT_EQ(c.castShadows, renderer.GetCastShadows()) << c.layer;
        EXPECT_EQ(c.receiveShadows, renderer.GetReceiveShadows()) << c.layer;
        const TransformInfo& info = renderer.GetTransformInfo();
        EXPECT_EQ(Vector3f(2, 2, 3), info.worldAABB.GetCenter());
        EXPECT_EQ(Vector3f(2, 2, 2), info.worldAABB.GetExtent());
        EXPECT_EQ(int(kTransformTypeUniformScale), info.transformType);
        EXPECT_FLOAT_EQ(0.5f, info.invScale);
        EXPECT_TRUE(renderer.IsVisibleInScene());
        m_Device.ClearCallLog();
        renderer.Render(0, m_Channels);
        ASSERT_EQ(1, m_Device.CountCalls("DrawVBO")) << c.subMesh;
        EXPECT_EQ(c.drawn, m_Device.GetCalls("DrawVBO").back()) << c.subMesh;
    }
    // Unmoved, unscaled: no scale to undo.
    {
        MeshIntermediateRenderer still;
        still.Initialize(Matrix4x4f(kIdentityMatrixData), mesh, local, PPtr<Velto::Material>(), 0, false, false, 0);
        EXPECT_EQ(int(kTransformTypeNoScale), still.GetTransformInfo().transformType);
        EXPECT_EQ(1.0f, still.GetTransformInfo().invScale);
        EXPECT_EQ(local.GetCenter(), still.GetTransformInfo().worldAABB.GetCenter());
        EXPECT_EQ(&still.GetPropertyBlock(), &still.GetPropertyBlock());
    }
    ASSERT_TRUE(mesh->GetIntermediateUsers().IsEmpty());

    // Added to the scene's list with the mesh's own bounds, placed; the mesh's deletion leaves it drawing nothing.
    const bool ownScene = Velto::GetScenePtr() == nullptr;
    if (ownScene)
        Velto::Scene::InitializeClass();
    std::vector<Vector3f> positions(12, Vector3f(-1, 0, 0));
    // One vertex at (3, 4, 0) among others at (-1, 0, 0) gives bounds with centre (1, 2, 0) and
    // extent (2, 2, 0). Scaled by 2 and moved by (1, 2, 3), they become centre (3, 6, 3) and
    // extent (4, 4, 0).
    positions[5] = Vector3f(3, 4, 0);
    mesh->SetVertices(positions.data(), positions.size());
    mesh->RecalculateBounds();
    auto* added = static_cast<MeshIntermediateRenderer*>(
        AddMeshIntermediateRenderer(matrix, mesh, PPtr<Velto::Material>(), 40, false, false, 1, nullptr));
    IntermediateRenderers& list = Velto::GetScene().GetIntermediateRenderers();
    ASSERT_EQ(1u, list.GetRendererCount());
    // The renderer was added with layer 40, which is out of range, so the node holds 0.
    EXPECT_EQ(0, list.GetSceneNodes()[0].layer);
    EXPECT_EQ(Vector3f(3, 6, 3), list.GetBoundingBoxes()[0].GetCenter());
    EXPECT_EQ(Vector3f(4, 4, 0), list.GetBoundingBoxes()[0].GetExtent());
    // Clearing the list destroys the renderers it holds: the mesh no longer lists them.
    Velto::GetScene().ClearIntermediateRenderers();
    EXPECT_EQ(0u, list.GetRendererCount());
    EXPECT_TRUE(mesh->GetIntermediateUsers().IsEmpty());
    // The list owned the first renderer, so the old pointer is dead once the list is cleared and a
    // new renderer is needed.
    added = static_cast<MeshIntermediateRenderer*>(
        AddMeshIntermediateRenderer(matrix, mesh, PPtr<Velto::Material>(), 0, false, false, 1, nullptr));
    // The renderer is still in the list when its mesh goes. Its mesh pointer has to become null
    // here, or Render would follow a dead one.
    DestroySingleObject(mesh);
    EXPECT_EQ(nullptr, added->GetMesh());
    m_Device.ClearCallLog();
    added->Render(1, m_Channels);
    EXPECT_EQ(0, m_Device.CountCalls("DrawVBO"));
    Velto::GetScene().ClearIntermediateRenderers();
    EXPECT_EQ(0u, list.GetRendererCount());
    if (ownScene)
        Velto::Scene::CleanupClass();
}

TEST_F(DrawHelpersTest, DrawMeshDrawsEverySubMeshAndRestoresTheMatrices)
{
    Mesh* mesh = MakeMesh();
    Matrix4x4f view;
    view.SetTranslate(Vector3f(0, 0, -5));
    // The query is a lambda without captures, which cannot read the local view but can read a
    // static.
    static Matrix4x4f s_View;
    s_View = view;
    DrawUtil::SetCurrentCameraViewQuery([](Matrix4x4f& out) {
        out = s_View;
        return true;
    });
    const float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 3, 0, 0, 1};
    // A world matrix moved by 3 along x is in place beforehand, element 12 being the x
    // translation. The check below can then tell a restored matrix from identity and from the
    // mesh's own 1.
    m_Device.SetWorldMatrix(world);
    Matrix4x4f at;
    at.SetTranslate(Vector3f(1, 2, 3));
    m_Device.ClearCallLog();
    DrawUtil::DrawMesh(m_Channels, *mesh, at, -1);
    EXPECT_EQ(3, m_Device.CountCalls("DrawVBO"));
    EXPECT_EQ("SetViewMatrix 0 0 -5", m_Device.GetCalls("SetViewMatrix").front());
    EXPECT_EQ("SetWorldMatrix 1 2 3", m_Device.GetCalls("SetWorldMatrix").front());
    EXPECT_EQ(3.0f, m_Device.GetWorldMatrix()[12]);
    EXPECT_EQ(0.0f, m_Device.GetViewMatrix()[14]);

    // A mesh without indices has no device buffer and draws nothing.
    mesh->SetSubMeshCount(0);
    m_Device.ClearCallLog();
    DrawUtil::DrawMesh(m_Channels, *mesh, Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), 1);
    EXPECT_EQ(0, m_Device.CountCalls("DrawVBO"));
    DestroySingleObject(mesh);
}

TEST_F(DrawHelpersTest, NamedPropertiesOverrideConstants)
{
    Tintforge::PropertySheet sheet;
    sheet.SetVector(Tintforge::FastPropertyName("_TintColor_t"), Vector4f(0.5f, 0.25f, 0.125f, 1));
    sheet.SetFloat(Tintforge::FastPropertyName("_Cutoff_t"), 0.75f);
    Tintforge::VectorVal color;
    // The 9 is the constant that shows where no name applies. A name on the whole vector replaces
    // its four parts at once.
    for (int i = 0; i < 4; ++i)
        color.val[i].val = 9.0f;
    color.name = Tintforge::FastPropertyName("_TintColor_t");
    GraphicsHelper::SetColor(color, &sheet);
    EXPECT_EQ("SetColor 0.5 0.25 0.125 1", m_Device.GetCalls("SetColor").back());
    // Without a name on the vector the parts are looked up one by one: the third has a name and
    // turns to 0.75, the others keep 9.
    color.name = Tintforge::FastPropertyName();
    color.val[2].name = Tintforge::FastPropertyName("_Cutoff_t");
    GraphicsHelper::SetColor(color, &sheet);
    EXPECT_EQ("SetColor 9 9 0.75 9", m_Device.GetCalls("SetColor").back());

    Tintforge::FloatVal ref;
    ref.name = Tintforge::FastPropertyName("_Cutoff_t");
    GraphicsHelper::SetBlendState(m_Device.CreateBlendState(GfxBlendState()), ref, &sheet);
    EXPECT_EQ("SetBlendState 1 0 0.75", m_Device.GetCalls("SetBlendState").back());

    Tintforge::FloatVal start, end, density;
    end.val = 10.0f;
    GraphicsHelper::EnableFog(kFogLinear, start, end, density, color, &sheet);
    EXPECT_EQ(10.0f, m_Device.GetFogParams().end);
}

TEST(MatrixStack, ResetLeavesOneIdentity)
{
    MatrixStack stack;
    stack.Reset();
    EXPECT_EQ(1, stack.GetDepth());
    EXPECT_TRUE(stack.GetMatrix().IsIdentity());
}

// ---- Batch renderer -------------------------------------------------------------------------------------

class FakeRenderer : public BaseRenderer
{
public:
    FakeRenderer(RendererType type, std::vector<std::string>& log, int mode = 0)
        : BaseRenderer(type), m_Log(log), m_Mode(mode)
    {
    }
    void Render(int subset, const ChannelAssigns&) override { m_Log.push_back("Render " + std::to_string(subset)); }
    int GetRenderMode() const override { return m_Mode; }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    PPtr<Velto::Material> GetMaterial(int) const override { return PPtr<Velto::Material>(); }

private:
    std::vector<std::string>& m_Log;
    int m_Mode;
};

// A registered function gets no pointer to the test, so it finds the log through this static,
// which is set for the length of a test.
std::vector<std::string>* s_Log = nullptr;

// Each renderer type gets its own function, and the type's number goes into the entry, so
// RenderMultiple 1 2 reads as type 1 with two subsets.
template <RendererType T>
void RecordMultiple(const BatchInstanceData*, size_t count, const ChannelAssigns&)
{
    s_Log->push_back("RenderMultiple " + std::to_string(int(T)) + " " + std::to_string(count));
}

class BatchRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Log = &m_Log;
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        SetRenderMultipleFunction(kRendererMesh, &RecordMultiple<kRendererMesh>);
        SetRenderMultipleFunction(kRendererSprite, &RecordMultiple<kRendererSprite>);
        SetRenderMultipleFunction(kRendererParticleSystem, &RecordMultiple<kRendererParticleSystem>);
        m_Channels.Bind(kShaderChannelVertex, kVertexCompVertex);
    }
    void TearDown() override
    {
        // The table of functions is global. An entry left there could run in a later test, when
        // s_Log is null.
        for (RendererType t : {kRendererMesh, kRendererSprite, kRendererParticleSystem})
            SetRenderMultipleFunction(t, nullptr);
        SetGfxDevice(m_Previous);
        s_Log = nullptr;
    }

    std::vector<std::string> m_Log;
    NullGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    ChannelAssigns m_Channels;
    Matrix4x4f m_Matrix{kIdentityMatrixData};
};

TEST_F(BatchRendererTest, MeshesWithOneAssignmentDrawTogetherAndASpriteFlushesThemFirst)
{
    FakeRenderer meshA(kRendererMesh, m_Log), meshB(kRendererMesh, m_Log), sprite(kRendererSprite, m_Log);
    BatchRenderer batch;
    batch.Add(&meshA, 0, &m_Channels, m_Matrix, 0);
    batch.Add(&meshB, 1, &m_Channels, m_Matrix, 0);
    EXPECT_TRUE(m_Log.empty());
    batch.Add(&sprite, 0, &m_Channels, m_Matrix, 0);
    EXPECT_EQ(std::vector<std::string>{"RenderMultiple 1 2"}, m_Log);
    // A single queued subset is drawn by its own renderer.
    batch.Flush();
    EXPECT_EQ((std::vector<std::string>{"RenderMultiple 1 2", "Render 0"}), m_Log);
    EXPECT_EQ(0u, batch.GetQueuedCount());
}

TEST_F(BatchRendererTest, TexGenFromNormalsAndParticleModeFourDrawAtOnce)
{
    FakeRenderer mesh(kRendererMesh, m_Log), particles(kRendererParticleSystem, m_Log, 4);
    BatchRenderer batch;
    // Mode 4 on a particle system and, further down, texture coordinates made from normals both
    // keep a subset out of the queue: it is drawn inside Add, with one Render for each subset.
    batch.Add(&particles, 3, &m_Channels, m_Matrix, 0);
    EXPECT_EQ(std::vector<std::string>{"Render 3"}, m_Log);

    m_Device.SetTextureTransform(1, kTexDim2D, kTexGenCubeNormal, true, kIdentityMatrixData);
    batch.Add(&mesh, 0, &m_Channels, m_Matrix, 0);
    batch.Add(&mesh, 1, &m_Channels, m_Matrix, 0);
    EXPECT_EQ(0u, batch.GetQueuedCount());
    EXPECT_EQ((std::vector<std::string>{"Render 3", "Render 0", "Render 1"}), m_Log);
    batch.Flush();
}

TEST_F(BatchRendererTest, ADifferentAssignmentStartsANewRun)
{
    FakeRenderer mesh(kRendererMesh, m_Log);
    // The copy has the same bindings at another address. Four subsets still come out as two runs
    // of two, so runs are matched by address, not by content.
    ChannelAssigns other = m_Channels;
    BatchRenderer batch;
    batch.Add(&mesh, 0, &m_Channels, m_Matrix, 0);
    batch.Add(&mesh, 1, &m_Channels, m_Matrix, 0);
    batch.Add(&mesh, 2, &other, m_Matrix, 0);
    batch.Add(&mesh, 3, &other, m_Matrix, 0);
    batch.Flush();
    EXPECT_EQ((std::vector<std::string>{"RenderMultiple 1 2", "RenderMultiple 1 2"}), m_Log);
}
} // namespace
