// The OpenGL ES 3 context the shell's drawing tests run on (Mesa, headless).
#pragma once

#include <cstdlib>

#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"

// Creates a small OpenGL ES 3 context on `host`, which installs its function table. When the run is held
// to OpenGL ES 2 or no ES 3 context comes, `previous` is put back as the table and the caller skips.
inline bool CreateES3TestContext(gles::EGLContextHost& host, gles::GLFunctions* previous)
{
    const char* override = std::getenv("MESA_GLES_VERSION_OVERRIDE");
    if ((override != nullptr && override[0] == '2') || !host.Create(3, 16, 16) ||
        !gles::HasES3Functions(host.GetFunctions()))
    {
        gles::gGL = previous;
        return false;
    }
    return true;
}
