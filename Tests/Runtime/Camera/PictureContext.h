// The one OpenGL ES context per generation that every picture test of this folder draws in. Process-wide
// caches of the devices (generated fixed-function shaders, programs) keep GL object names, so all picture
// fixtures must share one context rather than each making its own.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform/GLES/EGLContextHost.h"

// The side of the shared context's square surface: the largest picture any test draws. The surface is made
// once at this size whichever test asks first (it cannot be made again: the caches above would name the
// old context's objects), and each test reads back only its own lower-left square.
constexpr int kPictureContextSize = 128;

// The shared context of one OpenGL ES generation, or null with the reason.
inline gles::EGLContextHost* GetPictureContext(int major, std::string* whyNot)
{
    static gles::EGLContextHost* s_Hosts[2] = {nullptr, nullptr};
    static std::string s_Errors[2];
    static bool s_Tried[2] = {false, false};
    const int slot = major == 3 ? 1 : 0;
    if (!s_Tried[slot])
    {
        s_Tried[slot] = true;
        const char* override = std::getenv("MESA_GLES_VERSION_OVERRIDE");
        const bool heldTo2 = override != nullptr && std::strncmp(override, "2", 1) == 0;
        auto* host = new gles::EGLContextHost();
        if (major == 3 && heldTo2)
            s_Errors[slot] = "this run is held to OpenGL ES 2.0";
        else if (major == 2 && !heldTo2)
            s_Errors[slot] = "the OpenGL ES 2 pictures run on a context held to 2.0";
        else if (!host->Create(major, kPictureContextSize, kPictureContextSize))
            s_Errors[slot] = host->GetLastError();
        else
        {
            s_Hosts[slot] = host;
            host = nullptr;
        }
        delete host;
    }
    *whyNot = s_Errors[slot];
    return s_Hosts[slot];
}
