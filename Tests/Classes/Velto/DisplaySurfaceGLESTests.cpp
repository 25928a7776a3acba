// The display surface's OpenGL ES objects on Mesa (headless): which objects each change creates, where the
// engine renders, complete frame buffers, and the multisample resolve at present.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "Classes/Velto/DisplaySurfaceGLES.h"
#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"

namespace
{
struct GenCounts
{
    int framebuffers = 0, renderbuffers = 0, textures = 0;
    bool operator==(const GenCounts&) const = default;
};
GenCounts s_Gens;
gles::GLFunctions s_Real;

void GL_APIENTRY CountFramebuffers(GLsizei n, GLuint* names)
{
    s_Gens.framebuffers += n;
    s_Real.glGenFramebuffers(n, names);
}
void GL_APIENTRY CountRenderbuffers(GLsizei n, GLuint* names)
{
    s_Gens.renderbuffers += n;
    s_Real.glGenRenderbuffers(n, names);
}
void GL_APIENTRY CountTextures(GLsizei n, GLuint* names)
{
    s_Gens.textures += n;
    s_Real.glGenTextures(n, names);
}

class DisplaySurfaceGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creating the context installs its table: what was there before comes back at the end.
        m_Previous = gles::gGL;
        const char* override = std::getenv("MESA_GLES_VERSION_OVERRIDE");
        if ((override != nullptr && override[0] == '2') || !m_Host.Create(3, 16, 16) ||
            !gles::HasES3Functions(m_Host.GetFunctions()))
        {
            gles::gGL = m_Previous;
            GTEST_SKIP() << "no OpenGL ES 3 context";
        }
        s_Real = m_Host.GetFunctions();
        m_Counting = s_Real;
        m_Counting.glGenFramebuffers = &CountFramebuffers;
        m_Counting.glGenRenderbuffers = &CountRenderbuffers;
        m_Counting.glGenTextures = &CountTextures;
        gles::gGL = &m_Counting;
    }
    void TearDown() override
    {
        if (gles::gGL == &m_Counting)
        {
            DestroySurfaceGLES(m_Surface);
            gles::gGL = m_Previous;
        }
    }

    GenCounts Apply(const RenderingSurfaceParams& params, float w, float h)
    {
        s_Gens = GenCounts();
        RecreateSurfaceGLES(m_Surface, params, w, h, m_Caps);
        EXPECT_EQ(GLenum(GL_NO_ERROR), s_Real.glGetError());
        s_Real.glBindFramebuffer(GL_FRAMEBUFFER, GetEngineFramebufferGLES(m_Surface));
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), s_Real.glCheckFramebufferStatus(GL_FRAMEBUFFER));
        return s_Gens;
    }

    gles::EGLContextHost m_Host;
    gles::GLFunctions m_Counting;
    gles::GLFunctions* m_Previous = nullptr;
    DisplaySurfaceGLES m_Surface;
    GLESCapabilities m_Caps;
};
} // namespace

TEST_F(DisplaySurfaceGLESTest, EachChangeMakesOnlyTheObjectsItConcerns)
{
    RenderingSurfaceParams params;
    // The system size without samples: the system buffer and its depth, nothing between.
    EXPECT_EQ((GenCounts{1, 2, 0}), Apply(params, 64, 96));
    EXPECT_EQ(m_Surface.systemFB, GetEngineFramebufferGLES(m_Surface));
    EXPECT_EQ(0u, m_Surface.targetFB);
    EXPECT_EQ(GLenum(GL_RGBA8), m_Surface.colorFormat);
    EXPECT_EQ(GLenum(GL_DEPTH24_STENCIL8), m_Surface.depthFormat);

    // Only the depth wish: a new depth buffer alone.
    params.use24bitDepth = false;
    EXPECT_EQ((GenCounts{0, 1, 0}), Apply(params, 64, 96));
    EXPECT_EQ(GLenum(GL_DEPTH_COMPONENT16), m_Surface.depthFormat);

    // Samples 0 to 4: the multisample buffer and its depth; the system buffer stays.
    const GLuint system = m_Surface.systemFB;
    params.msaaSamples = 4;
    EXPECT_EQ((GenCounts{1, 2, 0}), Apply(params, 64, 96));
    EXPECT_EQ(system, m_Surface.systemFB);
    EXPECT_EQ(m_Surface.msaaFB, GetEngineFramebufferGLES(m_Surface));

    // A smaller rendering size: the target texture as well.
    params.renderW = 48;
    params.renderH = 72;
    EXPECT_EQ((GenCounts{2, 2, 1}), Apply(params, 64, 96));
    EXPECT_NE(0u, m_Surface.targetRT);

    // A rotation swapping the sizes rebuilds everything.
    params.renderW = params.renderH = 0;
    EXPECT_EQ((GenCounts{2, 3, 0}), Apply(params, 96, 64));
    EXPECT_EQ(0u, m_Surface.targetFB);
}

TEST_F(DisplaySurfaceGLESTest, WithoutMultisamplingTheSampleCountIsStoredAsZero)
{
    m_Caps.supportsMSAA = false;
    RenderingSurfaceParams params;
    params.msaaSamples = 4;
    Apply(params, 64, 96);
    EXPECT_EQ(0, m_Surface.shape.msaaSamples);
    EXPECT_EQ(0u, m_Surface.msaaFB);
    EXPECT_EQ(m_Surface.systemFB, GetEngineFramebufferGLES(m_Surface));
}

TEST_F(DisplaySurfaceGLESTest, PresentResolvesTheSamplesIntoTheSystemBuffer)
{
    RenderingSurfaceParams params;
    params.msaaSamples = 4;
    Apply(params, 32, 32);
    s_Real.glBindFramebuffer(GL_FRAMEBUFFER, GetEngineFramebufferGLES(m_Surface));
    s_Real.glViewport(0, 0, 32, 32);
    s_Real.glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    s_Real.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    PreparePresentGLES(m_Surface, m_Caps);
    s_Real.glBindFramebuffer(GL_FRAMEBUFFER, m_Surface.systemFB);
    unsigned char pixel[4] = {};
    s_Real.glReadPixels(16, 16, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(255, pixel[0]);
    EXPECT_NEAR(128, pixel[1], 1);
    EXPECT_EQ(0, pixel[2]);
    EXPECT_EQ(GLenum(GL_NO_ERROR), s_Real.glGetError());
}

TEST_F(DisplaySurfaceGLESTest, TargetResolutionThreeOnAnIPhone4RendersSmallerWithOneBlitPerPresent)
{
    RenderingSurfaceParams params;
    QueryTargetResolution(3, kTargetResolutionGenerationiPhone4, 640, 960, &params.renderW, &params.renderH);
    Apply(params, 640, 960);
    EXPECT_EQ(384u, m_Surface.shape.targetW);
    EXPECT_EQ(576u, m_Surface.shape.targetH);
    EXPECT_EQ(m_Surface.targetFB, GetEngineFramebufferGLES(m_Surface));
    std::vector<std::vector<int>> blits;
    PresentHooksGLES blit;
    blit.blitToSystem = [&](GLuint texture, int tw, int th, int sw, int sh) {
        blits.push_back({int(texture == m_Surface.targetRT), tw, th, sw, sh});
    };
    for (int frame = 0; frame < 3; ++frame)
        PreparePresentGLES(m_Surface, m_Caps, blit);
    EXPECT_EQ(3u, blits.size());
    EXPECT_EQ((std::vector<int>{1, 384, 576, 640, 960}), blits.front());

    // At the system size nothing is blitted.
    blits.clear();
    Apply(RenderingSurfaceParams(), 640, 960);
    PreparePresentGLES(m_Surface, m_Caps, blit);
    EXPECT_TRUE(blits.empty());
}

TEST_F(DisplaySurfaceGLESTest, OnlyASurfaceThatAllowsCaptureServesOneFromTheRenderedBuffer)
{
    RenderingSurfaceParams params;
    params.renderW = 24;
    params.renderH = 36;
    Apply(params, 32, 48);
    bool requested = true;
    std::vector<GLint> boundAtCapture;
    PresentHooksGLES hooks;
    hooks.isCaptureRequested = [&] { return requested; };
    hooks.capture = [&] {
        GLint bound = 0;
        s_Real.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        boundAtCapture.push_back(bound);
        requested = false;
    };
    PreparePresentGLES(m_Surface, m_Caps, hooks);
    EXPECT_TRUE(boundAtCapture.empty());
    EXPECT_TRUE(requested);
    m_Surface.allowScreenshot = true;
    PreparePresentGLES(m_Surface, m_Caps, hooks);
    EXPECT_EQ((std::vector<GLint>{GLint(m_Surface.targetFB)}), boundAtCapture);
    PreparePresentGLES(m_Surface, m_Caps, hooks);
    EXPECT_EQ(1u, boundAtCapture.size());
}
