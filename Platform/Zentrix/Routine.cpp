// Coroutine iterators: stepping, errors, frame ownership and the iterator's script class.
#include "Platform/Zentrix/Routine.h"

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Collector.h"

namespace zx
{

// Ties a C++ coroutine frame to a script iterator that owns it. Calling the coroutine only creates
// and links the two; each MoveNext resumes the frame, which stores the yielded value in the
// iterator or an escaped exception in the promise. The frame is destroyed at its end, by Dispose
// or with the iterator, whichever comes first. The collector sees a suspended frame through
// TraceFrame and a running one through RunningFrame.
Routine RoutinePromise::get_return_object()
{
    Ref<RoutineIterator> iterator = New<RoutineIterator>();
    iterator.Get()->m_Frame = std::coroutine_handle<RoutinePromise>::from_promise(*this);
    m_Iterator = iterator.Get();
    return Routine(iterator);
}

void* RoutinePromise::operator new(size_t size) { return Collector::AllocateFrame(size); }
void RoutinePromise::operator delete(void* frame, size_t) noexcept { Collector::FreeFrame(frame); }

RoutineIterator::~RoutineIterator()
{
    if (m_Frame)
        m_Frame.destroy();
}

namespace
{
// Keeps a running frame a root of its own, also when its body throws.
class RunningFrame
{
public:
    explicit RunningFrame(const void* frame) : m_Frame(frame) { Collector::EnterFrame(frame); }
    ~RunningFrame() { Collector::LeaveFrame(m_Frame); }

private:
    const void* m_Frame;
};
} // namespace

bool RoutineIterator::MoveNext()
{
    if (IsFinished())
        return false;
    if (m_Running)
        Throw<InvalidOperationException>("The routine is already running.");
    std::exception_ptr error;
    {
        RunningFrame running(m_Frame.address());
        m_Running = true;
        m_Frame.resume();
        m_Running = false;
        // The promise lives inside the frame, so the error is taken out before the frame is
        // destroyed. The block also closes first, so LeaveFrame still gets a live frame.
        error = std::exchange(m_Frame.promise().m_Error, nullptr);
    }
    if (m_Frame.done())
    {
        // A finished routine keeps no frame: its locals go now rather than at the next collection.
        m_Frame.destroy();
        m_Frame = nullptr;
    }
    // Rethrown last, when the iterator is already finished: the next MoveNext returns false.
    if (error)
        std::rethrow_exception(error);
    return !IsFinished();
}

void RoutineIterator::Reset() { Throw<NotSupportedException>(); }

void RoutineIterator::Dispose()
{
    // A body disposing its own iterator would destroy the frame it is executing in.
    if (m_Running)
        Throw<InvalidOperationException>("The routine is already running.");
    if (m_Frame)
    {
        m_Frame.destroy();
        m_Frame = nullptr;
    }
}

void RoutineIterator::TraceFrame(Object* self, void (*visit)(Object* target, void* user), void* user)
{
    RoutineIterator* iterator = static_cast<RoutineIterator*>(self);
    if (iterator->m_Frame)
        Collector::ScanFrame(iterator->m_Frame.address(), visit, user);
}

void RoutineIterator::Register()
{
    Class* klass = RegisterClass<RoutineIterator, Object>(kCorlibName, "System.Runtime.CompilerServices", "Routine");
    ClassBuilder<RoutineIterator> b(klass, 0);
    b.Field("m_Current", &RoutineIterator::m_Current);
    b.Implements<IEnumerator>();
    b.Implements<IDisposable>();
    b.Method<&RoutineIterator::MoveNext>("MoveNext").Virtual();
    b.Method<&RoutineIterator::GetCurrent>("get_Current").Virtual();
    b.Method<&RoutineIterator::Reset>("Reset").Virtual();
    b.Method<&RoutineIterator::Dispose>("Dispose").Virtual();
    // Locals in the frame are not registered fields, so this hook has to report them.
    klass->m_ExtraReferences = &TraceFrame;
}

} // namespace zx
