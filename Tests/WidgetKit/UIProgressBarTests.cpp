// Progress bars: stepped values and their notifications, drawing by fill or draw region, the thumb, alpha,
// positions turned into values, the label's delegate targets and damaged stored values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>

#include "Runtime/Dynamics/ScriptApi/DynamicsClasses.h"
#include "Tests/WidgetKit/KitControlFixture.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UISprite.h"
#include "WidgetKit/Widgets/UITexture.h"

namespace
{
using kit::EventDelegate;
using kit::UIProgressBar;
using kittest::Calls;
using kittest::PeekBar;
using Fill = UIProgressBar::FillDirection;

// Held at file level because NoteBar is bound as a plain function and has no fixture to read it
// from. While it is null, NoteBar just takes notes.
zx::Ref<PeekBar> s_Other;

// The expected strings in the tests depend on this format: four significant digits without
// trailing zeros, so 0.75f gives "0.75" and 1.0f gives "1".
std::string BarText(float v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.4g", static_cast<double>(v));
    return buf;
}

// Notes the running bar's value, and while doing so sets the other bar, if any.
void NoteBar()
{
    // Reads the value through current, not through a bar passed in, so a note also proves that
    // current was set while the list ran. "none" would show a run without a current bar.
    Calls().push_back(UIProgressBar::current ? BarText(UIProgressBar::current->get_value()) : "none");
    if (s_Other)
        s_Other->set_value(0.25f);
}

class UIProgressBarTest : public KitControlFixture
{
protected:
    void TearDown() override
    {
        // The reference outlives the test object, so it is dropped before the base fixture tears
        // down. Otherwise a later test's NoteBar would still set this test's bar.
        s_Other = nullptr;
        KitControlFixture::TearDown();
    }
    // A bar whose foreground is a plain widget of 200 x 20 at the origin, its changes noted.
    zx::Ref<PeekBar> NewBar(const char* name = "Bar")
    {
        zx::Ref<PeekBar> bar = NewObject(name, m_Panel->get_gameObject())->AddComponent<PeekBar>();
        // Assigned before NoteBar is added, so nothing the assignment does can show up among the
        // notes.
        bar->set_foregroundWidget(NewWidget("Foreground", 0, 0, 200, 20, bar->get_gameObject()));
        EventDelegate::Add(bar->onChange, EventDelegate::Callback::Bind<&NoteBar>());
        return bar;
    }
};

TEST_F(UIProgressBarTest, SteppedValuesRedrawAndNotifyOnlyWhenTheStepChanges)
{
    zx::Ref<PeekBar> bar = NewBar();
    // Five steps leave four gaps, so reported values are multiples of 0.25.
    bar->numberOfSteps = 5;
    bar->set_value(0.5f);
    // Drops the notes of the setup, so the checks below see just the changes that follow.
    Calls().clear();

    // 0.55 * 4 = 2.2 rounds to 2, which is still 0.5. The raw value moves but the reported one
    // does not, and that one decides about redrawing and notifying.
    bar->set_value(0.55f);
    EXPECT_FLOAT_EQ(0.55f, bar->Raw()) << "the raw value is stored";
    EXPECT_FLOAT_EQ(0.5f, bar->get_value());
    EXPECT_FLOAT_EQ(0.5f, bar->get_foregroundWidget()->get_drawRegion().z) << "not redrawn";
    EXPECT_TRUE(Calls().empty());

    // 0.63 * 4 = 2.52 rounds to 3, so the reported value moves from 0.5 to 0.75 and one note is
    // expected.
    bar->set_value(0.63f);
    EXPECT_FLOAT_EQ(0.75f, bar->get_foregroundWidget()->get_drawRegion().z);
    EXPECT_EQ(std::vector<std::string>{"0.75"}, Calls());

    struct Case
    {
        int steps;
        float raw, reported;
    };
    // The reported value is round(raw * (steps - 1)) / (steps - 1). With 3 steps, 0.25 * 2 = 0.5
    // goes up to 1 and gives 0.5; with 2 steps, 0.5 goes up to 1. 21 steps count as 20: 0.5 * 19 =
    // 9.5 goes to 10, hence 10/19. Step counts of 1, 0 and below leave the raw value as it is.
    for (const Case& c : {Case{3, 0.25f, 0.5f}, Case{1, 0.3f, 0.3f}, Case{0, 0.3f, 0.3f}, Case{2, 0.5f, 1.0f},
                          Case{21, 0.5f, 10.0f / 19.0f}, Case{-4, 0.3f, 0.3f}})
    {
        bar->numberOfSteps = c.steps;
        bar->set_value(c.raw);
        EXPECT_FLOAT_EQ(c.reported, bar->get_value()) << c.steps << " steps";
    }
}

TEST_F(UIProgressBarTest, ValuesSetInsideAnotherBarsCallbacksOrOnAnInactiveBarRedrawWithoutNotifying)
{
    zx::Ref<PeekBar> a = NewBar("A");
    zx::Ref<PeekBar> b = NewBar("B");
    s_Other = b;
    // A's list runs NoteBar, which sets B to 0.25 while current is still A. Had B notified too,
    // its own NoteBar would have added a second entry.
    a->set_value(0.5f);
    EXPECT_EQ(std::vector<std::string>{"0.5"}, Calls()) << "only A's list runs";
    EXPECT_FLOAT_EQ(0.25f, b->get_foregroundWidget()->get_drawRegion().z) << "B is redrawn";
    s_Other = nullptr;
    // current has to be cleared once the list has run, or later changes would look as if they came
    // from inside a callback.
    EXPECT_TRUE(UIProgressBar::current.IsNull());

    Calls().clear();
    b->get_gameObject()->SetActive(false);
    // Differs from B's present 0.25, so the draw region shows whether the redraw took place.
    b->set_value(0.75f);
    EXPECT_FLOAT_EQ(0.75f, b->get_foregroundWidget()->get_drawRegion().z);
    b->get_gameObject()->SetActive(true);
    // The object is active again by now, so this covers the component's own enabled flag apart
    // from the inactive object above.
    b->set_enabled(false);
    b->set_value(0.125f);
    EXPECT_FLOAT_EQ(0.125f, b->get_foregroundWidget()->get_drawRegion().z);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(UIProgressBarTest, ForegroundsFollowTheDirection)
{
    zx::Ref<PeekBar> bar = NewBar();
    zx::Ref<kit::UIWidget> fg = bar->get_foregroundWidget();
    struct Case
    {
        Fill fill;
        api::Vector4 region;
    };
    // Set once before the loop: changing the direction must by itself redraw the foreground at the
    // present value.
    bar->set_value(0.25f);
    // Regions are left, bottom, right, top as fractions of the widget. The inverted directions
    // keep the far edge at 1 and move the near one to 1 - 0.25 = 0.75.
    for (const Case& c : {Case{Fill::LeftToRight, {0, 0, 0.25f, 1}}, Case{Fill::RightToLeft, {0.75f, 0, 1, 1}},
                          Case{Fill::BottomToTop, {0, 0, 1, 0.25f}}, Case{Fill::TopToBottom, {0, 0.75f, 1, 1}}})
    {
        bar->set_fillDirection(c.fill);
        const api::Vector4 r = fg->get_drawRegion();
        // Exact comparison works here because 0, 0.25, 0.75 and 1 have exact float forms.
        EXPECT_TRUE(r.x == c.region.x && r.y == c.region.y && r.z == c.region.z && r.w == c.region.w)
            << static_cast<int>(c.fill) << ": " << r.x << " " << r.y << " " << r.z << " " << r.w;
    }

    // A plain foreground goes off at 0 and on again above 0.001.
    bar->set_value(0.0f);
    EXPECT_FALSE(fg->get_enabled());
    bar->set_value(0.0005f);
    EXPECT_FALSE(fg->get_enabled());
    bar->set_value(0.002f);
    EXPECT_TRUE(fg->get_enabled());

    // A filled sprite: linear fills follow the bar's axis and inversion, radial ones keep theirs.
    zx::Ref<kit::UISprite> sprite = NewObject("Filled", bar->get_gameObject())->AddComponent<kit::UISprite>();
    sprite->set_type(kit::SpriteType::Filled);
    sprite->set_fillDirection(kit::SpriteFillDirection::Horizontal);
    bar->set_foregroundWidget(sprite);
    bar->set_fillDirection(Fill::TopToBottom);
    bar->set_value(0.4f);
    EXPECT_EQ(kit::SpriteFillDirection::Vertical, sprite->get_fillDirection());
    // Top to bottom is the vertical axis run backwards, so the sprite gets both the Vertical fill
    // and the inversion. The value goes into the fill amount.
    EXPECT_TRUE(sprite->get_invert());
    EXPECT_FLOAT_EQ(0.4f, sprite->get_fillAmount());
    sprite->set_fillDirection(kit::SpriteFillDirection::Radial90);
    // Right to left would turn the inversion on for a linear fill, so starting from false shows
    // that a radial fill is left alone.
    sprite->set_invert(false);
    bar->set_fillDirection(Fill::RightToLeft);
    bar->set_value(0.0f);
    EXPECT_EQ(kit::SpriteFillDirection::Radial90, sprite->get_fillDirection());
    EXPECT_FALSE(sprite->get_invert());
    EXPECT_FLOAT_EQ(0.0f, sprite->get_fillAmount());
    EXPECT_TRUE(sprite->get_enabled()) << "a filled sprite stays on at 0";
}

TEST_F(UIProgressBarTest, ThumbsLandAtTheValueOnWholeUnitsUnderAParent)
{
    zx::Ref<PeekBar> bar = NewBar();
    bar->get_foregroundWidget()->get_transform()->set_localPosition(api::Vector3(0.3f, 0.0f, 0.0f));
    zx::Ref<api::GameObject> holder = NewObject("Holder", m_Panel->get_gameObject());
    // The holder is moved in depth, yet the thumb's z in the holder's space is expected to be 0
    // below.
    holder->get_transform()->set_position(api::Vector3(0.0f, 0.0f, 5.0f));
    zx::Ref<api::GameObject> thumb = NewObject("Thumb", holder);
    bar->thumb = thumb->get_transform();
    bar->set_value(0.333f);
    const api::Vector3 p = thumb->get_transform()->get_localPosition();
    // -100 + 0.3 + 66.6 = -33.1 from the holder.
    EXPECT_EQ(-33.0f, p.x);
    EXPECT_EQ(0.0f, p.y);
    EXPECT_EQ(0.0f, p.z);

    // Without a parent the thumb takes the world point as it is; a vertical inverted bar runs top down.
    thumb->get_transform()->set_parent(nullptr);
    bar->set_fillDirection(Fill::TopToBottom);
    bar->set_value(0.25f);
    const api::Vector3 w = thumb->get_transform()->get_position();
    // The fraction 0.3 of the foreground's position survives, so nothing is rounded without a
    // parent. In height, the top is at 10 and a quarter of 20 below it is 5.
    EXPECT_NEAR(0.3f, w.x, 1e-4f);
    EXPECT_NEAR(5.0f, w.y, 1e-4f) << "a quarter down from the top of a 20-unit bar";
}

// The thumb runs between the foreground's borders: on a vertical bar 200 tall with a bottom border of 10 and
// a top border of 30, from 10 above the foot to 30 below the top; side borders keep it centred across.
TEST_F(UIProgressBarTest, ThumbsRunBetweenTheForegroundsBorders)
{
    zx::Ref<PeekBar> bar = NewObject("Bordered", m_Panel->get_gameObject())->AddComponent<PeekBar>();
    zx::Ref<api::GameObject> fg = NewObject("Foreground", bar->get_gameObject());
    zx::Ref<kit::UITexture> texture = fg->AddComponent<kit::UITexture>();
    texture->set_width(20);
    texture->set_height(200);
    // Borders are left, bottom, right, top. Along the bar the thumb has -100 + 10 = -90 to 100 -
    // 30 = 70, with -10 halfway.
    texture->set_border(api::Vector4(2, 10, 6, 30));
    bar->set_foregroundWidget(texture);
    bar->set_fillDirection(Fill::BottomToTop);
    // Left without a parent, so its world position can be checked without rounding to whole units.
    zx::Ref<api::GameObject> thumb = NewObject("Thumb");
    bar->thumb = thumb->get_transform();
    for (const auto& [value, y] : {std::pair{0.0f, -90.0f}, std::pair{1.0f, 70.0f}, std::pair{0.5f, -10.0f}})
    {
        bar->set_value(value);
        // set_value skips the redraw when the reported value stays the same; forcing it places the
        // thumb whatever value came before.
        bar->ForceUpdate();
        const api::Vector3 p = thumb->get_transform()->get_position();
        EXPECT_NEAR(y, p.y, 1e-3f) << value;
        // Across the bar the borders leave -10 + 2 = -8 to 10 - 6 = 4, whose middle is -2.
        EXPECT_NEAR(-2.0f, p.x, 1e-3f) << value;
    }
}

TEST_F(UIProgressBarTest, AlphaReachesEveryPartAndSwitchesColliders)
{
    zx::Ref<PeekBar> bar = NewBar();
    zx::Ref<kit::UIWidget> bg = NewWidget("Background", 0, 0, 200, 20, bar->get_gameObject());
    bar->set_backgroundWidget(bg);
    // The collider sits on the foreground. It must go off at alpha 0, so an invisible bar takes no
    // hits, and come back at any visible alpha.
    zx::Ref<api::BoxCollider> box = bar->get_foregroundWidget()->get_gameObject()->AddComponent<api::BoxCollider>();
    zx::Ref<kit::UIWidget> thumb = NewWidget("Thumb", 0, 0, 10, 10, bar->get_gameObject());
    bar->thumb = thumb->get_transform();
    bar->set_alpha(0.0f);
    EXPECT_FLOAT_EQ(0.0f, bg->get_alpha());
    EXPECT_FLOAT_EQ(0.0f, thumb->get_alpha());
    EXPECT_FALSE(box->get_enabled());
    bar->set_alpha(0.5f);
    EXPECT_FLOAT_EQ(0.5f, bar->get_alpha());
    EXPECT_TRUE(box->get_enabled());
    bar->set_foregroundWidget(nullptr);
    bar->set_backgroundWidget(nullptr);
    // The thumb still has alpha 0.5 here, so the result of 1 also shows that the thumb is not a
    // source for the bar's alpha.
    EXPECT_FLOAT_EQ(1.0f, bar->get_alpha()) << "nothing to read";
}

TEST_F(UIProgressBarTest, PositionsTurnIntoValuesThroughTheCameraThatDrawsTheBar)
{
    zx::Ref<PeekBar> bar = NewBar();
    bar->set_value(0.5f);
    // The foreground spans -100 to 100, so x = 50 gives (50 + 100) / 200 = 0.75. The y of 3 has no
    // effect on a horizontal bar.
    EXPECT_FLOAT_EQ(0.75f, bar->Screen(ScreenAt(50.0f, 3.0f)));
    EXPECT_FLOAT_EQ(1.25f, bar->Local(api::Vector2(150.0f, 0.0f))) << "not clamped";
    bar->set_fillDirection(Fill::BottomToTop);
    // The top edge of the 20-unit foreground: (10 + 10) / 20 = 1, and 0 once the direction is
    // inverted.
    EXPECT_FLOAT_EQ(1.0f, bar->Local(api::Vector2(0.0f, 10.0f)));
    bar->set_fillDirection(Fill::TopToBottom);
    EXPECT_FLOAT_EQ(0.0f, bar->Local(api::Vector2(0.0f, 10.0f)));

    // A foreground of no size (from damaged data), or no camera for the bar's layer, keeps the value.
    bar->get_foregroundWidget()->mHeight = 0;
    EXPECT_FLOAT_EQ(0.5f, bar->Local(api::Vector2(0.0f, 7.0f)));
    m_Cam->get_gameObject()->SetActive(false);
    // A second bar is needed because the first one's empty foreground would keep its value even
    // with a camera. With one, x = 50 would give 0.75.
    zx::Ref<PeekBar> other = NewBar("Other");
    other->set_value(0.5f);
    EXPECT_FLOAT_EQ(0.5f, other->Screen(ScreenAt(50.0f, 0.0f)));
}

TEST_F(UIProgressBarTest, LabelsShowTheRunningBarsValue)
{
    zx::Ref<PeekBar> bar = NewBar();
    zx::Ref<kit::UILabel> progress = NewObject("Progress", m_Panel->get_gameObject())->AddComponent<kit::UILabel>();
    zx::Ref<kit::UILabel> percent = NewObject("Percent", m_Panel->get_gameObject())->AddComponent<kit::UILabel>();
    // The targets are found by method name, so renaming these label methods must be matched in the
    // strings here.
    EventDelegate::Add(bar->onChange, zx::New<EventDelegate>(progress, zx::Str("SetCurrentProgress")));
    EventDelegate::Add(bar->onChange, zx::New<EventDelegate>(percent, zx::Str("SetCurrentPercent")));
    bar->numberOfSteps = 5;
    // 0.7 * 4 = 2.8 rounds to 3, so the label must show the stepped 0.75 and not the raw 0.7.
    bar->set_value(0.7f);
    EXPECT_EQ("0.75", zx::ToUtf8(progress->get_text()));
    bar->numberOfSteps = 0;
    bar->set_value(0.125f);
    // 12.5 percent rounds its half up to 13.
    EXPECT_EQ("13%", zx::ToUtf8(percent->get_text()));
}

TEST_F(UIProgressBarTest, StartRunsTheListOnceAndValidationClampsDamagedValues)
{
    zx::Ref<PeekBar> bar = NewBar();
    zx::Ref<kit::UIWidget> bg = NewWidget("Background", 0, 0, 200, 20, bar->get_gameObject());
    bar->set_backgroundWidget(bg);
    bar->Start();
    // A new bar holds the value 1, so the single note reads "1". A second entry would mean that
    // Start ran the list twice.
    EXPECT_EQ(std::vector<std::string>{"1"}, Calls());
    EXPECT_TRUE(bg->autoResizeBoxCollider);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    bar->set_value(nan);
    EXPECT_FLOAT_EQ(0.0f, bar->get_value()) << "NaN reads as 0";
    bar->numberOfSteps = 400;
    bar->OnValidate();
    // Validation brings the stored count itself into 0 to 20, whereas reading a value with an odd
    // count leaves the field alone.
    EXPECT_EQ(20, bar->numberOfSteps);
    bar->numberOfSteps = -3;
    bar->OnValidate();
    EXPECT_EQ(0, bar->numberOfSteps);
    // The NaN stored above must not reach the geometry, where it would spoil the drawn region.
    EXPECT_FALSE(std::isnan(bar->get_foregroundWidget()->get_drawRegion().z));
}
} // namespace
