// The toolbox's depth rules (next depth, event-order depth, depth changes and renumbering), widget
// colliders and pixel snapping.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/ScriptApi/Physics2DClasses.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Internal/ZUDATools.h"
#include "WidgetKit/Screen/UIAnchor.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIRoot.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
using kit::UIPanel;
using kit::UIWidget;
using kit::ZUDATools;

// Builds small trees of panels and widgets with chosen depths. The tests call the toolbox on a
// tree's game objects and read the results back from the widgets, panels or native colliders.
class ZUDAToolsDepthTest : public KitFixture
{
protected:
    zx::Ref<UIPanel> NewPanel(const char* name, int32_t depth, zx::Ref<api::GameObject> parent = nullptr)
    {
        zx::Ref<UIPanel> panel = NewObject(name, parent)->AddComponent<UIPanel>();
        // Set after the component is added, so the test's number replaces whatever depth the panel
        // started with.
        panel->set_depth(depth);
        return panel;
    }
    zx::Ref<UIWidget> NewWidget(const char* name, int32_t depth, zx::Ref<api::GameObject> parent)
    {
        zx::Ref<UIWidget> w = NewObject(name, parent)->AddComponent<UIWidget>();
        // The collider tests below rely on this size of 100 by 40.
        w->SetDimensions(100, 40);
        w->set_depth(depth);
        return w;
    }
    // The engine's own collider behind a script one, for the values scripts cannot read here.
    template <class Native, class Script> static Native& NativeOf(const zx::Ref<Script>& c)
    {
        // The cast is unchecked: the caller has to name the native class that belongs to the
        // script type, and the native object must still exist.
        return *static_cast<Native*>(Scripting::GetCachedPtrFromScriptingWrapper(c.GetObject()));
    }
    // Lists the depths in the order of the vector, which is the order of creation and not of
    // drawing, so a result can be compared widget by widget.
    static std::vector<int32_t> Depths(const std::vector<zx::Ref<UIWidget>>& widgets)
    {
        std::vector<int32_t> out;
        for (const zx::Ref<UIWidget>& w : widgets)
            out.push_back(w->get_depth());
        return out;
    }
};

TEST_F(ZUDAToolsDepthTest, NextDepthCountsActiveWidgetsAndCanSkipChildrenWithColliders)
{
    zx::Ref<UIPanel> panel = NewPanel("Panel", 0);
    zx::Ref<api::GameObject> go = panel->get_gameObject();
    zx::Ref<api::GameObject> empty = NewObject("Empty");
    EXPECT_EQ(0, ZUDATools::CalculateNextDepth(empty));

    NewWidget("A", 3, go);
    NewWidget("B", 7, go);
    // The next depth is the highest one found plus 1, so 7 gives 8; the gap between 3 and 7 is not
    // filled.
    EXPECT_EQ(8, ZUDATools::CalculateNextDepth(go));

    zx::Ref<UIWidget> withBox = NewWidget("WithBox", 9, go);
    withBox->get_gameObject()->AddComponent<api::BoxCollider>();
    EXPECT_EQ(10, ZUDATools::CalculateNextDepth(go));
    // With true, the child carrying the box is passed over and its 9 does not count, which leaves
    // 7 + 1.
    EXPECT_EQ(8, ZUDATools::CalculateNextDepth(go, true));
    // The object's own widget counts even when it carries a collider.
    EXPECT_EQ(10, ZUDATools::CalculateNextDepth(withBox->get_gameObject(), true));
}

TEST_F(ZUDAToolsDepthTest, RaycastDepthOfAWidgetItsChildrenOrNothing)
{
    zx::Ref<UIPanel> panel = NewPanel("Panel", 2);
    zx::Ref<UIWidget> w = NewWidget("W", 4, panel->get_gameObject());
    Step();
    // The panel's depth counts in thousands and the widget's is added to it: 2 × 1000 + 4.
    EXPECT_EQ(2004, ZUDATools::CalculateRaycastDepth(w->get_gameObject()));

    zx::Ref<api::GameObject> holder = NewObject("Holder", panel->get_gameObject());
    zx::Ref<UIWidget> off = NewWidget("Off", 1, holder);
    off->set_enabled(false);
    // The one widget below is disabled, so there is no depth to take and the largest int32 value
    // comes back. An object with no widgets at all gives 0 instead, so the two cases must be told
    // apart.
    EXPECT_EQ(2147483647, ZUDATools::CalculateRaycastDepth(holder));
    EXPECT_EQ(0, ZUDATools::CalculateRaycastDepth(NewObject("Empty")));
}

TEST_F(ZUDAToolsDepthTest, RenumberingKeepsOrderAndSharedDepths)
{
    zx::Ref<UIPanel> panel = NewPanel("Panel", 0);
    std::vector<zx::Ref<UIWidget>> widgets;
    for (int32_t depth : {12, 5, 9, 5})
        widgets.push_back(NewWidget("W", depth, panel->get_gameObject()));
    ZUDATools::NormalizeWidgetDepths(panel->get_gameObject());
    // The distinct depths 5, 9 and 12 become 0, 1 and 2. The two widgets at 5 share 0, and so the
    // creation order 12, 5, 9, 5 reads 2, 0, 1, 0.
    EXPECT_EQ((std::vector<int32_t>{2, 0, 1, 0}), Depths(widgets));

    zx::Ref<UIPanel> lonePanel = NewPanel("Lone", 1);
    // A single widget is renumbered too: 40 drops to 0.
    zx::Ref<UIWidget> lone = NewWidget("Lone", 40, lonePanel->get_gameObject());
    ZUDATools::NormalizeWidgetDepths(lonePanel->get_gameObject());
    EXPECT_EQ(0, lone->get_depth());
}

TEST_F(ZUDAToolsDepthTest, BringForwardPutsAWidgetAfterItsSiblings)
{
    zx::Ref<UIPanel> panel = NewPanel("Panel", 0);
    std::vector<zx::Ref<UIWidget>> widgets;
    for (int32_t depth = 0; depth <= 5; ++depth)
        widgets.push_back(NewWidget("W", depth, panel->get_gameObject()));
    Step();

    // The result tells what was moved: 2 for widgets, 1 for panels, 0 for nothing.
    EXPECT_EQ(2, ZUDATools::AdjustDepth(widgets[3]->get_gameObject(), 1000));
    EXPECT_EQ(1003, widgets[3]->get_depth());
    // Takes the shift back, so that the widgets stand at 0 to 5 again before the next call.
    ZUDATools::AdjustDepth(widgets[3]->get_gameObject(), -1000);

    ZUDATools::BringForward(widgets[3]->get_gameObject());
    // Widget 3 passes 4 and 5 and takes the top number, and those two move down by one to close
    // the gap.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 5, 3, 4}), Depths(widgets));
    ZUDATools::PushBack(widgets[3]->get_gameObject());
    // This starts from the order left by the call above: widget 3 goes from 5 to 0 and the others
    // move up by one.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 0, 4, 5}), Depths(widgets));
    EXPECT_EQ(0, ZUDATools::AdjustDepth(NewObject("NoPanel"), 1000));
    EXPECT_EQ(0, ZUDATools::AdjustDepth(nullptr, 1000));
}

TEST_F(ZUDAToolsDepthTest, AdjustingAPanelMovesEveryPanelBelowItAndNoWidget)
{
    zx::Ref<UIPanel> top = NewPanel("Top", 1);
    zx::Ref<UIPanel> inner = NewPanel("Inner", 4, top->get_gameObject());
    zx::Ref<UIPanel> hidden = NewPanel("Hidden", 6, top->get_gameObject());
    // An inactive panel has to move with the rest; otherwise it would come back at the wrong depth
    // relative to its parent when switched on.
    hidden->get_gameObject()->SetActive(false);
    zx::Ref<UIWidget> w = NewWidget("W", 3, inner->get_gameObject());

    EXPECT_EQ(1, ZUDATools::AdjustDepth(top->get_gameObject(), 10));
    EXPECT_EQ(11, top->get_depth());
    EXPECT_EQ(14, inner->get_depth());
    EXPECT_EQ(16, hidden->get_depth());
    // A widget's depth counts within its panel, so moving the panel already carries it along.
    // Shifting it as well would count the move twice.
    EXPECT_EQ(3, w->get_depth());
}

TEST_F(ZUDAToolsDepthTest, CollidersFollowTheCameraKindAndTheDrawRegion)
{
    // No camera draws the layer: a trigger box.
    zx::Ref<UIWidget> plain = NewWidget("Plain", 0, NewPanel("Panel", 0)->get_gameObject());
    // The widget has no collider yet, so the call creates one, sizes it to the widget and turns on
    // its automatic resizing.
    ZUDATools::AddWidgetCollider(plain->get_gameObject());
    zx::Ref<api::BoxCollider> box = plain->get_gameObject()->GetComponent<api::BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_TRUE((NativeOf<::BoxCollider>(box).GetIsTrigger()));
    EXPECT_TRUE(plain->autoResizeBoxCollider);
    EXPECT_EQ(Vector3f(100, 40, 0), (NativeOf<::BoxCollider>(box).GetSize()));

    // A widget drawing its left half: the 3D box covers that half, a 2D box the whole widget.
    zx::Ref<UIWidget> half = NewWidget("Half", 1, plain->get_transform()->get_parent()->get_gameObject());
    // The region holds the left, bottom, right and top edges as fractions of the widget, so this
    // one ends at half the width.
    half->set_drawRegion(api::Vector4(0, 0, 0.5f, 1));
    zx::Ref<api::BoxCollider> halfBox = half->get_gameObject()->AddComponent<api::BoxCollider>();
    ZUDATools::UpdateWidgetCollider(halfBox, false);
    EXPECT_EQ(Vector3f(50, 40, 0), (NativeOf<::BoxCollider>(halfBox).GetSize()));
    // The full widget runs from −50 to 50 around its centre. Its left half is 50 wide and has its
    // middle at −25.
    EXPECT_EQ(Vector3f(-25, 0, 0), (NativeOf<::BoxCollider>(halfBox).GetCenter()));
    zx::Ref<api::BoxCollider2D> flat = NewWidget("Flat", 2, half->get_transform()->get_parent()->get_gameObject())
                                           ->get_gameObject()
                                           ->AddComponent<api::BoxCollider2D>();
    // The same region as for the 3D box, so the differing sizes come from the kind of collider
    // alone.
    flat->get_gameObject()->GetComponent<UIWidget>()->set_drawRegion(api::Vector4(0, 0, 0.5f, 1));
    ZUDATools::UpdateWidgetCollider(flat, false);
    EXPECT_EQ(Vector2f(100, 40), (NativeOf<::BoxCollider2D>(flat).GetSize()));

    // A sphere already there is left alone.
    zx::Ref<UIWidget> round = NewWidget("Round", 3, plain->get_transform()->get_parent()->get_gameObject());
    round->get_gameObject()->AddComponent<api::SphereCollider>();
    ZUDATools::AddWidgetCollider(round->get_gameObject());
    EXPECT_FALSE(round->get_gameObject()->GetComponent<api::BoxCollider>());
    // The flag stays off because no box was added that would have to follow the widget's size.
    EXPECT_FALSE(round->autoResizeBoxCollider);

    // Under a 2D UI camera drawing the layer: a 2D box.
    zx::Ref<api::Camera> cam = NewCamera("UICam");
    // The mask holds layer 5 alone, so a widget must be put on that layer before the call for this
    // camera to decide its collider.
    cam->set_cullingMask(1 << 5);
    zx::Ref<kit::UICamera> ui = cam->get_gameObject()->AddComponent<kit::UICamera>();
    ui->eventType = kit::UICamera::EventType::UI_2D;
    zx::Ref<UIWidget> onUI = NewWidget("OnUI", 4, plain->get_transform()->get_parent()->get_gameObject());
    onUI->get_gameObject()->set_layer(5);
    ZUDATools::AddWidgetCollider(onUI->get_gameObject());
    zx::Ref<api::BoxCollider2D> box2d = onUI->get_gameObject()->GetComponent<api::BoxCollider2D>();
    ASSERT_TRUE(box2d);
    EXPECT_TRUE((NativeOf<::BoxCollider2D>(box2d).GetIsTrigger()));
    EXPECT_FALSE(onUI->get_gameObject()->GetComponent<api::BoxCollider>());

    ui->eventType = kit::UICamera::EventType::UI_3D;
    // The same camera now works in 3D. A new widget is needed because the one above already
    // carries a 2D box.
    zx::Ref<UIWidget> on3D = NewWidget("On3D", 5, plain->get_transform()->get_parent()->get_gameObject());
    on3D->get_gameObject()->set_layer(5);
    ZUDATools::AddWidgetCollider(on3D->get_gameObject());
    EXPECT_TRUE(on3D->get_gameObject()->GetComponent<api::BoxCollider>());
    // A null object must be accepted without a crash.
    ZUDATools::AddWidgetCollider(nullptr);

    // On an object without a widget, a box of either kind wraps the widgets below it.
    zx::Ref<api::GameObject> group = NewObject("Group", plain->get_transform()->get_parent()->get_gameObject());
    zx::Ref<UIWidget> inside = NewWidget("Inside", 6, group);
    // Moved off the group's origin, so that the expected centre differs from the default of zero.
    inside->get_transform()->set_localPosition(api::Vector3(30, 10, 0));
    zx::Ref<api::BoxCollider> groupBox = group->AddComponent<api::BoxCollider>();
    ZUDATools::UpdateWidgetCollider(groupBox, false);
    EXPECT_EQ(Vector3f(100, 40, 0), (NativeOf<::BoxCollider>(groupBox).GetSize()));
    // The centre is measured in the group's own space: one widget at (30, 10) puts the middle of
    // the bounds there, with its full size of 100 by 40.
    EXPECT_EQ(Vector3f(30, 10, 0), (NativeOf<::BoxCollider>(groupBox).GetCenter()));
    zx::Ref<api::GameObject> flatGroup = NewObject("Flat Group", plain->get_transform()->get_parent()->get_gameObject());
    // Here the 2D box does move and size itself by the widgets below, with a negative x to check
    // the sign.
    NewWidget("Flat Inside", 7, flatGroup)->get_transform()->set_localPosition(api::Vector3(-20, 5, 0));
    zx::Ref<api::BoxCollider2D> flatGroupBox = flatGroup->AddComponent<api::BoxCollider2D>();
    ZUDATools::UpdateWidgetCollider(flatGroupBox, false);
    EXPECT_EQ(Vector2f(100, 40), (NativeOf<::BoxCollider2D>(flatGroupBox).GetSize()));
    EXPECT_EQ(Vector2f(-20, 5), (NativeOf<::BoxCollider2D>(flatGroupBox).GetCenter()));
}

TEST_F(ZUDAToolsDepthTest, PixelSnappingRoundsHalvesAwayAndSparesRootsAndAnchors)
{
    // Both halves move away from zero, 0.5 to 1 and −0.5 to −1, while 1.49 stays below the half
    // and gives 1.
    EXPECT_EQ(api::Vector3(1, -1, 1), ZUDATools::Round(api::Vector3(0.5f, -0.5f, 1.49f)));

    zx::Ref<api::GameObject> root = NewObject("Root");
    root->AddComponent<kit::UIRoot>();
    zx::Ref<api::GameObject> anchored = NewObject("Anchored", root);
    anchored->AddComponent<kit::UIAnchor>();
    zx::Ref<api::GameObject> leaf = NewObject("Leaf", anchored);
    // The three objects form a chain and get the same off-grid values, so a difference afterwards
    // comes from their components.
    for (const zx::Ref<api::GameObject>& go : {root, anchored, leaf})
    {
        go->get_transform()->set_localPosition(api::Vector3(1.4f, 2.6f, -0.5f));
        go->get_transform()->set_localScale(api::Vector3(1.2f, 1.2f, 1));
    }
    ZUDATools::MakePixelPerfect(root->get_transform());
    // The anchored object keeps its fractions, yet the walk goes on to its child, which is
    // snapped.
    EXPECT_EQ(api::Vector3(1.4f, 2.6f, -0.5f), anchored->get_transform()->get_localPosition());
    // The steps are 1.4 to 1, 2.6 to 3 and −0.5 to −1; the scale is rounded in the same way, from
    // 1.2 to 1.
    EXPECT_EQ(api::Vector3(1, 3, -1), leaf->get_transform()->get_localPosition());
    EXPECT_EQ(api::Vector3(1, 1, 1), leaf->get_transform()->get_localScale());
}
} // namespace
