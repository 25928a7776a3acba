// GLCallDecorator: one wrapper per entry point, generated from the entry-point lists.
#include "Platform/GLES/GLCallDecorator.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "Runtime/Utilities/LogAssert.h"

namespace gles
{
// The wrappers are plain functions without a user pointer and find their decorator here. They
// dereference it unchecked, so the wrapped table may be called only while a decorator is
// installed.
GLCallDecorator* GLCallDecorator::s_Active = nullptr;

namespace
{
// Checks glGetError when the wrapped call returns.
struct ErrorCheck
{
    const char* name;
    // Running in the destructor places the check after the driver call in the return statement,
    // and one form serves both void and value-returning entry points.
    ~ErrorCheck() { GLCallDecorator::Active()->CheckError(name); }
};

// Each list entry becomes one function. For glClear it yields Wrapped_glClear, which records
// "glClear", calls the real glClear and then checks for an error. Record comes first, so the
// framebuffer 0 test sees the binding the call will use.
#define X(ret, name, params, args)                                                                          \
    ret GL_APIENTRY Wrapped_##name params                                                                   \
    {                                                                                                       \
        GLCallDecorator& decorator_ = *GLCallDecorator::Active();                                          \
        decorator_.Record(#name);                                                                           \
        ErrorCheck check{#name};                                                                            \
        return decorator_.Real().name args;                                                                 \
    }
#include "Platform/GLES/GLFunctionList.inc"
#include "Platform/GLES/GLFunctionListES3.inc"
#undef X

// The faked answers replace the wrapped ones for these two.
const GLubyte* GL_APIENTRY Faked_glGetString(GLenum name)
{
    GLCallDecorator& d = *GLCallDecorator::Active();
    d.Record("glGetString");
    ErrorCheck check{"glGetString"};
    return d.GetString(name);
}

void GL_APIENTRY Faked_glGetIntegerv(GLenum name, GLint* data)
{
    GLCallDecorator& d = *GLCallDecorator::Active();
    d.Record("glGetIntegerv");
    ErrorCheck check{"glGetIntegerv"};
    // A faked value never reaches the driver, yet the call is still counted and followed by the
    // error check.
    if (!d.GetFakedInteger(name, data))
        d.Real().glGetIntegerv(name, data);
}

// Has no ErrorCheck, because reading glGetError clears the flag it returns. Errors raised by
// wrapped calls have normally been consumed by CheckError already, so callers should look in
// GetErrors instead.
GLenum GL_APIENTRY Unchecked_glGetError()
{
    GLCallDecorator& d = *GLCallDecorator::Active();
    d.Record("glGetError");
    return d.Real().glGetError();
}
} // namespace

GLCallDecorator::GLCallDecorator() : m_Previous(gGL), m_PreviousResolver(GetGLExtProcAddressResolver())
{
    // Copies the table, so calls through Real() skip the wrappers, and later changes to the
    // original table are not seen here.
    if (gGL != nullptr)
        m_Real = *gGL;
// An entry point the driver lacks stays null in the wrapped table, so a caller's null test gives
// the same answer as before.
#define X(ret, name, params, args) m_Wrapped.name = m_Real.name != nullptr ? &Wrapped_##name : nullptr;
#include "Platform/GLES/GLFunctionList.inc"
#include "Platform/GLES/GLFunctionListES3.inc"
#undef X
    // Must come after the generated assignments, which would otherwise overwrite these three.
    m_Wrapped.glGetString = &Faked_glGetString;
    m_Wrapped.glGetIntegerv = &Faked_glGetIntegerv;
    m_Wrapped.glGetError = &Unchecked_glGetError;
    s_Active = this;
    gGL = &m_Wrapped;
    SetGLExtProcAddressResolver(&GLCallDecorator::ResolveExtension);
}

GLCallDecorator::~GLCallDecorator()
{
    gGL = m_Previous;
    SetGLExtProcAddressResolver(m_PreviousResolver);
    s_Active = nullptr;
}

int GLCallDecorator::CountCalls(const std::string& name) const
{
    auto it = m_Counts.find(name);
    return it == m_Counts.end() ? 0 : it->second;
}

void GLCallDecorator::ClearLog()
{
    // Drops only what was recorded; faked answers, hidden names and the framebuffer 0 rule stay in
    // force.
    m_Counts.clear();
    m_CallLog.clear();
    m_Errors.clear();
}

void GLCallDecorator::FakeString(GLenum name, const std::string& value)
{
    // Faking the same name again replaces the value, and the pointer GetString handed out for the
    // old one must no longer be used.
    m_FakeStrings[name] = value;
}

void GLCallDecorator::FakeInteger(GLenum name, GLint value)
{
    m_FakeIntegers[name] = value;
}

void GLCallDecorator::HideExtension(const std::string& extension, const std::vector<std::string>& entryPoints)
{
    // The two sets act in different places: GetString filters by extension, ResolveExtension
    // refuses entry points. Pointers already in the table or resolved earlier keep working, so
    // hide before the engine looks them up.
    m_HiddenExtensions.insert(extension);
    m_HiddenEntryPoints.insert(entryPoints.begin(), entryPoints.end());
}

void GLCallDecorator::HideEntryPoint(const std::string& name)
{
    m_HiddenEntryPoints.insert(name);
}

void GLCallDecorator::Record(const char* name)
{
    ++m_Counts[name];
    m_CallLog.push_back(name);
    if (!m_ForbidFramebuffer0)
        return;
    const bool draws = std::strcmp(name, "glClear") == 0 || std::strcmp(name, "glDrawArrays") == 0 ||
                       std::strcmp(name, "glDrawElements") == 0;
    if (!draws)
        return;
    // Starts at -1 so that a query which writes nothing is not taken for framebuffer 0. Going
    // through m_Real keeps the query out of the log and past any faked integer.
    GLint target = -1;
    m_Real.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    if (target == 0)
    {
        m_Errors.push_back(std::string(name) + " drew into framebuffer 0");
        ErrorString(m_Errors.back());
    }
}

void GLCallDecorator::CheckError(const char* name)
{
    // Asks the driver directly; the wrapped glGetError would add an entry to the call log after
    // every call.
    const GLenum error = m_Real.glGetError();
    if (error == GL_NO_ERROR)
        return;
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "GL error 0x%04x after %s", unsigned(error), name);
    m_Errors.push_back(buffer);
    ErrorString(buffer);
}

const GLubyte* GLCallDecorator::GetString(GLenum name)
{
    // Fakes win outright: a faked GL_EXTENSIONS string is returned as given, without removing
    // hidden extensions.
    auto it = m_FakeStrings.find(name);
    if (it != m_FakeStrings.end())
        return reinterpret_cast<const GLubyte*>(it->second.c_str());
    const GLubyte* real = m_Real.glGetString(name);
    if (name != GL_EXTENSIONS || real == nullptr || m_HiddenExtensions.empty())
        return real;
    std::istringstream words(reinterpret_cast<const char*>(real));
    std::string word;
    // The result is kept in a member because the caller receives a bare pointer; the next filtered
    // query overwrites it.
    m_FilteredExtensions.clear();
    while (words >> word)
    {
        // Compares whole words, so hiding GL_B turns "GL_A GL_B GL_BC" into "GL_A GL_BC".
        if (m_HiddenExtensions.count(word))
            continue;
        if (!m_FilteredExtensions.empty())
            m_FilteredExtensions += ' ';
        m_FilteredExtensions += word;
    }
    return reinterpret_cast<const GLubyte*>(m_FilteredExtensions.c_str());
}

bool GLCallDecorator::GetFakedInteger(GLenum name, GLint* out) const
{
    auto it = m_FakeIntegers.find(name);
    // False leaves *out untouched and tells the wrapper to ask the driver.
    if (it == m_FakeIntegers.end())
        return false;
    *out = it->second;
    return true;
}

void* GLCallDecorator::ResolveExtension(const char* name)
{
    GLCallDecorator* d = s_Active;
    // Null is what a caller would take as a missing entry point. Other names go to the resolver
    // that was installed before, or to EGLProcAddress if there was none.
    if (d != nullptr && d->m_HiddenEntryPoints.count(name))
        return nullptr;
    return d != nullptr && d->m_PreviousResolver != nullptr ? d->m_PreviousResolver(name) : EGLProcAddress(name);
}
} // namespace gles
