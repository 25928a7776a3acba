// The iOS player's services as an engine module: the hardware report's start-up and shutdown steps, the
// platform events (the displays-updated event), Game Center (its internal calls, its end-of-frame result
// drain) and the store, whose completions come on the main run loop.
#include "PlatformDependent/iPhonePlayer/KeyboardOnScreen.h"
#include "Platform/Services/GameCenter.h"
#include "Platform/Services/Store.h"
#include "Platform/iOS/RunLoop.h"
#include "PlatformDependent/iPhonePlayer/DisplayManager.h"
#include "PlatformDependent/iPhonePlayer/FontMetadataTable.h"
#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "PlatformDependent/iPhonePlayer/HardwareInfoReporter.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"

namespace
{
// The end-of-frame step this module found filled (the script runtime's safepoint), run after the drain.
PlayerLoopCallback s_NextEndOfFrame = nullptr;

// One queued social-platform result reaches the scripts per frame, before the collector may run.
void EndOfFrameWithGameCenter()
{
    GameCenter::ExecuteGameCenterCallbacks();
    if (s_NextEndOfFrame)
        s_NextEndOfFrame();
}
} // namespace

// The player's script bindings (preferences, the spinner and device generation, the on-screen keyboard)
// register with the module, the layer that may name them.
#define INTERNAL_CALL(klass, member, function) void Register_VeltoEngine_##klass##_##member();
#include "PlatformDependent/iPhonePlayer/ScriptBindings/PlayerPrefsInternalCalls.inc"
#include "PlatformDependent/iPhonePlayer/ScriptBindings/HandheldInternalCalls.inc"
#include "PlatformDependent/iPhonePlayer/ScriptBindings/TouchScreenKeyboardInternalCalls.inc"
#include "PlatformDependent/iPhonePlayer/ScriptBindings/IOSNativeInternalCalls.inc"
#include "PlatformDependent/iPhonePlayer/ScriptBindings/MobileAdsInternalCalls.inc"
#include "PlatformDependent/iPhonePlayer/ScriptBindings/GameAnalyticsInternalCalls.inc"
#undef INTERNAL_CALL

namespace
{
// Game Center's and the store's completions arrive on the main run loop while a player runs; between runs
// they wait to be pumped, as in a process that never started one.
void PostServiceCompletionsOnTheMainLoop()
{
    auto postOnMainLoop = [](std::function<void()> work) { ios::RunLoop::Main().Post(std::move(work)); };
    services::GameCenter::Get().SetPoster(postOnMainLoop);
    services::Store::Get().SetPoster(postOnMainLoop);
}

void HoldServiceCompletions()
{
    services::GameCenter::Get().SetPoster(nullptr);
    services::Store::Get().SetPoster(nullptr);
}

void RegisterPlayerServicesInternalCalls()
{
    GameCenter::RegisterGameCenterInternalCalls();
#define INTERNAL_CALL(klass, member, function) Register_VeltoEngine_##klass##_##member();
#include "PlatformDependent/iPhonePlayer/ScriptBindings/PlayerPrefsInternalCalls.inc"
#include "PlatformDependent/iPhonePlayer/ScriptBindings/HandheldInternalCalls.inc"
#include "PlatformDependent/iPhonePlayer/ScriptBindings/TouchScreenKeyboardInternalCalls.inc"
#include "PlatformDependent/iPhonePlayer/ScriptBindings/IOSNativeInternalCalls.inc"
#include "PlatformDependent/iPhonePlayer/ScriptBindings/MobileAdsInternalCalls.inc"
#include "PlatformDependent/iPhonePlayer/ScriptBindings/GameAnalyticsInternalCalls.inc"
#undef INTERNAL_CALL
}
} // namespace

void RegisterEngineModule_PlayerServices()
{
    RegisterModuleInfo({nullptr, &RegisterPlayerServicesInternalCalls});
    ModuleHooks& hooks = GetModuleHooks();
    hooks.engineSteps[kEngineStepReportHardwareInfo] = &ReportHardwareInfoStep;
    hooks.engineSteps[kEngineStepShutdownHardwareReporter] = &ShutdownHardwareReporterStep;
    hooks.playerLoop[kPlayerLoopHookDeliverPlatformEvents] = &iphone::DeliverPlatformEvents;
    hooks.engineSteps[kEngineStepHideKeyboard] = &KeyboardOnScreen::Hide;
    if (hooks.playerLoop[kPlayerLoopHookEndOfFrameMaintenance] != &EndOfFrameWithGameCenter)
    {
        s_NextEndOfFrame = hooks.playerLoop[kPlayerLoopHookEndOfFrameMaintenance];
        hooks.playerLoop[kPlayerLoopHookEndOfFrameMaintenance] = &EndOfFrameWithGameCenter;
    }
    SetFontMetadataPresetFiller(&iphone::FillFontMetadataPreset);
    hooks.engineSteps[kEngineStepStartPlatformServices] = &PostServiceCompletionsOnTheMainLoop;
    hooks.engineSteps[kEngineStepStopPlatformServices] = &HoldServiceCompletions;
}
