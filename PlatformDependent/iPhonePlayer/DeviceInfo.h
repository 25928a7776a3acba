// Device and system facts the engine asks of the platform: the device generation and density from the
// hardware model, the system language, the device identifier, system name and version, processor type
// (physical memory and the folders live in Runtime/Utilities). The answers come from the current device
// profile and Linux; most are asked once and then kept for the process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum iPhoneGeneration
{
    kiPhoneGenerationUnknown = 0,
    kiPhone = 1,
    kiPhone3G = 2,
    kiPhone3GS = 3,
    kiPodTouch1Gen = 4,
    kiPodTouch2Gen = 5,
    kiPodTouch3Gen = 6,
    kiPad1Gen = 7,
    kiPhone4 = 8,
    kiPodTouch4Gen = 9,
    kiPad2Gen = 10,
    kiPhone4S = 11,
    kiPad3Gen = 12,
    kiPhone5 = 13,
    kiPodTouch5Gen = 14,
    kiPadMini1Gen = 15,
    kiPad4Gen = 16,
    kiPhone5C = 17,
    kiPhone5S = 18,
    kiPad5Gen = 19,
    kiPadMini2Gen = 20,
    kiPhone6 = 21,
    kiPhone6Plus = 22,
    kiPadMini3Gen = 23,
    kiPadAir2 = 24,
    kiPhoneUnknown = 10001,
    kiPadUnknown = 10002,
    kiPodTouchUnknown = 10003,
};

enum NetworkReachability
{
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

// The shell's device functions; each keeps its first non-empty answer.
std::string VeltoDeviceUniqueIdentifier();
std::string VeltoSystemName();
std::string VeltoSystemVersion();
std::string VeltoDeviceModel();
int VeltoDeviceGeneration();
// Forgets every kept answer (tests, and a run that picks another device profile before start-up).
void ResetDeviceInfoCaches();

// The generation of a hardware model string and the screen density of a generation (-1 when unknown).
iPhoneGeneration GetGenerationOfModel(const std::string& model);
int GetDPIOfGeneration(int generation);

int GetInternetReachability();
// The idle timer dims and locks the screen; it runs unless the application disables it.
bool IsIdleTimerEnabled();
void SetIdleTimerEnabled(bool enabled);
bool ComputeMD5Hash(const uint8_t* data, size_t length, uint8_t out[16]);

namespace iphone
{
struct LanguageCode
{
    const char* code;
    int language; // the script `SystemLanguage`
};
extern const LanguageCode gLanguageMap[44];
constexpr int kSystemLanguageUnknown = 40;

int GetDeviceGeneration();
// Density by the device's generation; -1 is not kept.
int GetDeviceDPI();
int GetSystemLanguage();
int GetLanguageIdByName(const std::string& name);
// True when the system version compares numerically at least `atLeast` and below `before`.
bool isIOSVersionOrNewerButBefore(const char* atLeast, const char* before);
} // namespace iphone

namespace systeminfo
{
std::string GetDeviceModel();
std::string GetDeviceUniqueIdentifier();
std::string GetDeviceSystemName();
std::string GetDeviceSystemVersion();
std::string GetOperatingSystem();
std::string GetProcessorType();
int GetSystemLanguage();
} // namespace systeminfo
