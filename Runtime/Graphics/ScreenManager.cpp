// ScreenManager: the base behaviour, the pending-request rule and the singleton.
#include "Runtime/Graphics/ScreenManager.h"

#include "Runtime/Graphics/LowerResBlitTexture.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Modules/VeltoHost.h"

// Records a wanted resolution in four request fields, where -1 means none, and switches only when
// SetRequestedResolution runs. Applying a request resets its fields, so one request takes effect
// once. Sizes and the actual switch go through virtual methods, which lets the platform subclass
// supply them. The single instance lives from InitScreenManager to ReleaseScreenManager.
static ScreenManager* s_ScreenManager = nullptr;

void ScreenManager::RequestResolution(int width, int height, bool fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullscreen = fullScreen ? 1 : 0;
    m_RequestedRefreshRate = refreshRate;
}

// Filling every gap from the current state leaves a complete request behind, so the next
// SetRequestedResolution acts even when no value has changed.
void ScreenManager::RequestCurrentResolution()
{
    const int width = m_RequestedWidth != -1 ? m_RequestedWidth : GetWidth();
    const int height = m_RequestedHeight != -1 ? m_RequestedHeight : GetHeight();
    const bool fullScreen = m_RequestedFullscreen != -1 ? m_RequestedFullscreen == 1 : IsFullScreen();
    const int refreshRate = m_RequestedRefreshRate != -1 ? m_RequestedRefreshRate : GetCurrentResolution().refreshRate;
    RequestResolution(width, height, fullScreen, refreshRate);
}

bool ScreenManager::SetRequestedResolution()
{
    bool applied = false;
    if (m_RequestedWidth != -1 && m_RequestedHeight != -1)
    {
        SetResolutionImmediate(m_RequestedWidth, m_RequestedHeight, m_RequestedFullscreen == 1,
                               m_RequestedRefreshRate);
        // All four are reset together; a full-screen flag left set would be applied a second time
        // by the block below.
        m_RequestedWidth = m_RequestedHeight = m_RequestedFullscreen = m_RequestedRefreshRate = -1;
        applied = true;
    }
    // Reached with a flag still set only when no complete size was pending, so the current size is
    // kept.
    if (m_RequestedFullscreen != -1)
    {
        const bool fullScreen = m_RequestedFullscreen == 1;
        m_RequestedFullscreen = -1;
        SetIsFullScreenImmediate(fullScreen);
        applied = true;
    }
    return applied;
}

bool ScreenManager::SetResolutionImmediate(int, int, bool, int)
{
    return false;
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    // Applies the unchanged visibility again so that an overriding SetShowCursor can act on the
    // new inside state.
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetupScreenManagerEditor(float width, float height)
{
    // Adding 0.5 before the cast rounds non-negative sizes to the nearest integer: 99.5 gives 100,
    // 99.4 gives 99.
    m_Width = static_cast<int>(width + 0.5f);
    m_Height = static_cast<int>(height + 0.5f);
}

void ScreenManager::SetIsOrientationEnabled(int bits, bool enabled)
{
    if (enabled)
        m_EnabledOrientations |= bits;
    else
        m_EnabledOrientations &= ~bits;
    // The shell follows the auto-rotation mask.
    GetVeltoHost().NotifyAutoOrientationChange();
}

void ScreenManager::SetIsFullScreenImmediate(bool fullScreen)
{
    if (fullScreen != IsFullScreen())
        SetResolutionImmediate(GetWidth(), GetHeight(), fullScreen, 0);
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    if (!allow)
        SetLockCursor(false);
}

void ScreenManager::RequestConcreteOrientationFromPlayerSettings(int defaultScreenOrientation)
{
    // The setting is an index, not a ScreenOrientation value: index 2 gives kLandscapeRight, which
    // is 4, and index 3 gives kLandscapeLeft, which is 3. An index outside 0 to 3 leaves the
    // request as it was.
    static const int kOrientations[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft};
    if (defaultScreenOrientation >= 0 && defaultScreenOrientation < 4)
        RequestOrientation(kOrientations[defaultScreenOrientation]);
}

LowerResBlitTexture* ScreenManager::GetBlitTexture()
{
    if (Object* existing = Object::IDToPointerNoThreadCheck(m_BlitTextureID))
        return static_cast<LowerResBlitTexture*>(existing);
    LowerResBlitTexture* texture = LowerResBlitTexture::CreateFromCode();
    m_BlitTextureID = texture->GetInstanceID();
    return texture;
}

void InitScreenManager()
{
    // A repeated call keeps the existing instance.
    if (s_ScreenManager == nullptr)
        s_ScreenManager = new ScreenManagerIPhone();
}

void ReleaseScreenManager()
{
    delete s_ScreenManager;
    // Reset so that GetScreenManagerPtr reports null and InitScreenManager can create a new
    // instance.
    s_ScreenManager = nullptr;
}

ScreenManager& GetScreenManager()
{
    // Valid only while the instance exists; callers that may run earlier or later use
    // GetScreenManagerPtr and test for null.
    return *s_ScreenManager;
}

ScreenManager* GetScreenManagerPtr()
{
    return s_ScreenManager;
}
