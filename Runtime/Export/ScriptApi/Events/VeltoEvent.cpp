// Persistent events: stored listeners, their resolution by reflection, the call lists and registration.
//
// Sections: classes of the family · invokable calls · call list · stored listeners · events · registration
#include "Runtime/Export/ScriptApi/Events/VeltoEvent.h"

#include "Platform/Zentrix/Runtime.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"
#include "Runtime/Export/ScriptApi/ScriptUtilities.h"

namespace api
{
// ---- Classes of the family ----

zx::Class* MakeEventFamilyClass(const char* name, zx::Class* parent, const std::vector<zx::Class*>& arguments)
{
    zx::Image* image = zx::GetImage(zx::kEngineImageName);
    // No type arguments gives a plain class under the bare name, with no definition behind it.
    if (arguments.empty())
        return zx::NewClass(image, kEventsNamespace, name, parent);
    // The count of type arguments is part of the name: one gives "InvokableCall`1", two give
    // "InvokableCall`2", so each count has its own definition.
    const std::string definitionName = std::string(name) + "`" + std::to_string(arguments.size());
    zx::Class* definition = image->FindClass(kEventsNamespace, definitionName);
    // A definition the image already has is reused. A new one takes the parent of whichever
    // instance comes first, while the instance made below gets its own parent.
    if (!definition)
    {
        definition = zx::NewClass(image, kEventsNamespace, definitionName, parent);
        definition->m_IsGenericDefinition = true;
    }
    return zx::NewGenericInstance(definition, arguments, parent);
}

// ---- Invokable calls ----

void BaseInvokableCall::Ctor(const zx::Ref<zx::Object>& target, zx::Method* function)
{
    // Calls made from a ready action go through the parameterless Ctor and skip these checks, so a
    // listener without a target is possible there but not here.
    if (target.IsNull())
        zx::ThrowArgumentNull("target");
    if (!function)
        zx::ThrowArgumentNull("function");
}

// False makes the callers skip the listener silently instead of throwing. The action itself must
// not be null.
bool BaseInvokableCall::AllowInvoke(const zx::Ref<zx::Delegate>& action)
{
    zx::Method* method = action->GetMethod();
    // A native binding without a target is a static function.
    const bool isStatic = method ? method->IsStatic() : action->GetTarget().IsNull();
    // A static method passes with or without a target; an instance method whose target is null
    // does not.
    return isStatic || !action->GetTarget().IsNull();
}

// The argument must not be null, as its type goes into the message. ThrowOnInvalidArg returns
// early on null, so it never gets here with one.
void BaseInvokableCall::ThrowWrongType(const zx::Ref<zx::Object>& argument, zx::Class* expected)
{
    zx::Ref<ObjectArray> values = ObjectArray::New(2);
    values->Data()[0] = argument->GetType();
    values->Data()[1] = zx::Ref<zx::Object>(zx::SystemType::For(expected));
    zx::Ref<zx::String> message =
        VeltoString::Format(zx::Str("Passed argument 'args[0]' is of the wrong type. Type:{0} Expected:{1}"), values);
    zx::Ref<zx::ArgumentException> exception = zx::New<zx::ArgumentException>();
    exception->_message = message;
    zx::Throw(exception);
}

// Thrown before any single argument is looked at. Three arguments passed to a two-parameter call
// end in "Expected size is 2".
void BaseInvokableCall::ThrowInvalidSize(int32_t expected)
{
    zx::Throw<zx::ArgumentException>("Passed argument 'args' is invalid size. Expected size is " + std::to_string(expected));
}

// ---- Call list ----

void InvokableCallList::Describe(zx::ClassBuilder<InvokableCallList>& b)
{
    b.Field("m_PersistentCalls", &InvokableCallList::m_PersistentCalls).ReadOnly();
    b.Field("m_RuntimeCalls", &InvokableCallList::m_RuntimeCalls).ReadOnly();
    b.Field("m_ExecutingCalls", &InvokableCallList::m_ExecutingCalls).ReadOnly();
}

void InvokableCallList::Ctor()
{
    m_PersistentCalls = zx::New<CallList>();
    m_RuntimeCalls = zx::New<CallList>();
    m_ExecutingCalls = zx::New<CallList>();
}

// No snapshot has to be dropped here: adding moves the list's change counter, and the next
// outermost BeginInvoke rebuilds because of it.
void InvokableCallList::AddPersistentInvokableCall(const zx::Ref<BaseInvokableCall>& call)
{
    m_PersistentCalls->Add(call);
}

// Duplicates are kept: a call added twice runs twice, and one RemoveListener for its target and
// method takes out both.
void InvokableCallList::AddListener(const zx::Ref<BaseInvokableCall>& call)
{
    m_RuntimeCalls->Add(call);
}

void InvokableCallList::RemoveListener(const zx::Ref<zx::Object>& target, const void* method)
{
    CallList& calls = *m_RuntimeCalls;
    // Going from the end keeps the indexes still to be visited valid. With matches at 1 and 2,
    // removing 2 first leaves 1 in place.
    for (int32_t i = calls.Count() - 1; i >= 0; --i)
        if (!calls[i].IsNull() && calls[i]->Find(target, method))
            calls.RemoveAt(i);
    DropSnapshot();
}

// Runtime listeners are untouched. The persistent calls stay away until something initializes the
// list again from the stored listeners.
void InvokableCallList::ClearPersistent()
{
    m_PersistentCalls->Clear();
    DropSnapshot();
}

// Removed calls are not kept alive by the executing list until the next invocation; while one runs,
// the list it walks stays as it is.
void InvokableCallList::DropSnapshot()
{
    // At a depth above zero, InvokeEach is walking a list by index up to its Count, and clearing
    // the executing list would end the outer loop early.
    if (m_InvokeDepth == 0 && !m_ExecutingCalls.IsNull())
    {
        m_ExecutingCalls->Clear();
        // Forgetting the sources forces a rebuild. A RemoveListener that matched nothing leaves
        // both counters unchanged, and without this line the emptied list would pass for current
        // and no listener would run.
        m_SnapshotPersistent = m_SnapshotRuntime = nullptr;
    }
}

// Must be called before the depth is raised: InvokeEach increments it only afterwards, so zero
// here means the outermost invocation.
InvokableCallList::CallList* InvokableCallList::BeginInvoke(zx::Ref<CallList>& nested)
{
    // An invocation from inside a listener neither sees nor cuts short the outer one's calls.
    if (m_InvokeDepth > 0)
    {
        // The caller's reference owns this list and keeps it alive for the whole loop; the
        // returned pointer is only borrowed from it.
        nested = zx::New<CallList>();
        nested->AddRange(m_PersistentCalls);
        nested->AddRange(m_RuntimeCalls);
        return nested.Get();
    }
    if (m_ExecutingCalls.IsNull())
        m_ExecutingCalls = zx::New<CallList>();
    const CallList* persistent = m_PersistentCalls.Get();
    const CallList* runtime = m_RuntimeCalls.Get();
    // Both identity and counter are compared, since a list may be replaced as well as changed. The
    // saved pointers are only compared, never followed. Repeated invocations with no change in
    // between reuse the executing list without copying; one added listener is enough to rebuild
    // it.
    if (persistent != m_SnapshotPersistent || runtime != m_SnapshotRuntime ||
        (persistent && persistent->_version != m_SnapshotPersistentVersion) ||
        (runtime && runtime->_version != m_SnapshotRuntimeVersion))
    {
        m_ExecutingCalls->Clear();
        // The order of these two copies is the calling order: persistent calls first, then runtime
        // ones.
        m_ExecutingCalls->AddRange(m_PersistentCalls);
        m_ExecutingCalls->AddRange(m_RuntimeCalls);
        m_SnapshotPersistent = persistent;
        m_SnapshotRuntime = runtime;
        m_SnapshotPersistentVersion = persistent->_version;
        m_SnapshotRuntimeVersion = runtime->_version;
    }
    return m_ExecutingCalls.Get();
}

void InvokableCallList::Invoke(const zx::Ref<ObjectArray>& args)
{
    // All calls receive the same argument array. Nothing is caught between them, so a listener
    // that throws keeps the later ones from running.
    InvokeEach([&](const zx::Ref<BaseInvokableCall>& call) { call->Invoke(args); });
}

// ---- Stored listeners ----

void ArgumentCache::Describe(zx::ClassBuilder<ArgumentCache>& b)
{
    // The listener's mode decides which one of these arguments is read; the others may hold values
    // that have no effect.
    b.Serializable();
    b.Field("m_ObjectArgument", &ArgumentCache::m_ObjectArgument).SerializeField().FormerlySerializedAs("objectArgument");
    b.Field("m_ObjectArgumentAssemblyTypeName", &ArgumentCache::m_ObjectArgumentAssemblyTypeName)
        .SerializeField()
        .FormerlySerializedAs("objectArgumentAssemblyTypeName");
    b.Field("m_IntArgument", &ArgumentCache::m_IntArgument).SerializeField().FormerlySerializedAs("intArgument");
    b.Field("m_FloatArgument", &ArgumentCache::m_FloatArgument).SerializeField().FormerlySerializedAs("floatArgument");
    b.Field("m_StringArgument", &ArgumentCache::m_StringArgument).SerializeField().FormerlySerializedAs("stringArgument");
    b.Field("m_BoolArgument", &ArgumentCache::m_BoolArgument).SerializeField();
}

void PersistentCall::Describe(zx::ClassBuilder<PersistentCall>& b)
{
    b.Serializable();
    b.Field("m_Target", &PersistentCall::m_Target).SerializeField().FormerlySerializedAs("instance");
    b.Field("m_MethodName", &PersistentCall::m_MethodName).SerializeField().FormerlySerializedAs("methodName");
    b.Field("m_Mode", &PersistentCall::m_Mode).SerializeField().FormerlySerializedAs("mode");
    b.Field("m_Arguments", &PersistentCall::m_Arguments).SerializeField().FormerlySerializedAs("arguments");
    b.Field("m_CallState", &PersistentCall::m_CallState)
        .SerializeField()
        .FormerlySerializedAs("m_Enabled")
        .FormerlySerializedAs("enabled");
}

// Target and method name are not set here, so a new listener fails IsValid and is skipped until
// both are filled in.
void PersistentCall::Ctor()
{
    m_Mode = PersistentListenerMode::EventDefined;
    m_Arguments = zx::New<ArgumentCache>();
    m_CallState = VeltoEventCallState::RuntimeOnly;
}

// Only tells that there is something to look up. Whether the method exists is found out by
// GetRuntimeCall, which returns null if it does not.
bool PersistentCall::IsValid() const
{
    return bool(m_Target) && !m_MethodName.IsNull() && m_MethodName->GetLength() > 0;
}

namespace
{
// The stored argument type of the object mode; the engine Object type when none or none found.
zx::Class* ObjectArgumentType(const zx::Ref<ArgumentCache>& arguments)
{
    zx::Ref<zx::String> name = arguments.IsNull() ? zx::Ref<zx::String>() : arguments->veltoObjectArgumentAssemblyTypeName();
    // A name that no longer resolves falls through to the engine Object type. A method taking a
    // narrower class is then not found, because Object cannot be assigned to its parameter.
    if (!name.IsNull() && name->GetLength() > 0)
        if (zx::Class* klass = FindClassByAssemblyQualifiedName(zx::ToUtf8(name)))
            return klass;
    return zx::ClassOf<api::Object>();
}

template<class C, class A>
zx::Ref<BaseInvokableCall> NewCachedCall(const zx::Ref<api::Object>& target, zx::Method* method, const A& argument)
{
    return zx::Ref<BaseInvokableCall>(zx::New<C>(target, method, argument).Get());
}
} // namespace

// Null means there is nothing to run, and PersistentCallGroup::Initialize leaves such a listener
// out.
zx::Ref<BaseInvokableCall> PersistentCall::GetRuntimeCall(const zx::Ref<VeltoEventBase>& owner)
{
    // Tested first so that a listener that is off costs no method lookup. The other two call
    // states are treated alike here.
    if (m_CallState == VeltoEventCallState::Off || owner.IsNull())
        return nullptr;
    // The lookup uses the same mode as the switch below, so the method found has the parameters
    // that the chosen kind of call passes.
    zx::Method* method = owner->FindMethod(zx::Ref<PersistentCall>(this));
    if (!method)
        return nullptr;
    // A listener stored without arguments reads as the default ones.
    zx::Ref<ArgumentCache> arguments = m_Arguments.IsNull() ? zx::New<ArgumentCache>() : m_Arguments;
    switch (m_Mode)
    {
        case PersistentListenerMode::EventDefined:
            // The parameter types are the event's own, so the owner has to make the call.
            return owner->GetDelegate(zx::Ref<zx::Object>(m_Target), method);
        case PersistentListenerMode::Void:
            return zx::Ref<BaseInvokableCall>(zx::New<InvokableCall<>>(zx::Ref<zx::Object>(m_Target), method).Get());
        case PersistentListenerMode::Object:
            return GetObjectCall(m_Target, method, arguments);
        case PersistentListenerMode::Int:
            // The argument is boxed into the call now. A later change to the stored value is not
            // seen until the persistent calls are rebuilt.
            return NewCachedCall<CachedInvokableCall<int32_t>>(m_Target, method, arguments->intArgument());
        case PersistentListenerMode::Float:
            return NewCachedCall<CachedInvokableCall<float>>(m_Target, method, arguments->floatArgument());
        case PersistentListenerMode::String:
            return NewCachedCall<CachedInvokableCall<zx::Ref<zx::String>>>(m_Target, method, arguments->stringArgument());
        case PersistentListenerMode::Bool:
            return NewCachedCall<CachedInvokableCall<bool>>(m_Target, method, arguments->boolArgument());
        default:
            return nullptr;
    }
}

zx::Ref<BaseInvokableCall> PersistentCall::GetObjectCall(const zx::Ref<api::Object>& target, zx::Method* method,
                                                        const zx::Ref<ArgumentCache>& arguments)
{
    // The same resolution that FindMethod used, so the method's parameter and the check on the
    // argument rest on one type.
    zx::Class* argumentType = ObjectArgumentType(arguments);
    zx::Ref<api::Object> argument = arguments.IsNull() ? zx::Ref<api::Object>() : arguments->veltoObjectArgument();
    // Any object of another type is passed as null, a destroyed one too: the listener's method is typed for
    // the stored type and must never receive anything else.
    if (!argument.IsNull() && !argument.GetObject()->GetClass()->IsSubclassOf(argumentType))
        argument = nullptr;
    // This call's action takes an engine Object while the method may take a subclass of it, which
    // the ordinary cached call's signature check would refuse.
    return NewCachedCall<ObjectCachedInvokableCall>(target, method, argument);
}

void PersistentCallGroup::Describe(zx::ClassBuilder<PersistentCallGroup>& b)
{
    b.Serializable();
    b.Field("m_Calls", &PersistentCallGroup::m_Calls).SerializeField().FormerlySerializedAs("m_Listeners");
}

void PersistentCallGroup::Ctor()
{
    m_Calls = zx::New<zx::List<zx::Ref<PersistentCall>>>();
}

// Only appends, so the list's persistent calls must have been cleared before, or each listener
// would run twice.
void PersistentCallGroup::Initialize(const zx::Ref<InvokableCallList>& invokableList, const zx::Ref<VeltoEventBase>& owner)
{
    if (m_Calls.IsNull())
        return;
    zx::List<zx::Ref<PersistentCall>>& calls = *m_Calls;
    for (int32_t i = 0; i < calls.Count(); ++i)
    {
        zx::Ref<PersistentCall> call = calls[i];
        // Skipped listeners leave no gap: if the second of three is invalid, the third becomes the
        // second call, so stored and built indexes can differ.
        if (call.IsNull() || !call->IsValid())
            continue;
        zx::Ref<BaseInvokableCall> runtimeCall = call->GetRuntimeCall(owner);
        if (!runtimeCall.IsNull())
            invokableList->AddPersistentInvokableCall(runtimeCall);
    }
}

// ---- Events ----

void VeltoEventBase::Describe(zx::ClassBuilder<VeltoEventBase>& b)
{
    b.Serializable();
    b.Implements<ISerializationCallbackReceiver>();
    b.Method<&VeltoEventBase::OnBeforeSerialize>("OnBeforeSerialize").Virtual();
    b.Method<&VeltoEventBase::OnAfterDeserialize>("OnAfterDeserialize").Virtual();
    // The built calls and the dirty flag are not saved; the calls are made again from
    // m_PersistentCalls.
    b.Field("m_Calls", &VeltoEventBase::m_Calls).NonSerialized();
    b.Field("m_PersistentCalls", &VeltoEventBase::m_PersistentCalls)
        .SerializeField()
        .FormerlySerializedAs("m_PersistentListeners");
    b.Field("m_TypeName", &VeltoEventBase::m_TypeName).SerializeField();
    b.Field("m_CallsDirty", &VeltoEventBase::m_CallsDirty).NonSerialized();
}

void VeltoEventBase::Ctor()
{
    // Starts dirty so that the first invocation builds the persistent calls.
    m_CallsDirty = true;
    m_Calls = zx::New<InvokableCallList>();
    m_PersistentCalls = zx::New<PersistentCallGroup>();
    m_TypeName = zx::Str(AssemblyQualifiedName(GetClass()));
}

// Creates the list when it is null, so the other methods go through here instead of reading
// m_Calls directly.
InvokableCallList* VeltoEventBase::Calls()
{
    if (m_Calls.IsNull())
        m_Calls = zx::New<InvokableCallList>();
    return m_Calls.Get();
}

void VeltoEventBase::OnAfterDeserialize()
{
    // Calls built before loading may no longer match the stored listeners. Listeners added at run
    // time survive this.
    DirtyPersistentCalls();
    // Replaces whatever name was loaded with that of the object's actual class.
    m_TypeName = zx::Str(AssemblyQualifiedName(GetClass()));
}

zx::Ref<zx::String> VeltoEventBase::ToString()
{
    // The qualified call picks the base version; an unqualified one would call this method again
    // without end.
    return zx::Str(zx::ToUtf8(zx::Object::ToString()) + " " + GetClass()->FullName());
}

// The two steps belong together: without the clearing, the rebuild would append a second copy of
// each call, and without the flag the cleared calls would not come back.
void VeltoEventBase::DirtyPersistentCalls()
{
    Calls()->ClearPersistent();
    m_CallsDirty = true;
}

void VeltoEventBase::RebuildPersistentCallsIfNeeded()
{
    if (!m_CallsDirty)
        return;
    if (!m_PersistentCalls.IsNull())
        m_PersistentCalls->Initialize(zx::Ref<InvokableCallList>(Calls()), zx::Ref<VeltoEventBase>(this));
    // Also cleared when there is no stored group, since there is nothing to build then.
    m_CallsDirty = false;
}

void VeltoEventBase::AddCall(const zx::Ref<BaseInvokableCall>& call)
{
    Calls()->AddListener(call);
}

void VeltoEventBase::RemoveListener(const zx::Ref<zx::Object>& target, const void* method)
{
    Calls()->RemoveListener(target, method);
}

void VeltoEventBase::Invoke(const zx::Ref<ObjectArray>& args)
{
    // Has to come before the call list takes its snapshot, or newly built persistent calls would
    // miss this invocation.
    RebuildPersistentCallsIfNeeded();
    Calls()->Invoke(args);
}

zx::Method* VeltoEventBase::FindMethod(const zx::Ref<PersistentCall>& call)
{
    // The argument type is resolved for every mode, though only the object mode uses it.
    return FindMethod(call->methodName(), zx::Ref<zx::Object>(call->target()), call->mode(),
                      ObjectArgumentType(call->arguments()));
}

zx::Method* VeltoEventBase::FindMethod(const zx::Ref<zx::String>& name, const zx::Ref<zx::Object>& listener,
                                       PersistentListenerMode mode, zx::Class* argumentType)
{
    switch (mode)
    {
        case PersistentListenerMode::EventDefined:
            return FindMethod_Impl(name, listener);
        case PersistentListenerMode::Void:
            return GetValidMethodInfo(listener, name, {});
        case PersistentListenerMode::Object:
            return GetValidMethodInfo(listener, name, {argumentType ? argumentType : zx::ClassOf<api::Object>()});
        case PersistentListenerMode::Int:
            return GetValidMethodInfo(listener, name, {zx::ClassOf<int32_t>()});
        case PersistentListenerMode::Float:
            return GetValidMethodInfo(listener, name, {zx::ClassOf<float>()});
        case PersistentListenerMode::String:
            return GetValidMethodInfo(listener, name, {zx::ClassOf<zx::String>()});
        case PersistentListenerMode::Bool:
            return GetValidMethodInfo(listener, name, {zx::ClassOf<bool>()});
        default:
            return nullptr;
    }
}

zx::Method* VeltoEventBase::GetValidMethodInfo(const zx::Ref<zx::Object>& object, const zx::Ref<zx::String>& name,
                                               const std::vector<zx::Class*>& argumentTypes)
{
    // The listener must not be null; its class at run time, not a declared one, is where the
    // search starts.
    zx::Class* type = object->GetClass();
    const std::string methodName = name.IsNull() ? std::string() : zx::ToUtf8(name);
    // The most derived class wins. The walk stops before the root object class, so a method
    // declared only there is not found.
    for (; type && type != zx::Core().object; type = type->m_Parent)
    {
        // Non-public methods count, but static ones do not, as the static flag is left out.
        zx::Method* method = GetMethodByBindingFlags(type, methodName, kBindingInstance | kBindingPublic | kBindingNonPublic,
                                                     argumentTypes);
        if (!method)
            continue;
        bool accepted = true;
        // Binding accepts any assignable parameter, so an int argument could match a parameter of
        // the root object type. One side is primitive and the other is not, so that method is
        // rejected and the search goes on in the base class.
        for (size_t i = 0; accepted && i < argumentTypes.size(); ++i)
            accepted = IsPrimitiveClass(method->params[i]->klass) == IsPrimitiveClass(argumentTypes[i]);
        if (accepted)
            return method;
    }
    return nullptr;
}

// ---- Registration ----

void RegisterScriptClasses_Events()
{
    const char* image = zx::kEngineImageName;
    // The numbers have to agree with the enumerators that GetRuntimeCall and FindMethod switch on.
    zx::RegisterEnum<PersistentListenerMode>(image, kEventsNamespace, "PersistentListenerMode",
                                             {{"EventDefined", 0}, {"Void", 1}, {"Object", 2}, {"Int", 3},
                                              {"Float", 4}, {"String", 5}, {"Bool", 6}});
    zx::RegisterEnum<VeltoEventCallState>(image, kEventsNamespace, "VeltoEventCallState",
                                          {{"Off", 0}, {"EditorAndRuntime", 1}, {"RuntimeOnly", 2}});
    zx::RegisterClass<ArgumentCache, zx::Object>(image, kEventsNamespace, "ArgumentCache");
    zx::RegisterClass<PersistentCall, zx::Object>(image, kEventsNamespace, "PersistentCall");
    zx::RegisterClass<PersistentCallGroup, zx::Object>(image, kEventsNamespace, "PersistentCallGroup");
    // Stands ahead of the ClassOf calls below because making InvokableCall asks for this class as
    // its parent.
    zx::RegisterClass<BaseInvokableCall, zx::Object>(image, kEventsNamespace, "BaseInvokableCall");
    zx::RegisterClass<InvokableCallList, zx::Object>(image, kEventsNamespace, "InvokableCallList");
    zx::RegisterClass<VeltoEventBase, zx::Object>(image, kEventsNamespace, "VeltoEventBase");
    // The parameterless members of the family, and the object mode's call, exist by name from the start.
    zx::ClassOf<InvokableCall<>>();
    zx::ClassOf<VeltoEvent<>>();
    // Its parent is the cached call over the engine Object type, which in turn derives from
    // InvokableCall over that type.
    zx::RegisterClass<ObjectCachedInvokableCall, CachedInvokableCall<zx::Ref<api::Object>>>(image, kEventsNamespace,
                                                                                      "ObjectCachedInvokableCall");
}
} // namespace api
