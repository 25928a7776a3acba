// --draw-shots-only's gate over a table of recording stand-ins: while shut it drops what fills the screen's
// framebuffers and nothing else, open it passes everything, and a read of the screen while shut is an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Support/LogCapture.h"
#include "Tools/Player/ScreenDrawGate.h"

namespace
{
std::vector<std::string> g_Calls;

void GL_APIENTRY BindFramebuffer(GLenum, GLuint framebuffer)
{
    g_Calls.push_back("bind " + std::to_string(framebuffer));
}
void GL_APIENTRY Clear(GLbitfield)
{
    g_Calls.push_back("clear");
}
void GL_APIENTRY DrawArrays(GLenum, GLint, GLsizei)
{
    g_Calls.push_back("arrays");
}
void GL_APIENTRY DrawElements(GLenum, GLsizei, GLenum, const void*)
{
    g_Calls.push_back("elements");
}
void GL_APIENTRY BlitFramebuffer(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum)
{
    g_Calls.push_back("blit");
}
void GL_APIENTRY ReadPixels(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)
{
    g_Calls.push_back("read");
}
void GL_APIENTRY CopyTexSubImage2D(GLenum, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei)
{
    g_Calls.push_back("copy");
}

class ScreenDrawGateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_Calls.clear();
        gl.glBindFramebuffer = &BindFramebuffer;
        gl.glClear = &Clear;
        gl.glDrawArrays = &DrawArrays;
        gl.glDrawElements = &DrawElements;
        gl.glBlitFramebuffer = &BlitFramebuffer;
        gl.glReadPixels = &ReadPixels;
        gl.glCopyTexSubImage2D = &CopyTexSubImage2D;
        screengate::Install(gl);
        // The screen: a system buffer 1 and a multisampled one 3; render textures have others.
        screengate::SetScreenFramebuffers(1, 0, 3);
    }
    void TearDown() override { screengate::SetOpen(true); }

    // Clears, draws both ways and resolves into whatever is bound.
    void Fill()
    {
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        gl.glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        gl.glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    gles::GLFunctions gl;
};

TEST_F(ScreenDrawGateTest, ShutDropsOnlyWhatFillsTheScreen)
{
    screengate::SetOpen(false);
    const std::vector<std::string> filled = {"clear", "arrays", "elements", "blit"};
    for (GLuint screen : {0u, 1u, 3u})
    {
        g_Calls.clear();
        gl.glBindFramebuffer(GL_FRAMEBUFFER, screen);
        Fill();
        EXPECT_EQ(g_Calls, std::vector<std::string>{"bind " + std::to_string(screen)}) << "framebuffer " << screen;
    }
    // A render texture's framebuffer is drawn as ever, and so is one bound for drawing alone.
    for (GLenum target : {GLenum(GL_FRAMEBUFFER), GLenum(GL_DRAW_FRAMEBUFFER)})
    {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 1);
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 7);
        gl.glBindFramebuffer(target, 7);
        g_Calls.clear();
        Fill();
        EXPECT_EQ(g_Calls, filled);
    }
    EXPECT_EQ(screengate::GetDroppedCalls(), 12);

    screengate::SetOpen(true);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 1);
    g_Calls.clear();
    Fill();
    EXPECT_EQ(g_Calls, filled);
    EXPECT_EQ(screengate::GetDroppedCalls(), 12);
}

TEST_F(ScreenDrawGateTest, ReadingTheScreenWhileShutIsAnErrorOnce)
{
    LogCapture log;
    // Open, and shut from a render texture: reads are fine.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 1);
    gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    screengate::SetOpen(false);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 7);
    gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1);
    EXPECT_FALSE(log.Contains("--draw-shots-only")) << log.All();

    // The screen read back into a render texture: a blit, and the reads (still passed on).
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 3);
    g_Calls.clear();
    gl.glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl.glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(g_Calls, (std::vector<std::string>{"blit", "read", "copy"}));
    EXPECT_EQ(log.CountContaining("did not draw"), 1u) << log.All();
    bool error = false;
    for (const LogCapture::Entry& entry : log.Entries())
        error = error || (entry.type == LogType_Error && entry.text.find("did not draw") != std::string::npos);
    EXPECT_TRUE(error) << log.All();
}
} // namespace
