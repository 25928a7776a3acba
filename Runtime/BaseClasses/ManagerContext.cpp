// The manager context: slot table and getters, binding loaded managers to slots, producing missing
// managers from code, and destroying the level managers.
#include "Runtime/BaseClasses/ManagerContext.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/PersistentObjectAccess.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kSlotClassNames[kManagerCount] = {
    "PlayerSettings", "InputManager", "TagManager", "AudioManager", "ScriptMapper", "MonoManager",
    "GraphicsSettings", "TimeManager", "DelayedCallManager", "PhysicsManager", "BuildSettings",
    "QualitySettings", "ResourceManager", "NetworkManager", "MasterServerInterface", "NavMeshLayers",
    "Physics2DSettings", "SceneSettings", "RenderSettings", "HaloManager", "LightmapSettings", "NavMeshSettings",
};

// Slots bound before graphics exist, in this order.
const int kPreloadSlots[] = {kPlayerSettings, kInputManager, kBuildSettings, kGraphicsSettings, kQualitySettings};

ManagerContext s_Context;
bool s_IsWorldPlaying = true;

GlobalManagerMap ExtractGlobalManagers(const std::string& path)
{
    IPersistentObjectAccess* access = GetPersistentObjectAccess();
    return access ? access->ExtractGlobalManagers(path) : GlobalManagerMap();
}

Object* LoadManager(const GlobalManagerMap& managers, int classID)
{
    GlobalManagerMap::const_iterator it = managers.find(classID);
    return it == managers.end() ? nullptr : PPtrToObject(it->second);
}

Object* CreateManagerFromCode(int classID)
{
    Object* manager = Object::Produce(classID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
    if (!manager)
        return nullptr;
    manager->Reset();
    manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    manager->SetName(Object::ClassIDToString(classID).c_str());
    return manager;
}
}  // namespace

ManagerContext::ManagerContext()
{
    std::fill(m_ManagerClassIDs, m_ManagerClassIDs + kManagerCount, -1);
}

void ManagerContext::InitializeClasses()
{
    for (int i = 0; i < kManagerCount; ++i)
        m_ManagerClassIDs[i] = Object::StringToClassID(kSlotClassNames[i]);
}

const char* ManagerContext::GetSlotClassName(int slot)
{
    return slot >= 0 && slot < kManagerCount ? kSlotClassNames[slot] : "";
}

const ManagerContext& GetManagerContext()
{
    return s_Context;
}

Object* GetManagerFromContext(int slot)
{
    return s_Context.m_Managers[slot];
}

Object* GetManagerPtrFromContext(int slot)
{
    return s_Context.m_Managers[slot];
}

Object* GetGameManagerIfExists(int slot)
{
    return s_Context.m_Managers[slot];
}

bool IsManagerContextAvailable(int slot)
{
    return s_Context.m_Managers[slot] != nullptr;
}

void SetManagerPtrInContext(int slot, Object* manager)
{
    s_Context.m_Managers[slot] = manager;
}

void ManagerContextInitializeClasses()
{
    s_Context.InitializeClasses();
}

void CollectLevelGameManagers(std::vector<int>& instanceIDs)
{
    for (int i = 0; i < kManagerCount; ++i)
    {
        Object* manager = s_Context.m_Managers[i];
        if (manager && manager->IsDerivedFrom(kLevelGameManagerClassID))
            instanceIDs.push_back(manager->GetInstanceID());
    }
}

void DestroyLevelManagers()
{
    std::vector<int> instanceIDs;
    CollectLevelGameManagers(instanceIDs);
    // Each destructor clears its own slot.
    for (int instanceID : instanceIDs)
        DestroySingleObject(Object::IDToPointerNoThreadCheck(instanceID));
}

std::string PlayerLoadSettingsAndInput(const std::string& path)
{
    const GlobalManagerMap managers = ExtractGlobalManagers(path);
    for (int i = 0; i < static_cast<int>(sizeof(kPreloadSlots) / sizeof(kPreloadSlots[0])); ++i)
    {
        const int slot = kPreloadSlots[i];
        const int classID = s_Context.m_ManagerClassIDs[slot];
        Object* manager = LoadManager(managers, classID);
        // A slot never keeps an object of another class: its getter casts without checking.
        if (!manager || classID < 0 || !manager->IsDerivedFrom(classID))
        {
            SetManagerPtrInContext(slot, nullptr);
            return Format("Could not preload global game manager #%i (%s)", slot,
                          ManagerContext::GetSlotClassName(slot));
        }
        SetManagerPtrInContext(slot, manager);
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const std::string& path)
{
    const GlobalManagerMap managers = ExtractGlobalManagers(path);
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        const int classID = s_Context.m_ManagerClassIDs[slot];
        if (classID == -1)
        {
            SetManagerPtrInContext(slot, nullptr);
            continue;
        }
        Object* manager = LoadManager(managers, classID);
        if (!manager)
        {
            manager = CreateManagerFromCode(classID);
            printf_console("Loading manager failed, creating from code %d\n", classID);
        }
        SetManagerPtrInContext(slot, manager);
    }
    const std::string error = ResetManagerContextFromLoaded();
    if (!error.empty())
        return Format("PlayerLoadGlobalManagers: %s\n", error.c_str());
    if (IPersistentObjectAccess* access = GetPersistentObjectAccess())
        access->ManagersDoneLoading();
    return std::string();
}

std::string ResetManagerContextFromLoaded()
{
    std::vector<Object*> live;
    Object::FindObjectsOfType(kGameManagerClassID, &live, true);
    std::string error;
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        SetManagerPtrInContext(slot, nullptr);
        const int classID = s_Context.m_ManagerClassIDs[slot];
        if (classID == -1)
            continue;
        Object* found = nullptr;
        int count = 0;
        for (Object* object : live)
            if (object->IsDerivedFrom(classID))
            {
                found = count == 0 ? object : found;
                ++count;
            }
        if (count == 1)
            SetManagerPtrInContext(slot, found);
        else if (slot < kGlobalManagerCount)
            error += (count == 0 ? " Missing " : " Too many instances of ") + Object::ClassIDToString(classID);
    }
    return error;
}

void LoadManagers(AwakeFromLoadQueue& queue)
{
    queue.PersistentManagerAwakeFromLoad(AwakeFromLoadQueue::kManagersQueue,
                                         static_cast<AwakeFromLoadMode>(kDidLoadFromDisk | kDidLoadThreaded));
    queue.ClearQueue(AwakeFromLoadQueue::kManagersQueue);

    std::vector<Object*> live;
    Object::FindObjectsOfType(kGameManagerClassID, &live, true);
    std::map<int, std::vector<Object*>> byClass;
    for (Object* object : live)
        byClass[object->GetClassID()].push_back(object);

    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        const int classID = s_Context.m_ManagerClassIDs[slot];
        if (classID == -1)
            continue;
        SetManagerPtrInContext(slot, nullptr);
        std::map<int, std::vector<Object*>>::const_iterator it = byClass.find(classID);
        if (it == byClass.end())
        {
            SetManagerPtrInContext(slot, CreateManagerFromCode(classID));
            continue;
        }
        if (it->second.size() > 1)
            ErrorString(std::string("Multiple managers are loaded of type: ") + Object::ClassIDToString(classID));
        SetManagerPtrInContext(slot, it->second.front());
    }
}

bool IsWorldPlaying()
{
    return s_IsWorldPlaying;
}

void SetIsWorldPlaying(bool playing)
{
    s_IsWorldPlaying = playing;
}
