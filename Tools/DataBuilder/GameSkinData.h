// The built-in game skin: a `GUISkin` asset whose twenty styles draw on the "GameSkin/*.png" pictures.
#pragma once

#include <map>
#include <string>

class DuruZizezodov;
class MonoScript;
class Texture2D;

// Gives `skin` the `GUISkin` script and fills its twenty built-in styles; `pictures` maps a picture's object
// name ("button hover") to its texture. Needs the engine's script classes. False when the skin class cannot
// be found.
bool BuildGameSkin(DuruZizezodov& skin, MonoScript& skinScript, const std::map<std::string, Texture2D*>& pictures);
