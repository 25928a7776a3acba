// The hardware report's body. Every value that can hold outside text is escaped, uuid, model, engine
// version and build included: an "&" in a build name would otherwise add fields to the form.
#include "Runtime/Utilities/HardwareInfoReport.h"

#include <cstring>

const char kHardwareReportDoneKey[] = "StatsDone";
const char kHardwareReportDigestPrefix[] = "velto-hardware-report-v1-key";
static_assert(sizeof(kHardwareReportDigestPrefix) == 29, "the digest prefix has 28 characters");

std::string EscapeFieldString(const std::string& text)
{
    static const char kReserved[] = "@&;:<>=?\"'/\\!#%+";
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text)
    {
        if (c == ' ')
            out += '+';
        else if (c < 32 || c > 126 || std::strchr(kReserved, c))
        {
            out += '%';
            out += kDigits[c >> 4];
            out += kDigits[c & 15];
        }
        else
            out += char(c);
    }
    return out;
}

std::string CleanGraphicsVersion(const std::string& version, const std::string& driver)
{
    if (driver.empty())
        return version;
    const size_t at = version.find(driver);
    if (at == std::string::npos || at < 2)
        return version;
    return version.substr(0, at - 1) + version.substr(at + driver.size());
}

std::string HardwareReportDigestInput(const HardwareInfo& info)
{
    return kHardwareReportDigestPrefix + info.uuid + info.os + info.cpu + info.gfxName + info.gfxVendor +
           CleanGraphicsVersion(info.gfxVersion, info.gfxDriver);
}

std::string BuildHardwareReportBody(const HardwareInfo& info, const std::string& hash)
{
    std::string body = "os=" + EscapeFieldString(info.os);
    body += "&cpu=" + EscapeFieldString(info.cpu);
    body += "&gfxname=" + EscapeFieldString(info.gfxName);
    body += "&gfxvendor=" + EscapeFieldString(info.gfxVendor);
    body += "&gfxversion=" + EscapeFieldString(CleanGraphicsVersion(info.gfxVersion, info.gfxDriver));
    body += "&gfxdriver=" + EscapeFieldString(info.gfxDriver);
    body += "&cpucount=" + std::to_string(info.cpuCount);
    body += "&ram=" + std::to_string(info.ramMB);
    body += "&vram=" + std::to_string(info.vramMB);
    body += "&screen=" + EscapeFieldString(std::to_string(info.screenWidth) + " x " + std::to_string(info.screenHeight));
    body += "&platform=" + std::to_string(info.platform);
    body += "&flags=" + std::to_string(info.flags);
    body += "&hash=" + hash;
    body += "&appId=" + EscapeFieldString(info.appId);
    body += "&uuid=" + EscapeFieldString(info.uuid);
    body += "&model=" + EscapeFieldString(info.model);
    body += "&velto=" + EscapeFieldString(info.velto);
    body += "&build=" + EscapeFieldString(info.build);
    return body;
}

uint32_t HardwareReportFlags(uint32_t buildConfigurationBits, bool gfxCapabilityA, bool gfxCapabilityB)
{
    uint32_t flags = (buildConfigurationBits & 15u) | (1u << 6) | (1u << 7) | (1u << 11);
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    const struct
    {
        bool present;
        int bit;
    } features[] = {
        {bool(__builtin_cpu_supports("sse4.1")), 8},  {bool(__builtin_cpu_supports("sse4.2")), 9},
        {bool(__builtin_cpu_supports("avx")), 10},    {bool(__builtin_cpu_supports("sse3")), 12},
        {bool(__builtin_cpu_supports("ssse3")), 13},  {bool(__builtin_cpu_supports("avx2")), 14},
        {bool(__builtin_cpu_supports("avx512f")), 15}, {bool(__builtin_cpu_supports("fma")), 17},
    };
    for (const auto& feature : features)
        if (feature.present)
            flags |= 1u << feature.bit;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __asm__("cpuid" : "=a"(eax), "=b"(ebx), "=c"(ecx), "=d"(edx) : "a"(1), "c"(0));
    if (ecx & (1u << 29))
        flags |= 1u << 16;  // F16C
#endif
    if (gfxCapabilityA)
        flags |= 1u << 24;
    if (gfxCapabilityB)
        flags |= 1u << 25;
    return flags;
}
