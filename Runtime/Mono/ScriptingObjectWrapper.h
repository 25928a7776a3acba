// Wrappers: the script objects that stand for native engine objects, created on first use and cached
// on the native object, and the mapping of script classes to native class IDs.
#pragma once

#include "Runtime/Mono/ScriptingBackend.h"

class Object;

namespace Scripting
{
// Gives the object model the functions it uses to read and release wrappers.
void InstallScriptingWrapperAccess();

ScriptingObjectPtr ScriptingWrapperFor(Object* object);
ScriptingObjectPtr GetComponentObjectToScriptingObject(Object* component, Object* gameObject, int);
ScriptingObjectPtr GetScriptingWrapperForInstanceID(int instanceID);
// A new, unconnected wrapper of the engine class named like the native class or its nearest base.
ScriptingObjectPtr InstantiateScriptingWrapperForClassID(int classID);
// Connects a new wrapper; returns the wrapper connected afterwards (an earlier one wins).
ScriptingObjectPtr ConnectScriptingWrapperToObject(ScriptingObjectPtr wrapper, Object* object);
// The native class a script class stands for; -1 when none.
int GetClassIDFromScriptingClass(ScriptingClassPtr klass);
// The script object of a native non-engine object holding a GC handle to it as its first member.
ScriptingObjectPtr TrackedReferenceBaseToScriptingObjectImpl(void* reference, ScriptingClassPtr klass);
ScriptingArrayPtr CreateScriptingArrayFromScriptingObjects(ScriptingObjectPtr* objects, int count,
                                                          ScriptingClassPtr elementClass);
} // namespace Scripting
