// Drag and drop: when a drag may start (restrictions, press-and-hold), lifting under the root, returning to
// the old slot, dropping into a container, moving in a scaling root's units, second fingers, dragged copies
// and the current root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Tests/WidgetKit/KitControlFixture.h"
#include "WidgetKit/Interaction/UIButton.h"
#include "WidgetKit/Interaction/UIDragDropItem.h"
#include "WidgetKit/Interaction/UIDragObject.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Widgets/UIGrid.h"
#include "WidgetKit/Widgets/UIRoot.h"

namespace
{
using kit::UICamera;
using kit::UIDragDropContainer;
using kit::UIDragDropItem;
using kit::UIDragDropRoot;
using kit::UIGrid;
using Restriction = UIDragDropItem::Restriction;

class DragDropTest : public KitControlFixture
{
protected:
    // The base class comes first because it makes m_Panel, under which the whole scene is built:
    // three items in a row 100 apart, a bin to drop into and a root for lifted items.
    void SetUp() override
    {
        KitControlFixture::SetUp();
        m_Slots = NewObject("Slots", m_Panel->get_gameObject());
        m_Grid = m_Slots->AddComponent<UIGrid>();
        m_Grid->cellWidth = 100.0f;
        m_Grid->cellHeight = 100.0f;
        // By name, so an item that comes back takes its old slot rather than the last.
        m_Grid->sorting = UIGrid::Sorting::Alphabetic;
        for (int i = 0; i < 3; ++i)
        {
            // The names I0, I1 and I2 sort in the order the items are made, so item i sits at x =
            // 100 * i.
            zx::Ref<api::GameObject> go = NewWidget(("I" + std::to_string(i)).c_str(), 0, 0, 80, 80, m_Slots)->get_gameObject();
            go->AddComponent<api::BoxCollider>();
            go->AddComponent<kit::UIDragScrollView>();
            // The last item is a button: its events go off and on through the button.
            if (i == 2)
                go->AddComponent<kit::UIButton>();
            m_Items.push_back(go->AddComponent<UIDragDropItem>());
        }
        zx::Ref<api::GameObject> bin = NewObject("Bin", m_Panel->get_gameObject());
        bin->get_transform()->set_localPosition(api::Vector3(0.0f, -300.0f, 0.0f));
        // Dropped items go under Bin Grid and not under the container itself, so a test can tell
        // the two apart by the parent's name.
        bin->AddComponent<UIDragDropContainer>()->reparentTarget = NewObject("Bin Grid", bin)->get_transform();
        // Has no container of its own. A drop over it works only if the container is looked for
        // among its parents.
        m_BinBack = NewObject("Bin Back", bin);
        m_DragRoot = NewObject("Drag Root", m_Panel->get_gameObject());
        // Enabling this component makes its object the current root, where lifted items go.
        m_DragRoot->AddComponent<UIDragDropRoot>();
        // Lets the grid lay the items out before a test reads their positions.
        Frames(1);
    }
    // The handles are let go before the base class takes the scene down.
    void TearDown() override
    {
        m_Items.clear();
        m_Grid = nullptr;
        m_Slots = m_BinBack = m_DragRoot = nullptr;
        KitControlFixture::TearDown();
    }

    zx::Ref<api::Transform> ParentOf(const zx::Ref<UIDragDropItem>& item) { return item->get_transform()->get_parent(); }
    api::Vector3 At(const zx::Ref<UIDragDropItem>& item) { return item->get_transform()->get_localPosition(); }
    // A press on the item and a move of (dx, dy) that the camera recognises as a drag.
    void PressAndStart(const zx::Ref<UIDragDropItem>& item, float dx, float dy)
    {
        // Runs the events in the camera's order: the press first, then the move, then the drag
        // start.
        PointerDown(0.0f, 0.0f);
        item->OnPress(true);
        PointerMove(dx, dy);
        item->OnDragStart();
    }
    void DragBy(const zx::Ref<UIDragDropItem>& item, float dx, float dy)
    {
        // The pointer's position counts from the screen's corner, while PointerMove counts from
        // the middle of the 1136 x 640 screen, so half the size comes off. At x = 578 a move of 30
        // goes to 578 - 568 + 30 = 40.
        PointerMove(m_Pointer->pos.x - 1136.0f * 0.5f + dx, m_Pointer->pos.y - 640.0f * 0.5f + dy);
        item->OnDrag(m_Pointer->delta);
    }
    void Release(const zx::Ref<UIDragDropItem>& item, zx::Ref<api::GameObject> over)
    {
        Current();
        // The drop target is read when the drag ends, so it has to be in place before OnDragEnd. A
        // null object means a release over nothing.
        UICamera::hoveredObject = over;
        item->OnDragEnd();
        item->OnPress(false);
    }

    zx::Ref<api::GameObject> m_Slots, m_BinBack, m_DragRoot;
    zx::Ref<UIGrid> m_Grid;
    std::vector<zx::Ref<UIDragDropItem>> m_Items;
};

TEST_F(DragDropTest, TheRestrictionDecidesWhetherAMoveStartsTheDrag)
{
    // The items sit in a vertical scroll view that their forwarding components feed.
    zx::Ref<kit::UIScrollView> view = m_Panel->get_gameObject()->AddComponent<kit::UIScrollView>();
    view->movement = kit::UIScrollView::Movement::Vertical;
    // This and the next two settings take away whatever would delay, limit or prolong the scroll,
    // so the view moves exactly as far as the finger.
    view->smoothDragStart = false;
    view->restrictWithinPanel = false;
    view->dragEffect = kit::UIScrollView::DragEffect::None;
    struct Case
    {
        Restriction restriction;
        float dx, dy;
        bool starts;
    };
    // The larger part of the move decides: (30, 5) counts as horizontal and (5, 30) as vertical.
    // With PressAndHold a move alone starts nothing, however long.
    for (const Case& c : {Case{Restriction::None, 0, 30, true}, Case{Restriction::Horizontal, 5, 30, false},
                          Case{Restriction::Horizontal, 30, 5, true}, Case{Restriction::Vertical, 30, 5, false},
                          Case{Restriction::Vertical, 5, 30, true}, Case{Restriction::PressAndHold, 30, 0, false}})
    {
        zx::Ref<UIDragDropItem> item = m_Items[1];
        zx::Ref<kit::UIDragScrollView> forward = item->GetComponent<kit::UIDragScrollView>();
        forward->scrollView = view;
        item->restriction = c.restriction;
        PointerDown(0.0f, 0.0f);
        forward->OnPress(true);
        item->OnPress(true);
        // The view keeps the scroll of earlier passes, so each pass measures from where it stands
        // now.
        const float before = view->get_transform()->get_localPosition().y;
        PointerMove(c.dx, c.dy);
        item->OnDragStart();
        forward->OnDrag(m_Pointer->delta);
        const int r = static_cast<int>(c.restriction);
        EXPECT_EQ(c.starts ? m_DragRoot->get_transform().Get() : m_Slots->get_transform().Get(), ParentOf(item).Get()) << r;
        // An item that does not start leaves its events where they were, and the view scrolls under the finger.
        EXPECT_EQ(!c.starts, item->GetComponent<api::BoxCollider>()->get_enabled()) << r;
        EXPECT_EQ(!c.starts, forward->get_enabled()) << r;
        PointerMove(c.dx, c.dy + 20.0f);
        forward->OnDrag(m_Pointer->delta);
        // For Horizontal with (5, 30) the view follows 30 and then 20 more, 50 in all. When the
        // drag starts the forwarding component is off, and the view stays put even though OnDrag
        // is still called on it.
        EXPECT_FLOAT_EQ(c.starts ? 0.0f : c.dy + 20.0f, view->get_transform()->get_localPosition().y - before) << r;
        Release(item, nullptr);
        forward->OnPress(false);
        // The same item is used in each pass; these frames let it return to its slot and its
        // forwarding come back on.
        Frames(2);
    }
}

TEST_F(DragDropTest, PressAndHoldStartsAfterTheDelayOfRealTime)
{
    zx::Ref<UIDragDropItem> item = m_Items[0];
    item->restriction = Restriction::PressAndHold;
    item->pressAndHoldDelay = 0.5f;
    kit::UITweener::TestClock& clock = kit::UITweener::Clock();
    // The test steps the unscaled clock by hand, so the hold does not depend on how fast the
    // frames run.
    clock.unscaledTime = 10.0f;
    PressAndStart(item, 40.0f, 0.0f);
    // Nine steps of 0.05 make 0.45 seconds, still under the delay of 0.5. OnDragStart is repeated
    // after each to show that it does not cut the wait short.
    for (int i = 0; i < 9; ++i)
    {
        clock.unscaledTime += 0.05f;
        Frames(1);
        item->OnDragStart();
    }
    EXPECT_EQ(m_Slots->get_transform().Get(), ParentOf(item).Get()) << "the finger's movement does not start it";
    // Brings the hold to 0.55 seconds, past the delay; the frame then lifts the item without
    // another OnDragStart.
    clock.unscaledTime += 0.1f;
    Frames(1);
    EXPECT_EQ(m_DragRoot->get_transform().Get(), ParentOf(item).Get());
}

// An item left as it comes waits a whole second of holding before it lifts.
TEST_F(DragDropTest, ANewItemLiftsAfterASecondOfHolding)
{
    zx::Ref<UIDragDropItem> item = m_Items[0];
    // The delay is left unset on purpose, since its default is what is tested: 0.95 seconds is too
    // short and 1.05 is enough.
    item->restriction = Restriction::PressAndHold;
    kit::UITweener::TestClock& clock = kit::UITweener::Clock();
    clock.unscaledTime = 10.0f;
    PressAndStart(item, 0.0f, 0.0f);
    clock.unscaledTime += 0.95f;
    Frames(1);
    EXPECT_EQ(m_Slots->get_transform().Get(), ParentOf(item).Get()) << "still short of the second";
    clock.unscaledTime += 0.1f;
    Frames(1);
    EXPECT_EQ(m_DragRoot->get_transform().Get(), ParentOf(item).Get());
    Release(item, nullptr);
}

TEST_F(DragDropTest, ReleasedOverNothingTheItemGoesBackToItsSlot)
{
    zx::Ref<UIDragDropItem> item = m_Items[1];
    EXPECT_FLOAT_EQ(100.0f, At(item).x);
    PressAndStart(item, 10.0f, 0.0f);
    DragBy(item, 30.0f, -120.0f);
    EXPECT_EQ(m_DragRoot->get_transform().Get(), ParentOf(item).Get());
    // The item started at 100 and moved by 30. The 10 before the drag began are not added.
    EXPECT_FLOAT_EQ(130.0f, At(item).x) << "it follows the finger under the root";
    EXPECT_FLOAT_EQ(-120.0f, At(item).y);
    Frames(1);
    // Item 2 moved up from 200 into the place item 1 left.
    EXPECT_FLOAT_EQ(100.0f, m_Items[2]->get_transform()->get_localPosition().x) << "its grid closed the gap";

    Release(item, nullptr);
    EXPECT_EQ(m_Slots->get_transform().Get(), ParentOf(item).Get());
    EXPECT_TRUE(item->GetComponent<api::BoxCollider>()->get_enabled());
    EXPECT_FALSE(item->GetComponent<kit::UIDragScrollView>()->get_enabled()) << "until the end of the frame";
    // The forwarding component comes back only after the release frame, and the grid needs a frame
    // to put the item back at 100.
    Frames(2);
    EXPECT_TRUE(item->GetComponent<kit::UIDragScrollView>()->get_enabled());
    EXPECT_FLOAT_EQ(100.0f, At(item).x) << "re-laid in its old slot";
    EXPECT_FLOAT_EQ(0.0f, At(item).y);
}

// Under a root that fits a 1280-high layout onto the 640-high screen, a unit of the layout is half a pixel:
// the item moves two units for every pixel the finger moves, and so stays under it.
TEST_F(DragDropTest, UnderAScalingRootTheItemMovesInLayoutUnitsWithTheFinger)
{
    zx::Ref<kit::UIRoot> root = NewObject("Root")->AddComponent<kit::UIRoot>();
    root->scalingStyle = kit::UIRoot::Scaling::Constrained;
    root->manualHeight = 1280;
    // Slots and drag root are both under the panel, so moving the panel puts the item under the
    // scaling root before and after it is lifted.
    m_Panel->get_transform()->set_parent(root->get_transform());
    ASSERT_FLOAT_EQ(2.0f, root->get_pixelSizeAdjustment());
    zx::Ref<UIDragDropItem> item = m_Items[1];
    PressAndStart(item, 10.0f, 0.0f);
    // Taken after the lift, so only the drag that follows is measured: 30 and -20 pixels at 2
    // units each give 60 and -40.
    const api::Vector3 lifted = At(item);
    DragBy(item, 30.0f, -20.0f);
    EXPECT_FLOAT_EQ(lifted.x + 60.0f, At(item).x);
    EXPECT_FLOAT_EQ(lifted.y - 40.0f, At(item).y);
    Release(item, nullptr);
}

TEST_F(DragDropTest, ReleasedOverAContainersChildTheItemJoinsItsTarget)
{
    zx::Ref<UIDragDropItem> item = m_Items[0];
    // A depth other than 0, so that the check for 0 after the drop shows that the drop resets it.
    item->get_transform()->set_localPosition(api::Vector3(0.0f, 0.0f, 5.0f));
    PressAndStart(item, 10.0f, 0.0f);
    DragBy(item, 0.0f, -300.0f);
    Release(item, m_BinBack);
    EXPECT_EQ("Bin Grid", zx::ToUtf8(ParentOf(item)->get_gameObject()->get_name()));
    EXPECT_FLOAT_EQ(0.0f, At(item).z);
    // The old grid is laid out again in the next frame, when item 1 moves from 100 to 0.
    Frames(1);
    EXPECT_FLOAT_EQ(0.0f, m_Items[1]->get_transform()->get_localPosition().x) << "the old grid closed up";
}

TEST_F(DragDropTest, ASecondFingerCannotMoveOrDropTheItem)
{
    zx::Ref<UIDragDropItem> item = m_Items[2];
    PressAndStart(item, 10.0f, 0.0f);
    const api::Vector3 before = At(item);
    // Only the finger's number changes; the item tells by it that the events are not from the
    // finger that lifted it.
    m_PointerID = 2;
    DragBy(item, 50.0f, 50.0f);
    EXPECT_FLOAT_EQ(before.x, At(item).x);
    Release(item, m_BinBack);
    EXPECT_EQ(m_DragRoot->get_transform().Get(), ParentOf(item).Get()) << "still dragged by the first finger";
    EXPECT_FALSE(item->GetComponent<api::BoxCollider>()->get_enabled());
    // This item has a button, so its events are switched off through the button's state as well as
    // the collider.
    EXPECT_EQ(kit::UIButtonColor::State::Disabled, item->GetComponent<kit::UIButton>()->get_state());
    m_PointerID = 1;
    DragBy(item, 5.0f, 0.0f);
    // Only the 5 of the first finger count; the 50 moved under the other number leave no trace.
    EXPECT_FLOAT_EQ(before.x + 5.0f, At(item).x);
    Release(item, m_BinBack);
    EXPECT_EQ("Bin Grid", zx::ToUtf8(ParentOf(item)->get_gameObject()->get_name()));
    EXPECT_TRUE(item->GetComponent<kit::UIButton>()->get_isEnabled());
}

TEST_F(DragDropTest, ADraggedCopyVanishesOnReleaseAndTheOriginalStays)
{
    zx::Ref<UIDragDropItem> item = m_Items[0];
    item->cloneOnDrag = true;
    PressAndStart(item, 10.0f, 0.0f);
    // Starting the drag makes the pointer drag the copy, so later events have to go to the copy's
    // item and not to the original.
    zx::Ref<api::GameObject> copy = m_Pointer->dragged;
    ASSERT_TRUE(copy);
    ASSERT_NE(copy.Get(), item->get_gameObject().Get());
    zx::Ref<UIDragDropItem> copyItem = copy->GetComponent<UIDragDropItem>();
    EXPECT_EQ(m_DragRoot->get_transform().Get(), ParentOf(copyItem).Get());
    DragBy(copyItem, 0.0f, -300.0f);
    // One pass releases over the bin and one over nothing, and the copy must go in both cases.
    for (zx::Ref<api::GameObject> over : {m_BinBack, zx::Ref<api::GameObject>()})
    {
        Release(copyItem, over);
        Frames(1);
        // The handle still refers to the copy but tests false once the object is destroyed.
        EXPECT_FALSE(copy) << "destroyed wherever it lands";
        EXPECT_EQ(m_Slots->get_transform().Get(), ParentOf(item).Get());
        EXPECT_FLOAT_EQ(0.0f, At(item).x);
        EXPECT_FLOAT_EQ(0.0f, At(item).y);
        EXPECT_TRUE(item->GetComponent<api::BoxCollider>()->get_enabled());
        // Starts the next drag, so that the following pass has a fresh copy to release.
        PressAndStart(item, 10.0f, 0.0f);
        copy = m_Pointer->dragged;
        copyItem = copy->GetComponent<UIDragDropItem>();
    }
}

TEST_F(DragDropTest, OnlyTheCurrentRootClearsItselfWhenDisabled)
{
    zx::Ref<api::GameObject> other = NewObject("Other Root");
    // The root enabled last becomes the current one, in place of the one made in SetUp.
    other->AddComponent<UIDragDropRoot>();
    EXPECT_EQ(other->get_transform().Get(), UIDragDropRoot::root.Get());
    // A root may clear the shared pointer only if it points to itself; otherwise switching off the
    // older one would take the newer one away.
    m_DragRoot->SetActive(false);
    EXPECT_EQ(other->get_transform().Get(), UIDragDropRoot::root.Get());
    other->SetActive(false);
    EXPECT_FALSE(UIDragDropRoot::root);
    // Without a root the item is dragged where it is.
    PressAndStart(m_Items[0], 10.0f, 0.0f);
    EXPECT_EQ(m_Slots->get_transform().Get(), ParentOf(m_Items[0]).Get());
}
} // namespace
