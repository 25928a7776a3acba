// DuruZizezodov's script class and instance: choosing the class from a script asset or directly,
// holding the class's method cache, and creating, adopting and releasing the script instance.
#include "Runtime/Mono/DuruZizezodov.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
void WarnAbout(const DuruZizezodov& behaviour, const std::string& text)
{
    DebugStringToFile(text.c_str(), 0, "", 0, kScriptingWarning, behaviour.GetInstanceID());
}

// The asset a reference names when it is loaded already; never loads (safe from any thread).
MonoScript* LoadedScript(const PPtr<MonoScript>& script)
{
    // The class is checked before the cast, so an ID that names some other kind of object gives
    // null instead of a wrongly typed pointer.
    Object* object = Object::IDToPointerThreadSafe(script.GetInstanceID());
    return object && object->IsDerivedFrom(kMonoScriptClassID) ? static_cast<MonoScript*>(object) : nullptr;
}

// The asset a reference names, read now when it is not loaded yet. A behaviour stored in the same file as
// its script (a prefab in a shared assets file) is read while the loading thread still holds the script it
// read a moment before, not yet handed to the main thread: the persistent manager gives that one back.
MonoScript* ScriptOfReference(const PPtr<MonoScript>& script)
{
    if (MonoScript* loaded = LoadedScript(script))
        return loaded;
    if (script.GetInstanceID() == 0)
        return nullptr;
    Object* object = InstanceIDToObjectThreadSafe(script.GetInstanceID());
    return object && object->IsDerivedFrom(kMonoScriptClassID) ? static_cast<MonoScript*>(object) : nullptr;
}
}  // namespace

// Does nothing while a cache is held, so a change of class has to go through ReleaseMonoInstance
// first. When a script asset is given, its class replaces `klass`, even if the asset's class is
// null.
void DuruZizezodov::SetupScriptingCache(ScriptingClassPtr klass, MonoScript* script)
{
    if (m_ScriptCache)
        return;
    if (script)
        klass = script->GetClass();
    // The cache comes back already held for this behaviour.
    m_ScriptCache = FindOrCreateMonoScriptCache(klass, this);
}

void DuruZizezodov::ReleaseMonoInstance()
{
    if (GetInstance())
        SetCachedScriptingObject(nullptr);
    // This points into the cache, so it is cleared before the cache's reference is given up.
    m_Methods = nullptr;
    if (m_ScriptCache)
    {
        m_ScriptCache->Release();
        m_ScriptCache = nullptr;
    }
}

// Drops the old instance and cache, takes the cache of the new class, then either adopts
// `instance` or creates an object. When it fails, the behaviour has no instance and `m_Methods` is
// null, but the cache stays, so GetClass and GetScriptType still answer for the class that was
// refused.
void DuruZizezodov::RebuildMonoInstance(ScriptingClassPtr klass, ScriptingObjectPtr instance, MonoScript* script)
{
    ReleaseMonoInstance();
    SetupScriptingCache(klass, script);
    const int kind = GetScriptType();
    if (!IsValidScriptType(kind))
    {
        if (IsWorldPlaying())
            WarnAbout(*this, FormatScriptTypeError(kind, GetScriptFullClassName()));
        return;
    }
    m_Methods = &m_ScriptCache->m_Methods;
    if (instance)
    {
        // An adopted object is only connected; its constructor is not run from here.
        Scripting::ConnectScriptingWrapperToObject(instance, this);
        return;
    }
    ScriptingObjectPtr created = scripting_object_new(m_ScriptCache->m_Class);
    if (!created)
    {
        if (IsWorldPlaying())
            WarnAbout(*this, Format("The script behaviour '%s' could not be instantiated!",
                                    GetScriptFullClassName().c_str()));
        m_Methods = nullptr;
        return;
    }
    // Connected before the constructor runs, so the constructor already sees its engine object.
    Scripting::ConnectScriptingWrapperToObject(created, this);
    ScriptingExceptionPtr exception = nullptr;
    scripting_object_invoke_default_constructor(created, &exception);
    // An exception in the constructor is logged and nothing more: the object stays connected as
    // the behaviour's instance.
    if (exception)
        Scripting::LogException(exception, Scripting::GetInstanceIDFromScriptingWrapper(created), "");
}

// Switches the class of a behaviour that may be live. It is taken out of its manager while the old
// instance still exists and put back once the new one is in place; a behaviour that was not added
// stays out.
void DuruZizezodov::RebuildMonoInstanceFromScriptChange(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    const bool added = IsAddedToManager();
    if (added)
    {
        // Kept in a local because the removal can run script code that destroys this behaviour;
        // the test below then relies on the script object and not on members.
        ScriptingObjectPtr old = GetInstance();
        RemoveFromManager();
        // The old instance's OnDisable may have destroyed the behaviour.
        if (old && !IsScriptInstanceConnected(old))
            return;
    }
    // Only an asset that is already loaded is passed. Its class wins over `klass`; without one,
    // `klass` decides.
    RebuildMonoInstance(klass, instance, LoadedScript(m_Script));
    if (added)
        AddToManager();
}

void DuruZizezodov::DoScriptRebuildWarning()
{
    if (GetClass() == nullptr && IsWorldPlaying())
        WarnAbout(*this, "The referenced script on this Behaviour is missing!");
}

// Naming the script already set keeps the current instance and at most warns that the class is
// missing. Any other reference stores the script and rebuilds.
void DuruZizezodov::SetScript(const PPtr<MonoScript>& script, ScriptingObjectPtr instance)
{
    if (script.GetInstanceID() == m_Script.GetInstanceID())
    {
        DoScriptRebuildWarning();
        return;
    }
    // Stored before the rebuild, which reads `m_Script` again to find the asset.
    m_Script = script;
    MonoScript* asset = ScriptOfReference(script);
    // The class is passed along as well, for an asset that was obtained here but that the
    // rebuild's loaded-only lookup does not find.
    RebuildMonoInstanceFromScriptChange(asset ? asset->GetClass() : nullptr, instance);
}

// Prefers the way through SetScript, so that `m_Script` names the asset belonging to the class. A
// class without a usable asset is logged where an asset exists but does not fit, and the rebuild
// then works from the class itself.
void DuruZizezodov::SetClass(ScriptingClassPtr klass, ScriptingObjectPtr instance)
{
    if (!klass)
    {
        DoScriptRebuildWarning();
        return;
    }
    MonoManager* manager = GetMonoManagerPtr();
    MonoScript* asset = manager ? manager->GetMonoScriptManager().FindRuntimeScript(klass) : nullptr;
    if (asset)
    {
        const char* name = scripting_class_get_name(klass);
        if (IsValidScriptType(asset->GetScriptType()))
        {
            if (asset->GetClass())
            {
                SetScript(PPtr<MonoScript>(asset), instance);
                return;
            }
            ErrorString(Format("Instance of %s couldn't be created. All script needs to successfully compile first!",
                               name));
        }
        else
            ErrorString(Format("Instance of %s couldn't be created. The the script class needs to derive from "
                               "ScriptableObject.",
                               name));
    }
    RebuildMonoInstanceFromScriptChange(klass, instance);
}

// Copies which script or class the other behaviour uses, not its field values. The null instance
// means that the other's script object is never adopted. The class is used only when the script
// reference resolves to nothing.
void DuruZizezodov::SetScriptingDataFrom(DuruZizezodov& other)
{
    if (MonoScript* script = other.m_Script.Resolve())
        SetScript(PPtr<MonoScript>(script), nullptr);
    else
        SetClass(other.GetClass(), nullptr);
}

ScriptingClassPtr DuruZizezodov::GetClass() const
{
    return m_ScriptCache ? m_ScriptCache->m_Class : nullptr;
}

// Without a cache the answer is the not-initialized code, which RebuildMonoInstance tests like any
// other type code.
int DuruZizezodov::GetScriptType() const
{
    return m_ScriptCache ? m_ScriptCache->m_ScriptType : kScriptTypeNotInitialized;
}

std::string DuruZizezodov::GetScriptClassName() const
{
    if (MonoScript* script = LoadedScript(m_Script))
        return script->GetScriptClassName();
    ScriptingClassPtr klass = GetClass();
    return klass ? scripting_class_get_name(klass) : "";
}

// The loaded asset is asked first, so a name can be given even when no class was found. Otherwise
// it is built from the class: namespace "Game" and name "Door" give "Game.Door", and an empty
// namespace gives just "Door".
std::string DuruZizezodov::GetScriptFullClassName() const
{
    if (MonoScript* script = LoadedScript(m_Script))
        return script->GetScriptFullClassName();
    ScriptingClassPtr klass = GetClass();
    if (!klass)
        return "";
    const char* nameSpace = scripting_class_get_namespace(klass);
    const std::string name = scripting_class_get_name(klass);
    return nameSpace && *nameSpace ? std::string(nameSpace) + "." + name : name;
}

// Asks a script-side method, handing it the type object of the class. Null means that the manager,
// the class or that method is not available, so callers must accept a null array.
ScriptingArrayPtr DuruZizezodov::RequiredComponentsOf(ScriptingClassPtr klass)
{
    MonoManager* manager = GetMonoManagerPtr();
    if (!manager || !klass)
        return nullptr;
    ScriptingInvocation invocation(manager->GetCommonClasses().getRequiredComponents);
    if (!invocation.method.IsValid())
        return nullptr;
    invocation.arguments.AddObject(scripting_class_get_object(klass));
    return scripting_cast_object_to_array(invocation.Invoke());
}

// AwakeFromLoad comes last so that it works on the values the two resets have left.
void DuruZizezodov::ResetAndApplyDefaultReferencesOnNewDuruZizezodov(DuruZizezodov& behaviour)
{
    behaviour.Reset();
    behaviour.SmartReset();
    behaviour.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}
