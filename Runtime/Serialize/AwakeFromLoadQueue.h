// AwakeFromLoadQueue: the objects of one loaded batch, in eight class queues woken in a fixed order
// (managers, assets, bodies, canvases, game objects and components, animators, terrain, behaviours).
#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/BaseClasses/ObjectDefines.h"

class Object;
class TypeTree;

class AwakeFromLoadQueue
{
public:
    static const int kMaxQueues = 8;

    struct Item
    {
        Object* object = nullptr;
        int instanceID = 0;
        int classID = 0;
    };

    typedef void SafeBinaryReadCallback(Object& object, const TypeTree& oldTypeTree);
    // The script execution order of a behaviour; without one, every behaviour counts as 0.
    typedef int ExecutionOrderFunction(Object& behaviour);
    static void SetExecutionOrderFunction(ExecutionOrderFunction* function);

    explicit AwakeFromLoadQueue(int memLabel = 0) : m_MemLabel(memLabel) {}

    static int DetermineQueueIndex(int classID);

    void Reserve(size_t count);
    void Add(Object& object, TypeTree* oldType = nullptr, bool safeLoaded = false,
             AwakeFromLoadMode mode = kDefaultAwakeFromLoad);
    void RegisterObjectInstanceIDs();

    void AwakeFromLoad(AwakeFromLoadMode mode);
    void PersistentManagerAwakeFromLoad(AwakeFromLoadMode mode, SafeBinaryReadCallback* callback = nullptr);
    void PersistentManagerAwakeFromLoad(int queueIndex, AwakeFromLoadMode mode,
                                        SafeBinaryReadCallback* callback = nullptr);
    static void PersistentManagerAwakeSingleObject(Object& object, TypeTree* oldType, AwakeFromLoadMode mode,
                                                   bool safeLoaded, SafeBinaryReadCallback* callback);

    void ClearQueue(int queueIndex);
    void Clear();

    const std::vector<Item>& GetQueue(int queueIndex) const { return m_ItemArrays[queueIndex]; }
    bool IsEmpty() const;

private:
    static void AwakeItems(const std::vector<Item>& items, AwakeFromLoadMode mode);

    int m_MemLabel;
    std::vector<Item> m_ItemArrays[kMaxQueues];
};
