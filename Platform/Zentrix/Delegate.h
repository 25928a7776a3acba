// Delegates: multicast script objects. A binding is a target and a method; Combine appends in
// order; Remove takes out the last run of bindings equal (same target and method) to the value's.
//
//   using Handler = zx::Callback<void(int32_t)>;
//   Ref<Handler> h = Handler::Bind<&Enemy::Hit>(enemy);
//   h = Handler::Combine(h, Handler::Bind<&Log>());
//   h->Invoke(3);
#pragma once

#include <type_traits>

#include "Platform/Zentrix/Array.h"

namespace zx
{

// System.Delegate: one binding, or (m_Invocations non-null) a combined list of single bindings.
class Delegate : public Object
{
public:
    // The target of the (last) binding; null for a static function.
    Ref<Object> GetTarget() const { return m_Target; }
    // The registered method of the (last) binding when it was made from one, else null.
    Method* GetMethod() const { return m_Method; }
    // Identity of the bound function.
    const void* GetMethodKey() const { return m_Key; }
    int32_t GetInvocationCount() const;
    Ref<Delegate> GetInvocation(int32_t index) const;
    // Same target and same method (single bindings).
    bool SameBinding(const Delegate* other) const;
    bool Equals(Ref<Object> other) override;
    int32_t GetHashCode() override;

    // a's bindings then b's; null when both are null. ArgumentException for different types.
    static Ref<Delegate> Combine(const Ref<Delegate>& a, const Ref<Delegate>& b);
    // `source` without the last run of bindings equal to `value`'s; `source` itself when there is
    // no such run; null when nothing is left.
    static Ref<Delegate> Remove(const Ref<Delegate>& source, const Ref<Delegate>& value);

    Ref<Object> m_Target;
    Ref<Array<Ref<Delegate>>> m_Invocations;

protected:
    // Makes an empty delegate of `like`'s class holding `list` (two or more bindings).
    static Ref<Delegate> FromList(const Delegate* like, const Ref<Array<Ref<Delegate>>>& list);
    const void* m_Key;
    void* m_Thunk;
    Method* m_Method;
};

class MulticastDelegate : public Delegate {};

// ArgumentException: an instance method bound to a null target.
[[noreturn]] void ThrowDelegateTargetNull();

// Each delegate type is one class (made on first use), named after the script delegate type.
Class* NewDelegateClass(size_t instanceSize, RawConstructor raw);

template <class Sig> class Callback;
template <class R, class... A> class Callback<R(A...)> : public MulticastDelegate
{
public:
    using Thunk = R (*)(Object* target, A... args);

    // A member function F of the target's class, bound to `target` (ArgumentException for null).
    template <auto F, class T> static Ref<Callback> Bind(const Ref<T>& target)
    {
        if (target.IsNull())
            ThrowDelegateTargetNull();
        using Owner = typename MemberOwner<decltype(F)>::Type;
        return Make(target.GetObject(), &Key<F>, reinterpret_cast<void*>(&MemberThunk<F, Owner>));
    }
    // A static function F.
    template <auto F> static Ref<Callback> Bind() { return Make(nullptr, &Key<F>, reinterpret_cast<void*>(&StaticThunk<F>)); }
    // A registered script method (called through its invoker), bound to `target` (ignored for a
    // static method).
    static Ref<Callback> FromMethod(const Ref<Object>& target, Method* method)
    {
        if (!method->IsStatic() && target.IsNull())
            ThrowDelegateTargetNull();
        Ref<Callback> d = Make(method->IsStatic() ? nullptr : target.GetObject(), method, nullptr);
        d.Get()->m_Method = method;
        return d;
    }

    // Calls every binding in order; the result is the last one's.
    R Invoke(A... args)
    {
        if (m_Invocations.IsNull())
            return Call(this, args...);
        Array<Ref<Delegate>>* list = m_Invocations.Get();
        const int32_t n = list->GetLength();
        for (int32_t i = 0; i + 1 < n; ++i)
            Call(list->Data()[i].Get(), args...);
        return Call(list->Data()[n - 1].Get(), args...);
    }

    // Whether `d` is one binding of the static function F alone (what Bind<F>() made): invoking it calls F
    // with the arguments, so a caller that knows F may call it directly.
    template <auto F> static bool IsStaticBindingOf(const Callback* d)
    {
        return d->m_Invocations.IsNull() && d->m_Method == nullptr && d->m_Key == &Key<F> &&
               d->m_Thunk == reinterpret_cast<void*>(&StaticThunk<F>);
    }

    static Ref<Callback> Combine(const Ref<Callback>& a, const Ref<Callback>& b)
    {
        return Ref<Callback>(static_cast<Callback*>(Delegate::Combine(a, b).Get()));
    }
    static Ref<Callback> Remove(const Ref<Callback>& source, const Ref<Callback>& value)
    {
        return Ref<Callback>(static_cast<Callback*>(Delegate::Remove(source, value).Get()));
    }

private:
    template <class F> struct MemberOwner;
    template <class C, class FR, class... FA> struct MemberOwner<FR (C::*)(FA...)> { using Type = C; };
    template <class C, class FR, class... FA> struct MemberOwner<FR (C::*)(FA...) const> { using Type = C; };
    // One distinct address per bound function: the binding's identity.
    template <auto F> static constexpr char Key = 0;

    template <auto F, class C> static R MemberThunk(Object* target, A... args)
    {
        C* self;
        if constexpr (std::is_base_of_v<Object, C>)
            self = static_cast<C*>(target);
        else
            self = detail::MemoCast<C>(target);
        return (self->*F)(args...);
    }
    template <auto F> static R StaticThunk(Object*, A... args) { return F(args...); }

    static R Call(Delegate* d, A... args)
    {
        Callback* c = static_cast<Callback*>(d);
        if (c->m_Method)
            return CallMethod(c->m_Method, c->m_Target.GetObject(), args...);
        return reinterpret_cast<Thunk>(c->m_Thunk)(c->m_Target.GetObject(), args...);
    }
    // Arguments by the invokers' convention: the address of a value, the object of a reference.
    template <class V> static void* ArgumentPointer(V& value)
    {
        if constexpr (requires { value.GetObject(); })
            return value.GetObject();
        else
            return &value;
    }
    static R CallMethod(Method* method, Object* target, A... args)
    {
        void* pointers[sizeof...(A) + 1] = {ArgumentPointer(args)..., nullptr};
        Object* result = method->invoker(*method, target, pointers);
        if constexpr (std::is_void_v<R>)
            (void)result;
        else if constexpr (requires(R r) { r.GetObject(); })
            return R(As<std::remove_pointer_t<decltype(std::declval<R>().Get())>>(Ref<Object>(result)));
        else
            return Unbox<R>(Ref<Object>(result));
    }
    static Ref<Callback> Make(Object* target, const void* key, void* thunk)
    {
        Ref<Callback> d = New<Callback>();
        d.Get()->m_Target = Ref<Object>(target);
        d.Get()->m_Key = key;
        d.Get()->m_Thunk = thunk;
        return d;
    }
};


template <class Sig> struct ClassOfImpl<Callback<Sig>>
{
    static Class* Get()
    {
        static Class* s_Class = NewDelegateClass(sizeof(Callback<Sig>), &Raw);
        return s_Class;
    }
    static Object* Raw(void* memory) { return new (memory) Callback<Sig>(); }
};

} // namespace zx
