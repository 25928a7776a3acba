// The script-facing PlayerPrefs class and its exception.
#include "PlatformDependent/iPhonePlayer/ScriptApi/PlayerPrefs.h"

#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace api
{
namespace
{
using Str = zx::String*;

// Forwards script preference reads and writes to native internal calls, each looked up by the full
// script signature in its text. A setter passes through its TrySet form, and a false answer
// becomes a PlayerPrefsException. Getters hand the caller's default to the native side, which
// picks the result. The registration function at the end makes both classes known to the script
// runtime.
ScriptCall s_PrefsTrySetInt("VeltoEngine.PlayerPrefs::TrySetInt(System.String,System.Int32)");
ScriptCall s_PrefsTrySetFloat("VeltoEngine.PlayerPrefs::TrySetFloat(System.String,System.Single)");
// The doubled "Set" is part of the call's name: this text, the C++ method and the name given in
// Describe all spell it so, and have to change together.
ScriptCall s_PrefsTrySetSetString("VeltoEngine.PlayerPrefs::TrySetSetString(System.String,System.String)");
ScriptCall s_PrefsGetInt("VeltoEngine.PlayerPrefs::GetInt(System.String,System.Int32)");
ScriptCall s_PrefsGetFloat("VeltoEngine.PlayerPrefs::GetFloat(System.String,System.Single)");
ScriptCall s_PrefsGetString("VeltoEngine.PlayerPrefs::GetString(System.String,System.String)");
ScriptCall s_PrefsHasKey("VeltoEngine.PlayerPrefs::HasKey(System.String)");
ScriptCall s_PrefsDeleteKey("VeltoEngine.PlayerPrefs::DeleteKey(System.String)");
ScriptCall s_PrefsSave("VeltoEngine.PlayerPrefs::Save()");

// Turns the native yes or no into a script exception. The three public setters share it, so a
// failed write looks the same for int, float and string.
void ThrowIfNotStored(bool stored)
{
    if (!stored)
        zx::Throw<PlayerPrefsException>("Could not store preference value");
}
} // namespace

void PlayerPrefsException::Describe(zx::ClassBuilder<PlayerPrefsException>& b)
{
    b.Method<&PlayerPrefsException::Ctor>(".ctor");
}

// Writes straight into the message field inherited from the exception base, so the usual way of
// reading an exception's message finds it.
void PlayerPrefsException::Ctor(zx::Ref<zx::String> message) { _message = message; }

// The function pointer type has to agree with the signature text of the call: String and Int32
// there, Str and int32_t here. Nothing in this file checks one against the other.
bool PlayerPrefs::TrySetInt(zx::Ref<zx::String> key, int32_t value)
{
    return s_PrefsTrySetInt.Get<bool (*)(Str, int32_t)>()(key.Get(), value);
}
bool PlayerPrefs::TrySetFloat(zx::Ref<zx::String> key, float value)
{
    return s_PrefsTrySetFloat.Get<bool (*)(Str, float)>()(key.Get(), value);
}
bool PlayerPrefs::TrySetSetString(zx::Ref<zx::String> key, zx::Ref<zx::String> value)
{
    return s_PrefsTrySetSetString.Get<bool (*)(Str, Str)>()(key.Get(), value.Get());
}

// The value is stored, or the exception leaves this method; scripts get no return value to test.
void PlayerPrefs::SetInt(zx::Ref<zx::String> key, int32_t value) { ThrowIfNotStored(TrySetInt(key, value)); }
void PlayerPrefs::SetFloat(zx::Ref<zx::String> key, float value) { ThrowIfNotStored(TrySetFloat(key, value)); }
void PlayerPrefs::SetString(zx::Ref<zx::String> key, zx::Ref<zx::String> value)
{
    ThrowIfNotStored(TrySetSetString(key, value));
}

// The default travels with the key, so a missing key needs no HasKey test here first.
int32_t PlayerPrefs::GetInt(zx::Ref<zx::String> key, int32_t defaultValue)
{
    return s_PrefsGetInt.Get<int32_t (*)(Str, int32_t)>()(key.Get(), defaultValue);
}
float PlayerPrefs::GetFloat(zx::Ref<zx::String> key, float defaultValue)
{
    return s_PrefsGetFloat.Get<float (*)(Str, float)>()(key.Get(), defaultValue);
}
// The call returns a raw string pointer, wrapped in a Ref before it goes back to the caller.
zx::Ref<zx::String> PlayerPrefs::GetString(zx::Ref<zx::String> key, zx::Ref<zx::String> defaultValue)
{
    return zx::Ref<zx::String>(s_PrefsGetString.Get<Str (*)(Str, Str)>()(key.Get(), defaultValue.Get()));
}
// Goes through the two-argument form, so both overloads end in the same internal call.
zx::Ref<zx::String> PlayerPrefs::GetString(zx::Ref<zx::String> key) { return GetString(key, zx::Str("")); }
bool PlayerPrefs::HasKey(zx::Ref<zx::String> key) { return s_PrefsHasKey.Get<bool (*)(Str)>()(key.Get()); }
void PlayerPrefs::DeleteKey(zx::Ref<zx::String> key) { s_PrefsDeleteKey.Get<void (*)(Str)>()(key.Get()); }
void PlayerPrefs::Save() { s_PrefsSave.Get<void (*)()>()(); }

void PlayerPrefs::Describe(zx::ClassBuilder<PlayerPrefs>& b)
{
    using S = zx::Ref<zx::String>;
    b.Sealed();
    // The TrySet forms are registered as private: scripts are meant to go through the throwing
    // setters below.
    b.Method<&PlayerPrefs::TrySetInt>("TrySetInt").Private();
    b.Method<&PlayerPrefs::TrySetFloat>("TrySetFloat").Private();
    b.Method<&PlayerPrefs::TrySetSetString>("TrySetSetString").Private();
    b.Method<&PlayerPrefs::SetInt>("SetInt");
    b.Method<&PlayerPrefs::SetFloat>("SetFloat");
    b.Method<&PlayerPrefs::SetString>("SetString");
    // GetInt is overloaded, and a template argument must name one function, so the cast picks the
    // overload. Both are registered under one script name and differ by their parameters.
    b.Method<static_cast<int32_t (*)(S, int32_t)>(&PlayerPrefs::GetInt)>("GetInt");
    b.Method<static_cast<int32_t (*)(S)>(&PlayerPrefs::GetInt)>("GetInt");
    b.Method<static_cast<float (*)(S, float)>(&PlayerPrefs::GetFloat)>("GetFloat");
    b.Method<static_cast<float (*)(S)>(&PlayerPrefs::GetFloat)>("GetFloat");
    b.Method<static_cast<S (*)(S, S)>(&PlayerPrefs::GetString)>("GetString");
    b.Method<static_cast<S (*)(S)>(&PlayerPrefs::GetString)>("GetString");
    b.Method<&PlayerPrefs::HasKey>("HasKey");
    b.Method<&PlayerPrefs::DeleteKey>("DeleteKey");
    b.Method<&PlayerPrefs::Save>("Save");
}

void RegisterScriptClasses_PlayerPrefs()
{
    // The second template argument is the script base class; deriving from zx::Exception is what
    // lets scripts catch this one as an exception.
    zx::RegisterClass<PlayerPrefsException, zx::Exception>(zx::kEngineImageName, kEngineNamespace, "PlayerPrefsException");
    zx::RegisterClass<PlayerPrefs, zx::Object>(zx::kEngineImageName, kEngineNamespace, "PlayerPrefs");
}
} // namespace api
