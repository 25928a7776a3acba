// Native services behind script-facing object operations: destroying objects, disabling behaviours,
// sending messages to the scripts of a game object (and of its children) and finding all loaded objects
// of a script type.
#pragma once

#include <string>

#include "Runtime/BaseClasses/PPtr.h"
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
// `Object.Destroy`: with a delay not above 0 the behaviours go disabled at once (a game object's own and
// its direct children's); the object goes after the delay. Nothing happens for a dead reference.
void DestroyObjectFromScripting(PPtr<Object> object, float delay);
// `Object.DestroyImmediate`: the high-level destroy at once; assets are never treated differently.
void DestroyObjectFromScriptingImmediate(Object* object, bool allowDestroyingAssets);
// Calls the method on every script of an active game object that has it, enabled or not, in component
// order; stops once a call destroyed the game object. True when any method was called.
bool SendScriptingMessage(Velto::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
bool SendScriptingMessage(Velto::GameObject& gameObject, const std::string& methodName, ScriptingObjectPtr argument, int);
// Sends to the game object, then to each of its children's game objects that still exists (taken after
// the object's own delivery), depth first.
bool BroadcastScriptingMessage(Velto::GameObject& gameObject, const char* methodName, ScriptingObjectPtr argument);
bool BroadcastScriptingMessage(Velto::GameObject& gameObject, const std::string& methodName, ScriptingObjectPtr argument, int);
// A new array of the requested class holding the matching loaded objects' wrappers by instance ID.
ScriptingArrayPtr FindObjectsOfType(ScriptingObjectPtr typeObject, FindMode mode);

// `ScriptableObject.CreateInstance(string)`: a new scriptable object of the runtime script of that class
// name, or null with a logged error (no such script, not a ScriptableObject, or a script without class).
ScriptingObjectPtr CreateScriptableObject(const std::string& className);
// `ScriptableObject.CreateInstance(Type)`: null, silently, for a type naming no script class.
ScriptingObjectPtr CreateScriptableObjectWithType(ScriptingObjectPtr typeObject);
// The `ScriptableObject` script constructor: a wrapper made with `new` (no instance ID yet) gets its
// native object after a warning; one the engine is creating is left alone.
void CreateEngineScriptableObject(ScriptingObjectPtr wrapper);
} // namespace Scripting
