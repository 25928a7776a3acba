// Invokable calls (`VeltoEngine.Events`): one listener of an event, a typed action called with the event's
// arguments after they are checked, and the list of persistent and runtime calls an event runs in order.
#pragma once

#include <string>
#include <tuple>
#include <utility>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Delegate.h"
#include "Platform/Zentrix/List.h"
#include "Platform/Zentrix/String.h"
#include "Platform/Zentrix/SystemType.h"
#include "Runtime/Export/ScriptApi/Events/EventReflection.h"
#include "Runtime/Export/ScriptApi/Object.h"

namespace api
{
inline constexpr const char* kEventsNamespace = "VeltoEngine.Events";

template<class... T> using VeltoAction = zx::Callback<void(T...)>;
using ObjectArray = zx::Array<zx::Ref<zx::Object>>;

// The class of an event-family template instance, made on first use: a plain class for no type
// parameters, else an instance of the generic definition "Name`N" of the engine image.
zx::Class* MakeEventFamilyClass(const char* name, zx::Class* parent, const std::vector<zx::Class*>& arguments);

class BaseInvokableCall : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<BaseInvokableCall>&) {}
    void Ctor() {}
    // Checks only: the target first, then the function.
    void Ctor(const zx::Ref<zx::Object>& target, zx::Method* function);

    virtual void Invoke(const zx::Ref<ObjectArray>& args) = 0;
    // Whether this call's action is `method` bound to the very object `target`.
    virtual bool Find(const zx::Ref<zx::Object>& target, const void* method) = 0;

    // A static method, or a target that is not a null reference (a destroyed engine object passes).
    static bool AllowInvoke(const zx::Ref<zx::Delegate>& action);
    // Null passes; an argument that is not a T throws naming both types.
    template<class T> static void ThrowOnInvalidArg(const zx::Ref<zx::Object>& argument);

protected:
    [[noreturn]] static void ThrowWrongType(const zx::Ref<zx::Object>& argument, zx::Class* expected);
    [[noreturn]] static void ThrowInvalidSize(int32_t expected);
};

template<class T> zx::Ref<zx::Object> BoxArgument(const T& value)
{
    if constexpr (zx::IsRef<T>::value)
        return zx::Ref<zx::Object>(value.GetObject());
    else
        return zx::Box(value);
}

template<class T> T UnboxArgument(const zx::Ref<zx::Object>& argument)
{
    if constexpr (zx::IsRef<T>::value)
        return zx::Cast<std::remove_pointer_t<decltype(std::declval<T>().Get())>>(argument);
    else
        return zx::Unbox<T>(argument);
}

template<class T> void BaseInvokableCall::ThrowOnInvalidArg(const zx::Ref<zx::Object>& argument)
{
    if (argument.IsNull())
        return;
    zx::Class* expected = zx::ClassOf<T>();
    zx::Class* actual = argument.GetObject()->GetClass();
    if (expected->m_IsValueType ? actual != expected : !actual->IsSubclassOf(expected))
        ThrowWrongType(argument, expected);
}

// A listener with the event's parameter types T...
template<class... T> class InvokableCall : public BaseInvokableCall
{
public:
    using Action = VeltoAction<T...>;
    static void Describe(zx::ClassBuilder<InvokableCall>& b) { b.Field("Delegate", &InvokableCall::Delegate); }

    void Ctor(const zx::Ref<zx::Object>& target, zx::Method* method)
    {
        BaseInvokableCall::Ctor(target, method);
        Delegate = Action::Combine(Delegate, CreateDelegate<Action>(target, method, {zx::ClassOf<T>()...}));
    }
    void Ctor(const zx::Ref<Action>& action)
    {
        BaseInvokableCall::Ctor();
        Delegate = Action::Combine(Delegate, action);
    }

    void Invoke(const zx::Ref<ObjectArray>& args) override
    {
        if constexpr (sizeof...(T) == 0)
        {
            (void)args; // the parameterless call ignores its arguments
            if (AllowInvoke(Delegate))
                Delegate->Invoke();
        }
        else
        {
            if (args.IsNull())
                zx::ThrowNullReference();
            if (args->GetLength() != int32_t(sizeof...(T)))
                ThrowInvalidSize(int32_t(sizeof...(T)));
            InvokeChecked(args, std::index_sequence_for<T...>{});
        }
    }
    bool Find(const zx::Ref<zx::Object>& target, const void* method) override
    {
        return !Delegate.IsNull() && Delegate->GetTarget().GetObject() == target.GetObject() &&
               Delegate->GetMethodKey() == method;
    }
    // The event's own typed arguments, which need neither boxing nor checking.
    void InvokeWith(const T&... values)
    {
        if (AllowInvoke(Delegate))
            Delegate->Invoke(values...);
    }

    zx::Ref<Action> Delegate;

protected:
    // The checked-argument form of the object mode: the action's one parameter may be a subclass of
    // T0, since every argument passed is checked against the stored type first.
    void CtorChecked(const zx::Ref<zx::Object>& target, zx::Method* method)
    {
        BaseInvokableCall::Ctor(target, method);
        Delegate = Action::Combine(Delegate, CreateDelegate<Action>(target, method, {zx::ClassOf<T>()...}, true));
    }

private:
    template<size_t... I> void InvokeChecked(const zx::Ref<ObjectArray>& args, std::index_sequence<I...>)
    {
        ObjectArray* array = args.Get();
        (ThrowOnInvalidArg<T>(array->Data()[I]), ...);
        if (!AllowInvoke(Delegate))
            return;
        Delegate->Invoke(UnboxArgument<T>(array->Data()[I])...);
    }
};

// A one-parameter listener always called with its stored argument, whatever the event passes.
template<class T> class CachedInvokableCall : public InvokableCall<T>
{
public:
    static void Describe(zx::ClassBuilder<CachedInvokableCall>& b)
    {
        b.Field("m_Arg1", &CachedInvokableCall::m_Arg1).ReadOnly();
    }
    void Ctor(const zx::Ref<api::Object>& target, zx::Method* method, const T& argument)
    {
        m_Arg1 = ObjectArray::New(1);
        InvokableCall<T>::Ctor(zx::Ref<zx::Object>(target), method);
        m_Arg1->Data()[0] = BoxArgument(argument);
    }
    void Invoke(const zx::Ref<ObjectArray>&) override { InvokableCall<T>::Invoke(m_Arg1); }

    zx::Ref<ObjectArray> m_Arg1;

protected:
    // The object mode: `argument` is null or of the stored argument type, so the method may take that type.
    void CtorObject(const zx::Ref<api::Object>& target, zx::Method* method, const T& argument)
    {
        m_Arg1 = ObjectArray::New(1);
        InvokableCall<T>::CtorChecked(zx::Ref<zx::Object>(target), method);
        m_Arg1->Data()[0] = BoxArgument(argument);
    }
};

// The object mode's cached call: the argument stays an engine-object reference checked against the
// stored type, in place of a cached call made for that type at run time.
class ObjectCachedInvokableCall : public CachedInvokableCall<zx::Ref<api::Object>>
{
public:
    static void Describe(zx::ClassBuilder<ObjectCachedInvokableCall>&) {}
    void Ctor(const zx::Ref<api::Object>& target, zx::Method* method, const zx::Ref<api::Object>& argument)
    {
        CtorObject(target, method, argument);
    }
};

// The calls of one event: persistent ones built from its stored listeners, runtime ones added by scripts,
// and the snapshot being run.
class InvokableCallList : public zx::Object
{
public:
    using CallList = zx::List<zx::Ref<BaseInvokableCall>>;
    static void Describe(zx::ClassBuilder<InvokableCallList>& b);
    void Ctor();

    void AddPersistentInvokableCall(const zx::Ref<BaseInvokableCall>& call);
    void AddListener(const zx::Ref<BaseInvokableCall>& call);
    // Removes every runtime call whose action is `method` on `target`; persistent calls stay.
    void RemoveListener(const zx::Ref<zx::Object>& target, const void* method);
    void ClearPersistent();
    // Persistent calls in stored order, then runtime calls in the order added, over a snapshot taken
    // now: calls added or removed meanwhile take effect at the next invocation.
    void Invoke(const zx::Ref<ObjectArray>& args);
    // The same order and snapshot, running `invoke(call)` for each call.
    template<class F> void InvokeEach(F&& invoke);
    bool IsInvoking() const { return m_InvokeDepth > 0; }
    int32_t PersistentCallCount() const { return m_PersistentCalls.IsNull() ? 0 : m_PersistentCalls.Get()->Count(); }
    int32_t RuntimeCallCount() const { return m_RuntimeCalls.IsNull() ? 0 : m_RuntimeCalls.Get()->Count(); }

    zx::Ref<CallList> m_PersistentCalls;
    zx::Ref<CallList> m_RuntimeCalls;
    zx::Ref<CallList> m_ExecutingCalls;

private:
    // The snapshot for this invocation: the executing list, rebuilt only when either list changed since
    // it was made (outermost invocations), or a new list (nested ones, which must not disturb the list
    // an outer invocation is walking).
    CallList* BeginInvoke(zx::Ref<CallList>& nested);
    void DropSnapshot();

    int32_t m_InvokeDepth; // invocations running now; a nested one takes a snapshot list of its own
    // What the executing list was made from: the lists and their change counters.
    const CallList* m_SnapshotPersistent;
    const CallList* m_SnapshotRuntime;
    int32_t m_SnapshotPersistentVersion;
    int32_t m_SnapshotRuntimeVersion;
};

template<class F> void InvokableCallList::InvokeEach(F&& invoke)
{
    zx::Ref<CallList> nested;
    CallList* snapshot = BeginInvoke(nested);
    struct Finish
    {
        int32_t& depth;
        ~Finish() { --depth; }
    } finish{m_InvokeDepth};
    ++m_InvokeDepth;
    for (int32_t i = 0; i < snapshot->Count(); ++i)
        invoke((*snapshot)[i]);
}

} // namespace api

namespace zx
{
template<class... T> struct ClassOfImpl<api::InvokableCall<T...>>
{
    static Class* Get()
    {
        static Class* s_Class = FinishClass<api::InvokableCall<T...>>(
            api::MakeEventFamilyClass("InvokableCall", ClassOf<api::BaseInvokableCall>(), {ClassOf<T>()...}));
        return s_Class;
    }
};
template<class T> struct ClassOfImpl<api::CachedInvokableCall<T>>
{
    static Class* Get()
    {
        static Class* s_Class = FinishClass<api::CachedInvokableCall<T>>(
            api::MakeEventFamilyClass("CachedInvokableCall", ClassOf<api::InvokableCall<T>>(), {ClassOf<T>()}));
        return s_Class;
    }
};
} // namespace zx
