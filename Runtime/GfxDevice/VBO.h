// VBO: the vertex-buffer bases every back end implements: one VBO per mesh, kept in the device's
// list, and the device's single DynamicVBO for geometry rebuilt every draw. The default vertex layout
// of dynamic geometry and the helpers back ends share live here too.
#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/VertexBufferData.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ChannelAssigns;

// Bytes per vertex of each channel in the default layout.
extern const int kChannelVertexSize[kShaderChannelCount];

// Bytes per vertex of the default layout of the channels in the mask.
int GetDefaultVertexStride(uint32_t channelMask);

struct VertexStreamData
{
    uint8_t* buffer = nullptr;
    uint32_t channelMask = 0;
    uint32_t stride = 0;
    uint32_t vertexCount = 0;
};

// The link of the device's intrusive VBO list.
class VBO;
struct VBOListNode
{
    VBO* owner = nullptr;
    VBOListNode* prev = nullptr;
    VBOListNode* next = nullptr;
    bool IsInList() const { return prev != nullptr; }
    void RemoveFromList()
    {
        if (prev == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = next = nullptr;
    }
};

class VBO
{
public:
    enum StreamMode
    {
        kStreamModeNoAccess = 0,
        kStreamModeWritePersist = 1,
        kStreamModeDynamic = 2,
        kStreamModeCount
    };

    struct StreamLayout
    {
        uint32_t channelMask = 0;
        uint32_t offset = 0;
        uint8_t frequency = 0;
        uint8_t dividerOp = 0;
        uint8_t stride = 0;
        uint8_t padding = 0;
    };

    VBO();
    virtual ~VBO();

    virtual void UpdateVertexData(const VertexBufferData& buffer) = 0;
    virtual void UpdateIndexData(const IndexBufferData& buffer) = 0;
    virtual void DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                         GfxPrimitiveType topology, uint32_t firstVertex, uint32_t vertexCount) = 0;
    virtual void DrawCustomIndexed(const ChannelAssigns& channels, void* indices, uint32_t indexCount,
                                   GfxPrimitiveType topology, uint32_t vertexRangeBegin, uint32_t vertexRangeEnd,
                                   uint32_t drawVertexCount) = 0;
    virtual void Recreate() {}
    virtual bool MapVertexStream(VertexStreamData& outData, unsigned stream) = 0;
    virtual void UnmapVertexStream(unsigned stream) = 0;
    virtual bool IsVertexStreamMapped(unsigned stream) const { return stream < kMaxVertexStreams && m_IsStreamMapped[stream]; }
    virtual bool IsVertexBufferLost() const = 0;
    virtual bool IsIndexBufferLost() const { return false; }
    virtual bool IsUsingSourceVertices() const { return false; }
    virtual bool IsUsingSourceIndices() const { return false; }
    virtual void UnloadSourceVertices() {}
    virtual void SetMappedFromRenderThread(bool) {}
    virtual void SetVertexStreamMode(unsigned stream, StreamMode mode)
    {
        if (stream < kMaxVertexStreams)
            m_StreamModes[stream] = static_cast<uint8_t>(mode);
    }
    virtual void SetIndicesDynamic(bool dynamic) { m_IndicesDynamic = dynamic; }
    virtual int GetRuntimeMemorySize() const = 0;
    virtual void MarkBuffersLost() {}
    virtual void UseAsStreamOutput() {}
    virtual void Cleanup() = 0;

    // True when some stream with channels has this mode.
    bool HasStreamWithMode(StreamMode mode) const;
    StreamMode GetVertexStreamMode(unsigned stream) const { return StreamMode(m_StreamModes[stream]); }
    bool AreIndicesDynamic() const { return m_IndicesDynamic; }
    const StreamLayout& GetStream(unsigned stream) const { return m_Streams[stream]; }

    static int GetDefaultChannelByteSize(int channel);
    static int GetDefaultChannelFormat(int channel);
    static int GetDefaultChannelDimension(int channel);

    VBOListNode m_ListNode;

protected:
    StreamLayout m_Streams[kMaxVertexStreams];
    uint8_t m_StreamModes[kMaxVertexStreams];
    bool m_IsStreamMapped[kMaxVertexStreams];
    bool m_Flag;
    bool m_IndicesDynamic;
};

class DynamicVBO
{
public:
    enum RenderMode
    {
        kDrawIndexedTriangles = 0,
        kDrawTriangleStrip = 1,
        kDrawQuads = 2,
        kDrawIndexedTriangleStrip = 3,
        kDrawIndexedLines = 4,
        kDrawIndexedPoints = 5,
        kDrawIndexedQuads = 6,
        kDrawModeCount
    };

    virtual ~DynamicVBO() {}

    // Lends memory for up to maxVertices vertices in the default layout of the mask and up to
    // maxIndices 16-bit indices; false when none can be had.
    virtual bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, RenderMode renderMode,
                          void** outVertices, void** outIndices) = 0;
    virtual void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) = 0;
    virtual void DrawChunk(const ChannelAssigns& channels) = 0;
    virtual void Recreate() {}

    bool IsChunkLent() const { return m_LendedChunk; }

protected:
    uint32_t m_LastChunkShaderChannelMask = 0;
    uint32_t m_LastChunkStride = 0;
    uint32_t m_LastChunkVertices = 0;
    uint32_t m_LastChunkIndices = 0;
    RenderMode m_LastRenderMode = kDrawIndexedTriangles;
    bool m_LendedChunk = false;
};

// Copies vertexCount x stride bytes of one stream; nothing when the data has no buffer.
void CopyVertexStream(const VertexBufferData& sourceData, void* buffer, unsigned stream);
// Each quad (a, b, c, d) becomes (a, b, c) and (a, c, d), as many as dstBytes holds; returns the end
// of what was written.
uint16_t* FillIndexBufferForQuads(uint16_t* dst, int dstBytes, const uint16_t* src, int quadCount);
