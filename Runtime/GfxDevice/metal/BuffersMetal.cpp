// BuffersMetal: buffers from bytes, the frame numbers of the buffer layer, mesh buffers and dynamic chunks.
#include "Runtime/GfxDevice/metal/BuffersMetal.h"

#include <cstring>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/GfxDevice/metal/MetalContext.h"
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
    metal::SetRetained<MTLBuffer>(m_VertexBuffer, nullptr);
    if (m_Data != nullptr && m_DataSize > 0)
        m_VertexBuffer = metal::CreateBuffer(m_Data, size_t(m_DataSize));
}

void MetalVBO::UpdateIndexData(const IndexBufferData& buffer)
{
    metal::SetRetained<MTLBuffer>(m_IndexBuffer, nullptr);
    m_IndexCount = buffer.indices != nullptr && buffer.count > 0 ? uint32_t(buffer.count) : 0;
    if (m_IndexCount > 0)
        m_IndexBuffer = metal::CreateBuffer(buffer.indices, size_t(m_IndexCount) * 2);
}

// The draw preparation (pipelines, vertex declarations) is not part of this back end yet: draws open the pass
// so clears and load actions behave, and are otherwise dropped.
void MetalVBO::DrawVBO(const ChannelAssigns&, uint32_t, uint32_t, GfxPrimitiveType, uint32_t, uint32_t)
{
    metal::PrepareRenderTargetIfNeeded();
}

void MetalVBO::DrawCustomIndexed(const ChannelAssigns&, void*, uint32_t, GfxPrimitiveType, uint32_t, uint32_t, uint32_t)
{
    metal::PrepareRenderTargetIfNeeded();
}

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
}

void DynamicMetalVBO::DrawChunk(const ChannelAssigns&)
{
    metal::PrepareRenderTargetIfNeeded();
}
