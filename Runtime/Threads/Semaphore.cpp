// The semaphore over POSIX semaphores. An interrupted wait is retried; any other failure would
// let a waiter run on without its signal, so it stops the program after logging it.
#include "Runtime/Threads/Semaphore.h"

#include <cerrno>
#include <cstdlib>
#include <string>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
void SemaphoreFailure(const char* verb, int error)
{
    ErrorString(Format("Failed to %s a semaphore (errno:%d)\n", verb, error));
    std::abort();
}
} // namespace

Semaphore::Semaphore()
{
    if (sem_init(&m_Semaphore, 0, 0) != 0)
        SemaphoreFailure("open", errno);
}

Semaphore::~Semaphore()
{
    if (sem_destroy(&m_Semaphore) != 0)
        SemaphoreFailure("close", errno);
}

void Semaphore::Signal()
{
    if (sem_post(&m_Semaphore) != 0)
        SemaphoreFailure("post to", errno);
}

void Semaphore::WaitForSignal()
{
    while (sem_wait(&m_Semaphore) != 0)
    {
        if (errno != EINTR)
            SemaphoreFailure("wait on", errno);
    }
}
