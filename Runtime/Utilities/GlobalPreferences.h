// Engine-wide settings kept across runs in the player-preferences store; booleans are stored as
// the texts "yes" and "no".
#pragma once

#include <string>

// The stored string, empty when the key is absent or holds no string.
std::string GetGlobalPreference(const std::string& key);
void SetGlobalPreference(const std::string& key, const std::string& value);
// True for "yes", false for "no", the default for anything else.
bool GetGlobalBoolPreference(const std::string& key, bool defaultValue);
void SetGlobalBoolPreference(const std::string& key, bool value);
