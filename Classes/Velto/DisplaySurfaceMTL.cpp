/*
 * Builds the Metal textures a display's shape calls for, wraps them for the engine as a colour and
 * a depth buffer, and moves them through each frame. InitSurfaceMTL comes first, then
 * RecreateSurfaceMTL, whose null or non-null target textures decide which branch the later steps
 * take. PrepareRenderingMTL puts the frame's drawable into the wrappers. PreparePresentMTL and
 * PresentMTL must run while that drawable is held and before TeardownFrameRenderingMTL commits the
 * command buffer.
 */
#include "Classes/Velto/DisplaySurfaceMTL.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "Platform/iOS/PlatformAssert.h"

namespace
{
// Shared by all surfaces. It counts starts, so the first frame is number 1, and it wraps to 0
// after 4294967295.
std::atomic<uint32_t> g_MetalFrameCounter{0};

SurfaceBufferDesc MetalDesc(uint32_t w, uint32_t h, int samples)
{
    SurfaceBufferDesc desc;
    desc.width = w;
    desc.height = h;
    desc.samples = samples;
    return desc;
}

SurfaceBufferDesc SystemDesc(const DisplaySurfaceMTL& s)
{
    return MetalDesc(s.shape.systemW, s.shape.systemH, 1);
}

SurfaceBufferDesc TargetDesc(const DisplaySurfaceMTL& s)
{
    return MetalDesc(s.shape.targetW, s.shape.targetH, s.shape.msaaSamples);
}

// A texture of the target size; multisampled with more than one sample. Null when the device refuses it.
NSRef<MTLTexture> NewTargetTexture(DisplaySurfaceMTL& s, MTLPixelFormat format, int samples, const char* label)
{
    MTLTextureDescriptor descriptor;
    // Type and sample count must agree: a record of 0 or 1 samples gives a plain texture with
    // count 1, the least Metal accepts, while 4 gives a multisample texture with count 4.
    descriptor.textureType = samples > 1 ? MTLTextureType2DMultisample : MTLTextureType2D;
    descriptor.pixelFormat = format;
    descriptor.width = s.shape.targetW;
    descriptor.height = s.shape.targetH;
    descriptor.sampleCount = samples > 1 ? size_t(samples) : 1;
    NSRef<MTLTexture> texture = NSRef<MTLTexture>::Adopt(s.device->newTextureWithDescriptor(&descriptor));
    if (texture && label != nullptr)
        texture->setLabel(label);
    return texture;
}

// Makes no texture: it only configures the layer, and PrepareRenderingMTL takes the texture from
// each frame's drawable.
void CreateSystemRenderingSurface(DisplaySurfaceMTL& s)
{
    s.systemColorRB.reset();
    CAMetalLayer& layer = *s.layer.get();
    // PresentMTL presents through the command buffer, which needs presentation to stay independent
    // of Core Animation transactions.
    layer.presentsWithTransaction = false;
    layer.drawsAsynchronously = true;
    layer.opaque = true;
    layer.hasBackgroundColor = true;
    const double black[4] = {0.0, 0.0, 0.0, 1.0};
    std::copy(black, black + 4, layer.backgroundColor);
    layer.setDevice(s.device.get());
    // Must equal the format of the multisample texture, because Metal resolves only between equal
    // formats and the drawable can be the resolve destination.
    layer.pixelFormat = MTLPixelFormatBGRA8Unorm;
    // Lets the drawable's texture be sampled or copied from, not just rendered to.
    layer.framebufferOnly = false;
    // The platform sizes the drawables from the view; here the record's system size does.
    layer.setDrawableSize(s.shape.systemW, s.shape.systemH);
    s.colorFormat = kMetalRecordFormatBGRA8Unorm;
}

// Clears both textures first, so one the new shape does not need stays null. With a 1536x2048
// system, a 768x1024 target and 4 samples, both are made at 768x1024; with equal sizes and 1
// sample, neither is, and the engine draws straight into the drawable.
void CreateRenderingSurface(DisplaySurfaceMTL& s)
{
    s.targetColorRT.reset();
    s.targetAAColorRT.reset();
    if (SurfaceNeedsBlit(s.shape))
        s.targetColorRT = NewTargetTexture(s, MTLPixelFormatBGRA8Unorm, 1, "targetColorRT");
    if (s.shape.msaaSamples > 1)
        s.targetAAColorRT = NewTargetTexture(s, MTLPixelFormatBGRA8Unorm, s.shape.msaaSamples, "targetAAColorRT");
}

void CreateSharedDepthbuffer(DisplaySurfaceMTL& s)
{
    // Depth and stencil take the colour texture's sample count, since Metal wants one count across
    // all attachments of a pass.
    s.depthRB = NewTargetTexture(s, MTLPixelFormatDepth32Float, s.shape.msaaSamples, nullptr);
    s.stencilRB = NewTargetTexture(s, MTLPixelFormatStencil8, s.shape.msaaSamples, nullptr);
}

// The pair a frame renders into: the engine's buffers when both exist, else the system pair.
void RenderPair(const DisplaySurfaceMTL& s, void*& color, void*& depth)
{
    // Colour and depth switch together, so a frame never mixes one wrapper of the engine's pair
    // with one of the system pair.
    const bool engine = s.veltoColorBuffer != nullptr && s.veltoDepthBuffer != nullptr;
    color = engine ? s.veltoColorBuffer : s.systemColorBuffer;
    depth = engine ? s.veltoDepthBuffer : s.systemDepthBuffer;
}
} // namespace

void InitSurfaceMTL(DisplaySurfaceMTL& s, CAMetalLayer* layer, MTLDevice* device)
{
    // Overwrites the wrapper pointers without telling the engine, so a record already in use has
    // to go through DestroySurfaceMTL first.
    s = DisplaySurfaceMTL();
    s.layer = NSRef<CAMetalLayer>(layer);
    s.device = NSRef<MTLDevice>(device);
    if (device != nullptr)
        s.commandQueue = NSRef<MTLCommandQueue>::Adopt(device->newCommandQueue());
    s.api = kVeltoAPIMetal;
}

SurfaceRebuild RecreateSurfaceMTL(DisplaySurfaceMTL& s, const RenderingSurfaceParams& params, float screenW,
                                  float screenH, ISurfaceEngine& engine)
{
    // The drawable's texture comes and goes with each frame: the system surface counts as made once the
    // layer is set up, which the rule's own record keeps.
    const SurfaceRebuild rebuild = ApplySurfaceParams(s.shape, params, screenW, screenH, true);
    // With no layer or device no Metal object is made, but the caller still gets the rule's
    // answer.
    if (!s.layer || !s.device)
        return rebuild;
    if (rebuild.system)
        CreateSystemRenderingSurface(s);
    if (rebuild.target)
        CreateRenderingSurface(s);
    if (rebuild.depth)
        CreateSharedDepthbuffer(s);
    if (rebuild.wrappers)
        CreateVeltoRenderBuffersMTL(s, engine);
    return rebuild;
}

void CreateVeltoRenderBuffersMTL(DisplaySurfaceMTL& s, ISurfaceEngine& engine)
{
    // The resolve texture is null here when the target has the system's size; PrepareRenderingMTL
    // then supplies the drawable's texture as the resolve destination each frame.
    if (s.targetAAColorRT)
        s.veltoColorBuffer = engine.CreateExternalColorSurfaceMTL(s.veltoColorBuffer, s.targetAAColorRT.get(),
                                                                  s.targetColorRT.get(), TargetDesc(s));
    else if (s.targetColorRT)
        s.veltoColorBuffer =
            engine.CreateExternalColorSurfaceMTL(s.veltoColorBuffer, s.targetColorRT.get(), nullptr, TargetDesc(s));
    else
        // Each frame's drawable goes into it when the frame begins.
        s.veltoColorBuffer = engine.CreateDummySurfaceMTL(s.veltoColorBuffer, true, SystemDesc(s));
    s.veltoDepthBuffer =
        engine.CreateExternalDepthSurfaceMTL(s.veltoDepthBuffer, s.depthRB.get(), s.stencilRB.get(), TargetDesc(s));
    // The system pair exists just for the scaled draw in PreparePresentMTL, so it is kept only
    // while there is a target texture to draw from.
    if (s.targetColorRT)
    {
        s.systemColorBuffer = engine.CreateDummySurfaceMTL(s.systemColorBuffer, true, SystemDesc(s));
        s.systemDepthBuffer = engine.CreateDummySurfaceMTL(s.systemDepthBuffer, false, SystemDesc(s));
    }
    else
    {
        engine.DestroyExternalSurfaceMTL(s.systemColorBuffer);
        engine.DestroyExternalSurfaceMTL(s.systemDepthBuffer);
        s.systemColorBuffer = s.systemDepthBuffer = nullptr;
    }
}

void DestroyVeltoRenderBuffersMTL(DisplaySurfaceMTL& s, ISurfaceEngine& engine)
{
    // Goes through the addresses so that each pointer is cleared as well, which makes a second
    // call do nothing.
    for (void** wrapper : {&s.veltoColorBuffer, &s.veltoDepthBuffer, &s.systemColorBuffer, &s.systemDepthBuffer})
    {
        if (*wrapper != nullptr)
            engine.DestroyExternalSurfaceMTL(*wrapper);
        *wrapper = nullptr;
    }
}

void PrepareRenderingMTL(DisplaySurfaceMTL& s, ISurfaceEngine& engine)
{
    // nextDrawable can block while all the layer's drawables are in use, and can return null.
    s.drawable = s.layer ? NSRef<CAMetalDrawable>::Adopt(s.layer->nextDrawable()) : NSRef<CAMetalDrawable>();
    s.systemColorRB = s.drawable ? NSRef<MTLTexture>(s.drawable->texture()) : NSRef<MTLTexture>();
    // Without a drawable this frame shows nothing; the wrappers keep what they had rather than wrap none.
    if (s.systemColorRB)
    {
        // The drawable takes one of three roles: destination of the scaled draw, resolve
        // destination of the multisample texture, or the render texture itself.
        if (s.targetColorRT)
            s.systemColorBuffer =
                engine.CreateExternalColorSurfaceMTL(s.systemColorBuffer, s.systemColorRB.get(), nullptr, SystemDesc(s));
        else if (s.targetAAColorRT)
            s.veltoColorBuffer = engine.CreateExternalColorSurfaceMTL(s.veltoColorBuffer, s.targetAAColorRT.get(),
                                                                      s.systemColorRB.get(), TargetDesc(s));
        else
            s.veltoColorBuffer =
                engine.CreateExternalColorSurfaceMTL(s.veltoColorBuffer, s.systemColorRB.get(), nullptr, TargetDesc(s));
    }
    void* color = nullptr;
    void* depth = nullptr;
    RenderPair(s, color, depth);
    engine.SetAsDefaultFBOMetal(color, depth);
}

// Gives the drawable back to the layer's small pool; holding it longer can stall a later
// nextDrawable. PresentMTL needs it, so this comes afterwards.
void TeardownRenderingMTL(DisplaySurfaceMTL& s)
{
    s.systemColorRB.reset();
    s.drawable.reset();
}

void PrepareFrameRenderingMTL(DisplaySurfaceMTL& mainSurface, ISurfaceEngine& engine)
{
    // fetch_add returns the count before the addition, hence the + 1: the engine gets the same
    // number GetMetalFrameCounter now reports.
    const uint32_t frame = g_MetalFrameCounter.fetch_add(1, std::memory_order_acq_rel) + 1;
    void* color = nullptr;
    void* depth = nullptr;
    RenderPair(mainSurface, color, depth);
    engine.StartMetalFrame(frame, color, depth);
}

void TeardownFrameRenderingMTL(ISurfaceEngine& engine)
{
    MTLCommandBuffer* buffer = engine.PrepareEndMetalFrame();
    // Without a buffer nothing is committed, and FinishedMetalFrame is not called for this frame.
    if (buffer == nullptr)
        return;
    // The completion runs on the platform's thread: it carries the value read now, nothing else.
    const uint32_t frame = g_MetalFrameCounter.load(std::memory_order_acquire);
    // Metal takes completion handlers only before the commit. The engine is captured by reference,
    // so it must outlive every buffer still running on the GPU.
    buffer->addCompletedHandler([&engine, frame](MTLCommandBuffer*) { engine.FinishedMetalFrame(frame); });
    buffer->commit();
    // Drops the reference PrepareEndMetalFrame handed over; Metal keeps a committed buffer alive
    // until it completes.
    buffer->release();
}

uint32_t GetMetalFrameCounter()
{
    return g_MetalFrameCounter.load(std::memory_order_acquire);
}

void PreparePresentMTL(DisplaySurfaceMTL& s, ISurfaceEngine& engine)
{
    // Runs before the scaled draw and binds the render pair, so with a target texture the capture
    // has the rendering size, not the system size.
    if (s.allowScreenshot && engine.IsCaptureScreenshotRequested())
    {
        void* color = nullptr;
        void* depth = nullptr;
        RenderPair(s, color, depth);
        engine.SetFBOMetal(color, depth);
        engine.CaptureScreenshot();
    }
    if (s.targetColorRT)
    {
        if (s.systemColorBuffer == nullptr || s.systemDepthBuffer == nullptr)
            ios::AssertionFailure("surface->systemColorBuffer != 0 && surface->systemDepthBuffer != 0");
        // The system pair must be bound before the draw, which goes to the bound buffer. It also
        // stays the default target until PrepareRenderingMTL sets the next one.
        engine.SetAsDefaultFBOMetal(s.systemColorBuffer, s.systemDepthBuffer);
        engine.SetFBOMetal(s.systemColorBuffer, s.systemDepthBuffer);
        engine.BlitToSystemFBOMetal(s.targetColorRT.get(), s.shape.targetW, s.shape.targetH, s.shape.systemW,
                                    s.shape.systemH);
    }
    engine.FrameResolved();
}

void PresentMTL(DisplaySurfaceMTL& s, ISurfaceEngine& engine)
{
    if (!s.drawable)
        return;
    // Presentation has to be scheduled before the buffer is committed.
    if (MTLCommandBuffer* buffer = engine.CurrentCommandBufferMTL())
        buffer->presentDrawable(s.drawable.get());
}

void DestroySurfaceMTL(DisplaySurfaceMTL& s, ISurfaceEngine& engine)
{
    // Wrappers go first, while the textures behind them still exist.
    DestroyVeltoRenderBuffersMTL(s, engine);
    TeardownRenderingMTL(s);
    s.targetColorRT.reset();
    s.targetAAColorRT.reset();
    s.depthRB.reset();
    s.stencilRB.reset();
    // The next RecreateSurfaceMTL then compares against a fresh shape, not against textures
    // already released. Layer, device and queue stay, so InitSurfaceMTL is not needed again.
    s.shape = SurfaceShape();
}
