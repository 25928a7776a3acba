// Prepared script calls and method lookups by name.
#include "Runtime/Mono/ScriptingInvocation.h"

#include <cstring>

#include "Runtime/Mono/ScriptingExceptionLog.h"

// Resolves script methods by name and runs them with natively supplied arguments. A lookup finds
// the class first and then the method, and gives an invalid method when the class is missing. The
// Add calls fill argument slots in parameter order, and Invoke passes those slots to the runtime.
// Each Invoke ends in Finish, which records a thrown exception, logs it if asked and turns the
// result into null. The registry offers the same lookups through one shared object, built on first
// use.
ScriptingMethodRegistry& GetScriptingMethodRegistry()
{
    static ScriptingMethodRegistry s_Registry;
    return s_Registry;
}

// ---- ScriptingArguments ----
void ScriptingArguments::AddBoolean(bool value)
{
    values[count].i = value ? 1 : 0;
    pointers[count] = &values[count];
    kinds[count++] = kBoolean;
}

void ScriptingArguments::AddInt(int value)
{
    values[count].i = value;
    pointers[count] = &values[count];
    kinds[count++] = kInt;
}

void ScriptingArguments::AddFloat(float value)
{
    values[count].f = value;
    pointers[count] = &values[count];
    kinds[count++] = kFloat;
}

void ScriptingArguments::AddString(const char* utf8)
{
    // A null text passes a null string rather than reading through it.
    pointers[count] = utf8 ? scripting_string_new(utf8) : nullptr;
    kinds[count++] = kString;
}

// A reference argument is passed as the handle itself, not as the address of a handle, so null is
// simply a null argument.
void ScriptingArguments::AddObject(ScriptingObjectPtr object)
{
    pointers[count] = object;
    kinds[count++] = kObject;
}

// Keeps only the address, so the caller's variable must outlive the call. The script method can
// also write through it, which is how output parameters are read back.
void ScriptingArguments::AddStruct(void* address)
{
    pointers[count] = address;
    kinds[count++] = kStruct;
}

void ScriptingArguments::AddArray(ScriptingArrayPtr array)
{
    pointers[count] = array;
    kinds[count++] = kArray;
}

// Drops surplus arguments from the end but never adds any. Three arguments for a one-parameter
// method leave 1, while one argument for a two-parameter method stays 1. The return value is the
// method's parameter count in both cases, so compare it with the argument count to spot a
// shortfall.
int ScriptingArguments::AdjustArgumentsToMatchMethod(ScriptingMethodZentrix method)
{
    const int params = scripting_method_get_argument_count(method);
    if (count > params)
        count = params;
    return params;
}

bool ScriptingArguments::CheckArgumentsAgainstMethod(ScriptingMethodZentrix method) const
{
    return count == scripting_method_get_argument_count(method);
}

// ---- Invocations ----
ScriptingObjectPtr ScriptingInvocationNoArgs::Finish(ScriptingObjectPtr result, ScriptingExceptionPtr* outException)
{
    if (!*outException)
        return result;
    exception = *outException;
    if (logException)
        Scripting::LogException(exception, contextInstanceID, "");
    return nullptr;
}

ScriptingObjectPtr ScriptingInvocationNoArgs::Invoke(ScriptingExceptionPtr* outException)
{
    *outException = nullptr;
    ScriptingObjectPtr result = scripting_method_invoke(method, object, nullptr, outException);
    return Finish(result, outException);
}

ScriptingObjectPtr ScriptingInvocationNoArgs::Invoke()
{
    // The local slot satisfies Invoke's need for a non-null pointer. The caller sees a failure
    // only as null, with details left in the exception member.
    ScriptingExceptionPtr e = nullptr;
    return Invoke(&e);
}

// A null return can mean a failed check, a thrown exception or a method that returned null.
ScriptingObjectPtr ScriptingInvocationNoArgs::InvokeChecked()
{
    if (!Check())
        return nullptr;
    ScriptingExceptionPtr e = nullptr;
    return Invoke(&e);
}

ScriptingInvocation::ScriptingInvocation(const char* assembly, const char* nameSpace, const char* className,
                                         const char* methodName)
    : ScriptingInvocationNoArgs(Scripting::GetMethod(assembly, nameSpace, className, methodName))
{
}

// Testing the class first lets a failed class lookup be passed straight in. The invocation then
// holds an invalid method, which has to be checked before Invoke.
ScriptingInvocation::ScriptingInvocation(ScriptingClassPtr klass, const char* methodName)
    : ScriptingInvocationNoArgs(klass ? scripting_class_get_method_from_name(klass, methodName, -1)
                                      : ScriptingMethodZentrix::Null)
{
}

// Also requires an exact argument count, so it belongs after the last Add call.
bool ScriptingInvocation::Check()
{
    return ScriptingInvocationNoArgs::Check() && arguments.CheckArgumentsAgainstMethod(method);
}

ScriptingObjectPtr ScriptingInvocation::Invoke(ScriptingExceptionPtr* outException, bool convertArguments)
{
    *outException = nullptr;
    ScriptingObjectPtr result;
    // The converting call also takes the argument count and views the slots as object pointers.
    // The plain call takes the slots as they are, so their layout must already suit the method's
    // parameters.
    if (convertArguments)
        result = zentrix_runtime_invoke_convert_args(method.method, object,
                                                     reinterpret_cast<ZentrixObject**>(arguments.InArgs()),
                                                     arguments.GetCount(), outException);
    else
        result = zentrix_runtime_invoke(method.method, object, arguments.InArgs(), outException);
    return Finish(result, outException);
}

ScriptingObjectPtr ScriptingInvocation::Invoke()
{
    ScriptingExceptionPtr e = nullptr;
    return Invoke(&e, false);
}

template<> ScriptingObjectPtr ScriptingInvocation::Invoke<ScriptingObjectPtr>()
{
    return Invoke();
}

template<> bool ScriptingInvocation::Invoke<bool>(ScriptingExceptionPtr* outException)
{
    ScriptingObjectPtr result = Invoke(outException, false);
    // An exception and a null result both read as false. Testing for null comes first because the
    // value is read from inside the returned object.
    if (*outException || !result)
        return false;
    // A boxed bool is the byte after the object header.
    return *(reinterpret_cast<const uint8_t*>(result) + zx::kObjectHeaderSize) != 0;
}

template<> bool ScriptingInvocation::Invoke<bool>()
{
    ScriptingExceptionPtr e = nullptr;
    return Invoke<bool>(&e);
}

// ---- Lookups ----
namespace Scripting
{
// Passes -1 because only the name is known here, so this form cannot single out one overload by
// its argument count.
ScriptingMethodZentrix GetMethod(const char* assembly, const char* nameSpace, const char* className, const char* methodName)
{
    ScriptingClassPtr klass = scripting_class_from_fullname(assembly, nameSpace, className);
    return klass ? scripting_class_get_method_from_name(klass, methodName, -1) : ScriptingMethodZentrix::Null;
}

ScriptingMethodZentrix GetMethodWithSearchOptions(const char* assembly, const char* nameSpace, const char* className,
                                                  const char* methodName, int filter)
{
    return GetMethodWithSearchOptions(scripting_class_from_fullname(assembly, nameSpace, className), methodName, filter);
}

ScriptingMethodZentrix GetMethodWithSearchOptions(ScriptingClassPtr klass, const char* methodName, int filter)
{
    // The filtered lookup already walks the base classes unless told not to.
    if (!klass)
        return ScriptingMethodZentrix::Null;
    return scripting_class_get_method_from_name_filter(klass, methodName, -1, filter);
}
} // namespace Scripting

ScriptingMethodZentrix ScriptingMethodRegistry::GetMethod(const char* assembly, const char* nameSpace,
                                                          const char* className, const char* methodName, int filter)
{
    return Scripting::GetMethodWithSearchOptions(assembly, nameSpace, className, methodName, filter);
}

// Appends to out without clearing it, starting with klass and moving up to its parents. Nothing
// removes duplicates, so an override and the base method it replaces can both appear, the derived
// one first. A null class adds nothing.
void ScriptingMethodRegistry::AllMethodsIn(ScriptingClassPtr klass, std::vector<ScriptingMethodZentrix>& out, int filter)
{
    for (ScriptingClassPtr c = klass; c; c = scripting_class_get_parent(c))
    {
        std::vector<ScriptingMethodZentrix> own;
        scripting_class_get_methods(c, own);
        for (ScriptingMethodZentrix m : own)
            if (ScriptingMethodFiltering::MethodDescriptionMatchesSearchFilter(filter, scripting_method_is_instance(m),
                                                                               scripting_method_get_argument_count(m)))
                out.push_back(m);
        // Tested after the class's methods are added, so a declared-only search still covers klass
        // itself.
        if (filter & ScriptingMethodFiltering::kSearchDeclaredOnly)
            break;
    }
}
