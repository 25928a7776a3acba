// Where a script's `tap object` and `locate` aim at a rect transform: the centre of its rectangle as its
// canvas shows it, for a rectangle turned out of the canvas's plane, in each render mode.
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Tests/Runtime/UI/CanvasFixture.h"
#include "Tools/Player/PlayerObjects.h"

namespace
{
class CanvasScreenCentreTest : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        // One world unit a pixel: the origin at the middle of the 640 x 960 screen.
        GetRenderManager().SetWindowRect(Rectf(0, 0, 640, 960));
        Velto::GameObject* object = CreateGameObject("Camera", "Transform", "Camera", nullptr);
        object->GetTransform().SetPosition(Vector3f(0, 0, -100));
        m_Camera = static_cast<Camera*>(object->QueryComponentImplementation(kCameraClassID));
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(480);
        m_Camera->SetFar(1000);
    }

    // A 100 x 60 rectangle with its pivot at its lower left corner at (100, 50, z), turned 60 degrees about x,
    // which lifts its far edge 52 units toward +z: its centre lies at (150, 65, z + 26).
    UI::RectTransform* TiltedRect(UI::Canvas& canvas, float z = 0)
    {
        UI::RectTransform* rect = MakeRect("Tilted", canvas.GetRectTransform());
        rect->SetPivot(Vector2f(0, 0));
        rect->SetSizeDelta(Vector2f(100, 60));
        rect->SetPosition(Vector3f(100, 50, z));
        rect->SetLocalRotationSafe(AxisAngleToQuaternion(Vector3f(1, 0, 0), float(M_PI) / 3.0f));
        return rect;
    }

    Camera* m_Camera = nullptr;
};

TEST_F(CanvasScreenCentreTest, ATiltedRectIsAimedAtItsCentreInEachRenderMode)
{
    struct Case
    {
        const char* name;
        int mode;
        bool canvasCamera;
        float x, y;
    };
    // An overlay canvas (and a camera canvas without its camera) is in screen pixels already; through the
    // camera the centre moves by half the screen.
    const Case cases[] = {
        {"overlay", UI::kRenderModeScreenSpaceOverlay, false, 150, 65},
        {"camera canvas", UI::kRenderModeScreenSpaceCamera, true, 470, 545},
        {"camera canvas without its camera", UI::kRenderModeScreenSpaceCamera, false, 150, 65},
        {"world canvas with its event camera", UI::kRenderModeWorldSpace, true, 470, 545},
        {"world canvas seen by the scene's camera", UI::kRenderModeWorldSpace, false, 470, 545},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UI::Canvas* canvas = MakeCanvas(c.name, c.mode);
        canvas->SetCamera(c.canvasCamera ? m_Camera : nullptr);
        UI::RectTransform* rect = TiltedRect(*canvas);
        Vector3f screen(-1, -1, -1);
        bool projects = false;
        EXPECT_EQ(CanvasScreenCentre(*rect, *canvas, screen, projects), nullptr);
        EXPECT_TRUE(projects);
        EXPECT_NEAR(screen.x, c.x, 0.01f);
        EXPECT_NEAR(screen.y, c.y, 0.01f);
    }
}

// A world canvas without a camera of its own is seen by the enabled camera of the highest depth that draws
// its layer.
TEST_F(CanvasScreenCentreTest, AWorldCanvasIsSeenByTheDeepestCameraThatDrawsIt)
{
    Velto::GameObject* object = CreateGameObject("Right", "Transform", "Camera", nullptr);
    object->GetTransform().SetPosition(Vector3f(100, 0, -100));
    auto* right = static_cast<Camera*>(object->QueryComponentImplementation(kCameraClassID));
    right->SetOrthographic(true);
    right->SetOrthographicSize(480);
    right->SetFar(1000);
    UI::Canvas* world = MakeCanvas("World", UI::kRenderModeWorldSpace);
    UI::RectTransform* rect = TiltedRect(*world);
    struct Case
    {
        const char* name;
        float rightDepth;
        uint32_t rightMask;
        bool rightEnabled;
        float x;
    };
    const Case cases[] = {
        {"the deeper camera, 100 to the right", 1, ~0u, true, 370},
        {"the deeper camera drawing other layers", 1, 0, true, 470},
        {"the deeper camera off", 1, ~0u, false, 470},
        {"the shallower camera", -1, ~0u, true, 470},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        right->SetDepth(c.rightDepth);
        right->SetCullingMask(c.rightMask);
        right->SetEnabled(c.rightEnabled);
        Vector3f screen;
        bool projects = false;
        EXPECT_EQ(CanvasScreenCentre(*rect, *world, screen, projects), nullptr);
        EXPECT_NEAR(screen.x, c.x, 0.01f);
        EXPECT_NEAR(screen.y, 545, 0.01f);
    }
}

TEST_F(CanvasScreenCentreTest, ARectTheCameraCannotProjectOrOnAWorldCanvasNoCameraDrawsIsNotAimedAt)
{
    // Seen in perspective, a corner in the camera's own plane has no place on the screen.
    m_Camera->SetOrthographic(false);
    UI::Canvas* canvas = MakeCanvas("Camera", UI::kRenderModeScreenSpaceCamera);
    canvas->SetCamera(m_Camera);
    UI::RectTransform* edgeOn = TiltedRect(*canvas, -100);
    Vector3f screen;
    bool projects = true;
    EXPECT_EQ(CanvasScreenCentre(*edgeOn, *canvas, screen, projects), nullptr);
    EXPECT_FALSE(projects);
    // Nor has one behind the camera, which would land mirrored across the view.
    UI::RectTransform* behind = TiltedRect(*canvas, -400);
    projects = true;
    EXPECT_EQ(CanvasScreenCentre(*behind, *canvas, screen, projects), nullptr);
    EXPECT_FALSE(projects);

    // The scene's only camera draws none of the canvas's layer; then it is switched off.
    UI::Canvas* world = MakeCanvas("World", UI::kRenderModeWorldSpace);
    UI::RectTransform* rect = TiltedRect(*world);
    m_Camera->SetCullingMask(0);
    EXPECT_STREQ(CanvasScreenCentre(*rect, *world, screen, projects), "no camera draws its canvas");
    m_Camera->SetCullingMask(~0u);
    m_Camera->SetEnabled(false);
    EXPECT_STREQ(CanvasScreenCentre(*rect, *world, screen, projects), "no camera draws its canvas");
}
} // namespace
