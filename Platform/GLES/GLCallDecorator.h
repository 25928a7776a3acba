// GLCallDecorator: stands between the engine and the driver for tests. While installed, every call
// through the function table is counted and logged by name, glGetError is checked after each one
// (errors are recorded and logged), glGetString and glGetIntegerv answers can be faked, and chosen
// extensions are hidden from the extension string together with their entry points.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Platform/GLES/GLFunctions.h"

namespace gles
{
class GLCallDecorator
{
public:
    // Wraps the current table (gGL); the destructor puts it back.
    GLCallDecorator();
    ~GLCallDecorator();
    GLCallDecorator(const GLCallDecorator&) = delete;
    GLCallDecorator& operator=(const GLCallDecorator&) = delete;

    int CountCalls(const std::string& name) const;
    const std::vector<std::string>& GetCallLog() const { return m_CallLog; }
    const std::vector<std::string>& GetErrors() const { return m_Errors; }
    void ClearLog();

    void FakeString(GLenum name, const std::string& value);
    void FakeInteger(GLenum name, GLint value);
    // Removes the extension from GL_EXTENSIONS and makes its listed entry points unresolvable.
    void HideExtension(const std::string& extension, const std::vector<std::string>& entryPoints);
    // Makes an entry point unresolvable on its own.
    void HideEntryPoint(const std::string& name);
    // The phone's rule as a test mode: a clear or draw while framebuffer 0 is the draw target is
    // recorded as an error (presenting blits into it and stays allowed).
    void ForbidDrawingIntoFramebuffer0(bool forbid) { m_ForbidFramebuffer0 = forbid; }

    // For the wrappers.
    static GLCallDecorator* Active() { return s_Active; }
    const GLFunctions& Real() const { return m_Real; }
    void Record(const char* name);
    void CheckError(const char* name);
    const GLubyte* GetString(GLenum name);
    bool GetFakedInteger(GLenum name, GLint* out) const;

private:
    static void* ResolveExtension(const char* name);

    static GLCallDecorator* s_Active;
    GLFunctions m_Real;
    GLFunctions m_Wrapped;
    GLFunctions* m_Previous;
    ProcAddressResolver m_PreviousResolver;
    std::map<std::string, int> m_Counts;
    std::vector<std::string> m_CallLog;
    std::vector<std::string> m_Errors;
    std::map<GLenum, std::string> m_FakeStrings;
    std::map<GLenum, GLint> m_FakeIntegers;
    std::set<std::string> m_HiddenExtensions;
    std::set<std::string> m_HiddenEntryPoints;
    std::string m_FilteredExtensions;
    bool m_ForbidFramebuffer0 = false;
};
} // namespace gles
