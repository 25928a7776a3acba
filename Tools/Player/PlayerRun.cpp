// PlayerRun: the launch, the main run loop and the application's life-cycle changes.
#include "Tools/Player/PlayerRun.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Classes/App/VeltoAppController.h"
#include "Classes/Sensors/MotionSensors.h"
#include "Classes/Camera/CameraCaptureController.h"
#include "Classes/Keyboard/KeyboardDelegate.h"
#include "Classes/Movie/MoviePlayerContext.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/iOS/Application.h"
#include "Platform/iOS/InfoDictionary.h"
#include "Platform/iOS/RunLoop.h"
#include "Platform/Services/AdNetwork.h"
#include "Platform/iOS/DeviceServices.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"
#include "Runtime/Export/ScriptBindings/ScriptingRandom.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Misc/Loading/PreloadLevelOperation.h"
#include "Runtime/Misc/Player/LevelLoading.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tools/Player/HostAds.h"
#include "Tools/Player/HostAudio.h"

PlayerRun::PlayerRun(const PlayerOptions& options, std::vector<ScriptedCommand> script, int controlFd, bool ownsRuntime)
    : m_Options(options), m_Script(std::move(script)), m_Reader(controlFd), m_Display(m_Options),
      m_Shell(m_Display, ownsRuntime)
{
    m_Display.SetExternalDisplays(&m_Displays.Manager());
}

int PlayerRun::Run(int argc, char** argv)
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
            printf_console("velto-player: cannot write the record file '%s': %s\n", m_Options.recordFile.c_str(),
                           std::strerror(errno));
    }
    VeltoInitTrampoline();
    if (!m_Options.logFile.empty() && OpenRunLog(m_Options.logFile))
    {
        SetLogEntryHandler(&LogToRunLog);
        guard.m_LogsToFile = true;
    }
    else if (!ios::IsStandardOutputConsole())
    {
        SetLogEntryHandler(&LogToPlatformLog);
        guard.m_LogsToPlatform = true;
    }
    // Before the engine's audio starts.
    ChooseSoundOutput();
    if (!m_Engine.ParseCommandLine(argc, argv))
        return -1;
    VeltoStartScripting();
    // Script modules are registered with the class lists, none separately: the section is empty.
    static const void* const kRegisteredScriptModules[1] = {nullptr};
    printf_console("-> registered mono modules %p\n", static_cast<const void*>(kRegisteredScriptModules));
    RegisterFeatures();
    // The platform reads the bundle's information before the application delegate runs.
    const std::string bundlePath = BundlePathOf(m_Options.dataFolder);
    ios::LoadMainBundleInfo(bundlePath);
    const std::string launchScreen = ios::GetMainBundleInfo().GetString("UILaunchStoryboardName");
    SetLaunchScreenXib(launchScreen.empty() ? nullptr : launchScreen.c_str());
    VeltoAppController controller(m_Engine, m_Display);
    m_Controller = &controller;
    SetKeyboardFunctions(&kShellKeyboard);
    VeltoSetViewTouchProcessing(&g_FieldToolbarView, 0);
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
        if (m_Options.skipDraw)
            GateDrawing(true);
        Activate();
        badLevel = m_Options.level >= 0 && !StartChosenLevel(m_Options.level);
        if (!badLevel)
            RunLoop();
        if (GetHostExit().requested)
            WarnOfUnrunScript();
        if (m_PendingStartLevel >= 0)
            printf_console("velto-player: warning: level %d not loaded: the run ended first\n",
                           m_Options.level);
        DropWaitingScreenshots();
    }
    if (!GetHostExit().requested)
        Terminate();
    if (m_Options.skipDraw)
        GateDrawing(false);
    // A level the build list lacks is a command line the player cannot use.
    if (badLevel)
        GetHostExit().code = 2;
    m_Shell.GetAccelerometer().Stop();
    m_Shell.CloseControllers();
    m_Display.Release();
    SetKeyboardFunctions(nullptr);
    VeltoSetViewTouchProcessing(&g_FieldToolbarView, -1);
    SetCameraCaptureFrameSink(nullptr);
    MoviePlayerContext::Reset();
    iphone::SetAdBannerServices(nullptr);
    SetAdvertisingHooks(AdvertisingHooks());
    services::SetAdPresenter(services::AdPresenter());
    KeyboardDelegate::Reset();
    m_Controller = nullptr;
    // A log or record file that lost lines (a full disk) did not do its work: the run says so and fails.
    errno = 0;
    if (m_Record.is_open() && !m_Record.flush())
    {
        std::fprintf(stderr, "velto-player: the record file '%s' could not be written in full%s%s\n",
                     m_Options.recordFile.c_str(), errno != 0 ? ": " : "", errno != 0 ? std::strerror(errno) : "");
        if (GetHostExit().code == 0)
            GetHostExit().code = 1;
    }
    const std::string logFailure = guard.m_LogsToFile ? RunLogWriteFailure() : std::string();
    if (!logFailure.empty())
    {
        std::fprintf(stderr, "velto-player: the log file '%s' could not be written in full: %s\n",
                     m_Options.logFile.c_str(), logFailure.c_str());
        if (GetHostExit().code == 0)
            GetHostExit().code = 1;
    }
    const int errors = GetLoggedErrorCount() - errorsBefore;
    if (GetShellFlags().veltoAppReady || GetHostExit().code == 0)
        printf_console("velto-player: %d ticks, %d player-loop passes, %d frames presented; exit code %d; "
                       "%d error%s logged\n",
                       controller.GetHandledTicks(), m_Engine.GetPasses(), m_Display.GetPresentedFrames(),
                       GetHostExit().code, errors, errors == 1 ? "" : "s");
    else if (!badLevel)
    {
        // Start-up failed; the count still tells it from a clean run. What the engine said only in plain console
        // lines, which a log file keeps from the terminal, comes along.
        const std::string why = guard.m_LogsToFile ? RecentFileOnlyLines() : std::string();
        printf_console("velto-player: start-up failed%s%s; exit code %d; %d error%s logged\n", why.empty() ? "" : ": ",
                       why.c_str(), GetHostExit().code, errors, errors == 1 ? "" : "s");
    }
    else
        // The level's own line said why; the count tells a missing level file (an error) from a bad index.
        printf_console("velto-player: level %d not started; exit code %d; %d error%s logged\n", m_Options.level,
                       GetHostExit().code, errors, errors == 1 ? "" : "s");
    return GetHostExit().code;
}

bool PlayerRun::ResolveLevel(int index, std::string* levelPath, std::string* assetPath, int* resolved)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    const std::string listed = settings != nullptr && index >= 0 ? settings->GetLevelPathName(index) : std::string();
    const std::string unreadable = listed.empty() ? std::string() : WhyFileCannotBeRead(listed);
    if (unreadable == kFileIsMissing)
    {
        ErrorString(Format("Level %d cannot be loaded from '%s', which is missing.", index,
                           PathToAbsolutePath(listed).c_str()));
        return false;
    }
    if (!unreadable.empty())
    {
        ErrorString(Format("Level %d cannot be loaded from '%s': %s.", index, PathToAbsolutePath(listed).c_str(),
                           unreadable.c_str()));
        return false;
    }
    return GetLevelAndAssetPath("", index, levelPath, assetPath, resolved);
}

bool PlayerRun::StartChosenLevel(int index)
{
    std::string levelPath, assetPath;
    int resolved = -1;
    if (index >= PlayerGetLevelCount())
    {
        const int count = PlayerGetLevelCount();
        if (count == 0)
            printf_console("velto-player: --level %d: the build list has no levels\n", index);
        else
            printf_console("velto-player: --level %d: the build list has %d levels (0 to %d)\n", index, count, count - 1);
        return false;
    }
    if (!ResolveLevel(index, &levelPath, &assetPath, &resolved))
        return false;
    m_PendingStartLevel = resolved;
    return true;
}

void PlayerRun::LoadPendingStartLevel()
{
    if (m_PendingStartLevel < 0 || !GetShellFlags().veltoAppReady)
        return;
    std::string levelPath, assetPath;
    int resolved = -1;
    if (GetLevelAndAssetPath("", m_PendingStartLevel, &levelPath, &assetPath, &resolved))
    {
        // Said as the load starts: a run that ends first never loads the level.
        printf_console("velto-player: starting at level %d (%s)\n", m_Options.level, levelPath.c_str());
        PreloadLevelOperation::LoadLevel(levelPath, assetPath, resolved, PreloadLevelOperation::kLoadLevel, true)
            ->Release();
    }
    m_PendingStartLevel = -1;
}

void PlayerRun::RunLoop()
{
    ios::RunLoop& loop = ios::RunLoop::Main();
    while (!loop.IsStopped())
    {
        const int ticks = m_Controller->GetHandledTicks();
        if (m_Options.frames >= 0 && ticks >= m_Options.frames)
        {
            WarnOfUnrunScript();
            return;
        }
        LoadPendingStartLevel();
        ApplyControls(ticks);
        ChooseDrawing();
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

void PlayerRun::WarnOfUnrunScript() const
{
    // A line stamped at or past the run's last tick, or after it was asked to end, would otherwise go without
    // a word (a screenshot among them neither written nor said not taken).
    const size_t from = std::min(m_FirstSkipped, m_NextScripted);
    if (from >= m_Script.size())
        return;
    const ScriptedCommand& first = m_Script[from];
    const size_t left = m_Script.size() - from;
    const std::string after = GetHostExit().requested ? std::string("after the run was asked to end")
                                                      : "past --frames " + std::to_string(m_Options.frames);
    printf_console("velto-player: warning: %zu script line%s %s never ran (the first: line %d, tick %d)\n", left,
                   left == 1 ? "" : "s", after.c_str(), first.line, first.tick);
}

void PlayerRun::Activate()
{
    ios::Application::Shared().SetState(ios::ApplicationState::Active);
    m_Controller->DidBecomeActive();
}

void PlayerRun::Resign()
{
    if (ios::Application::Shared().GetState() != ios::ApplicationState::Active)
        return;
    ios::Application::Shared().SetState(ios::ApplicationState::Inactive);
    m_Controller->WillResignActive();
}

void PlayerRun::Terminate()
{
    m_Shell.GetAccelerometer().Stop();
    m_Controller->WillTerminate();
    RecordExit(0);
}

void PlayerRun::Apply(HostCommand command)
{
    ios::Application& application = ios::Application::Shared();
    switch (command)
    {
    // Focus comes and goes as the window's does: losing it resigns, as a phone's focus loss does.
    case kHostPause:
    case kHostUnfocus:
        Resign();
        return;
    case kHostResume:
    case kHostFocus:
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
    case kHostQuit:
        Terminate();
        return;
    default:
        return;
    }
}
