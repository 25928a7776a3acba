// Script stack traces: the script-side formatting and clean-up of trace text, exception records, the
// log preprocessor and exception entries.
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Tests/Platform/Zentrix/ScriptErrors.h"
#include "Tests/Runtime/Mono/ScriptHostFixture.h"
#include "Tests/Support/LogCapture.h"

using api::StackTraceUtility;

namespace
{
// One call of the log callback. The texts are copies, so they stay valid after the callback has
// returned.
struct ExceptionLogEntry
{
    std::string message;
    std::string stripped;
    LogType type;
};
// Kept outside the fixture because the callback is a plain function that gets no fixture pointer.
// SetUp empties it, and tests that log in several steps clear it in between.
std::vector<ExceptionLogEntry> g_Entries;
void RecordExceptionLog(const std::string& message, const std::string& stripped, LogType type)
{
    g_Entries.push_back({message, stripped, type});
}

// Runs the script-side clean-up on UTF-8 text and converts the result back. With strip set, whole
// lines can be dropped as well as rewritten.
std::string Postprocess(const std::string& text, bool strip)
{
    return zx::ToUtf8(StackTraceUtility::PostprocessStacktrace(zx::Str(text), strip));
}
} // namespace

class ScriptingExceptionLogTest : public ScriptHostFixture
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, and the callback is registered last, so nothing logged while
        // the host starts ends up in g_Entries.
        ScriptHostFixture::SetUp();
        g_Entries.clear();
        RegisterLogCallback(&RecordExceptionLog, false);
    }
    void TearDown() override
    {
        // The callback goes before the host does, so that lines logged during the tear-down are
        // not recorded.
        RegisterLogCallback(nullptr, false);
        ScriptHostFixture::TearDown();
    }
    // Fills the fields of an exception directly instead of throwing it, so the trace is exactly
    // the given text. A null message or trace leaves the field null, which is a different case
    // from an empty text; a null inner exception ends the chain.
    ScriptingExceptionPtr MakeException(const char* message, ScriptingExceptionPtr inner, const char* trace)
    {
        zx::Ref<zx::Exception> e = zx::New<zx::InvalidOperationException>();
        e->_message = message ? zx::Str(message) : nullptr;
        e->_innerException = zx::Ref<zx::Exception>(static_cast<zx::Exception*>(inner));
        e->_stackTraceString = trace ? zx::Str(trace) : nullptr;
        return e.GetObject();
    }
};

TEST_F(ScriptingExceptionLogTest, PostprocessCleansTraceLines)
{
    // Paths below this folder are shortened: "/proj/Assets/Run.cs:12" comes out as
    // "Assets/Run.cs:12".
    StackTraceUtility::projectFolder = zx::Str("/proj/");
    struct Case
    {
        const char* in;
        bool strip;
        const char* out;
    };
    // The first row loses its "at" prefix and the bracketed offset, and "in path:line" becomes
    // "(at path:line)". Stripping drops System lines and takes the position off VeltoEngine lines.
    // The backslash row keeps "C:/proj/", so folder text that appears only once the slashes are
    // turned is not removed. The RenderGameViewCameras line ends the trace: neither it nor
    // anything after it is kept.
    const Case cases[] = {
        {"  at Game.Run (Int32) [0x0001a] in /proj/Assets/Run.cs:12", true, "Game.Run (Int32) (at Assets/Run.cs:12)\n"},
        {"System.Foo:Bar () (at a.cs:1)\nVeltoEngine.Baz:Q () (at b.cs:2)\nGame.Run ()", true,
         "VeltoEngine.Baz:Q ()\nGame.Run ()\n"},
        {"System.Foo:Bar () (at a.cs:1)\nGame.Run ()", false, "System.Foo:Bar () (at a.cs:1)\nGame.Run ()\n"},
        {"[0x00012]", true, ""},
        {"Game.Run [0x00012] tail", false, "Game.Run  tail\n"},
        {"in (unmanaged) thing\n\n  (wrapper managed-to-native) X\nGame.Run ()", true, "Game.Run ()\n"},
        {"Game.Run ()  in <filename unknown>:0", true, "Game.Run ()\n"},
        {"Game.Run () (at C:\\proj\\a.cs:3)", true, "Game.Run () (at C:/proj/a.cs:3)\n"},
        {"Game.Run ()\nVeltoEditor.EditorGUIUtility:RenderGameViewCameras ()\nGame.Late ()", true, "Game.Run ()\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Postprocess(c.in, c.strip), c.out);
    }
    EXPECT_EQ(zx::ToUtf8(StackTraceUtility::PostprocessStacktrace(nullptr, true)), "");
}

TEST_F(ScriptingExceptionLogTest, ExceptionTextsFollowTheInnerChain)
{
    // The blank message sits on the inner exception, because that is the one the message text is
    // taken from.
    ScriptingExceptionPtr inner = MakeException("   ", nullptr, "  at Inner ()");
    ScriptingExceptionPtr outer = MakeException("outer failed", inner, "  at Outer ()");
    zx::Ref<zx::String> message;
    zx::Ref<zx::String> trace;
    StackTraceUtility::ExtractStringFromExceptionInternal(zx::Ref<zx::Object>(outer), message, trace);
    // The message is the innermost line; a blank message leaves the type name alone.
    EXPECT_EQ(zx::ToUtf8(message), "InvalidOperationException");
    // The trace runs from the innermost exception outwards. Each outer one adds a "Rethrow as"
    // line with its own type and message, followed by its own trace.
    EXPECT_EQ(zx::ToUtf8(trace), "  at Inner ()\nRethrow as InvalidOperationException: outer failed\n  at Outer ()\n");

    // A missing trace text inside a chain counts as empty.
    ScriptingExceptionPtr bare = MakeException("no trace", MakeException("deep", nullptr, "  at Deep ()"), nullptr);
    // The same two variables are passed again, so the checks below also show that the call
    // replaces their text and does not append to it.
    StackTraceUtility::ExtractStringFromExceptionInternal(zx::Ref<zx::Object>(bare), message, trace);
    EXPECT_EQ(zx::ToUtf8(message), "InvalidOperationException: deep");
    // The trace ends in two line breaks: one closes the "Rethrow as" line, the other closes the
    // empty trace of the outer exception.
    EXPECT_EQ(zx::ToUtf8(trace), "  at Deep ()\nRethrow as InvalidOperationException: no trace\n\n");

    // The script call gives both in one text, the message first.
    EXPECT_EQ(zx::ToUtf8(StackTraceUtility::ExtractStringFromException(zx::Ref<zx::Object>(outer))),
              "InvalidOperationException\n  at Inner ()\nRethrow as InvalidOperationException: outer failed\n  at Outer ()\n");

    // An engine exception made around an inner one keeps it and the engine's result code.
    zx::Ref<zx::Exception> cause = zx::New<zx::Exception>(zx::Str("cause"));
    zx::Ref<api::VeltoException> wrapped = zx::New<api::VeltoException>(zx::Str("wrapped"), cause);
    EXPECT_EQ(zx::ToUtf8(wrapped->_message), "wrapped");
    EXPECT_EQ(wrapped->GetInnerException(), cause);
    EXPECT_EQ(wrapped->GetHResult(), api::VeltoException::kResult);
}

TEST_F(ScriptingExceptionLogTest, ExtractStringRejectsNullAndNonExceptions)
{
    zx::Ref<zx::String> message;
    zx::Ref<zx::String> trace;
    // Null and an object of another type are both refused with an ArgumentException, but with
    // different texts. The whole text is compared, type name included.
    EXPECT_EQ(ErrorOf([&] { StackTraceUtility::ExtractStringFromExceptionInternal(nullptr, message, trace); }),
              "ArgumentException: ExtractStringFromExceptionInternal called with null exception");
    EXPECT_EQ(ErrorOf([&] { StackTraceUtility::ExtractStringFromExceptionInternal(zx::Str("text"), message, trace); }),
              "ArgumentException: ExtractStringFromExceptionInternal called with an exceptoin that was not of type "
              "System.Exception");
}

TEST_F(ScriptingExceptionLogTest, FormattedFramesShowTypesParametersAndPositions)
{
    ScriptingMethodZentrix record = Scripting::GetMethod("", "Arcade", "Thrower", "Record");
    ScriptingMethodZentrix ready = Scripting::GetMethod("", "Arcade", "Thrower", "IsReady");
    // Frames stack up in the order they are constructed, so Record is the caller and IsReady the
    // callee. SetLocation applies to the newest frame; it has to come before the second one is
    // made, or the position would go to IsReady.
    zx::StackFrame outer(record.method);
    zx::StackFrame::SetLocation("/proj/Assets/Thrower.cs", 9);
    zx::StackFrame inner(ready.method);
    StackTraceUtility::projectFolder = zx::Str("/proj/");
    // The newest frame is printed first. A frame without a location gets no "(at ...)" part, and
    // parameters appear under their short type names.
    EXPECT_EQ(zx::ToUtf8(StackTraceUtility::ExtractFormattedStackTrace(0)),
              "Arcade.Thrower:IsReady()\n"
              "Arcade.Thrower:Record(Int32, Boolean, Single, Object, Int32[]) (at Assets/Thrower.cs:9)\n");
}

TEST_F(ScriptingExceptionLogTest, LogExceptionUsesThePrefixAndTheScriptTrace)
{
    ScriptingExceptionPtr e = MakeException("lost", nullptr, "  at Game.Run ()");
    Scripting::LogException(e, 3, "");
    Scripting::LogException(e, 3, "While loading: ");
    ASSERT_EQ(g_Entries.size(), 2u);
    EXPECT_EQ(g_Entries[0].message, "InvalidOperationException: lost");
    EXPECT_EQ(g_Entries[1].message, "While loading: InvalidOperationException: lost");
    EXPECT_EQ(g_Entries[1].type, LogType_Exception);
    // The entry carries the cleaned trace: the "  at " prefix is gone and a line break has been
    // added.
    EXPECT_EQ(g_Entries[1].stripped, "Game.Run ()\n");
    // The project folder is handed to the script side once.
    EXPECT_EQ(zx::ToUtf8(StackTraceUtility::projectFolder), "ZENTRIXTOBEIMPLEMENTED");
    // A different folder is set by hand before logging again. If the hand-over ran a second time,
    // "/other/" would be overwritten.
    StackTraceUtility::projectFolder = zx::Str("/other/");
    Scripting::LogException(e, 3, "");
    EXPECT_EQ(zx::ToUtf8(StackTraceUtility::projectFolder), "/other/");
}

TEST_F(ScriptingExceptionLogTest, FailingTraceUtilityStillLogsTheException)
{
    // Without a project folder the clean-up's text replacement throws.
    StackTraceUtility::projectFolder = zx::Str("");
    // Without this LogException could hand over a project folder and replace the empty one, and
    // the clean-up would then not fail.
    m_Manager->GetCommonClasses().setProjectFolder = ScriptingMethodZentrix::Null;
    LogCapture cap;
    Scripting::LogException(MakeException("lost", nullptr, "  at Game.Run ()"), 0, "");
    EXPECT_TRUE(cap.Contains("Failed to postprocess stacktrace"));
    // The failed clean-up costs neither the entry nor its message.
    ASSERT_EQ(g_Entries.size(), 1u);
    EXPECT_EQ(g_Entries[0].message, "InvalidOperationException: lost");

    // An exception inside the extraction itself: its error entry first, then an empty exception entry.
    g_Entries.clear();
    // A script method that throws takes the place of the extraction call, so the failure comes
    // from inside the trace utility itself.
    m_Manager->GetCommonClasses().extractStringFromExceptionInternal = Scripting::GetMethod("", "Arcade", "Thrower", "FailReady");
    Scripting::LogException(MakeException("lost", nullptr, nullptr), 0, "");
    ASSERT_EQ(g_Entries.size(), 2u);
    EXPECT_EQ(g_Entries[0].message, "Couldn't extract exception string from exception (another exception of class "
                                    "'InvalidOperationException' was thrown while processing the stack trace)");
    EXPECT_EQ(g_Entries[1].message, "");
    EXPECT_EQ(g_Entries[1].type, LogType_Exception);
}

TEST_F(ScriptingExceptionLogTest, PreprocessorAttachesTheScriptCallStack)
{
    StackTraceUtility::projectFolder = zx::Str("/proj/");
    // Puts the once-only hand-over back to its starting state, so the result does not depend on
    // tests that ran earlier. With the setter cleared on the next line, "/proj/" stays in force.
    ResetStacktraceProjectFolderForTests();
    m_Manager->GetCommonClasses().setProjectFolder = ScriptingMethodZentrix::Null;
    ScriptingMethodZentrix logFromScript = Scripting::GetMethod("", "Arcade", "Thrower", "LogFromScript");
    const char* kScriptLine = "Arcade.Thrower:LogFromScript(Int32) (at Assets/Scripts/Thrower.cs:7)\n";
    struct Case
    {
        // Handed to the script method as its argument and used as the mode of the message it logs.
        int mode;
        bool trace;
        bool fileAndLine; // the bracketed position of the log call in the full trace
    };
    const Case cases[] = {
        {kLog, true, true},
        {kLog | kMayIgnoreLineNumber, true, false},
        {kLog | 0x40000, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mode);
        // Entries pile up across rows, and the size check below expects exactly one, so the list
        // is emptied for each row.
        g_Entries.clear();
        LogCapture cap;
        ScriptingInvocation invocation(logFromScript);
        invocation.arguments.AddInt(c.mode);
        invocation.Invoke();
        ASSERT_EQ(g_Entries.size(), 1u);
        EXPECT_EQ(g_Entries[0].stripped, c.trace ? kScriptLine : "");
        // The full log text must agree with the callback: the script frame shows up in both or in
        // neither.
        EXPECT_EQ(cap.Contains("(at Assets/Scripts/Thrower.cs:7)"), c.trace);
        EXPECT_EQ(cap.Contains("[Thrower.cs line 12]"), c.fileAndLine);
    }

    // Off the main thread nothing is attached.
    g_Entries.clear();
    // Registered again with true instead of the fixture's false, because the next message comes
    // from another thread.
    RegisterLogCallback(&RecordExceptionLog, true);
    // The join comes before g_Entries is read, so the two threads do not use the list at the same
    // time.
    std::thread([] { DebugStringToFile("elsewhere", 0, "", 0, kLog); }).join();
    ASSERT_EQ(g_Entries.size(), 1u);
    EXPECT_EQ(g_Entries[0].stripped, "");
}
