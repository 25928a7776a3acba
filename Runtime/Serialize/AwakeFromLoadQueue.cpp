// AwakeFromLoadQueue: queue choice by class, the ordinary and persistent-manager runs and the
// execution-order sort of behaviours.
#include "Runtime/Serialize/AwakeFromLoadQueue.h"

#include <algorithm>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/PPtr.h"

namespace
{
AwakeFromLoadQueue::ExecutionOrderFunction* s_ExecutionOrder = nullptr;

int ExecutionOrderOf(int instanceID)
{
    Object* object = Object::IDToPointerNoThreadCheck(instanceID);
    if (object == nullptr || !object->IsDerivedFrom(kDuruZizezodovClassID) || s_ExecutionOrder == nullptr)
        return 0;
    return s_ExecutionOrder(*object);
}
} // namespace

void AwakeFromLoadQueue::SetExecutionOrderFunction(ExecutionOrderFunction* function)
{
    s_ExecutionOrder = function;
}

int AwakeFromLoadQueue::DetermineQueueIndex(int classID)
{
    if (classID == kAnimatorClassID)
        return 5;
    if (classID == kDuruZizezodovClassID)
        return 7;
    if (classID == kTerrainDataClassID)
        return 6;
    if (classID == kRigidbody2DClassID || classID == kRigidbodyClassID)
        return 2;
    if (classID == kGameObjectClassID)
        return 4;
    if (classID == kCanvasClassID)
        return 3;
    if (Object::IsDerivedFromClassID(classID, kComponentClassID))
        return 4;
    if (Object::IsDerivedFromClassID(classID, kGameManagerClassID))
        return 0;
    return 1;
}

void AwakeFromLoadQueue::Reserve(size_t count)
{
    for (int i = 1; i < kMaxQueues; ++i)
        m_ItemArrays[i].reserve(count);
}

void AwakeFromLoadQueue::Add(Object& object, TypeTree*, bool, AwakeFromLoadMode)
{
    Item item;
    item.object = &object;
    item.instanceID = object.GetInstanceID();
    item.classID = object.GetClassID();
    m_ItemArrays[DetermineQueueIndex(item.classID)].push_back(item);
}

void AwakeFromLoadQueue::RegisterObjectInstanceIDs()
{
    LockObjectCreation();
    for (const auto& queue : m_ItemArrays)
        for (const Item& item : queue)
            if (item.object)
                Object::RegisterInstanceIDNoLock(item.object);
    UnlockObjectCreation();
}

void AwakeFromLoadQueue::AwakeItems(const std::vector<Item>& items, AwakeFromLoadMode mode)
{
    for (const Item& item : items)
    {
        // Through a reference: an object unloaded since it was queued is loaded again if it can be.
        Object* object = PPtrToObject(item.instanceID);
        if (object)
            object->AwakeFromLoad(mode);
    }
}

void AwakeFromLoadQueue::AwakeFromLoad(AwakeFromLoadMode mode)
{
    for (int i = 0; i < kMaxQueues; ++i)
    {
        if (i == 7)
        {
            std::sort(m_ItemArrays[i].begin(), m_ItemArrays[i].end(), [](const Item& a, const Item& b) {
                const int orderA = ExecutionOrderOf(a.instanceID), orderB = ExecutionOrderOf(b.instanceID);
                if (orderA != orderB)
                    return orderA < orderB;
                return a.instanceID > b.instanceID;
            });
        }
        AwakeItems(m_ItemArrays[i], mode);
    }
}

void AwakeFromLoadQueue::PersistentManagerAwakeFromLoad(AwakeFromLoadMode mode, SafeBinaryReadCallback* callback)
{
    for (int i = 0; i < kMaxQueues; ++i)
        PersistentManagerAwakeFromLoad(i, mode, callback);
}

void AwakeFromLoadQueue::PersistentManagerAwakeFromLoad(int queueIndex, AwakeFromLoadMode mode, SafeBinaryReadCallback*)
{
    std::vector<Item>& items = m_ItemArrays[queueIndex];
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
    AwakeItems(items, mode);
}

void AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(Object& object, TypeTree*, AwakeFromLoadMode mode, bool,
                                                            SafeBinaryReadCallback*)
{
    object.AwakeFromLoad(mode);
}

void AwakeFromLoadQueue::ClearQueue(int queueIndex)
{
    std::vector<Item>().swap(m_ItemArrays[queueIndex]);
}

void AwakeFromLoadQueue::Clear()
{
    for (int i = 0; i < kMaxQueues; ++i)
        ClearQueue(i);
}

bool AwakeFromLoadQueue::IsEmpty() const
{
    for (const auto& queue : m_ItemArrays)
        if (!queue.empty())
            return false;
    return true;
}
