// The application delegate: start-up in two phases (launch without graphics, then on the first activation
// the graphics device, the first level and the display link), the frame loop the display link drives on
// the main run loop, and what the application's activity changes do to the engine.
#pragma once

#include <memory>
#include <string>

#include "Classes/App/VeltoEngineInterface.h"
#include "Classes/UI/VeltoView.h"
#include "Platform/iOS/RunLoop.h"

class RenderPluginDelegate;
enum class RenderPluginSelector;

// The shell's process-wide flags, read by the other shell classes; main thread only.
struct VeltoShellFlags
{
    bool veltoAppReady = false;      // the game view is shown and frames may run
    bool didResignActive = false;    // resigned and not active again since
    bool skipPresent = false;        // a repaint that must not present is running
    bool glesContextCreated = false; // the graphics device exists
    bool ios60orNewer = false, ios70orNewer = false, ios80orNewer = false, ios81orNewer = false,
         ios82orNewer = false;
    bool startScheduled = false;     // the deferred start has been queued
    int selectedRenderingAPI = 0;    // 4 Metal, 3 OpenGL ES 3, 2 OpenGL ES 2; 0 until chosen
    bool enableGyroscope = false;    // gyroscope and device-motion updates wanted
};
VeltoShellFlags& GetShellFlags();

enum
{
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4,
};

// Installs the uncaught-exception handler (once), keeping the previous one.
void InitCrashHandling();
// Crash handling, the OS version flags from the current device profile's system version, and
// XDG_CONFIG_HOME set to the home folder's Documents (when there is a home folder).
void VeltoInitTrampoline();
// True when the dotted version compares numerically at least `atLeast` ("8.1" >= "8.0", "10.0" > "9.3").
bool IsVersionAtLeast(const std::string& version, const std::string& atLeast);
// The system font folders, null-terminated.
const char** VeltoFontDirs();

// What the application was launched with: a local notification and a remote notification's payload.
struct VeltoLaunchOptions
{
    const NotificationRecord* localNotification = nullptr;
    const NotificationRecord* remoteNotification = nullptr;
};

class VeltoAppController
{
public:
    VeltoAppController(IVeltoEngine& engine, IShellDisplay& display, ios::RunLoop& runLoop = ios::RunLoop::Main());
    virtual ~VeltoAppController();
    VeltoAppController(const VeltoAppController&) = delete;
    VeltoAppController& operator=(const VeltoAppController&) = delete;

    // ---- Platform delegate callbacks ----
    // Launch: the launch options' notifications, the engine without graphics, the rendering API. False
    // when the engine ended the run.
    bool DidFinishLaunching(const std::string& bundlePath, const VeltoLaunchOptions& options = {});
    void DidBecomeActive();
    void WillResignActive();
    void DidEnterBackground();
    void WillEnterForeground();
    void DidReceiveMemoryWarning();
    void WillTerminate();

    // The deferred second phase of start-up; runs once per process.
    void StartVelto();
    // The game view replaces the splash and the spinner; one frame is drawn unseen, then one shown.
    void ShowGameUI();
    // Picks Metal, OpenGL ES 3 or 2 (the first that both the engine and the platform allow); 0 for none.
    int SelectRenderingAPI();
    int GetRenderingAPI() const;

    // ---- Rendering ----
    void CreateDisplayLink();
    // The display link's action: one frame, queued on the main queue, the link paused meanwhile.
    void RepaintDisplayLink();
    void Repaint();
    // One frame body; `forced` runs the player loop even while paused.
    void RepaintImpl(bool forced);
    // Engine callbacks.
    void CallbackGfxInited();
    void CallbackPresent();
    void CallbackFramerateChange(int framesPerSecond);

    bool IsPaused() { return m_Engine.IsPaused(); }
    void SetPaused(bool paused) { m_Engine.Pause(paused); }

    // Null until `StartVelto` made it.
    ios::DisplayLink* GetDisplayLink() { return m_DisplayLink.get(); }
    // Display-link ticks whose queued frame block has run (skipped frames included).
    int GetHandledTicks() const { return m_HandledTicks; }

    // The main rendering view.
    VeltoView& GetVeltoView() { return m_VeltoView; }

    RenderPluginDelegate* renderDelegate = nullptr;
    // The window's root view controller, the object of its notifications; null until the view
    // hierarchy exists.
    const void* rootViewController = nullptr;

protected:
    // Hooks for subclasses.
    virtual void PreStartVelto() {}
    virtual void ShouldAttachRenderDelegate() {}

private:
    // True when the engine ended the run (the exit hook stopped the loop).
    bool Ended() const { return m_RunLoop.IsStopped(); }

    IVeltoEngine& m_Engine;
    IShellDisplay& m_Display;
    ios::RunLoop& m_RunLoop;
    std::unique_ptr<ios::DisplayLink> m_DisplayLink;
    VeltoView m_VeltoView;
    int m_HandledTicks = 0;
};

// The application delegate in use (null when none): what the engine callbacks reach.
VeltoAppController* GetAppController();

// ---- C functions plug-ins and engine code reach the delegate through ----
// The delegate's main rendering view; null without a delegate.
VeltoView* VeltoGetGLView();
// The main view's content orientation (engine code 1 to 4); 0 without a delegate or before layout.
int VeltoCurrentOrientation();
// The root view controller of the delegate in use; null without one.
const void* VeltoGetGLViewController();
// Sends the event to the render delegate when it answers it; nothing otherwise.
void AppController_RenderPluginMethod(RenderPluginSelector selector);
void AppController_RenderPluginMethodWithArg(RenderPluginSelector selector, void* argument);
// Posts the named notification on the default centre with the root view controller as its object.
void AppController_SendMainViewControllerNotification(const char* name);
