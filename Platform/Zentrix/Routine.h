// Coroutines as script iterators: a member function returning `zx::Routine` and using `co_yield`
// runs nothing when called; each MoveNext runs it to the next `co_yield` and sets Current.
//
//   zx::Routine Blink(int32_t times) { for (int32_t i = 0; i < times; ++i) co_yield zx::Box(i); }
#pragma once

#include <coroutine>
#include <exception>
#include <type_traits>

#include "Platform/Zentrix/Collections.h"

namespace zx
{
struct RoutinePromise;
class Routine;

// The iterator object a coroutine returns; it owns the coroutine frame, which is traced while the
// iterator is reachable and freed with it.
class RoutineIterator : public Object, public IEnumerator, public IDisposable
{
public:
    ~RoutineIterator() override;
    // Runs to the next co_yield (true) or to the end (false); an exception of the body comes out.
    bool MoveNext() override;
    Ref<Object> GetCurrent() override { return m_Current; }
    // Script iterators cannot restart: NotSupportedException.
    void Reset() override;
    // Ends the routine now and frees its frame.
    void Dispose() override;
    bool IsFinished() const { return !m_Frame || m_Frame.done(); }

    static void Register();

    Ref<Object> m_Current;

private:
    friend struct RoutinePromise;
    static void TraceFrame(Object* self, void (*visit)(Object* target, void* user), void* user);
    std::coroutine_handle<RoutinePromise> m_Frame;
    bool m_Running;
};

struct RoutinePromise
{
    RoutineIterator* m_Iterator = nullptr;
    std::exception_ptr m_Error;

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(Ref<Object> value) noexcept
    {
        m_Iterator->m_Current = value;
        return {};
    }
    template <class U> std::suspend_always yield_value(const Ref<U>& value) noexcept { return yield_value(Ref<Object>(value.GetObject())); }
    std::suspend_always yield_value(std::nullptr_t) noexcept { return yield_value(Ref<Object>()); }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { m_Error = std::current_exception(); }

    // Frames come from the collector, which scans them for references.
    static void* operator new(size_t size);
    static void operator delete(void* frame, size_t size) noexcept;
};

// What a coroutine method returns: a reference to its iterator.
class Routine : public Ref<RoutineIterator>
{
public:
    using promise_type = RoutinePromise;
    using Ref<RoutineIterator>::Ref;
    Routine(const Ref<RoutineIterator>& r) : Ref<RoutineIterator>(r) {}
};

template <> struct ClassOfImpl<Routine>
{
    static Class* Get() { return ClassOf<RoutineIterator>(); }
};

} // namespace zx
