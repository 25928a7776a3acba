// `VeltoEngine.PlayerPrefs`: static preference members over internal calls, and the exception its
// setters raise when a value could not be stored.
#pragma once

#include <cstdint>

#include "Platform/Zentrix/ClassBuilder.h"
#include "Platform/Zentrix/Exception.h"

namespace api
{
// Declares the script-visible preferences class and the exception for failed writes. Public
// setters return nothing and throw on failure, while the TrySet members report success as a bool.
// Getters take a default, or supply one in their shorter overloads.
class PlayerPrefsException : public zx::Exception
{
public:
    static void Describe(zx::ClassBuilder<PlayerPrefsException>& b);
    void Ctor(zx::Ref<zx::String> message);
};

class PlayerPrefs : public zx::Object
{
public:
    static void Describe(zx::ClassBuilder<PlayerPrefs>& b);
    static void SetInt(zx::Ref<zx::String> key, int32_t value);
    static void SetFloat(zx::Ref<zx::String> key, float value);
    static void SetString(zx::Ref<zx::String> key, zx::Ref<zx::String> value);
    static int32_t GetInt(zx::Ref<zx::String> key, int32_t defaultValue);
    // Calls the two-argument overload with 0, so a stored 0 and a missing key look alike; use
    // HasKey to tell them apart.
    static int32_t GetInt(zx::Ref<zx::String> key) { return GetInt(key, 0); }
    static float GetFloat(zx::Ref<zx::String> key, float defaultValue);
    static float GetFloat(zx::Ref<zx::String> key) { return GetFloat(key, 0.0f); }
    static zx::Ref<zx::String> GetString(zx::Ref<zx::String> key, zx::Ref<zx::String> defaultValue);
    static zx::Ref<zx::String> GetString(zx::Ref<zx::String> key);
    static bool HasKey(zx::Ref<zx::String> key);
    static void DeleteKey(zx::Ref<zx::String> key);
    static void Save();

    // The internal calls behind the public setters.
    static bool TrySetInt(zx::Ref<zx::String> key, int32_t value);
    static bool TrySetFloat(zx::Ref<zx::String> key, float value);
    // Takes both texts as script strings; SetString is its throwing counterpart.
    static bool TrySetSetString(zx::Ref<zx::String> key, zx::Ref<zx::String> value);
};

// Must run before scripts use either class.
void RegisterScriptClasses_PlayerPrefs();
} // namespace api
