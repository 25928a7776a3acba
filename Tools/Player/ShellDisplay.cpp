// ShellDisplay: the main display's surface and orientation, and the external displays' manager.
#include "Tools/Player/ShellDisplay.h"

#include "Classes/App/VeltoAppController.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Platform/iOS/Screen.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/DisplayManager.h"
#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/SettingsEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"
#include "Platform/GLES/GLFunctions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/Player/ScreenDrawGate.h"

namespace
{
// Stands in for the phone's screen: it creates the GL context, builds and rebuilds the main
// surface, follows the interface orientation and presents each frame. InitRendering must follow
// CreateGLESContext, and without a valid context it only reports buffer sizes to the engine. After
// that each frame goes through PrepareFrameRendering and Present, while turns come back through
// the hooks given to m_Orientation, which resize the view and recreate the surface. Release undoes
// all of it in dependency order. PlayerDisplays connects the shared screen list and the engine's
// display services to one display manager.
const unsigned kGLRGBA8 = 0x8058;
const unsigned kGLDepth24Stencil8 = 0x88F0;
} // namespace

// The hooks capture this, so the object must stay at its address for as long as m_Orientation may
// call them.
HeadlessDisplay::HeadlessDisplay(const PlayerOptions& options)
    : m_Options(options), m_ViewW(options.width), m_ViewH(options.height), m_Orientation(OrientationHooks(), 8.1f)
{
}

bool HeadlessDisplay::CreateGLESContext(int version)
{
    // A version above the allowed one is refused, which leaves the caller free to ask for a lower
    // one: with gles at 2, a request for 3 returns false.
    if (version > m_Options.gles)
        return false;
    if (!m_GL.Create(version, m_Options.width, m_Options.height, m_Options.scale))
        return false;
    // A window shows every frame: it is drawn whole.
    m_GateScreen = m_Options.drawShotsOnly && !m_GL.IsWindowed();
    // The gate wraps the entries of the context's function table, so it can only go in after
    // Create has succeeded.
    if (m_GateScreen)
        screengate::Install(m_GL.Functions());
    return true;
}

void HeadlessDisplay::InitRendering(int api)
{
    m_API = api;
    // The main view fills the surface; its turns are tracked in pixels, its bounds are points (ResizeView).
    m_Orientation.OnUpdateSurfaceSize(float(m_ViewW), float(m_ViewH));
    if (!m_GL.IsValid())
    {
        // The null device: records of the size without GL buffers.
        const VeltoRenderBufferDesc colorDesc = {m_ViewW, m_ViewH, 1, int(kGLRGBA8), 0, 0};
        const VeltoRenderBufferDesc depthDesc = {m_ViewW, m_ViewH, 1, int(kGLDepth24Stencil8), 0, 0};
        m_Color = VeltoCreateUpdateExternalColorSurfaceGLES(api, nullptr, &colorDesc);
        m_Depth = VeltoCreateUpdateExternalDepthSurfaceGLES(api, nullptr, &depthDesc);
        // The engine learns the back buffer's size from these records although no GL buffers stand
        // behind them.
        VeltoReportBackbufferChange(m_Color, m_Depth);
        return;
    }
    m_Surface.api = api;
    // Only a headless context has this host; with a window, m_Contexts stays empty and the surface
    // gets no contexts from here.
    if (gles::EGLContextHost* host = m_GL.Headless())
    {
        m_Contexts = std::make_unique<EGLContexts>(*host);
        // The surface only borrows this pointer; m_Contexts owns the object, which is why Release
        // clears the surface first.
        m_Surface.contexts = m_Contexts.get();
        m_Surface.context = host->GetMainContext();
    }
    // The capabilities must be known before RecreateGLESSurface, which builds the buffers by them.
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

void HeadlessDisplay::CheckOrientationRequest()
{
    VeltoAppController* controller = GetAppController();
    m_Orientation.CheckOrientationRequest(VeltoRequestedScreenOrientation(), GetShellFlags().veltoAppReady,
                                          controller != nullptr && controller->IsPaused(), EnabledOrientations());
    if (m_ReevaluateOrientation)
    {
        // The flag is cleared before the attempt, so a new request raised during it is kept for
        // the next call.
        m_ReevaluateOrientation = false;
        m_Orientation.AttemptRotationToDeviceOrientation(VeltoRequestedScreenOrientation(), EnabledOrientations());
    }
}

bool HeadlessDisplay::RotateDevice(int orientation)
{
    return m_Orientation.DeviceDidRotate(orientation, VeltoRequestedScreenOrientation(), EnabledOrientations());
}

// Returns the status bar's orientation or, while that is still 0, one derived from the view's
// shape: 960 by 640 gives landscape left, and a square view gives portrait.
int HeadlessDisplay::GetInterfaceOrientation()
{
    if (m_Orientation.GetStatusBarOrientation() != 0)
        return m_Orientation.GetStatusBarOrientation();
    return m_ViewW > m_ViewH ? int(kVeltoLandscapeLeft) : int(kVeltoPortrait);
}

void HeadlessDisplay::UpdateOrientationFromController(int supportedMask)
{
    VeltoAppController* controller = GetAppController();
    m_Orientation.UpdateOrientationFromSupported(supportedMask, VeltoRequestedScreenOrientation(),
                                                 GetShellFlags().veltoAppReady,
                                                 controller != nullptr && controller->IsPaused());
}

void HeadlessDisplay::RecreateSurfaceIfNeeded()
{
    if (!m_GL.IsValid() || !GetShellFlags().glesContextCreated)
        return;
    const SurfaceSettings settings = ReadSurfaceSettings();
    // Besides changed settings, a recreate left pending by a turn also leads to a rebuild here.
    if (SurfaceNeedsRecreate(m_Surface.shape, settings, m_Caps.supportsMSAA, m_Orientation.IsRecreatePending()))
        RecreateGLESSurface();
}

// The orientation is settled first and the surface rebuilt after it, without asking whether
// anything changed, so the buffers match the view's final size.
void HeadlessDisplay::ShowGameView()
{
    VeltoAppController* controller = GetAppController();
    m_Orientation.UpdateOrientationFromController(m_Orientation.GetRootController(), VeltoRequestedScreenOrientation(),
                                                  EnabledOrientations(), GetShellFlags().veltoAppReady,
                                                  controller != nullptr && controller->IsPaused());
    if (m_GL.IsValid() && GetShellFlags().glesContextCreated)
        RecreateGLESSurface();
}

void HeadlessDisplay::PrepareFrameRendering()
{
    if (!m_GL.IsValid())
        return;
    if (m_GateScreen)
    {
        // The capture reads this frame's present: only then is the screen filled.
        screengate::SetScreenFramebuffers(m_Surface.systemFB, m_Surface.targetFB, m_Surface.msaaFB);
        // The gate has to be set before the frame is prepared, so that this frame's first clears
        // already meet the right state.
        screengate::SetOpen(VeltoIsCaptureScreenshotRequested() != 0);
    }
    PrepareFrameRenderingGLES(m_Surface, m_Bridge);
}

void HeadlessDisplay::Present()
{
    // The frame is complete: the samples resolve, a queued capture reads it, then the window shows it.
    if (m_GL.IsValid())
        PreparePresentGLES(m_Surface, m_Caps, m_Bridge);
    // Frames are counted without a GL context too.
    ++m_PresentedFrames;
    m_GL.Show(m_Surface.systemFB, int(m_Surface.shape.systemW), int(m_Surface.shape.systemH));
    // Every other display presents too; a rendering size requested for one applies now.
    if (m_External != nullptr)
        m_External->Present();
    FinishFrame();
}

void HeadlessDisplay::FinishFrame()
{
    // A phone's present hands the frame to the GPU, which draws it before the next. Without a window
    // nothing hands it over: the software rasteriser queues frame after frame until a call that must wait
    // for them (a render texture drawn into or sampled, say the share picture at a death) draws hundreds
    // at once. Each frame is drawn in its own present instead.
    if (m_GL.IsValid() && gles::gGL != nullptr && gles::gGL->glFinish != nullptr)
        gles::gGL->glFinish();
}

void HeadlessDisplay::CaptureShellViewsNext()
{
    // The shape is read when the capture happens, not now, so a surface recreated in between is
    // still drawn at its proper size.
    m_Bridge.DrawBeforeNextCapture([this] {
        const SurfaceShape& shape = m_Surface.shape;
        // Without a separate target framebuffer, the system size serves for both pairs. With one,
        // a 1920 by 1080 system and a 960 by 540 target are passed as they are.
        const bool target = m_Surface.targetFB != 0;
        m_GL.DrawShellViews(int(shape.systemW), int(shape.systemH), int(target ? shape.targetW : shape.systemW),
                            int(target ? shape.targetH : shape.systemH));
    });
}

void HeadlessDisplay::Release()
{
    if (m_GateScreen)
    {
        // The gate is shared state outside this object, so it is opened again before teardown;
        // otherwise later draws to the screen would still be dropped.
        screengate::SetOpen(true);
        printf_console("velto-player: --draw-shots-only dropped %ld clears and draws into the screen\n",
                       screengate::GetDroppedCalls());
        m_GateScreen = false;
    }
    // GL objects are deleted in the current context, so this one has to be current before the
    // buffers go.
    if (m_GL.IsValid())
        m_GL.MakeCurrent();
    // The engine's default framebuffer is detached before the surfaces it referred to are
    // destroyed.
    VeltoSetDefaultFBO(m_API, nullptr, nullptr);
    VeltoDestroyExternalColorSurfaceGLES(m_API, m_Color);
    VeltoDestroyExternalDepthSurfaceGLES(m_API, m_Depth);
    m_Color = m_Depth = nullptr;
    // The external displays use m_Contexts through m_ExternalGLES, so they let go of their buffers
    // before the reset below.
    if (m_External != nullptr)
        m_External->ReleaseGLES();
    if (m_GL.IsValid())
        DestroySurfaceGLES(m_Surface, m_Bridge);
    // A fresh surface drops the borrowed context pointers before their owner is reset. The
    // contexts in turn go before m_GL, whose host they were built on.
    m_Surface = DisplaySurfaceGLES();
    m_Contexts.reset();
    m_GL.Destroy();
}

ViewOrientationHooks HeadlessDisplay::OrientationHooks()
{
    ViewOrientationHooks hooks;
    hooks.recreateSurface = [this] { RecreateGLESSurface(); };
    hooks.repaint = [] {
        if (VeltoAppController* controller = GetAppController())
            controller->RepaintImpl(false);
    };
    hooks.reportResize = [this](int width, int height, int orientation) { ResizeView(width, height, orientation); };
    hooks.orientationChange = [](int orientation) {
        // The plugins get the address of a local value, which is valid only during the call.
        AppController_RenderPluginMethodWithArg(RenderPluginSelector::OnOrientationChange, &orientation);
    };
    hooks.finishRendering = [] { VeltoFinishRendering(); };
    return hooks;
}

// Collects the enabled orientations into a bit mask: if only 1 and 4 are enabled, the result is 5.
int HeadlessDisplay::EnabledOrientations()
{
    int enabled = 0;
    for (int bit : {1, 2, 4, 8})
        enabled |= VeltoIsOrientationEnabled(bit) != 0 ? bit : 0;
    return enabled;
}

void HeadlessDisplay::ResizeView(int width, int height, int orientation)
{
    // The comparison must come before the two assignments that overwrite the old size.
    const bool resized = unsigned(width) != m_ViewW || unsigned(height) != m_ViewH;
    m_ViewW = unsigned(width);
    m_ViewH = unsigned(height);
    // Until the first rotation the content follows the view's shape.
    const int content = m_Orientation.GetContentOrientation() != 0 ? orientation
                        : width > height                            ? int(kLandscapeLeft)
                                                                    : int(kPortrait);
    // The view is laid out in points, as the platform lays it out: pixels over the contents scale.
    if (VeltoView* view = VeltoGetGLView())
    {
        // At a scale of 2, a width of 1920 pixels gives bounds of 960 points.
        view->GetRecord().boundsWidth = float(width) / m_Options.scale;
        view->GetRecord().boundsHeight = float(height) / m_Options.scale;
        view->SetContentOrientation(content);
    }
    // A half turn keeps the size, so the window is left alone, but the report below is sent
    // regardless because the orientation may have changed.
    if (resized)
        m_GL.ResizeWindow(width, height);
    VeltoReportResizeView(unsigned(width), unsigned(height), ScreenOrientation(content));
}

SurfaceSettings HeadlessDisplay::ReadSurfaceSettings() const
{
    SurfaceSettings settings;
    VeltoGetRenderingResolution(&settings.renderW, &settings.renderH);
    VeltoGetSystemResolution(&settings.systemW, &settings.systemH);
    settings.desiredSamples = VeltoGetDesiredMSAASampleCount(0);
    settings.use32bitColor = VeltoUse32bitDisplayBuffer() != 0;
    settings.use24bitDepth = VeltoUse24bitDepthBuffer() != 0;
    return settings;
}

// Rebuilds the main surface from the current settings, reports the new buffers to the engine and
// draws into them. Without a valid context it does nothing, so the orientation hook may call it at
// any time.
void HeadlessDisplay::RecreateGLESSurface()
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
    // The parameters go out by address and the rebuild uses them rather than settings, so a change
    // made by a plugin takes effect.
    AppController_RenderPluginMethodWithArg(RenderPluginSelector::OnBeforeMainDisplaySurfaceRecreate, &params);
    RecreateSurfaceGLES(m_Surface, params, float(m_ViewW), float(m_ViewH), m_Caps, m_Bridge);
    // The engine has to know the new buffers before the plugins hear of the finished recreate and
    // before the repaint below draws.
    VeltoReportBackbufferChange(static_cast<VeltoRenderSurface*>(m_Surface.veltoColorBuffer),
                                static_cast<VeltoRenderSurface*>(m_Surface.veltoDepthBuffer));
    AppController_RenderPluginMethod(RenderPluginSelector::OnAfterMainDisplaySurfaceRecreate);
    VeltoShellFlags& flags = GetShellFlags();
    VeltoAppController* controller = GetAppController();
    if (flags.veltoAppReady && controller != nullptr && !controller->IsPaused())
    {
        // The repaint fills the new buffers without presenting. The flag must be lowered again
        // right after it, or later frames would not be presented either.
        flags.skipPresent = true;
        controller->RepaintImpl(false);
        flags.skipPresent = false;
    }
}

PlayerDisplays::PlayerDisplays()
    : m_Manager(*this, ios::ScreenList::Shared().GetScreens(), ios::ScreenList::Shared().GetMain())
{
    // The service callbacks below capture nothing and find the manager through s_Current, so only
    // one PlayerDisplays can serve at a time.
    s_Current = this;
    ios::ScreenList::Shared().SetObserver([this](ios::ScreenRecord& screen, bool connected) {
        if (connected)
            m_Manager.ScreenDidConnect(&screen);
        else
            m_Manager.ScreenDidDisconnect(&screen);
    });
    iphone::DisplayServices services;
    // The manager's count includes the main display, which is not an external one.
    services.externalCount = [] { return s_Current->m_Manager.DisplayCount() - 1; };
    // External index 0 is entry 1 of the list, since entry 0 is the main screen.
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

PlayerDisplays::~PlayerDisplays()
{
    // The services are withdrawn first, because their callbacks dereference s_Current, which is
    // cleared at the end.
    iphone::SetDisplayServices(nullptr);
    ios::ScreenList::Shared().Reset();
    s_Current = nullptr;
}

void PlayerDisplays::RequestRenderingResolution(int width, int height)
{
    // Sizes of zero or below are ignored; cast to unsigned, -1 would turn into 4294967295.
    if (width > 0 && height > 0)
        VeltoRequestRenderingResolution(unsigned(width), unsigned(height));
}

void PlayerDisplays::DisableRenderBuffers(void* color, void* depth)
{
    VeltoDisableRenderBuffers(static_cast<VeltoRenderSurface*>(color), static_cast<VeltoRenderSurface*>(depth));
}
