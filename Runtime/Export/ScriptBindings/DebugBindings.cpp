// Native bindings of Debug: script messages become engine log entries of the script modes, exceptions go
// through the script exception log, and lines are not drawn in the player.
#include "Runtime/Export/InternalCallRegistration.h"
#include "Runtime/Export/ScriptingObjectOfType.h"
#include "Runtime/Mono/ScriptingExceptionLog.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Where script log entries say they come from.
const char* const kDebugBindingsFile = "artifacts/iPhonePlayer-armv7-zentrixGenerated/VeltoEngineDebug";
const int kDebugBindingsLine = 56;

int InstanceIDOf(ScriptingObjectPtr context)
{
    return context ? Scripting::GetInstanceIDFromScriptingWrapper(context) : 0;
}

void Debug_CUSTOM_Internal_Log(int level, ICallString msg, ScriptingObjectPtr obj)
{
    int mode = kScriptingError | kMayIgnoreLineNumber;
    if (level == 0)
        mode = kScriptingLog | kMayIgnoreLineNumber;
    else if (level == 1)
        mode = kScriptingWarning | kMayIgnoreLineNumber;
    DebugStringToFile(msg.AsUTF8().c_str(), 0, kDebugBindingsFile, kDebugBindingsLine, mode, InstanceIDOf(obj));
}

void Debug_CUSTOM_Internal_LogException(ScriptingObjectPtr exception, ScriptingObjectPtr obj)
{
    Scripting::LogException(reinterpret_cast<ScriptingExceptionPtr>(exception), InstanceIDOf(obj), "");
}

void Debug_CUSTOM_INTERNAL_CALL_DrawLine(const void*, const void*, const void*, float, ScriptingBool)
{
}
} // namespace

#define INTERNAL_CALL DEFINE_INTERNAL_CALL_REGISTRATION
#include "Runtime/Export/ScriptBindings/DebugInternalCalls.inc"
#undef INTERNAL_CALL
