// Device profiles: what the platform reports about the device it runs on (hardware model, system
// version, idiom, screen size in points and scale, keyboard height, the "en0" link-layer address), for
// the models the engine knows, plus a profile file that sets any of them. The current profile is
// process-wide; the player picks it once at start-up (`--device`).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ios
{
enum class UserInterfaceIdiom
{
    Phone = 0,
    Pad = 1,
};

struct DeviceProfile
{
    std::string name = "iphone5";          // the name `--device` takes
    std::string model = "iPhone5,2";       // the hardware model string ("hw.machine")
    std::string systemName = "iPhone OS";  // what the system reports up to version 8
    std::string systemVersion = "8.1";
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
    float pointsWidth = 320.0f;            // portrait
    float pointsHeight = 568.0f;
    float scale = 2.0f;
    float keyboardHeight = 216.0f;         // portrait, in points
    // Made up (locally administered); never the machine's own address.
    std::array<uint8_t, 6> en0Address = {0x02, 0x00, 0x5e, 0x10, 0x05, 0x02};
};

// The built-in profiles, one per known model; the first is the default (an iPhone 5 on 8.1).
const std::vector<DeviceProfile>& GetBuiltinDeviceProfiles();
// A built-in profile by its name or its model string; false when none matches.
bool FindDeviceProfile(const std::string& nameOrModel, DeviceProfile* profile);

// Reads profile text: one "key: value" per line, '#' starts a comment. "base" (a built-in profile,
// first if present) starts from that profile; "model", "system-name", "system-version", "idiom"
// (phone|pad), "points" (WxH), "scale", "keyboard-height", "en0" (six hex bytes with colons) set one
// field each. Starts from `*profile`; on failure `*error` names the line and `*profile` is unchanged.
bool ParseDeviceProfile(const std::string& text, DeviceProfile* profile, std::string* error);
bool LoadDeviceProfileFile(const std::string& path, DeviceProfile* profile, std::string* error);

// The "en0" address as the system's interface list reports it: "%02X:" six times without the last colon.
std::string FormatLinkLayerAddress(const std::array<uint8_t, 6>& address);

DeviceProfile GetCurrentDeviceProfile();
void SetCurrentDeviceProfile(const DeviceProfile& profile);
// Back to the default profile.
void ResetCurrentDeviceProfile();
} // namespace ios
