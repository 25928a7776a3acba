// The game's settings asset.
#include "Tools/DataBuilder/GameSettingsData.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "Game/Services/GameSettings.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Misc/Resources/ResourceManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"

namespace
{
std::string& SettingsText()
{
    // Being a function-local static, the text is built on first use and then lives as long as the
    // process. SetGameSettingsText writes it and DescribeGameSettingsAsset reads it, so a settings
    // text has to be set before the data folder is described, and it stays for later folders too.
    static std::string s_Text;
    return s_Text;
}
// Larger files are no settings.
const size_t kMaxSettingsBytes = 16 * 1024;
} // namespace

bool SetGameSettingsText(const std::string& text)
{
    // Preset for the size failure: when the size test fails, the && skips Check, and this message
    // is what gets logged.
    std::string error = "the text is larger than 16 KiB";
    // Checked as plain text: the tool reads the file before the script runtime starts.
    if (text.size() <= kMaxSettingsBytes && game::GameSettings::Check(text, error))
    {
        SettingsText() = text;
        return true;
    }
    ErrorString("GameSettings: " + error);
    return false;
}

bool LoadGameSettingsFile(const std::string& path)
{
    // A folder or a device is no settings file; reading stops past the largest settings text.
    std::error_code error;
    std::ifstream file;
    if (std::filesystem::is_regular_file(path, error))
        file.open(path, std::ios::binary);
    // One byte more than the limit makes an oversized file detectable without reading it whole. A
    // 20000-byte file yields 16385 bytes here, which SetGameSettingsText then refuses by size.
    std::string text(kMaxSettingsBytes + 1, '\0');
    if (file)
        file.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer ends the read with the eof and fail bits set, which is the
    // normal case, so only bad() counts as a read error. is_open() catches paths that were never
    // opened or failed to open.
    if (!file.is_open() || file.bad())
    {
        const std::string why = WhyFileCannotBeRead(path);
        ErrorString("GameSettings: cannot read '" + path + "'" + (why.empty() ? std::string() : ": " + why));
        return false;
    }
    text.resize(size_t(file.gcount()));
    return SetGameSettingsText(text);
}

TextAsset* DescribeGameSettingsAsset(DataFileBuilder& builder, const std::string& defaultText)
{
    std::vector<Object*> tables;
    Object::FindObjectsOfType(kResourceManagerClassID, &tables, false);
    // The table is looked up among the live objects, so the main data's managers must be described
    // before this runs.
    if (tables.empty())
    {
        ErrorString("GameSettings: the main data has no Resources table");
        return nullptr;
    }
    TextAsset* asset = recipe::Make<TextAsset>("GameSettings");
    // An empty stored text counts as none given, so setting an empty text also leads to the
    // default.
    asset->SetScriptDontDirty(SettingsText().empty() ? defaultText : SettingsText());
    builder.AddObject("sharedassets0.assets", *asset);
    static_cast<ResourceManager*>(tables.front())->AddAsset("gamesettings", asset);
    return asset;
}
