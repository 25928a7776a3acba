// Fixture for the entry-point tests: the player fixture plus a recording host that counts what it is
// asked and records the exit code instead of ending the process, a null device and a pass counter in the
// player loop's behaviour step.
#pragma once

#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/ShellCallbacks.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Runtime/Misc/Player/PlayerFixture.h"

// The shell as the entry points see it: callbacks recorded, the runtime and the process left alone.
class RecordingHost : public IVeltoHost
{
public:
    void GfxInited() override { calls.push_back("GfxInited"); }
    void PresentContext(const VeltoFrameStats& stats) override
    {
        calls.push_back("PresentContext");
        lastFixedUpdateCount = stats.fixedUpdateCount;
        lastDeviceCounters.assign(stats.deviceFrameCounters, stats.deviceFrameCounters + 8);
    }
    void FramerateChange(int fps) override { calls.push_back("FramerateChange(" + std::to_string(fps) + ")"); }
    void CoreMotionStart() override { calls.push_back("CoreMotionStart"); }
    void UpdateGyroData() override { calls.push_back("UpdateGyroData"); }
    int SelectedRenderingAPI() override { return api; }
    void InitializeRuntime(void (*)()) override { ++runtimeInitializations; }
    void CleanupRuntime(void (*)()) override { ++runtimeCleanups; }
    void ExitProcess(int code) override { exits.push_back(code); }
    GfxDevice* CreateGfxDevice(int, GfxDevice* (*)(int)) override
    {
        ++devices;
        return deviceFails ? nullptr : new NullGfxDevice();
    }

    std::vector<std::string> calls;
    int api = 3;
    int lastFixedUpdateCount = -1;
    std::vector<int> exits;
    int runtimeInitializations = 0;
    int runtimeCleanups = 0;
    int devices = 0;
    bool deviceFails = false;
    std::vector<int> lastDeviceCounters;
};

// Counts passes; a pass may ask to quit the way a script's quit request does.
struct CountingSystems
{
    int passes = 0;
    bool quitInPass = false;

    static CountingSystems*& Current()
    {
        static CountingSystems* s_Current = nullptr;
        return s_Current;
    }
    static void BehaviourUpdate()
    {
        CountingSystems& systems = *Current();
        ++systems.passes;
        if (systems.quitInPass)
            SetQuitRequested(true);
    }
    // Fills the pass's behaviour step with the counter; no time manager here, so the pass needs no clock.
    void Install(ModuleHooks& hooks)
    {
        Current() = this;
        hooks.playerLoop[kPlayerLoopHookBehaviourUpdate] = &CountingSystems::BehaviourUpdate;
        hooks.playerLoop[kPlayerLoopHookUpdateTime] = nullptr;
        hooks.queries[kPlayerLoopQueryStepFixedTime] = nullptr;
        hooks.playerLoop[kPlayerLoopHookEndOfFrameMaintenance] = nullptr;
    }
};

class EntryPointFixture : public PlayerFixture
{
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        m_PreviousHome = GetApplicationHomeFolder();
        SetApplicationHomeFolder(m_Home.Path());
        s_InputProcesses = 0;
        SetVeltoHost(&m_Shell);
        RegisterEngineModules();
        m_SavedHooks = GetModuleHooks();
        m_Systems.Install(GetModuleHooks());
        // The input module's per-tick step, counted.
        GetModuleHooks().engineSteps[kEngineStepInputProcess] = [] { ++s_InputProcesses; };
        ResetPlayerLoopState();
    }

    void TearDown() override
    {
        SetGfxDevice(nullptr);
        GetModuleHooks() = m_SavedHooks;
        ResetPlayerLoopState();
        SetVeltoHost(nullptr);
        SetApplicationHomeFolder(m_PreviousHome);
        PlayerFixture::TearDown();
    }

    static inline int s_InputProcesses = 0;

    RecordingHost m_Shell;
    CountingSystems m_Systems;
    ModuleHooks m_SavedHooks;
    NullGfxDevice m_Device;
    TemporaryFolder m_Home;
    std::string m_PreviousHome;
};
