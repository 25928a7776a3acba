// Native bindings of PlayerPrefs: the engine's preference functions. A null script string arrives as
// the empty string, so a null key names the empty entry and a null value stores "".
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Utilities/UserDefaultsPlayerPrefs.h"

namespace
{
bool PlayerPrefs_CUSTOM_TrySetInt(ICallString key, int value) { return PlayerPrefs::SetInt(key, value); }
bool PlayerPrefs_CUSTOM_TrySetFloat(ICallString key, float value) { return PlayerPrefs::SetFloat(key, value); }
bool PlayerPrefs_CUSTOM_TrySetSetString(ICallString key, ICallString value) { return PlayerPrefs::SetString(key, value); }
int PlayerPrefs_CUSTOM_GetInt(ICallString key, int defaultValue) { return PlayerPrefs::GetInt(key, defaultValue); }
float PlayerPrefs_CUSTOM_GetFloat(ICallString key, float defaultValue) { return PlayerPrefs::GetFloat(key, defaultValue); }
ScriptingStringPtr PlayerPrefs_CUSTOM_GetString(ICallString key, ICallString defaultValue)
{
    const std::string text = PlayerPrefs::GetString(key, defaultValue);
    return scripting_string_new(text.data(), static_cast<unsigned>(text.size()));
}
bool PlayerPrefs_CUSTOM_HasKey(ICallString key) { return PlayerPrefs::HasKey(key); }
void PlayerPrefs_CUSTOM_DeleteKey(ICallString key) { PlayerPrefs::DeleteKey(key); }
// The flush result is read by no caller.
void PlayerPrefs_CUSTOM_Save() { PlayerPrefs::Sync(); }
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "PlatformDependent/iPhonePlayer/ScriptBindings/PlayerPrefsInternalCalls.inc"
#undef INTERNAL_CALL
