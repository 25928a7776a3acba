// Gathering the device's values and sending the hardware report through a web request.
#include "PlatformDependent/iPhonePlayer/HardwareInfoReporter.h"

#include <cstdio>

#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/Settings/BuildSettings.h"
#include "Runtime/Misc/Settings/PlayerSettings.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/GlobalPreferences.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformProcessorCount.h"
#include "Runtime/Utilities/SystemInfo.h"

namespace
{
const char kEndpointKey[] = "HardwareReportURL";
const int kIPhonePlayerPlatform = 8;
bool s_Headless = true;
} // namespace

HardwareInfoReporter& HardwareInfoReporter::Get()
{
    static HardwareInfoReporter s_Reporter;
    return s_Reporter;
}

void HardwareInfoReporter::SetHeadless(bool headless)
{
    s_Headless = headless;
}

HardwareInfo HardwareInfoReporter::GatherHardwareInfo()
{
    HardwareInfo info;
    info.os = systeminfo::GetOperatingSystem();
    info.cpu = systeminfo::GetProcessorType();
    info.gfxName = gGraphicsCaps.rendererString;
    info.gfxVendor = gGraphicsCaps.vendorString;
    info.gfxVersion = gGraphicsCaps.driverVersionString;
    info.gfxDriver = gGraphicsCaps.driverLibraryString;
    info.cpuCount = systeminfo::GetProcessorCount();
    info.ramMB = systeminfo::GetPhysicalMemoryMB();
    info.vramMB = int(gGraphicsCaps.videoMemoryMB);
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        info.screenWidth = unsigned(screen->GetWidth());
        info.screenHeight = unsigned(screen->GetHeight());
    }
    info.platform = kIPhonePlayerPlatform;
    info.flags = HardwareReportFlags(0, gGraphicsCaps.hasRenderToTexture, gGraphicsCaps.hasSRGBReadWrite);
    PlayerSettings* settings = GetPlayerSettingsPtr();
    info.appId = settings ? settings->iPhoneBundleIdentifier : std::string();
    info.uuid = systeminfo::GetDeviceUniqueIdentifier();
    info.model = systeminfo::GetDeviceModel();
    info.velto = kVeltoEngineVersion;
    BuildSettings* build = GetBuildSettingsPtr();
    info.build = build ? build->m_Version : std::string("0.0.0");
    return info;
}

std::string HardwareInfoReporter::ComputeDigest(const HardwareInfo& info)
{
    const std::string input = HardwareReportDigestInput(info);
    uint8_t digest[16] = {};
    ComputeMD5Hash(reinterpret_cast<const uint8_t*>(input.data()), input.size(), digest);
    char hex[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(hex + i * 2, 3, "%02x", digest[i]);
    return std::string(hex, 32);
}

void HardwareInfoReporter::ReportHardwareInfo()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (!IsHumanControllingUs() || s_Headless || !settings || !settings->enableHWStatistics ||
        GetGlobalBoolPreference(kHardwareReportDoneKey, false))
        return;
    const std::string endpoint = GetGlobalPreference(kEndpointKey);
    if (endpoint.empty())
        return;
    // The report names the device: it goes only over a verified connection.
    if (endpoint.rfind("https://", 0) != 0)
    {
        ErrorString("The hardware report's endpoint must be an https URL; nothing was sent.");
        return;
    }
    // Set first: an attempt is never repeated, whatever its outcome.
    SetGlobalBoolPreference(kHardwareReportDoneKey, true);
    const HardwareInfo info = GatherHardwareInfo();
    const std::string body = BuildHardwareReportBody(info, ComputeDigest(info));
    WWWHeaders headers;
    headers["Content-Type"] = "application/x-www-form-urlencoded";
    Shutdown();
    m_Request = WWW::Create(endpoint.c_str(), reinterpret_cast<const uint8_t*>(body.data()), int(body.size()), headers);
}

void HardwareInfoReporter::Shutdown()
{
    if (m_Request)
        m_Request->Release();
    m_Request = nullptr;
}

void ReportHardwareInfoStep()
{
    HardwareInfoReporter::Get().ReportHardwareInfo();
}

void ShutdownHardwareReporterStep()
{
    HardwareInfoReporter::Get().Shutdown();
}
