// BufferedVBO: a VBO that keeps a CPU copy of its vertex data (the OpenGL ES 2.0 buffers and the
// recording null device's buffers derive from it).
#pragma once

#include "Runtime/GfxDevice/VBO.h"

class BufferedVBO : public VBO
{
public:
    BufferedVBO();
    ~BufferedVBO() override;

    void BufferAllVertexData(const VertexBufferData& buffer);
    // Keeps the streams of modes 1 and 2 only.
    void BufferAccessibleVertexData(const VertexBufferData& buffer);
    // keep is indexed by stream mode.
    void BufferVertexData(const VertexBufferData& buffer, const bool keep[kStreamModeCount]);
    void UnbufferVertexData();

    bool MapVertexStream(VertexStreamData& outData, unsigned stream) override;
    void UnmapVertexStream(unsigned stream) override;
    void UnloadSourceVertices() override { UnbufferVertexData(); }
    int GetRuntimeMemorySize() const override { return m_AllocatedSize; }

    uint8_t* GetStreamBuffer(unsigned stream) const;
    // Null with stride 0 when the channel is absent.
    uint8_t* GetChannelDataAndStride(ShaderChannel channel, uint32_t& outStride) const;
    void GetChannelDataAndStrides(void* data[kShaderChannelCount], uint32_t strides[kShaderChannelCount]) const;
    void GetChannelOffsetsAndStrides(void* offsets[kShaderChannelCount], uint32_t strides[kShaderChannelCount]) const;

    const uint8_t* GetVertexData() const { return m_Data; }
    int GetVertexDataSize() const { return m_DataSize; }
    int GetVertexCount() const { return m_VertexCount; }
    const StreamLayout& GetBufferedStream(unsigned stream) const { return m_BufferedStreams[stream]; }

protected:
    ChannelInfo m_Channels[kShaderChannelCount];
    StreamLayout m_BufferedStreams[kMaxVertexStreams];
    uint8_t* m_Data;
    int m_DataSize;
    int m_VertexCount;
    int m_AllocatedSize;
};
