// A display's Metal surface: the layer whose drawable is the system colour buffer of each frame, and
// where the engine renders when that is not the drawable itself: a target texture of another size, a
// multisample texture resolved into the target or the drawable, shared depth and stencil textures. The
// buffers are rebuilt by the same rule as on OpenGL ES; each frame acquires a drawable, is one command
// buffer committed at its end, and reports its completion to the engine with the frame's counter value.
#pragma once

#include <cstdint>

#include "Classes/Velto/SurfaceEngine.h"
#include "Classes/Velto/SurfaceRules.h"
#include "Platform/Metal/MetalLayer.h"

// The platform's pixel-format values the record keeps.
enum
{
    kMetalRecordFormatBGRA8Unorm = 80,
    kMetalRecordFormatDepth32Float = 252,
    kMetalRecordFormatStencil8 = 253,
};

struct DisplaySurfaceMTL : VeltoDisplaySurfaceBase
{
    NSRef<CAMetalLayer> layer;
    NSRef<MTLDevice> device;
    NSRef<MTLCommandQueue> commandQueue;
    // The current frame's drawable and its texture; none between frames or when the layer had none.
    NSRef<CAMetalDrawable> drawable;
    NSRef<MTLTexture> systemColorRB;
    NSRef<MTLTexture> targetColorRT;
    NSRef<MTLTexture> targetAAColorRT;
    NSRef<MTLTexture> depthRB;
    NSRef<MTLTexture> stencilRB;
    uint32_t colorFormat = 0;
    uint32_t depthFormat = 0; // stays 0: the 24-bit depth wish has no effect on Metal
};

// A new record over the view's layer and the shell's device, with a command queue of its own.
void InitSurfaceMTL(DisplaySurfaceMTL& surface, CAMetalLayer* layer, MTLDevice* device);
// Applies the parameters for a screen of this pixel size (multisampling is always there), rebuilding what
// the rule says: layer set-up, target textures, depth and stencil, then the engine's wrappers.
SurfaceRebuild RecreateSurfaceMTL(DisplaySurfaceMTL& surface, const RenderingSurfaceParams& params, float screenW,
                                  float screenH, ISurfaceEngine& engine);
void CreateVeltoRenderBuffersMTL(DisplaySurfaceMTL& surface, ISurfaceEngine& engine);
void DestroyVeltoRenderBuffersMTL(DisplaySurfaceMTL& surface, ISurfaceEngine& engine);

// Per display as the engine begins a frame: the next drawable, the wrappers pointed at it, the default
// target. Per display at the frame's end: the drawable let go.
void PrepareRenderingMTL(DisplaySurfaceMTL& surface, ISurfaceEngine& engine);
void TeardownRenderingMTL(DisplaySurfaceMTL& surface);
// Per frame, for the main display: counts the frame and starts the engine's frame with the count; at the
// end commits the frame's command buffer, whose completion reports the count read at commit.
void PrepareFrameRenderingMTL(DisplaySurfaceMTL& mainSurface, ISurfaceEngine& engine);
void TeardownFrameRenderingMTL(ISurfaceEngine& engine);
// The process-wide frame count (the last frame started).
uint32_t GetMetalFrameCounter();

// Serves a queued capture when the surface allows it, has a target of another size drawn onto the
// drawable through the system wrappers, and tells the render plug-ins the frame is resolved.
void PreparePresentMTL(DisplaySurfaceMTL& surface, ISurfaceEngine& engine);
// Schedules the drawable's presentation on the frame's command buffer.
void PresentMTL(DisplaySurfaceMTL& surface, ISurfaceEngine& engine);
void DestroySurfaceMTL(DisplaySurfaceMTL& surface, ISurfaceEngine& engine);
