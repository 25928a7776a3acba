// VBOGLES20: geometry on the OpenGL ES 2.0 device: the per-mesh buffer (GLES2VBO), the streamed
// per-frame buffer (DynamicGLES2VBO), the rings of GL buffers both share (SharedBuffer), and the
// vertex-attribute set-up of every draw.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>

#include "Runtime/GfxDevice/BufferedVBO.h"

// Fixed GL attribute locations: 0 position, 1 colour, 2 normal, 3 + i texture coordinate set i.
const int kGLES2MaxTexCoordSets = 8;

// Binds the attributes the assignments select; only attributes whose enabled state changes get an
// enable or disable call. missingChannels drops targets whose source channel has no data.
void SetupVertexInput(const ChannelAssigns& channels, void* const data[kShaderChannelCount],
                      const uint32_t strides[kShaderChannelCount], const int components[kShaderChannelCount],
                      const GLenum types[kShaderChannelCount], uint32_t missingChannels);
// Disables every attribute and forgets the enabled set and the recorded bindings.
void InvalidateVertexInputCacheGLES20();
// Buffer bindings and attribute arrays are recorded as the device sets them, so a draw whose vertex
// input has not changed makes no GL call for it. Binds through these skip a call that would change
// nothing; code that binds array or index buffers, sets attribute arrays, switches vertex array
// objects or deletes buffers by other means calls ForgetVertexInputBindingsGLES20 afterwards.
void BindBufferGLES20(GLenum target, GLuint buffer);
void ForgetVertexInputBindingsGLES20();
// The enabled-attribute set, in component bits. The OpenGL ES 3.0 draw path enables arrays on the same
// default vertex array object and keeps this one record up to date.
uint32_t GetEnabledVertexAttributesGLES20();
void SetEnabledVertexAttributesGLES20(uint32_t components);

// Memory for a streamed upload of one target: client memory when geometry may stay on the CPU (the
// unlock then gives 0), else a shared GL buffer whose name the unlock returns.
void* LockSharedBufferGLES20(GLenum target, size_t bytes, bool forceBuffer);
GLuint UnlockSharedBufferGLES20(size_t bytesWritten, bool forceBuffer);

// A ring of GL buffers used in turn, or one GL buffer re-specified on every use (orphan mode).
class SharedBuffer
{
public:
    SharedBuffer(GLenum target, size_t size, int count, bool orphan);
    ~SharedBuffer();
    SharedBuffer(const SharedBuffer&) = delete;
    SharedBuffer& operator=(const SharedBuffer&) = delete;

    void* Lock(size_t bytes);
    void Unlock(size_t bytes);
    void Recreate();

    GLuint GetCurrentBuffer() const;
    int GetCurrentIndex() const { return m_Current; }
    int GetNextIndex() const { return m_Next; }
    size_t GetNextBufferSize() const { return m_Sizes[m_Next]; }
    size_t GetBufferSize(int index) const { return m_Sizes[index]; }
    int GetCount() const { return m_Count; }
    GLuint GetBuffer(int index) const { return m_Names[index]; }

private:
    void* OrphanLock(size_t bytes);
    void OrphanUnlock(size_t bytes);
    void SimpleUnlock(size_t bytes);

    GLenum m_Target;
    GLuint* m_Names;
    size_t* m_Sizes;
    int m_Count;
    bool m_Orphan;
    int m_Next = 0;
    int m_Current = -1;
    uint8_t* m_Staging = nullptr;
    size_t m_StagingCapacity = 0;
    size_t m_LockedSize = 0;
};

class GLES2VBO : public BufferedVBO
{
public:
    GLES2VBO();
    ~GLES2VBO() override;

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
    bool IsUsingSourceVertices() const override { return m_VertexBuffers[0] == 0; }
    bool IsUsingSourceIndices() const override { return m_IndexBuffer == 0; }
    int GetRuntimeMemorySize() const override { return 0; }
    void MarkBuffersLost() override;
    void Cleanup() override;

    // For tests.
    GLuint GetVertexBuffer(int index) const { return m_VertexBuffers[index]; }
    int GetCurrentVertexBuffer() const { return m_CurrentVertexBuffer; }
    GLuint GetIndexBuffer() const { return m_IndexBuffer; }
    bool UsesVertexBuffer() const { return m_UseVertexBuffer; }
    bool UsesIndexBuffer() const { return m_UseIndexBuffer; }

private:
    bool ShouldUseVBO() const;
    bool ShouldUseIBO() const;
    void EnsureVerticesInited(bool grown);
    void EnsureIndicesInited();
    void DeleteVertexBuffers(int first, int count);
    void DrawInternal(GLuint vertexBuffer, GLuint indexBuffer, const ChannelAssigns& channels, const void* indices,
                      uint32_t indexCount, GfxPrimitiveType topology, uint32_t vertexCount);

    GLuint m_VertexBuffers[3] = {0, 0, 0};
    int m_VertexBufferCount = 0;
    int m_CurrentVertexBuffer = 0;
    GLuint m_IndexBuffer = 0;
    int m_IndexBufferBytes = 0;
    const uint16_t* m_Indices = nullptr;
    int m_IndexCount = 0;
    int m_VertexDataBytes = 0; // kept: the CPU copy may be released after the upload
    GLenum m_VertexUsage = GL_STATIC_DRAW;
    GLenum m_IndexUsage = GL_STATIC_DRAW;
    bool m_UseVertexBuffer = true;
    bool m_UseIndexBuffer = true;
    bool m_MappedWhole = false;
};

class DynamicGLES2VBO : public DynamicVBO
{
public:
    DynamicGLES2VBO();
    ~DynamicGLES2VBO() override;

    bool GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices, RenderMode renderMode,
                  void** outVertices, void** outIndices) override;
    void ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices) override;
    void DrawChunk(const ChannelAssigns& channels) override;
    void Recreate() override;

    void* GetVertexMemory(size_t bytes);
    void* GetIndexMemory(size_t bytes);
    SharedBuffer* GetSharedVB(size_t bytes);
    SharedBuffer* GetSharedIB(size_t bytes);
    uint32_t GetChunkChannelMask() const { return m_LastChunkShaderChannelMask; }

private:
    uint8_t* m_VertexMemory = nullptr;
    size_t m_VertexCapacity = 0;
    uint8_t* m_IndexMemory = nullptr;
    size_t m_IndexCapacity = 0;
    SharedBuffer* m_SmallVB = nullptr;
    SharedBuffer* m_LargeVB = nullptr;
    SharedBuffer* m_SmallIB = nullptr;
    SharedBuffer* m_LargeIB = nullptr;
    SharedBuffer* m_LockedVB = nullptr;
    SharedBuffer* m_LockedIB = nullptr;
    bool m_UseClientVertices = false;
    bool m_UseClientIndices = false;
    void* m_ChannelPointers[kShaderChannelCount] = {};
    uint16_t* m_QuadIndices = nullptr;
    GLuint m_QuadIndexBuffer = 0;
};
