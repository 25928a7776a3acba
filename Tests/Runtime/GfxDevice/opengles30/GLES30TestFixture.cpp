// The OpenGL ES 3.0 device tests' fixture.
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"

#include <cstdlib>
#include <cstring>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"
#include "Tests/Support/LogCapture.h"

namespace gles30test
{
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
        delete host;
    }
    if (whyNot != nullptr)
        *whyNot = s_Error;
    return s_Host;
}
} // namespace gles30test

void GLES30Test::SetUp()
{
    std::string whyNot;
    m_Context = gles30test::GetES3Context(&whyNot);
    if (m_Context == nullptr)
        GTEST_SKIP() << "no OpenGL ES 3.0 context: " << whyNot;
    ASSERT_TRUE(m_Context->MakeCurrent());
    gles::gGL = &m_Context->GetFunctions();
    gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_SavedCaps = gGraphicsCaps;
    m_PreviousDevice = GetUncheckedGfxDevice();
    m_PreviousRealDevice = GetUncheckedRealGfxDevice() != m_PreviousDevice ? GetUncheckedRealGfxDevice() : nullptr;
    m_Decorator = std::make_unique<gles::GLCallDecorator>();
}

void GLES30Test::TearDown()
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

void GLES30Test::CreateDevice()
{
    LogCapture quiet;
    GfxDevice* device = CreateGLES30GfxDevice();
    ASSERT_NE(nullptr, device);
    m_Device = static_cast<GfxDeviceGLES30*>(device);
    SetGfxDevice(m_Device);
    SetRealGfxDevice(m_Device);
}

std::string GLES30Test::Errors() const
{
    std::string all;
    for (const std::string& error : m_Decorator->GetErrors())
        all += error + "; ";
    return all;
}

std::vector<uint8_t> GLES30Test::ReadPixels() const
{
    std::vector<uint8_t> pixels(size_t(kSize) * kSize * 4);
    gles::gGL->glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void GLES30Test::ExpectPixel(const std::vector<uint8_t>& pixels, int x, int y, int r, int g, int b, const char* what)
{
    const uint8_t* p = pixels.data() + (size_t(y) * kSize + x) * 4;
    EXPECT_NEAR(p[0], r, 1) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[1], g, 1) << what << " at " << x << "," << y;
    EXPECT_NEAR(p[2], b, 1) << what << " at " << x << "," << y;
}
