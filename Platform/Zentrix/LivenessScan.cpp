// Liveness scans for the unused-asset pass: the collector's tracing with the scan's own visit
// marks, reporting reachable objects of one class in batches; nothing is freed.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "Platform/Zentrix/Collector.h"
#include "Platform/Zentrix/ZentrixApi.h"
#include "Runtime/Utilities/LogAssert.h"

using namespace zx;

// Walks the object graph from given roots or from the statics and hands matching objects to a
// callback in batches. A scan runs as begin, then from_root or from_statics as often as needed,
// then end; one scan can be active at a time, and the collector stays paused between begin and
// end. Visit marks and queues objects, Drain traces the queued ones back into Visit, and the
// visited set lasts for the whole scan, so an object reachable from several roots is reported
// once.
struct ZentrixLivenessState
{
    Class* filter;
    size_t maximum;
    ZentrixLivenessCallback callback;
    void* userData;
    std::unordered_set<Object*> visited;
    std::vector<Object*> batch;
    std::vector<Object*> stack;
};

namespace
{
// Batch size when the caller gives no positive maximum (its candidate count may be 0).
constexpr size_t kDefaultBatch = 1024;

ZentrixLivenessState* g_ActiveScan = nullptr;

void Flush(ZentrixLivenessState& state)
{
    if (state.batch.empty())
        return;
    // The callback gets a pointer into the batch's own storage, which is cleared and refilled
    // afterwards, so it must copy what it wants to keep.
    state.callback(state.batch.data(), static_cast<int>(state.batch.size()), state.userData);
    state.batch.clear();
}

void Visit(Object* target, void* user)
{
    ZentrixLivenessState& state = *static_cast<ZentrixLivenessState*>(user);
    // The insert doubles as the visited test, which is what ends the walk on cyclic references.
    if (!target || !state.visited.insert(target).second)
        return;
    // Queued before the filter is looked at: an object of another class may still lead to matching
    // ones.
    state.stack.push_back(target);
    Class* klass = target->GetClass();
    if (klass && (!state.filter || klass->IsSubclassOf(state.filter)))
    {
        state.batch.push_back(target);
        if (state.batch.size() >= state.maximum)
            Flush(state);
    }
}

void Drain(ZentrixLivenessState& state)
{
    // An explicit stack replaces recursion, so a long chain of references cannot exhaust the
    // native stack.
    while (!state.stack.empty())
    {
        Object* o = state.stack.back();
        state.stack.pop_back();
        Collector::Trace(o, &Visit, &state);
    }
    // Delivers the last, partly filled batch before the caller's from_root or from_statics
    // returns.
    Flush(state);
}

bool IsActive(ZentrixLivenessState* state)
{
    if (state && state == g_ActiveScan)
        return true;
    ErrorString("Liveness scan state is not the active scan");
    return false;
}
} // namespace

ZentrixLivenessState* zentrix_velto_liveness_calculation_begin(ZentrixClass* klass, int maximum, ZentrixLivenessCallback callback,
                                                               void* userData)
{
    if (!callback)
    {
        ErrorString("Liveness scan needs a callback");
        return nullptr;
    }
    if (g_ActiveScan)
    {
        ErrorString("A liveness scan is already running");
        return nullptr;
    }
    const size_t batch = maximum > 0 ? static_cast<size_t>(maximum) : kDefaultBatch;
    g_ActiveScan = new ZentrixLivenessState{klass, batch, callback, userData, {}, {}, {}};
    g_ActiveScan->batch.reserve(std::min<size_t>(batch, kDefaultBatch * 64)); // a huge maximum reserves no huge block
    Collector::Pause();
    return g_ActiveScan;
}

void zentrix_velto_liveness_calculation_from_root(ZentrixObject* root, ZentrixLivenessState* state)
{
    if (!IsActive(state))
        return;
    Visit(root, state);
    Drain(*state);
}

void zentrix_velto_liveness_calculation_from_statics(ZentrixLivenessState* state)
{
    if (!IsActive(state))
        return;
    Collector::TraceStatics(&Visit, state);
    Drain(*state);
}

void zentrix_velto_liveness_calculation_end(ZentrixLivenessState* state)
{
    if (!IsActive(state))
        return;
    delete state;
    g_ActiveScan = nullptr;
    Collector::Resume();
}
