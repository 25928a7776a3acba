// RenderingEntryPoints: the rendering back end as the shell sees it: which API may be used, the shell's
// render surfaces and frame buffers, present, the sample count, the resolution requests and the display
// list. With no real back end in this build, surfaces are records of their size and the frame-buffer,
// Metal, blit and display calls have nothing to act on.
#pragma once

#include "Runtime/Graphics/ScreenManager.h"

struct RenderSurfaceBase;
class MTLCommandBuffer;

// The shell's description of a render buffer it made. `format` is the buffer's GL internal format: 0
// or an 8-bit-per-channel one is 32-bit colour (GL_RGB565 is 16-bit), and for depth 0 or a packed
// depth-stencil one has stencil. The GL names are those of its texture or renderbuffer (0: none).
struct VeltoRenderBufferDesc
{
    unsigned width;
    unsigned height;
    int samples;
    int format;
    unsigned glTexture;
    unsigned glRenderBuffer;
};

// The engine's record of a colour or depth surface the shell made.
struct VeltoRenderSurface
{
    int renderingAPI;
    bool isColor;
    unsigned width;
    unsigned height;
    int samples;
    int format;
    unsigned framebuffer;
    void* platformTexture;
    void* extra;
    // The OpenGL ES 2.0 device's record of the same surface (null on other generations).
    RenderSurfaceBase* gles2Surface;
    // The OpenGL ES 3.0 device's record (null on other generations and without GL buffers).
    RenderSurfaceBase* gles3Surface;
    // The Metal device's record (null on other APIs).
    RenderSurfaceBase* metalSurface;
};

extern "C" {
// 1 when the player setting allows the API number (2 GLES 2.0, 3 GLES 3.0, 4 Metal).
int VeltoIsRenderingAPISupported(int api);
int VeltoHasRenderingAPIExtension(const char* extension);
int VeltoGetSelectedGLESVersion();
void VeltoFinishRendering();

// OpenGL ES surfaces: null `surface` makes a new record; the record is returned either way.
VeltoRenderSurface* VeltoCreateUpdateExternalColorSurfaceGLES(int api, VeltoRenderSurface* surface,
                                                               const VeltoRenderBufferDesc* desc);
VeltoRenderSurface* VeltoCreateUpdateExternalDepthSurfaceGLES(int api, VeltoRenderSurface* surface,
                                                               const VeltoRenderBufferDesc* desc);
void VeltoDestroyExternalColorSurfaceGLES(int api, VeltoRenderSurface* surface);
void VeltoDestroyExternalDepthSurfaceGLES(int api, VeltoRenderSurface* surface);
void VeltoRegisterFBO(int api, VeltoRenderSurface* color, VeltoRenderSurface* depth, unsigned framebuffer);
void VeltoSetDefaultFBO(int api, VeltoRenderSurface* color, VeltoRenderSurface* depth);

// Metal surfaces and frames: they reach the Metal device when it is the real device, and otherwise log once
// that it is not available.
VeltoRenderSurface* VeltoCreateExternalColorSurfaceMTL(VeltoRenderSurface* surface, void* texture, void* extra,
                                                        const VeltoRenderBufferDesc* desc);
VeltoRenderSurface* VeltoCreateExternalDepthSurfaceMTL(VeltoRenderSurface* surface, void* texture, void* extra,
                                                        const VeltoRenderBufferDesc* desc);
VeltoRenderSurface* VeltoCreateDummySurfaceMTL(VeltoRenderSurface* surface, int isColor,
                                                const VeltoRenderBufferDesc* desc);
void VeltoDestroyExternalSurfaceMTL(VeltoRenderSurface* surface);
// The shell counts frames: a frame starts with its count and the pair it renders into; its command buffer
// goes to the shell (one reference), which commits it and reports the count when it completed.
void VeltoStartMetalFrame(unsigned frame, VeltoRenderSurface* color, VeltoRenderSurface* depth);
MTLCommandBuffer* VeltoPrepareEndMetalFrame();
void VeltoFinishedMetalFrame(unsigned frame);
void VeltoSetAsDefaultFBOMetal(VeltoRenderSurface* color, VeltoRenderSurface* depth);
void VeltoSetFBOMetal(VeltoRenderSurface* color, VeltoRenderSurface* depth);

void VeltoBlitToSystemFB(unsigned texture, unsigned width, unsigned height, unsigned targetWidth,
                         unsigned targetHeight);
void VeltoBlitToSystemFBOMetal(void* texture, unsigned width, unsigned height, unsigned targetWidth,
                               unsigned targetHeight);
void VeltoDisableRenderBuffers(VeltoRenderSurface* color, VeltoRenderSurface* depth);
// The pair becomes the default target; the colour surface's size becomes the back-buffer size.
void VeltoReportBackbufferChange(VeltoRenderSurface* color, VeltoRenderSurface* depth);
void VeltoReportResizeView(unsigned width, unsigned height, ScreenOrientation orientation);
void VeltoRequestRenderingResolution(unsigned width, unsigned height);
void VeltoGetRenderingResolution(int* width, int* height);
void VeltoGetSystemResolution(int* width, int* height);

// The device's present: hands the frame's statistics to the shell.
void PresentContextGLES();
void VeltoCaptureScreenshot();
int VeltoIsCaptureScreenshotRequested();
// The quality level's anti-aliasing when quality settings exist, else the default; clamped to 0..4.
int VeltoGetDesiredMSAASampleCount(int defaultSampleCount);
// Rebuilds the script display list (DisplayManager.cpp).
void VeltoUpdateDisplayList(void* displayManager);
void* VeltoDisplayManager_ActivateDisplay(int index, int width, int height);
void* VeltoDisplayManager_GetDisplayDeviceAt(int index);
}

// Forgets which missing parts were already reported, so the next call of each logs again (tests).
void ResetUnavailableEntryPointLogsForTests();

// The default render target the shell last set (tests, the host).
VeltoRenderSurface* GetDefaultColorSurface();
VeltoRenderSurface* GetDefaultDepthSurface();
