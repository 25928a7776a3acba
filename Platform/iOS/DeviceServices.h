// The device services the engine asks of the platform: opening URLs, the preferred language, network
// reachability, the vendor identifier and the user-authorization request (the device facts built on
// them are PlatformDependent/iPhonePlayer/DeviceInfo's). Tests drive the settable parts.
#pragma once

#include <string>
#include <vector>

namespace ios
{
// Opens a URL with the system: only http, https and the store application's itms-apps are accepted, and
// an accepted URL is recorded (never handed to a shell or another program). False for anything else.
bool OpenURL(const std::string& url);
const std::vector<std::string>& GetOpenedURLs();
// Whether some application takes the URL: the schemes the system opens itself, and those of the
// installed applications a run names (none unless set). Thread-safe.
bool CanOpenURL(const std::string& url);
void SetInstalledURLSchemes(const std::vector<std::string>& schemes);
void ClearOpenedURLs();

// The first preferred language as a two-letter code: from $LANG ("de_DE.UTF-8" gives "de"), "en" when unset.
std::string GetPreferredLanguage();

// 0 not reachable, 1 carrier data, 2 local network. Offline (0) unless a run sets otherwise.
int GetNetworkReachability();
void SetNetworkReachability(int reachability);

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
// Back to the start-up state: nothing opened or pending, offline.
void ResetDeviceServices();
} // namespace ios
