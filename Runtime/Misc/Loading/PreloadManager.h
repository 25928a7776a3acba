// PreloadManager: the loading thread "VeltoPreload" and its queue of operations; each frame the main
// thread integrates what the thread read, completes finished operations and resumes their coroutines.
// Lock order: the loading mutex, then the queue mutex.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"

// Work for the loading thread: performed there, optionally completed on the main thread.
class PreloadManagerOperation : public AsyncOperation
{
public:
    bool IsDone() override { return m_Done.load(std::memory_order_acquire); }
    float GetProgress() override { return m_Progress.load(std::memory_order_acquire); }
    int GetPriority() override { return m_Priority.load(std::memory_order_relaxed); }
    void SetPriority(int priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    // Runs on the loading thread.
    virtual void Perform() = 0;
    // Runs on the main thread once Perform is over, when HasIntegrateMainThread answers true.
    virtual void IntegrateMainThread() = 0;
    virtual bool HasIntegrateMainThread() = 0;
    // True makes the next frame wait until every queued operation is done.
    virtual bool MustCompleteNextFrame() = 0;

    // Where the persistent manager writes the progress while objects are read.
    std::atomic<float>* GetProgressOutput() { return &m_Progress; }

protected:
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_release); }
    // Written after the progress: a reader that sees done sees the final progress.
    void SetDone() { m_Done.store(true, std::memory_order_seq_cst); }

private:
    std::atomic<int> m_Priority{0};
    std::atomic<bool> m_Done{false};
    std::atomic<float> m_Progress{0.0f};
};

class PreloadManager
{
public:
    PreloadManager() = default;
    ~PreloadManager();
    PreloadManager(const PreloadManager&) = delete;
    PreloadManager& operator=(const PreloadManager&) = delete;

    // Takes a reference for the queue and wakes the loading thread.
    void AddToQueue(PreloadManagerOperation* operation);
    // The per-frame entry of the player loop.
    void UpdatePreloading();
    void UpdatePreloadingSingleStep(bool force);
    // Blocks (stepping the main-thread work) until nothing is loading or queued.
    void WaitForAllAsyncOperationsToComplete();
    bool IsLoadingOrQueued();
    // Resumes the coroutines of finished operations and drops the queue's references.
    void InvokeCoroutineCallbacks();
    // Ends the loading thread; operations still queued are never performed.
    void Stop();

    // The index of the first operation with the highest priority.
    static int FindTopPriorityOperation(const std::vector<PreloadManagerOperation*>& queue);
    // Milliseconds the main thread may spend integrating per frame at a loading-thread priority.
    static int GetIntegrationBudgetMilliseconds(int threadPriority);

    bool IsThreadRunning() const { return m_Thread.IsRunning(); }
    ThreadPriority GetThreadPriority() const { return m_Thread.GetPriority(); }

private:
    static void* Run(void* userData);
    void RunLoop();
    void StartThread();
    bool AnyMustCompleteNextFrame();

    Thread m_Thread;
    Semaphore m_IntegrationSemaphore;
    // Wakes the loading thread for new work or a stop. A condition variable rather than a semaphore that
    // is re-created to drop surplus signals: nothing can post to it while it is being replaced.
    std::condition_variable m_QueueCondition;
    std::mutex m_QueueMutex;
    std::mutex m_LoadingMutex;
    std::vector<PreloadManagerOperation*> m_Queue;
    std::vector<PreloadManagerOperation*> m_Completed;
    PreloadManagerOperation* m_CurrentOperation = nullptr;
    std::atomic<PreloadManagerOperation*> m_IntegrationOperation{nullptr};
    void* m_CapturedDomain = nullptr;
    // Set while Stop runs, so its forced steps never start the thread again.
    bool m_Stopping = false;
};

// The one manager, created on first use.
PreloadManager& GetPreloadManager();
// Null until something asked for the manager.
PreloadManager* GetPreloadManagerPtr();
// Stops the manager when it exists (the player was told to quit).
void StopPreloadManager();
// Destroys the manager and forgets it (player clean-up).
void ReleasePreloadManager();
