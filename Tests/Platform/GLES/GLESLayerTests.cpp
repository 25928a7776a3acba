// The OpenGL ES layer: the headless context on Mesa's software renderer, the call decorator and the
// shell's framebuffer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Platform/GLES/GLCallDecorator.h"
#include "Platform/GLES/SDLWindowHost.h"
#include "Platform/GLES/ShellFramebuffer.h"
#include "Tests/Platform/GLES/GLTestContext.h"

namespace
{
// Checks the GL layer against a real headless context: which driver answers, how ShellFramebuffer
// clears, resolves, reads back and presents, and what GLCallDecorator records, fakes and hides.
// The tests on the shared context begin with REQUIRE_GL_CONTEXT, which makes it current and points
// gles::gGL at its functions. A decorator covers the calls made during its lifetime, so the place
// where it is created decides what its counts and error list hold. The window test opens a context
// of its own and restores gles::gGL afterwards.
TEST(GLESLayer, TheHeadlessContextRunsOnLlvmpipe)
{
    REQUIRE_GL_CONTEXT();
    const char* renderer = reinterpret_cast<const char*>(gles::gGL->glGetString(GL_RENDERER));
    ASSERT_NE(nullptr, renderer);
    EXPECT_NE(nullptr, std::strstr(renderer, "llvmpipe")) << renderer;
    const char* version = reinterpret_cast<const char*>(gles::gGL->glGetString(GL_VERSION));
    // An override run must report 2.0 exactly, while the normal run accepts whatever 3.x the
    // driver offers. Only this prefix is compared, so the driver's own text after it does not
    // matter.
    const char* expected = glestest::IsES2Run() ? "OpenGL ES 2.0" : "OpenGL ES 3.";
    EXPECT_EQ(0, std::strncmp(version, expected, std::strlen(expected))) << version;
    // The second context shares objects with the first.
    gles::EGLContextHost* host = glestest::GetContext();
    GLuint texture = 0;
    gles::gGL->glGenTextures(1, &texture);
    // glGenTextures only reserves a name; the object comes into being at this first bind, before
    // the other context uses it.
    gles::gGL->glBindTexture(GL_TEXTURE_2D, texture);
    ASSERT_TRUE(host->MakeDataContextCurrent());
    GLint bound = -1;
    gles::gGL->glBindTexture(GL_TEXTURE_2D, texture);
    gles::gGL->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLint(texture), bound);
    gles::gGL->glDeleteTextures(1, &texture);
    // Leaves the main context current again, as the test found it.
    ASSERT_TRUE(host->MakeCurrent());
}

TEST(GLESLayer, TheShellFramebufferClearsReadsBackAndPresents)
{
    REQUIRE_GL_CONTEXT();
    gles::GLCallDecorator decorator;
    for (gles::ShellFramebuffer::ColorFormat format : {gles::ShellFramebuffer::kRGBA8, gles::ShellFramebuffer::kRGB565})
    {
        gles::ShellFramebuffer fb;
        ASSERT_TRUE(fb.Create(32, 16, format, 1));
        gles::gGL->glViewport(0, 0, 32, 16);
        // Magenta uses only the extremes of each channel, so the 5-6-5 format reads back exactly
        // 255 and 0, just as the 8-bit one does.
        gles::gGL->glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
        gles::gGL->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        const std::vector<uint8_t> pixel = fb.ReadPixels(5, 5, 1, 1);
        EXPECT_EQ(255, pixel[0]);
        EXPECT_EQ(0, pixel[1]);
        EXPECT_EQ(255, pixel[2]);
        // Presenting goes through glBlitFramebuffer, which core OpenGL ES 2.0 lacks. Without it
        // Present must return false and raise no GL error.
        const bool canBlit = gles::gGL->glBlitFramebuffer != nullptr;
        EXPECT_EQ(canBlit, fb.Present());
    }
    EXPECT_TRUE(decorator.GetErrors().empty()) << decorator.GetErrors().front();
    // One clear for each of the two formats, so creating, reading back and presenting must add
    // none to the count.
    EXPECT_EQ(2, decorator.CountCalls("glClear"));
}

TEST(GLESLayer, AMultisampledFramebufferResolvesOnES3)
{
    REQUIRE_GL_CONTEXT();
    if (gles::gGL->glRenderbufferStorageMultisample == nullptr || glestest::IsES2Run())
        GTEST_SKIP() << "multisampled renderbuffers need OpenGL ES 3";
    gles::ShellFramebuffer fb;
    ASSERT_TRUE(fb.Create(16, 16, gles::ShellFramebuffer::kRGBA8, 4));
    EXPECT_TRUE(fb.IsMultisampled());
    // No framebuffer is bound by the test itself: the clear relies on Create leaving the new one
    // bound.
    gles::gGL->glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    gles::gGL->glClear(GL_COLOR_BUFFER_BIT);
    // glReadPixels cannot read multisampled storage directly, so the green value, channel 1, shows
    // that the samples were resolved first.
    EXPECT_EQ(255, fb.ReadPixels(8, 8, 1, 1)[1]);
}

TEST(GLESLayer, DrawingIntoFramebufferZeroIsCaughtInTheTestMode)
{
    REQUIRE_GL_CONTEXT();
    gles::ShellFramebuffer fb;
    ASSERT_TRUE(fb.Create(8, 8, gles::ShellFramebuffer::kRGBA8, 1));
    gles::GLCallDecorator decorator;
    decorator.ForbidDrawingIntoFramebuffer0(true);
    gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, fb.GetFramebuffer());
    gles::gGL->glClear(GL_COLOR_BUFFER_BIT);
    fb.Present(); // the blit into framebuffer 0 is the shell's present, not a draw
    EXPECT_TRUE(decorator.GetErrors().empty());
    gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A clear counts as drawing, so this adds exactly one error, which carries the call's name.
    gles::gGL->glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(1u, decorator.GetErrors().size());
    EXPECT_EQ("glClear drew into framebuffer 0", decorator.GetErrors()[0]);
}

TEST(GLESLayer, TheDecoratorFakesAnswersAndHidesExtensions)
{
    REQUIRE_GL_CONTEXT();
    gles::GLCallDecorator decorator;
    decorator.FakeString(GL_RENDERER, "PowerVR SGX 543");
    decorator.FakeInteger(GL_MAX_VERTEX_ATTRIBS, 7);
    // Hiding works on two levels: the name leaves the GL_EXTENSIONS string and the listed entry
    // points resolve to null, so neither way of probing finds the extension.
    decorator.HideExtension("GL_KHR_debug", {"glDebugMessageControlKHR", "glDebugMessageCallbackKHR"});
    EXPECT_STREQ("PowerVR SGX 543", reinterpret_cast<const char*>(gles::gGL->glGetString(GL_RENDERER)));
    GLint attribs = 0;
    gles::gGL->glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &attribs);
    EXPECT_EQ(7, attribs);
    const char* extensions = reinterpret_cast<const char*>(gles::gGL->glGetString(GL_EXTENSIONS));
    EXPECT_EQ(nullptr, std::strstr(extensions, "GL_KHR_debug"));
    EXPECT_EQ(nullptr, gles::GetGLExtProcAddress("glDebugMessageControlKHR"));
    // A GL error is caught right after the call that made it.
    gles::gGL->glEnable(0xFFFF);
    ASSERT_EQ(1u, decorator.GetErrors().size());
    EXPECT_NE(std::string::npos, decorator.GetErrors()[0].find("after glEnable"));
    // glGetError clears what it returns. The decorator has already fetched the error, so none is
    // left for the caller.
    EXPECT_EQ(GL_NO_ERROR, gles::gGL->glGetError());
}

TEST(GLESLayer, TheWindowPathOpensAWindowWhenADisplayExists)
{
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        GTEST_SKIP() << "no display";
    // The window path can replace this pointer, so the old one is kept and put back on both ways
    // out, the failed one included.
    gles::GLFunctions* previous = gles::gGL;
    gles::SDLWindowHost window;
    const bool created = window.Create("velto", 64, 64, 3);
    if (!created)
    {
        gles::gGL = previous;
        GTEST_SKIP() << window.GetLastError();
    }
    gles::gGL->glClearColor(0, 0, 1, 1);
    gles::gGL->glClear(GL_COLOR_BUFFER_BIT);
    window.SwapBuffers();
    window.Destroy();
    gles::gGL = previous;
}
} // namespace
