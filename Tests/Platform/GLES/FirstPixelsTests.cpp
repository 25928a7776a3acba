// First real pixels: a hand-written program drawn into the shell's framebuffer, read back and written
// as a PNG; plus the capability set-up read from the driver.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/GLES/ShellFramebuffer.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Tests/Platform/GLES/GlslProgramFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/OutputFolder.h"
#include "Tests/Support/PictureCompare.h"

namespace
{
// Draws one solid-coloured square through the real GLSL program path, reads the framebuffer back
// and compares sample pixels, then checks what the capability set-up takes from the driver. The
// fixture's Make builds the program and its parameters, a property sheet fills the value buffer
// that ApplyGpuProgramGLES sends, and ExpectNear judges the pixels. The capability tests go
// through InitCapsCommonGLES, once with the driver's own answers and once with answers faked by a
// GLCallDecorator. A test that swaps global state, such as gExtFuncGLES or the queried extensions,
// puts it back before it ends.
void ExpectNear(const uint8_t* pixel, const int expected[4], const char* where)
{
    // A difference of one is allowed because the conversion from float to 8 bits may round either
    // way, as at 0.5 * 255 = 127.5.
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(expected[c], int(pixel[c]), 1) << where << " channel " << c;
}

using FirstPixels = GlslProgramTest;

TEST_F(FirstPixels, AHandWrittenProgramDrawsItsColourIntoTheShellsFramebuffer)
{
    const int kSize = 64;
    gles::ShellFramebuffer fb;
    ASSERT_TRUE(fb.Create(kSize, kSize, gles::ShellFramebuffer::kRGBA8, 1));
    gles::GLCallDecorator decorator;
    // From here on a draw that reaches framebuffer 0 is recorded as an error, which the GetErrors
    // check at the end turns into a failure.
    decorator.ForbidDrawingIntoFramebuffer0(true);

    CreateGpuProgramOutput out;
    std::unique_ptr<GlslGpuProgramGLES> program = Make(SolidColorProgram(), out);
    ASSERT_NE(nullptr, program);
    ASSERT_TRUE(program->IsSupported());
    ASSERT_NE(nullptr, out.params);
    EXPECT_TRUE(out.perFogModeParamsEnabled);
    // The vertex attribute is wired to the position channel.
    ASSERT_NE(nullptr, out.channelAssigns);
    EXPECT_EQ(kShaderChannelVertex, out.channelAssigns->GetSourceForTarget(kVertexCompVertex));

    Tintforge::PropertySheet sheet;
    sheet.SetVector(Tintforge::FastPropertyName("_Color"), Vector4f(0.25f, 0.5f, 0.75f, 1.0f));
    // The parameters say how large the value buffer must be. PrepareValues has to fill it before
    // ApplyGpuProgramGLES reads it.
    std::vector<uint8_t> values(size_t(out.params->GetValuesSize()));
    out.params->PrepareValues(&sheet, values.data());

    gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, fb.GetFramebuffer());
    gles::gGL->glViewport(0, 0, kSize, kSize);
    gles::gGL->glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gles::gGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(kFogDisabled, program->ApplyGpuProgramGLES(*out.params, values.data()));

    // A square over the middle half of the target.
    const float quad[] = {-0.5f, -0.5f, 0, 1, 0.5f, -0.5f, 0, 1, 0.5f, 0.5f, 0, 1,
                          -0.5f, -0.5f, 0, 1, 0.5f, 0.5f, 0, 1, -0.5f, 0.5f, 0, 1};
    GLuint buffer = 0;
    gles::gGL->glGenBuffers(1, &buffer);
    gles::gGL->glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gles::gGL->glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    gles::gGL->glEnableVertexAttribArray(0);
    // Sixteen bytes are one vertex of four floats. The null pointer means offset 0 in the buffer
    // bound to GL_ARRAY_BUFFER, so that binding must still be in place here.
    gles::gGL->glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 16, nullptr);
    gles::gGL->glDrawArrays(GL_TRIANGLES, 0, 6);
    // Attribute state belongs to the shared context and would outlive this test, so the array is
    // switched off before its buffer is deleted.
    gles::gGL->glDisableVertexAttribArray(0);
    gles::gGL->glDeleteBuffers(1, &buffer);

    const std::vector<uint8_t> pixels = fb.ReadPixels(0, 0, kSize, kSize);
    // The sheet's colour times 255, rounded: 0.25 gives 63.75 and so 64, 0.5 gives 127.5 and so
    // 128, 0.75 gives 191.25 and so 191.
    const int colour[4] = {64, 128, 191, 255};
    const int clear[4] = {0, 0, 0, 255};
    // Row 32, column 32: (32 * 64 + 32) * 4 = byte 8320. The square covers -0.5 to 0.5 in clip
    // space, which is pixels 16 to 47, so this one lies well inside.
    ExpectNear(&pixels[(size_t(kSize / 2) * kSize + kSize / 2) * 4], colour, "centre");
    // Pixel indices 0, 63, 4032 and 4095. They must keep the clear colour, which shows that the
    // square did not fill the whole target.
    for (int corner : {0, kSize - 1, (kSize - 1) * kSize, kSize * kSize - 1})
        ExpectNear(&pixels[size_t(corner) * 4], clear, "corner");
    // No GL error, and the engine drew into the shell's framebuffer, never into framebuffer 0.
    EXPECT_TRUE(decorator.GetErrors().empty()) << decorator.GetErrors().front();
    // The ES 2 and ES 3 runs write separate files, so neither overwrites the other's picture.
    const std::string png = testsupport::OutputFolder() + (m_ES2 ? "/first_pixels_es2.png" : "/first_pixels_es3.png");
    EXPECT_TRUE(picture::WritePNG(png, kSize, kSize, pixels)) << png;
}

TEST_F(FirstPixels, TheCommonSetUpReadsTheDriversIdentity)
{
    // The capture must exist before the set-up runs, since the checks count the lines logged
    // during that call.
    LogCapture log;
    GraphicsCaps caps;
    InitCapsCommonGLES(caps, 0);
    EXPECT_EQ(1u, log.CountContaining("Renderer: "));
    EXPECT_NE(std::string::npos, caps.rendererString.find("llvmpipe"));
    EXPECT_EQ(1u, log.CountContaining("Vendor:   "));
    const std::string version = m_ES2 ? "Version:  OpenGL ES 2.0" : "Version:  OpenGL ES 3.2 Mesa";
    EXPECT_EQ(1u, log.CountContaining(version)) << caps.driverVersionString;
    EXPECT_GT(log.CountContaining("GL_"), 10u); // the extensions, one a line
    // Mesa's version text: "OpenGL ES 3.2 Mesa 22.3.6" gives "Mesa 22.3.6".
    EXPECT_EQ(0u, caps.driverLibraryString.find("Mesa")) << caps.driverLibraryString;
    EXPECT_EQ(caps.driverVersionString, caps.fixedVersionString);
    EXPECT_TRUE(caps.gles.isPvrGpu); // set in any case
    EXPECT_TRUE(caps.clearOnRenderTargetStart);
    EXPECT_GE(caps.gles.maxAttributes, 8);
}

TEST_F(FirstPixels, AFakedRendererAndHiddenDebugEntryPoints)
{
    gles::GLCallDecorator decorator;
    decorator.FakeString(GL_RENDERER, "Mali-400 MP");
    // The callback is hidden: the KHR control alone does not bring in the plain names.
    decorator.HideEntryPoint("glDebugMessageCallbackKHR");
    decorator.FakeString(GL_EXTENSIONS, "GL_KHR_debug GL_EXT_debug_marker");
    // Dropped after the fake is installed, so that the next query sees the faked list and not one
    // read earlier.
    ResetQueriedExtensions();
    ExtFuncGLES table;
    std::vector<std::string> asked;
    ExtFuncGLES_InitCommonExt(table);
    EXPECT_EQ(nullptr, table.glDebugMessageCallback);
    EXPECT_NE(nullptr, table.glDebugMessageControl);
    // The set-up reaches its entry points through this global, so the local table takes its place
    // for the one call. The old pointer must return before table goes out of scope, or later tests
    // would follow a dangling pointer.
    ExtFuncGLES* previous = gExtFuncGLES;
    gExtFuncGLES = &table;
    GraphicsCaps caps;
    LogCapture quiet;
    InitCapsCommonGLES(caps, 1024);
    gExtFuncGLES = previous;
    EXPECT_TRUE(caps.gles.isMaliGpu);
    EXPECT_TRUE(caps.gles.isPvrGpu);
    // The faked list names the extension, but with the callback entry point hidden it does not
    // count as usable.
    EXPECT_FALSE(caps.gles.hasDebugKHR);
    EXPECT_EQ(256.0f, caps.videoMemoryMB);
    // Dropped again so that the next test does not inherit the faked list.
    ResetQueriedExtensions();
}
} // namespace

// ---- Pure helpers of the set-up --------------------------------------------------------------------------

TEST(GLESCaps, DriverLibraryStringsAndVideoMemory)
{
    // The library part is what follows the version number. A text that ends with the number, has
    // no number in the expected place or starts with another prefix gives "n/a".
    const struct
    {
        const char* version;
        const char* library;
    } cases[] = {{"OpenGL ES 3.2 Mesa 22.3.6", "Mesa 22.3.6"}, {"OpenGL ESx 2.0 build 1.9", "build 1.9"},
                 {"OpenGL ES 3.0", "n/a"},                     {"OpenGL ES x3.0 build", "n/a"},
                 {"WebGL ES 3.0 build", "n/a"},                {"", "n/a"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.library, GetDriverLibraryStringGLES(c.version)) << c.version;
    EXPECT_EQ("n/a", GetDriverLibraryStringGLES(nullptr));
    // The estimate moves in steps, and the pairs sit on the edges: 1024 still belongs to the 256
    // step, while 1025 is the first value of the 512 step.
    const struct
    {
        int memory;
        float estimate;
    } memory[] = {{0, 0.0f}, {1, 0.0f}, {1000, 256.0f}, {1024, 256.0f}, {1025, 512.0f}};
    for (const auto& m : memory)
        EXPECT_EQ(m.estimate, EstimateVideoMemoryMB(m.memory)) << m.memory;
}
