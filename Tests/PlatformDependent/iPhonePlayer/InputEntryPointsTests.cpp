// The shell's input entry points reach the touch table, the input manager and the sensors.
#include <gtest/gtest.h>

#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/Sensors.h"
#include "Runtime/Input/TouchTable.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

namespace
{
class ViewHost : public IVeltoHost
{
public:
    const UIViewRecord* GetGLView() override { return &glView; }
    void UpdateJoystickData() override { ++polls; }
    UIViewRecord glView;
    int polls = 0;
};

class InputEntryPointsTest : public ObjectModelFixture
{
protected:
    // The host's view is 320 by 480 and the screen 640 by 960, so view positions double on their
    // way to the touch table. The manager, host and sizes are in place before InputInit runs.
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        m_Input = Create<InputManager>();
        SetManagerPtrInContext(kInputManager, m_Input);
        m_Host.glView.boundsWidth = 320.0f;
        m_Host.glView.boundsHeight = 480.0f;
        SetVeltoHost(&m_Host);
        iphone::SetScreenSizeOverride(640, 960);
        InputInit();
    }
    void TearDown() override
    {
        InputShutdown();
        // Touch processing is registered under the view's address, and m_Banner dies with the
        // fixture; an entry left behind would point at a dead view.
        VeltoDropViewTouchProcessing(&m_Banner);
        iphone::SetScreenSizeOverride(0, 0);
        SetVeltoHost(nullptr);
        // The context lets go of the manager before it is destroyed, so it does not hold a
        // dangling pointer.
        SetManagerPtrInContext(kInputManager, nullptr);
        DestroySingleObject(m_Input);
        ObjectModelFixture::TearDown();
    }
    void Begin(const UIViewRecord* view, float x, float y)
    {
        UITouchRecord touch;
        // The address of m_Finger serves as the touch's identity; its value is not used.
        touch.identity = &m_Finger;
        touch.view = view;
        // Previous and current positions are equal, so the touch begins without movement.
        touch.x = touch.previousX = touch.glX = touch.glPreviousX = x;
        touch.y = touch.previousY = touch.glY = touch.glPreviousY = y;
        UITouchSet set{&touch, 1};
        VeltoSendTouchesBegin(&set, &set);
    }

    InputManager* m_Input = nullptr;
    ViewHost m_Host;
    UIViewRecord m_Banner;
    char m_Finger = 0;
};

TEST_F(InputEntryPointsTest, TouchesOnAnEngineSpaceViewAreMeasuredInTheHostsView)
{
    VeltoSetViewTouchProcessing(&m_Banner, 1);
    Begin(&m_Banner, 160, 240);
    InputProcess();
    Touch touch{};
    ASSERT_TRUE(GetTouch(0, touch));
    // 160 * 640 / 320 = 320 and 240 * 960 / 480 = 480. The banner has no bounds of its own set, so
    // the scale comes from the host's view. 240 is half the height, so the result is the same
    // whichever way y runs.
    EXPECT_FLOAT_EQ(320.0f, touch.position.x);
    EXPECT_FLOAT_EQ(480.0f, touch.position.y);
    EXPECT_EQ(1, m_Host.polls);
}

TEST_F(InputEntryPointsTest, AnIgnoredViewsTouchNeverArrives)
{
    VeltoSetViewTouchProcessing(&m_Banner, 0);
    Begin(&m_Banner, 10, 10);
    InputProcess();
    EXPECT_EQ(0u, GetTouchCount());
}

TEST_F(InputEntryPointsTest, KeysByNameAndOutOfRangeCodes)
{
    EXPECT_EQ(32, VeltoStringToKey("space"));
    // Joystick 1's buttons start 20 above 330, so button 3 is 353.
    EXPECT_EQ(330 + 20 + 3, VeltoStringToKey("joystick 1 button 3"));
    // An unknown name and a null one both give 0, so callers need no separate null check.
    EXPECT_EQ(0, VeltoStringToKey("no such key"));
    EXPECT_EQ(0, VeltoStringToKey(nullptr));
    VeltoSetKeyState(VeltoStringToKey("space"), 1);
    // 570 and -1 lie outside the key table and must be dropped without disturbing the space key
    // set just before.
    VeltoSetKeyState(570, 1);
    VeltoSetKeyState(-1, 1);
    EXPECT_TRUE(m_Input->GetKeyDown(32));
    VeltoSetJoystickPosition(1, 0, 0.5f);
    EXPECT_FLOAT_EQ(0.5f, m_Input->GetJoystickPosition(1, 0));
}

TEST_F(InputEntryPointsTest, SensorsReachTheirStores)
{
    VeltoSensorsSetAttitude(0, 0, 0, 1, 0);
    // The fourth argument lands in the third component, so the first argument is not part of the
    // attitude.
    EXPECT_FLOAT_EQ(1.0f, GetDeviceMotion().attitude[2]);
    VeltoSetLastLocation(1.0e9, 52.5f, 13.4f, 30, 5, 10);
    EXPECT_FLOAT_EQ(13.4f, GetLastLocation().longitude);
    VeltoDidAccelerate(0, -1, 0, 0.0);
    EXPECT_EQ(1u, iphone::GetAccelerations().size());
    // TearDown does not touch the motion store, so the test puts back an unrotated attitude for
    // those that follow.
    VeltoSensorsSetAttitude(0, 0, 0, 0, 1);
}
}  // namespace
