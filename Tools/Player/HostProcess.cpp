// HostProcess: the run's hold on the process, and what it puts back when the run ends.
#include "Tools/Player/HostProcess.h"

#include <cerrno>
#include <cstring>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>

#include "Classes/App/VeltoAppController.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/iOS/Application.h"
#include "Platform/iOS/DeviceServices.h"
#include "Platform/iOS/InfoDictionary.h"
#include "Platform/iOS/RunLoop.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"
#include "PlatformDependent/iPhonePlayer/UserAuthorizationManager.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/Utilities/CommandLine.h"

HostExit& GetHostExit()
{
    static HostExit s_Exit;
    return s_Exit;
}

std::vector<PostedCommand>& PostedCommands()
{
    static std::vector<PostedCommand> s_Posted;
    return s_Posted;
}

void RecordExit(int code)
{
    if (GetHostExit().requested)
        return;
    GetHostExit().requested = true;
    GetHostExit().code = code;
    ios::RunLoop::Main().Stop(code);
}

void HostAuthorizationWait::Request(int mode)
{
    HostAuthorizationWait* wait = new HostAuthorizationWait();
    wait->SetCoroutineCallback(&Resumed, &GetTimeManager(), nullptr, nullptr);
    printf_console("velto-player: authorization of mode %d requested\n", mode);
    GetUserAuthorizationManager().RequestUserAuthorization(mode, wait);
    // The manager holds its own reference until the answer.
    wait->Release();
}

void HostAuthorizationWait::Resumed(Object*, void*)
{
    const ios::UserAuthorizationReply reply = ios::GetUserAuthorizationReply();
    printf_console("velto-player: authorization answered (granted %d, remember %d), granted modes %d\n",
                   reply.granted ? 1 : 0, reply.remember ? 1 : 0, GetUserAuthorizationManager().GetGrantedModes());
}

bool LogToPlatformLog(LogType, const char* format, va_list args)
{
    std::vfprintf(stderr, format, args);
    return true;
}

namespace
{
FILE* s_RunLog = nullptr;
// Whether the line being written (an entry may come in pieces) goes to the terminal too.
bool s_LineToTerminal = false;
// Whether it went to the file alone: not even as an error's or a warning's message.
bool s_LineFileOnly = false;
bool s_AtLineStart = true;
// The message of the error, exception or failed assertion being logged on this thread: the engine hands it to
// the clean handlers before the entry's whole text, with its stack and position, reaches LogToRunLog.
thread_local bool t_ErrorAnnounced = false;
thread_local std::string t_ErrorMessage;
// The last lines that reached the file alone (the last may still be growing); kRecentLines of them are told.
const size_t kRecentLines = 3, kKeptLines = 8;
std::deque<std::string> s_FileOnlyLines;

void KeepFileOnlyText(const std::string& text, bool startsLine)
{
    if (startsLine || s_FileOnlyLines.empty())
        s_FileOnlyLines.emplace_back();
    // A runaway line is kept only as far as a reader would look.
    s_FileOnlyLines.back().append(text, 0, std::min<size_t>(text.size(), 512));
    while (s_FileOnlyLines.size() > kKeptLines)
        s_FileOnlyLines.pop_front();
}

void NoteErrorMessage(LogType type, const char* format, va_list args)
{
    if (type != LogType_Error && type != LogType_Exception && type != LogType_Assert && type != LogType_Warning)
        return;
    char text[2048];
    const int length = std::vsnprintf(text, sizeof text, format, args);
    if (length < 0)
        return;
    t_ErrorMessage.assign(text, std::min(size_t(length), sizeof text - 1));
    while (!t_ErrorMessage.empty() && t_ErrorMessage.back() == '\n')
        t_ErrorMessage.pop_back();
    t_ErrorAnnounced = true;
}
} // namespace

bool OpenRunLog(const std::string& path)
{
    CloseRunLog();
    // Appended: a shell may send the process's standard error to the same file.
    s_RunLog = std::fopen(path.c_str(), "a");
    if (s_RunLog == nullptr)
        std::fprintf(stderr, "velto-player: cannot write the log file '%s': %s\n", path.c_str(), std::strerror(errno));
    s_AtLineStart = true;
    s_FileOnlyLines.clear();
    if (s_RunLog != nullptr)
        AddCleanLogHandler(&NoteErrorMessage);
    return s_RunLog != nullptr;
}

std::string RunLogWriteFailure()
{
    if (s_RunLog == nullptr)
        return std::string();
    errno = 0;
    if (std::fflush(s_RunLog) == 0 && !std::ferror(s_RunLog))
        return std::string();
    return errno != 0 ? std::strerror(errno) : "a write to it failed";
}

void CloseRunLog()
{
    if (s_RunLog != nullptr)
    {
        RemoveCleanLogHandler(&NoteErrorMessage);
        std::fclose(s_RunLog);
    }
    s_RunLog = nullptr;
    t_ErrorAnnounced = false;
}

bool LogToRunLog(LogType type, const char* format, va_list args)
{
    char small[1024];
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (length < 0)
        return false;
    std::string text;
    if (size_t(length) < sizeof small)
        text.assign(small, size_t(length));
    else
    {
        text.resize(size_t(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(size_t(length));
    }
    if (s_RunLog != nullptr)
    {
        std::fwrite(text.data(), 1, text.size(), s_RunLog);
        std::fflush(s_RunLog);
    }
    // An entry's first piece decides for its line. An error's or a warning's stack and position stay in the file:
    // the terminal gets its message, exceptions included (their console type is that of a plain log line).
    if (s_AtLineStart)
        s_LineFileOnly = false;
    if (s_AtLineStart && t_ErrorAnnounced)
    {
        t_ErrorAnnounced = false;
        s_LineToTerminal = false;
        std::fwrite(t_ErrorMessage.data(), 1, t_ErrorMessage.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    else if (s_AtLineStart)
    {
        s_LineToTerminal = type == LogType_Error || type == LogType_Exception || type == LogType_Assert ||
                           type == LogType_Warning || text.rfind("velto-player: ", 0) == 0;
        s_LineFileOnly = !s_LineToTerminal;
    }
    if (s_LineToTerminal)
    {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    else if (s_LineFileOnly)
        KeepFileOnlyText(text, s_AtLineStart);
    s_AtLineStart = !text.empty() && text.back() == '\n';
    return false;
}

std::string RecentFileOnlyLines()
{
    std::string joined;
    size_t kept = 0;
    for (auto line = s_FileOnlyLines.rbegin(); line != s_FileOnlyLines.rend() && kept < kRecentLines; ++line)
    {
        std::string text = *line;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
            text.pop_back();
        const size_t first = text.find_first_not_of(' ');
        if (first == std::string::npos || text.compare(first, 3, "-> ") == 0)
            continue;
        joined = text.substr(first) + (joined.empty() ? "" : "; " + joined);
        ++kept;
    }
    return joined;
}

ProcessStateGuard::ProcessStateGuard(IVeltoHost& shell)
{
    GetHostExit().requested = false;
    GetHostExit().code = 0;
    SetVeltoHost(&shell);
    ios::RunLoop::Main().Reset();
    ios::Application::Shared().Reset();
    GetShellFlags() = VeltoShellFlags();
    m_Creators[0] = GetGfxDeviceCreator(kGfxRendererOpenGLES20Mobile);
    m_Creators[1] = GetGfxDeviceCreator(kGfxRendererOpenGLES30);
}

ProcessStateGuard::~ProcessStateGuard()
{
    SetGfxDeviceCreator(kGfxRendererOpenGLES20Mobile, m_Creators[0]);
    SetGfxDeviceCreator(kGfxRendererOpenGLES30, m_Creators[1]);
    VeltoSetDefaultFBO(0, nullptr, nullptr);
    SetVeltoHost(nullptr);
    if (m_LogsToPlatform)
        SetLogEntryHandler(nullptr);
    if (m_LogsToFile)
    {
        SetLogEntryHandler(nullptr);
        CloseRunLog();
    }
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

std::string BundlePathOf(const std::string& dataFolder)
{
    std::filesystem::path path = std::filesystem::absolute(dataFolder).lexically_normal();
    if (!path.has_filename())
        path = path.parent_path();
    return path.parent_path().string();
}

bool ResolveDeviceProfile(const std::string& device, ios::DeviceProfile& profile, std::string& error)
{
    if (ios::FindDeviceProfile(device, &profile))
        return true;
    std::error_code ignored;
    if (!std::filesystem::is_regular_file(device, ignored))
    {
        const char* what = std::filesystem::is_directory(device, ignored) ? "a folder"
                           : std::filesystem::exists(device, ignored)    ? "a device, pipe or socket"
                                                                         : nullptr;
        error = "unknown device profile '" + device + "' (" +
                (what ? std::string("no built-in profile, and it is ") + what + ", not a profile file"
                      : std::string("neither a built-in profile nor a profile file")) +
                ")";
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

DeviceProfileGuard::DeviceProfileGuard(const ios::DeviceProfile& profile)
{
    ios::SetCurrentDeviceProfile(profile);
    ResetDeviceInfoCaches();
}

DeviceProfileGuard::~DeviceProfileGuard()
{
    ios::ResetCurrentDeviceProfile();
    ResetDeviceInfoCaches();
}
