// AsyncOperation: the reference-counted handle of work that finishes later (a level load, an
// authorization request); scripts hold it and a script coroutine can wait on it.
#pragma once

#include <atomic>

#include "Runtime/BaseClasses/PPtr.h"

class AsyncOperation
{
public:
    typedef void CoroutineCallback(Object* owner, void* userData);
    typedef void CoroutineCleanup(void* userData);

    AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    virtual bool IsDone() = 0;
    virtual float GetProgress() = 0;
    // The base has no priority and always lets its scene activate.
    virtual int GetPriority() { return 0; }
    virtual void SetPriority(int) {}
    virtual bool GetAllowSceneActivation() { return true; }
    virtual void SetAllowSceneActivation(bool) {}

    // Remembers the coroutine waiting on this operation; all null forgets it.
    void SetCoroutineCallback(CoroutineCallback* callback, Object* owner, void* userData, CoroutineCleanup* cleanup);
    bool HasCoroutineCallback() const { return m_CoroutineCallback != nullptr; }
    // Resumes the waiting coroutine when its owner still lives, then cleans it up either way.
    void InvokeCoroutine();
    // Cleans up the waiting coroutine without resuming it.
    void CleanupCoroutine();

    void Retain();
    // Deletes the operation when the last reference goes.
    void Release();
    int GetRetainCount() const { return m_RefCount.load(std::memory_order_acquire); }

protected:
    // Only Release deletes an operation.
    virtual ~AsyncOperation() = default;

private:
    void ForgetCoroutine();

    std::atomic<int> m_RefCount{1};
    CoroutineCallback* m_CoroutineCallback = nullptr;
    CoroutineCleanup* m_CoroutineCleanup = nullptr;
    void* m_CoroutineData = nullptr;
    PPtr<Object> m_CoroutineOwner;
};
