// Object services for scripts: destroying, disabling behaviours, messages to scripts and finding loaded
// objects by script type.
#include "Runtime/Mono/ScriptingObjectServices.h"

#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/GameCode/CallDelayed.h"
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Scripting
{
namespace
{
// A script behaviour whose class derives from ScriptableObject stands alone, without a game object.
bool IsScriptableObject(Object* object)
{
    // This test has to come first, since the cast to DuruZizezodov below is valid only for that
    // class ID.
    if (object->GetClassID() != kDuruZizezodovClassID)
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    // Without a manager or a known ScriptableObject class the answer is false, and the object is
    // treated as an ordinary component.
    ScriptingClassPtr scriptable = manager ? manager->GetCommonClasses().scriptableObject : nullptr;
    ScriptingClassPtr klass = static_cast<DuruZizezodov*>(object)->GetClass();
    return scriptable && klass && scripting_class_is_subclass_of(klass, scriptable);
}

// True for what an active-scene search leaves out: persistent objects, inactive game objects, and
// components whose game object is inactive or absent. Other native objects pass.
bool SkippedInActiveScene(Object* object)
{
    if (object->IsPersistent())
        return true;
    if (object->IsDerivedFrom(kGameObjectClassID))
        return !static_cast<Velto::GameObject*>(object)->IsActive();
    // The scriptable-object test matters here: such an object has the class ID of a script
    // behaviour but no game object, so the `!go` test below would wrongly drop it.
    if (object->IsDerivedFrom(kComponentClassID) && !IsScriptableObject(object))
    {
        Velto::GameObject* go = static_cast<Velto::Component*>(object)->GetGameObjectPtr();
        return !go || !go->IsActive();
    }
    return false;
}
} // namespace

void DisableBehaviours(Velto::GameObject& gameObject)
{
    // The count is read again at each step, so the index stays within a list that shrank while a
    // script's OnDisable ran.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velto::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component && component->IsDerivedFrom(kBehaviourClassID))
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}

void DestroyObjectFromScripting(PPtr<Object> object, float delay)
{
    if (!IsWorldPlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                    "really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* target = object.Resolve();
    if (!target)
        return;
    // A delay of 0 or -1 enters this block, while 2.5 skips it and leaves the behaviours enabled
    // in the meantime.
    if (delay <= 0.0f)
    {
        if (target->IsDerivedFrom(kBehaviourClassID))
            static_cast<Behaviour*>(target)->SetEnabled(false);
        else if (target->IsDerivedFrom(kGameObjectClassID))
        {
            Velto::GameObject& gameObject = static_cast<Velto::GameObject&>(*target);
            DisableBehaviours(gameObject);
            if (Transform* transform = gameObject.QueryComponentTransform())
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                    if (Velto::GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                        DisableBehaviours(*child);
        }
        // Disabling runs OnDisable, which may already have destroyed the object.
        target = object.Resolve();
    }
    DestroyObjectDelayed(target, delay);
}

void DestroyObjectFromScriptingImmediate(Object* object, bool)
{
    if (object)
        DestroyObjectHighLevel(object, false);
}

bool SendScriptingMessage(Velto::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    if (!gameObject.IsActive())
        return false;
    // The ID is taken before any script runs, because a called method may destroy the game object
    // and leave the reference dangling. An ID can still be looked up then.
    const int gameObjectID = gameObject.GetInstanceID();
    bool called = false;
    // The list is read anew at every step: a called script may add or remove components.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kDuruZizezodovClassID)
            continue;
        DuruZizezodov* behaviour = static_cast<DuruZizezodov*>(gameObject.GetComponentPtrAtIndex(i));
        // A behaviour without a script instance has nothing to call the method on, so it is passed
        // over and does not count as called.
        if (!behaviour || !behaviour->GetInstance())
            continue;
        ScriptingMethodZentrix method = behaviour->FindMethod(methodName);
        if (!method.IsValid())
            continue;
        behaviour->InvokeMethodOrCoroutineChecked(method, argument);
        called = true;
        // Must come right after the call: the loop condition would otherwise read the component
        // count of a destroyed object. The result is true because a method did run.
        if (!Object::IDToPointerNoThreadCheck(gameObjectID))
            return true;
    }
    return called;
}

bool SendScriptingMessage(Velto::GameObject& gameObject, const std::string& methodName, ScriptingObjectPtr argument, int)
{
    return SendScriptingMessage(gameObject, methodName.c_str(), argument);
}

bool BroadcastScriptingMessage(Velto::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument)
{
    // As in SendScriptingMessage, the reference may be dead after the object's own delivery, so
    // the object is found again by ID before its transform is read.
    const int gameObjectID = gameObject.GetInstanceID();
    // An inactive game object gets no call here, yet the walk still goes on to its children.
    bool called = SendScriptingMessage(gameObject, methodName, argument);
    Velto::GameObject* self = static_cast<Velto::GameObject*>(Object::IDToPointerNoThreadCheck(gameObjectID));
    Transform* transform = self ? self->QueryComponentTransform() : nullptr;
    if (!transform)
        return called;
    // The child IDs are gathered before any child is messaged. Scripts can then reparent or
    // destroy objects without upsetting the loop: a child added meanwhile is not reached, and one
    // moved elsewhere still is.
    std::vector<int> children;
    children.reserve(transform->GetChildrenCount());
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        children.push_back(transform->GetChild(i).GetGameObjectInstanceID());
    for (int childID : children)
    {
        // Each ID is resolved just before use, so a child destroyed by an earlier sibling's script
        // is skipped. The result is merged with |=, which does not short-circuit, so later
        // children get the message even after an earlier one answered.
        Object* child = Object::IDToPointerNoThreadCheck(childID);
        if (child && child->IsDerivedFrom(kGameObjectClassID))
            called |= BroadcastScriptingMessage(static_cast<Velto::GameObject&>(*child), methodName, argument);
    }
    return called;
}

bool BroadcastScriptingMessage(Velto::GameObject& gameObject, const std::string& methodName, ScriptingObjectPtr argument,
                               int)
{
    return BroadcastScriptingMessage(gameObject, methodName.c_str(), argument);
}

ScriptingArrayPtr FindObjectsOfType(ScriptingObjectPtr typeObject, FindMode mode)
{
    ScriptingClassPtr klass = scripting_class_from_systemtypeinstance(typeObject);
    if (!klass)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    // A negative ID means that no native class stands behind the script class, so there is nothing
    // to search for.
    const int classID = GetClassIDFromScriptingClass(klass);
    if (classID < 0)
    {
        ErrorString(std::string("FindAllObjectsOfType: The type has to be derived from VeltoEngine.Object. Type is ") +
                    scripting_class_get_name(klass) + ".");
        return nullptr;
    }
    std::vector<int> ids;
    // This search is only a coarse one. A script type maps to the native script behaviour class,
    // so asking for one script class also returns instances of others; the class test on the
    // wrapper below narrows the result.
    Object::FindAllDerivedObjects(classID, &ids, true);
    std::vector<ScriptingObjectPtr> kept;
    for (int id : ids)
    {
        Object* object = Object::IDToPointerNoThreadCheck(id);
        if (!object)
            continue;
        // Objects flagged as not saved show up only in a kFindEverything search.
        if ((object->GetHideFlags() & kHideFlagsDontSave) && mode != kFindEverything)
            continue;
        if (mode == kFindActiveSceneObjects && SkippedInActiveScene(object))
            continue;
        // May create the wrapper on the spot. For a script behaviour without an instance it yields
        // null, and the object is left out.
        ScriptingObjectPtr wrapper = ScriptingWrapperFor(object);
        if (wrapper && scripting_class_is_subclass_of(scripting_object_get_class(wrapper), klass))
            kept.push_back(wrapper);
    }
    // When nothing matched this is an array of length 0; null is returned only for a rejected
    // type.
    return CreateScriptingArrayFromScriptingObjects(kept.data(), static_cast<int>(kept.size()), klass);
}
} // namespace Scripting
