// Registration of the yield instructions and the `Coroutine` handle, whose finalizer releases the
// engine's record through an internal call.
#include "Runtime/Export/ScriptApi/CoroutineClasses.h"

#include "Platform/Zentrix/ZentrixApi.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
// Binds the coroutine classes to the script runtime and carries out calls by method name. Both
// entry points of `SetupCoroutine` end in `InvokeLateBound`, which picks a method through
// `FindLateBound`, lets the runtime convert the argument and raises again whatever the method
// threw. On this path a null target stands for a static call. The finalizer of `Coroutine` is
// separate: it passes the handle itself to the engine's release call.
constexpr const char* kNs = "VeltoEngine";
ScriptCall s_ReleaseCoroutine("VeltoEngine.Coroutine::ReleaseCoroutine()");

// The first method of that name, kind (static or instance) and argument count, searching base classes.
zx::Method* FindLateBound(zx::Class* klass, const std::string& name, bool isStatic, size_t argumentCount)
{
    // A class is searched before its parent, so a redeclared method hides the inherited one.
    // Parameter types play no part: among overloads with the same argument count, the first in
    // `m_Methods` is taken.
    for (zx::Class* c = klass; c; c = c->m_Parent)
        for (zx::Method* m : c->m_Methods)
            if (m->name == name && m->IsStatic() == isStatic && m->params.size() == argumentCount && !m->isGeneric)
                return m;
    return nullptr;
}

zx::Ref<zx::Object> InvokeLateBound(zx::Class* klass, zx::Object* target, zx::Ref<zx::String> name, zx::Ref<zx::Object> variable)
{
    const std::string methodName = zx::ToUtf8(name);
    zx::Object* arguments[1] = {variable.GetObject()};
    // The count decides which overload can match. With `Run()` and `Run(int)`, a null `variable`
    // gives 0 and selects `Run()`, while a boxed 5 gives 1 and selects `Run(int)`. If only
    // `Run(int)` exists, a null ends in the exception below.
    const int count = variable.IsNull() ? 0 : 1;
    zx::Method* method = FindLateBound(klass, methodName, target == nullptr, static_cast<size_t>(count));
    if (!method)
        zx::Throw<zx::MissingMethodException>("Method '" + klass->FullName() + "." + methodName + "' not found.");
    ZentrixException* exception = nullptr;
    zx::Object* result = zentrix_runtime_invoke_convert_args(method, target, arguments, count, &exception);
    // The invoke reports a script exception through the out pointer, so it is raised here to reach
    // the caller; `result` is used only when there was none.
    if (exception)
        zentrix_raise_exception(exception);
    return zx::Ref<zx::Object>(result);
}
} // namespace

void SetupCoroutine::Describe(zx::ClassBuilder<SetupCoroutine>& b)
{
    b.Method<&SetupCoroutine::InvokeMember>("InvokeMember");
    b.Method<&SetupCoroutine::InvokeStatic>("InvokeStatic");
}

zx::Ref<zx::Object> SetupCoroutine::InvokeMember(zx::Ref<zx::Object> behaviour, zx::Ref<zx::String> name,
                                                 zx::Ref<zx::Object> variable)
{
    // `operator->` raises the null-reference exception for a null `behaviour`. Without that, the
    // null target would be read as a request for a static method.
    zx::Object* target = behaviour.operator->();
    return InvokeLateBound(target->GetClass(), target, name, variable);
}

zx::Ref<zx::Object> SetupCoroutine::InvokeStatic(zx::Ref<zx::SystemType> klass, zx::Ref<zx::String> name,
                                                 zx::Ref<zx::Object> variable)
{
    return InvokeLateBound(klass->GetTypeClass(), nullptr, name, variable);
}

void WaitForSeconds::Describe(zx::ClassBuilder<WaitForSeconds>& b)
{
    b.Field("m_Seconds", &WaitForSeconds::m_Seconds);
    b.Method<&WaitForSeconds::Ctor>(".ctor");
}

void Coroutine::Describe(zx::ClassBuilder<Coroutine>& b)
{
    b.Field("m_Ptr", &Coroutine::m_Ptr);
    b.Finalizer<&Coroutine::Finalize>();
}

void Coroutine::Finalize()
{
    // The root class has no finalizer of its own, so an exception from the release simply passes on.
    s_ReleaseCoroutine.Get<void (*)(zx::Object*)>()(this);
}

void RegisterCoroutineClasses()
{
    const char* image = zx::kEngineImageName;
    // Comes first because the four yield classes below name it as their parent.
    zx::RegisterClass<YieldInstruction, zx::Object>(image, kNs, "YieldInstruction");
    zx::RegisterClass<WaitForSeconds, YieldInstruction>(image, kNs, "WaitForSeconds");
    zx::RegisterClass<WaitForFixedUpdate, YieldInstruction>(image, kNs, "WaitForFixedUpdate");
    zx::RegisterClass<WaitForEndOfFrame, YieldInstruction>(image, kNs, "WaitForEndOfFrame");
    zx::RegisterClass<Coroutine, YieldInstruction>(image, kNs, "Coroutine");
    zx::RegisterClass<SetupCoroutine, zx::Object>(image, kNs, "SetupCoroutine");
}
} // namespace api
