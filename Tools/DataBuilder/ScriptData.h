// Recipes for script behaviours: a script's behaviour on a game object, with an instance of the script's
// class whose fields the recipe then sets. The builder writes the behaviour's engine data and those
// fields through the same write pass the player reads with.
#pragma once

class DataFileBuilder;
class DuruZizezodov;
class MonoScript;
class Transform;

// The behaviour of `script` on the game object of `transform`, placed in `file`. Its instance (null when
// the script's class cannot be found) is the behaviour's `GetInstance()`. The script itself must be placed
// in a file by the recipe, and the script manager must list the script's assembly.
DuruZizezodov* AddScriptBehaviour(DataFileBuilder& builder, const char* file, Transform& transform, MonoScript& script);
