// The internal-call registry's record: the script back end registers every module's internal calls
// through this step before the runtime starts. The slot is filled when the process starts as well, since
// the application starts the back end before it registers the engine's modules.
#include "Runtime/Core/Callbacks/RuntimeInitializeAndCleanup.h"
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Modules/ModuleHooks.h"

void RegisterEngineModule_Export()
{
    GetModuleHooks().engineSteps[kEngineStepRegisterInternalCalls] = &RegisterAllInternalCalls;
}

namespace
{
RegisterRuntimeInitializeAndCleanup s_InternalCallStep(&RegisterEngineModule_Export, nullptr);
}
