// The device services' least form: recorded URL opening, language from the environment, system text from
// uname, a kept random identifier, and the authorization request state.
#include "Platform/iOS/DeviceServices.h"

#include <uuid/uuid.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/Guid.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformFolders.h"

namespace ios
{
namespace
{
struct DeviceState
{
    std::mutex lock;
    std::vector<std::string> openedURLs;
    std::set<std::string> installedSchemes;
    int reachability = 0;
    int authorizationMode = 0;
    UserAuthorizationReply reply;
};

DeviceState& State()
{
    static DeviceState s_State;
    return s_State;
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || std::tolower((unsigned char)text[i]) != prefix[i])
            return false;
    return true;
}

} // namespace

bool OpenURL(const std::string& url)
{
    // Line breaks would forge lines of the log and the record file.
    std::string shown = url;
    for (char& c : shown)
        if (c == '\r' || c == '\n')
            c = ' ';
    if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://") &&
        !StartsWithNoCase(url, "itms-apps://"))
    {
        LogString("OpenURL: dropped '" + shown + "' (only http, https and itms-apps URLs are opened)");
        return false;
    }
    std::lock_guard<std::mutex> lock(State().lock);
    State().openedURLs.push_back(url);
    LogString("OpenURL: " + shown);
    // Nothing is opened on this platform: the URL is recorded for whoever runs the player.
    const std::string home = GetApplicationHomeFolder();
    if (!home.empty())
        if (FILE* log = std::fopen((home + "/opened-urls.log").c_str(), "a"))
        {
            std::fprintf(log, "%s\n", shown.c_str());
            std::fclose(log);
        }
    return true;
}

const std::vector<std::string>& GetOpenedURLs()
{
    return State().openedURLs;
}

void ClearOpenedURLs()
{
    std::lock_guard<std::mutex> lock(State().lock);
    State().openedURLs.clear();
}

std::string GetPreferredLanguage()
{
    const char* lang = std::getenv("LANG");
    if (!lang || !*lang || std::string(lang) == "C" || std::string(lang) == "POSIX")
        return "en";
    std::string code;
    for (const char* c = lang; *c && *c != '_' && *c != '.' && *c != '@' && *c != '-'; ++c)
        code += char(std::tolower((unsigned char)*c));
    return code.empty() ? "en" : code;
}

bool CanOpenURL(const std::string& url)
{
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme)
        c = char(std::tolower((unsigned char)c));
    if (scheme == "http" || scheme == "https" || scheme == "itms-apps")
        return true;
    std::lock_guard<std::mutex> lock(State().lock);
    return State().installedSchemes.count(scheme) != 0;
}

void SetInstalledURLSchemes(const std::vector<std::string>& schemes)
{
    std::lock_guard<std::mutex> lock(State().lock);
    State().installedSchemes.clear();
    for (std::string scheme : schemes)
    {
        for (char& c : scheme)
            c = char(std::tolower((unsigned char)c));
        State().installedSchemes.insert(scheme);
    }
}

int GetNetworkReachability()
{
    return State().reachability;
}

void SetNetworkReachability(int reachability)
{
    State().reachability = reachability;
}

std::string GetIdentifierForVendor(const std::string& folder)
{
    if (folder.empty())
        return std::string();
    const std::string path = folder + "/identifier-for-vendor";
    std::lock_guard<std::mutex> lock(State().lock);
    std::string text;
    uuid_t id;
    if (ReadStringFromFile(&text, path) && text.size() == 36 && uuid_parse(text.c_str(), id) == 0 && !uuid_is_null(id))
        return text;
    uuid_generate_random(id);
    char made[37];
    uuid_unparse_upper(id, made);
    text = made;
    if (!WriteBytesToFile(text.data(), text.size(), path))
        return std::string();
    return text;
}

int GetUserAuthorizationRequestMode()
{
    return State().authorizationMode;
}

void SetUserAuthorizationRequestMode(int mode)
{
    State().authorizationMode = mode;
}

void ReplyToUserAuthorizationRequest(bool reply, bool remember)
{
    std::lock_guard<std::mutex> lock(State().lock);
    State().reply = {true, reply, remember};
    State().authorizationMode = 0;
}

UserAuthorizationReply GetUserAuthorizationReply()
{
    std::lock_guard<std::mutex> lock(State().lock);
    return State().reply;
}

void ResetDeviceServices()
{
    std::lock_guard<std::mutex> lock(State().lock);
    DeviceState& s = State();
    s.openedURLs.clear();
    s.installedSchemes.clear();
    s.reachability = 0;
    s.authorizationMode = 0;
    s.reply = {};
}
} // namespace ios
