// Coroutines over player-loop frames: where each kind of yield resumes, waiting for another coroutine,
// starting and its errors, stopping by name, enumerator, handle and with the game object, and freeing.
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/Routine.h"
#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/Export/ScriptApi/AssetClasses.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Export/ScriptApi/CoroutineClasses.h"
#include "Tests/Runtime/Mono/ScriptFrameFixture.h"
#include "Tests/Support/LogCapture.h"

namespace cotest
{
using frametest::Native;
using frametest::Note;

// Each script notes its Update, starts one coroutine from Start and notes where it resumes.
class Yielder : public api::DuruZizezodov
{
public:
    // Marks the script update within a frame, so that a resume can be placed before or after it.
    void Update() { Note("Update"); }
};

// A null yield resumes in the next frame, after that frame's Update: "2:Update", then "2:resumed".
class NullYield : public Yielder
{
public:
    zx::Routine Start()
    {
        Note("start");
        co_yield nullptr;
        Note("resumed");
    }
};

class SecondsYield : public Yielder
{
public:
    zx::Routine Start()
    {
        Note("start");
        // Half a second is longer than one of the fixture's frames but not longer than two:
        // started in frame 1, it is still waiting in frame 2 and resumes in frame 3.
        co_yield zx::New<api::WaitForSeconds>(0.5f);
        Note("resumed");
    }
};

class ZeroSecondsYield : public Yielder
{
public:
    zx::Routine Start()
    {
        Note("start");
        // Even a wait of zero gives up the rest of the frame; it resumes in frame 2, just as a
        // null yield does.
        co_yield zx::New<api::WaitForSeconds>(0.0f);
        Note("resumed");
    }
};

class EndOfFrameYield : public Yielder
{
public:
    zx::Routine Start()
    {
        Note("start");
        // Resumes in the frame it began in, once rendering is done: "1:render", then "1:resumed".
        co_yield zx::New<api::WaitForEndOfFrame>();
        Note("resumed");
    }
};

class FixedYield : public Yielder
{
public:
    zx::Routine Start()
    {
        Note("start");
        // Start runs ahead of the first fixed step, so the wait ends within frame 1, after
        // "1:fixed" and before "1:Update".
        co_yield zx::New<api::WaitForFixedUpdate>();
        Note("resumed");
    }
};

class OtherYield : public Yielder
{
public:
    zx::Routine Start()
    {
        Note("start");
        // An object that isn't a known kind of wait is treated like null.
        co_yield zx::Str("any other value");
        Note("resumed");
    }
};

// Waits for an inner coroutine that takes two frames.
class Outer : public Yielder
{
public:
    zx::Routine Start()
    {
        Note("outer");
        // Starting the inner coroutine runs it up to its first yield at once, so "inner" is noted
        // before the outer one begins to wait on the returned handle.
        co_yield zx::Ref<zx::Object>(Native(this).StartCoroutineManaged2(Inner().GetObject()));
        Note("outer resumed");
    }
    zx::Routine Inner()
    {
        Note("inner");
        // Started in frame 1, it passes the first yield in frame 2 and the second in frame 3,
        // where it ends.
        co_yield nullptr;
        co_yield nullptr;
        Note("inner done");
    }
};

// Keeps the handle of a coroutine that ends in frame 2 and yields it in frame 3.
class LateWaiter : public Yielder
{
public:
    static void Describe(zx::ClassBuilder<LateWaiter>& b) { b.Field("m_Handle", &LateWaiter::m_Handle); }
    zx::Routine Start()
    {
        // The handle is kept in a field because it is yielded only after the coroutine behind it
        // has ended.
        m_Handle = Native(this).StartCoroutineManaged2(Short().GetObject());
        // Must outlast the one frame that Short takes: Short ends in frame 2, this wait in frame
        // 3.
        co_yield zx::New<api::WaitForSeconds>(0.5f);
        Note("waiting for finished");
        // There is nothing left to wait for, so execution goes straight on to the next note
        // without giving up the step.
        co_yield m_Handle;
        Note("continued");
    }
    zx::Routine Short()
    {
        co_yield nullptr;
        Note("short done");
    }
    zx::Ref<zx::Object> m_Handle;
};

// Two coroutines yield the same third one; the second may not wait for it.
class TwoWaiters : public Yielder
{
public:
    static void Describe(zx::ClassBuilder<TwoWaiters>& b) { b.Field("m_Target", &TwoWaiters::m_Target); }
    void Start()
    {
        // The target has to be started first. Both waiters run to their yield as soon as they are
        // started and read m_Target there, and "first" must get to it before "second".
        m_Target = Native(this).StartCoroutineManaged2(Target().GetObject());
        Native(this).StartCoroutineManaged2(Wait(zx::Str("first")).GetObject());
        Native(this).StartCoroutineManaged2(Wait(zx::Str("second")).GetObject());
    }
    zx::Routine Target()
    {
        co_yield nullptr;
        Note("target done");
    }
    zx::Routine Wait(zx::Ref<zx::String> name)
    {
        co_yield m_Target;
        Note(zx::ToUtf8(name) + " resumed");
    }
    zx::Ref<zx::Object> m_Target;
};

// A coroutine waits for one that throws in its second step.
class WaitsForThrower : public Yielder
{
public:
    zx::Routine Start()
    {
        co_yield zx::Ref<zx::Object>(Native(this).StartCoroutineManaged2(Throws().GetObject()));
        Note("never");
    }
    zx::Routine Throws()
    {
        // Lets a frame pass before the throw, so that the outer coroutine is already waiting when
        // this one fails.
        co_yield nullptr;
        zx::Throw<zx::InvalidOperationException>("inner failed");
    }
};

// Coroutines to start and stop by name, enumerator and handle.
class Blinker : public api::DuruZizezodov
{
public:
    // The tests call these methods by name, so each of them is made known under its string here.
    static void Describe(zx::ClassBuilder<Blinker>& b)
    {
        b.Method<&Blinker::Blink>("Blink");
        b.Method<&Blinker::Once>("Once");
        b.Method<&Blinker::Count>("Count");
        b.Method<&Blinker::Plain>("Plain");
        b.Method<&Blinker::WaitFor>("WaitFor");
    }
    // Never ends by itself, so it goes quiet only when something stops it. The tag tells several
    // running copies apart, and a null tag is noted as "-".
    zx::Routine Blink(zx::Ref<zx::String> tag)
    {
        for (;;)
        {
            Note("blink " + (tag ? zx::ToUtf8(tag) : std::string("-")));
            co_yield nullptr;
        }
    }
    zx::Routine Once()
    {
        Note("once");
        // Makes the method a coroutine that ends in its first step without ever waiting.
        co_return;
    }
    // Yields after each note, so it needs one step more than it has notes: Count(2) notes 0 when
    // started, 1 in the next frame, and ends in the frame after that.
    zx::Routine Count(int32_t times)
    {
        for (int32_t i = 0; i < times; ++i)
        {
            Note("count " + std::to_string(i));
            co_yield nullptr;
        }
    }
    // Not a coroutine: it returns nothing, so starting it by name amounts to a plain call.
    void Plain() { Note("plain"); }
    // Yields whatever it is given; the tests pass both coroutine handles and asynchronous
    // operations.
    zx::Routine WaitFor(zx::Ref<zx::Object> handle)
    {
        co_yield handle;
        Note("waited");
    }
};

void RegisterClasses()
{
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    const char* image = zx::kGameImageName;
    // Yielder comes before the classes that name it as their parent.
    zx::RegisterClass<Yielder, api::DuruZizezodov>(image, "FrameTest", "Yielder");
    zx::RegisterClass<NullYield, Yielder>(image, "FrameTest", "NullYield");
    zx::RegisterClass<SecondsYield, Yielder>(image, "FrameTest", "SecondsYield");
    zx::RegisterClass<ZeroSecondsYield, Yielder>(image, "FrameTest", "ZeroSecondsYield");
    zx::RegisterClass<EndOfFrameYield, Yielder>(image, "FrameTest", "EndOfFrameYield");
    zx::RegisterClass<FixedYield, Yielder>(image, "FrameTest", "FixedYield");
    zx::RegisterClass<OtherYield, Yielder>(image, "FrameTest", "OtherYield");
    zx::RegisterClass<Outer, Yielder>(image, "FrameTest", "Outer");
    zx::RegisterClass<LateWaiter, Yielder>(image, "FrameTest", "LateWaiter");
    zx::RegisterClass<TwoWaiters, Yielder>(image, "FrameTest", "TwoWaiters");
    zx::RegisterClass<WaitsForThrower, Yielder>(image, "FrameTest", "WaitsForThrower");
    zx::RegisterClass<Blinker, api::DuruZizezodov>(image, "FrameTest", "Blinker");
}

class CoroutineTest : public ScriptFrameFixture
{
protected:
    void SetUp() override
    {
        ScriptFrameFixture::SetUp();
        RegisterClasses();
        // Taken before the test starts a coroutine; the counts in the tests and in TearDown are
        // measured against it.
        m_LiveBefore = Coroutine::GetLiveCount();
    }
    void TearDown() override
    {
        // The scripts go first, which lets go of their coroutines. The collection then finalises
        // handles that still hold records, and only after that can the count be back at its
        // starting value.
        ScriptFrameFixture::TearDown();
        zx::Collector::Collect();
        EXPECT_EQ(m_LiveBefore, Coroutine::GetLiveCount()) << "coroutine records leaked";
    }

    // Calls a coroutine method of the instance and returns its enumerator.
    ScriptingObjectPtr Enumerator(DuruZizezodov* behaviour, const char* name, ScriptingObjectPtr argument = nullptr)
    {
        // Calling the method only creates the enumerator. None of the body runs until the
        // enumerator is started, so a test can make one and start it later or not at all.
        ScriptingMethodZentrix method = behaviour->FindMethod(name);
        ScriptingExceptionPtr exception = nullptr;
        return behaviour->InvokeMethodOrCoroutineChecked(method, argument, &exception);
    }

    int m_LiveBefore = 0;
};

// The engine record behind a script Coroutine handle.
Coroutine* RecordOf(ScriptingObjectPtr handle)
{
    return handle ? static_cast<Coroutine*>(static_cast<api::Coroutine*>(handle)->m_Ptr) : nullptr;
}

std::vector<std::string> Frames(std::initializer_list<const char*> events)
{
    return std::vector<std::string>(events.begin(), events.end());
}
} // namespace cotest

using namespace cotest;

TEST_F(CoroutineTest, EachYieldResumesAtItsPointOfTheFrame)
{
    struct Case
    {
        const char* klass;
        std::vector<std::string> events;
    };
    // Events read "frame:note". The cases differ only in where "resumed" falls: after Update one
    // or two frames later, after rendering in the same frame, or after the fixed step in the same
    // frame.
    const Case cases[] = {
        {"NullYield", Frames({"1:start", "1:fixed", "1:Update", "1:render", "2:fixed", "2:Update", "2:resumed",
                              "2:render", "3:fixed", "3:Update", "3:render"})},
        {"OtherYield", Frames({"1:start", "1:fixed", "1:Update", "1:render", "2:fixed", "2:Update", "2:resumed",
                               "2:render", "3:fixed", "3:Update", "3:render"})},
        {"ZeroSecondsYield", Frames({"1:start", "1:fixed", "1:Update", "1:render", "2:fixed", "2:Update",
                                     "2:resumed", "2:render", "3:fixed", "3:Update", "3:render"})},
        {"SecondsYield", Frames({"1:start", "1:fixed", "1:Update", "1:render", "2:fixed", "2:Update", "2:render",
                                 "3:fixed", "3:Update", "3:resumed", "3:render"})},
        {"EndOfFrameYield", Frames({"1:start", "1:fixed", "1:Update", "1:render", "1:resumed", "2:fixed",
                                    "2:Update", "2:render", "3:fixed", "3:Update", "3:render"})},
        {"FixedYield", Frames({"1:start", "1:fixed", "1:resumed", "1:Update", "1:render", "2:fixed", "2:Update",
                               "2:render", "3:fixed", "3:Update", "3:render"})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.klass);
        // Clears the events and starts the frame numbers again, so the expectations of each case
        // can begin at 1.
        frametest::Restart();
        DuruZizezodov* script = AddScriptObject(c.klass, TestClass(c.klass));
        RunFrames(3);
        EXPECT_EQ(c.events, frametest::Events());
        // The old script would otherwise go on noting its Update into the events of the next case.
        DestroyObjectHighLevel(script->GetGameObjectPtr());
    }
}

TEST_F(CoroutineTest, YieldingACoroutineWaitsUntilItEnds)
{
    AddScriptObject("outer", TestClass("Outer"));
    RunFrames(3);
    // In frame 3 the waiter resumes directly after the inner coroutine ends, before rendering, and
    // not a frame later.
    EXPECT_EQ(Frames({"1:outer", "1:inner", "1:fixed", "1:Update", "1:render", "2:fixed", "2:Update", "2:render",
                      "3:fixed", "3:Update", "3:inner done", "3:outer resumed", "3:render"}),
              frametest::Events());
}

TEST_F(CoroutineTest, YieldingAFinishedCoroutineContinuesWithinTheSameStep)
{
    AddScriptObject("late", TestClass("LateWaiter"));
    RunFrames(3);
    // "waiting for finished" and "continued" stand side by side in frame 3; a real wait would have
    // put the second one later or left it out.
    EXPECT_EQ(Frames({"1:fixed", "1:Update", "1:render", "2:fixed", "2:Update", "2:short done", "2:render",
                      "3:fixed", "3:Update", "3:waiting for finished", "3:continued", "3:render"}),
              frametest::Events());
}

TEST_F(CoroutineTest, OnlyOneCoroutineMayWaitForAnother)
{
    // Set up before the script is added, because the refusal is logged while Start runs in the
    // first frame.
    LogCapture cap;
    AddScriptObject("two", TestClass("TwoWaiters"));
    RunFrames(3);
    EXPECT_TRUE(cap.Contains("Another coroutine is already waiting for this coroutine!\nCurrently only one "
                             "coroutine can wait for another coroutine!"));
    const std::vector<std::string>& events = frametest::Events();
    EXPECT_NE(std::find(events.begin(), events.end(), "2:target done"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "2:first resumed"), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "2:second resumed"), events.end());
    // The refused waiter isn't resumed in a later frame either; it leaves no note at all.
    EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const std::string& e) { return e.find("second") != std::string::npos; }), 0);
}

TEST_F(CoroutineTest, AWaiterOfAThrowingCoroutineNeverResumesAndIsFreed)
{
    LogCapture cap;
    DuruZizezodov* script = AddScriptObject("thrower", TestClass("WaitsForThrower"));
    RunFrames(3);
    EXPECT_TRUE(cap.Contains("inner failed"));
    const std::vector<std::string>& events = frametest::Events();
    EXPECT_EQ(std::find(events.begin(), events.end(), "2:never"), events.end());
    // The failure has to clear both coroutines out of the script's list, the waiter as well as the
    // one that threw.
    EXPECT_TRUE(script->GetActiveCoroutines().empty());
    // The waiter is gone; the thrower's record stays only while its script handle lives.
    EXPECT_EQ(m_LiveBefore + 1, Coroutine::GetLiveCount());
    // Finalising the script handle releases the last record, so the count returns to its starting
    // value.
    zx::Collector::Collect();
    zx::Collector::Collect();
    EXPECT_EQ(m_LiveBefore, Coroutine::GetLiveCount());
}

TEST_F(CoroutineTest, StartingReturnsAHandleOnlyForACoroutineThatWaits)
{
    DuruZizezodov* script = AddScriptObject("blinker", TestClass("Blinker"));
    // Null here doesn't mean failure. The body ran to its end inside the call, as "0:once" shows,
    // so no waiting coroutine is left to return.
    EXPECT_EQ(nullptr, script->StartCoroutine("Once", nullptr));
    EXPECT_EQ(nullptr, script->StartCoroutineManaged2(Enumerator(script, "Once")));
    EXPECT_EQ(nullptr, script->StartCoroutine("Plain", nullptr)) << "a method of another return type is only called";
    // Arguments for a start by name travel as one script object, so the number is boxed.
    ScriptingObjectPtr count = zx::Box(int32_t(2)).GetObject();
    Coroutine* coroutine = script->StartCoroutine("Count", count);
    ASSERT_NE(nullptr, coroutine);
    // Frame 0 means that no frame has run yet: the first step is taken inside the starting call.
    EXPECT_EQ(Frames({"0:once", "0:once", "0:plain", "0:count 0"}), frametest::Events());
    // The ones that ended at once, or were no coroutine, left nothing in the list, so this one is
    // first.
    EXPECT_EQ(coroutine, script->GetActiveCoroutines().m_First);
    EXPECT_EQ(nullptr, script->StartCoroutineManaged("Once", nullptr));
    ScriptingObjectPtr handle = script->StartCoroutineManaged("Count", count);
    ASSERT_NE(nullptr, RecordOf(handle));
    // New coroutines are appended at the end of the list.
    EXPECT_EQ(RecordOf(handle), script->GetActiveCoroutines().m_Last);
    // Both are Count(2): frame 1 notes 1, frame 2 leaves the loop, and the list is empty.
    RunFrames(2);
    EXPECT_TRUE(script->GetActiveCoroutines().empty());
}

TEST_F(CoroutineTest, StartErrorsAreLoggedAndStartNothing)
{
    DuruZizezodov* script = AddScriptObject("blinker", TestClass("Blinker"));
    {
        LogCapture cap;
        EXPECT_EQ(nullptr, script->StartCoroutine("Missing", nullptr));
        EXPECT_TRUE(cap.Contains("Coroutine 'Missing' couldn't be started!"));
    }
    {
        LogCapture cap;
        EXPECT_EQ(nullptr, script->StartCoroutineManaged2(nullptr));
        EXPECT_TRUE(cap.Contains("Coroutine couldn't be started!"));
    }
    {
        LogCapture cap;
        // A script object of the wrong kind gives the same error as a null one.
        EXPECT_EQ(nullptr, script->StartCoroutineManaged2(zx::Str("not an enumerator").GetObject()));
        EXPECT_TRUE(cap.Contains("Coroutine couldn't be started!"));
    }
    // Made while the object is still active, so the start below is refused for the inactive object
    // and not for a bad enumerator.
    ScriptingObjectPtr enumerator = Enumerator(script, "Blink", zx::Str("x").GetObject());
    script->GetGameObjectPtr()->Deactivate(Velto::kNormalDeactivate);
    {
        LogCapture cap;
        EXPECT_EQ(nullptr, script->StartCoroutine("Blink", nullptr));
        EXPECT_TRUE(cap.Contains("Coroutine 'Blink' couldn't be started because the the game object 'blinker' is inactive!"));
    }
    {
        LogCapture cap;
        EXPECT_EQ(nullptr, script->StartCoroutineManaged2(enumerator));
        EXPECT_TRUE(cap.Contains("Coroutine couldn't be started because the the game object 'blinker' is inactive!"));
    }
    // No start took a first step, and creating the enumerator ran none of Blink's body.
    EXPECT_TRUE(frametest::Events().empty());
}

TEST_F(CoroutineTest, StoppingByNameStopsEveryWaitingCoroutineOfThatNameOnly)
{
    DuruZizezodov* script = AddScriptObject("blinker", TestClass("Blinker"));
    script->StartCoroutine("Blink", zx::Str("a").GetObject());
    script->StartCoroutine("Blink", zx::Str("b").GetObject());
    // The same method, but started from its enumerator and not by name, so stopping by name must
    // leave it running.
    script->StartCoroutineManaged2(Enumerator(script, "Blink", zx::Str("enumerator").GetObject()));
    RunFrames(1);
    frametest::Events().clear();
    // Both named ones wait on delayed calls: cancelling those drops their last references.
    script->StopCoroutine("Blink");
    RunFrames(1);
    // Of the three only the one started from an enumerator is left. Blinker has no Update, so no
    // such note appears.
    EXPECT_EQ(Frames({"2:fixed", "2:blink enumerator", "2:render"}), frametest::Events());
}

TEST_F(CoroutineTest, StoppingByEnumeratorAndByHandleStopsThatCoroutine)
{
    DuruZizezodov* script = AddScriptObject("blinker", TestClass("Blinker"));
    // Kept because the enumerator itself is what the coroutine is later stopped by.
    ScriptingObjectPtr first = Enumerator(script, "Blink", zx::Str("first").GetObject());
    script->StartCoroutineManaged2(first);
    ScriptingObjectPtr second = script->StartCoroutineManaged2(Enumerator(script, "Blink", zx::Str("second").GetObject()));
    script->StartCoroutineManaged2(Enumerator(script, "Blink", zx::Str("third").GetObject()));
    // Drops the three notes made by the first steps, which ran when the coroutines were started.
    frametest::Events().clear();

    script->StopCoroutineFromEnumeratorManaged(first);
    script->StopCoroutineManaged(RecordOf(second));
    // Null must be ignored in both calls and must not reach the third coroutine, which is still
    // expected to blink.
    script->StopCoroutineFromEnumeratorManaged(nullptr);
    script->StopCoroutineManaged(nullptr);
    RunFrames(1);
    EXPECT_EQ(Frames({"1:fixed", "1:blink third", "1:render"}), frametest::Events());

    script->StopAllCoroutines();
    frametest::Events().clear();
    RunFrames(1);
    // The third coroutine was the last one running, so the frame is left with the fixture's own
    // notes.
    EXPECT_EQ(Frames({"2:fixed", "2:render"}), frametest::Events());
}

TEST_F(CoroutineTest, DisablingKeepsCoroutinesDeactivatingTheGameObjectStopsThem)
{
    DuruZizezodov* script = AddScriptObject("blinker", TestClass("Blinker"));
    script->StartCoroutine("Blink", zx::Str("x").GetObject());
    // Disabling the behaviour doesn't stop its coroutine: it blinks again in frame 1.
    script->SetEnabled(false);
    RunFrames(1);
    EXPECT_EQ(Frames({"0:blink x", "1:fixed", "1:blink x", "1:render"}), frametest::Events());

    LogCapture cap;
    script->GetGameObjectPtr()->Deactivate(Velto::kNormalDeactivate);
    // The list is empty as soon as the object is deactivated, without waiting for a frame.
    EXPECT_TRUE(script->GetActiveCoroutines().empty());
    frametest::Events().clear();
    RunFrames(2);
    EXPECT_EQ(Frames({"2:fixed", "2:render", "3:fixed", "3:render"}), frametest::Events());
    // A resume left pending for a stopped coroutine would show up here as an error.
    EXPECT_FALSE(cap.Contains("Coroutine continue failure"));
}

TEST_F(CoroutineTest, DestroyingTheGameObjectEndsItsCoroutines)
{
    DuruZizezodov* script = AddScriptObject("blinker", TestClass("Blinker"));
    script->StartCoroutine("Blink", zx::Str("x").GetObject());
    script->StartCoroutine("Count", zx::Box(int32_t(5)).GetObject());
    // Blink never ends and Count(5) still has steps to go, so both records are alive.
    EXPECT_EQ(2, Coroutine::GetLiveCount() - m_LiveBefore);
    DestroyObjectHighLevel(script->GetGameObjectPtr());
    frametest::Events().clear();
    RunFrames(2);
    EXPECT_EQ(Frames({"1:fixed", "1:render", "2:fixed", "2:render"}), frametest::Events());
    // No collection is needed: a start by name returns the engine record and makes no script
    // handle that could keep it.
    EXPECT_EQ(m_LiveBefore, Coroutine::GetLiveCount());
}

TEST_F(CoroutineTest, AHandleKeepsItsFinishedRecordUntilItIsFinalised)
{
    DuruZizezodov* script = AddScriptObject("blinker", TestClass("Blinker"));
    {
        // The root keeps the handle reachable through the frames below. The inner scope ends it,
        // which leaves the handle to the collector.
        zx::Root<zx::Object> handle(script->StartCoroutineManaged2(Enumerator(script, "Count", zx::Box(int32_t(1)).GetObject())));
        Coroutine* record = RecordOf(handle.Get().GetObject());
        ASSERT_NE(nullptr, record);
        // Count(1) leaves its loop in frame 1, so the coroutine has ended by the time the record
        // is looked at.
        RunFrames(2);
        EXPECT_TRUE(record->m_Finished);
        // Ending takes the record off the script's list, but the handle still points at it, so it
        // must stay allocated until the handle goes.
        EXPECT_FALSE(record->IsInList());
        EXPECT_EQ(m_LiveBefore + 1, Coroutine::GetLiveCount());
        // Stopping a finished coroutine through its handle does nothing.
        script->StopCoroutineManaged(record);
    }
    zx::Collector::Collect();
    zx::Collector::Collect();
    EXPECT_EQ(m_LiveBefore, Coroutine::GetLiveCount());
}

TEST_F(CoroutineTest, StoppingByNameStopsOnlyTheOldestOfThoseWaitingOnAnotherCoroutine)
{
    DuruZizezodov* script = AddScriptObject("blinker", TestClass("Blinker"));
    // Both have steps left after starting, so each can be waited for. The two waiters are started
    // by name and wait on a coroutine, unlike the Blink ones, which wait on delayed calls.
    ScriptingObjectPtr first = script->StartCoroutineManaged2(Enumerator(script, "Count", zx::Box(int32_t(2)).GetObject()));
    ScriptingObjectPtr second = script->StartCoroutineManaged2(Enumerator(script, "Count", zx::Box(int32_t(2)).GetObject()));
    ASSERT_NE(nullptr, script->StartCoroutine("WaitFor", first));
    ASSERT_NE(nullptr, script->StartCoroutine("WaitFor", second));
    script->StopCoroutine("WaitFor");
    // Starts the numbering again and drops the two "count 0" notes.
    frametest::Restart();
    RunFrames(2);
    // The counts themselves aren't touched, so both note 1 in frame 1. In frame 2 both end, but
    // only the second still has a waiter, hence a single "waited".
    EXPECT_EQ(Frames({"1:fixed", "1:count 1", "1:count 1", "1:render", "2:fixed", "2:waited", "2:render"}),
              frametest::Events());
}

TEST_F(CoroutineTest, AResumeForAnotherObjectIsRefused)
{
    DuruZizezodov* script = AddScriptObject("blinker", TestClass("Blinker"));
    Coroutine* record = script->StartCoroutine("Count", zx::Box(int32_t(3)).GetObject());
    ASSERT_NE(nullptr, record);
    LogCapture cap;
    // The record belongs to the script on "blinker", so resuming it for another game object must
    // fail with an error. Had the step been taken, "0:count 1" would have been noted.
    Coroutine::ContinueCoroutine(MakeGameObject("other"), record);
    EXPECT_TRUE(cap.Contains("Coroutine continue failure"));
    EXPECT_EQ(Frames({"0:count 0"}), frametest::Events()) << "the coroutine took no step";
}

namespace cotest
{
// An operation the test finishes by hand, as the loading step would.
class ManualOperation : public AsyncOperation
{
public:
    // Setting the flag doesn't wake a waiter by itself; that takes a call to InvokeCoroutine.
    bool IsDone() override { return m_Done; }
    float GetProgress() override { return m_Done ? 1.0f : 0.0f; }
    bool m_Done = false;
};

// Leaves only the notes made after a WaitFor resumed, with their frame numbers, so the fixture's
// per-frame notes stay out of the comparison.
std::vector<std::string> Waited()
{
    std::vector<std::string> waited;
    for (const std::string& event : frametest::Events())
        if (event.find("waited") != std::string::npos)
            waited.push_back(event);
    return waited;
}

// A script handle owning one reference, as the engine hands them out.
zx::Ref<api::AsyncOperation> HandleOf(AsyncOperation* operation)
{
    zx::Ref<api::AsyncOperation> handle = zx::New<api::AsyncOperation>();
    // The handle gets a reference of its own besides the one the creator holds, and both have to
    // be released at the end.
    operation->Retain();
    handle->m_Ptr = operation;
    return handle;
}

TEST_F(CoroutineTest, YieldingAnOperationResumesWhenItCompletes)
{
    DuruZizezodov* script = AddScriptObject("loader", TestClass("Blinker"));
    ManualOperation* operation = new ManualOperation();
    zx::Ref<api::AsyncOperation> handle = HandleOf(operation);
    script->StartCoroutine("WaitFor", handle.GetObject());
    // One reference each for the test, the handle and the waiting coroutine.
    EXPECT_EQ(3, operation->GetRetainCount());
    {
        // A second waiter is refused and resumes next frame.
        LogCapture log;
        // The operation has room for one waiter. The second is not left hanging: it goes on in
        // frame 1 as if it had yielded null.
        script->StartCoroutine("WaitFor", handle.GetObject());
        EXPECT_TRUE(log.Contains("This asynchronous operation is already being yielded from another coroutine. An "
                                 "asynchronous operation can only be yielded once."));
    }
    RunFrames(2);
    // The single note is that of the refused coroutine. The first one still waits after two
    // frames, since the operation hasn't completed.
    EXPECT_EQ(Frames({"1:waited"}), Waited());
    frametest::Events().clear();

    // Completion, as the loading step reports it while holding its own reference.
    operation->m_Done = true;
    // InvokeCoroutine lets go of the waiter's reference, so the caller holds one of its own until
    // the call is over.
    operation->Retain();
    operation->InvokeCoroutine();
    // The waiter resumes inside the call, with no new frame run, which is why the number is still
    // 2.
    EXPECT_EQ(Frames({"2:waited"}), Waited());
    EXPECT_FALSE(operation->HasCoroutineCallback());
    operation->Release();
    EXPECT_EQ(2, operation->GetRetainCount()); // the test's and the handle's

    // A finished operation resumes next frame; stopping a waiting coroutine lets the operation go.
    script->StartCoroutine("WaitFor", handle.GetObject());
    RunFrames(1);
    EXPECT_EQ(Frames({"2:waited", "3:waited"}), Waited());
    ManualOperation* pending = new ManualOperation();
    zx::Ref<api::AsyncOperation> pendingHandle = HandleOf(pending);
    script->StartCoroutine("WaitFor", pendingHandle.GetObject());
    EXPECT_TRUE(pending->HasCoroutineCallback());
    // This coroutine is the only WaitFor still waiting. Stopping it must clear the callback, or
    // the operation would later call into a stopped coroutine.
    script->StopCoroutine("WaitFor");
    EXPECT_FALSE(pending->HasCoroutineCallback());
    // The stopped coroutine gave its reference back, leaving the test's and the handle's.
    EXPECT_EQ(2, pending->GetRetainCount());

    for (auto [h, op] : {std::pair{handle, static_cast<AsyncOperation*>(operation)}, std::pair{pendingHandle, static_cast<AsyncOperation*>(pending)}})
    {
        // The handle is detached first, so it doesn't keep pointing at an operation that is about
        // to be freed. The two releases then give up the handle's reference and the test's.
        h->m_Ptr = nullptr;
        op->Release();
        op->Release();
    }
}
} // namespace cotest
