// The engine's preference functions over the standard user-defaults store: integers, floats and
// strings under mapped keys, with the read rules that turn a value of another kind into the default.
#pragma once

#include <string>

class PlayerPrefs
{
public:
    // The caller's key with every '@' replaced by '_', cut at the first NUL byte.
    static std::string GetPreferencesKey(const std::string& key);

    // The setters report success in every case.
    static bool SetInt(const std::string& key, int value);
    static bool SetFloat(const std::string& key, float value);
    // The value is stored up to its first NUL byte.
    static bool SetString(const std::string& key, const std::string& value);

    // The stored value when it is of the asked kind, else the default.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = std::string());

    // Whether a value of any kind is stored.
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    // Writes the store to disk.
    static bool Sync();
};
