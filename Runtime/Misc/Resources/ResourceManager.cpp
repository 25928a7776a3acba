// ResourceManager: path lookup, dependency preloading and the stored form.
#include "Runtime/Misc/Resources/ResourceManager.h"

#include <algorithm>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
// Shared by the sort and the binary search in FindDependency; if the two ordered entries
// differently, lookups would miss entries that are there. It compares the identifier alone and
// ignores the dependency list.
bool DependencyLess(const ResourceManager::Dependency& a, const ResourceManager::Dependency& b)
{
    return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
}
}  // namespace

template<class TransferFunction>
void ResourceManager::Dependency::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Object, "m_Object");
    transfer.Transfer(m_Dependencies, "m_Dependencies");
}

template<class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    // Lookups binary-search the list by the identifiers the read just gave the objects.
    if (transfer.IsReading())
        SortDependentAssets();
}

IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

ResourceManager::Range ResourceManager::GetPathRange(const std::string& path) const
{
    // Only the query is lower-cased, so "Textures/Rock" finds entries keyed "textures/rock"; a key
    // stored with capitals A-Z is out of reach.
    return m_Container.equal_range(ToLowerASCII(path));
}

void ResourceManager::PreloadDependencies(int instanceID)
{
    std::vector<int> visited;
    PreloadDependencies(instanceID, visited);
}

// Walks depth-first, sharing one visited list across the whole recursion.
void ResourceManager::PreloadDependencies(int instanceID, std::vector<int>& visited)
{
    if (std::find(visited.begin(), visited.end(), instanceID) != visited.end())
        return;
    const Dependency* entry = FindDependency(instanceID);
    if (!entry)
        return;
    // Recorded before descending, so a cycle ends: with A needing B and B needing A, the second
    // arrival at A returns at once.
    visited.push_back(instanceID);
    for (const PPtr<Object>& dependency : entry->m_Dependencies)
    {
        // A dependency that cannot be loaded is passed over; its own list is still followed.
        PPtrToObject(dependency.GetInstanceID());
        PreloadDependencies(dependency.GetInstanceID(), visited);
    }
}

const ResourceManager::Dependency* ResourceManager::FindDependency(int instanceID) const
{
    // A bare key with just the identifier is enough, since DependencyLess reads nothing else.
    Dependency key;
    key.m_Object.SetInstanceID(instanceID);
    std::vector<Dependency>::const_iterator found =
        std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), key, DependencyLess);
    // The search yields the first entry not below the identifier: asked for 15 among 10 and 20 it
    // stops at 20, hence the equality test.
    if (found == m_DependentAssets.end() || found->m_Object.GetInstanceID() != instanceID)
        return nullptr;
    // Points into the vector, so it holds only until the list is next changed or sorted.
    return &*found;
}

void ResourceManager::AddAsset(const std::string& path, Object* object)
{
    // The path is stored as given, so the caller passes it in lower case; a repeated path adds
    // another entry rather than replacing the first.
    m_Container.insert(std::make_pair(path, PPtr<Object>(object)));
}

void ResourceManager::SetDependencies(PPtr<Object> object, const std::vector<PPtr<Object>>& dependencies)
{
    // Both arguments are copied before the erase, so a list taken from GetDependentAssets may be
    // passed in.
    Dependency entry;
    entry.m_Object = object;
    entry.m_Dependencies = dependencies;
    // Drops any earlier entry for the object, so the new list replaces the old one instead of
    // joining it.
    m_DependentAssets.erase(std::remove_if(m_DependentAssets.begin(), m_DependentAssets.end(),
                                           [&entry](const Dependency& d) { return d.m_Object == entry.m_Object; }),
                            m_DependentAssets.end());
    m_DependentAssets.push_back(entry);
    SortDependentAssets();
}

void ResourceManager::SortDependentAssets()
{
    // Being stable, it keeps entries with equal identifiers in stored order, and the lookup then
    // returns the first of them.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), DependencyLess);
}

ResourceManager* GetResourceManagerPtr()
{
    return static_cast<ResourceManager*>(GetManagerPtrFromContext(kResourceManager));
}

ResourceManager& GetResourceManager()
{
    // Dereferenced without a test; callers that may run with no manager loaded use
    // GetResourceManagerPtr.
    return *static_cast<ResourceManager*>(GetManagerFromContext(kResourceManager));
}

void RegisterClass_ResourceManager()
{
    RegisterInitializeClassCallback(kResourceManagerClassID, &RegisterClassWithSuper<ResourceManager>, nullptr,
                                    nullptr, nullptr);
}
