// RenderSurfacesMetal: render surfaces, the current attachment set and the render passes drawing opens
// lazily on it, plus the frame's command buffer from frame start to the shell's commit.
#pragma once

#include <cstdint>

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// A colour or depth surface. Colour: the texture (multisampled when samples > 1) and the single-sample
// resolve texture. Depth: the depth texture and the separate stencil texture when the format has one.
struct RenderSurfaceMetal : RenderSurfaceBase
{
    MTLTexture* m_Texture;          // one reference, or null
    MTLTexture* m_SecondaryTexture; // one reference, or null
};

// The size part of a surface request.
struct RenderSurfaceDesc
{
    int width;
    int height;
    int samples;
    int backBuffer; // non-zero for the shell's surfaces
};

// One attachment set; compared byte for byte, so it is zeroed before being filled.
struct FramebufferAttachmentsMetal
{
    RenderSurfaceMetal* m_Color[4];
    RenderSurfaceMetal* m_Depth;
    int m_ColorCount;
    int m_MipLevel;
    int m_Slice;
};

namespace metal
{
enum FBOState
{
    kFBOSet = 0,     // attachments set, no pass open
    kFBOPassOpen = 1,
    kFBOFinished = 2 // the pass ended; a new attachment set is needed before drawing
};

extern FramebufferAttachmentsMetal g_VeltoFBO;
extern int g_ActiveViewport[4];
extern int g_ActiveScissor[4];
extern int g_VeltoFBOState;
extern RenderSurfaceMetal g_BackBufferColorSurface;
extern RenderSurfaceMetal g_BackBufferDepthSurface;

// ---- Targets and passes ----
void SetRenderTarget(const FramebufferAttachmentsMetal& attachments);
void FinishCurrentRenderTarget();
// Opens a pass loading the contents unless one is open; false (logged) when no target is set.
bool PrepareRenderTargetIfNeeded();
// Clear flags: 1 colour, 2 depth, 4 stencil. Right after a target change the clear becomes the pass's load
// actions; inside a pass it is drawn as a quad.
void ClearRenderTarget(unsigned clearFlags, const float color[4], float depth, int stencil);
void SetActiveViewport(const int rect[4]);
void SetActiveScissor(const int rect[4]);
void DisableScissor();

// ---- Frames ----
void SetAsDefaultFBO(const RenderSurfaceMetal* color, const RenderSurfaceMetal* depth);
void StartFrameRendering();
void StartFrame(const RenderSurfaceMetal* color, const RenderSurfaceMetal* depth, int frame);
// The frame's command buffer with one reference for the shell, which commits it; null without one.
MTLCommandBuffer* PrepareEndFrame();
void FinishedFrame(int frame);

// ---- Surfaces ----
RenderSurfaceMetal* CreateColorRenderSurfaceFull(RenderTextureFormat format, TextureID id, TextureDimension dimension,
                                                 unsigned createFlags, const RenderSurfaceDesc& desc);
RenderSurfaceMetal* CreateDepthRenderSurfaceFull(DepthBufferFormat format, TextureID id, TextureDimension dimension,
                                                 unsigned createFlags, const RenderSurfaceDesc& desc);
RenderSurfaceMetal* CreateDummySurface(bool color, const RenderSurfaceDesc& desc);
bool IsDummySurface(const RenderSurfaceMetal* surface);
void DestroyRenderSurface(RenderSurfaceMetal* surface);
// Frees a shell surface's record only.
void DeallocRenderSurface(RenderSurfaceMetal* surface);
// The record's id, or a new one for a bare texture; a non-zero id is registered with the texture.
TextureID TextureIDFromSurface(RenderSurfaceMetal* surface, MTLTexture* texture);
// Releases both back-buffer textures and zeroes the attachment state (device teardown, tests).
void ResetRenderTargets();
} // namespace metal
