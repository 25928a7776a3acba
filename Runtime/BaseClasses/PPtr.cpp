// Resolution of persistent references.
#include "Runtime/BaseClasses/PPtr.h"

#include "Runtime/Utilities/LogAssert.h"

Object* PPtrToObject(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    if (Object* object = Object::IDToPointerNoThreadCheck(instanceID))
        return object;
    return instanceID > 0 ? ReadObjectFromPersistentManager(instanceID) : nullptr;
}

Object* PPtrToObjectOfClass(int instanceID, int classID)
{
    Object* object = PPtrToObject(instanceID);
    if (!object || classID == kObjectClassID || object->IsDerivedFrom(classID))
        return object;
    // Data can name an object of another class; using it as this one would read the wrong layout.
    ErrorString(Format("PPtr cast failed when dereferencing! Casting from %s to %s!", object->GetClassName(),
                       Object::ClassIDToString(classID).c_str()));
    return nullptr;
}
