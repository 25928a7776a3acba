// What a display's surface asks of the engine: wrappers over the shell's buffers, frame-buffer
// registration, the default render target, the scaled draw onto the system buffer, the screen capture
// and the Metal frame. The player binds it to the engine's entry points; tests record the calls. Every
// call of the base does nothing, so a surface without an engine still builds its buffers.
#pragma once

class MTLCommandBuffer;

// A buffer the shell made, as the engine's wrapper describes it. `format` is the GL internal format (0
// on Metal); the GL names are the texture or render buffer behind it (0: none); `texture` and `extra`
// are the Metal textures (the resolve or stencil texture for `extra`).
struct SurfaceBufferDesc
{
    unsigned width = 0;
    unsigned height = 0;
    int samples = 0;
    int format = 0;
    unsigned glTexture = 0;
    unsigned glRenderBuffer = 0;
};

class ISurfaceEngine
{
public:
    virtual ~ISurfaceEngine() = default;

    // ---- OpenGL ES: a null `previous` makes a new wrapper; the wrapper is returned either way ----
    virtual void* CreateUpdateColorSurfaceGLES(int /*api*/, void* previous, const SurfaceBufferDesc&) { return previous; }
    virtual void* CreateUpdateDepthSurfaceGLES(int /*api*/, void* previous, const SurfaceBufferDesc&) { return previous; }
    virtual void DestroyColorSurfaceGLES(int /*api*/, void*) {}
    virtual void DestroyDepthSurfaceGLES(int /*api*/, void*) {}
    virtual void RegisterFBO(int /*api*/, void* /*color*/, void* /*depth*/, unsigned /*framebuffer*/) {}
    virtual void SetDefaultFBO(int /*api*/, void* /*color*/, void* /*depth*/) {}
    // Draws the texture scaled over the whole bound system buffer.
    virtual void BlitToSystemFB(unsigned /*texture*/, unsigned /*width*/, unsigned /*height*/, unsigned /*systemW*/,
                                unsigned /*systemH*/)
    {
    }

    // ---- The screen capture queued for this frame, read from the bound target ----
    virtual bool IsCaptureScreenshotRequested() { return false; }
    virtual void CaptureScreenshot() {}
    // The render plug-ins hear that the frame is resolved.
    virtual void FrameResolved() {}

    // ---- Metal ----
    virtual void* CreateExternalColorSurfaceMTL(void* previous, void* /*texture*/, void* /*resolve*/,
                                                const SurfaceBufferDesc&)
    {
        return previous;
    }
    virtual void* CreateExternalDepthSurfaceMTL(void* previous, void* /*depth*/, void* /*stencil*/,
                                                const SurfaceBufferDesc&)
    {
        return previous;
    }
    virtual void* CreateDummySurfaceMTL(void* previous, bool /*color*/, const SurfaceBufferDesc&) { return previous; }
    virtual void DestroyExternalSurfaceMTL(void*) {}
    virtual void StartMetalFrame(unsigned /*frame*/, void* /*color*/, void* /*depth*/) {}
    // The frame's command buffer (one reference for the caller), or null.
    virtual MTLCommandBuffer* PrepareEndMetalFrame() { return nullptr; }
    // Called from the command buffer's completion, on the platform's thread.
    virtual void FinishedMetalFrame(unsigned /*frame*/) {}
    virtual void SetAsDefaultFBOMetal(void* /*color*/, void* /*depth*/) {}
    virtual void SetFBOMetal(void* /*color*/, void* /*depth*/) {}
    // The command buffer of the frame being rendered (not a new reference), or null.
    virtual MTLCommandBuffer* CurrentCommandBufferMTL() { return nullptr; }
    virtual void BlitToSystemFBOMetal(void* /*texture*/, unsigned /*width*/, unsigned /*height*/, unsigned /*systemW*/,
                                      unsigned /*systemH*/)
    {
    }
};
