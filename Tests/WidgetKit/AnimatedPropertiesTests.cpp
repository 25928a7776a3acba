// The animated-property components copy their fields through the widget and panel setters each late
// update; the snapshot point tags its object for the editor alone.
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/BaseClasses/Tags.h"
#include "Tests/WidgetKit/KitDrawFixture.h"
#include "WidgetKit/Widgets/AnimatedProperties.h"
#include "WidgetKit/Widgets/UIPanel.h"
#include "WidgetKit/Widgets/UIWidget.h"

namespace
{
class AnimatedPropertiesTest : public KitDrawFixture
{
};

TEST_F(AnimatedPropertiesTest, AnimatedWidgetRoundsThroughTheSetters)
{
    struct Case
    {
        float width, height;
        int expectedWidth, expectedHeight;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The defaults of 1 meet the widget minimum of 2 (applied at once on enabling); halves go away from zero;
    // NaN leaves the size as it was.
    const Case cases[] = {{1, 1, 2, 2}, {10.5f, 20.4f, 11, 20}, {nan, 33.5f, 2, 34}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        zx::Ref<api::GameObject> go = NewObject("Animated Widget");
        zx::Ref<kit::UIWidget> widget = go->AddComponent<kit::UIWidget>();
        zx::Ref<kit::AnimatedWidget> animated = go->AddComponent<kit::AnimatedWidget>();
        if (c.width != 1 || c.height != 1)
        {
            animated->width = c.width;
            animated->height = c.height;
        }
        Step();
        EXPECT_EQ(c.expectedWidth, widget->get_width());
        EXPECT_EQ(c.expectedHeight, widget->get_height());
    }
}

TEST_F(AnimatedPropertiesTest, AlphaReachesWidgetAndPanelAndColorTheWidget)
{
    zx::Ref<api::GameObject> go = NewObject("Both");
    zx::Ref<kit::UIPanel> panel = go->AddComponent<kit::UIPanel>();
    zx::Ref<kit::UIWidget> widget = go->AddComponent<kit::UIWidget>();
    zx::Ref<kit::AnimatedAlpha> alpha = go->AddComponent<kit::AnimatedAlpha>();
    // Applied at once on enabling, then every frame.
    EXPECT_FLOAT_EQ(1.0f, panel->get_alpha());
    for (float value : {0.25f, 0.75f})
    {
        alpha->alpha = value;
        Step();
        EXPECT_FLOAT_EQ(value, widget->get_alpha());
        EXPECT_FLOAT_EQ(value, panel->get_alpha());
    }

    zx::Ref<kit::AnimatedColor> color = go->AddComponent<kit::AnimatedColor>();
    EXPECT_EQ(api::Color(1, 1, 1, 1), widget->get_color());
    color->color = api::Color(0.5f, 0.25f, 1.0f, 0.5f);
    Step();
    EXPECT_EQ(api::Color(0.5f, 0.25f, 1.0f, 0.5f), widget->get_color());

    // Alone, alpha has nothing to drive and nothing fails.
    zx::Ref<kit::AnimatedAlpha> lone = NewObject("Lone")->AddComponent<kit::AnimatedAlpha>();
    lone->alpha = 0.5f;
    Step();
}

TEST_F(AnimatedPropertiesTest, SnapshotPointTagsItsObjectEditorOnly)
{
    // The engine's built-in tag names, as a player has them.
    RegisterDefaultTagsAndLayerMasks();
    zx::Ref<api::GameObject> go = NewObject("Snapshot");
    ASSERT_EQ("Untagged", zx::ToUtf8(go->get_tag()));
    zx::Ref<kit::UISnapshotPoint> point = go->AddComponent<kit::UISnapshotPoint>();
    EXPECT_TRUE(point->isOrthographic);
    EXPECT_EQ(35, point->fieldOfView);
    Step();
    EXPECT_EQ("EditorOnly", zx::ToUtf8(go->get_tag()));
}
} // namespace
