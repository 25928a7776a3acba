// The GLSL program tests' fixture.
#include "Tests/Platform/GLES/GlslProgramFixture.h"

#include "Tests/Support/LogCapture.h"

// Installs process-wide graphics state around one test and puts it back afterwards. SetUp makes
// the headless context current before anything queries the driver, then points the global device,
// GL state and extension table at members of the fixture, so the fixture must outlive their use.
// Program factories are registered last, once the capabilities are filled in. Make depends on
// those factories, and TearDown clears them before it frees the device.
void GlslProgramTest::SetUp()
{
    std::string whyNot;
    gles::EGLContextHost* host = glestest::GetContext(&whyNot);
    if (host == nullptr)
        GTEST_SKIP() << "no headless OpenGL ES context: " << whyNot;
    ASSERT_TRUE(host->MakeCurrent());
    gles::gGL = &host->GetFunctions();
    m_ES2 = glestest::IsES2Run();
    m_SavedCaps = gGraphicsCaps;
    m_PreviousDevice = GetUncheckedGfxDevice();
    m_Device = std::make_unique<GLESRendererDevice>(m_ES2 ? kGfxRendererOpenGLES20Mobile : kGfxRendererOpenGLES30);
    SetGfxDevice(m_Device.get());
    for (TextureUnitStateGLES& unit : m_State.textures)
        gles::Invalidate(unit);
    m_State.activeProgram = ~GLuint(0);
    g_DeviceStateGLES = &m_State;
    gExtFuncGLES = &m_Ext;
    ExtFuncGLES_InitCommonExt(m_Ext);
    ExtFuncGLES_InitProgramBinary(m_Ext);
    {
        LogCapture quiet;
        InitCapsCommonGLES(gGraphicsCaps);
    }
    // Set after the common initialisation, so the run's choice of ES version has the last word.
    gGraphicsCaps.gles.isES3 = !m_ES2;
    GLint units = 0;
    gles::gGL->glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
    gGraphicsCaps.maxTexImageUnits = units;
    RegisterGlslGpuProgramsGLES();
}

void GlslProgramTest::TearDown()
{
    for (int k = 0; k < kGpuProgramKindCount; ++k)
        SetGpuProgramFactory(GpuProgramKind(k), nullptr);
    ResetShaderFogPatcherGLES();
    g_DeviceStateGLES = nullptr;
    gExtFuncGLES = nullptr;
    SetGLExtensionStringSource(nullptr);
    if (m_Device)
        SetGfxDevice(m_PreviousDevice);
    // Freed after the previous device is back in place, so the global pointer never refers to a
    // destroyed device.
    m_Device.reset();
    gGraphicsCaps = m_SavedCaps;
}

std::unique_ptr<GlslGpuProgramGLES> GlslProgramTest::Make(const std::string& body, CreateGpuProgramOutput& out)
{
    GpuProgram* program = CreateGpuProgram(Prefix() + body, out);
    return std::unique_ptr<GlslGpuProgramGLES>(static_cast<GlslGpuProgramGLES*>(program));
}

std::string SolidColorProgram()
{
    // The leading newline ends the "!!GLES" line that Make puts in front; without it the first
    // #ifdef would not start its own line.
    return "\n"
           "#ifdef VERTEX\n"
           "attribute vec4 _glesVertex;\n"
           "void main() { gl_Position = _glesVertex; }\n"
           "#endif\n"
           "#ifdef FRAGMENT\n"
           "uniform vec4 _Color;\n"
           "void main() { gl_FragColor = _Color; }\n"
           "#endif\n";
}
