// The OpenGL ES device fixtures' set-up and tear-down, for both device generations.
#include "Tests/Runtime/GfxDevice/GLESDeviceTest.h"

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/ContextServicesGLES.h"
#include "Runtime/GfxDevice/opengles/ExtFuncGLES.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"
#include "Tests/Support/LogCapture.h"

// Borrows a context of the wanted generation, makes it current and points the shared GL function
// table at it; a test then calls CreateDevice when it needs a device. SetUp saves the capabilities
// and the current devices before a test can replace them, and TearDown puts them back, using
// m_Context and m_Device to tell how far the test got.
template <class Device>
void GLESDeviceTest<Device>::SetUp()
{
    std::string whyNot;
    m_Context = OnES3() ? gles30test::GetES3Context(&whyNot) : gles20test::GetES2Context(&whyNot);
    if (m_Context == nullptr)
        GTEST_SKIP() << "no OpenGL ES " << (OnES3() ? "3.0" : "2.0") << " context: " << whyNot;
    ASSERT_TRUE(m_Context->MakeCurrent());
    gles::gGL = &m_Context->GetFunctions();
    gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_SavedCaps = gGraphicsCaps;
    m_PreviousDevice = GetUncheckedGfxDevice();
    // Stored as null when both getters return the same pointer, so TearDown gives SetRealGfxDevice
    // a device only if a separate one existed.
    m_PreviousRealDevice = GetUncheckedRealGfxDevice() != m_PreviousDevice ? GetUncheckedRealGfxDevice() : nullptr;
    m_Decorator = std::make_unique<gles::GLCallDecorator>();
}

template <class Device>
void GLESDeviceTest<Device>::TearDown()
{
    // gtest runs TearDown even after a skip in SetUp; nothing was saved then, and going on would
    // overwrite gGraphicsCaps with an unfilled record.
    if (m_Context == nullptr)
        return;
    if (m_Device != nullptr)
    {
        if (GetUncheckedGfxDevice() == m_Device)
            SetGfxDevice(m_PreviousDevice);
        // Both globals have to let go of the device before it is deleted.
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

template <class Device>
void GLESDeviceTest<Device>::CreateDevice()
{
    LogCapture quiet;
    GfxDevice* device = OnES3() ? CreateGLES30GfxDevice() : CreateGLES20GfxDevice();
    ASSERT_NE(nullptr, device);
    m_Device = static_cast<Device*>(device);
    SetGfxDevice(m_Device);
    SetRealGfxDevice(m_Device);
}

template <class Device>
std::string GLESDeviceTest<Device>::Errors() const
{
    std::string all;
    for (const std::string& error : m_Decorator->GetErrors())
        all += error + "; ";
    return all;
}

template class GLESDeviceTest<GfxDeviceGLES20>;
template class GLESDeviceTest<GfxDeviceGLES30>;
