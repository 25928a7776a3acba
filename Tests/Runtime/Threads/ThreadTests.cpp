/*
 * Real threads run here against the threading primitives, and each result is judged on the test's
 * own thread. Thread entry functions get one void pointer to an object on the test's stack, write
 * what they see there or poll it, and are joined before that object is read or goes out of scope.
 * The mutex, semaphore and per-thread value tests use std::thread instead, so they don't depend on
 * Thread working. LogCapture stands in where the expected outcome is a message, or none.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <thread>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/TLSAllocator.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadHelper.h"
#include "Runtime/Threads/ThreadSpecificValue.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Asks the running thread for its real attributes, so the size is what the thread got and not what
// was requested. The attribute object is filled by pthread_getattr_np and has to be destroyed
// afterwards.
size_t CurrentStackSize()
{
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
}

// A freshly initialised attribute object carries the size a thread gets when none is asked for,
// which is the expected value for a request of 0.
size_t DefaultStackSize()
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    return size;
}

// Each default is the opposite of what a healthy run reports, so an entry that never ran can't
// pass. A stack size still at 0 also proves that Observe was not called.
struct Observed
{
    size_t stackSize = 0;
    bool isMainThread = true;
    bool hasTempAllocator = false;
    bool tempServedByThread = false;
};

// Has to run on the thread under test, since the stack, the main-thread flag and the temporary
// allocator are all looked up for the caller. The block is freed with the label it was allocated
// with, before the thread ends.
void* Observe(void* data)
{
    Observed* observed = static_cast<Observed*>(data);
    observed->stackSize = CurrentStackSize();
    observed->isMainThread = Thread::CurrentThreadIsMainThread();
    TLSAllocator* temp = GetMemoryManager().GetTempAllocator();
    observed->hasTempAllocator = temp->IsAssigned();
    void* block = GetMemoryManager().Allocate(64, 16, kMemTempAlloc);
    observed->tempServedByThread = temp->Contains(block);
    GetMemoryManager().Deallocate(block, kMemTempAlloc);
    return nullptr;
}

TEST(Thread, EntryRunsWithItsStackAndTemporaryAllocator)
{
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
    // Pairs of requested and expected size: 0 means the platform default, 512 KB is expected back
    // exactly.
    const size_t sizes[][2] = {{0, DefaultStackSize()}, {512 * 1024, 512 * 1024}};
    for (const auto& size : sizes)
    {
        Observed observed;
        Thread thread;
        thread.SetName("VeltoWorker");
        thread.Run(&Observe, &observed, size[0]);
        // Passing false joins without a quit request, as Observe ends by itself. Only after this
        // join may observed be read.
        thread.WaitForExit(false);
        EXPECT_FALSE(thread.IsRunning());
#ifdef VELTO_TSAN
        EXPECT_GE(observed.stackSize, size[1]); // the sanitizer adds room of its own
#else
        EXPECT_EQ(observed.stackSize, size[1]);
#endif
        EXPECT_FALSE(observed.isMainThread);
        EXPECT_TRUE(observed.hasTempAllocator);
        EXPECT_TRUE(observed.tempServedByThread);
        EXPECT_STREQ(thread.GetName(), "VeltoWorker");
    }
    // The threads' temporary allocators went with them.
    EXPECT_EQ(GetMemoryManager().GetTempAllocator()->GetAllocatedMemorySize(), 0u);
}

// Ends only on a quit request, so a join with WaitForExit(false) would never return.
void* LoopUntilQuit(void* data)
{
    Thread* thread = static_cast<Thread*>(data);
    while (!thread->IsQuitSignaled())
        std::this_thread::yield();
    return nullptr;
}

TEST(Thread, QuitRequestEndsAPollingLoopAndJoinHappensOnce)
{
    Thread thread;
    thread.SetPriority(kHighPriority); // not running: ignored
    EXPECT_EQ(thread.GetPriority(), kNormalPriority);
    thread.Run(&LoopUntilQuit, &thread);
    EXPECT_TRUE(thread.IsRunning());
    thread.SetPriority(kNormalPriority); // unchanged: nothing to do
    EXPECT_EQ(thread.GetPriority(), kNormalPriority);
    // Capturing starts before both joins, so a message from the second, which has nothing left to
    // join, would be counted.
    LogCapture capture;
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.IsQuitSignaled());
    thread.WaitForExit(true);
    EXPECT_EQ(capture.Count(), 0u);
}

void* JoinSelf(void* data)
{
    static_cast<Thread*>(data)->WaitForExit(false);
    return nullptr;
}

TEST(Thread, JoiningItselfIsRefused)
{
    Thread thread;
    thread.SetName("Loader");
    // Must exist before Run, because the refusal is logged from the new thread and may come at
    // once.
    LogCapture capture;
    thread.Run(&JoinSelf, &thread);
    // The thread's own join was refused, so this one still waits for it.
    thread.WaitForExit(false);
    EXPECT_EQ(capture.CountContaining("***Thread 'Loader' tried to join itself!***"), 1u);
}

TEST(Thread, FailedCreationIsReportedAndLeavesNothingToJoin)
{
    Observed observed;
    Thread thread;
    thread.SetName("Huge");
    LogCapture capture;
    // Asks for 2^50 bytes (1 PiB) of stack to make the creation fail.
    thread.Run(&Observe, &observed, size_t(1) << 50);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(capture.Contains("Could not create thread 'Huge'"));
    thread.WaitForExit(true);
    EXPECT_EQ(observed.stackSize, 0u);
}

TEST(Mutex, RecursiveAndIsLockedFromAnotherThread)
{
    Mutex mutex;
    EXPECT_FALSE(mutex.IsLocked());
    EXPECT_TRUE(mutex.TryLock()); // IsLocked left it free
    mutex.Lock();
    EXPECT_FALSE(mutex.IsLocked()); // the owner sees its recursive lock as free

    // takenElsewhere starts as true, so the false expected later can only come from the other
    // thread's TryLock.
    bool lockedElsewhere = false, takenElsewhere = true;
    std::thread other([&] {
        lockedElsewhere = mutex.IsLocked();
        takenElsewhere = mutex.TryLock();
    });
    other.join();
    EXPECT_TRUE(lockedElsewhere);
    EXPECT_FALSE(takenElsewhere);

    // Two unlocks pair with the TryLock and the Lock above; after just one the mutex would still
    // be held.
    mutex.Unlock();
    mutex.Unlock();
    std::thread after([&] { lockedElsewhere = mutex.IsLocked(); });
    after.join();
    EXPECT_FALSE(lockedElsewhere);
    {
        // The lock lasts to the end of this block, so the other thread must look and be joined
        // inside it.
        Mutex::AutoLock lock(mutex);
        std::thread held([&] { lockedElsewhere = mutex.IsLocked(); });
        held.join();
        EXPECT_TRUE(lockedElsewhere);
    }
}

TEST(Semaphore, SignalsCountAndWakeWaiters)
{
    Semaphore ready, done;
    // A signal before the wait is counted.
    ready.Signal();
    ready.WaitForSignal();

    // One hundred signals meet one hundred waits, however the two threads interleave. A lost
    // signal would leave the consumer waiting and the test hanging, not failing.
    std::atomic<int> handled{0};
    std::thread consumer([&] {
        for (int i = 0; i < 100; ++i)
        {
            ready.WaitForSignal();
            handled.fetch_add(1);
        }
        done.Signal();
    });
    for (int i = 0; i < 100; ++i)
        ready.Signal();
    done.WaitForSignal();
    consumer.join();
    EXPECT_EQ(handled.load(), 100);
}

TEST(ThreadSpecificValue, EachThreadSeesItsOwn)
{
    ThreadSpecificValue<int> number;
    ThreadSpecificValue<const char*> text;
    EXPECT_EQ(static_cast<int>(number), 0);
    number = 5;
    text = "main";
    // Neither start value is what a new thread should see (0 and null), so the checks prove that
    // the other thread really read its own copies.
    int seenNumber = -1;
    const char* seenText = "unset";
    std::thread other([&] {
        seenNumber = number;
        seenText = text;
        number = 7;
    });
    other.join();
    EXPECT_EQ(seenNumber, 0);
    EXPECT_EQ(seenText, nullptr);
    EXPECT_EQ(static_cast<int>(number), 5);
    EXPECT_STREQ(static_cast<const char*>(text), "main");
}

TEST(ThreadHelper, SleepDurationSplitsSecondsAndNanoseconds)
{
    // The fractions are exact in binary, so the nanoseconds can be compared exactly: 1.5 gives 1 s
    // and 500000000 ns. A negative time becomes zero, not a negative timespec.
    const struct
    {
        float seconds;
        long wholeSeconds, nanoseconds;
    } cases[] = {{1.5f, 1, 500000000}, {0.25f, 0, 250000000}, {2.0f, 2, 0}, {0.0f, 0, 0}, {-1.0f, 0, 0}};
    for (const auto& c : cases)
    {
        const timespec duration = ThreadHelper::SleepDuration(c.seconds);
        EXPECT_EQ(duration.tv_sec, c.wholeSeconds) << c.seconds;
        EXPECT_EQ(duration.tv_nsec, c.nanoseconds) << c.seconds;
    }
}
} // namespace
