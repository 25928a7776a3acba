// Engine threads: identity of the main thread (the one that ran static initialisation).
#pragma once

#include <pthread.h>

class Thread
{
public:
    typedef pthread_t ThreadID;

    static ThreadID mainThreadId;

    static ThreadID GetCurrentThreadID() { return pthread_self(); }
    static bool CurrentThreadIsMainThread() { return pthread_equal(pthread_self(), mainThreadId) != 0; }
    static bool EqualsCurrentThreadID(ThreadID id) { return pthread_equal(pthread_self(), id) != 0; }
};

inline bool CurrentThreadIsMainThread() { return Thread::CurrentThreadIsMainThread(); }
