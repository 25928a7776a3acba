// The OpenGL ES 2.0 device tests' fixture.
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/ContextServicesGLES.h"
#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OutputFolder.h"
#include "Tests/Support/PictureCompare.h"

namespace gles20test
{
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
        delete host;
    }
    if (whyNot != nullptr)
        *whyNot = s_Error;
    return s_Host;
}

const std::string& DriverExtensions()
{
    static const std::string s_List = [] {
        const GLubyte* list = gles::gGL->glGetString(GL_EXTENSIONS);
        return std::string(list != nullptr ? reinterpret_cast<const char*>(list) : "");
    }();
    return s_List;
}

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
    std::string whyNot;
    m_Context = OnES3() ? gles30test::GetES3Context(&whyNot) : gles20test::GetES2Context(&whyNot);
    if (m_Context == nullptr)
        GTEST_SKIP() << "no OpenGL ES " << (OnES3() ? "3.0" : "2.0") << " context: " << whyNot;
    ASSERT_TRUE(m_Context->MakeCurrent());
    gles::gGL = &m_Context->GetFunctions();
    gles20test::DriverExtensions();
    gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_SavedCaps = gGraphicsCaps;
    m_PreviousDevice = GetUncheckedGfxDevice();
    m_PreviousRealDevice = GetUncheckedRealGfxDevice() != m_PreviousDevice ? GetUncheckedRealGfxDevice() : nullptr;
    m_Decorator = std::make_unique<gles::GLCallDecorator>();
}

void GLES20Test::TearDown()
{
    if (m_Context == nullptr)
        return;
    if (m_Device != nullptr)
    {
        if (GetUncheckedGfxDevice() == m_Device)
            SetGfxDevice(m_PreviousDevice);
        SetRealGfxDevice(m_PreviousRealDevice);
        delete m_Device;
        m_Device = nullptr;
    }
    m_Decorator.reset();
    gExtFuncGLES = nullptr;
    SetGLExtensionStringSource(nullptr);
    gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gGraphicsCaps = m_SavedCaps;
}

void GLES20Test::CreateDevice()
{
    LogCapture quiet;
    GfxDevice* device = OnES3() ? CreateGLES30GfxDevice() : CreateGLES20GfxDevice();
    ASSERT_NE(nullptr, device);
    m_Device = static_cast<GfxDeviceGLES20*>(device);
    SetGfxDevice(m_Device);
    SetRealGfxDevice(m_Device);
}

void GLES20Test::FakeExtensions(const std::string& extra)
{
    m_Decorator->FakeString(GL_EXTENSIONS, gles20test::DriverExtensions() + " " + extra);
}

std::string GLES20Test::Errors() const
{
    std::string all;
    for (const std::string& error : m_Decorator->GetErrors())
        all += error + "; ";
    return all;
}

GLint GLES20Test::GetInteger(GLenum name) const
{
    GLint value = -1;
    gles::gGL->glGetIntegerv(name, &value);
    return value;
}
