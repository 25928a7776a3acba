// The scroll helpers: centring a view on the item nearest its centre (momentum lead, paging through a sorted
// grid, clicks, the view's release and momentum handing over to it) and wrapping a few items round an endless
// or index-limited row (moves by the row's length, real indices, limits, culling, damaged spacing).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitControlFixture.h"
#include "WidgetKit/Interaction/UICenterOnChild.h"
#include "WidgetKit/Interaction/UIWrapContent.h"
#include "WidgetKit/Tweens/SpringPanel.h"
#include "WidgetKit/Widgets/UIGrid.h"

namespace
{
using kit::Clipping;
using kit::SpringPanel;
using kit::UICenterOnChild;
using kit::UICenterOnClick;
using kit::UIGrid;
using kit::UIScrollView;
using kit::UIWrapContent;
using kittest::Calls;
using kittest::PeekScrollView;
using Movement = UIScrollView::Movement;

void NoteCentered(zx::Ref<api::GameObject> go)
{
    Calls().push_back(go ? "centred " + zx::ToUtf8(go->get_name()) : std::string("centred none"));
}

void NoteItem(zx::Ref<api::GameObject> go, int32_t wrapIndex, int32_t realIndex)
{
    Calls().push_back(zx::ToUtf8(go->get_name()) + " " + std::to_string(wrapIndex) + " " + std::to_string(realIndex));
}

class ScrollHelperTest : public KitControlFixture
{
protected:
    // A view clipped to w x h at the origin (no soft edges) and an "Items" object under it at its origin.
    zx::Ref<PeekScrollView> NewView(Movement movement, float w = 300.0f, float h = 100.0f)
    {
        zx::Ref<api::GameObject> go = NewObject("View");
        zx::Ref<kit::UIPanel> panel = go->AddComponent<kit::UIPanel>();
        panel->set_clipping(Clipping::SoftClip);
        panel->set_baseClipRegion(api::Vector4(0.0f, 0.0f, w, h));
        panel->set_clipSoftness(api::Vector2(0.0f, 0.0f));
        zx::Ref<PeekScrollView> view = go->AddComponent<PeekScrollView>();
        view->movement = movement;
        view->smoothDragStart = false;
        m_Items = NewObject("Items", go);
        return view;
    }
    // Items "A0" ... of 100 x 100 under m_Items, 100 apart along x from 0, `y` up.
    void AddRow(int count, float y = 0.0f)
    {
        for (int i = 0; i < count; ++i)
            NewWidget(("A" + std::to_string(i)).c_str(), 100.0f * static_cast<float>(i), y, 100, 100,
                      m_Items);
    }
    zx::Ref<api::GameObject> Item(const char* name)
    {
        zx::Ref<api::Transform> t = m_Items->get_transform();
        for (int32_t i = 0; i < t->get_childCount(); ++i)
            if (zx::ToUtf8(t->GetChild(i)->get_gameObject()->get_name()) == name)
                return t->GetChild(i)->get_gameObject();
        return nullptr;
    }
    zx::Ref<SpringPanel> Spring(const zx::Ref<PeekScrollView>& view) { return view->GetComponent<SpringPanel>(); }
    // The view at rest with the content moved to x (as the spring leaves it).
    void Rest(const zx::Ref<PeekScrollView>& view, float x)
    {
        view->MoveRelative(api::Vector3(x - view->get_transform()->get_localPosition().x, 0.0f, 0.0f));
        view->set_currentMomentum(api::Vector3(0.0f, 0.0f, 0.0f));
    }

    zx::Ref<api::GameObject> m_Items;
};

// ---- Centring ----------------------------------------------------------------------------------------------

TEST_F(ScrollHelperTest, CentresTheNearestItemAheadOfTheMomentum)
{
    zx::Ref<PeekScrollView> view = NewView(Movement::Horizontal);
    AddRow(5, 30.0f);
    zx::Ref<UICenterOnChild> center = m_Items->AddComponent<UICenterOnChild>();
    center->onCenter = UICenterOnChild::OnCenterCallback::Bind<&NoteCentered>();
    center->Start();
    EXPECT_EQ(center.Get(), view->centerOnChild.Get()) << "the view hands the end of its drags over";
    zx::Ref<SpringPanel> sp = Spring(view);
    ASSERT_TRUE(sp);
    EXPECT_FLOAT_EQ(8.0f, sp->strength);
    EXPECT_FLOAT_EQ(0.0f, sp->target.x);
    EXPECT_FLOAT_EQ(0.0f, sp->target.y) << "a horizontal view never moves up to meet an item";
    EXPECT_EQ(Item("A0").Get(), center->get_centeredObject().Get());

    // Moving left at 100 a frame: the content would still travel 232 units, so the item at 200 comes to rest
    // in the middle rather than the one now there.
    view->set_currentMomentum(api::Vector3(-100.0f, 0.0f, 0.0f));
    center->Recenter();
    EXPECT_FLOAT_EQ(-200.0f, Spring(view)->target.x);
    EXPECT_EQ(Item("A2").Get(), center->get_centeredObject().Get());
    EXPECT_EQ((std::vector<std::string>{"centred A0", "centred A2"}), Calls());

    // A missing target still tells the listener, with none.
    Calls().clear();
    center->CenterOn(nullptr);
    EXPECT_FALSE(center->get_centeredObject());
    EXPECT_EQ(std::vector<std::string>{"centred none"}, Calls());
}

TEST_F(ScrollHelperTest, ASwipePastTheThresholdPagesThroughTheSortedGrid)
{
    zx::Ref<PeekScrollView> view = NewView(Movement::Horizontal);
    // An inactive item first in child order, exactly where A3 sits: it is never chosen and takes no place.
    NewWidget("Hidden", 300.0f, 0.0f, 100, 100, m_Items)->get_gameObject()->SetActive(false);
    AddRow(6);
    zx::Ref<UIGrid> grid = m_Items->AddComponent<UIGrid>();
    grid->sorting = UIGrid::Sorting::Horizontal;
    grid->hideInactive = true;
    grid->set_enabled(false);
    zx::Ref<UICenterOnChild> center = m_Items->AddComponent<UICenterOnChild>();
    center->nextPageThreshold = 50.0f;
    center->Start();

    struct Case
    {
        const char* from;
        float swipe;
        const char* to;
    };
    for (const Case& c : {Case{"A3", 60.0f, "A2"}, Case{"A3", -60.0f, "A4"}, Case{"A3", 40.0f, "A3"},
                          Case{"A0", 60.0f, "A0"}, Case{"A5", -60.0f, "A5"}})
    {
        const float fromX = Item(c.from)->get_transform()->get_localPosition().x;
        center->CenterOn(Item(c.from)->get_transform());
        Rest(view, -fromX);
        PointerDown(0.0f, 0.0f);
        PointerMove(c.swipe, 0.0f);
        center->Recenter();
        const float toX = Item(c.to)->get_transform()->get_localPosition().x;
        EXPECT_EQ(Item(c.to).Get(), center->get_centeredObject().Get()) << c.from << " " << c.swipe;
        EXPECT_FLOAT_EQ(-toX, Spring(view)->target.x) << c.from << " " << c.swipe;
    }

    // Without a sorted grid the swipe is reported and the nearest item centred.
    grid->sorting = UIGrid::Sorting::None;
    center->CenterOn(Item("A3")->get_transform());
    Rest(view, -300.0f);
    PointerDown(0.0f, 0.0f);
    PointerMove(60.0f, 0.0f);
    LogCapture cap;
    center->Recenter();
    EXPECT_EQ(1u, cap.CountContaining("Next Page Threshold requires a sorted UIGrid in order to work properly")) << cap.All();
    EXPECT_EQ(Item("A3").Get(), center->get_centeredObject().Get());
}

TEST_F(ScrollHelperTest, WithoutAScrollViewTheCentringWarnsAndSwitchesOff)
{
    zx::Ref<api::GameObject> loose = NewObject("Loose");
    NewObject("Child", loose);
    zx::Ref<UICenterOnChild> center = loose->AddComponent<UICenterOnChild>();
    LogCapture cap;
    center->Start();
    EXPECT_EQ(1u, cap.CountContaining("UICenterOnChild requires UIScrollView on a parent object in order to work")) << cap.All();
    EXPECT_FALSE(center->get_enabled());
}

TEST_F(ScrollHelperTest, TheViewsReleaseAndMomentumHandOverToTheCentring)
{
    zx::Ref<PeekScrollView> view = NewView(Movement::Horizontal);
    AddRow(5);
    zx::Ref<UICenterOnChild> center = m_Items->AddComponent<UICenterOnChild>();
    center->Start();
    Rest(view, -130.0f);

    // A release centres on the nearest item instead of restricting the content.
    PointerDown(0.0f, 0.0f);
    view->Press(true);
    PointerUp();
    view->Press(false);
    EXPECT_FLOAT_EQ(-100.0f, Spring(view)->target.x);

    // Momentum re-centres each frame while the centring does not page, and only stops the content when it does.
    Spring(view)->set_enabled(false);
    view->set_currentMomentum(api::Vector3(-0.5f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_TRUE(Spring(view)->get_enabled());
    Spring(view)->set_enabled(false);
    center->nextPageThreshold = 50.0f;
    view->set_currentMomentum(api::Vector3(-0.5f, 0.0f, 0.0f));
    Frames(1);
    EXPECT_FALSE(Spring(view)->get_enabled());
    EXPECT_EQ(0.0f, view->Momentum().get_magnitude());

    // Switched off, the view restricts its content itself again.
    center->set_enabled(false);
    EXPECT_FALSE(view->centerOnChild);
    center->set_enabled(true);
    EXPECT_EQ(center.Get(), view->centerOnChild.Get());
}

TEST_F(ScrollHelperTest, AClickCentresTheClickedItem)
{
    zx::Ref<PeekScrollView> view = NewView(Movement::Horizontal);
    AddRow(5, 20.0f);
    zx::Ref<UICenterOnChild> center = m_Items->AddComponent<UICenterOnChild>();
    center->Start();
    zx::Ref<UICenterOnClick> click = Item("A3")->AddComponent<UICenterOnClick>();
    click->OnClick();
    EXPECT_FLOAT_EQ(-300.0f, Spring(view)->target.x);
    EXPECT_EQ(Item("A3").Get(), center->get_centeredObject().Get());
    center->set_enabled(false);
    Item("A1")->AddComponent<UICenterOnClick>()->OnClick();
    EXPECT_EQ(Item("A3").Get(), center->get_centeredObject().Get()) << "a disabled centring ignores clicks";

    // Without a centring component the click springs the panel itself, along the axes its view moves.
    zx::Ref<api::GameObject> free = NewObject("Free");
    zx::Ref<kit::UIPanel> panel = free->AddComponent<kit::UIPanel>();
    panel->set_clipping(Clipping::SoftClip);
    zx::Ref<UIScrollView> freeView = free->AddComponent<UIScrollView>();
    freeView->movement = Movement::Vertical;
    zx::Ref<kit::UIWidget> item = NewWidget("Item", 40.0f, -70.0f, 10, 10, free);
    item->get_gameObject()->AddComponent<UICenterOnClick>()->OnClick();
    zx::Ref<SpringPanel> sp = free->GetComponent<SpringPanel>();
    ASSERT_TRUE(sp);
    EXPECT_FLOAT_EQ(6.0f, sp->strength);
    EXPECT_FLOAT_EQ(0.0f, sp->target.x);
    EXPECT_FLOAT_EQ(70.0f, sp->target.y);

    // A clipped panel without a scroll view moves along neither axis.
    api::Object::DestroyImmediate(zx::Ref<api::Object>(freeView));
    free->get_transform()->set_localPosition(api::Vector3(5.0f, 6.0f, 0.0f));
    item->get_gameObject()->GetComponent<UICenterOnClick>()->OnClick();
    EXPECT_FLOAT_EQ(5.0f, sp->target.x);
    EXPECT_FLOAT_EQ(6.0f, sp->target.y);
}

// ---- Wrapping ----------------------------------------------------------------------------------------------

class WrapContentTest : public ScrollHelperTest
{
protected:
    // Five items of 100 under a view of `movement`, in scrambled child order, wrapped by a UIWrapContent.
    // The view's clip region is `length` long along the movement and 100 across.
    zx::Ref<UIWrapContent> NewWrap(Movement movement, int minIndex = 0, int maxIndex = 0, float length = 300.0f)
    {
        m_View = NewView(movement, movement == Movement::Horizontal ? length : 100.0f,
                         movement == Movement::Horizontal ? 100.0f : length);
        const int order[] = {2, 0, 4, 1, 3};
        for (int i : order)
        {
            const float at = 100.0f * static_cast<float>(i);
            NewWidget(("I" + std::to_string(i)).c_str(), movement == Movement::Horizontal ? at : 0.0f,
                      movement == Movement::Horizontal ? 0.0f : -at, 100, 100, m_Items);
        }
        zx::Ref<UIWrapContent> wrap = m_Items->AddComponent<UIWrapContent>();
        wrap->minIndex = minIndex;
        wrap->maxIndex = maxIndex;
        wrap->onInitializeItem = UIWrapContent::OnInitializeItem::Bind<&NoteItem>();
        return wrap;
    }
    float X(const char* name) { return Item(name)->get_transform()->get_localPosition().x; }
    float Y(const char* name) { return Item(name)->get_transform()->get_localPosition().y; }

    zx::Ref<PeekScrollView> m_View;
};

TEST_F(WrapContentTest, ItemsLeavingTheRowMoveByItsLengthAndTakeTheirRealIndex)
{
    zx::Ref<UIWrapContent> wrap = NewWrap(Movement::Horizontal);
    wrap->Start();
    // Sorted by x, placed from the origin and each filled once; then the last two wrap round to the left and
    // every item is filled again.
    EXPECT_EQ((std::vector<std::string>{"I0 0 0", "I1 1 1", "I2 2 2", "I3 3 3", "I4 4 4", "I0 0 0", "I1 1 1",
                                        "I2 2 2", "I3 3 -2", "I4 4 -1"}),
              Calls());
    EXPECT_FLOAT_EQ(-200.0f, X("I3"));
    EXPECT_FLOAT_EQ(-100.0f, X("I4"));

    // The content moves 100 left: I3, now 300 left of the centre, goes 500 on, to the right end.
    Calls().clear();
    m_View->MoveRelative(api::Vector3(-100.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(300.0f, X("I3"));
    EXPECT_EQ(std::vector<std::string>{"I3 3 3"}, Calls());
    // And back 200 right: I2 and I3 wrap to the left end, before the start of the row.
    Calls().clear();
    m_View->MoveRelative(api::Vector3(200.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(-300.0f, X("I2"));
    EXPECT_FLOAT_EQ(-200.0f, X("I3"));
    EXPECT_EQ((std::vector<std::string>{"I2 2 -3", "I3 3 -2"}), Calls());
    EXPECT_FALSE(m_View->restrictWithinPanel) << "an endless row never springs back";

    // An item destroyed since the sort is passed over.
    api::Object::DestroyImmediate(zx::Ref<api::Object>(Item("I0")->get_transform()->get_gameObject()));
    Calls().clear();
    EXPECT_NO_THROW(m_View->MoveRelative(api::Vector3(-300.0f, 0.0f, 0.0f)));
    EXPECT_FLOAT_EQ(200.0f, X("I2"));
}

TEST_F(WrapContentTest, AVerticalListCountsDownwardsInNegativeIndices)
{
    zx::Ref<UIWrapContent> wrap = NewWrap(Movement::Vertical);
    wrap->Start();
    EXPECT_FLOAT_EQ(-400.0f + 500.0f, Y("I4")) << "the bottom item wraps above the top";
    Calls().clear();
    m_View->MoveRelative(api::Vector3(0.0f, 200.0f, 0.0f));
    EXPECT_FLOAT_EQ(-300.0f, Y("I3"));
    EXPECT_FLOAT_EQ(-400.0f, Y("I4"));
    EXPECT_EQ((std::vector<std::string>{"I3 3 -3", "I4 4 -4"}), Calls());
}

TEST_F(WrapContentTest, AnIndexRangeHoldsTheItemsAndSpringsTheViewBack)
{
    zx::Ref<UIWrapContent> wrap = NewWrap(Movement::Horizontal, 0, 9);
    wrap->Start();
    EXPECT_FLOAT_EQ(400.0f, X("I4")) << "index -1 is outside the range";
    EXPECT_TRUE(m_View->restrictWithinPanel);

    // Scrolling right through the range: free inside it, held once an item would pass index 9.
    struct Step
    {
        float centre;
        bool restrict;
    };
    for (const Step& s : {Step{100, true}, Step{200, false}, Step{500, false}, Step{700, false}, Step{800, true},
                          Step{700, false}})
    {
        while (std::abs(m_View->get_panel()->get_clipOffset().x - s.centre) > 0.5f)
            m_View->MoveRelative(api::Vector3(m_View->get_panel()->get_clipOffset().x < s.centre ? -100.0f : 100.0f, 0.0f, 0.0f));
        EXPECT_EQ(s.restrict, m_View->restrictWithinPanel) << "centre " << s.centre;
    }
    float highest = -1e9f;
    for (const char* name : {"I0", "I1", "I2", "I3", "I4"})
        highest = std::max(highest, X(name));
    EXPECT_FLOAT_EQ(900.0f, highest) << "no item went past index 9";
}

TEST_F(WrapContentTest, CullingSparesThePressedItem)
{
    // A clip region of 100: items more than an item's size beyond it (150 from the centre) are switched off.
    zx::Ref<UIWrapContent> wrap = NewWrap(Movement::Horizontal, 0, 0, 100.0f);
    kit::UICamera::GetTouch(7)->pressed = Item("I3");
    wrap->Start();
    EXPECT_FLOAT_EQ(-200.0f, X("I3"));
    EXPECT_FLOAT_EQ(200.0f, X("I2"));
    for (const char* name : {"I4", "I0", "I1"})
        EXPECT_TRUE(Item(name)->get_activeSelf()) << name;
    EXPECT_FALSE(Item("I2")->get_activeSelf());
    EXPECT_TRUE(Item("I3")->get_activeSelf()) << "held by a finger";
    kit::UICamera::GetTouch(7)->pressed = nullptr;
    wrap->WrapContent();
    EXPECT_FALSE(Item("I3")->get_activeSelf());
    m_View->MoveRelative(api::Vector3(-100.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Item("I2")->get_activeSelf());
    EXPECT_FALSE(Item("I4")->get_activeSelf());
}

TEST_F(WrapContentTest, WithoutASpacingOrAViewNothingIsWrapped)
{
    // A stored spacing of 0 (or less) is reported once and wraps nothing.
    zx::Ref<UIWrapContent> wrap = NewWrap(Movement::Horizontal);
    wrap->itemSize = 0;
    LogCapture cap;
    wrap->Start();
    m_View->MoveRelative(api::Vector3(-100.0f, 0.0f, 0.0f));
    EXPECT_EQ(1u, cap.CountContaining("itemSize must be above 0")) << cap.All();
    EXPECT_TRUE(Calls().empty());
    for (const char* name : {"I0", "I1", "I2", "I3", "I4"})
        EXPECT_FLOAT_EQ(0.0f, X(name)) << name;

    // No scroll view above: Start leaves the items alone.
    zx::Ref<api::GameObject> loose = NewObject("Loose");
    zx::Ref<kit::UIWidget> w = NewWidget("W", 250.0f, 0.0f, 10, 10, loose);
    zx::Ref<UIWrapContent> lone = loose->AddComponent<UIWrapContent>();
    lone->Start();
    EXPECT_FLOAT_EQ(250.0f, w->get_transform()->get_localPosition().x);
    lone->WrapContent();
    EXPECT_FLOAT_EQ(250.0f, w->get_transform()->get_localPosition().x);

    // A panel without a scroll view: sorting finds no view, and wrapping then moves nothing.
    zx::Ref<api::GameObject> plain = NewObject("Plain");
    plain->AddComponent<kit::UIPanel>();
    zx::Ref<api::GameObject> row = NewObject("Row", plain);
    zx::Ref<kit::UIWidget> v = NewWidget("V", 250.0f, 0.0f, 10, 10, row);
    zx::Ref<UIWrapContent> unviewed = row->AddComponent<UIWrapContent>();
    unviewed->SortAlphabetically();
    EXPECT_NO_THROW(unviewed->WrapContent());
    EXPECT_FLOAT_EQ(250.0f, v->get_transform()->get_localPosition().x);
}
} // namespace
