// The one road for putting components on game objects at run time: the whole set a request implies
// (requirements, conflicts, single-instance rules, script checks) is collected and checked before
// anything is created; and game objects created from code.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ComponentScriptHost.h"
#include "Runtime/BaseClasses/GameObject.h"

// One component of a request: native class, and for script behaviours (114) their script class.
struct AddComponentData
{
    int classID;
    ScriptingClass* scriptClass;
};
typedef std::vector<AddComponentData> AddComponentList;

// Returns the component of the requested class, or null when anything was refused (the reason then goes
// to `error` when one is given) or creation failed. Nothing is created unless the whole set passes.
Velto::Component* AddComponent(Velto::GameObject& gameObject, int classID, ScriptingClass* scriptClass,
                               std::string* error);
// By class name ("VeltoEngine." prefix allowed) or script class name; refusals are also logged.
Velto::Component* AddComponent(Velto::GameObject& gameObject, const char* className, std::string* error);
// Creates one component without any checks.
Velto::Component* AddComponentUnchecked(Velto::GameObject& gameObject, int classID, ScriptingClass* scriptClass,
                                        std::string* error);
Velto::Component* AddComponentUnchecked(Velto::GameObject& gameObject, int classID, ScriptingClass* scriptClass,
                                        MonoScript* script, std::string* error);

bool CanAddComponent(const Velto::GameObject& gameObject, int classID);
bool CanAddScript(Velto::GameObject& gameObject, ScriptingClass* scriptClass, ScriptingClass** disallowingBase,
                  ScriptingClass** presentClass);
bool CheckForAbstractClass(Velto::GameObject& gameObject, int classID, std::string* error);
bool IsComponentSubclassOfMonoClass(Velto::Component& component, ScriptingClass* scriptClass);
ScriptingClass* GetParentTypeDisallowingMultipleInclusion(ScriptingClass* scriptClass);
bool CollectComponentsWithoutAdding(Velto::GameObject& gameObject, int classID, ScriptingClass* scriptClass,
                                    AddComponentList& addList, AddComponentList& pendingList, std::string* error);

// An active game object with the named components; the list ends with a null name.
Velto::GameObject* CreateGameObject(const char* name, const char* componentName, ...);
Velto::GameObject* CreateGameObjectWithHideFlags(const char* name, bool active, int hideFlags,
                                                 const char* componentName, ...);
// Adds each named component until a null name, logging each failure and going on.
void AddComponentsFromVAList(Velto::GameObject& gameObject, const char* componentName, va_list list);
