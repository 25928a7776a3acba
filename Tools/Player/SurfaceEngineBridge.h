// The display surfaces' engine side bound to the engine's entry points: wrappers and frame-buffer
// registration, the default target, the scaled draw, the screen capture, the Metal frame, and the
// render plug-ins' frame-resolved event through the application delegate.
#pragma once

#include <functional>

#include "Classes/Velto/SurfaceEngine.h"

class SurfaceEngineBridge : public ISurfaceEngine
{
public:
    void* CreateUpdateColorSurfaceGLES(int api, void* previous, const SurfaceBufferDesc& desc) override;
    void* CreateUpdateDepthSurfaceGLES(int api, void* previous, const SurfaceBufferDesc& desc) override;
    void DestroyColorSurfaceGLES(int api, void* surface) override;
    void DestroyDepthSurfaceGLES(int api, void* surface) override;
    void RegisterFBO(int api, void* color, void* depth, unsigned framebuffer) override;
    void SetDefaultFBO(int api, void* color, void* depth) override;
    void BlitToSystemFB(unsigned texture, unsigned width, unsigned height, unsigned systemW, unsigned systemH) override;

    bool IsCaptureScreenshotRequested() override;
    // Runs `draw` (once) into the frame buffer the next capture reads, just before it reads.
    void DrawBeforeNextCapture(std::function<void()> draw) { m_BeforeCapture = std::move(draw); }
    void CaptureScreenshot() override;
    void FrameResolved() override;

    void* CreateExternalColorSurfaceMTL(void* previous, void* texture, void* resolve,
                                        const SurfaceBufferDesc& desc) override;
    void* CreateExternalDepthSurfaceMTL(void* previous, void* depth, void* stencil,
                                        const SurfaceBufferDesc& desc) override;
    void* CreateDummySurfaceMTL(void* previous, bool color, const SurfaceBufferDesc& desc) override;
    void DestroyExternalSurfaceMTL(void* surface) override;
    void StartMetalFrame(unsigned frame, void* color, void* depth) override;
    MTLCommandBuffer* PrepareEndMetalFrame() override;
    void FinishedMetalFrame(unsigned frame) override;
    void SetAsDefaultFBOMetal(void* color, void* depth) override;
    void SetFBOMetal(void* color, void* depth) override;
    MTLCommandBuffer* CurrentCommandBufferMTL() override;
    void BlitToSystemFBOMetal(void* texture, unsigned width, unsigned height, unsigned systemW,
                              unsigned systemH) override;

private:
    std::function<void()> m_BeforeCapture;
};
