// MetalCommands: command queues and buffers, the recording encoders with the CPU work of passes (clear
// load actions, multisample resolves) and blits (copies, mip chains), and the timeline.
//
// The CPU work happens when it is encoded (a pass's clears when its encoder is made, its resolves at
// endEncoding, blits at once), so bytes read after waitUntilCompleted are what the commands left.
#include <algorithm>
#include <cstring>
#include <string>

#include "Platform/Metal/Metal.h"
#include "Platform/Metal/MetalPixels.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Recording ------------------------------------------------------------------------------------------

namespace
{
// Each of these helpers sets kind and the one field that goes with it, so a reader of a recording
// has to check kind before it picks i, f, object or text. Sizes and offsets arrive here cast from
// size_t to int64_t.
MTLRecordedArg IntArg(int64_t v)
{
    MTLRecordedArg a;
    a.kind = MTLRecordedArg::kInt;
    a.i = v;
    return a;
}

MTLRecordedArg FloatArg(double v)
{
    MTLRecordedArg a;
    a.kind = MTLRecordedArg::kFloat;
    a.f = v;
    return a;
}

MTLRecordedArg ObjectArg(NSObject* o)
{
    MTLRecordedArg a;
    a.kind = MTLRecordedArg::kObject;
    // The object is kept through an NSRef rather than as a bare pointer, so the recorded call
    // holds a counted reference to it.
    a.object = NSRef<NSObject>(o);
    return a;
}

MTLRecordedArg TextArg(const std::string& t)
{
    MTLRecordedArg a;
    a.kind = MTLRecordedArg::kText;
    a.text = t;
    return a;
}
} // namespace

// Appends a call with no arguments and returns the stored entry, which lets callers fill in args
// in the same statement. It does not look at m_Ended itself, so callers go through CheckOpen
// first.
MTLRecordedCall& MTLCommandEncoder::Record(const char* name)
{
    m_Calls.push_back(MTLRecordedCall{name, {}});
    return m_Calls.back();
}

// The gate in front of recording and CPU work. On an ended encoder it reports the call by name and
// returns false, and the caller must then return without doing anything. It changes no state, so
// it can be asked twice in one call, as the render encoder's endEncoding does.
bool MTLCommandEncoder::CheckOpen(const char* call) const
{
    if (m_Ended)
        ErrorString(Format("Metal: %s on an encoder that has ended", call));
    return !m_Ended;
}

// Returns the matching calls in the order they were recorded, or an empty vector if there are
// none. The pointers lead to the entries in m_Calls itself, not to copies, so they depend on that
// container staying as it is.
std::vector<const MTLRecordedCall*> MTLCommandEncoder::FakeCallsNamed(const std::string& name) const
{
    std::vector<const MTLRecordedCall*> found;
    for (const MTLRecordedCall& c : m_Calls)
        if (c.name == name)
            found.push_back(&c);
    return found;
}

void MTLCommandEncoder::endEncoding()
{
    if (CheckOpen("endEncoding"))
    {
        Record("endEncoding");
        // Set after the call is recorded, so "endEncoding" is the last entry of a recording. From
        // here on CheckOpen refuses further calls, and the command buffer's HasOpenEncoder stops
        // counting this encoder.
        m_Ended = true;
    }
}

void MTLCommandEncoder::pushDebugGroup(const std::string& text)
{
    if (CheckOpen("pushDebugGroup:"))
        Record("pushDebugGroup:").args = {TextArg(text)};
}

void MTLCommandEncoder::popDebugGroup()
{
    if (CheckOpen("popDebugGroup"))
        Record("popDebugGroup");
}

void MTLCommandEncoder::insertDebugSignpost(const std::string& text)
{
    if (CheckOpen("insertDebugSignpost:"))
        Record("insertDebugSignpost:").args = {TextArg(text)};
}

// ---- CPU work of passes -----------------------------------------------------------------------------------

namespace
{
// Encodes the clear value once into the texture's format and then stamps those bytes over one
// depth plane of one slice and level, in every sample image. If the codec cannot encode the
// format, it reports that and leaves the texture as it was.
void FillPlane(MTLTexture* texture, size_t level, size_t slice, size_t depthPlane, const float value[4])
{
    // Room for one encoded pixel of up to 16 bytes, such as four 32-bit channels.
    uint8_t pixel[16];
    if (!mtlpixels::Encode(texture->pixelFormat(), value, pixel))
    {
        ErrorString(Format("Metal: cannot clear a texture of format %s",
                           MTLGetPixelFormatInfo(texture->pixelFormat()).name));
        return;
    }
    const size_t pixelBytes = size_t(MTLGetPixelFormatInfo(texture->pixelFormat()).bytesPerBlock);
    // The bytes of one depth plane, used both as the loop limit and as the step between planes.
    // With 4 bytes a pixel and a 4 x 2 level it is 32, so depthPlane 1 fills bytes 32 to 63 of the
    // image.
    const size_t plane = MTLImageBytes(texture->pixelFormat(), texture->FakeLevelWidth(level),
                                       texture->FakeLevelHeight(level));
    // Each sample has an image of its own, so a multisampled target needs the fill repeated per
    // sample; otherwise a later resolve would mix cleared samples with old ones.
    for (size_t sample = 0; sample < texture->sampleCount(); ++sample)
    {
        uint8_t* image = texture->FakeImage(level, slice, sample);
        if (image == nullptr || depthPlane >= texture->FakeLevelDepth(level))
            return;
        for (size_t at = 0; at < plane; at += pixelBytes)
            std::memcpy(image + depthPlane * plane + at, pixel, pixelBytes);
    }
}

// Averages the samples of every pixel of one image of the source into the destination's image.
void Resolve(const MTLTexture* source, size_t level, size_t slice, size_t depthPlane, MTLTexture* destination,
             size_t dstLevel, size_t dstSlice, size_t dstPlane)
{
    const MTLPixelFormat format = source->pixelFormat();
    const size_t w = source->FakeLevelWidth(level), h = source->FakeLevelHeight(level);
    // The loop below uses one byte offset for both textures, which works only when format, width
    // and height agree. On a mismatch the destination keeps its old contents.
    if (destination->pixelFormat() != format || destination->FakeLevelWidth(dstLevel) != w ||
        destination->FakeLevelHeight(dstLevel) != h)
    {
        ErrorString("Metal: a resolve texture must match its multisampled texture's format and size");
        return;
    }
    uint8_t* out = destination->FakeImage(dstLevel, dstSlice);
    if (out == nullptr || dstPlane >= destination->FakeLevelDepth(dstLevel))
        return;
    const size_t pixelBytes = size_t(MTLGetPixelFormatInfo(format).bytesPerBlock);
    const size_t plane = MTLImageBytes(format, w, h);
    const size_t samples = source->sampleCount();
    out += dstPlane * plane;
    for (size_t at = 0; at < plane; at += pixelBytes)
    {
        // For these formats each byte can be averaged by itself, with no trip through floats. The
        // others must be decoded to channel values first, since the mean of their raw bytes is not
        // the mean of their colours.
        if (mtlpixels::IsLinearBytes(format))
        {
            for (size_t b = 0; b < pixelBytes; ++b)
            {
                size_t sum = 0;
                for (size_t s = 0; s < samples; ++s)
                    sum += source->FakeImage(level, slice, s)[depthPlane * plane + at + b];
                // Adding half the sample count rounds to nearest instead of down. Four samples of
                // 0, 0, 255 and 255 sum to 510, and (510 + 2) / 4 gives 128.
                out[at + b] = uint8_t((sum + samples / 2) / samples);
            }
            continue;
        }
        float sum[4] = {0, 0, 0, 0};
        bool decoded = true;
        for (size_t s = 0; s < samples && decoded; ++s)
        {
            float c[4];
            decoded = mtlpixels::Decode(format, source->FakeImage(level, slice, s) + depthPlane * plane + at, c);
            for (int k = 0; k < 4; ++k)
                sum[k] += c[k];
        }
        if (!decoded)
        {
            // Formats the codec does not know resolve to their first sample.
            std::memcpy(out + at, source->FakeImage(level, slice, 0) + depthPlane * plane + at, pixelBytes);
            continue;
        }
        // The sum becomes a mean in decoded channel values and is only then encoded, so rounding
        // to the format happens once per pixel.
        for (float& v : sum)
            v /= float(samples);
        mtlpixels::Encode(format, sum, out + at);
    }
}
} // namespace

// Making the encoder already changes the textures: attachments whose load action is clear are
// filled here, before any call is recorded. Attachments with another load action are not filled on
// their own account.
MTLRenderCommandEncoder::MTLRenderCommandEncoder(MTLCommandBuffer* commandBuffer, const MTLRenderPassDescriptor& pass)
    : MTLCommandEncoder(commandBuffer)
{
    // The encoder keeps its own pass and reads only that, for the clears below and for the
    // resolves at endEncoding, so it never goes back to the caller's descriptor.
    m_Pass.CopyFrom(pass);
    for (int i = 0; i < MTLRenderPassDescriptor::kMaxColorAttachments; ++i)
    {
        const MTLRenderPassColorAttachmentDescriptor* a = m_Pass.colorAttachments(size_t(i));
        if (a->texture() != nullptr && a->loadAction == MTLLoadActionClear)
        {
            const float c[4] = {float(a->clearColor.red), float(a->clearColor.green), float(a->clearColor.blue),
                                float(a->clearColor.alpha)};
            FillPlane(a->texture(), a->level, a->slice, a->depthPlane, c);
        }
    }
    const MTLRenderPassDepthAttachmentDescriptor* depth = m_Pass.depthAttachment();
    const MTLRenderPassStencilAttachmentDescriptor* stencil = m_Pass.stencilAttachment();
    // When depth and stencil are one texture, a pixel holds both values, so a clear of both is
    // done as a single fill with depth in c[0] and stencil in c[1]. A separate stencil fill would
    // put the stencil value in c[0] and overwrite the depth just written.
    const bool sharedDepthStencil = depth->texture() != nullptr && depth->texture() == stencil->texture();
    if (depth->texture() != nullptr && depth->loadAction == MTLLoadActionClear)
    {
        float c[4] = {float(depth->clearDepth), 0, 0, 0};
        if (sharedDepthStencil && stencil->loadAction == MTLLoadActionClear)
            c[1] = float(stencil->clearStencil);
        FillPlane(depth->texture(), depth->level, depth->slice, depth->depthPlane, c);
    }
    // Reached only by a stencil texture separate from the depth texture. There the stencil value
    // is the first channel, so it goes in c[0].
    if (stencil->texture() != nullptr && !sharedDepthStencil && stencil->loadAction == MTLLoadActionClear)
    {
        const float c[4] = {float(stencil->clearStencil), 0, 0, 0};
        FillPlane(stencil->texture(), stencil->level, stencil->slice, stencil->depthPlane, c);
    }
}

MTLRenderCommandEncoder::~MTLRenderCommandEncoder() = default;

// Does the resolves and then lets the base class record the call and mark the encoder ended. The
// check comes first so that a second endEncoding reports an error instead of resolving again.
void MTLRenderCommandEncoder::endEncoding()
{
    if (!CheckOpen("endEncoding"))
        return;
    auto resolve = [](const MTLRenderPassAttachmentDescriptor* a) {
        // Only the plain resolve store action does work here; an attachment with another store
        // action, or with no texture, is passed over silently.
        if (a->texture() == nullptr || a->storeAction != MTLStoreActionMultisampleResolve)
            return;
        // A bad attachment is reported and skipped, but the remaining attachments are still
        // resolved and the encoder still ends, so the command buffer is not left with an open
        // encoder.
        if (a->resolveTexture() == nullptr || a->texture()->sampleCount() < 2)
        {
            ErrorString("Metal: a multisample resolve needs a multisampled texture and a resolve texture");
            return;
        }
        Resolve(a->texture(), a->level, a->slice, a->depthPlane, a->resolveTexture(), a->resolveLevel,
                a->resolveSlice, a->resolveDepthPlane);
    };
    for (int i = 0; i < MTLRenderPassDescriptor::kMaxColorAttachments; ++i)
        resolve(m_Pass.colorAttachments(size_t(i)));
    resolve(m_Pass.depthAttachment());
    MTLCommandEncoder::endEncoding();
}

// ---- Render encoder calls (recorded) ------------------------------------------------------------------------

#define VELTO_MTL_RECORD(selector, ...)                                                                             \
    do                                                                                                             \
    {                                                                                                              \
        if (CheckOpen(selector))                                                                                   \
            Record(selector).args = {__VA_ARGS__};                                                                 \
    } while (0)

void MTLRenderCommandEncoder::setRenderPipelineState(MTLRenderPipelineState* state)
{
    // The macro expands its arguments inside the CheckOpen branch, so on an ended encoder
    // ObjectArg is not even evaluated and nothing is recorded. Arguments are stored in the order
    // of the selector's parts, which is the order a reader of args must index them by.
    VELTO_MTL_RECORD("setRenderPipelineState:", ObjectArg(state));
}

void MTLRenderCommandEncoder::setDepthStencilState(MTLDepthStencilState* state)
{
    VELTO_MTL_RECORD("setDepthStencilState:", ObjectArg(state));
}

void MTLRenderCommandEncoder::setVertexBuffer(MTLBuffer* buffer, size_t offset, size_t index)
{
    VELTO_MTL_RECORD("setVertexBuffer:offset:atIndex:", ObjectArg(buffer), IntArg(int64_t(offset)),
                     IntArg(int64_t(index)));
}

void MTLRenderCommandEncoder::setVertexBufferOffset(size_t offset, size_t index)
{
    VELTO_MTL_RECORD("setVertexBufferOffset:atIndex:", IntArg(int64_t(offset)), IntArg(int64_t(index)));
}

void MTLRenderCommandEncoder::setVertexBytes(const void* bytes, size_t length, size_t index)
{
    // Copies the bytes at the time of the call, so the caller may reuse its memory straight away.
    // The string is built with an explicit length and therefore keeps zero bytes in the data. Null
    // bytes give an empty text, while the length recorded next to it remains the one passed in.
    MTLRecordedArg data = TextArg(std::string(static_cast<const char*>(bytes), bytes != nullptr ? length : 0));
    VELTO_MTL_RECORD("setVertexBytes:length:atIndex:", data, IntArg(int64_t(length)), IntArg(int64_t(index)));
}

void MTLRenderCommandEncoder::setFragmentBuffer(MTLBuffer* buffer, size_t offset, size_t index)
{
    VELTO_MTL_RECORD("setFragmentBuffer:offset:atIndex:", ObjectArg(buffer), IntArg(int64_t(offset)),
                     IntArg(int64_t(index)));
}

void MTLRenderCommandEncoder::setFragmentBufferOffset(size_t offset, size_t index)
{
    VELTO_MTL_RECORD("setFragmentBufferOffset:atIndex:", IntArg(int64_t(offset)), IntArg(int64_t(index)));
}

void MTLRenderCommandEncoder::setFragmentBytes(const void* bytes, size_t length, size_t index)
{
    MTLRecordedArg data = TextArg(std::string(static_cast<const char*>(bytes), bytes != nullptr ? length : 0));
    VELTO_MTL_RECORD("setFragmentBytes:length:atIndex:", data, IntArg(int64_t(length)), IntArg(int64_t(index)));
}

void MTLRenderCommandEncoder::setVertexTexture(MTLTexture* texture, size_t index)
{
    VELTO_MTL_RECORD("setVertexTexture:atIndex:", ObjectArg(texture), IntArg(int64_t(index)));
}

void MTLRenderCommandEncoder::setVertexSamplerState(MTLSamplerState* sampler, size_t index)
{
    VELTO_MTL_RECORD("setVertexSamplerState:atIndex:", ObjectArg(sampler), IntArg(int64_t(index)));
}

void MTLRenderCommandEncoder::setFragmentTexture(MTLTexture* texture, size_t index)
{
    VELTO_MTL_RECORD("setFragmentTexture:atIndex:", ObjectArg(texture), IntArg(int64_t(index)));
}

void MTLRenderCommandEncoder::setFragmentSamplerState(MTLSamplerState* sampler, size_t index)
{
    VELTO_MTL_RECORD("setFragmentSamplerState:atIndex:", ObjectArg(sampler), IntArg(int64_t(index)));
}

void MTLRenderCommandEncoder::setViewport(const MTLViewport& v)
{
    // The six values are recorded as doubles in the order originX, originY, width, height, znear,
    // zfar.
    VELTO_MTL_RECORD("setViewport:", FloatArg(v.originX), FloatArg(v.originY), FloatArg(v.width), FloatArg(v.height),
                     FloatArg(v.znear), FloatArg(v.zfar));
}

void MTLRenderCommandEncoder::setScissorRect(const MTLScissorRect& r)
{
    VELTO_MTL_RECORD("setScissorRect:", IntArg(int64_t(r.x)), IntArg(int64_t(r.y)), IntArg(int64_t(r.width)),
                     IntArg(int64_t(r.height)));
}

void MTLRenderCommandEncoder::setCullMode(MTLCullMode mode)
{
    VELTO_MTL_RECORD("setCullMode:", IntArg(mode));
}

void MTLRenderCommandEncoder::setFrontFacingWinding(MTLWinding winding)
{
    VELTO_MTL_RECORD("setFrontFacingWinding:", IntArg(winding));
}

void MTLRenderCommandEncoder::setTriangleFillMode(MTLTriangleFillMode mode)
{
    VELTO_MTL_RECORD("setTriangleFillMode:", IntArg(mode));
}

void MTLRenderCommandEncoder::setDepthBias(float depthBias, float slopeScale, float clamp)
{
    VELTO_MTL_RECORD("setDepthBias:slopeScale:clamp:", FloatArg(depthBias), FloatArg(slopeScale), FloatArg(clamp));
}

void MTLRenderCommandEncoder::setStencilReferenceValue(uint32_t value)
{
    // Every uint32_t fits in the int64_t of an IntArg, so a reference value of 0xFFFFFFFF is
    // recorded as 4294967295 and not as -1.
    VELTO_MTL_RECORD("setStencilReferenceValue:", IntArg(value));
}

void MTLRenderCommandEncoder::setBlendColor(float red, float green, float blue, float alpha)
{
    VELTO_MTL_RECORD("setBlendColorRed:green:blue:alpha:", FloatArg(red), FloatArg(green), FloatArg(blue),
                     FloatArg(alpha));
}

// Draws are only recorded. Nothing is rasterized, so a draw leaves the attachments' bytes alone
// and a cleared target still holds its clear value when the pass ends.
void MTLRenderCommandEncoder::drawPrimitives(MTLPrimitiveType type, size_t vertexStart, size_t vertexCount,
                                             size_t instanceCount)
{
    VELTO_MTL_RECORD("drawPrimitives:vertexStart:vertexCount:instanceCount:", IntArg(type),
                     IntArg(int64_t(vertexStart)), IntArg(int64_t(vertexCount)), IntArg(int64_t(instanceCount)));
}

void MTLRenderCommandEncoder::drawIndexedPrimitives(MTLPrimitiveType type, size_t indexCount, MTLIndexType indexType,
                                                    MTLBuffer* indexBuffer, size_t indexBufferOffset,
                                                    size_t instanceCount)
{
    // The index buffer is argument 3, between the index type and its byte offset. The indices
    // themselves are not read here.
    VELTO_MTL_RECORD("drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:instanceCount:",
                     IntArg(type), IntArg(int64_t(indexCount)), IntArg(indexType), ObjectArg(indexBuffer),
                     IntArg(int64_t(indexBufferOffset)), IntArg(int64_t(instanceCount)));
}

// ---- Blits --------------------------------------------------------------------------------------------------

namespace
{
// Tells whether a box lies within one level and slice. The null, level and slice tests come first
// because the size queries after them rely on a valid texture and level. A box may touch the edge:
// in a level 8 wide, x = 4 with width 4 passes and x = 5 with width 4 fails. An empty box passes
// as well if its origin is within range.
bool BoxInside(const MTLTexture* t, size_t slice, size_t level, MTLOrigin o, MTLSize s)
{
    return t != nullptr && level < t->mipmapLevelCount() && slice < t->FakeSlices() &&
           o.x + s.width <= t->FakeLevelWidth(level) && o.y + s.height <= t->FakeLevelHeight(level) &&
           o.z + s.depth <= t->FakeLevelDepth(level);
}

// The mean of up to four texels of the level above (edges clamped).
void DownsamplePixel(MTLPixelFormat format, const uint8_t* above, size_t aboveW, size_t aboveH, size_t x, size_t y,
                     uint8_t* out)
{
    const size_t pixelBytes = size_t(MTLGetPixelFormatInfo(format).bytesPerBlock);
    // Pixel x covers columns 2x and 2x + 1 of the level above. The clamp matters when that level
    // is one texel wide: x = 0 then gives columns 0 and 0, the same texel is counted twice, and
    // the weights still add up to one. Rows work the same way.
    const size_t xs[2] = {std::min(2 * x, aboveW - 1), std::min(2 * x + 1, aboveW - 1)};
    const size_t ys[2] = {std::min(2 * y, aboveH - 1), std::min(2 * y + 1, aboveH - 1)};
    const uint8_t* texels[4];
    for (int i = 0; i < 4; ++i)
        texels[i] = above + (ys[i / 2] * aboveW + xs[i % 2]) * pixelBytes;
    if (mtlpixels::IsLinearBytes(format))
    {
        for (size_t b = 0; b < pixelBytes; ++b)
            out[b] = uint8_t((texels[0][b] + texels[1][b] + texels[2][b] + texels[3][b] + 2) / 4);
        return;
    }
    float sum[4] = {0, 0, 0, 0};
    for (const uint8_t* t : texels)
    {
        float c[4];
        mtlpixels::Decode(format, t, c);
        for (int k = 0; k < 4; ++k)
            sum[k] += c[k] * 0.25f;
    }
    mtlpixels::Encode(format, sum, out);
}
} // namespace

void MTLBlitCommandEncoder::copyFromTexture(MTLTexture* source, size_t sourceSlice, size_t sourceLevel,
                                            MTLOrigin sourceOrigin, MTLSize sourceSize, MTLTexture* destination,
                                            size_t destinationSlice, size_t destinationLevel,
                                            MTLOrigin destinationOrigin)
{
    const char* selector = "copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toTexture:"
                           "destinationSlice:destinationLevel:destinationOrigin:";
    if (!CheckOpen(selector))
        return;
    // Recorded before the arguments are validated, so a copy that is refused below still shows up
    // in the recording. The z origins and the depth are not among the twelve arguments; the
    // destination texture is argument 7.
    Record(selector).args = {ObjectArg(source),
                             IntArg(int64_t(sourceSlice)),
                             IntArg(int64_t(sourceLevel)),
                             IntArg(int64_t(sourceOrigin.x)),
                             IntArg(int64_t(sourceOrigin.y)),
                             IntArg(int64_t(sourceSize.width)),
                             IntArg(int64_t(sourceSize.height)),
                             ObjectArg(destination),
                             IntArg(int64_t(destinationSlice)),
                             IntArg(int64_t(destinationLevel)),
                             IntArg(int64_t(destinationOrigin.x)),
                             IntArg(int64_t(destinationOrigin.y))};
    // One size serves both boxes, since a copy never scales. BoxInside also rejects null textures,
    // which is why it must come before the pixelFormat and sampleCount calls.
    if (!BoxInside(source, sourceSlice, sourceLevel, sourceOrigin, sourceSize) ||
        !BoxInside(destination, destinationSlice, destinationLevel, destinationOrigin, sourceSize) ||
        source->pixelFormat() != destination->pixelFormat() || source->sampleCount() != destination->sampleCount())
    {
        ErrorString("Metal: texture copy outside its textures or between different formats");
        return;
    }
    const MTLRegion from{sourceOrigin, sourceSize};
    const MTLRegion to{destinationOrigin, sourceSize};
    const size_t row = MTLRowBytes(source->pixelFormat(), sourceSize.width);
    const size_t image = MTLImageBytes(source->pixelFormat(), sourceSize.width, sourceSize.height);
    // The texels pass through a temporary, tightly packed buffer, so source and destination may be
    // the same texture, even with overlapping boxes. At least one plane is allocated, even for a
    // depth of 0.
    std::vector<uint8_t> bytes(image * std::max<size_t>(sourceSize.depth, 1));
    source->getBytes(bytes.data(), row, image, from, sourceLevel, sourceSlice);
    destination->replaceRegion(to, destinationLevel, destinationSlice, bytes.data(), row, image);
}

void MTLBlitCommandEncoder::copyFromTextureToBuffer(MTLTexture* source, size_t sourceSlice, size_t sourceLevel,
                                                    MTLOrigin sourceOrigin, MTLSize sourceSize, MTLBuffer* destination,
                                                    size_t destinationOffset, size_t destinationBytesPerRow,
                                                    size_t destinationBytesPerImage)
{
    const char* selector = "copyFromTexture:sourceSlice:sourceLevel:sourceOrigin:sourceSize:toBuffer:"
                           "destinationOffset:destinationBytesPerRow:destinationBytesPerImage:";
    if (!CheckOpen(selector))
        return;
    Record(selector).args = {ObjectArg(source), IntArg(int64_t(sourceSlice)), IntArg(int64_t(sourceLevel)),
                             ObjectArg(destination), IntArg(int64_t(destinationOffset)),
                             IntArg(int64_t(destinationBytesPerRow))};
    const size_t depth = std::max<size_t>(sourceSize.depth, 1);
    // The number of rows is found by dividing image bytes by row bytes, not taken from the height,
    // because a block-compressed format stores one row per line of blocks: with 4 x 4 blocks, a
    // box 16 texels high has 4 rows. This runs before the null check, so a null source is given
    // the invalid format, and the divisor is kept at 1 or more to avoid dividing by zero.
    const size_t rows = MTLImageBytes(source != nullptr ? source->pixelFormat() : MTLPixelFormatInvalid,
                                      sourceSize.width, sourceSize.height) /
                        std::max<size_t>(MTLRowBytes(source != nullptr ? source->pixelFormat() : MTLPixelFormatInvalid,
                                                     sourceSize.width),
                                         1);
    // A bytes-per-image of 0 means the planes follow each other directly. With 256 bytes per row
    // and 16 rows the step is then 4096.
    const size_t plane = destinationBytesPerImage != 0 ? destinationBytesPerImage : destinationBytesPerRow * rows;
    // The buffer must hold whole planes, including the padding after the last row. For 16 rows of
    // 64 bytes at a stride of 256 the texels end at byte 3904, yet 4096 bytes are required.
    if (!BoxInside(source, sourceSlice, sourceLevel, sourceOrigin, sourceSize) || destination == nullptr ||
        destinationOffset + plane * depth > destination->length())
    {
        ErrorString("Metal: texture-to-buffer copy outside its texture or buffer");
        return;
    }
    source->getBytes(static_cast<uint8_t*>(destination->contents()) + destinationOffset, destinationBytesPerRow,
                     plane, MTLRegion{sourceOrigin, sourceSize}, sourceLevel, sourceSlice);
}

void MTLBlitCommandEncoder::copyFromBuffer(MTLBuffer* source, size_t sourceOffset, MTLBuffer* destination,
                                           size_t destinationOffset, size_t size)
{
    const char* selector = "copyFromBuffer:sourceOffset:toBuffer:destinationOffset:size:";
    if (!CheckOpen(selector))
        return;
    Record(selector).args = {ObjectArg(source), IntArg(int64_t(sourceOffset)), ObjectArg(destination),
                             IntArg(int64_t(destinationOffset)), IntArg(int64_t(size))};
    // A range may end exactly at the buffer's length. The null tests come first because the length
    // calls depend on them.
    if (source == nullptr || destination == nullptr || sourceOffset + size > source->length() ||
        destinationOffset + size > destination->length())
    {
        ErrorString("Metal: buffer copy outside its buffers");
        return;
    }
    // memmove rather than memcpy, because source and destination may be the same buffer with
    // overlapping ranges.
    std::memmove(static_cast<uint8_t*>(destination->contents()) + destinationOffset,
                 static_cast<uint8_t*>(source->contents()) + sourceOffset, size);
}

// Fills each level from the one just above it, slice by slice, starting from level 0, which is
// left unchanged. A texture with a single level passes the checks and nothing is written.
void MTLBlitCommandEncoder::generateMipmapsForTexture(MTLTexture* texture)
{
    if (!CheckOpen("generateMipmapsForTexture:"))
        return;
    Record("generateMipmapsForTexture:").args = {ObjectArg(texture)};
    if (texture == nullptr || texture->sampleCount() > 1 || MTLGetPixelFormatInfo(texture->pixelFormat()).blockWidth > 1 ||
        mtlpixels::IsDepthOrStencil(texture->pixelFormat()))
    {
        ErrorString("Metal: mip maps are made only for single-sampled colour textures");
        return;
    }
    const MTLPixelFormat format = texture->pixelFormat();
    const size_t pixelBytes = size_t(MTLGetPixelFormatInfo(format).bytesPerBlock);
    for (size_t slice = 0; slice < texture->FakeSlices(); ++slice)
        for (size_t level = 1; level < texture->mipmapLevelCount(); ++level)
        {
            const size_t aw = texture->FakeLevelWidth(level - 1), ah = texture->FakeLevelHeight(level - 1);
            const size_t w = texture->FakeLevelWidth(level), h = texture->FakeLevelHeight(level);
            const size_t aboveDepth = texture->FakeLevelDepth(level - 1);
            const uint8_t* above = texture->FakeImage(level - 1, slice);
            uint8_t* out = texture->FakeImage(level, slice);
            for (size_t z = 0; z < texture->FakeLevelDepth(level); ++z)
            {
                // Volumes take the nearer of the two planes above; the box covers width and height.
                const uint8_t* abovePlane = above + std::min(2 * z, aboveDepth - 1) * aw * ah * pixelBytes;
                for (size_t y = 0; y < h; ++y)
                    for (size_t x = 0; x < w; ++x)
                        DownsamplePixel(format, abovePlane, aw, ah, x, y, out + ((z * h + y) * w + x) * pixelBytes);
            }
        }
}

// Only recorded; no bytes are moved, as the blits above have already written their results to CPU
// memory.
void MTLBlitCommandEncoder::synchronizeResource(NSObject* resource)
{
    VELTO_MTL_RECORD("synchronizeResource:", ObjectArg(resource));
}

#undef VELTO_MTL_RECORD

// ---- Command buffers and queues ------------------------------------------------------------------------------

MTLCommandBuffer* MTLCommandQueue::commandBuffer()
{
    return new MTLCommandBuffer(m_Device, this);
}

MTLCommandBuffer::MTLCommandBuffer(MTLDevice* device, MTLCommandQueue* queue) : m_Device(device), m_Queue(queue)
{
    // The buffer keeps its queue alive until it is destroyed itself; the destructor's release is
    // the counterpart.
    m_Queue->retain();
}

MTLCommandBuffer::~MTLCommandBuffer()
{
    m_Queue->release();
}

// Not a plain query: it also reports the first open encoder it finds, naming the call that was
// attempted. Ended encoders remain in m_Encoders, so the whole list is searched.
bool MTLCommandBuffer::HasOpenEncoder(const char* call) const
{
    for (const NSRef<MTLCommandEncoder>& e : m_Encoders)
        if (!e->FakeEnded())
        {
            ErrorString(Format("Metal: %s while an encoder of the command buffer is still open", call));
            return true;
        }
    return false;
}

MTLRenderCommandEncoder* MTLCommandBuffer::renderCommandEncoderWithDescriptor(const MTLRenderPassDescriptor* pass)
{
    // Returns null for a null pass, after commit, or while another encoder is open, so callers
    // must check the result. Of these only the open encoder is reported. The tests come before the
    // constructor because that already clears the attachments.
    if (pass == nullptr || m_Status != MTLCommandBufferStatusNotEnqueued ||
        HasOpenEncoder("renderCommandEncoderWithDescriptor:"))
        return nullptr;
    MTLRenderCommandEncoder* encoder = new MTLRenderCommandEncoder(this, *pass);
    // The buffer keeps a reference to every encoder it makes, which HasOpenEncoder depends on.
    m_Encoders.push_back(NSRef<MTLCommandEncoder>(encoder));
    return encoder;
}

MTLBlitCommandEncoder* MTLCommandBuffer::blitCommandEncoder()
{
    if (m_Status != MTLCommandBufferStatusNotEnqueued || HasOpenEncoder("blitCommandEncoder"))
        return nullptr;
    MTLBlitCommandEncoder* encoder = new MTLBlitCommandEncoder(this);
    m_Encoders.push_back(NSRef<MTLCommandEncoder>(encoder));
    return encoder;
}

// Has to be called before the buffer completes, since Complete takes the list and runs it then.
// Handlers run in the order they were added.
void MTLCommandBuffer::addCompletedHandler(MTLCommandBufferHandler handler)
{
    m_Completed.push_back(std::move(handler));
}

// Has to be called before commit, which runs these handlers once and then clears the list.
void MTLCommandBuffer::addScheduledHandler(MTLCommandBufferHandler handler)
{
    m_Scheduled.push_back(std::move(handler));
}

// Only adds the drawable to m_Presented, in call order; neither commit nor Complete acts on that
// list here.
void MTLCommandBuffer::presentDrawable(CAMetalDrawable* drawable)
{
    m_Presented.push_back(NSRef<CAMetalDrawable>(drawable));
}

void MTLCommandBuffer::commit()
{
    if (m_Status != MTLCommandBufferStatusNotEnqueued)
    {
        ErrorString("Metal: a command buffer is committed only once");
        return;
    }
    HasOpenEncoder("commit");
    // The status changes before the scheduled handlers run, so a handler sees a committed buffer
    // and can get no new encoder from it.
    m_Status = MTLCommandBufferStatusCommitted;
    for (MTLCommandBufferHandler& h : m_Scheduled)
        h(this);
    m_Scheduled.clear();
    // Comes last, so all scheduled handlers have returned before the timeline can complete this
    // buffer.
    m_Device->FakeTimeline().Committed(this);
}

// Does not block a thread: it makes the timeline complete this buffer, and everything committed
// before it, on the calling thread. On a buffer that has already completed it does nothing.
void MTLCommandBuffer::waitUntilCompleted()
{
    if (m_Status == MTLCommandBufferStatusNotEnqueued)
    {
        ErrorString("Metal: waitUntilCompleted on a command buffer that was never committed");
        return;
    }
    if (m_Status == MTLCommandBufferStatusCommitted)
        m_Device->FakeTimeline().CompleteThrough(this);
}

void MTLCommandBuffer::Complete()
{
    // Set before the handlers run, so they see the completed status, and a waitUntilCompleted from
    // inside one returns at once.
    m_Status = MTLCommandBufferStatusCompleted;
    std::vector<MTLCommandBufferHandler> handlers;
    // The list is moved out before it is run, so a handler that calls addCompletedHandler does not
    // alter the vector being looped over. It also drops the handlers, and whatever they captured,
    // when this function returns.
    handlers.swap(m_Completed);
    for (MTLCommandBufferHandler& h : handlers)
        h(this);
}

// ---- The timeline --------------------------------------------------------------------------------------------

void MTLTimeline::Committed(MTLCommandBuffer* buffer)
{
    // m_Pending holds bare pointers, so this retain keeps the buffer alive if the caller lets go
    // of it before it completes. Advance makes the matching release.
    buffer->retain();
    m_Pending.push_back(buffer);
}

// Completes up to count buffers, oldest first, and returns how many it did: with 3 pending,
// Advance(5) returns 3. A count of 0 or less does nothing.
int MTLTimeline::Advance(int count)
{
    int done = 0;
    while (done < count && !m_Pending.empty())
    {
        MTLCommandBuffer* buffer = m_Pending.front();
        // Removed before Complete runs, because a completed handler may commit or wait and so come
        // back into this queue; it then finds this buffer already gone. Buffers committed by a
        // handler join the back and are completed in this same loop if count allows.
        m_Pending.pop_front();
        buffer->Complete();
        // Released only after the handlers have run, since this may be the last reference and they
        // are passed the buffer.
        buffer->release();
        ++done;
    }
    return done;
}

int MTLTimeline::CompleteAll()
{
    // The size is read once up front, so buffers that handlers commit along the way are not
    // included in the count.
    return Advance(int(m_Pending.size()));
}

void MTLTimeline::CompleteThrough(MTLCommandBuffer* buffer)
{
    const auto at = std::find(m_Pending.begin(), m_Pending.end(), buffer);
    // Position plus one is the count needed to include the buffer itself: at index 2, Advance(3)
    // completes the two before it and then it, which keeps commit order. A buffer that is not
    // pending is ignored.
    if (at != m_Pending.end())
        Advance(int(at - m_Pending.begin()) + 1);
}
