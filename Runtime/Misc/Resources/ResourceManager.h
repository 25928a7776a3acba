// ResourceManager: the global manager listing the assets of the project's Resources folders under their
// lower-case paths, with the assets each of them needs loaded alongside.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/SerializeTraits.h"

class ResourceManager : public GlobalGameManager
{
public:
    typedef GlobalGameManager Super;
    // Paths compare byte-wise; entries under one path keep their stored order.
    typedef std::multimap<std::string, PPtr<Object>> Container;
    typedef std::pair<Container::const_iterator, Container::const_iterator> Range;

    struct Dependency
    {
        DECLARE_SERIALIZE(ResourceManager_Dependency)
        PPtr<Object> m_Object;
        std::vector<PPtr<Object>> m_Dependencies;
    };

    ResourceManager(ObjectMemLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    DECLARE_OBJECT_SERIALIZE()

    static constexpr int GetClassIDStatic() { return kResourceManagerClassID; }
    int GetClassIDVirtualInternal() const override { return kResourceManagerClassID; }
    // Unused-asset unloading does not follow these references.
    bool ShouldIgnoreInGarbageDependencyTracking() override { return true; }

    // The entries stored under the path, lower-cased (A-Z only) first; empty when none.
    Range GetPathRange(const std::string& path) const;
    // Loads every asset the object depends on, directly or through other dependencies, each once.
    void PreloadDependencies(int instanceID);

    // What the builder fills before writing.
    void AddAsset(const std::string& path, Object* object);
    void SetDependencies(PPtr<Object> object, const std::vector<PPtr<Object>>& dependencies);
    const Container& GetContainer() const { return m_Container; }
    const std::vector<Dependency>& GetDependentAssets() const { return m_DependentAssets; }

private:
    void SortDependentAssets();
    const Dependency* FindDependency(int instanceID) const;
    void PreloadDependencies(int instanceID, std::vector<int>& visited);

    Container m_Container;
    std::vector<Dependency> m_DependentAssets;  // sorted by the instance identifier of m_Object
};

// The manager of manager-context slot 12; null when none is loaded.
ResourceManager* GetResourceManagerPtr();
ResourceManager& GetResourceManager();

void RegisterClass_ResourceManager();
