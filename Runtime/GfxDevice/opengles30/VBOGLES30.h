// VBOGLES30: geometry on the OpenGL ES 3.0 device. Mesh buffers (GLES3VBO) and the per-frame chunk
// buffer (DynamicGLES3VBO) take their GL buffers from the pool and never rewrite one the GPU may still
// read: dynamic streams rotate through three buffers, indices go to a new buffer while the old one is
// in flight, and small chunks stay in CPU memory. Every draw's attributes are one VertexArrayInfoGLES30
// applied to the default vertex array object.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

#include "Runtime/GfxDevice/VBO.h"

class ChannelAssigns;
class DataBufferGLES30;

const int kMaxVertexAttributesGLES30 = 11;

struct VertexArrayInfoGLES30
{
    uint32_t enabledMask = 0;
    GLuint buffers[kMaxVertexAttributesGLES30] = {};
    const void* pointers[kMaxVertexAttributesGLES30] = {};
    uint8_t formats[kMaxVertexAttributesGLES30] = {};
    uint8_t components[kMaxVertexAttributesGLES30] = {};
    uint16_t strides[kMaxVertexAttributesGLES30] = {};
};

// Enables, points and disables attribute arrays, each only when it changes.
void SetupDefaultVertexArrayStateGLES30(const VertexArrayInfoGLES30& info);
void InvalidateVertexInputCacheGLES30();
// Triangles counted for a draw of n indices of the primitive type.
int GetPrimitiveCountGLES30(int indexCount, int topology);

class GLES3VBO : public VBO
{
public:
    GLES3VBO() = default;
    ~GLES3VBO() override;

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
    bool IsVertexBufferLost() const override { return false; }
    bool IsIndexBufferLost() const override { return false; }
    bool IsUsingSourceVertices() const override { return false; }
    bool IsUsingSourceIndices() const override { return true; }
    int GetRuntimeMemorySize() const override;
    void Cleanup() override;

    // The buffer transform-feedback skinning writes stream 0 into; 0 when the stream has no vertices.
    GLuint GetSkinningTargetVBO();
    void ComputeVertexInputState(VertexArrayInfoGLES30& info, const ChannelAssigns& channels) const;
    void MarkBuffersRendered();

    // For tests and the skinning path.
    const DataBufferGLES30* GetCurrentStreamBuffer(int stream) const;
    const DataBufferGLES30* GetIndexBuffer() const { return m_IndexBuffer; }
    int GetVertexCount() const { return m_VertexCount; }
    const ChannelInfo& GetChannel(int channel) const { return m_Channels[channel]; }
    uint32_t GetStreamStride(int stream) const { return m_VertexStreams[stream].stride; }

private:
    struct Stream
    {
        uint32_t channelMask = 0;
        uint32_t stride = 0;
        int current = 0;
        DataBufferGLES30* buffers[3] = {nullptr, nullptr, nullptr};
        std::vector<uint8_t> copy;
    };

    int StreamUsage(int stream) const;
    void Draw(DataBufferGLES30* indexBuffer, const ChannelAssigns& channels, GfxPrimitiveType topology,
              uint32_t indexCount, uint32_t indexByteOffset, uint32_t vertexCount);
    void ReleaseStreamBuffers();

    Stream m_VertexStreams[kVertexDataStreamCount];
    ChannelInfo m_Channels[kVertexDataChannelCount];
    int m_VertexCount = 0;
    std::vector<uint16_t> m_Indices;
    DataBufferGLES30* m_IndexBuffer = nullptr;
    // Per stream: mapped through GL (else the CPU copy was handed out).
    bool m_StreamMappedByGL[kVertexDataStreamCount] = {false, false, false, false};
};

class DynamicGLES3VBO : public DynamicVBO
{
public:
    DynamicGLES3VBO() = default;
    ~DynamicGLES3VBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, RenderMode renderMode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelAssigns& channels) override;
    void Recreate() override;

    void Cleanup();
    DataBufferGLES30* GetQuadArrayIndexBuffer(int vertexCount);
    void ComputeVertexInputState(VertexArrayInfoGLES30& info, const ChannelAssigns& channels) const;

    // For tests: the chunk's buffers (null while it lives in CPU memory).
    const DataBufferGLES30* GetChunkVertexBuffer() const { return m_VertexBuffer; }
    const DataBufferGLES30* GetChunkIndexBuffer() const { return m_IndexBuffer; }

private:
    std::vector<uint8_t> m_VertexArea;
    std::vector<uint16_t> m_IndexArea;
    DataBufferGLES30* m_VertexBuffer = nullptr;
    DataBufferGLES30* m_IndexBuffer = nullptr;
    uint32_t m_MaxVertices = 0;
    uint32_t m_MaxIndices = 0;
    bool m_VertexMapped = false;
    bool m_IndexMapped = false;
    DataBufferGLES30* m_QuadIndexBuffer = nullptr;
};
