// The iOS player's services as an engine module: the hardware report's start-up and shutdown steps, and
// Game Center (its internal calls, its end-of-frame result drain, completions on the main run loop).
#include "Platform/Services/GameCenter.h"
#include "Platform/iOS/RunLoop.h"
#include "PlatformDependent/iPhonePlayer/GameCenter.h"
#include "PlatformDependent/iPhonePlayer/HardwareInfoReporter.h"
#include "Runtime/Modules/ModuleHooks.h"
#include "Runtime/Modules/ModuleRegistration.h"

void RegisterEngineModule_PlayerServices()
{
    RegisterModuleInfo({nullptr, &GameCenter::RegisterGameCenterInternalCalls});
    ModuleHooks& hooks = GetModuleHooks();
    hooks.engineSteps[kEngineStepReportHardwareInfo] = &ReportHardwareInfoStep;
    hooks.engineSteps[kEngineStepShutdownHardwareReporter] = &ShutdownHardwareReporterStep;
    hooks.playerLoop[kPlayerLoopHookExecuteGameCenterCallbacks] = &GameCenter::ExecuteGameCenterCallbacks;
    services::GameCenter::Get().SetPoster([](std::function<void()> work) { ios::RunLoop::Main().Post(std::move(work)); });
}
