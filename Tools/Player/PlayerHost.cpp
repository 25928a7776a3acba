// PlayerHost: the application shell's Linux face: the platform's launch and activation of the shell's
// application delegate, the main run loop with its display link, the controls as life-cycle changes and
// input, and the headless OpenGL ES context the frames draw into.
#include "Tools/Player/PlayerHost.h"

#include <algorithm>
#include <deque>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <SDL2/SDL.h>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/SDLWindowHost.h"
#include "Platform/GLES/ShellFramebuffer.h"
#include "Classes/Ads/VeltoAdvertising.h"
#include "Classes/App/NotificationDelegate.h"
#include "Classes/Camera/CameraCaptureController.h"
#include "Classes/Movie/MoviePlayerContext.h"
#include "Classes/App/VeltoAppController.h"
#include "Classes/Velto/DisplayManager.h"
#include "Classes/Velto/DisplaySurfaceGLES.h"
#include "Classes/UI/ViewOrientation.h"
#include "Classes/UI/ViewOverlay.h"
#include "Classes/UI/SplashScreen.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/Keyboard/KeyboardDelegate.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/NativeView.h"
#include "Classes/Sensors/Accelerometer.h"
#include "Classes/Sensors/GameControllerMapping.h"
#include "Platform/iOS/Application.h"
#include "Platform/iOS/DeviceProfile.h"
#include "Platform/iOS/InfoDictionary.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/MediaPlayer.h"
#include "Platform/iOS/RunLoop.h"
#include "Platform/Services/AdNetwork.h"
#include "Platform/Services/GameCenter.h"
#include "Platform/Services/PopUps.h"
#include "Tools/Player/NativeBannerBridge.h"
#include "Platform/Services/Store.h"
#include "Platform/iOS/Screen.h"
#include "Platform/iOS/TapCounter.h"
#include "Platform/iOS/UITouchRecord.h"
#include "Platform/iOS/URLConnection.h"
#include "PlatformDependent/iPhonePlayer/AdBanner.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/DisplayManager.h"
#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/KeyboardOnScreen.h"
#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/SettingsEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"
#include "PlatformDependent/iPhonePlayer/UserAuthorizationManager.h"
#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Export/ScriptBindings/ScriptingRandom.h"
#include "Runtime/Input/TimeManager.h"
#include "Platform/iOS/DeviceServices.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles30/GfxDeviceGLES30.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Misc/Capture/CaptureScreenshot.h"
#include "PlatformDependent/iPhonePlayer/HardwareInfoReporter.h"
#include "Runtime/Misc/Loading/PreloadLevelOperation.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tools/Player/EntryPointEngine.h"
#include "Tools/Player/HostControls.h"
#include "Tools/Player/PlayerOptions.h"
#include "Tools/Player/SurfaceEngineBridge.h"
#include "Tools/Player/PlayerOverlay.h"

namespace
{
// The display link fires 60 times a second; the frame interval skips ticks for lower rates.
const int kDisplayLinkRate = 60;

bool s_ExitRequested = false;
int s_ExitCode = 0;

// Commands an in-process tool posted during a frame: each waits its number of ticks from the next tick's
// controls (`tick` holds the wait until the controls stamp the tick it applies at).
struct PostedCommand
{
    ScriptedCommand command;
    int due; // the tick it applies at; -1 until the controls have seen it
};
std::vector<PostedCommand>& PostedCommands()
{
    static std::vector<PostedCommand> s_Posted;
    return s_Posted;
}

// The exit hook: the entry points end the process through this; the host unwinds the run loop instead
// so that `main` returns the code and the player can run in-process.
void RecordExit(int code)
{
    if (s_ExitRequested)
        return;
    s_ExitRequested = true;
    s_ExitCode = code;
    ios::RunLoop::Main().Stop(code);
}

// The wait of an "authorize" control command: the answer resumes it, and the player logs what was answered.
class HostAuthorizationWait : public AsyncOperation
{
public:
    bool IsDone() override { return GetUserAuthorizationManager().GetAuthorizationRequest() == 0; }
    float GetProgress() override { return IsDone() ? 1.0f : 0.0f; }

    static void Request(int mode)
    {
        HostAuthorizationWait* wait = new HostAuthorizationWait();
        wait->SetCoroutineCallback(&Resumed, &GetTimeManager(), nullptr, nullptr);
        printf_console("velto-player: authorization of mode %d requested\n", mode);
        GetUserAuthorizationManager().RequestUserAuthorization(mode, wait);
        // The manager holds its own reference until the answer.
        wait->Release();
    }

private:
    static void Resumed(Object*, void*)
    {
        const ios::UserAuthorizationReply reply = ios::GetUserAuthorizationReply();
        printf_console("velto-player: authorization answered (granted %d, remember %d), granted modes %d\n",
                       reply.granted ? 1 : 0, reply.remember ? 1 : 0, GetUserAuthorizationManager().GetGrantedModes());
    }
};

const unsigned kGLRGBA8 = 0x8058;
const unsigned kGLDepth24Stencil8 = 0x88F0;

// Without a console the engine's log goes to the platform log (standard error), handled there.
bool LogToPlatformLog(LogType, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return true;
}

// The rendering API InitializeGfxDevice asks for: the one the shell selected.
int s_SelectedAPI = 3;
int SelectedAPISource()
{
    return s_SelectedAPI;
}

// The shell's OpenGL ES side: an SDL2 window's context when there is a display and the run asks for
// one, else a headless EGL context; in both the engine draws into the main display's surface, whose
// system buffer the window shows at each present.
class ShellGLES
{
public:
    // A context of exactly this generation; false when none can be made.
    // A window that cannot be made leaves the run headless.
    // The window has the view's pixels, or the largest size of the same shape that fits the display (said
    // once); the framebuffer the engine draws into keeps its pixels and the window shows it scaled.
    bool Create(int generation, unsigned width, unsigned height, float scale)
    {
        m_ScaleX = m_ScaleY = 1.0f;
        m_PointScale = scale > 0.0f ? scale : 1.0f;
        if (m_WantWindow && !m_Window.Create("velto-player", int(width), int(height), generation))
        {
            printf_console("velto-player: no window (%s); running headless\n", m_Window.GetLastError().c_str());
            m_WantWindow = false;
        }
        m_Windowed = m_WantWindow;
        // Someone sees a window: the run may report its hardware; a headless one counts as automation.
        HardwareInfoReporter::SetHeadless(!m_Windowed);
        // Game controllers come with the window's events.
        if (m_Windowed && !m_Controllers)
            m_Controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (m_Windowed)
        {
            FitWindow(int(width), int(height));
            int shownW = int(width), shownH = int(height);
            if (SDL_Window* window = SDL_GL_GetCurrentWindow())
                SDL_GetWindowSize(window, &shownW, &shownH);
            printf_console("velto-player: a %dx%d OpenGL ES %d window (%s video)\n", shownW, shownH, generation,
                           SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "no");
        }
        if (!m_Windowed && !m_Context.Create(generation, int(width), int(height)))
            return Fail(generation, m_Context.GetLastError());
        if (generation == 3 && !gles::HasES3Functions(Functions()))
            return Fail(generation, "no OpenGL ES 3.0 entry points");
        gles::gGL = &Functions();
        m_Generation = generation;
        return true;
    }

    void Destroy()
    {
        if (m_Controllers)
            SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        m_Controllers = false;
        m_Window.Destroy();
        m_Context.Destroy();
        m_Generation = 0;
        HardwareInfoReporter::SetHeadless(true);
    }

    // The shell's own views over a system buffer of w x h pixels, filled into the bound draw framebuffer of
    // targetW x targetH pixels.
    void DrawShellViews(int w, int h, int targetW, int targetH)
    {
        if (!IsValid())
            return;
        const VeltoView* view = VeltoGetGLView();
        const bool bounds = view != nullptr && view->GetRecord().boundsWidth > 0.0f;
        const float viewW = bounds ? view->GetRecord().boundsWidth : float(w) / m_PointScale;
        const float viewH = bounds ? view->GetRecord().boundsHeight : float(h) / m_PointScale;
        DrawOverlay(Functions(), CollectShellOverlay(m_ShownFrames, viewW, viewH), viewW, viewH, targetW, targetH);
    }

    // The system buffer of the frame, shown in the window (OpenGL ES 3 copies it; 2 has no blit).
    void Show(GLuint systemFB, int w, int h)
    {
        if (!m_Windowed || !IsValid())
            return;
        const gles::GLFunctions& gl = Functions();
        if (gl.glBlitFramebuffer != nullptr)
        {
            // The window's drawable is as many pixels as the display gives its points.
            int drawableW = w;
            int drawableH = h;
            if (SDL_Window* window = SDL_GL_GetCurrentWindow())
                SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
            gl.glBindFramebuffer(kGLReadFramebuffer, systemFB);
            gl.glBindFramebuffer(kGLDrawFramebuffer, 0);
            gl.glBlitFramebuffer(0, 0, w, h, 0, 0, drawableW, drawableH, kGLColorBufferBit,
                                 drawableW == w && drawableH == h ? kGLNearest : kGLLinear);
            // The platform's image and colour views lie over the frame.
            DrawOverlayViews(0, drawableW, drawableH, SplashOverlayViews(drawableW, drawableH));
            // The platform's own views lie over the game: a full-screen movie, the editor bar, the spinner.
            gl.glBindFramebuffer(kGLFramebuffer, 0);
            if (MoviePlayerContext* movie = MoviePlayerContext::CurrentPlayingContext())
                if (VeltoVideoViewController* controller = movie->GetMovieController())
                    if (const std::shared_ptr<ios::MediaFrame>& frame = controller->CurrentFrame())
                        DrawMovieFrame(gl, *frame, controller->backgroundColor, drawableW, drawableH);
            DrawShellViews(w, h, drawableW, drawableH);
            gl.glBindFramebuffer(kGLFramebuffer, systemFB);
        }
        ++m_ShownFrames;
        const std::string title = OverlayWindowTitle();
        if (title != m_Title)
        {
            m_Title = title;
            if (SDL_Window* window = SDL_GL_GetCurrentWindow())
                SDL_SetWindowTitle(window, title.c_str());
        }
        m_Window.SwapBuffers();
    }

    // The splash alone in the window, until the first frame replaces it.
    void ShowSplash()
    {
        if (!m_Windowed || !IsValid())
            return;
        MakeCurrent();
        int drawableW = 0, drawableH = 0;
        if (SDL_Window* window = SDL_GL_GetCurrentWindow())
            SDL_GL_GetDrawableSize(window, &drawableW, &drawableH);
        DrawOverlayViews(0, drawableW, drawableH, SplashOverlayViews(drawableW, drawableH));
        m_Window.SwapBuffers();
    }

    void SetWantWindow(bool want) { m_WantWindow = want; }
    bool IsWindowed() const { return m_Windowed && IsValid(); }
    bool IsValid() const { return m_Generation != 0; }
    // View pixels per window pixel across and down (above 1 when the window had to shrink to fit).
    float ScaleX() const { return m_ScaleX; }
    float ScaleY() const { return m_ScaleY; }
    void* DataContext() { return m_Windowed ? m_Window.GetContext() : m_Context.GetDataContext(); }
    void* MainContext() { return m_Windowed ? m_Window.GetContext() : m_Context.GetMainContext(); }
    void MakeCurrent()
    {
        if (m_Windowed)
            m_Window.MakeCurrent();
        else
            m_Context.MakeCurrent();
        gles::gGL = &Functions();
    }
    gles::GLFunctions& Functions() { return m_Windowed ? m_Window.GetFunctions() : m_Context.GetFunctions(); }
    // The headless host's contexts (null when windowed: the window has one context).
    gles::EGLContextHost* Headless() { return m_Windowed ? nullptr : &m_Context; }
    // Turns the window to the view's new pixel size after a rotation.
    void ResizeWindow(int width, int height)
    {
        if (m_Windowed)
            FitWindow(width, height);
    }

private:
    // Sizes the window to `width` x `height` pixels, or smaller with the same shape when the display's
    // usable area is smaller; window clicks then scale back to view pixels.
    void FitWindow(int width, int height)
    {
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        if (window == nullptr || width <= 0 || height <= 0)
            return;
        SDL_Rect usable{0, 0, width, height};
        const int display = SDL_GetWindowDisplayIndex(window);
        if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
            usable = SDL_Rect{0, 0, width, height};
        const float fit = std::min({1.0f, float(usable.w) / float(width), float(usable.h) / float(height)});
        const int shownW = std::max(1, int(float(width) * fit));
        const int shownH = std::max(1, int(float(height) * fit));
        if (fit < 1.0f && !m_SaidShrunk)
        {
            printf_console("velto-player: a %dx%d window does not fit the display's %dx%d; it is shown at %dx%d\n",
                           width, height, usable.w, usable.h, shownW, shownH);
            m_SaidShrunk = true;
        }
        SDL_SetWindowSize(window, shownW, shownH);
        m_ScaleX = float(width) / float(shownW);
        m_ScaleY = float(height) / float(shownH);
    }

    static constexpr unsigned kGLReadFramebuffer = 0x8CA8;
    static constexpr unsigned kGLDrawFramebuffer = 0x8CA9;
    static constexpr unsigned kGLFramebuffer = 0x8D40;
    static constexpr unsigned kGLColorBufferBit = 0x4000;
    static constexpr unsigned kGLNearest = 0x2600;
    static constexpr unsigned kGLLinear = 0x2601;

    bool Fail(int generation, const std::string& why)
    {
        printf_console("velto-player: no OpenGL ES %d.0 context (%s)\n", generation, why.c_str());
        m_Window.Destroy();
        m_Context.Destroy();
        return false;
    }

    gles::SDLWindowHost m_Window;
    gles::EGLContextHost m_Context;
    bool m_WantWindow = false;
    bool m_Windowed = false;
    bool m_Controllers = false;
    int m_Generation = 0;
    float m_ScaleX = 1.0f, m_ScaleY = 1.0f;
    float m_PointScale = 1.0f;  // view pixels per point, of the device profile
    bool m_SaidShrunk = false;
    int m_ShownFrames = 0;
    std::string m_Title = "velto-player";
};

// The main display on Linux: the rendering API candidates' contexts (`--gles 2` refuses the version 3
// one), the main display's surface record (its system buffer shown in the window, presents counted), the
// main view's size and rotation, and the per-frame surface check.
class HeadlessDisplay : public IShellDisplay
{
public:
    explicit HeadlessDisplay(const PlayerOptions& options)
        : m_Options(options), m_ViewW(options.width), m_ViewH(options.height), m_Orientation(OrientationHooks(), 8.1f)
    {
    }

    bool CreateGLESContext(int version) override
    {
        if (version > m_Options.gles)
            return false;
        return m_GL.Create(version, m_Options.width, m_Options.height, m_Options.scale);
    }

    void InitRendering(int api) override
    {
        m_API = api;
        // The main view fills the surface; on the desktop a point is a pixel.
        m_Orientation.OnUpdateSurfaceSize(float(m_ViewW), float(m_ViewH));
        if (!m_GL.IsValid())
        {
            // The null device: records of the size without GL buffers.
            const VeltoRenderBufferDesc colorDesc = {m_ViewW, m_ViewH, 1, int(kGLRGBA8), 0, 0};
            const VeltoRenderBufferDesc depthDesc = {m_ViewW, m_ViewH, 1, int(kGLDepth24Stencil8), 0, 0};
            m_Color = VeltoCreateUpdateExternalColorSurfaceGLES(api, nullptr, &colorDesc);
            m_Depth = VeltoCreateUpdateExternalDepthSurfaceGLES(api, nullptr, &depthDesc);
            VeltoReportBackbufferChange(m_Color, m_Depth);
            return;
        }
        m_Surface.api = api;
        if (gles::EGLContextHost* host = m_GL.Headless())
        {
            m_Contexts = std::make_unique<EGLContexts>(*host);
            m_Surface.contexts = m_Contexts.get();
            m_Surface.context = host->GetMainContext();
        }
        m_Caps = QueryGLESCapabilities(api);
        if (m_Contexts != nullptr && m_External != nullptr)
        {
            // External displays build their buffers in contexts of their own from now on.
            m_ExternalGLES.contexts = m_Contexts.get();
            m_ExternalGLES.engine = &m_Bridge;
            m_ExternalGLES.caps = m_Caps;
            m_External->SetGLES(&m_ExternalGLES);
        }
        RecreateGLESSurface();
        // Captures may read the main display once the graphics device exists.
        m_Surface.allowScreenshot = true;
    }

    VeltoDisplaySurfaceBase* GetMainDisplaySurface() override { return m_GL.IsValid() ? &m_Surface : nullptr; }

    // The engine's orientation request, once per frame.
    void CheckOrientationRequest() override
    {
        VeltoAppController* controller = GetAppController();
        m_Orientation.CheckOrientationRequest(VeltoRequestedScreenOrientation(), GetShellFlags().veltoAppReady,
                                              controller != nullptr && controller->IsPaused(), EnabledOrientations());
    }

    // The device turned: the view follows where the root controller allows it.
    bool RotateDevice(int orientation)
    {
        return m_Orientation.DeviceDidRotate(orientation, VeltoRequestedScreenOrientation(), EnabledOrientations());
    }

    // The first root controller answers the orientation the engine asked for at launch.
    void CreateViewHierarchy() override { m_Orientation.CreateViewHierarchy(VeltoRequestedScreenOrientation()); }

    // Until the first turn the interface follows the view's shape.
    int GetInterfaceOrientation() override
    {
        if (m_Orientation.GetStatusBarOrientation() != 0)
            return m_Orientation.GetStatusBarOrientation();
        return m_ViewW > m_ViewH ? int(kVeltoLandscapeLeft) : int(kVeltoPortrait);
    }

    void UpdateOrientationFromController(int supportedMask) override
    {
        VeltoAppController* controller = GetAppController();
        m_Orientation.UpdateOrientationFromSupported(supportedMask, VeltoRequestedScreenOrientation(),
                                                     GetShellFlags().veltoAppReady,
                                                     controller != nullptr && controller->IsPaused());
    }

    // A changed setting or bounds rebuilds the main surface before the frame.
    void RecreateSurfaceIfNeeded() override
    {
        if (!m_GL.IsValid() || !GetShellFlags().glesContextCreated)
            return;
        const SurfaceSettings settings = ReadSurfaceSettings();
        if (SurfaceNeedsRecreate(m_Surface.shape, settings, m_Caps.supportsMSAA, m_Orientation.IsRecreatePending()))
            RecreateGLESSurface();
    }

    // The game view installed: it takes the root controller's orientation, then its surface is rebuilt
    // for the settings the first level left.
    void ShowGameView() override
    {
        VeltoAppController* controller = GetAppController();
        m_Orientation.UpdateOrientationFromController(m_Orientation.GetRootController(), VeltoRequestedScreenOrientation(),
                                                      EnabledOrientations(), GetShellFlags().veltoAppReady,
                                                      controller != nullptr && controller->IsPaused());
        if (m_GL.IsValid() && GetShellFlags().glesContextCreated)
            RecreateGLESSurface();
    }

    void PrepareFrameRendering() override
    {
        if (m_GL.IsValid())
            PrepareFrameRenderingGLES(m_Surface, m_Bridge);
    }

    void Present() override
    {
        // The frame is complete: the samples resolve, a queued capture reads it, then the window shows it.
        if (m_GL.IsValid())
            PreparePresentGLES(m_Surface, m_Caps, m_Bridge);
        ++m_PresentedFrames;
        m_GL.Show(m_Surface.systemFB, int(m_Surface.shape.systemW), int(m_Surface.shape.systemH));
        // Every other display presents too; a rendering size requested for one applies now.
        if (m_External != nullptr)
            m_External->Present();
    }

    // The next capture shows the shell's views over the frame, as the screen does.
    void CaptureShellViewsNext()
    {
        m_Bridge.DrawBeforeNextCapture([this] {
            const SurfaceShape& shape = m_Surface.shape;
            const bool target = m_Surface.targetFB != 0;
            m_GL.DrawShellViews(int(shape.systemW), int(shape.systemH), int(target ? shape.targetW : shape.systemW),
                                int(target ? shape.targetH : shape.systemH));
        });
    }

    // The shell's display manager, whose external displays present with the main one.
    void SetExternalDisplays(DisplayManager* displays) { m_External = displays; }

    // After the device is gone: the surface records, then the display's buffers and context.
    void Release()
    {
        if (m_GL.IsValid())
            m_GL.MakeCurrent();
        VeltoSetDefaultFBO(m_API, nullptr, nullptr);
        VeltoDestroyExternalColorSurfaceGLES(m_API, m_Color);
        VeltoDestroyExternalDepthSurfaceGLES(m_API, m_Depth);
        m_Color = m_Depth = nullptr;
        if (m_External != nullptr)
            m_External->ReleaseGLES();
        if (m_GL.IsValid())
            DestroySurfaceGLES(m_Surface, m_Bridge);
        m_Surface = DisplaySurfaceGLES();
        m_Contexts.reset();
        m_GL.Destroy();
    }

    ShellGLES& GL() { return m_GL; }
    int GetPresentedFrames() const { return m_PresentedFrames; }
    unsigned GetViewWidth() const { return m_ViewW; }
    unsigned GetViewHeight() const { return m_ViewH; }

private:
    ViewOrientationHooks OrientationHooks()
    {
        ViewOrientationHooks hooks;
        hooks.recreateSurface = [this] { RecreateGLESSurface(); };
        hooks.repaint = [] {
            if (VeltoAppController* controller = GetAppController())
                controller->RepaintImpl(false);
        };
        hooks.reportResize = [this](int width, int height, int orientation) { ResizeView(width, height, orientation); };
        hooks.orientationChange = [](int orientation) {
            AppController_RenderPluginMethodWithArg(RenderPluginSelector::OnOrientationChange, &orientation);
        };
        hooks.finishRendering = [] { VeltoFinishRendering(); };
        return hooks;
    }

    // The engine's enabled orientations as bits 1, 2, 4, 8.
    static int EnabledOrientations()
    {
        int enabled = 0;
        for (int bit : {1, 2, 4, 8})
            enabled |= VeltoIsOrientationEnabled(bit) != 0 ? bit : 0;
        return enabled;
    }

    // The view's new size in pixels: its record, the window and the engine follow.
    void ResizeView(int width, int height, int orientation)
    {
        const bool resized = unsigned(width) != m_ViewW || unsigned(height) != m_ViewH;
        m_ViewW = unsigned(width);
        m_ViewH = unsigned(height);
        // Until the first rotation the content follows the view's shape.
        const int content = m_Orientation.GetContentOrientation() != 0 ? orientation
                            : width > height                            ? int(kLandscapeLeft)
                                                                        : int(kPortrait);
        if (VeltoView* view = VeltoGetGLView())
        {
            view->GetRecord().boundsWidth = float(width);
            view->GetRecord().boundsHeight = float(height);
            view->SetContentOrientation(content);
        }
        if (resized)
            m_GL.ResizeWindow(width, height);
        VeltoReportResizeView(unsigned(width), unsigned(height), ScreenOrientation(content));
    }

    SurfaceSettings ReadSurfaceSettings() const
    {
        SurfaceSettings settings;
        VeltoGetRenderingResolution(&settings.renderW, &settings.renderH);
        VeltoGetSystemResolution(&settings.systemW, &settings.systemH);
        settings.desiredSamples = VeltoGetDesiredMSAASampleCount(0);
        settings.use32bitColor = VeltoUse32bitDisplayBuffer() != 0;
        settings.use24bitDepth = VeltoUse24bitDepthBuffer() != 0;
        return settings;
    }

    // The main surface rebuilt for the engine's settings; the engine's buffers are reported and, while
    // the game runs, one frame is drawn without being shown.
    void RecreateGLESSurface()
    {
        if (!m_GL.IsValid())
            return;
        const SurfaceSettings settings = ReadSurfaceSettings();
        RenderingSurfaceParams params;
        params.msaaSamples = settings.desiredSamples;
        params.renderW = settings.renderW;
        params.renderH = settings.renderH;
        params.use32bitColor = settings.use32bitColor;
        params.use24bitDepth = settings.use24bitDepth;
        AppController_RenderPluginMethodWithArg(RenderPluginSelector::OnBeforeMainDisplaySurfaceRecreate, &params);
        RecreateSurfaceGLES(m_Surface, params, float(m_ViewW), float(m_ViewH), m_Caps, m_Bridge);
        VeltoReportBackbufferChange(static_cast<VeltoRenderSurface*>(m_Surface.veltoColorBuffer),
                                    static_cast<VeltoRenderSurface*>(m_Surface.veltoDepthBuffer));
        AppController_RenderPluginMethod(RenderPluginSelector::OnAfterMainDisplaySurfaceRecreate);
        VeltoShellFlags& flags = GetShellFlags();
        VeltoAppController* controller = GetAppController();
        if (flags.veltoAppReady && controller != nullptr && !controller->IsPaused())
        {
            flags.skipPresent = true;
            controller->RepaintImpl(false);
            flags.skipPresent = false;
        }
    }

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
};

// The engine's host interface: the callbacks go to the application delegate, the process decisions to
// the exit hook, the contexts to the display.
// The shell's keyboard functions for the engine; a request's editor sits over the engine's view, sized
// from the device profile.
void ShowShellKeyboard(unsigned type, bool autocorrection, bool multiline, bool secure, bool alert, const char* text,
                       const char* placeholder)
{
    const VeltoView* view = VeltoGetGLView();
    KeyboardDelegate::Instance().SetEnvironment(view != nullptr ? &view->GetRecord() : nullptr,
                                                float(iphone::GetDeviceDPI()), 0.0f,
                                                ios::GetCurrentDeviceProfile().keyboardHeight, &ios::RunLoop::Main());
    VeltoKeyboard_Show(type, autocorrection, multiline, secure, alert, text, placeholder);
}

// The advertisement banners live in the engine's view: their parent is its bounds, refreshed each tick.
AdParentView s_AdParent;

void UpdateAdParent()
{
    if (const VeltoView* view = VeltoGetGLView())
    {
        s_AdParent.width = view->GetRecord().boundsWidth;
        s_AdParent.height = view->GetRecord().boundsHeight;
    }
}

// The game's plugin banners sit centred on the bottom edge of the engine view.
void LayOutPluginBanners()
{
    for (services::AdBannerView* view : services::AdBannerViews())
        if (view->network == "plugin")
        {
            view->centerX = s_AdParent.width / 2.0f;
            view->centerY = s_AdParent.height - view->bounds.height / 2.0f;
        }
}

float ProfileOSVersion()
{
    return std::strtof(ios::GetCurrentDeviceProfile().systemVersion.c_str(), nullptr);
}

iphone::AdBannerServices MakeAdBannerServices()
{
    iphone::AdBannerServices services;
    services.typeAvailable = [](int type) { return VeltoAD_BannerTypeAvailable(type, ProfileOSVersion()); };
    services.create = [](int type, int layout) -> void* {
        UpdateAdParent();
        return new VeltoADBanner(&s_AdParent, layout, type);
    };
    services.destroy = [](void* banner) { delete static_cast<VeltoADBanner*>(banner); };
    services.show = [](void* banner, bool show) { static_cast<VeltoADBanner*>(banner)->ShowBanner(show); };
    services.move = [](void* banner, float x, float y) { static_cast<VeltoADBanner*>(banner)->MoveBanner(x, y); };
    services.loaded = [](void* banner) { return static_cast<VeltoADBanner*>(banner)->GetView().IsBannerLoaded(); };
    return services;
}

AdvertisingHooks MakeAdvertisingHooks()
{
    AdvertisingHooks hooks;
    hooks.pause = [](bool pause) { VeltoPause(pause ? 1 : 0); };
    // The view controller keeps the orientation the engine asks for; nothing to bring back here.
    hooks.updateOrientationFromController = [] {};
    hooks.bannerWasClicked = &VeltoADBannerViewWasClicked;
    hooks.bannerWasLoaded = &VeltoADBannerViewWasLoaded;
    hooks.interstitialWasLoaded = &VeltoADInterstitialADWasLoaded;
    hooks.contentOrientation = &VeltoCurrentOrientation;
    return hooks;
}

// An interstitial covers the window: the main view disappears while it is up and comes back after.
services::AdPresenter MakeAdPresenter()
{
    services::AdPresenter presenter;
    presenter.present = [](void*) {
        AppController_SendMainViewControllerNotification(kVeltoMainViewWillDisappear);
        AppController_SendMainViewControllerNotification(kVeltoMainViewDidDisappear);
    };
    presenter.dismiss = [](void*) {
        AppController_SendMainViewControllerNotification(kVeltoMainViewWillAppear);
        AppController_SendMainViewControllerNotification(kVeltoMainViewDidAppear);
    };
    return presenter;
}

// A click on a loaded banner begins its action; while an action runs, the next click ends it; a click on
// a shown interstitial closes it. The game does not see these. False when none of them takes the point.
bool AdBannersTakeClick(float x, float y)
{
    if (services::AdInterstitial* interstitial = services::PresentedAdInterstitial())
    {
        interstitial->Dismiss();
        return true;
    }
    for (services::AdBannerView* view : services::AdBannerViews())
        if (view->IsActionInProgress())
        {
            view->FinishAction();
            return true;
        }
    for (services::AdBannerView* view : services::AdBannerViews())
    {
        const float left = view->centerX - view->bounds.width / 2.0f, top = view->centerY - view->bounds.height / 2.0f;
        if (!view->hidden && view->IsBannerLoaded() && x >= left && x < left + view->bounds.width && y >= top &&
            y < top + view->bounds.height)
        {
            view->Click(false);
            return true;
        }
    }
    return false;
}

// The keyboard's field toolbar as the view its touches land in (touch policy 0: the engine ignores them).
UIViewRecord s_FieldToolbarView;

const KeyboardFunctions kShellKeyboard = {
    &ShowShellKeyboard,     &VeltoKeyboard_Hide,   &VeltoKeyboard_SetText,     &VeltoKeyboard_GetText,
    &VeltoKeyboard_IsActive, &VeltoKeyboard_IsDone, &VeltoKeyboard_WasCanceled, &VeltoKeyboard_SetInputHidden,
};

class HostShell : public IVeltoHost
{
public:
    HostShell(HeadlessDisplay& display, bool ownsRuntime)
        : m_Display(display), m_OwnsRuntime(ownsRuntime),
          m_Accelerometer([](float x, float y, float z) { VeltoDidAccelerate(x, y, z, GetTimeSinceStartup()); })
    {
    }

    Accelerometer& GetAccelerometer() { return m_Accelerometer; }

    void GfxInited() override
    {
        if (VeltoAppController* controller = GetAppController())
            controller->CallbackGfxInited();
    }
    void PresentContext(const VeltoFrameStats&) override
    {
        if (VeltoAppController* controller = GetAppController())
            controller->CallbackPresent();
    }
    void FramerateChange(int framesPerSecond) override
    {
        if (VeltoAppController* controller = GetAppController())
            controller->CallbackFramerateChange(framesPerSecond);
    }
    void ExitProcess(int code) override { RecordExit(code); }
    const char* const* GetFontDirs() override { return VeltoFontDirs(); }
    // SDL's game controllers (windowed runs only) as the extended gamepad, reported as joysticks.
    void UpdateJoystickData() override
    {
        if (m_Controllers.empty())
            return;
        std::vector<GameControllerState> states;
        for (SDL_GameController* controller : m_Controllers)
            states.push_back(ReadController(controller));
        JoystickSink sink;
        sink.setAxis = [](int joystick, int axis, float value) { VeltoSetJoystickPosition(joystick, axis, value); };
        sink.setKey = [](const std::string& name, bool pressed) {
            VeltoSetKeyState(VeltoStringToKey(name.c_str()), pressed ? 1 : 0);
        };
        m_ControllerMapping.Update(states, sink);
    }

    // A controller joined or left, or its start button was pressed (start is the pause button).
    void OnControllerEvent(const SDL_Event& event)
    {
        if (event.type == SDL_CONTROLLERDEVICEADDED)
        {
            if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which))
                m_Controllers.push_back(controller);
            return;
        }
        for (size_t i = 0; i < m_Controllers.size(); ++i)
        {
            if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_Controllers[i])) != event.cdevice.which)
                continue;
            if (event.type == SDL_CONTROLLERDEVICEREMOVED)
            {
                SDL_GameControllerClose(m_Controllers[i]);
                m_Controllers.erase(m_Controllers.begin() + long(i));
            }
            else if (event.type == SDL_CONTROLLERBUTTONDOWN && event.cbutton.button == SDL_CONTROLLER_BUTTON_START)
                m_ControllerMapping.PausePressed(int(i));
            return;
        }
    }

    void CloseControllers()
    {
        for (SDL_GameController* controller : m_Controllers)
            SDL_GameControllerClose(controller);
        m_Controllers.clear();
    }

    // The motion sensors: the accelerometer at the player setting's rate; the gyroscope stays off.
    void CoreMotionStart() override { m_Accelerometer.Start(VeltoGetAccelerometerFrequency()); }
    void InitializeRuntime(void (*initialize)()) override
    {
        if (m_OwnsRuntime)
            initialize();
    }
    void CleanupRuntime(void (*cleanup)()) override
    {
        // Its samples allocate through the memory manager the cleanup destroys.
        m_Accelerometer.Stop();
        if (m_OwnsRuntime)
            cleanup();
    }
    int SelectedRenderingAPI() override { return GetShellFlags().selectedRenderingAPI; }
    // The loading spinner over the engine's view, in the style the player settings keep.
    void StartActivityIndicator() override
    {
        ShowActivityIndicator(GetGLView(), VeltoGetShowActivityIndicatorOnLoading(), ios::Screen::Main().GetScale());
    }
    void StopActivityIndicator() override { HideActivityIndicator(); }
    const UIViewRecord* GetGLView() override
    {
        const VeltoView* view = VeltoGetGLView();
        return view != nullptr ? &view->GetRecord() : nullptr;
    }

    void* GetDataContextEAGL() override { return GL() != nullptr ? GL()->DataContext() : nullptr; }
    void InitMainScreenRendering(int* width, int* height) override
    {
        *width = GL() != nullptr ? int(m_Display.GetViewWidth()) : 0;
        *height = GL() != nullptr ? int(m_Display.GetViewHeight()) : 0;
    }
    void* GetMainScreenContextGLES() override { return GL() != nullptr ? GL()->MainContext() : nullptr; }
    void MakeCurrentContextEAGL(void* context) override
    {
        if (GL() == nullptr)
            return;
        if (context == nullptr && !GL()->IsWindowed())
            gles::EGLContextHost::ReleaseCurrent();
        else if (context == GL()->MainContext())
            GL()->MakeCurrent();
    }

    // The OpenGL ES device of the selected generation through the engine's device set-up; the null
    // device only when there is no context.
    GfxDevice* CreateGfxDevice(int renderingAPI, GfxDevice* (*makeDefault)(int)) override
    {
        if (GL() == nullptr)
            return makeDefault(renderingAPI);
        RegisterGLES20GfxDevice();
        RegisterGLES30GfxDevice();
        s_SelectedAPI = renderingAPI;
        SetSelectedGraphicsAPISource(&SelectedAPISource);
        const bool made = InitializeGfxDevice();
        SetSelectedGraphicsAPISource(nullptr);
        return made ? GetUncheckedGfxDevice() : nullptr;
    }

private:
    ShellGLES* GL() { return m_Display.GL().IsValid() ? &m_Display.GL() : nullptr; }

    static GameControllerState ReadController(SDL_GameController* controller)
    {
        const auto axis = [controller](SDL_GameControllerAxis a) {
            return std::max(-1.0f, SDL_GameControllerGetAxis(controller, a) / 32767.0f);
        };
        const auto button = [controller](SDL_GameControllerButton b) {
            return SDL_GameControllerGetButton(controller, b) != 0;
        };
        GameControllerState state;
        // SDL's sticks point down for positive y; the gamepad's point up.
        state.leftX = axis(SDL_CONTROLLER_AXIS_LEFTX);
        state.leftY = -axis(SDL_CONTROLLER_AXIS_LEFTY);
        state.rightX = axis(SDL_CONTROLLER_AXIS_RIGHTX);
        state.rightY = -axis(SDL_CONTROLLER_AXIS_RIGHTY);
        state.up = button(SDL_CONTROLLER_BUTTON_DPAD_UP);
        state.right = button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        state.down = button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        state.left = button(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        state.a = button(SDL_CONTROLLER_BUTTON_A);
        state.b = button(SDL_CONTROLLER_BUTTON_B);
        state.x = button(SDL_CONTROLLER_BUTTON_X);
        state.y = button(SDL_CONTROLLER_BUTTON_Y);
        state.leftShoulder = button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        state.rightShoulder = button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        state.leftTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > 0.5f;
        state.rightTrigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5f;
        return state;
    }

    HeadlessDisplay& m_Display;
    bool m_OwnsRuntime;
    Accelerometer m_Accelerometer;
    std::vector<SDL_GameController*> m_Controllers;
    GameControllerMapping m_ControllerMapping;
};

// Everything the run changes in the process goes back when it ends.
struct ProcessStateGuard
{
    explicit ProcessStateGuard(HostShell& shell)
    {
        s_ExitRequested = false;
        s_ExitCode = 0;
        SetVeltoHost(&shell);
        ios::RunLoop::Main().Reset();
        ios::Application::Shared().Reset();
        GetShellFlags() = VeltoShellFlags();
        m_Creators[0] = GetGfxDeviceCreator(kGfxRendererOpenGLES20Mobile);
        m_Creators[1] = GetGfxDeviceCreator(kGfxRendererOpenGLES30);
    }
    ~ProcessStateGuard()
    {
        SetGfxDeviceCreator(kGfxRendererOpenGLES20Mobile, m_Creators[0]);
        SetGfxDeviceCreator(kGfxRendererOpenGLES30, m_Creators[1]);
        VeltoSetDefaultFBO(0, nullptr, nullptr);
        SetVeltoHost(nullptr);
        if (m_LogsToPlatform)
            SetLogEntryHandler(nullptr);
        ios::RunLoop::Main().Reset();
        ios::Application::Shared().Reset();
        ios::GetMainBundleInfo().Clear();
        SetLaunchScreenXib(nullptr);
        HideSplashScreen();
        // The view's size, orientation and a requested rendering size belong to this run's display.
        g_ViewInfo = ViewInfo();
        GetShellFlags() = VeltoShellFlags();
        SetPlatformClock(nullptr);
        SetupArgv(0, nullptr);
        // A request the run left unanswered lets its wait go.
        GetUserAuthorizationManager().Reset();
    }
    GfxDeviceCreator m_Creators[2];
    bool m_LogsToPlatform = false;
};

std::string BundlePathOf(const std::string& dataFolder)
{
    std::filesystem::path path = std::filesystem::absolute(dataFolder).lexically_normal();
    if (!path.has_filename())
        path = path.parent_path();
    return path.parent_path().string();
}

// A built-in profile by name or model, else a profile file; false with `error` naming it.
bool ResolveDeviceProfile(const std::string& device, ios::DeviceProfile& profile, std::string& error)
{
    if (ios::FindDeviceProfile(device, &profile))
        return true;
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(device, ignored))
    {
        error = "unknown device profile '" + device + "' (neither a built-in profile nor a profile file)";
        return false;
    }
    std::string why;
    if (!ios::LoadDeviceProfileFile(device, &profile, &why))
    {
        error = "bad device profile file '" + device + "': " + why;
        return false;
    }
    return true;
}

// The run's device profile is the process's while it runs; the device facts are asked afresh.
struct DeviceProfileGuard
{
    explicit DeviceProfileGuard(const ios::DeviceProfile& profile)
    {
        ios::SetCurrentDeviceProfile(profile);
        ResetDeviceInfoCaches();
    }
    ~DeviceProfileGuard()
    {
        ios::ResetCurrentDeviceProfile();
        ResetDeviceInfoCaches();
    }
};

// The shell's display manager over the platform's screen list; external screens reach the engine's
// display queries through it, and the present fans out to them.
class PlayerDisplays : public IDisplayEngine
{
public:
    PlayerDisplays()
        : m_Manager(*this, ios::ScreenList::Shared().GetScreens(), ios::ScreenList::Shared().GetMain())
    {
        s_Current = this;
        ios::ScreenList::Shared().SetObserver([this](ios::ScreenRecord& screen, bool connected) {
            if (connected)
                m_Manager.ScreenDidConnect(&screen);
            else
                m_Manager.ScreenDidDisconnect(&screen);
        });
        iphone::DisplayServices services;
        services.externalCount = [] { return s_Current->m_Manager.DisplayCount() - 1; };
        services.externalAt = [](int index) -> void* { return s_Current->m_Manager.GetScreens()[size_t(index) + 1]; };
        services.systemResolution = [](void* screen, int* w, int* h) {
            s_Current->m_Manager.GetSystemResolution(screen, w, h);
        };
        services.renderingBuffers = [](void* screen, void** color, void** depth) {
            s_Current->m_Manager.GetRenderingBuffers(screen, color, depth);
        };
        services.setRenderingResolution = [](void* screen, int w, int h) {
            s_Current->m_Manager.SetRenderingResolution(screen, w, h);
        };
        iphone::SetDisplayServices(&services);
    }
    ~PlayerDisplays() override
    {
        iphone::SetDisplayServices(nullptr);
        ios::ScreenList::Shared().Reset();
        s_Current = nullptr;
    }

    void RequestRenderingResolution(int width, int height) override
    {
        if (width > 0 && height > 0)
            VeltoRequestRenderingResolution(unsigned(width), unsigned(height));
    }
    void UpdateDisplayList() override { VeltoUpdateDisplayList(nullptr); }
    void DisableRenderBuffers(void* color, void* depth) override
    {
        VeltoDisableRenderBuffers(static_cast<VeltoRenderSurface*>(color), static_cast<VeltoRenderSurface*>(depth));
    }

    DisplayManager& Manager() { return m_Manager; }

private:
    static inline PlayerDisplays* s_Current = nullptr;
    DisplayManager m_Manager;
};

// The virtual time of a --frames run. Its dates move with the display ticks handled: the loading thread's
// waits move the virtual clock as well, by amounts that vary from run to run, and dates (the game's random
// seed) must repeat.
class TickDateClock : public VirtualClock
{
public:
    int64_t GetLocalWallMicroseconds() override
    {
        const int ticks = m_Controller != nullptr && *m_Controller != nullptr ? (*m_Controller)->GetHandledTicks() : 0;
        return m_Start + int64_t(ticks) * 1000000 / 60;
    }
    void SetDateStart(int64_t localMicroseconds) { m_Start = localMicroseconds; }
    void Follow(VeltoAppController* const* controller) { m_Controller = controller; }

private:
    int64_t m_Start = 946684800000000; // 2000-01-01 00:00
    VeltoAppController* const* m_Controller = nullptr;
};

class PlayerHost
{
public:
    PlayerHost(const PlayerOptions& options, std::vector<ScriptedCommand> script, int controlFd, bool ownsRuntime)
        : m_Options(options), m_Script(std::move(script)), m_Reader(controlFd), m_Display(m_Options),
          m_Shell(m_Display, ownsRuntime)
    {
        m_Display.SetExternalDisplays(&m_Displays.Manager());
    }

    int Run(int argc, char** argv)
    {
        ProcessStateGuard guard(m_Shell);
        // Errors and exceptions this run logs, for the closing line.
        const int errorsBefore = GetLoggedErrorCount();
        if (m_Options.frames >= 0)
        {
            if (m_Options.clockGiven)
                m_VirtualClock.SetDateStart(m_Options.clockStart);
            m_VirtualClock.Follow(&m_Controller);
            SetPlatformClock(&m_VirtualClock);
            SeedScriptingRandom(uint32_t(m_VirtualClock.GetLocalWallMicroseconds() / 1000000));
        }
        // Absolute, since the player works in its data folder: a home given relative to where it was started
        // would otherwise name another folder once the data folder is current (writes at exit then failed).
        if (!m_Options.home.empty())
            SetApplicationHomeFolder(std::filesystem::absolute(m_Options.home).lexically_normal().string());

        // A window when the run is not headless and there is a display to put it on.
        m_Display.GL().SetWantWindow(!m_Options.headless &&
                                     (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr));
        if (!m_Options.recordFile.empty())
        {
            m_Record.open(m_Options.recordFile, std::ios::trunc);
            if (!m_Record)
                printf_console("velto-player: cannot write the record file '%s'\n", m_Options.recordFile.c_str());
        }
        VeltoInitTrampoline();
        if (!ios::IsStandardOutputConsole())
        {
            SetLogEntryHandler(&LogToPlatformLog);
            guard.m_LogsToPlatform = true;
        }
        if (!m_Engine.ParseCommandLine(argc, argv))
            return -1;
        VeltoStartScripting();
        // Script modules are registered with the class lists, none separately: the section is empty.
        static const void* const kRegisteredScriptModules[1] = {nullptr};
        printf_console("-> registered mono modules %p\n", static_cast<const void*>(kRegisteredScriptModules));
        // The platform reads the bundle's information before the application delegate runs.
        const std::string bundlePath = BundlePathOf(m_Options.dataFolder);
        ios::LoadMainBundleInfo(bundlePath);
        const std::string launchScreen = ios::GetMainBundleInfo().GetString("UILaunchStoryboardName");
        SetLaunchScreenXib(launchScreen.empty() ? nullptr : launchScreen.c_str());
        VeltoAppController controller(m_Engine, m_Display);
        m_Controller = &controller;
        SetKeyboardFunctions(&kShellKeyboard);
        VeltoSetViewTouchProcessing(&s_FieldToolbarView, 0);
        // Advertisement banners in the engine's view, pausing the player while an action runs.
        const iphone::AdBannerServices adServices = MakeAdBannerServices();
        iphone::SetAdBannerServices(&adServices);
        SetAdvertisingHooks(MakeAdvertisingHooks());
        services::SetAdPresenter(MakeAdPresenter());
        // The synthetic cameras' frames reach the engine's camera textures; a movie pauses the player.
        SetCameraCaptureFrameSink(&VeltoDidCaptureVideoFrame);
        MovieHooks movieHooks;
        movieHooks.pause = &VeltoPause;
        SetMovieHooks(movieHooks);
        // Notifications stamped at tick 0 are the ones the application is launched with.
        VeltoLaunchOptions launchOptions;
        NotificationRecord launchLocal, launchRemote;
        for (const ScriptedCommand& scripted : m_Script)
        {
            if (!IsLaunchNotification(scripted))
                continue;
            NotificationRecord& record = scripted.command == kHostPush ? launchRemote : launchLocal;
            if (ReadNotification(scripted, record))
                (scripted.command == kHostPush ? launchOptions.remoteNotification : launchOptions.localNotification) = &record;
        }
        bool badLevel = false;
        // A failed start-up has said why in its own console line.
        if (controller.DidFinishLaunching(bundlePath, launchOptions))
        {
            m_Display.GL().ShowSplash();
            if (GetShellFlags().selectedRenderingAPI == 0)
            {
                // No context at all: the engine's null device still runs the frames.
                printf_console("velto-player: no OpenGL ES context; the frames run on the null device\n");
                GetShellFlags().selectedRenderingAPI = apiOpenGLES2;
            }
            Activate();
            badLevel = m_Options.level >= 0 && !StartChosenLevel(m_Options.level);
            if (!badLevel)
                RunLoop();
            for (const PendingShot& shot : m_PendingShots)
                printf_console("velto-player: screenshot %s not taken: the run ended first\n", shot.path.c_str());
            m_PendingShots.clear();
        }
        if (!s_ExitRequested)
            Terminate();
        // A level the build list lacks is a command line the player cannot use.
        if (badLevel)
            s_ExitCode = 2;
        m_Shell.GetAccelerometer().Stop();
        m_Shell.CloseControllers();
        m_Display.Release();
        SetKeyboardFunctions(nullptr);
        VeltoSetViewTouchProcessing(&s_FieldToolbarView, -1);
        SetCameraCaptureFrameSink(nullptr);
        MoviePlayerContext::Reset();
        iphone::SetAdBannerServices(nullptr);
        SetAdvertisingHooks(AdvertisingHooks());
        services::SetAdPresenter(services::AdPresenter());
        KeyboardDelegate::Reset();
        m_Controller = nullptr;
        if (GetShellFlags().veltoAppReady || s_ExitCode == 0)
        {
            const int errors = GetLoggedErrorCount() - errorsBefore;
            printf_console("velto-player: %d ticks, %d player-loop passes, %d frames presented; exit code %d; "
                           "%d error%s logged\n",
                           controller.GetHandledTicks(), m_Engine.GetPasses(), m_Display.GetPresentedFrames(),
                           s_ExitCode, errors, errors == 1 ? "" : "s");
        }
        return s_ExitCode;
    }

private:
    // Checks level `index` against the build list and holds it until the application has loaded its first
    // level: a load asked for earlier would finish before the main data's and leave the first level's
    // objects (and its camera) standing beside it. False, said in the log, when the build list has no
    // such level.
    bool StartChosenLevel(int index)
    {
        std::string levelPath, assetPath;
        int resolved = -1;
        if (index >= PlayerGetLevelCount() || !GetLevelAndAssetPath("", index, &levelPath, &assetPath, &resolved))
        {
            printf_console("velto-player: --level %d: the build list has %d levels\n", index, PlayerGetLevelCount());
            return false;
        }
        printf_console("velto-player: starting at level %d (%s)\n", index, levelPath.c_str());
        m_PendingStartLevel = resolved;
        return true;
    }

    // The chosen level replaces the first one as soon as the application is ready, before the next tick.
    void LoadPendingStartLevel()
    {
        if (m_PendingStartLevel < 0 || !GetShellFlags().veltoAppReady)
            return;
        std::string levelPath, assetPath;
        int resolved = -1;
        if (GetLevelAndAssetPath("", m_PendingStartLevel, &levelPath, &assetPath, &resolved))
            PreloadLevelOperation::LoadLevel(levelPath, assetPath, resolved, PreloadLevelOperation::kLoadLevel, true)
                ->Release();
        m_PendingStartLevel = -1;
    }

    // Turns of the main run loop until the frame count, a quit or the exit hook ends it; the controls
    // stamped for a tick apply before that tick's frame.
    void RunLoop()
    {
        ios::RunLoop& loop = ios::RunLoop::Main();
        while (!loop.IsStopped())
        {
            const int ticks = m_Controller->GetHandledTicks();
            if (m_Options.frames >= 0 && ticks >= m_Options.frames)
                return;
            LoadPendingStartLevel();
            ApplyControls(ticks);
            if (m_Display.GL().IsWindowed())
                PollWindow(ticks);
            // The advertisement network's views report once their frames are up.
            UpdateAdParent();
            LayOutPluginBanners();
            services::TickAdNetwork();
            if (!loop.IsStopped())
                loop.RunOnce();
        }
    }

    // A level load as a script asks for it: the level replaces the loaded one before the next frame's
    // behaviours run. An index the build lacks is logged by the lookup and changes nothing.
    static void LoadScriptedLevel(int index)
    {
        std::string levelPath, assetPath;
        int resolved = -1;
        if (!GetLevelAndAssetPath("", index, &levelPath, &assetPath, &resolved))
            return;
        printf_console("velto-player: loading level %d (%s)\n", resolved, levelPath.c_str());
        PreloadLevelOperation::LoadLevel(levelPath, assetPath, resolved, PreloadLevelOperation::kLoadLevel, true)
            ->Release();
    }

    // The frame's draw counts are read after it is drawn and before the loop resets them: the end-of-frame
    // step is wrapped for the tick that asks.
    static int& StatsTick()
    {
        static int s_Tick = -1;
        return s_Tick;
    }
    static PlayerLoopCallback& WrappedEndOfFrame()
    {
        static PlayerLoopCallback s_Wrapped = nullptr;
        return s_Wrapped;
    }
    static void EndOfFrameWithStats()
    {
        if (WrappedEndOfFrame() != nullptr)
            WrappedEndOfFrame()();
        GfxDevice* device = GetUncheckedRealGfxDevice();
        if (StatsTick() < 0 || device == nullptr)
            return;
        const GfxDeviceStats::DrawStats& draw = device->GetFrameStats().GetDrawStats();
        printf_console("velto-player: tick %d: %d draw calls, %d triangles\n", StatsTick(), draw.calls, draw.triangles);
        StatsTick() = -1;
    }
    static void PrintDrawStats(int tick)
    {
        PlayerLoopCallback& slot = GetModuleHooks().playerLoop[kPlayerLoopHookDelayedCallsEndOfFrame];
        if (slot != &EndOfFrameWithStats)
        {
            WrappedEndOfFrame() = slot;
            slot = &EndOfFrameWithStats;
        }
        StatsTick() = tick;
    }

    // The engine holds one capture request until a frame is presented: further shots wait their turn here,
    // so that shots stamped close together (or while the shell is resigned) are each written.
    void QueueScreenshot(const std::string& path, int superSize, bool withViews)
    {
        m_PendingShots.push_back({path, superSize, withViews});
        IssuePendingScreenshot();
    }

    void IssuePendingScreenshot()
    {
        if (m_PendingShots.empty() || IsScreenshotQueued())
            return;
        const PendingShot shot = m_PendingShots.front();
        m_PendingShots.pop_front();
        RequestCaptureScreenshot(shot.path, shot.superSize);
        if (shot.withViews)
            m_Display.CaptureShellViewsNext();
        printf_console("velto-player: screenshot %s\n", shot.path.c_str());
    }

    void ApplyControls(int tick)
    {
        IssuePendingScreenshot();
        TakePostedCommands(tick);
        while (m_NextScripted < m_Script.size() && m_Script[m_NextScripted].tick <= tick)
        {
            const ScriptedCommand& scripted = m_Script[m_NextScripted++];
            if (s_ExitRequested)
                continue;
            if (scripted.command >= kHostTap && scripted.command <= kHostKeyUp)
                ApplyInput(scripted);
            else if (scripted.command == kHostGameCenterAuth)
                services::GameCenter::Get().SetAuthenticationOutcome(scripted.key != 0);
            else if (scripted.command == kHostStoreBuy)
                services::Store::Get().SetPurchaseOutcome(services::StorePurchaseOutcome(scripted.key));
            else if (scripted.command == kHostStoreLoad)
                services::Store::Get().SetLoadSucceeds(scripted.key != 0);
            else if (scripted.command == kHostTapObject)
                TapObject(scripted);
            else if (scripted.command == kHostLocate)
                LocateObject(scripted);
            else if (scripted.command == kHostStoreSheet)
                services::Store::Get().SetSheetLoads(scripted.key != 0);
            else if (scripted.command == kHostAccel)
                Accelerate(scripted.x, scripted.y, scripted.z);
            else if (scripted.command == kHostScreenshot)
                QueueScreenshot(ScreenshotPathFromWorkingFolder(scripted.path), scripted.key, scripted.text == "views");
            else if (scripted.command == kHostConnectDisplay)
            {
                const ios::ScreenRecord* screen = ios::ScreenList::Shared().Connect(int(scripted.x), int(scripted.y));
                printf_console("velto-player: display %d connected, %dx%d\n", screen->number, int(scripted.x),
                               int(scripted.y));
            }
            else if (scripted.command == kHostDisconnectDisplay)
            {
                if (!ios::ScreenList::Shared().Disconnect(scripted.key))
                    printf_console("velto-player: no display %d to disconnect\n", scripted.key);
            }
            else if (scripted.command == kHostOrient)
            {
                if (!m_Display.RotateDevice(scripted.key))
                    printf_console("velto-player: the interface does not turn to orientation %d (script line %d)\n",
                                   scripted.key, scripted.line);
            }
            else if (scripted.command == kHostText)
            {
                if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
                    keyboard->TypeText(scripted.text);
            }
            else if (scripted.command == kHostAd)
                services::AdNetworkCommand(scripted.text);
            else if (scripted.command == kHostLoadLevel)
                LoadScriptedLevel(scripted.key);
            else if (scripted.command == kHostStats)
                PrintDrawStats(tick);
            else if (scripted.command == kHostAuthorize)
                HostAuthorizationWait::Request(scripted.key);
            else if (scripted.command == kHostAudioRouteChange)
                ios::NotificationCenter::Default().Post(ios::kAudioSessionRouteChangeNotification);
            else if (scripted.command >= kHostPush && scripted.command <= kHostOpenURL)
            {
                if (!IsLaunchNotification(scripted))
                    Deliver(scripted);
            }
            else
                Apply(scripted.command);
        }
        std::vector<HostCommand> commands;
        std::vector<std::string> unknown;
        m_Reader.Poll(commands, unknown);
        for (const std::string& word : unknown)
            printf_console("velto-player: unknown command '%s' (resign, activate, background, foreground, "
                           "memory-warning, pause, resume, focus, unfocus, quit)\n", word.c_str());
        HostSignalGuard::Poll(commands);
        for (HostCommand command : commands)
            if (!s_ExitRequested)
                Apply(command);
    }

    // Posted commands due at this tick join the script as its lines stamped with the tick, after the
    // script's own lines for it, and a --record file writes them so.
    void TakePostedCommands(int tick)
    {
        std::vector<PostedCommand>& posted = PostedCommands();
        size_t at = m_NextScripted;
        while (at < m_Script.size() && m_Script[at].tick <= tick)
            ++at;
        for (size_t i = 0; i < posted.size();)
        {
            if (posted[i].due < 0)
                posted[i].due = tick + posted[i].command.tick;
            if (posted[i].due > tick)
            {
                ++i;
                continue;
            }
            ScriptedCommand command = posted[i].command;
            command.tick = tick;
            posted.erase(posted.begin() + long(i));
            Record(command);
            m_Script.insert(m_Script.begin() + long(at++), command);
        }
    }

    // The window's events as the shell's: focus lost and gained, minimise and restore, close, the left
    // button as one finger, keys by name; each is also written to the --record file as a script line.
    void PollWindow(int tick)
    {
        SDL_Event event;
        while (!s_ExitRequested && SDL_PollEvent(&event))
        {
            ScriptedCommand command{tick, kHostQuit, 0, 0.0f, 0.0f, 0.0f, 0, 0, {}};
            bool known = true;
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
                command.command = kHostQuit;
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                command.command = kHostPause;
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                command.command = kHostResume;
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_MINIMIZED)
                command.command = kHostBackground;
            else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESTORED)
                command.command = kHostForeground;
            else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT &&
                     services::GameCenter::Get().IsScreenShown())
            {
                // The services' screen lies over the game: the click closes it and never reaches the game.
                services::GameCenter::Get().DismissScreen();
                m_ClickClosedScreen = true;
                known = false;
            }
            else if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT &&
                     ShellOverlayTakesTouch(float(event.button.x) * m_Display.GL().ScaleX(),
                                            float(event.button.y) * m_Display.GL().ScaleY()))
            {
                // A pop-up closes at the click; a banner swallows it. Neither reaches the game.
                services::DismissPopUp();
                m_ClickClosedScreen = true;
                known = false;
            }
            else if (event.type == SDL_MOUSEBUTTONUP && event.button.button == SDL_BUTTON_LEFT && m_ClickClosedScreen)
            {
                m_ClickClosedScreen = false;
                known = false;
            }
            else if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                     event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID)
            {
                command.command = event.type == SDL_MOUSEBUTTONDOWN ? kHostTouchDown : kHostTouchUp;
                command.x = float(event.button.x) * m_Display.GL().ScaleX();
                command.y = float(event.button.y) * m_Display.GL().ScaleY();
                m_MouseDown = event.type == SDL_MOUSEBUTTONDOWN;
            }
            else if (event.type == SDL_MOUSEMOTION && m_MouseDown && event.motion.which != SDL_TOUCH_MOUSEID)
            {
                command.command = kHostTouchMove;
                command.x = float(event.motion.x) * m_Display.GL().ScaleX();
                command.y = float(event.motion.y) * m_Display.GL().ScaleY();
            }
            else if (event.type == SDL_CONTROLLERDEVICEADDED || event.type == SDL_CONTROLLERDEVICEREMOVED ||
                     event.type == SDL_CONTROLLERBUTTONDOWN)
            {
                m_Shell.OnControllerEvent(event);
                known = false;
            }
            else if (event.type == SDL_TEXTINPUT)
            {
                // Typed text goes to the keyboard request's editor, and nowhere while none is up.
                KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
                if (keyboard == nullptr || !keyboard->IsActive() || keyboard->IsDone())
                    continue;
                command.command = kHostText;
                command.text = event.text.text;
                keyboard->TypeText(command.text);
                Record(command);
                continue;
            }
            else if (event.type == SDL_FINGERDOWN || event.type == SDL_FINGERMOTION || event.type == SDL_FINGERUP)
                known = FingerCommand(event.tfinger, event.type, command);
            else if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym == SDLK_F12)
            {
                // F12 keeps the window's frame: the next present writes it into the working folder.
                command.command = kHostScreenshot;
                command.path = "velto-screenshot-" + std::to_string(++m_WindowScreenshots) + ".png";
                QueueScreenshot(ScreenshotPathFromWorkingFolder(command.path), 0, false);
                Record(command);
                continue;
            }
            else if ((event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) && event.key.repeat == 0)
            {
                std::string name = SDL_GetKeyName(event.key.keysym.sym);
                for (char& c : name)
                    c = char(std::tolower(static_cast<unsigned char>(c)));
                command.command = event.type == SDL_KEYDOWN ? kHostKeyDown : kHostKeyUp;
                command.key = VeltoStringToKey(name.c_str());
                known = command.key != 0;
                m_KeyName = name;
            }
            else
                known = false;
            if (!known)
                continue;
            Record(command);
            if (command.command >= kHostTap && command.command <= kHostKeyUp)
                ApplyInput(command);
            else
                Apply(command.command);
        }
    }

    // A touch screen's finger as one of the scripted finger slots (0-9), at its point in view pixels;
    // false for an eleventh finger or a finger the slots do not know.
    bool FingerCommand(const SDL_TouchFingerEvent& finger, uint32_t type, ScriptedCommand& command)
    {
        int slot = -1;
        for (int i = 0; i < kScriptedFingerCount; ++i)
            if (m_Down[i] && m_FingerIdentities[i] == finger.fingerId)
                slot = i;
        if (type == SDL_FINGERDOWN)
        {
            if (slot >= 0)
                return false;
            for (int i = 0; i < kScriptedFingerCount && slot < 0; ++i)
                if (!m_Down[i])
                    slot = i;
            if (slot < 0)
                return false;
            m_FingerIdentities[slot] = finger.fingerId;
        }
        else if (slot < 0)
            return false;
        command.command = type == SDL_FINGERDOWN ? kHostTouchDown : type == SDL_FINGERUP ? kHostTouchUp : kHostTouchMove;
        command.finger = slot;
        command.x = std::clamp(finger.x, 0.0f, 1.0f) * float(m_Options.width);
        command.y = std::clamp(finger.y, 0.0f, 1.0f) * float(m_Options.height);
        return true;
    }

    // One script line per window event, stamped with its tick; replayed with --script it gives the same
    // input at the same frames.
    void Record(const ScriptedCommand& command)
    {
        if (!m_Record.is_open())
            return;
        m_Record << command.tick << ' ' << HostCommandName(command.command);
        if (command.command == kHostTap)
            m_Record << ' ' << command.x << ' ' << command.y;
        else if (command.command >= kHostTouchDown && command.command <= kHostTouchUp)
            m_Record << ' ' << command.finger << ' ' << command.x << ' ' << command.y;
        else if (command.command == kHostKeyDown || command.command == kHostKeyUp)
            m_Record << ' ' << m_KeyName;
        else if (command.command == kHostScreenshot)
            m_Record << ' ' << command.path;
        else if (command.command == kHostText)
            m_Record << " \"" << command.text << '"';
        m_Record << '\n';
        m_Record.flush();
    }

    // The device's accelerometer reading, turned to the interface orientation by the accelerometer.
    void Accelerate(float x, float y, float z)
    {
        m_Shell.GetAccelerometer().SetOrientation(VeltoCurrentOrientation());
        m_Shell.GetAccelerometer().SetReading(x, y, z);
    }

    // Where the named active game object is on the screen: its position through the enabled on-screen
    // camera of the highest depth that draws its layer, in view pixels from the top left. Null when it is
    // there, else why not.
    const char* ObjectViewPoint(const std::string& name, float& x, float& y)
    {
        Transform* transform = FindActiveTransformWithPath(name.c_str());
        if (transform == nullptr)
            return "there is no active object of that name";
        Camera* camera = nullptr;
        if (RenderManager* renderer = GetRenderManagerPtr())
        {
            const uint32_t layer = transform->GetGameObject().GetLayerMask();
            for (const PPtr<Camera>& each : renderer->GetOnscreenCameras())
            {
                Camera* candidate = each;
                if (candidate != nullptr && candidate->GetEnabled() && (candidate->GetCullingMask() & layer) != 0 &&
                    (camera == nullptr || candidate->GetDepth() > camera->GetDepth()))
                    camera = candidate;
            }
        }
        if (camera == nullptr)
            return "no camera draws its layer";
        bool projects = false;
        const Vector3f screen = camera->WorldToScreenPoint(transform->GetPosition(), &projects);
        x = screen.x;
        y = float(m_Options.height) - screen.y;
        if (!projects || !(x >= 0.0f && y >= 0.0f && x <= float(m_Options.width) && y <= float(m_Options.height)))
            return "it lies outside the view";
        return nullptr;
    }

    // A tap at the named object's place. An object that is missing, drawn by no camera or outside the
    // view is an error of the script: nothing is tapped.
    void TapObject(const ScriptedCommand& scripted)
    {
        ScriptedCommand tap = scripted;
        tap.command = kHostTap;
        if (const char* problem = ObjectViewPoint(scripted.text, tap.x, tap.y))
        {
            ErrorString("velto-player: line " + std::to_string(scripted.line) + ": tap object '" + scripted.text +
                        "': " + problem);
            return;
        }
        printf_console("velto-player: tap object '%s' at %.0f %.0f\n", scripted.text.c_str(), tap.x, tap.y);
        ApplyInput(tap);
    }

    // The named object's place in the log, or why it has none: a probe for the checks, never an error.
    void LocateObject(const ScriptedCommand& scripted)
    {
        float x = 0.0f, y = 0.0f;
        if (const char* problem = ObjectViewPoint(scripted.text, x, y))
            printf_console("velto-player: locate '%s': %s\n", scripted.text.c_str(), problem);
        else
            printf_console("velto-player: locate '%s' at %.0f %.0f\n", scripted.text.c_str(), x, y);
    }

    // Scripted touches and keys go through the same entry points as the phone's; they arrive before the
    // tick's input step.
    void ApplyInput(const ScriptedCommand& command)
    {
        switch (command.command)
        {
        case kHostTap:
            SendTouch(kScriptedFingerCount, kUITouchPhaseBegan, command.x, command.y);
            SendTouch(kScriptedFingerCount, kUITouchPhaseEnded, command.x, command.y);
            return;
        case kHostTouchDown:
            SendTouch(command.finger, kUITouchPhaseBegan, command.x, command.y);
            return;
        case kHostTouchMove:
            SendTouch(command.finger, kUITouchPhaseMoved, command.x, command.y);
            return;
        case kHostTouchUp:
            SendTouch(command.finger, kUITouchPhaseEnded, command.x, command.y);
            return;
        case kHostKeyDown:
        case kHostKeyUp:
            if (EditorTakesKey(command.key, command.command == kHostKeyDown))
                return;
            VeltoSetKeyState(command.key, command.command == kHostKeyDown ? 1 : 0);
            return;
        default:
            return;
        }
    }

    // Finger slot kScriptedFingerCount is the taps'. A touch beginning near the last tap's end, soon
    // after it, raises the tap count.
    void SendTouch(int finger, int phase, float x, float y)
    {
        // A full-screen movie takes the window's touches (its cancel view or its controls); a banner takes
        // the touch that begins on it, and the next one ends its action.
        if (MovieTakesWindowTouch(phase == kUITouchPhaseEnded))
            return;
        // The shell's own views over the engine view (the cross-promotion) take the touches they cover.
        if (phase == kUITouchPhaseBegan)
        {
            m_FingerOnNativeView[finger] = HandleNativeOverlayTouch(NativeTouchPhase::kBegan, x, y);
            if (m_FingerOnNativeView[finger])
                return;
        }
        else if (m_FingerOnNativeView[finger])
        {
            const bool over = phase == kUITouchPhaseEnded || phase == kUITouchPhaseCancelled;
            HandleNativeOverlayTouch(phase == kUITouchPhaseEnded       ? NativeTouchPhase::kEnded
                                     : phase == kUITouchPhaseCancelled ? NativeTouchPhase::kCancelled
                                                                       : NativeTouchPhase::kMoved,
                                     x, y);
            m_FingerOnNativeView[finger] = !over;
            return;
        }
        if (phase == kUITouchPhaseBegan && AdBannersTakeClick(x, y))
        {
            m_FingerOnBanner[finger] = true;
            return;
        }
        if (m_FingerOnBanner[finger])
        {
            m_FingerOnBanner[finger] = phase != kUITouchPhaseEnded;
            return;
        }
        UITouchRecord& touch = m_Fingers[finger];
        const bool began = phase == kUITouchPhaseBegan;
        const double now = GetTimeSinceStartup();
        touch.identity = &m_FingerIds[finger];
        VeltoView& view = m_Controller->GetVeltoView();
        // A finger that comes down on the keyboard's field toolbar belongs to the toolbar, whose touches
        // the engine ignores.
        if (began)
        {
            const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
            m_OnToolbar[finger] = keyboard != nullptr && keyboard->FieldToolbarContains(x, y);
        }
        touch.view = m_OnToolbar[finger] ? &s_FieldToolbarView : &view.GetRecord();
        touch.phase = phase;
        touch.timestamp = now;
        if (began)
            touch.tapCount = m_TapCounter.Began(now, x, y);
        else if (phase == kUITouchPhaseEnded)
            m_TapCounter.Ended(now, x, y, touch.tapCount);
        touch.previousX = began ? x : touch.x;
        touch.previousY = began ? y : touch.y;
        touch.x = x;
        touch.y = y;
        touch.glX = x;
        touch.glY = y;
        touch.glPreviousX = touch.previousX;
        touch.glPreviousY = touch.previousY;
        m_Down[finger] = true;
        // The event's complete set: every finger down, this one included.
        std::vector<UITouchRecord> all;
        for (int i = 0; i <= kScriptedFingerCount; ++i)
            if (m_Down[i])
                all.push_back(m_Fingers[i]);
        UITouchSet changed{&touch, 1};
        UITouchSet event{all.data(), all.size()};
        if (began)
            view.TouchesBegan(changed, event);
        else if (phase == kUITouchPhaseMoved)
            view.TouchesMoved(changed, event);
        else
            view.TouchesEnded(changed, event);
        if (phase == kUITouchPhaseEnded)
            m_Down[finger] = false;
    }

    // The platform delivers each change of the application's state once: a second resign is no change.
    void Activate()
    {
        ios::Application::Shared().SetState(ios::ApplicationState::Active);
        m_Controller->DidBecomeActive();
    }
    void Resign()
    {
        if (ios::Application::Shared().GetState() != ios::ApplicationState::Active)
            return;
        ios::Application::Shared().SetState(ios::ApplicationState::Inactive);
        m_Controller->WillResignActive();
    }
    void Terminate()
    {
        m_Shell.GetAccelerometer().Stop();
        m_Controller->WillTerminate();
        RecordExit(0);
    }

    void Apply(HostCommand command)
    {
        ios::Application& application = ios::Application::Shared();
        switch (command)
        {
        case kHostPause:
            Resign();
            return;
        case kHostResume:
            if (application.GetState() == ios::ApplicationState::Inactive)
                Activate();
            return;
        case kHostBackground:
            if (application.GetState() == ios::ApplicationState::Background)
                return;
            Resign();
            application.SetState(ios::ApplicationState::Background);
            m_Controller->DidEnterBackground();
            return;
        case kHostForeground:
            if (application.GetState() != ios::ApplicationState::Background)
                return;
            m_Controller->WillEnterForeground();
            Activate();
            return;
        case kHostMemoryWarning:
            m_Controller->DidReceiveMemoryWarning();
            return;
        case kHostFocus:
        case kHostUnfocus:
            VeltoSetPlayerFocus(command == kHostFocus ? 1 : 0);
            return;
        case kHostQuit:
            Terminate();
            return;
        default:
            return;
        }
    }

    // While a keyboard request is up, its editor takes Return, Escape and Backspace (down and up); they
    // reach no key state.
    static bool EditorTakesKey(int key, bool down)
    {
        const int kBackspace = 8, kReturn = 13, kEscape = 27;
        KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
        if (keyboard == nullptr || !keyboard->IsActive() || keyboard->IsDone() ||
            (key != kBackspace && key != kReturn && key != kEscape))
            return false;
        if (down && key == kBackspace)
            keyboard->Backspace();
        else if (down && key == kReturn)
            keyboard->Return((SDL_GetModState() & KMOD_CTRL) != 0);
        else if (down)
            keyboard->Escape();
        return true;
    }

    static bool IsLaunchNotification(const ScriptedCommand& scripted)
    {
        return scripted.tick == 0 && (scripted.command == kHostPush || scripted.command == kHostLocalNotification);
    }

    // A payload's JSON as the platform's record; a damaged one is logged and the line is dropped.
    static bool ReadNotification(const ScriptedCommand& scripted, NotificationRecord& record)
    {
        std::string error;
        if (!ios::PlistFromJSON(scripted.text, &record.payload, &error))
        {
            printf_console("velto-player: ignoring the %s on script line %d: %s\n", HostCommandName(scripted.command),
                           scripted.line, error.c_str());
            return false;
        }
        // The local notification's own entries, as text, for the input backend's copy.
        for (const auto& [key, value] : record.payload.dictionary)
            if (value.type == ios::PlistValue::kString)
                record.values.emplace_back(key, value.string);
        return true;
    }

    void Deliver(const ScriptedCommand& scripted)
    {
        NotificationRecord record;
        switch (scripted.command)
        {
        case kHostPush:
            if (ReadNotification(scripted, record))
                m_Notifications.DidReceiveRemoteNotification(record);
            return;
        case kHostLocalNotification:
            if (ReadNotification(scripted, record))
                m_Notifications.DidReceiveLocalNotification(record);
            return;
        case kHostDeviceToken: m_Notifications.DidRegisterForRemoteNotifications(scripted.text); return;
        case kHostRegisterError:
            m_Notifications.DidFailToRegisterForRemoteNotifications(scripted.text.empty() ? nullptr : scripted.text.c_str());
            return;
        case kHostOpenURL: m_Notifications.OpenURL(scripted.text, nullptr, nullptr); return;
        default: return;
        }
    }

    PlayerOptions m_Options;
    std::vector<ScriptedCommand> m_Script;
    size_t m_NextScripted = 0;
    struct PendingShot
    {
        std::string path;
        int superSize = 0;
        bool withViews = false;
    };
    std::deque<PendingShot> m_PendingShots;
    // The --level choice, held until the application is ready (-1: none).
    int m_PendingStartLevel = -1;
    CommandLineReader m_Reader;
    HeadlessDisplay m_Display;
    PlayerDisplays m_Displays;
    HostShell m_Shell;
    EntryPointEngine m_Engine;
    NotificationDelegate m_Notifications{m_Engine};
    VeltoAppController* m_Controller = nullptr;
    TickDateClock m_VirtualClock;
    ios::TapCounter m_TapCounter;
    std::ofstream m_Record;
    std::string m_KeyName;
    int m_WindowScreenshots = 0;
    bool m_MouseDown = false;
    bool m_ClickClosedScreen = false;  // its button-up is the closing click's too
    int64_t m_FingerIdentities[kScriptedFingerCount] = {};
    UITouchRecord m_Fingers[kScriptedFingerCount + 1];
    char m_FingerIds[kScriptedFingerCount + 1] = {};
    bool m_Down[kScriptedFingerCount + 1] = {};
    bool m_OnToolbar[kScriptedFingerCount + 1] = {};
    bool m_FingerOnBanner[kScriptedFingerCount + 1] = {};
    bool m_FingerOnNativeView[kScriptedFingerCount + 1] = {};
};
} // namespace

void PostHostCommand(const ScriptedCommand& command, int afterTicks)
{
    PostedCommand posted{command, -1};
    posted.command.tick = afterTicks > 0 ? afterTicks : 0;
    PostedCommands().push_back(posted);
}

int RunPlayerHost(int argc, char** argv, int controlFd, bool ownsRuntime)
{
    // What a previous run left unapplied is no command of this one.
    PostedCommands().clear();
    PlayerOptions options;
    std::string error;
    if (!ParsePlayerOptions(argc, argv, options, error))
    {
        std::fprintf(stderr, "velto-player: %s\n%s", error.c_str(), GetPlayerUsage());
        return 2;
    }
    if (options.help)
    {
        std::printf("%s", GetPlayerUsage());
        return 0;
    }
    std::vector<ScriptedCommand> script;
    if (!options.scriptFile.empty() && !LoadControlScript(options.scriptFile, script, error))
    {
        std::fprintf(stderr, "velto-player: %s\n", error.c_str());
        return 2;
    }
    ios::DeviceProfile profile;
    if (!options.device.empty() && !ResolveDeviceProfile(options.device, profile, error))
    {
        std::fprintf(stderr, "velto-player: %s\n", error.c_str());
        return 2;
    }
    options.scale = profile.scale;
    if (!options.sizeGiven)
    {
        options.width = static_cast<unsigned>(profile.pointsWidth * profile.scale);
        options.height = static_cast<unsigned>(profile.pointsHeight * profile.scale);
    }
    if (!options.scriptFile.empty() && !CheckScriptedPoints(script, options.width, options.height, error))
    {
        std::fprintf(stderr, "velto-player: %s: %s\n", options.scriptFile.c_str(), error.c_str());
        return 2;
    }
    DeviceProfileGuard device(profile);
    ios::SetNetworkAllowed(options.allowNetwork);
    ios::SetInstalledURLSchemes(options.installedSchemes);
    InstallNativeBannerBridge(BundlePathOf(options.dataFolder));
    if (!InstallGameSettingsFile(options.gameSettings, error))
    {
        std::fprintf(stderr, "velto-player: %s\n", error.c_str());
        return 2;
    }
    HostSignalGuard signals;
    PlayerHost host(options, std::move(script), controlFd, ownsRuntime);
    return host.Run(argc, argv);
}
