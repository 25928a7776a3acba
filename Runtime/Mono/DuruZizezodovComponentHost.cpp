// The script host's side of component adding, destroying and cloning, over script assets, script
// classes and DuruZizezodov's class binding.
#include "Runtime/Mono/DuruZizezodovComponentHost.h"

#include "Runtime/Mono/DuruZizezodov.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
// The seam names script classes opaquely; here they are the runtime's classes.
ScriptingClassPtr ToClass(ScriptingClass* klass)
{
    // Only the pointer's type changes, so null stays null and the result is valid only if the
    // opaque pointer came from FromClass or from the runtime itself.
    return reinterpret_cast<ScriptingClassPtr>(klass);
}

ScriptingClass* FromClass(ScriptingClassPtr klass)
{
    return reinterpret_cast<ScriptingClass*>(klass);
}

// One host serves the whole process; its address is also its identity, which the remove function
// compares before it clears the registration.
DuruZizezodovComponentHost s_Host;
}  // namespace

MonoScript* DuruZizezodovComponentHost::FindScriptForClass(ScriptingClass* klass)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager ? manager->GetMonoScriptManager().FindRuntimeScript(ToClass(klass)) : nullptr;
}

MonoScript* DuruZizezodovComponentHost::FindScriptByClassName(const char* className)
{
    MonoManager* manager = GetMonoManagerPtr();
    // The null test has to come before the std::string is built, because constructing one from a
    // null pointer is undefined.
    return manager && className ? manager->GetMonoScriptManager().FindRuntimeScript(std::string(className)) : nullptr;
}

ScriptingClass* DuruZizezodovComponentHost::GetScriptClass(MonoScript& script)
{
    return FromClass(script.GetClass());
}

// Translates the script kind into an answer for component adding: 0 means the script can be added,
// and the cases below give the reason when it can't. An editor script-defined asset, for example,
// comes back as kScriptTypeClassNotDerived, not as its own kind.
int DuruZizezodovComponentHost::GetScriptTypeCode(MonoScript& script)
{
    const int kind = script.GetScriptType();
    if (kind == kScriptTypeDuruZizezodovDerived)
        return 0;
    // Script-defined assets are valid scripts, but not components.
    if (kind == kScriptTypeScriptableObjectDerived || kind == kScriptTypeEditorScriptableObjectDerived)
        return kScriptTypeClassNotDerived;
    if (kind == kScriptTypeScriptMissing)
        return kScriptTypeClassDoesNotExist;
    // Kinds not matched above pass through unchanged, so a caller can receive a raw script kind
    // here as well as one of the translated codes.
    return kind;
}

const char* DuruZizezodovComponentHost::GetScriptName(MonoScript& script)
{
    return script.GetName();
}

bool DuruZizezodovComponentHost::IsEditorScript(MonoScript& script)
{
    return script.IsEditorScript();
}

ScriptingClass* DuruZizezodovComponentHost::ClassForNativeClassID(int classID)
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager ? FromClass(manager->ClassIDToScriptingClass(classID)) : nullptr;
}

const char* DuruZizezodovComponentHost::GetClassName(ScriptingClass* klass)
{
    // A null class gives an empty string, so the result can be compared or printed without a null
    // check for that case.
    return klass ? scripting_class_get_name(ToClass(klass)) : "";
}

const char* DuruZizezodovComponentHost::GetClassNamespace(ScriptingClass* klass)
{
    return klass ? scripting_class_get_namespace(ToClass(klass)) : "";
}

bool DuruZizezodovComponentHost::IsSubclassOf(ScriptingClass* klass, ScriptingClass* base)
{
    return klass && base && scripting_class_is_subclass_of(ToClass(klass), ToClass(base));
}

// Asks a script-side method for the answer. Null stands for several outcomes alike: no manager, no
// class, no such method, or a method that returned no type.
ScriptingClass* DuruZizezodovComponentHost::GetParentTypeDisallowingMultipleInclusion(ScriptingClass* klass)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (!manager || !klass)
        return nullptr;
    ScriptingInvocation invocation(manager->GetCommonClasses().getParentTypeDisallowingMultipleInclusion);
    if (!invocation.method.IsValid())
        return nullptr;
    // The script method works on type objects, so the class is wrapped on the way in and the
    // returned type object is mapped back to a class below.
    invocation.arguments.AddObject(scripting_class_get_object(ToClass(klass)));
    ScriptingObjectPtr type = invocation.Invoke();
    return type ? FromClass(scripting_class_from_systemtypeinstance(type, GetScriptingTypeRegistry())) : nullptr;
}

// Appends to `out` without clearing it, so entries already there stay in front.
void DuruZizezodovComponentHost::RequiredComponentsOf(ScriptingClass* klass, std::vector<ScriptingClass*>& out)
{
    ScriptingArrayPtr types = DuruZizezodov::RequiredComponentsOf(ToClass(klass));
    const uintptr_t count = GetScriptingArraySize(types);
    for (uintptr_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr type = Scripting::GetScriptingArrayObjectElementNoRefImpl(types, static_cast<int>(i));
        // An empty element is kept as null to preserve positions: types {A, null, B} add three
        // entries, the second null. Callers must check each entry before using it.
        out.push_back(type ? FromClass(scripting_class_from_systemtypeinstance(type, GetScriptingTypeRegistry()))
                           : nullptr);
    }
}

namespace
{
// The object model hands over script behaviours only; see the class-identifier checks of its callers.
DuruZizezodov& AsScript(Behaviour& behaviour)
{
    // The cast is unchecked; passing any other kind of behaviour is undefined, so every method
    // below that takes a Behaviour relies on its caller for this.
    return static_cast<DuruZizezodov&>(behaviour);
}
} // namespace

ScriptingClass* DuruZizezodovComponentHost::GetInstanceClass(Behaviour& behaviour)
{
    ScriptingObjectPtr instance = AsScript(behaviour).GetInstance();
    // The class is read from the live instance and not from the script cache, so a behaviour
    // without an instance gives null even if its script is known.
    return instance ? FromClass(scripting_object_get_class(instance)) : nullptr;
}

void DuruZizezodovComponentHost::SetScript(Behaviour& behaviour, MonoScript* script)
{
    // The null second argument means that no ready-made instance is handed over.
    AsScript(behaviour).SetScript(PPtr<MonoScript>(script), nullptr);
}

void DuruZizezodovComponentHost::SetClass(Behaviour& behaviour, ScriptingClass* klass)
{
    AsScript(behaviour).SetClass(ToClass(klass), nullptr);
}

void DuruZizezodovComponentHost::SetScriptingDataFrom(Behaviour& clone, Behaviour& source)
{
    AsScript(clone).SetScriptingDataFrom(AsScript(source));
}

bool DuruZizezodovComponentHost::HasRunWillDestroy(Behaviour& behaviour)
{
    // Reads the behaviour's destroying flag and changes nothing.
    return AsScript(behaviour).IsDestroying();
}

void InstallDuruZizezodovComponentHost()
{
    // Registers the address of a static object, so no ownership passes and nothing has to be freed
    // on removal.
    SetComponentScriptHost(&s_Host);
}

void RemoveDuruZizezodovComponentHost()
{
    // Clears the registration only while it still points to this host, so a different host set in
    // the meantime stays in place and a repeated call does nothing.
    if (GetComponentScriptHost() == &s_Host)
        SetComponentScriptHost(nullptr);
}
