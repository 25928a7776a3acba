// The share sheet's stand-in: files under the user's documents.
#include "Platform/Services/Sharing.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformFolders.h"

namespace services
{
namespace
{
std::vector<ShareRecord> s_Shares;
bool s_SheetUp = false;

bool WriteFile(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    out.close();
    return bool(out);
}
} // namespace

bool ShareMedia(const std::string& text, const std::vector<uint8_t>& png)
{
    if (iphone::GetUserDirectory().empty())
    {
        ErrorString("Share: there is no documents folder to share into");
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(iphone::GetUserDirectory()) / "Share";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        ErrorString("Share: the folder " + folder.string() + " cannot be made: " + error.message());
        return false;
    }
    // The first number neither file of an earlier share uses.
    std::string stem;
    for (int n = 1; n < 100000; ++n)
    {
        char name[32];
        std::snprintf(name, sizeof name, "share-%03d", n);
        if (!std::filesystem::exists(folder / (std::string(name) + ".png")) &&
            !std::filesystem::exists(folder / (std::string(name) + ".txt")))
        {
            stem = (folder / name).string();
            break;
        }
    }
    if (stem.empty())
    {
        ErrorString("Share: no free share number is left in " + folder.string());
        return false;
    }
    ShareRecord record;
    record.text = text;
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (png.size() > sizeof kSignature && std::memcmp(png.data(), kSignature, sizeof kSignature) == 0)
    {
        if (!WriteFile(stem + ".png", png.data(), png.size()))
        {
            ErrorString("Share: " + stem + ".png cannot be written");
            return false;
        }
        record.picturePath = stem + ".png";
        record.png = png;
        LogString("Share: picture " + record.picturePath);
    }
    else if (!png.empty())
        ErrorString("Share: the picture is not a PNG file and is left out");
    if (!WriteFile(stem + ".txt", text.data(), text.size()))
    {
        ErrorString("Share: " + stem + ".txt cannot be written");
        return false;
    }
    record.textPath = stem + ".txt";
    LogString("Share: text " + record.textPath);
    s_Shares.push_back(record);
    s_SheetUp = true;
    LogString("Share: the share sheet is shown (Close closes it)");
    return true;
}

const ShareRecord* PresentedShare() { return s_SheetUp && !s_Shares.empty() ? &s_Shares.back() : nullptr; }

bool DismissShare()
{
    if (!s_SheetUp)
        return false;
    s_SheetUp = false;
    LogString("Share: the share sheet is closed");
    return true;
}

const std::vector<ShareRecord>& ShareHistory() { return s_Shares; }

void ResetSharing()
{
    s_Shares.clear();
    s_SheetUp = false;
}
} // namespace services
