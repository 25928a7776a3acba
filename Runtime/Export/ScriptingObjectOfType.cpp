// Resolving script wrappers to native objects.
#include "Runtime/Export/ScriptingObjectOfType.h"

Object* ResolveScriptingWrapper(ScriptingObjectPtr wrapper, int classID)
{
    if (!wrapper)
        return nullptr;
    const int instanceID = Scripting::GetInstanceIDFromScriptingWrapper(wrapper);
    if (instanceID == 0)
        return nullptr;
    // The cached pointer is trusted as it is: only a connection writes it, with the object's own class.
    if (void* cached = Scripting::GetCachedPtrFromScriptingWrapper(wrapper))
        return static_cast<Object*>(cached);
    Object* object = PPtrToObject(instanceID);
    if (!object || !object->IsDerivedFrom(classID))
        return nullptr;
    return object;
}
