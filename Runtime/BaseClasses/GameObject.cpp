// Game objects and components: component list, activation walk, active lists, layer/tag/name, the repair
// after loading and the unique-transform rule.
//
// Sections: active lists · component list · activity · layer, tag, name · consistency · component ·
// registration.
#include "Runtime/BaseClasses/GameObject.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <vector>

#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/ComponentStateVersion.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Serialize/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Made by InitializeClass or by the first GetGameObjectManager call, whichever comes first, and
// deleted by CleanupClass. GetGameObjectManagerPtr never creates it and may return null.
Velto::GameObjectManager* s_GameObjectManager = nullptr;

// Component references: strong, hidden, and kept out of the editor's meta data.
const uint32_t kComponentReferenceFlags = 0x10041;

// Compares with exactly two class IDs and does not consult the class hierarchy. The casts to
// Transform in this file depend on this test.
bool IsTransformClass(int classID)
{
    return classID == kTransformClassID || classID == kRectTransformClassID;
}

// The class a stored component entry names: a class this player does not register still has its name in the
// class table, and one outside the table its number, so the repair messages never name a blank class.
std::string StoredClassName(int classID)
{
    const std::string& registered = Object::ClassIDToString(classID);
    if (!registered.empty())
        return registered;
    // An ID of 9999 that neither table knows gives "with class ID 9999", which still reads well
    // after the word "Component" in the messages.
    const char* known = GetClassTypeString(classID);
    return *known != '\0' ? std::string(known) : "with class ID " + std::to_string(classID);
}
}  // namespace

namespace Velto
{
namespace
{
// Atomic: the loading thread counts the component lists it reads while the main thread's layout passes read
// the count. Relaxed, as the count only says that something changed; the objects themselves reach the main
// thread through the load's own hand-over.
std::atomic<uint32_t> s_ComponentStateVersion{0};
}  // namespace

uint32_t GetComponentStateVersion() { return s_ComponentStateVersion.load(std::memory_order_relaxed); }
// Every change to a component list in this file must be followed by this call, or a reader
// comparing versions keeps using its old result. The counter wraps to zero, so versions should be
// compared for equality and not for order.
void ComponentStateChanged() { s_ComponentStateVersion.fetch_add(1, std::memory_order_relaxed); }

// ---------------------------------------------------------------------------------------------------
// Active lists

void GameObjectListNode::RemoveFromList()
{
    // A node outside any list is left alone, so the destructor and UpdateActiveGONode can call
    // this without checking first.
    if (!IsInList())
        return;
    // Neither neighbour is tested for null: the list's head node closes the ring, so a linked node
    // has one on both sides.
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
}

void GameObjectListNode::InsertBefore(GameObjectListNode& before)
{
    // Unlinking comes first so that inserting also works as moving. If this node already stands
    // directly before `before`, then before.previous is this node itself; reading it earlier would
    // link the node to itself.
    RemoveFromList();
    previous = before.previous;
    next = &before;
    previous->next = this;
    before.previous = this;
}

void GameObjectList::clear()
{
    // Each node resets its own links as it leaves, so a game object destroyed later finds its node
    // unlinked and does not touch this list.
    while (!empty())
        head.next->RemoveFromList();
}

GameObjectManager& GetGameObjectManager()
{
    if (!s_GameObjectManager)
        s_GameObjectManager = new GameObjectManager();
    return *s_GameObjectManager;
}

GameObjectManager* GetGameObjectManagerPtr()
{
    return s_GameObjectManager;
}

void GameObject::InitializeClass()
{
    if (!s_GameObjectManager)
        s_GameObjectManager = new GameObjectManager();
}

void GameObject::CleanupClass()
{
    if (s_GameObjectManager)
    {
        // The nodes live inside game objects that may outlast the manager. Emptying the lists
        // first keeps their destructors from writing to the deleted list heads.
        s_GameObjectManager->m_TaggedNodes.clear();
        s_GameObjectManager->m_ActiveNodes.clear();
        delete s_GameObjectManager;
        s_GameObjectManager = nullptr;
    }
    CleanupMessageHandlers();
}

GameObject::GameObject(ObjectMemLabel label, ObjectCreationMode mode)
    : EditorExtension(label, mode)
    , m_Layer(0)
    , m_Tag(0)
    , m_IsActive(0)
    , m_IsActiveCached(255)
    , m_IsDestroying(0)
    , m_IsActivating(0)
    , m_SupportedMessages(0)
{
    // The node is embedded in the game object, and `owner` leads from a list entry back to it.
    m_ActiveGONode.owner = this;
}

GameObject::~GameObject()
{
    m_ActiveGONode.RemoveFromList();
}

void GameObject::UpdateActiveGONode()
{
    // Unlinks in every case and links again only if active, so the node is in at most one list.
    // Call this after a change of tag or activity, as both decide which list is right.
    m_ActiveGONode.RemoveFromList();
    if (!IsActive())
        return;
    GameObjectManager& manager = GetGameObjectManager();
    (m_Tag != 0 ? manager.m_TaggedNodes : manager.m_ActiveNodes).push_back(m_ActiveGONode);
}

// ---------------------------------------------------------------------------------------------------
// Stored form

template<class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    // A copy into another object keeps the destination's own components.
    if (!transfer.HasFlag(kObjectCopy))
    {
        transfer.Transfer(m_Component, "m_Component", kComponentReferenceFlags);
        // Reading replaces the whole list, which counts as a change; writing leaves it alone and
        // must not disturb the version.
        if (transfer.IsReading())
            ComponentStateChanged();
    }
    transfer.Transfer(m_Layer, "m_Layer");
    // Name and activity go through local copies of the types that are stored, and are put back
    // into the members only when reading.
    std::string name = GetName();
    transfer.Transfer(name, "m_Name");
    transfer.Transfer(m_Tag, "m_Tag");
    bool isActive = m_IsActive != 0;
    transfer.Transfer(isActive, "m_IsActive");
    if (transfer.IsReading())
    {
        SetName(name.c_str());
        // Sets the flag alone. Activate is not used, so no component is woken and the cached
        // activity stays untouched while data is still being read.
        m_IsActive = isActive ? 1 : 0;
    }
}

IMPLEMENT_OBJECT_SERIALIZE(GameObject)

template<class TransferFunction>
void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Like the component list, the owner is left out of a copy, so the destination component stays
    // on its own game object.
    if (!transfer.HasFlag(kObjectCopy))
        transfer.Transfer(m_GameObject, "m_GameObject", kComponentReferenceFlags);
}

IMPLEMENT_OBJECT_SERIALIZE(Component)

// ---------------------------------------------------------------------------------------------------
// Component list

int GameObject::GetComponentIndex(const Component* component) const
{
    // Gives the first position of a component listed twice; RepairLoadedComponentEntries relies on
    // this to recognise the later entry as the duplicate.
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component.Resolve() == component)
            return static_cast<int>(i);
    return -1;
}

Component* GameObject::QueryComponentExactTypeImplementation(int classID) const
{
    // Matching uses the class ID stored in the entry, so only the match is resolved. The first
    // match decides: if its component resolves to null, later entries are not tried.
    for (const ComponentPair& pair : m_Component)
        if (pair.classID == classID)
            return pair.component.Resolve();
    return nullptr;
}

Component* GameObject::QueryComponentImplementation(int classID) const
{
    // As with the exact lookup, the first match in list order wins, but here an entry of a derived
    // class also answers for its base class.
    for (const ComponentPair& pair : m_Component)
        if (Object::IsDerivedFromClassID(pair.classID, classID))
            return pair.component.Resolve();
    return nullptr;
}

Transform* GameObject::QueryComponentTransform() const
{
    for (const ComponentPair& pair : m_Component)
        if (IsTransformClass(pair.classID))
            return static_cast<Transform*>(pair.component.Resolve());
    return nullptr;
}

int GameObject::CountDerivedComponents(int classID) const
{
    int count = 0;
    // Counts entries by stored class without resolving them, so an entry whose component is
    // missing counts too.
    for (const ComponentPair& pair : m_Component)
        count += Object::IsDerivedFromClassID(pair.classID, classID) ? 1 : 0;
    return count;
}

Component* GameObject::FindConflictingComponentPtr(int classID) const
{
    const std::set<int>& conflicts = FindConflictingComponents(classID);
    if (conflicts.empty())
        return nullptr;
    // Components form the outer loop, so the result is the first conflicting component in list
    // order, whatever the order of the conflict set.
    for (const ComponentPair& pair : m_Component)
        for (int conflicting : conflicts)
            if (Object::IsDerivedFromClassID(pair.classID, conflicting))
                return pair.component.Resolve();
    return nullptr;
}

// Sets both directions of the link, list entry and owner pointer, and nothing more: the component
// is not woken and no message is sent.
void GameObject::AddComponentInternal(GameObject& gameObject, Component& component)
{
    gameObject.m_Component.push_back(ComponentPair{component.GetClassID(), ImmediatePtr<Component>(&component)});
    ComponentStateChanged();
    component.SetGameObjectInternal(&gameObject);
}

void GameObject::AddComponentInternal(Component* component)
{
    if (!component)
        return;
    // Linking comes before everything else, because the component finds its activity, its name and
    // its message target through its owner.
    AddComponentInternal(*this, *component);
    component->SetHideFlags(GetHideFlags());
    // On an inactive object the component is only initialised in the default mode; it is activated
    // later, when ActivateAwakeRecursivelyInternal queues it.
    component->AwakeFromLoad(IsActive() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
    MessageData data;
    data.SetPointer(component, kComponentClassID);
    SendMessageAny(kDidAddComponent, data);
    // Rebuilt after the component has been woken, so the mask includes the messages it now
    // reports.
    SetSupportedMessagesDirty();
}

void GameObject::RemoveComponentEntry(int index)
{
    // The index is not checked, and the removed component keeps its owner pointer. Callers must
    // pass a valid index and clear that pointer themselves where needed.
    m_Component.erase(m_Component.begin() + index);
    ComponentStateChanged();
}

void GameObject::RemoveComponentAtIndex(int index)
{
    if (index < 0 || index >= GetComponentCount())
        return;
    // Resolved before the entry is erased, as the reference is gone afterwards. An entry whose
    // component is missing can still be removed.
    Component* component = m_Component[index].component.Resolve();
    RemoveComponentEntry(index);
    if (component)
        component->SetGameObjectInternal(nullptr);
    SetSupportedMessagesDirty();
}

void GameObject::SwapComponents(int index1, int index2)
{
    // Whole pairs change places, so each class ID stays with its reference. Both indices must be
    // valid.
    std::swap(m_Component[index1], m_Component[index2]);
    ComponentStateChanged();
}

void GameObject::SetSupportedMessagesDirty()
{
    // The old mask is kept to tell whether the components need to hear of a change. If it was 5
    // and the rebuilt mask is 5 again, nobody is notified.
    const int oldMask = m_SupportedMessages;
    m_SupportedMessages = 0;
    // During destruction the mask stays 0 and no component is called.
    if (m_IsDestroying)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component.Resolve())
            m_SupportedMessages |= component->CalculateSupportedMessages();
    if (m_SupportedMessages == oldMask)
        return;
    // The size is read anew at each step, so the loop stays within bounds if a notified component
    // alters the list.
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component.Resolve())
            component->SupportedMessagesDidChange(m_SupportedMessages);
}

int GameObject::GetSupportedMessagesRecalculate()
{
    SetSupportedMessagesDirty();
    return m_SupportedMessages;
}

namespace
{
GameObject::DestroyedCallbackFunction* s_DestroyedCallback = nullptr;
} // namespace

void GameObject::RegisterDestroyedCallback(DestroyedCallbackFunction* callback)
{
    // There is room for one callback: a later registration replaces the earlier one, and null
    // switches the notification off.
    s_DestroyedCallback = callback;
}

void GameObject::InvokeDestroyedCallback()
{
    if (s_DestroyedCallback)
        s_DestroyedCallback(*this);
}

void GameObject::WillDestroyGameObject()
{
    // Set before the components are told, so a mask rebuild triggered by one of them ends early
    // and does not call the others.
    m_IsDestroying = 1;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component.Resolve())
            component->WillDestroyComponent();
}

// ---------------------------------------------------------------------------------------------------
// Activity

bool GameObject::IsActive() const
{
    // 255 means that the answer is not known yet; 0 and 1 are settled answers.
    if (m_IsActiveCached != 255)
        return m_IsActiveCached != 0;
    // Up the chain of fathers to the first whose answer is known (or to the root), each marked with its own flag
    // before its father is asked, so a cycle in loaded data ends; then down again, each active where its father
    // is. A loop rather than a recursion: a chain of any depth is asked.
    std::vector<const GameObject*> unknown;
    for (const GameObject* gameObject = this;;)
    {
        // The object's own flag is only a first answer. Persistent objects always count as
        // inactive, even with the flag set.
        gameObject->m_IsActiveCached = (gameObject->m_IsActive && !gameObject->IsPersistent()) ? 1 : 0;
        // An object that is off by itself needs no answer from its father, so the climb ends here
        // and it is not added to `unknown`.
        if (!gameObject->m_IsActiveCached)
            break;
        unknown.push_back(gameObject);
        Transform* transform = gameObject->QueryComponentTransform();
        Transform* father = transform ? transform->GetParent() : nullptr;
        if (father == nullptr)
            break;
        const GameObject* fatherObject = father->GetGameObjectPtr();
        // A father with a known answer ends the climb. So does one without a game object, and the
        // way down then marks the child inactive.
        if (fatherObject == nullptr || fatherObject->m_IsActiveCached != 255)
            break;
        gameObject = fatherObject;
    }
    // The topmost object was added last and is settled first. For child, middle and root, all
    // flagged on, root keeps its 1, middle takes it from root and child from middle. If root is
    // off, it holds 0 and is not in the list, and the 0 passes down instead.
    for (size_t i = unknown.size(); i-- > 0;)
    {
        const GameObject* gameObject = unknown[i];
        Transform* transform = gameObject->QueryComponentTransform();
        Transform* father = transform ? transform->GetParent() : nullptr;
        if (father == nullptr)
            continue;
        const GameObject* fatherObject = father->GetGameObjectPtr();
        gameObject->m_IsActiveCached = (fatherObject && fatherObject->m_IsActiveCached == 1) ? 1 : 0;
    }
    return m_IsActiveCached != 0;
}

// Each object's state first, then its children's (depth first, each list of children read again before each
// step), then its components; with a stack of its own, so a hierarchy of any depth is activated.
void GameObject::ActivateAwakeRecursivelyInternal(DeactivateOperation operation, AwakeFromLoadQueue& queue)
{
    struct Visit
    {
        GameObject* gameObject;
        bool changed;
        bool state;
        int next; // the next child to visit
    };
    std::vector<Visit> stack;
    const auto enter = [&](GameObject& gameObject) {
        // The mark stays set until `leave`. It stops a callback from starting a second walk over
        // an object still being processed, and ends a walk through a cycle of children.
        if (gameObject.m_IsActivating)
        {
            VELTO_LOG("GameObject is already being activated or deactivated.", kError, gameObject.GetInstanceID());
            return;
        }
        gameObject.m_IsActivating = 1;
        bool changed = true;
        bool state;
        // With no earlier answer to compare, the object counts as changed, even if it turns out to
        // be inactive.
        if (gameObject.m_IsActiveCached == 255)
            state = gameObject.IsActive();
        else
        {
            // The cached answer is dropped and worked out again. A father is entered before its
            // children, so his answer is already fresh. If he was switched off, a child goes from
            // 1 to 0 and has changed; a child with its own flag off stays at 0, and its components
            // are left alone.
            const uint8_t old = gameObject.m_IsActiveCached;
            gameObject.m_IsActiveCached = 255;
            state = gameObject.IsActive();
            changed = old != gameObject.m_IsActiveCached;
        }
        stack.push_back({&gameObject, changed, state, 0});
    };
    const auto leave = [&](GameObject& gameObject, bool changed, bool state) {
        if (changed)
        {
            // Indexed, with the size read at each step, because Deactivate may run code that
            // changes the component list.
            for (size_t i = 0; i < gameObject.m_Component.size(); ++i)
            {
                Component* component = gameObject.m_Component[i].component.Resolve();
                if (!component)
                    continue;
                if (state)
                {
                    // The owner pointer is set again before queueing, since the component needs it
                    // when it wakes.
                    component->SetGameObjectInternal(&gameObject);
                    // Waking is put off until the queue runs, whereas deactivation happens at once
                    // during the walk.
                    queue.Add(*component);
                }
                else
                    component->Deactivate(operation);
            }
            if (state)
                gameObject.UpdateActiveGONode();
            else
                gameObject.m_ActiveGONode.RemoveFromList();
        }
        gameObject.m_IsActivating = 0;
    };
    // If this object is already being processed, `enter` pushes nothing and the loop below does
    // not run.
    enter(*this);
    while (!stack.empty())
    {
        Visit& top = stack.back();
        Transform* transform = top.gameObject->QueryComponentTransform();
        // Children are visited even if this object did not change, and all of them are left before
        // its own components are handled.
        if (transform && top.next < transform->GetChildrenCount())
        {
            // `top` is not read after `enter`, which may move the stack.
            if (GameObject* child = transform->GetChild(top.next++).GetGameObjectPtr())
                enter(*child);
            continue;
        }
        // Copied because pop_back ends the life of the element that `top` refers to.
        const Visit visit = top;
        stack.pop_back();
        leave(*visit.gameObject, visit.changed, visit.state);
    }
}

void GameObject::ActivateAwakeRecursively(DeactivateOperation operation)
{
    AwakeFromLoadQueue queue;
    ActivateAwakeRecursivelyInternal(operation, queue);
    // Runs after the whole hierarchy has its new state, so a waking component sees final answers
    // from IsActive on fathers and children alike.
    queue.AwakeFromLoad(kActivateAwakeFromLoad);
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    m_IsActive = 1;
    // The IsActive call above has cached a 0 for the walk to compare with. Under an inactive
    // father the answer stays 0: the flag is remembered, but this object's components are not
    // woken.
    ActivateAwakeRecursively(kNormalDeactivate);
}

void GameObject::Deactivate(DeactivateOperation operation)
{
    // Only an object that is active in the hierarchy needs the walk. Otherwise clearing the flag
    // is enough, and it takes effect once the father becomes active.
    if (IsActive())
    {
        m_IsActive = 0;
        ActivateAwakeRecursively(operation);
    }
    else
        m_IsActive = 0;
}

void GameObject::SetSelfActive(bool state)
{
    if (state)
        Activate();
    else
        Deactivate(kNormalDeactivate);
}

void GameObject::TransformParentHasChanged()
{
    // If activity was never asked for, there is nothing to update: the next IsActive call climbs
    // through the new father anyway.
    if (m_IsActiveCached == 255)
        return;
    ActivateAwakeRecursively(kNormalDeactivate);
}

// ---------------------------------------------------------------------------------------------------
// Layer, tag, hide flags, name

void GameObject::SetLayer(uint32_t layer)
{
    // Layers 0 to 31 pass; 32 is logged and the old layer stays. The argument is unsigned, so a
    // negative value arrives as a huge one and is refused as well.
    if (layer > 31)
    {
        VELTO_LOG("A game object can only be in one layer. The layer needs to be in the range [0...31]", kError,
                  GetInstanceID());
        return;
    }
    m_Layer = layer;
    MessageData data;
    SendMessageAny(kLayerChanged, data);
}

void GameObject::SetTag(uint32_t tag)
{
    m_Tag = static_cast<uint16_t>(tag);
    // A change between zero and a nonzero tag moves an active object from one active list to the
    // other.
    UpdateActiveGONode();
    MessageData data;
    // Sent with the same identifier as a layer change, so a receiver cannot tell from it which of
    // the two changed.
    SendMessageAny(kLayerChanged, data);
}

void GameObject::SetHideFlags(int flags)
{
    // Components share the flags of their game object; AddComponentInternal gives them to
    // components added later.
    Super::SetHideFlags(flags);
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component.Resolve())
            component->SetHideFlags(flags);
}

const char* GameObject::GetName() const
{
    const char* name = m_Name.c_str();
    return name ? name : "";
}

void GameObject::SetName(const char* name)
{
    m_Name.assign(name ? name : "", kMemBaseObject);
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::RepairLoadedComponentEntries()
{
    // After a removal the index stays where it is, since the next entry has moved into that place.
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component.Resolve();
        if (component == nullptr)
        {
            VELTO_LOG(Format("Component %s of a game object read from a file can't be loaded; the entry is removed.",
                             StoredClassName(m_Component[i].classID).c_str()),
                      kError, GetInstanceID());
            RemoveComponentEntry(static_cast<int>(i));
            continue;
        }
        // The owner pointer settles disputes: a component that names another game object stays
        // with that one, and only the entry here goes.
        GameObject* owner = component->GetGameObjectPtr();
        const char* fault = nullptr;
        if (owner != nullptr && owner != this)
            fault = "belongs to another game object";
        else if (GetComponentIndex(component) < static_cast<int>(i))
            fault = "is listed more than once";
        if (fault != nullptr)
        {
            VELTO_LOG(Format("Component %s of a game object read from a file %s; the entry is removed.",
                             Object::ClassIDToString(component->GetClassID()).c_str(), fault),
                      kError, GetInstanceID());
            RemoveComponentEntry(static_cast<int>(i));
            continue;
        }
        // A component without an owner is adopted, which completes the link from the list side.
        if (owner == nullptr)
            component->SetGameObjectInternal(this);
        // The queries trust the stored class ID without looking at the object. A wrong one would
        // let QueryComponentTransform cast an unrelated component to Transform.
        if (component->GetClassID() != m_Component[i].classID)
        {
            VELTO_LOG(Format("A game object read from a file lists its %s as %s; the entry is corrected.",
                             Object::ClassIDToString(component->GetClassID()).c_str(),
                             StoredClassName(m_Component[i].classID).c_str()),
                      kError, GetInstanceID());
            m_Component[i].classID = component->GetClassID();
            ComponentStateChanged();
        }
        ++i;
    }
}

void GameObject::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The repair comes first, because the message mask and the activity check below both use the
    // component list.
    if (mode & kDidLoadFromDisk)
        RepairLoadedComponentEntries();
    SetSupportedMessagesDirty();
    UpdateActiveGONode();
}

// ---------------------------------------------------------------------------------------------------
// Consistency after loading

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    // First pass: entries whose object is not available are dropped by instance ID, before
    // anything is resolved.
    for (size_t i = 0; i < m_Component.size();)
    {
        const int instanceID = m_Component[i].component.GetInstanceID();
        if (!IsObjectAvailable(instanceID))
        {
            VELTO_LOG(Format("Component %s could not be loaded when loading game object. Cleaning up!",
                             StoredClassName(m_Component[i].classID).c_str()),
                      kError, GetInstanceID());
            RemoveComponentEntry(static_cast<int>(i));
            continue;
        }
        ++i;
    }
    for (ComponentPair& pair : m_Component)
        pair.component.Resolve();

    for (size_t i = 0; i < m_Component.size();)
    {
        const std::string className = StoredClassName(m_Component[i].classID);
        Component* component = m_Component[i].component.Resolve();
        if (!component)
        {
            VELTO_LOG("Failed to load component (" + className + ")! Removing it!", kError, GetInstanceID());
            RemoveComponentEntry(static_cast<int>(i));
            continue;
        }
        GameObject* owner = component->GetGameObjectPtr();
        if (owner == this)
        {
            ++i;
            continue;
        }
        if (!owner)
        {
            // The list is believed over a missing owner pointer, so the component is kept and
            // linked back.
            component->SetGameObjectInternal(this);
            VELTO_LOG("Component (" + className + ") has a broken GameObject reference. Fixing!", kError,
                      GetInstanceID());
            ++i;
            continue;
        }
        VELTO_LOG("Failed to load component (" + className + ")! Removing it!", kError, GetInstanceID());
        component->SetHideFlags(13);
        // Only the entry is removed; the component itself is not destroyed, as its owner pointer
        // names another game object.
        RemoveComponentEntry(static_cast<int>(i));
    }
    // Comes last, when missing and foreign entries are gone. For duplicates of different classes,
    // a RectTransform wins over a Transform in either order.
    EnsureUniqueTransform(false, false);
}

// Leaves one transform, at index 0. Surplus ones are merged into the kept one and destroyed, and a
// missing one is added. With `fixPersistent` false, a persistent object that has duplicates is
// left exactly as it is, order included.
void GameObject::EnsureUniqueTransform(bool keepLater, bool fixPersistent)
{
    Transform* kept = nullptr;
    int keptIndex = -1;
    bool mismatchHandled = false;
    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].component.Resolve();
        if (!component || !IsTransformClass(component->GetClassID()))
        {
            ++i;
            continue;
        }
        Transform* found = static_cast<Transform*>(component);
        if (!kept)
        {
            kept = found;
            keptIndex = static_cast<int>(i);
            ++i;
            continue;
        }
        if (!fixPersistent && IsPersistent())
            return;

        Transform* dropped = found;
        int droppedIndex = static_cast<int>(i);
        // Among transforms of one class the earlier stays. After the first mixed pair has chosen
        // the class, any further transform is merged into the kept one whatever its class.
        if (found->GetClassID() == kept->GetClassID() || mismatchHandled)
            MergeTransformComponents(*found, *kept, false);
        else
        {
            mismatchHandled = true;
            // With a RectTransform first and a Transform later, `keepLater` decides which stays.
            // With the Transform first, the later RectTransform always takes over.
            if (kept->GetClassID() == kRectTransformClassID && !keepLater)
                MergeTransformComponents(*found, *kept, true);
            else
            {
                // Example: a Transform at 0, another component at 1 and a RectTransform at 2.
                // Dropping index 0 moves the RectTransform to 1, which is i - 1, and the final
                // swap brings it to the front.
                MergeTransformComponents(*kept, *found, true);
                dropped = kept;
                droppedIndex = keptIndex;
                kept = found;
                keptIndex = static_cast<int>(i) - 1;  // the removal below moves it down one place
            }
        }
        RemoveComponentEntry(droppedIndex);
        // The transform is out of the list and has no owner before it is destroyed, so its
        // destruction cannot reach this game object through the owner pointer.
        dropped->SetGameObjectInternal(nullptr);
        DestroySingleObject(dropped);
        // Either way the entry after the one examined now sits at index i.
    }

    if (!kept)
    {
        VELTO_LOG("Transform component could not be found on game object. Adding one!", kError, GetInstanceID());
        Component* added = AddComponentUnchecked(*this, kTransformClassID, nullptr, nullptr);
        if (!added)
            return;
        kept = static_cast<Transform*>(added);
        // The index is looked up because the new component need not be at the front; the swap
        // below takes care of that.
        keptIndex = GetComponentIndex(added);
    }
    if (keptIndex > 0)
        SwapComponents(0, keptIndex);
}

// ---------------------------------------------------------------------------------------------------
// Component

bool Component::IsActive() const
{
    GameObject* gameObject = GetGameObjectPtr();
    // A component without a game object is never active.
    return gameObject && gameObject->IsActive();
}

const char* Component::GetName() const
{
    // Components have no name of their own: they report the game object's, and a detached one its
    // class name.
    if (GameObject* gameObject = GetGameObjectPtr())
        return gameObject->GetName();
    return GetClassName();
}

void Component::SetName(const char* name)
{
    // Renames the whole game object, and so what its other components report; on a detached
    // component the call does nothing.
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SetName(name);
}

void Component::SendMessageAny(const MessageIdentifier& message, MessageData& data)
{
    // The message goes through the owner and not just to this component. Without an owner it is
    // dropped.
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageAny(message, data);
}

void Component::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    m_GameObject.Resolve();
    // The counterpart of RepairLoadedComponentEntries, checking the same link from the component's
    // side.
    if (mode & kDidLoadFromDisk)
        RepairLoadedGameObjectLink();
}

void Component::RepairLoadedGameObjectLink()
{
    GameObject* gameObject = GetGameObjectPtr();
    // A component without an owner is left for the game object to adopt, and one that is listed
    // needs no repair.
    if (gameObject == nullptr || gameObject->GetComponentIndex(this) >= 0)
        return;
    // Destroying that game object would leave this component pointing at freed memory.
    VELTO_LOG(Format("%s read from a file names a game object that does not list it; it is left without one.",
                     GetClassName()),
              kError, GetInstanceID());
    m_GameObject = ImmediatePtr<GameObject>();
}

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* gameObject = GetGameObjectPtr();
    if (!gameObject || gameObject->GetComponentIndex(this) >= 0)
        return;
    ErrorStringObject(Format("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName()),
                      gameObject);
    // Here the owner pointer is believed and the list completed, unlike the repair after loading,
    // which drops the pointer. This overload also copies the hide flags, wakes the component and
    // announces it.
    gameObject->AddComponentInternal(this);
}
}  // namespace Velto

void RegisterClass_GameObject()
{
    // The game object class brings its own setup and cleanup, which create and delete the manager
    // of the active lists.
    RegisterInitializeClassCallback(kGameObjectClassID, &RegisterClassWithSuper<Velto::GameObject>,
                                    &Velto::GameObject::InitializeClass, nullptr, &Velto::GameObject::CleanupClass);
}

void RegisterClass_Component()
{
    RegisterInitializeClassCallback(kComponentClassID, &RegisterClassWithSuper<Velto::Component>, nullptr, nullptr,
                                    nullptr);
}
