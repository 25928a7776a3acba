// Equality of script-side engine-object references.
#include "Runtime/BaseClasses/ScriptingObjectEquality.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/BaseClasses/ScriptingWrapperAccess.h"

bool Scripting::IsValidObjectReference(void* wrapper)
{
    if (!wrapper)
        return false;
    if (GetCachedPtrFromScriptingWrapper(wrapper))
        return true;
    Object* object = PPtrToObject(GetInstanceIDFromScriptingWrapper(wrapper));
    // A script behaviour found only by identifier has lost its instance: it counts as gone.
    return object && !object->IsDerivedFrom(kDuruZizezodovClassID);
}

bool Scripting::CompareBaseObjects(void* left, void* right)
{
    const bool leftNull = !IsValidObjectReference(left);
    const bool rightNull = !IsValidObjectReference(right);
    if (leftNull || rightNull)
        return leftNull && rightNull;
    return GetInstanceIDFromScriptingWrapper(left) == GetInstanceIDFromScriptingWrapper(right);
}
