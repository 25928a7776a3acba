// ScreenManagerIPhone: the iOS screen manager and the view state the shell keeps current in g_ViewInfo.
#pragma once

#include "Runtime/Graphics/ScreenManager.h"

struct ViewInfo
{
    unsigned viewWidth = 0;
    unsigned viewHeight = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    int requestedRenderingWidth = -1; // -1 or 0: none
    int requestedRenderingHeight = -1;
    ScreenOrientation screenOrientation = kScreenOrientationUnknown;
    ScreenOrientation requestedOrientation = kScreenOrientationUnknown;
};

extern ViewInfo g_ViewInfo;

class ScreenManagerIPhone : public ScreenManager
{
public:
    void RequestResolution(int width, int height, bool fullScreen, int refreshRate) override;
    bool SetResolutionImmediate(int, int, bool, int) override { return true; }
    Resolution GetCurrentResolution() const override;
    int GetScreenTimeout() const override;
    void SetScreenTimeout(int seconds) override;
    int GetWidth() const override { return g_ViewInfo.screenWidth; }
    int GetHeight() const override { return g_ViewInfo.screenHeight; }
    float GetDPI() const override { return s_DeviceDPI; }
    void RequestOrientation(int orientation) override;
    int GetScreenOrientation() const override { return g_ViewInfo.screenOrientation; }
    void SetScreenOrientation(int orientation) override;

    // The platform's idle timer and the device DPI, as the shell reports them.
    static bool IsIdleTimerEnabled() { return s_IdleTimerEnabled; }
    static void SetDeviceDPI(float dpi) { s_DeviceDPI = dpi; }
    static float GetDeviceDPI() { return s_DeviceDPI; }

private:
    static bool s_IdleTimerEnabled;
    static float s_DeviceDPI;
};

// Shell entry points: the view or its back buffer changed size.
void ViewInfo_OnViewResized(unsigned viewWidth, unsigned viewHeight, ScreenOrientation orientation);
void ViewInfo_OnBackbufferResized(int width, int height);
