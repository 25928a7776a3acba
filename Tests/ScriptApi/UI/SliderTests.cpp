// Sliders on an overlay canvas: value clamping, rounding and its events, the driven fill and handle
// anchors (and a filled fill image's amount), presses and drags along the track, moves along and across
// the axis, and direction changes that flip the layout.
#include "ScriptApi/UI/Image.h"
#include "ScriptApi/UI/Slider.h"
#include "Tests/ScriptApi/UI/ValueControlFixture.h"

using namespace api::ui;
using SliderDirection = Slider::Direction;

namespace
{
class SliderTest : public ValueControlFixture
{
protected:
    // A 200 x 20 slider with a fill area and a handle slide area filling it, a fill (with an image of
    // `fillType` when given) and a 20-wide handle.
    zx::Ref<Slider> NewSlider(const char* name = "Slider", api::Vector2 position = api::Vector2(0, 0),
                              int fillType = -1)
    {
        zx::Ref<api::RectTransform> rect = NewRect(name, m_Canvas->get_gameObject(), api::Vector2(200, 20));
        rect->set_anchoredPosition(position);
        zx::Ref<api::RectTransform> fillArea = NewStretched("Fill Area", rect->get_gameObject());
        m_Fill = NewStretched("Fill", fillArea->get_gameObject());
        if (fillType >= 0)
            Add<Image>(m_Fill->get_gameObject())->set_type(Image::Type(fillType));
        m_SlideArea = NewStretched("Handle Slide Area", rect->get_gameObject());
        m_Handle = NewStretched("Handle", m_SlideArea->get_gameObject());
        m_Handle->set_sizeDelta(api::Vector2(20, 0));
        zx::Ref<Slider> slider = Add<Slider>(rect->get_gameObject());
        slider->set_fillRect(m_Fill);
        slider->set_handleRect(m_Handle);
        slider->get_onValueChanged()->AddListener(api::VeltoAction<float>::Bind<&ValueControlFixture::NoteFloat>());
        return slider;
    }
    zx::Ref<api::RectTransform> m_Fill;
    zx::Ref<api::RectTransform> m_SlideArea;
    zx::Ref<api::RectTransform> m_Handle;
};

TEST_F(SliderTest, ValueClampsRoundsAndFiresOnRealChanges)
{
    zx::Ref<Slider> slider = NewSlider();
    EXPECT_EQ(1.0f, slider->get_value());
    EXPECT_EQ(0.0f, slider->get_minValue());
    EXPECT_EQ(1.0f, slider->get_maxValue());
    EXPECT_EQ(1.0f, m_Fill->get_anchorMax().x) << "a new slider shows a full fill";

    slider->set_value(1.0f);
    EXPECT_TRUE(Floats().empty()) << "the current value fires nothing";
    slider->set_value(7.0f);
    EXPECT_TRUE(Floats().empty()) << "clamped to the current value";
    slider->set_value(-3.0f);
    EXPECT_EQ(std::vector<float>{0.0f}, Floats()) << "fires with the clamped value";
    Floats().clear();

    slider->set_minValue(-5);
    slider->set_maxValue(5);
    slider->set_wholeNumbers(true);
    slider->set_value(2.5f);
    EXPECT_EQ(3.0f, slider->get_value());
    slider->set_value(-2.5f);
    EXPECT_EQ(-3.0f, slider->get_value());
    EXPECT_EQ((std::vector<float>{3.0f, -3.0f}), Floats());
    Floats().clear();

    // A minimum that excludes the value clamps it, with the event.
    slider->set_minValue(-1);
    EXPECT_EQ(-1.0f, slider->get_value());
    EXPECT_EQ(std::vector<float>{-1.0f}, Floats());
    Floats().clear();

    // Stored out of range and not whole: enabling clamps and rounds silently.
    slider->set_enabled(false);
    slider->m_Value = 9.4f;
    slider->set_enabled(true);
    EXPECT_EQ(5.0f, slider->m_Value);
    EXPECT_TRUE(Floats().empty());

    // An empty range reads normalized 0: empty fill, handle at the start (the end when reversed).
    slider->set_minValue(2);
    slider->set_maxValue(2);
    EXPECT_EQ(0.0f, slider->get_normalizedValue());
    EXPECT_EQ(0.0f, m_Fill->get_anchorMax().x);
    EXPECT_EQ(0.0f, m_Handle->get_anchorMin().x);
    slider->set_direction(SliderDirection::RightToLeft);
    EXPECT_EQ(1.0f, m_Handle->get_anchorMin().x);
    EXPECT_EQ(1.0f, m_Fill->get_anchorMin().x);
}

TEST_F(SliderTest, AnchorsFollowTheValueInEachDirection)
{
    zx::Ref<Slider> slider = NewSlider();
    slider->set_value(0.25f);
    struct Case
    {
        SliderDirection direction;
        api::Vector2 fillMin, fillMax, handleMin, handleMax;
    };
    const Case cases[] = {
        {SliderDirection::LeftToRight, {0, 0}, {0.25f, 1}, {0.25f, 0}, {0.25f, 1}},
        {SliderDirection::RightToLeft, {0.75f, 0}, {1, 1}, {0.75f, 0}, {0.75f, 1}},
        {SliderDirection::BottomToTop, {0, 0}, {1, 0.25f}, {0, 0.25f}, {1, 0.25f}},
        {SliderDirection::TopToBottom, {0, 0.75f}, {1, 1}, {0, 0.75f}, {1, 0.75f}},
    };
    for (const Case& c : cases)
    {
        slider->set_direction(c.direction);
        EXPECT_TRUE(c.fillMin == m_Fill->get_anchorMin()) << int(c.direction);
        EXPECT_TRUE(c.fillMax == m_Fill->get_anchorMax()) << int(c.direction);
        EXPECT_TRUE(c.handleMin == m_Handle->get_anchorMin()) << int(c.direction);
        EXPECT_TRUE(c.handleMax == m_Handle->get_anchorMax()) << int(c.direction);
    }
}

TEST_F(SliderTest, FilledFillImageTakesTheAmountAndKeepsFullAnchors)
{
    zx::Ref<Slider> slider = NewSlider("Slider", api::Vector2(0, 0), int(Image::Type::Filled));
    slider->set_minValue(10);
    slider->set_maxValue(20);
    slider->set_value(12.5f);
    zx::Ref<Image> image = m_Fill->GetComponent<Image>();
    EXPECT_FLOAT_EQ(0.25f, image->get_fillAmount());
    EXPECT_TRUE(api::Vector2(0, 0) == m_Fill->get_anchorMin());
    EXPECT_TRUE(api::Vector2(1, 1) == m_Fill->get_anchorMax());

    // A simple image is stretched instead.
    image->set_type(Image::Type::Simple);
    slider->set_value(15);
    EXPECT_FLOAT_EQ(0.5f, m_Fill->get_anchorMax().x);
}

TEST_F(SliderTest, PressesAndDragsMoveTheValueAlongTheTrack)
{
    zx::Ref<Slider> slider = NewSlider();
    slider->set_value(0.5f);
    Floats().clear();

    // A right press does nothing at all, not even select.
    slider->OnPointerDown(PointerAt(ScreenAt(m_SlideArea, 0.2f, 0.5f), PointerEventData::InputButton::Right));
    EXPECT_EQ(0.5f, slider->get_value());
    EXPECT_FALSE(slider->get_isPointerDown());
    EXPECT_TRUE(EventSystem::get_current()->get_currentSelectedGameObject().IsNull());

    // On the handle (a little right of its centre): the value stays, and the grab point is kept.
    zx::Ref<PointerEventData> onHandle = PointerAt(ScreenAt(m_SlideArea, 0.5f, 0.5f) + api::Vector2(6, 0));
    slider->OnPointerDown(onHandle);
    EXPECT_EQ(0.5f, slider->get_value());
    EXPECT_TRUE(Floats().empty());
    EXPECT_EQ(slider->get_gameObject().Get(), EventSystem::get_current()->get_currentSelectedGameObject().Get());
    // Dragging keeps the grab offset: the pointer 6 right of the handle's centre.
    onHandle->position = ScreenAt(m_SlideArea, 0.75f, 0.5f) + api::Vector2(6, 0);
    slider->OnDrag(onHandle);
    EXPECT_NEAR(0.75f, slider->get_value(), 1e-5f);

    // Elsewhere on the track: straight there; past the end clamps.
    slider->OnPointerDown(PointerAt(ScreenAt(m_SlideArea, 0.1f, 0.5f)));
    EXPECT_NEAR(0.1f, slider->get_value(), 1e-5f);
    slider->OnDrag(PointerAt(ScreenAt(m_SlideArea, 1.5f, 0.5f)));
    EXPECT_EQ(1.0f, slider->get_value());
    slider->set_direction(SliderDirection::RightToLeft);
    slider->OnDrag(PointerAt(ScreenAt(m_SlideArea, 0.3f, 0.5f)));
    EXPECT_NEAR(0.7f, slider->get_value(), 1e-5f);

    // Drags start without the drag threshold.
    zx::Ref<PointerEventData> potential = NewPointer();
    potential->useDragThreshold = true;
    slider->OnInitializePotentialDrag(potential);
    EXPECT_FALSE(potential->useDragThreshold);

    // Not interactable: no drag.
    slider->set_interactable(false);
    slider->OnDrag(PointerAt(ScreenAt(m_SlideArea, 0.9f, 0.5f)));
    EXPECT_NEAR(0.7f, slider->get_value(), 1e-5f);
}

TEST_F(SliderTest, ZeroLengthTrackIgnoresDrags)
{
    zx::Ref<Slider> slider = NewSlider();
    slider->set_value(0.4f);
    m_SlideArea->get_parent()->GetComponent<api::RectTransform>()->set_sizeDelta(api::Vector2(0, 20));
    slider->OnPointerDown(PointerAt(ScreenAt(m_SlideArea, 0.0f, 0.5f) + api::Vector2(30, 0)));
    slider->OnDrag(PointerAt(ScreenAt(m_SlideArea, 0.0f, 0.5f) - api::Vector2(30, 0)));
    EXPECT_EQ(0.4f, slider->get_value());
}

TEST_F(SliderTest, MovesAlongTheAxisStepAndAcrossItNavigate)
{
    zx::Ref<Slider> slider = NewSlider();
    zx::Ref<Slider> above = NewSlider("Above", api::Vector2(0, 100));
    slider->set_minValue(0);
    slider->set_maxValue(50);
    slider->set_value(20);
    slider->OnMove(Move(MoveDirection::Left));
    EXPECT_FLOAT_EQ(15.0f, slider->get_value()) << "a tenth of the range";
    slider->OnMove(Move(MoveDirection::Right));
    EXPECT_FLOAT_EQ(20.0f, slider->get_value());
    slider->set_wholeNumbers(true);
    slider->OnMove(Move(MoveDirection::Left));
    EXPECT_FLOAT_EQ(19.0f, slider->get_value()) << "by one with whole numbers";

    zx::Ref<AxisEventData> up = Move(MoveDirection::Up);
    slider->OnMove(up);
    EXPECT_FLOAT_EQ(19.0f, slider->get_value());
    EXPECT_EQ(above->get_gameObject().Get(), EventSystem::get_current()->get_currentSelectedGameObject().Get());
    EXPECT_TRUE(slider->FindSelectableOnLeft().IsNull());
    EXPECT_FALSE(slider->FindSelectableOnUp().IsNull());

    // Top to bottom: Up lowers; Left and Right navigate.
    slider->set_wholeNumbers(false);
    slider->set_direction(SliderDirection::TopToBottom);
    slider->OnMove(Move(MoveDirection::Up));
    EXPECT_FLOAT_EQ(14.0f, slider->get_value());
    slider->OnMove(Move(MoveDirection::Down));
    EXPECT_FLOAT_EQ(19.0f, slider->get_value());
    slider->OnMove(Move(MoveDirection::Left));
    EXPECT_FLOAT_EQ(19.0f, slider->get_value());
}

// The step of a move is a tenth of the range from the minimum to the maximum, wherever the range lies.
TEST_F(SliderTest, AMoveStepsATenthOfTheRangeWhereverItLies)
{
    zx::Ref<Slider> slider = NewSlider();
    struct Case
    {
        float min, max, start, afterRight, afterLeft;
    };
    const Case cases[] = {
        {10, 50, 20, 24, 20},
        {-30, -10, -20, -18, -20},
        {-1, 3, 2.9f, 3, 2.6f},
        {2, 2, 2, 2, 2},
    };
    for (const Case& c : cases)
    {
        slider->set_minValue(-100);
        slider->set_maxValue(100);
        slider->set_minValue(c.min);
        slider->set_maxValue(c.max);
        slider->set_value(c.start);
        slider->OnMove(Move(MoveDirection::Right));
        EXPECT_NEAR(c.afterRight, slider->get_value(), 1e-4f) << c.min << ".." << c.max;
        slider->OnMove(Move(MoveDirection::Left));
        EXPECT_NEAR(c.afterLeft, slider->get_value(), 1e-4f) << c.min << ".." << c.max;
    }
}

TEST_F(SliderTest, DirectionChangeCanFlipTheLayout)
{
    zx::Ref<Slider> slider = NewSlider();
    zx::Ref<api::RectTransform> rect = zx::As<api::RectTransform>(slider->get_transform());
    slider->SetDirection(SliderDirection::BottomToTop, false);
    EXPECT_TRUE(api::Vector2(200, 20) == rect->get_sizeDelta()) << "without the rect layouts";
    slider->SetDirection(SliderDirection::LeftToRight, false);
    slider->SetDirection(SliderDirection::BottomToTop, true);
    EXPECT_TRUE(api::Vector2(20, 200) == rect->get_sizeDelta());
    EXPECT_TRUE(api::Vector2(0, 20) == m_Handle->get_sizeDelta()) << "children flipped too";
    m_Handle->set_anchoredPosition(api::Vector2(0, 5));
    slider->SetDirection(SliderDirection::TopToBottom, true);
    EXPECT_TRUE(api::Vector2(0, -5) == m_Handle->get_anchoredPosition()) << "flipped on the new axis";
}
} // namespace
