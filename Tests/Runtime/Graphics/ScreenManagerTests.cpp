// Tests for the screen manager: resolution and orientation rules, view hooks, pending requests, timeout.
#include <gtest/gtest.h>

#include <utility>

#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Tests/Support/LogCapture.h"

namespace
{
int s_OrientationNotifications = 0;

// A shell that counts the auto-rotation notifications.
struct OrientationCountingHost : IVeltoHost
{
    void NotifyAutoOrientationChange() override { ++s_OrientationNotifications; }
};

class ScreenManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_ViewInfo = ViewInfo();
        InitScreenManager();
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        g_ViewInfo = ViewInfo();
        SetVeltoHost(nullptr);
        ScreenManagerIPhone().SetScreenTimeout(15);
    }
    ScreenManager& Screen() { return GetScreenManager(); }
};

// Records what reaches the immediate resolution change.
class RecordingScreen : public ScreenManager
{
public:
    int m_Calls = 0;
    bool m_LastFullScreen = false;
    int m_LastWidth = 0, m_LastHeight = 0;
    bool SetResolutionImmediate(int width, int height, bool fullScreen, int) override
    {
        ++m_Calls;
        m_LastFullScreen = fullScreen;
        m_LastWidth = width;
        m_LastHeight = height;
        return true;
    }
    void SetFullScreenField(bool fullScreen) { m_IsFullScreen = fullScreen; }
};
} // namespace

TEST_F(ScreenManagerTest, APhoneScreenAlwaysShowsAnUnlockedCursorAndIsFocusedAndSingle)
{
    // A phone has no cursor to hide or lock, one display, no layering limit and never loses focus; the
    // setters change none of it.
    for (const bool set : {false, true})
    {
        Screen().SetShowCursor(set);
        Screen().SetLockCursor(set);
        Screen().SetAllowLayeredRendering(set);
        Screen().SetIsFocused(set);
        EXPECT_TRUE(Screen().GetShowCursor()) << set;
        EXPECT_FALSE(Screen().GetLockCursor()) << set;
        EXPECT_TRUE(Screen().GetAllowLayeredRendering()) << set;
        EXPECT_TRUE(Screen().GetIsFocused()) << set;
    }
    // Cursor lock is allowed until a script forbids it.
    EXPECT_TRUE(Screen().GetAllowCursorLock());
    Screen().SetAllowCursorLock(false);
    EXPECT_FALSE(Screen().GetAllowCursorLock());
    Screen().SetAllowCursorLock(true);
    EXPECT_TRUE(Screen().GetAllowCursorLock());
    EXPECT_TRUE(Screen().GetResolutions().empty());
    EXPECT_FALSE(Screen().IsStereoscopic());
    EXPECT_FALSE(Screen().IsMultiDisplayEnabled());
}

TEST_F(ScreenManagerTest, RenderingSizeIsTurnedToFitTheOrientation)
{
    struct Case
    {
        int requestedOrientation;
        int screenOrientation;
        int width, height;
        int expectWidth, expectHeight;
    };
    const Case cases[] = {
        {kPortrait, kPortrait, 1136, 640, 640, 1136},
        {kLandscapeLeft, kPortrait, 640, 1136, 1136, 640},
        {kLandscapeRight, kPortrait, 1136, 640, 1136, 640},
        {kAutoRotation, kLandscapeLeft, 640, 1136, 1136, 640},
        {kPortrait, kPortrait, 0, 640, 0, 640},
        {kPortrait, kPortrait, 1136, -1, 1136, -1},
    };
    for (const Case& c : cases)
    {
        g_ViewInfo.screenOrientation = static_cast<ScreenOrientation>(c.screenOrientation);
        Screen().RequestOrientation(c.requestedOrientation);
        Screen().RequestResolution(c.width, c.height, true, 60);
        EXPECT_EQ(g_ViewInfo.requestedRenderingWidth, c.expectWidth) << c.width << "x" << c.height;
        EXPECT_EQ(g_ViewInfo.requestedRenderingHeight, c.expectHeight) << c.width << "x" << c.height;
    }
}

TEST_F(ScreenManagerTest, OrientationRequestTurnsAnExistingRenderingSize)
{
    Screen().RequestOrientation(kPortrait);
    Screen().RequestResolution(640, 1136, true, 60);
    Screen().RequestOrientation(kLandscapeLeft);
    EXPECT_EQ(g_ViewInfo.requestedOrientation, kLandscapeLeft);
    EXPECT_EQ(g_ViewInfo.requestedRenderingWidth, 1136);
    EXPECT_EQ(g_ViewInfo.requestedRenderingHeight, 640);
}

TEST_F(ScreenManagerTest, ViewResizeCorrectsOrientationAndSetsScreenSize)
{
    // No size until the view reports one.
    EXPECT_EQ(0, Screen().GetWidth());
    EXPECT_EQ(0, Screen().GetHeight());
    ViewInfo_OnViewResized(768, 1024, kLandscapeRight);
    EXPECT_EQ(g_ViewInfo.screenOrientation, kPortrait);
    EXPECT_EQ(Screen().GetWidth(), 768);
    EXPECT_EQ(Screen().GetHeight(), 1024);

    ViewInfo_OnViewResized(1024, 768, kPortraitUpsideDown);
    EXPECT_EQ(g_ViewInfo.screenOrientation, kLandscapeRight);

    g_ViewInfo.requestedRenderingWidth = 640;
    g_ViewInfo.requestedRenderingHeight = 1136;
    ViewInfo_OnViewResized(1024, 768, kLandscapeLeft);
    EXPECT_EQ(Screen().GetWidth(), 1136) << "a requested size wins over the view and is turned to fit";
    EXPECT_EQ(Screen().GetHeight(), 640);
    EXPECT_EQ(Screen().GetCurrentResolution().refreshRate, 60);

    // The smallest requested size wins too; a side not requested is the view's.
    struct Case
    {
        int requestedWidth, requestedHeight, width, height;
    } const cases[] = {{1, 1, 1, 1}, {0, 5, 1024, 5}, {7, 0, 7, 768}};
    for (const Case& c : cases)
    {
        g_ViewInfo.requestedRenderingWidth = c.requestedWidth;
        g_ViewInfo.requestedRenderingHeight = c.requestedHeight;
        ViewInfo_OnViewResized(1024, 768, kLandscapeLeft);
        EXPECT_EQ(c.width, Screen().GetWidth()) << c.requestedWidth << " x " << c.requestedHeight;
        EXPECT_EQ(c.height, Screen().GetHeight()) << c.requestedWidth << " x " << c.requestedHeight;
    }
}

TEST_F(ScreenManagerTest, PendingRequestIsAppliedOnce)
{
    RecordingScreen screen;
    screen.RequestResolution(800, 600, true, 60);
    EXPECT_TRUE(screen.SetRequestedResolution());
    EXPECT_EQ(screen.m_Calls, 1);
    EXPECT_TRUE(screen.m_LastFullScreen);
    EXPECT_EQ(800, screen.m_LastWidth);
    EXPECT_EQ(600, screen.m_LastHeight);
    EXPECT_FALSE(screen.SetRequestedResolution());
    // A size with one side left unset is no size to apply.
    for (const auto& [w, h] : {std::pair{-1, 600}, std::pair{800, -1}})
    {
        screen.RequestResolution(w, h, false, -1);
        screen.SetRequestedResolution();
        EXPECT_EQ(screen.m_Calls, 1) << w << " x " << h;
    }

    // Only a full-screen change pending: applied when it differs from the current state.
    screen.RequestResolution(-1, -1, true, -1);
    EXPECT_TRUE(screen.SetRequestedResolution());
    EXPECT_EQ(screen.m_Calls, 2);
    EXPECT_FALSE(screen.SetRequestedResolution());
    screen.SetFullScreenField(true);
    screen.RequestResolution(-1, -1, true, -1);
    EXPECT_TRUE(screen.SetRequestedResolution());
    EXPECT_EQ(screen.m_Calls, 2) << "no change when already full screen";
}

namespace
{
// Records the requests it is asked for, over a fixed current state.
class RequestRecordingScreen : public ScreenManager
{
public:
    RequestRecordingScreen()
    {
        m_Width = 320;
        m_Height = 480;
        m_IsFullScreen = true;
    }
    Resolution GetCurrentResolution() const override { return {m_Width, m_Height, 60}; }
    void RequestResolution(int width, int height, bool fullScreen, int refreshRate) override
    {
        last = {width, height, fullScreen ? 1 : 0, refreshRate};
        ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    }
    std::vector<int> last;
};
} // namespace

TEST_F(ScreenManagerTest, CurrentResolutionIsRequestedAgainKeepingWhatIsPending)
{
    RequestRecordingScreen current;
    current.RequestCurrentResolution();
    EXPECT_EQ((std::vector<int>{320, 480, 1, 60}), current.last);

    RequestRecordingScreen pending;
    pending.RequestResolution(640, -1, false, -1);
    pending.RequestCurrentResolution();
    EXPECT_EQ((std::vector<int>{640, 480, 0, 60}), pending.last);
}

TEST_F(ScreenManagerTest, SleepTimeoutIsOnlyFifteenOrNever)
{
    const int settings[] = {30, -1, -2, 0};
    const int expected[] = {15, -1, 15, 15};
    for (int i = 0; i < 4; ++i)
    {
        Screen().SetScreenTimeout(settings[i]);
        EXPECT_EQ(Screen().GetScreenTimeout(), expected[i]) << settings[i];
    }
}

TEST_F(ScreenManagerTest, OrientationMaskSettingsAndRefusedSetOrientation)
{
    OrientationCountingHost host;
    SetVeltoHost(&host);
    s_OrientationNotifications = 0;
    Screen().SetIsOrientationEnabled(kOrientationBitPortrait | kOrientationBitLandscapeLeft, true);
    Screen().SetIsOrientationEnabled(kOrientationBitPortrait, false);
    EXPECT_EQ(Screen().GetEnabledOrientations(), kOrientationBitLandscapeLeft);
    EXPECT_EQ(s_OrientationNotifications, 2);

    const int expected[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft};
    for (int value = 0; value < 4; ++value)
    {
        Screen().RequestConcreteOrientationFromPlayerSettings(value);
        EXPECT_EQ(Screen().GetRequestedOrientation(), expected[value]);
    }
    Screen().RequestConcreteOrientationFromPlayerSettings(4);
    EXPECT_EQ(Screen().GetRequestedOrientation(), kLandscapeLeft) << "other values change nothing";

    LogCapture cap;
    g_ViewInfo.screenOrientation = kPortrait;
    Screen().SetScreenOrientation(kLandscapeLeft);
    EXPECT_EQ(Screen().GetScreenOrientation(), kPortrait);
    EXPECT_TRUE(cap.Contains("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation"));
}
