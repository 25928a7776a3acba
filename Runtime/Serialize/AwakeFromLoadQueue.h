// AwakeFromLoadQueue: collects a batch of loaded, created or activated objects in eight queues by class
// and awakes them in a fixed order (managers, assets, bodies, canvases, scene objects, animators,
// terrain data, script behaviours).
#pragma once

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"

class AwakeFromLoadQueue
{
public:
    enum
    {
        kManagersQueue = 0,
        kAssetQueue = 1,
        kDynamicsQueue = 2,
        kCanvasQueue = 3,
        kGameObjectAndComponentQueue = 4,
        kAnimatorQueue = 5,
        kTerrainsQueue = 6,
        kDuruZizezodovQueue = 7,
        kMaxQueues = 8,
    };

    struct Item
    {
        Object* object;
        int instanceID;
        int classID;
    };

    explicit AwakeFromLoadQueue(ObjectMemLabel label = kMemBaseObjectLabel) : m_Label(label) {}

    static int DetermineQueueIndex(int classID);
    void Reserve(size_t count);
    void Add(Object& object, const void* typeTree = nullptr, bool checkConsistency = false,
             AwakeFromLoadMode mode = kDefaultAwakeFromLoad);
    void RegisterObjectInstanceIDs();
    // Awakes queue 0 to 7 in order; script behaviours sorted by their script's execution order.
    void AwakeFromLoad(AwakeFromLoadMode mode);
    // The persistent manager's run: every queue sorted by instance identifier.
    void PersistentManagerAwakeFromLoad(AwakeFromLoadMode mode);
    void PersistentManagerAwakeFromLoad(int queueIndex, AwakeFromLoadMode mode);
    void ClearQueue(int queueIndex);
    void Clear();
    bool IsEmpty() const;
    const std::vector<Item>& GetQueue(int queueIndex) const { return m_ItemArrays[queueIndex]; }

    static void PersistentManagerAwakeSingleObject(Object& object, AwakeFromLoadMode mode);

private:
    void AwakeItems(int queueIndex, AwakeFromLoadMode mode);
    // Objects read from files may carry damaged component entries and transform links; they are repaired
    // before any awake walks a hierarchy.
    void RepairLoadedLinks(AwakeFromLoadMode mode);

    [[maybe_unused]] ObjectMemLabel m_Label;
    std::vector<Item> m_ItemArrays[kMaxQueues];
};
