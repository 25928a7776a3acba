// ScreenManagerIPhone: rendering-resolution and orientation rules, and the view hooks.
#include "Runtime/Graphics/ScreenManagerIPhone.h"

#include <utility>

#include "Runtime/Utilities/LogAssert.h"

// Shares the view size, the reported screen size and the requested rendering size through
// g_ViewInfo, which both the manager and the shell callbacks write. A resolution request only
// records the wanted size; the reported size takes it up at the next ViewInfo_OnViewResized, and
// ViewInfo_OnBackbufferResized replaces it with the size it is given. Requests, orientation
// changes and view resizes all turn the wanted size to match the orientation.
ViewInfo g_ViewInfo;
bool ScreenManagerIPhone::s_IdleTimerEnabled = true;
float ScreenManagerIPhone::s_DeviceDPI = 0.0f;

static bool HasRequestedRenderingSize()
{
    // Both sides must be positive, so a swap cannot mix a real size with the -1 or 0 that means
    // none.
    return g_ViewInfo.requestedRenderingWidth > 0 && g_ViewInfo.requestedRenderingHeight > 0;
}

// Turns a requested rendering size round when its shape does not match the orientation.
static void FitRenderingSizeToOrientation(int orientation)
{
    if (!HasRequestedRenderingSize())
        return;
    const int width = g_ViewInfo.requestedRenderingWidth;
    const int height = g_ViewInfo.requestedRenderingHeight;
    // In portrait, a request of 960x640 becomes 640x960. Square sizes stay as they are, as does
    // any size under an unknown or auto-rotation value.
    if ((IsPortraitLike(orientation) && height < width) || (IsLandscapeLike(orientation) && width < height))
        std::swap(g_ViewInfo.requestedRenderingWidth, g_ViewInfo.requestedRenderingHeight);
}

void ScreenManagerIPhone::RequestResolution(int width, int height, bool fullScreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullScreen, refreshRate);
    g_ViewInfo.requestedRenderingWidth = width;
    g_ViewInfo.requestedRenderingHeight = height;
    // Auto-rotation names no shape of its own, so the current orientation decides whether the size
    // is turned.
    const int orientation = m_RequestedOrientation == kAutoRotation ? GetScreenOrientation()
                                                                    : m_RequestedOrientation;
    FitRenderingSizeToOrientation(orientation);
}

Resolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return {g_ViewInfo.screenWidth, g_ViewInfo.screenHeight, 60};
}

int ScreenManagerIPhone::GetScreenTimeout() const
{
    return s_IdleTimerEnabled ? 15 : -1;
}

void ScreenManagerIPhone::SetScreenTimeout(int seconds)
{
    // Only -1 disables the timer. Other values enable it and are not stored, so setting 60 reads
    // back as 15.
    s_IdleTimerEnabled = seconds != -1;
}

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    g_ViewInfo.requestedOrientation = static_cast<ScreenOrientation>(orientation);
    FitRenderingSizeToOrientation(orientation);
}

void ScreenManagerIPhone::SetScreenOrientation(int)
{
    printf_console("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
}

void ViewInfo_OnViewResized(unsigned viewWidth, unsigned viewHeight, ScreenOrientation orientation)
{
    g_ViewInfo.viewWidth = viewWidth;
    g_ViewInfo.viewHeight = viewHeight;
    // The view's shape overrules the reported orientation: kLandscapeLeft with a 640x960 view
    // becomes kPortraitUpsideDown, and kPortrait with 960x640 becomes kLandscapeLeft. A square
    // view keeps the reported value.
    if (IsLandscapeLike(orientation) && viewHeight > viewWidth)
        orientation = orientation == kLandscapeLeft ? kPortraitUpsideDown : kPortrait;
    else if (IsPortraitLike(orientation) && viewWidth > viewHeight)
        orientation = orientation == kPortrait ? kLandscapeLeft : kLandscapeRight;
    g_ViewInfo.screenOrientation = orientation;
    // Must come before the screen size is set below, because it may swap the two requested sides
    // read there.
    FitRenderingSizeToOrientation(orientation);
    // Each side falls back to the view's own size when no rendering size is requested for it.
    g_ViewInfo.screenWidth = g_ViewInfo.requestedRenderingWidth > 0 ? g_ViewInfo.requestedRenderingWidth
                                                                     : static_cast<int>(viewWidth);
    g_ViewInfo.screenHeight = g_ViewInfo.requestedRenderingHeight > 0 ? g_ViewInfo.requestedRenderingHeight
                                                                       : static_cast<int>(viewHeight);
}

void ViewInfo_OnBackbufferResized(int width, int height)
{
    // The render manager's window rectangle follows once the render manager exists.
    g_ViewInfo.screenWidth = width;
    g_ViewInfo.screenHeight = height;
}
