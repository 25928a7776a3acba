// PlayerHost: start-up in the shell's order, the tick loop with its controls, and clean-up.
#include "Tools/Player/PlayerHost.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/ShellFramebuffer.h"
#include "Platform/iOS/UITouchRecord.h"
#include "Platform/iOS/URLConnection.h"
#include "PlatformDependent/iPhonePlayer/ApplicationEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/InputEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/SettingsEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles30/GfxDeviceGLES30.h"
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

const unsigned kGLRGBA8 = 0x8058;
const unsigned kGLDepth24Stencil8 = 0x88F0;

// The rendering API InitializeGfxDevice asks for: the one the shell selected.
int s_SelectedAPI = 3;
int SelectedAPISource()
{
    return s_SelectedAPI;
}

// The shell's OpenGL ES side, headless: an EGL context and the framebuffer the engine draws into.
class HeadlessGLES
{
public:
    // The generation asked for, else OpenGL ES 2.0; 0 when no context can be made at all.
    int Create(int generation, unsigned width, unsigned height)
    {
        for (int attempt : {generation, 2})
        {
            if (attempt == 3 && (!m_Context.Create(3, int(width), int(height)) ||
                                 !gles::HasES3Functions(m_Context.GetFunctions())))
            {
                printf_console("velto-player: no OpenGL ES 3.0 context (%s); trying OpenGL ES 2.0\n",
                               m_Context.GetLastError().c_str());
                m_Context.Destroy();
                continue;
            }
            if (attempt == 2 && !m_Context.Create(2, int(width), int(height)))
            {
                printf_console("velto-player: no OpenGL ES context: %s\n", m_Context.GetLastError().c_str());
                m_Context.Destroy();
                return 0;
            }
            gles::gGL = &m_Context.GetFunctions();
            if (!m_Framebuffer.Create(int(width), int(height), gles::ShellFramebuffer::kRGBA8, 1))
            {
                printf_console("velto-player: the shell framebuffer could not be made\n");
                Destroy();
                return 0;
            }
            m_Generation = attempt;
            return attempt;
        }
        return 0;
    }

    void Destroy()
    {
        if (m_Context.GetMainContext() != nullptr)
        {
            m_Context.MakeCurrent();
            gles::gGL = &m_Context.GetFunctions();
            m_Framebuffer.Destroy();
        }
        m_Context.Destroy();
        m_Generation = 0;
    }

    bool IsValid() const { return m_Generation != 0; }
    gles::EGLContextHost& Context() { return m_Context; }
    gles::ShellFramebuffer& Framebuffer() { return m_Framebuffer; }

private:
    gles::EGLContextHost m_Context;
    gles::ShellFramebuffer m_Framebuffer;
    int m_Generation = 0;
};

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
    const UIViewRecord* GetGLView() override { return &m_View; }

    void* GetDataContextEAGL() override { return m_GL != nullptr ? m_GL->Context().GetDataContext() : nullptr; }
    void InitMainScreenRendering(int* width, int* height) override
    {
        *width = m_GL != nullptr ? m_GL->Framebuffer().GetWidth() : 0;
        *height = m_GL != nullptr ? m_GL->Framebuffer().GetHeight() : 0;
    }
    void* GetMainScreenContextGLES() override { return m_GL != nullptr ? m_GL->Context().GetMainContext() : nullptr; }
    void MakeCurrentContextEAGL(void* context) override
    {
        if (m_GL == nullptr)
            return;
        if (context == nullptr)
            gles::EGLContextHost::ReleaseCurrent();
        else if (context == m_GL->Context().GetMainContext())
        {
            m_GL->Context().MakeCurrent();
            gles::gGL = &m_GL->Context().GetFunctions();
        }
    }

    // The OpenGL ES device of the selected generation through the engine's device set-up; the null
    // device only when there is no context.
    GfxDevice* CreateGfxDevice(int renderingAPI, GfxDevice* (*makeDefault)(int)) override
    {
        if (m_GL == nullptr || !m_GL->IsValid())
            return makeDefault(renderingAPI);
        RegisterGLES20GfxDevice();
        RegisterGLES30GfxDevice();
        s_SelectedAPI = renderingAPI;
        SetSelectedGraphicsAPISource(&SelectedAPISource);
        const bool made = InitializeGfxDevice();
        SetSelectedGraphicsAPISource(nullptr);
        return made ? GetUncheckedGfxDevice() : nullptr;
    }

    void UpdateFrameInterval() { m_FrameInterval = std::max(1, kDisplayLinkRate / VeltoGetTargetFPS()); }
    double GetTickSeconds() const { return static_cast<double>(m_FrameInterval) / kDisplayLinkRate; }

    bool m_OwnsRuntime = true;
    HeadlessGLES* m_GL = nullptr;
    // The engine's view; on the desktop a point is a pixel.
    UIViewRecord m_View;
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
        m_Creators[0] = GetGfxDeviceCreator(kGfxRendererOpenGLES20Mobile);
        m_Creators[1] = GetGfxDeviceCreator(kGfxRendererOpenGLES30);
    }
    ~ProcessStateGuard()
    {
        SetGfxDeviceCreator(kGfxRendererOpenGLES20Mobile, m_Creators[0]);
        SetGfxDeviceCreator(kGfxRendererOpenGLES30, m_Creators[1]);
        VeltoSetDefaultFBO(0, nullptr, nullptr);
        SetVeltoHost(nullptr);
        SetPlatformClock(nullptr);
        SetupArgv(0, nullptr);
    }
    GfxDeviceCreator m_Creators[2];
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
        {
            ReleaseSurfaces();
            return s_ExitCode;
        }
        RunTicks();
        if (!s_ExitRequested)
        {
            VeltoCleanup();
            RecordExit(0);
        }
        ReleaseSurfaces();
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

    // No Metal on this platform: the asked OpenGL ES generation when allowed, else 2.0, and 2.0 too when
    // the driver has no 3.0 context.
    void SelectRenderingAPI()
    {
        m_Shell.m_RenderingAPI = VeltoIsRenderingAPISupported(m_Options.gles) ? m_Options.gles : 2;
        if (const int made = m_GL.Create(m_Shell.m_RenderingAPI, m_Options.width, m_Options.height))
        {
            m_Shell.m_RenderingAPI = made;
            m_Shell.m_GL = &m_GL;
        }
    }

    // The shell's framebuffer, when there is a context, becomes the engine's default one.
    void CreateSurfaces()
    {
        m_Shell.m_View.boundsWidth = static_cast<float>(m_Options.width);
        m_Shell.m_View.boundsHeight = static_cast<float>(m_Options.height);
        const ScreenOrientation orientation = m_Options.width > m_Options.height ? kLandscapeLeft : kPortrait;
        VeltoReportResizeView(m_Options.width, m_Options.height, orientation);
        const int api = m_Shell.m_RenderingAPI;
        const bool gl = m_GL.IsValid();
        const VeltoRenderBufferDesc colorDesc = {m_Options.width, m_Options.height, 1, int(kGLRGBA8), 0,
                                                 gl ? m_GL.Framebuffer().GetColorRenderbuffer() : 0};
        const VeltoRenderBufferDesc depthDesc = {m_Options.width, m_Options.height, 1, int(kGLDepth24Stencil8), 0,
                                                 gl ? m_GL.Framebuffer().GetDepthRenderbuffer() : 0};
        m_Color = VeltoCreateUpdateExternalColorSurfaceGLES(api, nullptr, &colorDesc);
        m_Depth = VeltoCreateUpdateExternalDepthSurfaceGLES(api, nullptr, &depthDesc);
        if (gl)
            VeltoRegisterFBO(api, m_Color, m_Depth, m_GL.Framebuffer().GetFramebuffer());
        VeltoReportBackbufferChange(m_Color, m_Depth);
    }

    // After the device is gone: the surface records, then the shell's framebuffer and context.
    void ReleaseSurfaces()
    {
        if (m_GL.IsValid())
            m_Shell.MakeCurrentContextEAGL(m_GL.Context().GetMainContext());
        VeltoSetDefaultFBO(m_Shell.m_RenderingAPI, nullptr, nullptr);
        VeltoDestroyExternalColorSurfaceGLES(m_Shell.m_RenderingAPI, m_Color);
        VeltoDestroyExternalDepthSurfaceGLES(m_Shell.m_RenderingAPI, m_Depth);
        m_Color = m_Depth = nullptr;
        m_Shell.m_GL = nullptr;
        m_GL.Destroy();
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
        while (m_NextScripted < m_Script.size() && m_Script[m_NextScripted].tick <= m_Ticks)
        {
            const ScriptedCommand& scripted = m_Script[m_NextScripted++];
            if (s_ExitRequested)
                continue;
            if (scripted.command >= kHostTap)
                ApplyInput(scripted);
            else
                Apply(scripted.command);
        }
        std::vector<HostCommand> commands;
        std::vector<std::string> unknown;
        m_Reader.Poll(commands, unknown);
        for (const std::string& word : unknown)
            printf_console("velto-player: unknown command '%s' (pause, resume, focus, unfocus, quit)\n", word.c_str());
        HostSignalGuard::Poll(commands);
        for (HostCommand command : commands)
            if (!s_ExitRequested)
                Apply(command);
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
            VeltoSetKeyState(command.key, command.command == kHostKeyDown ? 1 : 0);
            return;
        default:
            return;
        }
    }

    // Finger slot kScriptedFingerCount is the taps'.
    void SendTouch(int finger, int phase, float x, float y)
    {
        UITouchRecord& touch = m_Fingers[finger];
        const bool began = phase == kUITouchPhaseBegan;
        touch.identity = &m_FingerIds[finger];
        touch.view = &m_Shell.m_View;
        touch.phase = phase;
        touch.timestamp = GetTimeSinceStartup();
        touch.tapCount = 1;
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
            VeltoSendTouchesBegin(&changed, &event);
        else if (phase == kUITouchPhaseMoved)
            VeltoSendTouchesMoved(&changed, &event);
        else
            VeltoSendTouchesEnded(&changed, &event);
        if (phase == kUITouchPhaseEnded)
            m_Down[finger] = false;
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
        default:
            return;
        }
    }

    PlayerOptions m_Options;
    std::vector<ScriptedCommand> m_Script;
    size_t m_NextScripted = 0;
    CommandLineReader m_Reader;
    HostShell m_Shell;
    VirtualClock m_VirtualClock;
    HeadlessGLES m_GL;
    VeltoRenderSurface* m_Color = nullptr;
    VeltoRenderSurface* m_Depth = nullptr;
    bool m_Resigned = false;
    UITouchRecord m_Fingers[kScriptedFingerCount + 1];
    char m_FingerIds[kScriptedFingerCount + 1] = {};
    bool m_Down[kScriptedFingerCount + 1] = {};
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
    if (!options.scriptFile.empty() && (!LoadControlScript(options.scriptFile, script, error) ||
                                        !CheckScriptedPoints(script, options.width, options.height, error)))
    {
        if (error.compare(0, 5, "line ") == 0)
            error = options.scriptFile + ": " + error;
        std::fprintf(stderr, "velto-player: %s\n", error.c_str());
        return 2;
    }
    ios::SetNetworkAllowed(options.allowNetwork);
    HostSignalGuard signals;
    PlayerHost host(options, std::move(script), controlFd, ownsRuntime);
    return host.Run(argc, argv);
}
