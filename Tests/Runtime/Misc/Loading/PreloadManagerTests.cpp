// PreloadManager: priority order, the per-frame integration budget, the next-frame rule, coroutine
// resumption, stopping with work queued and the loading thread's life across stops.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "Tests/Runtime/Misc/Loading/PreloadFixture.h"

namespace
{
// What the recording operations saw, shared between the loading thread and the test.
struct OperationLog
{
    // Taken around each write, because Perform appends from the loading thread while the main
    // thread may be integrating other operations.
    std::mutex mutex;
    std::vector<std::string> performed;
    std::vector<std::string> integrated;
    int deleted = 0;
    // Both flags start true and are and-ed with each observation, so one call on the wrong thread
    // leaves a flag false for good. They also stay true when nothing ran, which only the lists
    // reveal.
    bool performedOffMainThread = true;
    bool integratedOnMainThread = true;

    // Hands out a copy made under the lock, so the caller can compare it while the loading thread
    // may still be appending.
    std::vector<std::string> Performed()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return performed;
    }
};

// With integrate false the operation finishes inside Perform; with integrate true it stays
// unfinished until the manager calls IntegrateMainThread. The manager learns which case applies
// from HasIntegrateMainThread.
class RecordingOperation : public PreloadManagerOperation
{
public:
    RecordingOperation(OperationLog& log, const char* name, int priority, bool integrate, bool mustComplete)
        : m_Log(log), m_Name(name), m_Integrate(integrate), m_MustComplete(mustComplete)
    {
        SetPriority(priority);
    }

    void Perform() override
    {
        {
            // The log entry is written before the operation reports itself done. The inner scope
            // ends the lock before the progress and done calls, which need no log access.
            std::lock_guard<std::mutex> lock(m_Log.mutex);
            m_Log.performed.push_back(m_Name);
            m_Log.performedOffMainThread &= !CurrentThreadIsMainThread();
        }
        // An operation with integration left stops at 0.9 and gets its last tenth in
        // IntegrateMainThread; one without must mark itself done here, since no later step would.
        SetProgress(m_Integrate ? 0.9f : 1.0f);
        if (!m_Integrate)
            SetDone();
    }
    void IntegrateMainThread() override
    {
        {
            std::lock_guard<std::mutex> lock(m_Log.mutex);
            m_Log.integrated.push_back(m_Name);
            m_Log.integratedOnMainThread &= CurrentThreadIsMainThread();
        }
        SetProgress(1.0f);
        SetDone();
    }
    bool HasIntegrateMainThread() override { return m_Integrate; }
    bool MustCompleteNextFrame() override { return m_MustComplete; }
    bool GetAllowSceneActivation() override { return m_AllowActivation; }
    void SetAllowSceneActivation(bool allow) override { m_AllowActivation = allow; }

private:
    // Private, so a test can neither delete an operation nor put it on the stack: the last Release
    // has to do it. The counter therefore shows whether references balance.
    ~RecordingOperation() override
    {
        std::lock_guard<std::mutex> lock(m_Log.mutex);
        ++m_Log.deleted;
    }

    // The log belongs to the fixture, so each operation must be deleted before the fixture is, as
    // even the destructor writes to it.
    OperationLog& m_Log;
    // Only the pointer is kept, so the name must outlive the operation; the tests pass string
    // literals.
    const char* m_Name;
    bool m_Integrate;
    bool m_MustComplete;
    std::atomic<bool> m_AllowActivation{true};
};

// Passed as the coroutine's user data. Counts rather than flags, so that a second resume or
// clean-up fails a test too.
struct PreloadCoroutineRecord
{
    int resumed = 0;
    int cleanedUp = 0;
    bool resumedOnMainThread = false;
};

void ResumePreloadCoroutine(Object*, void* userData)
{
    PreloadCoroutineRecord* record = static_cast<PreloadCoroutineRecord*>(userData);
    ++record->resumed;
    record->resumedOnMainThread = CurrentThreadIsMainThread();
}

// Only counts the call; it releases no reference on the operation.
void CleanupPreloadCoroutine(void* userData)
{
    ++static_cast<PreloadCoroutineRecord*>(userData)->cleanedUp;
}

class PreloadManagerTest : public PreloadFixture
{
protected:
    // The caller holds the creation reference and the queue takes its own, so the returned pointer
    // stays valid after completion until the test calls Release.
    RecordingOperation* Queue(const char* name, int priority = 0, bool integrate = false, bool mustComplete = false)
    {
        RecordingOperation* operation = new RecordingOperation(m_Log, name, priority, integrate, mustComplete);
        GetPreloadManager().AddToQueue(operation);
        return operation;
    }

    OperationLog m_Log;
};

TEST_F(PreloadManagerTest, TheFirstOfTheHighestPriorityIsTakenFirst)
{
    struct Case
    {
        std::vector<int> priorities;
        int expected;
    };
    // Ties go to the earlier entry: {3, 5, 5, 1} gives index 1, not 2. {-2, -1, -1} also gives 1,
    // so a search must not start from a best priority of zero.
    const Case cases[] = {{{0, 0}, 0}, {{0, 5}, 1}, {{3, 5, 5, 1}, 1}, {{-2, -1, -1}, 1}, {{4}, 0}};
    for (const Case& c : cases)
    {
        std::vector<RecordingOperation*> owned;
        std::vector<PreloadManagerOperation*> queue;
        for (int priority : c.priorities)
        {
            // These operations bypass the manager's queue, so the test holds the sole reference
            // and the Release below deletes them.
            owned.push_back(new RecordingOperation(m_Log, "op", priority, false, false));
            queue.push_back(owned.back());
        }
        EXPECT_EQ(c.expected, PreloadManager::FindTopPriorityOperation(queue)) << c.priorities.size();
        for (RecordingOperation* operation : owned)
            operation->Release();
    }
}

TEST_F(PreloadManagerTest, TheIntegrationBudgetFollowsTheLoadingThreadPriority)
{
    // The last two rows use plain numbers, one of them negative, and expect 4, the same budget as
    // kBelowNormalPriority.
    const int table[][2] = {{kLowPriority, 2}, {kBelowNormalPriority, 4}, {kNormalPriority, 10},
                            {kHighPriority, 50}, {3, 4}, {-1, 4}};
    for (const auto& row : table)
        EXPECT_EQ(row[1], PreloadManager::GetIntegrationBudgetMilliseconds(row[0])) << row[0];
}

TEST_F(PreloadManagerTest, QueuedWorkRunsOnTheLoadingThreadInPriorityOrder)
{
    // Queuing does not start the thread, so all five are waiting before the first pick and the
    // order is predictable.
    RecordingOperation* operations[] = {Queue("a", 0), Queue("b", 0), Queue("c", 5), Queue("d", 5, true),
                                        Queue("e", 1)};
    EXPECT_FALSE(GetPreloadManager().IsThreadRunning());
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();

    // c and d share priority 5 and keep their queue order, e follows with 1, then a and b with 0.
    EXPECT_EQ((std::vector<std::string>{"c", "d", "e", "a", "b"}), m_Log.Performed());
    EXPECT_EQ(std::vector<std::string>{"d"}, m_Log.integrated);
    EXPECT_TRUE(m_Log.performedOffMainThread);
    EXPECT_TRUE(m_Log.integratedOnMainThread);
    EXPECT_TRUE(GetPreloadManager().IsThreadRunning());
    EXPECT_EQ(kBelowNormalPriority, GetPreloadManager().GetThreadPriority());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    // The last completions are handed back at the next frame.
        GetPreloadManager().UpdatePreloading();
    for (RecordingOperation* operation : operations)
    {
        EXPECT_TRUE(operation->IsDone());
        EXPECT_EQ(1.0f, operation->GetProgress());
        // The queue's reference went back when its coroutines ran; the caller's is left.
        EXPECT_EQ(1, operation->GetRetainCount());
        operation->Release();
    }
    EXPECT_EQ(5, m_Log.deleted);
}

TEST_F(PreloadManagerTest, AnOperationThatMustCompleteNextFrameMakesTheFrameWaitForEveryQueuedOne)
{
    // This one does not ask for the next frame itself. It is ahead of the urgent one at equal
    // priority, so it has to be finished first within the single update.
    RecordingOperation* earlier = Queue("earlier", 0, true, false);
    RecordingOperation* urgent = Queue("urgent", 0, true, true);
    GetPreloadManager().UpdatePreloading();
    EXPECT_TRUE(earlier->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_EQ((std::vector<std::string>{"earlier", "urgent"}), m_Log.integrated);
    earlier->Release();
    urgent->Release();
}

TEST_F(PreloadManagerTest, AWaitingCoroutineResumesOnTheMainThreadAfterCompletion)
{
    Velto::GameObject* owner = Create<Velto::GameObject>();
    RecordingOperation* operation = Queue("load", 0, true);
    PreloadCoroutineRecord record;
    operation->Retain();  // the coroutine's own reference, dropped by its clean-up below
    operation->SetCoroutineCallback(&ResumePreloadCoroutine, owner, &record, &CleanupPreloadCoroutine);

    // The load finishes on another thread after an unknown number of frames. The cap turns a lost
    // resume into a failed expectation instead of a hang, and the yield lets the loading thread
    // run.
    for (int frame = 0; frame < 100000 && record.resumed == 0; ++frame)
    {
        GetPreloadManager().UpdatePreloading();
        if (record.resumed == 0)
            std::this_thread::yield();
    }
    EXPECT_EQ(1, record.resumed);
    EXPECT_EQ(1, record.cleanedUp);
    EXPECT_TRUE(record.resumedOnMainThread);
    EXPECT_TRUE(operation->IsDone());
    // One reference from creation and one from the Retain above remain, so it takes two Release
    // calls to delete the operation.
    EXPECT_EQ(2, operation->GetRetainCount());
    operation->Release();
    operation->Release();
    EXPECT_EQ(1, m_Log.deleted);
}

TEST_F(PreloadManagerTest, StoppingWithWorkQueuedCleansUpItsCoroutinesWithoutPerformingIt)
{
    Velto::GameObject* owner = Create<Velto::GameObject>();
    RecordingOperation* operation = Queue("never", 0, true);
    PreloadCoroutineRecord record;
    operation->SetCoroutineCallback(&ResumePreloadCoroutine, owner, &record, &CleanupPreloadCoroutine);

    // No frame has run since the operation was queued, so the loading thread has not started and
    // cannot have performed it.
    StopPreloadManager();
    EXPECT_TRUE(m_Log.Performed().empty());
    EXPECT_EQ(0, record.resumed);
    EXPECT_EQ(1, record.cleanedUp);
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(1, operation->GetRetainCount());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    operation->Release();
    EXPECT_EQ(1, m_Log.deleted);
}

TEST_F(PreloadManagerTest, StoppingWhileTheThreadWorksEitherFinishesAnOperationOrDropsItButAlwaysCleansUp)
{
    Velto::GameObject* owner = Create<Velto::GameObject>();
    for (int round = 0; round < 10; ++round)
    {
        RecordingOperation* first = Queue("first", 0, true);
        RecordingOperation* second = Queue("second", 0, round % 2 == 0);
        // The callbacks point at this round's local records, so none of them may still be pending
        // once Stop returns.
        PreloadCoroutineRecord records[2];
        first->SetCoroutineCallback(&ResumePreloadCoroutine, owner, &records[0], &CleanupPreloadCoroutine);
        second->SetCoroutineCallback(&ResumePreloadCoroutine, owner, &records[1], &CleanupPreloadCoroutine);
        GetPreloadManager().UpdatePreloading();  // starts the thread

        GetPreloadManager().Stop();
        RecordingOperation* operations[] = {first, second};
        for (int i = 0; i < 2; ++i)
        {
            // Finished and resumed, or never performed and only cleaned up.
            EXPECT_EQ(1, records[i].cleanedUp) << round << i;
            // How far the thread gets is a race, so the check ties the two results together: a
            // done operation resumed its coroutine once, a dropped one not at all.
            EXPECT_EQ(operations[i]->IsDone() ? 1 : 0, records[i].resumed) << round << i;
            EXPECT_EQ(1, operations[i]->GetRetainCount()) << round << i;
            operations[i]->Release();
        }
        EXPECT_FALSE(GetPreloadManager().IsThreadRunning());
    }
    EXPECT_EQ(20, m_Log.deleted);
}

TEST_F(PreloadManagerTest, AnIdleLoadingThreadStopsAndTheManagerLoadsAgainAfterwards)
{
    for (int round = 0; round < 8; ++round)
    {
        // The rounds cycle through priorities 0, 1 and 2, and even rounds add an integration step.
        RecordingOperation* operation = Queue("round", round % 3, round % 2 == 0);
        EXPECT_TRUE(StepUntilDone(*operation)) << round;
        // Let the thread reach its idle wait, or not: stopping must end it either way.
        if (round % 4 == 0)
            GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        GetPreloadManager().Stop();
        EXPECT_FALSE(GetPreloadManager().IsThreadRunning()) << round;
        operation->Release();
    }
    EXPECT_EQ(8, m_Log.deleted);
}

TEST_F(PreloadManagerTest, AFinishedLoadHeldBackFromActivatingActivatesOnlyWhenForcedOrWaitedFor)
{
    RecordingOperation* operation = Queue("held", 0, true);
    operation->SetAllowSceneActivation(false);
    // Whether or not the loading thread has performed the load by the end of these steps, nothing
    // may be integrated while activation is disallowed.
    for (int frame = 0; frame < 200; ++frame)
        GetPreloadManager().UpdatePreloadingSingleStep(false);
    EXPECT_TRUE(m_Log.integrated.empty());
    EXPECT_FALSE(operation->IsDone());

    // A blocking wait must end, so it activates the held-back load.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(operation->IsDone());
    operation->Release();
}
} // namespace
