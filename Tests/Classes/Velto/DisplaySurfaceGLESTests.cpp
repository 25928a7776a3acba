// The display surface's OpenGL ES objects on Mesa (headless): which objects each change creates, where the
// engine renders, complete frame buffers, and the multisample resolve at present.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/Velto/DisplaySurfaceGLES.h"
#include "Platform/GLES/EGLContextHost.h"
#include "Platform/GLES/GLFunctions.h"
#include "Tests/Classes/ES3TestContext.h"

namespace
{
struct GenCounts
{
    int framebuffers = 0, renderbuffers = 0, textures = 0;
    bool operator==(const GenCounts&) const = default;
};
GenCounts s_Gens;
gles::GLFunctions s_Real;
// The context current at each frame-buffer generation.
std::vector<void*> s_ContextsAtGen;

void GL_APIENTRY CountFramebuffers(GLsizei n, GLuint* names)
{
    s_Gens.framebuffers += n;
    s_ContextsAtGen.push_back(gles::EGLContextHost::GetCurrentContext());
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

// The engine's side, recorded: each wrapper is a record of the description it last got.
struct WrapperRecord
{
    bool color = false;
    SurfaceBufferDesc desc;
    unsigned framebuffer = 0;
};

class RecordingSurfaceEngine : public ISurfaceEngine
{
public:
    void* CreateUpdateColorSurfaceGLES(int, void* previous, const SurfaceBufferDesc& desc) override
    {
        return Update(previous, true, desc);
    }
    void* CreateUpdateDepthSurfaceGLES(int, void* previous, const SurfaceBufferDesc& desc) override
    {
        return Update(previous, false, desc);
    }
    void DestroyColorSurfaceGLES(int, void* surface) override { Destroy(surface); }
    void DestroyDepthSurfaceGLES(int, void* surface) override { Destroy(surface); }
    void RegisterFBO(int, void* color, void* depth, unsigned framebuffer) override
    {
        for (void* s : {color, depth})
            static_cast<WrapperRecord*>(s)->framebuffer = framebuffer;
        log.push_back("register");
    }
    void SetDefaultFBO(int, void* color, void* depth) override
    {
        defaultColor = color;
        defaultDepth = depth;
        log.push_back("default");
    }
    void BlitToSystemFB(unsigned texture, unsigned w, unsigned h, unsigned sw, unsigned sh) override
    {
        GLint bound = 0;
        s_Real.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        blits.push_back({int(texture), int(w), int(h), int(sw), int(sh), bound});
        log.push_back("blit");
    }
    bool IsCaptureScreenshotRequested() override { return captureRequested; }
    void CaptureScreenshot() override
    {
        GLint bound = 0;
        s_Real.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        boundAtCapture.push_back(bound);
        captureRequested = false;
    }

    static const WrapperRecord& Of(void* wrapper) { return *static_cast<WrapperRecord*>(wrapper); }

    std::vector<std::unique_ptr<WrapperRecord>> live;
    std::vector<std::string> log;
    std::vector<std::vector<int>> blits;
    std::vector<GLint> boundAtCapture;
    void* defaultColor = nullptr;
    void* defaultDepth = nullptr;
    int made = 0;
    bool captureRequested = false;

private:
    void* Update(void* previous, bool color, const SurfaceBufferDesc& desc)
    {
        WrapperRecord* record = static_cast<WrapperRecord*>(previous);
        if (record == nullptr)
        {
            live.push_back(std::make_unique<WrapperRecord>());
            record = live.back().get();
            ++made;
        }
        record->color = color;
        record->desc = desc;
        log.push_back(color ? "color" : "depth");
        return record;
    }
    void Destroy(void* surface)
    {
        if (surface == nullptr)
            return;
        std::erase_if(live, [surface](const auto& r) { return r.get() == surface; });
        log.push_back("destroy");
    }
};

class DisplaySurfaceGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creating the context installs its table: what was there before comes back at the end.
        m_Previous = gles::gGL;
        if (!CreateES3TestContext(m_Host, m_Previous))
            GTEST_SKIP() << "no OpenGL ES 3 context";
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
            DestroySurfaceGLES(m_Surface, m_Engine);
            gles::gGL = m_Previous;
        }
    }

    GenCounts Apply(const RenderingSurfaceParams& params, float w, float h)
    {
        s_Gens = GenCounts();
        RecreateSurfaceGLES(m_Surface, params, w, h, m_Caps, m_Engine);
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
    RecordingSurfaceEngine m_Engine;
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

// A new surface owns no buffer yet: building it deletes nothing of the context's, such as a renderbuffer
// another part of the program made under the first name.
TEST_F(DisplaySurfaceGLESTest, ANewSurfaceLeavesTheContextsOtherBuffersAlone)
{
    const auto isRenderbuffer = reinterpret_cast<GLboolean (*)(GLuint)>(gles::EGLProcAddress("glIsRenderbuffer"));
    ASSERT_NE(nullptr, isRenderbuffer);
    s_Real.glBindRenderbuffer(GL_RENDERBUFFER, 1);
    s_Real.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    s_Real.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    ASSERT_TRUE(isRenderbuffer(1));
    RenderingSurfaceParams params;
    Apply(params, 64, 96);
    EXPECT_TRUE(isRenderbuffer(1));
    GLuint other = 1;
    s_Real.glDeleteRenderbuffers(1, &other);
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
    for (int frame = 0; frame < 3; ++frame)
        PreparePresentGLES(m_Surface, m_Caps, m_Engine);
    ASSERT_EQ(3u, m_Engine.blits.size());
    // The target texture onto the system buffer, bound through the system wrappers.
    EXPECT_EQ((std::vector<int>{int(m_Surface.targetRT), 384, 576, 640, 960, int(m_Surface.systemFB)}),
              m_Engine.blits.front());
    EXPECT_EQ(m_Surface.systemColorBuffer, m_Engine.defaultColor);

    // At the system size nothing is blitted.
    m_Engine.blits.clear();
    Apply(RenderingSurfaceParams(), 640, 960);
    PreparePresentGLES(m_Surface, m_Caps, m_Engine);
    EXPECT_TRUE(m_Engine.blits.empty());
}

TEST_F(DisplaySurfaceGLESTest, OnlyASurfaceThatAllowsCaptureServesOneFromTheRenderedBuffer)
{
    RenderingSurfaceParams params;
    params.renderW = 24;
    params.renderH = 36;
    Apply(params, 32, 48);
    m_Engine.captureRequested = true;
    PreparePresentGLES(m_Surface, m_Caps, m_Engine);
    EXPECT_TRUE(m_Engine.boundAtCapture.empty());
    EXPECT_TRUE(m_Engine.captureRequested);
    m_Surface.allowScreenshot = true;
    PreparePresentGLES(m_Surface, m_Caps, m_Engine);
    EXPECT_EQ((std::vector<GLint>{GLint(m_Surface.targetFB)}), m_Engine.boundAtCapture);
    PreparePresentGLES(m_Surface, m_Caps, m_Engine);
    EXPECT_EQ(1u, m_Engine.boundAtCapture.size());
}

TEST_F(DisplaySurfaceGLESTest, TheEngineWrapsTheBufferItRendersIntoAndTheSystemBufferOnlyWhenThatIsAnother)
{
    RenderingSurfaceParams params;
    Apply(params, 64, 96);
    // Straight into the system buffer: one pair over its render buffers, registered with systemFB.
    ASSERT_NE(nullptr, m_Surface.veltoColorBuffer);
    const WrapperRecord& color = RecordingSurfaceEngine::Of(m_Surface.veltoColorBuffer);
    const WrapperRecord& depth = RecordingSurfaceEngine::Of(m_Surface.veltoDepthBuffer);
    EXPECT_EQ(m_Surface.systemColorRB, color.desc.glRenderBuffer);
    EXPECT_EQ(0u, color.desc.glTexture);
    EXPECT_EQ(int(GL_RGBA8), color.desc.format);
    EXPECT_EQ(m_Surface.depthRB, depth.desc.glRenderBuffer);
    EXPECT_EQ(int(GL_DEPTH24_STENCIL8), depth.desc.format);
    EXPECT_EQ(m_Surface.systemFB, color.framebuffer);
    EXPECT_EQ(nullptr, m_Surface.systemColorBuffer);
    EXPECT_EQ(nullptr, m_Surface.systemDepthBuffer);
    EXPECT_EQ(2, m_Engine.made);

    // The depth wish alone touches no wrapper.
    m_Engine.log.clear();
    params.use24bitDepth = false;
    Apply(params, 64, 96);
    EXPECT_TRUE(m_Engine.log.empty());

    // Four samples: the same pair now wraps the multisample buffer; the system buffer gets its own pair
    // at the system size with one sample and no depth.
    params.msaaSamples = 4;
    Apply(params, 64, 96);
    EXPECT_EQ(m_Surface.msaaColorRB, color.desc.glRenderBuffer);
    EXPECT_EQ(4, color.desc.samples);
    EXPECT_EQ(m_Surface.msaaFB, color.framebuffer);
    ASSERT_NE(nullptr, m_Surface.systemColorBuffer);
    const WrapperRecord& systemColor = RecordingSurfaceEngine::Of(m_Surface.systemColorBuffer);
    const WrapperRecord& systemDepth = RecordingSurfaceEngine::Of(m_Surface.systemDepthBuffer);
    EXPECT_EQ(m_Surface.systemColorRB, systemColor.desc.glRenderBuffer);
    EXPECT_EQ(1, systemColor.desc.samples);
    EXPECT_EQ((std::vector<unsigned>{64, 96}), (std::vector<unsigned>{systemColor.desc.width, systemColor.desc.height}));
    EXPECT_EQ(0u, systemDepth.desc.glRenderBuffer);
    EXPECT_EQ(m_Surface.systemFB, systemColor.framebuffer);
    EXPECT_EQ(4, m_Engine.made);

    // A smaller size without samples: the colour wrapper is the target texture.
    params.msaaSamples = 0;
    params.renderW = 32;
    params.renderH = 48;
    Apply(params, 64, 96);
    EXPECT_EQ(m_Surface.targetRT, color.desc.glTexture);
    EXPECT_EQ(0u, color.desc.glRenderBuffer);
    EXPECT_EQ(m_Surface.targetFB, color.framebuffer);
    EXPECT_EQ(4, m_Engine.made);

    // Back at the system size the system pair goes.
    params.renderW = params.renderH = 0;
    Apply(params, 64, 96);
    EXPECT_EQ(nullptr, m_Surface.systemColorBuffer);
    EXPECT_EQ(2u, m_Engine.live.size());

    // The frame's default target is the engine's pair; destruction removes every wrapper.
    PrepareFrameRenderingGLES(m_Surface, m_Engine);
    EXPECT_EQ(m_Surface.veltoColorBuffer, m_Engine.defaultColor);
    DestroySurfaceGLES(m_Surface, m_Engine);
    EXPECT_TRUE(m_Engine.live.empty());
    EXPECT_EQ(nullptr, m_Surface.veltoColorBuffer);
}

TEST_F(DisplaySurfaceGLESTest, EachDisplayBuildsWithItsOwnSharedContextAndTheCurrentOneComesBack)
{
    EGLContexts contexts(m_Host);
    void* main = m_Host.GetMainContext();
    void* external = contexts.CreateContext();
    ASSERT_NE(nullptr, external);
    DisplaySurfaceGLES other;
    other.contexts = &contexts;
    other.context = external;
    s_ContextsAtGen.clear();
    RenderingSurfaceParams params;
    params.renderW = 16;
    params.renderH = 24;
    RecreateSurfaceGLES(other, params, 32, 48, m_Caps, m_Engine);
    // Every frame buffer of the display was made in its context; the engine's context is current again.
    EXPECT_EQ((std::vector<void*>{external, external}), s_ContextsAtGen);
    EXPECT_EQ(main, gles::EGLContextHost::GetCurrentContext());
    // Frame buffers belong to the context that made them: complete there.
    {
        EAGLContextSetCurrentAutoRestore scope(&contexts, external);
        s_Real.glBindFramebuffer(GL_FRAMEBUFFER, other.targetFB);
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), s_Real.glCheckFramebufferStatus(GL_FRAMEBUFFER));
        EXPECT_EQ(external, gles::EGLContextHost::GetCurrentContext());
    }
    EXPECT_EQ(main, gles::EGLContextHost::GetCurrentContext());
    // The shared texture is usable from the engine's context.
    GLuint probe = 0;
    s_Real.glGenFramebuffers(1, &probe);
    s_Real.glBindFramebuffer(GL_FRAMEBUFFER, probe);
    s_Real.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, other.targetRT, 0);
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), s_Real.glCheckFramebufferStatus(GL_FRAMEBUFFER));
    s_Real.glDeleteFramebuffers(1, &probe);
    PreparePresentGLES(other, m_Caps, m_Engine);
    EXPECT_EQ(main, gles::EGLContextHost::GetCurrentContext());
    DestroySurfaceGLES(other, m_Engine);
    EXPECT_EQ(main, gles::EGLContextHost::GetCurrentContext());
    contexts.DestroyContext(external);
}

// Mesa's OpenGL ES 2.0 has no Apple multisample extension: the surface stores no samples there.
TEST(DisplaySurfaceGLES2, WithoutTheMultisampleExtensionNoSamplesAreStored)
{
    gles::GLFunctions* previous = gles::gGL;
    gles::EGLContextHost host;
    if (!host.Create(2, 16, 16))
    {
        gles::gGL = previous;
        GTEST_SKIP() << "no OpenGL ES 2 context";
    }
    const GLESCapabilities caps = QueryGLESCapabilities(kVeltoAPIOpenGLES2);
    EXPECT_FALSE(caps.supportsMSAA);
    EXPECT_TRUE(QueryGLESCapabilities(kVeltoAPIOpenGLES3).supportsMSAA);
    DisplaySurfaceGLES surface;
    surface.api = kVeltoAPIOpenGLES2;
    RenderingSurfaceParams params;
    params.msaaSamples = 4;
    RecreateSurfaceGLES(surface, params, 32, 48, caps);
    EXPECT_EQ(0, surface.shape.msaaSamples);
    EXPECT_EQ(0u, surface.msaaFB);
    EXPECT_EQ(GLenum(GL_NO_ERROR), host.GetFunctions().glGetError());
    DestroySurfaceGLES(surface);
    host.Destroy();
    gles::gGL = previous;
}
