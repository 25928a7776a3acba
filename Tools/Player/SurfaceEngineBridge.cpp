/*
 * Forwards each surface request to one engine entry point, turning untyped handles into
 * VeltoRenderSurface pointers and buffer descriptions into the engine's own struct. The display
 * surfaces hold those handles as void* and pass them back on later calls, so the bridge keeps no
 * record of them. Its only state is the drawing queued for the next capture, which
 * CaptureScreenshot consumes. The OpenGL ES calls carry the API number along; the Metal ones have
 * no need of it.
 */
#include "Tools/Player/SurfaceEngineBridge.h"

#include "Classes/App/VeltoAppController.h"
#include "Classes/PluginBase/RenderPluginDelegate.h"
#include "Platform/Metal/Metal.h"
#include "PlatformDependent/iPhonePlayer/RenderingEntryPoints.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"

namespace
{
// The cast is unchecked: a handle must really point to a VeltoRenderSurface. Null stays null,
// which is how a first creation can pass no previous surface.
VeltoRenderSurface* AsSurface(void* surface)
{
    return static_cast<VeltoRenderSurface*>(surface);
}

// Filled by position, so the order here must match the fields of VeltoRenderBufferDesc; swapping
// two integers would still compile.
VeltoRenderBufferDesc EngineDesc(const SurfaceBufferDesc& d)
{
    return VeltoRenderBufferDesc{d.width, d.height, d.samples, d.format, d.glTexture, d.glRenderBuffer};
}
} // namespace

void* SurfaceEngineBridge::CreateUpdateColorSurfaceGLES(int api, void* previous, const SurfaceBufferDesc& desc)
{
    // The converted description is a local, so the pointer given to the engine is valid only
    // during the call.
    const VeltoRenderBufferDesc engine = EngineDesc(desc);
    return VeltoCreateUpdateExternalColorSurfaceGLES(api, AsSurface(previous), &engine);
}

void* SurfaceEngineBridge::CreateUpdateDepthSurfaceGLES(int api, void* previous, const SurfaceBufferDesc& desc)
{
    const VeltoRenderBufferDesc engine = EngineDesc(desc);
    return VeltoCreateUpdateExternalDepthSurfaceGLES(api, AsSurface(previous), &engine);
}

void SurfaceEngineBridge::DestroyColorSurfaceGLES(int api, void* surface)
{
    // A surface that was never created is skipped, so callers need not test for null.
    if (surface != nullptr)
        VeltoDestroyExternalColorSurfaceGLES(api, AsSurface(surface));
}

void SurfaceEngineBridge::DestroyDepthSurfaceGLES(int api, void* surface)
{
    if (surface != nullptr)
        VeltoDestroyExternalDepthSurfaceGLES(api, AsSurface(surface));
}

void SurfaceEngineBridge::RegisterFBO(int api, void* color, void* depth, unsigned framebuffer)
{
    VeltoRegisterFBO(api, AsSurface(color), AsSurface(depth), framebuffer);
}

void SurfaceEngineBridge::SetDefaultFBO(int api, void* color, void* depth)
{
    VeltoSetDefaultFBO(api, AsSurface(color), AsSurface(depth));
}

void SurfaceEngineBridge::BlitToSystemFB(unsigned texture, unsigned width, unsigned height, unsigned systemW,
                                         unsigned systemH)
{
    VeltoBlitToSystemFB(texture, width, height, systemW, systemH);
}

bool SurfaceEngineBridge::IsCaptureScreenshotRequested()
{
    return VeltoIsCaptureScreenshotRequested() != 0;
}

// Queued drawing goes first so that the capture reads a buffer already containing it.
void SurfaceEngineBridge::CaptureScreenshot()
{
    if (m_BeforeCapture)
    {
        // The callback is moved out and the member cleared before it runs. It therefore runs once,
        // and may itself queue another drawing for the following capture without that being wiped.
        // The explicit null matters because a moved-from std::function has an unspecified state.
        const std::function<void()> draw = std::move(m_BeforeCapture);
        m_BeforeCapture = nullptr;
        draw();
    }
    VeltoCaptureScreenshot();
}

void SurfaceEngineBridge::FrameResolved()
{
    AppController_RenderPluginMethod(RenderPluginSelector::OnFrameResolved);
}

void* SurfaceEngineBridge::CreateExternalColorSurfaceMTL(void* previous, void* texture, void* resolve,
                                                         const SurfaceBufferDesc& desc)
{
    const VeltoRenderBufferDesc engine = EngineDesc(desc);
    return VeltoCreateExternalColorSurfaceMTL(AsSurface(previous), texture, resolve, &engine);
}

void* SurfaceEngineBridge::CreateExternalDepthSurfaceMTL(void* previous, void* depth, void* stencil,
                                                         const SurfaceBufferDesc& desc)
{
    const VeltoRenderBufferDesc engine = EngineDesc(desc);
    return VeltoCreateExternalDepthSurfaceMTL(AsSurface(previous), depth, stencil, &engine);
}

void* SurfaceEngineBridge::CreateDummySurfaceMTL(void* previous, bool color, const SurfaceBufferDesc& desc)
{
    const VeltoRenderBufferDesc engine = EngineDesc(desc);
    // The engine takes the kind as an integer: 1 for a colour surface, 0 for depth.
    return VeltoCreateDummySurfaceMTL(AsSurface(previous), color ? 1 : 0, &engine);
}

void SurfaceEngineBridge::DestroyExternalSurfaceMTL(void* surface)
{
    VeltoDestroyExternalSurfaceMTL(AsSurface(surface));
}

void SurfaceEngineBridge::StartMetalFrame(unsigned frame, void* color, void* depth)
{
    VeltoStartMetalFrame(frame, AsSurface(color), AsSurface(depth));
}

MTLCommandBuffer* SurfaceEngineBridge::PrepareEndMetalFrame()
{
    return VeltoPrepareEndMetalFrame();
}

void SurfaceEngineBridge::FinishedMetalFrame(unsigned frame)
{
    VeltoFinishedMetalFrame(frame);
}

void SurfaceEngineBridge::SetAsDefaultFBOMetal(void* color, void* depth)
{
    VeltoSetAsDefaultFBOMetal(AsSurface(color), AsSurface(depth));
}

void SurfaceEngineBridge::SetFBOMetal(void* color, void* depth)
{
    VeltoSetFBOMetal(AsSurface(color), AsSurface(depth));
}

// The result is borrowed and may be null. A caller must not release it, and must retain it to keep
// it past the frame.
MTLCommandBuffer* SurfaceEngineBridge::CurrentCommandBufferMTL()
{
    // The engine keeps the frame's buffer until the frame ends; the caller gets no reference of its own.
    MTLCommandBuffer* buffer = VeltoGetCommandBufferMetal();
    // Gives back the reference that came with the getter's result; without this every call would
    // leave one more on the buffer.
    if (buffer != nullptr)
        buffer->release();
    return buffer;
}

void SurfaceEngineBridge::BlitToSystemFBOMetal(void* texture, unsigned width, unsigned height, unsigned systemW,
                                               unsigned systemH)
{
    VeltoBlitToSystemFBOMetal(texture, width, height, systemW, systemH);
}
