// Resolving script wrappers to native objects, and their equality.
#include "Runtime/Export/ScriptingObjectOfType.h"

Object* ResolveInstanceIDOfClass(int instanceID, int classID)
{
    Object* object = PPtrToObject(instanceID);
    if (!object || !object->IsDerivedFrom(classID))
        return nullptr;
    return object;
}

namespace
{
// A live wrapper answers from its cached pointer; only one whose pointer was cleared needs the lookup.
bool CountsAsNull(ScriptingObjectPtr wrapper)
{
    if (!wrapper)
        return true;
    if (ReferenceDataOfWrapper(wrapper).cachedPtr)
        return false;
    return !Scripting::IsValidObjectReference(wrapper);
}
} // namespace

bool CompareScriptingWrappers(ScriptingObjectPtr left, ScriptingObjectPtr right)
{
    const bool leftNull = CountsAsNull(left);
    const bool rightNull = CountsAsNull(right);
    if (leftNull || rightNull)
        return leftNull && rightNull;
    return ReferenceDataOfWrapper(left).instanceID == ReferenceDataOfWrapper(right).instanceID;
}
