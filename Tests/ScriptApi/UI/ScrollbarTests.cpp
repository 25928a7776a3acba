// Scroll bars on an overlay canvas: the stored and the quantised value and their events, the driven handle
// anchors, handle drags, the click repeat paging towards a press beside the handle, moves along and across
// the axis, and stored values outside their ranges.
#include "ScriptApi/UI/Scrollbar.h"
#include "Tests/ScriptApi/UI/ValueControlFixture.h"

using namespace api::ui;
using BarDirection = Scrollbar::Direction;

namespace
{
class ScrollbarTest : public ValueControlFixture
{
protected:
    // A bar of `size` with a sliding area filling it and a handle filling the area (the bar drives its
    // anchors).
    zx::Ref<Scrollbar> NewBar(const char* name, api::Vector2 size, BarDirection direction,
                              api::Vector2 position = api::Vector2(0, 0))
    {
        zx::Ref<api::RectTransform> rect = NewRect(name, m_Canvas->get_gameObject(), size);
        rect->set_anchoredPosition(position);
        m_Area = NewStretched("Sliding Area", rect->get_gameObject());
        m_Handle = NewStretched("Handle", m_Area->get_gameObject());
        zx::Ref<Scrollbar> bar = Add<Scrollbar>(rect->get_gameObject());
        bar->set_direction(direction);
        bar->set_handleRect(m_Handle);
        bar->get_onValueChanged()->AddListener(api::VeltoAction<float>::Bind<&ValueControlFixture::NoteFloat>());
        return bar;
    }
    zx::Ref<api::RectTransform> m_Area;
    zx::Ref<api::RectTransform> m_Handle;
};

TEST_F(ScrollbarTest, StepsQuantiseWhatIsShownAndReported)
{
    zx::Ref<Scrollbar> bar = NewBar("Bar", api::Vector2(20, 200), BarDirection::BottomToTop);
    EXPECT_EQ(1.0f, bar->get_value());
    EXPECT_EQ(0.2f, bar->get_size());

    bar->set_value(1.0f);
    EXPECT_TRUE(Floats().empty()) << "without steps the current value reports nothing";

    bar->set_numberOfSteps(5);
    bar->set_size(0);
    Floats().clear();
    bar->set_value(0.3f);
    EXPECT_FLOAT_EQ(0.3f, bar->m_Value);
    EXPECT_FLOAT_EQ(0.25f, bar->get_value());
    EXPECT_FLOAT_EQ(0.25f, m_Handle->get_anchorMin().y);
    bar->set_value(0.3f);
    bar->set_value(0.375f);
    EXPECT_FLOAT_EQ(0.5f, bar->get_value()) << "halves round away from zero";
    EXPECT_EQ((std::vector<float>{0.25f, 0.25f, 0.5f}), Floats());
    EXPECT_FLOAT_EQ(0.25f, bar->get_stepSize());

    bar->set_size(3);
    EXPECT_EQ(1.0f, bar->get_size());
}

TEST_F(ScrollbarTest, HandleAnchorsInEachDirection)
{
    zx::Ref<Scrollbar> bar = NewBar("Bar", api::Vector2(200, 200), BarDirection::LeftToRight);
    bar->set_value(0);
    struct Case
    {
        BarDirection direction;
        float value;
        api::Vector2 min, max;
    };
    const Case cases[] = {
        {BarDirection::TopToBottom, 0.0f, {0, 0.8f}, {1, 1}},
        {BarDirection::BottomToTop, 0.0f, {0, 0}, {1, 0.2f}},
        {BarDirection::LeftToRight, 0.5f, {0.4f, 0}, {0.6f, 1}},
        {BarDirection::RightToLeft, 1.0f, {0, 0}, {0.2f, 1}},
    };
    for (const Case& c : cases)
    {
        bar->set_direction(c.direction);
        bar->set_value(c.value);
        EXPECT_TRUE(c.min == m_Handle->get_anchorMin()) << int(c.direction);
        EXPECT_TRUE(c.max == m_Handle->get_anchorMax()) << int(c.direction);
    }
}

TEST_F(ScrollbarTest, DraggingTheHandleKeepsTheGrabPoint)
{
    zx::Ref<Scrollbar> bar = NewBar("Bar", api::Vector2(200, 20), BarDirection::LeftToRight);
    bar->set_value(0);
    // Grabbed 10 right of the handle's centre (the handle spans 0..40), dragged 80 further.
    zx::Ref<PointerEventData> e = PointerAt(ScreenAt(m_Area, 0.15f, 0.5f));
    bar->OnBeginDrag(e);
    e->position = e->position + api::Vector2(80, 0);
    bar->OnDrag(e);
    EXPECT_NEAR(0.5f, bar->get_value(), 1e-5f) << "80 of the 160 the handle can travel";
    bar->set_direction(BarDirection::RightToLeft);
    bar->OnDrag(e);
    EXPECT_NEAR(0.5f, bar->get_value(), 1e-5f);
    e->position = e->position + api::Vector2(40, 0);
    bar->OnDrag(e);
    EXPECT_NEAR(0.25f, bar->get_value(), 1e-5f);

    // A full-size handle has no room to travel: the drag changes nothing.
    bar->set_size(1);
    e->position = e->position - api::Vector2(100, 0);
    bar->OnDrag(e);
    EXPECT_NEAR(0.25f, bar->get_value(), 1e-5f);
}

TEST_F(ScrollbarTest, PressBelowTheHandlePagesDownEachFrameUntilItArrives)
{
    zx::Ref<Scrollbar> bar = NewBar("Bar", api::Vector2(20, 200), BarDirection::BottomToTop);
    bar->set_value(1);
    // Pressed at 15 % of the height: under the handle, which sits at 0.8..1.0.
    zx::Ref<PointerEventData> press = PointerAt(ScreenAt(m_Area, 0.5f, 0.15f));
    bar->OnPointerDown(press);
    std::vector<float> seen = {bar->get_value()};
    for (int i = 0; i < 6; ++i)
    {
        Frame(0.02);
        seen.push_back(bar->get_value());
    }
    // One size (0.2) a step; the handle (0.8 x value .. + 0.2) covers 0.15 once the value is 0.
    const std::vector<float> expected = {0.8f, 0.6f, 0.4f, 0.2f, 0.0f, 0.0f, 0.0f};
    ASSERT_EQ(expected.size(), seen.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], seen[i], 1e-5f) << i;

    // A press inside the handle pages nothing; releasing ends the repeat.
    bar->set_value(0.5f);
    bar->OnPointerUp(press);
    Frame(0.02);
    bar->OnPointerDown(PointerAt(ScreenAt(m_Area, 0.5f, 0.5f)));
    Frame(0.02);
    EXPECT_FLOAT_EQ(0.5f, bar->get_value());
    bar->OnPointerUp(press);

    // A press above that turns into a drag stops paging.
    zx::Ref<PointerEventData> above = PointerAt(ScreenAt(m_Area, 0.5f, 0.95f));
    bar->OnPointerDown(above);
    const float afterPress = bar->get_value();
    EXPECT_NEAR(0.7f, afterPress, 1e-5f);
    bar->OnBeginDrag(above);
    Frame(0.02);
    Frame(0.02);
    EXPECT_FLOAT_EQ(afterPress, bar->get_value());
    EXPECT_TRUE(bar->m_PointerDownRepeat.IsNull());
}

TEST_F(ScrollbarTest, MovesAlongTheAxisStepAndAcrossItNavigate)
{
    zx::Ref<Scrollbar> bar = NewBar("Bar", api::Vector2(200, 20), BarDirection::LeftToRight);
    zx::Ref<Scrollbar> above = NewBar("Above", api::Vector2(200, 20), BarDirection::LeftToRight, api::Vector2(0, 100));
    bar->set_value(0.5f);
    bar->OnMove(Move(MoveDirection::Right));
    EXPECT_FLOAT_EQ(0.6f, bar->get_value());
    EXPECT_TRUE(EventSystem::get_current()->get_currentSelectedGameObject().IsNull());
    bar->OnMove(Move(MoveDirection::Up));
    EXPECT_FLOAT_EQ(0.6f, bar->get_value());
    EXPECT_EQ(above->get_gameObject().Get(), EventSystem::get_current()->get_currentSelectedGameObject().Get());
    bar->set_direction(BarDirection::RightToLeft);
    bar->OnMove(Move(MoveDirection::Right));
    EXPECT_FLOAT_EQ(0.5f, bar->get_value());

    // Explicit navigation: the search decides, and with no neighbour the value moves.
    Navigation explicitNav{};
    explicitNav.m_Mode = Navigation::Mode::Explicit;
    explicitNav.m_SelectOnLeft = above;
    bar->set_navigation(explicitNav);
    bar->OnMove(Move(MoveDirection::Left));
    EXPECT_FLOAT_EQ(0.5f, bar->get_value());
    bar->OnMove(Move(MoveDirection::Right));
    EXPECT_FLOAT_EQ(0.4f, bar->get_value());
}

// A move goes one step along the bar: a tenth of it without steps (none or a single one), else one step.
TEST_F(ScrollbarTest, AMoveGoesATenthWithoutStepsAndOneStepWithThem)
{
    zx::Ref<Scrollbar> bar = NewBar("Bar", api::Vector2(200, 20), BarDirection::LeftToRight);
    struct Case
    {
        int32_t steps;
        float start, stepSize, afterRight, afterLeft;
    };
    const Case cases[] = {
        {0, 0.5f, 0.1f, 0.6f, 0.5f},
        {1, 0.5f, 0.1f, 0.6f, 0.5f},
        {2, 0.0f, 1.0f, 1.0f, 0.0f},
        {5, 0.25f, 0.25f, 0.5f, 0.25f},
        {11, 0.95f, 0.1f, 1.0f, 0.9f},
    };
    for (const Case& c : cases)
    {
        bar->set_numberOfSteps(c.steps);
        bar->set_value(c.start);
        EXPECT_FLOAT_EQ(c.stepSize, bar->get_stepSize()) << c.steps;
        bar->OnMove(Move(MoveDirection::Right));
        EXPECT_NEAR(c.afterRight, bar->get_value(), 1e-5f) << c.steps;
        bar->OnMove(Move(MoveDirection::Left));
        EXPECT_NEAR(c.afterLeft, bar->get_value(), 1e-5f) << c.steps;
    }
}

TEST_F(ScrollbarTest, StoredValuesOutsideTheirRangesAreTamedOnEnable)
{
    zx::Ref<Scrollbar> bar = NewBar("Bar", api::Vector2(20, 200), BarDirection::BottomToTop);
    bar->set_enabled(false);
    bar->m_Value = 3;
    bar->m_Size = -1;
    bar->m_NumberOfSteps = 1000;
    bar->m_Direction = BarDirection(9);
    Floats().clear();
    bar->set_enabled(true);
    EXPECT_EQ(1.0f, bar->m_Value);
    EXPECT_EQ(0.0f, bar->get_size());
    EXPECT_TRUE(Floats().empty());
    EXPECT_EQ(Scrollbar::Axis::Vertical, bar->get_axis());
    bar->OnDrag(PointerAt(ScreenAt(m_Area, 0.5f, 0.5f)));
    bar->OnMove(Move(MoveDirection::Down));
    EXPECT_GE(bar->get_value(), 0.0f);
    EXPECT_LE(bar->get_value(), 1.0f);
}
} // namespace
