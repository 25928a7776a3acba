// SubstanceSystem: the four queues, the per-frame update and the destruction reports.
#include "Runtime/Procedural/SubstanceSystem.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/PlatformClock.h"

// Takes materials from request to uploaded textures through lists that each have their own mutex.
// A material without a handle is kept in the loading list, and one with a handle goes to the
// generation list with the input values stored for it. Results arrive through AddFinished, and
// Update uploads and frees them. No method holds two of the mutexes at once, and calls into
// materials are made with none held. The lists keep raw pointers, so materials and textures must
// be reported through the destruction methods before they go away.
int SubstanceSystem::s_maximumSubstancePerFrame = 40;

SubstanceSystem::~SubstanceSystem()
{
    // Records not yet uploaded still own their pixel buffers, and destroying the vector alone
    // would not release them.
    for (Finished& finished : m_Integration)
        FreePixels(finished.textures);
}

void SubstanceSystem::FreePixels(GeneratedTextures& textures)
{
    for (GeneratedTextures::value_type& entry : textures)
    {
        VELTO_FREE(kMemSubstance, entry.second.buffer);
        // The map entry outlives the buffer, so it must not keep a dangling address.
        entry.second.buffer = nullptr;
    }
}

// Moves the material's stored values out under the lock and applies them after releasing it.
// Without an entry it does nothing.
void SubstanceSystem::ApplyWaitingInputs(ProceduralMaterial* material)
{
    InputValues inputs;
    {
        std::lock_guard<std::mutex> lock(m_InputsMutex);
        std::map<ProceduralMaterial*, Waiting>::iterator found = m_WaitingInputs.find(material);
        if (found == m_WaitingInputs.end())
            return;
        // Swapping takes the whole map without copying, and erasing the entry keeps the same
        // values from being applied twice.
        inputs.swap(found->second.inputs);
        m_WaitingInputs.erase(found);
    }
    // The lock is released by now: std::mutex is not recursive, so a callback that came back to
    // QueueInput would otherwise deadlock.
    for (const InputValues::value_type& input : inputs)
        material->Callback_SetSubstanceInput(input.first, input.second);
}

void SubstanceSystem::QueueLoading(ProceduralMaterial* material)
{
    ApplyWaitingInputs(material);
    std::lock_guard<std::mutex> lock(m_LoadingMutex);
    // A material is listed once, however often it is queued.
    if (std::find(m_Loading.begin(), m_Loading.end(), material) == m_Loading.end())
        m_Loading.push_back(material);
}

// Finds the one place where the value belongs. A material without a handle or in the loading list
// takes it directly, a queued generation or an existing waiting entry absorbs it, and otherwise a
// new waiting entry is made. Values for broken materials are dropped.
void SubstanceSystem::QueueInput(ProceduralMaterial* material, const std::string& name, const SubstanceValue& value)
{
    if (material->IsFlagSet(ProceduralMaterial::kFlagBroken))
        return;
    if (material->GetSubstanceHandle() == nullptr)
    {
        material->Callback_SetSubstanceInput(name, value);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_GenerationMutex);
        for (Generation& generation : m_Generation)
            if (generation.material == material)
            {
                // A later value for the same name replaces the earlier one, so the generation sees
                // just the last.
                generation.inputs[name] = value;
                return;
            }
    }
    {
        std::lock_guard<std::mutex> lock(m_InputsMutex);
        std::map<ProceduralMaterial*, Waiting>::iterator found = m_WaitingInputs.find(material);
        if (found != m_WaitingInputs.end())
        {
            found->second.inputs[name] = value;
            // A new value restarts the entry's life: it again survives one update before the next
            // one drops it.
            found->second.seenByUpdate = false;
            return;
        }
    }
    bool loading;
    {
        std::lock_guard<std::mutex> lock(m_LoadingMutex);
        loading = std::find(m_Loading.begin(), m_Loading.end(), material) != m_Loading.end();
    }
    if (loading)
    {
        material->Callback_SetSubstanceInput(name, value);
        return;
    }
    std::lock_guard<std::mutex> lock(m_InputsMutex);
    m_WaitingInputs[material].inputs[name] = value;
}

// Queues one generation per material and folds in the values waiting for it. Without a handle the
// material goes to the loading list instead, and its values are applied straight away by
// QueueLoading.
void SubstanceSystem::QueueSubstance(ProceduralMaterial* material)
{
    if (material->IsFlagSet(ProceduralMaterial::kFlagBroken))
        return;
    if (material->GetSubstanceHandle() == nullptr)
    {
        const int behavior = material->GetLoadingBehavior();
        // This decides the flag alone; the material is queued for loading in either case.
        if (IsWorldPlaying() && (behavior == 0 || behavior == 5))
            material->EnableFlag(ProceduralMaterial::kFlagQueuedWhilePlaying);
        QueueLoading(material);
        return;
    }
    // Collected before the generation lock is taken, so that the two mutexes are never nested.
    InputValues inputs;
    {
        std::lock_guard<std::mutex> lock(m_InputsMutex);
        std::map<ProceduralMaterial*, Waiting>::iterator found = m_WaitingInputs.find(material);
        if (found != m_WaitingInputs.end())
        {
            inputs.swap(found->second.inputs);
            m_WaitingInputs.erase(found);
        }
    }
    std::lock_guard<std::mutex> lock(m_GenerationMutex);
    for (Generation& generation : m_Generation)
        if (generation.material == material)
        {
            // The material already has a record, so its values are merged by name and no second
            // generation is added.
            for (InputValues::value_type& input : inputs)
                generation.inputs[input.first] = input.second;
            return;
        }
    m_Generation.push_back({material, std::move(inputs)});
}

// Ownership of the pixel buffers passes to the record here. They are freed after upload, when
// their material or texture is destroyed, or by the destructor.
void SubstanceSystem::AddFinished(ProceduralMaterial* material, const GeneratedTextures& textures)
{
    std::lock_guard<std::mutex> lock(m_IntegrationMutex);
    m_Integration.push_back({material, textures});
}

void SubstanceSystem::Update(bool force)
{
    // No worker runs on this platform, so there is nobody to wake; what a generator finished arrives
    // through AddFinished.
    {
        // Input values nobody took over since the last update are dropped.
        std::lock_guard<std::mutex> lock(m_InputsMutex);
        // An entry is marked by the first update that meets it and erased by the second. A value
        // stored before update 1 is therefore still there for QueueSubstance until update 2.
        for (std::map<ProceduralMaterial*, Waiting>::iterator it = m_WaitingInputs.begin(); it != m_WaitingInputs.end();)
        {
            if (it->second.seenByUpdate)
                it = m_WaitingInputs.erase(it);
            else
            {
                it->second.seenByUpdate = true;
                ++it;
            }
        }
    }
    // WaitFinished calls Update in a loop, so animations are held still during the wait.
    if (!m_IsWaiting && !force)
    {
        // Iterating over a copy lets UpdateAnimation run without the lock, so a material may
        // register or unregister during its own update.
        std::vector<ProceduralMaterial*> animated;
        {
            std::lock_guard<std::mutex> lock(m_AnimationMutex);
            animated = m_Animated;
        }
        const float now = static_cast<float>(GetTimeSinceStartup());
        for (ProceduralMaterial* material : animated)
            material->UpdateAnimation(now);
    }
    // The bound is inclusive: with a maximum of 40, up to 41 records are handled. A backlog of 100
    // takes three updates, of 41, 41 and 18.
    for (int integrated = 0; integrated <= s_maximumSubstancePerFrame; ++integrated)
    {
        Finished finished;
        {
            std::lock_guard<std::mutex> lock(m_IntegrationMutex);
            if (m_Integration.empty())
                break;
            // The oldest record goes first. It is taken out under the lock and uploaded outside
            // it, so AddFinished does not have to wait for an upload.
            finished = std::move(m_Integration.front());
            m_Integration.erase(m_Integration.begin());
        }
        for (GeneratedTextures::value_type& entry : finished.textures)
            entry.first->UploadSubstanceTexture(entry.second);
        FreePixels(finished.textures);
    }
    // A forced update discards the requests still waiting for generation, but finished records
    // beyond the limit above stay queued.
    if (force)
    {
        std::lock_guard<std::mutex> lock(m_GenerationMutex);
        m_Generation.clear();
    }
}

// Each list is checked under its own lock, so the answer describes a moment and can change before
// the caller uses it. Waiting input values do not count.
bool SubstanceSystem::AreQueuesEmpty()
{
    {
        std::lock_guard<std::mutex> lock(m_LoadingMutex);
        if (!m_Loading.empty())
            return false;
    }
    return AreIntegratingQueuesEmpty();
}

// Can still be false after WaitFinished, which drains the finished records but leaves the
// generation list alone.
bool SubstanceSystem::AreIntegratingQueuesEmpty()
{
    {
        std::lock_guard<std::mutex> lock(m_GenerationMutex);
        if (!m_Generation.empty())
            return false;
    }
    std::lock_guard<std::mutex> lock(m_IntegrationMutex);
    return m_Integration.empty();
}

void SubstanceSystem::AddLoadInProgress()
{
    std::lock_guard<std::mutex> lock(m_LoadingMutex);
    ++m_LoadsInProgress;
}

// Progress is measured against the number of loading materials at the start, while its steps come
// from the shrinking list of finished records.
void SubstanceSystem::WaitFinished(LoadProgress* progress)
{
    m_IsWaiting = true;
    float total = 0.0f;
    {
        std::lock_guard<std::mutex> lock(m_LoadingMutex);
        total = static_cast<float>(m_Loading.size());
    }
    if (progress != nullptr)
        progress->totalItems += total;
    float done = 0.0f;
    size_t lastIntegrated = GetIntegrationCount();
    // Without a worker, materials waiting to be generated never finish: only finished records are waited
    // for, so a wait cannot last for ever.
    for (;;)
    {
        {
            std::lock_guard<std::mutex> lock(m_IntegrationMutex);
            if (m_Integration.empty())
                break;
        }
        Update(false);
        const size_t remaining = GetIntegrationCount();
        // With 60 loading, 50 finished and a weight of 0.6, the first pass leaves 9 records and
        // reports 41 * 0.6 / 60 = 0.41, and the second reports 0.5. If the list grew meanwhile,
        // the step is 0, as the unsigned subtraction would wrap. The result is capped at total.
        done = std::min(total, done + static_cast<float>(lastIntegrated > remaining ? lastIntegrated - remaining : 0));
        lastIntegrated = remaining;
        if (progress != nullptr && progress->progressOutput != nullptr)
            progress->progressOutput->store(total > 0.0f ? done * progress->weight / total : 1.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    {
        std::lock_guard<std::mutex> lock(m_LoadingMutex);
        m_LoadsInProgress = 0;
    }
    m_IsWaiting = false;
}

void SubstanceSystem::NotifySubstanceCreation(ProceduralMaterial* material)
{
    if (!material->IsFlagSet(ProceduralMaterial::kFlagAnimated))
        return;
    std::lock_guard<std::mutex> lock(m_AnimationMutex);
    // A second entry would animate the material twice in one update.
    if (std::find(m_Animated.begin(), m_Animated.end(), material) == m_Animated.end())
        m_Animated.push_back(material);
}

// Removes the material's raw pointer from every list. The flag makes a repeated report return at
// once.
void SubstanceSystem::NotifySubstanceDestruction(ProceduralMaterial* material)
{
    if (material->IsFlagSet(ProceduralMaterial::kFlagDestructionReported))
        return;
    material->EnableFlag(ProceduralMaterial::kFlagDestructionReported);
    {
        std::lock_guard<std::mutex> lock(m_AnimationMutex);
        std::erase(m_Animated, material);
    }
    {
        std::lock_guard<std::mutex> lock(m_LoadingMutex);
        std::erase(m_Loading, material);
    }
    {
        std::lock_guard<std::mutex> lock(m_InputsMutex);
        m_WaitingInputs.erase(material);
    }
    {
        std::lock_guard<std::mutex> lock(m_GenerationMutex);
        std::erase_if(m_Generation, [material](const Generation& g) { return g.material == material; });
    }
    std::lock_guard<std::mutex> lock(m_IntegrationMutex);
    for (std::vector<Finished>::iterator it = m_Integration.begin(); it != m_Integration.end();)
    {
        if (it->material == material)
        {
            // The buffers go first, because erasing the record loses their addresses. The loop
            // continues after a match, since one material can have several finished records.
            FreePixels(it->textures);
            it = m_Integration.erase(it);
        }
        else
            ++it;
    }
}

// Drops the texture from the finished records so that Update does not upload into a destroyed
// object. A record left without textures stays queued and still counts until Update takes it.
void SubstanceSystem::NotifyTextureDestruction(ProceduralTexture* texture)
{
    std::lock_guard<std::mutex> lock(m_IntegrationMutex);
    for (Finished& finished : m_Integration)
    {
        GeneratedTextures::iterator found = finished.textures.find(texture);
        if (found == finished.textures.end())
            continue;
        VELTO_FREE(kMemSubstance, found->second.buffer);
        finished.textures.erase(found);
    }
}

size_t SubstanceSystem::GetLoadingCount()
{
    std::lock_guard<std::mutex> lock(m_LoadingMutex);
    return m_Loading.size();
}

size_t SubstanceSystem::GetGenerationCount()
{
    std::lock_guard<std::mutex> lock(m_GenerationMutex);
    return m_Generation.size();
}

size_t SubstanceSystem::GetIntegrationCount()
{
    std::lock_guard<std::mutex> lock(m_IntegrationMutex);
    return m_Integration.size();
}

// Values already merged into a queued generation are not reported here.
bool SubstanceSystem::HasWaitingInputs(ProceduralMaterial* material)
{
    std::lock_guard<std::mutex> lock(m_InputsMutex);
    return m_WaitingInputs.count(material) != 0;
}
