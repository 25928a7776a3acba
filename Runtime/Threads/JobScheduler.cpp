// The job scheduler: group claiming, lock-free job hand-out, worker loop and waiting.
#include "Runtime/Threads/JobScheduler.h"

#include <sched.h>
#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <chrono>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformProcessorCount.h"

namespace
{
// Job storage grows in steps of this many jobs and is kept between batches.
constexpr int kJobCapacityStep = 256;

// A frame's job groups come microseconds apart, far less than it takes to put a thread to sleep and
// wake it again (a system call on each side): a worker out of jobs, and a caller whose group is still
// running, first watch for a while before they block. The watch is timed, not counted: a pause
// instruction takes from a few nanoseconds to over a hundred depending on the processor (and the
// hypervisor), and a count that covered the gap between two of a frame's batches on one machine let
// the workers fall asleep between them on another.
constexpr int kSpinsBeforeBlocking = 1000; // the scan lock's watch, for a lock held a few hundred ns
// While watching, the thread also yields its processor now and then, so that on a machine with more
// threads to run than processors the watch does not keep a thread with work (the caller above all)
// waiting for one.
constexpr auto kWatchBeforeSleeping = std::chrono::microseconds(100);
constexpr int kPausesPerClockRead = 16;
constexpr int kPausesPerYield = 64;

inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    __asm__ __volatile__("yield");
#endif
}

// One step of a timed watch: a pause, now and then a yield; false once `until` has passed.
inline bool KeepWatching(int spin, std::chrono::steady_clock::time_point until)
{
    CpuRelax();
    if (spin % kPausesPerYield == 0)
        sched_yield();
    return spin % kPausesPerClockRead != 0 || std::chrono::steady_clock::now() < until;
}

// The scheduler's lock is held for a scan of the groups at most; at the start of a batch every worker that
// changes groups asks for it at once, and sleeping on it put each in a queue of system calls that the
// caller's next BeginGroup joined. Watching it for a while first keeps the hand-overs in user space.
class ScanLock
{
public:
    explicit ScanLock(SimpleLock& lock) : m_Lock(lock)
    {
        for (int spin = 0; spin < kSpinsBeforeBlocking; ++spin)
        {
            if (m_Lock.TryLock())
                return;
            CpuRelax();
        }
        m_Lock.Lock();
    }
    ~ScanLock() { m_Lock.Unlock(); }
    ScanLock(const ScanLock&) = delete;
    ScanLock& operator=(const ScanLock&) = delete;

private:
    SimpleLock& m_Lock;
};

JobScheduler* g_JobScheduler = nullptr;

// Which scheduler's worker this thread is, and its slot there (workers are slots 1 and up).
thread_local const JobScheduler* t_WorkerOf = nullptr;
thread_local int t_WorkerSlot = 0;
} // namespace

int JobScheduler::WorkerCountForProcessors(int processors)
{
    const int workers = processors - 1;
    return workers < 0 ? 0 : (workers > kMaxWorkers ? kMaxWorkers : workers);
}

JobScheduler::JobScheduler(int workerCount, int groupCount, int firstProcessor)
    : m_GroupCount(groupCount > 0 ? groupCount : 1),
      m_ThreadCount(workerCount < 0 ? 0 : (workerCount > kMaxWorkers ? kMaxWorkers : workerCount))
{
    m_Groups = new JobGroup[m_GroupCount];
    for (int g = 0; g < m_GroupCount; ++g)
        m_Groups[g].slices = new SliceCursor[m_ThreadCount + 1];
    m_Threads = m_ThreadCount ? new Thread[m_ThreadCount] : nullptr;
    m_WorkerStarts = m_ThreadCount ? new WorkerStart[m_ThreadCount] : nullptr;
    for (int i = 0; i < m_ThreadCount; ++i)
    {
        m_WorkerStarts[i] = WorkerStart{this, i + 1};
        m_Threads[i].SetName("VeltoWorker");
        m_Threads[i].Run(&JobScheduler::WorkLoop, &m_WorkerStarts[i], 0, firstProcessor < 0 ? -1 : firstProcessor + i);
    }
}

JobScheduler::~JobScheduler()
{
    if (m_ThreadCount)
    {
        m_Quit.store(true);
        m_Wake.Wake(m_ThreadCount);
        for (int i = 0; i < m_ThreadCount; ++i)
            m_Threads[i].WaitForExit(true);
    }
    delete[] m_Threads;
    delete[] m_WorkerStarts;
    for (int g = 0; g < m_GroupCount; ++g)
        delete[] m_Groups[g].slices;
    delete[] m_Groups;
}

int JobScheduler::BeginGroupInternal(int jobCount, bool waitForWorkers)
{
    ScanLock lock(m_Lock);
    for (int i = 0; i < m_GroupCount; ++i)
    {
        JobGroup& group = m_Groups[i];
        if (group.pending.load() != -1 || (!waitForWorkers && group.workersInGroup.load() != 0))
            continue;
        group.pending.store(1);
        // A worker may still be leaving the group; it needs the lock to do so.
        while (group.workersInGroup.load() != 0)
        {
            m_Lock.Unlock();
            sched_yield();
            m_Lock.Lock();
        }
        group.nextJob.store(0);
        group.jobsAdded.store(0);
        group.sliceCount = 0;
        const size_t count = jobCount > 0 ? static_cast<size_t>(jobCount) : 0;
        const size_t capacity = (count + kJobCapacityStep - 1) / kJobCapacityStep * kJobCapacityStep;
        if (capacity > group.jobs.capacity())
            group.jobs.reserve(capacity);
        group.jobs.resize_uninitialized(count);
        return i;
    }
    return -1;
}

JobGroupID JobScheduler::BeginGroup(int jobCount)
{
    int group = BeginGroupInternal(jobCount, false);
    if (group < 0)
        group = BeginGroupInternal(jobCount, true);
    if (group < 0)
        ErrorString("JobScheduler: too many job groups");
    return group;
}

bool JobScheduler::SubmitJob(JobGroupID groupID, JobFunc func, void* userData, void** result)
{
    // Checked first, also without workers: a bad group never runs anything.
    if (!IsValidGroup(groupID))
    {
        ErrorString("Invalid job group ID");
        return false;
    }
    JobGroup& group = m_Groups[groupID];
    const int index = group.jobsAdded.load();
    // Storage holds exactly the announced jobs; writing past it would corrupt memory.
    if (index >= static_cast<int>(group.jobs.size()))
    {
        ErrorString("JobScheduler: more jobs submitted than the group was begun with");
        return false;
    }
    if (m_ThreadCount == 0)
    {
        void* value = func(userData);
        if (result)
            *result = value;
        return true;
    }
    group.pending.fetch_add(1);
    group.jobs[index] = JobInfo{func, userData, result};
    const int added = group.jobsAdded.fetch_add(1) + 1;
    // The first job nobody has taken wakes, in one call, as many sleeping workers as the group has jobs
    // for besides the caller's share: a wave of workers waking each other would bring the last ones up
    // after the batch is done. A worker that takes a job still wakes more while jobs are left (WorkLoop),
    // for workers that were busy elsewhere.
    if (added - group.nextJob.load() == 1)
    {
        const int announced = static_cast<int>(group.jobs.size()) - index - 1;
        AwakeIdleWorkerThreads(announced < 1 ? 1 : announced);
    }
    return true;
}

bool JobScheduler::FetchJobInGroup(int groupID, JobInfo& job, int slot)
{
    JobGroup& group = m_Groups[groupID];
    if (group.jobsAdded.load() == 0)
        return false;
    const int slices = group.sliceCount;
    if (slices == 0)
    {
        int index = group.nextJob.load();
        while (index < group.jobsAdded.load())
        {
            if (group.nextJob.compare_exchange_weak(index, index + 1))
            {
                job = group.jobs[index];
                return true;
            }
        }
        return false;
    }
    // Its own slice first, then the following ones.
    for (int n = 0; n < slices; ++n)
    {
        SliceCursor& cursor = group.slices[(slot + n) % slices];
        int index = cursor.next.load();
        while (index < cursor.end)
        {
            if (cursor.next.compare_exchange_weak(index, index + 1))
            {
                job = group.jobs[index];
                group.nextJob.fetch_add(1);
                return true;
            }
        }
    }
    return false;
}

bool JobScheduler::FetchNextJob(int& threadGroup, JobInfo& job, int slot)
{
    if (threadGroup >= 0 && threadGroup == m_ActiveGroup.load() && FetchJobInGroup(threadGroup, job, slot))
        return true;

    // Under the lock a worker only changes groups (so that BeginGroup never resets a group a worker is
    // in); it takes its job after, as in the fast path: at the start of a batch every worker comes here at
    // once, and each one's turn at the lock is what the last of them waits for.
    int joined = -1;
    {
        ScanLock lock(m_Lock);
        if (threadGroup >= 0)
            m_Groups[threadGroup].workersInGroup.fetch_sub(1);
        threadGroup = -1;
        const int start = m_ActiveGroup.load();
        for (int n = 0; n < m_GroupCount && joined < 0; ++n)
        {
            const int candidate = (start + n) % m_GroupCount;
            if (m_Groups[candidate].nextJob.load() < m_Groups[candidate].jobsAdded.load())
            {
                m_Groups[candidate].workersInGroup.fetch_add(1);
                // Every worker reads it before each job: written only when it changes.
                if (m_ActiveGroup.load(std::memory_order_relaxed) != candidate)
                    m_ActiveGroup.store(candidate);
                joined = candidate;
            }
        }
    }
    if (joined < 0)
        return false;
    threadGroup = joined;
    if (FetchJobInGroup(joined, job, slot))
        return true;
    // Others took the jobs meanwhile: an idle worker is in no group.
    ScanLock lock(m_Lock);
    m_Groups[joined].workersInGroup.fetch_sub(1);
    threadGroup = -1;
    return false;
}

void JobScheduler::ProcessJob(const JobInfo& job, int groupID)
{
    void* value = job.func(job.userData);
    if (job.result)
        *job.result = value;
    // The decrement publishes the result to the waiter.
    if (m_Groups[groupID].pending.fetch_sub(1) - 1 == 0)
        m_Groups[groupID].doneSemaphore.Signal();
}

void* JobScheduler::WorkLoop(void* data)
{
    const WorkerStart& start = *static_cast<const WorkerStart*>(data);
    JobScheduler* scheduler = start.scheduler;
    t_WorkerOf = scheduler;
    t_WorkerSlot = start.slot;
    int threadGroup = -1;
    while (!scheduler->m_Quit.load())
    {
        JobInfo job;
        if (scheduler->FetchNextJob(threadGroup, job, start.slot))
        {
            // Two more for the jobs still waiting, for workers the batch's first wake did not reach (a batch
            // in slices woke a worker for every slice at once).
            const JobGroup& group = scheduler->m_Groups[threadGroup];
            const int left = group.jobsAdded.load(std::memory_order_relaxed) - group.nextJob.load(std::memory_order_relaxed);
            if (left > 0 && group.sliceCount == 0)
                scheduler->AwakeIdleWorkerThreads(left < 2 ? left : 2);
            scheduler->ProcessJob(job, threadGroup);
            continue;
        }
        bool more = false;
        const auto sleepAt = std::chrono::steady_clock::now() + kWatchBeforeSleeping;
        for (int spin = 1; !more && !scheduler->m_Quit.load(std::memory_order_relaxed) && KeepWatching(spin, sleepAt); ++spin)
            more = scheduler->AnyJobLeft();
        if (more)
            continue;
        const uint32_t epoch = scheduler->m_Wake.Epoch();
        if (scheduler->AnyJobLeft() || scheduler->m_Quit.load())
            continue;
        scheduler->m_Wake.Sleep(epoch);
    }
    // Leave the group, so a later BeginGroup does not wait for this worker.
    if (threadGroup >= 0)
    {
        SimpleLock::AutoLock lock(scheduler->m_Lock);
        scheduler->m_Groups[threadGroup].workersInGroup.fetch_sub(1);
    }
    return nullptr;
}

int JobScheduler::SlotOfThisThread() const
{
    return t_WorkerOf == this ? t_WorkerSlot : 0;
}

bool JobScheduler::SubmitJobsInSlices(JobGroupID groupID, const JobInfo* jobs, int count)
{
    if (!IsValidGroup(groupID))
    {
        ErrorString("Invalid job group ID");
        return false;
    }
    JobGroup& group = m_Groups[groupID];
    if (count != static_cast<int>(group.jobs.size()) || group.jobsAdded.load() != 0 || group.pending.load() < 1)
    {
        ErrorString("JobScheduler: a batch in slices must be all the jobs the group was begun with");
        return false;
    }
    if (m_ThreadCount == 0)
    {
        // Marked as taken and submitted before running, so a second submission is refused.
        group.nextJob.store(count);
        group.jobsAdded.store(count);
        for (int i = 0; i < count; ++i)
        {
            void* value = jobs[i].func(jobs[i].userData);
            if (jobs[i].result)
                *jobs[i].result = value;
        }
        return true;
    }
    const int slices = count < m_ThreadCount + 1 ? count : m_ThreadCount + 1;
    for (int i = 0; i < count; ++i)
        group.jobs[i] = jobs[i];
    for (int s = 0; s < slices; ++s)
    {
        group.slices[s].next.store(static_cast<int>(int64_t(count) * s / slices), std::memory_order_relaxed);
        group.slices[s].end = static_cast<int>(int64_t(count) * (s + 1) / slices);
    }
    group.sliceCount = slices;
    group.pending.fetch_add(count);
    // Publishes the jobs and slices: a thread looks at them only after it sees the count.
    group.jobsAdded.store(count);
    // Every worker with a slice, in one call; none has to wait for another to wake it.
    if (slices > 1)
        AwakeIdleWorkerThreads(slices - 1);
    return true;
}

bool JobScheduler::AnyJobLeft() const
{
    for (int g = 0; g < m_GroupCount; ++g)
        if (m_Groups[g].nextJob.load() < m_Groups[g].jobsAdded.load())
            return true;
    return false;
}

void JobScheduler::AwakeIdleWorkerThreads(int count)
{
    m_Wake.Wake(count);
}

// On Linux a futex on the epoch itself: the kernel checks that the epoch still reads `epoch` as it
// queues the sleeper, so a wake between the last look for jobs and the sleep is never lost.
void JobScheduler::WakeSignal::Sleep(uint32_t epoch)
{
    m_Sleepers.fetch_add(1);
#if defined(__linux__)
    static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free,
                  "the futex is the epoch");
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&m_Epoch), FUTEX_WAIT_PRIVATE, epoch, nullptr, nullptr, 0);
#else
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Condition.wait(lock, [&] { return m_Epoch.load() != epoch; });
#endif
    m_Sleepers.fetch_sub(1);
}

void JobScheduler::WakeSignal::Wake(int count)
{
    if (count <= 0)
        return;
#if defined(__linux__)
    m_Epoch.fetch_add(1);
    if (m_Sleepers.load() > 0)
        syscall(SYS_futex, reinterpret_cast<uint32_t*>(&m_Epoch), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
#else
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Epoch.fetch_add(1);
    }
    m_Condition.notify_all();
#endif
}

void JobScheduler::WaitForGroup(JobGroupID groupID)
{
    // A group that was never begun (or was already waited for) has nothing to wait for: waiting
    // on it would never return.
    if (!IsValidGroup(groupID) || m_Groups[groupID].pending.load() < 1)
    {
        ErrorString("Invalid job group ID");
        return;
    }
    JobGroup& group = m_Groups[groupID];
    if (group.pending.fetch_sub(1) - 1 != 0)
    {
        if (m_ActiveGroup.load(std::memory_order_relaxed) != groupID)
            m_ActiveGroup.store(groupID);
        const int slot = SlotOfThisThread();
        JobInfo job;
        while (FetchJobInGroup(groupID, job, slot))
            ProcessJob(job, groupID);
        // The last job's end signals the semaphore; once the count is seen at zero the wait below takes
        // that signal without blocking.
        const auto sleepAt = std::chrono::steady_clock::now() + kWatchBeforeSleeping;
        for (int spin = 1; group.pending.load(std::memory_order_acquire) != 0 && KeepWatching(spin, sleepAt); ++spin)
        {
        }
        group.doneSemaphore.WaitForSignal();
    }
    group.pending.fetch_sub(1);
}

void CreateJobScheduler()
{
    if (g_JobScheduler)
        return;
    const int workers = JobScheduler::WorkerCountForProcessors(systeminfo::GetProcessorCount());
    g_JobScheduler = VELTO_NEW(JobScheduler, kMemThread)(workers, JobScheduler::kDefaultGroupCount, -1);
}

JobScheduler& GetJobScheduler()
{
    return *g_JobScheduler;
}

JobScheduler* GetJobSchedulerPtr()
{
    return g_JobScheduler;
}

void DestroyJobScheduler()
{
    VELTO_DELETE(g_JobScheduler, kMemThread);
    g_JobScheduler = nullptr;
}
