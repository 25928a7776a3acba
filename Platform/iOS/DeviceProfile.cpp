// The built-in device profiles, the profile file reader and the process's current profile.
#include "Platform/iOS/DeviceProfile.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>

namespace ios
{
namespace
{
DeviceProfile Make(const char* name, const char* model, const char* version, UserInterfaceIdiom idiom, float w,
    float h, float scale, float keyboard, uint8_t tag)
{
    DeviceProfile p;
    p.name = name;
    p.model = model;
    p.systemVersion = version;
    p.idiom = idiom;
    p.pointsWidth = w;
    p.pointsHeight = h;
    p.scale = scale;
    p.keyboardHeight = keyboard;
    p.en0Address = {0x02, 0x00, 0x5e, 0x10, 0x00, tag};
    return p;
}

std::vector<DeviceProfile> BuildProfiles()
{
    const UserInterfaceIdiom phone = UserInterfaceIdiom::Phone;
    const UserInterfaceIdiom pad = UserInterfaceIdiom::Pad;
    std::vector<DeviceProfile> list;
    list.push_back(DeviceProfile()); // the default
    list.push_back(Make("iphone3gs", "iPhone2,1", "6.1.6", phone, 320, 480, 1, 216, 0x01));
    list.push_back(Make("iphone4", "iPhone3,1", "7.1.2", phone, 320, 480, 2, 216, 0x02));
    list.push_back(Make("iphone4s", "iPhone4,1", "8.1", phone, 320, 480, 2, 216, 0x03));
    list.push_back(Make("iphone5c", "iPhone5,3", "8.1", phone, 320, 568, 2, 216, 0x04));
    list.push_back(Make("iphone5s", "iPhone6,1", "8.1", phone, 320, 568, 2, 216, 0x06));
    list.push_back(Make("iphone6", "iPhone7,2", "8.1", phone, 375, 667, 2, 216, 0x07));
    list.push_back(Make("iphone6plus", "iPhone7,1", "8.1", phone, 414, 736, 3, 226, 0x08));
    list.push_back(Make("ipod4", "iPod4,1", "6.1.6", phone, 320, 480, 2, 216, 0x09));
    list.push_back(Make("ipod5", "iPod5,1", "8.1", phone, 320, 568, 2, 216, 0x0a));
    list.push_back(Make("ipad2", "iPad2,1", "8.1", pad, 768, 1024, 1, 264, 0x0b));
    list.push_back(Make("ipadmini", "iPad2,5", "8.1", pad, 768, 1024, 1, 264, 0x0c));
    list.push_back(Make("ipad3", "iPad3,1", "8.1", pad, 768, 1024, 2, 264, 0x0d));
    list.push_back(Make("ipad4", "iPad3,4", "8.1", pad, 768, 1024, 2, 264, 0x0e));
    list.push_back(Make("ipadair", "iPad4,1", "8.1", pad, 768, 1024, 2, 264, 0x0f));
    list.push_back(Make("ipadmini2", "iPad4,4", "8.1", pad, 768, 1024, 2, 264, 0x10));
    list.push_back(Make("ipadmini3", "iPad4,7", "8.1", pad, 768, 1024, 2, 264, 0x11));
    list.push_back(Make("ipadair2", "iPad5,3", "8.1", pad, 768, 1024, 2, 264, 0x12));
    return list;
}

std::string Trim(const std::string& text)
{
    const size_t begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return std::string();
    const size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

// A finite, positive number with nothing after it.
bool ParsePositive(const std::string& text, float* value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (*end != '\0' || !(v > 0.0) || v > 100000.0)
        return false;
    *value = float(v);
    return true;
}

bool ParsePoints(const std::string& text, float* w, float* h)
{
    const size_t x = text.find('x');
    return x != std::string::npos && ParsePositive(text.substr(0, x), w) && ParsePositive(text.substr(x + 1), h);
}

bool ParseAddress(const std::string& text, std::array<uint8_t, 6>* address)
{
    if (text.size() != 17)
        return false;
    for (int i = 0; i < 6; ++i)
    {
        const std::string part = text.substr(i * 3, 2);
        if ((i < 5 && text[i * 3 + 2] != ':') || !std::isxdigit((unsigned char)part[0]) ||
            !std::isxdigit((unsigned char)part[1]))
            return false;
        (*address)[i] = uint8_t(std::strtoul(part.c_str(), nullptr, 16));
    }
    return true;
}

// Applies one key; false when the key is unknown or its value is bad.
bool ApplyKey(const std::string& key, const std::string& value, bool first, DeviceProfile* p)
{
    if (key == "base")
        return first && FindDeviceProfile(value, p);
    if (key == "model" || key == "system-name" || key == "system-version")
    {
        if (value.empty())
            return false;
        (key == "model" ? p->model : key == "system-name" ? p->systemName : p->systemVersion) = value;
        return true;
    }
    if (key == "idiom")
    {
        if (value != "phone" && value != "pad")
            return false;
        p->idiom = value == "pad" ? UserInterfaceIdiom::Pad : UserInterfaceIdiom::Phone;
        return true;
    }
    if (key == "points")
        return ParsePoints(value, &p->pointsWidth, &p->pointsHeight);
    if (key == "scale")
        return ParsePositive(value, &p->scale);
    if (key == "keyboard-height")
        return ParsePositive(value, &p->keyboardHeight);
    if (key == "en0")
        return ParseAddress(value, &p->en0Address);
    return false;
}

std::mutex s_CurrentLock;
DeviceProfile s_Current;
} // namespace

const std::vector<DeviceProfile>& GetBuiltinDeviceProfiles()
{
    static const std::vector<DeviceProfile> s_Profiles = BuildProfiles();
    return s_Profiles;
}

bool FindDeviceProfile(const std::string& nameOrModel, DeviceProfile* profile)
{
    for (const DeviceProfile& p : GetBuiltinDeviceProfiles())
    {
        if (p.name == nameOrModel || p.model == nameOrModel)
        {
            *profile = p;
            return true;
        }
    }
    return false;
}

bool ParseDeviceProfile(const std::string& text, DeviceProfile* profile, std::string* error)
{
    DeviceProfile result = *profile;
    std::istringstream lines(text);
    std::string line;
    bool first = true;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        const std::string content = Trim(line.substr(0, line.find('#')));
        if (content.empty())
            continue;
        const size_t colon = content.find(':');
        const std::string key = colon == std::string::npos ? content : Trim(content.substr(0, colon));
        const std::string value = colon == std::string::npos ? std::string() : Trim(content.substr(colon + 1));
        if (colon == std::string::npos || !ApplyKey(key, value, first, &result))
        {
            *error = "line " + std::to_string(number) + ": bad entry \"" + content + "\"";
            return false;
        }
        first = false;
    }
    *profile = result;
    return true;
}

bool LoadDeviceProfileFile(const std::string& path, DeviceProfile* profile, std::string* error)
{
    // A profile is a few lines; anything large is not one, and is read no further than that.
    const size_t kMostBytes = 65536;
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        *error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    std::string text(kMostBytes + 1, '\0');
    file.read(&text[0], std::streamsize(text.size()));
    if (file.bad())
    {
        *error = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    text.resize(size_t(file.gcount()));
    if (text.size() > kMostBytes)
    {
        *error = path + ": too large for a device profile (more than 64 KiB)";
        return false;
    }
    if (!ParseDeviceProfile(text, profile, error))
    {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

std::string FormatLinkLayerAddress(const std::array<uint8_t, 6>& a)
{
    char text[18];
    std::snprintf(text, sizeof(text), "%02X:%02X:%02X:%02X:%02X:%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
    return text;
}

DeviceProfile GetCurrentDeviceProfile()
{
    std::lock_guard<std::mutex> lock(s_CurrentLock);
    return s_Current;
}

void SetCurrentDeviceProfile(const DeviceProfile& profile)
{
    std::lock_guard<std::mutex> lock(s_CurrentLock);
    s_Current = profile;
}

void ResetCurrentDeviceProfile()
{
    SetCurrentDeviceProfile(DeviceProfile());
}
} // namespace ios
