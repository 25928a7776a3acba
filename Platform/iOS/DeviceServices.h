// The device services the engine asks of the platform: opening URLs, the preferred language, network
// reachability, the device model and system text, the device identifier and the user-authorization
// request. This is their least form on Linux; tests drive the settable parts.
#pragma once

#include <string>
#include <vector>

namespace ios
{
// Opens a URL with the system: only http and https are accepted, and an accepted URL is recorded (never
// handed to a shell or another program). False for anything else.
bool OpenURL(const std::string& url);
const std::vector<std::string>& GetOpenedURLs();
void ClearOpenedURLs();

// The first preferred language as a two-letter code: from $LANG ("de_DE.UTF-8" gives "de"), "en" when unset.
std::string GetPreferredLanguage();
// The language number (the script `SystemLanguage`) of the first two characters of a language name; 40
// (unknown) when no language has that code.
int GetLanguageIdByName(const std::string& name);
int GetSystemLanguage();

// 0 not reachable, 1 carrier data, 2 local network. Offline (0) unless a run sets otherwise.
int GetNetworkReachability();
void SetNetworkReachability(int reachability);

// The system's name and version ("Linux" and the kernel release).
std::string GetSystemName();
std::string GetSystemVersion();
// The device model text; "iPhone" unless a device profile sets it.
std::string GetDeviceModel();
void SetDeviceModel(const std::string& model);

// A random identifier made once and kept in `folder` (as "device-identifier"), so it stays the same
// across runs; never derived from the hardware or the machine. Empty when the folder cannot be written.
std::string GetDeviceUniqueIdentifier(const std::string& folder);
// The vendor identifier: a random UUID ("XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", upper case) made once and
// kept in `folder` (as "identifier-for-vendor"); a damaged file is replaced. Empty when the folder
// cannot be written.
std::string GetIdentifierForVendor(const std::string& folder);

// The pending user-authorization request (bits: 1 camera, 2 microphone) and the reply to it.
struct UserAuthorizationReply
{
    bool replied = false;
    bool granted = false;
    bool remember = false;
};
int GetUserAuthorizationRequestMode();
void SetUserAuthorizationRequestMode(int mode);
void ReplyToUserAuthorizationRequest(bool reply, bool remember);
UserAuthorizationReply GetUserAuthorizationReply();
// Back to the start-up state: nothing opened or pending, offline, default model.
void ResetDeviceServices();
} // namespace ios
