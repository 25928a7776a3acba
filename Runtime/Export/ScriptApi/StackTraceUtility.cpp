// Script-side stack-trace text: formatting frames, exception chains and the clean-up of trace lines.
#include "Runtime/Export/ScriptApi/StackTraceUtility.h"

#include <string>
#include <vector>

#include "Platform/Zentrix/ClassBuilder.h"

namespace api
{
namespace
{
// Searching backwards from position 0 can match only at index 0, so the rest of the string is not
// scanned.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Strips whitespace at both ends and keeps it inside: for "  a b\r", b is 2 and e is 4, so three
// characters, "a b", are returned.
std::string Trim(const std::string& s)
{
    const char* ws = " \t\r\n\v\f";
    size_t b = s.find_first_not_of(ws);
    // Text that is empty or all whitespace ends here; substr would throw if it were given npos as
    // its start.
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

void ReplaceAll(std::string& s, const std::string& from, const std::string& to)
{
    // An empty pattern matches at every position, so the loop below would never finish.
    if (from.empty())
        zx::Throw<zx::ArgumentException>("oldValue is the empty string.");
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not replaced again.
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
}

// Case-sensitive test of the start of the line. The dot belongs to each prefix, so
// "System.IO.File:Open" matches and "Systematic.Run" does not.
bool IsSystemLine(const std::string& line)
{
    static const char* const kPrefixes[] = {"VeltoEditor.", "VeltoEngine.", "System.", "VeltoScript.Lang.", "Boo.Lang.",
                                            "VeltoEngine.SetupCoroutine"};
    for (const char* p : kPrefixes)
        if (StartsWith(line, p))
            return true;
    return false;
}
} // namespace

void VeltoException::Describe(zx::ClassBuilder<VeltoException>& b)
{
    b.Constant("Result", kResult);
    b.Field("veltoStackTrace", &VeltoException::veltoStackTrace).Private();
    // Each static_cast picks one Ctor overload; the bare name would be ambiguous as a template
    // argument.
    b.Method<static_cast<void (VeltoException::*)()>(&VeltoException::Ctor)>(".ctor");
    b.Method<static_cast<void (VeltoException::*)(zx::Ref<zx::String>)>(&VeltoException::Ctor)>(".ctor");
    b.Method<static_cast<void (VeltoException::*)(zx::Ref<zx::String>, zx::Ref<zx::Exception>)>(&VeltoException::Ctor)>(".ctor");
    b.Method<static_cast<void (VeltoException::*)(zx::Ref<zx::SerializationInfo>, zx::StreamingContext)>(&VeltoException::Ctor)>(
        ".ctor");
}

void VeltoException::Ctor()
{
    _message = zx::Str("A Velto Runtime error occurred!");
    _HResult = kResult;
}

void VeltoException::Ctor(zx::Ref<zx::String> message)
{
    _message = message;
    _HResult = kResult;
}

void VeltoException::Ctor(zx::Ref<zx::String> message, zx::Ref<zx::Exception> inner)
{
    _message = message;
    _innerException = inner;
    _HResult = kResult;
}

// Leaves all state to the base constructor; unlike the other overloads it does not assign kResult
// itself.
void VeltoException::Ctor(zx::Ref<zx::SerializationInfo> info, zx::StreamingContext context)
{
    zx::Exception::Ctor(info, context);
}

void StackTraceUtility::Describe(zx::ClassBuilder<StackTraceUtility>& b)
{
    b.Static("projectFolder", &StackTraceUtility::projectFolder);
    b.Method<&StackTraceUtility::SetProjectFolder>("SetProjectFolder");
    b.Method<&StackTraceUtility::ExtractStackTrace>("ExtractStackTrace");
    b.Method<&StackTraceUtility::ExtractFormattedStackTrace>("ExtractFormattedStackTrace");
    b.Method<&StackTraceUtility::IsSystemStacktraceType>("IsSystemStacktraceType");
    b.Method<&StackTraceUtility::ExtractStringFromException>("ExtractStringFromException");
    b.Method<&StackTraceUtility::ExtractStringFromExceptionInternal>("ExtractStringFromExceptionInternal");
    b.Method<&StackTraceUtility::PostprocessStacktrace>("PostprocessStacktrace");
}

// The folder is shared static state: ExtractFormattedStackTrace and PostprocessStacktrace both
// read it to shorten paths.
void StackTraceUtility::SetProjectFolder(zx::Ref<zx::String> folder)
{
    projectFolder = folder;
}

zx::Ref<zx::String> StackTraceUtility::ExtractStackTrace()
{
    // The invoker's frame of this method is the one skipped.
    return ExtractFormattedStackTrace(1);
}

zx::Ref<zx::String> StackTraceUtility::ExtractFormattedStackTrace(int32_t skip)
{
    std::string out;
    out.reserve(255);
    const std::string folder = zx::ToUtf8(projectFolder);
    const zx::StackFrame* f = zx::StackFrame::Top();
    // A skip of zero or less drops nothing, and one beyond the stack's depth leaves f null, which
    // gives an empty text.
    for (int32_t i = 0; f && i < skip; ++i)
        f = f->Previous();
    for (; f; f = f->Previous())
    {
        const zx::Method* m = f->GetMethod();
        // Such frames produce no line, yet the skip loop above does count them.
        if (!m || !m->parent)
            continue;
        const zx::Class* type = m->parent;
        if (!type->m_Namespace.empty())
            out += type->m_Namespace + ".";
        out += type->m_Name + ":" + m->name + "(";
        for (size_t p = 0; p < m->params.size(); ++p)
        {
            if (p > 0)
                out += ", ";
            const zx::Type* t = m->params[p];
            out += t && t->klass ? t->klass->m_Name : std::string("?");
        }
        out += ")";
        // Frames of VeltoEngine.Debug are listed without a file and line.
        if (f->GetFile() && !(type->m_Name == "Debug" && type->m_Namespace == "VeltoEngine"))
        {
            std::string file = f->GetFile();
            // Only a leading folder is removed; the same text further along the path stays.
            if (!folder.empty() && StartsWith(file, folder.c_str()))
                file = file.substr(folder.size());
            out += " (at " + file + ":" + std::to_string(f->GetLine()) + ")";
        }
        out += "\n";
    }
    return zx::Str(out);
}

bool StackTraceUtility::IsSystemStacktraceType(zx::Ref<zx::Object> name)
{
    zx::Ref<zx::String> text = zx::Cast<zx::String>(name);
    return IsSystemLine(zx::ToUtf8(text));
}

// Joins the two texts with a newline. The ArgumentExceptions for a null or non-exception argument
// come from the internal method and pass through.
zx::Ref<zx::String> StackTraceUtility::ExtractStringFromException(zx::Ref<zx::Object> exception)
{
    zx::Ref<zx::String> message;
    zx::Ref<zx::String> stackTrace;
    ExtractStringFromExceptionInternal(exception, message, stackTrace);
    return zx::Str(zx::ToUtf8(message) + "\n" + zx::ToUtf8(stackTrace));
}

// Walks from the outer exception to the innermost, putting each trace in front of what is already
// gathered. For A with trace "a" wrapping B with trace "b", the trace becomes "b", "Rethrow as A",
// "a" on separate lines, and the message is that of B.
void StackTraceUtility::ExtractStringFromExceptionInternal(zx::Ref<zx::Object> exceptionObject,
                                                           zx::Ref<zx::String>& message, zx::Ref<zx::String>& stackTrace)
{
    if (exceptionObject.IsNull())
        zx::Throw<zx::ArgumentException>("ExtractStringFromExceptionInternal called with null exception");
    zx::Ref<zx::Exception> e = zx::As<zx::Exception>(exceptionObject);
    if (e.IsNull())
        zx::Throw<zx::ArgumentException>(
            "ExtractStringFromExceptionInternal called with an exceptoin that was not of type System.Exception");

    // A missing trace text counts as empty, so a chain with one never fails half-way.
    std::string trace;
    std::string messageText;
    for (; !e.IsNull(); e = e->GetInnerException())
    {
        const std::string own = zx::ToUtf8(e->GetStackTrace());
        trace = trace.empty() ? own : own + "\n" + trace;
        std::string name = e->GetClass()->m_Name;
        const std::string text = zx::ToUtf8(e->GetMessage());
        // Trim serves only the blank test; the message itself is appended with its whitespace
        // intact.
        if (!Trim(text).empty())
            name += ": " + text;
        // Overwritten on each pass, so the innermost exception's name and text remain after the
        // loop.
        messageText = name;
        // Added only when another pass follows, so the marker ends up between the inner trace and
        // this one.
        if (!e->GetInnerException().IsNull())
            trace = "Rethrow as " + name + "\n" + trace;
    }
    message = zx::Str(messageText);
    // Skips this method's own frame.
    stackTrace = zx::Str(trace + "\n" + zx::ToUtf8(ExtractFormattedStackTrace(1)));
}

// Cleans a raw trace line by line; strip additionally shortens runs of system frames and drops
// bracketed lines. The edits depend on their order: with folder "/p/", "at A.B () [0x00012] in
// /p/x.cs:7" loses "at ", then the offset, then the folder, and ends as "A.B () (at x.cs:7)".
zx::Ref<zx::String> StackTraceUtility::PostprocessStacktrace(zx::Ref<zx::String> oldString, bool strip)
{
    if (oldString.IsNull())
        return zx::Str("");
    const std::string text = zx::ToUtf8(oldString);
    std::vector<std::string> pieces;
    // The last piece is pushed before the loop breaks, so text ending in a newline yields a final
    // empty piece, which the next loop drops.
    for (size_t start = 0;;)
    {
        size_t end = text.find('\n', start);
        pieces.push_back(Trim(text.substr(start, end == std::string::npos ? std::string::npos : end - start)));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    std::string out;
    out.reserve(text.size());
    const std::string folder = zx::ToUtf8(projectFolder);
    for (size_t i = 0; i < pieces.size(); ++i)
    {
        std::string line = pieces[i];
        if (line.empty() || StartsWith(line, "in (unmanaged)"))
            continue;
        // Ends the whole output here: this line and everything after it are left out.
        if (strip && StartsWith(line, "VeltoEditor.EditorGUIUtility:RenderGameViewCameras"))
            break;
        // Of a run of consecutive system lines only the last is kept, without its location. The
        // final piece has no successor and so skips this step.
        if (strip && i + 1 < pieces.size() && IsSystemLine(line))
        {
            // Looks at the next piece as it was split, before any of the edits below.
            if (IsSystemLine(pieces[i + 1]))
                continue;
            size_t at = line.find(" (at");
            if (at != std::string::npos)
                line = line.substr(0, at);
        }
        if (line.find("(wrapper managed-to-native)") != std::string::npos ||
            line.find("(wrapper delegate-invoke)") != std::string::npos ||
            line.find("at <0x00000> <unknown method>") != std::string::npos)
            continue;
        // The line cannot be empty at this point, so back() is valid.
        if (strip && StartsWith(line, "[") && line.back() == ']')
            continue;
        if (StartsWith(line, "at "))
            line = line.substr(3);
        // Removing the offset together with its brackets leaves the spaces from both sides next to
        // each other, which forms the two-space "  in " searched for below.
        size_t open = line.find("[0x");
        if (open != std::string::npos)
        {
            size_t close = line.find(']', open);
            if (close != std::string::npos && close > open)
                line.erase(open, close - open + 1);
        }
        // Must come before the "  in " search, or an unknown file would be turned into a location.
        ReplaceAll(line, "  in <filename unknown>:0", "");
        ReplaceAll(line, folder, "");
        // Runs after the folder removal, so the folder is compared with the separators as the
        // trace has them.
        ReplaceAll(line, "\\", "/");
        // Takes the last occurrence, and swaps five characters for five before closing the
        // parenthesis at the end of the line.
        size_t in = line.rfind("  in ");
        if (in != std::string::npos)
        {
            line.replace(in, 5, " (at ");
            line += ")";
        }
        out += line + "\n";
    }
    return zx::Str(out);
}

// Assigns projectFolder on every call, so a folder set through SetProjectFolder beforehand is
// lost.
void RegisterStackTraceClasses()
{
    zx::RegisterClass<VeltoException, zx::Exception>(zx::kEngineImageName, "VeltoEngine", "VeltoException");
    zx::RegisterClass<StackTraceUtility, zx::Object>(zx::kEngineImageName, "VeltoEngine", "StackTraceUtility");
    StackTraceUtility::projectFolder = zx::Str("");
}
} // namespace api
