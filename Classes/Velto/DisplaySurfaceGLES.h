// A display's OpenGL ES surface: the system colour buffer (the layer's storage, a renderbuffer of the
// system size), and where the engine renders when that differs: a target texture of the rendering size,
// a multisample buffer, a shared depth buffer. Rebuilt piecewise by the surface rule; the present
// resolves the samples and discards what the GPU need not keep.
#pragma once

#include <GLES3/gl3.h>

#include "Classes/Velto/ContextScopeGLES.h"
#include "Classes/Velto/SurfaceEngine.h"
#include "Classes/Velto/SurfaceRules.h"

struct DisplaySurfaceGLES : VeltoDisplaySurfaceBase
{
    // The display's own context (sharing the data context's objects) and who makes it current; with
    // none the GL steps run on whatever context is current.
    IGLESContexts* contexts = nullptr;
    void* context = nullptr;
    GLuint systemFB = 0;
    GLuint systemColorRB = 0;
    GLuint targetFB = 0;
    GLuint targetRT = 0;
    GLuint msaaFB = 0;
    GLuint msaaColorRB = 0;
    GLuint depthRB = 0;
    GLenum colorFormat = 0;
    GLenum depthFormat = 0;
};

// The shell's capabilities on the current context: all true on OpenGL ES 3.
struct GLESCapabilities
{
    bool supportsDiscard = true;
    bool supportsMSAA = true;
    bool supportsPackedStencil = true;
};

// The capability flags on the current context: all on OpenGL ES 3; on 2 the discard, Apple multisample
// and packed depth-stencil extensions.
GLESCapabilities QueryGLESCapabilities(int api);

// Applies the parameters for a screen of this pixel size, rebuilding what the rule says in its order
// (system surface, rendering surface, depth, then the engine's wrappers when the system or rendering
// surface was rebuilt), each with the surface's context current.
SurfaceRebuild RecreateSurfaceGLES(DisplaySurfaceGLES& surface, const RenderingSurfaceParams& params, float screenW,
                                   float screenH, const GLESCapabilities& caps, ISurfaceEngine& engine);
SurfaceRebuild RecreateSurfaceGLES(DisplaySurfaceGLES& surface, const RenderingSurfaceParams& params, float screenW,
                                   float screenH, const GLESCapabilities& caps);
// The frame buffer the engine renders into.
GLuint GetEngineFramebufferGLES(const DisplaySurfaceGLES& surface);
// The engine's wrappers of the buffer it renders into (and of the system buffer when that is another),
// registered with their frame buffers; and their removal.
void CreateVeltoRenderBuffersGLES(DisplaySurfaceGLES& surface, ISurfaceEngine& engine);
void DestroyVeltoRenderBuffersGLES(DisplaySurfaceGLES& surface, ISurfaceEngine& engine);
// Per frame: the engine's buffers of this surface become the default render target.
void PrepareFrameRenderingGLES(DisplaySurfaceGLES& surface, ISurfaceEngine& engine);
// Resolves samples into the target (or system) buffer, serves a queued capture when the surface allows
// it, has a target of another size drawn onto the system buffer through the system wrappers, and
// discards what the GPU need not keep.
void PreparePresentGLES(DisplaySurfaceGLES& surface, const GLESCapabilities& caps, ISurfaceEngine& engine);
void PreparePresentGLES(DisplaySurfaceGLES& surface, const GLESCapabilities& caps);
// Destroys the wrappers (with an engine) and every GL object; the record keeps its context.
void DestroySurfaceGLES(DisplaySurfaceGLES& surface, ISurfaceEngine& engine);
void DestroySurfaceGLES(DisplaySurfaceGLES& surface);
