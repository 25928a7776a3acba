// ScreenManager: the engine's view of the display (size, requested resolution, orientation, cursor,
// sleep timeout), with the neutral base behaviour.
#pragma once

#include <vector>

enum ScreenOrientation
{
    kScreenOrientationUnknown = 0,
    kPortrait = 1,
    kPortraitUpsideDown = 2,
    kLandscapeLeft = 3,
    kLandscapeRight = 4,
    kAutoRotation = 5
};

enum
{
    kOrientationBitPortrait = 1,
    kOrientationBitPortraitUpsideDown = 2,
    kOrientationBitLandscapeLeft = 4,
    kOrientationBitLandscapeRight = 8
};

inline bool IsPortraitLike(int orientation)
{
    return orientation == kPortrait || orientation == kPortraitUpsideDown;
}

inline bool IsLandscapeLike(int orientation)
{
    return orientation == kLandscapeLeft || orientation == kLandscapeRight;
}

struct Resolution
{
    int width;
    int height;
    int refreshRate;
};

class LowerResBlitTexture;

class ScreenManager
{
public:
    virtual ~ScreenManager() {}

    virtual void RequestResolution(int width, int height, bool fullScreen, int refreshRate);
    // Applies a pending request; true when anything was applied.
    virtual bool SetRequestedResolution();
    virtual bool SetResolutionImmediate(int width, int height, bool fullScreen, int refreshRate);
    virtual std::vector<Resolution> GetResolutions() const { return {}; }
    virtual Resolution GetCurrentResolution() const { return {m_Width, m_Height, 0}; }
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool) {}
    virtual bool GetAllowLayeredRendering() const { return true; }
    virtual void SetAllowLayeredRendering(bool) {}
    virtual int GetScreenTimeout() const { return -1; }
    virtual void SetScreenTimeout(int) {}
    virtual bool GetIsFocused() const { return true; }
    virtual void SetIsFocused(bool) {}
    virtual bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
    virtual void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    virtual float GetDPI() const { return 0.0f; }
    virtual bool IsFullScreen() const { return m_IsFullScreen; }
    virtual bool IsStereoscopic() const { return false; }
    virtual bool IsMultiDisplayEnabled() const { return false; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    virtual void SetupScreenManagerEditor(float width, float height);
    virtual void SetIsOrientationEnabled(int bits, bool enabled);

    void SetIsFullScreenImmediate(bool fullScreen);
    // Requests the pending resolution again, each value taken from the current state where none is
    // pending (a quality change that needs the surface rebuilt).
    void RequestCurrentResolution();
    // Refusing the lock also unlocks the cursor.
    void SetAllowCursorLock(bool allow);
    void RequestConcreteOrientationFromPlayerSettings(int defaultScreenOrientation);
    // The texture that draws the shell's render target onto the frame buffer, made on first request
    // (and again when cleanup deleted it).
    LowerResBlitTexture* GetBlitTexture();

    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    int GetEnabledOrientations() const { return m_EnabledOrientations; }
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }

protected:
    int m_RequestedWidth = -1;
    int m_RequestedHeight = -1;
    int m_RequestedFullscreen = -1; // -1 none, 0 windowed, 1 full screen
    int m_RequestedRefreshRate = -1;
    int m_Width = 0;
    int m_Height = 0;
    bool m_AllowCursorLock = true;
    bool m_CursorInsideWindow = false;
    bool m_IsFullScreen = false;
    int m_EnabledOrientations = 0;
    int m_ScreenOrientation = kPortrait;
    int m_RequestedOrientation = kScreenOrientationUnknown;
    // Held by identifier: the texture is an engine object that object cleanup may delete first.
    int m_BlitTextureID = 0;
};

void InitScreenManager();
void ReleaseScreenManager();
ScreenManager& GetScreenManager();
ScreenManager* GetScreenManagerPtr();
