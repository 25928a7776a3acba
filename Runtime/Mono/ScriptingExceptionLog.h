// Script exceptions and log entries with script stack traces: the stack-trace record of an exception,
// post-processing of trace text, the log preprocessor and logging an exception against an object.
#pragma once

#include <string>

#include "Runtime/Mono/ScriptingBackend.h"

struct StackTraceInfo
{
    std::string condition;
    std::string strippedStackTrace;
    std::string stackTrace;
    int errorNum = 0;
    std::string file;
    int line = 0;
};

void scripting_stack_trace_info_for(ScriptingExceptionPtr exception, StackTraceInfo& info);
// Leaves `processed` unchanged when the script side cannot post-process.
void PostprocessStacktrace(const char* text, std::string& processed);
// The logging service's preprocessor: attaches the script call stack to entries made on the main thread.
void ExtractStacktrace(std::string& message, std::string& strippedStackTrace, std::string& stackTrace, int errorNum,
                       std::string& file, int* line, int mode, int instanceID);
// Forgets that the project folder was handed to the script side (tests restart the process state).
void ResetStacktraceProjectFolderForTests();

namespace Scripting
{
// One Exception entry attached to the object of `instanceID`, its message preceded by `prefix`.
void LogException(ScriptingExceptionPtr exception, int instanceID, const std::string& prefix);
} // namespace Scripting
