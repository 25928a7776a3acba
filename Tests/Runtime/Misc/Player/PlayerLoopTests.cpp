// Tests for one player-loop pass: step order with recording systems and hooks, present rules, refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// One log for all recorders in this file, in call order, so comparing it with a list checks both
// which steps ran and their order. Each test that reads it clears it first.
std::vector<std::string> s_Log;
// The device a recorded step loses, and the step after which it is lost.
class RecordingDevice;
RecordingDevice* s_DeviceToLose = nullptr;
std::string s_LoseDeviceAfter;

// Declared ahead because Record needs it, while its body needs the complete RecordingDevice.
void LoseDevice();
void Record(const std::string& what)
{
    // The entry is written before the device is lost, so the step that triggers the loss still
    // shows in the log and only later steps can be affected.
    s_Log.push_back(what);
    if (what == s_LoseDeviceAfter)
        LoseDevice();
}

// The slot number is a template argument, so each slot gets its own plain function without
// captured state. Hook<7>, for example, logs "hook7".
template <int Slot>
void Hook()
{
    Record("hook" + std::to_string(Slot));
}

// The test's state behind the recording slots below.
struct RecordingState
{
    // Counted down by the fixed-step query, so a test sets it again before each pass that should
    // have fixed steps.
    int m_FixedStepsDue = 0;
    float m_TimeScale = 1.0f;
    bool m_ApplyResolution = false;
    // When set, the update-manager step calls PlayerLoop from inside the running pass and keeps
    // the answer in m_NestedResult, since a hook has no return value.
    bool m_NestedCall = false;
    bool m_NestedResult = false;
};
RecordingState s_State;

// A string literal cannot be a template argument, so each name is a constexpr array of its own,
// and each slot gets a distinct function.
template <const char* Name>
void RecordLoopStep()
{
    Record(Name);
}

// Names of the recorded steps, one per slot filled below.
constexpr char kTime[] = "time", kDelayed4[] = "delayed4", kDelayed1[] = "delayed1", kDelayed2[] = "delayed2",
               kDelayed32[] = "delayed32", kMouse[] = "mouse", kStreams[] = "streams",
               kVisibility[] = "visibility", kGarbage[] = "garbage", kInput[] = "input",
               kPlatform[] = "platform", kFixedUpdate[] = "FixedUpdate", kGui[] = "gui", kUpdate[] = "Update",
               kParticlesBegin[] = "particlesBegin", kLateUpdate[] = "LateUpdate",
               kLegacyParticles[] = "legacyParticles", kParticlesEnd[] = "particlesEnd",
               kSkinning[] = "skinning", kPluginMessages[] = "pluginMessages", kCameras[] = "cameras",
               kRepaint[] = "repaint", kIntermediate[] = "intermediate", kInputEnd[] = "inputEnd",
               kMaintenance[] = "maintenance";

// Runs in the middle of a pass, which makes the inner call a true recursion.
void UpdateManagerStep()
{
    Record("updateManager");
    if (s_State.m_NestedCall)
        s_State.m_NestedResult = PlayerLoop();
}

// A fake of every subsystem step: fills the engine's slots of the module hooks with recorders.
void FillRecordingSlots(ModuleHooks& hooks)
{
    // Only the engine's own steps are filled here. The numbered hooks stay empty until a test
    // calls SetAllHooks or sets one itself.
    PlayerLoopCallback* loop = hooks.playerLoop;
    loop[kPlayerLoopHookUpdateTime] = &RecordLoopStep<kTime>;
    loop[kPlayerLoopHookDelayedCallsFrameStart] = &RecordLoopStep<kDelayed4>;
    loop[kPlayerLoopHookDelayedCallsFixedStep] = &RecordLoopStep<kDelayed1>;
    loop[kPlayerLoopHookDelayedCallsAfterUpdate] = &RecordLoopStep<kDelayed2>;
    loop[kPlayerLoopHookDelayedCallsEndOfFrame] = &RecordLoopStep<kDelayed32>;
    loop[kPlayerLoopHookProcessMouseInWindow] = &RecordLoopStep<kMouse>;
    loop[kPlayerLoopHookUpdateStreamsAndPreload] = &RecordLoopStep<kStreams>;
    loop[kPlayerLoopHookRollVisibilityOver] = &RecordLoopStep<kVisibility>;
    loop[kPlayerLoopHookCollectRenderGarbage] = &RecordLoopStep<kGarbage>;
    loop[kPlayerLoopHookProcessInput] = &RecordLoopStep<kInput>;
    loop[kPlayerLoopHookDeliverPlatformEvents] = &RecordLoopStep<kPlatform>;
    loop[kPlayerLoopHookFixedBehaviourUpdate] = &RecordLoopStep<kFixedUpdate>;
    loop[kPlayerLoopHookSendGUIEvents] = &RecordLoopStep<kGui>;
    loop[kPlayerLoopHookBehaviourUpdate] = &RecordLoopStep<kUpdate>;
    loop[kPlayerLoopHookParticlesBeginUpdate] = &RecordLoopStep<kParticlesBegin>;
    loop[kPlayerLoopHookLateBehaviourUpdate] = &RecordLoopStep<kLateUpdate>;
    loop[kPlayerLoopHookLegacyParticlesUpdate] = &RecordLoopStep<kLegacyParticles>;
    loop[kPlayerLoopHookParticlesEndUpdateAndRenderers] = &RecordLoopStep<kParticlesEnd>;
    loop[kPlayerLoopHookUpdateSkinnedMeshes] = &RecordLoopStep<kSkinning>;
    loop[kPlayerLoopHookDeliverPluginMessages] = &RecordLoopStep<kPluginMessages>;
    loop[kPlayerLoopHookUpdateManagerUpdate] = &UpdateManagerStep;
    loop[kPlayerLoopHookRenderCameras] = &RecordLoopStep<kCameras>;
    loop[kPlayerLoopHookRepaintGUI] = &RecordLoopStep<kRepaint>;
    loop[kPlayerLoopHookClearIntermediateRenderers] = &RecordLoopStep<kIntermediate>;
    loop[kPlayerLoopHookInputEndOfFrame] = &RecordLoopStep<kInputEnd>;
    loop[kPlayerLoopHookEndOfFrameMaintenance] = &RecordLoopStep<kMaintenance>;
    // The decrement comes after the comparison: with 3 due it answers yes at 3, 2 and 1, then no
    // at 0, which gives three fixed steps and leaves -1. Further queries keep answering no.
    hooks.queries[kPlayerLoopQueryStepFixedTime] = [] { return s_State.m_FixedStepsDue-- > 0; };
    hooks.queries[kPlayerLoopQueryTimeIsStopped] = [] { return s_State.m_TimeScale < 1e-6f; };
    hooks.queries[kPlayerLoopQueryApplyResolutionRequest] = [] { return s_State.m_ApplyResolution; };
}

// Logs the three calls a pass is expected to make. The other methods do nothing or return null or
// false, as the interface requires a body for each.
class RecordingAudio : public IAudio
{
public:
    void SetPause(bool) override {}
    void FixedUpdate() override { Record("audioFixed"); }
    void Update() override { Record("audio"); }
    void StopVideoTextures() override {}
    void UpdateVideoTextures() override { Record("videoTextures"); }
    void PauseVideoTextures() override {}
    AudioClip* CreateAudioClipFromWWW(WWW&, bool, bool, bool, int) override { return nullptr; }
    AudioClip* CreateAudioClipOGGFromWWW(WWW&) override { return nullptr; }
    bool IsFormatSupportedByPlatform(const std::string&) override { return false; }
    FMOD::DSP* GetOrCreateDSPFromCustomFilter(AudioCustomFilter*) override { return nullptr; }
    AudioCustomFilter* CreateAudioCustomFilter(DuruZizezodov*) override { return nullptr; }
    FMOD::DSP* GetDSPFromAudioCustomFilter(AudioCustomFilter*) override { return nullptr; }
    void SetBypassOnDSP(FMOD::DSP*, bool) override {}
    void AudioManagerAwakeFromLoad(int) override {}
    void DestroyAudioCustomFilter(AudioCustomFilter*) override {}
};

// A null device whose validity the test controls. m_Valid is the current state and m_Recovers
// decides how the next recovery attempt ends.
class RecordingDevice : public NullGfxDevice
{
public:
    bool m_Valid = true;
    bool m_Recovers = true;
    bool IsValidState() override { return m_Valid; }
    // The assignment is intended: the attempt's outcome becomes both the new state and the return
    // value, so a failed recovery leaves the device lost for the next query as well.
    bool HandleInvalidState() override { return m_Valid = m_Recovers; }
    void PresentFrame() override
    {
        Record("present");
        // The base call keeps the presented-frame count that the present-mode tests read.
        NullGfxDevice::PresentFrame();
    }
};

void LoseDevice()
{
    // The pointer is null unless a test has named a device to lose.
    if (s_DeviceToLose != nullptr)
        s_DeviceToLose->m_Valid = false;
}

class PlayerLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Log.clear();
        s_DeviceToLose = nullptr;
        s_LoseDeviceAfter.clear();
        s_State = RecordingState();
        // Comes before the hook table is saved, so that whatever it installs is part of the copy
        // TearDown puts back.
        RegisterEngineModules();
        m_SavedAudio = GetIAudio();
        m_SavedHooks = GetModuleHooks();
        // Starts from an empty table, so no engine step runs unseen beside the recorders.
        GetModuleHooks() = ModuleHooks();
        FillRecordingSlots(GetModuleHooks());
        // Makes the next pass count as a first frame, whose present comes in the same pass.
        // Without it the result would depend on the test that ran before.
        ResetPlayerLoopState();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        GetModuleHooks() = m_SavedHooks;
        // The device is a member of the test and dies with it, so the global pointer must not
        // outlive it.
        SetGfxDevice(nullptr);
        // The audio module stays installed for the tests that follow.
        SetIAudio(m_SavedAudio);
        s_DeviceToLose = nullptr;
        s_LoseDeviceAfter.clear();
    }
    // The array has 21 entries, for slots 0 to 20, and the loop includes kPlayerLoopHookReserved.
    // That constant must therefore stay at 20 or below unless entries are added.
    void SetAllHooks()
    {
        const PlayerLoopCallback hooks[] = {&Hook<0>,  &Hook<1>,  &Hook<2>,  &Hook<3>,  &Hook<4>,  &Hook<5>,
                                            &Hook<6>,  &Hook<7>,  &Hook<8>,  &Hook<9>,  &Hook<10>, &Hook<11>,
                                            &Hook<12>, &Hook<13>, &Hook<14>, &Hook<15>, &Hook<16>, &Hook<17>,
                                            &Hook<18>, &Hook<19>, &Hook<20>};
        for (int slot = 0; slot <= kPlayerLoopHookReserved; ++slot)
            GetModuleHooks().playerLoop[slot] = hooks[slot];
    }

    RecordingDevice m_Device;
    RecordingState& m_Systems = s_State;
    ModuleHooks m_SavedHooks;
    IAudio* m_SavedAudio = nullptr;
};

// The steps up to delayed4 are kept apart from "platform" because the paused-physics hook, hook6,
// runs between the two when time is stopped.
const std::vector<std::string> kFrameStart = {"mouse", "time", "hook20", "streams", "visibility", "garbage",
                                              "hook17", "input", "delayed4"};
// One fixed step, repeated as a block. The hook in slot 12 is missing on purpose: SetAllHooks
// fills it, yet a pass is expected not to call it.
const std::vector<std::string> kFixedStep = {"audioFixed", "FixedUpdate", "hook3", "hook13",
                                             "hook4", "hook10", "hook0", "delayed1"};
// Repeated names are meant: delayed2 runs after Update and again after LateUpdate, and hook13 runs
// here as well as in each fixed step.
const std::vector<std::string> kFrameRest = {
    "hook5", "hook9", "gui", "hook11", "Update", "delayed2", "hook2", "hook13", "hook1", "particlesBegin",
    "LateUpdate", "delayed2", "audio", "legacyParticles", "hook7", "particlesEnd", "skinning",
    "pluginMessages", "updateManager", "videoTextures", "hook18", "hook19", "hook14", "hook15", "cameras",
    "hook16", "repaint", "delayed32", "present", "intermediate", "inputEnd", "maintenance"};

// Builds the log of a first frame with all hooks and audio present. hook8 comes once, before the
// first fixed step: with 0 steps the list has 42 entries, with 1 it has 42 + 1 + 8 = 51, and with
// 3 it has 42 + 1 + 24 = 67.
std::vector<std::string> ExpectedPass(int fixedSteps)
{
    std::vector<std::string> pass = kFrameStart;
    pass.push_back("platform");
    for (int i = 0; i < fixedSteps; ++i)
    {
        if (i == 0)
            pass.push_back("hook8");
        pass.insert(pass.end(), kFixedStep.begin(), kFixedStep.end());
    }
    pass.insert(pass.end(), kFrameRest.begin(), kFrameRest.end());
    return pass;
}
} // namespace

TEST_F(PlayerLoopTest, OnePassRunsEveryStepInOrderForAnyNumberOfFixedSteps)
{
    RecordingAudio audio;
    SetIAudio(&audio);
    SetAllHooks();
    for (int steps : {0, 1, 3})
    {
        SCOPED_TRACE(steps);
        // Each round must be a first frame again. Otherwise the present would move from the end of
        // the pass to the start of the next one and the expected order would not hold.
        ResetPlayerLoopState();
        s_Log.clear();
        m_Systems.m_FixedStepsDue = steps;
        EXPECT_TRUE(PlayerLoop());
        EXPECT_EQ(s_Log, ExpectedPass(steps));
        EXPECT_EQ(GetFrameStats().fixedUpdateCount, 0) << "the present zeroes the statistics";
    }
}

TEST_F(PlayerLoopTest, UnsetHooksAndAbsentAudioAreSkipped)
{
    SetIAudio(nullptr);
    // This slot is filled and a fixed step is due, yet the loop below accepts no hook entry, so
    // the test also shows that a pass leaves this slot uncalled.
    GetModuleHooks().playerLoop[kPlayerLoopHookLegacyFixedAnimationUpdate] = &Hook<12>;
    m_Systems.m_FixedStepsDue = 1;
    EXPECT_TRUE(PlayerLoop());
    // rfind with position 0 matches only at the start of the entry, so this is a prefix test that
    // covers "audio" as well as "audioFixed".
    for (const std::string& entry : s_Log)
        EXPECT_TRUE(entry.rfind("hook", 0) != 0 && entry.rfind("audio", 0) != 0) << entry;
    EXPECT_NE(std::find(s_Log.begin(), s_Log.end(), "FixedUpdate"), s_Log.end());
}

TEST_F(PlayerLoopTest, ZeroTimeScaleRefreshesPausedPhysicsAndStillUpdates)
{
    SetAllHooks();
    // Zero lies under the 1e-6 limit of the recording query, so time counts as stopped.
    m_Systems.m_TimeScale = 0.0f;
    EXPECT_TRUE(PlayerLoop());
    // Gives the index of the first matching entry, or the log's size when there is none. That is
    // why hook6 is first checked against the size before its position is compared.
    auto at = [](const char* what) { return std::find(s_Log.begin(), s_Log.end(), what) - s_Log.begin(); };
    ASSERT_LT(at("hook6"), static_cast<long>(s_Log.size()));
    EXPECT_LT(at("delayed4"), at("hook6"));
    EXPECT_LT(at("hook6"), at("platform"));
    EXPECT_LT(at("Update"), at("LateUpdate"));
    EXPECT_EQ(std::count(s_Log.begin(), s_Log.end(), "FixedUpdate"), 0);
}

TEST_F(PlayerLoopTest, RecursiveCallIsRefusedWithoutANestedFrame)
{
    LogCapture cap;
    m_Systems.m_NestedCall = true;
    EXPECT_TRUE(PlayerLoop());
    // The refused inner call still reports success; the error message and the single "time" entry
    // are what show that no second frame ran.
    EXPECT_TRUE(m_Systems.m_NestedResult);
    EXPECT_TRUE(cap.Contains("PlayerLoop called recursively!"));
    EXPECT_EQ(std::count(s_Log.begin(), s_Log.end(), "time"), 1);
    m_Systems.m_NestedCall = false;
    EXPECT_TRUE(PlayerLoop()) << "the flag is cleared after the pass";
}

TEST_F(PlayerLoopTest, PresentModeZeroPresentsFirstFrameAtOnceThenAtNextPassStart)
{
    EXPECT_TRUE(PlayerLoop());
    EXPECT_EQ(m_Device.GetPresentedFrameCount(), 1) << "first frame presented in the pass that drew it";
    EXPECT_TRUE(PlayerLoop());
    // The count over the passes is 1, 1, 2: the first frame is shown at once, the second waits,
    // and the third pass shows the second frame before drawing its own.
    EXPECT_EQ(m_Device.GetPresentedFrameCount(), 1) << "second frame waits for the next pass";
    s_Log.clear();
    EXPECT_TRUE(PlayerLoop());
    EXPECT_EQ(m_Device.GetPresentedFrameCount(), 2);
    // Entry 0 is "mouse", which runs before the pending present; "time" follows after it.
    EXPECT_EQ(s_Log[1], "present") << "the pending frame is presented before the time update";

    // A resolution change makes the next frame present at once again.
    m_Systems.m_ApplyResolution = true;
    EXPECT_TRUE(PlayerLoop());
    m_Systems.m_ApplyResolution = false;
    // Counted after the pass that applied the request, so only the present of the following pass
    // is measured.
    const int before = m_Device.GetPresentedFrameCount();
    EXPECT_TRUE(PlayerLoop());
    EXPECT_EQ(m_Device.GetPresentedFrameCount(), before + 1);
}

TEST_F(PlayerLoopTest, PresentModeOnePresentsEveryFrameAfterDrawing)
{
    m_Device.SetPresentMode(GfxDevice::kPresentAfterDraw);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(PlayerLoop());
    EXPECT_EQ(m_Device.GetPresentedFrameCount(), 3);
    // The statistics are reset once with each present, so both counters move together.
    EXPECT_EQ(m_Device.GetFrameStatsResetCount(), 3);
}

TEST_F(PlayerLoopTest, BatchModeAndNoRenderingSkipTheirSteps)
{
    // Each row gives the two arguments of PlayerLoop and the steps that must be missing from the
    // log under them.
    struct Case
    {
        bool batch;
        bool render;
        std::vector<std::string> absent;
    };
    const Case cases[] = {
        {true, true, {"mouse", "cameras", "present"}},
        {false, false, {"visibility", "skinning", "cameras", "delayed32", "present", "hook7"}},
    };
    SetAllHooks();
    for (const Case& c : cases)
    {
        s_Log.clear();
        // A first frame would normally present in its own pass, so a missing "present" is the
        // effect of the arguments and not of a frame still waiting.
        ResetPlayerLoopState();
        EXPECT_TRUE(PlayerLoop(c.batch, c.render));
        for (const std::string& step : c.absent)
            EXPECT_EQ(std::count(s_Log.begin(), s_Log.end(), step), 0) << step;
        // The game itself goes on in both modes: Update still runs exactly once.
        EXPECT_EQ(std::count(s_Log.begin(), s_Log.end(), "Update"), 1);
    }
}

TEST_F(PlayerLoopTest, LostDeviceSkipsTheFrameUntilItRecovers)
{
    LogCapture cap;
    m_Device.m_Valid = false;
    m_Device.m_Recovers = false;
    // The device is checked before any step: with recovery failing, the pass returns false and the
    // log stays empty.
    EXPECT_FALSE(PlayerLoop());
    EXPECT_TRUE(cap.Contains("Skipped frame because GfxDevice is in invalid state (device lost)"));
    EXPECT_TRUE(s_Log.empty());
    m_Device.m_Recovers = true;
    EXPECT_TRUE(PlayerLoop());
    // The skipped pass did not use up the first frame, so the first one drawn after the recovery
    // is still presented at once.
    EXPECT_EQ(m_Device.GetPresentedFrameCount(), 1);
}

TEST_F(PlayerLoopTest, ADeviceLostBetweenStepsSkipsOnlyTheLaterStepsThatNeedIt)
{
    // Cloth (hook 7), skinning and video textures each ask for the device; rendering then finds it
    // lost, recovers it and draws.
    RecordingAudio audio;
    SetIAudio(&audio);
    SetAllHooks();
    struct Case
    {
        const char* lostAfter;
        std::vector<std::string> skipped;
    };
    // The rows move the loss later along the pass, so fewer steps remain to be skipped: all three
    // after "audio", two after "hook7", none after "videoTextures". In each row the cameras and
    // the present still appear.
    const Case cases[] = {
        {"audio", {"hook7", "skinning", "videoTextures"}},
        {"hook7", {"skinning", "videoTextures"}},
        {"particlesEnd", {"skinning", "videoTextures"}},
        {"skinning", {"videoTextures"}},
        {"updateManager", {"videoTextures"}},
        {"videoTextures", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lostAfter);
        ResetPlayerLoopState();
        s_Log.clear();
        // Set again for each row, so a loss left over from one row cannot carry into the next.
        m_Device.m_Valid = true;
        s_DeviceToLose = &m_Device;
        s_LoseDeviceAfter = c.lostAfter;
        EXPECT_TRUE(PlayerLoop());
        std::vector<std::string> expected = ExpectedPass(0);
        for (const std::string& step : c.skipped)
            expected.erase(std::find(expected.begin(), expected.end(), step));
        // Each skipped name occurs once in a pass, so removing the first match is enough.
        // Comparing the whole list also shows that no other step was dropped.
        EXPECT_EQ(s_Log, expected);
        EXPECT_TRUE(m_Device.m_Valid) << "the render step recovers the device";
    }
}

TEST_F(PlayerLoopTest, HookObjectRunsAfterRenderersAndAfterUpdateManager)
{
    struct Recorder : PlayerLoopHook
    {
        void Invoke() override { Record("hookObject"); }
    } recorder;
    // The same object is called at two points of one pass, directly after "particlesEnd" and
    // directly after "updateManager".
    EXPECT_TRUE(PlayerLoop(false, true, &recorder));
    auto it = std::find(s_Log.begin(), s_Log.end(), "particlesEnd");
    // Has to stop the test on failure, because the next line reads the entry after the iterator.
    ASSERT_NE(it, s_Log.end());
    EXPECT_EQ(*(it + 1), "hookObject");
    it = std::find(s_Log.begin(), s_Log.end(), "updateManager");
    EXPECT_EQ(*(it + 1), "hookObject");
}

namespace
{
// Needs real objects, since the build settings are an object found through the manager context.
// The recording slots are not installed here; the test changes just the two slots it needs and
// TearDown restores the table.
class PlayerLoopMouseEventsTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        m_SavedHooks = GetModuleHooks();
    }
    void TearDown() override
    {
        // The context lets go of the settings before they are destroyed, so it never holds a
        // pointer to a dead object.
        SetManagerPtrInContext(kBuildSettings, nullptr);
        DestroySingleObject(m_Settings);
        GetModuleHooks() = m_SavedHooks;
        SetGfxDevice(nullptr);
        ObjectModelFixture::TearDown();
    }
    BuildSettings* m_Settings = nullptr;
    ModuleHooks m_SavedHooks;
};
} // namespace

TEST_F(PlayerLoopMouseEventsTest, MouseEventsAreSentOnlyWhenTheBuildUsesThem)
{
    // Static because the hook is a plain function pointer and its lambda cannot capture. It is set
    // to 0 separately, as a static is initialised only once even when the test is repeated in one
    // process.
    static int s_Sent;
    s_Sent = 0;
    GetModuleHooks().playerLoop[kPlayerLoopHookSendMouseEvents] = [] { ++s_Sent; };
    // Keeps the end-of-frame maintenance out of this test; a pass skips an empty slot.
    GetModuleHooks().playerLoop[kPlayerLoopHookEndOfFrameMaintenance] = nullptr;
    NullGfxDevice device;
    SetGfxDevice(&device);

    EXPECT_TRUE(PlayerLoop()) << "no build settings loaded";
    m_Settings = Create<BuildSettings>();
    SetManagerPtrInContext(kBuildSettings, m_Settings);
    m_Settings->usesOnMouseEvents = false;
    EXPECT_TRUE(PlayerLoop());
    // Covers both passes so far: without settings and with the flag off nothing is sent. Turning
    // the flag on then gives one event call for one pass.
    EXPECT_EQ(s_Sent, 0);
    m_Settings->usesOnMouseEvents = true;
    EXPECT_TRUE(PlayerLoop());
    EXPECT_EQ(s_Sent, 1);
}

namespace
{
// The pass over the engine's own module hooks, as the player runs it.
class DefaultPlayerLoopTest : public ::testing::Test
{
protected:
    // The hook table is left as the engine fills it, so the real end-of-frame maintenance runs,
    // which the tests below depend on.
    void SetUp() override
    {
        RegisterEngineModules();
        ResetPlayerLoopState();
        SetGfxDevice(&m_Device);
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        ResetPlayerLoopState();
    }
    NullGfxDevice m_Device;
};

// Takes a temporary block larger than the main thread's whole stack, once, while the pass runs.
struct TemporaryOverflow : PlayerLoopHook
{
    // Zero means there is nothing to take.
    size_t m_Size = 0;
    void Invoke() override
    {
        if (m_Size == 0)
            return;
        void* block = GetMemoryManager().Allocate(m_Size, 16, kMemTempAlloc);
        EXPECT_NE(block, nullptr);
        // The block is given back within the pass, so the growth at the end must come from the
        // recorded peak and not from memory still in use.
        GetMemoryManager().Deallocate(block, kMemTempAlloc);
        // A pass calls the hook object twice, so the size is cleared to make the overflow happen
        // only once.
        m_Size = 0;
    }
};
} // namespace

TEST_F(DefaultPlayerLoopTest, EveryPassRunsTheMemoryManagersFrameMaintenanceOnce)
{
    MemoryManager& memory = GetMemoryManager();
    for (int pass = 0; pass < 3; ++pass)
    {
        // The counter belongs to the shared memory manager and earlier tests have moved it, so
        // only the difference over one pass is compared.
        const uint64_t before = memory.GetFrameMaintenanceCount();
        EXPECT_TRUE(PlayerLoop());
        EXPECT_EQ(memory.GetFrameMaintenanceCount(), before + 1) << pass;
    }
}

#ifndef VELTO_SANITIZER_BUILD
// (Sanitizer builds serve temporary blocks from the system heap: there is no stack to grow.)
TEST_F(DefaultPlayerLoopTest, TheTemporaryAllocatorGrowsAfterAPassThatOverflowedIt)
{
    StackAllocator* stack = static_cast<StackAllocator*>(GetMemoryManager().GetTempAllocator()->GetCurrentAllocator());
    ASSERT_NE(stack, nullptr);
    const size_t original = stack->GetBlockSize();

    TemporaryOverflow overflow;
    // Larger than the whole block by 4096 bytes, so the request cannot fit even when the stack is
    // empty.
    overflow.m_Size = original + 4096;
    EXPECT_TRUE(PlayerLoop(false, true, &overflow));
    const size_t grown = stack->GetBlockSize();
    EXPECT_GE(grown, original + 4096) << "the overflow seen in the pass is covered at its end";
    // The recorded peak is cleared once covered; if it stayed, the next pass would have a reason
    // to grow the stack again.
    EXPECT_EQ(stack->GetPeakOverflowBytes(), 0);

    EXPECT_TRUE(PlayerLoop());
    EXPECT_EQ(stack->GetBlockSize(), grown) << "a pass without overflow keeps the size";

    // The allocator is shared by the whole test binary, so later tests must find it at its old
    // size.
    GetMemoryManager().SetTempAllocatorSize(original);
    EXPECT_EQ(stack->GetBlockSize(), original);
}
#endif

namespace
{
void FirstPlugin(int eventID)
{
    Record("first " + std::to_string(eventID));
}
void SecondPlugin(int eventID)
{
    Record("second " + std::to_string(eventID));
}

// Logs the two notifications, so that the test can see where they fall around each plug-in call.
class PluginDevice : public NullGfxDevice
{
public:
    void BeforePluginRender() override { Record("before"); }
    void AfterPluginRender() override { Record("after"); }
};
} // namespace

TEST(PluginsRenderMarker, EachPluginGetsTheMarkerBetweenTheDevicesPluginNotifications)
{
    s_Log.clear();
    PluginDevice device;
    SetGfxDevice(&device);
    device.InsertCustomMarker(3);
    EXPECT_TRUE(s_Log.empty()) << "no plug-in registers in this build";

    AddRenderingPlugin(&FirstPlugin);
    AddRenderingPlugin(&SecondPlugin);
    device.InsertCustomMarker(7);
    // Plug-ins are called in the order they were added, and each one gets its own before and after
    // pair instead of one pair around them all.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"before", "first 7", "after", "before", "second 7", "after"}));

    s_Log.clear();
    SetGfxDevice(nullptr);
    // Called directly because there is no device to insert the marker through. Both plug-ins are
    // still registered here, so the empty log is due to the missing device alone.
    PluginsRenderMarker(9);
    EXPECT_TRUE(s_Log.empty()) << "nothing without a device";

    // The plug-in list is global, so entries left behind would receive markers in later tests.
    RemoveRenderingPlugin(&FirstPlugin);
    RemoveRenderingPlugin(&SecondPlugin);
    SetGfxDevice(&device);
    // The device is back, so an empty log now shows that the plug-ins were removed.
    PluginsRenderMarker(1);
    EXPECT_TRUE(s_Log.empty());
    SetGfxDevice(nullptr);
}
