// Draw calls: mesh building (valid and refused vertex lists, the vertex limit, reuse and trim), the pool and
// the index-buffer cache, the shader variant chosen for the panel's clipping, and the clip values written
// before a camera draws.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/ScriptApi/Transform.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Widgets/UIDrawCall.h"
#include "WidgetKit/Widgets/UIPanel.h"

namespace
{
using kit::Clipping;
using kit::UIDrawCall;
using kit::UIPanel;

// A raw pointer, so it does not keep the material alive. It is compared by address and never
// dereferenced.
api::Material* s_RenderedMaterial = nullptr;
// A free function, since the callback is bound through a template argument and cannot capture the
// test's locals. The result therefore goes through a static.
void NoteRenderedMaterial(zx::Ref<api::Material> m)
{
    s_RenderedMaterial = m.Get();
}

// Fixture for draw calls built without a real device. Tests fill the lists, call UpdateGeometry to
// build mesh and material, then call OnWillRenderObject by hand in place of a camera. Panel fields
// that the frame pass computes must be set after the last Step.
class UIDrawCallTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        m_WasPlaying = IsWorldPlaying();
        // Playing mode decides what Destroy and ClearAll do: the pool tests below expect draw
        // calls to be kept for reuse, not destroyed at once.
        SetIsWorldPlaying(true);
        m_Mapper = Create<ScriptMapper>();
        // The mapper has to be in the context before any lookup by name, and m_Mapper must be the
        // same object, because AddShader registers through that field.
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        AddShader("Unlit/Transparent Colored");
    }
    void TearDown() override
    {
        // The active and inactive lists are static, so draw calls left here would be counted by
        // the next test. They go first, while the shader mapper and the base fixture still stand.
        UIDrawCall::ReleaseAll();
        SetManagerPtrInContext(kScriptMapper, nullptr);
        SetIsWorldPlaying(m_WasPlaying);
        KitFixture::TearDown();
    }

    // A shader of that name, findable by name.
    zx::Ref<api::Shader> AddShader(const std::string& name, bool findable = true)
    {
        // The name goes into the shader text, which names the shader object, and into the mapper,
        // which makes it findable. _MainTex and _ClipTex are declared because tests read the main
        // texture offset and the mask back from the material.
        Shader* shader = Create<Shader>();
        shader->SetShaderScript("Shader \"" + name +
                                "\" { Properties { _MainTex (\"Base\", 2D) = \"white\" {} _ClipTex (\"Mask\", 2D) = "
                                "\"white\" {} } SubShader { Pass { Color (1,1,1,1) } } }");
        // With findable false the shader can still be handed over as an object, but a lookup by
        // its name does not reach it.
        if (findable)
            m_Mapper->AddShader(shader, name);
        return zx::Ref<api::Shader>(static_cast<api::Shader*>(Scripting::ScriptingWrapperFor(shader)));
    }

    // Nothing findable from here on (shaders added later are).
    void UseEmptyMapper()
    {
        // The mapper is replaced, not emptied, so existing shader objects live on and materials
        // that hold them keep working. Moving m_Mapper along makes later AddShader calls land in
        // the new one.
        m_Mapper = Create<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
    }

    // A panel given a parent learns of it when it starts, so a test that relies on nested clipping
    // must call Step before it builds a draw call.
    zx::Ref<UIPanel> NewPanel(const char* name, Clipping clipping = Clipping::None, zx::Ref<api::GameObject> parent = nullptr)
    {
        zx::Ref<UIPanel> p = NewObject(name, parent)->AddComponent<UIPanel>();
        p->set_clipping(clipping);
        return p;
    }

    // A draw call of `panel` with `quads` quads in its lists.
    zx::Ref<UIDrawCall> NewDrawCall(zx::Ref<UIPanel> panel, int quads = 1, zx::Ref<api::Material> mat = nullptr,
                                    zx::Ref<api::Shader> shader = nullptr)
    {
        // Only the lists are filled here; no mesh or material exists until the test calls
        // UpdateGeometry. The panel field is set before that, because the panel's clipping and
        // render queue mode steer the build.
        zx::Ref<UIDrawCall> dc = UIDrawCall::Create(panel, mat, nullptr, shader);
        dc->panel = panel;
        Fill(dc, quads * 4, quads * 4, quads * 4);
        return dc;
    }

    // Appends and never clears, so a refill relies on UpdateGeometry having emptied the lists. The
    // three counts are separate so that a test can make them disagree.
    static void Fill(const zx::Ref<UIDrawCall>& dc, int verts, int uvs, int cols)
    {
        // The integer divisions walk round a square: i = 0, 1, 2, 3 gives (0,0), (0,10), (10,10),
        // (10,0). All quads lie on top of one another, as only counts and indices matter here.
        for (int i = 0; i < verts; ++i)
            dc->verts->Add(api::Vector3(float(i % 4 / 2) * 10.0f, float((i + 1) % 4 / 2) * 10.0f, 0.0f));
        for (int i = 0; i < uvs; ++i)
            dc->uvs->Add(api::Vector2(0.0f, 0.0f));
        for (int i = 0; i < cols; ++i)
            dc->cols->Add(api::Color32(255, 255, 255, 255));
    }

    // Gives null while the object has no mesh filter, so callers that use the result directly must
    // have built the geometry first.
    static zx::Ref<api::Mesh> MeshOf(const zx::Ref<UIDrawCall>& dc)
    {
        zx::Ref<api::MeshFilter> filter = dc->get_gameObject()->GetComponent<api::MeshFilter>();
        return filter ? filter->get_sharedMesh() : nullptr;
    }

    // Answers "none" for a missing material or shader, so that a failed comparison prints a
    // readable name and nothing null is dereferenced.
    static std::string ShaderName(const zx::Ref<UIDrawCall>& dc)
    {
        zx::Ref<api::Material> mat = dc->get_dynamicMaterial();
        if (!mat || !mat->get_shader())
            return "none";
        return mat->get_shader()->get_name()->ToUtf8();
    }

    // Reads a vector property through the colour getter: r, g, b, a stand for x, y, z, w.
    static api::Vector4 VectorOf(const zx::Ref<api::Material>& mat, const char* name)
    {
        const api::Color c = mat->GetColor(zx::Str(name));
        return api::Vector4(c.r, c.g, c.b, c.a);
    }

    ScriptMapper* m_Mapper = nullptr;
    bool m_WasPlaying = false;
};

// ---- Geometry ------------------------------------------------------------------------------------------

TEST_F(UIDrawCallTest, OneQuadBuildsTwoTrianglesInQuadOrder)
{
    zx::Ref<UIDrawCall> dc = NewDrawCall(NewPanel("Panel"));
    dc->UpdateGeometry(1);
    EXPECT_EQ(1, dc->widgetCount);
    EXPECT_EQ(2, dc->get_triangles());
    zx::Ref<zx::Array<int32_t>> tris = MeshOf(dc)->get_triangles();
    ASSERT_EQ(6, tris->GetLength());
    // The two triangles share the diagonal from corner 0 to corner 2, and the second one ends at
    // the quad's first corner.
    const int32_t expected[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], tris->Data()[i]);
    EXPECT_EQ("[ZUDA] Mesh", MeshOf(dc)->get_name()->ToUtf8());
    EXPECT_EQ(0, dc->verts->size) << "the lists are emptied for the next fill";
    EXPECT_TRUE(dc->get_gameObject()->GetComponent<api::MeshRenderer>());
}

// Refilled with more quads, or fewer, a draw call's mesh gets the triangles of the new count.
TEST_F(UIDrawCallTest, ARefillWithAnotherQuadCountRebuildsTheTriangles)
{
    zx::Ref<UIDrawCall> dc = NewDrawCall(NewPanel("Panel"));
    dc->UpdateGeometry(1);
    // Starting from one quad, the count first grows to 3 and then shrinks to 2, so neither a too
    // short nor a too long index array may be kept.
    for (const int quads : {3, 2})
    {
        Fill(dc, quads * 4, quads * 4, quads * 4);
        dc->UpdateGeometry(quads);
        EXPECT_EQ(quads * 2, dc->get_triangles()) << quads;
        zx::Ref<zx::Array<int32_t>> tris = MeshOf(dc)->get_triangles();
        ASSERT_EQ(quads * 6, tris->GetLength()) << quads;
        // The fifth index of a quad is its fourth corner. For q = 2 that is Data()[16], which must
        // be 11.
        for (int q = 0; q < quads; ++q)
            EXPECT_EQ(4 * q + 3, tris->Data()[6 * q + 4]) << "quad " << q << " of " << quads;
    }
}

TEST_F(UIDrawCallTest, ListsThatAreNotWholeQuadsAreRefusedAndEmptied)
{
    struct Case
    {
        int verts, uvs, cols;
    };
    // In turn: a vertex count that is no multiple of 4, one uv too few, one colour too many, and
    // nothing at all. The message quotes the vertex count even when another list is at fault, so
    // the second case reports 8.
    const Case cases[] = {{6, 6, 6}, {8, 7, 8}, {8, 8, 9}, {0, 0, 0}};
    zx::Ref<UIPanel> panel = NewPanel("Panel");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.verts * 100 + c.uvs * 10 + c.cols);
        // Created directly because NewDrawCall would already add whole quads. A new draw call per
        // case also means that a material found below could only come from the refused update.
        zx::Ref<UIDrawCall> dc = UIDrawCall::Create(panel, nullptr, nullptr, nullptr);
        dc->panel = panel;
        Fill(dc, c.verts, c.uvs, c.cols);
        LogCapture log;
        dc->UpdateGeometry(1);
        EXPECT_EQ(1u, log.CountContaining("UIWidgets must fill the buffer with 4 vertices per quad. Found " +
                                          std::to_string(c.verts)));
        EXPECT_EQ(0, dc->verts->size);
        EXPECT_EQ(0, dc->uvs->size);
        EXPECT_EQ(0, dc->cols->size);
        EXPECT_EQ(0, dc->get_triangles());
        EXPECT_FALSE(dc->get_dynamicMaterial()) << "renderer and material are left alone";
    }

    // A refused fill after a good one clears the mesh on show.
    zx::Ref<UIDrawCall> dc = NewDrawCall(panel);
    // The good build puts 4 vertices into the mesh. The refused one must bring that to 0, or the
    // old quad would stay on screen.
    dc->UpdateGeometry(1);
    Fill(dc, 6, 6, 6);
    LogCapture log;
    dc->UpdateGeometry(1);
    EXPECT_EQ(0, MeshOf(dc)->get_vertexCount());
}

TEST_F(UIDrawCallTest, VertexLimitIsBelow65000)
{
    zx::Ref<UIPanel> panel = NewPanel("Panel");
    // 16249 quads, the largest whole number of quads below the limit: 64996 vertices make 32498
    // triangles.
    zx::Ref<UIDrawCall> big = NewDrawCall(panel, 64996 / 4);
    big->UpdateGeometry(1);
    EXPECT_EQ(32498, big->get_triangles());
    // The count is exact, without the spare slots that a partly filled array otherwise brings into
    // the mesh.
    EXPECT_EQ(64996, MeshOf(big)->get_vertexCount());

    // One quad more gives exactly 65000 vertices, which is already refused, so the limit itself is
    // excluded.
    zx::Ref<UIDrawCall> over = NewDrawCall(panel, 65000 / 4);
    LogCapture log;
    over->UpdateGeometry(1);
    EXPECT_EQ(1u, log.CountContaining("Too many vertices on one panel: 65000"));
    EXPECT_EQ(0, over->get_triangles());
    // This differs from lists that are not whole quads, where neither renderer nor material is
    // made.
    EXPECT_TRUE(over->get_gameObject()->GetComponent<api::MeshRenderer>()) << "the renderer is still made";
    EXPECT_TRUE(over->get_dynamicMaterial());
    EXPECT_EQ(0, over->verts->size);
}

TEST_F(UIDrawCallTest, HalfFullArraysAreHandedOverWholeAndReused)
{
    zx::Ref<UIDrawCall> dc = NewDrawCall(NewPanel("Panel"), 10); // 40 of 64 slots
    dc->UpdateGeometry(10);
    zx::Ref<api::Mesh> mesh = MeshOf(dc);
    // Twice 40 is 80, not less than 64, so the array counts as at least half used and is not cut.
    // The 24 spare vertices are never drawn, because the 60 indices cover just the ten filled
    // quads.
    EXPECT_EQ(64, mesh->get_vertexCount()) << "the whole backing array, spare slots included";
    EXPECT_EQ(60, mesh->get_triangles()->GetLength());
    // Holding the array keeps it alive, so the address comparison at the end cannot match a new
    // array by chance.
    zx::Ref<zx::Array<api::Vector3>> storage = dc->verts->buffer;

    Fill(dc, 40, 40, 40);
    dc->UpdateGeometry(10);
    EXPECT_EQ(mesh.Get(), MeshOf(dc).Get());
    EXPECT_EQ(64, mesh->get_vertexCount());
    EXPECT_EQ(60, mesh->get_triangles()->GetLength());
    // Triangles follow the filled vertices, 40 / 2 = 20, and not the 64 slots, which would give
    // 32.
    EXPECT_EQ(20, dc->get_triangles());
    EXPECT_EQ(storage.Get(), dc->verts->buffer.Get()) << "no trim: the list keeps its storage";
}

TEST_F(UIDrawCallTest, ArraysUnderHalfUsedAreTrimmed)
{
    zx::Ref<UIDrawCall> dc = NewDrawCall(NewPanel("Panel"), 100); // 400 vertices
    dc->UpdateGeometry(1);
    // The emptied list still has room for at least 400 vertices. Twice 100 is 200, under that, so
    // all three arrays are cut to 100 and the 25 quads need 150 indices.
    Fill(dc, 100, 100, 100);
    dc->UpdateGeometry(1);
    EXPECT_EQ(100, dc->verts->Capacity());
    EXPECT_EQ(100, dc->uvs->Capacity());
    EXPECT_EQ(100, dc->cols->Capacity());
    EXPECT_EQ(100, MeshOf(dc)->get_vertexCount());
    EXPECT_EQ(150, MeshOf(dc)->get_triangles()->GetLength());
    EXPECT_EQ(50, dc->get_triangles());
}

TEST_F(UIDrawCallTest, StartAtAndExplicitPanelsTrimWhenCountsDiffer)
{
    for (UIPanel::RenderQueue mode : {UIPanel::RenderQueue::StartAt, UIPanel::RenderQueue::Explicit})
    {
        SCOPED_TRACE(int(mode));
        zx::Ref<UIPanel> panel = NewPanel("Panel");
        // Has to be set before UpdateGeometry, which reads the mode when it decides whether to
        // trim.
        panel->renderQueue = mode;
        zx::Ref<UIDrawCall> dc = NewDrawCall(panel, 10); // 40 of 64 slots: kept whole under Automatic
        dc->UpdateGeometry(1);
        // The new mesh has no vertices while the array has 64 slots. In these modes that
        // difference is enough to trim, although the array is more than half full.
        EXPECT_EQ(40, MeshOf(dc)->get_vertexCount());
        EXPECT_EQ(40, dc->verts->Capacity());
    }
}

// ---- Pool and cache ------------------------------------------------------------------------------------

TEST_F(UIDrawCallTest, IndexBuffersAreSharedByLengthAndTheOldestIsDropped)
{
    zx::Ref<UIPanel> panel = NewPanel("Panel");
    // Both draw calls need the same 6 indices. The cache goes by array length, so the second finds
    // the array of the first.
    NewDrawCall(panel, 1)->UpdateGeometry(1);
    NewDrawCall(panel, 1)->UpdateGeometry(1);
    ASSERT_TRUE(UIDrawCall::mCache);
    EXPECT_EQ(1, UIDrawCall::mCache->Count()) << "one array serves both draw calls";

    // Lengths 12 to 72 join the 6 already there, making twelve different lengths. Eleven are kept,
    // in order of arrival, so index 0 now holds 12 and index 10 holds 72.
    for (int quads = 2; quads <= 12; ++quads)
        NewDrawCall(panel, quads)->UpdateGeometry(1);
    ASSERT_EQ(11, UIDrawCall::mCache->Count());
    EXPECT_EQ(12, (*UIDrawCall::mCache)[0]->GetLength()) << "the one-quad array went first";
    EXPECT_EQ(72, (*UIDrawCall::mCache)[10]->GetLength());
}

TEST_F(UIDrawCallTest, DestroyWhilePlayingPoolsAndCreateReusesWithTheOldName)
{
    zx::Ref<UIPanel> a = NewPanel("A");
    zx::Ref<UIPanel> b = NewPanel("B");
    zx::Ref<UIDrawCall> dc = UIDrawCall::Create(a, nullptr, nullptr, nullptr);
    // A name of its own shows later that the pool returned this very object and that Create did
    // not rename it.
    dc->get_gameObject()->set_name(zx::Str("Batch"));
    UIDrawCall::Create(a, nullptr, nullptr, nullptr);
    UIDrawCall::Create(b, nullptr, nullptr, nullptr);
    EXPECT_EQ(2, UIDrawCall::Count(a));
    EXPECT_EQ(1, UIDrawCall::Count(b));

    UIDrawCall::Destroy(dc);
    EXPECT_EQ(1, UIDrawCall::Count(a));
    EXPECT_EQ(1, UIDrawCall::get_inactiveList()->size);
    EXPECT_FALSE(dc->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(dc->manager) << "disabling forgets the panel";
    // A second entry in the pool would let two later Create calls hand out the same object.
    UIDrawCall::Destroy(dc);
    EXPECT_EQ(1, UIDrawCall::get_inactiveList()->size) << "not active: left alone";

    // Taken from the pool for a different panel than before, so the owner must be set anew: B's
    // count goes from 1 to 2.
    zx::Ref<UIDrawCall> again = UIDrawCall::Create(b, nullptr, nullptr, nullptr);
    EXPECT_EQ(dc.Get(), again.Get());
    EXPECT_EQ("Batch", again->get_gameObject()->get_name()->ToUtf8());
    EXPECT_TRUE(again->get_gameObject()->get_activeSelf());
    EXPECT_EQ(2, UIDrawCall::Count(b));
}

TEST_F(UIDrawCallTest, ClearAllWhilePlayingPoolsSoReleaseInactiveFreesEverything)
{
    zx::Ref<UIPanel> panel = NewPanel("Panel");
    zx::Ref<UIDrawCall> dc = NewDrawCall(panel);
    dc->UpdateGeometry(1);
    zx::Ref<api::Mesh> mesh = MeshOf(dc);
    // A draw call that never built a mesh must pass through the pool and be freed as well.
    UIDrawCall::Create(panel, nullptr, nullptr, nullptr);
    UIDrawCall::ClearAll();
    EXPECT_EQ(0, UIDrawCall::get_activeList()->size);
    EXPECT_EQ(2, UIDrawCall::get_inactiveList()->size);
    UIDrawCall::ReleaseInactive();
    EXPECT_EQ(0, UIDrawCall::get_inactiveList()->size);
    Step(); // the player destroys at the end of the frame
    EXPECT_FALSE(dc) << "the object went";
    EXPECT_FALSE(mesh) << "and its mesh with it";
}

// ---- Materials -----------------------------------------------------------------------------------------

TEST_F(UIDrawCallTest, WithoutMaterialOrShaderTheDefaultShaderIsUsed)
{
    zx::Ref<UIDrawCall> dc = NewDrawCall(NewPanel("Panel"));
    dc->UpdateGeometry(1);
    ASSERT_TRUE(dc->get_dynamicMaterial());
    // With no base material to take a name from, the shader's name follows the prefix.
    EXPECT_EQ("[ZUDA] Unlit/Transparent Colored", dc->get_dynamicMaterial()->get_name()->ToUtf8());
    EXPECT_FALSE(dc->get_isClipped());
    EXPECT_EQ(3000, dc->get_finalRenderQueue());
    zx::Ref<api::MeshRenderer> renderer = dc->get_gameObject()->GetComponent<api::MeshRenderer>();
    // The renderer must hold the dynamic material itself and not a copy, or values written to it
    // before drawing would not show.
    EXPECT_EQ(dc->get_dynamicMaterial().Get(), renderer->get_sharedMaterial().Get());
}

TEST_F(UIDrawCallTest, ShaderNamesAreNormalisedBeforeTheLookup)
{
    AddShader("Unlit/Text");
    struct Case
    {
        const char* given;
        const char* used;
    };
    // A clip-count digit, a clip suffix and the "Hidden/" prefix are dropped, and the two built-in
    // font names lead to the text shader. Endings of 10 and 0 are not taken as clip counts, so
    // those names stay whole.
    const Case cases[] = {
        {"Hidden/Unlit/Text 1", "Unlit/Text"},
        {"GUI/Text Shader", "Unlit/Text"},
        {"Hidden/Font", "Unlit/Text"},
        {"Unlit/Text (SoftClip)", "Unlit/Text"},
        {"Hidden/Unlit/Text (TextureClip)", "Unlit/Text"},
        {"Kit/Glow 10", "Kit/Glow 10"},
        {"Kit/Glow 0", "Kit/Glow 0"},
    };
    zx::Ref<UIPanel> panel = NewPanel("Panel");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.given);
        // The given shader is findable under its own name too, so ending up with another one shows
        // that the name was changed before the lookup.
        zx::Ref<api::Shader> given = AddShader(c.given);
        zx::Ref<UIDrawCall> dc = NewDrawCall(panel, 1, nullptr, given);
        dc->UpdateGeometry(1);
        EXPECT_EQ(c.used, ShaderName(dc));
    }
}

TEST_F(UIDrawCallTest, ClippedVariantsAreFoundByCountWithFallbacks)
{
    struct Case
    {
        int clipCount;
        std::vector<const char*> available;
        const char* used;
        bool legacy;
    };
    // In order of preference: the hidden variant with the count, the same name without "Hidden/",
    // the old SoftClip shader, and last the plain shader without clipping.
    const Case cases[] = {
        {2, {"Hidden/Unlit/Transparent Colored 2", "Unlit/Transparent Colored 2"}, "Hidden/Unlit/Transparent Colored 2", false},
        {2, {"Unlit/Transparent Colored 2"}, "Unlit/Transparent Colored 2", false},
        {1, {"Unlit/Transparent Colored (SoftClip)"}, "Unlit/Transparent Colored (SoftClip)", true},
        {1, {}, "Unlit/Transparent Colored", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.used);
        // A new mapper per case, since variants registered for an earlier case would otherwise
        // still be found.
        ScriptMapper* mapper = Create<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        m_Mapper = mapper;
        AddShader("Unlit/Transparent Colored");
        for (const char* name : c.available)
            AddShader(name);
        zx::Ref<UIPanel> outer = NewPanel("Outer", Clipping::SoftClip);
        // For a count of 1 the inner panel does not clip itself; the count comes from its clipping
        // parent.
        zx::Ref<UIPanel> inner = NewPanel("Inner", c.clipCount == 2 ? Clipping::SoftClip : Clipping::None, outer->get_gameObject());
        Step(); // panels find their parents when they start
        ASSERT_EQ(c.clipCount, inner->get_clipCount());
        // The shader as the widget names it, with its old clip-count suffix.
        zx::Ref<UIDrawCall> dc = NewDrawCall(inner, 1, nullptr, AddShader("Unlit/Transparent Colored 1", false));
        dc->UpdateGeometry(1);
        EXPECT_EQ(c.used, ShaderName(dc));
        // Follows the panel's clip count and not the shader found, so it is true in the last case
        // as well.
        EXPECT_TRUE(dc->get_isClipped());
        const api::Vector4 cr(10.0f, 20.0f, 50.0f, 40.0f);
        // Set after Step, whose frame pass would overwrite it. Both panels get the same range, so
        // the result does not depend on which of them is read.
        inner->drawCallClipRange = cr;
        outer->drawCallClipRange = cr;
        dc->OnWillRenderObject();
        if (c.legacy)
        {
            // The old shader gets its clip region through the main texture's offset: minus centre
            // over half size, -10 / 50 = -0.2.
            EXPECT_NEAR(-0.2f, dc->get_dynamicMaterial()->get_mainTextureOffset().x, 1e-5f);
        }
    }
}

TEST_F(UIDrawCallTest, BaseMaterialWithoutClippedVariantKeepsItsShaderAndSaysSo)
{
    zx::Ref<api::Material> base = zx::New<api::Material>(AddShader("Kit/Plain"));
    base->set_name(zx::Str("Atlas"));
    zx::Ref<UIPanel> outer = NewPanel("Outer", Clipping::SoftClip);
    zx::Ref<UIPanel> inner = NewPanel("Inner", Clipping::SoftClip, outer->get_gameObject());
    // Comes after the base material has its shader: the material still holds it, while no lookup
    // can find a variant.
    UseEmptyMapper();
    Step();
    zx::Ref<UIDrawCall> dc = NewDrawCall(inner, 1, base);
    LogCapture log;
    dc->UpdateGeometry(1);
    EXPECT_EQ(1u, log.CountContaining("Kit/Plain shader doesn't have a clipped shader version for 2 clip regions"));
    EXPECT_EQ("[ZUDA] Atlas", dc->get_dynamicMaterial()->get_name()->ToUtf8());
    EXPECT_EQ("Kit/Plain", ShaderName(dc));
}

TEST_F(UIDrawCallTest, ClippingOffRebuildsUnclippedAndMainTextureNeverRebuilds)
{
    AddShader("Hidden/Unlit/Transparent Colored 1");
    zx::Ref<UIPanel> panel = NewPanel("Panel", Clipping::SoftClip);
    zx::Ref<UIDrawCall> dc = NewDrawCall(panel);
    dc->UpdateGeometry(1);
    EXPECT_EQ("Hidden/Unlit/Transparent Colored 1", ShaderName(dc));
    // Kept to show first that the material is reused, and later that it is replaced and destroyed.
    zx::Ref<api::Material> first = dc->get_dynamicMaterial();

    dc->set_mainTexture(nullptr);
    dc->set_renderQueue(3005);
    dc->set_sortingOrder(3);
    Fill(dc, 4, 4, 4);
    dc->UpdateGeometry(1);
    EXPECT_EQ(first.Get(), dc->get_dynamicMaterial().Get());
    EXPECT_EQ(3005, dc->get_finalRenderQueue());
    EXPECT_EQ(3, dc->get_sortingOrder());

    panel->set_clipping(Clipping::None);
    // The change of clipping is noticed here, just before drawing, without a new UpdateGeometry.
    dc->OnWillRenderObject();
    EXPECT_NE(first.Get(), dc->get_dynamicMaterial().Get());
    // Destruction waits for the end of the frame, so the old material can be checked only after a
    // step.
    Step();
    EXPECT_FALSE(first) << "the old material is destroyed";
    EXPECT_EQ("Unlit/Transparent Colored", ShaderName(dc));
    // The queue set on the old material must be carried over to its replacement.
    EXPECT_EQ(3005, dc->get_finalRenderQueue());
}

TEST_F(UIDrawCallTest, NoShaderAtAllMakesNoMaterialAndLogsOnce)
{
    UseEmptyMapper();
    zx::Ref<UIDrawCall> dc = NewDrawCall(NewPanel("Panel"));
    LogCapture log;
    dc->UpdateGeometry(1);
    // These calls try again to build the material and fail again, but the message must not repeat
    // with each frame.
    dc->OnWillRenderObject();
    dc->OnWillRenderObject();
    EXPECT_FALSE(dc->get_dynamicMaterial());
    EXPECT_EQ(1u, log.CountContaining("no shader found"));
    EXPECT_EQ(0, dc->get_gameObject()->GetComponent<api::MeshRenderer>()->get_materials()->GetLength());

    AddShader("Unlit/Transparent Colored");
    dc->OnWillRenderObject();
    EXPECT_EQ("Unlit/Transparent Colored", ShaderName(dc)) << "a later rebuild succeeds";

    // Losing the shader again after a success is told again, once.
    UseEmptyMapper();
    // Setting the shader drops the working material, so the next call must look one up again and
    // finds nothing. The success in between has re-armed the message; the log runs on, hence 2 in
    // total.
    dc->set_shader(nullptr);
    dc->OnWillRenderObject();
    dc->OnWillRenderObject();
    EXPECT_EQ(2u, log.CountContaining("no shader found"));
}
// ---- Clip values ---------------------------------------------------------------------------------------

TEST_F(UIDrawCallTest, SoftnessBecomesSharpness)
{
    AddShader("Hidden/Unlit/Transparent Colored 1");
    struct Case
    {
        api::Vector2 soft;
        api::Vector2 sharpness;
    };
    // Sharpness is half size over softness on each axis: 100 / 4 = 25 and 50 / 8 = 6.25. A
    // softness of 0 is not divided by; that axis gets 1000, a practically hard edge.
    const Case cases[] = {{{0.0f, 0.0f}, {1000.0f, 1000.0f}}, {{4.0f, 0.0f}, {25.0f, 1000.0f}}, {{4.0f, 8.0f}, {25.0f, 6.25f}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.soft.x * 10 + c.soft.y);
        zx::Ref<UIPanel> panel = NewPanel("Panel", Clipping::SoftClip);
        panel->set_clipSoftness(c.soft);
        panel->drawCallClipRange = api::Vector4(10.0f, -20.0f, 100.0f, 50.0f);
        zx::Ref<UIDrawCall> dc = NewDrawCall(panel);
        dc->UpdateGeometry(1);
        dc->OnWillRenderObject();
        const api::Vector4 range = VectorOf(dc->get_dynamicMaterial(), "_ClipRange0");
        // The range is stored as minus centre over half size, then one over half size: -10 / 100,
        // 20 / 50, 1 / 100, 1 / 50. A shader can then map a position to -1..1 with one multiply
        // and one add.
        EXPECT_FLOAT_EQ(-0.1f, range.x);
        EXPECT_FLOAT_EQ(0.4f, range.y);
        EXPECT_FLOAT_EQ(0.01f, range.z);
        EXPECT_FLOAT_EQ(0.02f, range.w);
        const api::Vector4 args = VectorOf(dc->get_dynamicMaterial(), "_ClipArgs0");
        EXPECT_FLOAT_EQ(c.sharpness.x, args.x);
        EXPECT_FLOAT_EQ(c.sharpness.y, args.y);
        // The last two values are the sine and cosine of the region's turn; the panel's own region
        // has none.
        EXPECT_FLOAT_EQ(0.0f, args.z);
        EXPECT_FLOAT_EQ(1.0f, args.w);
    }
}

TEST_F(UIDrawCallTest, TextureMaskWritesOnlyTheMaskAndTheFirstRange)
{
    AddShader("Hidden/Unlit/Transparent Colored (TextureClip)");
    zx::Ref<UIPanel> panel = NewPanel("Panel", Clipping::TextureMask);
    panel->drawCallClipRange = api::Vector4(0.0f, 0.0f, 32.0f, 32.0f);
    zx::Ref<UIDrawCall> dc = NewDrawCall(panel);
    zx::Ref<api::Texture2D> mask = zx::New<api::Texture2D>(4, 4);
    dc->clipTexture = mask;
    dc->UpdateGeometry(1);
    EXPECT_EQ("Hidden/Unlit/Transparent Colored (TextureClip)", ShaderName(dc));
    dc->OnWillRenderObject();
    zx::Ref<api::Material> mat = dc->get_dynamicMaterial();
    EXPECT_EQ(mask.Get(), mat->GetTexture(zx::Str("_ClipTex")).Get());
    EXPECT_FLOAT_EQ(1.0f / 32.0f, VectorOf(mat, "_ClipRange0").z);
    // Still zero because it was not written; a soft clip would have put a sharpness here.
    EXPECT_FLOAT_EQ(0.0f, VectorOf(mat, "_ClipArgs0").x) << "softness plays no part";
}

TEST_F(UIDrawCallTest, NestedRegionsCarryOffsetAndTurnAndStopAtFour)
{
    zx::Ref<UIPanel> outer = NewPanel("Outer", Clipping::SoftClip);
    outer->drawCallClipRange = api::Vector4(0.0f, 0.0f, 100.0f, 100.0f);
    zx::Ref<UIPanel> inner = NewPanel("Inner", Clipping::SoftClip, outer->get_gameObject());
    inner->drawCallClipRange = api::Vector4(0.0f, 0.0f, 50.0f, 50.0f);
    inner->get_cachedTransform()->set_localPosition(api::Vector3(10.0f, 0.0f, 0.0f));
    // A turn about Z stays within the panel's plane, so it can be expressed by one sine and cosine
    // and must not raise the warning.
    inner->get_cachedTransform()->set_localEulerAngles(api::Vector3(0.0f, 0.0f, 30.0f));
    AddShader("Hidden/Unlit/Transparent Colored 2");
    Step();
    // The panels' frame pass recomputes the ranges from the regions; these stand for them.
    outer->drawCallClipRange = api::Vector4(0.0f, 0.0f, 100.0f, 100.0f);
    inner->drawCallClipRange = api::Vector4(0.0f, 0.0f, 50.0f, 50.0f);
    zx::Ref<UIDrawCall> dc = NewDrawCall(inner);
    dc->UpdateGeometry(1);
    {
        LogCapture log;
        dc->OnWillRenderObject();
        EXPECT_EQ(0u, log.CountContaining("Panel can only be clipped properly"));
    }
    zx::Ref<api::Material> mat = dc->get_dynamicMaterial();
    const api::Vector4 own = VectorOf(mat, "_ClipArgs0");
    EXPECT_FLOAT_EQ(0.0f, own.z);
    const api::Vector4 args = VectorOf(mat, "_ClipArgs1");
    const float a = 30.0f * 0.017453292f; // the outer region turns by -(-30) relative to the inner panel
    EXPECT_NEAR(std::sin(a), args.z, 1e-4f);
    EXPECT_NEAR(std::cos(a), args.w, 1e-4f);
    // The offset is measured in the outer panel's space, so the inner panel's turn does not
    // shorten it: 10 / 100 = 0.1, and not 10 * cos 30 / 100 = 0.087.
    EXPECT_NEAR(10.0f / 100.0f, VectorOf(mat, "_ClipRange1").x, 1e-4f) << "the inner panel sits 10 to the right";

    // A tilt about X leaves the plane, which a two-dimensional region cannot follow, so the
    // warning is due.
    inner->get_cachedTransform()->set_localEulerAngles(api::Vector3(20.0f, 0.0f, 0.0f));
    LogCapture log;
    dc->OnWillRenderObject();
    EXPECT_EQ(1u, log.CountContaining("Panel can only be clipped properly if X and Y rotation is left at 0"));

    // Five nested clipping panels: four regions written, the fourth under "_ClipRange4", the fifth ignored.
    zx::Ref<UIPanel> p = NewPanel("P0", Clipping::SoftClip);
    for (int i = 1; i < 5; ++i)
        p = NewPanel("P", Clipping::SoftClip, p->get_gameObject());
    Step();
    ASSERT_EQ(5, p->get_clipCount());
    // Walks from the innermost panel up to the root, after Step has linked the parents and run the
    // frame pass.
    for (zx::Ref<UIPanel> q = p; q; q = q->get_parentPanel())
        q->drawCallClipRange = api::Vector4(0.0f, 0.0f, 10.0f, 10.0f);
    zx::Ref<UIDrawCall> deep = NewDrawCall(p);
    deep->UpdateGeometry(1);
    deep->OnWillRenderObject();
    // 1 / 10 = 0.1. No variant for this depth is registered, yet the values are written to the
    // material that was built.
    EXPECT_FLOAT_EQ(0.1f, VectorOf(deep->get_dynamicMaterial(), "_ClipRange4").z);
    EXPECT_NE(0.1f, VectorOf(deep->get_dynamicMaterial(), "_ClipRange3").z);
}

TEST_F(UIDrawCallTest, OnRenderGetsTheDynamicMaterial)
{
    zx::Ref<UIDrawCall> dc = NewDrawCall(NewPanel("Panel"));
    dc->UpdateGeometry(1);
    dc->onRender = UIDrawCall::OnRenderCallback::Bind<&NoteRenderedMaterial>();
    // The callback runs inside this call and receives the material that is about to be drawn.
    dc->OnWillRenderObject();
    EXPECT_EQ(dc->get_dynamicMaterial().Get(), s_RenderedMaterial);
    // Cleared so that the static does not outlive the material it points to.
    s_RenderedMaterial = nullptr;
}
} // namespace
