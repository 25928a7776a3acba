// Engine threads over POSIX threads.
#include "Runtime/Threads/Thread.h"

#include <sched.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/ThreadHelper.h"
#include "Runtime/Utilities/LogAssert.h"

// Recorded during static initialisation, which runs on the main thread.
Thread::ThreadID Thread::mainThreadId = pthread_self();

namespace
{
// The engine thread running on this thread. A new thread cannot read its own handle safely: the
// creator stores it only once pthread_create returns.
thread_local const Thread* t_CurrentThread = nullptr;
} // namespace

void PlatformThread::Create(Thread* thread, size_t stackSize, int processor)
{
    // Set before pthread_create, because the new thread reads it in Enter and may get there before
    // this call returns.
    m_Processor = processor;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize)
        pthread_attr_setstacksize(&attributes, stackSize);
    const int error = pthread_create(&m_Thread, &attributes, &Thread::RunThreadWrapper, thread);
    pthread_attr_destroy(&attributes);
    // Join and UpdatePriority do nothing while this is false, and Run reads it to learn that the
    // start failed.
    m_HasThread = error == 0;
    if (!m_HasThread)
    {
        m_Thread = pthread_t();
        ErrorString(Format("Could not create thread '%s' (error %d)", thread->m_Name ? thread->m_Name : "", error));
        return;
    }
    // The priority the thread starts with becomes the reference point for the normal and
    // below-normal levels in UpdatePriority.
    int policy;
    sched_param param;
    if (pthread_getschedparam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;
}

void PlatformThread::Enter(const Thread* thread)
{
    ThreadHelper::SetThreadProcessor(thread, m_Processor);
}

void PlatformThread::Exit(const Thread* /*thread*/, void* /*result*/) {}

void PlatformThread::Join(const Thread* thread)
{
    // Compares against the thread-local pointer, not the handle, which the creator may not have
    // stored yet. A thread waiting for its own end would never get there.
    if (t_CurrentThread == thread)
    {
        ErrorString(Format("***Thread '%s' tried to join itself!***", thread->m_Name ? thread->m_Name : ""));
        return;
    }
    if (m_HasThread)
    {
        const int error = pthread_join(m_Thread, nullptr);
        if (error)
            ErrorString(Format("Error joining threads: %d", error));
    }
    // A POSIX thread may be joined only once, so forgetting the handle turns a second Join into a
    // no-op.
    m_HasThread = false;
    m_Thread = pthread_t();
}

void PlatformThread::UpdatePriority(const Thread* thread) const
{
    if (!m_HasThread)
        return;
    int policy;
    sched_param param;
    if (pthread_getschedparam(m_Thread, &policy, &param) != 0)
    {
        ErrorString("pthread_getschedparam(m_Thread, &policy, &param)");
        return;
    }
    const int minimum = sched_get_priority_min(policy);
    const int maximum = sched_get_priority_max(policy);
    int target;
    switch (thread->m_Priority)
    {
        case kHighPriority: target = maximum; break;
        case kNormalPriority: target = m_DefaultPriority; break;
        // Halfway between the policy's minimum and the starting priority: with minimum 1 and
        // default 51 this gives 1 + 50 / 2 = 26. Under Linux's default policy both limits are 0,
        // so each level gives 0 and nothing is changed below.
        case kBelowNormalPriority: target = minimum + (m_DefaultPriority - minimum) / 2; break;
        default: target = minimum; break;
    }
    if (target == param.sched_priority)
        return;
    param.sched_priority = target;
    if (pthread_setschedparam(m_Thread, policy, &param) != 0)
        ErrorString("pthread_setschedparam(m_Thread, policy, &param)");
}

void Thread::Run(EntryFunction entry, void* userData, size_t stackSize, int processor)
{
    m_QuitRequested.store(false, std::memory_order_relaxed);
    m_EntryPoint = entry;
    m_UserData = userData;
    // Set before the thread exists: the wrapper clears it when the entry returns, and setting it
    // after Create could overwrite that and leave a finished thread marked as running.
    m_Running.store(true, std::memory_order_release);
    m_Thread.Create(this, stackSize, processor);
    if (!m_Thread.HasThread())
    {
        m_Running.store(false, std::memory_order_release);
        return;
    }
    // The level outlasts a run, so a Thread run again gets its earlier level applied to the new
    // POSIX thread.
    if (m_Priority != kNormalPriority)
        m_Thread.UpdatePriority(this);
}

// The quit request is only a flag. An entry function that doesn't poll IsQuitSignaled keeps the
// caller blocked here until it returns by itself.
void Thread::WaitForExit(bool signalQuit)
{
    if (IsRunning() && signalQuit)
        SignalQuit();
    // Called even when the entry has already returned, since a finished thread still holds its
    // resources until joined.
    m_Thread.Join(this);
    m_Running.store(false, std::memory_order_release);
}

void Thread::SetPriority(ThreadPriority priority)
{
    // A request made while the thread isn't running is dropped, not kept for the next Run.
    if (!IsRunning() || m_Priority == priority)
        return;
    m_Priority = priority;
    m_Thread.UpdatePriority(this);
}

void Thread::Sleep(float seconds)
{
    ThreadHelper::Sleep(seconds);
}

void* Thread::RunThreadWrapper(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    // Must precede the entry function, so that a Join made from inside it is recognised as a
    // self-join.
    t_CurrentThread = thread;
    GetMemoryManager().ThreadInitialize(0);
    thread->m_Thread.Enter(thread);
    ThreadHelper::SetThreadName(thread);
    void* result = thread->m_EntryPoint(thread->m_UserData);
    // Published before the memory goes, so a joiner that sees it cleared sees the entry's writes.
    thread->m_Running.store(false, std::memory_order_seq_cst);
    GetMemoryManager().ThreadCleanup();
    thread->m_Thread.Exit(thread, result);
    return result;
}
