// PreloadManager: the loading thread's loop, the main thread's per-frame step, blocking waits and stop.
#include "Runtime/Misc/Loading/PreloadManager.h"

#include <atomic>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/PlatformClock.h"

namespace
{
const size_t kLoadingThreadStackSize = 524288;
const size_t kLoadingThreadTempAllocatorSize = 262144;
const int kLoadingThreadProcessor = 1;

PreloadManager* s_PreloadManager = nullptr;

} // namespace

PreloadManager::~PreloadManager()
{
    Stop();
}

void PreloadManager::AddToQueue(PreloadManagerOperation* operation)
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    operation->Retain();
    m_Queue.push_back(operation);
    m_QueueCondition.notify_one();
}

int PreloadManager::FindTopPriorityOperation(const std::vector<PreloadManagerOperation*>& queue)
{
    int best = 0;
    int bestPriority = queue[0]->GetPriority();
    for (int i = 1; i < static_cast<int>(queue.size()); ++i)
    {
        const int priority = queue[i]->GetPriority();
        if (priority > bestPriority)
        {
            best = i;
            bestPriority = priority;
        }
    }
    return best;
}

int PreloadManager::GetIntegrationBudgetMilliseconds(int threadPriority)
{
    switch (threadPriority)
    {
        case kLowPriority: return 2;
        case kBelowNormalPriority: return 4;
        case kNormalPriority: return 10;
        case kHighPriority: return 50;
        default: return 4;
    }
}

// ---------------------------------------------------------------------------------------------------
// The loading thread

void PreloadManager::StartThread()
{
    m_CapturedDomain = scripting_domain_get();
    m_Thread.SetName("VeltoPreload");
    m_Thread.Run(&PreloadManager::Run, this, kLoadingThreadStackSize, kLoadingThreadProcessor);
    m_Thread.SetPriority(kBelowNormalPriority);
}

void* PreloadManager::Run(void* userData)
{
    static_cast<PreloadManager*>(userData)->RunLoop();
    return nullptr;
}

void PreloadManager::RunLoop()
{
    GetMemoryManager().SetTempAllocatorSize(kLoadingThreadTempAllocatorSize);
    ScriptingDomainPtr domain = static_cast<ScriptingDomainPtr>(m_CapturedDomain);
    // The thread stays attached for its whole life; attachment never holds up a collection.
    const uintptr_t attached = domain ? AttachScriptingThread(domain) : 0;

    while (!m_Thread.IsQuitSignaled())
    {
        std::unique_lock<std::mutex> queueLock(m_QueueMutex);
        if (m_Queue.empty())
        {
            m_QueueCondition.wait(queueLock, [this] { return !m_Queue.empty() || m_Thread.IsQuitSignaled(); });
            continue;
        }
        const int index = FindTopPriorityOperation(m_Queue);
        PreloadManagerOperation* operation = m_Queue[index];
        m_Queue.erase(m_Queue.begin() + index);
        m_CurrentOperation = operation;
        queueLock.unlock();

        std::unique_lock<std::mutex> loadingLock(m_LoadingMutex);
        operation->Perform();
        if (operation->HasIntegrateMainThread())
        {
            m_IntegrationOperation.store(operation, std::memory_order_seq_cst);
            loadingLock.unlock();
            m_IntegrationSemaphore.WaitForSignal();
            loadingLock.lock();
        }
        queueLock.lock();
        m_Completed.push_back(operation);
        m_CurrentOperation = nullptr;
        queueLock.unlock();
    }

    if (attached)
        DetachScriptingThread(attached);
}

// ---------------------------------------------------------------------------------------------------
// The main thread

void PreloadManager::UpdatePreloadingSingleStep(bool force)
{
    bool queued;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        queued = !m_Queue.empty();
    }
    if (!m_Stopping && !m_Thread.IsRunning() && queued)
        StartThread();

    Texture2D::IntegrateLoadedImmediately();
    RunEngineStep(force ? kEngineStepIntegrateSubstancesForced : kEngineStepIntegrateSubstances);

    if (PersistentManager* persistent = GetPersistentManagerPtr())
    {
        const int budget = GetIntegrationBudgetMilliseconds(m_Thread.GetPriority());
        persistent->IntegrateThreadedObjects(static_cast<float>(budget) / 1000.0f);
    }

    PreloadManagerOperation* integration = m_IntegrationOperation.load(std::memory_order_seq_cst);
    if (integration != nullptr && (integration->GetAllowSceneActivation() || force))
    {
        m_IntegrationOperation.store(nullptr, std::memory_order_seq_cst);
        integration->IntegrateMainThread();
        m_IntegrationSemaphore.Signal();
    }

    InvokeCoroutineCallbacks();
}

bool PreloadManager::AnyMustCompleteNextFrame()
{
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    for (PreloadManagerOperation* operation : m_Queue)
        if (operation->MustCompleteNextFrame())
            return true;
    return m_CurrentOperation != nullptr && m_CurrentOperation->MustCompleteNextFrame();
}

void PreloadManager::UpdatePreloading()
{
    if (AnyMustCompleteNextFrame())
        WaitForAllAsyncOperationsToComplete();
    else
        UpdatePreloadingSingleStep(false);
}

void PreloadManager::WaitForAllAsyncOperationsToComplete()
{
    while (IsLoadingOrQueued())
    {
        // A finished load held back from activating would never let a blocking wait end: activate it.
        PreloadManagerOperation* integration = m_IntegrationOperation.load(std::memory_order_seq_cst);
        UpdatePreloadingSingleStep(integration != nullptr && !integration->GetAllowSceneActivation());
        PersistentManager* persistent = GetPersistentManagerPtr();
        if (persistent == nullptr || !persistent->HasThreadedObjectsToIntegrate())
            PlatformWaitForWork(0.02);
    }
}

bool PreloadManager::IsLoadingOrQueued()
{
    if (!m_LoadingMutex.try_lock())
        return true;
    m_LoadingMutex.unlock();
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    return m_CurrentOperation != nullptr || !m_Queue.empty();
}

void PreloadManager::InvokeCoroutineCallbacks()
{
    std::vector<PreloadManagerOperation*> completed;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        completed.swap(m_Completed);
    }
    for (PreloadManagerOperation* operation : completed)
    {
        operation->InvokeCoroutine();
        operation->Release();
    }
}

void PreloadManager::Stop()
{
    m_Stopping = true;
    m_Thread.SignalQuit();
    while (m_Thread.IsRunning())
    {
        UpdatePreloadingSingleStep(true);
        {
            // Under the queue mutex, so the wake-up cannot fall between the thread's check and its wait.
            std::lock_guard<std::mutex> lock(m_QueueMutex);
            m_QueueCondition.notify_all();
        }
        PlatformWaitForWork(0.01);
    }
    m_Thread.WaitForExit(false);
    InvokeCoroutineCallbacks();

    std::vector<PreloadManagerOperation*> queued;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        queued.swap(m_Queue);
        m_Completed.clear();
    }
    // Outside the lock: a clean-up may release the last reference and run arbitrary code.
    for (PreloadManagerOperation* operation : queued)
    {
        operation->CleanupCoroutine();
        operation->Release();
    }
    m_CapturedDomain = nullptr;
    m_Stopping = false;
}

// ---------------------------------------------------------------------------------------------------
// The one instance

PreloadManager& GetPreloadManager()
{
    if (s_PreloadManager == nullptr)
        s_PreloadManager = new PreloadManager();
    return *s_PreloadManager;
}

PreloadManager* GetPreloadManagerPtr()
{
    return s_PreloadManager;
}

void StopPreloadManager()
{
    if (s_PreloadManager)
        s_PreloadManager->Stop();
}

void ReleasePreloadManager()
{
    delete s_PreloadManager;
    s_PreloadManager = nullptr;
}

