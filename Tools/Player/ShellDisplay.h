// ShellDisplay: the main display on Linux (its contexts, surface, view size and rotation) and the shell's
// display manager over the platform's screen list.
#pragma once

#include <memory>

#include "Classes/App/VeltoEngineInterface.h"
#include "Classes/UI/ViewOrientation.h"
#include "Classes/Velto/ContextScopeGLES.h"
#include "Classes/Velto/DisplayManager.h"
#include "Classes/Velto/DisplaySurfaceGLES.h"
#include "Classes/Velto/SurfaceRules.h"
#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/SettingsEntryPoints.h"
#include "Tools/Player/PlayerOptions.h"
#include "Tools/Player/ShellWindow.h"
#include "Tools/Player/SurfaceEngineBridge.h"

// The main display: the rendering API candidates' contexts (`--gles 2` refuses the version 3 one), the main
// display's surface record (its system buffer shown in the window, presents counted), the main view's size
// and rotation, and the per-frame surface check.
class HeadlessDisplay : public IShellDisplay
{
public:
    explicit HeadlessDisplay(const PlayerOptions& options);

    bool CreateGLESContext(int version) override;

    void InitRendering(int api) override;

    VeltoDisplaySurfaceBase* GetMainDisplaySurface() override { return m_GL.IsValid() ? &m_Surface : nullptr; }

    // The engine's orientation request, once per frame.
    void CheckOrientationRequest() override;

    // The device turned: the view follows where the root controller allows it.
    bool RotateDevice(int orientation);
    // The enabled orientations changed: the interface orientation is re-evaluated at the next frame's check.
    void ReevaluateOrientation() { m_ReevaluateOrientation = true; }

    // The first root controller answers the orientation the engine asked for at launch.
    void CreateViewHierarchy() override { m_Orientation.CreateViewHierarchy(VeltoRequestedScreenOrientation()); }

    // Until the first turn the interface follows the view's shape.
    int GetInterfaceOrientation() override;

    void UpdateOrientationFromController(int supportedMask) override;

    // A changed setting or bounds rebuilds the main surface before the frame.
    void RecreateSurfaceIfNeeded() override;

    // The game view installed: it takes the root controller's orientation, then its surface is rebuilt
    // for the settings the first level left.
    void ShowGameView() override;

    void PrepareFrameRendering() override;

    void Present() override;

    // The next capture shows the shell's views over the frame, as the screen does.
    void CaptureShellViewsNext();

    // The shell's display manager, whose external displays present with the main one.
    void SetExternalDisplays(DisplayManager* displays) { m_External = displays; }

    // After the device is gone: the surface records, then the display's buffers and context.
    void Release();

    ShellGLES& GL() { return m_GL; }
    int GetPresentedFrames() const { return m_PresentedFrames; }
    unsigned GetViewWidth() const { return m_ViewW; }
    unsigned GetViewHeight() const { return m_ViewH; }

private:
    ViewOrientationHooks OrientationHooks();
    // Waits until the device has drawn the frame just presented.
    void FinishFrame();

    // The engine's enabled orientations as bits 1, 2, 4, 8.
    static int EnabledOrientations();

    // The view's new size in pixels: its record, the window and the engine follow.
    void ResizeView(int width, int height, int orientation);

    SurfaceSettings ReadSurfaceSettings() const;

    // The main surface rebuilt for the engine's settings; the engine's buffers are reported and, while
    // the game runs, one frame is drawn without being shown.
    void RecreateGLESSurface();

    const PlayerOptions& m_Options;
    ShellGLES m_GL;
    unsigned m_ViewW;
    unsigned m_ViewH;
    ViewOrientation m_Orientation;
    DisplaySurfaceGLES m_Surface;
    GLESCapabilities m_Caps;
    SurfaceEngineBridge m_Bridge;
    std::unique_ptr<EGLContexts> m_Contexts;
    DisplayManager* m_External = nullptr;
    DisplayGLES m_ExternalGLES;
    VeltoRenderSurface* m_Color = nullptr;
    VeltoRenderSurface* m_Depth = nullptr;
    int m_API = 3;
    int m_PresentedFrames = 0;
    bool m_ReevaluateOrientation = false;
    // --draw-shots-only on a headless context.
    bool m_GateScreen = false;
};

// The shell's display manager over the platform's screen list; external screens reach the engine's
// display queries through it, and the present fans out to them.
class PlayerDisplays : public IDisplayEngine
{
public:
    PlayerDisplays();
    ~PlayerDisplays() override;

    void RequestRenderingResolution(int width, int height) override;
    void UpdateDisplayList() override { VeltoUpdateDisplayList(nullptr); }
    void DisableRenderBuffers(void* color, void* depth) override;

    DisplayManager& Manager() { return m_Manager; }

private:
    static inline PlayerDisplays* s_Current = nullptr;
    DisplayManager m_Manager;
};
