#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/PlatformProcessorCount.h"
#include "Tests/Support/LogCapture.h"

namespace
{
void* Square(void* data)
{
    const intptr_t value = reinterpret_cast<intptr_t>(data);
    return reinterpret_cast<void*>(value * value);
}

TEST(JobScheduler, WorkersLeaveOneProcessorToTheCaller)
{
    const int cases[][2] = {{1, 0}, {2, 1}, {8, 7}, {129, 128}, {200, 128}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(JobScheduler::WorkerCountForProcessors(c[0]), c[1]) << c[0];
}

TEST(JobScheduler, ResultsAreCompleteAfterTheWait)
{
    // No workers (a single-processor device): each job runs at once on the caller.
    for (int workers : {0, 1, 4})
    {
        JobScheduler scheduler(workers, JobScheduler::kDefaultGroupCount);
        EXPECT_EQ(scheduler.GetWorkerCount(), workers);
        for (int jobs : {3, 1000})
        {
            std::vector<void*> results(jobs, nullptr);
            const JobGroupID group = scheduler.BeginGroup(jobs);
            ASSERT_GE(group, 0);
            for (int i = 0; i < jobs; ++i)
                ASSERT_TRUE(scheduler.SubmitJob(group, &Square, reinterpret_cast<void*>(intptr_t(i)), &results[i]));
            if (workers == 0)
            {
                EXPECT_EQ(results[jobs - 1], reinterpret_cast<void*>(intptr_t(jobs - 1) * (jobs - 1)));
            }
            scheduler.WaitForGroup(group);
            for (int i = 0; i < jobs; ++i)
                ASSERT_EQ(results[i], reinterpret_cast<void*>(intptr_t(i) * i)) << workers << " workers, job " << i;
        }
    }
}

TEST(JobScheduler, WaitingThreadRunsTheJobsOfItsOwnGroup)
{
    JobScheduler scheduler(1, JobScheduler::kDefaultGroupCount);
    // Occupy the only worker until released.
    struct Blocker
    {
        Semaphore started;
        Semaphore release;
    } blocker;
    const JobGroupID busy = scheduler.BeginGroup(1);
    scheduler.SubmitJob(
        busy,
        [](void* data) -> void* {
            Blocker* b = static_cast<Blocker*>(data);
            b->started.Signal();
            b->release.WaitForSignal();
            return nullptr;
        },
        &blocker, nullptr);
    blocker.started.WaitForSignal();

    constexpr int kJobs = 20;
    std::vector<void*> ranOnMain(kJobs, nullptr);
    const JobGroupID group = scheduler.BeginGroup(kJobs);
    ASSERT_NE(group, busy);
    for (int i = 0; i < kJobs; ++i)
        scheduler.SubmitJob(
            group, [](void*) -> void* { return reinterpret_cast<void*>(intptr_t(Thread::CurrentThreadIsMainThread())); },
            nullptr, &ranOnMain[i]);
    scheduler.WaitForGroup(group);
    for (int i = 0; i < kJobs; ++i)
        EXPECT_EQ(ranOnMain[i], reinterpret_cast<void*>(intptr_t(1))) << i;

    blocker.release.Signal();
    scheduler.WaitForGroup(busy);
}

// Every job of the batch waits until all of them run at once (or 10 s pass): only the caller and every
// worker together can run them.
struct Rendezvous
{
    std::atomic<int> arrived{0};
    int expected = 0;
    std::mutex lock;
    std::set<std::thread::id> threads;
};

void* MeetTheOthers(void* data)
{
    Rendezvous& r = *static_cast<Rendezvous*>(data);
    {
        std::lock_guard<std::mutex> guard(r.lock);
        r.threads.insert(std::this_thread::get_id());
    }
    r.arrived.fetch_add(1);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (r.arrived.load() < r.expected && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
    return nullptr;
}

TEST(JobScheduler, SleepingWorkersAllWakeForABatch)
{
    // The first submission wakes the sleeping workers the batch has jobs for (and workers that take a
    // job wake more while jobs are left): a batch as wide as the workers and the caller runs on all of
    // them at once.
    constexpr int kWorkers = 4;
    JobScheduler scheduler(kWorkers, JobScheduler::kDefaultGroupCount);
    for (int batch = 0; batch < 3; ++batch)
    {
        // Long enough for idle workers to stop watching and go to sleep.
        Thread::Sleep(0.05f);
        Rendezvous r;
        r.expected = kWorkers + 1;
        const JobGroupID group = scheduler.BeginGroup(r.expected);
        ASSERT_GE(group, 0);
        for (int i = 0; i < r.expected; ++i)
            ASSERT_TRUE(scheduler.SubmitJob(group, &MeetTheOthers, &r, nullptr));
        scheduler.WaitForGroup(group);
        EXPECT_EQ(r.arrived.load(), r.expected);
        EXPECT_EQ(r.threads.size(), size_t(r.expected)) << "batch " << batch;
    }
}

void* ThisThreadTag()
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(std::hash<std::thread::id>()(std::this_thread::get_id())));
}

void* RecordThread(void* data)
{
    MeetTheOthers(data);
    return ThisThreadTag();
}

TEST(JobScheduler, SlicesGoToTheSameThreadBatchAfterBatch)
{
    // One job a thread, each waiting for all the others: no thread can take a second job before every job
    // has started, so each runs its own slice's job: the caller the first, each worker its own, in every
    // batch. A hand-out in order gives the first jobs to whichever threads come first.
    constexpr int kWorkers = 3;
    JobScheduler scheduler(kWorkers, JobScheduler::kDefaultGroupCount);
    std::vector<void*> first;
    for (int batch = 0; batch < 4; ++batch)
    {
        Rendezvous r;
        r.expected = kWorkers + 1;
        std::vector<void*> ran(r.expected, nullptr);
        std::vector<JobInfo> jobs;
        for (int i = 0; i < r.expected; ++i)
            jobs.push_back(JobInfo{&RecordThread, &r, &ran[i]});
        const JobGroupID group = scheduler.BeginGroup(r.expected);
        ASSERT_GE(group, 0);
        ASSERT_TRUE(scheduler.SubmitJobsInSlices(group, jobs.data(), r.expected));
        scheduler.WaitForGroup(group);
        ASSERT_EQ(r.arrived.load(), r.expected);
        EXPECT_EQ(ran[0], ThisThreadTag()) << "batch " << batch;
        EXPECT_EQ(std::set<void*>(ran.begin(), ran.end()).size(), ran.size()) << "batch " << batch;
        if (batch == 0)
            first = ran;
        else
            EXPECT_EQ(ran, first) << "batch " << batch;
    }
}

TEST(JobScheduler, EveryJobOfSlicesRunsOnce)
{
    // Uneven slices (more jobs than threads, fewer jobs than threads), with and without workers; a count
    // other than the group's is refused and runs nothing.
    for (int workers : {0, 1, 5})
    {
        JobScheduler scheduler(workers, JobScheduler::kDefaultGroupCount);
        for (int count : {1, 3, 17, 1000})
        {
            std::vector<void*> results(count, nullptr);
            std::vector<JobInfo> jobs;
            for (int i = 0; i < count; ++i)
                jobs.push_back(JobInfo{&Square, reinterpret_cast<void*>(intptr_t(i)), &results[i]});
            const JobGroupID group = scheduler.BeginGroup(count);
            ASSERT_GE(group, 0);
            {
                LogCapture capture;
                EXPECT_FALSE(scheduler.SubmitJobsInSlices(group, jobs.data(), count + 1));
                EXPECT_TRUE(capture.Contains("a batch in slices must be all the jobs the group was begun with"));
            }
            ASSERT_TRUE(scheduler.SubmitJobsInSlices(group, jobs.data(), count));
            {
                LogCapture capture;
                EXPECT_FALSE(scheduler.SubmitJobsInSlices(group, jobs.data(), count));
            }
            scheduler.WaitForGroup(group);
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(results[i], reinterpret_cast<void*>(intptr_t(i) * i))
                    << workers << " workers, " << count << " jobs, job " << i;
        }
    }
}

TEST(JobScheduler, SeventeenthGroupFails)
{
    JobScheduler scheduler(2, JobScheduler::kDefaultGroupCount);
    std::vector<JobGroupID> groups;
    for (int i = 0; i < JobScheduler::kDefaultGroupCount; ++i)
        groups.push_back(scheduler.BeginGroup(1));
    for (int i = 0; i < JobScheduler::kDefaultGroupCount; ++i)
        EXPECT_EQ(groups[i], i);
    {
        LogCapture capture;
        EXPECT_EQ(scheduler.BeginGroup(1), -1);
        EXPECT_TRUE(capture.Contains("JobScheduler: too many job groups"));
    }
    for (JobGroupID group : groups)
        scheduler.WaitForGroup(group);
    // Waited-for groups are free again.
    const JobGroupID again = scheduler.BeginGroup(1);
    EXPECT_GE(again, 0);
    scheduler.WaitForGroup(again);
}

TEST(JobScheduler, BadGroupsAndSurplusJobsAreRefused)
{
    JobScheduler scheduler(2, JobScheduler::kDefaultGroupCount);
    int ran = 0;
    auto count = [](void* data) -> void* {
        ++*static_cast<int*>(data);
        return nullptr;
    };
    for (JobGroupID bad : {16, -1})
    {
        LogCapture capture;
        EXPECT_FALSE(scheduler.SubmitJob(bad, count, &ran, nullptr));
        scheduler.WaitForGroup(bad);
        EXPECT_EQ(capture.CountContaining("Invalid job group ID"), 2u) << bad;
    }
    {
        // A free group has nothing to wait for; waiting must not hang.
        LogCapture capture;
        scheduler.WaitForGroup(3);
        EXPECT_TRUE(capture.Contains("Invalid job group ID"));
    }
    const JobGroupID group = scheduler.BeginGroup(1);
    EXPECT_TRUE(scheduler.SubmitJob(group, count, &ran, nullptr));
    {
        LogCapture capture;
        EXPECT_FALSE(scheduler.SubmitJob(group, count, &ran, nullptr));
        EXPECT_TRUE(capture.Contains("more jobs submitted than the group was begun with"));
    }
    scheduler.WaitForGroup(group);
    EXPECT_EQ(ran, 1);
}

TEST(JobScheduler, GlobalSchedulerLifecycle)
{
    CreateJobScheduler();
    JobScheduler& scheduler = GetJobScheduler();
    EXPECT_EQ(scheduler.GetWorkerCount(), JobScheduler::WorkerCountForProcessors(systeminfo::GetProcessorCount()));
    EXPECT_EQ(scheduler.GetGroupCount(), 16);
    std::atomic<int> total{0};
    const JobGroupID group = scheduler.BeginGroup(64);
    for (int i = 0; i < 64; ++i)
        scheduler.SubmitJob(
            group,
            [](void* data) -> void* {
                static_cast<std::atomic<int>*>(data)->fetch_add(1);
                return nullptr;
            },
            &total, nullptr);
    scheduler.WaitForGroup(group);
    EXPECT_EQ(total.load(), 64);
    DestroyJobScheduler();
}
TEST(JobScheduler, GroupCountIsTheCallersOwn)
{
    // {asked, usable}: a count below one still leaves one group.
    const int cases[][2] = {{3, 3}, {1, 1}, {0, 1}, {-2, 1}};
    for (const auto& c : cases)
    {
        JobScheduler scheduler(1, c[0]);
        EXPECT_EQ(scheduler.GetGroupCount(), c[1]) << c[0];
        std::vector<JobGroupID> groups;
        for (int i = 0; i < c[1]; ++i)
            groups.push_back(scheduler.BeginGroup(1));
        for (JobGroupID group : groups)
            EXPECT_GE(group, 0) << c[0];
        {
            LogCapture capture;
            EXPECT_EQ(scheduler.BeginGroup(1), -1) << c[0];
            EXPECT_TRUE(capture.Contains("JobScheduler: too many job groups"));
        }
        for (JobGroupID group : groups)
            scheduler.WaitForGroup(group);
    }
}

} // namespace
