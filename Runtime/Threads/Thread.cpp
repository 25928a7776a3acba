#include "Runtime/Threads/Thread.h"

// Recorded during static initialisation, which runs on the main thread.
Thread::ThreadID Thread::mainThreadId = pthread_self();
