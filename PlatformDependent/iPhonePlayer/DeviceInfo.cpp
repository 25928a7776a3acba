// Device and system facts over the current device profile (Platform/iOS) and Linux.
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"

#include <sys/utsname.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "Platform/iOS/Application.h"
#include "Platform/iOS/DeviceProfile.h"
#include "Platform/iOS/DeviceServices.h"
#include "Platform/iOS/Digest.h"
#include "Runtime/File/DirectoryUtilities.h"
#include "Runtime/File/FileUtilities.h"
#include "Runtime/Utilities/PlatformFolders.h"

namespace
{
// One record for the process, with every field guarded by `lock`. An empty string, the unknown
// generation and a dpi of -1 each mean "not known yet", so such an answer is asked for again.
struct DeviceInfoCache
{
    std::mutex lock;
    std::string identifier;
    std::string systemName;
    std::string systemVersion;
    std::string model;
    int generation = kiPhoneGenerationUnknown;
    int dpi = -1;
    bool languageKnown = false;
    int language = iphone::kSystemLanguageUnknown;
};

// A function-local static is built on first use, and the language makes that safe across threads.
DeviceInfoCache& InfoCache()
{
    static DeviceInfoCache s_Cache;
    return s_Cache;
}

// Keeps the first non-empty answer of `ask`.
std::string KeptAnswer(std::string& slot, std::string (*ask)())
{
    // The lock is held while `ask` runs, and std::mutex is not recursive: an `ask` function that
    // called VeltoSystemVersion or another cached getter would deadlock. That is why AskIdentifier
    // has to read the version straight from the profile.
    std::lock_guard<std::mutex> lock(InfoCache().lock);
    if (slot.empty())
        slot = ask();
    // The returned copy is made before the lock is released, so a concurrent reset cannot change
    // it halfway.
    return slot;
}

// A text shorter than the prefix simply compares unequal.
bool ModelStartsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// The integer after the comma of a "NameM,N" model string.
int ModelMinorOf(const std::string& model)
{
    // "iPad2,5" gives 5. Without a comma, or without digits after it, the answer is 0.
    const size_t comma = model.find(',');
    return comma == std::string::npos ? 0 : std::atoi(model.c_str() + comma + 1);
}

// Compares dotted version texts numerically, component by component (missing components are 0).
int CompareVersionTexts(const char* a, const char* b)
{
    // Runs until both texts are used up. "10.0" against "9.3" gives 1, as 10 > 9, where a plain
    // text comparison would say the opposite. "7" equals "7.0", because strtol reads 0 from the
    // exhausted text.
    while (*a || *b)
    {
        char* endA = nullptr;
        char* endB = nullptr;
        const long x = std::strtol(a, &endA, 10);
        const long y = std::strtol(b, &endB, 10);
        if (x != y)
            return x < y ? -1 : 1;
        // Steps over a dot to the next component. Any other character ends that text, so "7.0b2"
        // counts as "7.0".
        a = *endA == '.' ? endA + 1 : endA + std::strlen(endA);
        b = *endB == '.' ? endB + 1 : endB + std::strlen(endB);
    }
    return 0;
}

// Before 7.0 the identifier is the digest of the "en0" address; from 7.0 a random one kept in the
// home folder's Library (the vendor identifier). Never the machine's own.
std::string AskIdentifier()
{
    // The version comes from the profile because the cache lock is already held here. An empty
    // digest falls through to the vendor identifier below.
    if (CompareVersionTexts(ios::GetCurrentDeviceProfile().systemVersion.c_str(), "7.0") < 0)
    {
        const std::string address = ios::FormatLinkLayerAddress(ios::GetCurrentDeviceProfile().en0Address);
        const std::string digest = ios::MD5Hex(address.data(), address.size());
        if (!digest.empty())
            return digest;
    }
    std::string folder = iphone::GetLibraryDirectory();
    // If the Library folder is missing and cannot be created, an empty folder name is passed on in
    // place of an unusable path.
    if (!folder.empty() && !IsDirectoryCreated(folder) && !CreateDirectoryRecursive(folder))
        folder.clear();
    return ios::GetIdentifierForVendor(folder);
}

std::string AskSystemName() { return ios::GetCurrentDeviceProfile().systemName; }
std::string AskSystemVersion() { return ios::GetCurrentDeviceProfile().systemVersion; }
std::string AskModel() { return ios::GetCurrentDeviceProfile().model; }
} // namespace

std::string VeltoDeviceUniqueIdentifier() { return KeptAnswer(InfoCache().identifier, AskIdentifier); }
std::string VeltoSystemName() { return KeptAnswer(InfoCache().systemName, AskSystemName); }
std::string VeltoSystemVersion() { return KeptAnswer(InfoCache().systemVersion, AskSystemVersion); }
std::string VeltoDeviceModel() { return KeptAnswer(InfoCache().model, AskModel); }

int VeltoDeviceGeneration()
{
    // The model is fetched before locking, because VeltoDeviceModel takes the same lock.
    const std::string model = VeltoDeviceModel();
    std::lock_guard<std::mutex> lock(InfoCache().lock);
    // An unknown answer is asked again next time.
    if (InfoCache().generation == kiPhoneGenerationUnknown)
        InfoCache().generation = GetGenerationOfModel(model);
    return InfoCache().generation;
}

// Puts each field back to its "not known yet" value under a single lock, so other threads see
// either the old record or the cleared one. Every later getter then asks the current profile
// again.
void ResetDeviceInfoCaches()
{
    DeviceInfoCache& c = InfoCache();
    std::lock_guard<std::mutex> lock(c.lock);
    c.identifier.clear();
    c.systemName.clear();
    c.systemVersion.clear();
    c.model.clear();
    c.generation = kiPhoneGenerationUnknown;
    c.dpi = -1;
    c.languageKnown = false;
    c.language = iphone::kSystemLanguageUnknown;
}

// Maps a model string by going from specific tests to general ones. The minor number separates
// generations that share a major number, and the bare family names come last, so a new model must
// be added above them.
iPhoneGeneration GetGenerationOfModel(const std::string& m)
{
    const int n = ModelMinorOf(m);
    if (m == "iPhone2,1")
        return kiPhone3GS;
    if (ModelStartsWith(m, "iPhone3,"))
        return kiPhone4;
    if (ModelStartsWith(m, "iPhone4,"))
        return kiPhone4S;
    // Minors 1 and 2 are the iPhone 5, 3 and up the 5C.
    if (ModelStartsWith(m, "iPhone5,"))
        return n < 3 ? kiPhone5 : kiPhone5C;
    if (ModelStartsWith(m, "iPhone6,"))
        return kiPhone5S;
    if (ModelStartsWith(m, "iPhone7,2"))
        return kiPhone6;
    if (ModelStartsWith(m, "iPhone7,1"))
        return kiPhone6Plus;
    static const char* const kPods[] = {"iPod1,1", "iPod2,1", "iPod3,1", "iPod4,1"};
    static const iPhoneGeneration kPodGenerations[] = {kiPodTouch1Gen, kiPodTouch2Gen, kiPodTouch3Gen, kiPodTouch4Gen};
    for (int i = 0; i < 4; ++i)
        if (m == kPods[i])
            return kPodGenerations[i];
    if (ModelStartsWith(m, "iPod5,"))
        return kiPodTouch5Gen;
    if (m == "iPad1,1")
        return kiPad1Gen;
    // "iPad2,4" is still an iPad 2, while "iPad2,5" is the first mini.
    if (ModelStartsWith(m, "iPad2,"))
        return n < 5 ? kiPad2Gen : kiPadMini1Gen;
    if (ModelStartsWith(m, "iPad3,"))
        return n < 4 ? kiPad3Gen : kiPad4Gen;
    // Three ranges: up to 3, then 4 to 6, then 7 and up. "iPad4,5" gives kiPadMini2Gen.
    if (ModelStartsWith(m, "iPad4,"))
        return n < 4 ? kiPad5Gen : n <= 6 ? kiPadMini2Gen : kiPadMini3Gen;
    // A lower minor such as "iPad5,1" matches nothing here and ends as kiPadUnknown below.
    if (ModelStartsWith(m, "iPad5,") && n >= 3)
        return kiPadAir2;
    // Unlisted members of a known family still get a family value, from which GetDPIOfGeneration
    // can answer: "iPhone8,1" gives kiPhoneUnknown and so 326. Moved higher, these tests would
    // hide the specific ones.
    if (ModelStartsWith(m, "iPhone"))
        return kiPhoneUnknown;
    if (ModelStartsWith(m, "iPad"))
        return kiPadUnknown;
    if (ModelStartsWith(m, "iPod"))
        return kiPodTouchUnknown;
    return kiPhoneGenerationUnknown;
}

// The family fallbacks share a row with known models of that family: 326 for phones and pods, 264
// for pads. A generation without a row gives -1, which GetDeviceDPI does not treat as a final
// answer.
int GetDPIOfGeneration(int generation)
{
    switch (generation)
    {
        case kiPhone: case kiPhone3G: case kiPhone3GS: case kiPodTouch1Gen: case kiPodTouch2Gen:
        case kiPodTouch3Gen: case kiPadMini1Gen:
            return 163;
        case kiPad1Gen: case kiPad2Gen:
            return 132;
        case kiPhone4: case kiPodTouch4Gen: case kiPhone4S: case kiPhone5: case kiPodTouch5Gen: case kiPhone5C:
        case kiPhone5S: case kiPadMini2Gen: case kiPhone6: case kiPadMini3Gen: case kiPhoneUnknown:
        case kiPodTouchUnknown:
            return 326;
        case kiPad3Gen: case kiPad4Gen: case kiPad5Gen: case kiPadAir2: case kiPadUnknown:
            return 264;
        case kiPhone6Plus:
            return 401;
        default:
            return -1;
    }
}

int GetInternetReachability()
{
    // Any value other than the two reachable ones is folded into NotReachable, so callers meet
    // only the three enum values.
    const int r = ios::GetNetworkReachability();
    return r == ReachableViaCarrierDataNetwork || r == ReachableViaLocalAreaNetwork ? r : NotReachable;
}

bool IsIdleTimerEnabled()
{
    // The application stores the opposite flag, "disabled", so both this getter and the setter
    // below invert it.
    return !ios::Application::Shared().IsIdleTimerDisabled();
}

void SetIdleTimerEnabled(bool enabled)
{
    ios::Application::Shared().SetIdleTimerDisabled(!enabled);
}

bool ComputeMD5Hash(const uint8_t* data, size_t length, uint8_t out[16])
{
    // When no digest can be computed the output is filled with zeros, so the caller's 16 bytes are
    // always written. The result is true in both cases and does not tell them apart.
    if (!ios::ComputeMD5(data, length, out))
        std::memset(out, 0, 16);
    return true;
}

namespace iphone
{
// Several codes may share a language: "he" and "iw" are both 17, "id" and "in" 20, "no" and "nb"
// 26, "hr" and "sr" 31. The array size must equal the number of rows, because a spare row would
// hold a null code, which the comparison in GetLanguageIdByName cannot take.
const LanguageCode gLanguageMap[44] = {
    {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"zh", 6},  {"hr", 31}, {"cs", 7},
    {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14}, {"de", 15}, {"el", 16},
    {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20}, {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23},
    {"lv", 24}, {"lt", 25}, {"no", 26}, {"nb", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sr", 31},
    {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35}, {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39},
};

int GetDeviceGeneration() { return VeltoDeviceGeneration(); }

int GetDeviceDPI()
{
    // Fetched before the lock below, which VeltoDeviceGeneration takes itself.
    const int generation = VeltoDeviceGeneration();
    std::lock_guard<std::mutex> lock(InfoCache().lock);
    if (InfoCache().dpi == -1)
        InfoCache().dpi = GetDPIOfGeneration(generation);
    return InfoCache().dpi;
}

int GetLanguageIdByName(const std::string& name)
{
    // Only the first two characters count: "en_US.UTF-8" becomes "en" and gives 10. An empty or
    // one-letter name matches no row and gives 40. The comparison is case-sensitive.
    const std::string code = name.substr(0, 2);
    for (const LanguageCode& row : gLanguageMap)
        if (code == row.code)
            return row.language;
    return kSystemLanguageUnknown;
}

int GetSystemLanguage()
{
    std::lock_guard<std::mutex> lock(InfoCache().lock);
    // A separate flag marks the answer as known, so unlike the generation an unknown language is
    // also kept until the caches are reset.
    if (!InfoCache().languageKnown)
    {
        // The preferred languages on Linux: $LANG's language code.
        InfoCache().language = GetLanguageIdByName(ios::GetPreferredLanguage());
        InfoCache().languageKnown = true;
    }
    return InfoCache().language;
}

bool isIOSVersionOrNewerButBefore(const char* atLeast, const char* before)
{
    const std::string version = VeltoSystemVersion();
    // The range includes its lower end and excludes its upper one: with "7.0" and "8.0", version
    // "7.1" is inside and "8.0" is not.
    return CompareVersionTexts(version.c_str(), atLeast) >= 0 && CompareVersionTexts(version.c_str(), before) < 0;
}
} // namespace iphone

namespace systeminfo
{
std::string GetDeviceModel() { return VeltoDeviceModel(); }
std::string GetDeviceUniqueIdentifier() { return VeltoDeviceUniqueIdentifier(); }
std::string GetDeviceSystemName() { return VeltoSystemName(); }
std::string GetDeviceSystemVersion() { return VeltoSystemVersion(); }
std::string GetOperatingSystem() { return VeltoSystemName() + " " + VeltoSystemVersion(); }

std::string GetProcessorType()
{
    utsname names{};
    // A failed call or an empty machine name gives a fixed text, so callers never receive an empty
    // string.
    if (uname(&names) != 0 || names.machine[0] == '\0')
        return "UNKNOWN";
    return names.machine;
}

int GetSystemLanguage() { return iphone::GetSystemLanguage(); }
} // namespace systeminfo
