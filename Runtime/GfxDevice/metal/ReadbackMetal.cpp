// ReadbackMetal: screenshots, reading pixels into images and grabs into textures. Every readback ends the
// open pass, commits the frame's command buffer and waits for it.
#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/MetalFormats.h"
#include "Runtime/GfxDevice/metal/RenderSurfacesMetal.h"
#include "Runtime/Interfaces/ITextureConverter.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Engine texture format codes, matching kRGBA32 and kRGBAHalf in the format tables.
const int kReadbackRGBA32 = 4;
const int kReadbackRGBAHalf = 17;

// Pixels read from a surface, top row first as the texture holds them.
struct ReadPixels
{
    // Holds rowBytes * height bytes; format is the engine code that tells the converter how to
    // interpret them.
    std::vector<uint8_t> bytes;
    int width = 0, height = 0, rowBytes = 0, format = 0;
};

// A readback splits a pass in two. A discard hint left on a surface would make the reopened pass
// throw away what was already drawn, so colour 0 and depth go back to the default load and store.
void ResetHints()
{
    for (RenderSurfaceMetal* s : {metal::g_VeltoFBO.m_Color[0], metal::g_VeltoFBO.m_Depth})
        if (s != nullptr)
            s->m_LoadHint = s->m_StoreHint = 0;
}

// Metal allows one open encoder per command buffer, so the render encoder must end before a blit
// encoder is made or the buffer is committed.
void EndOpenEncoder()
{
    if (metal::g_CurrentEncoder != nullptr)
    {
        metal::g_CurrentEncoder->endEncoding();
        metal::g_CurrentEncoder->release();
        metal::g_CurrentEncoder = nullptr;
    }
}

// Commits what was recorded, waits for it and starts a fresh command buffer for the rest of the frame.
void CommitAndWait()
{
    if (metal::g_CurrentCommandBuffer == nullptr)
        return;
    // The wait blocks the CPU until the GPU has finished, which makes the texture contents
    // readable. The committed buffer stays in the global and can't record any more, so callers
    // follow up with NewCommandBuffer.
    metal::g_CurrentCommandBuffer->commit();
    metal::g_CurrentCommandBuffer->waitUntilCompleted();
}

// Drops the committed buffer and takes a new one from the queue; without a queue the global
// becomes null.
void NewCommandBuffer()
{
    if (metal::g_CurrentCommandBuffer != nullptr)
        metal::g_CurrentCommandBuffer->release();
    metal::g_CurrentCommandBuffer = metal::g_CommandQueue != nullptr ? metal::g_CommandQueue->commandBuffer() : nullptr;
}

// A multisampled colour surface keeps its resolved pixels in the secondary texture, and its own
// texture can't be read directly. Single-sampled surfaces have no secondary and use the main one.
MTLTexture* SourceTexture(const RenderSurfaceMetal* s)
{
    return s == nullptr ? nullptr : s->m_SecondaryTexture != nullptr ? s->m_SecondaryTexture : s->m_Texture;
}

// The region's origin is measured from the bottom; the texture's rows run from the top.
bool ReadPixelsToImage(const RenderSurfaceMetal* surface, int left, int bottom, int width, int height, ReadPixels& out)
{
    // Order matters: end the pass, record the mipmap blit, commit and wait, and only then touch
    // the bytes. The buffer is already committed when a later check fails, so callers replace it
    // whatever the result.
    ResetHints();
    EndOpenEncoder();
    RenderSurfaceMetal* color = metal::g_VeltoFBO.m_Color[0];
    const unsigned kGenerateMips = kSurfaceCreateMipmap | kSurfaceCreateAutoGenMips;
    // Both flags must be set, hence the comparison with the whole mask. The chain is rebuilt here
    // because ending the encoder directly bypasses FinishCurrentRenderTarget, which otherwise does
    // it.
    if (color != nullptr && color->m_Texture != nullptr && (color->flags & kGenerateMips) == kGenerateMips &&
        metal::g_CurrentCommandBuffer != nullptr)
    {
        NSRef<MTLBlitCommandEncoder> blit = NSRef<MTLBlitCommandEncoder>::Adopt(metal::g_CurrentCommandBuffer->blitCommandEncoder());
        blit->generateMipmapsForTexture(color->m_Texture);
        blit->endEncoding();
    }
    CommitAndWait();
    MTLTexture* source = SourceTexture(surface);
    ITextureConverter* converter = GetITextureConverter();
    if (source == nullptr || converter == nullptr || width <= 0 || height <= 0)
        return false;
    const int sourceHeight = int(source->height());
    // Converts the bottom-based origin to a top-based row: for a 720-row target, bottom 100 and
    // height 200 give top = 720 - 300 = 420.
    const int top = sourceHeight - (bottom + height);
    if (left < 0 || top < 0 || left + width > int(source->width()))
    {
        ErrorString(Format("Metal: a read of %dx%d at (%d, %d) lies outside the %zux%zu target", width, height, left,
                           bottom, source->width(), source->height()));
        return false;
    }
    out.width = width;
    out.height = height;
    // Derived from the source texture rather than from the caller, so each caller converts from
    // whatever the surface holds.
    out.format = metal::VeltoTextureFormat(source->pixelFormat());
    out.rowBytes = converter->RowBytes(width, out.format);
    // Sized with the converter's row length, which getBytes then uses as its stride.
    out.bytes.assign(size_t(out.rowBytes) * size_t(height), 0);
    source->getBytes(out.bytes.data(), size_t(out.rowBytes), MTLRegionMake2D(size_t(left), size_t(top), size_t(width), size_t(height)), 0);
    return true;
}

// Swaps rows in place from the outside in, turning top-first into bottom-first. With an odd height
// the middle row stays: for 5 rows, 0 swaps with 4 and 1 with 3.
void FlipRows(ReadPixels& p)
{
    std::vector<uint8_t> row(size_t(p.rowBytes));
    for (int y = 0; y < p.height / 2; ++y)
    {
        uint8_t* a = p.bytes.data() + size_t(y) * size_t(p.rowBytes);
        uint8_t* b = p.bytes.data() + size_t(p.height - 1 - y) * size_t(p.rowBytes);
        std::memcpy(row.data(), a, row.size());
        std::memcpy(a, b, row.size());
        std::memcpy(b, row.data(), row.size());
    }
}
} // namespace

// Reads the back buffer surface, not the current target, and delivers tightly packed RGBA32 rows,
// bottom row first. The caller's buffer needs width * 4 * height bytes.
bool GfxDeviceMetal::CaptureScreenshot(int left, int bottom, int width, int height, uint8_t* rgba32)
{
    ReadPixels pixels;
    const bool read = ReadPixelsToImage(&metal::g_BackBufferColorSurface, left, bottom, width, height, pixels);
    // Runs before the result is checked, because even a failed read has committed the old buffer
    // and the rest of the frame needs a new one.
    NewCommandBuffer();
    if (!read || rgba32 == nullptr)
        return false;
    FlipRows(pixels);
    return GetITextureConverter()->Blit(width, height, pixels.rowBytes, pixels.format, pixels.bytes.data(), width * 4,
                                        kReadbackRGBA32, rgba32);
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int left, int bottom, int width, int height, int destX,
                                   int destY)
{
    ReadPixels pixels;
    const bool read = ReadPixelsToImage(metal::g_VeltoFBO.m_Color[0], left, bottom, width, height, pixels);
    NewCommandBuffer();
    // The pass was ended but the attachments are still set, so the next draw opens a new pass on
    // them. Cached state must be invalidated because a new encoder starts with none of the earlier
    // bindings.
    metal::g_VeltoFBOState = metal::kFBOSet;
    InvalidateState();
    ITextureConverter* converter = GetITextureConverter();
    int imageWidth = 0, imageHeight = 0, rowBytes = 0, format = 0;
    // The converter is touched only after a successful read, which has already established that it
    // is not null.
    uint8_t* destination = read ? converter->GetImage(image, imageWidth, imageHeight, rowBytes, format) : nullptr;
    // The destination rectangle must fit the image entirely; nothing is clipped.
    if (destination == nullptr || destX < 0 || destY < 0 || destX + width > imageWidth || destY + height > imageHeight)
        return false;
    FlipRows(pixels);
    // Moves to row destY, then past destX pixels. With 400-byte rows, destY 10 and a size of 20
    // bytes for destX pixels, the offset is 4000 + 20 = 4020.
    destination += size_t(destY) * size_t(rowBytes) + size_t(converter->ImageSize(destX, 1, format));
    return converter->Blit(width, height, pixels.rowBytes, pixels.format, pixels.bytes.data(), rowBytes, format,
                           destination);
}

// Copies part of the current colour target into another texture. Matching pixel formats are copied
// on the GPU within the frame's buffer; differing ones take a slower route through the CPU.
void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle colorHandle, RenderSurfaceHandle, int x, int y,
                                           int width, int height)
{
    RenderSurfaceMetal* target = static_cast<RenderSurfaceMetal*>(colorHandle.object);
    const RenderSurfaceMetal* current = metal::g_VeltoFBO.m_Color[0];
    MTLTexture* source = SourceTexture(current);
    // Works only while a pass is open; otherwise the call quietly does nothing.
    if (metal::g_CurrentEncoder == nullptr || target == nullptr || target->m_Texture == nullptr || source == nullptr)
        return;
    if (source->pixelFormat() == target->m_Texture->pixelFormat())
    {
        ResetHints();
        EndOpenEncoder();
        // The region's origin is measured from the bottom, the texture's from the top.
        const int top = int(source->height()) - (y + height);
        NSRef<MTLBlitCommandEncoder> blit =
            NSRef<MTLBlitCommandEncoder>::Adopt(metal::g_CurrentCommandBuffer->blitCommandEncoder());
        // Copies to the target's origin at mip 0. No rows are flipped, since both textures store
        // the top row first.
        blit->copyFromTexture(source, 0, 0, MTLOrigin{size_t(std::max(x, 0)), size_t(std::max(top, 0)), 0},
                              MTLSize{size_t(width), size_t(height), 1}, target->m_Texture, 0, 0, MTLOrigin{});
        blit->endEncoding();
    }
    else
    {
        // A blit copy can't convert between formats, so the pixels are read back, converted to
        // RGBAHalf and uploaded. This stalls on the GPU, unlike the branch above.
        ReadPixels pixels;
        if (ReadPixelsToImage(current, x, y, width, height, pixels))
        {
            ITextureConverter* converter = GetITextureConverter();
            const int rowBytes = converter->RowBytes(width, kReadbackRGBAHalf);
            std::vector<uint8_t> halves(size_t(rowBytes) * size_t(height));
            if (converter->Blit(width, height, pixels.rowBytes, pixels.format, pixels.bytes.data(), rowBytes,
                                kReadbackRGBAHalf, halves.data()))
                target->m_Texture->replaceRegion(MTLRegionMake2D(0, 0, size_t(width), size_t(height)), 0, 0,
                                                 halves.data(), size_t(rowBytes), halves.size());
        }
        // Needed whether or not the read succeeded, as the previous buffer may already be
        // committed.
        NewCommandBuffer();
    }
    // Both branches ended the pass; marking the attachments as set lets drawing resume on the same
    // target.
    metal::g_VeltoFBOState = metal::kFBOSet;
    InvalidateState();
}
