// Empties the object registry at the end of a scene test: game objects first, the way a scene unload
// destroys them (their components go with them), then every object still alive (meshes, materials, ...).
#pragma once

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObject.h"

// Each object is looked up again by its identifier before it goes: destroying a parent takes its children
// with it, and an object may take others it owns.
inline std::vector<int> InstanceIDsOfType(int classID)
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(classID, &all, false);
    std::vector<int> ids;
    ids.reserve(all.size());
    for (Object* object : all)
        ids.push_back(object->GetInstanceID());
    return ids;
}

inline void DestroyAllGameObjects()
{
    for (int id : InstanceIDsOfType(kGameObjectClassID))
        if (Object* object = Object::IDToPointerNoThreadCheck(id))
            DestroyObjectHighLevel(object);
}

inline void DestroyRemainingObjects()
{
    for (int id : InstanceIDsOfType(kObjectClassID))
        if (Object* object = Object::IDToPointerNoThreadCheck(id))
            DestroySingleObject(object);
}

inline void DestroyEveryObject()
{
    DestroyAllGameObjects();
    DestroyRemainingObjects();
}
