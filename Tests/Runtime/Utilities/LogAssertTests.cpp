#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/LogCapture.h"

namespace
{
struct ModeCase
{
    int mode;
    LogType type;
    int console;
};

TEST(LogAssert, ModeBitsSelectLogTypeAndConsoleFunction)
{
    const ModeCase cases[] = {
        {0x20104, LogType_Exception, LogType_Log},
        {0x804, LogType_Error, LogType_Log},
        {0, LogType_Log, LogType_Error},
        {0x1000, LogType_Warning, LogType_Error},
        {0x1, LogType_Error, LogType_Error},
        {0x2, LogType_Assert, LogType_Assert},
        {0x4, LogType_Log, LogType_Log},
        {0x200, LogType_Warning, LogType_Warning},
        {0x4200, LogType_Warning, LogType_Warning},
        {0x4100, LogType_Error, LogType_Error},
        {0x4400, LogType_Log, LogType_Log},
        {0x8011, LogType_Error, LogType_Error},
        {0x80, LogType_Warning, LogType_Warning},
        {0x3, LogType_Error, LogType_Assert},
        {0x100000, LogType_Error, LogType_Error},
    };
    for (const ModeCase& c : cases)
    {
        EXPECT_EQ(LogTypeFromMode(c.mode), c.type) << std::hex << c.mode;
        EXPECT_EQ(ConsoleTypeFromMode(c.mode), c.console) << std::hex << c.mode;
    }
}

TEST(LogAssert, ConsoleLineForms)
{
    struct LineCase
    {
        const char* file;
        const char* stripped;
        const char* stack;
        int errorNum;
        const char* expected;
    };
    const LineCase cases[] = {
        {"f", "", "", 0, "X\n \n(Filename: f Line: 7)\n\n"},
        {"f", "", "", 5, "X\n \n(Error: 5 Filename: f Line: 7)\n\n"},
        {"f", nullptr, nullptr, 0, "X (Filename: f Line: 7)\n"},
        {"f", nullptr, nullptr, 5, "X (Error: 5 Filename: f Line: 7)\n"},
        {"f", "s", "at A()", 0, "X\nat A() \n(Filename: f Line: 7)\n\n"},
        // Without a source file there is no position tail, and an empty trace leaves no blank line.
        {"", "", "", 0, "X\n"},
        {nullptr, "", "", 5, "X (Error: 5)\n"},
        {"", nullptr, nullptr, 0, "X\n"},
        {"", "s", "at A()", 0, "X\nat A()\n"},
    };
    for (const LineCase& c : cases)
    {
        LogCapture capture;
        DebugStringToFilePostprocessedStacktrace("X", c.stripped, c.stack, c.errorNum, c.file, 7, kError);
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Entries()[0].text, c.expected);
        EXPECT_EQ(capture.Entries()[0].type, LogType_Error);
    }
    // The logging call always passes a (possibly empty) stack trace.
    LogCapture capture;
    DebugStringToFile("X", 0, "f", 7, kLog);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].text, "X\n \n(Filename: f Line: 7)\n\n");
    EXPECT_EQ(capture.Entries()[0].type, LogType_Log);
}

std::vector<std::string>* g_CallbackMessages = nullptr;
void RecursingCallback(const std::string& message, const std::string&, LogType)
{
    g_CallbackMessages->push_back(message);
    DebugStringToFile("inner", 0, "", 1, kError);
}

TEST(LogAssert, ReentrantEntriesAreDroppedAndCallbackSeesEachOnce)
{
    std::vector<std::string> messages;
    g_CallbackMessages = &messages;
    RegisterLogCallback(&RecursingCallback, false);
    {
        LogCapture capture;
        DebugStringToFile("outer", 0, "", 1, kError);
        EXPECT_EQ(capture.Count(), 1u);
        EXPECT_FALSE(capture.Contains("inner"));
    }
    EXPECT_EQ(messages, std::vector<std::string>{"outer"});

    // Not thread-safe: a worker's entry skips the callback but still prints.
    {
        LogCapture capture;
        std::thread worker([] { DebugStringToFile("from worker", 0, "", 1, kError); });
        worker.join();
        EXPECT_EQ(capture.CountContaining("from worker"), 1u);
    }
    EXPECT_EQ(messages.size(), 1u);
    RegisterLogCallback(nullptr, false);
    g_CallbackMessages = nullptr;
}

void PreprocessorAddsTrace(std::string& message, std::string& stripped, std::string& full, int,
                           std::string& file, int* line, int, int)
{
    message += "!";
    stripped = "trace";
    full = "trace";
    file = "Script.cs";
    *line = 42;
}

TEST(LogAssert, PreprocessorRewritesFileLineAndTrace)
{
    RegisterLogPreprocessor(&PreprocessorAddsTrace);
    LogCapture capture;
    DebugStringToFile("boom", 0, "", 1, kError);
    RegisterLogPreprocessor(nullptr);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].text, "boom!\ntrace \n(Filename: Script.cs Line: 42)\n\n");
}

int g_PreprocessorCalls = 0;
void LoggingPreprocessor(std::string&, std::string&, std::string&, int, std::string&, int*, int, int)
{
    ++g_PreprocessorCalls;
    DebugStringToFile("from the preprocessor", 0, "", 1, kError);
}

TEST(LogAssert, EntriesFromThePreprocessorAreDropped)
{
    g_PreprocessorCalls = 0;
    RegisterLogPreprocessor(&LoggingPreprocessor);
    LogCapture capture;
    DebugStringToFile("outer", 0, "", 1, kError);
    RegisterLogPreprocessor(nullptr);
    EXPECT_EQ(g_PreprocessorCalls, 1);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_TRUE(capture.Contains("outer"));
}

TEST(LogAssert, AbsentTextsPrintAsEmpty)
{
    LogCapture capture;
    DebugStringToFilePostprocessedStacktrace(nullptr, nullptr, nullptr, 0, nullptr, 3, kLog);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Entries()[0].text, "\n");
}

std::vector<std::string>* g_CleanLines = nullptr;
void RecordClean(const char* tag, const char* format, va_list args)
{
    char buffer[256];
    vsnprintf(buffer, sizeof(buffer), format, args);
    g_CleanLines->push_back(std::string(tag) + buffer);
}
void RecordCleanFirst(LogType, const char* format, va_list args) { RecordClean("1:", format, args); }
void RecordCleanSecond(LogType, const char* format, va_list args) { RecordClean("2:", format, args); }

TEST(LogAssert, CleanHandlersCalledInOrder)
{
    std::vector<std::string> lines;
    g_CleanLines = &lines;
    AddCleanLogHandler(&RecordCleanFirst);
    AddCleanLogHandler(&RecordCleanSecond);
    {
        LogCapture capture;
        DebugStringToFile("m", 3, "", 1, kError);
        DebugStringToFile("n", 0, "", 1, kError);
    }
    // A removed handler is no longer called; the others are.
    RemoveCleanLogHandler(&RecordCleanFirst);
    {
        LogCapture capture;
        DebugStringToFile("p", 0, "", 1, kError);
    }
    ReleaseLogHandlers();
    EXPECT_EQ(lines, (std::vector<std::string>{"1:m (Error: 3)\n\n", "2:m (Error: 3)\n\n", "1:n\n\n", "2:n\n\n", "2:p\n\n"}));
    {
        // Released: no handler is called any more.
        LogCapture capture;
        DebugStringToFile("o", 0, "", 1, kError);
    }
    EXPECT_EQ(lines.size(), 5u);
    g_CleanLines = nullptr;
}

std::vector<LogType>* g_SeenTypes = nullptr;
bool HideSecretLines(LogType type, const char* format, va_list)
{
    g_SeenTypes->push_back(type);
    return strstr(format, "secret") == nullptr;
}

TEST(LogAssert, EntryHandlerSuppressesOneLine)
{
    std::vector<LogType> types;
    g_SeenTypes = &types;
    FILE* console = tmpfile();
    ASSERT_NE(console, nullptr);
    SetConsoleFile(console);
    SetLogEntryHandler(&HideSecretLines);
    printf_console("%s|", "a");
    printf_console("secret|");
    InternalWarningConsole("%d|", 2);
    SetLogEntryHandler(nullptr);
    SetConsoleFile(nullptr);

    rewind(console);
    char buffer[64] = {};
    const size_t read = fread(buffer, 1, sizeof(buffer) - 1, console);
    fclose(console);
    EXPECT_EQ(std::string(buffer, read), "a|2|");
    EXPECT_EQ(types, (std::vector<LogType>{LogType_Debug, LogType_Debug, LogType_Warning}));
    g_SeenTypes = nullptr;
}

TEST(LogAssert, TextLineByLine)
{
    {
        LogCapture capture;
        DebugTextLineByLine("\n\nA\r\n\r\nB");
        ASSERT_EQ(capture.Count(), 2u);
        EXPECT_EQ(capture.Entries()[0].text, "A\n");
        EXPECT_EQ(capture.Entries()[1].text, "B\n");
    }
    {
        LogCapture capture;
        DebugTextLineByLine(std::string(3000, 'x').c_str(), -1);
        ASSERT_EQ(capture.Count(), 3u);
        EXPECT_EQ(capture.Entries()[0].text.size(), 1024u);
        EXPECT_EQ(capture.Entries()[1].text.size(), 1024u);
        EXPECT_EQ(capture.Entries()[2].text.size(), 955u);
    }
}
} // namespace
