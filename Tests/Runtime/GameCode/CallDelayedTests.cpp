// Delayed calls: run points chosen by the mode mask, ordering, pass stamps, the next-frame gate,
// repeating entries, cancelling during a walk, clean-ups and delayed destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Utilities/PlatformClock.h"
#include "Tests/Runtime/BaseClasses/ObjectModelFixture.h"

namespace
{
// These tests drive a DelayedCallManager by hand, calling Update with a pass mask and checking
// which callbacks ran and in what order. The callbacks are plain functions with no access to the
// fixture, so they report through two file-level lists, one for runs and one for clean-ups, which
// SetUp empties before a test. The fixture puts a time manager and a call manager in the manager
// context and sets the time to 10, so a delay of 1 falls due at 11. Tests then move the time with
// SetTime, or play whole frames with RunFrame when the frame itself matters.
std::vector<std::string> s_Ran;
std::vector<std::string> s_CleanedUp;
void Record(Object*, void* userData)
{
    s_Ran.push_back(static_cast<const char*>(userData));
}

// A second callback with the same signature, so tests can tell entries apart by function as well
// as by object and user data. The prefix shows in s_Ran which of the two ran.
void RecordOther(Object*, void* userData)
{
    s_Ran.push_back(std::string("other:") + static_cast<const char*>(userData));
}

void Cleanup(void* userData)
{
    s_CleanedUp.push_back(static_cast<const char*>(userData));
}

// Receives the entry's user data first and the value given to the cancel call second. It compares
// text, not pointers, and builds a std::string from the entry's data, so neither argument may be
// null.
bool MatchName(void* userData, void* matchData)
{
    return std::string(static_cast<const char*>(userData)) == static_cast<const char*>(matchData);
}

class CallDelayedTest : public ObjectModelFixture
{
protected:
    void SetUp() override
    {
        ObjectModelFixture::SetUp();
        SetPlatformClock(&m_Clock);
        m_Time = Create<TimeManager>();
        m_Calls = Create<DelayedCallManager>();
        SetManagerPtrInContext(kTimeManager, m_Time);
        SetManagerPtrInContext(kDelayedCallManager, m_Calls);
        m_Target = Create<BuildSettings>();
        m_Id = m_Target->GetInstanceID();
        s_Ran.clear();
        s_CleanedUp.clear();
        // Due times in the tests count from here: an entry added with delay 0.5 is due at 10.5.
        m_Time->SetTime(10.0);
    }
    void TearDown() override
    {
        DestroySingleObject(m_Calls);
        DestroySingleObject(m_Time);
        // Some tests destroy the target themselves, which leaves m_Target dangling. The lookup by
        // instance id tells whether the object still exists without touching the pointer.
        if (Object::IDToPointerNoThreadCheck(m_Id))
            DestroySingleObject(m_Target);
        // The clock is a member of this fixture, so the global pointer to it must be dropped
        // before the fixture goes away.
        SetPlatformClock(nullptr);
        ObjectModelFixture::TearDown();
    }

    // One player-loop pass: frame start, one fixed step, update, late update, end of frame.
    void RunFrame()
    {
        // Moves time on to a new frame, which is what releases entries held by the next-frame
        // gate. Calling m_Calls->Update alone stays within the current frame.
        m_Time->Update();
        m_Calls->Update(4);
        m_Calls->Update(1);
        // Mask 2 is passed twice, for update and late update, so a mode-2 entry has two chances to
        // run in one frame.
        m_Calls->Update(2);
        m_Calls->Update(2);
        m_Calls->Update(32);
    }

    // The name serves as the user data and is stored as a bare pointer, so it must outlive the
    // entry; the tests pass string literals. The const_cast only fits the void* parameter, as the
    // callbacks read the text and never write it.
    void Add(const char* name, float delay, int mode, float repeat = 0.0f)
    {
        CallDelayed(&Record, m_Id, delay, const_cast<char*>(name), repeat, &Cleanup, mode);
    }

    VirtualClock m_Clock;
    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    Object* m_Target = nullptr;
    int m_Id = 0;
};

TEST_F(CallDelayedTest, EachModeRunsAtItsPointsOfTheFrame)
{
    struct Case
    {
        int mode;
        std::vector<int> masks;  // the pass masks that run it, in pass order
    };
    // A mode is a set of bits and an entry runs in the first pass whose mask shares one. Mode 3 is
    // 1 + 2 and runs at mask 1; mode 7 is 4 + 2 + 1 and already runs at mask 4. These entries do
    // not repeat, so the later matching passes find nothing and one mask is listed per case.
    const Case cases[] = {
        {4, {4}}, {1, {1}}, {2, {2}}, {32, {32}}, {16, {16}}, {3, {1}}, {7, {4}},
    };
    const int passes[] = {4, 1, 2, 2, 16, 32};
    for (const Case& c : cases)
    {
        s_Ran.clear();
        Add("x", 0.0f, c.mode);
        std::vector<int> ranIn;
        for (int mask : passes)
        {
            const size_t before = s_Ran.size();
            m_Calls->Update(mask);
            if (s_Ran.size() > before)
                ranIn.push_back(mask);
        }
        EXPECT_EQ(c.masks, ranIn) << c.mode;
        EXPECT_EQ(0u, m_Calls->GetEntryCount()) << c.mode;
    }
}

// The player loop's four delayed-call steps, as the engine's module sets them up, each run the entries of
// their own mode only.
TEST_F(CallDelayedTest, ThePlayerLoopsDelayedCallStepsEachRunTheirOwnMode)
{
    RegisterEngineModules();
    const struct
    {
        int hook;
        const char* mode;
    } steps[] = {{kPlayerLoopHookDelayedCallsFrameStart, "4"},
                 {kPlayerLoopHookDelayedCallsFixedStep, "1"},
                 {kPlayerLoopHookDelayedCallsAfterUpdate, "2"},
                 {kPlayerLoopHookDelayedCallsEndOfFrame, "32"}};
    for (const auto& step : steps)
    {
        s_Ran.clear();
        // A step runs one of the four entries and leaves three behind. Without this they would
        // still be queued in the next round and appear twice in s_Ran.
        m_Calls->ClearAll();
        for (const char* mode : {"4", "1", "2", "32"})
            Add(mode, 0.0f, std::stoi(mode));
        auto run = GetModuleHooks().playerLoop[step.hook];
        ASSERT_NE(nullptr, run) << step.mode;
        // The hook takes no arguments, so it works on the manager that SetUp registered in the
        // context.
        run();
        EXPECT_EQ(std::vector<std::string>{step.mode}, s_Ran) << step.mode;
    }
}

TEST_F(CallDelayedTest, EntriesRunByDueTimeAndEqualTimesInTheOrderAdded)
{
    Add("late", 0.5f, 2);
    Add("a", 0.1f, 2);
    Add("b", 0.1f, 2);
    Add("now", 0.0f, 2);
    Add("future", 3.0f, 2);
    // The due times are 10.5, 10.1, 10.1, 10.0 and 13.0. At exactly 10.5 "late" already counts as
    // due, and only "future" stays queued.
    m_Time->SetTime(10.5);
    m_Calls->Update(2);
    EXPECT_EQ((std::vector<std::string>{"now", "a", "b", "late"}), s_Ran);
    EXPECT_EQ((std::vector<std::string>{"now", "a", "b", "late"}), s_CleanedUp);
    EXPECT_EQ(1u, m_Calls->GetEntryCount());
}

TEST_F(CallDelayedTest, AnEntryAddedDuringAPassWaitsForTheNextMatchingPass)
{
    // A callback that adds a mode-2 entry.
    struct Adder
    {
        static void Run(Object* object, void*)
        {
            s_Ran.push_back("adder");
            CallDelayed(&Record, object->GetInstanceID(), 0.0f, const_cast<char*>("added"), 0.0f, nullptr, 2);
        }
    };
    // The new entry has no delay and the right mode, so it is due as soon as it is added. It still
    // has to wait for another Update call, otherwise a callback that keeps adding entries could
    // hold one pass forever.
    CallDelayed(&Adder::Run, m_Id, 0.0f, nullptr, 0.0f, nullptr, 2);
    m_Calls->Update(2);
    EXPECT_EQ((std::vector<std::string>{"adder"}), s_Ran);
    m_Calls->Update(2);  // after the late update of the same frame
    EXPECT_EQ((std::vector<std::string>{"adder", "added"}), s_Ran);
}

TEST_F(CallDelayedTest, AStartEntryAddedAtFrameStartRunsInTheFirstLaterFixedOrUpdatePass)
{
    struct Starter
    {
        static void Run(Object* object, void*)
        {
            CallDelayed(&Record, object->GetInstanceID(), -10.0f, const_cast<char*>("start"), 0.0f, nullptr, 7);
        }
    };
    // The inner entry's delay of -10 makes it due at 0, well in the past, and mode 7 includes the
    // frame-start bit 4. It is nevertheless not picked up by the mask-4 pass that added it, and
    // runs at mask 1, while "update" waits for mask 2.
    CallDelayed(&Starter::Run, m_Id, 0.0f, nullptr, 0.0f, nullptr, 4);
    Add("update", 0.0f, 2);
    m_Calls->Update(4);
    EXPECT_TRUE(s_Ran.empty());
    m_Calls->Update(1);
    EXPECT_EQ((std::vector<std::string>{"start"}), s_Ran);
    m_Calls->Update(2);
    EXPECT_EQ((std::vector<std::string>{"start", "update"}), s_Ran);
}

TEST_F(CallDelayedTest, TheNextFrameGateHoldsAnEntryUntilTheFollowingFrame)
{
    RunFrame();
    // Mode 10 is 8 + 2: bit 2 picks the pass and bit 8 holds the entry back for the rest of the
    // current frame. The two Update(2) calls below therefore run nothing.
    Add("next", 0.0f, 10);
    m_Calls->Update(2);
    m_Calls->Update(2);
    EXPECT_TRUE(s_Ran.empty());
    RunFrame();
    EXPECT_EQ((std::vector<std::string>{"next"}), s_Ran);
}

TEST_F(CallDelayedTest, ARepeatingNextFrameEntryRunsOncePerFrameUntilCancelled)
{
    RunFrame();
    // The gate applies again after each run, so the entry runs once per frame although RunFrame
    // makes two mask-2 passes. The clean-up waits until the entry is cancelled, because the user
    // data is still needed for the next run.
    Add("poll", 0.0f, 10, -1.0f);
    for (int frame = 1; frame <= 3; ++frame)
    {
        RunFrame();
        EXPECT_EQ(static_cast<size_t>(frame), s_Ran.size());
    }
    EXPECT_TRUE(s_CleanedUp.empty());
    m_Calls->CancelCallDelayed(m_Id, &Record, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"poll"}), s_CleanedUp);
    RunFrame();
    EXPECT_EQ(3u, s_Ran.size());
}

TEST_F(CallDelayedTest, ARepeatingEntryRunsAtItsRateAndCatchesUpBehindTheNextEntry)
{
    Add("tick", 1.0f, 3, 1.0f);
    m_Time->SetTime(10.5);
    m_Calls->Update(2);
    EXPECT_TRUE(s_Ran.empty());
    m_Time->SetTime(11.0);
    m_Calls->Update(2);
    EXPECT_EQ((std::vector<std::string>{"tick"}), s_Ran);

    // Two periods behind: the re-inserted entry lands behind "mark" (the next to visit) and runs again.
    Add("mark", 1.5f, 2);  // due 12.5
    // "tick" is due at 12, runs and moves to 13, counted from its old due time and not from the
    // current 13.5. That puts it behind "mark" at 12.5, so the same pass reaches it again and
    // moves it to 14, which is not due yet.
    m_Time->SetTime(13.5);
    m_Calls->Update(2);
    EXPECT_EQ((std::vector<std::string>{"tick", "tick", "mark", "tick"}), s_Ran);
    EXPECT_EQ(1u, m_Calls->GetEntryCount());
    EXPECT_EQ((std::vector<std::string>{"mark"}), s_CleanedUp);
}

TEST_F(CallDelayedTest, RepeatsTooSmallToMoveTheDueTimeRunOncePerPass)
{
    // Near 100000 neighbouring float values lie about 0.008 apart, so adding 1e-9 in float changes
    // nothing. An entry that stays due after its own run must still end the pass, with "a" and "b"
    // taking one turn each.
    m_Time->SetTime(100000.0);
    Add("a", 0.0f, 2, 1e-9f);
    Add("b", 0.0f, 2, 1e-9f);
    m_Calls->Update(2);
    m_Calls->Update(2);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "a", "b"}), s_Ran);
}

TEST_F(CallDelayedTest, CancellingDuringAWalkKeepsItIntact)
{
    // The first callback cancels itself (already removed) and the entry after it.
    struct Canceller
    {
        static void Run(Object* object, void*)
        {
            s_Ran.push_back("canceller");
            GetDelayedCallManager().CancelCallDelayed(object->GetInstanceID(), &Canceller::Run, nullptr, nullptr);
            GetDelayedCallManager().CancelCallDelayed(object->GetInstanceID(), &Record,
                                                      &MatchName, const_cast<char*>("victim"));
        }
    };
    // The canceller has neither user data nor a clean-up, so s_CleanedUp shows only the other two:
    // "victim" when it is cancelled, "survivor" after it has run.
    CallDelayed(&Canceller::Run, m_Id, 0.0f, nullptr, 0.0f, nullptr, 2);
    Add("victim", 0.0f, 2);
    Add("survivor", 0.0f, 2);
    m_Calls->Update(2);
    EXPECT_EQ((std::vector<std::string>{"canceller", "survivor"}), s_Ran);
    EXPECT_EQ((std::vector<std::string>{"victim", "survivor"}), s_CleanedUp);
}

// A cancel with a user-data match removes only that object's entries of that callback the match accepts.
TEST_F(CallDelayedTest, ACancelLeavesOtherObjectsCallbacksAndUnmatchedEntries)
{
    Object* other = Create<BuildSettings>();
    Add("mine", 1.0f, 2);
    Add("kept", 1.0f, 2);
    CallDelayed(&RecordOther, m_Id, 1.0f, const_cast<char*>("mine"), 0.0f, &Cleanup, 2);
    CallDelayed(&Record, other->GetInstanceID(), 1.0f, const_cast<char*>("mine"), 0.0f, &Cleanup, 2);
    m_Calls->CancelCallDelayed(m_Id, &Record, &MatchName, const_cast<char*>("mine"));
    EXPECT_EQ((std::vector<std::string>{"mine"}), s_CleanedUp);
    EXPECT_EQ(3u, m_Calls->GetEntryCount());
    m_Calls->CancelCallDelayed(m_Id, &Record, nullptr, nullptr); // no match: every entry of the callback
    EXPECT_EQ((std::vector<std::string>{"mine", "kept"}), s_CleanedUp);
    m_Time->SetTime(12.0);
    m_Calls->Update(2);
    // Both remaining entries are due at 11 and so run in the order they were added.
    EXPECT_EQ((std::vector<std::string>{"other:mine", "mine"}), s_Ran);
    DestroySingleObject(other);
}

TEST_F(CallDelayedTest, CancelByTwoCallbacksAndClearAllRunTheCleanups)
{
    Add("a", 1.0f, 2);
    CallDelayed(&RecordOther, m_Id, 1.0f, const_cast<char*>("b"), 0.0f, &Cleanup, 2);
    // A different instance id with the same callback, which the cancel for m_Id has to leave
    // queued.
    CallDelayed(&Record, m_Id + 2, 1.0f, const_cast<char*>("elsewhere"), 0.0f, &Cleanup, 2);
    m_Calls->CancelCallDelayed2(m_Id, &Record, &RecordOther);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), s_CleanedUp);
    EXPECT_EQ(1u, m_Calls->GetEntryCount());

    s_CleanedUp.clear();
    CallDelayed(&Record, m_Id, 1.0f, nullptr, 0.0f, &Cleanup, 2);  // no user data: no clean-up
    m_Calls->ClearAll();
    EXPECT_EQ((std::vector<std::string>{"elsewhere"}), s_CleanedUp);
    EXPECT_EQ(0u, m_Calls->GetEntryCount());
}

TEST_F(CallDelayedTest, AnEntryWhoseObjectIsGoneIsDroppedWithItsCleanup)
{
    Add("orphan", 0.0f, 2);
    Add("elsewhere", 0.0f, 1);
    // The manager finds the object by id when the entry comes up, so destroying the target does
    // not remove its entries at once.
    DestroySingleObject(m_Target);
    m_Calls->Update(2);
    EXPECT_TRUE(s_Ran.empty());
    EXPECT_EQ((std::vector<std::string>{"orphan"}), s_CleanedUp);
    EXPECT_EQ(1u, m_Calls->GetEntryCount());  // dropped only when its mode matches
}

TEST_F(CallDelayedTest, DelayedDestructionDestroysTheObjectWhenDue)
{
    DestroyObjectDelayed(m_Target, 2.0f);
    DestroyObjectDelayed(nullptr, 0.0f);
    m_Calls->Update(1);
    EXPECT_EQ(m_Target, Object::IDToPointerNoThreadCheck(m_Id));
    EXPECT_EQ(1u, m_Calls->GetEntryCount());  // the null object's entry was dropped
    // The object is due at 10 + 2 = 12, so from here on only the pass mask decides whether it is
    // destroyed.
    m_Time->SetTime(12.0);
    m_Calls->Update(4);
    EXPECT_EQ(m_Target, Object::IDToPointerNoThreadCheck(m_Id));  // mode 3 does not run at frame start
    m_Calls->Update(2);
    EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(m_Id));
}

TEST_F(CallDelayedTest, DelayedDestructionOfAGameObjectTakesItsHierarchy)
{
    Velto::GameObject* parent = CreateGameObject("parent", "Transform", nullptr);
    Velto::GameObject* child = CreateGameObject("child", "Transform", nullptr);
    child->GetTransform().SetParent(&parent->GetTransform());
    // The ids are taken now because the pointers must not be used once the objects are destroyed.
    const int parentId = parent->GetInstanceID();
    const int childId = child->GetInstanceID();
    const int childTransformId = child->GetTransform().GetInstanceID();

    DestroyObjectDelayed(parent, 1.0f);
    m_Calls->Update(2);
    EXPECT_NE(nullptr, Object::IDToPointerNoThreadCheck(parentId));  // not due yet
    m_Time->SetTime(11.5);
    m_Calls->Update(2);
    for (int id : {parentId, childId, childTransformId})
        EXPECT_EQ(nullptr, Object::IDToPointerNoThreadCheck(id)) << id;
}
}  // namespace
