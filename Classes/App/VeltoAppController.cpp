// The application delegate's start-up, frame loop and activity changes.
#include "Classes/App/VeltoAppController.h"

#include "Classes/UI/SplashScreen.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <typeinfo>

#include "Classes/Loop/FrameInterval.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Platform/iOS/InfoDictionary.h"
#include "Platform/iOS/Screen.h"
#include "Platform/iOS/DeviceProfile.h"
#include "Platform/iOS/NotificationCenter.h"
#include "Platform/iOS/PlatformAssert.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Runtime/Utilities/UserDefaults.h"

namespace
{
// Drives the application from launch through its frames to termination, turning platform events
// into calls on the engine and the display. Launch does the work that needs no graphics; the first
// activation posts StartVelto to the run loop, which loads the game, shows it and starts the
// display link. From then on a link tick queues one Repaint. Process-wide flags carry the state
// between these steps, such as whether the game is ready and whether the application has resigned.
// The free functions find the live controller through this pointer.
VeltoAppController* s_Controller = nullptr;

// The life-cycle lines go to standard output at once, so a reader of a pipe sees them in order.
void PrintLine(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}
} // namespace

VeltoShellFlags& GetShellFlags()
{
    // One set for the process, not for each controller: building a second controller resets
    // nothing, and an API already selected stays selected.
    static VeltoShellFlags s_Flags;
    return s_Flags;
}

// Compares part by part as numbers, not as text, so "10.0" is at least "9.0". The first differing
// part decides, and equal versions answer true.
bool IsVersionAtLeast(const std::string& version, const std::string& atLeast)
{
    const char* a = version.c_str();
    const char* b = atLeast.c_str();
    // A missing part counts as 0 ("8" is "8.0"); a few parts say all a system version says.
    for (int part = 0; part < 8; ++part)
    {
        char* endA = nullptr;
        char* endB = nullptr;
        const long partA = std::strtol(a, &endA, 10);
        const long partB = std::strtol(b, &endB, 10);
        if (partA != partB)
            return partA > partB;
        if (*endA != '.' && *endB != '.')
            break;
        // A string that has run out stays at its end, where strtol reads 0. For "8" against "8.1"
        // the first parts are equal, then 0 is compared with 1 and the answer is false.
        a = *endA == '.' ? endA + 1 : endA;
        b = *endB == '.' ? endB + 1 : endB;
    }
    return true;
}

namespace
{
std::terminate_handler s_PreviousTerminate = nullptr;
bool s_CrashHandlingInstalled = false;

// Logs the exception's name and reason, then hands over to the handler that was there before.
[[noreturn]] void UncaughtExceptionHandler()
{
    std::string name = "unknown";
    std::string reason;
    // Null when terminate was called without an exception in flight; the line then says "unknown"
    // with an empty reason.
    if (std::exception_ptr current = std::current_exception())
    {
        try
        {
            // Throwing it again is how its type is found: a standard exception gives its name and
            // text, and anything else keeps the defaults.
            std::rethrow_exception(current);
        }
        catch (const std::exception& exception)
        {
            name = typeid(exception).name();
            reason = exception.what();
        }
        catch (...)
        {
        }
    }
    std::fprintf(stderr, "Uncaught exception: %s: %s\n%s\n", name.c_str(), reason.c_str(), "");
    std::fflush(stderr);
    if (s_PreviousTerminate != nullptr)
        s_PreviousTerminate();
    // Reached when there was no earlier handler or it returned; a terminate handler must not
    // return.
    std::abort();
}
} // namespace

void InitCrashHandling()
{
    // A second installation would store this handler as its own predecessor, and it would then
    // call itself without end.
    if (s_CrashHandlingInstalled)
        return;
    s_CrashHandlingInstalled = true;
    s_PreviousTerminate = std::set_terminate(&UncaughtExceptionHandler);
}

void VeltoInitTrampoline()
{
    InitCrashHandling();
    const std::string version = ios::GetCurrentDeviceProfile().systemVersion;
    VeltoShellFlags& flags = GetShellFlags();
    // SelectRenderingAPI reads the 7.0 and 8.0 flags, so this function has to run before
    // DidFinishLaunching.
    flags.ios60orNewer = IsVersionAtLeast(version, "6.0");
    flags.ios70orNewer = IsVersionAtLeast(version, "7.0");
    flags.ios80orNewer = IsVersionAtLeast(version, "8.0");
    flags.ios81orNewer = IsVersionAtLeast(version, "8.1");
    flags.ios82orNewer = IsVersionAtLeast(version, "8.2");
    // Libraries that keep settings under the configuration folder keep them in the application's documents.
    const std::string documents = iphone::GetUserDirectory();
    // An existing value is overwritten; without a documents folder the environment is left as it
    // is.
    if (!documents.empty())
        setenv("XDG_CONFIG_HOME", documents.c_str(), 1);
}

// The list ends with a null pointer, which marks its end for the caller. The array is static, so
// the caller must not free it.
const char** VeltoFontDirs()
{
    // On Linux the device's fonts are Debian's: Liberation Sans answers for "Arial", DejaVu Sans for the
    // fallback family.
    static const char* s_Dirs[] = {"/usr/share/fonts/truetype/liberation2", "/usr/share/fonts/truetype/dejavu",
                                   nullptr};
    return s_Dirs;
}

VeltoAppController* GetAppController()
{
    return s_Controller;
}

VeltoView* VeltoGetGLView()
{
    return s_Controller != nullptr ? &s_Controller->GetVeltoView() : nullptr;
}

int VeltoCurrentOrientation()
{
    return s_Controller != nullptr ? s_Controller->GetVeltoView().GetContentOrientation() : 0;
}

const void* VeltoGetGLViewController()
{
    return s_Controller != nullptr ? s_Controller->rootViewController : nullptr;
}

void AppController_RenderPluginMethodWithArg(RenderPluginSelector selector, void* argument)
{
    RenderPluginDelegate* delegate = s_Controller != nullptr ? s_Controller->renderDelegate : nullptr;
    // Nothing is sent without a controller, without a delegate, or when the delegate does not take
    // this selector.
    if (delegate == nullptr || !delegate->RespondsTo(selector))
        return;
    // The selector fixes what `argument` really points to, so a caller must pass exactly the type
    // cast to here; a wrong one is undefined behaviour.
    switch (selector)
    {
    case RenderPluginSelector::MainDisplayInited:
        delegate->MainDisplayInited(static_cast<VeltoDisplaySurfaceBase*>(argument));
        break;
    case RenderPluginSelector::OnBeforeMainDisplaySurfaceRecreate:
        delegate->OnBeforeMainDisplaySurfaceRecreate(static_cast<RenderingSurfaceParams*>(argument));
        break;
    case RenderPluginSelector::OnAfterMainDisplaySurfaceRecreate: delegate->OnAfterMainDisplaySurfaceRecreate(); break;
    case RenderPluginSelector::OnOrientationChange:
        // A null argument, as AppController_RenderPluginMethod sends, counts as orientation 0.
        delegate->OnOrientationChange(argument != nullptr ? *static_cast<const int*>(argument) : 0);
        break;
    case RenderPluginSelector::OnFrameResolved: delegate->OnFrameResolved(); break;
    case RenderPluginSelector::OnDidBecomeActive: delegate->OnDidBecomeActive(); break;
    case RenderPluginSelector::OnWillResignActive: delegate->OnWillResignActive(); break;
    case RenderPluginSelector::OnDidReceiveMemoryWarning: delegate->OnDidReceiveMemoryWarning(); break;
    case RenderPluginSelector::OnWillTerminate: delegate->OnWillTerminate(); break;
    }
}

void AppController_RenderPluginMethod(RenderPluginSelector selector)
{
    AppController_RenderPluginMethodWithArg(selector, nullptr);
}

void AppController_SendMainViewControllerNotification(const char* name)
{
    if (name == nullptr)
        return;
    // The object is the root view controller, or null while no controller exists.
    ios::NotificationCenter::Default().Post(name, VeltoGetGLViewController());
}

VeltoAppController::VeltoAppController(IVeltoEngine& engine, IShellDisplay& display, ios::RunLoop& runLoop)
    : m_Engine(engine), m_Display(display), m_RunLoop(runLoop), m_VeltoView(engine)
{
    s_Controller = this;
}

VeltoAppController::~VeltoAppController()
{
    // The run loop was given a raw pointer to the link, so it must let go before the link is freed
    // with this object.
    if (m_DisplayLink != nullptr)
        m_RunLoop.RemoveDisplayLink(m_DisplayLink.get());
    // If a newer controller has taken the pointer over, it stays registered.
    if (s_Controller == this)
        s_Controller = nullptr;
    // Releasing the view hierarchy takes the splash's spinner with it.
    HideActivityIndicator();
}

// ---- Start-up ----

bool VeltoAppController::DidFinishLaunching(const std::string& bundlePath, const VeltoLaunchOptions& options)
{
    PrintLine("-> applicationDidFinishLaunching()");
    // Launch notifications reach the engine before InitApplicationNoGraphics, so the engine has to
    // accept them that early.
    if (options.localNotification != nullptr)
        m_Engine.SendLocalNotification(*options.localNotification);
    if (options.remoteNotification != nullptr)
        m_Engine.SendRemoteNotification(*options.remoteNotification);
    m_Engine.InitApplicationNoGraphics(bundlePath);
    // If the engine ended during its initialisation, no rendering API is chosen and no view is
    // created.
    if (Ended())
        return false;
    SelectRenderingAPI();
    m_Display.CreateViewHierarchy();
    // The launch image again while the engine starts.
    ShowSplashScreenForDevice(bundlePath, m_Display.GetInterfaceOrientation());
    PreStartVelto();
    // The splash screen's spinner, in the bundle's loading style, until the game's interface shows.
    ShowActivityIndicator(&m_VeltoView.GetRecord(), LoadingActivityIndicatorStyle(ios::GetMainBundleInfo()),
                          ios::Screen::Main().GetScale());
    return true;
}

void VeltoAppController::DidBecomeActive()
{
    PrintLine("-> applicationDidBecomeActive()");
    VeltoShellFlags& flags = GetShellFlags();
    if (flags.veltoAppReady)
    {
        // Undoes the pause made in WillResignActive; an activation without a resignation before it
        // leaves the pause state alone.
        if (flags.didResignActive)
            m_Engine.Pause(false);
        m_Engine.SetPlayerFocus(true);
    }
    else if (!flags.startScheduled)
    {
        // After the platform has finished activating: one run-loop turn later.
        flags.startScheduled = true;
        m_RunLoop.Post([this] { StartVelto(); });
    }
    // Cleared last, because the test above needs the old value. While it is set, queued frames are
    // skipped and nothing is presented.
    flags.didResignActive = false;
}

void VeltoAppController::StartVelto()
{
    VeltoShellFlags& flags = GetShellFlags();
    if (flags.veltoAppReady)
        ios::AssertionFailure("[VeltoAppController startVelto:] called after Velto has been initialized");
    m_Engine.InitApplicationGraphics();
    if (Ended())
        return;
    m_Engine.UpdateDisplayList();
    // The content starts in the orientation the splash's controller stands in.
    if (const int splashOrientations = SplashSupportedInterfaceOrientations())
        m_Display.UpdateOrientationFromController(splashOrientations);
    m_Engine.LoadApplication();
    if (Ended())
        return;
    // Draws the first frames itself, before the display link exists to ask for any.
    ShowGameUI();
    CreateDisplayLink();
    m_Engine.SetPlayerFocus(true);
}

void VeltoAppController::ShowGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    m_Display.ShowGameView();
    VeltoShellFlags& flags = GetShellFlags();
    flags.veltoAppReady = true;
    // The first frame fills the buffers unseen, so the second, the first shown, is a whole one.
    flags.skipPresent = true;
    if (!m_Engine.IsPaused())
        RepaintImpl(false);
    // Cleared before the check for an ended engine, so the flag is never left set on the early
    // return.
    flags.skipPresent = false;
    if (Ended())
        return;
    // Unlike the direct RepaintImpl above, this also handles a waiting orientation request and
    // surface change. While the engine is paused neither call draws.
    Repaint();
}

int VeltoAppController::SelectRenderingAPI()
{
    VeltoShellFlags& flags = GetShellFlags();
    if (flags.selectedRenderingAPI != 0)
        ios::AssertionFailure("[VeltoAppController selectRenderingApi] called twice");
    // Tries the newest API first. Each condition stops at its first failure, so a device or
    // context is created only for an API that the version and the engine support, and a failed
    // creation falls through to the next. Version 7.1 skips Metal and starts with OpenGL ES 3. If
    // all fail, the value stays 0 and GetRenderingAPI asserts.
    if (flags.ios80orNewer && m_Engine.IsRenderingAPISupported(apiMetal) && m_Display.CreateMetalDevice())
        flags.selectedRenderingAPI = apiMetal;
    else if (flags.ios70orNewer && m_Engine.IsRenderingAPISupported(apiOpenGLES3) && m_Display.CreateGLESContext(3))
        flags.selectedRenderingAPI = apiOpenGLES3;
    else if (m_Engine.IsRenderingAPISupported(apiOpenGLES2) && m_Display.CreateGLESContext(2))
        flags.selectedRenderingAPI = apiOpenGLES2;
    return flags.selectedRenderingAPI;
}

int VeltoAppController::GetRenderingAPI() const
{
    const int api = GetShellFlags().selectedRenderingAPI;
    if (api == 0)
        ios::AssertionFailure("[VeltoAppController renderingAPI] called before [VeltoAppController selectRenderingApi]");
    return api;
}

void VeltoAppController::CallbackGfxInited()
{
    // Rendering is set up first, so the delegate is told of the main surface only after
    // InitRendering has run.
    m_Display.InitRendering(GetShellFlags().selectedRenderingAPI);
    GetShellFlags().glesContextCreated = true;
    // The delegate is looked at only after this call, so one attached during it still gets
    // MainDisplayInited.
    ShouldAttachRenderDelegate();
    if (renderDelegate != nullptr)
        renderDelegate->MainDisplayInited(m_Display.GetMainDisplaySurface());
}

// ---- Frame loop ----

void VeltoAppController::CreateDisplayLink()
{
    m_DisplayLink = std::make_unique<ios::DisplayLink>([this] { RepaintDisplayLink(); });
    m_DisplayLink->SetFrameInterval(FrameIntervalAtStart(m_Engine.GetTargetFPS()));
    m_RunLoop.AddDisplayLink(m_DisplayLink.get());
}

void VeltoAppController::RepaintDisplayLink()
{
    // One frame at a time: the link waits until the queued frame has run.
    m_DisplayLink->SetPaused(true);
    m_RunLoop.Post([this] {
        // Tested when the queued frame runs, not at the tick, since the application may resign in
        // between.
        if (!GetShellFlags().didResignActive)
            Repaint();
        ++m_HandledTicks;
        // Resumed even when the frame was skipped; otherwise one tick while resigned would stop
        // the loop for good.
        if (m_DisplayLink != nullptr)
            m_DisplayLink->SetPaused(false);
    });
}

void VeltoAppController::Repaint()
{
    // This and the surface check run even while the engine is paused; only the drawing depends on
    // the pause.
    m_Display.CheckOrientationRequest();
    m_Display.RecreateSurfaceIfNeeded();
    if (!m_Engine.IsPaused())
        RepaintImpl(false);
}

void VeltoAppController::RepaintImpl(bool forced)
{
    // Input is handled before the player loop, so the frame works with the latest input.
    m_Engine.InputProcess();
    m_Display.PrepareFrameRendering();
    if (forced)
        m_Engine.ForcedPlayerLoop();
    else
        m_Engine.PlayerLoop();
    // A quit in the pass ended the engine; there is no frame left to end.
    if (Ended())
        return;
    m_Display.TeardownRendering();
}

void VeltoAppController::CallbackPresent()
{
    const VeltoShellFlags& flags = GetShellFlags();
    // Only the presenting is dropped; the frame itself has been run.
    if (flags.skipPresent || flags.didResignActive)
        return;
    m_Display.Present();
}

void VeltoAppController::CallbackFramerateChange(int framesPerSecond)
{
    // Before the link exists there is nothing to change: CreateDisplayLink asks the engine for its
    // target rate itself.
    if (m_DisplayLink != nullptr)
        m_DisplayLink->SetFrameInterval(FrameIntervalOnChange(framesPerSecond));
}

// ---- Activity changes ----

void VeltoAppController::WillResignActive()
{
    PrintLine("-> applicationWillResignActive()");
    VeltoShellFlags& flags = GetShellFlags();
    if (flags.veltoAppReady)
    {
        m_Engine.SetPlayerFocus(false);
        // The engine is paused from here on, so the last frame goes straight to RepaintImpl with
        // `forced` set; Repaint would skip it.
        m_Engine.Pause(true);
        m_Engine.StopVideoIfPlaying();
        // The last frame before resigning is drawn and presented.
        RepaintImpl(true);
    }
    // Set after the last frame, because CallbackPresent drops frames once it is set. It is set
    // even before the game is ready.
    flags.didResignActive = true;
}

void VeltoAppController::DidEnterBackground()
{
    PrintLine("-> applicationDidEnterBackground()");
}

void VeltoAppController::WillEnterForeground()
{
    PrintLine("-> applicationWillEnterForeground()");
    // Before the game is ready the surface is left alone; later each Repaint makes the same check.
    if (GetShellFlags().veltoAppReady)
        m_Display.RecreateSurfaceIfNeeded();
}

void VeltoAppController::DidReceiveMemoryWarning()
{
    PrintLine("WARNING -> applicationDidReceiveMemoryWarning()");
}

void VeltoAppController::WillTerminate()
{
    PrintLine("-> applicationWillTerminate()");
    m_Engine.Cleanup();
    // The platform writes out the defaults as the application ends, so what scripts stored while the engine
    // shut down (saved options stored as their objects are disabled) is kept.
    UserDefaults::GetStandard().Synchronize();
}
