// The OpenGL ES 3.0 device tests' fixture.
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"

#include <cstdlib>
#include <cstring>

#include "Platform/GLES/GLFunctions.h"

namespace gles30test
{
// Creates one ES 3 context at the first request, shares it for the rest of the process, and reads
// back and compares pixels for the tests. The outcome is held in statics, so a failed first
// attempt is not repeated and later callers get the same reason.
gles::EGLContextHost* GetES3Context(std::string* whyNot)
{
    static gles::EGLContextHost* s_Host = nullptr;
    static std::string s_Error;
    static bool s_Tried = false;
    if (!s_Tried)
    {
        s_Tried = true;
        const char* override = std::getenv("MESA_GLES_VERSION_OVERRIDE");
        gles::EGLContextHost* host = new gles::EGLContextHost();
        // Only the first character is compared, so both "2" and "2.0" match.
        if (override != nullptr && std::strncmp(override, "2", 1) == 0)
            s_Error = "this run is held to OpenGL ES 2.0";
        else if (!host->Create(3, 64, 64))
            s_Error = host->GetLastError();
        else if (!gles::HasES3Functions(host->GetFunctions()))
            s_Error = "the context lacks the OpenGL ES 3.0 entry points";
        else
        {
            s_Host = host;
            host = nullptr;
        }
        // Null after a success, so this frees the host only when it cannot be used.
        delete host;
    }
    if (whyNot != nullptr)
        *whyNot = s_Error;
    return s_Host;
}
} // namespace gles30test

std::vector<uint8_t> GLES30Test::ReadPixels() const
{
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    gles::gGL->glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void GLES30Test::ExpectPixel(const std::vector<uint8_t>& pixels, int x, int y, int r, int g, int b, const char* what)
{
    // With 64 pixels a row, (48, 16) starts at byte (16 * 64 + 48) * 4 = 4288.
    const uint8_t* p = pixels.data() + (size_t(y) * kSize + x) * 4;
    EXPECT_NEAR(p[0], r, 1) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[1], g, 1) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[2], b, 1) << what << " at " << x << "," << y;
}
