// The game's settings asset.
#include "Tools/DataBuilder/GameSettingsData.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "Game/Services/GameSettings.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Misc/Resources/ResourceManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tools/DataBuilder/DataFileBuilder.h"
#include "Tools/DataBuilder/RecipeObjects.h"

namespace
{
std::string& SettingsText()
{
    static std::string s_Text;
    return s_Text;
}
// Larger files are no settings.
const size_t kMaxSettingsBytes = 16 * 1024;
} // namespace

bool SetGameSettingsText(const std::string& text)
{
    std::string error = "the text is larger than 16 KiB";
    if (text.size() <= kMaxSettingsBytes)
    {
        zx::Ref<game::GameSettings> check = zx::New<game::GameSettings>();
        if (check->Read(text, error))
        {
            SettingsText() = text;
            return true;
        }
    }
    ErrorString("GameSettings: " + error);
    return false;
}

bool LoadGameSettingsFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        ErrorString("GameSettings: cannot read '" + path + "'");
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return SetGameSettingsText(text.str());
}

TextAsset* DescribeGameSettingsAsset(DataFileBuilder& builder, const std::string& defaultText)
{
    std::vector<Object*> tables;
    Object::FindObjectsOfType(kResourceManagerClassID, &tables, false);
    if (tables.empty())
    {
        ErrorString("GameSettings: the main data has no Resources table");
        return nullptr;
    }
    TextAsset* asset = recipe::Make<TextAsset>("GameSettings");
    asset->SetScriptDontDirty(SettingsText().empty() ? defaultText : SettingsText());
    builder.AddObject("sharedassets0.assets", *asset);
    static_cast<ResourceManager*>(tables.front())->AddAsset("gamesettings", asset);
    return asset;
}
