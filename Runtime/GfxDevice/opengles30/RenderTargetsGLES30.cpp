// RenderTargetsGLES30: the OpenGL ES 3.0 device's render surfaces and targets, resolves, discards and
// read-backs, all through framebuffer objects and blits.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/TextureFormatsGLES.h"
#include "Runtime/GfxDevice/opengles30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/opengles30/RenderSurfacesGLES30.h"
#include "Runtime/Interfaces/ITextureConverter.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// The global function table must be set before anything in this file runs, since each GL call here
// goes through this reference.
gles::GLFunctions& TargetGL()
{
    return *gles::gGL;
}

// The image format value that ReadbackImage treats as four bytes per pixel in RGBA order, the
// layout glReadPixels writes, so such an image can be filled without conversion.
const int kRGBA32Format = 4;
const GLenum kColorAttachment0 = GL_COLOR_ATTACHMENT0;

// Depth stays null and face stays -1, so repeated resolves or grabs on one surface build equal
// sets and get the same cached framebuffer from the manager.
FramebufferAttachmentsGLES30 OneColorSet(RenderSurfaceGLES30* color)
{
    FramebufferAttachmentsGLES30 set;
    set.colorCount = 1;
    set.color[0] = color;
    return set;
}

// Lists the normalized formats that glReadPixels can return as GL_RGBA with GL_UNSIGNED_BYTE.
// Float and integer formats need other read types, so they give false, as does the format 0 of a
// surface that has none.
bool IsReadableAsRGBA8(GLenum format)
{
    switch (format)
    {
    case GL_RGB8:
    case GL_RGBA4:
    case GL_RGB5_A1:
    case GL_RGBA8:
    case GL_RGB10_A2:
    case GL_R8:
    case GL_RG8:
    case GL_SRGB8:
    case GL_SRGB8_ALPHA8:
    case GL_RGB565: return true;
    default: return false;
    }
}

// The name the default framebuffer gives its colour buffer as a read or draw buffer.
GLenum DefaultColorBuffer()
{
    // GL accepts GL_BACK only for framebuffer 0. When the shell supplied a framebuffer object, its
    // colour buffer has to be named as an attachment instead.
    return GetDefaultFramebufferNameGLES30() == 0 ? GLenum(GL_BACK) : kColorAttachment0;
}

// Both queries describe the framebuffer bound for drawing at that moment, so the answer is about
// the default one only while it is bound. The callers ask only when m_CurrentFramebuffer is null.
bool DefaultFramebufferIsMultisampled()
{
    GLint sampleBuffers = 0, samples = 0;
    TargetGL().glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    if (sampleBuffers > 0)
        return true;
    TargetGL().glGetIntegerv(GL_SAMPLES, &samples);
    return samples > 1;
}

// Keeps the count between 1 and the device limit, and the limit itself counts as at least 1. With
// a limit of 4, a request for 8 gives 4 and a request for 0 gives 1; with a limit of 0, the result
// is 1.
int ClampedSamples(int samples)
{
    return std::min(std::max(samples, 1), std::max(gGraphicsCaps.gles.maxSamples, 1));
}
} // namespace

// A texture ID with fewer than two samples becomes a texture surface that can be sampled later. A
// multisampled request, or one without a texture, becomes a renderbuffer, which must be resolved
// into another surface before its contents can be sampled.
RenderSurfaceHandle GfxDeviceGLES30::CreateRenderColorSurface(TextureID textureID, int width, int height, int samples,
                                                              int, TextureDimension dim, RenderTextureFormat format,
                                                              unsigned createFlags)
{
    if (createFlags & kSurfaceCreateNeverUsed)
        return RenderSurfaceHandle(new DummyRenderSurfaceGLES30(width, height));
    // The sRGB flag overrides the requested format: the surface is then 8 bits per channel
    // whatever `format` says.
    const GLenum internalFormat = (createFlags & kSurfaceCreateSRGB) ? GLenum(GL_SRGB8_ALPHA8) : GetColorFormatGLES30(format);
    RenderSurfaceGLES30* surface = nullptr;
    if (textureID.m_ID != 0 && samples < 2)
    {
        if (dim == kTexDimCUBE)
            surface = new RenderTextureCubeGLES30(textureID, internalFormat, width, height);
        else if (dim == kTexDim2D)
            surface = new RenderTexture2DGLES30(textureID, internalFormat, width, height, false);
    }
    else if (dim == kTexDimCUBE)
        surface = new RenderBufferCubeGLES30(internalFormat, width, height, ClampedSamples(samples));
    else if (dim == kTexDim2D)
        surface = new RenderBufferGLES30(internalFormat, width, height, ClampedSamples(samples), 0);
    // Dimensions other than 2D and cube match no branch above, so the caller gets an empty handle
    // and has to check for it.
    if (surface == nullptr)
        return RenderSurfaceHandle();
    surface->colorSurface = true;
    surface->flags = createFlags;
    return RenderSurfaceHandle(surface);
}

// Follows the same texture-or-renderbuffer choice as the colour version. A depth format of 0 still
// yields a surface, a dummy that attaches nothing, so callers can pass it on like a real depth
// surface.
RenderSurfaceHandle GfxDeviceGLES30::CreateRenderDepthSurface(TextureID textureID, int width, int height, int samples,
                                                              TextureDimension dim, DepthBufferFormat depthFormat,
                                                              unsigned createFlags)
{
    if (depthFormat == 0 || (createFlags & kSurfaceCreateNeverUsed))
        return RenderSurfaceHandle(new DummyRenderSurfaceGLES30(width, height));
    // A shadow map takes a depth-only format, while other depth surfaces take the format that may
    // carry stencil too.
    const bool shadow = (createFlags & kSurfaceCreateShadowmap) != 0;
    const GLenum internalFormat = shadow ? GetDepthOnlyFormatGLES30(depthFormat) : GetDepthStencilFormatGLES30(depthFormat);
    RenderSurfaceGLES30* surface = nullptr;
    if (textureID.m_ID != 0 && samples < 2)
    {
        GLenum target = 0;
        if (dim == kTexDimCUBE)
        {
            surface = new RenderTextureCubeGLES30(textureID, internalFormat, width, height);
            target = GL_TEXTURE_CUBE_MAP;
        }
        else if (dim == kTexDim2D)
        {
            surface = new RenderTexture2DGLES30(textureID, internalFormat, width, height, false);
            target = GL_TEXTURE_2D;
        }
        // A shadow map is sampled with depth comparison.
        if (surface != nullptr && shadow)
        {
            // These calls act on whatever texture is bound to `target`, so they rely on the
            // surface constructor that just ran having left its texture bound. With GL_LEQUAL a
            // lookup passes where the reference depth is at most the stored depth.
            TargetGL().glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
            TargetGL().glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        }
    }
    else if (dim == kTexDimCUBE)
        surface = new RenderBufferCubeGLES30(internalFormat, width, height, ClampedSamples(samples));
    else if (dim == kTexDim2D)
        surface = new RenderBufferGLES30(internalFormat, width, height, ClampedSamples(samples), 0);
    if (surface == nullptr)
        return RenderSurfaceHandle();
    surface->flags = createFlags;
    return RenderSurfaceHandle(surface);
}

// The manager owns the framebuffer objects and drops those that hold a given surface, which would
// leave m_CurrentFramebuffer dangling. This clears only the device's pointer; it makes no GL call
// and leaves the binding as it is.
void GfxDeviceGLES30::ForgetFramebufferHolding(const RenderSurfaceBase* surface)
{
    if (m_CurrentFramebuffer != nullptr && IsInFramebufferAttachmentsGLES30(m_CurrentFramebuffer->attachments, surface))
        m_CurrentFramebuffer = nullptr;
}

// The order matters. The current framebuffer is left first if it uses the surface, then the
// manager drops its framebuffers that hold it, and only then is the surface freed. The manager's
// keys store raw surface pointers, so freeing first would leave keys that point at dead memory.
void GfxDeviceGLES30::DestroyRenderSurface(RenderSurfaceHandle& rs)
{
    if (!rs.IsValid())
        return;
    RenderSurfaceBase* surface = rs.object;
    if (m_CurrentFramebuffer != nullptr && IsInFramebufferAttachmentsGLES30(m_CurrentFramebuffer->attachments, surface))
    {
        BindDefaultFramebufferGLES30();
        m_CurrentFramebuffer = nullptr;
    }
    GetFBOManagerGLES30().InvalidateSurface(surface);
    // Deleted as the GLES30 type, whose virtual destructor lets the concrete surface release its
    // own GL object.
    delete AsGLES30(surface);
    rs.Reset();
}

// A null m_CurrentFramebuffer stands for the default framebuffer throughout the device. Both paths
// return early when the target is unchanged, so the statistics and the blend-state reset below
// happen only on a real switch.
void GfxDeviceGLES30::SetRenderTargets(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle,
                                       int, CubemapFace face)
{
    // Both surfaces must be the back buffer's. Back-buffer colour paired with another depth
    // surface goes through the framebuffer cache instead.
    const bool backBuffer = count >= 1 && colorHandles != nullptr && colorHandles[0].object == m_BackBufferColor &&
                            depthHandle.object == m_BackBufferDepth;
    if (backBuffer)
    {
        if (m_CurrentFramebuffer == nullptr)
            return;
        BindDefaultFramebufferGLES30();
        m_CurrentFramebuffer = nullptr;
    }
    else
    {
        FramebufferAttachmentsGLES30 set;
        // A set has four colour slots, so a count of 6 is cut to 4 and a negative one to 0. Empty
        // handles stay as null entries, which keeps the later colours at their own attachment
        // index.
        set.colorCount = std::clamp(count, 0, 4);
        for (int i = 0; i < set.colorCount; ++i)
            set.color[i] = colorHandles != nullptr ? AsGLES30(colorHandles[i].object) : nullptr;
        set.depth = AsGLES30(depthHandle.object);
        set.face = int(face);
        FramebufferObjectGLES30* framebuffer = GetFBOManagerGLES30().GetFramebufferObject(set);
        // Equal sets return the same cached object, so comparing pointers is enough to detect a
        // repeated target.
        if (framebuffer == m_CurrentFramebuffer)
            return;
        BindFramebufferObjectGLES30(framebuffer);
        m_CurrentFramebuffer = framebuffer;
    }
    ++GetRealGfxDevice().GetFrameStats().GetDrawStats().renderTargetChanges;
    // The colour mask a blend state gives depends on whether the target has colour: the next one is applied anew.
    m_State.blendState = nullptr;
}

// Binding GL_FRAMEBUFFER sets the read and draw bindings together, which undoes the split that the
// resolves make. Draw buffers belong to each framebuffer object, so they need no resetting here,
// and no flagged attachment is invalidated as a full bind would do.
void GfxDeviceGLES30::RebindCurrentFramebuffer()
{
    TargetGL().glBindFramebuffer(GL_FRAMEBUFFER, m_CurrentFramebuffer != nullptr ? m_CurrentFramebuffer->name
                                                                            : GetDefaultFramebufferNameGLES30());
}

// The blit itself averages the samples. ES 3.0 requires matching formats and identical rectangles
// when the source is multisampled, so one rectangle, taken from the destination's size, serves for
// both sides.
void GfxDeviceGLES30::ResolveColorSurface(RenderSurfaceHandle srcHandle, RenderSurfaceHandle dstHandle)
{
    if (!srcHandle.IsValid() || !dstHandle.IsValid())
        return;
    FramebufferObjectManagerGLES30& manager = GetFBOManagerGLES30();
    FramebufferObjectGLES30* source = manager.GetFramebufferObject(OneColorSet(AsGLES30(srcHandle.object)));
    FramebufferObjectGLES30* destination = manager.GetFramebufferObject(OneColorSet(AsGLES30(dstHandle.object)));
    const int w = dstHandle.object->width, h = dstHandle.object->height;
    TargetGL().glBindFramebuffer(GL_READ_FRAMEBUFFER, source->name);
    TargetGL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination->name);
    TargetGL().glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Back to what the device has bound: the shell's framebuffer, not GL's, when the default is current.
    RebindCurrentFramebuffer();
}

// Copies depth from the framebuffer that is current, not from a surface passed in; the two handles
// describe the destination. The colour handle is optional and only completes the attachment set,
// as the blit copies the depth bit alone.
void GfxDeviceGLES30::ResolveDepthIntoTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle depthHandle)
{
    if (!depthHandle.IsValid())
        return;
    FramebufferAttachmentsGLES30 set;
    set.colorCount = colorHandle.IsValid() ? 1 : 0;
    set.color[0] = AsGLES30(colorHandle.object);
    set.depth = AsGLES30(depthHandle.object);
    FramebufferObjectGLES30* target = GetFBOManagerGLES30().GetFramebufferObject(set);
    const int w = depthHandle.object->width, h = depthHandle.object->height;
    // The read buffer is state of the framebuffer bound for reading, so the target is bound to
    // both points first to have its own set to none. The read binding then moves to the current
    // framebuffer, which is the source of the copy.
    TargetGL().glBindFramebuffer(GL_FRAMEBUFFER, target->name);
    TargetGL().glReadBuffer(GL_NONE);
    TargetGL().glBindFramebuffer(GL_READ_FRAMEBUFFER,
                            m_CurrentFramebuffer != nullptr ? m_CurrentFramebuffer->name : GetDefaultFramebufferNameGLES30());
    TargetGL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
    // GL allows only GL_NEAREST for depth, and the depth formats of the two framebuffers must
    // match for the blit to be valid.
    TargetGL().glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    RebindCurrentFramebuffer();
}

// Invalidates at once when the surface is attached to the current framebuffer. Otherwise,
// including while the default framebuffer is current, it sets a flag that takes effect when a
// framebuffer holding the surface is next bound.
void GfxDeviceGLES30::DiscardContents(RenderSurfaceHandle& rs)
{
    if (!rs.IsValid())
        return;
    RenderSurfaceGLES30* surface = AsGLES30(rs.object);
    if (m_CurrentFramebuffer != nullptr)
    {
        const FramebufferAttachmentsGLES30& set = m_CurrentFramebuffer->attachments;
        // Room for four colours and one depth entry, the most a set can hold. The same surface may
        // fill several slots, so the loop collects every match.
        GLenum attachments[5];
        GLsizei count = 0;
        for (int i = 0; i < std::min(set.colorCount, 4); ++i)
            if (set.color[i] == surface)
                attachments[count++] = GL_COLOR_ATTACHMENT0 + GLenum(i);
        // This one name covers both the depth and the stencil attachment.
        if (set.depth == surface)
            attachments[count++] = GL_DEPTH_STENCIL_ATTACHMENT;
        if (count > 0)
        {
            TargetGL().glInvalidateFramebuffer(GL_FRAMEBUFFER, count, attachments);
            return;
        }
    }
    surface->surfaceFlags |= RenderSurfaceGLES30::kFlagInvalidate;
}

// While the default framebuffer is current the handle holds null, not the back-buffer surface, so
// callers must be ready for an empty handle. The depth version behaves the same way.
RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderColorSurface(int index)
{
    return RenderSurfaceHandle(m_CurrentFramebuffer != nullptr ? m_CurrentFramebuffer->GetColorAttachment(index) : nullptr);
}

RenderSurfaceHandle GfxDeviceGLES30::GetActiveRenderDepthSurface()
{
    return RenderSurfaceHandle(m_CurrentFramebuffer != nullptr ? m_CurrentFramebuffer->GetDepthStencilAttachment()
                                                               : nullptr);
}

// Writes width * height * 4 bytes to rgba32, bottom row first as GL orders them. Multisampled
// sources are first resolved into a cached single-sampled framebuffer, since glReadPixels cannot
// read them directly.
bool GfxDeviceGLES30::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    // The resolves copy from the origin up to this corner, so that source and destination
    // rectangles are identical as a multisample blit demands. With left = 10 and width = 100 the
    // blit covers 0 to 110, and the read then starts at 10.
    const int x1 = left + width, y1 = bottom + height;
    const GLenum drawColor0 = kColorAttachment0;
    if (m_CurrentFramebuffer != nullptr)
    {
        int index = 0;
        RenderSurfaceGLES30* color = m_CurrentFramebuffer->GetFirstColorAttachment(&index);
        // A framebuffer with no colour, or with a format that cannot be read as bytes, fails here
        // before anything is written to rgba32.
        if (color == nullptr || !IsReadableAsRGBA8(color->internalFormat))
        {
            ErrorString("Active FBO is not compatible with screenshots");
            return false;
        }
        if (color->samples >= 2)
        {
            FramebufferObjectGLES30* resolve = GetResolveFramebufferObjectGLES30(
                GetFBOManagerGLES30(), color->internalFormat, 0, color->width, color->height);
            TargetGL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve->name);
            TargetGL().glDrawBuffers(1, &drawColor0);
            // Only the draw binding has moved, so this still selects the buffer of the
            // multisampled source. The second glReadBuffer, after the read binding changes,
            // applies to the resolve framebuffer.
            TargetGL().glReadBuffer(GL_COLOR_ATTACHMENT0 + GLenum(index));
            TargetGL().glBlitFramebuffer(0, 0, x1, y1, 0, 0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            TargetGL().glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve->name);
            TargetGL().glReadBuffer(GL_COLOR_ATTACHMENT0);
            TargetGL().glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
            // The resolve framebuffer is still on both bindings, so the device's own target must
            // be bound again before drawing goes on.
            BindFramebufferObjectGLES30(m_CurrentFramebuffer);
            return true;
        }
        // The first present colour need not be attachment 0: a set with only slot 2 filled is read
        // from GL_COLOR_ATTACHMENT2.
        TargetGL().glReadBuffer(GL_COLOR_ATTACHMENT0 + GLenum(index));
        TargetGL().glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
        return true;
    }
    if (DefaultFramebufferIsMultisampled())
    {
        const GLenum format = GetDefaultFramebufferColorFormatGLES30();
        // Channel sizes no sized format matches: an RGBA8 copy keeps what RGBA bytes can show.
        FramebufferObjectGLES30* resolve = GetResolveFramebufferObjectGLES30(
            GetFBOManagerGLES30(), format != 0 ? format : GLenum(GL_RGBA8), 0, x1, y1);
        TargetGL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve->name);
        TargetGL().glDrawBuffers(1, &drawColor0);
        TargetGL().glReadBuffer(DefaultColorBuffer());
        TargetGL().glBlitFramebuffer(0, 0, x1, y1, 0, 0, x1, y1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        TargetGL().glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve->name);
        TargetGL().glReadBuffer(GL_COLOR_ATTACHMENT0);
        TargetGL().glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
        BindDefaultFramebufferGLES30();
        // The read buffer is set again once the default framebuffer is back, because the plain
        // read at the end of this method does not choose one itself.
        TargetGL().glReadBuffer(DefaultColorBuffer());
        return true;
    }
    TargetGL().glReadPixels(left, bottom, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

// Reads straight into the image when its layout already matches, and otherwise through a temporary
// RGBA buffer that the converter copies in. It returns false for an empty rectangle, one that does
// not fit, or a failed capture.
bool GfxDeviceGLES30::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                    int destY)
{
    ITextureConverter* converter = GetITextureConverter();
    if (converter == nullptr || width <= 0 || height <= 0)
        return false;
    int imageWidth = 0, imageHeight = 0, rowBytes = 0, format = 0;
    uint8_t* pixels = converter->GetImage(image, imageWidth, imageHeight, rowBytes, format);
    // The rectangle must fit the image at the offset.
    if (pixels == nullptr || destX < 0 || destY < 0 || destX + width > imageWidth || destY + height > imageHeight)
        return false;
    // Keeps rows tightly packed, as both paths assume. With an alignment of 8, a row of 3 pixels
    // would take 16 bytes instead of 12.
    TargetGL().glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // glReadPixels writes consecutive rows with no gap, so the direct path needs image rows
    // exactly as wide as the rectangle and no horizontal offset. A vertical offset only moves the
    // start by whole rows.
    if (format == kRGBA32Format && destX == 0 && rowBytes == width * 4)
        return CaptureScreenshot(left, bottom, width, height, pixels + size_t(destY) * size_t(rowBytes));
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4, 0);
    if (!CaptureScreenshot(left, bottom, width, height, rgba.data()))
        return false;
    const int bytesPerPixel = converter->RowBytes(1, format);
    if (bytesPerPixel <= 0)
        return false;
    // The source pitch is width * 4 and the destination pitch is the image's own, so pixels beside
    // the rectangle are skipped over. For destX = 5 at 2 bytes per pixel, writing starts 10 bytes
    // into row destY.
    return converter->Blit(width, height, width * 4, kRGBA32Format, rgba.data(), rowBytes, format,
                           pixels + size_t(destY) * size_t(rowBytes) + size_t(destX) * size_t(bytesPerPixel));
}

// A framebuffer without colour counts as not multisampled, and a null m_CurrentFramebuffer passes
// the question to the default framebuffer.
bool GfxDeviceGLES30::IsReadSourceMultisampled() const
{
    if (m_CurrentFramebuffer != nullptr)
    {
        const RenderSurfaceGLES30* color = m_CurrentFramebuffer->GetFirstColorAttachment(nullptr);
        return color != nullptr && color->samples > 1;
    }
    return DefaultFramebufferIsMultisampled();
}

// Copies a rectangle of the current target into the destination's origin by one of three routes: a
// texture copy from a single-sampled default framebuffer, one blit, or a resolve followed by a
// blit. The depth handle is not used.
void GfxDeviceGLES30::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width,
                                            int height)
{
    if (!color.IsValid())
        return;
    RenderSurfaceGLES30* destination = AsGLES30(color.object);
    // ES 3.0 cannot blit into a multisampled draw framebuffer, so such a destination is refused
    // before any binding changes.
    if (destination->samples >= 2)
    {
        ErrorString("GrabIntoRenderTexture(): Grabbing to MSAA RenderSurfaces is not supported");
        return;
    }
    const bool multisampled = IsReadSourceMultisampled();
    if (destination->type == RenderSurfaceGLES30::kType2DTexture && m_CurrentFramebuffer == nullptr && !multisampled)
    {
        // glCopyTexSubImage2D writes to the texture bound on the active unit. Binding goes through
        // the device rather than raw GL so that the device knows what the unit now holds.
        GetRealGfxDevice().SetTexture(kShaderFragment, 0, 0, destination->textureID, kTexDim2D,
                                      std::numeric_limits<float>::infinity());
        TargetGL().glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
        return;
    }
    FramebufferObjectManagerGLES30& manager = GetFBOManagerGLES30();
    FramebufferObjectGLES30* target = manager.GetFramebufferObject(OneColorSet(destination));
    GLenum readBuffer = DefaultColorBuffer();
    GLenum sourceFormat = 0;
    // For the default framebuffer the resolve only has to reach the far corner of the rectangle. A
    // grab of 64 by 32 at (16, 8) needs 80 by 40. A framebuffer object uses the full size of its
    // colour surface instead.
    int sourceWidth = x + width, sourceHeight = y + height;
    if (m_CurrentFramebuffer != nullptr)
    {
        int index = 0;
        const RenderSurfaceGLES30* source = m_CurrentFramebuffer->GetFirstColorAttachment(&index);
        if (source == nullptr)
            return;
        readBuffer = GL_COLOR_ATTACHMENT0 + GLenum(index);
        sourceFormat = source->internalFormat;
        sourceWidth = source->width;
        sourceHeight = source->height;
    }
    else
        sourceFormat = GetDefaultFramebufferColorFormatGLES30();
    // Channel sizes no sized format matches: a copy in RGBA8 loses nothing readable.
    if (sourceFormat == 0)
        sourceFormat = GL_RGBA8;
    const GLenum drawColor0 = kColorAttachment0;
    // A multisampled source can be blitted straight to the destination only with equal formats and
    // equal rectangles. At x = 0 and y = 0 the source rectangle is the destination rectangle, so
    // one blit is enough.
    if (destination->internalFormat == sourceFormat && x == 0 && y == 0)
    {
        TargetGL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
        TargetGL().glDrawBuffers(1, &drawColor0);
        TargetGL().glReadBuffer(readBuffer);
        TargetGL().glBlitFramebuffer(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    else
    {
        // An offset or a format change takes two steps. The first blit resolves in the source's
        // format with identical rectangles; the second reads single-sampled pixels, so it may
        // shift and convert. For the 64 by 32 grab at (16, 8), it copies (16, 8)-(80, 40) to (0,
        // 0)-(64, 32).
        FramebufferObjectGLES30* resolve =
            GetResolveFramebufferObjectGLES30(manager, sourceFormat, 0, sourceWidth, sourceHeight);
        TargetGL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve->name);
        // Must come before the read binding moves to the resolve framebuffer, because it picks the
        // buffer of the grabbed source.
        TargetGL().glReadBuffer(readBuffer);
        TargetGL().glDrawBuffers(1, &drawColor0);
        TargetGL().glBlitFramebuffer(0, 0, sourceWidth, sourceHeight, 0, 0, sourceWidth, sourceHeight, GL_COLOR_BUFFER_BIT,
                                GL_NEAREST);
        TargetGL().glBindFramebuffer(GL_READ_FRAMEBUFFER, resolve->name);
        TargetGL().glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target->name);
        TargetGL().glReadBuffer(GL_COLOR_ATTACHMENT0);
        TargetGL().glDrawBuffers(1, &drawColor0);
        TargetGL().glBlitFramebuffer(x, y, x + width, y + height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Both routes above leave the draw binding on the destination, so the device's own target is
    // bound again through the full bind.
    if (m_CurrentFramebuffer != nullptr)
        BindFramebufferObjectGLES30(m_CurrentFramebuffer);
    else
        BindDefaultFramebufferGLES30();
    // The grab may have pointed the source's read buffer at a later attachment, so it is put back
    // to the first one, or to the default framebuffer's colour buffer.
    TargetGL().glReadBuffer(m_CurrentFramebuffer != nullptr ? GLenum(GL_COLOR_ATTACHMENT0) : DefaultColorBuffer());
}
