// High-level destruction with the engine's safety rules: what may be destroyed when, which components
// others depend on, and the order a hierarchy goes in (all callbacks first, then one batch delete).
#pragma once

#include <string>

#include "Runtime/BaseClasses/GameObject.h"

// Destroys one object; `force` skips the dependency check of components. Refusals are logged.
void DestroyObjectHighLevel(Object* object, bool force = false);
// Destroys a game object with all its components and descendants.
void DestroyGameObjectHierarchy(Velto::GameObject& gameObject);
// Whether the component may be removed; otherwise `error` says why (a detached one: false, no text).
bool CanReplaceComponent(Velto::Component& component, std::string* error);
// The class name, or for a script behaviour its script's class name followed by " (Script)".
std::string GetComponentOrScriptName(Velto::Component& component);

