// Runs batches of independent jobs on worker threads. A caller claims a group, submits jobs and
// waits; while waiting it runs the group's remaining jobs itself, so a batch finishes even when
// every worker is busy. Idle workers sleep until a submission wakes them.
#pragma once

#include <atomic>
#if !defined(__linux__)
#include <condition_variable>
#include <mutex>
#endif

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/SimpleLock.h"

class Thread;

typedef void* (*JobFunc)(void* userData);
typedef int JobGroupID;

struct JobInfo
{
    JobFunc func;
    void* userData;
    // Where the job's result is stored, or null.
    void** result;
};

class JobScheduler
{
public:
    static constexpr int kMaxWorkers = 128;
    static constexpr int kDefaultGroupCount = 16;

    // A negative first processor leaves the workers unpinned.
    JobScheduler(int workerCount, int groupCount, int firstProcessor = -1);
    // Stops and joins the workers.
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // Claims a group for up to `jobCount` jobs; -1 when every group is in use.
    JobGroupID BeginGroup(int jobCount);
    // False for an invalid group or one already given all its announced jobs.
    bool SubmitJob(JobGroupID group, JobFunc func, void* userData, void** result);
    // Submits all the group's announced jobs at once, cut into slices of consecutive jobs, one a thread:
    // the caller's first (it runs it when it waits), then one each worker. Each thread takes its own
    // slice's jobs before it helps with the others'. So batch after batch of the same size the same job
    // index runs on the same thread while no thread is late, and the data a job works on stays in one
    // processor's cache instead of moving between processors every batch. False (and nothing runs) for an
    // invalid group or a count other than the group's announced one.
    bool SubmitJobsInSlices(JobGroupID group, const JobInfo* jobs, int count);
    // Returns once every job of the group has finished, and frees the group.
    void WaitForGroup(JobGroupID group);

    int GetWorkerCount() const { return m_ThreadCount; }
    int GetGroupCount() const { return m_GroupCount; }

    // Workers for a device with this many processors: one processor stays with the caller.
    static int WorkerCountForProcessors(int processors);

private:
    // One slice's next job and end; a cache line each, as its owner and the threads helping it write it.
    struct alignas(64) SliceCursor
    {
        std::atomic<int> next{0};
        int end = 0;
    };
    struct JobGroup
    {
        std::atomic<int> pending{-1};
        std::atomic<int> workersInGroup{0};
        std::atomic<int> nextJob{0};
        std::atomic<int> jobsAdded{0};
        dynamic_array<JobInfo, 8> jobs;
        // Zero: jobs are handed out in order (nextJob is the next one). Otherwise the group was submitted
        // in slices: nextJob counts the jobs taken, and a thread takes from `slices` (one a thread).
        int sliceCount = 0;
        SliceCursor* slices = nullptr;
        Semaphore doneSemaphore;
    };
    struct WorkerStart
    {
        JobScheduler* scheduler;
        int slot;
    };

    static void* WorkLoop(void* data);
    int BeginGroupInternal(int jobCount, bool waitForWorkers);
    bool FetchJobInGroup(int group, JobInfo& job, int slot);
    bool FetchNextJob(int& threadGroup, JobInfo& job, int slot);
    // The slice a thread takes first: 0 for a thread that is not one of this scheduler's workers.
    int SlotOfThisThread() const;
    void ProcessJob(const JobInfo& job, int group);
    void AwakeIdleWorkerThreads(int count);
    bool IsValidGroup(JobGroupID group) const { return group >= 0 && group < m_GroupCount; }

    JobGroup* m_Groups;
    int m_GroupCount;
    int m_ThreadCount;
    Thread* m_Threads;
    WorkerStart* m_WorkerStarts;
    std::atomic<bool> m_Quit{false};
    SimpleLock m_Lock;
    // Where idle workers sleep. A worker reads the epoch, looks for jobs a last time, and sleeps only if
    // no wake came since it read the epoch; a wake moves the epoch on and wakes up to `count` sleepers
    // in one call (a system call only when someone sleeps). So a batch's first submission brings up
    // every worker it has jobs for at once, and a job added while a worker goes to sleep is never missed.
    class WakeSignal
    {
    public:
        uint32_t Epoch() const { return m_Epoch.load(); }
        void Sleep(uint32_t epoch);
        void Wake(int count);

    private:
        std::atomic<uint32_t> m_Epoch{0};
        std::atomic<int> m_Sleepers{0};
#if !defined(__linux__)
        std::mutex m_Mutex;
        std::condition_variable m_Condition;
#endif
    };
    bool AnyJobLeft() const;
    WakeSignal m_Wake;
    std::atomic<int> m_ActiveGroup{0};
};

// The engine's scheduler, sized from the processor count.
void CreateJobScheduler();
JobScheduler& GetJobScheduler();
// Null before CreateJobScheduler and after DestroyJobScheduler.
JobScheduler* GetJobSchedulerPtr();
void DestroyJobScheduler();
