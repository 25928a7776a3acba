// The player's link between the scripts and the shell's native banner bridge: the bridge's five C entries
// as the internal calls the script half resolves, and the engine's message send for its results.
#include "Tools/Player/NativeBannerBridge.h"

#include <filesystem>
#include <fstream>

#include "Classes/Ads/FacebookAds.h"
#include "Classes/Ads/Interstitiel.h"
#include "Game/Services/GameSettings.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/WebScripting.h"
#include "Tools/Player/HostControls.h"

namespace
{
// The script string as a UTF-8 C string for the call, freed after it.
template <void (*Entry)(const char*)> void WithUtf8(ICallString text)
{
    const std::string utf8 = text.AsUTF8();
    Entry(utf8.c_str());
}

bool s_WaitForPromotion = false;

// The request comes from a script call on the main thread, so the game's settings can be read now.
void RequestCrossPromotionFromGame()
{
    CrossPromotionSettings settings = GetCrossPromotionSettings();
    const zx::Ref<game::GameSettings> game = game::GameSettings::get_Instance();
    settings.serverURL = zx::ToUtf8(game->promotionServer);
    settings.storeWebHost = zx::ToUtf8(game->storeHost);
    SetCrossPromotionSettings(settings);
    RequestCrossPromotion();
    // On virtual time the frames do not wait for the network: the ad must not show earlier or later (or
    // not at all) as the machine runs them faster or slower.
    if (s_WaitForPromotion)
        WaitForCrossPromotionWork();
}
// A settings file holds a few short lines; anything larger is no settings file.
const std::streamsize kMaxSettingsBytes = 64 * 1024;
} // namespace

bool InstallGameSettingsFile(const std::string& path, std::string& error)
{
    game::GameSettings::s_OverrideText.clear();
    if (path.empty())
        return true;
    std::string text;
    if (!ReadNamedPipe(path, "--game-settings", size_t(kMaxSettingsBytes), text))
    {
        std::ifstream file(path, std::ios::binary);
        std::error_code ignored;
        if (!file || std::filesystem::is_directory(path, ignored))
        {
            const std::string why = WhyFileCannotBeRead(path);
            error = "cannot read the game settings file '" + path + "'" + (why.empty() ? "" : ": " + why);
            return false;
        }
        text.assign(static_cast<size_t>(kMaxSettingsBytes) + 1, '\0');
        file.read(&text[0], kMaxSettingsBytes + 1);
        text.resize(static_cast<size_t>(file.gcount()));
    }
    if (text.size() > size_t(kMaxSettingsBytes))
    {
        error = "the game settings file '" + path + "' is larger than 64 KiB";
        return false;
    }
    // Checked now, as plain text: a damaged line would otherwise only be a warning once the game asks.
    std::string why;
    if (!game::GameSettings::Check(text, why))
    {
        error = "the game settings file '" + path + "': " + why;
        return false;
    }
    // An empty file stands for "no values": a lone comment keeps it from reading as "use the asset".
    game::GameSettings::s_OverrideText = text.empty() ? "#\n" : text;
    return true;
}

void InstallNativeBannerBridge(const std::string& resourceFolder, bool waitForPromotion)
{
    s_WaitForPromotion = waitForPromotion;
    CrossPromotionSettings settings;
    settings.resourceFolder = resourceFolder;
    SetCrossPromotionSettings(settings);
    SetCrossPromotionRequest(&RequestCrossPromotionFromGame);
    mono_add_internal_call("VeltoEngine.FacebookAds::_FBADS_RequestCP", reinterpret_cast<const void*>(&_FBADS_RequestCP));
    mono_add_internal_call("VeltoEngine.FacebookAds::_FBADS_CreateBanner",
                           reinterpret_cast<const void*>(&WithUtf8<&_FBADS_CreateBanner>));
    mono_add_internal_call("VeltoEngine.FacebookAds::_FBADS_DestroyBanner",
                           reinterpret_cast<const void*>(&WithUtf8<&_FBADS_DestroyBanner>));
    mono_add_internal_call("VeltoEngine.FacebookAds::_FBADS_ShowBanner",
                           reinterpret_cast<const void*>(&WithUtf8<&_FBADS_ShowBanner>));
    mono_add_internal_call("VeltoEngine.FacebookAds::_FBADS_HideBanner",
                           reinterpret_cast<const void*>(&WithUtf8<&_FBADS_HideBanner>));
    SetFacebookAdsMessenger(&VeltoSendMessage);
}
