// The game's settings asset.
#include "Game/Services/GameSettings.h"

#include <sstream>

#include "Game/Kits/IOSNative.h"
#include "Runtime/Export/ScriptApi/AssetClasses.h"
#include "Runtime/Export/ScriptApi/Debug.h"

namespace game
{
namespace
{
// Loads the account values from "key=value" text once and shares them through `_instance`. The
// text comes from `s_OverrideText` if that is set, otherwise from the text asset; ReadLines parses
// it, and Read and Check differ only in what they do with each pair. Text that fails to parse
// leaves the values empty with a warning, so callers still get an object.
const char kAssetName[] = "GameSettings";
// Longer values are no identifiers: the line is damaged.
const size_t kMaxValueLength = 256;
} // namespace

void GameSettings::Describe(zx::ClassBuilder<GameSettings>& b)
{
    b.Static("_instance", &GameSettings::_instance).Private();
    b.Field("facebookBannerId", &GameSettings::facebookBannerId).Public();
    b.Field("adMobBannerId", &GameSettings::adMobBannerId).Public();
    b.Field("adMobInterstitialId", &GameSettings::adMobInterstitialId).Public();
    b.Field("storeHost", &GameSettings::storeHost).Public();
    b.Field("appleId", &GameSettings::appleId).Public();
    b.Field("shareLink", &GameSettings::shareLink).Public();
    b.Field("promotionServer", &GameSettings::promotionServer).Public();
    b.Method<&GameSettings::get_Instance>("get_Instance");
}

void GameSettings::Ctor()
{
    // No field is left null. Ads relies on this: it takes a null banner identifier to mean that
    // the settings were not read yet.
    for (zx::Ref<zx::String>* field : {&facebookBannerId, &adMobBannerId, &adMobInterstitialId, &storeHost, &appleId,
                                       &shareLink, &promotionServer})
        *field = zx::Str("");
}

namespace
{
// The known keys, in the order of the fields Read fills.
const char* const kKeys[] = {"facebookBannerId", "adMobBannerId", "adMobInterstitialId", "storeHost",
                             "appleId",          "shareLink",     "promotionServer"};
// Taken from the table, so a new key also needs a field in Read, at the same position.
const int kKeyCount = int(sizeof(kKeys) / sizeof(kKeys[0]));

// Walks the "key=value" lines, handing each known key's index and value to `take`; false (with the
// reason) at the first line that is none. Plain text only, so a tool can check a file before the script
// runtime is up.
template <class Take>
bool ReadLines(const std::string& text, std::string& error, Take take)
{
    // A text editor's UTF-8 byte-order mark is no part of the first key.
    std::istringstream lines(text.compare(0, 3, "\xef\xbb\xbf") == 0 ? text.substr(3) : text);
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        // Counted before blank and comment lines are skipped, so the number in the error matches a
        // text editor's.
        ++number;
        // getline cuts at the line feed only; files with CRLF endings would otherwise keep a
        // carriage return in each value and fail the printable test.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        // The first equals sign splits the line, so "shareLink=a?b=c" has the value "a?b=c".
        // Nothing is trimmed: a space before the sign makes the key unknown.
        const size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        int index = 0;
        while (index < kKeyCount && key != kKeys[index])
            ++index;
        bool printable = true;
        // The unsigned type matters: bytes of multi-byte UTF-8 characters are 0x80 and above and
        // pass, where a signed char could make them negative. Tabs and other control characters
        // are refused.
        for (unsigned char c : value)
            printable = printable && c >= 0x20 && c != 0x7f;
        if (equals == std::string::npos || index == kKeyCount || value.size() > kMaxValueLength || !printable)
        {
            error = "line " + std::to_string(number) + " is not a known \"key=value\"";
            return false;
        }
        // A key given twice is handed over twice, so with Read the later line wins.
        take(index, value);
    }
    return true;
}
} // namespace

bool GameSettings::Read(const std::string& text, std::string& error)
{
    // Must stay in the order of kKeys, whose index selects the field. If a later line is bad, the
    // fields already filled keep their new values.
    zx::Ref<zx::String>* const fields[kKeyCount] = {&facebookBannerId, &adMobBannerId, &adMobInterstitialId,
                                                    &storeHost,        &appleId,       &shareLink,
                                                    &promotionServer};
    return ReadLines(text, error, [&](int index, const std::string& value) { *fields[index] = zx::Str(value); });
}

bool GameSettings::Check(const std::string& text, std::string& error)
{
    return ReadLines(text, error, [](int, const std::string&) {});
}

zx::Ref<GameSettings> GameSettings::get_Instance()
{
    if (_instance)
        return _instance;
    // The empty object is installed first and replaced only after a complete read, so a
    // half-filled one is not shared. It is cached even on failure, so the warning is not repeated
    // with each call.
    _instance = zx::New<GameSettings>();
    std::string error;
    if (!s_OverrideText.empty())
    {
        // Given text that fails to parse does not fall back to the asset; the values stay empty.
        zx::Ref<GameSettings> read = zx::New<GameSettings>();
        if (read->Read(s_OverrideText, error))
            _instance = read;
        else
            api::Debug::LogWarning(zx::Str("GameSettings: the given settings: " + error + "; the account values are empty"));
        IOSNativeSettings::get_Instance()->AppleId = _instance->appleId;
        return _instance;
    }
    zx::Ref<api::TextAsset> asset = api::Resources::Load<api::TextAsset>(zx::Str(kAssetName));
    // Preset for the case where nothing was loaded; a failing Read replaces it with the line's
    // error.
    error = "the asset is missing";
    if (asset)
    {
        zx::Ref<GameSettings> read = zx::New<GameSettings>();
        if (read->Read(zx::ToUtf8(asset->get_text()), error))
            _instance = read;
        else
            asset = nullptr;
    }
    if (!asset)
        api::Debug::LogWarning(zx::Str("GameSettings: " + error + "; the account values are empty"));
    // The store kit keeps its own copy of the id, so it is handed over on this path as on the one
    // above.
    IOSNativeSettings::get_Instance()->AppleId = _instance->appleId;
    return _instance;
}

void RegisterGameSettingsClasses(const char* image)
{
    zx::RegisterClass<GameSettings, zx::Object>(image, "", "GameSettings");
}

} // namespace game
