// Widgets: size and shape rules, colour and the final-alpha chain, depth and sorting, panel membership and
// the geometry cycle, on a test widget that fills one quad per call and counts its fills.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "Platform/Zentrix/Exception.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Widgets/UIGeometry.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
using kit::Pivot;
using kit::UIPanel;
using kit::UIWidget;

// Draws one quad over its rectangle with the material it is given, and counts fills.
class QuadWidget : public UIWidget
{
public:
    zx::Ref<api::Material> get_material() override { return mat; }
    void OnFill(zx::Ref<kit::BetterList<api::Vector3>> verts, zx::Ref<kit::BetterList<api::Vector2>> uvs,
                zx::Ref<kit::BetterList<api::Color32>> cols) override
    {
        ++fills;
        zx::Ref<zx::Array<api::Vector3>> c = get_localCorners();
        for (int i = 0; i < quads * 4; ++i)
        {
            verts->Add(c->Data()[i % 4]);
            uvs->Add(api::Vector2(0, 0));
            cols->Add(api::Color32(255, 255, 255, 255));
        }
    }
    bool Changed() const { return mChanged; }
    bool Moved() const { return mMoved; }
    // Bound to onChange, which the widget calls for every re-transform its panel's pass takes up.
    void NoteMove() { ++moves; }

    zx::Ref<api::Material> mat;
    int32_t fills;
    int32_t quads;
    int32_t moves;
};

class UIWidgetTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        kittest::RegisterKitTestClass<QuadWidget, UIWidget>("QuadWidget");
    }

    zx::Ref<api::Material> NewMaterial()
    {
        return zx::New<api::Material>(zx::Str("Shader \"KitQuad\" { SubShader { Pass { Color (1,1,1,1) } } }"));
    }

    // A panel at the origin with `count` quad widgets below it, started.
    zx::Ref<UIPanel> NewPanel(int count, std::vector<zx::Ref<QuadWidget>>& out)
    {
        zx::Ref<UIPanel> panel = NewObject("Panel")->AddComponent<UIPanel>();
        zx::Ref<api::Material> mat = NewMaterial();
        for (int i = 0; i < count; ++i)
        {
            zx::Ref<QuadWidget> w = NewObject("Quad", panel->get_gameObject())->AddComponent<QuadWidget>();
            w->mat = mat;
            w->quads = 1;
            out.push_back(w);
        }
        Step();
        return panel;
    }

    static int32_t Frame() { return api::Time::get_frameCount(); }
};

TEST_F(UIWidgetTest, SizeAndShape)
{
    zx::Ref<UIWidget> w = NewObject("W")->AddComponent<UIWidget>();
    w->set_width(1);
    EXPECT_EQ(2, w->get_width()) << "the minimum";

    w->keepAspectRatio = UIWidget::AspectRatioSource::BasedOnHeight;
    w->set_width(80);
    EXPECT_EQ(2, w->get_width()) << "the width follows the height";

    w->keepAspectRatio = UIWidget::AspectRatioSource::BasedOnWidth;
    w->aspectRatio = 2.0f;
    w->SetDimensions(100, 10);
    EXPECT_EQ(100, w->get_width());
    EXPECT_EQ(50, w->get_height());

    w->keepAspectRatio = UIWidget::AspectRatioSource::Free;
    w->SetDimensions(100, 40);
    EXPECT_FLOAT_EQ(2.5f, w->aspectRatio);
    w->SetDimensions(100, 0); // no ratio to take: the last one stays
    EXPECT_FLOAT_EQ(2.5f, w->aspectRatio);

    // SetRect on a centred widget: even sizes, the centre rounded half up.
    w->SetDimensions(10, 10);
    w->SetRect(0, 0, 101, 51);
    EXPECT_EQ(100, w->get_width());
    EXPECT_EQ(50, w->get_height());
    EXPECT_EQ(api::Vector3(51, 26, 0), w->get_transform()->get_localPosition());

    // A pivot change keeps the rectangle where it is.
    w->get_transform()->set_localPosition(api::Vector3::get_zero());
    const api::Vector3 before = w->get_worldCorners()->Data()[2];
    w->set_pivot(Pivot::BottomLeft);
    EXPECT_EQ(api::Vector3(-50, -25, 0), w->get_transform()->get_localPosition());
    EXPECT_EQ(before, w->get_worldCorners()->Data()[2]);

    // Centred, anchored on both sides: the odd pixel is dropped and the anchors follow.
    zx::Ref<UIWidget> target = NewObject("Target")->AddComponent<UIWidget>();
    target->SetDimensions(200, 100);
    zx::Ref<UIWidget> a = NewObject("Anchored")->AddComponent<UIWidget>();
    a->leftAnchor->Set(target->get_transform(), 0.0f, 50.0f);
    a->rightAnchor->Set(target->get_transform(), 1.0f, -50.0f);
    a->ResetAndUpdateAnchors();
    ASSERT_EQ(100, a->get_width());
    a->set_width(101);
    EXPECT_EQ(100, a->get_width());
    EXPECT_EQ(50, a->leftAnchor->absolute);
    a->set_width(103);
    EXPECT_EQ(102, a->get_width());
    EXPECT_EQ(49, a->leftAnchor->absolute);
    EXPECT_EQ(-49, a->rightAnchor->absolute);

    // Centred, anchored on one side: that side stays and the other grows by the whole change.
    zx::Ref<UIWidget> leftOnly = NewObject("Left Only")->AddComponent<UIWidget>();
    leftOnly->leftAnchor->Set(target->get_transform(), 0.0f, 20.0f);
    leftOnly->ResetAndUpdateAnchors();
    const float left = leftOnly->get_worldCorners()->Data()[0].x;
    leftOnly->set_width(leftOnly->get_width() + 20);
    EXPECT_FLOAT_EQ(left, leftOnly->get_worldCorners()->Data()[0].x);
    EXPECT_EQ(20, leftOnly->leftAnchor->absolute);
    zx::Ref<UIWidget> rightOnly = NewObject("Right Only")->AddComponent<UIWidget>();
    rightOnly->rightAnchor->Set(target->get_transform(), 1.0f, -20.0f);
    rightOnly->ResetAndUpdateAnchors();
    const float right = rightOnly->get_worldCorners()->Data()[2].x;
    rightOnly->set_width(rightOnly->get_width() + 20);
    EXPECT_FLOAT_EQ(right, rightOnly->get_worldCorners()->Data()[2].x);
    EXPECT_EQ(-20, rightOnly->rightAnchor->absolute);
}

TEST_F(UIWidgetTest, ColourAlphaChainDepthAndSorting)
{
    zx::Ref<UIWidget> parent = NewObject("Parent")->AddComponent<UIWidget>();
    zx::Ref<QuadWidget> child = NewObject("Child", parent->get_gameObject())->AddComponent<QuadWidget>();
    Step();
    child->UpdateGeometry(Frame()); // clears the change flag

    parent->set_color(api::Color(1, 0, 0, 1));
    EXPECT_FALSE(child->Changed()) << "RGB alone leaves the children";
    parent->set_color(api::Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(child->Changed()) << "alpha reaches the children";

    child->set_alpha(0.5f);
    const int32_t frame = Frame() + 100;
    EXPECT_FLOAT_EQ(0.25f, child->CalculateFinalAlpha(frame));
    parent->mColor.a = 1.0f; // unseen until the next frame: computed once per frame
    EXPECT_FLOAT_EQ(0.25f, child->CalculateFinalAlpha(frame));
    EXPECT_FLOAT_EQ(0.5f, child->CalculateFinalAlpha(frame + 1));

    // Equal depth: with a material before without; two materials by instance id.
    zx::Ref<QuadWidget> m1 = NewObject("M1")->AddComponent<QuadWidget>();
    zx::Ref<QuadWidget> m2 = NewObject("M2")->AddComponent<QuadWidget>();
    zx::Ref<QuadWidget> bare = NewObject("Bare")->AddComponent<QuadWidget>();
    m1->mat = NewMaterial();
    m2->mat = NewMaterial();
    const bool m1First = m1->mat->GetInstanceID() < m2->mat->GetInstanceID();
    EXPECT_EQ(-1, UIWidget::PanelCompareFunc(m1, bare));
    EXPECT_EQ(1, UIWidget::PanelCompareFunc(bare, m1));
    EXPECT_EQ(m1First ? -1 : 1, UIWidget::PanelCompareFunc(m1, m2));
    bare->set_depth(-1);
    EXPECT_EQ(-1, UIWidget::PanelCompareFunc(bare, m1));

    // Ray-cast depth: the panel's thousands plus the widget's own, clamped at the ends of the range.
    zx::Ref<UIPanel> panel = NewObject("Panel")->AddComponent<UIPanel>();
    panel->set_depth(2);
    zx::Ref<UIWidget> inPanel = NewObject("InPanel", panel->get_gameObject())->AddComponent<UIWidget>();
    inPanel->set_depth(3);
    Step();
    ASSERT_EQ(panel.Get(), inPanel->panel.Get());
    EXPECT_EQ(2003, inPanel->get_raycastDepth());
    inPanel->set_depth(INT_MAX - 5);
    EXPECT_EQ(INT_MAX, inPanel->get_raycastDepth());
    panel->set_depth(INT_MIN);
    inPanel->set_depth(-10);
    EXPECT_EQ(INT_MIN, inPanel->get_raycastDepth());

    try
    {
        parent->set_material(NewMaterial());
        FAIL() << "no error";
    }
    catch (const zx::ScriptException& e)
    {
        EXPECT_TRUE(e.Is<zx::NotImplementedException>());
        const std::string message = zx::ToUtf8(e.Get()->GetMessage());
        EXPECT_NE(std::string::npos, message.find(" has no material setter")) << message;
    }
}

TEST_F(UIWidgetTest, PanelMembershipLayerAndDepthOrder)
{
    zx::Ref<UIPanel> panel = NewObject("Panel")->AddComponent<UIPanel>();
    panel->get_gameObject()->set_layer(5);
    zx::Ref<api::GameObject> stray = NewObject("Stray", panel->get_gameObject());
    stray->set_layer(8);
    zx::Ref<UIWidget> w = stray->AddComponent<UIWidget>();
    w->set_depth(5);
    zx::Ref<UIWidget> low = NewObject("Low", panel->get_gameObject())->AddComponent<UIWidget>();
    low->get_gameObject()->set_layer(5);
    low->set_depth(1);
    zx::Ref<UIWidget> high = NewObject("High", panel->get_gameObject())->AddComponent<UIWidget>();
    high->get_gameObject()->set_layer(5);
    high->set_depth(9);
    LogCapture cap;
    Step();
    EXPECT_EQ(5, stray->get_layer());
    EXPECT_EQ(1u, cap.CountContaining("You can't place widgets on a layer different than the UIPanel that manages them.\n"
                                      "If you want to move widgets to a different layer, parent them to a new panel instead."))
        << cap.All();
    ASSERT_EQ(3, panel->widgets->Count());
    EXPECT_EQ(low.Get(), (*panel->widgets)[0].Get());
    EXPECT_EQ(w.Get(), (*panel->widgets)[1].Get());

    w->set_enabled(false);
    EXPECT_EQ(2, panel->widgets->Count());
    EXPECT_TRUE(w->panel.IsNull());
    w->set_enabled(true);
    ASSERT_EQ(3, panel->widgets->Count());
    EXPECT_EQ(w.Get(), (*panel->widgets)[1].Get());
}

TEST_F(UIWidgetTest, GeometryRefillsOnlyOnChangeAndRetransformsOnlyOnMovement)
{
    std::vector<zx::Ref<QuadWidget>> widgets;
    zx::Ref<UIPanel> panel = NewPanel(2, widgets);
    zx::Ref<QuadWidget> w = widgets[0];
    ASSERT_EQ(panel.Get(), w->panel.Get());
    EXPECT_TRUE(panel->UpdateWidgets());
    EXPECT_EQ(1, w->fills);
    EXPECT_TRUE(w->geometry->get_hasTransformed());
    // The first movement test records where the rectangle is, which counts as one move.
    Step();
    panel->UpdateWidgets();
    Step();
    EXPECT_FALSE(panel->UpdateWidgets()) << "an unchanged frame refills and re-transforms nothing";
    EXPECT_EQ(1, w->fills);

    // Re-transforms counted as the panel's pass takes them up: each one calls the widget's onChange.
    for (const zx::Ref<QuadWidget>& each : widgets)
        each->onChange = UIWidget::OnDimensionsChanged::Bind<&QuadWidget::NoteMove>(each);
    // A move below a thousandth of a unit is no movement; a real one re-transforms once, without a refill.
    w->get_transform()->set_localPosition(api::Vector3(0.0005f, 0, 0));
    Step();
    EXPECT_EQ(0, w->moves) << "a 0.0005-unit move is no movement";
    w->get_transform()->set_localPosition(api::Vector3(3, 0, 0));
    Step();
    EXPECT_EQ(1, w->moves) << "a 3-unit move re-transforms";
    Step();
    EXPECT_EQ(1, w->moves) << "once";
    EXPECT_EQ(1, w->fills);

    // The panel moved with all its widgets: nothing moved in panel space.
    const int32_t movesBefore = w->moves;
    panel->get_transform()->set_position(api::Vector3(40, 10, 0));
    Step();
    EXPECT_EQ(movesBefore, w->moves) << "a panel moved with its widgets";
    for (size_t i = 1; i < widgets.size(); ++i)
        EXPECT_EQ(0, widgets[i]->moves) << "a panel moved with its widgets";
    EXPECT_EQ(1, w->fills);

    // Streams: three without normals, the same normal and tangent per vertex with them.
    auto v = zx::New<kit::BetterList<api::Vector3>>();
    auto u = zx::New<kit::BetterList<api::Vector2>>();
    auto c = zx::New<kit::BetterList<api::Color32>>();
    auto n = zx::New<kit::BetterList<api::Vector3>>();
    auto t = zx::New<kit::BetterList<api::Vector4>>();
    w->WriteToBuffers(v, u, c, nullptr, nullptr);
    EXPECT_EQ(4, v->size);
    EXPECT_EQ(4, u->size);
    EXPECT_EQ(4, c->size);
    EXPECT_EQ(api::Vector3(-47, -50, 0), v->buffer->Data()[0]);
    w->WriteToBuffers(v, u, c, n, t);
    ASSERT_EQ(4, n->size);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(api::Vector3(0, 0, -1), n->buffer->Data()[i]);
        EXPECT_EQ(api::Vector4(1, 0, 0, -1), t->buffer->Data()[i]);
    }

    // A refill that changes the vertex count leaves the panel-space copy stale until it is re-applied.
    w->quads = 2;
    w->geometry->Clear();
    w->OnFill(w->geometry->verts, w->geometry->uvs, w->geometry->cols);
    EXPECT_FALSE(w->geometry->get_hasTransformed());
    w->geometry->ApplyTransform(api::Matrix4x4::get_identity());
    EXPECT_TRUE(w->geometry->get_hasTransformed());

    // Faded out: the geometry goes once, then nothing more happens.
    w->set_alpha(0.001f);
    Step();
    EXPECT_FALSE(w->get_hasVertices());
    Step();
    EXPECT_FALSE(w->UpdateGeometry(Frame()));

    // A bare widget has no shader and never fills.
    zx::Ref<UIWidget> bare = NewObject("Bare", panel->get_gameObject())->AddComponent<UIWidget>();
    Step();
    EXPECT_FALSE(bare->UpdateGeometry(Frame()));
    EXPECT_FALSE(bare->get_hasVertices());
}

TEST_F(UIWidgetTest, PanelSpaceNormalAndTangentFollowEveryChangeOfRotationOrScale)
{
    zx::Ref<kit::UIGeometry> g = zx::New<kit::UIGeometry>();
    g->verts->Add(api::Vector3(1, 2, 0));
    g->uvs->Add(api::Vector2(0, 0));
    g->cols->Add(api::Color32(255, 255, 255, 255));
    const api::Quaternion quarter = api::Quaternion::Euler(0, 0, 90);
    const api::Quaternion tilted = api::Quaternion::Euler(30, 0, 0);
    struct Case
    {
        const char* what;
        api::Matrix4x4 matrix;
    };
    // Moves between turns: each turn or scale must be taken afresh, a move alone keeps the last.
    const Case cases[] = {
        {"moved", api::Matrix4x4::TRS(api::Vector3(5, 0, 0), api::Quaternion::get_identity(), api::Vector3(1, 1, 1))},
        {"turned", api::Matrix4x4::TRS(api::Vector3(5, 0, 0), quarter, api::Vector3(1, 1, 1))},
        {"turned and moved", api::Matrix4x4::TRS(api::Vector3(7, 3, 0), quarter, api::Vector3(1, 1, 1))},
        {"tilted", api::Matrix4x4::TRS(api::Vector3(7, 3, 0), tilted, api::Vector3(1, 1, 1))},
        {"scaled unevenly", api::Matrix4x4::TRS(api::Vector3(7, 3, 0), tilted, api::Vector3(1, 4, 1))},
        {"back to no turn", api::Matrix4x4::TRS(api::Vector3(0, 0, 0), api::Quaternion::get_identity(), api::Vector3(1, 1, 1))},
    };
    auto v = zx::New<kit::BetterList<api::Vector3>>();
    auto u = zx::New<kit::BetterList<api::Vector2>>();
    auto col = zx::New<kit::BetterList<api::Color32>>();
    auto n = zx::New<kit::BetterList<api::Vector3>>();
    auto t = zx::New<kit::BetterList<api::Vector4>>();
    for (const Case& c : cases)
    {
        g->ApplyTransform(c.matrix);
        for (auto list : {v.Get(), n.Get()})
            list->Clear();
        u->Clear();
        col->Clear();
        t->Clear();
        g->WriteToBuffers(v, u, col, n, t);
        ASSERT_EQ(1, n->size) << c.what;
        const api::Vector3 normal = c.matrix.MultiplyVector(api::Vector3(0, 0, -1)).get_normalized();
        const api::Vector3 tangent = c.matrix.MultiplyVector(api::Vector3(1, 0, 0)).get_normalized();
        EXPECT_EQ(c.matrix.MultiplyPoint3x4(api::Vector3(1, 2, 0)), v->buffer->Data()[0]) << c.what;
        EXPECT_EQ(normal, n->buffer->Data()[0]) << c.what;
        EXPECT_EQ(api::Vector4(tangent.x, tangent.y, tangent.z, -1), t->buffer->Data()[0]) << c.what;
    }
}

// The local-to-panel matrix is made again only when the widget's transform or the panel's placement moved;
// each refill must still land where a fresh matrix puts it, bit for bit, whatever moved in between (here the
// panel lies outside the widget's tree, so either can move alone).
TEST_F(UIWidgetTest, ARefillLandsWhereTheWidgetAndItsPanelStandNow)
{
    zx::Ref<UIPanel> panel = NewObject("Panel")->AddComponent<UIPanel>();
    zx::Ref<api::GameObject> holder = NewObject("Holder");
    zx::Ref<QuadWidget> w = NewObject("Quad", holder)->AddComponent<QuadWidget>();
    w->mat = NewMaterial();
    w->quads = 1;
    Step();
    w->panel = panel;
    zx::Ref<api::Transform> wt = w->get_transform();
    struct Case
    {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"first", [] {}},
        {"the widget moved", [&] { wt->set_localPosition(api::Vector3(3, 1, 0)); }},
        {"the panel moved", [&] { panel->get_transform()->set_position(api::Vector3(-7, 2, 0)); }},
        {"the widget's parent turned", [&] { holder->get_transform()->set_rotation(api::Quaternion::Euler(0, 0, 30)); }},
        {"the panel scaled", [&] { panel->get_transform()->set_localScale(api::Vector3(2, 3, 1)); }},
        {"nothing moved", [] {}},
    };
    auto v = zx::New<kit::BetterList<api::Vector3>>();
    auto u = zx::New<kit::BetterList<api::Vector2>>();
    auto c = zx::New<kit::BetterList<api::Color32>>();
    int32_t frame = 1000;
    for (const Case& each : cases)
    {
        each.change();
        w->MarkAsChanged();
        ASSERT_TRUE(w->UpdateGeometry(++frame)) << each.what;
        const api::Matrix4x4 toPanel = panel->get_transform()->get_worldToLocalMatrix() * wt->get_localToWorldMatrix();
        v->Clear();
        u->Clear();
        c->Clear();
        w->WriteToBuffers(v, u, c, nullptr, nullptr);
        ASSERT_EQ(4, v->size) << each.what;
        for (int i = 0; i < 4; ++i)
        {
            const api::Vector3 expected = toPanel.MultiplyPoint3x4(w->geometry->verts->buffer->Data()[i]);
            EXPECT_EQ(0, std::memcmp(&expected, &v->buffer->Data()[i], sizeof(expected))) << each.what << " vertex " << i;
        }
    }
}

TEST_F(UIWidgetTest, AThousandUnchangedWidgetsCostNothing)
{
    std::vector<zx::Ref<QuadWidget>> widgets;
    zx::Ref<UIPanel> panel = NewPanel(1000, widgets);
    panel->UpdateWidgets();
    Step();
    panel->UpdateWidgets(); // the first movement test settles where each rectangle is
    Step();
    EXPECT_FALSE(panel->UpdateWidgets());
    Step();
    EXPECT_FALSE(panel->UpdateWidgets());
    for (const zx::Ref<QuadWidget>& w : widgets)
        ASSERT_EQ(1, w->fills);
}

// Old data kept a widget's size in its scale; it moves into width and height when the widget initialises.
TEST_F(UIWidgetTest, ScaleOfOldDataBecomesTheSize)
{
    zx::Ref<api::GameObject> go = NewObject("Old");
    go->get_transform()->set_localScale(api::Vector3(300, 40, 1));
    zx::Ref<UIWidget> w = go->AddComponent<UIWidget>();
    Step();
    EXPECT_EQ(300, w->get_width());
    EXPECT_EQ(40, w->get_height());
    EXPECT_EQ(api::Vector3::get_one(), go->get_transform()->get_localScale());
}
// Depth helpers of the toolbox and the collider that follows the widget's size.
TEST_F(UIWidgetTest, NextAndRaycastDepthsAndColliderFitting)
{
    zx::Ref<api::GameObject> group = NewObject("Group");
    EXPECT_EQ(0, kit::ZUDATools::CalculateNextDepth(group));
    EXPECT_EQ(0, kit::ZUDATools::CalculateRaycastDepth(group));
    zx::Ref<UIWidget> a = NewObject("A", group)->AddComponent<UIWidget>();
    zx::Ref<UIWidget> b = NewObject("B", group)->AddComponent<UIWidget>();
    a->set_depth(3);
    b->set_depth(7);
    EXPECT_EQ(8, kit::ZUDATools::CalculateNextDepth(group));
    b->get_gameObject()->AddComponent<api::BoxCollider>();
    EXPECT_EQ(4, kit::ZUDATools::CalculateNextDepth(group, true)) << "children with colliders left out";
    a->set_enabled(false);
    b->set_enabled(false);
    EXPECT_EQ(INT_MAX, kit::ZUDATools::CalculateRaycastDepth(group)) << "all disabled";
    b->set_enabled(true);

    zx::Ref<api::BoxCollider> box = b->get_gameObject()->GetComponent<api::BoxCollider>();
    b->autoResizeBoxCollider = true;
    b->set_rawPivot(Pivot::BottomLeft);
    b->SetDimensions(40, 20);
    EXPECT_EQ(api::Vector3(20, 10, 0), box->get_center());
    // The script side has no size getter: the engine's collider is read.
    auto* native = static_cast<BoxCollider*>(Scripting::GetCachedPtrFromScriptingWrapper(box.Get()));
    ASSERT_TRUE(native);
    EXPECT_FLOAT_EQ(40.0f, native->GetSize().x);
    EXPECT_FLOAT_EQ(20.0f, native->GetSize().y);
    EXPECT_TRUE(b->get_hasBoxCollider());
    EXPECT_FALSE(a->get_hasBoxCollider());
}
} // namespace
