// Render surfaces on OpenGL ES 2.0: lazy switches, destroying the active target, renderbuffer-only
// surfaces, cube faces and discards; then pixels: the device made through InitializeGfxDevice on the
// shell's context, clears of the back buffer (framebuffer 0, or the shell's framebuffer registered
// through the entry points) and of render textures, grabs and automatic mipmaps, read back and compared.
#include <gtest/gtest.h>

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <GLES2/gl2ext.h>

#include <string>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Platform/GLES/ShellFramebuffer.h"
#include "PlatformDependent/iPhonePlayer/ContextGLES.h"
#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles/ContextServicesGLES.h"
#include "Runtime/GfxDevice/opengles20/ExtFuncGLES2.h"
#include "Runtime/GfxDevice/opengles20/RenderSurfacesGLES2.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Drives the device's render surfaces and checks them in two ways: by the GL calls they cause and
// by the pixels read back. A target change is only noted when asked for; the next clear, or
// BeforePluginRender, makes or binds its framebuffer, so the tests place one of these before they
// query GL or count calls. The decorator's log counts calls, and plain functions put into
// gExtFuncGLES2 record extension calls in file-level variables, which the tests empty before
// counting. Capabilities in gGraphicsCaps are overwritten to choose the path taken. Surfaces are
// released by the test that made them, mostly after switching back to the back buffer, since
// destroying the active target is a case of its own.
const float kBlue[4] = {0.25f, 0.5f, 0.75f, 1.0f};
// The colour above in 8 bits: 0.25 * 255 = 63.75 gives 64 and 0.75 * 255 = 191.25 gives 191. 0.5 *
// 255 = 127.5 lies between two values, which is why PixelNear lets a channel be off by one.
const int kBlueBytes[4] = {64, 128, 191, 255};
const float kRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
const int kRedBytes[4] = {255, 0, 0, 255};
const float kGreen[4] = {0.0f, 1.0f, 0.0f, 1.0f};
const int kGreenBytes[4] = {0, 255, 0, 255};

::testing::AssertionResult PixelNear(const std::vector<uint8_t>& pixels, int width, int x, int y, const int rgba[4])
{
    // Rows are packed without gaps, so the width given must be that of the picture captured; x and
    // y are not checked against it.
    const uint8_t* p = &pixels[(size_t(y) * width + x) * 4];
    for (int c = 0; c < 4; ++c)
        if (std::abs(int(p[c]) - rgba[c]) > 1)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << int(p[0]) << " "
                                                 << int(p[1]) << " " << int(p[2]) << " " << int(p[3]);
    return ::testing::AssertionSuccess();
}

// The shell's records of its framebuffer's colour and depth, with the framebuffer registered for them.
void RegisterShellSurfaces(GLuint framebuffer, unsigned width, unsigned height, VeltoRenderSurface*& color,
                           VeltoRenderSurface*& depth)
{
    // One description serves colour and depth, so the two agree in size and samples. The null
    // passed below asks for new records; a later call may pass the record back to update it.
    // Registering ties the framebuffer to the pair but does not make it the back buffer: that
    // takes VeltoSetDefaultFBO. The caller destroys both records.
    const VeltoRenderBufferDesc desc = {width, height, 1, 0, 0, 0};
    color = VeltoCreateUpdateExternalColorSurfaceGLES(2, nullptr, &desc);
    depth = VeltoCreateUpdateExternalDepthSurfaceGLES(2, nullptr, &desc);
    VeltoRegisterFBO(2, color, depth, framebuffer);
}

// Base of most tests here: a device on framebuffer 0, with handles to its back buffer and helpers
// that make, select and read targets. Targets from MakeTarget belong to the test, which destroys
// them.
class GLES20SurfacesTest : public GLES20Test
{
protected:
    void SetUp() override
    {
        GLES20Test::SetUp();
        if (m_Context == nullptr)
            return;
        CreateDevice();
        // These can only be taken once the device exists, because the back buffer's surfaces are
        // asked of it.
        m_Back = RenderSurfaceHandle(m_Device->GetBackBufferColorSurface());
        m_BackDepth = RenderSurfaceHandle(m_Device->GetBackBufferDepthSurface());
    }

    // A colour target of format 0 with one sample, backed by a new texture. It has no depth
    // surface; tests that need one make it themselves.
    RenderSurfaceHandle MakeTarget(int size, TextureDimension dim = kTexDim2D, unsigned flags = 0)
    {
        return m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), size, size, 1, 0, dim, 0, flags);
    }
    // Selects a target without binding it. The back buffer goes with its own depth, other targets
    // with none. The size only sets the viewport and is not taken from the surface, so the caller
    // must pass the right one; the handle is a copy because its address is handed on.
    void Target(RenderSurfaceHandle color, int size, int mip = 0, int face = kCubeFaceUnknown)
    {
        m_Device->SetRenderTargets(1, &color, color == m_Back ? m_BackDepth : RenderSurfaceHandle(), mip,
                                   CubemapFace(face));
        m_Device->SetViewport(0, 0, size, size);
    }
    // Reads a square from the lower-left corner of the target in use. A failed read is reported
    // but does not stop the test, and the pixels are then all zero or whatever was written, so the
    // comparison after it may fail as well.
    std::vector<uint8_t> Capture(int size)
    {
        std::vector<uint8_t> pixels(size_t(size) * size * 4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, size, size, pixels.data()));
        return pixels;
    }

    RenderSurfaceHandle m_Back;
    RenderSurfaceHandle m_BackDepth;
};

TEST_F(GLES20SurfacesTest, SwitchesAreCountedOnceAndBindNothingUntilTheFirstDraw)
{
    // The function behind the device call is used directly here because it tells whether the
    // target changed: true the first time, false when the same target is asked for again, which
    // must not be counted either.
    RenderSurfaceHandle target = MakeTarget(16);
    ASSERT_TRUE(target.IsValid());
    const int before = m_Device->GetFrameStats().GetDrawStats().renderTargetChanges;
    EXPECT_TRUE(SetRenderTargetGLES2(1, &target, RenderSurfaceHandle(), 0, kCubeFaceUnknown));
    EXPECT_FALSE(SetRenderTargetGLES2(1, &target, RenderSurfaceHandle(), 0, kCubeFaceUnknown));
    EXPECT_EQ(before + 1, m_Device->GetFrameStats().GetDrawStats().renderTargetChanges);
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0); // makes the target's framebuffer
    EXPECT_TRUE(PixelNear(Capture(16), 16, 8, 8, kRedBytes));

    // From here the log holds only what the four switches cause. Each of them is a real change, so
    // the count goes from before + 1 to before + 5, yet none may bind a framebuffer.
    m_Decorator->ClearLog();
    Target(m_Back, 64);
    Target(target, 16);
    Target(m_Back, 64);
    Target(target, 16);
    EXPECT_EQ(before + 5, m_Device->GetFrameStats().GetDrawStats().renderTargetChanges);
    EXPECT_EQ(0, m_Decorator->CountCalls("glBindFramebuffer"));
    // The first clear does the one bind that the four switches left pending; the second finds its
    // target bound already and adds none.
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    EXPECT_EQ(1, m_Decorator->CountCalls("glBindFramebuffer"));
    EXPECT_NE(0, GetInteger(GL_FRAMEBUFFER_BINDING));
    Target(m_Back, 64);
    m_Device->DestroyRenderSurface(target);
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20SurfacesTest, DestroyingTheActiveTargetWarnsAndBindsTheBackBuffer)
{
    RenderSurfaceHandle target = MakeTarget(16);
    Target(target, 16);
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    // Makes sure that the target's framebuffer really is bound, or finding 0 bound after the
    // destruction would prove nothing.
    ASSERT_NE(0, GetInteger(GL_FRAMEBUFFER_BINDING));
    LogCapture log;
    // The handle is reset by the call, the warning is logged once, and framebuffer 0 is bound at
    // once rather than at the next clear, since the framebuffer that was bound is going away.
    m_Device->DestroyRenderSurface(target);
    EXPECT_FALSE(target.IsValid());
    EXPECT_EQ(1u, log.CountContaining(
                      "RenderTexture warning: Destroying active render texture. Switching to main context."));
    EXPECT_EQ(0, GetInteger(GL_FRAMEBUFFER_BINDING));
    EXPECT_EQ(m_Back, m_Device->GetActiveRenderColorSurface(0));
    // Back buffers are never destroyed.
    RenderSurfaceHandle back = m_Back;
    // A copy is passed because destroying a surface can reset the handle given, as it did to
    // target above, and m_Back is still needed for the comparison.
    m_Device->DestroyRenderSurface(back);
    EXPECT_EQ(m_Back.object, m_Device->GetBackBufferColorSurface());
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20SurfacesTest, TexturelessColourSurfacesAreRenderbuffers)
{
    // Render texture format on the left, the storage GL must report for it on the right.
    const struct
    {
        int format;
        GLint internal;
    } cases[] = {{0, GL_RGBA8_OES}, {4, GL_RGB565}};
    for (const auto& c : cases)
    {
        // A default TextureID means that there is no texture to render into, so the surface has to
        // bring storage of its own.
        RenderSurfaceHandle rs = m_Device->CreateRenderColorSurface(TextureID(), 8, 8, 1, 0, kTexDim2D, c.format, 0);
        ASSERT_TRUE(rs.IsValid()) << c.format;
        const GLuint buffer = static_cast<RenderSurfaceGLES2*>(rs.object)->renderBuffer;
        ASSERT_NE(0u, buffer) << c.format;
        // GL answers questions about the renderbuffer that is bound, not about one named in the
        // call, so it is bound first.
        gles::gGL->glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        GLint internal = 0;
        gles::gGL->glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &internal);
        EXPECT_EQ(c.internal, internal) << c.format;
        Target(rs, 8);
        m_Device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
        EXPECT_TRUE(PixelNear(Capture(8), 8, 4, 4, kGreenBytes)) << c.format;
        // The surface is left before it is destroyed, so the warning and the switch for an active
        // target do not come into play.
        Target(m_Back, 64);
        m_Device->DestroyRenderSurface(rs);
    }
    // A format with no renderbuffer format of its own makes a surface without storage, and asks GL for none.
    ASSERT_TRUE(gGraphicsCaps.supportsRenderTextureFormat[5]);
    // The format was checked to be supported, so the surface is not refused on that ground.
    // Clearing the log then lets the two zero counts speak for this creation alone.
    m_Decorator->ClearLog();
    RenderSurfaceHandle bare = m_Device->CreateRenderColorSurface(TextureID(), 8, 8, 1, 0, kTexDim2D, 5, 0);
    ASSERT_TRUE(bare.IsValid());
    EXPECT_EQ(0u, static_cast<RenderSurfaceGLES2*>(bare.object)->renderBuffer);
    EXPECT_EQ(0, m_Decorator->CountCalls("glGenRenderbuffers"));
    EXPECT_EQ(0, m_Decorator->CountCalls("glRenderbufferStorage"));
    m_Device->DestroyRenderSurface(bare);
    // Unusable sizes and formats make no surface, nor does any without render-to-texture.
    const struct
    {
        int width, height, format;
        bool renderToTexture;
    } refused[] = {{0, 8, 0, true},  {8, 0, 0, true},  {-4, 8, 0, true},           {8, 8, 99, true},
                   {8, 8, -1, true}, {8, 8, 0, false}, {8, 8, kRTFormatCount, true}};
    for (const auto& c : refused)
    {
        gGraphicsCaps.hasRenderToTexture = c.renderToTexture;
        EXPECT_FALSE(m_Device->CreateRenderColorSurface(TextureID(), c.width, c.height, 1, 0, kTexDim2D,
                                                        RenderTextureFormat(c.format), 0)
                         .IsValid())
            << c.width << " x " << c.height << " format " << c.format << " render-to-texture " << c.renderToTexture;
    }
    // The rows switch this capability on and off as they go, so it is set again once they are
    // done.
    gGraphicsCaps.hasRenderToTexture = true;
    EXPECT_EQ("", Errors());
}

// The back buffer's colour format is read from the default framebuffer's channel depths: the 16-bit layouts
// have formats of their own, anything else counts as 32-bit colour.
TEST_F(GLES20SurfacesTest, TheBackBufferFormatFollowsTheDefaultFramebuffersChannelBits)
{
    // The first three rows are the 16-bit layouts. The next two each miss a layout by a single
    // channel, 5-6-4-0 against 5-6-5-0 and 4-4-5-4 against 4-4-4-4, and must fall to format 0: all
    // four channels have to match.
    const struct
    {
        GLint r, g, b, a;
        int format;
    } cases[] = {{4, 4, 4, 4, 5}, {5, 5, 5, 1, 6}, {5, 6, 5, 0, 4}, {5, 6, 4, 0, 0}, {4, 4, 5, 4, 0}, {8, 8, 8, 8, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.r << c.g << c.b << c.a);
        // The decorator answers these queries with the numbers given, so one real context can play
        // every layout. They are set before the back buffer is initialised, which happens anew in
        // each round so that the format is worked out again.
        m_Decorator->FakeInteger(GL_RED_BITS, c.r);
        m_Decorator->FakeInteger(GL_GREEN_BITS, c.g);
        m_Decorator->FakeInteger(GL_BLUE_BITS, c.b);
        m_Decorator->FakeInteger(GL_ALPHA_BITS, c.a);
        RenderSurfaceBase* color = nullptr;
        RenderSurfaceBase* depth = nullptr;
        InitBackBufferGLES2(*m_Device, &color, &depth);
        EnsureDefaultFBInitedGLES2();
        // Passing null asks for the format of the back buffer.
        EXPECT_EQ(c.format, GetColorFormatGLES20(nullptr));
    }
    EXPECT_EQ("", Errors());
}

// A single-sampled texture target attaches the mip level asked for, whether or not the device renders to
// multisampled textures.
TEST_F(GLES20SurfacesTest, ASingleSampledTextureTargetAttachesItsMipLevel)
{
    for (const bool msaaToTexture : {false, true})
    {
        gGraphicsCaps.gles.hasMSAARenderToTexture = msaaToTexture;
        // The mipmap flag gives the texture more levels than its first, so that there is a level
        // 1, 8 x 8, to attach.
        RenderSurfaceHandle color =
            m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 16, 16, 1, 0, kTexDim2D, 0,
                                               kSurfaceCreateMipmap);
        ASSERT_TRUE(color.IsValid()) << msaaToTexture;
        Target(color, 16, 1);
        // The query below speaks of the framebuffer that is bound, so the clear has to make and
        // bind it first.
        m_Device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
        // Starts at a value no level can have, so a query that writes nothing cannot pass for a
        // right answer.
        GLint level = -1;
        gles::gGL->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                         GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL, &level);
        EXPECT_EQ(1, level) << msaaToTexture;
        Target(m_Back, 64);
        m_Device->DestroyRenderSurface(color);
    }
    EXPECT_EQ("", Errors());
}

// One recorded call to glFramebufferTexture2DMultisample, without its first argument, the
// framebuffer target.
struct MultisampleAttach
{
    GLenum attachment, target;
    GLuint texture;
    GLint level;
    GLsizei samples;
};
// Kept at file level because the recorder stands in for a plain C function pointer and has no
// object to write to.
std::vector<MultisampleAttach> s_MultisampleAttaches;
// Notes the call and does nothing else: no texture gets attached. The test using it therefore
// looks at the arguments only and does not draw into the target.
void RecordMultisampleAttach(GLenum, GLenum attachment, GLenum target, GLuint texture, GLint level, GLsizei samples)
{
    s_MultisampleAttaches.push_back({attachment, target, texture, level, samples});
}

// Where the driver renders into multisampled textures, a multisampled texture target is attached that way:
// its texture's base level, with its sample count.
TEST_F(GLES20SurfacesTest, AMultisampledTextureTargetIsAttachedWithItsSamples)
{
    gGraphicsCaps.gles.hasMSAARenderToTexture = true;
    gGraphicsCaps.gles.maxSamples = 4;
    // The entry is kept so that it can be put back at the end. The table holds untyped pointers,
    // hence the cast; the recorder's parameters must match those of the extension function,
    // because nothing else checks them.
    void* const previous = gExtFuncGLES2.glFramebufferTexture2DMultisample;
    gExtFuncGLES2.glFramebufferTexture2DMultisample = reinterpret_cast<void*>(&RecordMultisampleAttach);
    s_MultisampleAttaches.clear();
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 16, 16, 4, 0,
                                                                   kTexDim2D, 0, 0);
    ASSERT_TRUE(color.IsValid());
    // Four samples are asked for and four are the most allowed above, so the number comes through
    // unreduced and can be compared below.
    ASSERT_EQ(4, color.object->samples);
    m_Device->SetRenderTargets(1, &color, RenderSurfaceHandle(), 0, kCubeFaceUnknown);
    // Applies the pending target as a draw would, without drawing: that is when the attachment is
    // made.
    m_Device->BeforePluginRender();
    ASSERT_EQ(1u, s_MultisampleAttaches.size());
    const MultisampleAttach& a = s_MultisampleAttaches[0];
    EXPECT_EQ(GLenum(GL_COLOR_ATTACHMENT0), a.attachment);
    EXPECT_EQ(GLenum(GL_TEXTURE_2D), a.target);
    EXPECT_EQ(GLuint(TextureIdMap::QueryNativeTexture(color.object->textureID)), a.texture);
    EXPECT_EQ(0, a.level);
    EXPECT_EQ(4, a.samples);
    // Put back before the switch to the back buffer, so the recorder is out of the table before
    // the next test.
    gExtFuncGLES2.glFramebufferTexture2DMultisample = previous;
    Target(m_Back, 64);
    m_Device->DestroyRenderSurface(color);
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20SurfacesTest, CubeFacesBeyondFiveAttachNegativeZ)
{
    // Faces run from 0 to 5. Face 0 is cleared green and face 7, which does not exist, red; the
    // attachment is then asked which face it really is.
    RenderSurfaceHandle cube = MakeTarget(16, kTexDimCUBE);
    ASSERT_TRUE(cube.IsValid());
    Target(cube, 16, 0, 0);
    m_Device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
    Target(cube, 16, 0, 7);
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    GLint face = 0;
    gles::gGL->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                                     GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_CUBE_MAP_FACE, &face);
    EXPECT_EQ(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, face);
    // Selecting face 5 by its proper number must show the red written through 7, so both name the
    // same image.
    Target(cube, 16, 0, 5);
    m_Device->BeforePluginRender();
    EXPECT_TRUE(PixelNear(Capture(16), 16, 8, 8, kRedBytes));
    // Face 0 is still green, so the clear through the number out of range did not fall back to the
    // first face.
    Target(cube, 16, 0, 0);
    m_Device->BeforePluginRender();
    EXPECT_TRUE(PixelNear(Capture(16), 16, 8, 8, kGreenBytes));
    Target(m_Back, 64);
    m_Device->DestroyRenderSurface(cube);
    EXPECT_EQ("", Errors());
}

// One entry for each discard call, holding the attachments it named in their order.
std::vector<std::vector<GLenum>> s_Discards;
// Copies the names out, since the caller's array need not outlive the call. Nothing is passed on
// to the driver, so contents stay as they are and only the request is tested.
void RecordDiscard(GLenum target, GLsizei count, const GLenum* attachments)
{
    EXPECT_EQ(GLenum(GL_FRAMEBUFFER), target);
    s_Discards.emplace_back(attachments, attachments + count);
}

// The recorded list is emptied once and then grows through the whole test, so each expected size
// is one more than the last and the newest entry is the one looked at.
TEST_F(GLES20SurfacesTest, DiscardsNameSystemBuffersOnFramebufferZeroAndAttachmentsElsewhere)
{
    gExtFuncGLES2.glDiscardFramebufferEXT = reinterpret_cast<void*>(&RecordDiscard);
    gGraphicsCaps.gles.hasDiscardFramebuffer = true;
    s_Discards.clear();
    // The system's framebuffer 0.
    Target(m_Back, 64);
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    // Asks for the discard while the back buffer is the active target; the check follows after the
    // switch to another one.
    m_Device->DiscardContents(m_Back);
    RenderSurfaceHandle target = MakeTarget(16);
    Target(target, 16);
    // No clear has come since the switch, so the discard must have been sent with the switch
    // itself. It acts on whatever framebuffer is bound, and until the next clear that is still the
    // one being left.
    ASSERT_EQ(1u, s_Discards.size());
    // The extension has two sets of names: GL_COLOR_EXT and its like for framebuffer 0, and
    // attachment points for framebuffer objects. The wrong set is a GL error.
    EXPECT_EQ(std::vector<GLenum>{GL_COLOR_EXT}, s_Discards[0]);
    // A render texture's colour.
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    m_Device->DiscardContents(target);
    Target(m_Back, 64);
    ASSERT_EQ(2u, s_Discards.size());
    EXPECT_EQ(std::vector<GLenum>{GL_COLOR_ATTACHMENT0}, s_Discards[1]);
    // The frame's end discards the back buffer's depth and stencil when it is bound.
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    m_Device->EndFrame();
    ASSERT_EQ(3u, s_Discards.size());
    EXPECT_EQ((std::vector<GLenum>{GL_DEPTH_EXT, GL_STENCIL_EXT}), s_Discards[2]);

    // The shell's framebuffer as the back buffer.
    gles::ShellFramebuffer shell;
    ASSERT_TRUE(shell.Create(64, 64, gles::ShellFramebuffer::kRGBA8, 1));
    VeltoRenderSurface* color = nullptr;
    VeltoRenderSurface* depth = nullptr;
    // Registers the shell's framebuffer for a colour and a depth record; the next call makes it
    // the back buffer of a device that already runs. m_Back, taken in SetUp, is used on for the
    // back buffer afterwards.
    RegisterShellSurfaces(shell.GetFramebuffer(), 64, 64, color, depth);
    VeltoSetDefaultFBO(2, color, depth);
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    EXPECT_EQ(GLint(shell.GetFramebuffer()), GetInteger(GL_FRAMEBUFFER_BINDING));
    m_Device->DiscardContents(m_Back);
    Target(target, 16);
    ASSERT_EQ(4u, s_Discards.size());
    // The back buffer is now a framebuffer object, so the same discard as at the start must use
    // the attachment name.
    EXPECT_EQ(std::vector<GLenum>{GL_COLOR_ATTACHMENT0}, s_Discards[3]);
    Target(m_Back, 64);
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    m_Device->EndFrame();
    ASSERT_EQ(5u, s_Discards.size());
    EXPECT_EQ((std::vector<GLenum>{GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT}), s_Discards[4]);
    m_Device->DestroyRenderSurface(target);
    VeltoDestroyExternalColorSurfaceGLES(2, color);
    VeltoDestroyExternalDepthSurfaceGLES(2, depth);
    EXPECT_EQ("", Errors());
}

// A render texture's depth discarded while its target is active is discarded, depth and stencil, when the
// target is left, and only then; discarding a surface that is not active asks for nothing.
TEST_F(GLES20SurfacesTest, ADiscardedDepthIsDiscardedOnceWhenItsTargetIsLeft)
{
    gExtFuncGLES2.glDiscardFramebufferEXT = reinterpret_cast<void*>(&RecordDiscard);
    gGraphicsCaps.gles.hasDiscardFramebuffer = true;
    s_Discards.clear();
    RenderSurfaceHandle color = MakeTarget(16);
    // Depth format 2 carries a stencil too, which is why two attachments are expected to be
    // discarded together.
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(TextureID(), 16, 16, 1, kTexDim2D, 2, 0);
    RenderSurfaceHandle idle = MakeTarget(16);
    ASSERT_TRUE(depth.IsValid());
    // Selects and clears at once, so every call really binds its target. The handles are taken by
    // value because SetRenderTargets wants an address.
    const auto drawInto = [&](RenderSurfaceHandle target, RenderSurfaceHandle targetDepth) {
        m_Device->SetRenderTargets(1, &target, targetDepth, 0, kCubeFaceUnknown);
        m_Device->Clear(kGfxClearAll, kRed, 1.0f, 0);
    };
    drawInto(color, depth);
    // This surface is not active, so the request must vanish. If it were kept, it would surface
    // further down, when idle is drawn into and left.
    m_Device->DiscardContents(idle);
    m_Device->DiscardContents(depth);
    drawInto(m_Back, m_BackDepth);
    ASSERT_EQ(1u, s_Discards.size());
    EXPECT_EQ((std::vector<GLenum>{GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT}), s_Discards[0]);
    // Goes through both targets again without any new request: the count staying at 1 shows that
    // the depth's discard was used up and that the one for idle was never stored.
    drawInto(color, depth);
    drawInto(idle, RenderSurfaceHandle());
    drawInto(m_Back, m_BackDepth);
    EXPECT_EQ(1u, s_Discards.size());
    // Goes through pointers so that the test's own handles, not copies of them, are given to the
    // destroy call.
    for (RenderSurfaceHandle* rs : {&color, &depth, &idle})
        m_Device->DestroyRenderSurface(*rs);
    EXPECT_EQ("", Errors());
}

// Destroying a target leaves the framebuffer drawn into bound: the next clear lands in it, whether the
// destroyed target had been drawn into before or was bound still while another was already active.
TEST_F(GLES20SurfacesTest, DestroyingAnotherTargetKeepsDrawingIntoTheCurrentOne)
{
    for (const bool goneStillBound : {false, true})
    {
        SCOPED_TRACE(goneStillBound ? "the destroyed target still bound" : "the destroyed target left");
        RenderSurfaceHandle kept = MakeTarget(16);
        RenderSurfaceHandle gone = MakeTarget(16);
        Target(kept, 16);
        m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
        // The framebuffer's name is remembered while it is known to be bound, to be compared after
        // the other target is gone.
        const GLint keptFramebuffer = GetInteger(GL_FRAMEBUFFER_BINDING);
        Target(gone, 16);
        m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
        // Only a request so far. Without the clear that follows in one of the two rounds, the
        // framebuffer of gone is still the bound one when gone is destroyed.
        Target(kept, 16);
        if (!goneStillBound)
            m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
        m_Device->DestroyRenderSurface(gone);
        // GL falls back to framebuffer 0 when the bound framebuffer is deleted. The device has to
        // bind the kept one again here, or the green would land in the wrong place.
        m_Device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
        EXPECT_EQ(keptFramebuffer, GetInteger(GL_FRAMEBUFFER_BINDING));
        EXPECT_TRUE(PixelNear(Capture(16), 16, 8, 8, kGreenBytes));
        Target(m_Back, 64);
        m_Device->DestroyRenderSurface(kept);
    }
    EXPECT_EQ("", Errors());
}

// Where the capabilities ask for it (tiled GPUs), a target whose contents were discarded starts cleared to
// black the next time it is drawn into or read; elsewhere it keeps what it held.
TEST_F(GLES20SurfacesTest, ADiscardedTargetStartsClearedWhereTheCapabilitiesAskForIt)
{
    // With real discards off, the driver may not throw the contents away, so the red expected in
    // the first round is sure to be there unless the device clears it.
    gGraphicsCaps.gles.hasDiscardFramebuffer = false;
    const int black[4] = {0, 0, 0, 255};
    for (const bool clearOnStart : {false, true})
    {
        gGraphicsCaps.clearOnRenderTargetStart = clearOnStart;
        RenderSurfaceHandle target = MakeTarget(16);
        Target(target, 16);
        m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
        m_Device->DiscardContents(target);
        Target(m_Back, 64);
        // Clearing the back buffer makes the switch real, so that coming back to the target below
        // is a new start for it. Blue is neither of the colours expected there.
        m_Device->Clear(kGfxClearColor, kBlue, 1.0f, 0);
        Target(target, 16);
        m_Device->BeforePluginRender(); // binds the target, as a draw would
        EXPECT_TRUE(PixelNear(Capture(16), 16, 8, 8, clearOnStart ? black : kRedBytes)) << clearOnStart;
        m_Device->DestroyRenderSurface(target);
    }
    EXPECT_EQ("", Errors());
}

// The last surface made here is 16 x 1: one line is the smallest height and must be accepted,
// which fixes the limit at zero and not at one.
TEST_F(GLES20SurfacesTest, AColourSurfaceWithoutWidthOrHeightIsRefused)
{
    for (const auto& [width, height] : {std::pair{0, 16}, std::pair{16, 0}, std::pair{-1, 16}, std::pair{16, -1}})
        EXPECT_FALSE(
            m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), width, height, 1, 0, kTexDim2D, 0, 0)
                .IsValid())
            << width << " x " << height;
    // A colour format the device does not render to makes no surface either, whatever its size.
    ASSERT_FALSE(gGraphicsCaps.supportsRenderTextureFormat[8]);
    // The size is good here, so only the format, checked above to be unsupported, can be the
    // ground for refusal.
    EXPECT_FALSE(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 16, 16, 1, 0, kTexDim2D, 8, 0).IsValid());
    RenderSurfaceHandle line = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 16, 1, 1, 0, kTexDim2D,
                                                                  0, 0);
    EXPECT_TRUE(line.IsValid());
    m_Device->DestroyRenderSurface(line);
    EXPECT_EQ("", Errors());
}

// A depth surface needs a size and a device that renders to textures; without either none is made, with
// or without a texture, and the depth of one line is made.
TEST_F(GLES20SurfacesTest, ADepthSurfaceWithoutSizeOrRenderTexturesIsRefused)
{
    const struct
    {
        int width, height;
        bool renderToTexture;
    } refused[] = {{0, 16, true}, {16, 0, true}, {-1, 16, true}, {16, -1, true}, {16, 16, false}, {0, 0, false}};
    // The rows overwrite the capability, so its value is kept and put back before the one-line
    // surface, which needs it.
    const bool hadRenderToTexture = gGraphicsCaps.hasRenderToTexture;
    for (const auto& c : refused)
        for (const bool withTexture : {false, true})
        {
            gGraphicsCaps.hasRenderToTexture = c.renderToTexture;
            const TextureID texture = withTexture ? m_Device->CreateTextureID() : TextureID();
            RenderSurfaceHandle depth =
                m_Device->CreateRenderDepthSurface(texture, c.width, c.height, 1, kTexDim2D, 2, 0);
            EXPECT_FALSE(depth.IsValid()) << c.width << " x " << c.height << " render textures "
                                          << c.renderToTexture << " texture " << withTexture;
            // Refused surfaces are handed to the destroy call as well: it has to accept a handle
            // that holds nothing.
            m_Device->DestroyRenderSurface(depth);
        }
    gGraphicsCaps.hasRenderToTexture = hadRenderToTexture;
    RenderSurfaceHandle line = m_Device->CreateRenderDepthSurface(TextureID(), 16, 1, 1, kTexDim2D, 2, 0);
    EXPECT_TRUE(line.IsValid());
    m_Device->DestroyRenderSurface(line);
    EXPECT_EQ("", Errors());
}

TEST_F(GLES20SurfacesTest, ADepthTextureIsAttachedAsATexture)
{
    RenderSurfaceHandle color = MakeTarget(16);
    const TextureID depthTexture = m_Device->CreateTextureID();
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(depthTexture, 16, 16, 1, kTexDim2D, 2, 0);
    ASSERT_TRUE(depth.IsValid());
    // Zero here says that the depth lives in the texture; another value names a renderbuffer used
    // in its stead. Which one is right depends on the driver, so the test reads it first and then
    // holds the attachment to it.
    const GLuint name = static_cast<RenderSurfaceGLES2*>(depth.object)->renderBuffer;
    m_Device->SetRenderTargets(1, &color, depth, 0, kCubeFaceUnknown);
    m_Device->Clear(kGfxClearAll, kRed, 1.0f, 0);
    GLint type = 0, attached = 0;
    gles::gGL->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                     GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    gles::gGL->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                     GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    // The attachment must be of the kind the surface claims, and for a texture it must be the very
    // GL texture that belongs to the ID the caller passed in.
    if (name == 0)
    {
        EXPECT_EQ(GL_TEXTURE, type);
        EXPECT_EQ(GLint(TextureIdMap::QueryNativeTexture(depthTexture)), attached);
    }
    else
        EXPECT_EQ(GL_RENDERBUFFER, type);
    Target(m_Back, 64);
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
    EXPECT_EQ("", Errors());
}

// A depth texture samples linearly and clamps; only one made as a shadow map compares against the
// reference (where the driver has shadow samplers), and made on a device without depth textures the depth
// goes into a renderbuffer.
TEST_F(GLES20SurfacesTest, DepthTexturesCompareOnlyAsShadowMaps)
{
    if (!gGraphicsCaps.hasNativeDepthTexture)
        GTEST_SKIP() << "no depth textures";
    // Read once from the driver's capabilities and used to guard the queries on comparison below,
    // which a driver without the extension would answer with an error.
    const bool shadowSamplers = gGraphicsCaps.hasNativeShadowMap;
    for (const bool shadowMap : {false, true})
    {
        SCOPED_TRACE(shadowMap ? "shadow map" : "depth texture");
        const TextureID texture = m_Device->CreateTextureID();
        // The cast gives both arms of the choice the same unsigned type that the flags have.
        RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(
            texture, 16, 16, 1, kTexDim2D, 2, shadowMap ? unsigned(kSurfaceCreateShadowmap) : 0u);
        ASSERT_TRUE(depth.IsValid());
        EXPECT_EQ(0u, static_cast<RenderSurfaceGLES2*>(depth.object)->renderBuffer);
        // Parameters can only be read from the texture that is bound. It is bound behind the
        // device's back, so it is unbound again before the surface is destroyed.
        gles::gGL->glBindTexture(GL_TEXTURE_2D, GLuint(TextureIdMap::QueryNativeTexture(texture)));
        const auto parameter = [](GLenum name) {
            GLint value = -1;
            gles::gGL->glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
            return value;
        };
        EXPECT_EQ(GL_LINEAR, parameter(GL_TEXTURE_MIN_FILTER));
        EXPECT_EQ(GL_LINEAR, parameter(GL_TEXTURE_MAG_FILTER));
        EXPECT_EQ(GL_CLAMP_TO_EDGE, parameter(GL_TEXTURE_WRAP_S));
        EXPECT_EQ(GL_CLAMP_TO_EDGE, parameter(GL_TEXTURE_WRAP_T));
        if (shadowSamplers)
        {
            // A plain depth texture must have comparison off, so that a shader reads the depth
            // itself; with comparison on it would get the result of the test.
            EXPECT_EQ(shadowMap ? GL_COMPARE_REF_TO_TEXTURE_EXT : GL_NONE, parameter(GL_TEXTURE_COMPARE_MODE_EXT));
            if (shadowMap)
            {
                EXPECT_EQ(GL_LEQUAL, parameter(GL_TEXTURE_COMPARE_FUNC_EXT));
            }
        }
        gles::gGL->glBindTexture(GL_TEXTURE_2D, 0);
        m_Device->DestroyRenderSurface(depth);
    }
    // Withdraws the capability to reach the other path: a texture ID is still passed, but the
    // depth must now go into a renderbuffer.
    gGraphicsCaps.hasNativeDepthTexture = false;
    RenderSurfaceHandle fallback =
        m_Device->CreateRenderDepthSurface(m_Device->CreateTextureID(), 16, 16, 1, kTexDim2D, 2, 0);
    ASSERT_TRUE(fallback.IsValid());
    EXPECT_NE(0u, static_cast<RenderSurfaceGLES2*>(fallback.object)->renderBuffer);
    m_Device->DestroyRenderSurface(fallback);
    // Without shadow samplers a shadow map asks for no comparison: the driver would refuse it.
    EXPECT_EQ("", Errors());
}

// A depth surface without a texture is a renderbuffer of its format: 16 bits, 24 bits with stencil where
// depth and stencil pack, else 24 bits alone where the driver has them, else 16; no depth format, none.
TEST_F(GLES20SurfacesTest, DepthRenderbuffersTakeTheirFormatFromTheRequestAndTheDriver)
{
    // What the driver really offers, read before the rows overwrite both capabilities.
    const bool packed = gGraphicsCaps.hasPackedDepthStencil, depth24 = gGraphicsCaps.gles.hasDepth24;
    const struct
    {
        int format;
        bool packed, depth24;
        GLint internal; // 0: no renderbuffer
        bool stencil;
    } cases[] = {
        {0, true, true, 0, false},
        {1, true, true, GL_DEPTH_COMPONENT16, false},
        {2, true, true, GL_DEPTH24_STENCIL8_OES, true},
        {2, false, true, GL_DEPTH_COMPONENT24_OES, false},
        {2, false, false, GL_DEPTH_COMPONENT16, false},
    };
    // Format 2 appears three times and steps down as capabilities go: packed with stencil, then 24
    // bits alone, then 16 bits. The stencil is there in the packed case only.
    for (const auto& c : cases)
    {
        // A capability can be hidden from the device but not invented. On a driver with 24-bit
        // depth but no packed format the first three rows are skipped and the last two still run;
        // the last one needs neither and runs everywhere.
        if ((c.packed && !packed) || (c.depth24 && !depth24))
            continue;
        SCOPED_TRACE(::testing::Message() << "format " << c.format << " packed " << c.packed << " depth24 "
                                          << c.depth24);
        gGraphicsCaps.hasPackedDepthStencil = c.packed;
        gGraphicsCaps.gles.hasDepth24 = c.depth24;
        RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(TextureID(), 8, 8, 1, kTexDim2D, c.format, 0);
        ASSERT_TRUE(depth.IsValid());
        const RenderSurfaceGLES2* rs = static_cast<RenderSurfaceGLES2*>(depth.object);
        EXPECT_EQ(c.stencil, rs->hasStencil);
        EXPECT_FALSE(rs->colorSurface);
        // The surface itself is valid in every row, even for format 0. It is the renderbuffer that
        // is missing then, so the queries below are left out.
        ASSERT_EQ(c.internal != 0, rs->renderBuffer != 0);
        if (c.internal != 0)
        {
            gles::gGL->glBindRenderbuffer(GL_RENDERBUFFER, rs->renderBuffer);
            GLint internal = 0, width = 0;
            gles::gGL->glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &internal);
            gles::gGL->glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
            EXPECT_EQ(c.internal, internal);
            EXPECT_EQ(8, width);
        }
        m_Device->DestroyRenderSurface(depth);
    }
    EXPECT_EQ("", Errors());
}

// Counts the resolves asked for. The recorder does not resolve anything, so the tests that use it
// check calls and bindings and not the pixels that would arrive.
int s_Resolves = 0;
void RecordResolve()
{
    ++s_Resolves;
}

// With Apple's multisampling a renderbuffer source resolves into the texture; a texture source has nothing
// to resolve.
TEST_F(GLES20SurfacesTest, OnlyARenderbufferSourceResolvesIntoATexture)
{
    gGraphicsCaps.gles.hasAppleMSAA = true;
    // Keeps the discard that goes with a resolve out of this test; it has one of its own further
    // down.
    gGraphicsCaps.gles.hasDiscardFramebuffer = false;
    void* const previous = gExtFuncGLES2.glResolveMultisampleFramebufferAPPLE;
    gExtFuncGLES2.glResolveMultisampleFramebufferAPPLE = reinterpret_cast<void*>(&RecordResolve);
    s_Resolves = 0;
    RenderSurfaceHandle texture = MakeTarget(16);
    RenderSurfaceHandle into = MakeTarget(16);
    // Made with a single sample on purpose or not, it still resolves below: what decides is that
    // it has a renderbuffer and no texture, not how many samples it has.
    RenderSurfaceHandle renderbuffer =
        m_Device->CreateRenderColorSurface(TextureID(), 16, 16, 1, 0, kTexDim2D, 0, 0);
    m_Device->ResolveColorSurface(texture, into);
    EXPECT_EQ(0, s_Resolves);
    m_Device->ResolveColorSurface(renderbuffer, into);
    EXPECT_EQ(1, s_Resolves);
    gExtFuncGLES2.glResolveMultisampleFramebufferAPPLE = previous;
    for (RenderSurfaceHandle rs : {texture, into, renderbuffer})
        m_Device->DestroyRenderSurface(rs);
    EXPECT_EQ("", Errors());
}

// Grabbing from a multisampled target with Apple's multisampling resolves first: the whole target straight
// into the texture, a part of it through a temporary texture that is copied from and then deleted. Either
// way the target drawn into stays bound.
TEST_F(GLES20SurfacesTest, GrabbingFromAMultisampledTargetResolvesFirst)
{
    gGraphicsCaps.gles.hasAppleMSAA = true;
    gGraphicsCaps.gles.hasDiscardFramebuffer = false;
    gGraphicsCaps.gles.maxSamples = 4;
    void* const previous = gExtFuncGLES2.glResolveMultisampleFramebufferAPPLE;
    gExtFuncGLES2.glResolveMultisampleFramebufferAPPLE = reinterpret_cast<void*>(&RecordResolve);
    // No texture and four samples: a renderbuffer, which cannot be copied from directly while it
    // is multisampled. That is why a grab has to resolve.
    RenderSurfaceHandle multisampled = m_Device->CreateRenderColorSurface(TextureID(), 16, 16, 4, 0, kTexDim2D, 0, 0);
    ASSERT_TRUE(multisampled.IsValid());
    ASSERT_EQ(4, multisampled.object->samples);
    RenderSurfaceHandle into = MakeTarget(16);
    Target(multisampled, 16);
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    // Resolving needs other framebuffers bound for a while. This is the name that must be bound
    // again after every grab.
    const GLint drawnInto = GetInteger(GL_FRAMEBUFFER_BINDING);
    // The rectangle, then the resolves and temporary textures it should cost. Only the full 16 x
    // 16 goes straight into the texture. The third row reaches the far corner too, but starts at
    // (4, 4), so it is a part like the second.
    const struct
    {
        int x, y, width, height;
        int resolves, temporaries;
    } cases[] = {{0, 0, 16, 16, 1, 0}, {0, 0, 8, 8, 1, 1}, {4, 4, 12, 12, 1, 1},
                 // An empty rectangle, given so or left by the clamp to the texture, grabs nothing.
                 {0, 0, 16, 0, 0, 0},  {0, 0, 0, 16, 0, 0}, {0, 0, -4, 16, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " " << c.width << " x " << c.height);
        s_Resolves = 0;
        m_Decorator->ClearLog();
        m_Device->GrabIntoRenderTexture(into, RenderSurfaceHandle(), c.x, c.y, c.width, c.height);
        EXPECT_EQ(c.resolves, s_Resolves);
        // One number checks both calls: a temporary texture is copied from once and deleted once,
        // and a grab of the whole target does neither.
        EXPECT_EQ(c.temporaries, m_Decorator->CountCalls("glDeleteTextures"));
        EXPECT_EQ(c.temporaries, m_Decorator->CountCalls("glCopyTexSubImage2D"));
        EXPECT_EQ(drawnInto, GetInteger(GL_FRAMEBUFFER_BINDING));
    }
    // A single-sampled target is copied from straight away.
    RenderSurfaceHandle single = MakeTarget(16);
    Target(single, 16);
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    s_Resolves = 0;
    m_Decorator->ClearLog();
    m_Device->GrabIntoRenderTexture(into, RenderSurfaceHandle(), 0, 0, 16, 16);
    EXPECT_EQ(0, s_Resolves);
    EXPECT_EQ(1, m_Decorator->CountCalls("glCopyTexSubImage2D"));
    gExtFuncGLES2.glResolveMultisampleFramebufferAPPLE = previous;
    Target(m_Back, 64);
    for (RenderSurfaceHandle rs : {multisampled, into, single})
        m_Device->DestroyRenderSurface(rs);
    EXPECT_EQ("", Errors());
}

// A resolve discards what the source will not be read for again: its pending depth discard first, then its
// colour once resolved; leaving the target afterwards discards nothing more.
TEST_F(GLES20SurfacesTest, AResolveDiscardsTheSourcesPendingBuffersOnce)
{
    gGraphicsCaps.gles.hasAppleMSAA = true;
    gGraphicsCaps.gles.hasDiscardFramebuffer = true;
    gGraphicsCaps.gles.maxSamples = 4;
    void* const previous = gExtFuncGLES2.glResolveMultisampleFramebufferAPPLE;
    gExtFuncGLES2.glResolveMultisampleFramebufferAPPLE = reinterpret_cast<void*>(&RecordResolve);
    gExtFuncGLES2.glDiscardFramebufferEXT = reinterpret_cast<void*>(&RecordDiscard);
    // Colour and depth have the same four samples, as a framebuffer needs equal sample counts on
    // all its attachments.
    RenderSurfaceHandle multisampled = m_Device->CreateRenderColorSurface(TextureID(), 16, 16, 4, 0, kTexDim2D, 0, 0);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(TextureID(), 16, 16, 4, kTexDim2D, 2, 0);
    RenderSurfaceHandle into = MakeTarget(16);
    m_Device->SetRenderTargets(1, &multisampled, depth, 0, kCubeFaceUnknown);
    m_Device->Clear(kGfxClearAll, kRed, 1.0f, 0);
    // Both discards are asked for while the target is active and stay pending. The colour must not
    // go before the resolve, which still has to read it.
    m_Device->DiscardContents(multisampled);
    m_Device->DiscardContents(depth);
    s_Discards.clear();
    s_Resolves = 0;
    m_Device->ResolveColorSurface(multisampled, into);
    EXPECT_EQ(1, s_Resolves);
    // The order is part of the check: depth and stencil first, then the colour. The colour shows
    // up once, although it was both asked for and due after the resolve anyway.
    EXPECT_EQ((std::vector<std::vector<GLenum>>{{GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT}, {GL_COLOR_ATTACHMENT0}}),
              s_Discards);
    // Again, with nothing pending: the colour alone.
    s_Discards.clear();
    m_Device->ResolveColorSurface(multisampled, into);
    EXPECT_EQ((std::vector<std::vector<GLenum>>{{GL_COLOR_ATTACHMENT0}}), s_Discards);
    Target(m_Back, 64);
    // Makes the switch real. One entry, still the one from the second resolve, means that leaving
    // found nothing pending.
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    EXPECT_EQ(1u, s_Discards.size());
    gExtFuncGLES2.glResolveMultisampleFramebufferAPPLE = previous;
    for (RenderSurfaceHandle rs : {multisampled, depth, into})
        m_Device->DestroyRenderSurface(rs);
    EXPECT_EQ("", Errors());
}

// One entry for each call to glDrawBuffersNV, with the buffers it named.
std::vector<std::vector<GLenum>> s_DrawBuffers;
void RecordDrawBuffers(GLsizei count, const GLenum* buffers)
{
    s_DrawBuffers.emplace_back(buffers, buffers + count);
}

// A framebuffer takes as many of the targets asked for as the driver draws into at once, and with NV draw
// buffers names exactly those; without them, one.
TEST_F(GLES20SurfacesTest, AFramebufferAttachesNoMoreTargetsThanTheDriverDrawsInto)
{
    void* const previous = gExtFuncGLES2.glDrawBuffersNV;
    gExtFuncGLES2.glDrawBuffersNV = reinterpret_cast<void*>(&RecordDrawBuffers);
    // The number attached is the smaller of the number asked for and maxMRTs. Three asked with two
    // allowed gives two, and one asked with two allowed stays at one.
    const struct
    {
        bool nvDrawBuffers;
        int maxMRTs, asked, attached;
    } cases[] = {{false, 1, 2, 1}, {true, 1, 2, 1}, {true, 2, 3, 2}, {true, 2, 1, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "NV " << c.nvDrawBuffers << ", " << c.maxMRTs << " at once, "
                                          << c.asked << " asked");
        gGraphicsCaps.gles.hasNVDrawBuffers = c.nvDrawBuffers;
        gGraphicsCaps.maxMRTs = c.maxMRTs;
        RenderSurfaceHandle targets[3] = {MakeTarget(16), MakeTarget(16), MakeTarget(16)};
        m_Device->SetRenderTargets(c.asked, targets, RenderSurfaceHandle(), 0, kCubeFaceUnknown);
        // Emptied after the targets are set and before they are bound, so what is counted is the
        // making of this one framebuffer.
        s_DrawBuffers.clear();
        m_Decorator->ClearLog();
        m_Device->BeforePluginRender(); // makes and binds the framebuffer
        EXPECT_EQ(c.attached, m_Decorator->CountCalls("glFramebufferTexture2D"));
        // Stays empty without NV draw buffers, where no call may be made. With them it holds one
        // call naming the attachments in order, so two targets give GL_COLOR_ATTACHMENT0 and the
        // one after it, even though three were asked for.
        std::vector<std::vector<GLenum>> expected;
        if (c.nvDrawBuffers)
        {
            expected.emplace_back();
            for (int i = 0; i < c.attached; ++i)
                expected.back().push_back(GL_COLOR_ATTACHMENT0 + GLenum(i));
        }
        EXPECT_EQ(expected, s_DrawBuffers);
        Target(m_Back, 64);
        for (RenderSurfaceHandle& rs : targets)
            m_Device->DestroyRenderSurface(rs);
    }
    gExtFuncGLES2.glDrawBuffersNV = previous;
    EXPECT_EQ("", Errors());
}

// The frame's end discards the back buffer's depth and stencil only while the back buffer is the target
// drawn into, and only where the driver discards.
TEST_F(GLES20SurfacesTest, TheFramesEndDiscardsTheBackBuffersDepthOnlyWhileItIsBound)
{
    gExtFuncGLES2.glDiscardFramebufferEXT = reinterpret_cast<void*>(&RecordDiscard);
    RenderSurfaceHandle target = MakeTarget(16);
    // Of the three rows only the first meets both conditions; each of the others takes one of them
    // away.
    const struct
    {
        bool back, discards;
        size_t calls;
    } cases[] = {{true, true, 1}, {false, true, 0}, {true, false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << (c.back ? "back buffer" : "render texture") << " discards "
                                          << c.discards);
        gGraphicsCaps.gles.hasDiscardFramebuffer = c.discards;
        Target(c.back ? m_Back : target, c.back ? 64 : 16);
        m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
        // Emptied after the switch and the clear, so that only what EndFrame itself does is
        // counted.
        s_Discards.clear();
        m_Device->EndFrame();
        ASSERT_EQ(c.calls, s_Discards.size());
        if (c.calls == 1)
        {
            EXPECT_EQ((std::vector<GLenum>{GL_DEPTH_EXT, GL_STENCIL_EXT}), s_Discards[0]);
        }
    }
    Target(m_Back, 64);
    m_Device->DestroyRenderSurface(target);
    EXPECT_EQ("", Errors());
}

// The shell names its framebuffer as the default before the device exists (as it does at start-up).
class GLES20ShellFirstTest : public GLES20Test
{
protected:
    // The base class takes the device down first. The records are its back buffer while it lives,
    // so they are destroyed after it.
    void TearDown() override
    {
        GLES20Test::TearDown();
        VeltoDestroyExternalColorSurfaceGLES(2, m_Color);
        VeltoDestroyExternalDepthSurfaceGLES(2, m_Depth);
    }

    VeltoRenderSurface* m_Color = nullptr;
    VeltoRenderSurface* m_Depth = nullptr;
};

// The device then takes the shell's surfaces as its back buffer, and its very first clear, before any
// frame began, lands in the shell's framebuffer.
TEST_F(GLES20ShellFirstTest, TheFirstClearLandsInTheShellsFramebuffer)
{
    // Width and height differ, so a mix-up of the two would show in the sizes compared below.
    gles::ShellFramebuffer shell;
    ASSERT_TRUE(shell.Create(32, 24, gles::ShellFramebuffer::kRGBA8, 1));
    RegisterShellSurfaces(shell.GetFramebuffer(), 32, 24, m_Color, m_Depth);
    VeltoSetDefaultFBO(2, m_Color, m_Depth);
    // With 0 bound, the device cannot hit the shell's framebuffer by luck: it has to bind it on
    // its own.
    gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0); // whatever the shell left bound
    // Set before the device is made, so that creating it is held to the rule as well.
    m_Decorator->ForbidDrawingIntoFramebuffer0(true);
    CreateDevice();
    for (RenderSurfaceBase* back : {m_Device->GetBackBufferColorSurface(), m_Device->GetBackBufferDepthSurface()})
    {
        EXPECT_TRUE(back->backBuffer);
        EXPECT_EQ(32, back->width);
        EXPECT_EQ(24, back->height);
    }
    EXPECT_TRUE(m_Device->GetBackBufferColorSurface()->colorSurface);
    EXPECT_FALSE(m_Device->GetBackBufferDepthSurface()->colorSurface);
    m_Device->SetViewport(0, 0, 32, 24);
    m_Device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
    EXPECT_EQ(GLint(shell.GetFramebuffer()), GetInteger(GL_FRAMEBUFFER_BINDING));
    std::vector<uint8_t> pixels(32 * 24 * 4);
    // Reads what is bound, which the line before has just shown to be the shell's framebuffer.
    gles::gGL->glReadPixels(0, 0, 32, 24, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_TRUE(PixelNear(pixels, 32, 16, 12, kGreenBytes));
    EXPECT_EQ("", Errors());
}

// The shell owns the framebuffers it registers: destroying its surfaces forgets them and deletes nothing.
TEST_F(GLES20SurfacesTest, DestroyingTheShellsSurfacesLeavesItsFramebufferToIt)
{
    gles::ShellFramebuffer shell;
    ASSERT_TRUE(shell.Create(16, 16, gles::ShellFramebuffer::kRGBA8, 1));
    VeltoRenderSurface* color = nullptr;
    VeltoRenderSurface* depth = nullptr;
    RegisterShellSurfaces(shell.GetFramebuffer(), 16, 16, color, depth);
    // The shell's framebuffer is unbound first, so that the binding found at the end, still 0,
    // shows that destroying the records bound nothing.
    gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    m_Decorator->ClearLog();
    VeltoDestroyExternalColorSurfaceGLES(2, color);
    VeltoDestroyExternalDepthSurfaceGLES(2, depth);
    EXPECT_EQ(0, m_Decorator->CountCalls("glDeleteFramebuffers"));
    // Taken from EGL, so the question goes to the driver and not through the decorated functions.
    // GL says true only for a framebuffer that has been bound once and not deleted since.
    const auto isFramebuffer = reinterpret_cast<GLboolean (*)(GLuint)>(eglGetProcAddress("glIsFramebuffer"));
    ASSERT_NE(nullptr, isFramebuffer);
    EXPECT_EQ(GL_TRUE, isFramebuffer(shell.GetFramebuffer()));
    EXPECT_EQ(0, GetInteger(GL_FRAMEBUFFER_BINDING));
    EXPECT_EQ("", Errors());
}

// A target that makes its mipmaps itself makes them once it is left for another target, not while
// drawing moves between its own faces.
TEST_F(GLES20SurfacesTest, AutomaticMipmapsAreMadeWhenTheTargetIsLeftNotBetweenItsFaces)
{
    RenderSurfaceHandle cube = MakeTarget(16, kTexDimCUBE, kSurfaceCreateMipmap | kSurfaceCreateAutoGenMips);
    ASSERT_TRUE(cube.IsValid());
    // Where to go next, which face, and how many mipmap calls that step should cause. Three faces
    // drawn one after the other cost nothing; leaving the cube costs a single call for all of
    // them, and it does so again after its second visit.
    const struct
    {
        bool toCube;
        int face;
        int mipmaps;
    } steps[] = {{true, 0, 0}, {true, 1, 0}, {true, 2, 0}, {false, 0, 1}, {true, 3, 0}, {false, 0, 1}};
    for (const auto& step : steps)
    {
        SCOPED_TRACE(::testing::Message() << (step.toCube ? "face " : "back buffer ") << step.face);
        // Emptied at every step, so the number expected is that of the step alone and does not add
        // up.
        m_Decorator->ClearLog();
        if (step.toCube)
            Target(cube, 16, 0, step.face);
        else
            Target(m_Back, 64);
        // The switch before it is only a request. The old target is really left here, and that is
        // when its mipmaps are due.
        m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
        EXPECT_EQ(step.mipmaps, m_Decorator->CountCalls("glGenerateMipmap"));
    }
    m_Device->DestroyRenderSurface(cube);
    EXPECT_EQ("", Errors());
}

// The shell's surfaces updated (a resized screen) keep their records, with the new size and stencil.
TEST_F(GLES20SurfacesTest, UpdatingTheShellsSurfacesKeepsTheirRecords)
{
    // The width grows and the height shrinks, so a resize that only enlarged, or mixed up the two,
    // would be caught.
    const VeltoRenderBufferDesc first = {16, 16, 1, 0, 0, 0}, resized = {32, 8, 1, 0, 0, 0};
    VeltoRenderSurface* color = VeltoCreateUpdateExternalColorSurfaceGLES(2, nullptr, &first);
    VeltoRenderSurface* depth = VeltoCreateUpdateExternalDepthSurfaceGLES(2, nullptr, &first);
    // The device's own records behind the shell's. They must survive the update, because a
    // RenderSurfaceHandle holds such a pointer and would be left pointing at nothing if a new one
    // were made.
    RenderSurfaceBase* const records[2] = {color->gles2Surface, depth->gles2Surface};
    ASSERT_TRUE(records[0] != nullptr && records[1] != nullptr);
    EXPECT_EQ(color, VeltoCreateUpdateExternalColorSurfaceGLES(2, color, &resized));
    EXPECT_EQ(depth, VeltoCreateUpdateExternalDepthSurfaceGLES(2, depth, &resized));
    EXPECT_EQ(records[0], color->gles2Surface);
    EXPECT_EQ(records[1], depth->gles2Surface);
    for (RenderSurfaceBase* record : records)
    {
        EXPECT_EQ(32, record->width);
        EXPECT_EQ(8, record->height);
        EXPECT_TRUE(record->backBuffer);
    }
    EXPECT_TRUE(records[0]->colorSurface);
    EXPECT_FALSE(records[1]->colorSurface);
    VeltoDestroyExternalColorSurfaceGLES(2, color);
    VeltoDestroyExternalDepthSurfaceGLES(2, depth);
    EXPECT_EQ("", Errors());
}

std::vector<GLsizei> s_MultisampleStorage; // the sample count of each multisampled storage asked for
// Notes the sample count and then makes plain storage of the same format and size, so the
// renderbuffer is complete and the device can go on with it.
void RecordMultisampleStorage(GLenum target, GLsizei samples, GLenum internalFormat, GLsizei width, GLsizei height)
{
    s_MultisampleStorage.push_back(samples);
    gles::gGL->glRenderbufferStorage(target, internalFormat, width, height);
}

// Where the device multisamples, a renderbuffer of more than one sample gets multisampled storage of that
// many samples (held to the device's most); one sample gets plain storage. A texture surface's GL texture
// goes with the surface.
TEST_F(GLES20SurfacesTest, RenderbuffersAreMultisampledOnlyForMoreThanOneSample)
{
    gGraphicsCaps.hasMultiSample = true;
    gGraphicsCaps.gles.maxSamples = 4;
    gExtFuncGLES2.glRenderbufferStorageMultisample = reinterpret_cast<void*>(&RecordMultisampleStorage);
    // Eight samples are held to the most allowed, four. One sample, and zero as well, ask for no
    // multisampled storage at all.
    const struct
    {
        int samples;
        std::vector<GLsizei> multisampled;
    } cases[] = {{1, {}}, {2, {2}}, {8, {4}}, {0, {}}};
    for (const auto& c : cases)
    {
        s_MultisampleStorage.clear();
        RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(TextureID(), 8, 8, c.samples, 0, kTexDim2D, 0, 0);
        RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(TextureID(), 8, 8, c.samples, kTexDim2D, 2, 0);
        // Colour and depth each make one renderbuffer with the same samples, so the list is
        // expected twice over: {2} becomes {2, 2}.
        std::vector<GLsizei> both = c.multisampled;
        both.insert(both.end(), c.multisampled.begin(), c.multisampled.end());
        EXPECT_EQ(both, s_MultisampleStorage) << c.samples;
        m_Device->DestroyRenderSurface(color);
        m_Device->DestroyRenderSurface(depth);
    }
    const TextureID texture = m_Device->CreateTextureID();
    RenderSurfaceHandle textured = m_Device->CreateRenderColorSurface(texture, 8, 8, 1, 0, kTexDim2D, 0, 0);
    // The GL name is read before the surface is destroyed, because the map no longer knows it
    // afterwards, and is then used to ask the driver whether the texture is really gone.
    const GLuint name = GLuint(TextureIdMap::QueryNativeTexture(texture));
    ASSERT_NE(0u, name);
    m_Device->DestroyRenderSurface(textured);
    EXPECT_EQ(0, TextureIdMap::QueryNativeTexture(texture));
    const auto isTexture = reinterpret_cast<GLboolean (*)(GLuint)>(eglGetProcAddress("glIsTexture"));
    ASSERT_NE(nullptr, isTexture);
    EXPECT_EQ(GL_FALSE, isTexture(name));
    EXPECT_EQ("", Errors());
}

// Where targets start cleared, entering a target clears only what was discarded: its depth after a depth
// discard, nothing when nothing was.
TEST_F(GLES20SurfacesTest, EnteringATargetClearsOnlyWhatWasDiscarded)
{
    gGraphicsCaps.clearOnRenderTargetStart = true;
    // Without real discards the device still remembers what was discarded, and that memory is what
    // is tested here.
    gGraphicsCaps.gles.hasDiscardFramebuffer = false;
    RenderSurfaceHandle color = MakeTarget(16);
    RenderSurfaceHandle depth = m_Device->CreateRenderDepthSurface(TextureID(), 16, 16, 1, kTexDim2D, 2, 0);
    // Selects the target and returns the number of clears that binding it causes. The log is
    // emptied in between, so clears made for the target being left are not counted.
    const auto enter = [&] {
        m_Device->SetRenderTargets(1, &color, depth, 0, kCubeFaceUnknown);
        m_Decorator->ClearLog();
        m_Device->BeforePluginRender();
        return m_Decorator->CountCalls("glClear");
    };
    // The first visit makes the framebuffer; its count is not looked at.
    enter();
    Target(m_Back, 64);
    // Binds the back buffer for real. Without it the device would never have left the target, and
    // the next call would not be an entry.
    m_Device->BeforePluginRender();
    EXPECT_EQ(0, enter()) << "nothing discarded";
    // Asked for while the target is active, as it must be to have an effect. The clear itself
    // waits until the target has been left and is entered again.
    m_Device->DiscardContents(depth);
    Target(m_Back, 64);
    m_Device->BeforePluginRender();
    EXPECT_EQ(1, enter()) << "the depth discarded";
    Target(m_Back, 64);
    m_Device->BeforePluginRender();
    // The entry before used up the mark, so a target left without a new discard keeps its depth.
    EXPECT_EQ(0, enter()) << "cleared once";
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
    EXPECT_EQ("", Errors());
}

// ---- Pixels ------------------------------------------------------------------------------------------------

// The shell as the context functions see it: the headless contexts, a 64 x 64 screen, OpenGL ES 2.0.
class EGLShell : public IVeltoHost
{
public:
    // Only a reference is kept, so the contexts must outlive this object; in the test they belong
    // to the fixture.
    explicit EGLShell(gles::EGLContextHost& host) : m_Host(host) {}
    int SelectedRenderingAPI() override { return 2; }
    void* GetDataContextEAGL() override { return m_Host.GetDataContext(); }
    void InitMainScreenRendering(int* width, int* height) override { *width = *height = 64; }
    void* GetMainScreenContextGLES() override { return m_Host.GetMainContext(); }
    // Picks the context by its pointer. One that is neither the main nor the data context, null
    // for instance, releases the current one.
    void MakeCurrentContextEAGL(void* context) override
    {
        if (context == m_Host.GetMainContext())
            m_Host.MakeCurrent();
        else if (context == m_Host.GetDataContext())
            m_Host.MakeDataContextCurrent();
        else
            gles::EGLContextHost::ReleaseCurrent();
    }

private:
    gles::EGLContextHost& m_Host;
};

// Parameter: whether the shell's framebuffer (registered through the entry points) is the back buffer,
// else framebuffer 0.
class GLES20PixelsTest : public GLES20Test, public ::testing::WithParamInterface<bool>
{
protected:
    // Takes down what the test registered globally. Without a context the test registered nothing,
    // so that part is skipped. The shell's records go last, after the base class, since they may
    // be the device's back buffer.
    void TearDown() override
    {
        if (m_Context != nullptr)
        {
            // First in line because the host was a local of the test's body and is gone by now:
            // none of the resets below may reach it.
            SetVeltoHost(nullptr);
            ResetContextServicesGLES();
            ContextGLES::Reset();
            ResetGfxDeviceCreators();
            SetSelectedGraphicsAPISource(nullptr);
        }
        GLES20Test::TearDown();
        VeltoDestroyExternalColorSurfaceGLES(2, m_ShellColor);
        VeltoDestroyExternalDepthSurfaceGLES(2, m_ShellDepth);
    }

    std::vector<uint8_t> Capture(int size)
    {
        std::vector<uint8_t> pixels(size_t(size) * size * 4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, size, size, pixels.data()));
        return pixels;
    }

    // Members and not locals of the test, so that framebuffer and records still exist when the
    // base class tears down.
    gles::ShellFramebuffer m_Shell;
    VeltoRenderSurface* m_ShellColor = nullptr;
    VeltoRenderSurface* m_ShellDepth = nullptr;
};

TEST_P(GLES20PixelsTest, ClearsOfTheBackBufferAndOfRenderTexturesReadBack)
{
    const bool shell = GetParam();
    // Keeps the pictures of the two runs apart, which would otherwise overwrite each other.
    const std::string suffix = shell ? "_shell" : "_fb0";
    if (shell)
    {
        // The shell makes its buffers before the device, as it does at start-up.
        ASSERT_TRUE(m_Shell.Create(64, 64, gles::ShellFramebuffer::kRGBA8, 1));
        // Registered and made the default before any device exists, so the device has to find it
        // there when it starts.
        RegisterShellSurfaces(m_Shell.GetFramebuffer(), 64, 64, m_ShellColor, m_ShellDepth);
        VeltoSetDefaultFBO(2, m_ShellColor, m_ShellDepth);
        m_Decorator->ForbidDrawingIntoFramebuffer0(true);
    }
    EGLShell host(*m_Context);
    // Everything InitializeGfxDevice relies on is in place before it is called: the shell, the
    // context functions that ask it, the creator of this device and the choice of API.
    SetVeltoHost(&host);
    RegisterContextGLESServices();
    RegisterGLES20GfxDevice();
    SetSelectedGraphicsAPISource([] { return 2; });
    {
        LogCapture log;
        ASSERT_TRUE(InitializeGfxDevice());
        EXPECT_EQ(1u, log.CountContaining("Creating OpenGLES2.0 graphics device"));
    }
    // The cast on the next line is unchecked, so the renderer is compared first; the test stops
    // here if another device was made.
    ASSERT_EQ(kGfxRendererOpenGLES20Mobile, GetGfxDevice().GetRenderer());
    m_Device = static_cast<GfxDeviceGLES20*>(&GetGfxDevice());
    EXPECT_EQ(0, m_Device->GetDefaultRTFormat());

    // The back buffer.
    m_Device->BeginFrame();
    m_Device->SetViewport(0, 0, 64, 64);
    m_Device->Clear(kGfxClearAll, kBlue, 1.0f, 0);
    EXPECT_EQ(GLint(shell ? m_Shell.GetFramebuffer() : 0), GetInteger(GL_FRAMEBUFFER_BINDING));
    std::vector<uint8_t> pixels = Capture(64);
    // Both ends of the diagonal and the middle, so a clear that covered only a part of the buffer
    // is noticed.
    for (int xy : {0, 32, 63})
        EXPECT_TRUE(PixelNear(pixels, 64, xy, xy, kBlueBytes));
    EXPECT_NE("", gles20test::WritePNG("gles20_clear_back" + suffix + ".png", 64, 64, pixels));

    // A 64 x 64 render texture.
    RenderSurfaceHandle target = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 64, 64, 1, 0,
                                                                    kTexDim2D, 0, 0);
    ASSERT_TRUE(target.IsValid());
    m_Device->SetRenderTargets(1, &target, RenderSurfaceHandle(), 0, kCubeFaceUnknown);
    m_Device->Clear(kGfxClearColor, kBlue, 1.0f, 0);
    pixels = Capture(64);
    EXPECT_TRUE(PixelNear(pixels, 64, 10, 50, kBlueBytes));
    EXPECT_NE("", gles20test::WritePNG("gles20_clear_rt" + suffix + ".png", 64, 64, pixels));

    // A sub-rectangle of the back buffer grabbed into the texture's corner.
    RenderSurfaceHandle back(m_Device->GetBackBufferColorSurface());
    m_Device->SetRenderTargets(1, &back, RenderSurfaceHandle(m_Device->GetBackBufferDepthSurface()), 0,
                               kCubeFaceUnknown);
    // Makes a red square from 16 to 31 on the back buffer, which stays blue around it. The scissor
    // is switched off again at once, or it would limit later clears as well.
    m_Device->SetScissorRect(16, 16, 16, 16);
    m_Device->Clear(kGfxClearColor, kRed, 1.0f, 0);
    m_Device->DisableScissor();
    m_Device->GrabIntoRenderTexture(target, RenderSurfaceHandle(), 16, 16, 16, 16);
    m_Device->SetRenderTargets(1, &target, RenderSurfaceHandle(), 0, kCubeFaceUnknown);
    // Binds the texture so that the capture reads it and not the back buffer grabbed from.
    m_Device->BeforePluginRender();
    pixels = Capture(64);
    // The square lands in the corner, pixels 0 to 15, and not where it was taken from. (15, 15) is
    // its last red pixel and (16, 16) keeps the blue of the earlier clear; a grab that kept its
    // position would swap the two.
    EXPECT_TRUE(PixelNear(pixels, 64, 8, 8, kRedBytes));
    EXPECT_TRUE(PixelNear(pixels, 64, 15, 15, kRedBytes));
    EXPECT_TRUE(PixelNear(pixels, 64, 16, 16, kBlueBytes));
    EXPECT_TRUE(PixelNear(pixels, 64, 40, 40, kBlueBytes));
    EXPECT_NE("", gles20test::WritePNG("gles20_grab" + suffix + ".png", 64, 64, pixels));

    // Flags 0x82: the mip chain follows when rendering moves on.
    RenderSurfaceHandle mipped = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 64, 64, 1, 0,
                                                                    kTexDim2D, 0, 0x82);
    ASSERT_TRUE(mipped.IsValid());
    m_Device->SetRenderTargets(1, &mipped, RenderSurfaceHandle(), 0, kCubeFaceUnknown);
    m_Device->Clear(kGfxClearColor, kGreen, 1.0f, 0);
    m_Decorator->ClearLog();
    m_Device->SetRenderTargets(1, &back, RenderSurfaceHandle(m_Device->GetBackBufferDepthSurface()), 0,
                               kCubeFaceUnknown);
    // The switch alone makes no mipmaps; the clear after it, which binds the back buffer, does.
    EXPECT_EQ(0, m_Decorator->CountCalls("glGenerateMipmap"));
    m_Device->Clear(kGfxClearColor, kBlue, 1.0f, 0);
    EXPECT_EQ(1, m_Decorator->CountCalls("glGenerateMipmap"));
    // Without this extension OpenGL ES 2.0 can only attach level 0 of a texture, so level 1 could
    // not be read this way.
    if (QueryExtension("GL_OES_fbo_render_mipmap"))
    {
        // Level 1 of a 64 x 64 texture is 32 x 32. Nothing was drawn into it, so green there can
        // only have come from the mipmaps made of level 0.
        m_Device->SetRenderTargets(1, &mipped, RenderSurfaceHandle(), 1, kCubeFaceUnknown);
        m_Device->SetViewport(0, 0, 32, 32);
        m_Device->BeforePluginRender();
        pixels = Capture(32);
        EXPECT_TRUE(PixelNear(pixels, 32, 16, 16, kGreenBytes));
    }
    // Returns to the back buffer before the frame ends and both textures are destroyed, so neither
    // is the active target then.
    m_Device->SetRenderTargets(1, &back, RenderSurfaceHandle(m_Device->GetBackBufferDepthSurface()), 0,
                               kCubeFaceUnknown);
    m_Device->EndFrame();
    m_Device->DestroyRenderSurface(target);
    m_Device->DestroyRenderSurface(mipped);
    EXPECT_EQ("", Errors());
}

// Runs the whole test twice, once for each kind of back buffer, under names that tell which one
// failed.
INSTANTIATE_TEST_SUITE_P(GLES20, GLES20PixelsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ShellFramebuffer" : "Framebuffer0";
                         });
} // namespace
