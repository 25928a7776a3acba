// RenderSurfacesGLES2: render surfaces on OpenGL ES 2.0: the GL textures and renderbuffers behind them,
// one cached framebuffer per distinct attachment set, lazy target switches (the framebuffer is bound by
// the first draw), discards and clears at switches, APPLE resolves, and the shell's own framebuffer
// as the back buffer.
#pragma once

#include <GLES3/gl3.h>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDeviceGLES20;

// A colour surface (format = render texture format, dimension 2 or 4) or a depth surface (format =
// depth buffer format, stencil flag).
struct RenderSurfaceGLES2 : RenderSurfaceBase
{
    GLuint renderBuffer;
    uint32_t format;
    uint32_t dimension;
    bool hasStencil;
};

struct FramebufferAttachmentsGLES2
{
    RenderSurfaceBase* color[4] = {nullptr, nullptr, nullptr, nullptr};
    RenderSurfaceBase* depth = nullptr;
    int colorCount = 0;
    int mipLevel = 0;
    int face = -1;
    bool operator==(const FramebufferAttachmentsGLES2& o) const;
};

struct FramebufferAttachmentsGLES2Compare
{
    bool operator()(const FramebufferAttachmentsGLES2& a, const FramebufferAttachmentsGLES2& b) const;
};

// Module start: back-buffer and placeholder records, the default set active and bound on framebuffer 0.
void InitBackBufferGLES2(GfxDeviceGLES20& device, RenderSurfaceBase** outColor, RenderSurfaceBase** outDepth);
// Module end with its device: forgets every framebuffer (without deleting GL objects) and the device.
void ShutdownRenderSurfacesGLES2();

RenderSurfaceBase* CreateRenderColorSurfaceGLES2(TextureID textureID, GLuint renderBuffer, int width, int height,
                                                 TextureDimension dim, unsigned createFlags,
                                                 RenderTextureFormat format, int samples);
RenderSurfaceBase* CreateRenderDepthSurfaceGLES2(TextureID textureID, GLuint renderBuffer, int width, int height,
                                                 unsigned createFlags, DepthBufferFormat depthFormat, int samples);
void DestroyRenderSurfaceGLES2(RenderSurfaceHandle& handle);
// False when the target did not change.
bool SetRenderTargetGLES2(int count, RenderSurfaceHandle* colorHandles, RenderSurfaceHandle depthHandle,
                          int mipLevel, int face);
void EnsureDefaultFBInitedGLES2();
void DiscardContentsGLES2(RenderSurfaceHandle& handle);
void DiscardDefaultFBODepthIfCurrent();
void SetBackBufferGLES2(bool clear);
void ResolveColorSurfaceGLES2(RenderSurfaceHandle src, RenderSurfaceHandle dst);
void GrabIntoRenderTextureGLES2(RenderSurfaceHandle dst, int x, int y, int width, int height);

RenderSurfaceHandle GetActiveRenderColorSurfaceGLES2();
RenderSurfaceHandle GetActiveRenderDepthSurfaceGLES2();
bool IsActiveRenderTargetWithColorGLES2();
bool IsActiveMSAARenderTargetGLES2();
RenderTextureFormat GetCurrentFBColorFormatGLES20();
RenderTextureFormat GetColorFormatGLES20(RenderSurfaceBase* surface);
// The shell's framebuffer found at the first look.
GLuint GetDefaultFBOGLES2();

namespace internal
{
void PrepareDrawIntoActiveFBO();
void SetActiveFBOViewport(int x, int y, int width, int height);
void SetActiveFBOScissor(int x, int y, int width, int height);
void ForceSetActiveFBO();
void ClearFBMapping();
// The framebuffer of a set, created and attached on first use.
GLuint GetFBOFromAttachments(const FramebufferAttachmentsGLES2& attachments);
// The shell's framebuffer behind a pair of its surfaces.
void RegisterExternalFBO(RenderSurfaceBase* color, RenderSurfaceBase* depth, GLuint framebuffer);
void SetAsDefaultFBO(RenderSurfaceBase* color, RenderSurfaceBase* depth);
void SetExternalDefaultFBO(RenderSurfaceBase* color, RenderSurfaceBase* depth);
} // namespace internal

// The shell's surfaces. Null `surface` makes a record; the destroy calls free the record only.
RenderSurfaceBase* VeltoCreateUpdateExternalColorSurfaceGLES2(RenderSurfaceBase* surface, GLuint texture,
                                                              GLuint renderBuffer, int width, int height,
                                                              bool is32bit, int samples, bool backBuffer);
RenderSurfaceBase* VeltoCreateUpdateExternalDepthSurfaceGLES2(RenderSurfaceBase* surface, GLuint texture,
                                                              GLuint renderBuffer, int width, int height,
                                                              bool withStencil, int samples, bool backBuffer);
void VeltoDestroyExternalColorSurfaceGLES2(RenderSurfaceBase* surface);
void VeltoDestroyExternalDepthSurfaceGLES2(RenderSurfaceBase* surface);
