// A lock that costs one atomic operation when uncontended and sleeps on a semaphore otherwise.
#pragma once

#include <atomic>

#include "Runtime/Threads/Semaphore.h"

class SimpleLock
{
public:
    SimpleLock() = default;
    SimpleLock(const SimpleLock&) = delete;
    SimpleLock& operator=(const SimpleLock&) = delete;

    void Lock()
    {
        if (m_Count.fetch_add(1) + 1 != 1)
            m_Semaphore.WaitForSignal();
    }
    // Takes the lock only when nobody holds or waits for it.
    bool TryLock()
    {
        int expected = 0;
        return m_Count.compare_exchange_strong(expected, 1);
    }
    void Unlock()
    {
        if (m_Count.fetch_sub(1) - 1 != 0)
            m_Semaphore.Signal();
    }

    class AutoLock
    {
    public:
        explicit AutoLock(SimpleLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        SimpleLock& m_Lock;
    };

private:
    std::atomic<int> m_Count{0};
    Semaphore m_Semaphore;
};
