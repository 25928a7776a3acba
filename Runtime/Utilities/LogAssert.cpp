// The logging call: classify by mode, run the hooks, print one console entry.
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogContextObserver.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
std::atomic<LogPreprocessor> s_Preprocessor{nullptr};
std::atomic<LogContextObserver> s_ContextObserver{nullptr};
std::atomic<LogCallback> s_LogCallback{nullptr};
std::atomic<bool> s_LogCallbackThreadSafe{false};
std::atomic<LogEntryHandler> s_EntryHandler{nullptr};
std::atomic<FILE*> s_ConsoleFile{nullptr};

std::mutex s_CleanHandlersLock;
std::vector<CleanLogHandlerFunc>* s_CleanHandlers = nullptr;

// 1 while this thread is inside the logging call; entries raised meanwhile are dropped.
thread_local int t_InsideLog = 0;
std::atomic<int> s_LoggedErrors{0};

FILE* ConsoleFile()
{
    FILE* f = s_ConsoleFile.load(std::memory_order_relaxed);
    return f ? f : stdout;
}

void PrintWithConsoleType(int consoleType, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printf_consolev(static_cast<LogType>(consoleType), format, args);
    va_end(args);
}
} // namespace

LogType LogTypeFromMode(int mode)
{
    if (mode & kScriptingException)
        return LogType_Exception;
    if (mode & 0x102951)
        return LogType_Error;
    if (mode & kAssert)
        return LogType_Assert;
    if (mode & 0x1280)
        return LogType_Warning;
    return LogType_Log;
}

int ConsoleTypeFromMode(int mode)
{
    if (mode & 0x404)
        return LogType_Log;
    if (mode & 0x280)
        return LogType_Warning;
    if (mode & kAssert)
        return LogType_Assert;
    return LogType_Error;
}

void RegisterLogPreprocessor(LogPreprocessor func) { s_Preprocessor = func; }
void SetLogContextObserver(LogContextObserver func) { s_ContextObserver = func; }

void RegisterLogCallback(LogCallback func, bool threadSafe)
{
    s_LogCallbackThreadSafe = threadSafe;
    s_LogCallback = func;
}

void SetLogEntryHandler(LogEntryHandler func) { s_EntryHandler = func; }
void SetConsoleFile(FILE* file) { s_ConsoleFile = file; }

void AddCleanLogHandler(CleanLogHandlerFunc func)
{
    std::lock_guard<std::mutex> lock(s_CleanHandlersLock);
    if (!s_CleanHandlers)
        s_CleanHandlers = new std::vector<CleanLogHandlerFunc>();
    s_CleanHandlers->push_back(func);
}

void RemoveCleanLogHandler(CleanLogHandlerFunc func)
{
    std::lock_guard<std::mutex> lock(s_CleanHandlersLock);
    if (s_CleanHandlers)
        s_CleanHandlers->erase(std::remove(s_CleanHandlers->begin(), s_CleanHandlers->end(), func), s_CleanHandlers->end());
}

void CleanLogHandler(LogType type, const char* format, ...)
{
    std::lock_guard<std::mutex> lock(s_CleanHandlersLock);
    if (!s_CleanHandlers)
        return;
    for (CleanLogHandlerFunc handler : *s_CleanHandlers)
    {
        va_list args;
        va_start(args, format);
        handler(type, format, args);
        va_end(args);
    }
}

void ReleaseLogHandlers()
{
    std::lock_guard<std::mutex> lock(s_CleanHandlersLock);
    delete s_CleanHandlers;
    s_CleanHandlers = nullptr;
}

void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int mode,
                       int objectInstanceID, int identifier)
{
    // An entry raised from inside the logging call (the preprocessor included) is dropped.
    if (t_InsideLog)
        return;
    if (!message)
        message = "";
    if (!file)
        file = "";
    LogPreprocessor preprocessor = s_Preprocessor;
    if (preprocessor)
    {
        std::string msg(message), stripped, full, fileStr(file);
        int newLine = line;
        t_InsideLog = 1;
        preprocessor(msg, stripped, full, errorNum, fileStr, &newLine, mode, objectInstanceID);
        t_InsideLog = 0;
        DebugStringToFilePostprocessedStacktrace(msg.c_str(), stripped.c_str(), full.c_str(), errorNum,
                                                 fileStr.c_str(), newLine, mode, objectInstanceID,
                                                 identifier);
        return;
    }
    DebugStringToFilePostprocessedStacktrace(message, "", "", errorNum, file, line, mode,
                                             objectInstanceID, identifier);
}

void DebugStringToFilePostprocessedStacktrace(const char* message, const char* strippedStacktrace,
                                              const char* stacktrace, int errorNum, const char* file,
                                              int line, int mode, int objectInstanceID,
                                              int /*identifier*/)
{
    const LogType type = LogTypeFromMode(mode);
    if (t_InsideLog)
        return;
    t_InsideLog = 1;
    if (type == LogType_Error || type == LogType_Assert || type == LogType_Exception)
        s_LoggedErrors.fetch_add(1, std::memory_order_relaxed);
    if (!message)
        message = "";
    if (!file)
        file = "";

    LogCallback callback = s_LogCallback;
    if (callback && (s_LogCallbackThreadSafe || Thread::CurrentThreadIsMainThread()))
        callback(message, strippedStacktrace ? strippedStacktrace : "", type);
    if (LogContextObserver observer = s_ContextObserver)
        observer(type, message, objectInstanceID);

    std::string text(message);
    if (stacktrace)
    {
        text += '\n';
        text += stacktrace;
    }

    if (errorNum != 0)
        CleanLogHandler(type, "%s (Error: %d)\n\n", message, errorNum);
    else
        CleanLogHandler(type, "%s\n\n", message);

    const int consoleType = ConsoleTypeFromMode(mode);
    const long lineL = line, errL = errorNum;
    if (file[0] == '\0')
    {
        // No source file (engine code passes none): the text alone, without an empty position tail or
        // the blank line an empty stack trace leaves.
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (errorNum != 0)
            PrintWithConsoleType(consoleType, "%s (Error: %li)\n", text.c_str(), errL);
        else
            PrintWithConsoleType(consoleType, "%s\n", text.c_str());
        t_InsideLog = 0;
        return;
    }
    const bool hasLineBreak = text.find('\n') != std::string::npos;
    if (errorNum != 0)
    {
        if (hasLineBreak)
            PrintWithConsoleType(consoleType, "%s \n(Error: %li Filename: %s Line: %li)\n\n", text.c_str(), errL, file, lineL);
        else
            PrintWithConsoleType(consoleType, "%s (Error: %li Filename: %s Line: %li)\n", text.c_str(), errL, file, lineL);
    }
    else
    {
        if (hasLineBreak)
            PrintWithConsoleType(consoleType, "%s \n(Filename: %s Line: %li)\n\n", text.c_str(), file, lineL);
        else
            PrintWithConsoleType(consoleType, "%s (Filename: %s Line: %li)\n", text.c_str(), file, lineL);
    }

    t_InsideLog = 0;
}

int GetLoggedErrorCount()
{
    return s_LoggedErrors.load(std::memory_order_relaxed);
}

void printf_consolev(LogType type, const char* format, va_list args)
{
    LogEntryHandler handler = s_EntryHandler;
    if (handler)
    {
        va_list copy;
        va_copy(copy, args);
        const bool goOn = handler(type, format, copy);
        va_end(copy);
        if (!goOn)
            return;
    }
    FILE* out = ConsoleFile();
    if (!out)
        return;
    vfprintf(out, format, args);
    fflush(out);
}

void printf_console(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    printf_consolev(LogType_Debug, format, args);
    va_end(args);
}

#define VELTO_CONSOLE_FUNCTION(name, type)       \
    void name(const char* format, ...)           \
    {                                            \
        va_list args;                            \
        va_start(args, format);                  \
        printf_consolev(type, format, args);     \
        va_end(args);                            \
    }
VELTO_CONSOLE_FUNCTION(InternalLogConsole, LogType_Log)
VELTO_CONSOLE_FUNCTION(InternalWarningConsole, LogType_Warning)
VELTO_CONSOLE_FUNCTION(InternalAssertConsole, LogType_Assert)
VELTO_CONSOLE_FUNCTION(InternalErrorConsole, LogType_Error)
#undef VELTO_CONSOLE_FUNCTION

void DebugTextLineByLine(const char* text, int maxLineLength)
{
    if (!text)
        return;
    const size_t limit = maxLineLength < 0 ? 1023 : static_cast<size_t>(maxLineLength);
    const char* p = text;
    while (*p == '\n' || *p == '\r')
        ++p;
    while (*p)
    {
        size_t run = strcspn(p, "\r\n");
        while (run > limit && limit > 0)
        {
            printf_console("%s\n", std::string(p, limit).c_str());
            p += limit;
            run -= limit;
        }
        printf_console("%s\n", std::string(p, run).c_str());
        p += run;
        while (*p == '\n' || *p == '\r')
            ++p;
    }
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormat(format, args);
    va_end(args);
    return result;
}
