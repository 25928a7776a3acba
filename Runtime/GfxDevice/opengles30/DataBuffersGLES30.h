// DataBuffersGLES30: every GL buffer of the OpenGL ES 3.0 back end comes from one pool. Without fences,
// frame arithmetic keeps the CPU off storage the GPU may still read: a buffer drawn from in this frame
// or the previous one is neither rewritten in place nor handed out again. Released buffers wait two
// frames, then serve requests of a similar size; unused ones are deleted, large ones sooner.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <map>
#include <vector>

class BufferManagerGLES30;

class DataBufferGLES30
{
public:
    enum BufferUsage
    {
        kBufferUsageStaticVertex = 0,
        kBufferUsageDynamicVertex,
        kBufferUsageTransformFeedback,
        kBufferUsageStaticIndex,
        kBufferUsageDynamicIndex,
        kBufferUsageStaticUniform,
        kBufferUsageDynamicUniform,
        kBufferUsageCount
    };

    DataBufferGLES30(BufferManagerGLES30& manager, int size, int usage);
    ~DataBufferGLES30();
    DataBufferGLES30(const DataBufferGLES30&) = delete;
    DataBufferGLES30& operator=(const DataBufferGLES30&) = delete;

    void RecreateWithData(int size, const void* data);
    void RecreateStorage(int size) { RecreateWithData(size, nullptr); }
    // Grows only: storage that is large enough stays.
    void EnsureStorage(int size);
    void RecordRecreate(int size);
    void Upload(int offset, int size, const void* data);
    // Null when the driver refuses the mapping.
    void* Map(int offset, int size, GLbitfield access);
    void FlushMappedRange(int offset, int size);
    void Unmap();
    void RecordUpdate();
    void RecordRender();
    // Hands the buffer back to its manager.
    void Release();
    // Forgets the GL name without deleting it (the context that owned it is gone).
    void Disown();

    GLuint GetName() const { return m_Name; }
    int GetSize() const { return m_Size; }
    int GetUsage() const { return m_Usage; }
    GLenum GetTarget() const { return m_Target; }
    bool HasStorage() const { return m_StorageAllocated; }
    uint32_t GetRecreateFrame() const { return m_RecreateFrame; }
    uint32_t GetUpdateFrame() const { return m_UpdateFrame; }
    uint32_t GetRenderFrame() const { return m_RenderFrame; }
    const BufferManagerGLES30& GetManager() const { return m_Manager; }
    // The manager's context generation when the buffer's name was made.
    uint32_t GetContextGeneration() const { return m_ContextGeneration; }

private:
    BufferManagerGLES30& m_Manager;
    GLuint m_Name = 0;
    uint32_t m_ContextGeneration = 0;
    int m_Size;
    int m_Usage;
    GLenum m_Target;
    GLenum m_Hint;
    bool m_StorageAllocated = false;
    uint32_t m_RecreateFrame = 0;
    uint32_t m_UpdateFrame = 0;
    uint32_t m_RenderFrame = 0;
};

class BufferManagerGLES30
{
public:
    BufferManagerGLES30() = default;
    // Deletes what the pool holds (the process's pool is never destroyed; tests make their own).
    ~BufferManagerGLES30();
    BufferManagerGLES30(const BufferManagerGLES30&) = delete;
    BufferManagerGLES30& operator=(const BufferManagerGLES30&) = delete;

    // Never null: a pooled buffer of at least size and less than twice it, else a new one.
    DataBufferGLES30* AcquireBuffer(int size, DataBufferGLES30::BufferUsage usage);
    void ReleaseBuffer(DataBufferGLES30* buffer);
    // Once per frame: buffers two frames old leave the pending list; every tenth frame prunes.
    void AdvanceFrame();
    void UpdateLiveSetFromPending();
    void PruneFreeBuffers();
    // After a lost context: every pooled and pending record goes, its GL name unused.
    void InvalidateAll();
    // The device that owns the context shuts down (its context still current): pooled and pending buffers
    // are deleted with their names, and buffers of this context handed back later are dropped without a
    // GL call. A pooled name must never reach the next context, where it may name another object.
    void ForgetContext();
    uint32_t GetContextGeneration() const { return m_ContextGeneration; }

    uint32_t GetFrame() const { return m_Frame; }
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetFreeCount(int usage) const;

private:
    void InsertFree(DataBufferGLES30* buffer);

    uint32_t m_Frame = 0;
    uint32_t m_ContextGeneration = 0;
    std::vector<DataBufferGLES30*> m_Pending;
    std::multimap<int, DataBufferGLES30*> m_Free[DataBufferGLES30::kBufferUsageCount];
};

// The process's pool, made on first use.
BufferManagerGLES30& GetBufferManagerGLES30();
// True while the buffer was drawn from in this frame or the previous one.
bool BufferUpdateCausesStallGLES30(const DataBufferGLES30& buffer);
