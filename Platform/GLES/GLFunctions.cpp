// GLFunctions: loading the table and resolving extension entry points.
#include "Platform/GLES/GLFunctions.h"

#include <EGL/egl.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Utilities/LogAssert.h"

namespace gles
{
// Fills a table of OpenGL ES function pointers by expanding two name lists through a resolver, and
// keeps a separate, replaceable resolver for extension names. LoadGLFunctions needs a current
// context, because it calls the freshly loaded glGetString to decide whether the 3.0 list is
// filled or nulled. It does not set gGL: the caller points that at the table once loading
// succeeds.
GLFunctions* gGL = nullptr;

namespace
{
ProcAddressResolver s_ExtResolver = &EGLProcAddress;
}

void* EGLProcAddress(const char* name)
{
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

bool LoadGLFunctions(GLFunctions& table, ProcAddressResolver resolver)
{
    // A missing name does not stop the expansion, so one failed load logs each absent core entry
    // point.
    bool complete = true;
#define X(ret, name, params, args)                                                                          \
    table.name = reinterpret_cast<ret(GL_APIENTRY*) params>(resolver(#name));                               \
    if (table.name == nullptr)                                                                              \
    {                                                                                                       \
        ErrorString(std::string("OpenGL ES entry point missing: ") + #name);                                \
        complete = false;                                                                                   \
    }
#include "Platform/GLES/GLFunctionList.inc"
#undef X
    // eglGetProcAddress answers any name: the 3.0 entry points count only on a 3.x context.
    const GLubyte* version = complete ? table.glGetString(GL_VERSION) : nullptr;
    // "OpenGL ES 3.2" passes the ten-character prefix test and atoi reads 3 from "3.2"; "OpenGL ES
    // 2.0" gives 2, so the 3.0 pointers become null. An incomplete core table leaves version null,
    // with the same result.
    const bool es3 = version != nullptr &&
                     std::strncmp(reinterpret_cast<const char*>(version), "OpenGL ES ", 10) == 0 &&
                     std::atoi(reinterpret_cast<const char*>(version) + 10) >= 3;
#define X(ret, name, params, args) \
    table.name = es3 ? reinterpret_cast<ret(GL_APIENTRY*) params>(resolver(#name)) : nullptr;
#include "Platform/GLES/GLFunctionListES3.inc"
#undef X
    return complete;
}

bool HasES3Functions(const GLFunctions& table)
{
    bool all = true;
#define X(ret, name, params, args) all = all && table.name != nullptr;
#include "Platform/GLES/GLFunctionListES3.inc"
#undef X
    return all;
}

void* GetGLExtProcAddress(const char* name)
{
    return s_ExtResolver != nullptr ? s_ExtResolver(name) : nullptr;
}

void SetGLExtProcAddressResolver(ProcAddressResolver resolver)
{
    // Null reinstalls the EGL default.
    s_ExtResolver = resolver != nullptr ? resolver : &EGLProcAddress;
}

ProcAddressResolver GetGLExtProcAddressResolver()
{
    return s_ExtResolver;
}
} // namespace gles
