// Scroll rects on an overlay canvas over a 200 x 200 view: bounds and the normalized position, drags with
// rubber banding and clamping, the spring-back, coasting and its stop, wheel scrolling, the scroll bars it
// drives and listens to, and its per-frame value event.
#include <cmath>

#include "Runtime/Export/ScriptApi/TimeClasses.h"
#include "ScriptApi/UI/ScrollRect.h"
#include "ScriptApi/UI/Scrollbar.h"
#include "Tests/ScriptApi/UI/ValueControlFixture.h"

using namespace api::ui;
using Movement = ScrollRect::MovementType;

namespace
{
class ScrollRectTest : public ValueControlFixture
{
protected:
    // The view and a content of `size` centred in it (pivot `pivot`, placed at `position`).
    zx::Ref<ScrollRect> NewScroll(api::Vector2 size, api::Vector2 pivot = api::Vector2(0.5f, 0.5f),
                                  api::Vector2 position = api::Vector2(0, 0))
    {
        m_View = NewRect("View", m_Canvas->get_gameObject(), api::Vector2(200, 200));
        m_Content = NewRect("Content", m_View->get_gameObject(), size);
        m_Content->set_pivot(pivot);
        m_Content->set_anchoredPosition(position);
        zx::Ref<ScrollRect> scroll = Add<ScrollRect>(m_View->get_gameObject());
        scroll->set_content(m_Content);
        scroll->get_onValueChanged()->AddListener(api::VeltoAction<api::Vector2>::Bind<&ValueControlFixture::NoteVector>());
        return scroll;
    }
    // A vertical bar beside the view, bottom to top, with its handle filling a sliding area.
    zx::Ref<Scrollbar> NewVerticalBar()
    {
        zx::Ref<api::RectTransform> rect = NewRect("Bar", m_Canvas->get_gameObject(), api::Vector2(20, 200));
        rect->set_anchoredPosition(api::Vector2(120, 0));
        zx::Ref<api::RectTransform> area = NewStretched("Sliding Area", rect->get_gameObject());
        zx::Ref<Scrollbar> bar = Add<Scrollbar>(rect->get_gameObject());
        bar->set_direction(Scrollbar::Direction::BottomToTop);
        bar->set_handleRect(NewStretched("Handle", area->get_gameObject()));
        return bar;
    }
    api::Vector2 ViewPoint(float fx, float fy) { return ScreenAt(m_View, fx, fy); }
    api::Vector2 Position() { return m_Content->get_anchoredPosition(); }
    // A drag by `delta` from the view's centre, left held at the end unless `release`.
    zx::Ref<PointerEventData> Drag(const zx::Ref<ScrollRect>& scroll, api::Vector2 delta, bool release = true)
    {
        zx::Ref<PointerEventData> e = PointerAt(ViewPoint(0.5f, 0.5f));
        scroll->OnInitializePotentialDrag(e);
        scroll->OnBeginDrag(e);
        e->position = e->position + delta;
        scroll->OnDrag(e);
        if (release)
            scroll->OnEndDrag(e);
        return e;
    }
    void Frames(int count, double seconds = 0.05)
    {
        for (int i = 0; i < count; ++i)
            Frame(seconds);
    }
    zx::Ref<api::RectTransform> m_View;
    zx::Ref<api::RectTransform> m_Content;
};

TEST_F(ScrollRectTest, SmallContentReadsAnEndAndSpringsBackWhereItsPivotPutsIt)
{
    // Pivot at the lower left: at rest the content sits in the view's lower left corner.
    zx::Ref<ScrollRect> scroll = NewScroll(api::Vector2(100, 100), api::Vector2(0, 0));
    zx::Ref<Scrollbar> bar = NewVerticalBar();
    scroll->set_verticalScrollbar(bar);
    Frames(30);
    EXPECT_NEAR(-100.0f, Position().x, 0.5f);
    EXPECT_NEAR(-100.0f, Position().y, 0.5f);
    EXPECT_EQ(0.0f, scroll->get_verticalNormalizedPosition());
    EXPECT_EQ(1.0f, bar->get_size());

    // Dragged down and left past that corner it reads 1 (the view's start lies past the content's).
    Drag(scroll, api::Vector2(-30, -30), false);
    EXPECT_EQ(1.0f, scroll->get_horizontalNormalizedPosition());
    EXPECT_EQ(1.0f, scroll->get_verticalNormalizedPosition());
    EXPECT_LT(Position().y, -100.0f);
    scroll->OnEndDrag(PointerAt(ViewPoint(0.5f, 0.5f)));
    Frames(30);
    EXPECT_NEAR(-100.0f, Position().x, 0.5f);
    EXPECT_NEAR(-100.0f, Position().y, 0.5f);
    EXPECT_EQ(1.0f, bar->get_size());
}

TEST_F(ScrollRectTest, ElasticDragPastTheEndShowsOnlyTheRubberBand)
{
    // A 400-wide content whose left edge meets the view's.
    zx::Ref<ScrollRect> scroll = NewScroll(api::Vector2(400, 200), api::Vector2(0.5f, 0.5f), api::Vector2(100, 0));
    scroll->set_vertical(false);
    Drag(scroll, api::Vector2(100, 0), false);
    const float band = (1.0f - 1.0f / (100.0f * 0.55f / 200.0f + 1.0f)) * 200.0f;
    EXPECT_NEAR(100.0f + band, Position().x, 1e-3f);
    EXPECT_EQ(0.0f, Position().y);
    EXPECT_FLOAT_EQ(band, ScrollRect::RubberDelta(100, 200));
    EXPECT_FLOAT_EQ(-band, ScrollRect::RubberDelta(-100, 200));

    scroll->OnEndDrag(PointerAt(ViewPoint(0.5f, 0.5f)));
    Frames(2);
    EXPECT_LT(Position().x, 100.0f + band) << "springing back";
    Frames(30);
    EXPECT_NEAR(100.0f, Position().x, 0.5f);
}

TEST_F(ScrollRectTest, ClampedNeverUncoversTheView)
{
    zx::Ref<ScrollRect> scroll = NewScroll(api::Vector2(200, 400));
    scroll->set_movementType(Movement::Clamped);
    // Content -200..200 in y; the view -100..100. Dragging down 300 stops where the top edges meet.
    Drag(scroll, api::Vector2(0, -300));
    EXPECT_FLOAT_EQ(-100.0f, Position().y);
    EXPECT_EQ(0.0f, Position().x);

    // Flung hard upwards: coasting stops where the bottom edges meet.
    scroll->set_velocity(api::Vector2(0, 5000));
    for (int i = 0; i < 40; ++i)
    {
        Frame(0.05);
        ASSERT_LE(Position().y, 100.0f + 1e-3f) << i;
        ASSERT_GE(Position().y, -100.0f - 1e-3f) << i;
    }
    EXPECT_NEAR(100.0f, Position().y, 1e-3f);
    EXPECT_NEAR(0.0f, scroll->get_verticalNormalizedPosition(), 1e-6f);
}

TEST_F(ScrollRectTest, InertiaDecaysByTheRateAndStopsBelowOneUnitPerSecond)
{
    zx::Ref<ScrollRect> scroll = NewScroll(api::Vector2(200, 4000));
    scroll->set_movementType(Movement::Unrestricted);
    scroll->set_velocity(api::Vector2(0, 100));
    Frames(20); // one second
    EXPECT_NEAR(13.5f, scroll->get_velocity().y, 0.01f);
    Frames(40);
    EXPECT_EQ(0.0f, scroll->get_velocity().y);
    const float stopped = Position().y;
    Frames(5);
    EXPECT_EQ(stopped, Position().y);

    // Off: the content stops at release.
    scroll->set_inertia(false);
    Drag(scroll, api::Vector2(0, 40), false);
    Frames(3);
    const float released = Position().y;
    scroll->OnEndDrag(PointerAt(ViewPoint(0.5f, 0.5f)));
    scroll->set_velocity(api::Vector2(0, 300));
    Frames(3);
    EXPECT_EQ(released, Position().y);
    EXPECT_EQ(0.0f, scroll->get_velocity().y);

    // On: the speed learnt while dragging carries the content on after release.
    scroll->set_inertia(true);
    zx::Ref<PointerEventData> e = Drag(scroll, api::Vector2(0, 0), false);
    for (int i = 0; i < 5; ++i)
    {
        e->position = e->position + api::Vector2(0, 10);
        scroll->OnDrag(e);
        Frame(0.05);
    }
    scroll->OnEndDrag(e);
    EXPECT_GT(scroll->get_velocity().y, 50.0f);
    const float atRelease = Position().y;
    Frames(3);
    EXPECT_GT(Position().y, atRelease + 5.0f);
}

TEST_F(ScrollRectTest, AFrameWithoutTimeTeachesNoVelocity)
{
    zx::Ref<ScrollRect> scroll = NewScroll(api::Vector2(200, 400));
    zx::Ref<PointerEventData> e = Drag(scroll, api::Vector2(0, 30), false);
    Frame(0.0);
    ASSERT_EQ(0.0f, api::Time::get_unscaledDeltaTime());
    EXPECT_TRUE(std::isfinite(scroll->get_velocity().y));
    scroll->OnEndDrag(e);
    Frames(30);
    EXPECT_TRUE(std::isfinite(Position().y));
    EXPECT_NEAR(0.0f, Position().x, 1e-3f);
    EXPECT_LE(std::abs(Position().y), 100.0f);
}

TEST_F(ScrollRectTest, WheelOnOneAxisTakesTheLargerDelta)
{
    struct Case
    {
        bool horizontal, vertical;
        api::Vector2 wheel, moved;
    };
    const Case cases[] = {
        {false, true, {3, 1}, {0, 3}},    // vertical only: the larger horizontal delta scrolls
        {false, true, {1, 3}, {0, -3}},   // down on the wheel moves the content down
        {true, false, {0, 2}, {-2, 0}},   // horizontal only: the vertical delta, negated
        {true, true, {2, 1}, {2, -1}},    // both: as given, y negated
    };
    for (const Case& c : cases)
    {
        zx::Ref<ScrollRect> scroll = NewScroll(api::Vector2(400, 400));
        scroll->set_horizontal(c.horizontal);
        scroll->set_vertical(c.vertical);
        scroll->set_scrollSensitivity(10);
        zx::Ref<PointerEventData> e = PointerAt(ViewPoint(0.5f, 0.5f));
        e->scrollDelta = c.wheel;
        scroll->OnScroll(e);
        EXPECT_TRUE(c.moved * 10.0f == Position()) << c.wheel.x << "," << c.wheel.y;
        m_View->get_gameObject()->SetActive(false);
    }
}

TEST_F(ScrollRectTest, NormalizedPositionPlacesTheContent)
{
    zx::Ref<ScrollRect> scroll = NewScroll(api::Vector2(200, 400), api::Vector2(0.5f, 0.5f), api::Vector2(0, 37));
    scroll->set_velocity(api::Vector2(4, 9));
    scroll->set_verticalNormalizedPosition(0.5f);
    EXPECT_NEAR(0.0f, Position().y, 1e-4f) << "centred";
    EXPECT_EQ(0.0f, scroll->get_velocity().y);
    EXPECT_EQ(4.0f, scroll->get_velocity().x);
    EXPECT_NEAR(0.5f, scroll->get_verticalNormalizedPosition(), 1e-6f);

    // 0.00004 of the 200 hidden units is 0.008: too little to move.
    m_Content->set_anchoredPosition(api::Vector2(0, 0.004f));
    scroll->set_verticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(0.004f, Position().y);
    scroll->set_normalizedPosition(api::Vector2(0, 1));
    EXPECT_NEAR(-100.0f, Position().y, 1e-4f) << "top end";
    scroll->set_verticalNormalizedPosition(-0.5f);
    EXPECT_NEAR(200.0f, Position().y, 1e-4f) << "unclamped: beyond the bottom end";
}

TEST_F(ScrollRectTest, BarsFollowTheContentAndMoveIt)
{
    zx::Ref<ScrollRect> scroll = NewScroll(api::Vector2(200, 800));
    zx::Ref<Scrollbar> bar = NewVerticalBar();
    scroll->set_verticalScrollbar(bar);
    Frame(0.05);
    EXPECT_FLOAT_EQ(0.25f, bar->get_size());
    EXPECT_FLOAT_EQ(0.5f, bar->get_value());

    bar->set_value(1);
    EXPECT_NEAR(-300.0f, Position().y, 1e-3f) << "the bar moves the content to its top end";
    scroll->set_verticalNormalizedPosition(0.25f);
    Frame(0.05);
    EXPECT_NEAR(0.25f, bar->get_value(), 1e-5f);

    // Elastic overshoot shrinks the handle by the uncovered part.
    Drag(scroll, api::Vector2(0, -700), false);
    Frame(0.05);
    EXPECT_LT(bar->get_size(), 0.25f);
    scroll->OnEndDrag(PointerAt(ViewPoint(0.5f, 0.5f)));

    // Once replaced, the old bar no longer moves the content.
    scroll->set_verticalScrollbar(nullptr);
    const float before = Position().y;
    bar->set_value(0);
    EXPECT_EQ(before, Position().y);
}

TEST_F(ScrollRectTest, ValueEventFiresOncePerFrameThatMoved)
{
    zx::Ref<ScrollRect> scroll = NewScroll(api::Vector2(200, 400));
    scroll->set_movementType(Movement::Unrestricted);
    Frame(0.05);
    Vectors().clear();
    Frame(0.05);
    EXPECT_TRUE(Vectors().empty()) << "nothing moved";

    m_Content->set_anchoredPosition(api::Vector2(0, 20));
    m_Content->set_anchoredPosition(api::Vector2(0, 50));
    Frame(0.05);
    ASSERT_EQ(1u, Vectors().size());
    EXPECT_NEAR(0.25f, Vectors()[0].y, 1e-6f);
    Frame(0.05);
    EXPECT_EQ(1u, Vectors().size());

    // Disabled and enabled again: the post-layout rebuild runs with the next canvas update.
    scroll->set_enabled(false);
    EXPECT_FALSE(scroll->m_HasRebuiltLayout);
    scroll->set_enabled(true);
    Update();
    EXPECT_TRUE(scroll->m_HasRebuiltLayout);
}

TEST_F(ScrollRectTest, WithoutContentNothingHappens)
{
    zx::Ref<ScrollRect> scroll = NewScroll(api::Vector2(200, 400));
    scroll->set_content(nullptr);
    EXPECT_FALSE(scroll->IsActive());
    Drag(scroll, api::Vector2(0, 50));
    zx::Ref<PointerEventData> wheel = PointerAt(ViewPoint(0.5f, 0.5f));
    wheel->scrollDelta = api::Vector2(0, 3);
    scroll->OnScroll(wheel);
    Frames(2);
    EXPECT_TRUE(api::Vector2(0, 0) == Position());
    EXPECT_TRUE(Vectors().empty());
}

TEST_F(ScrollRectTest, StoredValuesOutsideTheirRangesStayFinite)
{
    zx::Ref<ScrollRect> scroll = NewScroll(api::Vector2(200, 400));
    scroll->m_MovementType = Movement(9);
    scroll->m_DecelerationRate = -2;
    scroll->m_Elasticity = -1;
    scroll->set_velocity(api::Vector2(0, 400));
    Frames(10);
    EXPECT_TRUE(std::isfinite(Position().y));
    scroll->m_DecelerationRate = 7;
    scroll->set_velocity(api::Vector2(0, 400));
    Frames(10);
    EXPECT_TRUE(std::isfinite(Position().y));
    EXPECT_LE(std::abs(scroll->get_velocity().y), 400.0f) << "never speeds up";
}
} // namespace
