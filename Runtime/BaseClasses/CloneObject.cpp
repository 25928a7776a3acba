// The cloner: produces empty objects for the island, streams each source's stored state into its clone
// through one block memory stream, redirects island references, then names, places and awakes.
#include "Runtime/BaseClasses/CloneObject.h"

#include <algorithm>
#include <string>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ComponentScriptHost.h"
#include "Runtime/BaseClasses/ComponentStateVersion.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

using Velto::Component;
using Velto::GameObject;

namespace
{
// Relies on the table being sorted by source identifier. Searching for (sourceID, INT32_MIN) lands
// on the first pair whose key is not below sourceID: with {(10,-4),(12,-6)}, both 11 and 12 land
// on (12,-6), so the key comparison is what rejects 11. Null means the source has no pair or its
// clone no longer resolves.
Object* FindClone(const TempRemapTable& remap, int sourceID)
{
    auto it = std::lower_bound(remap.begin(), remap.end(), std::make_pair(sourceID, INT32_MIN));
    if (it == remap.end() || it->first != sourceID)
        return nullptr;
    return Object::IDToPointerNoThreadCheck(it->second);
}

// The script behaviour's stored form does not carry its script reference yet; carry it over here.
void CopyScriptReference(Object& source, Object& clone)
{
    if (source.GetClassID() == kDuruZizezodovClassID)
        static_cast<Behaviour&>(clone).CopyScriptReferenceFrom(static_cast<Behaviour&>(source));
}

void CopyThroughStream(Object& source, Object& clone, BlockMemoryCacheWriter& memory, RemapPPtrTransfer& remapper)
{
    StreamedBinaryWrite writeStream(kObjectCopy);
    CachedWriter& writeCache = writeStream.GetCachedWriter();
    writeCache.InitWrite(memory);
    source.VirtualRedirectTransfer(writeStream);
    // The write has to be completed before the blocks and the file length are handed to the reader
    // below.
    writeCache.CompleteWriting();

    MemoryCacherReadBlocks blocks(memory.GetBlocks(), memory.GetFileLength(), BlockMemoryCacheWriter::kCacheSize);
    StreamedBinaryRead readStream(kObjectCopy);
    CachedReader& readCache = readStream.GetCachedReader();
    readCache.InitRead(blocks, 0, memory.GetFileLength());
    clone.VirtualRedirectTransfer(readStream);
    readCache.End();

    // Done after the read, so the read cannot overwrite it, and before the remap pass.
    CopyScriptReference(source, clone);
    // Up to here the clone holds the source's identifiers exactly as they were streamed. This
    // third transfer runs over the clone's own fields and swaps those that name island objects.
    clone.VirtualRedirectTransfer(remapper);
}

// Counts the ancestors: 0 for an object without a father or without a transform, 2 for a
// grandchild of a root.
int HierarchyDepth(GameObject& gameObject)
{
    int depth = 0;
    Transform* transform = gameObject.QueryComponentTransform();
    for (Transform* father = transform ? transform->GetParent() : nullptr; father; father = father->GetParent())
        ++depth;
    return depth;
}
}  // namespace

int RemapFunctorTempRemapTable::GenerateInstanceID(int instanceID, TransferMetaFlags)
{
    auto it = std::lower_bound(m_Remap.begin(), m_Remap.end(), std::make_pair(instanceID, INT32_MIN));
    // Falling back to the given identifier is what keeps references leaving the island, such as
    // one to a shared asset, pointing at the original.
    return (it != m_Remap.end() && it->first == instanceID) ? it->second : instanceID;
}

// Gives null when the factory cannot make the class, so callers must test the result. The script
// class is bound here, before any data is read into the clone.
Object* ProduceClone(Object& source)
{
    Object* clone = Object::Produce(source.GetClassID(), 0, kMemBaseObjectLabel, kCreateOnMainThread);
    if (clone && clone->IsDerivedFrom(kDuruZizezodovClassID))
        if (IComponentScriptHost* host = GetComponentScriptHost())
            host->SetScriptingDataFrom(static_cast<Behaviour&>(*clone), static_cast<Behaviour&>(source));
    return clone;
}

// Works parent first and records every produced object in `remap` as it goes. The pairs are left
// unsorted, so no lookup may be made until CollectAndProduceClonedIsland has sorted them. Returns
// the copy's transform for the caller to link, or null when there is none; the objects produced so
// far stay in `remap` either way.
Transform* CollectAndProduceGameObjectHierarchy(GameObject& gameObject, Transform* transform, TempRemapTable& remap)
{
    GameObject* clone =
        static_cast<GameObject*>(Object::Produce(kGameObjectClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    remap.emplace_back(gameObject.GetInstanceID(), clone->GetInstanceID());

    GameObject::Container& components = clone->GetComponentContainerInternal();
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        Object* componentClone = component ? ProduceClone(*component) : nullptr;
        // A component the factory cannot make is left out rather than leaving an empty entry.
        if (!componentClone || !componentClone->IsDerivedFrom(kComponentClassID))
        {
            if (componentClone)
                DestroySingleObject(componentClone);
            continue;
        }
        Component* copy = static_cast<Component*>(componentClone);
        // The entry goes straight into the container, so the back reference to the game object has
        // to be set by hand on the next line.
        components.push_back(GameObject::ComponentPair{component->GetClassID(), ImmediatePtr<Component>(copy)});
        copy->SetGameObjectInternal(clone);
        remap.emplace_back(component->GetInstanceID(), copy->GetInstanceID());
    }
    // The list above was filled directly, so the change has to be announced here for kept
    // component queries to be dropped.
    Velto::ComponentStateChanged();
    if (!transform)
        return nullptr;

    Transform* transformClone = clone->QueryComponentTransform();
    if (!transformClone)
        return nullptr;
    Transform::TransformComList& children = transformClone->GetChildrenInternal();
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        Transform& child = transform->GetChild(i);
        GameObject* childObject = child.GetGameObjectPtr();
        if (!childObject)
            continue;
        Transform* childClone = CollectAndProduceGameObjectHierarchy(*childObject, &child, remap);
        if (!childClone)
            continue;
        // Both directions of the link are set: the child's parent here and the parent's child list
        // just below. A child without a transform copy is skipped and stays unlinked.
        childClone->SetParentInternal(transformClone);
        children.push_back(ImmediatePtr<Transform>(childClone));
    }
    return transformClone;
}

// Expects an empty table. A component without a game object falls through to the last branch and
// is copied alone, like an asset.
void CollectAndProduceClonedIsland(Object& source, TempRemapTable& remap)
{
    remap.reserve(64);
    GameObject* gameObject = nullptr;
    if (source.IsDerivedFrom(kGameObjectClassID))
        gameObject = static_cast<GameObject*>(&source);
    else if (source.IsDerivedFrom(kComponentClassID))
        gameObject = static_cast<Component&>(source).GetGameObjectPtr();

    if (gameObject)
        CollectAndProduceGameObjectHierarchy(*gameObject, gameObject->QueryComponentTransform(), remap);
    else if (Object* clone = ProduceClone(source))
        remap.emplace_back(source.GetInstanceID(), clone->GetInstanceID());
    // FindClone and the remap functor both use binary search, so the table must be sorted before
    // either runs and must not be added to afterwards.
    std::sort(remap.begin(), remap.end());
}

// Every empty clone exists before the first one is filled, so references between island objects
// resolve in one pass whichever way they point. For a component source the result is the matching
// component in the copied hierarchy, not its game object.
Object* CloneObjectImpl(Object& source, TempRemapTable& remap)
{
    CollectAndProduceClonedIsland(source, remap);
    BlockMemoryCacheWriter memory(kMemTempAlloc);
    // The functor refers to `remap` and the remapper points at the functor, so both must stay
    // alive and the table unchanged throughout the loop.
    RemapFunctorTempRemapTable functor(remap);
    RemapPPtrTransfer remapper(kObjectCopy, true);
    remapper.SetGenerateIDFunctor(&functor);
    for (const auto& pair : remap)
    {
        Object* from = Object::IDToPointerNoThreadCheck(pair.first);
        Object* to = Object::IDToPointerNoThreadCheck(pair.second);
        if (from && to)
            CopyThroughStream(*from, *to, memory, remapper);
    }
    return FindClone(remap, source.GetInstanceID());
}

// Works in two phases: the whole island is awoken through the queue first, and only then are game
// objects activated, so activation never meets a clone that has not been awoken.
void AwakeAndActivateClonedObjects(const TempRemapTable& remap)
{
    AwakeFromLoadQueue queue(kMemBaseObjectLabel);
    queue.Reserve(remap.size());
    std::vector<std::pair<int, GameObject*>> activeGameObjects;
    for (const auto& pair : remap)
    {
        Object* clone = Object::IDToPointerNoThreadCheck(pair.second);
        if (!clone)
            continue;
        // Clears whatever hide flags were streamed over from the source.
        clone->SetHideFlags(0);
        queue.Add(*clone);
        Object* source = Object::IDToPointerNoThreadCheck(pair.first);
        // The source decides: a clone whose source is switched off itself is awoken but not
        // activated.
        if (source && source->IsDerivedFrom(kGameObjectClassID) && static_cast<GameObject*>(source)->IsSelfActive())
        {
            GameObject* gameObjectClone = static_cast<GameObject*>(clone);
            activeGameObjects.emplace_back(HierarchyDepth(*gameObjectClone), gameObjectClone);
        }
    }
    queue.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Deepest first: a child only records its own state while its parent is inactive, and the root's
    // activation then walks the whole copy once.
    std::stable_sort(activeGameObjects.begin(), activeGameObjects.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // With a root at depth 0, a child at 1 and a grandchild at 2, the order is grandchild, child,
    // root. Equal depths keep their table order.
    for (const auto& entry : activeGameObjects)
        entry.second->Activate();
}

Object* CloneObject(Object& source)
{
    TempRemapTable remap;
    Object* clone = CloneObjectImpl(source, remap);
    // Renaming comes before the awake, so code run by the awake already sees the final name.
    // "Crate" becomes "Crate(Clone)", and a copy of that copy "Crate(Clone)(Clone)".
    if (clone)
        clone->SetName((std::string(clone->GetName()) + "(Clone)").c_str());
    // Runs even without a result: when the requested component could not be made, the rest of its
    // game object's copy may still exist and be awoken.
    AwakeAndActivateClonedObjects(remap);
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation, TempRemapTable& remap)
{
    Object* clone = CloneObjectImpl(source, remap);
    if (!clone)
        return nullptr;
    // For a component the transform of its game object is moved. An asset, or a component without
    // a game object, has none and is returned named but unplaced.
    Transform* transform = nullptr;
    if (clone->IsDerivedFrom(kGameObjectClassID))
        transform = static_cast<GameObject*>(clone)->QueryComponentTransform();
    else if (clone->IsDerivedFrom(kComponentClassID))
        if (GameObject* gameObject = static_cast<Component*>(clone)->GetGameObjectPtr())
            transform = gameObject->QueryComponentTransform();
    clone->SetName((std::string(clone->GetName()) + "(Clone)").c_str());
    if (!transform)
        return clone;
    // A RectTransform is awoken ahead of placement. AwakeAndActivateClonedObjects will still queue
    // it with the rest of the island.
    if (transform->GetClassID() == kRectTransformClassID)
        transform->AwakeFromLoad(kDefaultAwakeFromLoad);
    transform->SetPosition(position);
    transform->SetRotationSafe(rotation);
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    TempRemapTable remap;
    Object* clone = InstantiateObject(source, position, rotation, remap);
    // Placement is finished by now, so awake and activation code sees the clone at its requested
    // position and rotation.
    AwakeAndActivateClonedObjects(remap);
    return clone;
}
