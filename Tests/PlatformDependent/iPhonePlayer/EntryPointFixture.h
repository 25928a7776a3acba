// Fixture for the entry-point tests: the player fixture plus a recording shell, entry-point services that
// count what they are asked and record the exit code instead of ending the process, a null device and a
// pass counter in the player-loop systems.
#pragma once

#include <string>
#include <vector>

#include "PlatformDependent/iPhonePlayer/EntryPointServices.h"
#include "PlatformDependent/iPhonePlayer/VeltoShell.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopSystems.h"
#include "Runtime/Utilities/PlatformFolders.h"
#include "Tests/Runtime/File/TemporaryFolder.h"
#include "Tests/Runtime/Misc/PlayerFixture.h"

class RecordingShell : public VeltoShell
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

    std::vector<std::string> calls;
    int api = 3;
    int lastFixedUpdateCount = -1;
    std::vector<int> lastDeviceCounters;
};

// Counts passes; a pass may ask to quit the way a script's quit request does.
class CountingSystems : public PlayerLoopSystems
{
public:
    void BehaviourUpdate() override
    {
        ++passes;
        if (quitInPass)
            SetQuitRequested(true);
    }
    // No time manager here: the pass needs no clock.
    void UpdateTime() override {}
    bool StepFixedTime() override { return false; }
    void EndOfFrameMaintenance() override {}

    int passes = 0;
    bool quitInPass = false;
};

class EntryPointFixture : public PlayerFixture
{
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        m_PreviousHome = GetApplicationHomeFolder();
        SetApplicationHomeFolder(m_Home.Path());
        s_Exits.clear();
        s_RuntimeInitializations = 0;
        s_RuntimeCleanups = 0;
        s_InputProcesses = 0;
        s_Devices = 0;
        ResetEntryPointServices();
        EntryPointServices& services = GetEntryPointServices();
        services.runtimeInitialize = [] { ++s_RuntimeInitializations; };
        services.runtimeCleanup = [] { ++s_RuntimeCleanups; };
        services.exitProcess = [](int code) { s_Exits.push_back(code); };
        services.inputProcess = [] { ++s_InputProcesses; };
        services.createGfxDevice = [](int) -> GfxDevice* {
            ++s_Devices;
            return new NullGfxDevice();
        };
        SetVeltoShell(&m_Shell);
        SetPlayerLoopSystems(&m_Systems);
        ResetPlayerLoopState();
    }

    void TearDown() override
    {
        SetGfxDevice(nullptr);
        SetPlayerLoopSystems(nullptr);
        ResetPlayerLoopState();
        SetVeltoShell(nullptr);
        ResetEntryPointServices();
        SetApplicationHomeFolder(m_PreviousHome);
        PlayerFixture::TearDown();
    }

    static inline std::vector<int> s_Exits;
    static inline int s_RuntimeInitializations = 0;
    static inline int s_RuntimeCleanups = 0;
    static inline int s_InputProcesses = 0;
    static inline int s_Devices = 0;

    RecordingShell m_Shell;
    CountingSystems m_Systems;
    NullGfxDevice m_Device;
    TemporaryFolder m_Home;
    std::string m_PreviousHome;
};
