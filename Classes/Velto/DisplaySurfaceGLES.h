// A display's OpenGL ES surface: the system colour buffer (the layer's storage, a renderbuffer of the
// system size), and where the engine renders when that differs: a target texture of the rendering size,
// a multisample buffer, a shared depth buffer. Rebuilt piecewise by the surface rule; the present
// resolves the samples and discards what the GPU need not keep.
#pragma once

#include <GLES3/gl3.h>

#include <functional>

#include "Classes/Velto/SurfaceRules.h"

struct DisplaySurfaceGLES
{
    SurfaceShape shape;
    int api = kVeltoAPIOpenGLES3;
    GLuint systemFB = 0;
    GLuint systemColorRB = 0;
    GLuint targetFB = 0;
    GLuint targetRT = 0;
    GLuint msaaFB = 0;
    GLuint msaaColorRB = 0;
    GLuint depthRB = 0;
    GLenum colorFormat = 0;
    GLenum depthFormat = 0;
    // Screen captures may read this surface (the main display's, once the graphics device exists).
    bool allowScreenshot = false;
};

// The shell's capabilities on the current context: all true on OpenGL ES 3.
struct GLESCapabilities
{
    bool supportsDiscard = true;
    bool supportsMSAA = true;
    bool supportsPackedStencil = true;
};

// Applies the parameters for a screen of this pixel size, rebuilding what the rule says in its order
// (system surface, rendering surface, depth). Needs the surface's context current.
SurfaceRebuild RecreateSurfaceGLES(DisplaySurfaceGLES& surface, const RenderingSurfaceParams& params, float screenW,
                                   float screenH, const GLESCapabilities& caps);
// The frame buffer the engine renders into.
GLuint GetEngineFramebufferGLES(const DisplaySurfaceGLES& surface);
// The engine's side of the present: the scaled draw of the target texture over the whole system buffer,
// and the queued screen capture (read from the bound frame buffer).
struct PresentHooksGLES
{
    std::function<void(GLuint texture, int targetW, int targetH, int systemW, int systemH)> blitToSystem;
    std::function<bool()> isCaptureRequested;
    std::function<void()> capture;
};
// Resolves samples into the target (or system) buffer, serves a queued capture when the surface allows
// it, has a target of another size drawn onto the system buffer, and discards what the GPU need not keep.
void PreparePresentGLES(DisplaySurfaceGLES& surface, const GLESCapabilities& caps,
                        const PresentHooksGLES& hooks = PresentHooksGLES());
void DestroySurfaceGLES(DisplaySurfaceGLES& surface);
