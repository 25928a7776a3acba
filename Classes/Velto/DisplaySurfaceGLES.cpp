/*
 * Builds, presents and destroys the OpenGL ES objects of one display. RecreateSurfaceGLES asks
 * ApplySurfaceParams what changed and rebuilds those parts in a fixed order: system surface,
 * rendering surface, depth, engine wrappers. The engine draws into the multisampled framebuffer if
 * there is one, else the target texture's, else the system one, and PreparePresentGLES carries the
 * picture down that chain to the system buffer. A GL name of 0 means the object does not exist,
 * and the choice between paths rests on that. Entry points that touch GL first make the display's
 * context current for their scope.
 */
#include "Classes/Velto/DisplaySurfaceGLES.h"

#include <cstdio>
#include <cstring>

#include "Platform/GLES/GLFunctions.h"
#include "Platform/iOS/PlatformAssert.h"

namespace
{
// Errors are printed and execution goes on. glGetError reports a recorded flag, so the fault may
// come from any GL call since the last check and not just the one above.
void CheckGLESError(const char* file, int line)
{
    const GLenum error = gles::gGL->glGetError();
    if (error != GL_NO_ERROR)
        std::printf("OpenGLES error 0x%04X in %s:%i\n", error, file, line);
}
#define GLES_CHK() CheckGLESError(__FILE__, __LINE__)

void DeleteFramebuffer(GLuint& name)
{
    if (name != 0)
        gles::gGL->glDeleteFramebuffers(1, &name);
    // The name must return to 0, because other functions test it to decide which framebuffer is in
    // use.
    name = 0;
}

void DeleteRenderbuffer(GLuint& name)
{
    if (name != 0)
        gles::gGL->glDeleteRenderbuffers(1, &name);
    name = 0;
}

void DestroySystemSurface(DisplaySurfaceGLES& s)
{
    gles::gGL->glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gles::gGL->glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DeleteRenderbuffer(s.systemColorRB);
    // Without a target or multisampled framebuffer the depth buffer is attached to the system
    // framebuffer and goes with it. Otherwise it belongs to the rendering surface and survives a
    // rebuild of the system one.
    if (s.targetFB == 0 && s.msaaFB == 0)
        DeleteRenderbuffer(s.depthRB);
    DeleteFramebuffer(s.systemFB);
}

void CreateSystemSurface(DisplaySurfaceGLES& s)
{
    const gles::GLFunctions& gl = *gles::gGL;
    // Frees the previous objects, so a rebuild does not leak them; on the first build the names
    // are 0 and only the bindings change.
    DestroySystemSurface(s);
    // The layer's storage: a renderbuffer of the system size in the layer's colour format.
    s.colorFormat = s.shape.use32bitColor ? GL_RGBA8 : GL_RGB565;
    gl.glGenRenderbuffers(1, &s.systemColorRB);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, s.systemColorRB);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, s.colorFormat, GLsizei(s.shape.systemW), GLsizei(s.shape.systemH));
    GLES_CHK();
    gl.glGenFramebuffers(1, &s.systemFB);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, s.systemFB);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.systemColorRB);
    GLES_CHK();
}

// The shared depth buffer is left alone here; its callers replace or delete it separately.
void DestroyRenderingSurface(DisplaySurfaceGLES& s)
{
    if (s.targetRT != 0)
        gles::gGL->glDeleteTextures(1, &s.targetRT);
    s.targetRT = 0;
    DeleteFramebuffer(s.targetFB);
    DeleteRenderbuffer(s.msaaColorRB);
    DeleteFramebuffer(s.msaaFB);
}

void CreateRenderingSurface(DisplaySurfaceGLES& s, const GLESCapabilities& caps)
{
    const gles::GLFunctions& gl = *gles::gGL;
    DestroyRenderingSurface(s);
    const GLsizei w = GLsizei(s.shape.targetW), h = GLsizei(s.shape.targetH);
    // A texture is used instead of a renderbuffer because the engine samples it when it draws the
    // picture into the system framebuffer.
    if (SurfaceNeedsBlit(s.shape))
    {
        gl.glGenTextures(1, &s.targetRT);
        gl.glBindTexture(GL_TEXTURE_2D, s.targetRT);
        // Only level 0 is uploaded, and the default minifying filter expects mipmaps, which would
        // leave the texture incomplete. Clamping is also required in ES 2.0 for sizes that are not
        // powers of two.
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        if (s.shape.use32bitColor)
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        else
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
        GLES_CHK();
        gl.glGenFramebuffers(1, &s.targetFB);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, s.targetFB);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.targetRT, 0);
        gl.glBindTexture(GL_TEXTURE_2D, 0);
        GLES_CHK();
    }
    // CreateSharedDepthbuffer repeats this condition, and the two must agree: colour and depth
    // attachments of one framebuffer need the same sample count. The format comes from
    // CreateSystemSurface, which therefore has to have run before.
    if (caps.supportsMSAA && s.shape.msaaSamples > 1)
    {
        gl.glGenRenderbuffers(1, &s.msaaColorRB);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, s.msaaColorRB);
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, s.shape.msaaSamples, s.colorFormat, w, h);
        gl.glGenFramebuffers(1, &s.msaaFB);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, s.msaaFB);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.msaaColorRB);
        GLES_CHK();
    }
}

void CreateSharedDepthbuffer(DisplaySurfaceGLES& s, const GLESCapabilities& caps)
{
    const gles::GLFunctions& gl = *gles::gGL;
    DeleteRenderbuffer(s.depthRB);
    const bool packed = s.shape.use24bitDepth && caps.supportsPackedStencil;
    // With 24-bit depth and packed stencil support this gives DEPTH24_STENCIL8, with 24-bit alone
    // DEPTH_COMPONENT24. When 24-bit is off it gives DEPTH_COMPONENT16 and no stencil, whatever
    // the capabilities say.
    s.depthFormat = packed ? GL_DEPTH24_STENCIL8 : s.shape.use24bitDepth ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
    const GLsizei w = GLsizei(s.shape.targetW), h = GLsizei(s.shape.targetH);
    gl.glGenRenderbuffers(1, &s.depthRB);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, s.depthRB);
    if (caps.supportsMSAA && s.shape.msaaSamples > 1)
        gl.glRenderbufferStorageMultisample(GL_RENDERBUFFER, s.shape.msaaSamples, s.depthFormat, w, h);
    else
        gl.glRenderbufferStorage(GL_RENDERBUFFER, s.depthFormat, w, h);
    // The attachment goes to the framebuffer the engine draws into, so the framebuffers must
    // already be in their final state.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, GetEngineFramebufferGLES(s));
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.depthRB);
    // The packed format holds both parts, so one renderbuffer serves both attachment points.
    if (packed)
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.depthRB);
    GLES_CHK();
}
bool HasGLExtension(const char* name)
{
    const char* list = reinterpret_cast<const char*>(gles::gGL->glGetString(GL_EXTENSIONS));
    if (list == nullptr)
        return false;
    const size_t length = std::strlen(name);
    // Accepts only whole words of the space-separated list. Looking for GL_EXT_ab in "GL_EXT_abc
    // GL_EXT_ab", the first hit is followed by c and rejected, and the search resumes one
    // character later and finds the second.
    for (const char* at = std::strstr(list, name); at != nullptr; at = std::strstr(at + 1, name))
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

// The engine surface's description of one of the surface's buffers.
SurfaceBufferDesc BufferDesc(uint32_t w, uint32_t h, int samples, GLenum format, GLuint texture, GLuint renderBuffer)
{
    SurfaceBufferDesc desc;
    desc.width = w;
    desc.height = h;
    desc.samples = samples;
    desc.format = int(format);
    desc.glTexture = texture;
    desc.glRenderBuffer = renderBuffer;
    return desc;
}

ISurfaceEngine& NoEngine()
{
    // There is a single instance, so PreparePresentGLES can recognise the case without an engine
    // by comparing addresses.
    static ISurfaceEngine s_NoSurfaceEngine;
    return s_NoSurfaceEngine;
}
} // namespace

GLESCapabilities QueryGLESCapabilities(int api)
{
    GLESCapabilities caps;
    // For APIs above ES 2 the extension list is not consulted and the struct's default values
    // stand.
    if (api > kVeltoAPIOpenGLES2)
        return caps;
    // The extensions' calls are reached through the 3.0 entry points, which a 2.0 context does not load:
    // without them an advertised extension cannot be used.
    const gles::GLFunctions& gl = *gles::gGL;
    caps.supportsDiscard = HasGLExtension("GL_EXT_discard_framebuffer") && gl.glInvalidateFramebuffer != nullptr;
    caps.supportsMSAA = HasGLExtension("GL_APPLE_framebuffer_multisample") &&
                        gl.glRenderbufferStorageMultisample != nullptr && gl.glBlitFramebuffer != nullptr;
    caps.supportsPackedStencil = HasGLExtension("GL_OES_packed_depth_stencil");
    return caps;
}

void CreateVeltoRenderBuffersGLES(DisplaySurfaceGLES& s, ISurfaceEngine& engine)
{
    EAGLContextSetCurrentAutoRestore scope(s.contexts, s.context);
    const int samples = s.shape.msaaSamples;
    // Starts from the system buffer and moves to the multisampled or target one in the same order
    // as GetEngineFramebufferGLES. The colour description must name the buffer attached to that
    // framebuffer, as both are registered together.
    GLuint framebuffer = s.systemFB;
    SurfaceBufferDesc color = BufferDesc(s.shape.targetW, s.shape.targetH, samples, s.colorFormat, 0, s.systemColorRB);
    if (s.msaaFB != 0)
    {
        framebuffer = s.msaaFB;
        color.glRenderBuffer = s.msaaColorRB;
    }
    else if (s.targetFB != 0)
    {
        framebuffer = s.targetFB;
        color.glRenderBuffer = 0;
        color.glTexture = s.targetRT;
    }
    const SurfaceBufferDesc depth = BufferDesc(s.shape.targetW, s.shape.targetH, samples, s.depthFormat, 0, s.depthRB);
    // The old handle is passed in and the returned one stored, so the engine can update a wrapper
    // in place or replace it.
    s.veltoColorBuffer = engine.CreateUpdateColorSurfaceGLES(s.api, s.veltoColorBuffer, color);
    s.veltoDepthBuffer = engine.CreateUpdateDepthSurfaceGLES(s.api, s.veltoDepthBuffer, depth);
    engine.RegisterFBO(s.api, s.veltoColorBuffer, s.veltoDepthBuffer, framebuffer);

    // This also handles a change from a scaled or multisampled surface to a direct one, where a
    // system pair from before has to go.
    if (s.msaaFB == 0 && s.targetFB == 0)
    {
        // The engine renders into the system buffer itself: no second pair.
        engine.DestroyColorSurfaceGLES(s.api, s.systemColorBuffer);
        engine.DestroyDepthSurfaceGLES(s.api, s.systemDepthBuffer);
        s.systemColorBuffer = s.systemDepthBuffer = nullptr;
        return;
    }
    const SurfaceBufferDesc systemColor =
        BufferDesc(s.shape.systemW, s.shape.systemH, 1, s.colorFormat, 0, s.systemColorRB);
    // This depth description carries only a size: with a separate rendering framebuffer, the depth
    // renderbuffer is attached there and not to the system one.
    const SurfaceBufferDesc systemDepth = BufferDesc(s.shape.systemW, s.shape.systemH, 1, 0, 0, 0);
    s.systemColorBuffer = engine.CreateUpdateColorSurfaceGLES(s.api, s.systemColorBuffer, systemColor);
    s.systemDepthBuffer = engine.CreateUpdateDepthSurfaceGLES(s.api, s.systemDepthBuffer, systemDepth);
    engine.RegisterFBO(s.api, s.systemColorBuffer, s.systemDepthBuffer, s.systemFB);
}

void DestroyVeltoRenderBuffersGLES(DisplaySurfaceGLES& s, ISurfaceEngine& engine)
{
    EAGLContextSetCurrentAutoRestore scope(s.contexts, s.context);
    engine.DestroyColorSurfaceGLES(s.api, s.veltoColorBuffer);
    engine.DestroyDepthSurfaceGLES(s.api, s.veltoDepthBuffer);
    engine.DestroyColorSurfaceGLES(s.api, s.systemColorBuffer);
    engine.DestroyDepthSurfaceGLES(s.api, s.systemDepthBuffer);
    // With the handles nulled, a later CreateVeltoRenderBuffersGLES has no destroyed wrapper to
    // update.
    s.veltoColorBuffer = s.veltoDepthBuffer = s.systemColorBuffer = s.systemDepthBuffer = nullptr;
}

void PrepareFrameRenderingGLES(DisplaySurfaceGLES& s, ISurfaceEngine& engine)
{
    // PreparePresentGLES points the default at the system pair when there is a target texture, so
    // it has to be set back before the next frame.
    engine.SetDefaultFBO(s.api, s.veltoColorBuffer, s.veltoDepthBuffer);
}

GLuint GetEngineFramebufferGLES(const DisplaySurfaceGLES& s)
{
    return s.msaaFB != 0 ? s.msaaFB : s.targetFB != 0 ? s.targetFB : s.systemFB;
}

SurfaceRebuild RecreateSurfaceGLES(DisplaySurfaceGLES& s, const RenderingSurfaceParams& params, float screenW,
                                   float screenH, const GLESCapabilities& caps)
{
    return RecreateSurfaceGLES(s, params, screenW, screenH, caps, NoEngine());
}

SurfaceRebuild RecreateSurfaceGLES(DisplaySurfaceGLES& s, const RenderingSurfaceParams& params, float screenW,
                                   float screenH, const GLESCapabilities& caps, ISurfaceEngine& engine)
{
    EAGLContextSetCurrentAutoRestore scope(s.contexts, s.context);
    // Taken from the real framebuffer name, so ApplySurfaceParams decides on what exists and not
    // on a stale flag.
    s.shape.hasSystemSurface = s.systemFB != 0;
    const SurfaceRebuild rebuild = ApplySurfaceParams(s.shape, params, screenW, screenH, caps.supportsMSAA);
    // The order matters: the system step sets colorFormat for the multisampled buffer, depth
    // attaches to whichever framebuffer the first two steps leave in use, and the wrappers copy
    // the finished names.
    if (rebuild.system)
        CreateSystemSurface(s);
    if (rebuild.target)
        CreateRenderingSurface(s, caps);
    if (rebuild.depth)
        CreateSharedDepthbuffer(s, caps);
    if (rebuild.wrappers)
        CreateVeltoRenderBuffersGLES(s, engine);
    return rebuild;
}

void PreparePresentGLES(DisplaySurfaceGLES& s, const GLESCapabilities& caps)
{
    PreparePresentGLES(s, caps, NoEngine());
}

void PreparePresentGLES(DisplaySurfaceGLES& s, const GLESCapabilities& caps, ISurfaceEngine& engine)
{
    EAGLContextSetCurrentAutoRestore scope(s.contexts, s.context);
    const gles::GLFunctions& gl = *gles::gGL;
    const GLenum depthStencil[] = {GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
    if (s.msaaFB != 0 && caps.supportsMSAA)
    {
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, s.msaaFB);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s.targetFB != 0 ? s.targetFB : s.systemFB);
        // Only colour is resolved, so depth and stencil can be dropped before the blit, sparing
        // the driver from storing them.
        if (caps.supportsDiscard)
            gl.glInvalidateFramebuffer(GL_READ_FRAMEBUFFER, 2, depthStencil);
        const GLint w = GLint(s.shape.targetW), h = GLint(s.shape.targetH);
        // A multisample resolve needs equal source and destination rectangles, so any scaling is
        // left to BlitToSystemFB.
        gl.glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        GLES_CHK();
    }
    // Capture comes after the resolve because pixels cannot be read from a multisampled
    // framebuffer. It also precedes scaling, so with a target texture the shot has the rendering
    // size.
    if (s.allowScreenshot && engine.IsCaptureScreenshotRequested())
    {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, s.targetFB != 0 ? s.targetFB : s.systemFB);
        engine.CaptureScreenshot();
    }
    // Called on every present, including those with no multisampled buffer to resolve.
    engine.FrameResolved();
    if (s.targetRT != 0)
    {
        // The engine draws through the system wrappers: without them it would draw into its own target.
        // Without an engine nothing draws, so nothing needs them.
        if (&engine != &NoEngine() && (s.systemColorBuffer == nullptr || s.systemDepthBuffer == nullptr))
            ios::AssertionFailure("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        // The destination is bound and made the engine's default before the draw. For a 640 by 360
        // target on a 1280 by 720 system surface, this step doubles both sides.
        gl.glBindFramebuffer(GL_FRAMEBUFFER, s.systemFB);
        engine.SetDefaultFBO(s.api, s.systemColorBuffer, s.systemDepthBuffer);
        engine.BlitToSystemFB(s.targetRT, s.shape.targetW, s.shape.targetH, s.shape.systemW, s.shape.systemH);
    }
    // Contents are discarded only after their last read. The multisampled and target buffers lose
    // everything, while the system framebuffer keeps its colour, which is the picture to be shown.
    if (caps.supportsDiscard)
    {
        const GLenum all[] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT, GL_STENCIL_ATTACHMENT};
        if (s.msaaFB != 0)
        {
            gl.glBindFramebuffer(GL_FRAMEBUFFER, s.msaaFB);
            gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, 3, all);
        }
        if (s.targetFB != 0)
        {
            gl.glBindFramebuffer(GL_FRAMEBUFFER, s.targetFB);
            gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, 3, all);
        }
        gl.glBindFramebuffer(GL_FRAMEBUFFER, s.systemFB);
        gl.glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, depthStencil);
    }
    // Leaves the system framebuffer bound whether or not the discard block ran.
    gl.glBindFramebuffer(GL_FRAMEBUFFER, s.systemFB);
}

void DestroySurfaceGLES(DisplaySurfaceGLES& s)
{
    DestroySurfaceGLES(s, NoEngine());
}

void DestroySurfaceGLES(DisplaySurfaceGLES& s, ISurfaceEngine& engine)
{
    // The engine's wrappers refer to the GL objects below, so they are destroyed first. That
    // function opens and closes its own context scope, hence the second one here.
    DestroyVeltoRenderBuffersGLES(s, engine);
    EAGLContextSetCurrentAutoRestore scope(s.contexts, s.context);
    DestroyRenderingSurface(s);
    DeleteRenderbuffer(s.depthRB);
    DestroySystemSurface(s);
    // The shape returns to its defaults along with the zeroed names, so a later rebuild is not
    // compared with the old sizes. The context itself is left for its owner to destroy.
    s.shape = SurfaceShape();
}
