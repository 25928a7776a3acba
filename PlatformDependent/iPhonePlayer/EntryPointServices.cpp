// EntryPointServices: the default process, device and input services of the entry points.
#include "PlatformDependent/iPhonePlayer/EntryPointServices.h"

#include <cstdlib>

#include "PlatformDependent/iPhonePlayer/PresentingNullGfxDevice.h"
#include "Runtime/Misc/Player.h"

namespace
{
void ExitProcess(int code)
{
    // std::exit runs the registered exit handlers and the destructors of static objects before the
    // process ends.
    std::exit(code);
}

// Ignores the requested API. The caller owns the new device and hands it back through
// DestroyDevice.
GfxDevice* CreateNullDevice(int)
{
    return new PresentingNullGfxDevice();
}

void DestroyDevice(GfxDevice* device)
{
    delete device;
}

int InputInitStandIn()
{
    return 1;
}

void DoNothing() {}

EntryPointServices MakeDefaults()
{
    EntryPointServices services;
    services.runtimeInitialize = &RuntimeInitialize;
    services.runtimeCleanup = &RuntimeCleanup;
    services.exitProcess = &ExitProcess;
    services.createGfxDevice = &CreateNullDevice;
    services.destroyGfxDevice = &DestroyDevice;
    services.inputInit = &InputInitStandIn;
    services.inputProcess = &DoNothing;
    services.inputShutdown = &DoNothing;
    return services;
}

// Filled during static initialization, so static initializers in other source files must not count
// on it being ready.
EntryPointServices s_Services = MakeDefaults();
} // namespace

// Returns the shared table itself, so an assignment to one member replaces that service for every
// user until ResetEntryPointServices restores all the defaults.
EntryPointServices& GetEntryPointServices()
{
    return s_Services;
}

void ResetEntryPointServices()
{
    s_Services = MakeDefaults();
}
