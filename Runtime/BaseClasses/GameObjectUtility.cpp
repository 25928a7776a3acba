// Adding components with their requirements and checks, and creating game objects from code.
#include "Runtime/BaseClasses/GameObjectUtility.h"

#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ComponentRequirement.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

using Velto::Component;
using Velto::GameObject;

namespace
{
// Adding a component has two phases. CollectComponentsWithoutAdding checks the request and
// everything it requires and lists what to add, without changing the game object; AddComponent
// then creates the listed entries in order through AddComponentUnchecked. A request refused in the
// first phase therefore leaves the game object as it was. Names are first turned into a native
// class or a script by AddComponentByName, which the functions creating game objects reach through
// AddComponentsFromVAList. Script classes are handled through s_ScriptHost, which may be null; the
// script rules are then skipped while the native ones still apply.
IComponentScriptHost* s_ScriptHost = nullptr;

const char* ClassName(int classID)
{
    return Object::ClassIDToString(classID).c_str();
}

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

bool IsAbstractClass(int classID)
{
    const Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    return rtti != nullptr && rtti->isAbstract;
}

// The script class an entry stands for: its own, or the script side of its native class.
ScriptingClass* EntryScriptClass(const AddComponentData& entry)
{
    if (entry.scriptClass)
        return entry.scriptClass;
    // Native entries carry no script class, so the host translates their identifier. This lets a
    // script's requirement be met by a native component.
    return s_ScriptHost ? s_ScriptHost->ClassForNativeClassID(entry.classID) : nullptr;
}

// A missing class on either side counts as not derived, so callers can pass look-up results on
// without testing them. The host must be set when both classes are present.
bool IsDerivedScriptClass(ScriptingClass* klass, ScriptingClass* base)
{
    return klass != nullptr && base != nullptr && s_ScriptHost->IsSubclassOf(klass, base);
}

// The order of the tests sets which message wins: code -3 comes before the editor test, and the
// editor test before the other codes, so an editor script with code -4 gets the editor message.
// Each text holds exactly one %s, which the caller fills with the script's name.
const char* ScriptMessageFormat(int typeCode, bool isEditorScript)
{
    if (typeCode == -3)
        return "Can't add script behaviour %s. The scripts file name does not match the name of the class defined "
               "in the script!";
    if (isEditorScript)
        return "Can't add script behaviour %s because it is an editor script. To attach a script it needs to be "
               "outside the 'Editor' folder.";
    if (typeCode == -5)
        return "Can't add script behaviour %s. The script can't be an interface!";
    if (typeCode == -4)
        return "Can't add script behaviour %s. The script class can't be abstract!";
    if (typeCode == -1)
        return "Script %s has not finished compilation yet. Please wait until compilation of the script has "
               "finished and try again.";
    if (typeCode == -6)
        return "Can't add script behaviour %s. Generic DuruZizezodovs are not supported!";
    return "Can't add script behaviour %s. The script needs to derive from DuruZizezodov!";
}
}  // namespace

// The host is not owned: it is never deleted here and has to stay alive until it is replaced or
// set to null.
void SetComponentScriptHost(IComponentScriptHost* host)
{
    s_ScriptHost = host;
}

IComponentScriptHost* GetComponentScriptHost()
{
    return s_ScriptHost;
}

bool CanAddComponent(const GameObject& gameObject, int classID)
{
    // A conflict refuses the class even if it allows multiple inclusion.
    if (gameObject.FindConflictingComponentPtr(classID) != nullptr)
        return false;
    return gameObject.CountDerivedComponents(classID) == 0 || DoesComponentAllowMultipleInclusion(classID);
}

ScriptingClass* GetParentTypeDisallowingMultipleInclusion(ScriptingClass* scriptClass)
{
    // Without a host or class the answer is null, which CanAddScript takes as no restriction.
    if (!s_ScriptHost || !scriptClass)
        return nullptr;
    return s_ScriptHost->GetParentTypeDisallowingMultipleInclusion(scriptClass);
}

// Both output pointers must be valid, as they are written before anything else. On refusal they
// name the class that forbids a second inclusion and the class already there; on success
// presentClass is null.
bool CanAddScript(GameObject& gameObject, ScriptingClass* scriptClass, ScriptingClass** disallowingBase,
                  ScriptingClass** presentClass)
{
    *disallowingBase = GetParentTypeDisallowingMultipleInclusion(scriptClass);
    *presentClass = nullptr;
    if (*disallowingBase == nullptr)
        return true;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (gameObject.GetComponentClassIDAtIndex(i) != kDuruZizezodovClassID)
            continue;
        Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (!component)
            continue;
        ScriptingClass* klass = s_ScriptHost->GetInstanceClass(static_cast<Behaviour&>(*component));
        // The comparison is with the forbidding base, not with the class being added. If Base
        // forbids multiples and A and B derive from it, adding B next to A is refused with Base as
        // disallowingBase and A as presentClass.
        if (IsDerivedScriptClass(klass, *disallowingBase))
        {
            *presentClass = klass;
            return false;
        }
    }
    return true;
}

bool IsComponentSubclassOfMonoClass(Component& component, ScriptingClass* scriptClass)
{
    if (!s_ScriptHost || !scriptClass)
        return false;
    // A native component has no script instance to ask, so the script class matching its own
    // identifier is compared.
    ScriptingClass* klass = component.GetClassID() == kDuruZizezodovClassID
                                ? s_ScriptHost->GetInstanceClass(static_cast<Behaviour&>(component))
                                : s_ScriptHost->ClassForNativeClassID(component.GetClassID());
    return IsDerivedScriptClass(klass, scriptClass);
}

// Returns true for a class that is not abstract. Otherwise it fails with a message listing derived
// classes the user can add first, for example "'A' or 'B'".
bool CheckForAbstractClass(GameObject& gameObject, int classID, std::string* error)
{
    if (!IsAbstractClass(classID))
        return true;
    std::vector<int> derived;
    Object::FindAllDerivedClasses(classID, derived, true);
    // Sorted by identifier so that the message does not depend on the order of the search.
    std::sort(derived.begin(), derived.end());
    std::string list;
    for (int d : derived)
    {
        if (!list.empty())
            list += " or ";
        list += "'" + Object::ClassIDToString(d) + "'";
    }
    SetError(error, Format("Adding component failed. Add required component of type %s to the game object '%s' first.",
                           list.c_str(), gameObject.GetName()));
    return false;
}

// Works by recursion over the requirements. A class enters pendingList when its collection starts
// and addList only after its requirements, so addList is in the order of creation. After a failure
// both lists may be partly filled and should be dropped.
bool CollectComponentsWithoutAdding(GameObject& gameObject, int classID, ScriptingClass* scriptClass,
                                    AddComponentList& addList, AddComponentList& pendingList, std::string* error)
{
    const char* name = ClassName(classID);
    const char* goName = gameObject.GetName();
    if (!Object::IsDerivedFromClassID(classID, kComponentClassID))
    {
        SetError(error, Format("Can't add component because '%s' is not derived from Component.", name));
        return false;
    }
    if (Component* present = gameObject.FindConflictingComponentPtr(classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because it conflicts with the existing '%s' derived "
                               "component!",
                               name, goName, present->GetClassName()));
        return false;
    }
    const std::set<int>& conflicts = FindConflictingComponents(classID);
    // Components that are still only planned are not on the game object yet, so the test above
    // can't see them; they are compared with the conflict table here.
    for (const AddComponentData& pending : pendingList)
        for (int conflicting : conflicts)
            if (Object::IsDerivedFromClassID(pending.classID, conflicting))
            {
                SetError(error, Format("Can't add component '%s' to %s because it conflicts with the '%s' derived "
                                       "component!",
                                       name, goName, ClassName(conflicting)));
                return false;
            }
    // Conflicts have already been reported above with the name of the other class, so what is left
    // to refuse here is a second inclusion.
    if (!CanAddComponent(gameObject, classID))
    {
        SetError(error, Format("Can't add component '%s' to %s because such a component is already added to the "
                               "game object!",
                               name, goName));
        return false;
    }
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & 8) != 0)
    {
        SetError(error, Format("Can't add component '%s' to %s because the game object is a generated prefab and "
                               "can only be modified through an AssetPostprocessor.",
                               name, goName));
        return false;
    }
    if (IsAbstractClass(classID))
    {
        SetError(error, Format("Cannot add component of type '%s' because it is abstract. Add component of type that "
                               "is derived from '%s' instead.",
                               name, name));
        return false;
    }
    // Recorded before the requirements are followed, which ends cycles. If A requires B and B
    // requires A, collecting B finds A pending and goes no deeper, and addList becomes B, A.
    pendingList.push_back(AddComponentData{classID, scriptClass});

    // A copy: the recursion below may create entries in the table for other classes.
    const std::set<int> required = FindRequiredComponentsForComponent(classID);
    for (int requiredID : required)
    {
        if (gameObject.CountDerivedComponents(requiredID) != 0)
            continue;
        bool pendingSatisfies = false;
        // A pending class derived from the required one is enough, so a requirement for a base
        // class does not add a second component.
        for (const AddComponentData& pending : pendingList)
            pendingSatisfies |= Object::IsDerivedFromClassID(pending.classID, requiredID);
        if (pendingSatisfies)
            continue;
        // The abstract test comes first because its message names the classes that would meet the
        // requirement, while the recursive call would only report the class as abstract.
        if (!CheckForAbstractClass(gameObject, requiredID, error) ||
            !CollectComponentsWithoutAdding(gameObject, requiredID, nullptr, addList, pendingList, error))
            return false;
    }

    // A native class is finished once its requirements are listed; the rest of the method applies
    // to scripts only.
    if (classID != kDuruZizezodovClassID)
    {
        addList.push_back(AddComponentData{classID, scriptClass});
        return true;
    }
    // Without a host or script class there is nothing to check the script against, so the entry is
    // accepted as it is.
    if (!s_ScriptHost || !scriptClass)
    {
        addList.push_back(AddComponentData{classID, scriptClass});
        return true;
    }

    // A class for which no script is found skips this test. Code 0 marks a script that can be
    // added; other codes select the message.
    if (MonoScript* script = s_ScriptHost->FindScriptForClass(scriptClass))
    {
        const int typeCode = s_ScriptHost->GetScriptTypeCode(*script);
        if (typeCode != 0)
        {
            SetError(error, Format(ScriptMessageFormat(typeCode, s_ScriptHost->IsEditorScript(*script)),
                                   s_ScriptHost->GetScriptName(*script)));
            return false;
        }
    }

    ScriptingClass* disallowingBase = nullptr;
    ScriptingClass* presentClass = nullptr;
    if (!CanAddScript(gameObject, scriptClass, &disallowingBase, &presentClass))
    {
        const char* className = s_ScriptHost->GetClassName(scriptClass);
        const char* presentName = s_ScriptHost->GetClassName(presentClass);
        // The second line of the longer message is needed when the component present is of a
        // derived class, since its name alone would not show which class limits the number.
        if (presentClass == disallowingBase)
            SetError(error, Format("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                   className, goName, presentName));
        else
            SetError(error, Format("Can't add '%s' to %s because a '%s' is already added to the game object!\nA "
                                   "GameObject can only contain one '%s' component",
                                   className, goName, presentName, s_ScriptHost->GetClassName(disallowingBase)));
        return false;
    }

    std::vector<ScriptingClass*> requiredTypes;
    s_ScriptHost->RequiredComponentsOf(scriptClass, requiredTypes);
    for (ScriptingClass* requiredType : requiredTypes)
    {
        if (!requiredType)
            continue;
        bool satisfied = false;
        // pendingList already holds this script's own entry, so a script requiring one of its own
        // base classes is satisfied by itself.
        for (const AddComponentData& pending : pendingList)
            satisfied |= IsDerivedScriptClass(EntryScriptClass(pending), requiredType);
        for (int i = 0; i < gameObject.GetComponentCount() && !satisfied; ++i)
            if (Component* present = gameObject.GetComponentPtrAtIndex(i))
                satisfied = IsComponentSubclassOfMonoClass(*present, requiredType);
        if (satisfied)
            continue;

        int addClassID = kDuruZizezodovClassID;
        ScriptingClass* addScriptClass = nullptr;
        const char* nameSpace = s_ScriptHost->GetClassNamespace(requiredType);
        const int nativeID = Object::StringToClassID(s_ScriptHost->GetClassName(requiredType));
        // Name and namespace together decide whether the required type is native. A component
        // class Transform in VeltoEngine, in upper or lower case, is added by its identifier; a
        // Transform from another namespace is looked up as a script.
        if (nameSpace && strcasecmp(nameSpace, "VeltoEngine") == 0 && nativeID != -1 &&
            Object::IsDerivedFromClassID(nativeID, kComponentClassID))
            addClassID = nativeID;
        else
        {
            MonoScript* requiredScript = s_ScriptHost->FindScriptForClass(requiredType);
            // A required type without a script is passed over and does not fail the request.
            if (!requiredScript)
                continue;
            addScriptClass = s_ScriptHost->GetScriptClass(*requiredScript);
        }
        if (!CheckForAbstractClass(gameObject, addClassID, error) ||
            !CollectComponentsWithoutAdding(gameObject, addClassID, addScriptClass, addList, pendingList, error))
            return false;
    }
    // Added after everything it requires, which AddComponent relies on to return the requested
    // component.
    addList.push_back(AddComponentData{classID, scriptClass});
    return true;
}

Component* AddComponentUnchecked(GameObject& gameObject, int classID, ScriptingClass* scriptClass,
                                 std::string* error)
{
    // The script may stay null; the other overload then sets the class directly instead of a
    // script.
    MonoScript* script = (s_ScriptHost && scriptClass) ? s_ScriptHost->FindScriptForClass(scriptClass) : nullptr;
    return AddComponentUnchecked(gameObject, classID, scriptClass, script, error);
}

// Expects a request that CollectComponentsWithoutAdding has accepted; requirements and conflicts
// are not tested again. A null result can mean that the component was created but destroyed during
// its setup, in which case no error text is set.
Component* AddComponentUnchecked(GameObject& gameObject, int classID, ScriptingClass* scriptClass, MonoScript* script,
                                 std::string* error)
{
    // Only an exact Transform is refused. A RectTransform already present passes, and
    // EnsureUniqueTransform settles the two further down.
    if (classID == kTransformClassID && gameObject.QueryComponentExactTypeImplementation(kTransformClassID))
    {
        SetError(error, Format("Can't add a %s component because one is already added.", ClassName(classID)));
        return nullptr;
    }
    Object* produced = Object::Produce(classID, 0, kMemBaseObjectLabel, kCreateOnMainThread);
    if (!produced || !produced->IsDerivedFrom(kComponentClassID))
    {
        // An object that is not a component can't be attached, so it is destroyed here and not
        // left behind without an owner.
        if (produced)
            DestroySingleObject(produced);
        SetError(error, Format("Can't add component because the component '%s' can't be produced.", ClassName(classID)));
        return nullptr;
    }
    Component* component = static_cast<Component*>(produced);
    // AddComponentInternal also awakes the component, so default values have to be in place before
    // it.
    component->Reset();
    gameObject.AddComponentInternal(component);

    if (classID == kDuruZizezodovClassID && s_ScriptHost)
    {
        // Setting the script may destroy the component. The ID is taken beforehand, since the
        // pointer can't be used to find that out afterwards.
        const int instanceID = component->GetInstanceID();
        Behaviour& behaviour = static_cast<Behaviour&>(*component);
        if (script)
            s_ScriptHost->SetScript(behaviour, script);
        else
            s_ScriptHost->SetClass(behaviour, scriptClass);
        if (Object::IDToPointerNoThreadCheck(instanceID) == nullptr)
            return nullptr;
    }

    // Reset runs again now that the component has its game object and, for a script, its class.
    component->Reset();
    component->SmartReset();
    if (classID == kTransformClassID || classID == kRectTransformClassID)
    {
        const int instanceID = component->GetInstanceID();
        // Called with keepLater set, this leaves one transform and destroys the others. Should the
        // new one be among those destroyed, the look-up by ID notices it before the pointer is
        // used again.
        gameObject.EnsureUniqueTransform(true, false);
        if (Object::IDToPointerNoThreadCheck(instanceID) == nullptr)
            return nullptr;
    }
    // Comes last, so that the component awakes with its script set and the transforms already
    // merged.
    component->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return component;
}

Component* AddComponent(GameObject& gameObject, int classID, ScriptingClass* scriptClass, std::string* error)
{
    AddComponentList addList;
    AddComponentList pendingList;
    addList.reserve(4);
    pendingList.reserve(4);
    // On refusal the lists are discarded and nothing has been created yet.
    if (!CollectComponentsWithoutAdding(gameObject, classID, scriptClass, addList, pendingList, error) ||
        addList.empty())
        return nullptr;
    Component* result = nullptr;
    for (const AddComponentData& entry : addList)
    {
        std::string stepError;
        // Each pass overwrites the result. The requested class is the last entry, so the caller
        // gets that component and not one of its requirements. A failed entry does not stop the
        // ones after it.
        result = AddComponentUnchecked(gameObject, entry.classID, entry.scriptClass, &stepError);
        if (error && !stepError.empty())
            *error += stepError;
    }
    return result;
}

namespace
{
Component* AddComponentByName(GameObject& gameObject, const char* className, std::string* error, bool log)
{
    // A null name is treated as an empty one.
    const char* name = className ? className : "";
    // The prefix is 12 characters long, so "VeltoEngine.Transform" is looked up as "Transform".
    if (std::strncmp(name, "VeltoEngine.", 12) == 0)
        name += 12;
    const int classID = Object::StringToClassID(name);
    // Native components take precedence over scripts of the same name. A native class that is not
    // a component falls through, so a script with that name is still tried.
    if (classID != -1 && Object::IsDerivedFromClassID(classID, kComponentClassID))
        return AddComponent(gameObject, classID, nullptr, error);
    if (s_ScriptHost)
        if (MonoScript* script = s_ScriptHost->FindScriptByClassName(name))
            return AddComponent(gameObject, kDuruZizezodovClassID, s_ScriptHost->GetScriptClass(*script), error);
    // Reached only when neither a component class nor a script was found. Failures inside
    // AddComponent return earlier and are reported through the error text, without being logged
    // here.
    const std::string text = classID == -1
                                 ? Format("Can't add component because class '%s' doesn't exist!", name)
                                 : Format("Can't add component because '%s' is not derived from Component.", name);
    SetError(error, text);
    if (log)
        ErrorString(text);
    return nullptr;
}
}  // namespace

Component* AddComponent(GameObject& gameObject, const char* className, std::string* error)
{
    return AddComponentByName(gameObject, className, error, true);
}

// The names must end with a null pointer of pointer size, because va_arg reads each one as const
// char*. A null componentName means that there are no names, and the list is then not read.
void AddComponentsFromVAList(GameObject& gameObject, const char* componentName, va_list list)
{
    for (const char* name = componentName; name != nullptr; name = va_arg(list, const char*))
    {
        std::string error;
        // Logging is switched off in the call because the error is logged here, which would
        // otherwise report it twice. A name that fails does not stop the following ones.
        if (AddComponentByName(gameObject, name, &error, false) == nullptr)
            ErrorString(error.empty() ? Format("Can't add component '%s'.", name) : error);
    }
}

namespace
{
GameObject* NewGameObject(const char* name, bool active, int hideFlags, bool setHideFlags)
{
    GameObject* gameObject =
        static_cast<GameObject*>(Object::Produce(kGameObjectClassID, 0, kMemBaseObjectLabel, kCreateOnMainThread));
    if (!gameObject)
        return nullptr;
    // A separate switch is needed because 0 is itself a value for the flags; without it they are
    // left as produced.
    if (setHideFlags)
        gameObject->SetHideFlags(hideFlags);
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    // Callers add their components after this, so those join a game object that has already been
    // activated.
    if (active)
        gameObject->Activate();
    return gameObject;
}
}  // namespace

GameObject* CreateGameObject(const char* name, const char* componentName, ...)
{
    GameObject* gameObject = NewGameObject(name, true, 0, false);
    if (!gameObject)
        return nullptr;
    va_list list;
    va_start(list, componentName);
    // Failed components are logged and the game object is returned all the same; null means that
    // the game object itself could not be produced.
    AddComponentsFromVAList(*gameObject, componentName, list);
    va_end(list);
    return gameObject;
}

GameObject* CreateGameObjectWithHideFlags(const char* name, bool active, int hideFlags, const char* componentName, ...)
{
    // Unlike CreateGameObject, this sets the given flags before the reset and, with active false,
    // leaves out the activation.
    GameObject* gameObject = NewGameObject(name, active, hideFlags, true);
    if (!gameObject)
        return nullptr;
    va_list list;
    va_start(list, componentName);
    AddComponentsFromVAList(*gameObject, componentName, list);
    va_end(list);
    return gameObject;
}
