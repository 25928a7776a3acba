// BuffersMetal: Metal buffers made from bytes, the frame numbers that tell whether the GPU may still read a
// buffer, the three-slot rings per-frame geometry is suballocated from, the device's vertex-buffer objects
// and the dynamic buffer chunks are written into.
#pragma once

#include <cstdint>

#include "Platform/Metal/Metal.h"
#include "Runtime/GfxDevice/BufferedVBO.h"

namespace metal
{
// A shared buffer of `length` bytes, filled from `bytes` when given; null (logged) when it cannot be made.
MTLBuffer* CreateBuffer(const void* bytes, size_t length);
// The buffer's contents at the byte offset.
uint8_t* BeginWriteBuffer(MTLBuffer* buffer, size_t offset);
// Rewrites the buffer in place when it has exactly `length` bytes and no new one is forced; otherwise
// replaces it. Returns the buffer (the caller's reference), its length in *outLength.
MTLBuffer* UpdateBuffer(MTLBuffer* buffer, bool forceNew, const void* bytes, size_t length, size_t* outLength);

namespace buffer
{
// The frame being recorded and the newest frame the GPU has finished.
extern int g_CurFrame;
extern int g_SafeFrame;
} // namespace buffer

// One slot of a per-frame ring: written from offset 0 each frame it serves.
struct DynamicBuffer
{
    MTLBuffer* buffer = nullptr; // one reference
    size_t capacity = 0;
    size_t used = 0;
    int frame = -1;
    size_t nominal = 0; // the slot's usual size: a replaced buffer is never made smaller than this
};
// Every ring allocation and advance is padded to 16 bytes, so vertex and index offsets stay aligned.
inline size_t PaddedSize(size_t n) { return (n + 15) & ~size_t(15); }
// Room for `size` more bytes: a slot too small is replaced by a buffer of used + padded size, used 0.
void EnsureDynamicBufferLength(DynamicBuffer& slot, size_t size);
// Takes slot frame mod 3 for the frame; a slot the GPU may still read gets a fresh buffer at its first room
// check. Returns the slot index.
int StepRing(DynamicBuffer (&ring)[3], int frame);
void ReleaseRing(DynamicBuffer (&ring)[3]);
} // namespace metal

// A mesh's buffers. The vertices are kept on the CPU as well (the buffered base), in one Metal buffer whose
// streams are bound at their offsets.
class MetalVBO : public BufferedVBO
{
public:
    // At most 64,000 scratch indices (128,000 bytes) per draw.
    static constexpr uint32_t kMaxScratchIndices = 64000;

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

    // Room for `indexCount` indices in the current scratch slot (capped at 64,000); the byte count mapped
    // in *outBytes.
    static uint16_t* MapDynamicIndexBuffer(uint32_t indexCount, size_t* outBytes);
    static metal::DynamicBuffer& CurrentScratch() { return ms_CustomIB[ms_CurFrameCustomIB]; }
    static void NewFrame(int frame);
    static void CleanupSharedBuffers();

private:
    // Binds the streams, the declaration and the pipeline; false when the draw must be skipped.
    bool BindVertexStreams(const ChannelAssigns& channels);

    static metal::DynamicBuffer ms_CustomIB[3];
    static int ms_CurFrameCustomIB;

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
// Two triangles per quad, converted into the scratch ring, in pieces of at most 10,666 quads.
void DrawQuadsFromIndices(const uint16_t* quadIndices, uint32_t quadIndexCount, uint32_t vertexCount);
} // namespace metal

// Chunks of vertices and indices written by the CPU each draw, suballocated from two three-slot rings.
class DynamicMetalVBO : public DynamicVBO
{
public:
    // Quads drawn from the shared quads index buffer: 16,380 of them (65,520 vertices).
    static constexpr uint32_t kQuadsIndexBufferQuads = 16380;

    DynamicMetalVBO(size_t vertexBytes, size_t indexBytes);
    ~DynamicMetalVBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, RenderMode renderMode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelAssigns& channels) override;
    // Immediate-mode vertices (76 bytes each) drawn without indices; quads through the quads index buffer.
    void DrawImmediateChunk(GfxPrimitiveType type, int texCoordCount, const ChannelAssigns& channels,
                            uint32_t vertexCount, const void* vertices);
    void NewFrame(int frame);

    uint32_t GetChunkVertexCount() const { return m_LastChunkVertices; }
    uint32_t GetChunkIndexCount() const { return m_LastChunkIndices; }
    const metal::DynamicBuffer& GetVertexSlot(int index) const { return m_VertexRing[index]; }
    const metal::DynamicBuffer& GetIndexSlot(int index) const { return m_IndexRing[index]; }
    int GetCurrentVertexSlot() const { return m_CurrentVertexSlot; }

private:
    MTLBuffer* QuadsIndexBuffer();
    // Draws vertexCount / 4 quads of the bound vertices as triangles.
    void DrawQuads(uint32_t vertexCount);

    metal::DynamicBuffer m_IndexRing[3];
    metal::DynamicBuffer m_VertexRing[3];
    int m_CurrentVertexSlot = 0;
    int m_CurrentIndexSlot = 0;
    uint32_t m_VertexOffset = 0;
    uint32_t m_IndexOffset = 0;
    MTLBuffer* m_QuadsIndexBuffer = nullptr; // one reference, made on first use
};
