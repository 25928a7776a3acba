// Prepared calls into script code: a fixed-capacity argument list, invocations that capture and log
// script exceptions, and the lookups of script methods by name.
#pragma once

#include <vector>

#include "Runtime/Mono/ScriptingBackend.h"

// Holds the arguments of a script call and the call itself. An argument list keeps parallel arrays
// of scalar values, argument pointers and kinds, with one count for all three.
// ScriptingInvocationNoArgs ties a method to a target object and a logging context.
// ScriptingInvocation adds an argument list and overrides Check and the Invoke that hands back an
// exception, so a call through the base type still reaches the version with arguments. The usual
// order is to get a method, add arguments in parameter order, then invoke.
class ScriptingArguments
{
public:
    // Sizes the three arrays below, so a list has slots 0 to 9 and an eleventh argument has no
    // place.
    enum { kMaxArgs = 10 };
    enum Kind { kBoolean = 0, kInt = 1, kFloat = 2, kString = 3, kObject = 4, kStruct = 5, kArray = 6 };

    void AddBoolean(bool value);
    void AddInt(int value);
    void AddFloat(float value);
    void AddString(const char* utf8);
    void AddObject(ScriptingObjectPtr object);
    void AddStruct(void* address);
    void AddArray(ScriptingArrayPtr array);
    int GetCount() const { return count; }
    void** InArgs() { return pointers; }
    // Drops surplus arguments from the end; returns the method's parameter count.
    int AdjustArgumentsToMatchMethod(ScriptingMethodZentrix method);
    bool CheckArgumentsAgainstMethod(ScriptingMethodZentrix method) const;

    // An int and a float share the same four bytes, so a slot means nothing without knowing which
    // of the two was stored.
    union Value
    {
        int32_t i;
        float f;
    };
    Value values[kMaxArgs] = {};
    void* pointers[kMaxArgs] = {};
    int32_t kinds[kMaxArgs] = {};
    int32_t count = 0;
};

class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethodZentrix m) : method(m) {}
    virtual ~ScriptingInvocationNoArgs() = default;

    virtual ScriptingObjectPtr Invoke(ScriptingExceptionPtr* outException);
    // With no arguments there is nothing to compare with the method, so the base check passes.
    virtual bool Check() { return true; }
    ScriptingObjectPtr Invoke();
    ScriptingObjectPtr InvokeChecked();

    ScriptingMethodZentrix method;
    ScriptingObjectPtr object = nullptr;
    int contextInstanceID = 0;
    ScriptingClassPtr contextClass = nullptr;
    bool logException = true;
    ScriptingExceptionPtr exception = nullptr;

protected:
    ScriptingObjectPtr Finish(ScriptingObjectPtr result, ScriptingExceptionPtr* outException);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethodZentrix m) : ScriptingInvocationNoArgs(m) {}
    ScriptingInvocation(const char* assembly, const char* nameSpace, const char* className, const char* methodName);
    ScriptingInvocation(ScriptingClassPtr klass, const char* methodName);

    bool Check() override;
    // Forwards with convertArguments false, so a virtual call through the base type does not ask
    // for conversion.
    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* outException) override { return Invoke(outException, false); }
    ScriptingObjectPtr Invoke(ScriptingExceptionPtr* outException, bool convertArguments);
    // Not virtual: it hides the base version, and a call through a base reference runs the base's
    // Invoke() instead.
    ScriptingObjectPtr Invoke();
    template<class T> T Invoke();
    template<class T> T Invoke(ScriptingExceptionPtr* outException);
    void AdjustArgumentsToMatchMethod() { arguments.AdjustArgumentsToMatchMethod(method); }

    ScriptingArguments arguments;
};

// These specializations must be declared before use, because the primary templates have no body
// here to instantiate.
template<> ScriptingObjectPtr ScriptingInvocation::Invoke<ScriptingObjectPtr>();
template<> bool ScriptingInvocation::Invoke<bool>(ScriptingExceptionPtr* outException);
template<> bool ScriptingInvocation::Invoke<bool>();

namespace Scripting
{
ScriptingMethodZentrix GetMethod(const char* assembly, const char* nameSpace, const char* className, const char* methodName);
ScriptingMethodZentrix GetMethodWithSearchOptions(const char* assembly, const char* nameSpace, const char* className,
                                                  const char* methodName, int filter);
ScriptingMethodZentrix GetMethodWithSearchOptions(ScriptingClassPtr klass, const char* methodName, int filter);
} // namespace Scripting

struct ScriptingMethodRegistry
{
    ScriptingMethodZentrix GetMethod(const char* assembly, const char* nameSpace, const char* className,
                                     const char* methodName, int filter);
    // The class's own matching methods, then each base class's, unless kSearchDeclaredOnly.
    void AllMethodsIn(ScriptingClassPtr klass, std::vector<ScriptingMethodZentrix>& out, int filter);
};
