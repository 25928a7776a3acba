// BuffersMetal: buffers from bytes, the frame numbers of the buffer layer, mesh buffers and dynamic chunks.
#include "Runtime/GfxDevice/metal/BuffersMetal.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
#include "Runtime/GfxDevice/metal/VertexDeclarationsMetal.h"
#include "Runtime/GfxDevice/metal/RenderSurfacesMetal.h"
#include "Runtime/Utilities/LogAssert.h"

namespace metal
{
namespace buffer
{
int g_CurFrame = 0;
int g_SafeFrame = 0;
} // namespace buffer

MTLBuffer* CreateBuffer(const void* bytes, size_t length)
{
    if (g_Device == nullptr || length == 0)
        return nullptr;
    MTLBuffer* made = bytes != nullptr ? g_Device->newBufferWithBytes(bytes, length, 0)
                                       : g_Device->newBufferWithLength(length, 0);
    if (made == nullptr)
        ErrorString(Format("Metal: a buffer of %zu bytes could not be made", length));
    return made;
}
} // namespace metal

// ---- Mesh buffers -----------------------------------------------------------------------------------------

MetalVBO::~MetalVBO()
{
    Cleanup();
}

void MetalVBO::Cleanup()
{
    metal::SetRetained<MTLBuffer>(m_VertexBuffer, nullptr);
    metal::SetRetained<MTLBuffer>(m_IndexBuffer, nullptr);
    m_IndexCount = 0;
}

void MetalVBO::UpdateVertexData(const VertexBufferData& buffer)
{
    BufferAllVertexData(buffer);
    m_Strides = 0;
    for (int st = 0; st < 4; ++st)
        m_Strides |= uint32_t(m_BufferedStreams[st].stride) << (8 * st);
    if (m_Data == nullptr || m_DataSize <= 0)
    {
        metal::SetRetained<MTLBuffer>(m_VertexBuffer, nullptr);
        return;
    }
    // The same size is rewritten in place, unless the GPU may still read the buffer: then it is replaced.
    const bool inFlight = m_LastUsedFrame > metal::buffer::g_SafeFrame;
    if (m_VertexBuffer != nullptr && m_VertexBuffer->length() == size_t(m_DataSize) && !inFlight)
    {
        std::memcpy(m_VertexBuffer->contents(), m_Data, size_t(m_DataSize));
        return;
    }
    metal::SetRetained<MTLBuffer>(m_VertexBuffer, nullptr);
    m_VertexBuffer = metal::CreateBuffer(m_Data, size_t(m_DataSize));
}

void MetalVBO::UpdateIndexData(const IndexBufferData& buffer)
{
    if (buffer.indices == nullptr || buffer.count <= 0)
    {
        metal::SetRetained<MTLBuffer>(m_IndexBuffer, nullptr);
        return;
    }
    const size_t bytes = size_t(buffer.count) * 2;
    const bool inFlight = m_LastUsedFrame > metal::buffer::g_SafeFrame;
    m_IndexCount = uint32_t(buffer.count);
    if (m_IndexBuffer != nullptr && m_IndexBuffer->length() == bytes && !inFlight)
    {
        std::memcpy(m_IndexBuffer->contents(), buffer.indices, bytes);
        return;
    }
    metal::SetRetained<MTLBuffer>(m_IndexBuffer, nullptr);
    m_IndexBuffer = metal::CreateBuffer(buffer.indices, bytes);
}

bool MetalVBO::BindVertexStreams(const ChannelAssigns& channels)
{
    GfxDeviceMetal* device = GfxDeviceMetal::GetActive();
    if (device == nullptr || !metal::PrepareRenderTargetIfNeeded())
        return false;
    for (int st = 0; st < 4; ++st)
        if (m_BufferedStreams[st].stride != 0)
            device->SetupVertexStream(m_VertexBuffer, m_BufferedStreams[st].offset, st);
    const FixedFunctionStateMetal& ff = device->GetFixedFunctionState();
    const MetalVertexDecl* decl = device->GetVertexDecls().GetVertexDecl(channels, m_Channels, m_Strides,
                                                                        ff.texGenPositionMask, ff.texGenNormalMask);
    if (decl != nullptr && decl->usesDummyStream)
        device->SetupDummyVertexStream();
    if (!device->SetupMetalPipeline(decl, channels))
        return false;
    m_LastUsedFrame = metal::buffer::g_CurFrame;
    return true;
}

void MetalVBO::DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       GfxPrimitiveType topology, uint32_t, uint32_t vertexCount)
{
    if (m_IndexCount == 0 || indexCount == 0)
        return;
    if (m_VertexBuffer == nullptr || m_IndexBuffer == nullptr)
    {
        printf_console("metal: VB or IB is null\n");
        return;
    }
    if (size_t(firstIndexByte) + size_t(indexCount) * 2 > m_IndexBuffer->length())
    {
        ErrorString("Metal: a draw reads past its index buffer; skipped");
        return;
    }
    if (!BindVertexStreams(channels))
        return;
    if (topology == kPrimitiveQuads)
    {
        const uint16_t* quads = reinterpret_cast<const uint16_t*>(
            static_cast<const uint8_t*>(m_IndexBuffer->contents()) + firstIndexByte);
        metal::DrawQuadsFromIndices(quads, indexCount, vertexCount);
        return;
    }
    metal::DrawIndexed(topology, m_IndexBuffer, firstIndexByte, indexCount, vertexCount);
}

void MetalVBO::DrawCustomIndexed(const ChannelAssigns& channels, void* indices, uint32_t indexCount,
                                 GfxPrimitiveType topology, uint32_t, uint32_t, uint32_t drawVertexCount)
{
    if (m_VertexBuffer == nullptr)
    {
        printf_console("metal: VB is null\n");
        return;
    }
    if (indices == nullptr || indexCount == 0 || !BindVertexStreams(channels))
        return;
    const uint16_t* source = static_cast<const uint16_t*>(indices);
    if (topology == kPrimitiveQuads)
    {
        metal::DrawQuadsFromIndices(source, indexCount, drawVertexCount);
        return;
    }
    // Long lists go in pieces of whole primitives, each copied into scratch of its own.
    const uint32_t kMaxIndices = 64000;
    const uint32_t piece = topology == kPrimitiveTriangles ? 63999 : kMaxIndices;
    const bool strip = topology == kPrimitiveTriangleStripDeprecated || topology == kPrimitiveLineStrip;
    const uint32_t overlap = topology == kPrimitiveTriangleStripDeprecated ? 2 : topology == kPrimitiveLineStrip ? 1 : 0;
    uint32_t start = 0;
    while (start < indexCount)
    {
        uint32_t count = std::min(piece, indexCount - start);
        // A triangle strip piece starts on an even index so its winding is kept.
        if (strip && overlap == 2 && start + count < indexCount && (count - overlap) % 2 != 0)
            --count;
        NSRef<MTLBuffer> scratch = NSRef<MTLBuffer>::Adopt(metal::CreateBuffer(source + start, size_t(count) * 2));
        if (!scratch)
            return;
        metal::DrawIndexed(topology, scratch.get(), 0, count, drawVertexCount);
        if (start + count >= indexCount)
            break;
        start += strip ? count - overlap : count;
    }
}

namespace metal
{
namespace
{
MTLPrimitiveType MetalPrimitive(GfxPrimitiveType type)
{
    switch (type)
    {
    case kPrimitiveTriangleStripDeprecated: return MTLPrimitiveTypeTriangleStrip;
    case kPrimitiveLines: return MTLPrimitiveTypeLine;
    case kPrimitiveLineStrip: return MTLPrimitiveTypeLineStrip;
    case kPrimitivePoints: return MTLPrimitiveTypePoint;
    default: return MTLPrimitiveTypeTriangle;
    }
}

void CountDraw(int primitives, uint32_t vertexCount)
{
    if (GfxDevice* device = GetUncheckedRealGfxDevice())
        device->GetFrameStats().AddDrawCall(primitives, int(vertexCount));
}
} // namespace

void DrawIndexed(GfxPrimitiveType type, MTLBuffer* indices, size_t offset, uint32_t count, uint32_t vertexCount)
{
    if (g_CurrentEncoder == nullptr || count == 0)
        return;
    g_CurrentEncoder->drawIndexedPrimitives(MetalPrimitive(type), count, MTLIndexTypeUInt16, indices, offset);
    CountDraw(GetPrimitiveCount(int(count), type), vertexCount);
}

void DrawQuadsFromIndices(const uint16_t* quadIndices, uint32_t quadIndexCount, uint32_t vertexCount)
{
    // One scratch piece holds at most 64,000 indices: 10,666 quads.
    const uint32_t kMaxQuads = 10666;
    uint32_t quads = quadIndexCount / 4;
    while (quads > 0)
    {
        const uint32_t n = std::min(quads, kMaxQuads);
        const size_t bytes = size_t(n) * 6 * 2;
        NSRef<MTLBuffer> scratch = NSRef<MTLBuffer>::Adopt(CreateBuffer(nullptr, bytes));
        if (!scratch)
            return;
        FillIndexBufferForQuads(static_cast<uint16_t*>(scratch->contents()), int(bytes), quadIndices, int(n));
        if (g_CurrentEncoder != nullptr)
            g_CurrentEncoder->drawIndexedPrimitives(MTLPrimitiveTypeTriangle, n * 6, MTLIndexTypeUInt16, scratch.get(), 0);
        CountDraw(int(n) * 2, vertexCount);
        quadIndices += n * 4;
        quads -= n;
    }
}
} // namespace metal

// ---- Dynamic chunks ---------------------------------------------------------------------------------------

DynamicMetalVBO::DynamicMetalVBO(size_t vertexBytes, size_t indexBytes)
    : m_VertexBytes(vertexBytes), m_IndexBytes(indexBytes)
{
}

bool DynamicMetalVBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, RenderMode renderMode,
                               void** outVertices, void** outIndices)
{
    m_LendedChunk = true;
    m_LastChunkShaderChannelMask = channelMask;
    m_LastChunkStride = uint32_t(GetDefaultVertexStride(channelMask));
    m_LastRenderMode = renderMode;
    m_Vertices.assign(size_t(maxVertices) * m_LastChunkStride, 0);
    m_Indices.assign(maxIndices, 0);
    *outVertices = m_Vertices.data();
    if (outIndices != nullptr)
        *outIndices = maxIndices > 0 ? m_Indices.data() : nullptr;
    return true;
}

void DynamicMetalVBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    const bool nonIndexed = m_LastRenderMode == kDrawTriangleStrip || m_LastRenderMode == kDrawQuads;
    if (actualVertices == 0 || (!nonIndexed && actualIndices == 0))
        m_LastChunkShaderChannelMask = 0; // nothing to draw
}

// Each chunk's bytes go into buffers of their own, so a chunk never overwrites one the GPU still reads.
void DynamicMetalVBO::DrawChunk(const ChannelAssigns& channels)
{
    GfxDeviceMetal* device = GfxDeviceMetal::GetActive();
    if (device == nullptr || m_LastChunkShaderChannelMask == 0 || !metal::PrepareRenderTargetIfNeeded())
        return;
    const size_t vertexBytes = size_t(m_LastChunkVertices) * m_LastChunkStride;
    NSRef<MTLBuffer> vertices = NSRef<MTLBuffer>::Adopt(metal::CreateBuffer(m_Vertices.data(), vertexBytes));
    if (!vertices)
        return;
    device->SetupVertexStream(vertices.get(), 0, 0);
    const FixedFunctionStateMetal& ff = device->GetFixedFunctionState();
    const MetalVertexDecl* decl = device->GetVertexDecls().GetVertexDecl(channels, m_LastChunkShaderChannelMask,
                                                                        ff.texGenPositionMask, ff.texGenNormalMask);
    if (decl != nullptr && decl->usesDummyStream)
        device->SetupDummyVertexStream();
    if (!device->SetupMetalPipeline(decl, channels))
        return;
    switch (m_LastRenderMode)
    {
    case kDrawTriangleStrip:
        metal::g_CurrentEncoder->drawPrimitives(MTLPrimitiveTypeTriangleStrip, 0, m_LastChunkVertices);
        device->GetFrameStats().AddDrawCall(int(m_LastChunkVertices) - 2, int(m_LastChunkVertices));
        return;
    case kDrawQuads:
    {
        std::vector<uint16_t> quads(size_t(m_LastChunkVertices / 4) * 4);
        for (size_t i = 0; i < quads.size(); ++i)
            quads[i] = uint16_t(i);
        metal::DrawQuadsFromIndices(quads.data(), uint32_t(quads.size()), m_LastChunkVertices);
        return;
    }
    default: break;
    }
    static const GfxPrimitiveType kTypes[] = {kPrimitiveTriangles, kPrimitiveTriangleStripDeprecated, kPrimitiveQuads,
                                              kPrimitiveTriangleStripDeprecated, kPrimitiveLines, kPrimitivePoints,
                                              kPrimitiveTriangles};
    const GfxPrimitiveType type = m_LastRenderMode < kDrawModeCount ? kTypes[m_LastRenderMode] : kPrimitiveTriangles;
    NSRef<MTLBuffer> indices =
        NSRef<MTLBuffer>::Adopt(metal::CreateBuffer(m_Indices.data(), size_t(m_LastChunkIndices) * 2));
    if (indices)
        metal::DrawIndexed(type, indices.get(), 0, m_LastChunkIndices, m_LastChunkVertices);
}

void DynamicMetalVBO::DrawImmediateChunk(GfxPrimitiveType type, int texCoordCount, const ChannelAssigns& channels,
                                         uint32_t vertexCount, const void* vertices)
{
    GfxDeviceMetal* device = GfxDeviceMetal::GetActive();
    if (device == nullptr || vertexCount == 0 || !metal::PrepareRenderTargetIfNeeded())
        return;
    NSRef<MTLBuffer> buffer = NSRef<MTLBuffer>::Adopt(metal::CreateBuffer(vertices, size_t(vertexCount) * 76));
    if (!buffer)
        return;
    device->SetupVertexStream(buffer.get(), 0, 0);
    const FixedFunctionStateMetal& ff = device->GetFixedFunctionState();
    const MetalVertexDecl* decl = device->GetVertexDecls().GetImmediateVertexDecl(
        texCoordCount, channels.GetSourceMap(), ff.texGenPositionMask, ff.texGenNormalMask);
    if (decl != nullptr && decl->usesDummyStream)
        device->SetupDummyVertexStream();
    if (!device->SetupMetalPipeline(decl, channels))
        return;
    MTLRenderCommandEncoder* encoder = metal::g_CurrentEncoder;
    switch (type)
    {
    case kPrimitiveTriangles:
        encoder->drawPrimitives(MTLPrimitiveTypeTriangle, 0, vertexCount);
        device->GetFrameStats().AddDrawCall(int(vertexCount / 3), int(vertexCount));
        break;
    case kPrimitiveTriangleStripDeprecated:
        encoder->drawPrimitives(MTLPrimitiveTypeTriangleStrip, 0, vertexCount);
        device->GetFrameStats().AddDrawCall(int(vertexCount) - 2, int(vertexCount));
        break;
    case kPrimitiveLines:
        encoder->drawPrimitives(MTLPrimitiveTypeLine, 0, vertexCount);
        device->GetFrameStats().AddDrawCall(int(vertexCount / 2), int(vertexCount));
        break;
    case kPrimitiveQuads:
    {
        std::vector<uint16_t> quads(size_t(vertexCount / 4) * 4);
        for (size_t i = 0; i < quads.size(); ++i)
            quads[i] = uint16_t(i);
        metal::DrawQuadsFromIndices(quads.data(), uint32_t(quads.size()), vertexCount);
        break;
    }
    default: device->GetFrameStats().AddDrawCall(0, int(vertexCount)); break;
    }
}
