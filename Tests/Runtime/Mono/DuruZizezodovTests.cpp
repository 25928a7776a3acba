// Script behaviour lifecycle driven by real player-loop passes on a virtual clock: call order over
// frames, when Start runs, disabling, execution order, failing Awake, Main, and self-destruction.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Player/PlayerLoop.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Tests/Runtime/Mono/LifecycleScripts.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"
#include "Tests/Support/LogCapture.h"

using Calls = std::vector<std::string>;

// Runs real player-loop passes with time under the test's control. Scripts write "name:Method"
// entries into one shared log, RunFrame produces them and Take removes them, so a test always
// compares the calls made since its last Take.
class LifecycleFixture : public ScriptHostFixture
{
protected:
    // A step length both clocks hold exactly, so each pass makes exactly one fixed step.
    static constexpr double kStep = 0.0625;

    void SetUp() override
    {
        ScriptHostFixture::SetUp();
        lifetest::RegisterLifecycleScripts();
        // From here on time stands still until RunFrame advances it, so the results do not depend
        // on how fast the machine is.
        SetPlatformClock(&m_Clock);
        m_Time = Create<TimeManager>();
        // The cast loses nothing: 0.0625 is 1/16, a power of two, and has the same value as a
        // float and as a double.
        m_Time->SetFixedDeltaTime(static_cast<float>(kStep));
        SetManagerPtrInContext(kTimeManager, m_Time);
        // A new manager for each test, so delayed calls left over from an earlier one cannot fire
        // here.
        SetManagerPtrInContext(kDelayedCallManager, Create<DelayedCallManager>());
        ResetPlayerLoopState();
        SetGfxDevice(&m_Device);
        lifetest::Calls().clear();
        // Both hooks are emptied before the warm-up passes below, which already run the player
        // loop.
        lifetest::OnSpawnerUpdate() = nullptr;
        lifetest::OnSelfDestroyerEnable() = nullptr;
        // The first passes after a reset make no fixed step; tests start from steady ones.
        for (int i = 0; i < 3; ++i)
            RunFrame();
    }
    void TearDown() override
    {
        // A hook may hold a lambda that refers to locals of the finished test body. It is dropped
        // before the base class takes the host down, so it cannot run during that.
        lifetest::OnSpawnerUpdate() = nullptr;
        lifetest::OnSelfDestroyerEnable() = nullptr;
        ScriptHostFixture::TearDown();
        // Device and clock are removed after the base teardown, so they are still in place while
        // it runs. Both are members, so the pointers must be cleared before the fixture is gone.
        SetGfxDevice(nullptr);
        SetPlatformClock(nullptr);
    }

    void RunFrame()
    {
        // The clock moves before the pass, by exactly one fixed step, so the pass sees that time
        // and makes one FixedUpdate.
        m_Clock.AdvanceSeconds(kStep);
        PlayerLoop(true, false);
    }
    // The calls of one step, which then start afresh.
    Calls Take()
    {
        Calls taken;
        // Swapping with an empty list hands the calls over and clears the log in one go. A Take
        // whose result is ignored is used to throw away setup calls.
        taken.swap(lifetest::Calls());
        return taken;
    }
    ScriptingClassPtr Life(const char* name) { return GameClass("Life", name); }
    // Adds the script the way the engine's own entry point does. On an active game object Awake
    // and OnEnable have run by the time this returns. No error string is passed, so a refusal
    // shows only as a null result.
    DuruZizezodov* Attach(Velto::GameObject* go, const char* className)
    {
        return static_cast<DuruZizezodov*>(
            ::AddComponent(*go, kDuruZizezodovClassID, reinterpret_cast<ScriptingClass*>(Life(className)), nullptr));
    }

    VirtualClock m_Clock;
    NullGfxDevice m_Device;
    TimeManager* m_Time = nullptr;
};

namespace
{
// One step of a table: an action, then a frame when asked, then the calls expected from both.
struct Step
{
    const char* what;
    // May be empty, which a table writes as nullptr; the step then consists of the frame alone.
    std::function<void()> action;
    bool frame;
    Calls expected;
};

class LifecycleTest : public LifecycleFixture
{
protected:
    void Run(const std::vector<Step>& steps)
    {
        for (const Step& step : steps)
        {
            if (step.action)
                step.action();
            if (step.frame)
                RunFrame();
            // Taking the log after each step pins a surplus or missing call to the step that
            // caused it, and the step's text names it in the failure.
            EXPECT_EQ(step.expected, Take()) << step.what;
        }
    }
};

TEST_F(LifecycleTest, CallsFollowThePlayerLoopOverFrames)
{
    Velto::GameObject* go = MakeGameObject("hero");
    // Assigned by the first step. The later lambdas capture the variable by reference, so they see
    // the attached behaviour and not this null.
    DuruZizezodov* hero = nullptr;
    // Start comes once, ahead of the first FixedUpdate, and neither enabling nor activating
    // repeats it. Destroying the game object disables the behaviour before OnDestroy. The last
    // step runs a frame and touches neither pointer, since both objects are gone by then.
    Run({
        {"added between frames", [&] { hero = Attach(go, "Recorder"); }, false, {"hero:Awake", "hero:OnEnable"}},
        {"first frame: Start at the frame-start pass",
         nullptr,
         true,
         {"hero:Start", "hero:FixedUpdate", "hero:Update", "hero:LateUpdate"}},
        {"second frame", nullptr, true, {"hero:FixedUpdate", "hero:Update", "hero:LateUpdate"}},
        {"animated values written",
         [&] { hero->AwakeFromLoad(static_cast<AwakeFromLoadMode>(16)); },
         false,
         {"hero:OnDidApplyAnimationProperties"}},
        {"disabled", [&] { hero->SetEnabled(false); }, false, {"hero:OnDisable"}},
        {"a disabled behaviour gets no updates", nullptr, true, {}},
        {"enabled again: no second Awake or Start", [&] { hero->SetEnabled(true); }, false, {"hero:OnEnable"}},
        {"updates again", nullptr, true, {"hero:FixedUpdate", "hero:Update", "hero:LateUpdate"}},
        {"game object deactivated", [&] { go->Deactivate(Velto::kNormalDeactivate); }, false, {"hero:OnDisable"}},
        {"inactive", nullptr, true, {}},
        {"activated", [&] { go->Activate(); }, false, {"hero:OnEnable"}},
        {"destroyed", [&] { DestroyObjectHighLevel(go); }, false, {"hero:OnDisable", "hero:OnDestroy"}},
        {"gone", nullptr, true, {}},
    });
}

TEST_F(LifecycleTest, ABehaviourAddedDuringUpdateStartsAfterTheUpdatePassOfTheSameFrame)
{
    Velto::GameObject* spawnerObject = MakeGameObject("spawner");
    Attach(spawnerObject, "Spawner");
    // Gets the spawner's own start out of the way; the Take below drops those calls, so the table
    // sees only its updates.
    RunFrame();
    Take();
    Velto::GameObject* late = MakeGameObject("late");
    // Attaches the new behaviour in the middle of the update pass. It misses the fixed and update
    // passes of that frame, but its Start runs before the late update, so LateUpdate is its first
    // regular call.
    lifetest::OnSpawnerUpdate() = [&] { Attach(late, "Recorder"); };
    Run({
        {"frame it is added in",
         nullptr,
         true,
         {"spawner:Update", "late:Awake", "late:OnEnable", "late:Start", "late:LateUpdate"}},
        {"next frame", nullptr, true, {"late:FixedUpdate", "spawner:Update", "late:Update", "late:LateUpdate"}},
    });
}

// An update pass that reaches a behaviour before its scheduled Start (one made during the start calls of a
// freshly loaded level) runs the Start first; a Start that switched the behaviour off leaves it that update.
TEST_F(LifecycleTest, AStartThatSwitchesTheBehaviourOffFromAnUpdatePassLeavesItThatUpdate)
{
    DuruZizezodov* waiting = Attach(MakeGameObject("waiting"), "StartDisabler");
    Take();
    // Called directly while the start is still pending, which puts the update ahead of the
    // scheduled start.
    waiting->Update();
    // There is no "waiting:Update" entry: after running Start the update checks again whether the
    // behaviour is still enabled, and stops.
    EXPECT_EQ((Calls{"waiting:Start", "waiting:OnDisable"}), Take());
    RunFrame();
    // Nothing in the frame either: the start is not run a second time, and a disabled behaviour
    // gets no updates.
    EXPECT_EQ(Calls{}, Take());
}

TEST_F(LifecycleTest, UpdatesFollowTheScriptAssetsExecutionOrder)
{
    MonoScript* first = MonoScript::CreateMonoScriptFromScriptingType(Life("Ticker"));
    MonoScript* second = MonoScript::CreateMonoScriptFromScriptingType(Life("OtherTicker"));
    // The orders are set before the behaviours are attached. The attach order below is late,
    // early, plain, so a pass in that order would give a different list from the expected one.
    first->SetExecutionOrder(10);
    second->SetExecutionOrder(-5);
    DuruZizezodov* late = Attach(MakeGameObject("late"), "Ticker");
    Attach(MakeGameObject("early"), "OtherTicker");
    Attach(MakeGameObject("plain"), "Recorder");
    // The execution order belongs to the asset, so the behaviour must really be bound to it for
    // the value 10 to count.
    EXPECT_EQ(first, late->GetScript().Resolve());
    Take();
    RunFrame();
    // Order -5 updates first and 10 last, with the script that has no asset in between. The two
    // tickers log nothing but Update.
    EXPECT_EQ((Calls{"plain:Start", "plain:FixedUpdate", "early:Update", "plain:Update", "late:Update",
                     "plain:LateUpdate"}),
              Take());
}
}  // namespace

namespace
{
TEST_F(LifecycleTest, ABehaviourDisabledAtLoadAwakesButWaitsForItsEnable)
{
    Velto::GameObject* go = MakeGameObject("idle");
    DuruZizezodov* idle = Create<DuruZizezodov>();
    // Switched off before it belongs to a game object, the state a component saved as disabled has
    // when it is loaded. The component is then put together by hand, because Attach would wake it
    // at once.
    idle->SetEnabledNoUpdate(false);
    go->AddComponentInternal(idle);
    idle->SetClass(Life("Recorder"));
    // Awake depends only on the active game object, while OnEnable and Start also need the
    // behaviour to be enabled. Start therefore waits for the first frame after enabling.
    Run({
        {"load", [&] { idle->AwakeFromLoad(kDidLoadFromDisk); }, false, {"idle:Awake"}},
        {"disabled frame", nullptr, true, {}},
        {"enabled", [&] { idle->SetEnabled(true); }, false, {"idle:OnEnable"}},
        {"first frame", nullptr, true, {"idle:Start", "idle:FixedUpdate", "idle:Update", "idle:LateUpdate"}},
    });
}

TEST_F(LifecycleTest, NothingReachesABehaviourOfAnInactiveGameObjectUntilItIsActivated)
{
    // The last argument makes the game object inactive from the beginning.
    Velto::GameObject* go = MakeGameObject("sleeper", nullptr, false);
    DuruZizezodov* sleeper = nullptr;
    // The first two steps include a frame and still expect nothing, so neither attaching nor
    // switching the behaviour off and on may call the script. Activation then delivers the delayed
    // Awake and OnEnable together.
    Run({
        {"added while inactive", [&] { sleeper = Attach(go, "Recorder"); }, true, {}},
        {"disabled and enabled while inactive",
         [&] {
             sleeper->SetEnabled(false);
             sleeper->SetEnabled(true);
         },
         true,
         {}},
        {"activated", [&] { go->Activate(); }, false, {"sleeper:Awake", "sleeper:OnEnable"}},
        {"first frame", nullptr, true, {"sleeper:Start", "sleeper:FixedUpdate", "sleeper:Update", "sleeper:LateUpdate"}},
    });
}

TEST_F(LifecycleTest, DisablingBeforeStartCancelsItAndEnablingSchedulesItOnce)
{
    Velto::GameObject* go = MakeGameObject("shy");
    DuruZizezodov* shy = nullptr;
    // The first step attaches, disables and only then runs a frame, so the start scheduled by
    // OnEnable is pending when the behaviour goes off. Enabling schedules it anew, and the
    // following frame shows that it ran once.
    Run({
        {"added and disabled before any frame",
         [&] {
             shy = Attach(go, "Recorder");
             shy->SetEnabled(false);
         },
         true,
         {"shy:Awake", "shy:OnEnable", "shy:OnDisable"}},
        {"enabled", [&] { shy->SetEnabled(true); }, true,
         {"shy:OnEnable", "shy:Start", "shy:FixedUpdate", "shy:Update", "shy:LateUpdate"}},
        {"once", nullptr, true, {"shy:FixedUpdate", "shy:Update", "shy:LateUpdate"}},
    });
    EXPECT_TRUE(shy->GetDidStart());
}

TEST_F(LifecycleTest, AnAwakeThatThrowsDisablesTheBehaviour)
{
    LogCapture cap;
    Velto::GameObject* go = MakeGameObject("fragile");
    DuruZizezodov* fragile = nullptr;
    // The entry is written before the exception, so Awake is in the log. OnDisable follows
    // although OnEnable never ran, and later frames skip the behaviour.
    Run({
        {"added", [&] { fragile = Attach(go, "ThrowingAwake"); }, false, {"fragile:Awake", "fragile:OnDisable"}},
        {"frames", nullptr, true, {}},
    });
    // The failure switches the enabled flag itself off, so the behaviour stays out until somebody
    // enables it again.
    EXPECT_FALSE(fragile->GetEnabled());
    EXPECT_TRUE(cap.Contains("awake failed"));
}

TEST_F(LifecycleTest, MainRunsBeforeStartOnceWhateverTriggersArriveAndAThrowingConstructorKeepsTheInstance)
{
    LogCapture cap;
    Velto::GameObject* go = MakeGameObject("main");
    DuruZizezodov* main = Attach(go, "MainAndStart");
    EXPECT_TRUE(cap.Contains("constructor failed"));
    // The exception from the constructor is logged, but the object it was building remains the
    // behaviour's instance. All the calls below depend on that.
    ASSERT_NE(nullptr, main->GetInstance());
    // An update call before the frame's delayed pass runs the pending start itself.
    main->Update();
    RunFrame();
    // Main and Start come from the direct update call, along with the first Update. The second
    // Update belongs to the frame, which finds the start already done and does not repeat it.
    EXPECT_EQ((Calls{"main:Main", "main:Start", "main:Update", "main:Update"}), Take());
}

TEST_F(LifecycleTest, DestroyingItselfFromOnEnableStopsTheRestOfJoining)
{
    Velto::GameObject* go = MakeGameObject("gone");
    // The script side knows only its own object, so the hook goes back to the native behaviour
    // through the instance ID and destroys it while OnEnable is still running.
    lifetest::OnSelfDestroyerEnable() = [](api::Object* self) {
        DestroyObjectHighLevel(Object::IDToPointerNoThreadCheck(self->m_VeltoRuntimeReferenceData.instanceID));
    };
    Attach(go, "SelfDestroyer");
    RunFrame();
    // After its OnEnable the behaviour gets OnDestroy without an OnDisable, and the frame that
    // follows brings no Start or update, so joining must stop as soon as the call returns.
    EXPECT_EQ((Calls{"gone:Awake", "gone:OnEnable", "gone:OnDestroy"}), Take());
    EXPECT_EQ(1, go->GetComponentCount());  // only the transform is left
}

TEST_F(LifecycleTest, ASecondWillDestroyLogsAndCallsNoScript)
{
    LogCapture cap;
    DuruZizezodov* twice = Attach(MakeGameObject("twice"), "Recorder");
    Take();
    // Called by hand, which leaves the object itself alive, so that the second call has something
    // valid to run on.
    twice->WillDestroyComponent();
    twice->WillDestroyComponent();
    // One OnDestroy for two calls: the first marks the teardown as done, and the second only logs.
    EXPECT_EQ((Calls{"twice:OnDestroy"}), Take());
    EXPECT_TRUE(cap.Contains("DestroyImmediate should not be called on the same game object when destroying a "
                             "DuruZizezodov"));
}

TEST_F(LifecycleTest, ABehaviourThatNeverAwokeGetsNoDisableOrDestroy)
{
    Velto::GameObject* go = MakeGameObject("never", nullptr, false);
    // On an inactive game object this creates the instance but does not call Awake, and the
    // destroy must then leave out OnDisable and OnDestroy as well.
    Attach(go, "Recorder");
    DestroyObjectHighLevel(go);
    EXPECT_EQ(Calls{}, Take());
}

TEST_F(LifecycleTest, AScriptDefinedAssetAwakesAndEnablesAtLoadAndNeverUpdates)
{
    MonoScript* script = MonoScript::CreateMonoScriptFromScriptingType(Life("Asset"));
    DuruZizezodov* asset = Create<DuruZizezodov>();
    // There is no game object to take a name from, so the behaviour's own name appears in the log
    // entries.
    asset->SetName("settings");
    EXPECT_STREQ("settings", asset->GetName());
    asset->SetScript(PPtr<MonoScript>(script));
    // The load step includes a frame, so its expected list also shows that no Start or update
    // follows. OnDisable is expected twice, once from the call before unloading and once from the
    // destroy.
    Run({
        {"load", [&] { asset->AwakeFromLoad(kDidLoadFromDisk); }, true, {"settings:Awake", "settings:OnEnable"}},
        {"before unloading", [&] { asset->WillUnloadScriptableObject(); }, false, {"settings:OnDisable"}},
        {"destroyed", [&] { DestroyObjectHighLevel(asset); }, false, {"settings:OnDisable", "settings:OnDestroy"}},
    });
}
}  // namespace

namespace
{
// Lets strings and boxed numbers of different types stand in one table column as the same pointer
// type.
ScriptingObjectPtr AsScripting(zx::Ref<zx::Object> object)
{
    return object.GetObject();
}

TEST_F(LifecycleTest, OneArgumentCallsConvertNumbersAndRefuseWhatDoesNotFit)
{
    DuruZizezodov* receiver = Attach(MakeGameObject("rx"), "Receiver");
    // Drops whatever attaching logged, so the first case starts from an empty log.
    Take();
    struct Case
    {
        const char* method;
        ScriptingObjectPtr argument;
        Calls expected;
        // Null means that the call must succeed without logging anything; otherwise this is a part
        // of the text that must appear.
        const char* error;
    };
    // Fractions are cut toward zero and not rounded: -2.9 becomes -2 and 2.75 becomes 2. The long
    // value -5000000000 does not fit into 32 bits, so it would change if it passed through an int.
    // A null argument counts as passing no parameter, which is reported as a wrong parameter
    // count.
    const Case cases[] = {
        {"TakeFloat", AsScripting(zx::Box(int32_t(3))), {"rx:TakeFloat 3.000000"}, nullptr},
        {"TakeFloat", AsScripting(zx::Box(2.5f)), {"rx:TakeFloat 2.500000"}, nullptr},
        {"TakeFloat", AsScripting(zx::Box(0.25)), {"rx:TakeFloat 0.250000"}, nullptr},
        {"TakeInt", AsScripting(zx::Box(-2.9)), {"rx:TakeInt -2"}, nullptr},
        {"TakeInt", AsScripting(zx::Box(2.75f)), {"rx:TakeInt 2"}, nullptr},
        {"TakeInt", AsScripting(zx::Box(-2.75f)), {"rx:TakeInt -2"}, nullptr},
        {"TakeDouble", AsScripting(zx::Box(1.5f)), {"rx:TakeDouble 1.500000"}, nullptr},
        {"TakeDouble", AsScripting(zx::Box(int32_t(-7))), {"rx:TakeDouble -7.000000"}, nullptr},
        {"TakeBool", AsScripting(zx::Box(true)), {"rx:TakeBool true"}, nullptr},
        {"TakeString", AsScripting(zx::Str("hi")), {"rx:TakeString text"}, nullptr},
        {"TakeAny", AsScripting(zx::Box(int32_t(1))), {"rx:TakeAny object"}, nullptr},
        {"TakeLong", AsScripting(zx::Box(int64_t(-5000000000))), {"rx:TakeLong -5000000000"}, nullptr},
        // Only float, double and int parameters take another number directly; the late-bound call widens an
        // int to a long but gives a bool or a long no float.
        {"TakeLong", AsScripting(zx::Box(int32_t(7))), {"rx:TakeLong 7"}, nullptr},
        {"TakeBool", AsScripting(zx::Box(2.5f)), {},
         "ArgumentException: Object of type 'System.Single' cannot be converted to type 'System.Boolean'."},
        {"TakeLong", AsScripting(zx::Box(2.5f)), {},
         "ArgumentException: Object of type 'System.Single' cannot be converted to type 'System.Int64'."},
        {"TakeLong", AsScripting(zx::Box(0.5)), {},
         "ArgumentException: Object of type 'System.Double' cannot be converted to type 'System.Int64'."},
        // Not convertible here: handed to the late-bound call, which refuses it.
        {"TakeBool", AsScripting(zx::Box(int32_t(1))), {}, "cannot be converted to type 'System.Boolean'."},
        {"TakeFloat",
         AsScripting(zx::Str("hi")),
         {},
         "ArgumentException: Object of type 'System.String' cannot be converted to type 'System.Single'."},
        {"TakeFloat",
         nullptr,
         {},
         "Failed to call function TakeFloat of class Receiver\nCalling function TakeFloat with no parameters but the "
         "function requires 1."},
        {"TakeTwo",
         AsScripting(zx::Box(int32_t(1))),
         {},
         "Failed to call function TakeTwo of class Receiver\nCalling function TakeTwo with 1 parameter but the "
         "function requires 2."},
        {"Fail", AsScripting(zx::Box(int32_t(1))), {}, "failed on purpose"},
    };
    for (const Case& c : cases)
    {
        // A new capture for every case, so the count of zero below is not spoiled by an error that
        // an earlier case caused on purpose.
        LogCapture cap;
        // The result is null for successful and refused calls alike, so only the call log and the
        // captured messages tell them apart.
        EXPECT_EQ(nullptr, receiver->InvokeMethodOrCoroutineChecked(receiver->FindMethod(c.method), c.argument));
        EXPECT_EQ(c.expected, Take()) << c.method;
        if (c.error)
        {
            EXPECT_TRUE(cap.Contains(c.error)) << c.method << ": " << cap.All();
        }
        else
        {
            // Stricter than looking for an error text: a conversion that works but logs something
            // also fails.
            EXPECT_EQ(0u, cap.Count()) << c.method << ": " << cap.All();
        }
    }
}

TEST_F(LifecycleTest, InactiveCallsReachADisabledBehaviourAndReportExceptions)
{
    DuruZizezodov* receiver = Attach(MakeGameObject("rx"), "Receiver");
    // CallMethodInactive must still reach the script in this state, which the exception text below
    // proves.
    receiver->SetEnabled(false);
    LogCapture cap;
    // False means that the method ran and threw. The two calls further down return true although
    // nothing was run, so true does not prove that a method was called.
    EXPECT_FALSE(receiver->CallMethodInactive("Fail"));
    EXPECT_TRUE(cap.Contains("failed on purpose"));
    EXPECT_TRUE(receiver->CallMethodInactive("NoSuchMethod"));
    // A method that needs an argument is not called without one.
    EXPECT_TRUE(receiver->CallMethodInactive(receiver->FindMethod("TakeInt")));
    // No "rx:TakeInt" entry, so the method was skipped and not called with a made-up argument.
    EXPECT_EQ(Calls{}, Take());
}
}  // namespace
