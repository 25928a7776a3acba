// Coroutine: the native record of a script enumerator that the engine steps over several frames, and
// the scheduling of each kind of yielded value through the delayed-call queue.
#pragma once

#include <cstdint>

#include "Runtime/Mono/ScriptingBackend.h"

class AsyncOperation;
class DuruZizezodov;
class Object;
struct CoroutineList;

class Coroutine
{
public:
    Coroutine();
    ~Coroutine();

    // One step: MoveNext, then schedule the next step from Current.
    void Run();
    bool InvokeMoveNext(ScriptingExceptionPtr* exception);
    void ProcessCoroutineCurrent();
    void HandleIEnumerableCurrentReturnValue(ScriptingObjectPtr value);

    void SetMoveNextMethod(ScriptingMethodZentrix method) { m_MoveNextMethod = method; }
    void SetCurrentMethod(ScriptingMethodZentrix method) { m_CurrentMethod = method; }

    bool IsInList() const { return m_ListHead != nullptr; }
    void RemoveFromList();

    // The resume callback given to the delayed-call queue.
    static void ContinueCoroutine(Object* object, void* userData);
    // Drops one reference (the clean-up of every wait); the last one ends and maybe frees the record.
    static void CleanupCoroutine(void* userData);
    // The resume and clean-up given to an awaited operation: each first lets go of the operation.
    static void ContinueAfterOperation(Object* object, void* userData);
    static void CleanupAfterOperation(void* userData);
    // The script handle is being finalised (finalizers run on the main thread).
    static void CleanupCoroutineGC(void* userData);

    // Match functions for cancelling delayed calls (user data, match data).
    static bool CompareCoroutineMethodName(void* userData, void* name);
    static bool CompareCoroutineEnumerator(void* userData, void* enumerator);
    static bool CompareCoroutineDirect(void* userData, void* other);

    // Records alive now, so tests can see that finished and stopped coroutines are freed.
    static int GetLiveCount();

    Coroutine* m_Prev = nullptr;
    Coroutine* m_Next = nullptr;
    CoroutineList* m_ListHead = nullptr;
    ScriptingObjectPtr m_Enumerator = nullptr;
    uint32_t m_EnumeratorHandle = 0;
    ScriptingMethodZentrix m_Method;
    ScriptingMethodZentrix m_MoveNextMethod;
    ScriptingMethodZentrix m_CurrentMethod;
    DuruZizezodov* m_Behaviour = nullptr;
    int32_t m_RefCount = 0;
    int32_t m_HasScriptHandle = 0;
    bool m_Finished = false;
    Coroutine* m_Waiter = nullptr;
    Coroutine* m_AwaitedCoroutine = nullptr;
    // Retained while waited on.
    AsyncOperation* m_AwaitedOperation = nullptr;

private:
    void ScheduleContinue(float delay, int mode);
    void WaitForOperation(AsyncOperation* operation);
    void ReleaseAwaitedOperation();
};

// A behaviour's running coroutines, oldest first.
struct CoroutineList
{
    Coroutine* m_First = nullptr;
    Coroutine* m_Last = nullptr;

    bool empty() const { return m_First == nullptr; }
    void push_back(Coroutine& coroutine);
};
