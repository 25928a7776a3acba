// The engine's one logging call and the console sink, with the macros engine code logs through.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <iosfwd>

// std::string is only declared here (<iosfwd>): files that build or keep strings include <string>.

enum LogType
{
    LogType_Error = 0,
    LogType_Assert = 1,
    LogType_Warning = 2,
    LogType_Log = 3,
    LogType_Exception = 4,
    LogType_Debug = 5, // plain console printing outside the logging call
};

// Mode bits of a log entry; they select the log type and the console function.
enum LogMode
{
    kError = 0x1,
    kAssert = 0x2,
    kLog = 0x4,
    kFatal = 0x10,
    kAssetImportError = 0x40,
    kAssetImportWarning = 0x80,
    kScriptingError = 0x100,
    kScriptingWarning = 0x200,
    kScriptingLog = 0x400,
    kScriptCompileError = 0x800,
    kScriptCompileWarning = 0x1000,
    kStickyError = 0x2000,
    kMayIgnoreLineNumber = 0x4000,
    kReportBug = 0x8000,
    kScriptingException = 0x20000,
    kGraphicsCompileError = 0x100000,
};

LogType LogTypeFromMode(int mode);
// 0 error, 1 assert, 2 warning, 3 log: which console function prints an entry of this mode.
int ConsoleTypeFromMode(int mode);

void DebugStringToFile(const char* message, int errorNum, const char* file, int line, int mode,
                       int objectInstanceID = 0, int identifier = 0);
void DebugStringToFilePostprocessedStacktrace(const char* message, const char* strippedStacktrace,
                                              const char* stacktrace, int errorNum, const char* file,
                                              int line, int mode, int objectInstanceID = 0,
                                              int identifier = 0);

// Hooks: a single pointer each; installing replaces, null removes.
typedef void (*LogPreprocessor)(std::string& message, std::string& strippedStacktrace,
                                std::string& stacktrace, int errorNum, std::string& file, int* line,
                                int mode, int objectInstanceID);
typedef void (*LogCallback)(const std::string& message, const std::string& strippedStacktrace,
                            LogType type);
typedef bool (*LogEntryHandler)(LogType type, const char* format, va_list args);
typedef void (*CleanLogHandlerFunc)(LogType type, const char* format, va_list args);

void RegisterLogPreprocessor(LogPreprocessor func);
void RegisterLogCallback(LogCallback func, bool threadSafe);
void SetLogEntryHandler(LogEntryHandler func);
void AddCleanLogHandler(CleanLogHandlerFunc func);
// Removes each registration of `func`.
void RemoveCleanLogHandler(CleanLogHandlerFunc func);
void CleanLogHandler(LogType type, const char* format, ...);
void ReleaseLogHandlers();
// Redirects the default console output (standard output when null); tests capture through it.
void SetConsoleFile(FILE* file);

// Entries of type error, assert or exception logged since the process started; the player reports how many
// a run logged.
int GetLoggedErrorCount();

void printf_console(const char* format, ...);
void printf_consolev(LogType type, const char* format, va_list args);
void InternalLogConsole(const char* format, ...);
void InternalWarningConsole(const char* format, ...);
void InternalAssertConsole(const char* format, ...);
void InternalErrorConsole(const char* format, ...);
void DebugTextLineByLine(const char* text, int maxLineLength = -1);

// printf-style formatting into a string.
std::string Format(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The text of a logged message: a C string as it is, a string (a temporary one too) through c_str().
inline const char* LogMessageText(const char* text)
{
    return text;
}
template<class Text>
    requires requires(const Text& text) { text.c_str(); }
inline const char* LogMessageText(const Text& text)
{
    return text.c_str();
}

// Engine code passes an empty file text and the line of the call.
#define VELTO_LOG(msg, mode, instanceID) \
    DebugStringToFile(LogMessageText(msg), 0, "", __LINE__, (mode), (instanceID))

#define ErrorString(msg) VELTO_LOG(msg, kError, 0)
#define ErrorStringObject(msg, obj) VELTO_LOG(msg, kError, (obj) ? (obj)->GetInstanceID() : 0)
#define WarningString(msg) VELTO_LOG(msg, kScriptingWarning, 0)
#define WarningStringObject(msg, obj) VELTO_LOG(msg, kScriptingWarning, (obj) ? (obj)->GetInstanceID() : 0)
#define LogString(msg) VELTO_LOG(msg, kLog, 0)
#define LogStringObject(msg, obj) VELTO_LOG(msg, kLog, (obj) ? (obj)->GetInstanceID() : 0)
#define AssertString(msg) VELTO_LOG(msg, kAssert, 0)
#define AssertMsg(cond, msg) do { if (!(cond)) AssertString(msg); } while (0)
#define Assert(cond) do { if (!(cond)) AssertString("Assertion failed on expression: '" #cond "'"); } while (0)
#ifdef NDEBUG
#define DebugAssert(cond) do { } while (0)
#else
#define DebugAssert(cond) Assert(cond)
#endif
