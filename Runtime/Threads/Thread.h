// Engine threads: an entry function with a name, a priority and a quit request; each thread sets
// up its memory on entry and tears it down on exit. Also the identity of the main thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <pthread.h>

enum ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4,
};

class Thread;

// The POSIX side of a thread.
class PlatformThread
{
public:
    void Create(Thread* thread, size_t stackSize, int processor);
    void Enter(const Thread* thread);
    void Exit(const Thread* thread, void* result);
    void Join(const Thread* thread);
    void UpdatePriority(const Thread* thread) const;
    bool HasThread() const { return m_HasThread; }
    pthread_t GetHandle() const { return m_Thread; }

private:
    pthread_t m_Thread{};
    bool m_HasThread = false;
    int m_DefaultPriority = 0;
    int m_Processor = -1;
};

class Thread
{
public:
    typedef pthread_t ThreadID;
    typedef void* (*EntryFunction)(void* userData);

    // The thread that ran static initialisation.
    static ThreadID mainThreadId;

    Thread() = default;
    // Does not join: the owner calls WaitForExit first.
    ~Thread() = default;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the entry function on a new thread; stack size 0 is the platform default.
    void Run(EntryFunction entry, void* userData, size_t stackSize = 0, int processor = -1);
    // Optionally asks the thread to quit, then joins it.
    void WaitForExit(bool signalQuit = true);
    bool IsRunning() const { return m_Running.load(std::memory_order_acquire); }
    // Polled by an entry function to end its loop.
    bool IsQuitSignaled() const { return m_QuitRequested.load(std::memory_order_acquire); }
    void SignalQuit() { m_QuitRequested.store(true, std::memory_order_release); }

    // Applies to a running thread only, and only when it differs.
    void SetPriority(ThreadPriority priority);
    ThreadPriority GetPriority() const { return m_Priority; }
    // The name is kept by reference.
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }

    static void Sleep(float seconds);
    static ThreadID GetCurrentThreadID() { return pthread_self(); }
    static bool CurrentThreadIsMainThread() { return pthread_equal(pthread_self(), mainThreadId) != 0; }
    static bool EqualsCurrentThreadID(ThreadID id) { return pthread_equal(pthread_self(), id) != 0; }

    // The body of every engine thread.
    static void* RunThreadWrapper(void* thread);

private:
    friend class PlatformThread;

    PlatformThread m_Thread;
    void* m_UserData = nullptr;
    EntryFunction m_EntryPoint = nullptr;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_QuitRequested{false};
    ThreadPriority m_Priority = kNormalPriority;
    const char* m_Name = nullptr;
};

inline bool CurrentThreadIsMainThread() { return Thread::CurrentThreadIsMainThread(); }
