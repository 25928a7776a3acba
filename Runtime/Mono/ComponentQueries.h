// Native side of the script component queries: components of a game object (and of its children or
// parents) by engine class, by script class or by interface, in component order.
#pragma once

#include <vector>

#include "Runtime/Mono/ScriptingBackend.h"

namespace Velto
{
class GameObject;
class Component;
} // namespace Velto

// The fields of a script List<T> (backing array, count, change counter) and their offsets, looked up by
// name once per list class and kept per thread (no lock; classes are never freed, so entries cannot go
// stale). A field the class lacks is null. For native code that fills or reads lists every frame.
struct ScriptingListFields
{
    ScriptingClassPtr klass = nullptr;
    ScriptingFieldPtr items = nullptr, size = nullptr, version = nullptr;
    int itemsOffset = 0, sizeOffset = 0, versionOffset = 0;
};
const ScriptingListFields& ScriptingListFieldsOf(ScriptingClassPtr listClass);

// First matching component's wrapper, or null. A null type raises "Type cannot be null.".
ScriptingObjectPtr ScriptingGetComponentOfType(Velto::GameObject& gameObject, ScriptingObjectPtr typeObject, bool);
ScriptingObjectPtr ScriptingGetComponentOfType(Velto::GameObject& gameObject, ScriptingClassPtr klass);
// Fills the native list; returns the element class of the result (the searched class when
// `isGenericTypeArray`, else VeltoEngine.Component).
ScriptingClassPtr ScriptingGetComponentsOfType(Velto::GameObject& gameObject, ScriptingObjectPtr typeObject,
                                               bool isGenericTypeArray, bool recursive, bool includeInactive,
                                               bool reverse, std::vector<Velto::Component*>& components);
// A new array of the wrappers found, in search order.
ScriptingArrayPtr ScriptingGetComponentsOfType(Velto::GameObject& gameObject, ScriptingObjectPtr typeObject,
                                               bool isGenericTypeArray, bool recursive, bool includeInactive,
                                               bool reverse);
// Fills a script List<T>: its backing array, count and change counter.
void ScriptingGetComponentsOfType(Velto::GameObject& gameObject, ScriptingObjectPtr searchType,
                                  ScriptingObjectPtr listElementType, bool recursive, bool includeInactive, bool reverse,
                                  ScriptingObjectPtr resultList);
