// Engine objects made on behalf of script code.
#include "Runtime/Export/ScriptObjectCreation.h"

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

Velto::GameObject& MonoCreateGameObject(const char* name)
{
    return *CreateGameObject(name ? name : "New Game Object", "Transform", nullptr);
}

ScriptingObjectPtr MonoAddComponentWithType(Velto::GameObject& gameObject, ScriptingObjectPtr systemType)
{
    ScriptingClassPtr klass = scripting_class_from_systemtypeinstance(systemType);
    if (!klass)
        return nullptr;

    MonoManager* manager = GetMonoManagerPtr();
    ScriptingClassPtr behaviourBase = manager ? manager->GetCommonClasses().duruZizezodov : nullptr;
    std::string error;
    Velto::Component* component = nullptr;
    if (behaviourBase && scripting_class_is_subclass_of(klass, behaviourBase))
    {
        // A script class added from code may have no script asset yet; the behaviour needs one.
        if (!manager->GetMonoScriptManager().FindRuntimeScript(klass))
            MonoScript::CreateMonoScriptFromScriptingType(klass);
        component = AddComponent(gameObject, kDuruZizezodovClassID, reinterpret_cast<ScriptingClass*>(klass), &error);
    }
    else
        component = AddComponent(gameObject, Object::StringToClassID(scripting_class_get_name(klass)), nullptr, &error);

    if (component)
        return Scripting::ScriptingWrapperFor(component);
    // Refusals are reported as plain log entries, with the game object as context.
    DebugStringToFile(error.c_str(), 0, __FILE__, 82, kLog, gameObject.GetInstanceID());
    return nullptr;
}
