// The GL tests' shared context.
#include "Tests/Platform/GLES/GLTestContext.h"

#include <cstring>

namespace glestest
{
// Makes the process's one headless context on the first call and gives later callers the same
// pointer or the same failure text. A failed attempt is remembered too, so creation is not tried
// again; a working host is kept until the process ends.
gles::EGLContextHost* GetContext(std::string* whyNot)
{
    static gles::EGLContextHost* s_Host = nullptr;
    static std::string s_Error;
    static bool s_Tried = false;
    if (!s_Tried)
    {
        s_Tried = true;
        gles::EGLContextHost* host = new gles::EGLContextHost();
        // OpenGL ES 3 unless the driver is held to 2.0 (MESA_GLES_VERSION_OVERRIDE).
        if (host->Create(3, 64, 64) || host->Create(2, 64, 64))
            s_Host = host;
        else
        {
            s_Error = host->GetLastError();
            delete host;
        }
    }
    if (whyNot != nullptr)
        *whyNot = s_Error;
    return s_Host;
}

bool IsES2Run()
{
    const GLubyte* version = gles::gGL->glGetString(GL_VERSION);
    return version != nullptr && std::strstr(reinterpret_cast<const char*>(version), "OpenGL ES 2.") != nullptr;
}
} // namespace glestest
