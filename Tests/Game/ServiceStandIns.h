// The platform stand-ins the game's services reach, for one test: their files in the test's home, the
// plugin messages delivered each frame, the shell's banner bridge replaced by a recording fake behind the
// same internal calls, and every stand-in back to its start-up state afterwards.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Platform/Services/AdNetwork.h"
#include "Platform/Services/Analytics.h"
#include "Platform/Services/GameCenter.h"
#include "Platform/Services/PopUps.h"
#include "Platform/Services/Store.h"
#include "Platform/iOS/DeviceProfile.h"
#include "Platform/iOS/DeviceServices.h"
#include "PlatformDependent/iPhonePlayer/DeviceInfo.h"
#include "PlatformDependent/iPhonePlayer/ScriptBindings/GameKitNatives.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/WebScripting.h"
#include "Runtime/Export/ScriptApi/ScriptCall.h"

namespace servicetest
{
// The bridge calls the scripts made, in order: "create ID", "destroy ID", "show ID", "hide ID", "cp".
inline std::vector<std::string>& BridgeCalls()
{
    static std::vector<std::string> s_Calls;
    return s_Calls;
}

// The spinner's starts and stops, as the host heard them.
class SpinnerHost : public IVeltoHost
{
public:
    void StartActivityIndicator() override { ++starts; }
    void StopActivityIndicator() override { ++stops; }
    int starts = 0;
    int stops = 0;
};

class ServiceStandIns
{
public:
    explicit ServiceStandIns(const std::string& home)
    {
        Reset();
        services::GameCenter::Get().Configure(home);
        services::Store::Get().Configure(home);
        services::Analytics::Get().Configure(home);
        services::Analytics::Get().SetNow(0);
        // Banners and interstitials load or fail only when a test says so.
        services::AdNetworkConfig config;
        config.loadAfterFrames = 1 << 30;
        services::SetAdNetworkConfig(config);
        GetModuleHooks().playerLoop[kPlayerLoopHookDeliverPluginMessages] = [] {
            services::GameCenter::Get().RunPendingCompletions();
            services::Store::Get().RunPendingCompletions();
            WebScripting::Get().ProcessSendMessages();
        };
        RegisterBridge();
        // An earlier test may have resolved the bridge's calls to the engine's no-bridge stand-ins.
        api::ScriptCall::ForgetAllResolutions();
        SetVeltoHost(&spinner);
    }
    ~ServiceStandIns()
    {
        SetVeltoHost(nullptr);
        Reset();
    }
    // Runs the game on another device profile (by name).
    static void UseDevice(const char* name, const char* systemVersion = nullptr)
    {
        ios::DeviceProfile profile;
        ios::FindDeviceProfile(name, &profile);
        if (systemVersion)
            profile.systemVersion = systemVersion;
        ios::SetCurrentDeviceProfile(profile);
        ResetDeviceInfoCaches();
    }
    // The design events written so far, identifier and (when given) value.
    std::vector<std::string> Events() const
    {
        std::vector<std::string> events;
        std::ifstream file(services::Analytics::Get().GetEventsPath());
        for (std::string line; std::getline(file, line);)
        {
            const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            std::string text = event.value("event_id", std::string());
            if (event.contains("value"))
                text += " = " + event["value"].dump();
            events.push_back(text);
        }
        return events;
    }

    SpinnerHost spinner;

private:
    static void Reset()
    {
        WebScripting::Get().ProcessSendMessages();
        services::GameCenter::Get().Reset();
        services::Store::Get().Reset();
        services::Analytics::Get().Reset();
        services::SetAdNetworkConfig(services::AdNetworkConfig());
        services::ResetPopUps();
        ios::ClearOpenedURLs();
        ResetGameKitNatives();
        ios::ResetCurrentDeviceProfile();
        ResetDeviceInfoCaches();
        BridgeCalls().clear();
    }
    template <const char* Verb> static void Record(ICallString id) { BridgeCalls().push_back(std::string(Verb) + " " + id.AsUTF8()); }
    static void RecordCrossPromotion() { BridgeCalls().push_back("cp"); }
    static inline const char kCreate[] = "create";
    static inline const char kDestroy[] = "destroy";
    static inline const char kShow[] = "show";
    static inline const char kHide[] = "hide";
    static void RegisterBridge()
    {
        mono_add_internal_call("VeltoEngine.FacebookAds::_FBADS_RequestCP", reinterpret_cast<const void*>(&RecordCrossPromotion));
        mono_add_internal_call("VeltoEngine.FacebookAds::_FBADS_CreateBanner", reinterpret_cast<const void*>(&Record<kCreate>));
        mono_add_internal_call("VeltoEngine.FacebookAds::_FBADS_DestroyBanner", reinterpret_cast<const void*>(&Record<kDestroy>));
        mono_add_internal_call("VeltoEngine.FacebookAds::_FBADS_ShowBanner", reinterpret_cast<const void*>(&Record<kShow>));
        mono_add_internal_call("VeltoEngine.FacebookAds::_FBADS_HideBanner", reinterpret_cast<const void*>(&Record<kHide>));
    }
};
} // namespace servicetest
