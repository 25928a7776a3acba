// Delayed invocation of script methods by name: the frame points a call runs at, repeating, methods
// that cannot be called, disabled and inactive behaviours, cancelling, and the repeat-rate check.
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Mono/InvokeDelayed.h"
#include "Tests/Runtime/Mono/ScriptFrameFixture.h"
#include "Tests/Support/LogCapture.h"

namespace invoketest
{
using frametest::Native;
using frametest::Note;

// Checks delayed calls by comparing the log of what ran, frame by frame, with an expected list. A
// test adds Gun behaviours, queues method names through InvokeDelayed, lets RunFrames advance the
// clock, then reads the events, each prefixed with its frame number. Gun's methods do nothing but
// write their own name, so the position of a line shows the pass in which the call ran. Frames are
// 0.25 seconds apart and times count from the frame before frame 1, so a delay of 0.5 falls due in
// frame 2. The queue length in m_Calls shows what is still scheduled.
class Gun : public api::DuruZizezodov
{
public:
    static void Describe(zx::ClassBuilder<Gun>& b)
    {
        // InvokeDelayed finds methods by text, so each target is listed here by name. Aim is
        // listed although it takes a parameter: the tests need a method that is found but cannot
        // be called.
        b.Method<&Gun::Fire>("Fire");
        b.Method<&Gun::Aim>("Aim");
        b.Method<&Gun::Reload>("Reload");
    }
    void Update()
    {
        Note("Update");
        if (s_FireFromUpdate)
        {
            // Cleared before scheduling, so later Updates queue nothing more and one request gives
            // one Fire.
            s_FireFromUpdate = false;
            ICallString name;
            name.str = zx::Str("Fire").Get();
            InvokeDelayed(Native(this), name, 0.0f, 0.0f);
        }
    }
    void LateUpdate() { Note("LateUpdate"); }
    void Fire() { Note("Fire"); }
    void Aim(int32_t) { Note("Aim"); }
    static void Reload() { Note("Reload"); }
    static inline bool s_FireFromUpdate;
};

void RegisterClasses()
{
    // The static flag limits registration to once per process, however many tests call this from
    // SetUp.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    zx::RegisterClass<Gun, api::DuruZizezodov>(zx::kGameImageName, "FrameTest", "Gun");
}

ICallString Name(const char* text)
{
    ICallString name;
    name.str = zx::Str(text).Get();
    return name;
}

class InvokeDelayedTest : public ScriptFrameFixture
{
protected:
    void SetUp() override
    {
        ScriptFrameFixture::SetUp();
        RegisterClasses();
        // The flag is static and outlives a test, so it is reset here to keep a request from one
        // test out of the next.
        Gun::s_FireFromUpdate = false;
    }
    // Leaves out Update, LateUpdate and render lines by substring and keeps the fixed-step
    // markers, so expected lists stay short but still show the frame. A new Gun method with
    // "Update" in its name would be dropped too.
    std::vector<std::string> Fired() const
    {
        std::vector<std::string> fired;
        for (const std::string& e : frametest::Events())
            if (e.find("Update") == std::string::npos && e.find("render") == std::string::npos)
                fired.push_back(e);
        return fired;
    }
};
} // namespace invoketest

using namespace invoketest;

TEST_F(InvokeDelayedTest, ACallRunsAtTheFirstFixedStepUpdateOrLateUpdatePassAtItsTime)
{
    DuruZizezodov* gun = AddScriptObject("gun", TestClass("Gun"));
    InvokeDelayed(*gun, Name("Fire"), 0.0f, 0.0f);
    InvokeDelayed(*gun, Name("Fire"), 0.5f, 0.0f);
    RunFrames(3);
    // Scheduled at the time of the frame before frame 1: frame 2 is half a second later.
    EXPECT_EQ((std::vector<std::string>{"1:fixed", "1:Fire", "2:fixed", "2:Fire", "3:fixed"}), Fired());
}

TEST_F(InvokeDelayedTest, ACallScheduledDuringUpdateRunsInThePassAfterUpdate)
{
    AddScriptObject("gun", TestClass("Gun"));
    Gun::s_FireFromUpdate = true;
    RunFrames(1);
    // Compares the full log, not Fired(), because the place of Fire between Update and LateUpdate
    // is the point of the test.
    EXPECT_EQ((std::vector<std::string>{"1:fixed", "1:Update", "1:Fire", "1:LateUpdate", "1:render"}),
              frametest::Events());
}

TEST_F(InvokeDelayedTest, ARepeatingCallRunsAtEachRate)
{
    DuruZizezodov* gun = AddScriptObject("gun", TestClass("Gun"));
    // Due at 0.25, 0.75 and 1.25 seconds, which are frames 1, 3 and 5; the next, at 1.75, lies
    // beyond the six frames run.
    InvokeDelayed(*gun, Name("Fire"), 0.25f, 0.5f);
    RunFrames(6);
    EXPECT_EQ((std::vector<std::string>{"1:fixed", "1:Fire", "2:fixed", "3:fixed", "3:Fire", "4:fixed", "5:fixed",
                                        "5:Fire", "6:fixed"}),
              Fired());
}

TEST_F(InvokeDelayedTest, MethodsWithParametersOrUnknownNamesAreSkippedSilently)
{
    DuruZizezodov* gun = AddScriptObject("gun", TestClass("Gun"));
    // Capturing starts before scheduling, so a message from either InvokeDelayed or the later run
    // would be counted.
    LogCapture cap;
    InvokeDelayed(*gun, Name("Aim"), 0.0f, 0.0f);
    InvokeDelayed(*gun, Name("Nothing"), 0.0f, 0.0f);
    InvokeDelayed(*gun, Name("Reload"), 0.0f, 0.0f);
    RunFrames(1);
    EXPECT_EQ((std::vector<std::string>{"1:fixed", "1:Reload"}), Fired()) << "static methods are called too";
    EXPECT_EQ(0u, cap.Count()) << cap.All();
}

TEST_F(InvokeDelayedTest, DisabledAndInactiveBehavioursStillGetTheirCalls)
{
    DuruZizezodov* disabled = AddScriptObject("disabled", TestClass("Gun"));
    DuruZizezodov* inactive = AddScriptObject("inactive", TestClass("Gun"));
    InvokeDelayed(*disabled, Name("Fire"), 0.25f, 0.0f);
    InvokeDelayed(*inactive, Name("Fire"), 0.25f, 0.0f);
    // Switched off only after scheduling, so the test covers calls that are already waiting.
    disabled->SetEnabled(false);
    inactive->GetGameObjectPtr()->Deactivate(Velto::kNormalDeactivate);
    RunFrames(2);
    // Both behaviours log the same text, so it takes two Fire lines to show that neither call was
    // lost.
    EXPECT_EQ((std::vector<std::string>{"1:fixed", "1:Fire", "1:Fire", "2:fixed"}), Fired());
}

TEST_F(InvokeDelayedTest, CancelRemovesEveryCallOfThatNameOnThatBehaviourOnly)
{
    DuruZizezodov* first = AddScriptObject("first", TestClass("Gun"));
    DuruZizezodov* second = AddScriptObject("second", TestClass("Gun"));
    InvokeDelayed(*first, Name("Fire"), 0.0f, 0.0f);
    InvokeDelayed(*first, Name("Fire"), 0.25f, 0.25f);
    InvokeDelayed(*first, Name("Reload"), 0.0f, 0.0f);
    InvokeDelayed(*second, Name("Fire"), 0.0f, 0.0f);
    const size_t queued = m_Calls->GetEntryCount();
    CancelInvoke(*first, Name("Fire"));
    // Two of the four entries go, the single and the repeating Fire of the first behaviour. Its
    // Reload and the second behaviour's Fire stay and run in the order they were queued.
    EXPECT_EQ(queued - 2, m_Calls->GetEntryCount());
    RunFrames(2);
    EXPECT_EQ((std::vector<std::string>{"1:fixed", "1:Reload", "1:Fire", "2:fixed"}), Fired());
}

TEST_F(InvokeDelayedTest, ATooSmallRepeatRateRaisesAndSchedulesNothing)
{
    DuruZizezodov* gun = AddScriptObject("gun", TestClass("Gun"));
    const size_t queued = m_Calls->GetEntryCount();
    // The last value is the limit itself, so a rate must be above it, not equal to it.
    for (float rate : {0.000001f, -1.0f, 0.00001f})
    {
        SCOPED_TRACE(rate);
        try
        {
            InvokeDelayed(*gun, Name("Fire"), 0.0f, rate);
            ADD_FAILURE() << "no exception";
        }
        catch (const zx::ScriptException& e)
        {
            EXPECT_EQ("Invoke repeat rate has to be larger than 0.00001F)", zx::ToUtf8(e.Get()->GetMessage()));
        }
    }
    EXPECT_EQ(queued, m_Calls->GetEntryCount());
    // A rate of zero is below the limit yet accepted, since it means the call does not repeat.
    InvokeDelayed(*gun, Name("Fire"), 0.0f, 0.0f);
    EXPECT_EQ(queued + 1, m_Calls->GetEntryCount());
}

TEST_F(InvokeDelayedTest, DestroyingTheBehaviourDropsItsCalls)
{
    DuruZizezodov* gun = AddScriptObject("gun", TestClass("Gun"));
    InvokeDelayed(*gun, Name("Fire"), 0.25f, 0.25f);
    // The game object is destroyed, not the behaviour directly; gun must not be used after this
    // line.
    DestroyObjectHighLevel(gun->GetGameObjectPtr());
    RunFrames(2);
    EXPECT_EQ((std::vector<std::string>{"1:fixed", "2:fixed"}), Fired());
    // The call repeats, so without the removal an entry would still be queued after two frames.
    EXPECT_EQ(0u, m_Calls->GetEntryCount());
}
