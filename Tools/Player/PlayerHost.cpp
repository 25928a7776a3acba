// PlayerHost: start-up in the shell's order, the tick loop with its controls, and clean-up.
#include "Tools/Player/PlayerHost.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/SettingsEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"
#include "Runtime/Misc/Player/Player.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tools/Player/HostControls.h"
#include "Tools/Player/PlayerOptions.h"

namespace
{
// The display link fires 60 times a second; the frame interval skips ticks for lower rates.
const int kDisplayLinkRate = 60;

bool s_ExitRequested = false;
int s_ExitCode = 0;

// The entry points end the process through this; the host unwinds instead so it can be run in-process.
void RecordExit(int code)
{
    if (s_ExitRequested)
        return;
    s_ExitRequested = true;
    s_ExitCode = code;
}

// The Linux shell the entry points call back; it ends no process, it records the exit code instead.
class HostShell : public IVeltoHost
{
public:
    void PresentContext(const VeltoFrameStats&) override { ++m_PresentedFrames; }
    void ExitProcess(int code) override { RecordExit(code); }
    void InitializeRuntime(void (*initialize)()) override
    {
        if (m_OwnsRuntime)
            initialize();
    }
    void CleanupRuntime(void (*cleanup)()) override
    {
        if (m_OwnsRuntime)
            cleanup();
    }
    void FramerateChange(int) override { UpdateFrameInterval(); }
    int SelectedRenderingAPI() override { return m_RenderingAPI; }

    void UpdateFrameInterval() { m_FrameInterval = std::max(1, kDisplayLinkRate / VeltoGetTargetFPS()); }
    double GetTickSeconds() const { return static_cast<double>(m_FrameInterval) / kDisplayLinkRate; }

    bool m_OwnsRuntime = true;
    int m_RenderingAPI = 3;
    int m_FrameInterval = 2;
    int m_PresentedFrames = 0;
};

// Everything the run changes in the process goes back when it ends.
struct ProcessStateGuard
{
    explicit ProcessStateGuard(HostShell& shell)
    {
        s_ExitRequested = false;
        s_ExitCode = 0;
        SetVeltoHost(&shell);
    }
    ~ProcessStateGuard()
    {
        VeltoSetDefaultFBO(0, nullptr, nullptr);
        SetVeltoHost(nullptr);
        SetPlatformClock(nullptr);
        SetupArgv(0, nullptr);
    }
};

std::string BundlePathOf(const std::string& dataFolder)
{
    std::filesystem::path path = std::filesystem::absolute(dataFolder).lexically_normal();
    if (!path.has_filename())
        path = path.parent_path();
    return path.parent_path().string();
}

class PlayerHost
{
public:
    PlayerHost(const PlayerOptions& options, std::vector<ScriptedCommand> script, int controlFd, bool ownsRuntime)
        : m_Options(options), m_Script(std::move(script)), m_Reader(controlFd)
    {
        m_Shell.m_OwnsRuntime = ownsRuntime;
    }

    int Run(int argc, char** argv)
    {
        ProcessStateGuard guard(m_Shell);
        if (m_Options.frames >= 0)
            SetPlatformClock(&m_VirtualClock);
        if (!m_Options.home.empty())
            SetApplicationHomeFolder(m_Options.home);

        // A failed start-up has said why in its own console line.
        if (!StartUp(argc, argv))
            return s_ExitCode;
        RunTicks();
        if (!s_ExitRequested)
        {
            VeltoCleanup();
            RecordExit(0);
        }
        printf_console("velto-player: %d ticks, %d player-loop passes, %d frames presented; exit code %d\n",
                       m_Ticks, m_Passes, m_Shell.m_PresentedFrames, s_ExitCode);
        return s_ExitCode;
    }

private:
    // The shell's launch and first activation; false when an entry point ended the run.
    bool StartUp(int argc, char** argv)
    {
        VeltoParseCommandLine(argc, argv);
        VeltoInitApplicationNoGraphics(BundlePathOf(m_Options.dataFolder).c_str());
        if (s_ExitRequested)
            return false;
        SelectRenderingAPI();
        CreateSurfaces();
        VeltoInitApplicationGraphics();
        if (s_ExitRequested)
            return false;
        VeltoUpdateDisplayList(nullptr);
        VeltoLoadApplication();
        if (s_ExitRequested)
            return false;
        m_Shell.UpdateFrameInterval();
        VeltoSetPlayerFocus(1);
        return true;
    }

    // No Metal on this platform: the asked OpenGL ES generation when allowed, else 2.0.
    void SelectRenderingAPI()
    {
        m_Shell.m_RenderingAPI = VeltoIsRenderingAPISupported(m_Options.gles) ? m_Options.gles : 2;
    }

    void CreateSurfaces()
    {
        const VeltoRenderBufferDesc desc = {m_Options.width, m_Options.height, 1, 0, 0, 0};
        const ScreenOrientation orientation = m_Options.width > m_Options.height ? kLandscapeLeft : kPortrait;
        VeltoReportResizeView(m_Options.width, m_Options.height, orientation);
        const int api = m_Shell.m_RenderingAPI;
        VeltoRenderSurface* color = VeltoCreateUpdateExternalColorSurfaceGLES(api, &m_Color, &desc);
        VeltoRenderSurface* depth = VeltoCreateUpdateExternalDepthSurfaceGLES(api, &m_Depth, &desc);
        VeltoReportBackbufferChange(color, depth);
    }

    void RunTicks()
    {
        const double start = GetTimeSinceStartup();
        double nextTick = start;
        while (!s_ExitRequested && (m_Options.frames < 0 || m_Ticks < m_Options.frames))
        {
            ApplyControls();
            if (s_ExitRequested)
                break;
            Tick();
            ++m_Ticks;
            nextTick += m_Shell.GetTickSeconds();
            WaitForTick(nextTick);
        }
    }

    void Tick()
    {
        if (GetPlayerPause() == kPlayerRunning)
            ++m_Passes;
        VeltoInputProcess();
        VeltoPlayerLoop();
    }

    // Virtual time moves to the next tick at once; real time is waited for. Neither catches up when late:
    // a tick that ran past the next one (a blocking level load's wait moves virtual time too) starts the
    // count again from now, or every later frame would be one of the time manager's minimal steps.
    void WaitForTick(double& nextTick)
    {
        const double now = GetTimeSinceStartup();
        if (nextTick <= now)
            nextTick = now;
        else if (m_Options.frames >= 0)
            m_VirtualClock.AdvanceSeconds(nextTick - now);
        else
            PlatformWait(nextTick - now);
    }

    void ApplyControls()
    {
        std::vector<HostCommand> commands;
        while (m_NextScripted < m_Script.size() && m_Script[m_NextScripted].tick <= m_Ticks)
            commands.push_back(m_Script[m_NextScripted++].command);
        std::vector<std::string> unknown;
        m_Reader.Poll(commands, unknown);
        for (const std::string& word : unknown)
            printf_console("velto-player: unknown command '%s' (pause, resume, focus, unfocus, quit)\n", word.c_str());
        HostSignalGuard::Poll(commands);
        for (HostCommand command : commands)
            if (!s_ExitRequested)
                Apply(command);
    }

    // The application shell's life-cycle steps.
    void Apply(HostCommand command)
    {
        switch (command)
        {
        case kHostPause:
            if (m_Resigned)
                return;
            m_Resigned = true;
            VeltoSetPlayerFocus(0);
            VeltoPause(1);
            VeltoForcedPlayerLoop();
            return;
        case kHostResume:
            if (m_Resigned)
                VeltoPause(0);
            m_Resigned = false;
            VeltoSetPlayerFocus(1);
            return;
        case kHostFocus:
        case kHostUnfocus:
            VeltoSetPlayerFocus(command == kHostFocus ? 1 : 0);
            return;
        case kHostQuit:
            VeltoCleanup();
            RecordExit(0);
            return;
        }
    }

    PlayerOptions m_Options;
    std::vector<ScriptedCommand> m_Script;
    size_t m_NextScripted = 0;
    CommandLineReader m_Reader;
    HostShell m_Shell;
    VirtualClock m_VirtualClock;
    VeltoRenderSurface m_Color = {};
    VeltoRenderSurface m_Depth = {};
    bool m_Resigned = false;
    int m_Ticks = 0;
    int m_Passes = 0;
};
} // namespace

int RunPlayerHost(int argc, char** argv, int controlFd, bool ownsRuntime)
{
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
    HostSignalGuard signals;
    PlayerHost host(options, std::move(script), controlFd, ownsRuntime);
    return host.Run(argc, argv);
}
