// The kit's drag level run by the player with scripted touches through its UI camera: a swipe on the paging
// list centres the next item (and none past the first), a drag on the wrapped list moves items round the row
// with their real indices, cards dropped on the other box join its grid and cards dropped on nothing go back
// to their slot; and every stored scroll-helper, drag-and-drop and draggable-camera field loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitDataRunFixture.h"
#include "Tools/DataBuilder/KitDragData.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "WidgetKit/Interaction/UICenterOnChild.h"
#include "WidgetKit/Interaction/UIDragDropItem.h"
#include "WidgetKit/Interaction/UIDragObject.h"
#include "WidgetKit/Interaction/UIDraggableCamera.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Interaction/UIWrapContent.h"
#include "WidgetKit/WidgetKitImage.h"

namespace
{
struct DragSeen
{
    std::vector<float> pageX; // the paging view's local x after each pass
    std::string centred;
    std::vector<std::string> initialised; // "<item> <wrap index> <real index>" after the first pass
    std::vector<float> wrapX;             // the wrapped items' local x at the last pass, in item order
    float wrapViewX = 0.0f;
    std::string card1Parent, card2Parent;
    float card1X = NAN, card2X = NAN;
    bool hooked = false;
    std::string stored;
};

DragSeen* s_Seen = nullptr;

void NoteInitialised(zx::Ref<api::GameObject> go, int32_t wrapIndex, int32_t realIndex)
{
    s_Seen->initialised.push_back(zx::ToUtf8(go->get_name()) + " " + std::to_string(wrapIndex) + " " +
                                  std::to_string(realIndex));
}

std::string NameOf(const zx::Ref<api::Transform>& t)
{
    return t ? zx::ToUtf8(t->get_gameObject()->get_name()) : std::string("none");
}

// Every stored field of the inactive stored parts, in one line.
std::string StoredParts()
{
    std::ostringstream out;
    if (auto* view = KitScriptOn<kit::UIScrollView>("Stored View"))
        out << "view centres with " << (view->centerOnChild ? NameOf(view->centerOnChild->get_transform()) : "none");
    if (auto* c = KitScriptOn<kit::UICenterOnChild>("Stored Content"))
        out << "; centre " << c->springStrength << " " << c->nextPageThreshold;
    if (KitScriptOn<kit::UICenterOnClick>("Stored Content"))
        out << "; click";
    if (auto* w = KitScriptOn<kit::UIWrapContent>("Stored Content"))
        out << "; wrap " << w->itemSize << " " << w->cullContent << " " << w->minIndex << " " << w->maxIndex;
    if (auto* i = KitScriptOn<kit::UIDragDropItem>("Stored Item"))
        out << "; item " << static_cast<int>(i->restriction) << " " << i->cloneOnDrag << " " << i->pressAndHoldDelay;
    if (auto* c = KitScriptOn<kit::UIDragDropContainer>("Stored Item"))
        out << "; container " << NameOf(c->reparentTarget);
    if (KitScriptOn<kit::UIDragDropRoot>("Stored Item"))
        out << "; root";
    if (auto* d = KitScriptOn<kit::UIDraggableCamera>("Stored Camera"))
        out << "; camera " << NameOf(d->rootForBounds) << " " << d->scale.x << " " << d->scale.y << " "
            << d->scrollWheelFactor << " " << static_cast<int>(d->dragEffect) << " " << d->smoothDragStart << " "
            << d->momentumAmount;
    if (auto* f = KitScriptOn<kit::UIDragCamera>("Stored Drag Camera"))
        out << "; forward " << (f->draggableCamera ? NameOf(f->draggableCamera->get_transform()) : "none");
    return out.str();
}

class KitDragLevelTest : public KitDataRunFixture<DragSeen>
{
protected:
    void SetUp() override
    {
        KitDataRunFixture<DragSeen>::SetUp();
        kit::ResetWidgetKitStatics();
        ASSERT_TRUE(BuildKitTestFolder(m_Data));
    }
    void TearDown() override
    {
        s_Seen = nullptr;
        kit::ResetWidgetKitStatics();
        KitDataRunFixture<DragSeen>::TearDown();
    }
    void WatchPass() override
    {
        auto* page = KitScriptOn<kit::UIScrollView>(kKitPageViewName);
        if (!page)
            return;
        s_Seen = &m_Seen;
        if (!m_Seen.hooked)
        {
            m_Seen.hooked = true;
            m_Seen.stored = StoredParts();
            if (auto* wrap = KitScriptOn<kit::UIWrapContent>(kKitWrapItemsName))
                wrap->onInitializeItem = kit::UIWrapContent::OnInitializeItem::Bind<&NoteInitialised>();
        }
        m_Seen.pageX.push_back(page->get_transform()->get_localPosition().x);
        if (auto* center = KitScriptOn<kit::UICenterOnChild>(kKitPageGridName))
            m_Seen.centred = center->get_centeredObject() ? zx::ToUtf8(center->get_centeredObject()->get_name()) : "none";
        m_Seen.wrapX.clear();
        for (int i = 1; i <= kKitDragListItems; ++i)
            if (auto* item = KitScriptOn<kit::UIDragScrollView>(("Wrap " + std::to_string(i)).c_str()))
                m_Seen.wrapX.push_back(item->get_transform()->get_localPosition().x);
        if (auto* wrapView = KitScriptOn<kit::UIScrollView>(kKitWrapViewName))
            m_Seen.wrapViewX = wrapView->get_transform()->get_localPosition().x;
        if (auto* card = KitScriptOn<kit::UIDragDropItem>("Card 1"))
        {
            m_Seen.card1Parent = NameOf(card->get_transform()->get_parent());
            m_Seen.card1X = card->get_transform()->get_localPosition().x;
        }
        if (auto* card = KitScriptOn<kit::UIDragDropItem>("Card 2"))
        {
            m_Seen.card2Parent = NameOf(card->get_transform()->get_parent());
            m_Seen.card2X = card->get_transform()->get_localPosition().x;
        }
    }
    // Screen pixels (from the top left) of interface point (x, y).
    static int PixelX(float x) { return static_cast<int>(std::lround(kKitDragScreenWidth / 2 + x)); }
    static int PixelY(float y) { return static_cast<int>(std::lround(kKitDragScreenHeight / 2 - y)); }
    // A finger put down at interface point `from` at tick 5, moved 10 pixels a tick to `to`, then lifted; the
    // run goes on to tick 200.
    int Drag(float fromX, float fromY, float toX, float toY)
    {
        const int x0 = PixelX(fromX), y0 = PixelY(fromY), x1 = PixelX(toX), y1 = PixelY(toY);
        std::string script = "1 level " + std::to_string(kKitDragLevel) + "\n5 touch down 0 " + std::to_string(x0) + " " +
                             std::to_string(y0) + "\n";
        const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 10;
        int tick = 5;
        for (int s = 1; s <= steps; ++s)
            script += std::to_string(++tick) + " touch move 0 " + std::to_string(x0 + (x1 - x0) * s / steps) + " " +
                      std::to_string(y0 + (y1 - y0) * s / steps) + "\n";
        script += std::to_string(++tick) + " touch up 0 " + std::to_string(x1) + " " + std::to_string(y1) + "\n";
        return Run({"--data", m_Data, "--headless", "--skip-draw", "--size", "640x480", "--frames", "200", "--script", WriteScript(script)});
    }
    // Interface x of a left-box card's slot.
    static float CardX(int slot) { return -kKitBoxX + kKitBoxGridX + kKitCardPitch * slot; }
};

TEST_F(KitDragLevelTest, ASwipeCentresTheNextItemAndNonePastTheFirst)
{
    struct Case
    {
        float swipe;
        const char* centred;
        float restX;
    };
    for (const Case& c : {Case{-60.0f, "Page 2", kKitPageViewX - kKitItemPitch}, Case{60.0f, "Page 1", kKitPageViewX}})
    {
        SCOPED_TRACE(c.swipe);
        TearDown();
        SetUp();
        LogCapture cap;
        ASSERT_EQ(0, Drag(kKitPageViewX, kKitPageViewY, kKitPageViewX + c.swipe, kKitPageViewY)) << cap.All();
        ASSERT_GT(m_Seen.pageX.size(), 150u) << cap.All();
        EXPECT_EQ(kKitPageViewX, m_Seen.pageX.front()) << "the first item centred at rest";
        EXPECT_EQ(c.centred, m_Seen.centred);
        EXPECT_NEAR(c.restX, m_Seen.pageX.back(), 0.5f) << "the spring brought it to the middle";
        EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    }
}

TEST_F(KitDragLevelTest, ATapCentresTheTappedItem)
{
    // The second item shows its left half at the view's right edge.
    LogCapture cap;
    ASSERT_EQ(0, Drag(kKitPageViewX + 70.0f, kKitPageViewY, kKitPageViewX + 70.0f, kKitPageViewY)) << cap.All();
    EXPECT_EQ("Page 2", m_Seen.centred);
    EXPECT_NEAR(kKitPageViewX - kKitItemPitch, m_Seen.pageX.back(), 0.5f);
}

TEST_F(KitDragLevelTest, ADragMovesWrappedItemsRoundTheRowWithTheirRealIndices)
{
    LogCapture cap;
    // From near the right edge of the view to near its left edge.
    ASSERT_EQ(0, Drag(kKitWrapViewX + 130.0f, kKitWrapViewY, kKitWrapViewX - 70.0f, kKitWrapViewY)) << cap.All();
    ASSERT_EQ(static_cast<size_t>(kKitDragListItems), m_Seen.wrapX.size()) << cap.All();
    const float moved = kKitWrapViewX - m_Seen.wrapViewX;
    EXPECT_GT(moved, 150.0f) << "dragged left, carried on by momentum";
    // Five consecutive places around the view's centre, each item on a multiple of the spacing.
    std::vector<float> xs = m_Seen.wrapX;
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i < xs.size(); ++i)
    {
        EXPECT_FLOAT_EQ(xs.front() + kKitItemPitch * static_cast<float>(i), xs[i]);
        EXPECT_LT(std::abs(xs[i] - moved), 250.0f + 0.5f);
    }
    EXPECT_GE(xs.back(), 300.0f) << "items went round to the right end";
    // Start left the fourth and fifth items at -200 and -100, left of the first: moved 500 on, each was filled
    // for its new place along the row.
    const std::vector<std::string>& filled = m_Seen.initialised;
    EXPECT_NE(filled.end(), std::find(filled.begin(), filled.end(), "Wrap 4 3 3")) << ::testing::PrintToString(filled);
    EXPECT_NE(filled.end(), std::find(filled.begin(), filled.end(), "Wrap 5 4 4")) << ::testing::PrintToString(filled);
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
}

TEST_F(KitDragLevelTest, ACardJoinsTheBoxItIsDroppedOnOrGoesBackToItsSlot)
{
    {
        LogCapture cap;
        ASSERT_EQ(0, Drag(CardX(0), kKitBoxY, kKitBoxX, kKitBoxY)) << cap.All();
        EXPECT_EQ(kKitRightGridName, m_Seen.card1Parent);
        EXPECT_FLOAT_EQ(0.0f, m_Seen.card1X) << "first in the right box's grid";
        EXPECT_EQ(kKitLeftGridName, m_Seen.card2Parent);
        EXPECT_FLOAT_EQ(0.0f, m_Seen.card2X) << "the left grid closed up";
        EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
    }
    TearDown();
    SetUp();
    LogCapture cap;
    ASSERT_EQ(0, Drag(CardX(1), kKitBoxY, CardX(1), kKitBoxY + 90.0f)) << cap.All();
    EXPECT_EQ(kKitLeftGridName, m_Seen.card2Parent);
    EXPECT_FLOAT_EQ(static_cast<float>(kKitCardPitch), m_Seen.card2X) << "back in its own slot";
    EXPECT_EQ(kKitLeftGridName, m_Seen.card1Parent);
}

TEST_F(KitDragLevelTest, EveryStoredPartLoads)
{
    LogCapture cap;
    ASSERT_EQ(0, Drag(0.0f, -220.0f, 0.0f, -220.0f)) << cap.All();
    EXPECT_EQ("view centres with Stored Content; centre 12.5 30; click; wrap 64 0 -3 7; item 3 1 0.25; "
              "container Stored Content; root; camera Drag Level Root 0.5 0 2 1 0 12; forward Stored Camera",
              m_Seen.stored);
}
} // namespace
