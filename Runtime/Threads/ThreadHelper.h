// Small thread services: sleeping, and the processor and name requests that this platform ignores.
#pragma once

#include <ctime>

class Thread;

struct ThreadHelper
{
    // Whole seconds rounded down (single precision) and the remainder's whole microseconds in ns.
    static timespec SleepDuration(float seconds);
    static void Sleep(float seconds);
    static void SetThreadProcessor(const Thread* thread, int processor);
    static void SetThreadName(const Thread* thread);
};
