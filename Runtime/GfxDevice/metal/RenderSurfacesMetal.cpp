// RenderSurfacesMetal: surfaces and their textures, attachment sets, lazily opened render passes with
// their load and store actions, and the frame's command buffer.
//
// Sections: globals; passes; targets, viewport and scissor; frames; surfaces.
#include "Runtime/GfxDevice/metal/RenderSurfacesMetal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/MetalFormats.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Interfaces/IGraphicsHelper.h"
#include "Runtime/Modules/VeltoHost.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Globals ------------------------------------------------------------------------------------------

namespace metal
{
// Holds plain pointers without ownership, so attached surfaces must stay alive until the pass ends
// or another set replaces them.
FramebufferAttachmentsMetal g_VeltoFBO;
// Both rectangles are x, y, width, height. They are remembered while no pass is open and sent to
// the encoder when one opens.
int g_ActiveViewport[4];
int g_ActiveScissor[4];
// Moves from kFBOSet (attachments chosen, no encoder yet) to kFBOPassOpen in SetupMetalFBO, and to
// kFBOFinished in FinishCurrentRenderTarget. A readback goes back to kFBOSet to reopen the same
// attachments.
int g_VeltoFBOState;
// Persistent copies of the shell's back buffer surfaces; they hold their own texture references,
// so handles to them stay the same from frame to frame.
RenderSurfaceMetal g_BackBufferColorSurface;
RenderSurfaceMetal g_BackBufferDepthSurface;
} // namespace metal

namespace
{
// Prefers an object made from the looked-up class and otherwise constructs T directly. The callers
// adopt the result, so its one reference ends up in an NSRef.
template <class T>
T* NewDescriptor(MTLClass* cls)
{
    if (T* made = NewFromClass<T>(cls))
        return made;
    return new T();
}

// A clear wins over the hint. Without one, hint 2 discards the old contents and any other value
// loads them.
MTLLoadAction LoadActionFor(bool cleared, const RenderSurfaceMetal& surface)
{
    if (cleared)
        return MTLLoadActionClear;
    return surface.m_LoadHint == 2 ? MTLLoadActionDontCare : MTLLoadActionLoad;
}

// Fills one colour slot from the surface and its hints. The slice and mip level come from the
// attachment set, so all colour slots share them.
void SetupColorAttachment(MTLRenderPassDescriptor& pass, int index, RenderSurfaceMetal& surface, bool cleared,
                          const float color[4])
{
    const FramebufferAttachmentsMetal& fbo = metal::g_VeltoFBO;
    MTLRenderPassColorAttachmentDescriptor* a = pass.colorAttachments(index);
    a->setTexture(surface.m_Texture);
    a->slice = size_t(fbo.m_Slice);
    a->clearColor = MTLClearColorMake(color[0], color[1], color[2], color[3]);
    a->level = size_t(fbo.m_MipLevel);
    a->loadAction = LoadActionFor(cleared, surface);
    // Hint 1 means the contents are not needed after the pass. It takes effect only for
    // single-sampled surfaces, because the multisample case below overwrites the action.
    if (surface.m_StoreHint == 1)
        a->storeAction = MTLStoreActionDontCare;
    else if (surface.samples <= 1)
        a->storeAction = MTLStoreActionStore;
    // Multisampled colour is resolved whatever the hint, and never stored itself.
    if (surface.samples >= 2)
    {
        a->storeAction = MTLStoreActionMultisampleResolve;
        a->setResolveTexture(surface.m_SecondaryTexture);
    }
    // Hints are good for one pass; reset here, the next pass on this surface loads and stores
    // unless new hints are given.
    surface.m_LoadHint = 0;
    surface.m_StoreHint = 0;
}

// Multisampled depth is dropped at the end of the pass, as no resolve texture is set up for it.
MTLStoreAction DepthStoreAction(const RenderSurfaceMetal& depth)
{
    return depth.m_StoreHint == 1 || depth.samples >= 2 ? MTLStoreActionDontCare : MTLStoreActionStore;
}

// Opens a pass on the current attachments with the clear flags as load actions.
void SetupMetalFBO(unsigned clearFlags, const float color[4], float depth, int stencil)
{
    // Bits of clearFlags: 1 is colour, 2 depth, 4 stencil. For example, 3 clears colour and depth
    // while stencil is loaded or discarded by its hint.
    FramebufferAttachmentsMetal& fbo = metal::g_VeltoFBO;
    NSRef<MTLRenderPassDescriptor> pass =
        NSRef<MTLRenderPassDescriptor>::Adopt(NewDescriptor<MTLRenderPassDescriptor>(MTLRenderPassDescriptorClass));
    // Slots without a surface or texture are skipped, which is how dummy surfaces stay out of the
    // pass.
    for (int i = 0; i < std::min(fbo.m_ColorCount, 4); ++i)
        if (fbo.m_Color[i] != nullptr && fbo.m_Color[i]->m_Texture != nullptr)
            SetupColorAttachment(*pass.get(), i, *fbo.m_Color[i], (clearFlags & 1) != 0, color);
    if (RenderSurfaceMetal* d = fbo.m_Depth)
    {
        if (d->m_Texture != nullptr)
        {
            MTLRenderPassDepthAttachmentDescriptor* a = pass->depthAttachment();
            a->setTexture(d->m_Texture);
            a->slice = size_t(fbo.m_Slice);
            a->clearDepth = depth;
            a->loadAction = LoadActionFor((clearFlags & 2) != 0, *d);
            a->storeAction = DepthStoreAction(*d);
        }
        // For a depth surface the secondary texture is the stencil buffer, attached separately but
        // sharing the depth surface's hints.
        if (d->m_SecondaryTexture != nullptr)
        {
            MTLRenderPassStencilAttachmentDescriptor* a = pass->stencilAttachment();
            a->setTexture(d->m_SecondaryTexture);
            a->slice = size_t(fbo.m_Slice);
            a->clearStencil = uint32_t(stencil);
            a->loadAction = LoadActionFor((clearFlags & 4) != 0, *d);
            a->storeAction = DepthStoreAction(*d);
        }
        // Reset only after both depth and stencil have read them; doing it earlier would give
        // stencil the default actions.
        d->m_LoadHint = 0;
        d->m_StoreHint = 0;
    }
    // Drawing may come before the frame was started explicitly, so the buffer is obtained on
    // demand. It can still be null without a queue, and then no encoder is made.
    if (metal::g_CurrentCommandBuffer == nullptr)
        metal::StartFrameRendering();
    MTLRenderCommandEncoder* encoder =
        metal::g_CurrentCommandBuffer != nullptr ? metal::g_CurrentCommandBuffer->renderCommandEncoderWithDescriptor(pass.get())
                                                 : nullptr;
    if (metal::g_CurrentEncoder != nullptr)
        metal::g_CurrentEncoder->release();
    metal::g_CurrentEncoder = encoder;
    // Must precede the two calls below, which reach the encoder only in the open state. A new
    // encoder doesn't inherit the earlier viewport and scissor, so both are sent again.
    metal::g_VeltoFBOState = metal::kFBOPassOpen;
    metal::SetActiveViewport(metal::g_ActiveViewport);
    metal::SetActiveScissor(metal::g_ActiveScissor);
}

// Drawing or clearing after a pass ended needs a new attachment set first; without it there is nothing to
// draw into.
bool HasTarget(const char* what)
{
    const FramebufferAttachmentsMetal& fbo = metal::g_VeltoFBO;
    // Both colour 0 and depth must be present; a target lacking one of them uses a dummy surface,
    // which satisfies this check and adds no attachment.
    if (metal::g_VeltoFBOState == metal::kFBOFinished || fbo.m_Color[0] == nullptr || fbo.m_Depth == nullptr)
    {
        ErrorString(Format("Metal: %s without a render target set; skipped", what));
        return false;
    }
    return true;
}
} // namespace

namespace metal
{
// ---- Passes -------------------------------------------------------------------------------------------

void FinishCurrentRenderTarget()
{
    // Makes repeated calls harmless, and leaves a set that was chosen but never drawn to without a
    // pass.
    if (g_VeltoFBOState != kFBOPassOpen)
        return;
    if (g_CurrentEncoder != nullptr)
    {
        g_CurrentEncoder->endEncoding();
        g_CurrentEncoder->release();
        g_CurrentEncoder = nullptr;
    }
    RenderSurfaceMetal* color = g_VeltoFBO.m_Color[0];
    // Mipmaps are generated only when the surface has a chain and asks for automatic generation.
    // The blit must follow endEncoding, since it needs an encoder of its own.
    const unsigned kGenerateMips = kSurfaceCreateMipmap | kSurfaceCreateAutoGenMips;
    if (color != nullptr && color->m_Texture != nullptr && (color->flags & kGenerateMips) == kGenerateMips &&
        g_CurrentCommandBuffer != nullptr)
    {
        MTLBlitCommandEncoder* blit = g_CurrentCommandBuffer->blitCommandEncoder();
        if (blit != nullptr)
        {
            blit->generateMipmapsForTexture(color->m_Texture);
            blit->endEncoding();
            blit->release();
        }
    }
    g_VeltoFBOState = kFBOFinished;
    // Forgetting the surfaces makes HasTarget refuse further drawing until SetRenderTarget
    // supplies a new set.
    g_VeltoFBO.m_Color[0] = nullptr;
    g_VeltoFBO.m_Depth = nullptr;
}

// Passes open lazily, at the first draw, so that a clear arriving first can become the load
// action. Returns false when there is no target or no encoder could be made.
bool PrepareRenderTargetIfNeeded()
{
    if (g_VeltoFBOState == kFBOPassOpen)
        return true;
    if (!HasTarget("a draw"))
        return false;
    const float black[4] = {0, 0, 0, 0};
    // With flags 0 nothing is cleared; the black colour, depth 1 and stencil 0 merely fill the
    // parameters.
    SetupMetalFBO(0, black, 1.0f, 0);
    return g_CurrentEncoder != nullptr;
}

void ClearRenderTarget(unsigned clearFlags, const float color[4], float depth, int stencil)
{
    // No pass is open yet, so the clear costs no draw: it becomes the load action of the pass
    // opened here.
    if (g_VeltoFBOState == kFBOSet)
    {
        if (HasTarget("a clear"))
            SetupMetalFBO(clearFlags, color, depth, stencil);
        return;
    }
    if (!HasTarget("a clear"))
        return;
    // Load actions apply only at the start of a pass, so a clear in the middle of one is drawn as
    // a quad.
    if (IGraphicsHelper* helper = GetIGraphicsHelper())
        helper->ClearByDrawingQuad(clearFlags, color, depth, stencil);
}

// ---- Targets, viewport and scissor --------------------------------------------------------------------

void SetRenderTarget(const FramebufferAttachmentsMetal& attachments)
{
    // The previous pass has to end while g_VeltoFBO still names its surfaces, because mipmap
    // generation looks at colour 0.
    FinishCurrentRenderTarget();
    g_VeltoFBO = attachments;
    g_VeltoFBOState = kFBOSet;
    const RenderSurfaceMetal* color = attachments.m_Color[0];
    // Viewport and scissor default to the whole selected mip: a 1024x512 surface at level 2 gives
    // 256x128. Callers wanting another rectangle must set it afterwards.
    const int width = color != nullptr ? color->width >> attachments.m_MipLevel : 0;
    const int height = color != nullptr ? color->height >> attachments.m_MipLevel : 0;
    const int rect[4] = {0, 0, width, height};
    SetActiveViewport(rect);
    SetActiveScissor(rect);
}

void SetActiveViewport(const int rect[4])
{
    // SetupMetalFBO passes the global itself to resend it; the test avoids a memcpy of a buffer
    // onto itself.
    if (rect != g_ActiveViewport)
        std::memcpy(g_ActiveViewport, rect, sizeof(g_ActiveViewport));
    // Outside a pass the rectangle is only remembered. The depth range is fixed at 0 to 1.
    if (g_VeltoFBOState == kFBOPassOpen && g_CurrentEncoder != nullptr)
        g_CurrentEncoder->setViewport(MTLViewport{double(float(rect[0])), double(float(rect[1])), double(float(rect[2])),
                                                  double(float(rect[3])), 0.0, 1.0});
}

// Follows the viewport's pattern: store first, and forward only when an encoder is open.
void SetActiveScissor(const int rect[4])
{
    if (rect != g_ActiveScissor)
        std::memcpy(g_ActiveScissor, rect, sizeof(g_ActiveScissor));
    if (g_VeltoFBOState == kFBOPassOpen && g_CurrentEncoder != nullptr)
        g_CurrentEncoder->setScissorRect(MTLScissorRect{size_t(uint32_t(rect[0])), size_t(uint32_t(rect[1])),
                                                        size_t(uint32_t(rect[2])), size_t(uint32_t(rect[3]))});
}

void DisableScissor()
{
    const RenderSurfaceMetal* color = g_VeltoFBO.m_Color[0];
    const int rect[4] = {0, 0, color != nullptr ? color->width : 0, color != nullptr ? color->height : 0};
    SetActiveScissor(rect);
}

// ---- Frames -------------------------------------------------------------------------------------------

namespace
{
// Null leaves the earlier surface untouched. The textures are swapped through SetRetained to keep
// the reference counts right, and the base assignment then copies only the part described by
// RenderSurfaceBase.
void CopyBackBuffer(RenderSurfaceMetal& global, const RenderSurfaceMetal* from)
{
    if (from == nullptr)
        return;
    MTLTexture* texture = from->m_Texture;
    MTLTexture* secondary = from->m_SecondaryTexture;
    SetRetained(global.m_Texture, texture);
    SetRetained(global.m_SecondaryTexture, secondary);
    static_cast<RenderSurfaceBase&>(global) = static_cast<const RenderSurfaceBase&>(*from);
}
} // namespace

void SetAsDefaultFBO(const RenderSurfaceMetal* color, const RenderSurfaceMetal* depth)
{
    CopyBackBuffer(g_BackBufferColorSurface, color);
    CopyBackBuffer(g_BackBufferDepthSurface, depth);
}

void StartFrameRendering()
{
    // The host's queue replaces the stored one; if the host has none, the previous queue stays in
    // use.
    if (MTLCommandQueue* queue = GetVeltoHost().GetMetalCommandQueue())
        SetRetained(g_CommandQueue, queue);
    // An existing buffer is kept, so calling this in the middle of a frame loses no recorded work.
    if (g_CurrentCommandBuffer == nullptr && g_CommandQueue != nullptr)
        g_CurrentCommandBuffer = g_CommandQueue->commandBuffer();
}

// Order matters: the command buffer, then the back buffer surfaces, then their hints, and finally
// the render target that points at them.
void StartFrame(const RenderSurfaceMetal* color, const RenderSurfaceMetal* depth, int frame)
{
    StartFrameRendering();
    SetAsDefaultFBO(color, depth);
    // Hint 2 discards last frame's contents instead of loading them. It is used up when the first
    // pass opens on these surfaces.
    g_BackBufferColorSurface.m_LoadHint = 2;
    g_BackBufferDepthSurface.m_LoadHint = 2;
    GfxDeviceMetal* device = GfxDeviceMetal::GetActive();
    if (device == nullptr)
        return;
    RenderSurfaceHandle colorHandle(&g_BackBufferColorSurface);
    device->SetRenderTargets(1, &colorHandle, RenderSurfaceHandle(&g_BackBufferDepthSurface), 0, kCubeFacePX);
    device->StartFrameRendering(frame);
}

// Hands the global's reference to the caller without a retain or a commit; both the release and
// the commit are now the caller's business. Until a new buffer is made, the global is null.
MTLCommandBuffer* PrepareEndFrame()
{
    MTLCommandBuffer* buffer = g_CurrentCommandBuffer;
    g_CurrentCommandBuffer = nullptr;
    return buffer;
}

void FinishedFrame(int frame)
{
    if (GfxDeviceMetal* device = GfxDeviceMetal::GetActive())
        device->FrameFinishedRendering(frame);
}

void ResetRenderTargets()
{
    // FakeEnded is checked first so that an encoder already reported as ended is not ended a
    // second time.
    if (g_CurrentEncoder != nullptr && !g_CurrentEncoder->FakeEnded())
        g_CurrentEncoder->endEncoding();
    for (RenderSurfaceMetal* s : {&g_BackBufferColorSurface, &g_BackBufferDepthSurface})
    {
        // These surfaces are globals, so only their textures are released; the structures
        // themselves remain for the next SetAsDefaultFBO.
        SetRetained<MTLTexture>(s->m_Texture, nullptr);
        SetRetained<MTLTexture>(s->m_SecondaryTexture, nullptr);
    }
    std::memset(&g_VeltoFBO, 0, sizeof(g_VeltoFBO));
    std::memset(g_ActiveViewport, 0, sizeof(g_ActiveViewport));
    std::memset(g_ActiveScissor, 0, sizeof(g_ActiveScissor));
    g_VeltoFBOState = kFBOSet;
}

// ---- Surfaces -----------------------------------------------------------------------------------------

namespace
{
// Counts the levels down to 1x1 along the longer side: 256x64 gives 9 (256, 128, 64, 32, 16, 8, 4,
// 2, 1).
int MipCountOf(int width, int height)
{
    int count = 1;
    for (int side = std::max(width, height); side > 1; side >>= 1)
        ++count;
    return count;
}

RenderSurfaceMetal* AllocSurface()
{
    // Zeroed memory without a constructor call, so texture pointers and hints start at zero. It
    // must be given back with std::free, not delete.
    RenderSurfaceMetal* s = static_cast<RenderSurfaceMetal*>(std::calloc(1, sizeof(RenderSurfaceMetal)));
    return s;
}

// Fills in the description only and makes no textures. A null surface means a new allocation;
// otherwise the given one is initialised again.
RenderSurfaceMetal* CreateUpdateRenderSurface(RenderSurfaceMetal* surface, bool color, TextureID id,
                                              unsigned createFlags, const RenderSurfaceDesc& desc)
{
    // A surface that is never used gets the dummy form: one sample, no other flags, and no texture
    // ID recorded.
    if (createFlags & kSurfaceCreateNeverUsed)
    {
        if (surface == nullptr)
            return CreateDummySurface(color, desc);
        RenderSurfaceBase_Init(*surface);
        surface->samples = 1;
        surface->colorSurface = color;
        surface->width = desc.width;
        surface->height = desc.height;
        surface->backBuffer = desc.backBuffer != 0;
        surface->flags = kSurfaceCreateNeverUsed;
        return surface;
    }
    if (surface == nullptr)
        surface = AllocSurface();
    RenderSurfaceBase_Init(*surface);
    surface->colorSurface = color;
    surface->width = desc.width;
    surface->height = desc.height;
    surface->flags = createFlags;
    // Keeps the sample count within 1 to 4: a request for 0 becomes 1, and 8 becomes 4.
    surface->samples = std::clamp(desc.samples, 1, 4);
    surface->backBuffer = desc.backBuffer != 0;
    surface->textureID = id;
    return surface;
}

// Makes the surface's texture; the descriptor comes back for the callers' resolve and stencil copies.
MTLTextureDescriptor* InitRenderSurfaceMetal(RenderSurfaceMetal& surface, TextureDimension dimension,
                                             MTLPixelFormat format)
{
    // The caller receives the descriptor's reference and must adopt it.
    MTLTextureDescriptor* d = NewDescriptor<MTLTextureDescriptor>(MTLTextureDescriptorClass);
    // Cube wins over the sample count; multisampling selects its own texture type only for 2D
    // surfaces.
    d->textureType = dimension == kTexDimCUBE ? MTLTextureTypeCube
                     : surface.samples > 1    ? MTLTextureType2DMultisample
                                              : MTLTextureType2D;
    // Zero-sized surfaces still get a 1x1 texture, as Metal rejects a dimension of 0.
    d->width = size_t(std::max(surface.width, 1));
    d->height = size_t(std::max(surface.height, 1));
    d->depth = 1;
    d->pixelFormat = format;
    d->arrayLength = 1;
    d->mipmapLevelCount = (surface.flags & kSurfaceCreateMipmap) ? size_t(MipCountOf(surface.width, surface.height)) : 1;
    d->sampleCount = size_t(std::min(surface.samples, 4));
    surface.m_Texture = g_Device != nullptr ? g_Device->newTextureWithDescriptor(d) : nullptr;
    // Failure is logged but not returned: the surface stays valid with a null texture, and passes
    // skip it.
    if (surface.m_Texture == nullptr)
        ErrorString(Format("Metal: a %dx%d render surface texture could not be made", surface.width, surface.height));
    else if (surface.textureID.IsValid())
        TexturesMetal::AddCreatedTexture(surface.textureID, surface.m_Texture);
    return d;
}

// Copies size, mip count and array length from the base, so the companion texture lines up with
// the surface it resolves or accompanies. The caller owns the result, which is null without a
// device.
MTLTexture* NewTextureLike(const MTLTextureDescriptor& base, MTLTextureType type, size_t samples, MTLPixelFormat format)
{
    NSRef<MTLTextureDescriptor> d =
        NSRef<MTLTextureDescriptor>::Adopt(NewDescriptor<MTLTextureDescriptor>(MTLTextureDescriptorClass));
    d->textureType = type;
    d->pixelFormat = format;
    d->width = base.width;
    d->height = base.height;
    d->depth = base.depth;
    d->mipmapLevelCount = base.mipmapLevelCount;
    d->sampleCount = samples;
    d->arrayLength = base.arrayLength;
    return g_Device != nullptr ? g_Device->newTextureWithDescriptor(d.get()) : nullptr;
}
} // namespace

RenderSurfaceMetal* CreateColorRenderSurfaceFull(RenderTextureFormat format, TextureID id, TextureDimension dimension,
                                                 unsigned createFlags, const RenderSurfaceDesc& desc)
{
    const MTLPixelFormat pixelFormat = RenderTexturePixelFormat(format, (createFlags & kSurfaceCreateSRGB) != 0);
    RenderSurfaceMetal* s = CreateUpdateRenderSurface(nullptr, true, id, createFlags, desc);
    // Dummy surfaces leave here, before any texture is made.
    if (IsDummySurface(s))
        return s;
    NSRef<MTLTextureDescriptor> d = NSRef<MTLTextureDescriptor>::Adopt(InitRenderSurfaceMetal(*s, dimension, pixelFormat));
    SetRetained<MTLTexture>(s->m_SecondaryTexture, nullptr);
    // Multisampled colour needs a single-sampled 2D companion, which SetupColorAttachment uses as
    // the resolve target and readbacks use as the source.
    if (s->samples > 1)
        s->m_SecondaryTexture = NewTextureLike(*d.get(), MTLTextureType2D, 1, d->pixelFormat);
    return s;
}

RenderSurfaceMetal* CreateDepthRenderSurfaceFull(DepthBufferFormat format, TextureID id, TextureDimension dimension,
                                                 unsigned createFlags, const RenderSurfaceDesc& desc)
{
    const MTLPixelFormat pixelFormat = DepthPixelFormat(format);
    RenderSurfaceMetal* s = CreateUpdateRenderSurface(nullptr, false, id, createFlags, desc);
    if (IsDummySurface(s))
        return s;
    NSRef<MTLTextureDescriptor> d = NSRef<MTLTextureDescriptor>::Adopt(InitRenderSurfaceMetal(*s, dimension, pixelFormat));
    SetRetained<MTLTexture>(s->m_SecondaryTexture, nullptr);
    const MTLPixelFormat stencil = StencilPixelFormat(format);
    // Stencil must match the depth texture's type and sample count to be attached in the same
    // pass, so both are copied from the descriptor.
    if (stencil != MTLPixelFormatInvalid)
        s->m_SecondaryTexture = NewTextureLike(*d.get(), d->textureType, d->sampleCount, stencil);
    return s;
}

// A placeholder for an attachment that is required but never drawn to. It keeps a size, for the
// default viewport, but has no textures.
RenderSurfaceMetal* CreateDummySurface(bool color, const RenderSurfaceDesc& desc)
{
    RenderSurfaceMetal* s = AllocSurface();
    s->samples = 1;
    s->colorSurface = color;
    s->width = desc.width;
    s->height = desc.height;
    s->backBuffer = desc.backBuffer != 0;
    s->flags = kSurfaceCreateNeverUsed;
    return s;
}

// Null is not a dummy, so callers still have to test for a missing surface separately.
bool IsDummySurface(const RenderSurfaceMetal* surface)
{
    return surface != nullptr && (surface->flags & kSurfaceCreateNeverUsed) != 0;
}

void DestroyRenderSurface(RenderSurfaceMetal* surface)
{
    if (surface == nullptr)
        return;
    // The ID is unregistered while the surface still holds its texture, so the lookup never names
    // a texture this function has already let go.
    if (surface->textureID.IsValid())
    {
        if (GfxDeviceMetal* device = GfxDeviceMetal::GetActive())
            device->DeleteTexture(surface->textureID);
        TexturesMetal::RemoveCreatedTexture(surface->textureID);
    }
    SetRetained<MTLTexture>(surface->m_Texture, nullptr);
    SetRetained<MTLTexture>(surface->m_SecondaryTexture, nullptr);
    // Matches the calloc in AllocSurface; the texture references must be released by hand first
    // because no destructor runs.
    std::free(surface);
}

// Frees the structure alone. Unlike DestroyRenderSurface, it neither releases textures nor
// unregisters the texture ID.
void DeallocRenderSurface(RenderSurfaceMetal* surface)
{
    std::free(surface);
}

// An existing surface supplies its own ID, even if that is invalid; a new ID is created only for a
// bare texture while a device exists.
TextureID TextureIDFromSurface(RenderSurfaceMetal* surface, MTLTexture* texture)
{
    TextureID id;
    if (surface != nullptr)
        id = surface->textureID;
    else if (texture != nullptr && GetUncheckedRealGfxDevice() != nullptr)
        id = GetRealGfxDevice().CreateTextureID();
    // Registering again points the ID at the given texture. Without a texture the ID is returned
    // and the registration stays as it was.
    if (id.IsValid() && texture != nullptr)
        TexturesMetal::AddCreatedTexture(id, texture);
    return id;
}
} // namespace metal
