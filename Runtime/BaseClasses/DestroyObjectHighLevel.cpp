// Destroying components, game object hierarchies and other objects from scripts, delayed calls, level
// unloading and shutdown.
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"

#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/ComponentScriptHost.h"
#include "Runtime/BaseClasses/PersistentObjectAccess.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

using Velto::Component;
using Velto::GameObject;

namespace
{
const char* const kMultipleTimes =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char* const kGameObjectActivating = "Cannot destroy GameObject while it is being activated or deactivated.";

// Asks by identifier, so it can be used after callbacks that may have deleted the object, when its
// pointer must not be touched.
bool ObjectExists(int instanceID)
{
    return Object::IDToPointerNoThreadCheck(instanceID) != nullptr;
}

GameObject* ParentGameObject(GameObject& gameObject)
{
    Transform* transform = gameObject.QueryComponentTransform();
    Transform* father = transform ? transform->GetParent() : nullptr;
    return father ? father->GetGameObjectPtr() : nullptr;
}

// The game objects of a transform's children, taken before any callback can change the list.
std::vector<GameObject*> ChildGameObjects(GameObject& gameObject)
{
    std::vector<GameObject*> children;
    if (Transform* transform = gameObject.QueryComponentTransform())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                children.push_back(child);
    return children;
}

// Null covers several cases: no script host, a component of another class, or a behaviour without
// a live script instance.
ScriptingClass* BehaviourClass(Component& component)
{
    IComponentScriptHost* host = GetComponentScriptHost();
    if (!host || component.GetClassID() != kDuruZizezodovClassID)
        return nullptr;
    return host->GetInstanceClass(static_cast<Behaviour&>(component));
}

// Each object's callbacks, then its children's, depth first in child order; each list of children is taken
// after its object's callbacks ran. The walk keeps its own stack, so a hierarchy of any depth is walked.
void PreDestroyHierarchy(GameObject& root, int& count)
{
    std::vector<GameObject*> stack{&root};
    while (!stack.empty())
    {
        GameObject& gameObject = *stack.back();
        stack.pop_back();
        // An activating object is skipped with its whole subtree: no callbacks run for it and it
        // adds nothing to the count.
        if (gameObject.IsActivating())
        {
            VELTO_LOG(kGameObjectActivating, kError, gameObject.GetInstanceID());
            continue;
        }
        gameObject.InvokeDestroyedCallback();
        gameObject.WillDestroyGameObject();
        // Counted after this object's callbacks: one entry for each listed component plus one for
        // the game object, so an object with three components adds 4.
        count += gameObject.GetComponentCount() + 1;
        const std::vector<GameObject*> children = ChildGameObjects(gameObject);
        // Pushed in reverse because the stack is read from its end: for children A and B, B is
        // pushed first and A is popped first.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
}

void AddToBatchDeleteAndMakeUnpersistent(Object& object, BatchDelete& batch)
{
    // The link to the stored file is cut before the object is queued for deletion or destroyed.
    if (object.IsPersistent())
        if (IPersistentObjectAccess* access = GetPersistentObjectAccess())
            access->MakeObjectUnpersistent(object.GetInstanceID(), kDestroyFromFile);
    // The count was taken before the callbacks ran: whatever they added beyond it goes on its own.
    if (batch.objectCount < batch.reservedObjectCount)
        batch.objects[batch.objectCount++] = &object;
    else
        DestroySingleObject(&object);
}

// Children before their parent, each object's components before itself; each list of children is taken as
// its object is reached. The walk keeps its own stack, so a hierarchy of any depth is destroyed.
void DestroyGameObjectHierarchyObjects(GameObject& root, BatchDelete& batch)
{
    struct Visit
    {
        GameObject* gameObject;
        // Indices rather than pointers, because `pending` may reallocate while deeper levels add
        // their children.
        size_t first, end, next; // its children in `pending`, and the next to visit
    };
    std::vector<GameObject*> pending;
    std::vector<Visit> stack;
    const auto enter = [&](GameObject& gameObject) {
        if (gameObject.IsActivating())
        {
            // The activating child is left alive, so it is detached first; otherwise it would keep
            // a parent that is about to be deleted.
            if (Transform* transform = gameObject.QueryComponentTransform())
                transform->RemoveFromParent(true);
            VELTO_LOG(kGameObjectActivating, kError, gameObject.GetInstanceID());
            return;
        }
        const size_t first = pending.size();
        const std::vector<GameObject*> children = ChildGameObjects(gameObject);
        pending.insert(pending.end(), children.begin(), children.end());
        // For a root with children A and B, where A has a child C, the root gets the range 0 to 2,
        // A gets 2 to 3 and C the empty range 3 to 3. The deletion order is then C, A, B, root.
        stack.push_back({&gameObject, first, pending.size(), first});
    };
    enter(root);
    while (!stack.empty())
    {
        Visit& visit = stack.back();
        if (visit.next < visit.end)
        {
            // `next` is advanced before entering the child, because entering can grow `stack` and
            // leave `visit` dangling. The loop therefore fetches the top again instead of using
            // `visit` further.
            GameObject& child = *pending[visit.next++];
            enter(child);
            continue;
        }
        GameObject& gameObject = *visit.gameObject;
        // All children are done, so their range at the end of `pending` is dropped. This and the
        // copy of the game object reference above must come before the pop, which ends the life of
        // `visit`.
        pending.resize(visit.first);
        stack.pop_back();
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            if (Component* component = gameObject.GetComponentPtrAtIndex(i))
                AddToBatchDeleteAndMakeUnpersistent(*component, batch);
        AddToBatchDeleteAndMakeUnpersistent(gameObject, batch);
    }
}

// Refusals come first and change nothing; after them the order is deactivate, will-destroy step,
// removal from the owner's list, deletion. `force` skips only the CanReplaceComponent test, and
// the other refusals still apply.
void DestroyComponentHighLevel(Component& component, bool force)
{
    Component* const self = &component;
    IComponentScriptHost* host = GetComponentScriptHost();
    if (host && component.GetClassID() == kDuruZizezodovClassID &&
        host->HasRunWillDestroy(static_cast<Behaviour&>(component)))
    {
        ErrorString(kMultipleTimes);
        return;
    }
    GameObject* gameObject = component.GetGameObjectPtr();
    // A component without a game object has no list to leave and no dependents, so it gets its
    // will-destroy step and is deleted at once, ahead of the checks below.
    if (!gameObject)
    {
        component.WillDestroyComponent();
        DestroySingleObject(&component);
        return;
    }
    if (GetDisableImmediateDestruction())
    {
        ErrorStringObject("Destroying components immediately is not permitted during physics trigger/contact, "
                          "animation event callbacks or OnValidate. You must use Destroy instead.",
                          self);
        return;
    }
    if (gameObject->IsDestroying())
    {
        ErrorString(kMultipleTimes);
        return;
    }
    if (gameObject->IsActivating())
    {
        ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.", gameObject);
        return;
    }
    std::string error;
    if (!force && !CanReplaceComponent(component, &error))
    {
        // A detached component gives no text; its game object reference then names a stale owner.
        ErrorStringObject(error.empty() ? std::string("Can't destroy a component its game object does not list.")
                                        : error,
                          self);
        return;
    }
    // Placed outside the `force` test, so it holds for forced calls too. CanReplaceComponent has
    // its own refusal only for the plain Transform class.
    if (component.GetClassID() == kRectTransformClassID)
    {
        ErrorStringObject(Format("Can't destroy RectTransform component of '%s'. If you want to destroy the game "
                                 "object, please call 'Destroy' on the game object instead. Destroying the "
                                 "RectTransform component is not allowed.",
                                 gameObject->GetName()),
                          self);
        return;
    }
    // Taken while the component is certainly alive. Deactivation and the will-destroy step can run
    // callbacks that delete it, and afterwards only the identifier may be used to find out.
    const int instanceID = component.GetInstanceID();
    if (gameObject->IsActive())
    {
        component.Deactivate(Velto::kWillDestroySingleComponentDeactivate);
        if (!ObjectExists(instanceID))
            return;
    }
    component.WillDestroyComponent();
    if (!ObjectExists(instanceID))
        return;
    // The component may have been moved or detached by its callbacks: ask its current owner.
    if (GameObject* owner = component.GetGameObjectPtr())
    {
        // The index is looked up only now, since callbacks may have shifted the list.
        const int index = owner->GetComponentIndex(&component);
        if (index == -1)
            ErrorString("Component Removing internal failure");
        else
            owner->RemoveComponentAtIndex(index);
    }
    DestroySingleObject(&component);
}
}  // namespace

// A behaviour is named by its live class first, then by its script asset's class name, and last by
// its native class name. A script class Door gives "Door (Script)".
std::string GetComponentOrScriptName(Component& component)
{
    if (component.GetClassID() == kDuruZizezodovClassID)
    {
        IComponentScriptHost* host = GetComponentScriptHost();
        // A non-null class implies that a host is installed, because BehaviourClass returns null
        // without one; `host` therefore needs no test of its own.
        if (ScriptingClass* klass = BehaviourClass(component))
            return std::string(host->GetClassName(klass)) + " (Script)";
        ScriptAssetInfo script;
        if (static_cast<Behaviour&>(component).GetScriptAssetInfo(script))
            return script.className + " (Script)";
    }
    return component.GetClassName();
}

// Answers whether the game object's other components can do without this one. `error` may be null.
// It is filled for a refusal with a reason, cleared on success, and left untouched when the
// component is not in its game object's list, so a caller should pass in an empty string.
bool CanReplaceComponent(Component& component, std::string* error)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    if (!gameObject || gameObject->GetComponentIndex(&component) == -1)
        return false;
    if (component.GetClassID() == kTransformClassID)
    {
        if (error)
            *error = Format("Can't destroy Transform component of '%s'. If you want to destroy the game object, please "
                            "call 'Destroy' on the game object instead. Destroying the transform component is not "
                            "allowed.",
                            gameObject->GetName());
        return false;
    }
    const int classID = component.GetClassID();
    ScriptingClass* scriptClass = BehaviourClass(component);
    std::string dependents;
    // Counts the component itself as well, so 2 means that another of the same kind remains after
    // removal.
    int sameKind = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const int otherClassID = gameObject->GetComponentClassIDAtIndex(i);
        // Compares exact class identifiers. The rule table has already spread each rule to the
        // derived classes of the dependent side, so no hierarchy walk is needed for
        // `otherClassID`.
        if (FindRequiredComponentsForComponent(otherClassID).count(classID) != 0)
        {
            if (!dependents.empty())
                dependents += ", ";
            dependents += Object::ClassIDToString(otherClassID);
        }
        if (otherClassID != classID)
            continue;
        if (classID != kDuruZizezodovClassID)
            ++sameKind;
        else if (Component* other = gameObject->GetComponentPtrAtIndex(i))
            sameKind += BehaviourClass(*other) == scriptClass ? 1 : 0;
    }
    // With one Rigidbody and a ConstantForce, `dependents` is "ConstantForce" and `sameKind` is 1,
    // so removal is refused. Dependents alone do not block it when a second component of the same
    // kind stays behind.
    if (!dependents.empty() && sameKind < 2)
    {
        if (error)
            *error = Format("Can't remove %s because %s depends on it", GetComponentOrScriptName(component).c_str(),
                            dependents.c_str());
        return false;
    }
    if (error)
        error->clear();
    return true;
}

// Deactivation and the destroy callbacks run over the hierarchy before anything is deleted, so
// callbacks still find the other objects in place. The callback walk also yields the count that
// sizes the batch.
void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    gameObject.Deactivate(Velto::kWillDestroyGameObjectDeactivate);
    int count = 0;
    PreDestroyHierarchy(gameObject, count);
    // Detached before deletion, so that a surviving parent does not keep a deleted child in its
    // list.
    if (Transform* transform = gameObject.QueryComponentTransform())
        transform->RemoveFromParent(true);
    BatchDelete batch = CreateBatchDelete(count);
    DestroyGameObjectHierarchyObjects(gameObject, batch);
    CommitBatchDelete(batch);
}

// Sorts by kind: components go through their own checks, other objects are deleted directly except
// asset bundles, and game objects take their whole hierarchy with them. Null is ignored, and
// `force` matters only for components.
void DestroyObjectHighLevel(Object* object, bool force)
{
    if (!object)
        return;
    if (object->IsDerivedFrom(kComponentClassID))
    {
        DestroyComponentHighLevel(static_cast<Component&>(*object), force);
        return;
    }
    if (!object->IsDerivedFrom(kGameObjectClassID))
    {
        if (object->GetClassID() == kAssetBundleClassID)
            ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to "
                              "destroy an asset bundle.",
                              object);
        else
            DestroySingleObject(object);
        return;
    }
    GameObject& gameObject = static_cast<GameObject&>(*object);
    if (GetDisableImmediateDestruction())
    {
        ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                          "animation event callbacks or OnValidate. You must use Destroy instead.",
                          object);
        return;
    }
    if (gameObject.IsDestroying())
    {
        ErrorString(kMultipleTimes);
        return;
    }
    GameObject* parent = ParentGameObject(gameObject);
    // The direct parent is tested as well as the object itself; ancestors further up are not
    // consulted.
    if (gameObject.IsActivating() || (parent && parent->IsActivating()))
    {
        ErrorStringObject(kGameObjectActivating, object);
        return;
    }
    DestroyGameObjectHierarchy(gameObject);
}
