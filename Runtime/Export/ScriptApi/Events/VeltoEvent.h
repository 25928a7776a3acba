// Persistent events (`VeltoEngine.Events`): serializable callback lists. The stored part lists persistent
// listeners (an engine object, a method name, an argument mode and fixed arguments) set up in content;
// scripts add runtime listeners while the game runs. Invoking an event calls the persistent listeners, in
// stored order, then the runtime ones. Persistent listeners are resolved by reflection once per change of
// the stored data.
#pragma once

#include "Runtime/Export/ScriptApi/Events/InvokableCall.h"
#include "Runtime/Export/ScriptApi/SerializationCallbacks.h"

namespace api
{
enum class PersistentListenerMode : int32_t
{
    EventDefined = 0,
    Void = 1,
    Object = 2,
    Int = 3,
    Float = 4,
    String = 5,
    Bool = 6,
};

enum class VeltoEventCallState : int32_t
{
    Off = 0,
    EditorAndRuntime = 1,
    RuntimeOnly = 2,
};

class VeltoEventBase;

// The fixed arguments of one persistent listener.
class ArgumentCache : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<ArgumentCache>& b);
    zx::Ref<api::Object> veltoObjectArgument() const { return m_ObjectArgument; }
    zx::Ref<zx::String> veltoObjectArgumentAssemblyTypeName() const { return m_ObjectArgumentAssemblyTypeName; }
    int32_t intArgument() const { return m_IntArgument; }
    float floatArgument() const { return m_FloatArgument; }
    zx::Ref<zx::String> stringArgument() const { return m_StringArgument; }
    bool boolArgument() const { return m_BoolArgument; }

    zx::Ref<api::Object> m_ObjectArgument;
    zx::Ref<zx::String> m_ObjectArgumentAssemblyTypeName;
    int32_t m_IntArgument;
    float m_FloatArgument;
    zx::Ref<zx::String> m_StringArgument;
    bool m_BoolArgument;
};

// One stored listener.
class PersistentCall : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<PersistentCall>& b);
    void Ctor();

    zx::Ref<api::Object> target() const { return m_Target; }
    zx::Ref<zx::String> methodName() const { return m_MethodName; }
    PersistentListenerMode mode() const { return m_Mode; }
    zx::Ref<ArgumentCache> arguments() const { return m_Arguments; }

    // A live target and a method name.
    bool IsValid() const;
    // The call this listener makes on `owner`, or null when it cannot be made (never an error).
    zx::Ref<BaseInvokableCall> GetRuntimeCall(const zx::Ref<VeltoEventBase>& owner);
    static zx::Ref<BaseInvokableCall> GetObjectCall(const zx::Ref<api::Object>& target, zx::Method* method,
                                                   const zx::Ref<ArgumentCache>& arguments);

    zx::Ref<api::Object> m_Target;
    zx::Ref<zx::String> m_MethodName;
    PersistentListenerMode m_Mode;
    zx::Ref<ArgumentCache> m_Arguments;
    VeltoEventCallState m_CallState;
};

class PersistentCallGroup : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<PersistentCallGroup>& b);
    void Ctor();
    // Appends the call of every valid, resolvable listener to the list's persistent calls.
    void Initialize(const zx::Ref<InvokableCallList>& invokableList, const zx::Ref<VeltoEventBase>& owner);

    zx::Ref<zx::List<zx::Ref<PersistentCall>>> m_Calls;
};

class VeltoEventBase : public zx::Object, public ISerializationCallbackReceiver
{
public:
    static void Describe(zx::ClassBuilder<VeltoEventBase>& b);
    void Ctor();

    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;
    zx::Ref<zx::String> ToString() override;

    zx::Method* FindMethod(const zx::Ref<PersistentCall>& call);
    zx::Method* FindMethod(const zx::Ref<zx::String>& name, const zx::Ref<zx::Object>& listener, PersistentListenerMode mode,
                           zx::Class* argumentType);
    // The instance method (public or not) of that name taking exactly these kinds of arguments, declared
    // on the object's class or the nearest base class that has one. A primitive parameter never binds a
    // non-primitive argument or the reverse.
    static zx::Method* GetValidMethodInfo(const zx::Ref<zx::Object>& object, const zx::Ref<zx::String>& name,
                                          const std::vector<zx::Class*>& argumentTypes);

    virtual zx::Method* FindMethod_Impl(const zx::Ref<zx::String>& name, const zx::Ref<zx::Object>& target) = 0;
    virtual zx::Ref<BaseInvokableCall> GetDelegate(const zx::Ref<zx::Object>& target, zx::Method* method) = 0;

    // The runtime and persistent call lists; made when an event was created without its constructor.
    InvokableCallList* Calls();

    zx::Ref<InvokableCallList> m_Calls;
    zx::Ref<PersistentCallGroup> m_PersistentCalls;
    zx::Ref<zx::String> m_TypeName;
    bool m_CallsDirty;

protected:
    void AddCall(const zx::Ref<BaseInvokableCall>& call);
    void RemoveListener(const zx::Ref<zx::Object>& target, const void* method);
    void Invoke(const zx::Ref<ObjectArray>& args);
    void DirtyPersistentCalls();
    void RebuildPersistentCallsIfNeeded();
};

// An event with parameters T... (none to four). Every arity offers adding, removing and invoking
// listeners, following the one-parameter form.
template<class... T> class VeltoEvent : public VeltoEventBase
{
    static_assert(sizeof...(T) <= 4, "events take up to four parameters");

public:
    using Action = VeltoAction<T...>;
    static void Describe(zx::ClassBuilder<VeltoEvent>& b)
    {
        b.Serializable();
        b.Field("m_InvokeArray", &VeltoEvent::m_InvokeArray).ReadOnly();
    }
    void Ctor()
    {
        m_InvokeArray = ObjectArray::New(int32_t(sizeof...(T)));
        VeltoEventBase::Ctor();
    }

    void AddListener(const zx::Ref<Action>& action) { AddCall(GetDelegate(action)); }
    void RemoveListener(const zx::Ref<Action>& action)
    {
        VeltoEventBase::RemoveListener(action->GetTarget(), action->GetMethodKey());
    }
    zx::Method* FindMethod_Impl(const zx::Ref<zx::String>& name, const zx::Ref<zx::Object>& target) override
    {
        return GetValidMethodInfo(target, name, {zx::ClassOf<T>()...});
    }
    zx::Ref<BaseInvokableCall> GetDelegate(const zx::Ref<zx::Object>& target, zx::Method* method) override
    {
        return zx::Ref<BaseInvokableCall>(zx::New<InvokableCall<T...>>(target, method).Get());
    }
    static zx::Ref<BaseInvokableCall> GetDelegate(const zx::Ref<Action>& action)
    {
        return zx::Ref<BaseInvokableCall>(zx::New<InvokableCall<T...>>(action).Get());
    }
    // Calls of the event's own type take the arguments as they are; any other call (a stored listener with
    // its fixed argument, say) gets them boxed in the invoke array, filled once when the first such call
    // comes.
    void Invoke(T... values)
    {
        RebuildPersistentCallsIfNeeded();
        InvokableCallList* calls = Calls();
        const bool nested = calls->IsInvoking();
        zx::Class* typed = zx::ClassOf<InvokableCall<T...>>();
        zx::Ref<ObjectArray> args;
        calls->InvokeEach([&](const zx::Ref<BaseInvokableCall>& call) {
            if (!call.IsNull() && call.Get()->GetClass() == typed)
            {
                static_cast<InvokableCall<T...>*>(call.Get())->InvokeWith(values...);
                return;
            }
            if (args.IsNull())
                args = BoxedArguments(nested, values...);
            call->Invoke(args);
        });
    }

    zx::Ref<ObjectArray> m_InvokeArray;

private:
    // A nested invocation of this event from one of its listeners keeps the outer one's boxed arguments.
    zx::Ref<ObjectArray> BoxedArguments(bool nested, const T&... values)
    {
        zx::Ref<ObjectArray> args = nested ? ObjectArray::New(int32_t(sizeof...(T))) : m_InvokeArray;
        if (args.IsNull())
            args = m_InvokeArray = ObjectArray::New(int32_t(sizeof...(T)));
        int32_t index = 0;
        ((args.Get()->Data()[index++] = BoxArgument(values)), ...);
        (void)index;
        return args;
    }
};

void RegisterScriptClasses_Events();
} // namespace api

namespace zx
{
template<class... T> struct ClassOfImpl<api::VeltoEvent<T...>>
{
    static Class* Get()
    {
        static Class* s_Class = FinishClass<api::VeltoEvent<T...>>(
            api::MakeEventFamilyClass("VeltoEvent", ClassOf<api::VeltoEventBase>(), {ClassOf<T>()...}));
        return s_Class;
    }
};
} // namespace zx
