// The drag behaviours: moving a target with the finger (first event, axis factors, second fingers, the
// panel lookup), resizing by a handle within limits, and forwarding an item's input to its scroll view.
#include <gtest/gtest.h>

#include "Tests/WidgetKit/KitControlFixture.h"
#include "WidgetKit/Interaction/UIDragObject.h"

namespace
{
using kit::UIDragObject;
using kit::UIDragResize;
using kit::UIDragScrollView;
using kittest::PeekScrollView;

class DragBehaviourTest : public KitControlFixture
{
protected:
    // A drag object on a 100 x 100 widget at the origin of the fixture panel, moving the widget itself.
    zx::Ref<UIDragObject> NewDragObject(zx::Ref<api::GameObject> parent = nullptr)
    {
        zx::Ref<kit::UIWidget> w = NewWidget("Dragged", 0, 0, 100, 100, parent);
        zx::Ref<UIDragObject> drag = w->get_gameObject()->AddComponent<UIDragObject>();
        drag->target = w->get_transform();
        // Without an effect nothing moves the target between events, so its position is the sum of
        // the drags alone.
        drag->dragEffect = UIDragObject::DragEffect::None;
        return drag;
    }
    api::Vector3 At(const zx::Ref<UIDragObject>& drag) { return drag->target->get_localPosition(); }
    // Takes the finger's new position, not a distance; the delta handed on is the way from the
    // last position. Going to 30 and then to 50 drags by 30 and then by 20.
    void DragTo(const zx::Ref<UIDragObject>& drag, float x, float y)
    {
        PointerMove(x, y);
        drag->OnDrag(m_Pointer->delta);
    }
};

TEST_F(DragBehaviourTest, TheFirstDragOfAPressMovesNothing)
{
    zx::Ref<UIDragObject> drag = NewDragObject();
    PointerDown(0.0f, 0.0f);
    drag->OnPress(true);
    DragTo(drag, 30.0f, 0.0f);
    EXPECT_EQ(0.0f, At(drag).x) << "the way to the drag threshold is not applied";
    // The delta is (50 - 30, 10 - 0) = (20, 10), and the target moves by just that, without the 30
    // of the first event.
    DragTo(drag, 50.0f, 10.0f);
    EXPECT_NEAR(20.0f, At(drag).x, 1e-4f);
    EXPECT_NEAR(10.0f, At(drag).y, 1e-4f);
    EXPECT_EQ(kit::UICamera::ClickNotification::BasedOnDelta, m_Pointer->clickNotification);

    // Along local x only.
    drag->set_dragMovement(api::Vector3(1.0f, 0.0f, 0.0f));
    // The delta is (30, 30). The factors keep x, 20 + 30 = 50, and drop y, which stays at 10.
    DragTo(drag, 80.0f, 40.0f);
    EXPECT_NEAR(50.0f, At(drag).x, 1e-4f);
    EXPECT_NEAR(10.0f, At(drag).y, 1e-4f);
    drag->target->set_localEulerAngles(api::Vector3(0.0f, 0.0f, 90.0f));
    // The delta is (20, 30). The target's own x axis now points up, so only the 30 counts: y goes
    // from 10 to 40 and x stays at 50. The tolerance is wider because the rotation adds rounding.
    DragTo(drag, 100.0f, 70.0f);
    EXPECT_NEAR(50.0f, At(drag).x, 1e-3f) << "turned a quarter, its x runs up the screen";
    EXPECT_NEAR(40.0f, At(drag).y, 1e-3f);
}

TEST_F(DragBehaviourTest, ASecondFingerIsIgnored)
{
    zx::Ref<UIDragObject> drag = NewDragObject();
    PointerDown(0.0f, 0.0f, 1);
    drag->OnPress(true);
    // Uses up the first event of the press, which moves nothing. The later drag from 5 to 25
    // therefore gives a clean 20.
    DragTo(drag, 5.0f, 0.0f);
    // PointerDown for the second finger makes another touch current, so the first one is kept here
    // to be put back later.
    zx::Ref<kit::UICamera::MouseOrTouch> first = m_Pointer;

    PointerDown(200.0f, 0.0f, 2);
    drag->OnPress(true);
    DragTo(drag, 260.0f, 0.0f);
    drag->OnPress(false);
    EXPECT_EQ(0.0f, At(drag).x) << "the second finger neither drags nor releases";

    // The touch and its number belong together; both have to be put back for the events to count
    // as the first finger's.
    m_Pointer = first;
    m_PointerID = 1;
    DragTo(drag, 25.0f, 0.0f);
    EXPECT_NEAR(20.0f, At(drag).x, 1e-4f);
    PointerUp();
    drag->OnPress(false);
    DragTo(drag, 45.0f, 0.0f);
    EXPECT_NEAR(20.0f, At(drag).x, 1e-4f) << "released";
}

TEST_F(DragBehaviourTest, ATargetWithoutAPanelAboveIsNotRestricted)
{
    zx::Ref<kit::UIWidget> w = NewWidget("Loose", 0, 0, 100, 100, NewObject("Holder"));
    zx::Ref<UIDragObject> drag = w->get_gameObject()->AddComponent<UIDragObject>();
    drag->target = w->get_transform();
    drag->restrictWithinPanel = true;
    // The panel is looked up when the press comes. Finding none, the drag object turns its own
    // restriction off.
    PointerDown(0.0f, 0.0f);
    drag->OnPress(true);
    EXPECT_FALSE(drag->restrictWithinPanel);
    EXPECT_TRUE(drag->panelRegion.IsNull());

    // Under a panel the target is found one and kept inside its clip region.
    m_Panel->set_clipping(kit::Clipping::SoftClip);
    // The region is 300 wide round the origin and so reaches x = 150. The target is 100 wide with
    // its position in the middle, so it can go to 150 - 50 = 100. The softness is set to 0 so that
    // no margin comes off that.
    m_Panel->set_baseClipRegion(api::Vector4(0.0f, 0.0f, 300.0f, 300.0f));
    m_Panel->set_clipSoftness(api::Vector2(0.0f, 0.0f));
    zx::Ref<UIDragObject> kept = NewDragObject();
    kept->restrictWithinPanel = true;
    PointerDown(0.0f, 0.0f);
    kept->OnPress(true);
    EXPECT_EQ(m_Panel.Get(), kept->panelRegion.Get());
    // Spends the first event of the press, so that the long move after it is applied and runs into
    // the limit.
    DragTo(kept, 1.0f, 0.0f);
    DragTo(kept, 200.0f, 0.0f);
    EXPECT_EQ(100.0f, At(kept).x) << "stopped at the region's edge";
}

TEST_F(DragBehaviourTest, MomentumCarriesTheTargetOnAndDiesAway)
{
    zx::Ref<UIDragObject> drag = NewDragObject();
    drag->dragEffect = UIDragObject::DragEffect::Momentum;
    PointerDown(0.0f, 0.0f);
    drag->OnPress(true);
    DragTo(drag, 1.0f, 0.0f);
    DragTo(drag, 21.0f, 0.0f);
    PointerUp();
    drag->OnPress(false);
    // The drag itself accounts for 20; anything beyond it after the release comes from momentum.
    Frames(1);
    const float after = At(drag).x;
    EXPECT_GT(after, 20.0f);
    Frames(300);
    EXPECT_EQ(std::round(At(drag).x), At(drag).x) << "settled on a whole unit";
    const float settled = At(drag).x;
    // Further frames must leave the position exactly alone, so the motion has ended and is not
    // just too slow to notice.
    Frames(5);
    EXPECT_EQ(settled, At(drag).x);

    // A wheel scroll moves by the scroll momentum; an older stored factor becomes it on enable.
    drag->scrollWheelFactor = 2.0f;
    // Switching the component off and on again runs its enable step, which moves the older factor
    // into scrollMomentum.x and sets the old field to 0.
    drag->set_enabled(false);
    drag->set_enabled(true);
    EXPECT_EQ(2.0f, drag->scrollMomentum.x);
    EXPECT_EQ(0.0f, drag->scrollWheelFactor);
    drag->OnScroll(10.0f);
    Frames(30);
    EXPECT_GT(At(drag).x, settled);
}

TEST_F(DragBehaviourTest, ResizingFromTheBottomRightKeepsTheMinimumWidth)
{
    zx::Ref<kit::UIWidget> w = NewWidget("Window", 0, 0, 200, 160);
    zx::Ref<UIDragResize> resize = NewObject("Handle")->AddComponent<UIDragResize>();
    resize->target = w;
    // The bottom right corner of a 200 x 160 widget centred on the origin.
    PointerDown(100.0f, -80.0f);
    resize->OnDragStart();
    // 40 to the left makes the width 200 - 40 = 160, and 20 down makes the height 160 + 20 = 180.
    PointerMove(60.0f, -100.0f);
    resize->OnDrag(m_Pointer->delta);
    EXPECT_EQ(160, w->get_width());
    EXPECT_EQ(180, w->get_height());
    // Each event resizes from the drag's start, so going back and forth does not drift.
    PointerMove(-400.0f, -100.0f);
    resize->OnDrag(m_Pointer->delta);
    EXPECT_EQ(100, w->get_width()) << "never below minWidth";
    // Back at the starting point the size is the starting size. Adding each delta to the current
    // width would have given 100 + 500 instead of 200.
    PointerMove(100.0f, -80.0f);
    resize->OnDrag(m_Pointer->delta);
    EXPECT_EQ(200, w->get_width());
    EXPECT_EQ(160, w->get_height());
    resize->OnDragEnd();
    PointerMove(150.0f, -80.0f);
    resize->OnDrag(m_Pointer->delta);
    EXPECT_EQ(200, w->get_width()) << "not dragging any more";
}

TEST_F(DragBehaviourTest, ItemsForwardToTheViewAboveThemAfterTheirNextRelease)
{
    // The panel is added before the view, which works on the panel of its own object; the clip
    // region is then set through the view.
    const auto newView = [&](const char* name) {
        zx::Ref<api::GameObject> go = NewObject(name);
        go->AddComponent<kit::UIPanel>()->set_clipping(kit::Clipping::SoftClip);
        zx::Ref<PeekScrollView> view = go->AddComponent<PeekScrollView>();
        view->get_panel()->set_baseClipRegion(api::Vector4(0.0f, 0.0f, 100.0f, 100.0f));
        return view;
    };
    zx::Ref<PeekScrollView> a = newView("A");
    zx::Ref<PeekScrollView> b = newView("B");
    zx::Ref<kit::UIWidget> item = NewWidget("Item", 0, 0, 300, 50, a->get_gameObject());
    zx::Ref<UIDragScrollView> forward = item->get_gameObject()->AddComponent<UIDragScrollView>();
    // Called by hand so that the lookup of the view above happens now, without running a frame.
    forward->Start();
    EXPECT_EQ(a.Get(), forward->scrollView.Get());

    PointerDown(0.0f, 0.0f);
    forward->OnPress(true);
    EXPECT_TRUE(a->Pressed());
    // Moved while the press is still held. The item must keep to A until the release, or A would
    // go on believing it is pressed; only after that does it look up B.
    item->get_transform()->set_parent(b->get_transform());
    PointerUp();
    forward->OnPress(false);
    EXPECT_FALSE(a->Pressed()) << "the release goes where the press went";
    EXPECT_EQ(b.Get(), forward->scrollView.Get());
    forward->OnPress(true);
    EXPECT_TRUE(b->Pressed());
    forward->OnPress(false);

    // Set by hand to a view that is not above it, the item keeps that view.
    forward->scrollView = a;
    forward->OnPress(true);
    EXPECT_TRUE(a->Pressed());
    forward->OnPress(false);
    EXPECT_EQ(a.Get(), forward->scrollView.Get());

    // The older field moves into the new one.
    zx::Ref<UIDragScrollView> old = NewWidget("Old", 0, 0, 10, 10, b->get_gameObject())
                                        ->get_gameObject()
                                        ->AddComponent<UIDragScrollView>();
    old->draggablePanel = a;
    // Cleared so that the value found after OnEnable can only have come from the older field.
    old->scrollView = nullptr;
    old->OnEnable();
    EXPECT_EQ(a.Get(), old->scrollView.Get());
    EXPECT_TRUE(old->draggablePanel.IsNull());
}
} // namespace
