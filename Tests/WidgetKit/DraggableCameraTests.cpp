// Draggable cameras: the ignored first drag, forwarding from the colliders it sees, keeping the view over the
// widgets under the root (inside, smaller than the view, stopped with Momentum), wheel momentum and the
// missing root.
#include <gtest/gtest.h>

#include <cmath>

#include "Tests/Support/LogCapture.h"
#include "Tests/WidgetKit/KitControlFixture.h"
#include "WidgetKit/Interaction/UIDraggableCamera.h"
#include "WidgetKit/Tweens/SpringPosition.h"

namespace
{
using kit::UIDragCamera;
using kit::UIDraggableCamera;
using Effect = kit::UIDragObject::DragEffect;

class DraggableCameraTest : public KitControlFixture
{
protected:
    // The fixture camera (1136 x 640 world units in view, centred on it) made draggable over the widgets under
    // "Bounds Root": one w x h widget at the origin.
    zx::Ref<UIDraggableCamera> NewDraggable(int w, int h, Effect effect = Effect::MomentumAndSpring)
    {
        zx::Ref<api::GameObject> root = NewObject("Bounds Root", m_Panel->get_gameObject());
        m_Widget = NewWidget("Area", 0.0f, 0.0f, w, h, root);
        zx::Ref<UIDraggableCamera> cam = m_Cam->get_gameObject()->AddComponent<UIDraggableCamera>();
        cam->rootForBounds = root->get_transform();
        cam->dragEffect = effect;
        cam->Start();
        return cam;
    }
    float CamX() { return m_Cam->get_transform()->get_position().x; }
    void SetCamX(float x) { m_Cam->get_transform()->set_position(api::Vector3(x, 0.0f, -100.0f)); }

    zx::Ref<kit::UIWidget> m_Widget;
};

TEST_F(DraggableCameraTest, TheFirstDragOfEachPressMovesNothing)
{
    zx::Ref<UIDraggableCamera> cam = NewDraggable(4000, 4000);
    // Events reach it through a collider's forwarding component, which finds it among its parents.
    zx::Ref<UIDragCamera> forward = NewObject("Handle", m_Cam->get_gameObject())->AddComponent<UIDragCamera>();
    ASSERT_EQ(cam.Get(), forward->draggableCamera.Get());
    for (int press = 0; press < 2; ++press)
    {
        const float before = CamX();
        PointerDown(0.0f, 0.0f);
        forward->OnPress(true);
        forward->OnDrag(api::Vector2(-10.0f, 0.0f));
        EXPECT_FLOAT_EQ(before, CamX()) << press;
        forward->OnDrag(api::Vector2(-10.0f, 0.0f));
        EXPECT_FLOAT_EQ(before + 10.0f, CamX()) << "against the finger; press " << press;
        EXPECT_EQ(kit::UICamera::ClickNotification::BasedOnDelta, m_Pointer->clickNotification);
        forward->OnPress(false);
    }
}

TEST_F(DraggableCameraTest, ConstrainingKeepsTheWidgetsOverTheView)
{
    // A view inside the widgets is never moved.
    zx::Ref<UIDraggableCamera> cam = NewDraggable(2000, 1000);
    PointerDown(0.0f, 0.0f);
    cam->Press(true);
    SetCamX(100.0f);
    EXPECT_FALSE(cam->ConstrainToBounds(true));
    EXPECT_FLOAT_EQ(100.0f, CamX());

    // Widgets narrower than the view only have to stay in sight: the camera pans freely until an edge of them
    // would leave the view.
    m_Widget->set_width(400);
    m_Widget->set_height(400);
    cam->Press(true);
    struct Case
    {
        float x, expected;
    };
    for (const Case& c : {Case{300.0f, 300.0f}, Case{400.0f, 368.0f}, Case{-400.0f, -368.0f}, Case{0.0f, 0.0f}})
    {
        SetCamX(c.x);
        EXPECT_EQ(c.x != c.expected, cam->ConstrainToBounds(true)) << c.x;
        EXPECT_FLOAT_EQ(c.expected, CamX()) << c.x;
    }
    // Released with the spring effect, the camera springs back instead.
    SetCamX(500.0f);
    cam->Press(false);
    zx::Ref<kit::SpringPosition> sp = m_Cam->get_gameObject()->GetComponent<kit::SpringPosition>();
    ASSERT_TRUE(sp);
    EXPECT_TRUE(sp->worldSpace);
    EXPECT_TRUE(sp->ignoreTimeScale);
    EXPECT_FLOAT_EQ(368.0f, sp->target.x);
}

TEST_F(DraggableCameraTest, WithMomentumADragPastTheBoundsStopsAtOnce)
{
    zx::Ref<UIDraggableCamera> cam = NewDraggable(2000, 640, Effect::Momentum);
    cam->smoothDragStart = false;
    PointerDown(0.0f, 0.0f);
    cam->Press(true);
    cam->Drag(api::Vector2(-300.0f, 0.0f));
    EXPECT_FLOAT_EQ(300.0f, CamX());
    EXPECT_GT(cam->get_currentMomentum().x, 0.0f);
    cam->Drag(api::Vector2(-300.0f, 0.0f));
    EXPECT_FLOAT_EQ(432.0f, CamX()) << "the view's right edge on the widgets' right edge";
    EXPECT_EQ(0.0f, cam->get_currentMomentum().get_magnitude());
}

TEST_F(DraggableCameraTest, AWheelScrollBecomesMomentumOnTheNextFrame)
{
    zx::Ref<UIDraggableCamera> cam = NewDraggable(40000, 40000);
    cam->scale = api::Vector2(1.0f, 0.5f);
    cam->scrollWheelFactor = 0.5f;
    cam->Scroll(1.0f);
    Frames(1, 0.016f);
    // Scale × 10 added, then dampened over the frame's 16 milliseconds.
    const float kept = std::pow(0.991f, 16.0f);
    EXPECT_NEAR(10.0f * kept, cam->get_currentMomentum().x, 1e-3f);
    EXPECT_NEAR(5.0f * kept, cam->get_currentMomentum().y, 1e-3f);
    EXPECT_GT(CamX(), 0.0f);
    const float first = cam->get_currentMomentum().x;
    Frames(1, 0.016f);
    const float added = cam->get_currentMomentum().x / kept - first;
    EXPECT_GT(added, 0.0f);
    EXPECT_LT(added, 10.0f) << "the pending scroll springs back towards 0";

    // A scroll the other way discards what is pending.
    cam->Scroll(1.0f);
    cam->Scroll(-1.0f);
    const float before = cam->get_currentMomentum().x;
    Frames(1, 0.0f);
    EXPECT_NEAR(before - 10.0f, cam->get_currentMomentum().x, 1e-3f);
}

TEST_F(DraggableCameraTest, WithoutARootForBoundsItReportsItsPathAndSwitchesOff)
{
    zx::Ref<api::GameObject> rig = NewObject("Rig");
    m_Cam->get_transform()->set_parent(rig->get_transform());
    zx::Ref<UIDraggableCamera> cam = m_Cam->get_gameObject()->AddComponent<UIDraggableCamera>();
    LogCapture cap;
    cam->Start();
    EXPECT_EQ(1u, cap.CountContaining("Rig\\Camera needs the 'Root For Bounds' parameter to be set")) << cap.All();
    EXPECT_FALSE(cam->get_enabled());
    PointerDown(0.0f, 0.0f);
    cam->Press(true);
    EXPECT_FALSE(cam->ConstrainToBounds(true));
}
} // namespace
