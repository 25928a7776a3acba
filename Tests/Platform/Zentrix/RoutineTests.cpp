// Coroutine iterators: lazy start, stepping, errors, dropping, and frames as roots.
#include <gtest/gtest.h>

#include "Platform/Zentrix/ZentrixApi.h"
#include "Tests/Platform/Zentrix/MemoryScripts.h"

using zx::Collector;

namespace
{
// Steps coroutine iterators both directly and through zentrix_runtime_invoke, and checks when a
// body starts, ends, throws and gives up its frame. Three coroutines supply the cases: one
// finishes after three values, one throws after its first, and one loops for good while a witness
// in its frame reports the frame's destruction. The tests read progress from counters outside the
// coroutines, so a counter must be zeroed before the call and must outlive the routine that writes
// to it.
int g_Started;

// Destroyed with the frame that holds it.
struct FrameWitness
{
    int* destroyed;
    ~FrameWitness() { ++*destroyed; }
};

// The increment stands before the first yield, so g_Started tells whether the body was entered,
// not whether the function was called.
zx::Routine YieldThree()
{
    ++g_Started;
    for (int32_t i = 1; i <= 3; ++i)
        co_yield zx::Box(i * 10);
}

zx::Routine ThrowAfterOne()
{
    co_yield zx::Str("first");
    zx::Throw<zx::InvalidOperationException>("broken routine");
}

// The loop has no exit, so the witness can be destroyed only by destroying the suspended frame,
// through a drop or Dispose.
zx::Routine Endless(int* destroyed)
{
    FrameWitness witness{destroyed};
    for (int32_t i = 0;; ++i)
        co_yield zx::Box(i);
}

class ZentrixRoutine : public testing::Test
{
protected:
    void SetUp() override { mtest::RegisterMemoryScripts(); }
};
} // namespace

TEST_F(ZentrixRoutine, CallingRunsNothingAndEachMoveNextRunsToTheNextYield)
{
    g_Started = 0;
    zx::Routine routine = YieldThree();
    EXPECT_EQ(g_Started, 0);
    EXPECT_TRUE(routine->GetCurrent().IsNull());
    std::vector<int32_t> seen;
    // Four calls in all: three stop at a yield with 10, 20 and 30, and the fourth runs off the end
    // and returns false.
    while (routine->MoveNext())
        seen.push_back(zx::Unbox<int32_t>(routine->GetCurrent()));
    EXPECT_EQ(seen, (std::vector<int32_t>{10, 20, 30}));
    EXPECT_EQ(g_Started, 1);
    EXPECT_TRUE(routine->IsFinished());
    EXPECT_FALSE(routine->MoveNext()); // finished stays finished

    // Reset is not supported, as for any script iterator.
    ZentrixException* error = nullptr;
    zx::Method* reset = zx::ClassOf<zx::RoutineIterator>()->FindMethod("Reset");
    zentrix_runtime_invoke(reset, routine.Get(), nullptr, &error);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetClass()->m_Name, "NotSupportedException");
}

TEST_F(ZentrixRoutine, AnExceptionInTheBodyComesOutOfMoveNext)
{
    zx::Routine routine = ThrowAfterOne();
    ASSERT_TRUE(routine->MoveNext());
    EXPECT_EQ(zx::ToUtf8(zx::Cast<zx::String>(routine->GetCurrent())), "first");
    try
    {
        routine->MoveNext();
        FAIL() << "MoveNext should have thrown";
    }
    catch (const zx::ScriptException& e)
    {
        EXPECT_TRUE(e.Is<zx::InvalidOperationException>());
        EXPECT_NE(e.Message().find("broken routine"), std::string::npos);
    }
    EXPECT_TRUE(routine->IsFinished());

    // Through the runtime the exception is returned like any script exception.
    zx::Routine again = ThrowAfterOne();
    zx::Method* moveNext = zx::ClassOf<zx::RoutineIterator>()->FindMethod("MoveNext");
    ZentrixException* error = nullptr;
    zentrix_runtime_invoke(moveNext, again.Get(), nullptr, &error);
    EXPECT_EQ(error, nullptr);
    // The first invoke stopped at the yield with no error; this one resumes past it and reaches
    // the throw.
    zentrix_runtime_invoke(moveNext, again.Get(), nullptr, &error);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetClass()->m_Name, "InvalidOperationException");
}

TEST_F(ZentrixRoutine, ADroppedRoutineFreesItsFrameAndASuspendedOneKeepsItsLocals)
{
    int destroyed = 0;
    {
        // The inner block ends this handle before Collect runs, while the counter outside stays
        // valid for the witness to write to.
        zx::Routine dropped = Endless(&destroyed);
        ASSERT_TRUE(dropped->MoveNext());
        ASSERT_TRUE(dropped->MoveNext());
    }
    ASSERT_TRUE(Collector::Collect());
    EXPECT_EQ(destroyed, 1);

    // The script method holds a node of its own in the frame across each yield.
    zx::Root<mtest::Node> owner(zx::New<mtest::Node>());
    zx::Method* count = zx::ClassOf<mtest::Node>()->FindMethod("Count");
    int32_t limit = 2;
    void* args[] = {&limit};
    ZentrixException* error = nullptr;
    zx::Root<zx::RoutineIterator> routine(zx::Cast<zx::RoutineIterator>(zx::Ref<zx::Object>(zentrix_runtime_invoke(count, owner.Get().Get(), args, &error))));
    ASSERT_EQ(error, nullptr);
    // The iterator has not been stepped yet, so this covers a routine that is collected around
    // before its body has begun.
    ASSERT_TRUE(Collector::Collect());
    ASSERT_TRUE(routine->MoveNext());
    // The baseline is taken after the first step, so nodes destroyed by earlier collections do not
    // count.
    const int nodesDestroyed = mtest::Node::s_Destroyed;
    ASSERT_TRUE(Collector::Collect());
    ASSERT_TRUE(Collector::Collect());
    EXPECT_EQ(mtest::Node::s_Destroyed, nodesDestroyed); // the frame's node is traced
    ASSERT_TRUE(routine->MoveNext()); // the body reads its node after resuming
    EXPECT_EQ(zx::Unbox<int32_t>(owner->other), 100);
    EXPECT_FALSE(routine->MoveNext());
    EXPECT_EQ(zx::Unbox<int32_t>(owner->other), 101);
}

TEST_F(ZentrixRoutine, DisposeEndsTheRoutineAtOnce)
{
    int destroyed = 0;
    zx::Routine routine = Endless(&destroyed);
    ASSERT_TRUE(routine->MoveNext());
    // No Collect follows: the frame must be gone when Dispose returns, unlike the dropped routine
    // above, which is checked after a collection.
    routine->Dispose();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(routine->MoveNext());
}
