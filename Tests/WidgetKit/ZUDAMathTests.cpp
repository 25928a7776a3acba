// The kit's math: one table of the pure functions, then springs, dampening, distances to screen
// quadrilaterals and the density-independent height.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitFixture.h"
#include "WidgetKit/Internal/ZUDAMath.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
using kit::Pivot;
using kit::ZUDAMath;

// The screen density is set through a static function and outlives a test, so it is saved before
// and put back after each one. Without that, the densities of the AdjustByDPI checks would reach
// later tests.
class ZUDAMathTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        m_SavedDPI = GetScreenManager().GetDPI();
    }
    void TearDown() override
    {
        ScreenManagerIPhone::SetDeviceDPI(m_SavedDPI);
        KitFixture::TearDown();
    }
    float m_SavedDPI = 0.0f;
};

// One computed value with its expected value; integers, characters and enumerations are read as numbers.
struct MathCase
{
    // Not explicit, so that a plain braced row of the table converts to a case. The static_cast
    // also takes scoped enumerations, which do not turn into numbers by themselves.
    template<class A>
    MathCase(const char* w, A a, double e) : what(w), actual(static_cast<double>(a)), expected(e) {}
    const char* what;
    double actual;
    double expected;
};

TEST_F(ZUDAMathTest, PureFunctionsTable)
{
    const api::Rect pixels = ZUDAMath::ConvertToPixels(api::Rect(0, 0, 1, 1), 256, 128, true);
    // A width of 0 would mean dividing by zero; the rectangle comes back as it was, although the
    // height is usable.
    const api::Rect unchanged = ZUDAMath::ConvertToTexCoords(api::Rect(2, 3, 4, 5), 0, 64);
    // -1 has all 32 bits set, so each channel is 255 and reads as 1.
    const api::Color white = ZUDAMath::IntToColor(-1);
    // Out-of-range input is part of the contract. RepeatIndex wraps negatives upwards (-1 of 4 is
    // 3) and gives 0 for a count of 0; WrapAngle leaves both 180 and -180 alone; a character that
    // is no hex digit counts as 15. ColorToInt packs red into the top byte and clamps: blue 0.5 is
    // 127.5, rounded to 0x80. ConstrainRect returns the shift: (3, 13) is wider than the area (2,
    // 6) and moves by -1 until its start meets 2, while (7, 8) moves by -2 to end at 6.
    const MathCase cases[] = {
        {"RepeatIndex(-1, 4)", ZUDAMath::RepeatIndex(-1, 4), 3},
        {"RepeatIndex(9, 4)", ZUDAMath::RepeatIndex(9, 4), 1},
        {"RepeatIndex(5, 0)", ZUDAMath::RepeatIndex(5, 0), 0},
        {"RepeatIndex(-2000000001, 4)", ZUDAMath::RepeatIndex(-2000000001, 4), 3},
        {"ClampIndex(7, 4)", ZUDAMath::ClampIndex(7, 4), 3},
        {"ClampIndex(-2, 4)", ZUDAMath::ClampIndex(-2, 4), 0},
        {"WrapAngle(540)", ZUDAMath::WrapAngle(540), 180},
        {"WrapAngle(-190)", ZUDAMath::WrapAngle(-190), 170},
        {"WrapAngle(-180)", ZUDAMath::WrapAngle(-180), -180},
        {"RotateTowards(170, -170, 5)", ZUDAMath::RotateTowards(170, -170, 5), 175},
        {"Wrap01(-0.25)", ZUDAMath::Wrap01(-0.25f), 0.75},
        {"Lerp(2, 4, 1.5)", ZUDAMath::Lerp(2, 4, 1.5f), 5},
        {"HexToDecimal('g')", ZUDAMath::HexToDecimal(u'g'), 15},
        {"HexToDecimal(' ')", ZUDAMath::HexToDecimal(u' '), 15},
        {"HexToDecimal('b')", ZUDAMath::HexToDecimal(u'b'), 11},
        {"DecimalToHexChar(20)", ZUDAMath::DecimalToHexChar(20), u'F'},
        {"DecimalToHexChar(11)", ZUDAMath::DecimalToHexChar(11), u'B'},
        {"ColorToInt(white)", ZUDAMath::ColorToInt(api::Color(1, 1, 1, 1)), -1},
        {"ColorToInt(red past 1)", ZUDAMath::ColorToInt(api::Color(2, 0, 0, 1)), double(int32_t(0xFF0000FFu))},
        {"ColorToInt(green below 0)", ZUDAMath::ColorToInt(api::Color(0, -1, 0.5f, 0)), double(int32_t(0x00008000u))},
        {"IntToColor(-1).r", white.r, 1},
        {"IntToColor(-1).a", white.a, 1},
        {"ConvertToPixels x min", pixels.get_xMin(), 0},
        {"ConvertToPixels x max", pixels.get_xMax(), 256},
        {"ConvertToPixels y min", pixels.get_yMin(), 0},
        {"ConvertToPixels y max", pixels.get_yMax(), 128},
        {"ConvertToTexCoords width 0", unchanged.get_width(), 4},
        {"ConstrainRect (0, 10) over (2, 6)", ZUDAMath::ConstrainRect({0, 0}, {10, 0}, {2, 0}, {6, 0}).x, 0},
        {"ConstrainRect (3, 13) over (2, 6)", ZUDAMath::ConstrainRect({3, 0}, {13, 0}, {2, 0}, {6, 0}).x, -1},
        {"ConstrainRect (7, 8) over (2, 6)", ZUDAMath::ConstrainRect({7, 0}, {8, 0}, {2, 0}, {6, 0}).x, -2},
        {"GetPivot(0.3, 0.7)", double(ZUDAMath::GetPivot({0.3f, 0.7f})), double(Pivot::Center)},
        {"GetPivot(1, 0)", double(ZUDAMath::GetPivot({1, 0})), double(Pivot::BottomRight)},
        {"GetPivot(0, 1)", double(ZUDAMath::GetPivot({0, 1})), double(Pivot::TopLeft)},
        {"GetPivotOffset(Right).x", ZUDAMath::GetPivotOffset(Pivot::Right).x, 1},
        {"GetPivotOffset(9).y", ZUDAMath::GetPivotOffset(static_cast<Pivot>(9)).y, 0},
    };
    // Expectations rather than assertions, so one wrong row does not hide the others; the text
    // names the row.
    for (const MathCase& c : cases)
        EXPECT_NEAR(c.expected, c.actual, 1e-5) << c.what;

    // The second argument is the number of bits. A space stands before each group of eight, even
    // at the very start: 9 bits give one digit, a space and eight digits, and 8 bits begin with
    // the space. The hex functions keep the low bits that fit, so 0x1AB in two digits is AB.
    const struct
    {
        zx::Ref<zx::String> actual;
        const char* expected;
    } texts[] = {
        {ZUDAMath::IntToBinary(5, 4), "0101"},
        {ZUDAMath::IntToBinary(1, 9), "0 00000001"},
        {ZUDAMath::IntToBinary(3, 8), " 00000011"},
        {ZUDAMath::IntToBinary(3, 0), ""},
        {ZUDAMath::DecimalToHex8(0x1AB), "AB"},
        {ZUDAMath::DecimalToHex24(-1), "FFFFFF"},
        {ZUDAMath::DecimalToHex32(-2), "FFFFFFFE"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.expected, zx::ToUtf8(t.actual));
}

TEST_F(ZUDAMathTest, SpringsStepInWholeMillisecondsCappedAtOneSecond)
{
    EXPECT_FLOAT_EQ(0.0f, ZUDAMath::SpringLerp(8.0f, 0.0f));
    // One second and three give the same result, which shows the cap.
    EXPECT_FLOAT_EQ(ZUDAMath::SpringLerp(8.0f, 1.0f), ZUDAMath::SpringLerp(8.0f, 3.0f));
    // Strength 8 covers 0.008 of the remaining way per millisecond, so after 1000 of them 0.992 to
    // the power of 1000 is left. The strength is thus the share per millisecond times 1000.
    EXPECT_FLOAT_EQ(1.0f - std::pow(1.0f - 0.008f, 1000.0f), ZUDAMath::SpringLerp(8.0f, 3.0f));
    EXPECT_FLOAT_EQ(10.0f, ZUDAMath::SpringLerp(0.0f, 10.0f, 1000.0f, 0.001f));
    // Strength 1000 already covers the whole way in one millisecond. Without a limit, 5000 would
    // go five times as far and land on 50.
    EXPECT_FLOAT_EQ(10.0f, ZUDAMath::SpringLerp(0.0f, 10.0f, 5000.0f, 0.001f));
    EXPECT_EQ(api::Vector3(0, 5, 0), ZUDAMath::SpringLerp(api::Vector3(0, 0, 0), api::Vector3(0, 5, 0), 1000.0f, 0.001f));
}

TEST_F(ZUDAMathTest, DampeningWithoutStrengthKeepsTheVelocityAndFullStrengthStopsIt)
{
    struct Case
    {
        float strength;
        api::Vector3 velocity;
        api::Vector3 travelled;
    };
    // Undamped, 10 over 100 ms at 0.06 per step travels 60, and a negative strength counts as 0.
    // From 1000 on, velocity and distance are both zero.
    const Case cases[] = {
        {0.0f, api::Vector3(10, 0, 0), api::Vector3(10 * 100 * 0.06f, 0, 0)},
        {-5.0f, api::Vector3(10, 0, 0), api::Vector3(10 * 100 * 0.06f, 0, 0)},
        {1000.0f, api::Vector3(0, 0, 0), api::Vector3(0, 0, 0)},
        {2500.0f, api::Vector3(0, 0, 0), api::Vector3(0, 0, 0)},
    };
    for (const Case& c : cases)
    {
        // Set anew for each case, because SpringDampen changes the velocity it is given and
        // returns the distance.
        api::Vector3 velocity(10, 0, 0);
        const api::Vector3 travelled = ZUDAMath::SpringDampen(velocity, c.strength, 0.1f);
        EXPECT_EQ(c.velocity, velocity) << c.strength;
        EXPECT_NEAR(c.travelled.x, travelled.x, 1e-3f) << c.strength;
        // The distance formula divides by the logarithm of the decay factor. That is 0 for a
        // factor of 1 and has no finite value for 0, so both ends of the range need their own
        // treatment.
        EXPECT_TRUE(std::isfinite(travelled.x)) << c.strength;
    }
    // In between: the velocity decays by d^ms and the distance is its integral.
    api::Vector2 velocity(0, 10);
    const api::Vector2 travelled = ZUDAMath::SpringDampen(velocity, 9.0f, 0.1f);
    // Strength 9 leaves 0.991 of the velocity per millisecond. After 100 of them about 4.05 of the
    // 10 is left, and the distance comes to about 39.5.
    const float d = 1.0f - 0.009f;
    EXPECT_NEAR(10.0f * std::pow(d, 100.0f), velocity.y, 1e-4f);
    EXPECT_NEAR(10.0f * (std::pow(d, 100.0f) - 1.0f) / std::log(d) * 0.06f, travelled.y, 1e-3f);
}

TEST_F(ZUDAMathTest, DistanceToRectangleAndDensity)
{
    // The corners go round the square in order, so that neighbours in the array share an edge.
    zx::Ref<zx::Array<api::Vector2>> square = zx::Array<api::Vector2>::From({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_FLOAT_EQ(0.0f, ZUDAMath::DistanceToRectangle(square, {4, 6}));
    EXPECT_FLOAT_EQ(3.0f, ZUDAMath::DistanceToRectangle(square, {13, 5}));
    // Beyond a corner the distance is the straight line to it: 3 across and 4 up give 5. Beside an
    // edge, as above, just the 3 counts.
    EXPECT_FLOAT_EQ(5.0f, ZUDAMath::DistanceToRectangle(square, {13, 14}));

    ScreenManagerIPhone::SetDeviceDPI(326.0f);
    // 100 * 96 / 326 is about 29.4 and ends up at the even 30.
    EXPECT_EQ(30, ZUDAMath::AdjustByDPI(100));
    ScreenManagerIPhone::SetDeviceDPI(96.0f);
    // At 96 the scale is 1, so this shows the other rule alone: an odd 99 goes up to 100.
    EXPECT_EQ(100, ZUDAMath::AdjustByDPI(99));
}

TEST_F(ZUDAMathTest, ScreenToPixelsThroughTheCameraOfTheLayer)
{
    zx::Ref<api::GameObject> widget = NewObject("Widget");
    LogCapture cap;
    // Without a camera for the object's layer the point comes back unchanged and the failure is
    // logged, so a caller gets a usable value but not a converted one.
    EXPECT_EQ(api::Vector2(5, 6), ZUDAMath::ScreenToPixels({5, 6}, widget->get_transform()));
    EXPECT_EQ(1u, cap.CountContaining("No camera found for layer 0")) << cap.All();

    NewCamera("Camera"); // orthographic size 1 over 1136 x 640: the screen's middle is the world origin
    EXPECT_EQ(api::Vector2(0, 0), ZUDAMath::ScreenToPixels({568, 320}, widget->get_transform()));
    widget->get_transform()->set_localScale(api::Vector3(0.5f, 0.5f, 1));
    // The top of the screen is 1 unit above the middle in the world. The widget's scale of 0.5
    // makes that 2 of its own units.
    const api::Vector2 top = ZUDAMath::ScreenToPixels({568, 640}, widget->get_transform());
    EXPECT_NEAR(2.0f, top.y, 1e-4f);
}
// Bounds of widget hierarchies: world bounds of the enabled widgets, and bounds in a transform's space where
// a clipped panel counts with its clip area instead of its widgets.
TEST_F(ZUDAMathTest, WidgetBoundsAbsoluteAndRelative)
{
    zx::Ref<api::GameObject> content = NewObject("Content");
    // Away from the origin, so that absolute and relative bounds cannot be mistaken for each
    // other.
    content->get_transform()->set_position(api::Vector3(7, 8, 0));
    const auto expectBounds = [](const api::Bounds& b, api::Vector3 min, api::Vector3 max) {
        EXPECT_EQ(min, b.get_min());
        EXPECT_EQ(max, b.get_max());
    };
    // Nothing below: zero bounds at the transform (absolute) and at the origin (relative).
    expectBounds(ZUDAMath::CalculateAbsoluteWidgetBounds(content->get_transform()), {7, 8, 0}, {7, 8, 0});
    expectBounds(ZUDAMath::CalculateRelativeWidgetBounds(content->get_transform()), {0, 0, 0}, {0, 0, 0});
    expectBounds(ZUDAMath::CalculateAbsoluteWidgetBounds(nullptr), {0, 0, 0}, {0, 0, 0});
    // Either transform missing is enough for zero bounds, here the one to measure relative to.
    expectBounds(ZUDAMath::CalculateRelativeWidgetBounds(nullptr, content->get_transform()), {0, 0, 0}, {0, 0, 0});

    zx::Ref<kit::UIWidget> a = NewObject("A", content)->AddComponent<kit::UIWidget>();
    a->get_transform()->set_localPosition(api::Vector3(-10, 0, 0));
    // 20 x 10 around (-10, 0) spans x -20 to 0 and y -5 to 5 in the content's space. With the
    // content's (7, 8) added, that is -13 to 7 and 3 to 13 in the world.
    a->SetDimensions(20, 10);
    // A disabled widget alone still gives finite bounds at the transform.
    a->set_enabled(false);
    expectBounds(ZUDAMath::CalculateAbsoluteWidgetBounds(content->get_transform()), {7, 8, 0}, {7, 8, 0});
    a->set_enabled(true);
    expectBounds(ZUDAMath::CalculateAbsoluteWidgetBounds(content->get_transform()), {-13, 3, 0}, {7, 13, 0});
    expectBounds(ZUDAMath::CalculateRelativeWidgetBounds(content->get_transform()), {-20, -5, 0}, {0, 5, 0});

    // A clipped panel below contributes its clip corners, not its widgets; a disabled one nothing at all.
    zx::Ref<kit::UIPanel> clipped = NewObject("Clipped", content)->AddComponent<kit::UIPanel>();
    clipped->get_transform()->set_localPosition(api::Vector3::get_zero());
    clipped->set_clipping(kit::Clipping::SoftClip);
    // Centre (0, 0) and size 40 x 60, so the corners lie at ±20 and ±30. Joined with the first
    // widget's -20 to 0, x runs from -20 to 20.
    clipped->set_baseClipRegion(api::Vector4(0, 0, 40, 60));
    zx::Ref<kit::UIWidget> inside = NewObject("Inside", clipped->get_gameObject())->AddComponent<kit::UIWidget>();
    // Far larger than the clip area: if the widget itself were counted, the bounds would reach
    // ±250.
    inside->SetDimensions(500, 500);
    expectBounds(ZUDAMath::CalculateRelativeWidgetBounds(content->get_transform()), {-20, -30, 0}, {20, 30, 0});
    clipped->set_enabled(false);
    // The widget inside is still enabled, but the disabled panel takes everything below it out,
    // and the first widget's bounds remain.
    expectBounds(ZUDAMath::CalculateRelativeWidgetBounds(content->get_transform()), {-20, -5, 0}, {0, 5, 0});
    // Inactive objects count only when asked.
    a->get_gameObject()->SetActive(false);
    // The one widget left is inactive and the panel is still disabled, so this equals the case of
    // nothing below.
    expectBounds(ZUDAMath::CalculateRelativeWidgetBounds(content->get_transform()), {0, 0, 0}, {0, 0, 0});
    // The flag brings back the inactive widget but not the disabled panel, whose ±30 would
    // otherwise show in y.
    expectBounds(ZUDAMath::CalculateRelativeWidgetBounds(content->get_transform(), true), {-20, -5, 0}, {0, 5, 0});
}
} // namespace
