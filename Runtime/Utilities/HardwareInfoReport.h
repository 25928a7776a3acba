// The hardware statistics report's text: the field values of one device, the escaping of values, the
// cleaning of the graphics version, the digest input and the form-encoded body. Sending it is the
// engine's (PlatformDependent/iPhonePlayer/HardwareInfoReporter.h).
#pragma once

#include <cstdint>
#include <string>

// The global preference that records that a report was attempted on this device ("yes" once set).
extern const char kHardwareReportDoneKey[];

struct HardwareInfo
{
    std::string os;
    std::string cpu;
    std::string gfxName;
    std::string gfxVendor;
    std::string gfxVersion;  // as the device reports it; cleaned when the body is built
    std::string gfxDriver;
    int cpuCount = 0;
    int ramMB = 0;
    int vramMB = 0;
    unsigned screenWidth = 0;
    unsigned screenHeight = 0;
    int platform = 0;
    uint32_t flags = 0;
    std::string appId;
    std::string uuid;
    std::string model;
    std::string velto;
    std::string build;
};

// A space becomes "+"; bytes outside 32..126 and the 17 reserved characters become "%" and two lower-case
// hex digits; everything else is copied.
std::string EscapeFieldString(const std::string& text);
// The version without the driver string and the one character before it, when the driver occurs at
// position 2 or later; unchanged otherwise.
std::string CleanGraphicsVersion(const std::string& version, const std::string& driver);
// What the digest covers: the prefix, then uuid, os, cpu, gfxname, gfxvendor and the cleaned gfxversion.
std::string HardwareReportDigestInput(const HardwareInfo& info);
// The fixed 28-character prefix the endpoint also knows.
extern const char kHardwareReportDigestPrefix[];
// The body in field order; `hash` is the 32 hex digits of the digest.
std::string BuildHardwareReportBody(const HardwareInfo& info, const std::string& hash);
// Bits 6, 7 and 11, the build configuration (bits 0-3) and the processor's features (bits 8-10, 12-17).
uint32_t HardwareReportFlags(uint32_t buildConfigurationBits, bool gfxCapabilityA, bool gfxCapabilityB);
