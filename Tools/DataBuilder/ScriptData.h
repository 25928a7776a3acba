// Recipes for script behaviours: a script's behaviour on a game object, with an instance of the script's
// class whose fields the recipe then sets. The builder writes the behaviour's engine data and those
// fields through the same write pass the player reads with.
#pragma once

#include <cstdint>

class DataFileBuilder;
class DuruZizezodov;
class MonoScript;
class Object;
class PreloadData;
class Transform;
namespace zx
{
class Object;
} // namespace zx
namespace api
{
class PersistentCall;
class VeltoEventBase;
} // namespace api

// The behaviour of `script` on the game object of `transform`, placed in `file`. Its instance (null when
// the script's class cannot be found) is the behaviour's `GetInstance()`. The script itself must be placed
// in a file by the recipe, and the script manager must list the script's assembly.
DuruZizezodov* AddScriptBehaviour(DataFileBuilder& builder, const char* file, Transform& transform, MonoScript& script);
// The same behaviour's freshly constructed script instance, for the recipe to fill; a missing class is logged
// as "The <recipe>'s script class <name> could not be found", refuses the builder's content (nothing is
// written) and gives null.
zx::Object* AddScriptInstance(DataFileBuilder& builder, const char* file, Transform& transform, MonoScript& script,
                              const char* recipe);

// A script asset naming a class of a script image (`assemblyName`, e.g. "Assembly-CSharp.dll"), placed in
// `file`. The builder lists the assemblies of the scripts it writes in the script manager.
MonoScript* AddScriptAsset(DataFileBuilder& builder, const char* file, const char* className, const char* nameSpace,
                           const char* assemblyName);

// The script asset of a class in "sharedassets0.assets", listed for preloading so behaviours find it, with its
// place in the start order; levels that share a class share the asset already listed.
MonoScript* PreloadedScript(DataFileBuilder& builder, PreloadData& preload, const char* className, const char* assemblyName,
                            int executionOrder = 0);

// Appends a stored listener to an event held by a recipe's script instance: `method` of `target`'s script
// object (the behaviour's instance for a script behaviour, else its wrapper), called in `mode` (the values of
// `VeltoEngine.Events.PersistentListenerMode`). The result's argument cache takes the fixed argument. The
// builder stores the listener with the behaviour's other fields.
api::PersistentCall* AddPersistentListener(api::VeltoEventBase& event, Object& target, const char* method, int32_t mode);
