// ShellFramebuffer: renderbuffers, resolve and present.
#include "Platform/GLES/ShellFramebuffer.h"

#include "Runtime/Utilities/LogAssert.h"

namespace gles
{
namespace
{
// Creates an offscreen framebuffer from renderbuffers and moves its picture to framebuffer 0 or
// into CPU memory. With multisampling, drawing goes to one framebuffer and Resolve blits its
// colour into a second, single-sampled one; Present and ReadPixels call Resolve first and then
// read whichever framebuffer holds the result. GL calls go through gGL, so a loaded table and a
// current context are needed. Create, Resolve, Present and ReadPixels leave the drawing
// framebuffer bound when they succeed.
GLuint MakeRenderbuffer(GLenum format, int width, int height, int samples)
{
    GLuint rb = 0;
    gGL->glGenRenderbuffers(1, &rb);
    gGL->glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 1)
        gGL->glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    else
        gGL->glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
    return rb;
}

// RGBA8 renderbuffers exist on 2.0 only with an extension; 3.0 has them in core.
GLenum ColorStorage(ShellFramebuffer::ColorFormat format)
{
    return format == ShellFramebuffer::kRGB565 ? GL_RGB565 : GL_RGBA8;
}
} // namespace

ShellFramebuffer::~ShellFramebuffer()
{
    Destroy();
}

bool ShellFramebuffer::Create(int width, int height, ColorFormat format, int samples)
{
    Destroy();
    if (gGL == nullptr || width <= 0 || height <= 0)
        return false;
    // A 2.0 table has no multisample entry point, so a request for 4 samples becomes 1 there and
    // GetSamples reports 1.
    if (samples > 1 && gGL->glRenderbufferStorageMultisample == nullptr)
        samples = 1;
    m_Width = width;
    m_Height = height;
    // Zero and negative counts also become 1.
    m_Samples = samples > 1 ? samples : 1;
    m_Format = format;
    m_Color = MakeRenderbuffer(ColorStorage(format), width, height, m_Samples);
    // One packed renderbuffer serves both the depth and the stencil attachment below.
    m_Depth = MakeRenderbuffer(GL_DEPTH24_STENCIL8, width, height, m_Samples);
    gGL->glGenFramebuffers(1, &m_Framebuffer);
    gGL->glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    gGL->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Color);
    gGL->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
    gGL->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_Depth);
    bool complete = gGL->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete && m_Samples > 1)
    {
        // The resolve target takes the same colour format and size because an ES 3.0 blit from a
        // multisampled source requires matching formats and identical rectangles. It has no depth,
        // since only colour is resolved.
        m_ResolveColor = MakeRenderbuffer(ColorStorage(format), width, height, 1);
        gGL->glGenFramebuffers(1, &m_ResolveFramebuffer);
        gGL->glBindFramebuffer(GL_FRAMEBUFFER, m_ResolveFramebuffer);
        gGL->glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ResolveColor);
        complete = gGL->glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // Checking the resolve target changed the binding; this puts the drawing framebuffer back.
        gGL->glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    }
    if (!complete)
    {
        ErrorString("The shell's framebuffer is incomplete");
        Destroy();
        return false;
    }
    return true;
}

void ShellFramebuffer::Destroy()
{
    // Deleting needs the table, so this has to run before the window host clears gGL.
    if (gGL == nullptr)
        return;
    // Framebuffers go before the renderbuffers attached to them. Names already 0 are skipped, so
    // Create can call this on an empty object.
    for (GLuint* fb : {&m_Framebuffer, &m_ResolveFramebuffer})
        if (*fb != 0)
        {
            gGL->glDeleteFramebuffers(1, fb);
            *fb = 0;
        }
    for (GLuint* rb : {&m_Color, &m_Depth, &m_ResolveColor})
        if (*rb != 0)
        {
            gGL->glDeleteRenderbuffers(1, rb);
            *rb = 0;
        }
}

void ShellFramebuffer::Resolve()
{
    // Without a resolve target the drawing framebuffer already holds the final picture.
    if (m_ResolveFramebuffer == 0 || gGL->glBlitFramebuffer == nullptr)
        return;
    gGL->glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
    gGL->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_ResolveFramebuffer);
    gGL->glBlitFramebuffer(0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // GL_FRAMEBUFFER sets both the read and the draw binding, undoing the split made for the blit.
    gGL->glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
}

bool ShellFramebuffer::Present()
{
    // Checked before any binding, because separate read and draw targets also belong to 3.0.
    if (gGL->glBlitFramebuffer == nullptr)
        return false;
    Resolve();
    // Resolve may have rebound the drawing framebuffer for reading, so the source is chosen again
    // after it.
    gGL->glBindFramebuffer(GL_READ_FRAMEBUFFER, GetResolvedFramebuffer());
    gGL->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gGL->glBlitFramebuffer(0, 0, m_Width, m_Height, 0, 0, m_Width, m_Height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gGL->glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    return true;
}

std::vector<uint8_t> ShellFramebuffer::ReadPixels(int x, int y, int width, int height)
{
    // Widening to size_t first keeps the product out of int: 32768 x 32768 x 4 is 4294967296
    // bytes, beyond a 32-bit int.
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    Resolve();
    gGL->glBindFramebuffer(GL_FRAMEBUFFER, GetResolvedFramebuffer());
    // Rows must be packed tightly to fit the vector: at an alignment of 8, a row 3 pixels wide
    // would take 16 bytes instead of 12. The setting stays at 1 afterwards.
    gGL->glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gGL->glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gGL->glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    return pixels;
}
} // namespace gles
