// Sliders and scroll bars: thumb drags keeping the grab point, background presses, arrow keys by fill
// direction, the input hook-up, the older layouts' upgrades, and the scroll bar's sized foreground.
#include <gtest/gtest.h>

#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Tests/WidgetKit/KitControlFixture.h"
#include "WidgetKit/Interaction/UIEventListener.h"

namespace
{
using kit::UICamera;
using kit::UIEventListener;
using kit::UIScrollBar;
using kit::UISlider;
using kittest::PeekScrollBar;
using kittest::PeekSlider;
using Fill = kit::UIProgressBar::FillDirection;

void NoteDragFinished() { kittest::Calls().push_back("drag finished"); }

// The slider's handlers are called directly and read the touch from UICamera::lastTouchPosition,
// so TouchAt has to come before each call that depends on a position.
class UISliderTest : public KitControlFixture
{
protected:
    // A slider over a 200 x 20 track at the origin: background and foreground widgets, and a thumb with a
    // collider of its own.
    zx::Ref<PeekSlider> NewSlider(bool backgroundCollider = false)
    {
        zx::Ref<PeekSlider> s = NewObject("Slider", m_Panel->get_gameObject())->AddComponent<PeekSlider>();
        s->set_backgroundWidget(NewWidget("Background", 0, 0, 200, 20, s->get_gameObject()));
        // The collider on the background is optional because Start picks the object it listens on
        // by it.
        if (backgroundCollider)
            s->get_backgroundWidget()->get_gameObject()->AddComponent<api::BoxCollider>();
        s->set_foregroundWidget(NewWidget("Foreground", 0, 0, 200, 20, s->get_gameObject()));
        zx::Ref<api::GameObject> thumb = NewObject("Thumb", s->get_gameObject());
        thumb->AddComponent<api::BoxCollider>();
        s->thumb = thumb->get_transform();
        return s;
    }
    void TouchAt(float x, float y) { UICamera::lastTouchPosition = ScreenAt(x, y); }
};

TEST_F(UISliderTest, DraggingTheThumbKeepsTheGrabOffset)
{
    zx::Ref<PeekSlider> s = NewSlider();
    s->set_value(0.5f);
    // Pressed 20 units right of the thumb's centre, then dragged 40 further: the value follows the finger's
    // movement only.
    TouchAt(20.0f, 0.0f);
    // The press stores how far the touch is from the thumb instead of moving it, so the value
    // stays at 0.5. The drag of 40 on a 200-wide track then adds 0.2; without the stored 20 the
    // touch at 60 would give 160 / 200 = 0.8.
    s->OnPressForeground(s->thumb->get_gameObject(), true);
    EXPECT_FLOAT_EQ(0.5f, s->get_value());
    TouchAt(60.0f, 0.0f);
    s->OnDragForeground(s->thumb->get_gameObject(), api::Vector2(40.0f, 0.0f));
    EXPECT_NEAR(0.7f, s->get_value(), 1e-5f);

    // Letting go of the thumb or the background tells onDragFinished.
    s->onDragFinished = kit::UIProgressBar::OnDragFinished::Bind<&NoteDragFinished>();
    s->OnPressForeground(s->thumb->get_gameObject(), false);
    EXPECT_EQ(std::vector<std::string>{"drag finished"}, kittest::Calls());

    // The background jumps to the touch; a controller event is left alone.
    TouchAt(-50.0f, 0.0f);
    // The touch at -50 is 50 from the left end of the track: 50 / 200 = 0.25.
    s->OnPressBackground(s->get_gameObject(), true);
    EXPECT_NEAR(0.25f, s->get_value(), 1e-5f);
    s->OnPressBackground(s->get_gameObject(), false);
    EXPECT_EQ(2u, kittest::Calls().size());
    // Taken as a touch, 100 is the track's right end and would set the value to 1, so the
    // unchanged 0.25 shows that the event was ignored.
    UICamera::currentScheme = UICamera::ControlScheme::Controller;
    TouchAt(100.0f, 0.0f);
    s->OnDragBackground(s->get_gameObject(), api::Vector2(150.0f, 0.0f));
    EXPECT_NEAR(0.25f, s->get_value(), 1e-5f);
}

TEST_F(UISliderTest, ArrowKeysStepByTheFillDirection)
{
    struct Case
    {
        int steps;
        Fill fill;
        int key;
        float expected;
    };
    // With 5 steps a key moves the value by 1 / (5 - 1) = 0.25; with 0 or 1, where that division
    // gives no usable step, by 0.125. Key 275 raises a left-to-right slider and 276 lowers it, and
    // right to left swaps them. A key of the other axis, or 32, leaves the value at 0.5.
    const Case cases[] = {{5, Fill::LeftToRight, 275, 0.75f},  {5, Fill::LeftToRight, 276, 0.25f},
                          {0, Fill::LeftToRight, 275, 0.625f}, {1, Fill::LeftToRight, 276, 0.375f},
                          {0, Fill::RightToLeft, 276, 0.625f}, {0, Fill::RightToLeft, 275, 0.375f},
                          {0, Fill::BottomToTop, 273, 0.625f}, {0, Fill::TopToBottom, 273, 0.375f},
                          {0, Fill::TopToBottom, 274, 0.625f}, {0, Fill::LeftToRight, 273, 0.5f},
                          {0, Fill::LeftToRight, 32, 0.5f}};
    zx::Ref<PeekSlider> s = NewSlider();
    for (const Case& c : cases)
    {
        s->numberOfSteps = c.steps;
        s->set_fillDirection(c.fill);
        // The value goes back to the middle for each case, which leaves room for a step either
        // way.
        s->set_value(0.5f);
        s->OnKey(static_cast<api::KeyCode>(c.key));
        EXPECT_FLOAT_EQ(c.expected, s->get_value()) << c.steps << " steps, fill " << static_cast<int>(c.fill) << ", key " << c.key;
    }
    s->set_enabled(false);
    s->OnKey(static_cast<api::KeyCode>(275));
    EXPECT_FLOAT_EQ(0.5f, s->get_value()) << "a disabled slider ignores keys";
}

TEST_F(UISliderTest, StartListensOnTheBackgroundWithAColliderElseOnItself)
{
    for (bool collider : {false, true})
    {
        zx::Ref<PeekSlider> s = NewSlider(collider);
        s->Start();
        zx::Ref<api::GameObject> bg = s->get_backgroundWidget()->get_gameObject();
        zx::Ref<UIEventListener> own = s->get_gameObject()->GetComponent<UIEventListener>();
        zx::Ref<UIEventListener> onBg = bg->GetComponent<UIEventListener>();
        // The press handler must sit on one of the two objects and not on the other. A listener
        // may be missing altogether, so it is tested before its handler is read.
        EXPECT_EQ(collider, onBg && !onBg->onPress.IsNull()) << collider;
        EXPECT_EQ(!collider, own && !own->onPress.IsNull()) << collider;
        zx::Ref<UIEventListener> onThumb = s->thumb->get_gameObject()->GetComponent<UIEventListener>();
        ASSERT_TRUE(onThumb);
        EXPECT_FALSE(onThumb->onDrag.IsNull());
        s->get_gameObject()->SetActive(false);
    }
}

TEST_F(UISliderTest, OlderLayoutsUpgradeOnStart)
{
    zx::Ref<PeekSlider> s = NewSlider();
    // A vertical, inverted slider becomes TopToBottom, while the same pair of settings on the
    // scroll bar further down becomes BottomToTop: the two classes read the inversion in opposite
    // ways.
    s->direction = UISlider::Direction::Vertical;
    s->mInverted = true;
    s->rawValue = 0.3f;
    // The background's transform is used because it differs from the foreground widget NewSlider
    // has set, so the check can tell that Start replaced it.
    s->foreground = s->get_backgroundWidget()->get_transform();
    s->Start();
    EXPECT_EQ(Fill::TopToBottom, s->get_fillDirection());
    EXPECT_FLOAT_EQ(0.3f, s->get_value());
    EXPECT_EQ(UISlider::Direction::Upgraded, s->direction);
    EXPECT_EQ(s->get_backgroundWidget().Get(), s->get_foregroundWidget().Get());

    zx::Ref<PeekScrollBar> sb = NewObject("Scroll Bar", m_Panel->get_gameObject())->AddComponent<PeekScrollBar>();
    sb->mDir = UIScrollBar::Direction::Vertical;
    sb->mInverted = true;
    sb->mScroll = 0.4f;
    sb->Start();
    EXPECT_EQ(Fill::BottomToTop, sb->get_fillDirection());
    EXPECT_FLOAT_EQ(0.4f, sb->get_value());
    // Setting mDir again makes the next Start convert again; the BottomToTop from the first pass
    // is replaced.
    sb->mDir = UIScrollBar::Direction::Horizontal;
    sb->mInverted = false;
    sb->Start();
    EXPECT_EQ(Fill::LeftToRight, sb->get_fillDirection());

    // Upgraded data, as the builder writes it, is left as it is.
    zx::Ref<PeekSlider> current = NewSlider();
    current->set_fillDirection(Fill::RightToLeft);
    current->set_value(0.6f);
    current->Start();
    EXPECT_EQ(Fill::RightToLeft, current->get_fillDirection());
    EXPECT_FLOAT_EQ(0.6f, current->get_value());
}

TEST_F(UISliderTest, ScrollBarsDrawASizedBarAlongTheTrack)
{
    zx::Ref<PeekScrollBar> sb = NewObject("Scroll Bar", m_Panel->get_gameObject())->AddComponent<PeekScrollBar>();
    zx::Ref<kit::UIWidget> fg = NewWidget("Bar", 0, 0, 200, 20, sb->get_gameObject());
    sb->set_foregroundWidget(fg);
    const auto region = [&] {
        // The draw region reads left, bottom, right, top, as fractions of the widget.
        const api::Vector4 r = fg->get_drawRegion();
        return std::vector<float>{r.x, r.y, r.z, r.w};
    };
    for (float v : {0.0f, 0.4f, 1.0f})
    {
        sb->set_value(v);
        EXPECT_EQ((std::vector<float>{0, 0, 1, 1}), region()) << "size 1 covers the track at " << v;
        EXPECT_FLOAT_EQ(v, sb->Local(api::Vector2(80.0f, 0.0f))) << "no range to point into";
    }
    sb->set_barSize(0.25f);
    sb->set_value(0.0f);
    EXPECT_EQ((std::vector<float>{0, 0, 0.25f, 1}), region());
    sb->set_value(1.0f);
    EXPECT_EQ((std::vector<float>{0.75f, 0, 1, 1}), region());
    // The bar's centre runs from 0.125 to 0.875 of the track.
    EXPECT_FLOAT_EQ(0.5f, sb->Local(api::Vector2(0.0f, 0.0f)));
    // Local takes off half the bar's size before scaling. For x 0, at 0.5 of the track, that is
    // (0.5 - 0.125) / 0.75 = 0.5; x -75 is at 0.125 of the track, which gives 0.
    EXPECT_FLOAT_EQ(0.0f, sb->Local(api::Vector2(-75.0f, 0.0f)));
    sb->set_fillDirection(Fill::TopToBottom);
    sb->set_value(0.0f);
    // Top to bottom, value 0 puts the quarter-size bar at the upper end, where y runs from 0.75 to
    // 1.
    EXPECT_EQ((std::vector<float>{0, 0.75f, 1, 1}), region());

    // Damaged sizes are clamped (NaN as 0), and a thumb sits at the bar's centre.
    sb->set_barSize(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(0.0f, sb->get_barSize());
    sb->set_barSize(7.0f);
    EXPECT_FLOAT_EQ(1.0f, sb->get_barSize());
    sb->set_barSize(0.5f);
    sb->set_fillDirection(Fill::LeftToRight);
    zx::Ref<api::GameObject> thumb = NewObject("Thumb");
    sb->thumb = thumb->get_transform();
    sb->set_value(1.0f);
    // At value 1 a bar of half the track covers 0.5 to 1, so its centre is at 0.75 of the 200
    // units: -100 + 150 = 50.
    EXPECT_NEAR(50.0f, thumb->get_transform()->get_position().x, 1e-3f);
}
} // namespace
