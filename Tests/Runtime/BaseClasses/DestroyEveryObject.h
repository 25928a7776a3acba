// Empties the object registry at the end of a scene test: game objects first, the way a scene unload
// destroys them (their components go with them), then every object still alive (meshes, materials, ...).
#pragma once

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/DestroyObjectHighLevel.h"
#include "Runtime/BaseClasses/GameObject.h"

inline void DestroyAllGameObjects()
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(kGameObjectClassID, &all, false);
    for (Object* object : all)
        DestroyObjectHighLevel(object);
}

inline void DestroyRemainingObjects()
{
    std::vector<Object*> all;
    Object::FindObjectsOfType(kObjectClassID, &all, false);
    for (Object* object : all)
        DestroySingleObject(object);
}

inline void DestroyEveryObject()
{
    DestroyAllGameObjects();
    DestroyRemainingObjects();
}
