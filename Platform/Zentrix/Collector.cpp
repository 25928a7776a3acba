// The collector: object memory with a hidden record before each object, roots, mark-and-sweep with
// finalizers, the runtime-entry gate, coroutine frames and the reference verifier.
//
// Small objects live in size-class pages: 64 KiB blocks of equal slots, each slot a record and
// its object, so allocation pops a free slot and the sweep walks the pages in address order.
// Larger objects get blocks of their own, listed in a set. The gate keeps one flag per thread,
// so an outermost entry is a store and a load unless a collection is under way.
//
// Sections: state · memory · runtime entry · collection · roots · tracing · frames · verifier
#include "Platform/Zentrix/Collector.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_set>
#include <vector>

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Utilities/LogAssert.h"

namespace zx
{
namespace detail
{
thread_local constinit int t_RuntimeDepth = 0;
thread_local constinit std::atomic<int>* t_GateFlag = nullptr;
constinit std::atomic<bool> g_Collecting{false};
constinit bool g_AsymmetricFences = false;
}
using detail::g_Collecting;
using detail::t_RuntimeDepth;

namespace
{
// ---- State --------------------------------------------------------------------------------------

// Lives right before every object; keeps objects 16-byte aligned.
struct alignas(16) ObjectRecord
{
    uint32_t mark;
    uint32_t flags;
    uint64_t size;
};
static_assert(sizeof(ObjectRecord) == 16);
constexpr uint32_t kFinalized = 1;
constexpr uint32_t kLive = 2; // a page slot that holds an object (free slots have it clear)

// ---- Size-class pages ---------------------------------------------------------------------------

constexpr size_t kPageSize = size_t(64) << 10;
constexpr size_t kPageHeader = 64;
constexpr size_t kClassStep = 16;
constexpr size_t kMaxSmallObject = 1024 - sizeof(ObjectRecord); // slots up to 1 KiB
constexpr size_t kClassCount = (kMaxSmallObject + sizeof(ObjectRecord)) / kClassStep + 1;

struct alignas(64) Page
{
    uint32_t slotSize;
    uint32_t slotCount;
    uint32_t carved; // slots handed out at least once, from the front
    Page* nextInClass;
};
static_assert(sizeof(Page) <= kPageHeader);

size_t ClassOf(size_t size) { return (size + sizeof(ObjectRecord) + kClassStep - 1) / kClassStep; }
char* SlotsOf(Page* page) { return reinterpret_cast<char*>(page) + kPageHeader; }

// A free slot keeps the next free slot in its object area.
struct FreeSlot
{
    FreeSlot* next;
};

struct SizeClass
{
    FreeSlot* free = nullptr;
    Page* pages = nullptr;   // every page of the class
    Page* carving = nullptr; // the page whose tail is not yet handed out
};

// Allocation since the last collection that makes a safepoint collect on its own.
constexpr size_t kCollectAfterBytes = size_t(32) << 20;

constexpr uint32_t kHandleIndexBits = 24;
constexpr uint32_t kHandleIndexMask = (1u << kHandleIndexBits) - 1;

struct HandleSlot
{
    Object* target = nullptr;
    uint8_t generation = 1;
    bool used = false;
};

// One per thread that has entered the runtime; kept for reuse once the thread ends.
struct alignas(64) GateSlot
{
    std::atomic<int> inside{0};
    std::atomic<bool> taken{true};
    GateSlot* next = nullptr;
};

// The heap's lock. Allocation and release hold it for a few instructions, and the long holds
// (a collection's walks) happen while no other thread runs script code, so it is nearly never
// waited for: an atomic flag costs less than a mutex then, and a waiter yields.
class HeapLock
{
public:
    void lock()
    {
        while (m_Held.exchange(true, std::memory_order_acquire))
            while (m_Held.load(std::memory_order_relaxed))
                std::this_thread::yield();
    }
    void unlock() { m_Held.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_Held{false};
};

struct CollectorState
{
    // Heap: small objects in pages by size class, large ones in a set; the mark of the running
    // collection; allocation since the last one.
    HeapLock heapMutex;
    SizeClass classes[kClassCount];
    std::unordered_set<uintptr_t> pages;
    std::unordered_set<Object*> largeObjects;
    size_t objectCount = 0;
    size_t bytesSinceCollection = 0;
    uint32_t epoch = 1;
    std::atomic<bool> sweeping{false}; // objects made by finalizers count as marked
    // Kept between collections so that collecting does not shrink and regrow the system heap.
    std::vector<Object*> markStack;
    std::vector<Object*> scratch;
    std::vector<Object*> dead;

    // Gate: a flag per thread inside the runtime, the running collection, pauses, the main thread.
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    std::atomic<GateSlot*> gateSlots{nullptr};
    int pauseCount = 0;
    bool requested = false;
    bool mainSet = false;
    std::thread::id mainThread;
    std::atomic<bool> waiting{false};
    int waitingToEnter = 0;
    std::atomic<size_t> collections{0};

    // Roots.
    std::mutex rootMutex;
    std::vector<HandleSlot> handles;
    std::vector<uint32_t> freeHandles;
    std::vector<Object* const*> globals;
    RootBase* roots = nullptr;

    // Coroutine frames: start → size; frames executing now.
    std::mutex frameMutex;
    std::map<uintptr_t, size_t> frames;
    std::vector<const void*> runningFrames;

    size_t lastFreed = 0;
    size_t lastFinalized = 0;
};

CollectorState& State()
{
    static CollectorState* s_State = new CollectorState(); // lives for the process, like the heap
    return *s_State;
}

thread_local constinit GateSlot* t_GateSlot = nullptr;
thread_local constinit bool t_Collecting = false; // this thread runs the collection

ObjectRecord* RecordOf(Object* o) { return reinterpret_cast<ObjectRecord*>(o) - 1; }

// ---- Heap ----------------------------------------------------------------------------------------

// The record of the object starting at `p` when it is a live small object; under the heap mutex.
ObjectRecord* SmallRecord(CollectorState& s, const void* p)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(p);
    const uintptr_t base = address & ~(kPageSize - 1);
    if (s.pages.find(base) == s.pages.end())
        return nullptr;
    Page* page = reinterpret_cast<Page*>(base);
    const uintptr_t first = base + kPageHeader + sizeof(ObjectRecord);
    if (address < first || (address - first) % page->slotSize != 0 || (address - first) / page->slotSize >= page->carved)
        return nullptr;
    ObjectRecord* record = reinterpret_cast<ObjectRecord*>(address) - 1;
    return (record->flags & kLive) ? record : nullptr;
}

bool IsObjectLocked(CollectorState& s, const void* p)
{
    if (!p)
        return false;
    if (SmallRecord(s, p))
        return true;
    return !s.largeObjects.empty() && s.largeObjects.count(const_cast<Object*>(static_cast<const Object*>(p))) != 0;
}

// Calls visit(object) for every live object, pages first in class order, then large objects.
template <typename Visit>
void ForEachObject(CollectorState& s, Visit&& visit)
{
    for (SizeClass& c : s.classes)
        for (Page* page = c.pages; page; page = page->nextInClass)
        {
            char* slot = SlotsOf(page);
            for (uint32_t i = 0; i < page->carved; ++i, slot += page->slotSize)
            {
                ObjectRecord* record = reinterpret_cast<ObjectRecord*>(slot);
                if (record->flags & kLive)
                    visit(reinterpret_cast<Object*>(record + 1));
            }
        }
    for (Object* o : s.largeObjects)
        visit(o);
}

// A slot of the class, under the heap mutex; null when no page can be had.
ObjectRecord* TakeSlot(CollectorState& s, size_t classIndex)
{
    SizeClass& c = s.classes[classIndex];
    if (FreeSlot* slot = c.free)
    {
        c.free = slot->next;
        return reinterpret_cast<ObjectRecord*>(slot) - 1;
    }
    Page* page = c.carving;
    if (!page || page->carved == page->slotCount)
    {
        void* memory = std::aligned_alloc(kPageSize, kPageSize);
        if (!memory)
            return nullptr;
        try
        {
            s.pages.insert(reinterpret_cast<uintptr_t>(memory));
        }
        catch (const std::bad_alloc&)
        {
            std::free(memory);
            return nullptr;
        }
        page = static_cast<Page*>(memory);
        page->slotSize = static_cast<uint32_t>(classIndex * kClassStep);
        page->slotCount = static_cast<uint32_t>((kPageSize - kPageHeader) / page->slotSize);
        page->carved = 0;
        page->nextInClass = c.pages;
        c.pages = page;
        c.carving = page;
    }
    return reinterpret_cast<ObjectRecord*>(SlotsOf(page) + size_t(page->carved++) * page->slotSize);
}

void ReleaseSlot(CollectorState& s, ObjectRecord* record)
{
    record->flags = 0;
    const uintptr_t base = reinterpret_cast<uintptr_t>(record) & ~(kPageSize - 1);
    const Page* page = reinterpret_cast<const Page*>(base);
    SizeClass& c = s.classes[page->slotSize / kClassStep];
    FreeSlot* slot = reinterpret_cast<FreeSlot*>(record + 1);
    slot->next = c.free;
    c.free = slot;
}

// ---- Gate fences ---------------------------------------------------------------------------------

// An entering thread publishes its flag and then reads the collection state; the collector does
// the opposite. Where the system offers process-wide barriers, the entering side needs only a
// compiler barrier and the collector forces the ordering on every thread at once; otherwise both
// sides use full fences. Sanitizer builds always use full fences.
bool UseAsymmetricFences()
{
#if defined(VELTO_SANITIZER_BUILD) || !defined(__NR_membarrier)
    return false;
#else
    static const bool s_Registered = [] {
        const long commands = syscall(__NR_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
        if (commands < 0 || !(commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED))
            return false;
        return syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    }();
    return s_Registered;
#endif
}

// Set during static initialisation, before any other thread runs.
const bool g_FencesChosen = (detail::g_AsymmetricFences = UseAsymmetricFences());


// Publishes a running collection; every thread that then publishes its flag sees it.
void PublishCollecting()
{
#ifdef VELTO_TSAN
    g_Collecting.store(true, std::memory_order_seq_cst);
#else
    g_Collecting.store(true, std::memory_order_relaxed);
#if defined(__NR_membarrier)
    if (detail::g_AsymmetricFences && syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0)
        return;
#endif
    std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
}

// Whether any thread other than the caller is inside the runtime; under the gate mutex.
bool OthersInside(CollectorState& s)
{
    for (GateSlot* slot = s.gateSlots.load(std::memory_order_acquire); slot; slot = slot->next)
        if (slot != t_GateSlot && slot->inside.load(std::memory_order_seq_cst) != 0)
            return true;
    return false;
}

// Gives the slot back when its thread ends.
struct GateSlotOwner
{
    bool armed = false;
    ~GateSlotOwner()
    {
        if (t_GateSlot)
            t_GateSlot->taken.store(false, std::memory_order_release);
        t_GateSlot = nullptr;
        detail::t_GateFlag = nullptr;
    }
};
thread_local GateSlotOwner t_GateSlotOwner;

GateSlot* AcquireGateSlot(CollectorState& s)
{
    t_GateSlotOwner.armed = true; // first use registers the owner's destructor for this thread
    std::lock_guard<std::mutex> lock(s.gateMutex);
    for (GateSlot* slot = s.gateSlots.load(std::memory_order_relaxed); slot; slot = slot->next)
    {
        bool expected = false;
        if (slot->taken.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
        {
            detail::t_GateFlag = &slot->inside;
            return t_GateSlot = slot;
        }
    }
    GateSlot* slot = new GateSlot();
    slot->next = s.gateSlots.load(std::memory_order_relaxed);
    s.gateSlots.store(slot, std::memory_order_release);
    detail::t_GateFlag = &slot->inside;
    return t_GateSlot = slot;
}

// The mark stack of one collection.
struct Marker
{
    uint32_t epoch;
    std::vector<Object*>& stack;

    static void Visit(Object* target, void* user)
    {
        Marker* m = static_cast<Marker*>(user);
        if (!target)
            return;
        ObjectRecord* record = RecordOf(target);
        if (record->mark == m->epoch)
            return;
        record->mark = m->epoch;
        m->stack.push_back(target);
    }
    void Drain()
    {
        while (!stack.empty())
        {
            Object* o = stack.back();
            stack.pop_back();
            Collector::Trace(o, &Visit, this);
        }
    }
};

// Finds the unreachable objects whose class has a finalizer that has not run, keeps them and what
// they reach alive for this collection, then runs their finalizers.
size_t Finalize(Marker& marker)
{
    CollectorState& s = State();
    std::vector<Object*>& pending = s.scratch;
    pending.clear();
    {
        std::lock_guard<HeapLock> lock(s.heapMutex);
        ForEachObject(s, [&](Object* o) {
            ObjectRecord* record = RecordOf(o);
            if (record->mark != marker.epoch && o->GetClass() && o->GetClass()->m_Finalizer && !(record->flags & kFinalized))
                pending.push_back(o);
        });
    }
    for (Object* o : pending)
    {
        RecordOf(o)->flags |= kFinalized;
        Marker::Visit(o, &marker);
    }
    marker.Drain();
    // A finalizer may collect (the request is refused) or allocate, but never reaches this list.
    const std::vector<Object*> run(pending.begin(), pending.end());
    pending.clear();
    for (Object* o : run)
    {
        try
        {
            o->GetClass()->m_Finalizer(o);
        }
        catch (const ScriptException& e)
        {
            ErrorString("Exception in the finalizer of '" + o->GetClass()->FullName() + "': " + e.Message());
        }
        catch (const std::exception& e)
        {
            ErrorString("Exception in the finalizer of '" + o->GetClass()->FullName() + "': " + e.what());
        }
    }
    return run.size();
}

size_t Sweep(uint32_t epoch)
{
    CollectorState& s = State();
    std::vector<Object*>& dead = s.dead;
    dead.clear();
    {
        std::lock_guard<HeapLock> lock(s.heapMutex);
        ForEachObject(s, [&](Object* o) {
            if (RecordOf(o)->mark != epoch)
                dead.push_back(o);
        });
        for (Object* o : dead)
            RecordOf(o)->flags &= ~kLive; // no longer an object for IsObject and the walks
        s.bytesSinceCollection = 0;
    }
    // Every destructor runs before any memory goes, so a destructor never meets freed memory.
    for (Object* o : dead)
        if (o->GetClass())
            o->~Object();
    std::lock_guard<HeapLock> lock(s.heapMutex);
    for (Object* o : dead)
    {
        ObjectRecord* record = RecordOf(o);
        if (record->size <= kMaxSmallObject)
            ReleaseSlot(s, record);
        else
        {
            s.largeObjects.erase(o);
            std::free(record);
        }
    }
    s.objectCount -= dead.size();
    const size_t freed = dead.size();
    dead.clear();
    return freed;
}

void RunCollection()
{
    CollectorState& s = State();
    Marker marker{0, s.markStack};
    {
        std::lock_guard<HeapLock> lock(s.heapMutex);
        marker.epoch = ++s.epoch;
        marker.stack.clear();
    }
    s.sweeping = true;
    Collector::TraceRoots(&Marker::Visit, &marker);
    marker.Drain();
    s.lastFinalized = Finalize(marker);
    s.lastFreed = Sweep(marker.epoch);
    s.sweeping = false;
    ++s.collections;
}
} // namespace

// ---- Memory -------------------------------------------------------------------------------------

namespace
{
thread_local uint64_t t_Allocations = 0;
}

uint64_t Collector::GetThreadAllocationCount() { return t_Allocations; }

void* Collector::Allocate(size_t size)
{
    ++t_Allocations;
    RuntimeScope scope;
    CollectorState& s = State();
    ObjectRecord* record;
    if (size <= kMaxSmallObject)
    {
        {
            std::lock_guard<HeapLock> lock(s.heapMutex);
            record = TakeSlot(s, ClassOf(size));
            if (!record)
                return nullptr;
            record->mark = s.sweeping ? s.epoch : 0;
            record->flags = kLive;
            record->size = size;
            ++s.objectCount;
            s.bytesSinceCollection += size;
        }
        std::memset(record + 1, 0, size);
        return record + 1;
    }
    record = static_cast<ObjectRecord*>(std::calloc(1, sizeof(ObjectRecord) + size));
    if (!record)
        return nullptr;
    record->size = size;
    record->flags = kLive;
    Object* object = reinterpret_cast<Object*>(record + 1);
    std::lock_guard<HeapLock> lock(s.heapMutex);
    try
    {
        s.largeObjects.insert(object);
    }
    catch (const std::bad_alloc&)
    {
        std::free(record);
        return nullptr;
    }
    record->mark = s.sweeping ? s.epoch : 0;
    ++s.objectCount;
    s.bytesSinceCollection += size;
    return object;
}

bool Collector::IsObject(const void* p)
{
    CollectorState& s = State();
    std::lock_guard<HeapLock> lock(s.heapMutex);
    return IsObjectLocked(s, p);
}

size_t Collector::GetObjectCount()
{
    CollectorState& s = State();
    std::lock_guard<HeapLock> lock(s.heapMutex);
    return s.objectCount;
}

// ---- Runtime entry ------------------------------------------------------------------------------

void Collector::EnterOutermost()
{
    GateSlot* slot = t_GateSlot ? t_GateSlot : AcquireGateSlot(State());
    for (;;)
    {
        if (!detail::PublishGateFlag(&slot->inside, 1) || t_Collecting)
            return;
        // A collection runs: step back out and wait for its end.
        slot->inside.store(0, std::memory_order_release);
        CollectorState& s = State();
        std::unique_lock<std::mutex> lock(s.gateMutex);
        s.gateChanged.notify_all(); // the collector may have seen this thread's flag
        ++s.waitingToEnter;
        s.gateChanged.wait(lock, [&] { return !g_Collecting.load(std::memory_order_relaxed); });
        --s.waitingToEnter;
    }
}

void Collector::LeaveOutermost()
{
    // The flag is already clear: a waiting collector needs a wake-up.
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.gateMutex);
    s.gateChanged.notify_all();
}

// ---- Collection ---------------------------------------------------------------------------------

void Collector::SetMainThread(bool replace)
{
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.gateMutex);
    if (s.mainSet && !replace)
        return;
    s.mainSet = true;
    s.mainThread = std::this_thread::get_id();
}

bool Collector::IsMainThread()
{
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.gateMutex);
    return !s.mainSet || s.mainThread == std::this_thread::get_id();
}

bool Collector::Collect()
{
    CollectorState& s = State();
    if (!IsMainThread())
    {
        RequestCollection();
        return false;
    }
    {
        std::unique_lock<std::mutex> lock(s.gateMutex);
        if (g_Collecting.load(std::memory_order_relaxed))
            return false; // a finalizer asked: the running collection is enough
        if (s.pauseCount > 0)
        {
            s.requested = true;
            return false;
        }
        t_Collecting = true;
        PublishCollecting();
        s.waiting = true;
        s.gateChanged.wait(lock, [&] { return !OthersInside(s); });
        s.waiting = false;
    }
    RunCollection();
    std::lock_guard<std::mutex> lock(s.gateMutex);
    g_Collecting.store(false, std::memory_order_release);
    t_Collecting = false;
    s.requested = false;
    s.gateChanged.notify_all();
    return true;
}

void Collector::RequestCollection()
{
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.gateMutex);
    s.requested = true;
}

void Collector::Safepoint()
{
    if (!IsMainThread())
        return;
    CollectorState& s = State();
    bool due;
    {
        std::lock_guard<std::mutex> lock(s.gateMutex);
        due = s.requested;
    }
    {
        std::lock_guard<HeapLock> lock(s.heapMutex);
        due = due || s.bytesSinceCollection >= kCollectAfterBytes;
    }
    if (due)
        Collect();
}

size_t Collector::GetLastFreedCount() { return State().lastFreed; }
size_t Collector::GetLastFinalizedCount() { return State().lastFinalized; }

void Collector::Pause()
{
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.gateMutex);
    ++s.pauseCount;
}

void Collector::Resume()
{
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.gateMutex);
    if (s.pauseCount > 0)
        --s.pauseCount;
}

bool Collector::IsWaitingForThreads() { return State().waiting; }

int Collector::GetThreadsWaitingToEnter()
{
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.gateMutex);
    return g_Collecting.load(std::memory_order_relaxed) ? s.waitingToEnter : 0;
}

size_t Collector::GetCollectionCount() { return State().collections; }

// ---- Roots --------------------------------------------------------------------------------------

uint32_t Collector::NewHandle(Object* object)
{
    if (!object)
        return 0;
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.rootMutex);
    uint32_t index;
    if (!s.freeHandles.empty())
    {
        index = s.freeHandles.back();
        s.freeHandles.pop_back();
    }
    else
    {
        if (s.handles.size() >= kHandleIndexMask)
        {
            ErrorString("Too many GC handles");
            return 0;
        }
        index = static_cast<uint32_t>(s.handles.size());
        s.handles.emplace_back();
    }
    HandleSlot& slot = s.handles[index];
    slot.target = object;
    slot.used = true;
    return (uint32_t(slot.generation) << kHandleIndexBits) | (index + 1);
}

namespace
{
// The slot a handle names, or null when it is 0, freed or was never made.
HandleSlot* FindHandle(CollectorState& s, uint32_t handle)
{
    const uint32_t index = (handle & kHandleIndexMask);
    if (index == 0 || index > s.handles.size())
        return nullptr;
    HandleSlot& slot = s.handles[index - 1];
    if (!slot.used || slot.generation != (handle >> kHandleIndexBits))
        return nullptr;
    return &slot;
}
} // namespace

Object* Collector::GetHandleTarget(uint32_t handle)
{
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.rootMutex);
    HandleSlot* slot = FindHandle(s, handle);
    return slot ? slot->target : nullptr;
}

void Collector::FreeHandle(uint32_t handle)
{
    if (handle == 0)
        return;
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.rootMutex);
    HandleSlot* slot = FindHandle(s, handle);
    if (!slot)
    {
        ErrorString(Format("GC handle %u is not valid (freed twice or never made)", handle));
        return;
    }
    slot->target = nullptr;
    slot->used = false;
    // Generation 0 never names a handle, so a handle value is never 0.
    slot->generation = slot->generation == 255 ? 1 : uint8_t(slot->generation + 1);
    s.freeHandles.push_back((handle & kHandleIndexMask) - 1);
}

void Collector::AddGlobalRoot(Object* const* slot)
{
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.rootMutex);
    s.globals.push_back(slot);
}

RootBase::RootBase(Object* object) : m_Object(object), m_Previous(nullptr)
{
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.rootMutex);
    m_Next = s.roots;
    if (m_Next)
        m_Next->m_Previous = this;
    s.roots = this;
}

RootBase::~RootBase()
{
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.rootMutex);
    if (m_Previous)
        m_Previous->m_Next = m_Next;
    else
        s.roots = m_Next;
    if (m_Next)
        m_Next->m_Previous = m_Previous;
}

// ---- Tracing ------------------------------------------------------------------------------------

void Collector::TraceRoots(ReferenceVisit visit, void* user)
{
    CollectorState& s = State();
    std::vector<Object*> found;
    {
        std::lock_guard<std::mutex> lock(s.rootMutex);
        for (const HandleSlot& slot : s.handles)
            if (slot.used)
                found.push_back(slot.target);
        for (Object* const* slot : s.globals)
            found.push_back(*slot);
        for (RootBase* r = s.roots; r; r = r->m_Next)
            found.push_back(r->m_Object);
    }
    for (Object* o : found)
        visit(o, user);
    TraceStatics(visit, user);
    for (Class* klass : CopyAllClasses())
        visit(klass->m_TypeObject, user);
    std::vector<const void*> running;
    {
        std::lock_guard<std::mutex> lock(s.frameMutex);
        running = s.runningFrames;
    }
    for (const void* frame : running)
        ScanFrame(frame, visit, user);
}

void Collector::Trace(Object* object, ReferenceVisit visit, void* user)
{
    Class* klass = object->GetClass();
    if (!klass)
        return; // made but not yet constructed
    char* base = reinterpret_cast<char*>(object);
    if (klass->IsArray())
    {
        ArrayBase* array = static_cast<ArrayBase*>(object);
        const Class* element = klass->m_ElementClass;
        char* elements = static_cast<char*>(array->Elements());
        const int32_t length = array->GetLength();
        if (element->IsReferenceType())
        {
            Object** refs = reinterpret_cast<Object**>(elements);
            for (int32_t i = 0; i < length; ++i)
                visit(refs[i], user);
        }
        else if (!element->m_ReferenceOffsets.empty())
            for (int32_t i = 0; i < length; ++i)
                for (uint32_t offset : element->m_ReferenceOffsets)
                    visit(*reinterpret_cast<Object**>(elements + size_t(i) * element->m_ValueSize + offset - kObjectHeaderSize), user);
    }
    else
        for (uint32_t offset : klass->m_ReferenceOffsets)
            visit(*reinterpret_cast<Object**>(base + offset), user);
    if (klass->m_ExtraReferences)
        klass->m_ExtraReferences(object, visit, user);
}

void Collector::TraceStatics(ReferenceVisit visit, void* user)
{
    for (const Field* field : CopyStaticReferences())
    {
        char* address = static_cast<char*>(field->staticAddress);
        if (!address || !field->type || !field->type->klass)
            continue;
        const Class* klass = field->type->klass;
        if (klass->IsReferenceType())
            visit(*reinterpret_cast<Object**>(address), user);
        else
            for (uint32_t offset : klass->m_ReferenceOffsets)
                visit(*reinterpret_cast<Object**>(address + offset - kObjectHeaderSize), user);
    }
}

// ---- Coroutine frames ---------------------------------------------------------------------------

void* Collector::AllocateFrame(size_t size)
{
    ++t_Allocations;
    // Zero-filled, so the conservative scan never reads bytes the frame has not written.
    void* frame = std::calloc(1, size);
    if (!frame)
        throw std::bad_alloc();
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.frameMutex);
    s.frames[reinterpret_cast<uintptr_t>(frame)] = size;
    return frame;
}

void Collector::FreeFrame(void* frame)
{
    CollectorState& s = State();
    {
        std::lock_guard<std::mutex> lock(s.frameMutex);
        s.frames.erase(reinterpret_cast<uintptr_t>(frame));
    }
    std::free(frame);
}

void Collector::ScanFrame(const void* address, ReferenceVisit visit, void* user)
{
    CollectorState& s = State();
    uintptr_t start = 0;
    size_t size = 0;
    {
        std::lock_guard<std::mutex> lock(s.frameMutex);
        auto it = s.frames.upper_bound(reinterpret_cast<uintptr_t>(address));
        if (it == s.frames.begin())
            return;
        --it;
        if (reinterpret_cast<uintptr_t>(address) >= it->first + it->second)
            return;
        start = it->first;
        size = it->second;
    }
    // The frame's layout is the compiler's: every aligned word that names an object counts.
    const uintptr_t* words = reinterpret_cast<const uintptr_t*>(start);
    std::vector<Object*> found;
    {
        std::lock_guard<HeapLock> lock(s.heapMutex);
        for (size_t i = 0; i < size / sizeof(uintptr_t); ++i)
        {
            Object* candidate = reinterpret_cast<Object*>(words[i]);
            if (IsObjectLocked(s, candidate))
                found.push_back(candidate);
        }
    }
    for (Object* o : found)
        visit(o, user);
}

void Collector::EnterFrame(const void* address)
{
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.frameMutex);
    s.runningFrames.push_back(address);
}

void Collector::LeaveFrame(const void* address)
{
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.frameMutex);
    auto it = std::find(s.runningFrames.rbegin(), s.runningFrames.rend(), address);
    if (it != s.runningFrames.rend())
        s.runningFrames.erase(std::next(it).base());
}

// ---- Verifier -----------------------------------------------------------------------------------

size_t Collector::VerifyReferences()
{
    CollectorState& s = State();
    std::lock_guard<HeapLock> lock(s.heapMutex);
    size_t found = 0;
    ForEachObject(s, [&](Object* o) {
        const Class* klass = o->GetClass();
        if (!klass || klass->IsArray() || klass == Core().string)
            return;
        const size_t end = std::min<size_t>(klass->m_InstanceSize, RecordOf(o)->size);
        const char* base = reinterpret_cast<const char*>(o);
        for (size_t offset = kObjectHeaderSize; offset + sizeof(void*) <= end; offset += sizeof(void*))
        {
            Object* target = *reinterpret_cast<Object* const*>(base + offset);
            if (!IsObjectLocked(s, target))
                continue;
            const std::vector<uint32_t>& refs = klass->m_ReferenceOffsets;
            if (std::find(refs.begin(), refs.end(), uint32_t(offset)) != refs.end())
                continue;
            ErrorString(Format("Unregistered reference to a script object in '%s' at offset %u", klass->FullName().c_str(),
                               unsigned(offset)));
            ++found;
        }
    });
    return found;
}

} // namespace zx
