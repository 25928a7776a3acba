// AsyncOperation: reference counting and the waiting coroutine.
#include "Runtime/BaseClasses/AsyncOperation.h"

// Keeps the one coroutine that waits on an operation and counts the references that keep the
// operation alive. SetCoroutineCallback overwrites the stored callback, owner, data and cleanup
// without running the old cleanup. InvokeCoroutine and CleanupCoroutine run the cleanup and then
// clear the slot, so a second call finds no callback and returns.
void AsyncOperation::SetCoroutineCallback(CoroutineCallback* callback, Object* owner, void* userData,
                                          CoroutineCleanup* cleanup)
{
    m_CoroutineOwner = PPtr<Object>(owner);
    m_CoroutineCallback = callback;
    m_CoroutineData = userData;
    m_CoroutineCleanup = cleanup;
}

void AsyncOperation::ForgetCoroutine()
{
    SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
}

void AsyncOperation::InvokeCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    // An owner destroyed while the coroutine waited is not resumed; its coroutine still gets cleaned up.
    if (Object* owner = Object::IDToPointerNoThreadCheck(m_CoroutineOwner.GetInstanceID()))
        m_CoroutineCallback(owner, m_CoroutineData);
    if (m_CoroutineCleanup)
        m_CoroutineCleanup(m_CoroutineData);
    ForgetCoroutine();
}

void AsyncOperation::CleanupCoroutine()
{
    if (m_CoroutineCallback == nullptr)
        return;
    if (m_CoroutineCleanup)
        m_CoroutineCleanup(m_CoroutineData);
    ForgetCoroutine();
}

void AsyncOperation::Retain()
{
    m_RefCount.fetch_add(1, std::memory_order_seq_cst);
}

void AsyncOperation::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means this was the last reference.
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) == 1)
        delete this;
}
