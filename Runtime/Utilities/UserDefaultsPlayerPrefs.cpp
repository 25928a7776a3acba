// The engine's preference functions over the standard user-defaults store.
#include "Runtime/Utilities/UserDefaultsPlayerPrefs.h"

#include "Runtime/Utilities/UserDefaults.h"

#include <cstring>

namespace
{
std::string UpToNul(const std::string& text)
{
    return text.substr(0, text.find('\0'));
}
} // namespace

std::string PlayerPrefs::GetPreferencesKey(const std::string& key)
{
    std::string mapped = UpToNul(key);
    for (char& c : mapped)
        if (c == '@')
            c = '_';
    return mapped;
}

bool PlayerPrefs::SetInt(const std::string& key, int value)
{
    // Stored as the native word: sign-extended to 64 bits.
    UserDefaults::GetStandard().SetInt(GetPreferencesKey(key), static_cast<int64_t>(value));
    return true;
}

bool PlayerPrefs::SetFloat(const std::string& key, float value)
{
    UserDefaults::GetStandard().SetFloat(GetPreferencesKey(key), value);
    return true;
}

bool PlayerPrefs::SetString(const std::string& key, const std::string& value)
{
    UserDefaults::GetStandard().SetString(GetPreferencesKey(key), UpToNul(value));
    return true;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue)
{
    const UserDefaults::Value value = UserDefaults::GetStandard().GetValue(GetPreferencesKey(key));
    // Integer type codes only: a boolean ("c") reads as 0 or 1, a C99 bool ("B") does not.
    if (value.kind != UserDefaults::kIntValue || value.typeCode.empty() ||
        std::strchr("cCiIsSlLqQ", value.typeCode[0]) == nullptr)
        return defaultValue;
    return static_cast<int>(static_cast<uint32_t>(value.intValue));
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue)
{
    const UserDefaults::Value value = UserDefaults::GetStandard().GetValue(GetPreferencesKey(key));
    const bool accepted = value.kind == UserDefaults::kFloatValue && (value.typeCode == "f" || value.typeCode == "d");
    return accepted ? value.floatValue : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue)
{
    const UserDefaults::Value value = UserDefaults::GetStandard().GetValue(GetPreferencesKey(key));
    return value.kind == UserDefaults::kStringValue ? value.stringValue : defaultValue;
}

bool PlayerPrefs::HasKey(const std::string& key)
{
    return UserDefaults::GetStandard().HasKey(GetPreferencesKey(key));
}

void PlayerPrefs::DeleteKey(const std::string& key)
{
    UserDefaults::GetStandard().RemoveKey(GetPreferencesKey(key));
}

bool PlayerPrefs::Sync()
{
    return UserDefaults::GetStandard().Synchronize();
}
