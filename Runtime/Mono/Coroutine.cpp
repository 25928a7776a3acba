// Coroutine: stepping a script enumerator, scheduling its next step from what it yielded, and the
// reference count that decides when the record goes away.
#include "Runtime/Mono/Coroutine.h"

#include <cstring>

#include "Runtime/BaseClasses/AsyncOperation.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Raised in the constructor and lowered in the destructor, so it counts records still in memory,
// including finished ones that a script handle keeps.
int s_LiveCount = 0;

// Delayed-call modes of the waits: after Update or LateUpdate of a later frame, after a fixed step,
// and the end-of-frame pass.
const int kNextFrameMode = DelayedCallManager::kRunDynamicFrameRate | DelayedCallManager::kWaitForNextFrame;
const int kFixedStepMode = DelayedCallManager::kRunFixedFrameRate;
const int kEndOfFrameMode = DelayedCallManager::kEndOfFrame;

// A common class that the script library lacks is null and matches nothing, so the value falls
// through to a later kind of wait.
bool IsOfClass(ScriptingClassPtr klass, ScriptingClassPtr common)
{
    return common != nullptr && klass != nullptr && scripting_class_is_subclass_of(klass, common);
}

// A field of a script object read in place (the yield classes keep their value in their first field).
template <class T> T ReadField(ScriptingObjectPtr object, ScriptingClassPtr klass, const char* name)
{
    // The name is looked up on the class passed in, which the callers set to the common class, so
    // an object of a derived class is read through the same field.
    ScriptingFieldPtr field = scripting_class_get_field_from_name(klass, name);
    // Stays zero when the field is missing: a wait of 0 seconds, or a null pointer, both of which
    // the callers handle.
    T value{};
    if (field)
        std::memcpy(&value, reinterpret_cast<const char*>(object) + scripting_field_get_offset(field), sizeof(T));
    return value;
}
} // namespace

Coroutine::Coroutine()
{
    ++s_LiveCount;
}

Coroutine::~Coroutine()
{
    --s_LiveCount;
}

int Coroutine::GetLiveCount()
{
    return s_LiveCount;
}

// The links live in the record itself, so nothing is allocated. The record must not be in a list
// already, and joining takes no reference on it.
void CoroutineList::push_back(Coroutine& coroutine)
{
    // Doubles as the mark for being in a list: IsInList and RemoveFromList test it.
    coroutine.m_ListHead = this;
    coroutine.m_Prev = m_Last;
    coroutine.m_Next = nullptr;
    if (m_Last)
        m_Last->m_Next = &coroutine;
    else
        m_First = &coroutine;
    m_Last = &coroutine;
}

// Does nothing for a record outside a list. Removing the sole entry sets both ends of the list to
// null.
void Coroutine::RemoveFromList()
{
    if (!m_ListHead)
        return;
    if (m_Prev)
        m_Prev->m_Next = m_Next;
    else
        m_ListHead->m_First = m_Next;
    if (m_Next)
        m_Next->m_Prev = m_Prev;
    else
        m_ListHead->m_Last = m_Prev;
    // Cleared so that a second removal returns early and does not relink former neighbours.
    m_Prev = m_Next = nullptr;
    m_ListHead = nullptr;
}

// The script may stop this coroutine while it runs. After a delayed call the count is normally 2
// during the step, one for the call and one for the step; if the script cancels the call it drops
// to 1, and releasing the step's reference then ends the record.
void Coroutine::Run()
{
    ++m_RefCount;  // the step's own reference
    ScriptingExceptionPtr exception = nullptr;
    const bool more = InvokeMoveNext(&exception);
    // Copied to a local because the next line may delete the record, after which no member can be
    // read.
    const int noted = m_RefCount;
    CleanupCoroutine(this);
    // With only the step's reference left the record is gone now.
    if (noted == 1 || exception)
        return;
    if (more)
    {
        // Without a behaviour nothing is scheduled, so no new reference keeps the record going.
        if (m_Behaviour)
            ProcessCoroutineCurrent();
        return;
    }
    // The enumerator has finished. Both links are cut before the waiter runs, so the clean-up of
    // this record does not find the waiter and release it a second time.
    if (Coroutine* waiter = m_Waiter)
    {
        waiter->m_AwaitedCoroutine = nullptr;
        m_Waiter = nullptr;
        // The waiter resumes within this same step, not a frame later. The reference its link held
        // is dropped only afterwards, when the step has taken new ones for its next wait.
        if (waiter->m_Behaviour)
            waiter->Run();
        CleanupCoroutine(waiter);
    }
}

// An exception or a null result counts as finished, the same as MoveNext returning false.
bool Coroutine::InvokeMoveNext(ScriptingExceptionPtr* exception)
{
    ScriptingInvocationNoArgs invocation(m_MoveNextMethod);
    invocation.object = m_Enumerator;
    invocation.contextInstanceID = m_Behaviour ? m_Behaviour->GetInstanceID() : 0;
    invocation.contextClass = m_Behaviour ? m_Behaviour->GetClass() : nullptr;
    ScriptingObjectPtr result = invocation.Invoke(exception);
    if (*exception || !result)
        return false;
    // MoveNext's result comes back boxed; the bool lies directly behind the object header.
    return *reinterpret_cast<const bool*>(reinterpret_cast<const char*>(result) + zx::kObjectHeaderSize);
}

// Needs a behaviour, which Run checks before calling.
void Coroutine::ProcessCoroutineCurrent()
{
    ScriptingInvocationNoArgs invocation(m_CurrentMethod);
    invocation.object = m_Enumerator;
    invocation.contextInstanceID = m_Behaviour->GetInstanceID();
    invocation.contextClass = m_Behaviour->GetClass();
    ScriptingExceptionPtr exception = nullptr;
    ScriptingObjectPtr value = invocation.Invoke(&exception);
    // Nothing is scheduled after an exception, so the coroutine ends when the references still
    // held are dropped.
    if (exception)
        return;
    if (!value)
    {
        ScheduleContinue(0.0f, kNextFrameMode);
        return;
    }
    HandleIEnumerableCurrentReturnValue(value);
}

void Coroutine::ScheduleContinue(float delay, int mode)
{
    ++m_RefCount;  // held by the delayed call until its clean-up
    // The call is registered under the behaviour's instance ID; ContinueCoroutine then compares
    // the object it receives with m_Behaviour.
    CallDelayed(&ContinueCoroutine, m_Behaviour->GetInstanceID(), delay, this, 0.0f, &CleanupCoroutine, mode);
}

// A coroutine lives on through the reference its new wait takes. A branch that takes none leaves
// the record to end with the references already held.
void Coroutine::HandleIEnumerableCurrentReturnValue(ScriptingObjectPtr value)
{
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    ScriptingClassPtr klass = scripting_object_get_class(value);
    if (IsOfClass(klass, common.waitForSeconds))
    {
        // The next-frame mode applies whatever the delay, so a wait of 0 seconds still resumes in
        // a later frame.
        ScheduleContinue(ReadField<float>(value, common.waitForSeconds, "m_Seconds"), kNextFrameMode);
    }
    else if (IsOfClass(klass, common.waitForFixedUpdate))
    {
        ScheduleContinue(0.0f, kFixedStepMode);
    }
    else if (IsOfClass(klass, common.waitForEndOfFrame))
    {
        ScheduleContinue(-1.0f, kEndOfFrameMode);
    }
    else if (IsOfClass(klass, common.coroutine))
    {
        Coroutine* awaited = ReadField<Coroutine*>(value, common.coroutine, "m_Ptr");
        // A finished record can still be reached through its script handle. In that case the step
        // goes straight on, inside this call, without losing a frame.
        if (!awaited || awaited->m_Finished)
        {
            // A handle without a record has nothing to wait for either.
            ContinueCoroutine(m_Behaviour, this);
        }
        else if (awaited->m_Waiter)
        {
            DebugStringToFile("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                              "can wait for another coroutine!",
                              0, "", __LINE__, kLog, m_Behaviour->GetInstanceID());
        }
        else
        {
            // The links go both ways so that whichever record ends first can clear the other's
            // pointer.
            ++m_RefCount;  // held by the awaited coroutine's waiter link
            awaited->m_Waiter = this;
            m_AwaitedCoroutine = awaited;
        }
    }
    else if (IsOfClass(klass, common.asyncOperation))
    {
        AsyncOperation* operation = ReadField<AsyncOperation*>(value, common.asyncOperation, "m_Ptr");
        if (operation)
            WaitForOperation(operation);
        else
            ScheduleContinue(0.0f, kNextFrameMode);
    }
    else
    {
        // A value of any other class, such as a boxed number, waits one frame just as null does.
        ScheduleContinue(0.0f, kNextFrameMode);
    }
}

void Coroutine::WaitForOperation(AsyncOperation* operation)
{
    if (operation->IsDone())
    {
        ScheduleContinue(0.0f, kNextFrameMode);
        return;
    }
    // An operation has room for one coroutine callback, and setting another would cut off the
    // coroutine already waiting.
    if (operation->HasCoroutineCallback())
    {
        ErrorString("This asynchronous operation is already being yielded from another coroutine. An asynchronous "
                    "operation can only be yielded once.");
        ScheduleContinue(0.0f, kNextFrameMode);
        return;
    }
    // Two separate references: this one keeps the coroutine for the operation, and the Retain
    // below keeps the operation for the coroutine.
    ++m_RefCount;  // held by the operation's callback until its clean-up
    operation->Retain();
    m_AwaitedOperation = operation;
    operation->SetCoroutineCallback(&ContinueAfterOperation, m_Behaviour, this, &CleanupAfterOperation);
}

void Coroutine::ReleaseAwaitedOperation()
{
    // The operation's caller holds its own reference while it runs the callbacks.
    AsyncOperation* operation = m_AwaitedOperation;
    // Cleared before the release so that no pointer to a possibly freed operation stays behind.
    m_AwaitedOperation = nullptr;
    if (operation)
        operation->Release();
}

void Coroutine::ContinueAfterOperation(Object* object, void* userData)
{
    // Released before the step runs: the step may wait on another operation.
    static_cast<Coroutine*>(userData)->ReleaseAwaitedOperation();
    ContinueCoroutine(object, userData);
}

void Coroutine::CleanupAfterOperation(void* userData)
{
    static_cast<Coroutine*>(userData)->ReleaseAwaitedOperation();
    CleanupCoroutine(userData);
}

void Coroutine::ContinueCoroutine(Object* object, void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    // Runs the step only for the behaviour that owns the coroutine; a null or different object is
    // logged and the step is left out.
    if (coroutine->m_Behaviour && object == static_cast<Object*>(coroutine->m_Behaviour))
        coroutine->Run();
    else
        ErrorString("Coroutine continue failure");
}

void Coroutine::CleanupCoroutine(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->m_RefCount > 0)
        return;
    // Lets a later yield on the script handle see that there is nothing left to wait for.
    coroutine->m_Finished = true;
    // Run cuts this link before it resumes a waiter, so one found here has not been resumed.
    // Dropping its link reference may end it too, and so on along a chain of waiters.
    if (Coroutine* waiter = coroutine->m_Waiter)
    {
        coroutine->m_Waiter = nullptr;
        waiter->m_AwaitedCoroutine = nullptr;
        CleanupCoroutine(waiter);  // the waiter will never resume
    }
    if (coroutine->m_AwaitedCoroutine)
    {
        // Only the pointer is cleared. It keeps the awaited coroutine from later running a record
        // that has ended.
        coroutine->m_AwaitedCoroutine->m_Waiter = nullptr;
        coroutine->m_AwaitedCoroutine = nullptr;
    }
    coroutine->RemoveFromList();
    if (AsyncOperation* operation = coroutine->m_AwaitedOperation)
    {
        // Ended before the operation finished (stopped, or its behaviour went): the operation forgets it.
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        coroutine->ReleaseAwaitedOperation();
    }
    if (coroutine->m_EnumeratorHandle)
    {
        // The handle is what kept the enumerator from being collected. Zeroing it prevents a
        // second free.
        scripting_gchandle_free(coroutine->m_EnumeratorHandle);
        coroutine->m_EnumeratorHandle = 0;
    }
    coroutine->m_Enumerator = nullptr;
    // While a script handle exists the memory stays, and CleanupCoroutineGC deletes it; the side
    // that lets go last frees the record.
    if (!coroutine->m_HasScriptHandle)
        delete coroutine;
}

void Coroutine::CleanupCoroutineGC(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (!coroutine || !coroutine->m_HasScriptHandle)
        return;
    // Waits still hold references, so only the handle's share is given up here; the last
    // CleanupCoroutine then deletes the record.
    if (coroutine->m_RefCount != 0)
    {
        coroutine->m_HasScriptHandle = 0;
        return;
    }
    if (coroutine->IsInList())
    {
        ErrorString("coroutine->IsInList()");
        coroutine->RemoveFromList();
    }
    delete coroutine;
}

// The name must match exactly, including case. A record without a valid method is passed over
// before its name is read.
bool Coroutine::CompareCoroutineMethodName(void* userData, void* name)
{
    const Coroutine* coroutine = static_cast<const Coroutine*>(userData);
    return coroutine->m_Method.IsValid() &&
           std::strcmp(scripting_method_get_name(coroutine->m_Method), static_cast<const char*>(name)) == 0;
}

bool Coroutine::CompareCoroutineEnumerator(void* userData, void* enumerator)
{
    const Coroutine* coroutine = static_cast<const Coroutine*>(userData);
    // Compares identity. The null test keeps an ended record, whose enumerator was cleared, from
    // matching a null argument.
    return coroutine->m_Enumerator != nullptr && coroutine->m_Enumerator == static_cast<ScriptingObjectPtr>(enumerator);
}

bool Coroutine::CompareCoroutineDirect(void* userData, void* other)
{
    return userData == other;
}
