// The collector: object memory with a hidden record before each object, roots, mark-and-sweep with
// finalizers, the runtime-entry gate, coroutine frames and the reference verifier.
//
// Sections: state · memory · runtime entry · collection · roots · tracing · frames · verifier
#include "Platform/Zentrix/Collector.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <unordered_set>
#include <vector>

#include "Platform/Zentrix/Array.h"
#include "Platform/Zentrix/Exception.h"
#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Utilities/LogAssert.h"

namespace zx
{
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

struct CollectorState
{
    // Heap: every object, the mark of the running collection, allocation since the last one.
    std::mutex heapMutex;
    std::unordered_set<Object*> objects;
    size_t bytesSinceCollection = 0;
    uint32_t epoch = 1;
    std::atomic<bool> sweeping{false}; // objects made by finalizers count as marked

    // Gate: threads inside the runtime, the running collection, pauses, the main thread.
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    int threadsInside = 0;
    bool collecting = false;
    std::thread::id collector;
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

thread_local int t_RuntimeDepth = 0;

ObjectRecord* RecordOf(Object* o) { return reinterpret_cast<ObjectRecord*>(o) - 1; }

// The mark stack of one collection.
struct Marker
{
    uint32_t epoch;
    std::vector<Object*> stack;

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
    std::vector<Object*> pending;
    {
        std::lock_guard<std::mutex> lock(s.heapMutex);
        for (Object* o : s.objects)
        {
            ObjectRecord* record = RecordOf(o);
            if (record->mark != marker.epoch && o->GetClass() && o->GetClass()->m_Finalizer && !(record->flags & kFinalized))
                pending.push_back(o);
        }
    }
    for (Object* o : pending)
    {
        RecordOf(o)->flags |= kFinalized;
        Marker::Visit(o, &marker);
    }
    marker.Drain();
    for (Object* o : pending)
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
    return pending.size();
}

size_t Sweep(uint32_t epoch)
{
    CollectorState& s = State();
    std::vector<Object*> dead;
    {
        std::lock_guard<std::mutex> lock(s.heapMutex);
        for (auto it = s.objects.begin(); it != s.objects.end();)
        {
            if (RecordOf(*it)->mark != epoch)
            {
                dead.push_back(*it);
                it = s.objects.erase(it);
            }
            else
                ++it;
        }
        s.bytesSinceCollection = 0;
    }
    // Every destructor runs before any memory goes, so a destructor never meets freed memory.
    for (Object* o : dead)
        if (o->GetClass())
            o->~Object();
    for (Object* o : dead)
        std::free(RecordOf(o));
    return dead.size();
}

void RunCollection()
{
    CollectorState& s = State();
    Marker marker;
    {
        std::lock_guard<std::mutex> lock(s.heapMutex);
        marker.epoch = ++s.epoch;
        marker.stack.reserve(1024);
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

void* Collector::Allocate(size_t size)
{
    RuntimeScope scope;
    void* memory = std::calloc(1, sizeof(ObjectRecord) + size);
    if (!memory)
        return nullptr;
    ObjectRecord* record = static_cast<ObjectRecord*>(memory);
    record->size = size;
    Object* object = reinterpret_cast<Object*>(record + 1);
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.heapMutex);
    record->mark = s.sweeping ? s.epoch : 0;
    s.objects.insert(object);
    s.bytesSinceCollection += size;
    return object;
}

bool Collector::IsObject(const void* p)
{
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.heapMutex);
    return s.objects.count(const_cast<Object*>(static_cast<const Object*>(p))) != 0;
}

size_t Collector::GetObjectCount()
{
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.heapMutex);
    return s.objects.size();
}

// ---- Runtime entry ------------------------------------------------------------------------------

void Collector::EnterRuntime()
{
    if (t_RuntimeDepth++ > 0)
        return;
    CollectorState& s = State();
    std::unique_lock<std::mutex> lock(s.gateMutex);
    const std::thread::id self = std::this_thread::get_id();
    ++s.waitingToEnter;
    s.gateChanged.wait(lock, [&] { return !s.collecting || s.collector == self; });
    --s.waitingToEnter;
    ++s.threadsInside;
}

void Collector::LeaveRuntime()
{
    if (--t_RuntimeDepth > 0)
        return;
    CollectorState& s = State();
    std::lock_guard<std::mutex> lock(s.gateMutex);
    --s.threadsInside;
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
        if (s.collecting)
            return false; // a finalizer asked: the running collection is enough
        if (s.pauseCount > 0)
        {
            s.requested = true;
            return false;
        }
        s.collecting = true;
        s.collector = std::this_thread::get_id();
        const int self = t_RuntimeDepth > 0 ? 1 : 0;
        s.waiting = true;
        s.gateChanged.wait(lock, [&] { return s.threadsInside - self == 0; });
        s.waiting = false;
    }
    RunCollection();
    std::lock_guard<std::mutex> lock(s.gateMutex);
    s.collecting = false;
    s.requested = false;
    s.collector = std::thread::id();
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
        std::lock_guard<std::mutex> lock(s.heapMutex);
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
    return s.collecting ? s.waitingToEnter : 0;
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
        std::lock_guard<std::mutex> lock(s.heapMutex);
        for (size_t i = 0; i < size / sizeof(uintptr_t); ++i)
        {
            Object* candidate = reinterpret_cast<Object*>(words[i]);
            if (candidate && s.objects.count(candidate))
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
    std::lock_guard<std::mutex> lock(s.heapMutex);
    size_t found = 0;
    for (Object* o : s.objects)
    {
        const Class* klass = o->GetClass();
        if (!klass || klass->IsArray() || klass == Core().string)
            continue;
        const size_t end = std::min<size_t>(klass->m_InstanceSize, RecordOf(o)->size);
        const char* base = reinterpret_cast<const char*>(o);
        for (size_t offset = kObjectHeaderSize; offset + sizeof(void*) <= end; offset += sizeof(void*))
        {
            Object* target = *reinterpret_cast<Object* const*>(base + offset);
            if (!target || !s.objects.count(target))
                continue;
            const std::vector<uint32_t>& refs = klass->m_ReferenceOffsets;
            if (std::find(refs.begin(), refs.end(), uint32_t(offset)) != refs.end())
                continue;
            ErrorString(Format("Unregistered reference to a script object in '%s' at offset %u", klass->FullName().c_str(),
                               unsigned(offset)));
            ++found;
        }
    }
    return found;
}

} // namespace zx
