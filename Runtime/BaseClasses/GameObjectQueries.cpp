// Hierarchy queries, tag and camera look-ups, the message to everyone and the text form of objects.
#include "Runtime/BaseClasses/GameObjectQueries.h"

#include <algorithm>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ComponentScriptHost.h"
#include "Runtime/BaseClasses/Tags.h"
#include "Runtime/BaseClasses/Transform.h"

using Velto::Component;
using Velto::GameObject;

namespace
{
// Component queries walk a hierarchy down through the children or up through the parents, and tag
// searches walk the list of tagged game objects. The component loops here compare the class stored
// in an entry first and resolve the component only on a match. Vectors passed in for results are
// appended to, not cleared. CollectInChildren serves both child queries and adds a game object's
// own components before it descends, so parents come before their children. SendMessageToEveryone
// keeps instance IDs instead of pointers, because a handler may destroy game objects that are
// still waiting for their turn.
void CollectInChildren(GameObject& gameObject, bool includeInactive, int classID, bool exact,
                       std::vector<Component*>& out)
{
    if (includeInactive || gameObject.IsActive())
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            const int componentClassID = gameObject.GetComponentClassIDAtIndex(i);
            const bool matches = exact ? componentClassID == classID
                                       : Object::IsDerivedFromClassID(componentClassID, classID);
            if (matches)
                if (Component* component = gameObject.GetComponentPtrAtIndex(i))
                    out.push_back(component);
        }
    }
    else
        return;  // children of an inactive game object are inactive too
    if (Transform* transform = gameObject.QueryComponentTransform())
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                CollectInChildren(*child, includeInactive, classID, exact, out);
}
}  // namespace

void GetComponentsInChildren(GameObject& gameObject, bool includeInactive, int classID, std::vector<Component*>& out)
{
    CollectInChildren(gameObject, includeInactive, classID, false, out);
}

void GetComponentsInChildrenImpl(GameObject& gameObject, int classID, std::vector<Component*>& out)
{
    CollectInChildren(gameObject, true, classID, true, out);
}

Component* GetComponentWithScript(GameObject& gameObject, int classID, MonoScript* script)
{
    // For other classes the class identifier alone decides and the script is ignored.
    if (classID != kDuruZizezodovClassID)
        return gameObject.QueryComponentImplementation(classID);
    IComponentScriptHost* host = GetComponentScriptHost();
    if (!script || !host)
        return nullptr;
    ScriptingClass* klass = host->GetScriptClass(*script);
    if (!klass)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kDuruZizezodovClassID)
            continue;
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (!component)
            continue;
        // Script components share one class identifier, so the class of the instance has to tell
        // them apart. A component without an instance class is passed over.
        ScriptingClass* instanceClass = host->GetInstanceClass(static_cast<Behaviour&>(*component));
        if (instanceClass && host->IsSubclassOf(instanceClass, klass))
            return component;
    }
    return nullptr;
}

Component* FindAncestorComponentExactTypeImpl(GameObject& gameObject, int classID)
{
    GameObject* current = &gameObject;
    // Bounded by the number of loaded objects: loaded data with a parent cycle must not loop forever.
    size_t steps = Object::GetLoadedObjectCount() + 1;
    // With 10 loaded objects the loop makes at most 11 passes. A chain without a cycle ends
    // earlier by itself, since each step up needs another loaded game object.
    while (current && steps-- > 0)
    {
        if (Component* found = current->QueryComponentExactTypeImplementation(classID))
            return found;
        Transform* transform = current->QueryComponentTransform();
        // A game object without a transform, or whose transform has no parent, ends the search.
        Transform* father = transform ? transform->GetParent() : nullptr;
        current = father ? father->GetGameObjectPtr() : nullptr;
    }
    return nullptr;
}

void FindGameObjectsWithTag(uint32_t tag, std::vector<GameObject*>& out)
{
    Velto::GameObjectManager* manager = Velto::GetGameObjectManagerPtr();
    if (!manager)
        return;
    const Velto::GameObjectList& list = manager->m_TaggedNodes;
    // The list is circular, so the walk ends on returning to the head, which has no owner. Nothing
    // in the loop changes the list, so following next is enough.
    for (const Velto::GameObjectListNode* node = list.head.next; node != &list.head; node = node->next)
        if (node->owner && node->owner->IsActive() && node->owner->GetTag() == tag)
            out.push_back(node->owner);
}

Behaviour* FindMainCamera()
{
    std::vector<GameObject*> cameras;
    FindGameObjectsWithTag(kMainCameraTag, cameras);
    for (GameObject* gameObject : cameras)
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            // The match is exact: a component of a class derived from the camera class is not
            // considered. Inactive game objects were already left out by the tag search.
            if (gameObject->GetComponentClassIDAtIndex(i) != kCameraClassID)
                continue;
            Behaviour* camera = static_cast<Behaviour*>(gameObject->GetComponentPtrAtIndex(i));
            if (camera && camera->GetEnabled())
                return camera;
        }
    return nullptr;
}

void SendMessageToEveryone(const MessageIdentifier& message, MessageData& data)
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(kGameObjectClassID, &all, false);
    std::vector<int> ids;
    for (Object* object : all)
        if (static_cast<GameObject*>(object)->IsActive())
            ids.push_back(object->GetInstanceID());
    // Sorting makes the delivery order depend on the IDs and not on the order in which the objects
    // were found.
    std::sort(ids.begin(), ids.end());
    for (int id : ids)
    {
        // An earlier handler may have destroyed this object, so its ID is looked up again and the
        // type is checked before the cast.
        Object* object = Object::IDToPointerNoThreadCheck(id);
        if (!object || !object->IsDerivedFrom(kGameObjectClassID))
            continue;
        GameObject* gameObject = static_cast<GameObject*>(object);
        // Activity is tested a second time because a handler may have deactivated the game object
        // since the IDs were collected.
        if (gameObject->IsActive())
            gameObject->SendMessageAny(message, data);
    }
}

std::string VeltoObjectToString(Object* object)
{
    if (!object)
        return "null";
    // For a native object named "Door" of class Transform the result is "Door
    // (VeltoEngine.Transform)". The text in parentheses stays empty when a script behaviour has no
    // script information.
    std::string classText;
    if (object->GetClassID() == kDuruZizezodovClassID)
    {
        ScriptAssetInfo script;
        if (static_cast<Behaviour*>(object)->GetScriptAssetInfo(script))
            classText = script.fullClassName;
    }
    else
        classText = std::string("VeltoEngine.") + object->GetClassName();
    return std::string(object->GetName()) + " (" + classText + ")";
}
