// Threads: attaching, and the handshake between collections and threads running script code.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Platform/Zentrix/ZentrixApi.h"
#include "Tests/Platform/Zentrix/MemoryScripts.h"
#include "Tests/Support/LogCapture.h"

using mtest::Node;
using zx::Collector;

namespace
{
// A one-way signal between two threads.
class Signal
{
public:
    // The flag changes under the lock, so a thread between its check and its sleep in Wait cannot
    // miss the wake-up. All waiters are woken, since several threads may wait on one signal.
    void Set()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Set = true;
        m_Changed.notify_all();
    }
    // The predicate covers spurious wake-ups and a Set that came first, in which case this returns
    // at once. Nothing clears the flag, so a Signal serves for one event.
    void Wait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Set; });
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Set = false;
};

// Most of these tests fix the order of events with flags and signals rather than sleeps, so that a
// collection meets a thread in a known state: idle, inside a RuntimeScope, or blocked on entry.
// Worker threads attach to m_Domain before they touch script objects and detach before they end.
class ZentrixThreads : public testing::Test
{
protected:
    void SetUp() override
    {
        mtest::RegisterMemoryScripts();
        m_Domain = zentrix_init("ZENTRIX Root Domain");
    }
    ZentrixDomain* m_Domain = nullptr;
};

// Global because the finalizer hook is a plain function pointer and cannot capture a test's
// locals.
std::atomic<bool> g_Go;
void ReleaseWorkerAndWaitForItAtTheGate()
{
    // The release must come before the wait: the worker spins on g_Go, so waiting first would
    // never end.
    g_Go = true;
    while (Collector::GetThreadsWaitingToEnter() < 1)
        std::this_thread::yield();
}
} // namespace

TEST_F(ZentrixThreads, AttachingIsPerThreadAndUncapped)
{
    EXPECT_NE(zentrix_thread_current(), nullptr); // the main thread is known from start-up

    constexpr int kThreads = 6; // more than the scripting backend's own slots
    std::vector<ZentrixThread*> records(kThreads);
    std::vector<std::thread> threads;
    std::atomic<int> attached{0};
    Signal detach;
    std::atomic<bool> consistent{true};
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            if (zentrix_thread_current() != nullptr)
                consistent = false;
            // Each thread writes its own element of a vector that is already at full size, so no
            // lock is needed.
            records[i] = zentrix_thread_attach(m_Domain);
            if (zentrix_thread_attach(m_Domain) != records[i] || zentrix_thread_current() != records[i])
                consistent = false;
            // Counted after the record is stored, so once the main thread sees all six it can read
            // records safely.
            ++attached;
            detach.Wait();
            zentrix_thread_detach(records[i]);
            if (zentrix_thread_current() != nullptr)
                consistent = false;
        });
    // Waiting for all of them keeps six threads attached at the same moment, which is what shows
    // there is no cap.
    while (attached < kThreads)
        std::this_thread::yield();
    {
        LogCapture cap;
        // The call logs and must leave the record alone: its owner is still attached and detaches
        // itself later.
        zentrix_thread_detach(records[0]); // not the caller's own record
        EXPECT_EQ(cap.CountContaining("can only detach itself"), 1u);
    }
    detach.Set();
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(consistent);
    // Comparing addresses is meaningful because all the records were in use at once; after a
    // detach, an address could be handed out again.
    EXPECT_EQ(std::set<ZentrixThread*>(records.begin(), records.end()).size(), size_t(kThreads));
}

TEST_F(ZentrixThreads, AnIdleAttachedThreadDoesNotHoldUpACollection)
{
    std::atomic<zx::Object*> dropped{nullptr};
    std::atomic<uint32_t> handle{0};
    Signal ready;
    Signal release;
    std::thread loader([&] {
        ZentrixThread* self = zentrix_thread_attach(m_Domain);
        {
            // The scope has to close before ready is signalled. A collection waits for threads
            // inside one, and this thread goes on to wait for a release that comes after the
            // collection, so neither would move.
            zx::RuntimeScope script;
            zx::Ref<Node> kept = zx::New<Node>();
            kept->value = 7;
            // The handle keeps this node alive once the local reference is gone; the node below
            // gets no handle and is kept just as a raw address.
            handle = Collector::NewHandle(kept.Get());
            dropped = zx::New<Node>().Get();
        }
        ready.Set();
        release.Wait(); // attached and idle, like the loading thread between jobs
        zentrix_thread_detach(self);
    });
    ready.Wait();
    EXPECT_TRUE(Collector::Collect());
    // The object is expected to be gone, so its address is passed to IsObject and never
    // dereferenced.
    EXPECT_FALSE(Collector::IsObject(dropped));
    EXPECT_EQ(static_cast<Node*>(Collector::GetHandleTarget(handle))->value, 7);
    release.Set();
    loader.join();
    Collector::FreeHandle(handle);
}

TEST_F(ZentrixThreads, ACollectionWaitsForAThreadRunningScriptCode)
{
    std::atomic<bool> inside{false};
    std::atomic<bool> survived{false};
    std::atomic<uint32_t> handle{0};
    std::thread worker([&] {
        ZentrixThread* self = zentrix_thread_attach(m_Domain);
        {
            zx::RuntimeScope script;
            zx::Ref<Node> local = zx::New<Node>(); // held only by a native local
            local->value = 5;
            // Set once the node exists and the scope is open, so the main thread starts collecting
            // while the worker counts as running script code.
            inside = true;
            // Holds the scope open until the collector is known to be waiting, so the check that
            // follows really happens during a pending collection.
            while (!Collector::IsWaitingForThreads())
                std::this_thread::yield();
            survived = Collector::IsObject(local.Get()) && local->value == 5;
            // The handle must be made before the scope closes, because the waiting collection may
            // run right after that and the local would no longer protect the node.
            handle = Collector::NewHandle(local.Get());
        }
        zentrix_thread_detach(self);
    });
    while (!inside)
        std::this_thread::yield();
    EXPECT_TRUE(Collector::Collect());
    worker.join();
    EXPECT_TRUE(survived);
    EXPECT_EQ(static_cast<Node*>(Collector::GetHandleTarget(handle))->value, 5);
    Collector::FreeHandle(handle);
}

TEST_F(ZentrixThreads, AThreadEnteringDuringACollectionWaitsForItsEnd)
{
    g_Go = false;
    std::atomic<size_t> seenAfterEntering{0};
    const size_t before = Collector::GetCollectionCount();
    std::thread worker([&] {
        ZentrixThread* self = zentrix_thread_attach(m_Domain);
        // The worker spins outside any RuntimeScope, so although attached it does not delay the
        // start of the collection.
        while (!g_Go)
            std::this_thread::yield();
        zx::New<Node>(); // blocks at the gate until the collection has finished
        seenAfterEntering = Collector::GetCollectionCount();
        zentrix_thread_detach(self);
    });
    // The finalizer runs inside the collection: it lets the worker go and waits until it is blocked.
    mtest::Finalizable::s_Hook = &ReleaseWorkerAndWaitForItAtTheGate;
    // Nothing keeps this object, so the next collection finalizes it and thereby runs the hook.
    zx::New<mtest::Finalizable>();
    EXPECT_TRUE(Collector::Collect());
    // Cleared before any later test: with no worker to arrive at the gate, the hook would spin
    // without end.
    mtest::Finalizable::s_Hook = nullptr;
    worker.join();
    // The count is read right after New returns, so it must already include the collection that
    // blocked it: if it was 4 before, the worker sees 5.
    EXPECT_EQ(seenAfterEntering, before + 1);
}

TEST_F(ZentrixThreads, CollectionsWhileThreadsCallInKeepWhatTheyHold)
{
    // Four threads call script methods and build small object chains held only by native
    // locals, while the main thread collects over and over: nothing a thread holds may go.
    constexpr int kThreads = 4;
    constexpr int kRounds = 300;
    zx::Class* nodeClass = zx::ClassOf<Node>();
    ZentrixMethod* touch = nodeClass->FindMethod("Touch");
    ASSERT_NE(touch, nullptr);
    std::atomic<int> running{kThreads};
    std::atomic<int> broken{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            ZentrixThread* self = zentrix_thread_attach(m_Domain);
            for (int round = 0; round < kRounds; ++round)
            {
                // A new scope for each round gives the waiting collector a chance to run between
                // rounds.
                zx::RuntimeScope script;
                zx::Ref<Node> head = zx::New<Node>();
                // Rounds stay below 1000, so each thread and round has its own value: thread 2 in
                // round 17 stores 2017, and a node mixed up with another would show.
                head->value = t * 1000 + round;
                for (int k = 0; k < 8; ++k)
                {
                    zx::Ref<Node> link = zx::New<Node>();
                    link->value = k;
                    // Links go in right behind the head, and the old chain is attached to the new
                    // link before the head lets go of it. After eight steps the values read 7 down
                    // to 0.
                    link->next = head->next;
                    head->next = link;
                    zx::Box(int32_t(k)); // garbage
                }
                ZentrixException* exception = nullptr;
                zentrix_runtime_invoke(touch, head.Get(), nullptr, &exception);
                int length = 0;
                // A dead link adds 100 instead of 1, so the sum is 8 only when all eight links are
                // present and alive; one dead link gives 107.
                for (zx::Ref<Node> n = head->next; n; n = n->next)
                    length += Collector::IsObject(n.Get()) ? 1 : 100;
                if (exception || head->value != t * 1000 + round || length != 8)
                    ++broken;
            }
            // Detaching comes before the count drops, so when the main loop sees zero no worker is
            // still attached.
            zentrix_thread_detach(self);
            --running;
        });
    const size_t before = Collector::GetCollectionCount();
    // At least one collection, even when a loaded machine lets the threads finish before this one runs.
    do
        Collector::Collect();
    while (running > 0);
    for (std::thread& worker : workers)
        worker.join();
    EXPECT_EQ(broken, 0);
    EXPECT_GT(Collector::GetCollectionCount(), before);
}
