// The collector: script object memory, roots (GC handles, statics, RAII roots, coroutine frames),
// a precise non-moving mark-and-sweep run at safepoints, finalizers, and the runtime-entry gate
// that keeps other threads out of the runtime while a collection runs.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "Platform/Zentrix/Object.h"

namespace zx
{

namespace detail
{
// Depth of the calling thread's runtime scopes; only the outermost pair reaches the gate.
extern thread_local constinit int t_RuntimeDepth;
// The calling thread's inside flag, which the collector reads (null until its first entry).
extern thread_local constinit std::atomic<int>* t_GateFlag;
// Set while a collection runs or waits for threads to leave.
extern constinit std::atomic<bool> g_Collecting;
// Whether the collector forces ordering on all threads at once (then entering needs no fence).
extern constinit bool g_AsymmetricFences;

// Publishes the calling thread's flag, then tells whether a collection runs. The flag's store and
// the collector's store of g_Collecting must not both pass the other side's load.
inline bool PublishGateFlag(std::atomic<int>* flag, int inside)
{
#ifdef VELTO_TSAN
    // The thread sanitizer does not model fences: sequentially consistent accesses instead.
    flag->store(inside, std::memory_order_seq_cst);
    return g_Collecting.load(std::memory_order_seq_cst);
#else
    flag->store(inside, inside ? std::memory_order_relaxed : std::memory_order_release);
    if (g_AsymmetricFences)
        std::atomic_signal_fence(std::memory_order_seq_cst);
    else
        std::atomic_thread_fence(std::memory_order_seq_cst);
    return g_Collecting.load(std::memory_order_acquire);
#endif
}
} // namespace detail

// Receives one reference found while tracing.
typedef void (*ReferenceVisit)(Object* target, void* user);

class Collector
{
public:
    // ---- Memory ----
    // Zero-filled, listed memory for one object of `size` bytes; enters the runtime for the call.
    static void* Allocate(size_t size);
    // Whether `p` is the start of a live script object.
    static bool IsObject(const void* p);
    static size_t GetObjectCount();
    // Script allocations (objects, strings, arrays, boxes, coroutine frames) the calling thread has
    // made so far: the difference over a stretch of code counts what it allocated.
    static uint64_t GetThreadAllocationCount();

    // ---- Collection ----
    // A full collection now. Only the main thread collects, and not while a liveness scan pauses
    // the collector: then the request is kept for the next safepoint and false is returned.
    static bool Collect();
    // Asks for a collection at the next safepoint.
    static void RequestCollection();
    // The end of a player-loop frame: collects when asked to, or when enough was allocated since
    // the last collection.
    static void Safepoint();
    // The calling thread becomes the main thread (the first thread to start the runtime).
    static void SetMainThread(bool replace);
    static bool IsMainThread();
    // Objects freed and finalizers run by the last collection.
    static size_t GetLastFreedCount();
    static size_t GetLastFinalizedCount();
    // Stops and restarts the collector (liveness scans); pauses nest.
    static void Pause();
    static void Resume();
    // True while a collection waits for other threads to leave the runtime.
    static bool IsWaitingForThreads();
    // Threads waiting to enter the runtime until the running collection ends.
    static int GetThreadsWaitingToEnter();
    // Collections completed so far.
    static size_t GetCollectionCount();

    // ---- Runtime entry (see RuntimeScope) ----
    // The outermost entry publishes the thread's flag and goes on unless a collection runs;
    // the outermost exit clears it and wakes the collector only when one waits.
    static void EnterRuntime()
    {
        if (detail::t_RuntimeDepth++ != 0)
            return;
        if (std::atomic<int>* flag = detail::t_GateFlag)
            if (!detail::PublishGateFlag(flag, 1))
                return;
        EnterOutermost();
    }
    static void LeaveRuntime()
    {
        if (--detail::t_RuntimeDepth != 0)
            return;
        if (detail::PublishGateFlag(detail::t_GateFlag, 0))
            LeaveOutermost();
    }

    // ---- Roots ----
    // Strong handles: 0 for a null object; the target stays alive and in place until freed.
    static uint32_t NewHandle(Object* object);
    // The target, or null for 0, a freed or an unknown handle.
    static Object* GetHandleTarget(uint32_t handle);
    static void FreeHandle(uint32_t handle);
    // A native global that holds an object for the life of the process.
    static void AddGlobalRoot(Object* const* slot);

    // ---- Tracing ----
    // Reports every root: handles, native globals, RAII roots, statics, type objects, running frames.
    static void TraceRoots(ReferenceVisit visit, void* user);
    // Reports every reference `object` holds: registered fields, array elements, native storage.
    static void Trace(Object* object, ReferenceVisit visit, void* user);
    // Reports every object the registered static fields hold.
    static void TraceStatics(ReferenceVisit visit, void* user);

    // ---- Coroutine frames ----
    static void* AllocateFrame(size_t size);
    static void FreeFrame(void* frame);
    // Reports every word of the frame holding `address` that is the start of a live object.
    static void ScanFrame(const void* address, ReferenceVisit visit, void* user);
    // A frame that is executing is a root of its own (its owner may be reachable only from it).
    static void EnterFrame(const void* address);
    static void LeaveFrame(const void* address);

    // ---- Debugging ----
    // Logs every pointer-sized member of a live object that points to a script object but is not
    // a registered reference; returns how many were found.
    static size_t VerifyReferences();

private:
    static void EnterOutermost();
    static void LeaveOutermost();
};

// Marks the calling thread as running script code: a collection waits until every other thread
// has left its scopes, and a thread entering one waits while a collection runs. Scopes nest.
class RuntimeScope
{
public:
    RuntimeScope() { Collector::EnterRuntime(); }
    ~RuntimeScope() { Collector::LeaveRuntime(); }
    RuntimeScope(const RuntimeScope&) = delete;
    RuntimeScope& operator=(const RuntimeScope&) = delete;
};

// A root for a native local or member: the object it holds survives collections.
class RootBase
{
public:
    RootBase(const RootBase&) = delete;
    RootBase& operator=(const RootBase&) = delete;

protected:
    explicit RootBase(Object* object);
    ~RootBase();
    Object* m_Object;

private:
    friend class Collector;
    RootBase* m_Previous;
    RootBase* m_Next;
};

template <class T> class Root : public RootBase
{
public:
    Root() : RootBase(nullptr) {}
    Root(const Ref<T>& r) : RootBase(r.GetObject()) {}
    Root& operator=(const Ref<T>& r)
    {
        m_Object = r.GetObject();
        return *this;
    }
    Ref<T> Get() const
    {
        if constexpr (std::is_base_of_v<Object, T>)
            return Ref<T>(static_cast<T*>(m_Object));
        else
            return Ref<T>(detail::MemoCastOrNull<T>(m_Object));
    }
    operator Ref<T>() const { return Get(); }
    T* operator->() const { return Get().operator->(); }
};

} // namespace zx
