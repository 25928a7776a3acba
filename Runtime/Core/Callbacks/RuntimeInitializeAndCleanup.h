// Process-wide singletons are created by registered initialize functions at runtime
// initialisation, not by static constructors, and destroyed by their cleanup functions in reverse.
#pragma once

typedef void (*RuntimeCallbackFunction)();

// A fixed table of registrations in static storage: it needs no allocation, so modules can fill
// it during static construction, before the memory manager exists.
class RuntimeInitializeTable
{
public:
    static constexpr int kMaxRegistrations = 40;

    // Appends an entry; a full table rejects it with a logged error and answers false.
    bool Add(RuntimeCallbackFunction initialize, RuntimeCallbackFunction cleanup, int order);
    // Sorts by ascending order and calls every non-null initialize function.
    void ExecuteInitializations();
    // Calls every non-null cleanup function from the last entry to the first.
    void ExecuteCleanup();
    int GetCount() const { return m_Count; }

private:
    struct Entry
    {
        int order;
        RuntimeCallbackFunction initialize;
        RuntimeCallbackFunction cleanup;
    };
    Entry m_Entries[kMaxRegistrations] = {};
    int m_Count = 0;
};

class RegisterRuntimeInitializeAndCleanup
{
public:
    typedef RuntimeCallbackFunction CallbackFunction;

    // Used only as the constructor of one static object per module. A registration past the
    // table's room stops the program: a singleton that never initialises must not go unnoticed.
    RegisterRuntimeInitializeAndCleanup(CallbackFunction initialize, CallbackFunction cleanup, int order = 0);

    // Called once by runtime initialisation and once by runtime cleanup.
    static void ExecuteInitializations();
    static void ExecuteCleanup();
};
