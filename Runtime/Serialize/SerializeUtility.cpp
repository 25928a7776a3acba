// Class names for the layout root of objects.
#include "Runtime/Serialize/SerializeUtility.h"

const char* GetClassTypeString(int classID)
{
    const ClassIDTableEntry* entry = FindClassIDTableEntry(classID);
    return entry ? entry->name : "";
}
