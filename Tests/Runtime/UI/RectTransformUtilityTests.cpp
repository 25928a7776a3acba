// The native rect transform utility: hit tests with and without a camera, and pixel snapping under
// screen-space canvases.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/UI/RectTransformUtility.h"
#include "Tests/Runtime/UI/CanvasFixture.h"

namespace
{
class RectTransformUtilityTest : public CanvasFixture
{
};

TEST_F(RectTransformUtilityTest, HitTestsWithoutACameraUseTheWorldRectangle)
{
    UI::RectTransform* rect = MakeRect("Rect");  // 100 x 100 around the origin
    struct Case
    {
        Vector2f point;
        bool inside;
    };
    const Case cases[] = {{{0, 0}, true}, {{50, 0}, true}, {{50, 50}, true}, {{50.01f, 0}, false}, {{-60, 0}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, UI::PointInRectangle(c.point, rect, nullptr)) << c.point.x << "," << c.point.y;
    EXPECT_TRUE(UI::PointInRectangle(Vector2f(1e6f, 1e6f), nullptr, nullptr));

    // Turned 45 degrees about y: only x and y count, so the rectangle is 70.7 wide on screen.
    rect->SetLocalRotationSafe(AxisAngleToQuaternion(Vector3f(0, 1, 0), float(M_PI) / 4.0f));
    EXPECT_TRUE(UI::PointInRectangle(Vector2f(35, 0), rect, nullptr));
    EXPECT_FALSE(UI::PointInRectangle(Vector2f(36, 0), rect, nullptr));
}

TEST_F(RectTransformUtilityTest, HitTestsWithACameraFollowItsRay)
{
    GetRenderManager().SetWindowRect(Rectf(0, 0, 640, 960));
    Velto::GameObject* cameraObject = CreateGameObject("Camera", "Transform", "Camera", nullptr);
    cameraObject->GetTransform().SetPosition(Vector3f(0, 0, -100));
    auto* camera = static_cast<Camera*>(cameraObject->QueryComponentImplementation(kCameraClassID));
    UI::RectTransform* rect = MakeRect("Rect");
    EXPECT_TRUE(UI::PointInRectangle(Vector2f(320, 480), rect, camera));
    EXPECT_FALSE(UI::PointInRectangle(Vector2f(10, 10), rect, camera));
}

TEST_F(RectTransformUtilityTest, SnappingRoundsToThePixelGridOfScreenSpaceCanvasesOnly)
{
    g_ViewInfo.screenWidth = 320;
    UI::Canvas* canvas = MakeCanvas("Canvas", UI::kRenderModeScreenSpaceOverlay);
    ASSERT_EQ(-160.0f, canvas->GetRectTransform()->GetRect().x);
    UI::RectTransform* element = MakeRect("Element", canvas->GetRectTransform());
    const Vector2f snapped = UI::PixelAdjustPoint(Vector2f(10.3f, 4.6f), element, canvas);
    EXPECT_FLOAT_EQ(10.0f, snapped.x);
    EXPECT_FLOAT_EQ(5.0f, snapped.y);
    element->SetSizeDelta(Vector2f(10.4f, 20.2f));
    const Rectf rect = UI::PixelAdjustRect(element, canvas);
    EXPECT_FLOAT_EQ(-5.0f, rect.x);
    EXPECT_FLOAT_EQ(10.0f, rect.width);

    // Off: a world-space canvas, no canvas, a canvas without a rect transform, no rect transform at all.
    UI::Canvas* world = MakeCanvas("World", UI::kRenderModeWorldSpace);
    UI::RectTransform* inWorld = MakeRect("InWorld", world->GetRectTransform());
    inWorld->SetSizeDelta(Vector2f(10.4f, 20.2f));
    EXPECT_EQ(inWorld->GetRect(), UI::PixelAdjustRect(inWorld, world));
    EXPECT_EQ(Vector2f(10.3f, 4.6f), UI::PixelAdjustPoint(Vector2f(10.3f, 4.6f), element, nullptr));
    Velto::GameObject* plain = MakeGameObject("Plain");
    UI::Canvas* withoutRect = AddComponent<UI::Canvas>(plain);
    withoutRect->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    EXPECT_EQ(Vector2f(10.3f, 4.6f), UI::PixelAdjustPoint(Vector2f(10.3f, 4.6f), element, withoutRect));
    EXPECT_EQ(Rectf(0, 0, 0, 0), UI::PixelAdjustRect(nullptr, canvas));

    // An element flattened to no width has no way back from the canvas: the return trip's divide meets a zero
    // w and gives the origin, never NaN.
    element->SetLocalScale(Vector3f(0, 1, 1));
    const Vector2f flat = UI::PixelAdjustPoint(Vector2f(10.3f, 4.6f), element, canvas);
    EXPECT_EQ(Vector2f(0, 0), flat);
    EXPECT_EQ(Rectf(0, 0, 0, 0), UI::PixelAdjustRect(element, canvas));
}

TEST(RectTransformUtilityGeometry, SegmentDistancesClampToTheEnds)
{
    const Vector3f a(0, 0, 0), b(10, 0, 0);
    EXPECT_FLOAT_EQ(3.0f, UI::DistancePointToLineSegment(Vector3f(5, 3, 0), a, b));
    EXPECT_FLOAT_EQ(5.0f, UI::DistancePointToLineSegment(Vector3f(-3, 4, 0), a, b));
    EXPECT_FLOAT_EQ(5.0f, UI::DistancePointToLineSegment(Vector3f(13, 4, 0), a, b));
    EXPECT_FLOAT_EQ(5.0f, UI::DistancePointToLineSegment(Vector3f(3, 4, 0), a, a));
}
} // namespace
