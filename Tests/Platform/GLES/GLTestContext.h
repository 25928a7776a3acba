// The GL tests' shared context: one headless OpenGL ES context per process (3.0, or what
// MESA_GLES_VERSION_OVERRIDE makes of it), created on first use and made current for each test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Platform/GLES/EGLContextHost.h"

namespace glestest
{
// The context, or null (and the reason) when none can be made.
gles::EGLContextHost* GetContext(std::string* whyNot = nullptr);
// Whether the context reports OpenGL ES 2.0 (the override run).
bool IsES2Run();
} // namespace glestest

// Skips the test when no headless context exists; otherwise makes it current.
#define REQUIRE_GL_CONTEXT()                                                                                \
    do                                                                                                      \
    {                                                                                                       \
        std::string whyNot;                                                                                 \
        gles::EGLContextHost* host = glestest::GetContext(&whyNot);                                         \
        if (host == nullptr)                                                                                \
            GTEST_SKIP() << "no headless OpenGL ES context: " << whyNot;                                    \
        ASSERT_TRUE(host->MakeCurrent());                                                                   \
        gles::gGL = &host->GetFunctions();                                                                  \
    } while (0)
