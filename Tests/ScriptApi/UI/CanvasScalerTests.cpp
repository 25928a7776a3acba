// The canvas scaler on a root overlay canvas: the screen-size policy's match modes, the physical-size policy's
// units and missing dpi, world-space and nested canvases, the writes it skips, and the values it keeps when
// its reference sizes are 0.
#include <cmath>
#include <limits>

#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/UI/Canvas.h"
#include "ScriptApi/UI/CanvasScaler.h"
#include "Tests/ScriptApi/UI/UIGraphicFixture.h"

using namespace api::ui;
using Mode = CanvasScaler::ScaleMode;
using Match = CanvasScaler::ScreenMatchMode;
using Unit = CanvasScaler::Unit;

namespace
{
class CanvasScalerTest : public UIGraphicFixture
{
protected:
    void SetUp() override
    {
        UIGraphicFixture::SetUp();
        m_SavedDpi = GetScreenManager().GetDPI();
        m_Canvas = NewCanvas("Canvas");
        m_Scaler = Add<CanvasScaler>(m_Canvas->get_gameObject());
    }
    void TearDown() override
    {
        ScreenManagerIPhone::SetDeviceDPI(m_SavedDpi);
        UIGraphicFixture::TearDown();
    }
    static void SetScreen(int width, int height)
    {
        g_ViewInfo.screenWidth = width;
        g_ViewInfo.screenHeight = height;
    }
    UI::Canvas& Native() { return *static_cast<UI::Canvas*>(::Object::IDToPointerNoThreadCheck(m_Canvas->GetInstanceID())); }

    zx::Ref<api::Canvas> m_Canvas;
    zx::Ref<CanvasScaler> m_Scaler;
    float m_SavedDpi = 0;
};

TEST_F(CanvasScalerTest, ScreenSizePolicyFollowsTheMatchMode)
{
    SetScreen(1600, 900);
    m_Scaler->set_uiScaleMode(Mode::ScaleWithScreenSize);
    struct Case
    {
        Match match;
        float weight;
        float scale;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {Match::MatchWidthOrHeight, 0, 2},     {Match::MatchWidthOrHeight, 1, 1.5f},
        {Match::MatchWidthOrHeight, 0.5f, std::sqrt(3.0f)},
        {Match::MatchWidthOrHeight, 7, 1.5f},  {Match::MatchWidthOrHeight, -3, 2}, // the weight is clamped
        {Match::MatchWidthOrHeight, nan, 2},   {Match::Expand, 0, 1.5f},
        {Match::Shrink, 0, 2},                 {Match(9), 0, 0.0001f}, // scale 0, raised by the canvas
    };
    for (const Case& c : cases)
    {
        m_Scaler->set_screenMatchMode(c.match);
        m_Scaler->set_matchWidthOrHeight(c.weight);
        m_Scaler->Handle();
        EXPECT_NEAR(c.scale, m_Canvas->get_scaleFactor(), 1e-4f) << int(c.match) << " " << c.weight;
        EXPECT_FLOAT_EQ(100.0f, m_Canvas->get_referencePixelsPerUnit());
    }

    // The reference size gives 1, which was written last already: a value set elsewhere stays.
    m_Scaler->set_screenMatchMode(Match::MatchWidthOrHeight);
    m_Scaler->set_matchWidthOrHeight(0);
    SetScreen(800, 600);
    m_Scaler->Handle();
    EXPECT_FLOAT_EQ(1.0f, m_Canvas->get_scaleFactor());
    m_Canvas->set_scaleFactor(3.0f);
    m_Scaler->Handle();
    EXPECT_FLOAT_EQ(3.0f, m_Canvas->get_scaleFactor());

    // A reference resolution without width keeps the canvas's values.
    SetScreen(1600, 900);
    m_Scaler->set_referenceResolution(api::Vector2(0, 600));
    m_Scaler->Handle();
    EXPECT_FLOAT_EQ(3.0f, m_Canvas->get_scaleFactor());

    // An unknown scale mode runs no policy.
    m_Scaler->set_uiScaleMode(Mode(5));
    m_Scaler->Handle();
    EXPECT_FLOAT_EQ(3.0f, m_Canvas->get_scaleFactor());
    m_Scaler->set_uiScaleMode(Mode::ScaleWithScreenSize);

    // Disabling returns the canvas to the neutral values.
    m_Scaler->set_referenceResolution(api::Vector2(800, 600));
    m_Scaler->Handle();
    EXPECT_FLOAT_EQ(2.0f, m_Canvas->get_scaleFactor());
    m_Scaler->set_enabled(false);
    EXPECT_FLOAT_EQ(1.0f, m_Canvas->get_scaleFactor());
    EXPECT_FLOAT_EQ(100.0f, m_Canvas->get_referencePixelsPerUnit());
}

TEST_F(CanvasScalerTest, PhysicalSizePolicyUsesTheScreensDpiInTheChosenUnit)
{
    m_Scaler->set_uiScaleMode(Mode::ConstantPhysicalSize);
    struct Case
    {
        float dpi;
        Unit unit;
        float scale;
        float pixelsPerUnit;
    };
    const Case cases[] = {
        {326, Unit::Points, 326.0f / 72.0f, 75},     {0, Unit::Points, 96.0f / 72.0f, 75},
        {326, Unit::Inches, 326, 100.0f / 96.0f},    {326, Unit(9), 326, 100.0f / 96.0f}, // unknown: inches
        {254, Unit::Centimeters, 100, 100.0f * 2.54f / 96.0f},
    };
    for (const Case& c : cases)
    {
        ScreenManagerIPhone::SetDeviceDPI(c.dpi);
        m_Scaler->set_physicalUnit(c.unit);
        m_Scaler->Handle();
        EXPECT_NEAR(c.scale, m_Canvas->get_scaleFactor(), 1e-3f) << c.dpi << " " << int(c.unit);
        EXPECT_NEAR(c.pixelsPerUnit, m_Canvas->get_referencePixelsPerUnit(), 1e-3f) << c.dpi << " " << int(c.unit);
    }
    // Without a sprite density the canvas keeps its values.
    m_Scaler->set_defaultSpriteDPI(0);
    ScreenManagerIPhone::SetDeviceDPI(326);
    m_Scaler->set_physicalUnit(Unit::Points);
    m_Scaler->Handle();
    EXPECT_NEAR(254.0f / 2.54f, m_Canvas->get_scaleFactor(), 1e-3f);
}

TEST_F(CanvasScalerTest, WorldSpaceGetsTheDynamicDensityAndNestedCanvasesAreLeftAlone)
{
    m_Scaler->set_scaleFactor(2.5f);
    m_Scaler->Handle();
    EXPECT_FLOAT_EQ(2.5f, m_Canvas->get_scaleFactor());

    // A scaler on a nested canvas writes nothing.
    zx::Ref<api::GameObject> inner = NewRect("Inner", m_Canvas->get_gameObject())->get_gameObject();
    inner->AddComponent<api::Canvas>();
    zx::Ref<CanvasScaler> nested = Add<CanvasScaler>(inner);
    ASSERT_FALSE(inner->GetComponent<api::Canvas>()->get_isRootCanvas());
    nested->set_scaleFactor(7);
    nested->set_referencePixelsPerUnit(50);
    nested->Handle();
    // A nested canvas reads the root's values, and its own writes would go up to the root.
    EXPECT_FLOAT_EQ(2.5f, inner->GetComponent<api::Canvas>()->get_scaleFactor());
    EXPECT_FLOAT_EQ(2.5f, m_Canvas->get_scaleFactor());
    EXPECT_FLOAT_EQ(100.0f, m_Canvas->get_referencePixelsPerUnit());
    // Having written nothing, it puts nothing back when turned off.
    nested->set_enabled(false);
    EXPECT_FLOAT_EQ(2.5f, m_Canvas->get_scaleFactor());
    EXPECT_FLOAT_EQ(100.0f, m_Canvas->get_referencePixelsPerUnit());

    Native().SetRenderMode(UI::kRenderModeWorldSpace);
    m_Scaler->set_dynamicPixelsPerUnit(3);
    m_Scaler->set_uiScaleMode(Mode::ScaleWithScreenSize);
    m_Scaler->Handle();
    EXPECT_FLOAT_EQ(3.0f, m_Canvas->get_scaleFactor());
}
} // namespace
