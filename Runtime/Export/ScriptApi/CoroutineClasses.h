// The script-side coroutine classes of the engine image: the yield instructions a coroutine yields to
// control its timing, the `Coroutine` handle that refers to the engine's coroutine record, and
// `SetupCoroutine`, which the engine calls to invoke a script method late-bound.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Object.h"
#include "Platform/Zentrix/String.h"
#include "Platform/Zentrix/SystemType.h"

namespace api
{
class YieldInstruction : public zx::Object
{
public:
    void Ctor() {}
};

class WaitForSeconds : public YieldInstruction
{
public:
    static void Describe(zx::ClassBuilder<WaitForSeconds>& b);
    // Kept as given: a negative or zero wait resumes at the next frame.
    void Ctor(float seconds) { m_Seconds = seconds; }
    float m_Seconds;
};

class WaitForFixedUpdate : public YieldInstruction {};
class WaitForEndOfFrame : public YieldInstruction {};

class Coroutine : public YieldInstruction
{
public:
    static void Describe(zx::ClassBuilder<Coroutine>& b);
    // Lets the engine free its record once the coroutine is no longer running.
    void Finalize();
    void* m_Ptr;
};

// Late-bound calls by method name with at most one argument, which the runtime converts to the
// parameter's type. A null `variable` calls with no argument at all.
class SetupCoroutine : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<SetupCoroutine>& b);
    // An instance method, public or not, found through the run-time class of `behaviour`.
    static zx::Ref<zx::Object> InvokeMember(zx::Ref<zx::Object> behaviour, zx::Ref<zx::String> name, zx::Ref<zx::Object> variable);
    // A static method of `klass`, public or not.
    static zx::Ref<zx::Object> InvokeStatic(zx::Ref<zx::SystemType> klass, zx::Ref<zx::String> name, zx::Ref<zx::Object> variable);
};

void RegisterCoroutineClasses();
} // namespace api
