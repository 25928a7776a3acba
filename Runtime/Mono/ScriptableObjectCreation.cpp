// Creating scriptable objects for scripts: native script behaviours without a game object whose script
// instance is the scriptable object.
#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptType.h"
#include "Runtime/Mono/ScriptingObjectServices.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

namespace Scripting
{
namespace
{
DuruZizezodov* NewScriptableBehaviour()
{
    DuruZizezodov* behaviour = VELTO_NEW(DuruZizezodov, kMemBaseObject)(kMemBaseObject, kCreateOnMainThread);
    Object::AllocateAndAssignInstanceID(behaviour);
    return behaviour;
}

ScriptingObjectPtr Finish(DuruZizezodov& behaviour)
{
    DuruZizezodov::ResetAndApplyDefaultReferencesOnNewDuruZizezodov(behaviour);
    return behaviour.GetInstance();
}
} // namespace

ScriptingObjectPtr CreateScriptableObject(const std::string& className)
{
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* script = manager ? manager->GetMonoScriptManager().FindRuntimeScript(className) : nullptr;
    const char* name = className.c_str();
    if (!script)
    {
        ErrorString(Format("Instance of %s couldn't be created because there is no script with that name.", name));
        return nullptr;
    }
    if (script->GetScriptType() != kScriptTypeScriptableObjectDerived)
    {
        ErrorString(Format("Instance of %s couldn't be created. The the script class needs to derive from "
                           "ScriptableObject.",
                           name));
        return nullptr;
    }
    if (!script->GetClass())
    {
        ErrorString(Format("Instance of %s couldn't be created. All script needs to successfully compile first!", name));
        return nullptr;
    }
    DuruZizezodov* behaviour = NewScriptableBehaviour();
    behaviour->SetScript(PPtr<MonoScript>(script), nullptr);
    return Finish(*behaviour);
}

ScriptingObjectPtr CreateScriptableObjectWithType(ScriptingObjectPtr typeObject)
{
    ScriptingClassPtr klass = typeObject ? scripting_class_from_systemtypeinstance(typeObject) : nullptr;
    if (!klass)
        return nullptr;
    DuruZizezodov* behaviour = NewScriptableBehaviour();
    behaviour->SetClass(klass, nullptr);
    return Finish(*behaviour);
}

void CreateEngineScriptableObject(ScriptingObjectPtr wrapper)
{
    if (!wrapper || GetInstanceIDFromScriptingWrapper(wrapper) != 0)
        return;
    ScriptingClassPtr klass = scripting_object_get_class(wrapper);
    const char* nameSpace = scripting_class_get_namespace(klass);
    const char* name = scripting_class_get_name(klass);
    const bool hasNamespace = nameSpace && *nameSpace;
    WarningString(Format("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead of new %s.",
                         hasNamespace ? nameSpace : "", hasNamespace ? "." : "", name, name));
    DuruZizezodov* behaviour = NewScriptableBehaviour();
    behaviour->SetClass(klass, wrapper);
    DuruZizezodov::ResetAndApplyDefaultReferencesOnNewDuruZizezodov(*behaviour);
}
} // namespace Scripting
