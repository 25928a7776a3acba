// DuruZizezodov's coroutines: starting them from a method name or an enumerator, the script handle,
// and stopping them by name, by enumerator, by handle or all at once.
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// A behaviour without a game object counts as inactive, so both start paths refuse it.
bool GameObjectIsActive(const DuruZizezodov& behaviour)
{
    Velto::GameObject* go = behaviour.GetGameObjectPtr();
    return go != nullptr && go->IsActive();
}
} // namespace

// Looks up the enumerator's own MoveNext and Current, wraps them in a record and runs the first
// step before returning. The result is null both when nothing could be started and when the
// coroutine already ended in that first step, so null alone does not mean failure. `method` may be
// Null, as it is for a start from a bare enumerator; it then only makes the log text less
// specific.
Coroutine* DuruZizezodov::CreateCoroutine(ScriptingObjectPtr enumerator, ScriptingMethodZentrix method)
{
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    ScriptingMethodZentrix moveNext;
    ScriptingMethodZentrix current;
    // The runtime answers an interface method itself for an object that does not implement it; such an
    // object has no MoveNext of its own to call.
    if (enumerator && common.iEnumerator &&
        scripting_class_is_subclass_of(scripting_object_get_class(enumerator), common.iEnumerator))
    {
        moveNext = scripting_object_get_virtual_method(enumerator, common.moveNext);
        current = scripting_object_get_virtual_method(enumerator, common.getCurrent);
    }
    if (!moveNext.IsValid() || !current.IsValid())
    {
        const std::string text = method.IsValid()
                                     ? Format("Coroutine '%s' couldn't be started!", scripting_method_get_name(method))
                                     : std::string("Coroutine couldn't be started!");
        DebugStringToFile(text.c_str(), 0, "", __LINE__, kLog, GetInstanceID());
        return nullptr;
    }

    Coroutine* coroutine = new Coroutine();
    coroutine->m_Enumerator = enumerator;
    // The plain pointer above does not keep the script object alive; the handle does, for as long
    // as the native record needs it.
    coroutine->m_EnumeratorHandle = scripting_gchandle_new(enumerator);
    coroutine->m_Method = method;
    coroutine->SetMoveNextMethod(moveNext);
    coroutine->SetCurrentMethod(current);
    coroutine->m_Behaviour = this;
    coroutine->m_RefCount = 1;  // the creation's reference, held until the first step is over
    // Listed before the first step runs, so a stop call made by the script inside that step can
    // already find the coroutine.
    m_ActiveCoroutines.push_back(*coroutine);

    coroutine->Run();
    // Read before the clean-up, which gives up the creation's reference and may free the record. A
    // coroutine that ended at once shows 1 here and yields null; one that now waits shows 2, keeps
    // 1 after the clean-up and is returned.
    const int noted = coroutine->m_RefCount;
    Coroutine::CleanupCoroutine(coroutine);
    // Only a coroutine that waits for something is still alive.
    return noted >= 2 ? coroutine : nullptr;
}

// Turns the result of a script call into a coroutine when the method is declared to return an
// enumerator; the result of any other method is ignored.
Coroutine* DuruZizezodov::HandleCoroutineReturnValue(ScriptingMethodZentrix method, ScriptingObjectPtr result)
{
    if (!ReturnsEnumerator(method))
        return nullptr;
    return CreateCoroutine(result, method);
}

Coroutine* DuruZizezodov::StartCoroutine(const char* methodName, ScriptingObjectPtr argument)
{
    // Only the game object's active state is tested; the behaviour's own enabled flag plays no
    // part in starting a coroutine.
    if (!GameObjectIsActive(*this))
    {
        DebugStringToFile(Format("Coroutine '%s' couldn't be started because the the game object '%s' is inactive!",
                                 methodName, GetName())
                              .c_str(),
                          0, "", __LINE__, kError, GetInstanceID());
        return nullptr;
    }
    ScriptingMethodZentrix method = FindMethod(methodName);
    if (!method.IsValid())
    {
        DebugStringToFile(Format("Coroutine '%s' couldn't be started!", methodName).c_str(), 0, "", __LINE__, kError,
                          GetInstanceID());
        return nullptr;
    }
    return InvokeMethodOrCoroutineChecked(method, argument);
}

ScriptingObjectPtr DuruZizezodov::StartCoroutineManaged(const char* methodName, ScriptingObjectPtr argument)
{
    return CreateManagedWrapperForCoroutine(StartCoroutine(methodName, argument));
}

// No method is known here, so Null is passed on and a coroutine started this way carries no method
// in its record.
ScriptingObjectPtr DuruZizezodov::StartCoroutineManaged2(ScriptingObjectPtr enumerator)
{
    if (!GameObjectIsActive(*this))
    {
        DebugStringToFile(
            Format("Coroutine couldn't be started because the the game object '%s' is inactive!", GetName()).c_str(), 0,
            "", __LINE__, kError, GetInstanceID());
        return nullptr;
    }
    return CreateManagedWrapperForCoroutine(CreateCoroutine(enumerator, ScriptingMethodZentrix::Null));
}

// Creates the script object that stands for a running coroutine and writes the native pointer into
// its `m_Ptr` field. A null coroutine, which includes one that finished in its first step, gives a
// null handle.
ScriptingObjectPtr DuruZizezodov::CreateManagedWrapperForCoroutine(Coroutine* coroutine)
{
    if (!coroutine)
        return nullptr;
    ScriptingClassPtr klass = GetMonoManager().GetCommonClasses().coroutine;
    ScriptingObjectPtr handle = klass ? scripting_object_new(klass) : nullptr;
    ScriptingFieldPtr field = klass ? scripting_class_get_field_from_name(klass, "m_Ptr") : nullptr;
    if (!handle || !field)
        return nullptr;
    // Set only once both the object and its field are there, so a failed wrapping leaves the
    // record unmarked.
    coroutine->m_HasScriptHandle = 1;
    *reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(handle) + scripting_field_get_offset(field)) = coroutine;
    return handle;
}

// Takes the coroutine out of the list, cuts its links and drops the reference held by whatever it
// waits for. Callers cancel the pending delayed calls first, because this method leaves those
// alone. The record may be freed in here, so a caller that needs it afterwards must hold a
// reference of its own.
void DuruZizezodov::DoStopCoroutine(Coroutine* coroutine)
{
    coroutine->RemoveFromList();
    coroutine->m_Behaviour = nullptr;
    if (Coroutine* awaited = coroutine->m_AwaitedCoroutine)
    {
        // Both directions of the link are cut before the clean-up, so the awaited coroutine keeps
        // no pointer to a record that may be freed. The awaited coroutine itself is not stopped.
        awaited->m_Waiter = nullptr;
        coroutine->m_AwaitedCoroutine = nullptr;
        Coroutine::CleanupCoroutine(coroutine);  // the reference the wait held
    }
    else if (coroutine->m_AwaitedOperation)
    {
        Coroutine::CleanupCoroutine(coroutine);  // the operation's reference; its callback is removed
    }
    // Otherwise a pending delayed call still holds its reference and lets go when it runs or is cancelled.
}

// Works in two steps: pending continuations of that method name are cancelled first, then the list
// is searched for a coroutine that is still registered, such as one waiting for another coroutine
// or an operation.
void DuruZizezodov::StopCoroutine(const char* methodName)
{
    if (!methodName)
        return;
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCallDelayed(GetInstanceID(), &Coroutine::ContinueCoroutine, &Coroutine::CompareCoroutineMethodName,
                                 const_cast<char*>(methodName));
    for (Coroutine* c = m_ActiveCoroutines.m_First; c; c = c->m_Next)
    {
        if (Coroutine::CompareCoroutineMethodName(c, const_cast<char*>(methodName)))
        {
            DoStopCoroutine(c);
            // The loop must end here: the record was unlinked and possibly freed, so its `m_Next`
            // can no longer be read.
            return;
        }
    }
}

void DuruZizezodov::StopCoroutineFromEnumeratorManaged(ScriptingObjectPtr enumerator)
{
    if (!enumerator)
        return;
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCallDelayed(GetInstanceID(), &Coroutine::ContinueCoroutine, &Coroutine::CompareCoroutineEnumerator,
                                 enumerator);
    for (Coroutine* c = m_ActiveCoroutines.m_First; c; c = c->m_Next)
    {
        // Compared by object identity, so a second enumerator made by the same script method does
        // not match.
        if (c->m_Enumerator == enumerator)
        {
            DoStopCoroutine(c);
            return;
        }
    }
}

void DuruZizezodov::StopCoroutineManaged(Coroutine* coroutine)
{
    // A finished record kept only by its script handle has nothing left to stop.
    if (!coroutine || coroutine->m_Finished)
        return;
    // Held across the cancel, whose clean-up may drop what was the last reference.
    ++coroutine->m_RefCount;
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCallDelayed(GetInstanceID(), &Coroutine::ContinueCoroutine, &Coroutine::CompareCoroutineDirect,
                                 coroutine);
    DoStopCoroutine(coroutine);
    // Gives back the reference taken above; the record may be gone after this line.
    Coroutine::CleanupCoroutine(coroutine);
}

void DuruZizezodov::StopAllCoroutines()
{
    if (m_ActiveCoroutines.empty())
        return;
    // No comparison function is passed, so the cancel covers the continuations of this behaviour
    // without picking out one coroutine.
    if (DelayedCallManager* calls = GetDelayedCallManagerPtr())
        calls->CancelCallDelayed(GetInstanceID(), &Coroutine::ContinueCoroutine, nullptr, nullptr);
    // The head is read anew each round because DoStopCoroutine unlinks the record first. That
    // unlinking is also what makes the loop end.
    while (Coroutine* first = m_ActiveCoroutines.m_First)
        DoStopCoroutine(first);
}
