// Native services behind script-facing object operations: disabling behaviours and finding all
// loaded objects of a script type.
#pragma once

#include "Runtime/Mono/ScriptingBackend.h"

namespace Velto
{
class GameObject;
}

namespace Scripting
{
enum FindMode
{
    kFindActiveSceneObjects = 1, // Object.FindObjectsOfType
    kFindEverything = 2,         // Resources.FindObjectsOfTypeAll
};

// Disables every behaviour of the game object.
void DisableBehaviours(Velto::GameObject& gameObject);
// A new array of the requested class holding the matching loaded objects' wrappers by instance ID.
ScriptingArrayPtr FindObjectsOfType(ScriptingObjectPtr typeObject, FindMode mode);
} // namespace Scripting
