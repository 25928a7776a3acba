// The game's settings asset ("GameSettings" in Resources): the account values as "key=value" lines,
// empty unless a settings file is given.
#pragma once

#include <string>

class DataFileBuilder;

// The settings text the next game data folder gets; false (logged) when it is no settings text.
bool SetGameSettingsText(const std::string& text);
bool LoadGameSettingsFile(const std::string& path);
class TextAsset;
// Adds the asset to the shared assets and names it in the Resources table the main data holds; it holds the
// given settings text, else `defaultText`. Gives the asset (null, logged, without the Resources table).
TextAsset* DescribeGameSettingsAsset(DataFileBuilder& builder, const std::string& defaultText = "");
