// Turning script exceptions into log entries, and attaching script stack traces to log entries.
#include "Runtime/Mono/ScriptingExceptionLog.h"

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Reads the message and trace of a script exception by calling script helpers, then writes them as
// one log entry; separately, it adds the current script call stack to ordinary main-thread
// entries. Both paths send their raw trace through PostprocessStacktrace for the stripped form.
// The helper calls switch off automatic exception logging, because logging a failure would
// re-enter this same code. This flag is the only state kept here, and it limits handing over the
// project folder to one attempt.
bool s_ProjectFolderSet = false;

// Mode of a script exception entry: reported as log type Exception.
const int kScriptExceptionMode = kScriptingException | kScriptingError | kLog;
const int kDontExtractStacktrace = 0x40000;

// Null until the script manager exists. Callers then return early, so logging still works during
// start-up, just without script detail.
const CommonScriptingClasses* Common()
{
    MonoManager* manager = GetMonoManagerPtr();
    return manager ? &manager->GetCommonClasses() : nullptr;
}

// An exception's simple class name.
const char* ExceptionClassName(ScriptingExceptionPtr exception)
{
    return scripting_class_get_name(scripting_object_get_class(exception));
}
} // namespace

void ResetStacktraceProjectFolderForTests()
{
    s_ProjectFolderSet = false;
}

// Fills info by calling a script method that takes the exception and two output strings. When the
// helper is unavailable or throws, info keeps what it held, and LogException still writes an
// entry.
void scripting_stack_trace_info_for(ScriptingExceptionPtr exception, StackTraceInfo& info)
{
    const CommonScriptingClasses* common = Common();
    if (!common || !common->extractStringFromExceptionInternal.IsValid())
        return;
    ScriptingInvocation invocation(common->extractStringFromExceptionInternal);
    ScriptingStringPtr message = nullptr;
    ScriptingStringPtr trace = nullptr;
    invocation.arguments.AddObject(exception);
    // The script side receives the addresses of the two local handles and stores its strings
    // through them. Both locals must therefore stay alive until Invoke returns.
    invocation.arguments.AddStruct(&message);
    invocation.arguments.AddStruct(&trace);
    // With logging on, a throw here would reach LogException, which calls this function again and
    // could repeat without end.
    invocation.logException = false;
    ScriptingExceptionPtr thrown = nullptr;
    invocation.Invoke(&thrown);
    if (thrown)
    {
        DebugStringToFile((std::string("Couldn't extract exception string from exception (another exception of class '") +
                           ExceptionClassName(thrown) + "' was thrown while processing the stack trace)")
                              .c_str(),
                          0, __FILE__, __LINE__, kError);
        return;
    }
    if (message)
        info.condition = scripting_cpp_string_for(message);
    // A missing trace becomes an empty string, which is still post-processed, so both trace fields
    // are handled alike.
    const std::string raw = trace ? scripting_cpp_string_for(trace) : std::string();
    PostprocessStacktrace(raw.c_str(), info.strippedStackTrace);
    info.stackTrace = raw;
    info.errorNum = 0;
    info.file = "currently not available on zentrix";
    info.line = -1;
}

void PostprocessStacktrace(const char* text, std::string& processed)
{
    const CommonScriptingClasses* common = Common();
    if (!common)
        return;
    if (!s_ProjectFolderSet)
    {
        // Set before the call because a failure below goes through LogException and back into this
        // function. The nested pass then skips the folder step. It is also set when the method is
        // invalid, so there is no later retry.
        s_ProjectFolderSet = true;
        if (common->setProjectFolder.IsValid())
        {
            ScriptingInvocation setFolder(common->setProjectFolder);
            setFolder.arguments.AddString("ZENTRIXTOBEIMPLEMENTED");
            setFolder.logException = false;
            ScriptingExceptionPtr thrown = nullptr;
            setFolder.Invoke(&thrown);
            if (thrown)
                Scripting::LogException(thrown, 0, "");
        }
    }
    if (!common->postprocessStacktrace.IsValid())
        return;
    ScriptingInvocation invocation(common->postprocessStacktrace);
    invocation.arguments.AddString(text);
    invocation.arguments.AddBoolean(true);
    invocation.logException = false;
    ScriptingExceptionPtr thrown = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&thrown);
    if (thrown)
    {
        printf_console("Failed to postprocess stacktrace\n");
        return;
    }
    processed = scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(result));
}

void ExtractStacktrace(std::string&, std::string& strippedStackTrace, std::string& stackTrace, int, std::string& file,
                       int* line, int mode, int)
{
    // Off the main thread, on a thread the runtime does not know, or when the mode forbids it, the
    // entry keeps the trace texts it came with.
    if (!CurrentThreadIsMainThread() || !zentrix_thread_current() || (mode & kDontExtractStacktrace))
        return;
    ScriptingClassPtr klass = MonoManager::GetScriptingClassStatic(kEngineAssemblyName, kEngineNameSpace, "StackTraceUtility");
    if (!klass)
        return;
    ScriptingMethodZentrix method = scripting_class_get_method_from_name_filter(klass, "ExtractStackTrace", 0, 0);
    if (!method.IsValid())
        return;
    ScriptingInvocation invocation(method);
    invocation.logException = false;
    ScriptingExceptionPtr thrown = nullptr;
    ScriptingObjectPtr result = invocation.Invoke(&thrown);
    if (thrown)
    {
        printf_console("Failed to extract zentrix stacktrace from Log message\n");
        return;
    }
    stackTrace = scripting_cpp_string_for(reinterpret_cast<ScriptingStringPtr>(result));
    if (stackTrace.empty())
        return;
    if (!(mode & kMayIgnoreLineNumber))
        stackTrace = Format("%s\n[%s line %d]", stackTrace.c_str(), file.c_str(), line ? *line : 0);
    PostprocessStacktrace(stackTrace.c_str(), strippedStackTrace);
}

// The traces are already processed here, so the entry goes to the logging variant that accepts
// them as they are. With the prefix "Load: ", the message "Bad" is logged as "Load: Bad".
void Scripting::LogException(ScriptingExceptionPtr exception, int instanceID, const std::string& prefix)
{
    StackTraceInfo info;
    scripting_stack_trace_info_for(exception, info);
    if (!prefix.empty())
        info.condition = prefix + info.condition;
    DebugStringToFilePostprocessedStacktrace(info.condition.c_str(), info.strippedStackTrace.c_str(),
                                             info.stackTrace.c_str(), info.errorNum, info.file.c_str(), info.line,
                                             kScriptExceptionMode, instanceID, 0);
}
