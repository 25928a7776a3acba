// Mesh: construction and clean-up, editing (vertices, channels, indices, sub-meshes), bounds, normals,
// triangle queries and transformed copies. The device side, skin views and the stored form live in
// MeshBuffers.cpp and MeshTransfer.cpp.
#include "Runtime/Filters/Mesh/Mesh.h"

#include <algorithm>
#include <cstring>

#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Filters/Mesh/MeshUtility.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Indices are stored as 16-bit values, so a full mesh of 65535 vertices has 65534 as its highest
// index, which still fits in uint16_t.
const unsigned kMaxMeshVertexCount = 65535;

// Channel setters' names in their messages, by channel.
const char* const kChannelNames[kVertexDataChannelCount] = {"vertices", "normals", "colors", "uv", "uv2", "tangents"};

// Copies `count` elements into a channel of the interleaved block. The channels' element sizes are few and
// known: a fixed-size copy each becomes a plain move, where a copy call per element would cost more than the
// element.
template <size_t Size>
void CopyStridedAs(uint8_t* dst, size_t stride, const uint8_t* src, size_t count)
{
    for (size_t v = 0; v < count; ++v)
        std::memcpy(dst + v * stride, src + v * Size, Size);
}

// Source elements are tightly packed while the destination steps by the stride. With 12-byte
// elements and a stride of 32, element 2 is read at byte 24 and written at byte 64. The bytes are
// copied raw, so elementSize must match what the channel stores, and the two ranges must not
// overlap.
void CopyStrided(uint8_t* dst, size_t stride, const uint8_t* src, size_t elementSize, size_t count)
{
    // A stride equal to the element size means nothing else is interleaved with this channel, so
    // one copy covers the whole run.
    if (stride == elementSize)
    {
        std::memcpy(dst, src, elementSize * count);
        return;
    }
    switch (elementSize)
    {
    case 4: CopyStridedAs<4>(dst, stride, src, count); return;
    case 8: CopyStridedAs<8>(dst, stride, src, count); return;
    case 12: CopyStridedAs<12>(dst, stride, src, count); return;
    case 16: CopyStridedAs<16>(dst, stride, src, count); return;
    default:
        for (size_t v = 0; v < count; ++v)
            std::memcpy(dst + v * stride, src + v * elementSize, elementSize);
    }
}
} // namespace

Mesh::Mesh(ObjectMemLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_UserList(this)
{
    // A new mesh starts with one sub-mesh, so indices can be set on sub-mesh 0 without a call to
    // SetSubMeshCount first. Clear restores the same state.
    m_SubMeshes.emplace_back();
}

Mesh::~Mesh()
{
    MainThreadCleanup();
}

// ---- Editing -------------------------------------------------------------------------------------------

void Mesh::SetVertices(const Vector3f* positions, size_t count)
{
    // A mesh with stream compression ignores the edit without a message, as do the channel setters
    // and RecalculateNormals. They write full floats, which suit only the default channel layout.
    if (m_StreamCompression != 0)
        return;
    if (count > kMaxMeshVertexCount)
    {
        ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.");
        return;
    }
    const unsigned n = unsigned(count);
    const unsigned old = GetVertexCount();
    // Shrinking is refused while any index, in whatever sub-mesh, points past the new end. Going
    // from 10 vertices to 8 fails if an index 8 or 9 exists, so to shrink a mesh its indices must
    // be replaced or cleared first.
    if (n < old)
    {
        const uint16_t* indices = reinterpret_cast<const uint16_t*>(m_IndexBuffer.data());
        for (size_t i = 0; i < m_IndexBuffer.size() / 2; ++i)
            if (indices[i] >= n)
            {
                ErrorString("Mesh.vertices is too small. The supplied vertex array has less vertices than are "
                            "referenced by the triangles array.");
                return;
            }
    }
    // The wait comes after the checks, so a refused call doesn't stall, and before the first write
    // to the block that the render thread may still be reading.
    WaitOnRenderThreadUse();
    // A block dropped after upload is rebuilt; its other channels start neutral like added vertices.
    const bool hadBlock = m_VertexData.GetDataPtr() != nullptr || m_VertexData.GetDataSize() == 0;
    if (n != old || !hadBlock)
    {
        // The mask is taken before the resize and the position bit is left out of the fill, since
        // the positions are written just below.
        const unsigned previous = GetAvailableChannels();
        ResizeVertices(n, previous | kVertexChannelMaskVertex);
        // Added vertices get neutral values rather than whatever the block held.
        if (n > old || !hadBlock)
            FillDefaultChannels(hadBlock ? old : 0, previous & ~kVertexChannelMaskVertex);
    }
    if (n > 0)
    {
        StrideIterator<Vector3f> dst = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
        for (unsigned i = 0; i < n; ++i)
            dst[i] = positions[i];
    }
    SetChannelsDirty(kVertexChannelMaskVertex, false);
    // Bounds are recomputed only when the count changes. Moving vertices at the same count keeps
    // the old boxes until RecalculateBounds is called.
    if (n != old)
        RecalculateBounds();
}

// Fills the given channels from firstVertex to the end: colours become opaque white, the second UV
// set repeats the first where both have the same byte size, and the rest become zero. Positions
// are left out, because the loop starts at the normals. Working on bytes makes it fit both full
// and half float channels.
void Mesh::FillDefaultChannels(unsigned firstVertex, unsigned channels)
{
    const unsigned n = GetVertexCount();
    for (int c = kShaderChannelNormal; c < kVertexDataChannelCount; ++c)
    {
        if (!(channels & (1u << c)) || !m_VertexData.HasChannel(c))
            continue;
        uint8_t* base = m_VertexData.GetChannelPointer(c);
        const int stride = m_VertexData.GetChannelStride(c);
        const int bytes = m_VertexData.GetChannel(c).GetByteSize();
        // The first UV set comes before the second in channel order, so its values for these
        // vertices are already filled in when they are copied here.
        const bool copyUv0 = c == kShaderChannelTexCoord1 && m_VertexData.HasChannel(kShaderChannelTexCoord0) &&
                             m_VertexData.GetChannel(kShaderChannelTexCoord0).GetByteSize() == bytes;
        const uint8_t* uv0 = m_VertexData.GetChannelPointer(kShaderChannelTexCoord0);
        for (unsigned v = firstVertex; v < n; ++v)
        {
            uint8_t* p = base + size_t(v) * size_t(stride);
            if (c == kShaderChannelColor)
                std::memset(p, 0xFF, size_t(bytes));
            else if (copyUv0)
                std::memcpy(p, uv0 + size_t(v) * size_t(m_VertexData.GetChannelStride(kShaderChannelTexCoord0)),
                            size_t(bytes));
            else
                std::memset(p, 0, size_t(bytes));
        }
    }
}

// Shared path of the channel setters other than positions. Data adds or overwrites the channel,
// while null or a zero count removes it. A count different from the vertex count is refused and
// leaves the mesh as it was, so positions have to be set first.
void Mesh::SetChannel(int channel, const void* data, size_t count, size_t elementSize, const char* name)
{
    if (m_StreamCompression != 0)
        return;
    WaitOnRenderThreadUse();
    const unsigned bit = 1u << channel;
    if (data != nullptr && count != 0)
    {
        if (count != GetVertexCount())
        {
            ErrorString(Format("Mesh.%s is out of bounds. The supplied array needs to be the same size as the "
                               "Mesh.vertices array.",
                               name));
            return;
        }
        // Adding a channel can rebuild the whole block with new strides, so the pointer and stride
        // must be fetched after this call. Values fetched earlier could point into the old block.
        ResizeVertices(GetVertexCount(), GetAvailableChannels() | bit);
        uint8_t* dst = m_VertexData.GetChannelPointer(channel);
        const int stride = m_VertexData.GetChannelStride(channel);
        CopyStrided(dst, size_t(stride), static_cast<const uint8_t*>(data), elementSize, count);
    }
    else if (GetAvailableChannels() & bit)
        ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~bit);
    // Both branches mark the vertices dirty and notify users. Neither resets the collision mesh or
    // the bone bounds, which depend on positions and indices only.
    if (channel == kShaderChannelTexCoord0 || channel == kShaderChannelTexCoord1)
        SetChannelsDirty(bit, false);
    else
    {
        m_VerticesDirty = true;
        NotifyObjectUsers(kDidModifyMesh);
    }
}

void Mesh::SetNormals(const Vector3f* normals, size_t count)
{
    SetChannel(kShaderChannelNormal, normals, count, sizeof(Vector3f), kChannelNames[kShaderChannelNormal]);
}

void Mesh::SetTangents(const Vector4f* tangents, size_t count)
{
    SetChannel(kShaderChannelTangent, tangents, count, sizeof(Vector4f), kChannelNames[kShaderChannelTangent]);
}

void Mesh::SetUv(int uvIndex, const Vector2f* uvs, size_t count)
{
    // An index other than 1 selects the first UV set.
    const int channel = uvIndex == 1 ? kShaderChannelTexCoord1 : kShaderChannelTexCoord0;
    SetChannel(channel, uvs, count, sizeof(Vector2f), kChannelNames[channel]);
}

void Mesh::SetColors(const ColorRGBA32* colors, size_t count)
{
    // SetChannel makes the same test, but returning here also keeps the swizzle flag below from
    // changing when the colours were not stored.
    if (m_StreamCompression != 0)
        return;
    SetChannel(kShaderChannelColor, colors, count, sizeof(ColorRGBA32), kChannelNames[kShaderChannelColor]);
    // Every device of this system takes colours in stored order.
    m_ColorsSwizzled = gGraphicsCaps.needsToSwizzleVertexColors && colors != nullptr && count != 0;
}

void Mesh::SetColorsConverting(const ColorRGBAf* colors, size_t count)
{
    if (m_StreamCompression != 0)
        return;
    // A null pointer gives an empty array whatever the count, and an empty array is passed on as
    // null, which removes the colour channel.
    std::vector<ColorRGBA32> converted(colors != nullptr ? count : 0);
    for (size_t i = 0; i < converted.size(); ++i)
        converted[i].Set(colors[i]);
    SetColors(converted.empty() ? nullptr : converted.data(), converted.size());
}

// Brings the vertex block to the given count and channels in the layout the mesh currently calls
// for. Returns the mask of channels that were not there before: going from positions and normals
// to positions, normals and UV returns just the UV bit. Added channels are not filled here; the
// caller has to write them.
unsigned Mesh::ResizeVertices(unsigned count, unsigned channels)
{
    const VertexStreamsLayout streams = GetStreamsLayout();
    const VertexChannelsLayout formats = GetChannelsLayout();
    const unsigned current = GetAvailableChannels();
    // A store whose block was dropped after upload is rebuilt before anything writes into it.
    const bool hasBlock = m_VertexData.GetDataPtr() != nullptr || m_VertexData.GetDataSize() == 0;
    // The layout tests matter even when count and channels are unchanged: gaining or losing bone
    // weights or blend shapes changes the wanted stream layout, and only this check notices that
    // the block has to be rebuilt.
    if (count == GetVertexCount() && channels == current && hasBlock && m_VertexData.ConformsToStreamsLayout(streams) &&
        m_VertexData.ConformsToChannelsLayout(formats))
        return 0;
    WaitOnRenderThreadUse();
    m_VertexData.Resize(count, channels, streams, formats);
    // Bone weights, when present, must stay one per vertex. The resize leaves added entries
    // uninitialised, so the loop gives them default influences; when shrinking, the loop does
    // nothing. An empty array means an unskinned mesh and stays empty.
    if (!m_Skin.empty() && m_Skin.size() != count)
    {
        const size_t old = m_Skin.size();
        m_Skin.resize_uninitialized(count);
        for (size_t i = old; i < count; ++i)
            m_Skin[i] = BoneInfluence();
    }
    return channels & ~current;
}

VertexStreamsLayout Mesh::GetStreamsLayout() const
{
    // Skinned and blend-shaped meshes use the split layout. The answer depends on the current
    // state of m_Skin and m_Shapes, so these must be changed before ResizeVertices is called.
    return !m_Skin.empty() || !m_Shapes.channels.empty() ? kVertexStreamsSkinnedHotColdSplit : kVertexStreamsDefault;
}

VertexChannelsLayout Mesh::GetChannelsLayout() const
{
    // The compressed layouts need half float support on the device. Without it, or at a
    // compression level other than 1 or 2, the mesh uses the default layout.
    if (gGraphicsCaps.hasVertexHalfFloat)
    {
        if (m_StreamCompression == 1)
            return kVertexChannelsCompressed;
        if (m_StreamCompression == 2)
            return kVertexChannelsCompressedAggressive;
    }
    return kVertexChannelsDefault;
}

void Mesh::SetChannelsDirty(unsigned channels, bool indicesChanged)
{
    if (channels != 0)
        m_VerticesDirty = true;
    if (indicesChanged)
        m_IndicesDirty = true;
    // Collision data and cached bone bounds are derived from positions and indices, so a change to
    // other channels alone leaves them valid.
    if ((channels & kVertexChannelMaskVertex) || indicesChanged)
    {
        m_CollisionMesh.VertexDataHasChanged();
        m_BoneBoundsCache.clear();
    }
    NotifyObjectUsers(kDidModifyMesh);
}

// Sets the number of sub-meshes, keeping the index buffer in step. Removed sub-meshes take their
// indices with them, while added ones start at the end of the buffer.
void Mesh::SetSubMeshCount(unsigned count, bool recalculateBounds)
{
    WaitOnRenderThreadUse();
    const size_t oldBytes = m_IndexBuffer.size();
    if (count == 0)
    {
        // Swapping with a temporary hands over the old storage to be freed with it, instead of
        // just emptying the container.
        IndexContainer().swap(m_IndexBuffer);
        m_SubMeshes.clear();
    }
    else if (count < m_SubMeshes.size())
    {
        // The buffer is cut where the first removed sub-mesh begins, which relies on sub-meshes
        // lying in buffer order. If sub-mesh 0 has 6 indices, sub-mesh 1 starts at byte 12, and a
        // count of 1 leaves 12 bytes. The minimum keeps a start beyond the end from growing the
        // buffer.
        m_IndexBuffer.resize(std::min<size_t>(m_SubMeshes[count].firstByte, m_IndexBuffer.size()));
        m_SubMeshes.resize(count);
    }
    else if (count > m_SubMeshes.size())
    {
        SubMesh added;
        // Starting at the current end keeps the sub-meshes in buffer order, as SetIndicesComplex
        // expects when it moves the later ones.
        added.firstByte = uint32_t(m_IndexBuffer.size());
        m_SubMeshes.resize(count, added);
        if (recalculateBounds)
            RecalculateBounds();
    }
    // The device's copy of the indices must follow a truncated buffer.
    if (m_IndexBuffer.size() != oldBytes)
        SetChannelsDirty(0, true);
}

bool Mesh::SetIndices(const uint32_t* indices, unsigned count, unsigned subMesh, int topology)
{
    return SetIndicesComplex(indices, count, subMesh, topology, kMeshIndicesRebuildCollision);
}

// Replaces the index range of one sub-mesh. The flags say whether the input is 16 or 32 bits wide,
// whether to only reserve space, and which derived data to refresh. All checks run before the
// first change, so a false return leaves the indices and sub-meshes as they were.
bool Mesh::SetIndicesComplex(const void* indices, unsigned count, unsigned subMesh, int topology, int flags)
{
    WaitOnRenderThreadUse();
    const bool reserveOnly = (flags & kMeshIndicesReserveOnly) != 0;
    if (indices == nullptr && count > 0 && !reserveOnly)
    {
        ErrorString("failed setting triangles. triangles is NULL");
        return false;
    }
    if (subMesh >= m_SubMeshes.size())
    {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.");
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorString("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.");
        return false;
    }
    const bool is16 = (flags & kMeshIndices16Bit) != 0;
    // A reserving call supplies no index values, so there is nothing to check against the vertex
    // count.
    if (!reserveOnly)
    {
        const unsigned n = GetVertexCount();
        for (unsigned i = 0; i < count; ++i)
        {
            const uint32_t index = is16 ? static_cast<const uint16_t*>(indices)[i] : static_cast<const uint32_t*>(indices)[i];
            if (index >= n)
            {
                ErrorString("Failed setting triangles. Some indices are referencing out of bounds vertices.");
                return false;
            }
        }
    }

    // The sub-mesh's byte range grows or shrinks in place; later sub-meshes follow it.
    SubMesh& target = m_SubMeshes[subMesh];
    // Both ends are clamped to the buffer, so a range that reaches beyond it can't produce an
    // iterator past the end in the insert or erase below.
    const size_t begin = std::min<size_t>(target.firstByte, m_IndexBuffer.size());
    const size_t oldEnd = std::min<size_t>(begin + size_t(target.indexCount) * 2, m_IndexBuffer.size());
    const size_t newBytes = size_t(count) * 2;
    // Only the difference is inserted or erased, at the tail of the old range. Growing a sub-mesh
    // at byte 12 from 6 to 9 indices inserts 6 zero bytes at byte 24, and a sub-mesh that began
    // there moves to byte 30. When only reserving, the indices that still fit keep their values.
    if (newBytes > oldEnd - begin)
        m_IndexBuffer.insert(m_IndexBuffer.begin() + ptrdiff_t(oldEnd), newBytes - (oldEnd - begin), uint8_t(0));
    else
        m_IndexBuffer.erase(m_IndexBuffer.begin() + ptrdiff_t(begin + newBytes), m_IndexBuffer.begin() + ptrdiff_t(oldEnd));
    target.firstByte = uint32_t(begin);
    target.indexCount = count;
    target.topology = topology;
    // Each start is derived from the sub-mesh before it, so the loop must run in ascending order
    // and after the target's new count is stored.
    for (size_t s = subMesh + 1; s < m_SubMeshes.size(); ++s)
        m_SubMeshes[s].firstByte = m_SubMeshes[s - 1].firstByte + m_SubMeshes[s - 1].indexCount * 2;
    if (!reserveOnly && count > 0)
    {
        // The pointer is taken after the insert or erase, since either can move the buffer.
        // Narrowing to 16 bits loses nothing: each index was checked against the vertex count,
        // which SetVertices limits to 65535.
        uint16_t* dst = reinterpret_cast<uint16_t*>(m_IndexBuffer.data() + begin);
        if (is16)
            std::memcpy(dst, indices, newBytes);
        else
            for (unsigned i = 0; i < count; ++i)
                dst[i] = uint16_t(static_cast<const uint32_t*>(indices)[i]);
    }

    if ((flags & kMeshIndicesWholeMeshRange) != 0)
    {
        SubMesh& first = m_SubMeshes[0];
        first.firstVertex = 0;
        first.vertexCount = GetVertexCount();
        first.localAABB = m_LocalAABB;
    }
    else
    {
        UpdateSubMeshVertexRange(subMesh);
        if ((flags & kMeshIndicesSkipBounds) == 0)
        {
            RecalculateSubMeshBounds(subMesh);
            // RecalculateSubMeshBounds sends no message itself, so its caller has to tell the
            // users.
            NotifyObjectUsers(kDidModifyBounds);
        }
    }
    if ((flags & kMeshIndicesRebuildCollision) != 0)
        m_CollisionMesh.VertexDataHasChanged();
    SetChannelsDirty(0, true);
    return true;
}

// Stores the span from the lowest to the highest vertex used. Indices 4, 7, 5 give firstVertex 4
// and vertexCount 4, so unused vertices inside the span, such as 6, are counted too.
void Mesh::UpdateSubMeshVertexRange(unsigned subMesh)
{
    SubMesh& sm = m_SubMeshes[subMesh];
    const uint16_t* indices = GetSubMeshBuffer16(subMesh);
    // The minimum and maximum are dereferenced below, which needs at least one index. An empty or
    // unreadable range is stored as zero vertices.
    if (indices == nullptr || sm.indexCount == 0)
    {
        sm.firstVertex = 0;
        sm.vertexCount = 0;
        return;
    }
    const auto [lo, hi] = std::minmax_element(indices, indices + sm.indexCount);
    sm.firstVertex = *lo;
    sm.vertexCount = uint32_t(*hi - *lo + 1);
}

// Empties the mesh down to one fresh sub-mesh. With keepVertexLayout the block shrinks to zero
// vertices but keeps its channels; otherwise the channels go as well.
void Mesh::Clear(bool keepVertexLayout)
{
    WaitOnRenderThreadUse();
    // The channel mask is saved first because dropping the vertex data loses it, and the dirty
    // call at the end needs to know what was there.
    const unsigned previous = GetAvailableChannels();
    m_SubMeshes.assign(1, SubMesh());
    ClearBlendShapes(m_Shapes);
    IndexContainer().swap(m_IndexBuffer);
    if (GetVertexCount() > 0 && keepVertexLayout)
        ResizeVertices(0, previous);
    else if (!keepVertexLayout)
    {
        VertexData empty;
        m_VertexData.swap(empty);
    }
    m_Skin.clear();
    m_ColorsSwizzled = false;
    ClearSkinCache();
    SetChannelsDirty(previous, true);
}

void Mesh::SetBindPoses(const Matrix4x4f* poses, size_t count)
{
    m_BindPose.assign(poses, poses + count);
}

// Null or a zero count removes the skin; otherwise exactly one entry per vertex is required, and a
// mismatch leaves the old weights in place. The weights are stored before ResizeVertices because
// it reads m_Skin to choose the stream layout, so going between skinned and unskinned rebuilds the
// block at the same vertex count.
void Mesh::SetBoneWeights(const BoneInfluence* weights, size_t count)
{
    WaitOnRenderThreadUse();
    if (weights == nullptr || count == 0)
        m_Skin.clear();
    else if (count == GetVertexCount())
        m_Skin.assign(weights, weights + count);
    else
    {
        ErrorString("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the "
                    "Mesh.vertices array.");
        return;
    }
    // Weights decide the stream layout.
    ResizeVertices(GetVertexCount(), GetAvailableChannels());
    ClearSkinCache();
    SetChannelsDirty(GetAvailableChannels(), false);
}

// ---- Bounds and normals --------------------------------------------------------------------------------

void Mesh::RecalculateMeshBounds()
{
    // Computes the box of the whole mesh without notifying users. With no vertices or no readable
    // positions the box becomes zero.
    const unsigned n = GetVertexCount();
    StrideIterator<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    if (n == 0 || positions.IsNull())
    {
        m_LocalAABB = AABB::zero;
        return;
    }
    MinMaxAABB box;
    for (unsigned i = 0; i < n; ++i)
        box.Encapsulate(positions[i]);
    // Each blend shape vertex widens the box by its full offset from the base position. Offsets
    // are taken one at a time, so the sum of several shapes acting on the same vertex is not
    // covered.
    for (const BlendShapeVertex& v : m_Shapes.vertices)
        if (v.index < n)
            box.Encapsulate(positions[v.index] + v.vertex);
    m_LocalAABB = AABB(box);
}

// Encloses the vertices this sub-mesh refers to, at their base positions without blend shape
// offsets. Indices beyond the vertex count are skipped, and if nothing was enclosed the box is
// zero rather than an invalid minimum and maximum.
void Mesh::RecalculateSubMeshBounds(unsigned subMesh)
{
    SubMesh& sm = m_SubMeshes[subMesh];
    const uint16_t* indices = GetSubMeshBuffer16(subMesh);
    StrideIterator<Vector3f> positions = m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex);
    const unsigned n = GetVertexCount();
    MinMaxAABB box;
    if (indices != nullptr && !positions.IsNull())
        for (uint32_t i = 0; i < sm.indexCount; ++i)
            if (indices[i] < n)
                box.Encapsulate(positions[indices[i]]);
    sm.localAABB = box.IsValid() ? AABB(box) : AABB::zero;
}

void Mesh::RecalculateBounds()
{
    RecalculateMeshBounds();
    for (unsigned s = 0; s < m_SubMeshes.size(); ++s)
        RecalculateSubMeshBounds(s);
    // Sent once, after the mesh box and the sub-mesh boxes are up to date, so listeners don't see
    // a mix of old and new ones.
    NotifyObjectUsers(kDidModifyBounds);
}

void Mesh::SetBounds(const AABB& aabb)
{
    // Replaces only the box of the whole mesh. Sub-mesh boxes keep their values, and a later
    // RecalculateBounds overwrites the one set here.
    m_LocalAABB = aabb;
    NotifyObjectUsers(kDidModifyBounds);
}

void Mesh::RecalculateNormals()
{
    if (m_StreamCompression != 0)
        return;
    WaitOnRenderThreadUse();
    if (GetVertexCount() > 0)
    {
        // The normal channel must exist before the iterators below are made, because adding it can
        // rebuild the block that holds the positions too.
        ResizeVertices(GetVertexCount(), GetAvailableChannels() | kVertexChannelMaskNormal);
        std::vector<uint32_t> triangles;
        // This turns strips and quads into plain triangles, so they contribute to the normals as
        // well. Line and point sub-meshes add nothing but log an error.
        GetTriangles(triangles);
        CalculateNormals(m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelVertex), triangles.data(),
                         int(GetVertexCount()), int(triangles.size() / 3),
                         m_VertexData.MakeStrideIterator<Vector3f>(kShaderChannelNormal));
    }
    m_VerticesDirty = true;
    NotifyObjectUsers(kDidModifyMesh);
}

// ---- Reading -------------------------------------------------------------------------------------------

const uint16_t* Mesh::GetSubMeshBuffer16(unsigned subMesh) const
{
    // Null means there is nothing to read, and callers treat it as zero indices. The pointer goes
    // straight into m_IndexBuffer, so it must not be kept across calls that resize the buffer.
    if (subMesh >= m_SubMeshes.size() || m_IndexBuffer.empty())
        return nullptr;
    const SubMesh& sm = m_SubMeshes[subMesh];
    // A range that leaves the buffer reads as no indices at all.
    if (sm.firstByte >= m_IndexBuffer.size() || size_t(sm.indexCount) * 2 > m_IndexBuffer.size() - sm.firstByte)
        return nullptr;
    return reinterpret_cast<const uint16_t*>(m_IndexBuffer.data() + sm.firstByte);
}

uint16_t* Mesh::GetSubMeshBuffer16(unsigned subMesh)
{
    // The const version does the checks. The cast only takes off the const added for that call,
    // since this mesh is not const here.
    return const_cast<uint16_t*>(static_cast<const Mesh*>(this)->GetSubMeshBuffer16(subMesh));
}

// Returns one sub-mesh as a plain triangle list, replacing what the vector held. A bad sub-mesh
// index or a line or point topology logs an error and leaves it empty.
void Mesh::GetTriangles(std::vector<uint32_t>& triangles, unsigned subMesh) const
{
    triangles.clear();
    if (subMesh >= m_SubMeshes.size())
    {
        ErrorString("Failed getting triangles. Submesh index is out of bounds.");
        return;
    }
    const SubMesh& sm = m_SubMeshes[subMesh];
    const uint16_t* indices = GetSubMeshBuffer16(subMesh);
    // A null buffer is paired with a count of zero, so the cases below see an empty range and
    // don't read through the pointer.
    const uint32_t n = indices != nullptr ? sm.indexCount : 0;
    switch (sm.topology)
    {
    // An incomplete last triangle is left out: 7 indices yield 6.
    case kPrimitiveTriangles: triangles.insert(triangles.end(), indices, indices + (n - n % 3)); break;
    case kPrimitiveTriangleStripDeprecated: Destripify(indices, int(n), triangles); break;
    // Each quad is split along the diagonal from its first to its third corner: 0, 1, 2, 3 becomes
    // 0, 1, 2 and 0, 2, 3, keeping the winding.
    case kPrimitiveQuads:
        // Whole quads only: a count that is not a multiple of 4 leaves its tail out.
        for (uint32_t q = 0; q + 4 <= n; q += 4)
            triangles.insert(triangles.end(), {indices[q], indices[q + 1], indices[q + 2], indices[q],
                                               indices[q + 2], indices[q + 3]});
        break;
    default: ErrorString("Failed getting triangles. Submesh topology is lines or points."); break;
    }
}

void Mesh::GetTriangles(std::vector<uint32_t>& triangles) const
{
    triangles.clear();
    // The single sub-mesh version clears its output, so each result goes through this vector
    // before being appended. Indices count from the start of the mesh's vertices, so they can be
    // joined without an offset.
    std::vector<uint32_t> one;
    for (unsigned s = 0; s < m_SubMeshes.size(); ++s)
    {
        GetTriangles(one, s);
        triangles.insert(triangles.end(), one.begin(), one.end());
    }
}

int Mesh::GetPrimitiveCount() const
{
    int count = 0;
    // The leading :: selects the free function; without it, the name would resolve to this member,
    // which takes no arguments.
    for (const SubMesh& sm : m_SubMeshes)
        count += ::GetPrimitiveCount(int(sm.indexCount), GfxPrimitiveType(sm.topology));
    return count;
}

namespace
{
// Copies a channel out to a packed array, for which the caller must provide room for
// GetVertexCount() elements. A missing channel, or one stored in another format such as half
// floats, leaves the array untouched, so the caller can't tell from the call whether anything was
// written.
template<class T>
void ExtractChannel(const VertexData& data, int channel, T* out)
{
    StrideIterator<T> it = data.MakeStrideIterator<T>(channel);
    if (it.IsNull() || data.GetChannel(channel).format != (channel == kShaderChannelColor ? kChannelFormatColor : kChannelFormatFloat))
        return;
    for (unsigned i = 0; i < data.GetVertexCount(); ++i)
        out[i] = it[i];
}
} // namespace

void Mesh::ExtractVertexArray(Vector3f* out) const
{
    ExtractChannel(m_VertexData, kShaderChannelVertex, out);
}

void Mesh::ExtractNormalArray(Vector3f* out) const
{
    ExtractChannel(m_VertexData, kShaderChannelNormal, out);
}

void Mesh::ExtractUvArray(int uvIndex, Vector2f* out) const
{
    ExtractChannel(m_VertexData, uvIndex == 1 ? kShaderChannelTexCoord1 : kShaderChannelTexCoord0, out);
}

void Mesh::ExtractColorArray(ColorRGBA32* out) const
{
    ExtractChannel(m_VertexData, kShaderChannelColor, out);
}

void Mesh::ExtractColorArrayConverting(ColorRGBAf* out) const
{
    StrideIterator<ColorRGBA32> it = m_VertexData.MakeStrideIterator<ColorRGBA32>(kShaderChannelColor);
    if (it.IsNull())
        return;
    // Maps 0 to 255 onto 0 to 1: a byte of 51 becomes 0.2 and 255 becomes exactly 1.
    for (unsigned i = 0; i < GetVertexCount(); ++i)
        out[i] = ColorRGBAf(it[i].r / 255.0f, it[i].g / 255.0f, it[i].b / 255.0f, it[i].a / 255.0f);
}

void Mesh::ExtractTangentArray(Vector4f* out) const
{
    ExtractChannel(m_VertexData, kShaderChannelTangent, out);
}

// ---- Copies --------------------------------------------------------------------------------------------

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    const unsigned n = source.GetVertexCount();
    const unsigned channels = source.GetAvailableChannels();
    // The skin is copied before the resize because it helps to choose the stream layout the block
    // is built with.
    m_Skin = source.m_Skin;
    ResizeVertices(n, channels);
    const VertexData& src = source.m_VertexData;
    // Directions use the inverse transpose, which keeps normals perpendicular to their surface
    // under uneven scale. With x scaled by 2, a normal along (1, 1, 0) becomes (0.5, 1, 0), about
    // (0.447, 0.894, 0) once normalised. Translation has no effect, since MultiplyVector3 applies
    // only the 3x3 part.
    Matrix4x4f inverse = matrix;
    inverse.Invert_Full();
    inverse.Transpose();
    auto direction = [&inverse](const Vector3f& d) {
        const Vector3f r = inverse.MultiplyVector3(d);
        const float length = Magnitude(r);
        // A direction too short to normalise becomes zero, which avoids dividing by a length near
        // zero.
        return length > 0.00001f ? r / length : Vector3f(0, 0, 0);
    };
    for (int c = 0; c < kVertexDataChannelCount && src.GetDataPtr() != nullptr; ++c)
    {
        // Values are copied without conversion, so a channel is skipped when the two meshes store
        // it in different formats, as they can with different compression levels.
        if (!(channels & (1u << c)) || src.GetChannel(c).format != m_VertexData.GetChannel(c).format)
            continue;
        const uint8_t* in = src.GetChannelPointer(c);
        uint8_t* out = m_VertexData.GetChannelPointer(c);
        // The strides are read separately, because the two meshes may interleave the same channels
        // differently.
        const int inStride = src.GetChannelStride(c), outStride = m_VertexData.GetChannelStride(c);
        const size_t bytes = size_t(src.GetChannel(c).GetByteSize());
        for (unsigned v = 0; v < n; ++v, in += inStride, out += outStride)
        {
            if (c == kShaderChannelVertex || c == kShaderChannelNormal || c == kShaderChannelTangent)
            {
                // Positions and normals use three of the floats. A tangent is 16 bytes, so its
                // fourth component passes through f[3] unchanged.
                float f[4];
                std::memcpy(f, in, bytes);
                const Vector3f p(f[0], f[1], f[2]);
                const Vector3f r = c == kShaderChannelVertex ? matrix.MultiplyPoint3(p) : direction(p);
                f[0] = r.x;
                f[1] = r.y;
                f[2] = r.z;
                std::memcpy(out, f, bytes);
            }
            else
                std::memcpy(out, in, bytes);
        }
    }
    m_IndexBuffer = source.m_IndexBuffer;
    m_SubMeshes = source.m_SubMeshes;
    m_ColorsSwizzled = source.m_ColorsSwizzled;
    m_LocalAABB = source.m_LocalAABB;
    SetChannelsDirty(channels, true);
    ClearSkinCache();
}

// Sends the message to the mesh's users and, except on deletion, tells the intermediate users that
// the bounds changed, even if only another channel did. The exception is recognised by address, so
// the caller must pass kDidDeleteMesh itself and not a copy.
void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    m_UserList.SendMessage(message);
    if (&message != &kDidDeleteMesh)
        m_IntermediateUsers.Notify(IntermediateUser::kAssetBoundsChanged);
}
