// The table of runtime initialize-and-cleanup registrations.
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Zero-initialised before any static constructor runs, so registrations find it ready.
RuntimeInitializeTable s_Registrations;
} // namespace

bool RuntimeInitializeTable::Add(RuntimeCallbackFunction initialize, RuntimeCallbackFunction cleanup, int order)
{
    // Tested before the write: with 40 entries held, the 41st is refused and the table stays as it
    // was.
    if (m_Count >= kMaxRegistrations)
    {
        ErrorString(Format("Too many runtime initialize-and-cleanup registrations (at most %d)", kMaxRegistrations));
        return false;
    }
    m_Entries[m_Count++] = Entry{order, initialize, cleanup};
    return true;
}

// Sorts in place, and the sorted order stays in m_Entries afterwards; ExecuteCleanup depends on
// it.
void RuntimeInitializeTable::ExecuteInitializations()
{
    if (m_Count == 0)
        return;
    // Stable, so equal orders keep registration order; callers still may not rely on it.
    std::stable_sort(m_Entries, m_Entries + m_Count, [](const Entry& a, const Entry& b) { return a.order < b.order; });
    // m_Count is read on each pass, so an entry added by an initialize function still runs in this
    // loop, after the sorted ones.
    for (int i = 0; i < m_Count; ++i)
        if (m_Entries[i].initialize)
            m_Entries[i].initialize();
}

void RuntimeInitializeTable::ExecuteCleanup()
{
    // Walks the order left by the sort backwards: entries initialised as 0, 5, 9 are cleaned up as
    // 9, 5, 0.
    for (int i = m_Count - 1; i >= 0; --i)
        if (m_Entries[i].cleanup)
            m_Entries[i].cleanup();
}

RegisterRuntimeInitializeAndCleanup::RegisterRuntimeInitializeAndCleanup(CallbackFunction initialize,
                                                                         CallbackFunction cleanup, int order)
{
    if (!s_Registrations.Add(initialize, cleanup, order))
        std::abort();
}

void RegisterRuntimeInitializeAndCleanup::ExecuteInitializations()
{
    s_Registrations.ExecuteInitializations();
}

void RegisterRuntimeInitializeAndCleanup::ExecuteCleanup()
{
    s_Registrations.ExecuteCleanup();
}
