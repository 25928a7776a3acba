// DataBuffersGLES30: the buffer pool of the OpenGL ES 3.0 back end.
#include "Runtime/GfxDevice/opengles30/DataBuffersGLES30.h"

#include <algorithm>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Ties a buffer usage to the GL target it is bound to and the hint its storage is created with.
// The table is indexed directly by the BufferUsage value, so its rows must keep the order of that
// enum.
struct BufferUsageInfoGLES30
{
    GLenum target, hint;
};
const BufferUsageInfoGLES30 kBufferUsagesGLES30[DataBufferGLES30::kBufferUsageCount] = {
    {GL_ARRAY_BUFFER, GL_STATIC_DRAW},          {GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW},
    {GL_TRANSFORM_FEEDBACK_BUFFER, GL_STREAM_DRAW}, {GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW},
    {GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW}, {GL_UNIFORM_BUFFER, GL_STATIC_DRAW},
    {GL_UNIFORM_BUFFER, GL_DYNAMIC_DRAW},
};

// The accounting key of a buffer's storage: its GL name with the top bits of the 32-bit range set.
void* StorageKeyGLES30(GLuint name)
{
    // Name 5 gives key 0xC0000005. Allocation and deallocation both derive the key from the name,
    // so a deallocation has to be registered while m_Name still holds it.
    return reinterpret_cast<void*>(uintptr_t(name) | uintptr_t(0xC0000000u));
}

// Both stamps are frame-counter values; unsigned arithmetic keeps the rule right across wrap-around.
bool MayBeInUse(uint32_t frame, uint32_t renderFrame)
{
    // A buffer drawn from in frame 7 counts as in use in frames 7 and 8 and is free in frame 9.
    // Across the wrap, frame 0 minus stamp 0xFFFFFFFF is 1, so it is still in use.
    return frame - renderFrame < 2u;
}

void DeleteBufferGLES30(DataBufferGLES30* buffer)
{
    delete buffer;
}
} // namespace

// ---- Buffer ------------------------------------------------------------------------------------------------

DataBufferGLES30::DataBufferGLES30(BufferManagerGLES30& manager, int size, int usage)
    : m_Manager(manager), m_ContextGeneration(manager.GetContextGeneration()), m_Size(size), m_Usage(usage)
{
    // Only the GL name is made here; m_Size is a promise until the first upload, map or recreate
    // allocates storage. An invalid usage still yields a working buffer on a neutral target, but
    // InsertFree will delete it instead of pooling it.
    if (usage >= 0 && usage < kBufferUsageCount)
    {
        m_Target = kBufferUsagesGLES30[usage].target;
        m_Hint = kBufferUsagesGLES30[usage].hint;
    }
    else
    {
        printf_console("ERROR: Invalid DataBufferGLES30 binding: %d\n", usage);
        printf_console("ERROR: Invalid DataBufferGLES30 usage: %d\n", usage);
        m_Target = GL_COPY_WRITE_BUFFER;
        m_Hint = GL_DYNAMIC_DRAW;
    }
    gles::gGL->glGenBuffers(1, &m_Name);
}

DataBufferGLES30::~DataBufferGLES30()
{
    // Disown leaves the name at zero, which makes deletion free of GL calls and accounting.
    if (m_Name == 0)
        return;
    if (m_StorageAllocated)
        register_external_gfx_deallocation(StorageKeyGLES30(m_Name), __FILE__, __LINE__);
    if (gles::gGL != nullptr)
    {
        gles::gGL->glDeleteBuffers(1, &m_Name);
        // GL may hand the deleted name out again, so a remembered vertex binding to it could be
        // mistaken for a binding of the new buffer.
        ForgetVertexInputBindingsGLES20();
    }
}

// glBufferData gives the name a fresh store, so this also suits a buffer the GPU may still read:
// draws already issued keep the old contents. With null data the new contents are undefined.
void DataBufferGLES30::RecreateWithData(int size, const void* data)
{
    gles::GLFunctions& gl = *gles::gGL;
    BindBufferGLES20(m_Target, m_Name);
    gl.glBufferData(m_Target, std::max(size, 0), data, m_Hint);
    BindBufferGLES20(m_Target, 0);
    RecordRecreate(size);
}

void DataBufferGLES30::EnsureStorage(int size)
{
    if (!m_StorageAllocated || m_Size < size)
        RecreateWithData(size, nullptr);
}

// Storage is accounted under the buffer's name, so the old entry must be closed before one with
// the new size is opened under the same key.
void DataBufferGLES30::RecordRecreate(int size)
{
    if (m_StorageAllocated)
        register_external_gfx_deallocation(StorageKeyGLES30(m_Name), __FILE__, __LINE__);
    m_Size = size;
    m_RecreateFrame = m_Manager.GetFrame();
    m_StorageAllocated = true;
    register_external_gfx_allocation(StorageKeyGLES30(m_Name), size_t(std::max(size, 0)), uintptr_t(this), __FILE__,
                                     __LINE__);
}

void DataBufferGLES30::Upload(int offset, int size, const void* data)
{
    if (!m_StorageAllocated)
    {
        // A first upload that covers the whole buffer allocates and fills it in one call. Any
        // other first upload needs storage of the full m_Size before glBufferSubData can write its
        // part: 64 bytes at offset 0 of a 256-byte buffer allocates all 256 first.
        if (offset == 0 && size == m_Size)
        {
            RecreateWithData(size, data);
            return;
        }
        RecreateWithData(m_Size, nullptr);
    }
    gles::GLFunctions& gl = *gles::gGL;
    BindBufferGLES20(m_Target, m_Name);
    // This writes into the existing store without looking at the render stamp; callers ask
    // BufferUpdateCausesStallGLES30 when a wait matters.
    gl.glBufferSubData(m_Target, offset, size, data);
    BindBufferGLES20(m_Target, 0);
    m_UpdateFrame = m_Manager.GetFrame();
}

void* DataBufferGLES30::Map(int offset, int size, GLbitfield access)
{
    if (!m_StorageAllocated)
        RecreateWithData(m_Size, nullptr);
    gles::GLFunctions& gl = *gles::gGL;
    BindBufferGLES20(m_Target, m_Name);
    void* pointer = gl.glMapBufferRange(m_Target, offset, size, access);
    // A mapping belongs to the buffer object, not to the binding point, so it survives the unbind.
    // FlushMappedRange and Unmap bind the buffer again to reach it.
    BindBufferGLES20(m_Target, 0);
    return pointer;
}

void DataBufferGLES30::FlushMappedRange(int offset, int size)
{
    gles::GLFunctions& gl = *gles::gGL;
    BindBufferGLES20(m_Target, m_Name);
    gl.glFlushMappedBufferRange(m_Target, offset, size);
    BindBufferGLES20(m_Target, 0);
}

void DataBufferGLES30::Unmap()
{
    gles::GLFunctions& gl = *gles::gGL;
    BindBufferGLES20(m_Target, m_Name);
    gl.glUnmapBuffer(m_Target);
    BindBufferGLES20(m_Target, 0);
    // The update is stamped when the mapping ends, not when it begins.
    m_UpdateFrame = m_Manager.GetFrame();
}

void DataBufferGLES30::Disown()
{
    // The accounting entry is closed first because its key needs the name that is cleared below.
    if (m_StorageAllocated && m_Name != 0)
        register_external_gfx_deallocation(StorageKeyGLES30(m_Name), __FILE__, __LINE__);
    m_StorageAllocated = false;
    m_Name = 0;
}

void DataBufferGLES30::RecordUpdate()
{
    m_UpdateFrame = m_Manager.GetFrame();
}

void DataBufferGLES30::RecordRender()
{
    m_RenderFrame = m_Manager.GetFrame();
}

// The manager may delete the buffer during this call, so the caller must not touch it afterwards.
void DataBufferGLES30::Release()
{
    m_Manager.ReleaseBuffer(this);
}

bool BufferUpdateCausesStallGLES30(const DataBufferGLES30& buffer)
{
    return MayBeInUse(buffer.GetManager().GetFrame(), buffer.GetRenderFrame());
}

// ---- Manager -----------------------------------------------------------------------------------------------

BufferManagerGLES30& GetBufferManagerGLES30()
{
    static BufferManagerGLES30* s_Manager = new BufferManagerGLES30();
    return *s_Manager;
}

BufferManagerGLES30::~BufferManagerGLES30()
{
    for (DataBufferGLES30* buffer : m_Pending)
        DeleteBufferGLES30(buffer);
    for (std::multimap<int, DataBufferGLES30*>& pool : m_Free)
        for (auto& entry : pool)
            DeleteBufferGLES30(entry.second);
}

// The buffer handed out is in none of the manager's lists and belongs to the caller until
// ReleaseBuffer. A pooled one keeps its old contents and real size: a request for 100 bytes
// accepts 100 to 199, while 200 is refused. The comparison is 64-bit so that doubling a large size
// cannot overflow.
DataBufferGLES30* BufferManagerGLES30::AcquireBuffer(int size, DataBufferGLES30::BufferUsage usage)
{
    if (usage >= 0 && usage < DataBufferGLES30::kBufferUsageCount)
    {
        std::multimap<int, DataBufferGLES30*>& pool = m_Free[usage];
        auto candidate = pool.lower_bound(size);
        // Only the smallest fit is tried: a buffer twice the request or more would waste its storage.
        if (candidate != pool.end() && int64_t(candidate->first) < int64_t(size) * 2)
        {
            DataBufferGLES30* buffer = candidate->second;
            pool.erase(candidate);
            return buffer;
        }
    }
    return new DataBufferGLES30(*this, size, usage);
}

void BufferManagerGLES30::InsertFree(DataBufferGLES30* buffer)
{
    const int usage = buffer->GetUsage();
    if (usage < 0 || usage >= DataBufferGLES30::kBufferUsageCount)
    {
        DeleteBufferGLES30(buffer); // no pool serves an invalid usage
        return;
    }
    // The size is the key AcquireBuffer searches by, so it must not change while the buffer sits
    // in the pool.
    m_Free[usage].emplace(buffer->GetSize(), buffer);
}

void BufferManagerGLES30::ReleaseBuffer(DataBufferGLES30* buffer)
{
    if (buffer == nullptr)
        return;
    if (buffer->GetContextGeneration() != m_ContextGeneration)
    {
        // Its context is gone: the name may already stand for another object of the current one.
        buffer->Disown();
        DeleteBufferGLES30(buffer);
        return;
    }
    // The render stamp decides, not the moment of release, so a draw must be recorded before its
    // buffer is released.
    if (MayBeInUse(m_Frame, buffer->GetRenderFrame()))
        m_Pending.push_back(buffer);
    else
        InsertFree(buffer);
}

void BufferManagerGLES30::AdvanceFrame()
{
    // The counter moves first, so the pending buffers are judged by the new frame: one drawn from
    // and released in frame 5 stays pending in 6 and becomes free in 7.
    ++m_Frame;
    UpdateLiveSetFromPending();
    if (m_Frame % 10 == 0)
        PruneFreeBuffers();
}

void BufferManagerGLES30::UpdateLiveSetFromPending()
{
    size_t i = 0;
    while (i < m_Pending.size())
    {
        DataBufferGLES30* buffer = m_Pending[i];
        if (MayBeInUse(m_Frame, buffer->GetRenderFrame()))
        {
            ++i;
            continue;
        }
        // The last entry fills the gap, which is cheap but does not keep the order. The index
        // stays put because the moved entry has not been examined yet.
        m_Pending[i] = m_Pending.back();
        m_Pending.pop_back();
        InsertFree(buffer);
    }
}

void BufferManagerGLES30::PruneFreeBuffers()
{
    for (std::multimap<int, DataBufferGLES30*>& pool : m_Free)
    {
        for (auto it = pool.begin(); it != pool.end();)
        {
            // Age counts from the last recorded draw, not from the release. Size adds up to 50
            // frames to it: a 600-byte buffer goes at age 59, one of 60000 bytes at about 49, and
            // one of 600000 bytes, its bonus capped, at 9. The actual deletion waits for the next
            // pruning pass.
            const float age = float(m_Frame - it->second->GetRenderFrame());
            const float bonus = std::min(float(it->first) * 0.00016666666f, 50.0f);
            if (age + bonus >= 59.0f)
            {
                DeleteBufferGLES30(it->second);
                it = pool.erase(it);
            }
            else
                ++it;
        }
    }
}

void BufferManagerGLES30::InvalidateAll()
{
    for (DataBufferGLES30* buffer : m_Pending)
    {
        // Disowning first keeps the destructor from passing a dead name to glDeleteBuffers.
        buffer->Disown();
        DeleteBufferGLES30(buffer);
    }
    m_Pending.clear();
    for (std::multimap<int, DataBufferGLES30*>& pool : m_Free)
    {
        for (auto& entry : pool)
        {
            entry.second->Disown();
            DeleteBufferGLES30(entry.second);
        }
        pool.clear();
    }
}

void BufferManagerGLES30::ForgetContext()
{
    for (DataBufferGLES30* buffer : m_Pending)
        DeleteBufferGLES30(buffer);
    m_Pending.clear();
    for (std::multimap<int, DataBufferGLES30*>& pool : m_Free)
    {
        for (auto& entry : pool)
            DeleteBufferGLES30(entry.second);
        pool.clear();
    }
    // Buffers still held by callers keep the old generation, which is how ReleaseBuffer recognises
    // them later.
    ++m_ContextGeneration;
}

size_t BufferManagerGLES30::GetFreeCount(int usage) const
{
    return usage >= 0 && usage < DataBufferGLES30::kBufferUsageCount ? m_Free[usage].size() : 0;
}
