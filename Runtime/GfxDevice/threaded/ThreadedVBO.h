// ThreadedVBO and ThreadedDynamicVBO: the client device's vertex buffers. They keep on the caller's
// side what callers read back (a CPU copy for mapping, stream modes, lost flags, the chunk being
// filled) and send everything that touches the GPU as commands; the real buffer lives in a handle
// cell the worker fills when it executes the creation.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/BufferedVBO.h"

class GfxDeviceClient;

// The worker stores the real buffer once; the caller may read it at any time.
struct VBOHandleCell
{
    std::atomic<VBO*> vbo{nullptr};
};

class ThreadedVBO : public BufferedVBO
{
public:
    explicit ThreadedVBO(GfxDeviceClient& client);
    ~ThreadedVBO() override;

    void UpdateVertexData(const VertexBufferData& buffer) override;
    void UpdateIndexData(const IndexBufferData& buffer) override;
    void DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                 GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) override;
    void DrawCustomIndexed(const ChannelAssigns& channels, void* indices, uint32_t indexCount,
                           GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                           uint32_t drawVertexCount) override;
    void Recreate() override;
    bool MapVertexStream(VertexStreamData& outData, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    bool IsVertexBufferLost() const override;
    bool IsIndexBufferLost() const override;
    void SetMappedFromRenderThread(bool flag) override { m_MappedFromRenderThread = flag; }
    void SetVertexStreamMode(unsigned stream, StreamMode mode) override;
    void SetIndicesDynamic(bool dynamic) override;
    int GetRuntimeMemorySize() const override;
    void MarkBuffersLost() override { m_VertexBufferLost = m_IndexBufferLost = true; }
    void UseAsStreamOutput() override;
    void Cleanup() override {}
    // Dynamic vertex data is gone after a device reset: it must be given again.
    void ResetDynamicVB();

    VBOHandleCell* GetHandleCell() const { return m_Cell; }

private:
    bool CommandMode() const;

    GfxDeviceClient& m_Client;
    VBOHandleCell* m_Cell;
    VBO* m_DirectBuffer = nullptr;
    uint32_t m_VertexDataSize = 0;
    uint32_t m_IndexDataSize = 0;
    bool m_MappedFromRenderThread = false;
    bool m_VertexBufferLost = false;
    bool m_IndexBufferLost = false;
};

class ThreadedDynamicVBO : public DynamicVBO
{
public:
    explicit ThreadedDynamicVBO(GfxDeviceClient& client) : m_Client(client) {}

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, RenderMode renderMode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelAssigns& channels) override;

private:
    GfxDeviceClient& m_Client;
    std::vector<uint8_t> m_Vertices;
    std::vector<uint16_t> m_Indices;
    bool m_HasData = false;
};
