// Render surfaces and framebuffer objects on OpenGL ES 3.0: the cache, attachments, incomplete sets,
// counted target switches, discards and the colour mask of colour-less targets; then pixels: render
// textures, a multisampled target resolved by blit, and a screenshot from the shell's multisampled
// framebuffer as the default one.
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Platform/GLES/ShellFramebuffer.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/opengles30/RenderSurfacesGLES30.h"
#include "Tests/Runtime/GfxDevice/opengles20/GLES20TestFixture.h"
#include "Tests/Runtime/GfxDevice/opengles30/GLES30TestFixture.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Arguments of the calls the tests look at, recorded on the way to the driver.
struct CapturedCalls
{
    // Each entry is the target followed by its attachments in call order, so a test compares one
    // flat list, such as {GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1}.
    std::vector<std::vector<GLenum>> invalidations;
    std::vector<GLbitfield> clears;
    // Eight coordinates per blit: the source rectangle's two corners, then the destination's. The
    // mask and filter are forwarded but not kept.
    std::vector<std::vector<GLint>> blits;
    // Names from all delete calls run together in one list, so one call with two names and two
    // calls with one name each look the same to a test.
    std::vector<GLuint> deletedFramebuffers;
};
// File-level because GL entry points are plain function pointers with no room for a fixture
// pointer. SetUp empties it, so nothing recorded by an earlier test is counted.
CapturedCalls s_Captured;
// The whole function table as it was before the hooks went in. The Capture functions call the
// driver through it, and TearDown writes it back.
gles::GLFunctions s_Forward;

// Records, then forwards with the same arguments, so the driver behaves as if the hook were not
// there. The other three hooks work the same way.
void GL_APIENTRY CaptureInvalidate(GLenum target, GLsizei count, const GLenum* attachments)
{
    std::vector<GLenum> call{target};
    // The names are copied during the call, because the array belongs to the caller and need not
    // outlive it.
    call.insert(call.end(), attachments, attachments + count);
    s_Captured.invalidations.push_back(call);
    s_Forward.glInvalidateFramebuffer(target, count, attachments);
}

void GL_APIENTRY CaptureClear(GLbitfield mask)
{
    s_Captured.clears.push_back(mask);
    s_Forward.glClear(mask);
}

void GL_APIENTRY CaptureBlit(GLint sx0, GLint sy0, GLint sx1, GLint sy1, GLint dx0, GLint dy0, GLint dx1, GLint dy1,
                             GLbitfield mask, GLenum filter)
{
    s_Captured.blits.push_back({sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1});
    s_Forward.glBlitFramebuffer(sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter);
}

void GL_APIENTRY CaptureDeleteFramebuffers(GLsizei count, const GLuint* names)
{
    s_Captured.deletedFramebuffers.insert(s_Captured.deletedFramebuffers.end(), names, names + count);
    s_Forward.glDeleteFramebuffers(count, names);
}

// Fixture with a device on a live context, four GL entry points hooked, and a list of surfaces to
// destroy at the end. Tests draw through m_Device, then check either the recorded calls, the
// decorator's call log or the pixels read back.
class GLES30SurfacesTest : public GLES30Test
{
protected:
    void SetUp() override
    {
        GLES30Test::SetUp();
        // Without a context there is no device to set up. TearDown repeats this check, since in
        // that case no surface was made and no hook was installed.
        if (m_Context == nullptr)
            return;
        CreateDevice();
        s_Captured = CapturedCalls();
        // The copy has to come before the four assignments below. Taken after them, s_Forward
        // would hold the hooks themselves, and each hook would call itself without end.
        s_Forward = *gles::gGL;
        gles::gGL->glInvalidateFramebuffer = &CaptureInvalidate;
        gles::gGL->glClear = &CaptureClear;
        gles::gGL->glBlitFramebuffer = &CaptureBlit;
        gles::gGL->glDeleteFramebuffers = &CaptureDeleteFramebuffers;
        m_Device->SetViewport(0, 0, kSize, kSize);
        m_Device->DisableScissor();
        // Handles to the default target's surfaces, taken before a test can switch away, so that
        // Target(m_Back, m_BackDepth) leads back to it.
        m_Back = RenderSurfaceHandle(m_Device->GetBackBufferColorSurface());
        m_BackDepth = RenderSurfaceHandle(m_Device->GetBackBufferDepthSurface());
    }

    void TearDown() override
    {
        if (m_Context != nullptr)
        {
            // Surfaces go while the device and the hooks are still in place. The table is restored
            // next, and the base fixture is torn down last.
            for (RenderSurfaceHandle& surface : m_Surfaces)
                m_Device->DestroyRenderSurface(surface);
            *gles::gGL = s_Forward;
        }
        GLES30Test::TearDown();
    }

    // Hands the surface to TearDown and returns the same handle, so a creation can be wrapped in
    // one expression. A test that destroys a kept surface itself must also take it out of
    // m_Surfaces, or it would be destroyed twice.
    RenderSurfaceHandle Keep(RenderSurfaceHandle surface)
    {
        m_Surfaces.push_back(surface);
        return surface;
    }
    RenderSurfaceHandle MakeColor(int size, int samples = 1, TextureDimension dim = kTexDim2D, unsigned flags = 0)
    {
        // A multisampled surface gets no texture ID, as it becomes a renderbuffer in any case.
        // With one sample the surface is a texture.
        const TextureID texture = samples > 1 ? TextureID() : m_Device->CreateTextureID();
        return Keep(m_Device->CreateRenderColorSurface(texture, size, size, samples, 0, dim, 0, flags));
    }
    RenderSurfaceHandle MakeDepth(int size, DepthBufferFormat format, bool texture = false)
    {
        // The texture ID decides the kind: with an empty one the depth is a renderbuffer, with a
        // fresh one it is a texture that can be sampled. Both have a single sample.
        return Keep(m_Device->CreateRenderDepthSurface(texture ? m_Device->CreateTextureID() : TextureID(), size, size,
                                                       1, kTexDim2D, format, 0));
    }
    // Binds a single colour with a depth; either may be an empty handle. The face matters for cube
    // targets, and 2D ones leave it unknown.
    void Target(RenderSurfaceHandle color, RenderSurfaceHandle depth, CubemapFace face = kCubeFaceUnknown)
    {
        m_Device->SetRenderTargets(1, &color, depth, 0, face);
    }
    std::vector<uint8_t> Capture(int x, int y, int width, int height)
    {
        // Four bytes per pixel, zero-filled. A refused capture fails the test through EXPECT_TRUE
        // but still returns the zeros, so the caller's own pixel check may report a second
        // failure.
        std::vector<uint8_t> pixels(size_t(width) * height * 4);
        EXPECT_TRUE(m_Device->CaptureScreenshot(x, y, width, height, pixels.data()));
        return pixels;
    }
    // Asks the driver, not the device's records, what kind of object sits at an attachment point
    // of the bound framebuffer: GL_NONE, GL_RENDERBUFFER or GL_TEXTURE.
    GLint FramebufferAttachment(GLenum attachment) const
    {
        GLint type = GL_NONE;
        gles::gGL->glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                                         GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        return type;
    }

    RenderSurfaceHandle m_Back, m_BackDepth;
    std::vector<RenderSurfaceHandle> m_Surfaces;
};

::testing::AssertionResult AllPixels(const std::vector<uint8_t>& pixels, int r, int g, int b)
{
    // Stops at the first pixel that differs and reports its index. Each channel may be off by one,
    // because a clear to 0.5 is 127.5 in eight bits and may be stored as 127 or 128. Alpha is not
    // compared.
    for (size_t i = 0; i < pixels.size(); i += 4)
        if (std::abs(pixels[i] - r) > 1 || std::abs(pixels[i + 1] - g) > 1 || std::abs(pixels[i + 2] - b) > 1)
            return ::testing::AssertionFailure() << "pixel " << i / 4 << " is " << int(pixels[i]) << " "
                                                 << int(pixels[i + 1]) << " " << int(pixels[i + 2]);
    return ::testing::AssertionSuccess();
}

TEST_F(GLES30SurfacesTest, OneFramebufferPerAttachmentSetAndFaceAndALostContextDeletesNothing)
{
    FramebufferObjectManagerGLES30& manager = m_Device->GetFBOManager();
    const RenderSurfaceHandle color = MakeColor(16);
    const RenderSurfaceHandle cube = MakeColor(16, 1, kTexDimCUBE);
    const RenderSurfaceHandle depth = MakeDepth(16, 2);
    // The key of the cache: colours, depth and face together. The test changes one part at a time
    // and compares the framebuffer pointers it gets back.
    FramebufferAttachmentsGLES30 set;
    set.colorCount = 1;
    set.color[0] = AsGLES30(color.object);
    set.depth = AsGLES30(depth.object);
    FramebufferObjectGLES30* first = manager.GetFramebufferObject(set);
    // The same set again must give the same object, not an equal new one, so the pointers are
    // compared.
    EXPECT_EQ(first, manager.GetFramebufferObject(set));
    set.color[0] = AsGLES30(cube.object);
    set.face = 0;
    FramebufferObjectGLES30* face0 = manager.GetFramebufferObject(set);
    // Only the face differs from the lookup before, which is enough to need another framebuffer,
    // since a framebuffer attaches one face of a cube.
    set.face = 3;
    EXPECT_NE(face0, manager.GetFramebufferObject(set));
    EXPECT_NE(first, face0);

    // A resolve target of no colour format has no colour attachment; its renderbuffers are shared.
    FramebufferObjectGLES30* depthOnly = GetResolveFramebufferObjectGLES30(manager, 0, GL_DEPTH24_STENCIL8, 8, 8);
    EXPECT_EQ(0, depthOnly->attachments.colorCount);
    // Asking for a renderbuffer of the same format and size returns the one already attached, so
    // the pointers match.
    EXPECT_EQ(manager.GetRenderBuffer(GL_DEPTH24_STENCIL8, 8, 8), depthOnly->attachments.depth);
    EXPECT_EQ(1, manager.GetRenderBuffer(GL_RGBA8, 8, 8)->samples);

    // The log is emptied here so that the delete counts below cover InvalidateObjects alone.
    m_Decorator->ClearLog();
    manager.InvalidateObjects();
    EXPECT_EQ(0u, manager.GetFramebufferCount());
    EXPECT_EQ(0u, manager.GetRenderBufferCount());
    // With the context lost its GL names are gone too. Deleting them later could hit objects of a
    // new context that were given the same numbers, so the records are dropped without a GL call.
    EXPECT_EQ(0, m_Decorator->CountCalls("glDeleteFramebuffers"));
    EXPECT_EQ(0, m_Decorator->CountCalls("glDeleteRenderbuffers"));
    EXPECT_EQ("", Errors());
}

// What each request makes: a texture or a renderbuffer (multisampled ones are always renderbuffers), 2D or
// cube, its format and sample count clamped to what the context has; a surface never used or without a
// depth format is a placeholder, and a dimension no surface has makes nothing.
TEST_F(GLES30SurfacesTest, EachRequestMakesTheSurfaceOfItsKindFormatAndSampleCount)
{
    // A context may report 0 for no multisampling, while a surface still has one sample, so the
    // expected limit is at least 1.
    const int most = std::max(gGraphicsCaps.gles.maxSamples, 1);
    using S = RenderSurfaceGLES30;
    struct Case
    {
        const char* name;
        bool color, texture;
        int samples;
        TextureDimension dim;
        // A colour or a depth format, depending on the color field. In the table colour 0 gives
        // GL_RGBA8, 2 GL_RGBA16F and 4 GL_RGB565. Depth 0 gives a placeholder, while 1 and 2 both
        // give GL_DEPTH24_STENCIL8 unless the surface is a shadow map, where they give 16 and 24
        // bits without stencil.
        int format;
        unsigned flags;
        // False where creation must return an invalid handle; the expected values after it are
        // then not read.
        bool made;
        uint32_t type;
        GLenum internalFormat;
        // The count after clamping. With a limit of 4, a request for 2 stays 2, one for 12 becomes
        // 4, and 0 or -3 becomes 1.
        int expectedSamples;
        GLint compare; // depth textures: the comparison mode they sample with
    };
    const Case cases[] = {
        {"colour texture", true, true, 1, kTexDim2D, 0, 0, true, S::kType2DTexture, GL_RGBA8, 1, 0},
        {"sRGB colour texture", true, true, 1, kTexDim2D, 0, kSurfaceCreateSRGB, true, S::kType2DTexture,
         GL_SRGB8_ALPHA8, 1, 0},
        {"half-float cube", true, true, 1, kTexDimCUBE, 2, 0, true, S::kTypeCubeTexture, GL_RGBA16F, 1, 0},
        {"colour renderbuffer", true, false, 1, kTexDim2D, 4, 0, true, S::kTypeRenderBuffer, GL_RGB565, 1, 0},
        {"multisampled texture request", true, true, 2, kTexDim2D, 0, 0, true, S::kTypeRenderBuffer, GL_RGBA8,
         std::min(2, most), 0},
        {"more samples than the context has", true, false, most + 8, kTexDim2D, 0, 0, true, S::kTypeRenderBuffer,
         GL_RGBA8, most, 0},
        {"no samples", true, false, 0, kTexDim2D, 0, 0, true, S::kTypeRenderBuffer, GL_RGBA8, 1, 0},
        {"negative samples", true, false, -3, kTexDim2D, 0, 0, true, S::kTypeRenderBuffer, GL_RGBA8, 1, 0},
        {"cube renderbuffer", true, false, 1, kTexDimCUBE, 0, 0, true, S::kTypeCubeRenderBuffer, GL_RGBA8, 1, 0},
        {"3D colour", true, true, 1, kTexDim3D, 0, 0, false, 0, 0, 0, 0},
        {"colour never used", true, true, 1, kTexDim2D, 0, kSurfaceCreateNeverUsed, true, S::kTypePlaceholder, 0, 1,
         0},
        {"depth texture", false, true, 1, kTexDim2D, 2, 0, true, S::kType2DTexture, GL_DEPTH24_STENCIL8, 1, GL_NONE},
        {"24-bit shadow map", false, true, 1, kTexDim2D, 2, kSurfaceCreateShadowmap, true, S::kType2DTexture,
         GL_DEPTH_COMPONENT24, 1, GL_COMPARE_REF_TO_TEXTURE},
        {"16-bit shadow cube", false, true, 1, kTexDimCUBE, 1, kSurfaceCreateShadowmap, true, S::kTypeCubeTexture,
         GL_DEPTH_COMPONENT16, 1, GL_COMPARE_REF_TO_TEXTURE},
        {"multisampled depth", false, false, 2, kTexDim2D, 1, 0, true, S::kTypeRenderBuffer, GL_DEPTH24_STENCIL8,
         std::min(2, most), 0},
        {"depth cube renderbuffer", false, false, 1, kTexDimCUBE, 2, 0, true, S::kTypeCubeRenderBuffer,
         GL_DEPTH24_STENCIL8, 1, 0},
        {"3D depth", false, true, 1, kTexDim3D, 2, 0, false, 0, 0, 0, 0},
        {"no depth format", false, true, 1, kTexDim2D, 0, 0, true, S::kTypePlaceholder, 0, 1, 0},
        {"depth never used", false, true, 1, kTexDim2D, 2, kSurfaceCreateNeverUsed, true, S::kTypePlaceholder, 0, 1,
         0},
    };
    for (const Case& c : cases)
    {
        const TextureID texture = c.texture ? m_Device->CreateTextureID() : TextureID();
        RenderSurfaceHandle surface =
            c.color ? m_Device->CreateRenderColorSurface(texture, 8, 8, c.samples, 0, c.dim, c.format, c.flags)
                    : m_Device->CreateRenderDepthSurface(texture, 8, 8, c.samples, c.dim, c.format, c.flags);
        // Fatal on a mismatch, because the checks below read through surface.object, which an
        // invalid handle does not have.
        ASSERT_EQ(c.made, surface.IsValid()) << c.name;
        if (!c.made)
            continue;
        // Kept after the validity check, so TearDown gets no handle that was not made.
        Keep(surface);
        const S* gl = AsGLES30(surface.object);
        EXPECT_EQ(c.type, gl->type) << c.name;
        EXPECT_EQ(c.internalFormat, gl->internalFormat) << c.name;
        EXPECT_EQ(c.expectedSamples, gl->samples) << c.name;
        EXPECT_EQ(8, gl->width) << c.name;
        // A placeholder is checked for its type, format, samples and width, but not for its colour
        // mark or its creation flags.
        if (c.type != S::kTypePlaceholder)
        {
            EXPECT_EQ(c.color, gl->colorSurface) << c.name;
            EXPECT_EQ(c.flags, gl->flags) << c.name;
        }
        if (!c.color && c.texture && c.type != S::kTypePlaceholder)
        {
            const GLenum target = c.dim == kTexDimCUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
            // The binding goes straight to GL, because the comparison mode is a parameter of the
            // texture object and can be read from the driver only while the texture is bound.
            gles::gGL->glBindTexture(target, GLuint(TextureIdMap::QueryNativeTexture(gl->textureID)));
            // Starts at a value that is none of the expected modes, so a query that writes nothing
            // fails the comparison.
            GLint compare = -1;
            gles::gGL->glGetTexParameteriv(target, GL_TEXTURE_COMPARE_MODE, &compare);
            gles::gGL->glBindTexture(target, 0);
            EXPECT_EQ(c.compare, compare) << c.name;
        }
    }
    // The loop bound textures behind the device's back, so its record of the bindings may no
    // longer match the driver. Dropping the record makes later calls set their state again.
    m_Device->InvalidateState();
    // A context without multisampling makes every request single-sampled.
    gGraphicsCaps.gles.maxSamples = 0;
    // With the limit at 0, a request for 4 samples ends at 1, not at 0.
    EXPECT_EQ(1, MakeColor(8, 4).object->samples);
    EXPECT_EQ("", Errors());
}

// Each face of a cube target, texture or renderbuffer, holds what was drawn to it; a face past the last
// draws to the last.
TEST_F(GLES30SurfacesTest, EachCubeFaceHoldsItsOwnClear)
{
    for (const bool texture : {true, false})
    {
        const RenderSurfaceHandle cube = Keep(m_Device->CreateRenderColorSurface(
            texture ? m_Device->CreateTextureID() : TextureID(), 8, 8, 1, 0, kTexDimCUBE, 0, 0));
        const RenderSurfaceHandle depth = Keep(m_Device->CreateRenderDepthSurface(
            texture ? m_Device->CreateTextureID() : TextureID(), 8, 8, 1, kTexDimCUBE, 2, 0));
        for (int face = 0; face < 6; ++face)
        {
            Target(cube, depth, CubemapFace(face));
            // Red rises and green falls with the face, so no two faces share a colour: face 2 gets
            // 0.4 and 0.6, which read back as 102 and 153.
            const float shade[4] = {float(face) / 5.0f, 1.0f - float(face) / 5.0f, 0.5f, 1.0f};
            m_Device->Clear(kGfxClearAll, shade, 1.0f, 0);
        }
        // Six is one past the last face, 5, so this white clear has to land on face 5 and leave
        // the others as they were.
        Target(cube, depth, CubemapFace(6));
        const float last[4] = {1, 1, 1, 1};
        m_Device->Clear(kGfxClearColor, last, 1.0f, 0);
        // Read in a second pass, after all the clears, so that a clear that reached the wrong face
        // shows up as a wrong colour here.
        for (int face = 0; face < 6; ++face)
        {
            Target(cube, depth, CubemapFace(face));
            // The colour each face should hold in bytes. Face 5 was painted over in white, so its
            // three channels are 255 instead of 255, 0 and 128.
            const int r = face == 5 ? 255 : int(std::lround(255.0 * face / 5.0));
            const int g = face == 5 ? 255 : 255 - r;
            EXPECT_TRUE(AllPixels(Capture(0, 0, 8, 8), r, g, face == 5 ? 255 : 128))
                << (texture ? "texture" : "renderbuffer") << " face " << face;
        }
        Target(m_Back, m_BackDepth);
    }
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30SurfacesTest, DepthFormatsAttachToTheirPointsPlaceholdersNeverAndIncompleteSetsAreReported)
{
    struct Case
    {
        GLenum format;
        // The object type expected at the stencil point: a renderbuffer for the packed format,
        // GL_NONE for one that has depth alone.
        GLint stencil;
    };
    const Case cases[] = {{GL_DEPTH24_STENCIL8, GL_RENDERBUFFER}, {GL_DEPTH_COMPONENT16, GL_NONE}};
    const RenderSurfaceHandle color = MakeColor(16);
    for (const Case& c : cases)
    {
        // Built directly instead of through the device, so that the exact GL format is chosen
        // here. It is not put in m_Surfaces, because the loop destroys it itself.
        RenderSurfaceHandle depth(new RenderBufferGLES30(c.format, 16, 16, 1, 0));
        Target(color, depth);
        EXPECT_EQ(GL_RENDERBUFFER, FramebufferAttachment(GL_DEPTH_ATTACHMENT)) << c.format;
        EXPECT_EQ(c.stencil, FramebufferAttachment(GL_STENCIL_ATTACHMENT)) << c.format;
        m_Device->DestroyRenderSurface(depth);
    }

    // A placeholder colour is not attached; alone it leaves the framebuffer without attachments.
    RenderSurfaceHandle placeholder(new DummyRenderSurfaceGLES30(16, 16));
    // Handed to TearDown, which destroys it like the surfaces made through the device.
    m_Surfaces.push_back(placeholder);
    m_Decorator->ClearLog();
    LogCapture log;
    Target(placeholder, RenderSurfaceHandle());
    // Neither way of attaching was used: no texture and no renderbuffer went into the framebuffer.
    EXPECT_EQ(0, m_Decorator->CountCalls("glFramebufferTexture2D") + m_Decorator->CountCalls("glFramebufferRenderbuffer"));
    // GL calls a framebuffer object with nothing attached incomplete, and the device is expected
    // to write the reason to the log.
    EXPECT_TRUE(log.Contains("Framebuffer is not complete: INCOMPLETE_MISSING_ATTACHMENT"));
    // A depth format in a colour slot cannot be drawn to.
    RenderSurfaceHandle wrong(new RenderBufferGLES30(GL_DEPTH_COMPONENT16, 16, 16, 1, 0));
    m_Surfaces.push_back(wrong);
    Target(wrong, RenderSurfaceHandle());
    // This time something is attached, but a depth format is not colour-renderable, so the reason
    // differs from the placeholder's.
    EXPECT_TRUE(log.Contains("Framebuffer is not complete: INCOMPLETE_ATTACHMENT"));
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30SurfacesTest, TargetSwitchesAreCountedOnceAndTheBoundBackBufferCostsNothing)
{
    const RenderSurfaceHandle color = MakeColor(16);
    const RenderSurfaceHandle depth = MakeDepth(16, 2);
    // A reference into the live statistics, so the later comparisons see each change without
    // fetching it again.
    int& changes = m_Device->GetFrameStats().GetDrawStats().renderTargetChanges;
    const int before = changes;
    m_Decorator->ClearLog();
    Target(color, depth);
    Target(color, depth);
    EXPECT_EQ(1, m_Decorator->CountCalls("glBindFramebuffer") - 2); // two more inside the creation
    // Two identical requests count as one change, because the second finds its targets already
    // bound.
    EXPECT_EQ(before + 1, changes);
    EXPECT_EQ(color, m_Device->GetActiveRenderColorSurface(0));
    EXPECT_EQ(depth, m_Device->GetActiveRenderDepthSurface());

    Target(m_Back, m_BackDepth);
    EXPECT_EQ(before + 2, changes);
    // The default framebuffer has no framebuffer object in the device's record here, so null means
    // drawing to it.
    EXPECT_EQ(nullptr, m_Device->GetCurrentFramebuffer());
    m_Decorator->ClearLog();
    Target(m_Back, m_BackDepth);
    // An empty log is stricter than an unchanged counter: asking for the bound back buffer must
    // not reach GL at all.
    EXPECT_TRUE(m_Decorator->GetCallLog().empty());
    EXPECT_EQ(before + 2, changes);

    // A gap in the colour slots: the second colour still draws to its own attachment.
    RenderSurfaceHandle gapped[2] = {RenderSurfaceHandle(), MakeColor(16)};
    m_Device->SetRenderTargets(2, gapped, depth, 0, kCubeFaceUnknown);
    EXPECT_EQ(nullptr, m_Device->GetActiveRenderColorSurface(0).object);
    // The driver is asked which attachment the second output writes to. It must be attachment 1:
    // closing the gap would send the second colour to the wrong place.
    EXPECT_EQ(GL_COLOR_ATTACHMENT1, [] { GLint b = -1; gles::gGL->glGetIntegerv(GL_DRAW_BUFFER1, &b); return b; }());
    Target(m_Back, m_BackDepth);

    // Destroying the bound target goes back to the default framebuffer.
    Target(color, depth);
    RenderSurfaceHandle doomed = color;
    m_Device->DestroyRenderSurface(doomed);
    // The destroyed colour was the first surface this test kept, so dropping the first entry stops
    // TearDown from destroying it again.
    m_Surfaces.erase(m_Surfaces.begin());
    EXPECT_EQ(nullptr, m_Device->GetCurrentFramebuffer());
    // The driver's own binding is checked as well as the device's record, since a record reset
    // without a real bind would leave GL on a deleted framebuffer.
    EXPECT_EQ(0, [] { GLint b = -1; gles::gGL->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &b); return b; }());
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30SurfacesTest, DiscardsInvalidateAttachedSlotsAndFlagOthersForTheirNextBind)
{
    RenderSurfaceHandle colors[2] = {MakeColor(16), MakeColor(16)};
    const RenderSurfaceHandle depth = MakeDepth(16, 2);
    m_Device->SetRenderTargets(2, colors, depth, 0, kCubeFaceUnknown);
    // Binding the targets may itself have invalidated something, so the list is emptied before the
    // discard under test.
    s_Captured.invalidations.clear();
    m_Device->DiscardContents(colors[1]);
    ASSERT_EQ(1u, s_Captured.invalidations.size());
    // The discard names just the slot the surface sits in. The first colour and the depth stay
    // valid.
    EXPECT_EQ((std::vector<GLenum>{GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1}), s_Captured.invalidations[0]);

    // Not attached: only flagged, invalidated when a framebuffer holding it is bound.
    RenderSurfaceHandle other = MakeColor(16);
    RenderSurfaceHandle otherDepth = MakeDepth(16, 2);
    s_Captured.invalidations.clear();
    m_Decorator->ClearLog();
    m_Device->DiscardContents(other);
    m_Device->DiscardContents(otherDepth);
    EXPECT_TRUE(m_Decorator->GetCallLog().empty());
    // The flag carries the discard over to the next bind, where it is used up.
    EXPECT_NE(0u, AsGLES30(other.object)->surfaceFlags & RenderSurfaceGLES30::kFlagInvalidate);
    Target(other, otherDepth);
    ASSERT_EQ(1u, s_Captured.invalidations.size());
    // Both pending discards go out in one call. The packed depth format adds two names, depth and
    // stencil, which makes three attachments with the colour.
    EXPECT_EQ((std::vector<GLenum>{GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT}),
              s_Captured.invalidations[0]);
    // The flag must be gone after the bind, or each later bind would throw away what had been
    // drawn since.
    EXPECT_EQ(0u, AsGLES30(other.object)->surfaceFlags);
    // Binding again without flags invalidates nothing.
    Target(m_Back, m_BackDepth);
    Target(other, otherDepth);
    EXPECT_EQ(1u, s_Captured.invalidations.size());

    // The frame's end drops the default framebuffer's depth (GL_DEPTH on framebuffer 0), not a target's.
    m_Device->EndFrame();
    // The frame ended with a render target bound, so nothing new was invalidated: a target's depth
    // may still be needed in the next frame.
    EXPECT_EQ(1u, s_Captured.invalidations.size());
    Target(m_Back, m_BackDepth);
    m_Device->EndFrame();
    ASSERT_EQ(2u, s_Captured.invalidations.size());
    // Framebuffer 0 names its buffers GL_COLOR, GL_DEPTH and GL_STENCIL. The GL_DEPTH_ATTACHMENT
    // form belongs to framebuffer objects and is an error here.
    EXPECT_EQ((std::vector<GLenum>{GL_FRAMEBUFFER, GL_DEPTH}), s_Captured.invalidations[1]);
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30SurfacesTest, ColourLessTargetsMaskColourWritesAndDropTheColourClear)
{
    const RenderSurfaceHandle depth = MakeDepth(16, 2);
    m_Device->SetRenderTargets(0, nullptr, depth, 0, kCubeFaceUnknown);
    GfxBlendState blend;
    // All four channel bits are set, so a mask of zero below can come only from the target having
    // no colour.
    blend.renderTargetWriteMask = 15;
    m_Device->SetBlendState(m_Device->CreateBlendState(blend), 0.0f);
    // Starts at ones, so a query that writes nothing gives a sum of 4 and fails the check.
    GLint mask[4] = {1, 1, 1, 1};
    gles::gGL->glGetIntegerv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(0, mask[0] + mask[1] + mask[2] + mask[3]);
    const float black[4] = {0, 0, 0, 1};
    s_Captured.clears.clear();
    m_Device->Clear(kGfxClearColor | kGfxClearDepth, black, 1.0f, 0);
    // Colour and depth were asked for, but just the depth bit reaches glClear.
    EXPECT_EQ((std::vector<GLbitfield>{GL_DEPTH_BUFFER_BIT}), s_Captured.clears);

    // The same state again after the switch writes colour.
    Target(m_Back, m_BackDepth);
    m_Device->SetBlendState(m_Device->CreateBlendState(blend), 0.0f);
    gles::gGL->glGetIntegerv(GL_COLOR_WRITEMASK, mask);
    // All four channels are writable again. A device that kept the mask from the colour-less
    // target, because the state looks unchanged, would still give 0.
    EXPECT_EQ(4, mask[0] + mask[1] + mask[2] + mask[3]);
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30SurfacesTest, RenderTexturesAndAResolvedMultisampledTargetReadBackTheirClears)
{
    const float red[4] = {1, 0, 0, 1}, green[4] = {0, 1, 0, 1}, blue[4] = {0, 0, 1, 1};
    const RenderSurfaceHandle texture = MakeColor(32);
    Target(texture, MakeDepth(32, 2));
    m_Device->Clear(kGfxClearAll, red, 1.0f, 0);
    // A single-sampled target is read straight, with no resolve.
    s_Captured.blits.clear();
    EXPECT_TRUE(AllPixels(Capture(0, 0, 32, 32), 255, 0, 0));
    EXPECT_EQ(0u, s_Captured.blits.size());

    // Four samples, cleared, resolved by blit into a single-sampled texture surface.
    const RenderSurfaceHandle msaa = MakeColor(32, 4);
    // The rest of this part depends on real multisampling, so the test stops here if the context
    // gave another count.
    ASSERT_EQ(4, msaa.object->samples);
    Target(msaa, RenderSurfaceHandle());
    m_Device->Clear(kGfxClearColor, green, 1.0f, 0);
    // A screenshot of the multisampled target goes through a resolve of its own.
    s_Captured.blits.clear();
    EXPECT_TRUE(AllPixels(Capture(4, 4, 8, 8), 0, 255, 0));
    // One blit, where the single-sampled target above needed none: glReadPixels cannot read a
    // multisampled framebuffer.
    EXPECT_EQ(1u, s_Captured.blits.size());
    Target(m_Back, m_BackDepth);
    // Blue differs from both the red texture and the green source, so the capture after the
    // resolve shows which framebuffer was left bound.
    m_Device->Clear(kGfxClearAll, blue, 1.0f, 0);
    m_Device->ResolveColorSurface(msaa, texture);
    // Still the default framebuffer afterwards.
    EXPECT_TRUE(AllPixels(Capture(0, 0, kSize, kSize), 0, 0, 255));
    Target(texture, RenderSurfaceHandle());
    const std::vector<uint8_t> resolved = Capture(0, 0, 32, 32);
    gles20test::WritePNG("gles30_resolved_msaa.png", 32, 32, resolved);
    // The texture was cleared to red earlier, so green in it can have come only from the resolve.
    EXPECT_TRUE(AllPixels(resolved, 0, 255, 0));

    // A target of a format screenshots cannot read is refused.
    const RenderSurfaceHandle half(m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 0,
                                                                      kTexDim2D, 2, 0));
    m_Surfaces.push_back(half);
    Target(half, RenderSurfaceHandle());
    // Filled with a marker value, so the check below can tell that the refused call wrote nothing
    // into the buffer.
    std::vector<uint8_t> untouched(4, 7);
    LogCapture log;
    EXPECT_FALSE(m_Device->CaptureScreenshot(0, 0, 1, 1, untouched.data()));
    EXPECT_TRUE(log.Contains("Active FBO is not compatible with screenshots"));
    EXPECT_EQ(std::vector<uint8_t>(4, 7), untouched);
    Target(m_Back, m_BackDepth);
    m_Decorator->ClearLog();
}

// A screenshot reads the first colour target the device draws to, in whatever slot it sits.
TEST_F(GLES30SurfacesTest, AScreenshotReadsTheFirstColourTargetInAnySlot)
{
    const float orange[4] = {1, 0.5f, 0, 1};
    for (const int samples : {1, 4})
    {
        // The first slot is empty and the colour sits in the second. A screenshot that read
        // attachment 0 without looking would find nothing there.
        RenderSurfaceHandle colors[2] = {RenderSurfaceHandle(), MakeColor(16, samples)};
        m_Device->SetRenderTargets(2, colors, RenderSurfaceHandle(), 0, kCubeFaceUnknown);
        m_Device->Clear(kGfxClearColor, orange, 1.0f, 0);
        EXPECT_TRUE(AllPixels(Capture(0, 0, 16, 16), 255, 128, 0)) << samples << " samples";
        Target(m_Back, m_BackDepth);
    }
    EXPECT_EQ("", Errors());
}

// Screenshots and grabs of a multisampled target resolve it first, from two samples up: a split
// red | blue target read at an offset keeps both halves where they were drawn.
TEST_F(GLES30SurfacesTest, MultisampledTargetsOfEachSampleCountResolveForScreenshotsAndGrabs)
{
    const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    for (const int samples : {2, 4})
    {
        const RenderSurfaceHandle msaa = MakeColor(32, samples);
        ASSERT_EQ(samples, msaa.object->samples);
        Target(msaa, RenderSurfaceHandle());
        // The scissor limits each clear to one half, which paints the target red for x below 16
        // and blue from there on, with no shader or geometry.
        m_Device->SetScissorRect(0, 0, 16, 32);
        m_Device->Clear(kGfxClearColor, red, 1.0f, 0);
        m_Device->SetScissorRect(16, 0, 16, 32);
        m_Device->Clear(kGfxClearColor, blue, 1.0f, 0);
        m_Device->DisableScissor();
        // The framebuffer name as the driver sees it, kept to compare with the binding after each
        // screenshot and grab.
        const GLint bound = [] { GLint b = -1; gles::gGL->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &b); return b; }();

        std::vector<uint8_t> shot(size_t(16) * 8 * 4, 7);
        // The region covers x 8 to 23 of the target, and the split is at 16. In the picture that
        // is column 8, so columns 0 to 7 are red and 8 to 15 are blue.
        ASSERT_TRUE(m_Device->CaptureScreenshot(8, 4, 16, 8, shot.data())) << samples;
        gles20test::WritePNG(samples == 2 ? "gles30_msaa2_screenshot.png" : "gles30_msaa4_screenshot.png", 16, 8,
                             shot);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
            {
                const uint8_t* p = shot.data() + (size_t(y) * 16 + x) * 4;
                ASSERT_EQ(x < 8 ? 255 : 0, p[0]) << samples << " samples at " << x << "," << y;
                ASSERT_EQ(x < 8 ? 0 : 255, p[2]) << samples << " samples at " << x << "," << y;
            }
        // The target is bound again for the next draw.
        EXPECT_EQ(bound, [] { GLint b = -1; gles::gGL->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &b); return b; }());

        // A grab from the corner blits straight; one offset on either axis goes through a resolve copy.
        struct Grab
        {
            int x, y;
            // Blits expected: 1 when the source resolves straight into the destination, 2 when it
            // is first resolved into a copy and then taken from there.
            size_t blits;
            int r, b;
        };
        // In OpenGL ES 3.0 a blit from a multisampled framebuffer needs equal source and
        // destination rectangles. A grab from 0,0 meets that, but one from 16,0 to 0,0 does not,
        // so it needs the copy. The second case moves one row up, to show that y alone is enough.
        for (const Grab& g : {Grab{0, 0, 1, 255, 0}, Grab{0, 1, 2, 255, 0}, Grab{16, 0, 2, 0, 255},
                              Grab{16, 8, 2, 0, 255}})
        {
            const RenderSurfaceHandle grabbed = MakeColor(16);
            // The round before left its own grabbed texture bound, so the multisampled source has
            // to be bound again.
            Target(msaa, RenderSurfaceHandle());
            s_Captured.blits.clear();
            m_Device->GrabIntoRenderTexture(grabbed, RenderSurfaceHandle(), g.x, g.y, 16, 16);
            EXPECT_EQ(g.blits, s_Captured.blits.size()) << samples << " samples from " << g.x << "," << g.y;
            EXPECT_EQ(bound, [] { GLint b = -1; gles::gGL->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &b); return b; }());
            Target(grabbed, RenderSurfaceHandle());
            EXPECT_TRUE(AllPixels(Capture(0, 0, 16, 16), g.r, 0, g.b)) << samples << " samples from " << g.x << ","
                                                                        << g.y;
        }
        Target(m_Back, m_BackDepth);
    }
    EXPECT_EQ("", Errors());
}

// The depth of the current target copied into a depth texture keeps its values: a quad at depth 0.5 drawn
// against the copy is hidden where the source held 0.25 and shows where it held 1. A resolve missing
// either side does nothing.
TEST_F(GLES30SurfacesTest, ResolvedDepthKeepsTheTargetsDepthAndAResolveMissingASideDoesNothing)
{
    // With all three matrices set to identity, the quad's vertices are already in clip space: x
    // and y from -1 to 1 fill the target, and z 0 becomes depth 0.5.
    m_Device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
    m_Device->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    m_Device->SetProjectionMatrix(Matrix4x4f::identity);
    m_Device->SetBlendState(m_Device->CreateBlendState(GfxBlendState()), 0.0f);
    GfxRasterState raster;
    // Culling is off so that the quad's winding cannot hide it. Depth has to be the one thing that
    // decides.
    raster.cullMode = kCullOff;
    m_Device->SetRasterState(m_Device->CreateRasterState(raster));
    const float black[4] = {0, 0, 0, 1};
    const RenderSurfaceHandle sourceColor = MakeColor(32), sourceDepth = MakeDepth(32, 2);
    Target(sourceColor, sourceDepth);
    m_Device->SetScissorRect(0, 0, 16, 32);
    // The left half gets depth 0.25, and the right half gets 1 in the clear below. Both are black,
    // so colour says nothing about the copy.
    m_Device->Clear(kGfxClearAll, black, 0.25f, 0);
    m_Device->SetScissorRect(16, 0, 16, 32);
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    m_Device->DisableScissor();

    // The depth here is a texture, unlike the source's, so the copy goes from a renderbuffer into
    // a texture.
    const RenderSurfaceHandle color = MakeColor(32), depth = MakeDepth(32, 2, true);
    m_Device->ResolveDepthIntoTexture(color, depth);
    // Still drawing into the source.
    EXPECT_EQ(sourceColor, m_Device->GetActiveRenderColorSurface(0));
    // The driver's binding has to agree with the device's record. A resolve that rebound only one
    // of them would send the next draw to the wrong framebuffer.
    EXPECT_EQ(GLint(m_Device->GetCurrentFramebuffer()->name),
              [] { GLint b = -1; gles::gGL->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &b); return b; }());

    // The resolve made the pair's own framebuffer: drawing into the pair makes no other.
    m_Decorator->ClearLog();
    Target(color, depth);
    EXPECT_EQ(0, m_Decorator->CountCalls("glGenFramebuffers"));
    // Colour only: clearing the depth as well would wipe out the copied values that the quad is
    // tested against.
    m_Device->Clear(kGfxClearColor, black, 1.0f, 0);
    GfxDepthState test;
    test.depthWrite = false;
    // 0.5 is not less than 0.25, so the left half stays black; 0.5 is less than 1, so the right
    // half turns green. Depth writes are off, so the copy is not changed by the test itself.
    test.depthFunc = kFuncLess;
    m_Device->SetDepthState(m_Device->CreateDepthState(test));
    m_Device->ImmediateBegin(kPrimitiveQuads);
    m_Device->ImmediateColor(0.0f, 1.0f, 0.0f, 1.0f);
    m_Device->ImmediateVertex(-1.0f, -1.0f, 0.0f);
    m_Device->ImmediateVertex(1.0f, -1.0f, 0.0f);
    m_Device->ImmediateVertex(1.0f, 1.0f, 0.0f);
    m_Device->ImmediateVertex(-1.0f, 1.0f, 0.0f);
    m_Device->ImmediateEnd();
    const std::vector<uint8_t> pixels = Capture(0, 0, 32, 32);
    gles20test::WritePNG("gles30_resolved_depth.png", 32, 32, pixels);
    std::vector<uint8_t> left, right;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            (x < 16 ? left : right).insert((x < 16 ? left : right).end(), &pixels[(y * 32 + x) * 4],
                                           &pixels[(y * 32 + x) * 4 + 4]);
    EXPECT_TRUE(AllPixels(left, 0, 0, 0));
    EXPECT_TRUE(AllPixels(right, 0, 255, 0));

    // A missing source or destination leaves the destination as it was.
    const float red[4] = {1, 0, 0, 1};
    // Red matches neither the black source nor the green quad, so a resolve that went ahead with a
    // side missing would show in the capture.
    m_Device->Clear(kGfxClearColor, red, 1.0f, 0);
    m_Device->ResolveColorSurface(RenderSurfaceHandle(), color);
    m_Device->ResolveColorSurface(sourceColor, RenderSurfaceHandle());
    m_Device->ResolveDepthIntoTexture(color, RenderSurfaceHandle());
    EXPECT_TRUE(AllPixels(Capture(0, 0, 32, 32), 255, 0, 0));
    Target(m_Back, m_BackDepth);
    EXPECT_EQ("", Errors());
}

// A grab from a half-float target into a half-float texture stays in that format, straight from the corner
// and through a half-float resolve copy at an offset.
TEST_F(GLES30SurfacesTest, GrabsFromAHalfFloatTargetKeepItsFormat)
{
    const RenderSurfaceHandle source(
        m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 16, 16, 1, 0, kTexDim2D, 2, 0));
    Keep(source);
    Target(source, RenderSurfaceHandle());
    // Drawing to half-float targets is optional in OpenGL ES 3.0, so a context may allow the
    // texture but not the target. The default framebuffer is bound again before the test is
    // skipped.
    if (gles::gGL->glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        Target(m_Back, m_BackDepth);
        m_Decorator->ClearLog();
        GTEST_SKIP() << "half-float targets cannot be drawn to on this context";
    }
    // A grab that went through an eight-bit copy would clamp the 2 to 1. Both 0.25 and 2 have
    // exact half-float values, so they can be compared without rounding.
    const float value[4] = {0.25f, 2.0f, 0.5f, 1.0f}; // 2 only a float target keeps
    m_Device->Clear(kGfxClearColor, value, 1.0f, 0);
    struct Grab
    {
        int x, y;
        size_t blits;
    };
    // This source has one sample, and the offset grab is still expected to take two blits, so the
    // resolve copy is not limited to multisampled sources.
    for (const Grab& g : {Grab{0, 0, 1}, Grab{4, 2, 2}})
    {
        const RenderSurfaceHandle destination(
            m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 8, 8, 1, 0, kTexDim2D, 2, 0));
        Keep(destination);
        // Each round ends with the destination bound for reading, so the source is bound again
        // before the next grab.
        Target(source, RenderSurfaceHandle());
        s_Captured.blits.clear();
        m_Device->GrabIntoRenderTexture(destination, RenderSurfaceHandle(), g.x, g.y, 8, 8);
        EXPECT_EQ(g.blits, s_Captured.blits.size()) << g.x << "," << g.y;
        Target(destination, RenderSurfaceHandle());
        std::vector<float> texels(8 * 8 * 4, -1.0f);
        // Read with glReadPixels as floats, because the device refuses screenshots of half-float
        // targets and eight bits could not hold a 2.
        gles::gGL->glReadPixels(0, 0, 8, 8, GL_RGBA, GL_FLOAT, texels.data());
        for (size_t i = 0; i < texels.size(); i += 4)
        {
            ASSERT_FLOAT_EQ(0.25f, texels[i]) << g.x << "," << g.y << " texel " << i / 4;
            ASSERT_FLOAT_EQ(2.0f, texels[i + 1]) << g.x << "," << g.y << " texel " << i / 4;
        }
    }
    Target(m_Back, m_BackDepth);
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30SurfacesTest, GrabsCopyFromTheDefaultFramebufferAndFromTargetsAtAnyOffset)
{
    const float left[4] = {1, 0, 0, 1}, right[4] = {0, 0, 1, 1};
    // Red on the left half, blue on the right: a grab at x 32 sees only blue.
    auto paint = [&] {
        m_Device->SetScissorRect(0, 0, 32, kSize);
        m_Device->Clear(kGfxClearColor, left, 1.0f, 0);
        m_Device->SetScissorRect(32, 0, 32, kSize);
        m_Device->Clear(kGfxClearColor, right, 1.0f, 0);
        m_Device->DisableScissor();
    };
    const RenderSurfaceHandle source = MakeColor(kSize);
    struct Case
    {
        const char* name;
        bool fromTarget;
        // Only x varies. All the grabs start at row 8, so none of them starts at the corner.
        int x;
        int r, b;
        // The default framebuffer is copied without any blit. The target takes two, one into the
        // resolve copy and one out of it.
        size_t blits;
    };
    const Case cases[] = {
        {"default framebuffer, copy", false, 0, 255, 0, 0},
        {"default framebuffer at an offset, copy", false, 32, 0, 255, 0},
        {"target from row 8, through a resolve copy", true, 0, 255, 0, 2},
        {"target at an offset, through a resolve copy", true, 32, 0, 255, 2},
    };
    for (const Case& c : cases)
    {
        const RenderSurfaceHandle destination = MakeColor(16);
        // The back buffer goes with its own depth, and the render target is bound without one.
        Target(c.fromTarget ? source : m_Back, c.fromTarget ? RenderSurfaceHandle() : m_BackDepth);
        paint();
        const GLint bound = [] { GLint b = -1; gles::gGL->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &b); return b; }();
        s_Captured.blits.clear();
        m_Device->GrabIntoRenderTexture(destination, RenderSurfaceHandle(), c.x, 8, 16, 16);
        EXPECT_EQ(c.blits, s_Captured.blits.size()) << c.name;
        // The device's target is bound again.
        EXPECT_EQ(bound, [] { GLint b = -1; gles::gGL->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &b); return b; }())
            << c.name;
        Target(destination, RenderSurfaceHandle());
        EXPECT_TRUE(AllPixels(Capture(0, 0, 16, 16), c.r, 0, c.b)) << c.name;
    }
    Target(m_Back, m_BackDepth);
    // A multisampled destination is refused.
    LogCapture log;
    // The size and origin would be fine for a single-sampled destination, so the four samples are
    // the one reason for the refusal.
    m_Device->GrabIntoRenderTexture(MakeColor(16, 4), RenderSurfaceHandle(), 0, 0, 16, 16);
    EXPECT_TRUE(log.Contains("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported"));
    EXPECT_EQ("", Errors());
}

TEST_F(GLES30SurfacesTest, AScreenshotOfTheShellsMultisampledFramebufferResolvesItsCorner)
{
    gles::ShellFramebuffer shell;
    ASSERT_TRUE(shell.Create(128, 96, gles::ShellFramebuffer::kRGBA8, 4));
    // Neither a texture nor a renderbuffer is named, just zeros: the surface describes the colour
    // of a framebuffer the shell owns, here of 32 bits with 4 samples.
    RenderSurfaceBase* color = VeltoCreateUpdateExternalColorSurfaceGLES30(nullptr, 0, 0, 128, 96, true, 4, true);
    RenderSurfaceBase* depth = VeltoCreateUpdateExternalDepthSurfaceGLES30(nullptr, 0, 0, 128, 96, true, 4, true);
    // Ties the two surfaces to the shell's framebuffer name. The next call receives only the pair,
    // so the name has to be registered before it.
    internal::RegisterExternalFBOGLES30(color, depth, shell.GetFramebuffer());
    internal::SetExternalDefaultFBOGLES30(color, depth);
    EXPECT_EQ(128, m_Device->GetBackBufferColorSurface()->width);
    EXPECT_EQ(GLint(shell.GetFramebuffer()),
              [] { GLint b = -1; gles::gGL->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &b); return b; }());

    const float teal[4] = {0, 0.5f, 0.5f, 1};
    // The fixture set the viewport for its own size, and the shell's framebuffer is larger.
    m_Device->SetViewport(0, 0, 128, 96);
    m_Device->Clear(kGfxClearAll, teal, 1.0f, 0);
    s_Captured.blits.clear();
    const std::vector<uint8_t> pixels = Capture(10, 20, 100, 50);
    ASSERT_EQ(1u, s_Captured.blits.size());
    // The resolve starts at the corner and reaches the region's far edge: 10 + 100 is 110 and 20 +
    // 50 is 70. Source and destination rectangles are equal, as a multisampled blit needs, and the
    // offset is applied when the pixels are read.
    EXPECT_EQ((std::vector<GLint>{0, 0, 110, 70, 0, 0, 110, 70}), s_Captured.blits[0]);
    EXPECT_TRUE(AllPixels(pixels, 0, 128, 128));
    // The shell's framebuffer is bound again.
    EXPECT_EQ(GLint(shell.GetFramebuffer()),
              [] { GLint b = -1; gles::gGL->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &b); return b; }());
    // The frame's end invalidates its depth by attachment name.
    s_Captured.invalidations.clear();
    m_Device->EndFrame();
    // The shell's framebuffer is a framebuffer object that serves as the default one, so its depth
    // is called GL_DEPTH_ATTACHMENT and not GL_DEPTH as on framebuffer 0.
    EXPECT_EQ((std::vector<std::vector<GLenum>>{{GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT}}), s_Captured.invalidations);

    // A grab far from the corner goes through a resolve copy as wide and high as the grab's far edge.
    const float blue[4] = {0, 0, 1, 1};
    m_Device->SetScissorRect(64, 0, 64, 96);
    m_Device->Clear(kGfxClearColor, blue, 1.0f, 0);
    m_Device->DisableScissor();
    const RenderSurfaceHandle grabbed = MakeColor(16);
    s_Captured.blits.clear();
    m_Device->GrabIntoRenderTexture(grabbed, RenderSurfaceHandle(), 96, 40, 16, 16);
    ASSERT_EQ(2u, s_Captured.blits.size());
    // The first blit resolves from the corner to the grab's far edge: 96 + 16 is 112 and 40 + 16
    // is 56.
    EXPECT_EQ((std::vector<GLint>{0, 0, 112, 56, 0, 0, 112, 56}), s_Captured.blits[0]);
    // The second takes the 16 by 16 region at 96,40 out of that single-sampled copy and moves it
    // to 0,0, which the first could not do with multisampled pixels.
    EXPECT_EQ((std::vector<GLint>{96, 40, 112, 56, 0, 0, 16, 16}), s_Captured.blits[1]);
    EXPECT_EQ(GLint(shell.GetFramebuffer()),
              [] { GLint b = -1; gles::gGL->glGetIntegerv(GL_FRAMEBUFFER_BINDING, &b); return b; }());
    Target(grabbed, RenderSurfaceHandle());
    EXPECT_TRUE(AllPixels(Capture(0, 0, 16, 16), 0, 0, 255));
    // Draws into the shell's surfaces as an ordinary pair of targets, so that the device holds a
    // framebuffer record for them when they are destroyed below.
    Target(RenderSurfaceHandle(color), RenderSurfaceHandle(depth));
    ASSERT_NE(nullptr, m_Device->GetCurrentFramebuffer());

    // Destroyed while the device draws into them, the shell's surfaces take the device's record of that
    // framebuffer with them.
    VeltoDestroyExternalColorSurfaceGLES30(color);
    // Destroying the colour is enough to drop the record, before the depth has gone. A record kept
    // here would point to a surface that no longer exists.
    EXPECT_EQ(nullptr, m_Device->GetCurrentFramebuffer());
    VeltoDestroyExternalDepthSurfaceGLES30(depth);
    EXPECT_EQ(nullptr, GetDefaultFramebufferGLES30());
    // The surfaces go first and the shell's framebuffer last, as the shell owns the GL object that
    // they describe.
    shell.Destroy();
    EXPECT_EQ("", Errors());
}

// The shell's own colour and depth objects become surfaces of the formats it asked for; an update keeps
// the texture ID and deletes no GL object, and destroying a wrapped renderbuffer deletes it with it.
TEST_F(GLES30SurfacesTest, ExternalSurfacesWrapTheShellsObjectsInTheirFormats)
{
    struct Case
    {
        const char* name;
        bool color, texture, option; // option: 32-bit colour, or depth with stencil
        int samples;
        // The depth texture gets GL_DEPTH24_STENCIL8 although its option is off, so for a depth
        // texture the option does not choose the format.
        GLenum format;
        uint32_t type;
        int expectedSamples;
    };
    const Case cases[] = {
        {"32-bit colour texture", true, true, true, 1, GL_RGBA8, RenderSurfaceGLES30::kType2DTexture, 1},
        {"16-bit colour renderbuffer", true, false, false, 4, GL_RGB565, RenderSurfaceGLES30::kTypeRenderBuffer, 4},
        {"32-bit colour renderbuffer", true, false, true, 1, GL_RGBA8, RenderSurfaceGLES30::kTypeRenderBuffer, 1},
        {"depth-stencil renderbuffer", false, false, true, 2, GL_DEPTH24_STENCIL8,
         RenderSurfaceGLES30::kTypeRenderBuffer, 2},
        {"depth texture", false, true, false, 1, GL_DEPTH24_STENCIL8, RenderSurfaceGLES30::kType2DTexture, 1},
    };
    for (const Case& c : cases)
    {
        // The test plays the shell's part and makes the GL object itself. It reserves just the
        // name and gives it no storage, as nothing is drawn here.
        GLuint name = 0;
        if (c.texture)
            gles::gGL->glGenTextures(1, &name);
        else
            gles::gGL->glGenRenderbuffers(1, &name);
        // Creates when the old surface is null and updates it otherwise. The object's name goes in
        // as a texture or as a renderbuffer, with 0 for the other.
        auto make = [&](RenderSurfaceBase* old, int size) {
            const GLuint texture = c.texture ? name : 0, renderbuffer = c.texture ? 0 : name;
            return c.color ? VeltoCreateUpdateExternalColorSurfaceGLES30(old, texture, renderbuffer, size, size,
                                                                          c.option, c.samples, true)
                           : VeltoCreateUpdateExternalDepthSurfaceGLES30(old, texture, renderbuffer, size, size,
                                                                          c.option, c.samples, true);
        };
        RenderSurfaceBase* surface = make(nullptr, 32);
        const RenderSurfaceGLES30* gl = AsGLES30(surface);
        EXPECT_EQ(c.format, gl->internalFormat) << c.name;
        EXPECT_EQ(c.type, gl->type) << c.name;
        EXPECT_EQ(c.expectedSamples, gl->samples) << c.name;
        EXPECT_EQ(c.color, surface->colorSurface) << c.name;
        EXPECT_TRUE(surface->backBuffer) << c.name;
        EXPECT_EQ(32, surface->width) << c.name;
        const TextureID id = surface->textureID;
        // The texture ID leads back to the shell's own texture. For a renderbuffer there is no
        // native texture, so the lookup gives 0.
        EXPECT_EQ(intptr_t(c.texture ? name : 0), TextureIdMap::QueryNativeTexture(id)) << c.name;

        m_Decorator->ClearLog();
        // The same GL object at another size, 48 instead of 32. Materials may hold the texture ID,
        // so it has to survive the update.
        surface = make(surface, 48);
        EXPECT_EQ(id, surface->textureID) << c.name;
        EXPECT_EQ(48, surface->height) << c.name;
        EXPECT_EQ(0, m_Decorator->CountCalls("glDeleteRenderbuffers") + m_Decorator->CountCalls("glDeleteTextures"))
            << c.name;
        if (c.color)
            VeltoDestroyExternalColorSurfaceGLES30(surface);
        else
            VeltoDestroyExternalDepthSurfaceGLES30(surface);
        // The log was emptied before the update, so this count covers update and destruction
        // together: one delete for a renderbuffer, none for a texture.
        EXPECT_EQ(c.texture ? 0 : 1, m_Decorator->CountCalls("glDeleteRenderbuffers")) << c.name;
        // No renderbuffer delete applies to a wrapped texture, so the test deletes the name that
        // it generated itself.
        if (c.texture)
            gles::gGL->glDeleteTextures(1, &name);
    }
    EXPECT_EQ("", Errors());
}

// A multisampled 16-bit shell framebuffer resolves in its own format: a screenshot gives its colours.
TEST_F(GLES30SurfacesTest, AScreenshotOfASixteenBitMultisampledShellResolvesInItsFormat)
{
    gles::ShellFramebuffer shell;
    ASSERT_TRUE(shell.Create(32, 32, gles::ShellFramebuffer::kRGB565, 4));
    // The false asks for 16-bit colour, to match the shell's kRGB565. A multisampled blit needs
    // the same format on both sides, so a resolve into GL_RGBA8 would be a GL error and would
    // leave the screenshot without the red.
    RenderSurfaceBase* color = VeltoCreateUpdateExternalColorSurfaceGLES30(nullptr, 0, 0, 32, 32, false, 4, true);
    RenderSurfaceBase* depth = VeltoCreateUpdateExternalDepthSurfaceGLES30(nullptr, 0, 0, 32, 32, true, 4, true);
    internal::RegisterExternalFBOGLES30(color, depth, shell.GetFramebuffer());
    internal::SetExternalDefaultFBOGLES30(color, depth);
    const float red[4] = {1, 0, 0, 1};
    m_Device->SetViewport(0, 0, 32, 32);
    m_Device->Clear(kGfxClearAll, red, 1.0f, 0);
    EXPECT_TRUE(AllPixels(Capture(0, 0, 16, 16), 255, 0, 0));
    VeltoDestroyExternalColorSurfaceGLES30(color);
    VeltoDestroyExternalDepthSurfaceGLES30(depth);
    shell.Destroy();
    EXPECT_EQ("", Errors());
}

// Clearing the records deletes each framebuffer the engine made, once, and not the shell's own.
TEST_F(GLES30SurfacesTest, ClearingTheRecordsDeletesEachOwnFramebufferOnce)
{
    gles::ShellFramebuffer shell;
    ASSERT_TRUE(shell.Create(16, 16, gles::ShellFramebuffer::kRGBA8, 1));
    RenderSurfaceBase* color = VeltoCreateUpdateExternalColorSurfaceGLES30(nullptr, 0, 0, 16, 16, true, 1, true);
    RenderSurfaceBase* depth = VeltoCreateUpdateExternalDepthSurfaceGLES30(nullptr, 0, 0, 16, 16, true, 1, true);
    // Registered but not made the default, so the manager holds a record of a framebuffer that the
    // engine did not create.
    internal::RegisterExternalFBOGLES30(color, depth, shell.GetFramebuffer());
    std::vector<GLuint> made;
    for (int i = 0; i < 2; ++i)
    {
        // A new colour surface each time means a new attachment set, so each round has to make a
        // framebuffer of its own.
        Target(MakeColor(16), RenderSurfaceHandle());
        made.push_back(m_Device->GetCurrentFramebuffer()->name);
    }
    Target(m_Back, m_BackDepth);
    // Drops anything deleted earlier, so the list holds the deletions of Clear alone.
    s_Captured.deletedFramebuffers.clear();
    GetFBOManagerGLES30().Clear();
    std::vector<GLuint> deleted = s_Captured.deletedFramebuffers;
    std::sort(deleted.begin(), deleted.end());
    std::sort(made.begin(), made.end());
    // Both lists are sorted because the order of deletion does not matter. A name deleted twice,
    // one left out or the shell's own name would each make them differ.
    EXPECT_EQ(made, deleted);
    VeltoDestroyExternalColorSurfaceGLES30(color);
    VeltoDestroyExternalDepthSurfaceGLES30(depth);
    shell.Destroy();
    EXPECT_EQ("", Errors());
}

// Clearing the framebuffer records, even when the shell's default is the only one, forgets the default.
TEST_F(GLES30SurfacesTest, ClearingTheFramebufferRecordsForgetsTheDefaultOne)
{
    gles::ShellFramebuffer shell;
    ASSERT_TRUE(shell.Create(32, 32, gles::ShellFramebuffer::kRGBA8, 1));
    // Empties the manager first, so that the shell's framebuffer registered below is its only
    // record when Clear is called again.
    GetFBOManagerGLES30().Clear();
    RenderSurfaceBase* color = VeltoCreateUpdateExternalColorSurfaceGLES30(nullptr, 0, 0, 32, 32, true, 1, true);
    RenderSurfaceBase* depth = VeltoCreateUpdateExternalDepthSurfaceGLES30(nullptr, 0, 0, 32, 32, true, 1, true);
    internal::RegisterExternalFBOGLES30(color, depth, shell.GetFramebuffer());
    internal::SetExternalDefaultFBOGLES30(color, depth);
    ASSERT_NE(nullptr, GetDefaultFramebufferGLES30());
    GetFBOManagerGLES30().Clear();
    EXPECT_EQ(nullptr, GetDefaultFramebufferGLES30());
    // The name falls back to 0 along with the pointer. A name that stayed behind could be bound
    // after the shell had deleted its framebuffer.
    EXPECT_EQ(0u, GetDefaultFramebufferNameGLES30());
    VeltoDestroyExternalColorSurfaceGLES30(color);
    VeltoDestroyExternalDepthSurfaceGLES30(depth);
    shell.Destroy();
    EXPECT_EQ("", Errors());
}
} // namespace

namespace
{
// A new surface's texture is bound through the device, so the device's record of unit 0 stays true: the
// texture an object bound there before is really bound again when the next object asks for it.
TEST_F(GLES30SurfacesTest, MakingASurfaceKeepsTheDevicesRecordOfUnitZero)
{
    const TextureID first = MakeColor(8).object->textureID;
    // Infinity is passed as the mip bias in both SetTexture calls, so they are identical and the
    // second differs only in what happened between them.
    const float noBias = std::numeric_limits<float>::infinity();
    m_Device->SetTexture(kShaderFragment, 0, 0, first, kTexDim2D, noBias);
    // Creating the surface binds its new texture. If the device did not know of that, it would
    // still believe the first one was bound on unit 0 and would skip the bind below.
    MakeColor(8);
    m_Device->SetTexture(kShaderFragment, 0, 0, first, kTexDim2D, noBias);
    GLint active = 0, bound = 0;
    // The driver is asked directly, because the device's record is the very thing in doubt. The
    // active unit is read too, as GL_TEXTURE_BINDING_2D refers to that unit.
    gles::gGL->glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    gles::gGL->glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GL_TEXTURE0, active);
    EXPECT_EQ(GLint(TextureIdMap::QueryNativeTexture(first)), bound);
}
} // namespace
