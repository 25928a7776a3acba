// VBOGLES20: vertex input, shared buffers, mesh buffers and the streamed buffer of the OpenGL ES 2.0
// device.
//
// Sections: helpers; vertex input; shared buffers; mesh buffers; the streamed buffer.
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cstring>

#include "Platform/GLES/GLFunctions.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles20/ExtFuncGLES2.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Utilities/LogAssert.h"

// ---- Helpers ---------------------------------------------------------------------------------------------

namespace
{
// Dereferences the function table without a test, so code that can run while gles::gGL is null,
// such as the destructors and Cleanup, has to check it before calling in here.
gles::GLFunctions& VboGL()
{
    return *gles::gGL;
}

// Indexed by the GfxPrimitiveType value in DrawInternal, so the order must follow that enum.
// GL_TRIANGLES appears twice because GL ES has no quad mode and DrawVBO rewrites quads as
// triangles.
const GLenum kTopologyGLES2[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLES, GL_LINES, GL_LINE_STRIP, GL_POINTS};
// Layout of a streamed chunk, by shader channel: three floats take 12 bytes, four unsigned bytes
// take 4, two floats take 8. These sizes have to agree with VBO::GetDefaultChannelByteSize, from
// which GetChunk and ReleaseChunk compute the stride and the channel offsets.
const int kDefaultChannelSizes[kShaderChannelCount] = {3, 3, 4, 2, 2, 4};
const GLenum kDefaultChannelTypes[kShaderChannelCount] = {GL_FLOAT, GL_FLOAT, GL_UNSIGNED_BYTE,
                                                          GL_FLOAT, GL_FLOAT, GL_FLOAT};
const uint32_t kTexCoordChannels[kGLES2MaxTexCoordSets] = {0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800, 0x1000};
// The quad index list of the streamed buffer: the most quads 16-bit indices can address.
const int kDynamicQuadCount = 16380;

// Bits are component numbers, not attribute locations: position is bit 1 although its location is
// 0. The mask must mirror what GL has enabled, because enable and disable calls are skipped on its
// word.
uint32_t s_EnabledAttributes = 0;
// Links LockSharedBufferGLES20 to the following UnlockSharedBufferGLES20. There is one slot for
// both targets, so a second lock before the unlock would replace the first buffer here and leave
// it locked.
SharedBuffer* s_LockedSharedBuffer = nullptr;

// What GL holds for the buffer bindings and the attribute arrays, as the device last set it.
struct AttributeArrayRecord
{
    const void* pointer;
    // glVertexAttribPointer captures the array buffer bound at the time of the call, so the same
    // offset into another buffer is a different state and has to be compared too.
    GLuint buffer;
    GLsizei stride;
    GLenum type;
    GLint size;
    GLboolean normalized;
    // Cleared to force the next pointer call through to GL; the other fields mean nothing while
    // this is false.
    bool known;
};
// Position, colour and normal take locations 0 to 2 and the texture coordinates follow from 3.
// Locations beyond this count go to GL unfiltered.
const int kRecordedAttributes = 3 + kGLES2MaxTexCoordSets;
struct VertexInputRecord
{
    GLuint arrayBuffer = 0, indexBuffer = 0;
    // False until the first bind, so even a bind of buffer 0 reaches GL once before the record is
    // believed.
    bool arrayBufferKnown = false, indexBufferKnown = false;
    AttributeArrayRecord arrays[kRecordedAttributes] = {};
} s_Bound;

// glVertexAttribPointer unless the location already reads this buffer, offset and layout.
void AttributePointer(GLuint location, GLint size, GLenum type, GLboolean normalized, GLsizei stride,
                      const void* pointer)
{
    // With the array buffer binding unknown there is nothing reliable to compare or store, so the
    // location's record is dropped below and the call goes to GL.
    if (location < GLuint(kRecordedAttributes) && s_Bound.arrayBufferKnown)
    {
        AttributeArrayRecord& r = s_Bound.arrays[location];
        if (r.known && r.pointer == pointer && r.buffer == s_Bound.arrayBuffer && r.stride == stride &&
            r.type == type && r.size == size && r.normalized == normalized)
            return;
        r = {pointer, s_Bound.arrayBuffer, stride, type, size, normalized, true};
    }
    else if (location < GLuint(kRecordedAttributes))
        s_Bound.arrays[location].known = false;
    VboGL().glVertexAttribPointer(location, size, type, normalized, stride, pointer);
}

// Deleting a bound buffer resets its bindings in GL, and a new buffer may take its name.
void DeleteBuffers(GLsizei count, const GLuint* names)
{
    // The bindings are forgotten after the delete. Otherwise a new buffer that got the same name
    // would look already bound, and both its bind and its attribute pointers would be skipped.
    VboGL().glDeleteBuffers(count, names);
    ForgetVertexInputBindingsGLES20();
}

// Memory records of GL buffers: tagged so a buffer name never meets a texture id.
void* BufferRecordKey(GLuint name)
{
    return reinterpret_cast<void*>(uintptr_t(0x4000000000000000ull) | name);
}

void RecordBufferMemory(GLuint name, size_t bytes)
{
    // Any earlier record under this name is dropped first, so giving a buffer new storage replaces
    // its size in the statistics instead of counting the buffer twice.
    register_external_gfx_deallocation(BufferRecordKey(name), __FILE__, __LINE__);
    register_external_gfx_allocation(BufferRecordKey(name), bytes, name, __FILE__, __LINE__);
}

void ForgetBufferMemory(GLuint name)
{
    register_external_gfx_deallocation(BufferRecordKey(name), __FILE__, __LINE__);
}

bool CanMapBufferRange()
{
    // The capability flag alone is not enough: the entry points are loaded separately, and the
    // unmap function is needed as well or a mapped buffer could never be released.
    return gGraphicsCaps.gles.hasMapBufferRange && gExtFuncGLES2.glMapBufferRange != nullptr &&
           gExtFuncGLES2.glUnmapBuffer != nullptr;
}

bool CanMapBufferOES()
{
    return gGraphicsCaps.gles.hasMapBuffer && gExtFuncGLES2.glMapBufferOES != nullptr &&
           gExtFuncGLES2.glUnmapBuffer != nullptr;
}

void* MapBufferOES(GLenum target)
{
    // The entry point is stored under another type, so it is cast to its real signature before the
    // call. This form maps the whole buffer and takes no range, which is why MapVertexStream uses
    // it only when a stream covers the entire buffer.
    typedef void* (*MapFn)(GLenum, GLenum);
    return reinterpret_cast<MapFn>(gExtFuncGLES2.glMapBufferOES)(target, GL_WRITE_ONLY_OES);
}

void* MapBufferRange(GLenum target, GLintptr offset, GLsizeiptr length, GLbitfield access)
{
    typedef void* (*MapFn)(GLenum, GLintptr, GLsizeiptr, GLbitfield);
    return reinterpret_cast<MapFn>(gExtFuncGLES2.glMapBufferRange)(target, offset, length, access);
}

void UnmapBuffer(GLenum target)
{
    typedef GLboolean (*UnmapFn)(GLenum);
    reinterpret_cast<UnmapFn>(gExtFuncGLES2.glUnmapBuffer)(target);
}

size_t RoundUp(size_t value, size_t multiple)
{
    // Integer division drops the remainder after the bias. For example, 1025 rounded to 1024 gives
    // 2048 / 1024 = 2 and so 2048, while 1024 stays 1024 and 0 stays 0. A multiple of 0 would
    // divide by zero.
    return (value + multiple - 1) / multiple * multiple;
}

int PrimitiveCountGLES2(int count, int topology)
{
    // The count is in indices and the result in primitives, with leftovers dropped. Ten quad
    // indices hold two whole quads, so 10 / 4 * 2 gives 4 triangles; a strip of 6 gives 4. Unknown
    // topologies count as 0.
    switch (topology)
    {
    case kPrimitiveTriangles: return count / 3;
    case kPrimitiveTriangleStripDeprecated: return count - 2;
    case kPrimitiveQuads: return count / 4 * 2;
    case kPrimitiveLines: return count / 2;
    case kPrimitiveLineStrip: return count - 1;
    case kPrimitivePoints: return count;
    default: return 0;
    }
}

void VBOContainsColor(bool hasColor)
{
    // Stored in the shared device state for use when the draw is prepared, so it has to be set
    // before BeforeDrawCall. Without a device state the call does nothing.
    if (g_DeviceStateGLES != nullptr)
        g_DeviceStateGLES->vertexDataHasColors = hasColor;
}

// Six 16-bit indices per quad over four consecutive vertices: quad 1 has v = 4 and yields 5, 6, 4
// and 6, 7, 4. With kDynamicQuadCount quads the last v is 65516 and the highest index 65519, which
// still fits 16 bits. The caller owns the memory and frees it with VELTO_FREE under
// kMemDynamicGeometry.
uint16_t* BuildQuadIndices(int quads)
{
    uint16_t* indices = static_cast<uint16_t*>(VELTO_MALLOC(kMemDynamicGeometry, size_t(quads) * 6 * 2));
    for (int q = 0; q < quads; ++q)
    {
        const uint16_t v = uint16_t(q * 4);
        uint16_t* out = indices + q * 6;
        out[0] = uint16_t(v + 1);
        out[1] = uint16_t(v + 2);
        out[2] = v;
        out[3] = uint16_t(v + 2);
        out[4] = uint16_t(v + 3);
        out[5] = v;
    }
    return indices;
}

DynamicGLES2VBO& RealDynamicVBO()
{
    // The cast is unchecked: it holds only while the real device's dynamic buffer is a
    // DynamicGLES2VBO.
    return static_cast<DynamicGLES2VBO&>(GetRealGfxDevice().GetDynamicVBO());
}
} // namespace

// ---- Vertex input ----------------------------------------------------------------------------------------

namespace
{
// The attribute location of a component bit index (1 position, 2 colour, 3 normal, 5-12 texcoords).
int LocationOfComponent(int component)
{
    // Components 1, 2 and 3 become locations 0, 1 and 2, and components 5 to 12 become 3 to 10.
    // Bit 4 has no location of its own: it would compute to 2 and collide with the normal, so
    // callers must mask it out as kHandled does.
    if (component >= kVertexCompVertex && component <= kVertexCompNormal)
        return component - 1;
    return component - kVertexCompTexCoord0 + 3;
}

void EnableAttribute(int component)
{
    // Only reads the mask. SetupVertexInput needs the state from before the draw until it has
    // visited every attribute, and stores the new mask at its end.
    const uint32_t bit = 1u << component;
    if ((s_EnabledAttributes & bit) == 0)
        VboGL().glEnableVertexAttribArray(GLuint(LocationOfComponent(component)));
}

// The texture-coordinate attributes texgen will feed from the positions or normals.
uint32_t TexGenAttributes(GfxDevice& device, uint32_t sources)
{
    // The overload without an argument answers for the device as a whole, the one with an index
    // for a single texture unit. A source the channel assignment does not supply feeds nothing,
    // whatever texgen asks for.
    const bool position = device.IsPositionRequiredForTexGen() && (sources & (1u << kShaderChannelVertex));
    const bool normal = device.IsNormalRequiredForTexGen() && (sources & (1u << kShaderChannelNormal));
    uint32_t mask = 0;
    const int units = std::min(gGraphicsCaps.maxTexUnits, kGLES2MaxTexCoordSets);
    for (int i = 0; i < units; ++i)
        if ((position && device.IsPositionRequiredForTexGen(i)) || (normal && device.IsNormalRequiredForTexGen(i)))
            mask |= 1u << (kVertexCompTexCoord0 + i);
    return mask;
}

// Points the texture-coordinate attribute of each unit that needs it at the position or normal
// data. The member pointer selects which per-unit question is asked, so one loop serves both
// sources. When a unit asks for both, the later call wins, which in SetupVertexInput is the one
// for normals.
void PointTexGenAt(uint32_t& enabled, int channel, bool (GfxDevice::*required)(int) const,
                   void* const data[kShaderChannelCount], const uint32_t strides[kShaderChannelCount],
                   const int components[kShaderChannelCount], const GLenum types[kShaderChannelCount])
{
    GfxDevice& device = GetRealGfxDevice();
    const int units = std::min(gGraphicsCaps.maxTexUnits, kGLES2MaxTexCoordSets);
    for (int i = 0; i < units; ++i)
    {
        if (!(device.*required)(i))
            continue;
        const int component = kVertexCompTexCoord0 + i;
        // Two masks are tested: an attribute may be on from the previous draw, or may have been
        // switched on earlier in this setup, and either way it needs no second enable.
        if ((s_EnabledAttributes & (1u << component)) == 0 && (enabled & (1u << component)) == 0)
            VboGL().glEnableVertexAttribArray(GLuint(3 + i));
        AttributePointer(GLuint(3 + i), components[channel], types[channel], GL_FALSE, GLsizei(strides[channel]),
                         data[channel]);
        // Adds the attribute to the mask the caller will store. Without this the next draw would
        // not know it is on and could not turn it off.
        enabled |= 1u << component;
    }
}
} // namespace

// Brings the attribute arrays in line with one draw. The vertex buffer must already be bound
// through BindBufferGLES20, or buffer 0 for client memory, because each pointer set here is tied
// to the current binding. For channels in use, data holds byte offsets in the first case and
// addresses in the second.
void SetupVertexInput(const ChannelAssigns& channels, void* const data[kShaderChannelCount],
                      const uint32_t strides[kShaderChannelCount], const int components[kShaderChannelCount],
                      const GLenum types[kShaderChannelCount], uint32_t missingChannels)
{
    uint32_t targets = channels.GetTargetMap();
    // Every input a missing channel feeds goes unread (its attribute off), not only the channel's usual one: a
    // second texture stage may read the first stage's coordinates, and a pointer to no data is a GL error.
    if (missingChannels != 0)
        for (uint32_t visit = targets; visit != 0; visit &= visit - 1)
        {
            // The lowest set bit is taken and then cleared by visit & (visit - 1): 0x22 gives
            // component 1, then component 5. Walking a copy lets the loop remove bits from targets
            // as it goes.
            const int component = __builtin_ctz(visit);
            const int channel = channels.GetSourceForTarget(VertexComponent(component));
            if (channel >= 0 && channel < kShaderChannelCount && (missingChannels & (1u << channel)) != 0)
                targets &= ~(1u << component);
        }
    // An attribute texgen goes on feeding stays enabled: disabling it here would leave it off, as it is
    // enabled again only when it was not on before this draw.
    GfxDevice& device = GetRealGfxDevice();
    const uint32_t sources = channels.GetSourceMap();
    const uint32_t texGen = TexGenAttributes(device, sources);
    // Position, colour, normal and the eight texture coordinates, visited in ascending bit order
    // and only where an attribute is wanted or still enabled: the others make no GL call.
    constexpr uint32_t kHandled = (1u << kVertexCompVertex) | (1u << kVertexCompColor) | (1u << kVertexCompNormal) |
                                  (((1u << 8) - 1) << kVertexCompTexCoord0);
    // The union brings in attributes left on by the previous draw. With 0x06 enabled and 0x22
    // wanted it visits 0x26: component 1 is pointed again, 2 is switched off and 5 is switched on.
    for (uint32_t visit = (targets | s_EnabledAttributes) & kHandled; visit != 0; visit &= visit - 1)
    {
        const int component = __builtin_ctz(visit);
        const uint32_t bit = 1u << component;
        const GLuint location = GLuint(LocationOfComponent(component));
        if (targets & bit)
        {
            const int channel = channels.GetSourceForTarget(VertexComponent(component));
            // No usable source channel, so the arrays below must not be indexed with it. The
            // target is dropped and its attribute switched off, unless texgen is about to feed it.
            if (channel < 0 || channel >= kShaderChannelCount)
            {
                targets &= ~bit;
                if ((s_EnabledAttributes & bit) && !(texGen & bit))
                    VboGL().glDisableVertexAttribArray(location);
                continue;
            }
            EnableAttribute(component);
            const GLenum type = types[channel];
            // Colours are scaled so that a byte of 255 reads as 1.0, and signed bytes elsewhere
            // are scaled to the range -1 to 1. Positions keep their raw values whatever their
            // type.
            const GLboolean normalized = component == kVertexCompVertex ? GL_FALSE
                                         : component == kVertexCompColor ? GL_TRUE
                                                                         : GLboolean(type == GL_BYTE);
            AttributePointer(location, components[channel], type, normalized, GLsizei(strides[channel]), data[channel]);
        }
        else if ((s_EnabledAttributes & bit) && !(texGen & bit))
            VboGL().glDisableVertexAttribArray(location);
    }
    // Texgen runs after the loop so that its pointers override any the assignment gave to the same
    // texture coordinates, and it adds its attributes to this mask.
    uint32_t enabled = targets;
    if (device.IsPositionRequiredForTexGen() && (sources & (1u << kShaderChannelVertex)))
        PointTexGenAt(enabled, kShaderChannelVertex, &GfxDevice::IsPositionRequiredForTexGen, data, strides,
                      components, types);
    if (device.IsNormalRequiredForTexGen() && (sources & (1u << kShaderChannelNormal)))
        PointTexGenAt(enabled, kShaderChannelNormal, &GfxDevice::IsNormalRequiredForTexGen, data, strides,
                      components, types);
    // Stored only now because the steps above compare against the mask of the previous draw. From
    // here on it describes what GL has enabled.
    s_EnabledAttributes = enabled;
}

// Returns GL and both records to a known state after something else may have changed the vertex
// input. It goes through every location the device offers, not only the ones recorded here, since
// other code may have enabled any of them.
void InvalidateVertexInputCacheGLES20()
{
    for (int i = 0; i < gGraphicsCaps.gles.maxAttributes; ++i)
        VboGL().glDisableVertexAttribArray(GLuint(i));
    s_EnabledAttributes = 0;
    ForgetVertexInputBindingsGLES20();
}

void BindBufferGLES20(GLenum target, GLuint buffer)
{
    // Only the array and element array bindings are recorded; other targets go straight to GL. The
    // filter is right only if these two bindings are changed through this function, or the record
    // is forgotten after a direct glBindBuffer.
    const bool array = target == GL_ARRAY_BUFFER;
    if (!array && target != GL_ELEMENT_ARRAY_BUFFER)
    {
        VboGL().glBindBuffer(target, buffer);
        return;
    }
    GLuint& bound = array ? s_Bound.arrayBuffer : s_Bound.indexBuffer;
    bool& known = array ? s_Bound.arrayBufferKnown : s_Bound.indexBufferKnown;
    if (known && bound == buffer)
        return;
    VboGL().glBindBuffer(target, buffer);
    bound = buffer;
    known = true;
}

void ForgetVertexInputBindingsGLES20()
{
    // Only the flags are cleared, since stale values are not read without them. GL itself is
    // untouched, and so is the mask of enabled attributes, which InvalidateVertexInputCacheGLES20
    // resets separately.
    s_Bound.arrayBufferKnown = s_Bound.indexBufferKnown = false;
    for (AttributeArrayRecord& r : s_Bound.arrays)
        r.known = false;
}

uint32_t GetEnabledVertexAttributesGLES20()
{
    return s_EnabledAttributes;
}

void SetEnabledVertexAttributesGLES20(uint32_t components)
{
    // Replaces the record without a GL call, so the caller must already have brought GL to this
    // state. The bits are component numbers, as returned by GetEnabledVertexAttributesGLES20.
    s_EnabledAttributes = components;
}

// Lends memory for one write of vertices or indices, to be ended by UnlockSharedBufferGLES20 with
// the same forceBuffer value. Null means that no memory could be lent.
void* LockSharedBufferGLES20(GLenum target, size_t bytes, bool forceBuffer)
{
    DynamicGLES2VBO& dynamic = RealDynamicVBO();
    // Client-side geometry hands out the streamed buffer's scratch memory, which the next request
    // of the same kind reuses or replaces. Passing forceBuffer skips this for callers that need a
    // GL buffer name.
    if (gGraphicsCaps.gles.useClientSideGeometry && !forceBuffer)
    {
        if (target == GL_ELEMENT_ARRAY_BUFFER)
            return dynamic.GetIndexMemory(bytes);
        return target == GL_ARRAY_BUFFER ? dynamic.GetVertexMemory(bytes) : nullptr;
    }
    if (target == GL_ARRAY_BUFFER)
        s_LockedSharedBuffer = dynamic.GetSharedVB(bytes);
    else if (target == GL_ELEMENT_ARRAY_BUFFER)
        s_LockedSharedBuffer = dynamic.GetSharedIB(bytes);
    return s_LockedSharedBuffer != nullptr ? s_LockedSharedBuffer->Lock(bytes) : nullptr;
}

GLuint UnlockSharedBufferGLES20(size_t bytesWritten, bool forceBuffer)
{
    // Must take the same branch as the lock did. Buffer 0 tells the caller to draw from the client
    // memory it was lent.
    if (gGraphicsCaps.gles.useClientSideGeometry && !forceBuffer)
        return 0;
    SharedBuffer* buffer = s_LockedSharedBuffer;
    // The slot is cleared before the upload, so an unlock without a matching lock returns 0
    // instead of uploading again.
    s_LockedSharedBuffer = nullptr;
    if (buffer == nullptr)
        return 0;
    // The upload comes first because a ring moves to its next buffer during Unlock; the name read
    // before it would belong to the previous data. Zero bytes written stands for the whole locked
    // size.
    buffer->Unlock(bytesWritten);
    return buffer->GetCurrentBuffer();
}

// ---- Shared buffers --------------------------------------------------------------------------------------

SharedBuffer::SharedBuffer(GLenum target, size_t size, int count, bool orphan)
    : m_Target(target), m_Names(new GLuint[size_t(count)]()), m_Sizes(new size_t[size_t(count)]), m_Count(count),
      m_Orphan(orphan)
{
    const size_t rounded = RoundUp(size, 8);
    // Staging memory is left out only for an orphaned buffer that can be mapped, where writers get
    // GL's own memory. A null m_Staging is how OrphanLock and OrphanUnlock later recognise that
    // case.
    if (!(orphan && CanMapBufferOES()))
    {
        m_Staging = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemDynamicGeometry, rounded, 32));
        // Cleared because Recreate uploads this block as the first contents of the ring's buffers.
        std::memset(m_Staging, 0, rounded);
        m_StagingCapacity = rounded;
    }
    // The sizes have to be filled in before Recreate, which allocates the GL storage from them.
    for (int i = 0; i < count; ++i)
        m_Sizes[i] = rounded;
    Recreate();
}

SharedBuffer::~SharedBuffer()
{
    for (int i = 0; i < m_Count; ++i)
        ForgetBufferMemory(m_Names[i]);
    // Without a function table the names can no longer be deleted through GL, but the memory
    // records and the CPU memory are still released.
    if (gles::gGL != nullptr)
        DeleteBuffers(m_Count, m_Names);
    if (m_Staging != nullptr)
        VELTO_FREE(kMemDynamicGeometry, m_Staging);
    delete[] m_Names;
    delete[] m_Sizes;
}

// Generates fresh names over the old ones without deleting them. That suits the constructor and
// the time after the GL objects are gone; calling it while the old buffers are alive would leak
// them.
void SharedBuffer::Recreate()
{
    VboGL().glGenBuffers(m_Count, m_Names);
    // An orphaned buffer gets its storage at each lock or unlock, so it needs only a name here.
    // Ring buffers need storage now, because SimpleUnlock writes into it with glBufferSubData.
    if (m_Orphan)
        return;
    for (int i = 0; i < m_Count; ++i)
    {
        BindBufferGLES20(m_Target, m_Names[i]);
        // Staging memory may be smaller than a grown entry: give GL no source then.
        VboGL().glBufferData(m_Target, GLsizeiptr(m_Sizes[i]), m_Sizes[i] <= m_StagingCapacity ? m_Staging : nullptr,
                          GL_STREAM_DRAW);
        RecordBufferMemory(m_Names[i], m_Sizes[i]);
    }
    BindBufferGLES20(m_Target, 0);
}

GLuint SharedBuffer::GetCurrentBuffer() const
{
    // Names the buffer holding the most recently unlocked data, so it is meaningful only after
    // Unlock. An index outside the array gives 0.
    return m_Current >= 0 && m_Current < m_Count ? m_Names[m_Current] : 0;
}

void* SharedBuffer::Lock(size_t bytes)
{
    // Kept so that Unlock can treat a byte count of 0 as everything that was locked.
    m_LockedSize = bytes;
    // Staging memory grows but never shrinks. Growing may move it, so a pointer from an earlier
    // Lock must not be used after this call.
    if (m_Staging != nullptr && m_StagingCapacity < bytes)
    {
        const size_t grown = RoundUp(bytes, 8);
        m_Staging = static_cast<uint8_t*>(VELTO_REALLOC_ALIGNED(kMemDynamicGeometry, m_Staging, grown, 32));
        m_StagingCapacity = grown;
    }
    return m_Orphan ? OrphanLock(bytes) : m_Staging;
}

void* SharedBuffer::OrphanLock(size_t bytes)
{
    BindBufferGLES20(m_Target, m_Names[0]);
    if (CanMapBufferOES() && m_Staging == nullptr)
    {
        // Passing null data gives the buffer new storage, so the driver can keep the old storage
        // for draws still reading it instead of making this write wait. The buffer stays bound
        // until OrphanUnlock unmaps it.
        VboGL().glBufferData(m_Target, GLsizeiptr(bytes), nullptr, GL_STREAM_DRAW);
        return MapBufferOES(m_Target);
    }
    // Drops the old storage now; the real size and contents arrive with the glBufferData in
    // OrphanUnlock.
    VboGL().glBufferData(m_Target, 0, nullptr, GL_STREAM_DRAW);
    return m_Staging;
}

void SharedBuffer::Unlock(size_t bytes)
{
    // This also applies when ReleaseChunk reports zero vertices or indices: the full locked size
    // is then passed on, and DrawChunk is what skips the empty draw.
    if (bytes == 0)
        bytes = m_LockedSize;
    // Never upload more than the staging memory holds.
    if (m_Staging != nullptr)
        bytes = std::min(bytes, m_StagingCapacity);
    if (m_Orphan)
        OrphanUnlock(bytes);
    else
        SimpleUnlock(bytes);
    m_LockedSize = 0;
}

void SharedBuffer::OrphanUnlock(size_t bytes)
{
    BindBufferGLES20(m_Target, m_Names[0]);
    if (m_Staging == nullptr)
        UnmapBuffer(m_Target);
    else
        VboGL().glBufferData(m_Target, GLsizeiptr(bytes), m_Staging, GL_STREAM_DRAW);
    BindBufferGLES20(m_Target, 0);
    // An orphaned buffer uses only its first name, so the current index stays 0, which makes
    // GetCurrentBuffer return that name.
    m_Next = m_Current = 0;
}

void SharedBuffer::SimpleUnlock(size_t bytes)
{
    // Writers fill the staging memory, and the target buffer is picked only here. Each upload goes
    // to the next buffer in turn, wrapping after the last, so a buffer a recent draw may still
    // read is left alone until the ring comes round.
    m_Current = m_Next;
    m_Next = m_Next + 1 < m_Count ? m_Next + 1 : 0;
    BindBufferGLES20(m_Target, m_Names[m_Current]);
    // An entry that is too small gets new storage of the exact size and keeps it. An 8096-byte
    // entry given 9216 bytes is reallocated once, and later uploads of up to 9216 bytes overwrite
    // it in place.
    if (m_Sizes[m_Current] < bytes)
    {
        VboGL().glBufferData(m_Target, GLsizeiptr(bytes), m_Staging, GL_STREAM_DRAW);
        m_Sizes[m_Current] = bytes;
        RecordBufferMemory(m_Names[m_Current], bytes);
    }
    else
        VboGL().glBufferSubData(m_Target, 0, GLsizeiptr(bytes), m_Staging);
    BindBufferGLES20(m_Target, 0);
}

// ---- Mesh buffers ----------------------------------------------------------------------------------------

GLES2VBO::GLES2VBO() = default;

GLES2VBO::~GLES2VBO()
{
    Cleanup();
}

bool GLES2VBO::ShouldUseVBO() const
{
    // Small dynamic meshes are drawn from client memory where the device allows it: 1024 bytes
    // stays there, 1025 goes into a buffer. Everything else uses a buffer.
    if (HasStreamWithMode(kStreamModeDynamic) && gGraphicsCaps.gles.useClientSideGeometry)
        return m_VertexDataBytes > 1024;
    return true;
}

bool GLES2VBO::ShouldUseIBO() const
{
    // The same rule for indices, counted in indices and not bytes: 512 dynamic indices stay in
    // client memory, 513 get a buffer.
    if (AreIndicesDynamic() && gGraphicsCaps.gles.useClientSideGeometry)
        return m_IndexCount > 512;
    return true;
}

void GLES2VBO::UpdateVertexData(const VertexBufferData& buffer)
{
    // Read before the new data replaces it, because growth decides whether the existing GL storage
    // can be overwritten or has to be allocated again.
    const int oldBytes = m_VertexDataBytes;
    BufferAllVertexData(buffer);
    for (int s = 0; s < kMaxVertexStreams; ++s)
    {
        const StreamInfo& src = buffer.streams[s];
        // DrawInternal joins these masks to find which channels the mesh supplies, so they must be
        // refreshed with each update.
        m_Streams[s].channelMask = src.channelMask;
        m_Streams[s].offset = src.offset;
        m_Streams[s].stride = src.stride;
        m_Streams[s].frequency = src.frequency;
    }
    m_VertexDataBytes = GetVertexDataSize();
    EnsureVerticesInited(m_VertexDataBytes > oldBytes);
}

void GLES2VBO::DeleteVertexBuffers(int first, int count)
{
    // The memory records are keyed by name, so they are dropped before the names are set to zero.
    // The caller adjusts m_VertexBufferCount.
    for (int i = first; i < first + count; ++i)
        ForgetBufferMemory(m_VertexBuffers[i]);
    DeleteBuffers(count, m_VertexBuffers + first);
    for (int i = first; i < first + count; ++i)
        m_VertexBuffers[i] = 0;
}

// Chooses between GL buffers and client memory, then fills every buffer with the same data.
// Dynamic meshes keep three copies for MapVertexStream to rotate through, others one. The grown
// flag asks for new storage instead of overwriting the old.
void GLES2VBO::EnsureVerticesInited(bool grown)
{
    const bool dyn = HasStreamWithMode(kStreamModeDynamic);
    const int wanted = dyn ? 3 : 1;
    int firstNew = m_VertexBufferCount;
    // The mesh stopped being dynamic: buffers 1 and 2 go and buffer 0 stays. In the other
    // direction, from one to three, firstNew is 1 and only two names are generated below.
    if (m_VertexBufferCount == 3 && !dyn)
    {
        DeleteVertexBuffers(1, 2);
        m_VertexBufferCount = 1;
        firstNew = 1;
    }
    m_VertexUsage = dyn ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    m_UseVertexBuffer = ShouldUseVBO();
    if (m_UseVertexBuffer)
    {
        if (firstNew < wanted)
            VboGL().glGenBuffers(wanted - firstNew, m_VertexBuffers + firstNew);
        m_VertexBufferCount = wanted;
        GfxDeviceStats::DrawStats& stats = GetRealGfxDevice().GetFrameStats().GetDrawStats();
        for (int i = 0; i < wanted; ++i)
        {
            BindBufferGLES20(GL_ARRAY_BUFFER, m_VertexBuffers[i]);
            // Buffers just generated have no storage, so they need glBufferData even when the data
            // did not grow. The older ones can be overwritten in place.
            if (grown || i >= firstNew)
            {
                VboGL().glBufferData(GL_ARRAY_BUFFER, m_VertexDataBytes, GetVertexData(), m_VertexUsage);
                RecordBufferMemory(m_VertexBuffers[i], size_t(m_VertexDataBytes));
            }
            else
                VboGL().glBufferSubData(GL_ARRAY_BUFFER, 0, m_VertexDataBytes, GetVertexData());
            ++stats.vertexBufferUploads;
            stats.vertexBufferUploadBytes += m_VertexDataBytes;
        }
        // GL now holds the data, so a static mesh gives up its buffered copy. Dynamic and
        // write-persist meshes keep theirs, and Recreate can refill vertices only while a copy
        // exists.
        if (!HasStreamWithMode(kStreamModeWritePersist) && !dyn)
            UnbufferVertexData();
    }
    else if (m_VertexBufferCount > 0)
    {
        // The mesh now draws from client memory, for example after a dynamic one became small, so
        // buffers from its earlier size are released.
        DeleteVertexBuffers(0, m_VertexBufferCount);
        m_VertexBufferCount = 0;
    }
    BindBufferGLES20(GL_ARRAY_BUFFER, 0);
    // All copies hold the same data at this point, so the rotation can restart from the first.
    m_CurrentVertexBuffer = 0;
}

void GLES2VBO::UpdateIndexData(const IndexBufferData& buffer)
{
    // Keeps the caller's pointer without copying the indices. The memory must stay valid while the
    // mesh is used, because quad draws, client-memory draws and Recreate read it again. A null
    // pointer makes the count 0.
    m_Indices = static_cast<const uint16_t*>(buffer.indices);
    m_IndexCount = buffer.indices != nullptr ? buffer.count : 0;
    EnsureIndicesInited();
}

void GLES2VBO::EnsureIndicesInited()
{
    m_IndexUsage = AreIndicesDynamic() ? GL_STREAM_DRAW : GL_STATIC_DRAW;
    m_UseIndexBuffer = ShouldUseIBO();
    if (m_UseIndexBuffer)
    {
        // Two bytes per 16-bit index. Without indices the buffer still exists but has size 0.
        const int bytes = m_Indices != nullptr ? m_IndexCount * 2 : 0;
        if (m_IndexBuffer == 0)
            VboGL().glGenBuffers(1, &m_IndexBuffer);
        BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
        VboGL().glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, m_Indices, m_IndexUsage);
        RecordBufferMemory(m_IndexBuffer, size_t(bytes));
        GfxDeviceStats::DrawStats& stats = GetRealGfxDevice().GetFrameStats().GetDrawStats();
        ++stats.indexBufferUploads;
        stats.indexBufferUploadBytes += bytes;
        // Remembered so that Recreate can tell whether there were indices to upload again.
        m_IndexBufferBytes = bytes;
        BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, 0);
    }
    else if (m_IndexBuffer != 0)
    {
        ForgetBufferMemory(m_IndexBuffer);
        DeleteBuffers(1, &m_IndexBuffer);
        m_IndexBuffer = 0;
    }
}

void GLES2VBO::DrawVBO(const ChannelAssigns& channels, uint32_t firstIndexByte, uint32_t indexCount,
                       GfxPrimitiveType topology, uint32_t, uint32_t vertexCount)
{
    const GLuint vertexBuffer = m_UseVertexBuffer ? m_VertexBuffers[m_CurrentVertexBuffer] : 0;
    // Never read past the indices the mesh gave.
    const uint32_t available = m_IndexCount * 2u > firstIndexByte ? (m_IndexCount * 2u - firstIndexByte) / 2u : 0u;
    // With 12 indices and a first byte of 12, (24 - 12) / 2 leaves 6, so a request for 9 is cut to
    // 6. A start at or past the end leaves 0.
    indexCount = std::min(indexCount, available);
    if (topology == kPrimitiveQuads)
    {
        // Four source indices become six, or 12 bytes per quad: 10 indices give 2 quads, 24 bytes
        // and 12 output indices, and the 2 left over are dropped. The source is the CPU index
        // array even when an index buffer exists, since its contents have to be rewritten.
        const int quads = int(indexCount / 4);
        const size_t bytes = size_t(quads) * 12;
        const uint16_t* source = m_Indices != nullptr ? m_Indices + firstIndexByte / 2 : nullptr;
        if (source == nullptr || quads == 0)
            return;
        if (gGraphicsCaps.gles.useClientSideGeometry)
        {
            // The temporary list can be freed right after DrawInternal, because glDrawElements
            // reads client-side indices during the call itself.
            uint16_t* temp = static_cast<uint16_t*>(VELTO_MALLOC(kMemDynamicGeometry, bytes));
            FillIndexBufferForQuads(temp, int(bytes), source, quads);
            DrawInternal(vertexBuffer, 0, channels, temp, uint32_t(quads * 6), topology, vertexCount);
            VELTO_FREE(kMemDynamicGeometry, temp);
            return;
        }
        uint16_t* locked = static_cast<uint16_t*>(LockSharedBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, bytes, false));
        if (locked == nullptr)
            return;
        FillIndexBufferForQuads(locked, int(bytes), source, quads);
        // Zero uploads everything that was locked, which is exactly the expanded list. The draw
        // then reads it from offset 0 of the returned buffer, hence the null index pointer.
        const GLuint indexBuffer = UnlockSharedBufferGLES20(0, false);
        DrawInternal(vertexBuffer, indexBuffer, channels, nullptr, uint32_t(quads * 6), topology, vertexCount);
        return;
    }
    // With an index buffer bound GL takes the pointer argument as a byte offset, so firstIndexByte
    // is passed as it is; without one it must be a real address.
    if (m_UseIndexBuffer)
        DrawInternal(vertexBuffer, m_IndexBuffer, channels, reinterpret_cast<const void*>(uintptr_t(firstIndexByte)),
                     indexCount, topology, vertexCount);
    else if (m_Indices != nullptr)
        DrawInternal(vertexBuffer, 0, channels, reinterpret_cast<const uint8_t*>(m_Indices) + firstIndexByte,
                     indexCount, topology, vertexCount);
}

void GLES2VBO::DrawCustomIndexed(const ChannelAssigns& channels, void* indices, uint32_t indexCount,
                                 GfxPrimitiveType topology, uint32_t, uint32_t, uint32_t drawVertexCount)
{
    const GLuint vertexBuffer = m_UseVertexBuffer ? m_VertexBuffers[m_CurrentVertexBuffer] : 0;
    // Client index memory is a separate capability from client-side geometry: a device may take
    // vertices from client memory and still need its indices in a buffer.
    if (gGraphicsCaps.gles.useClientIndexMemory)
    {
        DrawInternal(vertexBuffer, 0, channels, indices, indexCount, topology, drawVertexCount);
        return;
    }
    // The lock is forced because unforced client-side geometry would return scratch memory and no
    // buffer name. The shared index buffers exist in this case, as the DynamicGLES2VBO constructor
    // leaves them out only when client index memory is allowed too.
    void* locked = LockSharedBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, size_t(indexCount) * 2, true);
    if (locked == nullptr)
        return;
    std::memcpy(locked, indices, size_t(indexCount) * 2);
    const GLuint indexBuffer = UnlockSharedBufferGLES20(0, true);
    DrawInternal(vertexBuffer, indexBuffer, channels, nullptr, indexCount, topology, drawVertexCount);
}

// The common end of the mesh draws. Buffer 0 for either kind means client memory. It binds the
// buffers, describes the channels in use, lets the device prepare, then draws and counts.
void GLES2VBO::DrawInternal(GLuint vertexBuffer, GLuint indexBuffer, const ChannelAssigns& channels,
                            const void* indices, uint32_t indexCount, GfxPrimitiveType topology,
                            uint32_t vertexCount)
{
    uint32_t present = 0;
    for (int s = 0; s < kMaxVertexStreams; ++s)
        present |= m_Streams[s].channelMask;
    // Channels the assignment wants but no stream supplies; SetupVertexInput switches off every
    // attribute they would feed.
    const uint32_t missing = channels.GetSourceMap() & ~present;
    VBOContainsColor(channels.GetSourceForTarget(kVertexCompColor) == kShaderChannelColor);
    // Both binds come before SetupVertexInput and the draw: attribute pointers take the array
    // buffer bound at that moment, and glDrawElements reads the bound element buffer.
    BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    BindBufferGLES20(GL_ARRAY_BUFFER, vertexBuffer);
    void* data[kShaderChannelCount];
    uint32_t strides[kShaderChannelCount];
    // With a buffer bound the pointers are offsets into it, otherwise addresses in the mesh's own
    // memory. Mixing the two would make GL read from a wrong address.
    if (vertexBuffer != 0)
        GetChannelOffsetsAndStrides(data, strides);
    else
        GetChannelDataAndStrides(data, strides);
    int components[kShaderChannelCount];
    GLenum types[kShaderChannelCount];
    static const GLenum kTypes[] = {GL_FLOAT, GL_HALF_FLOAT_OES, GL_UNSIGNED_BYTE, GL_BYTE};
    // Vertex input reads the type and size of the channels the assignment names, no others.
    const uint32_t used = channels.GetSourceMap() & ((1u << kShaderChannelCount) - 1);
    for (uint32_t visit = used; visit != 0; visit &= visit - 1)
    {
        const int c = __builtin_ctz(visit);
        const ChannelInfo& info = m_Channels[c];
        // The colour format packs four byte components whatever the dimension field says.
        components[c] = info.format == kChannelFormatColor ? 4 : info.dimension;
        // Formats 0 to 3 index kTypes. The half-float type comes from the capabilities when set,
        // since the extension and core GL ES 3.0 use different values for it. Other formats fall
        // back to floats so that the type is never left unset.
        if (info.format < 4)
            types[c] = info.format == kChannelFormatFloat16 && gGraphicsCaps.gles.halfFloatType != 0
                           ? GLenum(gGraphicsCaps.gles.halfFloatType)
                           : kTypes[info.format];
        else
            types[c] = GL_FLOAT;
    }
    for (const ChannelInfo& info : m_Channels)
        if (info.format >= 4 && info.dimension != 0)
            ErrorString("Vertex channel has invalid type for GLES");
    SetupVertexInput(channels, data, strides, components, types, missing);
    if (g_DeviceStateGLES != nullptr)
        gles::SetDrawCallTopology(*g_DeviceStateGLES, topology);
    // The colour flag and the topology are written to the device state before this call, so the
    // device can take them into account while preparing the draw.
    GetRealGfxDevice().BeforeDrawCall(false);
    // A topology outside the table is drawn as triangles instead of reading past the array.
    const GLenum mode = topology >= 0 && topology < kPrimitiveTypeCount ? kTopologyGLES2[topology] : GL_TRIANGLES;
    GfxDeviceStats& stats = GetRealGfxDevice().GetFrameStats();
    SampledDrawTimer timer(stats);
    VboGL().glDrawElements(mode, GLsizei(indexCount), GL_UNSIGNED_SHORT, indices);
    timer.Stop();
    // Quads arrive here already expanded to triangles.
    const int primitives = topology == kPrimitiveQuads ? int(indexCount / 3) : PrimitiveCountGLES2(int(indexCount), topology);
    stats.AddDrawCall(primitives, int(vertexCount));
}

bool GLES2VBO::MapVertexStream(VertexStreamData& outData, unsigned stream)
{
    if (stream >= kMaxVertexStreams)
        return false;
    const bool dyn = HasStreamWithMode(kStreamModeDynamic);
    // Three copies rotate 0, 1, 2, 0, so the write goes to a buffer the latest draws did not use.
    // With a single copy the index stays 0. DrawVBO and DrawCustomIndexed then use the buffer
    // chosen here.
    m_CurrentVertexBuffer = dyn && m_VertexBufferCount == 3 ? (m_CurrentVertexBuffer + 1) % 3 : 0;
    const StreamLayout& layout = m_BufferedStreams[stream];
    const int bytes = int(layout.stride) * GetVertexCount();
    // A stream covers the whole buffer when it starts at 0 and its stride times the vertex count
    // equals the total: 100 vertices of 32 bytes fill a 3200-byte buffer. Only then may the whole
    // buffer be mapped or invalidated.
    const bool whole = layout.offset == 0 && bytes == m_VertexDataBytes;
    if (m_UseVertexBuffer && (CanMapBufferRange() || (whole && CanMapBufferOES())))
    {
        BindBufferGLES20(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentVertexBuffer]);
        void* mapped = nullptr;
        if (CanMapBufferRange())
            mapped = MapBufferRange(GL_ARRAY_BUFFER, layout.offset, bytes,
                                    GL_MAP_WRITE_BIT |
                                        (whole ? GL_MAP_INVALIDATE_BUFFER_BIT : GL_MAP_INVALIDATE_RANGE_BIT));
        else
            mapped = MapBufferOES(GL_ARRAY_BUFFER);
        if (mapped == nullptr)
            return false;
        // A range mapping already starts at the stream's offset, so nothing is added; a full
        // mapping starts at the beginning of the buffer.
        outData.buffer = static_cast<uint8_t*>(mapped) + (CanMapBufferRange() ? 0 : layout.offset);
        outData.channelMask = layout.channelMask;
        outData.stride = layout.stride;
        outData.vertexCount = uint32_t(GetVertexCount());
        // The caller now writes into GL's memory, so the buffered copy would no longer match and
        // is given up.
        UnbufferVertexData();
        m_IsStreamMapped[stream] = true;
        // Tells UnmapVertexStream that a full mapping may have to be undone when range mapping is
        // not available.
        m_MappedWhole = whole && CanMapBufferOES();
        return true;
    }
    // No suitable mapping exists, so the caller writes into the buffered copy and
    // UnmapVertexStream uploads it.
    return BufferedVBO::MapVertexStream(outData, stream);
}

void GLES2VBO::UnmapVertexStream(unsigned stream)
{
    if (stream >= kMaxVertexStreams)
        return;
    m_IsStreamMapped[stream] = false;
    if (m_UseVertexBuffer)
    {
        BindBufferGLES20(GL_ARRAY_BUFFER, m_VertexBuffers[m_CurrentVertexBuffer]);
        // Repeats the choice made in MapVertexStream: a mapped buffer is unmapped, while data
        // written to the buffered copy is uploaded as a whole.
        if (CanMapBufferRange() || (CanMapBufferOES() && m_MappedWhole))
            UnmapBuffer(GL_ARRAY_BUFFER);
        else if (GetVertexData() != nullptr)
            VboGL().glBufferSubData(GL_ARRAY_BUFFER, 0, GetVertexDataSize(), GetVertexData());
        BindBufferGLES20(GL_ARRAY_BUFFER, 0);
    }
    m_MappedWhole = false;
}

// Zeroes the names without deleting them, for use when the GL objects no longer exist. Both use
// flags end up true, so IsVertexBufferLost and IsIndexBufferLost report a loss until new buffers
// are made.
void GLES2VBO::MarkBuffersLost()
{
    for (GLuint& name : m_VertexBuffers)
        name = 0;
    m_VertexBufferCount = 0;
    m_IndexBuffer = 0;
    if (!m_UseVertexBuffer)
    {
        UnbufferVertexData();
        m_UseVertexBuffer = true;
    }
    m_UseIndexBuffer = true;
}

void GLES2VBO::Recreate()
{
    MarkBuffersLost();
    // Vertices can return only from a buffered copy. A mesh that gave up its copy after the upload
    // still reports its buffer as lost, and needs UpdateVertexData.
    if (GetVertexData() != nullptr)
        EnsureVerticesInited(true);
    if (m_IndexBufferBytes > 0)
        EnsureIndicesInited();
}

bool GLES2VBO::IsVertexBufferLost() const
{
    // A zero name counts as lost only if the mesh means to draw from a buffer, since client-memory
    // meshes have no name either.
    return m_VertexBuffers[m_CurrentVertexBuffer] == 0 && m_UseVertexBuffer;
}

bool GLES2VBO::IsIndexBufferLost() const
{
    return m_IndexBuffer == 0 && m_UseIndexBuffer;
}

void GLES2VBO::Cleanup()
{
    // The destructor ends here too, possibly after the GL function table is gone, and each of the
    // calls below needs it.
    if (gles::gGL == nullptr)
        return;
    if (m_VertexBufferCount > 0)
        DeleteVertexBuffers(0, m_VertexBufferCount);
    m_VertexBufferCount = 0;
    if (m_IndexBuffer != 0)
    {
        ForgetBufferMemory(m_IndexBuffer);
        DeleteBuffers(1, &m_IndexBuffer);
        m_IndexBuffer = 0;
    }
    BindBufferGLES20(GL_ARRAY_BUFFER, 0);
    BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// ---- The streamed buffer ---------------------------------------------------------------------------------

DynamicGLES2VBO::DynamicGLES2VBO()
{
    const GraphicsCapsGLES& caps = gGraphicsCaps.gles;
    // Client geometry covers vertices and indices of streamed chunks. The shared buffers are still
    // built unless client index memory is allowed, because DrawCustomIndexed then needs an index
    // buffer.
    if (caps.useClientSideGeometry)
    {
        m_UseClientVertices = true;
        m_UseClientIndices = true;
        GetVertexMemory(8096);
        GetIndexMemory(4096);
        if (caps.useClientIndexMemory)
            return;
    }
    // One orphaned buffer of each kind suffices, as its storage is replaced at each use. The large
    // buffers stay null, which makes ChooseShared return the small one.
    if (caps.orphanSharedBuffers)
    {
        m_SmallVB = new SharedBuffer(GL_ARRAY_BUFFER, 32768, 1, true);
        m_SmallIB = new SharedBuffer(GL_ELEMENT_ARRAY_BUFFER, 8096, 1, true);
        return;
    }
    // Without orphaning, reuse is spread over rings of 16 or 32 buffers, in a small and a large
    // size so that small chunks need not take up large storage.
    m_SmallVB = new SharedBuffer(GL_ARRAY_BUFFER, 8096, 32, false);
    m_SmallIB = new SharedBuffer(GL_ELEMENT_ARRAY_BUFFER, 4096, 16, false);
    m_LargeVB = new SharedBuffer(GL_ARRAY_BUFFER, 32768, 32, false);
    m_LargeIB = new SharedBuffer(GL_ELEMENT_ARRAY_BUFFER, 16384, 32, false);
}

DynamicGLES2VBO::~DynamicGLES2VBO()
{
    if (m_VertexMemory != nullptr)
        VELTO_FREE(kMemDynamicGeometry, m_VertexMemory);
    if (m_IndexMemory != nullptr)
        VELTO_FREE(kMemDynamicGeometry, m_IndexMemory);
    delete m_SmallVB;
    delete m_LargeVB;
    delete m_SmallIB;
    delete m_LargeIB;
    // The quad buffer exists only if a quad chunk was drawn, and deleting it needs the GL function
    // table.
    if (m_QuadIndexBuffer != 0 && gles::gGL != nullptr)
    {
        ForgetBufferMemory(m_QuadIndexBuffer);
        DeleteBuffers(1, &m_QuadIndexBuffer);
    }
    if (m_QuadIndices != nullptr)
        VELTO_FREE(kMemDynamicGeometry, m_QuadIndices);
}

// Returns scratch memory of at least this size, which grows and never shrinks. Growing frees the
// old block without copying it, so earlier contents and pointers are lost. This object keeps
// ownership.
void* DynamicGLES2VBO::GetVertexMemory(size_t bytes)
{
    if (m_VertexCapacity < bytes)
    {
        if (m_VertexMemory != nullptr)
            VELTO_FREE(kMemDynamicGeometry, m_VertexMemory);
        m_VertexMemory = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemDynamicGeometry, bytes, 32));
        m_VertexCapacity = bytes;
    }
    return m_VertexMemory;
}

// Works like GetVertexMemory. In client mode DrawChunk reads its indices from this block, so
// another index request between filling a chunk and drawing it would overwrite them.
void* DynamicGLES2VBO::GetIndexMemory(size_t bytes)
{
    if (m_IndexCapacity < bytes)
    {
        if (m_IndexMemory != nullptr)
            VELTO_FREE(kMemDynamicGeometry, m_IndexMemory);
        m_IndexMemory = static_cast<uint8_t*>(VELTO_MALLOC_ALIGNED(kMemDynamicGeometry, bytes, 32));
        m_IndexCapacity = bytes;
    }
    return m_IndexMemory;
}

namespace
{
// Picks a ring by the size of the buffer each would use next. With 8096 and 32768, a request for
// 20480 exceeds 2 * 8096 and goes to the large ring, while 10240 stays in the small one, whose
// entry grows. Once that entry has grown to 9216, 2 * 9216 is no longer below 16384 and the large
// ring is taken.
SharedBuffer* ChooseShared(SharedBuffer* small, SharedBuffer* large, size_t bytes)
{
    if (large == nullptr)
        return small;
    const size_t s = small->GetNextBufferSize();
    const size_t l = large->GetNextBufferSize();
    if (2 * s < bytes)
        return large;
    return 2 * s < l / 2 ? small : large;
}
} // namespace

SharedBuffer* DynamicGLES2VBO::GetSharedVB(size_t bytes)
{
    return ChooseShared(m_SmallVB, m_LargeVB, bytes);
}

SharedBuffer* DynamicGLES2VBO::GetSharedIB(size_t bytes)
{
    return ChooseShared(m_SmallIB, m_LargeIB, bytes);
}

// Lends memory for a chunk of interleaved vertices and, where the mode needs them, 16-bit indices.
// The order is GetChunk, fill, ReleaseChunk, then DrawChunk, which may be repeated while the data
// stays in place. False means that memory could not be obtained.
bool DynamicGLES2VBO::GetChunk(uint32_t channelMask, uint32_t maxVertices, uint32_t maxIndices,
                               RenderMode renderMode, void** outVertices, void** outIndices)
{
    m_LendedChunk = true;
    m_LastChunkShaderChannelMask = channelMask;
    m_LastRenderMode = renderMode;
    // Cleared so that ReleaseChunk and DrawChunk cannot pick up a buffer locked for an earlier
    // chunk.
    m_LockedVB = m_LockedIB = nullptr;
    uint32_t stride = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (channelMask & (1u << c))
            stride += uint32_t(VBO::GetDefaultChannelByteSize(c));
    m_LastChunkStride = stride;
    // No vertex limit counts as 8 vertices, so the request is not empty. Rounding to 1024 keeps
    // sizes uniform: 100 vertices of 16 bytes need 1600 bytes and ask for 2048.
    const size_t vertexBytes = RoundUp(size_t(stride) * (maxVertices != 0 ? maxVertices : 8), 1024);
    if (m_UseClientVertices)
        *outVertices = GetVertexMemory(vertexBytes);
    else
    {
        m_LockedVB = GetSharedVB(vertexBytes);
        *outVertices = m_LockedVB != nullptr ? m_LockedVB->Lock(vertexBytes) : nullptr;
        if (*outVertices == nullptr)
            return false;
    }
    if (outIndices != nullptr)
        *outIndices = nullptr;
    // Plain strips are drawn straight from the vertices and quads use the fixed index list of
    // DrawChunk, so neither needs index memory and *outIndices stays null.
    const bool needIndices = maxIndices > 0 && renderMode != kDrawTriangleStrip && renderMode != kDrawQuads;
    if (!needIndices)
        return true;
    const size_t indexBytes = RoundUp(size_t(maxIndices) * 2, 1024);
    void* indices = nullptr;
    if (m_UseClientIndices)
        indices = GetIndexMemory(indexBytes);
    else
    {
        m_LockedIB = GetSharedIB(indexBytes);
        indices = m_LockedIB != nullptr ? m_LockedIB->Lock(indexBytes) : nullptr;
    }
    if (outIndices != nullptr)
        *outIndices = indices;
    return indices != nullptr;
}

// Ends the writing with the counts actually used, which may be lower than those requested.
// Unlocking makes the data current in its shared buffer, and the channel pointers for DrawChunk
// are worked out here.
void DynamicGLES2VBO::ReleaseChunk(uint32_t actualVertices, uint32_t actualIndices)
{
    m_LendedChunk = false;
    m_LastChunkVertices = actualVertices;
    m_LastChunkIndices = actualIndices;
    if (!m_UseClientVertices && m_LockedVB != nullptr)
        m_LockedVB->Unlock(size_t(actualVertices) * m_LastChunkStride);
    if (!m_UseClientIndices && m_LockedIB != nullptr)
        m_LockedIB->Unlock(size_t(actualIndices) * 2);
    const bool noIndexMode = m_LastRenderMode == kDrawTriangleStrip || m_LastRenderMode == kDrawQuads;
    // A chunk without vertices, or without indices in a mode that needs them, gets an empty
    // channel mask, which DrawChunk takes as nothing to draw.
    if (actualVertices > 0 && (noIndexMode || actualIndices > 0))
    {
        uint8_t* base = m_UseClientVertices ? m_VertexMemory : nullptr;
        uintptr_t offset = 0;
        for (int c = 0; c < kShaderChannelCount; ++c)
        {
            if (m_LastChunkShaderChannelMask & (1u << c))
            {
                // Channels lie one after another within each vertex, in ascending channel order,
                // and writers must fill them that way. In a buffer the first starts at offset 0,
                // which looks like a null pointer but is valid there.
                m_ChannelPointers[c] = base != nullptr ? static_cast<void*>(base + offset) : reinterpret_cast<void*>(offset);
                offset += uintptr_t(VBO::GetDefaultChannelByteSize(c));
            }
            else
                m_ChannelPointers[c] = nullptr;
        }
    }
    else
        m_LastChunkShaderChannelMask = 0;
}

void DynamicGLES2VBO::DrawChunk(const ChannelAssigns& channels)
{
    if (m_LastChunkShaderChannelMask == 0)
        return;
    // Read after ReleaseChunk, when the shared buffer's current name is the one holding this
    // chunk. Zero selects the client pointers.
    const GLuint vertexBuffer = m_UseClientVertices || m_LockedVB == nullptr ? 0 : m_LockedVB->GetCurrentBuffer();
    const void* indices = m_IndexMemory;
    GLuint indexBuffer = 0;
    const int mode = m_LastRenderMode;
    if (mode == kDrawQuads)
    {
        // Built at the first quad chunk and then shared by all of them, as the pattern is always
        // the same. The CPU list is kept so the buffer can be filled again after Recreate zeroes
        // its name.
        if (m_QuadIndexBuffer == 0)
        {
            if (m_QuadIndices == nullptr)
                m_QuadIndices = BuildQuadIndices(kDynamicQuadCount);
            VboGL().glGenBuffers(1, &m_QuadIndexBuffer);
            BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
            VboGL().glBufferData(GL_ELEMENT_ARRAY_BUFFER, kDynamicQuadCount * 12, m_QuadIndices, GL_STATIC_DRAW);
            RecordBufferMemory(m_QuadIndexBuffer, kDynamicQuadCount * 12);
        }
        indexBuffer = m_QuadIndexBuffer;
        indices = nullptr;
    }
    else if (!m_UseClientIndices)
    {
        // Drawing from a buffer starts at offset 0, so the pointer is null; in client mode it
        // remains m_IndexMemory.
        indexBuffer = m_LockedIB != nullptr ? m_LockedIB->GetCurrentBuffer() : 0;
        indices = nullptr;
    }
    BindBufferGLES20(GL_ARRAY_BUFFER, vertexBuffer);
    BindBufferGLES20(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    // Indexed by render mode, so its order must follow that enum. Quads appear as triangles
    // because that is how they are drawn.
    static const GfxPrimitiveType kModeTopology[] = {kPrimitiveTriangles, kPrimitiveTriangleStripDeprecated,
                                                     kPrimitiveTriangles, kPrimitiveTriangleStripDeprecated,
                                                     kPrimitiveLines, kPrimitivePoints, kPrimitiveTriangles};
    if (g_DeviceStateGLES != nullptr)
        gles::SetDrawCallTopology(*g_DeviceStateGLES, kModeTopology[mode]);
    // Colours the chunk holds count only where the pass reads them: a fixed-function pass of one colour binds
    // no colour attribute, and its program would read the attribute's constant black instead.
    VBOContainsColor(channels.GetSourceForTarget(kVertexCompColor) == kShaderChannelColor &&
                     (m_LastChunkShaderChannelMask & (1u << kShaderChannelColor)) != 0);
    GetRealGfxDevice().BeforeDrawCall(false);
    uint32_t strides[kShaderChannelCount];
    // The chunk is interleaved, so every channel has the same stride.
    std::fill(strides, strides + kShaderChannelCount, m_LastChunkStride);
    SetupVertexInput(channels, m_ChannelPointers, strides, kDefaultChannelSizes, kDefaultChannelTypes,
                     channels.GetSourceMap() & ~m_LastChunkShaderChannelMask);
    GLsizei v = GLsizei(m_LastChunkVertices);
    const GLsizei i = GLsizei(m_LastChunkIndices);
    // The quad index list addresses 16,380 quads; more vertices would draw past it.
    if (mode == kDrawQuads)
        v = std::min(v, GLsizei(kDynamicQuadCount * 4));
    int primitives = 0;
    GfxDeviceStats& stats = GetRealGfxDevice().GetFrameStats();
    SampledDrawTimer timer(stats);
    // Counts come from ReleaseChunk. For quads, 8 vertices make (8 / 2) * 3 = 12 indices and 4
    // triangles; the other indexed modes pass the index count on unchanged.
    switch (mode)
    {
    case kDrawTriangleStrip:
        VboGL().glDrawArrays(GL_TRIANGLE_STRIP, 0, v);
        primitives = v - 2;
        break;
    case kDrawQuads:
        VboGL().glDrawElements(GL_TRIANGLES, (v / 2) * 3, GL_UNSIGNED_SHORT, nullptr);
        primitives = v / 2;
        break;
    case kDrawIndexedTriangleStrip:
        VboGL().glDrawElements(GL_TRIANGLE_STRIP, i, GL_UNSIGNED_SHORT, indices);
        primitives = i - 2;
        break;
    case kDrawIndexedLines:
        VboGL().glDrawElements(GL_LINES, i, GL_UNSIGNED_SHORT, indices);
        primitives = i / 2;
        break;
    case kDrawIndexedPoints:
        VboGL().glDrawElements(GL_POINTS, i, GL_UNSIGNED_SHORT, indices);
        primitives = i;
        break;
    default:
        VboGL().glDrawElements(GL_TRIANGLES, i, GL_UNSIGNED_SHORT, indices);
        primitives = i / 3;
        break;
    }
    timer.Stop();
    stats.AddDrawCall(primitives, v);
}

void DynamicGLES2VBO::Recreate()
{
    // The old name is dropped without a delete, and the next quad chunk builds the buffer again.
    // The shared buffers get new names and storage at once; those this configuration does not use
    // are null and skipped.
    m_QuadIndexBuffer = 0;
    for (SharedBuffer* buffer : {m_SmallVB, m_LargeVB, m_SmallIB, m_LargeIB})
        if (buffer != nullptr)
            buffer->Recreate();
}
