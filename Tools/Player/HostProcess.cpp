// HostProcess: the run's hold on the process, and what it puts back when the run ends.
#include "Tools/Player/HostProcess.h"

#include <cstdio>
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
