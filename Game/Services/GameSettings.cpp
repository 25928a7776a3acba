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
    for (zx::Ref<zx::String>* field : {&facebookBannerId, &adMobBannerId, &adMobInterstitialId, &storeHost, &appleId,
                                       &shareLink, &promotionServer})
        *field = zx::Str("");
}

bool GameSettings::Read(const std::string& text, std::string& error)
{
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value = equals == std::string::npos ? std::string() : line.substr(equals + 1);
        zx::Ref<zx::String>* field = key == "facebookBannerId"      ? &facebookBannerId
                                     : key == "adMobBannerId"       ? &adMobBannerId
                                     : key == "adMobInterstitialId" ? &adMobInterstitialId
                                     : key == "storeHost"           ? &storeHost
                                     : key == "appleId"             ? &appleId
                                     : key == "shareLink"           ? &shareLink
                                     : key == "promotionServer"     ? &promotionServer
                                                                    : nullptr;
        bool printable = true;
        for (unsigned char c : value)
            printable = printable && c >= 0x20 && c != 0x7f;
        if (equals == std::string::npos || !field || value.size() > kMaxValueLength || !printable)
        {
            error = "line " + std::to_string(number) + " is not a known \"key=value\"";
            return false;
        }
        *field = zx::Str(value);
    }
    return true;
}

zx::Ref<GameSettings> GameSettings::get_Instance()
{
    if (_instance)
        return _instance;
    _instance = zx::New<GameSettings>();
    std::string error;
    if (!s_OverrideText.empty())
    {
        zx::Ref<GameSettings> read = zx::New<GameSettings>();
        if (read->Read(s_OverrideText, error))
            _instance = read;
        else
            api::Debug::LogWarning(zx::Str("GameSettings: the given settings: " + error + "; the account values are empty"));
        IOSNativeSettings::get_Instance()->AppleId = _instance->appleId;
        return _instance;
    }
    zx::Ref<api::TextAsset> asset = api::Resources::Load<api::TextAsset>(zx::Str(kAssetName));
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
    IOSNativeSettings::get_Instance()->AppleId = _instance->appleId;
    return _instance;
}

void RegisterGameSettingsClasses(const char* image)
{
    zx::RegisterClass<GameSettings, zx::Object>(image, "", "GameSettings");
}

} // namespace game
