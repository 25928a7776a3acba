// BuffersMetal: Metal buffers made from bytes, the frame numbers that tell whether the GPU may still read a
// buffer, the device's vertex-buffer objects and the dynamic buffer chunks are written into.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/BufferedVBO.h"

namespace metal
{
// A shared buffer of `length` bytes, filled from `bytes` when given; null (logged) when it cannot be made.
MTLBuffer* CreateBuffer(const void* bytes, size_t length);

namespace buffer
{
// The frame being recorded and the newest frame the GPU has finished.
extern int g_CurFrame;
extern int g_SafeFrame;
} // namespace buffer
} // namespace metal

// A mesh's buffers. The vertices are kept on the CPU as well, which the draw preparation reads streams from.
class MetalVBO : public BufferedVBO
{
public:
    MetalVBO() = default;
    ~MetalVBO() override;

    void UpdateVertexData(const VertexBufferData& buffer) override;
    void UpdateIndexData(const IndexBufferData& buffer) override;
    void DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount, GfxPrimitiveType topology,
                 uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const ChannelAssigns& channels, void* indices, uint32_t indexCount, GfxPrimitiveType topology,
                           uint32_t vertexRangeBegin, uint32_t vertexRangeEnd, uint32_t drawVertexCount) override;
    bool IsVertexBufferLost() const override { return false; }
    void Cleanup() override;

    MTLBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    MTLBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    uint32_t GetIndexCount() const { return m_IndexCount; }

private:
    // Binds the streams, the declaration and the pipeline; false when the draw must be skipped.
    bool BindVertexStreams(const ChannelAssigns& channels);

    MTLBuffer* m_VertexBuffer = nullptr; // one reference each
    MTLBuffer* m_IndexBuffer = nullptr;
    uint32_t m_IndexCount = 0;
    uint32_t m_Strides = 0; // one byte per stream
    int m_LastUsedFrame = -1;
};

namespace metal
{
// Draws `count` 16-bit indices of the buffer at the byte offset, counting the draw in the statistics.
void DrawIndexed(GfxPrimitiveType type, MTLBuffer* indices, size_t offset, uint32_t count, uint32_t vertexCount);
// Two triangles per quad, through a fresh scratch buffer, in pieces of at most 10,666 quads.
void DrawQuadsFromIndices(const uint16_t* quadIndices, uint32_t quadIndexCount, uint32_t vertexCount);
} // namespace metal

// Chunks of vertices and indices written by the CPU each draw.
class DynamicMetalVBO : public DynamicVBO
{
public:
    DynamicMetalVBO(size_t vertexBytes, size_t indexBytes);
    ~DynamicMetalVBO() override = default;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, RenderMode renderMode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelAssigns& channels) override;
    // Immediate-mode vertices (76 bytes each) drawn without indices; quads through generated indices.
    void DrawImmediateChunk(GfxPrimitiveType type, int texCoordCount, const ChannelAssigns& channels,
                            uint32_t vertexCount, const void* vertices);

    uint32_t GetChunkVertexCount() const { return m_LastChunkVertices; }
    uint32_t GetChunkIndexCount() const { return m_LastChunkIndices; }

private:
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    size_t m_VertexBytes;
    size_t m_IndexBytes;
};
