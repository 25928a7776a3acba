// Object services for scripts: disabling behaviours and finding loaded objects by script type.
#include "Runtime/Mono/ScriptingObjectServices.h"

#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/GameObject.h"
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
    if (object->GetClassID() != kDuruZizezodovClassID)
        return false;
    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr scriptable = manager ? manager->GetCommonClasses().scriptableObject : nullptr;
    ScriptingClassPtr klass = static_cast<DuruZizezodov*>(object)->GetClass();
    return scriptable && klass && scripting_class_is_subclass_of(klass, scriptable);
}

bool SkippedInActiveScene(Object* object)
{
    if (object->IsPersistent())
        return true;
    if (object->IsDerivedFrom(kGameObjectClassID))
        return !static_cast<Velto::GameObject*>(object)->IsActive();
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
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velto::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component && component->IsDerivedFrom(kBehaviourClassID))
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}

ScriptingArrayPtr FindObjectsOfType(ScriptingObjectPtr typeObject, FindMode mode)
{
    ScriptingClassPtr klass = scripting_class_from_systemtypeinstance(typeObject);
    if (!klass)
    {
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const int classID = GetClassIDFromScriptingClass(klass);
    if (classID < 0)
    {
        ErrorString(std::string("FindAllObjectsOfType: The type has to be derived from VeltoEngine.Object. Type is ") +
                    scripting_class_get_name(klass) + ".");
        return nullptr;
    }
    std::vector<int> ids;
    Object::FindAllDerivedObjects(classID, &ids, true);
    std::vector<ScriptingObjectPtr> kept;
    for (int id : ids)
    {
        Object* object = Object::IDToPointerNoThreadCheck(id);
        if (!object)
            continue;
        if ((object->GetHideFlags() & kHideFlagsDontSave) && mode != kFindEverything)
            continue;
        if (mode == kFindActiveSceneObjects && SkippedInActiveScene(object))
            continue;
        ScriptingObjectPtr wrapper = ScriptingWrapperFor(object);
        if (wrapper && scripting_class_is_subclass_of(scripting_object_get_class(wrapper), klass))
            kept.push_back(wrapper);
    }
    return CreateScriptingArrayFromScriptingObjects(kept.data(), static_cast<int>(kept.size()), klass);
}
} // namespace Scripting
