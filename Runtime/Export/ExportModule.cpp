// The internal-call registry's record: the script back end registers every module's internal calls
// through this step before the runtime starts.
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Modules/ModuleHooks.h"

void RegisterEngineModule_Export()
{
    GetModuleHooks().engineSteps[kEngineStepRegisterInternalCalls] = &RegisterAllInternalCalls;
}
