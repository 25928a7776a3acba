// The script-side coroutine classes of the engine image: the yield instructions a coroutine yields to
// control its timing and the `Coroutine` handle that refers to the engine's coroutine record.
#pragma once

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Object.h"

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

void RegisterCoroutineClasses();
} // namespace api
