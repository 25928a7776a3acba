// A counting semaphore, starting at 0.
#pragma once

#include <semaphore.h>

class Semaphore
{
public:
    Semaphore();
    ~Semaphore();
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Wakes one waiter, or counts one for the next wait.
    void Signal();
    // Blocks until signalled.
    void WaitForSignal();

private:
    sem_t m_Semaphore;
};
