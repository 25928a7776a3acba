// Panels and their draw calls: batching of depth-sorted widgets by material, partial refills against full
// rebuilds, the once-a-frame pass over all panels, render queues and the vertex limit of one draw call.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/WidgetKit/KitDrawFixture.h"
#include "WidgetKit/Tweens/SpringPosition.h"
#include "WidgetKit/Widgets/UIDrawCall.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
using kit::UIDrawCall;
using kit::UIPanel;
using kit::UIWidget;

// Fills `quads` quads over its rectangle with the material it is given.
class BatchQuadWidget : public UIWidget
{
public:
    zx::Ref<api::Material> get_material() override { return mat; }
    zx::Ref<api::Texture> get_mainTexture() override { return tex ? tex : UIWidget::get_mainTexture(); }
    void OnFill(zx::Ref<kit::BetterList<api::Vector3>> verts, zx::Ref<kit::BetterList<api::Vector2>> uvs,
                zx::Ref<kit::BetterList<api::Color32>> cols) override
    {
        zx::Ref<zx::Array<api::Vector3>> c = get_localCorners();
        for (int i = 0; i < quads * 4; ++i)
        {
            verts->Add(c->Data()[i % 4]);
            uvs->Add(api::Vector2(0, 0));
            cols->Add(api::Color32(255, 255, 255, 255));
        }
    }

    api::Matrix4x4 LocalToPanel() const { return mLocalToPanel; }

    zx::Ref<api::Material> mat;
    zx::Ref<api::Texture> tex;
    int32_t quads;
};

int s_ClipMoves = 0;
void CountClipMove(zx::Ref<UIPanel>)
{
    ++s_ClipMoves;
}

class UIPanelTest : public KitDrawFixture
{
protected:
    void SetUp() override
    {
        KitDrawFixture::SetUp();
        kittest::RegisterKitTestClass<BatchQuadWidget, UIWidget>("BatchQuadWidget");
        m_A = NewMaterial();
        m_B = NewMaterial();
    }
    static zx::Ref<api::Material> NewMaterial()
    {
        return zx::New<api::Material>(zx::Str("Shader \"KitQuad\" { SubShader { Pass { Color (1,1,1,1) } } }"));
    }

    zx::Ref<UIPanel> NewPanel(const char* name = "Panel")
    {
        return NewObject(name)->AddComponent<UIPanel>();
    }

    zx::Ref<BatchQuadWidget> AddQuad(zx::Ref<UIPanel> panel, int32_t depth, zx::Ref<api::Material> mat, int32_t quads = 1)
    {
        zx::Ref<BatchQuadWidget> w = NewObject("Quad", panel->get_gameObject())->AddComponent<BatchQuadWidget>();
        w->mat = mat;
        w->quads = quads;
        w->set_depth(depth);
        return w;
    }

    // "start..end" of each draw call in order.
    static std::vector<std::string> Ranges(zx::Ref<UIPanel> panel)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < panel->drawCalls->Count(); ++i)
        {
            zx::Ref<UIDrawCall> dc = (*panel->drawCalls)[i];
            out.push_back(std::to_string(dc->depthStart) + ".." + std::to_string(dc->depthEnd));
        }
        return out;
    }

    static zx::Ref<api::Mesh> MeshOf(const zx::Ref<UIDrawCall>& dc)
    {
        zx::Ref<api::MeshFilter> filter = dc->get_gameObject()->GetComponent<api::MeshFilter>();
        return filter ? filter->get_sharedMesh() : nullptr;
    }

    zx::Ref<api::Material> m_A;
    zx::Ref<api::Material> m_B;
};

TEST_F(UIPanelTest, RunsOfOneMaterialShareADrawCall)
{
    struct Case
    {
        const char* name;
        char mats[3];
        bool hideMiddle;
        std::vector<std::string> ranges;
    };
    const Case cases[] = {
        {"A B A", {'A', 'B', 'A'}, false, {"1..1", "2..2", "3..3"}},
        {"A A B", {'A', 'A', 'B'}, false, {"1..2", "3..3"}},
        {"A hidden-B A", {'A', 'B', 'A'}, true, {"1..3"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        zx::Ref<UIPanel> panel = NewPanel();
        std::vector<zx::Ref<BatchQuadWidget>> ws;
        for (int i = 0; i < 3; ++i)
            ws.push_back(AddQuad(panel, i + 1, c.mats[i] == 'A' ? m_A : m_B));
        if (c.hideMiddle)
            ws[1]->set_alpha(0.0f);
        Step(2);
        EXPECT_EQ(c.ranges, Ranges(panel));

        // Each mesh holds its widgets' panel-space quads in depth order.
        int32_t quads = 0;
        for (int32_t i = 0; i < panel->drawCalls->Count(); ++i)
        {
            zx::Ref<UIDrawCall> dc = (*panel->drawCalls)[i];
            EXPECT_EQ(0, MeshOf(dc)->get_vertexCount() % 4);
            quads += dc->get_triangles() / 2;
        }
        EXPECT_EQ(c.hideMiddle ? 2 : 3, quads);
        panel->get_gameObject()->SetActive(false);
    }
}

// Each draw call takes the texture of its run's material as it is at that fill: answers kept for widgets of
// one material stay with that material and that fill.
TEST_F(UIPanelTest, DrawCallsTakeTheirMaterialsTexturesAsTheyAreAtEachFill)
{
    const zx::Ref<api::Texture2D> t1 = zx::New<api::Texture2D>(2, 2);
    const zx::Ref<api::Texture2D> t2 = zx::New<api::Texture2D>(2, 2);
    const zx::Ref<api::Texture2D> t3 = zx::New<api::Texture2D>(2, 2);
    const zx::Ref<api::Texture2D> t4 = zx::New<api::Texture2D>(2, 2);
    const auto textured = [] {
        return zx::New<api::Material>(zx::Str("Shader \"KitQuadTextured\" { Properties { _MainTex (\"Base\", 2D) = "
                                              "\"white\" {} } SubShader { Pass { Color (1,1,1,1) } } }"));
    };
    const zx::Ref<api::Material> a = textured();
    const zx::Ref<api::Material> b = textured();
    a->set_mainTexture(t1);
    b->set_mainTexture(t2);
    zx::Ref<UIPanel> panel = NewPanel();
    std::vector<zx::Ref<BatchQuadWidget>> ws;
    for (int i = 0; i < 4; ++i)
        ws.push_back(AddQuad(panel, i + 1, i == 2 ? b : a));
    Step(2);
    const auto textures = [&] {
        std::vector<api::Texture*> out;
        for (int32_t i = 0; i < panel->drawCalls->Count(); ++i)
            out.push_back((*panel->drawCalls)[i]->get_mainTexture().Get());
        return out;
    };
    EXPECT_EQ((std::vector<std::string>{"1..2", "3..3", "4..4"}), Ranges(panel));
    EXPECT_EQ((std::vector<api::Texture*>{t1.Get(), t2.Get(), t1.Get()}), textures());

    a->set_mainTexture(t3);
    panel->FillAllDrawCalls();
    EXPECT_EQ((std::vector<api::Texture*>{t3.Get(), t2.Get(), t3.Get()}), textures());
    // Outside a fill a widget asks the engine.
    a->set_mainTexture(t4);
    EXPECT_EQ(t4.Get(), ws[0]->get_mainTexture().Get());
    EXPECT_EQ(t2.Get(), ws[2]->get_mainTexture().Get());
    EXPECT_EQ(a->get_shader().Get(), ws[3]->get_shader().Get());
}

// A full rebuild refills the last fill's draw calls in place where the runs keep their materials: the same
// objects and meshes, set up as new ones (fresh dynamic materials, the runs' depths, the vertices now there);
// a run of another material takes a draw call of its own and the unused one leaves the panel.
TEST_F(UIPanelTest, AFullRebuildRefillsDrawCallsInPlaceWhileTheirMaterialsStand)
{
    for (bool playing : {true, false})
    {
        SCOPED_TRACE(playing ? "playing" : "not playing");
        SetIsWorldPlaying(playing);
        zx::Ref<UIPanel> panel = NewPanel();
        zx::Ref<BatchQuadWidget> a1 = AddQuad(panel, 1, m_A);
        zx::Ref<BatchQuadWidget> b = AddQuad(panel, 2, m_B);
        zx::Ref<BatchQuadWidget> a3 = AddQuad(panel, 3, m_A);
        Step(2);
        ASSERT_EQ((std::vector<std::string>{"1..1", "2..2", "3..3"}), Ranges(panel));
        std::vector<zx::Ref<UIDrawCall>> before;
        std::vector<zx::Ref<api::Mesh>> meshes;
        std::vector<zx::Ref<api::Material>> shown;
        for (int32_t i = 0; i < panel->drawCalls->Count(); ++i)
        {
            before.push_back((*panel->drawCalls)[i]);
            meshes.push_back(MeshOf(before.back()));
            shown.push_back(before.back()->get_dynamicMaterial());
        }

        a3->get_transform()->set_localPosition(api::Vector3(7, 0, 0));
        a3->UpdateTransform(api::Time::get_frameCount() + 1);
        a3->UpdateGeometry(api::Time::get_frameCount() + 1);
        panel->FillAllDrawCalls();
        ASSERT_EQ(3, panel->drawCalls->Count());
        for (int32_t i = 0; i < 3; ++i)
        {
            zx::Ref<UIDrawCall> dc = (*panel->drawCalls)[i];
            EXPECT_EQ(before[i].Get(), dc.Get()) << i;
            EXPECT_EQ(meshes[i].Get(), MeshOf(dc).Get()) << i;
            EXPECT_EQ(panel.Get(), dc->manager.Get()) << i;
            EXPECT_NE(shown[i].Get(), dc->get_dynamicMaterial().Get()) << i << ": a new draw call's material is made anew";
        }
        EXPECT_EQ(a1->drawCall.Get(), before[0].Get());
        // The moved quad's vertices are the ones the mesh now holds.
        auto v = zx::New<kit::BetterList<api::Vector3>>();
        auto u = zx::New<kit::BetterList<api::Vector2>>();
        auto c = zx::New<kit::BetterList<api::Color32>>();
        a3->WriteToBuffers(v, u, c, nullptr, nullptr);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(v->buffer->Data()[k], MeshOf(before[2])->get_vertices()->Data()[k]) << k;

        // B's run turns to A: one run of three, in the first draw call; the other two leave the panel.
        b->mat = m_A;
        b->MarkAsChanged();
        panel->FillAllDrawCalls();
        EXPECT_EQ((std::vector<std::string>{"1..3"}), Ranges(panel));
        EXPECT_EQ(before[0].Get(), (*panel->drawCalls)[0].Get());
        EXPECT_EQ(before[0].Get(), b->drawCall.Get());
        panel->get_gameObject()->SetActive(false);
    }
    SetIsWorldPlaying(true);
}

// A widget that shows up beside a draw call of its material but another texture does not join it: the panel
// is rebuilt, and the widget draws with its own texture.
TEST_F(UIPanelTest, AWidgetShowingUpBesideAnotherTexturesDrawCallGetsItsOwn)
{
    zx::Ref<UIPanel> panel = NewPanel();
    zx::Ref<api::Texture2D> first = zx::New<api::Texture2D>(2, 2), second = zx::New<api::Texture2D>(2, 2);
    zx::Ref<BatchQuadWidget> shown = AddQuad(panel, 1, m_A);
    shown->tex = first;
    zx::Ref<BatchQuadWidget> late = AddQuad(panel, 2, m_A);
    late->tex = second;
    late->set_alpha(0.0f);
    Step(2);
    ASSERT_EQ(1, panel->drawCalls->Count());
    late->set_alpha(1.0f);
    Step();
    ASSERT_TRUE(late->drawCall);
    EXPECT_EQ(second.Get(), late->drawCall->get_mainTexture().Get());
    EXPECT_NE(shown->drawCall.Get(), late->drawCall.Get());
    EXPECT_EQ(2, panel->drawCalls->Count());
}

// A draw call left with nothing to draw after a refill leaves the panel.
TEST_F(UIPanelTest, ADrawCallLeftEmptyByARefillIsRemoved)
{
    zx::Ref<UIPanel> panel = NewPanel();
    zx::Ref<BatchQuadWidget> a = AddQuad(panel, 1, m_A);
    zx::Ref<BatchQuadWidget> b = AddQuad(panel, 2, m_B);
    Step(2);
    ASSERT_EQ(2, panel->drawCalls->Count());
    b->set_alpha(0.0f);
    Step(2);
    ASSERT_EQ(1, panel->drawCalls->Count());
    EXPECT_EQ(a->drawCall.Get(), (*panel->drawCalls)[0].Get());
    EXPECT_FALSE(b->drawCall);
}

// Moves alone remake only the panel-space matrix's translation; every step must still give the full
// product's bits, and the vertices must be made through it.
TEST_F(UIPanelTest, AMovedWidgetsPanelSpaceMatrixIsTheFullProductBitForBit)
{
    zx::Ref<UIPanel> panel = NewPanel();
    zx::Ref<api::Transform> pt = panel->get_transform();
    pt->set_localPosition(api::Vector3(-13.25f, 7.5f, 2.0f));
    pt->set_localRotation(api::Quaternion::Euler(10.0f, -20.0f, 33.0f));
    pt->set_localScale(api::Vector3(1.5f, 0.75f, 1.0f));
    zx::Ref<BatchQuadWidget> w = AddQuad(panel, 1, m_A);
    zx::Ref<api::Transform> t = w->get_transform();
    t->set_localRotation(api::Quaternion::Euler(0.0f, 0.0f, -47.0f));
    t->set_localScale(api::Vector3(2.0f, -1.0f, 1.0f));
    Step(2);
    struct Change
    {
        const char* what;
        void (*apply)(api::Transform&);
    };
    const Change changes[] = {
        {"move", [](api::Transform& x) { x.set_localPosition(api::Vector3(3.1f, -9.7f, 0.0f)); }},
        {"move again", [](api::Transform& x) { x.set_localPosition(api::Vector3(-0.3f, 1e4f, 5.0f)); }},
        {"turn", [](api::Transform& x) { x.set_localRotation(api::Quaternion::Euler(0.0f, 0.0f, 12.0f)); }},
        {"move after the turn", [](api::Transform& x) { x.set_localPosition(api::Vector3(17.0f, 4.0f, 0.0f)); }},
        {"scale", [](api::Transform& x) { x.set_localScale(api::Vector3(0.5f, 3.0f, 1.0f)); }},
        {"move after the scale", [](api::Transform& x) { x.set_localPosition(api::Vector3(-2.0f, -6.5f, 1.0f)); }},
    };
    int32_t frame = api::Time::get_frameCount() + 1;
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.what);
        change.apply(*t);
        ASSERT_TRUE(w->UpdateTransform(++frame));
        ASSERT_TRUE(w->UpdateGeometry(frame));
        const api::Matrix4x4 expected = panel->worldToLocal * t->get_localToWorldMatrix();
        const api::Matrix4x4 made = w->LocalToPanel();
        EXPECT_EQ(0, std::memcmp(&made, &expected, sizeof(expected)));
        auto v = zx::New<kit::BetterList<api::Vector3>>();
        auto u = zx::New<kit::BetterList<api::Vector2>>();
        auto c = zx::New<kit::BetterList<api::Color32>>();
        w->WriteToBuffers(v, u, c, nullptr, nullptr);
        zx::Ref<zx::Array<api::Vector3>> corners = w->get_localCorners();
        ASSERT_EQ(4, v->size);
        for (int k = 0; k < 4; ++k)
        {
            const api::Vector3 want = expected.MultiplyPoint3x4(corners->Data()[k]);
            EXPECT_EQ(0, std::memcmp(&want, &v->buffer->Data()[k], sizeof(want))) << k;
        }
    }
}

TEST_F(UIPanelTest, EqualDepthGoesAfterTheExistingOnes)
{
    zx::Ref<UIPanel> panel = NewPanel();
    zx::Ref<BatchQuadWidget> a = AddQuad(panel, 1, m_A);
    zx::Ref<BatchQuadWidget> b = AddQuad(panel, 5, m_A);
    zx::Ref<BatchQuadWidget> c = AddQuad(panel, 9, m_A);
    Step();
    zx::Ref<BatchQuadWidget> d = AddQuad(panel, 5, m_A);
    Step();
    ASSERT_EQ(4, panel->widgets->Count());
    EXPECT_EQ(a.Get(), (*panel->widgets)[0].Get());
    EXPECT_EQ(b.Get(), (*panel->widgets)[1].Get());
    EXPECT_EQ(d.Get(), (*panel->widgets)[2].Get());
    EXPECT_EQ(c.Get(), (*panel->widgets)[3].Get());
    EXPECT_EQ(std::vector<std::string>{"1..9"}, Ranges(panel));
    EXPECT_EQ(4, (*panel->drawCalls)[0]->get_triangles() / 2);
}

TEST_F(UIPanelTest, RemovingAtARangeEdgeRebuildsAndInTheMiddleRefillsOnlyThatDrawCall)
{
    zx::Ref<UIPanel> panel = NewPanel();
    zx::Ref<BatchQuadWidget> w1 = AddQuad(panel, 1, m_A);
    zx::Ref<BatchQuadWidget> w2 = AddQuad(panel, 2, m_A);
    zx::Ref<BatchQuadWidget> w3 = AddQuad(panel, 3, m_A);
    AddQuad(panel, 4, m_B);
    Step(2);
    ASSERT_EQ((std::vector<std::string>{"1..3", "4..4"}), Ranges(panel));
    zx::Ref<UIDrawCall> first = (*panel->drawCalls)[0];
    zx::Ref<UIDrawCall> second = (*panel->drawCalls)[1];

    // From the middle: only the first draw call is refilled, the same objects stay.
    w2->set_enabled(false);
    EXPECT_TRUE(first->isDirty);
    Step();
    EXPECT_EQ(first.Get(), (*panel->drawCalls)[0].Get());
    EXPECT_EQ(second.Get(), (*panel->drawCalls)[1].Get());
    EXPECT_EQ(2, first->get_triangles() / 2);
    EXPECT_EQ((std::vector<std::string>{"1..3", "4..4"}), Ranges(panel)) << "the range is kept";

    // At the start of a range: a full rebuild with the new range.
    w1->set_enabled(false);
    Step();
    EXPECT_EQ((std::vector<std::string>{"3..3", "4..4"}), Ranges(panel));
    EXPECT_EQ(nullptr, w1->drawCall.Get());
    EXPECT_EQ(w3->drawCall.Get(), (*panel->drawCalls)[0].Get());
}

TEST_F(UIPanelTest, AlphaIsClampedAndAnUnchangedValueMarksNothing)
{
    zx::Ref<UIPanel> panel = NewPanel();
    AddQuad(panel, 1, m_A);
    Step(2);
    ASSERT_EQ(1, panel->drawCalls->Count());
    panel->set_alpha(1.5f);
    EXPECT_EQ(1.0f, panel->get_alpha());
    EXPECT_FALSE((*panel->drawCalls)[0]->isDirty) << "1 was already stored";
    panel->set_alpha(0.5f);
    EXPECT_TRUE((*panel->drawCalls)[0]->isDirty);
}

TEST_F(UIPanelTest, OneFramePassForAllPanelsAndRefreshInsideAProcessedFrame)
{
    zx::Ref<UIPanel> p1 = NewPanel("P1");
    zx::Ref<UIPanel> p2 = NewPanel("P2");
    p2->set_depth(-1);
    AddQuad(p1, 1, m_A);
    zx::Ref<BatchQuadWidget> w = AddQuad(p1, 2, m_A);
    AddQuad(p2, 1, m_A);
    Step(2);
    EXPECT_EQ(api::Time::get_frameCount(), UIPanel::get_updateFrame());
    EXPECT_EQ(p2.Get(), UIPanel::GetList()[0].Get());
    // Queues follow the list order, not the order the engine sent the messages in.
    EXPECT_EQ(3000, (*p2->drawCalls)[0]->get_renderQueue());
    EXPECT_EQ(3001, (*p1->drawCalls)[0]->get_renderQueue());

    // A second message in the same frame does nothing; Refresh does it all again at once.
    w->mat = m_B;
    w->MarkAsChanged();
    p1->LateUpdate();
    EXPECT_EQ(1, p1->drawCalls->Count());
    p1->Refresh();
    EXPECT_EQ(2, p1->drawCalls->Count());
    EXPECT_EQ(3002, (*p1->drawCalls)[1]->get_renderQueue());

    // Enabled twice without a disable: listed once.
    p1->set_enabled(true);
    p1->OnEnable();
    EXPECT_EQ(2, UIPanel::GetList().Count());

    // The last panel going releases the pool and the frame guard.
    p1->set_enabled(false);
    p2->set_enabled(false);
    EXPECT_EQ(-1, UIPanel::get_updateFrame());
    EXPECT_EQ(0, UIDrawCall::get_activeList()->size);
    EXPECT_EQ(0, UIDrawCall::get_inactiveList()->size);
}

TEST_F(UIPanelTest, RenderQueuesByMode)
{
    // Automatic panels of depths 0, 1, 2 with 2, 0 and 3 draw calls.
    zx::Ref<UIPanel> p0 = NewPanel("P0");
    zx::Ref<UIPanel> p1 = NewPanel("P1");
    zx::Ref<UIPanel> p2 = NewPanel("P2");
    p1->set_depth(1);
    p2->set_depth(2);
    AddQuad(p0, 1, m_A);
    AddQuad(p0, 2, m_B);
    AddQuad(p2, 1, m_A);
    AddQuad(p2, 2, m_B);
    AddQuad(p2, 3, m_A);
    Step(2);
    EXPECT_EQ(3000, p0->startingRenderQueue);
    EXPECT_EQ(3002, p1->startingRenderQueue);
    EXPECT_EQ(3002, p2->startingRenderQueue);
    std::vector<int32_t> queues;
    for (zx::Ref<UIPanel> p : {p0, p2})
        for (int32_t i = 0; i < p->drawCalls->Count(); ++i)
            queues.push_back((*p->drawCalls)[i]->get_renderQueue());
    EXPECT_EQ((std::vector<int32_t>{3000, 3001, 3002, 3003, 3004}), queues);
    EXPECT_EQ(3, UIPanel::get_nextUnusedDepth());

    // Explicit 4000 with two draw calls: both at 4000, the next automatic panel at 4001.
    p0->renderQueue = UIPanel::RenderQueue::Explicit;
    p0->startingRenderQueue = 4000;
    Step();
    EXPECT_EQ(4000, (*p0->drawCalls)[0]->get_renderQueue());
    EXPECT_EQ(4000, (*p0->drawCalls)[1]->get_renderQueue());
    EXPECT_EQ(4001, p1->startingRenderQueue);

    // StartAt 2000 after panels that reached 3007 leaves 3007; a start near the 32-bit limit saturates.
    p0->renderQueue = UIPanel::RenderQueue::Automatic;
    p1->renderQueue = UIPanel::RenderQueue::StartAt;
    p1->startingRenderQueue = 2000;
    AddQuad(p0, 3, m_A);
    AddQuad(p0, 4, m_B);
    AddQuad(p0, 5, m_A);
    AddQuad(p0, 6, m_B);
    AddQuad(p0, 7, m_A);
    AddQuad(p1, 1, m_A);
    Step(2);
    ASSERT_EQ(7, p0->drawCalls->Count());
    EXPECT_EQ(3007, p2->startingRenderQueue);
    p1->startingRenderQueue = INT32_MAX - 1;
    p1->renderQueue = UIPanel::RenderQueue::StartAt;
    Step();
    EXPECT_EQ(INT32_MAX, p2->startingRenderQueue);
    EXPECT_EQ(INT32_MAX, (*p2->drawCalls)[2]->get_renderQueue());
}

TEST_F(UIPanelTest, NextUnusedDepth)
{
    EXPECT_EQ(0, UIPanel::get_nextUnusedDepth());
    zx::Ref<UIPanel> a = NewPanel("A");
    zx::Ref<UIPanel> b = NewPanel("B");
    a->set_depth(-5);
    b->set_depth(3);
    Step();
    EXPECT_EQ(4, UIPanel::get_nextUnusedDepth());
}

TEST_F(UIPanelTest, ARunAtTheVertexLimitContinuesInANewDrawCall)
{
    // 17 widgets of 1,000 quads: 68,000 vertices of one material.
    zx::Ref<UIPanel> panel = NewPanel();
    for (int i = 0; i < 17; ++i)
        AddQuad(panel, i, m_A, 1000);
    Step(2);
    ASSERT_EQ((std::vector<std::string>{"0..15", "16..16"}), Ranges(panel));
    EXPECT_EQ(32000, (*panel->drawCalls)[0]->get_triangles());
    EXPECT_EQ(2000, (*panel->drawCalls)[1]->get_triangles());
}
TEST_F(UIPanelTest, ClipRangeOffsetAndVisibility)
{
    SetScreenSize(640, 480);
    zx::Ref<UIPanel> outer = NewPanel("Outer");
    Step();
    EXPECT_EQ(api::Vector4(0, 0, 320, 240), outer->drawCallClipRange) << "no clipping: half the screen";

    outer->set_clipping(kit::Clipping::SoftClip);
    outer->set_baseClipRegion(api::Vector4(0, 0, 200, 100));
    zx::Ref<UIPanel> inner = NewObject("Inner", outer->get_gameObject())->AddComponent<UIPanel>();
    Step();
    EXPECT_EQ(outer.Get(), inner->get_parentPanel().Get());
    EXPECT_EQ(api::Vector4(0, 0, 100, 50), outer->drawCallClipRange);

    s_ClipMoves = 0;
    outer->onClipMove = UIPanel::OnClippingMoved::Bind<&CountClipMove>();
    outer->set_clipOffset(api::Vector2(0.0005f, 0));
    EXPECT_EQ(api::Vector2(0, 0), outer->get_clipOffset());
    EXPECT_EQ(0, s_ClipMoves);
    outer->set_clipOffset(api::Vector2(0.002f, 0));
    EXPECT_EQ(api::Vector2(0.002f, 0), outer->get_clipOffset());
    EXPECT_EQ(1, s_ClipMoves);

    // A widget under the non-clipping inner panel is tested against the soft-clipped outer one only.
    zx::Ref<BatchQuadWidget> in = AddQuad(inner, 1, m_A);
    zx::Ref<BatchQuadWidget> out = AddQuad(inner, 2, m_A);
    out->get_transform()->set_localPosition(api::Vector3(300, 0, 0));
    Step(2);
    EXPECT_TRUE(inner->IsVisible(zx::Ref<UIWidget>(in)));
    EXPECT_FALSE(inner->IsVisible(zx::Ref<UIWidget>(out)));
    ASSERT_EQ(1, inner->drawCalls->Count());
    EXPECT_EQ(1, (*inner->drawCalls)[0]->get_triangles() / 2) << "the widget outside is culled";

    // A point: inside, outside, and inside but faded out.
    EXPECT_TRUE(outer->IsVisible(api::Vector3(90, 40, 0)));
    EXPECT_FALSE(outer->IsVisible(api::Vector3(110, 0, 0)));
    outer->set_alpha(0.0005f);
    EXPECT_FALSE(outer->IsVisible(api::Vector3(0, 0, 0)));

    // A damaged region of NaN size culls everything and does not crash.
    outer->set_alpha(1.0f);
    outer->set_baseClipRegion(api::Vector4(0, 0, std::nanf(""), -5));
    Step();
    EXPECT_FALSE(outer->IsVisible(api::Vector3(0, 0, 0)));
}
// A clipping panel's sides are its clip region's edge midpoints (moved with the panel, and taken into a
// transform's space when asked).
TEST_F(UIPanelTest, AClippingPanelsSidesAreItsClipRegionsEdges)
{
    zx::Ref<UIPanel> panel = NewPanel();
    panel->set_clipping(kit::Clipping::SoftClip);
    panel->set_baseClipRegion(api::Vector4(10, 20, 100, 50));
    panel->get_transform()->set_position(api::Vector3(1, 2, 0));
    zx::Ref<api::Transform> space = NewObject("Space")->get_transform();
    space->set_position(api::Vector3(-4, 0, 0));
    const api::Vector3 world[4] = {api::Vector3(-39, 22, 0), api::Vector3(11, 47, 0), api::Vector3(61, 22, 0),
                                   api::Vector3(11, -3, 0)};
    for (const zx::Ref<api::Transform>& relativeTo : {zx::Ref<api::Transform>(), space})
    {
        zx::Ref<zx::Array<api::Vector3>> sides = panel->GetSides(relativeTo);
        for (int i = 0; i < 4; ++i)
        {
            const api::Vector3 expected = relativeTo ? world[i] - api::Vector3(-4, 0, 0) : world[i];
            EXPECT_NEAR(expected.x, sides->Data()[i].x, 1e-4f) << (relativeTo ? "local " : "world ") << i;
            EXPECT_NEAR(expected.y, sides->Data()[i].y, 1e-4f) << (relativeTo ? "local " : "world ") << i;
        }
    }
}

TEST_F(UIPanelTest, SetRectCentresOnWholePixelsWithEvenSizes)
{
    zx::Ref<UIPanel> panel = NewPanel();
    panel->set_clipping(kit::Clipping::SoftClip);
    panel->SetRect(10.4f, 20.6f, 101.0f, 3.0f);
    EXPECT_EQ(api::Vector4(10, 21, 100, 2), panel->get_baseClipRegion());
    panel->SetRect(0, 0, 1.0f, -7.0f);
    EXPECT_EQ(api::Vector4(0, 0, 2, 2), panel->get_baseClipRegion()) << "never below 2";
}

TEST_F(UIPanelTest, ClipRegionFollowsItsAnchorsAndKeepsRoomForTheSoftBorder)
{
    // The target: a 300 x 200 widget at (10, 20) under a panel of its own.
    zx::Ref<UIPanel> host = NewPanel("Host");
    zx::Ref<BatchQuadWidget> frame = AddQuad(host, 0, m_A);
    frame->set_width(300);
    frame->set_height(200);
    frame->get_transform()->set_localPosition(api::Vector3(10, 20, 0));

    zx::Ref<UIPanel> clip = NewPanel("Clip");
    clip->get_transform()->set_localPosition(api::Vector3(4, 6, 0));
    clip->set_clipping(kit::Clipping::SoftClip);
    clip->set_clipSoftness(api::Vector2(8, 8));
    clip->SetAnchor(frame->get_gameObject(), 5, 6, -5, -6);
    Step();
    // Edges -135..155 and -74..114 in the parent, less the panel's own position.
    EXPECT_EQ(api::Vector4(6, 14, 290, 188), clip->get_baseClipRegion());

    // Anchors that squeeze the region to nothing leave the soft border's width and height.
    clip->SetAnchor(frame->get_gameObject(), 150, 100, -150, -100);
    Step();
    EXPECT_EQ(api::Vector4(6, 14, 8, 8), clip->get_baseClipRegion());
    clip->SetAnchor(frame->get_gameObject(), 200, 150, -200, -150);
    Step();
    EXPECT_EQ(api::Vector4(6, 14, 8, 8), clip->get_baseClipRegion());

    // Only the left side anchored: the other sides stay where the region is.
    clip->SetAnchor(frame->get_gameObject(), 0, 0, 0, 0);
    clip->rightAnchor->target = nullptr;
    clip->bottomAnchor->target = nullptr;
    clip->topAnchor->target = nullptr;
    clip->set_baseClipRegion(api::Vector4(0, 0, 100, 50));
    clip->ResetAndUpdateAnchors();
    // Left edge at -140 in the parent, -144 in the panel; right edge stays at 50.
    EXPECT_EQ(api::Vector4(-47, 0, 194, 50), clip->get_baseClipRegion());

    // A panel without clipping cannot be anchored and keeps its region.
    zx::Ref<UIPanel> plain = NewPanel("Plain");
    EXPECT_FALSE(plain->get_canBeAnchored());
    plain->SetAnchor(frame->get_gameObject(), 0, 0, 0, 0);
    Step();
    EXPECT_EQ(api::Vector4(0, 0, 300, 200), plain->get_baseClipRegion());
}

TEST_F(UIPanelTest, ConstrainingMovesContentBackInsideTheRegion)
{
    zx::Ref<UIPanel> panel = NewPanel();
    panel->set_clipping(kit::Clipping::SoftClip);
    panel->set_baseClipRegion(api::Vector4(0, 0, 200, 100));
    panel->set_clipSoftness(api::Vector2(4, 4));
    // The soft border is kept clear unless asked otherwise.
    EXPECT_EQ(api::Vector3(-3, 0, 0), panel->CalculateConstrainOffset(api::Vector2(90, 0), api::Vector2(99, 10)));
    panel->softBorderPadding = false;
    EXPECT_EQ(api::Vector3(0, 0, 0), panel->CalculateConstrainOffset(api::Vector2(90, 0), api::Vector2(99, 10)));

    zx::Ref<api::GameObject> content = NewObject("Content", panel->get_gameObject());
    zx::Ref<BatchQuadWidget> w = AddQuad(panel, 0, m_A);
    w->get_transform()->set_parent(content->get_transform());
    w->set_width(50);
    w->set_height(20);
    w->get_transform()->set_localPosition(api::Vector3(40, 0, 0));
    Step();
    EXPECT_FALSE(panel->ConstrainTargetToBounds(content->get_transform(), true)) << "inside already";
    EXPECT_EQ(api::Vector3(0, 0, 0), content->get_transform()->get_localPosition());

    // 20 units past the right edge: moved 20 left, and the bounds' centre with it.
    w->get_transform()->set_localPosition(api::Vector3(95, 0, 0));
    api::Bounds bounds(api::Vector3(95, 0, 0), api::Vector3(50, 20, 0));
    EXPECT_TRUE(panel->ConstrainTargetToBounds(content->get_transform(), bounds, true));
    EXPECT_EQ(api::Vector3(-20, 0, 0), content->get_transform()->get_localPosition());
    EXPECT_EQ(api::Vector3(75, 0, 0), bounds.get_center());
    EXPECT_FALSE(panel->ConstrainTargetToBounds(content->get_transform(), true));
    EXPECT_FALSE(panel->ConstrainTargetToBounds(nullptr, true));

    // Not immediate: a spring on real time eases it there; nothing moves yet.
    content->get_transform()->set_localPosition(api::Vector3(0, 0, 0));
    bounds = api::Bounds(api::Vector3(95, 0, 0), api::Vector3(50, 20, 0));
    EXPECT_TRUE(panel->ConstrainTargetToBounds(content->get_transform(), bounds, false));
    EXPECT_EQ(api::Vector3(0, 0, 0), content->get_transform()->get_localPosition());
    EXPECT_EQ(api::Vector3(95, 0, 0), bounds.get_center());
    zx::Ref<kit::SpringPosition> spring = content->GetComponent<kit::SpringPosition>();
    ASSERT_TRUE(spring);
    EXPECT_TRUE(spring->get_enabled());
    EXPECT_EQ(api::Vector3(-20, 0, 0), spring->target);
    EXPECT_EQ(13.0f, spring->strength);
    EXPECT_TRUE(spring->ignoreTimeScale);
    EXPECT_FALSE(spring->worldSpace);
    // An immediate move stops the spring, which would otherwise pull against it.
    EXPECT_TRUE(panel->ConstrainTargetToBounds(content->get_transform(), bounds, true));
    EXPECT_EQ(api::Vector3(-20, 0, 0), content->get_transform()->get_localPosition());
    EXPECT_FALSE(spring->get_enabled());
}

// An unclipped panel's region is the screen in pixels: under a root that shows two units per pixel, content
// bounds count at half their size against it; a clipped panel's region is in units already.
TEST_F(UIPanelTest, AnUnclippedPanelConstrainsInScreenPixelsUnderItsRoot)
{
    zx::Ref<api::GameObject> rootObject = NewObject("Root");
    zx::Ref<kit::UIRoot> root = rootObject->AddComponent<kit::UIRoot>();
    root->minimumHeight = 1280;
    ASSERT_FLOAT_EQ(2.0f, root->get_pixelSizeAdjustment());
    zx::Ref<UIPanel> panel = NewObject("Panel", rootObject)->AddComponent<UIPanel>();
    zx::Ref<api::GameObject> content = NewObject("Content", panel->get_gameObject());
    const float hx = panel->get_finalClipRegion().z * 0.5f;
    ASSERT_GT(hx, 0.0f);
    struct Case
    {
        float left, right, moved;
    } const cases[] = {{1.2f, 1.5f, 0.0f}, {2.2f, 2.4f, -0.4f}};
    for (const Case& c : cases)
    {
        content->get_transform()->set_localPosition(api::Vector3(0, 0, 0));
        api::Bounds bounds(api::Vector3((c.left + c.right) * 0.5f * hx, 0, 0), api::Vector3((c.right - c.left) * hx, 10, 0));
        EXPECT_EQ(c.moved != 0.0f, panel->ConstrainTargetToBounds(content->get_transform(), bounds, true)) << c.left;
        EXPECT_NEAR(c.moved * hx, content->get_transform()->get_localPosition().x, 1e-3f) << c.left;
    }
    // Clipped, bounds against a 200-unit region move by their own overhang and the soft border.
    panel->set_clipping(kit::Clipping::SoftClip);
    panel->set_baseClipRegion(api::Vector4(0, 0, 200, 100));
    panel->set_clipSoftness(api::Vector2(4, 4));
    content->get_transform()->set_localPosition(api::Vector3(0, 0, 0));
    api::Bounds inside(api::Vector3(95, 0, 0), api::Vector3(30, 10, 0));
    EXPECT_TRUE(panel->ConstrainTargetToBounds(content->get_transform(), inside, true));
    EXPECT_NEAR(-14.0f, content->get_transform()->get_localPosition().x, 1e-3f);
}

TEST_F(UIPanelTest, AffectsWidgetsOfItsOwnAndOfClippingPanelsAbove)
{
    zx::Ref<UIPanel> outer = NewPanel("Outer");
    outer->set_clipping(kit::Clipping::SoftClip);
    zx::Ref<UIPanel> inner = NewObject("Inner", outer->get_gameObject())->AddComponent<UIPanel>();
    zx::Ref<UIPanel> lone = NewPanel("Lone");
    zx::Ref<BatchQuadWidget> wOuter = AddQuad(outer, 0, m_A);
    zx::Ref<BatchQuadWidget> wInner = AddQuad(inner, 0, m_A);
    Step();
    ASSERT_EQ(outer.Get(), inner->get_parentPanel().Get());
    EXPECT_FALSE(inner->Affects(nullptr));
    EXPECT_TRUE(inner->Affects(zx::Ref<UIWidget>(wInner)));
    EXPECT_TRUE(inner->Affects(zx::Ref<UIWidget>(wOuter))) << "reached through the clipping outer panel";
    EXPECT_FALSE(outer->Affects(zx::Ref<UIWidget>(wInner)));
    EXPECT_FALSE(lone->Affects(zx::Ref<UIWidget>(wOuter)));
    outer->set_clipping(kit::Clipping::None);
    EXPECT_FALSE(inner->Affects(zx::Ref<UIWidget>(wOuter))) << "no clipping on the way up";
}
} // namespace
