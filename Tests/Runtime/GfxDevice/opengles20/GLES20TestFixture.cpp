// The OpenGL ES 2.0 device tests' fixture.
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Platform/GLES/GLFunctions.h"
#include "Tests/Support/OutputFolder.h"
#include "Tests/Support/PictureCompare.h"

namespace gles20test
{
// Tries to create the context once per process. Later calls return the same host, or null with the
// same stored reason. On success the text given to whyNot is empty, even if version 3 failed and
// version 2 then worked.
gles::EGLContextHost* GetES2Context(std::string* whyNot)
{
    static gles::EGLContextHost* s_Host = nullptr;
    static std::string s_Error;
    static bool s_Tried = false;
    if (!s_Tried)
    {
        s_Tried = true;
        const char* override = std::getenv("MESA_GLES_VERSION_OVERRIDE");
        gles::EGLContextHost* host = new gles::EGLContextHost();
        if (override == nullptr || std::strcmp(override, "2.0") != 0)
            s_Error = "these suites run with MESA_GLES_VERSION_OVERRIDE=2.0";
        else if (host->Create(3, 64, 64) || host->Create(2, 64, 64))
        {
            s_Host = host;
            host = nullptr;
        }
        else
            s_Error = host->GetLastError();
        // Frees the host only on failure. On success the pointer was nulled after s_Host took it,
        // so this does nothing.
        delete host;
    }
    if (whyNot != nullptr)
        *whyNot = s_Error;
    return s_Host;
}

const std::string& DriverExtensions()
{
    // Runs on the first call only, so a context must be current by then. A null result would be
    // kept as an empty list for good.
    static const std::string s_List = [] {
        const GLubyte* list = gles::gGL->glGetString(GL_EXTENSIONS);
        return std::string(list != nullptr ? reinterpret_cast<const char*>(list) : "");
    }();
    return s_List;
}

// Returns the full path written, or an empty string on failure.
std::string WritePNG(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba)
{
    const std::string directory = testsupport::OutputFolder();
    std::error_code ignored;
    std::filesystem::create_directories(directory, ignored); // the first test of a fresh build tree
    const std::string path = directory + "/" + name;
    return picture::WritePNG(path, width, height, rgba) ? path : "";
}
} // namespace gles20test

void GLES20Test::SetUp()
{
    GLESDeviceTest::SetUp();
    // The driver's own list, read before any test fakes it.
    if (m_Context != nullptr && !HasFatalFailure())
        gles20test::DriverExtensions();
}

void GLES20Test::FakeExtensions(const std::string& extra)
{
    // Builds on the cached driver list, so extras from an earlier call don't pile up.
    m_Decorator->FakeString(GL_EXTENSIONS, gles20test::DriverExtensions() + " " + extra);
}

GLint GLES20Test::GetInteger(GLenum name) const
{
    // Stays -1 if GL rejects the name, since a failed query leaves the output untouched.
    GLint value = -1;
    gles::gGL->glGetIntegerv(name, &value);
    return value;
}
