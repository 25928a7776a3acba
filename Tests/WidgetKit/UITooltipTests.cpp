// The tooltip: visibility from Show, the fade's steps on unscaled time, placement that keeps the window on
// screen, and the registration of the latest tooltip.
#include <gtest/gtest.h>

#include <cmath>

#include "Tests/WidgetKit/KitTriggerFixture.h"
#include "WidgetKit/Interaction/UICamera.h"
#include "WidgetKit/Interaction/UITooltip.h"
#include "WidgetKit/Widgets/UILabel.h"
#include "WidgetKit/Widgets/UISprite.h"

namespace
{
using kit::UITooltip;

// The tooltip's run-time state opened to the tests.
class PeekTooltip : public UITooltip
{
public:
    float Current() const { return mCurrent; }
    float Target() const { return mTarget; }
    api::Vector3 Size() const { return mSize; }
    api::Vector3 Pos() const { return mPos; }
};

class UITooltipTest : public KitTriggerFixture
{
protected:
    void SetUp() override
    {
        KitTriggerFixture::SetUp();
        kittest::RegisterKitTestClass<PeekTooltip, UITooltip>("PeekTooltip");
        m_Hovered = NewObject("Hovered");
        kit::UICamera::hoveredObject = m_Hovered;
    }
    void TearDown() override
    {
        m_Hovered = nullptr;
        KitTriggerFixture::TearDown();
    }
    // A tooltip under the panel: a label 10 right of and 8 below the window's corner, over a background
    // sprite; without a font the text prints at no size, so the window is the label's margins, 20 x 16.
    zx::Ref<PeekTooltip> NewTooltip(const char* name = "Tooltip")
    {
        zx::Ref<api::GameObject> go = NewObject(name, m_Panel->get_gameObject());
        go->SetActive(false);
        zx::Ref<PeekTooltip> tip = go->AddComponent<PeekTooltip>();
        tip->background = NewObject("Background", go)->AddComponent<kit::UISprite>();
        tip->text = NewObject("Label", go)->AddComponent<kit::UILabel>();
        tip->text->get_transform()->set_localPosition(api::Vector3(10, -8, 0));
        go->SetActive(true);
        return tip;
    }
    void Pointer(float x, float y) { m_Input->SetMousePosition(Vector2f(x, y)); }

    zx::Ref<api::GameObject> m_Hovered;
};

TEST_F(UITooltipTest, ShowMakesItVisibleAtOnceAndTheFadeCoversASixthOfTheWayPerFrame)
{
    zx::Ref<PeekTooltip> tip = NewTooltip();
    tip->uiCamera = m_Cam;
    tip->text->set_color(api::Color(0.2f, 0.4f, 0.6f, 1.0f));
    Frames(1, 1.0f / 60.0f);
    EXPECT_EQ(0.0f, tip->text->get_alpha()) << "it starts invisible";
    EXPECT_FLOAT_EQ(0.4f, tip->text->get_color().g) << "the fade keeps the colour";
    EXPECT_FALSE(UITooltip::get_isVisible());
    Pointer(500, 300);
    UITooltip::Show(zx::Str("Hello"));
    EXPECT_TRUE(UITooltip::get_isVisible()) << "visible from Show, before the fade";
    EXPECT_EQ("Hello", zx::ToUtf8(tip->text->get_text()));

    float expected = 0.0f;
    int frames = 0;
    while (tip->Current() < 1.0f && frames < 100)
    {
        Frames(1, 1.0f / 60.0f);
        ++frames;
        expected += (1.0f - expected) / 6.0f;
        if (std::fabs(expected - 1.0f) < 0.001f)
            expected = 1.0f;
        ASSERT_NEAR(expected, tip->Current(), 1e-4f) << frames;
        EXPECT_NEAR(expected * expected, tip->text->get_alpha(), 1e-4f) << frames;
        EXPECT_NEAR(expected * expected, tip->background->get_alpha(), 1e-4f) << frames;
    }
    // (5/6)^n drops below 0.001 after 38 frames: the 38th snaps.
    EXPECT_EQ(38, frames);
    EXPECT_EQ(1.0f, tip->Current());
    EXPECT_EQ(api::Vector3(1, 1, 1), tip->get_transform()->get_localScale());

    // The pointer leaves the object it was shown for: fade out.
    kit::UICamera::hoveredObject = nullptr;
    Frames(1, 1.0f / 60.0f);
    EXPECT_FALSE(UITooltip::get_isVisible());
    EXPECT_NEAR(5.0f / 6.0f, tip->Current(), 1e-4f);
    // Hide and an empty text hide too.
    kit::UICamera::hoveredObject = m_Hovered;
    UITooltip::Show(zx::Str("Again"));
    UITooltip::Hide();
    EXPECT_FALSE(UITooltip::get_isVisible());
    UITooltip::Show(zx::Str("Again"));
    UITooltip::Show(zx::Str(""));
    EXPECT_FALSE(UITooltip::get_isVisible());
}

TEST_F(UITooltipTest, APointerAtTheRightOrBottomEdgeKeepsTheWindowOnScreen)
{
    zx::Ref<PeekTooltip> tip = NewTooltip();
    tip->uiCamera = m_Cam;
    tip->scalingTransitions = false;
    Frames(1);
    struct Case
    {
        float x, y;
        float left, top;
    };
    // The fixture camera shows one unit per pixel with the screen's centre at the origin (1136 x 640).
    const Case cases[] = {{1136, 300, 568 - 20, -20}, {1200, 700, 568 - 20, 320}, {400, 0, -168, -320 + 16}, {-50, -50, -568, -320 + 16}};
    for (const Case& c : cases)
    {
        Pointer(c.x, c.y);
        UITooltip::Show(zx::Str("Edge"));
        const api::Vector3 at = tip->get_transform()->get_localPosition();
        EXPECT_FLOAT_EQ(c.left, at.x) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(c.top, at.y) << c.x << ", " << c.y;
        EXPECT_LE(at.x + tip->Size().x, 568.0f);
        EXPECT_GE(at.y - tip->Size().y, -320.0f);
    }
    EXPECT_EQ(20, tip->background->get_width());
    EXPECT_EQ(16, tip->background->get_height());
}

TEST_F(UITooltipTest, WithoutACameraThePositionIsClampedInScreenPixelsAroundTheCentre)
{
    zx::Ref<PeekTooltip> tip = NewTooltip();
    Frames(1);
    tip->uiCamera = nullptr;
    Pointer(1130, 5);
    UITooltip::Show(zx::Str("Edge"));
    EXPECT_FLOAT_EQ(1136 - 20 - 568, tip->Pos().x);
    EXPECT_FLOAT_EQ(16 - 320, tip->Pos().y);
    // The growing transition starts 1.5 times as large, a quarter of the size to the left and up.
    Frames(1, 1.0f / 60.0f);
    const float c = tip->Current();
    EXPECT_NEAR(1.5f - c * 0.5f, tip->get_transform()->get_localScale().x, 1e-5f);
    EXPECT_NEAR(tip->Pos().x - 5.0f * (1.0f - c), tip->get_transform()->get_localPosition().x, 1e-4f);
    EXPECT_NEAR(tip->Pos().y + 4.0f * (1.0f - c), tip->get_transform()->get_localPosition().y, 1e-4f);
}

TEST_F(UITooltipTest, TheLatestTooltipTakesOverAndDestroyingEitherClearsTheRegistration)
{
    for (int destroyFirst = 0; destroyFirst < 2; ++destroyFirst)
    {
        zx::Ref<PeekTooltip> first = NewTooltip("First");
        zx::Ref<PeekTooltip> second = NewTooltip("Second");
        Frames(1);
        UITooltip::Show(zx::Str("Which"));
        EXPECT_EQ(1.0f, second->Target());
        EXPECT_EQ(0.0f, first->Target());
        api::Object::DestroyImmediate(zx::Ref<api::Object>((destroyFirst ? first : second)->get_gameObject().Get()));
        UITooltip::Show(zx::Str("Nobody"));
        EXPECT_FALSE(UITooltip::get_isVisible()) << destroyFirst;
        api::Object::DestroyImmediate(zx::Ref<api::Object>((destroyFirst ? second : first)->get_gameObject().Get()));
    }
    // With no tooltip at all, Show and Hide do nothing.
    UITooltip::Show(zx::Str("Nobody"));
    UITooltip::Hide();
    EXPECT_FALSE(UITooltip::get_isVisible());
}
} // namespace
