// AwakeFromLoadQueue: queue choice by class, the ordinary and the persistent manager's awake runs.
#include "Runtime/Serialize/AwakeFromLoadQueue.h"

#include <algorithm>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"

namespace
{
// Gives 0 when the object no longer exists, is of another class or has no script information, so
// the sort in AwakeFromLoad gets a usable key for every item.
int ScriptExecutionOrder(int instanceID)
{
    Object* object = Object::IDToPointerNoThreadCheck(instanceID);
    if (!object || !object->IsDerivedFrom(kDuruZizezodovClassID))
        return 0;
    ScriptAssetInfo script;
    return static_cast<Behaviour*>(object)->GetScriptAssetInfo(script) ? script.executionOrder : 0;
}
}  // namespace

// Works in three passes over the scene object queue, and does nothing for objects that were not
// read from disk.
void AwakeFromLoadQueue::RepairLoadedLinks(AwakeFromLoadMode mode)
{
    if (!(mode & kDidLoadFromDisk))
        return;
    // Component links first: hierarchy repairs ask game objects for their transforms.
    for (const Item& item : m_ItemArrays[kGameObjectAndComponentQueue])
        if (item.classID == kGameObjectClassID)
            if (Object* object = PPtrToObject(item.instanceID))
                static_cast<Velto::GameObject*>(object)->RepairLoadedComponentEntries();
    for (const Item& item : m_ItemArrays[kGameObjectAndComponentQueue])
        if (Object::IsDerivedFromClassID(item.classID, kComponentClassID))
            if (Object* object = PPtrToObject(item.instanceID))
                static_cast<Velto::Component*>(object)->RepairLoadedGameObjectLink();
    // Gathered first, because the hierarchy repair takes the whole batch in one call.
    std::vector<Transform*> transforms;
    for (const Item& item : m_ItemArrays[kGameObjectAndComponentQueue])
        if (Object::IsDerivedFromClassID(item.classID, kTransformClassID))
            if (Object* object = PPtrToObject(item.instanceID))
                transforms.push_back(static_cast<Transform*>(object));
    Transform::RepairLoadedHierarchyLinks(transforms);
}

// The exact class tests must stay ahead of the derived ones, or a component class with its own
// queue would end up among the general components. They match the class itself, so a class derived
// from a listed one falls through to the later tests.
int AwakeFromLoadQueue::DetermineQueueIndex(int classID)
{
    if (classID == kAnimatorClassID)
        return kAnimatorQueue;
    if (classID == kDuruZizezodovClassID)
        return kDuruZizezodovQueue;
    if (classID == kTerrainDataClassID)
        return kTerrainsQueue;
    if (classID == kRigidbody2DClassID || classID == kRigidbodyClassID)
        return kDynamicsQueue;
    if (classID == kGameObjectClassID)
        return kGameObjectAndComponentQueue;
    if (classID == kCanvasClassID)
        return kCanvasQueue;
    if (Object::IsDerivedFromClassID(classID, kComponentClassID))
        return kGameObjectAndComponentQueue;
    if (Object::IsDerivedFromClassID(classID, kGameManagerClassID))
        return kManagersQueue;
    return kAssetQueue;
}

void AwakeFromLoadQueue::Reserve(size_t count)
{
    // Starts at 1, so the managers queue gets no reserved room. How the batch will split is
    // unknown, so each other queue gets the full count: 100 objects reserve 700 items.
    for (int i = 1; i < kMaxQueues; ++i)
        m_ItemArrays[i].reserve(count);
}

// Duplicates are not filtered: an object added twice is awoken twice by a run.
void AwakeFromLoadQueue::Add(Object& object, const void*, bool, AwakeFromLoadMode)
{
    Item item{&object, object.GetInstanceID(), object.GetClassID()};
    m_ItemArrays[DetermineQueueIndex(item.classID)].push_back(item);
}

void AwakeFromLoadQueue::RegisterObjectInstanceIDs()
{
    // Taken once around the loop, since the registration call does no locking itself. The stored
    // pointers are used directly here, so the objects must still exist.
    LockObjectCreation();
    for (std::vector<Item>& queue : m_ItemArrays)
        for (Item& item : queue)
            if (item.object)
                Object::RegisterInstanceIDNoLock(item.object);
    UnlockObjectCreation();
}

void AwakeFromLoadQueue::AwakeItems(int queueIndex, AwakeFromLoadMode mode)
{
    // Indexing each time: an awake may add to the queue being run.
    std::vector<Item>& queue = m_ItemArrays[queueIndex];
    // The size is read again on each pass, so items appended by an awake are reached in the same
    // run.
    for (size_t i = 0; i < queue.size(); ++i)
    {
        // Looking the object up by identifier skips one that an earlier awake destroyed, where the
        // stored pointer would dangle.
        if (Object* object = PPtrToObject(queue[i].instanceID))
            object->AwakeFromLoad(mode);
    }
}

void AwakeFromLoadQueue::AwakeFromLoad(AwakeFromLoadMode mode)
{
    RepairLoadedLinks(mode);
    for (int q = 0; q < kMaxQueues; ++q)
    {
        if (q == kDuruZizezodovQueue)
        {
            // Sorted when its turn comes, so objects added by the awakes of earlier queues are
            // placed too. Equal orders run the higher identifier first: identifiers 10 and 12 with
            // order 0 and 5 with order -100 run as 5, 12, 10.
            std::sort(m_ItemArrays[q].begin(), m_ItemArrays[q].end(), [](const Item& a, const Item& b) {
                const int orderA = ScriptExecutionOrder(a.instanceID);
                const int orderB = ScriptExecutionOrder(b.instanceID);
                return orderA != orderB ? orderA < orderB : a.instanceID > b.instanceID;
            });
        }
        AwakeItems(q, mode);
    }
}

// Like AwakeFromLoad, this leaves the queues filled; a caller that reuses the object must clear
// them, or the items are awoken again.
void AwakeFromLoadQueue::PersistentManagerAwakeFromLoad(AwakeFromLoadMode mode)
{
    RepairLoadedLinks(mode);
    for (int q = 0; q < kMaxQueues; ++q)
        PersistentManagerAwakeFromLoad(q, mode);
}

// Does no link repair, unlike the overload that runs all queues. An index out of range is ignored.
void AwakeFromLoadQueue::PersistentManagerAwakeFromLoad(int queueIndex, AwakeFromLoadMode mode)
{
    if (queueIndex < 0 || queueIndex >= kMaxQueues)
        return;
    std::vector<Item>& queue = m_ItemArrays[queueIndex];
    std::sort(queue.begin(), queue.end(), [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; });
    AwakeItems(queueIndex, mode);
}

void AwakeFromLoadQueue::ClearQueue(int queueIndex)
{
    // Swapping with an empty vector also releases the storage, which clear() would keep.
    if (queueIndex >= 0 && queueIndex < kMaxQueues)
        std::vector<Item>().swap(m_ItemArrays[queueIndex]);
}

void AwakeFromLoadQueue::Clear()
{
    for (int q = 0; q < kMaxQueues; ++q)
        ClearQueue(q);
}

bool AwakeFromLoadQueue::IsEmpty() const
{
    for (const std::vector<Item>& queue : m_ItemArrays)
        if (!queue.empty())
            return false;
    return true;
}

// Bypasses the queues, so neither sorting nor link repair takes place.
void AwakeFromLoadQueue::PersistentManagerAwakeSingleObject(Object& object, AwakeFromLoadMode mode)
{
    object.AwakeFromLoad(mode);
}
