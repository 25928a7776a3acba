// HostProcess: what one player run holds of the process: the exit hook's record, the commands posted by an
// in-process tool, the state the run changes and puts back, the device profile, the virtual clock of a
// --frames run, the authorization wait and the platform log.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/App/VeltoAppController.h"
#include "Platform/iOS/DeviceProfile.h"
#include "PlatformDependent/iPhonePlayer/UserAuthorizationManager.h"
#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Tools/Player/HostControls.h"

class IVeltoHost;

// The exit hook's record: the entry points end the process through it; the host unwinds the run loop
// instead so that `main` returns the code and the player can run in-process.
struct HostExit
{
    bool requested = false;
    int code = 0;
};
HostExit& GetHostExit();
void RecordExit(int code);

// Commands an in-process tool posted during a frame: each waits its number of ticks from the next tick's
// controls (`tick` holds the wait until the controls stamp the tick it applies at).
struct PostedCommand
{
    ScriptedCommand command;
    int due; // the tick it applies at; -1 until the controls have seen it
};
std::vector<PostedCommand>& PostedCommands();

// The wait of an "authorize" control command: the answer resumes it, and the player logs what was answered.
class HostAuthorizationWait : public AsyncOperation
{
public:
    bool IsDone() override { return GetUserAuthorizationManager().GetAuthorizationRequest() == 0; }
    float GetProgress() override { return IsDone() ? 1.0f : 0.0f; }

    static void Request(int mode);

private:
    static void Resumed(Object*, void*);
};

// Without a console the engine's log goes to the platform log (standard error), handled there.
bool LogToPlatformLog(LogType, const char* format, va_list args);

// The --log file: every entry is written there; standard output keeps the player's own lines ("velto-player:
// ..."), and the messages of errors, exceptions, failed assertions and warnings without their stacks and
// positions, which is what a person at the terminal needs. False (said on standard error) when the file cannot
// be written.
bool OpenRunLog(const std::string& path);
void CloseRunLog();
// Empty while every line so far reached the open log file; else why not (a full disk: "No space left on device").
std::string RunLogWriteFailure();
bool LogToRunLog(LogType type, const char* format, va_list args);
// The last few lines since the file was opened that went to the file alone (the shell's "-> " calls left out),
// trimmed and joined with "; ": what a failed start-up said in plain console lines.
std::string RecentFileOnlyLines();

// Everything the run changes in the process goes back when it ends.
struct ProcessStateGuard
{
    explicit ProcessStateGuard(IVeltoHost& shell);
    ~ProcessStateGuard();
    GfxDeviceCreator m_Creators[2];
    bool m_LogsToPlatform = false;
    bool m_LogsToFile = false;
};

// The bundle folder: the data folder's parent.
std::string BundlePathOf(const std::string& dataFolder);

// A built-in profile by name or model, else a profile file; false with `error` naming it.
bool ResolveDeviceProfile(const std::string& device, ios::DeviceProfile& profile, std::string& error);

// The run's device profile is the process's while it runs; the device facts are asked afresh.
struct DeviceProfileGuard
{
    explicit DeviceProfileGuard(const ios::DeviceProfile& profile);
    ~DeviceProfileGuard();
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
