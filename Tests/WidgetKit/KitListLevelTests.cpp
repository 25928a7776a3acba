// The kit's list level run by the player with scripted touches through its UI camera: a drag carries the
// list on with momentum and the scroll bar follows; a pull past the top follows the finger at half speed and
// springs back; each drag notifies its start, finish and stop once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitDataRunFixture.h"
#include "Tools/DataBuilder/KitListData.h"
#include "Tools/DataBuilder/KitTestData.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "WidgetKit/Interaction/UIDragObject.h"
#include "WidgetKit/Interaction/UIScrollView.h"
#include "WidgetKit/Interaction/UISlider.h"
#include "WidgetKit/WidgetKitImage.h"

namespace
{
struct ListSeen
{
    std::vector<float> y;  // the view's local y after each pass
    float barValue = -1.0f, barSize = -1.0f;
    std::vector<float> barValues; // after each pass
    int started = 0, finished = 0, stopped = 0;
    float yAtFinish = NAN;
    bool hooked = false;
    // What the first pass found stored.
    kit::UIScrollView::Movement movement = kit::UIScrollView::Movement::Horizontal;
    kit::UIScrollView::ShowCondition show = kit::UIScrollView::ShowCondition::OnlyIfNeeded;
    bool barLinked = false;
    kit::UIProgressBar::FillDirection fill = kit::UIProgressBar::FillDirection::LeftToRight;
    kit::UIScrollBar::Direction barDir = kit::UIScrollBar::Direction::Horizontal;
    int forwarders = 0;
};

ListSeen* s_Seen = nullptr;
kit::UIScrollView* s_View = nullptr;

void ListStarted() { ++s_Seen->started; }
void ListFinished()
{
    ++s_Seen->finished;
    s_Seen->yAtFinish = s_View->get_transform()->get_localPosition().y;
}
// The panel's first pass lets the view check whether it may move, which ends in a stop before any drag.
void ListStopped()
{
    if (s_Seen->started > 0)
        ++s_Seen->stopped;
}

class KitListLevelTest : public KitDataRunFixture<ListSeen>
{
protected:
    void SetUp() override
    {
        KitDataRunFixture<ListSeen>::SetUp();
        kit::ResetWidgetKitStatics();
        ASSERT_TRUE(BuildKitTestFolder(m_Data));
    }
    void TearDown() override
    {
        s_Seen = nullptr;
        s_View = nullptr;
        kit::ResetWidgetKitStatics();
        KitDataRunFixture<ListSeen>::TearDown();
    }
    void WatchPass() override
    {
        kit::UIScrollView* view = KitScriptOn<kit::UIScrollView>(kKitListViewName);
        if (!view)
            return;
        s_Seen = &m_Seen;
        s_View = view;
        if (!m_Seen.hooked)
        {
            m_Seen.hooked = true;
            view->onDragStarted = kit::UIScrollView::OnDragNotification::Bind<&ListStarted>();
            view->onDragFinished = kit::UIScrollView::OnDragNotification::Bind<&ListFinished>();
            view->onStoppedMoving = kit::UIScrollView::OnDragNotification::Bind<&ListStopped>();
            m_Seen.movement = view->movement;
            m_Seen.show = view->showScrollBars;
            kit::UIScrollBar* bar = KitScriptOn<kit::UIScrollBar>(kKitListBarName);
            m_Seen.barLinked = bar && view->verticalScrollBar.Get() == static_cast<kit::UIProgressBar*>(bar);
            if (bar)
            {
                m_Seen.fill = bar->get_fillDirection();
                m_Seen.barDir = bar->mDir;
            }
            for (int i = 1; i <= kKitListItems; ++i)
                if (KitScriptOn<kit::UIDragScrollView>(("Item " + std::to_string(i)).c_str()))
                    ++m_Seen.forwarders;
        }
        m_Seen.y.push_back(view->get_transform()->get_localPosition().y);
        if (kit::UIScrollBar* bar = KitScriptOn<kit::UIScrollBar>(kKitListBarName))
        {
            m_Seen.barValue = bar->get_value();
            m_Seen.barSize = bar->get_barSize();
            m_Seen.barValues.push_back(m_Seen.barValue);
        }
    }
    // A finger put down at view pixel (x, from) at tick 5, moved 10 pixels a tick to `to`, then lifted; the run
    // goes on to tick 240.
    int Drag(int x, int from, int to)
    {
        return Drag(x, from, to, m_Data);
    }
    int Drag(int x, int from, int to, const std::string& data)
    {
        std::string script = "1 level " + std::to_string(kKitListLevel) + "\n5 touch down 0 " + std::to_string(x) + " " +
                             std::to_string(from) + "\n";
        const int step = to > from ? 10 : -10;
        int tick = 5;
        for (int y = from + step; step > 0 ? y <= to : y >= to; y += step)
            script += std::to_string(++tick) + " touch move 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
        script += std::to_string(++tick) + " touch up 0 " + std::to_string(x) + " " + std::to_string(to) + "\n";
        return Run({"--data", data, "--headless", "--skip-draw", "--size", "640x480", "--frames", "240", "--script", WriteScript(script)});
    }
    // The view's screen column: the middle of its clip region.
    static int ViewX() { return kKitListScreenWidth / 2 + kKitListViewX; }
};

TEST_F(KitListLevelTest, ADragCarriesTheListOnAndTheBarFollows)
{
    LogCapture cap;
    ASSERT_EQ(0, Drag(ViewX(), 350, 150)) << cap.All();
    const ListSeen& seen = m_Seen;
    ASSERT_GT(seen.y.size(), 200u) << cap.All();
    EXPECT_EQ(0.0f, seen.y.front()) << "the list starts at its top";
    EXPECT_EQ(kit::UIScrollView::Movement::Vertical, seen.movement);
    EXPECT_EQ(kit::UIScrollView::ShowCondition::Always, seen.show);
    EXPECT_TRUE(seen.barLinked);
    EXPECT_EQ(kit::UIProgressBar::FillDirection::TopToBottom, seen.fill);
    EXPECT_EQ(kit::UIScrollBar::Direction::Upgraded, seen.barDir);
    EXPECT_EQ(kKitListItems, seen.forwarders);
    EXPECT_EQ(1, seen.started);
    EXPECT_EQ(1, seen.finished);
    EXPECT_EQ(1, seen.stopped);
    // 200 pixels of finger travel, less what it took the camera to recognise the drag.
    EXPECT_GT(seen.yAtFinish, 120.0f);
    EXPECT_LE(seen.yAtFinish, 200.0f);
    const float rest = seen.y.back();
    EXPECT_GT(rest, seen.yAtFinish + 20.0f) << "momentum carried it on";
    EXPECT_LT(rest, 1196.0f - kKitListClipHeight);
    EXPECT_EQ(rest, seen.y[seen.y.size() - 20]) << "and died away";
    // The bar: the visible share of 1196 units of content, at its place along the rest.
    EXPECT_NEAR(312.0f / 1196.0f, seen.barSize, 1e-4f);
    EXPECT_NEAR(rest / (1196.0f - 312.0f), seen.barValue, 1e-3f);
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
}

TEST_F(KitListLevelTest, ADragOnTheScrollBarScrollsTheListAndATapOnItsTrackMovesItThere)
{
    // The bar (83 of the track's 320 pixels, at its top) dragged 170 pixels down, then a tap near the track's foot.
    const int x = kKitListScreenWidth / 2 + kKitListBarX;
    std::string script = "1 level " + std::to_string(kKitListLevel) + "\n5 touch down 0 " + std::to_string(x) + " 120\n";
    int tick = 5;
    for (int y = 130; y <= 290; y += 10)
        script += std::to_string(++tick) + " touch move 0 " + std::to_string(x) + " " + std::to_string(y) + "\n";
    script += std::to_string(++tick) + " touch up 0 " + std::to_string(x) + " 290\n";
    script += std::to_string(tick + 30) + " tap " + std::to_string(x) + " 390\n";
    LogCapture cap;
    ASSERT_EQ(0, Run({"--data", m_Data, "--headless", "--skip-draw", "--size", "640x480", "--frames", "100", "--script",
                      WriteScript(script)}))
        << cap.All();
    ASSERT_EQ(m_Seen.y.size(), m_Seen.barValues.size());
    ASSERT_GT(m_Seen.y.size(), 60u);
    // Where the drag left it, before the tap: the list's place follows the bar's value over 884 units of travel.
    const size_t beforeTap = static_cast<size_t>(tick + 20);
    const float dragged = m_Seen.barValues[beforeTap];
    EXPECT_GT(dragged, 0.55f) << "the bar followed the finger";
    EXPECT_LT(dragged, 0.8f);
    EXPECT_NEAR(dragged * (1196.0f - 312.0f), m_Seen.y[beforeTap], 1.0f) << "and the list with it";
    EXPECT_GT(m_Seen.barValue, 0.95f) << "the tap near the track's foot moved the bar there";
    EXPECT_NEAR(m_Seen.barValue * (1196.0f - 312.0f), m_Seen.y.back(), 1.0f);
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
}

TEST_F(KitListLevelTest, APullPastTheTopFollowsAtHalfSpeedAndSpringsBack)
{
    LogCapture cap;
    ASSERT_EQ(0, Drag(ViewX(), 150, 350)) << cap.All();
    const ListSeen& seen = m_Seen;
    ASSERT_GT(seen.y.size(), 200u) << cap.All();
    const float lowest = *std::min_element(seen.y.begin(), seen.y.end());
    // 200 pixels of travel less the recognised start: the first pixel at full speed, the rest at half.
    EXPECT_LT(lowest, -50.0f);
    EXPECT_GT(lowest, -100.0f);
    EXPECT_NEAR(lowest, seen.yAtFinish, 0.5f);
    EXPECT_NEAR(0.0f, seen.y.back(), 0.1f) << "sprung back to the top";
    EXPECT_EQ(1, seen.started);
    EXPECT_EQ(1, seen.finished);
    EXPECT_EQ(1, seen.stopped);
}

TEST_F(KitListLevelTest, WithoutSpringTheContentStopsAtTheEdgeAndOnlyMomentumCarriesItOn)
{
    using Effect = kit::UIScrollView::DragEffect;
    struct Case
    {
        Effect effect;
        bool pull; // past the top, else up the list
    };
    for (const Case& c : {Case{Effect::None, true}, Case{Effect::None, false}, Case{Effect::Momentum, true},
                          Case{Effect::Momentum, false}})
    {
        SCOPED_TRACE(std::string(c.effect == Effect::None ? "None" : "Momentum") + (c.pull ? ", pulled" : ", dragged up"));
        // Each run as its own process.
        TearDown();
        SetUp();
        const Effect effect = c.effect;
        ASSERT_TRUE(BuildDataFolder(m_Data, [effect](DataFileBuilder& builder) {
            DescribeKitTestData(builder);
            if (auto* view = KitScriptOn<kit::UIScrollView>(kKitListViewName))
                view->dragEffect = effect;
        }));
        LogCapture cap;
        ASSERT_EQ(0, c.pull ? Drag(ViewX(), 150, 350) : Drag(ViewX(), 350, 150)) << cap.All();
        ASSERT_FALSE(m_Seen.y.empty()) << cap.All();
        if (c.pull)
        {
            EXPECT_GE(*std::min_element(m_Seen.y.begin(), m_Seen.y.end()), -0.5f) << "held at the top while dragging";
            EXPECT_NEAR(0.0f, m_Seen.y.back(), 0.5f);
        }
        else if (effect == Effect::None)
            EXPECT_EQ(m_Seen.yAtFinish, m_Seen.y.back()) << "no momentum left after the release";
        else
            EXPECT_GT(m_Seen.y.back(), m_Seen.yAtFinish + 20.0f) << "carried on";
        EXPECT_EQ(1, m_Seen.stopped);
    }
}

// The list level with a damaged bar and view: NaN values, size and amounts, and more steps than allowed.
void DescribeDamagedKitListData(DataFileBuilder& builder)
{
    DescribeKitTestData(builder);
    auto* bar = KitScriptOn<kit::UIScrollBar>(kKitListBarName);
    auto* view = KitScriptOn<kit::UIScrollView>(kKitListViewName);
    ASSERT_TRUE(bar && view);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    bar->set_value(0.5f);
    bar->mSize = nan;
    bar->numberOfSteps = 99;
    view->momentumAmount = nan;
    view->scrollWheelFactor = nan;
    view->customMovement = api::Vector2(nan, nan);
}

TEST_F(KitListLevelTest, DamagedBarsAndViewsLoadAndDragWithinBounds)
{
    TemporaryFolder damaged;
    const std::string data = damaged.Path() + "/Data";
    ASSERT_TRUE(BuildDataFolder(data, &DescribeDamagedKitListData));
    LogCapture cap;
    ASSERT_EQ(0, Drag(ViewX(), 350, 150, data)) << cap.All();
    const ListSeen& seen = m_Seen;
    ASSERT_GT(seen.y.size(), 200u) << cap.All();
    for (float y : seen.y)
        ASSERT_TRUE(std::isfinite(y));
    EXPECT_GT(seen.y.back(), 100.0f) << "dragged, without momentum to carry it on";
    EXPECT_TRUE(std::isfinite(seen.barSize));
    EXPECT_GE(seen.barValue, 0.0f);
    EXPECT_LE(seen.barValue, 1.0f);
    // 99 steps count as 20: the value sits on a multiple of 1/19.
    EXPECT_NEAR(std::round(seen.barValue * 19.0f), seen.barValue * 19.0f, 1e-4f);
    EXPECT_EQ(0u, cap.CountContaining("Exception")) << cap.All();
}
} // namespace
